// The manual generator (the same seed gives the same bytes; a manual holds
// every block kind and finds its sources) and the PDF driver's two page-rule
// paths on a few generated manuals (small ones, and one long one whose shape
// only a long manual showed), and on manuals whose first block wants a page
// break before it (a drawing, a warning box or a picture taller than a
// page): the default path on the document cut at its page breaks must
// neither throw nor fall back, and its PDF must match the whole-document
// path's in pages, bookmarks, every block's place and every page's text.
// The full corpus is pdf_karsilastir's.
#include <QtTest>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <set>

#include "akis_sonu.h"
#include "iki_yol.h"
#include "nv/belge.h"
#include "nv/json.h"
#include "nv/kaynak.h"
#include "nv/sozluk_bag.h"
#include "ortak.h"
#include "pdf/pdf.h"
#include "uretec.h"

using namespace nv;
using json::Deger;

namespace {

const QString PAKET_AILE = QStringLiteral(NV_AILE_PAKET);

// The bitmaps of a manual's source folder: file name -> bytes.
std::map<QString, QByteArray> bitmapler(const QString& klasor)
{
    std::map<QString, QByteArray> m;
    const QDir d(QDir(klasor).filePath(QStringLiteral("kaynaklar")));
    for (const QString& ad : d.entryList({QStringLiteral("*.png"), QStringLiteral("*.jpg")}, QDir::Files))
        m[ad] = ortak::dosya_oku(d.filePath(ad));
    return m;
}

// Whether page `sayfa` (from 0) of the PDF draws an image of its own.
bool resim_var(const QString& yol, int sayfa)
{
    QPDF q;
    q.processFile(QFile::encodeName(yol).constData());
    QPDFObjectHandle s = q.getAllPages().at(static_cast<size_t>(sayfa));
    QPDFObjectHandle x = s.getKey("/Resources").getKey("/XObject");
    if (!x.isDictionary())
        return false;
    for (const std::string& ad : x.getKeys())
        if (x.getKey(ad).isStream() && x.getKey(ad).getDict().getKey("/Subtype").isNameAndEquals("/Image"))
            return true;
    return false;
}

}  // namespace

class PdfKorpusTest : public QObject {
    Q_OBJECT

    QTemporaryDir klasor;
    std::map<uint32_t, std::unique_ptr<belge::Belge>> belgeler;

