// Page positions, block extents and the page-break rules, read from the
// finished layout.
#include <QAbstractTextDocumentLayout>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextLine>

#include <cmath>
#include <optional>
#include <set>
#include <stdexcept>

#include "pdf/pdf.h"

namespace nv::pdf {

double icerik_h_duzen() { return std::floor(ICERIK_H * 64) / 64; }

int64_t icerik_sayfasi(double y) { return static_cast<int64_t>(std::floor(y / icerik_h_duzen())); }

SayfaKonumu sayfa_konumu(double ust)
{
    const int64_t s = icerik_sayfasi(ust);
    return {static_cast<int>(s + 1), (UST + ust - s * icerik_h_duzen()) / PT};
}

double kalan_yer(double ust, double alt) { return (icerik_sayfasi(ust) + 1) * icerik_h_duzen() - alt; }

bool yetim_mi(double ust, double alt) { return kalan_yer(ust, alt) < YETIM_ESIK; }

bool kutu_bolunmus_mu(double ust, double alt) { return icerik_sayfasi(ust) != icerik_sayfasi(alt - 1); }

bool satir_bolunmus_mu(double satir_ust, double yukseklik)
{
    return icerik_sayfasi(satir_ust + SINIR_PAYI) != icerik_sayfasi(satir_ust + yukseklik - SINIR_PAYI);
}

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

void once_kes(QTextDocument* doc, const QTextBlock& blk)
{
    QTextCursor c(blk);
    QTextBlockFormat f = blk.blockFormat();
    f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.setBlockFormat(f);
}

}  // namespace

void _Dizgi::tam_duzen()
{
    doc->markContentsDirty(0, doc->characterCount());
    doc->documentLayout()->documentSize();
}

Aralik _Dizgi::ust_alt(const QTextBlock& blk, QTextTable* tablo) const
{
    QAbstractTextDocumentLayout* l = doc->documentLayout();
    QRectF r;
    if (tablo)
        r = l->frameBoundingRect(tablo);
    else if (blk.isValid())
        r = l->blockBoundingRect(blk);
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
    QAbstractTextDocumentLayout* l = doc->documentLayout();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (doc->frameAt(b.position()) != kok)
            continue;
        const double ust = l->blockBoundingRect(b).top();
        if (const int i = bolunen_satir(b, ust); i >= 0)
            sonuc.append({b, i, ust + b.layout()->lineAt(i).y()});
    }
    return sonuc;
}

int _Dizgi::sayfa_kurallari()
{
    int n = 0;
    QList<QTextBlock> bloklar;
    for (const BaslikGirdisi& b : basliklar)
        bloklar << b.blok;
    bloklar += basliklar_tablo;
    for (const QTextBlock& b : bloklar) {
        const auto [ust, alt] = ust_alt(b);
        if (yetim_mi(ust, alt)) {
            once_kes(doc, b);
            ++n;
        }
    }
    for (QTextTable* t : uyarilar) {
        const auto [ust, alt] = ust_alt({}, t);
        if (kutu_bolunmus_mu(ust, alt)) {
            QTextTableFormat f = t->format();
            f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            t->setFormat(f);
            ++n;
        }
    }
    if (n > 0)
        return n;
    for (const BolunenSatir& s : bolunen_satirlar()) {
        if (s.blok.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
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
    for (const KayitGirdisi& k : kayit)
        baslar.push_back(k.blok.isValid() ? k.blok.position() : k.tablo->firstPosition());

    std::vector<std::pair<QString, Aralik>> sonuc;
    QTextFrame* kok = doc->rootFrame();
    QAbstractTextDocumentLayout* l = doc->documentLayout();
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
                while (f->parentFrame() != kok)
                    f = f->parentFrame();
                if (!gorulen.insert(f->firstPosition()).second)
                    continue;
                r = l->frameBoundingRect(f);
            } else {
                if (b.length() <= 1)
                    continue;
                r = l->blockBoundingRect(b);
            }
            if (r.height() > 0) {
                ust = ust ? std::min(*ust, r.top()) : r.top();
                alt = alt ? std::max(*alt, r.bottom()) : r.bottom();
            }
        }
        if (ust)
            sonuc.emplace_back(kayit[i].kimlik, Aralik{*ust, *alt});
    }
    return sonuc;
}

}  // namespace nv::pdf
