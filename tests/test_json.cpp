/*
 * Exercises nv::json from both sides: bytes are parsed into a Deger, a Deger is written out in
 * three layouts, and two values are compared. A slot whose name ends in _data fills a table, and
 * Qt Test then runs the slot of the same stem once per row. Refused input surfaces as an
 * OkumaHatasi, so error cases either go through a helper that turns the exception into its kind,
 * or catch it directly to read the message. The last slot goes one layer up, to Belge, and checks
 * that writing back an equal value leaves the document as it was. The slots share no state and
 * build their own values.
 */
#include <QtTest>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

#include "nv/belge.h"
#include "nv/json.h"

using nv::json::Bicim;
using nv::json::Bom;
using nv::json::Deger;
using nv::json::Kodlama;
using nv::json::OkumaHatasi;

// Has to stand at global scope, before the anonymous namespace, because the macro specialises a
// template of Qt itself.
Q_DECLARE_METATYPE(OkumaHatasi::Tur)

namespace {

// Returns the kind of error that reading these bytes raises. With the defaults, bad encoding and a
// leading BOM are both refused. An exception of another type is not caught here and reaches the
// calling slot.
OkumaHatasi::Tur hata_turu(const QByteArray& bayt, Kodlama kodlama = Kodlama::Kati, Bom bom = Bom::Reddet)
{
    try {
        nv::json::oku(bayt, kodlama, bom);
    } catch (const OkumaHatasi& h) {
        return h.tur();
    }
    // Reached when the text was accepted after all. qFatal does not return, so the function needs
    // no value here, but it ends the whole test program and not just the current row.
    qFatal("OkumaHatasi bekleniyordu");
}

// One-line text of a value. The two flags are CRLF line ends and a final line end; with both off,
// the result can be compared with a plain literal.
std::string duz(const Deger& d)
{
    return nv::json::yaz(d, {Bicim::Duz, false, false});
}

}  // namespace

class TestJson : public QObject {
    Q_OBJECT

private slots:
    // Expected bytes are what Python 3 prints for json.dumps(json.loads(girdi), ensure_ascii=False, ...)
    // with indent=1, without options and with sort_keys=True.
    // A text that begins with U+FEFF keeps it through Qt text and back, every
    // one of several.
    void bom_ile_baslayan_metin_data()
    {
        QTest::addColumn<QByteArray>("utf8");
        QTest::addColumn<QString>("beklenen");
        // QString::fromUtf8 drops one leading U+FEFF, so rows with one, two and three of them show
        // whether a conversion loses the first mark.
        const QByteArray b("\xef\xbb\xbf");
        const QChar bom(0xFEFF), nul(0);
        QTest::newRow("bir") << b + "a" << QString(bom) + "a";
        QTest::newRow("iki") << b + b + "a" << QString(2, bom) + "a";
        QTest::newRow("üç, yalnız") << b + b + b << QString(3, bom);
        // The zero byte is built with an explicit length, since a "\0" literal would count as
        // empty. The row holds 3 + 1 + 3 bytes and must give three characters.
        QTest::newRow("araya U+0000") << b + QByteArray(1, '\0') + b << QString(bom) + nul + bom;
        QTest::newRow("ortada") << "a" + b + b << "a" + QString(2, bom);
    }
    void bom_ile_baslayan_metin()
    {
        QFETCH(QByteArray, utf8);
        QFETCH(QString, beklenen);
        const std::string ham = utf8.toStdString();
        // q goes from UTF-8 to Qt text and s goes back; checking the middle value as well keeps
        // two opposite errors from cancelling out.
        const QString t = nv::json::q(ham);
        QCOMPARE(t, beklenen);
        QCOMPARE(nv::json::s(t), ham);
        // The same through a JSON text read.
        const Deger d = nv::json::oku(QByteArray::fromStdString(nv::json::yaz(Deger::array({ham}))));
        // In the JSON text the mark stands behind the opening bracket and quote, so the rule about
        // a BOM at the start of the input does not apply to it.
        QCOMPARE(nv::json::metin(d[0]), beklenen);
    }

