/*
 * Runs the dictionary link of the program against two kinds of family component: the packaged one,
 * with its real term, unit and cover data, and a test component whose answers are set per
 * operation and whose calls are counted. Data goes from a family folder through the loader and its
 * module object into the shared dictionary object, and failures come back as typed errors. The
 * loaded module, the dictionary, the chosen folder and the remembered unit failure outlive a
 * single call, so each test begins from a reset. Tests with the test component first bind to it
 * and set its answers, then make the first call that loads or builds something.
 */
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <type_traits>

#include "aile_deneme.h"
#include "ortak.h"
#include "nv/dosya.h"
#include "nv/json.h"
#include "nv/nv.h"
#include "nv/platform.h"
#include "nv/sozluk.h"
#include "nv/sozluk_bag.h"

using namespace nv;
using nv::json::Deger;
using sozluk_bag::AileHatasi;
using Tur = AileHatasi::Tur;

// QtTest carries table values as QVariant, so a JSON value can be a column of
// bilesen_kapak_degeri_data() and be read back with QFETCH only once its type is declared here.
Q_DECLARE_METATYPE(Deger)

using ortak::hatasi;

namespace {

// The folder comes from a build definition, so the tests read the packaged family in place. Tests
// that need a damaged or incomplete family make a temporary folder and copy the component there.
const QString PAKET_AILE = QStringLiteral(NV_AILE_PAKET);

// Gives <family>/betikler/<component file>. The loader expects the same layout below a family
// folder, which is why the temporary families in the tests build the same path.
QString paket_bileseni() { return PAKET_AILE + QStringLiteral("/betikler/") + sozluk_bag::BILESEN_DOSYASI; }

// `derinlik` lists nested in one another.
QByteArray ic_ice(int derinlik) { return QByteArray(derinlik, '[') + QByteArray(derinlik, ']'); }

// Turns search results into plain texts so that a failing comparison prints readable lists. The
// order of the results is kept, since the tests check it too. An entry without "tr" makes at()
// throw, which fails the test rather than hiding the entry.
QStringList tr_metinleri(const QList<const Deger*>& l)
{
    QStringList s;
    for (const Deger* d : l)
        s.append(json::q(d->at("tr").get<std::string>()));
    return s;
}

}  // namespace

// QtTest calls the private slots as tests, and a slot named x_data fills the table for x, which
// then runs once per row. The test component is a member, so it lives through all tests; its
// answers and counters have to be cleared between them.
class SozlukTest : public QObject {
    Q_OBJECT

    AileDeneme deneme{QStringLiteral(NV_AILE_DENEME)};

    // The facade and loader against the test component.
    void denemeye_bagla()
    {
        // The reset drops a module or dictionary built earlier; without it the next call could
        // still be served by the packaged component. Answers set through `deneme` after this call
        // are in time, because nothing is loaded until the first access.
        sozluk_bag::test::sifirla();
        sozluk_bag::test::bilesen_yolu(deneme.yol());
    }

private Q_SLOTS:
    // QtTest runs this before each test and each table row. The state it touches belongs to the
    // whole process, so a test may leave an override, a changed environment variable or a
    // remembered failure behind without cleaning up itself.
    void init()
    {
        // The variable is set before sifirla(), because the link reads it once and keeps the
        // value. The empty path and std::nullopt take back overrides left by an earlier test, so
        // the folder choice runs by its normal rules again.
        qputenv("TS_NUVEL_AILE", PAKET_AILE.toUtf8());
        sozluk_bag::test::bilesen_yolu(std::optional<QString>());
        sozluk_bag::test::derlenmis(std::nullopt);
        sozluk_bag::test::sifirla();
        deneme.temizle();
    }

    // ------------------------------------------------------------ the loader

    void bilesen_paket_klasorunde_yuklenir()
    {
        // Checked first so that a missing build product shows up as such and not as a loader error
        // further down.
        QVERIFY(QFileInfo(paket_bileseni()).isFile());
        QCOMPARE(sozluk_bag::aile_klasoru(), PAKET_AILE);
        sozluk_bag::Modul& m = sozluk_bag::modul();
        // The addresses are compared, not the contents: a second call must hand out the same
        // module rather than load an equal one.
        QCOMPARE(&sozluk_bag::modul(), &m);
        QCOMPARE(m.yol(), QFileInfo(paket_bileseni()).absoluteFilePath());
        // The count is pinned on purpose: adding or removing a name in the contract has to be
        // followed here. The loop then asks the real component for each of the names, and the
        // made-up name shows that sunar() can also say no.
        QCOMPARE(sozluk_bag::SOZLESME.size(), 14);
        for (const QString& ad : sozluk_bag::SOZLESME)
            QVERIFY2(m.sunar(ad), qPrintable(ad));
        QVERIFY(!m.sunar(QStringLiteral("yok_boyle_bir_ad")));
        QCOMPARE(m.veri(QStringLiteral("KIMLIK")), QStringLiteral("^b[0-9a-z]{8}$"));
        QCOMPARE(json::oku(m.veri(QStringLiteral("UYARI_DUZEYLERI")).toUtf8()),
                 Deger::parse(R"(["tehlike","uyari","dikkat"])"));
    }

    void kurulum_bir_kez_calisir()
    {
        // Two accesses, one set-up: the counter in the test component shows whether the second
        // access ran it again, which comparing addresses alone would not.
        denemeye_bagla();
        sozluk_bag::Modul& m = sozluk_bag::modul();
        QCOMPARE(&sozluk_bag::modul(), &m);
        QCOMPARE(deneme.sayisi("kur"), 1);
        // The set-up is told the family folder: the folder above "betikler".
        QCOMPARE(json::q(deneme.son("kur")[0].get<std::string>()),
                 QFileInfo(QFileInfo(deneme.yol()).absolutePath()).absolutePath());
    }

    void surumler_dort_dosya_sirasiyla()
    {
        // The expected stamps are read from the files themselves, so a new version of the
        // dictionary data needs no change here. The keys are collected in iteration order and
        // compared with DOSYALAR as a list, so a wrong order fails as well as a missing file.
        const Deger s = sozluk_bag::surumler();
        QStringList anahtarlar;
        for (auto it = s.begin(); it != s.end(); ++it) {
            anahtarlar.append(json::q(it.key()));
            const Deger dosya = json::oku(dosya::oku(PAKET_AILE + QLatin1Char('/') + json::q(it.key())));
            QVERIFY(it.value().is_string());
            QCOMPARE(it.value(), dosya.at("surum"));
        }
        QCOMPARE(anahtarlar, sozluk_bag::DOSYALAR);

        // A dictionary file without a stamp gives null.
        denemeye_bagla();
        deneme.ayarla("oku:kapak_alanlari.json", QByteArray(R"({"alanlar": {}})"));
        const Deger d = sozluk_bag::surumler();
        QCOMPARE(d.size(), size_t(4));
        QVERIFY(d.at("kapak_alanlari.json").is_null());
        QCOMPARE(d.at("terimler.json"), Deger("deneme"));
    }

