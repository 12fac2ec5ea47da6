// Pelko's objects list: reading and checking the file, its content digest,
// the tables built from it, the import preview, its text and applying it.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "ortak.h"
#include "nv/belge.h"
#include "nv/dosya.h"
#include "nv/json.h"
#include "nv/pelko_bag.h"
#include "nv/sozluk_bag.h"
#include "nv/taslak.h"
#include "nv/zaman.h"

using namespace nv;
using nv::json::Deger;
using ortak::js;
namespace pb = nv::pelko_bag;

// Lets a Deger travel through QVariant, which QTest::addColumn and QFETCH use for the data rows.
// The macro has to stand at global scope and before the first use of the type in a column.
Q_DECLARE_METATYPE(Deger)

namespace {

const QString PAKET = QStringLiteral(NV_PAKET_TASLAKLAR);
// The build hands NV_TEST_VERI over as a string literal; the folder name joins it by literal
// concatenation, so the macro must stay a quoted string.
const QString VERI = QStringLiteral(NV_TEST_VERI "/pelko_bag");
// Content digest of the unchanged sample, pinned here. It has to be renewed when a value that
// counts in the sample changes or when the rule of icerik_ozeti changes; ozet_data lists which
// values count and which do not.
const QString ORNEK_OZETI = QStringLiteral("2f49638ca7b120499c2c34a133b3b931946a24739f499d6261837d2325089b1c");
// Designations of the sample in file order. The tests lean on this order: index 1 is -Q1, index 2
// is -X1:1, and mid(0, 4) gives the list that sade() leaves.
const QStringList ORNEK_ADLARI{"-PE1", "-Q1", "-X1:1", "-S0", "-B7"};

// Parses the file anew at each call, so a test may change its copy without touching the next one.
Deger ornek() { return json::oku(ortak::dosya_oku(VERI + QStringLiteral("/ornek.ttn.json"))); }

// A sample without warnings and with only known object types.
Deger sade()
{
    // Index 4 is -B7, whose type (sensor) is not a known one and raises a warning; the file's own
    // warning names it too. With both gone a preview of this list has no warnings, and indexes 0
    // to 3 still match ORNEK_ADLARI.
    Deger v = ornek();
    v["nesneler"].erase(4);
    v.erase("uyarilar");
    return v;
}

// A small valid file record with further members (a repeated key takes the
// later value) and members removed.
Deger kucuk(const QByteArray& ek = {}, const QStringList& sil = {})
{
    // The text of ek lands after the built-in members, which is why it can replace one:
    // kucuk("'bicim': 'ttn-2'") yields a record whose format is ttn-2. There is no cover and no
    // warnings member, so the plain record also shows that both may be missing.
    Deger v = js("{'bicim': 'ttn-1', 'urun': 'TESSAL PELKO', 'belge_kimligi': '0a1b2c3d4e5f', "
                 "'besleme': {'besleme_gerilimi': '400 V', 'besleme_frekansi': '50 Hz', 'tam_yuk_akimi': '16 A', "
                 "'kisa_devre_dayanimi': '6 kA', 'koruma_derecesi': 'IP54'}, 'nesneler': []" +
                 (ek.isEmpty() ? QByteArray() : ", " + ek) + "}");
    // Removal comes after parsing, so a name in sil is gone even when ek has just set it.
    for (const QString& a : sil)
        v.erase(json::s(a));
    return v;
}

QStringList metinler(const Deger& l)
{
    // Turns a JSON list into a QStringList, so that it can be compared with the constants and a
    // failed comparison prints readable texts.
    QStringList s;
    for (const Deger& d : l)
        s << json::metne(d);
    return s;
}

// The first cells of the rows of a table.
QStringList ilk_hucreler(const Deger& tablo)
{
    // The first column holds the designation, so the result gives the objects of a table in row
    // order.
    QStringList s;
    for (const Deger& r : tablo["satirlar"])
        s << json::metne(r[0]);
    return s;
}

// The user's cells (Measured, Result) of a row.
QStringList olcum(const Deger& satir) { return metinler(Deger(satir.begin() + 5, satir.end())); }

// Looks the position up by the block's id, not by its address. The pointer is dereferenced, so it
// must not be null and must still point into a living block list.
int sira(const belge::Belge& b, const Deger* blok) { return b.sira(json::metin((*blok)["kimlik"])); }

}  // namespace

// The test slots share one temporary folder and one fixed clock; documents are made new in each
// slot. A slot whose name has a partner ending in _data runs once for each row of that partner.
class PelkoBag : public QObject {
    Q_OBJECT

    QTemporaryDir gecici;

    // Writes `v` as a file of the temporary folder and reads it.
    pb::ObjectsListRead oku(const Deger& v, const QString& ad = QStringLiteral("hat.ttn.json"))
    {
        // The default name is used again and again, so a later call overwrites the earlier file;
        // what was read stays valid because the result holds its own data. The name matters where
        // messages are checked, since the reader puts it in front of each problem.
        const QString yol = gecici.filePath(ad);
        ortak::dosya_yaz(yol, json::yaz_bayt(v));
        return pb::bilgi_oku(yol);
    }

    // A test report takes both tables, supply and objects. It has a table of electrical tests,
    // around which the two are placed.
    static belge::Belge rapor() { return taslak::yeni_belge(QStringLiteral("test_raporu")); }
    // A general description takes the supply table alone, behind its technical data, and never
    // gets a table of objects.
    static belge::Belge tanim() { return taslak::yeni_belge(QStringLiteral("genel_tanim")); }

private slots:
    void initTestCase()
    {
        // Set before the reset in the next step, so that whatever is loaded after the reset
        // already finds the variable.
        qputenv("TS_NUVEL_AILE", QByteArray(NV_AILE_PAKET));
        sozluk_bag::test::sifirla();
        // The templates must be in place before rapor() or tanim() is called, as both create their
        // document from a template by name.
        ortak::klasoru_kopyala(PAKET, taslak::KLASOR());
        QVERIFY(gecici.isValid());
        // Fixed at 2 March 2026, 09:05, so that the time of import can be compared as text:
        // "02.03.2026 09:05" in m() and in the record checked by ilk_uygulama().
        zaman::saat_ayarla([] { return QDateTime(QDate(2026, 3, 2), QTime(9, 5)); });
    }

    void cleanupTestCase() { zaman::saat_ayarla({}); }

    void sabitler()
    {
        // The columns that belong to the user are known in two places: here for carrying
        // measurements over, and in belge for what stays writable in the objects table. If they
        // drifted apart, an import would overwrite cells the user may fill, or keep cells the user
        // cannot reach.
        QCOMPARE(pb::OLCUM(), belge::PK_SERBEST.value("nesneler"));
        QCOMPARE(pb::OLCUM(), (QList<int>{5, 6}));
        for (const Deger* t : {&pb::BESLEME_TABLOSU, &pb::NESNE_TABLOSU}) {
            int toplam = 0;
            for (const Deger& g : (*t)["genislikler"])
                toplam += g.get<int>();
            // Widths are shares of the whole, so they must add up to 100, and the next check asks
            // for one width per column. Adding a column means giving it a share taken from the
            // others.
            QCOMPARE(toplam, 100);
            QCOMPARE((*t)["sutunlar"].size(), (*t)["genislikler"].size());
        }
        QCOMPARE(ortak::duz(pb::NESNE_TABLOSU["metin"]), QStringLiteral(R"({"tr": "Test edilecek nesneler", "en": "Items to be tested"})"));
        QCOMPARE(ortak::duz(pb::EVET), QStringLiteral(R"({"tr": "evet", "en": "yes"})"));
        // Each supply key needs a readable name for the preview text and a dictionary term for the
        // table row; the loop catches a key added to the list without one of them.
        QCOMPARE(pb::BESLEME.size(), 5);
        for (const QString& a : pb::BESLEME)
            QVERIFY(pb::BESLEME_ADI.contains(a) && pb::BESLEME_TERIMI.contains(a));
    }

    // ------------------------------------------------------------ reading

    void okuma()
    {
        // A relative path with a detour: the record holds the name and the clean absolute path.
        QDir::setCurrent(gecici.path());
        // The detour has to exist: the system resolves "alt/.." step by step, so opening the path
        // as given would fail without the folder.
        QVERIFY(QDir().mkpath("alt"));
        QFile::copy(VERI + "/ornek.ttn.json", gecici.filePath("ornek.ttn.json"));
        const pb::ObjectsListRead r = pb::bilgi_oku(QStringLiteral("alt/../ornek.ttn.json"));
        QCOMPARE(r.hatalar, QStringList());
        QCOMPARE(r.dosya, QStringLiteral("ornek.ttn.json"));
        // The current folder was set to the temporary one, so the relative path resolves there;
        // the "alt/.." part must be gone from the stored path.
        QCOMPARE(r.yol, QDir(gecici.path()).absoluteFilePath("ornek.ttn.json"));
        // Two digests with different jobs: sha256 covers the bytes of the file, icerik covers
        // chosen values of the parsed record. The part with the byte-order mark shows them apart,
        // since three more bytes change the first and leave the second.
        QCOMPARE(r.sha256, dosya::sha256_dosya(gecici.filePath("ornek.ttn.json")));
        QCOMPARE(r.icerik, ORNEK_OZETI);
        QCOMPARE(r.veri, ornek());

        // With a byte-order mark: taken, same content digest, another file digest.
        const QByteArray bom = "\xEF\xBB\xBF" + ortak::dosya_oku(VERI + "/ornek.ttn.json");
        ortak::dosya_yaz(gecici.filePath("bom.ttn.json"), bom);
        const pb::ObjectsListRead b = pb::bilgi_oku(gecici.filePath("bom.ttn.json"));
        QCOMPARE(b.hatalar, QStringList());
        QCOMPARE(b.icerik, ORNEK_OZETI);
        QCOMPARE(b.sha256, dosya::sha256(bom));
        QVERIFY(b.sha256 != r.sha256);
    }

