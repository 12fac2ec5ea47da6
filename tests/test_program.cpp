// The executable's command line and start-up, run as a separate process.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "nv/belge.h"
#include "nv/platform.h"
#include "nv/taslak.h"
#include "ortak.h"

namespace {

// What one child run left behind, filled by calistir(). The defaults describe a run that gave no
// result, so a test comparing kod with a real exit code fails on them.
struct Sonuc {
    // -1 stays when the process could not be started or did not finish in time, and -2 marks one
    // that ended by a crash. Neither can be mistaken for the codes 0, 1 and 2 that the tests
    // expect.
    int kod = -1;
    QString cikti;
    QString hata;
    QString gunluk;       // the log folder's contents, joined
    // Set once a file in the log folder could be opened, even an empty one, so it tells an empty
    // log from no log at all.
    bool gunluk_var = false;
    QStringList dosyalar;  // what the run left in its working folder
};

}  // namespace

// Runs the built executable as a child process and judges it from outside, by exit code, output
// streams, log text and leftover files. Most tests go through calistir(), with kabukta() in front
// where an argument holds raw bytes; argv_yedegi() instead calls nv::platform in this process. In
// the expected codes, 2 is a refused command line, and 1 is a failure around --duman, the template
// or the log. kok holds the working folders of the runs and is removed with the test object.
class TestProgram : public QObject {
    Q_OBJECT

    QTemporaryDir kok;

    // Runs the program under /bin/sh with `betik`, in which "$0" is the
    // program: arguments with bytes that no text holds.
    Sonuc kabukta(const QString& program, const QString& betik)
    {
        // With "sh -c", the first operand after the script becomes $0, which is why the program
        // follows betik. The scripts use exec so that the program replaces the shell, and the exit
        // status calistir() sees is the program's own. A QString cannot carry a lone 0xFF byte, so
        // printf makes it inside the shell from the octal \377.
        return calistir({QStringLiteral("-c"), betik, program}, {}, QStringLiteral("/bin/sh"));
    }

