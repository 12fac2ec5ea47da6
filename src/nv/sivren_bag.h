// The manual-blocks file of a publication: at every publication of a user
// manual the published revision is handed to the narrator Sivren as tkb-1
// data, every block with its identifier, version, kind, section and text
// resolved in each publication language, written once and never changed.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

#include "nv/json.h"

namespace nv::belge {
class Belge;
}
namespace nv::sozluk {
class Sozluk;
}

namespace nv::sivren_bag {

using json::Deger;

// The document type whose publications get a manual-blocks file.
extern const QString TUR;
// Optional block fields that an entry copies as stored whenever the block has them.
extern const QStringList EK_ALANLAR;

// The tkb-1 data of a published revision. `gorunum` is the frozen view of the
// publication, `kayit` its record (its "diller" and "revizyon" are required),
// `ozel` a map language -> {cover key: text} of the cover values that replace
// the view's own in that language (the `ozel` of that language's output
// context; null counts as empty). Texts and table cells are resolved per
// language as in the PDF. Touches no file. Throws BelgeHatasi when the record
// lacks its languages or its number, a block lacks its identifier or kind, or a
// section's level is no whole number.
Deger veri(const belge::Belge& gorunum, const Deger& kayit, const sozluk::Sozluk& sozluk,
           const Deger& ozel = Deger());

// Validates `v` as tkb-1 data and writes it to a new file at `yol`; returns
// the lower-case hexadecimal SHA-256 of the bytes written. Invalid data throws
// BelgeHatasi ("Kılavuz blokları yazılmadı (tkb-1 denetimi): " and the first
// five problems) and creates nothing. An existing file is never touched: the
// creation fails with dosya::DosyaHatasi of kind Var. When writing fails after
// the file was created, the partial file is removed and the error passed on.
QString yaz(const Deger& v, const QString& yol);

namespace test {
// Runs after yaz has created the file and before it writes; whatever it
// throws fails the write (tests make it fail). An empty function removes it.
void yazmadan_once_ayarla(std::function<void(const QString& yol)> f);
}  // namespace test

}  // namespace nv::sivren_bag