    void okunamayan()
    {
        const QString yok = gecici.filePath("yok.ttn.json");
        // The reason in brackets is the system's own error text, here for a file that does not
        // exist.
        pb::ObjectsListRead r = pb::bilgi_oku(yok);
        QCOMPARE(r.hatalar, QStringList{"Dosya açılamadı: yok.ttn.json (No such file or directory)"});
        QVERIFY(r.veri.is_null());
        // Nothing was read, so there is no file digest either. That differs from cozulemeyen(),
        // where the bytes were read and only their meaning failed, and the digest is kept.
        QCOMPARE(r.sha256, QString());
        QCOMPARE(r.icerik, QString());
        QCOMPARE(r.yol, yok);

        // A folder cannot be read as a file; the message never names the path.
        QVERIFY(QDir(gecici.path()).mkpath("klasor.ttn.json"));
        r = pb::bilgi_oku(gecici.filePath("klasor.ttn.json"));
        QCOMPARE(r.hatalar.size(), 1);
        QVERIFY2(r.hatalar[0].startsWith("Dosya açılamadı: klasor.ttn.json ("), qPrintable(r.hatalar[0]));
        QVERIFY(!r.hatalar[0].contains(gecici.path()));
        QCOMPARE(r.sha256, QString());

        // A FIFO is refused at once, never waited for.
        const QString boru = gecici.filePath("boru.ttn.json");
        // Opening a FIFO for reading normally blocks until some process opens it for writing, and
        // none does here. The reader therefore has to look at the kind of file before it waits for
        // data.
        QCOMPARE(::mkfifo(QFile::encodeName(boru).constData(), 0600), 0);
        // Run in a second thread, so that a reader that blocks fails this test after 20 seconds
        // and does not hang the whole program.
        auto is = std::async(std::launch::async, [&] { return pb::bilgi_oku(boru); });
        const bool bitti = is.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        // A future from std::async waits for its thread when it is destroyed. If the reader still
        // hangs, the pipe has to be released first, or the failing check below would leave the
        // function and block for good.
        if (!bitti)
            ortak::boruyu_birak(boru);
        QVERIFY(bitti);
        // The result can be taken from the future once only, so it is moved into r and checked
        // from there.
        r = is.get();
        QCOMPARE(r.hatalar, QStringList{QString::fromUtf8("Dosya açılamadı: boru.ttn.json (sıradan bir dosya değil)")});
    }

    void cozulemeyen_data()
    {
        // Four inputs that can be read as bytes but give no JSON value. In the last one a single
        // byte-order mark is dropped; the second mark is then left in front of the braces and is
        // no valid start of JSON.
        QTest::addColumn<QByteArray>("bayt");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("invalid UTF-8") << QByteArray("{\"bicim\": \"ttn-1\xff\"}");
        QTest::newRow("broken JSON") << QByteArray("{\"bicim\": ");
        QTest::newRow("two marks") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF{}");
    }

    void cozulemeyen()
    {
        QFETCH(QByteArray, bayt);
        ortak::dosya_yaz(gecici.filePath("bozuk.json"), bayt);
        const pb::ObjectsListRead r = pb::bilgi_oku(gecici.filePath("bozuk.json"));
        QCOMPARE(r.hatalar.size(), 1);
        // The fixed beginning has 22 characters, so a length above 24 asks for at least three
        // characters of actual reason after it.
        QVERIFY2(r.hatalar[0].startsWith("bozuk.json okunamadı: ") && r.hatalar[0].size() > 24,
                 qPrintable(r.hatalar[0]));
        // The digest is taken from the raw bytes before parsing, so it is known even for a file
        // that cannot be parsed.
        QCOMPARE(r.sha256, dosya::sha256(bayt));
        QVERIFY(r.veri.is_null());
        QCOMPARE(r.icerik, QString());
    }

    void denetim_data()
    {
        // Each row gives a record and the exact list of problems in the order denetle() reports
        // them: product, id, supply, cover, warnings, objects. An empty list means the record is
        // accepted.
        QTest::addColumn<Deger>("v");
        QTest::addColumn<QStringList>("sorunlar");
        const QString tur = QStringLiteral(". nesnede tanıtma ya da tür yok");
        const QString kimlik = QStringLiteral("belge kimliği 12 onaltılık hane olmalı");

        QTest::newRow("valid") << kucuk() << QStringList();
        QTest::newRow("sample") << ornek() << QStringList();
        // Anything but a JSON object ends the check with one message, as there are no members to
        // look at.
        QTest::newRow("list") << js("[{'bicim': 'ttn-1'}]")
                              << QStringList{"test edilecek nesneler dosyası değil (JSON nesnesi bekleniyor)"};
        QTest::newRow("text") << Deger("ttn-1")
                              << QStringList{"test edilecek nesneler dosyası değil (JSON nesnesi bekleniyor)"};
        // The format is judged first and ends the check. This record also lacks the product and
        // the supply and has a bad id, yet only the format is reported, because the rules for
        // ttn-1 do not apply to another format.
        QTest::newRow("ttn-2 alone")
            << kucuk("'bicim': 'ttn-2', 'belge_kimligi': 'x'", {"urun", "besleme"})
            << QStringList{"biçimi 'ttn-2'; NUVEL ttn-1 okur (PELKO daha yeni bir biçimle yazdıysa NUVEL'ı güncelleyin)"};
        // A missing tag counts as a foreign format and is written as None in the message.
        QTest::newRow("no tag")
            << kucuk({}, {"bicim"})
            << QStringList{"biçimi None; NUVEL ttn-1 okur (PELKO daha yeni bir biçimle yazdıysa NUVEL'ı güncelleyin)"};
        // Once the format fits, the check collects problems and goes on. The id here has eleven
        // digits, one short, so three messages come together.
        QTest::newRow("missing fields")
            << kucuk("'belge_kimligi': '0a1b2c3d4e5'", {"urun", "besleme"})
            << QStringList{"ürün None (beklenen TESSAL PELKO)", kimlik, "besleme bilgisi yok"};
        QTest::newRow("other product") << kucuk("'urun': 'TESSAL pelko'")
                                       << QStringList{"ürün 'TESSAL pelko' (beklenen TESSAL PELKO)"};
        QTest::newRow("product true") << kucuk("'urun': true") << QStringList{"ürün True (beklenen TESSAL PELKO)"};
        // The id must be exactly twelve hexadecimal digits in lower case. Capitals, a thirteenth
        // digit and an empty text are each refused with the same message.
        QTest::newRow("id upper case") << kucuk("'belge_kimligi': '0A1B2C3D4E5F'") << QStringList{kimlik};
        QTest::newRow("id thirteen") << kucuk("'belge_kimligi': '0a1b2c3d4e5f0'") << QStringList{kimlik};
        // Guards the end of the match: a pattern ending in a plain dollar sign would also accept
        // twelve digits followed by a line break.
        QTest::newRow("id line break") << kucuk("'belge_kimligi': '0a1b2c3d4e5f\\n'") << QStringList{kimlik};
        QTest::newRow("id empty") << kucuk("'belge_kimligi': ''") << QStringList{kimlik};
        QTest::newRow("id missing") << kucuk({}, {"belge_kimligi"}) << QStringList{kimlik};
        QTest::newRow("id true") << kucuk("'belge_kimligi': true") << QStringList{kimlik};
        // A number is accepted when its written form fits: 123456789012 has twelve digits. The
        // value true in the row above does not fit in any form.
        QTest::newRow("id number") << kucuk("'belge_kimligi': 123456789012") << QStringList();
        // The five supply keys must be present as texts, but they may be blank: '' and ' ' pass
        // here and only the absent key is reported. Blank values are dealt with later, as a
        // warning in the preview.
        QTest::newRow("supply key missing")
            << kucuk("'besleme': {'besleme_gerilimi': '', 'besleme_frekansi': ' ', 'tam_yuk_akimi': '16 A', "
                     "'kisa_devre_dayanimi': '6 kA'}")
            << QStringList{"besleme alanı 'koruma_derecesi' yok"};
        QTest::newRow("supply not texts")
            << kucuk("'besleme': {'besleme_gerilimi': 400, 'besleme_frekansi': null, 'tam_yuk_akimi': '16 A', "
                     "'kisa_devre_dayanimi': '6 kA', 'koruma_derecesi': 'IP54'}")
            << QStringList{"besleme alanı 'besleme_gerilimi' yok", "besleme alanı 'besleme_frekansi' yok"};
        QTest::newRow("supply list") << kucuk("'besleme': []") << QStringList{"besleme bilgisi yok"};
        // An absent cover is fine, as the plain record shows, but one that is present has to be an
        // object, even an empty one. The same holds for the warnings, which must be a list if they
        // are there; their items are not looked at.
        QTest::newRow("cover null") << kucuk("'kapak': null") << QStringList{"kapak bir nesne olmalı"};
        QTest::newRow("cover empty") << kucuk("'kapak': {}") << QStringList();
        QTest::newRow("warnings null") << kucuk("'uyarilar': null") << QStringList{"uyarılar bir liste olmalı"};
        QTest::newRow("warnings object") << kucuk("'uyarilar': {}") << QStringList{"uyarılar bir liste olmalı"};
        QTest::newRow("warnings of any items") << kucuk("'uyarilar': [1, null, {}]") << QStringList();
        QTest::newRow("no objects")
            << kucuk("'urun': 'x', 'uyarilar': 5", {"nesneler"})
            << QStringList{"ürün 'x' (beklenen TESSAL PELKO)", "nesneler listesi yok"};
        // Objects are counted from 1. The third passes: '-X1:1 ' with a blank is another
        // designation than '-X1:1', and an empty type is allowed. The fifth lacks a type and is
        // not remembered, so -Y in the sixth is no repetition. The fourth and the eighth each
        // report -X1:1 again.
        QTest::newRow("objects")
            << kucuk("'nesneler': [{'tanitma': '-X1:1', 'tur': 'klemens'}, {'tanitma': ' \\t', 'tur': 'pe'}, "
                     "{'tanitma': '-X1:1 ', 'tur': ''}, {'tanitma': '-X1:1', 'tur': 'pe'}, {'tanitma': '-Y'}, "
                     "{'tanitma': '-Y', 'tur': 'pe'}, 5, {'tanitma': '-X1:1', 'tur': 'x'}, {'tur': 'pe'}]")
            << QStringList{"2" + tur, "tanıtma iki kez: -X1:1", "5" + tur, "7" + tur, "tanıtma iki kez: -X1:1",
                           "9" + tur};
    }

