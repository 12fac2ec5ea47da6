// The main window's menu bar, its New submenu, and the program started in
// this process.
#include <QtTest>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>

#include "nv/belge.h"
#include "nv/gunluk.h"
#include "nv/nv.h"
#include "nv/sozluk_bag.h"
#include "nv/taslak.h"
#include "ortak.h"
#include "pencere/bul_pencere.h"
#include "pencere/pencere.h"
#include "pencere/revizyon_pencere.h"
#include "program/tessal_nuvel.h"

using namespace nv;
using nv::json::Deger;
using pencere::AnaPencere;

namespace {

// Drives the main window by triggering menu actions found by their text, then compares what the
// window, the settings and the log show. The window tests build a fresh window in pencere_yap,
// whose dialogs and pickers are callbacks that record or answer at once, so nothing waits for a
// user. Where a real modal window can open, a ModalCevap closes it from a timer. The tests share
// one temporary folder, one settings object and the answer to the close question, so a test that
// changes these sets them back or sets what it needs first. The last tests run the program's own
// main inside this process.
const QString PAKET = QStringLiteral(NV_PAKET_TASLAKLAR);
const QString U = QStringLiteral("\u2026");

// A menu as lines: "text|shortcut" per item ("text>" for a submenu), "-" per separator.
QStringList satirlar(const QMenu* menu)
{
    // Shortcuts are written as portable text, so the expected strings do not depend on platform or
    // language. An item without a shortcut ends in a bare "|", and a submenu is written without
    // any shortcut it might have.
    QStringList l;
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator())
            l << QStringLiteral("-");
        else if (a->menu())
            l << a->text() + QLatin1Char('>');
        else
            l << a->text() + QLatin1Char('|') + a->shortcut().toString(QKeySequence::PortableText);
    }
    return l;
}

// The text must match exactly, with its "&" mnemonic marks. The result is null when no entry
// matches or the matching one holds no menu.
QMenu* menu(const AnaPencere& p, const QString& ad)
{
    for (QAction* a : p.menuBar()->actions())
        if (a->text() == ad)
            return a->menu();
    return nullptr;
}

// Exact match again, including "&" and a trailing ellipsis; the first of several equal texts wins,
// and null means none.
QAction* oge(const QMenu* m, const QString& yazi)
{
    for (QAction* a : m->actions())
        if (a->text() == yazi)
            return a;
    return nullptr;
}

// The item at the end of a path of menu texts from the menu bar.
QAction* yoldaki(const AnaPencere& p, const QStringList& yol)
{
    // The first text picks a menu of the bar, the middle ones descend, and the last is the item
    // itself. For {"&Dosya", "&PDF yaz", "Türkçe"} the loop runs once, for "&PDF yaz"; for a path
    // of two texts it does not run. A step that is not found makes m null, which ends the loop and
    // gives a null result.
    QMenu* m = menu(p, yol.first());
    for (int i = 1; m && i < yol.size() - 1; ++i) {
        QAction* a = oge(m, yol[i]);
        m = a ? a->menu() : nullptr;
    }
    return m ? oge(m, yol.last()) : nullptr;
}

QByteArray firma_sablonu(const QString& kimlik, const QString& ad)
{
    // The smallest company template the tests need: no blocks and an empty cover. Callers store it
    // in a file named after the same kimlik, and only the Turkish name varies, since that is what
    // the New submenu shows.
    Deger t{{"bicim", 1},          {"kimlik", json::s(kimlik)},
            {"tur", "genel_tanim"}, {"ad", {{"tr", json::s(ad)}, {"en", "Name"}}},
            {"kaynak", "firma"},    {"kapak", Deger::object()},
            {"bloklar", Deger::array()}};
    return QByteArray::fromStdString(t.dump());
}

// The log keeps growing from test to test, so callers count before and after an action and compare
// the difference, not an absolute number.
int say(const QString& samanlik, const QString& igne) { return samanlik.count(igne); }

QString gunluk_metni()
{
    // Reads the whole log from disk on every call, so lines written since the last call are seen.
    // A log that cannot be opened gives an empty text, and counts in it are then 0.
    QFile f(gunluk::dosya_yolu());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Answers every modal box by closing it, recording its text (the title of
// any other modal window), while alive.
struct ModalCevap {
    QStringList kayit;
    QStringList basliklar;
    // The document's kind, with " (dosyalı)" added when it has a path. An expected value without
    // that suffix therefore also says that the document belongs to no file.
    QString son_belge;
    // Declared last, so it is destroyed first: no tick can reach the lists above after they are
    // gone, although the lambdas hold a plain this.
    QTimer zaman;
    ModalCevap()
    {
        // A modal window runs its own event loop inside the call that opened it. The timer fires
        // in that loop, which is how a blocked trigger() or main() gets going again.
        zaman.setInterval(100);
        // One tick handles just the active modal window. If another lies beneath it, that one
        // becomes active and is closed by a later tick.
        QObject::connect(&zaman, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w)
                return;
            if (auto* kutu = qobject_cast<QMessageBox*>(w))
                kayit << kutu->text();
            else
                basliklar << w->windowTitle();
            w->close();
        });
        // The document a shown main window holds, seen by every tick.
        QObject::connect(&zaman, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* ana = dynamic_cast<AnaPencere*>(w); ana && ana->isVisible() && ana->belge)
                    son_belge = ana->belge->tur + (ana->belge->yol ? QStringLiteral(" (dosyalı)") : QString());
        });
        zaman.start();
    }
};

}  // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase first and
// cleanupTestCase last. A slot named with "_data" supplies the rows for the test of the same name,
// and the members keep their values between tests.
class TestPencereMenu : public QObject {
    Q_OBJECT

    QTemporaryDir gecici;
    // Every window gets this as a raw pointer. The fixture owns it and the windows are locals of
    // the tests, so it outlives them.
    std::unique_ptr<QSettings> ayar;
    QStringList bilgiler;
    QStringList uyarilar;
    // What kapanis_sorusu answers: "vazgec" keeps the window and its document, "kaydetme" lets the
    // window close without saving. It carries over to the next test.
    QString kapanis = QStringLiteral("vazgec");
    int kapanis_sayisi = 0;

