// The writing state of the documents of a folder.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "ortak.h"
#include "nv/belge.h"
#include "nv/json.h"
#include "nv/klasor_durumu.h"
#include "nv/sozluk.h"
#include "nv/sozluk_bag.h"
#include "nv/taslak.h"
#include "nv/yayin.h"

using namespace nv;
using nv::klasor_durumu::ACILAMADI;
using nv::klasor_durumu::belge_durumu;
using nv::klasor_durumu::FolderEntry;
using nv::klasor_durumu::Kapi;
using nv::klasor_durumu::TAMAM;
using nv::klasor_durumu::TurAdlari;
using nv::klasor_durumu::_ONAYSIZ;
using nv::klasor_durumu::_tur_adlari;
namespace kd = nv::klasor_durumu;
using nv::json::Deger;

namespace {

// The macro must expand to a plain string literal, because QStringLiteral is built at compile
// time. initTestCase copies this folder to taslak::KLASOR(), and tur_adlari adds its broken
// template there, not here.
const QString PAKET = QStringLiteral(NV_PAKET_TASLAKLAR);

// A gate stand-in: records what it was given and answers with fixed problems
// (or raises).
struct KapiKaydi {
    // Raised at the start of a call, so calls that end in an exception count too. A value of 0
    // proves that the gate was not reached.
    int cagri = 0;
    QStringList diller;
    Deger adlar;
    Deger notlar;
    yayin::GateResult cevap;
    QString hata;  // raised as a document error when not empty

    // The returned function holds a pointer to this record, so the record must outlive it and stay
    // in place. Because cevap and hata are read at call time, a test may change them between two
    // calls, as yayimlanmis does.
    Kapi kapi()
    {
        return [this](const belge::Belge&, const sozluk::Sozluk&, const QStringList& d, const Deger& a,
                      const Deger& n) {
            ++cagri;
            diller = d;
            adlar = a;
            notlar = n;
            // The arguments are stored before this throw, so the record is complete for a failing
            // call as well.
            if (!hata.isEmpty())
                throw belge::BelgeHatasi(hata);
            return cevap;
        };
    }
};

// A document record (single quotes) with blocks and further keys.
QByteArray belge_json(const QByteArray& ek = {})
{
    // The extra keys go in last, so a key given twice depends on the later one winning. With ek
    // "'tur': 'bilinmeyen_tur'" the record holds 'tur' twice, and bos_kapak_ve_bilinmeyen_tur
    // expects the second value.
    return "{'bicim': 'nuvel-belge-1', 'kimlik': 'n00000001', 'tur': 'teknik_sartname'" +
           (ek.isEmpty() ? QByteArray() : ", " + ek) + "}";
}

// Keeps the order of the entries, so one comparison checks both which files are listed and how
// they are sorted.
QStringList dosyalar(const QList<FolderEntry>& l)
{
    QStringList s;
    for (const FolderEntry& e : l)
        s << json::metin(e["dosya"]);
    return s;
}

QStringList metinler(const Deger& liste)
{
    QStringList s;
    for (const Deger& d : liste)
        s << json::metin(d);
    return s;
}

}  // namespace

// Tests write files into the shared folder gecici, run klasor_durumu on the folder or belge_durumu
// on one file, and compare the returned entries. A KapiKaydi takes the place of the publication
// gate, which separates what is worked out from the document from what the gate reports.
class TestKlasorDurumu : public QObject {
    Q_OBJECT

    const sozluk::Sozluk& sz() { return sozluk_bag::sozluk(); }

    // Shared by the tests and emptied by init, so no test may count on files left by an earlier
    // one.
    QTemporaryDir gecici;
    QString yol(const QString& ad) { return QDir(gecici.path()).filePath(ad); }
    // Writes the bytes as given, which lets a test store content that is not valid JSON. belge_yaz
    // below goes through the JSON writer instead.
    void yaz(const QString& ad, const QByteArray& kayit) { ortak::dosya_yaz(yol(ad), kayit); }
    void belge_yaz(const QString& ad, const QByteArray& ek = {}) { yaz(ad, json::yaz_bayt(ortak::js(belge_json(ek)))); }

