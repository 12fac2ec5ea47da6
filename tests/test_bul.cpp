// Find and replace: matching one text, searching a document, replacing.
#include <QtTest>

#include "nv/belge.h"
#include "nv/bul.h"
#include "nv/json.h"
#include "nv/turkce.h"
#include "ortak.h"

using nv::belge::Belge;
using nv::belge::BelgeHatasi;
using nv::json::Deger;
using namespace nv::bul;

namespace {

const QString TR = QStringLiteral("tr");
const QString EN = QStringLiteral("en");
const QString YER_TUTUCU_HATASI =
    QStringLiteral("Yerine yazılan metinde yer tutucu olamaz (yer tutucu düzenleyicideki düğmelerle eklenir).");

// Spans as "0-2,2-4".
QString araliklar(const QList<QPair<int, int>>& l)
{
    QStringList s;
    for (const auto& [a, b] : l)
        s << QStringLiteral("%1-%2").arg(a).arg(b);
    return s.join(QLatin1Char(','));
}

// Writes a place as kind, row, column and language, leaving out what the kind lacks: "metin/tr",
// "sutun/0/en", "hucre/2/1/tr". A text that belongs to no language ends in "-", as in
// "hucre/0/1/-".
QString yer_metni(const SearchPlace& y)
{
    QStringList l{y.tur};
    if (y.tur == HUCRE)
        l << QString::number(y.satir);
    // Headers and cells both have a column; the row above is for cells alone.
    if (y.tur != METIN)
        l << QString::number(y.sutun);
    l << y.dil.value_or(QStringLiteral("-"));
    return l.join(QLatin1Char('/'));
}

// A match as one line: block, place, language, span, found text and lock.
QString satir(const Eslesme& e)
{
    // Gives lines such as "b00000001 metin/tr tr 24-28 ışık", with " !" and the reason added for a
    // locked match. The found text goes in last, so a percent sign followed by a digit in it is
    // not taken for a place marker.
    return QStringLiteral("%1 %2 %3 %4-%5 %6%7")
        .arg(e.kimlik(), yer_metni(e.yer()), e.dil())
        .arg(e.bas())
        .arg(e.bit())
        .arg(e.bulunan(), e.kilit().isEmpty() ? QString() : QStringLiteral(" !") + e.kilit());
}

QStringList satirlar(const QList<Eslesme>& l)
{
    QStringList s;
    for (const Eslesme& e : l)
        s << satir(e);
    return s;
}

// Puts the reason after " :: " and keeps the order of atlanan, which the tests compare as part of
// the result.
QStringList atlananlar(const ReplaceResult& r)
{
    QStringList s;
    for (const auto& [e, neden] : r.atlanan)
        s << satir(e) + QStringLiteral(" :: ") + neden;
    return s;
}

Belge belge_kur(const QByteArray& kayit) { return Belge(ortak::js(kayit)); }

// A document as a record: blocks given as JSON (single quotes), the rest empty.
QByteArray kayit(const QByteArray& bloklar, const QByteArray& ek = {})
{
    // ek holds further top-level keys without a leading comma; the comma is added when there are
    // some.
    return "{'bicim': 'nuvel-belge-1', 'bloklar': [" + bloklar + "]" + (ek.isEmpty() ? QByteArray() : ", " + ek) +
           "}";
}

QString blok_metni(const Belge& b, const QString& kimlik, const QString& dil)
{
    return nv::json::metin(nv::json::alan(nv::json::alan(b.blok(kimlik), "metin"), nv::json::s(dil)));
}

// Everything a replace run may change in a document.
QString belge_durumu(const Belge& b)
{
    // The blocks carry version, status and approval, so comparing this string before and after
    // shows whether a run left a trace. A final "*" stands for the changed flag.
    return ortak::duz(b.bloklar.json()) + ortak::duz(b.gecmis) + (b.degisti_mi ? QStringLiteral("*") : QString());
}

}  // namespace

class TestBul : public QObject {
    Q_OBJECT

private slots:
    // ------------------------------------------------------------ folding

    void katla_uzunluk_data()
    {
        // Matches are found in the folded text but their spans are applied to the original, so
        // folding must keep the number of UTF-16 units. The harder rows hold letters whose full
        // case mapping is longer, such as İ, which can become i plus U+0307, and characters that
        // take two units.
        QTest::addColumn<QString>("metin");
        QTest::newRow("türkçe") << QStringLiteral("IŞIK İĞNE ÇÖP ışık");
        QTest::newRow("çok harfli küçükler") << QStringLiteral("İSTANBUL ǅ ß ẞ ΣΑΣ ﬁ Ǉ");
        QTest::newRow("astral") << QStringLiteral("𐐀 𝐀 😀 x");
        QTest::newRow("birleşik işaret") << QStringLiteral("I\u0307 e\u0301");
        QTest::newRow("boş") << QString();
        // Surrogate halves on their own must keep their place too. The comparison with kucuk() is
        // skipped for this row because the text is not valid UTF-16.
        QTest::newRow("yalnız yarım vekil") << QString(QChar(0xD83D)) + QStringLiteral("ab") + QChar(0xDE00);
    }
    void katla_uzunluk()
    {
        QFETCH(QString, metin);
        for (const QString& dil : {TR, EN, QStringLiteral("de")})
            QCOMPARE(katla(metin, dil).size(), metin.size());
        // The Turkish rule is the program's Turkish lower case.
        if (metin.isValidUtf16())
            QCOMPARE(katla(metin, TR), nv::turkce::kucuk(metin));
        // Text already in lower case must not change in either language; in particular ı stays ı
        // in English and does not become i.
        const QString kucukler = QStringLiteral("ışık iğne çöp abc");
        QCOMPARE(katla(kucukler, TR), kucukler);
        QCOMPARE(katla(kucukler, EN), kucukler);
    }

    void katla_i_tablosu_data()
    {
        QTest::addColumn<QString>("dil");
        QTest::addColumn<QString>("beklenen");
        // "I İ ı i Ç Ğ Ö Ş Ü Ω"
        QTest::newRow("tr") << TR << QStringLiteral("ı i ı i ç ğ ö ş ü ω");
        QTest::newRow("en") << EN << QStringLiteral("i i ı i ç ğ ö ş ü ω");
        QTest::newRow("TR is not tr") << QStringLiteral("TR") << QStringLiteral("i i ı i ç ğ ö ş ü ω");
    }
    void katla_i_tablosu()
    {
        QFETCH(QString, dil);
        QFETCH(QString, beklenen);
        QCOMPARE(katla(QStringLiteral("I İ ı i Ç Ğ Ö Ş Ü Ω"), dil), beklenen);
    }

