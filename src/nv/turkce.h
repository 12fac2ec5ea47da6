// Turkish lower case that keeps the length, and the Turkish alphabet order.
#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace nv::turkce {

// The sort alphabet: digits, then the lower-case letters in Turkish order.
extern const QString ALFABE;

// Turkish lower case: I -> ı, İ -> i, every other character its simple
// lower case; the result has as many code points as the input.
QString kucuk(const QString& s);

using Anahtar = std::vector<int>;
using KucukIslevi = std::function<QString(const QString&)>;

// Sort key: per character of the lowered text its position in ALFABE, or 44
// plus its code point for a character outside it. Compare keys as sequences.
Anahtar sira_anahtari(const QString& metin, const KucukIslevi& kucuk_ = {});

}  // namespace nv::turkce
