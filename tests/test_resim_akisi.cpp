// Raster images as PDF image streams: which files are taken, the stream
// data (inflated and un-predicted, compared with the pixels written), the
// damage found before and after the header, and the cache.
#include <QtTest>
#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <png.h>
#include <zlib.h>

#include <cstdio>

#include <jpeglib.h>

#include <csetjmp>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include "nv/resim_akisi.h"
#include "ortak.h"

using namespace nv;

namespace {

// A test picture of 8-bit RGBA pixels.
struct Goruntu {
    int w = 0, h = 0;
    std::vector<uchar> rgba;
    uchar* p(int x, int y) { return &rgba[size_t(y * w + x) * 4]; }
};

// 7 x 5 pixels of four colours (gray ones where `gri`); the top-left
// quarter transparent where `alfa`.
Goruntu goruntu(bool gri, bool alfa)
{
    static const uchar renk[4][3] = {{255, 0, 0}, {0, 170, 68}, {17, 34, 255}, {255, 255, 255}};
    static const uchar gri_[4] = {0, 85, 170, 255};
    Goruntu g;
    g.w = 7;
    g.h = 5;
    g.rgba.resize(size_t(g.w * g.h) * 4);
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x) {
            const int k = (x + 2 * y) % 4;
            uchar* q = g.p(x, y);
            for (int c = 0; c < 3; ++c)
                q[c] = gri ? gri_[k] : renk[k][c];
            q[3] = alfa && x < 3 && y < 2 ? 0 : 255;
        }
    return g;
}

// A PNG of the picture in colour type `tur` and `derinlik` bits; a palette
// takes the four colours, `trns` marks the last one transparent.
QByteArray png_yaz(const Goruntu& g, int tur, int derinlik, bool ser = false, bool trns = false)
{
    static QByteArray cikti;
    cikti.clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop bilgi = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &bilgi);
        return {};
    }
    png_set_write_fn(
        png, nullptr, [](png_structp, png_bytep v, size_t n) { cikti.append(reinterpret_cast<char*>(v), qsizetype(n)); },
        nullptr);
    png_set_IHDR(png, bilgi, png_uint_32(g.w), png_uint_32(g.h), derinlik, tur,
                 ser ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palet;
    if (tur == PNG_COLOR_TYPE_PALETTE) {
        Goruntu renkler = goruntu(false, false);
        for (int k = 0; k < 4; ++k) {
            const uchar* q = renkler.p(k, 0);
            palet.push_back({q[0], q[1], q[2]});
        }
        png_set_PLTE(png, bilgi, palet.data(), 4);
    }
    png_byte seffaf[4] = {255, 255, 255, 0};
    png_color_16 seffaf_renk{};
    if (trns && tur == PNG_COLOR_TYPE_PALETTE) {
        png_set_tRNS(png, bilgi, seffaf, 4, nullptr);
    } else if (trns) {
        seffaf_renk.red = seffaf_renk.green = seffaf_renk.blue = seffaf_renk.gray = 255;
        png_set_tRNS(png, bilgi, nullptr, 0, &seffaf_renk);
    }
    png_write_info(png, bilgi);
    const int kanal = tur == 0 ? 1 : tur == 2 ? 3 : tur == 3 ? 1 : tur == 4 ? 2 : 4;
    std::vector<std::vector<uchar>> satirlar;
    for (int y = 0; y < g.h; ++y) {
        std::vector<uchar> s;
        int bit = 0, bayt = 0;
        for (int x = 0; x < g.w; ++x) {
            const uchar* q = const_cast<Goruntu&>(g).p(x, y);
            uchar v[4] = {q[0], q[1], q[2], q[3]};
            if (tur == 3)
                v[0] = uchar((x + 2 * y) % 4);
            else if (tur == 0 || tur == 4)
                v[1] = q[3];
            for (int c = 0; c < kanal; ++c) {
                if (derinlik == 16) {
                    s.push_back(v[c]);
                    s.push_back(v[c]);
                } else if (derinlik < 8) {
                    const int deger = tur == 3 ? v[c] : v[c] * ((1 << derinlik) - 1) / 255;
                    bayt = bayt << derinlik | deger;
                    bit += derinlik;
                    if (bit == 8) {
                        s.push_back(uchar(bayt));
                        bit = bayt = 0;
                    }
                } else {
                    s.push_back(v[c]);
                }
            }
        }
        if (bit)
            s.push_back(uchar(bayt << (8 - bit)));
        satirlar.push_back(s);
    }
    std::vector<png_bytep> p;
    for (auto& s : satirlar)
        p.push_back(s.data());
    png_write_image(png, p.data());
    png_write_end(png, bilgi);
    png_destroy_write_struct(&png, &bilgi);
    return cikti;
}

