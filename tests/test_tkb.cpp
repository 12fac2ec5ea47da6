/*
 * Checks the validator and reader of the tkb-1 manual format, and the same functions as exported
 * under C names by the shared library. Most tests start from one valid record, change it in one
 * respect and compare the complete list of problem texts, so wording, order and the absence of
 * follow-up problems are all fixed. Validator rows travel as JSON text and are parsed again in the
 * test. The reading tests feed bytes or text and expect either the record with no problems, or a
 * null value with the problems.
 */
#include <QtTest>

#include <QLibrary>
#include <functional>

#include "nv/tkb.h"

using nv::tkb::Deger;

namespace {

// A valid manual: a section, a paragraph with a link and a table, both in it.
Deger iyi()
{
    // Parsed anew on each call, so a test may change its copy freely. The rows depend on the
    // layout: block 0 is the section the other two refer to, block 1 the paragraph with the link,
    // block 2 the table with two columns and one row of two cells.
    return Deger::parse(R"({
 "bicim": "tkb-1",
 "urun": "TESSAL NUVEL",
 "urun_surumu": "0.1.3",
 "uretildi": "2024-05-06T10:11:12+03:00",
 "belge_kimligi": "n1a2b3c4d",
 "revizyon": 2,
 "diller": ["tr", "en"],
 "belge_adi": {"tr": "Pres Kullanım Kılavuzu", "en": "Press User Manual"},
 "kapak": {"belge_adi": {"tr": "Pres Kullanım Kılavuzu", "en": "Press User Manual"}, "hazirlayan": "A. Yılmaz"},
 "bloklar": [
  {"kimlik": "b00000001", "surum": 1, "tur": "bolum", "bolum": null,
   "metin": {"tr": "Güvenlik", "en": "Safety"}, "duzey": 1},
  {"kimlik": "b00000002", "surum": 3, "tur": "paragraf", "bolum": "b00000001",
   "metin": {"tr": "Koruma kapağını açmayın.", "en": "Do not open the guard."},
   "baglar": [{"tur": "risk", "kimlik": "r12"}]},
  {"kimlik": "b00000003", "surum": 1, "tur": "tablo", "bolum": "b00000001",
   "metin": {"tr": "", "en": ""},
   "sutunlar": [{"tr": "Parça", "en": "Part"}, {"tr": "Adet", "en": "Qty"}],
   "satirlar": [[{"tr": "Cıvata", "en": "Bolt"}, {"tr": "4", "en": "4"}]]}
 ],
 "belge_no": {"tr": "KK-01", "en": "UM-01"}
})");
}

// Returns a reference into d, so assignments through it change the record. The index counts from
// 0, while the problem texts count blocks from 1.
Deger& blok(Deger& d, int i) { return d["bloklar"][static_cast<std::size_t>(i)]; }

// The argument is the value already in the validator's notation, quotes included: a text is passed
// as 'tkb-2' with its quotes, a missing value as None.
QString bicim_sorunu(const QString& gosterim)
{
    return QStringLiteral("biçim ") + gosterim + QStringLiteral("; bu doğrulayıcı tkb-1 okur");
}

// Problems are compared as whole texts, so a change of wording in the validator has to be repeated
// here. The two table texts carry the identity b00000003 and fit only rows in which the table
// keeps it.
const QString NESNE_DEGIL = QStringLiteral("kılavuz blokları dosyası değil (JSON nesnesi bekleniyor)");
const QString DILLER_SORUNU = QStringLiteral("diller ['tr', 'en'] içinden, tekrarsız ve boş olmayan liste olmalı");
const QString URETILDI = QStringLiteral("üretildi ISO 8601 (saat dilimli) olmalı");
const QString BELGE_KIMLIGI = QStringLiteral("belge kimliği 'n' + 8 küçük harf / rakam olmalı");
const QString REVIZYON = QStringLiteral("revizyon 0 ya da büyük tam sayı olmalı");
const QString SUTUNLAR = QStringLiteral("b00000003: tablonun sütunları her dilde metin olmalı");
const QString SATIRLAR = QStringLiteral("b00000003: tablonun satırları sütun sayısınca, her hücre her dilde metin olmalı");

// One row of the validator table: the good record changed by 'degistir'.
void satir(const char* ad, const std::function<void(Deger&)>& degistir, const QStringList& beklenen)
{
    // The change is made while the rows are built, and the row stores the dumped text. Dumping
    // keeps 1.0 apart from 1, which the integer rules depend on.
    Deger d = iyi();
    degistir(d);
    QTest::newRow(ad) << QByteArray::fromStdString(d.dump()) << beklenen;
}

void ham_satir(const char* ad, const char* json, const QStringList& beklenen)
{
    // For input that is no object at all, or that is easier to write out whole than to derive from
    // the good record.
    QTest::newRow(ad) << QByteArray(json) << beklenen;
}

bool okunamadi_mi(const std::pair<Deger, QStringList>& sonuc)
{
    // Unreadable input gives a null value and exactly one problem. Only its beginning is compared,
    // since the rest describes the particular failure.
    return sonuc.first.is_null() && sonuc.second.size() == 1
        && sonuc.second.first().startsWith(QStringLiteral("okunamadı: "));
}

}  // namespace

