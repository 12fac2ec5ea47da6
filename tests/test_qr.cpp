// QR codes: the pattern, the symbol chosen for a text, its PNG image.
#include <QtTest>

#include <png.h>

#include "nv/belge.h"
#include "nv/qr.h"

using namespace nv;

namespace {

// The id and the number 12 set here reappear in the expected texts of metin_data, so changing them
// means changing those rows too.
belge::Belge desenli(const QString& desen)
{
    belge::Belge b;
    b.kimlik = QStringLiteral("n0a1b2c3d");
    b.surum = 12;
    b.qr = desen;
    return b;
}

// The modules of a PNG made by qr::png, read back through libpng: dark where
// the centre pixel of a module is black.
QList<bool> moduller(const QByteArray& veri, int n, int piksel, int sessiz, QString* sorun)
{
    // libpng's simplified reader needs a zeroed struct with the version set before the first call.
    png_image resim{};
    resim.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&resim, veri.constData(), size_t(veri.size()))) {
        *sorun = QString::fromLatin1(resim.message);
        return {};
    }
    // The output format is set after the header is read, which fills in the file's own, and before
    // PNG_IMAGE_SIZE, which depends on it. Gray takes one byte per pixel.
    resim.format = PNG_FORMAT_GRAY;
    QByteArray gri(qsizetype(PNG_IMAGE_SIZE(resim)), 0);
    // Row stride 0 packs the rows without padding, which the index y * kenar + x below relies on.
    if (!png_image_finish_read(&resim, nullptr, gri.data(), 0, nullptr)) {
        *sorun = QString::fromLatin1(resim.message);
        return {};
    }
    // For n = 15, 8 pixels a module and a margin of 4, the side is (15 + 8) * 8 = 184. Any other
    // size is refused here, which keeps the sampling below inside the buffer.
    const int kenar = (n + 2 * sessiz) * piksel;
    if (int(resim.width) != kenar || int(resim.height) != kenar) {
        *sorun = QStringLiteral("boyut %1x%2").arg(resim.width).arg(resim.height);
        return {};
    }
    QList<bool> l;
    // Starting below zero takes in the quiet zone, so the list holds n + 2 * sessiz entries per
    // row, row by row.
    for (int s = -sessiz; s < n + sessiz; ++s)
        for (int k = -sessiz; k < n + sessiz; ++k) {
            // With 8 pixels and a margin of 4, module 0 is sampled at pixel 4 * 8 + 4 = 36.
            const int y = (s + sessiz) * piksel + piksel / 2, x = (k + sessiz) * piksel + piksel / 2;
            l << (uchar(gri[y * kenar + x]) < 128);
        }
    return l;
}

}  // namespace

class QrTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void metin_data()
    {
        QTest::addColumn<QString>("desen");
        QTest::addColumn<QString>("revizyon");
        QTest::addColumn<QString>("beklenen");
        QTest::newRow("boş") << "" << "R1" << "";
        QTest::newRow("alansız") << "https://ornek.com.tr/belge" << "" << "https://ornek.com.tr/belge";
        QTest::newRow("hepsi, biri iki kez")
            << "https://x/{kimlik}/{dil}/{surum}/{revizyon}?k={kimlik}" << "R1"
            << "https://x/n0a1b2c3d/en/12/R1?k=n0a1b2c3d";
        QTest::newRow("taslakta revizyon boş") << "{kimlik}-{revizyon}" << "" << "n0a1b2c3d-";
        // Doubled braces stand for literal ones, so the name between them is not replaced.
        QTest::newRow("çift ayraç") << "{{kimlik}} }}{{" << "" << "{kimlik} }{";
        QTest::newRow("çift ayraç içinde alan") << "{{{kimlik}}}" << "" << "{n0a1b2c3d}";
    }
    void metin()
    {
        QFETCH(QString, desen);
        QFETCH(QString, revizyon);
        QFETCH(QString, beklenen);
        QCOMPARE(qr::qr_metni(desenli(desen), "en", revizyon), beklenen);
    }

    void metin_hatalari_data()
    {
        QTest::addColumn<QString>("desen");
        for (const char* d : {"{x}", "{}", "a{kimlik", "a}b", "{", "}", "{kimlik:>5}", "{0}", "{kimlik}}"})
            QTest::newRow(d) << QString::fromLatin1(d);
    }
    void metin_hatalari()
    {
        QFETCH(QString, desen);
        try {
            qr::qr_metni(desenli(desen), "tr");
            QFAIL("hata yok");
        } catch (const belge::BelgeHatasi& h) {
            // The message has to quote the whole pattern, not just the faulty field.
            QVERIFY(h.ileti().contains("\"" + desen + "\""));
        }
    }

    // The smallest symbol: Micro QR for short texts, with the level raised
    // where the symbol stays the same.
    void simge_data()
    {
        QTest::addColumn<QString>("metin");
        QTest::addColumn<bool>("mikro");
        QTest::addColumn<int>("n");
        QTest::newRow("NVL-0001") << "NVL-0001" << true << 15;
        QTest::newRow("kimlik, 9 bayt: M4") << "n0a1b2c3d" << true << 17;
        QTest::newRow("adres") << "https://ornek.com.tr/belge/n0a1b2c3d/tr/12/R1" << false << 33;
        // These 36 characters take 49 bytes in UTF-8. Version 3 at level M holds 42, so the size
        // of 33 modules (version 4) depends on counting bytes.
        QTest::newRow("Türkçe UTF-8") << QString::fromUtf8("İşletmeci Çalıştırma Kılavuzu ğüşöçİ") << false << 33;
    }
    void simge()
    {
        QFETCH(QString, metin);
        QFETCH(bool, mikro);
        QFETCH(int, n);
        const qr::Matris m = qr::matris(metin);
        QCOMPARE(m.mikro, mikro);
        QCOMPARE(m.n, n);
        // Level 1 is M and 2 is Q, as the rows of duzey_yukselir_data show, so anything below M
        // fails.
        QVERIFY(m.duzey >= 1);
        QCOMPARE(int(m.koyu.size()), n * n);
        // A Micro QR symbol has a single finder pattern, at the top left, so the right-hand checks
        // would not hold for it.
        if (!mikro) {
            // Row 0 of a QR symbol: the two finder patterns' top edges.
            for (int k = 0; k < 7; ++k) {
                QVERIFY(m(0, k));
                QVERIFY(m(0, n - 1 - k));
            }
            // The light separators beside the finders: columns 7 and 25 when n is 33.
            QVERIFY(!m(0, 7));
            QVERIFY(!m(0, n - 8));
        }
    }

    // Byte capacities: M4 13 (M) and 9 (Q) bytes; version 2 26 (M), 20 (Q), 14 (H).
    void duzey_yukselir_data()
    {
        QTest::addColumn<QString>("metin");
        QTest::addColumn<bool>("mikro");
        QTest::addColumn<int>("surum");
        QTest::addColumn<int>("duzey");
        QTest::newRow("9 bayt: M4 Q") << "https://a" << true << 4 << 2;
        QTest::newRow("10 bayt: M4 M") << "https://ab" << true << 4 << 1;
        // Version 1 at M ends at 14 bytes, so 15 need version 2. There H holds only 14, and the
        // level stops at Q.
        QTest::newRow("15 bayt: 2 Q") << "https://abcdefg" << false << 2 << 2;
        QTest::newRow("14 bayt: 1 M") << "https://abcdef" << false << 1 << 1;
    }
    void duzey_yukselir()
    {
        QFETCH(QString, metin);
        QFETCH(bool, mikro);
        QFETCH(int, surum);
        QFETCH(int, duzey);
        const qr::Matris m = qr::matris(metin);
        QCOMPARE(m.mikro, mikro);
        QCOMPARE(m.surum, surum);
        QCOMPARE(m.duzey, duzey);
    }

    // Every character is encoded, U+0000 and what follows it too: texts that
    // differ only after one give different symbols, sized for all their bytes.
    void nul_sonrasi_data()
    {
        QTest::addColumn<QString>("metin");
        QTest::addColumn<QString>("baska");
        QTest::newRow("kesik") << QStringLiteral("AB") + QChar(0) + QStringLiteral("CD") << "AB";
        QTest::newRow("sonrası farklı") << QStringLiteral("AB") + QChar(0) + QStringLiteral("CD")
                                        << QStringLiteral("AB") + QChar(0) + QStringLiteral("XY");
        QTest::newRow("sonda") << QStringLiteral("AB") + QChar(0) << "AB";
        QTest::newRow("UTF-8") << QString::fromUtf8("İş") + QChar(0) + QStringLiteral("x") << QString::fromUtf8("İş");
    }
    void nul_sonrasi()
    {
        QFETCH(QString, metin);
        QFETCH(QString, baska);
        const qr::Matris m = qr::matris(metin);
        const qr::Matris b = qr::matris(baska);
        // Symbols of different sizes already differ; the modules decide only when the sizes match.
        QVERIFY(m.n != b.n || m.koyu != b.koyu);
    }
    void nul_sonrasi_boyut()
    {
        // 30 bytes: more than any Micro QR symbol holds, more than version 2 at M.
        const qr::Matris m = qr::matris(QStringLiteral("https://a") + QChar(0) + QString(20, QLatin1Char('y')));
        // Cut at U+0000, the text would be 9 bytes and fit M4.
        QVERIFY(!m.mikro);
        QVERIFY(m.surum >= 3);
    }

    void cok_uzun()
    {
        // The largest symbol holds 2331 bytes at M but 2953 at L, so 2400 must throw rather than
        // drop to L.
        QVERIFY_THROWS_EXCEPTION(belge::BelgeHatasi, qr::matris(QString(2400, QLatin1Char('x'))));
    }

    void png()
    {
        for (const QString& metin : {QStringLiteral("NVL-0001"), QStringLiteral("https://ornek.com.tr/belge/n0a1b2c3d")}) {
            const qr::Matris m = qr::matris(metin);
            const QByteArray p = qr::png(m);
            QVERIFY(p.startsWith("\x89PNG"));
            QString sorun;
            // png is called with its defaults, and the 8 and 4 given here pin them: another scale
            // or margin comes back as a size error.
            const QList<bool> l = moduller(p, m.n, 8, 4, &sorun);
            // Checked before the list is indexed, because a failed read returns an empty one.
            QCOMPARE(sorun, QString());
            const int w = m.n + 8;
            for (int s = -4; s < m.n + 4; ++s)
                for (int k = -4; k < m.n + 4; ++k) {
                    // The bounds come first, so m is asked only for modules inside the symbol; the
                    // margin is expected light.
                    const bool beklenen = s >= 0 && k >= 0 && s < m.n && k < m.n && m(s, k);
                    QCOMPARE(l[(s + 4) * w + (k + 4)], beklenen);
                }
        }
    }
};

QTEST_GUILESS_MAIN(QrTest)
#include "test_qr.moc"
