#include <QTemporaryDir>
#include <QtTest>
#include <functional>

#include "aile_deneme.h"
#include "nv/belge.h"
#include "nv/json.h"
#include "nv/sozluk.h"
#include "nv/sozluk_bag.h"

using namespace nv;
using belge::Belge;
using belge::DenetimSonucu;
using belge::Sorun;
using json::Deger;

// QTest::addColumn and QFETCH carry values through QVariant, so a Deger column needs this
// registration.
Q_DECLARE_METATYPE(Deger)

namespace {

const QString PAKET_AILE = QStringLiteral(NV_AILE_PAKET);

// Hands back a copy as a QString, so a test can keep the identifier while it goes on adding
// blocks.
QString kimligi(const Deger& b) { return json::q(b.at("kimlik").get<std::string>()); }

// Both language keys are set even when a text is empty. Cases where a key is absent or null are
// therefore written as JSON with Deger::parse.
Deger metin(const char* tr, const char* en)
{
    Deger m = Deger::object();
    m["tr"] = tr;
    m["en"] = en;
    return m;
}

// Puts each problem on its own line as identifier and text. The tests pass this as the failure
// message, so a failed run shows the whole list and not just the one check that broke.
QString sorunlari_yaz(const DenetimSonucu& s)
{
    QStringList l;
    for (const Sorun& x : s)
        l.append(x.kimlik + QStringLiteral(" | ") + x.metin);
    return l.join(QLatin1Char('\n'));
}

}  // namespace

class BelgeDenetimTest : public QObject {
    Q_OBJECT

    AileDeneme deneme{QStringLiteral(NV_AILE_DENEME)};

private Q_SLOTS:
    // Qt Test calls this before each slot and again before each row of a data-driven one.
    void init()
    {
        qputenv("TS_NUVEL_AILE", PAKET_AILE.toUtf8());
        sozluk_bag::test::bilesen_yolu(std::nullopt);
        sozluk_bag::test::sifirla();
        deneme.temizle();
    }

    // ------------------------------------------------------------ missing translations

    void cevirisi_eksik_data()
    {
        // Columns must be declared before rows, and the values of a row must follow in the same
        // order and types. A plain string literal is stored as a QString, which is why "en" fits
        // the dil column.
        QTest::addColumn<Deger>("deger");
        QTest::addColumn<QString>("dil");
        QTest::addColumn<bool>("eksik");
        // A gap exists when the value is an object and the requested language is empty, blank,
        // absent or null in it.
        QTest::newRow("boş en") << Deger::parse(R"({"tr": "a", "en": ""})") << "en" << true;
        QTest::newRow("yalnız boşluk") << Deger::parse(R"({"tr": "a", "en": " \t\n"})") << "en" << true;
        QTest::newRow("en yok") << Deger::parse(R"({"tr": "a"})") << "en" << true;
        QTest::newRow("en null") << Deger::parse(R"({"tr": "a", "en": null})") << "en" << true;
        // The other language plays no part: with both empty, asking for "tr" still reports a gap,
        // and a filled "en" is not a gap just because "tr" is empty.
        QTest::newRow("iki dil boş, tr") << Deger::parse(R"({"tr": "", "en": ""})") << "tr" << true;
        QTest::newRow("dolu") << Deger::parse(R"({"tr": "a", "en": "b"})") << "en" << false;
        QTest::newRow("öbür dil önemsiz") << Deger::parse(R"({"tr": "", "en": "b"})") << "en" << false;
        // A value that is not an object has no language slots, so it cannot lack one, even when it
        // is an empty string. The list row shows that the function does not descend into elements:
        // its inner object has no "en", yet the answer is false.
        QTest::newRow("düz metin") << Deger("BLG-1") << "en" << false;
        QTest::newRow("boş düz metin") << Deger("") << "en" << false;
        QTest::newRow("null") << Deger() << "en" << false;
        QTest::newRow("sayı") << Deger(5) << "en" << false;
        QTest::newRow("liste") << Deger::parse(R"([{"tr": "a"}])") << "en" << false;
    }
    void cevirisi_eksik()
    {
        QFETCH(Deger, deger);
        QFETCH(QString, dil);
        QFETCH(bool, eksik);
        QCOMPARE(belge::cevirisi_eksik(deger, dil), eksik);
    }

