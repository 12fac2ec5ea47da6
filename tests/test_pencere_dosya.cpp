// The main window's document commands (open, save), idea folders with their
// needs notes, and the output-register folder setting.
#include <QtTest>
#include <QDockWidget>
#include <QLibrary>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBrowser>

#include "nv/belge.h"
#include "nv/berko_bag.h"
#include "nv/gunluk.h"
#include "nv/kaynak.h"
#include "nv/metin.h"
#include "nv/nv.h"
#include "nv/sozluk_bag.h"
#include "nv/taslak.h"
#include "ortak.h"
#include "pencere/pencere.h"

using namespace nv;
using nv::json::Deger;
using pencere::AnaPencere;

namespace {

// The tests must work on a copy of these templates: fikir_yeni_belge_yapilamadi renames one of
// them for a moment to make the creation of a document fail.
const QString PAKET = QStringLiteral(NV_PAKET_TASLAKLAR);
// The one filter expected from both the open and the save dialog.
const QString SUZGEC = QStringLiteral("NUVEL belgesi (*.tnvl)");

// One call of the file seam.
struct DosyaSorusu {
    // `kaydet` tells the save dialog from the open dialog, since both go through the same hook.
    QString baslik, varsayilan, suzgec;
    bool kaydet;
};

// A window whose seams record what they were asked and answer from queues.
class Deneme : public AnaPencere {
public:
    // The base constructor runs before any hook below is set and before the lists exist. Calls to
    // _resim_durumu during it do not reach the override either, so resim_sayisi starts at 0 once
    // the window is built.
    explicit Deneme(QSettings* ayar) : AnaPencere(ayar)
    {
        uyari = [this](const QString& b, const QString& m) { uyarilar << b + QStringLiteral(" | ") + m; };
        bilgi = [this](const QString& b, const QString& m) { bilgiler << b + QStringLiteral(" | ") + m; };
        soru = [this](const QString& b, const QString& m) {
            sorular << b + QStringLiteral(" | ") + m;
            return evet;
        };
        // The answer is one of the words the window understands: "kaydetme" goes on without
        // saving, "vazgec" cancels the command and "kaydet" saves first.
        kapanis_sorusu = [this]() {
            ++kapanis_sayisi;
            return kapanis;
        };
        // Answers are taken from the front of the queue, and an empty queue means that the dialog
        // was cancelled. A test can thus cancel first, read the recorded proposal and then queue a
        // path for the second try.
        dosya_sec = [this](const QString& b, const QString& v, const QString& s, bool k) {
            dosya_sorulari.append({b, v, s, k});
            return dosya_cevaplari.isEmpty() ? QString() : dosya_cevaplari.takeFirst();
        };
        klasor_sec = [this](const QString& b, const QString& v) {
            klasor_sorulari << b + QStringLiteral(" | ") + v;
            return klasor_cevabi;
        };
    }
    // Counts the calls and leaves out the work of the base class. The count tells the tests
    // whether the window showed its block anew.
    void _resim_durumu() override { ++resim_sayisi; }

    QStringList uyarilar, bilgiler, sorular, klasor_sorulari;
    QList<DosyaSorusu> dosya_sorulari;
    QStringList dosya_cevaplari;
    QString klasor_cevabi;
    bool evet = false;
    QString kapanis = QStringLiteral("kaydetme");
    int kapanis_sayisi = 0;
    int resim_sayisi = 0;
};

// The log lines written while an instance lives.
class GunlukIzi {
public:
    // Remembers the byte size of the log at construction, which is 0 if there is no file yet. yol_
    // must stay declared before bas_, because members are initialised in the order of their
    // declaration and bas_ reads yol_.
    GunlukIzi() : yol_(gunluk::dosya_yolu()), bas_(QFileInfo(yol_).size()) {}
    QStringList satirlar() const
    {
        // Opens the file anew at each call, so one object can be asked several times while the log
        // grows. A log that cannot be opened gives no lines, the same as a log without new
        // records.
        QFile f(yol_);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        f.seek(bas_);
        // The file is read without text conversion, so any carriage return stays at the end of its
        // line. The tests search for parts of a line instead of comparing whole lines.
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The lines holding `parca`.
    QStringList icinde(const QString& parca) const { return satirlar().filter(parca); }

private:
    QString yol_;
    qint64 bas_;
};

Deger blok(const QString& kimlik, int surum = 1)
{
    return Deger{{"kimlik", json::s(kimlik)}, {"tur", "paragraf"}, {"surum", surum}, {"durum", "taslak"},
                 {"metin", {{"tr", "Metin"}, {"en", "Text"}}}};
}

// A document file; `ek` adds or replaces keys of the record.
void belge_yaz(const QString& yol, const Deger& bloklar, const Deger& ek = Deger::object())
{
    // Writes the record straight to disk without Belge::kaydet, so a test can create files that
    // the program itself would refuse to save, such as one with the extension .json. The version 3
    // is what ac_iyi later finds in the log.
    Deger v{{"bicim", json::s(nv::BICIM)}, {"kimlik", "nabcdefgh"}, {"tur", "teknik_sartname"}, {"surum", 3},
            {"bloklar", bloklar}};
    // Keys in `ek` win: {"surum", 9} replaces the 3, while "kapak" or "yayinlar" are added.
    v.update(ek);
    QDir().mkpath(QFileInfo(yol).absolutePath());
    ortak::dosya_yaz(yol, json::yaz_bayt(v));
}

// Both blocks have version 1, and the first id is the one shown after opening. ac_yayin_cozulemedi
// depends on both facts.
Deger iki_blok() { return Deger::array({blok("bAAAAAAAA"), blok("bBBBBBBBB")}); }

// Orvik's hand-over file of an idea folder.
void devir_yaz(const QString& fikir, const QByteArray& icerik)
{
    // Takes raw bytes, so a test can also hand over content that is not a valid record.
    QDir().mkpath(fikir + QStringLiteral("/devir"));
    ortak::dosya_yaz(fikir + QStringLiteral("/devir/nuvel.json"), icerik);
}

// The second answer has no question text, so the notes have to fall back to its key "s2". The
// parameters cover the variations of notlar_data: an empty date, a newer format number and an
// answer with markup characters.
QByteArray devir(const QString& tarih = QStringLiteral("2026-12-01"), int bicim = 1, const QString& cevap = "Vida")
{
    Deger v{{"bicim", bicim},
            {"kaynak", "Orvik 2"},
            {"tarih", json::s(tarih)},
            {"fikir", {{"kimlik", "F-7"}, {"baslik", "Presleme hattı"}}},
            {"cevaplar",
             Deger::array({Deger{{"soru", "s1"}, {"soru_metni", "Ne üretilecek?"}, {"metin", json::s(cevap)}},
                           Deger{{"soru", "s2"}, {"metin", "Günde 400"}}})}};
    return json::yaz_bayt(v);
}

// Pictures go next to the test program and not into a temporary folder, so they can be looked at
// after the run.
QString ekran(const QString& ad)
{
    QDir().mkpath(QCoreApplication::applicationDirPath() + QStringLiteral("/ekran"));
    return QCoreApplication::applicationDirPath() + QStringLiteral("/ekran/") + ad;
}

// Reads the call counter of the test component. The library stays loaded when the QLibrary object
// goes away, so the count continues between calls and only differences mean something. -1 tells
// that the function could not be resolved.
int locator_sayisi()
{
    QLibrary l(QStringLiteral(NV_BERKO_DENEME));
    auto f = reinterpret_cast<int (*)()>(l.resolve("deneme_sayisi"));
    return f ? f() : -1;
}

}  // namespace

// Every test gets a new folder and a new settings file, while the log, the copied templates and
// the environment last for the whole run. A test that changes something of the second kind has to
// put it back, or init() has to.
class TestPencereDosya : public QObject {
    Q_OBJECT