    // ------------------------------------------------------------ matching one text

    void konumlar_data()
    {
        QTest::addColumn<QString>("metin");
        QTest::addColumn<QString>("aranan");
        QTest::addColumn<QString>("dil");
        QTest::addColumn<bool>("harf_duyarli");
        QTest::addColumn<bool>("tam_sozcuk");
        QTest::addColumn<QString>("beklenen");

        // The placeholder takes 23 units and a space follows, so the first ışık starts at 24 and
        // the word after it at 29.
        const QString isik = QStringLiteral("{terim:Koruma İletkeni} ışık IŞIK");
        QTest::newRow("ışık tr") << isik << QStringLiteral("ışık") << TR << false << false << "24-28,29-33";
        // In English IŞIK folds to "işik", which is not "ışık", so the second word drops out.
        QTest::newRow("ışık en") << isik << QStringLiteral("ışık") << EN << false << false << "24-28";
        QTest::newRow("IŞIK aranan tr") << isik << QStringLiteral("IŞIK") << TR << false << false << "24-28,29-33";
        QTest::newRow("i tr") << QStringLiteral("i İ I ı") << QStringLiteral("i") << TR << false << false << "0-1,2-3";
        QTest::newRow("i en") << QStringLiteral("i İ I ı") << QStringLiteral("i") << EN << false << false
                              << "0-1,2-3,4-5";
        QTest::newRow("harf duyarlı") << QStringLiteral("ab Ab AB") << QStringLiteral("Ab") << TR << true << false
                                      << "3-5";
        QTest::newRow("harf duyarlı dil fark etmez") << QStringLiteral("ab Ab AB") << QStringLiteral("Ab") << EN
                                                     << true << false << "3-5";
        // The search goes on at the end of a match: 0-2 and then 2-4, not 1-3.
        QTest::newRow("örtüşmez") << QStringLiteral("aaaa") << QStringLiteral("aa") << TR << false << false
                                  << "0-2,2-4";
        // A candidate refused as part of a longer word moves the search on by one unit, not by the
        // length of the text sought: 0-2 and 1-3 both touch another a, and 4-6 stands alone.
        QTest::newRow("tam sözcük, bir adım") << QStringLiteral("aaa aa") << QStringLiteral("aa") << TR << false
                                              << true << "4-6";
        // Text inside a placeholder is closed to the search. The next two rows put the same word
        // right before and right after one: touching is allowed, so 0-4 and 19-23 are found, the
        // placeholder being 8 + 10 + 1 = 19 units long.
        QTest::newRow("yer tutucu içinde") << QStringLiteral("{doldur:Kalan risk}") << QStringLiteral("risk") << TR
                                           << false << false << "";
        QTest::newRow("küme ayracından önce") << QStringLiteral("risk{doldur:Kalan risk}") << QStringLiteral("risk")
                                              << TR << false << false << "0-4";
        QTest::newRow("küme ayracından sonra") << QStringLiteral("{doldur:Kalan risk}risk") << QStringLiteral("risk")
                                               << TR << false << false << "19-23";
        // A match that covers just part of a placeholder is refused too, here at its closing
        // brace.
        QTest::newRow("ayraç üstünde") << QStringLiteral("{alan:x} y") << QStringLiteral("x} y") << TR << false
                                       << false << "";
        // The kind is recognised in lower case only, so this is ordinary text and risk is found at
        // 8.
        QTest::newRow("büyük harfli ad yer tutucu değil") << QStringLiteral("{DOLDUR:risk}")
                                                          << QStringLiteral("risk") << TR << false << false << "8-12";
        // A second opening brace breaks the placeholder, so the text after the colon is open to
        // the search.
        QTest::newRow("iç içe ayraç yer tutucu değil") << QStringLiteral("{doldur:a{b}") << QStringLiteral("a")
                                                       << TR << false << false << "8-9";
        // A placeholder may be empty: {terim:} still covers 1-9, and the two x stand outside it.
        QTest::newRow("boş yer tutucu") << QStringLiteral("x{terim:}x") << QStringLiteral("x") << TR << false
                                        << false << "0-1,9-10";
        // An empty search text finds nothing; without this rule it would match at each position.
        QTest::newRow("boş aranan") << QStringLiteral("abc") << QString() << TR << false << false << "";
        QTest::newRow("boş aranan, tam") << QStringLiteral("abc") << QString() << TR << false << true << "";
        QTest::newRow("boş metin") << QString() << QStringLiteral("a") << TR << false << false << "";
        QTest::newRow("boş metin, tam") << QString() << QStringLiteral("a") << TR << false << true << "";
        // Digits and the underscore count as parts of a word: x1 and _x are refused, and the x at
        // 6 remains.
        QTest::newRow("tam: rakam ve alt çizgi") << QStringLiteral("x1 _x x") << QStringLiteral("x") << TR << false
                                                 << true << "6-7";
        QTest::newRow("tam: noktalama ve uçlar") << QStringLiteral("x (x), x") << QStringLiteral("x") << TR << false
                                                 << true << "0-1,3-4,7-8";
        QTest::newRow("tam: üst simge sayıdır") << QStringLiteral("m² m") << QStringLiteral("m") << TR << false
                                                << true << "3-4";
        // A combining accent is not a word character, so the bare e before it counts as a whole
        // word.
        QTest::newRow("tam: birleşik işaret ayırır") << QStringLiteral("e\u0301") << QStringLiteral("e") << TR
                                                     << false << true << "0-1";
        // The whole-word check looks at the characters outside the span. At 2 the neighbour is b
        // and the match is refused; at 6 it is a space. That the text sought itself begins with
        // "-" plays no part.
        QTest::newRow("tam: yalnız dış komşular") << QStringLiteral("ab-cd -cd") << QStringLiteral("-cd") << TR
                                                  << false << true << "6-9";
        // A neighbour may be a surrogate pair and has to be read as one character: 𝐀 is a letter
        // and blocks the b at 2, while the emoji in the next row blocks nothing.
        QTest::newRow("tam: astral harf komşu") << QStringLiteral("𝐀b b") << QStringLiteral("b") << TR << false
                                                << true << "4-5";
        QTest::newRow("tam: emoji komşu değil") << QStringLiteral("😀ab") << QStringLiteral("ab") << TR << false
                                                << true << "2-4";
        // The text sought is the second half of the emoji's surrogate pair; accepting it would let
        // a replacement split the character.
        QTest::newRow("vekil çifti bölünmez") << QStringLiteral("😀") << QString(QChar(0xDE00)) << TR << true
                                              << false << "";
    }
    void konumlar()
    {
        QFETCH(QString, metin);
        QFETCH(QString, aranan);
        QFETCH(QString, dil);
        QFETCH(bool, harf_duyarli);
        QFETCH(bool, tam_sozcuk);
        QFETCH(QString, beklenen);
        // The full name is needed because this member function, also called konumlar, hides the
        // one from nv::bul.
        QCOMPARE(araliklar(nv::bul::konumlar(metin, aranan, dil, harf_duyarli, tam_sozcuk)), beklenen);
    }

