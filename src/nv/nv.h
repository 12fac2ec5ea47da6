// Package constants: the names, version and fixed values of the program.
// The version is written down here and nowhere else; the build reads it
// from this file.
#pragma once

#include <QString>
#include <QStringList>

#ifndef NV_DERLENMIS_DEGERI
#define NV_DERLENMIS_DEGERI 0
#endif

namespace nv {

inline const QString AD = QStringLiteral("TESSAL NUVEL");
inline const QString TEKNIK_AD = QStringLiteral("TessalNuvel");
inline const QString SURUM = QStringLiteral("0.1.3");  // NV_SURUM_SATIRI
inline constexpr bool DERLENMIS = NV_DERLENMIS_DEGERI != 0;
inline const QString UZANTI = QStringLiteral(".tnvl");
inline const QString BICIM = QStringLiteral("nuvel-belge-1");
inline const QString YAZI_TIPI = QStringLiteral("Calibri");
inline const QString KILAVUZ = QString::fromUtf8("TESSAL NUVEL Kullanım Kılavuzu.pdf");
inline const QStringList DILLER{QStringLiteral("tr"), QStringLiteral("en")};

// The name of the writing program as recorded in files: display name and version.
inline QString program_adi() { return AD + QLatin1Char(' ') + SURUM; }

}  // namespace nv
