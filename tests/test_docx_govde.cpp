// The Word body, cover, revision history, contents, header and footer,
// checked in the written package (read back with Python), and the whole
// document of every block kind through LibreOffice.
#include <QtTest>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <png.h>
#include <stdexcept>

#include "ortak.h"
#include "nv/belge.h"
#include "nv/cozucu.h"
#include "nv/docx.h"
#include "nv/dosya.h"
#include "nv/json.h"
#include "nv/kaynak.h"
#include "nv/qr.h"
#include "nv/sozluk.h"
#include "nv/sozluk_bag.h"
#include "nv/yayin.h"

using namespace nv;
using belge::Belge;
using json::Deger;
using ortak::js;

Q_DECLARE_METATYPE(Deger)

namespace {

const QString PAKET_AILE = QStringLiteral(NV_AILE_PAKET);

// A kod of -1 stands for a program that did not start, ran out of time or crashed. cikti is
// standard output followed by standard error, decoded as UTF-8 for messages and text checks. bayt
// keeps standard output alone and undecoded, so a PNG taken out of a package can be compared byte
// for byte.
struct Sonuc {
    int kod = -1;
    QString cikti;
    QByteArray bayt;
};

// Blocks until the program ends or sure_ms has passed. No exception is thrown for a failure: the
// caller has to look at kod, or at the output it expected. The default is two minutes; the
// LibreOffice calls pass five.
Sonuc calistir(const QString& program, const QStringList& argumanlar, int sure_ms = 120000)
{
    QProcess p;
    p.start(program, argumanlar);
    // A program that hangs is killed and then waited for, so it has ended before the local
    // QProcess is destroyed.
    if (!p.waitForStarted(10000) || !p.waitForFinished(sure_ms)) {
        p.kill();
        p.waitForFinished();
        return {-1, program + QStringLiteral(" çalışmadı"), {}};
    }
    // Reading empties the process's buffer, so standard output is read once and kept, then used
    // both for the decoded text and for bayt.
    const QByteArray b = p.readAllStandardOutput();
    // exitCode() has no meaning after a crash, so a crash is turned into -1 and cannot pass for a
    // clean 0.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(b) + QString::fromUtf8(p.readAllStandardError()), b};
}

// One zip entry of a package, read by Python.
QByteArray girdi(const QString& yol, const QString& ad)
{
    // The entry goes out through sys.stdout.buffer, which writes raw bytes. print() would encode
    // text and add a newline, which would spoil binary entries. The path and the entry name travel
    // as arguments, so they need no quoting inside the script.
    const Sonuc s = calistir(QStringLiteral("python3"),
                    {QStringLiteral("-c"),
                     QStringLiteral("import sys,zipfile;sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))"),
                     yol, ad});
    // A missing entry makes Python fail with an exception. That is logged here with its traceback
    // and the result is empty, so the comparison in the calling test is what fails.
    if (s.kod != 0)
        qWarning("%s", qPrintable(s.cikti));
    return s.bayt;
}
QString xml(const QString& yol, const QString& ad) { return QString::fromUtf8(girdi(yol, ad)); }

// Entry names in the order of the zip directory, which lets tests check positions as well as
// presence. Since cikti also holds standard error, a Python failure would appear here as lines of
// its traceback.
QStringList adlar(const QString& yol)
{
    return calistir(QStringLiteral("python3"),
                    {QStringLiteral("-c"),
                     QStringLiteral("import sys,zipfile;print('\\n'.join(zipfile.ZipFile(sys.argv[1]).namelist()))"), yol})
        .cikti.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The body's top-level paragraphs and tables, in order.
QStringList ust_ogeler(const QString& belge_xml)
{
    // Takes what lies between the body tag and the first section properties. Without a body tag
    // the result is empty, and so is the list.
    QString govde = belge_xml.section(QStringLiteral("<w:body>"), 1).section(QStringLiteral("<w:sectPr>"), 0, 0);
    QStringList l;
    qsizetype i = 0;
    while (i < govde.size()) {
        // The slice is 7 characters because "<w:tbl>" is 7 long. Anything that does not start with
        // it is read as a paragraph.
        const bool tablo = govde.mid(i, 7) == QLatin1String("<w:tbl>");
        const QString ac = tablo ? QStringLiteral("<w:tbl>") : QStringLiteral("<w:p>");
        const QString kapa = tablo ? QStringLiteral("</w:tbl>") : QStringLiteral("</w:p>");
        // Paragraphs do not nest at the top level; tables may hold tables only in cells (not here).
        const qsizetype son = govde.indexOf(kapa, i);
        if (son < 0)
            break;
        l << govde.mid(i, son + kapa.size() - i);
        // For "<w:p></w:p>" at 0 the closing tag is found at 5 and is 6 long, so the next element
        // starts at 11.
        i = son + kapa.size();
        Q_UNUSED(ac);
    }
    return l;
}

// Joins the text runs of an element with nothing between them, so neighbouring table cells read as
// one string, such as "Belge no.TN-7". Entities stay escaped: an ampersand comes back as &amp;.
QString metinler(const QString& oge)
{
    // Attributes must be set off by a space, which keeps <w:tbl>, <w:tc> and <w:tab/> from
    // matching as text.
    static const QRegularExpression T(QStringLiteral("<w:t(?: [^>]*)?>([^<]*)</w:t>"));
    QString s;
    for (auto it = T.globalMatch(oge); it.hasNext();)
        s += it.next().captured(1);
    return s;
}

// The modules of the QR PNG: dark where the centre pixel of a module is black.
QList<bool> png_modulleri(const QByteArray& veri, int n, QString* sorun)
{
    // libpng's simplified reader needs a zeroed structure with the version filled in before the
    // first call.
    png_image resim{};
    resim.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&resim, veri.constData(), size_t(veri.size()))) {
        *sorun = QString::fromLatin1(resim.message);
        return {};
    }
    // The format has to be set before PNG_IMAGE_SIZE is used, because the buffer size depends on
    // it. 8-bit grey gives one byte per pixel, so a pixel's index is row times width plus column.
    resim.format = PNG_FORMAT_GRAY;
    QByteArray gri(qsizetype(PNG_IMAGE_SIZE(resim)), 0);
    png_image_finish_read(&resim, nullptr, gri.data(), 0, nullptr);
    // Expects 8 pixels per module and a quiet zone of 4 modules on each side. For n = 21 the side
    // is (21 + 8) * 8 = 232 pixels.
    const int kenar = (n + 8) * 8;
    // The width is checked before sampling because kenar is also the row length in the index
    // below; another width would read the wrong pixels.
    if (int(resim.width) != kenar) {
        *sorun = QStringLiteral("genişlik %1").arg(resim.width);
        return {};
    }
    QList<bool> l;
    // Row by row, the order in which the result is compared with the matrix. Module (0, 0) is
    // sampled at pixel (36, 36): 4 quiet modules of 8 pixels, then 4 more to reach its middle.
    for (int s = 0; s < n; ++s)
        for (int k = 0; k < n; ++k)
            l << (uchar(gri[((s + 4) * 8 + 4) * kenar + (k + 4) * 8 + 4]) < 128);
    return l;
}

