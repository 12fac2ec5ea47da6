// Pelko's publication gate and the project identifier of schematic PDFs.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>
#include <fcntl.h>
#include <unistd.h>

#include "ortak.h"
#include "nv/belge.h"
#include "nv/json.h"
#include "nv/pelko_bag.h"
#include "nv/sozluk_bag.h"
#include "nv/taslak.h"

using namespace nv;
using nv::json::Deger;
using ortak::js;
namespace pb = nv::pelko_bag;

namespace {

// The build must define NV_PAKET_TASLAKLAR, NV_TEST_VERI and NV_AILE_PAKET as quoted string
// literals; the first two are pasted into literals at compile time.
const QString PAKET = QStringLiteral(NV_PAKET_TASLAKLAR);
const QString VERI = QStringLiteral(NV_TEST_VERI "/pelko_bag");
// Part of the messages the gate returns, so it has to match their wording character for character,
// including the arrow and the ellipsis.
const QString AL = QStringLiteral("Dosya ▸ PELKO test edilecek nesneleri al…");

// The value goes in as raw PDF syntax, so the caller chooses its type: "(...)" for a literal
// string, "<...>" for a hex string, "/..." for a name.
QByteArray kimlikli(const QByteArray& deger) { return ortak::pdf("<< /Title (Sema) /BelgeKimligi " + deger + " >>"); }

// What a call writes to the standard error stream.
QByteArray hata_ciktisi(const std::function<void()>& f)
{
    QTemporaryFile t;
    // This text is not empty, so a capture that could not start fails the comparisons that expect
    // silence.
    if (!t.open())
        return "<geçici dosya açılamadı>";
    // Text still buffered from before the call has to leave first, or it would be counted as
    // output of f.
    fflush(stderr);
    const int eski = dup(2);
    dup2(t.handle(), 2);
    f();
    // Flushed while descriptor 2 still points to the temporary file; later the text would go to
    // the real error stream and be missed.
    fflush(stderr);
    dup2(eski, 2);
    close(eski);
    // The duplicated descriptor shares its offset with the file, so the writes left it at the end.
    t.seek(0);
    return t.readAll();
}

// Problems of a gate result as (block identifier or "-", text) lines.
QStringList satirlar(const yayin::GateResult& s)
{
    QStringList l;
    for (const auto& [k, m] : s)
        l << k.value_or(QStringLiteral("-")) + " | " + m;
    return l;
}

// The pointer is dereferenced unchecked: the block asked for must exist in the document.
QString kimlik(const Deger* b) { return json::metin((*b)["kimlik"]); }

}  // namespace

// Each test builds a report in its own folder, changes the report or the files around it, and
// compares the full list of gate messages, so wording and order are checked too. Qt Test calls
// initTestCase once and init before each test function and each data row.
class PelkoKapi : public QObject {
    Q_OBJECT

    QTemporaryDir gecici;
    QString klasor;  // a fresh folder per test

    QString dosya(const QString& ad) const { return QDir(klasor).filePath(ad); }

    // The sample list written as `ad` in the test's folder.
    QString liste_yaz(const Deger& v, const QString& ad = QStringLiteral("hat.ttn.json"))
    {
        ortak::dosya_yaz(dosya(ad), json::yaz_bayt(v));
        return dosya(ad);
    }

    // Read from disk on each call, so a test may change its copy without affecting the others.
    static Deger ornek() { return json::oku(ortak::dosya_oku(VERI + QStringLiteral("/ornek.ttn.json"))); }

    // A saved test report that took the sample list.
    belge::Belge alinmis(bool kaydet = true)
    {
        belge::Belge r = taslak::yeni_belge(QStringLiteral("test_raporu"));
        // Saving comes before the list is taken and gives the report a place in the same folder as
        // the list. What uygula adds stays in memory only.
        if (kaydet)
            r.kaydet(dosya("rapor.tnvl"));
        pb::uygula(r, pb::bilgi_oku(liste_yaz(ornek())));
        return r;
    }

private slots:
    void initTestCase()
    {
        qputenv("TS_NUVEL_AILE", QByteArray(NV_AILE_PAKET));
        sozluk_bag::test::sifirla();
        ortak::klasoru_kopyala(PAKET, taslak::KLASOR());
        // A failure here makes Qt Test skip the test functions, which could not work without the
        // folder.
        QVERIFY(gecici.isValid());
    }

