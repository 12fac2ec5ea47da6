// Page positions, block extents and the page-break rules, read from the
// finished layout.
#include <QAbstractTextDocumentLayout>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextLine>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <set>
#include <stdexcept>

#include "pdf/pdf.h"

namespace nv::pdf {

// Rounded down to a multiple of 1/64, the step of Qt's fixed-point layout units, so 700.01 becomes
// 700. With the unrounded height, computed page edges would drift further from the laid-out ones
// as the page number grows.
double icerik_h_duzen() { return std::floor(ICERIK_H * 64) / 64; }

// Counts from zero; a y exactly on a page edge belongs to the page below it.
int64_t icerik_sayfasi(double y) { return static_cast<int64_t>(std::floor(y / icerik_h_duzen())); }

SayfaKonumu sayfa_konumu(double ust)
{
    const int64_t s = icerik_sayfasi(ust);
    return {static_cast<int>(s + 1), (UST + ust - s * icerik_h_duzen()) / PT};
}

// Measured from the item's bottom to the end of the page its top is on, so it turns negative when
// the item runs over: with a page of 700, an item from 690 to 720 gives -20.
double kalan_yer(double ust, double alt) { return (icerik_sayfasi(ust) + 1) * icerik_h_duzen() - alt; }

bool yetim_mi(double ust, double alt) { return kalan_yer(ust, alt) < YETIM_ESIK; }

// Taking 1 off the bottom lets a box end on the page edge: with a page of 700, a box from 600 to
// 700 tests 699 and is whole, while one from 600 to 701 tests 700 and is split.
bool kutu_bolunmus_mu(double ust, double alt) { return icerik_sayfasi(ust) != icerik_sayfasi(alt - 1); }

bool satir_bolunmus_mu(double satir_ust, double yukseklik)
{
    // Both ends are drawn in by SINIR_PAYI, so a line that only touches a page edge does not count
    // as split.
    return icerik_sayfasi(satir_ust + SINIR_PAYI) != icerik_sayfasi(satir_ust + yukseklik - SINIR_PAYI);
}

// Gives the index of the first split line, or -1. Line positions are relative to the block, so ust
// must be the block's top in whole-document coordinates.
int bolunen_satir(const QTextBlock& blok, double ust)
{
    if (blok.length() <= 1)
        return -1;
    const QTextLayout* tl = blok.layout();
    for (int i = 0; i < tl->lineCount(); ++i) {
        const QTextLine satir = tl->lineAt(i);
        if (satir_bolunmus_mu(ust + satir.y(), satir.height()))
            return i;
    }
    return -1;
}

namespace {

// The first item of the document (the table its first block opens, for a
// table) is never given a break: it already starts the first page, and the
// layout would set an empty page before it. The typesetter sets none there.
bool ilk_oge(int konum) { return konum == 0; }

void once_kes(QTextDocument* doc, const QTextBlock& blk)
{
    QTextCursor c(blk);
    // setBlockFormat replaces the whole format, so the block's own one is the starting point and
    // its other properties survive.
    QTextBlockFormat f = blk.blockFormat();
    f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.setBlockFormat(f);
}

}  // namespace

void _Dizgi::tam_duzen()
{
    doc->markContentsDirty(0, doc->characterCount());
    // Called for its side effect: asking for the size makes Qt finish the layout first.
    doc->documentLayout()->documentSize();
}

// Null means the document is laid out as a whole. Otherwise the pieces must be sorted by bas: with
// pieces starting at 0, 100 and 250, position 100 finds 250 as the first later start and steps
// back to 100.
const DuzenParcasi* _Dizgi::parcasi(int konum) const
{
    if (parcalar_.empty())
        return nullptr;
    auto it = std::upper_bound(parcalar_.begin(), parcalar_.end(), konum,
                               [](int k, const DuzenParcasi& p) { return k < p.bas; });
    if (it == parcalar_.begin())
        throw std::out_of_range("parcasi: a position before the first piece");
    return &*std::prev(it);
}

// Maps a block of doc to its copy in the piece that was laid out, with the height of the pages
// before that piece. With taban 90, position 100 is looked up at 10.
std::pair<QTextBlock, double> _Dizgi::yerlesik(const QTextBlock& blk) const
{
    const DuzenParcasi* p = parcasi(blk.position());
    if (!p)
        return {blk, 0.0};
    const QTextBlock b = p->doc->findBlock(blk.position() - p->taban);
    // findBlock accepts a position inside a block, so the start is compared too.
    if (!b.isValid() || b.position() != blk.position() - p->taban)
        throw std::out_of_range("yerlesik: the block is not in its piece");
    return {b, p->ilk_sayfa * icerik_h_duzen()};
}

QRectF _Dizgi::kutu(const QTextBlock& blk) const
{
    const auto [b, y] = yerlesik(blk);
    return b.document()->documentLayout()->blockBoundingRect(b).translated(0, y);
}

QRectF _Dizgi::kutu(QTextFrame* cerceve) const
{
    const int ilk = cerceve->firstPosition();
    const DuzenParcasi* p = parcasi(ilk);
    if (!p)
        return doc->documentLayout()->frameBoundingRect(cerceve);
    // The innermost frame at its first position may be one nested in its
    // first cell: the frame itself starts exactly there.
    QTextFrame* f = p->doc->frameAt(ilk - p->taban);
    while (f && f->firstPosition() != ilk - p->taban)
        f = f->parentFrame();
    if (!f)
        throw std::out_of_range("kutu: the frame is not in its piece");
    return p->doc->documentLayout()->frameBoundingRect(f).translated(0, p->ilk_sayfa * icerik_h_duzen());
}

std::vector<DuzenParcasi> _Dizgi::sayfa_parcalari() const
{
    if (!parcalar_.empty())
        return parcalar_;
    // The undivided document is given as a single piece, so callers need no separate case.
    return {{doc, 0, 0, 0, doc->pageCount()}};
}

int _Dizgi::sayfa_sayisi() const
{
    if (parcalar_.empty())
        return doc->pageCount();
    return parcalar_.back().ilk_sayfa + parcalar_.back().sayfa;
}

void _Dizgi::icindekiler_yaz(const std::map<QString, int>& sayfalar)
{
    // From the last line to the first, so that the positions of the lines not
    // yet handled stay valid when a number is shorter or longer than its
    // placeholder.
    QTextCursor c(doc);
    c.beginEditBlock();
    for (auto it = toc.crbegin(); it != toc.crend(); ++it) {
        // Exactly three placeholder characters are replaced. The stored konum values are not
        // updated afterwards, so they hold for one run only.
        c.setPosition(it->konum);
        c.setPosition(it->konum + 3, QTextCursor::KeepAnchor);
        c.insertText(QString::number(sayfalar.at(it->kimlik)), _cf());
    }
    c.endEditBlock();
}

Aralik _Dizgi::ust_alt(const QTextBlock& blk, QTextTable* tablo) const
{
    QRectF r;
    if (tablo)
        r = kutu(tablo);
    else if (blk.isValid())
        r = kutu(blk);
    else
        throw std::invalid_argument("ust_alt: a text block or a table is needed");
    return {r.top(), r.bottom()};
}

SayfaKonumu _Dizgi::sayfasi(const QTextBlock& blk, QTextTable* tablo) const
{
    return sayfa_konumu(ust_alt(blk, tablo).first);
}

QList<BolunenSatir> _Dizgi::bolunen_satirlar() const
{
    QList<BolunenSatir> sonuc;
    QTextFrame* kok = doc->rootFrame();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        // Blocks inside tables and other frames are left out.
        if (doc->frameAt(b.position()) != kok)
            continue;
        const auto [yb, y] = yerlesik(b);
        const double ust = yb.document()->documentLayout()->blockBoundingRect(yb).top() + y;
        // The line is measured in the laid-out copy, but b from doc is reported, since that is the
        // block a break must be set on.
        if (const int i = bolunen_satir(yb, ust); i >= 0)
            sonuc.append({b, i, ust + yb.layout()->lineAt(i).y()});
    }
    return sonuc;
}

