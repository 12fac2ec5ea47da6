// The support request: the address of the support centre's request form.
// Only the product, the program version and the Windows version go into it.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace nv::destek {

// Base of every support address (a build setting: an https address ending in "/").
extern const QString DESTEK_KOKU;
// The product's identifier at the support centre.
extern const QString DESTEK_URUN;
// Languages an address can be built for.
extern const QStringList DILLER;

// The running Windows version ("10.0.19045" form); empty on any other system
// or when it cannot be read. Never throws.
QString windows_yapisi();

// DESTEK_KOKU, "en/" for English, "?" and the four query fields urun, surum,
// windows, kaynak (form-encoded: a blank becomes "+"). `windows` none reads
// the running system's. Throws std::invalid_argument "bilinmeyen dil: {dil}".
QString destek_adresi(const QString& surum, const QString& dil = QStringLiteral("tr"),
                      const std::optional<QString>& windows = std::nullopt);
QString destek_adresi();

}  // namespace nv::destek