    void yer_tutucular()
    {
        // {Doldur:y} at 20-30 is absent from the result because of its capital letter, while the
        // empty {terim:} is present.
        QCOMPARE(araliklar(_yer_tutucular(QStringLiteral("a {alan:x} {terim:} {Doldur:y} {doldur:z}"))),
                 QStringLiteral("2-10,11-19,31-41"));
    }

    // Letters, numbers (Roman numerals and fractions included) and the underscore count as word
    // characters; the combining mark, the space, the hyphen and the currency sign do not. The
    // values are code points, not UTF-16 units, so 𝐀 is passed as one number.
    void sozcuk_harfi_data()
    {
        QTest::addColumn<uint>("c");
        QTest::addColumn<bool>("beklenen");
        QTest::newRow("ğ") << uint(U'ğ') << true;
        QTest::newRow("ʰ Lm") << uint(0x02B0) << true;
        QTest::newRow("Ⅻ Nl") << uint(0x216B) << true;
        QTest::newRow("½ No") << uint(0x00BD) << true;
        QTest::newRow("_") << uint(U'_') << true;
        QTest::newRow("𝐀") << uint(0x1D400) << true;
        QTest::newRow("-") << uint(U'-') << false;
        QTest::newRow("birleşik") << uint(0x0301) << false;
        QTest::newRow("boşluk") << uint(U' ') << false;
        QTest::newRow("€") << uint(0x20AC) << false;
    }
    void sozcuk_harfi()
    {
        QFETCH(uint, c);
        QFETCH(bool, beklenen);
        QCOMPARE(_sozcuk_harfi(char32_t(c)), beklenen);
    }

    void baglam_data()
    {
        QTest::addColumn<QString>("metin");
        QTest::addColumn<int>("bas");
        QTest::addColumn<int>("bit");
        QTest::addColumn<int>("pay");
        QTest::addColumn<QString>("beklenen");
        const QString a30 = QString(30, QLatin1Char('a'));
        // Thirty characters fit a margin of 30 exactly, so nothing is cut and no "…" appears; the
        // next row has 31, loses the first and gets the mark. The two rows after that do the same
        // at the end.
        QTest::newRow("tam pay kadar içeride") << a30 + QStringLiteral("XY") << 30 << 32 << 30
                                               << QStringLiteral("[XY]").prepend(a30);
        QTest::newRow("bir fazla") << QStringLiteral("b") + a30 + QStringLiteral("XY") << 31 << 33 << 30
                                   << QStringLiteral("…") + a30 + QStringLiteral("[XY]");
        QTest::newRow("sonda tam pay") << QStringLiteral("XY") + a30 << 0 << 2 << 30
                                       << QStringLiteral("[XY]") + a30;
        QTest::newRow("sonda bir fazla") << QStringLiteral("XY") + a30 + QStringLiteral("b") << 0 << 2 << 30
                                         << QStringLiteral("[XY]") + a30 + QStringLiteral("…");
        // A run of white space becomes one space, inside the match as well, and U+001C and the
        // line and paragraph separators count as white space. Of the double brackets, the outer
        // pair belongs to the text and the inner pair marks the match.
        QTest::newRow("boşluk dizileri") << QStringLiteral("a\r\n\n\tb \u001c c[X \n Y]d\u2028\u2029e  ") << 11 << 16
                                         << 30 << QStringLiteral("a b c[[X Y]]d e ");
        QTest::newRow("küçük pay") << QStringLiteral("0123456789") << 4 << 6 << 2
                                   << QStringLiteral("…23[45]67…");
        // The margin counts characters, not UTF-16 units. The emoji and 29 x make 30 characters
        // but 31 units; counting units would cut the pair in half.
        QTest::newRow("emoji pay içinde") << QStringLiteral("😀") + QString(29, QLatin1Char('x')) + QStringLiteral("Z")
                                          << 31 << 32 << 30 << QStringLiteral("😀") + QString(29, QLatin1Char('x')) +
                                                                   QStringLiteral("[Z]");
        // Here the emoji is the thirtieth character back and stays whole, while the a before it is
        // cut and replaced by the mark.
        QTest::newRow("emoji payın ucunda") << QStringLiteral("a😀") + QString(29, QLatin1Char('x')) +
                                                   QStringLiteral("Z")
                                            << 32 << 33 << 30
                                            << QStringLiteral("…😀") + QString(29, QLatin1Char('x')) +
                                                   QStringLiteral("[Z]");
        QTest::newRow("emoji sonra") << QStringLiteral("Z") + QString(29, QLatin1Char('x')) + QStringLiteral("😀b")
                                     << 0 << 1 << 30
                                     << QStringLiteral("[Z]") + QString(29, QLatin1Char('x')) +
                                            QStringLiteral("😀…");
    }
    void baglam()
    {
        QFETCH(QString, metin);
        QFETCH(int, bas);
        QFETCH(int, bit);
        QFETCH(int, pay);
        QFETCH(QString, beklenen);
        QCOMPARE(_baglam(metin, bas, bit, pay), beklenen);
    }

    void emoji_eslesmesi()
    {
        Belge b = belge_kur(kayit("{'kimlik': 'b00000001', 'tur': 'paragraf', 'metin': {'tr': 'x😀y 😀'}}"));
        const QList<Eslesme> l = bul(b, QStringLiteral("😀"));
        QCOMPARE(l.size(), 2);
        QCOMPARE(l[0].bulunan(), QStringLiteral("😀"));
        QCOMPARE(l[0].baglam(), QStringLiteral("x[😀]y 😀"));
        // The first emoji takes units 1 and 2, so y is at 3, the space at 4, and the second match
        // begins at 5.
        QCOMPARE(l[1].bas(), 5);
        QCOMPARE(l[1].baglam(), QStringLiteral("x😀y [😀]"));
    }

    // ------------------------------------------------------------ document search

