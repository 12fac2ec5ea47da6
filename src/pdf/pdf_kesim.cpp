// The page rules on a document cut into pieces at its page breaks.
//
// On one fully laid-out document every break set during a pass lays out the
// whole rest of the document again (every later table included), so a pass
// costs moves times length. Here the whole document is never laid out during
// the passes: it is a list of pieces, each its own rich-text document holding
// the root items (blocks and tables) between two page breaks, copied from the
// typeset document on demand, a few items ahead of the position a rule reads.
// A break set at item k ends its piece at k and opens a new, empty piece at k;
// nothing before k is touched and only the few items the piece had copied past
// k are laid out again. The moves are taken one at a time in the same order
// as sayfa_kurallari takes them, and every position read equals the one the
// whole document gives at that moment; the tests hold the two paths together.
//
// Each piece also holds its sentinel: the next piece's first item, with its
// break. The pages of a piece are floor(top(sentinel) / page height), and an
// item's position is its position in its piece plus the pages of the earlier
// pieces. A piece that starts at a block starts with an empty block of zero
// height whose bottom margin is that of the block before (after a break the
// first block gets the larger of its top margin and that margin); a piece's
// own first item carries no break (it would add an empty page). Nor does the
// document's first item: the typesetter sets none there and the rules move
// it never, on the whole document as here.
#include <QAbstractTextDocumentLayout>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextLine>
#include <QTextTableFormat>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <optional>

#include "pdf/pdf.h"

namespace nv::pdf {

namespace {

// Items copied beyond the one a rule reads.
constexpr int ADIM = 16;

struct Kesim {
    std::unique_ptr<QTextDocument> doc;
    int bas = 0;      // first item
    int son = 0;      // the next piece's first item (the item count for the last)
    int kurulan = 0;  // items copied so far: [bas, kurulan)
    bool nobet = false;  // the sentinel copied after them
    int kayma = 0;       // piece position = document position - start of bas + kayma
    int64_t onceki = 0;  // pages of the earlier pieces (valid up to Kesimler::hesaplanan)
    bool taze = false;   // laid out afresh in one pass since its last edit
};

// Thrown where the document has a shape the pieces do not cover; the caller
// then takes the passes on the whole document.
struct Kapsam {};

}  // namespace

class _Kesimler {
public:
    explicit _Kesimler(_Dizgi& d) : d_(d), ana_(d.doc)
    {
        ogeler(baslar_, tablolar_);
        if (baslar_.empty() || baslar_.front() != 0)
            throw Kapsam{};
        n_ = static_cast<int>(baslar_.size());
        baslar_.push_back(ana_->characterCount() - 1);
        if (kesik(0))
            throw Kapsam{};
        // Pieces at the breaks the typesetter set.
        Kesim k;
        k.bas = 0;
        for (int i = 1; i < n_; ++i)
            if (kesik(i)) {
                k.son = i;
                kesimler_.push_back(std::move(k));
                k = Kesim{};
                k.bas = i;
            }
        k.son = n_;
        kesimler_.push_back(std::move(k));
    }

