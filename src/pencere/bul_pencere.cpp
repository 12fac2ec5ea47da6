/*
 * Searches the main window's open document, lists the matches and replaces the chosen ones. ara()
 * stores the engine's matches in eslesmeler and builds one row per match, holding its index;
 * jumping and replacing go back from row to match through that index. _belge remembers which
 * document was searched, so both stop once the main window holds another one. Both replace
 * commands end in _uygula, which takes an undo snapshot, runs the engine, refreshes the main
 * window and searches again, because the old matches describe the text before the change.
 */
#include "pencere/bul_pencere.h"

#include <QBrush>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSet>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "nv/nv.h"
#include "pencere/blok_modeli.h"

namespace nv::pencere {

// The language list becomes the data of the combo box item, and ara() reads it back from there.
// The first entry is the initial choice, as a combo box selects the first item it is given.
const QList<QPair<QString, QStringList>> DILLER = {
    {QStringLiteral("Türkçe ve İngilizce"), {QStringLiteral("tr"), QStringLiteral("en")}},
    {QStringLiteral("Türkçe"), {QStringLiteral("tr")}},
    {QStringLiteral("İngilizce"), {QStringLiteral("en")}},
};

const QList<QPair<QString, QString>> YER_ADI = {
    {QStringLiteral("metin"), QStringLiteral("metin")},
    {QStringLiteral("sutun"), QStringLiteral("sütun başlığı")},
    {QStringLiteral("hucre"), QStringLiteral("hücre")},
};

namespace {

const QColor KILITLI_RENK(120, 120, 120);
// Must equal the number of header labels and of texts that ara() puts in a row; a locked row is
// greyed over this many columns.
const int SUTUN_SAYISI = 6;

// Looks the key up from the front and falls back to the key itself, so a kind without an entry
// still shows something: in YER_ADI "sutun" gives "sütun başlığı", while an unlisted "x" stays
// "x".
QString tablodan(const QList<QPair<QString, QString>>& tablo, const QString& anahtar)
{
    for (const auto& [a, ad] : tablo)
        if (a == anahtar)
            return ad;
    return anahtar;
}

// The text field `ad` of a record; empty when missing or no text.
QString alan(const json::Deger& d, const char* ad)
{
    if (!d.is_object())
        return {};
    const auto it = d.find(ad);
    return it == d.end() ? QString() : json::metin(*it);
}

// Whether the document still holds a block with this identifier.
bool blok_var(const belge::Belge& b, const QString& kimlik)
{
    // The visitor returns nothing and cannot end the walk, so the flag only spares the comparisons
    // after the first hit.
    bool var = false;
    b.bloklar.her_biri([&](const json::Deger& blok) {
        if (!var && alan(blok, "kimlik") == kimlik)
            var = true;
    });
    return var;
}

// Takes the undo key from a line editor of the window: the editor claims
// it as its own redo (it accepts the shortcut override), so the window's
// shortcut would never see it while the editor has the focus.
class GeriTusu : public QObject {
public:
    GeriTusu(QObject* ebeveyn, QKeySequence tus) : QObject(ebeveyn), tus_(std::move(tus)) {}

    bool eventFilter(QObject* /*nesne*/, QEvent* olay) override
    {
        if (olay->type() != QEvent::ShortcutOverride)
            return false;
        // The cast relies on the type check above: a ShortcutOverride event is a QKeyEvent. Other
        // keys return false and reach the editor as usual.
        if (QKeySequence(static_cast<QKeyEvent*>(olay)->keyCombination()) != tus_)
            return false;
        // Not accepted: the key goes on to the window's shortcut.
        olay->ignore();
        // True ends the delivery here; otherwise the editor would receive the event and accept it
        // after all.
        return true;
    }

private:
    QKeySequence tus_;
};

}  // namespace

// The shortcut, the event filter and the replace question all read this one value, so a new key
// changes them together.
const QKeySequence BulPenceresi::GERI_TUSU(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z));

