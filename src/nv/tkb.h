// The manual-blocks format "tkb-1" and its one validator.
//
// At every publication of a user manual the program writes a manual-blocks
// file for the narrator Sivren; this unit says what a valid file is. It stands
// on its own: it uses nothing else of the program, only Qt Core, the JSON
// reader and regular expressions, so that it can also be built as a library of
// its own that sibling products load by its file path (bilesenler/tkb).
// Siblings rely on exactly BICIM, UZANTI, denetle and oku; a change to any of
// them or to their meaning goes under a new format tag.
#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <utility>

namespace nv::tkb {

// A JSON value with its key order kept (the program's own value type).
using Deger = nlohmann::ordered_json;

// Format tag; the only tag this validator reads.
inline const QString BICIM = QStringLiteral("tkb-1");
// Ending of the file name.
inline const QString UZANTI = QStringLiteral(".tkb.json");
// The product name a file must carry (the program's display name).
inline const QString URUN = QStringLiteral("TESSAL NUVEL");
// The language codes a file may use, in this order.
inline const QStringList DILLER{QStringLiteral("tr"), QStringLiteral("en")};

// Whole-text patterns (a trailing line break does not match; digits are 0-9):
// a document identifier "n" + 8 of [0-9a-z], a block identifier "b" + 8 of
// [0-9a-z], and an ISO 8601 time stamp with a mandatory zone.
extern const QRegularExpression BELGE_KIMLIGI;
extern const QRegularExpression BLOK_KIMLIGI;
extern const QRegularExpression ZAMAN;

// The problems of a value as tkb-1 data, in the order the rules find them;
// empty when the value is valid. Never throws for any JSON value.
QStringList denetle(const Deger& v);

// Reads a manual-blocks file. Bytes are decoded as UTF-8 (one leading
// byte-order mark is skipped); a text is taken as it is, so a text beginning
// with U+FEFF is not JSON. Returns the value and no problems, or null and the
// problems: the validation problems, or the single "okunamadı: ..." problem
// when the input is not UTF-8, not JSON or nested too deeply. Never throws for
// any input.
std::pair<Deger, QStringList> oku(const QByteArray& ham);
std::pair<Deger, QStringList> oku(const QString& ham);

}  // namespace nv::tkb