// Returns the number of breaks set. Each one moves the content after it, so positions read earlier
// no longer hold once the result is above zero.
int _Dizgi::sayfa_kurallari()
{
    int n = 0;
    QList<QTextBlock> bloklar;
    for (const BaslikGirdisi& b : basliklar)
        bloklar << b.blok;
    bloklar += basliklar_tablo;
    for (const QTextBlock& b : bloklar) {
        if (ilk_oge(b.position()))
            continue;
        const auto [ust, alt] = ust_alt(b);
        if (yetim_mi(ust, alt)) {
            once_kes(doc, b);
            ++n;
        }
    }
    for (QTextTable* t : uyarilar) {
        // firstPosition is inside the first cell, one past the character that opens the table.
        if (ilk_oge(t->firstPosition() - 1))
            continue;
        const auto [ust, alt] = ust_alt({}, t);
        if (kutu_bolunmus_mu(ust, alt)) {
            QTextTableFormat f = t->format();
            f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            t->setFormat(f);
            ++n;
        }
    }
    // Split lines are looked for only when headings and boxes needed no break, since those breaks
    // would move the lines.
    if (n > 0)
        return n;
    for (const BolunenSatir& s : bolunen_satirlar()) {
        // A paragraph that already has a break can still be split if it is taller than a page;
        // another break would not help and would keep the count above zero.
        if (ilk_oge(s.blok.position()) ||
            (s.blok.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
            continue;
        once_kes(doc, s.blok);
        ++n;
    }
    return n;
}

std::vector<std::pair<QString, Aralik>> _Dizgi::araliklar(const QSet<QString>& kimlikler) const
{
    std::vector<int> baslar;
    baslar.reserve(kayit.size());
    // Starts are gathered for unrequested entries too, because an entry ends where the next
    // begins. This needs kayit in document order.
    for (const KayitGirdisi& k : kayit)
        baslar.push_back(k.blok.isValid() ? k.blok.position() : k.tablo->firstPosition());

    std::vector<std::pair<QString, Aralik>> sonuc;
    QTextFrame* kok = doc->rootFrame();
    for (qsizetype i = 0; i < kayit.size(); ++i) {
        if (!kimlikler.contains(kayit[i].kimlik))
            continue;
        const int son = i + 1 < kayit.size() ? baslar[i + 1] : doc->characterCount();
        std::optional<double> ust, alt;
        std::set<int> gorulen;
        for (QTextBlock b = doc->findBlock(baslar[i]); b.isValid() && b.position() < son; b = b.next()) {
            QTextFrame* f = doc->frameAt(b.position());
            QRectF r;
            if (f != kok) {
                // Climbs to the outermost frame below the root, so a table is measured whole, and
                // gorulen lets its many cell blocks count once.
                while (f->parentFrame() != kok)
                    f = f->parentFrame();
                if (!gorulen.insert(f->firstPosition()).second)
                    continue;
                r = kutu(f);
            } else {
                if (b.length() <= 1)
                    continue;
                r = kutu(b);
            }
            if (r.height() > 0) {
                ust = ust ? std::min(*ust, r.top()) : r.top();
                alt = alt ? std::max(*alt, r.bottom()) : r.bottom();
            }
        }
        // An entry with nothing of visible height gets no range and is missing from the result.
        if (ust)
            sonuc.emplace_back(kayit[i].kimlik, Aralik{*ust, *alt});
    }
    return sonuc;
}

}  // namespace nv::pdf