// The main window's widget becomes the Qt parent and so deletes this window with itself. Widgets
// made here without a parent get this window as theirs when their layouts are joined to it.
BulPenceresi::BulPenceresi(AnaArayuz& ana_, QList<QPair<QString, QString>> tur_adi_)
    : QDialog(ana_.pencere()), ana(ana_), tur_adi(std::move(tur_adi_))
{
    auto* dikey = new QVBoxLayout(this);

    auto* form = new QFormLayout;
    aranan = new QLineEdit;
    aranan->setPlaceholderText(QStringLiteral("Aranan (Türkçe: I / ı, İ / i ayrı harfler)"));
    form->addRow(QStringLiteral("Aranan:"), aranan);
    yerine_etiket = new QLabel(QStringLiteral("Yerine:"));
    yerine = new QLineEdit;
    form->addRow(yerine_etiket, yerine);
    auto* secenekler = new QHBoxLayout;
    dil = new QComboBox;
    for (const auto& [yazi, diller] : DILLER)
        dil->addItem(yazi, diller);
    harf = new QCheckBox(QStringLiteral("Büyük-küçük harf"));
    sozcuk = new QCheckBox(QStringLiteral("Tam sözcük"));
    secenekler->addWidget(dil);
    secenekler->addWidget(harf);
    secenekler->addWidget(sozcuk);
    secenekler->addStretch(1);
    form->addRow(new QLabel(QString()), secenekler);
    dikey->addLayout(form);

    liste = new QTreeWidget;
    liste->setHeaderLabels({QStringLiteral("Sıra"), QStringLiteral("Blok"), QStringLiteral("Yer"),
                            QStringLiteral("Dil"), QStringLiteral("Bağlam"), QStringLiteral("Durum")});
    liste->setRootIsDecorated(false);
    liste->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Rows stay in the order in which the engine returned the matches.
    liste->setSortingEnabled(false);
    dikey->addWidget(liste, 1);

    durum = duz_etiket();
    durum->setWordWrap(true);
    dikey->addWidget(durum);

    auto* dugmeler = new QHBoxLayout;
    bul_dugme = new QPushButton(QStringLiteral("Bul"));
    bul_dugme->setDefault(true);
    sec_dugme = new QPushButton(QStringLiteral("Seçileni değiştir"));
    tum_dugme = new QPushButton(QStringLiteral("Tümünü değiştir"));
    kapat_dugme = new QPushButton(QStringLiteral("Kapat"));
    dugmeler->addWidget(bul_dugme);
    dugmeler->addWidget(sec_dugme);
    dugmeler->addWidget(tum_dugme);
    dugmeler->addStretch(1);
    dugmeler->addWidget(kapat_dugme);
    dikey->addLayout(dugmeler);

    // The main window stays usable while this one is open, so its document can change between a
    // search and a replacement; _git and _uygula check for that.
    setModal(false);
    resize(820, 460);

    // Each slot body runs inside koru, since an exception must not escape into Qt's event loop.
    connect(bul_dugme, &QPushButton::clicked, this, [this] { koru(ana, [this] { ara(); }); });
    connect(aranan, &QLineEdit::returnPressed, this, [this] { koru(ana, [this] { ara(); }); });
    connect(sec_dugme, &QPushButton::clicked, this, [this] { koru(ana, [this] { secileni_degistir(); }); });
    connect(tum_dugme, &QPushButton::clicked, this, [this] { koru(ana, [this] { tumunu_degistir(); }); });
    connect(kapat_dugme, &QPushButton::clicked, this, [this] { koru(ana, [this] { close(); }); });
    connect(liste, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* oge, int sutun) { koru(ana, [&] { _git(oge, sutun); }); });
    auto* kacis = new QShortcut(QKeySequence(QStringLiteral("Escape")), this);
    connect(kacis, &QShortcut::activated, this, [this] { koru(ana, [this] { close(); }); });
    // The replace question names this key; the focus is here when it is read.
    auto* geri = new QShortcut(GERI_TUSU, this);
    connect(geri, &QShortcut::activated, this, [this] { koru(ana, [this] { geri_al(); }); });
    auto* geri_tusu = new GeriTusu(this, GERI_TUSU);
    // Both line editors need the filter, because either would claim the key while it has the
    // focus.
    aranan->installEventFilter(geri_tusu);
    yerine->installEventFilter(geri_tusu);
}

