// The Word writer: fragments, styles part, image registry, the package and
// its write, checked with outside readers (Python's zipfile and XML parser,
// zipcmp, LibreOffice and poppler).
#include <QtTest>
#include <QCryptographicHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <ctime>
#include <stdexcept>
#include <sys/resource.h>

#include "ortak.h"
#include "nv/belge.h"
#include "nv/cozucu.h"
#include "nv/docx.h"
#include "nv/dosya.h"
#include "nv/json.h"
#include "nv/sozluk_bag.h"
#include "nv/yayin.h"
#include "nv/zaman.h"

using namespace nv;
using belge::Belge;
using json::Deger;

Q_DECLARE_METATYPE(Deger)

using ortak::anahtarlar;
using ortak::js;

namespace {

// NV_AILE_PAKET has to come from the build as a quoted string, because QStringLiteral accepts
// nothing but a literal. initTestCase() hands the path on through the environment.
const QString PAKET_AILE = QStringLiteral(NV_AILE_PAKET);

// ---------------------------------------------------------------- image bytes

QByteArray u16(int n) { return QByteArray(1, char((n >> 8) & 0xFF)) + QByteArray(1, char(n & 0xFF)); }
// Both PNG and JPEG store numbers with the high byte first, so the upper half goes out before the
// lower one. Example: 70000 is 0x00011170 and becomes the bytes 00 01 11 70; u16(800) becomes 03
// 20.
QByteArray u32(quint32 n) { return u16(int(n >> 16)) + u16(int(n & 0xFFFF)); }

// A PNG header: signature and an IHDR chunk with the size (the measure reads
// no further).
QByteArray png(quint32 w, quint32 h)
{
    // The length 13 covers width (4), height (4) and the five bytes after them. Width lands at
    // offset 16 and height at offset 20, so the first 24 bytes hold the whole size. The checksum
    // is plain zero and no pixel data follows, so the result serves for measuring, not for
    // decoding, and can claim a size up to 0xFFFFFFFF.
    return QByteArray::fromHex("89504E470D0A1A0A") + u32(13) + "IHDR" + u32(w) + u32(h) +
           QByteArray::fromHex("0802000000") + u32(0);
}

// A JPEG segment: marker, length (counting itself) and payload.
QByteArray segment(int marker, const QByteArray& yuk)
{
    // The length field counts its own two bytes and the payload but not the two marker bytes,
    // hence the + 2. Example: the 65-byte DQT payload below is written with length 67, and a
    // reader reaches the next marker at start + 2 + 67.
    return QByteArray(1, char(0xFF)) + QByteArray(1, char(marker)) + u16(int(yuk.size()) + 2) + yuk;
}

// A JPEG with APP0, APP1, DQT and DHT before its frame header of kind `sof`.
QByteArray jpeg(int w, int h, int sof = 0xC0)
{
    QByteArray b = QByteArray::fromHex("FFD8");
    // The explicit length 5 keeps the zero byte that ends "JFIF"; built from a bare C string, the
    // array would stop before it. The same holds for the two zeros after "Exif".
    b += segment(0xE0, QByteArray("JFIF\0", 5) + QByteArray::fromHex("0101000001000100 00"));
    // A reader that searches for the next 0xFF would get lost in this payload. The size is found
    // when segments are skipped by their stated length.
    b += segment(0xE1, QByteArray("Exif\0\0", 6) + QByteArray(40, char(0xFF)));  // 0xFF bytes inside a segment
    b += segment(0xDB, QByteArray(1, 0) + QByteArray(64, 1));
    // The marker C4 falls in the same C0 to CF range as the frame headers but holds a table, so a
    // reader that takes the whole range for frames would read a wrong size here.
    b += segment(0xC4, QByteArray(1, 0) + QByteArray(16, 0) + QByteArray(1, 0));
    // The frame header stores height before width, the reverse of this function's arguments. For
    // jpeg(800, 600) the bytes after the precision byte 8 are 02 58 03 20.
    b += segment(sof, QByteArray(1, 8) + u16(h) + u16(w) + QByteArray::fromHex("03011100021101031101"));
    // The scan header, filler and end marker also put bytes behind the frame header, which the
    // measure needs: it does not read a frame header that sits at the very end of the data.
    b += segment(0xDA, QByteArray::fromHex("03010002110311003F00")) + QByteArray(20, 0x55) + QByteArray::fromHex("FFD9");
    return b;
}

// ---------------------------------------------------------------- documents

// A user manual with Turkish texts; "en" missing in one block and one cover field.
Belge ornek_belge()
{
    Belge b;
    b.kimlik = QStringLiteral("n0a1b2c3d");
    b.tur = QStringLiteral("kullanim_kilavuzu");
    // The title holds &, < and > so that a forgotten escape breaks the XML of the package. The
    // company name is one string for both languages, which lets the LibreOffice test look for the
    // same words in either output, while the empty English machine name counts as untranslated.
    b.kapak = js(QString::fromUtf8(
        "{'firma': 'İşletmeci Çalıştırma Makine A.Ş.', 'belge_adi': {'tr': 'Pres & <Hat> Kılavuzu', 'en': "
        "'Press & <Line> Manual'}, 'belge_no': 'TN-001', 'hazirlayan': 'Ayşe Öz', 'makine': {'tr': 'Pres', 'en': ''}}"));
    b.bloklar = belge::Bloklar::json_den(js(QString::fromUtf8(
        "[{'kimlik': 'b00000001', 'tur': 'bolum', 'metin': {'tr': 'Giriş', 'en': 'Introduction'}},"
        " {'kimlik': 'b00000002', 'tur': 'paragraf', 'metin': {'tr': 'Makineyi çalıştırın.', 'en': ''}}]")));
    return b;
}

// ---------------------------------------------------------------- outside readers

using ortak::Sonuc;

// Adds a default limit of two minutes to the shared helper; the LibreOffice conversion passes a
// longer one.
Sonuc calistir(const QString& program, const QStringList& argumanlar, int sure_ms = 120000)
{
    return ortak::calistir(program, argumanlar, sure_ms);
}

// Checks a package with Python's zipfile and XML parser; prints the entry
// names one per line after "TAMAM", or the problems.
const char* PAKET_DENETIMI = R"PY(
import sys, zipfile, posixpath
import xml.etree.ElementTree as ET
W = 'http://schemas.openxmlformats.org/wordprocessingml/2006/main'
P = 'http://schemas.openxmlformats.org/package/2006/'
KOK = {
  '[Content_Types].xml': '{%scontent-types}Types' % P,
  '_rels/.rels': '{%srelationships}Relationships' % P,
  'word/_rels/document.xml.rels': '{%srelationships}Relationships' % P,
  'word/document.xml': '{%s}document' % W,
  'word/styles.xml': '{%s}styles' % W,
  'word/settings.xml': '{%s}settings' % W,
  'word/header1.xml': '{%s}hdr' % W,
  'word/footer1.xml': '{%s}ftr' % W,
  'docProps/core.xml': '{%smetadata/core-properties}coreProperties' % P,
  'docProps/app.xml': '{http://schemas.openxmlformats.org/officeDocument/2006/extended-properties}Properties',
}
R = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
sorun = []
z = zipfile.ZipFile(sys.argv[1])
adlar = z.namelist()
if z.testzip() is not None: sorun.append('testzip')
for i in z.infolist():
  if i.compress_type != zipfile.ZIP_DEFLATED: sorun.append('sıkıştırma ' + i.filename)
  if i.filename.endswith('/'): sorun.append('klasör ' + i.filename)
kokler = {}
for ad, kok in KOK.items():
  if ad not in adlar: sorun.append('yok ' + ad); continue
  try:
    e = ET.fromstring(z.read(ad))
  except ET.ParseError as h:
    sorun.append('bozuk %s: %s' % (ad, h)); continue
  if e.tag != kok: sorun.append('kök %s: %s' % (ad, e.tag))
  kokler[ad] = e
def hedefler(ad, klasor):
  ids = {}
  for r in kokler.get(ad, []):
    hedef = posixpath.normpath(posixpath.join(klasor, r.get('Target')))
    if hedef not in adlar: sorun.append('hedef yok %s' % hedef)
    ids[r.get('Id')] = hedef
  return ids
hedefler('_rels/.rels', '')
ids = hedefler('word/_rels/document.xml.rels', 'word')
for e in kokler.get('word/document.xml', ET.Element('x')).iter():
  for k, v in e.attrib.items():
    if k in ('{%s}embed' % R, '{%s}id' % R) and v not in ids: sorun.append('ilişki yok ' + v)
print('\n'.join(sorun) if sorun else 'TAMAM\n' + '\n'.join(adlar))
)PY";

