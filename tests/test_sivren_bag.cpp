// The manual-blocks file of a publication: the tkb-1 data of a published user
// manual and writing it once.
#include <QtTest>
#include <QTemporaryDir>

#include <ctime>
#include <stdexcept>

#include "ortak.h"
#include "nv/belge.h"
#include "nv/dosya.h"
#include "nv/json.h"
#include "nv/nv.h"
#include "nv/sivren_bag.h"
#include "nv/sozluk_bag.h"
#include "nv/tkb.h"
#include "nv/yayin.h"
#include "nv/zaman.h"

using namespace nv;
using belge::Belge;
using belge::BelgeHatasi;
using dosya::DosyaHatasi;
using json::Deger;

// Makes Deger known to Qt's meta-type system, which QTest::addColumn<Deger>() and QFETCH need to
// hold JSON values in the data tables below.
Q_DECLARE_METATYPE(Deger)

using ortak::js;
using ortak::duz;
using ortak::anahtarlar;

namespace {

// The macro has to expand to a string literal for QStringLiteral. initTestCase() passes the value
// on through the environment.
const QString PAKET_AILE = QStringLiteral(NV_AILE_PAKET);

// Pads the number to eight digits, so kimlik(3) is "b00000003". The expected values below are
// built with it too, which ties them to the numbering in kilavuz().
QString kimlik(int i) { return QStringLiteral("b%1").arg(i, 8, 10, QLatin1Char('0')); }

// A user manual whose blocks are the given records; a block without
// "kimlik" gets b00000000, b00000001, ... by its position.
Belge kilavuz(const Deger& bloklar, const Deger& kapak = Deger::object())
{
    // The document keeps the identity it was constructed with. Tests that need it read b.kimlik
    // instead of assuming a value.
    Belge b;
    b.tur = sivren_bag::TUR;
    Deger l = Deger::array();
    int i = 0;
    // Each record is taken by value, so adding an id leaves the caller's list as it was, and the
    // copy can then be moved into the new array.
    for (Deger blok : bloklar) {
        if (!blok.contains("kimlik"))
            blok["kimlik"] = json::s(kimlik(i));
        // Counts records that bring their own "kimlik" as well, so a generated id matches the
        // block's index in the list. bolumler() relies on this.
        ++i;
        l.push_back(std::move(blok));
    }
    b.bloklar = belge::Bloklar::json_den(l);
    b.kapak = kapak;
    return b;
}

// The smallest record veri() accepts with both languages. It has no "kapak", which the data shows
// as an empty object.
const Deger IKI_DIL = js("{'revizyon': 0, 'diller': ['tr', 'en']}");

// Shortens the call under test. The default `ozel` is a null value, meaning that no output context
// supplies values and placeholders read the document's cover.
Deger veri(const Belge& b, const Deger& kayit = IKI_DIL, const Deger& ozel = Deger())
{
    return sivren_bag::veri(b, kayit, sozluk_bag::sozluk(), ozel);
}

// Returns the message of the BelgeHatasi that f throws. If f throws nothing, the marker text comes
// back, so a comparison with the expected message fails and shows why. Exceptions of other types
// pass through to the test.
template <class F> QString belge_hatasi(F f)
{
    try {
        f();
    } catch (const BelgeHatasi& h) {
        return h.ileti();
    }
    return QStringLiteral("<hata yok>");
}

QByteArray oku(const QString& yol) { return dosya::oku(yol); }

// Valid tkb-1 data of one paragraph.
Deger gecerli_veri() { return veri(kilavuz(js("[{'tur': 'paragraf', 'metin': {'tr': 'Çalıştırın', 'en': 'Run'}}]"))); }

}  // namespace

// The tests share one temporary folder for the whole run. Since sivren_bag::yaz() refuses a path
// that already exists, each test, and each data row that writes, has to use a file name of its
// own.
class SivrenBagTest : public QObject {
    Q_OBJECT

    QTemporaryDir klasor;

private Q_SLOTS:
    // Qt Test runs this once, before the first test. The environment is set before the glossary
    // module is reset and before any test asks for the glossary; tzset() makes the C library take
    // up the changed TZ.
    void initTestCase()
    {
        qputenv("TZ", "UTC");
        tzset();
        qputenv("TS_NUVEL_AILE", PAKET_AILE.toUtf8());
        sozluk_bag::test::sifirla();
        QVERIFY(klasor.isValid());
    }
    // Runs before each test function and again before each data row. The fixed clock makes
    // "uretildi" predictable: ust_duzey() expects exactly 2024-04-12T09:30:05+00:00.
    void init()
    {
        zaman::saat_ayarla([] { return QDateTime(QDate(2024, 4, 12), QTime(9, 30, 5), Qt::UTC); });
    }
    // Runs after a failed test too. A failing QCOMPARE returns early, and without this a changed
    // clock or a write hook holding references to that test's local variables would still be set
    // in the next test.
    void cleanup()
    {
        zaman::saat_ayarla({});
        sivren_bag::test::yazmadan_once_ayarla({});
    }