QByteArray jpeg_yaz(bool gri, bool asamali)
{
    QImage im(24, 16, gri ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    im.fill(QColor(200, 60, 30));
    QByteArray b;
    QBuffer tampon(&b);
    tampon.open(QIODevice::WriteOnly);
    QImageWriter y(&tampon, "jpeg");
    y.setProgressiveScanWrite(asamali);
    y.write(im);
    return b;
}

// A valid progressive 8 x 8 gray JPEG of 694 scans: the DC scan, then each
// AC coefficient alone, first at a tenth of its precision and then refined
// bit by bit.
QByteArray cok_taramali_jpeg()
{
    std::vector<jpeg_scan_info> taramalar;
    taramalar.push_back({1, {0, 0, 0, 0}, 0, 0, 0, 0});
    for (int k = 1; k < 64; ++k) {
        taramalar.push_back({1, {0, 0, 0, 0}, k, k, 0, 10});
        for (int a = 9; a >= 0; --a)
            taramalar.push_back({1, {0, 0, 0, 0}, k, k, a + 1, a});
    }
    jpeg_compress_struct c{};
    jpeg_error_mgr h{};
    c.err = jpeg_std_error(&h);
    jpeg_create_compress(&c);
    unsigned char* cikti = nullptr;
    unsigned long boy = 0;
    jpeg_mem_dest(&c, &cikti, &boy);
    c.image_width = 8;
    c.image_height = 8;
    c.input_components = 1;
    c.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&c);
    c.scan_info = taramalar.data();
    c.num_scans = int(taramalar.size());
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> satir(8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            satir[size_t(x)] = JSAMPLE((x * 37 + y * 91) % 256);
        JSAMPROW p = satir.data();
        jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    const QByteArray b(reinterpret_cast<const char*>(cikti), qsizetype(boy));
    std::free(cikti);
    return b;
}

// One PNG chunk with its checksum.
QByteArray parca(const char* tur, const QByteArray& veri)
{
    QByteArray c;
    const uint32_t n = uint32_t(veri.size());
    for (int k = 3; k >= 0; --k)
        c += char(n >> (8 * k));
    c += tur;
    c += veri;
    const uLong crc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(c.constData() + 4), uInt(c.size() - 4));
    for (int k = 3; k >= 0; --k)
        c += char(crc >> (8 * k));
    return c;
}

// The chunks of a PNG in order, as (type, data).
QList<QPair<QByteArray, QByteArray>> parcalar(const QByteArray& png)
{
    QList<QPair<QByteArray, QByteArray>> l;
    for (qsizetype k = 8; k + 12 <= png.size();) {
        const uint32_t n = uint32_t(uchar(png[k])) << 24 | uint32_t(uchar(png[k + 1])) << 16 |
                           uint32_t(uchar(png[k + 2])) << 8 | uchar(png[k + 3]);
        l.append({png.mid(k + 4, 4), png.mid(k + 8, n)});
        k += 12 + n;
    }
    return l;
}

// The PNG with its image data replaced by `veri` in one IDAT chunk: the
// signature, the header and every checksum sound.
QByteArray idat_koy(const QByteArray& png, const QByteArray& veri)
{
    QByteArray c = png.left(8);
    bool yazildi = false;
    for (const auto& [tur, icerik] : parcalar(png)) {
        if (tur != "IDAT")
            c += parca(tur.constData(), icerik);
        else if (!yazildi)
            c += parca("IDAT", veri);
        yazildi |= tur == "IDAT";
    }
    return c;
}

// The IDAT data of a PNG joined.
QByteArray idat(const QByteArray& png)
{
    QByteArray v;
    for (const auto& [tur, icerik] : parcalar(png))
        if (tur == "IDAT")
            v += icerik;
    return v;
}

QByteArray sikistir(const QByteArray& ham)
{
    QByteArray c(qsizetype(compressBound(uLong(ham.size()))), '\0');
    uLongf n = uLongf(c.size());
    compress2(reinterpret_cast<Bytef*>(c.data()), &n, reinterpret_cast<const Bytef*>(ham.constData()),
              uLong(ham.size()), 6);
    c.resize(qsizetype(n));
    return c;
}

QByteArray rastgele(int n, quint32 tohum, bool ff = true)
{
    QRandomGenerator r(tohum);
    QByteArray b;
    while (b.size() < n)
        if (const char c = char(r.bounded(256)); ff || uchar(c) != 0xFF)
            b += c;
    return b;
}

