// Section levels and heading numbers.
#include <QtTest>

#include <stdexcept>

#include "ortak.h"
#include "nv/belge.h"
#include "nv/json.h"
#include "nv/numara.h"

using namespace nv;
using json::Deger;
using ortak::js;

// Lets QTest::addColumn and QFETCH carry Deger values. The macro specialises a global template, so
// it has to stand outside the namespaces.
Q_DECLARE_METATYPE(Deger)

namespace {

// Blocks from a JSON list; a block without "kimlik" gets k0, k1, ... by position.
belge::Bloklar bloklar(const Deger& l)
{
    Deger d = Deger::array();
    int i = 0;
    for (Deger b : l) {
        if (!b.contains("kimlik"))
            b["kimlik"] = "k" + std::to_string(i);
        // Counts every block, also those with their own "kimlik", so a generated name tells the
        // position in the list: a heading at index 4 is k4 even when it is only the second
        // heading.
        ++i;
        d.push_back(std::move(b));
    }
    return belge::Bloklar::json_den(d);
}

// "kimlik=numara" per heading, in the map's order.
QStringList liste(const numara::Numaralar& n)
{
    QStringList l;
    for (const QString& k : n.kimlikler())
        l << k + QLatin1Char('=') + n.numara(k);
    return l;
}

}  // namespace

class TestNumara : public QObject {
    Q_OBJECT

private slots:
    void duzey_sayisi_data()
    {
        QTest::addColumn<Deger>("deger");
        QTest::addColumn<bool>("var");
        QTest::addColumn<qint64>("sayi");
        // The largest and smallest qint64, the values expected for input beyond either end of the
        // range.
        const qint64 ENB = std::numeric_limits<qint64>::max();
        const qint64 ENK = std::numeric_limits<qint64>::min();
        QTest::newRow("tam") << js("2") << true << qint64(2);
        QTest::newRow("eksi") << js("-4") << true << qint64(-4);
        // Fractions are cut, not rounded or floored: 2.9 gives 2, and -2.9 gives -2 where a floor
        // would give -3.
        QTest::newRow("kesir sıfıra doğru") << js("2.9") << true << qint64(2);
        QTest::newRow("eksi kesir sıfıra doğru") << js("-2.9") << true << qint64(-2);
        QTest::newRow("true") << js("true") << true << qint64(1);
        QTest::newRow("false") << js("false") << true << qint64(0);
        QTest::newRow("metin") << js("'2'") << true << qint64(2);
        QTest::newRow("boşluklu işaretli metin") << js("' +3 '") << true << qint64(3);
        QTest::newRow("eksi metin") << js("'-1'") << true << qint64(-1);
        // This is 2^64 - 1. It has to stop at the largest qint64; reinterpreted as signed it would
        // turn into -1.
        QTest::newRow("işaretsiz en büyük") << js("18446744073709551615") << true << ENB;
        // A plain cast of 1e30 to a 64-bit integer is undefined in C++, so the limit must be
        // applied before converting.
        QTest::newRow("büyük kesir") << js("1e30") << true << ENB;
        QTest::newRow("büyük eksi kesir") << js("-1e30") << true << ENK;
        QTest::newRow("uzun rakam dizisi") << js("'99999999999999999999999'") << true << ENB;
        QTest::newRow("uzun eksi rakam dizisi") << js("'-99999999999999999999999'") << true << ENK;
        // From here on no number is expected. The 0 in the last column is a filler, since the slot
        // compares it only when "var" is true.
        QTest::newRow("null") << js("null") << false << qint64(0);
        QTest::newRow("sözcük") << js("'x'") << false << qint64(0);
        // Text must spell a whole number. '2.0' is refused although the JSON number 2.9 is
        // accepted and cut.
        QTest::newRow("kesirli metin") << js("'2.0'") << false << qint64(0);
        QTest::newRow("boş metin") << js("''") << false << qint64(0);
        QTest::newRow("yalnız işaret") << js("'-'") << false << qint64(0);
        QTest::newRow("liste") << js("[1]") << false << qint64(0);
        QTest::newRow("harita") << js("{}") << false << qint64(0);
        Deger nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("NaN") << nan << false << qint64(0);
    }
    void duzey_sayisi()
    {
        QFETCH(Deger, deger);
        QFETCH(bool, var);
        QFETCH(qint64, sayi);
        const auto n = numara::duzey_sayisi(deger);
        QCOMPARE(n.has_value(), var);
        if (var)
            QCOMPARE(qint64(*n), sayi);
    }