    void denetim()
    {
        QFETCH(Deger, v);
        QFETCH(QStringList, sorunlar);
        // The same record is judged twice, directly and then through a file, so that the reader
        // cannot drop or reorder what denetle() finds.
        QCOMPARE(pb::denetle(v), sorunlar);

        // The reader puts the file name before each problem and keeps no data.
        const pb::ObjectsListRead r = oku(v, QStringLiteral("d.ttn.json"));
        QStringList beklenen;
        for (const QString& s : sorunlar)
            beklenen << "d.ttn.json: " + s;
        QCOMPARE(r.hatalar, beklenen);
        // Data and content digest are there exactly when there are no problems, while the file
        // digest is there in both cases. A caller can therefore rely on the data being null
        // whenever there are errors.
        QCOMPARE(r.veri.is_null(), !sorunlar.isEmpty());
        QCOMPARE(r.icerik.isEmpty(), !sorunlar.isEmpty());
        QVERIFY(!r.sha256.isEmpty());
    }

    // ------------------------------------------------------------ content digest

    void ozet_data()
    {
        QTest::addColumn<Deger>("v");
        QTest::addColumn<bool>("ayni");
        const Deger o = ornek();
        // Applies one change to a fresh copy of the sample, so that rows do not influence each
        // other.
        const auto degis = [&o](const std::function<void(Deger&)>& f) {
            Deger v = o;
            f(v);
            return v;
        };
        QTest::newRow("new time") << degis([](Deger& v) { v["uretildi"] = "2027-01-01T00:00:00+03:00"; }) << true;
        // None of these values reaches a table or the cover, so a new product version or an
        // unknown member must not make the list look changed.
        QTest::newRow("product version, project file, warnings, unknown fields")
            << degis([](Deger& v) {
                   v["urun_surumu"] = "9";
                   v["belge"] = "x";
                   v["uyarilar"] = Deger::array();
                   v["yeni"] = 1;
                   v["kapak"]["diger"] = 2;
                   v["nesneler"][0]["not"] = "n";
               })
            << true;
        // Writes the members in sorted order and reads them back; the digest must not depend on
        // the order in which a writer puts the members of an object.
        QTest::newRow("member order") << json::oku(json::yaz_bayt(o, {json::Bicim::DuzSirali})) << true;
        // Supply and cover values are trimmed before they are digested, just as they are when they
        // are written to the cover.
        QTest::newRow("spaces around values") << degis([](Deger& v) {
            v["besleme"]["tam_yuk_akimi"] = "  32 A\t";
            v["kapak"]["makine"] = "\nPK-300 ";
        }) << true;
        QTest::newRow("cover missing") << degis([](Deger& v) { v.erase("kapak"); }) << false;
        // The order of the objects counts, since it is the order of the table's rows.
        QTest::newRow("object moved") << degis([](Deger& v) { std::swap(v["nesneler"][0], v["nesneler"][1]); })
                                      << false;
        QTest::newRow("object removed") << degis([](Deger& v) { v["nesneler"].erase(2); }) << false;
        QTest::newRow("location") << degis([](Deger& v) { v["nesneler"][0]["yer"] = "+A2"; }) << false;
        // A designation is taken literally: the blank at the end makes it another object, in
        // keeping with the check for repetitions.
        QTest::newRow("designation") << degis([](Deger& v) { v["nesneler"][0]["tanitma"] = "-PE1 "; }) << false;
        QTest::newRow("type") << degis([](Deger& v) { v["nesneler"][4]["tur"] = "pe"; }) << false;
        QTest::newRow("safety mark") << degis([](Deger& v) { v["nesneler"][0]["guvenlik_devresi"] = true; }) << false;
        QTest::newRow("terminal end") << degis([](Deger& v) { v["nesneler"][2]["dis"][0] = "-M1:V1"; }) << false;
        QTest::newRow("supply value") << degis([](Deger& v) { v["besleme"]["besleme_frekansi"] = "60 Hz"; }) << false;
    }

    void ozet()
    {
        QFETCH(Deger, v);
        QFETCH(bool, ayni);
        // The unchanged sample is digested first. Without this, rows that expect a difference
        // would also pass if the digest were wrong for every record.
        QCOMPARE(pb::icerik_ozeti(ornek()), ORNEK_OZETI);
        QCOMPARE(pb::icerik_ozeti(v) == ORNEK_OZETI, ayni);
    }

    void m()
    {
        // Blanks and control characters go at both ends, among them \x1c, which QString::trimmed
        // would leave. The two blanks between the words stay.
        QCOMPARE(pb::_m(Deger(" \t\n iki  kelime \r\x1c")), QStringLiteral("iki  kelime"));
        // A value that is not a text gives an empty text and is not converted, so a number in the
        // description or location does not show up in a cell.
        for (const Deger& d : {Deger(5), Deger(), Deger(true), js("['a']"), js("{'a': 'b'}")})
            QCOMPARE(pb::_m(d), QString());
        QCOMPARE(pb::_simdi(), QStringLiteral("02.03.2026 09:05"));
    }

    // ------------------------------------------------------------ tables

