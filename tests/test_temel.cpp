// The shared base: files, digests, identifiers, time stamps, platform layer.
#include <QtTest>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QThread>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

#include "nv/dosya.h"
#include "nv/kimlik.h"
#include "nv/platform.h"
#include "nv/zaman.h"
#include "ortak.h"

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

// Plants a pipe "boru" in `d` and, for "klasor", a folder or, for
// "bag_boru", a link to the pipe; returns the name the call under test is
// given (the pipe itself otherwise).
QString ozel_girdi(const QTemporaryDir& d, const QString& tur)
{
    const QString boru = d.filePath(QStringLiteral("boru"));
    if (::mkfifo(QFile::encodeName(boru).constData(), 0600) != 0)
        return QString();
    if (tur == QLatin1String("klasor")) {
        const QString yol = d.filePath(QStringLiteral("klasor"));
        return QDir().mkdir(yol) ? yol : QString();
    }
    if (tur == QLatin1String("bag_boru")) {
        const QString yol = d.filePath(QStringLiteral("bag"));
        return QFile::link(boru, yol) ? yol : QString();
    }
    return boru;
}

// What a call on the pipe's name gave, and whether it ended within 5 s and
// how long it took.
struct Sonuc {
    bool bitti = false;
    qint64 ms = 0;
    QString ileti;
};

