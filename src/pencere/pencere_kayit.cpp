// The main window's output-register folder: which of Berko's register folders
// the sources use, chosen in the settings menu.
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "nv/berko_bag.h"
#include "nv/kaynak.h"
#include "nv/nv.h"
#include "pencere/pencere.h"

namespace nv::pencere {

namespace {

// Keeps the choice of register folder in two settings, a mode and a hand-picked folder, and hands
// the resulting folder to kaynak. _cikti_kaydi_kur derives it from the settings, while the two
// menu commands change them, apply the new folder and then call _resim_durumu to refresh the link
// status line.
const QString KIP = QStringLiteral("cikti_kaydi_kip");
const QString KLASOR = QStringLiteral("cikti_kaydi");
const QString OTOMATIK = QStringLiteral("otomatik");
const QString ELLE = QStringLiteral("elle");
const QString KAPALI = QStringLiteral("kapali");

// A text setting; absent, empty or false read as the empty text.
QString oku(const QSettings* ayar, const QString& anahtar)
{
    const QVariant v = ayar->value(anahtar, QString());
    // Without this test a stored false would become the text "false" and pass for a folder name.
    if (v.typeId() == QMetaType::Bool && !v.toBool())
        return QString();
    return v.toString();
}

}  // namespace

QString AnaPencere::_cikti_kaydi_kip() const
{
    // Only the exact texts count; anything else derives the mode.
    const QString kip = oku(ayar, KIP);
    if (kip == OTOMATIK || kip == ELLE || kip == KAPALI)
        return kip;
    // A folder stored without a valid mode counts as chosen by hand.
    return oku(ayar, KLASOR).isEmpty() ? OTOMATIK : ELLE;
}

QPair<QString, QString> AnaPencere::_cikti_kaydi_kur()
{
    const QString kip = _cikti_kaydi_kip();
    QString klasor;
    if (kip == ELLE)
        klasor = oku(ayar, KLASOR);
    else if (kip == OTOMATIK)
        klasor = berko_bag::kayit_klasoru();
    // Called with an empty folder too, so switching the register off replaces the one set before.
    kaynak::cikti_kaydi_ayarla(klasor);
    return {kip, klasor};
}

bool AnaPencere::cikti_kaydi_otomatik()
{
    // Written first, because _cikti_kaydi_kur reads the mode back from the settings.
    ayar->setValue(KIP, OTOMATIK);
    const QString klasor = _cikti_kaydi_kur().second;
    const bool bulundu = !klasor.isEmpty();
    if (bulundu)
        bilgi(nv::AD, QStringLiteral("Berko çıktı kaydı: ") + klasor);
    else
        bilgi(nv::AD, QStringLiteral("Berko'ın profilinde çıktı kaydı klasörü bulunamadı (Berko bu bilgisayarda "
                                     "kurulu değil ya da revizyon kaydı kapalı). Klasörü elle seçebilirsiniz."));
    _resim_durumu();
    return bulundu;
}

bool AnaPencere::cikti_kaydi_sec(bool bos)
{
    QString klasor;
    if (!bos) {
        const QString secilen =
            klasor_sec(QStringLiteral("Berko çıktı kaydı klasörü (ciktilar.jsonl'ın yeri)"), kaynak::cikti_kaydi_klasoru());
        if (secilen.isEmpty())
            return false;
        klasor = QDir::toNativeSeparators(QDir::cleanPath(secilen));
        // Checked before anything is stored: a wrong folder leaves the earlier choice in force.
        if (!QFileInfo(QDir(klasor).filePath(kaynak::KAYIT_DOSYASI)).isFile()) {
            bilgi(nv::AD, QStringLiteral("Bu klasörde %1 yok. Berko'ın revizyon kaydı klasörünü seçin.")
                              .arg(kaynak::KAYIT_DOSYASI));
            return false;
        }
    }
    // KAPALI has to be written out: an empty folder alone would be read as OTOMATIK.
    ayar->setValue(KIP, klasor.isEmpty() ? KAPALI : ELLE);
    ayar->setValue(KLASOR, klasor);
    kaynak::cikti_kaydi_ayarla(klasor);
    _resim_durumu();
    return true;
}

}  // namespace nv::pencere