    void yazici_data()
    {
        // The rows stream their values in the order of these columns: input, two line-end flags,
        // then the expected indented, one-line and sorted one-line output.
        QTest::addColumn<QByteArray>("girdi");
        QTest::addColumn<bool>("crlf");
        QTest::addColumn<bool>("son_satir");
        QTest::addColumn<QByteArray>("girintili");
        QTest::addColumn<QByteArray>("duz");
        QTest::addColumn<QByteArray>("sirali");
    QTest::newRow("turkce") << QByteArray(R"({"başlık": "Çalışma basıncı ğüşöçİı", "ölçü": ["ş", "İ"]})") << false << false
        << QByteArray("{\n \"başlık\": \"Çalışma basıncı ğüşöçİı\",\n \"ölçü\": [\n  \"ş\",\n  \"İ\"\n ]\n}")
        << QByteArray("{\"başlık\": \"Çalışma basıncı ğüşöçİı\", \"ölçü\": [\"ş\", \"İ\"]}")
        << QByteArray("{\"başlık\": \"Çalışma basıncı ğüşöçİı\", \"ölçü\": [\"ş\", \"İ\"]}");
    // An empty list or object stays on one line at whatever depth, while [{}] is opened over three
    // lines because it has an element. Sorting moves "z" to the end and leaves list elements where
    // they are.
    QTest::newRow("bos_kaplar") << QByteArray(R"({"z": [], "a": {}, "m": [[], {}, [{}], {"k": []}], "n": {"i": {}}})") << false << false
        << QByteArray("{\n \"z\": [],\n \"a\": {},\n \"m\": [\n  [],\n  {},\n  [\n   {}\n  ],\n  {\n   \"k\": []\n  }\n ],\n \"n\": {\n  \"i\": {}\n }\n}")
        << QByteArray("{\"z\": [], \"a\": {}, \"m\": [[], {}, [{}], {\"k\": []}], \"n\": {\"i\": {}}}")
        << QByteArray("{\"a\": {}, \"m\": [[], {}, [{}], {\"k\": []}], \"n\": {\"i\": {}}, \"z\": []}");
    // Control characters below U+0020 are escaped, with the short form where JSON has one. U+007F
    // and the slash are written as they are. In the C++ literals \x7f ends at the slash because
    // that is not a hex digit.
    QTest::newRow("denetim") << QByteArray("{\"k\\\"\\\\\\n\": [\"\\u0001\\u001f\\b\\f\\t\\n\\r\\\"\\\\\", \"\\u007f/\\u0000\"]}") << false << false
        << QByteArray("{\n \"k\\\"\\\\\\n\": [\n  \"\\u0001\\u001f\\b\\f\\t\\n\\r\\\"\\\\\",\n  \"\x7f/\\u0000\"\n ]\n}")
        << QByteArray("{\"k\\\"\\\\\\n\": [\"\\u0001\\u001f\\b\\f\\t\\n\\r\\\"\\\\\", \"\x7f/\\u0000\"]}")
        << QByteArray("{\"k\\\"\\\\\\n\": [\"\\u0001\\u001f\\b\\f\\t\\n\\r\\\"\\\\\", \"\x7f/\\u0000\"]}");
    // The notation changes at fixed sizes: 1e15 becomes 1000000000000000.0 but 1e16 stays 1e+16,
    // and 0.0001 is written out but 1e-05 is not. Exponents get a sign and at least two digits,
    // and whole values keep a ".0" so that they read back as floats.
    QTest::newRow("kesirler") << QByteArray(R"([1.0, 1e16, 1e-05, 1e15, 1234567890123456.0, 123456789012345.6, -0.0, 0.0001, 1.5e300, 0.1, -2.5e-7, 1e22, 5e-324, 1.7976931348623157e308, 9999999999999998.0, 123.456])") << false << false
        << QByteArray("[\n 1.0,\n 1e+16,\n 1e-05,\n 1000000000000000.0,\n 1234567890123456.0,\n 123456789012345.6,\n -0.0,\n 0.0001,\n 1.5e+300,\n 0.1,\n -2.5e-07,\n 1e+22,\n 5e-324,\n 1.7976931348623157e+308,\n 9999999999999998.0,\n 123.456\n]")
        << QByteArray("[1.0, 1e+16, 1e-05, 1000000000000000.0, 1234567890123456.0, 123456789012345.6, -0.0, 0.0001, 1.5e+300, 0.1, -2.5e-07, 1e+22, 5e-324, 1.7976931348623157e+308, 9999999999999998.0, 123.456]")
        << QByteArray("[1.0, 1e+16, 1e-05, 1000000000000000.0, 1234567890123456.0, 123456789012345.6, -0.0, 0.0001, 1.5e+300, 0.1, -2.5e-07, 1e+22, 5e-324, 1.7976931348623157e+308, 9999999999999998.0, 123.456]");
    // -0 is read as an integer, so its sign is gone, whereas 1e2 is a float and gives 100.0.
    // 9007199254740993 is 2^53 + 1 and would change if it passed through a double.
    QTest::newRow("tamsayilar") << QByteArray(R"([0, -0, -1, 9007199254740993, 18446744073709551615, -9223372036854775808, 1e2])") << false << false
        << QByteArray("[\n 0,\n 0,\n -1,\n 9007199254740993,\n 18446744073709551615,\n -9223372036854775808,\n 100.0\n]")
        << QByteArray("[0, 0, -1, 9007199254740993, 18446744073709551615, -9223372036854775808, 100.0]")
        << QByteArray("[0, 0, -1, 9007199254740993, 18446744073709551615, -9223372036854775808, 100.0]");
    // Sorting goes by code point and not by Turkish alphabet, at each level of nesting: "" comes
    // first, then C (U+0043), a, b, i, Ç (U+00C7) and ı (U+0131).
    QTest::newRow("sira") << QByteArray(R"({"b": 1, "a": {"d": [true, false, null], "c": [{"y": 1, "x": 2}]}, "ı": 0, "i": 0, "Ç": 0, "C": 0, "": "boş"})") << false << false
        << QByteArray("{\n \"b\": 1,\n \"a\": {\n  \"d\": [\n   true,\n   false,\n   null\n  ],\n  \"c\": [\n   {\n    \"y\": 1,\n    \"x\": 2\n   }\n  ]\n },\n \"ı\": 0,\n \"i\": 0,\n \"Ç\": 0,\n \"C\": 0,\n \"\": \"boş\"\n}")
        << QByteArray("{\"b\": 1, \"a\": {\"d\": [true, false, null], \"c\": [{\"y\": 1, \"x\": 2}]}, \"ı\": 0, \"i\": 0, \"Ç\": 0, \"C\": 0, \"\": \"boş\"}")
        << QByteArray("{\"\": \"boş\", \"C\": 0, \"a\": {\"c\": [{\"x\": 2, \"y\": 1}], \"d\": [true, false, null]}, \"b\": 1, \"i\": 0, \"Ç\": 0, \"ı\": 0}");
    QTest::newRow("tekil") << QByteArray(R"("yalnız")") << false << false
        << QByteArray("\"yalnız\"")
        << QByteArray("\"yalnız\"")
        << QByteArray("\"yalnız\"");
    // The line-end flag affects the breaks the writer itself puts in. A newline inside a string
    // stays the escape \n, and the one-line layouts get CRLF just at the end.
    QTest::newRow("crlf") << QByteArray("{\"a\": [1, {}], \"b\": {\"c\": \"x\\ny\"}}") << true << true
        << QByteArray("{\r\n \"a\": [\r\n  1,\r\n  {}\r\n ],\r\n \"b\": {\r\n  \"c\": \"x\\ny\"\r\n }\r\n}\r\n")
        << QByteArray("{\"a\": [1, {}], \"b\": {\"c\": \"x\\ny\"}}\r\n")
        << QByteArray("{\"a\": [1, {}], \"b\": {\"c\": \"x\\ny\"}}\r\n");
    QTest::newRow("son_satir") << QByteArray(R"([1, [2]])") << false << true
        << QByteArray("[\n 1,\n [\n  2\n ]\n]\n")
        << QByteArray("[1, [2]]\n")
        << QByteArray("[1, [2]]\n");
    }