    void ozet_listesi_dosyalarla_uyusur()
    {
        // Each matching line of the list has the form "<path> sha256 <64 hex digits>", with the
        // path relative to the family folder. Lines of another form are skipped as free text. Each
        // listed file must exist and have the stated digest, so changing a data file means
        // renewing its line.
        const QString metin = QString::fromUtf8(dosya::oku(PAKET_AILE + QStringLiteral("/SOZLUK_KAYNAK.txt")));
        static const QRegularExpression satir(QStringLiteral("^(\\S+) sha256 ([0-9a-f]{64})$"));
        QStringList yollar;
        for (QString s : metin.split(QLatin1Char('\n'))) {
            // The text is split at line feeds, so a list saved with CRLF line ends leaves a
            // carriage return on each line. It is cut off here because the pattern ends right
            // after the digest.
            if (s.endsWith(QLatin1Char('\r')))
                s.chop(1);
            const auto e = satir.match(s);
            if (!e.hasMatch())
                continue;
            yollar.append(e.captured(1));
            const QString dosya_ = PAKET_AILE + QLatin1Char('/') + e.captured(1);
            QVERIFY2(QFileInfo(dosya_).isFile(), qPrintable(dosya_));
            QCOMPARE(dosya::sha256_dosya(dosya_), e.captured(2));
        }
        // DOSYALAR has four names, so six lines are expected: the four dictionary files, the
        // component and one more. The exact count catches a file that was added to the list
        // without being expected here.
        QCOMPARE(yollar.size(), sozluk_bag::DOSYALAR.size() + 2);
        for (const QString& d : sozluk_bag::DOSYALAR)
            QVERIFY2(yollar.contains(d), qPrintable(d));
        QVERIFY(yollar.contains(QStringLiteral("betikler/") + sozluk_bag::BILESEN_DOSYASI));
    }

    void aile_klasoru_secimi()
    {
        // Two folders differ only in whether they hold the component: `dolu` has it, `bos` is
        // empty. Since the link keeps the value it read, sifirla() must follow each qputenv() that
        // is meant to take effect.
        QTemporaryDir bos_, dolu_;
        const QString bos = bos_.path(), dolu = dolu_.path();
        QVERIFY(QDir(dolu).mkpath(QStringLiteral("betikler")));
        QVERIFY(QFile::copy(paket_bileseni(), dolu + QStringLiteral("/betikler/") + sozluk_bag::BILESEN_DOSYASI));
        const QString kopya = sozluk_bag::paket_kopyasi();
        QCOMPARE(kopya, QDir(nv::platform::program_klasoru()).filePath(QStringLiteral("veri/aile")));

        // An empty variable counts as unset.
        qputenv("TS_NUVEL_AILE", QByteArray());
        sozluk_bag::test::sifirla();
        QCOMPARE(sozluk_bag::gelistirme(), sozluk_bag::GELISTIRME_VARSAYILAN);

        // The development folder when it holds the component, else the copy.
        qputenv("TS_NUVEL_AILE", dolu.toUtf8());
        sozluk_bag::test::sifirla();
        QCOMPARE(sozluk_bag::aile_klasoru(), dolu);
        qputenv("TS_NUVEL_AILE", bos.toUtf8());
        sozluk_bag::test::sifirla();
        QCOMPARE(sozluk_bag::aile_klasoru(), kopya);

        // Read once: a later change of the environment has no effect.
        qputenv("TS_NUVEL_AILE", dolu.toUtf8());
        // No reset since the last read, so the answer is still `bos` although the variable now
        // names `dolu`.
        QCOMPARE(sozluk_bag::gelistirme(), bos);

        // The packaged program ignores the variable.
        sozluk_bag::test::sifirla();
        // The variable still names `dolu`, which holds the component and would be chosen in a
        // development run. Getting the copy instead can therefore only come from the packaged
        // setting.
        sozluk_bag::test::derlenmis(true);
        QCOMPARE(sozluk_bag::aile_klasoru(), kopya);
    }

    void eksik_bilesen_sonra_yerlestirilir()
    {
        // A missing component must not be remembered as a failure: once the file is put in place,
        // the next call loads it, with no sifirla() in between. A user can thus install the family
        // while the program runs.
        QTemporaryDir aile;
        const QString yol = aile.path() + QStringLiteral("/betikler/") + sozluk_bag::BILESEN_DOSYASI;
        sozluk_bag::test::bilesen_yolu(yol);

        // hatasi() runs the function and hands back the error of the named type, or nothing when
        // there was none. QVERIFY(h) therefore has to come before h is dereferenced.
        const auto h = hatasi<sozluk_bag::AileBulunamadi>([] { sozluk_bag::modul(); });
        QVERIFY(h);
        QCOMPARE(h->ileti(), QStringLiteral("Aile sözlüğü bulunamadı: ") + yol);
        QCOMPARE(h->tur(), Tur::GirdiCikti);
        // The dictionary and the version list load the module themselves, so the same error has to
        // come through both of them and not be turned into an empty result.
        const auto h2 = hatasi<sozluk_bag::AileBulunamadi>([] { sozluk_bag::sozluk(); });
        QVERIFY(h2);
        QVERIFY(hatasi<sozluk_bag::AileBulunamadi>([] { sozluk_bag::surumler(); }));

        QVERIFY(QDir(aile.path()).mkpath(QStringLiteral("betikler")));
        QVERIFY(QFile::copy(paket_bileseni(), yol));
        sozluk_bag::Modul& m = sozluk_bag::modul();
        QCOMPARE(m.yol(), yol);
        QCOMPARE(m.klasor(), aile.path());
    }

    void eksik_bilesen_paket_kopyasi_yolunu_soyler()
    {
        // When the development folder has no component, the choice falls back to the packaged
        // copy, so the error names the copy's path and not the folder from the variable. The test
        // relies on there being no component in that copy beside the test program.
        QTemporaryDir bos;
        qputenv("TS_NUVEL_AILE", bos.path().toUtf8());
        sozluk_bag::test::sifirla();
        const auto h = hatasi<sozluk_bag::AileBulunamadi>([] { sozluk_bag::modul(); });
        QVERIFY(h);
        QCOMPARE(h->yol(), sozluk_bag::paket_kopyasi() + QStringLiteral("/betikler/") + sozluk_bag::BILESEN_DOSYASI);
    }

    void basarisiz_kurulum_hicbir_sey_birakmaz()
    {
        // A set-up that fails must leave no half-ready module: each later access tries again. The
        // counter goes 1 and 2 for the two failures, then 3 for the success, and stays at 3
        // because the fourth access reuses the module.
        denemeye_bagla();
        deneme.ayarla("kur", "Aile klasörü okunamadı: deneme", AILE_HATA_GIRDI_CIKTI);
        auto h = hatasi<AileHatasi>([] { sozluk_bag::modul(); });
        QVERIFY(h);
        QCOMPARE(h->tur(), Tur::GirdiCikti);
        QCOMPARE(h->ileti(), QStringLiteral("Aile klasörü okunamadı: deneme"));
        deneme.ayarla("kur", "bozuk kurulum", AILE_HATA_DIGER);
        // The second failure is reached through the dictionary instead of the module, with another
        // error code. It must report the new message and kind, not the ones from the first
        // attempt.
        h = hatasi<AileHatasi>([] { sozluk_bag::sozluk(); });
        QVERIFY(h);
        QCOMPARE(h->tur(), Tur::Diger);
        QCOMPARE(deneme.sayisi("kur"), 2);

        deneme.ayarla("kur", "");
        sozluk_bag::modul();
        sozluk_bag::modul();
        QCOMPARE(deneme.sayisi("kur"), 3);
    }

