// Both page-rule paths of the PDF driver and the comparison of their PDFs.
#include "iki_yol.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QHash>
#include <poppler-qt6.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFNameTreeObjectHelper.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <cmath>
#include <exception>
#include <map>
#include <memory>
#include <optional>

#include "nv/json.h"
#include "pdf/pdf.h"

namespace nv::uretec {

namespace {

// A place in a PDF: page (from 1) and height from the page's top in points.
struct Yer {
    int sayfa = 0;
    double y = 0;
};

// Two decimals match the 0.01 point tolerance of `ayni`, so a reported difference is normally
// visible in the printed heights.
QString yer_metni(const std::optional<Yer>& y)
{
    if (!y)
        return QStringLiteral("none");
    return QStringLiteral("p%1 y%2").arg(y->sayfa).arg(y->y, 0, 'f', 2);
}

// Two missing places count as equal, and one missing place is a difference. Callers that need the
// place to exist must check that themselves, as `pdf_farki` does for blocks.
bool ayni(const std::optional<Yer>& a, const std::optional<Yer>& b)
{
    if (!a || !b)
        return !a && !b;
    return a->sayfa == b->sayfa && std::fabs(a->y - b->y) <= KONUM_PAYI;
}

// A PDF as a reader sees it. Poppler gives the pages, their texts and the
// page of a named destination; the heights come from the destination arrays
// themselves (poppler rounds a destination's top to whole points).
struct Okunan {
    std::unique_ptr<Poppler::Document> doc;
    // Declared before `hedefler`, which works on objects of this file, so that it is destroyed
    // after it.
    QPDF q;
    // Stays null when the PDF has no name tree of destinations; `hedef` then finds nothing.
    std::unique_ptr<QPDFNameTreeObjectHelper> hedefler;
    std::map<QPDFObjGen, int> sayfa_no;  // page object -> page (from 1)
    // Indexed from 0, while `sayfa_no` counts from 1, hence the `- 1` in `yer`.
    QList<double> boylar;  // page heights in points
    QStringList metinler;
    std::vector<std::pair<QString, std::optional<Yer>>> imler;  // bookmarks depth first

    // The place of a destination array (or a dictionary holding one in /D).
    std::optional<Yer> yer(QPDFObjectHandle d) const
    {
        if (d.isDictionary() && d.hasKey("/D"))
            d = d.getKey("/D");
        // In an array of the form [page /XYZ left top zoom], item 3 is the top. A shorter array or
        // a null top gives no place.
        if (!d.isArray() || d.getArrayNItems() < 4 || !d.getArrayItem(3).isNumber())
            return std::nullopt;
        const auto s = sayfa_no.find(d.getArrayItem(0).getObjGen());
        if (s == sayfa_no.end())
            return std::nullopt;
        // PDF heights count from the bottom of the page, so they are turned round: on a page 842
        // points high, a top of 742 becomes y 100.
        return Yer{s->second, boylar.value(s->second - 1) - d.getArrayItem(3).getNumericValue()};
    }

    // A named destination: the page poppler resolves, the height of its array.
    std::optional<Yer> hedef(const QString& ad) const
    {
        const std::unique_ptr<Poppler::LinkDestination> p = doc->linkDestination(ad);
        QPDFObjectHandle d;
        // Both readers must know the name; if either lacks it, the destination counts as missing.
        if (!p || !hedefler || !hedefler->findObject(ad.toStdString(), d))
            return std::nullopt;
        std::optional<Yer> y = yer(d);
        if (y && y->sayfa != p->pageNumber())
            y->y = -1;  // the two readers disagree: never equal to a sound place
        return y;
    }