    QTemporaryDir gecici;
    std::unique_ptr<QTemporaryDir> is;  // a fresh folder per test
    std::unique_ptr<QSettings> ayar;

    QString yol(const QString& ad) const { return is->filePath(ad); }

private slots:
    void initTestCase()
    {
        QVERIFY(gecici.isValid());
        qputenv("TS_NUVEL_AILE", QByteArray(NV_AILE_PAKET));
        qputenv("TS_NUVEL_GUNLUK", QFile::encodeName(gecici.filePath(QStringLiteral("gunluk"))));
        QDir(gecici.path()).mkpath(QStringLiteral("xdg"));
        // Points the configuration folder of the platform into the temporary one, so files stored
        // there by default do not mix with the user's own.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(gecici.filePath(QStringLiteral("xdg"))));
        // The test component builds its answer from these two values: with the profile "bul" it
        // returns "PD|bul", with "bos" it finds no folder. The register tests switch between them.
        qputenv("TS_NUVEL_PROGRAMDATA", "PD");
        qputenv("TS_NUVEL_TS_PROFIL", "bos");
        // Must come before the first window, because the window's constructor may already ask the
        // component for the register folder.
        berko_bag::test::bilesen_yolu(QStringLiteral(NV_BERKO_DENEME));
        sozluk_bag::test::sifirla();
        ortak::klasoru_kopyala(PAKET, taslak::KLASOR());
        gunluk::kur();
    }

    void init()
    {
        is = std::make_unique<QTemporaryDir>();
        QVERIFY(is->isValid());
        ayar = std::make_unique<QSettings>(yol(QStringLiteral("ayar.ini")), QSettings::IniFormat);
        // Environment values outlast a test, so the profile is set back here after the register
        // tests have changed it.
        qputenv("TS_NUVEL_TS_PROFIL", "bos");
    }

    void cleanup()
    {
        // The settings go first: QSettings writes its pending changes when destroyed and needs the
        // folder for that. The windows are local to the tests and are gone by now, which matters
        // because they hold a plain pointer to these settings.
        ayar.reset();
        is.reset();
    }

    // Closes the log while its folder still exists; `gecici` removes the folder only when the test
    // object is destroyed.
    void cleanupTestCase() { gunluk::kapat(); }

    // ------------------------------------------------------------ escaping

    void html_kacisi()
    {
        // Covers the five characters with a meaning in HTML, the apostrophe as a numeric code, and
        // a Turkish letter that must pass unchanged. The ampersand has to be replaced before the
        // others, or the & of a finished &lt; would be escaped a second time.
        QCOMPARE(metin::html(QStringLiteral("a&b <i>\"x\" 'y'</i> ğ")),
                 QStringLiteral("a&amp;b &lt;i&gt;&quot;x&quot; &#x27;y&#x27;&lt;/i&gt; ğ"));
        QCOMPARE(metin::html(QString()), QString());
    }

    // ------------------------------------------------------------ open

    void ac_sor_vazgecildi()
    {
        Deneme p(ayar.get());
        ayar->setValue(QStringLiteral("son_klasor"), is->path());
        // The unsaved-changes question cancelled: no dialog at all.
        p.kapanis = QStringLiteral("vazgec");
        // The question about unsaved changes comes before the file dialog, so cancelling it leaves
        // the dialog unopened.
        QVERIFY(!p.ac_sor());
        QCOMPARE(p.kapanis_sayisi, 1);
        QVERIFY(p.dosya_sorulari.isEmpty());

        // The dialog cancelled.
        p.kapanis = QStringLiteral("kaydetme");
        // Keeps the pointer, so the comparison below shows that the very same document object
        // stays installed and not merely an equal one.
        const auto once = p.belge;
        const QString baslik = p.windowTitle();
        QVERIFY(!p.ac_sor());
        QCOMPARE(p.dosya_sorulari.size(), 1);
        const DosyaSorusu s = p.dosya_sorulari.first();
        QCOMPARE(s.baslik, QStringLiteral("Belge aç"));
        QCOMPARE(s.varsayilan, is->path());
        QCOMPARE(s.suzgec, SUZGEC);
        QVERIFY(!s.kaydet);
        QCOMPARE(p.belge, once);
        QCOMPARE(p.windowTitle(), baslik);
        QCOMPARE(ayar->value(QStringLiteral("son_klasor")).toString(), is->path());

        // Answered: the file opens.
        belge_yaz(yol(QStringLiteral("a.tnvl")), iki_blok());
        // The earlier cancelled call left the queue empty; the answer added here serves the next
        // call only.
        p.dosya_cevaplari << yol(QStringLiteral("a.tnvl"));
        QVERIFY(p.ac_sor());
        QCOMPARE(*p.belge->yol, yol(QStringLiteral("a.tnvl")));
    }

    void ac_okunamaz_data()
    {
        QTest::addColumn<QByteArray>("icerik");
        QTest::addColumn<QString>("sebep");
        // An empty reason means that the text in brackets comes from the JSON parser. Only the
        // start of the message is then compared.
        QTest::newRow("json degil") << QByteArray("{bozuk") << QString();
        QTest::newRow("bloklar liste degil")
            << QByteArray("{\"bicim\": \"NUVEL-1\", \"bloklar\": 5}")
            << QStringLiteral("Belge açılamadı: x.tnvl (Belge kaydında 'bloklar' bir liste değil.)");
    }
    void ac_okunamaz()
    {
        QFETCH(QByteArray, icerik);
        QFETCH(QString, sebep);
        // Puts the program's current format name into the test record, so the file fails because
        // of 'bloklar' and not because of its format. The first row does not hold the text and
        // stays as it is.
        icerik.replace("NUVEL-1", nv::BICIM.toUtf8());
        Deneme p(ayar.get());
        // One undo state and a remembered folder are set up beforehand, to show that a failed
        // opening touches neither.
        p._geri_kaydet();
        ayar->setValue(QStringLiteral("son_klasor"), QStringLiteral("/onceki"));
        const auto once = p.belge;
        ortak::dosya_yaz(yol(QStringLiteral("x.tnvl")), icerik);

        const GunlukIzi iz;
        QVERIFY(!p.ac(yol(QStringLiteral("x.tnvl"))));
        QCOMPARE(p.uyarilar.size(), 1);
        QVERIFY2(p.uyarilar.first().startsWith(QStringLiteral("TESSAL NUVEL | Belge açılamadı: x.tnvl (")),
                 qPrintable(p.uyarilar.first()));
        if (!sebep.isEmpty())
            QCOMPARE(p.uyarilar.first(), QStringLiteral("TESSAL NUVEL | ") + sebep);
        QCOMPARE(p.belge, once);
        QCOMPARE(p._geri.size(), 1);
        QCOMPARE(ayar->value(QStringLiteral("son_klasor")).toString(), QStringLiteral("/onceki"));
        // A file that cannot be read is reported to the user only; the log gets no record of it.
        QVERIFY2(iz.satirlar().isEmpty(), qPrintable(iz.satirlar().join('\n')));
    }

