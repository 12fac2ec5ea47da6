// The main window's company-template commands, the imports from Karvo and
// Pelko, and taking shared blocks from another document.
#include <QtTest>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <functional>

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
using pencere::AnaPencere;
using TaslakGirdisi = firma_taslak::TaslakGirdisi;

namespace {

// Drives the window commands that move data between files: saving, using and removing company
// templates, importing from Karvo and Pelko, and copying approved blocks out of another document.
// A Deneme window records messages, questions and file requests in order and answers them from its
// fields, while the real dialogs are operated by modal_cevapla, which must be armed before the
// call that opens one. Expected results are often computed first on a copy of the document and
// then compared with what the window did. GunlukIzi limits log checks to the lines written since
// it was made. Every test gets its own folder and settings store through init and cleanup.
const QString PAKET = QStringLiteral(NV_PAKET_TASLAKLAR);
const QString KARVO_PAKET = QStringLiteral(NV_KARVO_PAKET);
const QString VERI = QStringLiteral(NV_TEST_VERI);
const QString BAS = QStringLiteral("TESSAL NUVEL | ");

// One request for a file path, as dosya_sec received it. kaydet is the fourth argument and is
// false for the import requests checked here.
struct DosyaSorusu {
    QString baslik, varsayilan, suzgec;
    bool kaydet;
};

// A window whose seams record what they were asked and answer from fields.
class Deneme : public AnaPencere {
public:
    // The seams are replaced in the constructor body, after the base class is complete and the
    // fields below exist. Those for folders, template names, template choice and block choice keep
    // their defaults, so a test either sets its own or works with the real dialog.
    explicit Deneme(QSettings* ayar) : AnaPencere(ayar)
    {
        uyari = [this](const QString& b, const QString& m) { olaylar << QStringLiteral("uyari: ") + b + " | " + m; };
        bilgi = [this](const QString& b, const QString& m) { olaylar << QStringLiteral("bilgi: ") + b + " | " + m; };
        soru = [this](const QString& b, const QString& m) {
            olaylar << QStringLiteral("soru: ") + b + " | " + m;
            return evet;
        };
        kapanis_sorusu = [this]() {
            olaylar << QStringLiteral("kapanis");
            return kapanis;
        };
        dosya_sec = [this](const QString& b, const QString& v, const QString& s, bool k) {
            dosya_sorulari.append({b, v, s, k});
            return dosya_cevabi;
        };
    }
    // All message and question seams write into this one list, so a test can check the order
    // between them, for example the closing question before a warning.
    QStringList olaylar;
    QList<DosyaSorusu> dosya_sorulari;
    // Empty by default, which stands for a cancelled file dialog.
    QString dosya_cevabi;
    // The answer to every yes/no question; tests set it to false to decline.
    bool evet = true;
    // By default the closing question lets the command go on without saving, so a changed document
    // does not stop a test.
    QString kapanis = QStringLiteral("kaydetme");
};

// The log lines written while an instance lives.
class GunlukIzi {
public:
    // Remembers the current length of the log. Assigning a new GunlukIzi to an existing one moves
    // the mark to the present, which tests use between two steps.
    GunlukIzi() : yol_(gunluk::dosya_yolu()), bas_(QFileInfo(yol_).size()) {}
    // Opens the file afresh on each call, so it can be asked repeatedly and shows everything
    // logged up to that moment. Gives an empty list if the file cannot be opened.
    QStringList satirlar() const
    {
        QFile f(yol_);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        f.seek(bas_);
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    // Has to stay before bas_: members are initialised in the order of their declaration, and bas_
    // measures the file named by yol_.
    QString yol_;
    qint64 bas_;
};

// Answers the next modal dialog once it is shown.
void modal_cevapla(const std::function<void(QWidget*)>& f)
{
    // Kept on the heap because the function must be able to schedule itself again after
    // modal_cevapla has returned.
    auto* deneme = new std::function<void()>;
    *deneme = [f, deneme]() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) {
            // No dialog is open yet, so it looks again in 10 ms. The code under test may need
            // several turns of the event loop before the dialog appears.
            QTimer::singleShot(10, *deneme);
            return;
        }
        // The callback must close the dialog, since the call that opened it is waiting inside the
        // dialog's own event loop.
        f(w);
        // The timer runs a copy of the function, so deleting the stored one here does not pull it
        // away from under the running call.
        delete deneme;
    };
    // The delay of zero fires once an event loop runs, normally that of the dialog itself. The
    // helper therefore has to be called before the blocking call and not after it.
    QTimer::singleShot(0, *deneme);
}

// Clicks the real button instead of calling accept or reject, so the connection between button and
// dialog is tested too.
void tikla(QWidget* w, QDialogButtonBox::StandardButton dugme)
{
    QPushButton* b = w->findChild<QDialogButtonBox*>()->button(dugme);
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

QString ekran(const QString& ad)
{
    QDir().mkpath(QCoreApplication::applicationDirPath() + QStringLiteral("/ekran"));
    return QCoreApplication::applicationDirPath() + QStringLiteral("/ekran/") + ad;
}

// The defaults make an approved block, the kind ortak_blok_al hands over. Passing "taslak" as
// durum makes one that it leaves out.
Deger blok(const QString& kimlik, const QString& tur = QStringLiteral("paragraf"), const QString& tr = QStringLiteral("Metin"),
           const QString& durum = QStringLiteral("onayli"))
{
    return Deger{{"kimlik", json::s(kimlik)}, {"tur", json::s(tur)}, {"surum", 1}, {"durum", json::s(durum)},
                 {"metin", {{"tr", json::s(tr)}, {"en", "Text"}}}};
}

// Writes a document file straight to disk without a window, creating the folder if needed. The
// default id is meant for source documents; tests give the document they open a different one.
void belge_yaz(const QString& yol, const Deger& bloklar, const QString& kimlik = QStringLiteral("nkaynak01"))
{
    Deger v{{"bicim", json::s(nv::BICIM)}, {"kimlik", json::s(kimlik)}, {"tur", "teknik_sartname"}, {"surum", 3},
            {"bloklar", bloklar}};
    QDir().mkpath(QFileInfo(yol).absolutePath());
    ortak::dosya_yaz(yol, json::yaz_bayt(v));
}

// The block ids in document order. Compared with satirlar, which reads the ids from the list, it
// shows whether the list was refreshed after the blocks changed.
QStringList kimlikler(const belge::Belge& b)
{
    QStringList l;
    b.bloklar.her_biri([&](const Deger& x) { l << json::metin(json::alan(x, "kimlik")); });
    return l;
}

// Gives block ids and not display texts, and holds only the rows that pass the search and the
// filter.
QStringList satirlar(const AnaPencere& p)
{
    QStringList l;
    for (int r = 0; r < p.model->rowCount(); ++r)
        l << p.model->index(r).data(Qt::UserRole).toString();
    return l;
}

}  // namespace

