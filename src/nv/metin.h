// Text helpers shared by the whole program.
#pragma once

#include <QString>

#include "nv/json.h"

namespace nv::metin {

// True for the characters Python's str.isspace() accepts (also U+001C-U+001F,
// which QString::trimmed keeps).
bool bosluk_mu(char32_t c);

// Python's str.strip(): removes those characters from both ends.
QString kirp(const QString& s);

// Python's repr() of a text: single quotes, or double quotes when the text holds
// ' and no "; backslash, the quote in use and non-printable characters escaped
// (\n, \r, \t, \xNN, \uNNNN, \UNNNNNNNN).
QString repr(const QString& s);

// Python's repr() of a JSON value: None, True/False, integers, floats as
// Python prints them, texts as above, lists [a, b], objects {'k': v}.
QString repr(const json::Deger& d);

// The text escaped for HTML: &, <, >, " and ' become "&amp;", "&lt;",
// "&gt;", "&quot;" and "&#x27;", so markup in it is shown as text.
QString html(const QString& s);

}  // namespace nv::metin