    // A saved document with one publication of its current state (revision R0).
    void yayimlanmis_yaz(const QString& ad, const QStringList& diller, const QByteArray& ek = {})
    {
        belge::Belge b(ortak::js(belge_json(ek)));
        // The first save ties the document to its path; the later kaydet() without an argument
        // writes to the same file.
        b.kaydet(yol(ad));
        yayin::KayitGirdisi g;
        g.diller = diller;
        // The record is made from the state just saved and only then appended, so the document and
        // its last publication agree when the file is written.
        b.yayinlar.push_back(yayin::kayit_olustur(b, g));
        // The publication is pushed straight into the member, so the changed flag is set by hand
        // before the second save.
        b.degisti_mi = true;
        b.kaydet();
    }

private slots:
    void initTestCase()
    {
        // The variable is set before sifirla and before a test first calls sz(), so the dictionary
        // is not looked up under an older value.
        qputenv("TS_NUVEL_AILE", QByteArray(NV_AILE_PAKET));
        sozluk_bag::test::sifirla();
        ortak::klasoru_kopyala(PAKET, taslak::KLASOR());
        QVERIFY(gecici.isValid());
    }

    // Qt Test runs this before each test function and before each data row, so every row of
    // acilamayanlar starts with an empty folder.
    void init()
    {
        QDir d(gecici.path());
        QVERIFY(d.removeRecursively());
        // The folder itself was deleted above. Making "." under d creates the same path again, so
        // gecici.path() stays usable.
        QVERIFY(d.mkpath(QStringLiteral(".")));
    }

    // ------------------------------------------------------------ listing

    void bos_listeler()
    {
        // One gate record serves five lookups: an empty folder, a folder without documents, a
        // missing path, a path that is a file, and an empty path. Each must give an empty list
        // without an exception, and the count at the end shows that nothing was judged.
        KapiKaydi k;
        QVERIFY(kd::klasor_durumu(gecici.path(), sz(), k.kapi()).isEmpty());
        // A directory whose name ends like a document must not be listed.
        QVERIFY(QDir(gecici.path()).mkdir(QStringLiteral("alt.tnvl")));
        yaz(QStringLiteral("not.txt"), "x");
        QVERIFY(kd::klasor_durumu(gecici.path(), sz(), k.kapi()).isEmpty());
        QVERIFY(kd::klasor_durumu(yol(QStringLiteral("yok")), sz(), k.kapi()).isEmpty());
        QVERIFY(kd::klasor_durumu(yol(QStringLiteral("not.txt")), sz(), k.kapi()).isEmpty());
        QVERIFY(kd::klasor_durumu(QString(), sz(), k.kapi()).isEmpty());
        QCOMPARE(k.cagri, 0);
    }

    // Seven entries are made and three are listed. The ending is matched without regard to case
    // and must close the name, so "A.TNVL" counts and "c.tnvl.bak" does not. Hidden names count,
    // directories do not.
    void hangi_dosyalar()
    {
        belge_yaz(QStringLiteral("A.TNVL"));
        QVERIFY(QDir(gecici.path()).mkdir(QStringLiteral("b.tnvl")));
        belge_yaz(QStringLiteral("c.tnvl.bak"));
        belge_yaz(QStringLiteral(".nuvel_ab12cd.tmp"));
        belge_yaz(QStringLiteral(".gizli.tnvl"));
        // The first argument is the target and the second the link. This link leads to a real
        // document and is listed; the next one leads nowhere and is left out.
        QVERIFY(QFile::link(yol(QStringLiteral("A.TNVL")), yol(QStringLiteral("bag.tnvl"))));
        QVERIFY(QFile::link(yol(QStringLiteral("olmayan")), yol(QStringLiteral("kopuk.tnvl"))));
        KapiKaydi k;
        const auto l = kd::klasor_durumu(gecici.path(), sz(), k.kapi());
        // The point comes after every letter.
        QCOMPARE(dosyalar(l), (QStringList{QStringLiteral("A.TNVL"), QStringLiteral("bag.tnvl"),
                                           QStringLiteral(".gizli.tnvl")}));
        QCOMPARE(json::metin(l[0]["yol"]), QDir::cleanPath(yol(QStringLiteral("A.TNVL"))));
        // The entry carries the path of the link, not that of the document behind it.
        QCOMPARE(json::metin(l[1]["yol"]), QDir::cleanPath(yol(QStringLiteral("bag.tnvl"))));
        QCOMPARE(json::metin(l[1]["durum"]), TAMAM);
        // The linked document is judged once under each of its two names, and the hidden file
        // once.
        QCOMPARE(k.cagri, 3);
    }

