/*
 * Checks the search for dictionary terms in Turkish texts and the reports of terms whose English
 * is absent from the English text. The tests get their dictionary from one helper, which hands a
 * JSON term list to a test component and returns the facade over it; candidates and matches then
 * point into that dictionary's own list. The component path is set before the first test and
 * withdrawn after the last. Component and facade are shared state, so a test fetches its
 * dictionary first and adds a special setting afterwards.
 */
#include <QtTest>

#include "aile_deneme.h"
#include "nv/belge.h"
#include "nv/json.h"
#include "nv/sozluk.h"
#include "nv/sozluk_bag.h"
#include "nv/terim_oneri.h"

using namespace nv;
using nv::json::Deger;

namespace {

// A dictionary of chosen terms, in this order.
const char* const TERIMLER = R"([
    {"tr": "koruma", "en": "protection", "alan": "ce"},
    {"tr": "Koruma İletkeni", "en": "Protective Conductor", "alan": "elektrik"},
    {"tr": "Ek", "en": "Annex", "alan": "belge"},
    {"tr": "Teklif", "en": "Quotation", "alan": "ticari"},
    {"tr": "Boş", "en": "", "alan": "belge"},
    {"tr": "Yok", "alan": "belge"},
    {"tr": "KORUMA", "en": "guard", "alan": "ce"},
    {"tr": "Işık", "en": "Light", "alan": "tasarim"},
    {"tr": "Bakım", "en": "Maintenance", "alan": "anlatim"}
])";

// A match as (start, end, Turkish text of the term).
using Bulgu = QList<QPair<QPair<int, int>, QString>>;

// A match points to its record, so it is flattened into plain values that can be compared with a
// literal. The text is the dictionary's spelling, not that of the searched text: KORUMA İLETKENİ
// is listed as Koruma İletkeni.
Bulgu bulgu(const QList<terim_oneri::Eslesme>& l)
{
    Bulgu b;
    for (const auto& e : l)
        b.append({{e.bas, e.son}, json::metin(e.terim->at("tr"))});
    return b;
}

QStringList tr_metinleri(const QList<const Deger*>& l)
{
    QStringList s;
    for (const Deger* d : l)
        s.append(json::metin(d->at("tr")));
    return s;
}

}  // namespace

class TerimOneriTest : public QObject {
    Q_OBJECT

    AileDeneme deneme{QStringLiteral(NV_AILE_DENEME)};

    // The facade over the test component with the given term list.
    const sozluk::Sozluk& sozluk(const QByteArray& terimler = TERIMLER)
    {
        // Facade and component outlive a single test, so both are reset before the new list is
        // set, and the facade is asked for last. References taken from an earlier call should not
        // be used after this one.
        sozluk_bag::test::sifirla();
        deneme.temizle();
        deneme.ayarla("terimler", terimler);
        return sozluk_bag::sozluk();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Environment and component path have to stand before the first sozluk() call of any test.
        qputenv("TS_NUVEL_AILE", QByteArray(NV_AILE_PAKET));
        sozluk_bag::test::bilesen_yolu(deneme.yol());
    }
    void cleanupTestCase()
    {
        // The path override is withdrawn first, so that the reset leaves nothing set up with it.
        sozluk_bag::test::bilesen_yolu(std::nullopt);
        sozluk_bag::test::sifirla();
    }

    void harf_data()
    {
        QTest::addColumn<uint>("c");
        QTest::addColumn<bool>("beklenen");
        QTest::newRow("a") << uint('a') << true;
        QTest::newRow("ç") << uint(0x00E7) << true;
        QTest::newRow("Kiril") << uint(0x0416) << true;
        // Digits of other scripts, letter-like numerals and the underscore continue a word, while
        // hyphen and apostrophe end it. This is why "Ek-2" holds the term Ek further down and "ek"
        // followed by an Arabic digit does not.
        QTest::newRow("Arap rakamı") << uint(0x0663) << true;
        QTest::newRow("Roma rakamı") << uint(0x2163) << true;
        QTest::newRow("alt çizgi") << uint('_') << true;
        QTest::newRow("düzlem dışı harf") << uint(0x1D400) << true;
        QTest::newRow("boşluk") << uint(' ') << false;
        QTest::newRow("bölünmez boşluk") << uint(0x00A0) << false;
        QTest::newRow("tire") << uint('-') << false;
        QTest::newRow("kesme") << uint('\'') << false;
    }
    void harf()
    {
        QFETCH(uint, c);
        QFETCH(bool, beklenen);
        QCOMPARE(terim_oneri::HARF(char32_t(c)), beklenen);
    }

