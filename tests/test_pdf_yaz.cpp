// The PDF driver end to end (through real post-processing), its failures, the
// cover, the QR symbol, the header and footer and the change bars. The test
// makes no application object: the driver creates it.
#include <QtTest>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <chrono>
#include <future>
#include <optional>
#include <tuple>
#include <poppler-qt6.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "nv/belge.h"
#include "nv/docx.h"
#include "nv/dosya.h"
#include "nv/json.h"
#include "nv/kaynak.h"
#include "nv/qr.h"
#include "nv/sozluk_bag.h"
#include "nv/yayin.h"
#include "ortak.h"
#include "pdf/pdf.h"

using namespace nv;
using namespace nv::pdf;
using json::Deger;
using ortak::js;

namespace {

// The macro must expand to a string literal, because QStringLiteral accepts nothing else.
// initTestCase passes the value on through the TS_NUVEL_AILE environment variable.
const QString PAKET_AILE = QStringLiteral(NV_AILE_PAKET);

// A document: block texts given as one string stand for both languages.
belge::Belge belge_yap(const QByteArray& bloklar, bool icindekiler = true)
{
    Deger bl = js(bloklar);
    // Only a plain string is doubled: 'Tek' becomes {"tr":"Tek","en":"Tek"}. A text that is
    // already an object stays as it is, and a block without a text passes through untouched. A
    // document built here therefore lacks no English block text until a test clears one.
    for (Deger& x : bl)
        if (x.contains("metin") && x["metin"].is_string())
            x["metin"] = Deger{{"tr", x["metin"]}, {"en", x["metin"]}};
    belge::Belge b;
    // The id and version are fixed because tests look for them in the printed pages, for instance
    // in the footer "Belge kimliği nabcd1234 · Sürüm 3 · TR" and in the text under the QR symbol.
    b.kimlik = QStringLiteral("nabcd1234");
    b.surum = 3;
    b.bloklar = belge::Bloklar::json_den(bl);
    b.icindekiler = icindekiler;
    b.kapak = js("{'belge_adi':{'tr':'Kılavuz Adı','en':'Manual'},'firma':{'tr':'Firma AŞ','en':''},"
                 "'belge_no':{'tr':'BN-7','en':''},'musteri':{'tr':'Müşteri Ltd','en':''}}");
    return b;
}

// A manual of several pages: contents, three chapters of paragraphs, a warning.
QByteArray kilavuz()
{
    // The result is 58 blocks: three times one heading and 18 paragraphs, then the warning. Index
    // 0 is h1, so index 1 is p100 and index 3 is p102, which other tests change by position.
    QByteArray s = "[";
    for (int k = 1; k <= 3; ++k) {
        s += "{'kimlik':'h" + QByteArray::number(k) + "','tur':'bolum','duzey':1,'metin':'Bölüm " +
             QByteArray::number(k) + " Çalıştırma'},";
        // The ids run p100 to p117, p200 to p217 and p300 to p317. yayin_ve_cizgiler picks p105
        // and p210 by these names, so a new numbering here has to be carried over there.
        for (int i = 0; i < 18; ++i)
            s += "{'kimlik':'p" + QByteArray::number(k * 100 + i) +
                 "','tur':'paragraf','metin':'Güvenlik için İşletmeci makineyi dikkatle çalıştırır; ĞÜŞÖÇİ harfleri "
                 "doğru çıkmalıdır. Bu paragraf sayfayı doldurmak için yeterince uzun bir metin taşır ve birkaç satıra "
                 "yayılır.'},";
    }
    s += "{'kimlik':'u1','tur':'guvenlik_uyarisi','metin':'Dönen parçalara dokunmayın.'}]";
    return s;
}

QStringList sayfa_metinleri(const QString& yol)
{
    // The list has one entry per page, with the cover at index 0 and the first page after it at
    // index 1. A file that cannot be loaded gives an empty list, and the null rectangle asks for
    // the text of the whole page.
    QStringList l;
    std::unique_ptr<Poppler::Document> pd = Poppler::Document::load(yol);
    for (int i = 0; pd && i < pd->numPages(); ++i)
        l << pd->page(i)->text(QRectF());
    return l;
}

// qpdf --check: exit code and whether it warned.
std::pair<int, bool> qpdf_denetle(const QString& yol)
{
    QProcess q;
    // The channels are merged because the search for WARNING below has to see what qpdf writes to
    // its error output as well as to its standard output.
    q.setProcessChannelMode(QProcess::MergedChannels);
    q.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), yol});
    q.waitForFinished(60000);
    const QByteArray cikti = q.readAll();
    return {q.exitCode(), cikti.contains("WARNING")};
}

QStringList ham_dosyalar(const QString& klasor)
{
    // The name begins with a dot, so the Hidden filter is needed: without it such files would not
    // be listed, and the checks for leftovers would pass whatever the driver left behind.
    return QDir(klasor).entryList({QStringLiteral(".nuvel_*")}, QDir::Files | QDir::Hidden);
}

}  // namespace

// Each test builds a small document, writes it with the real driver and reads the finished PDF
// back with Poppler or qpdf. Qt Test runs the slots in the order they are declared, and they share
// one temporary folder, so output names must differ wherever an old file would disturb a check.
// The hooks under pdf::test outlast a single test: whoever sets one puts it back before the first
// assertion, since a failed assertion leaves the slot at once.
class PdfYazTest : public QObject {
    Q_OBJECT

    QTemporaryDir klasor;

private Q_SLOTS:
    void initTestCase()
    {
        // Qt Test calls this slot once before all others, and a failed check here keeps every test
        // from running. The environment and the shared settings are put in place at this point
        // because they have to stand before the first write.
        qputenv("TS_NUVEL_AILE", PAKET_AILE.toUtf8());
        sozluk_bag::test::sifirla();
        kaynak::cikti_kaydi_ayarla(std::nullopt);
        QVERIFY(klasor.isValid());
    }