    void yazici()
    {
        QFETCH(QByteArray, girdi);
        QFETCH(bool, crlf);
        QFETCH(bool, son_satir);
        QFETCH(QByteArray, girintili);
        QFETCH(QByteArray, duz);
        QFETCH(QByteArray, sirali);
        // Parsed once, so the three layouts below are written from the same tree and a difference
        // between them comes from the writer.
        const Deger d = nv::json::oku(girdi);
        QCOMPARE(nv::json::yaz_bayt(d, {Bicim::Girintili, crlf, son_satir}), girintili);
        QCOMPARE(nv::json::yaz_bayt(d, {Bicim::Duz, crlf, son_satir}), duz);
        QCOMPARE(nv::json::yaz_bayt(d, {Bicim::DuzSirali, crlf, son_satir}), sirali);
        // What was written reads back to the same value.
        QVERIFY(nv::json::esit(nv::json::oku(girintili), d));
    }

    void sayi_metni()
    {
        const double inf = std::numeric_limits<double>::infinity();
        // JSON itself has no literals for these values; the names are the ones Python's json
        // module uses.
        QCOMPARE(duz(Deger::array({std::nan(""), inf, -inf})), std::string("[NaN, Infinity, -Infinity]"));

        // The shortest text always reads back to the same double.
        std::mt19937_64 uretec(20240611);
        // Random bit patterns spread over the whole range of exponents, subnormal numbers
        // included, which values drawn from an interval would hardly reach. The fixed seed makes a
        // failure repeatable.
        for (int i = 0; i < 20000; ++i) {
            const std::uint64_t bitler = uretec();
            double x;
            // Copying the bytes is the defined way to view an integer's bits as a double; a
            // pointer cast would break the aliasing rules.
            std::memcpy(&x, &bitler, sizeof x);
            // About one pattern in 2048 is an infinity or a NaN, and a NaN would fail the == below
            // even if it were written correctly.
            if (!std::isfinite(x))
                continue;
            const std::string s = nv::json::sayi_metni(x);
            QVERIFY2(std::strtod(s.c_str(), nullptr) == x, s.c_str());
        }
    }