    void hucreler_data()
    {
        // A row has seven cells: designation, type, description, location, safety, and the two for
        // the user, which start empty. Known types become a dictionary term that is resolved
        // later; the description of a terminal becomes a text in two languages.
        QTest::addColumn<Deger>("x");
        QTest::addColumn<QString>("satir");
        // For a terminal the list of its ends takes the place of the description, so 'p' is not
        // shown.
        QTest::newRow("terminal")
            << js("{'tanitma': '-X1:1', 'tur': 'klemens', 'aciklama': 'p', 'ic': ['-K1:2'], 'dis': ['-M1:U1']}")
            << R"(["-X1:1", "{terim:Klemens}", {"tr": "iç: -K1:2 · dış: -M1:U1", "en": "internal: -K1:2 · external: -M1:U1"}, "", "", "", ""])";
        QTest::newRow("internal side only")
            << js("{'tanitma': '-X2:3', 'tur': 'klemens', 'ic': ['-S0:12']}")
            << R"(["-X2:3", "{terim:Klemens}", {"tr": "iç: -S0:12", "en": "internal: -S0:12"}, "", "", "", ""])";
        // Ends are joined with a comma and are not trimmed, hence the two blanks after "iç:". A
        // side without ends is left out together with its label and the dot between the sides.
        QTest::newRow("two ends, empty external side")
            << js("{'tanitma': 'a', 'tur': 'klemens', 'ic': [' -K1:1', '-K2:1'], 'dis': []}")
            << R"(["a", "{terim:Klemens}", {"tr": "iç:  -K1:1, -K2:1", "en": "internal:  -K1:1, -K2:1"}, "", "", "", ""])";
        QTest::newRow("external side only")
            << js("{'tanitma': 'a', 'tur': 'klemens', 'ic': [], 'dis': ['-M1:U1']}")
            << R"(["a", "{terim:Klemens}", {"tr": "dış: -M1:U1", "en": "external: -M1:U1"}, "", "", "", ""])";
        // With no ends on either side the cell falls back to the description, trimmed. The next
        // row shows that a side which is not a list counts as empty.
        QTest::newRow("terminal without ends")
            << js("{'tanitma': 'a', 'tur': 'klemens', 'aciklama': ' Pelko ', 'ic': [], 'dis': []}")
            << R"(["a", "{terim:Klemens}", "Pelko", "", "", "", ""])";
        QTest::newRow("terminal, no lists")
            << js("{'tanitma': 'a', 'tur': 'klemens', 'aciklama': 'P', 'ic': 'x', 'dis': 5}")
            << R"(["a", "{terim:Klemens}", "P", "", "", "", ""])";
        // Items of the list are turned into text one by one: 1 becomes "1" and null becomes
        // nothing, which leaves the comma at the end. A number in place of the list of external
        // ends drops that side.
        QTest::newRow("ends that are no texts")
            << js("{'tanitma': 'a', 'tur': 'klemens', 'ic': [1, null], 'dis': 7}")
            << R"(["a", "{terim:Klemens}", {"tr": "iç: 1, ", "en": "internal: 1, "}, "", "", "", ""])";
        // Ends are used for terminals only; another type keeps its description even if the record
        // carries both lists.
        QTest::newRow("protective conductor with ends")
            << js("{'tanitma': '-PE1', 'tur': 'pe', 'aciklama': 'Bara', 'ic': ['a'], 'dis': ['b'], 'yer': ' +A1 '}")
            << R"(["-PE1", "{terim:Koruma İletkeni}", "Bara", "+A1", "", "", ""])";
        // Types are compared with regard to case, so 'Klemens' is not a known one: it is written
        // as it stands and its ends are ignored. The designation keeps its blanks.
        QTest::newRow("capital terminal")
            << js("{'tanitma': ' -X1 ', 'tur': 'Klemens', 'aciklama': 'd', 'ic': ['a']}")
            << R"([" -X1 ", "Klemens", "d", "", "", "", ""])";
        QTest::newRow("description no text")
            << js("{'tanitma': 'a', 'tur': 'koruma', 'aciklama': 5, 'yer': 3, 'guvenlik_devresi': true}")
            << R"(["a", "{terim:Koruma Cihazı}", "", "", {"tr": "evet", "en": "yes"}, "", ""])";
        // The safety mark follows truthiness, not the strict value true: a text with content
        // counts as yes, and the empty list in the next row as no.
        QTest::newRow("safety, truthy") << js("{'tanitma': 'a', 'tur': 'guvenlik', 'guvenlik_devresi': 'x'}")
                                        << R"(["a", "{terim:Güvenlik Devresi}", "", "", {"tr": "evet", "en": "yes"}, "", ""])";
        QTest::newRow("safety, falsy") << js("{'tanitma': 'a', 'tur': '', 'guvenlik_devresi': []}")
                                       << R"(["a", "", "", "", "", "", ""])";
    }

    void hucreler()
    {
        QFETCH(Deger, x);
        QFETCH(QString, satir);
        QCOMPARE(ortak::duz(pb::satir(x)), satir);
    }

    void besleme_satirlari()
    {
        // The value cells hold a placeholder for a cover field and not the value itself. A later
        // import therefore only has to change the cover, and the table shows the new value without
        // being rewritten.
        QCOMPARE(ortak::duz(pb::besleme_satirlari()),
                 QStringLiteral(R"([["{terim:Besleme Gerilimi}", "{alan:besleme_gerilimi}"], )"
                                R"(["{terim:Besleme Frekansı}", "{alan:besleme_frekansi}"], )"
                                R"(["{terim:Tam Yük Akımı}", "{alan:tam_yuk_akimi}"], )"
                                R"(["{terim:Kısa Devre Dayanımı}", "{alan:kisa_devre_dayanimi}"], )"
                                R"(["{terim:Koruma Derecesi (IP)}", "{alan:koruma_derecesi}"]])"));
    }

    void sablon_tablolari()
    {
        belge::Belge r = rapor();
        const Deger* e = pb::_tablo(r, pb::TEST_DENEYLERI);
        QVERIFY(e);
        QCOMPARE(json::metin((*e)["tur"]), QStringLiteral("tablo"));  // not the section of that title
        const int i = sira(r, e);
        // In a report the supply table takes the place of the electrical tests and pushes them
        // down, and the objects table comes right behind them. Both positions are for the document
        // as it is now, before either table is inserted.
        QCOMPARE(pb::_yer(r, "besleme"), i);
        QCOMPARE(pb::_yer(r, "nesneler"), i + 1);
        // Titles are compared exactly; neither another case nor a blank at the end is forgiven.
        QVERIFY(!pb::_tablo(r, "elektrik deneyleri"));
        QVERIFY(!pb::_tablo(r, "Elektrik deneyleri "));
        // A report has no table of technical data, so there are no supply rows to look for and the
        // pointer is null.
        QCOMPARE(pb::_teknik_satirlari(r).tablo, nullptr);

        // A table the link's record names is never found.
        r.pelko = js("{'bloklar': {'nesneler': '" + json::metin((*e)["kimlik"]) + "'}}");
        // Otherwise the link could take one of its own tables for a table of the template. With
        // the only match excluded there is no anchor, and the position falls back to the end of
        // the document.
        QVERIFY(!pb::_tablo(r, pb::TEST_DENEYLERI));
        QCOMPARE(pb::_yer(r, "besleme"), r.bloklar.size());

        // A general description: after "Teknik veriler", even with a table of electrical tests.
        belge::Belge t = tanim();
        // Adds a table with the title that matters in a report, to show that it does not attract
        // the supply table in a general description.
        Deger tablo = js("{'metin': {'tr': 'Elektrik deneyleri', 'en': 'x'}}");
        t.blok_ekle("tablo", 0, tablo["metin"]);
        const Deger* tv = pb::_tablo(t, pb::TEKNIK_VERILER);
        QVERIFY(tv);
        QCOMPARE(pb::_yer(t, "besleme"), sira(t, tv) + 1);
        const pb::TeknikSatirlar ts = pb::_teknik_satirlari(t);
        QCOMPARE(ts.tablo, tv);
        // The template has two supply rows without a value, at 3 and 4. These row numbers return
        // in ret_ve_uyarilar() and genel_tanim(), so a change to the template reaches those tests
        // too.
        QCOMPARE(ts.bos, (QList<int>{3, 4}));
        QCOMPARE(ts.dolu, QList<int>());
        // After this call tv and ts.tablo point to a block that no longer exists, so they are not
        // used again. Without the anchor the supply table would go to the end.
        t.blok_sil(json::metin((*tv)["kimlik"]));
        QCOMPARE(pb::_yer(t, "besleme"), t.bloklar.size());
        QCOMPARE(pb::_teknik_satirlari(t).tablo, nullptr);
    }

    void teknik_satirlar()
    {
        belge::Belge t = tanim();
        // Two tables of that title: the first is used. A plain-text title counts as Turkish.
        t.blok_ekle("tablo", 0, Deger("Teknik veriler"),
                    js("{'satirlar': [['{terim:Besleme Gerilimi}', {'tr': ' 400 V', 'en': ''}], "
                       "['{terim:Tam Yük Akımı}', '  '], ['{terim:Tam Yük Akımı}'], "
                       "['{terim:Besleme Frekansı}', ''], [{'tr': '{terim:Besleme Gerilimi}'}, ''], [], 5, "
                       "['{terim:Besleme Gerilimi}', {'en': 'x'}], ['{terim:Tam Yük Akımı}', '16 A']]}"));
        // Rows 1 and 2 are empty, being blank or without a value cell. Row 7 is empty because it
        // has no Turkish text. Rows 0 and 8 are filled. Row 3 is skipped, since the frequency is
        // not a term looked for here, and so are rows 4 to 6, whose first cell is no plain text or
        // which have no cells at all.
        const pb::TeknikSatirlar ts = pb::_teknik_satirlari(t);
        QCOMPARE(sira(t, ts.tablo), 0);
        QCOMPARE(ts.bos, (QList<int>{1, 2, 7}));
        QCOMPARE(ts.dolu, (QList<int>{0, 8}));
    }

    // ------------------------------------------------------------ preview