// A small valid PDF of empty pages, with its cross-reference table.
QByteArray bir_pdf(int sayfa)
{
    // Object 1 is the catalogue and object 2 the page tree, so pages start at object 3. For two
    // pages the Kids list is "3 0 R 4 0 R ".
    QList<QByteArray> nesneler{"<</Type/Catalog/Pages 2 0 R>>"};
    QByteArray kids;
    for (int i = 0; i < sayfa; ++i)
        kids += QByteArray::number(3 + i) + " 0 R ";
    nesneler << "<</Type/Pages/Count " + QByteArray::number(sayfa) + "/Kids[" + kids + "]>>";
    for (int i = 0; i < sayfa; ++i)
        nesneler << "<</Type/Page/Parent 2 0 R/MediaBox[0 0 595 842]>>";
    QByteArray s = "%PDF-1.4\n";
    // The count includes the free entry 0, so one page gives 3 objects and "0 4". Each entry has
    // to be exactly 20 bytes, which is why there is a space before the newline.
    QByteArray xref = "xref\n0 " + QByteArray::number(nesneler.size() + 1) + "\n0000000000 65535 f \n";
    for (int i = 0; i < nesneler.size(); ++i) {
        // The offset is taken before the object is appended, so it points at the object's first
        // byte. Object 1 follows the 9 bytes of the header line and gets 0000000009.
        xref += QByteArray::number(s.size()).rightJustified(10, '0') + " 00000 n \n";
        s += QByteArray::number(i + 1) + " 0 obj\n" + nesneler[i] + "\nendobj\n";
    }
    // The table is placed directly after the objects, so the length of the body so far is its
    // offset for startxref.
    const QByteArray bas = QByteArray::number(s.size());
    return s + xref + "trailer\n<</Size " + QByteArray::number(nesneler.size() + 1) + "/Root 1 0 R>>\nstartxref\n" + bas +
           "\n%%EOF\n";
}

}  // namespace

// Tests share the temporary root and the sample picture, but each works in numbered folders of its
// own, so files from one do not reach another. The usual path is yeni_klasor(), then belge_in() or
// tam_belge(), then yaz(), whose XML is cut up by ust_ogeler() and read by metinler(). Many
// expectations are positions in that list, so an element added to the cover or to a block kind
// shifts the ones after it.
class DocxGovdeTest : public QObject {
    Q_OBJECT

    QTemporaryDir kok;
    // Filled in initTestCase() and written to disk by tam_belge(). It is square, which the
    // expected picture size relies on.
    QByteArray resim_png;  // a real PNG
    int sayac = 0;

    const sozluk::Sozluk& sz() { return sozluk_bag::sozluk(); }

    // A fresh folder with a document file place and its source folder.
    QString yeni_klasor()
    {
        const QString k = kok.filePath(QString::number(++sayac));
        QDir().mkpath(k + "/kaynaklar");
        return k;
    }

    // Builds a draft with fixed identity and version, which the QR and footer checks repeat
    // literally. Blocks may be given in short form: a missing kimlik or metin is filled in. Tests
    // that need a block without them have to build the Belge themselves.
    Belge belge_in(const QString& k, const Deger& bloklar, const Deger& kapak = js("{}"))
    {
        Belge b;
        b.yol = k + "/belge.tnvl";
        b.kimlik = QStringLiteral("n0a1b2c3d");
        b.surum = 3;
        b.tur = QStringLiteral("kullanim_kilavuzu");
        b.icindekiler = true;
        b.kapak = kapak;
        Deger l = Deger::array();
        int i = 0;
        // Each block is taken by value, so filling in defaults leaves the caller's list as it was.
        for (Deger blok : bloklar) {
            // The number is padded to 8 digits: the first block without an identity becomes
            // b00000001. The counter moves on just for blocks that lack one, so a given identity
            // leaves no gap.
            if (!blok.contains("kimlik"))
                blok["kimlik"] = QStringLiteral("b%1").arg(++i, 8, 10, QLatin1Char('0')).toStdString();
            // This default is the "metin" that appears in expected captions such as "Şekil 2:
            // metin".
            if (!blok.contains("metin"))
                blok["metin"] = js("{'tr': 'metin', 'en': 'text'}");
            l.push_back(std::move(blok));
        }
        b.bloklar = belge::Bloklar::json_den(l);
        return b;
    }

    // The document part of a write, with the report.
    QString yaz(const Belge& b, const QString& dil = "tr", Deger* rapor = nullptr, const Deger* yayin = nullptr)
    {
        // Must stay the same path as hedef() gives, since tests read the other parts of the
        // package through that. The language is in the name, so both languages can stand side by
        // side; a second write in one language replaces the first.
        const QString hedef = QFileInfo(*b.yol).absolutePath() + "/cikti_" + dil + ".docx";
        const Deger r = docx::yaz(b, dil, hedef, sz(), yayin);
        if (rapor)
            *rapor = r;
        return xml(hedef, "word/document.xml");
    }
    QString hedef(const Belge& b, const QString& dil = "tr") const
    {
        return QFileInfo(*b.yol).absolutePath() + "/cikti_" + dil + ".docx";
    }

    // Every block kind, pictures (one file twice), a missing one, a PDF-only
    // drawing, an annex found and one not, and an unknown kind.
    Belge tam_belge(const QString& k)
    {
        // The names follow the links: code and revision joined by an underscore for parts, and the
        // bare file name for an annex's dosya_kimligi. D2 is stored as a PDF alone, so its picture
        // block has nothing that can be embedded.
        ortak::dosya_yaz(k + "/kaynaklar/P1_R01.png", resim_png);
        ortak::dosya_yaz(k + "/kaynaklar/D2_R00.pdf", bir_pdf(1));
        ortak::dosya_yaz(k + "/kaynaklar/ek_rapor.pdf", bir_pdf(2));
        // The 22 blocks become b00000001 to b00000022 in this order, and the tests name them by
        // those numbers. A block put in the middle would renumber the rest; blok_turleri()
        // therefore appends its extra block with an identity of its own. The empty 'kod' in the
        // cover is there to show that empty values get no row.
        return belge_in(
            k,
            js(QString::fromUtf8(
                "[{'tur': 'baslik', 'metin': {'tr': 'Pres Kılavuzu', 'en': 'Press Manual'}},"
                " {'tur': 'bolum', 'duzey': 1, 'metin': {'tr': 'Güvenlik', 'en': 'Safety'}},"
                " {'tur': 'guvenlik_uyarisi', 'uyari_duzeyi': 'tehlike', 'metin': {'tr': 'Ezilme tehlikesi', 'en': "
                "'Crushing'}},"
                " {'tur': 'guvenlik_uyarisi', 'metin': {'tr': 'Sıcak yüzey', 'en': ''}},"
                " {'tur': 'bolum', 'duzey': 2, 'metin': {'tr': 'İşletmeci görevleri', 'en': 'Operator duties'}},"
                " {'tur': 'paragraf', 'metin': {'tr': 'Çalıştırma öncesi {doldur:tarih} kontrol edin.', 'en': "
                "'Check before running.'}},"
                " {'tur': 'madde', 'metin': {'tr': 'Koruyucular takılı', 'en': 'Guards fitted'}},"
                " {'tur': 'kullanim', 'metin': {'tr': 'Anahtarı çevirin', 'en': 'Turn the key'}},"
                " {'tur': 'bolum', 'duzey': 7, 'metin': {'tr': 'Bakım', 'en': 'Maintenance'}},"
                " {'tur': 'kullanim', 'metin': {'tr': 'Kapağı açın', 'en': 'Open the cover'}},"
                " {'tur': 'bakim', 'metin': {'tr': 'Yağlayın', 'en': 'Lubricate'}},"
                " {'tur': 'ariza', 'metin': {'tr': 'Motor dönmüyor', 'en': 'Motor does not turn'}},"
                " {'tur': 'kalan_risk', 'metin': {'tr': 'Gürültü', 'en': 'Noise'}},"
                " {'tur': 'resim', 'baglar': [{'tur': 'parca', 'kod': 'P1', 'revizyon': 'R01'}], 'metin': {'tr': "
                "'Genel görünüş', 'en': 'General view'}},"
                " {'tur': 'resim', 'baglar': [{'tur': 'rapor'}, {'tur': 'parca', 'kod': 'P1', 'revizyon': 'R01'}]},"
                " {'tur': 'resim'},"
                " {'tur': 'resim', 'baglar': [{'tur': 'parca', 'kod': 'D2', 'revizyon': 'R00'}]},"
                " {'tur': 'tablo', 'metin': {'tr': 'Boyutlar', 'en': 'Sizes'}},"
                " {'tur': 'tablo', 'metin': {'tr': 'Değerler', 'en': 'Values'}, 'sutunlar': [{'tr': 'Ad', 'en': "
                "'Name'}, {'tr': 'Değer', 'en': ''}], 'satirlar': [['a', {'tr': 'bir', 'en': ''}, 'fazla'], ['', "
                "{'tr': '', 'en': ''}]]},"
                " {'tur': 'ek', 'baglar': [{'tur': 'rapor', 'dosya_kimligi': 'ek_rapor'}], 'metin': {'tr': 'Hesap', "
                "'en': 'Calculation'}},"
                " {'tur': 'ek', 'metin': {'tr': 'Eksik ek', 'en': 'Missing annex'}},"
                " {'tur': 'yeni_tur', 'metin': {'tr': 'Bilinmeyen tür & <metin>', 'en': 'Unknown kind'}}]")),
            js(QString::fromUtf8("{'firma': 'İşletmeci Çalıştırma A.Ş.', 'belge_adi': {'tr': 'Pres', 'en': 'Press'}, "
                                 "'makine': 'PR-200', 'belge_no': 'TN-7', 'musteri': 'Müşteri A', 'kod': '',"
                                 " 'hazirlayan': 'Ayşe Öz'}")));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The variable is put in the environment before any test asks sz() for the dictionary.
        qputenv("TS_NUVEL_AILE", PAKET_AILE.toUtf8());
        sozluk_bag::test::sifirla();
        QVERIFY(kok.isValid());
        resim_png = qr::png(qr::matris(QStringLiteral("resim")), 4, 1);
    }
    // Runs after every test, also a failed one. The register folder set in blok_turleri() is held
    // outside this class, so without the reset later tests would look up their pictures in it too.
    void cleanup() { kaynak::cikti_kaydi_ayarla(std::nullopt); }

