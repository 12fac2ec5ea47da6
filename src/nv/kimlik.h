// Identifiers drawn from the operating system's secure random source.
#pragma once

#include <QString>

namespace nv::kimlik {

// "n" + 8 characters of a-z0-9 (documents).
QString belge();
// "b" + 8 characters of a-z0-9 (blocks).
QString blok();
// "f_" + 8 lower-case hexadecimal digits (company templates).
QString firma_taslagi();
// `n` characters of a-z0-9.
QString rastgele(int n);

}  // namespace nv::kimlik