// The JPEG with the entropy-coded data of its (first) scan replaced by
// random bytes, its markers and their lengths left sound.
QByteArray tarama_koy(const QByteArray& jpeg, bool ff)
{
    const qsizetype sos = jpeg.indexOf("\xFF\xDA");
    const qsizetype bas = sos + 2 + (uchar(jpeg[sos + 2]) << 8 | uchar(jpeg[sos + 3]));
    const qsizetype son = jpeg.lastIndexOf("\xFF\xD9");
    return jpeg.left(bas) + rastgele(int(son - bas), 7, ff) + jpeg.mid(son);
}

// The rows of a stream with PNG predictors, inflated and un-predicted.
QByteArray cozulmus(const QByteArray& akis, int satir_bayti, int piksel_bayti)
{
    QByteArray ham(1 << 16, '\0');
    uLongf n = uLongf(ham.size());
    if (uncompress(reinterpret_cast<Bytef*>(ham.data()), &n, reinterpret_cast<const Bytef*>(akis.constData()),
                   uLong(akis.size())) != Z_OK)
        return "inflate failed";
    QByteArray cikti;
    std::vector<uchar> onceki(size_t(satir_bayti), 0);
    for (uLongf k = 0; k + uLongf(satir_bayti) < n; k += uLongf(satir_bayti) + 1) {
        const int suz = uchar(ham[qsizetype(k)]);
        std::vector<uchar> s(static_cast<size_t>(satir_bayti));
        for (int i = 0; i < satir_bayti; ++i) {
            const int x = uchar(ham[qsizetype(k) + 1 + i]);
            const int a = i >= piksel_bayti ? s[size_t(i - piksel_bayti)] : 0;
            const int b = onceki[size_t(i)];
            const int c = i >= piksel_bayti ? onceki[size_t(i - piksel_bayti)] : 0;
            const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
            const int paeth = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            const int tahmin = suz == 1 ? a : suz == 2 ? b : suz == 3 ? (a + b) / 2 : suz == 4 ? paeth : 0;
            s[size_t(i)] = uchar(x + tahmin);
        }
        cikti.append(reinterpret_cast<const char*>(s.data()), satir_bayti);
        onceki = s;
    }
    return cikti;
}

// Channels of the picture: gray or RGB (`renk` 1 or 3) or its alpha, at
// `bit` bits (16: each byte twice, big-endian).
QByteArray kanallar(const Goruntu& g, int renk, int bit, bool alfa = false)
{
    QByteArray b;
    for (int i = 0; i < g.w * g.h; ++i) {
        const uchar* q = &g.rgba[size_t(i) * 4];
        for (int c = 0; c < (alfa ? 1 : renk); ++c)
            for (int k = 0; k < bit / 8; ++k)
                b += char(alfa ? q[3] : q[c]);
    }
    return b;
}

}  // namespace

class ResimAkisiTest : public QObject {
    Q_OBJECT

    QTemporaryDir klasor;

    QString yaz(const QString& ad, const QByteArray& icerik)
    {
        const QString yol = klasor.filePath(ad);
        QFile::remove(yol);
        ortak::dosya_yaz(yol, icerik);
        return yol;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(klasor.isValid()); }