    void bul_sira_ve_yerler()
    {
        Belge b = belge_kur(kayit(
            "{'kimlik': 'b00000001', 'tur': 'paragraf', 'metin': {'tr': '{terim:Koruma İletkeni} ışık IŞIK',"
            " 'en': 'ışık light'}},"
            "{'kimlik': 'b00000002', 'tur': 'tablo', 'metin': {'tr': 'Işık tablosu', 'en': ''},"
            " 'sutunlar': [{'tr': 'ışık A', 'en': 'ışık'}, 'ışık düz', {'tr': 'B', 'en': null}],"
            " 'satirlar': [[{'tr': 'ışık', 'en': 'x'}, 'IŞIK bağımsız', 5, null], 'ışık satır değil',"
            "              [['ışık'], {'tr': 'ışık'}]]}",
            "'kapak': {'baslik': {'tr': 'ışık', 'en': 'ışık'}}"));
        // Blocks come in document order, and within a block its text, the headers and then the
        // cells row by row, tr before en. Left out are the header that is a plain string, the
        // number and null cells, the row that is no list, the cell that holds a list, and the
        // cover. The last row keeps its index 2 although row 1 is unusable.
        const QStringList beklenen{
            QStringLiteral("b00000001 metin/tr tr 24-28 ışık"),
            QStringLiteral("b00000001 metin/tr tr 29-33 IŞIK"),
            QStringLiteral("b00000001 metin/en en 0-4 ışık"),
            QStringLiteral("b00000002 metin/tr tr 0-4 Işık"),
            QStringLiteral("b00000002 sutun/0/tr tr 0-4 ışık"),
            QStringLiteral("b00000002 sutun/0/en en 0-4 ışık"),
            QStringLiteral("b00000002 hucre/0/0/tr tr 0-4 ışık"),
            QStringLiteral("b00000002 hucre/0/1/- tr 0-4 IŞIK"),
            QStringLiteral("b00000002 hucre/2/1/tr tr 0-4 ışık"),
        };
        QCOMPARE(satirlar(bul(b, QStringLiteral("ışık"))), beklenen);
        // The order in which the languages are asked for does not matter: tr is taken before en
        // either way, so the plain cell is still folded and reported under tr.
        QCOMPARE(bul(b, QStringLiteral("ışık"), {EN, TR}), bul(b, QStringLiteral("ışık"), {TR, EN}));
        QCOMPARE(bul(b, QStringLiteral("ışık"))[0].baglam(), QStringLiteral("{terim:Koruma İletkeni} [ışık] IŞIK"));

        // Whole words and case sensitivity reach every place.
        QCOMPARE(satirlar(bul(b, QStringLiteral("IŞIK"), {TR}, true, true)),
                 (QStringList{QStringLiteral("b00000001 metin/tr tr 29-33 IŞIK"),
                              QStringLiteral("b00000002 hucre/0/1/- tr 0-4 IŞIK")}));

        // A language-independent cell: once, under the first language searched.
        QCOMPARE(satirlar(bul(b, QStringLiteral("bağımsız"), {TR, EN})),
                 QStringList{QStringLiteral("b00000002 hucre/0/1/- tr 5-13 bağımsız")});
        // With English alone the same cell is reported under en, but its place keeps "-" because
        // the cell itself has no language.
        QCOMPARE(satirlar(bul(b, QStringLiteral("bağımsız"), {EN})),
                 QStringList{QStringLiteral("b00000002 hucre/0/1/- en 5-13 bağımsız")});
        // ... folded by that language: "IŞIK" is "işik" in English.
        QCOMPARE(bul(b, QStringLiteral("ışık bağımsız"), {EN}).size(), 0);
        QCOMPARE(bul(b, QStringLiteral("ışık bağımsız"), {TR}).size(), 1);
    }

    // Four ways to find nothing without an error. "TR" is not the language tr, and words on the
    // cover lie outside the search.
    void bul_bos_sonuclar_data()
    {
        QTest::addColumn<QString>("aranan");
        QTest::addColumn<QStringList>("diller");
        QTest::newRow("boş aranan") << QString() << QStringList{TR, EN};
        QTest::newRow("boş diller") << QStringLiteral("ışık") << QStringList{};
        QTest::newRow("başka diller") << QStringLiteral("ışık") << QStringList{QStringLiteral("de"), QStringLiteral("TR")};
        QTest::newRow("yalnız kapakta") << QStringLiteral("kapak sözü") << QStringList{TR, EN};
    }
    void bul_bos_sonuclar()
    {
        QFETCH(QString, aranan);
        QFETCH(QStringList, diller);
        Belge b = belge_kur(kayit("{'kimlik': 'b00000001', 'tur': 'paragraf', 'metin': {'tr': 'ışık', 'en': 'ışık'}}",
                                  "'kapak': {'baslik': {'tr': 'kapak sözü', 'en': 'kapak sözü'}, 'no': 'kapak sözü'}"));
        QVERIFY(bul(b, aranan, diller).isEmpty());
        // An unknown language next to a known one is passed over and does not empty the result.
        QCOMPARE(bul(b, QStringLiteral("ışık"), {QStringLiteral("de"), EN}).size(), 1);
    }

