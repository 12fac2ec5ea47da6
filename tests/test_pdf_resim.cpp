// Raster images in written PDFs: post-processing places the prepared image
// streams where the layout left their room, exactly where the toolkit's own
// image drawing (the path kept for files the image module does not take)
// puts them, with the same pages and text.
#include <QtTest>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <poppler-qt6.h>
#include <zlib.h>

#include <functional>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "nv/belge.h"
#include "nv/json.h"
#include "nv/kaynak.h"
#include "nv/resim_akisi.h"
#include "nv/sozluk_bag.h"
#include "ortak.h"
#include "pdf/pdf.h"
#include "pdf/yazicilar.h"

using namespace nv;
using json::Deger;
using ortak::js;

namespace {

const QString PAKET_AILE = QStringLiteral(NV_AILE_PAKET);

// An image drawn on a page: its box in points (PDF coordinates) and the
// filter of its stream.
struct Cizim {
    int sayfa;
    double x, y, w, h;
    std::string suzgec;
    bool maske;
};

// Follows the transformation matrix through a page's content and records
// every image XObject drawn.
class Izleyici : public QPDFObjectHandle::ParserCallbacks {
public:
    Izleyici(int sayfa, std::map<std::string, QPDFObjectHandle> resimler, std::vector<Cizim>& cizimler)
        : sayfa_(sayfa), resimler_(std::move(resimler)), cizimler_(cizimler)
    {
    }
    void handleObject(QPDFObjectHandle o) override
    {
        if (!o.isOperator()) {
            islenen_.push_back(o);
            return;
        }
        const std::string op = o.getOperatorValue();
        if (op == "q") {
            yigin_.push_back(m_);
        } else if (op == "Q" && !yigin_.empty()) {
            m_ = yigin_.back();
            yigin_.pop_back();
        } else if (op == "cm" && islenen_.size() == 6) {
            double n[6];
            for (int i = 0; i < 6; ++i)
                n[i] = islenen_[size_t(i)].getNumericValue();
            const std::array<double, 6> e = m_;
            m_ = {n[0] * e[0] + n[1] * e[2], n[0] * e[1] + n[1] * e[3], n[2] * e[0] + n[3] * e[2],
                  n[2] * e[1] + n[3] * e[3], n[4] * e[0] + n[5] * e[2] + e[4], n[4] * e[1] + n[5] * e[3] + e[5]};
        } else if (op == "Do" && islenen_.size() == 1) {
            const auto r = resimler_.find(islenen_[0].getName());
            if (r != resimler_.end()) {
                QPDFObjectHandle d = r->second.getDict();
                QPDFObjectHandle f = d.getKey("/Filter");
                cizimler_.push_back({sayfa_, std::min(m_[4], m_[4] + m_[0]), std::min(m_[5], m_[5] + m_[3]),
                                     std::abs(m_[0]), std::abs(m_[3]), f.isName() ? f.getName() : std::string(),
                                     d.hasKey("/SMask")});
            }
        }
        if (o.isOperator())
            islenen_.clear();
    }
    void handleEOF() override {}

private:
    int sayfa_;
    std::map<std::string, QPDFObjectHandle> resimler_;
    std::vector<Cizim>& cizimler_;
    std::array<double, 6> m_{1, 0, 0, 1, 0, 0};
    std::vector<std::array<double, 6>> yigin_;
    std::vector<QPDFObjectHandle> islenen_;
};

// The images drawn where they show: reaching into the page's content area
// (the toolkit also draws an image starting at the top of a page on the
// page before, below that page's content area, where it cannot show).
std::vector<Cizim> cizimler(const QString& yol)
{
    QPDF q;
    q.processFile(QFile::encodeName(yol).constData());
    std::vector<Cizim> l, gorunen;
    int i = 0;
    for (QPDFPageObjectHelper s : QPDFPageDocumentHelper(q).getAllPages()) {
        const size_t bas = l.size();
        Izleyici iz(i++, s.getImages(), l);
        s.parseContents(&iz);
        const double ust = s.getMediaBox().getArrayItem(3).getNumericValue();
        const double alan_ust = ust - pdf::UST / pdf::PT, alan_alt = alan_ust - pdf::icerik_h_duzen() / pdf::PT;
        for (size_t k = bas; k < l.size(); ++k)
            if (l[k].y < alan_ust - 0.01 && l[k].y + l[k].h > alan_alt + 0.01)
                gorunen.push_back(l[k]);
    }
    return gorunen;
}

// A picture file of flat colour fields (one only where `tek`); `alfa`: the
// corners transparent. (The toolkit's drawing stores pictures as JPEG: its
// colours bleed a little across the edges of the fields.)
void resim_yaz(const QString& yol, int w, int h, QColor renk, bool alfa = false, const char* bicim = nullptr,
               bool tek = false)
{
    QImage im(w, h, alfa ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    im.fill(renk);
    QPainter p(&im);
    if (!tek) {
        p.fillRect(0, 0, w / 2, h / 2, QColor(20, 40, 200));
        p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, QColor(250, 250, 250));
    }
    if (alfa) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(0, 0, w / 4, h / 4, Qt::transparent);
        p.fillRect(w - w / 4, h - h / 4, w / 4, h / 4, Qt::transparent);
    }
    p.end();
    QVERIFY(im.save(yol, bicim, 95));
}

