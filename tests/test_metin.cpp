/*
 * Checks the text helpers of nv::metin against Python's behaviour: which code points are
 * whitespace, how text is trimmed, and how strings and parsed JSON values are printed by repr. Qt
 * Test runs kirp and repr_metin once per row of the _data slot with the same name, and QFETCH
 * picks up the columns by name. The expected results are written out here, so no Python is needed
 * to run the tests.
 */
#include <QtTest>

#include <limits>
#include <set>
#include <string>

#include "nv/metin.h"

using namespace std::string_literals;
using nv::json::Deger;

namespace {

// The length is passed explicitly, so the U+0000 in the "denetim" row does not cut the text short.
// The s suffix on the literals is needed for the same reason.
QString ucs4(const std::u32string& s)
{
    return QString::fromUcs4(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

class TestMetin : public QObject {
    Q_OBJECT

private slots:
    void bosluk_mu()
    {
        // [c for c in range(0x110000) if chr(c).isspace()] in Python 3.
        const std::set<char32_t> python = {0x9,    0xa,    0xb,    0xc,    0xd,    0x1c,   0x1d,   0x1e,
                                           0x1f,   0x20,   0x85,   0xa0,   0x1680, 0x2000, 0x2001, 0x2002,
                                           0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200a,
                                           0x2028, 0x2029, 0x202f, 0x205f, 0x3000};
        // Surrogates are covered too. QFAIL leaves the slot, so only the first mismatch is
        // reported, such as U+001c.
        for (char32_t c = 0; c < 0x110000; ++c) {
            if (nv::metin::bosluk_mu(c) != (python.count(c) == 1))
                QFAIL(qPrintable(QStringLiteral("U+%1").arg(uint(c), 4, 16, QChar(u'0'))));
        }
    }

    void kirp_data()
    {
        QTest::addColumn<QString>("girdi");
        QTest::addColumn<QString>("beklenen");
        QTest::newRow("bos") << QString() << QString();
        QTest::newRow("yalniz_bosluk") << ucs4(U" \t\n\x1c\x85\u3000"s) << QString();
        // U+200B is not whitespace, so trimming stops there and keeps the U+3000 before it. The
        // literal is split because \x85 would otherwise take the following "a" as a hex digit.
        QTest::newRow("ic_korunur") << ucs4(U" \x1c\x85" U"a b\u3000\u200b"s) << ucs4(U"a b\u3000\u200b"s);
        QTest::newRow("bmp_disi") << ucs4(U"\u2028\U0001F600 \u00a0"s) << ucs4(U"\U0001F600"s);
    }

    void kirp()
    {
        QFETCH(QString, girdi);
        QFETCH(QString, beklenen);
        QCOMPARE(nv::metin::kirp(girdi), beklenen);
    }

    // Expected texts are Python 3.11's repr() of the same text.
    void repr_metin_data()
    {
        QTest::addColumn<QString>("girdi");
        QTest::addColumn<QString>("beklenen");
        QTest::newRow("sade") << QStringLiteral("abc") << QStringLiteral("'abc'");
        QTest::newRow("bos") << QString() << QStringLiteral("''");
        // Double quotes are used only when the text holds a single quote and no double quote; with
        // both present, the inner single quote is escaped.
        QTest::newRow("tek_tirnak") << QStringLiteral("it's") << QStringLiteral("\"it's\"");
        QTest::newRow("iki_tirnak") << QStringLiteral("a \"b\"") << QStringLiteral("'a \"b\"'");
        QTest::newRow("ikisi") << QStringLiteral("it's \"x\"") << QStringLiteral("'it\\'s \"x\"'");
        QTest::newRow("ters_bolu") << QStringLiteral("C:\\yol\\n") << QStringLiteral("'C:\\\\yol\\\\n'");
        QTest::newRow("denetim") << ucs4(U"\t\n\r\0\x1f\x7f"s) << QStringLiteral("'\\t\\n\\r\\x00\\x1f\\x7f'");
        QTest::newRow("latin1") << ucs4(U"\x85\xa0\xad\xe9"s) << QString::fromUtf8("'\\x85\\xa0\\xadé'");
        QTest::newRow("turkce") << QString::fromUtf8("Çalışma ğİı") << QString::fromUtf8("'Çalışma ğİı'");
        QTest::newRow("bmp") << ucs4(U"\u200b\u2028\u3000\ue000\u0378\u2003\u20ac"s)
                             << QString::fromUtf8("'\\u200b\\u2028\\u3000\\ue000\\u0378\\u2003€'");
        QTest::newRow("bmp_disi") << ucs4(U"\U0001f600\U000e0001\U0010ffff"s)
                                  << QString::fromUtf8("'😀\\U000e0001\\U0010ffff'");
        // The "a" keeps the two surrogates from forming a pair, so each is escaped by itself.
        QTest::newRow("yalniz_vekil") << (QChar(char16_t(0xD800)) + QStringLiteral("a") + QChar(char16_t(0xDC00)))
                                      << QStringLiteral("'\\ud800a\\udc00'");
    }

    void repr_metin()
    {
        QFETCH(QString, girdi);
        QFETCH(QString, beklenen);
        QCOMPARE(nv::metin::repr(girdi), beklenen);
    }

    void repr_deger()
    {
        // The last integer exceeds the signed 64-bit range but must keep every digit.
        const Deger d = Deger::parse(
            "{\"a\": [1, 1.0, null, true, false, \"x'y\"], \"b\": {}, \"c\": 1e16, \"ç\": -0.0, "
            "\"d\": 12345678901234567890}");
        QCOMPARE(nv::metin::repr(d),
                 QString::fromUtf8("{'a': [1, 1.0, None, True, False, \"x'y\"], 'b': {}, 'c': 1e+16, 'ç': -0.0, "
                                   "'d': 12345678901234567890}"));
        const double inf = std::numeric_limits<double>::infinity();
        QCOMPARE(nv::metin::repr(Deger::array({std::nan(""), inf, -inf, -5})), QStringLiteral("[nan, inf, -inf, -5]"));
        QCOMPARE(nv::metin::repr(Deger::array()), QStringLiteral("[]"));
    }
};

QTEST_GUILESS_MAIN(TestMetin)
#include "test_metin.moc"