    void bul_kilitler()
    {
        // x in every place: block texts, two headers, a row of seven cells.
        const QByteArray tablo = "'tur': 'tablo', 'metin': {'tr': 'x', 'en': 'x'},"
                                 " 'sutunlar': [{'tr': 'x', 'en': 'x'}],"
                                 " 'satirlar': [['x', 'x', 'x', 'x', 'x', 'x', {'tr': 'x', 'en': 'x'}]]";
        // The four tables give 12 matches apiece: 2 in the text, 2 in the header, 6 in the plain
        // cells and 2 in the last cell. The final block has its risk link in second place, so
        // finding the lock takes more than a look at the first link.
        Belge b = belge_kur(kayit(
            "{'kimlik': 'bnesne001', " + tablo + "}, {'kimlik': 'bbesle001', " + tablo + "},"
            "{'kimlik': 'bkarvo001', " + tablo + "}, {'kimlik': 'bortak001', " + tablo +
                ", 'baglar': [{'tur': 'risk', 'risk_no': 1}]},"
                "{'kimlik': 'brisk0001', 'tur': 'kalan_risk', 'metin': {'tr': 'x', 'en': 'x'},"
                " 'baglar': [{'tur': 'resim'}, {'tur': 'risk', 'risk_no': 2, 'madde': 1}]}",
            "'pelko_bilgisi': {'bloklar': {'nesneler': 'bnesne001', 'besleme': 'bbesle001'}},"
            "'karvo_bilgisi': {'bloklar': {'standartlar': 'bkarvo001'}},"
            "'ortak_bloklar': {'bortak001': {'kaynak_belge': 'n00000001'}}"));
        // Ortak also carries a Pelko role: the shared lock still wins.
        b.pelko["bloklar"]["besleme2"] = "bortak001";

        QHash<QString, QStringList> kilit;  // block -> lock per match, in order
        for (const Eslesme& e : bul(b, QStringLiteral("x")))
            kilit[e.kimlik()] << (e.kilit().isEmpty() ? QStringLiteral("-") : e.kilit());

        // The role decides what is locked. nesneler locks the headers and cells 0 to 4 and leaves
        // cells 5 and 6 open; besleme and standartlar lock the headers and all cells but not the
        // table's own text; a shared block is locked throughout.
        const QString pk = KILIT_PK, kv = KILIT_KARVO, ok = KILIT_ORTAK;
        // Order: text tr, en; header tr, en; cells 0..5; cell 6 tr, en.
        QCOMPARE(kilit[QStringLiteral("bnesne001")],
                 (QStringList{"-", "-", pk, pk, pk, pk, pk, pk, pk, "-", "-", "-"}));
        QCOMPARE(kilit[QStringLiteral("bbesle001")], (QStringList{"-", "-", pk, pk, pk, pk, pk, pk, pk, pk, pk, pk}));
        QCOMPARE(kilit[QStringLiteral("bkarvo001")], (QStringList{"-", "-", kv, kv, kv, kv, kv, kv, kv, kv, kv, kv}));
        QCOMPARE(kilit[QStringLiteral("bortak001")], QStringList(12, ok));
        // The Turkish text of a block linked to a risk is locked, and the English one stays open.
        QCOMPARE(kilit[QStringLiteral("brisk0001")], (QStringList{KILIT_RISK, "-"}));
        QCOMPARE(_KILIT_TABLO.value(QStringLiteral("Pelko")), QStringLiteral("Pelko'ten gelen hücre"));
        QCOMPARE(KILIT_KARVO, QStringLiteral("Karvo'den gelen hücre"));
        QCOMPARE(KILIT_RISK, QStringLiteral("Karvo'in kalan risk metni"));
        QCOMPARE(KILIT_ORTAK, QStringLiteral("başka belgeden alınan ortak blok"));
    }

    // A match compares by value, place included: a cell without a language differs from the same
    // cell in tr, and a text place differs from a header place even at column -1. Equal places
    // must hash alike, or lookups in a QHash or QSet would miss them.
    void eslesme_degerdir()
    {
        const Eslesme a(QStringLiteral("b1"), SearchPlace::hucre_yeri(1, 2, std::nullopt), TR, 0, 1,
                        QStringLiteral("x"), QStringLiteral("[x]"));
        Eslesme b = a;
        QCOMPARE(a, b);
        QVERIFY(a.kilit().isEmpty());
        QVERIFY(a != Eslesme(QStringLiteral("b1"), SearchPlace::hucre_yeri(1, 2, TR), TR, 0, 1, QStringLiteral("x"),
                             QStringLiteral("[x]")));
        QVERIFY(SearchPlace::metin_yeri(TR) != SearchPlace::sutun_yeri(-1, TR));
        QCOMPARE(qHash(SearchPlace::sutun_yeri(3, EN)), qHash(SearchPlace::sutun_yeri(3, EN)));
    }

    // ------------------------------------------------------------ replacing

    void degistir_ornek()
    {
        Belge b = belge_kur(kayit(
            "{'kimlik': 'b00000001', 'tur': 'paragraf', 'surum': 3, 'durum': 'onayli', 'onay': {'kim': 'A'},"
            " 'metin': {'tr': '{terim:Koruma İletkeni} ışık IŞIK', 'en': 'ışık'}}"));
        const QList<Eslesme> l = bul(b, QStringLiteral("ışık"), {TR});
        QCOMPARE(l.size(), 2);
        QCOMPARE(l[1].bulunan(), QStringLiteral("IŞIK"));
        // Asked before the replacement, while the block is still approved. Two matches in one
        // block give one entry.
        QCOMPARE(onayi_dusecek(b, l), QStringList{QStringLiteral("b00000001")});
        const ReplaceResult r = degistir(b, l, QStringLiteral("ışın"));
        QCOMPARE(r.sayi, 2);
        QCOMPARE(r.bloklar, QStringList{QStringLiteral("b00000001")});
        QVERIFY(r.atlanan.isEmpty());
        // ışık and IŞIK both take the new text as written; its case is not adapted to what was
        // found.
        QCOMPARE(blok_metni(b, QStringLiteral("b00000001"), TR), QStringLiteral("{terim:Koruma İletkeni} ışın ışın"));
        QCOMPARE(blok_metni(b, QStringLiteral("b00000001"), EN), QStringLiteral("ışık"));
        // An ordinary edit: new version, history, draft, changed document.
        const Deger& blok = b.blok(QStringLiteral("b00000001"));
        // Two matches in one text make one edit: the version goes from 3 to 4 and not to 5, and
        // the history gains a single entry.
        QCOMPARE(blok["surum"], Deger(4));
        QCOMPARE(blok["durum"], Deger("taslak"));
        QVERIFY(!blok.contains("onay"));
        QCOMPARE(b.gecmis.size(), size_t(1));
        QVERIFY(b.degisti_mi);
    }

    // The three matches, at 0-3, 4-7 and 8-11, share one text, and a replacement of another length
    // moves whatever follows it. Working from the right keeps the spans still to come valid.
    void degistir_uzunluklar_data()
    {
        QTest::addColumn<QString>("yerine");
        QTest::addColumn<QString>("beklenen");
        QTest::newRow("boş siler") << QString() << QStringLiteral(" -");
        QTest::newRow("uzun") << QStringLiteral("uzun metin") << QStringLiteral("uzun metin uzun metin-uzun metin");
        QTest::newRow("kısa") << QStringLiteral("k") << QStringLiteral("k k-k");
        // Braces alone do not make a placeholder; without a known kind and a colon the text is
        // accepted.
        QTest::newRow("ayraç yer tutucu değil") << QStringLiteral("{kelime}")
                                                << QStringLiteral("{kelime} {kelime}-{kelime}");
    }
    void degistir_uzunluklar()
    {
        QFETCH(QString, yerine);
        QFETCH(QString, beklenen);
        Belge b = belge_kur(kayit("{'kimlik': 'b00000001', 'tur': 'paragraf', 'metin': {'tr': 'abc abc-ABC'}}"));
        const ReplaceResult r = degistir(b, bul(b, QStringLiteral("abc")), yerine);
        QCOMPARE(r.sayi, 3);
        QVERIFY(r.atlanan.isEmpty());
        QCOMPARE(blok_metni(b, QStringLiteral("b00000001"), TR), beklenen);
    }