    // Starts the program in a fresh folder with an environment that points into it, waits, then
    // collects the result. The folder is deleted on return, so everything a test needs must be
    // copied into Sonuc first. No shell is involved: each list entry arrives as one argument,
    // spaces and empty strings included.
    Sonuc calistir(const QStringList& argumanlar, const QString& gunluk_yeri = {},
                   const QString& program = QStringLiteral(NV_PROGRAM))
    {
        QTemporaryDir yer(kok.filePath(QStringLiteral("calisma-XXXXXX")));
        QProcessEnvironment ortam = QProcessEnvironment::systemEnvironment();
        ortam.insert(QStringLiteral("HOME"), yer.filePath(QStringLiteral("ev")));
        ortam.insert(QStringLiteral("XDG_CONFIG_HOME"), yer.filePath(QStringLiteral("ayar")));
        ortam.insert(QStringLiteral("XDG_DATA_HOME"), yer.filePath(QStringLiteral("veri")));
        // A caller's own log place replaces the default one, but the reading below still looks
        // only in yer/gunluk. With gunluk_yeri set elsewhere, gunluk stays empty and gunluk_var
        // false whatever the program wrote.
        ortam.insert(QStringLiteral("TS_NUVEL_GUNLUK"),
                     gunluk_yeri.isEmpty() ? yer.filePath(QStringLiteral("gunluk")) : gunluk_yeri);
        ortam.insert(QStringLiteral("TS_NUVEL_TASLAK"), yer.filePath(QStringLiteral("taslak")));
        // Lets the program start on a machine without a display.
        ortam.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Temporary files go to the working folder too, so one that is left behind shows up in
        // dosyalar.
        ortam.insert(QStringLiteral("TMPDIR"), yer.path());
        QProcess p;
        p.setProcessEnvironment(ortam);
        p.setWorkingDirectory(yer.path());
        p.start(program, argumanlar);
        Sonuc s;
        // Five minutes is a last resort against a hang. The second wait lets the killed process be
        // reaped before p is destroyed and the folder under it is removed.
        if (!p.waitForFinished(300000)) {
            p.kill();
            p.waitForFinished();
            return s;
        }
        // Folders count as well as files, so an empty list also means that none of the folders
        // named in the environment above was created. Hidden entries are not listed.
        s.dosyalar = QDir(yer.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        // After a crash exitCode() has no meaning, so the exit status is looked at first.
        s.kod = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        s.cikti = QString::fromUtf8(p.readAllStandardOutput());
        s.hata = QString::fromUtf8(p.readAllStandardError());
        const QDir klasor(yer.filePath(QStringLiteral("gunluk")));
        // If the log folder was never created the list is empty, the loop does not run and
        // gunluk_var stays false.
        for (const QString& ad : klasor.entryList(QDir::Files)) {
            QFile f(klasor.filePath(ad));
            if (f.open(QIODevice::ReadOnly)) {
                s.gunluk_var = true;
                s.gunluk += QString::fromUtf8(f.readAll());
            }
        }
        return s;
    }

private slots:
    // Runs once before the tests; if the check fails, Qt Test runs none of them. The templates are
    // needed in this process because yukleyici_ile() and cik() build their documents here with
    // yeni_belge(), before the child starts.
    void initTestCase()
    {
        QVERIFY(kok.isValid());
        ortak::klasoru_kopyala(QStringLiteral(NV_PAKET_TASLAKLAR), nv::taslak::KLASOR());
    }

    // Help is a success: it goes to standard output with code 0, and the program must answer
    // before it starts a log.
    void yardim()
    {
        const Sonuc s = calistir({QStringLiteral("-h")});
        QCOMPARE(s.kod, 0);
        QVERIFY(s.cikti.contains(QStringLiteral("TESSAL NUVEL")));
        QVERIFY(s.cikti.contains(QStringLiteral("Orvik fikrinin klasörü")));
        QVERIFY(!s.gunluk_var);
        // The program's own name, not the parser's stand-in.
        QVERIFY2(s.cikti.contains(QStringLiteral(": " NV_PROGRAM " [")), qPrintable(s.cikti));
        QVERIFY(!s.cikti.contains(QStringLiteral("<executable_name>")));
    }

    // Command lines that must be refused: an unknown option, --yeni with no value after it, two
    // documents, and values given with "=" to options that do not take them so. "--duman=r.json"
    // belongs here, while "--duman" as an argument of its own is covered by duman().
    void ret_data()
    {
        QTest::addColumn<QStringList>("argumanlar");
        QTest::newRow("bilinmeyen") << QStringList{QStringLiteral("--bilinmez")};
        QTest::newRow("help-all") << QStringList{QStringLiteral("--help-all")};
        QTest::newRow("sondaki yeni") << QStringList{QStringLiteral("--yeni")};
        QTest::newRow("iki belge") << QStringList{QStringLiteral("a.tnvl"), QStringLiteral("b.tnvl")};
        QTest::newRow("duman esittir") << QStringList{QStringLiteral("--duman=r.json")};
        QTest::newRow("cik degerli") << QStringList{QStringLiteral("--cik=1")};
    }
    void ret()
    {
        QFETCH(QStringList, argumanlar);
        const Sonuc s = calistir(argumanlar);
        QCOMPARE(s.kod, 2);
        // No row passes --proje, so its name in the error output can only come from the program's
        // own usage text.
        QVERIFY2(s.hata.contains(QStringLiteral("--proje")), qPrintable(s.hata));
        QVERIFY(!s.gunluk_var);
        QVERIFY2(s.hata.contains(QStringLiteral(": " NV_PROGRAM " [")), qPrintable(s.hata));
        QVERIFY(!s.hata.contains(QStringLiteral("<executable_name>")));
    }

    // Paths are the bytes the system gave: one that is no UTF-8 is refused
    // with a sentence, never taken for the name of another file.
    void utf8_olmayan_yol_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("betik");
        QTest::addColumn<int>("kod");
        // Compared as a part of the sentence, so "belge yolu" also matches "Komut satırındaki
        // belge yolu".
        QTest::addColumn<QString>("ne");  // what the sentence says the argument was for
        QTest::newRow("duman raporu") << QStringLiteral(NV_PROGRAM)
                                      << QStringLiteral("exec \"$0\" --duman \"$(printf 'rapor\\377.json')\"") << 1
                                      << QStringLiteral("rapor dosyasının yolu");
        QTest::newRow("belge") << QStringLiteral(NV_PROGRAM)
                               << QStringLiteral("exec \"$0\" --cik \"$(printf 'belge\\377.tnvl')\"") << 2
                               << QStringLiteral("belge yolu");
        QTest::newRow("taslak") << QStringLiteral(NV_PROGRAM)
                                << QStringLiteral("exec \"$0\" --cik --yeni \"$(printf 'test_raporu\\377')\"") << 2
                                << QStringLiteral("--yeni ile verilen taslak kimliği");
        QTest::newRow("taslak esittir")
            << QStringLiteral(NV_PROGRAM) << QStringLiteral("exec \"$0\" --cik \"--yeni=$(printf '\\377')\"") << 2
            << QStringLiteral("--yeni ile verilen taslak kimliği");
        QTest::newRow("fikir klasoru") << QStringLiteral(NV_PROGRAM)
                                       << QStringLiteral("exec \"$0\" --cik --proje \"$(printf 'fikir\\377')\"") << 2
                                       << QStringLiteral("--proje ile verilen fikir klasörü");
        QTest::newRow("tbb-1") << QStringLiteral(NV_KARVO_KOMUT)
                               << QStringLiteral("exec \"$0\" \"$(printf 'bilgi\\377.json')\" teslim") << 2
                               << QStringLiteral("belge bilgisi dosyası");
        // bilgi.json does not exist in the fresh working folder, yet the sentence about --ad must
        // still appear, so the name has to be checked without that file being readable.
        QTest::newRow("tbb-1 adi") << QStringLiteral(NV_KARVO_KOMUT)
                                   << QStringLiteral("exec \"$0\" bilgi.json teslim --ad \"$(printf 'Ad\\377')\"") << 2
                                   << QStringLiteral("--ad ile verilen belge adı");
    }
    void utf8_olmayan_yol()
    {
        QFETCH(QString, program);
        QFETCH(QString, betik);
        QFETCH(int, kod);
        QFETCH(QString, ne);
        const Sonuc s = kabukta(program, betik);
        QCOMPARE(s.kod, kod);
        QVERIFY2(s.hata.contains(QStringLiteral("geçerli UTF-8 değil")), qPrintable(s.hata));
        // The check after this one runs for the two --yeni rows, the --proje row and the --ad row.
        // The other values of ne contain "yol" or "dosya", and there the words "dosya adı" are
        // allowed.
        QVERIFY2(s.hata.contains(ne), qPrintable(s.hata));
        // A template identifier, a folder or a name is not called a file name.
        if (!ne.contains(QStringLiteral("yol")) && !ne.contains(QStringLiteral("dosya")))
            QVERIFY2(!s.hata.contains(QStringLiteral("dosya adı")), qPrintable(s.hata));
        // A refused path must leave no trace: a file here would mean that the bytes had been
        // turned into some other name and used.
        QVERIFY2(s.dosyalar.isEmpty(), qPrintable(s.dosyalar.join(QLatin1Char(' '))));
        QVERIFY(!s.gunluk_var);
    }

