// File names and document numbers holding "%" sequences reach the log lines
// and messages built from them exactly as the user wrote them.
#include <QtTest>
#include <QSettings>
#include <QTemporaryDir>

#include "nv/belge.h"
#include "nv/dosya.h"
#include "nv/firma_taslak.h"
#include "nv/gunluk.h"
#include "nv/karvo_bag.h"
#include "nv/nv.h"
#include "nv/pelko_bag.h"
#include "nv/sozluk_bag.h"
#include "nv/taslak.h"
#include "ortak.h"
#include "pencere/pencere.h"

using namespace nv;
using nv::json::Deger;

namespace {

// The three paths come from macros the build defines as string literals, which QStringLiteral
// requires.
const QString PAKET = QStringLiteral(NV_PAKET_TASLAKLAR);
const QString KARVO_PAKET = QStringLiteral(NV_KARVO_PAKET);
const QString VERI = QStringLiteral(NV_TEST_VERI);

// The rows every test runs: texts QString::arg would take for placeholders.
void ornekler()
{
    // The column name must match the QFETCH variable in each test. Chained arg calls show the
    // danger: "%1 · %2 blok" given "%1 %2 %3" becomes "%1 %2 %3 · %2 blok", and a following arg(2)
    // fills the lowest marker, giving "2 %2 %3 · %2 blok".
    QTest::addColumn<QString>("metin");
    QTest::newRow("sırayla") << QStringLiteral("%1 %2 %3");
    QTest::newRow("ters") << QStringLiteral("BLG-%3-%2-%1-X");
    // %L1 is the locale-aware form of a marker and %99 the highest number arg accepts; "%%" is no
    // escape for arg and has to stay doubled.
    QTest::newRow("yerel, çift") << QStringLiteral("%L1 %% %99");
}

// A window whose seams answer yes and record the messages.
class Deneme : public pencere::AnaPencere {
public:
    // The seams are replaced once the AnaPencere constructor has finished, so a message raised
    // during construction is not recorded. Afterwards warnings and notices land in olaylar, which
    // the tests expect to be empty: an unexpected message fails the test instead of waiting for a
    // click.
    explicit Deneme(QSettings* ayar) : AnaPencere(ayar)
    {
        uyari = [this](const QString& b, const QString& m) { olaylar << b + QStringLiteral(" | ") + m; };
        bilgi = [this](const QString& b, const QString& m) { olaylar << b + QStringLiteral(" | ") + m; };
        soru = [](const QString&, const QString&) { return true; };
        kapanis_sorusu = []() { return QStringLiteral("kaydetme"); };
        dosya_sec = [](const QString&, const QString&, const QString&, bool) { return QString(); };
    }
    QStringList olaylar;
};

// The records written while an instance lives, each "event | detail".
class GunlukIzi {
public:
    // Remembers the size of the log at this moment, so an instance has to be created after the
    // set-up and before the call under test. A log that does not exist yet has size 0 and is later
    // read from its start.
    GunlukIzi() : yol_(gunluk::dosya_yolu()), bas_(QFileInfo(yol_).size()) {}
    // Reads the file anew at each call. If it cannot be opened the list is empty, and the callers'
    // contains checks then fail.
    QStringList kayitlar() const
    {
        QFile f(yol_);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        f.seek(bas_);
        QStringList l;
        // Records end in CRLF. Section 2 onwards drops the first two fields: "a | b | Açıldı | x"
        // becomes "Açıldı | x". Any later " | " inside the detail is kept.
        for (const QString& s : QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            l << s.section(QStringLiteral(" | "), 2);
        return l;
    }

private:
    // Must stay declared before bas_: members are initialised in declaration order, and bas_ is
    // computed from yol_.
    QString yol_;
    qint64 bas_;
};

Deger blok(const QString& kimlik)
{
    return Deger{{"kimlik", json::s(kimlik)}, {"tur", "paragraf"}, {"surum", 1}, {"durum", "onayli"},
                 {"metin", {{"tr", "Metin"}, {"en", "Text"}}}};
}

// The expected log lines rely on these contents: two blocks and version 3. ortak_blok also picks
// bBBBBBBBB by its identifier.
void belge_yaz(const QString& yol, const QString& kimlik)
{
    const Deger v{{"bicim", json::s(nv::BICIM)}, {"kimlik", json::s(kimlik)}, {"tur", "teknik_sartname"},
                  {"surum", 3}, {"bloklar", Deger::array({blok("bAAAAAAAA"), blok("bBBBBBBBB")})}};
    ortak::dosya_yaz(yol, json::yaz_bayt(v));
}

// Keeps the second half of each pair, the message, in the gate's order.
QStringList metinler(const yayin::GateResult& g)
{
    QStringList l;
    for (const auto& k : g)
        l << k.second;
    return l;
}

}  // namespace

// Qt Test runs each test once per row of its _data slot, here the three texts of ornekler. The
// first two tests call the Karvo functions directly; the others drive a Deneme window and read the
// log through GunlukIzi. Expected texts are joined with + and never built with arg, so the check
// cannot suffer from the substitution it looks for.
class TestArgMetin : public QObject {
    Q_OBJECT