    void ac_yayin_cozulemedi()
    {
        // Each entry is a pair of block id and version. The file holds bAAAAAAAA and bBBBBBBBB in
        // version 1, so the first pair of R0 is found. bKAYIPxxx has no block at all, and R1 asks
        // for version 7 of a block that is at 1: two misses in total.
        const Deger yayinlar = Deger::array(
            {Deger{{"revizyon", 0}, {"bloklar", Deger::array({Deger::array({"bAAAAAAAA", 1}), Deger::array({"bKAYIPxxx", 2})})}},
             Deger{{"revizyon", 1}, {"bloklar", Deger::array({Deger::array({"bAAAAAAAA", 7})})}}});
        belge_yaz(yol(QStringLiteral("y.tnvl")), iki_blok(), Deger{{"yayinlar", yayinlar}});
        Deneme p(ayar.get());
        const GunlukIzi iz;
        // Unresolved publications do not prevent opening. The message gives the count and the
        // first miss as an example, and the log lists them all.
        QVERIFY(p.ac(yol(QStringLiteral("y.tnvl"))));
        QCOMPARE(p.uyarilar,
                 QStringList{QStringLiteral("TESSAL NUVEL | Belgenin yayın kaydında 2 blok sürümü bulunamadı "
                                            "(ör. R0 bKAYIPxxx). Dosya bozuk olabilir; önceki hâl .bak'ta.")});
        const QStringList uyari = iz.icinde(QStringLiteral("Yayın çözülemedi"));
        QCOMPARE(uyari.size(), 1);
        QVERIFY(uyari.first().contains(QStringLiteral("R0 bKAYIPxxx sürüm 2")));
        QVERIFY(uyari.first().contains(QStringLiteral("R1 bAAAAAAAA sürüm 7")));
        QCOMPARE(iz.icinde(QStringLiteral("Açıldı")).size(), 1);
    }

    void ac_iyi()
    {
        belge_yaz(yol(QStringLiteral("alt/iyi.tnvl")), iki_blok());
        belge_yaz(yol(QStringLiteral("bos.tnvl")), Deger::array());
        Deneme p(ayar.get());
        p._geri_kaydet();
        const QString once = QDir::currentPath();
        // The relative path only resolves from this folder. The old one is restored before the
        // first check, because a failing QVERIFY leaves the function at once and would leave the
        // later tests in the wrong folder.
        QDir::setCurrent(is->path());
        const GunlukIzi iz;
        const bool acildi = p.ac(QStringLiteral("alt/iyi.tnvl"));
        QDir::setCurrent(once);
        QVERIFY(acildi);
        QVERIFY(p.uyarilar.isEmpty());
        // Opening another document drops the undo states of the previous one.
        QVERIFY(p._geri.isEmpty());
        QCOMPARE(*p.kimlik, QStringLiteral("bAAAAAAAA"));
        // The remembered folder is absolute although the path given was relative.
        QCOMPARE(ayar->value(QStringLiteral("son_klasor")).toString(), yol(QStringLiteral("alt")));
        QCOMPARE(iz.icinde(QStringLiteral("Açıldı")).size(), 1);
        QVERIFY2(iz.icinde(QStringLiteral("Açıldı | iyi.tnvl · 2 blok · sürüm 3")).size() == 1,
                 qPrintable(iz.satirlar().join('\n')));
        QCOMPARE(p.windowTitle(), QStringLiteral("iyi.tnvl — TESSAL NUVEL"));

        QVERIFY(p.ac(yol(QStringLiteral("bos.tnvl"))));
        // A document without blocks has no current block. `kimlik` must be empty then and not keep
        // the id from the file opened before.
        QVERIFY(!p.kimlik.has_value());
        QCOMPARE(p.model->rowCount(), 0);
    }

    // ------------------------------------------------------------ save

    void kaydet_yeni_data()
    {
        QTest::addColumn<QString>("cevap");
        QTest::addColumn<QString>("dosya");
        // The extension is added when it is absent, whatever its letter case: "Y.TNVL" stays as
        // typed. A foreign extension is kept and extended, so "z.json" becomes "z.json.tnvl".
        QTest::newRow("uzantisiz") << "x" << "x.tnvl";
        QTest::newRow("buyuk uzanti") << "Y.TNVL" << "Y.TNVL";
        QTest::newRow("noktali") << "z.json" << "z.json.tnvl";
    }
    void kaydet_yeni()
    {
        QFETCH(QString, cevap);
        QFETCH(QString, dosya);
        Deneme p(ayar.get());
        p._belge_kur(std::make_shared<belge::Belge>());  // a new document, no cover name
        QVERIFY(!p.belge->yol);

        // The answer queue is empty, so this save is cancelled. It still records what the dialog
        // proposed: with neither a cover name nor a remembered folder, the bare name "Belge.tnvl".
        QVERIFY(!p.kaydet());  // cancelled
        QCOMPARE(p.dosya_sorulari.size(), 1);
        const DosyaSorusu s = p.dosya_sorulari.first();
        QCOMPARE(s.baslik, QStringLiteral("Belgeyi kaydet"));
        QCOMPARE(s.varsayilan, QStringLiteral("Belge.tnvl"));
        QCOMPARE(s.suzgec, SUZGEC);
        QVERIFY(s.kaydet);
        // Only a finished save may set the remembered folder.
        QVERIFY(!ayar->contains(QStringLiteral("son_klasor")));

        const GunlukIzi iz;
        p.dosya_cevaplari << yol(cevap);
        QVERIFY(p.kaydet());
        QVERIFY(QFileInfo(yol(dosya)).isFile());
        QCOMPARE(*p.belge->yol, yol(dosya));
        QCOMPARE(ayar->value(QStringLiteral("son_klasor")).toString(), is->path());
        // The version number is left out of the comparison; only the name, the block count and the
        // layout of the record are fixed.
        QCOMPARE(iz.icinde(QStringLiteral("Kaydedildi | ") + dosya + QStringLiteral(" · 0 blok · sürüm ")).size(), 1);
        QVERIFY(!p.windowTitle().contains(QStringLiteral(" *")));
    }

