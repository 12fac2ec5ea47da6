// The sequence matcher, block and cover differences, word differences.
#include <QtTest>

#include <algorithm>
#include <random>
#include <unordered_map>
#include <vector>

#include "ortak.h"
#include "nv/fark.h"
#include "nv/json.h"

using namespace nv;
using fark::Deger;
using fark::Eslesme;
using fark::Islem;
using fark::Parca;

using ortak::js;

namespace {

// Checks a difference library in three ways: against tables of expected results, against a plain
// matcher written here, and by joining the pieces of a word difference back into both texts.
// Single letters stand for sequence elements and for block identifiers, so "ABCD" against "DABC"
// describes a whole case. Functions ending in _data supply the rows that Qt Test feeds to the slot
// of the same name. The slots go from matching runs to edit operations, then to block, field and
// cover differences, and last to words.
QStringList harfler(const QString& s)
{
    QStringList l;
    for (const QChar c : s)
        l << QString(c);
    return l;
}

// The plain longest-run search the matcher must agree with (quadratic per
// step): every pair of equal elements extends the run ending before it.
QList<Eslesme> duz_eslesmeler(const QStringList& a, const QStringList& b)
{
    // Lists for each element its positions in b, rising because j rises. The search can then visit
    // just the equal pairs of a row, from left to right.
    QHash<QString, std::vector<qsizetype>> konumlar;
    for (qsizetype j = 0; j < b.size(); ++j)
        konumlar[b[j]].push_back(j);
    // Finds the longest common run inside a window. onceki[j] holds the length of the run ending
    // at a[i-1] and b[j], so an equal pair at i and j continues the entry at j-1. With "ab"
    // against "abab", row 0 stores 1 at j 0 and 2, and row 1 stores 2 at j 1 and 3.
    const auto en_uzun = [&](qsizetype alo, qsizetype ahi, qsizetype blo, qsizetype bhi) {
        Eslesme en{alo, blo, 0};
        std::unordered_map<qsizetype, qsizetype> onceki, simdiki;
        for (qsizetype i = alo; i < ahi; ++i) {
            // After the swap this map still holds the row before last, so it must be emptied. An
            // element of a that b lacks then leaves an empty row, which ends the runs.
            simdiki.clear();
            const auto it = konumlar.constFind(a[i]);
            if (it != konumlar.constEnd())
                for (const qsizetype j : it.value()) {
                    // The position lists cover the whole of b, so places outside the window are
                    // passed over. They are never stored either, which means a run cannot reach
                    // back across blo.
                    if (j < blo || j >= bhi)
                        continue;
                    const auto o = onceki.find(j - 1);
                    const qsizetype k = (o == onceki.end() ? 0 : o->second) + 1;
                    simdiki[j] = k;
                    // The strict comparison keeps the first of several equally long runs, the
                    // earliest in a and then in b. For "xy" against "yx", x gives {0, 1, 1}, and
                    // y, also of length 1, does not replace it.
                    if (k > en.k)
                        en = {i - k + 1, j - k + 1, k};
                }
            std::swap(onceki, simdiki);
        }
        return en;
    };
    // Both ranges are half open: ahi and bhi are the first positions outside.
    struct Aralik {
        qsizetype alo, ahi, blo, bhi;
    };
    // A stack of open windows takes the place of recursion, so long inputs cannot exhaust the call
    // stack.
    std::vector<Aralik> bekleyen{{0, a.size(), 0, b.size()}};
    QList<Eslesme> bulunan;
    while (!bekleyen.empty()) {
        const Aralik r = bekleyen.back();
        bekleyen.pop_back();
        const Eslesme e = en_uzun(r.alo, r.ahi, r.blo, r.bhi);
        // Nothing in common in this window, so there is nothing to split further.
        if (e.k == 0)
            continue;
        bulunan.append(e);
        // A window is worth searching only if both sides hold elements; with one side empty no
        // match is possible.
        if (r.alo < e.i && r.blo < e.j)
            bekleyen.push_back({r.alo, e.i, r.blo, e.j});
        if (e.i + e.k < r.ahi && e.j + e.k < r.bhi)
            bekleyen.push_back({e.i + e.k, r.ahi, e.j + e.k, r.bhi});
    }
    // The right-hand window is pushed last and so handled first, which means the runs are not
    // found in order. They do not overlap in a, so the start i alone sorts them.
    std::sort(bulunan.begin(), bulunan.end(), [](const Eslesme& x, const Eslesme& y) { return x.i < y.i; });
    QList<Eslesme> sonuc;
    for (const Eslesme& e : bulunan) {
        // Runs are joined only if they touch in both sequences. In "abxcd" against "abcd" the runs
        // 0,0,2 and 3,2,2 touch in b, but x lies between them in a, so they stay apart.
        if (!sonuc.isEmpty() && sonuc.last().i + sonuc.last().k == e.i && sonuc.last().j + sonuc.last().k == e.j) {
            sonuc.last().k += e.k;
            continue;
        }
        sonuc.append(e);
    }
    // The list closes with an empty run at both ends, even for empty input. The tables expect it
    // as the last triple, such as "0,0,0".
    sonuc.append({a.size(), b.size(), 0});
    return sonuc;
}

// Paragraph blocks named by single letters, each with its own text.
Deger bloklar(const QString& sira)
{
    Deger l = Deger::array();
    for (const QString& k : harfler(sira)) {
        Deger b = Deger::object();
        b["kimlik"] = json::s(k);
        b["tur"] = "paragraf";
        b["surum"] = 1;
        // The text equals the identifier, so blocks with the same letter have the same content on
        // both sides. Two lists then differ only in which blocks they hold and in what order.
        b["metin"] = Deger::object({{"tr", json::s(k)}, {"en", json::s(k)}});
        l.push_back(b);
    }
    return l;
}

// Returns a reference into the list, so tests can change a block in place. An unknown identifier
// ends the whole program through qFatal(), which is why no return follows.
Deger& blok(Deger& l, const char* kimlik)
{
    for (auto& b : l)
        if (b["kimlik"] == kimlik)
            return b;
    qFatal("blok yok");
}

// Writes a change as key=old->new with the values as JSON, so null and an empty text stay apart:
// a=null->"" is an added empty value.
QString kapak_metni(const QList<fark::KapakDegisimi>& l)
{
    QStringList s;
    for (const auto& k : l)
        s << k.anahtar + QLatin1Char('=') + json::q(json::yaz(k.eski, {json::Bicim::Duz})) + QStringLiteral("->") +
                 json::q(json::yaz(k.yeni, {json::Bicim::Duz}));
    return s.join(QLatin1Char(';'));
}

// Splits with the library's own pattern. The slot sozcukler() hides this function inside the
// class, so it is called there as ::sozcukler.
QStringList sozcukler(const QString& metin)
{
    QStringList l;
    auto it = fark::SOZCUK.globalMatch(metin);
    while (it.hasNext())
        l << it.next().captured(0);
    return l;
}

// E, S and K build expected pieces: text in both versions, only in the old one, and only in the
// new one.
Parca E(const QString& s) { return {QStringLiteral("esit"), s}; }
Parca S(const QString& s) { return {QStringLiteral("silindi"), s}; }
Parca K(const QString& s) { return {QStringLiteral("eklendi"), s}; }

}  // namespace

