// A seeded generator of realistic bilingual user manuals for measuring and
// comparing the PDF typesetter: headings on three levels, paragraphs of
// varied length, items, usage and maintenance steps, faults, residual risks,
// safety warnings of the three levels, tables of 3-7 columns and 5-60 rows,
// bitmaps (PNG with and without alpha, a few JPG, phone screenshots taller
// than a content page), vector drawings, a missing picture, an attachment
// PDF, placeholders of the three kinds, missing English texts, a contents
// page and, in some seeds, an earlier publication with its revision history
// and changed blocks.
//
// The same seed gives the same document file and the same bitmap bytes: every
// choice comes from the generator's own random sequence, never from the
// clock or a system source. The PDF sources (drawings, the attachment) carry
// the PDF writer's time stamp and differ in those bytes only.
#pragma once

#include <QString>
#include <cstdint>

#include "nv/belge.h"

namespace nv::uretec {

struct Ayar {
    uint32_t tohum = 1;
    int sayfa_hedefi = 100;   // about this many PDF pages (cover and contents included)
    int resim = -1;           // bitmap figures; -1: about 30 per 100 pages
    bool icindekiler = true;  // a contents page
    int onceki_yayin = -1;    // an earlier publication: 1 yes, 0 no, -1 the seed decides (two seeds in three)
    int cizim = -1;           // vector drawings (each on a page of its own); -1: the seed decides (0-2)
};

// What a document holds, counted while it was made.
struct Ozet {
    int blok = 0;
    int baslik = 0;     // section headings
    int paragraf = 0;
    int tablo = 0;
    int hucre = 0;      // table cells, the header rows included
    int uyari = 0;
    int resim = 0;      // figures with a bitmap that is found
    int uzun_resim = 0; // of those, taller than a content page
    int cizim = 0;
    int jpg = 0;        // bitmaps written as JPG
    int alfa = 0;       // PNGs with an alpha channel
    qint64 resim_bayt = 0;  // bytes of all bitmap files
    double tahmini_sayfa = 0;  // the generator's own page estimate
};

// Writes the manual's source files into `klasor`/kaynaklar (created with its
// parents), saves the manual as `klasor`/"Kılavuz <tohum>.tnvl" and returns it
// (bound to that file, so that its images are found). Needs a GUI
// application object (created when the process has none). `ozet`, when
// given, receives the counts.
belge::Belge kilavuz(const Ayar& ayar, const QString& klasor, Ozet* ozet = nullptr);

// The file name the manual of `tohum` is saved under, without folder.
QString dosya_adi(uint32_t tohum);

}  // namespace nv::uretec