    void yuklenemeyen_dosya()
    {
        // The file exists but is no library, which is a different case from a missing one: the
        // kind is Diger and not GirdiCikti.
        QTemporaryDir aile;
        const QString yol = aile.path() + QStringLiteral("/betikler/") + sozluk_bag::BILESEN_DOSYASI;
        QVERIFY(QDir(aile.path()).mkpath(QStringLiteral("betikler")));
        QFile f(yol);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("bu bir kitaplık değil");
        // Closing writes the buffered text to disk, so the loader meets the broken content and not
        // an empty file.
        f.close();
        sozluk_bag::test::bilesen_yolu(yol);
        const auto h = hatasi<AileHatasi>([] { sozluk_bag::modul(); });
        QVERIFY(h);
        QCOMPARE(h->tur(), Tur::Diger);
        // Only the start of the message is compared, since what follows the path is the reason
        // given by the system's loader and differs between platforms.
        QVERIFY(h->ileti().startsWith(QStringLiteral("Aile sözlüğü yüklenemedi: ") + yol));
    }

    // ------------------------------------------------------------ units

    void birim_en_gercek_liste_data()
    {
        QTest::addColumn<QString>("yazim");
        QTest::addColumn<QString>("en");
        QTest::newRow("takım") << QStringLiteral("takım") << QStringLiteral("set");
        QTest::newRow("adet") << QStringLiteral("adet") << QStringLiteral("pcs");
        QTest::newRow("büyük harfle") << QStringLiteral("TAKIM") << QStringLiteral("set");
        QTest::newRow("boşluklu") << QStringLiteral(" Adet ") << QStringLiteral("pcs");
        QTest::newRow("Latin I") << QStringLiteral("LITRE") << QStringLiteral("l");
        QTest::newRow("başka yazım") << QStringLiteral("MIN") << QStringLiteral("min");
        QTest::newRow("bilinmeyen") << QStringLiteral("parsek") << QString();
    }
    void birim_en_gercek_liste()
    {
        QFETCH(QString, yazim);
        QFETCH(QString, en);
        const auto sonuc = sozluk_bag::birim_en(yazim);
        // Both checks are needed: value_or() alone would accept an optional holding an empty text,
        // which a caller would take for a unit with an empty name.
        QCOMPARE(sonuc.value_or(QString()), en);
        QCOMPARE(sonuc.has_value(), !en.isEmpty());
        // An unknown unit is no failure: the next lookup still asks the list.
        QCOMPARE(sozluk_bag::birim_en(QStringLiteral("takım")), std::optional<QString>(QStringLiteral("set")));
    }

    void birim_en_kalici_hata_data()
    {
        // These failures mean the unit list as a whole is unusable: four error codes from the
        // component, and one answer that reports success but is not readable JSON. The lookup
        // gives no value for them instead of throwing.
        QTest::addColumn<int>("tur");
        QTest::addColumn<QByteArray>("deger");
        QTest::newRow("girdi/çıktı") << int(AILE_HATA_GIRDI_CIKTI) << QByteArray("Birim listesi okunamadı");
        QTest::newRow("geçersiz değer") << int(AILE_HATA_GECERSIZ_DEGER) << QByteArray("Birim listesi bozuk");
        QTest::newRow("anahtar yok") << int(AILE_HATA_ANAHTAR_YOK) << QByteArray("'birimler' yok");
        QTest::newRow("ad yok") << int(AILE_HATA_AD_YOK) << QByteArray("ad yok");
        QTest::newRow("okunamayan sonuç") << int(AILE_TAMAM) << QByteArray("{bozuk");
    }
    void birim_en_kalici_hata()
    {
        QFETCH(int, tur);
        QFETCH(QByteArray, deger);
        denemeye_bagla();
        deneme.ayarla("birim_bul", deger, tur);
        QCOMPARE(sozluk_bag::birim_en(QStringLiteral("adet")), std::optional<QString>());
        // The component could answer now, but the failure has been remembered: the result stays
        // empty and the counter stays at 1, so the second lookup never reached the component.
        // Callers looking up many units thus do not repeat a failing read for each.
        deneme.ayarla("birim_bul", QByteArray(R"({"tr": "adet", "en": "pcs"})"));
        QCOMPARE(sozluk_bag::birim_en(QStringLiteral("adet")), std::optional<QString>());
        QCOMPARE(deneme.sayisi("birim_bul"), 1);
    }

    void birim_en_birim_bul_yok()
    {
        // This component lacks birim_bul altogether, which counts as a lasting failure just like
        // an error code. Only the path is changed afterwards, without sifirla(), so that what was
        // remembered stays in force.
        sozluk_bag::test::bilesen_yolu(QStringLiteral(NV_AILE_DENEME_EKSIK));
        QCOMPARE(sozluk_bag::birim_en(QStringLiteral("adet")), std::optional<QString>());
        // Remembered: even a component that knows the unit is not asked again.
        sozluk_bag::test::bilesen_yolu(deneme.yol());
        deneme.ayarla("birim_bul", QByteArray(R"({"en": "pcs"})"));
        QCOMPARE(sozluk_bag::birim_en(QStringLiteral("adet")), std::optional<QString>());
        QCOMPARE(deneme.sayisi("birim_bul"), 0);
    }

    void birim_en_bilesen_yok()
    {
        QTemporaryDir bos;
        // Even when the component file itself is missing, birim_en() gives no value where modul()
        // would throw. After the override is taken back the packaged component is reachable and
        // knows "takım" as "set", but the remembered failure still decides.
        sozluk_bag::test::bilesen_yolu(bos.path() + QStringLiteral("/betikler/yok.so"));
        QCOMPARE(sozluk_bag::birim_en(QStringLiteral("adet")), std::optional<QString>());
        sozluk_bag::test::bilesen_yolu(std::optional<QString>());
        QCOMPARE(sozluk_bag::birim_en(QStringLiteral("takım")), std::optional<QString>());
    }

    void birim_en_diger_hata_hatirlanmaz()
    {
        // An error of the kind Diger is unexpected, so it is passed on to the caller with the
        // component's message. It is not remembered either: the next lookup asks again and gets
        // "pcs".
        denemeye_bagla();
        deneme.ayarla("birim_bul", "beklenmeyen", AILE_HATA_DIGER);
        const auto h = hatasi<AileHatasi>([] { sozluk_bag::birim_en(QStringLiteral("adet")); });
        QVERIFY(h);
        QCOMPARE(h->tur(), Tur::Diger);
        QCOMPARE(h->ileti(), QStringLiteral("beklenmeyen"));
        deneme.ayarla("birim_bul", QByteArray(R"({"en": "pcs"})"));
        QCOMPARE(sozluk_bag::birim_en(QStringLiteral("adet")), std::optional<QString>(QStringLiteral("pcs")));
    }

    void birim_en_bos_sonuc_data()
    {
        // Four shapes of an answer without a usable English name: no record, an empty record, an
        // empty name and a missing name. All four must come out as no value, never as an empty
        // text.
        QTest::addColumn<QByteArray>("kayit");
        QTest::newRow("null") << QByteArray("null");
        QTest::newRow("boş nesne") << QByteArray("{}");
        QTest::newRow("en boş") << QByteArray(R"({"tr": "adet", "en": ""})");
        QTest::newRow("en yok") << QByteArray(R"({"tr": "adet"})");
    }
    void birim_en_bos_sonuc()
    {
        QFETCH(QByteArray, kayit);
        denemeye_bagla();
        deneme.ayarla("birim_bul", kayit);
        QCOMPARE(sozluk_bag::birim_en(QStringLiteral("adet")), std::optional<QString>());
        // Such an answer concerns one unit and not the list, so the next lookup must ask the
        // component again.
        deneme.ayarla("birim_bul", QByteArray(R"({"en": "pcs"})"));
        QCOMPARE(sozluk_bag::birim_en(QStringLiteral("adet")), std::optional<QString>(QStringLiteral("pcs")));
    }

