// The Blok tab: building it, the block information line, term suggestions,
// placeholder and term insertion.
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <limits>

#include "nv/belge.h"
#include "nv/metin.h"
#include "nv/sozluk.h"
#include "nv/terim_oneri.h"
#include "pencere/pencere.h"

namespace nv::pencere {

namespace {

// Calls `f` when the watched widget loses the focus: a text editor's edit is
// finished then, as a line editor's is. Quiet once the widget's signals are
// blocked, as they are while the window is taken down.
class OdakCikisi : public QObject {
public:
    // The watched widget is also the parent, so the filter is deleted with it and the creator need
    // not keep a pointer.
    OdakCikisi(QWidget* izlenen, std::function<void()> f) : QObject(izlenen), f_(std::move(f))
    {
        izlenen->installEventFilter(this);
    }

protected:
    // The type is tested before the cast: the filter sees the widget's other events too, and those
    // are no focus events.
    bool eventFilter(QObject* nesne, QEvent* olay) override
    {
        // A context menu opened over the field takes the focus only for a
        // moment: the edit goes on.
        if (olay->type() == QEvent::FocusOut && !nesne->signalsBlocked() &&
            static_cast<QFocusEvent*>(olay)->reason() != Qt::PopupFocusReason)
            f_();
        // False lets the event go on to the widget; true would keep the editor from learning that
        // it lost the focus.
        return false;
    }

private:
    std::function<void()> f_;
};

// The table's cell editor: the toolkit's line editor, without its length
// limit (32,767 characters), which would cut a longer stored cell as soon as
// its editor opened and closed.
class HucreDuzenleyici : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The view fills the editor after this call, so the limit is already lifted when the stored
    // text goes in.
    QWidget* createEditor(QWidget* ust, const QStyleOptionViewItem& secenek, const QModelIndex& yer) const override
    {
        QWidget* w = QStyledItemDelegate::createEditor(ust, secenek, yer);
        // An editor of another kind gives null here and is returned as the toolkit made it.
        if (auto* satir = qobject_cast<QLineEdit*>(w))
            satir->setMaxLength(std::numeric_limits<int>::max());
        return w;
    }
};

}  // namespace