    // ------------------------------------------------------------ marks

    void yer_imleri_ve_sayfa_sonu()
    {
        const QString k = yeni_klasor();
        Belge b = tam_belge(k);
        b.icindekiler = false;
        Deger r;
        const QString x = yaz(b, "tr", &r);
        // Every block has exactly one bookmark, whatever its kind, and the report gives the same
        // number.
        QCOMPARE(r["yer_imi"].get<int>(), b.bloklar.size());
        QCOMPARE(x.count("<w:bookmarkStart "), b.bloklar.size());
        // Bookmark ids are the block's position counted from 1, and the name is its kimlik. The
        // closing quote in the pattern keeps id 1 from matching 12.
        for (int i = 0; i < b.bloklar.size(); ++i) {
            const QString kimlik = json::q(b.bloklar[i]["kimlik"].get<std::string>());
            QCOMPARE(x.count(QStringLiteral("<w:bookmarkStart w:id=\"%1\" w:name=\"%2\"/>").arg(i + 1).arg(kimlik)), 1);
            QCOMPARE(x.count(QStringLiteral("<w:bookmarkEnd w:id=\"%1\"/>").arg(i + 1)), 1);
        }
        // No history, no contents: the one page break is the first block's.
        QCOMPARE(x.count("<w:pageBreakBefore/>"), 1);
        QVERIFY(x.contains("<w:p><w:pPr><w:pStyle w:val=\"Title\"/><w:pageBreakBefore/></w:pPr><w:bookmarkStart "
                           "w:id=\"1\""));
        QCOMPARE(r["resim"].get<int>(), 1);  // one file in two blocks
        const QStringList a = adlar(hedef(b));
        // Ten fixed parts and one picture. disaridan_okuma() lists the ten by name and order.
        QCOMPARE(a.size(), 11);
        QCOMPARE(a.last(), QStringLiteral("word/media/resim1.png"));
        QCOMPARE(girdi(hedef(b), "word/media/resim1.png"), resim_png);
        // Blocks 14 and 15 link to the same file, so both point at one relationship and the
        // package stores the picture once.
        QCOMPARE(x.count("r:embed=\"rIdR1\""), 2);
        // Comes from the single {doldur:tarih} mark in block 6.
        QCOMPARE(r["doldur"].get<int>(), 1);
    }

    // A warning that is the first block uses up the page break.
    void ilk_blok_uyari()
    {
        const QString k = yeni_klasor();
        // There is no "bolum" block, so no contents page is written even though contents are
        // switched on, and the break falls to the first block. A warning is written as a table,
        // which has no place for the paragraph property, hence the count of 0. The missing level
        // also shows the default word.
        Belge b = belge_in(k, js("[{'tur': 'guvenlik_uyarisi'}, {'tur': 'paragraf'}]"));
        const QString x = yaz(b);
        QCOMPARE(x.count("<w:pageBreakBefore/>"), 0);
        QVERIFY(x.contains(QString::fromUtf8("\u26A0 UYARI")));
    }

    void degisim_cizgileri()
    {
        const QString k = yeni_klasor();
        Belge b = belge_in(k, js("[{'tur': 'paragraf'}, {'tur': 'tablo', 'sutunlar': ['a']}, {'tur': 'resim'},"
                                 " {'tur': 'guvenlik_uyarisi'}, {'tur': 'paragraf'}]"));
        yayin::KayitGirdisi g;
        g.diller = QStringList{"tr", "en"};
        g.adlar = js("{'hazirlayan': 'Ali'}");
        g.tarih = "01.02.2024";
        // The record is made before the edits below, so those edits count as changes since
        // publication and the fifth block stays as published.
        b.yayinlar.push_back(yayin::kayit_olustur(b, g));
        b._kayitli_yenile();
        for (int i : {0, 1, 2, 3}) {
            Deger& blok = b.bloklar[i];
            // Called before the block is altered, while it still holds the published text.
            b._degisecek(blok);
            blok["metin"]["tr"] = "yeni";
        }
        b.icindekiler = false;
        Deger r;
        const QStringList o = ust_ogeler(yaz(b, "tr", &r));
        QCOMPARE(r["degisen"].size(), size_t(4));
        // Cover (company, stamp, 5 empty, title, machine), history heading,
        // table, empty paragraph, then the blocks.
        const int ilk = o.indexOf(QRegularExpression(".*w:name=\"b00000001\".*"));
        QVERIFY(ilk > 0);
        // Inside a table the change mark is a left border on the table itself, while paragraphs
        // carry docx::CIZGI. Border sizes are in eighths of a point, so 24 is a 3-point line.
        const QString sol_kenar = "<w:tblBorders><w:left w:val=\"single\" w:sz=\"24\"";
        // Five blocks give nine top-level elements: paragraph 0, table caption 1, table 2, empty
        // paragraph 3, picture 4, caption 5, warning 6, empty paragraph 7, paragraph 8. Every
        // visible element of a changed block needs the mark, while the empty spacers stay bare.
        QVERIFY(o[ilk].contains(docx::CIZGI));                         // paragraph
        QVERIFY(o[ilk + 1].contains(docx::CIZGI));                     // table caption
        QVERIFY(o[ilk + 2].startsWith("<w:tbl>") && o[ilk + 2].contains(sol_kenar));
        QVERIFY(!o[ilk + 2].contains(docx::CIZGI));                    // not inside the cells
        QCOMPARE(o[ilk + 3], QStringLiteral("<w:p></w:p>"));           // empty paragraph after the table
        QVERIFY(o[ilk + 4].contains(docx::CIZGI) && o[ilk + 5].contains(docx::CIZGI));  // picture and caption
        QVERIFY(o[ilk + 6].startsWith("<w:tbl>") && o[ilk + 6].contains(sol_kenar));   // warning table
        QVERIFY(!o[ilk + 6].contains(docx::CIZGI));
        QCOMPARE(o[ilk + 7], QStringLiteral("<w:p></w:p>"));
        QVERIFY(!o[ilk + 8].contains(docx::CIZGI));                    // unchanged paragraph
    }

