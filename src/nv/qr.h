// QR codes of a document: the expanded address pattern, the module matrix of
// the smallest symbol at error-correction level M (or higher where that costs
// no size), and the symbol as a PNG image. Shared by the PDF and the Word
// cover.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace nv::belge {
class Belge;
}

namespace nv::qr {

// The document's QR pattern (Belge::qr) with its fields filled in: {kimlik}
// the document identifier, {dil} the language code as given, {surum} the
// document version in decimal, {revizyon} `revizyon` (empty for a working
// draft); "{{" and "}}" stand for one brace. The empty text for an empty
// pattern. Any other field, empty braces or an unmatched brace throw
// belge::BelgeHatasi naming the pattern; the pattern is never handed to a
// general formatter.
QString qr_metni(const belge::Belge& belge, const QString& dil, const QString& revizyon = {});

// A square of n × n modules, row 0 at the top, without a quiet zone.
struct Matris {
    int n = 0;
    int surum = 0;       // symbol version (Micro QR: 1 to 4 for M1 to M4)
    bool mikro = false;  // a Micro QR symbol
    int duzey = 0;       // error correction: 0 L, 1 M, 2 Q, 3 H
    std::vector<uint8_t> koyu;  // row by row, 1 for a dark module
    bool operator()(int satir, int sutun) const { return koyu[size_t(satir) * size_t(n) + size_t(sutun)] != 0; }
};

// The smallest symbol holding `metin` in byte mode at level M: Micro QR M2 to
// M4 first, then QR 1 to 40; then the level raised to Q and H as far as the
// same symbol allows. The bytes are ISO 8859-1 when every character fits it,
// else UTF-8, without an ECI header; bytes holding a NUL are encoded whole,
// all in byte mode. A text too long for QR version 40 at level M throws
// belge::BelgeHatasi.
Matris matris(const QString& metin);

// The symbol as an 8-bit grey PNG: `piksel` pixels per module and a light
// quiet zone of `sessiz` modules on every side; dark modules black.
QByteArray png(const Matris& m, int piksel = 8, int sessiz = 4);

}  // namespace nv::qr