// Fills the window's widget members and returns the page without a parent; the caller places it.
// The dictionary `sz` must be loaded before, since the menu and the term completer are filled from
// it once, here.
QWidget* AnaPencere::_blok_sekmesi()
{
    auto* sayfa = new QWidget;
    auto* duzen = new QVBoxLayout(sayfa);

    // Kind row.
    tur = new QComboBox;
    // The key goes in as item data and the name as text. The handlers below store the key, so the
    // shown names can change without touching documents.
    for (const auto& [anahtar, ad] : TUR_ADI)
        tur->addItem(ad, anahtar);
    duzey = new QComboBox;
    for (const auto& [anahtar, ad] : DUZEY_ADI)
        duzey->addItem(ad, anahtar);
    bolum_duzeyi = new QSpinBox;
    // The box itself keeps the value within 1 to 3; a number outside cannot reach the handler.
    bolum_duzeyi->setRange(1, 3);
    bolum_duzeyi->setPrefix(QStringLiteral("Düzey "));
    // A typed level counts once it is finished (Return or leaving the box):
    // digits typed and taken back write nothing.
    bolum_duzeyi->setKeyboardTracking(false);
    // The wheel scrolls the page; it changes a box only once the user has
    // gone into that box.
    for (QWidget* kutu : std::initializer_list<QWidget*>{tur, duzey, bolum_duzeyi})
        tekerlek_odakta(kutu);
    blok_bilgi = duz_etiket();
    auto* tur_satiri = new QHBoxLayout;
    tur_satiri->addWidget(new QLabel(QStringLiteral("Tür:")));
    tur_satiri->addWidget(tur);
    tur_satiri->addWidget(duzey);
    tur_satiri->addWidget(bolum_duzeyi);
    tur_satiri->addStretch(1);
    tur_satiri->addWidget(blok_bilgi);
    duzen->addLayout(tur_satiri);

    // Insertion row.
    alan_dugme = new QToolButton;
    alan_dugme->setText(QStringLiteral("Kapak alanı ekle ▾"));
    alan_dugme->setPopupMode(QToolButton::InstantPopup);
    auto* alan_menusu = new QMenu(alan_dugme);
    for (auto it = sz->kapak.begin(); it != sz->kapak.end(); ++it) {
        // Copied into the entry's handler, which runs long after this loop has ended. A key
        // belge_no inserts "{alan:belge_no}".
        const QString anahtar = json::q(it.key());
        const QString etiket = json::metin(json::alan(it.value(), "tr"));
        QAction* eylem =
            alan_menusu->addAction(ve_isaretli(etiket + QStringLiteral(" (") + anahtar + QLatin1Char(')')));
        connect(eylem, &QAction::triggered, this, [this, anahtar] {
            koru(*this, [&] { yer_tutucu(QStringLiteral("{alan:") + anahtar + QLatin1Char('}')); });
        });
    }
    alan_dugme->setMenu(alan_menusu);

    terim_ara = new QLineEdit;
    terim_ara->setPlaceholderText(QStringLiteral("Sözlükte terim ara…"));
    QStringList terimler;
    for (const auto& t : sz->terim_listesi)
        terimler << json::metin(json::alan(t, "tr"));
    // Works on a list taken now: terms added to the dictionary later do not appear in it.
    auto* tamamlayici = new QCompleter(terimler, this);
    tamamlayici->setCaseSensitivity(Qt::CaseInsensitive);
    // A match anywhere in the term counts, in either case: "ana" finds "Vana" as well as
    // "Anahtar".
    tamamlayici->setFilterMode(Qt::MatchContains);
    terim_ara->setCompleter(tamamlayici);
    // The signal exists with a text and with a model index; the overload has to be named for the
    // connection to compile.
    connect(tamamlayici, qOverload<const QString&>(&QCompleter::activated), this, [this](const QString& terim) {
        koru(*this, [&] {
            yer_tutucu(QStringLiteral("{terim:") + terim + QLatin1Char('}'));
            // The completer writes its text into the field after this signal:
            // empty the field once it has.
            QTimer::singleShot(0, terim_ara, &QLineEdit::clear);
        });
    });
    auto* doldur_dugme = new QPushButton(QStringLiteral("Doldurulacak yer ekle"));
    connect(doldur_dugme, &QPushButton::clicked, this,
            [this] { koru(*this, [&] { yer_tutucu(QStringLiteral("{doldur:açıklama}")); }); });
    auto* ekleme_satiri = new QHBoxLayout;
    ekleme_satiri->addWidget(alan_dugme);
    ekleme_satiri->addWidget(terim_ara);
    ekleme_satiri->addWidget(doldur_dugme);
    duzen->addLayout(ekleme_satiri);

    // Text row: Turkish on the left, English on the right.
    auto* metin_satiri = new QHBoxLayout;
    // The codes "tr" and "en" become the keys of `metin`, by which the suggestions and insertions
    // below find the two editors.
    for (const auto& [dil, ad] : {QPair<QString, QString>{QStringLiteral("tr"), QStringLiteral("Türkçe")},
                                  QPair<QString, QString>{QStringLiteral("en"), QStringLiteral("İngilizce")}}) {
        auto* sutun = new QVBoxLayout;
        auto* duzenleyici = new QPlainTextEdit;
        sutun->addWidget(new QLabel(ad));
        sutun->addWidget(duzenleyici);
        // An ordinary copy for the handlers to capture by value; they outlive the loop's pair.
        const QString d = dil;
        // Two stages: while typing, _metin_degisti runs at every change of the text; when the
        // focus leaves, _metin_yaz writes the finished edit.
        connect(duzenleyici, &QPlainTextEdit::textChanged, this, [this, d] { koru(*this, [&] { _metin_degisti(d); }); });
        // Not kept in a variable: the editor owns it.
        new OdakCikisi(duzenleyici, [this, d] { koru(*this, [&] { _metin_yaz(d); }); });
        metin.insert(dil, duzenleyici);
        metin_satiri->addLayout(sutun);
    }
    // Spare height is shared 3 to 2 between the text row and the table further down.
    duzen->addLayout(metin_satiri, 3);

    terim_oneri = new QListWidget;
    terim_oneri->setMaximumHeight(84);
    terim_oneri->setToolTip(QStringLiteral(
        "Türkçe metinde geçen aile terimleri ve İngilizceleri; çift tıklayınca İngilizcesi İngilizce metne imleç "
        "yerine yazılır. Engellemez."));
    // Goes to the English editor whatever has the focus, unlike the insertion row, which follows
    // the focus.
    connect(terim_oneri, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* oge) { koru(*this, [&] { _terim_yaz(oge); }); });
    duzen->addWidget(new QLabel(QStringLiteral("Sözlük (Türkçede geçen terimler):")));
    duzen->addWidget(terim_oneri);

    // Link form.
    bag_kod = new QLineEdit;
    bag_rev = new QLineEdit;
    bag_rev->setPlaceholderText(QStringLiteral("R00"));
    bag_cihaz = new QLineEdit;
    bag_cihaz->setPlaceholderText(QStringLiteral("-K1"));
    bag_dosya = new QLineEdit;
    // A stored code or file id of any length is shown, and so written back, whole.
    for (QLineEdit* alan : {bag_kod, bag_rev, bag_cihaz, bag_dosya})
        sinirsiz(alan);
    auto* bag_formu = new QFormLayout;
    bag_formu->addRow(QStringLiteral("Parça / resim kodu:"), bag_kod);
    bag_formu->addRow(QStringLiteral("Revizyon:"), bag_rev);
    bag_formu->addRow(QStringLiteral("Cihaz (tanıtma):"), bag_cihaz);
    bag_formu->addRow(QStringLiteral("Ek dosyası (kaynak klasöründe):"), bag_dosya);
    duzen->addLayout(bag_formu);

    // Status row.
    bag_durum = duz_etiket();
    bag_guncel = new QPushButton(QStringLiteral("Yeni revizyona çek"));
    connect(bag_guncel, &QPushButton::clicked, this, [this] { koru(*this, [&] { _resim_guncele_cek(); }); });
    bag_bilerek = new QCheckBox(QStringLiteral("Bilerek bu revizyon"));
    bag_bilerek->setToolTip(QStringLiteral(
        "Daha yeni revizyonu olduğu bilinerek bu revizyonun resmi kullanılır (eski revizyonla yapılmış makinenin "
        "belgesi)."));
    // `toggled` also fires when code sets the box, not just on a click. Filling it from a block
    // without calling the handler needs its signals blocked.
    connect(bag_bilerek, &QCheckBox::toggled, this, [this](bool acik) { koru(*this, [&] { _bilerek_degisti(acik); }); });
    auto* durum_satiri = new QHBoxLayout;
    durum_satiri->addWidget(bag_durum, 1);
    durum_satiri->addWidget(bag_guncel);
    durum_satiri->addWidget(bag_bilerek);
    ortak_guncel = new QPushButton(QStringLiteral("Kaynaktan güncelle"));
    connect(ortak_guncel, &QPushButton::clicked, this, [this] { koru(*this, [&] { ortak_guncelle(); }); });
    ortak_kopar = new QPushButton(QStringLiteral("Bağı kopar"));
    ortak_kopar->setToolTip(QStringLiteral("Blok bağımsız olur: metni bu belgede değişir, kaynak artık izlenmez."));
    connect(ortak_kopar, &QPushButton::clicked, this, [this] { koru(*this, [&] { ortak_bagi_kopar(); }); });
    // Both start hidden; building the page does not show them again.
    ortak_guncel->hide();
    ortak_kopar->hide();
    durum_satiri->addWidget(ortak_guncel);
    durum_satiri->addWidget(ortak_kopar);
    duzen->addLayout(durum_satiri);

    // A finished edit is no longer pending (see _bekleyen_yaz).
    for (QLineEdit* alan : {bag_kod, bag_rev, bag_cihaz, bag_dosya})
        connect(alan, &QLineEdit::editingFinished, this, [this, alan] {
            // Cleared before the handler runs, so that nothing it calls takes this field for one
            // still being edited.
            alan->setModified(false);
            koru(*this, [&] { _bag_degisti(); });
        });

    tablo = new QTableWidget;
    // A view does not own its delegate; the table is given as parent so that both go together.
    tablo->setItemDelegate(new HucreDuzenleyici(tablo));
    // Fires for cells filled by code too, so filling the table has the same need for blocked
    // signals as the check box above.
    connect(tablo, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem* oge) { koru(*this, [&] { _hucre_degisti(oge); }); });
    duzen->addWidget(tablo, 2);

    satir_ekle = new QPushButton(QStringLiteral("Satır ekle"));
    // The argument is the change in rows: 1 adds one, -1 takes the last away.
    connect(satir_ekle, &QPushButton::clicked, this, [this] { koru(*this, [&] { _tablo_satir(1); }); });
    satir_sil = new QPushButton(QStringLiteral("Son satırı sil"));
    connect(satir_sil, &QPushButton::clicked, this, [this] { koru(*this, [&] { _tablo_satir(-1); }); });
    auto* tablo_satiri = new QHBoxLayout;
    tablo_satiri->addWidget(satir_ekle);
    tablo_satiri->addWidget(satir_sil);
    tablo_satiri->addStretch(1);
    onay_dugme = new QPushButton(QStringLiteral("Onayla"));
    connect(onay_dugme, &QPushButton::clicked, this, [this] { koru(*this, [&] { onayla(); }); });
    tablo_satiri->addWidget(onay_dugme);
    duzen->addLayout(tablo_satiri);

    // Last, once the boxes are filled: building the page calls no handler.
    connect(tur, &QComboBox::currentIndexChanged, this, [this](int) {
        koru(*this, [&] { _alan_degisti(QStringLiteral("tur"), json::s(tur->currentData().toString())); });
    });
    // Mind the names: this box writes "uyari_duzeyi", while "duzey" is written by the section
    // level box below.
    connect(duzey, &QComboBox::currentIndexChanged, this, [this](int) {
        koru(*this, [&] { _alan_degisti(QStringLiteral("uyari_duzeyi"), json::s(duzey->currentData().toString())); });
    });
    // The value goes in as a number, where the two boxes above pass texts.
    connect(bolum_duzeyi, &QSpinBox::valueChanged, this,
            [this](int deger) { koru(*this, [&] { _alan_degisti(QStringLiteral("duzey"), deger); }); });
    return sayfa;
}