    // Each sentence for bytes that are no text quotes only the offending
    // value, given to the argument it belongs to by its place on the line:
    // never the option with it, and never another argument that reads the
    // same once decoded ("\357\277\275" is a valid "\uFFFD").
    void utf8_olmayan_deger_data()
    {
        QTest::addColumn<QString>("betik");
        QTest::addColumn<QString>("cumle");
        // The replacement character, which is what the byte 0xFF becomes when decoded as UTF-8.
        // The expected sentences show it in place of the bad byte.
        const QString R = QStringLiteral("\uFFFD");
        // Builds the whole expected sentence. For the prefixed row, ne is the --yeni phrase, deger
        // is "test" plus the replacement character and olarak is "bir taslak kimliği"; "--yeni="
        // itself must not be inside the quotes.
        const auto cumle = [](const QString& ne, const QString& deger, const QString& olarak) {
            return ne + QStringLiteral(" \"") + deger + QStringLiteral("\" geçerli UTF-8 değil: bu baytlar ") + olarak +
                   QStringLiteral(" olarak kullanılamıyor.");
        };
        const QString YENI = QStringLiteral("--yeni ile verilen taslak kimliği");
        const QString TASLAK = QStringLiteral("bir taslak kimliği");
        const QString BELGE = QStringLiteral("Komut satırındaki belge yolu");
        const QString DOSYA = QStringLiteral("bir dosya adı");
        QTest::newRow("yeni esittir") << QStringLiteral("exec \"$0\" --cik \"--yeni=$(printf '\\377')\"")
                                      << cumle(YENI, R, TASLAK);
        QTest::newRow("yeni esittir onekli")
            << QStringLiteral("exec \"$0\" --cik \"--yeni=test$(printf '\\377')\"") << cumle(YENI, "test" + R, TASLAK);
        QTest::newRow("yeni ayri") << QStringLiteral("exec \"$0\" --cik --yeni \"a$(printf '\\377')\"")
                                   << cumle(YENI, "a" + R, TASLAK);
        // The path is the valid bytes EF BF BD and the --yeni value is FF, and both decode to the
        // same character. Searching the decoded text would blame the first match; only the
        // position of the raw argument tells them apart. The next row swaps the two.
        QTest::newRow("gecerli yol, bozuk yeni")
            << QStringLiteral("exec \"$0\" --cik \"$(printf '\\357\\277\\275')\" \"--yeni=$(printf '\\377')\"")
            << cumle(YENI, R, TASLAK);
        QTest::newRow("bozuk yol, gecerli yeni")
            << QStringLiteral("exec \"$0\" --cik \"--yeni=$(printf '\\357\\277\\275')\" \"$(printf '\\377')\"")
            << cumle(BELGE, R, DOSYA);
        QTest::newRow("proje esittir")
            << QStringLiteral("exec \"$0\" --cik \"--proje=fikir$(printf '\\377')\"")
            << cumle(QStringLiteral("--proje ile verilen fikir klasörü"), "fikir" + R, QStringLiteral("bir klasör adı"));
        // After "--" nothing is an option any more, so the same text is a document path and is
        // quoted whole, "--yeni=" included.
        QTest::newRow("seceneklerden sonra")
            << QStringLiteral("exec \"$0\" --cik -- \"--yeni=$(printf '\\377')\"")
            << cumle(BELGE, "--yeni=" + R, DOSYA);
    }
    void utf8_olmayan_deger()
    {
        QFETCH(QString, betik);
        QFETCH(QString, cumle);
        const Sonuc s = kabukta(QStringLiteral(NV_PROGRAM), betik);
        QCOMPARE(s.kod, 2);
        QVERIFY2(s.hata.contains(cumle), qPrintable(s.hata));
        // One bad argument gives one sentence; a second would mean that a valid argument was
        // blamed too.
        QCOMPARE(s.hata.count(QStringLiteral("geçerli UTF-8 değil")), 1);
        QVERIFY(s.dosyalar.isEmpty());
        QVERIFY(!s.gunluk_var);
    }

