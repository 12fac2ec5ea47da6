/*
 * Two dialogs over the open document: one publishes its next revision, the other lists the
 * publications and compares two states. In the publish dialog each change of a field collects the
 * inputs and runs the gate, whose problems fill the list and decide whether the publish button
 * works; the publishing itself is left to the main window. In the revisions window a comparison
 * stores the two document views and their difference, and the detail pane is drawn from these
 * three, so a comparison has to come before any detail. Both dialogs close themselves before they
 * ask the main window to select a block.
 */
#include "pencere/revizyon_pencere.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "nv/metin.h"
#include "nv/sivren_bag.h"
#include "nv/sozluk.h"
#include "nv/terim_oneri.h"
#include "nv/yayin.h"
#include "pdf/pdf.h"

namespace nv::revizyon_pencere {

// Pairs in a list instead of a map: the lookups walk it from the front and have their own answer
// for a code that is not in it.
const QList<QPair<QString, QString>> DIL_ADI = {
    {QStringLiteral("tr"), QStringLiteral("Türkçe")},
    {QStringLiteral("en"), QStringLiteral("İngilizce")},
};

// The labels carry their own colon. The publish dialog appends " *" after it for a required role,
// giving "Hazırlayan: *" if that role is required.
const QList<QPair<QString, QString>> ROL_ETIKET = {
    {QStringLiteral("hazirlayan"), QStringLiteral("Hazırlayan:")},
    {QStringLiteral("kontrol_eden"), QStringLiteral("Kontrol eden:")},
    {QStringLiteral("onaylayan"), QStringLiteral("Onaylayan:")},
};

// Inline styles, since fark_html puts them straight into a span. Underline and strike-through keep
// added and removed words apart without relying on the colour.
const QString EKLENDI = QStringLiteral("background:#d4f7d4; text-decoration:underline");
const QString SILINDI = QStringLiteral("background:#f9d0d0; text-decoration:line-through");

const QList<QPair<QString, QString>> TUR_ADI = {
    {QStringLiteral("eklendi"), QStringLiteral("Eklendi")},
    {QStringLiteral("silindi"), QStringLiteral("Silindi")},
    {QStringLiteral("degisti"), QStringLiteral("Değişti")},
    {QStringLiteral("tasindi"), QStringLiteral("Yeri değişti")},
    {QStringLiteral("kapak"), QStringLiteral("Kapak")},
};

namespace {

// Returns the second half of the first pair whose key matches, or the key itself. An unknown role,
// change kind or language therefore still shows as something readable instead of an empty label.
QString tablodan(const QList<QPair<QString, QString>>& tablo, const QString& anahtar)
{
    for (const auto& [a, d] : tablo)
        if (a == anahtar)
            return d;
    return anahtar;
}

// The user-visible name of a cover key: the dictionary's Turkish label, else the key.
QString kapak_etiketi(const pencere::AnaArayuz& ana, const QString& anahtar)
{
    if (ana.sz) {
        const QString ad = json::metin(json::alan(json::alan(ana.sz->kapak, json::s(anahtar)), "tr"));
        if (!ad.isEmpty())
            return ad;
    }
    return anahtar;
}

// Whether the document has a block with this identifier.
bool blogu_var(const belge::Belge& b, const QString& kimlik)
{
    for (int i = 0; i < b.bloklar.size(); ++i)
        if (json::metin(json::alan(b.bloklar[i], "kimlik")) == kimlik)
            return true;
    return false;
}

QString sayi(const Deger& sayilar, const char* anahtar)
{
    // The counts are read as 64-bit integers, so the entry has to be present and a number; the
    // callers pass what fark::sayilar returns.
    return QString::number(json::alan(sayilar, anahtar).get<int64_t>());
}

}  // namespace

// For example "tr" gives "Türkçe", while "de", which is not in the list, gives "DE".
QString dil_etiketi(const QString& kod)
{
    for (const auto& [k, ad] : DIL_ADI)
        if (k == kod)
            return ad;
    // An empty code (a damaged file) still gets a visible name.
    if (kod.isEmpty())
        return QStringLiteral("(boş kod)");
    return kod.toUpper();
}

QString not_etiketi(const QString& kod)
{
    // The empty code's name has its parentheses already: not twice.
    const QString ad = kod.isEmpty() ? QStringLiteral("boş kod") : dil_etiketi(kod);
    return QStringLiteral("Değişiklik notu (") + ad + QStringLiteral("):");
}

// Joins the word-level pieces in the order they come, so the result reads as one running text with
// both the removed and the added words in it. Pieces of any other kind go in unmarked.
QString fark_html(const QString& eski, const QString& yeni)
{
    QString sonuc;
    for (const fark::Parca& p : fark::sozcuk_farki(eski, yeni)) {
        // Escape first, then turn line breaks into tags: the other way round the "<br>" itself
        // would be escaped and shown as text.
        const QString metin = metin::html(p.second).replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        // The two-argument arg fills both places in one pass, so a "%1" or "%2" inside the
        // document's text stays as written.
        if (p.first == QLatin1String("eklendi"))
            sonuc += QStringLiteral("<span style=\"%1\">%2</span>").arg(EKLENDI, metin);
        else if (p.first == QLatin1String("silindi"))
            sonuc += QStringLiteral("<span style=\"%1\">%2</span>").arg(SILINDI, metin);
        else
            sonuc += metin;
    }
    return sonuc;
}

// The first line of the block's Turkish text, cut to at most n characters for a list row. With n =
// 50, a line of 50 stays whole and one of 60 becomes 49 characters plus the ellipsis, 50 in all.
QString _kisa(const Deger& b, int n)
{
    const QString tr = json::metin(json::alan(json::alan(b, "metin"), "tr"));
    const QString satir = tr.section(QLatin1Char('\n'), 0, 0);
    // Counted in characters, so that a pair of surrogates is never split.
    const QList<uint> harfler = satir.toUcs4();
    if (harfler.size() <= n)
        return satir;
    // The ellipsis takes one of the n places. For n of zero or less nothing is kept and the
    // ellipsis stands alone.
    const int kalan = std::max(0, n - 1);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(harfler.constData()), kalan) + QChar(0x2026);
}

