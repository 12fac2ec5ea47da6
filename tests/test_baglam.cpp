// The output context: draft and published revisions, history, change bars and
// the cover values that replace the document's own.
#include <QtTest>

#include <algorithm>
#include <stdexcept>

#include "ortak.h"
#include "nv/belge.h"
#include "nv/json.h"
#include "nv/yayin.h"
#include "nv/zaman.h"

using namespace nv;
using belge::Belge;
using belge::BelgeHatasi;
using json::Deger;

// Lets QTest::addColumn and QFETCH carry JSON values in data rows. The macro has to stand in the
// global namespace, ahead of the first use.
Q_DECLARE_METATYPE(Deger)

using ortak::js;
using ortak::duz;

namespace {

QString kimlik(const Deger& b) { return json::q(b["kimlik"].get<std::string>()); }

// Appends a paragraph and hands back its identifier, not a reference, so that callers can name the
// block after moves and removals. The English default is non-empty, so a block lacks its
// translation when the caller passes an empty or blank text.
QString ekle(Belge& b, const char* tr, const char* en = "x")
{
    Deger metin = Deger::object();
    metin["tr"] = tr;
    metin["en"] = en;
    return kimlik(b.blok_ekle(QStringLiteral("paragraf"), std::nullopt, metin));
}

// Changes a block's text the way the editing writes do: version rule first.
void degistir(Belge& b, const QString& k, const char* tr)
{
    Deger& blok = b.blok(k);
    // This copies the block into the history as it stands, if its version has been saved. Called
    // after the new text is in, it would archive that text as the old version.
    b._degisecek(blok);
    blok["metin"]["tr"] = tr;
}

// Input for building a record. The default names leave out 'kontrol_eden', and the date is the
// same day as the clock set in init().
yayin::KayitGirdisi girdi(const char* adlar = "{'hazirlayan': 'Ali Kaya', 'onaylayan': 'Ayşe Demir'}")
{
    yayin::KayitGirdisi g;
    g.diller = QStringList{"tr", "en"};
    g.adlar = js(adlar);
    g.tarih = QStringLiteral("12.04.2024");
    return g;
}

// Publishes the working state the way publishing leaves it: the record
// appended and the saved block versions renewed.
void yayimla(Belge& b)
{
    // The record takes the versions as they are; the renewal after it makes them count as saved.
    // Without that renewal, the next edit of a block added since the last save would stay at
    // version 1 with no history entry, and R0 and R1 could not be told apart.
    b.yayinlar.push_back(yayin::kayit_olustur(b, girdi()));
    b._kayitli_yenile();
}

// QSet has no stable order, so sets are sorted before they are compared.
QStringList sirali(const QSet<QString>& s)
{
    QStringList l(s.begin(), s.end());
    std::sort(l.begin(), l.end());
    return l;
}

QStringList sirali(QStringList l)
{
    std::sort(l.begin(), l.end());
    return l;
}

QList<int64_t> numaralar(const Deger& gecmis)
{
    QList<int64_t> l;
    for (const Deger& k : gecmis)
        l << k["revizyon"].get<int64_t>();
    return l;
}

// A document published as R0 and R1, then edited. Blocks, by what happened:
//   eski   changed between R0 and R1 only          -> no bar in R2
//   ayni   unchanged                               -> no bar
//   tasi   moved after R1                          -> no bar
//   tasd   moved and edited after R1               -> bar
//   degs   edited after R1                         -> bar
//   sil    deleted after R1                        -> not listed
//   yeni   added after R1                          -> bar
struct Ornek {
    Belge b;
    QString eski, ayni, ayni2, degs, tasi, tasd, sil, yeni;

