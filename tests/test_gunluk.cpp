/*
 * Tests the log module by letting it write into a temporary folder and reading the day files back
 * from disk. Before each test the folder is set through TS_NUVEL_GUNLUK and the clock is replaced
 * by a variable, so names and times in the expected text are fixed. The open log, the clock and
 * the environment variable outlive a single test object call, so the cleanup step has to undo all
 * three. A typical test opens the log with kur, writes records, then compares whole lines or raw
 * bytes.
 */
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <exception>
#include <stdexcept>

#include "nv/dosya.h"
#include "nv/gunluk.h"
#include "nv/nv.h"
#include "nv/platform.h"
#include "nv/zaman.h"

using namespace nv;

namespace {

// The time the log sees. It sits at file scope so that the captureless lambda given to saat_ayarla
// can read it; assigning a new value moves the clock at once.
QDateTime saat_degeri;

QByteArray oku(const QString& yol) {
    QFile f(yol);
    // An unreadable file gives the same empty result as an empty file, so tests that need the
    // difference check existence separately.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The lines of a day file; fails the test on a line end other than CR LF.
QStringList satirlar(const QString& yol) {
    const QByteArray b = oku(yol);
    // Both counts must equal the number of CR LF pairs. For example "a\r\nb\n" has two LF but one
    // pair and fails. qFail only records the failure, so the caller goes on with an empty list.
    if (b.count('\n') != b.count("\r\n") || b.count('\r') != b.count("\r\n")) {
        QTest::qFail("CR LF olmayan satır sonu", __FILE__, __LINE__);
        return {};
    }
    QStringList s = QString::fromUtf8(b).split(QStringLiteral("\r\n"));
    // Text that ends in CR LF splits into one extra empty item: "a\r\n" gives "a" and "". Only
    // that one is dropped, so blank lines elsewhere still show up. split returns at least one
    // item, so last() is valid even for an empty file.
    if (s.last().isEmpty())
        s.removeLast();
    return s;
}

// Replaces any existing content and writes the bytes as given, without line end conversion. A
// failed QVERIFY leaves only this helper; the calling test continues.
void dosya_yaz(const QString& yol, const QByteArray& icerik) {
    QFile f(yol);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(icerik);
}

}  // namespace

class TestGunluk : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> gecici;
    QString kls;  // the log folder, inside the temporary folder, not created yet

    // Bound to the date set in init, not to saat_degeri, so it still names the opening day after a
    // test moves the clock.
    QString bugunku() const { return kls + QStringLiteral("/2024-03-31.log"); }

private slots:
    void init() {
        gecici = std::make_unique<QTemporaryDir>();
        QVERIFY(gecici->isValid());
        // Neither of the two levels exists yet, so kur has to create the parent as well.
        kls = gecici->filePath(QStringLiteral("kayit/gunluk"));
        qputenv("TS_NUVEL_GUNLUK", QFile::encodeName(kls));
        saat_degeri = QDateTime(QDate(2024, 3, 31), QTime(10, 20, 30));
        zaman::saat_ayarla([] { return saat_degeri; });
    }

    // Closing comes first because it writes a last line, which needs the clock and the folder, and
    // the file should be released before the temporary folder is deleted.
    void cleanup() {
        gunluk::kapat();
        zaman::saat_ayarla({});
        qunsetenv("TS_NUVEL_GUNLUK");
        gecici.reset();
    }

    void kapaliyken_hicbir_sey_yazilmaz() {
        gunluk::kapat();
        gunluk::bilgi(QStringLiteral("olay"));
        gunluk::uyari(QStringLiteral("olay"), QStringLiteral("ayrinti"));
        const std::runtime_error e("x");
        gunluk::hata(QStringLiteral("olay"), &e);
        gunluk::hata(QStringLiteral("olay"), std::make_exception_ptr(e));
        // Looks at the parent level, so even an empty folder left by a call on a closed log would
        // fail the test.
        QVERIFY(!QFileInfo::exists(gecici->filePath(QStringLiteral("kayit"))));
        QVERIFY(!gunluk::acik_mi());

        QCOMPARE(gunluk::kur(), bugunku());
        gunluk::kapat();
        gunluk::kapat();
        gunluk::bilgi(QStringLiteral("sonra"));
        const QStringList s = satirlar(bugunku());
        // One opening line and one closing line: the second kapat adds nothing, and the record
        // after closing is dropped.
        QCOMPARE(s.size(), 2);
        QCOMPARE(s.last(), QString::fromUtf8("10:20:30 | BİLGİ | Kapandı"));
    }

