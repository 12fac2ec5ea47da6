/*
 * Tests how template files are read, listed and turned into new documents, and whether the five
 * supplied templates meet the rules that other steps depend on. Tests of reading write small JSON
 * files into a working copy of the templates and compare the exact error or list they get back,
 * while tests of building pass parsed data or a template name and inspect the resulting blocks,
 * cover and flags. The content tests then take documents built from the supplied templates, edit
 * some of them the way later steps do, and expect the family check to find nothing. The working
 * copy is the state all of them share, so it is renewed before each test function and data row.
 */
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

#include "ortak.h"
#include "nv/belge.h"
#include "nv/cozucu.h"
#include "nv/dosya.h"
#include "nv/json.h"
#include "nv/nv.h"
#include "nv/sozluk.h"
#include "nv/sozluk_bag.h"
#include "nv/taslak.h"
#include "nv/terim_oneri.h"

using namespace nv;
using nv::json::Deger;
using taslak::TaslakHatasi;

using ortak::hatasi;

namespace {

// The source of the templates, fixed at build time. Tests only read from here; whatever they write
// goes to taslak::KLASOR().
const QString PAKET = QStringLiteral(NV_PAKET_TASLAKLAR);
// Compared as a whole with directory listings, so the order matters: a further template has to be
// entered here at its sorted place. The names also serve as data rows and as the expected document
// types.
const QStringList TASLAKLAR{"genel_tanim", "hesap_raporu", "kullanim_kilavuzu", "teknik_sartname", "test_raporu"};

// Gives the message of the TaslakHatasi that f throws. The fixed text for the case without an
// error lets a comparison fail with a readable difference instead of reading from an empty result.
QString taslak_hatasi(const std::function<void()>& f)
{
    const auto h = hatasi<TaslakHatasi>(f);
    return h ? h->ileti() : QStringLiteral("(hata yok)");
}

// Replaces a file of that name completely, so a test can write the same name twice. The file is
// closed when f goes out of scope, which puts the content on disk before the caller reads it back.
void yaz(const QString& ad, const QByteArray& icerik)
{
    QFile f(QDir(taslak::KLASOR()).filePath(ad));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(icerik);
}

// The smallest template that is still accepted. Keys in ek replace the default ones whole at the
// top level, so {"bicim", 2} spoils just that key. The identifier is independent of the file name,
// which lets a test make the two disagree.
QByteArray taslak_json(const QString& kimlik, const Deger& ek = Deger::object())
{
    Deger t{{"bicim", 1}, {"kimlik", json::s(kimlik)}, {"tur", "genel_tanim"}, {"ad", {{"tr", "Ad"}, {"en", "Name"}}},
            {"bloklar", Deger::array()}};
    t.update(ek);
    return QByteArray::fromStdString(t.dump());
}

// A block without a text object gives an empty string, so blocks of any kind can be passed without
// checking first.
QString tr_metni(const Deger& b)
{
    const auto m = b.find("metin");
    return m != b.end() && m->is_object() ? json::metin(m->value("tr", Deger())) : QString();
}

QString en_metni(const Deger& b)
{
    const auto m = b.find("metin");
    return m != b.end() && m->is_object() ? json::metin(m->value("en", Deger())) : QString();
}

// Every text of a block: its text, column headings and cells, each language
// value of a bilingual one.
QStringList metinleri(const Deger& b)
{
    QStringList l;
    // Null, which stands in for a missing text, and numbers add nothing, so the callers below need
    // no checks of their own.
    const auto ekle = [&](const Deger& d) {
        if (d.is_string())
            l.append(json::q(d.get<std::string>()));
        else if (d.is_object())
            for (const auto& [dil, m] : d.items())
                l.append(json::metin(m));
    };
    ekle(b.value("metin", Deger()));
    for (const Deger& h : b.value("sutunlar", Deger::array()))
        ekle(h);
    for (const Deger& satir : b.value("satirlar", Deger::array()))
        for (const Deger& h : satir)
            ekle(h);
    return l;
}

// The placeholders of a kind in some texts, as written.
QStringList yerler(const QStringList& metinler, const QString& tur)
{
    QStringList l;
    for (const QString& m : metinler) {
        auto it = cozucu::YER.globalMatch(m);
        while (it.hasNext()) {
            const auto e = it.next();
            if (e.captured(1) == tur)
                l.append(e.captured(2));
        }
    }
    return l;
}

// A text of nothing but placeholders (at least one) and separators.
bool yalniz_yer_tutucu(const QString& m, bool yalniz_doldur)
{
    // Without this test an empty text, or one of separators alone, would pass the loop at the end.
    if (!cozucu::YER.match(m).hasMatch())
        return false;
    // With yalniz_doldur set, one "alan" or "terim" place is enough to refuse the text, even if
    // fill-in places stand beside it.
    const bool baska =
        !yerler({m}, QStringLiteral("alan")).isEmpty() || !yerler({m}, QStringLiteral("terim")).isEmpty();
    if (yalniz_doldur && baska)
        return false;
    QString kalan = m;
    kalan.remove(cozucu::YER);
    static const QString AYRACLAR = QString::fromUtf8(" .,;:\u2014-\n\t");
    for (const QChar c : kalan)
        if (!AYRACLAR.contains(c))
            return false;
    return true;
}

// Every fill-in place of a value replaced by its own text.
Deger doldur(const Deger& d)
{
    // A pattern of its own, because places of other kinds have to survive for later checks. The
    // group admits no braces, so two places in one text are matched separately:
    // "{doldur:A}/{doldur:B}" becomes "A/B".
    static const QRegularExpression yer(QStringLiteral("\\{doldur:([^{}]*)\\}"));
    if (d.is_string())
        return json::s(json::q(d.get<std::string>()).replace(yer, QStringLiteral("\\1")));
    // Works on a copy and descends through arrays and objects, so rows of bilingual cells are
    // handled in one call. Numbers, booleans and null come back unchanged.
    Deger k = d;
    if (d.is_array() || d.is_object())
        for (auto& v : k)
            v = doldur(v);
    return k;
}

// Index of the first block that meets the condition, or -1. Callers have to test for -1 before
// they use the result as an index.
int ilk(const belge::Belge& b, const std::function<bool(const Deger&)>& kosul)
{
    for (int i = 0; i < b.bloklar.size(); ++i)
        if (kosul(b.bloklar[i]))
            return i;
    return -1;
}

// The title has to match exactly, whereas bolum_mu ignores white space around it.
bool tablo_mu(const Deger& b, const QString& baslik) { return b.at("tur") == "tablo" && tr_metni(b) == baslik; }

// Only the messages, so that comparing with an empty list stands for "no findings at all".
QStringList sorunlar(const belge::DenetimSonucu& d)
{
    QStringList l;
    for (const auto& s : d)
        l.append(s.metin);
    return l;
}

// Compares the Turkish text only. A block without "tur" makes at() throw instead of counting as no
// match.
bool bolum_mu(const Deger& b, const QString& baslik)
{
    return b.at("tur") == "bolum" && tr_metni(b).trimmed() == baslik;
}

}  // namespace

