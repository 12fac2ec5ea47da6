/*
 * Checks how company templates are listed, read, saved, replaced and removed in a folder, by
 * running firma_taslak against real files in temporary folders. The usual path starts from
 * template bytes built by sablon or a document built in memory, passes through one firma_taslak
 * call, and ends with a look at the returned value, the error text and what is left on disk. Three
 * things are shared by the tests: the working copy of the package templates, the clock and the
 * rename hook. The copy and the clock are set up anew before each test, and the clock and the hook
 * are put back after it. Failure cases also check the folder, since a refused call must leave it
 * as it was.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

#include "ortak.h"
#include "nv/belge.h"
#include "nv/dosya.h"
#include "nv/firma_taslak.h"
#include "nv/json.h"
#include "nv/nv.h"
#include "nv/sozluk.h"
#include "nv/sozluk_bag.h"
#include "nv/taslak.h"
#include "nv/zaman.h"

using namespace nv;
using nv::json::Deger;
using taslak::TaslakHatasi;

using ortak::hatasi;
using ortak::dosya_oku;
using ortak::dosya_yaz;

namespace {

// A duplicate name has to be catchable as an ordinary document error, so a caller that handles
// only BelgeHatasi still gets it. The ayni_ad test catches the same failure through both types.
static_assert(std::is_base_of_v<belge::BelgeHatasi, firma_taslak::AyniAd>);

// Source folder of the package templates, fixed at compile time. Tests change only the copy that
// init makes from it.
const QString PAKET = QStringLiteral(NV_PAKET_TASLAKLAR);
// Template from which the residual-risk placeholder is taken. The kalan_risk_yeri tests delete or
// overwrite it in the working copy.
const QString KILAVUZ_DOSYASI = QStringLiteral("kullanim_kilavuzu.json");

// A valid company-template file's bytes, with keys of `ek` put over it.
QByteArray sablon(const QString& kimlik, const QString& ad, const Deger& ek = Deger::object())
{
    // The block list is empty, which the reader accepts, so a test has to supply only the part it
    // wants to break.
    Deger t{{"bicim", 1},          {"kimlik", json::s(kimlik)},
            {"tur", "genel_tanim"}, {"ad", {{"tr", json::s(ad)}, {"en", "Name"}}},
            {"kaynak", "firma"},    {"kapak", Deger::object()},
            {"bloklar", Deger::array()}};
    // Whole top-level keys are replaced, not merged: passing {"ad", {{"tr", 5}}} also drops the
    // English name. A nullptr value leaves the key in place with null; it does not remove it.
    for (auto it = ek.begin(); it != ek.end(); ++it)
        t[it.key()] = it.value();
    return QByteArray::fromStdString(t.dump());
}

QStringList kimlikler(const firma_taslak::Listeleme& l)
{
    QStringList k;
    // Keeps the order of the listing, so comparing the result checks the sorting as well as the
    // members.
    for (const auto& g : l.taslaklar)
        k.append(g.kimlik);
    return k;
}

// Names in a folder, hidden ones included, sorted.
QStringList icerik(const QString& klasor)
{
    // Temporary files start with a dot. Without QDir::Hidden a leftover one would escape the
    // checks on platforms that hide such names.
    QStringList l = QDir(klasor).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    return l;
}

// The English value is any JSON value, not just text, and defaults to a filled name so that a test
// can vary the Turkish one alone.
Deger isim(const char* tr, const Deger& en = "Name") { return Deger{{"tr", tr}, {"en", en}}; }

}  // namespace

// QtTest calls initTestCase once, and init and cleanup around each test function and each of its
// data rows. A function ending in _data supplies the rows for the function of the same name
// without that ending.
class FirmaTaslakTest : public QObject {
    Q_OBJECT

    const sozluk::Sozluk& sozluk() { return sozluk_bag::sozluk(); }
    // The time the installed clock returns. It is read at each call, and tests compare stamps in
    // files and file names with it.
    QDateTime saat;

    // A document that passes the check: a few paragraphs in Turkish and English.
    static belge::Belge temiz_belge()
    {
        // No cover, links or approvals are set. The two paragraphs matter to
        // degistirme_ve_kaldirma, which adds one and expects three in the saved file.
        belge::Belge b;
        b.tur = QStringLiteral("kullanim_kilavuzu");
        b.blok_ekle(QStringLiteral("paragraf"), std::nullopt, Deger{{"tr", "Giriş"}, {"en", "Introduction"}});
        b.blok_ekle(QStringLiteral("paragraf"), std::nullopt, Deger{{"tr", "Kullanım"}, {"en", "Use"}});
        return b;
    }

    // May be called again in the middle of a test to move time on. The installed function captures
    // this object, so cleanup has to take it out again.
    void saati_kur(const QDateTime& t)
    {
        saat = t;
        zaman::saat_ayarla([this] { return saat; });
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Set before any test asks for the dictionary through sozluk(), so the family package
        // named at build time is in the environment by then.
        qputenv("TS_NUVEL_AILE", QByteArray(NV_AILE_PAKET));
        sozluk_bag::test::sifirla();
        // The tests overwrite and delete files in the working folder. If it were the package
        // folder they would damage the source templates, so a match fails here and QtTest runs
        // none of the tests.
        QVERIFY(QDir(taslak::KLASOR()).absolutePath() != QDir(PAKET).absolutePath());
    }

    // The package's templates, fresh, beside the test executable.
    void init()
    {
        // A failed check inside a helper returns only from the helper, so the test state has to be
        // asked for before going on.
        ortak::klasoru_kopyala(PAKET, taslak::KLASOR());
        if (QTest::currentTestFailed())
            return;
        // Gives the stamp 20240301_140509 that the file names in silinenler_yerine_koymaz are
        // built on.
        saati_kur(QDateTime(QDate(2024, 3, 1), QTime(14, 5, 9)));
    }

    void cleanup()
    {
        // Runs after a failed test too. The rename hook in degistirme_hatalari refers to local
        // variables of that test, so leaving it installed would let a later save write through
        // dead references.
        zaman::saat_ayarla({});
        dosya::test::yer_degistir_ayarla({});
    }

    // ------------------------------------------------------------ folder

    void listeleme_adaylari()
    {
        // Each entry tests one rule for what counts as a candidate: the extension is matched
        // without regard to case, while folders, the contents of silinenler, temporary files and
        // other extensions are passed over.
        QTemporaryDir gecici;
        const QDir k(gecici.path());
        dosya_yaz(k.filePath("f_00000001.JSON"), sablon("f_00000001", "Büyük uzantı"));
        QVERIFY(k.mkdir("f_00000002.json"));  // a folder
        QVERIFY(k.mkpath("silinenler"));
        dosya_yaz(k.filePath("silinenler/f_00000003.json"), sablon("f_00000003", "Silinmiş"));
        dosya_yaz(k.filePath(".nuvel_taslak_abc12345.tmp"), sablon("f_00000004", "Yarım"));
        // The three bytes are a UTF-8 byte order mark put before otherwise valid content.
        dosya_yaz(k.filePath("f_00000005.json"), "\xEF\xBB\xBF" + sablon("f_00000005", "BOM ile"));
        dosya_yaz(k.filePath("a_bos.json"), QByteArray());  // before the others in file-name order
        dosya_yaz(k.filePath("f_00000006.txt"), sablon("f_00000006", "Başka uzantı"));

        const auto l = firma_taslak::listele(gecici.path());
        QCOMPARE(kimlikler(l), (QStringList{"f_00000005", "f_00000001"}));  // "BOM ile" < "Büyük uzantı"
        // The path keeps the spelling found on disk, here the upper-case extension. Replacing and
        // removing need it to move the right file.
        QCOMPARE(l.taslaklar[1].yol, k.filePath("f_00000001.JSON"));
        QCOMPARE(l.taslaklar[1].tur, QStringLiteral("genel_tanim"));
        QCOMPARE(l.taslaklar[1].ad, (Deger{{"tr", "Büyük uzantı"}, {"en", "Name"}}));
        // Only the empty file is reported. The folder, the temporary file and the .txt file are
        // skipped silently, because they are not candidates at all.
        QCOMPARE(l.sorunlar.size(), 1);
        QCOMPARE(l.sorunlar[0].dosya, QStringLiteral("a_bos.json"));
        // The size comparison makes sure that a reason follows the prefix.
        QVERIFY2(l.sorunlar[0].metin.startsWith(QStringLiteral("a_bos.json okunamadı: ")) &&
                     l.sorunlar[0].metin.size() > QStringLiteral("a_bos.json okunamadı: ").size(),
                 qPrintable(l.sorunlar[0].metin));

        // The BOM file reads as the same object as without it.
        QCOMPARE(firma_taslak::oku_dosya(k.filePath("f_00000005.json")),
                 json::oku(sablon("f_00000005", "BOM ile")));
    }

    void listeleme_olmayan_klasor()
    {
        QTemporaryDir gecici;
        dosya_yaz(QDir(gecici.path()).filePath("dosya"), "x");
        // A missing folder and a plain file in the folder's place both give an empty listing,
        // without an error or a reported problem.
        for (const QString& yol : {QDir(gecici.path()).filePath("yok"), QDir(gecici.path()).filePath("dosya")}) {
            const auto l = firma_taslak::listele(yol);
            QVERIFY(l.taslaklar.isEmpty());
            QVERIFY(l.sorunlar.isEmpty());
        }
    }

    void listeleme_sirasi()
    {
        QTemporaryDir gecici;
        const QDir k(gecici.path());
        const QList<QPair<QString, QString>> dosyalar{
            {"f_00000001", "Dolap"}, {"f_00000002", "Çatı"}, {"f_00000003", "Cam"},
            {"f_00000004", "CEP "},  {"f_00000005", "ılık"},  {"f_00000006", "  cep"},
            {"f_00000007", "Istanbul"}, {"f_00000008", "iç"},   {"f_00000009", "Çay"},
        };
        for (const auto& [kimlik, ad] : dosyalar)
            dosya_yaz(k.filePath(kimlik + ".json"), sablon(kimlik, ad));
        // Cam, CEP/cep (file-name order), Çatı, Çay, Dolap, ılık, Istanbul (ı...), iç.
        QCOMPARE(kimlikler(firma_taslak::listele(gecici.path())),
                 (QStringList{"f_00000003", "f_00000004", "f_00000006", "f_00000002", "f_00000009", "f_00000001",
                              "f_00000005", "f_00000007", "f_00000008"}));
    }

    void oku_dosya_reddi_data()
    {
        // The expected message is the file name followed by ileti. An ileti ending in ": " marks a
        // file the JSON reader itself rejects; there only the start of the message is compared,
        // because the reader's own text follows.
        QTest::addColumn<QString>("dosya");
        QTest::addColumn<QByteArray>("icerik");
        QTest::addColumn<QString>("ileti");
        const QString degil = QStringLiteral(" firma taslağı değil.");
        const QString kimlik = QStringLiteral(": kimlik dosya adıyla aynı değil.");
        const QString eksik = QStringLiteral(": tür, ad ya da bloklar eksik.");
        // The identity is fixed at f_0000000a, so a row that uses the file name f_0000000a.json
        // passes the name check and fails on the one thing it changes.
        const auto s = [](const Deger& ek, const char* ad = "Ad") { return sablon("f_0000000a", ad, ek); };

        QTest::newRow("adı değişmiş") << "f_0000000b.json" << s({}) << kimlik;
        // Identity and file name agree here, yet the file is refused: the f_ prefix is required as
        // well, and the message is the same.
        QTest::newRow("f_ ile başlamıyor") << "x_1.json" << sablon("x_1", "Ad") << kimlik;
        QTest::newRow("kimlik yok") << "f_0000000a.json" << s({{"kimlik", nullptr}}) << kimlik;
        QTest::newRow("biçim 2") << "f_0000000a.json" << s({{"bicim", 2}}) << degil;
        // Type, name and blocks are missing too, but the answer is that this is no company
        // template. The format is checked before the required fields.
        QTest::newRow("biçim yok") << "f_0000000a.json" << QByteArray(R"({"kimlik":"f_0000000a","kaynak":"firma"})")
                                   << degil;
        QTest::newRow("kaynak başka") << "f_0000000a.json" << s({{"kaynak", "yerlesik"}}) << degil;
        QTest::newRow("dizi") << "f_0000000a.json" << QByteArray("[1, 2]") << degil;
        QTest::newRow("boşluk ad") << "f_0000000a.json" << s({}, "   ") << eksik;
        QTest::newRow("sayı ad") << "f_0000000a.json" << s({{"ad", {{"tr", 5}}}}) << eksik;
        // The Turkish name is the required one; an English name alone does not replace it.
        QTest::newRow("ad yok") << "f_0000000a.json" << s({{"ad", {{"en", "Name"}}}}) << eksik;
        QTest::newRow("bilinmeyen tür") << "f_0000000a.json" << s({{"tur", "mektup"}}) << eksik;
        QTest::newRow("bloklar nesne") << "f_0000000a.json" << s({{"bloklar", Deger::object()}}) << eksik;
        // A block of the wrong form is found when reading, so the template is
        // listed among the problems rather than failing later to open.
        QTest::newRow("boş nesne blok") << "f_0000000a.json" << s({{"bloklar", Deger::array({Deger::object()})}})
                                        << QStringLiteral(": 1. blok türü olan bir nesne değil.");
        // Blocks are counted from 1 in messages. The first one is well formed, so the number in
        // second place is reported as block 2.
        QTest::newRow("sayı blok") << "f_0000000a.json"
                                   << s({{"bloklar", Deger::array({Deger::parse(R"({"tur": "paragraf"})"), 1})}})
                                   << QStringLiteral(": 2. blok türü olan bir nesne değil.");
        QTest::newRow("türü sayı blok") << "f_0000000a.json"
                                        << s({{"bloklar", Deger::array({Deger::parse(R"({"tur": 3})")})}})
                                        << QStringLiteral(": 1. blok türü olan bir nesne değil.");
        QTest::newRow("boş dosya") << "f_0000000a.json" << QByteArray() << QStringLiteral(" okunamadı: ");
        // The byte 0xFF cannot occur in valid UTF-8.
        QTest::newRow("UTF-8 değil") << "f_0000000a.json" << QByteArray("{\"a\": \"\xff\"}")
                                     << QStringLiteral(" okunamadı: ");
        // The number does not fit into 64 bits. It is refused instead of being rounded to a
        // floating-point value.
        QTest::newRow("taşan sayı") << "f_0000000a.json" << QByteArray("{\"x\": 123456789012345678901234567890}")
                                    << QStringLiteral(" okunamadı: ");
    }

    void oku_dosya_reddi()
    {
        QFETCH(QString, dosya);
        QFETCH(QByteArray, icerik);
        QFETCH(QString, ileti);
        QTemporaryDir gecici;
        const QString yol = QDir(gecici.path()).filePath(dosya);
        dosya_yaz(yol, icerik);

        // If nothing is thrown, this text reaches the comparison below and the failure shows
        // plainly that no error came.
        QString alinan = QStringLiteral("(hata yok)");
        bool nedenli = false;
        try {
            firma_taslak::oku_dosya(yol);
        } catch (const TaslakHatasi& h) {
            alinan = h.ileti();
            // rethrow_if_nested throws the stored cause if there is one and otherwise does
            // nothing, so nedenli stays false for errors without a reader error behind them.
            try {
                std::rethrow_if_nested(h);
            } catch (const json::OkumaHatasi&) {
                nedenli = true;
            }
        }
        if (ileti.endsWith(QStringLiteral(": "))) {
            QVERIFY2(alinan.startsWith(dosya + ileti), qPrintable(alinan));
            QVERIFY(nedenli);  // the reader's error travels with it
        } else {
            QCOMPARE(alinan, dosya + ileti);
        }
        // Listing turns it into a problem and goes on.
        const auto l = firma_taslak::listele(gecici.path());
        QVERIFY(l.taslaklar.isEmpty());
        // The listing must give exactly the message that reading the file alone gave.
        QCOMPARE(l.sorunlar, (QList<firma_taslak::Sorun>{{dosya, alinan}}));
        // Removing refuses it and leaves it in place.
        QVERIFY(hatasi<TaslakHatasi>([&] { firma_taslak::kaldir(yol, gecici.path()); }));
        QVERIFY(QFile::exists(yol));
        // The refusal comes before the subfolder for removed templates is created, so a rejected
        // removal leaves no trace.
        QVERIFY(!QDir(gecici.path()).exists(firma_taslak::SILINENLER));
    }

    void varsayilan_klasor_data()
    {
        QTest::addColumn<QByteArray>("taslak");
        QTest::addColumn<QByteArray>("appdata");
        QTest::addColumn<QString>("beklenen");
        const QString ev = QDir::homePath();
        // A set value wins over APPDATA and is used as it stands, with its spaces. An empty one
        // counts as not set, and when APPDATA is empty as well the folder goes under the home
        // directory.
        QTest::newRow("ayarlı") << QByteArray(" /yok/burada ") << QByteArray("/ad") << QStringLiteral(" /yok/burada ");
        QTest::newRow("boş sayılır") << QByteArray("") << QByteArray("/ad") << QStringLiteral("/ad/TessalNuvel/taslaklar");
        QTest::newRow("appdata boş") << QByteArray("") << QByteArray("")
                                     << QDir(ev).filePath(QStringLiteral("TessalNuvel/taslaklar"));
    }

    void varsayilan_klasor()
    {
        QFETCH(QByteArray, taslak);
        QFETCH(QByteArray, appdata);
        QFETCH(QString, beklenen);
        // Both variables are put back before the comparison, because a failing QCOMPARE returns at
        // once and would leave the test values in place for later tests.
        const QByteArray eski_t = qgetenv("TS_NUVEL_TASLAK"), eski_a = qgetenv("APPDATA");
        qputenv("TS_NUVEL_TASLAK", taslak);
        qputenv("APPDATA", appdata);
        const QString k = firma_taslak::varsayilan_klasor();
        qputenv("TS_NUVEL_TASLAK", eski_t);
        qputenv("APPDATA", eski_a);
        QCOMPARE(k, beklenen);
    }

    // ------------------------------------------------------------ saving

    void kaydetme_donusumu()
    {
        // The document mixes content that a template keeps with content tied to one project. Its
        // 13 blocks become 9: two generated tables go, and three residual risks shrink to one
        // placeholder.
        belge::Belge b;
        b.tur = QStringLiteral("kullanim_kilavuzu");
        b.qr = QStringLiteral("https://ornek/{kod}");
        b.icindekiler = false;
        // Of these five cover fields only the company and the document name are expected in the
        // template; project, customer and revision belong to a single document.
        b.kapak = Deger{{"proje_adi", "Hat 3"},
                        {"firma", "ACME"},
                        {"musteri", "Müşteri"},
                        {"belge_adi", {{"tr", "Kılavuz"}, {"en", "Manual"}}},
                        {"revizyon", "R2"}};
        const auto m = [](const char* tr, const char* en) { return Deger{{"tr", tr}, {"en", en}}; };
        const Deger risk_bagi{{"tur", "risk"}, {"kimlik", "KR-1"}};
        const Deger parca{{"tur", "parca"}, {"kod", "P-100"}, {"revizyon", "B"}};
        const Deger cihaz{{"tur", "cihaz"}, {"kod", "M1"}};
        const Deger rapor{{"tur", "rapor"}, {"yol", "ek.pdf"}};

        b.blok_ekle("paragraf", std::nullopt, m("Giriş", "Introduction"));
        // The three residual risks linked to a risk become one placeholder where the first of them
        // stood, even though a paragraph lies between them.
        b.blok_ekle("kalan_risk", std::nullopt, m("Ezilme", "Crushing"), Deger{{"baglar", {risk_bagi}}});
        b.blok_ekle("paragraf", std::nullopt, m("Ara", "Middle"));
        b.blok_ekle("kalan_risk", std::nullopt, m("Kesilme", "Cut"), Deger{{"baglar", {risk_bagi}}});
        // One risk link among others is enough for the block to count as coming from a risk.
        b.blok_ekle("kalan_risk", std::nullopt, m("Yanık", "Burn"), Deger{{"baglar", {cihaz, risk_bagi}}});
        // Deger::array is written out for the row because a brace list holding a pair that begins
        // with a string would be read as an object.
        const Deger kendi_tablo{{"sutunlar", {m("A", "A"), m("B", "B")}},
                                {"satirlar", Deger::array({Deger::array({"1", m("iki", "two")})})},
                                {"genislikler", {30, 70}}};
        b.blok_ekle("tablo", std::nullopt, m("Kendi tablom", "My table"), kendi_tablo);
        // What separates these two tables from the user's own is that their identities are entered
        // in pelko and karvo below. Tables entered there are left out of the template; the first
        // table, with the same kind of content, stays.
        const QString pelko = json::metin(b.blok_ekle("tablo", std::nullopt, m("Besleme", "Supply"), kendi_tablo)["kimlik"]);
        const QString karvo = json::metin(b.blok_ekle("tablo", std::nullopt, m("Standartlar", "Standards"))["kimlik"]);
        b.pelko = Deger{{"bloklar", {{"besleme", json::s(pelko)}}}};
        b.karvo = Deger{{"bloklar", {{"standartlar", json::s(karvo)}}}};
        // The device link is dropped and the part link is kept, so this block still has a link
        // list after saving.
        b.blok_ekle("paragraf", std::nullopt, m("Motor", "Motor"), Deger{{"baglar", {cihaz, parca}}});
        b.blok_ekle("resim", std::nullopt, Deger(), Deger{{"baglar", {parca}}, {"gorunum", "fotograf"}});
        // Both links are report links and both go. The list would then be empty, and the key is
        // left out altogether, as it is for the paragraph added next with an empty list.
        b.blok_ekle("ek", std::nullopt, Deger(), Deger{{"baglar", {rapor, rapor}}});
        b.blok_ekle("paragraf", std::nullopt, m("Son", "End"), Deger{{"baglar", Deger::array()}});
        b.blok_ekle("guvenlik_uyarisi", std::nullopt, m("Dikkat", "Caution"), Deger{{"uyari_duzeyi", "tehlike"}});
        // The approval must not travel: the first block is expected back with only its type and
        // text.
        b.onayla(json::metin(b.bloklar[0]["kimlik"]), QStringLiteral("Ayşe"));
        // Adding blocks and approving may have set the flag. It is cleared here so that the check
        // after saving shows whether kaydet touched it.
        b.degisti_mi = false;
        const Deger once = b.veri();

        QTemporaryDir gecici;
        // Neither folder level exists yet, so the save has to create both.
        const QString klasor = QDir(gecici.path()).filePath(QStringLiteral("firma/taslaklar"));
        // The Turkish name is expected back trimmed, and the null English name as an empty string.
        const QString yol = firma_taslak::kaydet(b, Deger{{"tr", "  Pompa hattı  "}, {"en", nullptr}}, klasor, sozluk());

        // The source document is untouched.
        QCOMPARE(b.veri(), once);
        QVERIFY(!b.degisti_mi);

        const QByteArray bayt = dosya_oku(yol);
        const Deger t = json::oku(bayt);
        QCOMPARE(bayt, json::yaz_bayt(t));  // indent 1, LF, no final line end
        QVERIFY(!bayt.endsWith('\n') && !bayt.contains('\r') && !bayt.startsWith("\xEF\xBB\xBF"));
        QVERIFY(bayt.contains("\"Pompa hattı\""));  // non-ASCII kept

        QStringList anahtarlar;
        // Iteration follows the order in the file, so the comparison below fixes the order of the
        // keys and not just which ones exist.
        for (auto it = t.begin(); it != t.end(); ++it)
            anahtarlar.append(json::q(it.key()));
        QCOMPARE(anahtarlar, (QStringList{"bicim", "kimlik", "tur", "ad", "kaynak", "olusturuldu", "program", "qr",
                                          "icindekiler", "kapak", "bloklar"}));
        const QString kimlik = json::metin(t["kimlik"]);
        QVERIFY(QRegularExpression(QStringLiteral("^f_[0-9a-f]{8}$")).match(kimlik).hasMatch());
        QCOMPARE(yol, QDir(klasor).filePath(kimlik + ".json"));
        QCOMPARE(t["bicim"], Deger(1));
        QCOMPARE(t["tur"], Deger("kullanim_kilavuzu"));
        QCOMPARE(t["ad"], (Deger{{"tr", "Pompa hattı"}, {"en", ""}}));
        QCOMPARE(t["kaynak"], Deger("firma"));
        QCOMPARE(json::metin(t["olusturuldu"]), zaman::iso(saat));
        QCOMPARE(json::metin(t["program"]), program_adi());
        QCOMPARE(t["qr"], Deger("https://ornek/{kod}"));
        QCOMPARE(t["icindekiler"], Deger(false));
        QCOMPARE(t["kapak"], (Deger{{"firma", "ACME"}, {"belge_adi", {{"tr", "Kılavuz"}, {"en", "Manual"}}}}));

        // The expected placeholder is looked up in the packaged template instead of being written
        // out here, so a change of its wording does not break the test. Should the template lose
        // its last residual risk, the null check after the loop reports it.
        Deger yer;
        const Deger kilavuz = taslak::oku("kullanim_kilavuzu");
        for (const Deger& x : kilavuz["bloklar"])
            if (x["tur"] == "kalan_risk") {
                yer = x;
                break;
            }
        QVERIFY(!yer.is_null());
        const Deger beklenen{
            {{"tur", "paragraf"}, {"metin", m("Giriş", "Introduction")}},
            yer,
            {{"tur", "paragraf"}, {"metin", m("Ara", "Middle")}},
            {{"tur", "tablo"}, {"metin", m("Kendi tablom", "My table")}, {"sutunlar", kendi_tablo["sutunlar"]},
             {"satirlar", kendi_tablo["satirlar"]}, {"genislikler", kendi_tablo["genislikler"]}},
            {{"tur", "paragraf"}, {"metin", m("Motor", "Motor")}, {"baglar", {parca}}},
            {{"tur", "resim"}, {"metin", m("", "")}, {"gorunum", "fotograf"}, {"baglar", {parca}}},
            {{"tur", "ek"}, {"metin", m("", "")}},
            {{"tur", "paragraf"}, {"metin", m("Son", "End")}},
            {{"tur", "guvenlik_uyarisi"}, {"metin", m("Dikkat", "Caution")}, {"uyari_duzeyi", "tehlike"}},
        };
        // Comparing text makes the key order inside each block count too: the picture has gorunum
        // before baglar although its fields were passed the other way round. Block identities are
        // absent, since a new document gets its own.
        QCOMPARE(t["bloklar"].dump(1), beklenen.dump(1));

        // The folder reader recognises it, and a document from it passes the check.
        QCOMPARE(firma_taslak::oku_dosya(yol), t);
        const auto l = firma_taslak::listele(klasor);
        QCOMPARE(kimlikler(l), QStringList{kimlik});
        QVERIFY(l.sorunlar.isEmpty());
        // Opening the template must give a fresh document identity, and the placeholder has to
        // pass the document check like any other block.
        const belge::Belge yeni = firma_taslak::yeni_belge(yol);
        QCOMPARE(yeni.bloklar.size(), 9);
        QVERIFY(yeni.kimlik != b.kimlik);
        QVERIFY(yeni.denetle(sozluk()).isEmpty());
        QCOMPARE(icerik(klasor), QStringList{kimlik + ".json"});  // no temporary file left
    }

    void kalan_risk_yeri_data()
    {
        QTest::addColumn<QByteArray>("kilavuz");  // "-" removes the file
        // True when the built-in placeholder is expected instead of one from the template.
        QTest::addColumn<bool>("yedek");
        QTest::newRow("dosya yok") << QByteArray("-") << true;
        QTest::newRow("tanınmadı") << QByteArray(R"({"bicim": 2, "kimlik": "kullanim_kilavuzu"})") << true;
        QTest::newRow("kalan risk yok")
            << QByteArray(R"({"bicim": 1, "kimlik": "kullanim_kilavuzu", "bloklar": [{"tur": "paragraf"}]})") << true;
        // The first of the two residual risks is taken whole: its extra key stays, and no English
        // text is added to it.
        QTest::newRow("ilk kalan risk")
            << QByteArray(R"({"bicim": 1, "kimlik": "kullanim_kilavuzu", "bloklar": [{"tur": "paragraf"},)"
                          R"( {"tur": "kalan_risk", "metin": {"tr": "{doldur:Bir}"}, "not": 1},)"
                          R"( {"tur": "kalan_risk", "metin": {"tr": "{doldur:İki}"}}]})")
            << false;
    }

    void kalan_risk_yeri()
    {
        QFETCH(QByteArray, kilavuz);
        QFETCH(bool, yedek);
        const QString yol = QDir(taslak::KLASOR()).filePath(KILAVUZ_DOSYASI);
        if (kilavuz == "-")
            QVERIFY(QFile::remove(yol));
        else
            dosya_yaz(yol, kilavuz);
        const Deger y = firma_taslak::_kalan_risk_yeri();
        if (yedek)
            QCOMPARE(y, (Deger{{"tur", "kalan_risk"},
                               {"metin", {{"tr", "{doldur:Kalan risk}"}, {"en", "{doldur:Residual risk}"}}}}));
        else
            QCOMPARE(y, (Deger{{"tur", "kalan_risk"}, {"metin", {{"tr", "{doldur:Bir}"}}}, {"not", 1}}));
    }

    void kalan_risk_yeri_bozuk_json()
    {
        // A missing or unrecognised template leads to the built-in placeholder, but a file that is
        // not JSON does not: the reader's error passes through to the caller.
        dosya_yaz(QDir(taslak::KLASOR()).filePath(KILAVUZ_DOSYASI), "{bozuk");
        QVERIFY(hatasi<json::OkumaHatasi>([] { firma_taslak::_kalan_risk_yeri(); }));

        // A residual risk in the document makes the save fail, with nothing written.
        belge::Belge b = temiz_belge();
        // The link carries no identity; its type alone makes the save look for the placeholder and
        // so reach the damaged file.
        b.blok_ekle("kalan_risk", std::nullopt, Deger{{"tr", "Ezilme"}}, Deger{{"baglar", Deger::array({Deger{{"tur", "risk"}}})}});
        QTemporaryDir gecici;
        const QString klasor = QDir(gecici.path()).filePath("yeni");
        QVERIFY(hatasi<json::OkumaHatasi>([&] { firma_taslak::kaydet(b, isim("Ad"), klasor, sozluk()); }));
        QVERIFY(!QFileInfo::exists(klasor));
    }

    void ayni_ad_data()
    {
        QTest::addColumn<QString>("ad");
        QTest::addColumn<bool>("ayni");
        QTest::newRow("İSTANBUL HATTI") << QStringLiteral("İSTANBUL HATTI") << true;
        QTest::newRow("boşluklu") << QStringLiteral("  istanbul hattı ") << true;
        QTest::newRow("ISTANBUL HATTI") << QStringLiteral("ISTANBUL HATTI") << false;
        QTest::newRow("istanbul hatti") << QStringLiteral("istanbul hatti") << false;
    }

    void ayni_ad()
    {
        QFETCH(QString, ad);
        QFETCH(bool, ayni);
        QTemporaryDir gecici;
        const belge::Belge b = temiz_belge();
        const QString ilk = firma_taslak::kaydet(b, isim(" istanbul hattı"), gecici.path(), sozluk());
        const Deger ilk_veri = json::oku(dosya_oku(ilk));
        const Deger adlar{{"tr", json::s(ad)}, {"en", "Istanbul line"}};

        // The save is tried through the base type first and again through AyniAd below. The repeat
        // gives the same result because a refused save changes nothing in the folder.
        const auto h = hatasi<belge::BelgeHatasi>([&] { firma_taslak::kaydet(b, adlar, gecici.path(), sozluk()); });
        if (ayni) {
            QVERIFY(h);
            const auto a =
                hatasi<firma_taslak::AyniAd>([&] { firma_taslak::kaydet(b, adlar, gecici.path(), sozluk()); });
            QVERIFY(a);
            // The message quotes the name of the existing template, trimmed, and not the spelling
            // just entered.
            QCOMPARE(a->ileti(), QStringLiteral("\"istanbul hattı\" adlı firma taslağı zaten var."));
            QCOMPARE(a->taslak.kimlik, json::metin(ilk_veri["kimlik"]));
            QCOMPARE(a->taslak.yol, ilk);
            QCOMPARE(icerik(gecici.path()), QStringList{QFileInfo(ilk).fileName()});
            QCOMPARE(json::oku(dosya_oku(ilk)), ilk_veri);
        } else {
            // After a successful save there is no error object to read, hence the guard on h.
            QVERIFY2(!h, h ? qPrintable(h->ileti()) : "");
            QCOMPARE(firma_taslak::listele(gecici.path()).taslaklar.size(), 2);
        }
    }

    void degistirme_ve_kaldirma()
    {
        QTemporaryDir gecici;
        const QString klasor = gecici.path();
        belge::Belge b = temiz_belge();
        const QString yol = firma_taslak::kaydet(b, isim("Pompa"), klasor, sozluk());
        const QByteArray eski = dosya_oku(yol);
        const QString kimlik = QFileInfo(yol).completeBaseName();

        // Another template and a save with uzerine and a new name: nothing replaced.
        const QString baska = firma_taslak::kaydet(b, isim("Vana"), klasor, sozluk(), true);
        QVERIFY(baska != yol);
        QVERIFY(!QDir(klasor).exists(firma_taslak::SILINENLER));

        // The clock moves on a day so that the new creation time and the stamp of the moved file
        // can be told from those of the first save.
        saati_kur(QDateTime(QDate(2024, 3, 2), QTime(9, 8, 7)));
        b.blok_ekle("paragraf", std::nullopt, Deger{{"tr", "Yeni"}, {"en", "New"}});
        // "POMPA" matches "Pompa" by folding. The replacement keeps the identity and path of the
        // old template but takes the new spelling and the new English name.
        QCOMPARE(firma_taslak::kaydet(b, isim("POMPA", "Pump"), klasor, sozluk(), true), yol);
        const Deger yeni = json::oku(dosya_oku(yol));
        QCOMPARE(json::metin(yeni["kimlik"]), kimlik);
        QCOMPARE(yeni["ad"], (Deger{{"tr", "POMPA"}, {"en", "Pump"}}));
        QCOMPARE(json::metin(yeni["olusturuldu"]), zaman::iso(saat));
        QCOMPARE(yeni["bloklar"].size(), 3u);

        const QString sil = QDir(klasor).filePath(firma_taslak::SILINENLER);
        // The stamp is the time of the move, not the time at which the old template was created.
        const QString damga = QStringLiteral("_20240302_090807");
        QCOMPARE(icerik(sil), QStringList{kimlik + damga + ".json"});
        QCOMPARE(dosya_oku(QDir(sil).filePath(kimlik + damga + ".json")), eski);

        // Removed within the same second: the next free name.
        QCOMPARE(firma_taslak::kaldir(yol, klasor), QDir(sil).filePath(kimlik + damga + "_2.json"));
        QCOMPARE(icerik(sil), (QStringList{kimlik + damga + ".json", kimlik + damga + "_2.json"}));
        QVERIFY(!QFileInfo::exists(yol));
        QCOMPARE(kimlikler(firma_taslak::listele(klasor)), QStringList{QFileInfo(baska).completeBaseName()});
    }

    // Replacing a template listed with an upper-case ".JSON": its own file
    // moves away, so the name is listed once.
    void buyuk_uzantili_taslagi_degistirme()
    {
        QTemporaryDir gecici;
        const QDir k(gecici.path());
        dosya_yaz(k.filePath("f_0000000c.JSON"), sablon("f_0000000c", "Pompa"));
        const belge::Belge b = temiz_belge();
        // The returned path is built from the identity with a lower-case extension, whatever
        // spelling the replaced file had.
        QCOMPARE(firma_taslak::kaydet(b, isim("Pompa"), gecici.path(), sozluk(), true), k.filePath("f_0000000c.json"));
        QVERIFY(!QFileInfo::exists(k.filePath("f_0000000c.JSON")));
        QCOMPARE(kimlikler(firma_taslak::listele(gecici.path())), QStringList{"f_0000000c"});
        QCOMPARE(icerik(k.filePath("silinenler")).size(), 1);
    }

    void silinenler_yerine_koymaz()
    {
        QTemporaryDir gecici;
        const QDir k(gecici.path());
        QVERIFY(k.mkpath("silinenler/f_0000000a_20240301_140509_3.json"));  // a folder takes a name too
        dosya_yaz(k.filePath("silinenler/f_0000000a_20240301_140509.json"), "bir");
        dosya_yaz(k.filePath("silinenler/f_0000000a_20240301_140509_2.json"), "iki");
        // The content is not JSON, and the move still works because _silinenlere does not check
        // it. The stamped name and _2 are taken by files and _3 by a folder, so the result is _4,
        // with the extension in lower case.
        dosya_yaz(k.filePath("f_0000000a.JSON"), "yeni");

        const QString hedef = firma_taslak::_silinenlere(k.filePath("f_0000000a.JSON"), gecici.path());
        QCOMPARE(hedef, k.filePath("silinenler/f_0000000a_20240301_140509_4.json"));
        QCOMPARE(dosya_oku(hedef), QByteArray("yeni"));
        QCOMPARE(dosya_oku(k.filePath("silinenler/f_0000000a_20240301_140509.json")), QByteArray("bir"));
        QCOMPARE(dosya_oku(k.filePath("silinenler/f_0000000a_20240301_140509_2.json")), QByteArray("iki"));
        QVERIFY(!QFileInfo::exists(k.filePath("f_0000000a.JSON")));

        // A name the existence test cannot see (a dangling link) is not
        // replaced either: the move itself refuses and the next name is taken.
        QVERIFY(QFile::link(k.filePath("yok"), k.filePath("silinenler/f_0000000b_20240301_140509.json")));
        dosya_yaz(k.filePath("f_0000000b.json"), "b");
        QCOMPARE(firma_taslak::_silinenlere(k.filePath("f_0000000b.json"), gecici.path()),
                 k.filePath("silinenler/f_0000000b_20240301_140509_2.json"));
        QVERIFY(QFileInfo(k.filePath("silinenler/f_0000000b_20240301_140509.json")).isSymLink());
        // Nothing may have been written through the link to the place it points to.
        QVERIFY(!QFileInfo::exists(k.filePath("yok")));
    }

    // The order of a replacing save: the complete temporary file exists before
    // the old file moves, and a failure after that leaves no temporary file.
    void degistirme_hatalari()
    {
        QTemporaryDir gecici;
        const QString klasor = gecici.path();
        const belge::Belge b = temiz_belge();
        const QString yol = firma_taslak::kaydet(b, isim("Pompa"), klasor, sozluk());
        const QByteArray eski = dosya_oku(yol);
        const QString sil = QDir(klasor).filePath(firma_taslak::SILINENLER);

        // Moving the old file fails (the subfolder's name is taken by a file):
        // the target keeps its content.
        dosya_yaz(sil, "engel");
        QVERIFY(hatasi<dosya::DosyaHatasi>([&] { firma_taslak::kaydet(b, isim("Pompa"), klasor, sozluk(), true); }));
        QCOMPARE(dosya_oku(yol), eski);
        // Also shows that the temporary file was cleaned up after this failure.
        QCOMPARE(icerik(klasor), (QStringList{QFileInfo(yol).fileName(), firma_taslak::SILINENLER}));
        QVERIFY(QFile::remove(sil));

        // The final rename fails: the old file is already in the subfolder,
        // the temporary file was complete then and is gone now.
        QByteArray gecici_icerik;
        bool eski_yerinde = true;
        QString gecici_adi;
        // Takes the place of the final rename and records the state at that moment. The move of
        // the old file does not pass through this hook, since it succeeds although the hook always
        // returns an error. The names arrive as encoded bytes and have to be decoded.
        dosya::test::yer_degistir_ayarla([&](const QByteArray& kaynak, const QByteArray& hedef) {
            gecici_icerik = dosya_oku(QFile::decodeName(kaynak));
            eski_yerinde = QFileInfo::exists(QFile::decodeName(hedef));
            gecici_adi = QFileInfo(QFile::decodeName(kaynak)).fileName();
            return EACCES;
        });
        QVERIFY(hatasi<dosya::DosyaHatasi>([&] { firma_taslak::kaydet(b, isim("Pompa"), klasor, sozluk(), true); }));
        QVERIFY(!eski_yerinde);
        QVERIFY2(gecici_adi.startsWith(".nuvel_taslak_") && gecici_adi.endsWith(".tmp"), qPrintable(gecici_adi));
        // The temporary file could be parsed and already carried the identity of the template
        // being replaced.
        QCOMPARE(json::metin(json::oku(gecici_icerik)["kimlik"]), QFileInfo(yol).completeBaseName());
        // The old template is not moved back after the failure. Its bytes remain in the subfolder,
        // which the last check confirms.
        QCOMPARE(icerik(klasor), QStringList{firma_taslak::SILINENLER});
        QCOMPARE(icerik(sil).size(), 1);
        QCOMPARE(dosya_oku(QDir(sil).filePath(icerik(sil).first())), eski);
    }

    void ad_eksik_data()
    {
        // A missing key, a null and a name of only white space must all lead to the same message.
        QTest::addColumn<Deger>("adlar");
        QTest::newRow("tr yok") << Deger{{"en", "Name"}};
        QTest::newRow("tr null") << Deger{{"tr", nullptr}, {"en", "Name"}};
        QTest::newRow("boşluk") << Deger{{"tr", " \t "}, {"en", "Name"}};
    }

    void ad_eksik()
    {
        QFETCH(Deger, adlar);
        QTemporaryDir gecici;
        const QString klasor = QDir(gecici.path()).filePath("yeni");
        const auto h = hatasi<belge::BelgeHatasi>([&] { firma_taslak::kaydet(temiz_belge(), adlar, klasor, sozluk()); });
        QVERIFY(h);
        QCOMPARE(h->ileti(), QStringLiteral("Taslağın Türkçe adı yazılmadı."));
        // The name is checked before the folder is created.
        QVERIFY(!QFileInfo::exists(klasor));
    }

    void denetimden_gecmeyen()
    {
        belge::Belge b = temiz_belge();
        // Each of these blocks lacks its Turkish text and causes one finding, which gives more
        // findings than the message has room for.
        for (int i = 0; i < 7; ++i)
            b.blok_ekle("paragraf", std::nullopt, Deger{{"en", "Only English"}});
        QVERIFY(b.denetle(sozluk()).size() >= 7);
        QTemporaryDir gecici;
        const QString klasor = QDir(gecici.path()).filePath("yeni/alt");
        const auto h = hatasi<belge::BelgeHatasi>([&] { firma_taslak::kaydet(b, isim("Ad"), klasor, sozluk()); });
        QVERIFY(h);
        const QString on = QStringLiteral("Taslak kaydedilmedi, denetimden geçmedi: ");
        QVERIFY2(h->ileti().startsWith(on), qPrintable(h->ileti()));
        const QStringList parcalar = h->ileti().mid(on.size()).split(QStringLiteral("; "));
        // Seven or more findings, but the message lists five, joined by "; ".
        QCOMPARE(parcalar.size(), 5);
        for (const QString& p : parcalar)
            QVERIFY2(p.startsWith(QStringLiteral("blok b")) && p.endsWith(QStringLiteral("Türkçe metin boş")),
                     qPrintable(p));
        // The upper of the two missing levels is checked, so not even part of the path may have
        // been created.
        QVERIFY(!QFileInfo::exists(QDir(gecici.path()).filePath("yeni")));
    }
};

// Runs the tests with QCoreApplication, so no display is needed. The include that follows brings
// in the generated meta-object code, which a Q_OBJECT class defined in a .cpp file needs in order
// to link.
QTEST_GUILESS_MAIN(FirmaTaslakTest)
#include "test_firma_taslak.moc"