    // The arguments main() received are the command line, whatever the
    // process's own says (the dynamic loader stands first there when it
    // started the program); without them, the process's.
    void argv_yedegi()
    {
        // The order of the steps matters, as each call changes what ham_argumanlar() reads next:
        // recorded arguments with a differing file, then with a missing file, then nothing
        // recorded so that the file counts, and last the real process.
        char a0[] = "program";
        // The escape ends at the dot, which is no hex digit, so exactly one byte FF stands in the
        // name.
        char a1[] = "belge\xff.tnvl";
        char* argv[] = {a0, a1, nullptr};
        nv::platform::argumanlari_kaydet(2, argv);
        const QString baska = kok.filePath(QStringLiteral("cmdline"));
        // The length is given because the text holds NUL separators, at which a plain C string
        // would end: 27+1, 7+1 and 10+1 bytes make 47.
        ortak::dosya_yaz(baska, QByteArray("/lib64/ld-linux-x86-64.so.2\0program\0belge.tnvl\0", 47));
        nv::platform::test::komut_satiri_dosyasi(baska);
        QCOMPARE(nv::platform::ham_argumanlar(), (QList<QByteArray>{"program", "belge\xff.tnvl"}));
        nv::platform::test::komut_satiri_dosyasi(kok.filePath(QStringLiteral("yok/cmdline")));
        QCOMPARE(nv::platform::ham_argumanlar(), (QList<QByteArray>{"program", "belge\xff.tnvl"}));
        nv::platform::argumanlari_kaydet(0, nullptr);
        nv::platform::test::komut_satiri_dosyasi(baska);
        QCOMPARE(nv::platform::ham_argumanlar(),
                 (QList<QByteArray>{"/lib64/ld-linux-x86-64.so.2", "program", "belge.tnvl"}));
        // An empty path goes back to the real command line of this process, so the first entry
        // must match the one Qt reports.
        nv::platform::test::komut_satiri_dosyasi({});
        QCOMPARE(nv::platform::ham_argumanlar().value(0), QFile::encodeName(QCoreApplication::arguments().value(0)));
        QVERIFY(!nv::platform::yol_argumani("belge\xff.tnvl"));
        QCOMPARE(nv::platform::yol_argumani("Şartname.tnvl"), std::optional<QString>(QStringLiteral("Şartname.tnvl")));
    }