    // Pins values that others depend on: TUR is the document type kilavuz() sets, and EK_ALANLAR
    // names the optional block fields that blok_alanlari() expects to be carried over when
    // present.
    void sabitler()
    {
        QCOMPARE(sivren_bag::TUR, QStringLiteral("kullanim_kilavuzu"));
        QCOMPARE(sivren_bag::EK_ALANLAR, (QStringList{"uyari_duzeyi", "duzey", "gorunum"}));
    }

    // ---------------------------------------------------------------- the data

    void ust_duzey()
    {
        const Belge b = kilavuz(js("[{'tur': 'paragraf', 'metin': {'tr': 'a', 'en': 'b'}}]"),
                                js("{'belge_adi': {'tr': 'Pres {alan:x}', 'en': ''}, 'belge_no': 'TN-1'}"));
        // The record's languages are in the opposite order to IKI_DIL, and its cover has a member
        // "y" that the document's cover lacks. The checks on "diller" and "kapak" can therefore
        // tell that both come from the record, in its order.
        const Deger kayit = js("{'revizyon': 3, 'diller': ['en', 'tr'], 'kapak': {'belge_no': 'TN-1', 'y': {'tr': 'Y'}}}");
        const Deger v = veri(b, kayit);
        // Also fixes the order of the members. "belge_no" is missing because the cover holds it as
        // plain text; belge_no_ve_kapak() covers the other form.
        QCOMPARE(anahtarlar(v), (QStringList{"bicim", "urun", "urun_surumu", "uretildi", "belge_kimligi", "revizyon",
                                             "diller", "belge_adi", "kapak", "bloklar"}));
        QCOMPARE(v["bicim"].get<std::string>(), "tkb-1");
        QCOMPARE(json::q(v["urun"].get<std::string>()), nv::AD);
        QCOMPARE(json::q(v["urun_surumu"].get<std::string>()), nv::SURUM);
        QCOMPARE(v["uretildi"].get<std::string>(), "2024-04-12T09:30:05+00:00");
        QCOMPARE(json::q(v["belge_kimligi"].get<std::string>()), b.kimlik);
        QCOMPARE(duz(v["revizyon"]), QStringLiteral("3"));
        QCOMPARE(duz(v["diller"]), QStringLiteral("[\"en\", \"tr\"]"));
        // The name as the cover holds it (Turkish where English is empty), unresolved.
        QCOMPARE(duz(v["belge_adi"]), duz(js("{'en': 'Pres {alan:x}', 'tr': 'Pres {alan:x}'}")));
        QCOMPARE(duz(v["kapak"]), duz(kayit["kapak"]));
        QCOMPARE(duz(v["bloklar"][0]["metin"]), duz(js("{'en': 'b', 'tr': 'a'}")));
        QCOMPARE(tkb::denetle(v), QStringList());
    }

    // A document number becomes a top-level member only when the cover holds it as an object per
    // language. The "kapak" member is independent of that: it is the record's cover, or {} when
    // the record has none.
    void belge_no_ve_kapak_data()
    {
        QTest::addColumn<Deger>("kapak");
        QTest::addColumn<Deger>("kayit");
        QTest::addColumn<QString>("belge_no");    // empty: no member
        QTest::addColumn<QString>("kayit_kapak");
        QTest::newRow("belge no nesne") << js("{'belge_no': {'tr': 'TN-1', 'en': 'EN-1'}}")
                                        << js("{'revizyon': 0, 'diller': ['tr'], 'kapak': {'a': 1}}")
                                        << duz(js("{'tr': 'TN-1', 'en': 'EN-1'}")) << "{\"a\": 1}";
        QTest::newRow("belge no düz metin") << js("{'belge_no': 'TN-1'}") << js("{'revizyon': 0, 'diller': ['tr']}")
                                            << QString() << "{}";
        QTest::newRow("belge no yok, kapak boş") << Deger::object()
                                                 << js("{'revizyon': 0, 'diller': ['tr'], 'kapak': {}}") << QString()
                                                 << "{}";
    }
    void belge_no_ve_kapak()
    {
        QFETCH(Deger, kapak);
        QFETCH(Deger, kayit);
        QFETCH(QString, belge_no);
        QFETCH(QString, kayit_kapak);
        const Deger v = veri(kilavuz(Deger::array(), kapak), kayit);
        // When "belge_no" is present it follows "bloklar" as the last member, so looking at the
        // last key settles both cases.
        QCOMPARE(anahtarlar(v).last(), belge_no.isEmpty() ? QStringLiteral("bloklar") : QStringLiteral("belge_no"));
        if (!belge_no.isEmpty())
            QCOMPARE(duz(v["belge_no"]), belge_no);
        QCOMPARE(duz(v["kapak"]), kayit_kapak);
    }