    // One pass, as sayfa_kurallari takes it. Every piece reads as one pass
    // over it lays it out, as the whole document does: each edit (a step of
    // copying, a break) is checked where it resumes the layout (see kur and
    // kes).
    int gecis()
    {
        int n = 0;
        QList<QTextBlock> bloklar;
        for (const BaslikGirdisi& b : d_.basliklar)
            bloklar << b.blok;
        bloklar += d_.basliklar_tablo;
        // The document's first item is never moved (see sayfa_kurallari).
        for (const QTextBlock& b : bloklar) {
            const int j = oge(b.position());
            if (j == 0)
                continue;
            const auto [ust, alt] = ust_alt(j);
            if (yetim_mi(ust, alt)) {
                kes(j);
                ++n;
            }
        }
        for (QTextTable* t : d_.uyarilar) {
            const int j = oge(t->firstPosition() - 1);
            if (!tablolar_[j])
                throw Kapsam{};
            if (j == 0)
                continue;
            const auto [ust, alt] = ust_alt(j);
            if (kutu_bolunmus_mu(ust, alt)) {
                kes(j);
                ++n;
            }
        }
        if (n > 0)
            return n;
        for (int konum : bolunen_konumlar()) {
            const QTextBlock b = ana_->findBlock(konum);
            if (b.position() != konum)
                throw Kapsam{};
            if (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
                continue;
            const int j = oge(konum);
            if (j == 0)
                continue;
            // The empty block a table's item opens with: the break goes on
            // the block, the piece opens with the item as for the table.
            kes(j, tablolar_[j] != nullptr);
            ++n;
        }
        return n;
    }

    // Page number (cover 1) of every heading.
    std::map<QString, int> baslik_sayfalari()
    {
        std::map<QString, int> m;
        for (const BaslikGirdisi& b : d_.basliklar)
            m[b.kimlik] = static_cast<int>(icerik_sayfasi(ust_alt(oge(b.blok.position())).first)) + 2;
        return m;
    }

    // Writes the contents numbers into the document and into every piece
    // that holds a copy of the line, each piece copied in full first and
    // laid out afresh after.
    void icindekiler(const std::map<QString, int>& sayfalar)
    {
        // Every piece complete and laid out in one pass.
        for (int i = 0; i < static_cast<int>(kesimler_.size()); ++i) {
            kur(i, kesimler_[i].son);
            if (!kesimler_[i].taze)
                taze(kesimler_[i]);
        }
        // Every piece's edits in one edit block: it is laid out once, after
        // the last of them.
        std::map<int, QTextCursor> imlecler;
        d_.icindekiler_yaz(sayfalar);
        // The document's edits went from the last line to the first; the
        // pieces', on the positions from before them, likewise.
        for (auto it = d_.toc.crbegin(); it != d_.toc.crend(); ++it) {
            const int konum = it->konum;
            for (int i = 0; i < static_cast<int>(kesimler_.size()); ++i) {
                const Kesim& k = kesimler_[i];
                const int son = baslar_[k.nobet ? k.son + 1 : k.son];
                if (konum < baslar_[k.bas] || konum + 3 > son)
                    continue;
                auto [c, yeni] = imlecler.try_emplace(i, k.doc.get());
                if (yeni)
                    c->second.beginEditBlock();
                const int p = konum - baslar_[k.bas] + k.kayma;
                c->second.setPosition(p);
                c->second.setPosition(p + 3, QTextCursor::KeepAnchor);
                c->second.insertText(QString::number(sayfalar.at(it->kimlik)), _cf());
            }
        }
        for (auto& [i, c] : imlecler) {
            c.endEditBlock();
            taze(kesimler_[i]);
        }
        // The items again, at their new positions: the same items.
        std::vector<int> baslar;
        std::vector<QTextTable*> tablolar;
        ogeler(baslar, tablolar);
        if (tablolar != tablolar_)
            throw Kapsam{};
        baslar.push_back(ana_->characterCount() - 1);
        baslar_ = std::move(baslar);
        hesaplanan_ = 0;
    }

    void birak(QTextDocument* doc)
    {
        for (Kesim& k : kesimler_)
            if (k.doc.get() == doc)
                k.doc.reset();
    }

    // The pieces as the final layout, each copied in full.
    std::vector<DuzenParcasi> parcalar()
    {
        std::vector<DuzenParcasi> l;
        const int son = static_cast<int>(kesimler_.size()) - 1;
        for (int i = 0; i <= son; ++i) {
            kur(i, kesimler_[i].son);
            const Kesim& k = kesimler_[i];
            const int ilk = static_cast<int>(ofset(i));
            int sayfa;
            if (i < son) {
                sayfa = static_cast<int>(sayfalari(i));
            } else {
                // As the whole document counts its pages: its height over
                // the page height, rounded up.
                const double h = ilk * icerik_h_duzen() + k.doc->documentLayout()->documentSize().height();
                sayfa = static_cast<int>(std::ceil(h / k.doc->pageSize().height())) - ilk;
            }
            l.push_back({k.doc.get(), baslar_[k.bas], baslar_[k.bas] - k.kayma, ilk, sayfa});
        }
        return l;
    }

private:
    // The root items of the document: the first position of each (a block,
    // or a table with the empty block whose only character starts it).
    void ogeler(std::vector<int>& baslar, std::vector<QTextTable*>& tablolar) const
    {
        QTextFrame* kok = ana_->rootFrame();
        for (QTextFrame::iterator it = kok->begin(); !it.atEnd(); ++it) {
            if (QTextFrame* f = it.currentFrame()) {
                QTextTable* t = qobject_cast<QTextTable*>(f);
                if (!t)
                    throw Kapsam{};
                const int bas = t->firstPosition() - 1;
                if (!baslar.empty() && baslar.back() == bas && !tablolar.back())
                    baslar.pop_back(), tablolar.pop_back();
                baslar.push_back(bas);
                tablolar.push_back(t);
            } else {
                baslar.push_back(it.currentBlock().position());
                tablolar.push_back(nullptr);
            }
        }
    }

    bool kesik(int j) const
    {
        if (QTextTable* t = tablolar_[j])
            return t->format().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
        return ana_->findBlock(baslar_[j]).blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
    }

    int oge(int konum) const
    {
        const auto it = std::lower_bound(baslar_.begin(), baslar_.begin() + n_, konum);
        if (it == baslar_.begin() + n_ || *it != konum)
            throw Kapsam{};
        return static_cast<int>(it - baslar_.begin());
    }

    // The piece holding item j.
    int kesim(int j) const
    {
        const auto it = std::upper_bound(kesimler_.begin(), kesimler_.end(), j,
                                         [](int x, const Kesim& k) { return x < k.bas; });
        return static_cast<int>(it - kesimler_.begin()) - 1;
    }

    std::unique_ptr<QTextDocument> yeni_belge() const
    {
        auto s = std::make_unique<QTextDocument>();
        s->setUndoRedoEnabled(false);
        s->documentLayout()->setPaintDevice(ana_->documentLayout()->paintDevice());
        s->setDocumentMargin(ana_->documentMargin());
        s->setDefaultFont(ana_->defaultFont());
        s->setPageSize(QSizeF(0, 0));
        s->documentLayout()->registerHandler(UCGEN, d_.ucgen);
        s->documentLayout()->registerHandler(RESIM, d_.resim_nesnesi);
        for (const auto& [yol, r] : d_.resimler)
            s->addResource(QTextDocument::ImageResource, QUrl(r.first), r.second);
        return s;
    }

    static void kesme_kaldir(QTextTable* t)
    {
        QTextTableFormat f = t->format();
        f.setPageBreakPolicy(f.pageBreakPolicy() & ~QTextFormat::PageBreak_AlwaysBefore);
        t->setFormat(f);
    }

    static void kesme_kaldir(QTextDocument* doc, int konum)
    {
        const QTextBlock b = doc->findBlock(konum);
        QTextBlockFormat f = b.blockFormat();
        f.setPageBreakPolicy(f.pageBreakPolicy() & ~QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(b).setBlockFormat(f);
    }

    // Lays a piece out afresh, in one pass from its top (before the pages;
    // kur gives a piece the same pass when it builds it to its end). A piece
    // built up over several edits (items appended a few at a time, cut at a
    // break) can keep blocks a fraction of a point off, or a line on the
    // wrong side of a page end (a caption under a picture), against one pass
    // over the same items, which is what the whole document gives: the
    // rules then read, and the pages show, the positions of one pass.
    static void taze(Kesim& k)
    {
        k.doc->markContentsDirty(0, k.doc->characterCount());
        k.doc->documentLayout()->documentSize();
        k.taze = true;
    }

    // Lays a piece out again in one pass from its top, keeping the shaped
    // lines of its blocks: the first block's format set again is the only
    // change, the layout starts at the top and moves every line after it
    // (tables are laid out again whole). The positions are those of taze.
    static void yeniden_diz(Kesim& k)
    {
        const QTextBlock ilk = k.doc->begin();
        QTextCursor(ilk).setBlockFormat(ilk.blockFormat());
        k.doc->documentLayout()->documentSize();
    }

    // Copies items of piece i until item j is in it with the one after it.
    void kur(int i, int j)
    {
        Kesim& k = kesimler_[i];
        if (k.nobet || k.kurulan >= n_ || (j < k.son && k.kurulan > j + 1))
            return;
        int hedef = std::min(std::max(j + 2, k.kurulan) + ADIM, k.son);
        const bool nobet = hedef == k.son && k.son < n_;
        const int bitis = baslar_[nobet ? hedef + 1 : hedef];

        QTextCursor kaynak(ana_);
        QTextCursor c;
        int bas;
        if (!k.doc) {
            k.doc = yeni_belge();
            // The page size before the content: every layout of the piece is
            // then one pass over what an edit changed, as on the whole
            // document once it is laid out, never the toolkit's first layout
            // in steps (a step that resumes after a picture can leave the
            // next line across the page end where one pass moves it on).
            k.doc->setPageSize(QSizeF(ICERIK_W, ICERIK_H));
            k.doc->documentLayout()->documentSize();
            bas = baslar_[k.bas];
            if (k.bas > 0 && !tablolar_[k.bas]) {
                // From the separator of the block before: the copy keeps the
                // first block's format, and the empty block before it becomes
                // the zero-height opening block.
                if (ana_->characterAt(bas - 1) != QChar(QChar::ParagraphSeparator))
                    throw Kapsam{};
                --bas;
                k.kayma = 1;
            }
            // The first item alone, so that making it the piece's opening
            // lays out nothing else.
            kaynak.setPosition(bas);
            bas = std::min(baslar_[k.bas + 1], bitis);
            kaynak.setPosition(bas, QTextCursor::KeepAnchor);
            c = QTextCursor(k.doc.get());
            c.movePosition(QTextCursor::End);
            c.insertFragment(QTextDocumentFragment(kaynak));
            if (k.bas > 0) {
                if (tablolar_[k.bas]) {
                    QTextTable* kt = qobject_cast<QTextTable*>(k.doc->frameAt(1));
                    if (!kt)
                        throw Kapsam{};
                    kesme_kaldir(kt);
                } else {
                    QTextBlockFormat f;
                    f.setLineHeight(0, QTextBlockFormat::FixedHeight);
                    f.setTopMargin(0);
                    f.setBottomMargin(ana_->findBlock(baslar_[k.bas] - 1).blockFormat().bottomMargin());
                    QTextCursor(k.doc->begin()).setBlockFormat(f);
                    kesme_kaldir(k.doc.get(), 1);
                }
            }
        } else {
            bas = baslar_[k.kurulan];
        }
        // Where the last item copied so far lies before this step: the
        // layout of an addition resumes at the toolkit's last checkpoint
        // before it, which can lie before a line that one pass left across
        // a page end (a caption under a picture) and then lay that line and
        // everything after it out differently. Items already read would then
        // move, and those after them sit where the whole document does not
        // put them; the piece is laid out again from its top in that case.
        // Where it stays, the step laid out what one pass does.
        const int son_oge = std::max(k.kurulan - 1, k.bas);
        std::optional<Aralik> onceki;
        if (hedef < k.son)
            onceki = olcu(k, son_oge);
        // A step that builds the piece to its end goes in one edit block that
        // also sets the piece's first block format again: the one layout that
        // closes the block then starts at the top and lays out every item in
        // one pass, as taze does, and what the step copies is not laid out
        // first as an addition. A new piece's opening stays before it: the
        // frames an edit block makes are known only once it closes.
        std::optional<QTextCursor> tek_gecis;
        if (hedef == k.son) {
            tek_gecis.emplace(k.doc.get());
            tek_gecis->beginEditBlock();
        }
        if (bas < bitis) {
            kaynak.setPosition(bas);
            kaynak.setPosition(bitis, QTextCursor::KeepAnchor);
            c = QTextCursor(k.doc.get());
            c.movePosition(QTextCursor::End);
            c.insertFragment(QTextDocumentFragment(kaynak));
        }
        if (tek_gecis) {
            const QTextBlock ilk = k.doc->begin();
            QTextCursor(ilk).setBlockFormat(ilk.blockFormat());
            tek_gecis->endEditBlock();
            k.taze = true;
        }
        k.doc->documentLayout()->documentSize();
        if (onceki && olcu(k, son_oge) != *onceki)
            yeniden_diz(k);
        k.kurulan = hedef;
        k.nobet = nobet;
    }

    int parca_konumu(const Kesim& k, int j) const { return baslar_[j] - baslar_[k.bas] + k.kayma; }

    // Extent of item j in its piece (piece coordinates).
    Aralik yerel(int i, int j)
    {
        kur(i, j);
        return olcu(kesimler_[i], j);
    }

    // Extent of item j, which piece k holds, as its layout stands.
    Aralik olcu(const Kesim& k, int j) const
    {
        QAbstractTextDocumentLayout* l = k.doc->documentLayout();
        const int p = parca_konumu(k, j);
        QRectF r;
        if (tablolar_[j]) {
            QTextTable* t = qobject_cast<QTextTable*>(k.doc->frameAt(p + 1));
            if (!t)
                throw Kapsam{};
            r = l->frameBoundingRect(t);
        } else {
            r = l->blockBoundingRect(k.doc->findBlock(p));
        }
        return {r.top(), r.bottom()};
    }

    int64_t sayfalari(int i)
    {
        Kesim& k = kesimler_[i];
        kur(i, k.son);
        return static_cast<int64_t>(std::floor(yerel(i, k.son).first / icerik_h_duzen()));
    }

    int64_t ofset(int i)
    {
        while (hesaplanan_ < i) {
            kesimler_[hesaplanan_ + 1].onceki = kesimler_[hesaplanan_].onceki + sayfalari(hesaplanan_);
            ++hesaplanan_;
        }
        return kesimler_[i].onceki;
    }

    Aralik ust_alt(int j)
    {
        const int i = kesim(j);
        const Aralik a = yerel(i, j);
        const double y = ofset(i) * icerik_h_duzen();
        return {a.first + y, a.second + y};
    }

    // A page break before item j, in the typeset document and in the pieces.
    void kes(int j, bool bos_blok = false)
    {
        if (QTextTable* t = bos_blok ? nullptr : tablolar_[j]) {
            QTextTableFormat f = t->format();
            f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            t->setFormat(f);
        } else {
            const QTextBlock b = ana_->findBlock(baslar_[j]);
            QTextBlockFormat f = b.blockFormat();
            f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(b).setBlockFormat(f);
        }
        const int i = kesim(j);
        if (kesimler_[i].bas == j) {
            // A second break before a piece's first item only counts. One
            // before the first item of all (the rules never set it), or one
            // on the empty block of a table's item that starts a piece, is a
            // shape the pieces do not cover.
            if (j == 0 || bos_blok)
                throw Kapsam{};
            return;
        }
        kur(i, j);
        Kesim& k = kesimler_[i];
        const int p = parca_konumu(k, j);
        // The layout of the cut resumes at the toolkit's last checkpoint
        // before j, as after a step (see kur), and can leave a line before
        // the break across the page end where one pass moves it down (a
        // caption under a picture that ends just above the page end): the
        // rules would read that line as cut by the page end, which the whole
        // document's do not, and set a break before it. The item before j is
        // measured before and after; where it moved, the piece is laid out
        // again from its top.
        const Aralik onceki = olcu(k, j - 1);
        // What the piece holds past item j goes first: the break then lays
        // out nothing but j, however long the piece was.
        {
            QTextCursor c(k.doc.get());
            c.setPosition(parca_konumu(k, j + 1));
            c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            if (c.hasSelection())
                c.removeSelectedText();
        }
        if (tablolar_[j] && !bos_blok) {
            QTextTable* t = qobject_cast<QTextTable*>(k.doc->frameAt(p + 1));
            if (!t)
                throw Kapsam{};
            QTextTableFormat f = t->format();
            f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            t->setFormat(f);
        } else {
            const QTextBlock b = k.doc->findBlock(p);
            QTextBlockFormat f = b.blockFormat();
            f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(b).setBlockFormat(f);
        }
        Kesim yeni;
        yeni.bas = j;
        yeni.son = k.son;
        yeni.kurulan = j;
        k.son = j;
        k.nobet = true;
        k.kurulan = std::min(k.kurulan, j);
        // Laid out afresh only before the pages: doing it at every break
        // would lay a long piece out once per break in it.
        k.taze = false;
        k.doc->documentLayout()->documentSize();
        if (olcu(k, j - 1) != onceki)
            yeniden_diz(k);
        kesimler_.insert(kesimler_.begin() + i + 1, std::move(yeni));
        hesaplanan_ = std::min(hesaplanan_, i);
    }

    // Document positions of the root blocks with a line cut by a page
    // boundary (as bolunen_satirlar lists them), in document order, read on
    // every piece copied in full.
    std::vector<int> bolunen_konumlar()
    {
        std::vector<int> sonuc;
        for (int i = 0; i < static_cast<int>(kesimler_.size()); ++i) {
            const double y = ofset(i) * icerik_h_duzen();
            kur(i, kesimler_[i].son);
            const Kesim& k = kesimler_[i];
            QTextFrame* kok = k.doc->rootFrame();
            QAbstractTextDocumentLayout* l = k.doc->documentLayout();
            const int bas = baslar_[k.bas], son = baslar_[k.son];
            // The empty block a table's item opens with lies before the
            // break: it is read in the piece before, never at the top of the
            // piece the table opens.
            const bool son_dahil = k.son == n_ || tablolar_[k.son];
            for (QTextBlock b = k.doc->findBlock(k.kayma); b.isValid(); b = b.next()) {
                const int konum = b.position() - k.kayma + bas;
                if (konum > son || (konum == son && !son_dahil))
                    break;
                if ((konum == bas && k.bas > 0 && tablolar_[k.bas]) || k.doc->frameAt(b.position()) != kok)
                    continue;
                if (bolunen_satir(b, l->blockBoundingRect(b).top() + y) >= 0)
                    sonuc.push_back(konum);
            }
        }
        return sonuc;
    }

    _Dizgi& d_;
    QTextDocument* ana_;
    std::vector<int> baslar_;  // first position of every item, then the end
    std::vector<QTextTable*> tablolar_;
    int n_ = 0;
    std::vector<Kesim> kesimler_;
    int hesaplanan_ = 0;
};

void _KesimlerSil::operator()(_Kesimler* k) const { delete k; }

std::optional<QList<int>> _Dizgi::kesimli_kurallar(std::map<QString, int>& sayfalar)
{
    try {
        kesimler_.reset(new _Kesimler(*this));
        QList<int> sayilar;
        for (int gecis = 0; gecis < 4; ++gecis) {
            const int n = kesimler_->gecis();
            sayilar << n;
            if (n == 0)
                break;
        }
        sayfalar = kesimler_->baslik_sayfalari();
        return sayilar;
    } catch (const Kapsam&) {
        kesimler_.reset();
        return std::nullopt;
    }
}

void _Dizgi::parcayi_birak(QTextDocument* parca)
{
    if (kesimler_ && parca != doc)
        kesimler_->birak(parca);
}

bool _Dizgi::kesik_son_duzen(const std::map<QString, int>& sayfalar)
{
    if (!kesimler_)
        return false;
    try {
        kesimler_->icindekiler(sayfalar);
        parcalar_ = kesimler_->parcalar();
        return true;
    } catch (const Kapsam&) {
        parcalar_.clear();
        return false;
    }
}

}  // namespace nv::pdf