class TestTkb : public QObject {
    Q_OBJECT

private slots:
    void sabitler()
    {
        QCOMPARE(nv::tkb::BICIM, QStringLiteral("tkb-1"));
        QCOMPARE(nv::tkb::UZANTI, QStringLiteral(".tkb.json"));
        QCOMPARE(nv::tkb::URUN, QStringLiteral("TESSAL NUVEL"));
        QCOMPARE(nv::tkb::DILLER, QStringList({QStringLiteral("tr"), QStringLiteral("en")}));
    }

    void kaliplar_data()
    {
        QTest::addColumn<QString>("kalip");
        QTest::addColumn<QString>("metin");
        QTest::addColumn<bool>("uyar");
        QTest::newRow("belge") << "belge" << "nabc12345" << true;
        QTest::newRow("belge buyuk") << "belge" << "nABC12345" << false;
        // In a regular expression a plain $ also matches before a final line feed, so this row
        // fails unless the pattern ends at the true end of the text.
        QTest::newRow("belge satir sonu") << "belge" << "nabc12345\n" << false;
        QTest::newRow("belge dokuz") << "belge" << "nabc123456" << false;
        QTest::newRow("blok") << "blok" << "b0000000z" << true;
        QTest::newRow("blok basta bosluk") << "blok" << " b0000000z" << false;
        // U+0661 is a digit in Unicode but not one of 0 to 9, so it must not count as a digit of
        // an identity.
        QTest::newRow("blok arapca rakam") << "blok" << QString::fromUtf8("b0000000\u0661") << false;
        QTest::newRow("zaman") << "zaman" << "2024-05-06T10:11Z" << true;
        QTest::newRow("zaman satir sonu") << "zaman" << "2024-05-06T10:11Z\n" << false;
        QTest::newRow("zaman kucuk z") << "zaman" << "2024-05-06T10:11z" << false;
        QTest::newRow("zaman tam genislik rakam") << "zaman" << QString::fromUtf8("２024-05-06T10:11Z") << false;
    }

    void kaliplar()
    {
        QFETCH(QString, kalip);
        QFETCH(QString, metin);
        QFETCH(bool, uyar);
        // Any name other than "belge" and "blok" selects the time pattern. hasMatch() searches
        // within the text, so refusing extra characters at either end is up to the pattern's own
        // anchors.
        const QRegularExpression& r = kalip == "belge" ? nv::tkb::BELGE_KIMLIGI
            : kalip == "blok"                          ? nv::tkb::BLOK_KIMLIGI
                                                       : nv::tkb::ZAMAN;
        QCOMPARE(r.match(metin).hasMatch(), uyar);
    }

    void denetle_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("beklenen");

        // Valid records.
        satir("tam kayit", [](Deger&) {}, {});
        satir("revizyon 0", [](Deger& d) { d["revizyon"] = 0; }, {});
        // A text has to be present for each language but may be empty.
        satir("bos metinler", [](Deger& d) {
            d["belge_adi"] = {{"tr", ""}, {"en", ""}};
            for (Deger& b : d["bloklar"])
                b["metin"] = {{"tr", ""}, {"en", ""}};
        }, {});
        satir("kapak ve belge no yok", [](Deger& d) { d.erase("kapak"); d.erase("belge_no"); }, {});
        satir("bos bloklar", [](Deger& d) { d["bloklar"] = Deger::array(); }, {});
        satir("zaman dakikaya Z", [](Deger& d) { d["uretildi"] = "2024-05-06T10:11Z"; }, {});
        satir("zaman kesirli", [](Deger& d) { d["uretildi"] = "2024-05-06T10:11:12.345-05:30"; }, {});
        // The time is checked for its shape, not against the calendar, so month 13 passes.
        satir("zaman ay 13", [](Deger& d) { d["uretildi"] = "2024-13-06T10:11:12+03:00"; }, {});
        satir("yalniz en", [](Deger& d) {
            // A single text in braces becomes a one-element list, whereas braces around pairs that
            // begin with a text become an object. The texts are then required in English alone;
            // the Turkish ones left in other places do no harm.
            d["diller"] = {"en"};
            d["belge_adi"].erase("tr");
            blok(d, 1)["metin"].erase("tr");
            blok(d, 2)["sutunlar"][0].erase("tr");
            blok(d, 2)["satirlar"][0][1].erase("tr");
        }, {});
        // Unknown keys are accepted at the top, in a block and in a link, and the content of kapak
        // is not examined beyond its being an object.
        satir("fazla anahtarlar", [](Deger& d) {
            d["ek"] = Deger::array({1, 2});
            blok(d, 1)["durum"] = "onayli";
            blok(d, 1)["baglar"][0]["ek"] = {{"x", nullptr}};
            d["kapak"] = {{"x", Deger::array()}};
        }, {});
        // The block type is not trimmed: one blank is enough, although a product version of blanks
        // is refused further down.
        satir("tur bir bosluk", [](Deger& d) { blok(d, 1)["tur"] = " "; }, {});
        // An empty link type passes, while an empty block type does not. The list is parsed from
        // text because nested braces could be taken for an object.
        satir("bos baglar ve bos bag turu", [](Deger& d) {
            blok(d, 0)["baglar"] = Deger::array();
            blok(d, 1)["baglar"] = Deger::parse(R"([{"tur": ""}])");
        }, {});
        satir("hucre uc dil ve bos metinler", [](Deger& d) {
            blok(d, 2)["satirlar"][0][0] = {{"tr", "a"}, {"en", "a"}, {"de", "a"}};
            blok(d, 2)["satirlar"][0][1] = {{"tr", ""}, {"en", ""}};
        }, {});
        satir("satirsiz tablo", [](Deger& d) { blok(d, 2)["satirlar"] = Deger::array(); }, {});

