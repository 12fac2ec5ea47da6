#include "pencere/ana_arayuz.h"

#include <QDesktopServices>
#include <QUrl>
#include <stdexcept>
#include <QDir>
#include <QFileDialog>

#include "nv/gunluk.h"
#include "nv/nv.h"

namespace nv::pencere {

namespace {
std::function<QString(QWidget*, const QString&, const QString&)>& klasor_seami()
{
    static std::function<QString(QWidget*, const QString&, const QString&)> f;
    return f;
}
}  // namespace

namespace test {
void klasor_iste_ayarla(std::function<QString(QWidget*, const QString&, const QString&)> f)
{
    klasor_seami() = std::move(f);
}
}  // namespace test

QString klasor_iste(QWidget* ebeveyn, const QString& baslik, const QString& baslangic)
{
    const QString bas = baslangic.isEmpty() ? QDir::currentPath() : baslangic;
    if (klasor_seami())
        return klasor_seami()(ebeveyn, baslik, bas);
    return QFileDialog::getExistingDirectory(ebeveyn, baslik, bas);
}

QString hata_metni(std::exception_ptr hata)
{
    try {
        std::rethrow_exception(hata);
    } catch (const belge::BelgeHatasi& h) {
        return h.ileti();
    } catch (const std::exception& h) {
        const QString metin = QString::fromUtf8(h.what());
        return metin.isEmpty() ? QStringLiteral("Beklenmeyen bir hata oluştu.") : metin;
    } catch (...) {
        return QStringLiteral("Beklenmeyen bir hata oluştu.");
    }
}

bool koru(AnaArayuz& ana, const std::function<void()>& f) noexcept
{
    try {
        f();
        return true;
    } catch (...) {
        const std::exception_ptr hata = std::current_exception();
        try {
            gunluk::beklenmeyen(hata);
            if (ana.uyari)
                ana.uyari(nv::AD, hata_metni(hata));
        } catch (...) {
            // The message itself failed: the log is the last resort.
            try {
                gunluk::beklenmeyen(std::current_exception());
            } catch (...) {
            }
        }
        return false;
    }
}

namespace test {
std::function<bool(const QString& yol)> acici;
}  // namespace test

void yerel_ac(const QString& yol)
{
    const bool acildi = test::acici ? test::acici(yol) : QDesktopServices::openUrl(QUrl::fromLocalFile(yol));
    if (!acildi)
        throw std::runtime_error(QStringLiteral("Dosya varsayılan programıyla açılamadı: %1").arg(yol).toStdString());
}

}  // namespace nv::pencere
