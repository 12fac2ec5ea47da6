// Taking Karvo's document information into a document: section placement,
// the standards and offer tables, the preview, its text and applying it.
#include <QtTest>

#include <ctime>

#include "ortak.h"
#include "nv/belge.h"
#include "nv/dosya.h"
#include "nv/json.h"
#include "nv/karvo_bag.h"
#include "nv/sozluk_bag.h"
#include "nv/taslak.h"
#include "nv/zaman.h"

using namespace nv;
using belge::Belge;
using belge::BelgeHatasi;
using json::Deger;
using karvo_bag::ManagementInfoRead;
using karvo_bag::ManagementPreview;
using ortak::anahtarlar;
using ortak::duz;
using ortak::js;

// Lets a Deger be a column in the data tables below, since QFETCH takes its values out of a
// QVariant.
Q_DECLARE_METATYPE(Deger)

namespace {

// Both macros have to expand to string literals; the one on the next line is joined with "/karvo"
// at compile time.
const QString PAKET = QStringLiteral(NV_PAKET_TASLAKLAR);
const QString VERI = QStringLiteral(NV_TEST_VERI "/karvo");

// Reads the file afresh on each call, so a slot can change its copy without affecting another.
// This one is information for a user guide, the next for technical requirements.
Deger kilavuz_verisi() { return json::oku(dosya::oku(VERI + "/BLG-2026-0112.tbb.json")); }
Deger sartname_verisi() { return json::oku(dosya::oku(VERI + "/BLG-2026-0120.tbb.json")); }

// Builds the result of reading an information file without touching the disk. A non-empty hatalar
// makes it a read that failed, and a null veri one that brought no data. The file name is what the
// preview text prints on its first line.
ManagementInfoRead bilgi(const Deger& veri, const QStringList& hatalar = {})
{
    ManagementInfoRead r;
    r.veri = veri;
    r.hatalar = hatalar;
    r.sha256 = QString(64, QLatin1Char('a'));
    r.dosya = QStringLiteral("BLG.tbb.json");
    return r;
}

// A document of blocks given as JSON (identifiers b00000000, ... by position).
Belge belge_(const QString& tur, const Deger& bloklar)
{
    Belge b;
    b.tur = tur;
    b.diller = js("['tr', 'en']");
    Deger l = Deger::array();
    int i = 0;
    // Taken by value, so adding an identifier does not change the caller's block.
    for (Deger blok : bloklar) {
        // A block that brings its own identifier keeps it.
        if (!blok.contains("kimlik"))
            blok["kimlik"] = json::s(QStringLiteral("b%1").arg(i, 8, 10, QLatin1Char('0')));
        // Counts blocks that brought an identifier too, so the number in a generated identifier is
        // the block's position: the block at index 4 is b00000004.
        ++i;
        l.push_back(std::move(blok));
    }
    b.bloklar = belge::Bloklar::json_den(l);
    return b;
}

// A block with text in both languages. A missing translation is stored as an empty string, so the
// key "en" is there in either case.
Deger blok(const char* tur, const QString& tr, const QString& en = {})
{
    Deger b = Deger::object();
    b["tur"] = tur;
    b["metin"] = Deger::object();
    b["metin"]["tr"] = json::s(tr);
    b["metin"]["en"] = json::s(en);
    return b;
}

}  // namespace