    // Adds each bookmark before its children, so the lists of two files can be compared index by
    // index.
    void imleri_oku(std::vector<QPDFOutlineObjectHelper> ogeler)
    {
        for (QPDFOutlineObjectHelper& o : ogeler) {
            imler.emplace_back(QString::fromStdString(o.getTitle()), yer(o.getDest()));
            imleri_oku(o.getKids());
        }
    }
};

// Reads everything up front, first with poppler, then with qpdf. A file that either of them cannot
// open gives null, so callers never see a half-read document.
std::unique_ptr<Okunan> oku(const QString& yol)
{
    auto o = std::make_unique<Okunan>();
    o->doc = Poppler::Document::load(yol);
    if (!o->doc || o->doc->isLocked())
        return nullptr;
    for (int i = 0; i < o->doc->numPages(); ++i) {
        std::unique_ptr<Poppler::Page> p = o->doc->page(i);
        // A page that fails to load still adds a height and a text, which keeps both lists in step
        // with the page numbers.
        o->boylar << (p ? p->pageSizeF().height() : 0.0);
        o->metinler << (p ? p->text(QRectF()) : QString());
    }
    try {
        o->q.setSuppressWarnings(true);
        o->q.processFile(QFile::encodeName(yol).constData());
        int n = 0;
        // The page numbers and the heights above must be complete before the bookmarks are read,
        // because `yer` looks up both.
        for (QPDFPageObjectHelper& s : QPDFPageDocumentHelper(o->q).getAllPages())
            o->sayfa_no[s.getObjectHandle().getObjGen()] = ++n;
        // qpdf returns a null object for a missing key, so a file without names simply fails the
        // dictionary test.
        QPDFObjectHandle adlar = o->q.getRoot().getKey("/Names");
        if (adlar.isDictionary() && adlar.getKey("/Dests").isDictionary())
            o->hedefler = std::make_unique<QPDFNameTreeObjectHelper>(adlar.getKey("/Dests"), o->q);
        QPDFOutlineDocumentHelper ana(o->q);
        o->imleri_oku(ana.getTopLevelOutlines());
    } catch (const std::exception&) {
        return nullptr;
    }
    return o;
}

// Where two page texts part: a few characters of each from there.
QString metin_farki(const QString& a, const QString& b)
{
    // Finds the length of the common beginning. When one text is the start of the other, this
    // stops at the shorter one's end, and the longer one's excerpt shows what follows.
    int i = 0;
    while (i < a.size() && i < b.size() && a.at(i) == b.at(i))
        ++i;
    const auto parca = [&](const QString& s) {
        // Twelve characters of shared context, then up to 24 from the difference on: if the texts
        // part at 50, the excerpt covers 38 to 73. Line breaks become spaces to keep the report on
        // one line.
        QString p = s.mid(std::max(0, i - 12), 36);
        p.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return QLatin1Char('"') + p + QLatin1Char('"');
    };
    return parca(a) + QStringLiteral(" vs ") + parca(b);
}

}  // namespace

QString PdfFarki::ozet() const
{
    QStringList l;
    if (!sayfa.isEmpty())
        l << sayfa;
    // Kinds without differences are left out of the line.
    const auto tur = [&](const QStringList& liste, const char* ad) {
        if (!liste.isEmpty())
            l << QStringLiteral("%1 %2, first %3").arg(liste.size()).arg(QLatin1String(ad), liste.first());
    };
    tur(bloklar, "blocks");
    tur(imler, "bookmarks");
    tur(metinler, "page texts");
    return l.join(QStringLiteral("; "));
}

PdfFarki pdf_farki(const QString& a, const QString& b, const std::vector<std::pair<QString, QString>>& bloklar)
{
    PdfFarki f;
    const std::unique_ptr<Okunan> px = oku(a), py = oku(b);
    if (!px || !py) {
        // Filling `sayfa` makes `bos()` false, so an unreadable file can never pass as equal.
        f.sayfa = QStringLiteral("unreadable: %1").arg(!px ? a : b);
        return f;
    }
    const Okunan &x = *px, &y = *py;
    // A different page count does not end the comparison; the lists below show where the files
    // start to part.
    if (x.boylar.size() != y.boylar.size())
        f.sayfa = QStringLiteral("pages %1 vs %2").arg(x.boylar.size()).arg(y.boylar.size());

    // Bookmarks are paired by position, not by title, so one extra bookmark in the middle can make
    // all later ones differ too.
    const size_t n = std::max(x.imler.size(), y.imler.size());
    for (size_t i = 0; i < n; ++i) {
        const QString ad = i < y.imler.size() ? y.imler[i].first : x.imler[i].first;
        if (i >= x.imler.size() || i >= y.imler.size()) {
            f.imler << QStringLiteral("'%1' only in %2").arg(ad, i < x.imler.size() ? QStringLiteral("cut") : QStringLiteral("reference"));
            continue;
        }
        // All four texts go into one `arg` call, so a percent sign followed by a digit in a title
        // is not taken for a placeholder.
        if (x.imler[i].first != y.imler[i].first || !ayni(x.imler[i].second, y.imler[i].second))
            f.imler << QStringLiteral("'%1' %2 vs '%3' %4")
                           .arg(x.imler[i].first, yer_metni(x.imler[i].second), y.imler[i].first,
                                yer_metni(y.imler[i].second));
    }

    for (const auto& [kimlik, tur] : bloklar) {
        const std::optional<Yer> p = x.hedef(kimlik), q = y.hedef(kimlik);
        // `!p` is tested separately because `ayni` accepts two missing places, and a block without
        // a destination in both files must still be reported.
        if (!p || !ayni(p, q))
            f.bloklar << QStringLiteral("%1 (%2) %3 vs %4").arg(kimlik, tur, yer_metni(p), yer_metni(q));
    }

    for (int i = 0; i < std::max(x.metinler.size(), y.metinler.size()); ++i) {
        // `value` gives an empty text past the end, so the extra pages of the longer file are
        // compared with nothing and reported if they hold text.
        const QString s = x.metinler.value(i), t = y.metinler.value(i);
        if (s != t)
            f.metinler << QStringLiteral("page %1 %2").arg(i + 1).arg(metin_farki(s, t));
    }
    return f;
}

QStringList sayfa_metinleri(const QString& yol)
{
    const std::unique_ptr<Okunan> o = oku(yol);
    return o ? o->metinler : QStringList();
}

// An exception hides the other findings, since there is then nothing to compare; if both paths
// threw, only the default path's error is shown. Otherwise a fallback and differences can appear
// together, joined by a semicolon.
QString Karsilastirma::satir() const
{
    const QString sure = QStringLiteral("cut %1 s, reference %2 s").arg(kesimli.sn, 0, 'f', 1).arg(tum.sn, 0, 'f', 1);
    if (!kesimli.hata.isEmpty())
        return QStringLiteral("THREW \"%1\" (reference %2 pages; %3)").arg(kesimli.hata, QString::number(tum.sayfa), sure);
    if (!tum.hata.isEmpty())
        return QStringLiteral("REFERENCE THREW \"%1\" (cut %2 pages; %3)").arg(tum.hata, QString::number(kesimli.sayfa), sure);
    QString s;
    if (yedek)
        s = QStringLiteral("FELL BACK to the reference path");
    if (!fark.bos())
        s += (s.isEmpty() ? QString() : QStringLiteral("; ")) + QStringLiteral("DIFFERENT: ") + fark.ozet();
    if (s.isEmpty())
        s = QStringLiteral("OK");
    return s + QStringLiteral(" (%1 pages; %2)").arg(tum.sayfa).arg(sure);
}

Karsilastirma iki_yol(const belge::Belge& belge, const QString& dil, const QString& klasor,
                      const sozluk::Sozluk& sozluk)
{
    Karsilastirma k;
    k.dil = dil;
    const QDir d(klasor);
    // Switches the driver to the wanted path for a single run and back afterwards. An exception is
    // kept as text instead of passed on, so the second path still runs and the switch is still
    // reset; the time is recorded either way.
    const auto yaz = [&](YolSonucu& s, bool tum_belge) {
        s.yol = d.filePath(dil + (tum_belge ? QStringLiteral("_tum.pdf") : QStringLiteral("_kesimli.pdf")));
        pdf::test::tum_belgede_ayarla(tum_belge);
        QElapsedTimer t;
        t.start();
        try {
            const json::Deger r = pdf::yaz(belge, dil, s.yol, sozluk);
            s.sayfa = static_cast<int>(json::alan(r, "sayfa").get<int64_t>());
        } catch (const std::exception& e) {
            s.hata = QString::fromUtf8(e.what());
        }
        s.sn = t.nsecsElapsed() / 1e9;
        pdf::test::tum_belgede_ayarla(false);
    };
    // The driver reports fallbacks only as a running count, so it is read right before and right
    // after the default run; a rise means this run fell back.
    const int yedek = pdf::test::yedek_sayisi();
    yaz(k.kesimli, false);
    k.yedek = pdf::test::yedek_sayisi() > yedek;
    yaz(k.tum, true);
    // Without two finished PDFs `fark` stays empty, which looks like equality; `tamam()` therefore
    // checks the errors as well.
    if (k.kesimli.hata.isEmpty() && k.tum.hata.isEmpty()) {
        QElapsedTimer t;
        t.start();
        std::vector<std::pair<QString, QString>> bloklar;
        belge.bloklar.her_biri([&](const json::Deger& b) {
            bloklar.emplace_back(json::metin(json::alan(b, "kimlik")), json::metin(json::alan(b, "tur")));
        });
        // The order matters: `pdf_farki` calls its first file "cut" and its second "reference" in
        // the messages.
        k.fark = pdf_farki(k.kesimli.yol, k.tum.yol, bloklar);
        k.karsilastirma_sn = t.nsecsElapsed() / 1e9;
    }
    return k;
}

}  // namespace nv::uretec
