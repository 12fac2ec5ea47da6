// Locks of a document, edits under them and the knowingly used revisions.
#include <QtTest>

#include "nv/belge.h"
#include "nv/json.h"
#include "nv/kaynak.h"

using nv::belge::Belge;
using nv::belge::BelgeHatasi;
using nv::belge::BlokBulunamadi;
using nv::json::Deger;

namespace {

// Starting state shared by the tests, with one block per case: a risk item, an approved shared
// block, tables from both imports and blocks with kind-specific fields. The tests rely on its
// details: "ikisi" is locked by both imports, teslim is recorded with an empty identifier, and one
// cell of bnesne is a two-language object beside plain text cells. Changing a value here means
// checking the rows further down that repeat it.
const char* const KAYIT = R"({
 "bicim": "nuvel-belge-1",
 "kapak": {"baslik": "Kılavuz", "makine": "M-1", "besleme_gerilimi": "230 V"},
 "bloklar": [
  {"kimlik": "brisk", "tur": "kalan_risk", "surum": 1, "durum": "taslak",
   "metin": {"tr": "Risk", "en": "Risk"},
   "baglar": [{"tur": "resim", "kod": "R-1"}, {"tur": "risk", "risk_no": 7, "madde": 3}]},
  {"kimlik": "bortak", "tur": "paragraf", "surum": 2, "durum": "onayli",
   "metin": {"tr": "Ortak", "en": "Shared"}, "onay": {"kim": "Ali", "tarih": "01.02.2024"}},
  {"kimlik": "bnesne", "tur": "tablo", "surum": 1, "durum": "taslak", "metin": {"tr": "Nesneler", "en": ""},
   "sutunlar": ["No", "Nesne", "Kod", "Test", "Beklenen", "Ölçülen", "Sonuç"],
   "satirlar": [["1", {"tr": "Motor", "en": "Motor"}, "M1", "Kontrol", "230 V", "", ""],
                ["2", "Fren", "B1", "Test", "24 V", "", ""]]},
  {"kimlik": "bbesle", "tur": "tablo", "surum": 1, "durum": "taslak", "metin": {"tr": "Besleme", "en": ""},
   "sutunlar": ["Ad", "Değer"], "satirlar": [["Gerilim", "230 V"]]},
  {"kimlik": "bkarvo", "tur": "tablo", "surum": 1, "durum": "taslak", "metin": {"tr": "Standartlar", "en": ""},
   "sutunlar": ["No", "Ad"], "satirlar": [["EN 60204-1", "Makine güvenliği"]], "genislikler": [30, 70]},
  {"kimlik": "bpara", "tur": "paragraf", "surum": 1, "durum": "onayli", "metin": {"tr": "Metin"},
   "onay": {"kim": "Veli", "tarih": "03.02.2024"}},
  {"kimlik": "bdikkat", "tur": "paragraf", "surum": 1, "durum": "taslak", "metin": {"tr": ""},
   "uyari_duzeyi": "dikkat"},
  {"kimlik": "buyari", "tur": "guvenlik_uyarisi", "surum": 1, "durum": "taslak", "metin": {"tr": ""},
   "uyari_duzeyi": "tehlike"},
  {"kimlik": "bbolum", "tur": "bolum", "surum": 1, "durum": "taslak", "metin": {"tr": "Giriş"}, "duzey": 2}
 ],
 "karvo_bilgisi": {"kilitli": ["makine", "ikisi"], "bloklar": {"standartlar": "bkarvo", "teslim": ""}},
 "pelko_bilgisi": {"kilitli": ["besleme_gerilimi", "ikisi"], "bloklar": {"besleme": "bbesle", "nesneler": "bnesne"}},
 "ortak_bloklar": {"bortak": {"kaynak_belge": "n12345678", "blok": "bkaynak", "surum": 4}}
})";

// Goes through UTF-8 because the reader takes bytes, so Turkish letters in the table rows reach
// the parser intact.
Deger js(const QString& metin) { return nv::json::oku(metin.toUtf8()); }

// One-line text form used for exact comparison. Key order shows in it, so two objects with the
// same content in a different order count as different here, whereas nv::json::esit treats them as
// equal.
QString duz(const Deger& d) { return QString::fromStdString(nv::json::yaz(d, {nv::json::Bicim::Duz})); }

// Parses the record anew on each call, so a test may edit its document freely without affecting
// the next one.
Belge belge_kur(const char* kayit = KAYIT) { return Belge(nv::json::oku(QByteArray(kayit))); }

// The message of the refusal, or an empty text when the call went through.
template <class F> QString ret(F f)
{
    // Only BelgeHatasi turns into a message. An exception unrelated to that type leaves the helper
    // and fails the running test instead of passing for a refusal.
    try {
        f();
    } catch (const BelgeHatasi& h) {
        return h.ileti();
    }
    // Empty text stands for success, so a caller that expects a refusal has to compare with the
    // full message.
    return {};
}

// Everything a write may change.
QString durum(const Belge& b)
{
    // The pieces are joined into one string so that a single comparison before and after a call
    // covers them all. The closing star makes the change flag part of it: a call that only sets
    // degisti_mi still gives a different string.
    return duz(b.bloklar.json()) + duz(b.gecmis) + duz(b.kapak) + duz(b.bilerek) +
           (b.degisti_mi ? QStringLiteral("*") : QString());
}

// A block write encoded as a table row: "metin:<dil>" writes a text, anything
// else a field.
bool yaz(Belge& b, const QString& kimlik, const QString& alan, const Deger& deger, bool kaynaktan)
{
    // The prefix is 6 characters long, so "metin:tr" leaves "tr" as the language. A bare "metin"
    // lacks the colon and would go to alan_yaz as an ordinary field name.
    if (alan.startsWith(QLatin1String("metin:")))
        return b.metin_yaz(kimlik, alan.mid(6), nv::json::metin(deger), kaynaktan);
    return b.alan_yaz(kimlik, alan, deger, kaynaktan);
}