class TaslakTest : public QObject {
    Q_OBJECT

    const sozluk::Sozluk& sozluk() { return sozluk_bag::sozluk(); }

private Q_SLOTS:
    void initTestCase()
    {
        // Set before the reset below, so that a dictionary loaded from then on sees the variable.
        qputenv("TS_NUVEL_AILE", QByteArray(NV_AILE_PAKET));
        sozluk_bag::test::sifirla();
        // The test's own package folder must not be the build's one: the test
        // writes into it.
        QVERIFY(QDir(taslak::KLASOR()).absolutePath() != QDir(PAKET).absolutePath());
    }

    // A fresh copy of the package's templates beside the test executable.
    void init()
    {
        // Qt Test calls this before each test function and again for each data row. It is needed
        // because tests add stray files, overwrite templates and even delete the folder, while
        // kimlikler_ve_adlar expects exactly the supplied five.
        ortak::klasoru_kopyala(PAKET, taslak::KLASOR());
    }

    // ------------------------------------------------------------ reading

    void gecersiz_kimlik_data()
    {
        QTest::addColumn<QString>("kimlik");
        // The identifier as the message shows it: in quotes, with a line break written as a
        // backslash and an n.
        QTest::addColumn<QString>("gosterim");
        QTest::newRow("büyük harf") << QStringLiteral("Ab") << QStringLiteral("'Ab'");
        QTest::newRow("tire") << QStringLiteral("a-b") << QStringLiteral("'a-b'");
        QTest::newRow("ç") << QStringLiteral("ç") << QStringLiteral("'ç'");
        QTest::newRow("noktalı I") << QStringLiteral("İ") << QStringLiteral("'İ'");
        QTest::newRow("boş") << QStringLiteral("") << QStringLiteral("''");
        // A null string has to give the same message as an empty one.
        QTest::newRow("yok") << QString() << QStringLiteral("''");
        // In a regular expression "$" also matches before a final line break, so a pattern closed
        // that way would let this identifier through.
        QTest::newRow("son satır sonu") << QStringLiteral("abc\n") << QStringLiteral("'abc\\n'");
        // An apostrophe inside the identifier switches the surrounding quotes to double ones.
        QTest::newRow("tek tırnak") << QStringLiteral("a'b") << QStringLiteral("\"a'b\"");
        // U+0663 is a digit to Unicode but not to ASCII, so a check by character class instead of
        // by range would accept it.
        QTest::newRow("Arap rakamı") << QStringLiteral("a\u0663") << QStringLiteral("'a\u0663'");
    }
    // The empty, null and line-break rows get no file and check the message alone. For the others
    // a well-formed file exists, so an error can only come from the identifier.
    void gecersiz_kimlik()
    {
        QFETCH(QString, kimlik);
        QFETCH(QString, gosterim);
        // A file of that name that would be read fine is never looked at.
        if (!kimlik.isEmpty() && !kimlik.contains(QLatin1Char('\n')))
            yaz(kimlik + QStringLiteral(".json"), taslak_json(kimlik));
        QCOMPARE(taslak_hatasi([&] { taslak::oku(kimlik); }), QStringLiteral("Geçersiz taslak kimliği: ") + gosterim);
    }