    void init()
    {
        // Rows of one data-driven test share the function name and so the folder; each row of
        // pdf_kimligi overwrites s.pdf.
        klasor = gecici.filePath(QTest::currentTestFunction());
        QVERIFY(QDir().mkpath(klasor));
    }

    // ------------------------------------------------------------ identifier of a PDF

    void pdf_kimligi_data()
    {
        QTest::addColumn<QByteArray>("bayt");
        QTest::addColumn<QString>("kimlik");
        QTest::newRow("blanks, upper case") << kimlikli("( ABCDEF012345 )") << "abcdef012345";
        // The doubled backslashes reach the PDF as its own escapes for tab and newline, which are
        // decoded and then trimmed. An identifier that is not twelve hex digits is still returned,
        // in lower case.
        QTest::newRow("another form") << kimlikli("(\\t Proje-7 \\n)") << "proje-7";
        // FEFF is the byte order mark; 0030 0041 0031 0062 0032 0043 00C7 reads "0A1b2CÇ", and
        // lower-casing covers the Ç as well.
        QTest::newRow("UTF-16") << kimlikli("<FEFF00300041003100620032004300C7>") << "0a1b2cç";
        QTest::newRow("empty") << kimlikli("()") << "";
        // A name object is not a string, even when its characters would make a valid identifier.
        QTest::newRow("no text") << kimlikli("/abcdef012345") << "";
        QTest::newRow("no entry") << ortak::pdf("<< /Title (Sema) >>") << "";
        QTest::newRow("no information") << ortak::pdf({}) << "";
        // The key stands in plain bytes without any PDF structure, so a mere text search for it
        // would wrongly find a value here.
        QTest::newRow("text named like a PDF") << QByteArray("/BelgeKimligi (abcdef012345)\n") << "";
        QTest::newRow("empty file") << QByteArray() << "";
        QTest::newRow("damaged") << QByteArray("%PDF-1.7\n1 0 obj\n<< /BelgeKimligi (abc") << "";
    }

    void pdf_kimligi()
    {
        QFETCH(QByteArray, bayt);
        QFETCH(QString, kimlik);
        ortak::dosya_yaz(dosya("s.pdf"), bayt);
        QString sonuc;
        // The result is carried out through the captured variable, so one call checks both the
        // silence and the value.
        QCOMPARE(hata_ciktisi([&] { sonuc = pb::pdf_kimligi(dosya("s.pdf")); }), QByteArray());
        QCOMPARE(sonuc, kimlik);
    }

    void pdf_kimligi_dosyalar()
    {
        // Proves that the capture works; otherwise the empty results expected below would mean
        // nothing.
        QCOMPARE(hata_ciktisi([] { fputs("seam", stderr); }), QByteArray("seam"));
        QString s;
        QCOMPARE(hata_ciktisi([&] { s = pb::pdf_kimligi(dosya("yok.pdf")); }), QByteArray());
        QCOMPARE(s, QString());
        QCOMPARE(pb::pdf_kimligi(klasor), QString());
        // Only an owner password: read; a user password: nothing.
        QCOMPARE(pb::pdf_kimligi(VERI + "/sahip_sifreli.pdf"), QStringLiteral("0a1b2c3d4e5f"));
        QCOMPARE(hata_ciktisi([&] { s = pb::pdf_kimligi(VERI + "/kullanici_sifreli.pdf"); }), QByteArray());
        QCOMPARE(s, QString());
        // A broken cross-reference table is repaired quietly.
        QByteArray kirik = kimlikli("(0A1B2C3D4E5F)");
        // The header "%PDF-1.7" and its newline take 9 bytes, so the first object starts at offset
        // 9; the entry now points to 999. This depends on the layout ortak::pdf writes: without a
        // match the file would stay intact.
        kirik.replace("0000000009 00000 n", "0000000999 00000 n");
        ortak::dosya_yaz(dosya("kirik.pdf"), kirik);
        QCOMPARE(hata_ciktisi([&] { s = pb::pdf_kimligi(dosya("kirik.pdf")); }), QByteArray());
        QCOMPARE(s, QStringLiteral("0a1b2c3d4e5f"));
    }

