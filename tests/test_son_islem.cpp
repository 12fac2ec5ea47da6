// Post-processing of the raw PDF: the finished file is read back with qpdf
// (structure, `qpdf --check`) and poppler (outline, destinations, links, text).
#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <poppler-qt6.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <tuple>
#include <chrono>
#include <future>

#include <fcntl.h>
#include <zlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cmath>
#include <limits>
#include <memory>

#include "akis_sonu.h"
#include "nv/belge.h"
#include "nv/dosya.h"
#include "nv/kaynak.h"
#include "nv/nv.h"
#include "nv/pdf_kayit.h"
#include "nv/son_islem.h"
#include "nv/son_islem_ic.h"
#include "nv/zaman.h"
#include "ortak.h"

using namespace nv;
using Nesne = QPDFObjectHandle;
using ortak::duz;
using ortak::js;

namespace {

// The geometry the layout hands over: A4 with margins 20, 15 and 22 mm.
pdf::Geometri geometri()
{
    // One millimetre is 72 / 25.4 = 2.8346 pt, so 210 mm becomes 595.2756 pt and 297 mm becomes
    // 841.8898 pt, the size qt_pdf uses by default. Positions worked out from this geometry
    // therefore fit the pages written there. The initialiser below is positional, so its values
    // must stay in the member order of Geometri.
    const double mm = 72.0 / 25.4;
    return {210 * mm, 297 * mm, 20 * mm, 15 * mm, 22 * mm};
}

// A PDF written by Qt in its PDF/A-1b mode: one page per text (size in points).
void qt_pdf(const QString& yol, const QStringList& metinler, QSizeF boyut = QSizeF(595.275591, 841.889764))
{
    // The writer is set up completely before the painter starts on it, because the first page is
    // opened with the size, margins and resolution in force at that moment.
    QPdfWriter w(yol);
    w.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
    w.setPageSize(QPageSize(boyut, QPageSize::Point));
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
    // At 72 dpi one painter unit is one point, so a size given in points can be used directly as a
    // drawing coordinate.
    w.setResolution(72);
    w.setTitle(QStringLiteral("Ham"));
    QPainter p(&w);
    QFont f(QStringLiteral("Carlito"));
    // The font size is capped at a quarter of the page height, so that text still fits a small
    // drawing: a page 20 pt high gets 5 pt, while the 50 pt page used below keeps 12 pt because 50
    // / 4 is 12.5.
    f.setPointSizeF(std::min(12.0, boyut.height() / 4));
    f.setStyleStrategy(QFont::PreferNoShaping);  // as the layout writes: no ligature glyphs
    p.setFont(f);
    // A new page is opened before each text but the first, since the painter has already opened
    // one. Three texts thus give three pages, and no empty page is left at the end.
    for (int i = 0; i < metinler.size(); ++i) {
        if (i > 0)
            w.newPage();
        p.drawText(QPointF(10, boyut.height() / 2), metinler[i]);
        p.drawRect(QRectF(1, 1, boyut.width() - 2, boyut.height() - 2));
    }
}

// Builds a direct object from PDF syntax. The parser has no document behind it, so a reference
// such as "5 0 R" cannot appear in the text; indirect objects are attached afterwards with
// replaceKey or setArrayItem.
Nesne ayr(const std::string& s) { return Nesne::parse(s); }

// A PDF built object by object (fonts of every kind) and written to a file.
struct Kurucu {
    // The document owns the objects made here. Handles returned by the helpers belong to it, so
    // they have to be used while the Kurucu is alive and must not be put into another document
    // directly.
    QPDF q;
    Kurucu() { q.emptyPDF(); }
    // An indirect object has a number of its own, so several pages can share it and a check can
    // tell that it has met the same object again. Later changes through the handle show up
    // wherever it is referenced.
    Nesne dolayli(const std::string& s) { return q.makeIndirectObject(ayr(s)); }
    Nesne akis(const std::string& veri, const std::string& sozluk = "<< >>")
    {
        // The keys of sozluk are merged into the dictionary the new stream already has. That
        // dictionary belongs to the stream, so it is extended here and not replaced as a whole.
        Nesne a = Nesne::newStream(&q, veri);
        for (auto& [k, v] : ayr(sozluk).getDictAsMap())
            a.getDict().replaceKey(k, v);
        return a;
    }
    Nesne sayfa(Nesne kaynak, const std::string& kutu = "[0 0 200 200]")
    {
        // The page is made indirect before it is added, so the returned handle is the page in the
        // document and callers can go on replacing its contents, annotations or resources. A null
        // kaynak leaves /Resources out altogether, which the tests on missing and on inherited
        // resources depend on. The final false appends the page at the end.
        Nesne s = q.makeIndirectObject(ayr("<< /Type /Page /MediaBox " + kutu + " >>"));
        if (!kaynak.isNull())
            s.replaceKey("/Resources", kaynak);
        s.replaceKey("/Contents", Nesne::newStream(&q, "q Q\n"));
        QPDFPageDocumentHelper(q).addPage(s, false);
        return s;
    }
    // A simple font: embedded with a FontFile2, or a standard font by name alone.
    Nesne yazi(const std::string& ad, bool gomulu)
    {
        // Names are passed with their leading slash, as qpdf expects; an empty ad leaves /BaseFont
        // out to give a nameless font. The embedded font program is the single byte "x", which is
        // enough where the presence of /FontFile2 is what decides.
        Nesne f = dolayli("<< /Type /Font /Subtype /TrueType >>");
        if (!ad.empty())
            f.replaceKey("/BaseFont", Nesne::newName(ad));
        if (gomulu) {
            Nesne t = dolayli("<< /Type /FontDescriptor >>");
            t.replaceKey("/FontFile2", akis("x"));
            f.replaceKey("/FontDescriptor", t);
        }
        return f;
    }
    Nesne type0(const std::string& ad, const std::string& w, const std::string& cmap, const std::string& tanim = "")
    {
        // Text in w goes into the dictionary as it stands, so "null" stands for a font without
        // widths and "[1 [500]]" for one that uses CID 1. An empty cmap leaves out /ToUnicode and
        // an empty tanim leaves out the font descriptor, so each can be missing on its own.
        Nesne d = dolayli("<< /Type /Font /Subtype /CIDFontType2 /W " + w + " >>");
        if (!tanim.empty())
            d.replaceKey("/FontDescriptor", dolayli(tanim));
        Nesne f = dolayli("<< /Type /Font /Subtype /Type0 /Encoding /Identity-H >>");
        if (!ad.empty())
            f.replaceKey("/BaseFont", Nesne::newName(ad));
        f.replaceKey("/DescendantFonts", Nesne::newArray({d}));
        if (!cmap.empty())
            f.replaceKey("/ToUnicode", akis(cmap));
        return f;
    }
    static Nesne fontlar(const std::vector<std::pair<std::string, Nesne>>& l)
    {
        // Wraps the fonts in the shape of a page's /Resources: the given keys, such as "/A",
        // become entries of /Font. The result is a direct dictionary, and a caller may add
        // /XObject to it before handing it to sayfa.
        Nesne f = Nesne::newDictionary();
        for (auto& [k, v] : l)
            f.replaceKey(k, v);
        Nesne r = Nesne::newDictionary();
        r.replaceKey("/Font", f);
        return r;
    }
    void yaz(const QString& yol)
    {
        QPDFWriter w(q, QFile::encodeName(yol).constData());
        w.write();
    }
    // Owner password only (opens with the empty password), or a user password too.
    void sifreli_yaz(const QString& yol, const char* kullanici)
    {
        // Writing does not use up the document: one Kurucu can be written twice with different
        // passwords, as the test on special cases does.
        QPDFWriter w(q, QFile::encodeName(yol).constData());
        // Revision 6 is AES-256. The permissions, printing included, are all granted and the
        // metadata are encrypted as well, so what a test sees comes from the encryption itself and
        // not from a withheld permission.
        w.setR6EncryptionParameters(kullanici, "sahip", true, true, true, true, true, true, qpdf_r3p_full, true);
        w.write();
    }
};

// A std::set is ordered and free of duplicates, so the expected vectors must be ascending with
// each code once: codes read as 2, 1, 2 arrive here as 1, 2.
std::vector<uint32_t> liste(const std::set<uint32_t>& s) { return {s.begin(), s.end()}; }

// The text of a name or string; null as "".
QString metni(Nesne v)
{
    // Strings are decoded from whichever PDF text encoding they use. A name keeps its leading
    // slash, so /Fit comes back as "/Fit". Other types, numbers included, give an empty string,
    // which also keeps a comparison from crashing on a missing key.
    if (v.isString())
        return QString::fromStdString(v.getUTF8Value());
    if (v.isName())
        return QString::fromStdString(v.getName());
    return {};
}

// Opens a written PDF for checking. The constructor throws if the file cannot be read or needs a
// password. qpdf loads objects on demand, so handles obtained here need the Okunan alive and the
// file left in place; copies share one document through the shared pointer.
struct Okunan {
    std::shared_ptr<QPDF> q = std::make_shared<QPDF>();
    explicit Okunan(const QString& yol) { q->processFile(QFile::encodeName(yol).constData()); }
    Nesne kok() { return q->getRoot(); }
    Nesne info() { return q->getTrailer().getKey("/Info"); }
    std::vector<Nesne> sayfalar() { return q->getAllPages(); }
    // Pages are compared by object number and generation, since two handles to one page are
    // different C++ objects. The index counts from zero. A result of -1 means that the object is
    // not in the page tree, so a link that leads to a stray copy of a page fails the comparison.
    int sira(Nesne sayfa)
    {
        auto s = sayfalar();
        for (size_t i = 0; i < s.size(); ++i)
            if (s[i].getObjGen() == sayfa.getObjGen())
                return static_cast<int>(i);
        return -1;
    }
    QString xmp()
    {
        // The packet is decoded before it is read as UTF-8, so the text is the same whether or not
        // the stream is filtered; tests that need it unfiltered look at /Filter themselves.
        auto b = kok().getKey("/Metadata").getStreamData(qpdf_dl_all);
        return QString::fromUtf8(reinterpret_cast<const char*>(b->getBuffer()), static_cast<int>(b->getSize()));
    }
};

// Outline as text: "title(count)[children]" per item.
QString agac(Nesne oge)
{
    // Follows /First and then /Next until a key is missing, and descends into each item by
    // recursion. The sign of /Count is kept: a positive number means an open item, a negative one
    // a closed item. Thus "a(1)[b(-1)[c]]" is an open a holding a closed b with one child c.
    QStringList l;
    for (Nesne c = oge.getKey("/First"); c.isDictionary(); c = c.getKey("/Next")) {
        QString t = metni(c.getKey("/Title"));
        if (c.hasKey("/Count"))
            t += QStringLiteral("(%1)").arg(c.getKey("/Count").getIntValue());
        const QString alt = agac(c);
        if (!alt.isEmpty())
            t += QLatin1Char('[') + alt + QLatin1Char(']');
        l << t;
    }
    return l.join(QLatin1Char(' '));
}

QStringList gecici_dosyalar(const QString& klasor)
{
    // The names start with a dot, so QDir leaves them out unless Hidden is asked for. An empty
    // list after a call to isle shows that no temporary file stayed behind, on success and on
    // failure alike.
    return QDir(klasor).entryList({QStringLiteral(".nuvel_*")}, QDir::Files | QDir::Hidden);
}

// Writes to `yol` the Qt PDF `kaynak` with an image of `bayt` random bytes
// drawn on its first page (/Im9) under the filter `suzgec` ("" none,
// "flate", "flate parametreli" with decode parameters, "hex"), kept as
// written; the file encrypted (AES-256, empty user password) where asked.
void buyuk_resimli_ek(const QString& kaynak, const QString& yol, qsizetype bayt, const QString& suzgec, bool sifreli)
{
    QPDF q;
    q.processFile(QFile::encodeName(kaynak).constData());
    std::string veri(static_cast<size_t>(bayt), '\0');
    // The fixed seed makes the picture the same in each run. Random bytes hardly compress, so even
    // the deflated stream stays about as large as bayt, which the size and memory tests count on.
    QRandomGenerator r(11);
    for (char& c : veri)
        c = char(r.generate() & 0xFF);
    // A pixel takes three bytes, so the side is the whole part of sqrt(bayt / 3). For 3 MiB this
    // is exactly 1024, and for 48 MiB 4096. For 2 MiB it is 836, which uses 2,096,688 bytes and
    // leaves 464 over at the end of the data.
    const int kenar = static_cast<int>(std::sqrt(double(bayt) / 3));
    Nesne im = Nesne::newStream(&q);
    if (suzgec.startsWith(QLatin1String("flate"))) {
        // compressBound gives the largest size the result can have. compress2 then puts the real
        // length into n, and the string is cut to it; without the cut the stream would carry zero
        // bytes after the deflated data. Level 1 keeps the work on large pictures short.
        uLongf n = compressBound(uLong(veri.size()));
        std::string sik(n, '\0');
        compress2(reinterpret_cast<Bytef*>(sik.data()), &n, reinterpret_cast<const Bytef*>(veri.data()),
                  uLong(veri.size()), 1);
        sik.resize(n);
        // The parameters name no /Predictor, whose default leaves the data unchanged, so both
        // deflated variants decode to the same bytes. They differ in the /DecodeParms entry alone,
        // which the tests expect to find again in the output.
        im.replaceStreamData(sik, Nesne::newName("/FlateDecode"),
                             suzgec.endsWith(QLatin1String("parametreli")) ? Nesne::parse("<< /Columns 3 /Colors 1 >>")
                                                                          : Nesne::newNull());
    } else if (suzgec == QLatin1String("hex")) {
        // Each byte becomes two hex digits, and the ">" is the end marker the filter asks for.
        // Three MiB of picture thus take six MiB and one byte in the file.
        im.replaceStreamData(QByteArray::fromStdString(veri).toHex().toStdString() + ">", Nesne::newName("/ASCIIHexDecode"),
                             Nesne::newNull());
    } else {
        im.replaceStreamData(veri, Nesne::newNull(), Nesne::newNull());
    }
    // The stream holds its own copy of the data by now, so this buffer is given back before the
    // file is written; for a 48 MB picture the two would otherwise be in memory together.
    veri.clear();
    veri.shrink_to_fit();
    Nesne d = im.getDict();
    d.replaceKey("/Type", Nesne::newName("/XObject"));
    d.replaceKey("/Subtype", Nesne::newName("/Image"));
    d.replaceKey("/Width", Nesne::newInteger(kenar));
    d.replaceKey("/Height", Nesne::newInteger(kenar));
    d.replaceKey("/ColorSpace", Nesne::newName("/DeviceRGB"));
    d.replaceKey("/BitsPerComponent", Nesne::newInteger(8));
    QPDFPageObjectHelper sayfa(q.getAllPages().at(0));
    Nesne kaynaklar = sayfa.getObjectHandle().getKey("/Resources");
    // A page with text alone may have no /XObject category yet. It is created when missing, while
    // an existing one is extended so that its entries survive.
    if (!kaynaklar.getKey("/XObject").isDictionary())
        kaynaklar.replaceKey("/XObject", Nesne::newDictionary());
    kaynaklar.getKey("/XObject").replaceKey("/Im9", q.makeIndirectObject(im));
    // The matrix stretches the unit square of the image to 200 x 200 pt with its lower left corner
    // at (100, 400). The new stream is appended after the page's own content, so the picture is
    // painted on top.
    sayfa.addPageContents(Nesne::newStream(&q, "q 200 0 0 200 100 400 cm /Im9 Do Q\n"), false);
    QPDFWriter w(q, QFile::encodeName(yol).constData());
    // Both settings are needed to keep the streams as they were given. Otherwise the writer would
    // deflate the unfiltered picture and could decode the hex one, and the rows of the table would
    // all test the same kind of stream.
    w.setCompressStreams(false);
    w.setDecodeLevel(qpdf_dl_none);
    if (sifreli)
        w.setR6EncryptionParameters("", "sahip", true, true, true, true, true, true, qpdf_r3p_full, true);
    w.write();
}

// The image /Im9 of a page: its raw data, its data decoded, /Filter and
// /DecodeParms.
struct Im9 {
    std::string ham, cozulmus, suzgec, parametre;
};
Im9 im9(Nesne sayfa)
{
    // A page without the picture gives four empty strings. Two missing pictures would therefore
    // compare equal, so a caller should also make sure that the one it compares against holds
    // data.
    Nesne im = sayfa.getKey("/Resources").getKey("/XObject").getKey("/Im9");
    if (!im.isStream())
        return {};
    const auto metin = [](const std::shared_ptr<Buffer>& b) {
        return std::string(reinterpret_cast<const char*>(b->getBuffer()), b->getSize());
    };
    // The raw data are the bytes before decoding but after decryption, so an encrypted source can
    // be compared with a plain output. A dictionary key that is absent is unparsed as "null",
    // which makes "no parameters" comparable too.
    return {metin(im.getRawStreamData()), metin(im.getStreamData(qpdf_dl_generalized)),
            im.getDict().getKey("/Filter").unparse(), im.getDict().getKey("/DecodeParms").unparse()};
}

// The process's peak resident memory in kB (VmHWM), and a reset of it to
// the memory resident now; -1 where the system has neither.
qint64 tepe_bellek_kb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // The line has the form "VmHWM:   51200 kB". The six characters of the label are skipped, the
    // blanks trimmed and the first word read, which gives 51200.
    for (const QByteArray& satir : f.readAll().split('\n'))
        if (satir.startsWith("VmHWM:"))
            return satir.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}