// Reading counterpart of yaz, using the same encoding of the field name. A missing field or
// language comes back as null, so after a write of null that removes a field, the result still
// equals the value written.
Deger alan_degeri(const Belge& b, const QString& kimlik, const QString& alan)
{
    const Deger& blok = b.blok(kimlik);
    // Expects the block to have a metin object, which holds for each block of KAYIT. Only the
    // language inside it may be missing.
    if (alan.startsWith(QLatin1String("metin:")))
        return blok["metin"].value(nv::json::s(alan.mid(6)), Deger());
    return blok.value(nv::json::s(alan), Deger());
}

// These refusal texts are compared whole, so a change of wording in the document class has to be
// repeated here. They also tell which lock answered, for instance the lock on a shared block
// rather than the one on an imported table.
const QString ORTAK = QStringLiteral(
    "Ortak blok: metni, türü ve bağları kaynak belgede değişir; 'Kaynaktan güncelle' ya da 'Bağı kopar'.");
// Applies to the Turkish text alone; the rows below show that the English text of the same risk
// block can be written without the source flag.
const QString RISK_METNI =
    QStringLiteral("Kalan riskin Türkçe metni Karvo'in onaylı metnidir; NUVEL'da değiştirilmez.");
const QString RISK_TURU = QStringLiteral("Karvo'in kalan risk maddesinin türü değişmez.");
const QString KARVO_TABLO = QStringLiteral(
    "Karvo'den gelen tablo değişmez (listeyi Karvo'de değiştirip belge bilgisini yeniden alın; ek satırı tablonun "
    "altına kendi bloğunuzla yazın).");
// Covers the kind, columns, widths and links of a Pelko table. Changes to its rows are answered by
// PELKO_HUCRE instead, since some cells there may be open to editing.
const QString PELKO_TABLO = QStringLiteral(
    "Pelko'ten gelen tablonun türü, sütunları ve bağları değişmez (listeyi Pelko'te değiştirip yeniden alın).");
const QString PELKO_HUCRE = QStringLiteral(
    "Pelko'ten gelen hücreler değişmez; yalnız Ölçülen ve Sonuç yazılır (satır eklemek / silmek için listeyi "
    "Pelko'te değiştirip yeniden alın).");

}  // namespace

// Qt Test runs a slot once for each row added by the slot of the same name ending in _data. QFETCH
// looks a column up by its name and type, so both must match the addColumn call. Slots that need a
// document build their own, so they do not depend on the order in which they run.
class TestBelgeKilit : public QObject {
    Q_OBJECT

private slots:
    void kilit_kaynaklari()
    {
        Belge b = belge_kur();
        // The result is the union of both locked lists. "ikisi" stands in each of them and appears
        // once in the set.
        QCOMPARE(b.kilitli_kapak(),
                 (QSet<QString>{QStringLiteral("makine"), QStringLiteral("ikisi"), QStringLiteral("besleme_gerilimi")}));
        QCOMPARE(b.kilit_kaynagi(QStringLiteral("makine")).value_or(QString()), QStringLiteral("Karvo"));
        QCOMPARE(b.kilit_kaynagi(QStringLiteral("besleme_gerilimi")).value_or(QString()), QStringLiteral("Pelko"));
        // For a cover field locked by both imports, Karvo is named as the source. Tables go the
        // other way: further down, a table recorded by both is reported as Pelko's.
        QCOMPARE(b.kilit_kaynagi(QStringLiteral("ikisi")).value_or(QString()), QStringLiteral("Karvo"));
        QVERIFY(!b.kilit_kaynagi(QStringLiteral("baslik")));

        const auto nesne = b.tablo_kilidi(QStringLiteral("bnesne"));
        QVERIFY(nesne);
        QCOMPARE(nesne->kaynak, QStringLiteral("Pelko"));
        QCOMPARE(nesne->rol, QStringLiteral("nesneler"));
        // The free columns are zero-based positions in sutunlar: 5 is "Ölçülen" and 6 is "Sonuç"
        // in the seven columns of bnesne.
        QCOMPARE(nesne->serbest, (QList<int>{5, 6}));
        const auto karvo = b.tablo_kilidi(QStringLiteral("bkarvo"));
        QVERIFY(karvo);
        QCOMPARE(karvo->kaynak, QStringLiteral("Karvo"));
        QCOMPARE(karvo->rol, QStringLiteral("standartlar"));
        // An empty list means that the table is locked as a whole, which differs from no lock at
        // all, as for bpara on the next line.
        QVERIFY(karvo->serbest.isEmpty());
        QVERIFY(!b.tablo_kilidi(QStringLiteral("bpara")));

        QVERIFY(!b.karvo_blogu(QStringLiteral("teslim")));  // recorded with an empty identifier

        // A table recorded by both imports carries the Pelko lock.
        b.karvo["bloklar"]["teslim"] = "bnesne";
        // The Karvo role can still be looked up although the Pelko lock takes precedence; the two
        // queries answer separately.
        QCOMPARE(b.karvo_rolu(QStringLiteral("bnesne")).value_or(QString()), QStringLiteral("teslim"));
        QCOMPARE(b.tablo_kilidi(QStringLiteral("bnesne"))->kaynak, QStringLiteral("Pelko"));
        QCOMPARE(b.tablo_kilidi(QStringLiteral("bnesne"))->serbest, (QList<int>{5, 6}));

        // Compares addresses, not content: the lookup has to return the block held by the
        // document, so that a change made through the pointer reaches the document.
        QVERIFY(b.pelko_blogu(QStringLiteral("besleme")) == &b.blok(QStringLiteral("bbesle")));
        // Neither this name nor the next one is a key in the recorded Karvo blocks, so both
        // lookups give null rather than throw.
        QVERIFY(!b.karvo_blogu(QStringLiteral("teklif_kalemleri")));
        QVERIFY(!b.karvo_blogu(QStringLiteral("yok")));
        // The role was recorded for this block, so the lookup after the deletion checks that a
        // role whose block is gone gives null and not a stale pointer.
        b.blok_sil(QStringLiteral("bnesne"));
        QVERIFY(!b.pelko_blogu(QStringLiteral("nesneler")));
    }

