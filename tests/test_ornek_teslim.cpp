// The Karvo and Pelko samples, the fill-in of template places, and the two
// headless deliveries with the command Karvo's end-to-end test runs. The test
// starts without an application object: the deliveries make their own.
#include <QtTest>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <exception>
#include <memory>
#include <poppler-qt6.h>

#include "akis_sonu.h"
#include "nv/belge.h"
#include "nv/karvo_bag.h"
#include "nv/nv.h"
#include "nv/pelko_bag.h"
#include "nv/platform.h"
#include "nv/sozluk_bag.h"
#include "nv/taslak.h"
#include "nv/yayin.h"
#include "ornek/ornek.h"
#include "ornek/ornek_teslim.h"
#include "ortak.h"

using namespace nv;
using json::Deger;
using ortak::js;

// Drives the sample writers and both deliveries from outside and compares the returned JSON with
// what lands on disk: file names, key order, block states and PDF text. Qt Test runs the slots in
// declaration order, and the class depends on it. initTestCase puts packages and variables in
// place, ekransiz gets the application object made that later slots share, and karvo_secenekler
// and pelko_sema each leave one Word file for libreoffice to convert. init names a new folder for
// each run, so the refused second deliveries collide with files of their own run. Deger is
// declared a metatype so that data rows can carry JSON.
Q_DECLARE_METATYPE(nv::json::Deger)