    void oku_utf8_data()
    {
        QTest::addColumn<QByteArray>("bozuk");
        // A continuation byte with no lead byte before it.
        QTest::newRow("yalniz_devam_bayti") << QByteArray("\x80");
        QTest::newRow("gecersiz_bayt") << QByteArray("\xFF");
        // 0xC3 announces a two-byte sequence, but the next byte in the text is an ordinary
        // character.
        QTest::newRow("yarim_dizi") << QByteArray("\xC3");
        // The slash, 0x2F, spelled in two bytes: the lead byte adds nothing and the second carries
        // 0x2F. The next two rows spell it in three and four bytes.
        QTest::newRow("uzun_bicim_2") << QByteArray("\xC0\xAF");
        QTest::newRow("uzun_bicim_3") << QByteArray("\xE0\x80\xAF");
        QTest::newRow("uzun_bicim_4") << QByteArray("\xF0\x80\x80\xAF");
        // Decodes to U+D800, a surrogate, which UTF-8 may not encode.
        QTest::newRow("vekil") << QByteArray("\xED\xA0\x80");
        // Decodes to 0x110000, one past the last code point, U+10FFFF.
        QTest::newRow("10FFFF_ustu") << QByteArray("\xF4\x90\x80\x80");
    }

    void oku_utf8()
    {
        QFETCH(QByteArray, bozuk);
        // The letters on both sides let the tolerant case below show that decoding does not
        // swallow a neighbour of the bad bytes.
        const QByteArray metin = "[\"a" + bozuk + "b\"]";
        QCOMPARE(hata_turu(metin), OkumaHatasi::Tur::Utf8);
        // Outside a string the same bytes would also be a syntax error; the encoding error is the
        // one that must be reported.
        QCOMPARE(hata_turu("[1, " + bozuk + "]"), OkumaHatasi::Tur::Utf8);

        const QString okunan = nv::json::metin(nv::json::oku(metin, Kodlama::Hosgoren).at(0));
        // How many U+FFFD replace a bad sequence is left open, so the test asks for at least one
        // between the two letters and then checks that nothing else stands there.
        QVERIFY(okunan.size() >= 3);
        QVERIFY(okunan.startsWith(u'a') && okunan.endsWith(u'b'));
        for (qsizetype i = 1; i + 1 < okunan.size(); ++i)
            QCOMPARE(okunan.at(i), QChar(0xFFFD));
    }