    void ilk_onizleme()
    {
        belge::Belge r = rapor();
        const pb::ObjectsListRead bilgi = oku(ornek());
        const pb::ObjectsListPreview o = pb::onizleme(r, bilgi);
        QCOMPARE(o.hatalar, QStringList());
        // The cover fields are empty in a new report, so the values of the file are offered for
        // filling, in a fixed order.
        QCOMPARE(o.kapak, (QList<QPair<QString, QString>>{{"proje_kodu", "P-2403"},
                                                           {"proje_adi", "Paketleme hattı 3"},
                                                           {"makine", "PK-300"},
                                                           {"firma", "Örnek Makine A.Ş."}}));
        QCOMPARE(o.besleme.size(), 5);
        // The three parts are the key, the value in the document and the value in the file; the
        // empty middle means the document had none.
        QCOMPARE(o.besleme[0], (pb::KapakFarki{"besleme_gerilimi", "", "400 V 3~ + PE"}));
        QCOMPARE(o.tablolar, (QStringList{"besleme", "nesneler"}));
        QCOMPARE(o.eklenen, ORNEK_ADLARI);
        QVERIFY(o.cikan.isEmpty() && o.degisen.isEmpty() && o.ayni == 0 && o.satir_kalkan.isEmpty());
        // Warnings worked out by the preview come first, then those the file brings along, marked
        // with the product's name.
        QCOMPARE(o.uyarilar, (QStringList{"Tanınmayan nesne türü (olduğu gibi yazılır): sensor",
                                          "PELKO: -B7 için test adımı tanımlı değil"}));
        // A document without an earlier list has no project to differ from, so a first import does
        // not count as a change of project.
        QVERIFY(!o.yeni_proje);
    }

    void ayni_dosya_yeniden()
    {
        belge::Belge r = rapor();
        const pb::ObjectsListRead bilgi = oku(sade());
        // Applied without a preview of its own; the second look at the same file must then find
        // nothing left to do.
        pb::uygula(r, bilgi);
        const pb::ObjectsListPreview o = pb::onizleme(r, bilgi);
        QVERIFY(o.hatalar.isEmpty() && o.uyarilar.isEmpty() && o.kapak.isEmpty() && o.kapak_farki.isEmpty());
        QVERIFY(o.besleme.isEmpty() && o.tablolar.isEmpty() && o.eklenen.isEmpty() && o.cikan.isEmpty());
        QVERIFY(o.degisen.isEmpty() && o.satir_kalkan.isEmpty() && !o.yeni_proje);
        QCOMPARE(o.ayni, 4);
        // When nothing changes, the supply section shrinks to one line, the sections for cover,
        // tables and warnings vanish, and only the count of equal objects remains.
        QCOMPARE(pb::onizleme_metni(o, bilgi),
                 QStringLiteral("hat.ttn.json — Paketleme hattı 3\n"
                                "PELKO 2.4.1, 2026-03-01T14:05:09+03:00 · belge kimliği 0a1b2c3d4e5f\n"
                                "\n"
                                "Besleme bilgileri: değişiklik yok.\n"
                                "\n"
                                "Test edilecek nesneler (Ölçülen ve Sonuç sizin; öbür sütunlar PELKO'ten):\n"
                                "  = 4 nesne aynı"));
    }

    void baska_proje()
    {
        belge::Belge r = rapor();
        pb::uygula(r, oku(sade()));
        Deger v = sade();
        // Only the id changes. The objects are the same, so whatever differs below comes from the
        // change of project alone.
        v["belge_kimligi"] = "ffffffffffff";
        const pb::ObjectsListRead bilgi = oku(v);

        // Unpublished: a warning, every row goes and every object comes anew.
        pb::ObjectsListPreview o = pb::onizleme(r, bilgi);
        QCOMPARE(o.hatalar, QStringList());
        QVERIFY(o.yeni_proje);
        QCOMPARE(o.uyarilar.value(0), QStringLiteral("Önceki liste başka bir PELKO projesindendi (0a1b2c3d4e5f); "
                                                     "girilmiş ölçümler eşlenmez, tablo yeniden kurulur."));
        // The same four names are both added and removed: rows are not matched across projects,
        // because an equal designation there may mean another device.
        QCOMPARE(o.eklenen, ORNEK_ADLARI.mid(0, 4));
        QCOMPARE(o.cikan, ORNEK_ADLARI.mid(0, 4));
        QVERIFY(o.degisen.isEmpty());
        QCOMPARE(o.ayni, 0);

        // Published: refused alone.
        r.yayinlar.push_back(js("{'revizyon': 0}"));
        // Two publications, so that the message has to name the latest one, R1, and not the first.
        r.yayinlar.push_back(js("{'revizyon': 1}"));
        o = pb::onizleme(r, bilgi);
        QCOMPARE(o.hatalar, QStringList{"Bu belge R1 olarak PELKO projesi 0a1b2c3d4e5f ile yayımlandı; başka "
                                        "projenin (ffffffffffff) listesi alınmaz."});
        // A refusal stands alone: the other parts stay empty, so nothing can be shown or applied
        // from it, and yeni_proje is not set either.
        QVERIFY(o.uyarilar.isEmpty() && o.kapak.isEmpty() && o.besleme.isEmpty() && o.tablolar.isEmpty());
        QVERIFY(o.eklenen.isEmpty() && o.cikan.isEmpty() && !o.yeni_proje && o.ayni == 0);
    }

    void nesne_karsilastirma()
    {
        belge::Belge r = rapor();
        pb::uygula(r, oku(sade()));
        const QString nk = json::metin(r.pelko["bloklar"]["nesneler"]);
        // Works on a copy of the rows, which goes back through alan_yaz. Columns 5 and 6 are the
        // user's and may be written although the rest of the table comes from the import.
        Deger satirlar = r.blok(nk)["satirlar"];
        satirlar[1][5] = "0,12 Ω";  // -Q1 measured
        satirlar[2][6] = "uygun";   // -X1:1 result, its description changes below
        satirlar[3][5] = "   ";     // -S0: blanks are no measurement
        QVERIFY(r.alan_yaz(nk, "satirlar", satirlar));

        Deger v = sade();
        v["nesneler"][2]["ic"][0] = "-K9:9";
        // The higher index goes first; erasing 1 before 3 would shift the rows and remove another
        // object. What remains is -PE1 and the changed -X1:1, followed by the new -F3.
        v["nesneler"].erase(3);
        v["nesneler"].erase(1);
        v["nesneler"].push_back(js("{'tanitma': '-F3', 'tur': 'koruma'}"));
        const pb::ObjectsListPreview o = pb::onizleme(r, oku(v));
        QCOMPARE(o.eklenen, QStringList{"-F3"});
        QCOMPARE(o.degisen, QStringList{"-X1:1"});
        // Only -PE1 is equal: -X1:1 has changed, -Q1 and -S0 are gone and -F3 is new.
        QCOMPARE(o.ayni, 1);
        QCOMPARE(o.cikan, (QStringList{"-Q1", "-S0"}));
        // The removed objects whose row holds a measurement are listed apart, because that input
        // will be lost. -S0 is missing here, as its cell has only blanks.
        QCOMPARE(o.olcumlu_cikan, QStringList{"-Q1"});

        // The user's cells alone change nothing; neither does a deleted table go unnoticed.
        satirlar = r.blok(nk)["satirlar"];
        satirlar[0][5] = "1";
        QVERIFY(r.alan_yaz(nk, "satirlar", satirlar));
        QCOMPARE(pb::onizleme(r, oku(sade())).ayni, 4);
        // The record still names the block, but the block is gone. The preview then announces the
        // table as new and counts all its objects as added.
        r.blok_sil(nk);
        const pb::ObjectsListPreview s = pb::onizleme(r, oku(sade()));
        QCOMPARE(s.tablolar, QStringList{"nesneler"});
        QCOMPARE(s.eklenen, ORNEK_ADLARI.mid(0, 4));
    }