    void acilis_kaydi() {
        QCOMPARE(gunluk::kur(), bugunku());
        QVERIFY(gunluk::acik_mi());
        const QByteArray b = oku(bugunku());
        QVERIFY(!b.startsWith("\xEF\xBB\xBF"));
        // The parts that vary by machine are escaped, since a dot in a version would otherwise
        // match any character. Anchoring at both ends makes a further record in the file fail the
        // match.
        const QString beklenen =
            QStringLiteral("^10:20:30 \\| BİLGİ \\| Açıldı \\| ") + QRegularExpression::escape(AD + " " + SURUM) +
            " · " + (DERLENMIS ? "derlenmiş" : "kaynak") + " · pid " +
            QString::number(platform::surec_kimligi()) + " · " +
            QRegularExpression::escape(platform::isletim_sistemi_adi() + " " + platform::isletim_sistemi_surumu()) +
            " · Qt " + QRegularExpression::escape(QString::fromLatin1(qVersion())) + "\\r\\n$";
        // The pattern is built from the same call, so an empty version would match itself
        // unnoticed without this check.
        QVERIFY(!platform::isletim_sistemi_surumu().isEmpty());
        const QString metin = QString::fromUtf8(b);
        QVERIFY2(QRegularExpression(beklenen).match(metin).hasMatch(), qPrintable(metin));

        // A second opening changes nothing and deletes nothing.
        dosya_yaz(kls + QStringLiteral("/2020-01-01.log"), "eski");
        QCOMPARE(gunluk::kur(), bugunku());
        QCOMPARE(oku(bugunku()), b);
        QVERIFY(QFileInfo::exists(kls + QStringLiteral("/2020-01-01.log")));
    }

    void kur_kapat_kur_ekler() {
        QVERIFY(QDir().mkpath(kls));
        dosya_yaz(bugunku(), "önceki kayıt\r\n");
        gunluk::kur();
        gunluk::kapat();
        saat_degeri = saat_degeri.addSecs(5);
        gunluk::kur();
        // Four lines: the one already there, opened, closed, and opened again five seconds later.
        // This shows that opening appends and does not truncate.
        QStringList s = satirlar(bugunku());
        QCOMPARE(s.size(), 4);
        QCOMPARE(s[0], QString::fromUtf8("önceki kayıt"));
        QVERIFY(s[1].startsWith(QString::fromUtf8("10:20:30 | BİLGİ | Açıldı | ")));
        QCOMPARE(s[2], QString::fromUtf8("10:20:30 | BİLGİ | Kapandı"));
        QVERIFY(s[3].startsWith(QString::fromUtf8("10:20:35 | BİLGİ | Açıldı | ")));
    }

    void eski_dosyalar_silinir_data() {
        QTest::addColumn<QString>("ad");
        QTest::addColumn<bool>("klasor_mu");
        QTest::addColumn<bool>("kalir");
        // With the clock at 2024-03-31, this day is 30 days back and stays; 2024-02-29 in the next
        // row is 31 days back and goes.
        QTest::newRow("sinir gunu") << "2024-03-01.log" << false << true;
        QTest::newRow("siniri bir gun gecmis") << "2024-02-29.log" << false << false;
        // Text between the date and the extension does not protect a file from deletion.
        QTest::newRow("ekli ad") << "2020-01-01-eski.log" << false << false;
        // Month 13 makes no valid date, so the name has no age and the file stays.
        QTest::newRow("gecersiz tarih") << "2020-13-01.log" << false << true;
        QTest::newRow("buyuk uzanti") << "2020-01-01.LOG" << false << true;
        QTest::newRow("tarihsiz") << "notlar.log" << false << true;
        QTest::newRow("baska uzanti") << "2020-01-01.txt" << false << true;
        // A folder stays even when its name is that of an expired day file.
        QTest::newRow("alt klasor") << "2020-01-01.log" << true << true;
    }

    void eski_dosyalar_silinir() {
        QFETCH(QString, ad);
        QFETCH(bool, klasor_mu);
        QFETCH(bool, kalir);
        const QString yol = kls + QLatin1Char('/') + ad;
        if (klasor_mu)
            QVERIFY(QDir().mkpath(yol));
        else {
            QVERIFY(QDir().mkpath(kls));
            dosya_yaz(yol, "x");
        }
        QCOMPARE(gunluk::kur(), bugunku());
        // Whatever the row put in the folder, the log must still open.
        QVERIFY(gunluk::acik_mi());
        QCOMPARE(QFileInfo::exists(yol), kalir);
    }

