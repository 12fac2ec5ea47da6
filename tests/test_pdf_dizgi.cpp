// The PDF typesetter: geometry and formats, heading numbers, typesetting a
// document, page positions and the page-break rules.
#include <QtTest>
#include <QAbstractTextDocumentLayout>
#include <QPdfWriter>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextLayout>

#include <map>
#include <optional>

#include "nv/belge.h"
#include "nv/json.h"
#include "nv/kaynak.h"
#include "nv/sozluk_bag.h"
#include "nv/yayin.h"
#include "ortak.h"
#include "pdf/pdf.h"

using namespace nv;
using namespace nv::pdf;
using json::Deger;
using ortak::js;

// The test data tables carry Deger values through QTest::addColumn and QFETCH, which store them in
// a QVariant. That needs the type declared to the meta-type system, at global scope, before the
// first use.
Q_DECLARE_METATYPE(Deger)

namespace {

// NV_AILE_PAKET has to expand to a string literal, because QStringLiteral works at compile time.
// initTestCase hands the value on through the environment.
const QString PAKET_AILE = QStringLiteral(NV_AILE_PAKET);

// A document with the given blocks (JSON list, single quotes).
belge::Belge belge_yap(const char* bloklar, bool icindekiler = true)
{
    // A plain string in "metin" is copied to both languages, so short test documents typeset in
    // Turkish and English alike. A "metin" that is already an object per language stays as it is;
    // diz_ingilizce relies on that to give an empty English text.
    Deger bl = js(bloklar);
    for (Deger& x : bl)
        if (x.contains("metin") && x["metin"].is_string())
            x["metin"] = Deger{{"tr", x["metin"]}, {"en", x["metin"]}};
    belge::Belge b;
    b.bloklar = belge::Bloklar::json_den(bl);
    b.icindekiler = icindekiler;
    return b;
}

// The block must hold at least one character: the first fragment is read without a check for an
// empty block.
QTextCharFormat ilk_bicim(const QTextBlock& b) { return b.begin().fragment().charFormat(); }

// The typesetter's text blocks recorded for the document blocks, by identifier.
QHash<QString, QTextBlock> bloklar(const _Dizgi& d)
{
    // The values are handles into d's document, so the hash is usable while d lives. If two
    // records shared an identifier, the later one would replace the earlier.
    QHash<QString, QTextBlock> h;
    for (const KayitGirdisi& k : d.kayit)
        h.insert(k.kimlik, k.blok);
    return h;
}

// Runs the page-rule passes as the driver does: at most four, a full layout
// after each pass that moved something. Returns the counts.
QList<int> gecisler(_Dizgi& d)
{
    // A list that ends in 0 means the rules settled, for example {1, 0}. Four non-zero counts mean
    // the limit was reached with something still moving. The layout after a pass is needed because
    // the next pass reads block positions; after a pass that moved nothing the positions still
    // hold.
    QList<int> sayilar;
    for (int i = 0; i < 4; ++i) {
        const int n = d.sayfa_kurallari();
        sayilar << n;
        if (n == 0)
            break;
        d.tam_duzen();
    }
    return sayilar;
}


// A user manual of `bolum` sections: headings of three levels, paragraphs of
// varying length, tables of 5 to 25 rows with captions, warning boxes, image
// blocks whose image is missing, contents.
Deger kilavuz_bloklari(int bolum, bool sik = false)
{
    // The dense variant (`sik`) gives each section 4 paragraphs of 4 to 7 repeats of this
    // sentence, the other one 1 to 4 paragraphs of 1 to 6 repeats. All lengths follow from the
    // section and paragraph index, so two calls with the same arguments give the same document.
    const std::string tr =
        "Makinenin çalıştırılmasından önce koruyucuların yerinde olduğu, acil durdurma düğmesinin çalıştığı ve "
        "çalışma alanında kimsenin bulunmadığı İşletmeci tarafından denetlenir. ";
    Deger bl = Deger::array();
    int n = 0;
    // One counter runs through all kinds of block, so identifiers are unique and follow document
    // order: b0, b1, b2.
    const auto kimlik = [&] { return "b" + std::to_string(n++); };
    for (int i = 0; i < bolum; ++i) {
        bl.push_back(Deger{{"kimlik", kimlik()}, {"tur", "bolum"}, {"duzey", 1 + i % 3}, {"metin", "Bölüm"}});
        for (int k = 0; k < (sik ? 4 : 1 + (i * 7) % 4); ++k) {
            std::string m;
            for (int r = 0; r < (sik ? 4 + (i + k) % 4 : 1 + (i + k) % 6); ++r)
                m += tr;
            bl.push_back(Deger{{"kimlik", kimlik()}, {"tur", "paragraf"}, {"metin", m}});
        }
        // Row counts come from (i * 7) % 21. In the dense variant sections 0, 4, 8 and 12 get 5,
        // 12, 19 and again 5 rows. In the other variant i is a multiple of 3, the remainder is 0
        // and the table has 5 rows.
        if (i % (sik ? 4 : 3) == 0) {
            Deger satirlar = Deger::array();
            for (int s = 0; s < 5 + (i * 7) % 21; ++s)
                satirlar.push_back(Deger::array({"Ölçü " + std::to_string(s), "Değer"}));
            bl.push_back(Deger{{"kimlik", kimlik()}, {"tur", "tablo"}, {"metin", "Ölçümler"},
                               {"sutunlar", Deger::array({"Ölçü", "Değer"})}, {"satirlar", satirlar}});
        }
        // Dense sections with an index divisible by 4 have a table and then a box directly after
        // it, which is the case the "sik kilavuz" row needs. In the other variant the boxes fall
        // in odd sections and hold the sentence twice.
        if (i % 2 == (sik ? 0 : 1))
            bl.push_back(Deger{{"kimlik", kimlik()}, {"tur", "guvenlik_uyarisi"}, {"metin", sik ? tr : tr + tr}});
        // The figure has no "baglar", so no source can be found for it and it is reported as "?"
        // in bulunamayan; kesimli_kurallar counts on that.
        if (i % 5 == (sik ? 0 : 2))
            bl.push_back(Deger{{"kimlik", kimlik()}, {"tur", "resim"}, {"metin", "Görünüm"}});
    }
    return bl;
}

// Every page break of a typeset document: block positions and table starts.
QList<int> kesmeler(const _Dizgi& d)
{
    // Block positions are entered as they are and box tables as the negative of their first
    // position, so the two cannot be confused. A break on the first block gives 0; a break on a
    // table that opens the document gives -1, since its first cell starts at position 1. Blocks
    // inside cells are walked too.
    QList<int> k;
    for (QTextBlock b = d.doc->begin(); b.isValid(); b = b.next())
        if (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            k << b.position();
    for (QTextTable* t : d.uyarilar)
        if (t->format().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            k << -t->firstPosition();
    return k;
}

// Top of the document's first item (the table its first block opens, or
// that block) in document coordinates.
double ilk_oge_ustu(const _Dizgi& d)
{
    // A frame's first position is one past the character that opens it. A table at the very start
    // has first position 1, and 1 - 1 matches the first block's position 0. The rectangles come
    // from kutu and not from the layout, as this also runs on a cut document.
    const QTextBlock b = d.doc->begin();
    const QList<QTextFrame*> c = d.doc->rootFrame()->childFrames();
    if (!c.isEmpty() && c.first()->firstPosition() - 1 == b.position())
        return d.kutu(c.first()).top();
    return d.kutu(b).top();
}

}  // namespace

// Each test builds its own typesetter with dizgi(), then calls diz() and reads the records it
// left. The folder and the PDF writer are shared by all tests, and files put in the folder stay
// there for later ones. Qt Test runs initTestCase first and the other slots in the order they are
// declared; a slot with the suffix _data supplies the rows for the test of the same name.
class PdfDizgiTest : public QObject {
    Q_OBJECT

    QTemporaryDir klasor;
    // Created in initTestCase. It is declared after the folder, so it is destroyed first, before
    // the folder holding its file is removed.
    std::unique_ptr<QPdfWriter> yazici;

    // Returns a typesetter on which nothing has run yet; the caller decides between diz(),
    // diz(false) and single steps. The writer is passed as a plain pointer and stays owned by the
    // test class, so initTestCase must have run.
    std::unique_ptr<_Dizgi> dizgi(const belge::Belge& b, const QString& dil = QStringLiteral("tr"))
    {
        return std::make_unique<_Dizgi>(b, dil, sozluk_bag::sozluk(), yazici.get());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The environment variable is set before the first typesetter exists, and the writer gets
        // its resolution before any layout is made against it.
        qputenv("TS_NUVEL_AILE", PAKET_AILE.toUtf8());
        sozluk_bag::test::sifirla();
        QVERIFY(klasor.isValid());
        yazici = std::make_unique<QPdfWriter>(klasor.filePath(QStringLiteral("duzen.pdf")));
        yazici->setResolution(RES);
    }

    // ------------------------------------------------------------ geometry and formats

    void geometri()
    {
        // The order of the keys matters here as well as their names: the loop below pairs the
        // values with `beklenen` by position.
        QCOMPARE(ortak::anahtarlar(GEOMETRI),
                 (QStringList{"sayfa_w", "sayfa_h", "sol", "sag", "alt"}));
        // Lengths in points, at 72 to the inch. 595.275591 x 841.889764 is A4, 210 x 297 mm; the
        // margins are 20, 15 and 22 mm. The expected values have six decimals, hence the tolerance
        // of half a unit in the sixth.
        const double beklenen[] = {595.275591, 841.889764, 56.692913, 42.519685, 62.362205};
        int i = 0;
        for (const auto& [k, v] : GEOMETRI.items())
            QVERIFY2(std::fabs(v.get<double>() - beklenen[i++]) < 5e-7, k.c_str());
        QCOMPARE(ICERIK_W, SAYFA_W - SOL - SAG);
        QCOMPARE(ICERIK_H, SAYFA_H - UST - ALT);
        // Worked through: 841.889764 - 85.039370 (top) - 62.362205 (bottom) = 694.488189 points,
        // times 25/6 pixels per point = 2893.700787.
        QVERIFY(std::fabs(ICERIK_H - 2893.700787) < 5e-7);
        QVERIFY(std::fabs(ICERIK_W_U - 661.417323) < 5e-7);
        // Qt's text layout counts in steps of 1/64 pixel. 2893.700787 * 64 = 185196.85, cut to
        // 185196, and 185196 / 64 = 2893.6875. The layout's page is therefore about 0.013 pixel
        // shorter than ICERIK_H, and page numbers must be worked out with this height.
        QCOMPARE(icerik_h_duzen(), 2893.6875);
        QCOMPARE(BASLIK_BOY(1), 14.0);
        QCOMPARE(BASLIK_BOY(2), 12.0);
        QCOMPARE(BASLIK_BOY(3), 11.0);
        // Levels outside 1 to 3 do not fail: on either side they get the size of level 3.
        QCOMPARE(BASLIK_BOY(0), 11.0);
        QCOMPARE(BASLIK_BOY(4), 11.0);
    }

    void blok_bicimi()
    {
        // Two scales meet in a block format. The space above and below is in units of U: 5.333333
        // is 4 points at 4/3. The left margin is in units of PT: 41.666667 is 10 points at 25/6.
        // Mixing them up changes a distance by a factor of about three.
        const QTextBlockFormat v = _bf();
        QCOMPARE(v.topMargin(), 0.0);
        QVERIFY(std::fabs(v.bottomMargin() - 5.333333) < 5e-7);
        QCOMPARE(v.leftMargin(), 0.0);
        QCOMPARE(v.alignment(), Qt::Alignment(Qt::AlignLeft));
        // The getter returns PageBreak_Auto for an unset policy too, so hasProperty is what tells
        // that the property was left out.
        QVERIFY(!v.hasProperty(QTextFormat::PageBreakPolicy));
        QVERIFY(std::fabs(_bf(0, 4, 10).leftMargin() - 41.666667) < 5e-7);
        const QTextBlockFormat k = _bf(6, 3, 0, Qt::AlignJustify, true);
        QCOMPARE(k.pageBreakPolicy(), QTextFormat::PageBreak_AlwaysBefore);
        QCOMPARE(k.topMargin(), 6 * U);
        QCOMPARE(k.alignment(), Qt::Alignment(Qt::AlignJustify));
    }

    void karakter_bicimi()
    {
        // Weight and italics are set even at their normal values, while the colour is left out
        // when none is given, whether by default or as a null string. The getters give the same
        // answer for unset and default values, hence the hasProperty checks.
        const QTextCharFormat v = _cf();
        QCOMPARE(v.fontFamilies().toStringList(), QStringList{"Calibri"});
        QCOMPARE(v.fontStyleStrategy(), QFont::PreferNoShaping);
        QCOMPARE(v.fontPointSize(), 10.0);
        QVERIFY(v.hasProperty(QTextFormat::FontWeight));
        QCOMPARE(v.fontWeight(), int(QFont::Normal));
        QVERIFY(v.hasProperty(QTextFormat::FontItalic));
        QVERIFY(!v.fontItalic());
        QVERIFY(!v.hasProperty(QTextFormat::ForegroundBrush));
        QVERIFY(!_cf(10, false, QString()).hasProperty(QTextFormat::ForegroundBrush));
        const QTextCharFormat k = _cf(9, true, QStringLiteral("#FFFFFF"), true);
        QCOMPARE(k.fontWeight(), int(QFont::Bold));
        QVERIFY(k.fontItalic());
        QCOMPARE(k.foreground().color(), QColor("#FFFFFF"));

        // The plain font has to agree with the character format in family and style strategy. With
        // a different shaping strategy the same text could come out at another width.
        const QFont f = yazi(9, true);
        QCOMPARE(f.family(), QStringLiteral("Calibri"));
        QCOMPARE(f.pointSizeF(), 9.0);
        QVERIFY(f.bold());
        QCOMPARE(f.styleStrategy(), QFont::PreferNoShaping);
        QVERIFY(!yazi().bold());
    }

    void parcalar_yazilir()
    {
        // An empty list leaves the cursor where it was. Of the four parts, "doldur" and "eksik"
        // get the same yellow background, and an unknown kind is written like plain text. The
        // highlight must not leak into the caller's format or the part that follows.
        QTextDocument d;
        QTextCursor c(&d);
        const QTextCharFormat cf = _cf(10, true);
        _yaz_parcalar(c, {}, cf);
        QCOMPARE(c.position(), 0);
        _yaz_parcalar(c, {{"a", "duz"}, {"b", "doldur"}, {"c", "eksik"}, {"d", "baska"}}, cf);
        QCOMPARE(d.toPlainText(), QStringLiteral("abcd"));
        QCOMPARE(cf, _cf(10, true));
        QStringList zeminler;
        // Qt joins neighbouring text of equal format into one fragment, so the two highlighted
        // parts come back as "bc" and four parts give three fragments.
        for (auto it = d.begin().begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            QVERIFY(f.fontWeight() == QFont::Bold);
            zeminler << (f.hasProperty(QTextFormat::BackgroundBrush) ? f.background().color().name(QColor::HexRgb)
                                                                    : QStringLiteral("-")) +
                            QLatin1Char(':') + it.fragment().text();
        }
        QCOMPARE(zeminler, (QStringList{"-:a", "#fff200:bc", "-:d"}));
    }

    // ------------------------------------------------------------ heading numbers

    void numaralar_data()
    {
        // A heading raises the counter of its level and clears the deeper ones: 1,2,2,3,1,2 gives
        // 1., 1.1, 1.2, 1.2.1, 2., 2.1. A level that was skipped counts as 0, so 1 followed by 3
        // gives 1.0.1.
        QTest::addColumn<Deger>("duzeyler");
        QTest::addColumn<QStringList>("beklenen");
        QTest::newRow("sira") << js("[1,2,2,3,1,2]") << QStringList{"1.", "1.1", "1.2", "1.2.1", "2.", "2.1"};
        QTest::newRow("ikinci duzey once") << js("[2]") << QStringList{"0.1"};
        QTest::newRow("ucuncu dogrudan") << js("[1,3]") << QStringList{"1.", "1.0.1"};
        // Levels are brought into the range 1 to 3 first: 0 becomes 1, 4 becomes 3, the string '2'
        // becomes 2, -3 becomes 1 and 2.9 is cut to 2.
        QTest::newRow("sinirlar ve metin") << js("[0,4,'2',-3,2.9]") << QStringList{"1.", "1.0.1", "1.1", "2.", "2.1"};
        QTest::newRow("duzeysiz") << js("[1,'yok']") << QStringList{"1.", "2."};
    }
    void numaralar()
    {
        QFETCH(Deger, duzeyler);
        QFETCH(QStringList, beklenen);
        Deger bl = Deger::array();
        int i = 0;
        // The title in front has no number and must not be counted: the size compared below is
        // that of the section headings alone.
        bl.push_back(js("{'kimlik':'bx','tur':'baslik','metin':'T'}"));
        for (const Deger& d : duzeyler) {
            Deger b = js("{'tur':'bolum','metin':'B'}");
            b["kimlik"] = "b" + std::to_string(i++);
            // The word 'yok' in a row stands for a heading without the field, which counts as
            // level 1. That differs from a field holding null, which numara_duzeyi_bos covers.
            if (d != "yok")
                b["duzey"] = d;
            bl.push_back(b);
        }
        belge::Belge b;
        b.bloklar = belge::Bloklar::json_den(bl);
        const auto d = dizgi(b);
        const numara::Numaralar n = d->_numaralar();
        QCOMPARE(n.size(), beklenen.size());
        for (int k = 0; k < beklenen.size(); ++k)
            QCOMPARE(n.numara(QStringLiteral("b%1").arg(k)), beklenen[k]);
    }
    void numara_duzeyi_bos()
    {
        // A level of null is an error, unlike a missing one. The message must name the block so
        // that the user can find it.
        const belge::Belge b = belge_yap("[{'kimlik':'b1','tur':'bolum','duzey':null,'metin':'B'}]");
        const auto d = dizgi(b);
        const auto h = ortak::hatasi<belge::BelgeHatasi>([&] { d->_numaralar(); });
        QVERIFY(h);
        QVERIFY(QString::fromUtf8(h->what()).contains(QStringLiteral("b1")));
        // diz() runs on a second, temporary typesetter and passes the same error on. `d` itself
        // has been through _numaralar only, which leaves no records.
        QVERIFY(ortak::hatasi<belge::BelgeHatasi>([&] { dizgi(b)->diz(); }));
        QVERIFY(d->kayit.isEmpty());
    }

    // ------------------------------------------------------------ typesetting

    void diz()
    {
        QDir(klasor.path()).mkpath(QStringLiteral("kaynaklar"));
        // The extension is in capitals on purpose: block b12 names the file exactly so, and it
        // must be accepted as a PDF annex.
        ortak::dosya_yaz(klasor.filePath(QStringLiteral("kaynaklar/rapor1.PDF")), "%PDF-1.4\n");
        belge::Belge b = belge_yap(R"([
            {'kimlik':'b01','tur':'baslik','metin':'Kılavuz'},
            {'kimlik':'b02','tur':'bolum','metin':'Giriş'},
            {'kimlik':'b03','tur':'kullanim','metin':'Aç'},
            {'kimlik':'b04','tur':'kullanim','metin':'Kapat'},
            {'kimlik':'b05','tur':'bolum','duzey':2,'metin':'Alt'},
            {'kimlik':'b06','tur':'kullanim','metin':'Yeniden'},
            {'kimlik':'b07','tur':'bolum','duzey':3,'metin':'Derin'},
            {'kimlik':'b08','tur':'madde','metin':'Bir madde'},
            {'kimlik':'b09','tur':'paragraf','metin':'Düz {doldur:değer} metin'},
            {'kimlik':'b10','tur':'ek','metin':'Eksik','baglar':[{'tur':'parca','kod':'X'},{'tur':'rapor','dosya_kimligi':'yok'},{'tur':'rapor','dosya_kimligi':'rapor1'}]},
            {'kimlik':'b11','tur':'ek','metin':'Bağsız'},
            {'kimlik':'b12','tur':'ek','metin':'Hesap','baglar':[{'tur':'rapor','dosya_kimligi':'rapor1.PDF'}]},
            {'kimlik':'b13','tur':'baslik','metin':'İkinci'},
            {'kimlik':'b14','tur':'bakim','metin':'Yağla'},
            {'kimlik':'b15','tur':'ariza','metin':'Durur'},
            {'kimlik':'b16','tur':'kalan_risk','metin':'Sıkışma'},
            {'kimlik':'b17','tur':'bolum','metin':'Son'},
            {'kimlik':'b18','tur':'kullanim','metin':'Bitir'},
            {'kimlik':'b19','tur':'bilinmeyen','metin':'Yok sayılır'}
        ])");
        // The path is what leads to the "kaynaklar" folder beside it. The document file itself is
        // never written in this test.
        b.yol = klasor.filePath(QStringLiteral("belge.tnvl"));
        const auto d = dizgi(b);
        d->diz();

        // Contents: the title takes the document's first block; each line ends
        // in "000" at its recorded position.
        QCOMPARE(d->doc->begin().text(), QString::fromUtf8("İçindekiler"));
        QCOMPARE(ilk_bicim(d->doc->begin()).fontPointSize(), 14.0);
        // Four section headings but three lines: the level 3 heading b07 is numbered and recorded
        // but stays out of the contents.
        QCOMPARE(d->toc.size(), 3);
        const QStringList satirlar{"1. Giriş\t000", "1.1 Alt\t000", "2. Son\t000"};
        const QStringList kimlikler{"b02", "b05", "b17"};
        for (int i = 0; i < 3; ++i) {
            const TocGirdisi& t = d->toc[i];
            QCOMPARE(t.kimlik, kimlikler[i]);
            QCOMPARE(t.blok.text(), satirlar[i]);
            // konum is a position in the whole document, not in the line. Inserting text ahead of
            // it would make it point elsewhere.
            QCOMPARE(t.konum, t.blok.position() + int(t.blok.text().indexOf(QStringLiteral("000"))));
            QCOMPARE(d->doc->characterAt(t.konum), QLatin1Char('0'));
            const QTextBlockFormat f = t.blok.blockFormat();
            // The second level is indented by 10 points, in PT for the margin and in U for the tab
            // stop. The tab stop is counted from the indented edge, so the indent is taken off
            // again: 661.42 - 2 - 13.33 = 646.08. Page numbers of both levels then end at the same
            // right edge.
            const double sol = i == 1 ? 10 : 0;
            QCOMPARE(f.leftMargin(), sol * PT);
            QCOMPARE(f.tabPositions().size(), 1);
            QCOMPARE(f.tabPositions()[0].type, QTextOption::RightTab);
            QCOMPARE(f.tabPositions()[0].position, ICERIK_W_U - 2 - sol * U);
        }

        // One record per block of the twelve kinds, in order.
        QStringList kayitlar;
        // b19 has a kind the typesetter does not know. It leaves no record and raises no error, so
        // the list stops at b18.
        for (const KayitGirdisi& k : d->kayit)
            kayitlar << k.kimlik;
        QCOMPARE(kayitlar, (QStringList{"b01", "b02", "b03", "b04", "b05", "b06", "b07", "b08", "b09", "b10", "b11",
                                        "b12", "b13", "b14", "b15", "b16", "b17", "b18"}));
        const auto blk = bloklar(*d);

        // Headings: numbered, level 3 too; in basliklar with their stored level.
        QCOMPARE(blk["b07"].text(), QStringLiteral("1.1.1 Derin"));
        // b02, b05, b07 and b17. The titles b01 and b13 are blocks of their own kind and do not
        // appear among the section headings.
        QCOMPARE(d->basliklar.size(), 4);
        QCOMPARE(d->basliklar[2].metin, QStringLiteral("1.1.1 Derin"));
        QCOMPARE(d->basliklar[2].duzey, 3);
        QCOMPARE(d->basliklar[2].blok, blk["b07"]);
        QCOMPARE(ilk_bicim(blk["b02"]).fontPointSize(), 14.0);
        QCOMPARE(ilk_bicim(blk["b05"]).fontPointSize(), 12.0);
        QCOMPARE(ilk_bicim(blk["b07"]).fontPointSize(), 11.0);
        QCOMPARE(blk["b02"].blockFormat().topMargin(), 14 * U);
        QCOMPARE(blk["b05"].blockFormat().topMargin(), 10 * U);

        // Titles: the first 18 pt without space before, later ones 16 pt.
        QCOMPARE(ilk_bicim(blk["b01"]).fontPointSize(), 18.0);
        QCOMPARE(blk["b01"].blockFormat().topMargin(), 0.0);
        QCOMPARE(ilk_bicim(blk["b13"]).fontPointSize(), 16.0);
        QCOMPARE(blk["b13"].blockFormat().topMargin(), 10 * U);

        // Steps restart after every section heading; items and risks indented.
        QCOMPARE(blk["b03"].text(), QString::fromUtf8("Adım 1: Aç"));
        QCOMPARE(blk["b04"].text(), QString::fromUtf8("Adım 2: Kapat"));
        QCOMPARE(blk["b06"].text(), QString::fromUtf8("Adım 1: Yeniden"));
        QCOMPARE(blk["b18"].text(), QString::fromUtf8("Adım 1: Bitir"));
        QCOMPARE(ilk_bicim(blk["b03"]).fontWeight(), int(QFont::Bold));
        QCOMPARE(blk["b08"].text(), QString::fromUtf8("•  Bir madde"));
        QCOMPARE(blk["b08"].blockFormat().leftMargin(), 12 * PT);
        QCOMPARE(blk["b16"].blockFormat().leftMargin(), 12 * PT);
        QCOMPARE(blk["b09"].blockFormat().alignment(), Qt::Alignment(Qt::AlignJustify));
        QCOMPARE(blk["b14"].text(), QString::fromUtf8("Bakım: Yağla"));
        QCOMPARE(blk["b15"].text(), QString::fromUtf8("Arıza: Durur"));
        QCOMPARE(blk["b16"].text(), QString::fromUtf8("Kalan risk: Sıkışma"));

        // Annexes numbered on; the first "rapor" link counts.
        QCOMPARE(blk["b10"].text(), QString::fromUtf8("Ek 1: [Ek bulunamadı: yok] Eksik"));
        QCOMPARE(blk["b11"].text(), QString::fromUtf8("Ek 2: [Ek bulunamadı: ?] Bağsız"));
        QCOMPARE(blk["b12"].text(), QString::fromUtf8("Ek 3: Hesap"));
        QCOMPARE(d->bulunamayan, (QStringList{"yok", "?"}));
        QCOMPARE(d->ekler.size(), 1);
        QCOMPARE(d->ekler[0].kimlik, QStringLiteral("b12"));
        QCOMPARE(d->ekler[0].ad, QStringLiteral("Ek 3: Hesap"));
        QCOMPARE(QFileInfo(d->ekler[0].yol).fileName(), QStringLiteral("rapor1.PDF"));
        // Highlighted: the not-found note and the fill-in place.
        QStringList sari;
        // In document order the three are the fill-in place of b09, the note of b10 and the note
        // of b11. Text without a background reads as black here, so it does not match.
        for (QTextBlock t = d->doc->begin(); t.isValid(); t = t.next())
            for (auto it = t.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().background().color() == QColor(cozucu::SARI))
                    sari << it.fragment().text();
        QCOMPARE(sari.size(), 3);
        QCOMPARE(sari[1], QString::fromUtf8("[Ek bulunamadı: yok] "));

        // Only the first block after the contents starts a new page.
        for (const KayitGirdisi& k : d->kayit)
            QCOMPARE(bool(k.blok.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore),
                     k.kimlik == QLatin1String("b01"));
        // The contents fill page 1 and the page break puts the first block on page 2. The
        // document's page is the content area alone; margins are not part of it.
        QCOMPARE(d->sayfasi(blk["b01"]).first, 2);
        QCOMPARE(d->doc->pageSize(), QSizeF(ICERIK_W, ICERIK_H));
    }

    void diz_icindekiler_yok()
    {
        // Contents are switched on, but a lone level 3 heading gives them no line. The contents
        // must then vanish without trace: no title, no empty block at the start and no page break
        // before the first block.
        const belge::Belge b = belge_yap(
            "[{'kimlik':'b1','tur':'paragraf','metin':'P'},{'kimlik':'b2','tur':'bolum','duzey':3,'metin':'B'}]");
        const auto d = dizgi(b);
        d->diz();
        QVERIFY(d->toc.isEmpty());
        QCOMPARE(d->kayit[0].blok, d->doc->begin());
        QCOMPARE(d->doc->blockCount(), 2);
        QCOMPARE(d->kayit[0].blok.blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_Auto);
        // Page numbers from sayfasi start at 1, and the height is in points from the top edge of
        // the sheet, so the first line of a page sits at the top margin and not at 0.
        QCOMPARE(d->sayfasi(d->kayit[0].blok), SayfaKonumu(1, UST / PT));

        const belge::Belge kapali = belge_yap("[{'kimlik':'b1','tur':'bolum','metin':'B'}]", false);
        const auto k = dizgi(kapali);
        k->diz();
        QVERIFY(k->toc.isEmpty());
        QCOMPARE(k->doc->begin().text(), QStringLiteral("1. B"));

        // A document without blocks is valid input: no records, but the page size is still set.
        // sayfa_kurallari_tablolar builds its content by hand on such a document.
        const belge::Belge bos;
        const auto e = dizgi(bos);
        e->diz();
        QVERIFY(e->kayit.isEmpty());
        QCOMPARE(e->doc->pageSize(), QSizeF(ICERIK_W, ICERIK_H));
    }

    void diz_ingilizce()
    {
        // An empty English text falls back to the Turkish one behind a visible note, so that the
        // gap shows in the finished PDF. Labels and notes follow the language of the typesetter.
        const belge::Belge b = belge_yap(
            "[{'kimlik':'b1','tur':'kullanim','metin':{'tr':'Aç','en':''}},{'kimlik':'b2','tur':'ek','metin':'A'}]");
        const auto d = dizgi(b, QStringLiteral("en"));
        d->diz();
        QCOMPARE(d->kayit[0].blok.text(), QStringLiteral("Step 1: [Translation missing] Aç"));
        QCOMPARE(d->kayit[1].blok.text(), QStringLiteral("Annex 1: [Annex not found: ?] A"));
    }

    // ------------------------------------------------------------ positions

    void konumlar_data()
    {
        QTest::addColumn<double>("ust");
        QTest::addColumn<int>("sayfa");
        QTest::addColumn<double>("yukseklik");
        QTest::newRow("sifir") << 0.0 << 1 << UST / PT;
        QVERIFY(std::fabs(UST / PT - 85.04) < 0.005);
        // ICERIK_H lies about 0.013 pixel past the end of the layout's first page, so it belongs
        // to page 2 and that remainder is added to the top margin.
        QTest::newRow("ikinci sayfa") << ICERIK_H << 2 << (UST + ICERIK_H - icerik_h_duzen()) / PT;
        // A position exactly on the boundary opens the next page. The row after it is 1/64 pixel
        // less, the smallest step of the layout, and still counts as the foot of page 1.
        QTest::newRow("duzen sayfasi") << icerik_h_duzen() << 2 << UST / PT;
        QTest::newRow("hemen once") << icerik_h_duzen() - 1.0 / 64 << 1 << (UST + icerik_h_duzen() - 1.0 / 64) / PT;
    }
    void konumlar()
    {
        QFETCH(double, ust);
        QFETCH(int, sayfa);
        QFETCH(double, yukseklik);
        const SayfaKonumu k = sayfa_konumu(ust);
        QCOMPARE(k.first, sayfa);
        QCOMPARE(k.second, yukseklik);
    }

    // A block after a page break starts where the layout's page starts.
    void sayfasi_kesmeden_sonra()
    {
        // The space below the first block and above the second is cleared, so the page break alone
        // decides where the second one starts. blockFormat() returns a copy; changes take effect
        // through setBlockFormat on a cursor.
        const belge::Belge b = belge_yap(
            "[{'kimlik':'b1','tur':'baslik','metin':'T'},{'kimlik':'b2','tur':'bolum','metin':'B'}]", false);
        const auto d = dizgi(b);
        d->diz();
        QCOMPARE(d->sayfasi(d->kayit[0].blok), SayfaKonumu(1, UST / PT));
        QTextCursor c0(d->kayit[0].blok);
        QTextBlockFormat f0 = d->kayit[0].blok.blockFormat();
        f0.setBottomMargin(0);
        c0.setBlockFormat(f0);
        QTextCursor c(d->kayit[1].blok);
        QTextBlockFormat f = d->kayit[1].blok.blockFormat();
        f.setTopMargin(0);
        f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        c.setBlockFormat(f);
        d->tam_duzen();
        // The block starts at 2893.6875, the layout's page height, and not at ICERIK_H. Dividing
        // by ICERIK_H would put it at the foot of page 1.
        QCOMPARE(d->ust_alt(d->kayit[1].blok).first, icerik_h_duzen());
        const SayfaKonumu k = d->sayfasi(d->kayit[1].blok);
        QCOMPARE(k.first, 2);
        QCOMPARE(QString::number(k.second, 'f', 2), QStringLiteral("85.04"));
        // With neither a block nor a table there is nothing to locate, and the call throws.
        QVERIFY(ortak::hatasi<std::invalid_argument>([&] { d->sayfasi(); }));
    }

    // ------------------------------------------------------------ page decisions

    void kararlar_data()
    {
        // The two numbers mean different things by rule. For "yetim" and "kutu" they are top and
        // bottom in document coordinates; for "satir" they are the top and the height of the line.
        const double H = icerik_h_duzen();
        QTest::addColumn<QString>("karar");
        QTest::addColumn<double>("ust");
        QTest::addColumn<double>("alt");
        QTest::addColumn<bool>("evet");
        QTest::newRow("baslik 40 pt altinda") << "yetim" << H - 500 << H - YETIM_ESIK + 1.0 / 64 << true;
        QTest::newRow("baslik 40 pt ustunde") << "yetim" << H - 500 << H - YETIM_ESIK - 1.0 / 64 << false;
        // The heading starts 20 pixels above the page end and finishes 30 below it. It is moved
        // although the next page has plenty of room, because it crosses the boundary.
        QTest::newRow("baslik sinirda") << "yetim" << H - 20 << H + 30 << true;
        QTest::newRow("ikinci sayfada bol yer") << "yetim" << H + 10 << H + 70 << false;
        // A bottom edge exactly on the boundary still belongs to the page above, so a box that
        // fills a page to the end, here or from H to 2H, is not split.
        QTest::newRow("kutu sayfa sonunda") << "kutu" << H - 800 << H << false;
        QTest::newRow("kutu 1 px fazla") << "kutu" << H - 800 << H + 1 << true;
        QTest::newRow("kutu sayfa basinda") << "kutu" << H << 2 * H << false;
        // A line counts as split when it reaches past the boundary by more than SINIR_PAYI on both
        // sides. Here it hangs over by half that amount below, in the next row it starts half that
        // amount above, and neither is moved. From H - 30 with height 60 it has 30 on each side
        // and is split.
        QTest::newRow("satir 1 pt altinda tasar") << "satir" << H - 60 << 60 + SINIR_PAYI / 2 << false;
        QTest::newRow("satir 1 pt ustunden tasar") << "satir" << H - SINIR_PAYI / 2 << 60.0 << false;
        QTest::newRow("satir 1 pt'den cok tasar") << "satir" << H - 60 << 60 + 2 * SINIR_PAYI << true;
        QTest::newRow("satir bolunur") << "satir" << H - 30 << 60.0 << true;
        QTest::newRow("satir sinira deger") << "satir" << H - 60 << 60.0 << false;
    }
    void kararlar()
    {
        QFETCH(QString, karar);
        QFETCH(double, ust);
        QFETCH(double, alt);
        QFETCH(bool, evet);
        if (karar == QLatin1String("yetim"))
            QCOMPARE(yetim_mi(ust, alt), evet);
        else if (karar == QLatin1String("kutu"))
            QCOMPARE(kutu_bolunmus_mu(ust, alt), evet);
        else
            QCOMPARE(satir_bolunmus_mu(ust, alt), evet);
    }

    // Exactly 40 pt of room keeps a heading; the least bit less moves it.
    void yetim_esigi()
    {
        const double H = icerik_h_duzen();
        const double ust = H - 500;
        // H - (H - YETIM_ESIK) may come out a hair below YETIM_ESIK in floating point. The loop
        // moves the bottom up one representable number at a time until the room is no longer
        // short, which gives the last position that is kept.
        double alt = H - YETIM_ESIK;
        while (kalan_yer(ust, alt) < YETIM_ESIK)
            alt = std::nextafter(alt, 0.0);
        QCOMPARE(kalan_yer(ust, alt), YETIM_ESIK);
        QVERIFY(!yetim_mi(ust, alt));
        QVERIFY(yetim_mi(ust, std::nextafter(alt, 1e9)));
        // On the second page the room is measured to that page's end: 2H - (H + 70) = H - 70.
        QCOMPARE(kalan_yer(H + 10, H + 70), 2 * H - H - 70);
    }

    // ------------------------------------------------------------ page rules on layouts

    // Many headings and paragraphs over several pages: after the passes no
    // heading keeps less than 40 pt below it and no line is split; the document
    // was fully laid out before the first pass, so every position read equals
    // that of a fresh full layout.
    void sayfa_kurallari_belgede()
    {
        Deger bl = Deger::array();
        const std::string uzun =
            "Makinenin çalıştırılmasından önce koruyucuların yerinde olduğu, acil durdurma düğmesinin çalıştığı ve "
            "çalışma alanında kimsenin bulunmadığı denetlenir. ";
        // Paragraphs count through all sections, while their number (1 to 5) and length (1 to 4
        // sentences) vary with the section. Headings thus land at many different heights, some
        // close to a page end.
        int n = 0;
        for (int i = 0; i < 60; ++i) {
            Deger h = js("{'tur':'bolum'}");
            h["kimlik"] = "h" + std::to_string(i);
            h["duzey"] = 1 + i % 3;
            h["metin"] = "Bölüm " + std::to_string(i);
            bl.push_back(h);
            for (int k = 0; k < 1 + (i * 7) % 5; ++k) {
                Deger p = js("{'tur':'paragraf'}");
                p["kimlik"] = "p" + std::to_string(n++);
                std::string m;
                for (int r = 0; r < 1 + (i + k) % 4; ++r)
                    m += uzun;
                p["metin"] = m;
                bl.push_back(p);
            }
        }
        belge::Belge b;
        b.bloklar = belge::Bloklar::json_den(bl);
        b.icindekiler = false;
        const auto d = dizgi(b);
        d->diz();
        // The reference: the same document laid out fully once more before
        // the passes. diz must leave the layout in that state: a lazy layout
        // makes the first pass read positions of blocks never laid out and
        // move headings that fit.
        const auto ref = dizgi(b);
        ref->diz();
        ref->tam_duzen();
        const QList<int> ref_sayilar = gecisler(*ref);
        const QList<int> sayilar = gecisler(*d);
        // Equal counts show that the first pass saw the same positions in both. The loop then
        // compares the end result block by block.
        QCOMPARE(sayilar, ref_sayilar);
        for (int i = 0; i < d->kayit.size(); ++i)
            QCOMPARE(d->ust_alt(d->kayit[i].blok), ref->ust_alt(ref->kayit[i].blok));
        // If the first pass moved nothing, the checks below would hold without testing the rules.
        // The 0 at the end shows that the passes settled before the limit of four.
        QVERIFY(sayilar.first() > 0);
        QCOMPARE(sayilar.last(), 0);
        for (const BaslikGirdisi& h : d->basliklar) {
            const auto [ust, alt] = d->ust_alt(h.blok);
            QVERIFY2(!yetim_mi(ust, alt), qPrintable(h.kimlik));
        }
        QVERIFY(d->bolunen_satirlar().isEmpty());
        QVERIFY(d->doc->pageCount() > 5);
    }

    // Lines in tables are never listed; a box taller than a page is moved and
    // counted in every pass; a split line of a block that already breaks
    // before is not counted again.
    void sayfa_kurallari_tablolar()
    {
        // The content is put in by hand through the typesetter's own cursor, since these cases
        // need text sizes that blocks do not produce.
        const belge::Belge bos;
        const auto d = dizgi(bos);
        d->diz();
        d->paragraf(_bf());
        d->cur.insertText(QStringLiteral("giriş"), _cf());
        QTextTable* t = d->cur.insertTable(1, 1);
        QTextCursor h = t->cellAt(0, 0).firstCursorPosition();
        // Forty lines of 40 point text need at least 1600 points, against a content height of
        // about 694.
        for (int i = 0; i < 40; ++i)
            h.insertText(QStringLiteral("Uzun kutu satırı\n"), _cf(40));
        // The table is entered in uyarilar by hand, since no warning block created it; the page
        // rules are to treat it as a box.
        d->uyarilar << t;
        d->tablodan_cik(6);
        d->doc->setPageSize(QSizeF(ICERIK_W, ICERIK_H));
        d->tam_duzen();
        const auto [ust, alt] = d->ust_alt({}, t);
        QVERIFY(alt - ust > icerik_h_duzen());
        // The box still crosses a page end after its move, so each of the four passes counts it
        // and the limit ends the loop. Repeating the move has no further effect: the box starts on
        // the second page, index 1, as icerik_sayfasi counts from 0.
        QCOMPARE(gecisler(*d), (QList<int>{1, 1, 1, 1}));
        QCOMPARE(icerik_sayfasi(d->ust_alt({}, t).first), 1);
        for (const BolunenSatir& s : d->bolunen_satirlar())
            QCOMPARE(d->doc->frameAt(s.blok.position()), d->doc->rootFrame());

        // A line taller than a page stays split after its move.
        const belge::Belge b2;
        const auto e = dizgi(b2);
        e->diz();
        e->paragraf(_bf());
        e->cur.insertText(QStringLiteral("bir"), _cf());
        // A 760 point character makes a line taller than the 694 point page, so no move can keep
        // it whole. The first pass puts a break before the block, the second finds the break in
        // place and counts nothing. The line is still listed as split, so that list being empty
        // cannot serve as the end condition.
        const QTextBlock dev = e->paragraf(_bf(0, 0));
        e->cur.insertText(QStringLiteral("X"), _cf(760));
        e->tam_duzen();
        QCOMPARE(e->bolunen_satirlar().size(), 1);
        QCOMPARE(e->bolunen_satirlar()[0].blok, dev);
        QCOMPARE(gecisler(*e), (QList<int>{1, 0}));
        QCOMPARE(e->bolunen_satirlar().size(), 1);
    }

    // ------------------------------------------------------------ page rules on the cut document

    void kesimli_kurallar_data()
    {
        // kesilir tells whether kesimli_kurallar is expected to give a result; all rows expect
        // one. yayinli adds an earlier publication record to the document.
        QTest::addColumn<Deger>("bloklar");
        QTest::addColumn<bool>("icindekiler");
        QTest::addColumn<bool>("kesilir");
        QTest::addColumn<bool>("yayinli");
        QTest::newRow("kilavuz") << kilavuz_bloklari(70) << true << true << false;
        QTest::newRow("yayinlanmis kilavuz") << kilavuz_bloklari(140) << true << true << true;
        // Dense sections: a line of the empty block between a table and a
        // box is cut by a page boundary, the break goes on that block.
        QTest::newRow("sik kilavuz") << kilavuz_bloklari(100, true) << true << true << true;
        QTest::newRow("icindekiler yok") << kilavuz_bloklari(35) << false << true << false;
        // The sentence of 45 characters repeated 160 times makes 7200, enough for a box higher
        // than a page.
        const std::string kutu = QByteArray("Kutu metni uzun bir satırdır ve tekrar eder. ").repeated(160).toStdString();
        QTest::newRow("sayfadan uzun kutu")
            << Deger::array({Deger{{"kimlik", "p1"}, {"tur", "paragraf"}, {"metin", "Önce"}},
                             Deger{{"kimlik", "u1"}, {"tur", "guvenlik_uyarisi"}, {"metin", kutu}},
                             Deger{{"kimlik", "p2"}, {"tur", "paragraf"}, {"metin", "Sonra"}}})
            << false << true << false;
        // First items that want a break before them and never get one (it
        // would only leave the first page empty): a box taller than a page,
        // a drawing (its caption always breaks before it), a picture taller
        // than a page (its line crosses the page end). Both paths cover them.
        const auto ilk = [](Deger x) {
            // The item goes in front of a normal manual, so that there are pages to cut behind it.
            // Its identifiers (u1, c1, r1) do not clash with the manual's b0, b1 and so on.
            Deger l = Deger::array({std::move(x)});
            for (const Deger& y : kilavuz_bloklari(35))
                l.push_back(y);
            return l;
        };
        QTest::newRow("ilk kutu") << ilk(Deger{{"kimlik", "u1"}, {"tur", "guvenlik_uyarisi"}, {"metin", kutu}})
                                  << false << true << false;
        // The code and revision of the link lead to a file name: CIZ with R00 to CIZ_R00.pdf, and
        // UZUN in the next row to UZUN_R00.png. The test writes both files before typesetting, so
        // the names must stay in step.
        QTest::newRow("ilk cizim") << ilk(Deger{{"kimlik", "c1"}, {"tur", "resim"}, {"metin", "Çizim"},
                                                {"baglar", js("[{'tur':'parca','kod':'CIZ','revizyon':'R00'}]")}})
                                   << false << true << false;
        QTest::newRow("ilk uzun resim") << ilk(Deger{{"kimlik", "r1"}, {"tur", "resim"}, {"metin", "Ekran"},
                                                     {"baglar", js("[{'tur':'parca','kod':'UZUN','revizyon':'R00'}]")}})
                                        << false << true << false;
    }

    // The passes on the cut document move what the passes on the whole
    // document move, pass by pass; after one full layout every block, table
    // and page comes out where the whole-document path puts it.
    void kesimli_kurallar()
    {
        QFETCH(Deger, bloklar);
        QFETCH(bool, icindekiler);
        QFETCH(bool, kesilir);
        QFETCH(bool, yayinli);
        for (Deger& x : bloklar)
            if (x.contains("metin") && x["metin"].is_string())
                x["metin"] = Deger{{"tr", x["metin"]}, {"en", x["metin"]}};
        belge::Belge b;
        b.bloklar = belge::Bloklar::json_den(bloklar);
        b.icindekiler = icindekiler;
        // True for the two rows whose first block is a figure with a link. Both files are written
        // in either case.
        if (bloklar[0].contains("baglar")) {
            // The sources of the first figure: a drawing, a picture four
            // times as tall as wide (taller than a content page at 80 % of
            // the text width).
            kaynak::cikti_kaydi_ayarla(std::nullopt);
            const QDir k(klasor.filePath(QStringLiteral("kaynaklar")));
            QVERIFY(k.mkpath(QStringLiteral(".")));
            ortak::dosya_yaz(k.filePath(QStringLiteral("CIZ_R00.pdf")), ortak::pdf());
            // At 80 % of the text width, about 397 of 496 points, the picture becomes about 1587
            // points high, more than twice the content height.
            QImage uzun(100, 400, QImage::Format_RGB32);
            uzun.fill(QColor(30, 90, 200));
            QVERIFY(uzun.save(k.filePath(QStringLiteral("UZUN_R00.png"))));
            b.yol = klasor.filePath(QStringLiteral("belge.tnvl"));
        }
        if (yayinli) {
            // An earlier publication: its revision history opens the document.
            yayin::KayitGirdisi g;
            g.diller = QStringList{QStringLiteral("tr"), QStringLiteral("en")};
            g.tarih = QStringLiteral("01.02.2026");
            // The record is made from the document as it stands, so this has to come after its
            // blocks are filled in.
            b.yayinlar.push_back(yayin::kayit_olustur(b, g));
            b._kayitli_yenile();
        }

        // The reference takes the whole-document path: full layouts and the page passes. Its pass
        // counts, heading pages and breaks are kept before the contents numbers are written.
        const auto ref = dizgi(b);
        ref->diz();
        const QList<int> ref_sayilar = gecisler(*ref);
        // The first figure's source is found (only figures without a link are not).
        QCOMPARE(ref->bulunamayan.count(QStringLiteral("?")), ref->bulunamayan.size());
        // The first item carries no break and opens the first content page.
        QVERIFY(!kesmeler(*ref).contains(0) && !kesmeler(*ref).contains(-1));
        QCOMPARE(icerik_sayfasi(ilk_oge_ustu(*ref)), 0);
        std::map<QString, int> ref_sayfalar;
        // The map holds numbers one higher than those of sayfasi. kesimli_kurallar fills its map
        // by the same count, and icindekiler_yaz and kesik_son_duzen take it in that form.
        for (const BaslikGirdisi& h : ref->basliklar)
            ref_sayfalar[h.kimlik] = ref->sayfasi(h.blok).first + 1;
        ref->tam_duzen();

        const auto d = dizgi(b);
        d->diz(false);
        std::map<QString, int> sayfalar;
        const std::optional<QList<int>> sayilar = d->kesimli_kurallar(sayfalar);
        QCOMPARE(sayilar.has_value(), kesilir);
        if (!kesilir)
            return;
        QCOMPARE(*sayilar, ref_sayilar);
        // This loop names the first heading that is off. The comparison of the whole maps after it
        // also catches headings that should not be there.
        for (const auto& [k, s] : ref_sayfalar)
            QVERIFY2(sayfalar[k] == s, qPrintable(QStringLiteral("%1: %2, not %3").arg(k).arg(sayfalar[k]).arg(s)));
        QCOMPARE(sayfalar, ref_sayfalar);
        QCOMPARE(kesmeler(*d), kesmeler(*ref));
        // Both documents need their contents numbers before the texts are compared below. The
        // reference gets them here, the cut one in kesik_son_duzen.
        ref->icindekiler_yaz(ref_sayfalar);
        ref->tam_duzen();
        // The pieces with the contents numbers are the final layout: pages,
        // every block (in cells too) and every table where the whole
        // document has them.
        QVERIFY(d->kesik_son_duzen(sayfalar));
        // With a single piece the comparison would say nothing about cutting.
        QVERIFY(d->sayfa_parcalari().size() > 1);
        QCOMPARE(d->sayfa_sayisi(), ref->doc->pageCount());
        QCOMPARE(d->doc->toPlainText(), ref->doc->toPlainText());
        for (int i = 0; i < d->kayit.size(); ++i)
            QCOMPARE(d->ust_alt(d->kayit[i].blok, d->kayit[i].tablo), ref->ust_alt(ref->kayit[i].blok, ref->kayit[i].tablo));
        // The two walks run in step and only the first is tested for its end. That holds because
        // the equal plain texts above imply the same number of blocks. The cut document is read
        // through kutu, the reference straight from its layout.
        for (QTextBlock x = d->doc->begin(), y = ref->doc->begin(); x.isValid(); x = x.next(), y = y.next())
            QCOMPARE(d->kutu(x), ref->doc->documentLayout()->blockBoundingRect(y));
        for (const BaslikGirdisi& h : d->basliklar)
            QCOMPARE(d->sayfasi(h.blok).first + 1, sayfalar[h.kimlik]);
        QCOMPARE(icerik_sayfasi(ilk_oge_ustu(*d)), 0);
        QVERIFY(ref_sayilar.first() > 0);
        // A drawing's caption stands alone on its page: the next block
        // starts the following one.
        if (!d->cizimler.isEmpty() && d->cizimler.first().kimlik == d->kayit.first().kimlik) {
            // Reached by the row "ilk cizim", where the first record is the drawing. The next
            // record may be a table or a block, so both handles are passed.
            QCOMPARE(d->sayfasi(d->kayit[0].blok).first, 1);
            QCOMPARE(d->sayfasi(d->kayit[1].blok, d->kayit[1].tablo).first, 2);
        }
    }

    // ------------------------------------------------------------ extents

    void araliklar()
    {
        // The table goes in at the end of b2's text and so lies between b2 and b3 without a record
        // of its own. What has no record belongs to the recorded block before it.
        const belge::Belge b = belge_yap(
            "[{'kimlik':'b1','tur':'paragraf','metin':'P1'},{'kimlik':'b2','tur':'paragraf','metin':'P2'},"
            "{'kimlik':'b3','tur':'paragraf','metin':'P3'}]");
        const auto d = dizgi(b);
        d->diz();
        // A table with a nested table after b2, then an empty line: in b2's range.
        QTextCursor c(d->kayit[1].blok);
        c.movePosition(QTextCursor::EndOfBlock);
        QTextTable* t = c.insertTable(2, 1);
        t->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("a"));
        QTextCursor ic = t->cellAt(1, 0).firstCursorPosition();
        QTextTable* t2 = ic.insertTable(1, 1);
        t2->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("b"));
        d->tam_duzen();
        // Identifiers that are not in the document, like "yok", are left out without an error, so
        // the result can be shorter than the request.
        const auto a = d->araliklar({QStringLiteral("b2"), QStringLiteral("b3"), QStringLiteral("yok")});
        QCOMPARE(a.size(), size_t(2));
        QCOMPARE(a[0].first, QStringLiteral("b2"));
        const QRectF tr = d->doc->documentLayout()->frameBoundingRect(t);
        QCOMPARE(a[0].second.first, d->ust_alt(d->kayit[1].blok).first);
        // The range of b2 reaches from its own top to the bottom of the outer table. The nested
        // table lies inside that, and the empty line after the table adds no height.
        QCOMPARE(a[0].second.second, tr.bottom());
        QCOMPARE(a[1].first, QStringLiteral("b3"));
        QCOMPARE(a[1].second, d->ust_alt(d->kayit[2].blok));
        QVERIFY(d->araliklar({}).empty());
    }
};

// The macro's main creates the application object that fonts and text layout depend on. As the
// test class with Q_OBJECT is defined in this .cpp, its generated moc code has to be included
// after it.
QTEST_MAIN(PdfDizgiTest)
#include "test_pdf_dizgi.moc"