QByteArray paragraflar(const char* onek, int n)
{
    QByteArray s;
    for (int i = 0; i < n; ++i)
        s += "{'kimlik':'" + QByteArray(onek) + QByteArray::number(i) +
             "','tur':'paragraf','metin':'Makine çalıştırılmadan önce koruyucuların yerinde olduğu ve acil durdurma "
             "düğmesinin çalıştığı denetlenir; ĞÜŞÖÇİ harfleri doğru çıkmalıdır.'},";
    return s;
}

QByteArray resim_blogu(const char* kimlik, const char* kod)
{
    return "{'kimlik':'" + QByteArray(kimlik) + "','tur':'resim','metin':'Görünüm " + kimlik +
           "','baglar':[{'tur':'parca','kod':'" + kod + "','revizyon':'R00'}]},";
}

belge::Belge belge_yap(const QString& klasor, const QByteArray& bloklar)
{
    Deger bl = js("[" + bloklar + paragraflar("son", 1).chopped(1) + "]");
    for (Deger& x : bl)
        x["metin"] = Deger{{"tr", x["metin"]}, {"en", x["metin"]}};
    belge::Belge b;
    b.kimlik = QStringLiteral("nresim001");
    b.yol = klasor + QStringLiteral("/belge.tnvl");
    b.bloklar = belge::Bloklar::json_den(bl);
    b.icindekiler = false;
    b.kapak = js("{'belge_adi':{'tr':'Resimli Kılavuz','en':'Manual'}}");
    return b;
}

ortak::Sonuc qpdf_denetle(const QString& yol)
{
    return ortak::calistir(QStringLiteral("qpdf"), {QStringLiteral("--check"), yol}, 60000);
}

// Share of the page's pixels whose colour differs by more than `esik` in a channel.
double renk_farki(const QImage& a, const QImage& b, int esik)
{
    if (a.size() != b.size())
        return 1;
    qint64 n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > esik || std::abs(qGreen(p) - qGreen(q)) > esik ||
                std::abs(qBlue(p) - qBlue(q)) > esik)
                ++n;
        }
    return double(n) / (a.width() * a.height());
}

// One PNG chunk with its checksum.
QByteArray parca(const QByteArray& tur, const QByteArray& veri)
{
    QByteArray c;
    for (int k = 3; k >= 0; --k)
        c += char(uint32_t(veri.size()) >> (8 * k));
    c += tur + veri;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(c.constData() + 4), uInt(c.size() - 4));
    for (int k = 3; k >= 0; --k)
        c += char(crc >> (8 * k));
    return c;
}

// The PNG with its image data replaced by `yeni(old data)` in one IDAT chunk:
// signature, header and every checksum sound.
QByteArray idat_degistir(const QByteArray& png, const std::function<QByteArray(const QByteArray&)>& yeni)
{
    QByteArray eski, c = png.left(8);
    qsizetype idat_yeri = -1;
    for (qsizetype k = 8; k + 12 <= png.size();) {
        const uint32_t n = uint32_t(uchar(png[k])) << 24 | uint32_t(uchar(png[k + 1])) << 16 |
                           uint32_t(uchar(png[k + 2])) << 8 | uchar(png[k + 3]);
        const QByteArray tur = png.mid(k + 4, 4);
        if (tur == "IDAT") {
            eski += png.mid(k + 8, n);
            if (idat_yeri < 0)
                idat_yeri = c.size();
        } else {
            c += png.mid(k, 12 + qsizetype(n));
        }
        k += 12 + qsizetype(n);
    }
    return c.insert(idat_yeri, parca("IDAT", yeni(eski)));
}

