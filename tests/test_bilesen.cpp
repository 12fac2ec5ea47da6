// The shared core of the sibling-component links.
#include <QTemporaryDir>
#include <QtTest>
#include <cstdlib>
#include <cstring>

#include "aile_sozluk.h"
#include "nv/bilesen.h"
#include "nv/platform.h"
#include "ortak.h"

using nv::bilesen::Kutuphane;

namespace {
// At namespace level because the releaser is a plain function with no access to the test object.
int birakilan = 0;
void say_ve_birak(char* s)
{
    ++birakilan;
    std::free(s);
}
// Allocates with malloc to match the free() in say_ve_birak. "çark" is five bytes in UTF-8, so six
// are taken with the terminator.
char* kopya(const char* s)
{
    char* p = static_cast<char*>(std::malloc(std::strlen(s) + 1));
    std::strcpy(p, s);
    return p;
}
}  // namespace

class TestBilesen : public QObject {
    Q_OBJECT

private slots:
    void yukleme_ve_adlar()
    {
        QString hata;
        auto k = Kutuphane::yukle(QStringLiteral(NV_AILE_DENEME), &hata);
        QVERIFY2(k, qPrintable(hata));
        QCOMPARE(k->yol(), QStringLiteral(NV_AILE_DENEME));
        // The same name must give the same address again, and a missing name must give null on the
        // second lookup as well as on the first.
        void* a = k->ara("kucuk");
        QVERIFY(a);
        QCOMPARE(k->ara("kucuk"), a);
        QVERIFY(k->islev<aile_sozluk_birak_t>(AILE_SOZLUK_BIRAK));
        QVERIFY(!k->ara("olmayan_ad"));
        QVERIFY(!k->ara("olmayan_ad"));
    }

    void yuklenemeyen_data()
    {
        QTest::addColumn<bool>("dosya");
        QTest::newRow("dosya yok") << false;
        QTest::newRow("kütüphane değil") << true;
    }
    void yuklenemeyen()
    {
        QFETCH(bool, dosya);
        QTemporaryDir d;
        const QString yol = d.filePath(QStringLiteral("bozuk") + nv::bilesen::EK);
        if (dosya)
            ortak::dosya_yaz(yol, "bir kütüphane değil");
        QString hata;
        QVERIFY(!Kutuphane::yukle(yol, &hata));
        QVERIFY(!hata.isEmpty());
        // The error text is optional; loading fails the same way without it.
        QVERIFY(!Kutuphane::yukle(yol));
    }

    void sonuclar_birakilir()
    {
        auto k = Kutuphane::yukle(QStringLiteral(NV_AILE_DENEME));
        QVERIFY(k);
        QVERIFY(k->al(nullptr).isNull());
        k->birakici(&say_ve_birak);
        birakilan = 0;
        QCOMPARE(k->al(kopya("çark")), QByteArray("çark"));
        // al() returns a copy and releases the original, the empty one included. An empty result
        // stays distinct from the null that a null pointer gives, and a null pointer does not
        // reach the releaser: the count stays at 2.
        const QByteArray bos = k->al(kopya(""));
        QVERIFY(!bos.isNull() && bos.isEmpty());
        QCOMPARE(birakilan, 2);
        QVERIFY(k->al(nullptr).isNull());
        QCOMPARE(birakilan, 2);
    }

    void secim()
    {
        QTemporaryDir d;
        const QString dosya = d.filePath(QStringLiteral("a.so"));
        ortak::dosya_yaz(dosya, "x");
        // A folder named like a library must not pass for one, so the name alone does not decide.
        QVERIFY(QDir(d.path()).mkdir(QStringLiteral("klasor.so")));
        const QString klasor = d.filePath(QStringLiteral("klasor.so"));
        const QString paket = QStringLiteral("/paket/yok.so");
        QVERIFY(nv::bilesen::dosya_mi(dosya));
        QVERIFY(!nv::bilesen::dosya_mi(klasor));
        QVERIFY(!nv::bilesen::dosya_mi(QString()));
        QCOMPARE(nv::bilesen::sec(dosya, paket, false), dosya);
        // A packaged program takes the package path even though the development file exists. The
        // package path is returned unchecked: it names no file here.
        QCOMPARE(nv::bilesen::sec(dosya, paket, true), paket);
        QCOMPARE(nv::bilesen::sec(klasor, paket, false), paket);
        QCOMPARE(nv::bilesen::sec(d.filePath(QStringLiteral("yok.so")), paket, false), paket);
        QCOMPARE(nv::bilesen::sec(QString(), paket, false), paket);
        QCOMPARE(nv::bilesen::paket_yolu(QStringLiteral("berko"), QStringLiteral("k.so")),
                 QDir(nv::platform::program_klasoru()).filePath(QStringLiteral("veri/berko/k.so")));
    }
};

QTEST_GUILESS_MAIN(TestBilesen)
#include "test_bilesen.moc"
