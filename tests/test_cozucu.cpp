/*
 * Tests the code that turns bilingual text with brace placeholders into typed parts, and the label
 * table and simulation lines that go with it. The data slots hold rows of input and expected
 * output, mostly written as JSON, and the matching slot runs one row at a time against a small
 * sample document. Parts and label tables are compared mostly as dumped JSON text, and the fill-in
 * and missing-translation counters are checked beside them. The dictionary setup is process-wide
 * state, so init() puts it back to the package family before a row runs, and tests that need
 * chosen terms switch it inside their own body.
 */
#include <QtTest>

#include "aile_deneme.h"
#include "nv/belge.h"
#include "nv/cozucu.h"
#include "nv/json.h"
#include "nv/sozluk.h"
#include "nv/sozluk_bag.h"
#include "nv/vemko_bag.h"

using namespace nv;
using cozucu::Cozucu;
using cozucu::Parcalar;
using nv::json::Deger;
using Alanlar = QHash<QString, QString>;

// Lets Deger travel through QVariant, which addColumn and QFETCH rely on. The macro has to stand
// at global scope, outside the namespaces. Alanlar needs no such line, because Qt handles a QHash
// of known types by itself.
Q_DECLARE_METATYPE(Deger)

namespace {

// The macro must come from the build as a narrow string literal, since QStringLiteral accepts
// nothing else.
const QString PAKET_AILE = QStringLiteral(NV_AILE_PAKET);

// Short form that keeps the JSON rows below readable.
Deger j(const char* metin) { return Deger::parse(metin); }

// Parts as [[text, kind], ...], for readable comparisons.
Deger json_parcalar(const Parcalar& p)
{
    // Starting from an explicit array makes an empty part list dump as [] and not as null. The
    // empty cell row in hucre_data() depends on this.
    Deger d = Deger::array();
    for (const cozucu::Parca& x : p)
        d.push_back(Deger::array({json::s(x.metin), json::s(x.tur)}));
    return d;
}

// Dumps on one line with non-ASCII letters kept, so a failed comparison shows Turkish text and not
// escapes. Comparing text also makes member order and number form count: 12 and 12.0 differ.
QString yazi(const Deger& d) { return json::q(d.dump(-1, ' ', false)); }

// The document of the resolver tests: a few cover values of each form.
belge::Belge ornek_belge()
{
    belge::Belge b;
    // Rows depend on the exact state of these values: makine has no English, musteri is empty in
    // both languages, belge_no has no language split, and proje_adi looks like placeholders.
    // Fields such as firma and revizyon are left out because rows rely on their absence, so adding
    // them here changes what those rows test.
    b.kapak = j(R"({
        "belge_adi": {"tr": "Pres kılavuzu", "en": "Press manual"},
        "makine": {"tr": "Pres", "en": ""},
        "belge_no": "TN-001",
        "musteri": {"tr": "", "en": ""},
        "proje_adi": "{doldur:x} {terim:Sigorta} {alan:belge_no}"
    })");
    return b;
}

// A summary with the given value keys (text "<key> değeri") and flags.
Deger ozet(const QStringList& anahtarlar, const char* bayraklar = "{}")
{
    // The flags form the base object and the value list is attached afterwards. With {"akma"} and
    // no flags the result is {"degerler": [["akma", "akma değeri"]]}. A degerler member inside the
    // flags would be overwritten.
    Deger o = j(bayraklar);
    Deger d = Deger::array();
    for (const QString& a : anahtarlar)
        d.push_back(Deger::array({json::s(a), json::s(a + QStringLiteral(" değeri"))}));
    o["degerler"] = d;
    return o;
}

// Brace text that is no placeholder (kept out of raw strings: the meta-object
// compiler miscounts an unclosed brace in them).
const char* const DUZ_AYRACLAR = "{Alan:belge_no} {alan belge_no} {alan:a{b}} {TERIM:x} {baska:x} {doldur:x";

// The order matters: the expected lists of the two rows without flags name their lines in this
// same sequence.
const QStringList TUM_DEGERLER{"kutle",        "esdeger_en_buyuk", "esdeger_disinda", "akma",
                               "akma_disinda", "kopma",            "yer_en_buyuk",    "frekans_ilk",
                               "burkulma_ilk", "yorulma"};

}  // namespace

// Qt Test runs the private slots as tests and calls a slot ending in _data first, to fill the
// table for the slot of the same name. That happens before init(), so the data slots build plain
// values and leave the dictionary alone. The deneme member lives for the whole run and is shared
// by the tests.
class CozucuTest : public QObject {
    Q_OBJECT

    AileDeneme deneme{QStringLiteral(NV_AILE_DENEME)};

    // The facade built over the test component answering with these terms.
    const sozluk::Sozluk& deneme_sozlugu(const Deger& terimler)
    {
        // The reset comes first and the sozluk() call last, so that the component path and the
        // terms are both in place when the dictionary is asked for. Callers use the returned
        // reference within the same row, before init() resets this state again.
        sozluk_bag::test::sifirla();
        sozluk_bag::test::bilesen_yolu(deneme.yol());
        deneme.ayarla_json("terimler", terimler);
        return sozluk_bag::sozluk();
    }

private Q_SLOTS:
    void init()
    {
        // Runs before each row, not just once per slot. The variable belongs to the whole process,
        // so setting it here keeps the tests independent of the environment they are started from.
        qputenv("TS_NUVEL_AILE", PAKET_AILE.toUtf8());
        // An empty optional takes back the path that deneme_sozlugu() may have set in an earlier
        // row. Without it, later tests would still see the test component and not the package
        // family.
        sozluk_bag::test::bilesen_yolu(std::optional<QString>());
        sozluk_bag::test::sifirla();
        deneme.temizle();
    }

    // ------------------------------------------------------------ filling

