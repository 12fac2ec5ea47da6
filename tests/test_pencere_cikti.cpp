// The main window's output, publishing, tool-window and help commands, with
// stub writers and every opening recorded (nothing is opened for real).
#include <QtTest>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QSettings>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "nv/belge.h"
#include "nv/destek.h"
#include "nv/gunluk.h"
#include "nv/nv.h"
#include "nv/sozluk_bag.h"
#include "nv/taslak.h"
#include "ortak.h"
#include "pencere/bul_pencere.h"
#include "pencere/klasor_pencere.h"
#include "pencere/pencere.h"

using namespace nv;
using nv::json::Deger;
using pencere::AnaPencere;

namespace {

// The build supplies this folder as a string macro. initTestCase copies it to taslak::KLASOR(), so
// the package folder itself is only read.
const QString PAKET = QStringLiteral(NV_PAKET_TASLAKLAR);
// The full question expected when cikti_sorular sets the document type to 'yok'. The count of 1
// and the quoted example hold only while that wrong type is the single problem the check finds, so
// a fixture change that adds another problem changes this text too.
const QString DENETIM = QStringLiteral("Belgede 1 sorun var (ör. belge türü 'yok').\nYine de yazılsın mı?");
// The text starts with a space because the file name goes in front of it, as in "Bağlar_TR.pdf" +
// PDFA. The line "ek.pdf: Font X" comes from `pdfa_engel` in the stub writer of pencere_ac, so the
// two must be changed together.
const QString PDFA = QStringLiteral(
    " arşiv biçiminde (PDF/A) DEĞİL: eklenen dış PDF'te gömülmemiş yazı tipi var:\nek.pdf: Font X\nÇıktı normal "
    "PDF olarak yazıldı. Ek dosyayı yazı tipleri gömülü olarak yeniden üretip belgeyi yeniden yazarsanız PDF/A olur.");

// The caller passes the counted part with its Turkish ending, such as "2 bloğun" or "2 bloğun ve
// kapakta 1 alanın"; the rest of the question is the same for blocks and cover fields.
QString ingilizce_sorusu(const QString& eksik)
{
    return eksik + QStringLiteral(" İngilizcesi yazılmamış. Çıktı 'TASLAK' damgasıyla, çevrilmemiş yerler Türkçe "
                                  "yazılsın mı?");
}

// What the window asked, showed, wrote and opened.
struct Kayit {
    QStringList sira;  // "soru:", "uyari:", "bilgi:", "yaz:" (file name), "ac:" (path), in order
    QStringList uyarilar, sorular, bilgiler, diyaloglar, acilan, yazilan;
    QList<bool> imlec;         // wait cursor present at each writer call
    QList<bool> mesaj_imleci;  // and at each message
    int hayir = 0;             // the question answered No (1-based); 0: always Yes
    // Runs in each writer after it wrote its file; may throw.
    std::function<void(const QString& dil, const QString& hedef)> yazarken;
};

// An empty `en` makes a block that counts as untranslated in the questions of cikti_sorular. The
// state "taslak" leaves the block unapproved, which the output commands accept but the publishing
// gate refuses in yayimla_reddedilen.
Deger blok(const char* kimlik, const char* en)
{
    return Deger{{"kimlik", kimlik}, {"tur", "paragraf"}, {"surum", 1}, {"durum", "taslak"},
                 {"metin", {{"tr", std::string("Metin ") + kimlik}, {"en", en}}}};
}

// Builds a three-block document in memory in which the first `eksik_en` blocks have no English:
// with 2, blocks 1 and 2 get "" and block 3 gets "Text". An empty `yol` leaves the document's path
// unset, which is how the tests make an unsaved document.
std::shared_ptr<belge::Belge> belge_yap(const QString& yol, int eksik_en, bool kapak_eksik = false)
{
    Deger bloklar = Deger::array();
    for (int i = 0; i < 3; ++i) {
        // Gives bp0000001 to bp0000003, so the ids are distinct and nine characters long like the
        // others used here.
        const std::string k = "bp000000" + std::to_string(i + 1);
        bloklar.push_back(blok(k.c_str(), i < eksik_en ? "" : "Text"));
    }
    Deger v{{"bicim", json::s(nv::BICIM)}, {"kimlik", "nabcdefgh"}, {"tur", "kullanim_kilavuzu"}, {"surum", 1},
            {"bloklar", bloklar}};
    // The cover name exists only in Turkish, which gives the one missing field behind "kapakta 1
    // alanın".
    if (kapak_eksik)
        v["kapak"] = Deger{{"belge_adi", {{"tr", "Bağlar"}}}};
    auto b = std::make_shared<belge::Belge>(v);
    if (!yol.isEmpty())
        b->yol = yol;
    // No file is written here. Clearing the flag only makes the document look unchanged, so a test
    // that needs the file on disk has to use yayinlik instead.
    b->degisti_mi = false;
    return b;
}

// A saved two-language document, every block approved: the gate lets it through.
std::shared_ptr<belge::Belge> yayinlik(const QString& yol)
{
    auto b = std::make_shared<belge::Belge>();
    b->tur = QStringLiteral("teknik_sartname");
    b->diller = ortak::js("['tr', 'en']");
    b->kapak = ortak::js("{'belge_adi': {'tr': 'Pres şartnamesi', 'en': 'Press requirements'}}");
    // Both texts carry both languages, and the approval comes after the text is in place. The
    // reference from blok_ekle is used up before the next block is added, so it does not have to
    // outlive an insertion.
    for (const char* m : {"{'tr': 'Amaç', 'en': 'Purpose'}", "{'tr': 'Pres 200 t.', 'en': 'Press 200 t.'}"}) {
        Deger& yeni = b->blok_ekle(QStringLiteral("paragraf"), std::nullopt, ortak::js(m));
        b->onayla(json::metin(yeni["kimlik"]), QStringLiteral("Ali"), QStringLiteral("01.12.2026"));
    }
    // The save here is a real one, so the folder has to exist first. yayimla_hatalari later
    // changes this very file on disk to provoke the "changed by someone else" refusal.
    QDir().mkpath(QFileInfo(yol).absolutePath());
    b->kaydet(yol);
    return b;
}

// The checker's name is empty on purpose: in yayimla_basarili an empty name must leave the
// remembered one in the settings as it was.
const Deger ADLAR{{"hazirlayan", "Ali"}, {"kontrol_eden", ""}, {"onaylayan", "Ayşe"}};

// The log records written since the mark was taken.
struct GunlukIzi {
    // The whole log is read and decoded at each call, so the positions below count characters of
    // the text and not bytes of the file.
    static QString metin() { return QString::fromUtf8(ortak::dosya_oku(gunluk::dosya_yolu())); }
    // The member initialiser takes the mark at construction. An object must therefore be created
    // just before the action under test, after the window is open, or the records of the set-up
    // are counted as well.
    qsizetype bas = metin().size();
    QString yeni() const { return metin().mid(bas); }
};

// Whether `metin` holds each of `parcalar` (regular expressions), in this order.
bool sirayla(const QString& metin, const QStringList& parcalar)
{
    // The search for each pattern starts where the previous match ended, so two patterns cannot be
    // satisfied by the same text and a wrong order fails. An anchor ^ matches only at the start of
    // the whole text, which makes it useful in the first pattern alone.
    qsizetype yer = 0;
    for (const QString& p : parcalar) {
        const QRegularExpressionMatch m = QRegularExpression(p).match(metin, yer);
        if (!m.hasMatch()) {
            // Names the pattern that failed and the position reached, because the caller's
            // QVERIFY2 prints only the log text.
            qWarning("not found after %lld: %s", static_cast<long long>(yer), qPrintable(p));
            return false;
        }
        yer = m.capturedEnd();
    }
    return true;
}

// Outputs are compared by bare name; cikti_sorular checks their folder separately.
QStringList dosya_adlari(const QStringList& yollar)
{
    QStringList l;
    for (const QString& y : yollar)
        l << QFileInfo(y).fileName();
    return l;
}

// A missing publication folder gives an empty list, the same as an empty one. yayimla_hatalari
// relies on this: its expected list stays empty in the cases where nothing was published before.
QStringList yayin_dosyalari(const QString& klasor)
{
    return QDir(QDir(klasor).filePath(yayin::KLASOR)).entryList(QDir::Files);
}

}  // namespace