bool BulPenceresi::geri_al()
{
    if (!ana.geri_al()) {
        durum->setText(QStringLiteral("Geri alınacak değişiklik yok."));
        return false;
    }
    // The matches listed were found in the text before the undo.
    if (_belge && _belge == ana.belge && !aranan->text().isEmpty())
        ara();
    else
        temizle();
    // ara() or temizle() has just set the status, so it is read now and put after the undo
    // message: "Son değişiklik geri alındı. 3 yer, 2 blokta."
    const QString sonra = durum->text();
    durum->setText(QStringLiteral("Son değişiklik geri alındı.") +
                   (sonra.isEmpty() ? QString() : QLatin1Char(' ') + sonra));
    return true;
}

void BulPenceresi::keyPressEvent(QKeyEvent* olay)
{
    const bool satir_sonu = olay->key() == Qt::Key_Return || olay->key() == Qt::Key_Enter;
    // A line editor emits returnPressed and still passes the key on to the dialog, where the
    // default button would run the same search a second time.
    if (satir_sonu && (focusWidget() == aranan || focusWidget() == liste)) {
        olay->accept();
        return;
    }
    QDialog::keyPressEvent(olay);
}

void BulPenceresi::kip(bool degistir)
{
    setWindowTitle(degistir ? QStringLiteral("Bul ve değiştir") : QStringLiteral("Bul"));
    // One window serves both modes; find mode merely hides the replacement field, its label and
    // the two replace buttons.
    for (QWidget* w : {static_cast<QWidget*>(yerine_etiket), static_cast<QWidget*>(yerine),
                       static_cast<QWidget*>(sec_dugme), static_cast<QWidget*>(tum_dugme)})
        w->setVisible(degistir);
    // Switching modes keeps the results as long as they belong to the document now open.
    if (!_belge || _belge != ana.belge)
        temizle();
    aranan->setFocus();
    aranan->selectAll();
}

void BulPenceresi::temizle()
{
    eslesmeler.clear();
    // Without a document, _git does nothing and _uygula asks for a new search. It also ends this
    // window's share in the old document.
    _belge.reset();
    liste->clear();
    durum->setText(QString());
}

QList<bul::Eslesme> BulPenceresi::ara()
{
    // The document as the user typed it, also what the main window's
    // editors hold unfinished.
    ana._bekleyen_yaz();
    _belge = ana.belge;
    const QString metin = aranan->text();
    eslesmeler = _belge ? bul::bul(*_belge, metin, dil->currentData().toStringList(), harf->isChecked(),
                                   sozcuk->isChecked())
                        : QList<bul::Eslesme>();
    liste->clear();

    // Position and record of every block, built once for the whole run (the
    // first block of an identifier, as Belge::blok finds it).
    QHash<QString, QPair<int, const json::Deger*>> bloklari;
    // The table points into the document's own records, so it must not outlive this run, in which
    // no block is changed after the pending text is written.
    if (_belge && !eslesmeler.isEmpty()) {
        int i = 0;
        _belge->bloklar.her_biri([&](const json::Deger& b) {
            const QString kimlik = alan(b, "kimlik");
            if (!bloklari.contains(kimlik))
                bloklari.insert(kimlik, {i, &b});
            // Counts repeated identifiers too, so positions stay true: for blocks a, b, a, c the
            // table keeps a at 0 and gives c 3, shown as 4.
            ++i;
        });
    }

    QSet<QString> bloklar;
    int kilitli = 0;
    QList<QTreeWidgetItem*> satirlar;
    for (int i = 0; i < eslesmeler.size(); ++i) {
        const bul::Eslesme& e = eslesmeler.at(i);
        // An identifier missing from the table is looked up through the document instead.
        const auto yeri = bloklari.constFind(e.kimlik());
        const json::Deger& blok = yeri != bloklari.constEnd() ? *yeri->second : _belge->blok(e.kimlik());
        const int sira = yeri != bloklari.constEnd() ? yeri->first : _belge->sira(e.kimlik());
        const bool hucre_dilsiz = e.yer().tur == bul::HUCRE && !e.yer().dil;
        // The texts follow the order of the header labels, and the position, counted from 0, is
        // shown from 1.
        QStringList yazilar{QString::number(sira + 1),
                            tablodan(tur_adi, alan(blok, "tur")),
                            tablodan(YER_ADI, e.yer().tur),
                            hucre_dilsiz ? QStringLiteral("—") : e.dil().toUpper(),
                            e.baglam(),
                            e.kilit().isEmpty() ? QString() : QStringLiteral("kilitli: ") + e.kilit()};
        auto* oge = new QTreeWidgetItem(yazilar);
        oge->setData(0, Qt::UserRole, i);
        if (!e.kilit().isEmpty()) {
            ++kilitli;
            for (int s = 0; s < SUTUN_SAYISI; ++s)
                oge->setForeground(s, QBrush(KILITLI_RENK));
        }
        bloklar.insert(e.kimlik());
        satirlar << oge;
    }
    liste->addTopLevelItems(satirlar);
    for (int s = 0; s < 4; ++s)
        liste->resizeColumnToContents(s);

    if (metin.isEmpty())
        durum->setText(QStringLiteral("Aranan boş."));
    else if (eslesmeler.isEmpty())
        durum->setText(QStringLiteral("Bulunamadı."));
    else {
        // Five matches in two blocks, one of them locked, read "5 yer, 2 blokta; 1 yer kilitli
        // (değiştirilmez)."
        QString s = QString::number(eslesmeler.size()) + QStringLiteral(" yer, ") + QString::number(bloklar.size()) +
                    QStringLiteral(" blokta");
        if (kilitli > 0)
            s += QStringLiteral("; ") + QString::number(kilitli) + QStringLiteral(" yer kilitli (değiştirilmez)");
        durum->setText(s + QStringLiteral("."));
    }
    return eslesmeler;
}

