// The Kapak tab: cover fields, assessment, contents switch, QR address,
// source folder, and the summaries of the two sibling imports.
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include "nv/belge.h"
#include "nv/cozucu.h"
#include "nv/karvo_bag.h"
#include "nv/metin.h"
#include "nv/sozluk.h"
#include "pencere/pencere.h"

namespace nv::pencere {

namespace {


// Builds the cover form and keeps it in step with the open document in both directions.
// _kapak_sekmesi creates the widgets and connects their edits to handlers, and _kapak_goster fills
// the same widgets from the document, so the tab has to be built before it is shown. The line
// editors share _kapak_gosterilen, the text each one last showed or wrote, which decides whether a
// finished edit counts. The handlers write into belge and call _baslik when something changed.
// Fields locked by an import are shown read-only, with a tooltip naming their source.
QString kilit_ipucu(const std::optional<QString>& kaynak)
{
    if (!kaynak)
        return {};
    if (*kaynak == QLatin1String("Karvo"))
        return QStringLiteral("Karvo'den (belge bilgisi); elle değiştirilmez");
    if (*kaynak == QLatin1String("Pelko"))
        return QStringLiteral("Pelko'ten (test edilecek nesneler); elle değiştirilmez");
    return {};
}

// Connects the finished edits (Return, or the focus leaving) of a line
// editor to `yaz`, which gets the editor's text. A text equal to what the
// editor last showed or wrote is no edit: passing through the field, Return
// on it and typing taken back call nothing, so the stored value keeps its
// type, spacing and languages.
void bitince_yaz(AnaPencere& p, QHash<const QLineEdit*, QString>& gosterilen, QLineEdit* alan,
                 std::function<void(const QString&)> yaz)
{
    // `gosterilen` is captured by reference and has to outlive the connection; the callers pass
    // the window's own _kapak_gosterilen. `yaz` is moved in, so it must hold copies of what it
    // needs from the caller.
    QObject::connect(alan, &QLineEdit::editingFinished, &p, [&p, &gosterilen, alan, yaz = std::move(yaz)] {
        // A finished edit is no longer pending (see _bekleyen_yaz).
        alan->setModified(false);
        koru(p, [&] {
            const QString yazi = alan->text();
            // An editor with no entry yet compares against an empty text, so leaving an empty
            // field before the first display writes nothing.
            if (yazi == gosterilen.value(alan))
                return;
            yaz(yazi);
            // Recorded after `yaz`, so a write that throws leaves the old entry and the next
            // finished edit tries again. The raw text is kept, not the trimmed one: " A1 " may be
            // stored as "A1" while the editor still shows the blanks.
            gosterilen.insert(alan, yazi);
        });
    });
}

}  // namespace

QWidget* AnaPencere::_kapak_sekmesi()
{
    auto* sayfa = new QWidget;
    kapak_formu = new QFormLayout(sayfa);

    // The three lines show dates, file names and numbers from the document
    // and its imports: plain text.
    rev_etiket = duz_etiket();
    kapak_formu->addRow(QStringLiteral("Revizyon:"), rev_etiket);

    sonuc = new QComboBox;
    // The invalid QVariant marks "nothing chosen": _sonuc_degisti turns it into nullopt, and
    // _kapak_goster relies on its being index 0.
    sonuc->addItem(QStringLiteral("— seçilmedi —"), QVariant());
    const json::Deger E = cozucu::etiketler(QStringLiteral("tr"), sz);
    const json::Deger& adlar = json::alan(E, "sonuclar");
    for (const QString& anahtar : belge::SONUCLAR)
        sonuc->addItem(json::metne(json::alan(adlar, json::s(anahtar))), anahtar);
    // Connected only after the items are in: the first addItem moves the index from -1 to 0, which
    // would run _sonuc_degisti while the tab is still being built.
    connect(sonuc, &QComboBox::currentIndexChanged, this, [this](int) { koru(*this, [&] { _sonuc_degisti(); }); });
    tekerlek_odakta(sonuc);
    kapak_formu->addRow(QStringLiteral("Değerlendirme sonucu:"), sonuc);

    karvo_etiket = duz_etiket();
    karvo_etiket->setWordWrap(true);
    kapak_formu->addRow(QStringLiteral("Karvo:"), karvo_etiket);
    pelko_etiket = duz_etiket();
    pelko_etiket->setWordWrap(true);
    kapak_formu->addRow(QStringLiteral("Pelko:"), pelko_etiket);

    // Falls back to the key itself when the dictionary has no entry. That matters for belge_adi
    // only, since the loop over KAPAK_FORMU skips keys without an entry.
    const auto etiket = [this](const QString& anahtar) {
        const json::Deger* kayit = json::bul(sz->kapak, json::s(anahtar));
        return kayit ? json::metne(json::alan(*kayit, "tr")) : anahtar;
    };
    // Adds one labelled editor. An empty `dil` means the field has a single editor without a
    // language; otherwise the editor stands for one language of the field.
    const auto alan_ekle = [this](const QString& anahtar, const QString& dil, const QString& yazi) {
        auto* duzenleyici = new QLineEdit;
        sinirsiz(duzenleyici);
        bitince_yaz(*this, _kapak_gosterilen, duzenleyici,
                    [this, anahtar, dil](const QString& yazi) { _kapak_degisti(anahtar, yazi, dil); });
        // _kapak_goster walks this list to fill and lock the editors, so one left out would stay
        // empty and unlocked.
        kapak_alani.append({{anahtar, dil}, duzenleyici});
        // The field names come from the family dictionary: shown as written.
        auto* etiket_ = duz_etiket(ve_isaretli(yazi));
        // addRow sets the buddy itself only when given the label as text; here it gets a widget,
        // so the link is made by hand.
        etiket_->setBuddy(duzenleyici);
        kapak_formu->addRow(etiket_, duzenleyici);
    };
    // belge_adi gets two editors under the same key, told apart by `dil`.
    for (const auto& [dil, ad] : {QPair<QString, QString>{QStringLiteral("tr"), QStringLiteral("Türkçe")},
                                  QPair<QString, QString>{QStringLiteral("en"), QStringLiteral("İngilizce")}})
        alan_ekle(QStringLiteral("belge_adi"), dil,
                  etiket(QStringLiteral("belge_adi")) + QStringLiteral(" (") + ad + QStringLiteral("):"));
    for (const QString& anahtar : KAPAK_FORMU()) {
        if (!json::bul(sz->kapak, json::s(anahtar)))
            continue;
        alan_ekle(anahtar, QString(), etiket(anahtar) + QLatin1Char(':'));
    }

    icindekiler = new QCheckBox(QStringLiteral("Çıktıda içindekiler sayfası olsun"));
    connect(icindekiler, &QCheckBox::toggled, this,
            [this](bool acik) { koru(*this, [&] { _icindekiler_degisti(acik); }); });
    kapak_formu->addRow(QStringLiteral("İçindekiler:"), icindekiler);

    qr_alani = new QLineEdit;
    sinirsiz(qr_alani);
    qr_alani->setPlaceholderText(QStringLiteral("https://…/{kimlik}?d={dil} — boşsa kapakta QR yok"));
    // The text passed in is ignored: _qr_degisti reads the editor itself, as _kaynak_degisti does
    // below.
    bitince_yaz(*this, _kapak_gosterilen, qr_alani, [this](const QString&) { _qr_degisti(); });
    kapak_formu->addRow(QStringLiteral("QR / internet adresi:"), qr_alani);

    kaynak_alani = new QLineEdit;
    sinirsiz(kaynak_alani);
    bitince_yaz(*this, _kapak_gosterilen, kaynak_alani, [this](const QString&) { _kaynak_degisti(); });
    kapak_formu->addRow(QStringLiteral("Kaynak klasörü (resim, ek):"), kaynak_alani);
    return sayfa;
}

void AnaPencere::_kapak_goster()
{
    const belge::Belge& b = *belge;

    // Revision line.
    if (b.yayinlar.is_array() && !b.yayinlar.empty()) {
        // The date comes from the last entry of yayinlar, which is why the list is checked for
        // being non-empty first.
        rev_etiket->setText(b.revizyon() + QStringLiteral(" (yayın ") + json::metne(json::alan(b.yayinlar.back(), "tarih"))
                            + QStringLiteral("); sonraki yayın R") + QString::number(b.sonraki_revizyon())
                            + QStringLiteral(" — Revizyon ▸ Yayımla"));
    } else {
        rev_etiket->setText(QStringLiteral("Yayımlanmadı (çıktı TASLAK damgalı) — ilk yayın R0: Revizyon ▸ Yayımla"));
    }

    // Assessment.
    {
        // setCurrentIndex emits currentIndexChanged even when called from code; unblocked, filling
        // the box would run _sonuc_degisti as if the user had chosen.
        const QSignalBlocker durdur(sonuc);
        const json::Deger& s = json::alan(b.degerlendirme, "sonuc");
        // A missing, non-string or unknown result shows as index 0; the stored value is left
        // alone.
        int secim = 0;
        if (s.is_string())
            for (int i = 1; i < sonuc->count(); ++i)
                if (sonuc->itemData(i).toString() == json::metin(s))
                    secim = i;
        sonuc->setCurrentIndex(secim);
    }
    // The assessment row belongs to one document kind. The box is filled above even when its row
    // is hidden.
    kapak_formu->setRowVisible(sonuc, b.tur == QLatin1String("hesap_raporu"));

    // The two imports.
    if (!json::bos_mu(b.karvo)) {
        QString yazi = json::metne(json::alan(b.karvo, "dosya")) + QStringLiteral(" · alındı ")
                       + json::metne(json::alan(b.karvo, "alindi")) + QStringLiteral(" · ")
                       + karvo_bag::yazi(json::alan(b.kapak, "belge_no"));
        const QString teklif = json::metne(json::alan(b.karvo, "teklif_no"));
        if (!teklif.isEmpty())
            yazi += QStringLiteral(" · teklif ") + teklif;
        const json::Deger& risk = json::alan(b.karvo, "risk");
        if (!json::bos_mu(risk))
            yazi += QStringLiteral(" · risk ") + json::metne(json::alan(risk, "risk_no")) + QStringLiteral(" R")
                    + json::metne(json::alan(risk, "revizyon"));
        karvo_etiket->setText(yazi + QStringLiteral(" — kilitli alanlar yalnız yeniden almayla değişir"));
    } else {
        karvo_etiket->setText(
            QStringLiteral("Belge bilgisi alınmadı — Dosya ▸ Karvo belge bilgisini al… (numara Karvo'den)"));
    }
    if (!json::bos_mu(b.pelko)) {
        const json::Deger& nesneler = json::alan(b.pelko, "nesneler");
        // Only a list or a map has its members counted; anything else shows 0.
        const qsizetype sayi = (nesneler.is_array() || nesneler.is_object()) ? static_cast<qsizetype>(nesneler.size()) : 0;
        pelko_etiket->setText(json::metne(json::alan(b.pelko, "dosya")) + QStringLiteral(" · alındı ")
                              + json::metne(json::alan(b.pelko, "alindi")) + QStringLiteral(" · belge kimliği ")
                              + json::metne(json::alan(b.pelko, "belge_kimligi")) + QStringLiteral(" · ")
                              + QString::number(sayi)
                              + QStringLiteral(" test edilecek nesne — besleme alanları yalnız yeniden almayla değişir"));
    } else {
        pelko_etiket->setText(QStringLiteral("Test edilecek nesneler alınmadı — Dosya ▸ Pelko test edilecek nesneleri "
                                             "al… (devreye alma / test raporu ve genel tanım)"));
    }

    // Editors.
    const QSet<QString> kilitli = b.kilitli_kapak();
    for (const auto& [anahtar_dil, duzenleyici] : kapak_alani) {
        const auto& [anahtar, dil] = anahtar_dil;
        const json::Deger& deger = json::alan(b.kapak, json::s(anahtar));
        const bool kilitli_mi = kilitli.contains(anahtar);
        duzenleyici->setReadOnly(kilitli_mi);
        // Set for unlocked fields too: the empty hint removes a tooltip left from a document in
        // which the field was locked.
        duzenleyici->setToolTip(kilit_ipucu(b.kilit_kaynagi(anahtar)));
        QString yazi;
        // A locked field without a language is formatted by karvo_bag. A language editor takes its
        // own text from a map, while a plain text goes to the Turkish one: "Pompa" shows in tr and
        // leaves en blank, and {"tr": "Pompa", "en": "Pump"} fills both. Other fields show a
        // string as it is and leave the rest to kapak_degeri.
        if (kilitli_mi && dil.isEmpty())
            yazi = karvo_bag::yazi(deger);
        else if (!dil.isEmpty())
            yazi = deger.is_object() ? json::metne(json::alan(deger, json::s(dil)))
                                     : (dil == QLatin1String("tr") ? json::metne(deger) : QString());
        else
            yazi = deger.is_string() ? json::metin(deger) : b.kapak_degeri(anahtar);
        duzenleyici->setText(yazi);
        // What the editor holds is recorded rather than `yazi`, because bitince_yaz compares
        // against alan->text(). Without this entry, merely leaving the field would count as an
        // edit.
        _kapak_gosterilen.insert(duzenleyici, duzenleyici->text());
    }

    {
        // setChecked emits toggled on a change. The line editors need no such blocker, since
        // setText does not emit editingFinished.
        const QSignalBlocker durdur(icindekiler);
        icindekiler->setChecked(b.icindekiler);
    }
    qr_alani->setText(b.qr);
    kaynak_alani->setText(b.kaynak_klasoru);
    for (const QLineEdit* alan : {qr_alani, kaynak_alani})
        _kapak_gosterilen.insert(alan, alan->text());
}

void AnaPencere::_kapak_degisti(const QString& anahtar, const QString& deger, const QString& dil)
{
    // The read-only editor already keeps typing out; the document's lock is asked again here
    // before anything is written.
    if (belge->kilitli_kapak().contains(anahtar))
        return;
    const QString kirpik = metin::kirp(deger);
    // An object-valued field shows its Turkish text only: an edit that left
    // that text as it was keeps the object (and its English).
    if (dil.isEmpty() && json::alan(belge->kapak, json::s(anahtar)).is_object()
        && kirpik == metin::kirp(belge->kapak_degeri(anahtar)))
        return;
    if (belge->kapak_yaz(anahtar, json::s(kirpik), dil))
        _baslik();
}

void AnaPencere::_sonuc_degisti()
{
    const QVariant d = sonuc->currentData();
    const std::optional<QString> secim = d.isValid() ? std::optional<QString>(d.toString()) : std::nullopt;
    if (belge->degerlendirme_yaz(secim))
        _baslik();
}

void AnaPencere::_icindekiler_degisti(bool acik)
{
    // Keeps a toggle to the value already stored from marking the document as changed.
    if (acik == belge->icindekiler)
        return;
    // The field is assigned directly, so the changed mark has to be set here as well; the same
    // holds for the address and folder handlers.
    belge->icindekiler = acik;
    belge->degisti_mi = true;
    _baslik();
}

void AnaPencere::_qr_degisti()
{
    const QString yeni = metin::kirp(qr_alani->text());
    // Compared after trimming, so blanks added around the address are no change.
    if (yeni == belge->qr)
        return;
    belge->qr = yeni;
    belge->degisti_mi = true;
    _baslik();
}

void AnaPencere::_kaynak_degisti()
{
    const QString yeni = metin::kirp(kaynak_alani->text());
    if (yeni == belge->kaynak_klasoru)
        return;
    // Clearing a filled folder field stores the name kaynaklar, not an empty text.
    belge->kaynak_klasoru = yeni.isEmpty() ? QStringLiteral("kaynaklar") : yeni;
    belge->degisti_mi = true;
    _baslik();
}

}  // namespace nv::pencere