// The tests share one temporary folder, one settings file and the process-wide opener hooks. For
// this reason the publishing tests use their own subfolders and write "Eski" into the settings
// before they check whether a name was replaced.
class TestPencereCikti : public QObject {
    Q_OBJECT

    QTemporaryDir gecici;
    // Declared after `gecici`, so it is destroyed before it: QSettings writes pending changes in
    // its destructor, and the folder of ayar.ini must still exist then.
    std::unique_ptr<QSettings> ayar;

    // Opens a window whose dialogs, writers and openers all report to `k`. The lambdas hold
    // references to `k` and its lists, so `k` must be declared before the window and outlive it.
    // Assigning `k = Kayit()` in the middle of a test is fine, since the object stays at its
    // place.
    std::unique_ptr<AnaPencere> pencere_ac(Kayit& k, std::shared_ptr<belge::Belge> b)
    {
        auto p = std::make_unique<AnaPencere>(ayar.get());
        // Makes one handler per message kind. It appends the text to its own list and, with the
        // prefix, to the common order list, and notes whether the wait cursor was up at that
        // moment.
        const auto mesaj = [&k](QStringList& liste, const char* tur) {
            return [&k, &liste, tur](const QString&, const QString& m) {
                liste << m;
                k.sira << QLatin1String(tur) + m;
                k.mesaj_imleci << (QApplication::overrideCursor() != nullptr);
            };
        };
        p->uyari = mesaj(k.uyarilar, "uyari:");
        p->bilgi = mesaj(k.bilgiler, "bilgi:");
        p->soru = [&k](const QString&, const QString& m) {
            k.sorular << m;
            k.sira << QStringLiteral("soru:") + m;
            // The size is read after the question was appended, so it is the 1-based number of
            // this question. With `hayir` 2 the first question gets Yes and the second No; with 0
            // the comparison never matches and the answer is Yes.
            return k.sorular.size() != k.hayir;
        };
        // An empty name is what a cancelled file dialog returns, so no test stops at a real
        // dialog.
        p->dosya_sec = [](const QString&, const QString&, const QString&, bool) { return QString(); };
        // The dialog is recorded by class name and not run; 0 is QDialog::Rejected.
        p->calistir = [&k](QDialog* d) {
            k.diyaloglar << QString::fromLatin1(d->metaObject()->className());
            return 0;
        };
        // This hook belongs to the process and not to the window, and it refers to the `k` of the
        // running test. init() clears it before the next test, so that no call reaches a `k` that
        // is gone.
        pencere::test::acici = [&k](const QString& y) {
            k.acilan << y;
            k.sira << QStringLiteral("ac:") + y;
            return true;
        };
        // Makes the stub for one output kind. The order inside matters: the file is written and
        // recorded first and the test's hook runs last, so a hook that throws imitates a writer
        // that fails with its file already on disk.
        auto yazici = [&k](const QString& tur) {
            return [&k, tur](const belge::Belge&, const QString& dil, const QString& hedef, const sozluk::Sozluk&,
                             const yayin::PublicationRecord* kayit) -> Deger {
                k.imlec << (QApplication::overrideCursor() != nullptr);
                // The stub makes the target folder itself, because belge_yap gives paths in
                // folders that nobody has created.
                QDir().mkpath(QFileInfo(hedef).absolutePath());
                ortak::dosya_yaz(hedef, "x");
                k.yazilan << QFileInfo(hedef).fileName();
                k.sira << QStringLiteral("yaz:") + QFileInfo(hedef).fileName();
                if (k.yazarken)
                    k.yazarken(dil, hedef);
                // A Word result carries no page count, no character map report and no PDF/A list.
                // The window must cope with the missing keys; the log then shows "- sayfa".
                if (tur == QLatin1String("docx"))
                    return Deger{{"eksik_ceviri", 0}};
                // A publication places every picture (the gate refused the rest).
                return Deger{{"sayfa", 2},
                             {"eksik_ceviri", 1},
                             {"tounicode", {{"eksik", {{"F1", {"0041"}}}}}},
                             {"bulunamayan", kayit ? Deger::array() : Deger{"a.png", "b.pdf"}},
                             {"pdfa_engel", {"ek.pdf: Font X"}}};
            };
        };
        p->yazicilar.pdf = yazici(QStringLiteral("pdf"));
        // With the several-language writer left empty, the window calls the one-language stub once
        // per language, and the tests can follow the order TR, EN.
        p->yazicilar.pdf_diller = {};
        p->yazicilar.docx = yazici(QStringLiteral("docx"));
        // The document is installed after all hooks are in place, so anything shown during the
        // installation is recorded too.
        p->_belge_kur(std::move(b));
        return p;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(gecici.isValid());
        qputenv("TS_NUVEL_AILE", QByteArray(NV_AILE_PAKET));
        // The log folder has to be in the environment before gunluk::kur() sets up the log,
        // because every GunlukIzi reads the file that gunluk::dosya_yolu() names.
        qputenv("TS_NUVEL_GUNLUK", QFile::encodeName(gecici.filePath(QStringLiteral("gunluk"))));
        sozluk_bag::test::sifirla();
        ortak::klasoru_kopyala(PAKET, taslak::KLASOR());
        gunluk::kur();
        // An ini file in the temporary folder keeps the tests away from the settings of the user
        // who runs them.
        ayar = std::make_unique<QSettings>(gecici.filePath(QStringLiteral("ayar.ini")), QSettings::IniFormat);
    }