bool tepe_bellegi_sifirla()
{
    // Linux takes the value 5, written to this file, as the request to reset the peak. Where the
    // file is missing or may not be written the result is false and the memory test is skipped.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

// What `qpdf --check` objects to: empty when it exits 0 without a warning.
QString qpdf_sorunu(const QString& yol)
{
    QProcess p;
    p.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), yol});
    p.waitForFinished(60000);
    // Both output streams are collected, as complaints may arrive on either. The text goes into
    // the result, so a failing test shows what the tool said.
    const QString cikti = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    // An abnormal end, a non-zero exit code or the word "warning" in any letter case counts as a
    // problem. The tool ends with 3 for warnings alone, and such a file is not accepted either.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || cikti.contains(QStringLiteral("WARNING"), Qt::CaseInsensitive))
        return QStringLiteral("çıkış %1: %2").arg(p.exitCode()).arg(cikti);
    return {};
}

// A one- or two-page PDF holding what the row `kurgu` of the PDF/A
// obstacle table names, written to `yol`.
void pdfa_kurgusu(const QString& kurgu_, const QString& yol)
{
    // Each branch below adds one thing to an otherwise plain page. pdfa_icerik_engeli_data lists
    // the same names with the obstacle expected for them, so a new row needs a branch here and an
    // entry there, spelled alike.
    const std::string kurgu = kurgu_.toStdString();
    Kurucu k;
    Nesne s = k.sayfa(Nesne::newNull());
    // The page gets this empty dictionary first and alt fills it later. That works because handles
    // to one direct object share it, so entries added through kaynak appear in the page.
    Nesne kaynak = Nesne::newDictionary();
    s.replaceKey("/Resources", kaynak);
    auto icerik = [&](const std::string& c) { s.replaceKey("/Contents", k.akis(c)); };
    // Puts an entry into a resource category such as /XObject and creates the category at its
    // first use. Several entries can be added to one category without losing the earlier ones.
    auto alt = [&](const char* tur, const std::string& ad, Nesne deger) {
        if (!kaynak.getKey(tur).isDictionary())
            kaynak.replaceKey(tur, Nesne::newDictionary());
        kaynak.getKey(tur).replaceKey(ad, deger);
    };
    // The form has no resources of its own. Branches that nest forms attach a /Resources
    // dictionary afterwards, because a reference to another form cannot be written in the parsed
    // text.
    auto form = [&](const std::string& c) {
        return k.q.makeIndirectObject(k.akis(c, "<< /Type /XObject /Subtype /Form /BBox [0 0 9 9] >>"));
    };
    // A single pixel of 8 bits per component needs one byte in grey, three in RGB and four in
    // CMYK. Four zero bytes are enough for each of the colour spaces passed in.
    auto resim = [&](const std::string& sozluk) {
        return k.q.makeIndirectObject(
            k.akis(std::string(4, '\0'), "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 " +
                                           sozluk + " >>"));
    };
    // The annotation gets an empty normal appearance unless gorunum is false. Without it most rows
    // would report the missing appearance as well as the thing they are about. /Annots is
    // replaced, so a second call would drop the first annotation.
    auto not_ = [&](const std::string& d, bool gorunum = true) {
        Nesne n = k.dolayli(d);
        if (gorunum) {
            n.replaceKey("/AP", Nesne::newDictionary());
            n.getKey("/AP").replaceKey("/N", form(""));
        }
        s.replaceKey("/Annots", Nesne::newArray({n}));
        return n;
    };
    // An interpolation function with one input and four outputs, running from no ink to full
    // black: the input 0.5 gives 0 0 0 0.5. Its one input suits both the tint of a separation and
    // the position along an axial shading.
    const std::string islev = "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 0 0 1] /N 1 >>";
    // The plain page, with an empty resource dictionary, is the base case: it must leave the PDF/A
    // identity in place, or the other rows would prove nothing.
    if (kurgu == "sağlam") {
    } else if (kurgu == "rgb gri icc") {
        Nesne icc = k.q.makeIndirectObject(k.akis("x", "<< /N 3 >>"));
        alt("/ColorSpace", "/I0", Nesne::newArray({Nesne::newName("/ICCBased"), icc}));
        alt("/XObject", "/Im0", resim("/ColorSpace /DeviceRGB"));
        // Uses the RGB and grey operators, the two device spaces by name, an ICC space with three
        // components and an RGB image. None of these may be reported, so a check that reacts to
        // any colour at all would fail here.
        icerik("1 0 0 rg 0 g 0 G 0 1 0 RG /DeviceRGB cs /DeviceGray CS /I0 cs 1 0 0 sc /Im0 Do");
    } else if (kurgu == "dizgi yorum") {
        // The letters k and K stand inside strings and a comment, where they are not operators.
        // The escaped parenthesis keeps the first string open up to "K)", and the comment ends at
        // the line break, after which <6b> is again a string and not a colour.
        icerik("BT (0 0 0 1 k \\) K) Tj ET % 0 0 0 1 k\n<6b> Tj");
    } else if (kurgu == "k") {
        icerik("0 0 0 1 k 0 0 9 9 re f");
    } else if (kurgu == "K") {
        icerik("0 0 0 1 K 0 0 9 9 re S");
    } else if (kurgu == "cs") {
        icerik("/DeviceCMYK cs 0 0 0 1 sc");
    } else if (kurgu == "kaçışlı ad") {
        // In a PDF name #43 is the hexadecimal form of C, so this is /DeviceCMYK under another
        // spelling. A check that compares the raw bytes of the content would miss it.
        icerik("/Device#43MYK CS 0 0 0 1 SC");
    } else if (kurgu == "renk kaynağı") {
        // The page's content never selects this space. Its presence among the resources is
        // expected to count all the same.
        alt("/ColorSpace", "/C0", Nesne::newName("/DeviceCMYK"));
    } else if (kurgu == "ayırma") {
        // The separation has a name of its own but is rendered through its alternate space, which
        // is the CMYK one. The check has to look past the first level of the array.
        alt("/ColorSpace", "/C0", ayr("[/Separation /Ozel /DeviceCMYK " + islev + "]"));
    } else if (kurgu == "resim cmyk") {
        alt("/XObject", "/Im0", resim("/ColorSpace /DeviceCMYK"));
    } else if (kurgu == "iç form") {
        // The colour sits two levels down: the page's resources hold /Fm0, whose own resources
        // hold /Ic. Neither the page nor the outer form sets a CMYK colour itself.
        Nesne ic = form("0 0 0 1 k");
        Nesne dis = form("/Ic Do");
        Nesne r = Nesne::newDictionary();
        r.replaceKey("/XObject", Nesne::newDictionary());
        r.getKey("/XObject").replaceKey("/Ic", ic);
        dis.getDict().replaceKey("/Resources", r);
        alt("/XObject", "/Fm0", dis);
    } else if (kurgu == "desen") {
        // A tiling pattern is a content stream of its own, so the k operator inside it is found
        // only by reading the pattern and not just listing it.
        alt("/Pattern", "/P0",
            k.q.makeIndirectObject(k.akis("0 0 0 1 k 0 0 4 4 re f", "<< /Type /Pattern /PatternType 1 /PaintType 1 "
                                                                  "/TilingType 1 /BBox [0 0 4 4] /XStep 4 /YStep 4 "
                                                                  "/Resources << >> >>")));
    } else if (kurgu == "gölgeleme") {
        alt("/Shading", "/Sh0", ayr("<< /ShadingType 2 /ColorSpace /DeviceCMYK /Coords [0 0 9 0] /Function " + islev + " >>"));
    } else if (kurgu == "grup") {
        s.replaceKey("/Group", ayr("<< /S /Transparency /CS /DeviceCMYK >>"));
    } else if (kurgu == "satır içi cmyk") {
        // Inline images may shorten names, and /CMYK here stands for /DeviceCMYK. The four data
        // bytes are one pixel.
        icerik("q BI /W 1 /H 1 /CS /CMYK /BPC 8 ID \x01\x02\x03\x04 EI Q");
    } else if (kurgu == "satır içi ara") {
        // The data of this inline image consist of the letter k, which must not be read as the
        // colour operator. /I is the short form of /Interpolate, so that is the one obstacle
        // expected. The rg after EI checks that reading goes on correctly behind the data.
        icerik("BI /W 1 /H 1 /CS /G /BPC 8 /I true ID k EI 1 0 0 rg");
    } else if (kurgu == "ara değerleme") {
        alt("/XObject", "/Im0", resim("/ColorSpace /DeviceGray /Interpolate true"));
    } else if (kurgu == "tr") {
        alt("/ExtGState", "/G0", ayr("<< /TR /Identity >>"));
    } else if (kurgu == "tr2") {
        alt("/ExtGState", "/G0", ayr("<< /TR2 /Identity >>"));
    } else if (kurgu == "tr2 varsayılan") {
        // /Default leaves the device's own transfer function in place, and the table expects no
        // obstacle for it, unlike for /Identity under the same key.
        alt("/ExtGState", "/G0", ayr("<< /TR2 /Default >>"));
    } else if (kurgu == "maske tr") {
        // The transfer function is hidden in the group of a soft mask: graphics state, /SMask, /G,
        // the form's resources and then a second graphics state. The page's own graphics state
        // holds no /TR.
        Nesne g = form("");
        Nesne r = Nesne::newDictionary();
        r.replaceKey("/ExtGState", ayr("<< /G1 << /TR /Identity >> >>"));
        g.getDict().replaceKey("/Resources", r);
        Nesne gs = ayr("<< /SMask << /S /Luminosity >> >>");
        gs.getKey("/SMask").replaceKey("/G", g);
        alt("/ExtGState", "/G0", gs);
    } else if (kurgu == "döngü") {
        // A form drawing itself, through its resources.
        Nesne f = form("/Fm0 Do");
        // The loop closes at once, since /Fm0 lists itself. A walk that does not remember the
        // forms it has visited would not come to an end; no obstacle is expected.
        Nesne r = Nesne::newDictionary();
        r.replaceKey("/XObject", Nesne::newDictionary());
        r.getKey("/XObject").replaceKey("/Fm0", f);
        f.getDict().replaceKey("/Resources", r);
        alt("/XObject", "/Fm0", f);
    } else if (kurgu == "derin") {
        // Forms each drawing the next, 200 deep, with nothing wrong in them.
        Nesne ic = form("");
        // The chain is built from the inside out: ic starts as an empty form and each turn wraps
        // it in a new one, which gives 201 forms in all. The expected answer is that the nesting
        // is too deep to be checked, and not a silent pass.
        for (int i = 0; i < 200; ++i) {
            Nesne f = form("/Ic Do");
            Nesne r = Nesne::newDictionary();
            r.replaceKey("/XObject", Nesne::newDictionary());
            r.getKey("/XObject").replaceKey("/Ic", ic);
            f.getDict().replaceKey("/Resources", r);
            ic = f;
        }
        alt("/XObject", "/Fm0", ic);
    } else if (kurgu == "çözülemeyen") {
        // Flate data that do not inflate.
        Nesne a = Nesne::newStream(&k.q);
        a.replaceStreamData("bozuk veri", ayr("/FlateDecode"), Nesne::newNull());
        s.replaceKey("/Contents", a);
    } else if (kurgu == "ikinci sayfa k") {
        // The first page stays plain. As an attachment the file brings both pages and so the
        // colour; as a drawing it brings the first page alone, and the same file must pass.
        Nesne ikinci = k.sayfa(Nesne::newNull());
        ikinci.replaceKey("/Contents", k.akis("0 0 0 1 k"));
    } else if (kurgu == "görünümsüz not") {
        not_("<< /Type /Annot /Subtype /Text /Rect [0 0 9 9] /F 4 >>", false);
    } else if (kurgu == "sayfa aa") {
        s.replaceKey("/AA", ayr("<< /O << /S /URI /URI (https://ornek.test/) >> >>"));
    } else if (kurgu == "görünümsüz bağ") {
        not_("<< /Type /Annot /Subtype /Link /Rect [0 0 9 9] /F 4 /A << /S /URI /URI (https://ornek.test/) >> >>",
             false);
    } else if (kurgu == "açılır not") {
        // Neither annotation has an appearance. The pop-up comes first in /Annots and leads to the
        // square through /Parent, so the square is met before its own turn in the array.
        Nesne kare = k.dolayli("<< /Type /Annot /Subtype /Square /Rect [0 0 9 9] >>");
        Nesne acilir = k.dolayli("<< /Type /Annot /Subtype /Popup /Rect [0 0 9 9] >>");
        acilir.replaceKey("/Parent", kare);
        kare.replaceKey("/Popup", acilir);
        s.replaceKey("/Annots", Nesne::newArray({acilir, kare}));
    } else if (kurgu == "basılmaz not") {
        // Flag value 2 is the hidden bit, and the print bit, value 4, is not set. The output is
        // expected to carry 4 alone, so the annotation is no obstacle.
        not_("<< /Type /Annot /Subtype /Square /Rect [0 0 9 9] /F 2 >>");
    } else if (kurgu == "javascript") {
        not_("<< /Type /Annot /Subtype /Link /Rect [0 0 9 9] /A << /S /JavaScript /JS (app.alert(1)) >> >>");
    } else if (kurgu == "zincirde launch") {
        // The first action is a harmless web link. The forbidden one is the second entry of the
        // /Next array, so the check has to follow the chain and go through arrays within it.
        not_("<< /Type /Annot /Subtype /Link /Rect [0 0 9 9] /A << /S /URI /URI (https://ornek.test/) "
             "/Next [<< /S /Named /N /NextPage >> << /S /Launch /F (calc.exe) >>] >> >>");
    } else if (kurgu == "adlı yazdır") {
        // Named actions are judged by their name: /Print is refused, while /NextPage in the
        // following branch is accepted.
        not_("<< /Type /Annot /Subtype /Link /Rect [0 0 9 9] /A << /S /Named /N /Print >> >>");
    } else if (kurgu == "adlı sonraki") {
        not_("<< /Type /Annot /Subtype /Link /Rect [0 0 9 9] /A << /S /Named /N /NextPage >> >>");
    } else if (kurgu == "pencere aa") {
        not_("<< /Type /Annot /Subtype /Widget /FT /Tx /T (a) /Rect [0 0 9 9] /AA << /Fo << /S /URI /URI (x) >> >> >>");
    } else if (kurgu == "alan aa") {
        // Here the form field and its widget are two objects and the additional actions belong to
        // the field. They are reached from the annotation through /Parent alone, while the branch
        // before has both merged into one dictionary.
        Nesne n = not_("<< /Type /Annot /Subtype /Widget /Rect [0 0 9 9] >>");
        Nesne alan = k.dolayli("<< /FT /Tx /T (a) /AA << /K << /S /URI /URI (x) >> >> >>");
        alan.replaceKey("/Kids", Nesne::newArray({n}));
        n.replaceKey("/Parent", alan);
    } else if (kurgu == "dosya eki") {
        // The file specification points to its data through /EF, which is attached afterwards
        // because the embedded stream is an indirect object.
        Nesne ef = k.q.makeIndirectObject(k.akis("veri", "<< /Type /EmbeddedFile >>"));
        Nesne fs = ayr("<< /Type /Filespec /F (a.txt) /UF (a.txt) >>");
        fs.replaceKey("/EF", Nesne::newDictionary());
        fs.getKey("/EF").replaceKey("/F", ef);
        not_("<< /Type /Annot /Subtype /FileAttachment /Rect [0 0 9 9] >>").replaceKey("/FS", fs);
    } else if (kurgu == "ses notu") {
        not_("<< /Type /Annot /Subtype /Sound /Rect [0 0 9 9] >>");
    } else if (kurgu == "görünümde cmyk") {
        // The default empty appearance is replaced with one that strokes in CMYK, so the obstacle
        // lies in the annotation's drawing and not in the page's content.
        not_("<< /Type /Annot /Subtype /Square /Rect [0 0 9 9] >>").getKey("/AP").replaceKey("/N", form("0 0 0 1 K"));
    } else if (kurgu == "katalog") {
        // Everything objectionable here hangs on the catalog: actions on closing and opening, an
        // embedded file and a script in the name tree. The page itself is plain.
        Nesne kok = k.q.getRoot();
        kok.replaceKey("/AA", ayr("<< /WC << /S /JavaScript /JS (x) >> >>"));
        kok.replaceKey("/OpenAction", ayr("<< /S /JavaScript /JS (x) >>"));
        Nesne ef = k.q.makeIndirectObject(k.akis("veri", "<< /Type /EmbeddedFile >>"));
        Nesne fs = ayr("<< /Type /Filespec /F (a.txt) /UF (a.txt) >>");
        fs.replaceKey("/EF", Nesne::newDictionary());
        fs.getKey("/EF").replaceKey("/F", ef);
        Nesne adlar = Nesne::newDictionary();
        adlar.replaceKey("/EmbeddedFiles", ayr("<< /Names [(a.txt) null] >>"));
        // The array was parsed with a null in second place, which is now replaced by the real file
        // specification. The specification refers to an indirect stream and so could not be
        // written in the text.
        adlar.getKey("/EmbeddedFiles").getKey("/Names").setArrayItem(1, fs);
        adlar.replaceKey("/JavaScript", ayr("<< /Names [(j) << /S /JavaScript /JS (x) >>] >>"));
        kok.replaceKey("/Names", adlar);
    } else {
        // QFAIL returns from this function alone and no file is written. The calling test
        // therefore has to ask whether the current test has failed before it uses the path.
        QFAIL(qPrintable(QStringLiteral("bilinmeyen kurgu: ") + kurgu_));
    }
    k.yaz(yol);
}

}  // namespace

// Each private slot is a test, and a slot X_data supplies the rows for which X is run once each.
// Most files go into one temporary directory that lives as long as the class, so a test must use
// names of its own or write its files anew before reading them.
class TestSonIslem : public QObject {
    Q_OBJECT

    QTemporaryDir gecici;
    QString yol(const QString& ad) const { return gecici.filePath(ad); }