    // ------------------------------------------------------------ the facade

    void sozluk_tek_ve_gercek_icerik()
    {
        // Read-only for every caller: the term index points into the term list.
        static_assert(std::is_const_v<std::remove_reference_t<decltype(sozluk_bag::sozluk())>>);
        // The reference is taken twice and its address compared, since the dictionary is built
        // once and shared. Its `m` must be the module that modul() hands out, so that the checks
        // and the tables come from the same component.
        const sozluk::Sozluk& s = sozluk_bag::sozluk();
        QCOMPARE(&sozluk_bag::sozluk(), &s);
        QCOMPARE(s.m, &sozluk_bag::modul());

        const QString girdi = QStringLiteral("IĞDIR İŞ Ü");
        QCOMPARE(s.kucuk(girdi), QStringLiteral("ığdır iş ü"));

        // Every term the program's own texts and labels look up.
        const QStringList gerekli{"Teslim Koşulu",
                                  "Besleme Gerilimi",
                                  "Besleme Frekansı",
                                  "Tam Yük Akımı",
                                  "Kısa Devre Dayanımı",
                                  "Koruma Derecesi (IP)",
                                  "Koruma İletkeni",
                                  "Koruma Cihazı",
                                  "Klemens",
                                  "Güvenlik Devresi",
                                  "Yalıtım Direnci",
                                  "Revizyon Geçmişi",
                                  "Değerlendirme",
                                  "Uygundur",
                                  "Koşullu Uygundur",
                                  "Uygun Değildir",
                                  "Değişiklik Notu",
                                  "Eşdeğer Gerilme (von Mises)",
                                  "Akmaya Karşı Emniyet",
                                  "Kopmaya Karşı Emniyet",
                                  "Yer Değiştirme",
                                  "Doğal Frekans",
                                  "Yük Katsayısı (Burkulma)",
                                  "Yorulma",
                                  "Kullanım Oranı",
                                  "Yük Kollektifi",
                                  "Kaynak Dikişi"};
        for (const QString& t : gerekli) {
            // The index is keyed by lower-cased Turkish names, so the query has to go through
            // kucuk() as well. An unknown name gives a null pointer, which is checked before the
            // record is read.
            const Deger* kayit = s.terim.value(s.kucuk(t));
            QVERIFY2(kayit, qPrintable(t));
            QVERIFY2(!kayit->value("en", std::string()).empty(), qPrintable(t));
        }
        // The set of names handed to the document checks must cover the same keys as the index,
        // otherwise a term could be found but still be reported as unknown.
        QCOMPARE(s._terim_adlari.size(), s.terim.size());
        bool yalniz_karvo = false;
        // Looks for at least one term whose source list is exactly ["karvo"]; a term that names
        // further sources does not count. A term without the field yields null here and simply
        // does not match.
        for (const Deger& t : s.terim_listesi)
            yalniz_karvo = yalniz_karvo || t.value("kaynak", Deger()) == Deger::parse(R"(["karvo"])");
        QVERIFY(yalniz_karvo);

        // Every cover key the program uses, with both labels, in display order.
        const QStringList anahtarlar{"belge_adi",        "belge_no",      "proje_kodu",
                                     "proje_adi",        "makine",        "makine_seri_no",
                                     "musteri",          "firma",         "kod",
                                     "teklif_no",        "revizyon",      "tarih",
                                     "hazirlayan",       "kontrol_eden",  "kontrol_tarihi",
                                     "onaylayan",        "onay_tarihi",   "besleme_gerilimi",
                                     "besleme_frekansi", "tam_yuk_akimi", "kisa_devre_dayanimi",
                                     "koruma_derecesi"};
        QStringList sira;
        for (auto it = s.kapak.begin(); it != s.kapak.end(); ++it) {
            sira.append(json::q(it.key()));
            QVERIFY(!it.value().value("tr", std::string()).empty());
            QVERIFY(!it.value().value("en", std::string()).empty());
        }
        // The list comparison fixes the display order, the set comparison below it the keys used
        // for checking. Adding, removing or moving a cover field in the data therefore has to be
        // repeated in this list.
        QCOMPARE(sira, anahtarlar);
        QCOMPARE(s._kapak_anahtarlari, QSet<QString>(anahtarlar.begin(), anahtarlar.end()));

        QStringList turler;
        for (auto it = s.blok_turleri.begin(); it != s.blok_turleri.end(); ++it)
            turler.append(json::q(it.key()));
        QCOMPARE(turler, (QStringList{"baslik", "bolum", "paragraf", "madde", "guvenlik_uyarisi", "kullanim", "bakim",
                                      "ariza", "kalan_risk", "resim", "ek", "tablo"}));
        // blok_turleri is a part of the block format held separately; it has to stay equal to the
        // part inside the whole format, which is what the checks receive.
        QCOMPARE(s.bicim.at("blok_turleri"), s.blok_turleri);
    }

    void terim_ara_gercek_liste()
    {
        const sozluk::Sozluk& s = sozluk_bag::sozluk();
        // A capital I in the query is the dotless ı of Turkish.
        QCOMPARE(tr_metinleri(s.terim_ara(QStringLiteral("YALITIM"))), QStringList{QStringLiteral("Yalıtım Direnci")});
        QCOMPARE(tr_metinleri(s.terim_ara(QStringLiteral("insulation"))),
                 QStringList{QStringLiteral("Yalıtım Direnci")});
    }

    void terim_ara_data()
    {
        // The query is trimmed and lower-cased the Turkish way, while the English names get
        // ordinary lower-casing. "LIGHT" thus becomes "lıght" and misses "light", whereas a typed
        // "light" finds "Işık". A blank query or a limit of 0 gives nothing, and results keep the
        // order of the term list.
        QTest::addColumn<QString>("sorgu");
        QTest::addColumn<int>("en_cok");
        QTest::addColumn<QStringList>("beklenen");
        QTest::newRow("yalnız boşluk") << QStringLiteral(" \t ") << 20 << QStringList{};
        QTest::newRow("en_cok 0") << QStringLiteral("koruma") << 0 << QStringList{};
        QTest::newRow("büyük harf ve boşluk")
            << QStringLiteral("  KORUMA ") << 20 << QStringList{"Koruma", "koruma iletkeni", "KORUMA"};
        QTest::newRow("en_cok ilk kayıtlar")
            << QStringLiteral("koruma") << 2 << QStringList{"Koruma", "koruma iletkeni"};
        QTest::newRow("I → ı, Türkçede") << QStringLiteral("IŞIK") << 20 << QStringList{"Işık"};
        // "I" becomes "ı", which is in "ışık", in the English "Ceılıng" of "Tavan" and in
        // "kılavuz". "koruma iletkeni" and "Light" have only a dotted i and are not enough for a
        // match.
        QTest::newRow("I → ı, İngilizcede yalnız ı ile")
            << QStringLiteral("I") << 20 << QStringList{"Işık", "Tavan", "Kılavuz"};
        QTest::newRow("İngilizce sıradan küçük harf") << QStringLiteral("light") << 20 << QStringList{"Işık"};
        QTest::newRow("İngilizce, sorgu Türkçe küçültülür") << QStringLiteral("LIGHT") << 20 << QStringList{};
        QTest::newRow("İngilizcesi olmayan") << QStringLiteral("kıla") << 20 << QStringList{"Kılavuz"};
    }
    void terim_ara()
    {
        QFETCH(QString, sorgu);
        QFETCH(int, en_cok);
        QFETCH(QStringList, beklenen);
        denemeye_bagla();
        // Three entries become "koruma…" when lower-cased, so a limit of 2 has something to cut.
        // The last entry has no English name; the search must pass over the missing field without
        // failing.
        deneme.ayarla("terimler", QByteArray(R"([
            {"tr": "Koruma", "en": "Protection"},
            {"tr": "koruma iletkeni", "en": "protective conductor"},
            {"tr": "Işık", "en": "Light"},
            {"tr": "Tavan", "en": "Ceılıng"},
            {"tr": "KORUMA", "en": "guard"},
            {"tr": "Kılavuz"}])"));
        QCOMPARE(tr_metinleri(sozluk_bag::sozluk().terim_ara(sorgu, en_cok)), beklenen);
    }

