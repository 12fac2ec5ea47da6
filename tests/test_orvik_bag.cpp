// Orvik's idea folders: the hand-over file, the idea's documents, what
// opening an idea folder opens and which idea a document belongs to.
#include <QtTest>

#include <QTemporaryDir>

#include "nv/json.h"
#include "nv/orvik_bag.h"
#include "ortak.h"

namespace ov = nv::orvik_bag;
using nv::json::Deger;

namespace {

// Serves as folder name and as idea identifier at once, since the identifier falls back to the
// folder name. The Turkish letters make sure that neither paths nor comparisons lose them.
const QString FIKIR_ADI = QStringLiteral("2026-11-22_şişe-İĞŞ");

// Puts each answer as question|question text|answer and joins them with "#", so a single
// comparison covers number, order and content. An empty field still leaves its separator visible.
QString cevaplar_metni(const ov::IdeaHandover& h)
{
    QStringList l;
    for (const auto& c : h.cevaplar)
        l << c.soru + QLatin1Char('|') + c.soru_metni + QLatin1Char('|') + c.metin;
    return l.join(QLatin1Char('#'));
}

// Every field but the state and problem at its default.
void varsayilan_mi(const ov::IdeaHandover& h)
{
    // A failing QCOMPARE returns only from this helper. The calling test is marked as failed but
    // runs on, so the calls stand at the end of the tests.
    QCOMPARE(h.yeni_bicim, false);
    QCOMPARE(h.kaynak, QString());
    QCOMPARE(h.tarih, QString());
    QCOMPARE(h.fikir.kimlik, FIKIR_ADI);
    QCOMPARE(h.fikir.baslik, QString());
    QVERIFY(h.cevaplar.isEmpty());
}

}  // namespace

class TestOrvikBag : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    QString fikir;  // an idea folder

    void devir_yaz(const QByteArray& icerik)
    {
        // The folder must exist before the file is written; init creates only the idea folder
        // itself.
        QVERIFY(QDir().mkpath(fikir + QStringLiteral("/devir")));
        ortak::dosya_yaz(ov::devir_yolu(fikir), icerik);
    }

    void dokun(const QString& yol)
    {
        // Creates the parent folders too, so a test can name a file in a subfolder directly. The
        // content is a bare object because these tests look at names and places only.
        QVERIFY(QDir().mkpath(QFileInfo(yol).path()));
        ortak::dosya_yaz(yol, "{}");
    }