    void sira()
    {
        const QStringList adlar{QStringLiteral("dal.tnvl"), QStringLiteral("a b.tnvl"), QStringLiteral("2.tnvl"),
                                QStringLiteral("çatı.tnvl"), QStringLiteral("ab.tnvl"), QStringLiteral("10.tnvl"),
                                QStringLiteral("cam.tnvl"), QStringLiteral("abc.tnvl"), QStringLiteral("Işık.tnvl"),
                                QStringLiteral("ilk.tnvl")};
        // An empty JSON array cannot be opened as a document, yet the file still gets its entry.
        // The order therefore has to come from the names alone.
        for (const QString& ad : adlar)
            yaz(ad, "[]");
        KapiKaydi k;
        // Names are compared character by character, not by number, so "10" comes before "2".
        // Letters come before the point and the point before the space: "abc.tnvl", "ab.tnvl", "a
        // b.tnvl". The Turkish alphabet puts "ç" after "c" and "I" before "i".
        QCOMPARE(dosyalar(kd::klasor_durumu(gecici.path(), sz(), k.kapi())),
                 (QStringList{QStringLiteral("10.tnvl"), QStringLiteral("2.tnvl"), QStringLiteral("abc.tnvl"),
                              QStringLiteral("ab.tnvl"), QStringLiteral("a b.tnvl"), QStringLiteral("cam.tnvl"),
                              QStringLiteral("çatı.tnvl"), QStringLiteral("dal.tnvl"), QStringLiteral("Işık.tnvl"),
                              QStringLiteral("ilk.tnvl")}));
    }

    // ------------------------------------------------------------ one document

    void acilamayanlar_data()
    {
        QTest::addColumn<QByteArray>("icerik");
        // Holds only the beginning of the expected message. The row for invalid JSON stops at the
        // open bracket, so the wording of the detail after it is left free.
        QTest::addColumn<QString>("sorun");
        QTest::newRow("JSON dizisi") << QByteArray("[1, 2]") << QStringLiteral("Belge dosyası bozuk (JSON nesnesi değil).");
        QTest::newRow("JSON değil") << QByteArray("{bozuk") << QStringLiteral("Belge açılamadı: x.tnvl (");
        QTest::newRow("başka biçim") << QByteArray(R"({"bicim": "baska-1"})")
                                     << QStringLiteral("Tanınmayan belge biçimi: 'baska-1' (beklenen nuvel-belge-1)");
        QTest::newRow("sürüm sayı değil") << QByteArray(R"({"bicim": "nuvel-belge-1", "surum": "x"})")
                                          << QStringLiteral("Belge sürümü bir tamsayı değil: \"x\".");
        QTest::newRow("kimliksiz blok") << QByteArray(R"({"bicim": "nuvel-belge-1", "bloklar": [{"tur": "paragraf"}]})")
                                        << QStringLiteral("Belge kaydında kimliği olmayan bir blok var.");
    }
    void acilamayanlar()
    {
        QFETCH(QByteArray, icerik);
        QFETCH(QString, sorun);
        yaz(QStringLiteral("x.tnvl"), icerik);
        KapiKaydi k;
        const FolderEntry e = belge_durumu(yol(QStringLiteral("x.tnvl")), sz(), std::nullopt, k.kapi());
        QCOMPARE(json::metin(e["durum"]), ACILAMADI);
        QVERIFY2(json::metin(e["sorun"]).startsWith(sorun), qPrintable(json::metin(e["sorun"])));
        // The message was checked by its beginning, so it is blanked in a copy. The remaining
        // fields can then be compared in one go.
        FolderEntry beklenen = e;
        beklenen["sorun"] = "";
        // Fixes what a document that cannot be opened reports: its name, path and state, with
        // empty texts, zero counts, an empty problem list and null for degisiklik, which keeps
        // "not known" apart from "no change".
        QCOMPARE(ortak::duz(beklenen),
                 QStringLiteral(R"({"dosya": "x.tnvl", "yol": "%1", "durum": "acilamadi", "sorun": "", "ad": "", )"
                                R"("tur": "", "tur_adi": "", "belge_no": "", "revizyon": "", "degisiklik": null, )"
                                R"("onaysiz": 0, "eksik_en": 0, "sorunlar": []})")
                     .arg(QDir::cleanPath(yol(QStringLiteral("x.tnvl")))));
        QCOMPARE(k.cagri, 0);
    }