    // PNG: colour type and depth, interlace, tRNS; the expected channels.
    void png_data()
    {
        QTest::addColumn<QByteArray>("dosya");
        QTest::addColumn<int>("renk");
        QTest::addColumn<int>("bit");
        QTest::addColumn<bool>("aktarilir");  // IDAT passed through
        QTest::addColumn<QByteArray>("beklenen");
        QTest::addColumn<QByteArray>("maske");  // empty: opaque
        const Goruntu gri = goruntu(true, false), rgb = goruntu(false, false), rgba = goruntu(false, true),
                      gri_a = goruntu(true, true);
        Goruntu trns = rgb;  // the white pixels transparent
        for (int i = 0; i < trns.w * trns.h; ++i)
            trns.rgba[size_t(i) * 4 + 3] = trns.rgba[size_t(i) * 4] == 255 && trns.rgba[size_t(i) * 4 + 1] == 255 ? 0 : 255;
        QTest::newRow("gri 8") << png_yaz(gri, 0, 8) << 1 << 8 << true << kanallar(gri, 1, 8) << QByteArray();
        QTest::newRow("gri 16") << png_yaz(gri, 0, 16) << 1 << 16 << true << kanallar(gri, 1, 16) << QByteArray();
        QTest::newRow("rgb 8") << png_yaz(rgb, 2, 8) << 3 << 8 << true << kanallar(rgb, 3, 8) << QByteArray();
        QTest::newRow("rgb 16") << png_yaz(rgb, 2, 16) << 3 << 16 << true << kanallar(rgb, 3, 16) << QByteArray();
        QTest::newRow("gri 2 bit") << png_yaz(gri, 0, 2) << 1 << 8 << false << kanallar(gri, 1, 8) << QByteArray();
        QTest::newRow("rgb satır atlamalı") << png_yaz(rgb, 2, 8, true) << 3 << 8 << false << kanallar(rgb, 3, 8)
                                           << QByteArray();
        QTest::newRow("rgba") << png_yaz(rgba, 6, 8) << 3 << 8 << false << kanallar(rgba, 3, 8)
                              << kanallar(rgba, 1, 8, true);
        QTest::newRow("rgba 16") << png_yaz(rgba, 6, 16) << 3 << 8 << false << kanallar(rgba, 3, 8)
                                 << kanallar(rgba, 1, 8, true);
        QTest::newRow("rgba hep opak") << png_yaz(rgb, 6, 8) << 3 << 8 << false << kanallar(rgb, 3, 8)
                                       << QByteArray();
        QTest::newRow("gri alfa") << png_yaz(gri_a, 4, 8) << 1 << 8 << false << kanallar(gri_a, 1, 8)
                                  << kanallar(gri_a, 1, 8, true);
        QTest::newRow("palet") << png_yaz(rgb, 3, 4) << 3 << 8 << false << kanallar(rgb, 3, 8) << QByteArray();
        QTest::newRow("palet tRNS") << png_yaz(rgb, 3, 8, false, true) << 3 << 8 << false << kanallar(rgb, 3, 8)
                                    << kanallar(trns, 1, 8, true);
        QTest::newRow("rgb tRNS") << png_yaz(rgb, 2, 8, false, true) << 3 << 8 << false << kanallar(rgb, 3, 8)
                                  << kanallar(trns, 1, 8, true);
    }
    void png()
    {
        QFETCH(QByteArray, dosya);
        QFETCH(int, renk);
        QFETCH(int, bit);
        QFETCH(bool, aktarilir);
        QFETCH(QByteArray, beklenen);
        QFETCH(QByteArray, maske);
        const auto r = resim_akisi::hazirla(yaz(QStringLiteral("a.png"), dosya));
        QVERIFY(r);
        QCOMPARE(r->genislik(), 7);
        QCOMPARE(r->yukseklik(), 5);
        const resim_akisi::Veri& v = r->veri();
        QCOMPARE(v.hata, QString());
        QVERIFY(!v.dct);
        QVERIFY(v.ongorucu);
        QCOMPARE(v.renk, renk);
        QCOMPARE(v.bit, bit);
        const int piksel = renk * bit / 8;
        QCOMPARE(cozulmus(v.akis, 7 * piksel, piksel), beklenen);
        if (maske.isEmpty())
            QVERIFY(v.maske.isEmpty());
        else
            QCOMPARE(cozulmus(v.maske, 7, 1), maske);
        if (aktarilir) {
            // The IDAT data as they are: the file holds the stream.
            QVERIFY(dosya.contains(v.akis));
        }
    }

    void jpeg_data()
    {
        QTest::addColumn<bool>("gri");
        QTest::addColumn<bool>("asamali");
        QTest::addColumn<bool>("jfif_2");  // a JFIF revision the library warns about
        // Fill bytes before the end marker, as some cameras and editors write
        // them: the library warns of "extraneous bytes", every viewer shows
        // the picture whole, and so does the PDF.
        QTest::addColumn<bool>("dolgu");
        QTest::newRow("gri temel") << true << false << false << false;
        QTest::newRow("renkli aşamalı") << false << true << false << false;
        QTest::newRow("renkli temel, JFIF 2.01") << false << false << true << false;
        QTest::newRow("renkli temel, sonda dolgu") << false << false << false << true;
        QTest::newRow("gri aşamalı, sonda dolgu") << true << true << false << true;
    }
    // JPEG is passed through whole.
    void jpeg()
    {
        QFETCH(bool, gri);
        QFETCH(bool, asamali);
        QFETCH(bool, jfif_2);
        QFETCH(bool, dolgu);
        QByteArray dosya = jpeg_yaz(gri, asamali);
        if (jfif_2) {
            const qsizetype i = dosya.indexOf(QByteArray("JFIF\0", 5));
            QVERIFY(i > 0);
            dosya[i + 5] = 2;
        }
        if (dolgu) {
            QVERIFY(dosya.endsWith("\xFF\xD9"));
            dosya.insert(dosya.size() - 2, QByteArray(16, '\0'));
        }
        const auto r = resim_akisi::hazirla(yaz(QStringLiteral("a.jpg"), dosya));
        QVERIFY(r);
        QCOMPARE(r->genislik(), 24);
        QCOMPARE(r->yukseklik(), 16);
        const resim_akisi::Veri& v = r->veri();
        QCOMPARE(v.hata, QString());
        QVERIFY(v.dct);
        QCOMPARE(v.renk, gri ? 1 : 3);
        QCOMPARE(v.akis, dosya);
        QVERIFY(v.maske.isEmpty());
    }