    void yerlestir_data()
    {
        QTest::addColumn<QString>("kalip");
        QTest::addColumn<Alanlar>("alanlar");
        QTest::addColumn<QString>("beklenen");
        using H = Alanlar;
        QTest::newRow("adlı alanlar") << "Ek {n}: {ad} · {sayfa} sayfa" << H{{"n", "2"}, {"ad", "a.pdf"}, {"sayfa", "7"}}
                                      << "Ek 2: a.pdf · 7 sayfa";
        // Filling is a single pass over the template. Replacing one name after another would turn
        // the {n} that came in with ad into {ad}, and chained QString::arg calls would consume the
        // %1.
        QTest::newRow("değer yeniden taranmaz") << "{ad} / {n}" << H{{"ad", "{n} %1"}, {"n", "{ad}"}} << "{n} %1 / {ad}";
        QTest::newRow("%1 olduğu gibi") << "{rev} taslağı" << H{{"rev", "%1%2"}} << "%1%2 taslağı";
        // A name without a value stays in the text with its braces. Names are case-sensitive, so
        // {N} is not filled by n, and {} stays because no empty name is given.
        QTest::newRow("verilmeyen alan kalır") << "{n} {m} {} {N}" << H{{"n", "1"}} << "1 {m} {} {N}";
        // Doubled braces are no escape. The inner {n} is filled and the outer pair stays as text,
        // which gives {1}.
        QTest::newRow("çift ayraç") << "{{n}}" << H{{"n", "1"}} << "{1}";
        // Without a closing brace there is no field, so the text passes through unchanged.
        QTest::newRow("kapanmayan ayraç") << "{n {n" << H{{"n", "1"}} << "{n {n";
        QTest::newRow("tek kapanış") << "} {n}}" << H{{"n", "1"}} << "} 1}";
        // The bare {} is looked up under the empty name. Its value {n} stays as it is although n
        // also has a value, which again shows that inserted text is not scanned.
        QTest::newRow("sıra") << "[Fill in: {}]" << H{{QString(), "{n}"}, {"n", "x"}} << "[Fill in: {n}]";
        QTest::newRow("boş kalıp") << "" << H{{"n", "1"}} << "";
        // An empty value removes the placeholder, whereas a name that is not in the map leaves it
        // standing.
        QTest::newRow("boş değer") << "a{n}b" << H{{"n", ""}} << "ab";
    }
    void yerlestir()
    {
        QFETCH(QString, kalip);
        QFETCH(Alanlar, alanlar);
        QFETCH(QString, beklenen);
        QCOMPARE(cozucu::yerlestir(kalip, alanlar), beklenen);
    }

    void yerlestir_sirali()
    {
        // The overload taking one string fills {}. The inserted value itself contains {} and %1,
        // and both must survive.
        QCOMPARE(cozucu::yerlestir(cozucu::DOLDUR.value("tr"), QStringLiteral("%1 {}")),
                 QStringLiteral("[Doldurun: %1 {}]"));
        // A named field is not touched by the one-string overload.
        QCOMPARE(cozucu::yerlestir(QStringLiteral("{n}"), QStringLiteral("x")), QStringLiteral("{n}"));
    }

    // ------------------------------------------------------------ the resolver