class TestPencereAktar : public QObject {
    Q_OBJECT

    QTemporaryDir gecici;
    // A new folder for each test. The template folder below it is not created in advance, so tests
    // can check that a cancelled command does not create it.
    std::unique_ptr<QTemporaryDir> is;
    std::unique_ptr<QSettings> ayar;
    QString karvo_yani;  // veri/karvo beside the executable

    QString yol(const QString& ad) const { return is->filePath(ad); }
    QString taslaklar() const { return yol(QStringLiteral("taslaklar")); }

    // A document to save as a template: the user manual with a name.
    std::unique_ptr<Deneme> pencere(const Deger& belge_adi = Deger())
    {
        // The name is written directly into the cover and only when one is given; a null value
        // leaves the cover as the template made it.
        auto p = std::make_unique<Deneme>(ayar.get());
        if (!belge_adi.is_null())
            p->belge->kapak["belge_adi"] = belge_adi;
        return p;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(gecici.isValid());
        qputenv("TS_NUVEL_AILE", QByteArray(NV_AILE_PAKET));
        qputenv("TS_NUVEL_GUNLUK", QFile::encodeName(gecici.filePath(QStringLiteral("gunluk"))));
        QDir(gecici.path()).mkpath(QStringLiteral("xdg"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(gecici.filePath(QStringLiteral("xdg"))));
        qputenv("TS_NUVEL_PROGRAMDATA", "PD");
        qputenv("TS_NUVEL_TS_PROFIL", "bos");
        qputenv("TS_NUVEL_KARVO", "");
        karvo_yani = QCoreApplication::applicationDirPath() + QStringLiteral("/veri/karvo");
        // A copy left by an earlier run would give Karvo its validator, and aktar_reddedilir
        // depends on its absence. The reset on the next line follows the change of the folder, as
        // it does in karvo_uygula.
        QDir(karvo_yani).removeRecursively();
        karvo_bag::test::sifirla();
        sozluk_bag::test::sifirla();
        // Every window starts from a template, so the templates are copied before the first test
        // builds one.
        ortak::klasoru_kopyala(PAKET, taslak::KLASOR());
        gunluk::kur();
    }

    void init()
    {
        is = std::make_unique<QTemporaryDir>();
        QVERIFY(is->isValid());
        // With a store per test, a template folder chosen in one test does not reach the next.
        ayar = std::make_unique<QSettings>(yol(QStringLiteral("ayar.ini")), QSettings::IniFormat);
        // This is the folder used when the settings name none, as firma_klasoru checks.
        qputenv("TS_NUVEL_TASLAK", QFile::encodeName(taslaklar()));
    }

    void cleanup()
    {
        // The store goes first, because QSettings writes pending values when it is destroyed and
        // its file lies in the folder that is removed next.
        ayar.reset();
        is.reset();
    }

    void cleanupTestCase()
    {
        QDir(karvo_yani).removeRecursively();
        gunluk::kapat();
    }

    // ------------------------------------------------------------ saving a template

    void oneri_data()
    {
        // The columns are the name on the cover and the suggestion the name dialog should get. A
        // plain text fills the Turkish side and leaves the English one empty; a missing name gives
        // two empty texts.
        QTest::addColumn<Deger>("kapak");
        QTest::addColumn<Deger>("beklenen");
        QTest::newRow("ad yok") << Deger() << ortak::js("{'tr': '', 'en': ''}");
        QTest::newRow("düz") << Deger("X") << ortak::js("{'tr': 'X', 'en': ''}");
        QTest::newRow("iki dil") << ortak::js("{'tr': 'Kılavuz', 'en': 'Manual'}")
                                 << ortak::js("{'tr': 'Kılavuz', 'en': 'Manual'}");
    }
    void oneri()
    {
        QFETCH(Deger, kapak);
        QFETCH(Deger, beklenen);
        auto p = pencere();
        // Removed first, so that the row without a name really has none, whatever the template put
        // on the cover.
        p->belge->kapak.erase("belge_adi");
        if (!kapak.is_null())
            p->belge->kapak["belge_adi"] = kapak;
        QList<Deger> sorulan;
        p->taslak_adi_sor = [&](const Deger& o) {
            sorulan << o;
            // An empty optional is a cancelled dialog. After it there must be no message, no log
            // line and no template folder.
            return std::optional<Deger>();
        };
        const GunlukIzi iz;
        QVERIFY(!p->taslak_kaydet());
        QCOMPARE(sorulan.size(), 1);
        QCOMPARE(ortak::duz(sorulan.first()), ortak::duz(beklenen));
        QVERIFY(p->olaylar.isEmpty());
        QVERIFY(!QFileInfo::exists(taslaklar()));
        QVERIFY(iz.satirlar().isEmpty());
    }

    void ad_dialog()
    {
        auto p = pencere(ortak::js("{'tr': 'Pres', 'en': 'Press'}"));
        std::optional<Deger> cevap;
        // Cancelled: null.
        modal_cevapla([](QWidget* w) { tikla(w, QDialogButtonBox::Cancel); });
        QVERIFY(!p->taslak_adi_sor(ortak::js("{'tr': 'a'}")));

        // Filled and accepted: both texts trimmed; the dialog checks nothing.
        modal_cevapla([this](QWidget* w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("Taslak olarak kaydet"));
            QCOMPARE(w->findChild<QLabel*>()->text(), pencere::TASLAK_NOTU);
            const QList<QLineEdit*> alanlar = w->findChildren<QLineEdit*>();
            QCOMPARE(alanlar.size(), 2);
            QCOMPARE(alanlar[0]->text(), QStringLiteral("Pres"));
            // The dialog shows what it is handed and nothing else: the cover has "Press" as its
            // English name, but the suggestion passed in has no English text, so the field is
            // empty.
            QCOMPARE(alanlar[1]->text(), QString());
            alanlar[0]->setText(QStringLiteral("  Pres hattı "));
            alanlar[1]->setText(QStringLiteral(" "));
            QVERIFY(ortak::goruntu(w).save(ekran(QStringLiteral("taslak_adi.png"))));
            // "  Pres hattı " comes back as "Pres hattı" and the single blank as an empty text.
            tikla(w, QDialogButtonBox::Ok);
        });
        cevap = p->taslak_adi_sor(ortak::js("{'tr': 'Pres'}"));
        QVERIFY(cevap);
        QCOMPARE(ortak::duz(*cevap), ortak::duz(ortak::js("{'tr': 'Pres hattı', 'en': ''}")));
    }