    void degistir_bos_liste_ve_yer_tutucu()
    {
        Belge b = belge_kur(kayit("{'kimlik': 'b00000001', 'tur': 'paragraf', 'metin': {'tr': 'abc'}}"));
        const QString once = belge_durumu(b);
        const ReplaceResult r = degistir(b, {}, QStringLiteral("x"));
        QCOMPARE(r.sayi, 0);
        QVERIFY(r.bloklar.isEmpty() && r.atlanan.isEmpty());
        QCOMPARE(belge_durumu(b), once);

        // The refusal does not depend on the matches: it is raised for an empty list as well, and
        // the document stays as it was.
        for (const QString& yerine : {QStringLiteral("{doldur:x}"), QStringLiteral("a {terim:} b")}) {
            for (const QList<Eslesme>& l : {QList<Eslesme>{}, bul(b, QStringLiteral("abc"))}) {
                const auto h = ortak::hatasi<BelgeHatasi>([&] { degistir(b, l, yerine); });
                QVERIFY(h);
                QCOMPARE(h->ileti(), YER_TUTUCU_HATASI);
                QCOMPARE(belge_durumu(b), once);
            }
        }
    }

    // The text after the replacement decides: a replacement that would make a
    // placeholder out of its neighbours, or change one, is skipped; the
    // other matches of the same text are still replaced.
    void degistir_yer_tutucu_olusmaz_data()
    {
        QTest::addColumn<QString>("metin");
        QTest::addColumn<QString>("aranan");
        QTest::addColumn<QString>("yerine");
        QTest::addColumn<int>("sayi");
        QTest::addColumn<QString>("beklenen");
        // Putting ":X" for " X" would yield {terim:X}, a new placeholder, so the match is skipped.
        QTest::newRow("terim tamamlanır") << "Değer {terim X} yazılır." << " X" << ":X" << 0
                                          << "Değer {terim X} yazılır.";
        // Removing the first X would turn {alXan:firma} into {alan:firma}. That match is skipped
        // and the last X is still removed, hence the count of 1.
        QTest::newRow("alan ortaya çıkar") << "{alXan:firma} ve X" << "X" << "" << 1 << "{alXan:firma} ve ";
        // The brace would close the open one and give {doldur:tarih}.
        QTest::newRow("ayraç kapanır") << "{doldur:tarih ve saat" << " ve saat" << "}" << 0
                                       << "{doldur:tarih ve saat";
        // Touching placeholders on both sides is allowed as long as both come out unchanged.
        QTest::newRow("komşu yer tutucu kalır") << "{alan:firma}X{terim:Y}" << "X" << "-" << 1
                                               << "{alan:firma}-{terim:Y}";
    }
    void degistir_yer_tutucu_olusmaz()
    {
        QFETCH(QString, metin);
        QFETCH(QString, aranan);
        QFETCH(QString, yerine);
        QFETCH(int, sayi);
        QFETCH(QString, beklenen);
        Deger k = ortak::js(kayit("{'kimlik': 'b00000001', 'tur': 'paragraf', 'metin': {'tr': ''}}"));
        // The text is set on the parsed record, so it needs no quoting inside the single-quoted
        // literal.
        k["bloklar"][0]["metin"]["tr"] = nv::json::s(metin);
        Belge b(k);
        const QList<Eslesme> l = bul(b, aranan, {TR}, true);
        QVERIFY(!l.isEmpty());
        const ReplaceResult r = degistir(b, l, yerine);
        QCOMPARE(r.sayi, sayi);
        // No match is lost between the two results: what is not replaced is reported with a
        // reason.
        QCOMPARE(r.atlanan.size(), l.size() - sayi);
        for (const auto& [e, neden] : r.atlanan)
            QCOMPARE(neden, YER_TUTUCU_DEGISIR);
        QCOMPARE(blok_metni(b, QStringLiteral("b00000001"), TR), beklenen);
    }

    void degistir_eskimis()
    {
        Belge b = belge_kur(kayit("{'kimlik': 'b00000001', 'tur': 'paragraf', 'metin': {'tr': 'ab ab ab'}}"));
        const QList<Eslesme> l = bul(b, QStringLiteral("ab"));
        QCOMPARE(l.size(), 3);
        // The found spans are 0-2, 3-5 and 6-8. After this edit 3-5 holds "xx" and 6-8 holds "b ",
        // so those two are stale; an ab that has moved elsewhere is not searched for again.
        QVERIFY(b.metin_yaz(QStringLiteral("b00000001"), TR, QStringLiteral("ab xxab ab")));
        const ReplaceResult r = degistir(b, l, QStringLiteral("cd"));
        QCOMPARE(r.sayi, 1);
        // The skipped matches are listed from right to left, the order of work within a text.
        QCOMPARE(atlananlar(r), (QStringList{QStringLiteral("b00000001 metin/tr tr 6-8 ab :: ") + DEGISMIS,
                                             QStringLiteral("b00000001 metin/tr tr 3-5 ab :: ") + DEGISMIS}));
        QCOMPARE(DEGISMIS, QStringLiteral("metin aramadan sonra değişmiş; yeniden arayın"));
        QCOMPARE(blok_metni(b, QStringLiteral("b00000001"), TR), QStringLiteral("cd xxab ab"));
    }

    void degistir_tekrar_ve_ortusme()
    {
        Belge b = belge_kur(kayit("{'kimlik': 'b00000001', 'tur': 'paragraf', 'metin': {'tr': 'abcd', 'en': 'ab'}}"));
        const SearchPlace tr = SearchPlace::metin_yeri(TR);
        // These spans are built by hand because a search does not return overlapping ones.
        const Eslesme ab(QStringLiteral("b00000001"), tr, TR, 0, 2, QStringLiteral("ab"), {});
        const Eslesme bc(QStringLiteral("b00000001"), tr, TR, 1, 3, QStringLiteral("bc"), {});
        const Eslesme en(QStringLiteral("b00000001"), SearchPlace::metin_yeri(EN), EN, 0, 2, QStringLiteral("ab"), {});

        // The same match twice: applied once.
        ReplaceResult r = degistir(b, {en, en}, QStringLiteral("X"));
        // The first copy turns "ab" into "X"; the second then points to 0-2 in a text one unit
        // long and counts as changed.
        QCOMPARE(r.sayi, 1);
        QCOMPARE(atlananlar(r), QStringList{QStringLiteral("b00000001 metin/en en 0-2 ab :: ") + DEGISMIS});
        QCOMPARE(blok_metni(b, QStringLiteral("b00000001"), EN), QStringLiteral("X"));

        // Overlapping: the right one wins, whatever the input order.
        r = degistir(b, {ab, bc}, QStringLiteral("-"));
        // bc is replaced first and gives "a-d"; ab then finds "a-" at 0-2 and is skipped.
        QCOMPARE(r.sayi, 1);
        QCOMPARE(atlananlar(r), QStringList{QStringLiteral("b00000001 metin/tr tr 0-2 ab :: ") + DEGISMIS});
        QCOMPARE(blok_metni(b, QStringLiteral("b00000001"), TR), QStringLiteral("a-d"));

        // Spans that no longer fit the text are stale, not errors.
        const Eslesme uzak(QStringLiteral("b00000001"), tr, TR, 2, 9, QStringLiteral("d"), {});
        const Eslesme ters(QStringLiteral("b00000001"), tr, TR, 2, 2, QString(), {});
        const Eslesme eksi(QStringLiteral("b00000001"), tr, TR, -1, 1, QStringLiteral("a"), {});
        // The text is now three units long. One span runs past its end, one is empty and one
        // starts below 0, so the bounds matter as well as the text found there.
        r = degistir(b, {uzak, ters, eksi}, QStringLiteral("?"));
        QCOMPARE(r.sayi, 0);
        QCOMPARE(r.atlanan.size(), 3);
        QCOMPARE(blok_metni(b, QStringLiteral("b00000001"), TR), QStringLiteral("a-d"));
    }