    // ------------------------------------------------------------ block kinds

    void blok_turleri()
    {
        const QString k = yeni_klasor();
        // A superseded drawing through the register.
        const QString kayit = k + "/kayit";
        QDir().mkpath(kayit);
        ortak::dosya_yaz(kayit + "/S.jpg", "x");
        ortak::dosya_yaz(kayit + "/S_R01.jpg", "y");
        QByteArray satirlar;
        // The register gets three lines: R00 produced, R01 produced, then R00 archived. "R00-" is
        // a marker for this loop alone and does not reach the file.
        for (const char* rev : {"R00", "R01", "R00-"}) {
            const bool arsiv = QByteArray(rev) == "R00-";
            Deger d = js("{'tur': 'cikti', 'kod': 'S', 'cikti': 'jpg', 'durum': 'uretildi'}");
            // The flag was read above, so the marker can now be cut back to the real revision.
            // Both R00 lines then point at S.jpg and the R01 line at S_R01.jpg.
            if (arsiv)
                d["durum"] = "arsivlendi", rev = "R00";
            d["rev"] = rev;
            d["yol"] = json::s(kayit + (QByteArray(rev) == "R00" ? "/S.jpg" : "/S_R01.jpg"));
            // One JSON object per line, appended in the order of events.
            satirlar += QByteArray::fromStdString(d.dump()) + '\n';
        }
        ortak::dosya_yaz(kayit + "/ciktilar.jsonl", satirlar);
        kaynak::cikti_kaydi_ayarla(kayit);

        Belge b = tam_belge(k);
        Deger eski = js("{'tur': 'resim', 'baglar': [{'tur': 'parca', 'kod': 'S', 'revizyon': 'R00'}]}");
        // Its own identity keeps it apart from the numbered blocks. Being last, it becomes figure
        // 5, which also shows that the four picture blocks before it each used up a number,
        // placeholders included.
        eski["kimlik"] = "bzzzzzzzz";
        eski["metin"] = js("{'tr': 'Eski', 'en': 'Old'}");
        b.bloklar.ekle(b.bloklar.size(), eski);
        const QStringList o = ust_ogeler(yaz(b));
        // Finds the element that holds the block's bookmark. -1 means the block was not written,
        // and indexing o with it is then an error rather than an empty result.
        const auto oge = [&](const QString& kimlik) {
            for (int i = 0; i < o.size(); ++i)
                if (o[i].contains("w:name=\"" + kimlik + "\""))
                    return i;
            return -1;
        };
        // kayma steps to the elements after the bookmarked one. A picture's bookmark is on the
        // picture paragraph, so its caption is read with kayma 1.
        const auto metin = [&](const QString& kimlik, int kayma = 0) { return metinler(o.value(oge(kimlik) + kayma)); };

        // Headings: number prefix, style of the level; 7 is level 3.
        QVERIFY(o[oge("b00000002")].contains("<w:pStyle w:val=\"Heading1\"/>"));
        QCOMPARE(metin("b00000002"), QString::fromUtf8("1. Güvenlik"));
        QVERIFY(o[oge("b00000005")].contains("<w:pStyle w:val=\"Heading2\"/>"));
        QCOMPARE(metin("b00000005"), QString::fromUtf8("1.1 İşletmeci görevleri"));
        QVERIFY(o[oge("b00000009")].contains("<w:pStyle w:val=\"Heading3\"/>"));
        QCOMPARE(metin("b00000009"), QString::fromUtf8("1.1.1 Bakım"));
        // Warnings: colours of the level; no level is "uyari".
        const QString t = o[oge("b00000003")];
        QVERIFY(t.contains("<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"C8102E\"/>"));
        QVERIFY(t.contains(QString::fromUtf8("<w:color w:val=\"FFFFFF\"/></w:rPr><w:t xml:space=\"preserve\">\u26A0 "
                                             "TEHLİKE</w:t>")));
        // Widths are in twentieths of a point: 1420 + 8501 = 9921, about 175 mm for the label and
        // text columns together.
        QVERIFY(t.contains("<w:gridCol w:w=\"1420\"/><w:gridCol w:w=\"8501\"/>"));
        QVERIFY(o[oge("b00000004")].contains("w:fill=\"FF8200\""));
        QCOMPARE(o[oge("b00000004") + 1], QStringLiteral("<w:p></w:p>"));
        // Paragraph justified, fill-in highlighted; bullet indented; steps
        // numbered across sections.
        QVERIFY(o[oge("b00000006")].contains("<w:jc w:val=\"both\"/>"));
        QVERIFY(o[oge("b00000006")].contains("<w:highlight w:val=\"yellow\"/></w:rPr><w:t xml:space=\"preserve\">[Doldurun: tarih]"));
        QVERIFY(o[oge("b00000007")].contains("<w:ind w:left=\"226\"/>"));
        QCOMPARE(metin("b00000007"), QString::fromUtf8("\u2022  Koruyucular takılı"));
        QCOMPARE(metin("b00000008"), QString::fromUtf8("Adım 1: Anahtarı çevirin"));
        QCOMPARE(metin("b00000010"), QString::fromUtf8("Adım 2: Kapağı açın"));
        QCOMPARE(metin("b00000011"), QString::fromUtf8("Bakım: Yağlayın"));
        QCOMPARE(metin("b00000012"), QString::fromUtf8("Arıza: Motor dönmüyor"));
        QCOMPARE(metin("b00000013"), QString::fromUtf8("Kalan risk: Gürültü"));
        QVERIFY(o[oge("b00000013")].contains("<w:ind w:left=\"226\"/>"));
        // Figures: numbered through; the same file twice; no link; a PDF-only
        // drawing; a superseded one.
        QVERIFY(o[oge("b00000014")].contains("<w:jc w:val=\"center\"/>"));
        // The drawing unit is 360000 to the centimetre, so this is 14 cm by 14 cm. Both sides are
        // equal because the sample picture is square.
        QVERIFY(o[oge("b00000014")].contains("<wp:extent cx=\"5040000\" cy=\"5040000\"/>"));
        QCOMPARE(metin("b00000014", 1), QString::fromUtf8("Şekil 1: Genel görünüş  (P1 R01)"));
        QVERIFY(o[oge("b00000014") + 1].contains("<w:pStyle w:val=\"Caption\"/>"));
        // The first link of this block is of another kind and is passed over; the part link after
        // it supplies the picture and the bracketed code.
        QCOMPARE(metin("b00000015", 1), QString::fromUtf8("Şekil 2: metin  (P1 R01)"));
        // Without a link the code shows as "?" and the revision as nothing, which leaves the space
        // before the bracket. The caption still follows and drops its bracketed part.
        QCOMPARE(metin("b00000016"), QString::fromUtf8("[Resim bulunamadı: ? ]"));
        QVERIFY(o[oge("b00000016")].contains("<w:highlight w:val=\"yellow\"/>"));
        QCOMPARE(metin("b00000016", 1), QString::fromUtf8("Şekil 3: metin"));
        QCOMPARE(metin("b00000017"),
                 QString::fromUtf8("[D2 R00 — PDF teknik resim; docx'e girmez, PDF çıktısında vektör]"));
        QCOMPARE(metin("bzzzzzzzz"), QString::fromUtf8("[Resim eskidi: S R00 → güncel R01]"));
        QCOMPARE(metin("bzzzzzzzz", 1), QString::fromUtf8("Şekil 5: Eski  (S R00)"));
        // Tables: a table without columns writes only its caption, and counts.
        QCOMPARE(metin("b00000018"), QString::fromUtf8("Tablo 1: Boyutlar"));
        QVERIFY(o[oge("b00000018")].contains("<w:sz w:val=\"19\"/>"));
        // The next block comes straight after the caption, so neither a table nor a spacer
        // paragraph was written, yet the next table is number 2.
        QVERIFY(o[oge("b00000018") + 1].contains("w:name=\"b00000019\""));
        QCOMPARE(metin("b00000019"), QString::fromUtf8("Tablo 2: Değerler"));
        const QString tablo = o[oge("b00000019") + 1];
        QVERIFY(tablo.contains("<w:gridCol w:w=\"4960\"/><w:gridCol w:w=\"4960\"/>"));
        QCOMPARE(tablo.count("<w:tblHeader/>"), 1);
        // The column list decides the width of a row: the first row has three values and loses
        // "fazla", the second has two empty ones and keeps both cells.
        QCOMPARE(tablo.count("<w:tc>"), 6);  // 2 headings, 2 cells, 2 empty cells
        QVERIFY(!tablo.contains("fazla"));
        // An empty cell still holds a paragraph, because the format requires a table cell to end
        // with one.
        QCOMPARE(tablo.count("<w:p/>"), 2);
        QVERIFY(tablo.contains("<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"E6E6E6\"/>"));
        QCOMPARE(o[oge("b00000019") + 2], QStringLiteral("<w:p></w:p>"));
        // Annexes: found, with the file name; not found, "?" in yellow.
        QCOMPARE(metin("b00000020"), QString::fromUtf8("Ek 1: Hesap (ayrı dosya: ek_rapor.pdf)"));
        QVERIFY(!o[oge("b00000020")].contains("highlight"));
        QCOMPARE(metin("b00000021"), QString::fromUtf8("Ek 2: Eksik ek [Ek bulunamadı: ?]"));
        QVERIFY(o[oge("b00000021")].contains("<w:highlight w:val=\"yellow\"/></w:rPr><w:t xml:space=\"preserve\"> [Ek"));
        // An unknown kind: a plain paragraph, escaped.
        QVERIFY(o[oge("b00000022")].startsWith("<w:p><w:bookmarkStart"));
        QVERIFY(o[oge("b00000022")].contains(QString::fromUtf8("Bilinmeyen tür &amp; &lt;metin&gt;")));
    }

