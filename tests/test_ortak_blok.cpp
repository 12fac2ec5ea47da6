// Shared blocks: taking them, their state against the source on disk,
// updating, unlinking and the publication gate.
#include <QtTest>

#include <QTemporaryDir>

#include "nv/belge.h"
#include "nv/ortak_blok.h"
#include "nv/zaman.h"
#include "ortak.h"

namespace ob = nv::ortak_blok;
using nv::belge::Belge;
using nv::belge::BelgeHatasi;
using nv::json::Deger;
using ortak::duz;
using ortak::js;

namespace {

// A source with every kind of block that may or may not be taken.
const char* const KAYNAK = R"({
 "bicim": "nuvel-belge-1", "kimlik": "nkaynak01", "tur": "kullanim_kilavuzu",
 "bloklar": [
  {"kimlik": "bpara0001", "tur": "paragraf", "surum": 3, "durum": "onayli",
   "metin": {"tr": "Makine", "en": "Machine"}, "onay": {"kim": "Ali", "tarih": "01.02.2026"}, "not": "kopyalanmaz"},
  {"kimlik": "btaslak01", "tur": "paragraf", "surum": 1, "durum": "taslak", "metin": {"tr": "Taslak"}},
  {"kimlik": "bdurumsuz", "tur": "paragraf", "surum": 1, "metin": {"tr": "Durumsuz"}},
  {"kimlik": "brisk0001", "tur": "kalan_risk", "surum": 1, "durum": "onayli", "metin": {"tr": "Risk"},
   "baglar": [{"tur": "risk", "risk_no": 7, "madde": 3}]},
  {"kimlik": "bkarvo001", "tur": "tablo", "surum": 1, "durum": "onayli", "metin": {"tr": "Standartlar"},
   "sutunlar": [], "satirlar": []},
  {"kimlik": "bpelko001", "tur": "tablo", "surum": 1, "durum": "onayli", "metin": {"tr": "Nesneler"},
   "sutunlar": [], "satirlar": []},
  {"kimlik": "bresim001", "tur": "resim", "durum": "onayli", "metin": {"tr": "Şekil"},
   "gorunum": "fotograf", "baglar": [{"tur": "parca", "kod": "P-1", "revizyon": "B"}]},
  {"kimlik": "btablo001", "tur": "tablo", "surum": 2, "durum": "onayli", "metin": {"tr": "Ölçüler", "en": "Sizes"},
   "sutunlar": [{"tr": "Ad", "en": "Name"}], "satirlar": [["A"], ["B"]], "genislikler": [100]},
  {"kimlik": "buyari001", "tur": "guvenlik_uyarisi", "surum": 1, "durum": "onayli", "metin": {"tr": "Dikkat"}},
  {"kimlik": "bmetinsiz", "tur": "paragraf", "surum": 1, "durum": "onayli"}
 ],
 "karvo_bilgisi": {"bloklar": {"standartlar": "bkarvo001"}},
 "pelko_bilgisi": {"bloklar": {"nesneler": "bpelko001"}}
})";

// The target has its own document identifier, unlike the source, so taking from the source is not
// taking from itself. Its five blocks have indexes 0 to 4, which the position checks below rely
// on: position 3 means in front of bh0000004.
const char* const HEDEF = R"({
 "bicim": "nuvel-belge-1", "kimlik": "nhedef001", "tur": "teknik_sartname",
 "bloklar": [
  {"kimlik": "bh0000001", "tur": "bolum", "surum": 1, "durum": "taslak", "metin": {"tr": "Bir"}},
  {"kimlik": "bh0000002", "tur": "paragraf", "surum": 1, "durum": "taslak", "metin": {"tr": "İki"}},
  {"kimlik": "bh0000003", "tur": "paragraf", "surum": 1, "durum": "taslak", "metin": {"tr": "Üç"}},
  {"kimlik": "bh0000004", "tur": "paragraf", "surum": 1, "durum": "taslak", "metin": {"tr": "Dört"}},
  {"kimlik": "bh0000005", "tur": "paragraf", "surum": 1, "durum": "taslak", "metin": {"tr": "Beş"}}
 ]
})";

// Builds the document from JSON text alone, without a file. Such a document has no path until
// kaydet is given one, which is why a copy taken straight from it records an empty "dosya".
Belge kur(const char* kayit) { return Belge(nv::json::oku(QByteArray(kayit))); }

// Lists identifiers in document order, so one list comparison checks both which blocks are there
// and where they stand.
QStringList kimlikler(const Belge& b)
{
    QStringList l;
    b.bloklar.her_biri([&](const Deger& x) { l << nv::json::metin(x.at("kimlik")); });
    return l;
}

QString kimlik(const Deger& b) { return nv::json::metin(b.at("kimlik")); }

// Runs f and gives the message of the BelgeHatasi it threw, or an empty string when there was
// none. An empty result therefore means that the operation was accepted.
QString hata(const std::function<void()>& f)
{
    const auto h = ortak::hatasi<BelgeHatasi>(f);
    return h ? h->ileti() : QString();
}

// Keeps two cases apart: "<yok>" means ob::durum gave nothing because the block has no link, while
// a link whose source cannot be found still gives a state of its own.
QString durum(const Belge& b, const QString& k)
{
    const auto d = ob::durum(b, k);
    return d ? nv::json::metin(d->at("durum")) : QStringLiteral("<yok>");
}

