// The PDF typesetter's tables, revision history, safety warnings, images and
// drawings; long tables and the warning sign are checked in a written PDF.
#include <QtTest>
#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextFrame>
#include <QTextTable>
#include <poppler-qt6.h>

#include "nv/belge.h"
#include "nv/cozucu.h"
#include "nv/json.h"
#include "nv/kaynak.h"
#include "nv/sozluk_bag.h"
#include "ortak.h"
#include "pdf/pdf.h"

using namespace nv;
using namespace nv::pdf;
using json::Deger;
using ortak::js;

namespace {

// NV_AILE_PAKET has to expand to a string literal, since it is pasted into QStringLiteral;
// initTestCase passes the value on through the environment.
const QString PAKET_AILE = QStringLiteral(NV_AILE_PAKET);

// Block texts given as one string stand for the same text in both languages.
belge::Belge belge_yap(const QByteArray& bloklar)
{
    Deger bl = js(bloklar);
    // The loop takes references, so the change lands in the parsed array itself. A caption that is
    // already an object with its own languages is left alone: 'Boş' becomes tr 'Boş' and en 'Boş'.
    for (Deger& x : bl)
        if (x.contains("metin") && x["metin"].is_string())
            x["metin"] = Deger{{"tr", x["metin"]}, {"en", x["metin"]}};
    belge::Belge b;
    b.bloklar = belge::Bloklar::json_den(bl);
    // With the contents off, the first block is also the start of the document, which the tests on
    // characterCount and begin() rely on. ilk_blok_kesilir turns it back on.
    b.icindekiler = false;
    return b;
}

// The tables of the document in order (outer frames of the root frame).
QList<QTextTable*> tablolar(QTextDocument* d)
{
    QList<QTextTable*> l;
    // QTextTable derives from QTextFrame, so the cast drops plain frames. Warning boxes are tables
    // too and are counted; a table nested in a cell is not, because childFrames gives direct
    // children.
    for (QTextFrame* f : d->rootFrame()->childFrames())
        if (auto* t = qobject_cast<QTextTable*>(f))
            l << t;
    return l;
}

QString hucre_metni(QTextTable* t, int s, int k)
{
    // Selects from the first to the last cursor position of the cell, so an empty cell gives an
    // empty string. An inline object comes out as U+FFFC, which uyarilar depends on.
    const QTextTableCell c = t->cellAt(s, k);
    QTextCursor cur = c.firstCursorPosition();
    cur.setPosition(c.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return cur.selectedText();
}

QList<double> genislikler(QTextTable* t)
{
    // rawValue drops the kind of length, so 50 can be a percentage or a fixed size. Tests that
    // care about the kind compare the QTextLength instead.
    QList<double> l;
    for (const QTextLength& g : t->format().columnWidthConstraints())
        l << g.rawValue();
    return l;
}

// A cell without a background brush reads as black, the colour of a default QBrush, so a missing
// shade still differs from the expected greys and signal colours.
QColor zemin(QTextTable* t, int s, int k) { return t->cellAt(s, k).format().background().color(); }

// Paints the laid-out document page by page, as the driver places the content
// area on an A4 sheet.
void boya(_Dizgi& d, QPdfWriter& w)
{
    QPainter p(&w);
    // The document is one tall strip, cut into slices of height H. A strip 2.5 H high gives
    // ceil(2.5) = 3 pages.
    const double H = icerik_h_duzen();
    const int sayfa = int(std::ceil(d.doc->documentLayout()->documentSize().height() / H));
    for (int i = 0; i < sayfa; ++i) {
        // The writer opens its first page when the painter starts, so a new page here for i = 0
        // would leave a blank sheet in front.
        if (i > 0)
            w.newPage();
        p.save();
        // Moves slice i up to the top margin: on the second page a line at document y = H lands at
        // UST - H + H = UST.
        p.translate(SOL, UST - i * H);
        const QRectF alan(0, i * H, ICERIK_W, H);
        // The clip is set after the translation, so it is in document coordinates. It keeps lines
        // of the neighbouring slices out of the margins.
        p.setClipRect(alan);
        // Pages are counted from one here. The number must be set before drawContents, because the
        // inline object handlers run inside that call.
        d.resim_nesnesi->sayfa = i + 1;
        d.doc->drawContents(&p, alan);
        p.restore();
    }
}

}  // namespace

// QtTest runs the private slots in the order of declaration, with initTestCase first, and calls a
// slot ending in _data to supply rows to its namesake. Most checks read the laid-out
// QTextDocument; the ones about pages paint a file in the temporary folder and read it back.
class PdfBloklarTest : public QObject {
    Q_OBJECT

    QTemporaryDir klasor;
    // Shared paint device for layouts that are measured but not painted. It is declared after
    // klasor, so it is destroyed before the folder is removed.
    std::unique_ptr<QPdfWriter> yazici;

