// The register locator link and the locator stand-in.
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "kayit_yeri.h"
#include "nv/berko_bag.h"
#include "nv/bilesen.h"
#include "nv/dosya.h"
#include "nv/platform.h"
#include "ortak.h"

namespace berko_bag = nv::berko_bag;

namespace {
// The macro is a string literal, so the folder and the file name join at compile time; EK adds the
// platform's library suffix.
const QString STAND_IN = QStringLiteral(NV_BERKO_PAKET "/kayit_yeri") + nv::bilesen::EK;

// Keeps three states apart: nullopt removes the variable, an empty text sets it to nothing, and
// other text is stored as UTF-8. Several tests depend on the difference between the first two.
void ortam(const char* ad, const std::optional<QString>& deger)
{
    if (deger)
        qputenv(ad, deger->toUtf8());
    else
        qunsetenv(ad);
}

// A Berko profile naming `klasor` as the register folder.
void profil_yaz(const QString& yol, const QString& klasor)
{
    // Callers name files in folders that do not exist yet, so the parents are created first.
    QDir().mkpath(QFileInfo(yol).absolutePath());
    nv::json::Deger p = nv::json::Deger::object();
    p["ad"] = "deneme";
    p["klasorler"]["revizyon_kaydi"] = nv::json::s(klasor);
    ortak::dosya_yaz(yol, QByteArray::fromStdString(p.dump()));
}

// Reads the call counter that the probe libraries export. A library without deneme_sayisi yields
// -1, which no expected count equals. The component must be loadable, because modul() is
// dereferenced at once.
int cagri_sayisi()
{
    const auto f = berko_bag::modul()->islev<int (*)()>("deneme_sayisi");
    return f ? f() : -1;
}
}  // namespace

class TestBerkoBag : public QObject {
    Q_OBJECT

    QTemporaryDir gecici;

private slots:
    // Qt Test runs this before each test function and each data row, so no test inherits a
    // variable, a path override or a loaded component. TS_PROFIL is cleared too, because the
    // component reads it by itself when it is given no profile path.
    void init()
    {
        for (const char* ad : {"TS_NUVEL_BERKO", "TS_NUVEL_PROGRAMDATA", "TS_NUVEL_TS_PROFIL", "TS_PROFIL"})
            qunsetenv(ad);
        berko_bag::test::bilesen_yolu(std::nullopt);
        berko_bag::test::derlenmis(std::nullopt);
        // The link reads its variable once and tries to load once; without this reset the next
        // test would get the previous test's answers.
        berko_bag::test::sifirla();
    }

    void ortam_degeri()
    {
        QVERIFY(!nv::platform::ortam_degeri("TS_NUVEL_TS_PROFIL"));
        ortam("TS_NUVEL_TS_PROFIL", QString(""));
        const auto bos = nv::platform::ortam_degeri("TS_NUVEL_TS_PROFIL");
        // Set but empty must come back as an engaged optional holding an empty text, not as
        // nullopt.
        QVERIFY(bos && bos->isEmpty());
        ortam("TS_NUVEL_TS_PROFIL", QStringLiteral("ç ğ"));
        QCOMPARE(nv::platform::ortam_degeri("TS_NUVEL_TS_PROFIL").value_or(QString()), QStringLiteral("ç ğ"));
    }

    void sabitler()
    {
        QCOMPARE(berko_bag::SOZLESME, (QStringList{"kayit_klasoru", "cikti_kaydi_yolu", "CIKTI_KAYDI"}));
        QCOMPARE(berko_bag::DOSYA, (QStringList{"ortak", "kayit_yeri" + nv::bilesen::EK}));
        QCOMPARE(berko_bag::paket_kopyasi(),
                 QDir(nv::platform::program_klasoru()).filePath("veri/berko/kayit_yeri" + nv::bilesen::EK));
    }