// Everything a refused operation must leave alone.
QString iz(const Belge& b)
{
    // Joins the blocks, the link records, the history and the modified flag into one string. Taken
    // before and after a refused call, two equal strings show that none of the four changed,
    // including a document wrongly marked as modified.
    return duz(b.bloklar.json()) + duz(b.ortak) + duz(b.gecmis) + (b.degisti_mi ? "*" : "");
}

}  // namespace

class TestOrtakBlok : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    // Set again by init for each test. The helpers save to and reopen this path, and it is also
    // the value expected in the "dosya" of a link record.
    QString kaynak_yolu;

    // The source saved, the receiving document saved, and `blok` taken.
    struct Kurulum {
        Belge hedef;
        // Identifier of the copy in `hedef`. An identifier stays usable after the document is
        // moved out of the helper, which a pointer into its blocks might not.
        QString kopya;
    };
    // The order matters. The source must be on disk before kaynak_ac can read it, and the target
    // is saved before taking so that it has a folder of its own. The last save stores the new link
    // and leaves the target unmodified.
    Kurulum al_ve_kaydet(const QString& blok = QStringLiteral("bpara0001"))
    {
        Belge k = kur(KAYNAK);
        k.kaydet(kaynak_yolu);
        Belge h = kur(HEDEF);
        h.kaydet(tmp.filePath(QStringLiteral("hedef.tnvl")));
        const auto yeni = ob::al(h, ob::kaynak_ac(kaynak_yolu), {blok});
        const QString kopya = kimlik(*yeni.at(0));
        h.kaydet();
        return {std::move(h), kopya};
    }

    // Opens the source, applies `f`, saves it.
    void kaynakta(const std::function<void(Belge&)>& f)
    {
        // Works on a fresh copy read from disk and writes it back, because the states are judged
        // by the saved source file. A change made only to a source document in memory would not be
        // seen by the target.
        Belge k = Belge::ac(kaynak_yolu);
        f(k);
        k.kaydet();
    }