// On success the entry names come back in archive order and *sorun is left untouched. On trouble
// the list is empty and *sorun holds the script's output, so callers compare the list first and
// then the text. The script checks checksums, that entries are deflated, the root element of ten
// known parts, that relationship targets exist and that the ids used in document.xml are defined.
// sorun must not be null.
QStringList paket_adlari(const QString& yol, QString* sorun)
{
    const Sonuc s = calistir(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(PAKET_DENETIMI), yol});
    // The script also ends with code 0 when it has listed problems, so the exit code alone proves
    // nothing; the first output line decides. "TAMAM\n" is six characters long, which is what
    // mid(6) below cuts off.
    if (s.kod != 0 || !s.cikti.startsWith(QStringLiteral("TAMAM\n"))) {
        *sorun = s.cikti;
        return {};
    }
    return s.cikti.mid(6).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The text of one zip entry (through Python, an outside reader).
QString parca(const QString& yol, const QString& ad)
{
    // The script writes to sys.stdout.buffer, so the entry's bytes leave Python without being
    // decoded or re-encoded. On failure the function returns a marker text instead of an empty
    // string; a comparison then fails and shows the cause.
    const Sonuc s = calistir(QStringLiteral("python3"),
                             {QStringLiteral("-c"),
                              QStringLiteral("import sys,zipfile;sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1])"
                                             ".read(sys.argv[2]))"),
                              yol, ad});
    return s.kod == 0 ? s.cikti : QStringLiteral("<okunamadı: %1>").arg(s.cikti);
}

// The parts of a document without pictures, in the order they stand in the archive; QCOMPARE on
// the lists checks the order too. A new fixed part has to be added here, and also to KOK in the
// Python script if its root element is to be checked.
const QStringList ON_PARCA{"[Content_Types].xml",       "_rels/.rels",       "word/_rels/document.xml.rels",
                           "word/document.xml",         "word/styles.xml",   "word/settings.xml",
                           "word/header1.xml",          "word/footer1.xml",  "docProps/core.xml",
                           "docProps/app.xml"};

// Hidden entries are included because a leftover temporary file may start with a dot and would
// otherwise go unnoticed.
QStringList dosyalar(const QString& klasor)
{
    return QDir(klasor).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

}  // namespace

// The tests run from small to large: XML fragments compared as exact text, the styles part, the
// picture registry, whole packages, failing writes, and last a conversion by LibreOffice. They
// share one temporary folder, in which the file tests use paths of their own, and one sample
// document; a test that needs a changed document builds its own. A _data slot fills the rows for
// the slot of the same name.
class DocxTest : public QObject {
    Q_OBJECT

    QTemporaryDir klasor;
    Belge belge = ornek_belge();

    const sozluk::Sozluk& sz() { return sozluk_bag::sozluk(); }
    // This joins the path and creates nothing. Some tests rely on that: docx::yaz has to make
    // missing folders itself, and tests that need a folder beforehand call mkpath. The temporary
    // folder is removed with the test object.
    QString yol(const QString& ad) const { return klasor.filePath(ad); }

private Q_SLOTS:
    void initTestCase()
    {
        // Fixes the time zone so that local times do not depend on the machine. The C library may
        // already have read the old zone, so tzset() has to follow the change.
        qputenv("TZ", "UTC");
        tzset();
        qputenv("TS_NUVEL_AILE", PAKET_AILE.toUtf8());
        sozluk_bag::test::sifirla();
        QVERIFY(klasor.isValid());
    }
    // Qt Test calls this after each test function and each data row, even when a check has failed
    // and returned early. A rename replacement installed by yazma_hatalari() therefore cannot leak
    // into the next test.
    void cleanup() { dosya::test::yer_degistir_ayarla({}); }

    // ------------------------------------------------------------ constants

    void sabitler()
    {
        // Widths are in twentieths of a point, 1440 to the inch. 175 mm is 175 / 25.4 * 1440 =
        // 9921.26, cut to 9921. The tables and the right-hand tab stops below use the same number.
        QCOMPARE(docx::GENIS, 9921);
        // An inch has 914400 of the drawing units, so a millimetre has 914400 / 25.4 = 36000
        // exactly and picture widths in whole millimetres need no rounding.
        QCOMPARE(docx::EMU_MM, 36000);
        QCOMPARE(docx::KAPAK_SIRASI.size(), 12);
        // The sample cover does carry a "makine" field, so the list of cover fields is not simply
        // the set of keys in the document.
        QVERIFY(!docx::KAPAK_SIRASI.contains("makine"));
        QCOMPARE(docx::KAPAK_SIRASI.first(), QStringLiteral("belge_no"));
        QCOMPARE(docx::KAPAK_SIRASI.last(), QStringLiteral("onay_tarihi"));
        QCOMPARE(docx::DIL_KODU.value("tr"), QStringLiteral("tr-TR"));
        QCOMPARE(docx::DIL_KODU.value("en"), QStringLiteral("en-US"));
        QCOMPARE(docx::BASLIK_BOY.value(1), 28);
        QCOMPARE(docx::BASLIK_BOY.value(3), 22);
        QVERIFY(docx::NS.startsWith(
            "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" xmlns:r=\"" + docx::R + "\" "));
        QVERIFY(docx::NS.endsWith("xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\""));
    }