// Runs `is` on a thread of its own. When it has not ended within 5 s, the
// pipe is opened once from the other end (`karsi`: O_RDONLY for a stuck
// writer, O_WRONLY for a stuck reader) so that the call returns and the test
// can fail instead of hanging.
Sonuc sinirli(const QString& boru, int karsi, const std::function<QString()>& is)
{
    QElapsedTimer t;
    t.start();
    auto f = std::async(std::launch::async, is);
    Sonuc s;
    s.bitti = f.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    s.ms = t.elapsed();
    if (!s.bitti)
        ortak::boruyu_birak(boru, karsi);
    s.ileti = f.get();
    return s;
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
        QString kesik = onek.mid(7, onek.size() - 8);
        // A cut name carries the mark of the whole one.
        if (QFile::encodeName(hedef_adi).size() > 160) {
            QCOMPARE(kesik.at(kesik.size() - dosya::GECICI_OZET - 1), QLatin1Char('~'));
            kesik.chop(dosya::GECICI_OZET + 1);
        } else {
            QCOMPARE(kesik, hedef_adi);
        }
        QVERIFY(hedef_adi.startsWith(kesik));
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

    // Long names that begin alike (here in their first 200 bytes) get
    // prefixes of their own: the temporary files of one are never taken for
    // the other's. Short names keep the prefix they always had.
    void gecici_onek_uzun_adlar()
    {
        QTemporaryDir d;
        const QString ortak_bas = QString(60, QChar(0x015F)) + QString(80, QLatin1Char('a'));  // 200 bytes
        const QString a = d.filePath(ortak_bas + QStringLiteral("_birinci_R0_TR.pdf"));
        const QString b = d.filePath(ortak_bas + QStringLiteral("_ikinci_R0_TR.pdf"));
        const QString oa = dosya::gecici_onek(a), ob = dosya::gecici_onek(b);
        QVERIFY(oa != ob);
        QCOMPARE(dosya::gecici_onek(a), oa);
        QVERIFY(QFile::encodeName(oa).size() <= 7 + 160 + 1);
        const QString ya = QFileInfo(dosya::gecici_olustur(d.path(), oa, QStringLiteral(".tmp"))).fileName();
        const QString yb = QFileInfo(dosya::gecici_olustur(d.path(), ob, QStringLiteral(".tmp"))).fileName();
        QVERIFY(dosya::gecici_mi(ya, oa, QStringLiteral(".tmp")) && !dosya::gecici_mi(ya, ob, QStringLiteral(".tmp")));
        QVERIFY(dosya::gecici_mi(yb, ob, QStringLiteral(".tmp")) && !dosya::gecici_mi(yb, oa, QStringLiteral(".tmp")));
        QCOMPARE(dosya::gecici_onek(d.filePath(QStringLiteral("Belge_R0_TR.pdf"))),
                 QStringLiteral(".nuvel_Belge_R0_TR.pdf."));
        const QString sinirda = QString(160, QLatin1Char('x'));
        QCOMPARE(dosya::gecici_onek(d.filePath(sinirda)), QStringLiteral(".nuvel_") + sinirda + QLatin1Char('.'));
    }

    // A pipe, a folder or a device at a name written by name, in place or
    // replaced at once: refused with a sentence naming it, at once, never
    // waited on (a pipe nobody reads would hold an ordinary open for ever);
    // the entry stays as it was.
    void ozel_girdiye_yazilmaz_data()
    {
        QTest::addColumn<QString>("tur");
        QTest::addColumn<bool>("atomik");
        QTest::addColumn<QString>("ad");
        for (const bool atomik : {false, true}) {
            const char* y = atomik ? "yerine yazma" : "yerinde yazma";
            QTest::addRow("%s: boru", y) << "boru" << atomik << "adlandırılmış boru (FIFO)";
            QTest::addRow("%s: okuyanı olan boru", y) << "okunan_boru" << atomik << "adlandırılmış boru (FIFO)";
            QTest::addRow("%s: klasör", y) << "klasor" << atomik << "klasör";
        }
        QTest::newRow("yerinde yazma: boruya bağlantı") << "bag_boru" << false << "bağlantı";
    }
    void ozel_girdiye_yazilmaz()
    {
        QFETCH(QString, tur);
        QFETCH(bool, atomik);
        QFETCH(QString, ad);
        QTemporaryDir d;
        const QString boru = d.filePath(QStringLiteral("boru"));
        const QString yol = ozel_girdi(d, tur == QLatin1String("okunan_boru") ? QStringLiteral("boru") : tur);
        QVERIFY(!yol.isEmpty());
        const int okuyan = tur == QLatin1String("okunan_boru")
                               ? ::open(QFile::encodeName(boru).constData(), O_RDONLY | O_NONBLOCK)
                               : -1;
        const Sonuc s = sinirli(boru, O_RDONLY, [&]() -> QString {
            try {
                if (atomik)
                    dosya::atomik_yaz(yol, "yeni");
                else
                    dosya::yaz(yol, "yeni");
            } catch (const dosya::DosyaHatasi& h) {
                return QString::fromUtf8(h.what());
            }
            return QString();
        });
        if (okuyan >= 0)
            ::close(okuyan);
        QVERIFY(s.bitti);
        QVERIFY2(s.ms < 1000, qPrintable(QString::number(s.ms)));
        QVERIFY2(s.ileti.contains(ad) && s.ileti.contains(yol), qPrintable(s.ileti));
        QCOMPARE(QFileInfo(boru).isFile(), false);
        QVERIFY(QFileInfo::exists(boru));
        QCOMPARE(QFileInfo(yol).isSymLink(), tur == QLatin1String("bag_boru"));
        QCOMPARE(QFileInfo(yol).isDir(), tur == QLatin1String("klasor"));
        QCOMPARE(QDir(d.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(),
                 tur == QLatin1String("klasor") || tur == QLatin1String("bag_boru") ? 2 : 1);
    }

    // A pipe, a folder or a link to a pipe at a name read whole or for its
    // digest: refused at once with a sentence naming it, never waited on (an
    // ordinary open of a pipe nobody writes waits for ever).
    void ozel_girdiden_okunmaz_data()
    {
        QTest::addColumn<QString>("tur");
        QTest::addColumn<bool>("ozet");
        for (const bool ozet : {false, true}) {
            const char* y = ozet ? "özet" : "okuma";
            QTest::addRow("%s: boru", y) << "boru" << ozet;
            QTest::addRow("%s: boruya bağlantı", y) << "bag_boru" << ozet;
            QTest::addRow("%s: klasör", y) << "klasor" << ozet;
        }
    }
    void ozel_girdiden_okunmaz()
    {
        QFETCH(QString, tur);
        QFETCH(bool, ozet);
        QTemporaryDir d;
        const QString yol = ozel_girdi(d, tur);
        QVERIFY(!yol.isEmpty());
        const Sonuc s = sinirli(d.filePath(QStringLiteral("boru")), O_WRONLY, [&]() -> QString {
            try {
                if (ozet)
                    dosya::sha256_dosya(yol);
                else
                    dosya::oku(yol);
            } catch (const dosya::DosyaHatasi& h) {
                return h.tur() == dosya::DosyaHatasi::Tur::Genel ? QString::fromUtf8(h.what()) : QString();
            }
            return QString();
        });
        QVERIFY(s.bitti);
        QVERIFY2(s.ms < 1000, qPrintable(QString::number(s.ms)));
        QVERIFY2(s.ileti.contains(QString::fromUtf8("sıradan bir dosya değil")) && s.ileti.contains(yol),
                 qPrintable(s.ileti));
    }

    // Permissions of what is written: a replaced regular file keeps its own;
    // in place of a link (even one to a file everyone may write) and for a
    // new file, 0666 less the umask; writing in place keeps the file's.
    void yazilan_kipler()
    {
        QTemporaryDir d;
        const mode_t eski_maske = ::umask(027);
        const auto kip = [](const QString& y) {
            struct stat s {};
            return ::lstat(QFile::encodeName(y).constData(), &s) == 0 ? int(s.st_mode & 07777) : -1;
        };
        const auto kip_ver = [](const QString& y, mode_t k) { ::chmod(QFile::encodeName(y).constData(), k); };
        const QString yeni = d.filePath(QStringLiteral("yeni.json"));
        dosya::atomik_yaz(yeni, "1");
        const int yeni_kip = kip(yeni);
        const QString yerinde = d.filePath(QStringLiteral("yerinde.json"));
        dosya::yaz(yerinde, "1");
        const int yerinde_kip = kip(yerinde);
        kip_ver(yeni, 0604);
        dosya::atomik_yaz(yeni, "2");
        const int korunan = kip(yeni);
        kip_ver(yerinde, 0604);
        dosya::yaz(yerinde, "2");
        const int yerinde_korunan = kip(yerinde);
        const QString herkesin = d.filePath(QStringLiteral("herkesin.sh"));
        yaz(herkesin, "dokunulmaz");
        kip_ver(herkesin, 0777);
        const QString bag = d.filePath(QStringLiteral("bag.json"));
        QVERIFY(QFile::link(herkesin, bag));
        dosya::atomik_yaz(bag, "3");
        const int bagin_yerine = kip(bag);
        ::umask(eski_maske);
        QCOMPARE(yeni_kip, 0640);
        QCOMPARE(yerinde_kip, 0640);
        QCOMPARE(korunan, 0604);
        QCOMPARE(yerinde_korunan, 0604);
        QCOMPARE(bagin_yerine, 0640);
        QVERIFY(!QFileInfo(bag).isSymLink());
        QCOMPARE(oku(bag), QByteArray("3"));
        QCOMPARE(kip(herkesin), 0777);
        QCOMPARE(oku(herkesin), QByteArray("dokunulmaz"));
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

    // The program folder is asked for once as the program starts and kept:
    // a program file replaced (an update) or removed while the program runs
    // leaves every later answer as the first. Without the first question the
    // system cannot tell it any more (the row "sormadan" shows the fault the
    // keeping mends).
    void program_klasoru_kalir_data()
    {
        QTest::addColumn<QString>("kip");
        QTest::addColumn<bool>("bilinir");
        QTest::newRow("degistir") << QStringLiteral("degistir") << true;
        QTest::newRow("sil") << QStringLiteral("sil") << true;
        QTest::newRow("sormadan") << QStringLiteral("sormadan") << false;
    }
    void program_klasoru_kalir()
    {
        QFETCH(QString, kip);
        QFETCH(bool, bilinir);
        QTemporaryDir d;
        QVERIFY(d.isValid());
        const QString klasor = QFileInfo(d.path()).canonicalFilePath();
        const QString kopya = QDir(klasor).filePath(QStringLiteral("klasor_kalici"));
        QVERIFY(QFile::copy(QStringLiteral(NV_KLASOR_KALICI), kopya));
        QVERIFY(QFile::setPermissions(kopya, QFile::permissions(kopya) | QFileDevice::ExeOwner));
        const QByteArray ozgun = ortak::dosya_oku(kopya);
        QProcess p;
        p.start(kopya, {kip});
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY2(p.exitCode() == 0, qPrintable(QString::number(p.exitCode()) + QString::fromUtf8(p.readAllStandardError())));
        const QStringList satirlar =
            QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QString taslaklar = QDir(klasor).filePath(QStringLiteral("nv/veri/taslaklar"));
        if (bilinir) {
            QCOMPARE(satirlar, (QStringList{QStringLiteral("once: ") + klasor, QStringLiteral("sonra: ") + klasor,
                                            QStringLiteral("baska is parcacigi: ") + klasor,
                                            QStringLiteral("taslaklar: ") + taslaklar}));
        } else {
            const QString hata = QStringLiteral("hata: Programın klasörü işletim sisteminden alınamadı.");
            QCOMPARE(satirlar, (QStringList{QStringLiteral("sonra: ") + hata, QStringLiteral("baska is parcacigi: ") + hata,
                                            QStringLiteral("taslaklar: ") + hata}));
        }
        // The file really was replaced or removed while the program ran.
        if (kip == QLatin1String("degistir"))
            QVERIFY(ortak::dosya_oku(kopya) != ozgun && QFileInfo::exists(kopya));
        else
            QVERIFY(!QFileInfo::exists(kopya));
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
