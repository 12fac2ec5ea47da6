// One language of a document written through both page-rule paths of the PDF
// driver (the document cut at its page breaks, the default, and the whole
// document, the reference) and the two PDFs compared as a reader sees them:
// page count, each bookmark's page and height, each block's named
// destination (page and height) and the text of every page.
#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "nv/belge.h"

namespace nv::sozluk {
class Sozluk;
}

namespace nv::uretec {

// Heights of the same place in both PDFs must agree within this many points.
inline constexpr double KONUM_PAYI = 0.01;

// What the two PDFs of one language differ in, by kind, each list in
// document order; empty lists: the same.
struct PdfFarki {
    QString sayfa;         // page counts, when they differ
    QStringList imler;     // bookmarks
    QStringList bloklar;   // named destinations of the blocks
    QStringList metinler;  // page texts
    bool bos() const { return sayfa.isEmpty() && imler.isEmpty() && bloklar.isEmpty() && metinler.isEmpty(); }
    // One line: the page counts, then per kind the count and the first difference.
    QString ozet() const;
};

// Compares the PDF `a` with the reference `b` of the same document; `bloklar`
// are the document's (identifier, kind) pairs in order, each a named
// destination of both files.
PdfFarki pdf_farki(const QString& a, const QString& b, const std::vector<std::pair<QString, QString>>& bloklar);

// The text of every page of the PDF at `yol`, as a reader extracts it (the
// cover first); empty when the file cannot be read.
QStringList sayfa_metinleri(const QString& yol);

struct YolSonucu {
    QString yol;     // the PDF
    QString hata;    // the exception's text when pdf::yaz threw
    int sayfa = 0;   // pages of the report
    double sn = 0;   // seconds of pdf::yaz
};

struct Karsilastirma {
    QString dil;
    YolSonucu kesimli;  // the default path
    YolSonucu tum;      // the reference path
    bool yedek = false; // the default path fell back to the reference
    PdfFarki fark;
    double karsilastirma_sn = 0;
    bool tamam() const { return kesimli.hata.isEmpty() && tum.hata.isEmpty() && !yedek && fark.bos(); }
    // "OK" or what went wrong, on one line, with the pages and seconds.
    QString satir() const;
};

// Writes `dil` of `belge` into `klasor` as <dil>_kesimli.pdf (default path)
// and <dil>_tum.pdf (reference path) and compares them. Leaves the driver on
// the default path.
Karsilastirma iki_yol(const belge::Belge& belge, const QString& dil, const QString& klasor,
                      const sozluk::Sozluk& sozluk);

}  // namespace nv::uretec