    void terim_dizini_sonrakini_tutar()
    {
        denemeye_bagla();
        // "Koruma" and "KORUMA" share the key "koruma". The list keeps all three entries, but the
        // index has two keys and the later entry wins, so the pointer leads to element 2 with
        // "en": "b".
        deneme.ayarla(
            "terimler",
            QByteArray(R"([{"tr": "Koruma", "en": "a"}, {"tr": "Işık"}, {"tr": "KORUMA", "en": "b", "x": 1}])"));
        deneme.ayarla("kapak_alanlari", QByteArray(R"({"makine": {"tr": "Makine"}, "firma": {"tr": "Firma"}})"));
        const sozluk::Sozluk& s = sozluk_bag::sozluk();
        QCOMPARE(s.terim_listesi.size(), size_t(3));
        QCOMPARE(s.terim.size(), 2);
        QCOMPARE(s.terim.value(QStringLiteral("koruma")), &s.terim_listesi[2]);
        QCOMPARE(s.terim.value(QStringLiteral("ışık")), &s.terim_listesi[1]);
        // The index knows lower-cased keys only. A caller that looks up the spelling from the list
        // without kucuk() gets a null pointer, even though the term exists.
        QVERIFY(!s.terim.value(QStringLiteral("Koruma")));
        QCOMPARE(s._terim_adlari, (QSet<QString>{"koruma", "ışık"}));
        QCOMPARE(s._kapak_anahtarlari, (QSet<QString>{"makine", "firma"}));
        // "makine" was written before "firma" and must still come first. Were the keys sorted,
        // "firma" would lead and the cover fields would be shown in the wrong order.
        QCOMPARE(json::q(s.kapak.begin().key()), QStringLiteral("makine"));
        // Built once: the component's tables are not fetched again.
        sozluk_bag::sozluk();
        QCOMPARE(deneme.sayisi("terimler"), 1);
        // Terms and cover fields have their own operations; the one read of a file is for the
        // block format. Two calls to sozluk() in this test still leave both counters at 1.
        QCOMPARE(deneme.sayisi("oku"), 1);
    }

    void sozluk_kurulamaz_data()
    {
        // `hata` is the code the component reports. With AILE_TAMAM the answer arrives as a
        // success and the fault is found while the dictionary is built, from a missing key or
        // unreadable JSON; with another code the component's own failure is passed on.
        QTest::addColumn<QByteArray>("islem");
        QTest::addColumn<QByteArray>("deger");
        QTest::addColumn<int>("hata");
        QTest::addColumn<int>("beklenen");
        QTest::newRow("tr'siz terim") << QByteArray("terimler") << QByteArray(R"([{"tr": "A"}, {"en": "B"}])")
                                      << int(AILE_TAMAM) << int(Tur::AnahtarYok);
        QTest::newRow("blok_turleri yok") << QByteArray("oku:blok_bicimi.json") << QByteArray(R"({"surum": "1"})")
                                          << int(AILE_TAMAM) << int(Tur::AnahtarYok);
        QTest::newRow("kapak_alanlari hatası") << QByteArray("kapak_alanlari") << QByteArray("okunamadı")
                                               << int(AILE_HATA_GIRDI_CIKTI) << int(Tur::GirdiCikti);
        QTest::newRow("oku hatası") << QByteArray("oku:blok_bicimi.json") << QByteArray("bozuk")
                                    << int(AILE_HATA_GECERSIZ_DEGER) << int(Tur::GecersizDeger);
        QTest::newRow("okunamayan terim listesi")
            << QByteArray("terimler") << QByteArray("[{") << int(AILE_TAMAM) << int(Tur::GecersizDeger);
    }
    void sozluk_kurulamaz()
    {
        QFETCH(QByteArray, islem);
        QFETCH(QByteArray, deger);
        QFETCH(int, hata);
        QFETCH(int, beklenen);
        denemeye_bagla();
        deneme.ayarla(islem.constData(), deger, hata);
        const auto h = hatasi<AileHatasi>([] { sozluk_bag::sozluk(); });
        QVERIFY(h);
        QCOMPARE(int(h->tur()), beklenen);
        // The text set above is the error message only when the component itself reports a
        // failure. In the other rows it is the faulty data, and the message is worded elsewhere.
        if (hata != AILE_TAMAM)
            QCOMPARE(h->ileti(), QString::fromUtf8(deger));
        // Nothing kept: the next call builds anew.
        deneme.temizle();
        sozluk_bag::sozluk();
        QCOMPARE(deneme.sayisi("kapak_alanlari"), 1);
    }

    void eksik_islem_ad_hatasi()
    {
        // A component without birim_bul still gives a facade (the facade does
        // not call it), but the name is not offered.
        sozluk_bag::test::bilesen_yolu(QStringLiteral(NV_AILE_DENEME_EKSIK));
        sozluk_bag::sozluk();
        QVERIFY(!sozluk_bag::modul().sunar(QStringLiteral("birim_bul")));
        // Calling an operation the component lacks must end in a typed error and not in a call
        // through an empty pointer. birim_en() treats the same case as "no value", as its own test
        // shows.
        const auto h = hatasi<AileHatasi>([] { sozluk_bag::modul().birim_bul(QStringLiteral("adet")); });
        QVERIFY(h);
        QCOMPARE(h->tur(), Tur::AdYok);
    }

