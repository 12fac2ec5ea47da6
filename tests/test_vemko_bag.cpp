/*
 * Exercises vk::oku, which takes the path of a PDF report, finds the JSON summary beside it and
 * returns one object with a state, a problem text and the values to show. Most tests write a small
 * summary into a temporary folder, call oku and compare members of the result. The summary must
 * parse, carry the exact format name and hold the SHA-256 of the report, and the failure rows pin
 * which state wins when a step fails. The last tests change or swap the files between calls, to
 * fix when a summary is read again and that a FIFO does not block.
 */
#include <QtTest>

#include <QTemporaryDir>

#include "nv/dosya.h"
#include "nv/kaynak.h"
#include "nv/vemko_bag.h"
#include "ortak.h"

namespace vk = nv::vemko_bag;
using nv::json::Deger;
using ortak::duz;
using ortak::js;

namespace {

const QString ORNEK = QStringLiteral(NV_TEST_VERI "/vemko");

QString metin(const Deger& k, const char* a) { return nv::json::metin(k.at(a)); }

// Every state but "tamam" carries nothing of the summary.
void bos_mu(const Deger& k)
{
    // A failed QCOMPARE returns from this helper only and not from the calling test, so callers
    // put bos_mu last. The digest is not checked here because some of these states still carry the
    // one the summary gave.
    QCOMPARE(metin(k, "program"), QString());
    QCOMPARE(k.at("montaj"), Deger(false));
    QCOMPARE(k.at("kollektif"), Deger(false));
    QCOMPARE(k.at("kaynak"), Deger(false));
    QCOMPARE(k.at("degerler"), Deger::array());
    QCOMPARE(k.at("step"), Deger::object());
    QCOMPARE(metin(k, "ag_izi"), QString());
}

}  // namespace

// The fields are shared by the tests and set anew by init, which Qt Test runs before each test
// function and each data row. A test may therefore delete, replace or corrupt both files without
// affecting the next row.
class TestVemkoBag : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    QString pdf;   // a report in the temporary folder
    QString ozet;  // its summary path
    // SHA-256 of the report as init wrote it. It is not updated when a test rewrites or removes
    // the PDF, and the mismatch and unreadable-report tests depend on that.
    QString digest;

    // A summary beside the report with the report's digest, `ek` merged in.
    void ozet_yaz(const Deger& ek = Deger::object())
    {
        Deger v = Deger::object();
        v["bicim"] = "vk-sonuc-1";
        v["rapor"] = {{"sha256", nv::json::s(digest)}};
        // None of the callers passes bicim or rapor in ek, so the format name and digest set above
        // stay and the summary matches the report.
        v.update(ek);
        ortak::dosya_yaz(ozet, nv::json::yaz_bayt(v));
    }