    // The development file is chosen when the variable names a folder, the file is there and the
    // program is not packaged. The first row meets all three conditions and each of the others
    // breaks one. "@" means the row's temporary folder, whose path is known only at run time.
    void yol_data()
    {
        QTest::addColumn<std::optional<QString>>("degisken");  // TS_NUVEL_BERKO
        QTest::addColumn<bool>("dosya");                        // the development file exists
        QTest::addColumn<bool>("derlenmis");
        QTest::addColumn<bool>("gelistirmeden");
        QTest::newRow("geliştirme") << std::optional<QString>("@") << true << false << true;
        QTest::newRow("paketlenmiş") << std::optional<QString>("@") << true << true << false;
        QTest::newRow("dosyasız") << std::optional<QString>("@") << false << false << false;
        QTest::newRow("boş değişken") << std::optional<QString>("") << true << false << false;
        QTest::newRow("değişkensiz") << std::optional<QString>() << true << false << false;
    }
    void yol()
    {
        QFETCH(std::optional<QString>, degisken);
        QFETCH(bool, dosya);
        QFETCH(bool, derlenmis);
        QFETCH(bool, gelistirmeden);
        QTemporaryDir d;
        const QString gelistirme_dosyasi = d.filePath("ortak/kayit_yeri" + nv::bilesen::EK);
        if (dosya) {
            QDir().mkpath(d.filePath("ortak"));
            ortak::dosya_yaz(gelistirme_dosyasi, "x");
        }
        if (degisken && *degisken == "@")
            degisken = d.path();
        ortam("TS_NUVEL_BERKO", degisken);
        // The variable has to be in place before the first question after a reset, since that
        // question fixes its value.
        berko_bag::test::sifirla();
        berko_bag::test::derlenmis(derlenmis);
        QCOMPARE(berko_bag::GELISTIRME(), degisken.value_or(QString()));
        QCOMPARE(berko_bag::yol(), gelistirmeden ? gelistirme_dosyasi : berko_bag::paket_kopyasi());
        // Read once: a later change of the variable has no effect.
        ortam("TS_NUVEL_BERKO", QStringLiteral("/baska"));
        QCOMPARE(berko_bag::GELISTIRME(), degisken.value_or(QString()));
    }

    void profil_klasoru()
    {
        berko_bag::test::bilesen_yolu(STAND_IN);
        // kayit_klasoru() also answers with an empty text when nothing is loaded, so loading is
        // checked first; otherwise the two empty answers at the end would prove nothing.
        QVERIFY(berko_bag::modul());
        const QString kok = gecici.filePath("Profiller ığüşöçİĞÜŞÖÇ");
        const QString profil = kok + "/şirket profili.json";
        // Mixes spaces, Turkish letters and a character beyond U+FFFF, which is two UTF-16 units
        // but four UTF-8 bytes, to test the conversion in both directions.
        const QString klasor = "/srv/Çizim kayıtları/ığüşöç İĞÜŞÖÇ ∑ 📐";
        profil_yaz(profil, klasor);
        ortam("TS_NUVEL_TS_PROFIL", profil);
        // This folder is never created, so no second profile can supply a folder when the first
        // names none.
        ortam("TS_NUVEL_PROGRAMDATA", kok + "/bos_programdata");
        QCOMPARE(berko_bag::kayit_klasoru(), klasor);
        // Each call asks anew.
        profil_yaz(profil, klasor + "/yeni");
        QCOMPARE(berko_bag::kayit_klasoru(), klasor + "/yeni");
        // A profile naming nothing, and no program-data files: the empty text.
        ortak::dosya_yaz(profil, "{\"klasorler\": {}}");
        QCOMPARE(berko_bag::kayit_klasoru(), QString());
        ortak::dosya_yaz(profil, "bozuk");
        QCOMPARE(berko_bag::kayit_klasoru(), QString());
    }