    void denetimler_bilesene_gider()
    {
        // Follows a check through the whole link: the dictionary adds cover keys, term names and
        // the block format to the caller's document, the component receives all four as JSON, and
        // its answer comes back as a list of texts.
        denemeye_bagla();
        deneme.ayarla("terimler", QByteArray(R"([{"tr": "Koruma İletkeni"}, {"tr": "Işık"}])"));
        deneme.ayarla("kapak_alanlari", QByteArray(R"({"makine": {}, "firma": {}})"));
        deneme.ayarla("oku:blok_bicimi.json", QByteArray(R"({"surum": "3", "blok_turleri": {"paragraf": {}}})"));
        deneme.ayarla("belge_denetimi", QByteArray(R"(["blok b1234abcd: bir", "iki"])"));
        deneme.ayarla("blok_denetimi", QByteArray(R"(["üç"])"));
        const sozluk::Sozluk& s = sozluk_bag::sozluk();
        const Deger veri = Deger::parse(R"({"bicim": "x", "kapak": {"z": 1, "a": 2}})");

        QCOMPARE(s.belge_denetimi(veri), (QStringList{"blok b1234abcd: bir", "iki"}));
        const Deger son = deneme.son("belge_denetimi");
        QCOMPARE(son[0].dump(), veri.dump());  // key order kept across the boundary
        // The keys were given as "makine", "firma" but arrive sorted. The dictionary holds them in
        // a set, which has no fixed order, so the sorting is what makes the component's input the
        // same on each run.
        QCOMPARE(son[1], Deger::parse(R"(["firma", "makine"])"));
        // Sorted by character code: ı (U+0131) comes after all ASCII letters, so "koruma iletkeni"
        // precedes "ışık". A sort by the Turkish alphabet would give the opposite order.
        QCOMPARE(son[2], Deger::parse(R"(["koruma iletkeni", "ışık"])"));
        QCOMPARE(son[3], s.bicim);

        QCOMPARE(s.blok_denetimi(Deger::parse(R"({"kimlik": "b1"})")), QStringList{"üç"});
        QCOMPARE(deneme.son("blok_denetimi")[0], Deger::parse(R"({"kimlik": "b1"})"));

        deneme.ayarla("belge_denetimi", "denetim çöktü", AILE_HATA_DIGER);
        const auto h = hatasi<AileHatasi>([&] { s.belge_denetimi(veri); });
        QVERIFY(h);
        QCOMPARE(h->ileti(), QStringLiteral("denetim çöktü"));
        // The answer is valid JSON, but its second element is a number. The whole answer is
        // refused with GecersizDeger; the good first text is not returned on its own.
        deneme.ayarla("belge_denetimi", QByteArray(R"(["bir", 2])"));
        QCOMPARE(hatasi<AileHatasi>([&] { s.belge_denetimi(veri); }).value().tur(), Tur::GecersizDeger);
    }

    // ------------------------------------------------------------ the component's own operations

    void bilesen_kapak_degeri_data()
    {
        // A cover value is either a map of languages or a plain text. A language that is missing
        // or holds only spaces falls back to Turkish, a plain text serves for each language asked,
        // and null gives an empty text.
        QTest::addColumn<Deger>("deger");
        QTest::addColumn<QString>("dil");
        QTest::addColumn<QString>("beklenen");
        QTest::newRow("dilin metni") << Deger::parse(R"({"tr": "Makine", "en": "Machine"})") << "en"
                                     << "Machine";
        QTest::newRow("boş dil Türkçeye döner") << Deger::parse(R"({"tr": "Makine", "en": "  "})") << "en"
                                                << "Makine";
        QTest::newRow("dil yok") << Deger::parse(R"({"tr": "Makine"})") << "en"
                                 << "Makine";
        QTest::newRow("düz metin") << Deger("ÖRN-0007") << "en"
                                   << "ÖRN-0007";
        QTest::newRow("yok") << Deger() << "tr"
                             << "";
    }
    void bilesen_kapak_degeri()
    {
        QFETCH(Deger, deger);
        QFETCH(QString, dil);
        QFETCH(QString, beklenen);
        QCOMPARE(sozluk_bag::modul().kapak_degeri(deger, dil), beklenen);
    }

    void bilesen_kucuk_uzunlugu_korur()
    {
        const sozluk::Sozluk& s = sozluk_bag::sozluk();
        // Chosen from characters that are awkward in lower-casing: İ, which the ordinary rule
        // turns into two characters; ẞ; a four-byte UTF-8 sequence that takes two units in a
        // QString; and Σ at the start and end of a word. Equal length lets positions found in the
        // lower-cased text be used in the original one.
        const QString girdi = QString::fromUtf8("İIiı ÇĞÖŞÜ ẞ \xF0\x90\x90\x80 ΣΑΣ");
        const QString sonuc = s.kucuk(girdi);
        QCOMPARE(sonuc.size(), girdi.size());
        QCOMPARE(sonuc.left(4), QStringLiteral("iıiı"));
        QVERIFY(girdi.toLower().size() > girdi.size());  // the ordinary rule would lengthen it
    }

    void bilesen_blok_denetimi()
    {
        const sozluk::Sozluk& s = sozluk_bag::sozluk();
        // The term reference is written in capitals, but "KORUMA İLETKENİ" lower-cases to the
        // indexed "koruma iletkeni" and is accepted. An empty English text is no problem here.
        QCOMPARE(
            s.blok_denetimi(Deger::parse(
                R"({"kimlik": "b0000000a", "tur": "paragraf", "metin": {"tr": "{terim:KORUMA İLETKENİ} bağlanır", "en": ""}})")),
            QStringList{});
        const QStringList sorunlar = s.blok_denetimi(
            Deger::parse(R"({"kimlik": "b0000000a", "tur": "kutu", "metin": {"tr": "{terim:Uçan Halı}"}})"));
        // Exactly two problems are expected: the unknown block type "kutu" and the unknown term.
        // The missing English text must not add a third, and each message has to begin with the
        // block's id so that the block can be found.
        QCOMPARE(sorunlar.size(), 2);
        for (const QString& m : sorunlar)
            QVERIFY2(m.startsWith(QStringLiteral("blok b0000000a: ")), qPrintable(m));
        QVERIFY(sorunlar.join(QLatin1Char('\n')).contains(QStringLiteral("kutu")));
        QVERIFY(sorunlar.join(QLatin1Char('\n')).contains(QStringLiteral("Uçan Halı")));
    }

    void bilesen_kucuk_nul_karakteri()
    {
        const sozluk::Sozluk& s = sozluk_bag::sozluk();
        const QChar nul(u'\0');
        // A zero character stands in the middle and twice at the end. Code that took the text as
        // zero-terminated would give back just "ışık"; the last check would then give an empty
        // text.
        const QString girdi = QStringLiteral("IŞIK") + nul + QStringLiteral("İZ") + nul + nul;
        QCOMPARE(s.kucuk(girdi), QStringLiteral("ışık") + nul + QStringLiteral("iz") + nul + nul);
        QCOMPARE(s.kucuk(QString(nul)), QString(nul));
    }

    // Texts cross the component with their lengths: a U+0000 inside and a
    // leading U+FEFF come back as they went.
    void bilesen_nul_ve_bom_korunur()
    {
        sozluk_bag::Modul& m = sozluk_bag::modul();
        const QChar nul(u'\0'), bom(0xFEFF);
        const QString nullu = QStringLiteral("ÖRN") + nul + QStringLiteral("0007");
        QCOMPARE(m.kapak_degeri(Deger(json::s(nullu)), QStringLiteral("tr")), nullu);
        Deger harita = Deger::object();
        harita["tr"] = json::s(QStringLiteral("Makine"));
        harita["en"] = json::s(QString(bom) + QStringLiteral("Mac") + nul + QStringLiteral("hine"));
        QCOMPARE(m.kapak_degeri(harita, QStringLiteral("en")), QString(bom) + QStringLiteral("Mac") + nul + QStringLiteral("hine"));
        // Cut at the zero character this would be "adet", a known unit. No value shows that the
        // whole text was looked up.
        QCOMPARE(sozluk_bag::birim_en(QStringLiteral("adet") + nul + QStringLiteral("xyz")), std::optional<QString>());
        // birim_yazimi() returns an unknown unit as it was written, so this text makes the full
        // round trip and would come back shortened if its length were lost.
        QCOMPARE(m.birim_yazimi(QStringLiteral("parsek") + nul + QStringLiteral("x"), QStringLiteral("en")),
                 QStringLiteral("parsek") + nul + QStringLiteral("x"));

        // A decoder that takes a leading U+FEFF for a byte order mark drops it, which would change
        // both the text and its length. A text made of that character alone must not come back
        // empty.
        const QString bomlu = QString(bom) + QStringLiteral("IŞIK İZİ");
        QCOMPARE(m.kucuk(bomlu), QString(bom) + QStringLiteral("ışık izi"));
        QCOMPARE(m.kucuk(QString(bom)), QString(bom));
        QCOMPARE(m.kapak_degeri(Deger(json::s(bomlu)), QStringLiteral("tr")), bomlu);
    }