    void bulunamadi()
    {
        QCOMPARE(taslak_hatasi([] { taslak::oku(QStringLiteral("yok_0")); }),
                 QStringLiteral("Taslak bulunamadı: yok_0"));
        // A directory whose name ends in .json does not count as a template, and gives the same
        // error as a missing file.
        QVERIFY(QDir(taslak::KLASOR()).mkdir(QStringLiteral("klasor.json")));
        QCOMPARE(taslak_hatasi([] { taslak::oku(QStringLiteral("klasor")); }),
                 QStringLiteral("Taslak bulunamadı: klasor"));
    }

    void taninmadi_data()
    {
        // Each row departs from an accepted template in one respect, and all end in the same
        // message. The content is always stored as x.json, which is why identifier "y" is a
        // mismatch.
        QTest::addColumn<QByteArray>("icerik");
        QTest::newRow("biçim 2") << taslak_json(QStringLiteral("x"), {{"bicim", 2}});
        // Text "1" and true are refused although they could be converted to 1; the format has to
        // be a number.
        QTest::newRow("biçim metin") << taslak_json(QStringLiteral("x"), {{"bicim", "1"}});
        QTest::newRow("biçim doğru") << taslak_json(QStringLiteral("x"), {{"bicim", true}});
        QTest::newRow("biçim yok") << QByteArray(R"({"kimlik": "x", "tur": "genel_tanim", "bloklar": []})");
        QTest::newRow("başka kimlik") << taslak_json(QStringLiteral("y"));
        QTest::newRow("kimlik yok") << QByteArray(R"({"bicim": 1, "tur": "genel_tanim", "bloklar": []})");
        QTest::newRow("nesne değil") << QByteArray(R"([1, "x"])");
    }
    void taninmadi()
    {
        QFETCH(QByteArray, icerik);
        yaz(QStringLiteral("x.json"), icerik);
        QCOMPARE(taslak_hatasi([] { taslak::oku(QStringLiteral("x")); }),
                 QStringLiteral("Taslak dosyası tanınmadı: x"));
    }

    void okuma_hatasi_aynen_gecer()
    {
        // The error of the JSON reader reaches the caller with its own type and kind, not wrapped
        // in a TaslakHatasi. Here the content is valid apart from the byte-order mark in front.
        yaz(QStringLiteral("x.json"), QByteArray("\xEF\xBB\xBF") + taslak_json(QStringLiteral("x")));
        auto h = hatasi<json::OkumaHatasi>([] { taslak::oku(QStringLiteral("x")); });
        QVERIFY(h);
        QCOMPARE(h->tur(), json::OkumaHatasi::Tur::Bom);
        // The object breaks off after a comma, which is a syntax error and not an unrecognised
        // template.
        yaz(QStringLiteral("x.json"), QByteArray(R"({"bicim": 1, "kimlik": "x",)"));
        h = hatasi<json::OkumaHatasi>([] { taslak::oku(QStringLiteral("x")); });
        QVERIFY(h);
        QCOMPARE(h->tur(), json::OkumaHatasi::Tur::Sozdizimi);
    }

    void oku_her_anahtari_verir_ve_her_seferinde_okur()
    {
        // Format 1.0 is accepted as 1, and keys unknown to templates, such as "z", are returned
        // too. Dropping what a document must not inherit is left to belge_kur.
        const QByteArray icerik =
            taslak_json(QStringLiteral("x"), {{"bicim", 1.0}, {"onay", {{"kim", "A"}}}, {"z", 1}});
        yaz(QStringLiteral("x.json"), icerik);
        QCOMPARE(taslak::oku(QStringLiteral("x")).dump(), Deger::parse(icerik.toStdString()).dump());
        // The same name with new content: a cached first result would fail the next comparison.
        // "ad" as plain text also shows that oku does not check its form.
        yaz(QStringLiteral("x.json"), taslak_json(QStringLiteral("x"), {{"ad", "yeni"}}));
        QCOMPARE(taslak::oku(QStringLiteral("x")).at("ad"), Deger("yeni"));
    }

    void kimlikler_ve_adlar()
    {
        QCOMPARE(taslak::kimlikler(), TASLAKLAR);
        // Pairs of identifier and bilingual name, in the order of kimlikler().
        const auto adlar = taslak::adlar();
        QCOMPARE(adlar.size(), TASLAKLAR.size());
        for (int i = 0; i < adlar.size(); ++i) {
            QCOMPARE(adlar[i].first, TASLAKLAR[i]);
            QVERIFY(!json::metin(adlar[i].second.value("tr", Deger())).isEmpty());
            QVERIFY(!json::metin(adlar[i].second.value("en", Deger())).isEmpty());
        }
    }