    // The profiles name different folders, so the answer tells which one was used. Files written
    // earlier stay in place: profil.json still names /kayit/programdata while later checks expect
    // another folder, which proves precedence and not mere presence.
    void bos_ve_tanimsiz()
    {
        berko_bag::test::bilesen_yolu(STAND_IN);
        const QString kok = gecici.filePath("bos_ve_tanimsiz");
        const QString pd = kok + "/programdata";
        profil_yaz(kok + "/ts_profil.json", "/kayit/TS_PROFIL");
        profil_yaz(pd + "/TessalBerko/profil.json", "/kayit/programdata");
        ortam("TS_PROFIL", kok + "/ts_profil.json");
        ortam("TS_NUVEL_PROGRAMDATA", pd);
        // Unset: null reaches the component, which reads TS_PROFIL.
        QCOMPARE(berko_bag::kayit_klasoru(), QStringLiteral("/kayit/TS_PROFIL"));
        // Empty: no override, TS_PROFIL is not read; the program-data profile.
        ortam("TS_NUVEL_TS_PROFIL", QString(""));
        QCOMPARE(berko_bag::kayit_klasoru(), QStringLiteral("/kayit/programdata"));
        // The shared profile named in profil_yeri.txt, then its cached copy.
        profil_yaz(kok + "/paylasilan.json", "/kayit/paylasilan");
        ortak::dosya_yaz(pd + "/TessalBerko/profil_yeri.txt", (kok + "/paylasilan.json\n").toUtf8());
        QCOMPARE(berko_bag::kayit_klasoru(), QStringLiteral("/kayit/paylasilan"));
        // The shared file has to go before the copy counts; profil_yeri.txt still names it.
        QVERIFY(QFile::remove(kok + "/paylasilan.json"));
        profil_yaz(pd + "/TessalBerko/profil_yeri.kopya.json", "/kayit/kopya");
        QCOMPARE(berko_bag::kayit_klasoru(), QStringLiteral("/kayit/kopya"));
        // A profile that switches the register off.
        ortak::dosya_yaz(pd + "/TessalBerko/profil_yeri.kopya.json",
                         "{\"revizyon_kaydi\": false, \"klasorler\": {\"revizyon_kaydi\": \"/x\"}}");
        // Switching off is a final answer: neither the folder in the same file nor the one in
        // profil.json is used.
        QCOMPARE(berko_bag::kayit_klasoru(), QString());
    }

    void bos_ve_tanimsiz_bilesene_ulasir()
    {
        // This probe answers with its two arguments joined by "|" and writes a null pointer as
        // "(null)", so the test sees what the link passed: unset gives null, empty gives an empty
        // text.
        berko_bag::test::bilesen_yolu(QStringLiteral(NV_BERKO_DENEME));
        QCOMPARE(berko_bag::kayit_klasoru(), QStringLiteral("(null)|(null)"));
        ortam("TS_NUVEL_PROGRAMDATA", QString(""));
        ortam("TS_NUVEL_TS_PROFIL", QStringLiteral("ğ"));
        QCOMPARE(berko_bag::kayit_klasoru(), QStringLiteral("|ğ"));
    }

    // The answer and the arguments are taken exactly: every leading U+FEFF
    // stays, nothing is cut at U+0000, and a folder holding U+0000 is refused.
    void tam_cozum_data()
    {
        QTest::addColumn<QString>("klasor");
        QTest::addColumn<QString>("beklenen");
        // Qt's fromUtf8 drops one leading U+FEFF, so a plain conversion would lose the mark in the
        // first row and one of two in the second. Reading a C string would cut the other rows to
        // "/a" and "/a/b", both believable folders, hence the empty answer.
        const QChar bom(0xFEFF), nul(0);
        QTest::newRow("bir U+FEFF") << bom + QStringLiteral("/kayıt") << bom + QStringLiteral("/kayıt");
        QTest::newRow("iki U+FEFF") << QString(2, bom) + "/k" << QString(2, bom) + "/k";
        QTest::newRow("ortada U+0000") << QStringLiteral("/a") + nul + "b" << QString();
        QTest::newRow("sonda U+0000") << QStringLiteral("/a/b") + nul << QString();
    }
    void tam_cozum()
    {
        QFETCH(QString, klasor);
        QFETCH(QString, beklenen);
        berko_bag::test::bilesen_yolu(STAND_IN);
        const QString profil = gecici.filePath("tam/profil.json");
        profil_yaz(profil, klasor);
        ortam("TS_NUVEL_TS_PROFIL", profil);
        ortam("TS_NUVEL_PROGRAMDATA", gecici.filePath("tam/bos_programdata"));
        QCOMPARE(berko_bag::kayit_klasoru(), beklenen);
    }