    void numaralar_data()
    {
        QTest::addColumn<Deger>("bloklar");
        QTest::addColumn<QStringList>("beklenen");
        // A level 1 number ends with a dot, deeper ones do not. A heading restarts the counters
        // below it: after 1.2.1 the next level 1 heading is 2., and the level 2 heading under it
        // is 2.1.
        QTest::newRow("1 2 2 3 1 2")
            << js("[{'tur':'bolum','duzey':1},{'tur':'bolum','duzey':2},{'tur':'bolum','duzey':2},"
                  "{'tur':'bolum','duzey':3},{'tur':'bolum','duzey':1},{'tur':'bolum','duzey':2}]")
            << QStringList{"k0=1.", "k1=1.1", "k2=1.2", "k3=1.2.1", "k4=2.", "k5=2.1"};
        // A skipped level shows as 0: level 2 before any level 1 gives 0.1, and level 3 directly
        // under 1. gives 1.0.1.
        QTest::newRow("önce düzey 2, sonra 1 altında 3")
            << js("[{'tur':'bolum','duzey':2},{'tur':'bolum','duzey':1},{'tur':'bolum','duzey':3}]")
            << QStringList{"k0=0.1", "k1=1.", "k2=1.0.1"};
        // Levels are held within 1 to 3. 0 and -5 count as 1, giving 1. and 2.; 7 and 4 count as
        // 3, giving 2.0.1 and 2.0.2. The text '2' and the number 2.7 both mean level 2.
        QTest::newRow("0 ve eksi düzey 1, 4 ve 7 düzey 3, düzeysiz 1, metin 2")
            << js("[{'tur':'bolum','duzey':0},{'tur':'bolum','duzey':-5},{'tur':'bolum','duzey':7},"
                  "{'tur':'bolum','duzey':4},{'tur':'bolum'},{'tur':'bolum','duzey':'2'},"
                  "{'tur':'bolum','duzey':2.7}]")
            << QStringList{"k0=1.", "k1=2.", "k2=2.0.1", "k3=2.0.2", "k4=3.", "k5=3.1", "k6=3.2"};
        // The level is not examined outside "bolum" blocks, so the 'x' on the paragraph is
        // harmless here, while the same value on a heading is an error in hatalar.
        QTest::newRow("öteki türler sayaca dokunmaz")
            << js("[{'tur':'baslik'},{'tur':'bolum'},{'tur':'paragraf','duzey':'x'},{'tur':'baslik'},"
                  "{'tur':'bolum','duzey':2},{'tur':null},{'tur':'bolum'}]")
            << QStringList{"k1=1.", "k4=1.1", "k6=2."};
        QTest::newRow("bölümsüz belge") << js("[{'tur':'paragraf'},{'tur':'baslik'}]") << QStringList{};
        QTest::newRow("boş belge") << js("[]") << QStringList{};
        // The second "a" overwrites the first one's number, 1. with 3., but the entry keeps its
        // place ahead of "b".
        QTest::newRow("aynı kimlik ilk yerinde, son numarayla")
            << js("[{'tur':'bolum','kimlik':'a'},{'tur':'bolum','kimlik':'b'},{'tur':'bolum','kimlik':'a'}]")
            << QStringList{"a=3.", "b=2."};
    }
    void numaralar()
    {
        QFETCH(Deger, bloklar);
        QFETCH(QStringList, beklenen);
        // The fetched variable hides the helper of the same name, hence the leading ::.
        const numara::Numaralar n = numara::numaralar(::bloklar(bloklar));
        QCOMPARE(liste(n), beklenen);
        QCOMPARE(n.size(), beklenen.size());
        QCOMPARE(n.empty(), beklenen.isEmpty());
    }

    void numarasiz()
    {
        const numara::Numaralar n = numara::numaralar(bloklar(js("[{'tur':'bolum'},{'tur':'paragraf'}]")));
        QVERIFY(n.iceriyor("k0"));
        QVERIFY(!n.iceriyor("k1"));
        // Asking for an id that has no number gives an empty string and does not throw.
        QCOMPARE(n.numara("k1"), QString());
    }

    // A failure anywhere gives no mapping at all, also after good headings.
    void hatalar_data()
    {
        QTest::addColumn<Deger>("bloklar");
        QTest::addColumn<bool>("eksik_anahtar");
        QTest::newRow("türsüz blok") << js("[{'tur':'bolum','kimlik':'a'},{'kimlik':'b'}]") << true;
        QTest::newRow("kimliksiz bölüm") << js("[{'tur':'bolum','kimlik':'a'},{'tur':'bolum'}]") << true;
        QTest::newRow("blok harita değil") << js("[{'tur':'bolum','kimlik':'a'},3]") << true;
        // A null level is an error, unlike an absent one, which counts as level 1.
        QTest::newRow("düzey null") << js("[{'tur':'bolum','kimlik':'a'},{'tur':'bolum','kimlik':'b','duzey':null}]")
                                    << false;
        QTest::newRow("düzey x") << js("[{'tur':'bolum','kimlik':'a','duzey':'x'}]") << false;
    }
    void hatalar()
    {
        QFETCH(Deger, bloklar);
        QFETCH(bool, eksik_anahtar);
        // Converted directly and not through the bloklar helper, which would fill in the missing
        // "kimlik" and remove the failure under test.
        const belge::Bloklar b = belge::Bloklar::json_den(bloklar);
        bool out_of_range = false, invalid_argument = false;
        try {
            (void)numara::numaralar(b);
        } catch (const std::out_of_range& h) {
            out_of_range = true;
            QVERIFY(QString::fromUtf8(h.what()).endsWith(QString::fromUtf8("bölüm numaraları verilemedi.")));
        } catch (const std::invalid_argument& h) {
            invalid_argument = true;
            QVERIFY(QString::fromUtf8(h.what()).contains(QString::fromUtf8("düzey tam sayı değil")));
        }
        // The two checks together demand exactly one of the exceptions. If nothing is thrown both
        // flags stay false, and one of the comparisons fails in every row.
        QCOMPARE(out_of_range, eksik_anahtar);
        QCOMPARE(invalid_argument, !eksik_anahtar);
    }
};

QTEST_GUILESS_MAIN(TestNumara)
#include "test_numara.moc"