    belge::Belge belge_() const
    {
        // The cover fields hold one text per language except for the document number, which is the
        // same in all. Tests compare the author in Turkish and in English to see that the language
        // handed to isle picks the text.
        belge::Belge b;
        b.kimlik = QStringLiteral("nabcdefgh");
        b.tur = QStringLiteral("kullanim_kilavuzu");
        b.surum = 3;
        b.kapak["hazirlayan"] = {{"tr", "Ayşe Çelik"}, {"en", "Ayse Celik"}};
        b.kapak["makine"] = {{"tr", "Pres Ğ"}, {"en", "Press"}};
        b.kapak["belge_no"] = "TN-001";
        return b;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(gecici.isValid());
        // NV_TEST_SAKLA keeps the PDFs for a look at them.
        if (!qEnvironmentVariableIsEmpty("NV_TEST_SAKLA")) {
            gecici.setAutoRemove(false);
            qInfo() << gecici.path();
        }
    }

    // ------------------------------------------------ ToUnicode map reader

    void cmap_data()
    {
        // The expected codes are those the reader takes as mapped, in ascending order. Most rows
        // record how the reader treats unusual layout, so a change in its line handling shows up
        // here first.
        QTest::addColumn<QByteArray>("veri");
        QTest::addColumn<std::vector<uint32_t>>("beklenen");
        // Two pairs on one line count as one entry: the code 1 is taken and the code 2 is not.
        QTest::newRow("bfchar çiftli satır ilk kodu") << QByteArray("1 beginbfchar\n<01> <0041> <02> <0042>\nendbfchar")
                                                      << std::vector<uint32_t>{1};
        // A code without a target on its line is not a mapping, so 01 is left out and 03 remains.
        QTest::newRow("bfchar tek kod") << QByteArray("beginbfchar\n<01>\n<03> <0043>\nendbfchar")
                                        << std::vector<uint32_t>{3};
        // Range bounds are hexadecimal and inclusive: 10 to 12 gives 16, 17 and 18.
        QTest::newRow("bfrange düz") << QByteArray("beginbfrange\n<10> <12> <41>\nendbfrange")
                                     << std::vector<uint32_t>{16, 17, 18};
        QTest::newRow("bfrange dizi") << QByteArray("beginbfrange\n<10> <12> [<41> <42> <43>]\nendbfrange")
                                      << std::vector<uint32_t>{16, 17, 18};
        // The range covers six codes, 16 to 21, but the array has two targets, so two codes count
        // as mapped.
        QTest::newRow("bfrange dizi sayısı satırdan") << QByteArray("beginbfrange\n<10> <15> [<41> <42>]\nendbfrange")
                                                      << std::vector<uint32_t>{16, 17};
        QTest::newRow("bfrange ters") << QByteArray("beginbfrange\n<12> <10> <41>\nendbfrange") << std::vector<uint32_t>{};
        // Hex digits are read without regard to case, so both lines give the same code, 0xAB, and
        // it appears once.
        QTest::newRow("büyük küçük harf") << QByteArray("beginbfchar\n<0aB> <41>\n<0Ab> <41>\nendbfchar")
                                          << std::vector<uint32_t>{0xAB};
        QTest::newRow("CR satır sonu") << QByteArray("beginbfchar\r<01> <41>\r<02> <42>\rendbfchar")
                                       << std::vector<uint32_t>{1, 2};
        // Byte 0x85 ends a line here. The code 05 therefore has no target on its own line, while
        // 06 has one. The high bytes around them must not stop the reader.
        QTest::newRow("0x85 satır sonu ve yüksek baytlar")
            << QByteArray("\xff\xfe beginbfchar <05> \x85<06> <41>\xe9 endbfchar") << std::vector<uint32_t>{6};
        // A section without its end marker is ignored as a whole, so 02 does not count although
        // its line is complete.
        QTest::newRow("sonsuz başlangıç") << QByteArray("beginbfchar\n<01> <41>\nendbfchar beginbfchar\n<02> <41>\n")
                                          << std::vector<uint32_t>{1};
        // A blank inside the brackets makes <0 1> no code at all. The first valid pair on the line
        // is then <41> <05>, which gives the code 0x41.
        QTest::newRow("boşluklu kod") << QByteArray("beginbfchar\n<0 1> <41> <05>\nendbfchar") << std::vector<uint32_t>{0x41};
        // The limit is on the value and not on the number of digits: 123456789 does not fit into
        // 32 bits and is dropped, whereas eleven digits that come to 7 are accepted.
        QTest::newRow("32 bitten geniş") << QByteArray("beginbfchar\n<123456789> <41>\n<00000000007> <41>\nendbfchar")
                                         << std::vector<uint32_t>{7};
        QTest::newRow("iki bölüm") << QByteArray("beginbfchar <01> <41> endbfchar x beginbfrange\n<20> <21> <41>\nendbfrange")
                                   << std::vector<uint32_t>{1, 32, 33};
    }
    void cmap()
    {
        QFETCH(QByteArray, veri);
        QFETCH(std::vector<uint32_t>, beklenen);
        QCOMPARE(liste(son_islem::_cmap_cidleri(veri)), beklenen);
    }

    void cmap_buyuk_aralik()
    {
        // The range names 2^32 codes. The reader has to stop at 65,536 of them, from 0 to 65535;
        // following the range to its end would fill gigabytes of memory from one short line.
        const auto s = son_islem::_cmap_cidleri("beginbfrange\n<00000000> <FFFFFFFF> <41>\nendbfrange");
        QCOMPARE(s.size(), size_t(65536));
        QCOMPARE(*s.rbegin(), uint32_t(65535));
    }

    // ------------------------------------------------ ToUnicode check

    void tounicode_data()
    {
        QTest::addColumn<QByteArray>("w");
        QTest::addColumn<QByteArray>("cmap");
        QTest::addColumn<QString>("beklenen");
        // Maps the codes 0 to 256, which covers the CIDs used in the row that takes it.
        const QByteArray tam = "beginbfrange\n<0000> <0100> <0041>\nendbfrange";
        // Widths come in two forms. "1 [500 500 500]" gives widths for CIDs 1, 2 and 3, and "10 12
        // 600" one width for CIDs 10 to 12. With no map the six CIDs are all missing.
        QTest::newRow("W biçimleri") << QByteArray("[1 [500 500 500] 10 12 600]") << QByteArray()
                                     << "[['/F0', [1, 2, 3, 10, 11, 12]]]";
        // CID 0 is the glyph for undefined characters, so it is not reported although it has a
        // width and no text.
        QTest::newRow("yalnız CID 0") << QByteArray("[0 [500]]") << QByteArray() << "[]";
        // The last group lacks its width, yet its CIDs 5 and 6 still count as used.
        QTest::newRow("genişliksiz son çift") << QByteArray("[5 6]") << QByteArray() << "[['/F0', [5, 6]]]";
        QTest::newRow("hepsi eşli") << QByteArray("[1 [500 500 500] 10 12 600]") << tam << "[]";
        // Thirty CIDs are unmapped and the report stops after the first twenty, in ascending
        // order.
        QTest::newRow("30 CID ilk 20") << QByteArray("[1 30 500]") << QByteArray()
                                       << "[['/F0', [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20]]]";
        // The map covers CID 2 alone, so 1, 3 and 4 of the four used CIDs remain.
        QTest::newRow("bir kısmı eşli") << QByteArray("[1 4 500]") << QByteArray("beginbfchar\n<0002> <41>\nendbfchar")
                                        << "[['/F0', [1, 3, 4]]]";
        QTest::newRow("W yok") << QByteArray() << QByteArray() << "[]";
    }
    void tounicode()
    {
        QFETCH(QByteArray, w);
        QFETCH(QByteArray, cmap);
        QFETCH(QString, beklenen);
        Kurucu k;
        // An empty w is turned into "null", so that row has a font without a widths array. One
        // font is on the page, and the count must be 1 whether or not something is missing.
        Nesne f = k.type0("/F0", w.isEmpty() ? "null" : w.toStdString(), cmap.toStdString());
        k.sayfa(Kurucu::fontlar({{"/A", f}}));
        const auto r = son_islem::tounicode_denetimi(k.q);
        QCOMPARE(ortak::anahtarlar(r), (QStringList{"yazi_tipi", "eksik"}));
        QCOMPARE(r["yazi_tipi"].get<int>(), 1);
        QCOMPARE(duz(r["eksik"]), duz(js(beklenen.toUtf8())));
    }

    void tounicode_sayim()
    {
        Kurucu k;
        // The simple font and the Type 3 font are counted but have no CIDs to examine. Together
        // with the two composite fonts on the pages they make the expected four.
        Nesne basit = k.yazi("/Helvetica", false);
        Nesne t3 = k.dolayli("<< /Type /Font /Subtype /Type3 >>");
        Nesne adsiz = k.type0("", "[1 [500]]", "");
        Nesne kendi = k.type0("/Kendi", "[1 [500]]", "");
        // A font only inside a form is neither counted nor examined.
        Nesne form = k.akis("", "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] >>");
        form.getDict().replaceKey("/Resources", Kurucu::fontlar({{"/G", k.type0("/Formda", "[1 [500]]", "")}}));
        Nesne r1 = Kurucu::fontlar({{"/A", basit}, {"/B", t3}, {"/C", adsiz}});
        Nesne x = Nesne::newDictionary();
        x.replaceKey("/X", form);
        r1.replaceKey("/XObject", x);
        k.sayfa(r1);
        k.sayfa(Kurucu::fontlar({{"/A", basit}, {"/D", kendi}}));  // the same font again counts once
        k.sayfa(Nesne::newNull());                                   // no resources at all
        const auto r = son_islem::tounicode_denetimi(k.q);
        QCOMPARE(r["yazi_tipi"].get<int>(), 4);
        // A font without /BaseFont is reported under the name "None". The entries follow the order
        // of the pages, and the font inside the form does not appear.
        QCOMPARE(duz(r["eksik"]), duz(js("[['None', [1]], ['/Kendi', [1]]]")));
    }

    void tounicode_hatalar_data()
    {
        QTest::addColumn<QByteArray>("yazi");
        QTest::newRow("DescendantFonts yok") << QByteArray("<< /Type /Font /Subtype /Type0 /BaseFont /X >>");
        // After the group "1 [5]" the number 7 opens a new group that has nothing behind it. This
        // is an error, unlike "5 6" in the other table, where the range is complete and the width
        // alone is missing.
        QTest::newRow("W tek sayıyla biter") << QByteArray(
            "<< /Type /Font /Subtype /Type0 /DescendantFonts [<< /Subtype /CIDFontType2 /W [1 [5] 7] >>] >>");
        QTest::newRow("ToUnicode akış değil") << QByteArray(
            "<< /Type /Font /Subtype /Type0 /ToUnicode 5 /DescendantFonts [<< /W [1 [5]] >>] >>");
    }
    void tounicode_hatalar()
    {
        QFETCH(QByteArray, yazi);
        Kurucu k;
        k.sayfa(Kurucu::fontlar({{"/A", k.dolayli(yazi.toStdString())}}));
        // A broken composite font has to raise the module's own exception. Another type of
        // exception, or a result returned as if the font were fine, fails the test.
        QVERIFY(ortak::hatasi<son_islem::SonIslemHatasi>([&] { son_islem::tounicode_denetimi(k.q); }));
    }

    void tounicode_qt_pdf()
    {
        const QString ham = yol("qt_tu.pdf");
        // The text has Turkish letters and a ready-made ligature character. Each glyph Qt writes
        // for them must have an entry in the text map, or search and copying would lose it.
        qt_pdf(ham, {QString::fromUtf8("Güvenlik Çalıştırma İşletmeci ĞÜŞÖÇİ ﬁ")});
        QPDF q;
        q.processFile(QFile::encodeName(ham).constData());
        const auto r = son_islem::tounicode_denetimi(q);
        QVERIFY(r["yazi_tipi"].get<int>() >= 1);
        QCOMPARE(duz(r["eksik"]), QStringLiteral("[]"));
    }

    // ------------------------------------------------ embedding check

    void gomulmemis()
    {
        Kurucu k;
        // The fonts cover the ways a font can be embedded or not, and the list at the end names
        // those that are not. The names are chosen so that their order in the result differs from
        // the order of creation.
        Nesne gomulu = k.yazi("/Gomulu", true);
        Nesne kucuk = k.yazi("/kucukHarf", false);
        Nesne b = k.yazi("/Beta", false);
        // The subset prefix is part of the font's name and stays in the report.
        Nesne alfa = k.yazi("/ABCDEF+Alfa", false);
        Nesne adsiz = k.dolayli("<< /Type /Font /Subtype /Type1 >>");
        Nesne slas = k.yazi("", false);
        // The name itself begins with a slash. The report gives it as "Cift", with no slash left
        // in front.
        slas.replaceKey("/BaseFont", Nesne::newName("//Cift"));
        // A Type 3 font draws its glyphs with content streams and has no font file to embed, so it
        // is not reported.
        Nesne t3 = k.dolayli("<< /Type /Font /Subtype /Type3 /BaseFont /Ucuncu >>");
        // The descriptor of a composite font is on its descendant, and that is where the font file
        // is looked for. The key /FontFile3 is enough here, while the next font has a descriptor
        // without such a key and is reported.
        Nesne t0iyi = k.type0("/T0Iyi", "[]", "", "<< /Type /FontDescriptor /FontFile3 0 >>");
        Nesne t0kotu = k.type0("/T0Kotu", "[]", "", "<< /Type /FontDescriptor >>");
        // A form used twice whose resources lead back to itself.
        Nesne form = k.akis("", "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] >>");
        Nesne fr = Kurucu::fontlar({{"/F", b}, {"/G", alfa}});
        Nesne fx = Nesne::newDictionary();
        // /Ben leads from the form back to the form. The search has to end all the same, although
        // ten pages draw the form under two names each.
        fx.replaceKey("/Ben", form);
        fr.replaceKey("/XObject", fx);
        form.getDict().replaceKey("/Resources", fr);
        for (int i = 0; i < 10; ++i) {
            Nesne r = Kurucu::fontlar({{"/A", gomulu}, {"/B", b}, {"/C", kucuk}, {"/D", t3}, {"/E", t0iyi}});
            Nesne x = Nesne::newDictionary();
            x.replaceKey("/X1", form);
            x.replaceKey("/X2", form);
            r.replaceKey("/XObject", x);
            k.sayfa(r);
        }
        k.sayfa(Kurucu::fontlar({{"/H", adsiz}, {"/I", slas}, {"/J", t0kotu}}));
        // A direct standard font dictionary, no reference.
        k.sayfa(Kurucu::fontlar({{"/K", ayr("<< /Type /Font /Subtype /Type1 /BaseFont /Dogrudan >>")}}));
        const QString dosya = yol("gomulmemis.pdf");
        k.yaz(dosya);
        // Each font is listed once however many pages use it, and a nameless one as "?". The order
        // is by character code: the question mark comes first and the lower-case name last, after
        // all capitals.
        QCOMPARE(son_islem::gomulmemis_yazi_tipleri(dosya),
                 (QStringList{"?", "ABCDEF+Alfa", "Beta", "Cift", "Dogrudan", "T0Kotu", "kucukHarf"}));
    }

    void gomulmemis_ozel_durumlar()
    {
        Kurucu bos;
        bos.sayfa(Nesne::newNull());
        bos.yaz(yol("yazisiz.pdf"));
        QCOMPARE(son_islem::gomulmemis_yazi_tipleri(yol("yazisiz.pdf")), QStringList());

        // Resources inherited from the page tree are seen.
        Kurucu miras;
        miras.sayfa(Nesne::newNull());
        // The page has no /Resources of its own, so the font hangs on the root of the page tree
        // and is reached through inheritance alone.
        miras.q.getRoot().getKey("/Pages").replaceKey("/Resources",
                                                      Kurucu::fontlar({{"/A", miras.yazi("/Miras", false)}}));
        miras.yaz(yol("miras.pdf"));
        QCOMPARE(son_islem::gomulmemis_yazi_tipleri(yol("miras.pdf")), QStringList{"Miras"});

        Kurucu sifreli;
        sifreli.sayfa(Kurucu::fontlar({{"/A", sifreli.yazi("/Bos", false)}}));
        // The same document is written once so that it opens without a password and once so that
        // it does not. Both are reported as encrypted in place of a font list, so being able to
        // open a file is not enough.
        sifreli.sifreli_yaz(yol("sahip.pdf"), "");
        sifreli.sifreli_yaz(yol("kullanici.pdf"), "gizli");
        QCOMPARE(son_islem::gomulmemis_yazi_tipleri(yol("sahip.pdf")), QStringList{QString::fromUtf8("şifreli dosya")});
        QCOMPARE(son_islem::gomulmemis_yazi_tipleri(yol("kullanici.pdf")),
                 QStringList{QString::fromUtf8("şifreli dosya")});

        // A file that cannot be opened gives one entry with the reason in brackets and throws
        // nothing. A caller can thus treat it like any other obstacle.
        const QStringList yok = son_islem::gomulmemis_yazi_tipleri(yol("olmayan.pdf"));
        QCOMPARE(yok.size(), 1);
        QVERIFY(yok[0].startsWith(QString::fromUtf8("okunamadı (")));
        QVERIFY(yok[0].endsWith(QLatin1Char(')')));

        ortak::dosya_yaz(yol("cop.pdf"), "bu bir PDF değil");
        const QStringList cop = son_islem::gomulmemis_yazi_tipleri(yol("cop.pdf"));
        QCOMPARE(cop.size(), 1);
        QVERIFY(cop[0].startsWith(QString::fromUtf8("okunamadı (")));
        // A missing file and one that is no PDF must be told apart, so the reason in the brackets
        // has to differ.
        QVERIFY(cop[0] != yok[0]);

        // The first page has a font that would be reported, the second a composite font without
        // descendants. The broken structure replaces the whole list, so the font found before it
        // is not named.
        Kurucu t0;
        t0.sayfa(Kurucu::fontlar({{"/A", t0.yazi("/Once", false)}}));
        t0.sayfa(Kurucu::fontlar({{"/B", t0.dolayli("<< /Type /Font /Subtype /Type0 /BaseFont /X >>")}}));
        t0.yaz(yol("t0.pdf"));
        QCOMPARE(son_islem::gomulmemis_yazi_tipleri(yol("t0.pdf")), QStringList{QString::fromUtf8("okunamadı (yapı)")});

        qt_pdf(yol("qt_gomulu.pdf"), {QStringLiteral("Qt")});
        QCOMPARE(son_islem::gomulmemis_yazi_tipleri(yol("qt_gomulu.pdf")), QStringList());
    }