    void ret_ve_uyarilar()
    {
        // Another document type: the one error alone.
        belge::Belge s = taslak::yeni_belge("teknik_sartname");
        // A type of document that takes no list at all; the sample itself is valid, so the refusal
        // comes from the document alone.
        pb::ObjectsListPreview o = pb::onizleme(s, oku(ornek()));
        QCOMPARE(o.hatalar, QStringList{"Bu belge türünde PELKO bilgisi kullanılmaz (yalnız devreye alma / test "
                                        "raporu ve genel tanım)."});
        QVERIFY(o.uyarilar.isEmpty() && o.kapak.isEmpty() && o.besleme.isEmpty());

        // A read that failed: its errors, nothing else.
        const pb::ObjectsListRead bozuk = oku(kucuk("'bicim': 'ttn-2'"));
        // The errors of the reader are handed on unchanged, and since such a read carries no data
        // nothing further is compared.
        o = pb::onizleme(rapor(), bozuk);
        QCOMPARE(o.hatalar, bozuk.hatalar);
        QVERIFY(o.tablolar.isEmpty() && o.besleme.isEmpty());

        // A general description that took another project's list: W1, W2, W3, W6, W7 in order.
        belge::Belge t = tanim();
        // The record is written by hand to set up several cases at once: another project's id, a
        // locked supply value and, further down, a cover field locked by a second source.
        t.pelko = js("{'belge_kimligi': 'aaaaaaaaaaaa', 'kilitli': ['besleme_gerilimi']}");
        t.kapak["besleme_gerilimi"] = " 230 V ";
        t.kapak["proje_adi"] = js("{'tr': 'Hat', 'en': 'Line'}");
        t.kapak["makine"] = "PK-300";
        t.karvo = js("{'kilitli': ['firma']}");
        const Deger* tv = pb::_tablo(t, pb::TEKNIK_VERILER);
        Deger satirlar = (*tv)["satirlar"];
        // Fills one of the two supply rows of the template. Row 4 then causes the warning about a
        // double entry, while row 3 is still empty and is the only one to be removed.
        satirlar[4][1] = "16 A";
        QVERIFY(t.alan_yaz(json::metin((*tv)["kimlik"]), "satirlar", satirlar));
        Deger v = ornek();
        // Two blank supply values with different results: the voltage replaces 230 V in the
        // document and is therefore listed, while the degree of protection is blank on both sides
        // and is not. That leaves four of five entries.
        v["besleme"]["besleme_gerilimi"] = " ";
        v["besleme"]["koruma_derecesi"] = "";
        o = pb::onizleme(t, oku(v));
        QCOMPARE(o.hatalar, QStringList());
        // There is no warning about the unknown type of -B7 here, as the objects do not enter this
        // document; the file's own warning is still shown.
        QCOMPARE(o.uyarilar,
                 (QStringList{"Önceki liste başka bir PELKO projesindendi (aaaaaaaaaaaa); girilmiş ölçümler eşlenmez, "
                              "tablo yeniden kurulur.",
                              "PELKO'te girilmemiş besleme bilgisi: besleme gerilimi, koruma derecesi (IP) — belgede "
                              "doldurulmamış yer olur, yayın durur; PELKO'te girip dosyayı yeniden yazın.",
                              "\"Teknik veriler\" tablosunda 1 besleme satırı elle doldurulmuş; \"Besleme "
                              "bilgileri\" tablosuyla çift olur (silmek isterseniz siz silin).",
                              "5 test edilecek nesne var; nesne listesi yalnız devreye alma / test raporuna girer, bu "
                              "belgeye alınmadı.",
                              "PELKO: -B7 için test adımı tanımlı değil"}));
        QCOMPARE(o.tablolar, QStringList{"besleme"});
        QCOMPARE(o.satir_kalkan, QList<int>{3});
        QVERIFY(o.eklenen.isEmpty() && o.cikan.isEmpty() && o.ayni == 0);
        // Cover: the same text stays out, another text differs, a field locked elsewhere stays out.
        QCOMPARE(o.kapak, (QList<QPair<QString, QString>>{{"proje_kodu", "P-2403"}}));
        // A cover value in two languages is compared and shown by its Turkish text.
        QCOMPARE(o.kapak_farki, (QList<pb::KapakFarki>{{"proje_adi", "Hat", "Paketleme hattı 3"}}));
        // Supply: an empty value is listed only where the document had one.
        QCOMPARE(o.besleme[0], (pb::KapakFarki{"besleme_gerilimi", "230 V", ""}));
        QCOMPARE(o.besleme.size(), 4);
        QCOMPARE(o.besleme.last().anahtar, QStringLiteral("kisa_devre_dayanimi"));
    }

    // ------------------------------------------------------------ preview text

    void metin_ilk_alma()
    {
        // The project name is empty, so the heading falls back to the name of the project file.
        // The time of writing is missing as well, which leaves the gap after the comma.
        Deger v = kucuk("'belge': 'proje.pelko', 'urun_surumu': '2.5', 'kapak': {'proje_adi': ''}");
        // One more than the twelve names a line shows, so the list of added objects ends with an
        // ellipsis after -F12.
        for (int i = 1; i <= 13; ++i)
            v["nesneler"].push_back(js("{'tanitma': '-F" + QByteArray::number(i) + "', 'tur': 'koruma'}"));
        belge::Belge r = rapor();
        const pb::ObjectsListRead bilgi = oku(v, "p.ttn.json");
        const pb::ObjectsListPreview o = pb::onizleme(r, bilgi);
        QCOMPARE(pb::onizleme_metni(o, bilgi),
                 QStringLiteral("p.ttn.json — proje.pelko\n"
                                "PELKO 2.5,  · belge kimliği 0a1b2c3d4e5f\n"
                                "\n"
                                "Besleme bilgileri (PELKO'ten gelir, kilitli olur):\n"
                                "  besleme gerilimi: — → 400 V\n"
                                "  besleme frekansı: — → 50 Hz\n"
                                "  tam yük akımı: — → 16 A\n"
                                "  kısa devre dayanımı: — → 6 kA\n"
                                "  koruma derecesi (IP): — → IP54\n"
                                "\n"
                                "Eklenecek tablolar: Besleme bilgileri, Test edilecek nesneler\n"
                                "\n"
                                "Test edilecek nesneler (Ölçülen ve Sonuç sizin; öbür sütunlar PELKO'ten):\n"
                                "  + 13 nesne: -F1, -F2, -F3, -F4, -F5, -F6, -F7, -F8, -F9, -F10, -F11, -F12 …"));
    }

    void metin_bolumleri()
    {
        QStringList on_uc;
        for (int i = 1; i <= 13; ++i)
            on_uc << "-K" + QString::number(i);
        // Filled by hand, so that sections which hardly occur together in a real import can be
        // checked in one text, with their order and the blank lines between them.
        pb::ObjectsListPreview o;
        // Errors are no part of this text; the caller has to look at them before showing it.
        o.hatalar << "gösterilmez";
        // An empty value is written in two ways: as a dash where the document had none, and as
        // "(girilmemiş)" where the file brings none.
        o.besleme = {{"besleme_gerilimi", "230 V", ""}, {"koruma_derecesi", "", "IP55"}};
        o.kapak = {{"proje_kodu", "P-1"}};
        o.tablolar = {"besleme"};
        o.satir_kalkan = {3, 4};
        o.degisen = on_uc;
        o.ayni = 2;
        o.cikan = on_uc;
        o.olcumlu_cikan = on_uc;
        o.kapak_farki = {{"proje_adi", "Hat", "Hat 3"}};
        o.uyarilar = {"bir", "iki"};
        o.yeni_proje = true;
        pb::ObjectsListRead bilgi;
        bilgi.dosya = "x.ttn.json";
        // The lists of changed and removed objects show the first twelve names. The line about
        // measurements that will be deleted names all thirteen, since the user should see each row
        // whose input is lost.
        const QString k = on_uc.mid(0, 12).join(", ");
        QCOMPARE(pb::onizleme_metni(o, bilgi),
                 QStringLiteral("x.ttn.json — \n"
                                "PELKO ,  · belge kimliği \n"
                                "\n"
                                "Besleme bilgileri (PELKO'ten gelir, kilitli olur):\n"
                                "  besleme gerilimi: 230 V → (girilmemiş)\n"
                                "  koruma derecesi (IP): — → IP55\n"
                                "\n"
                                "Kapakta boş olan, doldurulacak alanlar:\n"
                                "  proje_kodu: P-1\n"
                                "\n"
                                "Eklenecek tablolar: Besleme bilgileri\n"
                                "  − \"Teknik veriler\" tablosunun değeri boş 2 besleme satırı kalkar\n"
                                "\n"
                                "Test edilecek nesneler (Ölçülen ve Sonuç sizin; öbür sütunlar PELKO'ten):\n"
                                "  ~ 13 nesne değişti (ölçümü korunur): ") +
                     k + "\n  = 2 nesne aynı\n  − 13 nesne listeden çıktı: " + k +
                     "\n  ! ölçümü girilmiş 13 satır silinir: " + on_uc.join(", ") +
                     QStringLiteral("\n"
                                    "\n"
                                    "Kapakta farklı yazan alanlar (belgedeki kalır):\n"
                                    "  proje_adi: belgede Hat · PELKO'te Hat 3\n"
                                    "\n"
                                    "Uyarılar:\n"
                                    "  • bir\n"
                                    "  • iki"));
    }

    // ------------------------------------------------------------ applying

    // Without a preview, or with an empty one, applying works one out: the
    // project cover fields are filled as with the preview shown.
    void onizlemesiz_uygulama_data()
    {
        QTest::addColumn<bool>("bos_verilir");
        QTest::newRow("önizleme yok") << false;
        QTest::newRow("boş önizleme") << true;
    }
    void onizlemesiz_uygulama()
    {
        QFETCH(bool, bos_verilir);
        belge::Belge r = rapor();
        const pb::ObjectsListRead bilgi = oku(ornek());
        // Worked out before applying, because afterwards the cover fields are filled and a preview
        // would no longer list them.
        const pb::ObjectsListPreview beklenen = pb::onizleme(r, bilgi);
        QVERIFY(!beklenen.kapak.isEmpty());
        // An empty preview passed in must not be taken for "nothing to do"; both calls have to
        // give the same result.
        const pb::ObjectsListPreview o =
            bos_verilir ? pb::uygula(r, bilgi, pb::ObjectsListPreview()) : pb::uygula(r, bilgi);
        QCOMPARE(o.kapak, beklenen.kapak);
        QCOMPARE(o.eklenen, ORNEK_ADLARI);
        for (const auto& [anahtar, deger] : beklenen.kapak)
            QCOMPARE(json::metin(r.kapak[json::s(anahtar)]), deger);
    }