QByteArray rastgele(qsizetype n, quint32 tohum)
{
    QRandomGenerator r(tohum);
    QByteArray b(n, '\0');
    for (char& c : b)
        c = char(r.bounded(256));
    return b;
}

void le(QByteArray& b, uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        b += char((v >> (8 * i)) & 0xFF);
}

// A 64 x 96 BMP from the toolkit's writer: 24 bits a pixel, or 8 with a
// palette.
QByteArray bmp_yaz(bool palet)
{
    QImage im(64, 96, QImage::Format_RGB32);
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x)
            im.setPixel(x, y, qRgb(x * 4, y * 2, (x * y) & 0xFF));
    QByteArray b;
    QBuffer t(&b);
    t.open(QIODevice::WriteOnly);
    (palet ? im.convertToFormat(QImage::Format_Indexed8) : im).save(&t, "BMP");
    return b;
}

// A 40 x 30 BMP of 8-bit RLE data: each row runs of 10 pixels ended by an end
// of line, the picture by an end of picture. `delta`: the fifth row skipped
// by a delta instead.
QByteArray rle8_bmp(bool delta)
{
    const int w = 40, h = 30;
    QByteArray veri;
    for (int y = 0; y < h; ++y) {
        if (delta && y == 4) {
            veri += QByteArray("\x00\x02\x00\x01", 4);  // down one row, same column
            continue;
        }
        for (int x = 0; x < w; x += 10) {
            veri += char(10);
            veri += char((x + y * 7) % 16);
        }
        veri += QByteArray(2, '\0');
    }
    veri += QByteArray("\x00\x01", 2);
    QByteArray b("BM");
    const int tablo = 16 * 4;
    le(b, uint32_t(14 + 40 + tablo + veri.size()), 4);
    le(b, 0, 4);
    le(b, uint32_t(14 + 40 + tablo), 4);
    le(b, 40, 4);
    le(b, w, 4);
    le(b, h, 4);
    le(b, 1, 2);
    le(b, 8, 2);
    le(b, 1, 4);  // RLE8
    le(b, uint32_t(veri.size()), 4);
    le(b, 2835, 4);
    le(b, 2835, 4);
    le(b, 16, 4);
    le(b, 16, 4);
    for (int i = 0; i < 16; ++i)
        le(b, uint32_t(i * 15) << 16 | uint32_t(255 - i * 15) << 8 | 0x80, 4);
    return b + veri;
}

// A GIF of one 64 x 96 image in 256 colours, its LZW codes 9 bits each (a
// clear code every 250 pixels). `piksel`: only so many pixels coded before
// the end code (-1: all).
QByteArray gif_yaz(int piksel = -1)
{
    const int w = 64, h = 96;
    QByteArray g("GIF89a");
    le(g, w, 2);
    le(g, h, 2);
    g += char(0xF7);
    g += QByteArray(2, '\0');
    for (int i = 0; i < 256; ++i) {
        g += char(i);
        g += char(255 - i);
        g += char((i * 7) & 0xFF);
    }
    g += char(0x2C);
    le(g, 0, 4);
    le(g, w, 2);
    le(g, h, 2);
    g += '\0';
    g += char(8);
    QByteArray d;
    uint32_t bitler = 0;
    int n = 0;
    const auto koy = [&](int kod) {
        bitler |= uint32_t(kod) << n;
        for (n += 9; n >= 8; n -= 8, bitler >>= 8)
            d += char(bitler & 0xFF);
    };
    koy(256);
    const int toplam = piksel < 0 ? w * h : piksel;
    for (int i = 0, k = 0; i < toplam; ++i) {
        koy((i * 13 + i / w) & 0xFF);
        if (++k == 250)
            koy(256), k = 0;
    }
    koy(257);
    if (n)
        d += char(bitler & 0xFF);
    for (qsizetype i = 0; i < d.size(); i += 255) {
        const qsizetype m = std::min<qsizetype>(255, d.size() - i);
        g += char(m);
        g += d.mid(i, m);
    }
    g += '\0';
    g += char(0x3B);
    return g;
}