    void adaylar_en_uzun_once()
    {
        const sozluk::Sozluk& s = sozluk();
        // Longest lowered text first: 15, 6, 6, 5, 4 and 2 characters, with the two equal "koruma"
        // entries in list order. Entry 3 is left out for its field "ticari", entry 4 for its empty
        // English and entry 5 for having none. The pointers are compared as addresses, so they
        // must come from this same dictionary.
        QList<QPair<QString, const Deger*>> beklenen{
            {QStringLiteral("koruma iletkeni"), &s.terim_listesi[1]},
            {QStringLiteral("koruma"), &s.terim_listesi[0]},
            {QStringLiteral("koruma"), &s.terim_listesi[6]},
            {QStringLiteral("bakım"), &s.terim_listesi[8]},
            {QStringLiteral("ışık"), &s.terim_listesi[7]},
            {QStringLiteral("ek"), &s.terim_listesi[2]},
        };
        QCOMPARE(terim_oneri::_adaylar(s), beklenen);
    }

    void bul_data()
    {
        // Positions count UTF-16 units and the end is exclusive: "koruma iletkeni" is 6 + 1 + 8
        // units, hence 0 to 15. The shorter term inside a longer match is not reported again.
        QTest::addColumn<QString>("metin");
        QTest::addColumn<Bulgu>("beklenen");
        const QString ki = QStringLiteral("Koruma İletkeni");
        const QString k = QStringLiteral("koruma");
        const QString ek = QStringLiteral("Ek");
        QTest::newRow("uzun terim önce") << QStringLiteral("koruma iletkeni") << Bulgu{{{0, 15}, ki}};
        // "Bağlantı: " takes ten units, so the match runs from 10 to 25 in the text as written,
        // not in a lowered copy.
        QTest::newRow("büyük harf, yazıldığı yer") << QStringLiteral("Bağlantı: KORUMA İLETKENİ.")
                                                  << Bulgu{{{10, 25}, ki}};
        // A long term may carry a suffix, and the match then reaches to the end of the word, here
        // 17 instead of 15.
        QTest::newRow("ek alır") << QStringLiteral("koruma iletkenine bağlanır") << Bulgu{{{0, 17}, ki}};
        QTest::newRow("kısa terim ek almaz") << QStringLiteral("ekran ve dilek") << Bulgu{};
        QTest::newRow("kısa terim tam sözcük")
            << QStringLiteral("ek, ekran; Ek-2") << Bulgu{{{0, 2}, ek}, {{11, 13}, ek}};
        QTest::newRow("sözcük başı değil") << QStringLiteral("xkoruma") << Bulgu{};
        // The braces and their content are skipped but still count for positions: the placeholder
        // fills 0 to 23, so the free "koruma" starts at 27.
        QTest::newRow("yer tutucu içinde yok")
            << QStringLiteral("{terim:Koruma İletkeni} ve koruma") << Bulgu{{{27, 33}, k}};
        QTest::newRow("alan ve doldur içinde yok") << QStringLiteral("{alan:koruma}{doldur:ek}") << Bulgu{};
        QTest::newRow("üç kez") << QStringLiteral("koruma, koruma ve korumalı")
                               << Bulgu{{{0, 6}, k}, {{8, 14}, k}, {{18, 26}, k}};
        QTest::newRow("başka alan, boş İngilizce") << QStringLiteral("Teklif boş yok") << Bulgu{};
        QTest::newRow("Türkçe I") << QStringLiteral("IŞIK") << Bulgu{{{0, 4}, QStringLiteral("Işık")}};
        // U+1D400 is a letter stored as two units. It turns "ek" into a longer word, which a short
        // term may not match, and it extends the match of "koruma" from 11 to 13.
        QTest::newRow("düzlem dışı harf sözcüğü sürdürür")
            << QStringLiteral("ek\U0001D400 koruma\U0001D400 x") << Bulgu{{{5, 13}, k}};
        QTest::newRow("bölünmez boşluk sözcük sonu") << QStringLiteral("ek\u00A0x") << Bulgu{{{0, 2}, ek}};
        QTest::newRow("başka yazı rakamı sözcük sürdürür") << QStringLiteral("ek\u0663") << Bulgu{};
        QTest::newRow("boş") << QString() << Bulgu{};
    }
    void bul()
    {
        QFETCH(QString, metin);
        QFETCH(Bulgu, beklenen);
        QCOMPARE(bulgu(terim_oneri::bul(metin, sozluk())), beklenen);
    }

    void bul_kaydin_kendisini_verir()
    {
        // Of two terms with the same lowered text the first listed wins, and
        // the match carries the dictionary's own record.
        const sozluk::Sozluk& s = sozluk();
        const auto l = terim_oneri::bul(QStringLiteral("KORUMA"), s);
        QCOMPARE(l.size(), 1);
        // Addresses are compared because entries 0 and 6 are the same text once lowered.
        QCOMPARE(l[0].terim, &s.terim_listesi[0]);
    }

    void boy_degisen_kucuk_harf_bulmaz()
    {
        const sozluk::Sozluk& s = sozluk();
        deneme.ayarla("kucuk", "koruma");  // every text lowers to six characters
        // Positions in the lowered text hold for the original only if both have the same length.
        // "xx koruma" has nine characters against six, so nothing may be reported; "KORUMA" has
        // six and is searched.
        QVERIFY(terim_oneri::bul(QStringLiteral("xx koruma"), s).isEmpty());
        QCOMPARE(terim_oneri::bul(QStringLiteral("KORUMA"), s).size(), 1);
    }