    void risk_bagi()
    {
        using nv::belge::risk_bagi;
        // A block without a baglar field is accepted as input and simply has no risk link.
        QVERIFY(!risk_bagi(js(R"({"kimlik": "b1"})")));
        QVERIFY(!risk_bagi(js(R"({"kimlik": "b1", "baglar": [{"tur": "resim"}, {"tur": "ek"}]})")));
        const Deger b = js(R"({"baglar": [{"tur": "ek"}, {"tur": "risk", "madde": 1}, {"tur": "risk", "madde": 2}]})");
        const Deger* bag = risk_bagi(b);
        QVERIFY(bag);
        // With two risk links, at positions 1 and 2, the first one wins. The address check also
        // shows that the result points into the block passed in, so it must not be used after that
        // block is gone.
        QVERIFY(bag == &b["baglar"][1]);
    }

    // An unchanged write decides before any lock: no refusal, no version,
    // approval or change flag moves.
    void degismeyen_yazim_data()
    {
        QTest::addColumn<QString>("kimlik");
        QTest::addColumn<QString>("alan");
        QTest::addColumn<QString>("deger");
        QTest::newRow("ortak tr") << "bortak" << "metin:tr" << R"("Ortak")";
        QTest::newRow("ortak en") << "bortak" << "metin:en" << R"("Shared")";
        // The shared block has no "de" text. Writing an empty text to a missing language counts as
        // no change, so the lock is not consulted.
        QTest::newRow("ortak eksik dil") << "bortak" << "metin:de" << R"("")";
        QTest::newRow("ortak tur") << "bortak" << "tur" << R"("paragraf")";
        // Null means "no such field", and bortak has no baglar, so the write asks for what is
        // already there.
        QTest::newRow("ortak yok alan null") << "bortak" << "baglar" << "null";
        QTest::newRow("risk tr") << "brisk" << "metin:tr" << R"("Risk")";
        QTest::newRow("risk tur") << "brisk" << "tur" << R"("kalan_risk")";
        // Same links with the keys in another order and 7.0 in place of 7. Both differences have
        // to be ignored, otherwise a value that merely went through another writer would count as
        // an edit.
        QTest::newRow("risk baglar anahtar sirasi")
            << "brisk" << "baglar" << R"([{"kod": "R-1", "tur": "resim"}, {"madde": 3, "risk_no": 7.0, "tur": "risk"}])";
        QTest::newRow("karvo satirlar") << "bkarvo" << "satirlar" << R"([["EN 60204-1", "Makine güvenliği"]])";
        QTest::newRow("karvo genislikler") << "bkarvo" << "genislikler" << "[30.0, 70]";
        QTest::newRow("pelko sutunlar")
            << "bnesne" << "sutunlar" << R"(["No", "Nesne", "Kod", "Test", "Beklenen", "Ölçülen", "Sonuç"])";
        // No lock is involved here. The row guards the approval: a write of the same text must
        // leave "onayli" and the onay entry in place.
        QTest::newRow("onayli paragraf") << "bpara" << "metin:tr" << R"("Metin")";
    }
    void degismeyen_yazim()
    {
        QFETCH(QString, kimlik);
        QFETCH(QString, alan);
        QFETCH(QString, deger);
        Belge b = belge_kur();
        const QString once = durum(b);
        // Starts as true so that the check below fails if the write throws before giving its
        // result.
        bool sonuc = true;
        QCOMPARE(ret([&] { sonuc = yaz(b, kimlik, alan, js(deger), false); }), QString());
        QVERIFY(!sonuc);
        QCOMPARE(durum(b), once);
    }