    // ------------------------------------------------------------ fragments

    void kosu_data()
    {
        // The rows hold finished results: docx::_r already runs while the table is built, and
        // kosu() merely compares two strings. An exception from a fragment would thus surface in
        // this function and not in the row it belongs to.
        QTest::addColumn<QString>("sonuc");
        QTest::addColumn<QString>("beklenen");
        QTest::newRow("özelliksiz") << docx::_r("a") << "<w:r><w:t xml:space=\"preserve\">a</w:t></w:r>";
        QTest::newRow("boş metin") << docx::_r("") << "<w:r><w:t xml:space=\"preserve\"></w:t></w:r>";
        // The order of the properties is part of the check, because the Word schema defines them
        // as a sequence. Font sizes are written in half points, so 9.5 pt becomes 19, once for
        // w:sz and once for w:szCs.
        QTest::newRow("hepsi sırayla")
            << docx::_r("x", true, true, "#B00000", 9.5, true)
            << "<w:r><w:rPr><w:b/><w:i/><w:color w:val=\"B00000\"/><w:sz w:val=\"19\"/><w:szCs w:val=\"19\"/>"
               "<w:highlight w:val=\"yellow\"/></w:rPr><w:t xml:space=\"preserve\">x</w:t></w:r>";
        // 10.75 pt is 21.5 half points and comes out as 21: the size is cut down, not rounded.
        QTest::newRow("10.75 pt") << docx::_r("x", false, false, {}, 10.75)
                                  << "<w:r><w:rPr><w:sz w:val=\"21\"/><w:szCs w:val=\"21\"/></w:rPr><w:t "
                                     "xml:space=\"preserve\">x</w:t></w:r>";
        QTest::newRow("boy 0 yazılmaz") << docx::_r("x", false, false, {}, 0)
                                        << "<w:r><w:t xml:space=\"preserve\">x</w:t></w:r>";
        // The loss of both signs shows that all leading # characters are stripped, not just one;
        // w:val takes the bare six digits.
        QTest::newRow("##renk") << docx::_r("x", false, false, "##E6E6E6")
                                << "<w:r><w:rPr><w:color w:val=\"E6E6E6\"/></w:rPr><w:t "
                                   "xml:space=\"preserve\">x</w:t></w:r>";
        // Quotes need no escape in element text, unlike in the attribute tested in
        // paragraf_data(). The outer blanks, the tab and the line feed survive in Word because of
        // xml:space="preserve".
        QTest::newRow("kaçış, tırnak kalır, boşluklar kalır")
            << docx::_r(" a&<b>\"'\tc\n ") << "<w:r><w:t xml:space=\"preserve\"> a&amp;&lt;b&gt;\"'\tc\n </w:t></w:r>";
        QTest::newRow("XML'e yasak karakterler düşer")
            << docx::_r(QString::fromUtf16(u"a\u0001b\u000Bc\uFFFEd\uFFFF") + QChar(0xD800) + "e" +
                        QString::fromUtf16(u"\U0001F600\r"))
            << QString::fromUtf16(u"<w:r><w:t xml:space=\"preserve\">abcde\U0001F600\r</w:t></w:r>");
    }
    void kosu()
    {
        QFETCH(QString, sonuc);
        QFETCH(QString, beklenen);
        QCOMPARE(sonuc, beklenen);
    }

    void paragraf_data()
    {
        QTest::addColumn<QString>("sonuc");
        QTest::addColumn<QString>("beklenen");
        QTest::newRow("boş") << docx::_p("") << "<w:p></w:p>";
        QTest::newRow("özelliksiz") << docx::_p("<w:r/>") << "<w:p><w:r/></w:p>";
        // Style, page break, border, indent and alignment must appear in this sequence. The indent
        // 4 gives 226, which matches 4 mm in twentieths of a point (226.77) cut down.
        QTest::newRow("hepsi sırayla")
            << docx::_p("<w:r/>", "Title", true, "both", 4, std::nullopt, true)
            << "<w:p><w:pPr><w:pStyle w:val=\"Title\"/><w:pageBreakBefore/>" + docx::CIZGI +
                   "<w:ind w:left=\"226\"/><w:jc w:val=\"both\"/></w:pPr><w:r/></w:p>";
        QTest::newRow("girinti 0 yazılmaz") << docx::_p("", {}, false, {}, 0) << "<w:p></w:p>";
        // Start and end are tied together by the same id, 3. The name stands inside an attribute,
        // so the quote has to become &quot; here; left as it is, it would end the attribute early.
        QTest::newRow("yer imi içeriği sarar")
            << docx::_p("<w:r/>", "Heading1", false, {}, 0, qMakePair(3, QStringLiteral("b0\"&1")))
            << "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:bookmarkStart w:id=\"3\" "
               "w:name=\"b0&quot;&amp;1\"/><w:r/><w:bookmarkEnd w:id=\"3\"/></w:p>";
        QTest::newRow("çizgi") << docx::_p("", {}, false, {}, 0, std::nullopt, true)
                               << "<w:p><w:pPr><w:pBdr><w:left w:val=\"single\" w:sz=\"12\" w:space=\"12\" "
                                  "w:color=\"000000\"/></w:pBdr></w:pPr></w:p>";
    }
    void paragraf()
    {
        QFETCH(QString, sonuc);
        QFETCH(QString, beklenen);
        QCOMPARE(sonuc, beklenen);
    }

    void parcalar()
    {
        const cozucu::Parcalar p{{"a", "duz"}, {"b", "doldur"}, {"c", "eksik"}};
        // Bold and size apply to all three pieces, while the kind of a piece decides the
        // highlight: "duz" stays plain, "doldur" and "eksik" are both marked yellow.
        QCOMPARE(docx::_parcalar(p, true, 12),
                 docx::_r("a", true, false, {}, 12) + docx::_r("b", true, false, {}, 12, true) +
                     docx::_r("c", true, false, {}, 12, true));
        QCOMPARE(docx::_parcalar({}), QString());
        QVERIFY(docx::_parcalar(p).startsWith("<w:r><w:t xml:space=\"preserve\">a</w:t></w:r><w:r><w:rPr><w:highlight"));
    }