    // Walks from simple blocks to tables and collects the identifiers expected in each language's
    // list. A block counts once however many gaps it has.
    void eksik_ceviriler()
    {
        Belge b;
        const QString tamam = kimligi(b.blok_ekle("paragraf", std::nullopt, metin("Metin", "Text")));
        const QString bos_en = kimligi(b.blok_ekle("paragraf", std::nullopt, metin("Metin", "  ")));
        const QString resim = kimligi(b.blok_ekle("resim"));
        // The reference is used up before the next blok_ekle, so nothing here relies on it staying
        // valid. A block with no text key at all is expected as a gap in both languages, although
        // cevirisi_eksik() answers false for a null value.
        Deger& metinsiz_ = b.blok_ekle("ek");
        metinsiz_.erase("metin");
        const QString metinsiz = kimligi(metinsiz_);
        // A table whose text is filled and one heading lacks its English: once.
        const QString tablo = kimligi(b.blok_ekle(
            "tablo", std::nullopt, metin("Tablo", "Table"),
            Deger::parse(R"({"sutunlar": [{"tr": "A", "en": "A"}, {"tr": "B", "en": ""}, {"tr": "C", "en": ""}],
                             "satirlar": [["düz", {"tr": "x", "en": ""}], "satır değil"]})")));
        // Plain headings and cells are never missing; a Turkish-only gap shows in "tr".
        const QString tablo_tr = kimligi(
            b.blok_ekle("tablo", std::nullopt, metin("Tablo", "Table"),
                        Deger::parse(R"({"sutunlar": ["düz", ""], "satirlar": [["", {"tr": "", "en": "y"}]]})")));
        // Text and heading both missing: still once.
        const QString iki_kez = kimligi(b.blok_ekle("tablo", std::nullopt, metin("Tablo", ""),
                                                    Deger::parse(R"({"sutunlar": [{"tr": "B", "en": ""}]})")));
        // A row that is not a list is skipped; a paragraph's headings are never looked at.
        b.blok_ekle("tablo", std::nullopt, metin("Tablo", "Table"),
                    Deger::parse(R"({"satirlar": [{"tr": "x", "en": ""}]})"));
        b.blok_ekle("paragraf", std::nullopt, metin("Metin", "Text"),
                    Deger::parse(R"({"sutunlar": [{"tr": "B", "en": ""}]})"));
        Q_UNUSED(tamam);

        // Identifiers come in block order. The first table has gaps in headings B and C and in one
        // cell, yet appears once, which gives five entries in total.
        QCOMPARE(b.eksik_ceviriler(), (QStringList{bos_en, resim, metinsiz, tablo, iki_kez}));
        // The paragraph with blank English drops out because its Turkish is filled, while tablo_tr
        // enters through the single cell whose "tr" is empty.
        QCOMPARE(b.eksik_ceviriler(QStringLiteral("tr")), (QStringList{resim, metinsiz, tablo_tr}));
        QCOMPARE(b.eksik_sayisi(), 5);
        // No text here has a "de" key, so a language the document does not use is reported as
        // missing and not treated as an error.
        QVERIFY(!b.eksik_ceviriler(QStringLiteral("de")).isEmpty());
    }

    void eksik_kapak_ve_sayisi()
    {
        Belge b;
        // A new document starts with nothing to translate, also for a language it has never seen.
        for (const char* dil : {"en", "tr", "de"})
            QCOMPARE(b.eksik_sayisi(QString::fromLatin1(dil)), 0);
        b.kapak = Deger::parse(R"({"proje_adi": {"tr": "", "en": "P"}, "belge_no": "BLG-1", "firma": "",
                                   "belge_adi": {"tr": "Ad"}, "makine": {"tr": "M", "en": "M"},
                                   "renk": {"tr": "Mavi", "en": " "}})");
        // belge_adi has no "en" key and renk has a blank one. The empty firma is plain text, so it
        // is not a gap.
        QCOMPARE(b.eksik_kapak(), (QStringList{"belge_adi", "renk"}));
        QCOMPARE(b.eksik_kapak(QStringLiteral("tr")), QStringList{"proje_adi"});
        b.blok_ekle("paragraf", std::nullopt, metin("Metin", ""));
        // The count adds cover and blocks: belge_adi, renk and the new paragraph make 3 for
        // English. For Turkish only proje_adi remains, because the paragraph's Turkish is filled.
        QCOMPARE(b.eksik_sayisi(QStringLiteral("en")), 3);
        QCOMPARE(b.eksik_sayisi(QStringLiteral("tr")), 1);
    }