    void bom_ile_baslayan_arguman()
    {
        // The stand-in takes its arguments with their lengths: a profile path
        // beginning with U+FEFF names that file, not the one without it.
        berko_bag::test::bilesen_yolu(STAND_IN);
        const auto f = berko_bag::modul()->islev<kayit_yeri_kayit_klasoru_t>("kayit_klasoru");
        QVERIFY(f);
        QDir(gecici.path()).mkpath("bom");
        const QString bom(QChar(0xFEFF));
        // The three names differ only in their leading marks and the files name different folders,
        // so the answer shows which file was opened.
        profil_yaz(gecici.filePath("bom/" + bom + bom + "p.json"), "/iki");
        profil_yaz(gecici.filePath("bom/" + bom + "p.json"), "/bir");
        profil_yaz(gecici.filePath("bom/p.json"), "/sifir");
        const QString onceki = QDir::currentPath();
        // A relative name is needed for the mark to be the argument's first character; in an
        // absolute path it would stand in the middle. The guard below restores the folder even
        // when QCOMPARE returns early.
        QDir::setCurrent(gecici.filePath("bom"));
        const auto geri = qScopeGuard([&] { QDir::setCurrent(onceki); });
        const QByteArray pd = gecici.filePath("bom/bos_programdata").toUtf8();
        for (const QString& ad : {bom + bom + "p.json", bom + "p.json"}) {
            const QByteArray p = ad.toUtf8();
            const char* s = nullptr;
            size_t n = 0;
            // Pointers come first, then the lengths in the same order, counted in bytes: U+FEFF
            // takes three in UTF-8, so the first name is 3 + 3 + 6 = 12 long.
            QCOMPARE(f(pd.constData(), p.constData(), &s, static_cast<size_t>(pd.size()), static_cast<size_t>(p.size()),
                       &n),
                     0);
            QCOMPARE(QString::fromUtf8(s, static_cast<qsizetype>(n)), ad.startsWith(bom + bom) ? "/iki" : "/bir");
        }
    }

    void basarisiz_cevaplar_data()
    {
        // The row's word goes into the profile variable and reaches the probe as its second
        // argument, telling it how to answer.
        QTest::addColumn<QString>("davranis");
        QTest::newRow("hata") << "hata";
        QTest::newRow("null") << "null";
        QTest::newRow("boş") << "bos";
    }
    void basarisiz_cevaplar()
    {
        QFETCH(QString, davranis);
        berko_bag::test::bilesen_yolu(QStringLiteral(NV_BERKO_DENEME));
        nv::bilesen::Kutuphane* m = berko_bag::modul();
        QVERIFY(m);
        // The library may still be loaded from an earlier row with its counter running, so the
        // calls are measured as a difference.
        const int once = cagri_sayisi();
        ortam("TS_NUVEL_TS_PROFIL", davranis);
        QCOMPARE(berko_bag::kayit_klasoru(), QString());
        // Stays loaded, and the next call asks again.
        ortam("TS_NUVEL_TS_PROFIL", QStringLiteral("iyi"));
        QCOMPARE(berko_bag::kayit_klasoru(), QStringLiteral("(null)|iyi"));
        QCOMPARE(berko_bag::modul(), m);
        // One failed and one good call: the link neither retried the failure nor bypassed the
        // component afterwards.
        QCOMPARE(cagri_sayisi(), once + 2);
    }

    // A component of the earlier contract (texts without lengths) is called
    // safely and answers as before.
    void onceki_sozlesme()
    {
        berko_bag::test::bilesen_yolu(QStringLiteral(NV_BERKO_DENEME_ESKI));
        ortam("TS_NUVEL_PROGRAMDATA", QStringLiteral("/pd"));
        ortam("TS_NUVEL_TS_PROFIL", QStringLiteral("ğ"));
        QCOMPARE(berko_bag::kayit_klasoru(), QStringLiteral("/pd|ğ"));
        // A plain 1 works because no other test here loads this probe.
        QCOMPARE(cagri_sayisi(), 1);
    }

    // The library loads but lacks the function. The link must keep it loaded, answer with an empty
    // text and hand out the same handle afterwards.
    void islevsiz_bilesen()
    {
        berko_bag::test::bilesen_yolu(QStringLiteral(NV_BERKO_DENEME_EKSIK));
        QCOMPARE(berko_bag::kayit_klasoru(), QString());
        nv::bilesen::Kutuphane* m = berko_bag::modul();
        QVERIFY(m);
        QCOMPARE(berko_bag::kayit_klasoru(), QString());
        QCOMPARE(berko_bag::modul(), m);
    }