        // Whole-file refusals.
        ham_satir("liste", "[]", {NESNE_DEGIL});
        ham_satir("metin", "\"tkb-1\"", {NESNE_DEGIL});
        ham_satir("sayi", "3", {NESNE_DEGIL});
        ham_satir("null", "null", {NESNE_DEGIL});
        // A foreign format ends the check at once: the missing product, the negative revision and
        // the wrong blocks are not reported.
        satir("tkb-2 baska hatalarla", [](Deger& d) {
            d["bicim"] = "tkb-2";
            d.erase("urun");
            d["revizyon"] = -1;
            d["bloklar"] = 5;
        }, {bicim_sorunu("'tkb-2'")});
        satir("bicim yok", [](Deger& d) { d.erase("bicim"); }, {bicim_sorunu("None")});

        // Top-level rules.
        satir("urun yok", [](Deger& d) { d.erase("urun"); d["revizyon"] = -1; },
              {QStringLiteral("ürün None (beklenen TESSAL NUVEL)"), REVIZYON});
        satir("urun baska", [](Deger& d) { d["urun"] = "TESSAL"; },
              {QStringLiteral("ürün 'TESSAL' (beklenen TESSAL NUVEL)")});
        // The no-break space counts as blank too, so nothing remains of this version.
        satir("urun surumu bosluk", [](Deger& d) { d["urun_surumu"] = " \t\u00a0"; },
              {QStringLiteral("ürün sürümü yok")});
        // A leading U+FEFF is a character of the value, never dropped.
        satir("urun surumu bom", [](Deger& d) { d["urun_surumu"] = "\xEF\xBB\xBF"; }, {});
        // The literal is written in two parts because a hexadecimal escape takes in every hex
        // digit that follows: \xBF directly before the 2 would be read as one longer number. The
        // same holds before the b of a block identity.
        satir("zaman bom", [](Deger& d) { d["uretildi"] = "\xEF\xBB\xBF" "2024-05-06T10:11:12+03:00"; }, {URETILDI});
        satir("belge kimligi bom", [](Deger& d) { d["belge_kimligi"] = "\xEF\xBB\xBF" "n1a2b3c4d"; }, {BELGE_KIMLIGI});
        satir("diller bom", [](Deger& d) { d["diller"] = {"\xEF\xBB\xBF" "tr", "en"}; }, {DILLER_SORUNU});
        // A refused identity cannot name its block, so the problem gives the position, counted
        // from 1.
        satir("blok kimligi bom", [](Deger& d) { blok(d, 1)["kimlik"] = "\xEF\xBB\xBF" "b00000009"; },
              {QStringLiteral("2. blok: kimlik 'b' + 8 küçük harf / rakam olmalı")});
        satir("urun surumu sayi", [](Deger& d) { d["urun_surumu"] = 1; }, {QStringLiteral("ürün sürümü yok")});
        satir("zaman dilimsiz", [](Deger& d) { d["uretildi"] = "2024-05-06T10:11:12"; }, {URETILDI});
        satir("zaman T yerine bosluk", [](Deger& d) { d["uretildi"] = "2024-05-06 10:11:12Z"; }, {URETILDI});
        // A fraction is allowed after seconds only; 10:11.5 has none.
        satir("zaman saniyesiz kesir", [](Deger& d) { d["uretildi"] = "2024-05-06T10:11.5Z"; }, {URETILDI});
        satir("zaman satir sonu", [](Deger& d) { d["uretildi"] = "2024-05-06T10:11:12+03:00\n"; }, {URETILDI});
        satir("zaman sayi", [](Deger& d) { d["uretildi"] = 20240506; }, {URETILDI});
        satir("belge kimligi buyuk harf", [](Deger& d) { d["belge_kimligi"] = "n1A2b3c4d"; }, {BELGE_KIMLIGI});
        satir("belge kimligi yedi", [](Deger& d) { d["belge_kimligi"] = "n1a2b3c4"; }, {BELGE_KIMLIGI});
        satir("belge kimligi satir sonu", [](Deger& d) { d["belge_kimligi"] = "n1a2b3c4d\n"; }, {BELGE_KIMLIGI});
        satir("revizyon -1", [](Deger& d) { d["revizyon"] = -1; }, {REVIZYON});
        // The number has to be an integer by type: 1.0 is refused although its value is whole, and
        // true does not pass for 1.
        satir("revizyon 1.0", [](Deger& d) { d["revizyon"] = 1.0; }, {REVIZYON});
        satir("revizyon metin", [](Deger& d) { d["revizyon"] = "0"; }, {REVIZYON});
        satir("revizyon true", [](Deger& d) { d["revizyon"] = true; }, {REVIZYON});
        satir("revizyon yok", [](Deger& d) { d.erase("revizyon"); }, {REVIZYON});
        // With a faulty language list every text per language needs only be an object.
        satir("diller tekrar", [](Deger& d) {
            d["diller"] = {"tr", "tr"};
            d["belge_adi"] = Deger::object();
            blok(d, 1)["metin"] = Deger::object();
            blok(d, 2)["satirlar"][0][0] = Deger::object();
        }, {DILLER_SORUNU});
        satir("diller bos", [](Deger& d) { d["diller"] = Deger::array(); }, {DILLER_SORUNU});
        satir("diller de", [](Deger& d) { d["diller"] = {"tr", "de"}; }, {DILLER_SORUNU});
        satir("diller metin", [](Deger& d) { d["diller"] = "tr"; }, {DILLER_SORUNU});
        // An object is still demanded when the language list is unusable, so a plain text here
        // adds a second problem.
        satir("diller hatali belge adi metin", [](Deger& d) { d["diller"] = nullptr; d["belge_adi"] = "Pres"; },
              {DILLER_SORUNU, QStringLiteral("belge adı her yayın dilinde metin olmalı")});
        satir("belge adi en null", [](Deger& d) { d["belge_adi"]["en"] = nullptr; },
              {QStringLiteral("belge adı her yayın dilinde metin olmalı")});
        // Leaving kapak out is valid, but a null in its place is not.
        satir("kapak null", [](Deger& d) { d["kapak"] = nullptr; }, {QStringLiteral("kapak bir nesne olmalı")});
        satir("belge no metin", [](Deger& d) { d["belge_no"] = "KK-01"; }, {QStringLiteral("belge no {dil: numara} olmalı")});
        satir("bloklar yok", [](Deger& d) { d.erase("bloklar"); d.erase("urun"); },
              {QStringLiteral("ürün None (beklenen TESSAL NUVEL)"), QStringLiteral("bloklar listesi yok")});
        satir("bloklar nesne", [](Deger& d) { d["bloklar"] = Deger::object(); }, {QStringLiteral("bloklar listesi yok")});