    void alinmayanlar_data()
    {
        QTest::addColumn<QByteArray>("dosya");
        QByteArray kesik = png_yaz(goruntu(false, false), 2, 8);
        kesik.chop(20);
        QByteArray ihdr = png_yaz(goruntu(false, false), 2, 8);
        ihdr[20] = char(ihdr[20] ^ 1);
        QByteArray dort = jpeg_yaz(false, false);  // the frame header says four components
        dort[dort.indexOf("\xFF\xC0") + 9] = 4;
        QByteArray bmp;
        QBuffer t(&bmp);
        t.open(QIODevice::WriteOnly);
        QImage(4, 4, QImage::Format_RGB32).save(&t, "BMP");
        QTest::newRow("kesik png") << kesik;
        QTest::newRow("bozuk IHDR") << ihdr;
        QTest::newRow("dört bileşenli jpeg") << dort;
        QTest::newRow("bmp") << bmp;
        QTest::newRow("metin") << QByteArray("resim değil");
    }
    // Files the module does not take give none (the caller draws them its way).
    void alinmayanlar()
    {
        QFETCH(QByteArray, dosya);
        QVERIFY(!resim_akisi::hazirla(yaz(QStringLiteral("b.dat"), dosya)));
    }

    // The header is read through one descriptor opened without blocking: a
    // FIFO swapped in at the picture's name between the checks and the
    // reading never holds the call (typesetting waits on it under the
    // lock both languages share).
    void fifo_takasinda_baslik_donmez()
    {
        const QString yol = klasor.filePath(QStringLiteral("takas.png"));
        const QByteArray dosya = png_yaz(goruntu(false, false), 2, 8);
        const int sayi = ortak::takas_altinda_cagir(yol, dosya, [&] {
            resim_akisi::test::cep_bosalt();
            resim_akisi::hazirla(yol);
        });
        QVERIFY(sayi > 0);
    }

    // Damage inside the image data shows only when the data are made.
    void bozuk_veri()
    {
        QByteArray dosya = png_yaz(goruntu(false, false), 2, 8);
        const int idat = dosya.indexOf("IDAT");
        dosya[idat + 6] = char(dosya[idat + 6] ^ 0x55);
        const auto r = resim_akisi::hazirla(yaz(QStringLiteral("c.png"), dosya));
        QVERIFY(r);
        QVERIFY(!r->veri().hata.isEmpty());
    }

    // Image data that do not decode, behind a sound header and sound
    // chunk checksums: the whole PNG stream is inflated (every row, each
    // with a valid filter type, and nothing more), every JPEG scan decoded;
    // corrupt data the JPEG library would only warn about count too.
    void bozuk_goruntu_verisi_data()
    {
        QTest::addColumn<QByteArray>("dosya");
        const QByteArray png = png_yaz(goruntu(false, false), 2, 8);  // 7 x 5 RGB: rows of 1 + 21 bytes
        const QByteArray ham = QByteArray(5 * 22, '\x01');
        QByteArray suzgec = ham;
        suzgec[2 * 22] = 5;
        const QByteArray jpeg = jpeg_yaz(false, false);
        QTest::newRow("png yarıda kesilmiş veri") << idat_koy(png, idat(png).left(idat(png).size() / 2));
        QTest::newRow("png rastgele veri") << idat_koy(png, rastgele(120, 3));
        QTest::newRow("png eksik satır") << idat_koy(png, sikistir(ham.left(4 * 22)));
        QTest::newRow("png fazla satır") << idat_koy(png, sikistir(ham + QByteArray(22, '\0')));
        QTest::newRow("png geçersiz süzgeç") << idat_koy(png, sikistir(suzgec));
        QTest::newRow("jpeg rastgele tarama") << tarama_koy(jpeg, true);
        QTest::newRow("jpeg yalnız uyarılık rastgele tarama") << tarama_koy(jpeg, false);
        QTest::newRow("jpeg yarıda kesilmiş") << jpeg.left(jpeg.size() * 3 / 4);
        QTest::newRow("jpeg aşamalı rastgele tarama") << tarama_koy(jpeg_yaz(false, true), true);
        QTest::newRow("jpeg 694 tarama") << cok_taramali_jpeg();
        // Bytes left over between the last scan and the end marker that are
        // not zero fill: what a scan thrown out of step by a damaged byte
        // leaves behind (the picture drawn from there on is garbage).
        QTest::newRow("jpeg sonda artık tarama verisi") << jpeg.left(jpeg.size() - 2) + rastgele(16, 5, false) + "\xFF\xD9";
    }
    void bozuk_goruntu_verisi()
    {
        QFETCH(QByteArray, dosya);
        const auto r = resim_akisi::hazirla(yaz(QStringLiteral("e.dat"), dosya));
        QVERIFY(r);
        QVERIFY(!r->veri().hata.isEmpty());
        QVERIFY(r->veri().akis.isEmpty());
        // Sound image data in the same chunks are taken: the test's damage is the data.
        const QByteArray png = png_yaz(goruntu(false, false), 2, 8);
        const auto s = resim_akisi::hazirla(yaz(QStringLiteral("f.png"), idat_koy(png, sikistir(QByteArray(5 * 22, '\x01')))));
        QVERIFY(s);
        QCOMPARE(s->veri().hata, QString());
    }