    void kimlikler_sirasi_ve_suzgeci()
    {
        // Listing does not judge identifiers: "Z-1" is listed although oku refuses it. The ending
        // is compared exactly, so b.JSON, c.txt and c.json.bak stay out.
        yaz(QStringLiteral("0a.json"), taslak_json(QStringLiteral("0a")));
        yaz(QStringLiteral("_a.json"), taslak_json(QStringLiteral("_a")));
        yaz(QStringLiteral("Z-1.json"), taslak_json(QStringLiteral("Z-1")));
        yaz(QStringLiteral("b.JSON"), taslak_json(QStringLiteral("b")));
        yaz(QStringLiteral("c.txt"), taslak_json(QStringLiteral("c")));
        yaz(QStringLiteral("c.json.bak"), taslak_json(QStringLiteral("c")));
        // Code-point order, not UTF-16 order: U+FFFD before U+1F600.
        yaz(QStringLiteral("\U0001F600.json"), "{}");
        // U+1F600 starts with the UTF-16 unit 0xD83D, which is below 0xFFFD, so comparing QStrings
        // unit by unit would put it first.
        yaz(QStringLiteral("\uFFFD.json"), "{}");
        // By code point "0" (0x30) comes before "Z" (0x5A), "_" (0x5F) and the small letters (from
        // 0x61), so these three stand ahead of the supplied names.
        QStringList beklenen{"0a", "Z-1", "_a"};
        beklenen += TASLAKLAR;
        beklenen << QStringLiteral("\uFFFD") << QStringLiteral("\U0001F600");
        QCOMPARE(taslak::kimlikler(), beklenen);
        // One bad name stops adlar() as a whole, with that name's error.
        QCOMPARE(taslak_hatasi([] { taslak::adlar(); }), QStringLiteral("Geçersiz taslak kimliği: 'Z-1'"));
    }

    void adsiz_taslak_adlari_durdurur()
    {
        // "a" is a valid identifier and the file is otherwise complete, so the missing name alone
        // causes the error.
        Deger t = Deger::parse(taslak_json(QStringLiteral("a")).toStdString());
        t.erase("ad");
        yaz(QStringLiteral("a.json"), QByteArray::fromStdString(t.dump()));
        QVERIFY(hatasi<TaslakHatasi>([] { taslak::adlar(); }));
    }

    void klasor_yoksa_hata()
    {
        // A missing folder is an error of file access, not an empty list. The next init() puts the
        // folder back.
        QVERIFY(QDir(taslak::KLASOR()).removeRecursively());
        QVERIFY(hatasi<dosya::DosyaHatasi>([] { taslak::kimlikler(); }));
        QVERIFY(hatasi<dosya::DosyaHatasi>([] { taslak::adlar(); }));
    }

    // ------------------------------------------------------------ new documents

