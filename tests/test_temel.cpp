// The shared base: files, digests, identifiers, time stamps, platform layer.
#include <QtTest>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>
#include <cerrno>

#include "nv/dosya.h"
#include "nv/kimlik.h"
#include "nv/platform.h"
#include "nv/zaman.h"

using namespace nv;

namespace {
QByteArray oku(const QString& yol)
{
    QFile f(yol);
    if (!f.open(QIODevice::ReadOnly))
        return "<yok>";
    return f.readAll();
}
void yaz(const QString& yol, const QByteArray& b)
{
    QFile f(yol);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(b);
}
}  // namespace

class TemelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void atomik_yazma()
    {
        QTemporaryDir d;
        const QString hedef = d.filePath(QStringLiteral("belge.tnvl"));
        dosya::atomik_yaz(hedef, "ilk");
        QCOMPARE(oku(hedef), QByteArray("ilk"));
        QFile::setPermissions(hedef, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        dosya::atomik_yaz(hedef, "ikinci");
        QCOMPARE(oku(hedef), QByteArray("ikinci"));
        const auto izin_maskesi = QFile::Permissions::fromInt(0x7077);  // owner, group and others
        QCOMPARE(QFile::permissions(hedef) & izin_maskesi, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        QCOMPARE(QDir(d.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("belge.tnvl")});
    }

    void atomik_yazma_basarisiz()
    {
        QTemporaryDir d;
        const QString hedef = d.filePath(QStringLiteral("belge.tnvl"));
        yaz(hedef, "eski baytlar");
        QString gorulen;
        dosya::test::yer_degistir_ayarla([&](const QByteArray& kaynak, const QByteArray&) {
            gorulen = QFile::decodeName(kaynak);
            return EACCES;
        });
        QVERIFY_THROWS_EXCEPTION(dosya::DosyaHatasi, dosya::atomik_yaz(hedef, "yeni", QStringLiteral(".nuvel_"),
                                                                        QStringLiteral(".tmp")));
        dosya::test::yer_degistir_ayarla({});
        QVERIFY(QFileInfo(gorulen).fileName().startsWith(QStringLiteral(".nuvel_")));
        QVERIFY(gorulen.endsWith(QStringLiteral(".tmp")));
        QCOMPARE(QFileInfo(gorulen).absolutePath(), QFileInfo(hedef).absolutePath());
        QCOMPARE(oku(hedef), QByteArray("eski baytlar"));
        QCOMPARE(QDir(d.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("belge.tnvl")});
    }

    void atomik_yazma_klasor_yok()
    {
        QTemporaryDir d;
        QVERIFY_THROWS_EXCEPTION(dosya::DosyaHatasi, dosya::atomik_yaz(d.filePath(QStringLiteral("yok/a.tnvl")), "x"));
    }

    // Unique empty files, made exclusively; no folder, no file.
    void gecici_olusturma()
    {
        QTemporaryDir d;
        QSet<QString> yollar;
        for (int i = 0; i < 20; ++i) {
            const QString y = dosya::gecici_olustur(d.path(), QStringLiteral(".nuvel_"), QStringLiteral(".pdf"));
            QVERIFY(QFileInfo(y).fileName().startsWith(QStringLiteral(".nuvel_")));
            QVERIFY(y.endsWith(QStringLiteral(".pdf")));
            QCOMPARE(QFileInfo(y).absolutePath(), QFileInfo(d.path()).absoluteFilePath());
            QCOMPARE(QFileInfo(y).size(), 0);
            yollar.insert(y);
        }
        QCOMPARE(yollar.size(), 20);
        QVERIFY_THROWS_EXCEPTION(dosya::DosyaHatasi,
                                 dosya::gecici_olustur(d.filePath(QStringLiteral("yok")), QStringLiteral(".n"), QString()));
    }

    // A temporary name begins with its target's name, cut so that the whole
    // name stays within the file system's limit, and is recognised by it.
    void gecici_adi_data()
    {
        QTest::addColumn<QString>("hedef_adi");
        QTest::newRow("kısa") << QStringLiteral("Belge_R0_TR.pdf");
        QTest::newRow("en uzun ad") << QString(100, QChar(0x015F)) + QString(55, QLatin1Char('a'));  // 255 bytes
        QTest::newRow("vekil çift sınırda") << QString(79, QLatin1Char('a')) + QString(40, QChar(0xD83D)).replace(
                                                   QString(QChar(0xD83D)), QStringLiteral("\U0001F600"));  // 239 bytes
    }
    void gecici_adi()
    {
        QFETCH(QString, hedef_adi);
        QTemporaryDir d;
        const QString hedef = d.filePath(hedef_adi);
        const QString onek = dosya::gecici_onek(hedef);
        QVERIFY(onek.startsWith(QStringLiteral(".nuvel_")) && onek.endsWith(QLatin1Char('.')));
        QVERIFY(hedef_adi.startsWith(onek.mid(7, onek.size() - 8)));
        QVERIFY(!onek.mid(7).contains(QChar(0xFFFD)));
        const QString y = dosya::gecici_olustur(d.path(), onek, QStringLiteral(".pdf"));
        const QString ad = QFileInfo(y).fileName();
        QVERIFY(QFile::encodeName(ad).size() <= 255);
        QVERIFY(dosya::gecici_mi(ad, onek, QStringLiteral(".pdf")));
        QVERIFY(!dosya::gecici_mi(ad, onek, QStringLiteral(".tmp")));
        const QString baska = dosya::gecici_onek(d.filePath(QStringLiteral("başka.pdf")));
        QVERIFY(!dosya::gecici_mi(ad, baska, QStringLiteral(".pdf")));
        QVERIFY(!dosya::gecici_mi(onek + QStringLiteral("abc/defg.pdf"), onek, QStringLiteral(".pdf")));
        QVERIFY(!dosya::gecici_mi(onek + QStringLiteral("abcdefgh.x.pdf"), onek, QStringLiteral(".pdf")));
        dosya::atomik_yaz(hedef, "içerik");
        QCOMPARE(oku(hedef), QByteArray("içerik"));
    }

    // Writing in place never goes through a symbolic link at the name.
    void yerinde_yazma_bagdan_gecmez()
    {
        QTemporaryDir d;
        const QString kurban = d.filePath(QStringLiteral("kurban.txt"));
        yaz(kurban, "dokunulmaz");
        const QString bag = d.filePath(QStringLiteral("ornek.json"));
        QVERIFY(QFile::link(kurban, bag));
        QVERIFY_THROWS_EXCEPTION(dosya::DosyaHatasi, dosya::yaz(bag, "yeni"));
        QCOMPARE(oku(kurban), QByteArray("dokunulmaz"));
        dosya::yaz(d.filePath(QStringLiteral("duz.json")), "yeni");
        QCOMPARE(oku(d.filePath(QStringLiteral("duz.json"))), QByteArray("yeni"));
    }

    void ozel_olusturma_ve_tasima()
    {
        QTemporaryDir d;
        const QString a = d.filePath(QStringLiteral("a.json"));
        const QString b = d.filePath(QStringLiteral("b.json"));
        dosya::ozel_olustur(a, "A");
        try {
            dosya::ozel_olustur(a, "B");
            QFAIL("var olan dosyanın üstüne yazıldı");
        } catch (const dosya::DosyaHatasi& h) {
            QCOMPARE(h.tur(), dosya::DosyaHatasi::Tur::Var);
        }
        QCOMPARE(oku(a), QByteArray("A"));

        yaz(b, "B");
        try {
            dosya::tasi_degistirmeden(a, b);
            QFAIL("taşıma var olan dosyayı değiştirdi");
        } catch (const dosya::DosyaHatasi& h) {
            QCOMPARE(h.tur(), dosya::DosyaHatasi::Tur::Var);
        }
        QCOMPARE(oku(a), QByteArray("A"));
        QCOMPARE(oku(b), QByteArray("B"));

        const QString c = d.filePath(QStringLiteral("c.json"));
        dosya::tasi_degistirmeden(a, c);
        QVERIFY(!QFileInfo::exists(a));
        QCOMPARE(oku(c), QByteArray("A"));
    }

    void damga_ve_ozet()
    {
        QTemporaryDir d;
        const QString yol = d.filePath(QStringLiteral("x.bin"));
        QVERIFY_THROWS_EXCEPTION(dosya::DosyaHatasi, dosya::damga(yol));
        // Larger than one read chunk, so the chunked digest is exercised.
        QByteArray buyuk(int(dosya::OZET_PARCASI) * 2 + 17, 'x');
        yaz(yol, buyuk);
        const auto ilk = dosya::damga(yol);
        QCOMPARE(ilk.boyut, int64_t(buyuk.size()));
        QCOMPARE(dosya::sha256_dosya(yol), dosya::sha256(buyuk));
        QCOMPARE(dosya::sha256("abc"),
                 QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
        // Same size, other modification time: the stamp differs.
        QFile f(yol);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        f.close();
        QVERIFY(dosya::damga(yol) != ilk);
    }

    void kimlikler()
    {
        const QRegularExpression belge(QStringLiteral("^n[a-z0-9]{8}$"));
        const QRegularExpression blok(QStringLiteral("^b[a-z0-9]{8}$"));
        const QRegularExpression firma(QStringLiteral("^f_[0-9a-f]{8}$"));
        QSet<QString> gorulen;
        for (int i = 0; i < 200; ++i) {
            QVERIFY(belge.match(kimlik::belge()).hasMatch());
            QVERIFY(firma.match(kimlik::firma_taslagi()).hasMatch());
            const QString b = kimlik::blok();
            QVERIFY(blok.match(b).hasMatch());
            gorulen.insert(b);
        }
        QVERIFY(gorulen.size() > 190);
    }

    void zaman_damgalari()
    {
        const QDateTime an(QDate(2024, 3, 1), QTime(9, 5, 7), QTimeZone(3 * 3600));
        zaman::saat_ayarla([an] { return an; });
        const QDateTime yerel = zaman::simdi();
        QCOMPARE(yerel, an);
        QCOMPARE(zaman::dakika_simdi(), yerel.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
        const QString iso = zaman::iso_simdi();
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d[+-]\\d\\d:\\d\\d$"))
                     .match(iso)
                     .hasMatch(),
                 qPrintable(iso));
        QCOMPARE(QDateTime::fromString(iso, Qt::ISODate), an);
        zaman::saat_ayarla({});
        QCOMPARE(zaman::gun(QDate(2024, 3, 1)), QStringLiteral("01.03.2024"));
        QCOMPARE(zaman::iso_gun(QDate(2024, 3, 1)), QStringLiteral("2024-03-01"));
        QCOMPARE(zaman::dakika(QDateTime(QDate(2024, 12, 31), QTime(23, 59))), QStringLiteral("31.12.2024 23:59"));
    }

    void iso_ofset_bicimi()
    {
        // Local time zone fixed for this check: offsets are written out, never "Z".
        const QByteArray eski = qgetenv("TZ");
        qputenv("TZ", "UTC");
        QCOMPARE(zaman::iso(QDateTime(QDate(2024, 3, 1), QTime(12, 0), QTimeZone::utc())),
                 QStringLiteral("2024-03-01T12:00:00+00:00"));
        qputenv("TZ", "Europe/Istanbul");
        QCOMPARE(zaman::iso(QDateTime(QDate(2024, 3, 1), QTime(9, 0), QTimeZone::utc())),
                 QStringLiteral("2024-03-01T12:00:00+03:00"));
        if (eski.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", eski);
    }

    void platform_katmani()
    {
        QCOMPARE(platform::program_klasoru(), QFileInfo(QCoreApplication::applicationFilePath()).absolutePath());
        qputenv("LOCALAPPDATA", "/tmp/yerel");
        QCOMPARE(platform::yerel_veri_klasoru(), QStringLiteral("/tmp/yerel"));
        qputenv("LOCALAPPDATA", "");
        QCOMPARE(platform::yerel_veri_klasoru(), platform::ev_klasoru());
        qputenv("APPDATA", "/tmp/dolasan");
        QCOMPARE(platform::dolasan_veri_klasoru(), QStringLiteral("/tmp/dolasan"));
        qunsetenv("APPDATA");
        QCOMPARE(platform::dolasan_veri_klasoru(), platform::ev_klasoru());
        QVERIFY(!platform::isletim_sistemi_adi().isEmpty());
        QVERIFY(!platform::isletim_sistemi_surumu().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TemelTest)
#include "test_temel.moc"