    std::unique_ptr<AnaPencere> pencere_yap()
    {
        // Builds a window that never waits for input: questions are answered no and messages are
        // only collected. Tests may replace any of these callbacks afterwards, as cagrilar does.
        auto p = std::make_unique<AnaPencere>(ayar.get());
        p->bilgi = [this](const QString& b, const QString& m) { bilgiler << b + QStringLiteral(" | ") + m; };
        p->uyari = [this](const QString& b, const QString& m) { uyarilar << b + QStringLiteral(" | ") + m; };
        p->soru = [](const QString&, const QString&) { return false; };
        // Counts before answering, so a test can tell that the question was put even when the
        // answer changes nothing.
        p->kapanis_sorusu = [this] {
            ++kapanis_sayisi;
            return kapanis;
        };
        // An empty path is what a cancelled file dialog returns, so actions that need a file stop
        // here.
        p->dosya_sec = [](const QString&, const QString&, const QString&, bool) { return QString(); };
        p->klasor_sec = [](const QString&, const QString&) { return QString(); };
        return p;
    }

    // Only names the path. Tests create or remove the folder themselves, because a missing folder
    // is one of the tested cases.
    QString firma_klasoru() const { return gecici.filePath(QStringLiteral("firma")); }

private slots:
    void initTestCase()
    {
        QVERIFY(gecici.isValid());
        // The environment comes first: the dictionary, the log and the windows used below are set
        // up only after it names folders belonging to the test.
        qputenv("TS_NUVEL_AILE", QByteArray(NV_AILE_PAKET));
        qputenv("TS_NUVEL_GUNLUK", QFile::encodeName(gecici.filePath(QStringLiteral("gunluk"))));
        QDir(gecici.path()).mkpath(QStringLiteral("xdg"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(gecici.filePath(QStringLiteral("xdg"))));
        sozluk_bag::test::sifirla();
        // Later tests damage a built-in template and add one, so they work on a copy of PAKET in
        // taslak::KLASOR().
        ortak::klasoru_kopyala(PAKET, taslak::KLASOR());
        gunluk::kur();
        // An INI file in the temporary folder keeps the user's own settings out of the results and
        // unchanged.
        ayar = std::make_unique<QSettings>(gecici.filePath(QStringLiteral("ayar.ini")), QSettings::IniFormat);
        ayar->setValue(QStringLiteral("firma_taslak_klasoru"), firma_klasoru());
    }

    // Closes the log before the fixture goes away, and with it the temporary folder that
    // TS_NUVEL_GUNLUK points into.
    void cleanupTestCase() { gunluk::kapat(); }

    void menu_cubugu()
    {
        auto p = pencere_yap();
        QStringList ust;
        for (QAction* a : p->menuBar()->actions())
            ust << a->text();
        QCOMPARE(ust, (QStringList{"&Dosya", "&Düzen", "&Blok", "&Ayarlar", "&Revizyon", "&Yardım"}));

        // Whole menus are compared, so texts, mnemonics, order, separators and shortcuts are all
        // fixed here. Adding or moving an item means changing these lists, and yoldaki's paths in
        // cagrilar_data if its text changes.
        QCOMPARE(satirlar(menu(*p, "&Dosya")),
                 (QStringList{"&Yeni>", "&Aç" + U + "|Ctrl+O", "&Kaydet|Ctrl+S", "Farklı kaydet" + U + "|",
                              "Taslak olarak kaydet" + U + "|", "Firma taslağını kaldır" + U + "|",
                              "Klasördeki &belgeler" + U + "|", "-", "Karvo belge bilgisini al" + U + "|",
                              "Pelko test edilecek nesneleri al" + U + "|", "-", "&PDF yaz>", "&Word (docx) yaz>",
                              "-", "Çı&k|"}));
        QCOMPARE(satirlar(oge(menu(*p, "&Dosya"), "&PDF yaz")->menu()),
                 (QStringList{"Türkçe|", "İngilizce|", "İki dil|"}));
        QCOMPARE(satirlar(oge(menu(*p, "&Dosya"), "&Word (docx) yaz")->menu()),
                 (QStringList{"Türkçe|", "İngilizce|"}));
        QCOMPARE(satirlar(menu(*p, "&Düzen")), (QStringList{"&Bul" + U + "|Ctrl+F", "Bul ve &değiştir" + U + "|Ctrl+H"}));
        QCOMPARE(satirlar(menu(*p, "&Revizyon")),
                 (QStringList{"&Yayımla" + U + "|", "Revizyonlar ve &karşılaştırma" + U + "|"}));
        QCOMPARE(satirlar(menu(*p, "&Blok")),
                 (QStringList{"&Ekle>", "Ço&ğalt|Ctrl+D", "&Sil|Ctrl+Del", "Yukarı|Alt+Up", "Aşağı|Alt+Down", "-",
                              "Başka belgeden blok al" + U + "|", "-", "&Onayla|", "&Geri al|Ctrl+Shift+Z"}));
        QCOMPARE(satirlar(menu(*p, "&Ayarlar")),
                 (QStringList{"Berko çıktı kaydı: profilden bul|", "Berko çıktı kaydı klasörü" + U + "|",
                              "Berko çıktı kaydını kullanma|", "-", "Firma taslakları klasörü" + U + "|"}));
        QCOMPARE(satirlar(menu(*p, "&Yardım")),
                 (QStringList{"&Kullanım kılavuzu|F1", "&Destek talebi" + U + "|", "-", "Hakkında|"}));

        // The expected list is taken from TUR_ADI, so a new block kind needs no edit here, but the
        // submenu has to keep that table's order.
        QStringList ekle;
        for (const auto& [k, ad] : pencere::TUR_ADI)
            ekle << ad + QLatin1Char('|');
        QCOMPARE(satirlar(oge(menu(*p, "&Blok"), "&Ekle")->menu()), ekle);

        // Nothing checkable, disabled or with an icon or tip; no Ctrl+Z.
        const QList<QAction*> hepsi = p->menuBar()->findChildren<QAction*>();
        // findChildren searches recursively, so the items of the submenus are checked along with
        // those of the menu bar.
        for (QAction* a : hepsi) {
            // The New submenu is left out because it is filled from templates and may hold a
            // disabled placeholder, which would fail the isEnabled check. yeni_menusu covers it.
            if (a->menu() == p->yeni_menu || (a->parent() == p->yeni_menu))
                continue;
            QVERIFY(!a->isCheckable());
            QVERIFY(a->isEnabled());
            QVERIFY(a->icon().isNull());
            QVERIFY(a->statusTip().isEmpty());
            // Ctrl+Z has to stay free for the text editors; undoing a block operation uses
            // Ctrl+Shift+Z instead.
            QVERIFY(a->shortcut() != QKeySequence(QKeySequence::Undo));
        }
    }

    void ogeler()
    {
        auto p = pencere_yap();
        // "Tablo" adds a table after the selection.
        const int once = p->belge->bloklar.size();
        // With the first block selected, the new table has to land at index 1, which is where it
        // is looked for below.
        p->sec(json::metin(p->belge->bloklar[0]["kimlik"]));
        oge(oge(menu(*p, "&Blok"), "&Ekle")->menu(), QStringLiteral("Tablo"))->trigger();
        QCOMPARE(p->belge->bloklar.size(), once + 1);
        QCOMPARE(json::metin(p->belge->bloklar[1]["tur"]), QStringLiteral("tablo"));

        // The register items stay plain and enabled.
        QMenu* ayarlar = menu(*p, "&Ayarlar");
        oge(ayarlar, QStringLiteral("Berko çıktı kaydını kullanma"))->trigger();
        for (QAction* a : ayarlar->actions())
            QVERIFY(!a->isCheckable() && a->isEnabled());

        // The list is shared by the tests, so it is emptied first; otherwise the count of 1 could
        // include earlier messages.
        bilgiler.clear();
        oge(menu(*p, "&Yardım"), QStringLiteral("Hakkında"))->trigger();
        QCOMPARE(bilgiler.size(), 1);
        // pencere_yap joins title and message with " | ", so this one prefix checks that the box
        // title is the program name and that the message starts with it too.
        QVERIFY(bilgiler[0].startsWith(nv::AD + QStringLiteral(" | ") + nv::AD));
        QVERIFY(bilgiler[0].contains(nv::SURUM));

        // "Çık" with unsaved changes asks; "vazgec" keeps the window.
        p->show();
        // The close question is about unsaved changes, so the counts below mean something only if
        // the document really has some.
        QVERIFY(p->belge->degisti_mi);
        kapanis_sayisi = 0;
        kapanis = QStringLiteral("vazgec");
        oge(menu(*p, "&Dosya"), QStringLiteral("Çı&k"))->trigger();
        QCOMPARE(kapanis_sayisi, 1);
        QVERIFY(p->isVisible());
        kapanis = QStringLiteral("kaydetme");
        oge(menu(*p, "&Dosya"), QStringLiteral("Çı&k"))->trigger();
        QVERIFY(!p->isVisible());
    }

    // Cover field names come from the family dictionary: shown as written,
    // an "&" in one is no mnemonic, and the item still inserts its key.
    void kapak_alani_menusu()
    {
        const QString aile = gecici.filePath(QStringLiteral("aile_ve"));
        ortak::klasoru_kopyala(QStringLiteral(NV_AILE_PAKET), aile);
        ortak::klasoru_kopyala(QStringLiteral(NV_AILE_PAKET "/betikler"), aile + QStringLiteral("/betikler"));
        const QString alanlar = QDir(aile).filePath(QStringLiteral("kapak_alanlari.json"));
        QByteArray json_ = ortak::dosya_oku(alanlar);
        // Exactly one match is required, so the replacement below changes this one name and
        // nothing else, and a renamed field is noticed here at once.
        QCOMPARE(json_.count("\"Proje kodu\""), 1);
        json_.replace("\"Proje kodu\"", "\"Proje & kod\"");
        ortak::dosya_yaz(alanlar, json_);
        // The family folder is the test's own until the end of this function.
        struct Geri {
            // A destructor, because a failing QVERIFY returns from the middle of the test. It is
            // declared before the window and so runs after the window is gone. The path is
            // restored before the reset, so the next dictionary is read from the shared package.
            ~Geri()
            {
                qputenv("TS_NUVEL_AILE", QByteArray(NV_AILE_PAKET));
                sozluk_bag::test::sifirla();
            }
        } geri;
        qputenv("TS_NUVEL_AILE", QFile::encodeName(aile));
        sozluk_bag::test::sifirla();

        // Earlier warnings may already be in the list, so the size is remembered and compared at
        // the end.
        const qsizetype uyari_sayisi = uyarilar.size();
        auto p = pencere_yap();
        p->yeni(QStringLiteral("teknik_sartname"), false);
        p->show();
        QVERIFY(QTest::qWaitForWindowExposed(p.get()));
        QVERIFY(p->kimlik);
        // From here to the end of the function this local hides the helper function of the same
        // name.
        QMenu* menu = p->alan_dugme->menu();
        QVERIFY(menu);
        QAction* ve = nullptr;
        for (QAction* a : menu->actions()) {
            // QKeySequence::mnemonic returns an empty sequence for "&&" but Alt+letter for a lone
            // "&", so an unescaped name fails here.
            QVERIFY2(QKeySequence::mnemonic(a->text()).isEmpty(), qPrintable(a->text()));
            // The item is found by its key in brackets, not by its name, because the way the name
            // is written is what is being tested.
            if (a->text().endsWith(QStringLiteral("(proje_kodu)")))
                ve = a;
        }
        QVERIFY(ve);
        // The name "Proje & kod" must have its "&" doubled, since Qt draws "&&" as a single "&".
        QCOMPARE(ve->text(), QStringLiteral("Proje && kod (proje_kodu)"));
        QPlainTextEdit* tr = p->metin.value(QStringLiteral("tr"));
        // The item inserts into the text being edited, so focus and cursor are set first; with the
        // cursor at the end, the placeholder must be the last thing in the text.
        tr->setFocus();
        tr->moveCursor(QTextCursor::End);
        ve->trigger();
        QVERIFY2(tr->toPlainText().endsWith(QStringLiteral("{alan:proje_kodu}")), qPrintable(tr->toPlainText()));
        QCOMPARE(uyarilar.size(), uyari_sayisi);
        // popup() returns at once, unlike exec(), so the open menu can be captured.
        menu->popup(p->alan_dugme->mapToGlobal(QPoint(0, p->alan_dugme->height())));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QVERIFY(QDir().mkpath(QCoreApplication::applicationDirPath() + QStringLiteral("/ekran")));
        QVERIFY(ortak::goruntu(menu).save(QCoreApplication::applicationDirPath() +
                                          QStringLiteral("/ekran/menu_kapak_alani.png")));
        menu->hide();
    }

    void geri_al_kisayolu()
    {
        auto p = pencere_yap();
        p->show();
        // Shortcuts are delivered only in the active window, so the test waits for activation
        // before sending keys.
        QApplication::setActiveWindow(p.get());
        QVERIFY(QTest::qWaitForWindowActive(p.get()));
        const int once = p->belge->bloklar.size();
        p->blok_ekle(QStringLiteral("paragraf"));
        QCOMPARE(p->belge->bloklar.size(), once + 1);
        // Focus goes to the block list because a text editor would use Ctrl+Z for its own typing.
        p->liste->setFocus();
        QTest::keyClick(p->liste, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(p->belge->bloklar.size(), once + 1);
        // The plain Ctrl+Z above left the count at once + 1; with Shift added, the insertion is
        // taken back and the count returns to once.
        QTest::keyClick(p->liste, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(p->belge->bloklar.size(), once);
        QDir().mkpath(QStringLiteral(NV_CIKTI_KLASORU));
        QVERIFY(ortak::goruntu(p.get()).save(QStringLiteral(NV_CIKTI_KLASORU "/ana_pencere.png")));
        kapanis = QStringLiteral("kaydetme");
    }

    void geri_al_alanlardan_data()
    {
        // Each row's name equals its value, which also goes into the screenshot's file name, so
        // rows do not overwrite each other's picture.
        QTest::addColumn<QString>("alan");
        for (const char* a :
             {"tr", "en", "bag_kod", "bag_rev", "bag_cihaz", "bag_dosya", "ara", "terim_ara", "kapak", "hucre"})
            QTest::newRow(a) << QString::fromLatin1(a);
    }

    void geri_al_alanlardan()
    {
        // Blok > Geri al is reached by its shortcut from every field of the
        // window, though the editors take that key as their redo; they keep
        // Ctrl+Z for undoing their own typing.
        QFETCH(QString, alan);
        auto p = pencere_yap();
        p->show();
        QApplication::setActiveWindow(p.get());
        QVERIFY(QTest::qWaitForWindowActive(p.get()));
        const int once = p->belge->bloklar.size();
        // Adds the operation to be undone. The block added must also offer the field under test,
        // or the focus check below fails; "hucre" needs a table to have a cell at all.
        p->blok_ekle(alan == QLatin1String("hucre") ? QStringLiteral("tablo") : QStringLiteral("ek"));
        QCOMPARE(p->belge->bloklar.size(), once + 1);
        const QHash<QString, QWidget*> alanlar{
            {QStringLiteral("tr"), p->metin.value(QStringLiteral("tr"))},
            {QStringLiteral("en"), p->metin.value(QStringLiteral("en"))},
            {QStringLiteral("bag_kod"), p->bag_kod},
            {QStringLiteral("bag_rev"), p->bag_rev},
            {QStringLiteral("bag_cihaz"), p->bag_cihaz},
            {QStringLiteral("bag_dosya"), p->bag_dosya},
            {QStringLiteral("ara"), p->ara},
            {QStringLiteral("terim_ara"), p->terim_ara},
            {QStringLiteral("kapak"), p->qr_alani},
        };
        // "hucre" is not in the table, so value() gives null for it until the cell's editor is
        // found below.
        QWidget* w = alanlar.value(alan);
        // A widget on a hidden tab cannot take the focus, so the cover tab is opened first.
        if (alan == QLatin1String("kapak"))
            p->sekmeler->setCurrentIndex(1);
        if (alan == QLatin1String("hucre")) {
            // A cell being edited: its editor holds the focus.
            p->tablo->setCurrentCell(0, 0);
            // editItem creates a temporary line editor that is no member of the window, so it is
            // picked up as the focused widget. The typed letter gives that editor something of its
            // own to undo.
            p->tablo->editItem(p->tablo->item(0, 0));
            w = QApplication::focusWidget();
            QVERIFY(qobject_cast<QLineEdit*>(w));
            QTest::keyClicks(w, QStringLiteral("h"));
        }
        QVERIFY(w);
        w->setFocus();
        QVERIFY(w->hasFocus());

        // Applies only to fields that are plain text editors. Qt joins the consecutive typed
        // letters into one undo step, so a single Ctrl+Z removes both while the added block stays.
        // It also leaves "xy" ready to be redone, which is what the next key would do if the
        // editor kept it.
        if (auto* d = qobject_cast<QPlainTextEdit*>(w)) {
            const QString metin = d->toPlainText();
            d->moveCursor(QTextCursor::End);
            QTest::keyClicks(d, QStringLiteral("xy"));
            QCOMPARE(d->toPlainText(), metin + QStringLiteral("xy"));
            QTest::keyClick(d, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(d->toPlainText(), metin);
            QCOMPARE(p->belge->bloklar.size(), once + 1);
        }
        // The count falls from once + 1 to once only if the key reaches the window's action and
        // not the focused field.
        QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(p->belge->bloklar.size(), once);
        // Nothing clears this list, so a warning from any earlier test using pencere_yap's
        // callback would also show up here.
        QVERIFY(uyarilar.isEmpty());
        QDir().mkpath(QStringLiteral(NV_CIKTI_KLASORU));
        QVERIFY(ortak::goruntu(p.get()).save(QStringLiteral(NV_CIKTI_KLASORU "/geri_al_%1.png").arg(alan)));
        kapanis = QStringLiteral("kaydetme");
    }

    void yeni_menusu()
    {
        // Other tests may have left templates in this folder; the placeholder appears only without
        // any.
        QDir(firma_klasoru()).removeRecursively();
        auto p = pencere_yap();
        // Filled before any showing; no folder: the placeholder.
        QStringList yerlesik;
        for (const auto& [k, ad] : taslak::adlar())
            yerlesik << json::metin(ad["tr"]) + QLatin1Char('|');
        const QString yok = QStringLiteral("Firma taslağı yok (Dosya \u25B8 Taslak olarak kaydet\u2026)|");
        QCOMPARE(satirlar(p->yeni_menu), (yerlesik + QStringList{"-", yok}));
        QVERIFY(!p->yeni_menu->actions().last()->isEnabled());

        // Empty folder: the same; then three templates and a damaged file.
        QDir().mkpath(firma_klasoru());
        // Emitting the signal by hand refills the submenu without opening it on screen.
        emit p->yeni_menu->aboutToShow();
        QCOMPARE(satirlar(p->yeni_menu), (yerlesik + QStringList{"-", yok}));
        const QDir k(firma_klasoru());
        ortak::dosya_yaz(k.filePath("f_00000001.json"), firma_sablonu("f_00000001", "Zemin"));
        ortak::dosya_yaz(k.filePath("f_00000002.json"), firma_sablonu("f_00000002", "Çatı"));
        ortak::dosya_yaz(k.filePath("f_00000003.json"), firma_sablonu("f_00000003", "Cephe"));
        // Cannot be parsed, so it must be missing from the submenu and named in the log, without
        // hiding the three good templates.
        ortak::dosya_yaz(k.filePath("bozuk.json"), "{ bozuk");
        // The two openings below must each add one log line, giving uyari_once + 2: the folder is
        // read again every time, not remembered.
        const int uyari_once = say(gunluk_metni(), QStringLiteral("Firma taslağı okunamadı"));
        emit p->yeni_menu->aboutToShow();
        emit p->yeni_menu->aboutToShow();
        const QString metin = gunluk_metni();
        QCOMPARE(say(metin, QStringLiteral("Firma taslağı okunamadı")), uyari_once + 2);
        QVERIFY(metin.contains(QStringLiteral("bozuk.json: ")));
        const QString f = QStringLiteral(" (firma taslağı)|");
        // The order is by name, not by file: f_00000003 comes first. It is also a language-aware
        // order, as plain code point order would put "Çatı" after "Zemin".
        QCOMPARE(satirlar(p->yeni_menu), (yerlesik + QStringList{"-", "Cephe" + f, "Çatı" + f, "Zemin" + f}));

        // Another folder shows at the next opening.
        const QString baska = gecici.filePath(QStringLiteral("baska"));
        QDir().mkpath(baska);
        ortak::dosya_yaz(QDir(baska).filePath("f_00000009.json"), firma_sablonu("f_00000009", "Kule"));
        // No new window is made: the open one must follow the changed setting, and the earlier
        // folder's templates must disappear.
        ayar->setValue(QStringLiteral("firma_taslak_klasoru"), baska);
        emit p->yeni_menu->aboutToShow();
        QCOMPARE(satirlar(p->yeni_menu), (yerlesik + QStringList{"-", "Kule" + f}));

        // A template chosen with unsaved changes asks first; "vazgec" keeps the document.
        auto eski = p->belge;
        QVERIFY(eski->degisti_mi);
        kapanis_sayisi = 0;
        kapanis = QStringLiteral("vazgec");
        oge(p->yeni_menu, QStringLiteral("Kule (firma taslağı)"))->trigger();
        QCOMPARE(kapanis_sayisi, 1);
        // This compares pointers, so even an equal document put in place of the old one would
        // fail.
        QCOMPARE(p->belge, eski);
        // The first item is a built-in template; it must ask just as the company template did,
        // which brings the count to 2.
        p->yeni_menu->actions().first()->trigger();
        QCOMPARE(kapanis_sayisi, 2);
        QCOMPARE(p->belge, eski);

        // Screenshot of the open submenu.
        p->show();
        p->yeni_menu->popup(p->mapToGlobal(QPoint(10, 10)));
        QVERIFY(QTest::qWaitForWindowExposed(p->yeni_menu));
        QVERIFY(ortak::goruntu(p->yeni_menu).save(QStringLiteral(NV_CIKTI_KLASORU "/yeni_menusu.png")));
        p->yeni_menu->hide();

        // A built-in template damaged later: the submenu is left empty, the error logged.
        const QString ilk = QDir(taslak::KLASOR()).filePath(taslak::kimlikler().first() + QStringLiteral(".json"));
        // Keeps the good content in memory, to be written back once the submenu has been refilled.
        const QByteArray saglam = ortak::dosya_oku(ilk);
        ortak::dosya_yaz(ilk, "{ bozuk");
        const int beklenmeyen = say(gunluk_metni(), QStringLiteral("Beklenmeyen hata"));
        emit p->yeni_menu->aboutToShow();
        // Restored before the checks, so that a failing check cannot leave the damaged template
        // for the tests that follow.
        ortak::dosya_yaz(ilk, saglam);
        QVERIFY(p->yeni_menu->actions().isEmpty());
        QCOMPARE(say(gunluk_metni(), QStringLiteral("Beklenmeyen hata")), beklenmeyen + 1);
        ayar->setValue(QStringLiteral("firma_taslak_klasoru"), firma_klasoru());
        kapanis = QStringLiteral("kaydetme");
    }

    // Names go into the submenu as they stand ("&" is no accelerator), and a
    // built-in template without a Turkish name shows its identifier.
    void yeni_menusu_adlar()
    {
        QDir(firma_klasoru()).removeRecursively();
        QDir().mkpath(firma_klasoru());
        ortak::dosya_yaz(QDir(firma_klasoru()).filePath("f_00000001.json"),
                         firma_sablonu("f_00000001", "Pompa & Vana Şablonu"));
        const QString kaynak = QDir(taslak::KLASOR()).filePath(QStringLiteral("genel_tanim.json"));
        // Starting from a real template keeps all other fields valid, so the missing Turkish name
        // is the only unusual thing about it.
        Deger t = json::oku(ortak::dosya_oku(kaynak));
        t["kimlik"] = "zz_adsiz";
        t["ad"] = {{"en", "Nameless & Co"}};
        const QString adsiz = QDir(taslak::KLASOR()).filePath(QStringLiteral("zz_adsiz.json"));
        ortak::dosya_yaz(adsiz, QByteArray::fromStdString(t.dump()));
        auto p = pencere_yap();
        // The submenu was filled while the window was being built, so the file can go at once and
        // later tests do not see it.
        QFile::remove(adsiz);
        const QList<QAction*> l = p->yeni_menu->actions();
        QVERIFY(l.size() >= 3);
        // Counted from the end: the company template is last, the separator is before it, and the
        // "zz_" identifier puts this one last among the built-in templates.
        QCOMPARE(l[l.size() - 3]->text(), QStringLiteral("zz_adsiz"));
        QCOMPARE(l.last()->text(), QStringLiteral("Pompa && Vana Şablonu (firma taslağı)"));
        QDir(firma_klasoru()).removeRecursively();
        kapanis = QStringLiteral("kaydetme");
    }

    // What each item calls, seen through the window's seams, its stub writers
    // and the state it changes.
    void cagrilar_data()
    {
        QTest::addColumn<QStringList>("yol");
        QTest::addColumn<QStringList>("olaylar");
        const QString d = QStringLiteral("&Dosya"), p = QStringLiteral("&PDF yaz"), w = QStringLiteral("&Word (docx) yaz");
        const QString b = QStringLiteral("&Blok"), a = QStringLiteral("&Ayarlar"), y = QStringLiteral("&Yardım");
        // One row: the path of menu texts to trigger, then the full list of events expected, in
        // order. The event strings are produced in cagrilar.
        const auto satir = [](const char* ad, const QStringList& yol, const QStringList& olaylar) {
            QTest::newRow(ad) << yol << olaylar;
        };
        // The pickers in cagrilar return an empty path, so for rows like this the question itself
        // is the only event.
        satir("ac", {d, "&Aç" + U}, {"dosya_sec:Belge aç"});
        satir("kaydet", {d, "&Kaydet"}, {"kaydedildi"});
        satir("farkli kaydet", {d, "Farklı kaydet" + U}, {"dosya_sec:Belgeyi kaydet"});
        satir("taslak kaydet", {d, "Taslak olarak kaydet" + U}, {"taslak_adi_sor"});
        satir("taslak kaldir", {d, "Firma taslağını kaldır" + U}, {"taslak_sec"});
        satir("klasor", {d, "Klasördeki &belgeler" + U}, {"klasor"});
        satir("karvo", {d, "Karvo belge bilgisini al" + U}, {"dosya_sec:Karvo belge bilgisi"});
        satir("pelko", {d, "Pelko test edilecek nesneleri al" + U}, {"dosya_sec:Pelko test edilecek nesneler"});
        satir("pdf tr", {d, p, "Türkçe"}, {"yaz:pdf tr Belge_TR.pdf", "ac:Belge_TR.pdf"});
        satir("pdf en", {d, p, "İngilizce"}, {"yaz:pdf en Belge_EN.pdf", "ac:Belge_EN.pdf"});
        // Both files are written before either is opened, and the list's order fixes that.
        satir("pdf iki dil", {d, p, "İki dil"}, {"yaz:pdf tr Belge_TR.pdf", "yaz:pdf en Belge_EN.pdf", "ac:Belge_TR.pdf", "ac:Belge_EN.pdf"});
        satir("docx tr", {d, w, "Türkçe"}, {"yaz:docx tr Belge_TR.docx", "ac:Belge_TR.docx"});
        satir("docx en", {d, w, "İngilizce"}, {"yaz:docx en Belge_EN.docx", "ac:Belge_EN.docx"});
        satir("bul", {"&Düzen", "&Bul" + U}, {"bul:Bul"});
        satir("bul degistir", {"&Düzen", "Bul ve &değiştir" + U}, {"bul:Bul ve değiştir"});
        // Read as "index of the selected block / change in the number of blocks". It starts at
        // index 1 of three, so duplicating gives 1/+1, deleting -1/-1, moving up 0/+0 and moving
        // down 2/+0.
        satir("cogalt", {b, "Ço&ğalt"}, {"blok:1/+1"});
        satir("sil", {b, "&Sil"}, {"blok:-1/-1"});
        satir("yukari", {b, "Yukarı"}, {"blok:0/+0"});
        satir("asagi", {b, "Aşağı"}, {"blok:2/+0"});
        satir("ortak blok", {b, "Başka belgeden blok al" + U}, {"dosya_sec:Ortak blok kaynağı"});
        satir("onayla", {b, "&Onayla"}, {"onaylayan_sor", "onayli"});
        satir("kayit otomatik", {a, "Berko çıktı kaydı: profilden bul"},
              {"bilgi:Berko'ın profilinde çıktı kaydı klasörü bulunamadı (Berko bu bilgisayarda kurulu değil ya da "
               "revizyon kaydı kapalı). Klasörü elle seçebilirsiniz.",
               "kip:otomatik"});
        satir("kayit klasoru", {a, "Berko çıktı kaydı klasörü" + U},
              {"klasor_sec:Berko çıktı kaydı klasörü (ciktilar.jsonl'ın yeri)"});
        satir("kayit yok", {a, "Berko çıktı kaydını kullanma"}, {"kip:kapali"});
        satir("firma klasoru", {a, "Firma taslakları klasörü" + U}, {"modal:Firma taslakları klasörü"});
        satir("yayimla", {"&Revizyon", "&Yayımla" + U}, {"calistir:YayinPenceresi"});
        // The document of this test was never published, so a message is expected in place of the
        // comparison window.
        satir("revizyonlar", {"&Revizyon", "Revizyonlar ve &karşılaştırma" + U},
              {"bilgi:Bu belge henüz yayımlanmadı. Revizyon \u25B8 Yayımla ile ilk revizyon (R0) yayımlanır."});
        // A marker, not an event: cagrilar swaps it for the event that fits whether the manual
        // exists on this machine.
        satir("kilavuz", {y, "&Kullanım kılavuzu"}, {"KILAVUZ"});
        satir("destek", {y, "&Destek talebi" + U}, {"tarayici"});
        satir("hakkinda", {y, "Hakkında"}, {"bilgi:" + nv::AD});
    }

    void cagrilar()
    {
        // Every row takes the same way: build a document, hook the window's callbacks so that they
        // record, trigger the action, then turn changes in state into further events. An
        // unexpected side effect adds an event and so fails the row as well.
        QFETCH(QStringList, yol);
        QFETCH(QStringList, olaylar);
        // The manual is opened when present, else missing is reported.
        if (olaylar == QStringList{"KILAVUZ"})
            olaylar = {QFileInfo(pencere::KILAVUZ_YOLU()).isFile()
                           ? "ac:" + QFileInfo(pencere::KILAVUZ_YOLU()).fileName()
                           : QStringLiteral("uyari:Kullanım kılavuzu bulunamadı:")};

        // A saved document of three translated blocks, the middle one selected.
        const QString klasor = gecici.filePath(QStringLiteral("cagri"));
        // Outputs and the document of the previous row are removed, so each row starts from the
        // same folder.
        QDir(klasor).removeRecursively();
        Deger bloklar = Deger::array();
        // Three blocks let the middle one move either way, and each has text in both languages.
        for (const char* k : {"bp0000001", "bp0000002", "bp0000003"})
            bloklar.push_back(Deger{{"kimlik", k}, {"tur", "paragraf"}, {"surum", 1}, {"durum", "taslak"},
                                    {"metin", {{"tr", "Metin"}, {"en", "Text"}}}});
        auto b = std::make_shared<belge::Belge>(Deger{{"bicim", json::s(nv::BICIM)}, {"kimlik", "nabcdefgh"},
                                                      {"tur", "kullanim_kilavuzu"}, {"surum", 1},
                                                      {"bloklar", bloklar}});
        const QString dosya = klasor + QStringLiteral("/Belge.tnvl");
        try {
            b->kaydet(dosya);
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
        QDir().mkpath(firma_klasoru());
        // Gives the row that removes a template something to choose from, so that taslak_sec is
        // reached.
        ortak::dosya_yaz(QDir(firma_klasoru()).filePath("f_00000001.json"), firma_sablonu("f_00000001", "Zemin"));
        ayar->setValue(QStringLiteral("firma_taslak_klasoru"), firma_klasoru());
        // With no approver stored, the approval row has to ask for one; a name left by an earlier
        // run could make that question go missing.
        ayar->remove(QStringLiteral("onaylayan"));

        QStringList olay;
        auto p = pencere_yap();
        // Only the first line of a message is recorded, so that details on later lines, such as
        // paths, need not be spelled out in the rows.
        const auto ilk_satir = [](const QString& m) { return m.section(QLatin1Char('\n'), 0, 0); };
        // Unlike in pencere_yap, the answer is yes, so an action is not cut short. The question is
        // recorded, and no row expects one.
        p->soru = [&](const QString&, const QString& m) {
            olay << "soru:" + ilk_satir(m);
            return true;
        };
        p->bilgi = [&](const QString&, const QString& m) { olay << "bilgi:" + ilk_satir(m); };
        p->uyari = [&](const QString&, const QString& m) { olay << "uyari:" + ilk_satir(m); };
        p->dosya_sec = [&](const QString& baslik, const QString&, const QString&, bool) {
            olay << "dosya_sec:" + baslik;
            return QString();
        };
        p->klasor_sec = [&](const QString& baslik, const QString&) {
            olay << "klasor_sec:" + baslik;
            return QString();
        };
        p->taslak_adi_sor = [&](const Deger&) -> std::optional<Deger> {
            olay << QStringLiteral("taslak_adi_sor");
            return std::nullopt;
        };
        p->taslak_sec = [&](const QList<firma_taslak::TaslakGirdisi>&) -> std::optional<firma_taslak::TaslakGirdisi> {
            olay << QStringLiteral("taslak_sec");
            return std::nullopt;
        };
        p->onaylayan_sor = [&]() -> std::optional<QString> {
            olay << QStringLiteral("onaylayan_sor");
            return QStringLiteral("Ayşe");
        };
        // The dialog is never run; only its type is noted. The returned 0 is QDialog::Rejected, as
        // if the user had cancelled.
        p->calistir = [&](QDialog* diyalog) {
            if (dynamic_cast<revizyon_pencere::YayinPenceresi*>(diyalog))
                olay << QStringLiteral("calistir:YayinPenceresi");
            else if (dynamic_cast<revizyon_pencere::RevizyonPenceresi*>(diyalog))
                olay << QStringLiteral("calistir:RevizyonPenceresi");
            else
                olay << QStringLiteral("calistir:?");
            return 0;
        };
        p->tarayici = [&](const QString&) {
            olay << QStringLiteral("tarayici");
            return true;
        };
        // This hook and the next belong to the program, not to the window, and refer to locals of
        // this function; they are taken down at its end.
        pencere::test::acici = [&](const QString& y) {
            olay << "ac:" + QFileInfo(y).fileName();
            return true;
        };
        pencere::test::klasor_iste_ayarla([&](QWidget*, const QString& baslik, const QString&) {
            olay << "klasor_iste:" + baslik;
            return QString();
        });
        // Makes a writer that only notes its call. tur is captured by value because the parameter
        // is gone by the time the writer runs. The target is noted relative to the document's
        // folder, which gives names like Belge_TR.pdf, and a publication record would add "
        // (yayın)".
        const auto yazici = [&](const QString& tur) {
            return [&, tur](const belge::Belge&, const QString& dil, const QString& hedef, const sozluk::Sozluk&,
                            const yayin::PublicationRecord* yayin) -> Deger {
                olay << "yaz:" + tur + ' ' + dil + ' ' + QDir(klasor).relativeFilePath(hedef) +
                            (yayin ? QStringLiteral(" (yayın)") : QString());
                return Deger::object();
            };
        };
        p->yazicilar.pdf = yazici(QStringLiteral("pdf"));
        // Left empty, so the row for two languages expects two calls of the single-language
        // writer.
        p->yazicilar.pdf_diller = {};
        p->yazicilar.docx = yazici(QStringLiteral("docx"));
        p->_belge_kur(b);
        const QString secili = QStringLiteral("bp0000002");
        p->sec(secili);
        // None of the menu items sets this value, so any other value after the trigger shows that
        // the item changed the mode.
        ayar->setValue(QStringLiteral("cikti_kaydi_kip"), QStringLiteral("elle"));
        // The window keeps the document with its path, but the file is gone. If it exists again
        // after the trigger, the action saved it.
        QFile::remove(dosya);
        const int sayi = int(b->bloklar.size());

        QAction* eylem = yoldaki(*p, yol);
        QVERIFY(eylem);
        {
            // Lives only as long as the trigger, closing any modal window the action opens for
            // real; the titles it collected are read before it goes.
            ModalCevap cevap;
            eylem->trigger();
            for (const QString& baslik : cevap.basliklar)
                olay << "modal:" + baslik;
        }
        if (p->_bul)
            olay << "bul:" + p->_bul->windowTitle();
        if (p->_klasor)
            olay << QStringLiteral("klasor");
        if (QFileInfo::exists(dosya))
            olay << QStringLiteral("kaydedildi");
        // Finds the selected block again by its identifier, as its position may have changed; -1
        // means it was deleted.
        int sira = -1;
        for (int i = 0; i < int(p->belge->bloklar.size()); ++i)
            if (json::metin(p->belge->bloklar[i]["kimlik"]) == secili)
                sira = i;
        const int fark = int(p->belge->bloklar.size()) - sayi;
        // Index 1 with an unchanged count is the starting state and adds no event. The plus sign
        // is written by hand because a number prints only its minus.
        if (sira != 1 || fark != 0)
            olay << QStringLiteral("blok:%1/%2%3").arg(sira).arg(fark < 0 ? "" : "+").arg(fark);
        // The index is checked first, because after deletion it is -1 and must not be used to look
        // up a block.
        if (sira >= 0 && json::metin(p->belge->bloklar[sira]["durum"]) == QLatin1String("onayli"))
            olay << QStringLiteral("onayli");
        const QString kip = ayar->value(QStringLiteral("cikti_kaydi_kip")).toString();
        if (kip != QLatin1String("elle"))
            olay << "kip:" + kip;
        // Events recorded during the trigger come first, then those found afterwards in the fixed
        // order above, which is why "onaylayan_sor" stands before "onayli" in its row.
        QCOMPARE(olay, olaylar);

        pencere::test::acici = nullptr;
        pencere::test::klasor_iste_ayarla({});
        ayar->remove(QStringLiteral("cikti_kaydi_kip"));
        kapanis = QStringLiteral("kaydetme");
    }

    void turkce()
    {
        QVERIFY(tessal_nuvel::turkce_kur(qApp));
        // The translator is found by its object name among the application's children, so it
        // belongs to the application and lasts as long as it.
        QVERIFY(qApp->findChild<QTranslator*>(QStringLiteral("_turkce")));
        // Created after the translator is installed, because the button gets its text when the box
        // is made.
        QDialogButtonBox kutu(QDialogButtonBox::Cancel);
        QCOMPARE(kutu.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("İptal"));
    }

    void program_bozuk_belge()
    {
        const QString yol = gecici.filePath(QStringLiteral("bozuk.tnvl"));
        ortak::dosya_yaz(yol, "{ bozuk");
        ModalCevap cevap;
        // A reference, not a copy: the list is still empty here and fills up while the program
        // runs.
        const QStringList& kutular = cevap.kayit;
        QString acilmadi;
        try {
            // Opening the file directly first yields the exact error text, so the box can be
            // compared in full without repeating the wording here.
            belge::Belge::ac(yol);
        } catch (const std::exception& e) {
            acilmadi = QString::fromUtf8(e.what());
        }
        QVERIFY(!acilmadi.isEmpty());
        // Runs the program within the test's own QApplication. The damaged file must lead to
        // exactly one box and still to a normal end with 0.
        const int sonuc = tessal_nuvel::main(QStringList{yol, QStringLiteral("--cik")});
        QCOMPARE(sonuc, 0);
        QCOMPARE(kutular, QStringList{acilmadi});
        // The window goes on with the start-up manual.
        QCOMPARE(cevap.son_belge, QStringLiteral("kullanim_kilavuzu"));
        // The program's run has had its own use of the log, so logging is set up again for what
        // follows.
        gunluk::kur();
    }

    void program_eksik_proje()
    {
        // This folder is never created, so the project given on the command line cannot be found.
        const QString yok = gecici.filePath(QStringLiteral("yok_boyle_fikir"));
        ModalCevap cevap;
        const QStringList& kutular = cevap.kayit;
        const int sonuc = tessal_nuvel::main(QStringList{QStringLiteral("--proje"), yok, QStringLiteral("--cik")});
        QCOMPARE(sonuc, 0);
        QCOMPARE(kutular.size(), 1);
        // The beginning of the message and the path are checked separately, so the form in which
        // the path is written around its name is left open.
        QVERIFY2(kutular[0].startsWith(QStringLiteral("Fikrin klasörü bulunamadı: ")), qPrintable(kutular[0]));
        QVERIFY(kutular[0].contains(yok));
        gunluk::kur();
    }
};

// Creates the QApplication that the widgets, qApp and the two runs of the program rely on.
QTEST_MAIN(TestPencereMenu)
#include "test_pencere_menu.moc"
