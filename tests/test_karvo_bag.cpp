// The management-system link: Karvo's validator components, reading the
// document information, cover values, residual-risk items, the record of the
// information taken, the gate and the delivery.
#include <QtTest>
#include <QProcess>
#include <QTemporaryDir>

#include <ctime>

#include "ortak.h"
#include "nv/belge.h"
#include "nv/dosya.h"
#include "nv/json.h"
#include "nv/karvo_bag.h"
#include "nv/nv.h"
#include "nv/sozluk_bag.h"
#include "nv/zaman.h"

using namespace nv;
using belge::Belge;
using belge::BelgeHatasi;
using dosya::DosyaHatasi;
using json::Deger;
using ortak::anahtarlar;
using ortak::duz;
using ortak::js;

// Exercises the exchange between the program and its two validator libraries, tbb for document
// information coming in and tbt for deliveries going out, using built, outdated, careless and
// broken libraries. Information passes through bilgi_oku, kapak_degerleri and yonetim_kaydi into
// the karvo record of a Belge; kapi checks that record, and teslim_verisi and teslim_yaz turn it
// into a delivery file. Which library answers depends on process-wide state: an environment
// variable, a folder beside the executable and modules remembered until a reset, so init rebuilds
// that state before each test and data row. Registering Deger here lets a data column carry it.
Q_DECLARE_METATYPE(Deger)