    // Sections nest by level; `bolum` holds the index of the expected section
    // block, -1 for none.
    void bolumler_data()
    {
        QTest::addColumn<Deger>("bloklar");
        QTest::addColumn<QList<int>>("bolum");
        const char* p = "{'tur': 'paragraf'}";
        // Pastes the level into the record as raw text, so a row can give a number, a decimal or a
        // quoted string: b("' 3 '") yields the text ' 3 ', not the number 3.
        const auto b = [](const char* duzey) {
            return QByteArray("{'tur': 'bolum', 'duzey': ") + duzey + "}";
        };
        const auto liste = [](const QList<QByteArray>& l) { return js("[" + l.join(",") + "]"); };
        QTest::newRow("bölümsüz kılavuz") << liste({p, p}) << QList<int>{-1, -1};
        // D has level 2, so it closes C (3) and B (2) and falls under A, index 0. The paragraph
        // after it belongs to D, index 3.
        QTest::newRow("A1 B2 C3 D2, paragraf D'de") << liste({b("1"), b("2"), b("3"), b("2"), p})
                                                    << QList<int>{-1, 0, 1, 0, 3};
        // The first paragraph comes before any section and has none. The level 3 section sits
        // directly under level 1 at index 1, although level 2 is skipped; the later level 2
        // section closes it and also gets index 1.
        QTest::newRow("paragraf en yakın bölümde, düzeyi ne olursa")
            << liste({p, b("1"), b("3"), p, b("2"), p}) << QList<int>{-1, -1, 1, 2, 1, 4};
        // A section without "duzey" counts as level 1: it can hold the level 2 section, and a
        // second one starts again at the top with no parent.
        QTest::newRow("düzeysiz bölüm düzey 1") << liste({"{'tur': 'bolum'}", p, b("2"), "{'tur': 'bolum'}"})
                                                << QList<int>{-1, 0, 0, -1};
        // A guide may start below level 1. The first level 2 section has no parent, and the next
        // level 2 section is its sibling, not its child.
        QTest::newRow("ilk bölüm düzey 2") << liste({b("2"), b("3"), b("2"), p}) << QList<int>{-1, 0, -1, 2};
        QTest::newRow("aynı düzey kardeşler") << liste({b("1"), b("2"), b("2"), b("1")})
                                              << QList<int>{-1, 0, 0, -1};
        // Levels stored as text are read as whole numbers, with surrounding spaces and a plus sign
        // allowed. The last one, '+2', closes levels 3 and 2 and returns to index 0.
        QTest::newRow("düzey metin olarak") << liste({b("1"), b("'2'"), b("' 3 '"), b("'+2'")})
                                            << QList<int>{-1, 0, 1, 0};
        // A numeric level loses its fraction: 2.9 counts as 2 and becomes a sibling of 2.0 under
        // index 0. Rounded up or compared as it stands, it would nest under index 1 instead.
        QTest::newRow("düzey kesirli") << liste({b("1"), b("2.0"), b("2.9")}) << QList<int>{-1, 0, 0};
    }
    void bolumler()
    {
        QFETCH(Deger, bloklar);
        QFETCH(QList<int>, bolum);
        const Deger v = veri(kilavuz(bloklar));
        // Checked before the loop, because the loop indexes both lists by the same position.
        QCOMPARE(static_cast<int>(v["bloklar"].size()), bolum.size());
        for (int i = 0; i < bolum.size(); ++i) {
            const Deger& e = v["bloklar"][static_cast<size_t>(i)];
            // The rows give parents as indexes while the data holds ids, so index 3 is compared as
            // the JSON string "b00000003" and -1 as null.
            QCOMPARE(duz(e["bolum"]), bolum[i] < 0 ? QStringLiteral("null") : duz(Deger(json::s(kimlik(bolum[i])))));
            // The level stays as stored, and is absent when the block has none.
            QCOMPARE(e.contains("duzey"), bloklar[static_cast<size_t>(i)].contains("duzey"));
            if (e.contains("duzey"))
                QCOMPARE(duz(e["duzey"]), duz(bloklar[static_cast<size_t>(i)]["duzey"]));
        }
    }