// Pixels of the written PDF's pages (after the cover) at 50 dpi, one after
// the other.
QByteArray sayfa_pikselleri(const QString& yol)
{
    std::unique_ptr<Poppler::Document> pd = Poppler::Document::load(yol);
    if (!pd)
        return "no document";
    QByteArray b;
    for (int s = 1; s < pd->numPages(); ++s) {
        const QImage im = pd->page(s)->renderToImage(50, 50).convertToFormat(QImage::Format_RGB32);
        b.append(reinterpret_cast<const char*>(im.constBits()), im.sizeInBytes());
    }
    return b;
}

}  // namespace

class PdfResimTest : public QObject {
    Q_OBJECT

    QTemporaryDir klasor;

    Deger yaz(const belge::Belge& b, const QString& ad, bool eski_yol)
    {
        resim_akisi::test::kapat(eski_yol);
        const Deger r = pdf::yaz(b, QStringLiteral("tr"), klasor.filePath(ad), sozluk_bag::sozluk());
        resim_akisi::test::kapat(false);
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("TS_NUVEL_AILE", PAKET_AILE.toUtf8());
        sozluk_bag::test::sifirla();
        kaynak::cikti_kaydi_ayarla(std::nullopt);
        QVERIFY(klasor.isValid());
        QVERIFY(QDir().mkpath(klasor.filePath(QStringLiteral("kaynaklar"))));
    }

    // PNG passed through, PNG with alpha, JPEG and a picture three and a half
    // content pages tall: the same pages, text and image boxes as the
    // toolkit's drawing, and the same look.
    void eski_yolla_ayni()
    {
        const QString k = klasor.filePath(QStringLiteral("kaynaklar/"));
        resim_yaz(k + QStringLiteral("DUZ_R00.png"), 120, 80, QColor(230, 30, 30));
        resim_yaz(k + QStringLiteral("ALFA_R00.png"), 100, 100, QColor(30, 160, 60), true);
        resim_yaz(k + QStringLiteral("FOTO_R00.jpg"), 160, 90, QColor(240, 200, 20), false, "JPG");
        resim_yaz(k + QStringLiteral("UZUN_R00.png"), 30, 190, QColor(230, 30, 30), false, nullptr, true);
        const belge::Belge b =
            belge_yap(klasor.path(), paragraflar("a", 6) + resim_blogu("r1", "DUZ") + paragraflar("b", 5) +
                                         resim_blogu("r2", "ALFA") + paragraflar("c", 3) + resim_blogu("r3", "FOTO") +
                                         paragraflar("d", 2) + resim_blogu("r4", "UZUN") + resim_blogu("r5", "DUZ"));

        const Deger eski = yaz(b, QStringLiteral("eski.pdf"), true);
        const Deger yeni = yaz(b, QStringLiteral("yeni.pdf"), false);
        const QString ey = klasor.filePath(QStringLiteral("eski.pdf")), yy = klasor.filePath(QStringLiteral("yeni.pdf"));
        const auto [kod, cikti] = qpdf_denetle(yy);
        QVERIFY2(kod == 0 && !cikti.contains(QStringLiteral("WARNING")), qPrintable(cikti));
        QCOMPARE(yeni["pdfa"], Deger("2b"));
        QCOMPARE(yeni["bulunamayan"], Deger::array());
        QCOMPARE(yeni["sayfa"], eski["sayfa"]);

        // Each image once per page it shows on, in the same box within 0.01 pt.
        // The toolkit's own drawing may show one picture twice in the same
        // box of a page; the boxes are compared.
        const std::vector<Cizim> y = cizimler(yy);
        std::vector<Cizim> e;
        for (const Cizim& c : cizimler(ey))
            if (e.empty() || e.back().sayfa != c.sayfa || std::abs(e.back().y - c.y) > 0.01 ||
                std::abs(e.back().h - c.h) > 0.01)
                e.push_back(c);
        QCOMPARE(y.size(), e.size());
        for (size_t i = 0; i < y.size(); ++i) {
            QCOMPARE(y[i].sayfa, e[i].sayfa);
            for (const auto& [a, c] : {std::pair(y[i].x, e[i].x), {y[i].y, e[i].y}, {y[i].w, e[i].w}, {y[i].h, e[i].h}})
                QVERIFY2(std::abs(a - c) < 0.01, qPrintable(QStringLiteral("image %1: %2 != %3").arg(i).arg(a).arg(c)));
        }
        // r1, r2, r3, r4 on four pages, r5: the same PNG as r1.
        QCOMPARE(y.size(), size_t(8));
        QCOMPARE(y[0].suzgec, std::string("/FlateDecode"));
        QVERIFY(!y[0].maske);
        QVERIFY(y[1].maske);
        QCOMPARE(y[2].suzgec, std::string("/DCTDecode"));
        for (int i = 4; i < 7; ++i) {
            QCOMPARE(y[size_t(i)].sayfa, y[3].sayfa + i - 3);
            QCOMPARE(y[size_t(i)].h, y[3].h);
        }
        QVERIFY(y[3].h > 3 * pdf::icerik_h_duzen() / pdf::PT);

        // Text and look page by page; the tall picture's red only inside the
        // content area of each of its pages.
        std::unique_ptr<Poppler::Document> pe = Poppler::Document::load(ey), py = Poppler::Document::load(yy);
        QVERIFY(pe && py);
        QCOMPARE(py->numPages(), pe->numPages());
        const double dpi = 30;
        for (int s = 0; s < py->numPages(); ++s) {
            QCOMPARE(py->page(s)->text(QRectF()), pe->page(s)->text(QRectF()));
            const QImage a = pe->page(s)->renderToImage(dpi, dpi), c = py->page(s)->renderToImage(dpi, dpi);
            QVERIFY2(renk_farki(a, c, 60) < 0.005, qPrintable(QStringLiteral("page %1: %2").arg(s + 1).arg(renk_farki(a, c, 60))));
            if (s < y[3].sayfa || s > y[6].sayfa)
                continue;
            int ust = c.height(), alt = -1;
            for (int r = 0; r < c.height(); ++r)
                for (int x = 0; x < c.width(); ++x)
                    if (const QRgb p = c.pixel(x, r); qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80)
                        ust = std::min(ust, r), alt = std::max(alt, r);
            QVERIFY2(alt >= 0, qPrintable(QStringLiteral("no red on page %1").arg(s + 1)));
            QVERIFY(ust >= int(pdf::UST / pdf::RES * dpi));
            QVERIFY(alt <= int((pdf::UST + pdf::icerik_h_duzen()) / pdf::RES * dpi) + 1);
        }
    }