// ---------------------------------------------------------------- information line

void AnaPencere::_blok_bilgisi()
{
    // `kimlik` is read without a test: call this with a block selected that the document contains.
    const json::Deger& b = belge->blok(*kimlik);
    // A draft with id b12 and version 3 reads "b12 · sürüm 3 · taslak".
    QString yazi = json::metin(json::alan(b, "kimlik")) + QStringLiteral(" · sürüm ")
                   + QString::number(belge::blok_surumu(b));
    // Just the exact value "onayli" shows the approver and date; a missing or other state reads as
    // a draft.
    if (json::metin(json::alan(b, "durum")) == QLatin1String("onayli")) {
        const json::Deger& onay = json::alan(b, "onay");
        yazi += QStringLiteral(" · onaylı (") + json::metne(json::alan(onay, "kim")) + QStringLiteral(", ")
                + json::metne(json::alan(onay, "tarih")) + QLatin1Char(')');
    } else {
        yazi += QStringLiteral(" · taslak");
    }
    blok_bilgi->setText(yazi);
}

// The namespace has to be written out: a bare tur_adi would find this method again and call itself
// without end.
QString AnaPencere::tur_adi(const QString& tur_) const
{
    return pencere::tur_adi(tur_);
}

// ---------------------------------------------------------------- term suggestions