    // ------------------------------------------------------------ gate

    void liste_alinmamis()
    {
        // This report never took a list, so neither the unresolved field, the device link nor the
        // attachment with a foreign identifier may raise a message.
        belge::Belge r = taslak::yeni_belge(QStringLiteral("test_raporu"));
        r.kaydet(dosya("r.tnvl"));
        r.blok_ekle("paragraf", std::nullopt, js("{'tr': '{alan:besleme_gerilimi}'}"),
                    js("{'baglar': [{'tur': 'cihaz', 'tanitma': '-Z1', 'belge_kimligi': 'x'}]}"));
        QVERIFY(QDir(klasor).mkpath("kaynaklar"));
        ortak::dosya_yaz(dosya("kaynaklar/e.pdf"), kimlikli("(ffffffffffff)"));
        r.blok_ekle("ek", std::nullopt, {}, js("{'baglar': [{'tur': 'rapor', 'dosya_kimligi': 'e'}]}"));
        QVERIFY(pb::kapi(r).empty());
    }

    void temiz()
    {
        belge::Belge r = alinmis();
        QCOMPARE(satirlar(pb::kapi(r)), QStringList());
        // Written again with only a new time and version: nothing.
        Deger v = ornek();
        // The report took the list before these edits, so the silence shows that neither key
        // counts as a change of content.
        v["uretildi"] = "2026-04-01T08:00:00+03:00";
        v["urun_surumu"] = "3.0";
        liste_yaz(v);
        QCOMPARE(satirlar(pb::kapi(r)), QStringList());
    }

    void besleme_girilmemis()
    {
        Deger v = ornek();
        // An empty text and a lone blank both count as not entered, and each key gets its own
        // message.
        v["besleme"]["besleme_gerilimi"] = "";
        v["besleme"]["koruma_derecesi"] = " ";
        belge::Belge r = taslak::yeni_belge(QStringLiteral("test_raporu"));
        pb::uygula(r, pb::bilgi_oku(liste_yaz(v)));
        // Starts with the bracket that closes the one opened before the name of the value in each
        // message.
        const QString son = QStringLiteral(") PELKO'te girilmemiş: PELKO'te girip test edilecek nesneler dosyasını "
                                           "yeniden yazın, sonra ") +
                            AL + " ile yeniden alın.";
        QCOMPARE(satirlar(pb::kapi(r)), (QStringList{"- | Besleme bilgisi (besleme gerilimi" + son,
                                                     "- | Besleme bilgisi (koruma derecesi (IP)" + son}));

        // A cover value of blanks counts as absent; one of language texts by its Turkish text.
        r.kapak["besleme_gerilimi"] = js("{'tr': '400 V', 'en': ''}");
        r.kapak["koruma_derecesi"] = js("{'tr': ' ', 'en': 'IP54'}");
        QCOMPARE(satirlar(pb::kapi(r)), QStringList{"- | Besleme bilgisi (koruma derecesi (IP)" + son});

        // Without the supply table the keys are not used.
        r.blok_sil(kimlik(r.pelko_blogu("besleme")));
        QCOMPARE(satirlar(pb::kapi(r)), QStringList());
    }

    void kullanilan_alanlar()
    {
        belge::Belge r = taslak::yeni_belge(QStringLiteral("hesap_raporu"));
        // Drops the template's own blocks, so that only the fields placed below can appear in the
        // result.
        r.bloklar.clear();
        // Every language is searched, not just Turkish. The blank in " b" is kept, and a
        // {terim:...} mark is not a field.
        r.blok_ekle("paragraf", std::nullopt, js("{'tr': 'yok', 'en': '{alan:a} {alan: b}{terim:c}'}"));
        // Found are the heading, the cells h1 and h2 and the nested list cell ic. Not collected
        // are the column title, the number 5 and the entry that is a bare text instead of a row.
        r.blok_ekle("tablo", std::nullopt, js("{'tr': '{alan:baslik}'}"),
                    js("{'sutunlar': [{'tr': '{alan:sutun}', 'en': ''}], "
                       "'satirlar': [['{alan:h1}', {'tr': '', 'en': '{alan:h2}'}, 5], '{alan:satir}', "
                       "[['{alan:ic}']]]}"));
        // The text may also be a plain string instead of a language object. A mark with another
        // brace inside it yields no field.
        r.blok_ekle("paragraf", std::nullopt, Deger("{alan:duz}{doldur:x}{alan:{y}}"));
        QCOMPARE(pb::_kullanilan_alanlar(r),
                 (QSet<QString>{"a", " b", "baslik", "h1", "h2", "ic", "duz"}));
    }