    void bos_ad()
    {
        auto p = pencere();
        int n = 0;
        p->taslak_adi_sor = [&](const Deger&) {
            ++n;
            // The dialog accepts an empty Turkish name, so the refusal has to come from
            // taslak_kaydet. It warns once and does not ask again.
            return std::optional<Deger>(ortak::js("{'tr': '', 'en': 'Name'}"));
        };
        const GunlukIzi iz;
        QVERIFY(!p->taslak_kaydet());
        QCOMPARE(n, 1);
        QCOMPARE(p->olaylar, QStringList{QStringLiteral("uyari: ") + BAS + QStringLiteral("Taslağın Türkçe adı yazılmadı.")});
        QVERIFY(!QFileInfo::exists(taslaklar()));
        QVERIFY(iz.satirlar().isEmpty());
    }

    void kaydet_ve_ustune_yaz()
    {
        auto p = pencere();
        // Puts the document into a known state, unchanged and with one snapshot. Saving a template
        // is no edit of the document, so flag, undo stack and title must be the same afterwards.
        p->belge->degisti_mi = false;
        p->_baslik();
        p->_geri_kaydet();
        const QString baslik = p->windowTitle();
        const QString yeni_klasor = yol(QStringLiteral("ortak"));
        // The folder is read after the name: a setting changed meanwhile counts.
        p->taslak_adi_sor = [&](const Deger&) {
            // Runs while the name is being asked for. The file then landing in yeni_klasor shows
            // that the folder is not fixed at the start of the command.
            ayar->setValue(QStringLiteral("firma_taslak_klasoru"), yeni_klasor);
            return std::optional<Deger>(ortak::js("{'tr': 'Pres Hattı', 'en': 'Press line'}"));
        };
        GunlukIzi iz;
        const std::optional<QString> ilk = p->taslak_kaydet();
        QVERIFY(ilk);
        QCOMPARE(QFileInfo(*ilk).absolutePath(), yeni_klasor);
        QVERIFY(QFileInfo(*ilk).fileName().startsWith(QStringLiteral("f_")));
        QCOMPARE(p->olaylar.size(), 1);
        QCOMPARE(p->olaylar.first(), QStringLiteral("bilgi: ") + BAS
                                         + QStringLiteral("\"Pres Hattı\" firma taslağı olarak kaydedildi:\n") + *ilk
                                         + QStringLiteral("\nDosya ▸ Yeni menüsünde görünür."));
        QCOMPARE(iz.satirlar().filter(QStringLiteral("Firma taslağı kaydedildi")).size(), 1);
        QVERIFY(!p->belge->degisti_mi);
        QCOMPARE(p->_geri.size(), 1);
        QCOMPARE(p->windowTitle(), baslik);
        // Kept to prove later that the replaced template was moved aside byte for byte.
        const QByteArray ilk_icerik = ortak::dosya_oku(*ilk);

        // The same name in another case: the overwrite question; No changes nothing.
        p->olaylar.clear();
        // Differs from the saved name in letter case alone, which is enough to count as the same
        // template. The question quotes the saved spelling, not the one just typed.
        p->taslak_adi_sor = [](const Deger&) { return std::optional<Deger>(ortak::js("{'tr': 'pres hattı', 'en': ''}")); };
        p->evet = false;
        iz = GunlukIzi();
        QVERIFY(!p->taslak_kaydet());
        QCOMPARE(p->olaylar,
                 QStringList{QStringLiteral("soru: ") + BAS
                             + QStringLiteral("\"Pres Hattı\" adlı firma taslağı zaten var. Üzerine yazılsın mı? "
                                              "(Eskisi 'silinenler' klasörüne alınır.)")});
        QCOMPARE(QDir(yeni_klasor).entryList(QDir::Files), QStringList{QFileInfo(*ilk).fileName()});
        // The folder for replaced templates appears only once something is moved into it; a
        // declined question must not create it.
        QVERIFY(!QFileInfo::exists(yeni_klasor + QStringLiteral("/silinenler")));
        QVERIFY(iz.satirlar().isEmpty());

        // Yes: the same file, the previous one moved into silinenler.
        p->olaylar.clear();
        p->evet = true;
        const std::optional<QString> ikinci = p->taslak_kaydet();
        QVERIFY(ikinci);
        // Overwriting keeps the file path and therefore the template's place in the folder, while
        // its content takes the new spelling of the name.
        QCOMPARE(*ikinci, *ilk);
        QCOMPARE(json::metin(json::alan(json::oku(ortak::dosya_oku(*ikinci))["ad"], "tr")), QStringLiteral("pres hattı"));
        const QStringList eski = QDir(yeni_klasor + QStringLiteral("/silinenler")).entryList(QDir::Files);
        QCOMPARE(eski.size(), 1);
        QCOMPARE(ortak::dosya_oku(yeni_klasor + QStringLiteral("/silinenler/") + eski.first()), ilk_icerik);
        // The overwrite question and the notice that the template was saved.
        QCOMPARE(p->olaylar.size(), 2);
    }

    // ------------------------------------------------------------ removing a template

    void kaldir_yok()
    {
        auto p = pencere();
        bool soruldu = false;
        // Must stay unused: with nothing to choose from, the command tells the user so and ends
        // before the choice.
        p->taslak_sec = [&](const QList<TaslakGirdisi>&) {
            soruldu = true;
            return std::optional<TaslakGirdisi>();
        };
        QVERIFY(!p->firma_taslagi_kaldir());
        QVERIFY(!soruldu);
        QCOMPARE(p->olaylar,
                 QStringList{QStringLiteral("bilgi: ") + BAS + QStringLiteral("Firma taslağı yok (%1).").arg(taslaklar())});
        // Looking for templates does not create their folder.
        QVERIFY(!QFileInfo::exists(taslaklar()));
        // An empty folder likewise.
        QVERIFY(QDir().mkpath(taslaklar()));
        p->olaylar.clear();
        QVERIFY(!p->firma_taslagi_kaldir());
        QCOMPARE(p->olaylar.size(), 1);
    }