void AnaPencere::_terim_onerisi()
{
    // Deletes the items, so a pointer to an item of this list is dead after this method has run.
    terim_oneri->clear();
    // Taken from the editors and not from the document, so the suggestions follow text that is not
    // written yet.
    const QString tr = metin.value(QStringLiteral("tr"))->toPlainText();
    const QString en = metin.value(QStringLiteral("en"))->toPlainText();
    // Turkish terms whose English is not found in the English text, kept as a set for the lookups
    // below.
    QSet<QString> eksik;
    for (const json::Deger* t : terim_oneri::eksik_en(tr, en, *sz))
        eksik.insert(json::metin(json::alan(*t, "tr")));
    // Blanks alone count as empty. With no English yet the remark is left out, since it would mark
    // terms before the translation has begun.
    const bool en_dolu = !metin::kirp(en).isEmpty();
    // A term that occurs several times in the text is listed once, where it was first found.
    QSet<QString> listede;
    for (const auto& e : terim_oneri::bul(tr, *sz)) {
        const QString t_tr = json::metin(json::alan(*e.terim, "tr"));
        if (listede.contains(t_tr))
            continue;
        listede.insert(t_tr);
        const QString t_en = json::metin(json::alan(*e.terim, "en"));
        QString yazi = t_tr + QStringLiteral(" → ") + t_en;
        if (en_dolu && eksik.contains(t_tr))
            yazi += QStringLiteral("   — İngilizcede geçmiyor");
        auto* oge = new QListWidgetItem(yazi);
        // _terim_yaz inserts this and not the shown line, which also holds the Turkish term, the
        // arrow and perhaps the remark.
        oge->setData(Qt::UserRole, t_en);
        terim_oneri->addItem(oge);
    }
}