    // ------------------------------------------------------------ assessment

    void degerlendirme_yaz()
    {
        Belge b;
        // The return value tells whether anything changed. Clearing an assessment that is already
        // empty changes nothing, so the document must not become marked as modified.
        QVERIFY(!b.degerlendirme_yaz(std::nullopt));
        QVERIFY(!b.degisti_mi);
        QVERIFY(b.degerlendirme_yaz(QStringLiteral("uygun")));
        QVERIFY(b.degisti_mi);
        QCOMPARE(b.degerlendirme, Deger::parse(R"({"sonuc": "uygun"})"));
        // Lowered by hand so that the next check can see whether writing the same value raises it
        // again.
        b.degisti_mi = false;
        QVERIFY(!b.degerlendirme_yaz(QStringLiteral("uygun")));
        QVERIFY(!b.degisti_mi);
        // Every listed result must be accepted, since a refusal would throw and fail the slot. The
        // last write stays, so the comparison below also pins "uygun_degil" as the final entry of
        // SONUCLAR.
        for (const QString& s : belge::SONUCLAR)
            b.degerlendirme_yaz(s);
        QCOMPARE(b.degerlendirme, Deger::parse(R"({"sonuc": "uygun_degil"})"));
        // Clearing leaves an empty object, not null.
        QVERIFY(b.degerlendirme_yaz(std::nullopt));
        QCOMPARE(b.degerlendirme, Deger::object());

        // The whole map is replaced, keys a file carried included.
        Deger veri = Belge().veri();
        veri["degerlendirme"] = Deger::parse(R"({"sonuc": "uygun", "not": "eski"})");
        Belge c(veri);
        // The result is the same "uygun", yet this counts as a change because the extra "not" key
        // disappears. Comparing the result alone would wrongly answer false.
        QVERIFY(c.degerlendirme_yaz(QStringLiteral("uygun")));
        QCOMPARE(c.degerlendirme, Deger::parse(R"({"sonuc": "uygun"})"));
    }

    void degerlendirme_reddi_data()
    {
        QTest::addColumn<QString>("deger");
        // An empty string is refused, unlike std::nullopt, which clears the assessment.
        QTest::newRow("boş") << QString();
        QTest::newRow("bilinmeyen") << QStringLiteral("iyi");
        QTest::newRow("büyük harf") << QStringLiteral("Uygun");
    }
    void degerlendirme_reddi()
    {
        QFETCH(QString, deger);
        Belge b;
        // A valid value is stored first and the flag lowered, so the checks at the end can show
        // that a refused write leaves both untouched.
        b.degerlendirme_yaz(QStringLiteral("kosullu"));
        b.degisti_mi = false;
        try {
            b.degerlendirme_yaz(deger);
            // QFAIL also leaves the slot, so the checks after the catch block run only when the
            // expected exception came.
            QFAIL("refused value accepted");
        } catch (const belge::BelgeHatasi& h) {
            QCOMPARE(h.ileti(), QStringLiteral("Değerlendirme sonucu tanınmadı: ") + deger);
        }
        QCOMPARE(b.degerlendirme, Deger::parse(R"({"sonuc": "kosullu"})"));
        QVERIFY(!b.degisti_mi);
    }

    // ------------------------------------------------------------ cover values