    QTemporaryDir gecici;
    // The folder of the current row, null outside init and cleanup; yol() may be called only in
    // between.
    std::unique_ptr<QTemporaryDir> is;
    std::unique_ptr<QSettings> ayar;
    QString karvo_yani;  // veri/karvo beside the executable

    QString yol(const QString& ad) const { return is->filePath(ad); }

private slots:
    void initTestCase()
    {
        // The environment is set before the modules and the log are first used here, and it holds
        // for the whole run. The log and the configuration folder lie inside gecici, away from the
        // user's own.
        QVERIFY(gecici.isValid());
        qputenv("TS_NUVEL_AILE", QByteArray(NV_AILE_PAKET));
        qputenv("TS_NUVEL_GUNLUK", QFile::encodeName(gecici.filePath(QStringLiteral("gunluk"))));
        QDir(gecici.path()).mkpath(QStringLiteral("xdg"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(gecici.filePath(QStringLiteral("xdg"))));
        qputenv("TS_NUVEL_PROGRAMDATA", "PD");
        qputenv("TS_NUVEL_TS_PROFIL", "bos");
        qputenv("TS_NUVEL_KARVO", "");
        qputenv("TS_NUVEL_TASLAK", QFile::encodeName(gecici.filePath(QStringLiteral("taslaklar"))));
        karvo_yani = QCoreApplication::applicationDirPath() + QStringLiteral("/veri/karvo");
        // QFile::copy does not overwrite, so files left by an interrupted run would make the
        // QVERIFY below fail.
        QDir(karvo_yani).removeRecursively();
        QDir().mkpath(karvo_yani);
        for (const QString& ad : QDir(KARVO_PAKET).entryList(QDir::Files))
            QVERIFY(QFile::copy(QDir(KARVO_PAKET).filePath(ad), QDir(karvo_yani).filePath(ad)));
        karvo_bag::test::sifirla();
        sozluk_bag::test::sifirla();
        // klasoru_kopyala deletes the target folder before it copies, so KLASOR() must name a
        // folder that belongs to this test.
        ortak::klasoru_kopyala(PAKET, taslak::KLASOR());
        gunluk::kur();
    }

    // Runs before each row, so no file or setting passes from one text to the next.
    void init()
    {
        is = std::make_unique<QTemporaryDir>();
        QVERIFY(is->isValid());
        ayar = std::make_unique<QSettings>(yol(QStringLiteral("ayar.ini")), QSettings::IniFormat);
    }

    void cleanup()
    {
        // The settings go first: QSettings writes pending changes to ayar.ini when it is
        // destroyed, and the folder must still exist then.
        ayar.reset();
        is.reset();
    }

    void cleanupTestCase()
    {
        // This folder lies beside the executable, outside gecici, so it is not removed
        // automatically.
        QDir(karvo_yani).removeRecursively();
        karvo_bag::test::sifirla();
        gunluk::kapat();
    }

    // ------------------------------------------------------------ logic

    // The publication gate's revision text with a Karvo document number.
    void karvo_kapisi_data() { ornekler(); }
    // The document has no publications, so its next one is R0, while Karvo already holds R5.
    // QCOMPARE takes the whole list, so a second message would fail the test too.
    void karvo_kapisi()
    {
        QFETCH(QString, metin);
        belge::Belge b;
        b.kimlik = QStringLiteral("nabcd1234");
        b.tur = QStringLiteral("teknik_sartname");
        b.karvo = Deger{{"belgeler", {{"tr", {{"belge_no", json::s(metin)}, {"son_revizyon", 5}}}}}};
        QCOMPARE(metinler(karvo_bag::kapi(b, {QStringLiteral("tr")})),
                 QStringList{QStringLiteral("Karvo'de ") + metin
                             + QStringLiteral(" için R5 var; bu yayın R0 olur ve Karvo eski revizyonu almaz.")});
    }

    // The import preview's two revision warnings with a document number.
    void karvo_onizleme_data() { ornekler(); }
    void karvo_onizleme()
    {
        QFETCH(QString, metin);
        belge::Belge b = taslak::yeni_belge(QStringLiteral("kullanim_kilavuzu"));
        // Revisions 0, 1 and 2 are taken, so the next publication is R3 in both cases below.
        for (int i = 0; i < 3; ++i)
            b.yayinlar.push_back(Deger{{"revizyon", i}});
        Deger v = json::oku(dosya::oku(VERI + QStringLiteral("/karvo/BLG-2026-0112.tbb.json")));
        v["belgeler"]["tr"]["belge_no"] = json::s(metin);
        karvo_bag::ManagementInfoRead r;
        r.veri = v;
        r.sha256 = QString(64, QLatin1Char('a'));
        r.dosya = QStringLiteral("BLG.tbb.json");

        // Karvo's R3 equals the coming R3, so the warning says that the publication stops.
        v["belgeler"]["tr"]["son_revizyon"] = 3;
        r.veri = v;
        QVERIFY(karvo_bag::onizleme(b, r).uyarilar.contains(
            QStringLiteral("KARVO'de ") + metin
            + QStringLiteral(" için R3 var; bu belgenin sonraki yayını R3 — KARVO eski revizyonu almaz, yayın durur.")));
        // Karvo's R1 lies below the coming R3 but is not the one just before it, so the other
        // warning appears. contains is used because the preview may hold further warnings.
        v["belgeler"]["tr"]["son_revizyon"] = 1;
        r.veri = v;
        QVERIFY(karvo_bag::onizleme(b, r).uyarilar.contains(
            QStringLiteral("KARVO'de ") + metin
            + QStringLiteral(" son sürümü R1; bu belgenin sonraki yayını R3 (KARVO uyarıyla alır).")));
    }

    // ------------------------------------------------------------ the window's log lines

    void ac_kaydet_data() { ornekler(); }
    // The text travels in the file name alone, through opening and then saving.
    void ac_kaydet()
    {
        QFETCH(QString, metin);
        const QString ad = metin + nv::UZANTI;
        belge_yaz(yol(ad), QStringLiteral("nabcdefgh"));
        Deneme p(ayar.get());
        const GunlukIzi iz;
        QVERIFY(p.ac(yol(ad)));
        // Nothing was edited, so the document is marked as changed by hand before it is saved.
        p.belge->degisti_mi = true;
        QVERIFY(p.kaydet());
        QCOMPARE(p.olaylar, QStringList());
        const QStringList k = iz.kayitlar();
        QVERIFY2(k.contains(QStringLiteral("Açıldı | ") + ad + QStringLiteral(" · 2 blok · sürüm 3")),
                 qPrintable(k.join('\n')));
        // The version is taken from the document after saving, so the check does not depend on how
        // saving numbers it.
        QVERIFY2(k.contains(QStringLiteral("Kaydedildi | ") + ad + QStringLiteral(" · 2 blok · sürüm ")
                            + QString::number(p.belge->surum)),
                 qPrintable(k.join('\n')));
    }

    void karvo_aktar_data() { ornekler(); }
    // The text stands in two places of the log line, the file name and the Turkish document
    // number. The English number is left as the sample has it, BLG-2026-0113.
    void karvo_aktar()
    {
        QFETCH(QString, metin);
        const QString ad = metin + karvo_bag::BILGI_EKI;
        Deger v = json::oku(dosya::oku(VERI + QStringLiteral("/karvo/BLG-2026-0112.tbb.json")));
        v["belgeler"]["tr"]["belge_no"] = json::s(metin);
        ortak::dosya_yaz(yol(ad), json::yaz_bayt(v));
        Deneme p(ayar.get());  // the user manual
        // The counts in the log line come from a preview made before the import changes the
        // document. It works on a copy, so the window's own document goes into the import
        // untouched.
        belge::Belge kopya = *p.belge;
        const karvo_bag::ManagementPreview o = karvo_bag::onizleme(kopya, karvo_bag::bilgi_oku(yol(ad)));
        QVERIFY2(o.hatalar.isEmpty(), qPrintable(o.hatalar.join('\n')));
        const GunlukIzi iz;
        QVERIFY(p.karvo_bilgisi_al(yol(ad)));
        QCOMPARE(p.olaylar, QStringList());
        const QStringList k = iz.kayitlar();
        QVERIFY2(k.contains(QStringLiteral("Karvo belge bilgisi | ") + ad + QStringLiteral(" · TR ") + metin
                            + QStringLiteral(" · EN BLG-2026-0113 · +") + QString::number(o.ekle.size())
                            + QStringLiteral(" ~") + QString::number(o.degisen.size()) + QStringLiteral(" madde")),
                 qPrintable(k.join('\n')));
    }

    void pelko_aktar_data() { ornekler(); }
    // Here the file name alone carries the text; 0a1b2c3d4e5f comes from the sample file.
    void pelko_aktar()
    {
        QFETCH(QString, metin);
        const QString ad = metin + pelko_bag::UZANTI;
        QVERIFY(QFile::copy(VERI + QStringLiteral("/pelko_bag/ornek.ttn.json"), yol(ad)));
        Deneme p(ayar.get());
        // The list of objects is imported into a test report, so the window's starting document is
        // replaced first.
        QVERIFY(p.yeni(QStringLiteral("test_raporu"), false));
        belge::Belge kopya = *p.belge;
        const pelko_bag::ObjectsListPreview o = pelko_bag::onizleme(kopya, pelko_bag::bilgi_oku(yol(ad)));
        QVERIFY2(o.hatalar.isEmpty(), qPrintable(o.hatalar.join('\n')));
        const GunlukIzi iz;
        QVERIFY(p.pelko_al(yol(ad)));
        QCOMPARE(p.olaylar, QStringList());
        const QStringList k = iz.kayitlar();
        // The sign before the number of removed objects is U+2212, the minus sign; a plain hyphen
        // would not match.
        QVERIFY2(k.contains(QStringLiteral("Pelko test edilecek nesneler | ") + ad
                            + QStringLiteral(" · 0a1b2c3d4e5f · +") + QString::number(o.eklenen.size())
                            + QStringLiteral(" ~") + QString::number(o.degisen.size()) + QStringLiteral(" \u2212")
                            + QString::number(o.cikan.size()) + QStringLiteral(" nesne")),
                 qPrintable(k.join('\n')));
    }

    void ortak_blok_data() { ornekler(); }
    // The log must name the source file and not the open document. Both files hold the same two
    // block identifiers, so the block is taken even though its identifier is already in use.
    void ortak_blok()
    {
        QFETCH(QString, metin);
        const QString ad = metin + nv::UZANTI;
        belge_yaz(yol(QStringLiteral("acik.tnvl")), QStringLiteral("nacik0001"));
        belge_yaz(yol(ad), QStringLiteral("nkaynak01"));
        Deneme p(ayar.get());
        QVERIFY(p.ac(yol(QStringLiteral("acik.tnvl"))));
        const GunlukIzi iz;
        QCOMPARE(p.ortak_blok_al(yol(ad), QStringList{QStringLiteral("bBBBBBBBB")}).size(), 1);
        QCOMPARE(p.olaylar, QStringList());
        const QStringList k = iz.kayitlar();
        QVERIFY2(k.contains(QStringLiteral("Ortak blok | ") + ad + QStringLiteral(" · 1 blok")), qPrintable(k.join('\n')));
    }

    // A company template renamed by hand (its file and its identifier).
    void firma_taslagi_data() { ornekler(); }
    // The template is saved in a subfolder, then written again under the new name with the
    // matching identifier, so file and content agree. The block count is read from the document
    // the window made of it.
    void firma_taslagi()
    {
        QFETCH(QString, metin);
        Deneme p(ayar.get());
        const QString t = firma_taslak::kaydet(*p.belge, ortak::js("{'tr': 'Pres', 'en': ''}"),
                                               yol(QStringLiteral("firma")), *p.sz);
        Deger v = json::oku(dosya::oku(t));
        v["kimlik"] = json::s(QStringLiteral("f_") + metin);
        const QString ad = QStringLiteral("f_") + metin + QStringLiteral(".json");
        ortak::dosya_yaz(yol(ad), json::yaz_bayt(v));
        const GunlukIzi iz;
        QVERIFY(p.yeni_firma(yol(ad), false));
        QCOMPARE(p.olaylar, QStringList());
        const QStringList k = iz.kayitlar();
        QVERIFY2(k.contains(QStringLiteral("Yeni belge | firma taslağı ") + ad + QStringLiteral(" · ")
                            + QString::number(p.belge->bloklar.size()) + QStringLiteral(" blok")),
                 qPrintable(k.join('\n')));
    }
};

// A class with Q_OBJECT inside a .cpp file needs its moc output included after it. With Qt Widgets
// in the build, QTEST_MAIN creates the QApplication that the windows require.
QTEST_MAIN(TestArgMetin)
#include "test_arg_metin.moc"
