/*
 * Checks the Turkish lower-casing kucuk and the sort key sira_anahtari, from single letters up to
 * sorted lists. A key is built from lower-cased text, so a change in kucuk also moves keys, unless
 * another lower-casing is passed in. Qt Test runs a slot once per row of its _data slot, and the
 * QFETCH names and types must match the columns.
 */
#include <QtTest>
#include <algorithm>

#include "nv/turkce.h"

using nv::turkce::kucuk;
using nv::turkce::sira_anahtari;

class TurkceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void kucuk_harf_data()
    {
        QTest::addColumn<QString>("girdi");
        QTest::addColumn<QString>("beklenen");
        QTest::newRow("IĞDIR") << QStringLiteral("IĞDIR") << QStringLiteral("ığdır");
        QTest::newRow("İSTANBUL") << QStringLiteral("İSTANBUL") << QStringLiteral("istanbul");
        QTest::newRow("karışık I/İ") << QStringLiteral("IİIİ") << QStringLiteral("ıiıi");
        QTest::newRow("büyük sert s") << QStringLiteral("ẞ") << QStringLiteral("ß");
        QTest::newRow("sigma hep düz") << QStringLiteral("ΟΔΟΣ") << QStringLiteral("οδοσ");
        // C and the combining cedilla U+0327 stay two characters; the result is not composed to ç.
        QTest::newRow("ayrışık harf") << QString::fromUtf8("C\xcc\xa7") << QString::fromUtf8("c\xcc\xa7");
        // The \U escape takes exactly eight hex digits, so the input is U+10400 followed by a
        // plain A: three UTF-16 units, a surrogate pair and one letter.
        QTest::newRow("BMP dışı") << QString::fromUcs4(U"\U00010400A") << QString::fromUcs4(U"\U00010428a");
        QTest::newRow("boş") << QString() << QString();
    }
    void kucuk_harf()
    {
        QFETCH(QString, girdi);
        QFETCH(QString, beklenen);
        const QString sonuc = kucuk(girdi);
        QCOMPARE(sonuc, beklenen);
        QCOMPARE(sonuc.size(), girdi.size());
    }

    void anahtar_degerleri()
    {
        QCOMPARE(sira_anahtari(QStringLiteral("a")), nv::turkce::Anahtar{10});
        QCOMPARE(sira_anahtari(QStringLiteral("ı")), nv::turkce::Anahtar{21});
        QCOMPARE(sira_anahtari(QStringLiteral("Z")), nv::turkce::Anahtar{43});
        // A character outside the alphabet gets 44 plus its code point, behind z at 43: a space is
        // 44 + 32 = 76.
        QCOMPARE(sira_anahtari(QStringLiteral(" ")), nv::turkce::Anahtar{76});
        QVERIFY(sira_anahtari(QString()).empty());
        // A decomposed ç sorts as c followed by a character outside the alphabet.
        QCOMPARE(sira_anahtari(QString::fromUtf8("c\xcc\xa7")), (nv::turkce::Anahtar{13, 44 + 0x327}));
        // Another lower-casing replaces the Turkish one; the positions stay.
        const auto duz = [](const QString& s) { return s.toLower(); };
        QCOMPARE(sira_anahtari(QStringLiteral("I"), duz), nv::turkce::Anahtar{22});
        QCOMPARE(sira_anahtari(QStringLiteral("I")), nv::turkce::Anahtar{21});
    }

    void siralama_data()
    {
        QTest::addColumn<QStringList>("girdi");
        QTest::addColumn<QStringList>("beklenen");
        // ç ranks as a letter of its own. Were it equal to c, the second letters would decide and
        // Çay would come before Cep.
        QTest::newRow("c ç") << QStringList{QStringLiteral("Çay"), QStringLiteral("Cep")}
                             << QStringList{QStringLiteral("Cep"), QStringLiteral("Çay")};
        QTest::newRow("ı i î") << QStringList{QStringLiteral("iç"), QStringLiteral("ince"), QStringLiteral("ılık"),
                                              QStringLiteral("Istanbul")}
                               << QStringList{QStringLiteral("ılık"), QStringLiteral("Istanbul"),
                                              QStringLiteral("iç"), QStringLiteral("ince")};
        // The null text has an empty key, which compares below a non-empty one.
        QTest::newRow("rakam önce, boş en önce")
            << QStringList{QStringLiteral("abc"), QStringLiteral("2. Bölüm"), QString()}
            << QStringList{QString(), QStringLiteral("2. Bölüm"), QStringLiteral("abc")};
        // After the shared ana, the space meets h, and its 76 lies above the alphabet's last
        // position, 43.
        QTest::newRow("boşluk harften sonra") << QStringList{QStringLiteral("ana sayfa"), QStringLiteral("anahtar")}
                                              << QStringList{QStringLiteral("anahtar"), QStringLiteral("ana sayfa")};
        // q is outside the alphabet, unlike w and x: q gets 44 + 113 = 157 and ä 44 + 228 = 272.
        QTest::newRow("q z'den sonra, ä q'dan sonra")
            << QStringList{QStringLiteral("ä"), QStringLiteral("Q"), QStringLiteral("z"), QStringLiteral("x"),
                           QStringLiteral("w"), QStringLiteral("v")}
            << QStringList{QStringLiteral("v"), QStringLiteral("w"), QStringLiteral("x"), QStringLiteral("z"),
                           QStringLiteral("Q"), QStringLiteral("ä")};
        QTest::newRow("şapkalı harfler") << QStringList{QStringLiteral("b"), QStringLiteral("û"), QStringLiteral("â"),
                                                        QStringLiteral("ü"), QStringLiteral("u"), QStringLiteral("a")}
                                         << QStringList{QStringLiteral("a"), QStringLiteral("â"), QStringLiteral("b"),
                                                        QStringLiteral("u"), QStringLiteral("û"), QStringLiteral("ü")};
        // Both texts give the same key, so it is the stable sort that keeps ABC first.
        QTest::newRow("eşitler sırasını korur") << QStringList{QStringLiteral("ABC"), QStringLiteral("abc")}
                                                << QStringList{QStringLiteral("ABC"), QStringLiteral("abc")};
    }
    void siralama()
    {
        QFETCH(QStringList, girdi);
        QFETCH(QStringList, beklenen);
        std::stable_sort(girdi.begin(), girdi.end(),
                         [](const QString& a, const QString& b) { return sira_anahtari(a) < sira_anahtari(b); });
        QCOMPARE(girdi, beklenen);
    }
};

QTEST_GUILESS_MAIN(TurkceTest)
#include "test_turkce.moc"