    // The first call runs without an application object and makes one.
    void turkce_uctan_uca()
    {
        // This holds only while no earlier slot writes a PDF, as the first write leaves an
        // application object behind for the rest of the run. A new test that writes belongs after
        // this one.
        QVERIFY(QCoreApplication::instance() == nullptr);
        belge::Belge b = belge_yap(kilavuz());
        b.qr = QStringLiteral("https://ornek.test/{kimlik}/{dil}");
        // Neither yeni nor yeni/alt exists yet, so the write also has to create the folders on the
        // way to the target.
        const QString hedef = klasor.filePath(QStringLiteral("yeni/alt/kilavuz.pdf"));
        const Deger r = pdf::yaz(b, QStringLiteral("tr"), hedef, sozluk_bag::sozluk());
        QVERIFY(QCoreApplication::instance() != nullptr);

        // The names are compared together with their order. A field added to the report, or moved
        // within it, has to be entered here too.
        QCOMPARE(ortak::anahtarlar(r).join(','),
                 QStringLiteral("dil,sayfa,ek_sayfa,sure_sn,eksik_ceviri,doldur,bulunamayan,sayfa_kurali,"
                                "bolunen_satir,tounicode,blok,revizyon,taslak,degisen,cizgi,pdfa,pdfa_engel"));
        QVERIFY(QFileInfo::exists(hedef));
        QVERIFY(ham_dosyalar(QFileInfo(hedef).absolutePath()).isEmpty());
        const auto [kod, uyari] = qpdf_denetle(hedef);
        QCOMPARE(kod, 0);
        QVERIFY(!uyari);
        QCOMPARE(json::metin(r["dil"]), QStringLiteral("tr"));
        QCOMPARE(r["eksik_ceviri"].get<int>(), 0);
        // For this manual the report has to say 58 blocks, headings and the warning counted with
        // the paragraphs.
        QCOMPARE(r["blok"].get<int>(), b.bloklar.size());
        QVERIFY(r["tounicode"]["eksik"].empty());
        QCOMPARE(json::metin(r["pdfa"]), QStringLiteral("2b"));
        QCOMPARE(r["bolunen_satir"].get<int>(), 0);
        QCOMPARE(r["cizgi"].get<int>(), 0);

        const QStringList sayfalar = sayfa_metinleri(hedef);
        const int n = r["sayfa"].get<int>();
        // The cover and the contents take the first two pages, so at least two pages are left for
        // the body. The checks below need that much to tell one page from another.
        QVERIFY(n >= 4);
        QCOMPARE(sayfalar.size(), n);
        const QString hepsi = sayfalar.join('\n');
        // These words hold the letters outside Latin-1, such as İ, ş, ğ and Ğ. Reading them back
        // shows that the fonts map their glyphs to the right characters, not only that the page
        // looks right.
        for (const char* s : {"Güvenlik", "Çalıştırma", "İşletmeci", "ĞÜŞÖÇİ"})
            QVERIFY2(hepsi.contains(QString::fromUtf8(s)), s);
        // Cover: company, title, field table rows, QR text, draft stamp.
        QVERIFY(sayfalar[0].contains(QStringLiteral("Firma AŞ")));
        QVERIFY(sayfalar[0].contains(QStringLiteral("Kılavuz Adı")));
        QVERIFY(sayfalar[0].contains(QStringLiteral("Müşteri Ltd")));
        QVERIFY(sayfalar[0].contains(QStringLiteral("https://ornek.test/nabcd1234/tr")));
        QVERIFY(sayfalar[0].contains(QStringLiteral("TASLAK")));
        // The cover counts towards the total but shows no number of its own, so the first number
        // printed in the document is 2.
        QVERIFY(!sayfalar[0].contains(QStringLiteral("Sayfa 1")));
        // Header and footer of every content page.
        for (int i = 1; i < n; ++i) {
            const QString& s = sayfalar[i];
            QVERIFY2(s.contains(QStringLiteral("Belge kimliği nabcd1234 · Sürüm 3 · TR")), qPrintable(s));
            // Page indexes start at 0 and printed numbers at 1: with n = 6, the page at index 1
            // must read "Sayfa 2 / 6".
            QVERIFY2(s.contains(QStringLiteral("Sayfa %1 / %2").arg(i + 1).arg(n)), qPrintable(s));
            QVERIFY(s.contains(QStringLiteral("Kılavuz Adı")));
            QVERIFY(s.contains(QStringLiteral("BN-7 · ")));
        }
        // Each contents number is the footer number of its heading's page.
        int bulunan = 0;
        for (int k = 1; k <= 3; ++k) {
            const QString baslik = QStringLiteral("Bölüm %1 Çalıştırma").arg(k);
            // A value of -1 means not found yet. The search stops at the first page that holds the
            // numbered heading and keeps its one-based number, the form in which footer and
            // contents print it.
            int sayfa = -1;
            // The search begins at index 2 because the contents page at index 1 lists the same
            // headings and would be taken for the heading's own page.
            for (int i = 2; i < n && sayfa < 0; ++i)
                if (sayfalar[i].contains(QStringLiteral("%1. ").arg(k) + baslik))
                    sayfa = i + 1;
            QVERIFY2(sayfa > 0, qPrintable(baslik));
            // The page number may be separated from the title by spaces or a line break in the
            // extracted text, which \s* takes in. From "Bölüm 2 Çalıştırma 5" the group captures
            // 5.
            const QRegularExpression satir(QRegularExpression::escape(baslik) + QStringLiteral("\\s*(\\d+)"));
            const auto m = satir.match(sayfalar[1]);
            QVERIFY2(m.hasMatch(), qPrintable(sayfalar[1]));
            QCOMPARE(m.captured(1).toInt(), sayfa);
            ++bulunan;
        }
        QCOMPARE(bulunan, 3);

        // Every font embedded.
        std::unique_ptr<Poppler::Document> pd = Poppler::Document::load(hedef);
        QVERIFY(pd);
        const QList<Poppler::FontInfo> yazilar = pd->fonts();
        QVERIFY(!yazilar.isEmpty());
        for (const Poppler::FontInfo& f : yazilar)
            QVERIFY2(f.isEmbedded(), qPrintable(f.name()));

        // Post-processing found the headings where the record put them.
        const QList<Poppler::OutlineItem> anahat = pd->outline();
        // Each of the three headings is level 1, so all of them stand at the top of the outline.
        // Paragraphs and the warning add no entry.
        QCOMPARE(anahat.size(), 3);
        QCOMPARE(anahat[0].name(), QStringLiteral("1. Bölüm 1 Çalıştırma"));
        QVERIFY(anahat[2].destination());
        // Poppler counts destination pages from 1, hence the 1 added to the index found. When the
        // heading is on no page the sum is 1 + -1 = 0, a number no page has, and the comparison
        // fails.
        QCOMPARE(anahat[2].destination()->pageNumber(),
                 1 + [&] {
                     for (int i = 2; i < n; ++i)
                         if (sayfalar[i].contains(QStringLiteral("3. Bölüm 3 Çalıştırma")))
                             return i;
                     return -1;
                 }());

        // A second call replaces the target.
        const QByteArray once = ortak::dosya_oku(hedef);
        // The new company name guarantees that the second output differs from the first, so the
        // bytes and the cover text both tell whether the write reached the existing file.
        b.kapak["firma"] = Deger{{"tr", "Başka Firma"}, {"en", ""}};
        pdf::yaz(b, QStringLiteral("tr"), hedef, sozluk_bag::sozluk());
        QVERIFY(ortak::dosya_oku(hedef) != once);
        QVERIFY(sayfa_metinleri(hedef)[0].contains(QStringLiteral("Başka Firma")));
        QVERIFY(ham_dosyalar(QFileInfo(hedef).absolutePath()).isEmpty());
    }

    // A draft after a publication: bars for the changed blocks, sorted; the
    // printed publication itself: no stamp, no bars, its revision in the QR.
    void yayin_ve_cizgiler()
    {
        belge::Belge b = belge_yap(kilavuz());
        b.qr = QStringLiteral("Q/{revizyon}/{surum}");
        yayin::KayitGirdisi g;
        g.diller = QStringList{"tr", "en"};
        g.adlar = js("{'hazirlayan':'Ali Kaya'}");
        g.tarih = QStringLiteral("12.04.2024");
        // The record is made and stored while the blocks are still unedited. Edits made before it
        // would belong to the publication, and no block would count as changed since then.
        b.yayinlar.push_back(yayin::kayit_olustur(b, g));
        b._kayitli_yenile();
        // The blocks are edited in the reverse of their document order. The report must still name
        // p105 before p210, so it cannot simply follow the order of the edits.
        for (const char* k : {"p210", "p105"}) {
            Deger& blok = b.blok(QString::fromLatin1(k));
            // _degisecek is called while the block still has its old text; the new text is
            // assigned only afterwards, through the reference that blok returned. Keep this order
            // when another edit is added.
            b._degisecek(blok);
            blok["metin"]["tr"] = "Değişen paragraf metni, yeterince uzun bir satır.";
        }

        const QString taslak = klasor.filePath(QStringLiteral("taslak.pdf"));
        const Deger r = pdf::yaz(b, QStringLiteral("tr"), taslak, sozluk_bag::sozluk());
        QCOMPARE(ortak::duz(r["degisen"]), QStringLiteral("[\"p105\", \"p210\"]"));
        // Two changed blocks give at least two bars. The count is not fixed, because a block that
        // runs across a page end gets a bar on each of its pages.
        QVERIFY(r["cizgi"].get<int>() >= 2);
        QVERIFY(!json::metin(r["taslak"]).isEmpty());
        // A draft has no revision, so {revizyon} is replaced by nothing and "Q/{revizyon}/{surum}"
        // becomes "Q//3". The publication below fills the same place and gives "Q/R0/3".
        QVERIFY(sayfa_metinleri(taslak)[0].contains(QStringLiteral("Q//3")));

        const QString yayinlanan = klasor.filePath(QStringLiteral("r0.pdf"));
        // The record passed as the last argument selects that publication. The same document
        // object, with its edits since then, was printed as a draft when the argument was left
        // out.
        const Deger y = pdf::yaz(b, QStringLiteral("tr"), yayinlanan, sozluk_bag::sozluk(), &b.yayinlar[0]);
        QCOMPARE(json::metin(y["taslak"]), QString());
        QCOMPARE(json::metin(y["revizyon"]), QStringLiteral("R0"));
        QCOMPARE(y["cizgi"].get<int>(), 0);
        const QStringList sayfalar = sayfa_metinleri(yayinlanan);
        QVERIFY(sayfalar[0].contains(QStringLiteral("Q/R0/3")));
        QVERIFY(!sayfalar.join('\n').contains(QStringLiteral("TASLAK")));
        QVERIFY(sayfalar[1].contains(QStringLiteral("BN-7 · R0")));
    }