    // ------------------------------------------------ XMP

    void xmp_tarihi_data()
    {
        QTest::addColumn<QString>("d");
        QTest::addColumn<QString>("beklenen");
        // "SAAT" as the expected value stands for the clock: the date could not be used and the
        // current time is taken.
        QTest::newRow("tam") << "D:20261207202456+03'00'" << "2026-12-07T20:24:56+03:00";
        QTest::newRow("Z") << "D:20261207202456Z" << "2026-12-07T20:24:56Z";
        // After a Z the time is UTC, and digits that follow do not shift it.
        QTest::newRow("Z ve rakamlar") << "D:20261207202456Z03'00'" << "2026-12-07T20:24:56Z";
        QTest::newRow("bölgesiz") << "D:20261207202456" << "2026-12-07T20:24:56Z";
        // Missing minutes of the offset are filled up with 00.
        QTest::newRow("dakikasız") << "D:20261207202456+03" << "2026-12-07T20:24:56+03:00";
        QTest::newRow("eksi") << "D:20261207202456-05'30'" << "2026-12-07T20:24:56-05:30";
        QTest::newRow("sonrası yok sayılır") << "D:20261207202456+03'00'xyz" << "2026-12-07T20:24:56+03:00";
        // Thirteen digits are one short of a full date and time. The value is not completed by
        // guessing but dropped in favour of the clock.
        QTest::newRow("eksik rakam") << "D:2026120720245" << "SAAT";
        QTest::newRow("D: yok") << "20261207202456" << "SAAT";
        QTest::newRow("boş") << "" << "SAAT";
    }
    void xmp_tarihi()
    {
        QFETCH(QString, d);
        QFETCH(QString, beklenen);
        const QDateTime an(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::OffsetFromUTC, 0);
        // The clock is fixed at 2025-01-02 03:04:05 UTC, so that the fallback has a value that can
        // be compared. It is set back at the end, since later tests share it.
        zaman::saat_ayarla([an] { return an; });
        if (beklenen == QLatin1String("SAAT"))
            beklenen = zaman::iso(an);
        QCOMPARE(son_islem::_xmp_tarihi(d), beklenen);
        // A date that is absent has to behave like an empty one, so the empty row checks both.
        if (d.isEmpty())
            QCOMPARE(son_islem::_xmp_tarihi(std::nullopt), beklenen);
        zaman::saat_ayarla({});
    }