    Ornek()
    {
        eski = ekle(b, "E");
        ayni = ekle(b, "A");
        ayni2 = ekle(b, "A2");
        degs = ekle(b, "D");
        tasi = ekle(b, "T");
        tasd = ekle(b, "TD");
        sil = ekle(b, "S");
        yayimla(b);  // R0
        // Version 1 goes to the history and R1 records version 2. The working state still holds
        // version 2, so a comparison with R1 finds no change here.
        degistir(b, eski, "E2");
        yayimla(b);  // R1
        // The blocks start as E, A, A2, D, T, TD, S. T goes from index 4 to 0, which leaves TD at
        // 5, so -5 brings TD to the top with T right behind it. One step more would be refused and
        // the block would stay where it was.
        b.blok_tasi(tasi, -4);
        b.blok_tasi(tasd, -5);
        degistir(b, tasd, "TD2");
        degistir(b, degs, "D2");
        // The deletion leaves a copy of S in the history, from which the frozen view of R1 can
        // still be put together.
        b.blok_sil(sil);
        yeni = ekle(b, "Y");
    }

    // Sorted, because identifiers are generated and their order says nothing about document order.
    // The moved-only block and the one changed before R1 are left out on purpose.
    QStringList bekl_degisen() const { return sirali(QStringList{tasd, degs, yeni}); }
};

}  // namespace