    void degistir_silinmis_ve_kilitli()
    {
        Belge b = belge_kur(kayit(
            "{'kimlik': 'b00000001', 'tur': 'paragraf', 'metin': {'tr': 'x', 'en': 'x'}},"
            "{'kimlik': 'b00000002', 'tur': 'kalan_risk', 'metin': {'tr': 'x', 'en': 'x'},"
            " 'baglar': [{'tur': 'risk', 'risk_no': 1}]},"
            "{'kimlik': 'b00000003', 'tur': 'paragraf', 'metin': {'tr': 'x'}}"));
        const QList<Eslesme> l = bul(b, QStringLiteral("x"));
        // Two, two and one. The locked match is among them, since a search reports a lock and does
        // not hide the match.
        QCOMPARE(l.size(), 5);
        b.blok_sil(QStringLiteral("b00000001"));
        const ReplaceResult r = degistir(b, l, QStringLiteral("y"));
        QCOMPARE(r.sayi, 2);
        QCOMPARE(r.bloklar, (QStringList{QStringLiteral("b00000002"), QStringLiteral("b00000003")}));
        // The locked match comes first. Those of the deleted block follow at the end, in search
        // order, and raise no error.
        QCOMPARE(atlananlar(r), (QStringList{QStringLiteral("b00000002 metin/tr tr 0-1 x !") + KILIT_RISK +
                                                 QStringLiteral(" :: ") + KILIT_RISK,
                                             QStringLiteral("b00000001 metin/tr tr 0-1 x :: blok silinmiş"),
                                             QStringLiteral("b00000001 metin/en en 0-1 x :: blok silinmiş")}));
        QCOMPARE(blok_metni(b, QStringLiteral("b00000002"), TR), QStringLiteral("x"));
        QCOMPARE(blok_metni(b, QStringLiteral("b00000002"), EN), QStringLiteral("y"));
        QCOMPARE(blok_metni(b, QStringLiteral("b00000003"), TR), QStringLiteral("y"));
    }

    void degistir_tablo()
    {
        Belge b = belge_kur(kayit(
            "{'kimlik': 'b00000001', 'tur': 'tablo', 'surum': 1, 'metin': {'tr': 'ab', 'en': ''},"
            " 'sutunlar': [{'tr': 'ab başlık', 'en': 'Heading'}, {'tr': 'B', 'en': 'ab'}],"
            " 'satirlar': [[{'tr': 'ab', 'en': 'ab'}, 'ab ab'], [{'tr': 'c'}, 'ab']]}"));
        QList<Eslesme> l = bul(b, QStringLiteral("ab"), {TR});
        // One in the table's text, one in the first header, one in cell 0/0, two in cell 0/1 and
        // one in cell 1/1. The English texts are outside this search.
        QCOMPARE(l.size(), 6);
        // The table lost its second row after the search.
        Deger satirlar = b.blok(QStringLiteral("b00000001"))["satirlar"];
        satirlar.erase(1);
        QVERIFY(b.alan_yaz(QStringLiteral("b00000001"), QStringLiteral("satirlar"), satirlar));
        // Taken after the row was removed, so the later comparison measures what degistir() adds
        // and not the removal.
        const size_t gecmis = b.gecmis.size();

        const ReplaceResult r = degistir(b, l, QStringLiteral("XY"));
        QCOMPARE(r.sayi, 5);
        // The row is gone and the place with it. That counts as a changed text, not as a deleted
        // block, and the other five matches go ahead.
        QCOMPARE(atlananlar(r), QStringList{QStringLiteral("b00000001 hucre/1/1/- tr 0-2 ab :: ") + DEGISMIS});
        const Deger& blok = b.blok(QStringLiteral("b00000001"));
        QCOMPARE(blok_metni(b, QStringLiteral("b00000001"), TR), QStringLiteral("XY"));
        QCOMPARE(ortak::duz(blok["sutunlar"]),
                 QStringLiteral(R"([{"tr": "XY başlık", "en": "Heading"}, {"tr": "B", "en": "ab"}])"));
        QCOMPARE(ortak::duz(blok["satirlar"]), QStringLiteral(R"([[{"tr": "XY", "en": "ab"}, "XY XY"]])"));
        // One change of an already changed block: no second history entry.
        QCOMPARE(b.gecmis.size(), gecmis);
    }

    void degistir_iki_hucre_tek_yazim()
    {
        Belge b = belge_kur(kayit(
            "{'kimlik': 'b00000001', 'tur': 'tablo', 'surum': 2, 'durum': 'onayli',"
            " 'sutunlar': [{'tr': 'A', 'en': 'A'}], 'satirlar': [['ab'], ['ab']]}"));
        const ReplaceResult r = degistir(b, bul(b, QStringLiteral("ab")), QStringLiteral("c"));
        QCOMPARE(r.sayi, 2);
        QCOMPARE(ortak::duz(b.blok(QStringLiteral("b00000001"))["satirlar"]), QStringLiteral(R"([["c"], ["c"]])"));
        // Both cells are written in one step: version 2 becomes 3, not 4, and the single history
        // entry holds both old cells.
        QCOMPARE(b.blok(QStringLiteral("b00000001"))["surum"], Deger(3));
        QCOMPARE(b.gecmis.size(), size_t(1));
        QCOMPARE(ortak::duz(b.gecmis[0]["satirlar"]), QStringLiteral(R"([["ab"], ["ab"]])"));
    }