private slots:
    void init()
    {
        QVERIFY(tmp.isValid());
        QDir(tmp.path()).removeRecursively();
        fikir = tmp.filePath(FIKIR_ADI);
        QVERIFY(QDir().mkpath(fikir));
    }

    void yollar()
    {
        QCOMPARE(ov::devir_yolu(QStringLiteral("/a/fikir")), QStringLiteral("/a/fikir/devir/nuvel.json"));
        // A slash at the end must not be doubled in the result. An empty folder, below, gives a
        // relative path and not one starting at the root.
        QCOMPARE(ov::devir_yolu(QStringLiteral("/a/fikir/")), QStringLiteral("/a/fikir/devir/nuvel.json"));
        QCOMPARE(ov::urun_klasoru(QStringLiteral("fikir")), QStringLiteral("fikir/nuvel"));
        QCOMPARE(ov::devir_yolu(QString()), QStringLiteral("devir/nuvel.json"));
    }

    void yok_data()
    {
        QTest::addColumn<bool>("klasor");
        QTest::addColumn<bool>("egik");
        QTest::newRow("dosya yok") << false << false;
        QTest::newRow("klasor") << true << false;
        QTest::newRow("sondaki ayrac") << false << true;
    }
    void yok()
    {
        QFETCH(bool, klasor);
        QFETCH(bool, egik);
        // A folder bearing the name of the hand-over file counts as no file, not as a broken one.
        if (klasor)
            QVERIFY(QDir().mkpath(ov::devir_yolu(fikir)));
        // The ending "//./" must be cleaned away before the folder name is taken. Otherwise the
        // default identifier would come out empty or as a dot.
        const auto h = ov::oku(egik ? fikir + QStringLiteral("//./") : fikir);
        QCOMPARE(h.durum, ov::YOK);
        QCOMPARE(h.sorun, QString());
        varsayilan_mi(h);
    }

    void bozuk_data()
    {
        QTest::addColumn<QByteArray>("icerik");
        QTest::addColumn<QString>("sorun");
        // This message ends with ": " because the reader's own reason follows it. The test uses
        // that ending to decide between comparing the beginning and comparing the whole text.
        const QString okunamadi = QStringLiteral("nuvel.json okunamadı: ");
        const QString degil = QStringLiteral("nuvel.json Orvik devir dosyası değil");
        QTest::newRow("bos") << QByteArray() << okunamadi;
        // The length is given because the text contains zero bytes and would otherwise end at the
        // first one. Three octal digits are needed before the "1", as a shorter escape would
        // swallow that digit.
        QTest::newRow("utf16") << QByteArray("\xff\xfe{\0\"\0b\0\"\0:\0 \0001\0}\0", 18) << okunamadi;
        QTest::newRow("utf8 degil") << QByteArray("{\"bicim\": 1, \"kaynak\": \"\xfe\"}") << okunamadi;
        QTest::newRow("sonda metin") << QByteArray("{\"bicim\": 1} x") << okunamadi;
        QTest::newRow("iki deger") << QByteArray("{\"bicim\": 1} {}") << okunamadi;
        QTest::newRow("liste") << QByteArray("[{\"bicim\": 1}]") << degil;
        QTest::newRow("metin") << QByteArray("\"bicim\"") << degil;
        QTest::newRow("null") << QByteArray("null") << degil;
        QTest::newRow("bicimsiz") << QByteArray("{\"kaynak\": \"Orvik\"}") << degil;
        QTest::newRow("bicim metin") << QByteArray("{\"bicim\": \"1\"}") << degil;
        // The format number must be written as an integer; 1.0 and 1e0 have the same value but are
        // refused.
        QTest::newRow("bicim kesirli") << QByteArray("{\"bicim\": 1.0}") << degil;
        QTest::newRow("bicim usle") << QByteArray("{\"bicim\": 1e0}") << degil;
        QTest::newRow("bicim true") << QByteArray("{\"bicim\": true}") << degil;
        QTest::newRow("bicim null") << QByteArray("{\"bicim\": null}") << degil;
        // NaN gets the "not a hand-over file" message and not the "could not be read" one: the
        // reader accepts the word, and only its type is wrong as a format number.
        QTest::newRow("bicim NaN") << QByteArray("{\"bicim\": NaN}") << degil;
        QTest::newRow("bicim Infinity") << QByteArray("{\"bicim\": Infinity}") << degil;
    }
    void bozuk()
    {
        QFETCH(QByteArray, icerik);
        QFETCH(QString, sorun);
        devir_yaz(icerik);
        const auto h = ov::oku(fikir + QLatin1Char('/'));
        QCOMPARE(h.durum, ov::BOZUK);
        // For messages with a reason, the text must also be longer than the beginning, so an empty
        // reason fails.
        if (sorun.endsWith(QLatin1String(": ")))
            QVERIFY2(h.sorun.startsWith(sorun) && h.sorun.size() > sorun.size(), qPrintable(h.sorun));
        else
            QCOMPARE(h.sorun, sorun);
        varsayilan_mi(h);
    }

    void bicim_data()
    {
        QTest::addColumn<QByteArray>("bicim");
        QTest::addColumn<bool>("yeni");
        QTest::newRow("1") << QByteArray("1") << false;
        QTest::newRow("2") << QByteArray("2") << true;
        QTest::newRow("0") << QByteArray("0") << false;
        QTest::newRow("-3") << QByteArray("-3") << false;
        QTest::newRow("-0") << QByteArray("-0") << false;
        // The largest unsigned 64-bit value, followed by numbers that no longer fit. Only being
        // greater than 1 matters, so these must still count as a newer format and the large
        // negative one must not.
        QTest::newRow("2^64-1") << QByteArray("18446744073709551615") << true;
        QTest::newRow("2^70") << QByteArray("1180591620717411303424") << true;
        QTest::newRow("-2^70") << QByteArray("-1180591620717411303424") << false;
        QTest::newRow("400 basamak") << QByteArray("9") + QByteArray(399, '0') << true;
    }
    void bicim()
    {
        QFETCH(QByteArray, bicim);
        QFETCH(bool, yeni);
        // The other fields carry values that are awkward for a reader: NaN as a date, an infinite
        // number, an overflowing fraction and an integer beyond 64 bits. None of them may make the
        // file unreadable, and the date simply comes out empty.
        devir_yaz("{\"tarih\": NaN, \"bicim\": " + bicim + ", \"x\": [-Infinity, 1e999, 123456789012345678901234567890]}");
        const auto h = ov::oku(fikir);
        QCOMPARE(h.durum, ov::TAMAM);
        QCOMPARE(h.sorun, QString());
        QCOMPARE(h.yeni_bicim, yeni);
        QCOMPARE(h.tarih, QString());
        QCOMPARE(h.fikir.kimlik, FIKIR_ADI);
    }

    void tam()
    {
        // The byte order mark in front must be accepted. Among the answers, the bare string and
        // the entries whose "metin" is blank, a number or missing are to be skipped without
        // stopping the rest.
        devir_yaz(QByteArray("\xEF\xBB\xBF") + QString(R"({
 "bicim": 1,
 "kaynak": "  TESSAL ORVIK 0.4 ",
 "tarih": "22.11.2026 14:05\u3000",
 "fikir": {"kimlik": " 2026-11-22_şişe-İĞŞ ", "baslik": "\u00a0Şişe dolum makinesi\u200b "},
 "bilinmeyen": {"a": 1},
 "cevaplar": [
  {"soru": " is ", "soru_metni": "Ne iş görecek?", "metin": "  Şişe doldurur.\n  Saatte 600 şişe.  "},
  "metin",
  {"soru": "yer", "soru_metni": "  ", "metin": "Hat sonu"},
  {"soru": "x", "metin": "   "},
  {"soru": "y", "metin": 5},
  {"soru": "z"},
  {"soru": 3, "soru_metni": 4, "metin": "Cevap"},
  {"soru": "son", "soru_metni": "Son soru", "metin": "Son", "metin": "Sonuncu"}
 ]
})").toUtf8());
        const auto h = ov::oku(fikir);
        QCOMPARE(h.durum, ov::TAMAM);
        QCOMPARE(h.yeni_bicim, false);
        QCOMPARE(h.kaynak, QStringLiteral("TESSAL ORVIK 0.4"));
        QCOMPARE(h.tarih, QStringLiteral("22.11.2026 14:05"));
        QCOMPARE(h.fikir.kimlik, FIKIR_ADI);
        // The no-break space in front is trimmed, and so is the final plain space. Trimming stops
        // at the zero-width space, which is not white space, so that character stays in the title.
        QCOMPARE(h.fikir.baslik, QString::fromUtf8("Şişe dolum makinesi\u200b"));
        // Four of the eight entries remain. A blank question text falls back to the question,
        // giving "yer|yer"; a question that is a number becomes empty; and of a repeated "metin"
        // the last one counts. Only the ends are trimmed, so the line break and indentation inside
        // stay.
        QCOMPARE(cevaplar_metni(h), QString::fromUtf8("is|Ne iş görecek?|Şişe doldurur.\n  Saatte 600 şişe.#"
                                                      "yer|yer|Hat sonu#||Cevap#son|Son soru|Sonuncu"));
    }

    void yanlis_turler_data()
    {
        QTest::addColumn<QByteArray>("icerik");
        // Fields of the wrong type are treated as if they were missing. The file still counts as
        // good, and the identifier falls back to the folder name.
        QTest::newRow("fikir metin") << QByteArray("{\"bicim\": 1, \"fikir\": \"x\", \"cevaplar\": {\"metin\": \"a\"}}");
        QTest::newRow("kimlik sayi") << QByteArray("{\"bicim\": 1, \"fikir\": {\"kimlik\": 7}, \"kaynak\": 3}");
        QTest::newRow("kimlik bosluk") << QByteArray("{\"bicim\": 1, \"fikir\": {\"kimlik\": \" \\t\"}, \"tarih\": []}");
        QTest::newRow("yalniz bicim") << QByteArray("{\"bicim\": 1}");
    }
    void yanlis_turler()
    {
        QFETCH(QByteArray, icerik);
        devir_yaz(icerik);
        const auto h = ov::oku(fikir);
        QCOMPARE(h.durum, ov::TAMAM);
        QCOMPARE(h.sorun, QString());
        varsayilan_mi(h);
    }

    // The big-integer mode of the JSON reader keeps integer-ness and sign.
    void json_buyuk_tamsayi()
    {
        const QByteArray metin = "[1180591620717411303424, -1180591620717411303424, 1.5e400]";
        // In its default mode the reader refuses this text, so code that wants large integers
        // accepted has to ask for it.
        QVERIFY(ortak::hatasi<nv::json::OkumaHatasi>([&] { nv::json::oku(metin); }));
        const Deger d = nv::json::oku(metin, nv::json::Kodlama::Kati, nv::json::Bom::Reddet,
                                      nv::json::BuyukTamsayi::Sinir);
        // 2^70 is cut to the largest unsigned value and its negative to the smallest signed one.
        // Both stay integers with their sign, which is enough to tell an old format number from a
        // newer one.
        QVERIFY(d[0].is_number_unsigned());
        QCOMPARE(d[0].get<uint64_t>(), std::numeric_limits<uint64_t>::max());
        QVERIFY(d[1].is_number_integer() && !d[1].is_number_unsigned());
        QCOMPARE(d[1].get<int64_t>(), std::numeric_limits<int64_t>::min());
        QVERIFY(d[2].is_number_float());
    }

    void belgeler_ve_acilis()
    {
        const QString urun = ov::urun_klasoru(fikir);
        QVERIFY(ov::belgeler(fikir).isEmpty());
        // The number of documents decides: none gives "yeni", exactly one gives "ac" with its
        // path, and several give "sec" with all of them.
        auto a = ov::acilis(fikir);
        QCOMPARE(a.karar, QStringLiteral("yeni"));
        QVERIFY(a.yollar.isEmpty());

        // The ending is matched without regard to case, and the path is returned as the file is
        // spelled on disk.
        dokun(urun + QString::fromUtf8("/Şartname.TNVL"));
        a = ov::acilis(fikir);
        QCOMPARE(a.karar, QStringLiteral("ac"));
        QCOMPARE(a.yollar, QStringList{urun + QString::fromUtf8("/Şartname.TNVL")});

        QVERIFY(QFile::remove(urun + QString::fromUtf8("/Şartname.TNVL")));
        // Mixes names that count with some that do not. Another ending after .tnvl and a file in a
        // subfolder are left out, while a hidden file is listed.
        for (const char* ad : {"b.tnvl", "ç.tnvl", "A.tnvl", "x.tnvl.bak", "not.txt", "alt/ic.tnvl", ".gizli.tnvl"})
            dokun(urun + QLatin1Char('/') + QString::fromUtf8(ad));
        QVERIFY(QDir().mkpath(urun + QStringLiteral("/klasor.tnvl")));
        QVERIFY(QFile::link(urun + QStringLiteral("/b.tnvl"), urun + QStringLiteral("/bag.tnvl")));
        // A link to a missing file is left out, like the folder named klasor.tnvl, but the link to
        // b.tnvl is listed beside its target.
        QVERIFY(QFile::link(urun + QStringLiteral("/yok"), urun + QStringLiteral("/kirik.tnvl")));
        const QStringList beklenen{urun + QStringLiteral("/.gizli.tnvl"), urun + QStringLiteral("/A.tnvl"),
                                   urun + QStringLiteral("/b.tnvl"), urun + QStringLiteral("/bag.tnvl"),
                                   urun + QString::fromUtf8("/ç.tnvl")};
        QCOMPARE(ov::belgeler(fikir), beklenen);
        a = ov::acilis(fikir + QLatin1Char('/'));
        QCOMPARE(a.karar, QStringLiteral("sec"));
        QCOMPARE(a.yollar.size(), 5);
    }

    void fikir_mi()
    {
        QVERIFY(!ov::fikir_mi(QString()));
        QVERIFY(!ov::fikir_mi(fikir));
        dokun(fikir + QStringLiteral("/fikir.json"));
        QVERIFY(ov::fikir_mi(fikir));
        const QString diger = tmp.filePath(QStringLiteral("diger"));
        dokun(ov::devir_yolu(diger));
        QVERIFY(ov::fikir_mi(diger));
        const QString klasorlu = tmp.filePath(QStringLiteral("klasorlu"));
        // Either marker file is enough to make an idea folder, but it has to be a file; a folder
        // named fikir.json does not count.
        QVERIFY(QDir().mkpath(klasorlu + QStringLiteral("/fikir.json")));
        QVERIFY(!ov::fikir_mi(klasorlu));
    }

    void belgenin_fikri_data()
    {
        QTest::addColumn<QString>("belge");   // under the temporary folder
        QTest::addColumn<QString>("kimlik");
        QTest::addColumn<QString>("fikir");   // expected, under the temporary folder; "-" for none
        QTest::newRow("nuvel") << FIKIR_ADI + "/nuvel/a.tnvl" << FIKIR_ADI << FIKIR_ADI;
        QTest::newRow("NUVEL") << FIKIR_ADI + "/NUVEL/a.tnvl" << FIKIR_ADI << FIKIR_ADI;
        QTest::newRow("harf buyuklugu") << "Fikir/nuvel/a.tnvl" << "fIKIR" << "Fikir";
        // The path is reduced before its parts are compared: "y/.." cancels out, which puts nuvel
        // directly under Fikir. None of these files exist, so the answer comes from the path text
        // alone.
        QTest::newRow("noktali") << "x/./Fikir/y/../nuvel/a.tnvl" << "Fikir" << "x/Fikir";
        // Case is ignored by the general rule, not the Turkish one. "I" matches "i", so "KIRMIZI"
        // and "kirmizi" are the same in the next row, but it does not match the dotless "ı" here.
        QTest::newRow("turkce I") << "KIRMIZI/nuvel/a.tnvl" << "kırmızı" << "-";
        QTest::newRow("turkce i") << "kirmizi/nuvel/a.tnvl" << "KIRMIZI" << "kirmizi";
        QTest::newRow("fikir klasorunde") << FIKIR_ADI + "/a.tnvl" << FIKIR_ADI << "-";
        // The document must lie directly in the nuvel folder; one level deeper, it no longer
        // belongs to the idea.
        QTest::newRow("alt klasorde") << FIKIR_ADI + "/nuvel/alt/a.tnvl" << FIKIR_ADI << "-";
        QTest::newRow("baska fikir") << "baska/nuvel/a.tnvl" << FIKIR_ADI << "-";
        QTest::newRow("bos kimlik") << FIKIR_ADI + "/nuvel/a.tnvl" << "" << "-";
        QTest::newRow("bos yol") << "" << FIKIR_ADI << "-";
    }
    void belgenin_fikri()
    {
        QFETCH(QString, belge);
        QFETCH(QString, kimlik);
        QFETCH(QString, fikir);
        // An empty path is passed on as it is. With the temporary folder put in front, the row
        // would test a folder path instead of an empty one.
        const QString yol = belge.isEmpty() ? QString() : tmp.path() + QLatin1Char('/') + belge;
        const auto f = ov::belgenin_fikri(yol, kimlik);
        if (fikir == QLatin1String("-"))
            QVERIFY2(!f, qPrintable(f.value_or(QString())));
        else
            QCOMPARE(f.value_or(QStringLiteral("<yok>")), tmp.path() + QLatin1Char('/') + fikir);
    }

    // A relative document path is taken against the working folder.
    void goreli_yol()
    {
        const QString onceki = QDir::currentPath();
        QVERIFY(QDir::setCurrent(tmp.path()));
        const auto f = ov::belgenin_fikri(FIKIR_ADI + QStringLiteral("/nuvel/a.tnvl"), FIKIR_ADI);
        // Restored before the comparison, because a failing QCOMPARE leaves the function at once
        // and the later tests would run in the wrong folder.
        QVERIFY(QDir::setCurrent(onceki));
        // The expected path uses canonicalPath because the system may report the working folder
        // with symbolic links resolved, which can differ from the name in tmp.path().
        QCOMPARE(f.value_or(QString()), QDir(tmp.path()).canonicalPath() + QLatin1Char('/') + FIKIR_ADI);
    }
};

QTEST_GUILESS_MAIN(TestOrvikBag)
#include "test_orvik_bag.moc"
