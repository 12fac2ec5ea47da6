// Publication records, frozen views of published revisions, comparisons.
#include <QtTest>
#include <QTemporaryDir>

#include "ortak.h"
#include "nv/belge.h"
#include "nv/json.h"
#include "nv/yayin.h"
#include "nv/zaman.h"

using namespace nv;
using belge::Belge;
using belge::BelgeHatasi;
using json::Deger;

using ortak::js;
using ortak::duz;
using ortak::anahtarlar;

namespace {

// Turns the stored std::string id into a QString, the type ekle returns, so ids taken from blocks
// and ids kept by a test can be compared directly.
QString kimlik(const Deger& b) { return json::q(b["kimlik"].get<std::string>()); }

// Keeps the order in which the blocks are visited, so one comparison with a list of ids checks
// order, missing blocks and extra blocks together.
QStringList kimlikler(const belge::Bloklar& l)
{
    QStringList s;
    l.her_biri([&](const Deger& b) { s << kimlik(b); });
    return s;
}

// Turns an expected error into plain text. If f returns normally the marker below comes back, so a
// missing error shows as an ordinary text mismatch. Only BelgeHatasi is caught; another exception
// type goes on to the test runner.
QString ileti(const std::function<void()>& f)
{
    try {
        f();
    } catch (const BelgeHatasi& h) {
        return h.ileti();
    }
    return QStringLiteral("<hata yok>");
}

// Writes each cover change as key=old->new and joins them with semicolons in list order, for
// example baslik="Pompa"->"Fan". No change gives an empty string, which the data rows of
// degerlendirme use to mean just that.
QString kapak_metni(const QList<fark::KapakDegisimi>& l)
{
    QStringList s;
    for (const auto& k : l)
        s << k.anahtar + QLatin1Char('=') + duz(k.eski) + QStringLiteral("->") + duz(k.yeni);
    return s.join(QLatin1Char(';'));
}

// Publishes the working state the way publishing leaves it: the record
// appended and the document saved (the saved block versions renewed).
const Deger& yayimla(Belge& b)
{
    yayin::KayitGirdisi g;
    g.diller = QStringList{"tr", "en"};
    g.adlar = js("{'hazirlayan': 'Ali Kaya', 'onaylayan': 'Ayşe Demir'}");
    // The record is built before it is appended, because its number depends on the records already
    // there: the first gets 0, the next 1.
    b.yayinlar.push_back(yayin::kayit_olustur(b, g));
    // This must follow each publication. A degistir after it then gives the block a new version
    // instead of rewriting the published one; gorunum_yayinlari counts on this when it expects
    // versions 1, 2 and 3 at R0, R1 and R2.
    b._kayitli_yenile();
    // The reference points into b.yayinlar, so it must not be kept over a later publication or
    // outlive b. The tests here ignore it and look the record up again.
    return b.yayinlar.back();
}

// Changes a block's text the way the editing writes do: version rule first.
void degistir(Belge& b, const QString& k, const char* tr)
{
    Deger& blok = b.blok(k);
    // Has to run while the block still holds its old text, since a published text must stay
    // reachable through b.gecmis. With the two lines swapped, the frozen views would show the new
    // text under the old version.
    b._degisecek(blok);
    blok["metin"]["tr"] = tr;
}

// The text is pasted between single quotes into the literal, so it must hold no quote of its own.
// Given no position, the block goes to the end: three calls in a row give the order A, B, C.
QString ekle(Belge& b, const char* tr)
{
    return kimlik(b.blok_ekle(QStringLiteral("paragraf"), std::nullopt, js(QByteArray("{'tr': '") + tr + "', 'en': 'x'}")));
}

}  // namespace

class YayinTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. With the clock standing at 5
    // March 2024, 09:30, the dates in the records can be compared as fixed text.
    void init() { zaman::saat_ayarla([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 30)); }); }
    // Runs after a failed test as well, so a clock set inside a test, as dosya_adlari does, does
    // not outlast it.
    void cleanup() { zaman::saat_ayarla({}); }

    // Pins the role keys and their order. The checker is a known role but not a required one, so
    // it is in ROLLER and missing from ZORUNLU_ROLLER.
    void tablolar()
    {
        QCOMPARE(yayin::KLASOR, QStringLiteral("yayin"));
        QCOMPARE(yayin::ROLLER, (QStringList{"hazirlayan", "kontrol_eden", "onaylayan"}));
        QCOMPARE(yayin::ZORUNLU_ROLLER, (QStringList{"hazirlayan", "onaylayan"}));
        QCOMPARE(yayin::ROL_ADI.value("hazirlayan"), QString::fromUtf8("Hazırlayan"));
        QCOMPARE(yayin::ROL_ADI.value("kontrol_eden"), QStringLiteral("Kontrol eden"));
        QCOMPARE(yayin::ROL_ADI.value("onaylayan"), QStringLiteral("Onaylayan"));
        // The size is checked as well, because value() on an absent key just returns an empty
        // string: an extra entry for hazirlayan, which has no date field, would otherwise go
        // unseen.
        QCOMPARE(yayin::TARIH_ALANI.size(), 2);
        QCOMPARE(yayin::TARIH_ALANI.value("kontrol_eden"), QStringLiteral("kontrol_tarihi"));
        QCOMPARE(yayin::TARIH_ALANI.value("onaylayan"), QStringLiteral("onay_tarihi"));
    }

    // ---------------------------------------------------------------- records

    void kayit()
    {
        Belge b;
        const QString a = ekle(b, "A");
        b.kapak = js("{'baslik': {'tr': 'Pompa', 'en': 'Pump'}}");
        b.degerlendirme = js("{'sonuc': 'uygun'}");
        b.surum = 3;

        yayin::KayitGirdisi g;
        // Out of order, with tr twice and one language the record does not take. The result must
        // be tr, en: fixed order, no duplicate, de dropped.
        g.diller = QStringList{"en", "tr", "tr", "de"};
        // Notes are trimmed and a blank one is left out, so tr disappears here. Unlike the
        // language list, the notes keep their de entry.
        g.notlar = js("{'en': '  First issue ', 'tr': '   ', 'de': 'Erste'}");
        // Names are trimmed too. The blank checker gets no entry at all, and baska is dropped
        // because it is not one of the roles.
        g.adlar = js("{'onaylayan': ' Ayşe ', 'kontrol_eden': '  ', 'hazirlayan': 'Ali', 'baska': 'X'}");
        g.zaman = QStringLiteral("05.03.2024 09:31");
        const Deger k = yayin::kayit_olustur(b, g);

        // A list comparison is ordered, so this fixes the order of the keys as well. There is no
        // pelko key, since this document has none set; kayit_pelko covers the other case.
        QCOMPARE(anahtarlar(k), (QStringList{"revizyon", "tarih", "zaman", "diller", "not", "adlar", "belge_surumu",
                                             "bloklar", "kapak", "degerlendirme", "ekler", "resimler", "ciktilar"}));
        QCOMPARE(k["revizyon"], Deger(0));
        QCOMPARE(k["tarih"], Deger("05.03.2024"));  // today
        QCOMPARE(k["zaman"], Deger("05.03.2024 09:31"));
        QCOMPARE(k["diller"], js("['tr', 'en']"));
        QCOMPARE(k["not"], js("{'en': 'First issue', 'de': 'Erste'}"));
        // No date was given, so each signature takes the record's own date, which comes from the
        // clock set in init.
        QCOMPARE(duz(k["adlar"]), duz(js("{'hazirlayan': {'ad': 'Ali', 'tarih': '05.03.2024'}, "
                                         "'onaylayan': {'ad': 'Ayşe', 'tarih': '05.03.2024'}}")));
        QCOMPARE(k["belge_surumu"], Deger(3));
        QCOMPARE(k["bloklar"], b.anlik());
        // Each row of bloklar starts with the block's id. The rows point to block versions, which
        // is why a view later needs the history to find the texts.
        QCOMPARE(k["bloklar"][0][0], Deger(json::s(a)));
        QCOMPARE(k["kapak"], b.kapak);
        QCOMPARE(k["degerlendirme"], b.degerlendirme);
        QCOMPARE(k["ciktilar"], Deger::array());

        // The copies are the record's own.
        b.kapak["baslik"]["tr"] = "Fan";
        QCOMPARE(k["kapak"]["baslik"]["tr"], Deger("Pompa"));

        // A given date goes to the record and every signature.
        g.tarih = QStringLiteral("01.02.2024");
        const Deger t = yayin::kayit_olustur(b, g);
        QCOMPARE(t["tarih"], Deger("01.02.2024"));
        QCOMPARE(t["adlar"]["onaylayan"]["tarih"], Deger("01.02.2024"));

        // Null notes and names give empty maps.
        g.notlar = Deger();
        g.adlar = Deger();
        const Deger n = yayin::kayit_olustur(b, g);
        QCOMPARE(n["not"], Deger::object());
        QCOMPARE(n["adlar"], Deger::object());
    }

    // The details are picked field by field: kilitli is not taken over, while uretildi and
    // belge_kimligi, absent in the source, are recorded as empty strings. The key comes last and
    // appears only when the document has these details.
    void kayit_pelko()
    {
        Belge b;
        b.pelko = js("{'sha256': 'ab', 'dosya': 'nesneler.json', 'icerik': 'cd', 'kilitli': ['proje']}");
        const Deger k = yayin::kayit_olustur(b, {});
        QCOMPARE(anahtarlar(k).last(), QStringLiteral("pelko"));
        QCOMPARE(duz(k["pelko"]),
                 duz(js("{'dosya': 'nesneler.json', 'sha256': 'ab', 'icerik': 'cd', 'uretildi': '', 'belge_kimligi': ''}")));
    }

    void revizyon_numaralari()
    {
        Belge b;
        ekle(b, "A");
        for (int i = 0; i < 3; ++i)
            yayimla(b);
        QCOMPARE(b.yayinlar.size(), size_t(3));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(b.yayinlar[i]["revizyon"], Deger(i));
        // The document's own revision text follows the last record: after three publications,
        // numbered 0 to 2, it is R2.
        QCOMPARE(b.revizyon(), QStringLiteral("R2"));
    }

    void girdiler()
    {
        // The page count must not reach the entry. A null pdfa is written out together with the
        // reasons for it, so a failed conversion stays visible in the record.
        const Deger rapor = js("{'sayfa': 3, 'pdfa': null, 'pdfa_engel': ['yazı tipi gömülemedi']}");
        QCOMPARE(duz(yayin::cikti_girdisi("b_R0_TR.pdf", "tr", "pdf", "aa", 1200, rapor)),
                 duz(js("{'dosya': 'yayin/b_R0_TR.pdf', 'dil': 'tr', 'tur': 'pdf', 'sha256': 'aa', 'boyut': 1200, "
                        "'pdfa': null, 'pdfa_engel': ['yazı tipi gömülemedi']}")));
        // With pdfa reached, the empty list of obstacles is left out instead of being stored as
        // [].
        QCOMPARE(duz(yayin::cikti_girdisi("b_R0_TR.pdf", "tr", "pdf", "aa", 5, js("{'pdfa': '2b', 'pdfa_engel': []}"))),
                 duz(js("{'dosya': 'yayin/b_R0_TR.pdf', 'dil': 'tr', 'tur': 'pdf', 'sha256': 'aa', 'boyut': 5, "
                        "'pdfa': '2b'}")));
        // Without a report neither pdfa key is written, which keeps "not applicable" apart from
        // the null of a failed conversion. The file name gets the yayin/ folder in front in each
        // of these cases.
        QCOMPARE(duz(yayin::cikti_girdisi("b_R0_EN.docx", "en", "docx", "bb", 7)),
                 duz(js("{'dosya': 'yayin/b_R0_EN.docx', 'dil': 'en', 'tur': 'docx', 'sha256': 'bb', 'boyut': 7}")));

        QCOMPARE(duz(yayin::ek_girdisi("b1", "rapor.pdf", "cc", "p-7", yayin::dosya_girdisi("rapor_sonuc.json", "dd"))),
                 duz(js("{'kimlik': 'b1', 'dosya': 'rapor.pdf', 'sha256': 'cc', 'belge_kimligi': 'p-7', "
                        "'sonuc_ozeti': {'dosya': 'rapor_sonuc.json', 'sha256': 'dd'}}")));
        // The document id and the result summary are optional: left out of the call, they leave no
        // empty keys behind.
        QCOMPARE(duz(yayin::ek_girdisi("b1", "rapor.pdf", "cc")),
                 duz(js("{'kimlik': 'b1', 'dosya': 'rapor.pdf', 'sha256': 'cc'}")));
        // The link names no revision, yet the key is kept with an empty string. The link's tur is
        // not copied.
        QCOMPARE(duz(yayin::resim_girdisi("b2", js("{'tur': 'parca', 'kod': 'P-1'}"), "P-1_B.png", "klasor", "ee")),
                 duz(js("{'kimlik': 'b2', 'kod': 'P-1', 'revizyon': '', 'dosya': 'P-1_B.png', 'kaynak': 'klasor', "
                        "'sha256': 'ee'}")));
        // Takes only the keys it knows, so kilitli is dropped. Unlike the pelko entry of a record,
        // it adds no empty icerik or belge_kimligi for what the source lacks.
        QCOMPARE(duz(yayin::belge_bilgisi(js("{'uretildi': 'u', 'sha256': 's', 'dosya': 'd', 'kilitli': []}"))),
                 duz(js("{'dosya': 'd', 'sha256': 's', 'uretildi': 'u'}")));
    }

    // ---------------------------------------------------------------- frozen views

    void gorunum_yayinlanan_hal()
    {
        Belge b;
        b.yol = QStringLiteral("/tmp/ornek.tnvl");
        const QString a = ekle(b, "A0"), bb = ekle(b, "B0"), c = ekle(b, "C0");
        b.kapak = js("{'baslik': 'Pompa'}");
        b.degerlendirme = js("{'sonuc': 'uygun'}");
        yayimla(b);

        // Later: moved, changed, deleted, added; cover and assessment changed.
        b.blok_tasi(c, -2);
        // The block order is C, A, B at this point. B now differs from its published version,
        // whose text is left only in the history.
        degistir(b, bb, "B1");
        b.blok_sil(a);
        const QString d = ekle(b, "D0");
        b.kapak = js("{'baslik': 'Fan', 'model': 'X'}");
        b.degerlendirme = js("{'sonuc': 'uygun_degil'}");
        // From C, A, B the deletion of A and the new D at the end give C, B, D. This makes sure
        // the working state really differs from R0 before the view is opened.
        QCOMPARE(kimlikler(b.bloklar), (QStringList{c, bb, d}));

        // The whole content is taken before and compared after, so a view that altered the
        // document while resolving old versions would be noticed.
        const Deger once = b.veri();
        const Belge v = yayin::gorunum(b, yayin::yayin_bul(b, 0));
        QCOMPARE(b.veri(), once);  // the document is only read

        // The order comes from the record, not from the live list: A is back although deleted, C
        // is last again, and D, added later, is absent.
        QCOMPARE(kimlikler(v.bloklar), (QStringList{a, bb, c}));
        const QStringList metinler{"A0", "B0", "C0"};
        // A must come back from its deletion and B from its older version, each at version 1. The
        // marks silindi and degisti would show that a block was passed on as the document holds it
        // now, not as it was published.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(v.bloklar[i]["metin"]["tr"], Deger(json::s(metinler[i])));
            QCOMPARE(v.bloklar[i]["surum"], Deger(1));
            QVERIFY(!v.bloklar[i].contains("silindi"));
            QVERIFY(!v.bloklar[i].contains("degisti"));
        }
        QCOMPARE(v.kapak, js("{'baslik': 'Pompa'}"));
        QCOMPARE(v.degerlendirme, js("{'sonuc': 'uygun'}"));
        // The view is read-only and starts without pending changes, though b itself has been
        // edited since. The last check of this group makes sure the flag was set on the view and
        // not on the document.
        QVERIFY(v.salt_okunur);
        QVERIFY(!v.degisti_mi);
        QCOMPARE(v.yol, b.yol);
        QCOMPARE(v.revizyon(), QStringLiteral("R0"));
        QCOMPARE(v.kimlik, b.kimlik);
        QCOMPARE(v.gecmis, b.gecmis);
        QVERIFY(!b.salt_okunur);

        // Later edits of the document never reach the view.
        degistir(b, bb, "B2");
        b.kapak["baslik"] = "Vana";
        // B's live text is now B2, so a view sharing its blocks with the document would fail here.
        QCOMPARE(v.bloklar[1]["metin"]["tr"], Deger("B0"));
        QCOMPARE(v.kapak, js("{'baslik': 'Pompa'}"));
    }

    void gorunum_kaydedilmez_ve_dilleri_korur()
    {
        QTemporaryDir d;
        Belge b;
        ekle(b, "A0");
        b.kaydet(d.filePath(QStringLiteral("g.tnvl")));
        b.diller = Deger::array();  // no language chosen is kept, not defaulted
        yayimla(b);
        b.kaydet();
        // The bytes after the last good save are the yardstick for the end of the test. A file
        // that cannot be opened gives empty bytes here, and the checked open below then reports
        // it.
        const QByteArray dosya = [&] {
            QFile f(*b.yol);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        Belge v = yayin::gorunum(b, yayin::yayin_bul(b, 0));
        QCOMPARE(v.diller, Deger::array());
        try {
            v.kaydet();
            // Reached only if kaydet returns normally. QFAIL leaves the test function at once.
            QFAIL("görünüm kaydedildi");
        } catch (const BelgeHatasi& h) {
            QCOMPARE(h.ileti(), QStringLiteral("Yayımlanmış bir revizyonun görünümü kaydedilmez."));
        }
        // The view carries the document's path, so a save that was not refused would overwrite the
        // working document with an old revision. Equal bytes show that the refusal came before
        // anything was written.
        QFile f(*b.yol);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), dosya);
    }

    void gorunum_yayinlari_data()
    {
        QTest::addColumn<int>("no");
        QTest::newRow("R0") << 0;
        QTest::newRow("R1") << 1;
        QTest::newRow("R2") << 2;
    }
    void gorunum_yayinlari()
    {
        QFETCH(int, no);
        Belge b;
        const QString a = ekle(b, "A");
        for (int i = 0; i < 3; ++i) {
            yayimla(b);
            // Also runs after the last publication, so the live block has moved on from each of
            // the three records and even R2 cannot pass by showing the working state.
            degistir(b, a, "sonra");
        }
        const Belge v = yayin::gorunum(b, yayin::yayin_bul(b, no));
        // A view knows only the publications up to its own: opened at R1 it holds R0 and R1, and
        // revizyon() then says R1 although the document is at R2.
        QCOMPARE(v.yayinlar.size(), size_t(no + 1));
        QCOMPARE(v.yayinlar.back(), b.yayinlar[size_t(no)]);
        QCOMPARE(v.revizyon(), QStringLiteral("R%1").arg(no));
        // Versions start at 1 and revisions at 0, with one edit between publications: R0 has
        // version 1, R1 version 2, R2 version 3. The text "sonra" is the same from version 2 on,
        // so only the version tells them apart.
        QCOMPARE(v.bloklar[0]["surum"], Deger(no + 1));
    }

    // A record without a cover or a result must give empty ones. Falling back to the document's
    // present cover would show Pompa in a revision that never recorded it.
    void kapaksiz_kayit()
    {
        Belge b;
        ekle(b, "A");
        b.kapak = js("{'baslik': 'Pompa'}");
        b.degerlendirme = js("{'sonuc': 'uygun'}");
        yayimla(b);
        b.yayinlar[0].erase("kapak");
        b.yayinlar[0]["degerlendirme"] = Deger::object();
        const Belge v = yayin::gorunum(b, b.yayinlar[0]);
        QCOMPARE(v.kapak, Deger::object());
        QCOMPARE(v.degerlendirme, Deger::object());
    }

    void kayip_surum()
    {
        Belge b;
        const QString a = ekle(b, "A"), bb = ekle(b, "B");
        yayimla(b);            // R0: A1 B1
        degistir(b, a, "A2");
        yayimla(b);            // R1: A2 B1
        degistir(b, bb, "B2");
        yayimla(b);            // R2: A2 B2

        // The history loses B's first version.
        Deger gecmis = Deger::array();
        // Drops just the entry of B at version 1. R0 and R1 both use it, R2 does not, so two of
        // the three records can no longer be resolved.
        for (const Deger& g : b.gecmis)
            if (!(g["kimlik"] == json::s(bb) && g["surum"] == 1))
                gecmis.push_back(g);
        // Guards the setup: if no entry matched, the errors expected below would have no cause.
        QCOMPARE(gecmis.size() + 1, b.gecmis.size());
        b.gecmis = gecmis;

        // The placeholder stays open here and is filled with the revision number for each case.
        const QString beklenen = QString::fromUtf8("R%1: blok ") + bb + QString::fromUtf8(" sürüm 1 belgede yok (dosya bozuk).");
        QCOMPARE(ileti([&] { yayin::gorunum(b, yayin::yayin_bul(b, 0)); }), beklenen.arg(0));
        QCOMPARE(ileti([&] { yayin::gorunum(b, yayin::yayin_bul(b, 1)); }), beklenen.arg(1));
        // Only one side needs the lost version, and the message names that side: R1 in this call,
        // R0 in the next, whichever argument it is. No partial comparison is returned.
        QCOMPARE(ileti([&] { yayin::karsilastir(b, 1, 2); }), beklenen.arg(1));
        QCOMPARE(ileti([&] { yayin::karsilastir(b, 2, 0); }), beklenen.arg(0));
        // R2 refers to B at version 2, so the gap in the history does not touch it.
        const Belge v = yayin::gorunum(b, yayin::yayin_bul(b, 2));
        QCOMPARE(kimlikler(v.bloklar), (QStringList{a, bb}));

        // Where gorunum throws at the first gap, this collects them. The same lost version is
        // listed once for each record that uses it, hence two entries of revision, block id and
        // version.
        const QList<yayin::Cozulemeyen> l = yayin::cozulemeyenler(b);
        QCOMPARE(l, (QList<yayin::Cozulemeyen>{{"R0", bb, 1}, {"R1", bb, 1}}));
    }

    void yayin_bul()
    {
        Belge b;
        ekle(b, "A");
        QCOMPARE(ileti([&] { yayin::yayin_bul(b, 0); }), QString::fromUtf8("R0 yayını yok."));
        QVERIFY(yayin::cozulemeyenler(b).isEmpty());
        // With nothing published there is nothing to compare with, so the result is empty rather
        // than an error or an empty difference.
        QVERIFY(!yayin::calisma_farki(b));

        for (int i = 0; i < 3; ++i)
            yayimla(b);
        // Comparing addresses shows that the record itself is returned, not a copy. The reference
        // is therefore good only as long as b.yayinlar is left alone.
        QCOMPARE(&yayin::yayin_bul(b, 1), &b.yayinlar[1]);
        QCOMPARE(ileti([&] { yayin::yayin_bul(b, 4); }), QString::fromUtf8("R4 yayını yok."));
        QVERIFY(yayin::cozulemeyenler(b).isEmpty());
    }

    // ---------------------------------------------------------------- comparisons

    void degerlendirme_data()
    {
        QTest::addColumn<QString>("yayinda");  // empty: no result
        QTest::addColumn<QString>("simdi");
        QTest::addColumn<QString>("beklenen");

        // The expected text has the form made by kapak_metni. A side without a result appears as
        // null, not as an empty string.
        QTest::newRow("ilk sonuc") << "" << "uygun" << "degerlendirme=null->\"uygun\"";
        QTest::newRow("degisti") << "uygun" << "kosullu" << "degerlendirme=\"uygun\"->\"kosullu\"";
        QTest::newRow("silindi") << "uygun" << "" << "degerlendirme=\"uygun\"->null";
        QTest::newRow("ayni") << "uygun" << "uygun" << "";
        QTest::newRow("hic") << "" << "" << "";
    }
    void degerlendirme()
    {
        QFETCH(QString, yayinda);
        QFETCH(QString, simdi);
        QFETCH(QString, beklenen);
        // An empty argument gives an object without the sonuc key, so these rows test a missing
        // result; kapak_ve_sonuc tests one that is present but empty.
        const auto sonuc = [](const QString& s) {
            Deger d = Deger::object();
            if (!s.isEmpty())
                d["sonuc"] = json::s(s);
            return d;
        };
        Belge b;
        b.tur = QStringLiteral("hesap_raporu");
        ekle(b, "A");
        b.kapak = js("{'baslik': 'Mil hesabı'}");
        b.degerlendirme = sonuc(yayinda);
        yayimla(b);
        // The record already holds the first result, so from here on only the working state has
        // the second one.
        b.degerlendirme = sonuc(simdi);

        const auto f = yayin::calisma_farki(b);
        // The result is optional, so it is checked before being dereferenced below.
        QVERIFY(f);
        QCOMPARE(kapak_metni(f->kapak), beklenen);
        // A changed result is reported among the cover changes and must not spill into the block
        // lists.
        QVERIFY(f->eklendi.isEmpty() && f->silindi.isEmpty() && f->degisti.isEmpty() && f->tasindi.isEmpty());
        // A changed result alone makes the difference non-empty, even with the blocks and the
        // cover untouched.
        QCOMPARE(fark::bos_mu(*f), beklenen.isEmpty());
    }

    void karsilastir()
    {
        Belge b;
        const QString a = ekle(b, "A"), bb = ekle(b, "B");
        b.kapak = js("{'baslik': 'Pompa'}");
        yayimla(b);  // R0
        QVERIFY(fark::bos_mu(*yayin::calisma_farki(b)));

        // Approval alone is no change.
        b.onayla(a, QString::fromUtf8("Ayşe"));
        QVERIFY(fark::bos_mu(*yayin::calisma_farki(b)));

        // Step by step, the order A, B becomes A, B, C and then, with B moved up by one, B, A, C.
        const QString c = ekle(b, "C");
        degistir(b, a, "A2");
        b.blok_tasi(bb, -1);
        b.kapak["baslik"] = "Fan";
        yayimla(b);  // R1: B A2 C

        // A revision compared with itself gives no difference, whether it is the latest or an
        // earlier one.
        for (int n : {0, 1})
            QVERIFY(fark::bos_mu(yayin::karsilastir(b, n, n)));

        const fark::RevisionDiff ileri = yayin::karsilastir(b, 0, 1);
        QCOMPARE(ileri.eklendi, QStringList{c});
        // A changed block is listed with the names of the fields that differ, here only metin.
        QCOMPARE(ileri.degisti, (QList<fark::DegisenBlok>{{a, {"metin"}}}));
        // B and A have changed places, but only B counts as moved. C, new at the end, is an
        // addition and no move.
        QCOMPARE(ileri.tasindi, QStringList{bb});
        QCOMPARE(kapak_metni(ileri.kapak), QStringLiteral("baslik=\"Pompa\"->\"Fan\""));
        QCOMPARE(json::yaz(ileri.json()), json::yaz(yayin::karsilastir(b, 0).json()));  // R1 is the working state

        // Told from the later revision to the earlier one.
        const fark::RevisionDiff geri = yayin::karsilastir(b, 1, 0);
        // Backwards the roles turn round: C, known only to R1, is now deleted, and the swap is
        // told as a move of A instead of B.
        QCOMPARE(geri.silindi, QStringList{c});
        QVERIFY(geri.eklendi.isEmpty());
        QCOMPARE(geri.tasindi, QStringList{a});
        QCOMPARE(kapak_metni(geri.kapak), QStringLiteral("baslik=\"Fan\"->\"Pompa\""));

        // An unknown number is refused on either side, with the same message yayin_bul gives.
        QCOMPARE(ileti([&] { yayin::karsilastir(b, 5, 0); }), QString::fromUtf8("R5 yayını yok."));
        QCOMPARE(ileti([&] { yayin::karsilastir(b, 0, 5); }), QString::fromUtf8("R5 yayını yok."));
    }

    void kapak_ve_sonuc()
    {
        Belge b;
        b.kapak = js("{'degerlendirme': 'elle', 'baslik': 'X'}");
        // Without a result the cover passes through unchanged, including a degerlendirme someone
        // typed there by hand.
        QCOMPARE(duz(yayin::_kapak_ve_sonuc(b)), duz(b.kapak));
        b.degerlendirme = js("{'sonuc': 'kosullu'}");
        // A result takes precedence over the typed value. The next check shows that this happens
        // in a copy and b.kapak keeps its own.
        QCOMPARE(duz(yayin::_kapak_ve_sonuc(b)), duz(js("{'degerlendirme': 'kosullu', 'baslik': 'X'}")));
        QCOMPARE(b.kapak["degerlendirme"], Deger("elle"));
        // An empty result counts as none, so the typed value shows again.
        b.degerlendirme = js("{'sonuc': ''}");
        QCOMPARE(duz(yayin::_kapak_ve_sonuc(b)), duz(b.kapak));
    }

    void dosya_adlari()
    {
        Belge b;
        b.yol = QStringLiteral("/proje/Pres.tnvl");
        // One record with number 0 makes R1 the next revision, the one the file names below are
        // built for.
        b.yayinlar.push_back({{"revizyon", 0}});
        const QStringList diller{QStringLiteral("tr"), QStringLiteral("en")};
        using H = yayin::Hedef;
        // Languages run in the given order, and within each the pdf comes before the docx. The
        // files go to a yayin folder beside the document.
        QCOMPARE(yayin::hedefler(b, diller, true),
                 (QList<H>{{"tr", "pdf", "/proje/yayin/Pres_R1_TR.pdf"},
                           {"tr", "docx", "/proje/yayin/Pres_R1_TR.docx"},
                           {"en", "pdf", "/proje/yayin/Pres_R1_EN.pdf"},
                           {"en", "docx", "/proje/yayin/Pres_R1_EN.docx"}}));
        // Without the third argument no docx is planned.
        QCOMPARE(yayin::hedefler(b, diller),
                 (QList<H>{{"tr", "pdf", "/proje/yayin/Pres_R1_TR.pdf"}, {"en", "pdf", "/proje/yayin/Pres_R1_EN.pdf"}}));
        // An explicit revision number takes the place of the next one, so the names of an already
        // published R0 can be built again.
        QCOMPARE(yayin::hedefler(b, {QStringLiteral("tr")}, false, 0).first().yol,
                 QStringLiteral("/proje/yayin/Pres_R0_TR.pdf"));
        QVERIFY(yayin::hedefler(b, {}).isEmpty());
        b.yayinlar.clear();
        QCOMPARE(yayin::teslim_yolu(b), QStringLiteral("/proje/yayin/Pres_R0.tbt.json"));
        QCOMPARE(yayin::tkb_yolu(b), QStringLiteral("/proje/yayin/Pres_R0.tkb.json"));
        b.yol = QStringLiteral("/proje/Makine.yeni.tnvl");
        // Only the last extension is cut off: Makine.yeni.tnvl keeps the dot in Makine.yeni.
        QVERIFY(yayin::hedefler(b, diller).first().yol.endsWith(QStringLiteral("/Makine.yeni_R0_TR.pdf")));
        b.yol = QStringLiteral("/a/.tnvl");  // a leading dot is no extension
        QCOMPARE(yayin::tkb_yolu(b), QStringLiteral("/a/yayin/.tnvl_R0.tkb.json"));
        b.yol.reset();
        // The folder and the base name both come from the document's path, so a document that was
        // never saved has no targets and the call throws.
        QVERIFY_THROWS_EXCEPTION(BelgeHatasi, yayin::hedefler(b, diller));
        // A one-digit day, month, hour and minute show the padding: 1 February, 9:05 is written as
        // 01.02.2027 09:05.
        zaman::saat_ayarla([] { return QDateTime(QDate(2027, 2, 1), QTime(9, 5)); });
        QCOMPARE(yayin::_simdi(), QStringLiteral("01.02.2027 09:05"));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(YayinTest)
#include "test_yayin.moc"