    void kaydet_oneri()
    {
        // The cover name and son_klasor make the proposal; "Farklı kaydet…"
        // proposes them even for a filed document.
        belge_yaz(yol(QStringLiteral("a/dosya.tnvl")), iki_blok(),
                  Deger{{"kapak", {{"belge_adi", {{"tr", "Pres / Kılavuz"}, {"en", "Press"}}}}}});
        Deneme p(ayar.get());
        QVERIFY(p.ac(yol(QStringLiteral("a/dosya.tnvl"))));
        // Set after opening, because opening has just written the document's own folder "a" there.
        // The proposal must follow the setting and not the place of the file.
        ayar->setValue(QStringLiteral("son_klasor"), yol(QStringLiteral("b")));
        QVERIFY(!p.kaydet(true));
        QCOMPARE(p.dosya_sorulari.value(0).varsayilan, yol(QStringLiteral("b/Pres / Kılavuz.tnvl")));
    }

    void kaydet_duz()
    {
        belge_yaz(yol(QStringLiteral("k/d.tnvl")), iki_blok());
        Deneme p(ayar.get());
        QVERIFY(p.ac(yol(QStringLiteral("k/d.tnvl"))));
        ayar->setValue(QStringLiteral("son_klasor"), QStringLiteral("/baska"));
        // Changes the document directly, past the editor, so the window does not notice. The call
        // of _baslik brings the star into the title.
        p.belge->metin_yaz(QStringLiteral("bAAAAAAAA"), QStringLiteral("tr"), QStringLiteral("Yeni"));
        p._baslik();
        QVERIFY(p.windowTitle().contains(QStringLiteral(" *")));
        const GunlukIzi iz;
        QVERIFY(p.kaydet());
        // A document with a path is saved in place without a dialog, and its folder then replaces
        // the remembered one.
        QVERIFY(p.dosya_sorulari.isEmpty());
        QCOMPARE(ayar->value(QStringLiteral("son_klasor")).toString(), yol(QStringLiteral("k")));
        QCOMPARE(iz.icinde(QStringLiteral("Kaydedildi | d.tnvl · 2 blok · sürüm ")).size(), 1);
        QCOMPARE(p.windowTitle(), QStringLiteral("d.tnvl — TESSAL NUVEL"));
    }

    void kayitta_satir_kalir()
    {
        // Saving refreshes the list; the current row stays, the editor is not
        // filled again (the cursor stays where the user typed), and the arrow
        // keys go on from the shown block.
        belge_yaz(yol(QStringLiteral("k/d.tnvl")),
                  Deger::array({blok("bAAAAAAAA"), blok("bBBBBBBBB"), blok("bCCCCCCCC")}));
        Deneme p(ayar.get());
        QVERIFY(p.ac(yol(QStringLiteral("k/d.tnvl"))));
        p.resize(1000, 800);
        p.show();
        p.activateWindow();
        // The key presses and the Ctrl+S shortcut below depend on keyboard focus, which only an
        // active window gives.
        QVERIFY(QTest::qWaitForWindowActive(&p));
        p.liste->setFocus();
        QTest::keyClick(p.liste, Qt::Key_Down);
        QCOMPARE(p.kimlik.value_or(QString()), QStringLiteral("bBBBBBBBB"));

        QPlainTextEdit* tr = p.metin.value(QStringLiteral("tr"));
        tr->setFocus();
        tr->moveCursor(QTextCursor::End);
        QTest::keyClicks(tr, QStringLiteral(" yeni"));
        // The text is written when its edit ends; Ctrl+S ends it.
        const int imlec = tr->textCursor().position();
        // Taken right before saving. An equal count afterwards proves that the block was not shown
        // a second time.
        const int gosterim = p.resim_sayisi;

        // Sent to the editor and not to the list, so the text being typed has to be stored by the
        // same key press that saves. The file is checked for "Metin yeni" below.
        QTest::keyClick(tr, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!p.belge->degisti_mi);
        QVERIFY(p.uyarilar.isEmpty());
        QCOMPARE(p.liste->currentIndex().row(), 1);
        // The current row and the selection are separate things in a list view; after the refresh
        // both must point to row 1 again.
        QCOMPARE(p.liste->selectionModel()->selectedIndexes(), QModelIndexList{p.liste->currentIndex()});
        QCOMPARE(p.kimlik.value_or(QString()), QStringLiteral("bBBBBBBBB"));
        QCOMPARE(p.resim_sayisi, gosterim);  // not shown anew
        QCOMPARE(tr->textCursor().position(), imlec);
        QCOMPARE(tr->toPlainText(), QStringLiteral("Metin yeni"));
        QVERIFY(ortak::dosya_oku(yol(QStringLiteral("k/d.tnvl"))).contains("Metin yeni"));
        QVERIFY(ortak::goruntu(&p).save(ekran(QStringLiteral("kayitta_satir.png"))));

        p.liste->setFocus();
        // One more step has to lead from row 1 to row 2. If saving had reset the current row, the
        // key would start again from the top.
        QTest::keyClick(p.liste, Qt::Key_Down);
        QCOMPARE(p.kimlik.value_or(QString()), QStringLiteral("bCCCCCCCC"));
        QCOMPARE(p.liste->currentIndex().row(), 2);

        // A row hidden by the search is not made current by saving.
        p.ara->setText(QStringLiteral("yok böyle"));
        QVERIFY(!p.liste->currentIndex().isValid());
        // Makes a real change to save. The block is hidden by the search but still shown in the
        // editor, so `kimlik` keeps its id while the list has no current row.
        p.belge->metin_yaz(QStringLiteral("bCCCCCCCC"), QStringLiteral("en"), QStringLiteral("New"));
        QVERIFY(p.kaydet());
        QVERIFY(!p.liste->currentIndex().isValid());
        QCOMPARE(p.kimlik.value_or(QString()), QStringLiteral("bCCCCCCCC"));
    }

    void kaydet_diskte_degisti()
    {
        const QString d = yol(QStringLiteral("d.tnvl"));
        belge_yaz(d, iki_blok());
        Deneme p(ayar.get());
        QVERIFY(p.ac(d));
        p.belge->metin_yaz(QStringLiteral("bAAAAAAAA"), QStringLiteral("tr"), QStringLiteral("Benim"));
        p._baslik();
        // Rewrites the file behind the window's back with one block and version 9, so it differs
        // from what was opened.
        belge_yaz(d, Deger::array({blok("bAAAAAAAA")}), Deger{{"surum", 9}});  // someone else

        GunlukIzi iz;
        p.evet = false;
        // A No keeps the other person's file and the own changes: no log record, no warning, and
        // the star remains in the title.
        QVERIFY(!p.kaydet());
        QCOMPARE(p.sorular, QStringList{QStringLiteral("TESSAL NUVEL | d.tnvl açıldıktan sonra başka biri tarafından "
                                                       "değiştirilmiş.\nYine de üzerine yazılsın mı? (Öbür değişiklik "
                                                       "kaybolur; önceki hâl .bak'ta.)")});
        QVERIFY(iz.satirlar().isEmpty());
        QVERIFY(p.windowTitle().startsWith(QStringLiteral("d.tnvl *")));
        QVERIFY(p.uyarilar.isEmpty());

        p.evet = true;
        // The same question is asked again, as the first refusal settled nothing. After the Yes
        // the file holds the text "Benim".
        QVERIFY(p.kaydet());
        QCOMPARE(p.sorular.size(), 2);
        QCOMPARE(iz.icinde(QStringLiteral("Kaydedildi")).size(), 1);
        QVERIFY(ortak::dosya_oku(d).contains("Benim"));
        QCOMPARE(p.windowTitle(), QStringLiteral("d.tnvl — TESSAL NUVEL"));
    }