    void oku_gecerli_utf8()
    {
        // Holds sequences of two, three and four bytes. The last one is U+FFFF, a noncharacter but
        // still valid UTF-8, so strict reading has to accept it.
        const QByteArray metin = "[\"Çalışma ğİı \xE2\x82\xAC \xF0\x9F\x98\x80 \xEF\xBF\xBF\"]";
        // Cuts the opening [" and the closing "], two bytes at each end, leaving the bytes of the
        // string itself.
        QCOMPARE(nv::json::oku(metin).at(0).get<std::string>(), metin.mid(2, metin.size() - 4).toStdString());
    }

    void oku_bom()
    {
        const QByteArray bom = "\xEF\xBB\xBF";
        QCOMPARE(hata_turu(bom + "{}"), OkumaHatasi::Tur::Bom);
        // Tolerance for bad encoding does not extend to the BOM; the two options are independent.
        QCOMPARE(hata_turu(bom + "{}", Kodlama::Hosgoren), OkumaHatasi::Tur::Bom);
        QVERIFY(nv::json::oku(bom + "{\"a\": 1}", Kodlama::Kati, Bom::Atla) == Deger::parse(R"({"a": 1})"));
        // One mark is skipped. The second is then the first character of the text, and U+FEFF is
        // not JSON white space.
        QCOMPARE(hata_turu(bom + bom + "{}", Kodlama::Kati, Bom::Atla), OkumaHatasi::Tur::Sozdizimi);
    }

    void oku_tekrarlanan_anahtar()
    {
        // The key keeps its first place and takes the later value.
        const Deger d = nv::json::oku(R"({"a": 1, "b": 2, "a": {"c": 3}})");
        // Compared as text, because esit ignores the order of keys and that order is the point
        // here. The later value replaces the first and is not merged with it.
        QCOMPARE(duz(d), std::string(R"({"a": {"c": 3}, "b": 2})"));
    }

    void oku_sayilar()
    {
        // The spelling decides the type: a dot or an exponent gives a float, even for a whole
        // value. 18446744073709551615 is 2^64 - 1 and fits just the unsigned type.
        const Deger d = nv::json::oku("[1, 1.0, -3, 18446744073709551615, 1e2]");
        QVERIFY(d[0].is_number_integer());
        QVERIFY(d[1].is_number_float());
        QVERIFY(d[2].is_number_integer() && d[2].get<std::int64_t>() == -3);
        QCOMPARE(d[3].get<std::uint64_t>(), std::numeric_limits<std::uint64_t>::max());
        QVERIFY(d[4].is_number_float());
        QCOMPARE(duz(d), std::string("[1, 1.0, -3, 18446744073709551615, 100.0]"));
    }

    void oku_sozdizimi_data()
    {
        // Texts that must be refused as syntax errors. Several of them are accepted by more
        // lenient readers, such as comments, single quotes and a trailing comma.
        QTest::addColumn<QByteArray>("metin");
        QTest::newRow("bos") << QByteArray("");
        QTest::newRow("bosluk") << QByteArray(" \n");
        QTest::newRow("acik_nesne") << QByteArray("{\"a\": 1");
        QTest::newRow("acik_metin") << QByteArray("[\"abc");
        QTest::newRow("sondaki_virgul") << QByteArray("[1,]");
        QTest::newRow("tek_tirnak") << QByteArray("{'a': 1}");
        QTest::newRow("iki_deger") << QByteArray("1 2");
        // The literals are matched exactly: lower case, a cut-off word, a plus sign and a negative
        // NaN are all refused.
        QTest::newRow("nan_kucuk") << QByteArray("nan");
        QTest::newRow("infinity_yarim") << QByteArray("[-Infin]");
        QTest::newRow("arti_infinity") << QByteArray("+Infinity");
        QTest::newRow("eksi_nan") << QByteArray("-NaN");
        QTest::newRow("bastaki_sifir") << QByteArray("01");
        QTest::newRow("noktasiz_kesir") << QByteArray("1.");
        QTest::newRow("ussuz") << QByteArray("1e+");
        // 2^64, one more than the largest unsigned value; the next row is one less than -2^63.
        QTest::newRow("65_bit") << QByteArray("[18446744073709551616]");
        QTest::newRow("65_bit_eksi") << QByteArray("[-9223372036854775809]");
        QTest::newRow("yorum") << QByteArray("// not\n1");
        QTest::newRow("ham_denetim") << QByteArray("\"a\tb\"");
        // An escape can name half of a surrogate pair even when the bytes of the file are valid,
        // so the encoding check alone would not catch it.
        QTest::newRow("yalniz_vekil_kacisi") << QByteArray("\"\\ud800\"");
        // Well-formed brackets, refused for their depth of 600.
        QTest::newRow("cok_derin") << QByteArray(600, '[') + QByteArray(600, ']');
    }