// Covers the way from Karvo's information to a changed document: finding sections, building table
// rows, previewing and applying. The slots build their own documents but share process-wide state:
// the template folder, the clock and the unit list. Qt Test runs them in the order of declaration,
// so a slot that changes shared state has to restore it or come last.
class KarvoAktarTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the other slots and fixes what would differ from machine to machine: time
    // zone, family package, templates and clock.
    void initTestCase()
    {
        // Set in the environment first and then taken over by tzset; without that call the C
        // library may keep the zone it had already read.
        qputenv("TZ", "UTC");
        tzset();
        qputenv("TS_NUVEL_AILE", QByteArray(NV_AILE_PAKET));
        sozluk_bag::test::sifirla();
        // The slots create documents with taslak::yeni_belge, so the packaged templates are copied
        // to the folder taslak uses.
        ortak::klasoru_kopyala(PAKET, taslak::KLASOR());
        // Slots below compare the recorded time with this moment; the record shows it to the
        // minute, as 03.03.2026 09:05.
        zaman::saat_ayarla([] { return QDateTime(QDate(2026, 3, 3), QTime(9, 5, 7), Qt::UTC); });
    }
    // An empty function takes the place of the fixed clock.
    void cleanupTestCase() { zaman::saat_ayarla({}); }

    // ---------------------------------------------------------------- sections

    void bolum_sirasi_data()
    {
        QTest::addColumn<QString>("tr");
        QTest::addColumn<bool>("bulunur");
        QTest::newRow("aynı") << "Uyulacak standartlar" << true;
        // White space at the end of a heading is ignored, including a no-break space and a line
        // break.
        QTest::newRow("sonda boşluk, satır") << QStringLiteral("Uyulacak standartlar \u00A0\n") << true;
        // Case has to match. Nothing is folded, so the dotted and dotless i raise no question.
        QTest::newRow("küçük") << "uyulacak standartlar" << false;
        QTest::newRow("büyük") << "UYULACAK STANDARTLAR" << false;
        // Inner white space is compared as it stands: two blanks are not one.
        QTest::newRow("iki boşluk") << "Uyulacak  standartlar" << false;
        QTest::newRow("başka") << "Standartlar" << false;
    }
    void bolum_sirasi()
    {
        QFETCH(QString, tr);
        QFETCH(bool, bulunur);
        // The heading is put second, so a hit is 1 and can't be mistaken for a zero left by
        // default. The English title is the same in each row, so the rows that must fail also show
        // that the Turkish text decides.
        const Belge b = belge_("teknik_sartname", Deger::array({blok("paragraf", "x"), blok("bolum", tr, "Applicable standards")}));
        QCOMPARE(karvo_bag::bolum_sirasi(b, karvo_bag::STANDART_BOLUMU), bulunur ? std::optional<int>(1) : std::nullopt);
        // The shorthand must give the same answer as the general search, in the rows without a
        // match as well.
        QCOMPARE(karvo_bag::standart_bolumu(b), karvo_bag::bolum_sirasi(b, karvo_bag::STANDART_BOLUMU));
    }
    void bolum_sonu_ve_yerleri()
    {
        Deger alt = blok("bolum", "Uyulacak standartlar");
        // Makes it a sub-heading. It can still be found by its title, and it still ends the
        // section before it.
        alt["duzey"] = 2;
        // Collects cases for what counts as a place to fill in: a paragraph or madde whose Turkish
        // text is made of {doldur:...} marks with nothing but punctuation between them. Ordinary
        // words, a lone {terim:...}, an empty Turkish text, or a trailing \r or no-break space
        // rule a block out. English text does not, as block 10 shows.
        const Belge b = belge_("teknik_sartname", Deger::array({
            blok("bolum", "Amaç ve kapsam"),                                                   // 0
            blok("paragraf", "{doldur:a}"),                                                    // 1 place
            blok("tablo", "{doldur:a}"),                                                       // 2 passed over
            blok("paragraf", QStringLiteral("{doldur:a} \u2014 {doldur:b}.")),                 // 3 place
            blok("madde", "{doldur:a}"),                                                       // 4 place
            blok("paragraf", "{terim:Şase}"),                                                  // 5
            blok("paragraf", "Kapsam: {doldur:a}"),                                            // 6
            blok("paragraf", "", "{doldur:a}"),                                                // 7
            blok("paragraf", "{doldur:a}\r"),                                                  // 8
            blok("paragraf", QStringLiteral("{doldur:a}\u00A0")),                              // 9
            blok("paragraf", "{doldur:a}", "Something else"),                                  // 10 place
            blok("guvenlik_uyarisi", "{doldur:a}"),                                            // 11
            alt,                                                                               // 12 sub-heading
            blok("paragraf", "{doldur:a}"),                                                    // 13
            alt,                                                                               // 14 second, ignored
        }));
        // Blocks 12 and 14 have the same title; the first one wins.
        QCOMPARE(karvo_bag::bolum_sirasi(b, "Uyulacak standartlar"), std::optional<int>(12));
        // The end is exclusive and is the index of the next heading, whatever its level.
        QCOMPARE(karvo_bag::_bolum_sonu(b, 0), 12);
        QCOMPARE(karvo_bag::_bolum_sonu(b, 12), 14);
        // No heading follows the last one, so its end is the number of blocks, 15.
        QCOMPARE(karvo_bag::_bolum_sonu(b, 14), 15);
        // Blocks 1, 3, 4 and 10. Block 13 would qualify by its text but lies behind the
        // sub-heading, in another section.
        QCOMPARE(karvo_bag::_bolum_yerleri(b, 0),
                 QStringList({"b00000001", "b00000003", "b00000004", "b00000010"}));
        QCOMPARE(karvo_bag::_bolum_yerleri(b, 14), QStringList());
        // An empty document gives no index at all and does not fail.
        QVERIFY(!karvo_bag::bolum_sirasi(belge_("teknik_sartname", Deger::array()), "Amaç ve kapsam"));
    }
    void taslak_yeri_data()
    {
        QTest::addColumn<Deger>("b");
        QTest::addColumn<bool>("yer");
        QTest::newRow("doldur") << blok("kalan_risk", "{doldur:Kalan risk}") << true;
        // Marks for a term or a field count here without a {doldur:...} beside them, unlike in the
        // sections above, where a paragraph with just {terim:...} is no place.
        QTest::newRow("terim, alan") << blok("kalan_risk", "{terim:Şase}: {alan:makine}.") << true;
        // Parentheses are not among the punctuation allowed between marks.
        QTest::newRow("parantez") << blok("kalan_risk", "{doldur:a} ({doldur:b}): {doldur:c}") << false;
        QTest::newRow("boş") << blok("kalan_risk", "") << false;
        QTest::newRow("başka tür") << blok("paragraf", "{doldur:a}") << false;
        Deger bagli = blok("kalan_risk", "{doldur:a}");
        // A link to a risk item means the block already belongs to that item, so it may not be
        // taken for a free place even though its text is just a mark.
        bagli["baglar"] = js("[{'tur': 'risk', 'risk_no': 'R', 'madde': 1}]");
        QTest::newRow("bağlı") << bagli << false;
        // With no "metin" key the answer has to be false and not an exception.
        QTest::newRow("metinsiz") << js("{'tur': 'kalan_risk'}") << false;
    }
    void taslak_yeri()
    {
        QFETCH(Deger, b);
        QFETCH(bool, yer);
        QCOMPARE(karvo_bag::_taslak_yeri(b), yer);
    }

    // ---------------------------------------------------------------- standards

    void standartlar()
    {
        // Entries are trimmed; empty ones and values that are not strings are dropped. Order and
        // duplicates are kept, so "B" comes twice.
        QCOMPARE(karvo_bag::standartlar(js("{'standartlar': [' A ', '', 3, '  ', 'B', 'B']}")),
                 QStringList({"A", "B", "B"}));
        QCOMPARE(karvo_bag::standartlar(js("{}")), QStringList());
        // An explicit null counts as a missing list.
        QCOMPARE(karvo_bag::standartlar(js("{'standartlar': null}")), QStringList());
    }

    void standart_onizleme()
    {
        // First import into the technical-requirements template: the section's fill-in paragraph goes.
        Belge b = taslak::yeni_belge("teknik_sartname");
        // The preview is filled in place: the table's plan goes to o.standart and messages are
        // added to o.uyarilar. The document is read and not changed, so the same b serves the next
        // checks.
        ManagementPreview o;
        karvo_bag::_standart_onizleme(b, js("{'standartlar': ['A', 'B']}"), o);
        // A copy, so it does not depend on o, which is reset further down.
        auto p = *o.standart;
        QVERIFY(p.kur && p.degisti);
        QCOMPARE(p.silinecek.size(), 1);
        // Shows that the block marked for deletion is the template's own fill-in paragraph; the
        // mark it starts with is eight characters long.
        QCOMPARE(json::metin(b.blok(p.silinecek[0])["metin"]["tr"]).left(8), QStringLiteral("{doldur:"));
        QCOMPARE(p.ekle, QStringList({"A", "B"}));
        QCOMPARE(p.cikan, QStringList());
        // One row for each standard, with a single cell.
        QCOMPARE(duz(p.satirlar), QStringLiteral("[[\"A\"], [\"B\"]]"));
        // The same table must also be found by its key.
        QVERIFY(o.tablo("standartlar") && o.tablo("standartlar")->kur);
        QVERIFY(o.uyarilar.isEmpty());

        // Empty list: nothing, whether the section exists or not.
        o = {};
        karvo_bag::_standart_onizleme(b, js("{}"), o);
        // o.standart is set even when there is nothing to do. That tells an empty list apart from
        // a refused preview, where it stays unset.
        QVERIFY(!o.standart->kur && !o.standart->degisti && o.standart->silinecek.isEmpty() && o.uyarilar.isEmpty());

        // Without the section: a warning in technical requirements only.
        Belge yok = belge_("teknik_sartname", Deger::array({blok("bolum", "Giriş")}));
        o = {};
        karvo_bag::_standart_onizleme(yok, js("{'standartlar': ['A']}"), o);
        QVERIFY(!o.standart->kur);
        QCOMPARE(o.uyarilar, QStringList{QStringLiteral(
                                 "Belgede \"Uyulacak standartlar\" bölümü yok; Karvo'in standart listesi tabloya alınmadı.")});
        // The blocks stay the same and just the type changes. A user guide is not expected to have
        // this section, so its absence is no cause for a warning.
        yok.tur = "kullanim_kilavuzu";
        o = {};
        karvo_bag::_standart_onizleme(yok, js("{'standartlar': ['A']}"), o);
        QVERIFY(o.uyarilar.isEmpty());

        // Re-imports against an existing table.
        karvo_bag::uygula(b, bilgi(js("{'uretildi': 'U', 'urun_surumu': 'S', 'belge_adi': 'A', "
                                      "'belgeler': {'tr': {'belge_no': 'T'}}, 'standartlar': ['A', 'B']}")));
        // Captures b by reference and starts from an empty preview, so each call compares a list
        // with the table as b holds it at that moment and no warning carries over.
        const auto yeniden = [&](const char* liste) {
            ManagementPreview q;
            karvo_bag::_standart_onizleme(b, js(liste), q);
            return q;
        };
        auto q = yeniden("{'standartlar': ['A', 'B']}");
        QVERIFY(!q.standart->kur && !q.standart->degisti && q.standart->ekle.isEmpty() && q.standart->cikan.isEmpty());
        // From A, B to A, C: C is added and B is removed, while the table itself stays and need
        // not be built.
        q = yeniden("{'standartlar': ['A', 'C']}");
        QVERIFY(!q.standart->kur && q.standart->degisti);
        QCOMPARE(q.standart->ekle, QStringList{"C"});
        QCOMPARE(q.standart->cikan, QStringList{"B"});
        // The same names in another order count as a change, but nothing is listed as added or
        // removed.
        q = yeniden("{'standartlar': ['B', 'A']}");
        QVERIFY(q.standart->degisti && q.standart->ekle.isEmpty() && q.standart->cikan.isEmpty());
        q = yeniden("{'standartlar': []}");
        // An emptied list does not clear the table. It stays as it was, B and A are not reported
        // as removed, and the user is told to delete the table if it is not needed.
        QVERIFY(!q.standart->degisti && q.standart->cikan.isEmpty());
        QCOMPARE(q.uyarilar, QStringList{QStringLiteral(
                                 "Karvo'de standart listesi yok; \"Uyulacak standartlar\" tablosu eski hâliyle kaldı "
                                 "(gerekmiyorsa silin).")});
        // The user deleted the table: a first import again.
        b.blok_sil(json::metin(b.karvo["bloklar"]["standartlar"]));
        // The record in b.karvo still names the deleted block, so the plan has to look for the
        // block itself and not trust the recorded identifier.
        q = yeniden("{'standartlar': ['A']}");
        QVERIFY(q.standart->kur && q.standart->degisti);
    }

    // ---------------------------------------------------------------- offer tables

    void kalem_satirlari()
    {
        // Mixes good items with entries that have to be survived: a string and a number in the
        // list, an item number given as text, missing fields, a blank translation and an unknown
        // unit.
        const Deger t = js("{'kalemler': [{'sira': 2, 'tanim': {'tr': 'İki', 'en': 'Two'}, 'adet': '2.5', "
                           "'birim': 'takım'}, 'metin', 4, {'sira': 1, 'tanim': {'tr': 'Bir', 'en': ' '}, "
                           "'adet': 1, 'birim': 'adet'}, {'sira': '3', 'tanim': {'en': 'x'}, 'adet': null, "
                           "'birim': 'zork'}, {'tanim': {'tr': 'Aynı', 'en': 'Aynı'}, 'birim': ''}, "
                           "{'sira': 1, 'adet': '1,5'}]}");
        // Rows are ordered by item number. Items whose number is not an integer, here '3' as text
        // and a missing one, come first in their input order; the two items numbered 1 also keep
        // theirs. A known unit becomes a Turkish and English pair, an unknown one stays plain
        // text.
        QCOMPARE(duz(karvo_bag::kalem_satirlari(t)),
                 duz(js("[['3', {'tr': '', 'en': 'x'}, '', 'zork'], "
                        "['', {'tr': 'Aynı', 'en': 'Aynı'}, '', ''], "
                        "['1', {'tr': 'Bir', 'en': ''}, '1', {'tr': 'adet', 'en': 'pcs'}], "
                        "['1', {'tr': '', 'en': ''}, '1,5', ''], "
                        "['2', {'tr': 'İki', 'en': 'Two'}, {'tr': '2,5', 'en': '2.5'}, {'tr': 'takım', 'en': 'set'}]]")));
        QCOMPARE(karvo_bag::kalem_satirlari(t), karvo_bag::kalem_satirlari(t));
        // The empty unit of the fourth item is not reported, just the one that is present but
        // unknown.
        QCOMPARE(karvo_bag::taninmayan_birimler(t), QStringList{"kalem 3: 'zork'"});
        // Reported where Turkish text has no English beside it. The other item numbered 1 has no
        // description at all and the item '3' has just English, so neither is listed.
        QCOMPARE(karvo_bag::eksik_ceviri(t), QStringList{"kalem 1"});
        // Null and an empty object both give no rows, so a caller need not check for an offer
        // first.
        QCOMPARE(duz(karvo_bag::kalem_satirlari(Deger())), QStringLiteral("[]"));
        QCOMPARE(duz(karvo_bag::kalem_satirlari(js("{}"))), QStringLiteral("[]"));
        QCOMPARE(duz(karvo_bag::_adet(Deger(2))), QStringLiteral("\"2\""));
        // A fraction is spelled for both languages, with a comma in Turkish and a point in
        // English. A whole number needs one spelling and stays a plain string.
        QCOMPARE(duz(karvo_bag::_adet(Deger(2.5))), duz(js("{'tr': '2,5', 'en': '2.5'}")));
    }
    void teslim_satirlari()
    {
        // The period is text in two languages and the condition a single string; both are trimmed.
        // The label of the second row keeps its {terim:...} mark, which is not resolved at this
        // stage.
        QCOMPARE(duz(karvo_bag::teslim_satirlari(js("{'teslim_suresi': {'tr': ' 16 hafta '}, 'teslim_kosulu': ' EXW '}"))),
                 duz(js("[[{'tr': 'Teslim süresi', 'en': 'Delivery time'}, {'tr': '16 hafta', 'en': ''}], "
                        "['{terim:Teslim Koşulu}', 'EXW']]")));
        QCOMPARE(karvo_bag::eksik_ceviri(js("{'teslim_suresi': {'tr': '16 hafta'}}")), QStringList{"teslim süresi"});
        // A condition that is not a string and a period that is blank count as absent, so no row
        // is left with an empty cell.
        QCOMPARE(duz(karvo_bag::teslim_satirlari(js("{'teslim_kosulu': 5, 'teslim_suresi': {'tr': ' '}}"))),
                 QStringLiteral("[]"));
        QCOMPARE(duz(karvo_bag::teslim_satirlari(js("{}"))), QStringLiteral("[]"));
        // Finds the phrase anywhere inside a warning but minds its case, as the next line shows.
        // The preview relies on this to avoid giving the same warning twice.
        QVERIFY(karvo_bag::onay_uyarisi_var({"a", "x Teklif onaylı değil y"}));
        QVERIFY(!karvo_bag::onay_uyarisi_var({"teklif onaylı değil"}));
    }

    // ---------------------------------------------------------------- preview

    void onizleme_ret()
    {
        const Belge b = taslak::yeni_belge("kullanim_kilavuzu");
        // Errors from reading are handed on and end the preview there: nothing is compared,
        // although the data passed along is complete.
        const auto o = karvo_bag::onizleme(b, bilgi(kilavuz_verisi(), {"Bozuk."}));
        QCOMPARE(o.hatalar, QStringList{"Bozuk."});
        QVERIFY(o.uyarilar.isEmpty() && o.kapak.isEmpty() && o.ekle.empty() && !o.standart && o.tablolar.empty());
        QVERIFY(o.teklif.is_null());
        // No data and no error gives an empty preview that reports no error of its own.
        const auto n = karvo_bag::onizleme(b, bilgi(Deger()));
        QVERIFY(n.hatalar.isEmpty() && n.kapak.isEmpty() && !n.standart);
    }

    void onizleme_numaralar()
    {
        // Published as R0 with numbers; the new file has no Turkish record and
        // another English number: both errors, the rest still complete.
        Belge b = taslak::yeni_belge("kullanim_kilavuzu");
        // The first import stores the two document numbers that the second one will contradict.
        karvo_bag::uygula(b, bilgi(kilavuz_verisi()));
        // With one publication entered, the stored numbers are fixed. The same change before a
        // publication would not have an R0 to conflict with.
        b.yayinlar.push_back(js("{'revizyon': 0}"));
        Deger v = kilavuz_verisi();
        v["belgeler"].erase("tr");
        v["belgeler"]["en"]["belge_no"] = "BLG-9";
        // Karvo already has R3 while the next publication here would be R1, which brings the
        // warning about an older revision.
        v["belgeler"]["en"]["son_revizyon"] = 3;
        v["belgeler"]["de"] = js("{'belge_no': 'D-1'}");
        v["nuvel_turu"] = "teknik_sartname";
        v["uyarilar"] = js("['Karvo der ki.']");
        const auto o = karvo_bag::onizleme(b, bilgi(v));
        // One error for the missing Turkish record and one for each language whose number no
        // longer matches R0. A missing number is reported as such.
        QCOMPARE(o.hatalar, QStringList({
            QStringLiteral("KARVO kaydında Türkçe belge yok; NUVEL'ın asıl dili Türkçe."),
            QStringLiteral("Bu belge R0 olarak BLG-2026-0112 numarasıyla (TR) yayımlandı; başka numaranın belge bilgisi "
                           "alınmaz (numara yok)."),
            QStringLiteral("Bu belge R0 olarak BLG-2026-0113 numarasıyla (EN) yayımlandı; başka numaranın belge bilgisi "
                           "alınmaz (BLG-9)."),
        }));
        QCOMPARE(o.uyarilar, QStringList({
            QStringLiteral("KARVO kaydında DE belgesi var; NUVEL yalnız Türkçe ve İngilizce yazar."),
            QStringLiteral("TR için KARVO'de belge kaydı yok: TR yayımlanamaz (KARVO'de bu dilin kaydını açıp belge "
                           "bilgisini yeniden alın)."),
            QStringLiteral("KARVO'deki kaydın türü 'teknik_sartname', bu belge 'kullanim_kilavuzu'."),
            QStringLiteral("KARVO'de BLG-9 için R3 var; bu belgenin sonraki yayını R1 — KARVO eski revizyonu almaz, "
                           "yayın durur."),
            QStringLiteral("Karvo der ki."),
        }));
        // The errors do not cut the comparison short: both risk items are still matched with their
        // blocks.
        QCOMPARE(o.ayni, 2);
        QVERIFY(o.standart.has_value());
        QCOMPARE(o.kapak.size(), 1);  // belge_no
        QCOMPARE(o.kapak[0].anahtar, QStringLiteral("belge_no"));
        // The numbers are shown as pairs of language and number joined by a middle dot. A language
        // without a record drops out of the new value.
        QCOMPARE(o.kapak[0].eski, QStringLiteral("TR BLG-2026-0112 \u00B7 EN BLG-2026-0113"));
        QCOMPARE(o.kapak[0].yeni, QStringLiteral("EN BLG-9"));
    }

    void onizleme_revizyonlar_data()
    {
        // The document below has R0 to R2, so its next publication is R3. Karvo's last revision
        // decides the outcome: 3 or higher blocks it, 2 fits, and 1 leaves a gap that is merely
        // announced.
        QTest::addColumn<Deger>("son");
        QTest::addColumn<QString>("uyari");
        QTest::newRow("3") << Deger(3) << "KARVO'de BLG-2026-0112 için R3 var; bu belgenin sonraki yayını R3 — KARVO eski revizyonu almaz, yayın durur.";
        QTest::newRow("4") << Deger(4) << "KARVO'de BLG-2026-0112 için R4 var; bu belgenin sonraki yayını R3 — KARVO eski revizyonu almaz, yayın durur.";
        QTest::newRow("2") << Deger(2) << "";
        QTest::newRow("1") << Deger(1) << "KARVO'de BLG-2026-0112 son sürümü R1; bu belgenin sonraki yayını R3 (KARVO uyarıyla alır).";
        // No revision in Karvo yet: there is nothing to compare, so no warning.
        QTest::newRow("null") << Deger() << "";
    }
    void onizleme_revizyonlar()
    {
        QFETCH(Deger, son);
        QFETCH(QString, uyari);
        Belge b = taslak::yeni_belge("kullanim_kilavuzu");
        // Publications 0, 1 and 2, entered without an earlier import, which is why the first
        // warning about missing numbers appears in each row.
        for (int i = 0; i < 3; ++i)
            b.yayinlar.push_back(js("{'revizyon': " + QString::number(i) + "}"));
        Deger v = kilavuz_verisi();
        v["belgeler"]["tr"]["son_revizyon"] = son;
        const auto o = karvo_bag::onizleme(b, bilgi(v));
        QCOMPARE(o.hatalar, QStringList());
        // Published before any import: the first warning.
        QCOMPARE(o.uyarilar.value(0),
                 QStringLiteral("Önceki yayınlar (R2'a dek) KARVO numarasız; KARVO'e R3'den itibaren teslim edilir."));
        // value(1) gives an empty string when there is no second warning, so the rows with ""
        // check that none was added.
        QCOMPARE(o.uyarilar.value(1), uyari);
    }

    void onizleme_riskler()
    {
        // One block for each outcome: unchanged, an older duplicate, an item gone from Karvo, a
        // template place, and the later duplicate that is the one to update.
        Belge b = belge_("kullanim_kilavuzu", Deger::array({
            blok("kalan_risk", "Sıcak yüzeye temas (Ğ-bölgesi ısıtıcı): Isıtıcı kapağı kapatıldıktan sonra 30 dakika "
                               "sıcak kalır; eldivensiz dokunmayın."),
            blok("kalan_risk", "eski metin"),
            blok("kalan_risk", "gitti"),
            blok("kalan_risk", "{doldur:yer}"),
            blok("kalan_risk", "aynı madde, sonraki"),
        }));
        b.bloklar[0]["baglar"] = js("[{'tur': 'risk', 'risk_no': 'BLG-2026-0107', 'madde': 3}]");
        b.bloklar[1]["baglar"] = js("[{'tur': 'risk', 'risk_no': 'BLG-2026-0107', 'madde': 5}]");
        b.bloklar[2]["baglar"] = js("[{'tur': 'risk', 'risk_no': 'BLG-2026-0107', 'madde': 8}]");
        b.bloklar[4]["baglar"] = js("[{'tur': 'risk', 'risk_no': 'BLG-2026-0107', 'madde': 5}]");
        Deger v = kilavuz_verisi();
        // An item with no block yet, which the preview has to list as new.
        v["risk"]["kalan_riskler"].push_back(
            js("{'madde': 9, 'sira': 0, 'tehlike': 'Yeni', 'kalan_risk': 'Dikkat.'}"));
        auto o = karvo_bag::onizleme(b, bilgi(v));
        QCOMPARE(o.ekle.size(), size_t(1));
        QCOMPARE(o.ekle[0]["madde"], Deger(9));
        QCOMPARE(o.degisen.size(), size_t(1));
        QCOMPARE(o.degisen[0].first, QStringLiteral("b00000004"));  // the later block of item 5
        // Item 3 alone is unchanged. Item 5 is counted once, through its later block, and the
        // older block b00000001 appears in none of the lists.
        QCOMPARE(o.ayni, 1);
        // Linked to item 8, which the data no longer contains.
        QCOMPARE(o.kalkan, QStringList{"b00000002"});
        // The template place is given up because an item is being added.
        QCOMPARE(o.silinecek, QStringList{"b00000003"});
        // Nothing added: the template place stays.
        v["risk"]["kalan_riskler"].erase(2);
        // The file brings two items, so index 2 was the one added above. With no new item left,
        // the place has to stay for the author to fill in.
        o = karvo_bag::onizleme(b, bilgi(v));
        QVERIFY(o.ekle.empty() && o.silinecek.isEmpty());
        // Another document type: a count only.
        b.tur = "teknik_sartname";
        o = karvo_bag::onizleme(b, bilgi(v));
        QVERIFY(o.ekle.empty() && o.degisen.empty() && o.kalkan.isEmpty() && o.ayni == 0);
        QVERIFY(o.uyarilar.contains(QStringLiteral("2 kalan risk maddesi var; kalan riskler yalnız kullanım kılavuzuna "
                                                   "girer, bu belgeye alınmadı.")));
    }

    void onizleme_teklif()
    {
        Belge b = taslak::yeni_belge("teknik_sartname");
        Deger v = sartname_verisi();
        // An unapproved offer with an unknown unit and a missing translation gives three separate
        // warnings, two of them for the same item.
        v["teklif"]["durum"] = "taslak";
        v["teklif"]["kalemler"][1]["birim"] = "zork";
        v["teklif"]["kalemler"][1]["tanim"]["en"] = "";
        // Karvo's own warning already says that the offer is not approved, so NUVEL's version is
        // left out while this one is present.
        v["uyarilar"] = js("['Teklif onaylı değil (KARVO).']");
        auto o = karvo_bag::onizleme(b, bilgi(v));
        QCOMPARE(o.uyarilar, QStringList({
            QStringLiteral("Teklif onaylı değil (KARVO)."),
            QStringLiteral("Teklifin İngilizcesi eksik (kalem 2): şartnamenin İngilizcesi yayımlanamaz; KARVO'de teklife "
                           "İngilizcesini yazıp belge bilgisini yeniden alın."),
            QStringLiteral("Ailenin birim listesinde olmayan birim (kalem 2: 'zork'): İngilizce şartnamede olduğu gibi "
                           "yazılır."),
        }));
        QVERIFY(o.tablo("teklif_kalemleri")->kur && o.tablo("teslim")->kur);
        QCOMPARE(o.tablo("teslim")->satirlar.size(), size_t(2));
        v["uyarilar"] = Deger::array();
        // With Karvo's warning gone, NUVEL's own takes its place at the head of the list and names
        // the status.
        o = karvo_bag::onizleme(b, bilgi(v));
        QCOMPARE(o.uyarilar.value(0), QStringLiteral("Teklif onaylı değil (taslak): kapsam değişebilir; onaydan sonra "
                                                     "belge bilgisini yeniden alın."));
        // Without English: no language warnings.
        b.diller = js("['tr']");
        o = karvo_bag::onizleme(b, bilgi(v));
        // What remains is the warning about approval. The missing translation and the unknown unit
        // matter just for the English text, which this document no longer has.
        QCOMPARE(o.uyarilar.size(), 1);
        // The older form: an offer number, no offer.
        v.erase("teklif");
        o = karvo_bag::onizleme(b, bilgi(v));
        QCOMPARE(o.uyarilar, QStringList{QStringLiteral("Belge bilgisinde teklif T-2026-0012-R2 var ama kapsamı yok "
                                                        "(KARVO'in eski sürümü); kapsam ve teslim tabloları kurulmadı.")});
        // The table has an entry in the preview but is not to be built, so callers find the key
        // and read the plan from it.
        QVERIFY(o.tablo("teklif_kalemleri") && !o.tablo("teklif_kalemleri")->kur);
        // Not technical requirements: the offer, the standards table only.
        Belge k = taslak::yeni_belge("kullanim_kilavuzu");
        o = karvo_bag::onizleme(k, bilgi(sartname_verisi()));
        QVERIFY(o.teklif.is_object());
        // The offer itself is still shown, but its two tables belong to technical requirements,
        // which leaves the standards table.
        QCOMPARE(o.tablolar.size(), size_t(1));
    }

    void onizleme_uyari_sirasi()
    {
        // Every kind of warning at once, in the fixed order.
        Belge b = belge_("teknik_sartname", Deger::array({blok("bolum", "Giriş")}));
        // Two publications made without numbers, so the next is R2 and Karvo's R0 leaves a gap.
        b.yayinlar.push_back(js("{'revizyon': 0}"));
        b.yayinlar.push_back(js("{'revizyon': 1}"));
        Deger v = sartname_verisi();
        // Breaks one thing after another, so that each condition adds its warning: a missing and a
        // foreign language, a gap in revisions, another type, risks in the wrong document and an
        // incomplete offer.
        v["belgeler"].erase("en");
        v["belgeler"]["tr"]["son_revizyon"] = 0;
        v["belgeler"]["fr"] = js("{'belge_no': 'F-1'}");
        v["nuvel_turu"] = "kullanim_kilavuzu";
        v["uyarilar"] = js("['Karvo uyarısı.']");
        v["risk"] = kilavuz_verisi()["risk"];
        v["teklif"]["durum"] = "gonderilmedi";
        v["teklif"]["kalemler"][0]["tanim"].erase("en");
        v["teklif"]["kalemler"][0]["birim"] = "zork";
        const auto o = karvo_bag::onizleme(b, bilgi(v));
        // None of this stops the import; these are warnings and not errors.
        QCOMPARE(o.hatalar, QStringList());
        // The exact order is part of the expectation, so a new kind of warning has to be given its
        // place in this list.
        QCOMPARE(o.uyarilar, QStringList({
            QStringLiteral("Önceki yayınlar (R1'a dek) KARVO numarasız; KARVO'e R2'den itibaren teslim edilir."),
            QStringLiteral("KARVO kaydında FR belgesi var; NUVEL yalnız Türkçe ve İngilizce yazar."),
            QStringLiteral("EN için KARVO'de belge kaydı yok: EN yayımlanamaz (KARVO'de bu dilin kaydını açıp belge "
                           "bilgisini yeniden alın)."),
            QStringLiteral("KARVO'deki kaydın türü 'kullanim_kilavuzu', bu belge 'teknik_sartname'."),
            QStringLiteral("KARVO'de BLG-2026-0120 son sürümü R0; bu belgenin sonraki yayını R2 (KARVO uyarıyla alır)."),
            QStringLiteral("Karvo uyarısı."),
            QStringLiteral("2 kalan risk maddesi var; kalan riskler yalnız kullanım kılavuzuna girer, bu belgeye alınmadı."),
            QStringLiteral("Belgede \"Uyulacak standartlar\" bölümü yok; Karvo'in standart listesi tabloya alınmadı."),
            QStringLiteral("Belgede \"Amaç ve kapsam\" bölümü yok; Karvo'in teklif kalemleri tabloya alınmadı."),
            QStringLiteral("Belgede \"Teslim ve garanti\" bölümü yok; Karvo'in teslim süresi / koşulu tabloya alınmadı."),
            QStringLiteral("Teklif onaylı değil (gonderilmedi): kapsam değişebilir; onaydan sonra belge bilgisini yeniden "
                           "alın."),
            QStringLiteral("Teklifin İngilizcesi eksik (kalem 1): şartnamenin İngilizcesi yayımlanamaz; KARVO'de teklife "
                           "İngilizcesini yazıp belge bilgisini yeniden alın."),
            QStringLiteral("Ailenin birim listesinde olmayan birim (kalem 1: 'zork'): İngilizce şartnamede olduğu gibi "
                           "yazılır."),
        }));
        // The cover: every value new ("—" before the arrow in the text).
        QCOMPARE(o.kapak.size(), 8);
        QCOMPARE(o.kapak.last().yeni, QStringLiteral("TR BLG-2026-0120"));
    }

    // ---------------------------------------------------------------- preview text

    void onizleme_metni()
    {
        ManagementPreview o;
        ManagementInfoRead r = bilgi(js("{'belge_adi': 'Ad', 'urun_surumu': '2026-11-22', 'uretildi': 'U'}"));
        // With no changes the text still has its heading and a line saying that the cover is
        // unchanged.
        QCOMPARE(karvo_bag::onizleme_metni(o, r),
                 QStringLiteral("BLG.tbb.json \u2014 Ad\nKARVO 2026-11-22, U\n\nKapak: değişiklik yok."));
        // With null data the missing values become empty strings while the separators stay.
        QCOMPARE(karvo_bag::onizleme_metni(o, bilgi(Deger())),
                 QStringLiteral("BLG.tbb.json \u2014 \nKARVO , \n\nKapak: değişiklik yok."));

        // The three fields are key, old value and new value. An empty new value is shown as
        // (kalkar), an empty old one as a dash.
        o.kapak = {{"firma", "F", ""}, {"makine", "", "M"}};
        // 85 + 5 + 30 = 120 characters. With "T: " in front the line is cut at 90, so 87 of them
        // remain: the 85 letters a and then İĞ. The cut thus falls among letters that take two
        // bytes in UTF-8, where counting bytes would give another result.
        const QString uzun = QString(85, QLatin1Char('a')) + QStringLiteral("İĞŞçö") + QString(30, QLatin1Char('b'));
        o.ekle.push_back(js("{'madde': 7, 'tehlike': 'T', 'kalan_risk': '" + uzun + "'}"));
        o.kalkan = QStringList{"b1", "b2", "b3"};
        o.silinecek = QStringList{"b4"};
        karvo_bag::ManagementTablePreview st;
        // Changed, with neither additions nor removals, which the text has to report as a new
        // order.
        st.degisti = true;
        st.liste = QStringList{"B", "A"};
        o.standart = st;
        // Has no list of items, hence "0 kalem" below, although the table carries two rows: the
        // two counts come from different places.
        o.teklif = js("{'no': 'T-1', 'revizyon': 2, 'durum': 'kabul'}");
        karvo_bag::ManagementTablePreview kalem;
        kalem.kur = kalem.degisti = true;
        kalem.satirlar = js("[[1], [2]]");
        o.tablo_koy("teklif_kalemleri", kalem);
        karvo_bag::ManagementTablePreview teslim;
        // Changed but not to be built, so the text speaks of an update that asks for approval
        // again and not of a new table.
        teslim.degisti = true;
        teslim.satirlar = js("[[1]]");
        o.tablo_koy("teslim", teslim);
        o.uyarilar = QStringList{"U1"};
        r.veri["teklif_no"] = "T-1-R2";
        const QString risk = QStringLiteral("T: ") + uzun;
        // Compared line by line, so a failure names the index of the first line that differs and
        // the empty lines between the parts count too.
        QCOMPARE(karvo_bag::onizleme_metni(o, r).split('\n'), QStringList({
            QStringLiteral("BLG.tbb.json \u2014 Ad"),
            QStringLiteral("KARVO 2026-11-22, U"),
            "",
            QStringLiteral("Kapak (KARVO'den gelir, kilitli olur):"),
            QStringLiteral("  firma: F \u2192 (kalkar)"),
            QStringLiteral("  makine: \u2014 \u2192 M"),
            "",
            QStringLiteral("Kalan riskler (Türkçesi KARVO'in onaylı metni; İngilizcesini siz yazarsınız):"),
            QStringLiteral("  + madde 7: ") + risk.left(90),
            QStringLiteral("  ! 3 blok KARVO'de artık yok (yayın kapısı durdurur; bloğu silin)"),
            QStringLiteral("  \u2212 taslağın doldurulmamış kalan risk yeri kalkar (1 blok)"),
            "",
            QStringLiteral("Teklif: T-1-R2"),
            QStringLiteral("Uyulacak standartlar tablosu (KARVO'den):"),
            QStringLiteral("  ~ sıra değişti"),
            QStringLiteral("Teklif kapsamı: T-1 R2 (kabul), 0 kalem \u2014 fiyat şartnameye girmez"),
            QStringLiteral("  + \"Teklif kapsamı\" tablosu kurulur (2 satır, KARVO'den kilitli)"),
            QStringLiteral("  ~ \"Teslim (teklifte)\" tablosu güncellenir (1 satır; blok yeniden onay ister)"),
            "",
            QStringLiteral("Uyarılar:"),
            QStringLiteral("  \u2022 U1"),
        }));
        // A cut counted in code points: a letter outside the BMP counts once.
        o = {};
        // Each of these letters takes two UTF-16 units, so a cut by QString length would keep
        // about half as many and could split a pair.
        const QString genis = QString::fromUcs4(U"\U0001D400").repeated(100);
        o.ekle.push_back(js("{'madde': 1, 'tehlike': 'T', 'kalan_risk': '" + genis + "'}"));
        const QString satir = karvo_bag::onizleme_metni(o, r).split('\n').value(6);
        // "T: " takes 3 of the 90 places, which leaves 87 letters.
        QCOMPARE(satir, QStringLiteral("  + madde 1: T: ") + QString::fromUcs4(U"\U0001D400").repeated(87));
        // Standards only listed, and ekle/cikan.
        o = {};
        st = {};
        st.liste = QStringList{"A", "B"};
        o.standart = st;
        // Removes the line with the offer number, so that the standards are the last part and
        // endsWith can check them.
        r.veri.erase("teklif_no");
        // An unchanged list is shown on one line and not as a table with changes.
        QVERIFY(karvo_bag::onizleme_metni(o, r).endsWith("\n\nStandartlar: A, B"));
        st.degisti = true;
        st.ekle = QStringList{"C"};
        st.cikan = QStringList{"D"};
        o.standart = st;
        QVERIFY(karvo_bag::onizleme_metni(o, r).endsWith(QStringLiteral("(KARVO'den):\n  + C\n  \u2212 D")));
    }

    // ---------------------------------------------------------------- applying

    void uygula_hatalar()
    {
        Belge b = taslak::yeni_belge("kullanim_kilavuzu");
        const Deger once = b.veri();
        const bool degisti = b.degisti_mi;
        // Seven errors, to show that the message quotes the first five and drops the rest.
        const QStringList hatalar{"1", "2", "3", "4", "5", "6", "7"};
        const auto h = ortak::hatasi<BelgeHatasi>([&] { karvo_bag::uygula(b, bilgi(kilavuz_verisi(), hatalar)); });
        QVERIFY(h);
        QCOMPARE(h->ileti(), QStringLiteral("Belge bilgisi alınmadı: 1; 2; 3; 4; 5"));
        // A refused import must leave the contents and the changed flag as they were.
        QVERIFY(json::esit(b.veri(), once));
        QCOMPARE(b.degisti_mi, degisti);
    }

    void uygula_kilavuz()
    {
        Belge b = taslak::yeni_belge("kullanim_kilavuzu");
        b.kapak["teklif_no"] = "ESKİ";
        // Pretends that an earlier import locked two cover fields. The guide's information has a
        // customer but no offer number, so one lock has to be renewed and the other lifted
        // together with its value.
        b.karvo = js("{'kilitli': ['teklif_no', 'musteri'], 'bloklar': {}}");
        // Finds the position of the first template place before the import, because the new blocks
        // are expected there. her_biri visits all blocks, so the isEmpty test keeps the first hit.
        const int yer = b.sira([&] {
            QString k;
            b.bloklar.her_biri([&](const Deger& x) {
                if (k.isEmpty() && karvo_bag::_taslak_yeri(x))
                    k = json::metin(x["kimlik"]);
            });
            return k;
        }());
        QVERIFY(yer > 0);
        // Cleared so that the check after the import shows the effect of uygula alone.
        b.degisti_mi = false;
        ManagementPreview o = karvo_bag::onizleme(b, bilgi(kilavuz_verisi()));
        ManagementPreview& donen = karvo_bag::uygula(b, bilgi(kilavuz_verisi()), o);
        // Given a preview, uygula works on that object and returns a reference to it, not a copy.
        QCOMPARE(&donen, &o);
        QVERIFY(b.degisti_mi);
        // Stale lock removed; the record's keys sorted.
        QVERIFY(!b.kapak.contains("teklif_no"));
        QCOMPARE(json::metin(b.kapak["musteri"]), QStringLiteral("MUSTERI-1"));
        QCOMPARE(duz(b.karvo["kilitli"]), duz(js("['belge_no', 'firma', 'makine', 'makine_seri_no', 'musteri', "
                                                   "'proje_adi', 'proje_kodu']")));
        QCOMPARE(duz(b.kapak["belge_no"]), duz(js("{'tr': 'BLG-2026-0112', 'en': 'BLG-2026-0113'}")));
        // The items stand where the template's place stood, in Karvo's order.
        const Deger& ilk = b.bloklar[yer];
        // References into the live list. They are used before the next import, which may move the
        // blocks and leave them dangling.
        const Deger& ikinci = b.bloklar[yer + 1];
        QCOMPARE(duz(ilk["baglar"]), duz(js("[{'tur': 'risk', 'risk_no': 'BLG-2026-0107', 'madde': 3}]")));
        QCOMPARE(json::metin(ilk["metin"]["tr"]), karvo_bag::risk_metni(kilavuz_verisi()["risk"]["kalan_riskler"][0]));
        // Karvo supplies just the Turkish text; the English is left empty for the author to write.
        QCOMPARE(json::metin(ilk["metin"]["en"]), QString());
        QCOMPARE(ikinci["baglar"][0]["madde"], Deger(5));
        // Behind the two new blocks no template place remains, so it was replaced and not pushed
        // down.
        QVERIFY(!karvo_bag::_taslak_yeri(b.bloklar[yer + 2]));
        QCOMPARE(anahtarlar(b.karvo).size(), 17);
        QCOMPARE(json::metin(b.karvo["alindi"]), QStringLiteral("03.03.2026 09:05"));
        // The gate is satisfied.
        QVERIFY(karvo_bag::kapi(b, {"tr", "en"}).empty());

        // The same information again: no block changes, the record renewed.
        const Deger bloklar = b.bloklar.json();
        // The clock moves on by a day, so a renewed record can be told from the old one.
        zaman::saat_ayarla([] { return QDateTime(QDate(2026, 3, 4), QTime(10, 0), Qt::UTC); });
        b.degisti_mi = false;
        const auto o2 = karvo_bag::uygula(b, bilgi(kilavuz_verisi()));
        // Put back at once, because the clock is shared with the slots that follow.
        zaman::saat_ayarla([] { return QDateTime(QDate(2026, 3, 3), QTime(9, 5, 7), Qt::UTC); });
        QCOMPARE(o2.ayni, 2);
        QVERIFY(json::esit(b.bloklar.json(), bloklar));
        QCOMPARE(json::metin(b.karvo["alindi"]), QStringLiteral("04.03.2026 10:00"));
        // The document counts as changed even though its blocks are the same, since the record
        // carries a new time.
        QVERIFY(b.degisti_mi);
        // A new item goes after the last linked one.
        Deger v = kilavuz_verisi();
        v["risk"]["kalan_riskler"].push_back(js("{'madde': 6, 'sira': 0, 'tehlike': 'A', 'kalan_risk': 'B'}"));
        karvo_bag::uygula(b, bilgi(v));
        // Items 3 and 5 stand at yer and yer + 1, so the new one is expected directly behind them,
        // with no template place to guide it.
        QCOMPARE(b.bloklar[yer + 2]["baglar"][0]["madde"], Deger(6));
    }

    void uygula_sartname()
    {
        Belge b = taslak::yeni_belge("teknik_sartname");
        karvo_bag::uygula(b, bilgi(sartname_verisi()));
        const auto st = karvo_bag::standart_bolumu(b);
        QVERIFY(st);
        // The table stands directly under the heading, where the fill-in paragraph was.
        const Deger& tablo = b.bloklar[*st + 1];
        QCOMPARE(json::metin(tablo["tur"]), QStringLiteral("tablo"));
        // The record keeps the table's identifier; later imports find the table through it and not
        // by its position.
        QCOMPARE(json::metin(tablo["kimlik"]), json::metin(b.karvo["bloklar"]["standartlar"]));
        QCOMPARE(duz(tablo["genislikler"]), QStringLiteral("[100]"));
        QCOMPARE(tablo["satirlar"].size(), size_t(3));
        // No fill-in place may be left in the section once the table has replaced it.
        QVERIFY(karvo_bag::_bolum_yerleri(b, *st).isEmpty());
        // The scope table ends its section; the delivery table heads its own.
        const int kapsam = *karvo_bag::bolum_sirasi(b, karvo_bag::KAPSAM_BOLUMU);
        // The end is exclusive, so son - 1 is the last block of the section.
        const int son = karvo_bag::_bolum_sonu(b, kapsam);
        QCOMPARE(json::metin(b.bloklar[son - 1]["kimlik"]), json::metin(b.karvo["bloklar"]["teklif_kalemleri"]));
        const int teslim = *karvo_bag::bolum_sirasi(b, karvo_bag::TESLIM_BOLUMU);
        QCOMPARE(json::metin(b.bloklar[teslim + 1]["kimlik"]), json::metin(b.karvo["bloklar"]["teslim"]));
        // The keys stand in the order in which the tables were built, which the rebuild further
        // down changes.
        QCOMPARE(anahtarlar(b.karvo["bloklar"]), QStringList({"standartlar", "teklif_kalemleri", "teslim"}));
        QCOMPARE(json::metin(b.kapak["teklif_no"]), QStringLiteral("T-2026-0012-R2"));
        // The record holds the offer's number, revision, date and status, without its items.
        QCOMPARE(duz(b.karvo["teklif"]), duz(js("{'no': 'T-2026-0012', 'revizyon': 2, 'tarih': '2026-11-20', "
                                                 "'durum': 'onaylandi'}")));

        // Changed rows: the approved table is replaced in place and is a draft again.
        const QString kalem = json::metin(b.karvo["bloklar"]["teklif_kalemleri"]);
        // Approved first, so that its return to draft further down can be seen as an effect of the
        // import.
        b.onayla(kalem, "Onaylayan");
        b._kayitli_yenile();
        Deger v = sartname_verisi();
        v["teklif"]["kalemler"][0]["adet"] = "3";
        // The user deleted the standards table: rebuilt with a new identifier.
        const QString eski_st = json::metin(b.karvo["bloklar"]["standartlar"]);
        // The record keeps naming this block, which makes the next import build the table anew.
        b.blok_sil(eski_st);
        const auto o = karvo_bag::uygula(b, bilgi(v));
        // Changed but not rebuilt: the block keeps its identifier, so the look-ups by kalem below
        // still find it.
        QVERIFY(o.tablo("teklif_kalemleri")->degisti && !o.tablo("teklif_kalemleri")->kur);
        QCOMPARE(json::metin(b.blok(kalem)["durum"]), QStringLiteral("taslak"));
        // Column 2 of an offer row is the quantity, after the item number and the description.
        QCOMPARE(json::metin(b.blok(kalem)["satirlar"][0][2]), QStringLiteral("3"));
        QCOMPARE(b.blok(kalem)["surum"], Deger(2));
        const QString yeni_st = json::metin(b.karvo["bloklar"]["standartlar"]);
        QVERIFY(!yeni_st.isEmpty() && yeni_st != eski_st);
        // Rebuilt in its old place, directly under the heading, and not at the end of the
        // document.
        QCOMPARE(b.sira(yeni_st), *karvo_bag::standart_bolumu(b) + 1);
        // "standartlar" is now last: its entry was taken out and added again, while the other two
        // kept their places.
        QCOMPARE(anahtarlar(b.karvo["bloklar"]), QStringList({"teklif_kalemleri", "teslim", "standartlar"}));
    }

    void uygula_bayat_onizleme()
    {
        // A preview whose template place was deleted since: applying fails,
        // the document is as before.
        Belge b = taslak::yeni_belge("kullanim_kilavuzu");
        ManagementPreview o = karvo_bag::onizleme(b, bilgi(kilavuz_verisi()));
        QCOMPARE(o.silinecek.size(), 1);
        // Makes the preview stale: it still names this block as one to delete.
        b.blok_sil(o.silinecek[0]);
        b.degisti_mi = false;
        // Two snapshots and a reference, taken after the deletion, so they describe the state that
        // the failed import has to leave behind.
        const Deger once = b.veri();
        const Deger canli = b.bloklar.json();
        // Its address is compared after the failure. Restoring the contents from a copy would pass
        // the checks on values but leave references held elsewhere pointing to dead blocks.
        Deger& ilk = b.bloklar[0];
        bool hata = false;
        try {
            karvo_bag::uygula(b, bilgi(kilavuz_verisi()), o);
        } catch (const belge::BlokBulunamadi&) {
            // Noted in a flag, so the checks on the document run after the exception has been
            // handled.
            hata = true;
        }
        QVERIFY(hata);
        QVERIFY(json::esit(b.veri(), once));
        // A failed attempt must not mark the document as changed either.
        QVERIFY(!b.degisti_mi);
        // The live blocks are the same objects.
        QCOMPARE(&b.bloklar[0], &ilk);
        QVERIFY(json::esit(b.bloklar.json(), canli));
    }

    // Last: the unit list fails for the rest of the run.
    void birim_listesi_okunamaz()
    {
        // Cleared before the path is switched, so that units looked up by earlier slots do not
        // answer for the list that can't be read.
        sozluk_bag::test::sifirla();
        sozluk_bag::test::bilesen_yolu(QStringLiteral(NV_AILE_DENEME_EKSIK));
        const Deger t = js("{'kalemler': [{'sira': 1, 'birim': 'adet'}, {'sira': 2, 'birim': 'takım'}]}");
        // Earlier this unit gave the pair adet and pcs. Without the list it stays plain text, and
        // the failure does not throw.
        QCOMPARE(duz(karvo_bag::_birim(Deger("adet"))), QStringLiteral("\"adet\""));
        // Units that are normally known are now reported as unknown, so the user learns that their
        // English is missing.
        QCOMPARE(karvo_bag::taninmayan_birimler(t), QStringList({"kalem 1: 'adet'", "kalem 2: 'takım'"}));
        // Takes the path override back and clears the state again.
        sozluk_bag::test::bilesen_yolu(std::nullopt);
        sozluk_bag::test::sifirla();
    }
};

// Runs the slots with a QCoreApplication and no window system. The class is defined in a source
// file, so the moc output has to be included behind it for its meta-object to be compiled.
QTEST_GUILESS_MAIN(KarvoAktarTest)
#include "test_karvo_aktar.moc"