    void yayimlanmamis()
    {
        // The first block is approved and complete. The second is a draft with an empty English
        // text, and the third has neither a state nor an English key. The cover adds one field,
        // makine, with empty English.
        belge_yaz(QStringLiteral("s.tnvl"),
                  "'diller': ['tr', 'en'],"
                  "'kapak': {'belge_adi': {'tr': 'Pompa şartnamesi', 'en': 'Pump requirements'},"
                  "          'belge_no': 'TS-001', 'makine': {'tr': 'Pompa', 'en': ''}},"
                  "'bloklar': [{'kimlik': 'b00000001', 'tur': 'paragraf', 'durum': 'onayli', 'metin': {'tr': 'a', 'en': 'a'}},"
                  "            {'kimlik': 'b00000002', 'tur': 'paragraf', 'durum': 'taslak', 'metin': {'tr': 'b', 'en': ''}},"
                  "            {'kimlik': 'b00000003', 'tur': 'paragraf', 'metin': {'tr': 'c'}}]");
        KapiKaydi k;
        // The answer mixes sentences that the entry already shows as counts with real problems,
        // and repeats one problem for two blocks. It names missing English only twice, while the
        // entry must say 3, so that number has to come from the document.
        k.cevap = {{QStringLiteral("b00000002"), _ONAYSIZ},
                   {QStringLiteral("b00000003"), _ONAYSIZ},
                   {QStringLiteral("b00000002"), QStringLiteral("EN çevirisi eksik.")},
                   {std::nullopt, QStringLiteral("Kapakta 'Makine' için EN çevirisi eksik.")},
                   {QStringLiteral("b00000002"), QStringLiteral("Resim bulunamadı: a.png")},
                   {std::nullopt, QStringLiteral("Belge denetimi: başlık yok.")},
                   {QStringLiteral("b00000003"), QStringLiteral("Resim bulunamadı: a.png")}};
        const auto l = kd::klasor_durumu(gecici.path(), sz(), k.kapi());
        QCOMPARE(l.size(), 1);
        const FolderEntry& e = l[0];
        QCOMPARE(ortak::anahtarlar(e),
                 (QStringList{"dosya", "yol", "durum", "sorun", "ad", "tur", "tur_adi", "belge_no", "revizyon",
                              "degisiklik", "onaysiz", "eksik_en", "sorunlar"}));
        QCOMPARE(json::metin(e["durum"]), TAMAM);
        QCOMPARE(json::metin(e["ad"]), QStringLiteral("Pompa şartnamesi"));
        QCOMPARE(json::metin(e["belge_no"]), QStringLiteral("TS-001"));
        QCOMPARE(json::metin(e["tur"]), QStringLiteral("teknik_sartname"));
        QCOMPARE(json::metin(e["tur_adi"]), QStringLiteral("Teknik şartname"));
        QCOMPARE(json::metin(e["revizyon"]), QString());
        // Null means that there is no publication to compare with; false would claim an unchanged
        // document.
        QVERIFY(e["degisiklik"].is_null());
        QCOMPARE(e["onaysiz"], Deger(2));
        QCOMPARE(e["eksik_en"], Deger(3));  // two blocks and one cover field
        // The unapproved and missing English sentences are left out because onaysiz and eksik_en
        // cover them. The missing picture, reported for b00000002 and b00000003, appears once, at
        // the place of its first mention.
        QCOMPARE(metinler(e["sorunlar"]),
                 (QStringList{QStringLiteral("Resim bulunamadı: a.png"), QStringLiteral("Belge denetimi: başlık yok.")}));

        // What the gate was given: the document's languages, every name and note written.
        QCOMPARE(k.cagri, 1);
        QCOMPARE(k.diller, (QStringList{QStringLiteral("tr"), QStringLiteral("en")}));
        QCOMPARE(ortak::duz(k.adlar), QStringLiteral(R"({"hazirlayan": "—", "kontrol_eden": "—", "onaylayan": "—"})"));
        // There is one note for each language handed to the gate, so a document without languages
        // gives "{}", as dilsiz_belge checks.
        QCOMPARE(ortak::duz(k.notlar), QStringLiteral(R"({"tr": "—", "en": "—"})"));
    }