    void kaldir()
    {
        auto p = pencere();
        // Two templates of one name (one copied by hand), then a third.
        const QString a = firma_taslak::kaydet(*p->belge, ortak::js("{'tr': 'Aynı', 'en': ''}"), taslaklar(), *p->sz);
        const Deger v = json::oku(ortak::dosya_oku(a));
        Deger kopya = v;
        // The copy gets its own id and file name but keeps the display name, so two entries look
        // alike to the user. It is the last of the two in the listing, which the end of this test
        // relies on.
        kopya["kimlik"] = "f_ffffffff";
        ortak::dosya_yaz(taslaklar() + QStringLiteral("/f_ffffffff.json"), json::yaz_bayt(kopya));
        const QList<TaslakGirdisi> liste = firma_taslak::listele(taslaklar()).taslaklar;
        QCOMPARE(liste.size(), 2);

        // Cancelled choice, then a declined question: nothing moves.
        p->taslak_sec = [](const QList<TaslakGirdisi>&) { return std::optional<TaslakGirdisi>(); };
        const GunlukIzi iz;
        QVERIFY(!p->firma_taslagi_kaldir());
        QVERIFY(p->olaylar.isEmpty());
        // Picks an entry, so that this time the command reaches the question; evet declines it.
        p->taslak_sec = [](const QList<TaslakGirdisi>& l) { return std::optional<TaslakGirdisi>(l.last()); };
        p->evet = false;
        QVERIFY(!p->firma_taslagi_kaldir());
        QCOMPARE(p->olaylar, QStringList{QStringLiteral("soru: ") + BAS
                                         + QStringLiteral("\"Aynı\" firma taslağı kaldırılsın mı? (Silinmez, "
                                                          "'silinenler' klasörüne taşınır.)")});
        // Both templates are still in the folder.
        QCOMPARE(QDir(taslaklar()).entryList(QDir::Files).size(), 2);
        QVERIFY(iz.satirlar().isEmpty());

        // The default choice: OK gives the first entry of the chosen name.
        p->taslak_sec = [&](const QList<TaslakGirdisi>& l) {
            // Armed inside the seam, directly before the real choice dialog opens on the return
            // line below.
            modal_cevapla([](QWidget* w) {
                QCOMPARE(w->windowTitle(), nv::AD);
                auto* kutu = w->findChild<QComboBox*>();
                QCOMPARE(kutu->count(), 2);
                QCOMPARE(kutu->currentIndex(), 0);
                QVERIFY(!kutu->isEditable());
                // Both rows read "Aynı" and the choice goes by name, so picking the second row
                // still removes liste.first(). The two file checks below depend on this.
                kutu->setCurrentIndex(1);
                tikla(w, QDialogButtonBox::Ok);
            });
            return p->_taslak_secim_penceresi(l);
        };
        p->evet = true;
        p->olaylar.clear();
        const std::optional<QString> yeni = p->firma_taslagi_kaldir();
        QVERIFY(yeni);
        QVERIFY(p->olaylar.size() == 1 && p->olaylar.first().startsWith(QStringLiteral("soru: ")));
        // Removing means moving: the returned path lies in silinenler, not in the template folder.
        QCOMPARE(QFileInfo(*yeni).absolutePath(), taslaklar() + QStringLiteral("/silinenler"));
        QVERIFY(!QFileInfo::exists(liste.first().yol));
        QVERIFY(QFileInfo::exists(liste.last().yol));
        QCOMPARE(iz.satirlar().filter(QStringLiteral("Firma taslağı kaldırıldı")).size(), 1);

        // A file that stopped being a template: its message, and it stays.
        p->taslak_sec = [](const QList<TaslakGirdisi>& l) {
            // Damages the file after it was listed and before it is removed. The command has to
            // read it again: the question is still asked, then the reading error is shown and the
            // file is left where it is.
            ortak::dosya_yaz(l.first().yol, "{bozuk");
            return std::optional<TaslakGirdisi>(l.first());
        };
        p->olaylar.clear();
        QVERIFY(!p->firma_taslagi_kaldir());
        QCOMPARE(p->olaylar.size(), 2);
        QVERIFY2(p->olaylar[1].startsWith(QStringLiteral("uyari: ") + BAS + QStringLiteral("f_ffffffff.json okunamadı: ")),
                 qPrintable(p->olaylar[1]));
        QVERIFY(QFileInfo::exists(liste.last().yol));
    }

    // ------------------------------------------------------------ new document from a template

    void yeni_firma()
    {
        auto p = pencere(Deger("Pres"));
        const QString t = firma_taslak::kaydet(*p->belge, ortak::js("{'tr': 'Pres', 'en': ''}"), taslaklar(), *p->sz);
        // Without changes there would be no closing question, and "vazgec" below would have no
        // effect.
        p->belge->degisti_mi = true;
        const auto once = p->belge;

        p->kapanis = QStringLiteral("vazgec");
        const GunlukIzi iz;
        QVERIFY(!p->yeni_firma(t));
        // The pointers are compared, so this proves that the very same document object is still
        // installed and not an equal one.
        QCOMPARE(p->belge, once);

        p->kapanis = QStringLiteral("kaydetme");
        const QString bozuk = yol(QStringLiteral("f_00000000.json"));
        ortak::dosya_yaz(bozuk, "bozuk");
        p->olaylar.clear();
        QVERIFY(!p->yeni_firma(bozuk));
        QCOMPARE(p->olaylar.size(), 2);
        // The closing question comes before the template is read. A broken template is therefore
        // reported after the user has agreed to drop the changes, and the old document must
        // survive it.
        QCOMPARE(p->olaylar[0], QStringLiteral("kapanis"));
        QVERIFY2(p->olaylar[1].startsWith(QStringLiteral("uyari: ") + BAS + QStringLiteral("f_00000000.json okunamadı: ")),
                 qPrintable(p->olaylar[1]));
        QCOMPARE(p->belge, once);
        // Neither the cancelled nor the failed attempt has logged a new document.
        QVERIFY(iz.satirlar().isEmpty());

        QVERIFY(p->yeni_firma(t));
        QVERIFY(p->belge != once);
        // The new document is unsaved: marked as changed and without a path, so a later save
        // cannot write over the template file.
        QVERIFY(p->belge->degisti_mi);
        QVERIFY(!p->belge->yol);
        QCOMPARE(iz.satirlar().filter(QStringLiteral("Yeni belge")).size(), 1);
        QVERIFY2(iz.satirlar()
                     .filter(QStringLiteral("firma taslağı %1 · %2 blok")
                                 .arg(QFileInfo(t).fileName())
                                 .arg(p->belge->bloklar.size()))
                     .size() == 1,
                 qPrintable(iz.satirlar().join('\n')));
    }

    void firma_klasoru()
    {
        auto p = pencere();
        // Nothing is stored under firma_taslak_klasoru yet, so the default folder applies.
        QCOMPARE(p->firma_klasoru(), firma_taslak::varsayilan_klasor());
        QCOMPARE(p->firma_klasoru(), taslaklar());
        modal_cevapla([](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            QVERIFY(d);
            QCOMPARE(d->windowTitle(), QStringLiteral("Firma taslakları klasörü"));
            d->reject();
        });
        QCOMPARE(p->firma_klasoru_sec(), QString());
        // A cancelled choice must not store an empty path, which would replace the default folder.
        QVERIFY(!ayar->contains(QStringLiteral("firma_taslak_klasoru")));
        QCOMPARE(p->firma_klasoru(), taslaklar());

        const QString secilen = yol(QStringLiteral("ortak"));
        QVERIFY(QDir().mkpath(secilen));
        modal_cevapla([&](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            QVERIFY(d);
            d->setDirectory(secilen);
            d->selectFile(secilen);
            // QFileDialog declares accept as protected, but it is public in QDialog. The call
            // through the base class still reaches the QFileDialog version, since the method is
            // virtual.
            static_cast<QDialog*>(d)->accept();
        });
        const QString cevap = p->firma_klasoru_sec();
        // The canonical paths are compared because the temporary folder may be reached through a
        // symbolic link. The setting must hold exactly the text that was returned.
        QCOMPARE(QDir(cevap).canonicalPath(), QDir(secilen).canonicalPath());
        QCOMPARE(ayar->value(QStringLiteral("firma_taslak_klasoru")).toString(), cevap);
        QCOMPARE(p->firma_klasoru(), cevap);
    }