// Qt Test runs the private slots as test functions, apart from init(), cleanup() and the _data
// slots, which supply rows to the slot they are named after. Each test builds its own document, so
// the clock is the state they share.
class BaglamTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and before each data row, so dates taken from the clock are
    // the same in every run.
    void init() { zaman::saat_ayarla([] { return QDateTime(QDate(2024, 4, 12), QTime(9, 30)); }); }
    void cleanup() { zaman::saat_ayarla({}); }

    // ---------------------------------------------------------------- working draft

    void taslak_data()
    {
        // The expected revision is the number of publications so far: 0 gives R0, 2 gives R2, 10
        // gives R10. The flag adds three gaps in the English text, which the English label reports
        // and the Turkish one does not.
        QTest::addColumn<QString>("dil");
        QTest::addColumn<int>("yayin_sayisi");
        QTest::addColumn<bool>("ceviri_eksik");
        QTest::addColumn<QString>("revizyon");
        QTest::addColumn<QString>("taslak");
        QTest::newRow("tr, hiç yayımlanmamış") << "tr" << 0 << false << QString::fromUtf8("R0 taslağı")
                                               << QString::fromUtf8("TASLAK — yayımlanmadı");
        QTest::newRow("tr, İngilizce eksikler sayılmaz")
            << "tr" << 0 << true << QString::fromUtf8("R0 taslağı") << QString::fromUtf8("TASLAK — yayımlanmadı");
        QTest::newRow("en, 3 eksik") << "en" << 0 << true << QStringLiteral("R0 draft")
                                     << QString::fromUtf8("DRAFT — not issued; translation missing in 3 place(s)");
        QTest::newRow("en, eksiksiz") << "en" << 0 << false << QStringLiteral("R0 draft")
                                      << QString::fromUtf8("DRAFT — not issued");
        QTest::newRow("tr, iki yayından sonra") << "tr" << 2 << false << QString::fromUtf8("R2 taslağı")
                                                << QString::fromUtf8("TASLAK — yayımlanmadı");
        QTest::newRow("en, on yayından sonra") << "en" << 10 << true << QStringLiteral("R10 draft")
                                               << QString::fromUtf8("DRAFT — not issued; translation missing in 3 place(s)");
    }
    void taslak()
    {
        QFETCH(QString, dil);
        QFETCH(int, yayin_sayisi);
        QFETCH(bool, ceviri_eksik);
        QFETCH(QString, revizyon);
        QFETCH(QString, taslak);

        Belge b;
        ekle(b, "Bir", "One");
        b.kapak = js("{'belge_no': 'TN-1', 'makine': {'tr': 'Pres', 'en': 'Press'}}");
        // Publishing comes before the gaps are added, so the records describe a fully translated
        // document and the gaps belong to the working state alone.
        for (int i = 0; i < yayin_sayisi; ++i)
            yayimla(b);
        if (ceviri_eksik) {
            // Two blocks and one cover field without English; a plain-text
            // cover value is never missing.
            ekle(b, "İki", "");
            // Two spaces count as missing just like the empty text above. With the cover field
            // below, that makes the 3 in the expected label.
            ekle(b, "Üç", "  ");
            b.kapak["makine"]["en"] = "";
        }
        // A copy from before the call. The comparison at the end shows that building a context
        // leaves the document as it was.
        const Deger once = b.veri();

        const yayin::OutputContext c = yayin::baglam(b, dil);
        QCOMPARE(c.yayin, false);
        QCOMPARE(c.revizyon, revizyon);
        QCOMPARE(c.taslak, taslak);
        QCOMPARE(numaralar(c.gecmis).size(), yayin_sayisi);
        QCOMPARE(duz(c.gecmis), duz(b.yayinlar));
        // A draft replaces one cover value, the revision. Date and names come in with a record.
        QCOMPARE(duz(c.ozel), duz(Deger{{"revizyon", json::s(revizyon)}}));
        QCOMPARE(c.ozel_haritasi(), (QHash<QString, QString>{{"revizyon", revizyon}}));
        // With no publication there is nothing to measure against, so no block gets a bar,
        // although all of them are new.
        if (yayin_sayisi == 0)
            QVERIFY(c.degisen.isEmpty());
        QCOMPARE(duz(b.veri()), duz(once));
    }

    void taslak_iki_yayindan_sonra()
    {
        const Ornek o;
        // Ornek has publications, so there is a difference to dereference.
        const fark::RevisionDiff f = *yayin::calisma_farki(o.b);
        // Moves are reported apart from changes: the moved and edited block is in this list and
        // also among the changed ones below, while the block that was just moved is here alone.
        QCOMPARE(f.tasindi, (QStringList{o.tasd, o.tasi}));
        QCOMPARE(f.silindi, QStringList{o.sil});

        const yayin::OutputContext c = yayin::baglam(o.b, QStringLiteral("tr"));
        QCOMPARE(c.revizyon, QString::fromUtf8("R2 taslağı"));
        QCOMPARE(numaralar(c.gecmis), (QList<int64_t>{0, 1}));
        QCOMPARE(sirali(c.degisen), o.bekl_degisen());
        QCOMPARE(c.taslak, QString::fromUtf8("TASLAK — yayımlanmadı"));
    }

    // ---------------------------------------------------------------- published output

    void yayin_R2_data()
    {
        QTest::addColumn<bool>("belgede");
        // Both rows expect the same result, so a record that already stands in the document must
        // not show up a second time in the history.
        QTest::newRow("kayıt henüz belgede değil") << false;
        QTest::newRow("kayıt belgede") << true;
    }
    void yayin_R2()
    {
        QFETCH(bool, belgede);
        Ornek o;
        // The blanks around ' Ali ' are trimmed, as the cover values below show. The record
        // becomes number 2 because the document holds R0 and R1.
        const Deger kayit = yayin::kayit_olustur(
            o.b, girdi("{'hazirlayan': ' Ali ', 'kontrol_eden': 'Can', 'onaylayan': 'Ayşe'}"));
        QCOMPARE(kayit["revizyon"].get<int64_t>(), 2);
        if (belgede)
            o.b.yayinlar.push_back(kayit);

        for (const char* dil : {"tr", "en"}) {
            const yayin::OutputContext c = yayin::baglam(o.b, QString::fromLatin1(dil), &kayit);
            QCOMPARE(c.yayin, true);
            QCOMPARE(c.revizyon, QStringLiteral("R2"));
            QCOMPARE(c.taslak, QString());
            QCOMPARE(numaralar(c.gecmis), (QList<int64_t>{0, 1, 2}));
            QCOMPARE(duz(c.gecmis[0]), duz(o.b.yayinlar[0]));
            QCOMPARE(duz(c.gecmis[1]), duz(o.b.yayinlar[1]));
            QCOMPARE(duz(c.gecmis[2]), duz(kayit));
            // Measured against R1: the block changed before R1 has no bar,
            // the moved one none, the moved and edited one has one.
            QCOMPARE(sirali(c.degisen), o.bekl_degisen());
            // The checker and the approver each bring a date of their own next to the name. The
            // preparer brings the name alone, and the record's date stands under 'tarih'.
            QCOMPARE(duz(c.ozel), duz(js("{'revizyon': 'R2', 'tarih': '12.04.2024', 'hazirlayan': 'Ali', "
                                         "'kontrol_eden': 'Can', 'kontrol_tarihi': '12.04.2024', "
                                         "'onaylayan': 'Ayşe', 'onay_tarihi': '12.04.2024'}")));
        }
    }

    void yayin_R0()
    {
        Belge b;
        ekle(b, "A");
        const Deger kayit = yayin::kayit_olustur(b, girdi());
        const yayin::OutputContext c = yayin::baglam(b, QStringLiteral("en"), &kayit);
        QCOMPARE(c.revizyon, QStringLiteral("R0"));
        QCOMPARE(duz(c.gecmis), duz(Deger::array({kayit})));
        // Block A is new, yet a first publication has no earlier one to be compared with, so it
        // gets no bar.
        QVERIFY(c.degisen.isEmpty());
    }

    // A later record standing in the document (of the number being published
    // or higher) is not listed; the given record is listed once, at the end.
    void yayin_sonraki_kayitlar_listelenmez()
    {
        Belge b;
        ekle(b, "A");
        yayimla(b);  // R0
        yayimla(b);  // R1
        yayimla(b);  // R2
        // R1 is given while the document holds 0, 1 and 2. Of these only 0 lies below 1; the given
        // record follows it, which makes {0, 1}.
        const Deger kayit = b.yayinlar[1];
        const yayin::OutputContext c = yayin::baglam(b, QStringLiteral("tr"), &kayit);
        QCOMPARE(numaralar(c.gecmis), (QList<int64_t>{0, 1}));
    }

    // ---------------------------------------------------------------- cover values of a publication

    void yayin_ozel_data()
    {
        QTest::addColumn<Deger>("kayit");
        QTest::addColumn<Deger>("ozel");
        QTest::newRow("üç imza") << js("{'revizyon': 0, 'tarih': '01.02.2027', 'adlar': {"
                                       "'hazirlayan': {'ad': 'A', 'tarih': '01.02.2027'},"
                                       "'kontrol_eden': {'ad': 'K', 'tarih': '01.02.2027'},"
                                       "'onaylayan': {'ad': 'O', 'tarih': '01.02.2027'}}}")
                                 << js("{'revizyon': 'R0', 'tarih': '01.02.2027', 'hazirlayan': 'A', "
                                       "'kontrol_eden': 'K', 'kontrol_tarihi': '01.02.2027', "
                                       "'onaylayan': 'O', 'onay_tarihi': '01.02.2027'}");
        // A signer who is not in the record gives no key at all, rather than an empty value.
        QTest::newRow("kontrol eden yok") << js("{'revizyon': 0, 'tarih': '01.02.2027', 'adlar': {"
                                                "'hazirlayan': {'ad': 'A', 'tarih': '01.02.2027'},"
                                                "'onaylayan': {'ad': 'O', 'tarih': '01.02.2027'}}}")
                                          << js("{'revizyon': 'R0', 'tarih': '01.02.2027', 'hazirlayan': 'A', "
                                                "'onaylayan': 'O', 'onay_tarihi': '01.02.2027'}");
        // The values follow the order of the record's names. The preparer's missing date does no
        // harm, since it is not put out.
        QTest::newRow("kaydın sırası") << js("{'revizyon': 0, 'tarih': 't', 'adlar': {"
                                             "'onaylayan': {'ad': 'O', 'tarih': 'x'}, 'hazirlayan': {'ad': 'A'}}}")
                                       << js("{'revizyon': 'R0', 'tarih': 't', 'onaylayan': 'O', "
                                             "'onay_tarihi': 'x', 'hazirlayan': 'A'}");
        // A signer who is present but has neither name nor date gives empty texts, and so does a
        // missing record date.
        QTest::newRow("ad ve tarih yok") << js("{'revizyon': 0, 'adlar': {'kontrol_eden': {}}}")
                                         << js("{'revizyon': 'R0', 'tarih': '', 'kontrol_eden': '', "
                                               "'kontrol_tarihi': ''}");
        QTest::newRow("adlar boş") << js("{'revizyon': 0, 'tarih': 't', 'adlar': {}}")
                                   << js("{'revizyon': 'R0', 'tarih': 't'}");
        QTest::newRow("adlar yok") << js("{'revizyon': 0, 'tarih': 't'}") << js("{'revizyon': 'R0', 'tarih': 't'}");
    }
    void yayin_ozel()
    {
        QFETCH(Deger, kayit);
        QFETCH(Deger, ozel);
        Belge b;
        const yayin::OutputContext c = yayin::baglam(b, QStringLiteral("tr"), &kayit);
        QCOMPARE(duz(c.ozel), duz(ozel));
        // The flat map must hold as many entries as the JSON object, so no value gets lost on the
        // way.
        QCOMPARE(c.ozel_haritasi().size(), static_cast<qsizetype>(ozel.size()));
    }

    // ---------------------------------------------------------------- refusals

    void baska_dil_reddedilir()
    {
        Belge b;
        const Deger kayit = js("{'revizyon': 0}");
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, yayin::baglam(b, QStringLiteral("de")));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, yayin::baglam(b, QStringLiteral("de"), &kayit));
        // Language codes are matched exactly, so upper case is refused like an unknown language.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, yayin::baglam(b, QStringLiteral("TR")));
    }

    void revizyonsuz_kayit_reddedilir_data()
    {
        QTest::addColumn<Deger>("kayit");
        QTest::addColumn<bool>("belgedeki_bozuk");
        QTest::newRow("verilen kayıtta yok") << js("{'tarih': 't'}") << false;
        // A number written as text is refused here, although a document's own version may be text.
        QTest::newRow("verilen kayıtta metin") << js("{'revizyon': '1'}") << false;
        // The given record is in order in this row; the one already in the document loses its
        // number below.
        QTest::newRow("belgedeki kayıtta yok") << js("{'revizyon': 1}") << true;
    }
    void revizyonsuz_kayit_reddedilir()
    {
        QFETCH(Deger, kayit);
        QFETCH(bool, belgedeki_bozuk);
        Belge b;
        ekle(b, "A");
        yayimla(b);
        if (belgedeki_bozuk)
            b.yayinlar[0].erase("revizyon");
        QVERIFY_THROWS_EXCEPTION(BelgeHatasi, yayin::baglam(b, QStringLiteral("tr"), &kayit));
    }

    // A block version of the latest earlier publication that the document no
    // longer holds: the frozen view's own error, unchanged.
    void kayip_surum_hatasi_gecer()
    {
        Belge b;
        const QString a = ekle(b, "A");
        yayimla(b);
        degistir(b, a, "A2");
        // The edit moved version 1 into the history and left the block at version 2. With the
        // history emptied, R0 points to a version that can no longer be found.
        b.gecmis = Deger::array();  // version 1 of A is lost
        QString beklenen;
        try {
            yayin::gorunum(b, b.yayinlar[0]);
        } catch (const BelgeHatasi& h) {
            beklenen = h.ileti();
        }
        QCOMPARE(beklenen, QStringLiteral("R0: blok ") + a + QString::fromUtf8(" sürüm 1 belgede yok (dosya bozuk)."));
        const Deger kayit = yayin::kayit_olustur(b, girdi());
        // The null pointer asks for the draft and the other for the publication; both are measured
        // against R0 and must fail alike. The cast gives the braced list a single element type,
        // without which the loop would not compile.
        for (const Deger* k : {static_cast<const Deger*>(nullptr), &kayit}) {
            QString ileti;
            try {
                yayin::baglam(b, QStringLiteral("en"), k);
            } catch (const BelgeHatasi& h) {
                // If nothing is thrown, the text stays empty and the comparison below fails.
                ileti = h.ileti();
            }
            QCOMPARE(ileti, beklenen);
        }
    }
};

// Runs without a GUI application, so no display is needed. The moc file is included afterwards
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(BaglamTest)
#include "test_baglam.moc"