        // Block entries.
        satir("ikinci blok sayi", [](Deger& d) {
            // The copy is taken before entry 1 is overwritten. The refused number still counts as
            // a position, so the paragraph without identity is reported as the third block.
            Deger kimliksiz = blok(d, 1);
            kimliksiz.erase("kimlik");
            d["bloklar"][1] = 7;
            d["bloklar"][2] = kimliksiz;
        }, {QStringLiteral("2. blok bir nesne olmalı"), QStringLiteral("3. blok: kimlik 'b' + 8 küçük harf / rakam olmalı")});
        // Without its identity and type the first block no longer serves as a section, so both
        // blocks that refer to b00000001 are reported too.
        satir("kimlik ve tur yok", [](Deger& d) { blok(d, 0).erase("kimlik"); blok(d, 0).erase("tur"); },
              {QStringLiteral("1. blok: kimlik 'b' + 8 küçük harf / rakam olmalı"), QStringLiteral("1. blok: tür yok"),
               QStringLiteral("b00000002: bölüm kimliği önceki bir bölüm bloğu değil"),
               QStringLiteral("b00000003: bölüm kimliği önceki bir bölüm bloğu değil")});
        // A repeated identity is well formed, so it still labels the problems of the block. The
        // table's reference stays valid because the first b00000001 is a section.
        satir("kimlik iki kez", [](Deger& d) { blok(d, 1)["kimlik"] = "b00000001"; blok(d, 1)["surum"] = 0; },
              {QStringLiteral("b00000001: kimlik iki kez"), QStringLiteral("b00000001: sürüm 1 ya da büyük tam sayı olmalı")});
        satir("surum kesirli", [](Deger& d) { blok(d, 1)["surum"] = 2.0; },
              {QStringLiteral("b00000002: sürüm 1 ya da büyük tam sayı olmalı")});
        satir("tur bos", [](Deger& d) { blok(d, 1)["tur"] = ""; }, {QStringLiteral("b00000002: tür yok")});
        // A block becomes available as a section only after its own reference has been checked, so
        // it cannot contain itself.
        satir("bolum kendisi", [](Deger& d) { blok(d, 0)["bolum"] = "b00000001"; },
              {QStringLiteral("b00000001: bölüm kimliği önceki bir bölüm bloğu değil")});
        // Being a section is not enough; it has to stand before the block that refers to it. Here
        // b00000004 is the last entry.
        satir("bolum sonraki", [](Deger& d) {
            Deger son = blok(d, 0);
            son["kimlik"] = "b00000004";
            d["bloklar"].push_back(son);
            blok(d, 1)["bolum"] = "b00000004";
        }, {QStringLiteral("b00000002: bölüm kimliği önceki bir bölüm bloğu değil")});
        satir("bolum bolum olmayan", [](Deger& d) { blok(d, 2)["bolum"] = "b00000002"; },
              {QStringLiteral("b00000003: bölüm kimliği önceki bir bölüm bloğu değil")});
        // The braces make a list holding the identity, and a list does not equal the identity
        // itself.
        satir("bolum liste", [](Deger& d) { blok(d, 1)["bolum"] = {"b00000001"}; },
              {QStringLiteral("b00000002: bölüm kimliği önceki bir bölüm bloğu değil")});
        // A section with a malformed identity is reported once and still accepted as the target of
        // a reference, so block 1 adds no problem. The table's reference is removed because
        // b00000001 no longer exists.
        satir("reddedilen bolum kimligi", [](Deger& d) {
            blok(d, 0)["kimlik"] = "B00000001";
            blok(d, 1)["bolum"] = "B00000001";
            blok(d, 2).erase("bolum");
        }, {QStringLiteral("1. blok: kimlik 'b' + 8 küçük harf / rakam olmalı")});
        // References are compared as JSON values: 5.0 equals the identity 5, while 6 equals
        // nothing seen before. The section is thus found even though its identity is refused.
        satir("sayi kimlikli bolum", [](Deger& d) {
            blok(d, 0)["kimlik"] = 5;
            blok(d, 1)["bolum"] = 5.0;
            blok(d, 2)["bolum"] = 6;
        }, {QStringLiteral("1. blok: kimlik 'b' + 8 küçük harf / rakam olmalı"),
            QStringLiteral("b00000003: bölüm kimliği önceki bir bölüm bloğu değil")});
        satir("metin en eksik", [](Deger& d) { blok(d, 1)["metin"].erase("en"); },
              {QStringLiteral("b00000002: metin her yayın dilinde metin olmalı")});
        // The key may be missing, as in the table block, but it may not be null.
        satir("baglar null", [](Deger& d) { blok(d, 1)["baglar"] = nullptr; },
              {QStringLiteral("b00000002: bağlar [{tur, …}] olmalı")});
        // One link without a type spoils the whole list, and the problem appears once for the
        // block.
        satir("bag tursuz", [](Deger& d) { blok(d, 1)["baglar"] = Deger::parse(R"([{"tur": "risk"}, {"kimlik": "r1"}])"); },
              {QStringLiteral("b00000002: bağlar [{tur, …}] olmalı")});
        satir("bag nesne degil", [](Deger& d) { blok(d, 1)["baglar"] = {"risk"}; },
              {QStringLiteral("b00000002: bağlar [{tur, …}] olmalı")});