    // ------------------------------------------------------------ imports

    void aktar_vazgec_data()
    {
        // Both imports follow the same path when the file dialog is cancelled; the rows differ in
        // title and name filter.
        QTest::addColumn<bool>("karvo");
        QTest::addColumn<QString>("baslik");
        QTest::addColumn<QString>("suzgec");
        QTest::newRow("karvo") << true << "Karvo belge bilgisi" << "Karvo belge bilgisi (*.tbb.json)";
        QTest::newRow("pelko") << false << "Pelko test edilecek nesneler"
                               << "Pelko test edilecek nesneler (*.ttn.json)";
    }
    void aktar_vazgec()
    {
        QFETCH(bool, karvo);
        QFETCH(QString, baslik);
        QFETCH(QString, suzgec);
        auto p = pencere();
        // The folder used last must be offered as the starting point of the dialog.
        ayar->setValue(QStringLiteral("son_klasor"), QStringLiteral("/son"));
        const Deger once = p->belge->bloklar.json();
        const GunlukIzi iz;
        QVERIFY(!(karvo ? p->karvo_bilgisi_al() : p->pelko_al()));
        QCOMPARE(p->dosya_sorulari.size(), 1);
        QCOMPARE(p->dosya_sorulari[0].baslik, baslik);
        QCOMPARE(p->dosya_sorulari[0].varsayilan, QStringLiteral("/son"));
        QCOMPARE(p->dosya_sorulari[0].suzgec, suzgec);
        QVERIFY(!p->dosya_sorulari[0].kaydet);
        QVERIFY(p->olaylar.isEmpty());
        QVERIFY(iz.satirlar().isEmpty());
        QCOMPARE(p->belge->bloklar.json(), once);
    }

    void aktar_reddedilir()
    {
        auto p = pencere();
        // Sets up a clean document with one snapshot and keeps its full state, so that a refused
        // import can be shown to leave content, flag, undo stack and title alone.
        p->belge->degisti_mi = false;
        p->_baslik();
        p->_geri_kaydet();
        const Deger veri = p->belge->anlik();
        const QString baslik = p->windowTitle();

        // Pelko: a file that is not JSON.
        ortak::dosya_yaz(yol(QStringLiteral("x.ttn.json")), "bozuk");
        p->dosya_cevabi = yol(QStringLiteral("x.ttn.json"));
        GunlukIzi iz;
        QVERIFY(!p->pelko_al());
        QCOMPARE(p->olaylar.size(), 1);
        QVERIFY2(p->olaylar[0].startsWith(QStringLiteral("uyari: ") + BAS
                                          + QStringLiteral("Test edilecek nesneler alınmadı:\nx.ttn.json okunamadı: ")),
                 qPrintable(p->olaylar[0]));
        QCOMPARE(iz.satirlar().filter(QStringLiteral("Pelko test edilecek nesneler alınmadı")).size(), 1);
        QCOMPARE(ortak::duz(p->belge->anlik()), ortak::duz(veri));
        QVERIFY(!p->belge->degisti_mi);
        // Still the one snapshot taken above: a refusal neither adds one nor clears the stack,
        // whereas a completed import clears it.
        QCOMPARE(p->_geri.size(), 1);
        QCOMPARE(p->windowTitle(), baslik);
        // The folder of a file that was refused is not remembered for the next dialog.
        QCOMPARE(ayar->value(QStringLiteral("son_klasor")).toString(), QString());

        // Karvo without its validator: the sentence of the link.
        ortak::dosya_yaz(yol(QStringLiteral("d.tbb.json")), "{}");
        p->olaylar.clear();
        iz = GunlukIzi();
        QVERIFY(!p->karvo_bilgisi_al(yol(QStringLiteral("d.tbb.json"))));
        // The expected sentence comes from the link itself, so the test does not repeat its
        // wording.
        const QStringList hatalar = karvo_bag::bilgi_oku(yol(QStringLiteral("d.tbb.json"))).hatalar;
        QCOMPARE(hatalar.size(), 1);
        QCOMPARE(p->olaylar, QStringList{QStringLiteral("uyari: ") + BAS + QStringLiteral("Belge bilgisi alınmadı:\n")
                                         + hatalar.first()});
        QCOMPARE(iz.satirlar().filter(QStringLiteral("Karvo belge bilgisi alınmadı")).size(), 1);
        // The single entry is the Pelko request from the first step.
        QVERIFY(p->dosya_sorulari.size() == 1);  // a path given: no dialog

        // Twenty problems: fifteen shown, five logged.
        Deger v = json::oku(ortak::dosya_oku(VERI + QStringLiteral("/pelko_bag/ornek.ttn.json")));
        Deger nesneler = Deger::array();
        // Each of the 20 objects is malformed and causes at least one problem, which exceeds both
        // limits checked below.
        for (int i = 0; i < 20; ++i)
            nesneler.push_back(Deger{{"tanitma", json::s(QStringLiteral("-K%1").arg(i))}, {"tur", 5}});
        v["nesneler"] = nesneler;
        ortak::dosya_yaz(yol(QStringLiteral("y.ttn.json")), json::yaz_bayt(v));
        const QStringList yirmi = pelko_bag::bilgi_oku(yol(QStringLiteral("y.ttn.json"))).hatalar;
        QVERIFY2(yirmi.size() >= 20, qPrintable(yirmi.join('\n')));
        p->olaylar.clear();
        iz = GunlukIzi();
        QVERIFY(!p->pelko_al(yol(QStringLiteral("y.ttn.json"))));
        // The warning shows the problems at index 0 to 14, one per line.
        QCOMPARE(p->olaylar, QStringList{QStringLiteral("uyari: ") + BAS
                                         + QStringLiteral("Test edilecek nesneler alınmadı:\n")
                                         + yirmi.mid(0, 15).join('\n')});
        const QStringList log = iz.satirlar().filter(QStringLiteral("Pelko test edilecek nesneler alınmadı"));
        QCOMPARE(log.size(), 1);
        // The log line joins the first five with semicolons; the sixth, at index 5, must not be in
        // it.
        QVERIFY2(log.first().contains(yirmi.mid(0, 5).join(QStringLiteral("; "))), qPrintable(log.first()));
        QVERIFY(!log.first().contains(yirmi.at(5)));
    }