    void yeni_belge_data()
    {
        QTest::addColumn<QString>("kimlik");
        for (const QString& k : TASLAKLAR)
            QTest::newRow(qPrintable(k)) << k;
    }
    void yeni_belge()
    {
        QFETCH(QString, kimlik);
        const Deger t = taslak::oku(kimlik);
        const Deger once = t;
        belge::Belge b = taslak::yeni_belge(kimlik);

        // A new document counts as unsaved: it is marked as changed and has no path yet.
        QVERIFY(b.degisti_mi);
        QVERIFY(!b.yol);
        QCOMPARE(b.surum, int64_t(1));
        QVERIFY(QRegularExpression(QStringLiteral("^n[a-z0-9]{8}$")).match(b.kimlik).hasMatch());
        QCOMPARE(b.tur, kimlik);
        QVERIFY(json::esit(b.kapak, t.at("kapak")));
        // The template's own setting wins; without one, only the user manual gets a table of
        // contents.
        QCOMPARE(b.icindekiler, t.value("icindekiler", kimlik == QLatin1String("kullanim_kilavuzu")));
        QCOMPARE(b.diller, Deger::array({"tr", "en"}));
        QVERIFY(b.yayinlar.empty());
        QVERIFY(b.gecmis.empty());

        const Deger& bloklar = t.at("bloklar");
        QCOMPARE(b.bloklar.size(), int(bloklar.size()));
        QSet<QString> kimlikler;
        for (int i = 0; i < b.bloklar.size(); ++i) {
            const Deger& x = b.bloklar[i];
            const Deger& y = bloklar[size_t(i)];
            const QString k = json::metin(x.at("kimlik"));
            QVERIFY(QRegularExpression(QStringLiteral("^b[a-z0-9]{8}$")).match(k).hasMatch());
            // Collected in a set, so a repeated identifier would make the set smaller than the
            // number of blocks in the check after the loop.
            kimlikler.insert(k);
            QCOMPARE(x.at("tur"), y.at("tur"));
            QCOMPARE(x.at("surum"), Deger(1));
            QCOMPARE(x.at("durum"), Deger("taslak"));
            QVERIFY(!x.contains("onay"));
            QCOMPARE(tr_metni(x), tr_metni(y));
            QCOMPARE(en_metni(x), en_metni(y));
            // Taken from the third name of the list on. A field the template lacks is not
            // compared, because building may add a default, such as level 1 for a section.
            for (const QString& alan : taslak::BLOK_ALANLARI.mid(2))
                if (y.contains(json::s(alan)))
                    QCOMPARE(x.at(json::s(alan)), y.at(json::s(alan)));
        }
        QCOMPARE(kimlikler.size(), b.bloklar.size());
        QCOMPARE(sorunlar(b.denetle(sozluk())), QStringList{});

        // A second document shares no identifier and no value with the first.
        belge::Belge ikinci = taslak::yeni_belge(kimlik);
        QVERIFY(ikinci.kimlik != b.kimlik);
        QVERIFY(!ikinci.kimlikler().intersects(b.kimlikler()));
        // Writes into the second document and then looks at the first: a value shared between the
        // two would show up there.
        ikinci.bloklar[0]["metin"]["tr"] = "değişti";
        QCOMPARE(tr_metni(b.bloklar[0]), tr_metni(bloklar[0]));
        QVERIFY(json::esit(t, once));

        // The first save keeps document version 1.
        QTemporaryDir gecici;
        // Saving returns the path that is opened again below, so version 1 is checked both in
        // memory and in the file. Saving also clears the changed mark.
        const QString yol = b.kaydet(gecici.filePath(QStringLiteral("yeni") + UZANTI));
        QCOMPARE(b.surum, int64_t(1));
        QVERIFY(!b.degisti_mi);
        QCOMPARE(belge::Belge::ac(yol).surum, int64_t(1));
    }

    void belge_kur_yalniz_blok_alanlarini_alir()
    {
        // Data with much that must not reach a document: an identifier of its own, block version
        // 7, approved states, an approval record and an unknown key. The blocks after the first
        // leave out fields or give them in another order, to show which defaults are filled in.
        const Deger t = Deger::parse(R"({
            "tur": "test_raporu", "kimlik": "nabcdefgh", "ad": {"tr": "A"}, "onay": "onayli",
            "qr": "https:\/\/x/{kimlik}",
            "icindekiler": 1, "kapak": {"makine": {"tr": "M", "en": "M"}},
            "bloklar": [
                {"tur": "paragraf", "kimlik": "b12345678", "surum": 7, "durum": "onayli", "onay": {"kim": "A"},
                 "metin": {"tr": "Bir"}, "fazla": 1},
                {"tur": "bolum"},
                {"tur": "tablo", "metin": {"tr": "T", "en": "T"}},
                {"genislikler": [100], "tur": "tablo", "satirlar": [["a"]], "sutunlar": [{"tr": "S", "en": "C"}]},
                {"tur": "guvenlik_uyarisi", "uyari_duzeyi": "tehlike", "baglar": []}
            ]})");
        const Deger once = t;
        belge::Belge b = taslak::belge_kur(t);
        QVERIFY(json::esit(t, once));
        QVERIFY(b.kimlik != QLatin1String("nabcdefgh"));
        QCOMPARE(b.qr, QStringLiteral("https://x/{kimlik}"));
        // The number 1 counts as true here.
        QVERIFY(b.icindekiler);
        QCOMPARE(b.bloklar.size(), 5);

        // The block identifier is random, so it is removed from a copy before the rest is compared
        // as a whole.
        Deger p = b.bloklar[0];
        p.erase("kimlik");
        // Version 7 and "onayli" have become 1 and "taslak", approval and unknown key are gone,
        // and the missing English text is now an empty one. Both sides go through dump(), so the
        // layout of the literal does not matter.
        QCOMPARE(p.dump(), Deger::parse(R"({"tur": "paragraf", "surum": 1, "durum": "taslak",
                                            "metin": {"tr": "Bir", "en": ""}})").dump());
        // A section given by its type alone gets level 1 and an empty text in both languages.
        QCOMPARE(b.bloklar[1].at("duzey"), Deger(1));
        QCOMPARE(b.bloklar[1].at("metin").dump(), R"({"tr":"","en":""})");
        // A table gets empty columns and rows when the template has none, but widths appear only
        // when they were given.
        QCOMPARE(b.bloklar[2].at("sutunlar"), Deger::array());
        QCOMPARE(b.bloklar[2].at("satirlar"), Deger::array());
        QVERIFY(!b.bloklar[2].contains("genislikler"));
        QCOMPARE(b.bloklar[3].at("sutunlar"), t["bloklar"][3]["sutunlar"]);
        QCOMPARE(b.bloklar[3].at("genislikler"), Deger::array({100}));
        QCOMPARE(b.bloklar[4].at("uyari_duzeyi"), Deger("tehlike"));
        QCOMPARE(b.bloklar[4].at("baglar"), Deger::array());