    void ingilizce_eksik_ceviri()
    {
        const QString k = yeni_klasor();
        Belge b = tam_belge(k);
        Deger r;
        const QString x = yaz(b, "en", &r);
        // Compared with the document's own count instead of a fixed number, so both must apply the
        // same rule for a missing translation, also after tam_belge() gains a block.
        QCOMPARE(r["eksik_ceviri"].get<int>(), b.eksik_sayisi("en"));
        QVERIFY(x.contains(QString::fromUtf8("\u26A0 WARNING")));
        QVERIFY(x.contains("Step 2: "));
        QVERIFY(x.contains("(separate file: ek_rapor.pdf)"));
        // A cell with only Turkish text: highlighted as missing.
        QVERIFY(x.contains("<w:highlight w:val=\"yellow\"/></w:rPr><w:t xml:space=\"preserve\">bir</w:t>"));
    }

    // ------------------------------------------------------------ cover

    void kapak()
    {
        const QString k = yeni_klasor();
        Belge b = tam_belge(k);
        // All four fields are used, so the expected text shows each replacement and, in a draft,
        // an empty revision at the end.
        b.qr = QStringLiteral("https://ornek.com.tr/{kimlik}/{dil}/{surum}/{revizyon}");
        Deger r;
        QStringList o = ust_ogeler(yaz(b, "tr", &r));
        // Expected paragraphs are built with the writer's own helpers, so these comparisons check
        // text, style and order. The raw XML of the stamp is checked separately: 12 points are
        // written as 24, since w:sz counts half points.
        const QString firma = docx::_p(docx::_r(QString::fromUtf8("İşletmeci Çalıştırma A.Ş."), false, false, {}, 9));
        QCOMPARE(o[0], firma);
        QCOMPARE(o[1], docx::_p(docx::_r(json::q(r["taslak"].get<std::string>()), true, false, "#B00000", 12)));
        QVERIFY(o[1].contains("<w:color w:val=\"B00000\"/><w:sz w:val=\"24\"/>"));
        for (int i = 2; i < 7; ++i)
            QCOMPARE(o[i], QStringLiteral("<w:p></w:p>"));
        QCOMPARE(o[7], docx::_p(docx::_r("Pres"), "Title"));
        QCOMPARE(o[8], docx::_p(docx::_r("PR-200", true, false, {}, 14)));
        // The table: rows in order, no empty value, no machine; draft revision row.
        QVERIFY(o[9].contains("<w:tblStyle w:val=\"TableBos\"/><w:tblW w:w=\"9900\""));
        // Cell texts run together without separators, so this one comparison covers labels, values
        // and row order, and would show any extra row.
        QCOMPARE(metinler(o[9]), QString::fromUtf8("Belge no.TN-7MüşteriMüşteri ARevizyon") +
                                     json::q(r["revizyon"].get<std::string>()) +
                                     QString::fromUtf8("HazırlayanAyşe Öz"));
        // QR: right-aligned picture 26 mm wide, then its text; draft revision empty.
        QVERIFY(o[10].contains("<w:jc w:val=\"right\"/>") && o[10].contains("<wp:extent cx=\"936000\""));
        QVERIFY(o[10].contains("r:embed=\"rIdR1\""));
        // The text ends in a slash because a draft has no revision to put in the last field.
        const QString qr_metni = "https://ornek.com.tr/n0a1b2c3d/tr/3/";
        QCOMPARE(o[11], docx::_p(docx::_r(qr_metni, false, false, {}, 7), {}, false, "right"));
        // The matrix is worked out again from the expected text and compared with the stored
        // picture module by module, so a wrong text, scale or margin fails. The code is the first
        // picture in the package, ahead of those in the blocks.
        const qr::Matris m = qr::matris(qr_metni);
        QString sorun;
        const QList<bool> l = png_modulleri(girdi(hedef(b), "word/media/resim1.png"), m.n, &sorun);
        // Checked before the length so that a decoding error shows its message instead of a bare
        // size mismatch.
        QCOMPARE(sorun, QString());
        QCOMPARE(l.size(), m.n * m.n);
        for (int i = 0; i < l.size(); ++i)
            QCOMPARE(l[i], m.koyu[size_t(i)] != 0);

        // Published: no stamp, the revision in the QR text; an empty override
        // hides its row.
        yayin::KayitGirdisi g;
        g.diller = QStringList{"tr", "en"};
        g.tarih = "01.02.2024";
        b.yayinlar.push_back(yayin::kayit_olustur(b, g));
        b._kayitli_yenile();
        // Passing the record is what makes the output a published one. The stamp is gone, so
        // everything after the company line moves up by one: title 6, machine 7, table 8.
        o = ust_ogeler(yaz(b, "tr", &r, &b.yayinlar[0]));
        QCOMPARE(o[0], firma);
        QCOMPARE(o[1], QStringLiteral("<w:p></w:p>"));
        QCOMPARE(o[6], docx::_p(docx::_r("Pres"), "Title"));
        QVERIFY(metinler(o[8]).contains("RevizyonR0Tarih01.02.2024"));
        QVERIFY(metinler(o.join(QString())).contains(QStringLiteral("https://ornek.com.tr/n0a1b2c3d/tr/3/R0")));
        // An empty override hides the row even where the document has a value.
        b.kapak["tarih"] = "05.05.2024";
        // A copy is changed, so the record stored in the document keeps its date.
        Deger kayit = b.yayinlar[0];
        kayit["tarih"] = "";
        o = ust_ogeler(yaz(b, "tr", &r, &kayit));
        QVERIFY(metinler(o[8]).contains("RevizyonR0Hazır"));
        QVERIFY(!metinler(o[8]).contains("Tarih"));

        // A key the dictionary lacks, or lacks in the language, is its own label.
        {
            // Starts from a default dictionary and takes away one whole entry and one translation.
            // Both must fall back to the key itself, while "Revision" still comes out translated.
            // No record is passed here, so the draft layout is back and the table stands at 9.
            sozluk::Sozluk eksik;
            eksik.kapak.erase("musteri");
            eksik.kapak["belge_no"] = js("{'tr': 'Belge no.'}");
            const QString h = QFileInfo(*b.yol).absolutePath() + "/eksik_EN.docx";
            docx::yaz(b, "en", h, eksik);
            const QStringList e = ust_ogeler(xml(h, "word/document.xml"));
            QVERIFY2(metinler(e[9]).startsWith(QString::fromUtf8("belge_noTN-7musteriMüşteri ARevision")),
                     qPrintable(metinler(e[9])));
        }

        // No pattern: no QR, no media.
        b.qr.clear();
        Belge c = tam_belge(yeni_klasor());
        yaz(c, "tr", &r);
        // The one picture is P1_R01.png from the blocks; a QR picture would make it two.
        QCOMPARE(r["resim"].get<int>(), 1);
    }