        // Tables.
        satir("sutunsuz iki satir", [](Deger& d) {
            blok(d, 2)["sutunlar"] = Deger::array();
            blok(d, 2)["satirlar"].push_back(blok(d, 2)["satirlar"][0]);
        }, {SUTUNLAR, SATIRLAR});
        // An empty row list is valid for any number of columns, so the missing columns are the
        // sole problem.
        satir("sutunsuz satirsiz", [](Deger& d) {
            blok(d, 2)["sutunlar"] = Deger::array();
            blok(d, 2)["satirlar"] = Deger::array();
        }, {SUTUNLAR});
        // The single row has zero cells, which agrees with zero columns, so the rows pass.
        satir("bos satirlar sutunsuz", [](Deger& d) {
            blok(d, 2)["sutunlar"] = Deger::array();
            blok(d, 2)["satirlar"] = Deger::array({Deger::array()});
        }, {SUTUNLAR});
        satir("fazla hucre", [](Deger& d) {
            blok(d, 2)["satirlar"][0].push_back({{"tr", "x"}, {"en", "x"}});
        }, {SATIRLAR});
        // Both lists are required in a table; a missing one is reported like a malformed one.
        satir("sutunlar ve satirlar yok", [](Deger& d) { blok(d, 2).erase("sutunlar"); blok(d, 2).erase("satirlar"); },
              {SUTUNLAR, SATIRLAR});
        satir("hucre yalniz tr", [](Deger& d) { blok(d, 2)["satirlar"][0][0].erase("en"); }, {SATIRLAR});
        satir("satir liste degil", [](Deger& d) { blok(d, 2)["satirlar"] = {"satir"}; }, {SATIRLAR});