// Lets QTest::addColumn() and QFETCH carry a list of pieces as a table column.
Q_DECLARE_METATYPE(QList<Parca>)

class FarkTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ---------------------------------------------------------------- matcher

    void eslesmeler_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("beklenen");  // i,j,k per run

        QTest::newRow("bos") << "" << "" << "0,0,0";
        QTest::newRow("ortak yok") << "ab" << "cd" << "2,2,0";
        QTest::newRow("ayni") << "abc" << "abc" << "0,0,3 3,3,0";
        // "ab" matches at 0,0 and "cd" at 3,2, because x takes place 2 in a only. The ending is
        // 5,4, the two lengths.
        QTest::newRow("arada fazla") << "abxcd" << "abcd" << "0,0,2 3,2,2 5,4,0";
        // Equal lengths: earliest in a wins, then earliest in b.
        QTest::newRow("takas") << "xy" << "yx" << "0,1,1 2,2,0";
        QTest::newRow("esit uzunluk b") << "ab" << "abab" << "0,0,2 2,4,0";
        // "abc" and "def" are equally long, and "abc" starts earlier in a. Once it is paired with
        // b at 3, "def" would have to cross it, so it is lost.
        QTest::newRow("en uzun once") << "abcdef" << "defabc" << "0,3,3 6,6,0";
        // Recursion on both sides of the longest run, then merged where adjacent.
        QTest::newRow("iki yan") << "qabxcdz" << "abqcdz" << "1,0,2 4,3,3 7,6,0";
    }
    void eslesmeler()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, beklenen);
        QStringList sonuc;
        for (const Eslesme& e : fark::eslesmeler(harfler(a), harfler(b)))
            sonuc << QStringLiteral("%1,%2,%3").arg(e.i).arg(e.j).arg(e.k);
        QCOMPARE(sonuc.join(QLatin1Char(' ')), beklenen);
    }

    void eslesmeler_sik_oge_ayiklanmaz()
    {
        // However often an element occurs it still matches.
        QStringList a, b;
        for (int i = 0; i < 300; ++i)
            a << QStringLiteral(" ");
        b = a;
        // The added x splits 300 equal elements into two runs of 150. They touch in a at 150, but
        // in b the second starts at 151, so they are not joined, and the operations show an
        // insertion with the empty range 150 to 150 in a.
        b.insert(150, QStringLiteral("x"));
        const auto r = fark::eslesmeler(a, b);
        QCOMPARE(r, (QList<Eslesme>{{0, 0, 150}, {150, 151, 150}, {300, 301, 0}}));
        QCOMPARE(fark::islemler(r),
                 (QList<Islem>{{Islem::Esit, 0, 150, 0, 150}, {Islem::Ekle, 150, 150, 150, 151},
                               {Islem::Esit, 150, 300, 151, 301}}));
    }

    // Random sequences over small and large alphabets, repetitive ones
    // included: the fast matcher gives exactly the plain search's runs.
    void eslesmeler_duz_arama_ile_ayni()
    {
        // The seed is fixed, and the numbers are reduced with % rather than a standard
        // distribution, whose results may differ between libraries. A failing round therefore
        // comes back on each run and platform.
        std::mt19937 uretec(36);
        for (int tur = 0; tur < 600; ++tur) {
            // Every third round draws from at most 3 letters, which gives many equal elements and
            // ties; the others use up to 12.
            const int harf = 1 + static_cast<int>(uretec() % (tur % 3 == 0 ? 3 : 12));
            const auto dizi = [&] {
                QStringList l;
                // Lengths run from 0 to 39, so empty sequences take part too.
                const int n = static_cast<int>(uretec() % 40);
                const int kalip = 1 + static_cast<int>(uretec() % 3);
                // In every fifth round the letters repeat with a period of 1 to 3, as in "ababab";
                // in the others each letter is drawn on its own.
                for (int i = 0; i < n; ++i)
                    l << QString(QChar(u'a' + (tur % 5 == 0 ? i % kalip : static_cast<int>(uretec() % harf))));
                return l;
            };
            const QStringList a = dizi(), b = dizi();
            QCOMPARE(fark::eslesmeler(a, b), duz_eslesmeler(a, b));
        }
    }

    // Repetitive words against each other stay fast (the plain search grew
    // cubically); the full figures are in the benchmark.
    void sozcuk_farki_tekrarli_metin()
    {
        QStringList ab, aa;
        for (int i = 0; i < 300; ++i) {
            ab << (i % 2 ? QStringLiteral("b") : QStringLiteral("a"));
            aa << QStringLiteral("a");
        }
        const QString eski = ab.join(u' '), yeni = aa.join(u' ');
        const QList<Parca> p = fark::sozcuk_farki(eski, yeni);
        QString e, y;
        for (const Parca& x : p) {
            // Without the added pieces the rest must give the old text, and without the deleted
            // ones the new text. Equal pieces go into both.
            if (x.first != QLatin1String("eklendi"))
                e += x.second;
            if (x.first != QLatin1String("silindi"))
                y += x.second;
        }
        QCOMPARE(e, eski);
        QCOMPARE(y, yeni);
        const auto sozcukler = [](const QString& m) {
            QStringList l;
            for (auto it = fark::SOZCUK.globalMatch(m); it.hasNext();)
                l << it.next().captured();
            return l;
        };
        // Speed must not change the outcome: the runs over words and spaces have to be those of
        // the plain search.
        QCOMPARE(fark::eslesmeler(sozcukler(eski), sozcukler(yeni)), duz_eslesmeler(sozcukler(eski), sozcukler(yeni)));
    }

    void islemler()
    {
        // "bc" matches at 1,1. The gaps before and after it hold elements on both sides, so they
        // become replacements rather than a deletion and an insertion.
        const auto r = fark::eslesmeler(harfler(QStringLiteral("abcx")), harfler(QStringLiteral("zbcy")));
        QCOMPARE(fark::islemler(r), (QList<Islem>{{Islem::Degistir, 0, 1, 0, 1},
                                                  {Islem::Esit, 1, 3, 1, 3},
                                                  {Islem::Degistir, 3, 4, 3, 4}}));
        // Here the gaps are empty in b, so they are deletions. The empty range still tells the
        // place in b: 0 before the match and 1 after it.
        const auto s = fark::eslesmeler(harfler(QStringLiteral("abc")), harfler(QStringLiteral("b")));
        QCOMPARE(fark::islemler(s), (QList<Islem>{{Islem::Sil, 0, 1, 0, 0},
                                                  {Islem::Esit, 1, 2, 0, 1},
                                                  {Islem::Sil, 2, 3, 1, 1}}));
        QVERIFY(fark::islemler(fark::eslesmeler(QStringList{}, QStringList{})).isEmpty());
    }

    // ---------------------------------------------------------------- blocks

    void tasinanlar_data()
    {
        QTest::addColumn<QString>("eski");
        QTest::addColumn<QString>("yeni");
        QTest::addColumn<QString>("tasindi");
        QTest::addColumn<QString>("eklendi");
        QTest::addColumn<QString>("silindi");

        // The longest run, ABC, counts as having stayed, so only D is reported as moved and not
        // the three blocks it passed.
        QTest::newRow("sondaki basa") << "ABCD" << "DABC" << "D" << "" << "";
        QTest::newRow("bastaki sona") << "ABCD" << "BCDA" << "A" << "" << "";
        // A and B each give a run of length 1. The one that comes first in the old order stays, so
        // B is the moved one.
        QTest::newRow("komsu takas") << "AB" << "BA" << "B" << "" << "";
        QTest::newRow("yarilar") << "ABCDEF" << "DEFABC" << "DEF" << "" << "";
        // Only A stays. The moved blocks are listed in the order of the new view, C before B.
        QTest::newRow("ters") << "ABC" << "CBA" << "CB" << "" << "";
        QTest::newRow("ekle sil") << "ABC" << "AXC" << "" << "X" << "B";
        QTest::newRow("ortadaki") << "ABCD" << "ACBD" << "C" << "" << "";
        QTest::newRow("bostan") << "" << "CAB" << "" << "CAB" << "";
        QTest::newRow("bosa") << "CAB" << "" << "" << "" << "CAB";
        // B and D keep their order and stay. E stands in both lists but out of line, so it is
        // moved; A and C are gone and X is new.
        QTest::newRow("sil ve tasi") << "ABCDE" << "EBXD" << "E" << "X" << "AC";
    }
    void tasinanlar()
    {
        QFETCH(QString, eski);
        QFETCH(QString, yeni);
        QFETCH(QString, tasindi);
        QFETCH(QString, eklendi);
        QFETCH(QString, silindi);
        const fark::RevisionDiff f = fark::fark(bloklar(eski), bloklar(yeni));
        QCOMPARE(f.tasindi, harfler(tasindi));
        QCOMPARE(f.eklendi, harfler(eklendi));
        QCOMPARE(f.silindi, harfler(silindi));
        QVERIFY(f.degisti.isEmpty());
        QVERIFY(f.kapak.isEmpty());
    }

    void alan_farki_data()
    {
        QTest::addColumn<QString>("eski");
        QTest::addColumn<QString>("yeni");
        QTest::addColumn<QStringList>("alanlar");

        const QString temel = QStringLiteral("'tur': 'paragraf', 'metin': {'tr': 'Motor', 'en': 'Engine'}");
        QTest::newRow("ayni") << temel << temel << QStringList{};
        // Status, version, approval and unknown fields do not count as a change of content.
        QTest::newRow("onay ve surum") << temel
                                       << temel + ", 'durum': 'onayli', 'surum': 4, "
                                                  "'onay': {'kim': 'Ayşe', 'tarih': '01.03.2024'}, 'ozel': 1"
                                       << QStringList{};
        // A change in one language is enough, and it is reported under the outer field "metin",
        // without naming the language.
        QTest::newRow("yalniz ingilizce") << temel << "'tur': 'paragraf', 'metin': {'tr': 'Motor', 'en': 'Motor'}"
                                          << QStringList{"metin"};
        QTest::newRow("tur ve metin") << temel << "'tur': 'madde', 'metin': {'tr': 'Motor.', 'en': 'Engine'}"
                                      << QStringList{"tur", "metin"};
        QTest::newRow("anahtar sirasi") << temel << "'metin': {'en': 'Engine', 'tr': 'Motor'}, 'tur': 'paragraf'"
                                        << QStringList{};
        QTest::newRow("eksik ve null") << temel << temel + ", 'gorunum': null, 'baglar': null" << QStringList{};
        // A missing field equals null, as the row before shows, but not an empty text.
        QTest::newRow("eksik ve bos metin") << temel << temel + ", 'gorunum': ''" << QStringList{"gorunum"};
        // Numbers are compared by value, so writing 1 as 1.0 is no change.
        QTest::newRow("1 ve 1.0") << temel + ", 'duzey': 1" << temel + ", 'duzey': 1.0" << QStringList{};
        QTest::newRow("duz metin ve nesne") << "'metin': 'Motor'" << "'metin': {'tr': 'Motor', 'en': 'Motor'}"
                                            << QStringList{"metin"};
        QTest::newRow("bosluk sayilir") << "'metin': {'tr': 'Motor'}" << "'metin': {'tr': 'Motor '}"
                                        << QStringList{"metin"};
        QTest::newRow("liste sirasi") << "'sutunlar': ['a', 'b']" << "'sutunlar': ['b', 'a']"
                                      << QStringList{"sutunlar"};
        // An empty list against a missing field counts as a change, as "baglar" and "sutunlar"
        // show. The names must come in exactly this order.
        QTest::newRow("hepsi") << "'tur': 'a'"
                               << "'tur': 'b', 'metin': 'x', 'baglar': [], 'uyari_duzeyi': 'x', 'gorunum': 'x', "
                                  "'duzey': 2, 'sutunlar': [], 'satirlar': [], 'genislikler': []"
                               << QStringList{"tur", "metin", "baglar", "uyari_duzeyi", "gorunum", "duzey",
                                              "sutunlar", "satirlar", "genislikler"};
    }
    void alan_farki()
    {
        QFETCH(QString, eski);
        QFETCH(QString, yeni);
        QFETCH(QStringList, alanlar);
        // Both sides share the identifier b1, so the whole difference pairs them as one block
        // instead of reporting a deletion and an addition.
        const Deger e = js("{'kimlik': 'b1', " + eski + "}");
        const Deger y = js("{'kimlik': 'b1', " + yeni + "}");
        QCOMPARE(fark::alan_farki(e, y), alanlar);
        // The same through the whole difference.
        const fark::RevisionDiff f = fark::fark(Deger::array({e}), Deger::array({y}));
        QCOMPARE(f.alanlar(QStringLiteral("b1")), alanlar);
        // A block without differing fields must be absent from degisti, not present with an empty
        // list.
        QCOMPARE(f.degisti.size(), alanlar.isEmpty() ? 0 : 1);
        QCOMPARE(fark::bos_mu(f), alanlar.isEmpty());
    }

    void kapak_data()
    {
        QTest::addColumn<QString>("eski");
        QTest::addColumn<QString>("yeni");
        QTest::addColumn<QString>("beklenen");

        QTest::newRow("ayni") << "{'a': 'x'}" << "{'a': 'x'}" << "";
        QTest::newRow("null ve bos") << "null" << "{}" << "";
        QTest::newRow("yeni anahtar") << "{}" << "{'a': 'x'}" << "a=null->\"x\"";
        QTest::newRow("silinen anahtar") << "{'a': 'x'}" << "null" << "a=\"x\"->null";
        QTest::newRow("eksik ve null") << "{}" << "{'a': null}" << "";
        QTest::newRow("eksik ve bos metin") << "{}" << "{'a': ''}" << "a=null->\"\"";
        QTest::newRow("nesne anahtar sirasi") << "{'a': {'tr': 'x', 'en': 'y'}}" << "{'a': {'en': 'y', 'tr': 'x'}}"
                                              << "";
        // A plain text and an object with the same text in both languages are different values,
        // although they read alike.
        QTest::newRow("duz ve nesne") << "{'a': 'x'}" << "{'a': {'tr': 'x', 'en': 'x'}}"
                                      << "a=\"x\"->{\"tr\": \"x\", \"en\": \"x\"}";
        QTest::newRow("buyuk kucuk") << "{'a': 'x'}" << "{'a': 'X'}" << "a=\"x\"->\"X\"";
        // Neither the input order nor an alphabet decides: capitals come before small letters, and
        // ç and ş come after z because their code points are higher.
        QTest::newRow("kod noktasi sirasi")
            << "{'şerit': 1, 'z': 1, 'a': 1, 'Z': 1, 'çap': 1, 'A': 1}"
            << "{'A': 2, 'çap': 2, 'Z': 2, 'a': 2, 'z': 2, 'şerit': 2}"
            << "A=1->2;Z=1->2;a=1->2;z=1->2;çap=1->2;şerit=1->2";
    }
    void kapak()
    {
        QFETCH(QString, eski);
        QFETCH(QString, yeni);
        QFETCH(QString, beklenen);
        // Empty block lists keep the blocks out of the result, so whatever is reported comes from
        // the cover.
        const fark::RevisionDiff f = fark::fark(Deger::array(), Deger::array(), js(eski), js(yeni));
        QCOMPARE(kapak_metni(f.kapak), beklenen);
        QVERIFY(f.eklendi.isEmpty() && f.silindi.isEmpty() && f.degisti.isEmpty() && f.tasindi.isEmpty());
    }

    void tasinan_ve_degisen()
    {
        // From ABCD to DABE the run AB stays, D is moved, C is deleted and E is added. The changes
        // below then put a content change on a moved block and on one that stayed.
        const Deger eski = bloklar(QStringLiteral("ABCD"));
        Deger yeni = bloklar(QStringLiteral("DABE"));
        blok(yeni, "D")["metin"]["en"] = "changed";  // moved and changed
        blok(yeni, "A")["durum"] = "onayli";          // approval only
        blok(yeni, "B")["tur"] = "madde";             // changed in place
        const fark::RevisionDiff f =
            fark::fark(eski, yeni, js("{'baslik': 'X'}"), js("{'baslik': 'Y', 'tarih': '01.01.2024'}"));

        QCOMPARE(f.eklendi, QStringList{"E"});
        QCOMPARE(f.silindi, QStringList{"C"});
        // In the new view's order.
        QCOMPARE(f.degisti, (QList<fark::DegisenBlok>{{"D", {"metin"}}, {"B", {"tur"}}}));
        QCOMPARE(f.tasindi, QStringList{"D"});
        QCOMPARE(kapak_metni(f.kapak), QStringLiteral("baslik=\"X\"->\"Y\";tarih=null->\"01.01.2024\""));
        // The set joins added and changed blocks. The deleted C has no place in the new view and
        // is not in it.
        QCOMPARE(fark::degisen_kimlikler(f), (QSet<QString>{"E", "D", "B"}));
        QVERIFY(!fark::bos_mu(f));
        QCOMPARE(fark::sayilar(f), js("{'eklendi': 1, 'silindi': 1, 'degisti': 2, 'tasindi': 1, 'kapak': 2}"));
        // The comparison as written text also fixes the order of the keys.
        QCOMPARE(json::yaz(fark::sayilar(f), {json::Bicim::Duz}),
                 std::string(R"({"eklendi": 1, "silindi": 1, "degisti": 2, "tasindi": 1, "kapak": 2})"));
        // Cover changes are written as pairs of old and new value, with null for a key that was
        // missing.
        QCOMPARE(json::yaz(f.json(), {json::Bicim::Duz}),
                 std::string(R"({"eklendi": ["E"], "silindi": ["C"], "degisti": {"D": ["metin"], "B": ["tur"]}, )"
                             R"("tasindi": ["D"], "kapak": {"baslik": ["X", "Y"], "tarih": [null, "01.01.2024"]}})"));

        // A block only moved gets no change bar.
        const fark::RevisionDiff g = fark::fark(bloklar(QStringLiteral("AB")), bloklar(QStringLiteral("BA")));
        QVERIFY(fark::degisen_kimlikler(g).isEmpty());
        QVERIFY(!fark::bos_mu(g));
    }

    void esit_gorunumler()
    {
        const Deger kapak = js("{'a': 'x', 'b': {'tr': 'y', 'en': 'z'}}");
        const fark::RevisionDiff f = fark::fark(bloklar(QStringLiteral("ABC")), bloklar(QStringLiteral("ABC")),
                                                kapak, kapak);
        QVERIFY(fark::bos_mu(f));
        // The counts keep all five keys even if nothing differs, so a reader need not expect
        // missing ones.
        QCOMPARE(fark::sayilar(f), js("{'eklendi': 0, 'silindi': 0, 'degisti': 0, 'tasindi': 0, 'kapak': 0}"));
        QVERIFY(fark::degisen_kimlikler(f).isEmpty());
    }

    void belge_bloklari()
    {
        // The blocks of a document are compared like a JSON list.
        const belge::Bloklar eski = belge::Bloklar::json_den(bloklar(QStringLiteral("ABC")));
        // A and C both appear in each list, but in reverse order. A comes first in the old one and
        // stays, so C is moved, B is deleted and X is added.
        const belge::Bloklar yeni = belge::Bloklar::json_den(bloklar(QStringLiteral("CAX")));
        const fark::RevisionDiff f = fark::fark(eski, yeni);
        QCOMPARE(f.eklendi, QStringList{"X"});
        QCOMPARE(f.silindi, QStringList{"B"});
        QCOMPARE(f.tasindi, QStringList{"C"});
    }

    // ---------------------------------------------------------------- words

    void sozcukler_data()
    {
        QTest::addColumn<QString>("metin");
        QTest::addColumn<QStringList>("beklenen");

        // Letters, digits and the underscore form words, so M8x20 and a_b stay whole. The hyphen
        // splits ön-ısıtma into three pieces, and three dots in a row make a single piece.
        QTest::newRow("karisik") << QString::fromUtf8("Motor, 3 kW... ön-ısıtma M8x20 a_b")
                                 << QString::fromUtf8("Motor|,| |3| |kW|...| |ön|-|ısıtma| |M8x20| |a_b").split('|');
        // The raised ² belongs to the word mm², while the comma in 3,5 stands alone as
        // punctuation.
        QTest::newRow("ust simge") << QString::fromUtf8("3,5 mm²") << QString::fromUtf8("3|,|5| |mm²").split('|');
        QTest::newRow("turkce harfler") << QString::fromUtf8("çğıİöşüÇĞÖŞÜ")
                                        << QStringList{QString::fromUtf8("çğıİöşüÇĞÖŞÜ")};
        // Combining marks do not join the letter they follow: they form a piece of their own and
        // split the word.
        QTest::newRow("birlesen isaret") << QString::fromUtf8("ac\u0327\u0301ik.")
                                         << QStringList{"ac", QString::fromUtf8("\u0327\u0301"), "ik", "."};
        QTest::newRow("isaret ve noktalama") << QString::fromUtf8("a\u0301!b")
                                             << QStringList{"a", QString::fromUtf8("\u0301!"), "b"};
        // A mixed run of white space, the no-break space included, is one piece.
        QTest::newRow("bosluklar") << QString::fromUtf8("a \t\n\u00a0\u2003b")
                                   << QStringList{"a", QString::fromUtf8(" \t\n\u00a0\u2003"), "b"};
        // This letter takes two UTF-16 units. Splitting by units instead of characters would tear
        // it apart.
        QTest::newRow("bmp disi harf") << QString::fromUtf8("x\U0001D400y") << QStringList{QString::fromUtf8("x\U0001D400y")};
        QTest::newRow("bmp disi simge") << QString::fromUtf8("a\U0001F600\U0001F600b")
                                        << QStringList{"a", QString::fromUtf8("\U0001F600\U0001F600"), "b"};
        QTest::newRow("bos") << QString() << QStringList{};
    }
    void sozcukler()
    {
        QFETCH(QString, metin);
        QFETCH(QStringList, beklenen);
        QCOMPARE(::sozcukler(metin), beklenen);
    }

    void sozcuk_farki_data()
    {
        QTest::addColumn<QString>("eski");
        QTest::addColumn<QString>("yeni");
        QTest::addColumn<QList<Parca>>("beklenen");

        // A null text and an empty one are equal, and the result is an empty list rather than one
        // empty piece.
        QTest::newRow("iki bos") << QString() << QString("") << QList<Parca>{};
        QTest::newRow("ayni") << "Motor 3 kW." << "Motor 3 kW." << QList<Parca>{E("Motor 3 kW.")};
        QTest::newRow("bostan") << "" << "abc" << QList<Parca>{K("abc")};
        QTest::newRow("bosa") << "abc" << QString() << QList<Parca>{S("abc")};
        // In a replacement the deleted piece comes before the added one.
        QTest::newRow("sayi") << "Motor 3 kW." << "Motor 4 kW."
                              << QList<Parca>{E("Motor "), S("3"), K("4"), E(" kW.")};
        // The longest run is " kapatın." with its leading space, matched at the last space of the
        // new text. The added piece therefore starts with a space and ends without one.
        QTest::newRow("ekleme") << QString::fromUtf8("Pompayı kapatın.") << QString::fromUtf8("Pompayı ve vanayı kapatın.")
                                << QList<Parca>{E(QString::fromUtf8("Pompayı")), K(QString::fromUtf8(" ve vanayı")),
                                                E(QString::fromUtf8(" kapatın."))};
        QTest::newRow("ters") << "a b c" << "c b a" << QList<Parca>{S("a"), K("c"), E(" b "), S("c"), K("a")};
        QTest::newRow("buyuk harf") << "Motor" << "motor" << QList<Parca>{S("Motor"), K("motor")};
        QTest::newRow("satir sonu") << "Motor durur." << "Motor\ndurur."
                                    << QList<Parca>{E("Motor"), S(" "), K("\n"), E("durur.")};
        // One space and two spaces are different pieces, so the whole gap is replaced instead of a
        // single space being added.
        QTest::newRow("iki bosluk") << "a b" << "a  b" << QList<Parca>{E("a"), S(" "), K("  "), E("b")};
        QTest::newRow("tek kelime eklendi") << "a b" << "a b c" << QList<Parca>{E("a b"), K(" c")};
    }
    void sozcuk_farki()
    {
        QFETCH(QString, eski);
        QFETCH(QString, yeni);
        QFETCH(QList<Parca>, beklenen);
        const QList<Parca> p = fark::sozcuk_farki(eski, yeni);
        QCOMPARE(p, beklenen);

        QString e, y;
        for (const Parca& x : p) {
            // An empty piece would not show up when the texts are joined below, so it is ruled out
            // here.
            QVERIFY(!x.second.isEmpty());
            if (x.first != QLatin1String("eklendi"))
                e += x.second;
            if (x.first != QLatin1String("silindi"))
                y += x.second;
        }
        QCOMPARE(e, eski);
        QCOMPARE(y, yeni);
    }

    void sozcuk_farki_bozuk_metin()
    {
        // A lone surrogate is no character of any class; the pieces still give
        // both texts back.
        const QString eski = QStringLiteral("a ") + QChar(0xD800) + QStringLiteral(" b");
        const QString yeni = QStringLiteral("a ") + QChar(0xD800) + QStringLiteral(" c");
        QString e, y;
        for (const Parca& x : fark::sozcuk_farki(eski, yeni)) {
            if (x.first != QLatin1String("eklendi"))
                e += x.second;
            if (x.first != QLatin1String("silindi"))
                y += x.second;
        }
        // QString compares UTF-16 units, so the lone half must come back unchanged; a replacement
        // character in its place would fail.
        QCOMPARE(e, eski);
        QCOMPARE(y, yeni);
    }
};

QTEST_GUILESS_MAIN(FarkTest)
#include "test_fark.moc"