namespace {

// The three macros come from the build and must expand to string literals, since QStringLiteral
// takes nothing else.
const QString PAKET = QStringLiteral(NV_PAKET_TASLAKLAR);
const QString KARVO_PAKET = QStringLiteral(NV_KARVO_PAKET);
const QString KOMUT = QStringLiteral(NV_KOMUT);
const QString YAYIMLANMADI = QStringLiteral("Yayımlanmadı: ");

// Outcome of a child process. A kod of -1 stands for a program that did not start, did not finish
// in time or crashed, which keeps those cases apart from the exit codes 0, 1 and 2 that komut
// expects.
struct Sonuc {
    int kod = -1;
    QString cikti, hata;
};

// Blocks until the program ends: up to ten seconds for the start, then sure_ms for the run, five
// minutes by default. Trouble is returned as a value and left to the caller to check, because
// QVERIFY returns without a value and so cannot stand in a function with a result.
Sonuc calistir(const QString& program, const QStringList& argumanlar, const QProcessEnvironment& ortam,
               int sure_ms = 300000)
{
    QProcess p;
    p.setProcessEnvironment(ortam);
    p.start(program, argumanlar);
    if (!p.waitForStarted(10000))
        return {-1, {}, program + QStringLiteral(" başlamadı")};
    if (!p.waitForFinished(sure_ms)) {
        p.kill();
        // kill() does not wait for the process to go, so this second wait lets it end before p is
        // destroyed; a QProcess should not be destroyed while its program still runs.
        p.waitForFinished();
        return {-1, {}, program + QStringLiteral(" bitmedi")};
    }
    // exitCode() means something after a normal exit alone, so a crash becomes -1. The output
    // gathered up to the crash is still returned and can be shown in the failure message.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The text of every page of a PDF.
QString pdf_metni(const QString& yol)
{
    std::unique_ptr<Poppler::Document> d = Poppler::Document::load(yol);
    // An unreadable file yields a marker instead of a null dereference, so a caller's contains()
    // check simply fails.
    if (!d)
        return QStringLiteral("<okunamadı>");
    QString metin;
    // A null rectangle asks Poppler for the text of the whole page. Pages are joined without a
    // separator.
    for (int i = 0; i < d->numPages(); ++i)
        metin += d->page(i)->text(QRectF());
    return metin;
}

// Takes its argument by value and strips the copy. PDF text extraction may put spaces or line
// breaks where the layout has gaps, so searches compare texts with the white space removed: "3 ×
// 400 V + N + PE" is looked for as "3×400V+N+PE".
QString bosluksuz(QString s)
{
    // The Unicode option lets \s match no-break spaces and other non-ASCII white space too. The
    // pattern is static so that it is compiled once.
    static const QRegularExpression bosluk(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    return s.remove(bosluk);
}

// The message of the BelgeHatasi a call raises ("<yok>" without one).
QString ileti(const std::function<void()>& f)
{
    // A call that raises nothing gives "<yok>", which fails both the equality and the startsWith
    // checks made on the result, so a missing refusal cannot pass for an expected one.
    const auto h = ortak::hatasi<belge::BelgeHatasi>(f);
    return h ? h->ileti() : QStringLiteral("<yok>");
}

// Reads one language of a block's "metin" object, e.g. "tr" or "en", as plain text for comparison.
QString metin(const Deger& blok, const char* dil)
{
    return json::metin(json::alan(json::alan(blok, "metin"), dil));
}

}  // namespace

// One instance runs all the slots, so gecici, sayac and docxler keep their contents from the first
// to the last. Files written by an early slot therefore still exist when libreoffice reads them,
// and the temporary folder goes when the object does.
class OrnekTest : public QObject {
    Q_OBJECT

    QTemporaryDir gecici;
    int sayac = 0;
    QString klasor;  // a fresh folder per test function, not yet created
    QStringList docxler;  // Turkish Word files for the outside reader

    // Builds a path below the current folder without creating anything, which is what lets the
    // refusal tests check that a folder was never made.
    QString yol(const QString& ad) const { return QDir(klasor).filePath(ad); }

    // The sample list without the object "-F1", written beside the others.
    QString f1_yok_listesi(const QString& kls)
    {
        // ttn_verisi() hands out a record of its own, so erasing from v leaves the sample whole
        // for later calls; the ttn_yaz slot checks this by still counting five objects after an
        // erase.
        Deger v = ornek::ttn_verisi();
        Deger& n = v["nesneler"];
        for (auto it = n.begin(); it != n.end(); ++it)
            if ((*it)["tanitma"] == "-F1") {
                // The erase invalidates the iterator, so the loop has to stop here rather than go
                // on to ++it.
                n.erase(it);
                break;
            }
        return ornek::ttn_yaz(kls, v, QStringLiteral("F1 yok"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(gecici.isValid());
        // ekransiz can show that an application object gets made only if none exists yet, so an
        // instance at this point would void its first row.
        QVERIFY(!QCoreApplication::instance());
        // The environment is set before the reset calls below and before any delivery, so that
        // what runs afterwards meets these values and not those of the developer's machine.
        qputenv("TS_NUVEL_AILE", QByteArray(NV_AILE_PAKET));
        qputenv("TS_NUVEL_GUNLUK", QFile::encodeName(gecici.filePath(QStringLiteral("gunluk"))));
        qputenv("TS_NUVEL_KARVO", "");
        sozluk_bag::test::sifirla();
        ortak::klasoru_kopyala(PAKET, taslak::KLASOR());
        // Karvo's packaged validators beside the executable.
        const QString karvo = platform::program_klasoru() + QStringLiteral("/veri/karvo");
        // QFile::copy refuses to overwrite, so files left beside the executable by an earlier run
        // would make the copies below fail. The folder is emptied first and then made again.
        QDir(karvo).removeRecursively();
        QVERIFY(QDir().mkpath(karvo));
        // The last element of each entry's list is the file name, used unchanged in the package
        // and in the target folder. A failed copy stops the set-up here instead of surfacing later
        // as an unexplained refusal.
        for (const auto& d : karvo_bag::DOSYALAR)
            QVERIFY(QFile::copy(QDir(KARVO_PAKET).filePath(d.second.last()), QDir(karvo).filePath(d.second.last())));
        karvo_bag::test::sifirla();
    }

    // Qt Test calls this before each data row as well as before each plain test, so rows do not
    // share a folder either. The counter keeps the names apart (t1, t2, ...), and the space and
    // Turkish letters put non-ASCII paths through all the file handling.
    void init() { klasor = gecici.filePath(QStringLiteral("t%1 İĞŞ").arg(++sayac)); }

    // ------------------------------------------------------------ headless set-up

    // Runs first: the first row finds no application object and makes one.
    void ekransiz_data()
    {
        QTest::addColumn<bool>("ayarli");  // both display variables set beforehand
        QTest::addColumn<QByteArray>("platform");
        QTest::addColumn<QByteArray>("fontdir");
        QTest::addColumn<QByteArray>("windir");  // empty: unset
        QTest::addColumn<QString>("beklenen_platform");
        QTest::addColumn<QString>("beklenen_fontdir");
        // With neither display variable nor WINDIR set, the fallbacks are expected: the offscreen
        // platform and the fixed Windows font folder.
        QTest::newRow("hiçbiri") << false << QByteArray() << QByteArray() << QByteArray() << "offscreen"
                                 << "C:\\Windows\\Fonts";
        // This row and the next fix how the font folder is joined to WINDIR: "D:\Win" gets a
        // backslash before Fonts, while "/w/İ" gets a slash.
        QTest::newRow("WINDIR") << false << QByteArray() << QByteArray() << QByteArray("D:\\Win") << "offscreen"
                                << "D:\\Win\\Fonts";
        QTest::newRow("WINDIR /") << false << QByteArray() << QByteArray() << QByteArray("/w/İ") << "offscreen"
                                  << "/w/İ/Fonts";
        // Values set beforehand win: WINDIR is present here too, yet the font folder stays "/f".
        QTest::newRow("ayarlı") << true << QByteArray("minimal") << QByteArray("/f") << QByteArray("/w") << "minimal"
                                << "/f";
        // A variable that is set but empty also counts as a choice and must not be replaced by the
        // defaults, hence the two empty expectations.
        QTest::newRow("boş ayarlı") << true << QByteArray("") << QByteArray("") << QByteArray() << "" << "";
    }
    void ekransiz()
    {
        QFETCH(bool, ayarli);
        QFETCH(QByteArray, platform);
        QFETCH(QByteArray, fontdir);
        QFETCH(QByteArray, windir);
        QFETCH(QString, beklenen_platform);
        QFETCH(QString, beklenen_fontdir);
        // Sets or removes a variable explicitly, so nothing from the previous row or the
        // surrounding shell leaks into this one. Whether the display variables are set depends on
        // the flag and not on their value, because an empty value is a case of its own.
        const auto koy = [](const char* ad, const QByteArray& d, bool ayarla) {
            if (ayarla)
                qputenv(ad, d);
            else
                qunsetenv(ad);
        };
        koy("QT_QPA_PLATFORM", platform, ayarli);
        koy("QT_QPA_FONTDIR", fontdir, ayarli);
        koy("WINDIR", windir, !windir.isEmpty());
        // Taken before the call, to tell the first row, where an application must be made, from
        // later rows, where the existing one must be kept.
        QCoreApplication* onceki = QCoreApplication::instance();

        ornek::ekransiz_hazirla();

        QCOMPARE(QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORM")), beklenen_platform);
        QCOMPARE(QString::fromLocal8Bit(qgetenv("QT_QPA_FONTDIR")), beklenen_fontdir);
        QVERIFY(qobject_cast<QGuiApplication*>(QCoreApplication::instance()));
        // The platform name is checked only when the application was just made: Qt reads
        // QT_QPA_PLATFORM at construction, so in later rows the variable no longer affects the
        // running object.
        if (onceki)
            QCOMPARE(QCoreApplication::instance(), onceki);
        else
            QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
        // Leaves a known state for the slots that follow, since the last row ends with both
        // display variables empty.
        qunsetenv("WINDIR");
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qunsetenv("QT_QPA_FONTDIR");
    }

    void reddi()
    {
        // Twelve problems, two more than the message is expected to list, so the cut after ten is
        // put to the test. The full list must survive in the nested exception.
        yayin::GateResult sorunlar;
        for (int i = 1; i <= 12; ++i)
            sorunlar.push_back({QStringLiteral("b%1").arg(i), QStringLiteral("sorun %1").arg(i)});
        try {
            ornek::yayin_reddi([&] { throw yayin::YayinHatasi(sorunlar); });
            QFAIL("hata yok");
        } catch (const yayin::YayinHatasi&) {
            // A refusal that arrives with its own type was not translated, and callers that catch
            // BelgeHatasi would miss it.
            QFAIL("ret olduğu gibi geçti");
        } catch (const belge::BelgeHatasi& h) {
            QStringList on;
            // Expects "sorun 1; sorun 2; ... ; sorun 10" after the prefix, with nothing to mark
            // the two left out.
            for (int i = 1; i <= 10; ++i)
                on << QStringLiteral("sorun %1").arg(i);
            QCOMPARE(h.ileti(), YAYIMLANMADI + on.join(QStringLiteral("; ")));
            bool neden = false;
            try {
                // rethrow_if_nested does nothing when no cause is attached. neden then stays false
                // and the check after the block fails, so a lost cause is noticed.
                std::rethrow_if_nested(h);
            } catch (const yayin::YayinHatasi& y) {
                neden = y.sorunlar() == sorunlar;
            }
            QVERIFY(neden);
        }
        // Any other error, a document error too, passes unchanged.
        QCOMPARE(ileti([] { ornek::yayin_reddi([] { throw belge::BelgeHatasi(QStringLiteral("başka")); }); }),
                 QStringLiteral("başka"));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, ornek::yayin_reddi([] { throw std::out_of_range("x"); }));
    }

    // ------------------------------------------------------------ Karvo records

    void tbb_yaz_data()
    {
        QTest::addColumn<Deger>("veri");
        QTest::addColumn<QString>("ad");  // empty: no file, an error
        QTest::addColumn<Deger>("beklenen");
        const Deger kilavuz = ornek::tbb_verisi();
        QTest::newRow("kayıtsız") << Deger() << "BLG-2026-0112" << kilavuz;
        QTest::newRow("boş kayıt") << Deger::object() << "BLG-2026-0112" << kilavuz;
        QTest::newRow("şartname") << ornek::tbb_sartname_verisi() << "BLG-2026-0120" << ornek::tbb_sartname_verisi();
        Deger en_once = kilavuz;
        // The file name comes from the document number of the language marked as original. Here
        // that is English, so the file is EN-1.tbb.json although a Turkish number is present.
        en_once["belgeler"] = js("{'en': {'belge_no': 'EN-1', 'asil': true}, 'tr': {'belge_no': 'TR-1', 'asil': false}}");
        QTest::newRow("İngilizce asıl önce") << en_once << "EN-1" << en_once;
        Deger ikisi = kilavuz;
        // With both languages marked as original, the Turkish number is expected to name the file.
        ikisi["belgeler"]["en"]["asil"] = true;
        QTest::newRow("ikisi asıl") << ikisi << "BLG-2026-0112" << ikisi;
        Deger asilsiz = kilavuz;
        // The string "true" is not the boolean true, so this record has no original and no name
        // can be chosen.
        asilsiz["belgeler"]["tr"]["asil"] = "true";
        QTest::newRow("asıl yok") << asilsiz << "" << Deger();
        Deger belgesiz = kilavuz;
        belgesiz.erase("belgeler");
        QTest::newRow("belgeler yok") << belgesiz << "" << Deger();
        // Only none or an empty record stands for the sample.
        QTest::newRow("boş liste") << Deger::array() << "" << Deger();
    }
    void tbb_yaz()
    {
        QFETCH(Deger, veri);
        QFETCH(QString, ad);
        QFETCH(Deger, beklenen);
        const QString kls = yol(QStringLiteral("alt/bilgi"));
        // The number must be settled before any folder is made: after the error not even the
        // outermost folder exists.
        if (ad.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(std::out_of_range, ornek::tbb_yaz(kls, veri));
            QVERIFY(!QFileInfo::exists(klasor));
            return;
        }
        const QString p = ornek::tbb_yaz(kls, veri);
        QCOMPARE(p, QDir(kls).filePath(ad + ".tbb.json"));
        const QByteArray bayt = ortak::dosya_oku(p);
        QVERIFY(json::oku(bayt) == beklenen);  // keys in the record's order
        // Comparing bytes on top of the parsed value also fixes indentation, separators and the
        // lack of a final line break.
        QCOMPARE(bayt, json::yaz_bayt(beklenen));
        QVERIFY(bayt.startsWith('{') && bayt.endsWith('}') && !bayt.contains('\r'));
        QVERIFY(bayt.contains("\"Ğ-bölgesi ısıtıcı\"") || ad == QLatin1String("BLG-2026-0120"));
        QVERIFY(bayt.contains("—") && !bayt.contains("\\u"));
        // A second write replaces the file.
        Deger ikinci = beklenen;
        ikinci["urun_surumu"] = "2";
        QCOMPARE(ornek::tbb_yaz(kls, ikinci), p);
        // A single entry after two writes shows that no temporary or backup file stays behind.
        QCOMPARE(QDir(kls).entryList(QDir::Files), QStringList{ad + ".tbb.json"});
        QCOMPARE(ortak::dosya_oku(p), json::yaz_bayt(ikinci));
    }

    void tbb_verisi()
    {
        const Deger s = ornek::tbb_sartname_verisi();
        // Key order is part of the expected result, so adding or moving a key in the sample means
        // changing this list as well.
        QCOMPARE(ortak::anahtarlar(s),
                 QString("bicim urun urun_surumu uretildi belge_adi belge_turu teknik_dosya_maddesi nuvel_turu "
                         "belgeler kapak teklif_no standartlar risk uyarilar teklif")
                     .split(' '));
        QCOMPARE(ortak::anahtarlar(s["kapak"]).last(), QStringLiteral("teklif_no"));
        QCOMPARE(ortak::anahtarlar(s["belgeler"]["en"]), QString("belge_no asil son_revizyon").split(' '));
        QVERIFY(s["risk"].is_null() && s["belgeler"]["tr"]["son_revizyon"].is_null());

        // The argument sets the last revision of both languages. Once both are put back to null
        // the record must equal the default one, which proves that the argument changes nothing
        // else.
        Deger uc = ornek::tbb_verisi(Deger(3));
        QCOMPARE(uc["belgeler"]["tr"]["son_revizyon"], Deger(3));
        QCOMPARE(uc["belgeler"]["en"]["son_revizyon"], Deger(3));
        uc["belgeler"]["tr"]["son_revizyon"] = nullptr;
        uc["belgeler"]["en"]["son_revizyon"] = nullptr;
        QVERIFY(uc == ornek::tbb_verisi());
        // Each call builds its own record.
        Deger a = ornek::tbb_verisi();
        // Changes nested values of one copy; if two calls shared data, the remaining risks would
        // number one instead of two in the next record.
        a["risk"]["kalan_riskler"].erase(0);
        a["kapak"]["firma"] = "X";
        QCOMPARE(ornek::tbb_verisi()["risk"]["kalan_riskler"].size(), size_t(2));
        QCOMPARE(ornek::tbb_verisi()["kapak"]["firma"], Deger("ÖRNEK Makine İmalat A.Ş. (kurgusal)"));
    }

    // Karvo's validator reads both; the requirements-document record builds its three tables.
    void tbb_okunur()
    {
        const auto kilavuz = karvo_bag::bilgi_oku(ornek::tbb_yaz(klasor));
        QVERIFY2(kilavuz.hatalar.isEmpty(), qPrintable(kilavuz.hatalar.join('\n')));
        const auto sartname = karvo_bag::bilgi_oku(ornek::tbb_yaz(klasor, ornek::tbb_sartname_verisi()));
        QVERIFY2(sartname.hatalar.isEmpty(), qPrintable(sartname.hatalar.join('\n')));
        belge::Belge b = taslak::yeni_belge(QStringLiteral("teknik_sartname"));
        // Fills the fresh document from the record that was read. The tables are then found by
        // role, and a missing one fails with the role's name as the message.
        karvo_bag::uygula(b, sartname);
        int satir[3] = {};
        int i = 0;
        for (const char* rol : {"standartlar", "teklif_kalemleri", "teslim"}) {
            const Deger* t = b.karvo_blogu(QString::fromLatin1(rol));
            QVERIFY2(t, rol);
            satir[i++] = static_cast<int>((*t)["satirlar"].size());
        }
        // Row counts in the order of the roles above: three standards, two offer items, two
        // deliveries.
        QCOMPARE(satir[0], 3);
        QCOMPARE(satir[1], 2);
        QCOMPARE(satir[2], 2);
        QCOMPARE(b.kapak_degeri(QStringLiteral("teklif_no")), QStringLiteral("T-2026-0012-R2"));
    }

    // ------------------------------------------------------------ Pelko list and fill-in

    void ttn_yaz()
    {
        const QString p = ornek::ttn_yaz(klasor);
        QCOMPARE(QFileInfo(p).fileName(), QStringLiteral("Şişe doldurma İĞŞ.ttn.json"));
        const QByteArray bayt = ortak::dosya_oku(p);
        // Pins the layout: one space of indentation, the format key first, and no line break after
        // the closing brace.
        QVERIFY(bayt.startsWith("{\n \"bicim\": \"ttn-1\",") && bayt.endsWith("\n}"));
        QVERIFY(!bayt.contains('\r') && !bayt.contains("\\u"));
        QVERIFY(bayt.contains("\"3 × 400 V + N + PE\"") && bayt.contains(" · ") && bayt.contains("\"ic\": [],"));
        QVERIFY(json::oku(bayt) == ornek::ttn_verisi());
        const auto okunan = pelko_bag::bilgi_oku(p);
        QVERIFY2(okunan.hatalar.isEmpty(), qPrintable(okunan.hatalar.join('\n')));
        // The identity must come through writing and reading unchanged, as twelve lowercase hex
        // digits; pelko_sema later compares a drawing's identity with the same constant.
        QCOMPARE(json::metin(okunan.veri["belge_kimligi"]), ornek::PK_KIMLIK);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{12}$")).match(ornek::PK_KIMLIK).hasMatch());

        // An empty record writes the sample; another record is written as given.
        QCOMPARE(ortak::dosya_oku(ornek::ttn_yaz(klasor, Deger::object(), QStringLiteral("b"))), bayt);
        // A record that differs from the sample by one missing object must not be completed from
        // it.
        Deger eksik = ornek::ttn_verisi();
        eksik["nesneler"].erase(1);
        QCOMPARE(ortak::dosya_oku(ornek::ttn_yaz(klasor, eksik, QStringLiteral("c"))), json::yaz_bayt(eksik));
        // Only an empty object stands for the sample. An empty list is written as it is, two bytes
        // long, whereas tbb_yaz raises an error for the same value.
        QCOMPARE(ortak::dosya_oku(ornek::ttn_yaz(klasor, Deger::array(), QStringLiteral("d"))), QByteArray("[]"));
        QCOMPARE(ornek::ttn_verisi()["nesneler"].size(), size_t(5));
        QCOMPARE(ornek::ttn_verisi()["kapak"]["makine"], ornek::KAPAK()["makine"]);
    }

    void doldur_data()
    {
        QTest::addColumn<Deger>("girdi");
        QTest::addColumn<Deger>("beklenen");
        // The input text doubles as the row name, so a failing row shows at once which template it
        // was. Inputs therefore need to differ from each other.
        const auto m = [](const char* girdi, const char* beklenen) {
            QTest::newRow(girdi) << Deger(girdi) << Deger(beklenen);
        };
        m("{doldur:Kalan risk ve kullanıcının alacağı önlem}", "Kalan risk ve kullanıcının alacağı önlem");
        // The text between the colon and the brace is kept exactly, inner and outer spaces
        // included: " iki  boşluk " goes in with all its spaces.
        m("Önce {doldur: iki  boşluk } sonra", "Önce  iki  boşluk  sonra");
        m("{doldur:a}{doldur:b} ve {doldur:c}", "ab ve c");
        m("{terim:Yalıtım Direnci}", "{terim:Yalıtım Direnci}");
        m("{alan:makine} {doldur:x}", "{alan:makine} x");
        // An empty place is still a place and vanishes, leaving "[]".
        m("[{doldur:}]", "[]");
        // The marker is case-sensitive, and in the next row a place without its closing brace
        // stays as it is.
        m("{Doldur:x}", "{Doldur:x}");
        m("{doldur:kapanmıyor", "{doldur:kapanmıyor");
        // Text holding another brace pair is not taken as a place, so neither "a{b}c" nor the
        // nested term in the next row is cut at the first closing brace.
        m("{doldur:a{b}c}", "{doldur:a{b}c}");
        m("{doldur:ön {terim:Topraklama} son}", "{doldur:ön {terim:Topraklama} son}");
        // One pass only: the inner place matches and leaves "iç", and the outer braces, which now
        // form a valid place, are not looked at again.
        m("{doldur:{doldur:iç}}", "{doldur:iç}");
        // Strings are filled at any depth, in nested lists and objects alike, while numbers,
        // booleans, null and empty lists pass through and keys keep their order.
        QTest::newRow("tablo") << js("{'metin': {'tr': '{doldur:Başlık}', 'en': 'Title'}, "
                                     "'satirlar': [['{doldur:1}', {'tr': '{doldur:evet}', 'en': '{alan:x}'}], []], "
                                     "'genislikler': [30, 2.5], 'acik': true, 'yok': null}")
                               << js("{'metin': {'tr': 'Başlık', 'en': 'Title'}, "
                                     "'satirlar': [['1', {'tr': 'evet', 'en': '{alan:x}'}], []], "
                                     "'genislikler': [30, 2.5], 'acik': true, 'yok': null}");
        QTest::newRow("sayı") << Deger(7) << Deger(7);
    }
    void doldur()
    {
        QFETCH(Deger, girdi);
        QFETCH(Deger, beklenen);
        // Kept to show at the end that _doldur works on a copy and leaves its argument alone.
        const Deger once = girdi;
        const Deger sonuc = ornek::_doldur(girdi);
        QVERIFY2(sonuc == beklenen, qPrintable(ortak::duz(sonuc)));
        if (beklenen.is_object())
            QCOMPARE(ortak::anahtarlar(sonuc), ortak::anahtarlar(beklenen));
        QVERIFY(girdi == once);
    }

    // ------------------------------------------------------------ the Karvo delivery

    void karvo()
    {
        // The record lies in a sibling of the output folder, so the listing of the output holds
        // nothing but what the delivery wrote.
        const QString tbb = ornek::tbb_yaz(yol(QStringLiteral("gelen")));
        const QString kls = yol(QStringLiteral("çıktı"));
        const Deger r = ornek::karvo_teslimi(tbb, kls);
        QCOMPARE(ortak::anahtarlar(r), QString("teslim belge kalan_risk dosyalar").split(' '));
        const QString ad = QStringLiteral("Kullanım Kılavuzu İĞŞ");
        const QDir yayin(kls + "/yayin");
        // Sorted by name, English comes before Turkish here, while the returned "dosyalar" list
        // has Turkish first. The two orders are checked separately.
        QCOMPARE(yayin.entryList(QDir::Files, QDir::Name),
                 QStringList({ad + "_R0.tbt.json", ad + "_R0.tkb.json", ad + "_R0_EN.pdf", ad + "_R0_TR.pdf"}));
        QCOMPARE(json::metin(r["teslim"]), yayin.filePath(ad + "_R0.tbt.json"));
        QCOMPARE(json::metin(r["belge"]), QDir(kls).absoluteFilePath(ad + ".tnvl"));
        QCOMPARE(r["kalan_risk"], Deger(2));
        QCOMPARE(ortak::duz(r["dosyalar"]),
                 ortak::duz(Deger::array({json::s(yayin.filePath(ad + "_R0_TR.pdf")),
                                          json::s(yayin.filePath(ad + "_R0_EN.pdf"))})));

        const belge::Belge b = belge::Belge::ac(json::metin(r["belge"]));
        QStringList turler;
        // A failing QCOMPARE inside the lambda returns from the lambda alone: the failure is
        // recorded, but the walk goes on with the next block.
        b.bloklar.her_biri([&](const Deger& blok) {
            turler << json::metin(blok["tur"]);
            QCOMPARE(blok["durum"], Deger("onayli"));
            QCOMPARE(json::metin(blok["onay"]["kim"]), QStringLiteral("Kullanıcı İ"));
        });
        // The two kalan_risk blocks at the end match the count of 2 in the result, one block for
        // each residual risk of the record.
        QCOMPARE(turler, QString("baslik bolum guvenlik_uyarisi bolum kalan_risk kalan_risk").split(' '));
        QCOMPARE(metin(b.bloklar[2], "tr"), QStringLiteral("Kapak açıkken makineye uzanmayın; ışık perdesi İŞLETMECİ'yi korur."));
        QCOMPARE(metin(b.bloklar[4], "tr"),
                 QStringLiteral("Sıcak yüzeye temas (Ğ-bölgesi ısıtıcı): Isıtıcı kapağı kapatıldıktan sonra 30 dakika "
                                "sıcak kalır; eldivensiz dokunmayın."));
        // The made-up English text is a fixed prefix plus the first 40 characters of the Turkish
        // one. Here the cut falls just after "ısıtıcı): ", so the space at the end belongs to the
        // expected value; the second risk is cut after "Temizlik ".
        QCOMPARE(metin(b.bloklar[4], "en"),
                 QStringLiteral("Residual risk (fictitious translation): Sıcak yüzeye temas (Ğ-bölgesi ısıtıcı): "));
        QCOMPARE(metin(b.bloklar[5], "en"),
                 QStringLiteral("Residual risk (fictitious translation): İşitme kaybı (Pnömatik ünite): Temizlik "));
        QCOMPARE(b.kapak_degeri(QStringLiteral("belge_no"), QStringLiteral("en")), QStringLiteral("BLG-2026-0113"));
        QCOMPARE(b.kapak_degeri(QStringLiteral("belge_adi"), QStringLiteral("en")),
                 QStringLiteral("Instructions for Use — Bottle Filling"));
        QVERIFY(!b.icindekiler);

        // Karvo accepts the delivery; each PDF passes qpdf and carries its text.
        const auto okunan = karvo_bag::modul(QStringLiteral("tbt"))->oku_yol(json::metin(r["teslim"]));
        QVERIFY2(okunan.second.isEmpty(), qPrintable(okunan.second.join('\n')));
        for (const Deger& p : r["dosyalar"])
            qpdf_temiz(json::metin(p));
        QVERIFY(pdf_metni(json::metin(r["dosyalar"][0])).contains(QStringLiteral("Kalan riskler")));

        // A second run into the same place is refused at publishing.
        QVERIFY(ileti([&] { ornek::karvo_teslimi(tbb, kls); }).startsWith(YAYIMLANMADI));
        // The refused run must leave the first delivery as it was, still four files, with no
        // half-written extra.
        QCOMPARE(yayin.entryList(QDir::Files).size(), 4);
    }

    void karvo_secenekler_data()
    {
        QTest::addColumn<bool>("yalniz_tr");
        QTest::addColumn<bool>("docx");
        QTest::addColumn<QStringList>("sonlar");
        // The order is part of the contract: by language, Turkish first, and within a language the
        // PDF before the Word file. The line that collects docxler relies on it.
        QTest::newRow("docx") << false << true << QStringList{"_R0_TR.pdf", "_R0_TR.docx", "_R0_EN.pdf", "_R0_EN.docx"};
        QTest::newRow("yalnız tr") << true << false << QStringList{"_R0_TR.pdf"};
        QTest::newRow("yalnız tr docx") << true << true << QStringList{"_R0_TR.pdf", "_R0_TR.docx"};
    }
    void karvo_secenekler()
    {
        QFETCH(bool, yalniz_tr);
        QFETCH(bool, docx);
        QFETCH(QStringList, sonlar);
        Deger v = ornek::tbb_verisi();
        // Without the English entry the delivery has to make Turkish files alone, with no option
        // to say so.
        if (yalniz_tr)
            v["belgeler"].erase("en");
        const QString ad = QStringLiteral("Kılavuz Ç");
        const Deger r = ornek::karvo_teslimi(ornek::tbb_yaz(yol("gelen"), v), klasor, ad, docx);
        QStringList beklenen;
        for (const QString& son : sonlar)
            beklenen << QDir::toNativeSeparators(QDir(klasor).absoluteFilePath("yayin/" + ad + son));
        QStringList dosyalar;
        for (const Deger& p : r["dosyalar"]) {
            dosyalar << json::metin(p);
            QVERIFY(QFileInfo::exists(json::metin(p)));
        }
        QCOMPARE(dosyalar, beklenen);
        // Of the three rows only the first meets this condition, so exactly one file is added.
        // Index 1 is the Turkish Word file by the order given in the data.
        if (docx && !yalniz_tr)
            docxler << dosyalar[1];
    }

    void karvo_red()
    {
        // The requirements-document record has no residual risks: the fill-in place stays.
        const QString sartname = ornek::tbb_yaz(yol("gelen"), ornek::tbb_sartname_verisi());
        QVERIFY(ileti([&] { ornek::karvo_teslimi(sartname, yol("s")); }).startsWith(YAYIMLANMADI));
        // The document is saved before publishing is tried, so after a refusal the user still has
        // the .tnvl to finish by hand.
        QVERIFY(QFileInfo::exists(yol("s/Kullanım Kılavuzu İĞŞ.tnvl")));
        QVERIFY(!QFileInfo::exists(yol("s/yayin/Kullanım Kılavuzu İĞŞ_R0_TR.pdf")));
        // A missing file: refused before anything is written.
        QVERIFY(ileti([&] { ornek::karvo_teslimi(yol("yok.tbb.json"), yol("yok")); })
                    .startsWith(QStringLiteral("Belge bilgisi alınmadı: ")));
        QVERIFY(!QFileInfo::exists(yol("yok")));
    }

    // The command Karvo runs, from the package, with no display variables.
    void komut()
    {
        // Includes what this process has set with qputenv, so the variables from initTestCase and
        // ekransiz would reach the command if they were not removed below.
        QProcessEnvironment ortam = QProcessEnvironment::systemEnvironment();
        // Without these the command must find its own packages and prepare a headless display by
        // itself, as it would when started by another program.
        for (const char* ad : {"QT_QPA_PLATFORM", "QT_QPA_FONTDIR", "DISPLAY", "WAYLAND_DISPLAY", "TS_NUVEL_AILE",
                               "TS_NUVEL_KARVO"})
            ortam.remove(QString::fromLatin1(ad));
        ortam.insert(QStringLiteral("TS_NUVEL_GUNLUK"), gecici.filePath(QStringLiteral("gunluk")));
        const QString tbb = ornek::tbb_yaz(yol("gelen"));

        const Sonuc tamam = calistir(KOMUT, {tbb, yol("çıktı"), "--ad", "Komut İĞŞ"}, ortam);
        QVERIFY2(tamam.kod == 0, qPrintable(tamam.hata));
        // Standard output carries a single line of JSON and nothing else, so the calling program
        // can parse it whole. Messages belong on standard error.
        QVERIFY(tamam.cikti.endsWith('\n') && tamam.cikti.count('\n') == 1);
        const Deger r = json::oku(tamam.cikti.trimmed().toUtf8());
        QCOMPARE(ortak::anahtarlar(r), QString("teslim belge kalan_risk dosyalar").split(' '));
        QCOMPARE(r["dosyalar"].size(), size_t(2));
        for (const Deger& p : r["dosyalar"])
            QVERIFY(QFileInfo::exists(json::metin(p)));
        QVERIFY(QFileInfo::exists(json::metin(r["teslim"])));
        QVERIFY(json::metin(r["belge"]).endsWith(QStringLiteral("Komut İĞŞ.tnvl")));

        // A delivery that fails gives code 1, its message on standard error and an empty standard
        // output, and creates no output folder.
        const Sonuc yok = calistir(KOMUT, {yol("yok.tbb.json"), yol("yok")}, ortam);
        QCOMPARE(yok.kod, 1);
        QVERIFY2(yok.hata.startsWith(QStringLiteral("Belge bilgisi alınmadı: ")), qPrintable(yok.hata));
        QVERIFY(yok.cikti.isEmpty() && !QFileInfo::exists(yol("yok")));

        // No arguments, a missing folder, an option without its value, an unknown option and one
        // argument too many. All are usage errors with code 2, apart from the code 1 of a failed
        // delivery.
        for (const QStringList& yanlis : {QStringList(), QStringList{tbb}, QStringList{tbb, klasor, "--ad"},
                                          QStringList{tbb, klasor, "--pdf"}, QStringList{tbb, klasor, "fazla"}}) {
            const Sonuc s = calistir(KOMUT, yanlis, ortam);
            QCOMPARE(s.kod, 2);
            QVERIFY(s.hata.startsWith(QStringLiteral("Kullanım: nuvel_karvo_teslimi")) && s.cikti.isEmpty());
        }
    }

    // ------------------------------------------------------------ the Pelko delivery

    void pelko()
    {
        const QString ttn = ornek::ttn_yaz(yol("gelen"));
        const Deger r = ornek::pelko_teslimi(ttn, klasor);
        QCOMPARE(ortak::anahtarlar(r), QString("belge nesne kayit dosyalar").split(' '));
        QCOMPARE(r["nesne"], Deger(5));
        // The folder for sources is made even when no drawing is given, and then stays empty.
        QVERIFY(QDir(yol("kaynaklar")).exists() && QDir(yol("kaynaklar")).isEmpty());
        const QString ad = QStringLiteral("Devreye alma raporu İĞŞ");
        QCOMPARE(QDir(yol("yayin")).entryList(QDir::Files, QDir::Name),
                 QStringList({ad + "_R0_EN.pdf", ad + "_R0_TR.pdf"}));
        QCOMPARE(r["dosyalar"].size(), size_t(2));
        QCOMPARE(json::metin(r["dosyalar"][0]), QDir(klasor).absoluteFilePath("yayin/" + ad + "_R0_TR.pdf"));
        // Revision 0 is the R0 in the published file names.
        QCOMPARE(r["kayit"]["revizyon"], Deger(0));
        QVERIFY(r["kayit"]["ekler"].empty());

        belge::Belge b = belge::Belge::ac(json::metin(r["belge"]));
        QCOMPARE(b.kapak_degeri(QStringLiteral("makine_seri_no")), QStringLiteral("ÖRN-0007"));
        QCOMPARE(b.kapak_degeri(QStringLiteral("musteri")), QStringLiteral("MUSTERI-1"));
        bool yer_kaldi = false;
        b.bloklar.her_biri([&](const Deger& blok) {
            QCOMPARE(blok["durum"], Deger("onayli"));
            // Looks through the whole block as flat text, so a template place left in a table cell
            // or in either language is found too.
            yer_kaldi = yer_kaldi || ortak::duz(blok).contains(QStringLiteral("{doldur:"));
        });
        QVERIFY(!yer_kaldi);
        const Deger* t = b.pelko_blogu(QStringLiteral("nesneler"));
        QVERIFY(t);
        QStringList olculen;
        for (const Deger& satir : (*t)["satirlar"]) {
            // Joins the object's name in column 0 with its measured value in column 5, so one
            // comparison covers order, names and values.
            olculen << json::metin(satir[0]) + "=" + json::metin(satir[5]);
            QCOMPARE(ortak::duz(satir[6]), QStringLiteral("{\"tr\": \"uygun\", \"en\": \"pass\"}"));
        }
        // The last object has a dash in place of a value and yet counts as passed in column 6,
        // like the four measured ones.
        QCOMPARE(olculen, QStringList({"-X5:PE1=0,08 Ω", "-F1=0,31 Ω", "-X1:1=> 200 MΩ", "-X6:1=> 200 MΩ", "-S0=—"}));

        for (const Deger& p : r["dosyalar"])
            qpdf_temiz(json::metin(p));
        const QString tr = bosluksuz(pdf_metni(json::metin(r["dosyalar"][0])));
        for (const char* parca : {"3×400V+N+PE", "-X6:1", "0,08Ω", "Testedileceknesneler"})
            QVERIFY2(tr.contains(QString::fromUtf8(parca)), parca);

        // The measurements stay in the saved document through a new import.
        pelko_bag::uygula(b, pelko_bag::bilgi_oku(f1_yok_listesi(yol("gelen"))));
        // Fetched from the document again, since t was taken before the import changed it.
        const Deger& satirlar = (*b.pelko_blogu(QStringLiteral("nesneler")))["satirlar"];
        QCOMPARE(satirlar.size(), size_t(4));
        // Measurements follow their object and not the row position. With -F1 gone, row 1 is now
        // -X1:1 and must show its own "> 200 MΩ"; kept by position it would show 0,31 Ω.
        QCOMPARE(json::metin(satirlar[0][5]), QStringLiteral("0,08 Ω"));
        QCOMPARE(json::metin(satirlar[1][5]), QStringLiteral("> 200 MΩ"));

        // The same run again is refused at publishing.
        QVERIFY(ileti([&] { ornek::pelko_teslimi(ttn, klasor); }).startsWith(YAYIMLANMADI));
    }

    void pelko_sema_data()
    {
        QTest::addColumn<QByteArray>("kimlik");
        QTest::addColumn<bool>("yayimlanir");
        // The identity is given in capitals, and the PDF below adds a space on each side. It must
        // still count as the same project, so the comparison ignores both.
        QTest::newRow("aynı proje") << ornek::PK_KIMLIK.toUpper().toLatin1() << true;
        QTest::newRow("kimliksiz") << QByteArray() << true;
        // Twelve hex digits like the sample's own, so the refusal rests on the different value and
        // not on a malformed one.
        QTest::newRow("başka proje") << QByteArray("0123456789ab") << false;
    }
    void pelko_sema()
    {
        QFETCH(QByteArray, kimlik);
        QFETCH(bool, yayimlanir);
        QVERIFY(QDir().mkpath(yol("gelen")));
        const QString sema = yol("gelen/Şema Ö.pdf");
        // Writes a small PDF whose info dictionary holds either the identity or just a title,
        // which gives the case of a drawing that names no project.
        ortak::dosya_yaz(sema, ortak::pdf(kimlik.isEmpty() ? QByteArray("<< /Title (S) >>")
                                                            : "<< /BelgeKimligi ( " + kimlik + " ) >>"));
        const QString ttn = ornek::ttn_yaz(yol("gelen"));
        if (!yayimlanir) {
            QVERIFY(ileti([&] { ornek::pelko_teslimi(ttn, klasor, QStringLiteral("R"), sema); })
                        .startsWith(YAYIMLANMADI));
            QVERIFY(!QFileInfo::exists(yol("yayin/R_R0_TR.pdf")));
            return;
        }
        const Deger r = ornek::pelko_teslimi(ttn, klasor, QStringLiteral("R"), sema, true);
        // The drawing is copied byte for byte into the document's own folder, under its original
        // name.
        QCOMPARE(ortak::dosya_oku(yol("kaynaklar/Şema Ö.pdf")), ortak::dosya_oku(sema));
        // The record holds the identity in its normal form, lowercase and without the spaces,
        // although the PDF had it otherwise. A drawing without one leaves the field empty.
        QCOMPARE(json::metin(r["kayit"]["ekler"][0]["belge_kimligi"]), kimlik.isEmpty() ? QString() : ornek::PK_KIMLIK);
        QCOMPARE(r["dosyalar"].size(), size_t(4));
        const belge::Belge b = belge::Belge::ac(json::metin(r["belge"]));
        // The drawing is attached as the last block, already approved, and linked by its file name
        // alone without a path.
        const Deger& son = b.bloklar[b.bloklar.size() - 1];
        QCOMPARE(son["tur"], Deger("ek"));
        QCOMPARE(son["durum"], Deger("onayli"));
        QCOMPARE(ortak::duz(son["baglar"]), QStringLiteral("[{\"tur\": \"rapor\", \"dosya_kimligi\": \"Şema Ö.pdf\"}]"));
        for (const Deger& p : r["dosyalar"])
            if (json::metin(p).endsWith(QLatin1String(".pdf")))
                qpdf_temiz(json::metin(p));
        // Limited to the row with an identity so that pelko_sema adds one file and not two;
        // libreoffice counts on a total of two.
        if (!kimlik.isEmpty())
            docxler << json::metin(r["dosyalar"][1]);
    }

    void pelko_red()
    {
        // A shorter list is no reason for refusal: four objects are delivered. What is refused
        // below is a list with the wrong format name.
        QCOMPARE(ornek::pelko_teslimi(f1_yok_listesi(yol("gelen")), yol("f1"))["nesne"], Deger(4));
        QVERIFY(QDir().mkpath(yol("bozuk")));
        ortak::dosya_yaz(yol("bozuk/liste.ttn.json"), "{\"bicim\": \"tbb-1\"}");
        QVERIFY(ileti([&] { ornek::pelko_teslimi(yol("bozuk/liste.ttn.json"), yol("bos")); })
                    .startsWith(QStringLiteral("PELKO listesi alınmadı: ")));
        // The list is read and checked before the output folder is made, so a rejected one leaves
        // no trace.
        QVERIFY(!QFileInfo::exists(yol("bos")));
    }

    // ------------------------------------------------------------ an outside reader

    void libreoffice()
    {
        // Needs both earlier slots that fill docxler, so this test fails here when it is run on
        // its own.
        QCOMPARE(docxler.size(), 2);
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        QVERIFY2(!soffice.isEmpty(), "LibreOffice (soffice) yok: scripts/setup.sh kurar");
        // A profile of its own keeps the conversion apart from the user's settings and from a
        // LibreOffice that is already open, which could otherwise take over the call.
        const QString profil = gecici.filePath(QStringLiteral("lo_profil"));
        const Sonuc s = calistir(soffice,
                                 QStringList{"-env:UserInstallation=" + QUrl::fromLocalFile(profil).toString(),
                                             "--headless", "--norestore", "--convert-to", "txt:Text", "--outdir",
                                             yol("lo")} + docxler,
                                 QProcessEnvironment::systemEnvironment());
        QVERIFY2(s.kod == 0, qPrintable(s.cikti + s.hata));
        // In the order in which docxler was filled: first the Karvo guide, then the Pelko report.
        const char* beklenen[] = {"Kalan riskler", "Test edilecek nesneler"};
        for (int i = 0; i < 2; ++i) {
            // LibreOffice keeps the base name and swaps the extension, e.g. R_R0_TR.docx becomes
            // R_R0_TR.txt. A missing file shows up here, even if the program ended with code 0.
            const QString txt = yol("lo/" + QFileInfo(docxler[i]).completeBaseName() + ".txt");
            const QString metin = QString::fromUtf8(ortak::dosya_oku(txt));
            QVERIFY2(metin.contains(QString::fromUtf8(beklenen[i])), qPrintable(txt + "\n" + metin));
        }
    }

private:
    // Checks one PDF with the qpdf program and then its stream ends. A failure leaves this helper
    // but not the caller, which goes on with its next line while the test is already marked as
    // failed.
    void qpdf_temiz(const QString& pdf)
    {
        const Sonuc s = calistir(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf},
                                 QProcessEnvironment::systemEnvironment());
        // The exit code alone is not enough here: a warning in the output or any text on standard
        // error also counts as a failure.
        QVERIFY2(s.kod == 0 && !s.cikti.contains(QStringLiteral("WARNING")) && s.hata.isEmpty(),
                 qPrintable(pdf + "\n" + s.cikti + s.hata));
        // Every stream ends with one end-of-line before "endstream".
        const ortak::AkisSonlari a = ortak::akis_sonlari(pdf);
        QVERIFY2(a.tamam(), qPrintable(a.ozet(pdf)));
    }
};

// No application object at the start: the deliveries make their own.
int main(int argc, char** argv)
{
    // Calls qExec directly instead of using QTEST_MAIN, which would construct an application
    // object before the first slot. qExec's result becomes the exit code, so zero means that no
    // test failed.
    OrnekTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_ornek_teslim.moc"