    // Pictures whose data do not decode behind sound headers and chunk
    // checksums, and a file cut short, are pictures that cannot be read, in
    // both languages written at once (their data verified once, shared): the
    // note stands in each one's place above its caption, each is listed, the
    // sound PNG and JPEG are placed, and the file passes qpdf --check as
    // PDF/A-2b; on the document cut at its page breaks and on the whole one.
    void bozuk_resimler_data()
    {
        QTest::addColumn<bool>("tum_belge");
        QTest::newRow("kesik belge") << false;
        QTest::newRow("tüm belge") << true;
    }
    void bozuk_resimler()
    {
        QFETCH(bool, tum_belge);
        resim_akisi::test::cep_bosalt();
        const QString k = klasor.filePath(QStringLiteral("kaynaklar/"));
        resim_yaz(k + QStringLiteral("SAGLAM_R00.png"), 120, 80, QColor(230, 30, 30));
        resim_yaz(k + QStringLiteral("FOTO_R00.jpg"), 160, 90, QColor(240, 200, 20), false, "JPG");
        const QByteArray png = ortak::dosya_oku(k + QStringLiteral("SAGLAM_R00.png"));
        const QByteArray jpg = ortak::dosya_oku(k + QStringLiteral("FOTO_R00.jpg"));
        ortak::dosya_yaz(k + QStringLiteral("KISA_R00.png"),
                         idat_degistir(png, [](const QByteArray& v) { return v.left(v.size() / 2); }));
        ortak::dosya_yaz(k + QStringLiteral("KARISIK_R00.png"),
                         idat_degistir(png, [](const QByteArray& v) { return rastgele(v.size(), 11); }));
        const qsizetype sos = jpg.indexOf("\xFF\xDA");
        const qsizetype bas = sos + 2 + (uchar(jpg[sos + 2]) << 8 | uchar(jpg[sos + 3]));
        const qsizetype son = jpg.lastIndexOf("\xFF\xD9");
        ortak::dosya_yaz(k + QStringLiteral("TARAMA_R00.jpg"), jpg.left(bas) + rastgele(son - bas, 5) + jpg.mid(son));
        ortak::dosya_yaz(k + QStringLiteral("YARIM_R00.png"), png.left(png.size() * 2 / 3));
        const belge::Belge b = belge_yap(
            klasor.path(), paragraflar("a", 2) + resim_blogu("r1", "KISA") + resim_blogu("r2", "SAGLAM") +
                               resim_blogu("r3", "KARISIK") + paragraflar("b", 2) + resim_blogu("r4", "TARAMA") +
                               resim_blogu("r5", "YARIM") + resim_blogu("r6", "FOTO"));

        const QStringList diller{QStringLiteral("tr"), QStringLiteral("en")};
        const int yedek = pdf::test::yedek_sayisi();
        pdf::test::tum_belgede_ayarla(tum_belge);
        const std::vector<Deger> raporlar = pdf::yaz_diller(
            b,
            {{diller[0], klasor.filePath(QStringLiteral("bozuk_tr.pdf"))},
             {diller[1], klasor.filePath(QStringLiteral("bozuk_en.pdf"))}},
            sozluk_bag::sozluk());
        pdf::test::tum_belgede_ayarla(false);
        // The cut path typesets a language with a damaged picture again on
        // itself, never on the whole document.
        QCOMPARE(pdf::test::yedek_sayisi(), yedek);
        for (int d = 0; d < 2; ++d) {
            const QString yol = klasor.filePath(QStringLiteral("bozuk_%1.pdf").arg(diller[d]));
            const Deger& r = raporlar[size_t(d)];
            QCOMPARE(r["bulunamayan"], js("['KISA R00','KARISIK R00','TARAMA R00','YARIM R00']"));
            const auto [kod, cikti] = qpdf_denetle(yol);
            QVERIFY2(kod == 0 && !cikti.contains(QStringLiteral("WARNING")), qPrintable(cikti));
            QCOMPARE(r["pdfa"], Deger("2b"));
            const std::vector<Cizim> c = cizimler(yol);
            QCOMPARE(c.size(), size_t(2));
            QCOMPARE(c[0].suzgec, std::string("/FlateDecode"));
            QCOMPARE(c[1].suzgec, std::string("/DCTDecode"));

            // Each note, then its own caption, in document order.
            std::unique_ptr<Poppler::Document> pd = Poppler::Document::load(yol);
            QVERIFY(pd);
            QString metin;
            for (int s = 1; s < pd->numPages(); ++s)
                metin += pd->page(s)->text(QRectF()) + QLatin1Char('\n');
            metin.replace(QLatin1Char('\n'), QLatin1Char(' '));
            const QString not_ = d == 0 ? QStringLiteral("[Resim bulunamadı: %1 R00]")
                                        : QStringLiteral("[Picture not found: %1 R00]");
            const QString sekil = d == 0 ? QStringLiteral("Şekil %1: Görünüm r%1") : QStringLiteral("Figure %1: Görünüm r%1");
            qsizetype once = -1;
            for (const auto& [n, kod_] : {std::pair(1, "KISA"), {3, "KARISIK"}, {4, "TARAMA"}, {5, "YARIM"}}) {
                const qsizetype i = metin.indexOf(not_.arg(QString::fromLatin1(kod_)));
                const qsizetype j = metin.indexOf(sekil.arg(n));
                QVERIFY2(i > once && j > i, qPrintable(QStringLiteral("figure %1 (%2): note at %3, caption at %4")
                                                           .arg(n)
                                                           .arg(QString::fromLatin1(kod_))
                                                           .arg(i)
                                                           .arg(j)));
                once = j;
            }
            QVERIFY(!metin.contains(not_.arg(QStringLiteral("SAGLAM"))));
            QVERIFY(!metin.contains(not_.arg(QStringLiteral("FOTO"))));
        }
    }