    const belge::Belge& kilavuz(uint32_t tohum, int sayfa)
    {
        auto& b = belgeler[tohum];
        if (!b) {
            uretec::Ayar a;
            a.tohum = tohum;
            a.sayfa_hedefi = sayfa;
            b = std::make_unique<belge::Belge>(
                uretec::kilavuz(a, klasor.filePath(QStringLiteral("tohum_%1").arg(tohum))));
        }
        return *b;
    }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("TS_NUVEL_AILE", PAKET_AILE.toUtf8());
        sozluk_bag::test::sifirla();
        kaynak::cikti_kaydi_ayarla(std::nullopt);
        QVERIFY(klasor.isValid());
    }

    // Same seed, two folders: the same document file and bitmap bytes; another
    // seed gives another document.
    void ayni_tohum()
    {
        uretec::Ayar a;
        a.tohum = 11;
        a.sayfa_hedefi = 20;
        const QString x = klasor.filePath(QStringLiteral("ayni_a")), y = klasor.filePath(QStringLiteral("ayni_b"));
        uretec::kilavuz(a, x);
        uretec::kilavuz(a, y);
        const QString ad = uretec::dosya_adi(11);
        const QByteArray belge_a = ortak::dosya_oku(QDir(x).filePath(ad));
        QVERIFY(belge_a.size() > 10000);
        QCOMPARE(ortak::dosya_oku(QDir(y).filePath(ad)), belge_a);
        const auto ra = bitmapler(x), rb = bitmapler(y);
        QVERIFY(ra.size() >= 3);
        QCOMPARE(rb.size(), ra.size());
        for (const auto& [dosya, bayt] : ra)
            QVERIFY2(rb.count(dosya) && rb.at(dosya) == bayt, qPrintable(dosya));

        a.tohum = 12;
        const QString z = klasor.filePath(QStringLiteral("baska"));
        uretec::kilavuz(a, z);
        QVERIFY(ortak::dosya_oku(QDir(z).filePath(uretec::dosya_adi(12))) != belge_a);
    }

    // A manual holds the twelve block kinds, the three heading and warning
    // levels, tables of 3-7 columns and 5-60 rows, the three placeholder kinds,
    // missing English, an earlier publication, and finds its pictures (one
    // missing), among them a screenshot taller than a content page, PNGs with
    // alpha and a JPG, and its attachment.
    void icerik()
    {
        uretec::Ayar a;
        a.tohum = 5;
        a.sayfa_hedefi = 35;
        a.onceki_yayin = 1;
        uretec::Ozet oz;
        const belge::Belge b = uretec::kilavuz(a, klasor.filePath(QStringLiteral("icerik")), &oz);
        QVERIFY(b.yol);
        QCOMPARE(json::yaz_bayt(belge::Belge::ac(*b.yol).veri()), json::yaz_bayt(b.veri()));
        QCOMPARE(int(b.yayinlar.size()), 1);
        QVERIFY(!b.gecmis.empty());

        std::set<QString> turler, duzeyler, uyari_duzeyleri;
        int bulunan = 0, yok = 0, uzun = 0, alfa = 0, jpg = 0, ek = 0, en_bos = 0;
        b.bloklar.her_biri([&](const Deger& x) {
            const QString tur = json::metin(x["tur"]);
            turler.insert(tur);
            if (json::metin(json::alan(json::alan(x, "metin"), "en")).isEmpty())
                ++en_bos;
            if (tur == QLatin1String("bolum"))
                duzeyler.insert(json::metne(x["duzey"]));
            if (tur == QLatin1String("guvenlik_uyarisi"))
                uyari_duzeyleri.insert(json::metin(x["uyari_duzeyi"]));
            if (tur == QLatin1String("tablo")) {
                QVERIFY(x["sutunlar"].size() >= 3 && x["sutunlar"].size() <= 7);
                QVERIFY(x["satirlar"].size() >= 5 && x["satirlar"].size() <= 60);
            }
            if (tur == QLatin1String("ek") && kaynak::ek_bul(b, x["baglar"][0]))
                ++ek;
            if (tur != QLatin1String("resim"))
                return;
            const Deger c = kaynak::resim_coz(b, x["baglar"][0]);
            if (c["yol"].is_null()) {
                ++yok;
                return;
            }
            ++bulunan;
            const QString yol = json::metin(c["yol"]);
            if (yol.endsWith(QLatin1String(".pdf")))
                return;
            const QImage im(yol);
            QVERIFY2(!im.isNull(), qPrintable(yol));
            QVERIFY(std::max(im.width(), im.height()) >= 800 && std::max(im.width(), im.height()) <= 2000);
            uzun += double(im.height()) / im.width() >= 1.95;
            alfa += im.hasAlphaChannel();
            jpg += yol.endsWith(QLatin1String(".jpg"));
        });
        QCOMPARE(turler, (std::set<QString>{"baslik", "bolum", "paragraf", "madde", "kullanim", "bakim", "ariza",
                                            "kalan_risk", "ek", "guvenlik_uyarisi", "resim", "tablo"}));
        QCOMPARE(duzeyler, (std::set<QString>{"1", "2", "3"}));
        QCOMPARE(uyari_duzeyleri, (std::set<QString>{"tehlike", "uyari", "dikkat"}));
        QCOMPARE(yok, 1);
        QVERIFY(bulunan >= 8);
        QVERIFY(uzun >= 1);
        QVERIFY(alfa >= 1);
        QVERIFY(jpg >= 1);
        QVERIFY(ek >= 1);
        QVERIFY(en_bos >= 1);
        const QByteArray metin = json::yaz_bayt(b.veri());
        for (const char* yer : {"{alan:", "{terim:", "{doldur:"})
            QVERIFY2(metin.contains(yer), yer);
    }

    void iki_yol_data()
    {
        QTest::addColumn<uint>("tohum");
        QTest::addColumn<int>("sayfa");
        QTest::addColumn<QString>("dil");
        const std::pair<uint, int> belgeler_[] = {{39, 22}, {2, 30}, {3, 40}};
        for (const auto& [tohum, sayfa] : belgeler_)
            for (const char* dil : {"tr", "en"})
                QTest::addRow("tohum %u %s", tohum, dil) << tohum << sayfa << QString::fromLatin1(dil);
        // A picture that ends just above a page end: the flow carries its
        // caption to the next page, where pieces built up a few items at a
        // time once set a break before it instead.
        QTest::addRow("tohum 6 tr") << 6u << 91 << QStringLiteral("tr");
        // A caption that the flow carries to the next page under a picture,
        // in a piece cut at a later break: read from the piece as that cut
        // left it, its line lay across the page end, and a break set before
        // it kept the picture's bottom margin above it on the next page.
        QTest::addRow("tohum 414 en") << 414u << 219 << QStringLiteral("en");
        // A caption across a page end under a picture, in a piece copied a
        // few items at a time: laying out what a step appended resumed
        // before the caption, lifted it and every item after it, and a
        // heading further on was kept with its text on the next page.
        QTest::addRow("tohum 65 tr") << 65u << 60 << QStringLiteral("tr");
    }

    void iki_yol()
    {
        QFETCH(uint, tohum);
        QFETCH(int, sayfa);
        QFETCH(QString, dil);
        const belge::Belge& b = kilavuz(tohum, sayfa);
        const uretec::Karsilastirma k =
            uretec::iki_yol(b, dil, klasor.filePath(QStringLiteral("tohum_%1").arg(tohum)), sozluk_bag::sozluk());
        QVERIFY2(k.tamam(), qPrintable(k.satir()));
        // Both finished files: every stream ends with one end-of-line before
        // "endstream", /Length counting the data alone.
        for (const QString& pdf : {k.kesimli.yol, k.tum.yol}) {
            const ortak::AkisSonlari a = ortak::akis_sonlari(pdf);
            QVERIFY2(a.tamam(), qPrintable(a.ozet(pdf)));
        }
    }

    // Manuals without a contents page or a revision history whose first
    // block wants a page break before it: a drawing (its caption always
    // breaks before it), a warning box taller than a page (the box rule
    // would move it) and a screenshot taller than a page (its line is cut
    // by the page end, the split-line rule would move it). The first content
    // page holds that block, with no empty page after the cover, on both
    // paths; the default path covers it (no fall-back, so no warning in the
    // log, however often it is written) and gives the reference's PDF.
    void ilk_blok_kesilen_data()
    {
        QTest::addColumn<QString>("tur");
        QTest::newRow("cizim") << QStringLiteral("cizim");
        QTest::newRow("sayfadan uzun uyari") << QStringLiteral("uyari");
        QTest::newRow("sayfadan uzun resim") << QStringLiteral("resim");
    }
    void ilk_blok_kesilen()
    {
        QFETCH(QString, tur);
        uretec::Ayar a;
        a.tohum = 8;
        a.sayfa_hedefi = 24;
        a.icindekiler = false;
        a.onceki_yayin = 0;
        a.cizim = 1;
        const QString yer = klasor.filePath(QStringLiteral("ilk_") + tur);
        belge::Belge b = uretec::kilavuz(a, yer);
        QVERIFY(b.gecmis.empty());
        const QString uzun_metin = QStringLiteral("Koruyucu kapak açıkken makine çalıştırılmaz. ").repeated(140);
        int ilk = -1;
        for (int i = 0; i < b.bloklar.size() && ilk < 0; ++i) {
            const Deger& x = b.bloklar[i];
            const QString t = json::metin(x["tur"]);
            if (tur == QLatin1String("cizim"))
                ilk = json::metin(x["gorunum"]) == QLatin1String("teknik_resim") ? i : -1;
            else if (tur == QLatin1String("uyari"))
                ilk = t == QLatin1String("guvenlik_uyarisi") ? i : -1;
            else if (t == QLatin1String("resim")) {
                const QString yol = json::metin(kaynak::resim_coz(b, x["baglar"][0])["yol"]);
                const QImage im = yol.endsWith(QLatin1String(".png")) ? QImage(yol) : QImage();
                ilk = !im.isNull() && im.height() >= 2 * im.width() ? i : -1;
            }
        }
        QVERIFY(ilk > 0);
        b.bloklar.tasi(ilk, 0);
        if (tur == QLatin1String("uyari"))
            b.bloklar[0]["metin"] = Deger{{"tr", json::s(uzun_metin)}, {"en", json::s(uzun_metin)}};

        const int once = pdf::test::yedek_sayisi();
        for (const QString& dil : {QStringLiteral("tr"), QStringLiteral("en")}) {
            const uretec::Karsilastirma k = uretec::iki_yol(b, dil, yer, sozluk_bag::sozluk());
            QVERIFY2(k.tamam(), qPrintable(dil + QLatin1Char(' ') + k.satir()));
            for (const QString& pdf : {k.kesimli.yol, k.tum.yol}) {
                // The page after the cover holds the first block: its text,
                // or the picture.
                const QString ikinci = uretec::sayfa_metinleri(pdf).value(1);
                if (tur == QLatin1String("cizim")) {
                    const QString sekil = dil == QLatin1String("tr") ? QStringLiteral("Şekil 1: ") : QStringLiteral("Figure 1: ");
                    QVERIFY2(ikinci.contains(sekil), qPrintable(pdf + QLatin1Char(' ') + ikinci));
                } else if (tur == QLatin1String("uyari")) {
                    QVERIFY2(ikinci.contains(QStringLiteral("Koruyucu kapak açıkken")), qPrintable(pdf + QLatin1Char(' ') + ikinci));
                } else {
                    QVERIFY2(resim_var(pdf, 1), qPrintable(pdf));
                }
            }
        }
        QCOMPARE(pdf::test::yedek_sayisi(), once);
    }

    // The comparison sees differences: a PDF equals itself, while the Turkish
    // and English PDFs of one manual differ in bookmarks, block places and texts.
    void fark_gorulur()
    {
        const belge::Belge& b = kilavuz(2, 30);
        const QDir d(klasor.filePath(QStringLiteral("tohum_2")));
        const QString tr = d.filePath(QStringLiteral("tr_kesimli.pdf")), en = d.filePath(QStringLiteral("en_kesimli.pdf"));
        for (const QString& dil : {QStringLiteral("tr"), QStringLiteral("en")})
            if (!QFileInfo::exists(d.filePath(dil + QStringLiteral("_kesimli.pdf"))))
                uretec::iki_yol(b, dil, d.path(), sozluk_bag::sozluk());
        std::vector<std::pair<QString, QString>> bloklar;
        b.bloklar.her_biri([&](const Deger& x) { bloklar.emplace_back(json::metin(x["kimlik"]), json::metin(x["tur"])); });
        QVERIFY(uretec::pdf_farki(tr, tr, bloklar).bos());
        const uretec::PdfFarki f = uretec::pdf_farki(tr, en, bloklar);
        QVERIFY(!f.imler.isEmpty());
        QVERIFY(!f.bloklar.isEmpty());
        QVERIFY(!f.metinler.isEmpty());
    }
};

QTEST_MAIN(PdfKorpusTest)
#include "test_pdf_korpus.moc"