    void pelko_uygula()
    {
        auto p = pencere();
        // The object list belongs in a test report, so the default user manual is replaced first,
        // without a closing question.
        QVERIFY(p->yeni(QStringLiteral("test_raporu"), false));
        const QString dosya = yol(QStringLiteral("hat.ttn.json"));
        QVERIFY(QFile::copy(VERI + QStringLiteral("/pelko_bag/ornek.ttn.json"), dosya));
        // The expected preview, computed on a copy.
        belge::Belge kopya = *p->belge;
        const pelko_bag::ObjectsListRead r = pelko_bag::bilgi_oku(dosya);
        // The preview runs on a copy, so the window's document is still untouched when the command
        // computes its own. Both must lead to the same text and counts.
        const pelko_bag::ObjectsListPreview o = pelko_bag::onizleme(kopya, r);
        QVERIFY(o.hatalar.isEmpty());
        const QString secili = kimlikler(*p->belge).at(1);
        // Selects the second block instead of the first, so that keeping the selection can be told
        // apart from falling back to the top.
        p->sec(secili);
        p->_geri_kaydet();

        // Declined: nothing changes.
        p->evet = false;
        const Deger once = p->belge->anlik();
        GunlukIzi iz;
        QVERIFY(!p->pelko_al(dosya));
        // The whole question is compared: the preview text followed by the closing line.
        QCOMPARE(p->olaylar, QStringList{QStringLiteral("soru: Pelko test edilecek nesneler | ")
                                         + pelko_bag::onizleme_metni(o, r) + QStringLiteral("\n\nAlınsın mı?")});
        QCOMPARE(ortak::duz(p->belge->anlik()), ortak::duz(once));
        // The snapshot made before the command survives a declined import.
        QCOMPARE(p->_geri.size(), 1);
        QVERIFY(iz.satirlar().isEmpty());

        p->evet = true;
        QVERIFY(p->pelko_al(dosya));
        // An accepted import empties the undo stack, so undo cannot step back behind it.
        QVERIFY(p->_geri.isEmpty());
        QVERIFY(p->belge->degisti_mi);
        QVERIFY(p->windowTitle().contains(QStringLiteral(" *")));
        QCOMPARE(p->kimlik, std::optional<QString>(secili));
        QCOMPARE(satirlar(*p), kimlikler(*p->belge));
        const QStringList log = iz.satirlar().filter(QStringLiteral("Pelko test edilecek nesneler"));
        QCOMPARE(log.size(), 1);
        // The counts of added, changed and removed objects come from the preview. The sign before
        // the last one is the typographic minus, not a hyphen.
        QVERIFY2(log.first().contains(QStringLiteral("hat.ttn.json · 0a1b2c3d4e5f · +%1 ~%2 \u2212%3 nesne")
                                          .arg(o.eklenen.size())
                                          .arg(o.degisen.size())
                                          .arg(o.cikan.size())),
                 qPrintable(log.first()));
        // The cover tab shows the supply value now locked.
        bool bulundu = false;
        // Reads the form field and not the document, so the check also covers the refresh of the
        // cover tab after the import. Fields are keyed by a pair whose first part is the cover
        // key.
        for (const auto& [anahtar, alan] : p->kapak_alani)
            if (anahtar.first == QLatin1String("besleme_gerilimi"))
                bulundu = alan->text() == QStringLiteral("400 V 3~ + PE");
        QVERIFY(bulundu);
    }

    void karvo_uygula()
    {
        QDir().mkpath(karvo_yani);
        // Puts the validator beside the executable. The files must be complete before the reset
        // that follows, and the reset before the first reading of a Karvo file.
        for (const QString& ad : QDir(KARVO_PAKET).entryList(QDir::Files))
            QVERIFY(QFile::copy(QDir(KARVO_PAKET).filePath(ad), QDir(karvo_yani).filePath(ad)));
        karvo_bag::test::sifirla();
        auto p = pencere();  // the user manual, with its residual-risk place
        const QString dosya = yol(QStringLiteral("dosya.tbb.json"));
        QVERIFY(QFile::copy(VERI + QStringLiteral("/karvo/BLG-2026-0112.tbb.json"), dosya));
        const karvo_bag::ManagementInfoRead r = karvo_bag::bilgi_oku(dosya);
        QVERIFY2(r.hatalar.isEmpty(), qPrintable(r.hatalar.join('\n')));
        // Runs the complete import on a copy, preview and application. This yields the blocks that
        // will be deleted, the counts and the document number before the window does the same.
        belge::Belge kopya = *p->belge;
        karvo_bag::ManagementPreview o = karvo_bag::onizleme(kopya, r);
        QVERIFY2(o.hatalar.isEmpty(), qPrintable(o.hatalar.join('\n')));
        karvo_bag::uygula(kopya, r, o);
        QVERIFY(!o.silinecek.isEmpty());
        // The selected block is deleted by the import: the first is selected.
        p->sec(o.silinecek.first());
        QCOMPARE(p->kimlik, std::optional<QString>(o.silinecek.first()));
        p->_geri_kaydet();

        const GunlukIzi iz;
        QVERIFY(p->karvo_bilgisi_al(dosya));
        QCOMPARE(p->olaylar.size(), 1);
        QVERIFY(p->olaylar[0].startsWith(QStringLiteral("soru: Karvo belge bilgisi | ")));
        QVERIFY(p->olaylar[0].endsWith(QStringLiteral("\n\nAlınsın mı?")));
        QVERIFY(p->_geri.isEmpty());
        QCOMPARE(p->kimlik, std::optional<QString>(kimlikler(*p->belge).first()));
        // The list has been rebuilt from the new blocks, without rows for deleted ones.
        QCOMPARE(satirlar(*p), kimlikler(*p->belge));
        QVERIFY(p->windowTitle().contains(QStringLiteral(" *")));
        const QStringList log = iz.satirlar().filter(QStringLiteral("Karvo belge bilgisi"));
        QCOMPARE(log.size(), 1);
        // Taken from the copy's cover, where the import has already written the number that the
        // log line must show.
        const QString no = karvo_bag::yazi(kopya.kapak["belge_no"]);
        QVERIFY(no.startsWith(QStringLiteral("TR ")));
        QVERIFY2(log.first().contains(QStringLiteral("dosya.tbb.json · %1 · +%2 ~%3 madde")
                                          .arg(no)
                                          .arg(o.ekle.size())
                                          .arg(o.degisen.size())),
                 qPrintable(log.first()));
        // Takes the validator away again, so that tests running later find Karvo without one, as
        // after initTestCase.
        QDir(karvo_yani).removeRecursively();
        karvo_bag::test::sifirla();
    }

    // ------------------------------------------------------------ shared blocks