    // A chunk whose checksum does not hold past the header: the note takes
    // the picture's place, and the picture is listed with the images not found.
    void bozuk_veri()
    {
        const QString yol = klasor.filePath(QStringLiteral("kaynaklar/BOZUK_R00.png"));
        resim_yaz(yol, 60, 40, QColor(230, 30, 30));
        QByteArray d = ortak::dosya_oku(yol);
        d[d.indexOf("IDAT") + 8] = char(d[d.indexOf("IDAT") + 8] ^ 0x5A);
        ortak::dosya_yaz(yol, d);
        const belge::Belge b = belge_yap(klasor.path(), paragraflar("a", 2) + resim_blogu("r1", "BOZUK"));
        const Deger r = yaz(b, QStringLiteral("bozuk.pdf"), false);
        QCOMPARE(r["bulunamayan"], js("['BOZUK R00']"));
        QVERIFY(cizimler(klasor.filePath(QStringLiteral("bozuk.pdf"))).empty());
        std::unique_ptr<Poppler::Document> pd = Poppler::Document::load(klasor.filePath(QStringLiteral("bozuk.pdf")));
        QVERIFY(pd && pd->numPages() == 2);
        QVERIFY(pd->page(1)->text(QRectF()).contains(QStringLiteral("[Resim bulunamadı: BOZUK R00]")));
        QCOMPARE(qpdf_denetle(klasor.filePath(QStringLiteral("bozuk.pdf"))).kod, 0);
    }