    // Several leading U+FEFF cross the component and come back, every one.
    void bilesen_bomlar_korunur_data()
    {
        QTest::addColumn<QString>("girdi");
        QTest::addColumn<QString>("kucugu");
        const QChar bom(0xFEFF), nul(u'\0');
        // A decoder might drop just the first mark, so one is not enough to test with. In the last
        // row a zero character stands between two marks, which joins both special cases in one
        // text.
        QTest::newRow("iki") << QString(2, bom) + QStringLiteral("IŞIK") << QString(2, bom) + QStringLiteral("ışık");
        QTest::newRow("üç, yalnız") << QString(3, bom) << QString(3, bom);
        QTest::newRow("araya U+0000") << QString(bom) + nul + bom + "I" << QString(bom) + nul + bom + QStringLiteral("ı");
    }
    void bilesen_bomlar_korunur()
    {
        QFETCH(QString, girdi);
        QFETCH(QString, kucugu);
        sozluk_bag::Modul& m = sozluk_bag::modul();
        // Three ways through the component: lower-casing, a plain cover value and an unknown unit.
        // The last two must return the text unchanged, so `girdi` itself is the expected result.
        QCOMPARE(m.kucuk(girdi), kucugu);
        QCOMPARE(m.kapak_degeri(Deger(json::s(girdi)), QStringLiteral("tr")), girdi);
        QCOMPARE(m.birim_yazimi(girdi, QStringLiteral("en")), girdi);
    }

    // The link hands on what the component gives; callers check the length.
    void kucuk_bilesenin_sonucunu_verir()
    {
        denemeye_bagla();
        sozluk_bag::Modul& m = sozluk_bag::modul();
        QCOMPARE(m.kucuk(QStringLiteral("AB")), QStringLiteral("ab"));
        // With an answer set, the component returns three characters for a text of two. The link
        // must pass this on as it is, neither cutting it nor raising an error.
        deneme.ayarla("kucuk", "abc");
        QCOMPARE(m.kucuk(QStringLiteral("AB")), QStringLiteral("abc"));
    }

    void derin_sozluk_dosyasi_data()
    {
        QTest::addColumn<int>("derinlik");  // lists inside the file's object
        QTest::addColumn<bool>("okunur");
        // The file's outer object counts as a level too: 511 lists inside it make 512 levels, the
        // deepest that is read, and 512 lists make 513. The last row shows that extreme depth ends
        // in the same orderly error and not in an exhausted stack.
        QTest::newRow("sınırda") << 511 << true;
        QTest::newRow("bir fazla") << 512 << false;
        QTest::newRow("çok derin") << 200000 << false;
    }
    void derin_sozluk_dosyasi()
    {
        QFETCH(int, derinlik);
        QFETCH(bool, okunur);
        QTemporaryDir aile;
        QVERIFY(QDir(aile.path()).mkpath(QStringLiteral("betikler")));
        const QString yol = aile.path() + QStringLiteral("/betikler/") + sozluk_bag::BILESEN_DOSYASI;
        QVERIFY(QFile::copy(paket_bileseni(), yol));
        const QString dosya_ = aile.path() + QStringLiteral("/terimler.json");
        QFile f(dosya_);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Only the depth matters here. oku() returns the file's content without asking whether
        // "terimler" holds proper records, so the row at the limit succeeds although its list is
        // just empty lists within one another.
        f.write("{\"surum\": \"1\", \"terimler\": " + ic_ice(derinlik) + "}");
        f.close();
        sozluk_bag::test::bilesen_yolu(yol);

        // The component is a copy in the temporary family, so it reads the file written above. The
        // lambda asks for the module itself, which means that the first load falls inside the part
        // where errors are caught.
        const auto h = hatasi<AileHatasi>([] { sozluk_bag::modul().oku(QStringLiteral("terimler.json")); });
        QCOMPARE(!h, okunur);
        if (h) {
            QCOMPARE(h->tur(), Tur::GecersizDeger);
            QVERIFY2(h->ileti().contains(QStringLiteral("çok derin")), qPrintable(h->ileti()));
            // The message must name the file by its full path, so that a user with several family
            // folders knows which one to mend.
            QVERIFY2(h->ileti().contains(QDir(aile.path()).absoluteFilePath(QStringLiteral("terimler.json"))),
                     qPrintable(h->ileti()));
            // The same file is refused through the term list as well, so the depth limit does not
            // depend on which operation does the reading.
            QCOMPARE(hatasi<AileHatasi>([] { sozluk_bag::modul().terimler(); }).value().tur(), Tur::GecersizDeger);
        }
    }

    void derin_denetim_girdisi()
    {
        // Nesting the program itself still writes, beyond what the component reads.
        const sozluk::Sozluk& s = sozluk_bag::sozluk();
        // 600 levels lie above the 512 that the component reads, while the program's own parser
        // takes them. The two limits differ, so such a document can be opened here and yet be
        // refused by the check.
        const Deger derin = Deger::parse(ic_ice(600).constData());
        // The nested value is wrapped in Deger::array() explicitly, so "bloklar" is a list with
        // one element. The depth is reported as an error and not as a list of problems: the
        // document was never examined.
        const auto h = hatasi<AileHatasi>([&] { s.belge_denetimi(Deger{{"bloklar", Deger::array({derin})}}); });
        QVERIFY(h);
        QCOMPARE(h->tur(), Tur::GecersizDeger);
        QVERIFY2(h->ileti().contains(QStringLiteral("çok derin")), qPrintable(h->ileti()));
        QCOMPARE(hatasi<AileHatasi>([&] { s.blok_denetimi(Deger{{"kimlik", "b0000000a"}, {"ek", derin}}); }).value().tur(),
                 Tur::GecersizDeger);
    }

    void bilesen_bozuk_kimlik_blok_adi_vermez()
    {
        const sozluk::Sozluk& s = sozluk_bag::sozluk();
        // The id starts like a valid one, b and eight characters, but goes on with "-2", so the
        // pattern has to fit the whole id. The message then quotes the id in brackets instead of
        // using the "blok <id>:" form, which is kept for valid ids. The empty Turkish text is the
        // second problem.
        const QStringList sorunlar = s.blok_denetimi(
            Deger::parse(R"({"kimlik": "b1234abcd-2", "tur": "paragraf", "metin": {"tr": "", "en": ""}})"));
        QCOMPARE(sorunlar.size(), 2);
        for (const QString& m : sorunlar)
            QVERIFY2(m.startsWith(QStringLiteral("blok (kimlik 'b1234abcd-2'): ")), qPrintable(m));
        const QStringList kimliksiz =
            s.blok_denetimi(Deger::parse(R"({"tur": "paragraf", "metin": {"tr": "a", "en": ""}})"));
        QCOMPARE(kimliksiz, QStringList{"blok (kimlik yok): kimlik biçimi geçersiz (b ve 8 küçük harf ya da rakam olmalı)"});
    }