    void ortak_kaynak_sorunlari()
    {
        auto p = pencere();
        int pencere_sayisi = 0;
        // Replaces the block chooser by a counter that chooses nothing. The counter shows at which
        // point the command gives up.
        p->blok_sec_penceresi = [&](const belge::Belge&, const QList<const Deger*>&) {
            ++pencere_sayisi;
            return QStringList();
        };
        ayar->setValue(QStringLiteral("son_klasor"), QStringLiteral("/son"));
        const GunlukIzi iz;
        // The file dialog cancelled.
        QVERIFY(p->ortak_blok_al().isEmpty());
        QCOMPARE(p->dosya_sorulari.size(), 1);
        QCOMPARE(p->dosya_sorulari[0].baslik, QStringLiteral("Ortak blok kaynağı"));
        QCOMPARE(p->dosya_sorulari[0].varsayilan, QStringLiteral("/son"));
        QCOMPARE(p->dosya_sorulari[0].suzgec, QStringLiteral("NUVEL belgesi (*.tnvl)"));
        QVERIFY(!p->dosya_sorulari[0].kaydet);
        QVERIFY(p->olaylar.isEmpty());

        // A damaged source: a record that is no document, then a file that
        // is not JSON (the document model's own message).
        ortak::dosya_yaz(yol(QStringLiteral("bozuk.tnvl")),
                         QByteArray("{\"bicim\": \"") + nv::BICIM.toUtf8() + "\", \"bloklar\": 5}");
        // The format name is right but bloklar is a number, so the file parses and then fails as a
        // document. The two damaged files lead to differently worded warnings.
        QVERIFY(p->ortak_blok_al(yol(QStringLiteral("bozuk.tnvl"))).isEmpty());
        ortak::dosya_yaz(yol(QStringLiteral("json.tnvl")), "{bozuk");
        QVERIFY(p->ortak_blok_al(yol(QStringLiteral("json.tnvl"))).isEmpty());
        QCOMPARE(p->olaylar.size(), 2);
        QVERIFY2(p->olaylar[0].startsWith(QStringLiteral("uyari: ") + BAS
                                          + QStringLiteral("Kaynak belge açılamadı: bozuk.tnvl (")),
                 qPrintable(p->olaylar[0]));
        QVERIFY2(p->olaylar[1].startsWith(QStringLiteral("uyari: ") + BAS + QStringLiteral("Belge açılamadı: json.tnvl (")),
                 qPrintable(p->olaylar[1]));
        // None of the failed sources has cost a snapshot.
        QVERIFY(p->_geri.isEmpty());

        // No approved block: no chooser.
        belge_yaz(yol(QStringLiteral("taslak.tnvl")),
                  Deger::array({blok("bAAAAAAAA", "paragraf", "a", "taslak")}));
        p->olaylar.clear();
        QVERIFY(p->ortak_blok_al(yol(QStringLiteral("taslak.tnvl"))).isEmpty());
        QCOMPARE(p->olaylar, QStringList{QStringLiteral("uyari: ") + BAS
                                         + QStringLiteral("Kaynak belgede onaylı blok yok (yalnız onaylı blok alınır).")});
        // With no approved block in the source the chooser would be empty, so it must not open.
        QCOMPARE(pencere_sayisi, 0);

        // Nothing chosen, or an empty list given: nothing taken, no snapshot.
        belge_yaz(yol(QStringLiteral("kaynak.tnvl")), Deger::array({blok("bAAAAAAAA")}));
        p->olaylar.clear();
        QVERIFY(p->ortak_blok_al(yol(QStringLiteral("kaynak.tnvl"))).isEmpty());
        QCOMPARE(pencere_sayisi, 1);
        // An empty list passed in counts as a choice already made: the chooser stays closed and
        // nothing is taken. Leaving the argument out, as above, opens it.
        QVERIFY(p->ortak_blok_al(yol(QStringLiteral("kaynak.tnvl")), QStringList()).isEmpty());
        QCOMPARE(pencere_sayisi, 1);
        QVERIFY(p->_geri.isEmpty());
        QVERIFY(p->olaylar.isEmpty());
        QVERIFY(iz.satirlar().isEmpty());
    }

