// The shared part of the headless sample deliveries.
#include "ornek/ornek_teslim.h"

#include <QDir>
#include <exception>

#include "nv/belge.h"
#include "nv/platform.h"
#include "nv/sozluk_bag.h"
#include "pdf/pdf.h"
#include "pdf/yazicilar.h"

namespace nv::ornek {

namespace {

// How many problems of a refusal the delivery's message names.
constexpr size_t REDDIN_SORUNLARI = 10;

// A value already in the environment wins, so a caller can choose another platform plugin or font
// folder beforehand.
void yoksa_koy(const char* ad, const QString& deger)
{
    if (!platform::ortam_degeri(ad))
        qputenv(ad, deger.toLocal8Bit());
}

}  // namespace

QString yazi_tipi_klasoru(const QString* windir)
{
    // Backslash is used only when the base has backslashes and no slash: "D:\Win" gives
    // "D:\Win\Fonts", but "D:\Win/x" gives "D:\Win/x/Fonts".
    const QString kok = windir ? *windir : QStringLiteral("C:\\Windows");
    // The Windows folder names use backslashes; keep the base's own style.
    const QChar ayrac = kok.contains(QLatin1Char('\\')) && !kok.contains(QLatin1Char('/')) ? QLatin1Char('\\')
                                                                                           : QLatin1Char('/');
    // No second separator after "C:\", and an empty base gives the relative "Fonts".
    if (kok.isEmpty() || kok.endsWith(ayrac))
        return kok + QStringLiteral("Fonts");
    return kok + ayrac + QStringLiteral("Fonts");
}

void ekransiz_ortam()
{
    yoksa_koy("QT_QPA_PLATFORM", QStringLiteral("offscreen"));
    const std::optional<QString> windir = platform::ortam_degeri("WINDIR");
    yoksa_koy("QT_QPA_FONTDIR", yazi_tipi_klasoru(windir ? &*windir : nullptr));
}

void ekransiz_hazirla()
{
    // Must come first: Qt reads these variables while the application object is being constructed.
    ekransiz_ortam();
    pdf::uygulama_hazirla();
}

void yayin_reddi(const std::function<void()>& f)
{
    try {
        f();
    } catch (const yayin::YayinHatasi& h) {
        QStringList metinler;
        for (const auto& sorun : h.sorunlar()) {
            // Checked before appending, so of twelve problems the first ten are named.
            if (static_cast<size_t>(metinler.size()) == REDDIN_SORUNLARI)
                break;
            metinler << sorun.second;
        }
        // Has to be thrown inside the handler, where the refusal is still the current exception
        // and can be nested.
        std::throw_with_nested(belge::BelgeHatasi(QStringLiteral("Yayımlanmadı: ") + metinler.join(QStringLiteral("; "))));
    }
}

yayin::PublicationRecord teslim_yayimla(belge::Belge& belge, const QStringList& diller, bool docx)
{
    json::Deger adlar = json::Deger::object();
    adlar["hazirlayan"] = "Kullanıcı Ş";
    adlar["kontrol_eden"] = "Kullanıcı Ğ";
    adlar["onaylayan"] = "Kullanıcı İ";
    // Declared outside because `f` returns nothing; on a refusal the exception leaves before the
    // return.
    yayin::PublicationRecord kayit;
    yayin_reddi([&] {
        kayit = yayin::yayimla(belge, sozluk_bag::sozluk(), pdf::yazicilar(), diller, adlar, json::Deger(), docx);
    });
    return kayit;
}

QString belge_yolu(const belge::Belge& belge, const json::Deger& goreli)
{
    // cleanPath works on forward slashes, so the native separators are put in last.
    return QDir::toNativeSeparators(QDir::cleanPath(QDir(belge.klasor()).filePath(json::metne(goreli))));
}

}  // namespace nv::ornek