    // English output: labels, language code, the missing count; the page
    // rules: none for plain paragraphs, four passes for a box taller than a page.
    void ingilizce_ve_sayfa_kurallari()
    {
        belge::Belge b = belge_yap(kilavuz());
        // Block 1 is p100. Emptying its English text gives the document a block without a
        // translation, so the count compared below cannot be zero on both sides.
        b.bloklar[1]["metin"]["en"] = "";
        const QString hedef = klasor.filePath(QStringLiteral("en.pdf"));
        const Deger r = pdf::yaz(b, QStringLiteral("en"), hedef, sozluk_bag::sozluk());
        QCOMPARE(r["eksik_ceviri"].get<int>(), b.eksik_sayisi(QStringLiteral("en")));
        QVERIFY(r["eksik_ceviri"].get<int>() > 0);
        const QStringList sayfalar = sayfa_metinleri(hedef);
        QVERIFY2(sayfalar[1].contains(QStringLiteral("Document ID nabcd1234 · Version 3 · EN")), qPrintable(sayfalar[1]));
        QVERIFY(sayfalar[1].contains(QStringLiteral("Page 2 / %1").arg(r["sayfa"].get<int>())));

        QByteArray uzun = "Kutu metni uzun bir satırdır ve tekrar eder. ";
        // The sentence is 45 characters long with its trailing space, so 160 copies make about
        // 7200 characters in a single warning box, more than a page can hold.
        uzun = uzun.repeated(160);
        belge::Belge k = belge_yap("[{'kimlik':'p1','tur':'paragraf','metin':'Önce'},{'kimlik':'u1','tur':'guvenlik_uyarisi','metin':'" +
                                    uzun + "'}]", false);
        const Deger rk = pdf::yaz(k, QStringLiteral("tr"), klasor.filePath(QStringLiteral("kutu.pdf")), sozluk_bag::sozluk());
        // Moving a box to the next page cannot help when it is taller than any page. The expected
        // 4 therefore also shows that the passes come to an end instead of repeating without
        // limit.
        QCOMPARE(rk["sayfa_kurali"].get<int>(), 4);
        const Deger rd = pdf::yaz(belge_yap("[{'kimlik':'p1','tur':'paragraf','metin':'Tek'}]", false),
                                  QStringLiteral("tr"), klasor.filePath(QStringLiteral("tek.pdf")), sozluk_bag::sozluk());
        QCOMPARE(rd["sayfa_kurali"].get<int>(), 0);
        // Without a contents page, one short paragraph needs the cover and a single content page.
        QCOMPARE(rd["sayfa"].get<int>(), 2);
    }

    // Every line lands in the text of exactly one page: no line at a page
    // edge is also painted, clipped away, into the page next to it. Every
    // word of the paragraphs and table cells is unique.
    void sayfa_metni_bir_kez()
    {
        QByteArray s = "[";
        int kelime = 0;
        // The counter is shared by all calls, so no word is ever handed out twice. The first call
        // for two words gives "k00000 k00001". Five digits are what the pattern below looks for,
        // so the total has to stay under 100000; this document uses 3606.
        const auto kelimeler = [&](int n) {
            QByteArray m;
            for (int i = 0; i < n; ++i)
                m += "k" + QByteArray::number(kelime++).rightJustified(5, '0') + " ";
            return m.trimmed();
        };
        for (int k = 0; k < 40; ++k) {
            // The lengths go from 20 to 79 words without a steady rhythm: k = 8 gives 20 + 56 = 76
            // and k = 9 gives 20 + 3 = 23. Page ends thus fall at different places within the
            // paragraphs.
            s += "{'kimlik':'p" + QByteArray::number(k) + "','tur':'paragraf','metin':'" + kelimeler(20 + k * 7 % 60) + "'},";
            // A table of 25 rows follows the paragraphs 5, 11, 17, 23, 29 and 35, so that table
            // rows meet page ends as well as lines of text.
            if (k % 6 == 5) {
                QByteArray satirlar;
                for (int r = 0; r < 25; ++r)
                    satirlar += QByteArray(r ? "," : "") + "['" + kelimeler(2) + "','" + kelimeler(3) + "']";
                s += "{'kimlik':'t" + QByteArray::number(k) + "','tur':'tablo','metin':'T','sutunlar':['A','B'],"
                     "'satirlar':[" + satirlar + "]},";
            }
            if (k == 19)  // a row taller than a page, between short ones: its cells run across pages
                s += "{'kimlik':'uzun','tur':'tablo','metin':'U','sutunlar':['A','B'],'satirlar':[['" + kelimeler(2) +
                     "','" + kelimeler(2) + "'],['" + kelimeler(2) + "','" + kelimeler(2) + "'],['" + kelimeler(4) +
                     "','" + kelimeler(900) + "'],['" + kelimeler(2) + "','" + kelimeler(2) + "']]},";
        }
        // Every block was added with a comma after it; the last one has to go before the list is
        // closed.
        s.chop(1);
        s += "]";
        const QString hedef = klasor.filePath(QStringLiteral("bir_kez.pdf"));
        const Deger r = pdf::yaz(belge_yap(s, false), QStringLiteral("tr"), hedef, sozluk_bag::sozluk());
        // The test is worth something only with enough page edges in the document, so a result
        // that shrinks below eight pages counts as a failure.
        QVERIFY(r["sayfa"].get<int>() >= 8);
        // Each word maps to the pages it was seen on, with one entry for every occurrence. A word
        // found twice on one page therefore gives two entries, just as one found on two
        // neighbouring pages does.
        QMap<QString, QList<int>> gorulen;
        const QStringList sayfalar = sayfa_metinleri(hedef);
        static const QRegularExpression kalip(QStringLiteral("k\\d{5}"));
        for (int i = 0; i < sayfalar.size(); ++i)
            for (auto it = kalip.globalMatch(sayfalar[i]); it.hasNext();)
                gorulen[it.next().captured()] << i + 1;
        // As many different words must come back as were handed out, which shows that no line was
        // lost. The loop below then rules out repeated ones.
        QCOMPARE(gorulen.size(), kelime);
        for (auto it = gorulen.cbegin(); it != gorulen.cend(); ++it)
            QVERIFY2(it.value().size() == 1, qPrintable(QStringLiteral("%1 on pages %2").arg(
                                                 it.key(), QString::number(it.value().first()) + QLatin1Char('/') +
                                                               QString::number(it.value().last()))));
    }

    // In each row sonraki is a single word that opens the text after the gap, and bosluk is the
    // smallest gap allowed there, in points. The yayinli column marks the row whose document has a
    // publication.
    void bosluklar_data()
    {
        QTest::addColumn<QByteArray>("bloklar");
        QTest::addColumn<bool>("yayinli");
        QTest::addColumn<QString>("sonraki");
        QTest::addColumn<double>("bosluk");
        QTest::newRow("tablo") << QByteArray("[{'kimlik':'t1','tur':'tablo','metin':'T','sutunlar':['A','B'],"
                                             "'satirlar':[['1','2'],['3','4']]},"
                                             "{'kimlik':'r1','tur':'kalan_risk','metin':'Sıkışma'}]")
                               << false << QStringLiteral("Kalan") << 8.0;
        QTest::newRow("kutu") << QByteArray("[{'kimlik':'u1','tur':'guvenlik_uyarisi','uyari_duzeyi':'dikkat',"
                                            "'metin':'Sıcak yüzey'},{'kimlik':'k1','tur':'kullanim','metin':'Aç'}]")
                              << false << QStringLiteral("Adım") << 6.0;
        QTest::newRow("kutu ardindan kutu")
            << QByteArray("[{'kimlik':'u1','tur':'guvenlik_uyarisi','metin':'Sıcak yüzey'},"
                          "{'kimlik':'u2','tur':'guvenlik_uyarisi','uyari_duzeyi':'dikkat','metin':'Kaygan'}]")
            << false << QStringLiteral("DİKKAT") << 6.0;
        QTest::newRow("revizyon gecmisi") << QByteArray("[{'kimlik':'h1','tur':'bolum','duzey':1,'metin':'Giriş'}]")
                                          << true << QStringLiteral("İçindekiler") << 14.0;
    }