    void blok_alanlari()
    {
        // Each block tests a different rule. The first has fields that must not be carried over
        // ("durum", "onay", "baska"), the second a null "gorunum" and a link with an extra member,
        // the third and fourth an empty and a null "baglar", and the last a table with column
        // widths.
        const Deger bloklar = js(R"([
            {'tur': 'guvenlik_uyarisi', 'surum': 4, 'durum': 'onayli', 'onay': {'kim': 'A'}, 'uyari_duzeyi': 'tehlike',
             'metin': {'tr': 'a', 'en': 'b'}, 'baska': 1},
            {'tur': 'resim', 'gorunum': null, 'baglar': [{'tur': 'parca', 'kod': 'P-1', 'revizyon': 'B', 'x': [1]}],
             'metin': {'tr': 'a', 'en': 'b'}},
            {'tur': 'paragraf', 'baglar': [], 'metin': {'tr': 'a', 'en': 'b'}},
            {'tur': 'paragraf', 'baglar': null, 'duzey': '', 'metin': {'tr': 'a', 'en': 'b'}},
            {'tur': 'tablo', 'genislikler': [1, 2], 'sutunlar': ['S'], 'satirlar': [['h']], 'gorunum': 'x',
             'metin': {'tr': 'a', 'en': 'b'}}
        ])");
        const Deger v = veri(kilavuz(bloklar));
        const Deger& e = v["bloklar"];
        // Fields outside the expected set are dropped, and a block without "surum" gets 1. An
        // optional field is kept by its presence, not its value: the null "gorunum" and the empty
        // "duzey" both stay. An empty or null "baglar" is left out, while a filled one is copied
        // whole, including the member "x".
        QCOMPARE(anahtarlar(e[0]), (QStringList{"kimlik", "surum", "tur", "bolum", "metin", "uyari_duzeyi"}));
        QCOMPARE(duz(e[0]["surum"]), QStringLiteral("4"));
        QCOMPARE(e[0]["uyari_duzeyi"].get<std::string>(), "tehlike");
        QCOMPARE(anahtarlar(e[1]), (QStringList{"kimlik", "surum", "tur", "bolum", "metin", "gorunum", "baglar"}));
        QCOMPARE(duz(e[1]["surum"]), QStringLiteral("1"));
        QVERIFY(e[1]["gorunum"].is_null());
        QCOMPARE(duz(e[1]["baglar"]), duz(bloklar[1]["baglar"]));
        QCOMPARE(anahtarlar(e[2]), (QStringList{"kimlik", "surum", "tur", "bolum", "metin"}));
        QCOMPARE(anahtarlar(e[3]), (QStringList{"kimlik", "surum", "tur", "bolum", "metin", "duzey"}));
        QCOMPARE(anahtarlar(e[4]),
                 (QStringList{"kimlik", "surum", "tur", "bolum", "metin", "gorunum", "sutunlar", "satirlar"}));
        QCOMPARE(tkb::denetle(v), QStringList());
    }

    // Texts resolved per language as in the PDF, with the output context's
    // cover values before the view's own.
    void metinler_data()
    {
        QTest::addColumn<Deger>("metin");
        QTest::addColumn<Deger>("ozel");
        QTest::addColumn<Deger>("beklenen");
        // A null value, for the rows in which no output context supplies anything. The cover these
        // rows read from is set up in metinler().
        const Deger yok;
        QTest::newRow("yer tutucular") << js("{'tr': '{alan:makine} {terim:Acil Durdurma} {doldur:değer}', "
                                             "'en': '{alan:makine} {terim:Acil Durdurma} {doldur:value}'}")
                                       << yok
                                       << js("{'tr': 'Pres Acil Durdurma [Doldurun: değer]', "
                                             "'en': 'Press Emergency Stop [Fill in: value]'}");
        // The cover holds 'elle' for "revizyon". Each language's context value wins over it, so
        // 'elle' must not appear in either text.
        QTest::newRow("özel değer dile göre") << js("{'tr': 'Rev {alan:revizyon}', 'en': 'Rev {alan:revizyon}'}")
                                              << js("{'tr': {'revizyon': 'R1'}, 'en': {'revizyon': 'R1 EN'}}")
                                              << js("{'tr': 'Rev R1', 'en': 'Rev R1 EN'}");
        // Values are looked up per language: English has no context values here and reads 'elle'
        // from the cover, without borrowing the Turkish 'R1'.
        QTest::newRow("özeli olmayan dil kapağı okur")
            << js("{'tr': '{alan:revizyon}', 'en': '{alan:revizyon}'}") << js("{'tr': {'revizyon': 'R1'}}")
            << js("{'tr': 'R1', 'en': 'elle'}");
        // An empty context value still hides the cover. English prints the fill-in mark rather
        // than the cover's 'Kılavuz', while Turkish, which has no context value, reads the cover.
        QTest::newRow("boş özel değer doldurulacak yer") << js("{'tr': '{alan:belge_adi}', 'en': '{alan:belge_adi}'}")
                                                         << js("{'en': {'belge_adi': ''}}")
                                                         << js("{'tr': 'Kılavuz', 'en': '[Fill in: Document title]'}");
        // English that holds only spaces counts as missing. The Turkish sentence stands in for it
        // behind a label, but its placeholders resolve in English, hence 'Press' and not 'Pres'.
        QTest::newRow("İngilizcesi boş") << js("{'tr': '{alan:makine} çalışır', 'en': ' '}") << yok
                                         << js("{'tr': 'Pres çalışır', 'en': '[Translation missing] Press çalışır'}");
        // There is no fallback in the other direction: missing Turkish gives only the label, with
        // its trailing space, and the English text is not used.
        QTest::newRow("Türkçesi boş") << js("{'tr': '', 'en': 'Runs'}") << yok
                                      << js("{'tr': '[Çeviri eksik] ', 'en': 'Runs'}");
    }
    void metinler()
    {
        QFETCH(Deger, metin);
        QFETCH(Deger, ozel);
        QFETCH(Deger, beklenen);
        Deger blok = js("{'tur': 'paragraf'}");
        blok["metin"] = metin;
        // Deger::array() makes the record the single element of a list, which kilavuz() needs to
        // loop over blocks.
        const Belge b = kilavuz(Deger::array({blok}),
                                js("{'makine': {'tr': 'Pres', 'en': 'Press'}, 'revizyon': 'elle', "
                                   "'belge_adi': {'tr': 'Kılavuz', 'en': ''}}"));
        const Deger v = veri(b, IKI_DIL, ozel);
        QCOMPARE(duz(v["bloklar"][0]["metin"]), duz(beklenen));
    }

    void tablo_hucreleri()
    {
        // Mixes the forms a cell can take: an object per language, plain text, null, a number and
        // a boolean. Plain values serve both languages, null becomes empty text, and true prints
        // as 'True'. The placeholder in a plain heading still resolves per language, giving 'Değer
        // Pres' and 'Değer Press'.
        const Deger bloklar = js(R"([{'tur': 'tablo', 'metin': {'tr': 't', 'en': 't'},
            'sutunlar': [{'tr': 'Ad', 'en': 'Name'}, 'Değer {alan:makine}', {'tr': 'Birim', 'en': '  '}],
            'satirlar': [['a', null, 5], 'satır değil', [{'tr': ' x ', 'en': ''}, {'tr': '', 'en': 'y'}, true]]}])");
        const Deger v = veri(kilavuz(bloklar, js("{'makine': {'tr': 'Pres', 'en': 'Press'}}")));
        const Deger& e = v["bloklar"][0];
        QCOMPARE(duz(e["sutunlar"]), duz(js("[{'tr': 'Ad', 'en': 'Name'}, {'tr': 'Değer Pres', 'en': 'Değer Press'}, "
                                            "{'tr': 'Birim', 'en': 'Birim'}]")));
        // A row that is no list is left out; a cell missing in English prints
        // the Turkish text as stored, without a label.
        QCOMPARE(duz(e["satirlar"]), duz(js("[[{'tr': 'a', 'en': 'a'}, {'tr': '', 'en': ''}, {'tr': '5', 'en': '5'}],"
                                            " [{'tr': 'x', 'en': ' x '}, {'tr': '', 'en': 'y'}, "
                                            "{'tr': 'True', 'en': 'True'}]]")));
    }

    void tek_dil()
    {
        // Only the record's languages reach the output. The English title exists but is left out,
        // and the empty English texts cause neither a label nor an error.
        const Belge b = kilavuz(js("[{'tur': 'tablo', 'metin': {'tr': 'a', 'en': ''}, 'sutunlar': [{'tr': 'S', 'en': ''}],"
                                   " 'satirlar': [['h']]}]"),
                                js("{'belge_adi': {'tr': 'Ad', 'en': 'Name'}}"));
        const Deger v = veri(b, js("{'revizyon': 0, 'diller': ['tr']}"));
        QCOMPARE(duz(v["belge_adi"]), duz(js("{'tr': 'Ad'}")));
        QCOMPARE(duz(v["bloklar"][0]["metin"]), duz(js("{'tr': 'a'}")));
        QCOMPARE(duz(v["bloklar"][0]["sutunlar"]), duz(js("[{'tr': 'S'}]")));
        QCOMPARE(duz(v["bloklar"][0]["satirlar"]), duz(js("[[{'tr': 'h'}]]")));
    }

    // The first four rows vary the record, the rest the blocks. A null level is an error although
    // an absent one means level 1, and the text '2.0' is refused although the number 2.0 is
    // accepted in bolumler().
    void veri_hatalari_data()
    {
        QTest::addColumn<Deger>("kayit");
        QTest::addColumn<Deger>("bloklar");
        const Deger bir = js("[{'tur': 'paragraf'}]");
        QTest::newRow("dilsiz kayıt") << js("{'revizyon': 0}") << bir;
        QTest::newRow("revizyonsuz kayıt") << js("{'diller': ['tr']}") << bir;
        QTest::newRow("desteklenmeyen dil") << js("{'revizyon': 0, 'diller': ['tr', 'de']}") << bir;
        QTest::newRow("sayı dil") << js("{'revizyon': 0, 'diller': [1]}") << bir;
        QTest::newRow("türsüz blok") << IKI_DIL << js("[{'metin': {'tr': 'a'}}]");
        QTest::newRow("düzey null") << IKI_DIL << js("[{'tur': 'bolum', 'duzey': null}]");
        QTest::newRow("düzey kesirli metin") << IKI_DIL << js("[{'tur': 'bolum', 'duzey': '2.0'}]");
        QTest::newRow("düzey sözcük") << IKI_DIL << js("[{'tur': 'bolum', 'duzey': 'iki'}]");
        QTest::newRow("düzey liste") << IKI_DIL << js("[{'tur': 'bolum', 'duzey': [1]}]");
    }
    void veri_hatalari()
    {
        QFETCH(Deger, kayit);
        QFETCH(Deger, bloklar);
        const Belge b = kilavuz(bloklar);
        QVERIFY_THROWS_EXCEPTION(BelgeHatasi, veri(b, kayit));
    }

    // A language without label tables is the document error that names it.
    void desteklenmeyen_dil_adlandirilir()
    {
        const Belge b = kilavuz(js("[{'tur': 'paragraf'}]"));
        try {
            veri(b, js("{'revizyon': 0, 'diller': ['tr', 'de']}"));
            // Reached only when nothing was thrown. The message is checked as well as the type,
            // since the user has to learn which language is the problem.
            QFAIL("BelgeHatasi bekleniyordu");
        } catch (const BelgeHatasi& h) {
            QVERIFY2(h.ileti().contains(QStringLiteral("'de'")), qPrintable(h.ileti()));
        }
    }

    // ---------------------------------------------------------------- writing

    void yaz()
    {
        const QString yol = klasor.filePath(QStringLiteral("Pres_R0.tkb.json"));
        const Deger v = veri(kilavuz(js("[{'tur': 'bolum', 'metin': {'tr': 'Güvenlik ğüşıöç', 'en': 'Safety'}},"
                                        " {'tur': 'paragraf', 'metin': {'tr': 'a', 'en': 'b'}, 'baglar': []}]")));
        const QString ozet = sivren_bag::yaz(v, yol);
        const QByteArray bayt = oku(yol);
        QCOMPARE(ozet, dosya::sha256(bayt));
        QCOMPARE(ozet, dosya::sha256_dosya(yol));
        QCOMPARE(ozet.size(), 64);
        QCOMPARE(ozet, ozet.toLower());
        QCOMPARE(bayt, json::yaz_bayt(v, {json::Bicim::Girintili}));
        QVERIFY(bayt.startsWith("{\n \"bicim\": \"tkb-1\",\n \"urun\": "));
        QVERIFY(!bayt.endsWith('\n'));
        QVERIFY(bayt.contains("Güvenlik ğüşıöç"));
        QVERIFY(!bayt.contains("\\u"));
        QVERIFY(!bayt.contains("\"baglar\""));
        const auto [okunan, sorunlar] = tkb::oku(bayt);
        QCOMPARE(sorunlar, QStringList());
        QCOMPARE(duz(okunan), duz(v));
    }

    void ikinci_yazim_ilkini_bozmaz()
    {
        const QString yol = klasor.filePath(QStringLiteral("iki.tkb.json"));
        sivren_bag::yaz(gecerli_veri(), yol);
        const QByteArray ilk = oku(yol);
        // Moves the clock so that the second data has a different "uretildi". With identical data
        // an overwrite would leave the same bytes, and the comparison with the first content could
        // not notice it.
        zaman::saat_ayarla([] { return QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC); });
        try {
            sivren_bag::yaz(gecerli_veri(), yol);
            QFAIL("ikinci yazım reddedilmedi");
        } catch (const DosyaHatasi& h) {
            QCOMPARE(h.tur(), DosyaHatasi::Tur::Var);
        }
        QCOMPARE(oku(yol), ilk);

        // Invalid data is reported as such even when the file exists.
        Deger bozuk = gecerli_veri();
        // A version of only spaces counts as missing. The path still exists here, so getting the
        // document error instead of DosyaHatasi shows that the data is checked before the file is.
        bozuk["urun_surumu"] = " ";
        QCOMPARE(belge_hatasi([&] { sivren_bag::yaz(bozuk, yol); }),
                 QString::fromUtf8("Kılavuz blokları yazılmadı (tkb-1 denetimi): ürün sürümü yok"));
        QCOMPARE(oku(yol), ilk);
    }

    // veri() builds these tables without complaint; it is the check inside yaz() that refuses
    // them. In the last row the first line fits the two headings and the second has three cells.
    void denetim_reddi_data()
    {
        QTest::addColumn<Deger>("bloklar");
        QTest::addColumn<QString>("sorun");
        QTest::newRow("başlıksız tablo") << js("[{'tur': 'tablo', 'metin': {'tr': 't', 'en': 't'}}]")
                                         << QString::fromUtf8(": tablonun sütunları her dilde metin olmalı");
        QTest::newRow("başlıksız, satırsız tablo")
            << js("[{'tur': 'tablo', 'metin': {'tr': 't', 'en': 't'}, 'sutunlar': [], 'satirlar': []}]")
            << QString::fromUtf8(": tablonun sütunları her dilde metin olmalı");
        QTest::newRow("hücre sayısı başlıklardan farklı")
            << js("[{'tur': 'tablo', 'metin': {'tr': 't', 'en': 't'}, 'sutunlar': ['A', 'B'], "
                  "'satirlar': [['1', '2'], ['1', '2', '3']]}]")
            << QString::fromUtf8(": tablonun satırları sütun sayısınca, her hücre her dilde metin olmalı");
    }
    void denetim_reddi()
    {
        QFETCH(Deger, bloklar);
        QFETCH(QString, sorun);
        // The row's name goes into the file name, so a file left by one row cannot affect another.
        const QString yol = klasor.filePath(QStringLiteral("red_%1.tkb.json").arg(QTest::currentDataTag()));
        const Deger v = veri(kilavuz(bloklar));
        // The message is a fixed opening, then the id of the faulty block, here b00000000, then
        // the problem itself, which begins with a colon.
        QCOMPARE(belge_hatasi([&] { sivren_bag::yaz(v, yol); }),
                 QString::fromUtf8("Kılavuz blokları yazılmadı (tkb-1 denetimi): ") + kimlik(0) + sorun);
        QVERIFY(!QFileInfo::exists(yol));
    }

    void yedi_sorundan_bes()
    {
        // Starts from valid data and spoils seven members, one problem each. The size check proves
        // that all seven are found, so the shorter message below is a limit on what is shown.
        Deger v = gecerli_veri();
        v["urun"] = "X";
        v["urun_surumu"] = "";
        v["uretildi"] = "dün";
        v["belge_kimligi"] = "N";
        v["revizyon"] = -1;
        v["diller"] = Deger::array();
        v["kapak"] = Deger();
        const QString yol = klasor.filePath(QStringLiteral("yedi.tkb.json"));
        QCOMPARE(tkb::denetle(v).size(), 7);
        // The first five problems appear in the order of the check, joined by "; ". Those of
        // "diller" and "kapak" are not mentioned.
        QCOMPARE(belge_hatasi([&] { sivren_bag::yaz(v, yol); }),
                 QString::fromUtf8("Kılavuz blokları yazılmadı (tkb-1 denetimi): ürün 'X' (beklenen TESSAL NUVEL); "
                                   "ürün sürümü yok; üretildi ISO 8601 (saat dilimli) olmalı; "
                                   "belge kimliği 'n' + 8 küçük harf / rakam olmalı; "
                                   "revizyon 0 ya da büyük tam sayı olmalı"));
        QVERIFY(!QFileInfo::exists(yol));
    }

    void klasor_yoksa_dosya_hatasi()
    {
        // yaz() does not create missing folders; it reports a general file error, distinct from
        // the "already exists" kind. Callers must make the folder first, as yayin_ile() does.
        const QString yol = klasor.filePath(QStringLiteral("yok/a.tkb.json"));
        try {
            sivren_bag::yaz(gecerli_veri(), yol);
            QFAIL("yazım başarılı sayıldı");
        } catch (const DosyaHatasi& h) {
            QCOMPARE(h.tur(), DosyaHatasi::Tur::Genel);
        }
        QVERIFY(!QFileInfo::exists(yol));
    }

    // A write that fails after the file was created leaves no file and passes
    // its own error on; a retry is then not refused.
    void yazim_hatasi_dosya_birakmaz_data()
    {
        QTest::addColumn<int>("tur");
        QTest::newRow("dosya hatası") << 0;
        QTest::newRow("başka hata") << 1;
    }
    void yazim_hatasi_dosya_birakmaz()
    {
        // The two rows throw different types, a DosyaHatasi and a std::logic_error, because the
        // clean-up must not depend on what went wrong.
        QFETCH(int, tur);
        const QString yol = klasor.filePath(QStringLiteral("yarim_%1.tkb.json").arg(tur));
        bool vardi = false;
        // The hook runs once the file exists but before the content is written. Recording that in
        // `vardi` matters: without it, the later check that no file remains would also pass if
        // none had ever been created.
        sivren_bag::test::yazmadan_once_ayarla([&](const QString& y) {
            vardi = QFileInfo::exists(y);
            if (tur == 0)
                throw DosyaHatasi(DosyaHatasi::Tur::Genel, y, QStringLiteral("deneme: disk dolu"));
            throw std::logic_error("deneme: kesildi");
        });
        QString ileti;
        // Each handler compares `tur` to confirm that the error kept its type. If nothing is
        // thrown, `ileti` stays empty and the comparison below fails.
        try {
            sivren_bag::yaz(gecerli_veri(), yol);
        } catch (const DosyaHatasi& h) {
            QCOMPARE(tur, 0);
            QCOMPARE(h.yol(), yol);
            ileti = QString::fromUtf8(h.what());
        } catch (const std::logic_error& h) {
            QCOMPARE(tur, 1);
            ileti = QString::fromUtf8(h.what());
        }
        QVERIFY(vardi);
        QCOMPARE(ileti, tur == 0 ? QStringLiteral("deneme: disk dolu") : QStringLiteral("deneme: kesildi"));
        QVERIFY(!QFileInfo::exists(yol));

        // The hook has to go before the retry, or it would throw again. The retry uses the same
        // path, so a leftover file would make it fail as already existing.
        sivren_bag::test::yazmadan_once_ayarla({});
        const QString ozet = sivren_bag::yaz(gecerli_veri(), yol);
        QCOMPARE(ozet, dosya::sha256_dosya(yol));
    }

    // When the partial file cannot be removed, the write's error still comes
    // through, not the removal's.
    void silinemeyen_yarim_dosya()
    {
        const QString yol = klasor.filePath(QStringLiteral("silinmez.tkb.json"));
        // The hook's own error has to come out unchanged even though the clean-up after it cannot
        // succeed. The folder still being there at the end shows that the removal did fail.
        sivren_bag::test::yazmadan_once_ayarla([](const QString& y) {
            // Put a folder where the file was: removing a file there fails.
            QFile::remove(y);
            QDir().mkdir(y);
            throw DosyaHatasi(DosyaHatasi::Tur::Genel, y, QStringLiteral("deneme: disk dolu"));
        });
        QString ileti;
        try {
            sivren_bag::yaz(gecerli_veri(), yol);
        } catch (const DosyaHatasi& h) {
            ileti = QString::fromUtf8(h.what());
        }
        QCOMPARE(ileti, QStringLiteral("deneme: disk dolu"));
        QVERIFY(QFileInfo(yol).isDir());
        QDir().rmdir(yol);
    }

    // ---------------------------------------------------------------- with a publication

    // The way publishing uses the module: the view of the new record, the
    // output contexts' cover values, the target path of the revision.
    void yayin_ile()
    {
        Belge b;
        b.tur = sivren_bag::TUR;
        b.kapak = js("{'belge_adi': {'tr': 'Pres', 'en': 'Press'}, 'revizyon': 'elle'}");
        // Saving gives the document its folder and base name. tkb_yolu() later derives
        // "Pres.Kilavuz_R1.tkb.json" from them.
        b.kaydet(klasor.filePath(QStringLiteral("Pres.Kilavuz.tnvl")));
        Deger& bolum = b.blok_ekle(QStringLiteral("bolum"), std::nullopt, js("{'tr': 'Giriş', 'en': 'Intro'}"));
        // The id is copied out at once, so the test does not use the returned reference after the
        // next blok_ekle(), which may move the blocks.
        const QString bolum_k = json::q(bolum["kimlik"].get<std::string>());
        Deger& p = b.blok_ekle(QStringLiteral("paragraf"), std::nullopt,
                               js("{'tr': '{alan:revizyon} onay {alan:onay_tarihi}', 'en': '{alan:revizyon}'}"));
        const QString p_k = json::q(p["kimlik"].get<std::string>());

        yayin::KayitGirdisi g;
        g.diller = QStringList{"tr", "en"};
        g.adlar = js("{'hazirlayan': 'Ali', 'onaylayan': 'Ayşe'}");
        g.tarih = QStringLiteral("12.04.2024");
        // With R0 in the document, the next record made from it is R1. The English text is changed
        // after this, and the paragraph is therefore expected with "surum" 2 below.
        b.yayinlar.push_back(yayin::kayit_olustur(b, g));  // R0
        b._kayitli_yenile();
        b.metin_yaz(p_k, QStringLiteral("en"), QStringLiteral("{alan:revizyon} of {alan:tarih}"));

        const Deger kayit = yayin::kayit_olustur(b, g);  // R1, not yet in the document
        const Belge gorunum = yayin::gorunum(b, kayit);
        // Maps each language to the values of its output context, built for the new record. These
        // replace the cover's 'elle', so {alan:revizyon} prints as R1.
        Deger ozel = Deger::object();
        for (const QString& dil : {QStringLiteral("tr"), QStringLiteral("en")})
            ozel[json::s(dil)] = yayin::baglam(b, dil, &kayit).ozel;
        const Deger v = sivren_bag::veri(gorunum, kayit, sozluk_bag::sozluk(), ozel);

        QCOMPARE(duz(v["revizyon"]), QStringLiteral("1"));
        const Deger& e = v["bloklar"];
        QCOMPARE(json::q(e[0]["kimlik"].get<std::string>()), bolum_k);
        QCOMPARE(duz(e[1]["bolum"]), duz(Deger(json::s(bolum_k))));
        QCOMPARE(duz(e[1]["surum"]), QStringLiteral("2"));
        QCOMPARE(duz(e[1]["metin"]), duz(js("{'tr': 'R1 onay 12.04.2024', 'en': 'R1 of 12.04.2024'}")));
        QCOMPARE(duz(v["belge_adi"]), duz(js("{'tr': 'Pres', 'en': 'Press'}")));

        // The document still lists only R0, so the path is that of the coming revision, R1. It is
        // asked for before the new record is added.
        const QString yol = yayin::tkb_yolu(b);
        QCOMPARE(QFileInfo(yol).fileName(), QStringLiteral("Pres.Kilavuz_R1.tkb.json"));
        // The target lies in a subfolder of the document's folder, which has to exist before yaz()
        // is called.
        QVERIFY(QDir(b.klasor()).mkpath(yayin::KLASOR));
        const QString ozet = sivren_bag::yaz(v, yol);
        QCOMPARE(ozet, dosya::sha256_dosya(yol));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(SivrenBagTest)
#include "test_sivren_bag.moc"