// Makes any field value comparable as text for fark_html: null becomes empty, so a field that
// exists on one side only shows as wholly added or removed; a text is used without JSON quotes;
// lists, objects and numbers are compared in their JSON form.
QString _yazi(const Deger& x)
{
    if (x.is_null())
        return {};
    if (x.is_string())
        return json::q(x.get<std::string>());
    return json::q(json::yaz(x, {json::Bicim::Duz}));
}

// ================================================================ publish dialog

YayinPenceresi::YayinPenceresi(pencere::AnaArayuz& ana_) : QDialog(ana_.pencere()), ana(ana_), belge(ana_.belge)
{
    pdf::resim_denetcisi_kur();  // the gate below checks pictures as the PDF draws them
    belge::Belge& b = *belge;
    // What a publication cut off earlier left goes before anything is shown.
    yayin::yarim_kalani_temizle(b);
    // Worked out after the clean-up above. The same number goes into the title and into the file
    // names announced below, so that they agree.
    const int64_t n = b.sonraki_revizyon();
    const QString r = belge::revizyon_adi(n);
    const bool yayinli = !b.yayinlar.empty();
    setWindowTitle(QStringLiteral("Yayımla — ") + r);
    resize(760, 640);

    auto* duzen = new QVBoxLayout(this);

    QString s = QStringLiteral("ilk yayın");
    if (yayinli)
        s = QStringLiteral("son yayın ") + b.revizyon() + QStringLiteral(", ") +
            json::metin(json::alan(b.yayinlar.back(), "tarih"));
    // Rich text for the bold part; the date is the record's own text.
    auto* revizyon = new QLabel(QStringLiteral("<b>Yayımlanacak revizyon: ") + metin::html(r) +
                                QStringLiteral("</b> (") + metin::html(s) + QStringLiteral(")"));
    revizyon->setTextFormat(Qt::RichText);
    duzen->addWidget(revizyon);

    fark_etiket = pencere::duz_etiket();
    // The comparison is made only when there is a publication to compare with. For a first
    // publication the label stays empty but keeps its place in the layout.
    if (yayinli) {
        const Deger c = fark::sayilar(*yayin::calisma_farki(b));
        fark_etiket->setText(QStringLiteral("Son yayına göre: ") + sayi(c, "degisti") + QStringLiteral(" değişen, ") +
                             sayi(c, "eklendi") + QStringLiteral(" eklenen, ") + sayi(c, "silindi") +
                             QStringLiteral(" silinen, ") + sayi(c, "tasindi") + QStringLiteral(" yeri değişen blok, ") +
                             sayi(c, "kapak") +
                             QStringLiteral(" kapak alanı. Ayrıntı: Revizyon ▸ Revizyonlar ve karşılaştırma."));
    }
    duzen->addWidget(fark_etiket);

    QString teslim;
    if (!json::bos_mu(b.karvo)) {
        QStringList numaralar;
        const Deger& belgeler = json::alan(b.karvo, "belgeler");
        // One entry per language or other key of the object: the key "tr" with belge_no "A-12" is
        // listed as "TR A-12". If the field is no object, the parentheses stay empty.
        if (belgeler.is_object())
            for (auto it = belgeler.begin(); it != belgeler.end(); ++it)
                numaralar << json::q(it.key()).toUpper() + QLatin1Char(' ') +
                                 json::metne(json::alan(it.value(), "belge_no"));
        teslim = QStringLiteral("Karvo'e teslim dosyası da yazılır: ") + yayin::KLASOR + QLatin1Char('\\') +
                 QFileInfo(yayin::teslim_yolu(b, n)).fileName() + QStringLiteral(" (") +
                 numaralar.join(QStringLiteral(" · ")) +
                 QStringLiteral("); Karvo'de Belge Kütüphanesi ▸ NUVEL / Sivren yayınını al.");
    } else {
        teslim = QStringLiteral(
            "Karvo belge bilgisi alınmadı: Karvo'e teslim dosyası yazılmaz (Dosya ▸ Karvo belge bilgisini al…).");
    }
    if (b.tur == sivren_bag::TUR)
        teslim += QStringLiteral("\nKılavuz blokları (Sivren için) de yazılır: ") + yayin::KLASOR +
                  QLatin1Char('\\') + QFileInfo(yayin::tkb_yolu(b, n)).fileName() + QLatin1Char('.');
    teslim_etiket = pencere::duz_etiket(teslim);
    teslim_etiket->setWordWrap(true);
    duzen->addWidget(teslim_etiket);

    // Each language once: a code the document repeats is refused by the gate.
    QStringList dil_kodlari = b.dil_listesi();
    dil_kodlari.removeDuplicates();
    terim_etiket = pencere::duz_etiket();
    terim_etiket->setWordWrap(true);
    qsizetype tutarsiz = 0;
    // Counted only when the document has English and a dictionary is loaded. Otherwise the count
    // stays 0 and the label is hidden.
    if (dil_kodlari.contains(QStringLiteral("en")) && ana.sz)
        tutarsiz = terim_oneri::tutarsiz_bloklar(b, *ana.sz).size();
    if (tutarsiz > 0)
        terim_etiket->setText(QStringLiteral("Terim tutarlılığı: ") + QString::number(tutarsiz) +
                              QStringLiteral(" blokta Türkçedeki aile teriminin sözlükteki İngilizcesi İngilizce "
                                             "metinde geçmiyor (blokta Sözlük listesinde işaretli; yayını durdurmaz)."));
    terim_etiket->setVisible(tutarsiz > 0);
    duzen->addWidget(terim_etiket);

    auto* form = new QFormLayout;
    auto* dil_satiri = new QHBoxLayout;
    // The code is stored beside its box because the label is only for display. girdiler later
    // reads the codes of the ticked boxes in this same order.
    for (const QString& kod : dil_kodlari) {
        auto* kutu = new QCheckBox(pencere::ve_isaretli(dil_etiketi(kod)));
        kutu->setChecked(true);
        dil_satiri->addWidget(kutu);
        diller.append({kod, kutu});
    }
    dil_satiri->addStretch(1);
    form->addRow(QStringLiteral("Yayın dilleri:"), dil_satiri);

    for (const QString& rol : yayin::ROLLER) {
        QString etiket = tablodan(ROL_ETIKET, rol);
        if (yayin::ZORUNLU_ROLLER.contains(rol))
            etiket += QStringLiteral(" *");
        // The cover's name wins. Only the approver has a fallback, the name kept in the settings,
        // and it is used just when the cover has none.
        QString deger = b.kapak_degeri(rol);
        if (deger.isEmpty() && rol == QLatin1String("onaylayan") && ana.ayar)
            deger = ana.ayar->value(QStringLiteral("onaylayan"), QString()).toString();
        // No length limit: a stored name is never published cut.
        auto* alan = new QLineEdit;
        // Has to come before setText, which would otherwise cut the name at the field's limit.
        pencere::sinirsiz(alan);
        alan->setText(deger);
        form->addRow(etiket, alan);
        adlar.append({rol, alan});
    }

    // Every document language gets a note field, whether or not its box is ticked; unticking a
    // language does not remove what was typed for it.
    for (const QString& kod : dil_kodlari) {
        auto* alan = new QLineEdit;
        alan->setPlaceholderText(yayinli ? QStringLiteral("Ne değişti?")
                                         : QStringLiteral("İlk yayında isteğe bağlı (\"İlk yayın\")"));
        // Built by hand so that the code is shown as written, never as a mnemonic.
        auto* etiket = pencere::duz_etiket(pencere::ve_isaretli(not_etiketi(kod)));
        etiket->setBuddy(alan);
        form->addRow(etiket, alan);
        notlar.append({kod, alan});
    }

    docx = new QCheckBox(QStringLiteral("Word (docx) da yaz"));
    form->addRow(QString(), docx);
    duzen->addLayout(form);

    sorun_etiket = pencere::duz_etiket();
    duzen->addWidget(sorun_etiket);
    sorunlar = new QListWidget;
    duzen->addWidget(sorunlar, 1);

    auto* dugmeler = new QDialogButtonBox;
    yayimla_dugme = dugmeler->addButton(QStringLiteral("Yayımla"), QDialogButtonBox::AcceptRole);
    QPushButton* vazgec = dugmeler->addButton(QStringLiteral("Vazgeç"), QDialogButtonBox::RejectRole);
    // Return in a field only reruns the gate (editingFinished): no button is
    // pressed by Return, publishing takes a click (or focus and Space).
    for (QPushButton* d : {yayimla_dugme, vazgec}) {
        d->setAutoDefault(false);
        d->setDefault(false);
    }
    duzen->addWidget(dugmeler);

    // Wraps a handler so that its work runs inside pencere::koru. The handler is captured by
    // value, because the returned slot lives on after this constructor has ended. It takes no
    // arguments, so the signals' own values are dropped; the double click below needs its item and
    // is written out.
    const auto korunan = [this](auto f) { return [this, f] { pencere::koru(ana, [&] { f(); }); }; };
    for (const auto& [kod, kutu] : diller)
        connect(kutu, &QCheckBox::toggled, this, korunan([this] { denetle(); }));
    for (const auto& [rol, alan] : adlar)
        connect(alan, &QLineEdit::editingFinished, this, korunan([this] { denetle(); }));
    for (const auto& [kod, alan] : notlar)
        connect(alan, &QLineEdit::editingFinished, this, korunan([this] { denetle(); }));
    connect(sorunlar, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* oge) { pencere::koru(ana, [&] { _bloga_git(oge); }); });
    connect(dugmeler, &QDialogButtonBox::accepted, this, korunan([this] { accept(); }));
    connect(dugmeler, &QDialogButtonBox::rejected, this, korunan([this] { reject(); }));

    // The connections were made after the boxes and fields were filled, so filling them did not
    // run the gate. This call does it once and sets the list, the summary and the button for the
    // first time.
    denetle();
}