    void xmp_paketi()
    {
        // The title holds each character that XML reserves and also the text "&amp;". The latter
        // has to come out as "&amp;amp;": the value is plain text and must not be taken as already
        // escaped.
        const QHash<QString, QString> info{{"/Title", "A&B <C> \"D\" 'E' &amp;"},
                                           {"/Author", QString::fromUtf8("Ayşe")},
                                           {"/Subject", "Konu"},
                                           {"/Keywords", "R1; nabcdefgh; tr"},
                                           {"/Producer", "TESSAL NUVEL 0.1.3"},
                                           {"/Creator", "TESSAL NUVEL 0.1.3"},
                                           {"/CreationDate", "D:20261207202456+03'00'"},
                                           {"/ModDate", "D:20261208000000Z"}};
        // The pattern is that of a random identifier: the third group begins with the version
        // digit 4 and the fourth with 8, 9, a or b.
        const QString uuid = QStringLiteral("uuid:[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
        QString p = son_islem::xmp_metni(info, QStringLiteral("tr-TR"), 2);
        const QRegularExpression re(uuid);
        QVERIFY(re.match(p).hasMatch());
        // The identifier differs in each packet, so it is replaced by a fixed text once its form
        // has been checked. After that the packet can be compared as a whole.
        p.replace(re, QStringLiteral("uuid:X"));
        // The complete packet is compared, so the order of the elements, the quotes and the byte
        // order mark in the opening instruction are fixed too. The metadata date follows the
        // modification date and not the creation date.
        const QString beklenen = QString::fromUtf8(
            "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
            "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" "
            "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">"
            "A&amp;B &lt;C&gt; &quot;D&quot; &#x27;E&#x27; &amp;amp;</rdf:li></rdf:Alt></dc:title>"
            "<dc:creator><rdf:Seq><rdf:li>Ayşe</rdf:li></rdf:Seq></dc:creator><dc:description><rdf:Alt>"
            "<rdf:li xml:lang=\"x-default\">Konu</rdf:li></rdf:Alt></dc:description><dc:language><rdf:Bag>"
            "<rdf:li>tr-TR</rdf:li></rdf:Bag></dc:language></rdf:Description><rdf:Description rdf:about=\"\" "
            "xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" pdf:Producer=\"TESSAL NUVEL 0.1.3\" "
            "pdf:Keywords=\"R1; nabcdefgh; tr\"/><rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
            "xmp:CreatorTool=\"TESSAL NUVEL 0.1.3\" xmp:CreateDate=\"2026-12-07T20:24:56+03:00\" "
            "xmp:ModifyDate=\"2026-12-08T00:00:00Z\" xmp:MetadataDate=\"2026-12-08T00:00:00Z\"/>"
            "<rdf:Description rdf:about=\"\" xmlns:xmpMM=\"http://ns.adobe.com/xap/1.0/mm/\" xmpMM:DocumentID=\"uuid:X\"/>"
            "<rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\" pdfaid:part=\"2\" "
            "pdfaid:conformance=\"B\"/></rdf:RDF></x:xmpmeta><?xpacket end='w'?>");
        QCOMPARE(p, beklenen);

        // Without values and without a part: the optional pieces are left out.
        const QDateTime an(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::OffsetFromUTC, 3 * 3600);
        // The clock is set to a time that must not turn up. The modification date is missing here
        // and has to come from the creation date, not from the clock.
        zaman::saat_ayarla([an] { return an; });
        QString az = son_islem::xmp_metni({{"/CreationDate", "D:20261207202456"}}, QStringLiteral("en-US"));
        zaman::saat_ayarla({});
        az.replace(re, QStringLiteral("uuid:X"));
        QVERIFY(az.contains(QStringLiteral("<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\"></rdf:li>")));
        QVERIFY(az.contains(QStringLiteral("xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\"/>")));
        QVERIFY(!az.contains(QStringLiteral("dc:creator")));
        QVERIFY(!az.contains(QStringLiteral("dc:description")));
        QVERIFY(!az.contains(QStringLiteral("pdfaid")));
        QVERIFY(az.contains(QStringLiteral("xmp:CreatorTool=\"\" xmp:CreateDate=\"2026-12-07T20:24:56Z\" "
                                           "xmp:ModifyDate=\"2026-12-07T20:24:56Z\" xmp:MetadataDate=\"2026-12-07T20:24:56Z\"")));
        // A part of 0 means the same as no part: the packet makes no PDF/A claim.
        QVERIFY(!son_islem::xmp_metni({}, "tr", 0).contains(QStringLiteral("pdfaid")));
        // Neither date: both from the clock.
        zaman::saat_ayarla([an] { return an; });
        QVERIFY(son_islem::xmp_metni({}, "tr").contains(
            QStringLiteral("xmp:CreateDate=\"%1\" xmp:ModifyDate=\"%1\" xmp:MetadataDate=\"%1\"").arg(zaman::iso(an))));
        zaman::saat_ayarla({});
        // A new identifier per packet.
        QVERIFY(son_islem::xmp_metni(info, "tr") != son_islem::xmp_metni(info, "tr"));
    }

    void pdfa_hazirlik()
    {
        Kurucu k;
        Nesne s = k.sayfa(Nesne::newNull());
        k.sayfa(Nesne::newNull()).replaceKey("/Annots", Nesne::newArray());
        // The flags 38 are 32 + 4 + 2, that is no-view, print and hidden. The result has to be 4:
        // print stays and the bits that would hide the annotation go.
        Nesne n = k.dolayli("<< /Type /Annot /Subtype /Link /Rect [0 0 1 1] /F 38 >>");
        // The second annotation is a direct dictionary inside the array and has no /F. It needs
        // the flag as well, so a walk over indirect objects would not do.
        s.replaceKey("/Annots", Nesne::newArray({n, ayr("<< /Type /Annot /Subtype /Text /Rect [0 0 1 1] >>")}));
        Nesne eski = k.akis("eski", "<< /Type /Metadata /Subtype /XML >>");
        k.q.getRoot().replaceKey("/Metadata", eski);

        // Without document information nothing changes.
        QVERIFY(ortak::hatasi<son_islem::SonIslemHatasi>([&] { son_islem::pdfa_yap(k.q, "tr-TR"); }));
        QCOMPARE(n.getKey("/F").getIntValue(), 38);
        // The refusal has to come before any change: the flags and the old metadata stream are
        // checked after the exception.
        QCOMPARE(k.q.getRoot().getKey("/Metadata").getObjGen(), eski.getObjGen());

        // The values cover what has to go and what may stay: /Trapped, keywords made of blanks and
        // a title that is a tab are removed, while the author and the number under /Sayi remain.
        Nesne info = k.dolayli("<< /Trapped /False /Keywords (   ) /Title (\t) /Author (A) /Sayi 5 >>");
        info.replaceKey("/Subject", Nesne::newUnicodeString("\xC2\xA0"));  // a no-break space only
        k.q.getTrailer().replaceKey("/Info", info);
        son_islem::pdfa_yap(k.q, "tr-TR");
        QCOMPARE(info.getKeys(), (std::set<std::string>{"/Author", "/Sayi"}));
        QCOMPARE(n.getKey("/F").getIntValue(), 4);
        QCOMPARE(s.getKey("/Annots").getArrayItem(1).getKey("/F").getIntValue(), 4);
        Nesne m = k.q.getRoot().getKey("/Metadata");
        QVERIFY(m.isStream());
        // The packet goes into a new stream and the catalog points to it. The old stream object is
        // not rewritten.
        QVERIFY(m.getObjGen() != eski.getObjGen());
        QVERIFY(m.getDict().getKey("/Type").isNameAndEquals("/Metadata"));
        QVERIFY(m.getDict().getKey("/Subtype").isNameAndEquals("/XML"));
        // The packet stays unfiltered, so that programs that know nothing of PDF can find it in
        // the file by its text.
        QVERIFY(!m.getDict().hasKey("/Filter"));
        auto b = m.getStreamData(qpdf_dl_all);
        const QString x = QString::fromUtf8(reinterpret_cast<const char*>(b->getBuffer()), static_cast<int>(b->getSize()));
        QVERIFY(x.contains(QStringLiteral("<dc:creator><rdf:Seq><rdf:li>A</rdf:li>")));
        QVERIFY(x.contains(QStringLiteral("pdfaid:part=\"2\" pdfaid:conformance=\"B\"")));
        QVERIFY(!x.contains(QStringLiteral("Keywords")));
        QVERIFY(!x.contains(QStringLiteral("Trapped")));
        // A second run replaces the packet of the first. Without a part the claim made before has
        // to be gone.
        son_islem::pdfa_yap(k.q, "tr-TR", std::nullopt);
        b = k.q.getRoot().getKey("/Metadata").getStreamData(qpdf_dl_all);
        QVERIFY(!QByteArray(reinterpret_cast<const char*>(b->getBuffer()), static_cast<int>(b->getSize())).contains("pdfaid"));
    }

    // ------------------------------------------------ isle

    void isle_tam()
    {
        // Cover, contents, two content pages.
        const QString ham = yol("ham.pdf");
        // Page numbers in the layout record count from zero: 0 is the cover, 1 the contents page
        // and 2 and 3 hold the text.
        qt_pdf(ham, {QString::fromUtf8("Kapak"), QString::fromUtf8("İçindekiler"),
                     QString::fromUtf8("Güvenlik Çalıştırma"), QString::fromUtf8("İşletmeci ĞÜŞÖÇİ")});
        const QString ek = yol("rapor.pdf");
        qt_pdf(ek, {"Ek 1", "Ek 2", "Ek 3"});
        {
            // The attachment has an outline of its own, which is not taken over.
            QPDF q;
            q.processFile(QFile::encodeName(ek).constData());
            Nesne oge = q.makeIndirectObject(ayr("<< /Title (Kendi) >>"));
            // This entry leads to the second page of the report. The output's own entry for the
            // attachment must lead to the first one, so a result taken over from here would be
            // noticed.
            oge.replaceKey("/Dest", Nesne::newArray({q.getAllPages()[1], Nesne::newName("/Fit")}));
            Nesne kok = q.makeIndirectObject(ayr("<< /Type /Outlines /Count 1 >>"));
            kok.replaceKey("/First", oge);
            kok.replaceKey("/Last", oge);
            oge.replaceKey("/Parent", kok);
            q.getRoot().replaceKey("/Outlines", kok);
            QPDFWriter w(q, QFile::encodeName(yol("rapor2.pdf")).constData());
            w.write();
        }
        const QString cizim = yol("cizim.pdf");
        // The drawing has two pages with different texts, so the search for both further down
        // shows which of them was placed.
        qt_pdf(cizim, {"Resim", "ikinci sayfa"}, QSizeF(100, 50));

        pdf::PdfLayoutRecord m;
        m.sayfa = 4;
        // The positions are recorded out of order on purpose. The record keeps the order of
        // arrival, while the name tree in the output has to be sorted.
        m.konum_yaz("b00000003", 3, 100);
        m.konum_yaz("b00000001", 2, 80);
        m.konum_yaz("b00000002", 2, 400);
        m.konum_yaz("b00000001", 2, 90);  // recorded again: same place in the map, new y
        // Each section gives its block, title, level, page and height from the top of the page.
        // The second one has level 2 and so becomes a child of the first.
        m.bolumler = {{"b00000001", QString::fromUtf8("1 Güvenlik"), 1, 2, 90},
                      {"b00000002", "1.1 Alt", 2, 2, 400},
                      {"b00000003", QString::fromUtf8("2 İşletme"), 1, 3, 100}};
        // Each entry gives the page, the top and bottom of the line and the block it leads to. The
        // last two lead to the same block, as a title broken over two lines would.
        m.toc_baglari = {{1, 100, 114, "b00000001"}, {1, 114, 128, "b00000002"}, {1, 128, 142, "b00000003"},
                         {1, 142, 156, "b00000003"}};
        m.cizimler = {{"b00000009", 3, 500, cizim}};
        m.ekler = {{"b00000010", "Ek 1: Hesap raporu", yol("rapor2.pdf")}};
        m.revizyon = QStringLiteral("R1");
        QCOMPARE(duz(m.json()["konum"]), QStringLiteral("{\"b00000003\": [3, 100.0], \"b00000001\": [2, 90.0], "
                                                        "\"b00000002\": [2, 400.0]}"));

        const QString hedef = yol("son.pdf");
        // The target exists beforehand, so the run has to replace a file and not just create one.
        ortak::dosya_yaz(hedef, "eski");
        const pdf::Geometri g = geometri();
        const auto r = son_islem::isle(ham, hedef, m, belge_(), "tr", g, QString::fromUtf8("Kılavuz & <Başlık>"));
        QCOMPARE(ortak::anahtarlar(r), (QStringList{"ek_sayfa", "tounicode", "pdfa", "pdfa_engel"}));
        QCOMPARE(r["ek_sayfa"].get<int>(), 3);
        QCOMPARE(duz(r["tounicode"]["eksik"]), QStringLiteral("[]"));
        QCOMPARE(duz(r["pdfa"]), QStringLiteral("\"2b\""));
        QCOMPARE(duz(r["pdfa_engel"]), QStringLiteral("[]"));
        QVERIFY(gecici_dosyalar(gecici.path()).isEmpty());

        QVERIFY2(qpdf_sorunu(hedef).isEmpty(), qPrintable(qpdf_sorunu(hedef)));
        // The XMP packet, the pages, the placed drawing and the appended
        // report: every stream ends with one end-of-line before "endstream".
        const ortak::AkisSonlari akislar = ortak::akis_sonlari(hedef);
        QVERIFY2(akislar.tamam(), qPrintable(akislar.ozet(hedef)));

        Okunan o(hedef);
        // Four pages of the raw file and three of the report make seven. The drawing is placed on
        // an existing page and adds none.
        QCOMPARE(int(o.sayfalar().size()), 7);
        // Named destinations, sorted, each at the left margin 2 pt above the top.
        Nesne adlar = o.kok().getKey("/Names").getKey("/Dests").getKey("/Names");
        // The array alternates names and destinations, so three blocks take six places. Readers
        // search a name tree by halving it, which works only if the names are in order.
        QCOMPARE(adlar.getArrayNItems(), 6);
        QCOMPARE(metni(adlar.getArrayItem(0)), QStringLiteral("b00000001"));
        QCOMPARE(metni(adlar.getArrayItem(2)), QStringLiteral("b00000002"));
        QCOMPARE(metni(adlar.getArrayItem(4)), QStringLiteral("b00000003"));
        Nesne h = adlar.getArrayItem(1);
        QCOMPARE(o.sira(h.getArrayItem(0)), 2);
        QVERIFY(h.getArrayItem(1).isNameAndEquals("/XYZ"));
        // Coordinates are written with four decimals: a left margin of 56.692913 pt is stored as
        // 56.6929, and the expected value is rounded the same way.
        QCOMPARE(h.getArrayItem(2).getNumericValue(), std::round(g.sol * 1e4) / 1e4);
        // The record measures from the top of the page and PDF from the bottom. The height 90
        // becomes 841.89 - 90 + 2 = 753.89. The second recording of the block, 90 and not 80, is
        // the one that counts.
        QVERIFY(std::abs(h.getArrayItem(3).getNumericValue() - (g.sayfa_h - 90 + 2)) < 1e-3);
        // A null zoom leaves the reader's magnification as it is when the destination is opened.
        QVERIFY(h.getArrayItem(4).isNull());

        // Outline: open level 1 with a closed child, then the attachment with /Fit.
        QCOMPARE(agac(o.kok().getKey("/Outlines")),
                 QString::fromUtf8("1 Güvenlik(1)[1.1 Alt] 2 İşletme Ek 1: Hesap raporu"));
        // /Count at the root covers the visible items: two sections, the child of the open first
        // section and the attachment.
        QCOMPARE(o.kok().getKey("/Outlines").getKey("/Count").getIntValue(), 4);
        Nesne ekoge = o.kok().getKey("/Outlines").getKey("/Last").getKey("/Dest");
        QCOMPARE(o.sira(ekoge.getArrayItem(0)), 4);
        QVERIFY(ekoge.getArrayItem(1).isNameAndEquals("/Fit"));

        // Info and catalog.
        Nesne info = o.info();
        QCOMPARE(metni(info.getKey("/Title")), QString::fromUtf8("Kılavuz & <Başlık>"));
        QCOMPARE(metni(info.getKey("/Author")), QString::fromUtf8("Ayşe Çelik"));
        QCOMPARE(metni(info.getKey("/Subject")), QString::fromUtf8("kullanim_kilavuzu · Pres Ğ"));
        // The keywords are the document number, the revision of the layout record, the identifier
        // and the language, in this order.
        QCOMPARE(metni(info.getKey("/Keywords")), QStringLiteral("TN-001; R1; nabcdefgh; tr"));
        QCOMPARE(metni(info.getKey("/Creator")), program_adi());
        QCOMPARE(metni(info.getKey("/Producer")), program_adi());
        QCOMPARE(metni(info.getKey("/NuvelBelgeKimligi")), QStringLiteral("nabcdefgh"));
        QCOMPARE(metni(info.getKey("/NuvelSurum")), QStringLiteral("3"));
        QCOMPARE(metni(info.getKey("/NuvelDil")), QStringLiteral("tr"));
        QVERIFY(info.hasKey("/CreationDate"));
        QVERIFY(!info.hasKey("/Trapped"));
        QCOMPARE(metni(o.kok().getKey("/Lang")), QStringLiteral("tr-TR"));
        QVERIFY(o.kok().getKey("/PageMode").isNameAndEquals("/UseOutlines"));
        // The raw file already has an output intent from Qt. It must remain the only one.
        QCOMPARE(o.kok().getKey("/OutputIntents").getArrayNItems(), 1);

        // XMP mirrors the information and claims PDF/A-2b.
        const QString x = o.xmp();
        QVERIFY(!o.kok().getKey("/Metadata").getDict().hasKey("/Filter"));
        QVERIFY(x.contains(QString::fromUtf8("<rdf:li xml:lang=\"x-default\">Kılavuz &amp; &lt;Başlık&gt;</rdf:li>")));
        QVERIFY(x.contains(QStringLiteral("pdf:Keywords=\"TN-001; R1; nabcdefgh; tr\"")));
        QVERIFY(x.contains(QStringLiteral("xmp:CreatorTool=\"%1\"").arg(program_adi())));
        QVERIFY(x.contains(QStringLiteral("<rdf:li>tr-TR</rdf:li>")));
        QVERIFY(x.contains(QStringLiteral("pdfaid:part=\"2\" pdfaid:conformance=\"B\"")));

        // Links of the contents page, all printable with no border.
        Nesne notlar = o.sayfalar()[1].getKey("/Annots");
        QCOMPARE(notlar.getArrayNItems(), 4);
        for (int i = 0; i < 4; ++i) {
            Nesne a = notlar.getArrayItem(i);
            QCOMPARE(a.getKey("/F").getIntValue(), 4);
            QCOMPARE(a.getKey("/Border").unparse(), std::string("[ 0 0 0 ]"));
        }
        // The line lies 100 to 114 pt below the top, which makes 727.89 to 741.89 from the bottom.
        // Across, the link reaches from margin to margin, so the whole line can be clicked and not
        // just its text.
        auto dikdortgen = notlar.getArrayItem(0).getKey("/Rect").getArrayAsRectangle();
        QVERIFY(std::abs(dikdortgen.llx - g.sol) < 1e-3);
        QVERIFY(std::abs(dikdortgen.urx - (g.sayfa_w - g.sag)) < 1e-3);
        QVERIFY(std::abs(dikdortgen.lly - (g.sayfa_h - 114)) < 1e-3);
        QVERIFY(std::abs(dikdortgen.ury - (g.sayfa_h - 100)) < 1e-3);
        QCOMPARE(notlar.getArrayItem(2).getKey("/Dest").unparseResolved(),
                 notlar.getArrayItem(3).getKey("/Dest").unparseResolved());

        // poppler: outline, named destinations, links, text.
        std::unique_ptr<Poppler::Document> d = Poppler::Document::load(hedef);
        QVERIFY(d && !d->isLocked());
        const auto ol = d->outline();
        QCOMPARE(ol.size(), 3);
        QCOMPARE(ol[0].name(), QString::fromUtf8("1 Güvenlik"));
        QVERIFY(ol[0].isOpen());
        QCOMPARE(ol[0].children().size(), 1);
        QVERIFY(!ol[0].children()[0].isOpen());
        // Poppler counts pages from 1, so the zero-based page 2 of the record is 3 here. The
        // attachment starts at zero-based 4 and so at 5.
        QCOMPARE(ol[0].destination()->pageNumber(), 3);
        QCOMPARE(ol[2].destination()->pageNumber(), 5);
        for (const char* ad : {"b00000001", "b00000002", "b00000003"}) {
            auto hd = d->linkDestination(QString::fromLatin1(ad));
            QVERIFY2(hd && hd->pageNumber() >= 3, ad);
        }
        QCOMPARE(d->linkDestination(QStringLiteral("b00000003"))->pageNumber(), 4);
        std::unique_ptr<Poppler::Page> icindekiler(d->page(1));
        const auto baglar = icindekiler->links();
        QCOMPARE(int(baglar.size()), 4);
        int hedef_sayfa = 0;
        for (const auto& l : baglar) {
            QCOMPARE(l->linkType(), Poppler::Link::Goto);
            // The loop keeps the target of the last link. It belongs to the third block on
            // zero-based page 3, which is 4 in this count.
            hedef_sayfa = static_cast<Poppler::LinkGoto*>(l.get())->destination().pageNumber();
        }
        QCOMPARE(hedef_sayfa, 4);
        std::unique_ptr<Poppler::Page> s3(d->page(2));
        QVERIFY(s3->text(QRectF()).contains(QString::fromUtf8("Güvenlik Çalıştırma")));
        std::unique_ptr<Poppler::Page> s4(d->page(3));
        const QString t4 = s4->text(QRectF());
        QVERIFY2(t4.contains(QString::fromUtf8("İşletmeci ĞÜŞÖÇİ")), qPrintable(t4));
        QVERIFY(t4.contains(QStringLiteral("Resim")));        // the drawing's first page
        QVERIFY(!t4.contains(QStringLiteral("ikinci sayfa")));  // and only that
        // The fonts of the placed drawing and of the appended report are in this list as well, so
        // none of them may have lost its font file on the way.
        for (const Poppler::FontInfo& f : d->fonts())
            QVERIFY2(f.isEmbedded(), qPrintable(f.name()));

        // A second run gives a new document identifier.
        const QString hedef2 = yol("son2.pdf");
        son_islem::isle(ham, hedef2, m, belge_(), "tr", g, "x");
        QVERIFY(Okunan(hedef2).xmp().mid(0, 0).isEmpty());
        const QRegularExpression id(QStringLiteral("uuid:[0-9a-f-]{36}"));
        QVERIFY(id.match(Okunan(hedef2).xmp()).captured() != id.match(x).captured());
    }

    void isle_bos_kayit()
    {
        const QString ham = yol("ham_bos.pdf");
        qt_pdf(ham, {"Kapak", "Sayfa"});
        pdf::PdfLayoutRecord m;  // no revision label: the document's own (none here)
        belge::Belge b = belge_();
        // Without machine, number and author the subject keeps its separator with nothing behind
        // it, the keywords drop the missing parts together with their separators, and the author
        // key disappears.
        b.kapak.erase("makine");
        b.kapak.erase("belge_no");
        b.kapak.erase("hazirlayan");
        const QString hedef = yol("bos.pdf");
        const auto r = son_islem::isle(ham, hedef, m, b, "de", geometri(), "T");
        QCOMPARE(duz(r), QStringLiteral("{\"ek_sayfa\": 0, \"tounicode\": {\"yazi_tipi\": 1, \"eksik\": []}, "
                                        "\"pdfa\": \"2b\", \"pdfa_engel\": []}"));
        Okunan o(hedef);
        QCOMPARE(int(o.sayfalar().size()), 2);
        QCOMPARE(metni(o.info().getKey("/Subject")), QString::fromUtf8("kullanim_kilavuzu · "));
        QCOMPARE(metni(o.info().getKey("/Keywords")), QStringLiteral("nabcdefgh; de"));
        QVERIFY(!o.info().hasKey("/Author"));  // empty: removed for PDF/A
        // Turkish and English get a region in the other tests, tr-TR and en-US. A language without
        // such an entry is written as it was given.
        QCOMPARE(metni(o.kok().getKey("/Lang")), QStringLiteral("de"));
        QVERIFY(o.xmp().contains(QStringLiteral("<rdf:li>de</rdf:li>")));
        QVERIFY2(qpdf_sorunu(hedef).isEmpty(), qPrintable(qpdf_sorunu(hedef)));
    }

    void cikis_amaci()
    {
        // A raw file without output intent (and without document information)
        // gets the sRGB one; one with two keeps its first.
        Kurucu k;
        k.sayfa(Nesne::newNull());
        k.yaz(yol("amacsiz.pdf"));
        pdf::PdfLayoutRecord m;
        son_islem::isle(yol("amacsiz.pdf"), yol("amacli.pdf"), m, belge_(), "tr", geometri(), "T");
        Okunan o(yol("amacli.pdf"));
        Nesne amaclar = o.kok().getKey("/OutputIntents");
        QCOMPARE(amaclar.getArrayNItems(), 1);
        Nesne profil = amaclar.getArrayItem(0).getKey("/DestOutputProfile");
        QVERIFY(profil.isStream());
        // Three components mark the profile as an RGB one, which fits the colours the page content
        // may use.
        QCOMPARE(profil.getDict().getKey("/N").getIntValue(), 3);
        QCOMPARE(metni(o.info().getKey("/Title")), QStringLiteral("T"));
        QVERIFY2(qpdf_sorunu(yol("amacli.pdf")).isEmpty(), qPrintable(qpdf_sorunu(yol("amacli.pdf"))));

        Kurucu iki;
        iki.sayfa(Nesne::newNull());
        // The two intents differ in the private key /Ad alone, so the test can tell which of them
        // was kept.
        iki.q.getRoot().replaceKey("/OutputIntents", ayr("[<< /Type /OutputIntent /S /GTS_PDFA1 /Ad (bir) >> "
                                                        "<< /Type /OutputIntent /S /GTS_PDFA1 /Ad (iki) >>]"));
        iki.yaz(yol("iki_amac.pdf"));
        son_islem::isle(yol("iki_amac.pdf"), yol("tek_amac.pdf"), m, belge_(), "tr", geometri(), "T");
        Okunan t(yol("tek_amac.pdf"));
        QCOMPARE(t.kok().getKey("/OutputIntents").getArrayNItems(), 1);
        QCOMPARE(metni(t.kok().getKey("/OutputIntents").getArrayItem(0).getKey("/Ad")), QStringLiteral("bir"));
    }

    void outline_duzeyleri_data()
    {
        QTest::addColumn<QList<qint64>>("duzeyler");
        QTest::addColumn<QString>("beklenen");
        QTest::addColumn<int>("kok_sayisi");
        // The row names are the levels in order, and the titles are a, b, c and so on. The last
        // column is /Count at the root, that is the number of items visible when the document is
        // opened.
        QTest::newRow("1 2 2 1 2") << QList<qint64>{1, 2, 2, 1, 2} << "a(2)[b c] d(1)[e]" << 5;
        // Level 3 needs an open level 2 above it. There is none after a level 1, so the item moves
        // up to the root and does not become a child of a.
        QTest::newRow("1 3") << QList<qint64>{1, 3} << "a b" << 2;
        // Items of level 1 are open and those of level 2 closed. The visible ones are a, b, d and
        // e, which makes 4; c is hidden inside b. The last item finds no level 2 after d and goes
        // to the root.
        QTest::newRow("1 2 3 1 3") << QList<qint64>{1, 2, 3, 1, 3} << "a(1)[b(-1)[c]] d e" << 4;
        QTest::newRow("1 2 3 1 2") << QList<qint64>{1, 2, 3, 1, 2} << "a(1)[b(-1)[c]] d(1)[e]" << 4;
        // A level 2 at the start has no parent and goes to the root, but it stays a level 2: it is
        // closed and takes the following level 3 as its child. Two items are visible, a and c.
        QTest::newRow("2 ile başlar") << QList<qint64>{2, 3, 1} << "a(-1)[b] c" << 2;
        // Levels as stored, beyond any int: none of them becomes a level
        // from 1 to 3, none takes long.
        QTest::newRow("2^32 + 2") << QList<qint64>{1, 4294967298, 3} << "a b c" << 3;
        // A foreign level also ends the run of the level 1 before it. Neither of the two items of
        // level 2 finds a parent, and all six stand at the root.
        QTest::newRow("uç düzeyler") << QList<qint64>{1, std::numeric_limits<qint64>::min(), 2, -2000000000,
                                                      std::numeric_limits<qint64>::max(), 2}
                                     << "a b c d e f" << 6;
    }
    void outline_duzeyleri()
    {
        QFETCH(QList<qint64>, duzeyler);
        QFETCH(QString, beklenen);
        QFETCH(int, kok_sayisi);
        const QString ham = yol("ham_ol.pdf");
        qt_pdf(ham, {"K", "S"});
        pdf::PdfLayoutRecord m;
        // All headings lie on the second page, 1 pt apart, so the levels alone decide the shape of
        // the outline.
        for (int i = 0; i < duzeyler.size(); ++i)
            m.bolumler.append({QStringLiteral("b%1").arg(i), QString(QChar('a' + i)), duzeyler[i], 1, 100.0 + i});
        const QString hedef = yol("ol.pdf");
        son_islem::isle(ham, hedef, m, belge_(), "tr", geometri(), "T");
        Okunan o(hedef);
        QCOMPARE(agac(o.kok().getKey("/Outlines")), beklenen);
        QCOMPARE(o.kok().getKey("/Outlines").getKey("/Count").getIntValue(), kok_sayisi);
        QVERIFY2(qpdf_sorunu(hedef).isEmpty(), qPrintable(qpdf_sorunu(hedef)));
    }

    void cizim_yerlesimi_data()
    {
        QTest::addColumn<QSizeF>("boyut");
        QTest::addColumn<QString>("kutu");  // media box set afterwards, or empty
        QTest::addColumn<double>("y");
        // Between the side margins there are 496.06 pt, so a width of 100 is enlarged 4.96 times.
        // The height becomes 248 pt, far less than the space down to the bottom margin, so the
        // width is the limit.
        QTest::newRow("küçük geniş: büyütülür") << QSizeF(100, 50) << QString() << 100.0;
        // Below the caption 841.89 - 300 - 6 - 62.36 = 473.53 pt remain. The height of 400 is
        // therefore scaled by 1.18, and the width of 59 pt leaves wide, equal gaps at the sides.
        QTest::newRow("uzun: alt kenara kadar") << QSizeF(50, 400) << QString() << 300.0;
        QTest::newRow("büyük") << QSizeF(2000, 1000) << QString() << 200.0;
        // The media box does not start at the origin. A placement that takes its corner as (0, 0)
        // would land shifted by the scaled offset.
        QTest::newRow("kaymış kutu") << QSizeF(200, 200) << QStringLiteral("[50 60 150 110]") << 100.0;
    }
    void cizim_yerlesimi()
    {
        QFETCH(QSizeF, boyut);
        QFETCH(QString, kutu);
        QFETCH(double, y);
        QString cizim = yol("c.pdf");
        qt_pdf(cizim, {"C"}, boyut);
        double x0 = 0, y0 = 0, gen = boyut.width(), yuk = boyut.height();
        if (!kutu.isEmpty()) {
            QPDF q;
            q.processFile(QFile::encodeName(cizim).constData());
            Nesne(q.getAllPages()[0]).replaceKey("/MediaBox", ayr(kutu.toStdString()));
            cizim = yol("c2.pdf");
            QPDFWriter w(q, QFile::encodeName(cizim).constData());
            w.write();
            x0 = 50, y0 = 60, gen = 100, yuk = 50;
        }
        const QString ham = yol("ham_c.pdf");
        qt_pdf(ham, {"K", "S"});
        pdf::PdfLayoutRecord m;
        m.cizimler = {{"b1", 1, y, cizim}};
        const QString hedef = yol("c_son.pdf");
        const pdf::Geometri g = geometri();
        const auto r = son_islem::isle(ham, hedef, m, belge_(), "tr", g, "T");
        QCOMPARE(duz(r["pdfa"]), QStringLiteral("\"2b\""));
        QVERIFY2(qpdf_sorunu(hedef).isEmpty(), qPrintable(qpdf_sorunu(hedef)));

        Okunan o(hedef);
        QCOMPARE(int(o.sayfalar().size()), 2);
        QPDFPageObjectHelper s(o.sayfalar()[1]);
        std::string icerik;
        for (Nesne c : s.getPageContents()) {
            auto b = c.getStreamData(qpdf_dl_all);
            icerik += std::string(reinterpret_cast<const char*>(b->getBuffer()), b->getSize());
        }
        // The drawing is the last thing in the page's content. The pattern reads the two scales,
        // the two shifts and the name of the form from the matrix; the zeros between them mean
        // that nothing is rotated or skewed.
        const QRegularExpression cm(QStringLiteral("q (\\S+) 0 0 (\\S+) (\\S+) (\\S+) cm (/Fx\\d+) Do Q\\s*$"));
        const auto e = cm.match(QString::fromStdString(icerik));
        QVERIFY2(e.hasMatch(), icerik.c_str());
        const double k = e.captured(1).toDouble(), tx = e.captured(3).toDouble(), ty = e.captured(4).toDouble();
        Nesne form = s.getAttribute("/Resources", false).getKey("/XObject").getKey(e.captured(5).toStdString());
        QVERIFY(form.isStream());
        const auto bbox = form.getDict().getKey("/BBox").getArrayAsRectangle();
        // The form keeps the media box of the source as its bounding box and does not move it to
        // the origin. The shift in the matrix has to make up for that, which the sums below take
        // into account.
        QCOMPARE(bbox.llx, x0);
        QCOMPARE(bbox.ury, y0 + yuk);
        // Placed box: inside the margins, top 6 pt below the caption, centred
        // horizontally, touching the sides or the bottom margin.
        const double sol = k * x0 + tx, sag = k * (x0 + gen) + tx, alt = k * y0 + ty, ust = k * (y0 + yuk) + ty;
        const double eps = 1e-3;
        QVERIFY(std::abs(ust - (g.sayfa_h - y - 6)) < eps);
        // The gap to the left margin equals the gap to the right one. Since the margins differ, 20
        // and 15 mm, this is the middle of the text area and not of the sheet.
        QVERIFY(std::abs((sol - g.sol) - (g.sayfa_w - g.sag - sag)) < eps);
        QVERIFY(sol >= g.sol - eps && sag <= g.sayfa_w - g.sag + eps && alt >= g.alt - eps);
        // At least one limit must be reached. A drawing that is merely inside the margins would
        // pass the line above even if it were far too small.
        QVERIFY(std::abs(sol - g.sol) < eps || std::abs(alt - g.alt) < eps);
        // Small drawings have to be enlarged, not just shrunk when too wide.
        if (boyut.width() < 500 && boyut.height() < 500)
            QVERIFY(k > 1);
    }

    void engeller()
    {
        const QString ham = yol("ham_e.pdf");
        qt_pdf(ham, {"K", "S", "T"});
        Kurucu dort;
        // The four fonts are entered unsorted. The message names the first three in order and puts
        // an ellipsis for the rest, while the file below has exactly three and gets no ellipsis.
        dort.sayfa(Kurucu::fontlar({{"/A", dort.yazi("/Dd", false)},
                                    {"/B", dort.yazi("/Aa", false)},
                                    {"/C", dort.yazi("/Cc", false)},
                                    {"/D", dort.yazi("/Bb", false)}}));
        dort.yaz(yol("dort.pdf"));
        Kurucu uc;
        uc.sayfa(Kurucu::fontlar({{"/A", uc.yazi("/Aa", false)},
                                  {"/B", uc.yazi("/Bb", false)},
                                  {"/C", uc.yazi("/Cc", false)}}));
        uc.yaz(yol("uc.pdf"));
        Kurucu sahip;
        sahip.sayfa(Nesne::newNull());
        sahip.sifreli_yaz(yol("sahip_ek.pdf"), "");
        qt_pdf(yol("temiz.pdf"), {"temiz"});

        pdf::PdfLayoutRecord m;
        // The drawing with the fonts is placed twice and expected twice in the list. The clean one
        // between them must not be mentioned.
        m.cizimler = {{"c1", 1, 100, yol("dort.pdf")}, {"c2", 2, 100, yol("temiz.pdf")}, {"c3", 2, 300, yol("dort.pdf")}};
        m.ekler = {{"e1", "Ek 1: Uc", yol("uc.pdf")}, {"e2", QString::fromUtf8("Ek 2: Şifreli"), yol("sahip_ek.pdf")}};
        const QString hedef = yol("engel.pdf");
        const auto r = son_islem::isle(ham, hedef, m, belge_(), "en", geometri(), "T");
        // The obstacles take away the claim but do not stop the work: the file is written in full,
        // with both attachments, and passes the structure check.
        QCOMPARE(duz(r["pdfa"]), QStringLiteral("null"));
        QCOMPARE(duz(r["pdfa_engel"]),
                 QString::fromUtf8("[\"Ek 1: Uc: Aa, Bb, Cc\", \"Ek 2: Şifreli: şifreli dosya\", "
                                   "\"dort.pdf: Aa, Bb, Cc …\", \"dort.pdf: Aa, Bb, Cc …\"]"));
        QCOMPARE(r["ek_sayfa"].get<int>(), 2);
        Okunan o(hedef);
        QCOMPARE(int(o.sayfalar().size()), 5);
        QVERIFY(!o.xmp().contains(QStringLiteral("pdfaid")));
        QCOMPARE(metni(o.kok().getKey("/Lang")), QStringLiteral("en-US"));
        QCOMPARE(metni(o.info().getKey("/Author")), QStringLiteral("Ayse Celik"));
        QVERIFY2(qpdf_sorunu(hedef).isEmpty(), qPrintable(qpdf_sorunu(hedef)));
    }

    void hatali_girdi_data()
    {
        QTest::addColumn<QString>("durum");
        QTest::newRow("çizim yok") << "cizim_yok";
        QTest::newRow("bozuk ek") << "bozuk_ek";
        QTest::newRow("bozuk çizim") << "bozuk_cizim";
        QTest::newRow("parolalı ek") << "parolali_ek";
        QTest::newRow("sayfa dışı konum") << "konum";
        QTest::newRow("sayfa dışı çizim") << "cizim_sayfa";
        QTest::newRow("başlıksız içindekiler") << "toc";
        QTest::newRow("sıfır kutu") << "sifir_kutu";
        QTest::newRow("yersiz çizim") << "yer_yok";
        QTest::newRow("ham yok") << "ham_yok";
        QTest::newRow("yer değiştirme başarısız") << "rename";
    }
    void hatali_girdi()
    {
        QFETCH(QString, durum);
        // This test has a directory of its own, so the search for leftover temporary files sees
        // those of the current row alone.
        QTemporaryDir klasor;
        auto y = [&](const QString& a) { return klasor.filePath(a); };
        QString ham = y("ham.pdf");
        qt_pdf(ham, {"K", "S"});
        qt_pdf(y("iyi.pdf"), {"iyi"});
        pdf::PdfLayoutRecord m;
        // The record is valid up to here. Each row adds a single fault, so the exception can be
        // put down to it.
        m.bolumler = {{"b1", "1 A", 1, 1, 100}};
        if (durum == "cizim_yok")
            m.cizimler = {{"c", 1, 100, y("yok.pdf")}};
        if (durum == "bozuk_ek") {
            ortak::dosya_yaz(y("bozuk.pdf"), "%PDF-1.4\nçöp");
            m.ekler = {{"e", "Ek", y("bozuk.pdf")}};
        }
        if (durum == "bozuk_cizim") {
            // The file has a header and a catalog but no pages, so there is nothing that could be
            // placed.
            ortak::dosya_yaz(y("bozuk.pdf"), "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n");
            m.cizimler = {{"c", 1, 100, y("bozuk.pdf")}};
        }
        if (durum == "parolali_ek") {
            Kurucu k;
            k.sayfa(Nesne::newNull());
            k.sifreli_yaz(y("parola.pdf"), "gizli");
            m.ekler = {{"e", "Ek", y("parola.pdf")}};
        }
        if (durum == "konum")
            m.konum_yaz("b9", 2, 10);
        if (durum == "cizim_sayfa")
            m.cizimler = {{"c", -1, 100, y("iyi.pdf")}};
        if (durum == "toc")
            m.toc_baglari = {{1, 10, 20, "b2"}};
        if (durum == "sifir_kutu") {
            QPDF q;
            q.processFile(QFile::encodeName(y("iyi.pdf")).constData());
            // A box of zero width has no scale that would fit it to the margins.
            Nesne(q.getAllPages()[0]).replaceKey("/MediaBox", ayr("[0 0 0 100]"));
            QPDFWriter w(q, QFile::encodeName(y("sifir.pdf")).constData());
            w.write();
            m.cizimler = {{"c", 1, 100, y("sifir.pdf")}};
        }
        if (durum == "yer_yok")
            m.cizimler = {{"c", 1, 800, y("iyi.pdf")}};
        if (durum == "ham_yok")
            ham = y("olmayan.pdf");
        if (durum == "rename")
            dosya::test::yer_degistir_ayarla([](const QByteArray&, const QByteArray&) { return EACCES; });
        const QString hedef = y("hedef.pdf");
        ortak::dosya_yaz(hedef, "önceki içerik");
        bool hata = false;
        try {
            son_islem::isle(ham, hedef, m, belge_(), "tr", geometri(), "T");
        } catch (const son_islem::SonIslemHatasi& h) {
            // The type of the exception matters: the rename has to arrive as a file error and the
            // other rows as errors of this module. The wrong type leaves hata false.
            hata = durum != "rename";
            QVERIFY(!h.ileti().isEmpty());
        } catch (const dosya::DosyaHatasi&) {
            hata = durum == "rename";
        }
        // The real function is put back before anything is checked, because a failing check
        // returns at once and would leave the false one in place for later tests.
        dosya::test::yer_degistir_ayarla({});
        QVERIFY(hata);
        // Whatever went wrong, the file that was there before must be unchanged to the byte and no
        // half-written file may lie beside it.
        QCOMPARE(ortak::dosya_oku(hedef), QString::fromUtf8("önceki içerik").toUtf8());
        QVERIFY(gecici_dosyalar(klasor.path()).isEmpty());
    }

    void sifreli_ek_isle()
    {
        // An attachment that opens without the password is appended.
        const QString ham = yol("ham_s.pdf");
        qt_pdf(ham, {"K"});
        Kurucu k;
        k.sayfa(Nesne::newNull());
        k.sayfa(Nesne::newNull());
        k.sifreli_yaz(yol("s_ek.pdf"), "");
        pdf::PdfLayoutRecord m;
        m.ekler = {{"e", "Ek", yol("s_ek.pdf")}};
        const auto r = son_islem::isle(ham, yol("s_son.pdf"), m, belge_(), "tr", geometri(), "T");
        QCOMPARE(r["ek_sayfa"].get<int>(), 2);
        QCOMPARE(duz(r["pdfa_engel"]), QString::fromUtf8("[\"Ek: şifreli dosya\"]"));
        // The encryption of the attachment must not pass over to the output. It is recorded as an
        // obstacle, though the pages were taken.
        QVERIFY(!Okunan(yol("s_son.pdf")).q->isEncrypted());
        QVERIFY2(qpdf_sorunu(yol("s_son.pdf")).isEmpty(), qPrintable(qpdf_sorunu(yol("s_son.pdf"))));
    }

    // An attachment's links to its own pages, later ones too, and to its own
    // named destinations (name tree, old /Dests, go-to actions) still lead
    // to the same pages once it is appended.
    void ek_baglari()
    {
        const QString ham = yol("ham_b.pdf");
        qt_pdf(ham, {"K", "S"});
        qt_pdf(yol("bagli_ham.pdf"), {"Ek A", "Ek B", "Ek C"});
        {
            QPDF q;
            q.processFile(QFile::encodeName(yol("bagli_ham.pdf")).constData());
            std::vector<Nesne> p = q.getAllPages();
            auto bag = [&](int sayfa, Nesne hedef, const char* anahtar = "/Dest") {
                Nesne b = q.makeIndirectObject(ayr("<< /Type /Annot /Subtype /Link /Rect [10 10 50 50] >>"));
                b.replaceKey(anahtar, hedef);
                // A page may get several links. The first creates the array; later ones are
                // appended through a handle that shares it with the page.
                Nesne notlar = p[size_t(sayfa)].getKey("/Annots");
                if (!notlar.isArray())
                    p[size_t(sayfa)].replaceKey("/Annots", Nesne::newArray({b}));
                else
                    notlar.appendItem(b);
            };
            bag(0, Nesne::newArray({p[2], ayr("/XYZ"), ayr("0"), ayr("800"), ayr("null")}));  // a later page
            bag(0, Nesne::newUnicodeString("bolum-b"));                                          // a named one
            Nesne git = ayr("<< /S /GoTo /D (bolum-c) >>");
            bag(1, git, "/A");                                                                   // through an action
            bag(1, Nesne::newName("/eski"));                                                     // old-style name
            bag(2, Nesne::newArray({p[0], ayr("/Fit")}));                                        // an earlier page
            Nesne agac = q.makeIndirectObject(Nesne::newDictionary());
            // The second name gets a dictionary for the moment, which then receives its target
            // under /D. A destination may be stored as a plain array or in such a dictionary, and
            // both forms have to be followed.
            agac.replaceKey("/Names", Nesne::newArray({Nesne::newString("bolum-b"), Nesne::newArray({p[1], ayr("/Fit")}),
                                                       Nesne::newString("bolum-c"), ayr("<< >>")}));
            agac.getKey("/Names").getArrayItem(3).replaceKey("/D", Nesne::newArray({p[2], ayr("/Fit")}));
            Nesne adlar = Nesne::newDictionary();
            adlar.replaceKey("/Dests", agac);
            q.getRoot().replaceKey("/Names", adlar);
            Nesne eski = Nesne::newDictionary();
            // The older form keeps destinations in a dictionary of the catalog, with names as keys
            // and not strings in a tree.
            eski.replaceKey("/eski", Nesne::newArray({p[2], ayr("/Fit")}));
            q.getRoot().replaceKey("/Dests", eski);
            QPDFWriter w(q, QFile::encodeName(yol("bagli.pdf")).constData());
            w.write();
        }
        pdf::PdfLayoutRecord m;
        m.konum_yaz("b00000001", 1, 100);
        m.ekler = {{"e", "Ek", yol("bagli.pdf")}};
        const QString hedef = yol("bagli_son.pdf");
        son_islem::isle(ham, hedef, m, belge_(), "tr", geometri(), "T");
        QVERIFY2(qpdf_sorunu(hedef).isEmpty(), qPrintable(qpdf_sorunu(hedef)));

        // The attachment's pages are 3 to 5 (poppler counts from 1).
        std::unique_ptr<Poppler::Document> d = Poppler::Document::load(hedef);
        QVERIFY(d);
        // The raw file has two pages, so A, B and C become 3, 4 and 5. Page A leads to C and B,
        // page B twice to C, and page C back to A. The lists are sorted, since the order of the
        // links does not matter.
        const QList<QList<int>> beklenen{{4, 5}, {5, 5}, {3}};
        for (int i = 0; i < 3; ++i) {
            std::unique_ptr<Poppler::Page> sayfa(d->page(2 + i));
            QList<int> hedefler;
            for (const auto& l : sayfa->links()) {
                QCOMPARE(l->linkType(), Poppler::Link::Goto);
                const Poppler::LinkDestination h = static_cast<Poppler::LinkGoto*>(l.get())->destination();
                // The link may have stayed a name or been turned into an explicit target. Either
                // is accepted as long as it ends on the right page.
                hedefler << (h.destinationName().isEmpty() ? h.pageNumber()
                                                           : d->linkDestination(h.destinationName())->pageNumber());
            }
            std::sort(hedefler.begin(), hedefler.end());
            QCOMPARE(hedefler, beklenen[i]);
        }
        // The output's own named destinations are unchanged.
        QCOMPARE(d->linkDestination(QStringLiteral("b00000001"))->pageNumber(), 2);
    }

    // An attachment's large streams under a filter the library's writer
    // keeps reach the output as they are in it: the same raw data
    // (decrypted), /Filter and /DecodeParms. Those under a filter it decodes
    // (the ASCII ones, which PDF/A-2 forbids like LZW) or none are its own
    // to write, deflated. Either way the file is sound, every object where
    // the cross-reference table says, the picture's data whole and the
    // attachment's page drawn.
    void buyuk_ek_akislari_data()
    {
        QTest::addColumn<QString>("suzgec");
        QTest::addColumn<bool>("sifreli");
        QTest::addColumn<bool>("aynen");
        QTest::newRow("flate") << "flate" << false << true;
        QTest::newRow("flate parametreli") << "flate parametreli" << false << true;
        QTest::newRow("flate, şifreli") << "flate" << true << true;
        QTest::newRow("ascii hex") << "hex" << false << false;
        QTest::newRow("süzgeçsiz") << "" << false << false;
    }
    void buyuk_ek_akislari()
    {
        QFETCH(QString, suzgec);
        QFETCH(bool, sifreli);
        QFETCH(bool, aynen);
        // The label keeps the files of the rows apart: "flate" gives 05 and the encrypted one 15,
        // while the form with parameters gives 017.
        const QString etiket = QString::number(int(sifreli)) + QString::number(suzgec.size());
        const QString ham = yol("ham_buyuk.pdf");
        qt_pdf(ham, {"K", "L"});
        qt_pdf(yol("buyuk_kaynak.pdf"), {"Ek A", "Ek B"});
        const QString ek = yol("buyuk_ek_" + etiket + ".pdf");
        buyuk_resimli_ek(yol("buyuk_kaynak.pdf"), ek, 3 << 20, suzgec, sifreli);
        pdf::PdfLayoutRecord m;
        // The same file is attached twice, so its pages are at 2 and 3 and again at 4 and 5. The
        // picture is on the first page of each copy, hence the indices 2 and 4 below.
        m.ekler = {{"e", "Ek", ek}, {"f", "Ek 2", ek}};
        const QString hedef = yol("buyuk_son_" + etiket + ".pdf");
        const auto r = son_islem::isle(ham, hedef, m, belge_(), "tr", geometri(), "T");
        QCOMPARE(r["ek_sayfa"].get<int>(), 4);
        QVERIFY2(qpdf_sorunu(hedef).isEmpty(), qPrintable(qpdf_sorunu(hedef)));
        Okunan o(hedef);
        Okunan k(ek);
        const Im9 asil = im9(k.sayfalar().at(0));
        // Makes sure that the source really holds the full picture; otherwise the comparisons
        // could be between two empty strings.
        QCOMPARE(asil.cozulmus.size(), size_t(3 << 20));
        for (const int i : {2, 4}) {
            const Im9 yazilan = im9(o.sayfalar().at(static_cast<size_t>(i)));
            QVERIFY(yazilan.cozulmus == asil.cozulmus);
            // For a filter that is kept, the stored bytes and their description have to be
            // identical. For the others only the decoded picture must match, and the output
            // carries it deflated.
            if (aynen) {
                QVERIFY(yazilan.ham == asil.ham);
                QCOMPARE(yazilan.suzgec, asil.suzgec);
                QCOMPARE(yazilan.parametre, asil.parametre);
            } else {
                QCOMPARE(yazilan.suzgec, std::string("/FlateDecode"));
            }
        }
        // No placeholder is left in the file.
        QVERIFY(!ortak::dosya_oku(hedef).contains("NuvelYer"));
        // poppler draws the attachment's page with its picture.
        std::unique_ptr<Poppler::Document> p(Poppler::Document::load(hedef));
        QVERIFY(p && !p->isLocked());
        const QImage g = p->page(2)->renderToImage(36, 36).convertToFormat(QImage::Format_RGB32);
        QVERIFY(!g.isNull());
        int renkli = 0;  // the picture's noise: 100 x 100 pixels at 36 dpi
        for (int y = 0; y < g.height(); ++y)
            for (int x = 0; x < g.width(); ++x)
                renkli += qGray(g.pixel(x, y)) > 40 && qGray(g.pixel(x, y)) < 215;
        // The picture is 200 pt wide, so at 36 dpi it covers 100 x 100 = 10,000 pixels. White
        // paper and black text fall outside the range counted, so 8,000 hits cannot come from the
        // rest of the page.
        QVERIFY2(renkli > 8000, qPrintable(QString::number(renkli)));
    }

    // Where the library's output is not as its placeholders were laid out
    // (here one found twice), nothing of it is used: the streams are put
    // back and the library writes them from the attachment's bytes itself.
    void buyuk_akis_geri_alinir()
    {
        qt_pdf(yol("geri_kaynak.pdf"), {"Ek"});
        const QString ek = yol("geri_ek.pdf");
        buyuk_resimli_ek(yol("geri_kaynak.pdf"), ek, 2 << 20, QStringLiteral("flate"), false);
        QPDF q;
        q.processFile(QFile::encodeName(ek).constData());
        QPDF w;
        w.emptyPDF();
        son_islem::ic::BuyukAkislar b;
        // The calls come in the order of a write: isaretle on the source, then the copying of the
        // page, then isaretleri_kaldir, and yer_tut on the new document last. The source document
        // has to stay open until the final write, because qpdf reads copied streams from it.
        b.isaretle(q);
        QPDFPageDocumentHelper(w).addPage(q.getAllPages().at(0), false);
        b.isaretleri_kaldir();
        QVERIFY(b.yer_tut(w, "tohum"));
        const std::unique_ptr<std::FILE, int (*)(std::FILE*)> ara(std::tmpfile(), &std::fclose);
        QVERIFY(ara);
        {
            QPDFWriter y(w);
            // The writer is told not to close the file, which the smart pointer does. It is still
            // needed for reading and for the line appended below.
            y.setOutputFile("ara", ara.get(), false);
            y.setNewlineBeforeEndstream(true);
            y.write();
        }
        // The bytes may still be in the buffer of the C library. They have to be flushed before
        // they can be read through the file descriptor.
        std::fflush(ara.get());
        QFile okunan;
        // The QFile shares the descriptor and does not close it. Since both also share the
        // position in the file, it is moved to the start here and to the end again before the next
        // write.
        QVERIFY(okunan.open(fileno(ara.get()), QIODevice::ReadOnly, QFileDevice::DontCloseHandle));
        QVERIFY(okunan.seek(0));
        const QByteArray cikti = okunan.readAll();
        const qsizetype yer = cikti.indexOf("NuvelYer-");
        QVERIFY(yer > 0);
        std::fseek(ara.get(), 0, SEEK_END);
        // The 73 bytes are "NuvelYer-", nine characters, and the 64 that follow. Written behind a
        // percent sign they are a mere comment to a PDF reader, but the placeholder now occurs
        // twice in the file.
        std::fputs(("%" + cikti.mid(yer, 73) + "\n").constData(), ara.get());
        // The doubled placeholder has to be refused. geri_al then puts the streams back, and the
        // document is written again without the intermediate file.
        QVERIFY(!b.oku(ara.get()));
        b.geri_al();
        const QString hedef = yol("geri_son.pdf");
        {
            QPDFWriter y(w, QFile::encodeName(hedef).constData());
            y.write();
        }
        QVERIFY2(qpdf_sorunu(hedef).isEmpty(), qPrintable(qpdf_sorunu(hedef)));
        QVERIFY(!ortak::dosya_oku(hedef).contains("NuvelYer"));
        Okunan o(hedef);
        const Im9 asil = im9(q.getAllPages().at(0));
        const Im9 yazilan = im9(o.sayfalar().at(0));
        QVERIFY(!asil.ham.empty());
        QVERIFY(yazilan.ham == asil.ham);
        QCOMPARE(yazilan.suzgec, asil.suzgec);
    }

    // An attachment's bytes are held once by its write: a 48 MB deflated
    // picture stream raises the peak memory by little more than its own
    // size (the library's writer would hold it two to four times over
    // besides).
    void buyuk_ek_bir_kez_tutulur()
    {
        const qsizetype bayt = qsizetype(48) << 20;
        const QString ham = yol("ham_bellek.pdf");
        qt_pdf(ham, {"K"});
        qt_pdf(yol("bellek_kaynak.pdf"), {"Ek"});
        const QString ek = yol("bellek_ek.pdf");
        buyuk_resimli_ek(yol("bellek_kaynak.pdf"), ek, bayt, QStringLiteral("flate"), false);
        pdf::PdfLayoutRecord m;
        m.ekler = {{"e", "Ek", ek}};
        const QString hedef = yol("bellek_son.pdf");
        // The reset comes after the test files have been made, so that the memory used for the 48
        // MB picture does not hide the peak of the call under test.
        if (!tepe_bellegi_sifirla())
            QSKIP("this system cannot reset the peak memory of a process");
        const qint64 once = tepe_bellek_kb();
        son_islem::isle(ham, hedef, m, belge_(), "tr", geometri(), "T");
        const qint64 artis = (tepe_bellek_kb() - once) * 1024;
        // The limit is one and a half times the picture, 72 MB for 48 MB. One copy fits with 24 MB
        // to spare, whereas a second copy would need 96 MB.
        QVERIFY2(artis < bayt * 3 / 2, qPrintable(QStringLiteral("%1 MB").arg(artis >> 20)));
        QVERIFY2(qpdf_sorunu(hedef).isEmpty(), qPrintable(qpdf_sorunu(hedef)));
        // Random data do not shrink, so an output smaller than the picture would mean that part of
        // it is missing.
        QCOMPARE(QFileInfo(hedef).size() > bayt, true);
    }

    // Within a write the attachment is what the write read first: a FIFO or
    // another PDF swapped in for it later is never read (no hang), the pages
    // appended and the obstacle check are the first bytes'.
    void ek_anliktan_data()
    {
        QTest::addColumn<bool>("boru");
        QTest::newRow("boru") << true;
        QTest::newRow("baska pdf") << false;
    }
    void ek_anliktan()
    {
        QFETCH(bool, boru);
        const QString ham = yol("ham_a.pdf");
        qt_pdf(ham, {"K"});
        const QString ek = yol(boru ? "anlik_boru.pdf" : "anlik_pdf.pdf");
        qt_pdf(ek, {"Ek A", "Ek B"});
        const QString hedef = yol(boru ? "anlik_son_boru.pdf" : "anlik_son_pdf.pdf");
        pdf::PdfLayoutRecord m;
        m.ekler = {{"e", "Ek", ek}};
        // The scope has to be open before the attachment is read for the first time. The digest
        // taken here is compared with another reading at the end.
        const kaynak::EkKapsami kapsam;
        const QString ozet = kaynak::ek_oku(ek)->ozet;
        QVERIFY(QFile::remove(ek));
        if (boru) {
            // Opening a pipe for reading blocks until somebody writes to it. A write that goes
            // back to the path would therefore hang and not fail.
            QCOMPARE(::mkfifo(QFile::encodeName(ek).constData(), 0600), 0);
        } else {
            Kurucu k;
            // The file put in its place has five pages and the first one two, so the page count in
            // the result tells which of them was used.
            for (int i = 0; i < 5; ++i)
                k.sayfa(Nesne::newNull());
            k.yaz(ek);
        }
        // The write runs in a thread of its own, so that a hang can be noticed after 30 seconds.
        // The scope is handed on through its snapshot, and the thread opens a second one on the
        // same snapshot.
        auto is = std::async(std::launch::async, [&] {
            const kaynak::EkKapsami ayni(kapsam.anlik());
            return son_islem::isle(ham, hedef, m, belge_(), "tr", geometri(), "T");
        });
        const bool bitti = is.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        // After a hang this call comes before the check. The future made by std::async waits for
        // its thread when it is destroyed, so failing first would block the whole test program.
        if (!bitti)
            ortak::boruyu_birak(ek);
        QVERIFY(bitti);
        const auto r = is.get();
        QCOMPARE(r["ek_sayfa"].get<int>(), 2);
        QCOMPARE(duz(r["pdfa_engel"]), QStringLiteral("[]"));
        // Within the scope the attachment still reads as it did at first, although another file or
        // a pipe lies at its path by now.
        QCOMPARE(kaynak::ek_oku(ek)->ozet, ozet);
        QVERIFY2(qpdf_sorunu(hedef).isEmpty(), qPrintable(qpdf_sorunu(hedef)));
    }

    // An attachment's link to a name it does not define loses its target
    // (the annotation stays, neither /Dest nor /A): never a jump into the
    // main document, whose destination of that name is defined. The name of
    // the main document's block, the name of nothing, through /Dest, a go-to
    // action and a go-to chained behind another action; a name it defines
    // still leads to its own page.
    void ek_tanimsiz_baglar()
    {
        const QString ham = yol("ham_t.pdf");
        qt_pdf(ham, {"K", "S"});
        qt_pdf(yol("tanimsiz_ham.pdf"), {"Ek A", "Ek B"});
        {
            QPDF q;
            q.processFile(QFile::encodeName(yol("tanimsiz_ham.pdf")).constData());
            std::vector<Nesne> p = q.getAllPages();
            Nesne notlar = Nesne::newArray();
            // The links go into one array in this order, and the checks below address them by
            // index: three that lose their target, the web link and the one that stays.
            auto bag = [&](const char* anahtar, Nesne hedef) {
                Nesne b = q.makeIndirectObject(ayr("<< /Type /Annot /Subtype /Link /Rect [10 10 50 50] >>"));
                b.replaceKey(anahtar, hedef);
                notlar.appendItem(b);
            };
            bag("/Dest", Nesne::newUnicodeString("b00000001"));                   // the main document's block
            bag("/Dest", Nesne::newName("/yok"));                                 // old-style, undefined
            bag("/A", ayr("<< /S /GoTo /D (b00000001) >>"));                      // through an action
            bag("/A", ayr("<< /S /URI /URI (https://ornek.test/) /Next << /S /GoTo /D (b00000001) >> >>"));
            bag("/Dest", Nesne::newUnicodeString("kendi"));                       // defined: page B
            p[0].replaceKey("/Annots", notlar);
            Nesne agac = q.makeIndirectObject(Nesne::newDictionary());
            agac.replaceKey("/Names", Nesne::newArray({Nesne::newString("kendi"), Nesne::newArray({p[1], ayr("/Fit")})}));
            Nesne adlar = Nesne::newDictionary();
            adlar.replaceKey("/Dests", agac);
            q.getRoot().replaceKey("/Names", adlar);
            QPDFWriter w(q, QFile::encodeName(yol("tanimsiz.pdf")).constData());
            w.write();
        }
        pdf::PdfLayoutRecord m;
        // Gives the main document a destination with the name the attachment uses but does not
        // define. Without it a wrongly kept name would lead nowhere and the error would not show.
        m.konum_yaz("b00000001", 1, 100);
        m.ekler = {{"e", "Ek", yol("tanimsiz.pdf")}};
        const QString hedef = yol("tanimsiz_son.pdf");
        son_islem::isle(ham, hedef, m, belge_(), "tr", geometri(), "T");
        QVERIFY2(qpdf_sorunu(hedef).isEmpty(), qPrintable(qpdf_sorunu(hedef)));

        Okunan o(hedef);
        // The raw file has two pages, so index 2 is the first page of the attachment and 3 its
        // second.
        Nesne n = o.sayfalar()[2].getKey("/Annots");
        QVERIFY(n.isArray());
        QCOMPARE(n.getArrayNItems(), 5);
        for (int i = 0; i < 3; ++i) {
            Nesne a = n.getArrayItem(i);
            QVERIFY2(!a.hasKey("/Dest") && !a.hasKey("/A"), a.unparseResolved().c_str());
            QVERIFY(a.getKey("/Subtype").isNameAndEquals("/Link"));
        }
        // The web link stays, without the jump chained behind it.
        Nesne uri = n.getArrayItem(3).getKey("/A");
        QVERIFY(uri.getKey("/S").isNameAndEquals("/URI"));
        QVERIFY(!uri.hasKey("/Next"));
        Nesne kendi = n.getArrayItem(4).getKey("/Dest");
        // The name has been turned into an explicit target on the copied page, so it no longer
        // depends on a name tree.
        QVERIFY(kendi.isArray());
        QCOMPARE(o.sira(kendi.getArrayItem(0)), 3);

        // Poppler sees one jump only, to the attachment's own second page.
        std::unique_ptr<Poppler::Document> d = Poppler::Document::load(hedef);
        QVERIFY(d);
        std::unique_ptr<Poppler::Page> sayfa(d->page(2));
        QList<int> hedefler;
        for (const auto& l : sayfa->links())
            if (l->linkType() == Poppler::Link::Goto) {
                const Poppler::LinkDestination h = static_cast<Poppler::LinkGoto*>(l.get())->destination();
                hedefler << (h.destinationName().isEmpty() ? h.pageNumber()
                                                           : d->linkDestination(h.destinationName())->pageNumber());
            }
        QCOMPARE(hedefler, QList<int>{4});
        QCOMPARE(d->linkDestination(QStringLiteral("b00000001"))->pageNumber(), 2);
    }

    // Fonts used only in the appearance of an annotation count as well.
    void gomulmemis_gorunum_data()
    {
        QTest::addColumn<QString>("gorunum");  // the /AP dictionary; F is the appearance form
        QTest::addColumn<bool>("gomulu");
        QTest::addColumn<QStringList>("beklenen");
        QTest::newRow("normal") << "<< /N F >>" << false << QStringList{"Helvetica"};
        QTest::newRow("durumlar") << "<< /N << /Off F >> >>" << false << QStringList{"Helvetica"};
        QTest::newRow("basılı") << "<< /D F >>" << false << QStringList{"Helvetica"};
        QTest::newRow("gömülü") << "<< /N F /R F >>" << true << QStringList{};
    }
    void gomulmemis_gorunum()
    {
        QFETCH(QString, gorunum);
        QFETCH(bool, gomulu);
        QFETCH(QStringList, beklenen);
        Kurucu k;
        Nesne s = k.sayfa(Nesne::newNull());
        // The form draws through a form of its own that uses the font.
        Nesne ic = k.akis("BT /F1 9 Tf (x) Tj ET", "<< /Type /XObject /Subtype /Form /BBox [0 0 9 9] >>");
        // The font lies two forms below the annotation: the appearance draws /Ic, and /Ic uses the
        // font. The page itself has no resources.
        ic.getDict().replaceKey("/Resources", Kurucu::fontlar({{"/F1", k.yazi("/Helvetica", gomulu)}}));
        Nesne f = k.akis("/Ic Do", "<< /BBox [0 0 9 9] >>");
        Nesne r = Nesne::newDictionary();
        r.replaceKey("/XObject", Nesne::newDictionary());
        r.getKey("/XObject").replaceKey("/Ic", ic);
        f.getDict().replaceKey("/Resources", r);
        // A form cannot be written in the parsed text, so each F is first turned into 0. The loop
        // then puts the form in place of the numbers, or under /Off where the appearance is a
        // dictionary of states.
        Nesne ap = ayr(gorunum.replace("F", "0").toStdString());
        for (const char* t : {"/N", "/R", "/D"}) {
            Nesne g = ap.getKey(t);
            if (g.isInteger())
                ap.replaceKey(t, f);
            else if (g.isDictionary())
                g.replaceKey("/Off", f);
        }
        Nesne not_ = k.dolayli("<< /Type /Annot /Subtype /FreeText /Rect [0 0 9 9] >>");
        not_.replaceKey("/AP", ap);
        s.replaceKey("/Annots", Nesne::newArray({not_}));
        const QString dosya = yol("gorunum.pdf");
        k.yaz(dosya);
        QCOMPARE(son_islem::gomulmemis_yazi_tipleri(dosya), beklenen);
        if (gomulu)
            return;
        // Appended, such an attachment bars the PDF/A claim.
        const QString ham = yol("ham_g.pdf");
        qt_pdf(ham, {"K"});
        pdf::PdfLayoutRecord m;
        m.ekler = {{"e", "Ek", dosya}};
        const auto sonuc = son_islem::isle(ham, yol("gorunum_son.pdf"), m, belge_(), "tr", geometri(), "T");
        QCOMPARE(duz(sonuc["pdfa"]), QStringLiteral("null"));
        // An appearance other than the normal one bars it too.
        const bool baska = gorunum.contains(QStringLiteral("/D")) || gorunum.contains(QStringLiteral("/R"));
        QCOMPARE(duz(sonuc["pdfa_engel"]),
                 baska ? QString::fromUtf8("[\"Ek: Helvetica, notta normal görünümden başka görünüm (/R, /D)\"]")
                       : QStringLiteral("[\"Ek: Helvetica\"]"));
        QVERIFY(!Okunan(yol("gorunum_son.pdf")).xmp().contains(QStringLiteral("pdfaid")));
    }

    // What an attachment or a drawing brings into the output that PDF/A-2b
    // forbids withholds the identity, with the file and the obstacle named;
    // what it allows (or what never reaches the output) keeps it. A drawing
    // brings only what its first page draws.
    void pdfa_icerik_engeli_data()
    {
        QTest::addColumn<bool>("cizim");       // placed as a drawing, else appended
        QTest::addColumn<QString>("kurgu");    // what the file holds (see pdfa_kurgusu)
        QTest::addColumn<QString>("beklenen");  // the obstacle; empty: 2b stays
        const QString cmyk = QString::fromUtf8("çıkış amacıyla uyuşmayan DeviceCMYK renk");
        // The row name is made of the way the file is used and the name of its content, for
        // example "ek k" or "çizim k", so a failure shows both.
        auto satir = [](bool cizim, const char* kurgu, const QString& beklenen) {
            QTest::addRow("%s %s", cizim ? "çizim" : "ek", kurgu) << cizim << QString::fromUtf8(kurgu) << beklenen;
        };
        // Resources and content count alike for both uses, so these rows run twice. Those after
        // the loop concern annotations, page actions or later pages, where the two uses differ.
        for (bool cizim : {false, true}) {
            satir(cizim, "sağlam", {});
            satir(cizim, "rgb gri icc", {});
            satir(cizim, "dizgi yorum", {});
            satir(cizim, "k", cmyk);
            satir(cizim, "K", cmyk);
            satir(cizim, "cs", cmyk);
            satir(cizim, "kaçışlı ad", cmyk);
            satir(cizim, "renk kaynağı", cmyk);
            satir(cizim, "ayırma", cmyk);
            satir(cizim, "resim cmyk", cmyk);
            satir(cizim, "iç form", cmyk);
            satir(cizim, "desen", cmyk);
            satir(cizim, "gölgeleme", cmyk);
            satir(cizim, "grup", cmyk);
            satir(cizim, "satır içi cmyk", cmyk);
            satir(cizim, "satır içi ara", QString::fromUtf8("ara değerlemeli resim (/Interpolate)"));
            satir(cizim, "ara değerleme", QString::fromUtf8("ara değerlemeli resim (/Interpolate)"));
            satir(cizim, "tr", QString::fromUtf8("aktarım işlevi (/TR)"));
            satir(cizim, "tr2", QString::fromUtf8("aktarım işlevi (/TR2)"));
            satir(cizim, "tr2 varsayılan", {});
            satir(cizim, "maske tr", QString::fromUtf8("aktarım işlevi (/TR)"));
            satir(cizim, "döngü", {});
            satir(cizim, "derin", QString::fromUtf8("denetlenemeyecek kadar iç içe nesne"));
        }
        // (A drawing whose content does not decode is not placed at all.)
        satir(false, "çözülemeyen", QString::fromUtf8("çözülemeyen içerik akışı"));
        // Only the first page of a drawing is placed, without its annotations.
        satir(true, "ikinci sayfa k", {});
        satir(false, "ikinci sayfa k", cmyk);
        satir(true, "görünümsüz not", {});
        satir(false, "görünümsüz not", QString::fromUtf8("görünümü olmayan not (/Text)"));
        satir(true, "sayfa aa", {});
        satir(false, "sayfa aa", QString::fromUtf8("sayfada ek eylem (/AA)"));
        satir(false, "görünümsüz bağ", {});
        // A pop-up needs no appearance; its markup annotation, met first
        // through it, is still looked at.
        satir(false, "açılır not", QString::fromUtf8("görünümü olmayan not (/Square)"));
        satir(false, "basılmaz not", {});  // every annotation is made printable
        satir(false, "javascript", QString::fromUtf8("yasak eylem (/JavaScript)"));
        satir(false, "zincirde launch", QString::fromUtf8("yasak eylem (/Launch)"));
        satir(false, "adlı yazdır", QString::fromUtf8("yasak eylem (/Named /Print)"));
        satir(false, "adlı sonraki", {});
        satir(false, "pencere aa", QString::fromUtf8("notta ek eylem (/AA)"));
        satir(false, "alan aa", QString::fromUtf8("notta ek eylem (/AA)"));
        satir(false, "dosya eki", QString::fromUtf8("gömülü dosya (/FileAttachment)"));
        satir(false, "ses notu", QString::fromUtf8("yasak not türü (/Sound)"));
        satir(false, "görünümde cmyk", cmyk);
        // The catalogue of an attachment is not taken over: its /AA,
        // /OpenAction and embedded files never reach the output.
        satir(false, "katalog", {});
    }
    void pdfa_icerik_engeli()
    {
        QFETCH(bool, cizim);
        QFETCH(QString, kurgu);
        QFETCH(QString, beklenen);
        QTemporaryDir klasor;
        const QString dosya = klasor.filePath(QStringLiteral("dis.pdf"));
        pdfa_kurgusu(kurgu, dosya);
        // An unknown name fails inside the helper, which then returns without a file. Going on
        // would add misleading failures.
        if (QTest::currentTestFailed())
            return;
        const QString ham = klasor.filePath(QStringLiteral("ham.pdf"));
        qt_pdf(ham, {"K", "S"});
        pdf::PdfLayoutRecord m;
        if (cizim)
            m.cizimler = {{"c", 1, 100, dosya}};
        else
            m.ekler = {{"e", "Ek 1: Rapor", dosya}};
        const QString hedef = klasor.filePath(QStringLiteral("son.pdf"));
        const auto r = son_islem::isle(ham, hedef, m, belge_(), "tr", geometri(), "T");
        if (kurgu != QString::fromUtf8("çözülemeyen"))  // the attachment's damage is its own
            QVERIFY2(qpdf_sorunu(hedef).isEmpty(), qPrintable(qpdf_sorunu(hedef)));
        Okunan o(hedef);
        if (beklenen.isEmpty()) {
            QCOMPARE(duz(r["pdfa_engel"]), QStringLiteral("[]"));
            QCOMPARE(duz(r["pdfa"]), QStringLiteral("\"2b\""));
            QVERIFY(o.xmp().contains(QStringLiteral("pdfaid:part=\"2\"")));
        } else {
            // The obstacle starts with the file name for a drawing and with the title for an
            // attachment.
            const QString ad = cizim ? QStringLiteral("dis.pdf") : QStringLiteral("Ek 1: Rapor");
            // The list has to hold exactly one entry, so a second obstacle reported by mistake
            // fails the row as well.
            QCOMPARE(duz(r["pdfa_engel"]), duz(json::Deger::array({json::s(ad + QStringLiteral(": ") + beklenen)})));
            QCOMPARE(duz(r["pdfa"]), QStringLiteral("null"));
            QVERIFY(!o.xmp().contains(QStringLiteral("pdfaid")));
        }
        if (kurgu == QString::fromUtf8("basılmaz not")) {
            Nesne n = o.sayfalar()[2].getKey("/Annots").getArrayItem(0);
            QCOMPARE(n.getKey("/F").getIntValue(), 4);
        }
        if (kurgu == QLatin1String("katalog")) {
            // The source has these keys in its catalog, so their absence here shows that pages
            // were taken over and the catalog was not.
            QVERIFY(!o.kok().hasKey("/AA"));
            QVERIFY(!o.kok().hasKey("/OpenAction"));
            QVERIFY(!o.kok().getKey("/Names").hasKey("/EmbeddedFiles"));
            QVERIFY(!o.kok().getKey("/Names").hasKey("/JavaScript"));
        }
    }

    // An attachment's additional actions (a page's opening and closing, a
    // widget's entering and leaving, ...) that go to a name it does not
    // define go, as those of /A do: never a jump into the main document.
    // A go-to to a name it defines becomes an explicit one to its own page;
    // an /AA left empty goes; what else the /AA holds stays and still
    // withholds PDF/A.
    void ek_aa_gotolari()
    {
        const QString ham = yol("ham_aa.pdf");
        qt_pdf(ham, {"K", "S"});
        qt_pdf(yol("aa_ham.pdf"), {"Ek A", "Ek B"});
        {
            QPDF q;
            q.processFile(QFile::encodeName(yol("aa_ham.pdf")).constData());
            std::vector<Nesne> p = q.getAllPages();
            // The opening action goes to a name the attachment lacks, the closing one to a name it
            // defines. One dictionary thus has an entry to drop and one to keep.
            p[0].replaceKey("/AA", ayr("<< /O << /S /GoTo /D (b00000001) >> /C << /S /GoTo /D (kendi) >> >>"));
            p[1].replaceKey("/AA", ayr("<< /O << /S /GoTo /D /yok >> >>"));
            Nesne gorunum = q.makeIndirectObject(Nesne::newStream(&q, ""));
            gorunum.getDict().replaceKey("/BBox", ayr("[0 0 9 9]"));
            Nesne pencere = q.makeIndirectObject(
                ayr("<< /Type /Annot /Subtype /Widget /FT /Btn /T (a) /Rect [10 10 50 50] /F 4 >>"));
            pencere.replaceKey("/AP", Nesne::newDictionary());
            pencere.getKey("/AP").replaceKey("/N", gorunum);
            // Three cases in one widget: /E has to vanish, /X has to stay but lose the jump
            // chained behind it, and /D has to become an explicit target.
            pencere.replaceKey("/AA", ayr("<< /E << /S /GoTo /D (b00000001) >> "
                                          "/X << /S /URI /URI (https://ornek.test/) /Next [<< /S /GoTo /D (b00000001) >>] >> "
                                          "/D << /S /GoTo /D (kendi) >> >>"));
            // The second widget has a single action, with an undefined target. Once it is gone /AA
            // would be empty, so the key itself has to go and the widget stays.
            Nesne yalniz = q.makeIndirectObject(
                ayr("<< /Type /Annot /Subtype /Widget /FT /Btn /T (b) /Rect [60 10 90 50] /F 4 >>"));
            yalniz.replaceKey("/AP", pencere.getKey("/AP"));
            yalniz.replaceKey("/AA", ayr("<< /U << /S /GoTo /D (b00000001) >> >>"));
            p[0].replaceKey("/Annots", Nesne::newArray({pencere, yalniz}));
            Nesne agac = q.makeIndirectObject(Nesne::newDictionary());
            agac.replaceKey("/Names", Nesne::newArray({Nesne::newString("kendi"), Nesne::newArray({p[1], ayr("/Fit")})}));
            Nesne adlar = Nesne::newDictionary();
            adlar.replaceKey("/Dests", agac);
            q.getRoot().replaceKey("/Names", adlar);
            QPDFWriter w(q, QFile::encodeName(yol("aa.pdf")).constData());
            w.write();
        }
        pdf::PdfLayoutRecord m;
        m.konum_yaz("b00000001", 1, 100);
        m.ekler = {{"e", "Ek", yol("aa.pdf")}};
        const QString hedef = yol("aa_son.pdf");
        const auto r = son_islem::isle(ham, hedef, m, belge_(), "tr", geometri(), "T");
        QVERIFY2(qpdf_sorunu(hedef).isEmpty(), qPrintable(qpdf_sorunu(hedef)));
        // The actions that remain still withhold the claim: one entry for the page and one for the
        // annotation, though two pages and two widgets had such actions before.
        QCOMPARE(duz(r["pdfa_engel"]), QString::fromUtf8("[\"Ek: sayfada ek eylem (/AA), notta ek eylem (/AA)\"]"));

        Okunan o(hedef);
        // The attachment's pages are 2 and 3.
        Nesne aa = o.sayfalar()[2].getKey("/AA");
        QVERIFY(aa.isDictionary());
        QVERIFY2(!aa.hasKey("/O"), aa.unparseResolved().c_str());
        Nesne c = aa.getKey("/C");
        QVERIFY(c.getKey("/S").isNameAndEquals("/GoTo"));
        QVERIFY(c.getKey("/D").isArray());
        QCOMPARE(o.sira(c.getKey("/D").getArrayItem(0)), 3);
        QVERIFY2(!o.sayfalar()[3].hasKey("/AA"), o.sayfalar()[3].getKey("/AA").unparseResolved().c_str());

        Nesne notlar = o.sayfalar()[2].getKey("/Annots");
        QCOMPARE(notlar.getArrayNItems(), 2);
        Nesne paa = notlar.getArrayItem(0).getKey("/AA");
        QVERIFY2(!paa.hasKey("/E"), paa.unparseResolved().c_str());
        QVERIFY(paa.getKey("/X").getKey("/S").isNameAndEquals("/URI"));
        // The array behind the web link stays as an empty one; the jump in it is gone.
        QCOMPARE(paa.getKey("/X").getKey("/Next").getArrayNItems(), 0);
        QVERIFY(paa.getKey("/D").getKey("/D").isArray());
        QCOMPARE(o.sira(paa.getKey("/D").getKey("/D").getArrayItem(0)), 3);
        QVERIFY(!notlar.getArrayItem(1).hasKey("/AA"));
        QVERIFY(notlar.getArrayItem(1).getKey("/Subtype").isNameAndEquals("/Widget"));

        // Nothing in the output names the main document's block but the
        // output's own name tree.
        const QString acik = yol("aa_acik.pdf");
        // The file is rewritten uncompressed and without object streams, so that its strings can
        // be searched as plain bytes. In the output itself the name could be hidden in a
        // compressed stream.
        QCOMPARE(QProcess::execute(QStringLiteral("qpdf"), {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"),
                                                             hedef, acik}),
                 0);
        // The one occurrence is the key in the output's name tree. Any link that still named the
        // block would raise the count.
        QCOMPARE(ortak::dosya_oku(acik).count("b00000001"), 1);
    }

    // Characters XML forbids are dropped from the packet, which stays
    // well-formed, so the PDF/A claim stands on a valid packet.
    void xmp_yasak_karakter_data()
    {
        QTest::addColumn<QString>("karakter");
        // XML 1.0 allows no control characters below U+0020 but tab, line feed and carriage
        // return, nor U+FFFE, nor a surrogate without its partner. An escape such as a numeric
        // reference does not make them legal, so they can only be left out.
        QTest::newRow("U+000B") << QString(QChar(0x0B));
        QTest::newRow("U+0000") << QString(QChar(0));
        QTest::newRow("U+001F") << QString(QChar(0x1F));
        QTest::newRow("U+FFFE") << QString(QChar(0xFFFE));
        QTest::newRow("eşsiz vekil") << QString(QChar(0xD800));
    }
    void xmp_yasak_karakter()
    {
        QFETCH(QString, karakter);
        // The ampersand behind the character checks that dropping one does not upset the escaping
        // of the next.
        const QString deger = QStringLiteral("A") + karakter + QStringLiteral("&B");
        const QString p = son_islem::xmp_metni({{"/Title", deger}, {"/Author", deger}, {"/Keywords", deger}},
                                               QStringLiteral("tr") + karakter, 2);
        auto iyi_bicimli = [](const QString& x) {
            // The reader also reports its end after an error, so the loop stops at the first fault
            // and the message is returned. An empty text means that the packet is well-formed.
            QXmlStreamReader r(x);
            while (!r.atEnd())
                r.readNext();
            return r.hasError() ? r.errorString() : QString();
        };
        QCOMPARE(iyi_bicimli(p), QString());
        QVERIFY(p.contains(QStringLiteral("<rdf:li xml:lang=\"x-default\">A&amp;B</rdf:li>")));
        QVERIFY(p.contains(QStringLiteral("pdf:Keywords=\"A&amp;B\"")));
        QVERIFY(p.contains(QStringLiteral("<rdf:li>tr</rdf:li>")));

        const QString ham = yol("ham_x.pdf");
        qt_pdf(ham, {"K"});
        const QString hedef = yol("xmp_son.pdf");
        // The same title goes through a whole run, since it reaches the packet by way of the
        // document information and not directly.
        const auto r = son_islem::isle(ham, hedef, pdf::PdfLayoutRecord(), belge_(), "tr", geometri(), deger);
        QCOMPARE(duz(r["pdfa"]), QStringLiteral("\"2b\""));
        QCOMPARE(iyi_bicimli(Okunan(hedef).xmp()), QString());
    }
};

// The macro supplies main and the application object that Qt's painting and fonts need. As the
// class is declared in this source file, its generated meta-object code has to be included below
// it.
QTEST_MAIN(TestSonIslem)
#include "test_son_islem.moc"