    void kaydet_uzanti_yanlis()
    {
        const QString d = yol(QStringLiteral("eski.json"));
        belge_yaz(d, iki_blok());
        Deneme p(ayar.get());
        // Opening accepts any extension; the rule about .tnvl applies when saving.
        QVERIFY(p.ac(d));
        p.belge->metin_yaz(QStringLiteral("bAAAAAAAA"), QStringLiteral("tr"), QStringLiteral("Yeni"));
        ayar->setValue(QStringLiteral("son_klasor"), QStringLiteral("/onceki"));
        const GunlukIzi iz;
        QVERIFY(!p.kaydet());
        QCOMPARE(p.uyarilar,
                 QStringList{QStringLiteral("TESSAL NUVEL | Kaydedilemedi: Belge dosyasının uzantısı .tnvl olmalı.")});
        // This failure is logged with the file name, unlike the refused overwrite, which is a
        // choice of the user.
        const QStringList hata = iz.icinde(QStringLiteral("Kayıt"));
        QVERIFY2(!hata.isEmpty() && hata.first().contains(QStringLiteral("eski.json")), qPrintable(iz.satirlar().join('\n')));
        QVERIFY(p.belge->degisti_mi);
        QCOMPARE(ayar->value(QStringLiteral("son_klasor")).toString(), QStringLiteral("/onceki"));

        p.dosya_cevaplari << yol(QStringLiteral("yeni"));
        // Saving under a new name is the way out for such a document: the path changes to the
        // proper extension and the changed flag is cleared.
        QVERIFY(p.kaydet(true));
        QCOMPARE(*p.belge->yol, yol(QStringLiteral("yeni.tnvl")));
        QVERIFY(!p.belge->degisti_mi);
    }

    void kapanista_kaydet()
    {
        Deneme p(ayar.get());  // the user manual: changed, no file
        p.show();
        p.kapanis = QStringLiteral("kaydet");
        // The answer "kaydet" leads to the save dialog, which is cancelled because the queue is
        // empty. The window must then stay open, or the unsaved text would be lost.
        QVERIFY(!p.close());
        QCOMPARE(p.dosya_sorulari.size(), 1);
        QCOMPARE(p.dosya_sorulari.first().baslik, QStringLiteral("Belgeyi kaydet"));
        QVERIFY(p.isVisible());

        p.dosya_cevaplari << yol(QStringLiteral("kilavuz"));
        QVERIFY(p.close());
        QVERIFY(QFileInfo(yol(QStringLiteral("kilavuz.tnvl"))).isFile());
    }

    // ------------------------------------------------------------ idea folders

    void fikir_klasoru_yok()
    {
        Deneme p(ayar.get());
        const auto once = p.belge;
        const QString once_klasor = QDir::currentPath();
        QDir::setCurrent(is->path());
        // The path goes through a folder that does not exist. The message must show it cleaned and
        // absolute, so the ".." is resolved as text and not on the disk.
        const bool sonuc = p.proje_ac(QStringLiteral("alt/../yok_boyle"));
        QDir::setCurrent(once_klasor);
        QVERIFY(!sonuc);
        QCOMPARE(p.uyarilar, QStringList{QStringLiteral("TESSAL NUVEL | Fikrin klasörü bulunamadı: ")
                                         + QDir::toNativeSeparators(yol(QStringLiteral("yok_boyle")))});
        QCOMPARE(p.belge, once);
        // The missing folder is noticed before the question about unsaved changes, so the user is
        // not asked in vain.
        QCOMPARE(p.kapanis_sayisi, 0);
    }

    void fikir_yeni_belge()
    {
        const QString fikir = yol(QStringLiteral("F-7"));
        devir_yaz(fikir, devir());
        Deneme p(ayar.get());
        QVERIFY(p.proje_ac(fikir));
        QCOMPARE(p.kapanis_sayisi, 1);  // the user manual counts as changed
        QCOMPARE(p.belge->tur, QStringLiteral("teknik_sartname"));
        QCOMPARE(p.belge->orvik_fikri, QStringLiteral("F-7"));
        // `_yeni_fikir` carries the idea only while its document is being installed. Afterwards
        // `_fikir` holds the folder and the temporary value must be empty, or the next new
        // document would be linked to this idea.
        QVERIFY(!p._yeni_fikir);
        QCOMPARE(*p._fikir, fikir);
        // The window is not shown yet, so isVisible() would be false in any case; isHidden() tells
        // whether the dock itself was hidden.
        QVERIFY(!p.notlar->isHidden());
        const QString metin = p.notlar_metni->toPlainText();
        QVERIFY2(metin.contains(QStringLiteral("Presleme hattı")), qPrintable(metin));
        QVERIFY(metin.contains(QStringLiteral("Orvik 2 · 2026-12-01")));
        QVERIFY(metin.contains(QStringLiteral("Ne üretilecek?")));
        QVERIFY(metin.contains(QStringLiteral("Vida")));
        // The answer without a question text appears under its key.
        QVERIFY(metin.contains(QStringLiteral("s2")));
        QVERIFY(metin.contains(QStringLiteral("Günde 400")));

        p.show();
        QVERIFY(ortak::goruntu(&p).save(ekran(QStringLiteral("orvik_notlari.png"))));
        QVERIFY(!QImage(ekran(QStringLiteral("orvik_notlari.png"))).isNull());

        // The save proposes the idea's document folder and title; the folder
        // is made even when the dialog is cancelled.
        QVERIFY(!p.kaydet());
        QCOMPARE(p.dosya_sorulari.value(0).varsayilan,
                 QDir::toNativeSeparators(fikir + QStringLiteral("/nuvel/Presleme hattı.tnvl")));
        QVERIFY(QFileInfo(fikir + QStringLiteral("/nuvel")).isDir());
        // Feeds the dialog's own proposal back as the answer, which checks that the proposed name
        // can really be saved.
        p.dosya_cevaplari << p.dosya_sorulari.value(0).varsayilan;
        QVERIFY(p.kaydet());
        // The first save leaves exactly one file, without a backup beside it.
        QCOMPARE(QDir(fikir + QStringLiteral("/nuvel")).entryList(QDir::Files),
                 QStringList{QStringLiteral("Presleme hattı.tnvl")});
        // Reads the file back from disk, since the id in memory alone would not show that it was
        // stored.
        QCOMPARE(belge::Belge::ac(*p.belge->yol).orvik_fikri, QStringLiteral("F-7"));
    }