    // The space after a table, a warning box and the revision history shows
    // on the rendered page: between the last rule above the next text and
    // that text's top there are at least as many points as the empty line's
    // font size.
    void bosluklar()
    {
        QFETCH(QByteArray, bloklar);
        QFETCH(bool, yayinli);
        QFETCH(QString, sonraki);
        QFETCH(double, bosluk);
        // The flag serves twice: the published row also needs the contents page, because
        // "İçindekiler" is the text that follows the revision history.
        belge::Belge b = belge_yap(bloklar, yayinli);
        if (yayinli) {
            yayin::KayitGirdisi g;
            g.diller = QStringList{QStringLiteral("tr")};
            g.tarih = QStringLiteral("01.02.2026");
            b.yayinlar.push_back(yayin::kayit_olustur(b, g));
            b._kayitli_yenile();
        }
        const QString hedef = klasor.filePath(QStringLiteral("bosluk.pdf"));
        pdf::yaz(b, QStringLiteral("tr"), hedef, sozluk_bag::sozluk());
        std::unique_ptr<Poppler::Document> pd = Poppler::Document::load(hedef);
        QVERIFY(pd);
        // Index 1 is the first page after the cover, where the short documents of this test put
        // everything that is measured.
        std::unique_ptr<Poppler::Page> sayfa = pd->page(1);
        std::optional<QRectF> kutu;
        // Poppler returns the page word by word, so sonraki has to equal one whole word. When it
        // occurs more than once, the last one in the list is measured.
        for (const auto& t : sayfa->textList())
            if (t->text() == sonraki)
                kutu = t->boundingBox();
        QVERIFY2(kutu, qPrintable(sonraki));
        const double dpi = 144;
        const QImage resim = sayfa->renderToImage(dpi, dpi).convertToFormat(QImage::Format_RGB32);
        // The pictures go to a folder under the working directory, not the temporary one, so they
        // are still there to look at after the run. No check depends on them.
        QDir().mkpath(QStringLiteral("ekran"));
        resim.save(QStringLiteral("ekran/bosluk_%1.png").arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'))));
        const double px = dpi / 72.0;
        // The scan leaves out 20 mm on the left and 15 mm on the right. At 144 dpi that is 113 and
        // 85 pixels.
        const int sol = int(20 / 25.4 * dpi), sag = resim.width() - int(15 / 25.4 * dpi);
        // The nearest row above the text that is inked over most of the
        // content width: a table's or a box's bottom rule.
        int y = int(kutu->top() * px) - 1;
        // The scan climbs from just above the text, so the ink of the text itself is not met. It
        // ends at the first row that qualifies as a rule, which is the nearest one.
        for (; y > 0; --y) {
            int dolu = 0;
            for (int x = sol; x < sag; ++x)
                dolu += qGray(resim.pixel(x, y)) < 200;
            // More than six tenths of the row must be darker than grey 200: of 1000 pixels, at
            // least 601. The limit keeps a row that merely crosses some letters from being taken
            // for a rule.
            if (dolu > (sag - sol) * 6 / 10)
                break;
        }
        // The loop reaches 0 only when no rule was found above the text; without this check the
        // distance to the page top would pass for a generous gap.
        QVERIFY(y > 0);
        // y is the lowest row of the rule, so the gap starts at y + 1, and dividing by px turns
        // pixels into points. With the text top at 200 pixels and the rule at row 183, the gap is
        // (200 - 184) / 2 = 8 points.
        const double aralik = (kutu->top() * px - (y + 1)) / px;
        QVERIFY2(aralik >= bosluk, qPrintable(QStringLiteral("%1 pt").arg(aralik)));
    }

    // Shapes at the edges of the pieces come out of the default path as the
    // whole-document path writes them, without falling back to it.
    void kosedeki_bicimler_data()
    {
        QTest::addColumn<QByteArray>("bloklar");
        QTest::addColumn<bool>("icindekiler");
        QTest::addColumn<bool>("kural");  // the page rules move something
        // The ids are the prefix and a running number, as in p0 and p1. A document that calls this
        // twice needs two prefixes, which is why the warning box rows use p and q. Each block ends
        // with a comma, as bitir expects.
        const auto paragraf = [](const QByteArray& k, int n) {
            QByteArray s;
            for (int i = 0; i < n; ++i)
                s += "{'kimlik':'" + k + QByteArray::number(i) +
                     "','tur':'paragraf','metin':'İşletmeci makineyi dikkatle çalıştırır; bu paragraf birkaç satıra "
                     "yayılan uzun bir metin taşır ve sayfayı doldurur, sonra bir sonrakine geçer.'},";
            return s;
        };
        const auto tablo = [](const QByteArray& k, int satir) {
            QByteArray s = "{'kimlik':'" + k + "','tur':'tablo','metin':'T','sutunlar':['A','B'],'satirlar':[";
            for (int r = 0; r < satir; ++r)
                s += QByteArray(r ? "," : "") + "['hücre " + QByteArray::number(r) + "','değer']";
            return s + "]},";
        };
        const auto bolum = [](const QByteArray& k, int duzey) {
            return "{'kimlik':'" + k + "','tur':'bolum','duzey':" + QByteArray::number(duzey) + ",'metin':'Bölüm " +
                   k + "'},";
        };
        // The last character is cut without a look at it, so the argument must be a non-empty run
        // of blocks that ends with a comma.
        const auto bitir = [](QByteArray s) {
            s.chop(1);
            return "[" + s + "]";
        };
        // With neither headings nor contents there is nothing in the document to cut it at. The
        // two rows differ only in length, one page of body against several.
        QTest::newRow("kesmesiz, tek sayfa") << bitir(paragraf("p", 2)) << false << false;
        QTest::newRow("kesmesiz, birkaç sayfa") << bitir(paragraf("p", 30)) << false << false;
        // The last block is a heading with nothing after it, so the final piece holds a heading
        // alone.
        QTest::newRow("son öge bölüm") << bitir(bolum("h1", 1) + paragraf("p", 20) + bolum("h2", 1)) << true << false;
        // A table of 70 rows runs over page ends, and a new chapter follows it directly.
        QTest::newRow("sayfalar boyu tablo")
            << bitir(bolum("h1", 1) + tablo("t1", 70) + bolum("h2", 1) + tablo("t2", 5) + paragraf("p", 3)) << true
            << false;
        // A warning box across a page end is moved on: the piece after the
        // break opens with its table.
        QByteArray uyari = "{'kimlik':'u1','tur':'guvenlik_uyarisi','metin':'";
        for (int i = 0; i < 12; ++i)
            uyari += "Dönen parçalara dokunmayın; makine durmadan kapağı açmayın. ";
        uyari += "'},";
        // The number of paragraphs decides where on the page the box begins; both counts are meant
        // to put it across a page end. The last column makes kosedeki_bicimler demand at least one
        // pass of the page rules, so a change in font or spacing that lets the box fit shows up as
        // a failure here.
        for (int n : {16, 18})
            QTest::addRow("uyarı kutusu %d paragraftan sonra", n)
                << bitir(bolum("h1", 1) + paragraf("p", n) + uyari + paragraf("q", 2)) << true << true;
        // The 45 rounds give 90 headings, enough to carry the contents over more than one page, so
        // every heading's page number depends on how long the contents turned out to be.
        QByteArray uzun;
        for (int k = 0; k < 45; ++k)
            uzun += bolum("a" + QByteArray::number(k), 1) + bolum("b" + QByteArray::number(k), 2) +
                    paragraf("p" + QByteArray::number(k) + "_", 4);
        QTest::newRow("çok sayfalı içindekiler") << bitir(uzun) << true << false;
    }
    void kosedeki_bicimler()
    {
        QFETCH(QByteArray, bloklar);
        QFETCH(bool, icindekiler);
        QFETCH(bool, kural);
        const belge::Belge b = belge_yap(bloklar, icindekiler);
        const QString ad = QString::fromUtf8(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
        const QString kesimli = klasor.filePath(ad + QStringLiteral("_kesimli.pdf"));
        const QString tum = klasor.filePath(ad + QStringLiteral("_tum.pdf"));
        // The counter runs on through the whole process, so the value before the write is kept and
        // compared, rather than expecting zero.
        const int once = pdf::test::yedek_sayisi();
        const Deger r = pdf::yaz(b, QStringLiteral("tr"), kesimli, sozluk_bag::sozluk());
        QCOMPARE(pdf::test::yedek_sayisi(), once);
        pdf::test::tum_belgede_ayarla(true);
        const Deger rt = pdf::yaz(b, QStringLiteral("tr"), tum, sozluk_bag::sozluk());
        // The switch is turned off before any comparison. A failed one would otherwise leave the
        // slot with the switch still on, and later tests would take the wrong path.
        pdf::test::tum_belgede_ayarla(false);
        QCOMPARE(r["sayfa"], rt["sayfa"]);
        QCOMPARE(r["sayfa_kurali"], rt["sayfa_kurali"]);
        QCOMPARE(r["bolunen_satir"], rt["bolunen_satir"]);
        // The lists are compared page by page, so a line that moved to the next page is a
        // difference even when the text as a whole is the same.
        QCOMPARE(sayfa_metinleri(kesimli), sayfa_metinleri(tum));
        if (kural)
            QVERIFY(r["sayfa_kurali"].get<int>() > 0);
    }

    // When the cut-document path's page numbers do not hold in the final
    // layout, the language is written through the whole-document path: the
    // PDF comes out as that path writes it.
    void kesim_tutmazsa_tum_belge()
    {
        const belge::Belge b = belge_yap(kilavuz());
        const QString kesimli = klasor.filePath(QStringLiteral("yedek.pdf"));
        const QString tum = klasor.filePath(QStringLiteral("tum.pdf"));
        const int once = pdf::test::yedek_sayisi();
        pdf::test::kesim_tutmasin(true);
        const Deger r = pdf::yaz(b, QStringLiteral("tr"), kesimli, sozluk_bag::sozluk());
        pdf::test::kesim_tutmasin(false);
        // Exactly one fallback is expected: the hook makes the page numbers fail, and the single
        // language is then written again by the other path.
        QCOMPARE(pdf::test::yedek_sayisi(), once + 1);
        pdf::test::tum_belgede_ayarla(true);
        const Deger rt = pdf::yaz(b, QStringLiteral("tr"), tum, sozluk_bag::sozluk());
        pdf::test::tum_belgede_ayarla(false);
        // Choosing the whole-document path through the switch is not a fallback, so the counter
        // must not move this time.
        QCOMPARE(pdf::test::yedek_sayisi(), once + 1);
        QCOMPARE(r["sayfa"], rt["sayfa"]);
        QCOMPARE(r["sayfa_kurali"], rt["sayfa_kurali"]);
        QCOMPARE(sayfa_metinleri(kesimli), sayfa_metinleri(tum));
    }

    // Both languages at once come out as each written alone; a language that
    // fails passes its error on after the other has been written.
    void diller_birlikte()
    {
        belge::Belge b = belge_yap(kilavuz());
        // Block 3 is p102. Its English text and the cover values below differ between the
        // languages, so a mix-up between the two writes would show in the text or the document
        // information.
        b.bloklar[3]["metin"]["en"] = "Only in English this time";
        b.tur = QStringLiteral("kullanim_kilavuzu");
        b.kapak["hazirlayan"] = js("{'tr':'Ayşe Çelik','en':'Ayse Celik'}");
        b.kapak["makine"] = js("{'tr':'Pres Ğ','en':'Press G'}");
        const QString tr = klasor.filePath(QStringLiteral("birlikte_tr.pdf"));
        const QString en = klasor.filePath(QStringLiteral("birlikte_en.pdf"));
        // The reports come back in the order of the requested pairs, Turkish first, which the
        // indexes below rely on.
        const std::vector<Deger> r = pdf::yaz_diller(b, {{QStringLiteral("tr"), tr}, {QStringLiteral("en"), en}},
                                                     sozluk_bag::sozluk());
        QCOMPARE(r.size(), size_t(2));
        QCOMPARE(json::metin(r[0]["dil"]), QStringLiteral("tr"));
        QCOMPARE(json::metin(r[1]["dil"]), QStringLiteral("en"));
        for (const auto& [dil, yol, rapor] : {std::tuple{QStringLiteral("tr"), tr, r[0]}, std::tuple{QStringLiteral("en"), en, r[1]}}) {
            const QString tek = klasor.filePath(QStringLiteral("tek_%1.pdf").arg(dil));
            const Deger rt = pdf::yaz(b, dil, tek, sozluk_bag::sozluk());
            QCOMPARE(rapor["sayfa"], rt["sayfa"]);
            QCOMPARE(rapor["sayfa_kurali"], rt["sayfa_kurali"]);
            QCOMPARE(sayfa_metinleri(yol), sayfa_metinleri(tek));
            QCOMPARE(qpdf_denetle(yol).first, 0);
            // The document information carries the cover values of its own
            // language, as when written alone.
            const auto bilgi = [](const QString& dosya) {
                std::unique_ptr<Poppler::Document> pd = Poppler::Document::load(dosya);
                QStringList l;
                // The order of the keys matters to the checks below: position 1 is the author,
                // taken from hazirlayan, and position 2 is the subject, made of the document kind
                // and the machine name.
                for (const char* k : {"Title", "Author", "Subject", "Keywords"})
                    l << (pd ? pd->info(QLatin1String(k)) : QString());
                return l;
            };
            QCOMPARE(bilgi(yol), bilgi(tek));
            QCOMPARE(bilgi(yol).value(1), dil == QLatin1String("tr") ? QString::fromUtf8("Ayşe Çelik")
                                                                      : QStringLiteral("Ayse Celik"));
            QCOMPARE(bilgi(yol).value(2), dil == QLatin1String("tr") ? QString::fromUtf8("kullanim_kilavuzu · Pres Ğ")
                                                                      : QString::fromUtf8("kullanim_kilavuzu · Press G"));
        }

        // A plain file stands where the English target needs a folder, so nothing can be created
        // under it. The Turkish request comes first in the list and has a good target.
        const QString dosya = klasor.filePath(QStringLiteral("klasor_degil"));
        ortak::dosya_yaz(dosya, "x");
        const QString tr2 = klasor.filePath(QStringLiteral("birlikte2_tr.pdf"));
        const auto hata = ortak::hatasi<dosya::DosyaHatasi>([&] {
            pdf::yaz_diller(b, {{QStringLiteral("tr"), tr2}, {QStringLiteral("en"), dosya + QStringLiteral("/en.pdf")}},
                            sozluk_bag::sozluk());
        });
        QVERIFY(hata);
        QVERIFY(QFileInfo::exists(tr2));
    }

    void cok_uzun_resim_data()
    {
        QTest::addColumn<bool>("tum_belge");
        QTest::newRow("kesik belge") << false;
        QTest::newRow("tüm belge") << true;
    }

    // A sound PNG of 2 x 60000 pixels would be some 17,000 content pages
    // tall at 80 % of the text width, beyond the lengths the layout can hold:
    // it is a picture that cannot be placed, with its note and its entry
    // among the images not found, and the write goes on; a picture of
    // ordinary shape beside it is placed.
    void cok_uzun_resim()
    {
        QFETCH(bool, tum_belge);
        // The picture folder sits beside the path given to the document in b.yol. The file names
        // join code and revision with an underscore, so the link with UZUN and R00 leads to
        // UZUN_R00.png.
        const QDir k(klasor.filePath(QStringLiteral("uzun/kaynaklar")));
        QVERIFY(k.mkpath(QStringLiteral(".")));
        QImage uzun(2, 60000, QImage::Format_RGB32);
        uzun.fill(QColor(200, 30, 30));
        QVERIFY(uzun.save(k.filePath(QStringLiteral("UZUN_R00.png"))));
        QImage olagan(120, 80, QImage::Format_RGB32);
        olagan.fill(QColor(30, 90, 200));
        QVERIFY(olagan.save(k.filePath(QStringLiteral("OLAGAN_R00.png"))));
        belge::Belge b = belge_yap(
            "[{'kimlik':'p0','tur':'paragraf','metin':'Önce'},"
            "{'kimlik':'r1','tur':'resim','metin':'Uzun','baglar':[{'tur':'parca','kod':'UZUN','revizyon':'R00'}]},"
            "{'kimlik':'r2','tur':'resim','metin':'Olağan','baglar':[{'tur':'parca','kod':'OLAGAN','revizyon':'R00'}]},"
            "{'kimlik':'p2','tur':'paragraf','metin':'Sonra'}]",
            false);
        b.yol = klasor.filePath(QStringLiteral("uzun/belge.tnvl"));
        const QString hedef = klasor.filePath(QStringLiteral("uzun/uzun.pdf"));
        const int yedek = pdf::test::yedek_sayisi();
        pdf::test::tum_belgede_ayarla(tum_belge);
        Deger r;
        QString hata;
        // The exception is held as text so that the switch is reset on both outcomes before
        // anything is asserted. An empty message afterwards means the write succeeded.
        try {
            r = pdf::yaz(b, QStringLiteral("tr"), hedef, sozluk_bag::sozluk());
        } catch (const std::exception& e) {
            hata = QString::fromUtf8(e.what());
        }
        pdf::test::tum_belgede_ayarla(false);
        QVERIFY2(hata.isEmpty(), qPrintable(hata));
        QCOMPARE(pdf::test::yedek_sayisi(), yedek);
        // The list names code and revision with a space between them, and only the tall picture
        // may be in it.
        QCOMPARE(r["bulunamayan"], js("['UZUN R00']"));
        // The cover and one content page are enough, because the tall picture takes up only the
        // room of its note.
        QCOMPARE(r["sayfa"].get<int>(), 2);
        const QStringList sayfalar = sayfa_metinleri(hedef);
        QCOMPARE(sayfalar.size(), 2);
        // The note or a caption may wrap within the column, so line breaks become spaces before
        // whole phrases are searched for.
        const QString metin = QString(sayfalar[1]).replace(QLatin1Char('\n'), QLatin1Char(' '));
        const qsizetype not_ = metin.indexOf(QStringLiteral("[Resim bulunamadı: UZUN R00]"));
        // A missing note has index -1, which is greater than no other index, so this one
        // comparison checks that the note is there and that it follows the first paragraph.
        QVERIFY2(not_ > metin.indexOf(QStringLiteral("Önce")), qPrintable(metin));
        // The picture that could not be placed keeps its caption and its number, so the one after
        // it is figure 2 and not figure 1.
        QVERIFY2(metin.indexOf(QStringLiteral("Şekil 1: Uzun")) > not_, qPrintable(metin));
        QVERIFY2(metin.indexOf(QStringLiteral("Şekil 2: Olağan")) > metin.indexOf(QStringLiteral("Şekil 1")),
                 qPrintable(metin));
        QVERIFY(!metin.contains(QStringLiteral("[Resim bulunamadı: OLAGAN")));
        QCOMPARE(qpdf_denetle(hedef), std::make_pair(0, false));
    }

    void bos_sayfa_yok_data()
    {
        QTest::addColumn<bool>("sonda");
        QTest::newRow("tablo sonda") << true;
        QTest::newRow("tablodan sonra paragraf") << false;
    }

    // The empty line after a table that falls on a page boundary leaves no
    // page without content: every content page carries some of the body.
    void bos_sayfa_yok()
    {
        QFETCH(bool, sonda);
        QByteArray s = "[";
        // The 33 one-line paragraphs are there to bring the end of the table to the page boundary.
        // The count belongs to the current line height and margins; if those change, the boundary
        // is met with another number.
        for (int i = 0; i < 33; ++i)
            s += "{'kimlik':'p" + QByteArray::number(i) + "','tur':'paragraf','metin':'Satır " + QByteArray::number(i) +
                 " dolgu metni.'},";
        s += "{'kimlik':'t1','tur':'tablo','metin':'Tablo','sutunlar':['A','B'],'satirlar':[['hücre','hücre']]}";
        if (!sonda)
            s += ",{'kimlik':'son','tur':'paragraf','metin':'Son paragraf.'}";
        s += "]";
        const QString hedef = klasor.filePath(QStringLiteral("bos_sayfa.pdf"));
        const Deger r = pdf::yaz(belge_yap(s, false), QStringLiteral("tr"), hedef, sozluk_bag::sozluk());
        const QStringList sayfalar = sayfa_metinleri(hedef);
        QCOMPARE(sayfalar.size(), r["sayfa"].get<int>());
        // The pattern lists words from the body only. Header and footer print text on every
        // content page, so a check for any text at all would accept an empty page.
        static const QRegularExpression govde(QStringLiteral("Satır|Tablo|hücre|Son paragraf"));
        for (int i = 1; i < sayfalar.size(); ++i)
            QVERIFY2(sayfalar[i].contains(govde), qPrintable(QStringLiteral("page %1 has no content").arg(i + 1)));
    }

    void hatalar_data()
    {
        QTest::addColumn<QString>("qr");
        QTest::addColumn<bool>("son_islem_hatasi");
        // The first row fails because {x} is not a known placeholder in the QR pattern. The second
        // has no pattern and fails in post-processing instead, after the raw file has been
        // created.
        QTest::newRow("kalip") << QStringLiteral("https://x/{x}") << false;
        QTest::newRow("son-islem") << QString() << true;
    }

    // A failing call leaves an old target byte for byte and no raw file.
    void hatalar()
    {
        QFETCH(QString, qr);
        QFETCH(bool, son_islem_hatasi);
        const QString hedef = klasor.filePath(QStringLiteral("hata/eski.pdf"));
        QDir().mkpath(QFileInfo(hedef).absolutePath());
        ortak::dosya_yaz(hedef, "eski içerik");
        belge::Belge b = belge_yap("[{'kimlik':'p1','tur':'paragraf','metin':'Tek'}]", false);
        b.qr = qr;
        // The hook takes the place of post-processing and receives the path of the raw file. It
        // throws a plain std::runtime_error, which must arrive at the catch below as a
        // BelgeHatasi.
        if (son_islem_hatasi)
            pdf::test::son_islem_ayarla([](const QString& ham, const QString&) -> Deger {
                if (QFileInfo(ham).size() == 0)
                    throw std::logic_error("the raw file is empty");
                throw std::runtime_error("son işlem bozuk");
            });
        bool hata = false;
        try {
            pdf::yaz(b, QStringLiteral("tr"), hedef, sozluk_bag::sozluk());
        } catch (const belge::BelgeHatasi&) {
            // A library's bare error reaches the caller as a sentence.
            hata = true;
        }
        // An empty function brings the real post-processing back. This comes before the checks so
        // that a failed one cannot leave the hook in place for later tests.
        pdf::test::son_islem_ayarla({});
        QVERIFY(hata);
        QCOMPARE(ortak::dosya_oku(hedef), QByteArray("eski içerik"));
        QVERIFY(ham_dosyalar(QFileInfo(hedef).absolutePath()).isEmpty());
    }

    // A block without a kind gives no heading numbers: the user reads the
    // sentence that says so, not an internal error.
    void turu_olmayan_blok()
    {
        // The second block has no kind, and the sentence expected below counts blocks from 1, so
        // it speaks of block 2 although its index is 1.
        const belge::Belge b =
            belge_yap("[{'kimlik':'p1','tur':'paragraf','metin':'Tek'},{'kimlik':'p2','metin':'x'}]");
        // The message stays empty when nothing is thrown, and the comparison below then fails; no
        // separate flag is needed.
        QString ileti;
        try {
            pdf::yaz(b, QStringLiteral("tr"), klasor.filePath(QStringLiteral("tursuz.pdf")), sozluk_bag::sozluk());
        } catch (const belge::BelgeHatasi& h) {
            ileti = h.ileti();
        }
        QCOMPARE(ileti, QStringLiteral("2. blokta tür yok; bölüm numaraları verilemedi."));
        QVERIFY(!QFileInfo::exists(klasor.filePath(QStringLiteral("tursuz.pdf"))));
    }

    // A heading level that is no whole number stops every writer with the
    // document's sentence, with and without a contents page, one language or
    // two at once: no internal error, no file.
    void duzey_tam_sayi_degil_data()
    {
        QTest::addColumn<QString>("yazici");
        QTest::addColumn<bool>("icindekiler");
        // Three writers, each with and without contents, make six rows. The writer's name goes
        // into the yazici column, which the test uses to choose the call.
        for (const char* y : {"pdf", "pdf iki dil", "word"}) {
            QTest::addRow("%s içindekilerle", y) << QString::fromUtf8(y) << true;
            QTest::addRow("%s içindekilersiz", y) << QString::fromUtf8(y) << false;
        }
    }
    void duzey_tam_sayi_degil()
    {
        QFETCH(QString, yazici);
        QFETCH(bool, icindekiler);
        const belge::Belge b = belge_yap("[{'kimlik':'h1','tur':'bolum','duzey':1,'metin':'Giriş'},"
                                         "{'kimlik':'p1','tur':'paragraf','metin':'Metin'},"
                                         "{'kimlik':'h2','tur':'bolum','duzey':'x','metin':'Ayrıntı'},"
                                         "{'kimlik':'p2','tur':'paragraf','metin':'Metin'}]",
                                         icindekiler);
        // The data tag becomes part of the file name, so every row has targets of its own and
        // cannot be misled by a file from another row.
        const QString ad = klasor.filePath(QStringLiteral("duzey/") + QString::fromUtf8(QTest::currentDataTag()));
        // The English name is used only by the row that writes two languages. The others pass just
        // the first, yet the check that no file exists runs over both.
        const QStringList hedefler{ad + QStringLiteral("_TR") + (yazici == QLatin1String("word") ? ".docx" : ".pdf"),
                                   ad + QStringLiteral("_EN.pdf")};
        QString ileti;
        try {
            if (yazici == QLatin1String("word"))
                docx::yaz(b, QStringLiteral("tr"), hedefler[0], sozluk_bag::sozluk());
            else if (yazici == QLatin1String("pdf"))
                pdf::yaz(b, QStringLiteral("tr"), hedefler[0], sozluk_bag::sozluk());
            else
                pdf::yaz_diller(b, {{QStringLiteral("tr"), hedefler[0]}, {QStringLiteral("en"), hedefler[1]}},
                                sozluk_bag::sozluk());
        } catch (const belge::BelgeHatasi& h) {
            ileti = h.ileti();
        }
        // The offending value is quoted as JSON, so the string x appears with its quotation marks.
        QCOMPARE(ileti, QString::fromUtf8("Bölüm başlığı h2 için düzey tam sayı değil: \"x\"."));
        for (const QString& h : hedefler)
            QVERIFY(!QFileInfo::exists(h));
        QVERIFY(ham_dosyalar(QFileInfo(ad).absolutePath()).isEmpty());
    }

    // The stand-in post-processing sees the draft: published output has no
    // stamp; a calculation report gets its assessment line.
    void kapak_hesap_raporu()
    {
        belge::Belge b = belge_yap("[{'kimlik':'p1','tur':'paragraf','metin':'Tek'}]", false);
        b.tur = QStringLiteral("hesap_raporu");
        b.kapak["teklif_no"] = Deger{{"tr", "T-99"}, {"en", ""}};
        const QString hedef = klasor.filePath(QStringLiteral("hesap.pdf"));
        pdf::yaz(b, QStringLiteral("tr"), hedef, sozluk_bag::sozluk());
        const QString kapak = sayfa_metinleri(hedef).value(0);
        // The document gives no assessment, so the line carries a request to fill it in, with the
        // label repeated inside the brackets.
        QVERIFY2(kapak.contains(QStringLiteral("Değerlendirme: [Doldurun: Değerlendirme]")), qPrintable(kapak));
        QVERIFY(kapak.contains(QStringLiteral("T-99")));
        // Table order: document number before customer before quotation.
        const int bn = kapak.indexOf(QStringLiteral("BN-7")), mu = kapak.indexOf(QStringLiteral("Müşteri Ltd")),
                  te = kapak.indexOf(QStringLiteral("T-99"));
        // The chain also proves that all three are present: a missing one has index -1, and either
        // the first test or one of the order tests then fails.
        QVERIFY(bn >= 0 && bn < mu && mu < te);
        // There is no attachment block in this document, so the cover must not announce one.
        QVERIFY(!kapak.contains(QStringLiteral("Ek 1")));
    }

    // The raw file is written and read back through the descriptor it was
    // created on: a link to another file put at its name after the creation
    // is never written through, and the output is whole.
    void ham_bag_ile_degisir()
    {
        const QString kurban = klasor.filePath(QStringLiteral("kurban.txt"));
        ortak::dosya_yaz(kurban, "kurbanın içeriği");
        const QString hedef = klasor.filePath(QStringLiteral("bagli_ham/kilavuz.pdf"));
        QString ham;
        // The hook runs right after the raw file is created. Removing its name does not end the
        // open file: on a POSIX system the descriptor stays valid, while the name now leads to
        // kurban.
        pdf::test::ham_olusunca_ayarla([&](const QString& h) {
            ham = h;
            QVERIFY(QFile::remove(h));
            QVERIFY(QFile::link(kurban, h));
        });
        const belge::Belge b = belge_yap(kilavuz());
        Deger r;
        // The hook refers to local variables of this slot, so it has to be cleared on the
        // exception path too; a later write would otherwise call it after they are gone.
        try {
            r = pdf::yaz(b, QStringLiteral("tr"), hedef, sozluk_bag::sozluk());
        } catch (...) {
            pdf::test::ham_olusunca_ayarla({});
            throw;
        }
        pdf::test::ham_olusunca_ayarla({});
        // The name is filled in only by the hook. If the hook never ran, the checks below would
        // say nothing about the swap.
        QVERIFY(!ham.isEmpty());
        QCOMPARE(ortak::dosya_oku(kurban), QByteArray("kurbanın içeriği"));
        // exists() follows a link to its target, so isSymLink is asked as well to be sure that the
        // link itself is gone from the raw file's name.
        QVERIFY(!QFileInfo(ham).isSymLink() && !QFileInfo::exists(ham));
        QCOMPARE(qpdf_denetle(hedef), std::make_pair(0, false));
        // A second write without the hook gives the pages and the text that the disturbed write
        // has to match.
        const Deger tek = pdf::yaz(b, QStringLiteral("tr"), klasor.filePath(QStringLiteral("bagli_ham/tek.pdf")),
                                   sozluk_bag::sozluk());
        QCOMPARE(r["sayfa"], tek["sayfa"]);
        QCOMPARE(sayfa_metinleri(hedef), sayfa_metinleri(klasor.filePath(QStringLiteral("bagli_ham/tek.pdf"))));
        QVERIFY(r["tounicode"]["yazi_tipi"].get<int>() > 0);
    }

    // A calculation report's attachment is read once for the write: swapped
    // for another PDF (or a FIFO) after the write read it, both languages'
    // covers show the digest and page count of the bytes read, and those
    // are the pages appended.
    void ek_bir_kez_okunur_data()
    {
        QTest::addColumn<bool>("boru");
        QTest::newRow("başka PDF") << false;
        QTest::newRow("boru") << true;
    }
    void ek_bir_kez_okunur()
    {
        QFETCH(bool, boru);
        // This matters when the test is run by itself; after earlier writes the application object
        // already exists.
        pdf::uygulama_hazirla();  // on this thread, not the writer's
        const QString k = klasor.filePath(boru ? QStringLiteral("ek_boru") : QStringLiteral("ek_pdf"));
        QVERIFY(QDir().mkpath(k + QStringLiteral("/kaynaklar")));
        const QString ek = k + QStringLiteral("/kaynaklar/rapor.pdf");
        // The first attachment has two pages and its replacement five, so the page count alone
        // tells which of them a write has read.
        const QByteArray ilk = ortak::sayfali_pdf(2);
        ortak::dosya_yaz(ek, ilk);
        belge::Belge b = belge_yap("[{'kimlik':'p1','tur':'paragraf','metin':'Tek'},"
                                   "{'kimlik':'e1','tur':'ek','metin':'Hesap',"
                                   "'baglar':[{'tur':'rapor','dosya_kimligi':'rapor'}]}]",
                                   false);
        b.tur = QStringLiteral("hesap_raporu");
        b.yol = k + QStringLiteral("/b.tnvl");

        // The scope has to be open before ek_ozetleri makes the first read and must live until the
        // writer is done, because it holds on to what was read.
        const kaynak::EkKapsami kapsam;
        QCOMPARE(yayin::ek_ozetleri(b).size(), size_t(1));
        // The old name is removed first, since mkfifo refuses a name that is already taken.
        QVERIFY(QFile::remove(ek));
        // Opening a FIFO for reading waits until someone opens it for writing, and nobody does
        // here. A second read of the attachment would therefore hang, which the time limit below
        // turns into a failure.
        if (boru)
            QCOMPARE(::mkfifo(QFile::encodeName(ek).constData(), 0600), 0);
        else
            ortak::dosya_yaz(ek, ortak::sayfali_pdf(5));
        const QString tr = k + QStringLiteral("/tr.pdf"), en = k + QStringLiteral("/en.pdf");
        auto is = std::async(std::launch::async, [&] {
            // The writer thread opens a scope of its own from a snapshot of the outer one, which
            // is how it comes to know the bytes read on the test's thread.
            const kaynak::EkKapsami ayni(kapsam.anlik());
            return pdf::yaz_diller(b, {{QStringLiteral("tr"), tr}, {QStringLiteral("en"), en}}, sozluk_bag::sozluk());
        });
        const bool bitti = is.wait_for(std::chrono::seconds(120)) == std::future_status::ready;
        // The future of std::async waits for its thread when it is destroyed. If the write is
        // stuck on the pipe, it has to be released before the failing check leaves the slot, or
        // the test would never end.
        if (!bitti)
            ortak::boruyu_birak(ek);
        QVERIFY(bitti);
        const std::vector<Deger> r = is.get();
        const QString ozet = dosya::sha256(ilk);
        for (size_t i = 0; i < 2; ++i) {
            const QString yol = i == 0 ? tr : en;
            QCOMPARE(r[i]["ek_sayfa"].get<int>(), 2);
            QCOMPARE(qpdf_denetle(yol), std::make_pair(0, false));
            QString kapak = sayfa_metinleri(yol).value(0);
            // The long digest can wrap inside its cell, so all white space is removed before the
            // search. The page count is then looked for in the same squeezed form, "·2sayfa·".
            kapak.remove(QRegularExpression(QStringLiteral("\\s")));
            QVERIFY2(kapak.contains(ozet), qPrintable(kapak));
            QVERIFY2(kapak.contains(i == 0 ? QStringLiteral("·2sayfa·") : QStringLiteral("·2page(s)·")),
                     qPrintable(kapak));
        }
    }

    void qr_boyama()
    {
        // The short text must get a symbol of 15 modules a side, smaller than the 21 of the
        // smallest ordinary QR code.
        QCOMPARE(qr::matris(QStringLiteral("NVL-0001")).n, 15);
        for (const QString& metin : {QStringLiteral("NVL-0001"), QStringLiteral("https://ornek.test/nabcd1234/tr")}) {
            const qr::Matris m = qr::matris(metin);
            // One module is one pixel, with a white margin of three on every side: 15 modules give
            // a picture of 21 by 21 pixels.
            QImage resim(m.n + 6, m.n + 6, QImage::Format_RGB32);
            resim.fill(Qt::white);
            int n = 0;
            {
                // The painter lives in a block of its own so that it has finished with the image
                // before the pixels are read.
                QPainter p(&resim);
                n = _qr(p, metin, 3, 3, 1);
            }
            QCOMPARE(n, m.n);
            for (int s = 0; s < m.n + 6; ++s)
                for (int k = 0; k < m.n + 6; ++k) {
                    // The inner test comes first so that the matrix is never asked for a module
                    // outside 0 to n - 1, which the margin pixels would otherwise do.
                    const bool ic = s >= 3 && k >= 3 && s < m.n + 3 && k < m.n + 3;
                    const bool koyu = ic && m(s - 3, k - 3);
                    // pixelColor takes the column first and the matrix the row first, hence the
                    // swapped arguments. Every pixel is compared, so ink in the margin fails just
                    // as a missing module does.
                    QCOMPARE(resim.pixelColor(k, s) == QColor(Qt::black), koyu);
                }
        }
    }

    void cizgiler_data()
    {
        // The positions run on from page to page as one long column, with H as the height of the
        // content on one page: page 0 covers 0 to H and page 1 covers H to 2H.
        const double H = icerik_h_duzen();
        QTest::addColumn<double>("ust");
        QTest::addColumn<double>("alt");
        QTest::addColumn<QList<int>>("sayilar");  // bars on pages 0, 1, 2
        QTest::newRow("tek-sayfa") << 100.0 << 300.0 << QList<int>{1, 0, 0};
        QTest::newRow("iki-sayfa") << H - 50 << H + 50 << QList<int>{1, 1, 0};
        // Touching a page edge is not enough for a bar. A block that ends exactly at H has none on
        // page 1, and in the next row a block that starts at H has none on page 0.
        QTest::newRow("sinirda-biter") << 100.0 << H << QList<int>{1, 0, 0};
        QTest::newRow("sinirda-baslar") << H << H + 10 << QList<int>{0, 1, 0};
        QTest::newRow("uc-sayfa") << 10.0 << 2 * H + 10 << QList<int>{1, 1, 1};
    }

    void cizgiler()
    {
        QFETCH(double, ust);
        QFETCH(double, alt);
        QFETCH(QList<int>, sayilar);
        // The page is painted at a quarter of its layout size to keep the image small. The
        // painter's scale of 0.25 goes with it, so positions read from the pixels are layout
        // values divided by 4.
        QImage resim(int(SAYFA_W / 4), int(SAYFA_H / 4), QImage::Format_RGB32);
        for (int i = 0; i < sayilar.size(); ++i) {
            resim.fill(Qt::white);
            QPainter p(&resim);
            p.scale(0.25, 0.25);
            QCOMPARE(_cizgiler(p, {{QStringLiteral("b1"), {ust, alt}}}, i), sayilar[i]);
            // With no changed blocks the count must be zero. The image is not cleared in between,
            // so anything this call painted would also turn up in the scan below.
            QCOMPARE(_cizgiler(p, {}, i), 0);
            p.end();
            // The bar lies 4 mm left of the text column, inside its height.
            const int x = int((SOL - 4 * MM) / 4);
            // One pixel column is searched from top to bottom. The flag records whether a bar was
            // met, and every dark pixel must lie within the content height, give or take one pixel
            // for rounding.
            bool koyu = false;
            for (int y = 0; y < resim.height(); ++y)
                if (resim.pixelColor(x, y).lightness() < 128) {
                    koyu = true;
                    QVERIFY(y >= int(UST / 4) - 1 && y <= int((UST + icerik_h_duzen()) / 4) + 1);
                }
            // The returned count and the picture have to agree: ink on pages with a bar and none
            // on the others.
            QCOMPARE(koyu, sayilar[i] > 0);
        }
    }
};

// This main creates no application object, which turkce_uctan_uca depends on; the usual QTEST_MAIN
// would make one before the first slot.
QTEST_APPLESS_MAIN(PdfYazTest)
#include "test_pdf_yaz.moc"