// Takes a fresh snapshot of the fields. denetle and accept both use it, so what is checked and
// what is published are put together in the same way.
PublishInputs YayinPenceresi::girdiler() const
{
    PublishInputs g;
    for (const auto& [kod, kutu] : diller)
        if (kutu->isChecked())
            g.diller << kod;
    // Each role is entered even if its name is blank, as an empty text. Notes differ: a blank one
    // is left out altogether.
    for (const auto& [rol, alan] : adlar)
        g.adlar[json::s(rol)] = json::s(metin::kirp(alan->text()));
    for (const auto& [kod, alan] : notlar) {
        const QString not_ = metin::kirp(alan->text());
        if (!not_.isEmpty())
            g.notlar[json::s(kod)] = json::s(not_);
    }
    g.docx = docx->isChecked();
    return g;
}

// Runs the gate on the current inputs and redraws the result. An empty result is the only state in
// which the publish button is enabled, so every change that can affect the gate has to lead here.
void YayinPenceresi::denetle()
{
    const PublishInputs g = girdiler();
    const yayin::GateResult sonuc = yayin::kapi(*belge, *ana.sz, g.diller, g.adlar, g.notlar);
    // Blocks by identifier, the first of each as Belge::blok finds it: one
    // pass over the document, not two per problem.
    QHash<QString, const Deger*> dizin;
    // With no problems there is nothing to label, so the document is not walked. The index holds
    // pointers to the document's own blocks and is used only within this call.
    if (!sonuc.empty())
        belge->bloklar.her_biri([&](const Deger& b) {
            const Deger& k = json::alan(b, "kimlik");
            if (!k.is_string())
                return;
            const QString kimlik = json::q(k.get_ref<const std::string&>());
            if (!dizin.contains(kimlik))
                dizin.insert(kimlik, &b);
        });
    // Painting is held back while the rows are replaced, so that a long list is not redrawn for
    // each one.
    sorunlar->setUpdatesEnabled(false);
    sorunlar->clear();
    for (const auto& [kimlik, metin] : sonuc) {
        QString satir = metin;
        // A problem of the whole document has no identifier or an empty one and shows its message
        // alone, as does one whose block is not in the index. The others start with the beginning
        // of their block's text.
        const Deger* blok = kimlik && !kimlik->isEmpty() ? dizin.value(*kimlik, nullptr) : nullptr;
        if (blok)
            satir = _kisa(*blok, 50) + QStringLiteral(" — ") + metin;
        auto* oge = new QListWidgetItem(satir);
        // The identifier travels with the row for _bloga_git. An invalid value marks a problem
        // that belongs to no block, so a double click on it does nothing.
        oge->setData(Qt::UserRole, kimlik ? QVariant(*kimlik) : QVariant());
        sorunlar->addItem(oge);
    }
    sorunlar->setUpdatesEnabled(true);
    sorun_etiket->setText(sonuc.empty() ? QStringLiteral("Denetim: yayımlanabilir.")
                                        : QStringLiteral("Denetim: ") + QString::number(sonuc.size()) +
                                              QStringLiteral(" sorun (çift tıklayınca bloğa gider)."));
    yayimla_dugme->setEnabled(sonuc.empty());
}