    void fikir_tek_belge()
    {
        const QString fikir = yol(QStringLiteral("F-7"));
        // A single document in the idea's folder leaves no choice to make, so it opens without a
        // dialog.
        belge_yaz(fikir + QStringLiteral("/nuvel/tek.tnvl"), iki_blok());
        Deneme p(ayar.get());
        p.kapanis = QStringLiteral("kaydetme");
        const GunlukIzi iz;
        QVERIFY(p.proje_ac(fikir));
        QVERIFY(p.dosya_sorulari.isEmpty());
        QVERIFY(iz.icinde(QStringLiteral("Orvik devri")).isEmpty());
        QCOMPARE(QFileInfo(*p.belge->yol).fileName(), QStringLiteral("tek.tnvl"));
        // No hand-over file: the folder's name as title, the writer's default,
        // the "none yet" line; nothing logged.
        QCOMPARE(p.belge->orvik_fikri, QStringLiteral("F-7"));
        QVERIFY(!p.notlar->isHidden());
        QCOMPARE(p.notlar_metni->toPlainText(),
                 QStringLiteral("F-7\nTESSAL Orvik\nBu fikir için Orvik'da henüz ihtiyaç notu yazılmamış."));

        // Closed unedited: no question, and the file never gets the id.
        const QByteArray dosya = ortak::dosya_oku(*p.belge->yol);
        // The idea's id was added in memory only and does not count as a change. Otherwise looking
        // at a document would already raise the save question.
        QVERIFY(!p.belge->degisti_mi);
        p.kapanis_sayisi = 0;
        QVERIFY(p.close());
        QCOMPARE(p.kapanis_sayisi, 0);
        QCOMPARE(ortak::dosya_oku(*p.belge->yol), dosya);
        QVERIFY(!dosya.contains("orvik_fikri"));
    }

    void fikir_kimligi_korunur()
    {
        // A document that already carries another id keeps it; the dock shows
        // the handed-over idea all the same.
        const QString fikir = yol(QStringLiteral("F-7"));
        belge_yaz(fikir + QStringLiteral("/nuvel/tek.tnvl"), iki_blok(), Deger{{"orvik_fikri", "BASKA"}});
        devir_yaz(fikir, devir());
        Deneme p(ayar.get());
        QVERIFY(p.proje_ac(fikir));
        QCOMPARE(p.belge->orvik_fikri, QStringLiteral("BASKA"));
        QCOMPARE(*p._fikir, fikir);
        QVERIFY(p.notlar_metni->toPlainText().contains(QStringLiteral("Presleme hattı")));
    }

    void fikir_birden_cok()
    {
        const QString fikir = yol(QStringLiteral("F-7"));
        // With two documents the window cannot choose and asks, starting in the idea's document
        // folder. Cancelling leaves the old document installed and no idea waiting.
        belge_yaz(fikir + QStringLiteral("/nuvel/a.tnvl"), iki_blok());
        belge_yaz(fikir + QStringLiteral("/nuvel/b.tnvl"), iki_blok());
        Deneme p(ayar.get());
        const auto once = p.belge;
        QVERIFY(!p.proje_ac(fikir));
        QCOMPARE(p.dosya_sorulari.size(), 1);
        const DosyaSorusu s = p.dosya_sorulari.first();
        QCOMPARE(s.baslik, QStringLiteral("Belge aç"));
        QCOMPARE(s.varsayilan, QDir::toNativeSeparators(fikir + QStringLiteral("/nuvel")));
        QCOMPARE(s.suzgec, SUZGEC);
        QVERIFY(!s.kaydet);
        QCOMPARE(p.belge, once);
        QVERIFY(!p._yeni_fikir);

        // A file chosen elsewhere is linked to the idea all the same.
        belge_yaz(yol(QStringLiteral("baska/c.tnvl")), iki_blok());
        p.dosya_cevaplari << yol(QStringLiteral("baska/c.tnvl"));
        QVERIFY(p.proje_ac(fikir));
        QCOMPARE(p.belge->orvik_fikri, QStringLiteral("F-7"));
        QCOMPARE(*p._fikir, fikir);
    }

    void fikir_okunamaz_belge()
    {
        const QString fikir = yol(QStringLiteral("F-7"));
        QDir().mkpath(fikir + QStringLiteral("/nuvel"));
        ortak::dosya_yaz(fikir + QStringLiteral("/nuvel/bozuk.tnvl"), "{bozuk");
        Deneme p(ayar.get());
        const auto once = p.belge;
        // The only document is damaged. The command fails and does not create a new document in
        // its place.
        QVERIFY(!p.proje_ac(fikir));
        QCOMPARE(p.uyarilar.size(), 1);
        QVERIFY(p.uyarilar.first().contains(QStringLiteral("Belge açılamadı: bozuk.tnvl")));
        QCOMPARE(p.belge, once);
        QVERIFY(!p._yeni_fikir);
        // The real proof that the failed hand-over left nothing behind: the next new document has
        // no idea id, no idea folder and a hidden dock.
        QVERIFY(p.yeni(QStringLiteral("teknik_sartname"), false));
        QCOMPARE(p.belge->orvik_fikri, QString());
        QVERIFY(!p._fikir);
        QVERIFY(p.notlar->isHidden());
    }

    void fikir_yeni_belge_yapilamadi()
    {
        // An error that escapes the install leaves no hand-over behind.
        const QString fikir = yol(QStringLiteral("F-7"));
        QDir().mkpath(fikir);
        // Takes the template away for a moment, so that building the new document throws an
        // exception.
        QFile::rename(taslak::KLASOR() + QStringLiteral("/teknik_sartname.json"),
                      taslak::KLASOR() + QStringLiteral("/teknik_sartname.yedek"));
        Deneme p(ayar.get());
        bool hata = false;
        try {
            p.proje_ac(fikir);
        } catch (const std::exception&) {
            hata = true;
        }
        // Put back before the first check. A failing QVERIFY returns at once, and the tests after
        // it would then lack the template.
        QFile::rename(taslak::KLASOR() + QStringLiteral("/teknik_sartname.yedek"),
                      taslak::KLASOR() + QStringLiteral("/teknik_sartname.json"));
        // The exception is meant to leave proje_ac; the test is about the state it leaves behind.
        QVERIFY(hata);
        QVERIFY(!p._yeni_fikir);
    }

