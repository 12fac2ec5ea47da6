// What the PDF layout hands to post-processing: the page geometry in points
// and the record of where blocks, headings, contents lines, drawings and
// attachments landed. The PDF driver fills these; son_islem reads them.
//
// Page indices count the pages of the raw PDF from 0, the cover being page 0.
// Every y is a distance in points measured downwards from the top edge of the
// page (post-processing turns it upwards with `sayfa_h`).
#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "nv/json.h"

namespace nv::resim_akisi {
class Resim;
}

namespace nv::pdf {

// The A4 sheet and its margins in points; there is no top margin here.
struct Geometri {
    double sayfa_w = 0;  // page width
    double sayfa_h = 0;  // page height
    double sol = 0;      // left margin
    double sag = 0;      // right margin
    double alt = 0;      // bottom margin
};

// A recorded block: its identifier, page index and the y of its top (a table
// by its frame).
struct Konum {
    QString kimlik;
    int sayfa = 0;
    double y = 0;
};

// A section heading: block identifier, title as printed, level as stored
// (1 when absent, any whole number), page index and the y of its top.
struct Bolum {
    QString kimlik;
    QString baslik;
    int64_t duzey = 1;
    int sayfa = 0;
    double y = 0;
};

// A line of the contents page: its page index, the y of its top and bottom
// (both on the page where its top lies) and the heading block it names.
struct TocBagi {
    int sayfa = 0;
    double ust = 0;
    double alt = 0;
    QString kimlik;
};

// A vector drawing: the image block's identifier, the page index of its
// caption, the y of the caption line's bottom and the drawing PDF's path.
struct Cizim {
    QString kimlik;
    int sayfa = 0;
    double y = 0;
    QString yol;
};

// An attachment whose PDF was found: block identifier, the caption as printed
// and the attachment PDF's path.
struct Ek {
    QString kimlik;
    QString baslik;
    QString yol;
};

// A raster image placed on a page, all in points from the sheet's top-left
// corner: the picture's box (an image taller than a content page is placed
// on every page it crosses, its box running past the page) and the content
// area it is clipped to on that page.
struct Yerlesim {
    int sayfa = 0;
    double x = 0, y = 0, w = 0, h = 0;
    double kirp_x = 0, kirp_y = 0, kirp_w = 0, kirp_h = 0;
    std::shared_ptr<const resim_akisi::Resim> resim;
};

struct PdfLayoutRecord {
    int sayfa = 0;                   // pages of the raw PDF, cover included
    std::vector<Konum> konum;        // a map in recording order: write it with konum_yaz
    QList<Bolum> bolumler;           // document order
    QList<TocBagi> toc_baglari;      // contents order
    QList<Cizim> cizimler;           // document order
    QList<Ek> ekler;                 // document order
    std::optional<QString> revizyon;  // the output context's revision label
    QList<Yerlesim> resimler;        // page order; not part of json()

    // Records a block; an identifier recorded before keeps its place and
    // takes the new page and y.
    void konum_yaz(const QString& kimlik, int sayfa, double y);

    // The record as a map in the order sayfa, konum, bolumler, toc_baglari,
    // cizimler, ekler, revizyon; tuples become lists ("revizyon" left out
    // when the record has none).
    json::Deger json() const;
};

}  // namespace nv::pdf