    void eksik_en_her_terim_bir_kez()
    {
        const sozluk::Sozluk& s = sozluk();
        // The long term occurs twice, the second time with a suffix, yet is listed once, and the
        // order is that of first appearance.
        const QString tr = QStringLiteral("Koruma iletkeni, koruma ve koruma iletkenine bakım");
        QCOMPARE(tr_metinleri(terim_oneri::eksik_en(tr, QString(), s)),
                 (QStringList{"Koruma İletkeni", "koruma", "Bakım"}));
        // The English is compared without regard to case and may continue, as in CONDUCTORS.
        // "protection" is not part of "protective", so koruma stays missing.
        const QString en = QStringLiteral("the PROTECTIVE CONDUCTORS need MAINTENANCE");
        QCOMPARE(tr_metinleri(terim_oneri::eksik_en(tr, en, s)), QStringList{"koruma"});
        QVERIFY(terim_oneri::eksik_en(QString(), QStringLiteral("x"), s).isEmpty());
    }

    void eksik_en_tam_katlama_data()
    {
        QTest::addColumn<QString>("terim");
        QTest::addColumn<QString>("ingilizce");
        QTest::addColumn<bool>("eksik");
        // Full case folding may lengthen a text: ß becomes ss, so both sides fold to "strasse".
        // Lowering one character to one character would miss this.
        QTest::newRow("ß ile SS") << QStringLiteral("Straße") << QStringLiteral("STRASSE") << false;
        QTest::newRow("SS ile ß") << QStringLiteral("STRASSE") << QStringLiteral("straße") << false;
        QTest::newRow("büyük ẞ") << QStringLiteral("STRAẞE") << QStringLiteral("Strasse") << false;
        QTest::newRow("daha uzun sözcük içinde") << QStringLiteral("Straße") << QStringLiteral("Straßenbahn") << false;
        QTest::newRow("ﬁ bağlı harfi") << QStringLiteral("ﬁle") << QStringLiteral("FILE") << false;
        QTest::newRow("ﬃ bağlı harfi") << QStringLiteral("OFFICE") << QStringLiteral("the oﬃce") << false;
        QTest::newRow("ŉ") << QStringLiteral("ŉ") << QStringLiteral("\u02BCN") << false;
        QTest::newRow("ǰ") << QStringLiteral("ǰ") << QStringLiteral("J\u030C") << false;
        // İ folds to i followed by a combining dot, so it does not equal a plain i.
        QTest::newRow("İ noktalı kalır") << QStringLiteral("İzmir") << QStringLiteral("izmir") << true;
        QTest::newRow("başka sözcük") << QStringLiteral("Straße") << QStringLiteral("Strase") << true;
    }
    void eksik_en_tam_katlama()
    {
        QFETCH(QString, terim);
        QFETCH(QString, ingilizce);
        QFETCH(bool, eksik);
        // The Turkish side is the fixed word "sokak", which is sure to be found, so the result
        // depends on the English comparison alone.
        Deger t = Deger::array({{{"tr", "sokak"}, {"en", json::s(terim)}, {"alan", "belge"}}});
        const sozluk::Sozluk& s = sozluk(QByteArray::fromStdString(t.dump()));
        QCOMPARE(terim_oneri::eksik_en(QStringLiteral("sokak"), ingilizce, s).size(), eksik ? 1 : 0);
    }

    void tutarsiz_bloklar()
    {
        const sozluk::Sozluk& s = sozluk();
        belge::Belge b;
        // Adds a paragraph with both texts and returns its identity, by which the report is
        // checked below.
        const auto ekle = [&](const char* tr, const char* en) {
            return json::q(b.blok_ekle(QStringLiteral("paragraf"), std::nullopt, Deger{{"tr", tr}, {"en", en}})
                               .at("kimlik")
                               .get<std::string>());
        };
        ekle("koruma iletkeni", "protective conductor");
        // Only the conductor lacks its English here; "maintenance" is present, so Bakım must not
        // be listed for this block.
        const QString eksik = ekle("koruma iletkeni ve bakım", "earth wire and maintenance");
        ekle("koruma", " \n ");  // no English at all: a missing translation, not listed here
        // A block added without any texts has to pass through the check unreported.
        b.blok_ekle(QStringLiteral("resim"));
        const QString ikinci = ekle("Bakım", "service");

        const auto l = terim_oneri::tutarsiz_bloklar(b, s);
        QCOMPARE(l.size(), 2);
        QCOMPARE(l[0].kimlik, eksik);
        QCOMPARE(tr_metinleri(l[0].terimler), QStringList{"Koruma İletkeni"});
        QCOMPARE(l[1].kimlik, ikinci);
        QCOMPARE(tr_metinleri(l[1].terimler), QStringList{"Bakım"});
        // With "tr" as third argument the same document yields no block at all.
        QVERIFY(terim_oneri::tutarsiz_bloklar(b, s, QStringLiteral("tr")).isEmpty());
    }
};

// The test class is defined in this source file, so its moc output has to be included after it.
QTEST_GUILESS_MAIN(TerimOneriTest)
#include "test_terim_oneri.moc"