    void degistir_ayni_metin()
    {
        Belge b = belge_kur(kayit(
            "{'kimlik': 'b00000001', 'tur': 'tablo', 'surum': 2, 'durum': 'onayli', 'onay': {'kim': 'A'},"
            " 'metin': {'tr': 'Ab ab'}, 'sutunlar': [{'tr': 'ab'}], 'satirlar': [['ab']]}"));
        const QString once = belge_durumu(b);
        const ReplaceResult r = degistir(b, bul(b, QStringLiteral("ab"), {TR}, true), QStringLiteral("ab"));
        // The case-sensitive search finds the second word of the text, the header and the cell.
        // Replacing ab by ab counts as three replacements but changes nothing in the document:
        // version, approval, history and changed flag stay.
        QCOMPARE(r.sayi, 3);
        QCOMPARE(r.bloklar, QStringList{QStringLiteral("b00000001")});
        QCOMPARE(belge_durumu(b), once);
    }

    void degistir_sonradan_kilitlenen_tablo()
    {
        Belge b = belge_kur(kayit(
            "{'kimlik': 'b00000009', 'tur': 'paragraf', 'metin': {'tr': 'ab'}},"
            "{'kimlik': 'b00000001', 'tur': 'tablo', 'surum': 4, 'durum': 'onayli', 'onay': {'kim': 'A'},"
            " 'metin': {'tr': 'ab', 'en': 'ab'}, 'sutunlar': [{'tr': 'x'}], 'satirlar': [['ab']]},"
            "{'kimlik': 'b00000002', 'tur': 'paragraf', 'metin': {'tr': 'ab'}}",
            "'gecmis': [{'kimlik': 'b00000001', 'surum': 3, 'degisti': '01.01.2024 10:00'}]"));
        const QList<Eslesme> l = bul(b, QStringLiteral("ab"));
        QCOMPARE(l.size(), 5);
        // l[1] is the table's Turkish text and l[3] its cell. Both are unlocked at search time, so
        // the refusal below cannot come from a lock stored in the match.
        QVERIFY(l[1].kilit().isEmpty() && l[3].kilit().isEmpty());
        // An import between search and replace makes the table Karvo's.
        b.karvo = ortak::js("{'bloklar': {'standartlar': 'b00000001'}}");
        // Copies, not references: the block and the history are compared after degistir() has
        // worked on the document.
        const Deger blok_once = b.blok(QStringLiteral("b00000001"));
        const Deger gecmis_once = b.gecmis;

        const ReplaceResult r = degistir(b, l, QStringLiteral("cd"));
        QCOMPARE(r.sayi, 2);
        QCOMPARE(r.bloklar, (QStringList{QStringLiteral("b00000009"), QStringLiteral("b00000002")}));
        // The table's two texts are refused along with its cell, although this role does not lock
        // the text itself: a block's changes go through together or not at all.
        QCOMPARE(r.atlanan.size(), 3);
        for (const auto& [e, neden] : r.atlanan) {
            QCOMPARE(e.kimlik(), QStringLiteral("b00000001"));
            QVERIFY2(neden.startsWith(QStringLiteral("Karvo'den gelen tablo değişmez")), qPrintable(neden));
        }
        // The table is exactly as it was: texts, version, approval; no history entry of its own.
        QCOMPARE(ortak::duz(b.blok(QStringLiteral("b00000001"))), ortak::duz(blok_once));
        QCOMPARE(b.gecmis.size(), gecmis_once.size() + 2);
        // The earlier entry for the table stays, so the loop below starts at 1: the entries added
        // by this run must belong to the other two blocks.
        QCOMPARE(ortak::duz(b.gecmis[0]), ortak::duz(gecmis_once[0]));
        for (size_t i = 1; i < b.gecmis.size(); ++i)
            QVERIFY(b.gecmis[i]["kimlik"] != "b00000001");
        QVERIFY(b.degisti_mi);  // the other two blocks changed
    }

    void degistir_reddedilen_tek_blok_degisti_mi_geri()
    {
        // The text write goes through, the table write is refused: the
        // document is back to where it was, unchanged flag included.
        Belge b = belge_kur(kayit(
            "{'kimlik': 'b00000001', 'tur': 'tablo', 'metin': {'tr': 'ab'}, 'satirlar': [['ab']]}"));
        const QList<Eslesme> l = bul(b, QStringLiteral("ab"));
        // Set after the search, so the matches carry no lock, and before the state is noted, so
        // the comparison covers degistir() alone.
        b.pelko = ortak::js("{'bloklar': {'besleme': 'b00000001'}}");
        const QString once = belge_durumu(b);
        const ReplaceResult r = degistir(b, l, QStringLiteral("cd"));
        QCOMPARE(r.sayi, 0);
        QVERIFY(r.bloklar.isEmpty());
        QCOMPARE(r.atlanan.size(), 2);
        QCOMPARE(belge_durumu(b), once);
        QVERIFY(!b.degisti_mi);
    }

    void onayi_dusecek_sirasi()
    {
        Belge b = belge_kur(kayit(
            "{'kimlik': 'b00000001', 'tur': 'paragraf', 'durum': 'onayli', 'metin': {'tr': 'x'}},"
            "{'kimlik': 'b00000002', 'tur': 'paragraf', 'durum': 'taslak', 'metin': {'tr': 'x'}},"
            "{'kimlik': 'b00000003', 'tur': 'kalan_risk', 'durum': 'onayli', 'metin': {'tr': 'x', 'en': 'y'},"
            " 'baglar': [{'tur': 'risk'}]},"
            "{'kimlik': 'b00000004', 'tur': 'paragraf', 'durum': 'onayli', 'metin': {'tr': 'x'}},"
            "{'kimlik': 'b00000005', 'tur': 'paragraf', 'metin': {'tr': 'x'}}"));
        QList<Eslesme> l = bul(b, QStringLiteral("x"));
        // The matches are reversed to show that the result follows document order, not the order
        // of the list.
        std::reverse(l.begin(), l.end());
        // Block 2 is a draft, 5 has no status, and 3 is approved but its one match lies in the
        // locked Turkish text and would be skipped; 1 and 4 remain.
        QCOMPARE(onayi_dusecek(b, l), (QStringList{QStringLiteral("b00000001"), QStringLiteral("b00000004")}));
        QVERIFY(onayi_dusecek(b, {}).isEmpty());
    }
};

// Runs without an application object, so code that needs a QCoreApplication cannot be tested in
// this class.
QTEST_APPLESS_MAIN(TestBul)
#include "test_bul.moc"