    void eksik_bilesen_bir_kez_denenir_data()
    {
        QTest::addColumn<QByteArray>("icerik");  // empty: no file
        QTest::newRow("dosya yok") << QByteArray();
        QTest::newRow("yüklenemeyen") << QByteArray("kütüphane değil");
    }
    void eksik_bilesen_bir_kez_denenir()
    {
        QFETCH(QByteArray, icerik);
        QTemporaryDir d;
        const QString yol = d.filePath("kayit_yeri" + nv::bilesen::EK);
        if (!icerik.isEmpty())
            ortak::dosya_yaz(yol, icerik);
        berko_bag::test::bilesen_yolu(yol);
        // Both rows fail on this first attempt, and the failure is remembered: the good file
        // copied in below is ignored until sifirla(), which plays the part of a new run.
        QVERIFY(!berko_bag::modul());
        QCOMPARE(berko_bag::kayit_klasoru(), QString());
        // Placing a good file later takes effect only in a new run.
        QFile::remove(yol);
        QVERIFY(QFile::copy(QStringLiteral(NV_BERKO_DENEME), yol));
        QVERIFY(!berko_bag::modul());
        QCOMPARE(berko_bag::kayit_klasoru(), QString());
        berko_bag::test::sifirla();
        QVERIFY(berko_bag::modul());
    }

    void sozlesme_ve_yalniz_sozlesme()
    {
        berko_bag::test::bilesen_yolu(STAND_IN);
        nv::bilesen::Kutuphane* m = berko_bag::modul();
        QVERIFY(m);
        for (const QString& ad : berko_bag::SOZLESME)
            QVERIFY2(m->ara(ad.toUtf8().constData()), qPrintable(ad));
        // This name is data, not a function: the symbol's address is itself taken as the text, so
        // it has to be exported as a char array and not as a pointer to one.
        QCOMPARE(QByteArray(m->islev<const char*>("CIKTI_KAYDI")), QByteArray("ciktilar.jsonl"));
        // The register file path beside the folder.
        const QString profil = gecici.filePath("yol/profil.json");
        profil_yaz(profil, "/kayıt");
        const auto f = m->islev<kayit_yeri_cikti_kaydi_yolu_t>("cikti_kaydi_yolu");
        const char* s = nullptr;
        size_t n = 0;
        const QByteArray p = profil.toUtf8();
        QCOMPARE(f(nullptr, p.constData(), &s, 0, static_cast<size_t>(p.size()), &n), 0);
        QCOMPARE(QString::fromUtf8(s, static_cast<qsizetype>(n)), QStringLiteral("/kayıt/ciktilar.jsonl"));
#ifdef Q_OS_LINUX
        // QSKIP leaves the function, so the checks that work on other platforms come before it.
        if (QStandardPaths::findExecutable("nm").isEmpty())
            QSKIP("nm (binutils) is not installed: the export list is not checked");
        QProcess nm;
        nm.start("nm", {"-D", "--defined-only", STAND_IN});
        QVERIFY(nm.waitForFinished());
        QStringList adlar;
        for (const QString& satir : QString::fromUtf8(nm.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
            const QStringList p = satir.split(' ', Qt::SkipEmptyParts);
            // nm prints address, type and name. Lines without exactly three fields and those of
            // type A, w or v are left out.
            if (p.size() == 3 && p[1] != "A" && p[1] != "w" && p[1] != "v")
                adlar << p[2];
        }
        // Both lists are sorted because order does not matter here; an extra, missing or repeated
        // name still fails.
        adlar.sort();
        QStringList beklenen = berko_bag::SOZLESME;
        beklenen.sort();
        QCOMPARE(adlar, beklenen);
#endif
    }

    void kaynak_listesi()
    {
        const QByteArray metin = ortak::dosya_oku(QStringLiteral(NV_BERKO_PAKET "/KAYNAK.txt"));
        // Takes the first checksum in the text, so the library's entry has to precede any other.
        // The pattern accepts lower-case hex alone, and sha256_dosya() must return the same form.
        const auto e = QRegularExpression("sha256 ([0-9a-f]{64})").match(QString::fromUtf8(metin));
        QVERIFY(e.hasMatch());
        QCOMPARE(e.captured(1), nv::dosya::sha256_dosya(STAND_IN));
        QVERIFY(metin.contains(("kayit_yeri" + nv::bilesen::EK + " sha256 ").toUtf8()));
    }
};

QTEST_GUILESS_MAIN(TestBerkoBag)
#include "test_berko_bag.moc"