    void bos_kapak_ve_bilinmeyen_tur()
    {
        belge_yaz(QStringLiteral("t.tnvl"), "'tur': 'bilinmeyen_tur', 'diller': ['tr']");
        KapiKaydi k;
        const FolderEntry e = belge_durumu(yol(QStringLiteral("t.tnvl")), sz(), std::nullopt, k.kapi());
        // A type that is missing from the name table is shown by its own identifier.
        QCOMPARE(json::metin(e["tur_adi"]), QStringLiteral("bilinmeyen_tur"));
        QCOMPARE(json::metin(e["ad"]), QString());
        QCOMPARE(json::metin(e["belge_no"]), QString());
        // English is not among the languages of this document, so nothing can be missing in it.
        QCOMPARE(e["eksik_en"], Deger(0));
        QCOMPARE(k.diller, QStringList{QStringLiteral("tr")});
        // A table handed in is used as it is.
        const FolderEntry f =
            belge_durumu(yol(QStringLiteral("t.tnvl")), sz(), TurAdlari{{"bilinmeyen_tur", "Özel"}}, k.kapi());
        QCOMPARE(json::metin(f["tur_adi"]), QStringLiteral("Özel"));
    }

    void dilsiz_belge()
    {
        // No language the program knows as such and no publication: the gate gets none.
        belge_yaz(QStringLiteral("d.tnvl"), "'diller': [null]");
        KapiKaydi k;
        k.cevap = {{std::nullopt, QStringLiteral("Yayın dili seçilmedi.")}};
        const FolderEntry e = belge_durumu(yol(QStringLiteral("d.tnvl")), sz(), std::nullopt, k.kapi());
        QCOMPARE(k.cagri, 1);
        QVERIFY(k.diller.isEmpty());
        QCOMPARE(ortak::duz(k.notlar), QStringLiteral("{}"));
        // A problem that belongs to no block and is not covered by another field passes through
        // unchanged.
        QCOMPARE(metinler(e["sorunlar"]), QStringList{QStringLiteral("Yayın dili seçilmedi.")});
    }

    void yayimlanmis()
    {
        yayimlanmis_yaz(QStringLiteral("y.tnvl"), {QStringLiteral("tr")},
                        "'diller': ['tr', 'en'],"
                        "'bloklar': [{'kimlik': 'b00000001', 'tur': 'paragraf', 'durum': 'onayli',"
                        "             'metin': {'tr': 'a', 'en': ''}}]");
        KapiKaydi k;
        // The first sentence must not reach the problem list, since degisiklik already tells it.
        // The second shows that other problems still do.
        k.cevap = {{std::nullopt, QStringLiteral("Son yayından (R0) bu yana değişiklik yok.")},
                   {std::nullopt, QStringLiteral("Belge denetimi: başlık yok.")}};
        FolderEntry e = belge_durumu(yol(QStringLiteral("y.tnvl")), sz(), std::nullopt, k.kapi());
        QCOMPARE(json::metin(e["revizyon"]), QStringLiteral("R0"));
        QCOMPARE(e["degisiklik"], Deger(false));
        QCOMPARE(metinler(e["sorunlar"]), QStringList{QStringLiteral("Belge denetimi: başlık yok.")});
        // The gate judges the published languages; missing English follows the document's.
        QCOMPARE(k.diller, QStringList{QStringLiteral("tr")});
        QCOMPARE(ortak::duz(k.notlar), QStringLiteral(R"({"tr": "—"})"));
        QCOMPARE(e["eksik_en"], Deger(1));

        // A change since: the difference shows.
        belge::Belge b = belge::Belge::ac(yol(QStringLiteral("y.tnvl")));
        // The published text was "a". Writing "b" makes the saved document differ from R0.
        QVERIFY(b.metin_yaz(QStringLiteral("b00000001"), QStringLiteral("tr"), QStringLiteral("b")));
        b.kaydet();
        e = belge_durumu(yol(QStringLiteral("y.tnvl")), sz(), std::nullopt, k.kapi());
        // The gate still answers that nothing changed since R0, yet the entry says true. The
        // comparison is made on the document, not taken from the gate.
        QCOMPARE(e["degisiklik"], Deger(true));

        // A failing gate: one problem, the values found before it stay.
        k.hata = QStringLiteral("Kontrol edilemedi.");
        e = belge_durumu(yol(QStringLiteral("y.tnvl")), sz(), std::nullopt, k.kapi());
        // The text of the exception follows a fixed prefix and is the whole list, because a gate
        // that throws returns none of its answers.
        QCOMPARE(metinler(e["sorunlar"]), QStringList{QStringLiteral("denetlenemedi: Kontrol edilemedi.")});
        QCOMPARE(e["degisiklik"], Deger(true));
        QCOMPARE(json::metin(e["revizyon"]), QStringLiteral("R0"));
        QCOMPARE(json::metin(e["durum"]), TAMAM);
    }