    void dosya_degisti()
    {
        belge::Belge r = alinmis();
        Deger v = ornek();
        // A changed place of one object is enough; the message then quotes the file's name and its
        // new production time.
        v["nesneler"][1]["yer"] = "+A9";
        v["uretildi"] = "2026-05-05T10:00:00+03:00";
        liste_yaz(v);
        QCOMPARE(satirlar(pb::kapi(r)),
                 QStringList{"- | PELKO test edilecek nesneler dosyası değişti (hat.ttn.json, "
                             "2026-05-05T10:00:00+03:00); " +
                             AL + " ile yeniden alın."});
        // A record without a digest counts as changed.
        liste_yaz(ornek());
        r.pelko.erase("icerik");
        QCOMPARE(pb::kapi(r).size(), size_t(1));
    }

    void okunamiyor_ve_tablo_ekler()
    {
        belge::Belge r = alinmis();
        const QString tk = kimlik(r.pelko_blogu("nesneler"));
        // Valid JSON with two wrong values; both faults are joined in one message. The checks
        // below still run, because they rest on what the report itself holds.
        ortak::dosya_yaz(dosya("hat.ttn.json"), "{\"bicim\": \"ttn-1\", \"urun\": 5, \"belge_kimligi\": 1}");

        // Links: one of a designation not in the list, one of another project; rows out of order.
        Deger& tablo = r.blok(tk);
        // Link 1 now names a device outside the list, and link 3, which belongs to -S0, carries a
        // foreign project. The added link of kind "not" is not reported, although -Z8 is not in
        // the list either.
        tablo["baglar"][1]["tanitma"] = "-Z9";
        tablo["baglar"][3]["belge_kimligi"] = "ffffffffffff";
        tablo["baglar"].push_back(js("{'tur': 'not', 'tanitma': '-Z8'}"));

        // Attachments: another project, the same one written otherwise, and links that are not looked at.
        QVERIFY(QDir(klasor).mkpath("kaynaklar"));
        // The link names it "sema1" without an extension, yet it is found as sema1.pdf, and its
        // identifier is shown in lower case.
        ortak::dosya_yaz(dosya("kaynaklar/sema1.pdf"), kimlikli("(FFFFFFFFFFFF)"));
        // Trimmed and lower-cased this equals the list's 0a1b2c3d4e5f, so it raises nothing.
        ortak::dosya_yaz(dosya("kaynaklar/sema2.PDF"), kimlikli("( 0A1B2C3D4E5F )"));
        const Deger& ek = r.blok_ekle("ek", std::nullopt, {},
                                      js("{'baglar': [{'tur': 'rapor', 'dosya_kimligi': 'sema1'}, "
                                         "{'tur': 'rapor', 'dosya_kimligi': 'sema2.PDF'}, "
                                         "{'tur': 'resim', 'dosya_kimligi': 'sema1'}, "
                                         "{'tur': 'rapor', 'dosya_kimligi': 'yok'}]}"));
        r.blok_ekle("paragraf", std::nullopt, {}, js("{'baglar': [{'tur': 'rapor', 'dosya_kimligi': 'sema1'}]}"));

        // The order is fixed: the list file first, then the links of the table, its rows, and last
        // the attachments.
        QCOMPARE(satirlar(pb::kapi(r)),
                 (QStringList{"- | PELKO test edilecek nesneler dosyası okunamıyor (hat.ttn.json: ürün 5 (beklenen "
                              "TESSAL PELKO); hat.ttn.json: belge kimliği 12 onaltılık hane olmalı); listenin güncel "
                              "olduğu doğrulanamadı.",
                              tk + " | -Z9: PELKO listesinde yok ya da başka projeden; listeyi yeniden alın.",
                              tk + " | -S0: PELKO listesinde yok ya da başka projeden; listeyi yeniden alın.",
                              tk + " | Test edilecek nesneler tablosunun satırları cihaz bağlarıyla tutmuyor; "
                                   "listeyi yeniden alın.",
                              kimlik(&ek) + " | Ek sema1.pdf başka bir PELKO projesine ait (belge kimliği "
                                            "ffffffffffff; test edilecek nesneler 0a1b2c3d4e5f)."}));
    }