    // The JPEG check is bounded in work, pixels times scans: a frame of
    // 65500 x 65500 (4.3 billion pixels in its one scan) is refused at once
    // for its size, before its data are read; a 6000 x 4000 photo of 10
    // progressive scans is taken.
    void jpeg_is_siniri()
    {
        QByteArray dev = jpeg_yaz(false, false);
        const qsizetype sof = dev.indexOf("\xFF\xC0");
        QVERIFY(sof > 0);
        for (int i = 5; i < 9; i += 2) {  // 65500, the library's largest
            dev[sof + i] = char(0xFF);
            dev[sof + i + 1] = char(0xDC);
        }
        QElapsedTimer saat;
        saat.start();
        const auto r = resim_akisi::hazirla(yaz(QStringLiteral("dev.jpg"), dev));
        QVERIFY(r);
        QCOMPARE(r->genislik(), 65500);
        QVERIFY2(r->veri().hata.contains(QStringLiteral("piksel × tarama")), qPrintable(r->veri().hata));
        QVERIFY(!resim_akisi::jpeg_tam(dev));
        QVERIFY(saat.elapsed() < 5000);

        QImage foto(6000, 4000, QImage::Format_RGB32);
        for (int y = 0; y < foto.height(); ++y) {
            QRgb* s = reinterpret_cast<QRgb*>(foto.scanLine(y));
            for (int x = 0; x < foto.width(); ++x)
                s[x] = qRgb((x / 7) & 0xFF, (y / 5) & 0xFF, ((x ^ y) >> 3) & 0xFF);
        }
        QByteArray b;
        QBuffer t(&b);
        t.open(QIODevice::WriteOnly);
        QImageWriter w(&t, "jpeg");
        w.setProgressiveScanWrite(true);
        w.setQuality(90);
        QVERIFY(w.write(foto));
        t.close();
        const int taramalar = int(b.count(QByteArray("\xFF\xDA", 2)));
        QCOMPARE(taramalar, 10);
        const auto s = resim_akisi::hazirla(yaz(QStringLiteral("foto.jpg"), b));
        QVERIFY(s);
        QCOMPARE(s->veri().hata, QString());
        QVERIFY(resim_akisi::jpeg_tam(b));
    }

    // One object per unchanged file, from any thread; a new one once it changes.
    void cep()
    {
        const QString yol = yaz(QStringLiteral("d.png"), png_yaz(goruntu(false, false), 2, 8));
        std::shared_ptr<const resim_akisi::Resim> a, b;
        std::thread t([&] { b = resim_akisi::hazirla(yol); });
        a = resim_akisi::hazirla(klasor.filePath(QStringLiteral("./d.png")));
        t.join();
        QVERIFY(a);
        QCOMPARE(a.get(), b.get());
        QCOMPARE(a->yol(), QFileInfo(yol).canonicalFilePath());
        QCOMPARE(a->veri().renk, 3);

        ortak::dosya_yaz(yol, png_yaz(goruntu(true, false), 0, 8));
        QFile f(yol);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
        f.close();
        const auto c = resim_akisi::hazirla(yol);
        QVERIFY(c && c.get() != a.get());
        QCOMPARE(c->veri().renk, 1);
        QCOMPARE(a->veri().hata, QString());  // the old one stays whole for whoever holds it
        QCOMPARE(a->veri().renk, 3);

        resim_akisi::test::kapat(true);
        QVERIFY(!resim_akisi::hazirla(yol));
        resim_akisi::test::kapat(false);
    }