private slots:
    void init()
    {
        QVERIFY(tmp.isValid());
        // The QTemporaryDir lives as long as the test object, so its folder is emptied by hand.
        // Removing it whole also clears the folders and FIFOs that some rows leave at the file
        // names; mkpath then recreates the same path.
        QDir(tmp.path()).removeRecursively();
        QVERIFY(QDir().mkpath(tmp.path()));
        pdf = tmp.filePath(QStringLiteral("kiris_hesap_raporu.pdf"));
        ozet = tmp.filePath(QStringLiteral("kiris_sonuc.json"));
        ortak::dosya_yaz(pdf, QByteArray("%PDF-1.4\n% deneme\n%%EOF\n"));
        digest = nv::dosya::sha256(ortak::dosya_oku(pdf));
    }

    // The rule the rows pin down: drop a .pdf ending in any letter case, then drop one
    // _hesap_raporu ending in any letter case, then append _sonuc.json. So Kiris_HESAP_RAPORU.PDF
    // becomes Kiris_HESAP_RAPORU, then Kiris, then Kiris_sonuc.json.
    void ozet_yolu_data()
    {
        QTest::addColumn<QString>("pdf");
        QTest::addColumn<QString>("ozet");
        QTest::newRow("klasorlu") << "a\\b\\kiris_hesap_raporu.pdf" << "a\\b\\kiris_sonuc.json";
        QTest::newRow("buyuk harf") << "Kiris_HESAP_RAPORU.PDF" << "Kiris_sonuc.json";
        QTest::newRow("duz") << "kiris.pdf" << "kiris_sonuc.json";
        QTest::newRow("uzantisiz") << "kiris_hesap_raporu" << "kiris_sonuc.json";
        // An ending other than .pdf stays part of the name, so _hesap_raporu is no longer at the
        // end and is kept too.
        QTest::newRow("baska uzanti") << "kiris_hesap_raporu.txt" << "kiris_hesap_raporu.txt_sonuc.json";
        // One suffix is removed, not a run of them: x_hesap_raporu_hesap_raporu leaves
        // x_hesap_raporu.
        QTest::newRow("bir kez") << "x_hesap_raporu_hesap_raporu.pdf" << "x_hesap_raporu_sonuc.json";
        QTest::newRow("egik cizgi") << "/a.b/c/kiris_hesap_raporu.pdf" << "/a.b/c/kiris_sonuc.json";
        // The ending is looked for in the last path component; .pdf in a folder name stays. In the
        // next row the whole file name is .pdf, which counts as a name and not as an ending.
        QTest::newRow("noktali klasor") << "a.pdf/kiris" << "a.pdf/kiris_sonuc.json";
        QTest::newRow("bastaki nokta") << "d/.pdf" << "d/.pdf_sonuc.json";
        QTest::newRow("turkce") << "ŞİŞE_hesap_raporu.Pdf" << "ŞİŞE_sonuc.json";
    }
    void ozet_yolu()
    {
        // These locals hide the fields of the same names. The paths are not created, since the
        // mapping works on the text alone.
        QFETCH(QString, pdf);
        QFETCH(QString, ozet);
        QCOMPARE(vk::ozet_yolu(pdf), ozet);
    }

    // The sample beside its report: values in display order, a repeated
    // value left out, weld seams keyed by their place with gaps.
    void ornek()
    {
        const Deger k = vk::oku(ORNEK + QStringLiteral("/kiris_hesap_raporu.pdf"));
        // The lists are compared in order, so this fixes the order of the result's members as well
        // as their names.
        QCOMPARE(ortak::anahtarlar(k), (QStringList{"durum", "sorun", "yol", "program", "montaj", "kollektif",
                                                     "kaynak", "degerler", "step", "ag_izi", "rapor_sha256"}));
        QCOMPARE(metin(k, "durum"), vk::TAMAM);
        QCOMPARE(metin(k, "sorun"), QString());
        QCOMPARE(metin(k, "yol"), ORNEK + QStringLiteral("/kiris_sonuc.json"));
        QCOMPARE(metin(k, "program"), QStringLiteral("TESSAL VEMKO 0.0.3"));
        QCOMPARE(k.at("montaj"), Deger(true));
        QCOMPARE(k.at("kollektif"), Deger(true));
        QCOMPARE(k.at("kaynak"), Deger(true));
        // A seam's number is its place in the list counted from one, and a seam without a text
        // gives no entry; hence kaynak_4 comes right after kaynak_1. Both akma values appear
        // because 1,93 and 2,41 differ.
        QCOMPARE(duz(k.at("degerler")),
                 QStringLiteral("[[\"kutle\", \"1,500 kg\"], [\"esdeger_en_buyuk\", \"182,4 MPa\"], "
                                "[\"akma\", \"1,93\"], [\"akma_disinda\", \"2,41\"], [\"kopma\", \"2,90\"], "
                                "[\"frekans_ilk\", \"48,2 Hz\"], [\"burkulma_ilk\", \"6,10\"], "
                                "[\"yorulma\", \"0,71\"], [\"kaynak_1\", \"0,45\"], [\"kaynak_4\", \"0,62\"]]"));
        QCOMPARE(duz(k.at("step")),
                 QStringLiteral("{\"dosya\": \"kiris.step\", \"sha1\": \"3c1bd6e0f1a2\", \"geometri_izi\": \"g-77a1\"}"));
        QCOMPARE(metin(k, "ag_izi"), QStringLiteral("ag-41f0"));
        // Written out as a constant: if the sample PDF changes, both this text and the digest
        // inside its summary must change, or the state is no longer TAMAM.
        QCOMPARE(metin(k, "rapor_sha256"),
                 QStringLiteral("820e6625373173429e294bba19bda00416318072fe9c292ac38ea6d1b3956d4e"));
    }

    // The smallest sample: one value, no flags, an empty model file.
    void en_kucuk_ornek()
    {
        // The displayed value comes from metin, not from deger: 1.5 is ignored and 1,500 kg is
        // shown as written. The program text is ad and surum joined by a space.
        ozet_yaz(js("{'program': {'ad': 'TESSAL VEMKO', 'surum': '0.0.3'},"
                    " 'sonuc': {'kutle': {'deger': 1.5, 'birim': 'kg', 'metin': '1,500 kg'}}}"));
        const Deger k = vk::oku(pdf);
        QCOMPARE(metin(k, "durum"), vk::TAMAM);
        QCOMPARE(metin(k, "program"), QStringLiteral("TESSAL VEMKO 0.0.3"));
        QCOMPARE(duz(k.at("degerler")), QStringLiteral("[[\"kutle\", \"1,500 kg\"]]"));
        QCOMPARE(k.at("montaj"), Deger(false));
        QCOMPARE(k.at("kollektif"), Deger(false));
        QCOMPARE(k.at("kaynak"), Deger(false));
        // In the TAMAM state step has its three keys even when the summary has no step; in the
        // other states it is an empty object.
        QCOMPARE(duz(k.at("step")), QStringLiteral("{\"dosya\": \"\", \"sha1\": \"\", \"geometri_izi\": \"\"}"));
        QCOMPARE(metin(k, "rapor_sha256"), digest);
    }

    // What a well-formed summary yields, member by member.
    void degerler_data()
    {
        QTest::addColumn<QString>("ek");
        QTest::addColumn<QString>("alan");
        QTest::addColumn<QString>("beklenen");
        // With ad missing, the version stands alone, without a leading space.
        QTest::newRow("yalniz surum") << "{'program': {'surum': '0.0.3'}}" << "program" << "\"0.0.3\"";
        QTest::newRow("program metin degil") << "{'program': 'VEMKO'}" << "program" << "\"\"";
        // A value needs an object whose metin is a string with more than blanks in it. This row
        // and the four after it each break that in another way, and the value is left out.
        QTest::newRow("bos metin") << "{'sonuc': {'kutle': {'metin': '  '}}}" << "degerler" << "[]";
        QTest::newRow("sayi metin") << "{'sonuc': {'kutle': {'metin': 3}}}" << "degerler" << "[]";
        QTest::newRow("metinsiz") << "{'sonuc': {'kutle': {'deger': 3}}}" << "degerler" << "[]";
        QTest::newRow("ciplak metin") << "{'sonuc': {'kutle': '3 kg', 'emniyet_kopma': 2}}" << "degerler" << "[]";
        QTest::newRow("sonuc liste") << "{'sonuc': [{'metin': 'x'}]}" << "degerler" << "[]";
        // The disinda value is shown only where its text differs from its partner's. Here both are
        // 5, so one entry remains.
        QTest::newRow("esdeger ayni")
            << "{'sonuc': {'esdeger_gerilme_en_buyuk': {'metin': '5'}, 'esdeger_gerilme_disinda': {'metin': '5'}}}"
            << "degerler" << "[[\"esdeger_en_buyuk\", \"5\"]]";
        // The input has the two keys in reverse, yet en_buyuk comes out first: the order is fixed
        // by the reader, not by the summary.
        QTest::newRow("esdeger farkli")
            << "{'sonuc': {'esdeger_gerilme_disinda': {'metin': '4'}, 'esdeger_gerilme_en_buyuk': {'metin': '5'}}}"
            << "degerler" << "[[\"esdeger_en_buyuk\", \"5\"], [\"esdeger_disinda\", \"4\"]]";
        QTest::newRow("esdeger esi yok") << "{'sonuc': {'esdeger_gerilme_disinda': {'metin': '4'}}}"
                                         << "degerler" << "[[\"esdeger_disinda\", \"4\"]]";
        // Texts are trimmed before they are compared, so 2 with blanks around it counts as a
        // repeat of 2.
        QTest::newRow("akma ayni bosluklu")
            << "{'sonuc': {'emniyet_akma': {'metin': '2'}, 'emniyet_akma_disinda': {'metin': ' 2 '}}}"
            << "degerler" << "[[\"akma\", \"2\"]]";
        QTest::newRow("frekans bos") << "{'sonuc': {'dogal_frekanslar': []}}" << "degerler" << "[]";
        QTest::newRow("frekans liste degil") << "{'sonuc': {'dogal_frekanslar': {'metin': '9 Hz'}}}"
                                             << "degerler" << "[]";
        QTest::newRow("burkulma ilk")
            << "{'sonuc': {'burkulma': {'katsayilar': [{'metin': '3,1'}, {'metin': '4,2'}]}}}"
            << "degerler" << "[[\"burkulma_ilk\", \"3,1\"]]";
        // Only the first factor counts. When it is null the entry is dropped; the second one, 4,2,
        // does not move up.
        QTest::newRow("burkulma ilk null") << "{'sonuc': {'burkulma': {'katsayilar': [null, {'metin': '4,2'}]}}}"
                                           << "degerler" << "[]";
        // The kaynak flag asks for a non-empty list and does not look at its contents: an empty
        // list and an object give false, while a list with one empty object gives true although no
        // value comes from it.
        QTest::newRow("kaynak bos") << "{'sonuc': {'yorulma': {'kaynak': []}}}" << "kaynak" << "false";
        QTest::newRow("kaynak nesne")
            << "{'sonuc': {'yorulma': {'kaynak': {'kullanim_orani': {'metin': '1'}}}}}" << "kaynak" << "false";
        QTest::newRow("kaynak metinsiz") << "{'sonuc': {'yorulma': {'kaynak': [{}]}}}" << "kaynak" << "true";
        // The 7 is not an object and yields nothing, but it still takes place 1, so the seam after
        // it is kaynak_2.
        QTest::newRow("kaynak degerleri")
            << "{'sonuc': {'yorulma': {'karar': {'metin': '0,9'}, 'kaynak': [7, {'kullanim_orani': {'metin': '0,1'}}]}}}"
            << "degerler" << "[[\"yorulma\", \"0,9\"], [\"kaynak_2\", \"0,1\"]]";
        // Flags go by truthiness, not by type: the non-empty text 'false' counts as true, while
        // false and 0 count as false. The montaj row with 1 follows the same rule.
        QTest::newRow("kollektif metin") << "{'sonuc': {'yorulma': {'ayar': {'kollektif': 'false'}}}}"
                                         << "kollektif" << "true";
        QTest::newRow("kollektif false") << "{'sonuc': {'yorulma': {'ayar': {'kollektif': false}}}}"
                                         << "kollektif" << "false";
        QTest::newRow("kollektif sifir") << "{'sonuc': {'yorulma': {'ayar': {'kollektif': 0}}}}"
                                         << "kollektif" << "false";
        QTest::newRow("montaj 1") << "{'hesap': {'montaj': 1}}" << "montaj" << "true";
        QTest::newRow("montaj hesap liste") << "{'hesap': [true]}" << "montaj" << "false";
        QTest::newRow("ag izi sayi") << "{'ag': {'parmak_izi': 5}}" << "ag_izi" << "\"\"";
        QTest::newRow("step liste") << "{'step': ['a']}" << "step"
                                    << "{\"dosya\": \"\", \"sha1\": \"\", \"geometri_izi\": \"\"}";
    }
    void degerler()
    {
        QFETCH(QString, ek);
        QFETCH(QString, alan);
        QFETCH(QString, beklenen);
        ozet_yaz(js(ek));
        const Deger k = vk::oku(pdf);
        // Members of a wrong type empty their own field and leave the state alone. The field is
        // then compared as JSON text, so an empty string is written as two quotes and a flag as
        // true or false.
        QCOMPARE(metin(k, "durum"), vk::TAMAM);
        QCOMPARE(duz(k.at(nv::json::s(alan))), beklenen);
    }

    void yok_data()
    {
        QTest::addColumn<bool>("klasor");
        QTest::addColumn<bool>("rapor_var");
        QTest::newRow("ozet yok") << false << true;
        // A folder at the summary's name counts as no summary, not as a broken one.
        QTest::newRow("ozet klasor") << true << true;
        // The summary is looked for first: with both files gone the state is YOK, and the missing
        // report is not mentioned.
        QTest::newRow("rapor da yok") << false << false;
    }
    void yok()
    {
        QFETCH(bool, klasor);
        QFETCH(bool, rapor_var);
        if (klasor)
            QVERIFY(QDir().mkpath(ozet));
        if (!rapor_var)
            QVERIFY(QFile::remove(pdf));
        const Deger k = vk::oku(pdf);
        QCOMPARE(metin(k, "durum"), vk::YOK);
        QCOMPARE(metin(k, "sorun"), QString());
        // The path is filled in even though nothing was found there, so a caller can show where
        // the summary was expected.
        QCOMPARE(metin(k, "yol"), ozet);
        QCOMPARE(metin(k, "rapor_sha256"), QString());
        bos_mu(k);
    }

    // Broken, foreign and mismatched summaries: state, exact problem text (or
    // its beginning) and the digest the summary gave.
    void sorunlu_data()
    {
        QTest::addColumn<QByteArray>("icerik");
        QTest::addColumn<QString>("durum");
        QTest::addColumn<QString>("sorun");  // a trailing "*" compares the beginning only
        QTest::addColumn<bool>("sha_dolu");
        // Rows are written with single quotes, and @ stands for the report's digest, which is
        // known only after init has run. sorunlu puts in the real characters.
        const QByteArray dogru = "{'bicim': 'vk-sonuc-1', 'rapor': {'sha256': '@'}}";
        QTest::newRow("bos dosya") << QByteArray() << vk::BOZUK << "kiris_sonuc.json okunamadı: *" << false;
        QTest::newRow("gecersiz json") << QByteArray("{\"bicim\": ") << vk::BOZUK << "kiris_sonuc.json okunamadı: *"
                                       << false;
        QTest::newRow("gecersiz utf8") << QByteArray("{\"bicim\": \"vk-sonuc-1\xff\"}") << vk::BOZUK
                                       << "kiris_sonuc.json okunamadı: *" << false;
        // The length is given because the bytes contain zeros; without it the array would end at
        // the first one, after three bytes.
        QTest::newRow("utf16") << QByteArray("\xff\xfe{\0}\0", 6) << vk::BOZUK << "kiris_sonuc.json okunamadı: *"
                               << false;
        // One leading byte order mark is accepted, as the row "bom ile" shows; a second one makes
        // the text unreadable.
        QTest::newRow("iki bom") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF{}") << vk::BOZUK
                                 << "kiris_sonuc.json okunamadı: *" << false;
        QTest::newRow("liste") << QByteArray("[{\"bicim\": \"vk-sonuc-1\"}]") << vk::BOZUK
                               << "kiris_sonuc.json sonuç özeti değil" << false;
        QTest::newRow("metin") << QByteArray("\"vk-sonuc-1\"") << vk::BOZUK << "kiris_sonuc.json sonuç özeti değil"
                               << false;
        // This summary holds the right digest and still ends as BASKA_BICIM with an empty
        // rapor_sha256, so the format is judged before the digest. The next two rows show that
        // neither letter case nor blanks are forgiven.
        QTest::newRow("vk-sonuc-2") << QByteArray("{'bicim': 'vk-sonuc-2', 'rapor': {'sha256': '@'}}")
                                    << vk::BASKA_BICIM
                                    << "kiris_sonuc.json biçimi 'vk-sonuc-2' (NUVEL vk-sonuc-1 okur)" << false;
        QTest::newRow("buyuk harf") << QByteArray("{'bicim': 'VK-SONUC-1', 'rapor': {'sha256': '@'}}")
                                    << vk::BASKA_BICIM
                                    << "kiris_sonuc.json biçimi 'VK-SONUC-1' (NUVEL vk-sonuc-1 okur)" << false;
        QTest::newRow("bosluklu") << QByteArray("{'bicim': ' vk-sonuc-1', 'rapor': {'sha256': '@'}}")
                                  << vk::BASKA_BICIM << "kiris_sonuc.json biçimi ' vk-sonuc-1' (NUVEL vk-sonuc-1 okur)"
                                  << false;
        // The format value is shown as it was found: a text in single quotes, a number without
        // them.
        QTest::newRow("sayi") << QByteArray("{'bicim': 2}") << vk::BASKA_BICIM
                              << "kiris_sonuc.json biçimi 2 (NUVEL vk-sonuc-1 okur)" << false;
        QTest::newRow("bicimsiz") << QByteArray("{'sonuc': {}}") << vk::BASKA_BICIM
                                  << "kiris_sonuc.json biçimi *" << false;
        // A digest of full length that differs from the report's is still returned, hence true in
        // the last column. In the next three rows the digest is missing or not a text; the state
        // is the same but rapor_sha256 is empty.
        QTest::newRow("baska rapor") << QByteArray("{'bicim': 'vk-sonuc-1', 'rapor': {'sha256': '" +
                                                   QByteArray(64, '0') + "'}, 'program': {'ad': 'V'}}")
                                     << vk::BASKA_RAPOR << "kiris_sonuc.json başka bir rapora ait (SHA-256 tutmuyor)"
                                     << true;
        QTest::newRow("raporsuz") << QByteArray("{'bicim': 'vk-sonuc-1', 'sonuc': {'kutle': {'metin': '1 kg'}}}")
                                  << vk::BASKA_RAPOR << "kiris_sonuc.json başka bir rapora ait (SHA-256 tutmuyor)"
                                  << false;
        QTest::newRow("sha256 yok") << QByteArray("{'bicim': 'vk-sonuc-1', 'rapor': {}}") << vk::BASKA_RAPOR
                                    << "kiris_sonuc.json başka bir rapora ait (SHA-256 tutmuyor)" << false;
        QTest::newRow("sha256 sayi") << QByteArray("{'bicim': 'vk-sonuc-1', 'rapor': {'sha256': 5}}")
                                     << vk::BASKA_RAPOR << "kiris_sonuc.json başka bir rapora ait (SHA-256 tutmuyor)"
                                     << false;
        QTest::newRow("bom ile") << QByteArray("\xEF\xBB\xBF") + dogru << vk::TAMAM << "" << true;
        // When a key is repeated the last value wins; the first bicim alone would have given
        // BASKA_BICIM.
        QTest::newRow("tekrarlanan anahtar")
            << QByteArray("{'bicim': 'vk-sonuc-2', 'bicim': 'vk-sonuc-1', 'rapor': {'sha256': '@'}}") << vk::TAMAM
            << "" << true;
    }
    void sorunlu()
    {
        QFETCH(QByteArray, icerik);
        QFETCH(QString, durum);
        QFETCH(QString, sorun);
        QFETCH(bool, sha_dolu);
        // Only rows that open like an object, with or without a byte order mark, are rewritten.
        // The others must reach the file byte for byte; they hold neither placeholder quotes nor
        // @.
        if (icerik.startsWith('{') || icerik.startsWith("\xEF\xBB\xBF{'"))
            icerik.replace('\'', '"').replace('@', digest.toLatin1());
        ortak::dosya_yaz(ozet, icerik);
        const Deger k = vk::oku(pdf);
        QCOMPARE(metin(k, "durum"), durum);
        // The part behind the star is the detail of the read or parse failure, which the test does
        // not fix. chopped(1) removes the star before the comparison.
        if (sorun.endsWith(QLatin1Char('*')))
            QVERIFY2(metin(k, "sorun").startsWith(sorun.chopped(1)), qPrintable(metin(k, "sorun")));
        else
            QCOMPARE(metin(k, "sorun"), sorun);
        QCOMPARE(metin(k, "yol"), ozet);
        QCOMPARE(!metin(k, "rapor_sha256").isEmpty(), sha_dolu);
        if (durum != vk::TAMAM)
            bos_mu(k);
    }

    // A right summary beside a report that is gone or cannot be read.
    void rapor_okunamaz_data()
    {
        QTest::addColumn<bool>("klasor");
        QTest::newRow("rapor yok") << false;
        QTest::newRow("rapor klasor") << true;
    }
    void rapor_okunamaz()
    {
        QFETCH(bool, klasor);
        ozet_yaz(js("{'program': {'ad': 'V'}, 'sonuc': {'kutle': {'metin': '1 kg'}}}"));
        QVERIFY(QFile::remove(pdf));
        // A folder at the report's name exists but cannot be read as a file, so it must end like a
        // missing report.
        if (klasor)
            QVERIFY(QDir().mkpath(pdf));
        const Deger k = vk::oku(pdf);
        QCOMPARE(metin(k, "durum"), vk::BOZUK);
        QVERIFY2(metin(k, "sorun").startsWith(QStringLiteral("kiris_hesap_raporu.pdf okunamadı: ")),
                 qPrintable(metin(k, "sorun")));
        // The report could not be hashed, so this digest can only come from the summary. It equals
        // the field because init computed it before the PDF was removed.
        QCOMPARE(metin(k, "rapor_sha256"), digest);
        bos_mu(k);
    }

    // Each call reads both files afresh.
    void her_cagri_yeniden()
    {
        ozet_yaz();
        QCOMPARE(metin(vk::oku(pdf), "durum"), vk::TAMAM);
        // The summary keeps the digest of the old bytes, so the unchanged summary now belongs to
        // another report.
        ortak::dosya_yaz(pdf, QByteArray("%PDF-1.4\n% yeni\n"));
        QCOMPARE(metin(vk::oku(pdf), "durum"), vk::BASKA_RAPOR);
        QFile::remove(ozet);
        QCOMPARE(metin(vk::oku(pdf), "durum"), vk::YOK);
    }

    // Within a write the summary is read once, with the attachments: a
    // summary replaced (or a FIFO swapped in) meanwhile changes nothing the
    // write shows, and its digest is that of the bytes read. Outside a write
    // each call reads afresh.
    void yazimda_bir_kez_okunur()
    {
        ozet_yaz(js("{'program': {'ad': 'ILK'}}"));
        // Kept before the file is replaced, to compare later with the digest reported inside the
        // scope.
        const QByteArray ilk = ortak::dosya_oku(ozet);
        {
            // The scope lasts as long as this object, so it needs a name; an unnamed temporary
            // would end at once and the calls below would read afresh.
            const nv::kaynak::EkKapsami kapsam;
            QCOMPARE(metin(vk::oku(pdf), "program"), QStringLiteral("ILK"));
            ozet_yaz(js("{'program': {'ad': 'SONRAKI'}}"));
            QCOMPARE(metin(vk::oku(pdf), "program"), QStringLiteral("ILK"));
            QCOMPARE(nv::kaynak::ek_oku(ozet)->ozet, nv::dosya::sha256(ilk));
            QVERIFY(QFile::remove(ozet));
            // Opening a FIFO for reading normally waits for a writer, so a second read here could
            // hang the test instead of failing it. mkfifo also needs the name to be free, which is
            // why the file is removed first.
            QCOMPARE(::mkfifo(QFile::encodeName(ozet).constData(), 0600), 0);
            QCOMPARE(metin(vk::oku(pdf), "program"), QStringLiteral("ILK"));
            // The FIFO must be gone before the next ozet_yaz, which has to write a regular file
            // under this name.
            QVERIFY(QFile::remove(ozet));
        }
        ozet_yaz(js("{'program': {'ad': 'SONRAKI'}}"));
        QCOMPARE(metin(vk::oku(pdf), "program"), QStringLiteral("SONRAKI"));
    }

    // A FIFO swapped in at the summary's name never holds the call.
    void fifo_takasinda_donmez()
    {
        ozet_yaz();
        const QByteArray icerik = ortak::dosya_oku(ozet);
        QVERIFY(QFile::remove(ozet));
        // The summary was removed above, so the helper starts with a free name and gets the saved
        // bytes to work with. The mkfifo after it succeeds only if the name is free again.
        QVERIFY(ortak::takas_altinda_cagir(ozet, icerik, [&] { vk::oku(pdf); }) > 0);
        QCOMPARE(::mkfifo(QFile::encodeName(ozet).constData(), 0600), 0);
        // A FIFO that stays in place is treated like a folder: no summary, and no waiting for a
        // writer.
        QCOMPARE(metin(vk::oku(pdf), "durum"), vk::YOK);
    }

    void sha256_dosyanin()
    {
        QCOMPARE(vk::sha256(pdf), digest);
        const QString yok = tmp.filePath(QStringLiteral("kiris.pdf"));
        // No file was created under this name. The bare digest function throws, whereas oku turns
        // an unreadable report into the BOZUK state.
        QVERIFY(ortak::hatasi<nv::dosya::DosyaHatasi>([&] { vk::sha256(yok); }));
    }
};

// Runs the tests without a GUI application. The moc file is included below because the Q_OBJECT
// class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestVemkoBag)
#include "test_vemko_bag.moc"
