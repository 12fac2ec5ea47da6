// Post-processing of the raw PDF that the layout wrote for one output
// language: named destinations, bookmarks, contents links, placed vector
// drawings, appended attachments, document information, the PDF/A-2b identity
// with its XMP packet, and two font self-checks.
//
// Works on the PDF library directly; callers that hand in a reader or writer
// (pdfa_yap, tounicode_denetimi) link the library themselves.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <set>
#include <stdexcept>

#include "nv/json.h"
#include "nv/pdf_kayit.h"

class QPDF;

namespace nv::belge {
class Belge;
}

namespace nv::son_islem {

// An error of post-processing: a complete Turkish sentence for the user.
class SonIslemHatasi : public std::runtime_error {
public:
    explicit SonIslemHatasi(const QString& ileti) : std::runtime_error(ileti.toStdString()) {}
    QString ileti() const { return QString::fromUtf8(what()); }
};

// Language code to PDF language tag ("tr" → "tr-TR", "en" → "en-US").
extern const QHash<QString, QString> DIL_KODU;
// The PDF/A part claimed, and the level reported when it was written.
inline constexpr int PDFA_PART = 2;
extern const QString PDFA;  // "2b"
// A code of a ToUnicode map: hexadecimal digits between angle brackets.
extern const QString _HEX;
// Font-descriptor keys under which a font program is embedded.
extern const QStringList YAZI_TIPI_DOSYASI;

// The language tag of a language code; the code itself when the table lacks it.
QString dil_etiketi(const QString& dil);

// Turns the raw PDF `ham` into the finished file `hedef` (written atomically:
// an existing target stays as it was until the new file replaces it) and
// returns the PostProcessResult {ek_sayfa, tounicode, pdfa, pdfa_engel}.
// Throws SonIslemHatasi for a raw file, drawing or attachment that cannot be
// read, a record naming a page or heading that does not exist, or a drawing
// without room; dosya::DosyaHatasi when the target cannot be written.
json::Deger isle(const QString& ham, const QString& hedef, const pdf::PdfLayoutRecord& meta,
                 const belge::Belge& belge, const QString& dil, const pdf::Geometri& geo,
                 const QString& baslik);

// What post-processing reads of the document for its information
// dictionary. Reading the cover values goes through the dictionary
// component; with them read beforehand, isle touches no state another
// thread shares, and the languages written at once post-process side by side.
struct BelgeBilgisi {
    QString belge_no, hazirlayan, makine;  // cover values in the language
    QString revizyon;                      // the document's, when the record names none
    QString kimlik, tur;
    int64_t surum = 0;
};
BelgeBilgisi belge_bilgisi(const belge::Belge& belge, const QString& dil);

json::Deger isle(const QString& ham, const QString& hedef, const pdf::PdfLayoutRecord& meta,
                 const BelgeBilgisi& belge, const QString& dil, const pdf::Geometri& geo,
                 const QString& baslik);

// The same with the raw file read through `ham_fd`, a descriptor open for
// reading on it (the caller's, left open), never by its name, which then only
// names it in messages; -1 reads it by name. Attachments come from the
// thread's attachment snapshot (kaynak::ek_oku): each is read once, and its
// pages, its obstacle check and the digest others print come from the same
// bytes. A link of an attachment to a named destination it does not define
// loses its target; the annotation stays (an additional action, /AA, going
// to one goes). The PDF/A-2b identity is withheld, with a text per file in
// pdfa_engel, when an attachment or a drawing brings into the output what
// PDF/A-2b forbids: fonts not embedded, encryption, device colour the output
// intent does not match, transfer functions, interpolated images,
// annotations without appearance or of a forbidden kind, forbidden actions,
// additional actions, file attachments.
json::Deger isle(const QString& ham, int ham_fd, const QString& hedef, const pdf::PdfLayoutRecord& meta,
                 const BelgeBilgisi& belge, const QString& dil, const pdf::Geometri& geo,
                 const QString& baslik);

// Brings the writer's document information and annotations into PDF/A form
// and replaces the catalog's metadata with a new XMP packet; `part` empty (or
// 0) claims no PDF/A identity, nor does a packet that is not well-formed XML.
// Returns whether the identity was claimed. Throws SonIslemHatasi, changing
// nothing, when the writer has no document information.
bool pdfa_yap(QPDF& w, const QString& dil, std::optional<int> part = PDFA_PART);

// The XMP packet mirroring `info` (information key such as "/Title" to text);
// characters XML does not allow are dropped from the values.
QString xmp_metni(const QHash<QString, QString>& info, const QString& dil,
                  std::optional<int> part = std::nullopt);

// ISO 8601 form of a PDF date ("D:20261207202456+03'00'" →
// "2026-12-07T20:24:56+03:00"); the current local time when it does not match.
QString _xmp_tarihi(const std::optional<QString>& d);

// Names of the fonts a PDF uses without embedding them (in its pages'
// resources, the forms they use and the appearance streams of the pages'
// annotations), sorted by code point;
// ["şifreli dosya"] for an encrypted file, ["okunamadı (<kind>)"] when the
// file cannot be opened or read. Never throws.
QStringList gomulmemis_yazi_tipleri(const QString& yol);

// The ToUnicodeReport {yazi_tipi, eksik} of the composite fonts on the pages
// of an opened PDF. Errors (SonIslemHatasi) pass to the caller.
json::Deger tounicode_denetimi(QPDF& okuyucu);

// The codes a ToUnicode map maps (bfchar sources and bfrange ranges). A range
// longer than 65,536 codes counts its first 65,536; codes wider than 32 bits
// are skipped. Never fails.
std::set<uint32_t> _cmap_cidleri(const QByteArray& veri);

}  // namespace nv::son_islem