    void kapak_degeri()
    {
        Belge b;
        b.kapak =
            Deger::parse(R"({"belge_adi": {"tr": "Kılavuz", "en": ""}, "makine": {"tr": "Makine", "en": "Machine"},
                                   "firma": "ÖRNEK A.Ş."})");
        // An empty English text falls back to the Turkish one, so the reader gets a value even
        // where eksik_kapak() would report a gap.
        QCOMPARE(b.kapak_degeri(QStringLiteral("belge_adi"), QStringLiteral("en")), QStringLiteral("Kılavuz"));
        QCOMPARE(b.kapak_degeri(QStringLiteral("makine"), QStringLiteral("en")), QStringLiteral("Machine"));
        QCOMPARE(b.kapak_degeri(QStringLiteral("makine")), QStringLiteral("Makine"));
        // Plain text has no languages and is returned as it is for the one asked.
        QCOMPARE(b.kapak_degeri(QStringLiteral("firma"), QStringLiteral("en")), QStringLiteral("ÖRNEK A.Ş."));
        // A key the cover does not hold gives an empty string here. The next slot makes the same
        // call without the component and gets an exception, so callers must be ready for both
        // outcomes.
        QCOMPARE(b.kapak_degeri(QStringLiteral("yok")), QString());
    }

    void kapak_degeri_bilesensiz()
    {
        QTemporaryDir bos;
        // The temporary directory is empty, so this path names a file that does not exist. The
        // error message must carry the path in full.
        const QString yol = bos.path() + QStringLiteral("/betikler/") + sozluk_bag::BILESEN_DOSYASI;
        sozluk_bag::test::bilesen_yolu(yol);
        Belge b;
        try {
            b.kapak_degeri(QStringLiteral("yok"));
            QFAIL("no error without the component");
        } catch (const sozluk_bag::AileBulunamadi& h) {
            QCOMPARE(h.ileti(), QStringLiteral("Aile sözlüğü bulunamadı: ") + yol);
        }
    }

    // ------------------------------------------------------------ the document check

    void denetle_bloga_baglar_data()
    {
        // The binding rule under test: the text starts with exactly "blok " and then a "b" with
        // eight more characters, after which the identifier has to end. If any part fails, the
        // problem belongs to the document.
        QTest::addColumn<QString>("sorun");
        QTest::addColumn<QString>("kimlik");  // empty: the document's own
        const QString b = QStringLiteral("b1234abcd");
        QTest::newRow("iki nokta") << QStringLiteral("blok b1234abcd: Türkçe metin boş") << b;
        QTest::newRow("boşluk") << QStringLiteral("blok b1234abcd bilinmeyen tür") << b;
        QTest::newRow("metin sonu") << QStringLiteral("blok b1234abcd") << b;
        QTest::newRow("tire") << QStringLiteral("blok b1234abcd-x") << b;
        // A mark that combines with the last character is neither a letter nor
        // a digit: the identifier ends before it (as before PCRE2 10.43's \b).
        QTest::newRow("bileşik işaret") << QString::fromUtf8("blok b1234abcd\xCC\x81 x") << b;
        QTest::newRow("aralıklı bileşik işaret") << QString::fromUtf8("blok b1234abcd\xE0\xA4\x83 x") << b;
        QTest::newRow("alt çizgi olmayan bağlayıcı") << QString::fromUtf8("blok b1234abcd\xE2\x80\xBF x") << b;
        // From here on no block is named. A letter or digit of another script, a superscript digit
        // or an underscore directly after the eight characters continues the word, so cutting it
        // there would blame a block the text does not mean.
        QTest::newRow("ardından harf") << QStringLiteral("blok b1234abcdé bozuk") << QString();
        QTest::newRow("ardından Arapça rakam") << QString::fromUtf8("blok b1234abcd\xD9\xA3 x") << QString();
        QTest::newRow("ardından üst simge rakam") << QStringLiteral("blok b1234abcd² x") << QString();
        QTest::newRow("ardından Çince harf") << QStringLiteral("blok b1234abcd中 x") << QString();
        QTest::newRow("ardından alt çizgi") << QStringLiteral("blok b1234abcd_x") << QString();
        // Nine characters after the "b" are one too many. The first eight must not be taken as a
        // shorter identifier.
        QTest::newRow("dokuz karakter") << QStringLiteral("blok b1234abcde: x") << QString();
        QTest::newRow("büyük harfli kimlik") << QStringLiteral("blok b1234aBcd: x") << QString();
        QTest::newRow("Blok") << QStringLiteral("Blok b1234abcd: x") << QString();
        QTest::newRow("iki boşluk") << QStringLiteral("blok  b1234abcd: x") << QString();
        QTest::newRow("başta değil") << QStringLiteral("belge: blok b1234abcd: x") << QString();
        QTest::newRow("kapak") << QStringLiteral("kapak alanı tanınmadı: 'renk'") << QString();
    }
    void denetle_bloga_baglar()
    {
        QFETCH(QString, sorun);
        QFETCH(QString, kimlik);
        sozluk_bag::test::bilesen_yolu(deneme.yol());
        deneme.ayarla_json("belge_denetimi", Deger::array({json::s(sorun)}));
        Belge b;  // the identifier is taken from the text, not looked up
        const DenetimSonucu s = b.denetle(sozluk_bag::sozluk());
        // The document's identifier is not known when the rows are built, so an empty column is
        // replaced by it here. Comparing the whole list also shows that the text arrives unchanged
        // and that a new Belge has a type which adds no problem.
        QCOMPARE(s, (DenetimSonucu{Sorun{kimlik.isEmpty() ? b.kimlik : kimlik, sorun}}));
    }

    void denetle_sira_ve_belge_turu()
    {
        sozluk_bag::test::bilesen_yolu(deneme.yol());
        deneme.ayarla("belge_denetimi", QByteArray(R"(["kapak bozuk", "blok b0000000a: b", "blok b0000000b: c"])"));
        Belge b;
        b.blok_ekle("paragraf", std::nullopt, metin("Metin", "Text"));
        // A type that is not known, so that denetle() has a problem of its own to add to the three
        // from the family check.
        b.tur = QStringLiteral("kitap");
        // Taken before the check and compared twice: with what the family check received, and with
        // the document afterwards.
        const Deger once = b.veri();
        const DenetimSonucu s = b.denetle(sozluk_bag::sozluk());
        // The family's problems keep the order they were given in, and the type problem comes last
        // under the document's identifier.
        QCOMPARE(s, (DenetimSonucu{Sorun{b.kimlik, "kapak bozuk"}, Sorun{"b0000000a", "blok b0000000a: b"},
                                   Sorun{"b0000000b", "blok b0000000b: c"}, Sorun{b.kimlik, "belge türü 'kitap'"}}));
        // The family check got the document's file data; nothing changed.
        QCOMPARE(deneme.son("belge_denetimi")[0].dump(), once.dump());
        QCOMPARE(b.veri().dump(), once.dump());

        // Known type, no family problem: passes.
        deneme.ayarla("belge_denetimi", QByteArray("[]"));
        b.tur = QStringLiteral("hesap_raporu");
        QVERIFY(b.denetle(sozluk_bag::sozluk()).isEmpty());
        // Types are compared with case: one capital letter makes a known type unknown.
        b.tur = QStringLiteral("Hesap_raporu");
        QCOMPARE(b.denetle(sozluk_bag::sozluk()), (DenetimSonucu{Sorun{b.kimlik, "belge türü 'Hesap_raporu'"}}));

        // An error of the family check passes on.
        deneme.ayarla("belge_denetimi", "denetim çöktü", AILE_HATA_DIGER);
        try {
            b.denetle(sozluk_bag::sozluk());
            QFAIL("the check's error was swallowed");
        } catch (const sozluk_bag::AileHatasi& h) {
            QCOMPARE(h.ileti(), QStringLiteral("denetim çöktü"));
        }
    }

    // Runs against the package, so it also depends on the terms and cover keys defined there. Many
    // English texts are left empty on purpose: untranslated text is no problem for denetle(), only
    // for the translation lists.
    void temiz_belge_gecer()
    {
        Belge b;
        b.kapak = Deger::parse(R"({"belge_adi": {"tr": "Kılavuz", "en": "Manual"}, "makine": "ŞDM-200",
                                   "tam_yuk_akimi": "{terim:Tam Yük Akımı} 16 A"})");
        b.blok_ekle("baslik", std::nullopt, metin("Kullanım Kılavuzu", ""));
        b.blok_ekle("bolum", std::nullopt, metin("Giriş", "Introduction"));
        // The field reference names the cover key "makine", which is filled above.
        b.blok_ekle("paragraf", std::nullopt, metin("{terim:KORUMA İLETKENİ} {alan:makine} gövdesine bağlanır.", ""));
        // Level 2 directly follows a section without an explicit level, which is allowed. The
        // later tests show that level 3 in that place is not.
        b.blok_ekle("bolum", std::nullopt, metin("Güvenlik", ""), Deger::parse(R"({"duzey": 2})"));
        b.blok_ekle("guvenlik_uyarisi", std::nullopt, metin("Kapak açıkken uzanmayın.", ""),
                    Deger::parse(R"({"uyari_duzeyi": "tehlike"})"));
        b.blok_ekle("bolum", std::nullopt, metin("Teknik veriler", ""));
        b.blok_ekle(
            "tablo", std::nullopt, Deger(),
            Deger::parse(R"({"sutunlar": [{"tr": "Özellik", "en": ""}], "satirlar": [["{terim:Yalıtım Direnci}"]]})"));
        // A picture and an attachment without any text pass, whereas a paragraph with blank
        // Turkish is reported.
        b.blok_ekle("resim", std::nullopt, Deger(), Deger::parse(R"({"gorunum": "golgeli"})"));
        b.blok_ekle("ek");
        const DenetimSonucu s = b.denetle(sozluk_bag::sozluk());
        QVERIFY2(s.isEmpty(), qPrintable(sorunlari_yaz(s)));
    }

    // Builds file data in which one identifier occurs three times: in the live block and in two
    // history entries. That must not count as a duplicate.
    void gecmisli_belge_gecer()
    {
        Belge b;
        const QString k = kimligi(b.blok_ekle("paragraf", std::nullopt, metin("Yeni metin", "New text")));
        Deger veri = b.veri();
        // A copy, so changing its text leaves the live block alone.
        Deger eski = veri["bloklar"][0];
        eski["metin"]["tr"] = "Eski metin";
        // Copied before the change stamp is set, so one history entry carries only "degisti" and
        // the other only "silindi".
        Deger silinen = eski;
        eski["degisti"] = "01.01.2026 10:00";
        silinen["silindi"] = "02.01.2026 10:00";
        veri["gecmis"] = Deger::array({eski, silinen});
        veri["bloklar"][0]["surum"] = 2;
        const Belge c(veri);
        // The set compared here holds just the live block's identifier, although history repeats
        // it.
        QCOMPARE(c.kimlikler(), QSet<QString>{k});
        const DenetimSonucu s = c.denetle(sozluk_bag::sozluk());
        QVERIFY2(s.isEmpty(), qPrintable(sorunlari_yaz(s)));
    }

    void bozuk_kimlik_belgeye_duser()
    {
        // A malformed identifier that starts like a valid one names no block:
        // its problems stay with the document, not with the block it resembles.
        Belge b;
        const QString k = kimligi(b.blok_ekle("paragraf", std::nullopt, metin("Metin", "Text")));
        Deger& bozuk = b.blok_ekle("paragraf", std::nullopt, metin(" ", "Text"));
        // A valid identifier followed by a hyphen. In a message starting with "blok " it would be
        // read as the first paragraph's, since a hyphen ends an identifier.
        bozuk["kimlik"] = json::s(k + QStringLiteral("-2"));
        Deger& bozuk2 = b.blok_ekle("bolum", std::nullopt, metin("Bölüm", ""), Deger::parse(R"({"duzey": 3})"));
        bozuk2["kimlik"] = json::s(k + QStringLiteral(" x"));

        const DenetimSonucu s = b.denetle(sozluk_bag::sozluk());
        const QString hepsi = sorunlari_yaz(s);
        // The paragraph has a blank Turkish text and a malformed identifier; the section has level
        // 3 with no section before it and a malformed identifier.
        QCOMPARE(s.size(), 4);  // two of the paragraph, two of the section
        for (const Sorun& x : s) {
            QVERIFY2(x.kimlik == b.kimlik, qPrintable(hepsi));
            // Blocks with a malformed identifier are named by position, counted from 1. Such a
            // text does not start with "blok ", so it cannot be bound to another block.
            QVERIFY2(x.metin.startsWith(QStringLiteral("2. blok (kimlik '") + k + QStringLiteral("-2'): ")) ||
                         x.metin.startsWith(QStringLiteral("3. blok (kimlik '") + k + QStringLiteral(" x'): ")),
                     qPrintable(hepsi));
        }
    }

    // Plants seven separate faults in one document and checks that each lands on the right block
    // or on the document itself.
    void aile_sorunlari_bloklara_duser()
    {
        Belge b;
        b.kapak = Deger::parse(R"({"makine": "M", "renk": "mavi"})");
        const QString tur = kimligi(b.blok_ekle("kutu", std::nullopt, metin("Kutu", "")));
        const QString bos = kimligi(b.blok_ekle("paragraf", std::nullopt, metin("  ", "Text")));
        const QString ilk = kimligi(b.blok_ekle("bolum", std::nullopt, metin("Bir", "")));
        const QString atlayan =
            kimligi(b.blok_ekle("bolum", std::nullopt, metin("Üç", ""), Deger::parse(R"({"duzey": 3})")));
        const QString terim =
            kimligi(b.blok_ekle("paragraf", std::nullopt, metin("{terim:Uçan Halı} ve {terim:Klemens}", "")));
        Deger& ikiz = b.blok_ekle("paragraf", std::nullopt, metin("İkiz", ""));
        // Gives the sixth block the identifier of the fifth, so the duplicate is reported under an
        // identifier both share.
        ikiz["kimlik"] = json::s(terim);
        Deger& bozuk = b.blok_ekle("paragraf", std::nullopt, metin("Bozuk kimlik", ""));
        bozuk["kimlik"] = "B-1";
        Q_UNUSED(ilk);

        const DenetimSonucu s = b.denetle(sozluk_bag::sozluk());
        const QString hepsi = sorunlari_yaz(s);
        // Looks for a problem with this identifier whose text contains the given part, which
        // leaves the rest of the package's wording free to change.
        const auto var_mi = [&](const QString& kimlik, const QString& parca) {
            for (const Sorun& x : s)
                if (x.kimlik == kimlik && x.metin.contains(parca))
                    return true;
            return false;
        };
        QVERIFY2(var_mi(tur, QStringLiteral("'kutu'")), qPrintable(hepsi));
        QVERIFY2(var_mi(bos, QStringLiteral("Türkçe metin boş")), qPrintable(hepsi));
        QVERIFY2(var_mi(atlayan, QStringLiteral("bölüm düzeyi 3")), qPrintable(hepsi));
        QVERIFY2(var_mi(terim, QStringLiteral("'Uçan Halı'")), qPrintable(hepsi));
        // Both terms stand in the same paragraph; only the unknown one may be reported.
        QVERIFY2(!var_mi(terim, QStringLiteral("Klemens")), qPrintable(hepsi));
        QVERIFY2(var_mi(terim, QStringLiteral("kimlik")), qPrintable(hepsi));       // duplicated
        QVERIFY2(var_mi(b.kimlik, QStringLiteral("7. blok (kimlik 'B-1'): ")), qPrintable(hepsi));  // malformed
        QVERIFY2(var_mi(b.kimlik, QStringLiteral("'renk'")), qPrintable(hepsi));    // unknown cover key
        QVERIFY2(!var_mi(b.kimlik, QStringLiteral("'makine'")), qPrintable(hepsi));
        // Checks the link from the other side: a problem assigned to a block must name that same
        // block at the start of its text.
        for (const Sorun& x : s)
            if (x.kimlik != b.kimlik)
                QVERIFY2(x.metin.startsWith(QStringLiteral("blok ") + x.kimlik), qPrintable(x.metin));
        // Unknown block type, blank Turkish, level jump, unknown term, duplicate identifier,
        // malformed identifier and unknown cover key make seven. The exact count catches extra
        // reports that the searches above would miss.
        QCOMPARE(s.size(), 7);
    }
};

// Runs the slots with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(BelgeDenetimTest)
#include "test_belge_denetim.moc"
