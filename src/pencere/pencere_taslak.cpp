// The main window's company-template commands: saving the open document as a
// template, removing one, a new document from one, and the templates' folder.
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>

#include "nv/dosya.h"
#include "nv/firma_taslak.h"
#include "nv/gunluk.h"
#include "nv/metin.h"
#include "nv/nv.h"
#include "nv/taslak.h"
#include "pencere/pencere.h"

namespace nv::pencere {

namespace {

// Settings key shared by firma_klasoru, which reads it, and firma_klasoru_sec, which writes it.
// Both must use the same text, or a chosen folder is not found again.
const QString FIRMA_KLASORU = QStringLiteral("firma_taslak_klasoru");

QString tirnakli(const json::Deger& ad) { return QLatin1Char('"') + json::metin(json::alan(ad, "tr")) + QLatin1Char('"'); }

}  // namespace

// ---------------------------------------------------------------- default dialogs

std::optional<json::Deger> AnaPencere::_taslak_adi_penceresi(const json::Deger& oneri)
{
    // The dialog lives on the stack and owns its widgets through the layout, so the texts of the
    // fields have to be read before this method returns.
    QDialog d(this);
    d.setWindowTitle(QStringLiteral("Taslak olarak kaydet"));
    auto* form = new QFormLayout(&d);
    form->addRow(new QLabel(TASLAK_NOTU));
    // Makes one name field. A suggestion that is no object, lacks the language or holds something
    // other than text there gives an empty field.
    const auto alan = [&](const char* dil) {
        const json::Deger* v = oneri.is_object() ? json::bul(oneri, dil) : nullptr;
        auto* e = new QLineEdit;
        // Comes before setText: a line edit cuts a text longer than its limit at the moment it is
        // set.
        sinirsiz(e);
        e->setText(v && v->is_string() ? json::metin(*v) : QString());
        return e;
    };
    QLineEdit* tr = alan("tr");
    QLineEdit* en = alan("en");
    form->addRow(QStringLiteral("Türkçe ad:"), tr);
    form->addRow(QStringLiteral("İngilizce ad:"), en);
    auto* dugmeler = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(dugmeler, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    connect(dugmeler, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    form->addRow(dugmeler);
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    // A new object instead of the changed suggestion: further keys of a suggested name are not
    // carried over, and both languages are present even when a field was left blank.
    json::Deger ad = json::Deger::object();
    ad["tr"] = json::s(metin::kirp(tr->text()));
    ad["en"] = json::s(metin::kirp(en->text()));
    return ad;
}

std::optional<firma_taslak::TaslakGirdisi> AnaPencere::_taslak_secim_penceresi(
    const QList<firma_taslak::TaslakGirdisi>& liste)
{
    // adlar keeps the order of liste, so an index means the same template in both. The loop after
    // the dialog relies on this to turn the chosen text back into its entry.
    QStringList adlar;
    for (const firma_taslak::TaslakGirdisi& g : liste)
        adlar << json::metin(json::alan(g.ad, "tr"));
    bool tamam = false;
    // The false makes the box a plain choice without typing. Cancelling is told by tamam, not by
    // the returned text.
    const QString secilen =
        QInputDialog::getItem(this, nv::AD, QStringLiteral("Kaldırılacak firma taslağı:"), adlar, 0, false, &tamam);
    if (!tamam)
        return std::nullopt;
    for (int i = 0; i < liste.size(); ++i)
        if (adlar.at(i) == secilen)
            return liste.at(i);
    return std::nullopt;
}

// ---------------------------------------------------------------- commands

std::optional<QString> AnaPencere::taslak_kaydet()
{
    // Comes first because both the suggested name and the saved template are taken from the
    // document as this call leaves it.
    _bekleyen_yaz();
    json::Deger oneri = json::Deger::object();
    const json::Deger* ad = json::bul(belge->kapak, "belge_adi");
    if (ad && ad->is_object()) {
        // A bilingual cover name is offered whole. A plain text becomes the Turkish name: "Pompa"
        // gives tr "Pompa" and en "". A missing name leaves both empty.
        oneri = *ad;
    } else {
        oneri["tr"] = json::s(ad && ad->is_string() ? json::metin(*ad) : QString());
        oneri["en"] = "";
    }

    const std::optional<json::Deger> secilen = taslak_adi_sor(oneri);
    if (!secilen)
        return std::nullopt;
    const QString klasor = firma_klasoru();

    QString yol;
    try {
        // The inner try deals only with a name already in use. The repeated save in its handler
        // still runs inside the outer try, so a failure there also ends in one of the warnings
        // below.
        try {
            yol = firma_taslak::kaydet(*belge, *secilen, klasor, *sz);
        } catch (const firma_taslak::AyniAd& h) {
            if (!soru(nv::AD, h.ileti() + QStringLiteral(" Üzerine yazılsın mı? (Eskisi '%1' klasörüne alınır.)")
                                              .arg(firma_taslak::SILINENLER)))
                return std::nullopt;
            yol = firma_taslak::kaydet(*belge, *secilen, klasor, *sz, true);
        }
    } catch (const belge::BelgeHatasi& h) {
        uyari(nv::AD, h.ileti());
        return std::nullopt;
    } catch (const dosya::DosyaHatasi& h) {
        uyari(nv::AD, QString::fromUtf8(h.what()));
        return std::nullopt;
    }

    gunluk::bilgi(QStringLiteral("Firma taslağı kaydedildi"), yol);
    bilgi(nv::AD, tirnakli(*secilen) + QStringLiteral(" firma taslağı olarak kaydedildi:\n") + yol
                      + QStringLiteral("\nDosya ▸ Yeni menüsünde görünür."));
    return yol;
}

std::optional<QString> AnaPencere::firma_taslagi_kaldir()
{
    const QString klasor = firma_klasoru();
    const QList<firma_taslak::TaslakGirdisi> liste = firma_taslak::listele(klasor).taslaklar;
    if (liste.isEmpty()) {
        bilgi(nv::AD, QStringLiteral("Firma taslağı yok (%1).").arg(klasor));
        return std::nullopt;
    }
    const std::optional<firma_taslak::TaslakGirdisi> secilen = taslak_sec(liste);
    if (!secilen)
        return std::nullopt;
    if (!soru(nv::AD, tirnakli(secilen->ad)
                          + QStringLiteral(" firma taslağı kaldırılsın mı? (Silinmez, '%1' klasörüne taşınır.)")
                                .arg(firma_taslak::SILINENLER)))
        return std::nullopt;

    QString yeni_yol;
    try {
        yeni_yol = firma_taslak::kaldir(secilen->yol, klasor);
    } catch (const taslak::TaslakHatasi& h) {
        uyari(nv::AD, h.ileti());
        return std::nullopt;
    } catch (const dosya::DosyaHatasi& h) {
        uyari(nv::AD, QString::fromUtf8(h.what()));
        return std::nullopt;
    }
    gunluk::bilgi(QStringLiteral("Firma taslağı kaldırıldı"), yeni_yol);
    return yeni_yol;
}

bool AnaPencere::yeni_firma(const QString& yol, bool sor)
{
    if (sor && !_degisiklik_var_mi())
        return false;
    std::shared_ptr<belge::Belge> b;
    // The new document is made in full before _belge_kur gets it, so a template that fails with
    // TaslakHatasi leaves the open document in place.
    try {
        b = std::make_shared<belge::Belge>(firma_taslak::yeni_belge(yol));
    } catch (const taslak::TaslakHatasi& h) {
        uyari(nv::AD, h.ileti());
        return false;
    }
    _belge_kur(b);
    gunluk::bilgi(QStringLiteral("Yeni belge"), QStringLiteral("firma taslağı %1 · %2 blok")
                                                    .arg(QFileInfo(yol).fileName(),
                                                         QString::number(belge->bloklar.size())));
    return true;
}

QString AnaPencere::firma_klasoru() const
{
    // A missing key and a stored empty text both mean the default folder. The setting is read at
    // each call, so a newly chosen folder counts at once.
    const QString ayarli = ayar->value(FIRMA_KLASORU, QString()).toString();
    return ayarli.isEmpty() ? firma_taslak::varsayilan_klasor() : ayarli;
}

QString AnaPencere::firma_klasoru_sec()
{
    const QString klasor =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Firma taslakları klasörü"), firma_klasoru());
    // Cancelling gives an empty path: the stored folder stays as it was, and the caller gets the
    // empty path back.
    if (!klasor.isEmpty())
        ayar->setValue(FIRMA_KLASORU, klasor);
    return klasor;
}

}  // namespace nv::pencere