const bul::Eslesme* BulPenceresi::_eslesme(const QTreeWidgetItem* oge) const
{
    if (!oge)
        return nullptr;
    bool tamam = false;
    const int i = oge->data(0, Qt::UserRole).toInt(&tamam);
    // The pointer leads into eslesmeler and is valid only until the next search; callers use it at
    // once or copy the match.
    return tamam && i >= 0 && i < eslesmeler.size() ? &eslesmeler.at(i) : nullptr;
}

void BulPenceresi::_git(QTreeWidgetItem* oge, int /*_sutun*/)
{
    const bul::Eslesme* e = _eslesme(oge);
    // The block may have been deleted since the search, even in the same document.
    if (!e || !_belge || _belge != ana.belge || !blok_var(*_belge, e->kimlik()))
        return;
    ana._bekleyen_yaz();
    ana.sec(e->kimlik());
}

std::optional<bul::ReplaceResult> BulPenceresi::secileni_degistir()
{
    QList<bul::Eslesme> es;
    for (const QTreeWidgetItem* oge : liste->selectedItems())
        if (const bul::Eslesme* e = _eslesme(oge))
            es << *e;
    if (es.isEmpty()) {
        durum->setText(QStringLiteral("Listeden değiştirilecek yeri seçin."));
        return std::nullopt;
    }
    return _uygula(es, false);
}

std::optional<bul::ReplaceResult> BulPenceresi::tumunu_degistir()
{
    // A copy, because _uygula takes its list by reference and its closing ara() replaces
    // eslesmeler.
    const QList<bul::Eslesme> es = eslesmeler;
    return _uygula(es, true);
}