        // No value is shared with the template data.
        b.bloklar[3]["satirlar"][0][0] = "b";
        b.kapak["makine"]["tr"] = "N";
        QVERIFY(json::esit(t, once));
    }

    void belge_kur_varsayilanlari_data()
    {
        QTest::addColumn<QByteArray>("veri");
        QTest::addColumn<bool>("icindekiler");
        QTest::newRow("kılavuz") << QByteArray(R"({"tur": "kullanim_kilavuzu", "bloklar": []})") << true;
        QTest::newRow("şartname") << QByteArray(R"({"tur": "teknik_sartname", "bloklar": []})") << false;
        // An explicit false has to beat the user manual's default of true.
        QTest::newRow("açık yanlış")
            << QByteArray(R"({"tur": "kullanim_kilavuzu", "icindekiler": false, "bloklar": []})") << false;
        // A null cover is treated like a missing one and becomes an empty object.
        QTest::newRow("boş kapak") << QByteArray(R"({"tur": "genel_tanim", "kapak": null, "bloklar": []})") << false;
    }
    void belge_kur_varsayilanlari()
    {
        QFETCH(QByteArray, veri);
        QFETCH(bool, icindekiler);
        const belge::Belge b = taslak::belge_kur(Deger::parse(veri.toStdString()));
        QCOMPARE(b.icindekiler, icindekiler);
        QCOMPARE(b.kapak, Deger::object());
        QCOMPARE(b.qr, QString());
        QCOMPARE(b.bloklar.size(), 0);
        QVERIFY(b.degisti_mi);
    }

    void belge_kur_hatalari()
    {
        // Returns a callable, so that parsing and building run inside hatasi, where the exception
        // is caught. It keeps only the pointer, which is valid because string literals live as
        // long as the program.
        const auto kur = [](const char* v) { return [v] { taslak::belge_kur(Deger::parse(v)); }; };
        // A missing required key gives out_of_range: the document type, the block list, or the
        // type of a block.
        QVERIFY(hatasi<std::out_of_range>(kur(R"({"bloklar": []})")));
        QVERIFY(hatasi<std::out_of_range>(kur(R"({"tur": "genel_tanim"})")));
        QVERIFY(hatasi<std::out_of_range>(kur(R"({"tur": "genel_tanim", "bloklar": [{"metin": {"tr": "a"}}]})")));
        // A value of the wrong kind gives invalid_argument: an object in place of the block list,
        // or text in place of a block.
        QVERIFY(hatasi<std::invalid_argument>(kur(R"({"tur": "genel_tanim", "bloklar": {}})")));
        QVERIFY(hatasi<std::invalid_argument>(kur(R"({"tur": "genel_tanim", "bloklar": ["paragraf"]})")));
    }

    void yeni_belge_oku_hatasini_gecirir()
    {
        // Building from an identifier reports the same two errors as reading, with unchanged
        // messages.
        QCOMPARE(taslak_hatasi([] { taslak::yeni_belge(QStringLiteral("A")); }),
                 QStringLiteral("Geçersiz taslak kimliği: 'A'"));
        QCOMPARE(taslak_hatasi([] { taslak::yeni_belge(QStringLiteral("yok")); }),
                 QStringLiteral("Taslak bulunamadı: yok"));
    }

    // ------------------------------------------------------------ the supplied templates

    void taslak_dosyalari()
    {
        QStringList dosyalar;
        for (const QString& k : TASLAKLAR)
            dosyalar.append(k + QStringLiteral(".json"));
        // Looks at the package itself, not the working copy. The lists must be equal, so an
        // additional .json file fails the test as well as a missing one.
        QCOMPARE(QDir(PAKET).entryList({QStringLiteral("*.json")}, QDir::Files), dosyalar);
        for (const QString& k : TASLAKLAR) {
            QFile f(QDir(PAKET).filePath(k + QStringLiteral(".json")));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const Deger t = json::oku(f.readAll());  // UTF-8, no byte-order mark
            QCOMPARE(t.at("bicim"), Deger(1));
            QCOMPARE(json::metin(t.at("kimlik")), k);
            QCOMPARE(json::metin(t.at("tur")), k);
            QVERIFY(belge::TURLER.contains(k));
            QVERIFY(!json::metin(t.at("ad").value("tr", Deger())).isEmpty());
            QVERIFY(!json::metin(t.at("ad").value("en", Deger())).isEmpty());
        }
        // Each of the five names was found in TURLER above, so equal sizes mean that no document
        // type is without a template.
        QCOMPARE(QStringList(belge::TURLER).size(), TASLAKLAR.size());
    }

    void taslak_icerigi_data()
    {
        // The same rows as for yeni_belge, one for each supplied template.
        yeni_belge_data();
    }
    void taslak_icerigi()
    {
        QFETCH(QString, kimlik);
        const belge::Belge b = taslak::yeni_belge(kimlik);

        // Both languages everywhere, and the family's terms written as its terms.
        QCOMPARE(b.eksik_ceviriler(), QStringList{});
        QCOMPARE(b.eksik_kapak(), QStringList{});
        b.bloklar.her_biri([&](const Deger& x) {
            // The Turkish text is the failure message, since it is what identifies the block.
            QVERIFY2(terim_oneri::eksik_en(tr_metni(x), en_metni(x), sozluk()).isEmpty(), qPrintable(tr_metni(x)));
            // Plain-text cells are passed over because they have no separate English value to
            // compare.
            for (const Deger& satir : x.value("satirlar", Deger::array()))
                for (const Deger& h : satir)
                    if (h.is_object())
                        QVERIFY2(terim_oneri::eksik_en(json::metin(h.at("tr")), json::metin(h.at("en")), sozluk())
                                     .isEmpty(),
                                 qPrintable(json::metin(h.at("tr"))));
        });

        // The standards section, with a fill-in-only paragraph for the
        // standards table to replace.
        const int s = ilk(b, [](const Deger& x) { return bolum_mu(x, QStringLiteral("Uyulacak standartlar")); });
        QVERIFY(s >= 0);
        // The section must not be the last block, because the one after it is read next.
        QVERIFY(s + 1 < b.bloklar.size());
        const Deger& yer = b.bloklar[s + 1];
        QVERIFY(yer.at("tur") == "paragraf" || yer.at("tur") == "madde");
        // Stricter than the residual-risk check in kullanim_kilavuzu: a term or field place is
        // refused here as well.
        QVERIFY(yalniz_yer_tutucu(tr_metni(yer), true));
    }

    void kullanim_kilavuzu()
    {
        belge::Belge b = taslak::yeni_belge(QStringLiteral("kullanim_kilavuzu"));
        // An early fault, with "Güvenlik" and "Çalıştırma" before it and
        // nothing bulky in between.
        const int ariza = ilk(b, [](const Deger& x) { return x.at("tur") == "ariza"; });
        // An upper limit on the index, so the first fault lies within the first 17 blocks.
        QVERIFY(ariza >= 0 && ariza <= 16);
        const int guvenlik = ilk(b, [](const Deger& x) { return bolum_mu(x, QStringLiteral("Güvenlik")); });
        const int calistirma = ilk(b, [](const Deger& x) { return bolum_mu(x, QStringLiteral("Çalıştırma")); });
        // The chain also covers a missing "Çalıştırma": its -1 cannot be greater than an index of
        // at least 0.
        QVERIFY(guvenlik >= 0 && guvenlik < calistirma && calistirma < ariza);
        for (int i = 0; i < ariza; ++i)
            QVERIFY(b.bloklar[i].at("tur") != "tablo" && b.bloklar[i].at("tur") != "resim");

        // The unfilled residual-risk place: the first residual risk.
        const int risk = ilk(b, [](const Deger& x) { return x.at("tur") == "kalan_risk"; });
        QVERIFY(risk >= 0);
        // No risk may be linked to this block yet.
        QVERIFY(!belge::risk_bagi(b.bloklar[risk]));
        // Here term and field places may stand beside the fill-in ones, but still no words of its
        // own.
        QVERIFY(yalniz_yer_tutucu(tr_metni(b.bloklar[risk]), false));

        // The sample manual's additions keep the family check clean: three
        // pictures and a paragraph after the first fault, a level-2 section
        // as the seventh block.
        for (int i = 0; i < 3; ++i)
            b.blok_ekle(QStringLiteral("resim"), ariza + 1 + i, Deger{{"tr", "R"}, {"en", "P"}});
        // Follows the three pictures: with the fault at index 10 these take 11, 12 and 13, and the
        // paragraph takes 14. Its empty English text must not count as a finding of the check.
        b.blok_ekle(QStringLiteral("paragraf"), ariza + 4, Deger{{"tr", "İşletmeci"}, {"en", ""}});
        // Inserted last, because a block at index 6 moves the later ones back by one and would
        // make the index in ariza wrong if the fault lies there or beyond.
        b.blok_ekle(QStringLiteral("bolum"), 6, Deger{{"tr", "Uyarı işaretleri"}, {"en", "Warning signs"}},
                    Deger{{"duzey", 2}});
        QCOMPARE(sorunlar(b.denetle(sozluk())), QStringList{});
    }

    void test_raporu()
    {
        belge::Belge b = taslak::yeni_belge(QStringLiteral("test_raporu"));
        // The first seven-column table, bilingual throughout, rows numbered
        // 1 to 7 (the sample manual goes on from 8).
        const int t = ilk(b, [](const Deger& x) {
            // Tables without columns count as having none, so the search passes over them instead
            // of throwing.
            return x.at("tur") == "tablo" && x.value("sutunlar", Deger::array()).size() == 7;
        });
        QVERIFY(t >= 0);
        const Deger& tablo = b.bloklar[t];
        QVERIFY(!tr_metni(tablo).isEmpty() && !en_metni(tablo).isEmpty());
        for (const Deger& h : tablo.at("sutunlar"))
            QVERIFY(!json::metin(h.value("tr", Deger())).isEmpty() && !json::metin(h.value("en", Deger())).isEmpty());
        // One width for each of the seven columns.
        QCOMPARE(tablo.at("genislikler").size(), size_t(7));
        QCOMPARE(tablo.at("satirlar").size(), size_t(7));
        // Row numbers are stored as text, so the first cell is "1" and not the number 1.
        for (size_t i = 0; i < 7; ++i)
            QCOMPARE(tablo.at("satirlar")[i][0], Deger(std::to_string(i + 1)));
        QVERIFY(ilk(b, [](const Deger& x) { return tablo_mu(x, QStringLiteral("Elektrik deneyleri")); }) >= 0);

        // The headless commissioning delivery: two cover values, the fill-in
        // places of texts and rows filled, then the supply values and project
        // cover values of the objects list.
        b.kapak["makine_seri_no"] = "ÖRN-0007";
        b.kapak["musteri"] = "MUSTERI-1";
        // The presence test matters because indexing a block with a missing key would add it.
        // Column headings are not filled, yet the check below reads them too, so they must have no
        // fill-in places to begin with.
        for (int i = 0; i < b.bloklar.size(); ++i)
            for (const char* alan : {"metin", "satirlar"})
                if (b.bloklar[i].contains(alan))
                    b.bloklar[i][alan] = doldur(b.bloklar[i][alan]);
        // The field names that have a value by the time of delivery. A place in the template that
        // names anything else would stay unresolved, and fails with that name as the message.
        const QStringList doldurulan{"makine_seri_no", "musteri", "proje_kodu", "proje_adi", "makine", "firma",
                                     "besleme_gerilimi", "besleme_frekansi", "tam_yuk_akimi",
                                     "kisa_devre_dayanimi", "koruma_derecesi"};
        b.bloklar.her_biri([&](const Deger& x) {
            QCOMPARE(yerler(metinleri(x), QStringLiteral("doldur")), QStringList{});
            for (const QString& k : yerler(metinleri(x), QStringLiteral("alan")))
                QVERIFY2(doldurulan.contains(k), qPrintable(k));
            // Pictures, attachments and links would need input that this delivery does not supply.
            QVERIFY(x.at("tur") != "resim" && x.at("tur") != "ek");
            QVERIFY(x.value("baglar", Deger::array()).empty());
        });
        // Each cover value is wrapped as the text of a makeshift block, so metinleri can take it
        // apart whether it is plain or bilingual.
        for (const auto& [anahtar, deger] : b.kapak.items())
            QCOMPARE(yerler(metinleri(Deger{{"metin", deger}}), QStringLiteral("doldur")), QStringList{});
        QCOMPARE(b.eksik_ceviriler(), QStringList{});
        QCOMPARE(b.eksik_kapak(), QStringList{});
        QCOMPARE(sorunlar(b.denetle(sozluk())), QStringList{});
    }

    void teknik_sartname()
    {
        const belge::Belge b = taslak::yeni_belge(QStringLiteral("teknik_sartname"));
        // The title doubles as the failure message, to show which of the three sections is absent.
        for (const char* baslik : {"Uyulacak standartlar", "Amaç ve kapsam", "Teslim ve garanti"})
            QVERIFY2(ilk(b, [&](const Deger& x) { return bolum_mu(x, QString::fromUtf8(baslik)); }) >= 0, baslik);
    }

    void genel_tanim()
    {
        const belge::Belge b = taslak::yeni_belge(QStringLiteral("genel_tanim"));
        const int t = ilk(b, [](const Deger& x) { return tablo_mu(x, QStringLiteral("Teknik veriler")); });
        QVERIFY(t >= 0);
        // The supply rows are left empty for the objects list to take over.
        int besleme = 0;
        // Rows are recognised by their first cell exactly as written in the template, braces
        // included.
        for (const Deger& satir : b.bloklar[t].at("satirlar"))
            if (satir[0] == "{terim:Besleme Gerilimi}" || satir[0] == "{terim:Tam Yük Akımı}") {
                ++besleme;
                QCOMPARE(satir[1], Deger(""));
            }
        // Guards the loop itself: if a row were renamed or removed, its emptiness check would be
        // skipped without notice.
        QCOMPARE(besleme, 2);
    }
};

// Runs without a GUI application object. The class is declared in a source file, so the generated
// moc code has to be included below it.
QTEST_GUILESS_MAIN(TaslakTest)
#include "test_taslak.moc"