    void satir_sirasi()
    {
        belge::Belge r = alinmis();
        const QString tk = kimlik(r.pelko_blogu("nesneler"));
        const QString tutmuyor = tk + " | Test edilecek nesneler tablosunun satırları cihaz bağlarıyla tutmuyor; "
                                      "listeyi yeniden alın.";
        Deger& tablo = r.blok(tk);
        // Only the rows move while the links keep their order, so rows 0 and 1 no longer match the
        // links at their positions.
        std::swap(tablo["satirlar"][0], tablo["satirlar"][1]);
        QCOMPARE(satirlar(pb::kapi(r)), QStringList{tutmuyor});
        std::swap(tablo["satirlar"][0], tablo["satirlar"][1]);
        tablo["baglar"].erase(4);  // a row without its link
        QCOMPARE(satirlar(pb::kapi(r)), QStringList{tutmuyor});
        tablo["baglar"] = Deger::array();
        tablo["satirlar"] = js("[[], [{'tr': '-Q1'}]]");  // hand-edited rows match nothing
        QCOMPARE(satirlar(pb::kapi(r)), QStringList{tutmuyor});
        // No rows and no links agree with each other, so an emptied table is accepted.
        tablo["satirlar"] = Deger::array();
        QCOMPARE(satirlar(pb::kapi(r)), QStringList());
    }

    void dosya_bulma()
    {
        belge::Belge r = alinmis();
        const QString kayitli = dosya("hat.ttn.json");
        QCOMPARE(pb::dosya_bul(r), std::optional<QString>(kayitli));

        // Moved into the source folder, then beside the document: found and compared.
        QVERIFY(QDir(klasor).mkpath("kaynaklar"));
        QVERIFY(QDir(klasor).mkpath("baska"));
        // The recorded path now leads nowhere, so the file is looked for by its name beside the
        // document.
        r.pelko["yol"] = json::s(dosya("baska/hat.ttn.json"));
        QCOMPARE(pb::dosya_bul(r), std::optional<QString>(kayitli));
        QVERIFY(QFile::rename(kayitli, dosya("kaynaklar/hat.ttn.json")));
        QCOMPARE(pb::dosya_bul(r), std::optional<QString>(dosya("kaynaklar/hat.ttn.json")));
        Deger v = ornek();
        // One object less than the report took; the single message shows that the file found in
        // the source folder is really compared.
        v["nesneler"].erase(0);
        liste_yaz(v, "kaynaklar/hat.ttn.json");
        QCOMPARE(pb::kapi(r).size(), size_t(1));
        QVERIFY(QFile::remove(dosya("kaynaklar/hat.ttn.json")));
        QVERIFY(!pb::dosya_bul(r));
        QVERIFY(pb::kapi(r).empty());  // found nowhere: nothing to say

        // A document never saved: only the recorded place.
        belge::Belge s = alinmis(false);
        QVERIFY(QFile::rename(kayitli, dosya("kaynaklar/hat.ttn.json")));
        QVERIFY(!pb::dosya_bul(s));
        // An empty recorded file name also gives no result.
        s.pelko["dosya"] = "";
        QVERIFY(!pb::dosya_bul(s));
    }
};

// Runs the tests under a QCoreApplication, so no display is needed and no widgets can be used.
QTEST_GUILESS_MAIN(PelkoKapi)
#include "test_pelko_kapi.moc"
