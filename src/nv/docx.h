// The Word writer: one language of a document as an Office Open XML
// word-processing package (docx), written one way.
//
// Every part of the package is built as text from the fragments below; the
// zip is then written straight into a temporary file beside the target,
// which is moved over it.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "nv/cozucu.h"
#include "nv/json.h"

namespace nv::belge {
class Belge;
}
namespace nv::sozluk {
class Sozluk;
}

namespace nv::docx {

using json::Deger;

// ---------------------------------------------------------------- constants

// Document language code -> the language tag of Word's proofing tools.
extern const QHash<QString, QString> DIL_KODU;
// The relationships namespace; a relationship type is R + "/" + its name.
extern const QString R;
// The five namespace declarations (w, r, wp, a, pic) of the WordprocessingML roots.
extern const QString NS;
// The XML declaration that opens every XML part.
extern const QString XML;
// The change bar of a paragraph: a black left border, 1.5 pt, 12 pt from the text.
extern const QString CIZGI;
// Text width in twips (175 mm).
inline constexpr int GENIS = 9921;
// EMU per millimetre.
inline constexpr int EMU_MM = 36000;
// Heading size in half-points by level 1 to 3.
extern const QHash<int, int> BASLIK_BOY;
// The cover fields of the cover table, in order (twelve keys, without "makine").
extern const QStringList KAPAK_SIRASI;

// ---------------------------------------------------------------- text

// A run text for XML: "&", "<" and ">" become entity references, quotes stay;
// characters that XML 1.0 does not allow (C0 controls but tab, line feed and
// carriage return; U+FFFE, U+FFFF; unpaired surrogates) are dropped.
QString kacis(const QString& metin);
// The same for a data value inside a double-quoted attribute: the double
// quote becomes "&quot;" as well.
QString nitelik(const QString& metin);
// `metin` without the characters that XML 1.0 does not allow.
QString xml_temiz(const QString& metin);

// ---------------------------------------------------------------- fragments
// Each returns one piece of WordprocessingML. Only run texts (and bookmark
// names) are escaped; every other value is written as given. An optional
// value counts as absent when it is empty or zero.

// One w:r. `renk` "#B00000" or "B00000"; `boy` in points (2 × boy half-points,
// fraction dropped).
QString _r(const QString& metin, bool kalin = false, bool italik = false, const QString& renk = {},
           double boy = 0, bool sari = false);

// A bookmark around a paragraph's content: (id, name).
using YerImi = std::optional<QPair<int, QString>>;

// One w:p. `stil` a paragraph style id; `kes` a page break before; `hiza`
// "both", "center" or "right"; `sol_mm` the left indent (× 56.7 twips,
// fraction dropped); `yer_imi` a bookmark enclosing the content; `cizgi` the
// change bar.
QString _p(const QString& icerik, const QString& stil = {}, bool kes = false, const QString& hiza = {},
           double sol_mm = 0, const YerImi& yer_imi = std::nullopt, bool cizgi = false);

// The runs of resolved text; "doldur" and "eksik" parts are highlighted.
QString _parcalar(const cozucu::Parcalar& parcalar, bool kalin = false, double boy = 0);

// A simple field (w:fldSimple) showing `gorunen` until Word updates it.
QString _alan(const QString& kod, const QString& gorunen = QStringLiteral("1"));

// One w:tc of width `gen` twips; empty content gives an empty paragraph.
QString _hucre(const QString& icerik, int gen, const QString& zemin = {});

// One w:tbl of fixed layout. `satirlar` rows of _hucre fragments; `genler`
// column widths in twips; `baslik_yinele` repeats row 0 on each page;
// `cizgi` the change bar (a thick left table border).
QString _tablo(const QList<QStringList>& satirlar, const QList<int>& genler, bool baslik_yinele = false,
               const QString& stil = QStringLiteral("TableGrid"), bool cizgi = false);

// ---------------------------------------------------------------- styles

// The complete styles part for `dil` ("tr" or "en"; another code throws
// std::out_of_range). The two languages differ only in the language tag.
QString _stiller(const QString& dil);

// ---------------------------------------------------------------- images

// The pixel size (width, height) of a PNG or JPEG image, read from its
// header. Throws std::invalid_argument "resim boyu okunamadı" when neither a
// PNG signature nor a JPEG start of frame (0xC0, 0xC1, 0xC2) is found, and
// std::runtime_error (a read error) when PNG data is too short to hold its
// size.
QPair<uint32_t, uint32_t> resim_boyu(const QByteArray& veri);

// One media part of the package.
struct Medya {
    QString ad;      // "media/resim<k>.<uzanti>", relative to word/
    QByteArray veri; // the image bytes as given
    QString rid;     // "rIdR<k>"
};

// The images of one docx: one media part per distinct image, one drawing
// run per place an image is shown.
class Resimler {
public:
    // Registers one use of an image and returns its inline drawing run
    // `en_mm` wide. Under a non-empty `anahtar` seen before, the first
    // call's media part and pixel size serve and `veri` is not read.
    // Measuring errors of resim_boyu pass with the registry unchanged.
    QString ekle(const QByteArray& veri, const QString& uzanti, double en_mm, const QString& anahtar = {});

    const QList<Medya>& dosyalar() const { return dosyalar_; }
    // Drawing runs made so far.
    int n() const { return n_; }

private:
    struct Kayit {
        QString rid;
        uint32_t w = 0;
        uint32_t h = 0;
    };
    QList<Medya> dosyalar_;
    QHash<QString, Kayit> anahtar_;
    int n_ = 0;
};

// ---------------------------------------------------------------- writer

// Writes language `dil` ("tr" or "en") of `belge` as a docx at `hedef` (a
// relative path counts from the working folder): the working draft when
// `yayin` is null, else the output of that publication record. The document
// is only read. Returns the report, in this key order: "dil",
// "eksik_ceviri", "doldur", "yer_imi", "resim", "revizyon", "taslak",
// "degisen" (sorted) and, only when some picture or attachment is shown as
// a note instead, "bulunamayan" (in the PDF report's form). A picture is
// embedded only when resim_akisi::denetle finds it sound.
//
// The parts are built in memory first: an error before the write (a language
// other than "tr" and "en" throws std::out_of_range) leaves the disk as it
// was. Then the target's folder is made, the zip is written straight into a
// new temporary file beside the target, created exclusively under a fresh
// name (dosya::atomik_akis_yaz; never through a link), and moved over
// `hedef` in one step. A failing zip, write or move keeps the previous target
// unchanged and removes the temporary file; a failed write of the file is a
// dosya::DosyaHatasi, other errors pass unchanged.
Deger yaz(const belge::Belge& belge, const QString& dil, const QString& hedef, const sozluk::Sozluk& sozluk,
          const Deger* yayin = nullptr);

// The zip of the package: one DEFLATE entry per (name, bytes) pair, in the
// given order, no folder entries. Throws std::runtime_error when the zip
// library fails.
QByteArray _zip(const QList<QPair<QString, QByteArray>>& girdiler);

}  // namespace nv::docx