    // Started through the dynamic loader, whose own command line and
    // executable (/proc/self/exe) are the loader's: the program reads the
    // arguments it was given, takes its data from beside itself, not from
    // beside the loader, and opens the document.
    void yukleyici_ile_data()
    {
        QTest::addColumn<bool>("kopya");  // the loader copied into a folder of its own
        QTest::newRow("sistemin yükleyicisi") << false;
        QTest::newRow("yükleyicinin kopyası") << true;
    }
    void yukleyici_ile()
    {
        QFETCH(bool, kopya);
        QString yukleyici;
        // The first candidate that exists is taken; on a system with neither, the test is skipped
        // rather than failed.
        for (const char* aday : {"/lib64/ld-linux-x86-64.so.2", "/lib/ld-linux-aarch64.so.1"})
            if (yukleyici.isEmpty() && QFileInfo(QString::fromLatin1(aday)).isFile())
                yukleyici = QString::fromLatin1(aday);
        if (yukleyici.isEmpty())
            QSKIP("no dynamic loader at a known place");
        // This process's own folder, as the system names it.
        QCOMPARE(nv::platform::program_klasoru(),
                 QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath());
        QTemporaryDir yer;
        if (kopya) {
            // Nothing of the program's beside it.
            const QString kopyasi = QDir(yer.path()).filePath(QFileInfo(yukleyici).fileName());
            QVERIFY(QFile::copy(yukleyici, kopyasi));
            // The copy has to be executable, since calistir() starts it directly.
            QVERIFY(QFile::setPermissions(kopyasi, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            yukleyici = kopyasi;
        }

        // The space and the "Ü" check that the name passes through the loader as one unchanged
        // argument; it is looked for again in the log below.
        const QString yol = yer.filePath(QStringLiteral("Yükleyici ile.tnvl"));
        try {
            nv::taslak::yeni_belge(QStringLiteral("teknik_sartname")).kaydet(yol);
        } catch (const std::exception& ex) {
            QFAIL(ex.what());
        }
        // The loader is the process that is started, and the program is its first argument. What
        // follows is the program's own command line.
        const Sonuc s = calistir({QStringLiteral(NV_PROGRAM), yol, QStringLiteral("--cik")}, {}, yukleyici);
        QVERIFY2(s.kod == 0, qPrintable(QString::number(s.kod) + QLatin1Char(' ') + s.hata + s.gunluk));
        QVERIFY2(s.gunluk.contains(QStringLiteral("Açıldı")), qPrintable(s.gunluk));
        QVERIFY2(s.gunluk.contains(QStringLiteral("Yükleyici ile.tnvl")), qPrintable(s.gunluk));
        QVERIFY(s.gunluk.contains(QStringLiteral("Kapandı")));
    }

    void duman_data()
    {
        QTest::addColumn<QStringList>("argumanlar");
        // --duman as the last argument has no report path after it.
        QTest::newRow("sonda") << QStringList{QStringLiteral("--duman")};
        // The run itself happens; its report cannot be written.
        QTest::newRow("parser'dan once") << QStringList{QStringLiteral("--bilinmez"), QStringLiteral("--duman"),
                                                        QStringLiteral("yok/r.json")};
    }
    // The row with --bilinmez must end with 1, though ret() expects 2 for that option alone:
    // --duman has to be handled before the parser can refuse the rest. Its report fails because
    // the folder "yok" does not exist in the fresh working folder.
    void duman()
    {
        QFETCH(QStringList, argumanlar);
        const Sonuc s = calistir(argumanlar);
        QCOMPARE(s.kod, 1);
        QVERIFY(!s.hata.isEmpty());
        QVERIFY(!s.gunluk_var);
    }

    // The command line itself is valid, so the failure comes after the log has started: code 1
    // with the error in the log, where ret() expects 2 and no log. The closing entry must be
    // missing.
    void bilinmeyen_taslak()
    {
        const Sonuc s = calistir({QStringLiteral("--yeni"), QStringLiteral("yok_boyle")});
        QCOMPARE(s.kod, 1);
        QVERIFY2(s.gunluk.contains(QStringLiteral("Beklenmeyen hata")), qPrintable(s.gunluk));
        QVERIFY(s.gunluk.contains(QStringLiteral("TaslakHatasi")));
        QVERIFY(!s.gunluk.contains(QStringLiteral("Kapandı")));
    }

    void gunluk_baslamaz()
    {
        // The log folder's place is taken by a file.
        const QString engel = kok.filePath(QStringLiteral("engel"));
        // Opening for writing creates the empty file, so the program cannot make a folder of that
        // name.
        QFile f(engel);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // calistir() does not read a log from this place, so only the exit code and the error
        // output are judged.
        const Sonuc s = calistir({QStringLiteral("--cik")}, engel);
        QCOMPARE(s.kod, 1);
        QVERIFY(!s.hata.isEmpty());
    }

    void cik_data()
    {
        QTest::addColumn<QStringList>("argumanlar");
        QTest::addColumn<QString>("belge");
        QTest::newRow("yalniz") << QStringList{QStringLiteral("--cik")} << QString();
        // An empty --yeni value counts as none given: the log must name the same template,
        // kullanim_kilavuzu, as with --cik alone.
        QTest::newRow("bos yeni") << QStringList{QStringLiteral("--cik"), QStringLiteral("--yeni"), QString()}
                                  << QString();
        // When both a document and --yeni are given, the document wins and the template is not
        // used.
        QTest::newRow("belge ve yeni") << QStringList{QStringLiteral("--cik"), QStringLiteral("--yeni"),
                                                      QStringLiteral("test_raporu")}
                                       << QStringLiteral("ornek.tnvl");
    }
    void cik()
    {
        QFETCH(QStringList, argumanlar);
        QFETCH(QString, belge);
        QTemporaryDir yer;
        QString yol;
        if (!belge.isEmpty()) {
            yol = yer.filePath(belge);
            try {
                nv::taslak::yeni_belge(QStringLiteral("teknik_sartname")).kaydet(yol);
            } catch (const std::exception& ex) {
                QFAIL(ex.what());
            }
            // Added last, so the command line becomes --cik --yeni test_raporu followed by the
            // path.
            argumanlar << yol;
        }
        QElapsedTimer sure;
        sure.start();
        const Sonuc s = calistir(argumanlar);
        QCOMPARE(s.kod, 0);
        // Far below the five minutes that calistir() allows, so a slow exit fails here even when
        // the code is 0.
        QVERIFY(sure.elapsed() < 20000);
        QVERIFY2(s.gunluk.contains(QStringLiteral("Açıldı")), qPrintable(s.gunluk));
        QVERIFY(s.gunluk.contains(QStringLiteral("Kapandı")));
        if (belge.isEmpty()) {
            // Exactly one, so that start-up does not create a second document beside the first.
            QCOMPARE(s.gunluk.count(QStringLiteral("Yeni belge")), 1);
            QVERIFY(s.gunluk.contains(QStringLiteral("taslak kullanim_kilavuzu")));
        } else {
            QVERIFY(!s.gunluk.contains(QStringLiteral("taslak test_raporu")));
            QVERIFY(s.gunluk.contains(belge));
        }
    }
};

// A core application is enough, as the windows belong to the child processes; argv_yedegi() needs
// it for QCoreApplication::arguments(). The moc output is included below because the Q_OBJECT
// class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestProgram)
#include "test_program.moc"