private slots:
    void init()
    {
        QVERIFY(tmp.isValid());
        // All tests share one temporary folder, as they run on the same object. removeRecursively
        // deletes the folder itself too, so it has to be created again before anything is saved in
        // it.
        QDir(tmp.path()).removeRecursively();
        QVERIFY(QDir().mkpath(tmp.path()));
        kaynak_yolu = tmp.filePath(QStringLiteral("kaynak.tnvl"));
        // Fixes the clock so that the time stamps can be compared as text. The 41 seconds are
        // there to show that a record keeps minutes only: "07.03.2026 09:05".
        nv::zaman::saat_ayarla([] { return QDateTime(QDate(2026, 3, 7), QTime(9, 5, 41)); });
    }
    // The clock is set outside this object, so it is given an empty function after each test;
    // otherwise a time fixed in one test would carry over to the next.
    void cleanup() { nv::zaman::saat_ayarla({}); }

    void alinabilir()
    {
        // Five of the ten source blocks remain. A draft, a block without a status, a kalan_risk
        // block and the two tables named under "karvo_bilgisi" and "pelko_bilgisi" drop out, the
        // last three although they are approved. A missing text does not rule a block out, as
        // bmetinsiz shows.
        const Belge k = kur(KAYNAK);
        QStringList l;
        // The list holds pointers into k, so k has to outlive it. Nothing is copied until a block
        // is actually taken.
        for (const Deger* b : ob::alinabilir(k))
            l << kimlik(*b);
        QCOMPARE(l, (QStringList{"bpara0001", "bresim001", "btablo001", "buyari001", "bmetinsiz"}));
        // The source's own objects.
        QCOMPARE(ob::alinabilir(k).at(0), &k.bloklar[0]);
        QVERIFY(ob::alinabilir(Belge()).isEmpty());
        QVERIFY(ob::alinabilir(kur(R"({"bicim": "nuvel-belge-1", "bloklar": [{"kimlik": "b1", "tur": "paragraf", "durum": "taslak"}]})"))
                    .isEmpty());
    }

    // The fields carried into a copy and the changeable fields of the document model must be the
    // same list. A field added to one of them only would be left out when copying or updating, and
    // this comparison stops that.
    void kopya_alanlari() { QCOMPARE(ob::KOPYA_ALANLARI, nv::belge::DEGISEN_ALANLAR); }

    // Two blocks at position 3: placed together there, with their records.
    void iki_blok_araya()
    {
        kur(KAYNAK).kaydet(kaynak_yolu);
        const QString onceki = QDir::currentPath();
        // Opens the source by a bare file name while its folder is the current one. The record
        // must still hold the full path, otherwise the link would depend on the folder the program
        // happens to run in.
        QVERIFY(QDir::setCurrent(tmp.path()));
        const Belge k = ob::kaynak_ac(QStringLiteral("kaynak.tnvl"));
        // The current folder belongs to the whole process, so it is put back at once. Since the
        // taking below happens after that, the full path in the record must already have been
        // settled when the source was opened.
        QVERIFY(QDir::setCurrent(onceki));

        Belge h = kur(HEDEF);
        QVERIFY(!h.degisti_mi);
        // The blocks are asked for in the reverse of their source order, and the request decides:
        // the table lands at index 3 and the paragraph at 4. The former blocks 3 and 4 move to 5
        // and 6, giving seven in all.
        const auto yeni = ob::al(h, k, {"btablo001", "bpara0001"}, 3);
        QCOMPARE(yeni.size(), 2);
        QVERIFY(h.degisti_mi);
        const QStringList s = kimlikler(h);
        QCOMPARE(s.size(), 7);
        QCOMPARE(s.at(3), kimlik(*yeni[0]));
        QCOMPARE(s.at(4), kimlik(*yeni[1]));
        QCOMPARE(s.mid(5), (QStringList{"bh0000004", "bh0000005"}));
        QVERIFY(!s.contains("btablo001"));

        const Deger& tablo = h.bloklar[3];
        // Checks the order of the keys as well as their presence. The identifier is a new one and
        // the remaining fields are those of the source block.
        QCOMPARE(ortak::anahtarlar(tablo), (QStringList{"kimlik", "tur", "surum", "durum", "metin", "sutunlar",
                                                         "satirlar", "genislikler"}));
        QCOMPARE(duz(tablo.at("metin")), QStringLiteral("{\"tr\": \"Ölçüler\", \"en\": \"Sizes\"}"));
        // A copy starts its own count at version 1 and as a draft, although the source block is
        // approved at version 2. The source's version goes into the link record instead, where it
        // is later compared with the source.
        QCOMPARE(tablo.at("surum"), Deger(1));
        QCOMPARE(tablo.at("durum"), Deger("taslak"));
        QCOMPARE(duz(tablo.at("satirlar")), QStringLiteral("[[\"A\"], [\"B\"]]"));
        const Deger& para = h.bloklar[4];
        QVERIFY(!para.contains("onay"));
        QVERIFY(!para.contains("not"));

        // Link records are keyed by the identifier of the copy in this document, while "blok"
        // inside the record names the block in the source.
        const Deger& kayit = h.ortak.at(nv::json::s(kimlik(tablo)));
        QCOMPARE(ortak::anahtarlar(kayit), (QStringList{"kaynak_belge", "dosya", "blok", "surum", "alindi"}));
        QCOMPARE(duz(kayit), QStringLiteral("{\"kaynak_belge\": \"nkaynak01\", \"dosya\": \"%1\", \"blok\": "
                                            "\"btablo001\", \"surum\": 2, \"alindi\": \"07.03.2026 09:05\"}")
                                 .arg(kaynak_yolu));
        QCOMPARE(ortak::anahtarlar(h.ortak), (QStringList{kimlik(tablo), kimlik(para)}));
        QCOMPARE(h.ortak.at(nv::json::s(kimlik(para))).at("surum"), Deger(3));

        // The copy is the document's own: changing the source's rows does not reach it.
        const_cast<Deger&>(k.bloklar[7])["satirlar"][0][0] = "Z";
        QCOMPARE(duz(tablo.at("satirlar")), QStringLiteral("[[\"A\"], [\"B\"]]"));

        // A manual change of the copy is refused.
        QCOMPARE(hata([&] { h.metin_yaz(kimlik(para), "en", "Other"); }), nv::belge::ORTAK_KILIT);
        // The lock covers other fields as well as texts. Changes to a linked copy come through the
        // update, or after the link has been cut.
        QCOMPARE(hata([&] { h.alan_yaz(kimlik(tablo), "satirlar", Deger::array()); }), nv::belge::ORTAK_KILIT);
    }

    // Kind defaults, missing versions and texts, positions beyond the end.
    void kopya_ayrintilari()
    {
        const Belge k = kur(KAYNAK);
        Belge h = kur(HEDEF);
        // Position 99 lies far beyond the five blocks and is treated as the end, so the four
        // copies take indexes 5 to 8 in the order asked for.
        const auto yeni = ob::al(h, k, {"buyari001", "bresim001", "bmetinsiz", "bpara0001"}, 99);
        QCOMPARE(kimlikler(h).mid(5), (QStringList{kimlik(*yeni[0]), kimlik(*yeni[1]), kimlik(*yeni[2]),
                                                    kimlik(*yeni[3])}));
        // The source block has no warning level, so the copy gets the default of its kind.
        QCOMPARE(yeni[0]->at("uyari_duzeyi"), Deger("uyari"));
        // A language missing in the source is filled with an empty text, so the copy has both "tr"
        // and "en". The block without any "metin" below ends up with two empty texts in the same
        // way.
        QCOMPARE(duz(yeni[0]->at("metin")), QStringLiteral("{\"tr\": \"Dikkat\", \"en\": \"\"}"));
        QCOMPARE(yeni[1]->at("gorunum"), Deger("fotograf"));
        // This source block has no "surum" and is recorded as version 1.
        QCOMPARE(h.ortak.at(nv::json::s(kimlik(*yeni[1]))).at("surum"), Deger(1));
        QCOMPARE(duz(yeni[2]->at("metin")), QStringLiteral("{\"tr\": \"\", \"en\": \"\"}"));
        // A source without a file records no path; appending without a position.
        QCOMPARE(h.ortak.at(nv::json::s(kimlik(*yeni[0]))).at("dosya"), Deger(""));
        // The same source block may be taken more than once. Each taking makes a separate copy
        // with its own identifier and record, hence five records: four from the first call and one
        // from this one.
        const auto son = ob::al(h, k, {"bpara0001"});
        QCOMPARE(kimlikler(h).last(), kimlik(*son[0]));
        QCOMPARE(h.ortak.size(), size_t(5));
    }

    void reddedilen_data()
    {
        QTest::addColumn<QStringList>("istenen");
        QTest::addColumn<QString>("ileti");
        QTest::addColumn<int>("kalan");  // copies that stay
        // Taking is not all or nothing. The first block is already in place when the draft is
        // refused, so one copy stays; the picture after the draft is not reached although it could
        // have been taken.
        QTest::newRow("taslak") << QStringList{"bpara0001", "btaslak01", "bresim001"}
                                << "Kaynakta onaylı blok değil: btaslak01" << 1;
        QTest::newRow("durumsuz") << QStringList{"bdurumsuz"} << "Kaynakta onaylı blok değil: bdurumsuz" << 0;
        QTest::newRow("risk") << QStringList{"brisk0001"} << "Kaynakta onaylı blok değil: brisk0001" << 0;
        QTest::newRow("karvo tablosu") << QStringList{"bkarvo001"} << "Kaynakta onaylı blok değil: bkarvo001" << 0;
        QTest::newRow("pelko tablosu") << QStringList{"bresim001", "bpelko001"}
                                       << "Kaynakta onaylı blok değil: bpelko001" << 1;
        QTest::newRow("yok") << QStringList{"bxxxxxxxx"} << "Kaynakta onaylı blok değil: bxxxxxxxx" << 0;
    }
    void reddedilen()
    {
        QFETCH(QStringList, istenen);
        QFETCH(QString, ileti);
        QFETCH(int, kalan);
        Belge h = kur(HEDEF);
        QCOMPARE(hata([&] { ob::al(h, kur(KAYNAK), istenen); }), ileti);
        QCOMPARE(kimlikler(h).size(), 5 + kalan);
        // A copy that stays must have its link record, so both counts grow by the same number. A
        // block without a record would be an ordinary one and could be edited freely.
        QCOMPARE(int(h.ortak.size()), kalan);
    }

    void kendisinden()
    {
        Belge h = kur(HEDEF);
        h.kaydet(tmp.filePath(QStringLiteral("hedef.tnvl")));
        // A copied file has another path but the same document identifier. The refusal must
        // therefore rest on the identifier, not on the path.
        QVERIFY(QFile::copy(tmp.filePath(QStringLiteral("hedef.tnvl")), tmp.filePath(QStringLiteral("kopya.tnvl"))));
        Belge kopya = ob::kaynak_ac(tmp.filePath(QStringLiteral("kopya.tnvl")));
        // Approval makes the block one that could be taken, so the only reason left for the
        // refusal is that both documents are the same.
        kopya.onayla("bh0000002", "Ali");
        const QString once = iz(h);
        QCOMPARE(hata([&] { ob::al(h, kopya, {"bh0000002"}); }), QStringLiteral("Belge kendisinden ortak blok alamaz."));
        QCOMPARE(iz(h), once);
    }

    void kaynak_acilamaz()
    {
        // A block record the document model cannot take.
        const QString bozuk = tmp.filePath(QStringLiteral("bozuk.tnvl"));
        ortak::dosya_yaz(bozuk, R"({"bicim": "nuvel-belge-1", "kimlik": "nx", "bloklar": [{"tur": "paragraf"}]})");
        // Written out instead of using hata(), which keeps only the message. Here the exception
        // object itself is needed to look at the one nested in it.
        try {
            ob::kaynak_ac(bozuk);
            QFAIL("BelgeHatasi bekleniyordu");
        } catch (const BelgeHatasi& h) {
            QVERIFY2(h.ileti().startsWith(QStringLiteral("Kaynak belge açılamadı: bozuk.tnvl (")), qPrintable(h.ileti()));
            QVERIFY(h.ileti().endsWith(QLatin1Char(')')));
            bool ic_ice = false;
            try {
                // Throws the nested exception if there is one and otherwise simply returns. The
                // flag therefore stays false both when the cause was lost and, since another type
                // is not caught here, never turns true for a wrong one.
                std::rethrow_if_nested(h);
            } catch (const nv::belge::GecersizKayit&) {
                ic_ice = true;
            }
            QVERIFY(ic_ice);
        }
        // The document model's own refusals pass unchanged.
        QCOMPARE(hata([&] { ob::kaynak_ac(tmp.filePath(QStringLiteral("yok.tnvl"))); }),
                 QStringLiteral("Belge açılamadı: yok.tnvl (Dosya bulunamadı: %1)").arg(tmp.filePath("yok.tnvl")));
        ortak::dosya_yaz(bozuk, "[1]");
        // A file that is JSON but not an object is refused with the model's own message, without
        // the "Kaynak belge açılamadı" prefix that the malformed block got above.
        QCOMPARE(hata([&] { ob::kaynak_ac(bozuk); }), QStringLiteral("Belge dosyası bozuk (JSON nesnesi değil)."));
    }

    // The state follows the saved source: changed, approved, updated.
    void durum_yuruyusu()
    {
        auto [h, kopya] = al_ve_kaydet();
        QCOMPARE(durum(h, kopya), ob::GUNCEL);
        QCOMPARE(duz(ob::durum(h, kopya)->at("kaynak_blok").at("metin")),
                 QStringLiteral("{\"tr\": \"Makine\", \"en\": \"Machine\"}"));
        QCOMPARE(ortak::anahtarlar(*ob::durum(h, kopya)), (QStringList{"durum", "kaynak_blok", "dosya"}));
        QVERIFY(ob::kapi(h).empty());
        // With nothing to update the call returns false. It throws only in the states that cannot
        // be updated, which come further down.
        QVERIFY(!ob::guncelle(h, kopya));

        // The edit leaves the source block unapproved. The copy is now out of date, but there is
        // no approved content to fetch yet, so the state is "waiting" and not "changed".
        kaynakta([](Belge& k) { k.metin_yaz("bpara0001", "tr", "Makine gövdesi"); });
        QCOMPARE(durum(h, kopya), ob::ONAY_BEKLIYOR);
        const QString once = iz(h);
        QCOMPARE(hata([&] { ob::guncelle(h, kopya); }),
                 QStringLiteral("Kaynakta değişti ama henüz onaylanmadı; kaynakta onaylanınca güncellenir."));
        QCOMPARE(iz(h), once);
        auto kapi = ob::kapi(h);
        QCOMPARE(kapi.size(), size_t(1));
        // The gate gives pairs of block identifier and message. The identifier is optional in the
        // type, so the comparison needs an optional as well.
        QCOMPARE(kapi[0].first, std::optional<QString>(kopya));
        QCOMPARE(kapi[0].second, QStringLiteral("Ortak blok kaynakta değişiyor, henüz onaylanmadı (kaynak.tnvl); "
                                                "kaynakta onaylayıp güncelleyin ya da bağı koparın."));

        kaynakta([](Belge& k) { k.onayla("bpara0001", "Veli"); });
        QCOMPARE(durum(h, kopya), ob::DEGISTI);
        kapi = ob::kapi(h);
        QCOMPARE(kapi.size(), size_t(1));
        QCOMPARE(kapi[0].second, QStringLiteral("Ortak blok kaynakta değişti (kaynak.tnvl); 'Kaynaktan güncelle' "
                                                "ya da 'Bağı kopar'."));

        h.onayla(kopya, "Ayşe");
        QCOMPARE(durum(h, kopya), ob::DEGISTI);  // the copy's approval plays no part
        // Moves the clock on, so the record's "alindi" can show that the update wrote a new time
        // and did not keep the one from the taking.
        nv::zaman::saat_ayarla([] { return QDateTime(QDate(2026, 4, 1), QTime(14, 30)); });
        QVERIFY(ob::guncelle(h, kopya));
        QVERIFY(h.degisti_mi);
        const Deger& b = h.blok(kopya);
        QCOMPARE(duz(b.at("metin")), QStringLiteral("{\"tr\": \"Makine gövdesi\", \"en\": \"Machine\"}"));
        QCOMPARE(b.at("durum"), Deger("taslak"));  // approved again in this document
        QVERIFY(!b.contains("onay"));
        // Two separate counts are at work. The copy's own version goes from 1 to 2, while the
        // version noted for the source goes from 3 to 4.
        QCOMPARE(b.at("surum"), Deger(2));
        QCOMPARE(duz(h.ortak.at(nv::json::s(kopya))),
                 QStringLiteral("{\"kaynak_belge\": \"nkaynak01\", \"dosya\": \"%1\", \"blok\": \"bpara0001\", "
                                "\"surum\": 4, \"alindi\": \"01.04.2026 14:30\"}")
                     .arg(kaynak_yolu));
        QCOMPARE(durum(h, kopya), ob::GUNCEL);
        QVERIFY(ob::kapi(h).empty());

        kaynakta([](Belge& k) { k.blok_sil("bpara0001"); });
        QCOMPARE(durum(h, kopya), ob::SILINDI);
        // A deleted block still yields a state, because the source document was found; only
        // "kaynak_blok" is null. Callers have to test for null before reading its fields.
        QVERIFY(ob::durum(h, kopya)->at("kaynak_blok").is_null());
        const QString silinmeden = iz(h);
        QCOMPARE(hata([&] { ob::guncelle(h, kopya); }),
                 QStringLiteral("Kaynakta blok silinmiş; bağı koparın ya da bloğu silin."));
        QCOMPARE(iz(h), silinmeden);
        kapi = ob::kapi(h);
        QCOMPARE(kapi.size(), size_t(1));
        QCOMPARE(kapi[0].second,
                 QStringLiteral("Ortak bloğun kaynağı silinmiş (kaynak.tnvl); bağı koparın ya da bloğu silin."));
    }

    // Edited and approved again with the same content: the update renews the
    // record only, and the copy keeps its version and approval.
    void ayni_icerikle_guncelleme()
    {
        auto [h, kopya] = al_ve_kaydet();
        // Approves the copy with a date of its own, so that the comparison below would notice both
        // a lost and a renewed approval.
        h.onayla(kopya, "Ayşe", "02.03.2026");
        kaynakta([](Belge& k) {
            k.metin_yaz("bpara0001", "tr", "Geçici");
            k.metin_yaz("bpara0001", "tr", "Makine");
            k.onayla("bpara0001", "Veli");
        });
        // The text is back to "Makine", yet the state is "changed": the source stands at version 4
        // and the record at 3. The state goes by version and approval, and the contents are
        // compared only when updating.
        QCOMPARE(durum(h, kopya), ob::DEGISTI);
        const QString blok_once = duz(h.blok(kopya));
        QVERIFY(ob::guncelle(h, kopya));
        QCOMPARE(duz(h.blok(kopya)), blok_once);
        QCOMPARE(h.ortak.at(nv::json::s(kopya)).at("surum"), Deger(4));
        QCOMPARE(durum(h, kopya), ob::GUNCEL);
    }

    // Tables, removed fields and a source text with only Turkish.
    void alan_alan_guncelleme()
    {
        Belge k = kur(KAYNAK);
        k.kaydet(kaynak_yolu);
        Belge h = kur(HEDEF);
        const auto yeni = ob::al(h, k, {"btablo001", "bresim001"});
        const QString tablo = kimlik(*yeni[0]), resim = kimlik(*yeni[1]);
        kaynakta([](Belge& k) {
            k.alan_yaz("btablo001", "satirlar", js("[['C'], ['D'], ['E']]"));
            k.alan_yaz("btablo001", "genislikler", js("[60]"));
            // An English text emptied in the source is still a value, so it replaces "Sizes" in
            // the copy.
            k.metin_yaz("btablo001", "en", "");
            k.onayla("btablo001", "Veli");
            // Writing a null value removes the field, and the update has to remove it from the
            // copy too. Copying only the fields that exist in the source would leave the old
            // "gorunum" behind.
            k.alan_yaz("bresim001", "gorunum", Deger());
            Deger& r = k.blok("bresim001");
            // Replaces the whole text object, so "en" is missing here instead of being empty. A
            // missing language leaves the copy's own text alone: "Figure", written below, survives
            // the update.
            r["metin"] = js("{'tr': 'Yeni şekil'}");
            k.onayla("bresim001", "Veli");
        });
        // The last argument lets this write through the lock that refuses an ordinary change to a
        // linked copy.
        h.metin_yaz(resim, "en", "Figure", true);
        QCOMPARE(durum(h, tablo), ob::DEGISTI);
        QCOMPARE(durum(h, resim), ob::DEGISTI);
        QVERIFY(ob::guncelle(h, tablo));
        QVERIFY(ob::guncelle(h, resim));
        QCOMPARE(duz(h.blok(tablo).at("satirlar")), QStringLiteral("[[\"C\"], [\"D\"], [\"E\"]]"));
        QCOMPARE(duz(h.blok(tablo).at("genislikler")), QStringLiteral("[60]"));
        QCOMPARE(duz(h.blok(tablo).at("metin")), QStringLiteral("{\"tr\": \"Ölçüler\", \"en\": \"\"}"));
        QVERIFY(!h.blok(resim).contains("gorunum"));
        QCOMPARE(duz(h.blok(resim).at("metin")), QStringLiteral("{\"tr\": \"Yeni şekil\", \"en\": \"Figure\"}"));
        // The kind changed in the source: the copy follows, and the source's fields win.
        kaynakta([](Belge& k) {
            // Changes the kind, drops the rows and sets a level in one approval. The copy must end
            // up with level 3 from the source, not with a default belonging to the new kind.
            k.alan_yaz("btablo001", "tur", Deger("paragraf"));
            k.alan_yaz("btablo001", "satirlar", Deger());
            k.alan_yaz("btablo001", "duzey", Deger(3));
            k.onayla("btablo001", "Veli");
        });
        QVERIFY(ob::guncelle(h, tablo));
        QCOMPARE(h.blok(tablo).at("tur"), Deger("paragraf"));
        QCOMPARE(h.blok(tablo).at("duzey"), Deger(3));
        QVERIFY(!h.blok(tablo).contains("satirlar"));
    }

    // Where the source is looked for, and what does not count as it.
    void kaynagi_bulmak()
    {
        auto [h, kopya] = al_ve_kaydet();
        // The source moved away: not found until the document stands beside it.
        const QString yeni_klasor = tmp.filePath(QStringLiteral("yeni"));
        QVERIFY(QDir().mkpath(yeni_klasor));
        // The record still names the old path, and the target's folder holds no file of that name
        // either, so both places to look fail.
        QVERIFY(QFile::rename(kaynak_yolu, yeni_klasor + QStringLiteral("/kaynak.tnvl")));
        QCOMPARE(durum(h, kopya), ob::BULUNAMADI);
        QCOMPARE(ob::durum(h, kopya)->at("dosya"), Deger(nv::json::s(kaynak_yolu)));
        // A source that cannot be found does not hold up publication. Only a source that was found
        // can show that the copy is out of date.
        QVERIFY(ob::kapi(h).empty());
        const QString once = iz(h);
        QCOMPARE(hata([&] { ob::guncelle(h, kopya); }), QStringLiteral("Kaynak belge bulunamadı."));
        QCOMPARE(iz(h), once);

        // Saving the target into the new folder changes where it looks: a file with the recorded
        // name beside the document is tried as well.
        h.kaydet(yeni_klasor + QStringLiteral("/hedef.tnvl"));
        QCOMPARE(durum(h, kopya), ob::GUNCEL);
        // The state reports the path where the source was really found. Looking is a read-only
        // step, so the record keeps the old path.
        QCOMPARE(ob::durum(h, kopya)->at("dosya"), Deger(nv::json::s(yeni_klasor + QStringLiteral("/kaynak.tnvl"))));
        QCOMPARE(h.ortak.at(nv::json::s(kopya)).at("dosya"), Deger(nv::json::s(kaynak_yolu)));  // record unchanged

        // The file beside it now holds another document, or a malformed one.
        Belge baska = kur(HEDEF);
        // The file name fits but the document identifier does not. Without this comparison, a
        // stranger's blocks would be taken for the source, and the block would seem deleted.
        baska.kimlik = QStringLiteral("nbaska001");
        baska.kaydet(yeni_klasor + QStringLiteral("/kaynak.tnvl"), true);
        QCOMPARE(durum(h, kopya), ob::BULUNAMADI);
        // Here the identifier is right but a block has none of its own. Asking for the state must
        // answer "not found" and not let the error from opening the file through.
        ortak::dosya_yaz(yeni_klasor + QStringLiteral("/kaynak.tnvl"),
                         R"({"bicim": "nuvel-belge-1", "kimlik": "nkaynak01", "bloklar": [{"tur": "x"}]})");
        QCOMPARE(durum(h, kopya), ob::BULUNAMADI);
        ortak::dosya_yaz(yeni_klasor + QStringLiteral("/kaynak.tnvl"), "{\"bicim\": \"baska\"}");
        QCOMPARE(durum(h, kopya), ob::BULUNAMADI);
        QVERIFY(ob::kapi(h).empty());
    }

    // A document never saved looks at the recorded path only; a hand-edited
    // record without keys finds no source.
    void kaydi_eksik()
    {
        Belge k = kur(KAYNAK);
        k.kaydet(kaynak_yolu);
        Belge h = kur(HEDEF);
        const QString kopya = kimlik(*ob::al(h, ob::kaynak_ac(kaynak_yolu), {"bpara0001"})[0]);
        QCOMPARE(durum(h, kopya), ob::GUNCEL);
        // "blok" alone is enough for the block to count as linked, but without a path there is
        // nowhere to look. The state is then "bulunamadi" with an empty "dosya".
        h.ortak[nv::json::s(kopya)] = js("{'blok': 'bpara0001'}");
        QCOMPARE(duz(*ob::durum(h, kopya)), QStringLiteral("{\"durum\": \"bulunamadi\", \"kaynak_blok\": null, "
                                                            "\"dosya\": \"\"}"));
        // An empty record counts as no link at all, the same as a block that has no record.
        h.ortak[nv::json::s(kopya)] = Deger::object();
        QCOMPARE(durum(h, kopya), QStringLiteral("<yok>"));
        QCOMPARE(durum(h, "bh0000001"), QStringLiteral("<yok>"));
        const QString once = iz(h);
        QCOMPARE(hata([&] { ob::guncelle(h, "bh0000001"); }), QStringLiteral("Ortak blok değil."));
        QCOMPARE(iz(h), once);
    }

    // A source file without a document identifier would get a new one at
    // every opening: taking from it is refused and nothing changes.
    void kimliksiz_kaynak_data()
    {
        QTest::addColumn<QByteArray>("kimlik");  // the member as written, empty: none
        QTest::addColumn<bool>("alinir");
        QTest::newRow("kimlik yok") << QByteArray() << false;
        QTest::newRow("boş kimlik") << QByteArray(R"("kimlik": "",)") << false;
        QTest::newRow("null kimlik") << QByteArray(R"("kimlik": null,)") << false;
        QTest::newRow("kimlikli") << QByteArray(R"("kimlik": "nkaynak02",)") << true;
    }
    void kimliksiz_kaynak()
    {
        QFETCH(QByteArray, kimlik);
        QFETCH(bool, alinir);
        // The file is written as raw text because saving through the document model would give it
        // an identifier and spoil the case.
        ortak::dosya_yaz(kaynak_yolu, R"({"bicim": "nuvel-belge-1", )" + kimlik + R"( "bloklar": [
            {"kimlik": "bpara0001", "tur": "paragraf", "surum": 1, "durum": "onayli", "metin": {"tr": "A"}}]})");
        Belge h = kur(HEDEF);
        h.kaydet(tmp.filePath(QStringLiteral("hedef.tnvl")));
        const QString once = iz(h);
        // Opening and taking sit in one call, so the test does not fix which of the two steps
        // refuses. It only requires that the target is unchanged afterwards.
        const QString h_ = hata([&] { ob::al(h, ob::kaynak_ac(kaynak_yolu), {"bpara0001"}); });
        if (!alinir) {
            QCOMPARE(h_, QStringLiteral("Kaynak belgenin dosyasında belge kimliği yok; ortak blok alınamaz. "
                                        "Kaynak belgeyi açıp bir kez kaydedin, sonra yeniden deneyin."));
            QCOMPARE(iz(h), once);
            // Once the source is saved by this program it has an identity.
            Belge k = Belge::ac(kaynak_yolu);
            // Saving puts the identifier into the file. From then on each opening reads the same
            // one, and the link can find its source again.
            k.kaydet();
            ob::al(h, ob::kaynak_ac(kaynak_yolu), {"bpara0001"});
        } else {
            QCOMPARE(h_, QString());
        }
        // The only record belongs to the only copy, and its key is that copy's identifier.
        const QString kopya = ortak::anahtarlar(h.ortak).constFirst();
        QCOMPARE(durum(h, kopya), ob::GUNCEL);
        QCOMPARE(durum(h, kopya), ob::GUNCEL);  // the same again at the next opening
    }

    // A source that repeats a block identifier: taking, the state, the gate
    // and the update all go by its first block.
    void tekrarlanan_kimlik_data()
    {
        QTest::addColumn<QByteArray>("bloklar");
        QTest::addColumn<QString>("alinan");  // the Turkish text taken; empty: refused
        // The second block is approved, but the first is a draft and decides. Searching for the
        // first approved match would wrongly take "B".
        QTest::newRow("ilki taslak") << QByteArray(R"(
            {"kimlik": "bcift0001", "tur": "paragraf", "surum": 2, "durum": "taslak", "metin": {"tr": "A"}},
            {"kimlik": "bcift0001", "tur": "paragraf", "surum": 1, "durum": "onayli", "metin": {"tr": "B"}})")
                                     << QString();
        QTest::newRow("ilki kalan risk") << QByteArray(R"(
            {"kimlik": "bcift0001", "tur": "kalan_risk", "surum": 4, "durum": "onayli", "metin": {"tr": "Risk"},
             "baglar": [{"tur": "risk", "risk_no": 7, "madde": 3}]},
            {"kimlik": "bcift0001", "tur": "paragraf", "surum": 1, "durum": "onayli", "metin": {"tr": "B"}})")
                                         << QString();
        // The versions differ on purpose. The record notes 1 from the first block; comparing it
        // with the 5 of the second would report a change that did not happen.
        QTest::newRow("ikisi onaylı") << QByteArray(R"(
            {"kimlik": "bcift0001", "tur": "paragraf", "surum": 1, "durum": "onayli", "metin": {"tr": "A"}},
            {"kimlik": "bcift0001", "tur": "paragraf", "surum": 5, "durum": "onayli", "metin": {"tr": "B"}})")
                                      << QStringLiteral("A");
        QTest::newRow("sonraki taslak") << QByteArray(R"(
            {"kimlik": "bcift0001", "tur": "paragraf", "surum": 1, "durum": "onayli", "metin": {"tr": "A"}},
            {"kimlik": "bcift0001", "tur": "paragraf", "surum": 2, "durum": "taslak", "metin": {"tr": "B"}})")
                                        << QStringLiteral("A");
    }
    void tekrarlanan_kimlik()
    {
        QFETCH(QByteArray, bloklar);
        QFETCH(QString, alinan);
        ortak::dosya_yaz(kaynak_yolu,
                         R"({"bicim": "nuvel-belge-1", "kimlik": "nkaynak01", "bloklar": [)" + bloklar + "]}");
        Belge h = kur(HEDEF);
        h.kaydet(tmp.filePath(QStringLiteral("hedef.tnvl")));
        const Belge k = ob::kaynak_ac(kaynak_yolu);
        QStringList listelenen;
        // The list must agree with what taking accepts. A repeated identifier is offered once at
        // most, and not at all when its first block does not qualify.
        for (const Deger* b : ob::alinabilir(k))
            listelenen << nv::json::metin(b->at("metin").at("tr"));
        if (alinan.isEmpty()) {
            QCOMPARE(listelenen, QStringList());
            const QString once = iz(h);
            QCOMPARE(hata([&] { ob::al(h, k, {"bcift0001"}); }), QStringLiteral("Kaynakta onaylı blok değil: bcift0001"));
            QCOMPARE(iz(h), once);
            return;
        }
        QCOMPARE(listelenen, QStringList{alinan});
        const QString kopya = kimlik(*ob::al(h, k, {"bcift0001"}).at(0));
        QCOMPARE(nv::json::metin(h.blok(kopya).at("metin").at("tr")), alinan);
        QCOMPARE(durum(h, kopya), ob::GUNCEL);
        QVERIFY(ob::kapi(h).empty());
        // The update has nothing to do and the text stays the same. Going by the second block here
        // would replace "A" with "B".
        QVERIFY(!ob::guncelle(h, kopya));
        QCOMPARE(nv::json::metin(h.blok(kopya).at("metin").at("tr")), alinan);
    }

    // Pairs in document order; current and missing sources add nothing.
    void kapi_sirasi()
    {
        Belge k = kur(KAYNAK);
        k.kaydet(kaynak_yolu);
        Belge h = kur(HEDEF);
        QVERIFY(ob::kapi(h).empty());
        const auto src = ob::kaynak_ac(kaynak_yolu);
        const QString a = kimlik(*ob::al(h, src, {"bpara0001"})[0]);
        // Inserted at the front after the first copy was appended, so the records come in the
        // order a, b, c while the blocks stand as b, c, a. Only then can the test tell document
        // order from record order.
        const QString b = kimlik(*ob::al(h, src, {"btablo001"}, 0)[0]);
        const QString c = kimlik(*ob::al(h, src, {"buyari001"}, 2)[0]);
        // Leaves one source block changed and approved, and another changed but waiting. Both
        // states are reported, while the untouched third one is not.
        kaynakta([](Belge& k) {
            k.metin_yaz("bpara0001", "en", "Machines");
            k.onayla("bpara0001", "Veli");
            k.metin_yaz("btablo001", "en", "Dimensions");
        });
        const auto kapi = ob::kapi(h);
        QCOMPARE(kapi.size(), size_t(2));
        QCOMPARE(*kapi[0].first, b);
        QCOMPARE(*kapi[1].first, a);
        QCOMPARE(durum(h, c), ob::GUNCEL);
        // A record whose block is gone from this document is not looked at.
        h.blok_sil(b);
        // Deleting b takes its message away and leaves the one for a.
        QCOMPARE(ob::kapi(h).size(), size_t(1));
    }

    void kopar()
    {
        auto [h, kopya] = al_ve_kaydet();
        h.kaydet();
        // Starts from an unmodified document, so the flag checked after cutting the link can only
        // come from kopar.
        QVERIFY(!h.degisti_mi);
        QVERIFY(ob::kopar(h, kopya));
        QVERIFY(h.degisti_mi);
        QCOMPARE(durum(h, kopya), QStringLiteral("<yok>"));
        // Cutting a link that is no longer there returns false and does not throw, unlike an
        // update of an unlinked block.
        QVERIFY(!ob::kopar(h, kopya));
        // An ordinary block again.
        QVERIFY(h.metin_yaz(kopya, "tr", "Kendi metnim"));
    }

    // Saved and reopened, the link and its state survive.
    void kaydet_ve_ac()
    {
        auto [h, kopya] = al_ve_kaydet();
        h.kaydet();
        // Reads the target back from its own path, so the link is judged by what was written to
        // the file and not by what is in memory.
        const Belge yeniden = Belge::ac(*h.yol);
        QCOMPARE(durum(yeniden, kopya), ob::GUNCEL);
        QCOMPARE(duz(yeniden.ortak), duz(h.ortak));
    }

    void simdi() { QCOMPARE(ob::_simdi(), QStringLiteral("07.03.2026 09:05")); }
};

// Runs the tests without a graphical application. The class is declared in this source file, so
// its generated meta-object code has to be included after it.
QTEST_GUILESS_MAIN(TestOrtakBlok)
#include "test_ortak_blok.moc"