// The block is looked up before anything closes: if it is not in the document, the dialog stays
// open with its inputs.
void YayinPenceresi::_bloga_git(QListWidgetItem* oge)
{
    if (!oge)
        return;
    const QVariant veri = oge->data(Qt::UserRole);
    const QString kimlik = veri.isValid() ? veri.toString() : QString();
    if (kimlik.isEmpty() || !blogu_var(*belge, kimlik))
        return;
    // Close first, then select, so that the main window is no longer behind this dialog when it
    // moves. The dialog ends as rejected because nothing was published.
    QDialog::reject();
    ana.sec(kimlik);
}

// A button box that is shown without a default button makes its first accept button the default,
// which would undo the constructor's setting. Child widgets are shown before their dialog gets
// this event, so clearing the flag here comes after that.
void YayinPenceresi::showEvent(QShowEvent* olay)
{
    QDialog::showEvent(olay);
    for (QPushButton* d : findChildren<QPushButton*>())
        d->setDefault(false);
}

// The dialog closes only when the main window reports success. After a failure or a refusal it
// stays open with everything that was typed.
void YayinPenceresi::accept()
{
    const PublishInputs g = girdiler();
    if (ana.yayimla(g.diller, g.adlar, g.notlar, g.docx))
        QDialog::accept();
}

