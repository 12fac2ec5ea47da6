// Raster images as ready-to-place PDF image streams.
//
// A linked JPEG or PNG is turned into the data of a PDF image XObject once
// per file per process and shared by every output written from it (both
// languages, in threads of their own). hazirla reads only the file's header
// and returns at once; the stream data are made by a task in a small thread
// pool and waited for when first read (a reader that finds the task not yet
// started runs it itself).
//
// - JPEG (baseline or progressive, 8-bit, gray or YCbCr) is passed through
//   as /DCTDecode, once every scan of it decodes with libjpeg (the library
//   qpdf decodes it with) without an error or a corrupt-data warning (zero fill
//   bytes before the end marker aside), in at most 500 scans and at most 1.5
//   billion pixels times scans; no pixel is made for it (a picture of several
//   scans is read into its coefficients, one of a single scan decoded at an
//   eighth of its size).
// - PNG, non-interlaced gray or RGB of 8 or 16 bits without tRNS, is passed
//   through: its IDAT data become a /FlateDecode stream with the PNG
//   predictors (/Predictor 15), not deflated again, once they inflate to a
//   whole zlib stream of exactly one valid filter-type byte and the row's
//   bytes per row.
// - Every other PNG (palette, alpha, tRNS, interlaced, 1 to 4 bits) is
//   decoded with libpng to 8-bit gray or RGB, and its alpha, when some pixel
//   is not opaque, to an 8-bit soft mask; both are deflated at a fast level
//   with the PNG "Up" predictor.
// Anything else (other formats, CMYK or 12-bit JPEG, a damaged header or
// chunk structure) gives none: the caller keeps its own way of drawing it.
// Image data that do not decode behind a sound header give an image whose
// Veri::hata says why: the caller handles it as a picture that cannot be read.
//
// The prepared images are cached by canonical path, size and modification
// time; the data of images nobody holds are dropped, least recently used
// first, beyond CEP_SINIRI bytes. Everything here is thread-safe.
#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace nv::resim_akisi {

// Bytes of stream data the cache keeps for images no one holds.
inline constexpr int64_t CEP_SINIRI = 96ll * 1024 * 1024;

// The data of one image XObject and of its soft mask.
struct Veri {
    QString hata;            // empty when the data were made; else why not (Turkish)
    QByteArray akis;         // the image stream as stored (encoded)
    bool dct = false;        // /DCTDecode; else /FlateDecode
    int renk = 3;            // colour components: 1 DeviceGray, 3 DeviceRGB
    int bit = 8;             // bits per component
    bool ongorucu = false;   // PNG predictors (/Predictor 15 with /Colors, /BitsPerComponent, /Columns)
    QByteArray maske;        // 8-bit gray soft mask, /FlateDecode with PNG predictors; empty: opaque
};

class Resim {
public:
    Resim(QString yol, int genislik, int yukseklik, std::function<Veri()> is);
    Resim(const Resim&) = delete;
    Resim& operator=(const Resim&) = delete;

    const QString& yol() const { return yol_; }  // canonical path
    int genislik() const { return genislik_; }   // pixels
    int yukseklik() const { return yukseklik_; }

    // The stream data; waits for the task (or runs it when it has not
    // started). Never throws: a failure is told by Veri::hata.
    const Veri& veri() const;
    // True when the data are there (without waiting).
    bool hazir() const;
    // Bytes of stream data held (0 until made).
    int64_t boyut() const;

    // Runs the task when no one has started it (the pool's entry).
    void calistir() const;

private:
    const QString yol_;
    const int genislik_;
    const int yukseklik_;
    mutable std::mutex kilit_;
    mutable std::condition_variable bitti_;
    mutable int durum_ = 0;  // 0 waiting, 1 running, 2 done
    mutable std::function<Veri()> is_;
    mutable Veri veri_;
};

// The image of `yol` prepared as a PDF image stream, or none when the file is
// not one this module takes (see above) or cannot be read.
std::shared_ptr<const Resim> hazirla(const QString& yol);

// For a file the caller draws itself: false when `veri` is a JPEG whose scans
// do not all decode without an error or a corrupt-data warning (the toolkit
// would draw what is missing gray), true for any other data.
bool jpeg_tam(const QByteArray& veri);

// The check of a picture in a format this module does not pass through (BMP,
// GIF and the rest the toolkit draws): empty when the toolkit's reader decodes
// the data whole, else why not (a Turkish sentence). The layer that draws such
// pictures sets it; while none is set such data count as sound.
using DigerDenetci = std::function<QString(const QByteArray& veri)>;
void diger_denetci_ayarla(DigerDenetci denetci);
// The check set above, or an empty function.
DigerDenetci diger_denetci();

// ---------------------------------------------------------------- the verdict on a picture file

// Whether the picture file at `yol` can be placed as the PDF places it: the
// empty text when it can, else why not (a short Turkish phrase, e.g.
// "görüntü verisi bozuk"). JPEG and PNG data are decoded whole as the image
// streams decode them (a JPEG they do not take, as jpeg_tam checks it), any
// other data by diger_denetci() (sound while none is set); an empty file, or
// one that cannot be read, is not sound. The file is read once, through one
// descriptor opened without blocking; only a regular file is read (a pipe
// there is never waited for). Nothing is made, only checked.
//
// The verdict is kept per file identity (device, inode, size, modification
// and change time, taken on the descriptor read before and after the read)
// and given again without reading while the file stays the same; a file
// replaced or rewritten is judged anew, and so is every file once another
// check for other formats is set. A check that ran out of memory is not
// kept. The stream data (hazirla) share the kept verdicts both ways.
// Thread-safe.
QString denetle(const QString& yol);
// The same for a caller that places the bytes itself: `veri` receives the
// bytes the verdict is on (empty when none could be read). The file is
// always read; the kept verdict spares only the decoding.
QString denetle(const QString& yol, QByteArray& veri);

namespace test {
// While set, hazirla gives none for every file (the callers' own path).
void kapat(bool evet);
// Drops every cache entry: the prepared images and the verdicts kept.
void cep_bosalt();
}  // namespace test

}  // namespace nv::resim_akisi