        // Every rule at once: the problems stand in the order of the rules.
        ham_satir("sira", R"({"bicim": "tkb-1", "urun_surumu": "", "uretildi": "dün", "belge_kimligi": "x",
            "revizyon": -3, "diller": ["tr", "en", "tr"], "belge_adi": "Pres", "kapak": [], "belge_no": 1,
            "bloklar": [3, {"kimlik": "bad", "surum": 0, "tur": "", "bolum": "b00000001", "metin": 1,
                            "baglar": null},
                        {"kimlik": "b00000002", "surum": 1, "tur": "tablo", "metin": {}, "sutunlar": [{}, 1],
                         "satirlar": [[{}]]},
                        {"kimlik": "b00000002", "surum": 1, "tur": "x", "metin": {}}]})",
                  {QStringLiteral("ürün None (beklenen TESSAL NUVEL)"), QStringLiteral("ürün sürümü yok"), URETILDI,
                   BELGE_KIMLIGI, REVIZYON, DILLER_SORUNU, QStringLiteral("belge adı her yayın dilinde metin olmalı"),
                   QStringLiteral("kapak bir nesne olmalı"), QStringLiteral("belge no {dil: numara} olmalı"),
                   QStringLiteral("1. blok bir nesne olmalı"),
                   QStringLiteral("2. blok: kimlik 'b' + 8 küçük harf / rakam olmalı"),
                   QStringLiteral("2. blok: sürüm 1 ya da büyük tam sayı olmalı"), QStringLiteral("2. blok: tür yok"),
                   QStringLiteral("2. blok: bölüm kimliği önceki bir bölüm bloğu değil"),
                   QStringLiteral("2. blok: metin her yayın dilinde metin olmalı"),
                   QStringLiteral("2. blok: bağlar [{tur, …}] olmalı"),
                   QStringLiteral("b00000002: tablonun sütunları her dilde metin olmalı"),
                   QStringLiteral("b00000002: tablonun satırları sütun sayısınca, her hücre her dilde metin olmalı"),
                   QStringLiteral("b00000002: kimlik iki kez")});
    }

    void denetle()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, beklenen);
        // Equality of the lists also rules out extra problems and a changed order.
        QCOMPARE(nv::tkb::denetle(Deger::parse(json.toStdString())), beklenen);
    }

    // The value notation of the two problems that quote a value.
    void gosterim_data()
    {
        QTest::addColumn<QByteArray>("bicim");
        QTest::addColumn<QString>("gosterim");
        // Null, true and false appear as None, True and False, and texts stand in single quotes.
        QTest::newRow("ic ice") << QByteArray(R"({"a": [1, -2, null, true, false], "b": {}, "c": []})")
                                << "{'a': [1, -2, None, True, False], 'b': {}, 'c': []}";
        // An apostrophe is escaped and the single quotes stay; a double quote needs no escape.
        // Line feed becomes \n, other control characters a form like \x01, and letters beyond
        // ASCII are left as they are.
        QTest::newRow("tirnak ve ters egik") << QByteArray("[\"x'y\\\\z\", \"\\\"\", \"a\\nb\\u0001\", \"çİ\"]")
                                             << QString::fromUtf8("['x\\'y\\\\z', '\"', 'a\\nb\\x01', 'çİ']");
        // These are the largest unsigned and the smallest signed 64-bit integers. Passing through
        // a floating-point number would round the first one.
        QTest::newRow("buyuk tamsayilar") << QByteArray("[18446744073709551615, -9223372036854775808]")
                                          << "[18446744073709551615, -9223372036854775808]";
        // Plain notation holds from 0.0001 up to just below 1e16, with .0 added to whole numbers;
        // outside that range an exponent with sign and at least two digits is used. So 1e15 is
        // written out, 1e16 becomes 1e+16 and 1e-05 keeps its exponent.
        QTest::newRow("kesirler")
            << QByteArray("[1.0, 1e16, 1e-05, 1e15, 123456789012345.6, -0.0, 0.0001, 1.5e300, 0.1, -2.5e-7, 5e-324, "
                          "1.7976931348623157e308, 9999999999999998.0]")
            << "[1.0, 1e+16, 1e-05, 1000000000000000.0, 123456789012345.6, -0.0, 0.0001, 1.5e+300, 0.1, -2.5e-07, "
               "5e-324, 1.7976931348623157e+308, 9999999999999998.0]";
    }

    void gosterim()
    {
        QFETCH(QByteArray, bicim);
        QFETCH(QString, gosterim);
        Deger d = iyi();
        d["bicim"] = Deger::parse(bicim.toStdString());
        QCOMPARE(nv::tkb::denetle(d), QStringList{bicim_sorunu(gosterim)});
        // The format has to be valid again before the product is tested, because a wrong format
        // ends the check. The same value then has to look the same in the second message.
        d["bicim"] = "tkb-1";
        d["urun"] = Deger::parse(bicim.toStdString());
        QCOMPARE(nv::tkb::denetle(d), QStringList{QStringLiteral("ürün ") + gosterim + QStringLiteral(" (beklenen TESSAL NUVEL)")});
    }

    // A value nested far deeper than any file holds is quoted without exhausting the stack.
    void gosterim_derin_deger()
    {
        Deger d = iyi();
        Deger derin = Deger::array();
        for (int i = 0; i < 100000; ++i)
            derin = Deger::array({std::move(derin)});
        d["bicim"] = std::move(derin);
        const QStringList sorunlar = nv::tkb::denetle(d);
        QCOMPARE(sorunlar.size(), 1);
        // Only the beginning is compared, so the test does not settle how much of the value is
        // quoted.
        QVERIFY(sorunlar.first().startsWith(QStringLiteral("biçim [[[")));
    }

    void oku_gecerli()
    {
        const std::string metin = iyi().dump(1);
        const QByteArray bayt = QByteArray::fromStdString(metin);
        // The same record as bytes, as bytes behind one byte order mark, as text, and with blanks
        // and line ends around it. All four have to give the same result.
        for (const auto& sonuc : {nv::tkb::oku(bayt), nv::tkb::oku(QByteArray("\xEF\xBB\xBF") + bayt),
                                  nv::tkb::oku(QString::fromUtf8(bayt)), nv::tkb::oku(" \n" + bayt + "\r\n\t")}) {
            QCOMPARE(sonuc.second, QStringList());
            QCOMPARE(sonuc.first, iyi());
            // The key order of the file is kept: sorted by name, "belge_adi" would come before
            // "bicim".
            QVERIFY(sonuc.first.begin().key() == "bicim");
        }
    }

    // The later of two equal keys counts; the key keeps its first place.
    void oku_tekrarlanan_anahtar()
    {
        QByteArray bayt = QByteArray::fromStdString(iyi().dump());
        // The search text has no blank after the colon, which fits the compact dump() without
        // indentation. The first value becomes -1, which the validator refuses, so an empty
        // problem list shows that the later 4 was used.
        bayt.replace("\"revizyon\":2", "\"revizyon\":-1");
        // The closing brace is cut off so that the second key can be appended to the same object.
        bayt.chop(1);
        bayt += ",\"revizyon\":4}";
        const auto sonuc = nv::tkb::oku(bayt);
        QCOMPARE(sonuc.second, QStringList());
        QCOMPARE(sonuc.first["revizyon"], Deger(4));
        // Five keys precede revizyon in the record, so it keeps index 5 although its value came
        // from the end.
        QCOMPARE(std::distance(sonuc.first.begin(), sonuc.first.find("revizyon")), 5);
    }

    void oku_sorunlu()
    {
        Deger d = iyi();
        d["revizyon"] = 1.0;
        d.erase("urun");
        const auto sonuc = nv::tkb::oku(QByteArray::fromStdString(d.dump()));
        // A record with problems is withheld altogether; the caller gets a null and the same list
        // that denetle() gives.
        QVERIFY(sonuc.first.is_null());
        QCOMPARE(sonuc.second, nv::tkb::denetle(d));
        QCOMPARE(sonuc.second.size(), 2);

        // An empty list is readable JSON, so it gets the validator's own problem and not the one
        // for unreadable input.
        const auto liste = nv::tkb::oku(QByteArray("[]"));
        QVERIFY(liste.first.is_null());
        QCOMPARE(liste.second, QStringList{NESNE_DEGIL});
    }

    void oku_okunamaz_data()
    {
        QTest::addColumn<QByteArray>("bayt");
        const QByteArray iyi_bayt = QByteArray::fromStdString(iyi().dump());
        // The first five rows are invalid UTF-8: a byte that never occurs, an overlong form of the
        // slash, an encoded surrogate, a sequence cut short and a code point above U+10FFFF. They
        // have to be refused, not replaced by substitute characters.
        QTest::newRow("ff") << QByteArray("{\"a\": \"\xFF\"}");
        QTest::newRow("fazla uzun") << QByteArray("{\"a\": \"\xC0\xAF\"}");
        QTest::newRow("vekil") << QByteArray("{\"a\": \"\xED\xA0\x80\"}");
        QTest::newRow("yarim") << QByteArray("{\"a\": \"\xC3");
        QTest::newRow("bmp otesi") << QByteArray("{\"a\": \"\xF4\x90\x80\x80\"}");
        QTest::newRow("bos") << QByteArray();
        QTest::newRow("yalniz bom") << QByteArray("\xEF\xBB\xBF");
        // One byte order mark is dropped; a second one belongs to the content and is no JSON.
        QTest::newRow("iki bom") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF") + iyi_bayt;
        QTest::newRow("kirik") << iyi_bayt.left(iyi_bayt.size() - 1);
        QTest::newRow("sonda fazlasi") << iyi_bayt + " x";
        QTest::newRow("iki deger") << iyi_bayt + iyi_bayt;
        // The length 9 is given because the constructor would otherwise stop at the NUL. A reader
        // that took the NUL for the end would accept this record.
        QTest::newRow("sonda NUL ve fazlasi") << iyi_bayt + QByteArray("\0 garbage", 9);
        QTest::newRow("sonda NUL") << iyi_bayt + QByteArray(1, '\0');
        QTest::newRow("NaN") << QByteArray("{\"revizyon\": NaN}");
        QTest::newRow("tek tirnak") << QByteArray("{'bicim': 'tkb-1'}");
        // 1e400 exceeds the range of a double, so it is an error and not infinity.
        QTest::newRow("tasan sayi") << QByteArray("[1e400]");
        QTest::newRow("100000 ac") << QByteArray(100000, '[');
        // Balanced brackets are valid JSON, so here the depth alone is the reason to refuse. The
        // input must not exhaust the stack either.
        QTest::newRow("100000 dengeli") << QByteArray(100000, '[') + QByteArray(100000, ']');
        // Each brace becomes an opening with a key, and replaced text is not searched again, so
        // there are exactly 100000 levels around the 1.
        QTest::newRow("derin nesneler") << QByteArray(100000, '{').replace("{", "{\"a\":") + "1" + QByteArray(100000, '}');
    }

    void oku_okunamaz()
    {
        QFETCH(QByteArray, bayt);
        QVERIFY(okunamadi_mi(nv::tkb::oku(bayt)));
    }

    void oku_metin_okunamaz()
    {
        const QString iyi_metin = QString::fromStdString(iyi().dump());
        // The mark is dropped from bytes but not from text that is already decoded.
        QVERIFY(okunamadi_mi(nv::tkb::oku(QChar(0xFEFF) + iyi_metin)));
        // In the compact form the first ten characters end with the quote that opens the value of
        // "bicim". The lone surrogate therefore lands inside a text, where the JSON syntax is
        // intact and the character itself is the fault.
        QVERIFY(okunamadi_mi(nv::tkb::oku(iyi_metin.left(10) + QChar(0xD800) + iyi_metin.mid(10))));
        QVERIFY(okunamadi_mi(nv::tkb::oku(QString(100000, u'['))));
    }

    // The depth bound leaves room for any file the program writes, and more.
    void oku_derin_kapak()
    {
        Deger d = iyi();
        Deger derin = "dip";
        // Builds 200 objects inside one another. They are put under kapak because its content is
        // not checked, so the reader's depth bound is what is tested.
        for (int i = 0; i < 200; ++i)
            derin = Deger::object({{"k", std::move(derin)}});
        d["kapak"] = derin;
        const auto sonuc = nv::tkb::oku(QByteArray::fromStdString(d.dump()));
        QCOMPARE(sonuc.second, QStringList());
        QCOMPARE(sonuc.first, d);
    }

    // Brackets inside texts do not count as nesting.
    void oku_koseli_metin()
    {
        Deger d = iyi();
        // The text ends with a backslash, a quote and a brace. Dumped, the first two are escaped,
        // so a depth count that mistook the escaped quote for the end of the text would go wrong
        // here.
        blok(d, 1)["metin"]["tr"] = std::string(5000, '[') + "\\\"{";
        const auto sonuc = nv::tkb::oku(QByteArray::fromStdString(d.dump()));
        QCOMPARE(sonuc.second, QStringList());
    }

    // Sibling products load the library by its path and use the C names.
    void paylasilan_kutuphane()
    {
        QLibrary kutuphane(QStringLiteral(NV_TKB_KUTUPHANE));
        QVERIFY2(kutuphane.load(), qPrintable(kutuphane.errorString()));

        using Denetle = char* (*)(const char*);
        using Oku = char* (*)(const char*, size_t);
        using Birak = void (*)(char*);
        // The address of the symbol is used as the text itself, so the library has to export
        // character arrays, not pointers to them.
        const auto* bicim = reinterpret_cast<const char*>(kutuphane.resolve("BICIM"));
        const auto* uzanti = reinterpret_cast<const char*>(kutuphane.resolve("UZANTI"));
        const auto denetle = reinterpret_cast<Denetle>(kutuphane.resolve("denetle"));
        const auto oku = reinterpret_cast<Oku>(kutuphane.resolve("oku"));
        const auto birak = reinterpret_cast<Birak>(kutuphane.resolve("tkb_birak"));
        // resolve() gives null for an unknown name, so all five are checked before the first use.
        QVERIFY(bicim && uzanti && denetle && oku && birak);
        QCOMPARE(QString::fromUtf8(bicim), nv::tkb::BICIM);
        QCOMPARE(QString::fromUtf8(uzanti), nv::tkb::UZANTI);

        // Takes over a buffer returned by the library. The text, which ends at its NUL, is copied
        // first and the buffer is then given back through the library's own tkb_birak, once per
        // call.
        auto al = [&](char* p) {
            const QByteArray metin(p);
            birak(p);
            return Deger::parse(metin.toStdString());
        };

        QCOMPARE(al(denetle(iyi().dump().c_str())), Deger::array());
        Deger kotu = iyi();
        // With no columns the row of two cells fails as well, so this gives two problems; product
        // and document number add one each, four in all. The product name also takes letters
        // beyond ASCII through the C interface.
        blok(kotu, 2)["sutunlar"] = Deger::array();
        kotu["urun"] = "ÇALIŞKAN";
        kotu["belge_no"] = "KK-01";
        Deger beklenen = Deger::array();
        // The qualified name calls the C++ function; plain denetle is the pointer resolved from
        // the library here. Both have to report the same problems in the same order.
        for (const QString& s : nv::tkb::denetle(kotu))
            beklenen.push_back(s.toStdString());
        QCOMPARE(beklenen.size(), std::size_t(4));
        QCOMPARE(al(denetle(kotu.dump().c_str())), beklenen);
        // The C function receives text rather than a parsed value, so unreadable JSON comes back
        // as a single problem in the list.
        const Deger okunamaz = al(denetle("{"));
        QCOMPARE(okunamaz.size(), std::size_t(1));
        QVERIFY(okunamaz[0].get<std::string>().rfind("okunamadı: ", 0) == 0);

        const QByteArray bayt = "\xEF\xBB\xBF" + QByteArray::fromStdString(iyi().dump(1));
        // The byte count is passed along, so the input does not depend on a closing NUL. The
        // answer is an object with the record under "veri" and the problems under "sorunlar".
        const Deger okunan = al(oku(bayt.constData(), static_cast<size_t>(bayt.size())));
        QCOMPARE(okunan["sorunlar"], Deger::array());
        QCOMPARE(okunan["veri"], iyi());
        QVERIFY(okunan["veri"].begin().key() == "bicim");

        const Deger bozuk = al(oku("\xFF", 1));
        // As in the C++ pair, unreadable input gives a null record next to one problem.
        QVERIFY(bozuk["veri"].is_null());
        QCOMPARE(bozuk["sorunlar"].size(), std::size_t(1));
    }
};

QTEST_GUILESS_MAIN(TestTkb)
#include "test_tkb.moc"