// ================================================================ revisions window

RevizyonPenceresi::RevizyonPenceresi(pencere::AnaArayuz& ana_)
    : QDialog(ana_.pencere()), ana(ana_), belge(ana_.belge)
{
    setWindowTitle(QStringLiteral("Revizyonlar ve karşılaştırma"));
    resize(1000, 720);
    auto* duzen = new QVBoxLayout(this);

    const Deger& kayitlar = belge->yayinlar;
    yayinlar = new QTableWidget(0, 6);
    yayinlar->setHorizontalHeaderLabels({QStringLiteral("Rev."), QStringLiteral("Tarih"), QStringLiteral("Diller"),
                                         QStringLiteral("Değişiklik notu"), QStringLiteral("Hazırlayan"),
                                         QStringLiteral("Onaylayan")});
    yayinlar->setEditTriggers(QAbstractItemView::NoEditTriggers);
    yayinlar->setSelectionBehavior(QAbstractItemView::SelectRows);
    int i = 0;
    // One row per record, in the order of the records and without sorting: _secili_yayin uses the
    // row number as the index into the same list. A record without a number therefore still gets
    // its row, with an empty first cell.
    for (const Deger& k : kayitlar) {
        const std::optional<int64_t> no = yayin::revizyon_numarasi(k);
        QStringList dl;
        const Deger& kd = json::alan(k, "diller");
        if (kd.is_array())
            for (const Deger& d : kd)
                dl << json::metin(d).toUpper();
        // In a publication record each role holds an object with the name under "ad", unlike the
        // inputs of the publish dialog, where the role leads straight to the text.
        const auto ad = [&](const char* rol) { return json::metin(json::alan(json::alan(json::alan(k, "adlar"), rol), "ad")); };
        const QStringList hucreler = {no ? belge::revizyon_adi(no) : QString(),
                                      json::metin(json::alan(k, "tarih")),
                                      dl.join(QLatin1Char(' ')),
                                      json::metin(json::alan(json::alan(k, "not"), "tr")),
                                      ad("hazirlayan"),
                                      ad("onaylayan")};
        yayinlar->insertRow(i);
        for (int s = 0; s < hucreler.size(); ++s)
            yayinlar->setItem(i, s, new QTableWidgetItem(hucreler[s]));
        ++i;
    }
    yayinlar->resizeColumnsToContents();
    duzen->addWidget(yayinlar, 1);

    auto* satir = new QHBoxLayout;
    auto* pdf_dugme = new QPushButton(QStringLiteral("Seçili revizyonun PDF'ini aç"));
    auto* klasor_dugme = new QPushButton(QStringLiteral("Yayın klasörünü aç"));
    eski = new QComboBox;
    yeni = new QComboBox;
    auto* karsilastir_dugme = new QPushButton(QStringLiteral("Karşılaştır"));
    satir->addWidget(pdf_dugme);
    satir->addWidget(klasor_dugme);
    satir->addStretch(1);
    satir->addWidget(new QLabel(QStringLiteral("Karşılaştır:")));
    satir->addWidget(eski);
    satir->addWidget(new QLabel(QStringLiteral("↔")));
    satir->addWidget(yeni);
    satir->addWidget(karsilastir_dugme);
    // Return in the table, the lists or the choices presses no button (it
    // would open a PDF or the folder unasked).
    for (QPushButton* d : {pdf_dugme, klasor_dugme, karsilastir_dugme})
        d->setAutoDefault(false);
    connect(pdf_dugme, &QPushButton::clicked, this, [this] { pencere::koru(ana, [this] { pdf_ac(); }); });
    connect(klasor_dugme, &QPushButton::clicked, this, [this] { pencere::koru(ana, [this] { klasor_ac(); }); });
    connect(karsilastir_dugme, &QPushButton::clicked, this, [this] { pencere::koru(ana, [this] { karsilastir(); }); });

    for (const Deger& k : kayitlar) {
        // A record without a number (damaged by hand) is offered on neither side.
        const std::optional<int64_t> no = yayin::revizyon_numarasi(k);
        if (!no)
            continue;
        // The number is stored as the entry's data because the position cannot stand for it:
        // skipped records make the choices shorter than the table.
        eski->addItem(belge::revizyon_adi(no), QVariant::fromValue<qlonglong>(*no));
        yeni->addItem(belge::revizyon_adi(no), QVariant::fromValue<qlonglong>(*no));
    }
    // The working state is offered on the new side only, marked by CALISMA in place of a revision
    // number. It is added last, which the preselection below uses.
    yeni->addItem(QStringLiteral("Çalışma hâli"), QVariant::fromValue<qlonglong>(CALISMA));
    // Preselects the last numbered publication against the working state. With records 1 and 2 the
    // window opens on what has changed since 2.
    if (!kayitlar.empty()) {
        eski->setCurrentIndex(eski->count() - 1);
        yeni->setCurrentIndex(yeni->count() - 1);
    }
    duzen->addLayout(satir);

    auto* bolucu = new QSplitter;
    degisiklikler = new QListWidget;
    ayrinti = new QTextBrowser;
    bolucu->addWidget(degisiklikler);
    bolucu->addWidget(ayrinti);
    bolucu->setStretchFactor(1, 2);
    // Connected before the first comparison below, whose selection of the first row is what fills
    // the detail pane.
    connect(degisiklikler, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* oge, QListWidgetItem*) { pencere::koru(ana, [&] { goster(oge); }); });
    connect(degisiklikler, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* oge) { pencere::koru(ana, [&] { _bloga_git(oge); }); });
    duzen->addWidget(bolucu, 2);

    ozet = pencere::duz_etiket();
    duzen->addWidget(ozet);

    // Stands at the end because karsilastir writes to the list, the detail pane and the summary,
    // which all have to exist by then. Without publications there is no old side, and goster
    // returns early on the empty difference.
    fark.reset();
    if (!kayitlar.empty())
        karsilastir();
}