    void ilk_uygulama()
    {
        belge::Belge r = rapor();
        // Cleared, so that the flag checked further down can only come from the import.
        r.degisti_mi = false;
        // The position before the import. The supply table takes it, the electrical tests move to
        // the next one, and the objects table follows at plus two.
        const int elektrik = sira(r, pb::_tablo(r, pb::TEST_DENEYLERI));
        const pb::ObjectsListRead bilgi = oku(ornek());
        const pb::ObjectsListPreview o = pb::uygula(r, bilgi);
        QCOMPARE(o.eklenen, ORNEK_ADLARI);  // the preview it computed
        QVERIFY(r.degisti_mi);

        // Supply table, electrical tests, objects table.
        const Deger* bt = r.pelko_blogu("besleme");
        const Deger* nt = r.pelko_blogu("nesneler");
        QVERIFY(bt && nt);
        QCOMPARE(sira(r, bt), elektrik);
        QCOMPARE(sira(r, nt), elektrik + 2);
        // The order of the members is part of the check; the links come last, after the usual
        // members of a table.
        QCOMPARE(ortak::anahtarlar(*nt), (QStringList{"kimlik", "tur", "surum", "durum", "metin", "sutunlar",
                                                      "satirlar", "genislikler", "baglar"}));
        QCOMPARE((*bt)["metin"], pb::BESLEME_TABLOSU["metin"]);
        QCOMPARE((*bt)["satirlar"], pb::besleme_satirlari());
        QCOMPARE((*nt)["genislikler"], pb::NESNE_TABLOSU["genislikler"]);
        QCOMPARE(ilk_hucreler(*nt), ORNEK_ADLARI);
        // The links run parallel to the rows, one for each object: entry 1 belongs to row 1, -Q1.
        // Each also carries the project's id, so that a device is identified by project and
        // designation together.
        QCOMPARE(ortak::duz((*nt)["baglar"][1]),
                 QStringLiteral(R"({"tur": "cihaz", "tanitma": "-Q1", "belge_kimligi": "0a1b2c3d4e5f"})"));

        // Cover: project fields filled, supply values written and locked.
        QCOMPARE(r.kapak_degeri("proje_adi"), QStringLiteral("Paketleme hattı 3"));
        QCOMPARE(json::metin(r.kapak["besleme_gerilimi"]), QStringLiteral("400 V 3~ + PE"));
        // Supply values belong to the import and are locked. Project fields are only filled when
        // empty and stay open to the user.
        QCOMPARE(r.kilit_kaynagi("besleme_gerilimi"), std::optional<QString>("Pelko"));
        QVERIFY(!r.kilit_kaynagi("proje_adi"));

        // The record.
        QCOMPARE(ortak::anahtarlar(r.pelko),
                 (QStringList{"dosya", "yol", "sha256", "icerik", "uretildi", "alindi", "urun_surumu", "belge",
                              "belge_kimligi", "kilitli", "bloklar", "nesneler"}));
        QCOMPARE(json::metin(r.pelko["dosya"]), bilgi.dosya);
        QCOMPARE(json::metin(r.pelko["yol"]), bilgi.yol);
        QCOMPARE(json::metin(r.pelko["sha256"]), bilgi.sha256);
        QCOMPARE(json::metin(r.pelko["icerik"]), ORNEK_OZETI);
        QCOMPARE(json::metin(r.pelko["alindi"]), QStringLiteral("02.03.2026 09:05"));
        QCOMPARE(json::metin(r.pelko["uretildi"]), QStringLiteral("2026-03-01T14:05:09+03:00"));
        // All five supply keys are locked, whatever the file had for them; besleme_degerleri()
        // shows this for a blank one.
        QCOMPARE(metinler(r.pelko["kilitli"]), pb::BESLEME);
        QCOMPARE(ortak::anahtarlar(r.pelko["bloklar"]), (QStringList{"besleme", "nesneler"}));
        QCOMPARE(metinler(r.pelko["nesneler"]), ORNEK_ADLARI);
        // The record has to reach the saved form of the document, or the next import could not
        // recognise its own tables.
        QVERIFY(r.veri().contains("pelko_bilgisi"));
    }

    void yeniden_uygulama()
    {
        QTemporaryDir k;
        belge::Belge r = rapor();
        pb::uygula(r, oku(ornek()));
        const QString nk = json::metin(r.pelko["bloklar"]["nesneler"]);
        Deger satirlar = r.blok(nk)["satirlar"];
        satirlar[1][5] = "0,12 Ω";
        satirlar[1][6] = "uygun";
        satirlar[2][5] = "ok";
        QVERIFY(r.alan_yaz(nk, "satirlar", satirlar));
        r.kaydet(k.filePath("r.tnvl"));
        r.onayla(nk, "Ayşe");
        // A copy of the approved block, not a reference, so that the comparison after the next
        // import means something.
        const Deger onayli = r.blok(nk);

        // The same file again: nothing in the table changes, it stays approved.
        zaman::saat_ayarla([] { return QDateTime(QDate(2026, 3, 3), QTime(10, 0)); });
        r.degisti_mi = false;
        pb::uygula(r, oku(ornek()));
        QCOMPARE(r.blok(nk), onayli);
        QVERIFY(r.degisti_mi);
        QCOMPARE(json::metin(r.pelko["alindi"]), QStringLiteral("03.03.2026 10:00"));
        // Back to the common time, which the remaining tests expect.
        zaman::saat_ayarla([] { return QDateTime(QDate(2026, 3, 2), QTime(9, 5)); });

        // A new order, a changed object, a new and a removed one: the measurements follow the designation.
        Deger v = ornek();
        v["nesneler"][1]["aciklama"] = "Ana şalter 63 A";
        v["nesneler"][1]["yer"] = "+A2";
        // After the swap the order is -PE1, -X1:1, -Q1, -S0, -B7; erasing index 0 and adding -F9
        // gives the order checked below.
        std::swap(v["nesneler"][1], v["nesneler"][2]);
        v["nesneler"].erase(0);
        v["nesneler"].push_back(js("{'tanitma': '-F9', 'tur': 'koruma'}"));
        v["besleme"]["tam_yuk_akimi"] = " 40 A ";
        pb::uygula(r, oku(v));
        const Deger& b = r.blok(nk);
        QCOMPARE(ilk_hucreler(b), (QStringList{"-X1:1", "-Q1", "-S0", "-B7", "-F9"}));
        // The measurement "ok" was in row 2 and is now in row 0, because cells are carried over by
        // designation and not by position.
        QCOMPARE(olcum(b["satirlar"][0]), (QStringList{"ok", ""}));
        QCOMPARE(ortak::duz(b["satirlar"][1]),
                 QStringLiteral(R"(["-Q1", "{terim:Koruma Cihazı}", "Ana şalter 63 A", "+A2", {"tr": "evet", "en": "yes"}, "0,12 Ω", "uygun"])"));
        QCOMPARE(olcum(b["satirlar"][4]), (QStringList{"", ""}));
        QCOMPARE(b["baglar"].size(), size_t(5));
        QCOMPARE(json::metin(b["baglar"][4]["tanitma"]), QStringLiteral("-F9"));
        // A change in the content takes an approved block back to draft and raises its version
        // from 1 to 2.
        QCOMPARE(json::metin(b["durum"]), QStringLiteral("taslak"));
        QCOMPARE(b["surum"].get<int>(), 2);
        QCOMPARE(json::metin(r.kapak["tam_yuk_akimi"]), QStringLiteral("40 A"));
        QCOMPARE(r.sira(nk), sira(r, pb::_tablo(r, pb::TEST_DENEYLERI)) + 1);

        // Another project (unpublished): same block, rows rebuilt without measurements.
        v["belge_kimligi"] = "bbbbbbbbbbbb";
        const pb::ObjectsListPreview o = pb::uygula(r, oku(v));
        QVERIFY(o.yeni_proje);
        // The block is kept even when the project changes, with its id and place; only its rows
        // are rebuilt and its links get the new project's id.
        QCOMPARE(r.pelko_blogu("nesneler"), &r.blok(nk));
        QCOMPARE(olcum(r.blok(nk)["satirlar"][1]), (QStringList{"", ""}));
        QCOMPARE(json::metin(r.blok(nk)["baglar"][0]["belge_kimligi"]), QStringLiteral("bbbbbbbbbbbb"));

        // An empty list: no rows, no links field.
        v["nesneler"] = Deger::array();
        pb::uygula(r, oku(v));
        QCOMPARE(r.blok(nk)["satirlar"], Deger::array());
        // In a block that already exists an empty list removes the links member, whereas a new
        // table made from an empty list gets an empty one, as silinen_tablolar() checks.
        QVERIFY(!r.blok(nk).contains("baglar"));
        QCOMPARE(r.pelko["nesneler"], Deger::array());
    }