    // An old day name that is a symbolic link goes as a link; what it points
    // to (a folder or a file) stays.
    void eski_baglantilar_silinir() {
        QVERIFY(QDir().mkpath(kls));
        QTemporaryDir hedefler;
        const QString klasor = hedefler.filePath(QStringLiteral("klasor"));
        const QString dosya = hedefler.filePath(QStringLiteral("dosya.txt"));
        QVERIFY(QDir().mkpath(klasor));
        dosya_yaz(klasor + QStringLiteral("/icinde.txt"), "x");
        dosya_yaz(dosya, "y");
        const QString bag1 = kls + QStringLiteral("/2020-01-01.log");
        const QString bag2 = kls + QStringLiteral("/2020-01-02.log");
        QVERIFY(QFile::link(klasor, bag1));
        QVERIFY(QFile::link(dosya, bag2));
        QCOMPARE(gunluk::kur(), bugunku());
        // exists follows a link to its target, so isSymLink is asked too, which looks at the entry
        // itself.
        QVERIFY(!QFileInfo(bag1).isSymLink() && !QFileInfo::exists(bag1));
        QVERIFY(!QFileInfo(bag2).isSymLink() && !QFileInfo::exists(bag2));
        // The file inside shows that deletion did not go through the link and empty the folder.
        QVERIFY(QFileInfo::exists(klasor + QStringLiteral("/icinde.txt")));
        QVERIFY(QFileInfo::exists(dosya));
    }

    void kayit_bicimi() {
        gunluk::kur();
        gunluk::bilgi(QStringLiteral("yalniz"));
        gunluk::bilgi(QStringLiteral("bos ayrinti"), QString());
        // Placeholders of several formatting styles must come out unchanged, so neither text may
        // be used as a format string. The separator inside the detail is not escaped either.
        gunluk::uyari(QStringLiteral("%1 %s {} {0}"), QStringLiteral("a | b %% {x}"));
        // A lone LF and a CR LF each become one CR LF, so this record takes three lines, and only
        // the first carries the time and level.
        gunluk::bilgi(QStringLiteral("iki"), QStringLiteral("satir\nve\r\nsonu"));
        // Skips the opening line written by kur.
        const QStringList s = satirlar(bugunku()).mid(1);
        const QStringList beklenen{
            QString::fromUtf8("10:20:30 | BİLGİ | yalniz"),
            QString::fromUtf8("10:20:30 | BİLGİ | bos ayrinti"),
            QStringLiteral("10:20:30 | UYARI | %1 %s {} {0} | a | b %% {x}"),
            QString::fromUtf8("10:20:30 | BİLGİ | iki | satir"),
            QStringLiteral("ve"),
            QStringLiteral("sonu"),
        };
        QCOMPARE(s, beklenen);
    }

    void hata_kaydi() {
        gunluk::kur();
        gunluk::hata(QStringLiteral("duz"));
        // The trailing blank lines are trimmed from the message, so only "kayip" is left after the
        // type name.
        const std::runtime_error sonda_bosluk("kayip\n  \n");
        gunluk::hata(QStringLiteral("kirpilir"), &sonda_bosluk, QStringLiteral("ayr"));
        try {
            try {
                throw std::runtime_error("ic neden");
            } catch (...) {
                // throw_with_nested throws a library type derived from DosyaHatasi, yet the
                // expected line names DosyaHatasi itself. The caught runtime_error becomes its
                // cause.
                std::throw_with_nested(dosya::DosyaHatasi(dosya::DosyaHatasi::Tur::Genel, QStringLiteral("/a"),
                                                          QString::fromUtf8("Dosya açılamadı:\nçok satır")));
            }
        } catch (...) {
            gunluk::hata(QStringLiteral("zincir"), std::current_exception());
        }
        gunluk::bilgi(QStringLiteral("sonra"));
        const QStringList s = satirlar(bugunku()).mid(1);
        // The cause is written before the error that wraps it, indented and marked with "neden".
        // Exception text follows on lines of its own, below the record line.
        const QStringList beklenen{
            QStringLiteral("10:20:30 | HATA | duz"),
            QStringLiteral("10:20:30 | HATA | kirpilir | ayr"),
            QStringLiteral("std::runtime_error: kayip"),
            QStringLiteral("10:20:30 | HATA | zincir"),
            QStringLiteral("  neden: std::runtime_error: ic neden"),
            QString::fromUtf8("nv::dosya::DosyaHatasi: Dosya açılamadı:"),
            QString::fromUtf8("çok satır"),
            QString::fromUtf8("10:20:30 | BİLGİ | sonra"),
        };
        QCOMPARE(s, beklenen);
    }

    void tur_adlari_data() {
        QTest::addColumn<QString>("tam");
        QTest::addColumn<QString>("kisa");
        QTest::newRow("ad alani") << "nv::belge::DosyaDegisti" << "DosyaDegisti";
        QTest::newRow("std") << "std::runtime_error" << "runtime_error";
        QTest::newRow("yalin") << "Hata" << "Hata";
        // Cutting at the last "::" would leave "Ic>", so separators inside template arguments must
        // not count.
        QTest::newRow("sablon") << "a::Kap<b::Ic>" << "Kap<b::Ic>";
    }