// An empty result means that it stopped before replacing or that the engine threw BelgeHatasi; a
// run that changed nothing still returns its record with the skipped places.
std::optional<bul::ReplaceResult> BulPenceresi::_uygula(const QList<bul::Eslesme>& es, bool sor)
{
    // What the main window holds unfinished is written first, never over the
    // replacement; a match whose text it changed is skipped as changed.
    ana._bekleyen_yaz();
    if (!_belge || _belge != ana.belge) {
        temizle();
        durum->setText(QStringLiteral("Belge değişti; yeniden arayın."));
        return std::nullopt;
    }
    QList<bul::Eslesme> acik;
    for (const bul::Eslesme& e : es)
        if (e.kilit().isEmpty())
            acik << e;
    // An empty `es` means there was nothing to work on; otherwise every match given was locked.
    if (acik.isEmpty()) {
        durum->setText(es.isEmpty() ? QStringLiteral("Önce arayın.")
                                    : QStringLiteral("Değiştirilebilecek yer yok (seçilenler kilitli)."));
        return std::nullopt;
    }
    belge::Belge& b = *ana.belge;
    const QStringList onay = bul::onayi_dusecek(b, acik);

    if (sor) {
        QSet<QString> bloklar;
        for (const bul::Eslesme& e : acik)
            bloklar.insert(e.kimlik());
        // With four matches of which one is locked, the other three in two blocks, the question
        // counts 2 blocks and 3 places, and a later line names the 1 locked place.
        QStringList satirlar{QString::number(bloklar.size()) + QStringLiteral(" blokta ") +
                             QString::number(acik.size()) + QStringLiteral(" yer «") + yerine->text() +
                             QStringLiteral("» ile değişecek.")};
        if (!onay.isEmpty())
            satirlar << QString::number(onay.size()) + QStringLiteral(" blok onaylıydı; onayı düşecek (yeniden onaylanmalı).");
        if (es.size() > acik.size())
            satirlar << QString::number(es.size() - acik.size()) + QStringLiteral(" kilitli yer atlanacak.");
        satirlar << QStringLiteral("Geri almak için ") + GERI_TUSU.toString(QKeySequence::PortableText) +
                        QLatin1Char('.');
        if (!ana.soru(nv::AD, satirlar.join(QLatin1Char('\n'))))
            return std::nullopt;
    }

    // Must come before the engine touches the document, and after the question, so that a refusal
    // leaves the undo list alone.
    ana._geri_kaydet();
    bul::ReplaceResult sonuc;
    try {
        sonuc = bul::degistir(b, acik, yerine->text());
    } catch (const belge::BelgeHatasi& h) {
        if (!ana._geri.isEmpty())
            ana._geri.removeLast();
        ana.uyari(nv::AD, h.ileti());
        return std::nullopt;
    }

    // Nothing changed, so the snapshot goes. With a full list of 50, the push dropped the oldest;
    // removeLast leaves 49 and puts that one back, making 50 again.
    if (sonuc.sayi == 0) {
        if (!ana._geri.isEmpty())
            ana._geri.removeLast();
    } else {
        // Copied before the refresh, so the same block is shown again even if refreshing moves the
        // selection.
        const std::optional<QString> kimlik = ana.kimlik;
        if (ana.model)
            ana.model->yenile();
        if (kimlik && blok_var(b, *kimlik)) {
            ana.sec(*kimlik);
            ana._sec(ana.liste ? ana.liste->currentIndex() : QModelIndex());
        }
        ana._baslik();
    }

    QStringList nedenler;
    for (const auto& [e, neden] : sonuc.atlanan)
        if (!nedenler.contains(neden))
            nedenler << neden;
    // Code-point order: QString compares UTF-16 units, which differs beyond the BMP.
    std::sort(nedenler.begin(), nedenler.end(), [](const QString& x, const QString& y) {
        // For example U+1F600 starts with the unit D83D and would sort before U+FF01 by units, but
        // comes after it by code point.
        return x.toUcs4() < y.toUcs4();
    });

    // Must run before the report is shown, because it writes its own status text.
    ara();

    QString rapor = QString::number(sonuc.sayi) + QStringLiteral(" yer değişti (") +
                    QString::number(sonuc.bloklar.size()) + QStringLiteral(" blok)");
    if (!sonuc.atlanan.isEmpty())
        rapor += QStringLiteral("; ") + QString::number(sonuc.atlanan.size()) + QStringLiteral(" yer atlandı: ") +
                 nedenler.join(QStringLiteral("; "));
    // A reason that is a whole sentence already carries the closing stop.
    if (!rapor.endsWith(QLatin1Char('.')))
        rapor += QLatin1Char('.');
    durum->setText(rapor);
    return sonuc;
}

}  // namespace nv::pencere