    void bilesen_bolum_duzeyleri_data()
    {
        // A section may go at most one step down the list of levels from the section before it,
        // but back up by any number: 3 followed by 1 is fine, 1 followed by 3 is not. The texts
        // are compared whole, so their wording is fixed here too.
        QTest::addColumn<QByteArray>("duzeyler");  // the block format's levels
        QTest::addColumn<QByteArray>("bolumler");  // the sections' levels, in order
        QTest::addColumn<QStringList>("beklenen");
        const QStringList yok;
        QTest::newRow("sırayla") << QByteArray("[1, 2, 3]") << QByteArray("[1, 2, 3, 1, 2]") << yok;
        QTest::newRow("atlayan") << QByteArray("[1, 2, 3]") << QByteArray("[1, 3]")
                                 << QStringList{"blok b0000002a: bölüm düzeyi 3 atlıyor (önceki bölüm düzeyi 1)"};
        // 4294967297 is 2^32 + 1 and would become 1 if cut to 32 bits, and 4294967298 would become
        // 2. Both would then pass as valid levels, so the messages must show the full numbers.
        QTest::newRow("32 biti aşan") << QByteArray("[1, 2, 3]") << QByteArray("[4294967297, 4294967298]")
                                      << QStringList{"blok b0000001a: bölüm düzeyi geçersiz: 4294967297",
                                                     "blok b0000002a: bölüm düzeyi geçersiz: 4294967298"};
        // 2^64 - 1 does not fit a signed 64-bit number and would turn into -1 there. The message
        // has to keep the number as it was written.
        QTest::newRow("64 biti aşan") << QByteArray("[1, 2, 3]") << QByteArray("[18446744073709551615]")
                                      << QStringList{"blok b0000001a: bölüm düzeyi geçersiz: 18446744073709551615"};
        // 9 is reported as invalid and then ignored as a predecessor. The following 3 is therefore
        // judged as the first section, "önünde bölüm yok", and not as a step back from 9.
        QTest::newRow("geçersiz düzey sayılmaz")
            << QByteArray("[1, 2, 3]") << QByteArray("[9, 3]")
            << QStringList{"blok b0000001a: bölüm düzeyi geçersiz: 9",
                           "blok b0000002a: bölüm düzeyi 3 atlıyor (önünde bölüm yok)"};
        // 1.0 is not taken as the integer 1, although the values are equal. As with an invalid
        // level it does not count, so the 2 after it has no section before it.
        QTest::newRow("kesirli") << QByteArray("[1, 2, 3]") << QByteArray("[1.0, 2]")
                                 << QStringList{"blok b0000001a: bölüm düzeyi geçersiz: 1.0",
                                                "blok b0000002a: bölüm düzeyi 2 atlıyor (önünde bölüm yok)"};
        // The third section repeats the largest signed 64-bit number. Working out "previous level
        // plus one" would overflow at that point; the step from 1 to it is the one problem
        // expected, and the return to 1 is allowed.
        QTest::newRow("en büyük düzey")
            << QByteArray("[1, 9223372036854775807]") << QByteArray("[1, 9223372036854775807, 9223372036854775807, 1]")
            << QStringList{"blok b0000002a: bölüm düzeyi 9223372036854775807 atlıyor (önceki bölüm düzeyi 1)"};
        // The distance from the smallest signed 64-bit number to 1 is 2^63 + 1 and does not fit
        // the type. Comparing by subtraction could overflow and miss the jump.
        QTest::newRow("en küçük düzey")
            << QByteArray("[-9223372036854775808, 1]") << QByteArray("[-9223372036854775808, 1]")
            << QStringList{"blok b0000002a: bölüm düzeyi 1 atlıyor (önceki bölüm düzeyi -9223372036854775808)"};
    }
    void bilesen_bolum_duzeyleri()
    {
        QFETCH(QByteArray, duzeyler);
        QFETCH(QByteArray, bolumler);
        QFETCH(QStringList, beklenen);
        // The module is called directly, past the shared dictionary, so that each row can bring
        // its own list of levels. The format knows the type "bolum" alone, which keeps other
        // problems out of the result.
        const Deger bicim = Deger{{"blok_turleri", {{"bolum", Deger::object()}}},
                                  {"bolum_duzeyleri", Deger::parse(duzeyler.constData())}};
        Deger veri = Deger{{"bloklar", Deger::array()}};
        int i = 0;
        // The loop keeps the parsed list alive until it ends. The counter makes ids such as
        // "b0000001a", b and eight characters; this fits up to nine sections, and with a tenth the
        // id itself would be reported.
        for (const Deger& d : Deger::parse(bolumler.constData())) {
            veri["bloklar"].push_back(Deger{{"kimlik", "b000000" + std::to_string(++i) + "a"},
                                            {"tur", "bolum"},
                                            {"metin", {{"tr", "B"}, {"en", "S"}}},
                                            {"duzey", d}});
        }
        QCOMPARE(sozluk_bag::modul().belge_denetimi(veri, Deger::array(), Deger::array(), bicim), beklenen);
    }

    void bilesen_birimler_ve_kullanilmayanlar()
    {
        // Covers operations that the other tests barely touch, on the real data. Only facts that
        // survive an update of the lists are checked: more than ten units, and a few known
        // entries.
        sozluk_bag::Modul& m = sozluk_bag::modul();
        const Deger b = m.birimler();
        QVERIFY(b.is_array() && b.size() > 10);
        QCOMPARE(m.birim_yazimi(QStringLiteral("Takım"), QStringLiteral("en")), QStringLiteral("set"));
        // An unknown unit is written as it came, while birim_bul() answers null for it. Callers
        // that must tell known from unknown units therefore need birim_bul().
        QCOMPARE(m.birim_yazimi(QStringLiteral("parsek"), QStringLiteral("en")), QStringLiteral("parsek"));
        QVERIFY(m.birim_bul(QStringLiteral("parsek")).is_null());
        const Deger k = m.kullanilmayanlar(
            Deger::parse(R"({"bloklar": [{"metin": {"tr": "{terim:yalıtım direnci}"}}], "kapak": {}})"));
        QVERIFY(k.is_array() && !k.empty());
        // The document refers to "yalıtım direnci" in small letters, and the result must leave out
        // the term under its listed spelling "Yalıtım Direnci". "Klemens" is not mentioned in the
        // document and has to appear.
        QVERIFY(std::find(k.begin(), k.end(), Deger("Yalıtım Direnci")) == k.end());
        QVERIFY(std::find(k.begin(), k.end(), Deger("Klemens")) != k.end());
        const auto h = hatasi<AileHatasi>([&] { m.oku(QStringLiteral("yok.json")); });
        QVERIFY(h);
        QCOMPARE(h->tur(), Tur::GirdiCikti);
    }
};

// This main function starts without a graphical interface, so the tests run on machines with no
// display. The .moc include below it is needed because the Q_OBJECT class is defined in a source
// file, and it must come after that class.
QTEST_GUILESS_MAIN(SozlukTest)
#include "test_sozluk.moc"