    void oku_sozdizimi()
    {
        QFETCH(QByteArray, metin);
        try {
            nv::json::oku(metin);
            QFAIL("hata bekleniyordu");
        } catch (const OkumaHatasi& h) {
            QCOMPARE(h.tur(), OkumaHatasi::Tur::Sozdizimi);
            QVERIFY(std::string(h.what()).find("JSON") != std::string::npos);
        }
    }

    // Numbers as Python's json module reads them: the three literals its writer
    // produces, floats rounded to the nearest double (overflowing to an
    // infinity), integers kept exactly.
    void oku_python_sayilari()
    {
        // 1e400 is too large and becomes an infinity. 2e-324 is less than half of the smallest
        // double, about 4.94e-324, and so rounds to zero. -0 has no dot or exponent and stays an
        // integer.
        const Deger d = nv::json::oku("[NaN, Infinity, -Infinity, 1e400, -1e400, 1e-400, 2e-324, 1E+2, -0]");
        QVERIFY(std::isnan(d[0].get<double>()));
        QCOMPARE(d[1].get<double>(), std::numeric_limits<double>::infinity());
        QCOMPARE(d[2].get<double>(), -std::numeric_limits<double>::infinity());
        QCOMPARE(duz(d), std::string("[NaN, Infinity, -Infinity, Infinity, -Infinity, 0.0, 0.0, 100.0, 0]"));
        // -0.0 == 0.0 holds, so the sign that survives the underflow can be seen just through
        // signbit.
        QVERIFY(std::signbit(nv::json::oku("-1e-400").get<double>()));

        // What the writer writes reads back to the same bytes.
        const QByteArray girintili = "{\n \"a\": NaN,\n \"b\": [\n  -Infinity,\n  Infinity\n ]\n}";
        // Called without options, the writer gives the indented layout with LF and no final line
        // end.
        QCOMPARE(nv::json::yaz_bayt(nv::json::oku(girintili)), girintili);

        // An integer no 64-bit type holds is refused, never turned into a float.
        for (const char* buyuk : {"123456789012345678901234567890", "-9223372036854775809", "18446744073709551616"}) {
            try {
                nv::json::oku(QByteArray("{\"x\": ") + buyuk + "}");
                QFAIL(buyuk);
            } catch (const OkumaHatasi& h) {
                QCOMPARE(h.tur(), OkumaHatasi::Tur::Sozdizimi);
                // The column is where the number starts: {"x": and the space take six characters,
                // so it is the seventh.
                QCOMPARE(QString::fromUtf8(h.what()), QStringLiteral("JSON metni okunamadı: sayı çok büyük (1. satır, 7. sütun)."));
            }
        }
        // The largest ones that fit are kept exactly.
        QCOMPARE(duz(nv::json::oku("[18446744073709551615, -9223372036854775808, 9223372036854775807]")),
                 std::string("[18446744073709551615, -9223372036854775808, 9223372036854775807]"));
    }

    void oku_hata_yeri()
    {
        try {
            nv::json::oku("{\n \"ş\": 1,\n \"b\": x}");
            QFAIL("hata bekleniyordu");
        } catch (const OkumaHatasi& h) {
            // On the third line a space, "b", the colon and another space take six characters,
            // which puts x in column 7.
            QCOMPARE(QString::fromUtf8(h.what()), QStringLiteral("JSON sözdizimi hatalı (3. satır, 7. sütun)."));
        }
    }