// Without a selected row the last record counts as selected, so the PDF button works right after
// opening. Null means that there are no publications. The pointer leads into the document's own
// list and must not be kept across a change of it.
const Deger* RevizyonPenceresi::_secili_yayin() const
{
    const Deger& kayitlar = belge->yayinlar;
    const int i = yayinlar->currentRow();
    if (i >= 0 && i < int(kayitlar.size()))
        return &kayitlar[size_t(i)];
    return kayitlar.empty() ? nullptr : &kayitlar.back();
}

// Finds the PDF entry of the selected record, checks where its file really lies and compares its
// digest before opening it. Returns the path, or nullopt when there is no usable entry or the file
// does not pass.
std::optional<QString> RevizyonPenceresi::pdf_ac()
{
    const Deger* kayit = _secili_yayin();
    if (!kayit)
        return std::nullopt;
    const Deger* cikti = nullptr;
    const Deger& ciktilar = json::alan(*kayit, "ciktilar");
    if (ciktilar.is_array())
        for (const Deger& c : ciktilar) {
            // An entry lacking its kind, file or digest counts as no PDF.
            const Deger* dosya = json::bul(c, "dosya");
            const Deger* ozet_ = json::bul(c, "sha256");
            // The first complete entry is taken; any later PDF entry of the same record is not
            // looked at.
            if (json::alan(c, "tur") == "pdf" && dosya && dosya->is_string() && ozet_ && ozet_->is_string()) {
                cikti = &c;
                break;
            }
        }
    if (!cikti)
        return std::nullopt;
    const QString dosya = json::metin((*cikti)["dosya"]);
    const QString klasor = belge->klasor();
    const QString yol = QDir::cleanPath(QDir(klasor).filePath(dosya));

    // Only a PDF inside the publication folder is read or opened: a record
    // edited by hand must not lead the program to any other file.
    const QFileInfo bilgi(yol);
    // Canonical paths have links and ".." resolved, so the comparison is between real places. They
    // are empty for something that does not exist, which is why both are tested for that first.
    const QString yayin_klasoru = QFileInfo(QDir(klasor).filePath(yayin::KLASOR)).canonicalFilePath();
    const QString gercek = bilgi.canonicalFilePath();
    // The added slash makes the match end at a folder boundary: for a folder "/a/yayin" the file
    // "/a/yayin2/x.pdf" starts with the same letters but is not inside.
    const bool icinde = !yayin_klasoru.isEmpty() && !gercek.isEmpty() &&
                        gercek.startsWith(yayin_klasoru + QLatin1Char('/')) &&
                        gercek.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
    if (!bilgi.isFile() || !icinde) {
        ana.uyari(QStringLiteral("Revizyonlar"), QStringLiteral("Yayın dosyası bulunamadı: ") + dosya);
        return std::nullopt;
    }
    // A different digest only warns. The file is still opened and its path returned, so the user
    // can look at what is there now.
    if (yayin::sha256(gercek) != json::metin((*cikti)["sha256"]))
        ana.uyari(QStringLiteral("Revizyonlar"),
                  dosya + QStringLiteral(" yayımlandıktan sonra değişmiş (SHA-256 tutmuyor)."));
    // With ana.pdf_ac unset nothing is opened, yet the checks have run and the caller still gets
    // the path. klasor_ac follows the same rule.
    if (ana.pdf_ac)
        pencere::yerel_ac(yol);
    return yol;
}