    void notlar_data()
    {
        QTest::addColumn<QByteArray>("icerik");
        QTest::addColumn<QStringList>("var");
        QTest::addColumn<QStringList>("yok");
        QTest::addColumn<bool>("gunluge");

        QTest::newRow("etiket metin olarak")
            << devir(QStringLiteral("2026-12-01"), 1, QStringLiteral("<b>kalın</b> & 'tırnak'"))
            << QStringList{QStringLiteral("<b>kalın</b> & 'tırnak'")} << QStringList{} << false;
        // Without a date the separator goes as well, so the source name stands alone on its line.
        QTest::newRow("tarihsiz") << devir(QString()) << QStringList{QStringLiteral("Orvik 2\n")}
                                  << QStringList{QStringLiteral(" · ")} << false;
        // Valid JSON of the wrong kind, an array instead of an object. The dock shows the error
        // and the fallback title, but not the "none yet" line, which would be untrue for a file
        // that exists. This is the only row that reaches the log.
        QTest::newRow("bozuk") << QByteArray("[1]")
                               << QStringList{QStringLiteral("Orvik dosyası okunamadı: nuvel.json Orvik devir dosyası değil"),
                                              QStringLiteral("F-7\nTESSAL Orvik")}
                               << QStringList{QStringLiteral("henüz")} << true;
        // A newer format number is not an error: the notes that can be read are shown below a
        // hint.
        QTest::newRow("yeni bicim") << devir(QStringLiteral("2026-12-01"), 2)
                                    << QStringList{QStringLiteral("Bu dosya daha yeni bir Orvik'dan; okunabilen notlar "
                                                                  "gösteriliyor.\nNe üretilecek?")}
                                    << QStringList{} << false;
    }
    void notlar()
    {
        QFETCH(QByteArray, icerik);
        QFETCH(QStringList, var);
        QFETCH(QStringList, yok);
        QFETCH(bool, gunluge);
        const QString fikir = yol(QStringLiteral("F-7"));
        devir_yaz(fikir, icerik);
        Deneme p(ayar.get());
        const GunlukIzi iz;
        // Even a damaged hand-over file does not stop the command; the document is made and the
        // dock explains the problem.
        QVERIFY(p.proje_ac(fikir));
        QVERIFY(!p.notlar->isHidden());
        const QString metin = p.notlar_metni->toPlainText();
        for (const QString& s : var)
            QVERIFY2(metin.contains(s), qPrintable(metin));
        for (const QString& s : yok)
            QVERIFY2(!metin.contains(s), qPrintable(metin));
        const QStringList devri = iz.icinde(QStringLiteral("Orvik devri"));
        QCOMPARE(devri.size(), gunluge ? 1 : 0);
        if (gunluge)
            QVERIFY(devri.first().contains(QStringLiteral("nuvel.json Orvik devir dosyası değil")));
    }

    void fikir_yeniden_acilir()
    {
        // A document in the idea's folder with the idea's id finds its idea
        // (letter case aside); a copy elsewhere does not.
        const QString fikir = yol(QStringLiteral("Fikir-Ğ"));
        devir_yaz(fikir, devir());
        // The folder is written in capitals, and the id differs from the folder name "Fikir-Ğ" in
        // case, including a letter outside ASCII. A comparison that folds only a to z would miss
        // it.
        belge_yaz(fikir + QStringLiteral("/NUVEL/d.tnvl"), iki_blok(), Deger{{"orvik_fikri", "fikir-ğ"}});
        belge_yaz(yol(QStringLiteral("kopya/d.tnvl")), iki_blok(), Deger{{"orvik_fikri", "fikir-ğ"}});
        Deneme p(ayar.get());
        QVERIFY(p.ac(fikir + QStringLiteral("/NUVEL/d.tnvl")));
        QVERIFY(p._fikir.has_value());
        QVERIFY(!p.notlar->isHidden());
        QVERIFY(p.notlar_metni->toPlainText().contains(QStringLiteral("Presleme hattı")));

        // The copy has the same id but lies outside the idea's folder, so it is not linked. The
        // dock has to be hidden and emptied, since it still held the notes of the first document.
        QVERIFY(p.ac(yol(QStringLiteral("kopya/d.tnvl"))));
        QVERIFY(!p._fikir);
        QVERIFY(p.notlar->isHidden());
        QVERIFY(p.notlar_metni->toPlainText().isEmpty());
    }

    // ------------------------------------------------------------ register folder

    void kayit_kipi_data()
    {
        QTest::addColumn<QVariant>("kip");     // invalid: absent
        QTest::addColumn<QVariant>("klasor");  // invalid: absent
        QTest::addColumn<QString>("beklenen_kip");
        QTest::addColumn<QString>("kullanilan");
        QTest::addColumn<bool>("soruldu");

        const QVariant yok;
        // Without any setting the mode is automatic and the component is asked.
        QTest::newRow("anahtarsiz") << yok << yok << "otomatik" << "PD|bul" << true;
        // A folder without a mode counts as chosen by hand, so the component is not asked.
        QTest::newRow("yalniz klasor") << yok << QVariant("/k/kayit") << "elle" << "/k/kayit" << false;
        // Spaces count as a folder being set, which makes the mode "elle", but after trimming no
        // folder remains to be used.
        QTest::newRow("bosluklu klasor") << yok << QVariant("   ") << "elle" << "" << false;
        // The mode has to match exactly. "Kapali" is not "kapali" and is treated as absent, so the
        // folder decides and gives "elle". In the next row the leading space has the same effect,
        // and without a folder the result is automatic.
        QTest::newRow("buyuk harf kip") << QVariant("Kapali") << QVariant("/k/kayit") << "elle" << "/k/kayit" << false;
        QTest::newRow("bosluklu kip") << QVariant(" kapali") << yok << "otomatik" << "PD|bul" << true;
        QTest::newRow("bos kip") << QVariant("") << QVariant("/k") << "elle" << "/k" << false;
        // An exact "kapali" wins over a stored folder: nothing is used and nothing is asked.
        QTest::newRow("kapali klasorlu") << QVariant("kapali") << QVariant("/k/kayit") << "kapali" << "" << false;
        QTest::newRow("otomatik klasorlu") << QVariant("otomatik") << QVariant("/k/kayit") << "otomatik" << "PD|bul"
                                           << true;
        QTest::newRow("elle") << QVariant("elle") << QVariant(" /k/b ") << "elle" << "/k/b" << false;
    }
    void kayit_kipi()
    {
        QFETCH(QVariant, kip);
        QFETCH(QVariant, klasor);
        QFETCH(QString, beklenen_kip);
        QFETCH(QString, kullanilan);
        QFETCH(bool, soruldu);
        // Set before the window is built, because the constructor already asks the component in
        // automatic mode.
        qputenv("TS_NUVEL_TS_PROFIL", "bul");
        if (kip.isValid())
            ayar->setValue(QStringLiteral("cikti_kaydi_kip"), kip);
        if (klasor.isValid())
            ayar->setValue(QStringLiteral("cikti_kaydi"), klasor);
        // Taken after the test's own keys are written, to compare with the keys at the end:
        // working out the mode must not store it.
        const QStringList anahtarlar = ayar->allKeys();
        // A leftover value shows that the constructor really sets the folder, even in the rows
        // where the result is empty.
        kaynak::cikti_kaydi_ayarla(QStringLiteral("/eski"));

        const int once = locator_sayisi();
        Deneme p(ayar.get());  // the constructor applies the mode
        // Only the difference is compared, because the counter also holds the calls of earlier
        // tests. One window may ask once at most.
        QCOMPARE(locator_sayisi() - once, soruldu ? 1 : 0);
        QCOMPARE(kaynak::cikti_kaydi_klasoru(), kullanilan);
        QCOMPARE(p._cikti_kaydi_kip(), beklenen_kip);
        // The leftover value is put back, so that the direct call below is tested apart from the
        // constructor.
        kaynak::cikti_kaydi_ayarla(QStringLiteral("/eski"));
        const QPair<QString, QString> kur = p._cikti_kaydi_kur();
        QCOMPARE(kur.first, beklenen_kip);
        // The second value may still carry the spaces from the settings and is trimmed here; the
        // folder in use is compared as it is.
        QCOMPARE(metin::kirp(kur.second), kullanilan);
        QCOMPARE(kaynak::cikti_kaydi_klasoru(), kullanilan);
        // Nothing written back.
        QCOMPARE(ayar->allKeys(), anahtarlar);
        QVERIFY(p.bilgiler.isEmpty());
    }