    // Each row is refused without the source flag (message, nothing changed)
    // or accepted; with the flag it passes unless kaynaktan_gecer says no.
    void kilitli_yazim_data()
    {
        QTest::addColumn<QString>("kimlik");
        QTest::addColumn<QString>("alan");
        QTest::addColumn<QString>("deger");
        QTest::addColumn<QString>("ileti");  // empty: accepted without the flag
        QTest::addColumn<bool>("kaynaktan_gecer");

        QTest::newRow("risk tr") << "brisk" << "metin:tr" << R"("Yeni")" << RISK_METNI << true;
        QTest::newRow("risk en") << "brisk" << "metin:en" << R"("New")" << QString() << true;
        // The one kind of write in this table that stays refused even with the source flag: a risk
        // item keeps its kind whoever writes it.
        QTest::newRow("risk tur") << "brisk" << "tur" << R"("paragraf")" << RISK_TURU << false;
        QTest::newRow("risk baglar") << "brisk" << "baglar" << "[]" << QString() << true;
        QTest::newRow("risk duzey") << "brisk" << "duzey" << "2" << QString() << true;

        QTest::newRow("ortak tr") << "bortak" << "metin:tr" << R"("Yeni")" << ORTAK << true;
        QTest::newRow("ortak en") << "bortak" << "metin:en" << R"("")" << ORTAK << true;
        QTest::newRow("ortak tur") << "bortak" << "tur" << R"("madde")" << ORTAK << true;
        QTest::newRow("ortak baglar") << "bortak" << "baglar" << R"([{"tur": "resim"}])" << ORTAK << true;
        // bortak is a paragraph and has no widths, yet the write is refused: the shared lock goes
        // by the field, not by whether the block already has it.
        QTest::newRow("ortak genislikler") << "bortak" << "genislikler" << "[50, 50]" << ORTAK << true;

        QTest::newRow("karvo satirlar") << "bkarvo" << "satirlar" << "[]" << KARVO_TABLO << true;
        QTest::newRow("karvo sutunlar") << "bkarvo" << "sutunlar" << R"(["A", "B"])" << KARVO_TABLO << true;
        // Null would remove the stored widths [30, 70]. Removing a locked field is refused just
        // like changing it.
        QTest::newRow("karvo genislikler sil") << "bkarvo" << "genislikler" << "null" << KARVO_TABLO << true;
        QTest::newRow("karvo tur") << "bkarvo" << "tur" << R"("paragraf")" << KARVO_TABLO << true;
        // The metin of an imported table is its heading, not imported data, so it stays open to
        // the user while rows, columns, widths and kind are locked.
        QTest::newRow("karvo baslik") << "bkarvo" << "metin:en" << R"("Standards")" << QString() << true;

        // The supply table is also from Pelko but has no free columns, so changing its only value
        // cell from "230 V" to "400 V" is refused.
        QTest::newRow("besleme hucre") << "bbesle" << "satirlar" << R"([["Gerilim", "400 V"]])" << PELKO_HUCRE << true;
        QTest::newRow("nesne baslik") << "bnesne" << "metin:en" << R"("Objects")" << QString() << true;
        QTest::newRow("nesne sutunlar") << "bnesne" << "sutunlar" << "[]" << PELKO_TABLO << true;
        QTest::newRow("nesne genislikler") << "bnesne" << "genislikler" << "[10]" << PELKO_TABLO << true;
        QTest::newRow("nesne baglar") << "bnesne" << "baglar" << "[]" << PELKO_TABLO << true;
        QTest::newRow("nesne tur") << "bnesne" << "tur" << R"("paragraf")" << PELKO_TABLO << true;

        // The objects table: columns 5 and 6 (Measured, Result) are free.
        QTest::newRow("nesne olculen sonuc")
            << "bnesne" << "satirlar"
            << R"([["1", {"en": "Motor", "tr": "Motor"}, "M1", "Kontrol", "230 V", "229 V", "Uygun"],
                   ["2", "Fren", "B1", "Test", "24 V", "", {"tr": "Uygun değil"}]])"
            << QString() << true;
        // Only the first cell differs, "9" instead of "1". Together with the next row, which
        // changes cell 4, this covers both ends of the locked range 0 to 4.
        QTest::newRow("nesne hucre 0")
            << "bnesne" << "satirlar"
            << R"([["9", {"tr": "Motor", "en": "Motor"}, "M1", "Kontrol", "230 V", "", ""],
                   ["2", "Fren", "B1", "Test", "24 V", "", ""]])"
            << PELKO_HUCRE << true;
        // The last cells of the second row change at index 4 ("12 V") and index 5 ("x"). A
        // permitted edit in the same row does not carry the forbidden one through; the whole write
        // is refused.
        QTest::newRow("nesne hucre 4")
            << "bnesne" << "satirlar"
            << R"([["1", {"tr": "Motor", "en": "Motor"}, "M1", "Kontrol", "230 V", "", ""],
                   ["2", "Fren", "B1", "Test", "12 V", "x", ""]])"
            << PELKO_HUCRE << true;
        // One language of a two-language cell changes, "Motor" to "Engine" in English. The cell is
        // locked as a whole, not just its Turkish text.
        QTest::newRow("nesne cift dil hucre")
            << "bnesne" << "satirlar"
            << R"([["1", {"tr": "Motor", "en": "Engine"}, "M1", "Kontrol", "230 V", "", ""],
                   ["2", "Fren", "B1", "Test", "24 V", "", ""]])"
            << PELKO_HUCRE << true;
        // The two existing rows are unchanged, so the refusal can only come from the number of
        // rows: three instead of two.
        QTest::newRow("nesne satir eklendi")
            << "bnesne" << "satirlar"
            << R"([["1", {"tr": "Motor", "en": "Motor"}, "M1", "Kontrol", "230 V", "", ""],
                   ["2", "Fren", "B1", "Test", "24 V", "", ""],
                   ["3", "Işık", "L1", "Test", "24 V", "", ""]])"
            << PELKO_HUCRE << true;
        QTest::newRow("nesne satir silindi")
            << "bnesne" << "satirlar"
            << R"([["1", {"tr": "Motor", "en": "Motor"}, "M1", "Kontrol", "230 V", "", ""]])" << PELKO_HUCRE << true;
        // An eighth cell at index 7 lies outside the free columns, so it is refused even though it
        // is empty.
        QTest::newRow("nesne fazla hucre")
            << "bnesne" << "satirlar"
            << R"([["1", {"tr": "Motor", "en": "Motor"}, "M1", "Kontrol", "230 V", "", "", ""],
                   ["2", "Fren", "B1", "Test", "24 V", "", ""]])"
            << PELKO_HUCRE << true;
        // The missing cell is the one at index 6, a free column. Its content may change but it may
        // not be left out, since the row must keep its seven cells.
        QTest::newRow("nesne eksik hucre")
            << "bnesne" << "satirlar"
            << R"([["1", {"tr": "Motor", "en": "Motor"}, "M1", "Kontrol", "230 V", ""],
                   ["2", "Fren", "B1", "Test", "24 V", "", ""]])"
            << PELKO_HUCRE << true;
        // The next three rows give values of the wrong shape: a row that is plain text, an object
        // instead of a list, and null. They have to end in the ordinary refusal and not in a type
        // error from the JSON library.
        QTest::newRow("nesne satir liste degil")
            << "bnesne" << "satirlar"
            << R"([["1", {"tr": "Motor", "en": "Motor"}, "M1", "Kontrol", "230 V", "", ""], "2"])" << PELKO_HUCRE
            << true;
        QTest::newRow("nesne deger liste degil") << "bnesne" << "satirlar" << R"({"0": []})" << PELKO_HUCRE << true;
        QTest::newRow("nesne null") << "bnesne" << "satirlar" << "null" << PELKO_HUCRE << true;
    }
    void kilitli_yazim()
    {
        QFETCH(QString, kimlik);
        QFETCH(QString, alan);
        QFETCH(QString, deger);
        QFETCH(QString, ileti);
        QFETCH(bool, kaynaktan_gecer);
        const Deger d = js(deger);

        for (const bool kaynaktan : {false, true}) {
            // Built anew for each value of the flag; otherwise the write accepted in the first
            // round would make the second one an unchanged write that returns false.
            Belge b = belge_kur();
            const QString once = durum(b);
            const int64_t surum = nv::belge::blok_surumu(b.blok(kimlik));
            // Without the flag, an empty message in the row means acceptance. With it, only
            // kaynaktan_gecer decides. "risk tr" is thus refused in the first round and accepted
            // in the second, while "risk tur" is refused in both.
            const bool gecmeli = kaynaktan ? kaynaktan_gecer : ileti.isEmpty();
            bool sonuc = false;
            const QString hata = ret([&] { sonuc = yaz(b, kimlik, alan, d, kaynaktan); });
            if (gecmeli) {
                QCOMPARE(hata, QString());
                QVERIFY(sonuc);
                // Compared by content, not by printed text. For a row that writes null, both sides
                // are null once the field is gone.
                QVERIFY(nv::json::esit(alan_degeri(b, kimlik, alan), d));
                // Every block of the record was there at construction: the
                // first change keeps the old state and raises the version.
                QCOMPARE(nv::belge::blok_surumu(b.blok(kimlik)), surum + 1);
                QCOMPARE(int(b.gecmis.size()), 1);
                QVERIFY(b.degisti_mi);
            } else {
                // The flag does not alter the wording: where a write is refused in spite of it,
                // the same message is expected.
                QCOMPARE(hata, ileti);
                QCOMPARE(durum(b), once);
            }
        }
    }

    // A shared, approved, saved block: accepted writes run the version rule
    // once per save period and drop the approval.
    void ortak_blok_surum_kurali()
    {
        Belge b = belge_kur();
        const QString k = QStringLiteral("bortak");
        // Has to be a copy. The write below changes the block in place, and a reference would show
        // the new state instead of the old one.
        const Deger onceki = b.blok(k);
        QVERIFY(b.metin_yaz(k, QStringLiteral("tr"), QStringLiteral("Yeni"), true));
        QCOMPARE(int(b.gecmis.size()), 1);
        Deger beklenen = onceki;
        // The entry carries a degisti value that is set during the write and cannot be known in
        // advance, so it is taken over from the result. The rest must equal the old block, and the
        // field must stand last because the printed forms are compared.
        beklenen["degisti"] = b.gecmis[0]["degisti"];
        QCOMPARE(duz(b.gecmis[0]), duz(beklenen));
        const Deger& blok = b.blok(k);
        // The version goes from 2 to 3 with the first change, while the history keeps the old
        // state with version 2 and its approval.
        QCOMPARE(blok["surum"].get<int>(), 3);
        QCOMPARE(blok["durum"].get<std::string>(), std::string("taslak"));
        QVERIFY(!blok.contains("onay"));
        QCOMPARE(duz(blok["metin"]), QStringLiteral(R"({"tr": "Yeni", "en": "Shared"})"));

        QVERIFY(b.alan_yaz(k, QStringLiteral("baglar"), js(R"([{"tur": "resim"}])"), true));
        QVERIFY(b.metin_yaz(k, QStringLiteral("en"), QStringLiteral("New"), true));
        // Two further accepted writes to other fields add neither a history entry nor a version,
        // because the document has not been saved in between.
        QCOMPARE(int(b.gecmis.size()), 1);
        QCOMPARE(b.blok(k)["surum"].get<int>(), 3);
    }

    void metin_haritasi_yok_ya_da_duz()
    {
        Belge b = belge_kur();
        Deger& blok = b.blok(QStringLiteral("bpara"));
        blok.erase("metin");
        // With the whole text map missing, a language reads as empty, so writing an empty text
        // changes nothing and does not create the map.
        QVERIFY(!b.metin_yaz(QStringLiteral("bpara"), QStringLiteral("en"), QString()));
        QVERIFY(!b.degisti_mi);
        QVERIFY(b.metin_yaz(QStringLiteral("bpara"), QStringLiteral("en"), QStringLiteral("Text")));
        // The new map starts with an empty Turkish text even though only English was written,
        // which puts "tr" first.
        QCOMPARE(duz(blok["metin"]), QStringLiteral(R"({"tr": "", "en": "Text"})"));
        // bpara was approved in the record; the accepted write has set it back to a draft.
        QCOMPARE(blok["durum"].get<std::string>(), std::string("taslak"));

        // A language-independent text stays as the Turkish one.
        b.blok(QStringLiteral("bbolum"))["metin"] = "Düz";
        QVERIFY(b.metin_yaz(QStringLiteral("bbolum"), QStringLiteral("en"), QStringLiteral("Plain")));
        QCOMPARE(duz(b.blok(QStringLiteral("bbolum"))["metin"]), QStringLiteral(R"({"tr": "Düz", "en": "Plain"})"));
        // ...and is compared as the Turkish text: writing it again changes nothing, clearing it clears it.
        b.blok(QStringLiteral("bbolum"))["metin"] = "Düz";
        QVERIFY(!b.metin_yaz(QStringLiteral("bbolum"), QStringLiteral("tr"), QStringLiteral("Düz")));
        QVERIFY(b.metin_yaz(QStringLiteral("bbolum"), QStringLiteral("tr"), QString()));
        // Turning the plain text into a map gives both languages, so clearing the Turkish one
        // leaves two empty entries rather than an empty map.
        QCOMPARE(duz(b.blok(QStringLiteral("bbolum"))["metin"]), QStringLiteral(R"({"tr": "", "en": ""})"));

        // A value taken from the block itself is stored as it was, and stays the block's own.
        Deger& tablo = b.blok_ekle(QStringLiteral("tablo"), std::nullopt, Deger(),
                                   Deger{{"sutunlar", {"A", "B"}}, {"satirlar", {{"x", "y"}}}});
        const QString tk = QString::fromStdString(tablo["kimlik"].get<std::string>());
        b.onayla(tk, QStringLiteral("Ali"));
        // The value passed in lies inside the very block being changed, and the block has just
        // been approved, so the write also has to drop the approval. The value must be held
        // independently of the block before the block is touched.
        QVERIFY(b.alan_yaz(tk, QStringLiteral("genislikler"), tablo["sutunlar"]));
        QCOMPARE(tablo["genislikler"], (Deger{"A", "B"}));
        Deger disaridan{40, 60};
        QVERIFY(b.alan_yaz(tk, QStringLiteral("genislikler"), disaridan));
        // Changing the caller's variable after the write must not reach the document: the block
        // still has 40 as its first width.
        disaridan[0] = 99;
        QCOMPARE(tablo["genislikler"], (Deger{40, 60}));

        QVERIFY_THROWS_EXCEPTION(BlokBulunamadi,
                                 b.metin_yaz(QStringLiteral("byok"), QStringLiteral("tr"), QStringLiteral("x")));
    }

    void alan_reddi_data()
    {
        QTest::addColumn<QString>("kimlik");
        QTest::addColumn<QString>("alan");
        // Fields that alan_yaz does not accept at all, among them metin, which has its own writer,
        // and those that hold identity, version and approval. Each is tried on an existing and on
        // an unknown block.
        for (const char* alan : {"metin", "kimlik", "surum", "durum", "onay", "bilinmeyen"}) {
            QTest::addRow("%s bpara", alan) << "bpara" << alan;
            QTest::addRow("%s byok", alan) << "byok" << alan;
        }
    }
    void alan_reddi()
    {
        QFETCH(QString, kimlik);
        QFETCH(QString, alan);
        Belge b = belge_kur();
        const QString once = durum(b);
        // The current value where there is one: refused even when unchanged.
        const Deger d = kimlik == QLatin1String("bpara") ? b.blok(kimlik).value(nv::json::s(alan), Deger()) : Deger();
        // The rows for "byok" expect this message too, so the field name is checked before the
        // block is looked up. The source flag is set to show that it does not open these fields.
        QCOMPARE(ret([&] { b.alan_yaz(kimlik, alan, d, true); }),
                 QStringLiteral("Bu alan böyle değiştirilmez: ") + alan);
        QCOMPARE(durum(b), once);
        // With a permitted field name, the unknown block is what gets reported.
        QVERIFY_THROWS_EXCEPTION(BlokBulunamadi, b.alan_yaz(QStringLiteral("byok"), QStringLiteral("tur"), "x"));
    }

    void tur_degisimi_data()
    {
        QTest::addColumn<QString>("kimlik");
        QTest::addColumn<QString>("tur");
        QTest::addColumn<QString>("tur_alanlari");  // uyari_duzeyi, gorunum, duzey where present
        // A kind that needs a field of its own receives a default when the block has none: "uyari"
        // here, "teknik_resim" and level 1 in the rows below.
        QTest::newRow("uyari eklenir") << "bpara" << R"("guvenlik_uyarisi")" << R"({"uyari_duzeyi": "uyari"})";
        // The block already has the level "dikkat" although it is a paragraph. The existing value
        // is kept and not replaced by the default.
        QTest::newRow("uyari kalir") << "bdikkat" << R"("guvenlik_uyarisi")" << R"({"uyari_duzeyi": "dikkat"})";
        QTest::newRow("uyari gider, gorunum gelir") << "buyari" << R"("resim")" << R"({"gorunum": "teknik_resim"})";
        QTest::newRow("duzey eklenir") << "bpara" << R"("bolum")" << R"({"duzey": 1})";
        QTest::newRow("duzey gider") << "bbolum" << R"("paragraf")" << "{}";
        // Removing the kind also removes the field tied to it, here the warning level.
        QTest::newRow("tur silinir") << "bdikkat" << "null" << "{}";
        // Columns, rows and widths stay when a table becomes a paragraph, so turning it back would
        // find them again.
        QTest::newRow("tablo alanlari kalir") << "bkarvo" << R"("paragraf")" << "{}";
    }
    void tur_degisimi()
    {
        QFETCH(QString, kimlik);
        QFETCH(QString, tur);
        QFETCH(QString, tur_alanlari);
        Belge b = belge_kur();
        Deger once = b.blok(kimlik);
        // The source flag is needed for bkarvo, whose kind is locked. The other blocks in the
        // table would accept the write without it.
        QVERIFY(b.alan_yaz(kimlik, QStringLiteral("tur"), js(tur), true));
        const Deger& blok = b.blok(kimlik);
        // Collected in a fixed order, so the printed comparison does not depend on where these
        // fields stand in the block.
        Deger alanlar = Deger::object();
        for (const char* a : {"uyari_duzeyi", "gorunum", "duzey"})
            if (blok.contains(a))
                alanlar[a] = blok[a];
        QCOMPARE(duz(alanlar), duz(js(tur_alanlari)));
        QCOMPARE(blok.contains("tur"), !js(tur).is_null());
        // Nothing else follows the kind.
        for (const char* a : {"metin", "sutunlar", "satirlar", "genislikler", "baglar"})
            QCOMPARE(duz(blok.value(a, Deger())), duz(once.value(a, Deger())));
    }

    void null_alani_siler()
    {
        Belge b = belge_kur();
        const QString k = QStringLiteral("bbolum");
        // bbolum has no baglar, so removing it is an unchanged write: no flag, no history.
        QVERIFY(!b.alan_yaz(k, QStringLiteral("baglar"), Deger()));
        QVERIFY(!b.degisti_mi);
        QVERIFY(b.gecmis.empty());
        QVERIFY(b.alan_yaz(k, QStringLiteral("duzey"), Deger()));
        QVERIFY(!b.blok(k).contains("duzey"));
        // Removing an existing field is a real change and raises the version from 1 to 2.
        QCOMPARE(b.blok(k)["surum"].get<int>(), 2);
    }

    void kapak_yaz_data()
    {
        QTest::addColumn<QString>("kapak");
        QTest::addColumn<QString>("deger");
        QTest::addColumn<QString>("dil");
        QTest::addColumn<bool>("sonuc");
        QTest::addColumn<QString>("beklenen");  // the cover afterwards, key order included

        // A plain cover text is taken as the Turkish one when a language is first written, so it
        // is kept under "tr" and the new language follows it.
        QTest::newRow("duz + en") << R"({"x": "Kılavuz"})" << R"("Manual")" << "en" << true
                                  << R"({"x": {"tr": "Kılavuz", "en": "Manual"}})";
        // The text is the same, yet this counts as a change because the stored shape goes from
        // plain text to a map by language.
        QTest::newRow("duz + tr ayni") << R"({"x": "Kılavuz"})" << R"("Kılavuz")" << "tr" << true
                                       << R"({"x": {"tr": "Kılavuz"}})";
        QTest::newRow("yeni dil sona") << R"({"x": {"en": "E"}})" << R"("T")" << "tr" << true
                                       << R"({"x": {"en": "E", "tr": "T"}})";
        QTest::newRow("yok + en") << "{}" << R"("Manual")" << "en" << true << R"({"x": {"en": "Manual"}})";
        QTest::newRow("dil bosaltilir") << R"({"x": {"tr": "T", "en": "E"}})" << R"("")" << "en" << true
                                        << R"({"x": {"tr": "T"}})";
        // Once "en" is cleared, only an empty Turkish text is left. That does not keep the field
        // alive: "x" goes as a whole, and "y" is left untouched.
        QTest::newRow("son dil bosaltilir") << R"({"x": {"tr": "", "en": "E"}, "y": 1})" << R"("")" << "en" << true
                                            << R"({"y": 1})";
        QTest::newRow("dil null") << R"({"x": {"tr": "T", "en": "E"}})" << "null" << "tr" << true
                                  << R"({"x": {"en": "E"}})";
        QTest::newRow("dil ayni") << R"({"x": {"tr": "T", "en": "E"}})" << R"("E")" << "en" << false
                                  << R"({"x": {"tr": "T", "en": "E"}})";
        // The next rows clear a field that does not exist, with an empty text, null or an empty
        // object. All of them must leave the cover empty and report no change.
        QTest::newRow("yok + bos dil") << "{}" << R"("")" << "en" << false << "{}";
        QTest::newRow("yok + bos metin") << "{}" << R"("")" << "" << false << "{}";
        QTest::newRow("yok + null") << "{}" << "null" << "" << false << "{}";
        QTest::newRow("yok + bos nesne") << "{}" << "{}" << "" << false << "{}";
        QTest::newRow("nesne anahtar sirasi") << R"({"x": {"tr": "T", "en": "E"}})" << R"({"en": "E", "tr": "T"})"
                                              << "" << false << R"({"x": {"tr": "T", "en": "E"}})";
        // Changing a value keeps its place: "x" still stands before "y" in the compared text.
        QTest::newRow("duz degisir") << R"({"x": "A", "y": "B"})" << R"("C")" << "" << true
                                     << R"({"x": "C", "y": "B"})";
        QTest::newRow("bos metin siler") << R"({"x": "A"})" << R"("")" << "" << true << "{}";
        QTest::newRow("bos nesne siler") << R"({"x": {"tr": "A"}})" << "{}" << "" << true << "{}";
    }
    void kapak_yaz()
    {
        QFETCH(QString, kapak);
        QFETCH(QString, deger);
        QFETCH(QString, dil);
        QFETCH(bool, sonuc);
        QFETCH(QString, beklenen);
        Belge b = belge_kur();
        // Replaces the cover directly, which does not set the change flag, so the flag checked at
        // the end comes from kapak_yaz alone. The field "x" is in neither locked list.
        b.kapak = js(kapak);
        QCOMPARE(b.kapak_yaz(QStringLiteral("x"), js(deger), dil), sonuc);
        QCOMPARE(duz(b.kapak), duz(js(beklenen)));
        QCOMPARE(b.degisti_mi, sonuc);
    }

    void kapak_kilidi()
    {
        Belge b = belge_kur();
        const QString once = durum(b);
        QCOMPARE(ret([&] { b.kapak_yaz(QStringLiteral("makine"), "M-1"); }),
                 QStringLiteral("Kapakta 'makine' Karvo'den gelir; değiştirmek için belge bilgisini yeniden alın."));
        // Writing just one language of a locked field is refused as well, and the hint names the
        // Pelko file rather than the document information.
        QCOMPARE(ret([&] { b.kapak_yaz(QStringLiteral("besleme_gerilimi"), "400 V", QStringLiteral("en")); }),
                 QStringLiteral("Kapakta 'besleme_gerilimi' Pelko'ten gelir; değiştirmek için test edilecek nesneler "
                                "dosyasını yeniden alın."));
        // Deleting is refused too. For the field locked by both imports the message follows
        // kilit_kaynagi and names Karvo.
        QCOMPARE(ret([&] { b.kapak_yaz(QStringLiteral("ikisi"), Deger()); }),
                 QStringLiteral("Kapakta 'ikisi' Karvo'den gelir; değiştirmek için belge bilgisini yeniden alın."));
        QCOMPARE(durum(b), once);
    }

    void cogaltma_reddi_data()
    {
        QTest::addColumn<QString>("kimlik");
        QTest::addColumn<QString>("ileti");
        // brisk is also recorded as a Karvo table here: the risk test comes first.
        QTest::newRow("risk") << "brisk" << "Karvo'in kalan risk maddesi çoğaltılmaz (her madde tek blok).";
        QTest::newRow("pelko") << "bnesne" << "Pelko'ten gelen tablo çoğaltılmaz (her liste tek tablo).";
        QTest::newRow("karvo") << "bkarvo" << "Karvo'den gelen tablo çoğaltılmaz (her liste tek tablo).";
    }
    void cogaltma_reddi()
    {
        QFETCH(QString, kimlik);
        QFETCH(QString, ileti);
        Belge b = belge_kur();
        // Gives brisk two reasons for refusal, so the first row can tell which of them is tested
        // first.
        b.karvo["bloklar"]["teslim"] = "brisk";
        const QString once = durum(b);
        QCOMPARE(ret([&] { b.blok_cogalt(kimlik); }), ileti);
        QCOMPARE(durum(b), once);
    }

    void kaynak_bicimleri()
    {
        using nv::kaynak::_kod;
        using nv::kaynak::_rev;
        QCOMPARE(_kod(QStringLiteral(" abc-i\t")), QStringLiteral("ABC-I"));  // not the Turkish İ
        // Qt treats a null and an empty QString as equal, so this fixes the text of the result and
        // not whether it is null.
        QCOMPARE(_kod(QString()), QString(""));
        QCOMPARE(_rev(QString()), QStringLiteral("R00"));
        // Surrounding blanks go, letters become capitals, and a missing revision, "R0" and "R00"
        // all become "R00".
        QCOMPARE(_rev(QStringLiteral(" r0 ")), QStringLiteral("R00"));
        QCOMPARE(_rev(QStringLiteral("R00")), QStringLiteral("R00"));
        QCOMPARE(_rev(QStringLiteral(" r01")), QStringLiteral("R01"));
        // Only the forms above are folded together. "R000" and "R01" stay as written, so no
        // general rule about leading zeros may be assumed.
        QCOMPARE(_rev(QStringLiteral("R000")), QStringLiteral("R000"));
        // The key is built from both normalized parts: "abc" with "R0" and " ABC " with no
        // revision give the same key.
        QCOMPARE(Belge::_bk(QStringLiteral("abc"), QStringLiteral("R0")),
                 Belge::_bk(QStringLiteral(" ABC "), QString()));
        QVERIFY(Belge::_bk(QStringLiteral("A"), QStringLiteral("R01")) != Belge::_bk(QStringLiteral("A"), QStringLiteral("R1")));
    }

    void bilerek_isaretleri()
    {
        Belge b = belge_kur();
        QVERIFY(b.bilerek_yaz(QStringLiteral(" abc "), QStringLiteral("R0"), true, QStringLiteral("Ali"),
                              QStringLiteral("01.03.2024")));
        QVERIFY(b.degisti_mi);
        // The entry keeps what the user typed, apart from the blanks around the code: "abc" and
        // "R0" are not stored as "ABC" and "R00". Normalizing happens only when entries are
        // compared, as the next lookup shows.
        QCOMPARE(duz(b.bilerek),
                 QStringLiteral(R"([{"kod": "abc", "revizyon": "R0", "kim": "Ali", "tarih": "01.03.2024"}])"));
        QVERIFY(b.bilerek_mi(QStringLiteral("ABC"), QString()));
        QVERIFY(!b.bilerek_mi(QStringLiteral("ABC"), QStringLiteral("R1")));

        // Reset by hand so that the checks below see only what the following calls do.
        b.degisti_mi = false;
        QVERIFY(!b.bilerek_yaz(QStringLiteral("ABC"), QString(), true, QStringLiteral("Veli"),
                               QStringLiteral("02.03.2024")));
        QVERIFY(!b.degisti_mi);
        // Marking the same revision again under another spelling leaves the first entry alone,
        // including who marked it and when.
        QCOMPARE(b.bilerek[0]["kim"].get<std::string>(), std::string("Ali"));
        QCOMPARE(b.bilerek[0]["tarih"].get<std::string>(), std::string("01.03.2024"));

        // Taking away a mark that was not set changes nothing and leaves the flag down.
        QVERIFY(!b.bilerek_yaz(QStringLiteral("xyz"), QString(), false));
        QVERIFY(!b.degisti_mi);

        QVERIFY(b.bilerek_yaz(QStringLiteral("A"), QStringLiteral("R01"), true));
        QVERIFY(!b.bilerek_mi(QStringLiteral("A"), QStringLiteral("R1")));
    }

    void bilerek_temizleme()
    {
        Belge b = belge_kur();
        b.bilerek = js(R"([{"kod": "x", "revizyon": "R1"}, {"kod": "abc", "revizyon": ""},
                           {"kod": "Y", "revizyon": "R2"}, {"kod": "ABC", "revizyon": "r00", "kim": "Z"}])");
        // "Abc" with "R0" matches both the second and the fourth entry, spelled "abc" with an
        // empty revision and "ABC" with "r00". Clearing has to remove all matches; one left behind
        // would keep the revision marked. The others keep their order.
        QVERIFY(b.bilerek_yaz(QStringLiteral("Abc"), QStringLiteral("R0"), false));
        QVERIFY(b.degisti_mi);
        QCOMPARE(duz(b.bilerek), QStringLiteral(R"([{"kod": "x", "revizyon": "R1"}, {"kod": "Y", "revizyon": "R2"}])"));
        QVERIFY(b.bilerek_yaz(QStringLiteral("abc"), QString(), true));
        // A new mark goes to the end of the list, with the code as typed.
        QCOMPARE(b.bilerek.back()["kod"].get<std::string>(), std::string("abc"));
        QCOMPARE(int(b.bilerek.size()), 3);
    }
};

// Starts the tests with a core application only, so no display is needed. The included moc file
// belongs to this: the class with Q_OBJECT is declared in a source file, and its meta-object code
// has to be compiled along with it.
QTEST_GUILESS_MAIN(TestBelgeKilit)
#include "test_belge_kilit.moc"