    // ---------------------------------------------------------------- the verdict on a file

    // The verdict publishing asks for agrees with the image streams: every
    // damaged sample is refused, with the bytes read handed back.
    void denetim_bozuk_data() { bozuk_goruntu_verisi_data(); }
    void denetim_bozuk()
    {
        QFETCH(QByteArray, dosya);
        const QString yol = yaz(QStringLiteral("denetim_bozuk_%1.dat").arg(QTest::currentDataTag()), dosya);
        QByteArray okunan;
        const QString neden = resim_akisi::denetle(yol, okunan);
        QVERIFY(!neden.isEmpty());
        QCOMPARE(okunan, dosya);
        QCOMPARE(resim_akisi::denetle(yol), neden);
    }

    // Sound pictures pass; a JPEG the streams do not take is decoded whole
    // all the same; other formats count as sound while no check is set; an
    // empty file never does.
    void denetim_data()
    {
        QTest::addColumn<QByteArray>("dosya");
        QTest::addColumn<bool>("saglam");
        const Goruntu rgb = goruntu(false, false);
        QByteArray adobe = jpeg_yaz(false, false);  // an Adobe marker: its components not YCbCr
        adobe.insert(2, QByteArray("\xFF\xEE\x00\x0E" "Adobe\x00\x64\x00\x00\x00\x00\x00", 16));
        QByteArray bmp;
        QBuffer t(&bmp);
        t.open(QIODevice::WriteOnly);
        QImage(4, 4, QImage::Format_RGB32).save(&t, "BMP");
        QTest::newRow("png aktarılan") << png_yaz(rgb, 2, 8) << true;
        QTest::newRow("png palet") << png_yaz(rgb, 3, 4) << true;
        QTest::newRow("png satır atlamalı") << png_yaz(rgb, 2, 8, true) << true;
        QTest::newRow("png rgba") << png_yaz(goruntu(false, true), 6, 8) << true;
        QTest::newRow("jpeg temel") << jpeg_yaz(false, false) << true;
        QTest::newRow("jpeg aşamalı gri") << jpeg_yaz(true, true) << true;
        QTest::newRow("adobe jpeg") << adobe << true;
        QTest::newRow("adobe jpeg yarıda kesilmiş") << adobe.left(adobe.size() * 3 / 4) << false;
        QTest::newRow("png palet rastgele veri") << idat_koy(png_yaz(rgb, 3, 8), rastgele(60, 9)) << false;
        QTest::newRow("png satır atlamalı yarıda kesilmiş")
            << idat_koy(png_yaz(rgb, 2, 8, true), idat(png_yaz(rgb, 2, 8, true)).left(20)) << false;
        QTest::newRow("bmp, denetçi yok") << bmp << true;
        QTest::newRow("metin, denetçi yok") << QByteArray("resim değil") << true;
        QTest::newRow("boş dosya") << QByteArray() << false;
    }
    void denetim()
    {
        QFETCH(QByteArray, dosya);
        QFETCH(bool, saglam);
        QVERIFY(!resim_akisi::diger_denetci());
        const QString yol = yaz(QStringLiteral("denetim_%1.dat").arg(QTest::currentDataTag()), dosya);
        const QString neden = resim_akisi::denetle(yol);
        QVERIFY2(neden.isEmpty() == saglam, qPrintable(neden));
        // The same for the bytes the PDF would take: a passed-through
        // picture's data decode, one drawn by the toolkit is a whole JPEG.
        if (const auto r = resim_akisi::hazirla(yol))
            QCOMPARE(r->veri().hata.isEmpty(), saglam);
        else if (!dosya.isEmpty())
            QCOMPARE(resim_akisi::jpeg_tam(dosya), saglam);
    }

