/*
 * Builds the web address of a request form from the product, the program version and the Windows
 * version. The full destek_adresi checks the language first, then encodes each name and value with
 * kodla and joins them into the query. The short overload passes nv::SURUM and leaves the language
 * and the Windows version to the defaults in the header.
 */
#include "nv/destek.h"

#include <QUrl>
#include <stdexcept>

#include "nv/nv.h"
#include "nv/platform.h"

#ifndef NV_DESTEK_KOKU
#error "NV_DESTEK_KOKU must be set by the build"
#endif

namespace nv::destek {

const QString DESTEK_KOKU = QStringLiteral(NV_DESTEK_KOKU);
const QString DESTEK_URUN = QStringLiteral("nuvel");
const QStringList DILLER{QStringLiteral("tr"), QStringLiteral("en")};

namespace {

// Form-style encoding: unreserved ASCII kept, every other byte %XX, a blank "+".
QString kodla(const QString& s)
{
    QString k = QString::fromLatin1(QUrl::toPercentEncoding(s));
    // A literal "%" is already "%25" here and a literal "+" is "%2B", so "%20" can only be a
    // blank: "a b+c" ends as "a+b%2Bc".
    k.replace(QStringLiteral("%20"), QStringLiteral("+"));
    return k;
}

}  // namespace

QString windows_yapisi()
{
    try {
        if (platform::isletim_sistemi_adi() == QLatin1String("Windows"))
            return platform::isletim_sistemi_surumu();
    } catch (...) {
    }
    return {};
}

QString destek_adresi(const QString& surum, const QString& dil, const std::optional<QString>& windows)
{
    if (!DILLER.contains(dil))
        throw std::invalid_argument(QStringLiteral("bilinmeyen dil: %1").arg(dil).toStdString());
    // An empty string passed in is kept; only an absent value asks the system.
    const QString w = windows ? *windows : windows_yapisi();
    const QList<QPair<QString, QString>> alanlar{{QStringLiteral("urun"), DESTEK_URUN},
                                                 {QStringLiteral("surum"), surum},
                                                 {QStringLiteral("windows"), w},
                                                 {QStringLiteral("kaynak"), QStringLiteral("program")}};
    QStringList sorgu;
    for (const auto& [anahtar, deger] : alanlar)
        sorgu << kodla(anahtar) + QLatin1Char('=') + kodla(deger);
    return DESTEK_KOKU + (dil == QLatin1String("en") ? QStringLiteral("en/") : QString()) + QLatin1Char('?')
           + sorgu.join(QLatin1Char('&'));
}

QString destek_adresi() { return destek_adresi(nv::SURUM); }

}  // namespace nv::destek