// The path is returned even when the folder does not exist yet; only the opening depends on it.
QString RevizyonPenceresi::klasor_ac()
{
    const QString yol = QDir(belge->klasor()).filePath(yayin::KLASOR);
    if (QFileInfo(yol).isDir() && ana.pdf_ac)
        pencere::yerel_ac(yol);
    return yol;
}

// Compares the two chosen states, rebuilds the list of changes and the summary, and returns the
// difference. The first row is selected at the end, so the detail pane follows without a separate
// call.
fark::RevisionDiff RevizyonPenceresi::karsilastir()
{
    const int64_t eski_no = eski->currentData().toLongLong();
    const int64_t yeni_veri = yeni->currentData().toLongLong();
    const std::optional<int64_t> yeni_no =
        yeni_veri == CALISMA ? std::nullopt : std::optional<int64_t>(yeni_veri);

    // The three are replaced together, once all of them are made.
    auto yeni_e = std::make_shared<const belge::Belge>(yayin::gorunum(*belge, yayin::yayin_bul(*belge, eski_no)));
    // A numbered revision gets a view of its own built from its record. The working state is the
    // open document itself, shared and not copied.
    std::shared_ptr<const belge::Belge> yeni_y =
        yeni_no ? std::make_shared<const belge::Belge>(yayin::gorunum(*belge, yayin::yayin_bul(*belge, *yeni_no)))
                : std::shared_ptr<const belge::Belge>(belge);
    fark::RevisionDiff f = yayin::karsilastir(*belge, eski_no, yeni_no);
    // goster looks up the keys of the difference in these two views, so the three must belong to
    // the same comparison. If making one of them throws, the old three and the old list still fit
    // together.
    e = std::move(yeni_e);
    y = std::move(yeni_y);
    fark = f;

    degisiklikler->clear();
    // Pairs of change kind and key, gathered in the order in which the list shows them: changed,
    // added, removed, moved, then cover fields. The key is a block identifier, or a cover key for
    // the last kind.
    QList<QPair<QString, QString>> ciftler;
    for (const fark::DegisenBlok& d : f.degisti)
        ciftler.append({QStringLiteral("degisti"), d.kimlik});
    for (const QString& k : f.eklendi)
        ciftler.append({QStringLiteral("eklendi"), k});
    for (const QString& k : f.silindi)
        ciftler.append({QStringLiteral("silindi"), k});
    for (const QString& k : f.tasindi)
        ciftler.append({QStringLiteral("tasindi"), k});
    for (const fark::KapakDegisimi& k : f.kapak)
        ciftler.append({QStringLiteral("kapak"), k.anahtar});

    for (const auto& [tur, anahtar] : ciftler) {
        QString metin = tablodan(TUR_ADI, tur) + QStringLiteral(" · ");
        if (tur == QLatin1String("kapak")) {
            metin += kapak_etiketi(ana, anahtar);
        } else {
            // A removed block exists only in the old state, so its type and text come from there.
            // Every other kind is found in the new state.
            const Deger& b = (tur == QLatin1String("silindi") ? *e : *y).blok(anahtar);
            metin += ana.tur_adi(json::metin(json::alan(b, "tur"))) + QStringLiteral(": ") + _kisa(b);
        }
        auto* oge = new QListWidgetItem(metin);
        // goster and _bloga_git read this pair back and ignore a row that does not hold exactly
        // two texts.
        oge->setData(Qt::UserRole, QStringList{tur, anahtar});
        degisiklikler->addItem(oge);
    }

    const QString adlar = eski->currentText() + QStringLiteral(" ↔ ") + yeni->currentText();
    if (fark::bos_mu(f)) {
        ozet->setText(adlar + QStringLiteral(": fark yok."));
    } else {
        const Deger c = fark::sayilar(f);
        ozet->setText(adlar + QStringLiteral(": ") + sayi(c, "degisti") + QStringLiteral(" değişen, ") +
                      sayi(c, "eklendi") + QStringLiteral(" eklenen, ") + sayi(c, "silindi") +
                      QStringLiteral(" silinen, ") + sayi(c, "tasindi") + QStringLiteral(" yeri değişen blok, ") +
                      sayi(c, "kapak") + QStringLiteral(" kapak alanı."));
    }

    // Needed for a comparison without differences: no row gets selected then, and the pane would
    // keep the details of the previous one.
    ayrinti->clear();
    if (degisiklikler->count() > 0)
        degisiklikler->setCurrentRow(0);
    return f;
}