    // No file, a folder or a FIFO: a reason at once, never a wait.
    void denetim_dosya_degil()
    {
        QCOMPARE(resim_akisi::denetle(klasor.filePath(QStringLiteral("yok.png"))), QStringLiteral("dosya bulunamadı"));
        QVERIFY(QDir().mkpath(klasor.filePath(QStringLiteral("klasor.png"))));
        QCOMPARE(resim_akisi::denetle(klasor.filePath(QStringLiteral("klasor.png"))),
                 QStringLiteral("sıradan bir dosya değil"));
        const QString boru = klasor.filePath(QStringLiteral("boru.png"));
        QCOMPARE(::mkfifo(QFile::encodeName(boru).constData(), 0600), 0);
        auto is = std::async(std::launch::async, [&] { return resim_akisi::denetle(boru); });
        const bool bitti = is.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        if (!bitti)
            ortak::boruyu_birak(boru);
        QVERIFY(bitti);
        QCOMPARE(is.get(), QStringLiteral("sıradan bir dosya değil"));
    }

    // The verdict is kept per file identity: asked again (from any thread)
    // the file is not judged again; replaced by another file at the same
    // path, or rewritten, it is; and every file is once another check for
    // other formats is set.
    void denetim_cebi()
    {
        std::atomic<int> sayac{0};
        resim_akisi::diger_denetci_ayarla([&](const QByteArray& v) {
            ++sayac;
            return v.startsWith("BM") ? QString() : QStringLiteral("bmp değil");
        });
        QByteArray bmp;
        QBuffer t(&bmp);
        t.open(QIODevice::WriteOnly);
        QImage(4, 4, QImage::Format_RGB32).save(&t, "BMP");
        const QString yol = yaz(QStringLiteral("cep.bmp"), bmp);
        QCOMPARE(resim_akisi::denetle(yol), QString());
        std::vector<std::thread> isler;
        std::vector<QString> kararlar(4, QStringLiteral("-"));
        for (size_t i = 0; i < kararlar.size(); ++i)
            isler.emplace_back([&, i] { kararlar[i] = resim_akisi::denetle(yol); });
        for (std::thread& i : isler)
            i.join();
        for (const QString& k : kararlar)
            QCOMPARE(k, QString());
        QCOMPARE(sayac.load(), 1);

        // Another file renamed over it.
        const auto yerine_koy = [&](const QByteArray& icerik) {
            const QString yeni = yaz(QStringLiteral("cep_yeni.dat"), icerik);
            QCOMPARE(::rename(QFile::encodeName(yeni).constData(), QFile::encodeName(yol).constData()), 0);
        };
        yerine_koy("GIF89a");
        QCOMPARE(resim_akisi::denetle(yol), QStringLiteral("bmp değil"));
        QCOMPARE(resim_akisi::denetle(yol), QStringLiteral("bmp değil"));
        QCOMPARE(sayac.load(), 2);

        // A sound PNG, then a damaged one of the same size, each in its
        // place under the same name.
        const QByteArray png = png_yaz(goruntu(false, false), 2, 8);
        const QByteArray bozuk = idat_koy(png, rastgele(int(idat(png).size()), 4));
        QCOMPARE(bozuk.size(), png.size());
        yerine_koy(png);
        QCOMPARE(resim_akisi::denetle(yol), QString());
        yerine_koy(bozuk);
        QVERIFY(!resim_akisi::denetle(yol).isEmpty());
        // Rewritten in place: the sound picture again, a new time.
        ortak::dosya_yaz(yol, png);
        QFile f(yol);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
        f.close();
        QCOMPARE(resim_akisi::denetle(yol), QString());
        QCOMPARE(sayac.load(), 2);
        // Rewritten in place at the same size with its modification time set
        // back (as cp -p and touch -r do): judged anew all the same.
        {
            struct stat once {};
            QCOMPARE(::stat(QFile::encodeName(yol).constData(), &once), 0);
            ortak::dosya_yaz(yol, bozuk);
            const struct timespec zamanlar[2] = {once.st_atim, once.st_mtim};
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(yol).constData(), zamanlar, 0), 0);
            QVERIFY(!resim_akisi::denetle(yol).isEmpty());
            ortak::dosya_yaz(yol, png);
            QCOMPARE(resim_akisi::denetle(yol), QString());
        }

        // Another check set: the kept verdicts were given under the old one.
        yerine_koy(bmp);
        QCOMPARE(resim_akisi::denetle(yol), QString());
        QCOMPARE(sayac.load(), 3);
        resim_akisi::diger_denetci_ayarla([&](const QByteArray&) {
            ++sayac;
            return QStringLiteral("okunamadı");
        });
        QCOMPARE(resim_akisi::denetle(yol), QStringLiteral("okunamadı"));
        QCOMPARE(sayac.load(), 4);
        resim_akisi::diger_denetci_ayarla({});
        QCOMPARE(resim_akisi::denetle(yol), QString());
    }
};

QTEST_MAIN(ResimAkisiTest)
#include "test_resim_akisi.moc"