    void tur_adlari() {
        QFETCH(QString, tam);
        QFETCH(QString, kisa);
        QCOMPARE(gunluk::tur_kisa_adi(tam), kisa);
    }

    // On a closed log, beklenmeyen creates the folder, writes to the current day's file, returns
    // the folder and leaves the log closed.
    void beklenmeyen_kapaliyken_dosya_acar() {
        saat_degeri = QDateTime(QDate(2024, 4, 2), QTime(23, 59, 58));
        const QString donen = gunluk::beklenmeyen(QStringLiteral("nv::belge::DosyaDegisti"), QString::fromUtf8("değişti"),
                                                  QStringLiteral("  a\n  b\n"));
        QCOMPARE(donen, kls);
        QVERIFY(!gunluk::acik_mi());
        // The record line uses the short type name; the trace follows, then the full name with the
        // message. The trace's final newline adds no blank line, and there are no opening or
        // closing records.
        QCOMPARE(oku(kls + QStringLiteral("/2024-04-02.log")),
                 QString::fromUtf8("23:59:58 | HATA | Beklenmeyen hata | DosyaDegisti: değişti\r\n"
                                   "  a\r\n  b\r\nnv::belge::DosyaDegisti: değişti\r\n")
                     .toUtf8());
        QCOMPARE(QDir(kls).entryList(QDir::Files), QStringList{QStringLiteral("2024-04-02.log")});
    }

    void beklenmeyen_acikken_acilis_gunune_yazar() {
        gunluk::kur();
        // Moves the clock past midnight while the log is open. Records take the new time,
        // 00:00:05, but still go to the file of the day it was opened.
        saat_degeri = QDateTime(QDate(2024, 4, 1), QTime(0, 0, 5));
        try {
            throw std::out_of_range("yok");
        } catch (...) {
            QCOMPARE(gunluk::beklenmeyen(std::current_exception()), kls);
        }
        gunluk::bilgi(QStringLiteral("sonra"));
        QVERIFY(!QFileInfo::exists(kls + QStringLiteral("/2024-04-01.log")));
        const QStringList s = satirlar(bugunku()).mid(1);
        const QStringList beklenen{
            QStringLiteral("00:00:05 | HATA | Beklenmeyen hata | out_of_range: yok"),
            QStringLiteral("std::out_of_range: yok"),
            QString::fromUtf8("00:00:05 | BİLGİ | sonra"),
        };
        QCOMPARE(s, beklenen);
    }

    void klasor_yerine_dosya() {
        QVERIFY(QDir().mkpath(gecici->filePath(QStringLiteral("kayit"))));
        // A plain file now holds the folder's name, so the folder cannot be created.
        dosya_yaz(kls, "bir dosya");
        QVERIFY_THROWS_EXCEPTION(dosya::DosyaHatasi, gunluk::kur());
        QVERIFY(!gunluk::acik_mi());
        // Unlike kur, this call must not throw when it cannot write: it still returns the folder
        // path, and the blocking file keeps its content.
        QCOMPARE(gunluk::beklenmeyen(QStringLiteral("std::runtime_error"), QStringLiteral("x")), kls);
        QCOMPARE(oku(kls), QByteArray("bir dosya"));
    }

    void yazilamayan_kayit_cagirani_kesmez() {
#ifdef Q_OS_LINUX
        QVERIFY(QDir().mkpath(kls));
        // /dev/full opens normally but fails each write for lack of space, so kur succeeds and the
        // records after it are lost without an exception reaching the caller.
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), bugunku()));
        QCOMPARE(gunluk::kur(), bugunku());
        QVERIFY(gunluk::acik_mi());
        gunluk::bilgi(QStringLiteral("kaybolur"));
        gunluk::kapat();
        QVERIFY(!gunluk::acik_mi());
#else
        QSKIP("/dev/full yalnız Linux'ta var");
#endif
    }

    void klasor_ortamdan() {
        qputenv("TS_NUVEL_GUNLUK", "goreli/gunluk");
        // A relative path is returned as given, not made absolute.
        QCOMPARE(gunluk::klasor(), QStringLiteral("goreli/gunluk"));
        QCOMPARE(gunluk::dosya_yolu(QDate(2024, 3, 1)), QStringLiteral("goreli/gunluk/2024-03-01.log"));
        // Without an argument the date comes from the replaced clock.
        QCOMPARE(gunluk::dosya_yolu(), QStringLiteral("goreli/gunluk/2024-03-31.log"));

        qputenv("TS_NUVEL_GUNLUK", "");
        QCOMPARE(gunluk::klasor(), platform::yerel_veri_klasoru() + QStringLiteral("/TessalNuvel/gunluk"));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestGunluk)
#include "test_gunluk.moc"