    void alan_hucre_tablo()
    {
        // The text inside the field is a stored result that shows until the word processor
        // computes the real one; it is "1" unless the caller gives another. The instruction is
        // passed through with its blanks.
        QCOMPARE(docx::_alan("PAGE"), "<w:fldSimple w:instr=\"PAGE\"><w:r><w:t>1</w:t></w:r></w:fldSimple>");
        QCOMPARE(docx::_alan(" NUMPAGES ", "7"),
                 "<w:fldSimple w:instr=\" NUMPAGES \"><w:r><w:t>7</w:t></w:r></w:fldSimple>");
        // Word requires a paragraph in every table cell and reports the file as damaged without
        // one, so empty content is replaced by <w:p/>.
        QCOMPARE(docx::_hucre("", 1420), "<w:tc><w:tcPr><w:tcW w:w=\"1420\" w:type=\"dxa\"/></w:tcPr><w:p/></w:tc>");
        QCOMPARE(docx::_hucre("<w:p>x</w:p>", 100, "#E6E6E6"),
                 "<w:tc><w:tcPr><w:tcW w:w=\"100\" w:type=\"dxa\"/><w:shd w:val=\"clear\" w:color=\"auto\" "
                 "w:fill=\"E6E6E6\"/></w:tcPr><w:p>x</w:p></w:tc>");

        const QList<QStringList> satirlar{{"<A/>", "<B/>"}, {"<C/>", "<D/>"}, {"<E/>", "<F/>"}};
        // The column widths must add up to the table width: 1420 + 8501 = 9921.
        const QList<int> genler{1420, docx::GENIS - 1420};
        const QString duz = docx::_tablo(satirlar, genler);
        QCOMPARE(duz, "<w:tbl><w:tblPr><w:tblStyle w:val=\"TableGrid\"/><w:tblW w:w=\"9921\" w:type=\"dxa\"/>"
                      "<w:tblLayout w:type=\"fixed\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"1420\"/><w:gridCol "
                      "w:w=\"8501\"/></w:tblGrid><w:tr><A/><B/></w:tr><w:tr><C/><D/></w:tr><w:tr><E/><F/></w:tr>"
                      "</w:tbl>");
        // The same rows with both flags set. Just the first of the three rows gets the
        // repeated-header mark, and the left border stands before the layout element, where the
        // schema expects it. A border size counts eighths of a point, so 24 is a 3 pt line.
        const QString yinele = docx::_tablo(satirlar, genler, true, "TableBos", true);
        QCOMPARE(yinele.count("<w:tblHeader/>"), 1);
        QVERIFY(yinele.contains("<w:tr><w:trPr><w:tblHeader/></w:trPr><A/>"));
        QVERIFY(yinele.contains(
            "<w:tblStyle w:val=\"TableBos\"/><w:tblW w:w=\"9921\" w:type=\"dxa\"/><w:tblBorders><w:left "
            "w:val=\"single\" w:sz=\"24\" w:space=\"0\" w:color=\"000000\"/></w:tblBorders><w:tblLayout "
            "w:type=\"fixed\"/>"));
        QVERIFY(!duz.contains("w:trPr"));
    }

    // ------------------------------------------------------------ styles