    void hesap_raporu()
    {
        const QString k = yeni_klasor();
        const QByteArray pdf = bir_pdf(3);
        ortak::dosya_yaz(k + "/kaynaklar/kiris_hesap_raporu.pdf", pdf);
        Deger ozet = json::oku(ortak::dosya_oku(QStringLiteral(NV_TEST_VERI "/vemko/kiris_sonuc.json")));
        // The sample summary carries the hash of another report. It is replaced by that of the PDF
        // made here, so summary and annex belong together.
        ozet["rapor"]["sha256"] = json::s(dosya::sha256(pdf));
        ozet.erase("program");
        // Without this value the source line has to show a dash, which is checked below.
        ozet["ag"].erase("parmak_izi");
        ortak::dosya_yaz(k + "/kaynaklar/kiris_sonuc.json", QByteArray::fromStdString(ozet.dump()));
        ortak::dosya_yaz(k + "/kaynaklar/bos.pdf", bir_pdf(1));
        // bos.pdf has no result summary beside it, so the extracted values can come from the
        // second annex alone. That annex first links to a file that does not exist; the next link
        // has to be tried before it counts as not found.
        Belge b = belge_in(k, js("[{'tur': 'ek', 'baglar': [{'tur': 'rapor', 'dosya_kimligi': 'bos'}]},"
                                 " {'tur': 'ek', 'baglar': [{'tur': 'rapor', 'dosya_kimligi': 'yok'},"
                                 " {'tur': 'rapor', 'dosya_kimligi': 'kiris_hesap_raporu'}]}]"));
        b.tur = QStringLiteral("hesap_raporu");
        Deger r;
        const QString x = yaz(b, "tr", &r);
        QCOMPARE(r["doldur"].get<int>(), 0);  // the assessment fill-in is not counted
        // The label and the open fill-in are separate runs: both bold at 11 points, with the
        // highlight on the fill-in alone.
        QVERIFY(x.contains(QString::fromUtf8(
            "<w:r><w:rPr><w:b/><w:sz w:val=\"22\"/><w:szCs w:val=\"22\"/></w:rPr><w:t xml:space=\"preserve\">"
            "Değerlendirme: </w:t></w:r><w:r><w:rPr><w:b/><w:sz w:val=\"22\"/><w:szCs w:val=\"22\"/><w:highlight "
            "w:val=\"yellow\"/></w:rPr><w:t xml:space=\"preserve\">[Doldurun: Değerlendirme]</w:t>")));
        const QString t = metinler(x);
        // The page count and the hash are those of the linked file itself: 1 page here and 3 for
        // the report.
        QVERIFY2(t.contains("Ek 1: bos.pdf · 1 sayfa · SHA-256 " + dosya::sha256(bir_pdf(1))), qPrintable(t));
        QVERIFY(t.contains("Ek 2: kiris_hesap_raporu.pdf · 3 sayfa · SHA-256 " + dosya::sha256(pdf)));
        QVERIFY2(t.contains(QString::fromUtf8("Ekler değiştirilmeden, özgün dilleriyle eklenmiştir.Ek 2 hesap raporundan "
                                             "değerler (TESSAL VEMKO sonuç özeti; değiştirilmeden alıntı):")), qPrintable(t));
        QVERIFY(t.contains(QString::fromUtf8("STEP: kiris.step · SHA-1 3c1bd6e0f1a2 · ağ \u2014")));

        // A stored result replaces the highlighted fill-in with its wording.
        b.degerlendirme = js("{'sonuc': 'uygun'}");
        QVERIFY(metinler(yaz(b)).contains(QString::fromUtf8("Değerlendirme: Uygundur")));
        // Another type shows no assessment.
        b.tur = QStringLiteral("test_raporu");
        QVERIFY(!metinler(yaz(b)).contains(QString::fromUtf8("Değerlendirme")));
    }

    // ------------------------------------------------------------ history, contents, header, footer