    // Removes the opener and folder hooks left by the previous test, whose lambdas refer to local
    // variables that no longer exist. pencere_ac sets the opener again for its own record.
    void init()
    {
        pencere::test::acici = nullptr;
        pencere::test::klasor_iste_ayarla({});
    }

    // Without a path there is no folder to write next to. The command must end before the first
    // question and before any writer runs, with an empty list as its result.
    void cikti_kaydedilmemis()
    {
        Kayit k;
        auto p = pencere_ac(k, belge_yap({}, 3));
        QCOMPARE(p->cikti(QStringLiteral("pdf"), {QStringLiteral("tr")}), QStringList());
        QVERIFY(k.sorular.isEmpty());
        QVERIFY(k.imlec.isEmpty());
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void cikti_sorular_data()
    {
        QTest::addColumn<QStringList>("diller");
        QTest::addColumn<bool>("sorunlu");       // the document check finds a problem
        QTest::addColumn<int>("eksik_blok");     // blocks without English
        QTest::addColumn<bool>("eksik_kapak");   // one cover field without English
        QTest::addColumn<int>("hayir");          // the question answered No
        QTest::addColumn<QStringList>("sorular");
        QTest::addColumn<QStringList>("yazilan");
        const QString tr = QStringLiteral("tr"), en = QStringLiteral("en");
        // Two blocks and a cover field lack English, but only Turkish is requested, so the missing
        // translations do not matter and the file is written at once.
        QTest::newRow("yalniz Turkce: Ingilizce sorulmaz")
            << QStringList{tr} << false << 2 << true << 0 << QStringList() << QStringList{"Bağlar_TR.pdf"};
        // The document check comes first. A No there ends the command, so the question about the
        // two untranslated blocks is not reached.
        QTest::newRow("denetim once; hayir")
            << QStringList{tr, en} << true << 2 << false << 1 << QStringList{DENETIM} << QStringList();
        // The second question is about English only, yet a No stops the Turkish file as well: the
        // command writes the whole request or nothing.
        QTest::newRow("Ingilizce sonra; hayir Turkceyi de yazdirmaz")
            << QStringList{tr, en} << true << 2 << false << 2
            << QStringList{DENETIM, ingilizce_sorusu(QStringLiteral("2 bloğun"))} << QStringList();
        QTest::newRow("yalniz kapak") << QStringList{en} << false << 0 << true << 1
                                      << QStringList{ingilizce_sorusu(QStringLiteral("kapakta 1 alanın"))}
                                      << QStringList();
        QTest::newRow("ikisi; evet") << QStringList{tr, en} << false << 2 << true << 0
                                     << QStringList{ingilizce_sorusu(QStringLiteral("2 bloğun ve kapakta 1 alanın"))}
                                     << QStringList{"Bağlar_TR.pdf", "Bağlar_EN.pdf"};
        // The document check runs even when no language is given. Its question is answered Yes and
        // there is still nothing to write.
        QTest::newRow("dil yok") << QStringList() << true << 0 << false << 0 << QStringList{DENETIM}
                                 << QStringList();
    }

    void cikti_sorular()
    {
        QFETCH(QStringList, diller);
        QFETCH(bool, sorunlu);
        QFETCH(int, eksik_blok);
        QFETCH(bool, eksik_kapak);
        QFETCH(int, hayir);
        QFETCH(QStringList, sorular);
        QFETCH(QStringList, yazilan);
        // All rows share this folder, so files of an earlier row may still lie in it. The test
        // therefore counts what the stubs recorded and does not look at the disk.
        const QString klasor = gecici.filePath(QStringLiteral("s"));
        Kayit k;
        k.hayir = hayir;
        auto p = pencere_ac(k, belge_yap(klasor + QStringLiteral("/Bağlar.tnvl"), eksik_blok, eksik_kapak));
        if (sorunlu)
            p->belge->tur = QStringLiteral("yok");
        // With opening switched off, nothing is opened after the run and the order list holds only
        // questions, warnings and writes.
        p->pdf_ac = false;
        const GunlukIzi iz;
        const QStringList sonuc = p->cikti(QStringLiteral("pdf"), diller);
        QCOMPARE(k.sorular, sorular);
        QCOMPARE(k.yazilan, yazilan);
        QCOMPARE(dosya_adlari(sonuc), yazilan);
        for (const QString& y : sonuc)
            QCOMPARE(QFileInfo(y).absolutePath(), klasor);
        // Every question comes before the first file is written.
        const QStringList sorulan = k.sira.filter(QRegularExpression(QStringLiteral("^soru:")));
        // Takes as many entries from the front as there are questions and expects just the
        // questions. With one question and two files the list starts soru, yaz, so only the first
        // entry is compared; with no question both sides are empty.
        QCOMPARE(k.sira.mid(0, sorulan.size()), sorulan);
        QVERIFY(QApplication::overrideCursor() == nullptr);
        // One log record per written file, and none in the rows where a question was refused.
        QCOMPARE(iz.yeni().count(QStringLiteral("PDF yazıldı")), yazilan.size());
    }

    // One language succeeds with all its warnings and the next one fails. The failure must not
    // undo or hide the first result.
    void cikti_rapor_ve_hata()
    {
        const QString klasor = gecici.filePath(QStringLiteral("hata"));
        const QString tr = klasor + QStringLiteral("/Bağlar_TR.pdf");
        Kayit k;
        // No block lacks English, so no question is asked and the order list starts with the first
        // file.
        auto p = pencere_ac(k, belge_yap(klasor + QStringLiteral("/Bağlar.tnvl"), 0));
        k.yazarken = [](const QString& dil, const QString&) {
            if (dil == QLatin1String("en"))
                throw std::runtime_error("disk dolu");
        };
        const GunlukIzi iz;
        // Only the Turkish path is returned: the English stub did create its file, but the
        // exception keeps it out of the result and out of the files that are opened.
        QCOMPARE(p->cikti(QStringLiteral("pdf"), {QStringLiteral("tr"), QStringLiteral("en")}), QStringList{tr});
        // Each language's warnings come before the next language; files open after the loop.
        QCOMPARE(k.sira,
                 (QStringList{"yaz:Bağlar_TR.pdf",
                              "uyari:PDF'te bazı harflerin metin karşılığı eksik: aramada bulunmayabilir. Günlüğe "
                              "yazıldı.",
                              "uyari:Kaynak klasöründe bulunamadı (çıktıda sarı işaretli):\na.png\nb.pdf",
                              "uyari:Bağlar_TR.pdf" + PDFA, "yaz:Bağlar_EN.pdf", "uyari:PDF yazılamadı: disk dolu",
                              "ac:" + tr}));
        QCOMPARE(k.imlec, (QList<bool>{true, true}));
        // Three warnings and one error message, all shown while the wait cursor is up. Publishing
        // differs here: its messages come after the cursor is gone.
        QCOMPARE(k.mesaj_imleci, (QList<bool>{true, true, true, true}));
        QVERIFY(QApplication::overrideCursor() == nullptr);
        const QString gunluk = iz.yeni();
        // The records end with \r\n. The character map is expected as the one-line text of the
        // record, and it is escaped because its braces would otherwise be read as regular
        // expression syntax.
        QVERIFY2(sirayla(gunluk, {R"(\| BİLGİ \| PDF yazıldı \| Bağlar_TR\.pdf · 2 sayfa · \d+\.\d sn · eksik çeviri 1\r\n)",
                                  R"(\| UYARI \| PDF öz denetimi \| )" +
                                      QRegularExpression::escape(ortak::duz(Deger{{"F1", {"0041"}}})) + "\r\n",
                                  R"(\| UYARI \| PDF/A değil \| Bağlar_TR\.pdf: ek\.pdf: Font X\r\n)",
                                  R"(\| HATA \| PDF yazılamadı\r\n)", R"(disk dolu)"}),
                 qPrintable(gunluk));
        // The error record gives the reason but not the file name, and no success record for the
        // English file may appear.
        QVERIFY(!gunluk.contains(QStringLiteral("Bağlar_EN.pdf")));

        // pdf_ac cleared: nothing opens, a docx run still lists its file; no page count.
        k = Kayit();
        p->pdf_ac = false;
        const GunlukIzi iz2;
        QCOMPARE(p->cikti(QStringLiteral("docx"), {QStringLiteral("en")}),
                 QStringList{klasor + QStringLiteral("/Bağlar_EN.docx")});
        QVERIFY(k.acilan.isEmpty());
        QVERIFY(k.uyarilar.isEmpty());
        QVERIFY2(sirayla(iz2.yeni(), {R"(\| BİLGİ \| DOCX yazıldı \| Bağlar_EN\.docx · - sayfa · \d+\.\d sn · eksik çeviri 0\r\n)"}),
                 qPrintable(iz2.yeni()));
    }

    void yayimla_kaydedilmemis()
    {
        Kayit k;
        auto p = pencere_ac(k, belge_yap({}, 0));
        // For an unsaved document both the command and its dialog end quietly: the result is
        // empty, no dialog runs and no warning is shown.
        QVERIFY(!p->yayimla({QStringLiteral("tr")}, Deger::object(), Deger::object(), false));
        p->yayin_penceresi();
        QVERIFY(k.diyaloglar.isEmpty());
        QVERIFY(k.uyarilar.isEmpty());

        // A saved document: the publish dialog runs, owned by the window and deleted on close.
        QDialog* diyalog = nullptr;
        auto b = yayinlik(gecici.filePath(QStringLiteral("pencere/Belge.tnvl")));
        p->_belge_kur(b);
        // Keeps the pointer instead of running the dialog. As the dialog is not closed here, its
        // delete-on-close attribute does not act and the pointer stays valid for the checks below;
        // the window owns it as its parent.
        p->calistir = [&](QDialog* d) {
            diyalog = d;
            return 0;
        };
        p->yayin_penceresi();
        QVERIFY(diyalog);
        QCOMPARE(diyalog->parent(), p.get());
        QVERIFY(diyalog->testAttribute(Qt::WA_DeleteOnClose));
    }

    void yayimla_reddedilen()
    {
        // Twenty unapproved blocks: the gate refuses with more than fifteen problems.
        Deger bloklar = Deger::array();
        // Counting from 10 keeps the number at two digits, so the ids run from bp0000010 to
        // bp0000029 with equal length.
        for (int i = 0; i < 20; ++i) {
            const std::string k = "bp00000" + std::to_string(10 + i);
            bloklar.push_back(blok(k.c_str(), "Text"));
        }
        Deger v{{"bicim", json::s(nv::BICIM)}, {"kimlik", "nabcdefgh"}, {"tur", "kullanim_kilavuzu"}, {"surum", 1},
                {"bloklar", bloklar}};
        auto b = std::make_shared<belge::Belge>(v);
        const QString klasor = gecici.filePath(QStringLiteral("red"));
        QDir().mkpath(klasor);
        try {
            b->kaydet(klasor + QStringLiteral("/Belge.tnvl"));
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
        const Deger adlar{{"hazirlayan", "Yeni"}};
        QStringList ilk15;
        // The expected lines come from the gate itself, called with the same languages and names.
        // The test thus fixes the limit of fifteen and the joining by line breaks, not the wording
        // of each problem.
        for (const auto& [kimlik, metin] : yayin::kapi(*b, sozluk_bag::sozluk(), {QStringLiteral("tr")}, adlar))
            if (ilk15.size() < 15)
                ilk15 << metin;
        Kayit k;
        auto p = pencere_ac(k, b);
        // Puts a state on the undo list, so that the check below can tell an untouched list from a
        // cleared one.
        p->_geri_kaydet();
        const int geri = p->_geri.size();
        ayar->setValue(QStringLiteral("hazirlayan"), QStringLiteral("Eski"));
        const GunlukIzi iz;
        QVERIFY(!p->yayimla({QStringLiteral("tr")}, adlar, Deger::object(), false));
        QCOMPARE(k.uyarilar, QStringList{QStringLiteral("Yayımlanmadı:\n") + ilk15.join(QLatin1Char('\n'))});
        QCOMPARE(k.mesaj_imleci, QList<bool>{false});
        // A refusal by the gate is an ordinary answer to the user and leaves no record in the log.
        // It must also leave no file, no folder, no publication record and no changed name in the
        // settings.
        QCOMPARE(iz.yeni(), QString());
        QVERIFY(k.yazilan.isEmpty());
        QVERIFY(!QFileInfo::exists(QDir(klasor).filePath(yayin::KLASOR)));
        QVERIFY(p->belge->yayinlar.empty());
        QCOMPARE(p->_geri.size(), geri);
        QCOMPARE(ayar->value(QStringLiteral("hazirlayan")).toString(), QStringLiteral("Eski"));
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void yayimla_hatalari_data()
    {
        QTest::addColumn<QString>("durum");
        QTest::addColumn<QString>("uyari");
        QTest::addColumn<bool>("hata_satiri");  // an error line "Yayın" in the log
        // The expected text stops before the file name, which depends on the target path; the test
        // adds it once the path is known.
        QTest::newRow("dosya var") << "var"
                                   << "Yayımlanmadı:\nYayın dosyası zaten var, üzerine yazılmaz: "
                                   << false;
        QTest::newRow("dosya degisti")
            << "degisti"
            << "Yayımlanmadı: Belge.tnvl açıldıktan sonra başka biri tarafından değiştirilmiş.\nBelgeyi kapatıp "
               "yeniden açın."
            << false;
        // Only the exception from the writer is logged as an error. The two refusals above are
        // expected situations and reach the user alone.
        QTest::newRow("yazici hatasi") << "hata" << "Yayımlanamadı: disk dolu" << true;
    }

    void yayimla_hatalari()
    {
        QFETCH(QString, durum);
        QFETCH(QString, uyari);
        QFETCH(bool, hata_satiri);
        const QString klasor = gecici.filePath(QStringLiteral("yh_") + durum);
        auto b = yayinlik(klasor + QStringLiteral("/Belge.tnvl"));
        QStringList once;
        if (durum == QLatin1String("var")) {
            // Asks the library for the target of the Turkish PDF and places a file there, so the
            // collision is found at whatever name the publication would use.
            const QString hedef = yayin::hedefler(*b, {QStringLiteral("tr")}).first().yol;
            QDir().mkpath(QFileInfo(hedef).absolutePath());
            ortak::dosya_yaz(hedef, "önceki");
            once = yayin_dosyalari(klasor);
            uyari += QFileInfo(hedef).fileName();
        }
        Kayit k;
        auto p = pencere_ac(k, b);
        // Runs inside the stub writer. For "degisti" it adds white space to the document file,
        // which changes the bytes but not the content. In the "var" case the hook would throw
        // "disk dolu", so the expected warning also shows that no writer was reached.
        k.yazarken = [&](const QString&, const QString&) {
            if (durum == QLatin1String("degisti"))
                ortak::dosya_yaz(*b->yol, ortak::dosya_oku(*b->yol) + "\n ");
            else
                throw std::runtime_error("disk dolu");
        };
        p->_geri_kaydet();
        const int geri = p->_geri.size();
        ayar->setValue(QStringLiteral("hazirlayan"), QStringLiteral("Eski"));
        const GunlukIzi iz;
        QVERIFY(!p->yayimla({QStringLiteral("tr")}, ADLAR, Deger::object(), false));
        QCOMPARE(k.uyarilar, QStringList{uyari});
        QCOMPARE(k.mesaj_imleci, QList<bool>{false});
        QVERIFY(QApplication::overrideCursor() == nullptr);
        const QString gunluk = iz.yeni();
        // The text begins at the mark, so ^ demands that the error is the first record written
        // after it.
        if (hata_satiri)
            QVERIFY2(sirayla(gunluk, {R"(^\d\d:\d\d:\d\d \| HATA \| Yayın\r\n)", "disk dolu"}), qPrintable(gunluk));
        else
            QCOMPARE(gunluk, QString());
        QVERIFY(p->belge->yayinlar.empty());
        // The stub has already written a file in two of the cases, so this also checks that a
        // failed publication clears its output away and leaves an older file alone.
        QCOMPARE(yayin_dosyalari(klasor), once);
        QCOMPARE(p->_geri.size(), geri);
        QCOMPARE(ayar->value(QStringLiteral("hazirlayan")).toString(), QStringLiteral("Eski"));
    }

    void yayimla_basarili_data()
    {
        QTest::addColumn<bool>("docx");
        QTest::addColumn<bool>("ac");          // pdf_ac
        QTest::addColumn<QString>("kontrol");  // the checker's name given
        QTest::addColumn<QString>("ayarda");   // the checker's name kept in the settings
        // The checker's name is given as empty, so the setting must keep "Eski"; in the next row
        // "Veli" replaces it.
        QTest::newRow("Word ile; klasor acilir; kontrol bos") << true << true << "" << "Eski";
        QTest::newRow("yalniz PDF; acilmaz; kontrol yeni") << false << false << "Veli" << "Veli";
    }

    void yayimla_basarili()
    {
        QFETCH(bool, docx);
        QFETCH(bool, ac);
        QFETCH(QString, kontrol);
        QFETCH(QString, ayarda);
        // Each row publishes in a folder of its own, because an existing publication file would
        // make the second run fail.
        const QString klasor = gecici.filePath(docx ? QStringLiteral("yb_word") : QStringLiteral("yb_pdf"));
        auto b = yayinlik(klasor + QStringLiteral("/Belge.tnvl"));
        Kayit k;
        auto p = pencere_ac(k, b);
        p->pdf_ac = ac;
        p->_geri_kaydet();
        QVERIFY(!p->_geri.isEmpty());
        ayar->setValue(QStringLiteral("hazirlayan"), QStringLiteral("Eski"));
        ayar->setValue(QStringLiteral("kontrol_eden"), QStringLiteral("Eski"));
        Deger adlar = ADLAR;
        adlar["kontrol_eden"] = json::s(kontrol);
        const GunlukIzi iz;

        const std::optional<Deger> kayit =
            p->yayimla({QStringLiteral("tr"), QStringLiteral("en")}, adlar, Deger::object(), docx);
        QVERIFY(kayit);
        QCOMPARE(p->belge->yayinlar.size(), size_t(1));
        QStringList dosyalar, pdfler;
        // The record lists one entry per language and kind: two languages with PDF and Word give 4
        // files, with PDF alone 2.
        for (const Deger& c : (*kayit)["ciktilar"]) {
            dosyalar << json::metin(c["dosya"]);
            if (json::metin(c["tur"]) == QLatin1String("pdf"))
                pdfler << QFileInfo(dosyalar.last()).fileName();
        }
        QCOMPARE(dosyalar.size(), docx ? 4 : 2);
        QCOMPARE(pdfler.size(), 2);
        for (const QString& d : dosyalar) {
            // The record keeps paths relative to the document, starting with the publication
            // folder and a plain slash. The next line resolves them against the document's folder.
            QVERIFY(d.startsWith(yayin::KLASOR + QLatin1Char('/')));
            QVERIFY2(QFileInfo::exists(QDir(klasor).filePath(d)), qPrintable(d));
        }

        // The PDF/A warnings, then the listing, then (with pdf_ac) the folder; never under the wait cursor.
        QStringList beklenen;
        for (const QString& pdf : pdfler)
            beklenen << QStringLiteral("uyari:") + pdf + PDFA;
        beklenen << QStringLiteral("bilgi:R0 yayımlandı:\n") + dosyalar.join(QLatin1Char('\n'));
        if (ac)
            beklenen << QStringLiteral("ac:") + QDir(klasor).filePath(yayin::KLASOR);
        // The writer entries are dropped before comparing, because only the order of messages and
        // openings is fixed here.
        QStringList mesajlar = k.sira;
        mesajlar.erase(std::remove_if(mesajlar.begin(), mesajlar.end(),
                                      [](const QString& s) { return s.startsWith(QStringLiteral("yaz:")); }),
                       mesajlar.end());
        QCOMPARE(mesajlar, beklenen);
        QVERIFY(!k.mesaj_imleci.contains(true));
        QVERIFY(QApplication::overrideCursor() == nullptr);

        // Publishing empties the undo list that was filled above, so a published state cannot be
        // undone.
        QVERIFY(p->_geri.isEmpty());
        QCOMPARE(ayar->value(QStringLiteral("hazirlayan")).toString(), QStringLiteral("Ali"));
        QCOMPARE(ayar->value(QStringLiteral("kontrol_eden")).toString(), ayarda);
        const QString gunluk = iz.yeni();
        QVERIFY2(gunluk.contains(QStringLiteral("| BİLGİ | Yayımlandı | Belge.tnvl · R0 · ") +
                                 dosyalar.join(QStringLiteral(", ")) + QStringLiteral("\r\n")),
                 qPrintable(gunluk));
        // Publishing also saves the document, so neither the flag nor the star in the title
        // remains.
        QVERIFY(!p->belge->degisti_mi);
        QVERIFY2(!p->windowTitle().contains(QStringLiteral(" *")), qPrintable(p->windowTitle()));
    }

    void komutlar()
    {
        Kayit k;
        auto p = pencere_ac(k, belge_yap({}, 0));
        // Without a publication there is no revision to show. The command gives no window and
        // explains the first step in a message.
        QVERIFY(!p->revizyon_penceresi());
        QCOMPARE(k.bilgiler, QStringList{QStringLiteral(
                                 "Bu belge henüz yayımlanmadı. Revizyon ▸ Yayımla ile ilk revizyon (R0) yayımlanır.")});
        QVERIFY(k.acilan.isEmpty());

        // The find window is made once and kept. A second call with another mode returns the same
        // object and changes only its title.
        pencere::BulPenceresi* b1 = p->bul_penceresi(false);
        QCOMPARE(b1->windowTitle(), QStringLiteral("Bul"));
        pencere::BulPenceresi* b2 = p->bul_penceresi(true);
        QCOMPARE(b1, b2);
        QCOMPARE(b2->windowTitle(), QStringLiteral("Bul ve değiştir"));
        // Installing another document empties the list of an earlier search.
        b2->aranan->setText(QStringLiteral("Metin"));
        // Each of the three Turkish texts starts with "Metin", hence three hits. The hits belong
        // to the document that was searched, which is why the list must be empty after another one
        // is installed.
        QCOMPARE(b2->ara().size(), 3);
        QVERIFY(b2->liste->topLevelItemCount() > 0);
        p->_belge_kur(belge_yap({}, 0));
        QCOMPARE(b2->liste->topLevelItemCount(), 0);

        ayar->setValue(QStringLiteral("son_klasor"), QString());
        int soruldu = 0;
        QString soru_basligi;
        // The hook is process-wide and refers to local variables of this test; init() removes it
        // before the next test starts. Returning an empty path stands for a cancelled choice,
        // after which no window may be kept.
        pencere::test::klasor_iste_ayarla([&](QWidget*, const QString& baslik, const QString&) -> QString {
            ++soruldu;
            soru_basligi = baslik;
            return QString();
        });
        QVERIFY(p->klasor_penceresi() == nullptr);
        QCOMPARE(soruldu, 1);
        QCOMPARE(soru_basligi, QStringLiteral("Klasör seç"));
        QVERIFY(p->_klasor == nullptr);
        // A vanished remembered folder asks too; a chosen one gives one window, reused.
        ayar->setValue(QStringLiteral("son_klasor"), gecici.filePath(QStringLiteral("yok")));
        pencere::test::klasor_iste_ayarla([&](QWidget*, const QString&, const QString&) -> QString {
            ++soruldu;
            return gecici.path();
        });
        pencere::KlasorPenceresi* k1 = p->klasor_penceresi();
        QVERIFY(k1);
        QCOMPARE(soruldu, 2);
        // A folder given by the caller needs no question, so the counter stays at 2.
        QCOMPARE(p->klasor_penceresi(gecici.path()), k1);
        QCOMPARE(soruldu, 2);
    }

    void kilavuz()
    {
        Kayit k;
        auto p = pencere_ac(k, belge_yap({}, 0));
        p->pdf_ac = false;
        const QString yol = pencere::KILAVUZ_YOLU();
        // Clears whatever lies at the manual's path, since mkpath cannot make a folder where a
        // file is.
        QFile::remove(yol);
        QDir().mkpath(yol);  // a folder at the manual's path counts as missing
        const GunlukIzi iz;
        QVERIFY(!p->kilavuz_ac());
        QCOMPARE(k.uyarilar, QStringList{QStringLiteral("Kullanım kılavuzu bulunamadı:\n") + yol});
        QVERIFY2(iz.yeni().contains(QStringLiteral("| UYARI | Kullanım kılavuzu yok | ") + yol), qPrintable(iz.yeni()));
        // The folder has to go before the manual is copied, because QFile::copy does not overwrite
        // anything that exists.
        QDir().rmdir(yol);
        QVERIFY(!p->kilavuz_ac());
        QCOMPARE(k.uyarilar.size(), 2);

        // The package holds the manual; present, it is reported and opened only with pdf_ac.
        const QString paket = QString::fromUtf8(NV_KILAVUZ_PAKET);
        QVERIFY2(QFileInfo(paket).isFile(), qPrintable(paket));
        QVERIFY(QFile::copy(paket, yol));
        QStringList acilan;
        pencere::test::acici = [&](const QString& y) {
            acilan << y;
            return true;
        };
        // With opening switched off the command still reports success: the result tells whether
        // the manual is there, not whether it was opened.
        QVERIFY(p->kilavuz_ac());
        QVERIFY(acilan.isEmpty());
        p->pdf_ac = true;
        QVERIFY(p->kilavuz_ac());
        QCOMPARE(acilan, QStringList{yol});
        QCOMPARE(k.uyarilar.size(), 2);
    }

    void destek_adresi_data()
    {
        QTest::addColumn<QString>("dil");
        QTest::addColumn<QString>("windows");
        QTest::addColumn<QString>("sonek");
        QTest::newRow("tr") << "tr" << "10.0.19045" << "?urun=nuvel&surum=0.1.3&windows=10.0.19045&kaynak=program";
        QTest::newRow("en") << "en" << "10.0.19045" << "en/?urun=nuvel&surum=0.1.3&windows=10.0.19045&kaynak=program";
        // An unknown system version keeps its key with an empty value, so the form receives the
        // same set of keys.
        QTest::newRow("bos") << "tr" << "" << "?urun=nuvel&surum=0.1.3&windows=&kaynak=program";
        // The value is encoded for a query: the space becomes + and the parentheses become %28 and
        // %29.
        QTest::newRow("bosluk") << "tr" << "10 (x)" << "?urun=nuvel&surum=0.1.3&windows=10+%28x%29&kaynak=program";
    }

    void destek_adresi()
    {
        QFETCH(QString, dil);
        QFETCH(QString, windows);
        QFETCH(QString, sonek);
        QCOMPARE(destek::destek_adresi(QStringLiteral("0.1.3"), dil, windows), destek::DESTEK_KOKU + sonek);
        // The suffix is added without a separator, as in root + "en/?urun=…", so the root has to
        // end with a slash.
        QVERIFY(destek::DESTEK_KOKU.startsWith(QStringLiteral("https://")) && destek::DESTEK_KOKU.endsWith('/'));
    }

    void destek_talebi()
    {
        try {
            // An unknown language raises an error instead of falling back to Turkish.
            destek::destek_adresi(QStringLiteral("0.1.3"), QStringLiteral("de"));
            QFAIL("no error");
        } catch (const std::invalid_argument& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("bilinmeyen dil: de"));
        }
        // Anything but the expected kind of address is refused with false; here a plain http
        // address and a local file.
        QVERIFY(!pencere::destek_ac(QStringLiteral("http://ornek.com/")));
        QVERIFY(!pencere::destek_ac(QStringLiteral("file:///etc/passwd")));

        Kayit k;
        auto p = pencere_ac(k, belge_yap({}, 0));
        QApplication::clipboard()->setText(QStringLiteral("önceki"));
        // With the browser switched off the command still returns and logs the address, but it
        // leaves the clipboard alone.
        p->tarayici_ac = false;
        const GunlukIzi iz;
        const QString adres = p->destek_talebi();
        QCOMPARE(adres, destek::destek_adresi());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("önceki"));
        QVERIFY(k.uyarilar.isEmpty());
        QVERIFY(iz.yeni().contains(QStringLiteral("| BİLGİ | Destek talebi | ") + adres + QStringLiteral("\r\n")));

        // An opener that fails or throws: the address goes to the clipboard.
        p->tarayici_ac = true;
        // One opener reports failure and the other throws. Both must end in the same way, so an
        // exception may not leave destek_talebi.
        const QList<std::function<bool(const QString&)>> acicilar{
            [](const QString&) { return false; }, [](const QString&) -> bool { throw std::runtime_error("yok"); }};
        for (const auto& acici : acicilar) {
            QApplication::clipboard()->setText(QStringLiteral("önceki"));
            k = Kayit();
            p->tarayici = acici;
            const GunlukIzi iz2;
            QCOMPARE(p->destek_talebi(), adres);
            QCOMPARE(QApplication::clipboard()->text(), adres);
            QCOMPARE(k.uyarilar,
                     QStringList{QStringLiteral("Tarayıcı açılamadı. Destek talebi formunun adresi panoya kopyalandı; "
                                                "tarayıcınıza yapıştırın:\n") +
                                 adres});
            QVERIFY2(sirayla(iz2.yeni(), {"\\| BİLGİ \\| Destek talebi \\| ",
                                          "\\| UYARI \\| Destek talebi: tarayıcı açılamadı\r\n"}),
                     qPrintable(iz2.yeni()));
        }
    }
};

// Supplies main() with an application object, which the windows need. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestPencereCikti)
#include "test_pencere_cikti.moc"