    void stiller()
    {
        const QString tr = docx::_stiller("tr");
        const QString en = docx::_stiller("en");
        QVERIFY(tr.startsWith(docx::XML + "<w:styles " + docx::NS + ">"));
        QVERIFY(!tr.contains('\n'));
        // Group 2 is the style id. The optional w:default part has to be in the pattern, otherwise
        // the default styles would be missing from the list below.
        static const QRegularExpression STIL("<w:style w:type=\"(\\w+)\"(?: w:default=\"1\")? w:styleId=\"(\\w+)\"");
        QStringList kimlikler;
        for (auto it = STIL.globalMatch(tr); it.hasNext();)
            kimlikler << it.next().captured(2);
        QCOMPARE(kimlikler, (QStringList{"Normal", "Heading1", "Heading2", "Heading3", "Title", "Caption", "TOC1",
                                         "TOC2", "Header", "Footer", "TableNormal", "TableGrid", "TableBos"}));
        // Counts the opening tags without the pattern above, so a style whose attributes do not
        // fit the pattern is noticed as well.
        QCOMPARE(tr.count("<w:style "), 13);
        // Only the two language tags differ.
        QCOMPARE(tr.count("tr-TR"), 2);
        QCOMPARE(en.count("en-US"), 2);
        // QString::replace changes the string in place, so it works on a copy and tr stays as it
        // was for the checks that follow.
        QCOMPARE(QString(tr).replace("tr-TR", "en-US"), en);
        QVERIFY(tr.contains("<w:lang w:val=\"tr-TR\" w:eastAsia=\"tr-TR\"/>"));
        QVERIFY(tr.contains("<w:rFonts w:ascii=\"Calibri\" w:hAnsi=\"Calibri\" w:eastAsia=\"Calibri\" w:cs=\"Calibri\"/>"));
        // Header and footer: the same two tab stops; contents entries: a dot-leader right tab.
        const QString sekme = "<w:tabs><w:tab w:val=\"center\" w:pos=\"4960\"/><w:tab w:val=\"right\" "
                              "w:pos=\"9921\"/></w:tabs>";
        // The centre stop is half of the text width, 9921 / 2 = 4960.5, cut to 4960; the right
        // stop is the full width.
        QCOMPARE(tr.count(sekme), 2);
        QCOMPARE(tr.count("<w:tab w:val=\"right\" w:leader=\"dot\" w:pos=\"9921\"/>"), 2);
        QVERIFY(tr.contains("<w:ind w:left=\"220\"/>"));
        // Outline levels count from zero, so Heading2 has level 1. The size 24 is in half points,
        // that is 12 pt.
        QVERIFY(tr.contains("w:styleId=\"Heading2\"><w:name w:val=\"heading 2\"/><w:basedOn w:val=\"Normal\"/><w:next "
                            "w:val=\"Normal\"/><w:uiPriority w:val=\"9\"/><w:qFormat/><w:pPr><w:keepNext/><w:keepLines/>"
                            "<w:spacing w:before=\"200\" w:after=\"120\"/><w:outlineLvl w:val=\"1\"/></w:pPr><w:rPr>"
                            "<w:b/><w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/></w:rPr></w:style>"));
        QCOMPARE(tr.count("w:color=\"606060\"/>"), 6);
        QVERIFY(tr.contains(QString::fromUtf8("<w:name w:val=\"Kenarsız tablo\"/>")));
        QVERIFY(tr.endsWith("</w:styles>"));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, docx::_stiller("de"));
    }

    // ------------------------------------------------------------ images

    void resim_boyu_data()
    {
        QTest::addColumn<QByteArray>("veri");
        QTest::addColumn<quint32>("w");
        QTest::addColumn<quint32>("h");
        QTest::newRow("PNG") << png(640, 480) << 640u << 480u;
        // The width has all 32 bits set, so it survives only in an unsigned 32-bit type; a signed
        // one would give -1. The height needs more than 16 bits.
        QTest::newRow("PNG büyük") << png(0xFFFFFFFFu, 70000) << 0xFFFFFFFFu << 70000u;
        // Signature (8), length (4), "IHDR" (4), width (4) and height (4) make 24 bytes, the least
        // from which a PNG can be measured. One byte less is an error row in
        // resim_boyu_hatalari_data().
        QTest::newRow("PNG tam 24 bayt") << png(3, 5).left(24) << 3u << 5u;
        QTest::newRow("JPEG temel, APP/DQT/DHT arkasında") << jpeg(800, 600) << 800u << 600u;
        QTest::newRow("JPEG genişletilmiş C1") << jpeg(31, 17, 0xC1) << 31u << 17u;
        QTest::newRow("JPEG aşamalı C2") << jpeg(1024, 65535, 0xC2) << 1024u << 65535u;
    }
    void resim_boyu()
    {
        QFETCH(QByteArray, veri);
        QFETCH(quint32, w);
        QFETCH(quint32, h);
        const auto boy = docx::resim_boyu(veri);
        QCOMPARE(boy.first, w);
        QCOMPARE(boy.second, h);
    }

    void resim_boyu_hatalari_data()
    {
        // True stands for std::invalid_argument, for data in which no usable picture header is
        // found. False stands for std::runtime_error, for data with a PNG signature that ends
        // before the size does.
        QTest::addColumn<QByteArray>("veri");
        QTest::addColumn<bool>("deger_hatasi");
        // The marker range C0 to CF is not accepted as a whole: C0, C1 and C2 are measured in
        // resim_boyu_data(), while C3 and C9 end in an error although the same size bytes are
        // present.
        QTest::newRow("C3 kayıpsız") << jpeg(8, 8, 0xC3) << true;
        QTest::newRow("C9 aritmetik") << jpeg(8, 8, 0xC9) << true;
        QTest::newRow("boş") << QByteArray() << true;
        // The header starts at offset 2 and its last size byte is the last byte of the data, so
        // the size is there in full. It is still refused, because the walk requires 2 + 9 < 11.
        QTest::newRow("11 bayt") << QByteArray::fromHex("FFD8FFC0000B0800100010") << true;
        // The frame header begins 9 bytes before the end: i + 9 < n fails.
        QTest::newRow("sonda çerçeve başlığı") << QByteArray::fromHex("FFD8FFC0001108000800") << true;
        // A segment length that jumps far past the end stops the walk.
        QTest::newRow("uzun segment") << QByteArray::fromHex("FFD8FFE0FFFF") + QByteArray(20, 0) << true;
        QTest::newRow("metin") << QByteArray("bu bir resim değil, hiç değil") << true;
        QTest::newRow("kısa PNG") << png(3, 5).left(23) << false;
        QTest::newRow("yalnız PNG imzası") << png(3, 5).left(8) << false;
    }
    void resim_boyu_hatalari()
    {
        QFETCH(QByteArray, veri);
        QFETCH(bool, deger_hatasi);
        bool deger = false, okuma = false;
        // If nothing is thrown, both flags stay false and one of the two comparisons at the end
        // fails whatever the row expects. An exception of another type leaves the function and
        // fails the test too.
        try {
            docx::resim_boyu(veri);
        } catch (const std::invalid_argument& h) {
            deger = true;
            QCOMPARE(QString::fromUtf8(h.what()), QString::fromUtf8("resim boyu okunamadı"));
        } catch (const std::runtime_error&) {
            okuma = true;
        }
        QCOMPARE(deger, deger_hatasi);
        QCOMPARE(okuma, !deger_hatasi);
    }

    void resimler()
    {
        docx::Resimler rs;
        QCOMPARE(rs.n(), 0);
        const QByteArray kare = png(50, 50);
        // 26 mm * 36000 = 936000 for the width, and a square picture gets the same height. The
        // size appears twice in the drawing, in wp:extent and in a:ext, and both must agree.
        const QString qr = rs.ekle(kare, "png", 26);
        QVERIFY(qr.contains("<wp:extent cx=\"936000\" cy=\"936000\"/>"));
        QVERIFY(qr.contains("<wp:docPr id=\"1\" name=\"Resim 1\"/>"));
        QVERIFY(qr.contains("<pic:cNvPr id=\"1\" name=\"resim1\"/>"));
        QVERIFY(qr.contains("<a:blip r:embed=\"rIdR1\"/>"));
        QVERIFY(qr.contains("<a:ext cx=\"936000\" cy=\"936000\"/>"));
        QVERIFY(qr.contains("<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"));

        const QByteArray a = jpeg(200, 100);
        // The height follows the picture's proportions: 140 * 36000 = 5040000 wide, and 5040000 *
        // 100 / 200 = 2520000 high.
        const QString a1 = rs.ekle(a, "jpeg", 140, "/resim/a.jpg");
        QVERIFY(a1.contains("<wp:extent cx=\"5040000\" cy=\"2520000\"/>"));
        QVERIFY(a1.contains("r:embed=\"rIdR2\""));
        QVERIFY(a1.contains("<wp:docPr id=\"2\" name=\"Resim 2\"/>"));
        // The same key: same media part, the first bytes and size; a new width.
        const QString a2 = rs.ekle(png(10, 90), "png", 70, "/resim/a.jpg");
        QVERIFY(a2.contains("r:embed=\"rIdR2\""));
        QVERIFY(a2.contains("<wp:extent cx=\"2520000\" cy=\"1260000\"/>"));
        QVERIFY(a2.contains("<wp:docPr id=\"3\" name=\"Resim 3\"/>"));
        // The same bytes without a key: a new media part each time.
        rs.ekle(kare, "jpeg", 140);
        // A null string as key means the same as no key, so this is another new part and does not
        // match the call before it.
        rs.ekle(kare, "png", 140, QString());
        // Five placements but four files, since the two calls with the key "/resim/a.jpg" share
        // one. The extension in a file name comes from the argument and not from the bytes:
        // resim3.jpeg holds the PNG data of kare.
        QCOMPARE(rs.n(), 5);
        QCOMPARE(rs.dosyalar().size(), 4);
        QStringList adlar, ridler;
        for (const docx::Medya& m : rs.dosyalar())
            adlar << m.ad, ridler << m.rid;
        QCOMPARE(adlar, (QStringList{"media/resim1.png", "media/resim2.jpeg", "media/resim3.jpeg", "media/resim4.png"}));
        QCOMPARE(ridler, (QStringList{"rIdR1", "rIdR2", "rIdR3", "rIdR4"}));
        QCOMPARE(rs.dosyalar()[1].veri, a);
        QCOMPARE(rs.dosyalar()[2].veri, kare);

        // A failing measure leaves the registry as it was.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, rs.ekle("xyz", "png", 140, "b"));
        QCOMPARE(rs.n(), 5);
        QCOMPARE(rs.dosyalar().size(), 4);
        // Zero sizes: width 0 counts as 1; height 0 gives cy 0.
        QVERIFY(rs.ekle(png(0, 3), "png", 10).contains("cx=\"360000\" cy=\"1080000\""));
        QVERIFY(rs.ekle(png(7, 0), "png", 10).contains("cx=\"360000\" cy=\"0\""));
    }

    // ------------------------------------------------------------ package

    void paket()
    {
        // Neither paket nor alt exists yet, so this also checks that the writer creates the
        // missing folders.
        const QString hedef = yol("paket/alt/Belge_TR.docx");
        const Deger rapor = docx::yaz(belge, "tr", hedef, sz());
        QString sorun;
        QCOMPARE(paket_adlari(hedef, &sorun), ON_PARCA);
        QCOMPARE(sorun, QString());
        QCOMPARE(dosyalar(yol("paket/alt")), QStringList{"Belge_TR.docx"});

        const QString rels = parca(hedef, "word/_rels/document.xml.rels");
        // Four relationships belong to styles, settings, header and footer. A picture would add
        // another, and the sample has none; the png content type in the next check is declared all
        // the same.
        QCOMPARE(rels.count("<Relationship "), 4);
        QVERIFY(parca(hedef, "[Content_Types].xml").contains("<Default Extension=\"png\" ContentType=\"image/png\"/>"));
        const QString belge_xml = parca(hedef, "word/document.xml");
        QVERIFY(belge_xml.startsWith(docx::XML + "<w:document " + docx::NS + "><w:body>"));
        QVERIFY(belge_xml.contains(QString::fromUtf8("İşletmeci Çalıştırma Makine A.Ş.")));
        QVERIFY(belge_xml.endsWith("<w:titlePg/></w:sectPr></w:body></w:document>"));
        QCOMPARE(parca(hedef, "word/styles.xml"), docx::_stiller("tr"));
        // The application name includes the version number, so this text has to change together
        // with it.
        QCOMPARE(parca(hedef, "docProps/app.xml"),
                 docx::XML + "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                             "extended-properties\"><Application>TESSAL NUVEL 0.1.3</Application></Properties>");
        const QString cekirdek = parca(hedef, "docProps/core.xml");
        QVERIFY2(cekirdek.contains(QString::fromUtf8("<dc:title>Pres &amp; &lt;Hat&gt; Kılavuzu</dc:title>"
                                                     "<dc:creator>Ayşe Öz</dc:creator>")),
                 qPrintable(cekirdek));
        // A creation time would differ from one write to the next and spoil the comparison at the
        // end of this test.
        QVERIFY(!cekirdek.contains("dcterms:created"));
        const QString rev = json::q(rapor["revizyon"].get<std::string>());
        QVERIFY(cekirdek.contains("<cp:keywords>TN-001; " + rev + "; n0a1b2c3d; tr</cp:keywords>"));
        QVERIFY(cekirdek.contains("<dc:language>tr-TR</dc:language>"));

        // Two writes of the same document hold the same entries.
        const QString ikinci = yol("paket/ikinci.docx");
        docx::yaz(belge, "tr", ikinci, sz());
        // zipcmp compares the entries by name, size and checksum and ends with 0 when they agree;
        // it does not compare the two archives byte for byte. With -t it also tests the contents
        // against their checksums.
        const Sonuc k = calistir(QStringLiteral("zipcmp"), {QStringLiteral("-t"), hedef, ikinci});
        QVERIFY2(k.kod == 0, qPrintable(k.cikti));
    }

    // Pictures of 64 KB and more go in as stored deflate streams made while
    // the archive is written: an outside reader finds DEFLATE entries whose
    // bytes and checksums are the picture's, at the block edges too.
    void buyuk_resimler_data()
    {
        QTest::addColumn<int>("boyut");
        // A stored deflate block holds at most 65535 bytes, which sets these edges: 65536 needs a
        // second block for one byte, 131070 fills two exactly, and 131071 needs a third. 1000003
        // takes 15 full blocks and a last one of 16978 bytes. 65535 is one byte short of 64 KB and
        // so stays below the size from which stored streams are used.
        QTest::newRow("sınırın altı") << 65535;
        QTest::newRow("bir blok ve bir bayt") << 65536;
        QTest::newRow("tam iki blok") << 131070;
        QTest::newRow("iki blok ve bir bayt") << 131071;
        QTest::newRow("bir megabayt") << 1000003;
    }
    void buyuk_resimler()
    {
        QFETCH(int, boyut);
        QByteArray veri(boyut, Qt::Uninitialized);
        // A xorshift generator fills the uninitialized array with bytes that barely compress, as
        // in real pictures, and a given size yields the same bytes on each run. The state must not
        // be zero, or it would stay zero for good; none of the sizes above leads to that.
        quint32 x = 2463534242u + quint32(boyut);
        for (char& c : veri) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            c = char(x);
        }
        // The small picture comes after the large one on purpose: if the length of the large entry
        // were recorded wrongly, the reader would not find the entry behind it.
        const QByteArray zip = docx::_zip({{QStringLiteral("word/document.xml"), QByteArray("<a/>")},
                                           {QStringLiteral("word/media/resim1.png"), veri},
                                           {QStringLiteral("word/media/resim2.png"), veri.left(100)}});
        const QString yol_ = yol(QStringLiteral("resimli_%1.zip").arg(boyut));
        dosya::yaz(yol_, zip);
        const Sonuc s = calistir(
            QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys,zipfile,hashlib;z=zipfile.ZipFile(sys.argv[1]);assert z.testzip() is None;"
                            "print(*[i.compress_type for i in z.infolist()]);"
                            "print(hashlib.sha256(z.read('word/media/resim1.png')).hexdigest())"),
             yol_});
        QVERIFY2(s.kod == 0, qPrintable(s.cikti));
        const QStringList satirlar = s.cikti.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Method 8 is DEFLATE. The picture itself is compared by its hash, which avoids passing
        // binary data through the program's text output.
        QCOMPARE(satirlar.value(0), QStringLiteral("8 8 8"));
        QCOMPARE(satirlar.value(1),
                 QString::fromLatin1(QCryptographicHash::hash(veri, QCryptographicHash::Sha256).toHex()));
    }

    void rapor()
    {
        const Deger tr = docx::yaz(belge, "tr", yol("rapor/tr.docx"), sz());
        // The order of the keys is checked as well as their names, since the lists are compared
        // element by element.
        QCOMPARE(anahtarlar(tr),
                 (QStringList{"dil", "eksik_ceviri", "doldur", "yer_imi", "resim", "revizyon", "taslak", "degisen"}));
        QCOMPARE(tr["dil"].get<std::string>(), "tr");
        QCOMPARE(tr["eksik_ceviri"].get<int>(), 0);
        QCOMPARE(tr["yer_imi"].get<int>(), 2);
        QCOMPARE(tr["resim"].get<int>(), 0);
        QCOMPARE(tr["doldur"].get<int>(), 0);
        const yayin::OutputContext rv = yayin::baglam(belge, "tr");
        QCOMPARE(json::q(tr["revizyon"].get<std::string>()), rv.revizyon);
        QVERIFY(rv.revizyon.contains("R0"));
        QCOMPARE(json::q(tr["taslak"].get<std::string>()), rv.taslak);
        QVERIFY(!rv.taslak.isEmpty());
        QVERIFY(tr["degisen"].is_array() && tr["degisen"].empty());

        const Deger en = docx::yaz(belge, "en", yol("rapor/en.docx"), sz());
        // Makes sure the sample really lacks English texts. Otherwise the next comparison could
        // pass as 0 against 0.
        QVERIFY(belge.eksik_sayisi("en") > 0);
        QCOMPARE(en["eksik_ceviri"].get<int>(), belge.eksik_sayisi("en"));
        QCOMPARE(json::q(en["taslak"].get<std::string>()), yayin::baglam(belge, "en").taslak);

        // An empty document number leaves no empty keyword.
        Belge b = ornek_belge();
        // Works on its own copy, because the member document is shared by the other tests. With no
        // number, the keywords must begin with the revision and not with a separator.
        b.kapak.erase("belge_no");
        const QString hedef = yol("rapor/numarasiz.docx");
        docx::yaz(b, "en", hedef, sz());
        const QString rev = yayin::baglam(b, "en").revizyon;
        QVERIFY(parca(hedef, "docProps/core.xml").contains("<cp:keywords>" + rev + "; n0a1b2c3d; en</cp:keywords>"));
    }

    // A published revision and later changes: the revision's own name, no
    // stamp, the changed blocks sorted.
    void yayin_raporu()
    {
        Belge b = ornek_belge();
        yayin::KayitGirdisi g;
        g.diller = QStringList{"tr", "en"};
        g.adlar = js("{'hazirlayan': 'Ali Kaya'}");
        g.tarih = QStringLiteral("12.04.2024");
        b.yayinlar.push_back(yayin::kayit_olustur(b, g));
        b._kayitli_yenile();
        // The record passed here makes the writer report that revision. It points into the
        // document's own list, so the list must not grow or shrink while the pointer is in use.
        const Deger r0 = docx::yaz(b, "tr", yol("yayin/r0.docx"), sz(), &b.yayinlar[0]);
        QCOMPARE(r0["revizyon"].get<std::string>(), "R0");
        QCOMPARE(r0["taslak"].get<std::string>(), "");
        QVERIFY(r0["degisen"].empty());

        // The later block is changed first, so the order of the changes differs from the sorted
        // order the report has to show.
        for (const char* k : {"b00000002", "b00000001"}) {
            Deger& blok = b.blok(k);
            b._degisecek(blok);
            blok["metin"]["tr"] = "yeni";
        }
        // Without a record the same document is written as a draft: it carries a stamp and names
        // both changed blocks.
        const Deger t = docx::yaz(b, "tr", yol("yayin/taslak.docx"), sz());
        QCOMPARE(ortak::duz(t["degisen"]), QStringLiteral("[\"b00000001\", \"b00000002\"]"));
        QVERIFY(!t["taslak"].get<std::string>().empty());
    }

    // ------------------------------------------------------------ failures

    void bilinmeyen_dil()
    {
        const QString hedef = yol("dil/yok/Belge.docx");
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, docx::yaz(belge, "de", hedef, sz()));
        // Looks at the topmost folder of the path: the language has to be rejected before any
        // folder is created.
        QVERIFY(!QFileInfo::exists(yol("dil")));
    }

    // The old target stays byte-identical, no temporary file remains, and
    // the next write succeeds.
    void yazma_hatalari_data()
    {
        QTest::addColumn<QString>("tur");
        QTest::newRow("taşıma başarısız") << "tasima";
        QTest::newRow("hedefte klasör") << "klasor";
        QTest::newRow("dosya boyu sınırı") << "sinir";
    }
    void yazma_hatalari()
    {
        QFETCH(QString, tur);
        const QString kls = yol("hata_" + tur);
        QVERIFY(QDir().mkpath(kls));
        const QString hedef = kls + "/Belge_TR.docx";
        QByteArray eski;
        if (tur == "klasor") {
            // The target is a folder with something in it, which a finished file cannot replace by
            // renaming.
            QVERIFY(QDir().mkpath(hedef + "/ic"));
        } else {
            eski = "eski içerik";
            ortak::dosya_yaz(hedef, eski);
        }
        // Hidden is needed because the names start with a dot; System also brings up broken links
        // and special files.
        const auto gecici_dosyalar = [&] {
            return QDir(kls).entryList({QStringLiteral(".nuvel*")}, QDir::Files | QDir::Hidden | QDir::System);
        };

        bool hata = false;
        // The replacement returns an error number in place of the real move, so the write fails at
        // its last step, when the new content is already complete.
        if (tur == "tasima")
            dosya::test::yer_degistir_ayarla([](const QByteArray&, const QByteArray&) { return EBUSY; });
        rlimit onceki{};
        // With a limit of 1000 bytes the write breaks off partway. By default the system ends a
        // process that exceeds the limit with SIGXFSZ; ignoring the signal turns this into an
        // ordinary write error. Lowering the soft limit alone allows it to be raised again without
        // special rights.
        if (tur == "sinir") {
            QCOMPARE(getrlimit(RLIMIT_FSIZE, &onceki), 0);
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit yeni = onceki;
            yeni.rlim_cur = 1000;
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &yeni), 0);
        }
        try {
            docx::yaz(belge, "tr", hedef, sz());
        } catch (const dosya::DosyaHatasi&) {
            hata = true;
        }
        // The limit, the signal and the move are put back before the checks below. A failing
        // QVERIFY or QCOMPARE returns at once, and the limit would then hit everything written by
        // the rest of the run.
        if (tur == "sinir") {
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &onceki), 0);
            std::signal(SIGXFSZ, SIG_DFL);
        }
        dosya::test::yer_degistir_ayarla({});
        QVERIFY(hata);
        if (tur == "klasor")
            QVERIFY(QFileInfo(hedef).isDir());
        else
            QCOMPARE(ortak::dosya_oku(hedef), eski);
        QCOMPARE(gecici_dosyalar(), QStringList());

        // The folder has to go first, since it would block the second write just as it blocked the
        // first.
        if (tur == "klasor")
            QVERIFY(QDir(hedef).removeRecursively());
        docx::yaz(belge, "tr", hedef, sz());
        QCOMPARE(gecici_dosyalar(), QStringList());
        QString sorun;
        QCOMPARE(paket_adlari(hedef, &sorun), ON_PARCA);
    }

    // A symbolic link beside the target (under the name a temporary file once
    // had) or at the target is never written through: the file it points to
    // stays as it was.
    void bagdan_yazmaz_data()
    {
        QTest::addColumn<QString>("bag_adi");
        QTest::newRow("eski geçici adı") << "Belge_TR.docx.nuvel.tmp";
        QTest::newRow("hedef") << "Belge_TR.docx";
    }
    void bagdan_yazmaz()
    {
        QFETCH(QString, bag_adi);
        // The row name serves as folder name, so the link of one row cannot disturb the other.
        const QString kls = yol("bag/" + QString::fromUtf8(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(kls));
        // The file lies next to the folder and not inside it, as kls is followed by a dot and not
        // a slash.
        const QString kurban = kls + ".kurban.txt";
        ortak::dosya_yaz(kurban, "dokunulmaz");
        const QString bag = kls + "/" + bag_adi;
        QVERIFY(QFile::link(kurban, bag));
        const QString hedef = kls + "/Belge_TR.docx";
        docx::yaz(belge, "tr", hedef, sz());
        QCOMPARE(ortak::dosya_oku(kurban), QByteArray("dokunulmaz"));
        // In the row where the link is the target, the link itself must have been replaced by a
        // regular file. In the other row it stays and still points to the same file, which the
        // check further down confirms.
        QVERIFY(!QFileInfo(hedef).isSymLink());
        QString sorun;
        QCOMPARE(paket_adlari(hedef, &sorun), ON_PARCA);
        if (bag != hedef)
            QCOMPARE(QFileInfo(bag).symLinkTarget(), kurban);
        QCOMPARE(QDir(kls).entryList({QStringLiteral(".nuvel*")}, QDir::Files | QDir::Hidden | QDir::System),
                 QStringList());
    }

    // Heading numbers that cannot be given reach the user as a document
    // error with the Turkish sentence, and no file is written.
    void numarasiz_blok_data()
    {
        QTest::addColumn<QString>("blok");
        QTest::addColumn<QString>("ileti");
        // The row's block is appended after b0, so it is the second one; the message counts from
        // 1.
        QTest::newRow("türsüz blok") << R"({"kimlik": "b1", "metin": {"tr": "x", "en": "x"}})"
                                      << "2. blokta tür yok; bölüm numaraları verilemedi.";
        QTest::newRow("düzeyi sayı değil") << R"({"kimlik": "b1", "tur": "bolum", "duzey": "iki"})"
                                            << "Bölüm başlığı b1 için düzey tam sayı değil: \"iki\".";
    }
    void numarasiz_blok()
    {
        QFETCH(QString, blok);
        QFETCH(QString, ileti);
        Deger v = json::oku(R"({"bicim": "nuvel-belge-1", "kimlik": "n1", "tur": "kullanim_kilavuzu", "bloklar": [
            {"kimlik": "b0", "tur": "paragraf", "metin": {"tr": "a", "en": "a"}}]})");
        v["bloklar"].push_back(json::oku(blok.toUtf8()));
        // The document object accepts both faulty blocks, so the error arises while writing, when
        // the heading numbers are worked out.
        const belge::Belge b(v);
        const QString hedef = yol("numarasiz/" + QString::fromUtf8(QTest::currentDataTag()) + ".docx");
        // Stays empty if nothing is thrown, and the comparison with the expected sentence then
        // fails.
        QString gelen;
        try {
            docx::yaz(b, "tr", hedef, sz());
        } catch (const belge::BelgeHatasi& h) {
            gelen = h.ileti();
        }
        QCOMPARE(gelen, ileti);
        QVERIFY(!QFileInfo::exists(hedef));
    }

    void klasor_olusturulamaz()
    {
        // An ordinary file stands where a folder is needed, so the folder cannot be created. The
        // file must come through unchanged.
        const QString engel = yol("engel");
        ortak::dosya_yaz(engel, "dosya");
        QVERIFY_THROWS_EXCEPTION(dosya::DosyaHatasi, docx::yaz(belge, "tr", engel + "/alt/Belge.docx", sz()));
        QCOMPARE(ortak::dosya_oku(engel), QByteArray("dosya"));
    }

    // ------------------------------------------------------------ the real client

    void libreoffice_data()
    {
        QTest::addColumn<QString>("dil");
        QTest::newRow("tr") << "tr";
        QTest::newRow("en") << "en";
    }
    void libreoffice()
    {
        QFETCH(QString, dil);
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        // A missing LibreOffice fails the test and does not skip it, so the check cannot drop out
        // unnoticed.
        QVERIFY2(!soffice.isEmpty(), "LibreOffice (soffice) yok: scripts/setup.sh kurar");
        const QString kls = yol("lo_" + dil);
        const QString hedef = kls + "/Belge_" + dil.toUpper() + ".docx";
        docx::yaz(belge, dil, hedef, sz());
        // A profile of its own keeps the conversion apart from a LibreOffice the user has open,
        // which would otherwise lock the profile or take over the job. It lies beside the test
        // program and not in the temporary folder, so later runs find it ready. The option expects
        // a file URL, hence fromLocalFile().
        const QString profil = QCoreApplication::applicationDirPath() + "/lo_profil_test_docx";
        const Sonuc s = calistir(soffice, {"-env:UserInstallation=" + QUrl::fromLocalFile(profil).toString(),
                                           "--headless", "--norestore", "--convert-to", "pdf", "--outdir", kls, hedef},
                                 300000);
        const QString pdf = kls + "/Belge_" + dil.toUpper() + ".pdf";
        // The exit code and the PDF are both checked, because LibreOffice can end with 0 without
        // having produced a file.
        QVERIFY2(s.kod == 0 && QFileInfo::exists(pdf), qPrintable(s.cikti));
        const Sonuc metin = calistir(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                                                    QStringLiteral("-")});
        QCOMPARE(metin.kod, 0);
        // The company name is searched word by word, as a line break in the PDF could split it.
        // The words contain İ, Ç, ı and Ş, so a wrong encoding or a font without these letters
        // shows up here.
        for (const char* t : {"İşletmeci", "Çalıştırma", "A.Ş."})
            QVERIFY2(metin.cikti.contains(QString::fromUtf8(t)), qPrintable(metin.cikti));
    }
};

// Starts the tests with a QCoreApplication and without a display; applicationDirPath() in the
// LibreOffice test needs that object. The moc file is included below because the class with
// Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(DocxTest)
#include "test_docx.moc"