    void silinen_tablolar()
    {
        belge::Belge r = rapor();
        pb::uygula(r, oku(ornek()));
        const QString nk = json::metin(r.pelko["bloklar"]["nesneler"]);
        const QString bk = json::metin(r.pelko["bloklar"]["besleme"]);
        Deger satirlar = r.blok(nk)["satirlar"];
        satirlar[0][5] = "x";
        r.alan_yaz(nk, "satirlar", satirlar);
        // The measurement written just before goes with the block. The table built next starts
        // with empty cells and a new id, since there is nothing left to carry over from.
        r.blok_sil(nk);
        pb::uygula(r, oku(ornek()));
        const Deger* yeni = r.pelko_blogu("nesneler");
        QVERIFY(yeni);
        QVERIFY(json::metin((*yeni)["kimlik"]) != nk);
        QCOMPARE(olcum((*yeni)["satirlar"][0]), (QStringList{"", ""}));
        // The electrical tests lie between the two tables again, hence plus two.
        QCOMPARE(sira(r, yeni), r.sira(bk) + 2);
        QCOMPARE(ortak::anahtarlar(r.pelko["bloklar"]), (QStringList{"besleme", "nesneler"}));

        // The supply table deleted: built again; the record keeps the surviving role first.
        r.blok_sil(bk);
        pb::uygula(r, oku(ornek()));
        // The entry of the deleted table was dropped and the new one added at the end, so the
        // order of the roles follows their history and not the order in the document.
        QCOMPARE(ortak::anahtarlar(r.pelko["bloklar"]), (QStringList{"nesneler", "besleme"}));

        // An empty list into a new table: no rows and an empty links list.
        belge::Belge s = rapor();
        Deger v = ornek();
        v["nesneler"] = Deger::array();
        pb::uygula(s, oku(v));
        QCOMPARE((*s.pelko_blogu("nesneler"))["baglar"], Deger::array());
        QCOMPARE((*s.pelko_blogu("nesneler"))["satirlar"], Deger::array());

        // Without "Elektrik deneyleri" both tables go to the end, the supply table first.
        belge::Belge t = rapor();
        t.blok_sil(json::metin((*pb::_tablo(t, pb::TEST_DENEYLERI))["kimlik"]));
        pb::uygula(t, oku(ornek()));
        // Without the anchor each table is appended in turn, so the order of insertion decides:
        // supply next to last, objects last.
        QCOMPARE(sira(t, t.pelko_blogu("besleme")), t.bloklar.size() - 2);
        QCOMPARE(sira(t, t.pelko_blogu("nesneler")), t.bloklar.size() - 1);
    }

    void besleme_degerleri()
    {
        belge::Belge r = rapor();
        // Two values entered by the user, with opposite fates: the frequency is a supply value and
        // follows the file, the project name is only filled when empty and therefore stays.
        r.kapak["besleme_frekansi"] = "60 Hz";
        r.kapak["proje_adi"] = "Kendi adım";
        Deger v = ornek();
        v["besleme"]["besleme_frekansi"] = "  ";
        v["besleme"]["koruma_derecesi"] = "\tIP65 ";
        pb::uygula(r, oku(v));
        // A blank value in the file removes the field from the cover and does not leave the old 60
        // Hz, so the document cannot show a value the project no longer states.
        QVERIFY(!r.kapak.contains("besleme_frekansi"));
        QCOMPARE(json::metin(r.kapak["koruma_derecesi"]), QStringLiteral("IP65"));
        QCOMPARE(json::metin(r.kapak["proje_adi"]), QStringLiteral("Kendi adım"));
        QCOMPARE(metinler(r.pelko["kilitli"]), pb::BESLEME);
        // The field is locked although it is empty: the value has to be entered in the source
        // project and imported again, not typed in here.
        const auto h = ortak::hatasi<belge::BelgeHatasi>([&] { r.kapak_yaz("besleme_frekansi", "50 Hz"); });
        QVERIFY(h);
        QVERIFY(!r.kapak.contains("besleme_frekansi"));
    }

    void genel_tanim()
    {
        belge::Belge t = tanim();
        const Deger* tv = pb::_tablo(t, pb::TEKNIK_VERILER);
        const QString tk = json::metin((*tv)["kimlik"]);
        // Taken before the import, since tv points into the document, which the import changes.
        const int satir_sayisi = static_cast<int>((*tv)["satirlar"].size());
        pb::uygula(t, oku(ornek()));
        // The two supply rows without a value are removed from the technical data, as the new
        // supply table shows the same terms.
        QCOMPARE(static_cast<int>(t.blok(tk)["satirlar"].size()), satir_sayisi - 2);
        QCOMPARE(sira(t, t.pelko_blogu("besleme")), t.sira(tk) + 1);
        QCOMPARE(t.pelko_blogu("nesneler"), nullptr);
        QCOMPARE(ortak::anahtarlar(t.pelko["bloklar"]), QStringList{"besleme"});
        // The objects get no table here, but their names are still kept in the record.
        QCOMPARE(metinler(t.pelko["nesneler"]), ORNEK_ADLARI);

        // The supply table deleted, the technical-data table again with empty supply rows.
        t.blok_sil(json::metin(t.pelko["bloklar"]["besleme"]));
        Deger satirlar = t.blok(tk)["satirlar"];
        // One more empty row, so that building the supply table again has something to remove; the
        // count returns to the original less two.
        satirlar.push_back(js("['{terim:Besleme Gerilimi}', '']"));
        t.alan_yaz(tk, "satirlar", satirlar);
        pb::uygula(t, oku(ornek()));
        QCOMPARE(static_cast<int>(t.blok(tk)["satirlar"].size()), satir_sayisi - 2);
        QCOMPARE(sira(t, t.pelko_blogu("besleme")), t.sira(tk) + 1);
    }

    void ret()
    {
        belge::Belge r = rapor();
        pb::uygula(r, oku(ornek()));
        r.degisti_mi = false;
        // The whole document as data, taken before the attempts; both refusals below must leave it
        // equal, including the record and the cover.
        const Deger once = r.veri();
        pb::ObjectsListPreview o;
        // Seven errors, while the message quotes no more than the first five.
        for (int i = 1; i <= 7; ++i)
            o.hatalar << "hata " + QString::number(i);
        Deger v = ornek();
        // The file itself is valid and would change the voltage. The import must still stop,
        // because the errors of the preview passed in decide.
        v["besleme"]["besleme_gerilimi"] = "1 V";
        auto h = ortak::hatasi<belge::BelgeHatasi>([&] { pb::uygula(r, oku(v), o); });
        QVERIFY(h);
        QCOMPARE(h->ileti(), QStringLiteral("PELKO listesi alınmadı: hata 1; hata 2; hata 3; hata 4; hata 5"));
        QCOMPARE(r.veri(), once);
        QVERIFY(!r.degisti_mi);

        // A file with problems and no preview.
        const pb::ObjectsListRead bozuk = oku(kucuk("'urun': 'x', 'kapak': null"));
        // With no preview given the errors come from the one the call works out, here two of them,
        // joined in the order found.
        h = ortak::hatasi<belge::BelgeHatasi>([&] { pb::uygula(r, bozuk); });
        QVERIFY(h);
        QCOMPARE(h->ileti(), "PELKO listesi alınmadı: " + bozuk.hatalar.join("; "));
        QCOMPARE(r.veri(), once);
    }

    void ortak_blokta_geri_alma()
    {
        QTemporaryDir k;
        belge::Belge t = tanim();
        t.kaydet(k.filePath("t.tnvl"));
        const QString tk = json::metin((*pb::_tablo(t, pb::TEKNIK_VERILER))["kimlik"]);
        // Marks the table of technical data as shared with a block of another document, which
        // locks it against changes. The import has to remove empty supply rows from exactly this
        // table, so it is bound to fail on the way.
        t.ortak[json::s(tk)] = js("{'belge': 'n00000009', 'kimlik': 'b00000001'}");
        // An earlier list, so the record and the cover have something to lose.
        t.pelko = js("{'dosya': 'eski.ttn.json', 'belge_kimligi': '0a1b2c3d4e5f', 'kilitli': []}");
        t.kapak["besleme_gerilimi"] = "230 V";
        t.degisti_mi = false;
        // Taken after the earlier record and the cover value were set, so that the comparison also
        // proves that both come back.
        const Deger once = t.veri();
        const Deger tablo = t.blok(tk);

        const auto h = ortak::hatasi<belge::BelgeHatasi>([&] { pb::uygula(t, oku(ornek())); });
        QVERIFY(h);
        QCOMPARE(h->ileti(), belge::ORTAK_KILIT);
        // A refused import leaves no half-done state: the cover, the record, the list of blocks
        // and the flag for changes are as they were before the call.
        QCOMPARE(t.veri(), once);
        QVERIFY(!t.degisti_mi);
        QCOMPARE(t.blok(tk), tablo);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file has to be included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(PelkoBag)
#include "test_pelko_bag.moc"
