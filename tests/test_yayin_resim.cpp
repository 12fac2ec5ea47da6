// Pictures in publishing, with the real writers: a picture that cannot be
// read is refused by the gate with nothing written; one damaged after the
// gate fails the publication and leaves nothing behind; the Word file shows
// the PDF's note in the place of a picture that cannot be read.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cstdio>
#include <zlib.h>

#include "ortak.h"
#include "nv/belge.h"
#include "nv/docx.h"
#include "nv/dosya.h"
#include "nv/json.h"
#include "nv/resim_akisi.h"
#include "nv/sozluk_bag.h"
#include "nv/yayin.h"
#include "pdf/pdf.h"
#include "pdf/yazicilar.h"

using namespace nv;
using belge::Belge;
using json::Deger;
using ortak::js;

namespace {

const Deger ADLAR = js("{'hazirlayan': 'Ali', 'onaylayan': 'Ayşe'}");

// A sound 40 x 30 picture in the given format ("PNG", "JPG").
QByteArray resim(const char* bicim)
{
    QImage im(40, 30, QImage::Format_RGB32);
    im.fill(QColor(30, 120, 200));
    QByteArray b;
    QBuffer t(&b);
    t.open(QIODevice::WriteOnly);
    im.save(&t, bicim);
    return b;
}

// The PNG with its image data overwritten by random bytes, the chunk's
// checksum made anew: signature, header and every checksum sound, the data
// no picture.
QByteArray rastgele_verili(const QByteArray& png)
{
    QByteArray b = png;
    const qsizetype i = b.indexOf("IDAT");
    const quint32 n = qFromBigEndian<quint32>(b.constData() + i - 4);
    QRandomGenerator r(63);
    for (quint32 k = 0; k < n; ++k)
        b[i + 4 + qsizetype(k)] = char(r.bounded(256));
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(b.constData() + i), uInt(n + 4)));
    qToBigEndian(crc, b.data() + i + 4 + n);
    return b;
}

// One entry of a package, read by Python.
QString paket_girdisi(const QString& paket, const QString& ad)
{
    return ortak::calistir(QStringLiteral("python3"),
                           {QStringLiteral("-c"),
                            QStringLiteral("import sys,zipfile;z=zipfile.ZipFile(sys.argv[1]);"
                                           "sys.stdout.write(z.read(sys.argv[2]).decode() if sys.argv[2] else "
                                           "'\\n'.join(z.namelist()))"),
                            paket, ad},
                           60000)
        .cikti;
}

}  // namespace

class YayinResimTest : public QObject {
    Q_OBJECT

    QTemporaryDir gecici;
    QString klasor;  // fresh per test
    int sayac = 0;

    QString yol(const QString& ad) const { return QDir(klasor).filePath(ad); }

    // Replaces the file at `ad` in the source folder by a new one (another
    // file under the same name, as a program that saves anew leaves it).
    void kaynak_koy(const QString& ad, const QByteArray& icerik)
    {
        const QString gecici_ad = yol(QStringLiteral("kaynaklar/.yeni"));
        ortak::dosya_yaz(gecici_ad, icerik);
        QCOMPARE(std::rename(QFile::encodeName(gecici_ad).constData(),
                             QFile::encodeName(yol(QStringLiteral("kaynaklar/") + ad)).constData()),
                 0);
    }

    // A saved manual in Turkish and English, every block approved: a
    // paragraph and the pictures HASAR R0 and SAGLAM R0.
    Belge belge(const QString& uzanti)
    {
        Belge b;
        b.tur = QStringLiteral("kullanim_kilavuzu");
        b.diller = js("['tr', 'en']");
        b.kapak = js("{'belge_adi': {'tr': 'Pres', 'en': 'Press'}}");
        const auto ekle = [&](const char* tur, const char* metin, const char* alanlar) {
            const Deger& blok = b.blok_ekle(QString::fromLatin1(tur), std::nullopt, js(metin), js(alanlar));
            b.onayla(json::metne(blok["kimlik"]), QStringLiteral("Ali"), QStringLiteral("01.12.2026"));
        };
        ekle("paragraf", "{'tr': 'Pres 200 t.', 'en': 'Press 200 t.'}", "{}");
        ekle("resim", "{'tr': 'Hasar', 'en': 'Damage'}",
             "{'baglar': [{'tur': 'parca', 'kod': 'HASAR', 'revizyon': 'R0'}]}");
        ekle("resim", "{'tr': 'Sağlam', 'en': 'Sound'}",
             "{'baglar': [{'tur': 'parca', 'kod': 'SAGLAM', 'revizyon': 'R0'}]}");
        kaynak_koy(QStringLiteral("HASAR_R0.") + uzanti, resim(uzanti == QLatin1String("png") ? "PNG" : "JPG"));
        kaynak_koy(QStringLiteral("SAGLAM_R0.png"), resim("PNG"));
        b.kaydet(yol(QStringLiteral("Pres.tnvl")));
        return b;
    }