    // Leaving out bag gives a document without a revision history. Pass aygit when the result will
    // be painted, so that layout and output use the same device.
    std::unique_ptr<_Dizgi> dizgi(const belge::Belge& b, const QString& dil = QStringLiteral("tr"),
                                  const yayin::OutputContext* bag = nullptr, QPaintDevice* aygit = nullptr)
    {
        return std::make_unique<_Dizgi>(b, dil, sozluk_bag::sozluk(), aygit ? aygit : yazici.get(), bag);
    }

    // Layout and painted output share these settings, because positions are measured at the
    // resolution of the device. The margins are zero since boya adds SOL and UST itself; a page
    // margin would be added on top of them.
    static std::unique_ptr<QPdfWriter> yazici_ac(const QString& yol)
    {
        auto w = std::make_unique<QPdfWriter>(yol);
        w->setResolution(RES);
        w->setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
        w->setPageSize(QPageSize(QPageSize::A4));
        w->setPageMargins(QMarginsF(0, 0, 0, 0));
        return w;
    }

    // Typesets, paints into `ad` and returns the text of every page.
    QStringList yaz_ve_oku(const belge::Belge& b, const QString& ad, const yayin::OutputContext* bag = nullptr,
                           std::function<void(_Dizgi&)> sonra = {})
    {
        const QString yol = klasor.filePath(ad);
        QStringList sayfalar;
        {
            // The inner scope closes the file before qpdf and Poppler open it. d is declared after
            // w, so the layout goes first, while its paint device still exists.
            auto w = yazici_ac(yol);
            auto d = dizgi(b, QStringLiteral("tr"), bag, w.get());
            d->diz();
            if (sonra)
                sonra(*d);
            boya(*d, *w);
        }
        QProcess q;
        q.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), yol});
        q.waitForFinished();
        // qpdf returns a non-zero code for warnings as well as errors. The single marker string
        // then stands in place of the pages, and the caller's text checks fail on it.
        if (q.exitCode() != 0)
            return {QStringLiteral("qpdf --check failed")};
        // A file that cannot be loaded gives a null document and so an empty list. The null
        // rectangle passed to text() asks for the whole page.
        std::unique_ptr<Poppler::Document> pd = Poppler::Document::load(yol);
        for (int i = 0; pd && i < pd->numPages(); ++i)
            sayfalar << pd->page(i)->text(QRectF());
        return sayfalar;
    }

    // The PDF's objects, uncompressed.
    QByteArray qdf(const QString& ad)
    {
        const QString cikti = klasor.filePath(ad + QStringLiteral(".qdf"));
        // Object streams are disabled so that every dictionary stands as readable bytes and can be
        // searched with contains or count. A failed run returns an empty array.
        if (QProcess::execute(QStringLiteral("qpdf"), {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"),
                                                       klasor.filePath(ad), cikti}) != 0)
            return {};
        return ortak::dosya_oku(cikti);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The family name must be in the environment before the dictionary is reset and before the
        // first layout is made.
        qputenv("TS_NUVEL_AILE", PAKET_AILE.toUtf8());
        sozluk_bag::test::sifirla();
        // Starts without an output record. eskimis_resim sets one for a single layout and comes
        // back to this state.
        kaynak::cikti_kaydi_ayarla(std::nullopt);
        QVERIFY(klasor.isValid());
        yazici = yazici_ac(klasor.filePath(QStringLiteral("duzen.pdf")));
    }

    // ------------------------------------------------------------ tables

    void tablolar_()
    {
        // Each block is one case: no columns, surplus and missing cells, no rows with an empty
        // heading, more widths than columns, and headings and cells with missing English. b2 shows
        // what follows a table that has no grid.
        const belge::Belge b = belge_yap(R"([
            {'kimlik':'b1','tur':'tablo','metin':'Boş'},
            {'kimlik':'b2','tur':'paragraf','metin':'Sonra'},
            {'kimlik':'b3','tur':'tablo','metin':'İki {doldur:x}','sutunlar':['A','B'],'satirlar':[['1','2','3'],['4'],[]]},
            {'kimlik':'b4','tur':'tablo','metin':'Üç','sutunlar':['A','','C']},
            {'kimlik':'b5','tur':'tablo','metin':'Verilen','sutunlar':['A','B'],'genislikler':[10,20,30]},
            {'kimlik':'b6','tur':'tablo','metin':'Dil','sutunlar':[{'tr':'Ölçü','en':''},'Düz'],'satirlar':[[{'tr':'beş','en':' '},'{doldur:y}']]}
        ])");
        const auto d = dizgi(b, QStringLiteral("en"));
        d->diz();
        const QList<QTextTable*> t = tablolar(d->doc);
        // Six blocks are recorded, but b2 is a paragraph, which leaves five captions, and b1 has
        // no columns, which leaves four grids. So t[0] belongs to b3, and table number 2 goes with
        // index 0.
        QCOMPARE(t.size(), 4);
        QCOMPARE(d->kayit.size(), 6);
        QCOMPARE(d->basliklar_tablo.size(), 5);

        // No columns: the caption alone, numbered; the next block follows it.
        QCOMPARE(d->kayit[0].blok.text(), QStringLiteral("Table 1: Boş"));
        QCOMPARE(d->kayit[0].blok.next(), d->kayit[1].blok);
        // The caption is one plain run, the fill-in text not highlighted.
        const QTextBlock b3 = d->kayit[2].blok;
        QCOMPARE(b3.text(), QStringLiteral("Table 2: İki [Fill in: x]"));
        QVERIFY(!b3.begin().fragment().charFormat().hasProperty(QTextFormat::BackgroundBrush));
        QCOMPARE(b3.begin().fragment().charFormat().fontPointSize(), 9.5);
        QCOMPARE(b3.blockFormat().topMargin(), 6 * U);

        // Default widths, surplus cells dropped, short rows ruled and empty.
        QCOMPARE(genislikler(t[0]), (QList<double>{50, 50}));
        // One heading row and three data rows. The '3' of the first row has no column and is
        // dropped; the rows ['4'] and [] are filled up to two cells.
        QCOMPARE(t[0]->rows(), 4);
        QCOMPARE(hucre_metni(t[0], 1, 1), QStringLiteral("2"));
        QCOMPARE(hucre_metni(t[0], 2, 1), QString());
        QCOMPARE(t[0]->cellAt(2, 1).format().toTableCellFormat().topBorder(), 0.6 * U);
        QCOMPARE(t[0]->cellAt(3, 0).format().toTableCellFormat().topBorder(), 0.6 * U);
        // This count is what makes Qt repeat the heading on each page the table reaches;
        // uzun_tablo checks the effect.
        QCOMPARE(t[0]->format().headerRowCount(), 1);
        QCOMPARE(t[0]->format().border(), 0.6 * U);
        QCOMPARE(t[0]->format().cellPadding(), 3 * U);
        QCOMPARE(t[0]->format().width(), QTextLength(QTextLength::PercentageLength, 100));
        QCOMPARE(genislikler(t[1]), (QList<double>{100.0 / 3, 100.0 / 3, 100.0 / 3}));
        QCOMPARE(t[1]->rows(), 1);
        // An empty heading is still shaded.
        QCOMPARE(zemin(t[1], 0, 1), QColor("#E6E6E6"));
        // Given widths are kept as they are, neither scaled to 100 nor cut to the two columns.
        QCOMPARE(genislikler(t[2]), (QList<double>{10, 20, 30}));
        // An English cell missing shows the Turkish text highlighted; plain
        // text stays plain; a fill-in place is highlighted.
        QCOMPARE(hucre_metni(t[3], 0, 0), QString::fromUtf8("Ölçü"));
        // Looks at the first fragment of the cell alone, so a highlight that starts later in the
        // text would not count.
        const auto vurgu = [&](int s, int k) {
            return t[3]->cellAt(s, k).firstCursorPosition().block().begin().fragment().charFormat().background().color() ==
                   QColor(cozucu::SARI);
        };
        QVERIFY(vurgu(0, 0));
        QVERIFY(!vurgu(0, 1));
        // The English text of this cell is a single space: blank counts as missing, just like the
        // empty string in the heading.
        QVERIFY(vurgu(1, 0));
        QVERIFY(vurgu(1, 1));
        // The gap after a table: an empty 8 pt line.
        QTextBlock bosluk = d->doc->findBlock(t[0]->lastPosition() + 1);
        QCOMPARE(bosluk.text(), QString());
        QCOMPARE(bosluk.charFormat().fontPointSize(), 8.0);
    }

    void uzun_tablo()
    {
        QByteArray satirlar;
        // 120 rows do not fit on one A4 page. Counting starts at zero, so the last row is 119, and
        // finding it proves that no row was lost at a page break.
        for (int i = 0; i < 120; ++i)
            satirlar += (i ? "," : "") + QByteArray("['Satır ") + QByteArray::number(i) + "','Değer']";
        const belge::Belge b =
            belge_yap("[{'kimlik':'b1','tur':'tablo','metin':'Uzun','sutunlar':['Başlıkbir','Başlıkiki'],'satirlar':[" +
                      satirlar + "]}]");
        const QStringList sayfalar = yaz_ve_oku(b, QStringLiteral("uzun.pdf"));
        QVERIFY(sayfalar.size() >= 2);
        QVERIFY(sayfalar[0].contains(QString::fromUtf8("Başlıkbir")));
        // On the first page the caption precedes the heading, so contains is enough there. On
        // later pages the heading row must be the first text of all; trimming removes white space
        // left by the extraction.
        QVERIFY(sayfalar[1].trimmed().startsWith(QString::fromUtf8("Başlıkbir")));
        QVERIFY(sayfalar.last().trimmed().startsWith(QString::fromUtf8("Başlıkbir")));
        QVERIFY(sayfalar.last().contains(QString::fromUtf8("Satır 119")));
    }

    // ------------------------------------------------------------ revision history

    void gecmis()
    {
        const belge::Belge b = belge_yap("[{'kimlik':'b1','tur':'paragraf','metin':'İlk'}]");
        // Never published: nothing.
        {
            const auto d = dizgi(b);
            QVERIFY(!d->_rev_gecmisi());
            // An empty QTextDocument still holds one paragraph separator, so a count of 1 means
            // that nothing was inserted.
            QCOMPARE(d->doc->characterCount(), 1);
        }
        yayin::OutputContext bag;
        // The first entry has no note and the second has no names, which covers both fallbacks:
        // the text 'İlk yayın' and empty but ruled name cells.
        bag.gecmis = js("[{'revizyon':0,'tarih':'01.02.2024','adlar':{'hazirlayan':{'ad':'Ayşe'},'onaylayan':{'ad':'Can'}}},"
                        "{'revizyon':1,'tarih':'03.04.2024','not':{'tr':'Düzeltme'}}]");
        const auto d = dizgi(b, QStringLiteral("tr"), &bag);
        d->diz();
        QCOMPARE(d->doc->begin().text(), d->cz.E["rev_gecmisi"].get<std::string>().c_str());
        QCOMPARE(d->basliklar_tablo.size(), 1);
        // The history title is listed among the table captions but gets no entry in kayit, which
        // holds the one real block.
        QCOMPARE(d->basliklar_tablo[0], d->doc->begin());
        QCOMPARE(d->kayit.size(), 1);
        const QList<QTextTable*> t = tablolar(d->doc);
        QCOMPARE(t.size(), 1);
        // The six percentages add up to 100: 8 + 13 + 43 + 12 + 12 + 12.
        QCOMPARE(genislikler(t[0]), (QList<double>{8, 13, 43, 12, 12, 12}));
        QCOMPARE(t[0]->rows(), 3);
        QStringList etiketler;
        for (int k = 0; k < 6; ++k)
            etiketler << hucre_metni(t[0], 0, k);
        QStringList beklenen;
        // The expected labels come from the dictionary of the layout, so rewording them there does
        // not break the test, while a changed order or number of columns does.
        for (const Deger& e : d->E["rev_sutunlar"])
            beklenen << json::q(e.get<std::string>());
        QCOMPARE(etiketler, beklenen);
        QCOMPARE(hucre_metni(t[0], 1, 0), QStringLiteral("R0"));
        QCOMPARE(hucre_metni(t[0], 1, 2), QString::fromUtf8("İlk yayın"));
        QCOMPARE(hucre_metni(t[0], 1, 3), QString::fromUtf8("Ayşe"));
        QCOMPARE(hucre_metni(t[0], 1, 4), QString());
        QCOMPARE(t[0]->cellAt(1, 4).format().toTableCellFormat().topBorder(), 0.6 * U);
        QCOMPARE(hucre_metni(t[0], 2, 2), QString::fromUtf8("Düzeltme"));
        // The first block starts a new page after the history.
        QVERIFY(d->kayit[0].blok.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
        // The gap here is 14 pt, against 8 pt after an ordinary table and 6 pt after a warning
        // box.
        QCOMPARE(d->doc->findBlock(t[0]->lastPosition() + 1).charFormat().fontPointSize(), 14.0);

        // A long history repeats its column labels on the next page.
        Deger uzun = Deger::array();
        for (int i = 0; i < 90; ++i)
            uzun.push_back(Deger{{"revizyon", i}, {"tarih", "01.01.2024"}, {"not", {{"tr", "Değişiklik"}}}});
        yayin::OutputContext uzun_bag;
        uzun_bag.gecmis = uzun;
        const QStringList sayfalar = yaz_ve_oku(b, QStringLiteral("gecmis.pdf"), &uzun_bag);
        // The history needs at least two pages, and the block behind it starts one more, hence
        // three.
        QVERIFY(sayfalar.size() >= 3);
        QVERIFY(sayfalar[1].trimmed().startsWith(QStringLiteral("Rev.")));
        QVERIFY(sayfalar[1].contains(json::q(d->E["rev_sutunlar"][2].get<std::string>())));
    }

    // ------------------------------------------------------------ safety warnings

    void uyarilar_data()
    {
        QTest::addColumn<QString>("dil");
        QTest::addColumn<QString>("duzey");
        QTest::addColumn<QString>("isaret");
        QTest::addColumn<QString>("yazi");
        QTest::addColumn<QString>("sozcuk");
        QTest::newRow("tehlike") << "tr" << "'tehlike'" << "#C8102E" << "#FFFFFF" << QString::fromUtf8("TEHLİKE");
        QTest::newRow("uyari") << "tr" << "'uyari'" << "#FF8200" << "#000000" << QStringLiteral("UYARI");
        QTest::newRow("dikkat") << "tr" << "'dikkat'" << "#FFD100" << "#000000" << QString::fromUtf8("DİKKAT");
        // Without the field the block is treated as 'uyari', with the same colours and word as the
        // row above.
        QTest::newRow("yok") << "tr" << "" << "#FF8200" << "#000000" << QStringLiteral("UYARI");
        QTest::newRow("danger") << "en" << "'tehlike'" << "#C8102E" << "#FFFFFF" << QStringLiteral("DANGER");
        QTest::newRow("warning") << "en" << "'uyari'" << "#FF8200" << "#000000" << QStringLiteral("WARNING");
        QTest::newRow("caution") << "en" << "'dikkat'" << "#FFD100" << "#000000" << QStringLiteral("CAUTION");
    }
    void uyarilar()
    {
        QFETCH(QString, dil);
        QFETCH(QString, duzey);
        QFETCH(QString, isaret);
        QFETCH(QString, yazi);
        QFETCH(QString, sozcuk);
        // The level carries its own quotes, so 'tehlike' becomes ,'uyari_duzeyi':'tehlike' in the
        // JSON. An empty value leaves the field out altogether, which is not the same as null; see
        // uyari_duzeyi_hatali.
        const QString alan = duzey.isEmpty() ? QString() : QStringLiteral(",'uyari_duzeyi':") + duzey;
        const belge::Belge b = belge_yap(
            ("[{'kimlik':'b1','tur':'guvenlik_uyarisi','metin':'Dön {doldur:x}'" + alan + "},{'kimlik':'b2','tur':'paragraf','metin':'P'}]")
                .toUtf8());
        const auto d = dizgi(b, dil);
        d->diz();
        QCOMPARE(d->uyarilar.size(), 1);
        QTextTable* t = d->uyarilar[0];
        // A warning is recorded by its table and its blok stays invalid. Code that walks kayit
        // must therefore test tablo first or pass both, as sayfasi and ust_alt accept.
        QCOMPARE(d->kayit[0].tablo, t);
        QVERIFY(!d->kayit[0].blok.isValid());
        const QTextTableFormat f = t->format();
        QCOMPARE(f.border(), 1.2 * U);
        QCOMPARE(f.borderBrush().color(), QColor(isaret));
        QCOMPARE(f.topMargin(), 4 * U);
        QCOMPARE(f.cellPadding(), 4 * U);
        // The sign column has a fixed width and the text column takes what is left of the line.
        QCOMPARE(f.columnWidthConstraints()[0], QTextLength(QTextLength::FixedLength, 62 * U));
        QCOMPARE(f.columnWidthConstraints()[1].type(), QTextLength::VariableLength);
        // Nothing comes before this box, so no break is requested. ilk_blok_kesilir covers the
        // case with contents in front.
        QVERIFY(!f.hasProperty(QTextFormat::PageBreakPolicy));
        QCOMPARE(zemin(t, 0, 0), QColor(isaret));
        QCOMPARE(t->cellAt(0, 1).format().toTableCellFormat().leftBorderBrush().color(), QColor(isaret));
        // The triangle is an inline object, which selectedText returns as the object replacement
        // character, followed by a space and the signal word.
        QCOMPARE(hucre_metni(t, 0, 0), QString(QChar::ObjectReplacementCharacter) + QLatin1Char(' ') + sozcuk);
        const QTextBlock hb = t->cellAt(0, 0).firstCursorPosition().block();
        auto it = hb.begin();
        QCOMPARE(it.fragment().charFormat().objectType(), UCGEN);
        // The object has a format of its own and so forms the first fragment; the next one holds
        // the word and its text colour.
        ++it;
        QCOMPARE(it.fragment().charFormat().foreground().color(), QColor(yazi));
        QCOMPARE(it.fragment().charFormat().fontWeight(), int(QFont::Bold));
        // Just the start is compared, since the text put in for the fill-in place depends on the
        // language of the row.
        QVERIFY(hucre_metni(t, 0, 1).startsWith(QString::fromUtf8("Dön ")));
        QCOMPARE(d->doc->findBlock(t->lastPosition() + 1).charFormat().fontPointSize(), 6.0);
    }

    // After the contents, the first block's own first paragraph or table breaks.
    void ilk_blok_kesilir_data()
    {
        QTest::addColumn<QByteArray>("blok");
        QTest::newRow("uyari") << QByteArray("{'kimlik':'b1','tur':'guvenlik_uyarisi','metin':'U'}");
        QTest::newRow("tablo") << QByteArray("{'kimlik':'b1','tur':'tablo','metin':'T','sutunlar':['A']}");
        QTest::newRow("resim") << QByteArray("{'kimlik':'b1','tur':'resim','metin':'R'}");
    }
    void ilk_blok_kesilir()
    {
        QFETCH(QByteArray, blok);
        belge::Belge b = belge_yap("[" + blok + ",{'kimlik':'b2','tur':'bolum','metin':'B'}]");
        // belge_yap switches the contents off. The section b2 supplies its one entry, so the
        // contents fill page 1 and the first block must open page 2.
        b.icindekiler = true;
        const auto d = dizgi(b);
        d->diz();
        QCOMPARE(d->toc.size(), 1);
        const KayitGirdisi& k = d->kayit[0];
        // The break sits on whatever the block begins with: the table format of a warning box, or
        // otherwise the block format of its first paragraph.
        const auto politika = k.tablo ? k.tablo->format().pageBreakPolicy() : k.blok.blockFormat().pageBreakPolicy();
        QCOMPARE(politika, QTextFormat::PageBreak_AlwaysBefore);
        QCOMPARE(d->sayfasi(k.blok, k.tablo).first, 2);
        QCOMPARE(d->kayit[1].blok.blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_Auto);
    }

    void uyari_duzeyi_hatali_data()
    {
        QTest::addColumn<QByteArray>("duzey");
        // A level that is present but null is an error, whereas a missing one falls back to
        // 'uyari'.
        QTest::newRow("bos") << QByteArray("null");
        QTest::newRow("bilinmeyen") << QByteArray("'acil'");
        QTest::newRow("sayi") << QByteArray("2");
    }
    void uyari_duzeyi_hatali()
    {
        QFETCH(QByteArray, duzey);
        const belge::Belge b =
            belge_yap("[{'kimlik':'bzz','tur':'guvenlik_uyarisi','metin':'U','uyari_duzeyi':" + duzey + "}]");
        // Construction and layout both run inside the lambda, so the error is caught whichever of
        // the two throws it.
        const auto h = ortak::hatasi<belge::BelgeHatasi>([&] { dizgi(b)->diz(); });
        QVERIFY(h);
        // The message has to name the block, so that the user can find it; 'bzz' is unlikely to
        // occur in it by chance.
        QVERIFY(QString::fromUtf8(h->what()).contains(QStringLiteral("bzz")));
    }

    // The triangle: 13.8 pt by 12 pt, painted as vectors (no image, no U+26A0).
    void ucgen()
    {
        _Ucgen u;
        // The size is fixed: neither a document, a position nor a format is needed to work it out,
        // hence the null and empty arguments.
        QCOMPARE(u.intrinsicSize(nullptr, 0, QTextFormat()), QSizeF(12 * PT * 1.15, 12 * PT));
        const belge::Belge b = belge_yap(
            "[{'kimlik':'b1','tur':'guvenlik_uyarisi','uyari_duzeyi':'tehlike','metin':'Elektrik'}]");
        const QStringList sayfalar = yaz_ve_oku(b, QStringLiteral("ucgen.pdf"));
        QCOMPARE(sayfalar.size(), 1);
        QVERIFY(sayfalar[0].contains(QString::fromUtf8("TEHLİKE")));
        QVERIFY(!sayfalar[0].contains(QChar(0x26A0)));
        const QByteArray nesneler = qdf(QStringLiteral("ucgen.pdf"));
        // qdf returns nothing when it fails, and the search below would then pass without having
        // looked at any object.
        QVERIFY(!nesneler.isEmpty());
        QVERIFY(!nesneler.contains("/Subtype /Image"));
    }

    // A box split over a page boundary is moved whole by the page rules.
    void bolunen_kutu_tasinir()
    {
        // More and more lines before a long box, until the box is split.
        for (int n = 30; n < 90; ++n) {
            // How many lines fill a page depends on the font, so the split point is searched for.
            // The box holds 60 repeats to be several lines high, which lets some n between 30 and
            // 89 leave it across the boundary.
            QByteArray bl = "[";
            for (int i = 0; i < n; ++i)
                bl += "{'kimlik':'p" + QByteArray::number(i) + "','tur':'paragraf','metin':'Satır'},";
            bl += "{'kimlik':'u1','tur':'guvenlik_uyarisi','metin':'" + QByteArray("Uzun uyarı metni ").repeated(60) +
                  "'}]";
            const belge::Belge b = belge_yap(bl);
            const auto d = dizgi(b);
            d->diz();
            // A table is measured by passing an invalid block in front of it. The pair is its top
            // and bottom in the document strip.
            const auto [ust, alt] = d->ust_alt({}, d->uyarilar[0]);
            if (!kutu_bolunmus_mu(ust, alt))
                continue;
            // The return value counts the changes made. A change alters formats, so the document
            // is laid out again before the box is measured.
            QCOMPARE(d->sayfa_kurallari(), 1);
            d->tam_duzen();
            const auto [ust2, alt2] = d->ust_alt({}, d->uyarilar[0]);
            QVERIFY(!kutu_bolunmus_mu(ust2, alt2));
            // icerik_sayfasi counts from zero, so 1 is the second page: the box moved past the
            // boundary that had split it.
            QCOMPARE(icerik_sayfasi(ust2), 1);
            // A second run finds nothing to change, so repeating the rules until they return 0
            // comes to an end.
            QCOMPARE(d->sayfa_kurallari(), 0);
            return;
        }
        QFAIL("no split box");
    }

    // ------------------------------------------------------------ images and drawings

    void resimler()
    {
        // The folder stands beside the path given to b.yol below, and pictures are found from
        // there. The document file itself is not created.
        const QString kaynaklar = klasor.filePath(QStringLiteral("r/kaynaklar"));
        QVERIFY(QDir().mkpath(kaynaklar));
        // The 2:1 shape makes the height follow from the width in the checks below.
        QImage png(40, 20, QImage::Format_RGB32);
        png.fill(Qt::red);
        QVERIFY(png.save(kaynaklar + QStringLiteral("/P1.png")));
        QByteArray kesik = ortak::dosya_oku(kaynaklar + QStringLiteral("/P1.png"));
        // Half a PNG keeps its header but lacks image data. It must be reported like a missing
        // file, not drawn.
        kesik.chop(kesik.size() / 2);
        ortak::dosya_yaz(kaynaklar + QStringLiteral("/KES.png"), kesik);
        // The two drawings differ in the case of their extension, and both must be found. Their
        // content is a bare header line, which is enough for typesetting.
        ortak::dosya_yaz(kaynaklar + QStringLiteral("/CIZ.PDF"), "%PDF-1.4\n");
        ortak::dosya_yaz(kaynaklar + QStringLiteral("/CIZ2.pdf"), "%PDF-1.4\n");

        // r1 has a 'rapor' link first, so the search must go on to the 'parca' link. r1 and r5
        // share one picture, r3 has no link, and r4 and r6 share the cut one.
        belge::Belge b = belge_yap(R"([
            {'kimlik':'r1','tur':'resim','metin':'Bir','baglar':[{'tur':'rapor'},{'tur':'parca','kod':'P1','revizyon':''}]},
            {'kimlik':'r2','tur':'resim','metin':'Yok','baglar':[{'tur':'parca','kod':'ÖRNEK-YOK-1','revizyon':'R01'}]},
            {'kimlik':'r3','tur':'resim','metin':'Bağsız'},
            {'kimlik':'r4','tur':'resim','metin':'Kesik','baglar':[{'tur':'parca','kod':'KES'}]},
            {'kimlik':'r5','tur':'resim','metin':'İki','baglar':[{'tur':'parca','kod':'P1'}]},
            {'kimlik':'r6','tur':'resim','metin':'Kesik yine','baglar':[{'tur':'parca','kod':'KES'}]},
            {'kimlik':'r7','tur':'resim','metin':'Çizim','baglar':[{'tur':'parca','kod':'CIZ','revizyon':'R00'}]},
            {'kimlik':'r8','tur':'resim','metin':'Çizim iki','baglar':[{'tur':'parca','kod':'CIZ2'}]},
            {'kimlik':'p1','tur':'paragraf','metin':'Sonra'}
        ])");
        b.yol = klasor.filePath(QStringLiteral("r/belge.tnvl"));
        const QString yol = klasor.filePath(QStringLiteral("resim.pdf"));
        auto w = yazici_ac(yol);
        auto d = dizgi(b, QStringLiteral("tr"), nullptr, w.get());
        d->diz();

        // One image, one resource, reused.
        QCOMPARE(d->resimler.size(), size_t(1));
        QCOMPARE(d->resimler.begin()->second.first, QStringLiteral("resim1"));
        QCOMPARE(d->kayit.size(), 9);
        const QTextBlock r1 = d->kayit[0].blok;
        QCOMPARE(r1.blockFormat().alignment(), Qt::Alignment(Qt::AlignHCenter));
        const QTextImageFormat g = r1.begin().fragment().charFormat().toImageFormat();
        QCOMPARE(g.name(), QStringLiteral("resim1"));
        QCOMPARE(g.width(), 0.8 * ICERIK_W_U);
        // Multiplying from the left keeps this in floating point: 0.8 * W * 20 / 40 = 0.4 * W,
        // while 20 / 40 alone would be integer 0.
        QCOMPARE(g.height(), 0.8 * ICERIK_W_U * 20 / 40);
        QCOMPARE(d->kayit[4].blok.begin().fragment().charFormat().toImageFormat().name(), QStringLiteral("resim1"));
        // The space between code and revision stays when the revision is empty. Without a link, as
        // in r3, the whole bracket is left out.
        QCOMPARE(r1.next().text(), QString::fromUtf8("Şekil 1: Bir  (P1 )"));
        QVERIFY(r1.next().begin().fragment().charFormat().fontItalic());
        QCOMPARE(r1.next().begin().fragment().charFormat().fontPointSize(), 9.0);

        // Missing ones: highlighted notes, numbers kept, listed.
        QCOMPARE(d->kayit[1].blok.text(), QString::fromUtf8("[Resim bulunamadı: ÖRNEK-YOK-1 R01]"));
        QCOMPARE(d->kayit[1].blok.begin().fragment().charFormat().background().color(), QColor(cozucu::SARI));
        QCOMPARE(d->kayit[1].blok.next().text(), QString::fromUtf8("Şekil 2: Yok  (ÖRNEK-YOK-1 R01)"));
        QCOMPARE(d->kayit[2].blok.text(), QString::fromUtf8("[Resim bulunamadı: ? ]"));
        QCOMPARE(d->kayit[2].blok.next().text(), QString::fromUtf8("Şekil 3: Bağsız"));
        QCOMPARE(d->kayit[3].blok.text(), QString::fromUtf8("[Resim bulunamadı: KES ]"));
        // The list has one entry per figure, so KES appears twice. Here the trailing space is
        // trimmed, unlike in the note printed on the page.
        QCOMPARE(d->bulunamayan, (QStringList{"ÖRNEK-YOK-1 R01", "?", "KES", "KES"}));

        // Drawings: caption at the top of a page of its own, the next block on a new page.
        QCOMPARE(d->cizimler.size(), 2);
        QCOMPARE(d->cizimler[0].kimlik, QStringLiteral("r7"));
        QVERIFY(d->cizimler[0].yol.endsWith(QStringLiteral("CIZ.PDF")));
        const QTextBlock c1 = d->cizimler[0].blok;
        QCOMPARE(c1.text(), QString::fromUtf8("Şekil 7: Çizim  (CIZ R00)"));
        QCOMPARE(c1.begin().fragment().charFormat().fontWeight(), int(QFont::Bold));
        // A drawing puts no picture paragraph in the text, so its entry in kayit points to the
        // caption.
        QCOMPARE(d->kayit[6].blok, c1);
        const int s1 = d->sayfasi(c1).first;
        const int s2 = d->sayfasi(d->cizimler[1].blok).first;
        const int s3 = d->sayfasi(d->kayit[8].blok).first;
        QCOMPARE(s2, s1 + 1);
        QCOMPARE(s3, s2 + 1);
        // At the top of its page (below the previous block's bottom margin).
        QVERIFY(d->ust_alt(c1).first - (s1 - 1) * icerik_h_duzen() < 40);
        QVERIFY(d->kayit[8].blok.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);

        // The bitmap is left to post-processing: the painting draws no image
        // and records both figures of it, at 80 % of the text width.
        boya(*d, *w);
        // One bitmap with two places: r1 and r5 refer to the same entry, which is why sira is 0
        // for both below.
        QCOMPARE(d->resim_nesnesi->resimler.size(), size_t(1));
        QCOMPARE(d->resim_nesnesi->yerler.size(), size_t(2));
        for (const _Resim::Yer& y : d->resim_nesnesi->yerler) {
            QCOMPARE(y.sira, 0);
            QCOMPARE(y.etiket, QStringLiteral("P1"));
            QVERIFY(std::abs(y.kutu.width() - 0.8 * ICERIK_W) < 2);
            QVERIFY(std::abs(y.kutu.height() - 0.4 * ICERIK_W) < 2);
            // The clip is recorded in sheet coordinates. boya shifts each slice to SOL and UST, so
            // the rectangle is the same whatever the page.
            QCOMPARE(y.kirp, QRectF(SOL, UST, ICERIK_W, icerik_h_duzen()));
        }
        // The layout goes before the writer it was measured on, and both are gone before qpdf
        // reads the file.
        d.reset();
        w.reset();
        const QByteArray nesneler = qdf(QStringLiteral("resim.pdf"));
        QCOMPARE(nesneler.count("/Subtype /Image"), 0);
    }

    void eskimis_resim()
    {
        const QString k = klasor.filePath(QStringLiteral("kayit"));
        QVERIFY(QDir().mkpath(k));
        const auto satir = [](const char* rev) {
            return QByteArray("{\"tur\":\"cikti\",\"kod\":\"E1\",\"cikti\":\"jpg\",\"rev\":\"") + rev +
                   "\",\"durum\":\"uretildi\",\"yol\":\"\"}\n";
        };
        // Two records for the same code, one per line. The figure asks for R00 while the later
        // record is R01, so its picture is out of date.
        ortak::dosya_yaz(k + QStringLiteral("/ciktilar.jsonl"), satir("R00") + satir("R01"));
        kaynak::cikti_kaydi_ayarla(k);
        const belge::Belge b = belge_yap(
            "[{'kimlik':'r1','tur':'resim','metin':'Eski','baglar':[{'tur':'parca','kod':'E1','revizyon':'R00'}]}]");
        const auto d = dizgi(b);
        d->diz();
        // Put back right after the layout and before the checks, because a failing QCOMPARE
        // returns at once and would leave the record set for whatever runs next.
        kaynak::cikti_kaydi_ayarla(std::nullopt);
        QCOMPARE(d->kayit[0].blok.text(), QString::fromUtf8("[Resim eskidi: E1 R00 → güncel R01]"));
        // An outdated picture goes into the same list as a missing one, with the revision that was
        // asked for.
        QCOMPARE(d->bulunamayan, QStringList{"E1 R00"});
    }
};

// Creates the application object that fonts and text layout need. The moc output is included below
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(PdfBloklarTest)
#include "test_pdf_bloklar.moc"