    // A JPEG that is not passed through (its Adobe marker says its three
    // components are not YCbCr) is drawn by the toolkit, which fills what a
    // file cut short lacks with gray and goes on: such a picture is one that
    // cannot be read too. The whole one is placed, the cut one gets the note
    // and is listed.
    void kesik_jpeg_cizimle()
    {
        const QString k = klasor.filePath(QStringLiteral("kaynaklar/"));
        resim_yaz(k + QStringLiteral("ADOBE_R00.jpg"), 160, 120, QColor(240, 200, 20), false, "JPG");
        QByteArray d = ortak::dosya_oku(k + QStringLiteral("ADOBE_R00.jpg"));
        // APP14 "Adobe", version 100, no flags, transform 0 (none).
        d.insert(2, QByteArray("\xFF\xEE\x00\x0E" "Adobe" "\x00\x64\x00\x00\x00\x00\x00", 16));
        ortak::dosya_yaz(k + QStringLiteral("ADOBE_R00.jpg"), d);
        ortak::dosya_yaz(k + QStringLiteral("ADOBEKISA_R00.jpg"), d.left(d.size() / 2));
        resim_akisi::test::cep_bosalt();
        QVERIFY(!resim_akisi::hazirla(k + QStringLiteral("ADOBE_R00.jpg")));
        QVERIFY(!QImage(k + QStringLiteral("ADOBE_R00.jpg")).isNull());

        const belge::Belge b = belge_yap(klasor.path(), paragraflar("a", 1) + resim_blogu("r1", "ADOBE") +
                                                            resim_blogu("r2", "ADOBEKISA"));
        const QString yol = klasor.filePath(QStringLiteral("adobe.pdf"));
        const Deger r = yaz(b, QStringLiteral("adobe.pdf"), false);
        QCOMPARE(r["bulunamayan"], js("['ADOBEKISA R00']"));
        QCOMPARE(cizimler(yol).size(), size_t(1));
        std::unique_ptr<Poppler::Document> pd = Poppler::Document::load(yol);
        QVERIFY(pd);
        QString metin;
        for (int s = 1; s < pd->numPages(); ++s)
            metin += pd->page(s)->text(QRectF());
        QVERIFY(metin.contains(QStringLiteral("[Resim bulunamadı: ADOBEKISA R00]")));
        QVERIFY(!metin.contains(QStringLiteral("[Resim bulunamadı: ADOBE R00]")));
        QCOMPARE(qpdf_denetle(yol).kod, 0);
    }
    // Pictures the toolkit draws itself, whole or not: a BMP cut short (the
    // toolkit's reader leaves its missing rows as uninitialised memory), one
    // whose runs skip pixels or end early, a GIF cut short or whose codes end
    // before its last pixel (placed partly). Under a .png or .jpg name, as
    // the register finds them. Such a picture gets the note, is listed, and
    // two writes show the same pixels; a whole one is placed.
    void toolkit_resimleri_data()
    {
        QTest::addColumn<QString>("kod");
        QTest::addColumn<QString>("uzanti");
        QTest::addColumn<QByteArray>("veri");
        QTest::addColumn<bool>("saglam");
        const QByteArray bmp24 = bmp_yaz(false), bmp8 = bmp_yaz(true), gif = gif_yaz(), rle = rle8_bmp(false);
        QTest::newRow("bmp 24 bit kesik (.png)") << QStringLiteral("TKA") << QStringLiteral(".png") << bmp24.left(bmp24.size() / 2) << false;
        QTest::newRow("bmp 8 bit kesik (.jpg)") << QStringLiteral("TKB") << QStringLiteral(".jpg") << bmp8.left(bmp8.size() * 2 / 3) << false;
        QTest::newRow("bmp rle8 kesik (.png)") << QStringLiteral("TKC") << QStringLiteral(".png") << rle.left(rle.size() - 60) << false;
        QTest::newRow("bmp rle8 atlamalı (.png)") << QStringLiteral("TKD") << QStringLiteral(".png") << rle8_bmp(true) << false;
        QTest::newRow("gif kesik (.png)") << QStringLiteral("TKE") << QStringLiteral(".png") << gif.left(gif.size() / 2) << false;
        QTest::newRow("gif eksik piksel (.png)") << QStringLiteral("TKF") << QStringLiteral(".png") << gif_yaz(64 * 96 - 100) << false;
        QTest::newRow("bmp 24 bit (.png)") << QStringLiteral("TKG") << QStringLiteral(".png") << bmp24 << true;
        QTest::newRow("bmp 8 bit (.jpg)") << QStringLiteral("TKH") << QStringLiteral(".jpg") << bmp8 << true;
        QTest::newRow("bmp rle8 (.png)") << QStringLiteral("TKI") << QStringLiteral(".png") << rle << true;
        QTest::newRow("gif (.png)") << QStringLiteral("TKJ") << QStringLiteral(".png") << gif << true;
    }
    void toolkit_resimleri()
    {
        QFETCH(QString, kod);
        QFETCH(QString, uzanti);
        QFETCH(QByteArray, veri);
        QFETCH(bool, saglam);
        QCOMPARE(pdf::resim_tam_mi(veri).isEmpty(), saglam);
        ortak::dosya_yaz(klasor.filePath(QStringLiteral("kaynaklar/") + kod + QStringLiteral("_R00") + uzanti), veri);
        QVERIFY(!resim_akisi::hazirla(klasor.filePath(QStringLiteral("kaynaklar/") + kod + QStringLiteral("_R00") + uzanti)));
        const belge::Belge b = belge_yap(klasor.path(), paragraflar("a", 1) + resim_blogu("r1", kod.toLatin1().constData()));
        QByteArray pikseller[2];
        for (int i = 0; i < 2; ++i) {
            const QString ad = kod + QString::number(i) + QStringLiteral(".pdf");
            const Deger r = yaz(b, ad, false);
            const QString yol = klasor.filePath(ad);
            QCOMPARE(r["bulunamayan"], saglam ? Deger::array() : js("['" + kod.toLatin1() + " R00']"));
            QCOMPARE(cizimler(yol).size(), size_t(saglam ? 1 : 0));
            std::unique_ptr<Poppler::Document> pd = Poppler::Document::load(yol);
            QVERIFY(pd && pd->numPages() == 2);
            QCOMPARE(pd->page(1)->text(QRectF()).contains(QStringLiteral("[Resim bulunamadı: ") + kod +
                                                          QStringLiteral(" R00]")),
                     !saglam);
            pikseller[i] = sayfa_pikselleri(yol);
        }
        QVERIFY(pikseller[0] == pikseller[1]);
        // The gate's check of such a picture, as the writers set it.
        const resim_akisi::DigerDenetci d = resim_akisi::diger_denetci();
        QVERIFY(d);
        QCOMPARE(d(veri).isEmpty(), saglam);
    }

    // The writers and the Gui layer's setting put the toolkit's check where
    // the gate finds it, without replacing a check set before.
    void denetci_kurulur()
    {
        const QByteArray kesik = bmp_yaz(false).left(3000);
        resim_akisi::diger_denetci_ayarla({});
        (void)pdf::yazicilar();
        QVERIFY(resim_akisi::diger_denetci());
        QVERIFY(!resim_akisi::diger_denetci()(kesik).isEmpty());
        QCOMPARE(resim_akisi::diger_denetci()(bmp_yaz(false)), QString());
        resim_akisi::diger_denetci_ayarla([](const QByteArray&) { return QStringLiteral("kendi"); });
        pdf::resim_denetcisi_kur();
        QCOMPARE(resim_akisi::diger_denetci()(kesik), QStringLiteral("kendi"));
        resim_akisi::diger_denetci_ayarla({});
        pdf::resim_denetcisi_kur();
        QVERIFY(!resim_akisi::diger_denetci()(kesik).isEmpty());
    }
};

QTEST_MAIN(PdfResimTest)
#include "test_pdf_resim.moc"