    QString hasar_kimligi(const Belge& b) const { return json::metne(b.bloklar[1]["kimlik"]); }

    // Nothing of a publication is left: no output, no record, no intent
    // record, and the document file holds no publication.
    void hic_yayin_yok(const Belge& b)
    {
        QCOMPARE(QDir(yol(yayin::KLASOR)).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
        QVERIFY(b.yayinlar.empty());
        QVERIFY(!QFileInfo::exists(yol(QStringLiteral(".Pres.yayimlaniyor.json"))));
        const Deger kayitli = json::oku(dosya::oku(*b.yol));
        QVERIFY(json::alan(kayitli, "yayinlar").empty());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(gecici.isValid());
        qputenv("TS_NUVEL_AILE", QByteArray(NV_AILE_PAKET));
        sozluk_bag::test::sifirla();
    }

    void init()
    {
        klasor = gecici.filePath(QStringLiteral("t%1").arg(++sayac));
        QVERIFY(QDir().mkpath(klasor + QStringLiteral("/kaynaklar")));
        yayin::test::durak_ayarla({});
    }

    // A picture whose file is there but cannot be read is refused at the
    // gate, one problem naming its code, revision and file; nothing is
    // written or saved. The same document with the picture sound publishes.
    void hasarli_resim_kapida_kalir_data()
    {
        QTest::addColumn<QString>("uzanti");
        QTest::addColumn<QByteArray>("hasarli");
        const QByteArray jpg = resim("JPG");
        QTest::newRow("png, sağlam başlık ve sağlama, rastgele veri") << "png" << rastgele_verili(resim("PNG"));
        QTest::newRow("yarıda kesilmiş jpeg") << "jpg" << jpg.left(jpg.size() * 2 / 3);
        QTest::newRow("boş png") << "png" << QByteArray();
    }
    void hasarli_resim_kapida_kalir()
    {
        QFETCH(QString, uzanti);
        QFETCH(QByteArray, hasarli);
        Belge b = belge(uzanti);
        const QString ad = QStringLiteral("HASAR_R0.") + uzanti;
        kaynak_koy(ad, hasarli);
        const QByteArray kayitli = dosya::oku(*b.yol);

        const yayin::GateResult g = yayin::kapi(b, sozluk_bag::sozluk(), {"tr", "en"}, ADLAR);
        QCOMPARE(g.size(), size_t(1));
        QCOMPARE(g[0].first, std::optional<QString>(hasar_kimligi(b)));
        const QString bas = QStringLiteral("Resim okunamadı: HASAR R0 (") + ad + QStringLiteral(": ");
        QVERIFY2(g[0].second.startsWith(bas) &&
                     g[0].second.endsWith(QStringLiteral("); resmi sağlam bir dosyayla yenileyin.")) &&
                     g[0].second.size() > bas.size() + 40,
                 qPrintable(g[0].second));

        bool reddedildi = false;
        try {
            yayin::yayimla(b, sozluk_bag::sozluk(), pdf::yazicilar(), {"tr", "en"}, ADLAR, Deger(), true);
        } catch (const yayin::YayinHatasi& h) {
            reddedildi = true;
            QCOMPARE(h.sorunlar(), g);
        }
        QVERIFY(reddedildi);
        QVERIFY(!QFileInfo::exists(yol(yayin::KLASOR)));
        QVERIFY(b.yayinlar.empty());
        QCOMPARE(dosya::oku(*b.yol), kayitli);

        // Sound again: published, both pictures recorded.
        kaynak_koy(ad, resim(uzanti == QLatin1String("png") ? "PNG" : "JPG"));
        QVERIFY(yayin::kapi(b, sozluk_bag::sozluk(), {"tr", "en"}, ADLAR).empty());
        const Deger r = yayin::yayimla(b, sozluk_bag::sozluk(), pdf::yazicilar(), {"tr", "en"}, ADLAR, Deger(), true);
        QCOMPARE(r["ciktilar"].size(), size_t(4));
        QCOMPARE(r["resimler"].size(), size_t(2));
        QCOMPARE(json::metne(r["resimler"][0]["dosya"]), ad);
    }

    // A picture damaged after the gate: before the PDFs, or between the
    // Word files of the two languages. The output that lacks it fails the
    // publication with a sentence naming the file and the picture, and
    // the rollback leaves nothing.
    void yazarken_bozulan_resim_data()
    {
        QTest::addColumn<QString>("nokta");
        QTest::addColumn<QString>("dosya");
        QTest::newRow("PDF'ten önce") << "ilk_hedeften_once" << "Pres_R0_TR.pdf";
        QTest::newRow("diller arasında, Word") << "diller_arasinda" << "Pres_R0_EN.docx";
    }
    void yazarken_bozulan_resim()
    {
        QFETCH(QString, nokta);
        QFETCH(QString, dosya);
        Belge b = belge(QStringLiteral("png"));
        QVERIFY(yayin::kapi(b, sozluk_bag::sozluk(), {"tr", "en"}, ADLAR).empty());
        const QByteArray hasarli = rastgele_verili(resim("PNG"));
        yayin::test::durak_ayarla([&](const QString& n) {
            if (n == nokta)
                kaynak_koy(QStringLiteral("HASAR_R0.png"), hasarli);
        });
        QString ileti;
        try {
            yayin::yayimla(b, sozluk_bag::sozluk(), pdf::yazicilar(), {"tr", "en"}, ADLAR, Deger(), true);
        } catch (const belge::BelgeHatasi& h) {
            ileti = h.ileti();
        }
        yayin::test::durak_ayarla({});
        QVERIFY2(ileti.startsWith(dosya + QStringLiteral(" yazılırken şu resim ya da ekler konamadı: HASAR R0.")),
                 qPrintable(ileti));
        hic_yayin_yok(b);
    }

    // The Word file never embeds a picture that cannot be read: it shows
    // the note the PDF prints, and both reports list the picture alike.
    void word_dosyasinda_not_data()
    {
        QTest::addColumn<QString>("dil");
        QTest::addColumn<QString>("uzanti");
        QTest::addColumn<QByteArray>("hasarli");
        const QByteArray jpg = resim("JPG");
        QTest::newRow("tr, rastgele verili png") << "tr" << "png" << rastgele_verili(resim("PNG"));
        QTest::newRow("en, yarıda kesilmiş jpeg") << "en" << "jpg" << jpg.left(jpg.size() * 2 / 3);
    }
    void word_dosyasinda_not()
    {
        QFETCH(QString, dil);
        QFETCH(QString, uzanti);
        QFETCH(QByteArray, hasarli);
        Belge b = belge(uzanti);
        kaynak_koy(QStringLiteral("HASAR_R0.") + uzanti, hasarli);
        const QString docx_yolu = yol(QStringLiteral("Pres.docx"));
        const Deger rapor = docx::yaz(b, dil, docx_yolu, sozluk_bag::sozluk());
        const Deger pdf_raporu = pdf::yaz(b, dil, yol(QStringLiteral("Pres.pdf")), sozluk_bag::sozluk());
        QCOMPARE(ortak::duz(rapor["bulunamayan"]), QStringLiteral("[\"HASAR R0\"]"));
        QCOMPARE(ortak::duz(pdf_raporu["bulunamayan"]), ortak::duz(rapor["bulunamayan"]));
        QCOMPARE(rapor["resim"].get<int>(), 1);
        QCOMPARE(paket_girdisi(docx_yolu, QString()).split(QLatin1Char('\n')).filter(QStringLiteral("media/")),
                 QStringList{QStringLiteral("word/media/resim1.png")});
        const QString govde = paket_girdisi(docx_yolu, QStringLiteral("word/document.xml"));
        const QString not_ = dil == QLatin1String("tr") ? QStringLiteral("[Resim bulunamadı: HASAR R0]")
                                                        : QStringLiteral("[Picture not found: HASAR R0]");
        QVERIFY2(govde.contains(not_), qPrintable(govde.right(3000)));
        QCOMPARE(govde.count(QStringLiteral("<w:drawing>")), 1);
    }
};

QTEST_MAIN(YayinResimTest)
#include "test_yayin_resim.moc"