    void esit_data()
    {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<bool>("beklenen");
        // The order of keys does not count, and 1 equals 1.0 even inside a list.
        QTest::newRow("anahtar_sirasi") << QByteArray(R"({"a": 1, "b": [1, {"x": null}]})")
                                        << QByteArray(R"({"b": [1.0, {"x": null}], "a": 1})") << true;
        QTest::newRow("liste_sirasi") << QByteArray("[1, 2]") << QByteArray("[2, 1]") << false;
        QTest::newRow("eksik_anahtar") << QByteArray(R"({"a": 1})") << QByteArray(R"({"a": 1, "b": 2})") << false;
        QTest::newRow("null_sifir") << QByteArray("null") << QByteArray("0") << false;
        // A boolean is not a number here, unlike in Python, where 1 == True holds.
        QTest::newRow("bir_true") << QByteArray("1") << QByteArray("true") << false;
        QTest::newRow("sifir_false") << QByteArray("0.0") << QByteArray("false") << false;
        QTest::newRow("eksi_sifir") << QByteArray("-0.0") << QByteArray("0") << true;
        QTest::newRow("kesirli") << QByteArray("1.5") << QByteArray("1") << false;
        // As 64-bit patterns these two are identical, so comparing raw bits or casting the sign
        // away would call them equal.
        QTest::newRow("isaretli_isaretsiz") << QByteArray("-1") << QByteArray("18446744073709551615") << false;
        QTest::newRow("2^53") << QByteArray("9007199254740992") << QByteArray("9007199254740992.0") << true;
        // 2^53 + 1 has no double of its own. Converting the integer to a double would round it to
        // 2^53 and make the two equal, so they have to be compared exactly.
        QTest::newRow("2^53+1") << QByteArray("9007199254740993") << QByteArray("9007199254740992.0") << false;
        // The same trap at the upper end: 2^64 - 1 rounds to 2^64 as a double.
        QTest::newRow("uint64_2^64") << QByteArray("18446744073709551615") << QByteArray("18446744073709551616.0")
                                     << false;
        QTest::newRow("int64_en_kucuk") << QByteArray("-9223372036854775808") << QByteArray("-9223372036854775808.0")
                                        << true;
        QTest::newRow("metin") << QByteArray(R"("İ")") << QByteArray(R"("i")") << false;
        // A stored value equals itself, NaN included.
        QTest::newRow("NaN") << QByteArray("NaN") << QByteArray("NaN") << true;
        QTest::newRow("NaN_icinde") << QByteArray(R"({"a": [1, NaN]})") << QByteArray(R"({"a": [1.0, NaN]})") << true;
        QTest::newRow("NaN_sifir") << QByteArray("NaN") << QByteArray("0.0") << false;
        QTest::newRow("NaN_tamsayi") << QByteArray("NaN") << QByteArray("0") << false;
        QTest::newRow("NaN_sonsuz") << QByteArray("NaN") << QByteArray("Infinity") << false;
    }

    void esit()
    {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(bool, beklenen);
        const Deger da = nv::json::oku(a), db = nv::json::oku(b);
        QCOMPARE(nv::json::esit(da, db), beklenen);
        // Asked in both directions, so a rule that treats the left and right side differently
        // shows up.
        QCOMPARE(nv::json::esit(db, da), beklenen);
    }

    // Writing back the NaN a block already holds is no change: no new
    // version, no history entry.
    void nan_geri_yazmak_degisiklik_degil()
    {
        nv::belge::Belge b(nv::json::oku(R"({"bicim": "nuvel-belge-1", "kimlik": "nbelge001", "bloklar": [
            {"kimlik": "bblok0001", "tur": "tablo", "surum": 1, "durum": "onayli",
             "satirlar": [[NaN, "x"]], "genislikler": [NaN]}]})"));
        // Taken before the writes as the state to compare with.
        const Deger once = b.veri();
        // alan_yaz returns whether the field changed. By ordinary floating-point comparison NaN
        // differs from itself, and this call would then report a change to an approved block.
        QVERIFY(!b.alan_yaz("bblok0001", "satirlar", nv::json::oku("[[NaN, \"x\"]]")));
        QVERIFY(!b.alan_yaz("bblok0001", "genislikler", nv::json::oku("[NaN]")));
        QCOMPARE(nv::json::yaz(b.veri()), nv::json::yaz(once));
        // The flag has to stay false after both writes, or the document would count as modified.
        QVERIFY(!b.degisti_mi);
    }
};

QTEST_GUILESS_MAIN(TestJson)
#include "test_json.moc"