    void secim_penceresi()
    {
        auto p = pencere();
        // 89 letters and one emoji make 90 code points but 91 UTF-16 units. The row text is cut
        // after 90 code points, which is why left(91) is expected below and the emoji stays whole.
        const QString uzun = QString(89, QLatin1Char('a')) + QString::fromUtf8("😀") + QString(110, QLatin1Char('b'));
        belge_yaz(yol(QStringLiteral("kaynak.tnvl")),
                  Deger::array({blok("bAAAAAAAA", "madde", "Bir"), blok("bBBBBBBBB", "bilinmez", "İki"),
                                blok("bCCCCCCCC", "paragraf", uzun), blok("bDDDDDDDD", "paragraf", "Dört")}));
        // Has to outlive the pointers collected below, which point at its own blocks.
        const belge::Belge kaynak = belge::Belge::ac(yol(QStringLiteral("kaynak.tnvl")));
        QList<const Deger*> bloklar;
        for (int i = 0; i < kaynak.bloklar.size(); ++i)
            bloklar << &kaynak.bloklar[i];

        // Rows, then the third and the first Ctrl-clicked: ids in row order.
        modal_cevapla([&](QWidget* w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("kaynak.tnvl — ortak blok seç"));
            auto* l = w->findChild<QListWidget*>();
            QCOMPARE(l->count(), 4);
            // Nothing is chosen in advance, so pressing OK at once takes no block.
            QVERIFY(l->selectedItems().isEmpty());
            QCOMPARE(l->item(0)->text(), QStringLiteral("Madde — Bir"));
            QCOMPARE(l->item(1)->text(), QStringLiteral("bilinmez — İki"));
            QCOMPARE(l->item(2)->text(), QStringLiteral("Paragraf — ") + uzun.left(91));
            QCOMPARE(l->item(3)->data(Qt::UserRole).toString(), QStringLiteral("bDDDDDDDD"));
            QCOMPARE(l->selectionMode(), QAbstractItemView::ExtendedSelection);
            // The rows are clicked in the order third, first, but the result lists them first,
            // third: the order of the rows counts and not that of the clicks. The control key
            // keeps the earlier row selected.
            QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              l->visualItemRect(l->item(2)).center());
            QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              l->visualItemRect(l->item(0)).center());
            QVERIFY(ortak::goruntu(w).save(ekran(QStringLiteral("ortak_blok_sec.png"))));
            tikla(w, QDialogButtonBox::Ok);
        });
        QCOMPARE(p->blok_sec_penceresi(kaynak, bloklar), (QStringList{"bAAAAAAAA", "bCCCCCCCC"}));

        // OK without a row, and Cancel after choosing: nothing.
        modal_cevapla([](QWidget* w) { tikla(w, QDialogButtonBox::Ok); });
        QVERIFY(p->blok_sec_penceresi(kaynak, bloklar).isEmpty());
        modal_cevapla([](QWidget* w) {
            // A selected row must not leak out of a cancelled dialog.
            w->findChild<QListWidget*>()->item(1)->setSelected(true);
            tikla(w, QDialogButtonBox::Cancel);
        });
        QVERIFY(p->blok_sec_penceresi(kaynak, bloklar).isEmpty());
    }

    void ortak_al()
    {
        auto p = pencere();
        // An open document of seven blocks, the one at position 4 selected.
        belge_yaz(yol(QStringLiteral("acik.tnvl")),
                  Deger::array({blok("b00000000"), blok("b11111111"), blok("b22222222"), blok("b33333333"),
                                blok("b44444444"), blok("b55555555"), blok("b66666666")}),
                  QStringLiteral("nacik0001"));
        QVERIFY(p->ac(yol(QStringLiteral("acik.tnvl"))));
        // The blocks taken go directly behind the selected one: with position 4 selected, they
        // land at 5 and 6.
        p->sec(QStringLiteral("b44444444"));
        belge_yaz(yol(QStringLiteral("kaynak.tnvl")),
                  Deger::array({blok("bAAAAAAAA", "paragraf", "Bir"), blok("bBBBBBBBB", "madde", "İki"),
                                blok("bCCCCCCCC", "paragraf", "Üç")}));
        QList<QStringList> sunulan;
        // Records what is offered, then chooses the first and the third of the three approved
        // blocks.
        p->blok_sec_penceresi = [&](const belge::Belge&, const QList<const Deger*>& bloklar) {
            QStringList l;
            for (const Deger* b : bloklar)
                l << json::metin(json::alan(*b, "kimlik"));
            sunulan << l;
            return QStringList{"bAAAAAAAA", "bCCCCCCCC"};
        };
        const GunlukIzi iz;
        const QList<Deger*> yeni = p->ortak_blok_al(yol(QStringLiteral("kaynak.tnvl")));
        QCOMPARE(sunulan, (QList<QStringList>{{"bAAAAAAAA", "bBBBBBBBB", "bCCCCCCCC"}}));
        QCOMPARE(yeni.size(), 2);
        const QStringList k = kimlikler(*p->belge);
        // Seven blocks plus two copies.
        QCOMPARE(k.size(), 9);
        QCOMPARE(k.at(5), json::metin(json::alan(*yeni[0], "kimlik")));
        QCOMPARE(k.at(6), json::metin(json::alan(*yeni[1], "kimlik")));
        QCOMPARE(json::metin(json::alan(*yeni[1], "metin")["tr"]), QStringLiteral("Üç"));
        // The first of the copied blocks becomes the selected one.
        QCOMPARE(p->kimlik, std::optional<QString>(k.at(5)));
        QCOMPARE(satirlar(*p), k);
        // One snapshot covers the whole command, so a single undo takes back both copies.
        QCOMPARE(p->_geri.size(), 1);
        QVERIFY(p->windowTitle().startsWith(QStringLiteral("acik.tnvl *")));
        const QStringList log = iz.satirlar().filter(QStringLiteral("Ortak blok"));
        QCOMPARE(log.size(), 1);
        QVERIFY2(log.first().contains(QStringLiteral("kaynak.tnvl · 2 blok")), qPrintable(log.first()));
        QVERIFY(p->olaylar.isEmpty());

        // Nothing selected: appended in the order given.
        p->kimlik.reset();
        const QList<Deger*> sonda = p->ortak_blok_al(yol(QStringLiteral("kaynak.tnvl")), QStringList{"bCCCCCCCC", "bBBBBBBBB"});
        QCOMPARE(sonda.size(), 2);
        // The nine earlier blocks keep their positions and the copies take 9 and 10. They follow
        // the order of the list passed in, C before B, and not the order in the source.
        QCOMPARE(kimlikler(*p->belge).mid(9), (QStringList{json::metin(json::alan(*sonda[0], "kimlik")),
                                                            json::metin(json::alan(*sonda[1], "kimlik"))}));
        QCOMPARE(json::metin(json::alan(*sonda[0], "metin")["tr"]), QStringLiteral("Üç"));
    }

    void ortak_red()
    {
        auto p = pencere();
        belge_yaz(yol(QStringLiteral("acik.tnvl")), Deger::array({blok("b00000000"), blok("b11111111")}),
                  QStringLiteral("nacik0001"));
        QVERIFY(p->ac(yol(QStringLiteral("acik.tnvl"))));
        int pencere_sayisi = 0;
        p->blok_sec_penceresi = [&](const belge::Belge&, const QList<const Deger*>&) {
            ++pencere_sayisi;
            return QStringList{"b00000000"};
        };
        const GunlukIzi iz;
        // The document's own file: the chooser, then the refusal; the snapshot stays.
        QVERIFY(p->ortak_blok_al(yol(QStringLiteral("acik.tnvl"))).isEmpty());
        // The refusal comes after the choice, so the chooser has been opened once.
        QCOMPARE(pencere_sayisi, 1);
        QCOMPARE(p->olaylar,
                 QStringList{QStringLiteral("uyari: ") + BAS + QStringLiteral("Belge kendisinden ortak blok alamaz.")});
        // The snapshot is taken before the copying starts and is not withdrawn when the source is
        // refused, although nothing has changed.
        QCOMPARE(p->_geri.size(), 1);
        QCOMPARE(p->belge->bloklar.size(), 2);
        QVERIFY(!p->belge->degisti_mi);

        // A refusal after one copy: the list matches the blocks, the title
        // shows the change, one undo removes the copy.
        belge_yaz(yol(QStringLiteral("kaynak.tnvl")), Deger::array({blok("bAAAAAAAA")}));
        p->sec(QStringLiteral("b00000000"));
        p->olaylar.clear();
        // The first id is copied before the second is found to be unknown. The return value is
        // empty all the same, so it does not tell the caller that a block was added.
        QVERIFY(p->ortak_blok_al(yol(QStringLiteral("kaynak.tnvl")), QStringList{"bAAAAAAAA", "bZZZZZZZZ"}).isEmpty());
        QCOMPARE(p->olaylar,
                 QStringList{QStringLiteral("uyari: ") + BAS + QStringLiteral("Kaynakta onaylı blok değil: bZZZZZZZZ")});
        // Two blocks plus the one copied before the refusal.
        QCOMPARE(p->belge->bloklar.size(), 3);
        QCOMPARE(satirlar(*p), kimlikler(*p->belge));
        QVERIFY(p->windowTitle().startsWith(QStringLiteral("acik.tnvl *")));
        // One snapshot from the refused own file and one from this call. Undo uses the newer one,
        // which holds the two original blocks.
        QCOMPARE(p->_geri.size(), 2);
        QVERIFY(p->geri_al());
        QCOMPARE(kimlikler(*p->belge), (QStringList{"b00000000", "b11111111"}));
        // Neither refused command leaves an entry for blocks taken, not even the one that copied a
        // block.
        QVERIFY(iz.satirlar().filter(QStringLiteral("Ortak blok")).isEmpty());
    }
};

QTEST_MAIN(TestPencereAktar)
#include "test_pencere_aktar.moc"