namespace {

// The NV_ macros must expand to string literals, since the compiler joins this one to "/karvo"
// before QStringLiteral sees it.
const QString VERI = QStringLiteral(NV_TEST_VERI "/karvo");
// Source of the built validators and of KAYNAK.txt. Tests copy from here and do their deleting and
// breaking on the copies in `paket` and `omurga`, so one test cannot spoil the input of the next.
const QString PAKET_KARVO = QStringLiteral(NV_KARVO_PAKET);
// A tbt library that reports the format tag tbt-0, which teslim_yaz must refuse because it writes
// tbt-1.
const QString TBT_ESKI = QStringLiteral(NV_KARVO_TBT_ESKI);
const QString KILAVUZ_BILGISI = VERI + QStringLiteral("/BLG-2026-0112.tbb.json");
const QString SARTNAME_BILGISI = VERI + QStringLiteral("/BLG-2026-0120.tbb.json");
// Expected digest for the row without any bytes. Having it as a constant means that dosya::sha256
// and bilgi_oku cannot pass by agreeing on the same wrong result.
const QString BOS_OZET = QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
const QString TBB_YOK = QStringLiteral("Karvo'in belge bilgisi doğrulayıcısı (tbb) bulunamadı; program eksik kurulmuş.");
// Serves two purposes: the expected sentence for input nested too deep, and in
// bilgi_oku_dikkatsiz_dogrulayici the mark that tells a finished sentence from a bare byte
// position.
const QString DERIN = QStringLiteral("Belge bilgisi dosyası çok derin iç içe (en çok 64 düzey).");
const QString TBT_YOK = QStringLiteral("Karvo'in teslim doğrulayıcısı (tbt) bulunamadı; program eksik kurulmuş.");

// Looks the component up in DOSYALAR and takes the last path piece, so tests place files under the
// very name the loader looks for. A name not in the table gives an empty string.
QString dosya_adi(const QString& ad)
{
    for (const auto& d : karvo_bag::DOSYALAR)
        if (d.first == ad)
            return d.second.last();
    return {};
}

// Parses a sample with json::oku alone, without the validator and its checks. Each call returns a
// new value, so a caller may patch it freely.
Deger bilgi(const QString& yol = KILAVUZ_BILGISI) { return json::oku(dosya::oku(yol)); }

// The guide's information with a field of lists nested so deep that the whole
// record has `derinlik` levels.
QByteArray derin_bilgi(int derinlik)
{
    Deger v = bilgi();
    Deger ic = Deger::array();
    // The record is level 1 and the list made above is level 2, so the loop adds derinlik - 2
    // more. For 64 it runs 62 times: 63 lists plus the record make 64 levels, the deepest that is
    // still accepted.
    for (int i = 2; i < derinlik; ++i)
        ic = Deger::array({std::move(ic)});
    v["yeni_alan"] = std::move(ic);
    return json::yaz_bayt(v);
}

// A record nested far too deep for any reader that recurses.
QByteArray cok_derin(int derinlik)
{
    // Composed as text, so that the test itself needs no nested value or recursive writer. The
    // surrounding object adds one level: 600 brackets give 601 levels.
    return "{\"a\": " + QByteArray(derinlik, '[') + QByteArray(derinlik, ']') + "}";
}

// The length must be given: one NUL and the eight characters of " garbage" make 9. Without it the
// constructor would stop at the NUL and the array would be empty.
const QByteArray SONDA_NUL("\0 garbage", 9);

// Runs f and returns the text of the BelgeHatasi it throws. Another kind of exception passes
// through and fails the test, and no exception gives a marker text that matches none of the
// expected sentences, so a missing refusal shows up in the comparison.
template <class F> QString belge_hatasi(F f)
{
    try {
        f();
    } catch (const BelgeHatasi& h) {
        return h.ileti();
    }
    return QStringLiteral("<hata yok>");
}

// A document of the given type and blocks (b00000000, b00000001, ... by position).
Belge belge_(const QString& tur, const Deger& bloklar = Deger::array(), const Deger& karvo = Deger::object())
{
    Belge b;
    b.kimlik = QStringLiteral("nabcd1234");
    b.tur = tur;
    Deger l = Deger::array();
    int i = 0;
    // Each block is taken by value, so adding a kimlik does not alter the caller's array.
    for (Deger blok : bloklar) {
        // A block that brings its own kimlik keeps it, yet still uses up a position: the counter
        // moves on for every block, so the fifth one without a kimlik is b00000004 whatever came
        // before it.
        if (!blok.contains("kimlik"))
            blok["kimlik"] = json::s(QStringLiteral("b%1").arg(i, 8, 10, QLatin1Char('0')));
        ++i;
        l.push_back(std::move(blok));
    }
    b.bloklar = belge::Bloklar::json_den(l);
    b.karvo = karvo;
    return b;
}

// Flattens a gate result into "block id | text" lines, with "-" for a message tied to no block.
// Comparing the whole list then checks the order and the number of messages as well as their
// wording.
QStringList metinler(const yayin::GateResult& g)
{
    QStringList l;
    for (const auto& [kimlik, metin] : g)
        l << (kimlik ? *kimlik : QStringLiteral("-")) + QStringLiteral(" | ") + metin;
    return l;
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, takes the rows of a test from the
// slot of the same name ending in _data, and calls init before each function and each row. The
// temporary folder lives for the whole run, so tests writing into it remove their target first or
// use a name of their own.
class KarvoBagTest : public QObject {
    Q_OBJECT

    QTemporaryDir klasor;
    // TS_NUVEL_KARVO: a checkout of our own, new for each test (a library once
    // loaded from a path stays mapped under that path for the whole run).
    QString gelistirme;
    // Raised before it is used, so the first checkout is karvo_depo_1. It must not go back during
    // a run, or a path could return under which a library is still mapped.
    int sayac = 0;
    QString omurga;      // its kaynak/omurga
    // This folder is deleted with everything in it by init and cleanupTestCase, so nothing that
    // has to last may be kept there.
    QString paket;       // veri/karvo beside the test executable

    // Copies the built validators beside the executable (the packaged copies).
    void paketi_kur()
    {
        QDir().mkpath(paket);
        for (const QString& ad : {QStringLiteral("tbb"), QStringLiteral("tbt")}) {
            // QFile::copy refuses to overwrite, so an older copy has to go first.
            QFile::remove(QDir(paket).filePath(dosya_adi(ad)));
            QVERIFY(QFile::copy(QDir(PAKET_KARVO).filePath(dosya_adi(ad)), QDir(paket).filePath(dosya_adi(ad))));
        }
    }
    // Puts a file (a copy of `kaynak`, or these bytes) as the development copy of `ad`.
    void gelistirme_kopyasi(const QString& ad, const QString& kaynak, const QByteArray& bayt = {})
    {
        // The checkout folder does not exist until a test asks for a development copy; until then
        // the lookup falls back to the packaged one.
        QDir().mkpath(omurga);
        const QString hedef = QDir(omurga).filePath(dosya_adi(ad));
        // Needed when a test replaces its own earlier copy, as bozuk_bilesen does, because
        // QFile::copy does not overwrite.
        QFile::remove(hedef);
        // An empty `kaynak` chooses the bytes, which is how a file that is no library gets under
        // the component's name.
        if (kaynak.isEmpty())
            ortak::dosya_yaz(hedef, bayt);
        else
            QVERIFY(QFile::copy(kaynak, hedef));
    }

private slots:
    void initTestCase()
    {
        // Local times must not depend on the machine: teslim_verisi is expected to write the
        // offset +00:00. tzset makes the C library read the changed variable, so it has to come
        // after it.
        qputenv("TZ", "UTC");
        tzset();
        QVERIFY(klasor.isValid());
        // Found at run time from the test executable, the same place where paket_kopyasi is
        // expected to look.
        paket = QCoreApplication::applicationDirPath() + QStringLiteral("/veri/karvo");
        qputenv("TS_NUVEL_AILE", QByteArray(NV_AILE_PAKET));
        sozluk_bag::test::sifirla();
    }
    void init()
    {
        // Qt Test calls init for every data row too, so each row gets its own path and not merely
        // each test function.
        gelistirme = klasor.filePath(QStringLiteral("karvo_depo_%1").arg(++sayac));
        omurga = gelistirme + QStringLiteral("/kaynak/omurga");
        // Set again each time because bilesen_yollari changes the variable, and to point it at the
        // new checkout.
        qputenv("TS_NUVEL_KARVO", gelistirme.toUtf8());
        // Removed as a whole, since klasor_bilesen_degil leaves a folder where a library file
        // belongs and other tests delete one or both copies.
        QDir(paket).removeRecursively();
        paketi_kur();
        // Comes after the files and the variable are in place. Modules loaded, or remembered as
        // broken, by the previous test would otherwise still answer in this one.
        karvo_bag::test::sifirla();
        // Takes back the value that bilesen_yollari and the careless-validator test force.
        karvo_bag::test::derlenmis(std::nullopt);
        // Removes the hook set by teslim_yaz_yazma_hatasi, which would make later deliveries fail
        // as well.
        karvo_bag::test::yazmadan_once_ayarla({});
        // A fixed moment with seconds that are not zero, so the delivery's time stamp can be
        // compared in full: 09:05:07 must come out with its seconds.
        zaman::saat_ayarla([] { return QDateTime(QDate(2026, 3, 3), QTime(9, 5, 7), Qt::UTC); });
    }
    void cleanupTestCase()
    {
        QDir(paket).removeRecursively();
        // An empty function withdraws the fixed clock that init installed.
        zaman::saat_ayarla({});
    }

    // A program whose folder the system cannot tell (its file removed while
    // it runs) finds no validator: the import and the delivery give their own
    // sentences, no other error escapes.
    void program_klasoru_bilinmez()
    {
#ifndef Q_OS_LINUX
        // QSKIP returns from the function, so on other platforms nothing below is run.
        QSKIP("the program's folder comes from /proc/self/exe only on Linux");
#endif
        QTemporaryDir d;
        const QString kopya = d.filePath(QStringLiteral("karvo_klasorsuz"));
        // Works on a copy because the program's own file disappears while it runs, and the built
        // one must stay.
        QVERIFY(QFile::copy(QStringLiteral(NV_KARVO_KLASORSUZ), kopya));
        QProcess p;
        QProcessEnvironment ortam = QProcessEnvironment::systemEnvironment();
        // init has set this variable in the test process and the child would inherit it. It must
        // be absent here so that the lookup can rest only on the program's folder.
        ortam.remove(QStringLiteral("TS_NUVEL_KARVO"));
        p.setProcessEnvironment(ortam);
        p.start(kopya, {d.path()});
        // Bounded at 60 seconds, so a child that hangs fails the test instead of stopping the run.
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        // The normal exit and code 0 show that no exception ended the child: both lookups were
        // turned into the sentences compared next.
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 QStringList({QStringLiteral("tbb: Karvo'in belge bilgisi doğrulayıcısı (tbb) bulunamadı; program "
                                             "eksik kurulmuş."),
                              QStringLiteral("tbt: Karvo'in teslim doğrulayıcısı (tbt) bulunamadı; program eksik "
                                             "kurulmuş.")}));
        // Proves that the situation really arose: if the copy were still there, the child would
        // have run with a folder it could find and the sentences would show nothing about this
        // case.
        QVERIFY(!QFile::exists(kopya));
    }

    // ---------------------------------------------------------------- tables

    void tablolar()
    {
        QStringList roller, yerler;
        // Puts role, section, place and column widths of each table into one line, so a single
        // comparison covers the contents and the order of TABLOLAR.
        for (const auto& t : karvo_bag::TABLOLAR)
            roller << t.rol + QLatin1Char(':') + t.bolum + QLatin1Char(':') + t.yer + QLatin1Char(':') +
                          duz(t.sablon["genislikler"]);
        // The widths of each table add up to 100: 100 alone, 10 + 60 + 15 + 15, and 35 + 65. A
        // changed column has to keep that sum.
        QCOMPARE(roller, QStringList({QStringLiteral("standartlar:Uyulacak standartlar:bas:[100]"),
                                      QStringLiteral("teklif_kalemleri:Amaç ve kapsam:son:[10, 60, 15, 15]"),
                                      QStringLiteral("teslim:Teslim ve garanti:bas:[35, 65]")}));
        // A table owns copies: changing one changes neither the template nor another.
        Deger a = karvo_bag::tablo_alanlari(karvo_bag::KALEM_TABLOSU, Deger::array());
        const Deger b = karvo_bag::tablo_alanlari(karvo_bag::KALEM_TABLOSU, Deger::array());
        // The order of the keys is part of the check, not just their presence.
        QCOMPARE(anahtarlar(a), QStringList({"metin", "sutunlar", "genislikler", "satirlar"}));
        // Writes two levels down on purpose. A copy that shared its inner lists would pass a
        // change at the top level but let this one reach the template or `b`.
        a["sutunlar"][0]["tr"] = "X";
        a["genislikler"][0] = 50;
        QCOMPARE(duz(karvo_bag::KALEM_TABLOSU["sutunlar"][0]), QStringLiteral("{\"tr\": \"Sıra\", \"en\": \"Item\"}"));
        QCOMPARE(b["genislikler"][0], Deger(10));
        QCOMPARE(karvo_bag::BILGI_EKI, QStringLiteral(".tbb.json"));
        QCOMPARE(karvo_bag::TESLIM_EKI, QStringLiteral(".tbt.json"));
    }

    // ---------------------------------------------------------------- components

    void bilesen_yollari()
    {
        // An empty variable counts as unset.
        qputenv("TS_NUVEL_KARVO", "");
        // The reset follows the change of the variable, so the answers below cannot come from the
        // earlier value.
        karvo_bag::test::sifirla();
        QCOMPARE(karvo_bag::gelistirme(), QString());
        QCOMPARE(karvo_bag::yol("tbb"), karvo_bag::paket_kopyasi("tbb"));
        qputenv("TS_NUVEL_KARVO", gelistirme.toUtf8());
        karvo_bag::test::sifirla();
        QCOMPARE(karvo_bag::gelistirme(), gelistirme);

        // karvo_bag gives paths with the platform's separators, so the expected ones are converted
        // too; otherwise the comparison would fail where the separator is not a slash.
        const QString paket_tbb = QDir::toNativeSeparators(QDir(paket).filePath(dosya_adi("tbb")));
        QCOMPARE(karvo_bag::paket_kopyasi("tbb"), paket_tbb);
        // No development file: the packaged copy, whether or not it exists.
        QCOMPARE(karvo_bag::yol("tbt"), QDir::toNativeSeparators(QDir(paket).filePath(dosya_adi("tbt"))));
        // From here on a development file exists. No reset comes before the next call of yol, so
        // the new file has to be noticed without one.
        gelistirme_kopyasi("tbb", PAKET_KARVO + "/" + dosya_adi("tbb"));
        const QString gel_tbb = QDir::toNativeSeparators(QDir(omurga).filePath(dosya_adi("tbb")));
        QCOMPARE(karvo_bag::yol("tbb"), gel_tbb);
        // The packaged program never uses the checkout.
        karvo_bag::test::derlenmis(true);
        // The development copy is still on disk; only the forced value has changed, and that alone
        // must send the lookup back to the packaged copy.
        QCOMPARE(karvo_bag::yol("tbb"), paket_tbb);
        QVERIFY(karvo_bag::modul("tbb"));
        // The loaded module reports where it came from, which ties loading to the path that yol
        // announced.
        QCOMPARE(karvo_bag::modul("tbb")->yol(), paket_tbb);
    }

    void bilesen_yukleme()
    {
        // Each offers exactly what its contract names.
        for (const auto& [ad, adlar] : karvo_bag::SOZLESME) {
            // modul returns null when a component cannot be loaded, so the check has to stand
            // before the pointer is used.
            const karvo_bag::Dogrulayici* m = karvo_bag::modul(ad);
            QVERIFY2(m, qPrintable(ad));
            for (const QString& n : adlar)
                QVERIFY2(m->sunar(n), qPrintable(ad + " " + n));
            // The counterpart to the loop: a sunar that answered yes to any name would pass every
            // line above.
            QVERIFY(!m->sunar("karvo_birak"));
        }
        // The format tags matter beyond this test: teslim_yaz compares the tag of tbt with the one
        // it writes and refuses to go on if they differ.
        QCOMPARE(karvo_bag::modul("tbb")->bicim(), QStringLiteral("tbb-1"));
        QCOMPARE(karvo_bag::modul("tbt")->bicim(), QStringLiteral("tbt-1"));
        QCOMPARE(json::metin(karvo_bag::modul("tbt")->tur_eslemesi()["kullanim_kilavuzu"]), QStringLiteral("kilavuz"));
    }

    void bozuk_bilesen()
    {
        // A broken development tbt: null, remembered after the file is fixed;
        // tbb stays usable.
        gelistirme_kopyasi("tbt", {}, "bu bir kitaplık değil");
        // init has put a working tbt in the packaged folder, yet the result is null: a broken
        // development copy is not quietly replaced by the packaged one.
        QVERIFY(!karvo_bag::modul("tbt"));
        QVERIFY(karvo_bag::modul("tbb"));
        // Repairs the file under the same path. The next line still expects null, because the
        // failure is kept until sifirla and not tried again at each call.
        gelistirme_kopyasi("tbt", PAKET_KARVO + "/" + dosya_adi("tbt"));
        QVERIFY(!karvo_bag::modul("tbt"));
        karvo_bag::test::sifirla();
        QVERIFY(karvo_bag::modul("tbt"));
    }

    void klasor_bilesen_degil()
    {
        // A folder named like the component is neither the development copy nor loaded.
        QVERIFY(QDir().mkpath(QDir(omurga).filePath(dosya_adi("tbb"))));
        // Takes away the good copies from init, so the folder made next is the only thing left
        // under the name of tbb, and tbt has no file in either place.
        QDir(paket).removeRecursively();
        QVERIFY(QDir().mkpath(QDir(paket).filePath(dosya_adi("tbb"))));
        // The folder in the checkout is passed over and the packaged path is given although that
        // is a folder too: yol names the place, and the refusal is left to modul.
        QCOMPARE(karvo_bag::yol("tbb"), QDir::toNativeSeparators(QDir(paket).filePath(dosya_adi("tbb"))));
        QVERIFY(!karvo_bag::modul("tbb"));
        QVERIFY(!karvo_bag::modul("tbt"));
    }

    void kaynak_listesi()
    {
        // veri/karvo/KAYNAK.txt: one line per validator, matching the file beside it.
        const QByteArray metin = dosya::oku(PAKET_KARVO + "/KAYNAK.txt");
        // Rebuilt from the table and the real digests, in the order of DOSYALAR, and compared as a
        // whole. An extra line, another order or a missing last line break fails as surely as an
        // old digest.
        QString beklenen;
        for (const auto& [ad, p] : karvo_bag::DOSYALAR)
            beklenen += p.last() + QStringLiteral(" sha256 ") + dosya::sha256_dosya(PAKET_KARVO + "/" + p.last()) +
                        QLatin1Char('\n');
        QCOMPARE(QString::fromUtf8(metin), beklenen);
    }

    // ---------------------------------------------------------------- reading

    void bilgi_oku_dosya_sorunlari()
    {
        // Not read: one message with the name (not the path), no digest, the
        // validator not asked (it is missing here and not mentioned).
        QDir(paket).removeRecursively();
        // Letters outside ASCII in the name make sure that it gets into the message undamaged.
        const QString yok = klasor.filePath(QStringLiteral("Şartname_İğüç.tbb.json"));
        auto r = karvo_bag::bilgi_oku(yok);
        QCOMPARE(r.dosya, QStringLiteral("Şartname_İğüç.tbb.json"));
        QCOMPARE(r.hatalar.size(), 1);
        // The reason in the brackets comes from the system and may vary, so only the beginning and
        // the closing bracket are checked.
        QVERIFY2(r.hatalar[0].startsWith(QStringLiteral("Dosya açılamadı: Şartname_İğüç.tbb.json (")), qPrintable(r.hatalar[0]));
        QVERIFY(r.hatalar[0].endsWith(QLatin1Char(')')));
        QVERIFY(!r.hatalar[0].contains(klasor.path()));
        QVERIFY(r.veri.is_null());
        QVERIFY(r.sha256.isEmpty());

        const QString dizin = klasor.filePath(QStringLiteral("klasor.tbb.json"));
        // A folder exists and has a fitting name but cannot be read as a file; it must end in the
        // same kind of message as a missing one.
        QVERIFY(QDir().mkpath(dizin));
        r = karvo_bag::bilgi_oku(dizin);
        QCOMPARE(r.hatalar.size(), 1);
        QVERIFY2(r.hatalar[0].startsWith(QStringLiteral("Dosya açılamadı: klasor.tbb.json (")), qPrintable(r.hatalar[0]));
        QVERIFY(r.veri.is_null());
        QVERIFY(r.sha256.isEmpty());

        // A FIFO is refused at once, never waited for.
        const QString boru = klasor.filePath(QStringLiteral("boru.tbb.json"));
        QCOMPARE(::mkfifo(QFile::encodeName(boru).constData(), 0600), 0);
        // Opening a FIFO for reading normally waits until someone writes. The call therefore runs
        // in another thread, so the test can stop waiting after 20 seconds.
        auto is = std::async(std::launch::async, [&] { return karvo_bag::bilgi_oku(boru); });
        const bool bitti = is.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        // Has to happen before the check below. A failing QVERIFY leaves the function, and the
        // destructor of a future from std::async waits for its thread, which would stay stuck on
        // the pipe.
        if (!bitti)
            ortak::boruyu_birak(boru);
        QVERIFY(bitti);
        r = is.get();
        QCOMPARE(r.hatalar, QStringList{QString::fromUtf8("Dosya açılamadı: boru.tbb.json (sıradan bir dosya değil)")});

        // Readable, validator missing: its sentence, no digest.
        r = karvo_bag::bilgi_oku(KILAVUZ_BILGISI);
        // The file itself is readable now, so the missing validator comes to light: problems with
        // the file are reported first, and the validator matters only afterwards. The digest stays
        // empty although there were bytes to compute it from.
        QCOMPARE(r.hatalar, QStringList{TBB_YOK});
        QVERIFY(r.veri.is_null());
        QVERIFY(r.sha256.isEmpty());
        QCOMPARE(r.dosya, QStringLiteral("BLG-2026-0112.tbb.json"));
    }

    void bilgi_oku_dogrulayici_data()
    {
        QTest::addColumn<QByteArray>("bayt");
        QTest::addColumn<QString>("ileti");  // the start of the first message; empty: accepted
        QTest::newRow("kılavuz") << dosya::oku(KILAVUZ_BILGISI) << QString();
        QTest::newRow("şartname") << dosya::oku(SARTNAME_BILGISI) << QString();
        QTest::newRow("boş") << QByteArray() << QStringLiteral("Belge bilgisi dosyası boş.");
        // The length 3 keeps the NUL between the braces; a plain literal would end at the opening
        // one and test something else.
        QTest::newRow("NUL") << QByteArray("{\0}", 3) << QStringLiteral("Belge bilgisi dosyası JSON olarak okunamadı");
        QTest::newRow("liste") << QByteArray("[]") << QStringLiteral("Belge bilgisi bir JSON nesnesi değil.");
        // Whatever follows a NUL byte is not passed over; nesting is bounded.
        QTest::newRow("sonda NUL") << dosya::oku(KILAVUZ_BILGISI) + SONDA_NUL
                                   << QStringLiteral("Belge bilgisi dosyası JSON olarak okunamadı");
        // The two sides of the limit: 64 levels pass and 65 do not. The deeper rows check that a
        // refusal still comes back as a message when the nesting would exhaust a recursive reader.
        QTest::newRow("64 düzey") << derin_bilgi(64) << QString();
        QTest::newRow("65 düzey") << derin_bilgi(65) << DERIN;
        QTest::newRow("600 düzey") << cok_derin(600) << DERIN;
        QTest::newRow("100000 düzey") << cok_derin(100000) << DERIN;
    }
    void bilgi_oku_dogrulayici()
    {
        QFETCH(QByteArray, bayt);
        QFETCH(QString, ileti);
        const QString yol = klasor.filePath(QStringLiteral("girdi.tbb.json"));
        // The rows share one file name, so each starts by removing what the previous one wrote.
        QFile::remove(yol);
        ortak::dosya_yaz(yol, bayt);
        const auto r = karvo_bag::bilgi_oku(yol);
        // The digest is that of the raw bytes and is expected for refused content too. It stays
        // empty only when the file was not read or there was no validator, as the test before this
        // one shows.
        QCOMPARE(r.sha256, dosya::sha256(bayt));
        if (ileti.isEmpty()) {
            QCOMPARE(r.hatalar, QStringList());
            QVERIFY(json::esit(r.veri, json::oku(bayt)));
        } else {
            QVERIFY(!r.hatalar.isEmpty());
            // Only the start is compared, since the sentence may go on with details of where the
            // parsing stopped.
            QVERIFY2(r.hatalar[0].startsWith(ileti), qPrintable(r.hatalar.join('\n')));
        }
        if (bayt.isEmpty())
            QCOMPARE(r.sha256, BOS_OZET);
    }

    // The program refuses what could bring a validator down, or make its
    // answer unreadable, before the validator sees it: a validator that
    // checks nothing (it hands the bytes back as its data) is never reached.
    void bilgi_oku_dikkatsiz_dogrulayici_data()
    {
        QTest::addColumn<QByteArray>("bayt");
        QTest::addColumn<QString>("ileti");  // the one message; empty: accepted
        QTest::newRow("kılavuz") << dosya::oku(KILAVUZ_BILGISI) << QString();
        // This column holds a position instead of a sentence. Positions count from 1, so after a
        // sample of n bytes the NUL is byte n + 1: with 100 bytes it would be the 101st.
        QTest::newRow("sonda NUL") << dosya::oku(KILAVUZ_BILGISI) + SONDA_NUL
                                   << QString::number(dosya::oku(KILAVUZ_BILGISI).size() + 1);
        QTest::newRow("600 düzey") << cok_derin(600) << DERIN;
        QTest::newRow("100000 düzey") << cok_derin(100000) << DERIN;
    }
    void bilgi_oku_dikkatsiz_dogrulayici()
    {
        QFETCH(QByteArray, bayt);
        QFETCH(QString, ileti);
        // Makes sure that the development copy counts, since the packaged program would ignore it
        // and load the real tbb.
        karvo_bag::test::derlenmis(false);
        gelistirme_kopyasi("tbb", QStringLiteral(NV_KARVO_YANKI));
        // Without this check the real validator could be answering, and its own refusals would
        // make the rows pass without showing that the program had refused first.
        QCOMPARE(karvo_bag::modul("tbb")->yol(), QDir::toNativeSeparators(QDir(omurga).filePath(dosya_adi("tbb"))));
        const QString yol = klasor.filePath(QStringLiteral("dikkatsiz.tbb.json"));
        QFile::remove(yol);
        ortak::dosya_yaz(yol, bayt);
        const auto r = karvo_bag::bilgi_oku(yol);
        QCOMPARE(r.sha256, dosya::sha256(bayt));
        // The accepted row proves that the careless validator really is asked, as its answer is
        // the bytes it was given. That makes the refusals in the other rows meaningful.
        if (ileti.isEmpty()) {
            QCOMPARE(r.hatalar, QStringList());
            QVERIFY(json::esit(r.veri, json::oku(bayt)));
            return;
        }
        // Turns the bare position into the full sentence; the sentence about nesting is already
        // complete and stays as it is.
        if (ileti != DERIN)
            ileti = QStringLiteral("Belge bilgisi dosyası JSON olarak okunamadı (%1. bayt: NUL karakteri).").arg(ileti);
        // Compares the whole list: one message and nothing added by the validator.
        QCOMPARE(r.hatalar, QStringList{ileti});
        QVERIFY(r.veri.is_null());
    }

    // The validator itself bounds what it parses: no crash, no answer too
    // deep to read back, nothing passed over after a NUL byte.
    void tbb_girdi_siniri_data()
    {
        QTest::addColumn<QByteArray>("bayt");
        QTest::addColumn<QString>("ileti");
        QTest::newRow("sonda NUL") << dosya::oku(KILAVUZ_BILGISI) + SONDA_NUL
                                   << QStringLiteral("Belge bilgisi dosyası JSON olarak okunamadı");
        QTest::newRow("600 düzey") << cok_derin(600) << DERIN;
        QTest::newRow("100000 düzey") << cok_derin(100000) << DERIN;
    }
    void tbb_girdi_siniri()
    {
        QFETCH(QByteArray, bayt);
        QFETCH(QString, ileti);
        // Calls the library directly, past the checks of bilgi_oku, so the refusal must be its
        // own.
        const auto [veri, iletiler] = karvo_bag::modul("tbb")->oku(bayt);
        // Input that could not be parsed yields no data, unlike the parsed but faulty records in
        // tbb_denetimi, which come back along with their messages.
        QVERIFY(veri.is_null());
        QCOMPARE(iletiler.size(), 1);
        QVERIFY2(iletiler[0].startsWith(ileti), qPrintable(iletiler[0]));
    }

    // What tbb refuses, and what it leaves to the program.
    void tbb_denetimi_data()
    {
        QTest::addColumn<QString>("yama");  // JSON object: key -> new value (null value: remove the key)
        QTest::addColumn<QString>("yol");   // "" top level, else a key whose object is patched
        // The exact number of messages expected; 0 means the record is accepted as it stands.
        QTest::addColumn<int>("sorun");
        // The first five rows mark what is not the validator's business: a missing language, an
        // unknown one, a different document type, an extra field and no risk part. Tightening tbb
        // on any of these would turn away records that the program takes.
        QTest::newRow("tr yok") << "{'tr': null}" << "belgeler" << 0;
        QTest::newRow("yabancı dil") << "{'de': {'belge_no': 'BLG-9'}}" << "belgeler" << 0;
        QTest::newRow("tür farklı") << "{'nuvel_turu': 'test_raporu'}" << "" << 0;
        QTest::newRow("ek alan") << "{'yeni_alan': [1, 2]}" << "" << 0;
        QTest::newRow("risk null") << "{'risk': null}" << "" << 0;
        QTest::newRow("biçim") << "{'bicim': 'tbb-2'}" << "" << 1;
        QTest::newRow("sürüm yok") << "{'urun_surumu': null}" << "" << 1;
        QTest::newRow("üretildi sayı") << "{'uretildi': 5}" << "" << 1;
        QTest::newRow("ad yok") << "{'belge_adi': null}" << "" << 1;
        QTest::newRow("belgeler yok") << "{'belgeler': null}" << "" << 1;
        QTest::newRow("numara yok") << "{'en': {'asil': false}}" << "belgeler" << 1;
        // The revision must be a whole number: the text '2' and the fraction 1.5 are both refused,
        // though each could be converted.
        QTest::newRow("son revizyon metin") << "{'tr': {'belge_no': 'A', 'son_revizyon': '2'}}" << "belgeler" << 1;
        QTest::newRow("son revizyon kesir") << "{'tr': {'belge_no': 'A', 'son_revizyon': 1.5}}" << "belgeler" << 1;
        QTest::newRow("risk no yok") << "{'risk_no': null}" << "risk" << 1;
        QTest::newRow("liste yok") << "{'kalan_riskler': null}" << "risk" << 1;
        QTest::newRow("madde metin") << "{'kalan_riskler': [{'madde': '3', 'tehlike': 'a', 'kalan_risk': 'b'}]}"
                                     << "risk" << 1;
        // Two fields are missing from one item and two messages are expected, so the validator
        // goes on after its first finding.
        QTest::newRow("tehlike, kalan risk yok") << "{'kalan_riskler': [{'madde': 3}]}" << "risk" << 2;
        QTest::newRow("bölge sayı") << "{'kalan_riskler': [{'madde': 3, 'bolge': 1, 'tehlike': 'a', 'kalan_risk': 'b'}]}"
                                    << "risk" << 1;
        QTest::newRow("uyarılar") << "{'uyarilar': [1]}" << "" << 1;
    }
    void tbb_denetimi()
    {
        QFETCH(QString, yama);
        QFETCH(QString, yol);
        QFETCH(int, sorun);
        Deger v = bilgi();
        // A reference, so the patch changes `v` itself. An empty `yol` means the record, otherwise
        // the object under that key; the rows use belgeler and risk.
        Deger& hedef = yol.isEmpty() ? v : v[json::s(yol)];
        const Deger y = js(yama);
        for (auto it = y.begin(); it != y.end(); ++it) {
            // A null in the patch removes the key, so the row "risk null" tests a record without
            // that key. This holds for the patch's own keys; a null deeper inside a new value is
            // copied as it is.
            if (it.value().is_null())
                hedef.erase(it.key());
            else
                hedef[it.key()] = it.value();
        }
        const auto [veri, iletiler] = karvo_bag::modul("tbb")->oku(json::yaz_bayt(v));
        QVERIFY2(iletiler.size() == sorun, qPrintable(iletiler.join('\n')));
        // The record comes back unchanged in every row, including those with messages: tbb reports
        // and does not correct.
        QVERIFY(json::esit(veri, v));
    }

    // ---------------------------------------------------------------- cover values

    void kapak_degerleri_data()
    {
        QTest::addColumn<QString>("veri");
        QTest::addColumn<QString>("tur");  // "-": none
        QTest::addColumn<QString>("beklenen");
        // Shared by most rows, so the document numbers stay the same and differences in the result
        // come from the cover and the type.
        const QString bl = QStringLiteral("'belgeler': {'tr': {'belge_no': 'T1'}, 'en': {'belge_no': 'E1'}}");
        QTest::newRow("kapak yok") << "{" + bl + "}" << "-" << "{'belge_no': {'tr': 'T1', 'en': 'E1'}}";
        QTest::newRow("kapak null") << "{'kapak': null, " + bl + "}" << "kullanim_kilavuzu"
                                    << "{'belge_no': {'tr': 'T1', 'en': 'E1'}}";
        // Texts are trimmed, so ' F ' gives 'F'; the blank one, the number and the object are left
        // out instead of being converted. The number 'X' on the cover loses to the ones in
        // belgeler, hazirlayan is not taken over, and proje_kodu comes first although it stood
        // last.
        QTest::newRow("kırpma, türler, fazlalar")
            << "{'kapak': {'firma': ' F ', 'makine': '   ', 'musteri': 3, 'proje_adi': {'tr': 'x'}, "
               "'belge_no': 'X', 'hazirlayan': 'H', 'proje_kodu': 'P'}, " + bl + "}"
            << "kullanim_kilavuzu" << "{'proje_kodu': 'P', 'firma': 'F', 'belge_no': {'tr': 'T1', 'en': 'E1'}}";
        QTest::newRow("teklif kapakta kazanır")
            << "{'kapak': {'teklif_no': ' K ', 'firma': 'F'}, 'teklif_no': 'U', " + bl + "}" << "teknik_sartname"
            << "{'firma': 'F', 'teklif_no': 'K', 'belge_no': {'tr': 'T1', 'en': 'E1'}}";
        // A blank offer number on the cover counts as missing, so the top-level one is used,
        // trimmed from ' U ' to 'U'. The row before it shows that a filled one on the cover wins.
        QTest::newRow("boş kapak teklifi: üstteki")
            << "{'kapak': {'teklif_no': ' ', 'firma': 'F'}, 'teklif_no': ' U ', " + bl + "}" << "teknik_sartname"
            << "{'firma': 'F', 'teklif_no': 'U', 'belge_no': {'tr': 'T1', 'en': 'E1'}}";
        // Both places have an offer number, yet none is taken: it belongs only to the type
        // teknik_sartname.
        QTest::newRow("başka türde teklif yok")
            << "{'kapak': {'teklif_no': 'K'}, 'teklif_no': 'U', " + bl + "}" << "kullanim_kilavuzu"
            << "{'belge_no': {'tr': 'T1', 'en': 'E1'}}";
        QTest::newRow("tür yok: teklif yok") << "{'kapak': {'teklif_no': 'K'}, " + bl + "}" << "-"
                                             << "{'belge_no': {'tr': 'T1', 'en': 'E1'}}";
        // Document numbers are taken as they are, so ' E ' keeps its blanks, unlike the cover
        // texts. Languages other than tr and en are dropped and the order of the record is kept,
        // here en before tr.
        QTest::newRow("yalnız tr, başka dil, sıra")
            << "{'belgeler': {'de': {'belge_no': 'D'}, 'en': {'belge_no': ' E '}, 'tr': {'belge_no': 'T'}}}" << "-"
            << "{'belge_no': {'en': ' E ', 'tr': 'T'}}";
        // belge_no is present even when no language is left, so a caller finds an empty object and
        // not a missing key.
        QTest::newRow("tr, en yok") << "{'belgeler': {'de': {'belge_no': 'D'}}}" << "-" << "{'belge_no': {}}";
    }
    void kapak_degerleri()
    {
        QFETCH(QString, veri);
        QFETCH(QString, tur);
        QFETCH(QString, beklenen);
        const auto t = tur == "-" ? std::nullopt : std::optional<QString>(tur);
        const Deger k = karvo_bag::kapak_degerleri(js(veri), t);
        // duz gives text in which the keys keep their order, so a value in the wrong place fails
        // like a wrong value.
        QCOMPARE(duz(k), duz(js(beklenen)));
    }
    void kapak_degerleri_eksik_veri()
    {
        // A record without belgeler, or with an en entry that has no belge_no, raises VeriHatasi.
        // A language that is absent altogether is no error, as the rows before this show.
        QVERIFY(ortak::hatasi<karvo_bag::VeriHatasi>([] { karvo_bag::kapak_degerleri(js("{}")); }));
        QVERIFY(ortak::hatasi<karvo_bag::VeriHatasi>(
            [] { karvo_bag::kapak_degerleri(js("{'belgeler': {'en': {'asil': true}}}")); }));
        // The sample record.
        QCOMPARE(anahtarlar(karvo_bag::kapak_degerleri(bilgi(SARTNAME_BILGISI), karvo_bag::TEKLIF_TURU)),
                 QStringList({"proje_kodu", "proje_adi", "makine", "makine_seri_no", "musteri", "firma", "teklif_no",
                              "belge_no"}));
    }

    void yazi_data()
    {
        QTest::addColumn<QString>("deger");
        QTest::addColumn<QString>("beklenen");
        QTest::newRow("iki dil") << "{'tr': 'BLG-2026-0112', 'en': 'BLG-2026-0113'}"
                                 << QStringLiteral("TR BLG-2026-0112 \u00B7 EN BLG-2026-0113");
        // An empty language is left out with its label and the separator, so no lone "EN" remains.
        QTest::newRow("İngilizce boş") << "{'tr': 'BLG-2026-0112', 'en': ''}" << "TR BLG-2026-0112";
        QTest::newRow("Türkçe boş") << "{'tr': '', 'en': 'E'}" << "EN E";
        QTest::newRow("boş nesne") << "{}" << "";
        QTest::newRow("null") << "null" << "";
        // A plain text comes back with its blanks, so trimming is up to whoever made the value.
        QTest::newRow("metin") << "' Düz metin '" << " Düz metin ";
        QTest::newRow("sayı") << "12" << "12";
    }
    void yazi()
    {
        QFETCH(QString, deger);
        QFETCH(QString, beklenen);
        QCOMPARE(karvo_bag::yazi(js(deger)), beklenen);
    }

    void iso_tarih_data()
    {
        QTest::addColumn<Deger>("t");
        QTest::addColumn<QString>("beklenen");
        QTest::newRow("olağan") << Deger("22.11.2026") << "2026-11-22";
        // Day and month may have a single digit and are filled up to two: day 3 of month 4 gives
        // 04-03.
        QTest::newRow("tek haneler") << Deger("3.4.2026") << "2026-04-03";
        QTest::newRow("boşluklar") << Deger(" \t05.06.2026 \n") << "2026-06-05";
        QTest::newRow("boş") << Deger("") << "";
        QTest::newRow("null") << Deger() << "";
        // A day the calendar does not have gives an empty text and does not roll over into the
        // next month; the leap-year row shows that day 29 is judged by its year.
        QTest::newRow("31 şubat") << Deger("31.02.2026") << "";
        QTest::newRow("iki haneli yıl") << Deger("22.11.26") << "";
        QTest::newRow("saatli") << Deger("22.11.2026 10:00") << "";
        QTest::newRow("ISO") << Deger("2026-11-22") << "";
        QTest::newRow("29 şubat artık yıl") << Deger("29.02.2028") << "2028-02-29";
        QTest::newRow("üç haneli gün") << Deger("001.02.2026") << "";
        // The first character is a digit by Unicode but not an ASCII one. A pattern that accepts
        // any Unicode digit would let this through.
        QTest::newRow("Arap dışı rakam") << Deger("\u0661.02.2026") << "";
    }
    void iso_tarih()
    {
        QFETCH(Deger, t);
        QFETCH(QString, beklenen);
        QCOMPARE(karvo_bag::iso_tarih(t), beklenen);
    }

    void simdi()
    {
        // With 59 seconds the minute must stay 05: the seconds are cut off, not rounded. The time
        // is local here, unlike the one init sets.
        zaman::saat_ayarla([] { return QDateTime(QDate(2026, 3, 3), QTime(9, 5, 59), Qt::LocalTime); });
        QCOMPARE(karvo_bag::_simdi(), QStringLiteral("03.03.2026 09:05"));
    }

    // ---------------------------------------------------------------- residual risks

    void maddeler()
    {
        // No risk part, a null one, an empty one and an empty list all mean that there are no
        // items, without an error. Once the part has content, its required fields must be there,
        // as the throwing cases further down show.
        QVERIFY(karvo_bag::_maddeler(js("{}")).empty());
        QVERIFY(karvo_bag::_maddeler(js("{'risk': null}")).empty());
        QVERIFY(karvo_bag::_maddeler(js("{'risk': {}}")).empty());
        QVERIFY(karvo_bag::_maddeler(js("{'risk': {'risk_no': 'R', 'kalan_riskler': []}}")).empty());
        // Items are ordered by sira and then by madde, and one without sira counts as 0, which
        // puts item 9 first. Item 5 occurs twice, with 'b' and 'f', to show which data and which
        // place survive.
        const auto m = karvo_bag::_maddeler(js(
            "{'risk': {'risk_no': 'R-1', 'kalan_riskler': ["
            "{'madde': 3, 'sira': 2, 'ad': 'a'}, {'madde': 5, 'sira': 1, 'ad': 'b'}, {'madde': 9, 'ad': 'c'},"
            "{'madde': 4, 'sira': 2, 'ad': 'd'}, {'madde': 1, 'sira': 1, 'ad': 'e'}, {'madde': 5, 'sira': 3, 'ad': 'f'}]}}"));
        QStringList l;
        for (const auto& r : m)
            l << json::metin(r.risk_no) + "/" + json::metne(r.madde) + "/" + json::metin(r.veri["ad"]);
        // (0,9) (1,1) (1,5) (2,3) (2,4) (3,5): the second item 5 takes the first one's place.
        QCOMPARE(l, QStringList({"R-1/9/c", "R-1/1/e", "R-1/5/f", "R-1/3/a", "R-1/4/d"}));
        QVERIFY(ortak::hatasi<karvo_bag::VeriHatasi>(
            [] { karvo_bag::_maddeler(js("{'risk': {'kalan_riskler': [{'madde': 1}]}}")); }));
        QVERIFY(ortak::hatasi<karvo_bag::VeriHatasi>(
            [] { karvo_bag::_maddeler(js("{'risk': {'risk_no': 'R', 'kalan_riskler': [{'sira': 1}]}}")); }));
        // A risk part that has a number but no list is an error, not an empty list: otherwise
        // damaged data would look like a machine without residual risks.
        QVERIFY(ortak::hatasi<karvo_bag::VeriHatasi>([] { karvo_bag::_maddeler(js("{'risk': {'risk_no': 'R'}}")); }));
        // The sample: items 3 and 5.
        const auto o = karvo_bag::_maddeler(bilgi());
        QCOMPARE(o.size(), size_t(2));
        QCOMPARE(o[0].madde, Deger(3));
        QCOMPARE(o[1].risk_no, Deger("BLG-2026-0107"));
    }

    void risk_metni_data()
    {
        QTest::addColumn<QString>("madde");
        QTest::addColumn<QString>("beklenen");
        // Blanks are removed at the ends of each part while the two inside the hazard text stay.
        QTest::newRow("bölgeli") << "{'tehlike': ' Sıcak  yüzey ', 'bolge': ' Isıtıcı ', 'kalan_risk': ' Dokunmayın. '}"
                                 << "Sıcak  yüzey (Isıtıcı): Dokunmayın.";
        QTest::newRow("bölge yok") << "{'tehlike': 'T', 'kalan_risk': 'K'}" << "T: K";
        QTest::newRow("bölge null") << "{'tehlike': 'T', 'bolge': null, 'kalan_risk': 'K'}" << "T: K";
        QTest::newRow("bölge boş") << "{'tehlike': 'T', 'bolge': '', 'kalan_risk': 'K'}" << "T: K";
        // In the C++ source this is an escaped backslash, so JSON reads a real tab. A zone of
        // nothing but blanks must not leave empty brackets.
        QTest::newRow("bölge boşluk") << "{'tehlike': 'T', 'bolge': ' \\t ', 'kalan_risk': 'k'}" << "T: k";
    }
    void risk_metni()
    {
        QFETCH(QString, madde);
        QFETCH(QString, beklenen);
        QCOMPARE(karvo_bag::risk_metni(js(madde)), beklenen);
    }

    void risk_yeri()
    {
        const Deger p = js("{'tur': 'paragraf'}"), k = js("{'tur': 'kalan_risk'}");
        // The risk blocks stand at 2 and 3, so the next one belongs at 4, right behind the last.
        // Once inserted there it is itself the last, and the place moves to 5.
        Belge alti = belge_("kullanim_kilavuzu", Deger::array({p, p, k, k, p, p}));
        QCOMPARE(karvo_bag::_risk_yeri(alti), 4);
        alti.blok_ekle("kalan_risk", karvo_bag::_risk_yeri(alti));
        QCOMPARE(karvo_bag::_risk_yeri(alti), 5);
        // Without a risk block the place is the end of the document: 4 for four paragraphs and 0
        // for an empty one.
        Belge dort = belge_("kullanim_kilavuzu", Deger::array({p, p, p, p}));
        QCOMPARE(karvo_bag::_risk_yeri(dort), 4);
        dort.blok_ekle("kalan_risk", karvo_bag::_risk_yeri(dort));
        QCOMPARE(karvo_bag::_risk_yeri(dort), 5);
        QCOMPARE(karvo_bag::_risk_yeri(belge_("kullanim_kilavuzu")), 0);
    }

    // ---------------------------------------------------------------- gate

    void kapi_data()
    {
        QTest::addColumn<QString>("karvo");
        QTest::addColumn<int>("yayin_sayisi");
        QTest::addColumn<QStringList>("diller");
        QTest::addColumn<QStringList>("beklenen");
        // %1 is the last revision known for tr, filled in by each row. en has a number but a null
        // revision, so it never raises a revision message.
        const QString tr_en = "'belgeler': {'tr': {'belge_no': 'BLG-1', 'son_revizyon': %1}, "
                              "'en': {'belge_no': 'BLG-2', 'son_revizyon': null}}";
        // Lists items 3 and 5 of RD-7 only. The block linked to item 5 of RD-6 is therefore
        // reported in the rows that use it: an item number counts only together with its risk_no.
        const QString risk = "'risk': {'risk_no': 'RD-7', 'maddeler': [3, 5]}";
        const QString eksik_en = "- | EN için Karvo'de belge numarası yok: Karvo'de bu dilin kaydını açıp belge "
                                 "bilgisini yeniden alın.";
        const QString yok = "Kalan risk maddesi Karvo'de artık yok (%1 madde %2): bloğu silin ya da belge bilgisini "
                            "yeniden alın.";
        const QString rd6 = "b00000004 | " + yok.arg("RD-6").arg(5);
        // Without a record nothing is checked at all, not even a language without a number or a
        // block linked to a risk.
        QTest::newRow("Karvo yok") << "{}" << 0 << QStringList{"tr", "de"} << QStringList();
        QTest::newRow("Karvo null") << "null" << 0 << QStringList{"tr", "de"} << QStringList();
        QTest::newRow("yalnız tr, iki dil")
            << "{'belgeler': {'tr': {'belge_no': 'A', 'son_revizyon': null}}, " + risk + "}" << 0
            << QStringList{"tr", "en"} << QStringList{eksik_en, rd6};
        QTest::newRow("yalnız tr, Türkçe") << "{'belgeler': {'tr': {'belge_no': 'A'}}, " + risk + "}" << 0
                                          << QStringList{"tr"} << QStringList{rd6};
        // An entry for the language that holds no number is treated like a missing entry.
        QTest::newRow("boş kayıt") << "{'belgeler': {'tr': {'belge_no': 'A'}, 'en': {}}, " + risk + "}" << 0
                                   << QStringList{"en"} << QStringList{eksik_en, rd6};
        // Two publications exist, so the next is R2, and a known R2 already blocks it. The rows
        // after this show the rest of the rule: 3 blocks as well, while 1 is lower than 2 and
        // passes.
        QTest::newRow("son revizyon 2, r 2") << "{" + tr_en.arg(2) + ", " + risk + "}" << 2 << QStringList{"tr", "en"}
                                            << QStringList{"- | Karvo'de BLG-1 için R2 var; bu yayın R2 olur ve Karvo "
                                                           "eski revizyonu almaz.", rd6};
        QTest::newRow("son revizyon 3, r 2") << "{" + tr_en.arg(3) + ", " + risk + "}" << 2 << QStringList{"tr"}
                                            << QStringList{"- | Karvo'de BLG-1 için R3 var; bu yayın R2 olur ve Karvo "
                                                           "eski revizyonu almaz.", rd6};
        QTest::newRow("son revizyon 1, r 2") << "{" + tr_en.arg(1) + ", " + risk + "}" << 2 << QStringList{"tr"}
                                            << QStringList{rd6};
        // Revision 0 is a real revision and must not be mistaken for none: 0 against 0 blocks,
        // whereas null in the other rows does not.
        QTest::newRow("son revizyon 0, r 0") << "{" + tr_en.arg(0) + ", " + risk + "}" << 0 << QStringList{"tr"}
                                            << QStringList{"- | Karvo'de BLG-1 için R0 var; bu yayın R0 olur ve Karvo "
                                                           "eski revizyonu almaz.", rd6};
        // The missing number for en does not end the check: tr is still examined, and the messages
        // follow the order of the languages asked for, with those about blocks last.
        QTest::newRow("eksik dil ikinciye bakılmaz")
            << "{'belgeler': {'tr': {'belge_no': 'A', 'son_revizyon': 9}}, " + risk + "}" << 0
            << QStringList{"en", "tr"}
            << QStringList{eksik_en, "- | Karvo'de A için R9 var; bu yayın R0 olur ve Karvo eski revizyonu almaz.", rd6};
        // With no risk part every linked block is reported, the ordinary paragraph with a link
        // included. The risk block without links, b00000002, is not: the link decides, not the
        // block type.
        QTest::newRow("risk null: hepsi") << "{" + tr_en.arg("null") + ", 'risk': null}" << 0 << QStringList()
                                          << QStringList{"b00000001 | " + yok.arg("RD-7").arg(3),
                                                         "b00000003 | " + yok.arg("RD-7").arg(5),
                                                         "b00000004 | " + yok.arg("RD-6").arg(5)};
        QTest::newRow("bir madde düştü") << "{" + tr_en.arg("null") + ", 'risk': {'risk_no': 'RD-7', 'maddeler': [3]}}"
                                         << 0 << QStringList{"tr"}
                                         << QStringList{"b00000003 | " + yok.arg("RD-7").arg(5),
                                                        "b00000004 | " + yok.arg("RD-6").arg(5)};
        QTest::newRow("başka değerlendirme") << "{" + tr_en.arg("null") + ", " + risk + "}" << 0
                                             << QStringList{"de", "tr"}
                                             << QStringList{"- | DE için Karvo'de belge numarası yok: Karvo'de bu dilin "
                                                            "kaydını açıp belge bilgisini yeniden alın.",
                                                            "b00000004 | " + yok.arg("RD-6").arg(5)};
    }
    void kapi()
    {
        QFETCH(QString, karvo);
        QFETCH(int, yayin_sayisi);
        QFETCH(QStringList, diller);
        QFETCH(QStringList, beklenen);
        // Positions matter because the expected ids come from them: b00000001, b00000003 and
        // b00000004 carry risk links. The fourth block has its risk link second, so a check that
        // looked only at the first link would miss it.
        const Deger bloklar = js("[{'tur': 'paragraf'},"
                                 "{'tur': 'kalan_risk', 'baglar': [{'tur': 'risk', 'risk_no': 'RD-7', 'madde': 3}]},"
                                 "{'tur': 'kalan_risk'},"
                                 "{'tur': 'paragraf', 'baglar': [{'tur': 'parca', 'kod': 'X'}, "
                                 "{'tur': 'risk', 'risk_no': 'RD-7', 'madde': 5}]},"
                                 "{'tur': 'kalan_risk', 'baglar': [{'tur': 'risk', 'risk_no': 'RD-6', 'madde': 5}]}]");
        Belge b = belge_("kullanim_kilavuzu", bloklar, js(karvo));
        // The entries are numbered from 0 without gaps, so the next revision is the same whether
        // it is counted or taken from the last entry: two entries, 0 and 1, lead to R2.
        for (int i = 0; i < yayin_sayisi; ++i)
            b.yayinlar.push_back(js("{'revizyon': " + QString::number(i) + "}"));
        QCOMPARE(metinler(karvo_bag::kapi(b, diller)), beklenen);
    }

    // ---------------------------------------------------------------- record of the information taken

    void yonetim_kaydi()
    {
        auto bilgi_ = karvo_bag::bilgi_oku(KILAVUZ_BILGISI);
        QCOMPARE(bilgi_.hatalar, QStringList());
        const Deger kapak = karvo_bag::kapak_degerleri(bilgi_.veri, karvo_bag::RISK_TURU);
        // The last two arguments are the ids of the blocks created from the information and the
        // time it was taken; both are stored as given.
        Deger k = karvo_bag::yonetim_kaydi(bilgi_, kapak, Deger::object(), "03.03.2026 09:05");
        QCOMPARE(anahtarlar(k), QStringList({"dosya", "sha256", "uretildi", "alindi", "urun_surumu", "belge_adi",
                                             "belge_turu", "teknik_dosya_maddesi", "nuvel_turu", "teklif_no",
                                             "standartlar", "belgeler", "kilitli", "risk", "teklif", "uyarilar",
                                             "bloklar"}));
        QCOMPARE(json::metin(k["dosya"]), QStringLiteral("BLG-2026-0112.tbb.json"));
        QCOMPARE(json::metin(k["sha256"]), dosya::sha256_dosya(KILAVUZ_BILGISI));
        // The locked fields are the names of the filled cover values, sorted by name and not in
        // the order of the cover. Which fields get locked thus follows directly from what
        // kapak_degerleri found.
        QCOMPARE(duz(k["kilitli"]), duz(js("['belge_no', 'firma', 'makine', 'makine_seri_no', 'musteri', "
                                            "'proje_adi', 'proje_kodu']")));
        // Of the residual risks only the item numbers are kept. That is what kapi later compares
        // the links of the blocks with.
        QCOMPARE(duz(k["risk"]), duz(js("{'risk_no': 'BLG-2026-0107', 'revizyon': 0, 'tarih': '2026-11-18', "
                                         "'onaylayan': 'Kullanıcı A', 'onay_zamani': '2026-11-18T16:40:12+03:00', "
                                         "'maddeler': [3, 5]}")));
        QVERIFY(k["teklif"].is_null());
        QCOMPARE(json::metin(k["teklif_no"]), QStringLiteral("T-2026-0005-R1"));

        // Optional fields missing, another language kept, offers.
        bilgi_.veri = js("{'uretildi': 'U', 'urun_surumu': 'S', 'belge_adi': 'A', 'standartlar': ['A', 3, ''], "
                         "'belgeler': {'tr': {'belge_no': 'T', 'x': 1}, 'de': {'belge_no': 'D'}}, "
                         "'risk': {'risk_no': 'R', 'kalan_riskler': [{'madde': 7, 'sira': 2}, {'madde': 2, 'sira': 1}]}, "
                         "'teklif': {'no': 'T-1', 'durum': 'taslak', 'kalemler': []}}");
        // Takes the same result with its data replaced, to see what happens to fields that are
        // missing. A record like this would not get through tbb, so the function must not rely on
        // optional fields.
        k = karvo_bag::yonetim_kaydi(bilgi_, js("{'proje_kodu': 'P', 'makine': 'M', 'belge_no': {'tr': 'T'}}"),
                                     js("{'standartlar': 'b12345678'}"), "x");
        QCOMPARE(duz(k["kilitli"]), duz(js("['belge_no', 'makine', 'proje_kodu']")));
        // A missing text at the top level becomes an empty text, while missing fields within risk
        // and teklif become null. Code reading the record has to expect both.
        QCOMPARE(json::metin(k["belge_turu"]), QString());
        QCOMPARE(json::metin(k["teklif_no"]), QString());
        QCOMPARE(duz(k["standartlar"]), duz(js("['A', 3, '']")));
        QCOMPARE(anahtarlar(k["belgeler"]), QStringList({"tr", "de"}));
        QCOMPARE(duz(k["belgeler"]["tr"]), duz(js("{'belge_no': 'T', 'x': 1}")));
        // The numbers keep the order of the list, 7 before 2, although sira would put 2 first; the
        // sorting is done by _maddeler alone.
        QCOMPARE(duz(k["risk"]), duz(js("{'risk_no': 'R', 'revizyon': null, 'tarih': null, 'onaylayan': null, "
                                         "'onay_zamani': null, 'maddeler': [7, 2]}")));
        // The offer is stored as a summary, without its items.
        QCOMPARE(duz(k["teklif"]), duz(js("{'no': 'T-1', 'revizyon': null, 'tarih': null, 'durum': 'taslak'}")));
        QCOMPARE(duz(k["uyarilar"]), QStringLiteral("[]"));
        QCOMPARE(duz(k["bloklar"]), duz(js("{'standartlar': 'b12345678'}")));
        // An empty object and, below, a list are both stored as null, so a reader of the record
        // needs just one test for "no offer".
        bilgi_.veri["teklif"] = js("{}");
        QVERIFY(karvo_bag::yonetim_kaydi(bilgi_, Deger::object(), Deger::object(), "x")["teklif"].is_null());
        bilgi_.veri["teklif"] = js("[1]");
        QVERIFY(karvo_bag::yonetim_kaydi(bilgi_, Deger::object(), Deger::object(), "x")["teklif"].is_null());
    }

    // ---------------------------------------------------------------- delivery record

    void teslim_verisi_data()
    {
        QTest::addColumn<QString>("kayit");
        QTest::addColumn<QString>("yol");  // the document file; "-": none
        QTest::addColumn<QString>("beklenen");  // JSON object of the keys checked
        // The first output has a field, pdfa, that the delivery must not pass on, and the paths
        // have a folder that must be cut off: 'yayin/Kılavuz_R0_TR.pdf' becomes the bare file
        // name. Two languages are needed to see that each file gets the number of its own
        // language.
        const QString cikti = "'ciktilar': [{'dosya': 'yayin/Kılavuz_R0_TR.pdf', 'dil': 'tr', 'tur': 'pdf', "
                              "'sha256': 'aa', 'boyut': 10, 'pdfa': null}, {'dosya': 'yayin/Kılavuz_R0_TR.docx', "
                              "'dil': 'tr', 'tur': 'docx', 'sha256': 'bb', 'boyut': 11}, {'dosya': "
                              "'yayin/Kılavuz_R0_EN.pdf', 'dil': 'en', 'tur': 'pdf', 'sha256': 'cc', 'boyut': 12}]";
        QTest::newRow("R0 notsuz")
            << "{'revizyon': 0, 'diller': ['tr', 'en'], " + cikti + "}" << "/tmp/x/Kılavuz.v2.tnvl"
            << "{'revizyon': 0, 'belge_adi': 'Karvo adı', 'kapak': {}, "
               "'degisiklik_notu': {'tr': 'İlk yayın', 'en': 'First issue'}, 'imzalar': {}, "
               "'dosyalar': [{'ad': 'Kılavuz_R0_TR.pdf', 'dil': 'tr', 'tur': 'pdf', 'boyut': 10, 'sha256': 'aa', "
               "'belge_no': 'BLG-T'}, {'ad': 'Kılavuz_R0_TR.docx', 'dil': 'tr', 'tur': 'docx', 'boyut': 11, "
               "'sha256': 'bb', 'belge_no': 'BLG-T'}, {'ad': 'Kılavuz_R0_EN.pdf', 'dil': 'en', 'tur': 'pdf', "
               "'boyut': 12, 'sha256': 'cc', 'belge_no': 'BLG-E'}]}";
        QTest::newRow("R0 yalnız tr, Türkçe not")
            << "{'revizyon': 0, 'diller': ['tr'], 'not': {'tr': 'Not'}, 'ciktilar': []}" << "-"
            << "{'degisiklik_notu': {'tr': 'Not'}}";
        // The standard text for a first issue is filled in language by language: the Turkish note
        // stays and just the empty English one is replaced.
        QTest::newRow("R0 Türkçe not, İngilizce yok")
            << "{'revizyon': 0, 'diller': ['tr', 'en'], 'not': {'tr': 'Not', 'en': ''}, 'ciktilar': []}" << "-"
            << "{'degisiklik_notu': {'tr': 'Not', 'en': 'First issue'}}";
        // After revision 0 there is no standard text. The missing Turkish note is delivered as an
        // empty one, so both published languages still appear.
        QTest::newRow("R1 boş not")
            << "{'revizyon': 1, 'diller': ['tr', 'en'], 'not': {'en': 'Fix'}, 'ciktilar': []}" << "-"
            << "{'revizyon': 1, 'degisiklik_notu': {'tr': '', 'en': 'Fix'}}";
        // An empty name drops the whole signature, its date included. The last signature shows the
        // opposite: its date is not in the dotted form that iso_tarih reads, so the name stays and
        // the date is empty.
        QTest::newRow("imzalar: kontrol eden yok")
            << "{'revizyon': 0, 'diller': ['tr'], 'adlar': {'hazirlayan': {'ad': 'Ayşe', 'tarih': '1.2.2026'}, "
               "'kontrol_eden': {'ad': '', 'tarih': '03.02.2026'}, 'onaylayan': {'ad': 'Can', 'tarih': '2026-02-04'}}, "
               "'ciktilar': []}"
            << "-"
            << "{'imzalar': {'hazirlayan': 'Ayşe', 'tarih': '2026-02-01', 'onaylayan': 'Can', 'onay_tarihi': ''}}";
        // The roles come out in a fixed order although the input has them reversed, and a
        // signature without a date gets an empty one.
        QTest::newRow("imzalar: üçü")
            << "{'revizyon': 0, 'diller': ['tr'], 'adlar': {'onaylayan': {'ad': 'C', 'tarih': '03.02.2026'}, "
               "'kontrol_eden': {'ad': 'B'}, 'hazirlayan': {'ad': 'A', 'tarih': '01.02.2026'}}, 'ciktilar': []}"
            << "-"
            << "{'imzalar': {'hazirlayan': 'A', 'tarih': '2026-02-01', 'kontrol_eden': 'B', 'kontrol_tarihi': '', "
               "'onaylayan': 'C', 'onay_tarihi': '2026-02-03'}}";
        // Of values in two languages the Turkish one is delivered. An empty Turkish value is
        // dropped and not replaced by the English one, as makine shows. belge_no and belge_adi do
        // not appear in the cover part; the name goes to its own field.
        QTest::newRow("kapak: Türkçeler, boşlar düşer, belge adı kapaktan")
            << "{'revizyon': 0, 'diller': ['tr'], 'kapak': {'firma': {'tr': 'Firma', 'en': 'Company'}, "
               "'makine': {'tr': '', 'en': 'Machine'}, 'proje_kodu': 'P-1', 'musteri': '', 'belge_no': 'X', "
               "'belge_adi': {'tr': 'Kapaktaki ad', 'en': 'Name'}}, 'ciktilar': []}"
            << "-" << "{'belge_adi': 'Kapaktaki ad', 'kapak': {'proje_kodu': 'P-1', 'firma': 'Firma'}}";
    }
    void teslim_verisi()
    {
        QFETCH(QString, kayit);
        QFETCH(QString, yol);
        QFETCH(QString, beklenen);
        const Deger karvo = js("{'dosya': 'B.tbb.json', 'sha256': 'ab', 'uretildi': '2026-11-22T14:05:00+03:00', "
                               "'belge_adi': 'Karvo adı', 'belgeler': {'tr': {'belge_no': 'BLG-T'}, "
                               "'en': {'belge_no': 'BLG-E'}}}");
        Belge b = belge_("kullanim_kilavuzu", Deger::array(), karvo);
        // Left unset for "-", which stands for a document that has not been saved to a file yet.
        if (yol != "-")
            b.yol = yol;
        const Deger v = karvo_bag::teslim_verisi(b, js(kayit));
        QCOMPARE(anahtarlar(v), QStringList({"bicim", "urun", "urun_surumu", "uretildi", "belge_kimligi",
                                             "kaynak_tur", "revizyon", "belge_adi", "kapak", "degisiklik_notu",
                                             "imzalar", "belge_bilgisi", "dosyalar"}));
        QCOMPARE(v["bicim"], Deger("tbt-1"));
        QCOMPARE(json::metin(v["urun"]), nv::AD);
        QCOMPARE(json::metin(v["urun_surumu"]), nv::SURUM);
        QCOMPARE(json::metin(v["uretildi"]), QStringLiteral("2026-03-03T09:05:07+00:00"));
        QCOMPARE(json::metin(v["belge_kimligi"]), QStringLiteral("nabcd1234"));
        QCOMPARE(json::metin(v["kaynak_tur"]), QStringLiteral("kullanim_kilavuzu"));
        QCOMPARE(duz(v["belge_bilgisi"]), duz(js("{'sha256': 'ab', 'uretildi': '2026-11-22T14:05:00+03:00'}")));
        // Only the keys a row names are compared, so each row can stay with its own subject; the
        // fields common to all rows are checked above.
        const Deger b_ = js(beklenen);
        for (auto it = b_.begin(); it != b_.end(); ++it)
            QCOMPARE(duz(v[it.key()]), duz(it.value()));
        // The text comparison above covers this only in rows that name the revision; here the
        // number's type is checked for all of them.
        QVERIFY(v["revizyon"].is_number_integer());
    }
    void teslim_verisi_belge_adi()
    {
        const Deger kayit = js("{'revizyon': 0, 'diller': ['tr'], 'ciktilar': []}");
        Belge b = belge_("kullanim_kilavuzu", Deger::array(), js("{'belge_adi': '', 'belgeler': {}}"));
        // The last step in the search for a name: no cover name, an empty one in the record and no
        // file path leave the fixed word.
        QCOMPARE(json::metin(karvo_bag::teslim_verisi(b, kayit)["belge_adi"]), QStringLiteral("Belge"));
        b.yol = QStringLiteral("/tmp/a/Şartname.v1.tnvl");
        // With a path the file name is used and only its last ending is removed, so the ".v1"
        // stays.
        QCOMPARE(json::metin(karvo_bag::teslim_verisi(b, kayit)["belge_adi"]), QStringLiteral("Şartname.v1"));
        // A published language without a number cannot be delivered.
        QVERIFY(ortak::hatasi<karvo_bag::VeriHatasi>([&] {
            // The record has no entry for tr. An error is better here than a delivery with an
            // empty number, which nobody could assign to a document.
            karvo_bag::teslim_verisi(b, js("{'revizyon': 0, 'diller': ['tr'], 'ciktilar': [{'dosya': 'yayin/a.pdf', "
                                           "'dil': 'tr', 'tur': 'pdf', 'sha256': 'a', 'boyut': 1}]}"));
        }));
    }

    // ---------------------------------------------------------------- writing the delivery

    // A delivery of a real document information, with Turkish letters.
    Deger teslim()
    {
        // This function returns a value, so Qt Test does not take it for a test although it stands
        // among the slots. It reads through bilgi_oku and so needs a working tbb each time.
        const auto r = karvo_bag::bilgi_oku(KILAVUZ_BILGISI);
        Belge b = belge_("kullanim_kilavuzu", Deger::array(),
                         karvo_bag::yonetim_kaydi(r, karvo_bag::kapak_degerleri(r.veri, "kullanim_kilavuzu"),
                                                  Deger::object(), "x"));
        b.yol = klasor.filePath(QStringLiteral("Kılavuz İĞŞ.tnvl"));
        // The digest of three bytes, matching the size 3 given for both files below.
        const QString oz = dosya::sha256(QByteArray("pdf"));
        return karvo_bag::teslim_verisi(
            b, js("{'revizyon': 0, 'diller': ['tr', 'en'], 'not': {}, 'kapak': {'proje_adi': 'Şişe İĞŞ'}, "
                  "'adlar': {'hazirlayan': {'ad': 'Ayşe Öz', 'tarih': '01.12.2026'}}, 'ciktilar': ["
                  "{'dosya': 'yayin/Kılavuz İĞŞ_R0_TR.pdf', 'dil': 'tr', 'tur': 'pdf', 'sha256': '" + oz +
                  "', 'boyut': 3}, {'dosya': 'yayin/Kılavuz İĞŞ_R0_EN.pdf', 'dil': 'en', 'tur': 'pdf', 'sha256': '" +
                  oz + "', 'boyut': 3}]}"));
    }

    void teslim_yaz()
    {
        const Deger v = teslim();
        // Shows first that the record itself is valid, so a failure further down can only come
        // from the writing.
        QCOMPARE(karvo_bag::modul("tbt")->denetle(v), QStringList());
        const QString yol = klasor.filePath(QStringLiteral("Kılavuz İĞŞ_R0.tbt.json"));
        QFile::remove(yol);
        const QString oz = karvo_bag::teslim_yaz(v, yol);
        const QByteArray bayt = dosya::oku(yol);
        QCOMPARE(oz, dosya::sha256_dosya(yol));
        QCOMPARE(oz, dosya::sha256(bayt));
        QVERIFY(bayt.contains("\"proje_adi\": \"Şişe İĞŞ\""));
        // One blank for each level: the fields at the top have one, those within imzalar two. A
        // writer that indented by two would put four here.
        QVERIFY(bayt.contains("\"imzalar\": {\n  \"hazirlayan\": \"Ayşe Öz\""));
        QVERIFY(bayt.endsWith("}\n"));
        QVERIFY(!bayt.endsWith("\n\n"));
        QVERIFY(!bayt.contains("\\u"));
        QVERIFY(!bayt.startsWith("\xEF\xBB\xBF"));
        // Parsing and writing again must give the same bytes; this fixes layout, order of keys and
        // the final line break together.
        QCOMPARE(json::yaz_bayt(json::oku(bayt), {json::Bicim::Girintili, false, true}), bayt);
        // Karvo reads it back: the record, no message.
        const auto [veri, iletiler] = karvo_bag::modul("tbt")->oku_yol(yol);
        QCOMPARE(iletiler, QStringList());
        QCOMPARE(duz(veri), duz(v));

        // A second write to the same path fails and leaves the first bytes.
        Deger ikinci = v;
        ikinci["belge_adi"] = "başka";
        // The second record differs, so an overwrite would show in the bytes. The error type tells
        // the caller that the file already exists and that it is not a disk problem.
        const auto h = ortak::hatasi<DosyaHatasi>([&] { karvo_bag::teslim_yaz(ikinci, yol); });
        QVERIFY(h);
        QCOMPARE(h->tur(), DosyaHatasi::Tur::Var);
        QCOMPARE(dosya::oku(yol), bayt);
    }

    void teslim_yaz_reddi()
    {
        const QString yol = klasor.filePath(QStringLiteral("ret_R0.tbt.json"));
        QFile::remove(yol);
        // Seven problems: the first five, in the validator's order, no count.
        Deger v = teslim();
        // From here each line spoils one field, seven in all. That is more than the five a message
        // may hold, so the cut can be seen.
        v["urun"] = 1;
        v["urun_surumu"] = "";
        v["uretildi"] = "2026-03-03 09:05";
        v["belge_kimligi"] = "x";
        v["kaynak_tur"] = "mektup";
        v["revizyon"] = -1;
        v["belge_adi"] = "";
        const QStringList sorunlar = karvo_bag::modul("tbt")->denetle(v);
        // Guards the comparison below: with five problems or fewer it would pass even if nothing
        // were cut.
        QCOMPARE(sorunlar.size(), 7);
        QCOMPARE(belge_hatasi([&] { karvo_bag::teslim_yaz(v, yol); }),
                 QStringLiteral("Teslim dosyası Karvo'in biçimine uymuyor: ") + sorunlar.mid(0, 5).join("; "));
        QVERIFY(!QFileInfo::exists(yol));

        // Another format tag of the validator.
        gelistirme_kopyasi("tbt", TBT_ESKI);
        // tbt has already been loaded above, so without the reset the good validator would go on
        // answering in spite of the new file.
        karvo_bag::test::sifirla();
        QCOMPARE(belge_hatasi([&] { karvo_bag::teslim_yaz(teslim(), yol); }),
                 QStringLiteral("Karvo teslim biçimi tbt-0; NUVEL tbt-1 yazıyor (program güncel değil)."));
        QVERIFY(!QFileInfo::exists(yol));

        // No validator, though the folder is writable.
        QDir(gelistirme).removeRecursively();
        // Only tbt is removed here. tbb must stay, because teslim() reads the sample through it
        // before anything is written.
        QFile::remove(QDir(paket).filePath(dosya_adi("tbt")));
        karvo_bag::test::sifirla();
        // The lambda also builds the delivery, so the sentence about tbt shows that reading with
        // tbb still worked and only the writing was refused.
        QCOMPARE(belge_hatasi([&] { karvo_bag::teslim_yaz(teslim(), yol); }), TBT_YOK);
        QVERIFY(!QFileInfo::exists(yol));
    }

    void teslim_yaz_yazma_hatasi()
    {
        const QString yol = klasor.filePath(QStringLiteral("bozuk_R0.tbt.json"));
        QFile::remove(yol);
        // The hook runs when the target has already been created but its content is not finished,
        // which its first line confirms. The error it throws stands for a disk that fills up at
        // that moment.
        karvo_bag::test::yazmadan_once_ayarla([](const QString& y) {
            QVERIFY(QFileInfo::exists(y));
            throw DosyaHatasi(DosyaHatasi::Tur::Genel, y, QStringLiteral("Disk dolu."));
        });
        const auto h = ortak::hatasi<DosyaHatasi>([&] { karvo_bag::teslim_yaz(teslim(), yol); });
        QVERIFY(h);
        // The error must arrive unchanged: the removal of the file that follows the failure may
        // not replace it with one of its own.
        QCOMPARE(QString::fromUtf8(h->what()), QStringLiteral("Disk dolu."));
        // No half-written delivery may remain. It could be taken for a real one, and it would
        // block the next attempt, since teslim_yaz refuses a path that exists.
        QVERIFY(!QFileInfo::exists(yol));
    }
};

// Creates a QCoreApplication without any GUI, which initTestCase needs for applicationDirPath, so
// the tests run without a display.
QTEST_GUILESS_MAIN(KarvoBagTest)
#include "test_karvo_bag.moc"