    void gecmis_icindekiler()
    {
        const QString k = yeni_klasor();
        Belge b = belge_in(k, js("[{'tur': 'bolum'}, {'tur': 'paragraf'}]"),
                           js("{'belge_no': 'TN-9', 'firma': 'F', 'belge_adi': 'Ad'}"));
        QString x = yaz(b, "en");
        QStringList o = ust_ogeler(x);
        QVERIFY(!x.contains("Revision history"));
        int i = o.indexOf(QRegularExpression(".*>Contents<.*"));
        QVERIFY2(i > 0, qPrintable(x.left(3000)));
        // With no publication there is no history, so the contents heading is the first thing
        // after the cover and carries the page break.
        QVERIFY(o[i].contains("<w:pageBreakBefore/>"));
        // A table of contents is a field with begin, instruction, separator, shown text and end.
        // The writer leaves out page numbers: the dirty flag asks the word processor to refresh
        // the field, and the shown text is what the reader sees until then.
        QCOMPARE(o[i + 1], QString::fromUtf8(
                               "<w:p><w:r><w:fldChar w:fldCharType=\"begin\" w:dirty=\"true\"/></w:r><w:r><w:instrText "
                               "xml:space=\"preserve\"> TOC \\o \"1-2\" \\h \\z \\u </w:instrText></w:r><w:r><w:fldChar "
                               "w:fldCharType=\"separate\"/></w:r><w:r><w:t xml:space=\"preserve\">Right-click and Update "
                               "Field (F9) to update the table of contents.</w:t></w:r><w:r><w:fldChar "
                               "w:fldCharType=\"end\"/></w:r></w:p>"));
        // Footer of an English draft; header.
        const QString alt = xml(hedef(b, "en"), "word/footer1.xml");
        QVERIFY(alt.startsWith(docx::XML + "<w:ftr " + docx::NS + "><w:p><w:pPr><w:pStyle w:val=\"Footer\"/>"));
        QVERIFY(alt.contains(QString::fromUtf8("Document ID n0a1b2c3d · Version 3 · EN</w:t></w:r><w:r><w:tab/></w:r>"
                                               "<w:r><w:rPr><w:b/><w:color w:val=\"B00000\"/></w:rPr>")));
        // PAGE and NUMPAGES are fields too. The 1 in each is just the stored value, replaced when
        // the document is laid out.
        QVERIFY(alt.contains("<w:r><w:tab/></w:r><w:r><w:t xml:space=\"preserve\">Page </w:t></w:r><w:fldSimple "
                             "w:instr=\"PAGE\"><w:r><w:t>1</w:t></w:r></w:fldSimple><w:r><w:t xml:space=\"preserve\"> / "
                             "</w:t></w:r><w:fldSimple w:instr=\"NUMPAGES\"><w:r><w:t>1</w:t></w:r></w:fldSimple></w:p>"));
        QCOMPARE(alt.count("<w:tab/>"), 2);
        const QString ust = xml(hedef(b, "en"), "word/header1.xml");
        const QString rev = yayin::baglam(b, "en").revizyon;
        // Compared as a whole, so nothing else may stand in the header: company, tab, bold
        // document name, tab, number and revision.
        QCOMPARE(ust, docx::XML + "<w:hdr " + docx::NS + ">" +
                          docx::_p(docx::_r("F") + "<w:r><w:tab/></w:r>" + docx::_r("Ad", true) + "<w:r><w:tab/></w:r>" +
                                       docx::_r(QString::fromUtf8("TN-9 · ") + rev),
                                   "Header") +
                          "</w:hdr>");

        // Published: history with its heading on a new page, contents without a break.
        yayin::KayitGirdisi g;
        g.diller = QStringList{"tr", "en"};
        g.adlar = js("{'hazirlayan': 'Ali', 'onaylayan': 'Veli'}");
        g.tarih = "01.02.2024";
        b.yayinlar.push_back(yayin::kayit_olustur(b, g));
        b._kayitli_yenile();
        // Without a document number the right part of the header must be the revision alone, with
        // no leading separator. This is checked at the end of the published part.
        b.kapak.erase("belge_no");
        x = yaz(b, "tr", nullptr, &b.yayinlar[0]);
        o = ust_ogeler(x);
        const Deger E = cozucu::etiketler("tr", &sz());
        // The heading is looked up in the label list rather than written out, and escaped because
        // it is placed in a pattern.
        i = o.indexOf(QRegularExpression(".*>" + QRegularExpression::escape(json::q(E["rev_gecmisi"].get<std::string>())) + "<.*"));
        QVERIFY2(i > 0, qPrintable(x.left(3000)));
        QVERIFY(o[i].contains("<w:pageBreakBefore/>"));
        const QString tablo = o[i + 1];
        QVERIFY(tablo.contains("<w:tblW w:w=\"9918\" w:type=\"dxa\"/>"));
        // The six columns add up to the table width: 793 + 1289 + 4266 + 3 * 1190 = 9918.
        QVERIFY(tablo.contains("<w:gridCol w:w=\"793\"/><w:gridCol w:w=\"1289\"/><w:gridCol w:w=\"4266\"/><w:gridCol "
                               "w:w=\"1190\"/><w:gridCol w:w=\"1190\"/><w:gridCol w:w=\"1190\"/>"));
        QCOMPARE(tablo.count("<w:tblHeader/>"), 1);
        QString sutunlar;
        for (const Deger& d : E["rev_sutunlar"])
            sutunlar += json::q(d.get<std::string>());
        // Heading cells and the single row, read as one string. The row is R0, the date, the
        // description, Ali, an empty cell and Veli. No description was given to the record, so
        // "İlk yayın" is the text supplied for a first publication.
        QCOMPARE(metinler(tablo), sutunlar + QString::fromUtf8("R001.02.2024İlk yayınAliVeli"));
        QCOMPARE(tablo.count("<w:p/>"), 1);  // no checker
        QCOMPARE(o[i + 2], QStringLiteral("<w:p></w:p>"));
        QVERIFY(o[i + 3].contains(QString::fromUtf8(">İçindekiler<")) && !o[i + 3].contains("pageBreakBefore"));
        const QString alt_yayin = xml(hedef(b), "word/footer1.xml");
        // The colour belongs to the draft stamp. Both tabs remain without it, so the page number
        // keeps its place on the right.
        QVERIFY(!alt_yayin.contains("B00000"));
        QCOMPARE(alt_yayin.count("<w:tab/>"), 2);
        QVERIFY(alt_yayin.contains(QString::fromUtf8("Sürüm 3 · TR</w:t>")));
        QVERIFY(xml(hedef(b), "word/header1.xml").contains(QString::fromUtf8("<w:r><w:tab/></w:r><w:r><w:t "
                                                                              "xml:space=\"preserve\">R0</w:t></w:r></w:p>")));

        // No contents without "bolum" blocks, or when switched off.
        Belge c = belge_in(yeni_klasor(), js("[{'tur': 'paragraf'}]"));
        QVERIFY(!yaz(c).contains("TOC"));
        b.icindekiler = false;
        QVERIFY(!yaz(b).contains("TOC"));
    }

    // ------------------------------------------------------------ failures

    void durduran_hatalar_data()
    {
        // Each row gives a block list and a QR pattern, and has one thing that must stop the
        // write. The patterns are paired with an empty list, so that no block can be the cause.
        QTest::addColumn<QString>("bloklar");
        QTest::addColumn<QString>("desen");
        QTest::newRow("türsüz blok") << "[{'kimlik': 'b1'}]" << "";
        QTest::newRow("kimliksiz blok") << "[{'tur': 'paragraf'}]" << "";
        QTest::newRow("düzey x") << "[{'kimlik': 'b1', 'tur': 'bolum', 'duzey': 'x'}]" << "";
        QTest::newRow("bilinmeyen uyarı düzeyi") << "[{'kimlik': 'b1', 'tur': 'guvenlik_uyarisi', 'uyari_duzeyi': 'x'}]"
                                                 << "";
        // A null level is an error, unlike a level that is not there at all, which is written as
        // an ordinary warning in blok_turleri().
        QTest::newRow("null uyarı düzeyi") << "[{'kimlik': 'b1', 'tur': 'guvenlik_uyarisi', 'uyari_duzeyi': null}]"
                                           << "";
        // Two columns but one width: the list must match the columns when it is given.
        QTest::newRow("kısa genişlik listesi")
            << "[{'kimlik': 'b1', 'tur': 'tablo', 'sutunlar': ['a', 'b'], 'genislikler': [50]}]" << "";
        QTest::newRow("resim değil") << "[{'kimlik': 'b1', 'tur': 'resim', 'baglar': [{'tur': 'parca', 'kod': 'B', "
                                        "'revizyon': 'R00'}]}]"
                                     << "";
        QTest::newRow("QR bilinmeyen alan") << "[]" << "{x}";
        QTest::newRow("QR tek ayraç") << "[]" << "{kimlik";
        // Lower-case letters need byte mode, where the largest QR code holds 2953 bytes, so 3000
        // cannot fit.
        QTest::newRow("QR çok uzun") << "[]" << QString(3000, QLatin1Char('q'));
    }
    void durduran_hatalar()
    {
        QFETCH(QString, bloklar);
        QFETCH(QString, desen);
        const QString k = yeni_klasor();
        // The file exists under the name the link asks for, so the failure comes from its content
        // and not from a missing picture, which would give a placeholder.
        ortak::dosya_yaz(k + "/kaynaklar/B_R00.png", "bu bir resim değil");
        // Built by hand because belge_in() would add the missing kimlik and hide that case.
        Belge b;
        b.yol = k + "/belge.tnvl";
        b.kimlik = "n0a1b2c3d";
        b.qr = desen;
        b.bloklar = belge::Bloklar::json_den(js(bloklar));
        // Two folder levels that do not exist yet. Their absence afterwards shows that the write
        // failed before it touched the disk, leaving neither a partial file nor an empty folder.
        const QString hedef = k + "/alt/klasor/Belge_TR.docx";
        // The result is kept in a flag and checked after the try block. Any standard exception
        // counts; its type and message are not part of the check.
        bool hata = false;
        try {
            docx::yaz(b, "tr", hedef, sz());
        } catch (const std::exception&) {
            hata = true;
        }
        QVERIFY(hata);
        QVERIFY(!QFileInfo::exists(k + "/alt"));
    }