    void kayit_kapali()
    {
        ayar->setValue(QStringLiteral("cikti_kaydi"), QStringLiteral("/k/kayit"));
        Deneme p(ayar.get());
        QCOMPARE(kaynak::cikti_kaydi_klasoru(), QStringLiteral("/k/kayit"));
        // The argument true switches the register off. That needs no folder and no message, but it
        // clears the stored folder and refreshes the picture state once.
        QVERIFY(p.cikti_kaydi_sec(true));
        QVERIFY(p.klasor_sorulari.isEmpty());
        QVERIFY(p.bilgiler.isEmpty());
        QVERIFY(p.uyarilar.isEmpty());
        QCOMPARE(ayar->value(QStringLiteral("cikti_kaydi_kip")).toString(), QStringLiteral("kapali"));
        QCOMPARE(ayar->value(QStringLiteral("cikti_kaydi")).toString(), QString());
        QCOMPARE(kaynak::cikti_kaydi_klasoru(), QString());
        QCOMPARE(p.resim_sayisi, 1);
        QCOMPARE(p._cikti_kaydi_kip(), QStringLiteral("kapali"));
    }

    void kayit_elle()
    {
        const QString bos_klasor = yol(QStringLiteral("bos"));
        const QString kayitli = yol(QStringLiteral("berko/kayit"));
        QDir().mkpath(bos_klasor);
        QDir().mkpath(kayitli);
        // An empty file is enough: the folder is recognised by the name of the register and not by
        // its content.
        ortak::dosya_yaz(kayitli + QStringLiteral("/ciktilar.jsonl"), "");
        // Something with the right name that is not a file must not pass for the register.
        QDir().mkpath(bos_klasor + QStringLiteral("/ciktilar.jsonl"));  // a folder, not the register

        ayar->setValue(QStringLiteral("cikti_kaydi"), QStringLiteral("/onceki"));
        Deneme p(ayar.get());

        // Cancelled: nothing.
        QVERIFY(!p.cikti_kaydi_sec());
        QCOMPARE(p.klasor_sorulari,
                 QStringList{QStringLiteral("Berko çıktı kaydı klasörü (ciktilar.jsonl'ın yeri) | /onceki")});
        QVERIFY(p.bilgiler.isEmpty());
        QCOMPARE(p.resim_sayisi, 0);

        // No register in the folder.
        p.klasor_cevabi = bos_klasor;
        QVERIFY(!p.cikti_kaydi_sec());
        QCOMPARE(p.bilgiler, QStringList{QStringLiteral("TESSAL NUVEL | Bu klasörde ciktilar.jsonl yok. "
                                                        "Berko'ın revizyon kaydı klasörünü seçin.")});
        // A folder without the register changes nothing: the folder in use, the stored one and the
        // absent mode stay, and no refresh happens.
        QCOMPARE(kaynak::cikti_kaydi_klasoru(), QStringLiteral("/onceki"));
        QCOMPARE(ayar->value(QStringLiteral("cikti_kaydi")).toString(), QStringLiteral("/onceki"));
        QVERIFY(!ayar->contains(QStringLiteral("cikti_kaydi_kip")));
        QCOMPARE(p.resim_sayisi, 0);

        // A register folder, given untidily.
        p.bilgiler.clear();
        // Goes up and back down again with doubled slashes, which is the same folder. The cleaned
        // path in native form must be both stored and used.
        p.klasor_cevabi = kayitli + QStringLiteral("/..//kayit/./");
        QVERIFY(p.cikti_kaydi_sec());
        QVERIFY(p.bilgiler.isEmpty());
        QCOMPARE(ayar->value(QStringLiteral("cikti_kaydi_kip")).toString(), QStringLiteral("elle"));
        QCOMPARE(ayar->value(QStringLiteral("cikti_kaydi")).toString(), QDir::toNativeSeparators(kayitli));
        QCOMPARE(kaynak::cikti_kaydi_klasoru(), QDir::toNativeSeparators(kayitli));
        QCOMPARE(p.resim_sayisi, 1);
    }

    void kayit_otomatik()
    {
        ayar->setValue(QStringLiteral("cikti_kaydi"), QStringLiteral("/elle/secilen"));
        Deneme p(ayar.get());

        // The profile is switched after the window was built. The constructor saw a stored folder
        // without a mode and took it as chosen by hand.
        qputenv("TS_NUVEL_TS_PROFIL", "bul");
        QVERIFY(p.cikti_kaydi_otomatik());
        QCOMPARE(p.bilgiler, QStringList{QStringLiteral("TESSAL NUVEL | Berko çıktı kaydı: PD|bul")});
        QCOMPARE(ayar->value(QStringLiteral("cikti_kaydi_kip")).toString(), QStringLiteral("otomatik"));
        // The folder chosen by hand stays in the settings although automatic mode does not use it.
        QCOMPARE(ayar->value(QStringLiteral("cikti_kaydi")).toString(), QStringLiteral("/elle/secilen"));
        QCOMPARE(kaynak::cikti_kaydi_klasoru(), QStringLiteral("PD|bul"));
        QCOMPARE(p.resim_sayisi, 1);

        p.bilgiler.clear();
        qputenv("TS_NUVEL_TS_PROFIL", "bos");
        // Finding nothing is reported as false, and the folder found before is dropped instead of
        // being used further. The refresh happens in this case as well, hence the count of 2.
        QVERIFY(!p.cikti_kaydi_otomatik());
        QCOMPARE(p.bilgiler,
                 QStringList{QStringLiteral("TESSAL NUVEL | Berko'ın profilinde çıktı kaydı klasörü bulunamadı (Berko bu "
                                            "bilgisayarda kurulu değil ya da revizyon kaydı kapalı). Klasörü elle "
                                            "seçebilirsiniz.")});
        QCOMPARE(kaynak::cikti_kaydi_klasoru(), QString());
        QCOMPARE(p.resim_sayisi, 2);
        QCOMPARE(ayar->value(QStringLiteral("cikti_kaydi")).toString(), QStringLiteral("/elle/secilen"));
    }
};

// Supplies main() with an application object for the widgets. The moc output is included in the
// next line because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestPencereDosya)
#include "test_pencere_dosya.moc"