// Builds the detail of one row from the stored comparison and also returns it as HTML. Without an
// item, which is what the signal passes when no row is current, or before a first comparison, it
// returns an empty text and leaves the pane as it is.
QString RevizyonPenceresi::goster(QListWidgetItem* oge)
{
    if (!oge || !fark || !e || !y)
        return {};
    const QStringList cift = oge->data(Qt::UserRole).toStringList();
    if (cift.size() != 2)
        return {};
    const QString& tur = cift[0];
    const QString& anahtar = cift[1];
    QString html;

    if (tur == QLatin1String("kapak")) {
        for (const fark::KapakDegisimi& k : fark->kapak)
            if (k.anahtar == anahtar) {
                html += QStringLiteral("<p><b>") + metin::html(kapak_etiketi(ana, anahtar)) +
                        QStringLiteral("</b></p><p>") + fark_html(_yazi(k.eski), _yazi(k.yeni)) + QStringLiteral("</p>");
                break;
            }
    } else {
        // An empty object stands in for the side on which the block does not exist. Its text is
        // then empty, so an added block shows as all insertions and a removed one as all
        // deletions.
        const Deger bos = Deger::object();
        const Deger& eski_blok = tur == QLatin1String("eklendi") ? bos : e->blok(anahtar);
        const Deger& yeni_blok = tur == QLatin1String("silindi") ? bos : y->blok(anahtar);
        // Only a changed block has a list of differing fields. Added, removed and moved blocks
        // show their text alone.
        const QStringList alanlar =
            tur == QLatin1String("degisti") ? fark->alanlar(anahtar) : QStringList{QStringLiteral("metin")};
        if (alanlar.contains(QStringLiteral("metin"))) {
            const auto yazi = [](const Deger& b, const QString& dil) {
                return json::metin(json::alan(json::alan(b, "metin"), json::s(dil)));
            };
            for (const QString& dil : belge->dil_listesi())
                html += QStringLiteral("<p><b>") + metin::html(tablodan(DIL_ADI, dil)) + QStringLiteral("</b><br>") +
                        fark_html(yazi(eski_blok, dil), yazi(yeni_blok, dil)) + QStringLiteral("</p>");
        }
        // The remaining fields are headed by their key as stored and compared through _yazi. The
        // text is skipped because it has been shown above, language by language.
        for (const QString& alan : alanlar) {
            if (alan == QLatin1String("metin"))
                continue;
            const std::string a = json::s(alan);
            html += QStringLiteral("<p><b>") + metin::html(alan) + QStringLiteral("</b><br>") +
                    fark_html(_yazi(json::alan(eski_blok, a)), _yazi(json::alan(yeni_blok, a))) +
                    QStringLiteral("</p>");
        }
    }
    ayrinti->setHtml(html);
    return html;
}

// Cover rows have no block to go to, and a removed block is usually no longer in the open
// document. In both cases the window stays open.
void RevizyonPenceresi::_bloga_git(QListWidgetItem* oge)
{
    if (!oge)
        return;
    const QStringList cift = oge->data(Qt::UserRole).toStringList();
    if (cift.size() != 2 || cift[0] == QLatin1String("kapak") || !blogu_var(*belge, cift[1]))
        return;
    QDialog::accept();
    ana.sec(cift[1]);
}

}  // namespace nv::revizyon_pencere