    void bozuk_yayin()
    {
        // The publication names a block version the document no longer holds.
        yayimlanmis_yaz(QStringLiteral("z.tnvl"), {QStringLiteral("tr"), QStringLiteral("en")},
                        "'bloklar': [{'kimlik': 'b00000001', 'tur': 'paragraf', 'surum': 1,"
                        "             'metin': {'tr': 'a', 'en': 'a'}}]");
        Deger kayit = json::oku(ortak::dosya_oku(yol(QStringLiteral("z.tnvl"))));
        // In the first publication, the first block entry holds the version at index 1. Changing
        // it from 1 to 7 leaves the file readable but points to a version that is not stored, and
        // the expected message names that 7.
        kayit["yayinlar"][0]["bloklar"][0][1] = 7;
        ortak::dosya_yaz(yol(QStringLiteral("z.tnvl")), json::yaz_bayt(kayit));
        KapiKaydi k;
        const FolderEntry e = belge_durumu(yol(QStringLiteral("z.tnvl")), sz(), std::nullopt, k.kapi());
        QCOMPARE(json::metin(e["durum"]), TAMAM);
        QCOMPARE(json::metin(e["revizyon"]), QStringLiteral("R0"));
        // The revision was read before the comparison failed, so it stays, while the result of the
        // comparison remains unknown.
        QVERIFY(e["degisiklik"].is_null());
        QCOMPARE(metinler(e["sorunlar"]),
                 QStringList{QStringLiteral("denetlenemedi: R0: blok b00000001 sürüm 7 belgede yok (dosya bozuk).")});
        // The failed comparison ends the judging before the gate is asked.
        QCOMPARE(k.cagri, 0);
        // The block has no state and so counts as unapproved. With the gate never called, this
        // number can only come from the document.
        QCOMPARE(e["onaysiz"], Deger(1));
    }

    void tur_adlari()
    {
        const TurAdlari t = _tur_adlari();
        const auto sablonlar = taslak::adlar();
        // Equal sizes together with the lookups below prove that the table has no missing and no
        // extra entry.
        QCOMPARE(t.size(), sablonlar.size());
        for (const auto& [kimlik, ad] : sablonlar)
            QCOMPARE(t.value(kimlik), json::metin(ad["tr"]));

        // A template that cannot be read: no table at all.
        ortak::dosya_yaz(QDir(taslak::KLASOR()).filePath(QStringLiteral("zzz_bozuk.json")), "{bozuk");
        QVERIFY(_tur_adlari().isEmpty());
        // init empties only gecici, not the template folder, so the broken file is removed here.
        // The full size afterwards shows that the empty result was not kept for later calls.
        QVERIFY(QFile::remove(QDir(taslak::KLASOR()).filePath(QStringLiteral("zzz_bozuk.json"))));
        QCOMPARE(_tur_adlari().size(), sablonlar.size());
    }
};

// Starts a QCoreApplication without a display, which is enough because no widget is made here. The
// moc include below is needed since the Q_OBJECT class stands in a source file.
QTEST_GUILESS_MAIN(TestKlasorDurumu)
#include "test_klasor_durumu.moc"