// ---------------------------------------------------------------- insertions

void AnaPencere::yer_tutucu(const QString& yazi)
{
    // The Turkish editor is the target unless the English one has the focus.
    QPlainTextEdit* hedef = metin.value(QStringLiteral("tr"));
    for (const char* dil : {"tr", "en"}) {
        QPlainTextEdit* d = metin.value(QString::fromLatin1(dil));
        if (d->hasFocus()) {
            hedef = d;
            break;
        }
    }
    // Tested here because read-only stops the user's typing but not an insertion made by code.
    if (hedef->isReadOnly())
        return;
    // Replaces the selected text if there is any. The change signal fires inside this call, before
    // the text is written below.
    hedef->insertPlainText(yazi);
    // An insertion is a finished edit: written at once.
    _metin_yaz(metin.key(hedef));
    // A menu or button may have taken the focus; handing it back lets the user type on behind the
    // insertion.
    hedef->setFocus();
}

void AnaPencere::_terim_yaz(QListWidgetItem* oge)
{
    QPlainTextEdit* hedef = metin.value(QStringLiteral("en"));
    // As in yer_tutucu, the editor would not refuse the insertion itself.
    if (hedef->isReadOnly())
        return;
    // Read before inserting: the insertion rebuilds the list and deletes `oge`.
    const QString en = oge->data(Qt::UserRole).toString();
    hedef->insertPlainText(en);
    // Written at once, as in yer_tutucu, without waiting for the editor to lose the focus.
    _metin_yaz(QStringLiteral("en"));
    hedef->setFocus();
}

}  // namespace nv::pencere