    // A body row that is empty or not a list still has a cell per column:
    // a row without cells makes LibreOffice drop the whole table.
    void bos_tablo_satiri()
    {
        const QString k = yeni_klasor();
        // Full rows at both ends enclose an empty list, a string and a null. The markers hA1 and
        // hB5 let the converted page be searched for the first and last row.
        const Belge b = belge_in(
            k, js("[{'tur': 'tablo', 'metin': {'tr': 'Değerler', 'en': 'Values'}, 'sutunlar': [{'tr': 'Ad', 'en': "
                  "'Name'}, {'tr': 'Değer', 'en': 'Value'}], 'satirlar': [['hA1', 'hB1'], [], 'liste değil', null, "
                  "['hA5', 'hB5']]}]"));
        QString tablo;
        // The cover has a table as well, so the right one is chosen by its content.
        for (const QString& o : ust_ogeler(yaz(b)))
            if (o.startsWith("<w:tbl>") && o.contains("hA1"))
                tablo = o;
        // The piece before the first row tag holds the table's properties and is dropped. One
        // heading row and five body rows make 6.
        const QStringList satirlar = tablo.split("<w:tr>").mid(1);
        QCOMPARE(satirlar.size(), 6);
        for (const QString& satir : satirlar)
            QCOMPARE(satir.count("<w:tc>"), 2);

        const QString soffice = QStandardPaths::findExecutable("soffice");
        // A missing LibreOffice fails the test instead of skipping it, so a run without the
        // program cannot look complete.
        QVERIFY2(!soffice.isEmpty(), "LibreOffice (soffice) yok: scripts/setup.sh kurar");
        // A profile of its own keeps the conversion apart from the user's settings and from a
        // LibreOffice that is already open on the default profile.
        const QString profil = QCoreApplication::applicationDirPath() + "/lo_profil_test_docx_govde";
        const Sonuc lo = calistir(soffice, {"-env:UserInstallation=" + QUrl::fromLocalFile(profil).toString(),
                                            "--headless", "--norestore", "--convert-to", "html", "--outdir", k,
                                            hedef(b)},
                                  300000);
        const QString html = QString::fromUtf8(ortak::dosya_oku(k + "/cikti_tr.html"));
        QVERIFY2(html.contains("hA1"), qPrintable(lo.cikti));
        // Both cells of the first and last row in one table of six rows.
        const qsizetype bas = html.lastIndexOf("<table", html.indexOf("hA1"));
        const qsizetype son = html.indexOf("</table>", bas);
        QVERIFY2(bas >= 0 && son > html.indexOf("hB5"), qPrintable(html));
        const QString t = html.mid(bas, son - bas);
        // Six rows of two cells make 12, the heading row included.
        QCOMPARE(t.count("<tr"), 6);
        QCOMPARE(t.count("<td"), 12);
    }

    // ------------------------------------------------------------ outside readers

    void disaridan_okuma_data()
    {
        QTest::addColumn<QString>("dil");
        QTest::newRow("tr") << "tr";
        QTest::newRow("en") << "en";
    }
    void disaridan_okuma()
    {
        QFETCH(QString, dil);
        const QString k = yeni_klasor();
        Belge b = tam_belge(k);
        b.qr = QStringLiteral("https://ornek.com.tr/{kimlik}/{dil}");
        const QString h = k + "/Belge_" + dil.toUpper() + ".docx";
        // With a QR pattern the package holds two pictures: the code as resim1.png and the block
        // picture as resim2.png.
        docx::yaz(b, dil, h, sz());
        // Package checks as for the frame: order, compression, XML, relationships.
        const Sonuc s = calistir(
            "python3",
            {"-c",
             "import sys,zipfile,re,xml.etree.ElementTree as ET\n"
             "z=zipfile.ZipFile(sys.argv[1]);n=z.namelist();assert z.testzip() is None\n"
             "assert all(i.compress_type==zipfile.ZIP_DEFLATED for i in z.infolist())\n"
             "assert n[:10]==['[Content_Types].xml','_rels/.rels','word/_rels/document.xml.rels','word/document.xml',"
             "'word/styles.xml','word/settings.xml','word/header1.xml','word/footer1.xml','docProps/core.xml','docProps/"
             "app.xml'],n\n"
             "assert n[10:]==['word/media/resim1.png','word/media/resim2.png'],n\n"
             "[ET.fromstring(z.read(a)) for a in n[:10]]\n"
             "rel=ET.fromstring(z.read('word/_rels/document.xml.rels'))\n"
             "ids={r.get('Id'):r.get('Target') for r in rel}\n"
             "assert all('word/'+t in n for t in ids.values()),ids\n"
             "emb=re.findall(r'r:embed=\"([^\"]+)\"',z.read('word/document.xml').decode())\n"
             "assert emb and all(e in ids for e in emb),emb\n"
             "print('TAMAM')",
             h});
        QVERIFY2(s.cikti.trimmed() == "TAMAM", qPrintable(s.cikti));

        const QString soffice = QStandardPaths::findExecutable("soffice");
        QVERIFY2(!soffice.isEmpty(), "LibreOffice (soffice) yok: scripts/setup.sh kurar");
        const QString profil = QCoreApplication::applicationDirPath() + "/lo_profil_test_docx_govde";
        const Sonuc lo = calistir(soffice, {"-env:UserInstallation=" + QUrl::fromLocalFile(profil).toString(),
                                            "--headless", "--norestore", "--convert-to", "pdf", "--outdir", k, h},
                                  300000);
        const QString pdf = k + "/Belge_" + dil.toUpper() + ".pdf";
        QVERIFY2(QFileInfo::exists(pdf), qPrintable(lo.cikti));
        // The final "-" sends the text to standard output, where calistir() collects it.
        const Sonuc t = calistir("pdftotext", {"-enc", "UTF-8", pdf, "-"});
        QCOMPARE(t.kod, 0);
        // Cover values that do not depend on the language. The company name is looked for as
        // single words, so a line break within it does not matter, and its Turkish letters show
        // that the encoding survived the conversion.
        QStringList beklenen{"İşletmeci", "Çalıştırma", "Pres", "PR-200", "TN-7"};
        // Numbers within the texts show that counting works in both languages. "Sayfa 2 /" and
        // "Page 2 /" can come out only if LibreOffice worked out the page field, since the stored
        // value is 1.
        if (dil == "tr")
            beklenen << "1.1 İşletmeci görevleri" << "Adım 2: Kapağı açın" << "TEHLİKE" << "Şekil 1: Genel görünüş"
                     << "Tablo 2: Değerler" << "Ek 1: Hesap" << "Sayfa 2 /" << "Belge kimliği n0a1b2c3d";
        else
            beklenen << "1.1 Operator duties" << "Step 2: Open the cover" << "DANGER" << "Figure 1: General view"
                     << "Table 2: Values" << "Annex 1: Calculation" << "Page 2 /" << "Document ID n0a1b2c3d";
        for (const QString& m : beklenen)
            QVERIFY2(t.cikti.contains(m), qPrintable(m + "\n----\n" + t.cikti));
    }
};

// Needs no display, as no window is opened, but still creates the application object that
// applicationDirPath() depends on.
QTEST_GUILESS_MAIN(DocxGovdeTest)
#include "test_docx_govde.moc"