    void coz_data()
    {
        QTest::addColumn<QString>("dil");
        QTest::addColumn<Deger>("metin");
        QTest::addColumn<Deger>("ozel");
        QTest::addColumn<Deger>("beklenen");
        // The last two columns hold the counters expected after one pass: fill-in parts and
        // missing translations.
        QTest::addColumn<int>("doldur");
        QTest::addColumn<int>("eksik");
        // An empty object stands for no special cover values, because the loop in coz() then
        // inserts nothing.
        const Deger yok = Deger::object();

        QTest::newRow("doldur ortada") << "en" << j(R"({"tr": "x", "en": "Basınç {doldur:değer} bar"})") << yok
                                       << j(R"([["Basınç ", "duz"], ["[Fill in: değer]", "doldur"], [" bar", "duz"]])")
                                       << 1 << 0;
        // No empty plain part may appear between two placeholders that touch.
        QTest::newRow("art arda iki doldur") << "tr" << j(R"({"tr": "{doldur:a}{doldur:b}"})") << yok
                                             << j(R"([["[Doldurun: a]", "doldur"], ["[Doldurun: b]", "doldur"]])") << 2
                                             << 0;
        // Arguments are used exactly as written. In {alan: makine} the leading space makes the
        // name differ from makine, so the cover value Pres is not found and the untrimmed name
        // lands in a fill-in part.
        QTest::newRow("bağımsız değişken kırpılmaz, %1 korunur")
            << "en" << j(R"({"en": "{doldur: %1 ölçü } {alan: makine}"})") << yok
            << j(R"([["[Fill in:  %1 ölçü ]", "doldur"], [" ", "duz"], ["[Fill in:  makine]", "doldur"]])") << 2 << 0;
        // The emoji take two UTF-16 units each, so a mistake in the match offsets or lengths would
        // cut a character in half here.
        QTest::newRow("Unicode bağımsız değişken") << "en" << j(R"({"en": "😀{doldur:ğ😀İ}😀"})") << yok
                                                   << j(R"([["😀", "duz"], ["[Fill in: ğ😀İ]", "doldur"], ["😀", "duz"]])")
                                                   << 1 << 0;
        QTest::newRow("yer tutucusuz metin") << "en" << j(R"({"en": "Düz metin"})") << yok
                                             << j(R"([["Düz metin", "duz"]])") << 0 << 0;

        // Cover fields.
        QTest::newRow("kapak İngilizce") << "en" << j(R"~({"en": "{alan:belge_adi} ({alan:belge_no})"})~") << yok
                                         << j(R"~([["Press manual", "duz"], [" (", "duz"], ["TN-001", "duz"], [")", "duz"]])~")
                                         << 0 << 0;
        // An empty English cover value falls back to Turkish quietly: the part stays plain and
        // neither counter moves. This differs from block text, where the fallback is marked and
        // counted.
        QTest::newRow("İngilizcesi boş kapak Türkçe yazılır") << "en" << j(R"({"en": "{alan:makine}"})") << yok
                                                             << j(R"([["Pres", "duz"]])") << 0 << 0;
        // A name with neither a value nor a label appears in the fill-in text as it was written.
        QTest::newRow("bilinmeyen alan") << "en" << j(R"({"en": "{alan:yok_boyle}"})") << yok
                                         << j(R"([["[Fill in: yok_boyle]", "doldur"]])") << 1 << 0;
        // The field exists but is empty in both languages, so the reader is shown its label in the
        // output language and not the key musteri.
        QTest::newRow("boş alan, sözlük etiketi en") << "en" << j(R"({"en": "{alan:musteri}"})") << yok
                                                     << j(R"([["[Fill in: Customer]", "doldur"]])") << 1 << 0;
        QTest::newRow("boş alan, sözlük etiketi tr") << "tr" << j(R"({"tr": "{alan:musteri}"})") << yok
                                                     << j(R"([["[Doldurun: Müşteri]", "doldur"]])") << 1 << 0;
        // The sample cover has no firma at all, yet the label is still found. A known field that
        // is absent is treated like an empty one.
        QTest::newRow("kapakta olmayan bilinen alan") << "tr" << j(R"({"tr": "{alan:firma}"})") << yok
                                                      << j(R"([["[Doldurun: Firma]", "doldur"]])") << 1 << 0;
        // Cover values are inserted without being resolved again, so this one comes out as a
        // single plain part and the doldur inside it is not counted.
        QTest::newRow("yer tutucuya benzeyen kapak değeri") << "en" << j(R"({"en": "{alan:proje_adi}"})") << yok
                                                            << j(R"([["{doldur:x} {terim:Sigorta} {alan:belge_no}", "duz"]])")
                                                            << 0 << 0;
        // The special value beats TN-001 from the cover, and revizyon shows that it may also
        // supply a field the cover lacks.
        QTest::newRow("özel değer kazanır") << "en" << j(R"({"en": "{alan:belge_no}/{alan:revizyon}"})")
                                            << j(R"({"belge_no": "ÖZEL", "revizyon": "R2"})")
                                            << j(R"([["ÖZEL", "duz"], ["/", "duz"], ["R2", "duz"]])") << 0 << 0;
        // An empty special value still counts as given. It hides the cover title Press manual, and
        // the place becomes a fill-in with the field label.
        QTest::newRow("boş özel değer doldurulacak yer olur")
            << "en" << j(R"({"en": "{alan:belge_adi}"})") << j(R"({"belge_adi": ""})")
            << j(R"([["[Fill in: Document title]", "doldur"]])") << 1 << 0;
        // The value names its own field, so resolving inserted values again would never come to an
        // end.
        QTest::newRow("yer tutucuya benzeyen özel değer") << "tr" << j(R"({"tr": "{alan:tarih}"})")
                                                          << j(R"({"tarih": "{alan:tarih}"})")
                                                          << j(R"([["{alan:tarih}", "duz"]])") << 0 << 0;

        // Dictionary terms.
        QTest::newRow("terim büyük harfle, en") << "en" << j(R"({"en": "{terim:ACİL DURDURMA}"})") << yok
                                                << j(R"([["Emergency Stop", "duz"]])") << 0 << 0;
        // The lookup ignores case, including the Turkish dotted İ, and the output takes the
        // dictionary's spelling even when the language is that of the search text.
        QTest::newRow("terim büyük harfle, tr sözlüğün yazımı") << "tr" << j(R"({"tr": "{terim:ACİL DURDURMA}"})")
                                                                << yok << j(R"([["Acil Durdurma", "duz"]])") << 0 << 0;
        // An unknown term is written as it stands, as plain text, and is not counted as something
        // missing.
        QTest::newRow("sözlükte olmayan terim") << "en" << j(R"({"en": "{terim:Uçan Halı}"})") << yok
                                                << j(R"([["Uçan Halı", "duz"]])") << 0 << 0;
        // The pattern accepts an empty argument, so this is a real placeholder and leaves an empty
        // plain part of its own between a and b.
        QTest::newRow("boş terim") << "en" << j(R"({"en": "a{terim:}b"})") << yok
                                   << j(R"([["a", "duz"], ["", "duz"], ["b", "duz"]])") << 0 << 0;

        // Brace text that is no placeholder.
        QTest::newRow("yer tutucu olmayan ayraçlar")
            << "en" << Deger{{"en", DUZ_AYRACLAR}} << yok
            << Deger::array({Deger::array({DUZ_AYRACLAR, "duz"})}) << 0
            << 0;

        // Missing translations.
        QTest::newRow("İngilizcesi boşluk: etiket ve çözülmüş Türkçe")
            << "en"
            << j(R"({"tr": "{alan:makine} {terim:Sigorta} {doldur:değer} {alan:belge_adi}", "en": "  \t "})") << yok
            << j(R"([["[Translation missing] ", "eksik"], ["Pres", "duz"], [" ", "duz"], ["Fuse", "duz"], [" ", "duz"],
                     ["[Fill in: değer]", "doldur"], [" ", "duz"], ["Press manual", "duz"]])")
            << 1 << 1;
        // An absent English text acts like the blank one above: a marker part first, then the
        // Turkish text, with one missing translation counted. Placeholders in that Turkish text
        // still resolve in English, which is why the row above yields Fuse and Press manual.
        QTest::newRow("İngilizcesi yok") << "en" << j(R"({"tr": "Metin"})") << yok
                                         << j(R"([["[Translation missing] ", "eksik"], ["Metin", "duz"]])") << 0 << 1;
        // The fallback does not run the other way. Turkish output with no Turkish text gives the
        // marker alone, even though English text exists.
        QTest::newRow("Türkçesi boş, tr") << "tr" << j(R"({"tr": "", "en": "Text"})") << yok
                                          << j(R"([["[Çeviri eksik] ", "eksik"]])") << 0 << 1;
        // A null here makes coz() leave the metin key out of the block entirely, while the next
        // row passes an empty object. Both must end in the bare marker.
        QTest::newRow("metin yok, tr") << "tr" << Deger() << yok << j(R"([["[Çeviri eksik] ", "eksik"]])") << 0 << 1;
        QTest::newRow("metin boş nesne, en") << "en" << Deger::object() << yok
                                             << j(R"([["[Translation missing] ", "eksik"]])") << 0 << 1;
        // Block text keeps its outer spaces, unlike ceviri(), which trims the text of the chosen
        // language.
        QTest::newRow("dil metni kırpılmadan") << "en" << j(R"({"en": "  a  "})") << yok << j(R"([["  a  ", "duz"]])")
                                               << 0 << 0;
    }
    void coz()
    {
        QFETCH(QString, dil);
        QFETCH(Deger, metin);
        QFETCH(Deger, ozel);
        QFETCH(Deger, beklenen);
        QFETCH(int, doldur);
        QFETCH(int, eksik);
        QHash<QString, QString> o;
        for (auto it = ozel.begin(); it != ozel.end(); ++it)
            o.insert(json::q(it.key()), json::q(it.value().get<std::string>()));
        const belge::Belge b = ornek_belge();
        Deger blok = j(R"({"kimlik": "b00000000", "tur": "paragraf"})");
        // Leaving the key out for null tests a block without text, which is not the same input as
        // a block whose text is null.
        if (!metin.is_null())
            blok["metin"] = metin;

        // A new resolver for each row makes the counters start from zero, so the expected counts
        // hold for exactly one pass.
        Cozucu c(b, dil, sozluk_bag::sozluk(), o);
        const Parcalar p = c.parcalar(blok);
        QCOMPARE(yazi(json_parcalar(p)), yazi(beklenen));
        QCOMPARE(c.doldur, doldur);
        QCOMPARE(c.eksik_ceviri, eksik);

        // The plain text is the parts joined, and counts again.
        QString birlesik;
        for (const auto& x : p)
            birlesik += x.metin;
        // duz() resolves the block a second time on the same resolver, and the counters add up and
        // do not restart. A row with two fill-ins therefore reads 2 after parcalar() and 4 here. A
        // caller that resolves a block twice counts it twice.
        QCOMPARE(c.duz(blok), birlesik);
        QCOMPARE(c.doldur, 2 * doldur);
        QCOMPARE(c.eksik_ceviri, 2 * eksik);
    }

    void duz_eksik_etiketle_baslar()
    {
        const belge::Belge b = ornek_belge();
        Cozucu c(b, QStringLiteral("en"), sozluk_bag::sozluk());
        QCOMPARE(c.duz(j(R"({"metin": {"tr": "Pres {doldur:x}", "en": ""}})")),
                 QStringLiteral("[Translation missing] Pres [Fill in: x]"));
        QCOMPARE(c.eksik_ceviri, 1);
        QCOMPARE(c.doldur, 1);
        // Resolving reads the document and must not mark it as changed.
        QVERIFY(!b.degisti_mi);
    }

    void kapak_ozel_her_dilde_ayni()
    {
        const belge::Belge b = ornek_belge();
        const QHash<QString, QString> ozel{{"revizyon", "R3"}, {"belge_adi", ""}};
        for (const QString dil : {"tr", "en"}) {
            Cozucu c(b, dil, sozluk_bag::sozluk(), ozel);
            QCOMPARE(c.kapak("revizyon"), QStringLiteral("R3"));
            // The empty special value wins over the cover title in both languages. The lookup
            // returns it as it is; turning it into a fill-in label is left to the resolving of
            // parts.
            QCOMPARE(c.kapak("belge_adi"), QString());
            QCOMPARE(c.kapak("belge_no"), QStringLiteral("TN-001"));
            // An unknown field gives an empty string and no error.
            QCOMPARE(c.kapak("yok_boyle"), QString());
            QCOMPARE(c.ozel, ozel);
            QCOMPARE(c.dil, dil);
        }
        // Leaving out the last argument means no special values, so the cover itself answers. The
        // title comes in English, and makine falls back to Turkish because its English is empty.
        Cozucu c(b, QStringLiteral("en"), sozluk_bag::sozluk());
        QCOMPARE(c.kapak("belge_adi"), QStringLiteral("Press manual"));
        QCOMPARE(c.kapak("makine"), QStringLiteral("Pres"));
        QVERIFY(c.ozel.isEmpty());
        // The resolver's own label table must equal one built directly for the same language and
        // dictionary.
        QCOMPARE(c.E, cozucu::etiketler(QStringLiteral("en"), &sozluk_bag::sozluk()));
    }

    void ceviri_data()
    {
        QTest::addColumn<QString>("dil");
        QTest::addColumn<Deger>("deger");
        QTest::addColumn<QString>("beklenen");
        // Whitespace alone counts as no English. The Turkish fallback is then returned with its
        // outer spaces, while text found in the requested language is trimmed, as the next two
        // rows show.
        QTest::newRow("boşluk en, Türkçe boşluklarıyla") << "en" << j(R"({"tr": "  Türkçe  ", "en": " \t "})")
                                                          << "  Türkçe  ";
        QTest::newRow("en kırpılır") << "en" << j(R"({"tr": "a", "en": "  English  "})") << "English";
        QTest::newRow("tr kırpılır") << "tr" << j(R"({"tr": " a ", "en": "b"})") << "a";
        QTest::newRow("iki dil boş") << "en" << j(R"({"en": ""})") << "";
        QTest::newRow("tr null") << "en" << j(R"({"tr": null, "en": null})") << "";
        // ceviri() picks the language and nothing more; placeholders stay in the text.
        QTest::newRow("çözülmez") << "en" << j(R"({"tr": "{alan:belge_no}"})") << "{alan:belge_no}";
        QTest::newRow("null") << "en" << Deger() << "";
        // A plain string has no languages to choose from and comes back untouched, including its
        // trailing space.
        QTest::newRow("düz metin") << "en" << Deger("düz metin ") << "düz metin ";
        QTest::newRow("tamsayı") << "en" << Deger(12) << "12";
        QTest::newRow("eksi tamsayı") << "en" << Deger(-3) << "-3";
        // A floating-point value keeps its fraction even when it is zero, so 12.0 stays distinct
        // from the integer 12 above.
        QTest::newRow("kesirli tam") << "en" << Deger(12.0) << "12.0";
        QTest::newRow("kesirli") << "en" << Deger(1.5) << "1.5";
        // The number must be written with the shortest digits that read back to the same double,
        // not with the long binary expansion of 0.1.
        QTest::newRow("kısa gidiş-dönüş") << "en" << Deger(0.1) << "0.1";
        // Booleans are written as True and False in either language; they are not translated.
        QTest::newRow("doğru") << "tr" << Deger(true) << "True";
        QTest::newRow("yanlış") << "tr" << Deger(false) << "False";
    }
    void ceviri()
    {
        QFETCH(QString, dil);
        QFETCH(Deger, deger);
        QFETCH(QString, beklenen);
        const belge::Belge b = ornek_belge();
        Cozucu c(b, dil, sozluk_bag::sozluk());
        QCOMPARE(c.ceviri(deger), beklenen);
    }

    void hucre_data()
    {
        QTest::addColumn<QString>("dil");
        QTest::addColumn<Deger>("h");
        QTest::addColumn<Deger>("beklenen");
        QTest::addColumn<int>("doldur");
        // A cell without English shows its Turkish text with no marker in front. The parts carry
        // the kind eksik in its place, including the one that came from a term.
        QTest::newRow("İngilizcesi boş hücre, en") << "en" << j(R"({"tr": "Uzunluk {terim:Sigorta}", "en": ""})")
                                                   << j(R"([["Uzunluk ", "eksik"], ["Fuse", "eksik"]])") << 0;
        QTest::newRow("İngilizcesi boş hücre, tr") << "tr" << j(R"({"tr": "Uzunluk", "en": ""})")
                                                   << j(R"([["Uzunluk", "duz"]])") << 0;
        // A fill-in keeps its own kind inside an untranslated cell, so it is still counted and not
        // turned into eksik.
        QTest::newRow("İngilizcesi yok, Türkçesi doldur") << "en" << j(R"({"tr": "{doldur:ölçü}", "en": " "})")
                                                          << j(R"([["[Fill in: ölçü]", "doldur"]])") << 1;
        QTest::newRow("İngilizcesi var") << "en" << j(R"({"tr": "Uzunluk", "en": " Length "})")
                                         << j(R"([["Length", "duz"]])") << 0;
        // A cell may be a plain string and not a language object. Its placeholders are still
        // resolved.
        QTest::newRow("düz metin hücre") << "en" << Deger("12 mm {alan:belge_no}")
                                         << j(R"([["12 mm ", "duz"], ["TN-001", "duz"]])") << 0;
        QTest::newRow("sayı hücre") << "en" << Deger(1.5) << j(R"([["1.5", "duz"]])") << 0;
        // An empty cell gives no parts at all, not one empty part.
        QTest::newRow("boş hücre") << "en" << Deger("") << Deger::array() << 0;
    }
    void hucre()
    {
        QFETCH(QString, dil);
        QFETCH(Deger, h);
        QFETCH(Deger, beklenen);
        QFETCH(int, doldur);
        const belge::Belge b = ornek_belge();
        Cozucu c(b, dil, sozluk_bag::sozluk());
        QCOMPARE(yazi(json_parcalar(c.hucre(h))), yazi(beklenen));
        QCOMPARE(c.doldur, doldur);
        // Cells never raise this counter in these rows, even where their parts are of the kind
        // eksik.
        QCOMPARE(c.eksik_ceviri, 0);
    }

    void sabitler()
    {
        // The argument class excludes both braces, which rules out nesting, and its star allows an
        // empty argument. Changing either would break rows of coz_data().
        QCOMPARE(cozucu::YER.pattern(), QStringLiteral("\\{(alan|terim|doldur):([^{}]*)\\}"));
        QVERIFY(cozucu::YER.isValid());
        QVERIFY(cozucu::YER.patternOptions().testFlag(QRegularExpression::UseUnicodePropertiesOption));
        QCOMPARE(cozucu::SARI, QStringLiteral("#FFF200"));
        QCOMPARE(cozucu::EKSIK.value("tr"), QStringLiteral("[Çeviri eksik]"));
        QCOMPARE(cozucu::EKSIK.value("en"), QStringLiteral("[Translation missing]"));
        // The {} in these templates is the place that the one-string yerlestir() fills.
        QCOMPARE(cozucu::DOLDUR.value("tr"), QStringLiteral("[Doldurun: {}]"));
        QCOMPARE(cozucu::DOLDUR.value("en"), QStringLiteral("[Fill in: {}]"));
        QCOMPARE(cozucu::UYARI_RENK.value("tehlike"), qMakePair(QStringLiteral("#C8102E"), QStringLiteral("#FFFFFF")));
        QCOMPARE(cozucu::UYARI_RENK.value("uyari"), qMakePair(QStringLiteral("#FF8200"), QStringLiteral("#000000")));
        QCOMPARE(cozucu::UYARI_RENK.value("dikkat"), qMakePair(QStringLiteral("#FFD100"), QStringLiteral("#000000")));
        // Value keys starting with this prefix are weld results. The rest of the key is the number
        // shown, so kaynak_2 becomes weld 2 in the simulation lines.
        QCOMPARE(vemko_bag::KAYNAK_ONEKI, QStringLiteral("kaynak_"));
    }

    // ------------------------------------------------------------ labels

    void etiket_tablosu_bicimi()
    {
        // QCOMPARE needs the same type on both sides, hence the size_t around the plain numbers
        // here and below.
        QCOMPARE(cozucu::ETIKET.size(), size_t(2));
        QStringList anahtarlar[2];
        int i = 0;
        for (const char* dil : {"tr", "en"}) {
            const Deger& t = cozucu::ETIKET.at(dil);
            for (auto it = t.begin(); it != t.end(); ++it) {
                anahtarlar[i].append(json::q(it.key()));
                // Three entries are not plain strings and have fixed sizes. A new label that is
                // not a string needs its own branch here, or the last check fails.
                if (it.key() == "rev_sutunlar")
                    QCOMPARE(it->size(), size_t(6));
                else if (it.key() == "sonuclar")
                    QCOMPARE(it->size(), size_t(3));
                else if (it.key() == "vk")
                    QCOMPARE(it->size(), size_t(17));
                else
                    QVERIFY(it->is_string());
            }
            ++i;
        }
        QCOMPARE(anahtarlar[0].size(), 33);
        // The lists keep the table's order, so both languages must have the same keys in the same
        // sequence. A label added to one needs its partner at the same place in the other, and the
        // count above must follow.
        QCOMPARE(anahtarlar[0], anahtarlar[1]);
        QCOMPARE(anahtarlar[0].first(), QStringLiteral("tehlike"));
        QCOMPARE(anahtarlar[0].last(), QStringLiteral("icindekiler_alan"));
        // The placeholders in these two labels are part of the stored text and get their values
        // later.
        QCOMPARE(cozucu::ETIKET.at("tr").at("taslak_eksik"), Deger("TASLAK — yayımlanmadı; {n} yerde çeviri eksik"));
        QCOMPARE(cozucu::ETIKET.at("en").at("docx_cizim"),
                 Deger("[{kod} {rev} — PDF drawing; not embedded in docx, vector in the PDF output]"));
    }

    void etiketler_sozluksuz_data()
    {
        QTest::addColumn<QString>("dil");
        QTest::addColumn<Deger>("turetilen");
        // These three entries are derived from other labels. The usage name gets a note in
        // brackets, the second form also names the load spectrum, and the weld name gets {n} for
        // its number. They are expected even without a dictionary.
        QTest::newRow("tr") << "tr" << j(R"~({"kullanim": "kullanım oranı (yaklaşık)",
            "kullanim_kollektif": "kullanım oranı (yük kollektifi, yaklaşık)", "kaynak": "kaynak dikişi {n}"})~");
        QTest::newRow("en") << "en" << j(R"~({"kullanim": "utilisation (approximate)",
            "kullanim_kollektif": "utilisation (load spectrum, approximate)", "kaynak": "weld {n}"})~");
    }
    void etiketler_sozluksuz()
    {
        QFETCH(QString, dil);
        QFETCH(Deger, turetilen);
        Deger beklenen = cozucu::ETIKET.at(json::s(dil));
        // The expected table is the stored one plus the derived entries. Because the comparison is
        // on dumped text, their order matters too.
        beklenen["vk"].update(turetilen);
        QCOMPARE(yazi(cozucu::etiketler(dil, nullptr)), yazi(beklenen));
    }

    // The family dictionary's own wording, in both languages.
    void etiketler_aile_data()
    {
        QTest::addColumn<QString>("dil");
        QTest::addColumn<Deger>("degisen");
        // The keys are JSON pointers into the label table, so /rev_sutunlar/2 is the third column
        // heading. Labels not listed must stay as they are without a dictionary, and the derived
        // entries must take over the new wording of the names they are built from.
        QTest::newRow("tr") << "tr" << j(R"~({
            "/rev_gecmisi": "Revizyon Geçmişi", "/degerlendirme": "Değerlendirme",
            "/sonuclar/uygun": "Uygundur", "/sonuclar/kosullu": "Koşullu Uygundur",
            "/sonuclar/uygun_degil": "Uygun Değildir", "/rev_sutunlar/2": "Değişiklik Notu",
            "/vk/esdeger": "Eşdeğer Gerilme (von Mises)", "/vk/akma": "Akmaya Karşı Emniyet",
            "/vk/kopma": "Kopmaya Karşı Emniyet", "/vk/yer": "Yer Değiştirme", "/vk/frekans": "Doğal Frekans",
            "/vk/burkulma": "Yük Katsayısı (Burkulma)", "/vk/yorulma": "Yorulma",
            "/vk/kullanim_ad": "Kullanım Oranı", "/vk/kollektif_ad": "Yük Kollektifi", "/vk/kaynak_ad": "Kaynak Dikişi",
            "/vk/kullanim": "Kullanım Oranı (yaklaşık)",
            "/vk/kullanim_kollektif": "Kullanım Oranı (Yük Kollektifi, yaklaşık)",
            "/vk/kaynak": "Kaynak Dikişi {n}"})~");
        QTest::newRow("en") << "en" << j(R"~({
            "/rev_gecmisi": "Revision History", "/degerlendirme": "Assessment",
            "/sonuclar/uygun": "Acceptable", "/sonuclar/kosullu": "Conditionally Acceptable",
            "/sonuclar/uygun_degil": "Not Acceptable", "/rev_sutunlar/2": "Change Note",
            "/vk/esdeger": "Equivalent Stress (von Mises)", "/vk/akma": "Safety Factor against Yield",
            "/vk/kopma": "Safety Factor against Ultimate Strength", "/vk/yer": "Displacement",
            "/vk/frekans": "Natural Frequency", "/vk/burkulma": "Buckling Load Factor", "/vk/yorulma": "Fatigue",
            "/vk/kullanim_ad": "Utilisation", "/vk/kollektif_ad": "Load Spectrum", "/vk/kaynak_ad": "Weld Seam",
            "/vk/kullanim": "Utilisation (approximate)",
            "/vk/kullanim_kollektif": "Utilisation (Load Spectrum, approximate)",
            "/vk/kaynak": "Weld Seam {n}"})~");
    }
    void etiketler_aile()
    {
        QFETCH(QString, dil);
        QFETCH(Deger, degisen);
        Deger beklenen = cozucu::etiketler(dil, nullptr);
        for (auto it = degisen.begin(); it != degisen.end(); ++it)
            beklenen[Deger::json_pointer(it.key())] = it.value();
        QCOMPARE(yazi(cozucu::etiketler(dil, &sozluk_bag::sozluk())), yazi(beklenen));
    }

    // Chosen dictionaries: only the labels whose term has text in the language change.
    void etiketler_secili_terimler_data()
    {
        QTest::addColumn<QString>("dil");
        QTest::addColumn<Deger>("terimler");
        QTest::addColumn<Deger>("degisen");
        // One term changes one label. Everything else must keep the built-in wording although a
        // dictionary is present.
        QTest::newRow("yalnız sütun 2, en") << "en" << j(R"([{"tr": "Değişiklik Notu", "en": "Amendment"}])")
                                            << j(R"({"/rev_sutunlar/2": "Amendment"})");
        QTest::newRow("yalnız sütun 2, tr") << "tr" << j(R"([{"tr": "Değişiklik Notu", "en": "Amendment"}])")
                                            << j(R"({"/rev_sutunlar/2": "Değişiklik Notu"})");
        // An empty, a null and an absent English text all leave the English label alone, so no
        // label is blanked and no Turkish slips in.
        QTest::newRow("boş, null, eksik İngilizce") << "en"
            << j(R"([{"tr": "Revizyon Geçmişi", "en": ""}, {"tr": "Uygundur", "en": null}, {"tr": "Yorulma"}])")
            << Deger::object();
        // The same kind of record does change the Turkish label, because the test is whether the
        // term has text in the requested language.
        QTest::newRow("İngilizcesi boş, tr değişir") << "tr" << j(R"([{"tr": "Revizyon Geçmişi", "en": ""}])")
                                                     << j(R"({"/rev_gecmisi": "Revizyon Geçmişi"})");
        // The term matches despite its capitals, including the dotless I. The new usage name
        // reaches both derived labels, while load spectrum keeps its built-in wording because the
        // dictionary has no term for it.
        QTest::newRow("kullanım oranı iki türetilmişte") << "en"
            << j(R"([{"tr": "KULLANIM ORANI", "en": "usage ratio"}, {"tr": "Kaynak Dikişi", "en": "seam"}])")
            << j(R"~({"/vk/kullanim_ad": "usage ratio", "/vk/kullanim": "usage ratio (approximate)",
                     "/vk/kullanim_kollektif": "usage ratio (load spectrum, approximate)",
                     "/vk/kaynak_ad": "seam", "/vk/kaynak": "seam {n}"})~");
        // The two records differ in case alone and so share one key; the later one replaces the
        // earlier.
        QTest::newRow("sonraki kayıt kazanır") << "en"
            << j(R"([{"tr": "Yorulma", "en": "first"}, {"tr": "YORULMA", "en": "Endurance"}])")
            << j(R"({"/vk/yorulma": "Endurance"})");
    }
    void etiketler_secili_terimler()
    {
        QFETCH(QString, dil);
        QFETCH(Deger, terimler);
        QFETCH(Deger, degisen);
        Deger beklenen = cozucu::etiketler(dil, nullptr);
        for (auto it = degisen.begin(); it != degisen.end(); ++it)
            beklenen[Deger::json_pointer(it.key())] = it.value();
        QCOMPARE(yazi(cozucu::etiketler(dil, &deneme_sozlugu(terimler))), yazi(beklenen));
    }

    void etiketler_yeni_kopya()
    {
        // Copies are taken before the edits below. The edits touch the top level, an array, two
        // nested objects and an erased member, and neither the shared table nor a newly built one
        // may show them.
        const Deger etiket_once = cozucu::ETIKET;
        Deger E = cozucu::etiketler(QStringLiteral("tr"), &sozluk_bag::sozluk());
        const Deger E_once = E;
        E["taslak"] = "x";
        E["rev_sutunlar"][0] = "x";
        E["sonuclar"]["uygun"] = "x";
        E["vk"]["kutle"] = "x";
        E["vk"].erase("kaynak");
        QCOMPARE(cozucu::ETIKET, etiket_once);
        QCOMPARE(cozucu::etiketler(QStringLiteral("tr"), &sozluk_bag::sozluk()), E_once);
    }

    void etiketler_bilinmeyen_dil()
    {
        // A language outside the table raises an exception; there is no quiet fallback to another
        // language.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, cozucu::etiketler(QStringLiteral("de"), nullptr));
    }

    // ------------------------------------------------------------ simulation lines

    void vk_satirlari_data()
    {
        QTest::addColumn<QString>("dil");
        QTest::addColumn<Deger>("ozet");
        QTest::addColumn<QStringList>("beklenen");

        // Without the weld flag the fatigue line has no material part, and without the load
        // spectrum flag it uses the shorter note.
        QTest::newRow("bayraksız, tr") << "tr" << ozet(TUM_DEGERLER)
            << QStringList{"Kütle: kutle değeri",
                           "Eşdeğer gerilme (von Mises), en büyük: esdeger_en_buyuk değeri",
                           "Eşdeğer gerilme (von Mises), mesnet çevresi dışında: esdeger_disinda değeri",
                           "Akmaya karşı emniyet: akma değeri",
                           "Akmaya karşı emniyet, mesnet çevresi dışında: akma_disinda değeri",
                           "Kopmaya karşı emniyet: kopma değeri",
                           "Yer değiştirme, en büyük: yer_en_buyuk değeri",
                           "Doğal frekans, ilk: frekans_ilk değeri",
                           "Yük katsayısı (burkulma), ilk: burkulma_ilk değeri",
                           "Yorulma, kullanım oranı (yaklaşık): yorulma değeri"};
        QTest::newRow("bayraksız, en") << "en" << ozet(TUM_DEGERLER)
            << QStringList{"Mass: kutle değeri",
                           "Equivalent (von Mises) stress, maximum: esdeger_en_buyuk değeri",
                           "Equivalent (von Mises) stress, away from supports: esdeger_disinda değeri",
                           "Safety factor against yield: akma değeri",
                           "Safety factor against yield, away from supports: akma_disinda değeri",
                           "Safety factor against ultimate strength: kopma değeri",
                           "Displacement, maximum: yer_en_buyuk değeri",
                           "Natural frequency, first: frekans_ilk değeri",
                           "Buckling load factor, first: burkulma_ilk değeri",
                           "Fatigue, utilisation (approximate): yorulma değeri"};
        // The weld line comes from the key kaynak_2 itself, although the weld flag is not set. The
        // load spectrum flag changes the note on both lines.
        QTest::newRow("yük kollektifi, tr") << "tr" << ozet({"yorulma", "kaynak_2"}, R"({"kollektif": true})")
            << QStringList{"Yorulma, kullanım oranı (yük kollektifi, yaklaşık): yorulma değeri",
                           "Yorulma, kaynak dikişi 2, kullanım oranı (yük kollektifi, yaklaşık): kaynak_2 değeri"};
        QTest::newRow("yük kollektifi, en") << "en" << ozet({"yorulma", "kaynak_2"}, R"({"kollektif": true})")
            << QStringList{"Fatigue, utilisation (load spectrum, approximate): yorulma değeri",
                           "Fatigue, weld 2, utilisation (load spectrum, approximate): kaynak_2 değeri"};
        // The weld flag adds the base material wording to the yorulma line, to tell it apart from
        // the welds. Weld numbers come from the keys and not from position, so kaynak_1 is
        // followed by 3.
        QTest::newRow("kaynak dikişleri, tr") << "tr"
            << ozet({"akma", "yorulma", "kaynak_1", "kaynak_3"}, R"({"kaynak": true, "kollektif": false})")
            << QStringList{"Akmaya karşı emniyet: akma değeri",
                           "Yorulma, taban malzeme, kullanım oranı (yaklaşık): yorulma değeri",
                           "Yorulma, kaynak dikişi 1, kullanım oranı (yaklaşık): kaynak_1 değeri",
                           "Yorulma, kaynak dikişi 3, kullanım oranı (yaklaşık): kaynak_3 değeri"};
        QTest::newRow("kaynak dikişleri, en") << "en"
            << ozet({"akma", "yorulma", "kaynak_1", "kaynak_3"}, R"({"kaynak": true})")
            << QStringList{"Safety factor against yield: akma değeri",
                           "Fatigue, base material, utilisation (approximate): yorulma değeri",
                           "Fatigue, weld 1, utilisation (approximate): kaynak_1 değeri",
                           "Fatigue, weld 3, utilisation (approximate): kaynak_3 değeri"};
        // The two flags act independently: one adds the base material, the other picks the note,
        // and together both show.
        QTest::newRow("kaynak ve kollektif, tr") << "tr"
            << ozet({"yorulma", "kaynak_1"}, R"({"kaynak": true, "kollektif": true})")
            << QStringList{"Yorulma, taban malzeme, kullanım oranı (yük kollektifi, yaklaşık): yorulma değeri",
                           "Yorulma, kaynak dikişi 1, kullanım oranı (yük kollektifi, yaklaşık): kaynak_1 değeri"};
        QTest::newRow("kaynak ve kollektif, en") << "en"
            << ozet({"yorulma", "kaynak_1"}, R"({"kaynak": true, "kollektif": true})")
            << QStringList{"Fatigue, base material, utilisation (load spectrum, approximate): yorulma değeri",
                           "Fatigue, weld 1, utilisation (load spectrum, approximate): kaynak_1 değeri"};
        // The assembly flag changes the wording of the two lines for values away from supports,
        // which then also name the bonds. The plain maximum and the plain safety factor stay the
        // same.
        QTest::newRow("montaj, tr") << "tr"
            << ozet({"esdeger_en_buyuk", "esdeger_disinda", "akma", "akma_disinda"}, R"({"montaj": true})")
            << QStringList{"Eşdeğer gerilme (von Mises), en büyük: esdeger_en_buyuk değeri",
                           "Eşdeğer gerilme (von Mises), mesnet ve bağ çevresi dışında: esdeger_disinda değeri",
                           "Akmaya karşı emniyet: akma değeri",
                           "Akmaya karşı emniyet, mesnet ve bağ çevresi dışında: akma_disinda değeri"};
        QTest::newRow("montaj, en") << "en"
            << ozet({"esdeger_en_buyuk", "esdeger_disinda", "akma", "akma_disinda"}, R"({"montaj": true})")
            << QStringList{"Equivalent (von Mises) stress, maximum: esdeger_en_buyuk değeri",
                           "Equivalent (von Mises) stress, away from supports and bonds: esdeger_disinda değeri",
                           "Safety factor against yield: akma değeri",
                           "Safety factor against yield, away from supports and bonds: akma_disinda değeri"};
        // A flag set to false must read the same as a flag that is absent.
        QTest::newRow("montaj değil, tr") << "tr" << ozet({"esdeger_disinda", "akma_disinda"}, R"({"montaj": false})")
            << QStringList{"Eşdeğer gerilme (von Mises), mesnet çevresi dışında: esdeger_disinda değeri",
                           "Akmaya karşı emniyet, mesnet çevresi dışında: akma_disinda değeri"};
        QTest::newRow("montaj değil, en") << "en" << ozet({"esdeger_disinda", "akma_disinda"}, R"({"montaj": false})")
            << QStringList{"Equivalent (von Mises) stress, away from supports: esdeger_disinda değeri",
                           "Safety factor against yield, away from supports: akma_disinda değeri"};

        // Flags without a value list give no lines and no error.
        QTest::newRow("değer listesi yok") << "tr" << j(R"({"kollektif": true})") << QStringList{};
        QTest::newRow("boş değer listesi") << "en" << j(R"({"degerler": []})") << QStringList{};
        // A key the table does not know serves as its own label, so the value is still shown.
        QTest::newRow("tabloda olmayan anahtar") << "en" << ozet({"sicaklik_en_buyuk"})
                                                 << QStringList{"sicaklik_en_buyuk: sicaklik_en_buyuk değeri"};
        // Value text is copied unchanged, with its trailing space, %1 and {n}. Filling a label
        // together with its value would damage the second entry. The number in the third is
        // written as 12.0.
        QTest::newRow("değer metni olduğu gibi") << "en"
            << j(R"({"degerler": [["kutle", "1.234,50 kg (≈ σ) "], ["kopma", "%1 {n}"], ["frekans_ilk", 12.0]]})")
            << QStringList{"Mass: 1.234,50 kg (≈ σ) ", "Safety factor against ultimate strength: %1 {n}",
                           "Natural frequency, first: 12.0"};
        // Entries that are not a pair with a text key are skipped one by one: a single element, a
        // bare string, an object and a pair with a numeric key. The good entry after them must
        // still come through.
        QTest::newRow("çift olmayan girdiler atlanır") << "tr"
            << j(R"({"degerler": [["kutle"], "akma", {"a": 1}, [3, "x"], ["kopma", "2,1"]]})")
            << QStringList{"Kopmaya karşı emniyet: 2,1"};
    }
    void vk_satirlari()
    {
        QFETCH(QString, dil);
        // QFETCH names the variable after its column, so this local hides the ozet() helper inside
        // this slot.
        QFETCH(Deger, ozet);
        QFETCH(QStringList, beklenen);
        QCOMPARE(cozucu::vk_satirlari(cozucu::etiketler(dil, nullptr), ozet), beklenen);
    }

    // The lines take the dictionary's wording through the table.
    void vk_satirlari_aile_terimleri()
    {
        const Deger o = ozet({"esdeger_en_buyuk", "yorulma", "kaynak_2"}, R"({"kollektif": true, "kaynak": true})");
        // An empty document is enough, since the lines come from the label table and the summary
        // alone.
        const belge::Belge b;
        Cozucu c(b, QStringLiteral("en"), sozluk_bag::sozluk());
        // The dictionary's wording sits beside built-in pieces such as maximum and base material,
        // which have no term. The weld number goes into the derived label: Weld Seam {n} becomes
        // Weld Seam 2.
        QCOMPARE(cozucu::vk_satirlari(c.E, o),
                 (QStringList{"Equivalent Stress (von Mises), maximum: esdeger_en_buyuk değeri",
                              "Fatigue, base material, Utilisation (Load Spectrum, approximate): yorulma değeri",
                              "Fatigue, Weld Seam 2, Utilisation (Load Spectrum, approximate): kaynak_2 değeri"}));
    }
};

// Starts the tests with a core application, without the GUI. The include after it is needed
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(CozucuTest)
#include "test_cozucu.moc"
