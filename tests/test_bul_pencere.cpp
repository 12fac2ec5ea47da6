// The find window: searching, listing, going to a block and replacing, driven
// through a stand-in main window that records its calls, and once through the
// real one.
#include <QSignalSpy>
#include <QtTest>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "nv/belge.h"
#include "nv/bul.h"
#include "nv/gunluk.h"
#include "nv/nv.h"
#include "nv/sozluk_bag.h"
#include "nv/taslak.h"
#include "ortak.h"
#include "pencere/bul_pencere.h"
#include "pencere/pencere.h"

using namespace nv;
using nv::json::Deger;
using pencere::BulPenceresi;

namespace {

// Draft folder given by the build definition; initTestCase copies it to taslak::KLASOR().
const QString PAKET = QStringLiteral(NV_PAKET_TASLAKLAR);

// A main window stand-in: the document and the seams, recording each call.
class Sahte : public QWidget, public pencere::AnaArayuz {
public:
    // Both hooks capture `this`, which works because a QWidget can be neither copied nor moved, so
    // the address they hold stays right for the life of the object.
    Sahte()
    {
        // `evet` is read when the question is asked, so a test can set it to false after
        // construction and have the next question refused.
        soru = [this](const QString& b, const QString& m) {
            sorular << b + QStringLiteral(" | ") + m;
            return evet;
        };
        uyari = [this](const QString& b, const QString& m) { uyarilar << b + QStringLiteral(" | ") + m; };
    }
    // The find window takes this widget as its parent, which kurulus() checks and which decides
    // the order of destruction in cleanup().
    QWidget* pencere() override { return this; }
    void _baslik() override { cagrilar << QStringLiteral("_baslik"); }
    bool _degisiklik_var_mi() override { return true; }
    bool ac(const QString&) override { return false; }
    bool kaydet(bool) override { return false; }
    // Updates `kimlik` besides logging, so code that reads the selected block after the call sees
    // the one just chosen.
    void sec(const QString& k) override
    {
        cagrilar << QStringLiteral("sec ") + k;
        kimlik = k;
    }
    void _sec(const QModelIndex&) override { cagrilar << QStringLiteral("_sec"); }
    QString tur_adi(const QString& tur) const override { return tur; }
    // Pushes blocks, history and selected block as one snapshot. The tests read the size of
    // `_geri` as the number of undo steps taken, so zero means the document was left alone.
    void _geri_kaydet() override { _geri.append({belge->bloklar, belge->gecmis, kimlik}); }
    bool geri_al() override
    {
        // QList::takeLast() must not be called on an empty list, so an empty stack is reported as
        // false first.
        if (_geri.isEmpty())
            return false;
        // Last in, first out. Blocks and history are put back, while the selected block stored in
        // the snapshot is left unused here.
        const pencere::UndoSnapshot s = _geri.takeLast();
        belge->bloklar = s.bloklar;
        belge->gecmis = s.gecmis;
        return true;
    }

    // The text of a question or warning is logged as "title | message", which is why the expected
    // strings in the tests begin with nv::AD and " | ".
    QStringList sorular, uyarilar, cagrilar;
    bool evet = true;
};

// b1 approved, two matches of "elma" in Turkish; b2 one in English; b3 shared
// from another document (locked); b4 of a kind the table lacks; b5 a table.
std::shared_ptr<belge::Belge> belge_yap()
{
    // The counts in the tests come from this text. "elma" with case ignored is found 5 times in 3
    // blocks: b1 twice, b2 once, b3 twice (locked). With case respected, "Elma" in b3 drops out,
    // leaving 4 places, 1 of them locked. "kiraz" is found twice in b5, once in a plain cell and
    // once in a cell with languages. Changing a word here changes those numbers.
    return std::make_shared<belge::Belge>(ortak::js(QStringLiteral(
        "{'bicim': '%1', 'kimlik': 'nabcdefgh', 'tur': 'kullanim_kilavuzu', 'surum': 1,"
        " 'ortak_bloklar': {'b3': {'belge': 'nzzzzzzzz'}},"
        " 'bloklar': ["
        "  {'kimlik': 'b1', 'tur': 'paragraf', 'surum': 1, 'durum': 'onayli', 'metin': {'tr': 'elma ve elma', 'en': 'pear'}},"
        "  {'kimlik': 'b2', 'tur': 'madde', 'surum': 1, 'durum': 'taslak', 'metin': {'tr': 'armut', 'en': 'an elma'}},"
        "  {'kimlik': 'b3', 'tur': 'paragraf', 'surum': 1, 'durum': 'taslak', 'metin': {'tr': 'elma', 'en': 'Elma'}},"
        "  {'kimlik': 'b4', 'tur': 'garip', 'surum': 1, 'durum': 'taslak', 'metin': {'tr': 'kayısı', 'en': ''}},"
        "  {'kimlik': 'b5', 'tur': 'tablo', 'surum': 1, 'durum': 'taslak', 'metin': {},"
        "   'sutunlar': [{'tr': 'Ad', 'en': 'Name'}, {'tr': 'Tür', 'en': 'Kind'}],"
        "   'satirlar': [['kiraz', {'tr': 'kiraz', 'en': 'cherry'}]]}]}")
                                                          .arg(nv::BICIM)));
}

// Pairs of kind and shown label. "garip" must stay out of it, since satirlar() expects the bare
// kind in the row when there is no label.
const QList<QPair<QString, QString>> TURLER = {{QStringLiteral("paragraf"), QStringLiteral("Paragraf")},
                                               {QStringLiteral("madde"), QStringLiteral("Madde")},
                                               {QStringLiteral("tablo"), QStringLiteral("Tablo")}};

// Types text key by key, non-ASCII letters included.
void yaz(QWidget* w, const QString& metin)
{
    // A line edit inserts the text carried by the key event, so the key code can stay unknown;
    // this is what lets letters such as "ı" through.
    for (const QChar c : metin)
        QTest::sendKeyEvent(QTest::KeyAction::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Reads one row across all its columns. Row `i` must exist, because topLevelItem() gives null
// outside the range; callers check the row count first where it matters.
QStringList satir(const QTreeWidget* l, int i)
{
    QStringList s;
    for (int c = 0; c < l->columnCount(); ++c)
        s << l->topLevelItem(i)->text(c);
    return s;
}

// Finds the row of a block, with `kacinci` counting from 0 among the rows of that block. Returns
// null if there are too few.
QTreeWidgetItem* blok_satiri(const BulPenceresi& w, const QString& kimlik, int kacinci = 0)
{
    // Column 0 holds the index of the match in `eslesmeler`. The countdown stands after &&, so it
    // moves on rows of the wanted block alone: for "b1" and 1, row 0 tests 1 == 0 and leaves 0,
    // then row 1 fits.
    for (int i = 0; i < w.liste->topLevelItemCount(); ++i)
        if (w.eslesmeler.at(w.liste->topLevelItem(i)->data(0, Qt::UserRole).toInt()).kimlik() == kimlik &&
            kacinci-- == 0)
            return w.liste->topLevelItem(i);
    return nullptr;
}

// Needs a row that is not null and is laid out on screen, so tests show the window before calling
// it. visualItemRect() is in viewport coordinates, hence the events go to the viewport and not to
// the tree itself.
void cift_tikla(QTreeWidget* l, QTreeWidgetItem* o)
{
    // The view acts on a double-click only on the row pressed before it.
    const QPoint p = l->visualItemRect(o).center();
    QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseDClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, p);
}

// With extended selection a Ctrl click toggles one row and keeps the others, so calling this on a
// second row adds it to the selection; a repeated call on the same row would take it out again.
void ctrl_tikla(QTreeWidget* l, QTreeWidgetItem* o)
{
    QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::ControlModifier, l->visualItemRect(o).center());
}

// Creates the folder before giving the path, as saving an image does not create missing folders.
// mkpath() also succeeds when the folder is already there.
QString ekran(const QString& ad)
{
    QDir().mkpath(QCoreApplication::applicationDirPath() + QStringLiteral("/ekran"));
    return QCoreApplication::applicationDirPath() + QStringLiteral("/ekran/") + ad;
}

// The real main window, recording each block loaded into the editor.
class SecSayan : public pencere::AnaPencere {
public:
    using AnaPencere::AnaPencere;
    // The base class loads the block first, then the id is noted. An invalid index is noted as an
    // empty string, since its data is an empty QVariant.
    void _sec(const QModelIndex& i) override
    {
        AnaPencere::_sec(i);
        secilen << i.data(Qt::UserRole).toString();
    }
    QStringList secilen;
};

// Reads from the document at the time of the call, so the same expression can be compared before a
// replacement, after it and after the undo.
QString metni(const belge::Belge& b, const QString& kimlik, const char* dil)
{
    return json::metin(b.blok(kimlik)["metin"][dil]);
}

}  // namespace

// Qt Test runs the private slots as tests, with init() and cleanup() around each one and around
// each data row, so no test sees the document or list of another. The members whose names end in
// `_data` fill the table for the test of the same name.
class TestBulPenceresi : public QObject {
    Q_OBJECT

    QTemporaryDir gecici;
    // Declared before `w`, so that if both are still set when the test object dies, the child
    // window is destroyed before its parent.
    std::unique_ptr<Sahte> ana;
    std::unique_ptr<BulPenceresi> w;

    // Searches for `metin` with the options, by the "Bul" button.
    void ara(const QString& metin, bool harf = false, int dil = 0)
    {
        // Sets text, case and language on each call, so options left by an earlier search do not
        // carry over; `sozcuk` is left as it is. Language index 0 is both, 1 Turkish, 2 English.
        w->aranan->setText(metin);
        w->harf->setChecked(harf);
        w->dil->setCurrentIndex(dil);
        QTest::mouseClick(w->bul_dugme, Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        // A failed check returns from the function, so no path is built on a temporary folder that
        // could not be made. The environment is set before the dictionary, draft folder and log
        // calls below it.
        QVERIFY(gecici.isValid());
        qputenv("TS_NUVEL_AILE", QByteArray(NV_AILE_PAKET));
        qputenv("TS_NUVEL_GUNLUK", QFile::encodeName(gecici.filePath(QStringLiteral("gunluk"))));
        sozluk_bag::test::sifirla();
        ortak::klasoru_kopyala(PAKET, taslak::KLASOR());
        gunluk::kur();
    }
    // Closes the log while `gecici` still exists; the temporary folder is removed later, with the
    // test object.
    void cleanupTestCase() { gunluk::kapat(); }

    void init()
    {
        // The document is in place before the window is built and before kip(), which compares the
        // current document with the searched one. Tests therefore start in replace mode, with
        // nothing searched.
        ana = std::make_unique<Sahte>();
        ana->belge = belge_yap();
        w = std::make_unique<BulPenceresi>(*ana, TURLER);
        w->kip(true);
    }
    void cleanup()
    {
        // The child goes first. Destroying `ana` would delete its child window too, and the
        // unique_ptr would then delete it a second time.
        w.reset();
        ana.reset();
    }

    void kurulus()
    {
        QCOMPARE(w->parentWidget(), ana.get());
        // Not modal, so the main window can be used while the list is open. That is why later
        // tests cover a document edited or swapped after the search.
        QVERIFY(!w->isModal());
        QCOMPARE(w->size(), QSize(820, 460));
        QCOMPARE(w->dil->count(), 3);
        QCOMPARE(w->dil->currentText(), QStringLiteral("Türkçe ve İngilizce"));
        // The item data is the list of languages to search, so the shown text of the box can
        // change without touching the search.
        QCOMPARE(w->dil->itemData(2).toStringList(), QStringList{QStringLiteral("en")});
        QCOMPARE(w->liste->headerItem()->text(5), QStringLiteral("Durum"));
        // Needed for replacing several chosen rows at once, as secileni_degistir() does with Ctrl
        // clicks.
        QCOMPARE(w->liste->selectionMode(), QAbstractItemView::ExtendedSelection);
        QVERIFY(w->bul_dugme->isDefault());
        QCOMPARE(w->aranan->placeholderText(), QStringLiteral("Aranan (Türkçe: I / ı, İ / i ayrı harfler)"));
    }

    void durum_satiri_data()
    {
        QTest::addColumn<QString>("aranan");
        QTest::addColumn<QString>("durum");
        QTest::addColumn<int>("satir");
        QTest::newRow("boş") << QString() << QStringLiteral("Aranan boş.") << 0;
        QTest::newRow("yok") << QStringLiteral("muz") << QStringLiteral("Bulunamadı.") << 0;
        // Two spaces are a search text of their own and are not trimmed. The answer is "not
        // found", not "empty", because no text in the document has two spaces in a row.
        QTest::newRow("boşluklar aranır") << QStringLiteral("  ") << QStringLiteral("Bulunamadı.") << 0;
        QTest::newRow("kilitli") << QStringLiteral("elma")
                                 << QStringLiteral("5 yer, 3 blokta; 2 yer kilitli (değiştirilmez).") << 5;
        // Both matches lie in one table block, so there are two places but one block, and no
        // locked part in the message.
        QTest::newRow("kilitsiz") << QStringLiteral("kiraz") << QStringLiteral("2 yer, 1 blokta.") << 2;
    }
    void durum_satiri()
    {
        QFETCH(QString, aranan);
        QFETCH(QString, durum);
        QFETCH(int, satir);
        ara(aranan);
        QCOMPARE(w->durum->text(), durum);
        QCOMPARE(w->liste->topLevelItemCount(), satir);
        // The searched document is remembered even when the text is empty or nothing is found.
        // secileni_degistir() relies on this to tell "search first" from "the document changed".
        QCOMPARE(w->_belge, ana->belge);
    }

    void satirlar()
    {
        w->aranan->setFocus();
        // Goes through real key events rather than setText(), so the path from typing to Return is
        // covered.
        yaz(w->aranan, QStringLiteral("elma"));
        QTest::keyClick(w->aranan, Qt::Key_Return);
        QCOMPARE(w->liste->topLevelItemCount(), 5);
        // Two matches of one block share the number; the locked block is grey throughout.
        QCOMPARE(satir(w->liste, 0), (QStringList{"1", "Paragraf", "metin", "TR", "[elma] ve elma", ""}));
        QCOMPARE(satir(w->liste, 1).mid(0, 4), (QStringList{"1", "Paragraf", "metin", "TR"}));
        QCOMPARE(satir(w->liste, 2).mid(0, 4), (QStringList{"2", "Madde", "metin", "EN"}));
        // Row 3 is the first match of b3: b1 gives rows 0 and 1, b2 gives row 2.
        QCOMPARE(satir(w->liste, 3).at(5), QStringLiteral("kilitli: başka belgeden alınan ortak blok"));
        for (int c = 0; c < 6; ++c) {
            QCOMPARE(w->liste->topLevelItem(3)->foreground(c).color(), QColor(120, 120, 120));
            // An item with no foreground set returns a brush of style NoBrush, so this checks that
            // the row keeps the default colour.
            QCOMPARE(w->liste->topLevelItem(0)->foreground(c).style(), Qt::NoBrush);
        }
        ara(QStringLiteral("kayısı"));
        // The number is the position of the block in the document, not of the row in the list:
        // this is the first row, yet it shows 4.
        QCOMPARE(satir(w->liste, 0).mid(0, 2), (QStringList{"4", "garip"}));
        ara(QStringLiteral("kiraz"));
        // A cell that is a plain string belongs to no language and shows a dash, while the next
        // cell of the same table row shows TR.
        QCOMPARE(satir(w->liste, 0).mid(1, 3), (QStringList{"Tablo", "hücre", "—"}));
        QCOMPARE(satir(w->liste, 1).mid(1, 3), (QStringList{"Tablo", "hücre", "TR"}));
        ara(QStringLiteral("Kind"));
        QCOMPARE(satir(w->liste, 0).mid(2, 2), (QStringList{"sütun başlığı", "EN"}));
    }

    // Return in the search field searches once, Return on a row searches not
    // at all; Return elsewhere still means "Bul".
    void enter_bir_kez_arar()
    {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // Counts insertions into the list. The five rows of one search are expected to arrive in a
        // single insertion, so the count equals the number of searches that found something.
        QSignalSpy arama(w->liste->model(), &QAbstractItemModel::rowsInserted);
        w->aranan->setFocus();
        yaz(w->aranan, QStringLiteral("elma"));
        QTest::keyClick(w->aranan, Qt::Key_Return);
        QCOMPARE(arama.count(), 1);
        QCOMPARE(w->liste->topLevelItemCount(), 5);

        // A row needs the focus and must be current, since the last check is that Return neither
        // searches nor moves the current row.
        w->liste->setFocus();
        w->liste->setCurrentItem(w->liste->topLevelItem(2));
        QTest::keyClick(w->liste, Qt::Key_Return);
        QTest::keyClick(w->liste, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(arama.count(), 1);
        QCOMPARE(w->liste->currentItem(), w->liste->topLevelItem(2));

        // A check box does not use Return itself, so the key reaches the default button and starts
        // the second search.
        w->harf->setFocus();
        QTest::keyClick(w->harf, Qt::Key_Return);
        QCOMPARE(arama.count(), 2);
    }

    void secenek_degisince_yeni_arama_yok()
    {
        ara(QStringLiteral("elma"));
        w->dil->setCurrentIndex(1);
        w->harf->setChecked(true);
        w->sozcuk->setChecked(true);
        // Still the five rows of the old options; the list changes at the next search.
        QCOMPARE(w->liste->topLevelItemCount(), 5);
        QTest::keyClick(w->aranan, Qt::Key_Return);
        // Turkish, case respected, whole words: two places in b1 and one in b3, the latter locked.
        QCOMPARE(w->liste->topLevelItemCount(), 3);
        QCOMPARE(w->durum->text(), QStringLiteral("3 yer, 2 blokta; 1 yer kilitli (değiştirilmez)."));
    }

    void kip_ve_temizle()
    {
        w->show();
        // Waits for an active window, not just a visible one, because QApplication::focusWidget()
        // is checked below.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        ara(QStringLiteral("elma"));
        w->yerine->setText(QStringLiteral("x"));
        w->kip(false);
        QCOMPARE(w->windowTitle(), QStringLiteral("Bul"));
        QVERIFY(w->yerine->isHidden() && w->yerine_etiket->isHidden());
        QVERIFY(w->sec_dugme->isHidden() && w->tum_dugme->isHidden());
        // Changing the mode with the same document keeps the rows; they are dropped further down,
        // when the document is another one.
        QCOMPARE(w->liste->topLevelItemCount(), 5);
        QCOMPARE(QApplication::focusWidget(), w->aranan);
        // The search text is selected, so typing replaces it at once.
        QCOMPARE(w->aranan->selectedText(), QStringLiteral("elma"));
        QVERIFY(ortak::goruntu(w.get()).save(ekran("bul.png")));
        w->kip(true);
        QCOMPARE(w->windowTitle(), QStringLiteral("Bul ve değiştir"));
        QVERIFY(!w->yerine->isHidden() && !w->tum_dugme->isHidden());
        QVERIFY(ortak::goruntu(w.get()).save(ekran("bul_ve_degistir.png")));

        // Another document: the rows go, the inputs stay.
        ana->belge = belge_yap();
        // The new document has the same content but is another object, and that is enough for
        // kip() to drop the rows and forget the searched document.
        w->kip(true);
        QCOMPARE(w->liste->topLevelItemCount(), 0);
        QVERIFY(w->eslesmeler.isEmpty() && !w->_belge);
        QCOMPARE(w->aranan->text(), QStringLiteral("elma"));
        QCOMPARE(w->yerine->text(), QStringLiteral("x"));
        ara(QStringLiteral("elma"), true, 1);
        // Clears the result and the status, but leaves language and case as set one line above.
        w->temizle();
        QCOMPARE(w->durum->text(), QString());
        QCOMPARE(w->dil->currentIndex(), 1);
        QVERIFY(w->harf->isChecked());

        // Escape only hides.
        QTest::keyClick(w->aranan, Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        QCOMPARE(w->aranan->text(), QStringLiteral("elma"));
    }

    void git()
    {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        ara(QStringLiteral("elma"));
        cift_tikla(w->liste, blok_satiri(*w, QStringLiteral("b2")));
        // Exactly one call: the press before the double-click selects the row but does not go to
        // the block.
        QCOMPARE(ana->cagrilar, QStringList{QStringLiteral("sec b2")});
        ana->belge->blok_sil(QStringLiteral("b2"));
        // The row is still listed although its block is gone from the document; the double-click
        // must do nothing.
        cift_tikla(w->liste, blok_satiri(*w, QStringLiteral("b2")));
        ana->belge = belge_yap();
        // The new document has a b1 too, but the rows belong to the former document, so the id
        // must not be used on this one.
        cift_tikla(w->liste, blok_satiri(*w, QStringLiteral("b1")));
        QCOMPARE(ana->cagrilar, QStringList{QStringLiteral("sec b2")});
    }

    // ------------------------------------------------------------ replacing

    void tumunu_degistir_sorusu()
    {
        // With case respected there are 4 places, 1 of them locked, which leaves 3 in 2 blocks. Of
        // these blocks only b1 is approved, so one approval is lost.
        ara(QStringLiteral("elma"), true);
        w->yerine->setText(QStringLiteral("x"));
        ana->evet = false;
        const QString durum = w->durum->text();
        QTest::mouseClick(w->tum_dugme, Qt::LeftButton);
        QCOMPARE(ana->sorular,
                 QStringList{nv::AD + QStringLiteral(" | 2 blokta 3 yer «x» ile değişecek.\n"
                                                     "1 blok onaylıydı; onayı düşecek (yeniden onaylanmalı).\n"
                                                     "1 kilitli yer atlanacak.\n"
                                                     "Geri almak için Ctrl+Shift+Z.")});
        // A refusal must come before the snapshot is taken, otherwise an undo step that undoes
        // nothing would be left behind.
        QVERIFY(ana->_geri.isEmpty());
        QCOMPARE(w->liste->topLevelItemCount(), 4);
        QCOMPARE(w->durum->text(), durum);
        QCOMPARE(metni(*ana->belge, "b1", "tr"), QStringLiteral("elma ve elma"));

        ana->sorular.clear();
        // b2 is a draft and not locked, so the lines about approval and locked places are left out
        // of the question.
        ara(QStringLiteral("armut"));
        QTest::mouseClick(w->tum_dugme, Qt::LeftButton);
        QCOMPARE(ana->sorular, QStringList{nv::AD + QStringLiteral(" | 1 blokta 1 yer «x» ile değişecek.\n"
                                                                   "Geri almak için Ctrl+Shift+Z.")});
    }

    void tumunu_degistir()
    {
        ara(QStringLiteral("elma"), true);
        w->yerine->setText(QStringLiteral("x"));
        // b4 is not touched by the replacement; this shows that the block open in the main window
        // is selected again afterwards.
        ana->kimlik = QStringLiteral("b4");
        const auto sonuc = w->tumunu_degistir();
        QVERIFY(sonuc);
        QCOMPARE(sonuc->sayi, 3);
        // One snapshot covers all three places, so a single geri_al() below brings everything
        // back.
        QCOMPARE(ana->_geri.size(), 1);
        // The second match of b1 starts at 8, but after the first "elma" becomes "x" it starts at
        // 5. Both must still be replaced.
        QCOMPARE(metni(*ana->belge, "b1", "tr"), QStringLiteral("x ve x"));
        QCOMPARE(metni(*ana->belge, "b2", "en"), QStringLiteral("an x"));
        // Changing the text of an approved block sets it back to draft.
        QCOMPARE(json::metin(ana->belge->blok(QStringLiteral("b1"))["durum"]), QStringLiteral("taslak"));
        // The order matters: the block is selected, then loaded again, then the title is
        // refreshed.
        QCOMPARE(ana->cagrilar, (QStringList{"sec b4", "_sec", "_baslik"}));
        QCOMPARE(w->durum->text(), QStringLiteral("3 yer değişti (2 blok)."));
        QCOMPARE(w->liste->topLevelItemCount(), 1);  // the new search: the locked place only
        QVERIFY(ana->geri_al());
        QCOMPARE(metni(*ana->belge, "b1", "tr"), QStringLiteral("elma ve elma"));
    }

    void secileni_degistir()
    {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTest::mouseClick(w->sec_dugme, Qt::LeftButton);
        QCOMPARE(w->durum->text(), QStringLiteral("Listeden değiştirilecek yeri seçin."));
        // No search has been made, so no document is remembered and it differs from the current
        // one; hence this message and not the one below.
        QTest::mouseClick(w->tum_dugme, Qt::LeftButton);
        QCOMPARE(w->durum->text(), QStringLiteral("Belge değişti; yeniden arayın."));
        ara(QStringLiteral("muz"));
        // After a search without matches the document is the right one but there is nothing to
        // replace, which gives the other message.
        QTest::mouseClick(w->tum_dugme, Qt::LeftButton);
        QCOMPARE(w->durum->text(), QStringLiteral("Önce arayın."));

        ara(QStringLiteral("elma"));
        w->yerine->setText(QStringLiteral("x"));
        ctrl_tikla(w->liste, blok_satiri(*w, QStringLiteral("b3")));
        QTest::mouseClick(w->sec_dugme, Qt::LeftButton);
        QCOMPARE(w->durum->text(), QStringLiteral("Değiştirilebilecek yer yok (seçilenler kilitli)."));
        // With locked rows alone nothing can change, so no undo step may be taken.
        QVERIFY(ana->_geri.isEmpty());
        // The locked row stays selected, so the selection is mixed: b2 is replaced and b3 is
        // passed over.
        ctrl_tikla(w->liste, blok_satiri(*w, QStringLiteral("b2")));
        QCOMPARE(w->liste->selectedItems().size(), 2);
        QTest::mouseClick(w->sec_dugme, Qt::LeftButton);
        // Replacing chosen rows asks nothing, unlike replacing all.
        QVERIFY(ana->sorular.isEmpty());
        QCOMPARE(w->durum->text(), QStringLiteral("1 yer değişti (1 blok)."));
        QCOMPARE(metni(*ana->belge, "b2", "en"), QStringLiteral("an x"));
        QCOMPARE(metni(*ana->belge, "b3", "tr"), QStringLiteral("elma"));
    }

    void atlananlar()
    {
        // Both places of b1 moved after the search.
        ara(QStringLiteral("elma"));
        w->yerine->setText(QStringLiteral("x"));
        // The new text pushes both matches four places right, from 0 and 8 to 4 and 12, so the
        // positions kept from the search no longer hold "elma".
        QVERIFY(ana->belge->metin_yaz(QStringLiteral("b1"), QStringLiteral("tr"), QStringLiteral("bir elma ve elma")));
        w->liste->clearSelection();
        w->liste->topLevelItem(0)->setSelected(true);
        w->liste->topLevelItem(1)->setSelected(true);
        auto sonuc = w->secileni_degistir();
        // A result with a count of 0 means it ran and skipped everything. This differs from the
        // empty result of a rejected replacement text in yer_tutucu_reddedilir().
        QVERIFY(sonuc && sonuc->sayi == 0);
        QVERIFY(ana->_geri.isEmpty());
        QVERIFY(ana->cagrilar.isEmpty());
        // Two places skipped for the same reason are counted together and the reason is named
        // once.
        QCOMPARE(w->durum->text(), QStringLiteral("0 yer değişti (0 blok); 2 yer atlandı: ") + bul::DEGISMIS +
                                       QStringLiteral("."));
        QCOMPARE(w->liste->topLevelItemCount(), 5);

        // A block made shared after the search: the document's refusal.
        ara(QStringLiteral("armut"));
        // Cleared here so that the check at the end shows the skipped replacement did not mark the
        // document as changed.
        ana->belge->degisti_mi = false;
        // Marks b2 as shared behind the window's back: its row was listed as free, so the refusal
        // has to come from the document while writing.
        ana->belge->ortak[std::string("b2")] = Deger::object();
        QString ret;
        // Takes the expected wording from the document itself by trying the same write directly,
        // so the test does not repeat the message.
        try {
            ana->belge->metin_yaz(QStringLiteral("b2"), QStringLiteral("tr"), QStringLiteral("x"));
        } catch (const belge::BelgeHatasi& h) {
            ret = h.ileti();
        }
        QVERIFY(!ret.isEmpty());
        sonuc = w->tumunu_degistir();
        QVERIFY(sonuc);
        QCOMPARE(w->durum->text(), QStringLiteral("0 yer değişti (0 blok); 1 yer atlandı: ") + ret);
        // This reason already ends in a full stop, whereas bul::DEGISMIS gets one added; the
        // message must not end in two.
        QVERIFY(ret.endsWith(QLatin1Char('.')));
        QCOMPARE(metni(*ana->belge, "b2", "tr"), QStringLiteral("armut"));
        QVERIFY(!ana->belge->degisti_mi);
        QVERIFY(ana->_geri.isEmpty());
    }

    void yer_tutucu_reddedilir()
    {
        ara(QStringLiteral("armut"));
        w->yerine->setText(QStringLiteral("{alan:x}"));
        const QString durum = w->durum->text();
        // The replacement text is checked before anything is touched: no result, no snapshot, and
        // the status of the search stays.
        QVERIFY(!w->tumunu_degistir());
        QCOMPARE(ana->uyarilar,
                 QStringList{nv::AD + QStringLiteral(" | Yerine yazılan metinde yer tutucu olamaz (yer tutucu "
                                                     "düzenleyicideki düğmelerle eklenir).")});
        QVERIFY(ana->_geri.isEmpty());
        QCOMPARE(metni(*ana->belge, "b2", "tr"), QStringLiteral("armut"));
        QCOMPARE(w->durum->text(), durum);
    }

    // ------------------------------------------------------------ the real main window

    void gercek_ana_pencere()
    {
        // Settings go to a file in the temporary folder, so the user's own settings are neither
        // read nor changed.
        QSettings ayar(gecici.filePath(QStringLiteral("ayar.ini")), QSettings::IniFormat);
        SecSayan p(&ayar);
        // QFAIL returns from the lambda alone; the failure is recorded, but the test function goes
        // on.
        p.uyari = [](const QString& b, const QString& m) { QFAIL(qPrintable(b + " | " + m)); };
        p.soru = [](const QString&, const QString&) { return true; };
        p._belge_kur(belge_yap());
        // Declared after `p` and so destroyed before it, as the window works on `p` by reference.
        BulPenceresi b(p, pencere::TUR_ADI);
        b.kip(true);
        p.sec(QStringLiteral("b1"));
        QCOMPARE(p.kimlik, QStringLiteral("b1"));
        // Forgets the load caused by sec() above, so that what is found later was loaded by the
        // replacement.
        p.secilen.clear();
        b.aranan->setText(QStringLiteral("elma"));
        b.harf->setChecked(true);
        b.ara();
        QCOMPARE(b.liste->topLevelItem(2)->text(1), QStringLiteral("Madde"));
        b.yerine->setText(QStringLiteral("x"));
        QVERIFY(b.tumunu_degistir());
        QCOMPARE(p._geri.size(), 1);
        // The shown block is loaded into the editor again.
        QVERIFY(!p.secilen.isEmpty());
        QCOMPARE(p.secilen.last(), QStringLiteral("b1"));
        // The list must still stand on b1, and its shown text must come from the replaced block.
        QCOMPARE(p.model->data(p.liste->currentIndex(), Qt::UserRole).toString(), QStringLiteral("b1"));
        QVERIFY(p.model->data(p.liste->currentIndex(), Qt::DisplayRole).toString().contains(QStringLiteral("x ve x")));
        QCOMPARE(b.durum->text(), QStringLiteral("3 yer değişti (2 blok)."));
        QVERIFY(p.geri_al());
        QCOMPARE(metni(*p.belge, "b1", "tr"), QStringLiteral("elma ve elma"));
    }

    // The replace question names Ctrl+Shift+Z: the key undoes the replacement
    // from the find window, wherever its focus is (its line editors do not
    // keep it as their own redo), and the list is searched again.
    void geri_tusu_data()
    {
        // The table holds names, not widgets, because the window is created anew inside the test
        // for each row.
        QTest::addColumn<QString>("odak");
        QTest::newRow("aranan") << QStringLiteral("aranan");
        QTest::newRow("yerine") << QStringLiteral("yerine");
        QTest::newRow("liste") << QStringLiteral("liste");
        QTest::newRow("dugme") << QStringLiteral("dugme");
    }
    void geri_tusu()
    {
        QFETCH(QString, odak);
        QSettings ayar(gecici.filePath(QStringLiteral("ayar.ini")), QSettings::IniFormat);
        SecSayan p(&ayar);
        p.uyari = [](const QString& b, const QString& m) { QFAIL(qPrintable(b + " | " + m)); };
        QStringList sorular;
        p.soru = [&](const QString&, const QString& m) {
            sorular << m;
            return true;
        };
        p._belge_kur(belge_yap());
        p.belge->degisti_mi = false;
        p.show();
        BulPenceresi* b = p.bul_penceresi(true);
        QVERIFY(b);
        b->activateWindow();
        // Key presses reach shortcuts in the active window, so the test waits for it before using
        // the keys.
        QVERIFY(QTest::qWaitForWindowActive(b));
        b->aranan->setText(QStringLiteral("elma"));
        b->harf->setChecked(true);
        QTest::mouseClick(b->bul_dugme, Qt::LeftButton);
        b->yerine->setText(QStringLiteral("x"));
        QTest::mouseClick(b->tum_dugme, Qt::LeftButton);
        QCOMPARE(sorular.size(), 1);
        QVERIFY(sorular[0].endsWith(QStringLiteral("\nGeri almak için Ctrl+Shift+Z.")));
        QCOMPARE(metni(*p.belge, "b1", "tr"), QStringLiteral("x ve x"));
        QCOMPARE(p._geri.size(), 1);

        // "dugme" has no branch of its own: any name other than the first three ends at the
        // replace-all button.
        QWidget* hedef = odak == QLatin1String("aranan")   ? static_cast<QWidget*>(b->aranan)
                         : odak == QLatin1String("yerine") ? static_cast<QWidget*>(b->yerine)
                         : odak == QLatin1String("liste") ? static_cast<QWidget*>(b->liste)
                                                          : static_cast<QWidget*>(b->tum_dugme);
        hedef->setFocus();
        QTest::keyClick(hedef, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(metni(*p.belge, "b1", "tr"), QStringLiteral("elma ve elma"));
        QCOMPARE(metni(*p.belge, "b2", "en"), QStringLiteral("an elma"));
        QVERIFY(p._geri.isEmpty());
        QCOMPARE(b->aranan->text(), QStringLiteral("elma"));
        QCOMPARE(b->yerine->text(), QStringLiteral("x"));
        QCOMPARE(b->liste->topLevelItemCount(), 4);  // the matches found again
        // The undo message comes first, then the status of the repeated search. Case is still
        // respected, so 4 places are found and not 5.
        QCOMPARE(b->durum->text(),
                 QStringLiteral("Son değişiklik geri alındı. 4 yer, 3 blokta; 1 yer kilitli (değiştirilmez)."));
        QVERIFY(ortak::goruntu(b).save(ekran(QStringLiteral("bul_geri_") + odak + QStringLiteral(".png"))));

        // Nothing more to undo: said so, nothing changes.
        QTest::keyClick(hedef, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        // The stack is empty now. The line edits still hold their texts, so the key has not
        // reached their own undo or redo either.
        QCOMPARE(b->durum->text(), QStringLiteral("Geri alınacak değişiklik yok."));
        QCOMPARE(metni(*p.belge, "b1", "tr"), QStringLiteral("elma ve elma"));
        QCOMPARE(b->aranan->text(), QStringLiteral("elma"));
        QCOMPARE(b->yerine->text(), QStringLiteral("x"));
        b->close();
    }
};

// Creates the QApplication the widgets need and runs the test object. The moc file is included
// after it because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(TestBulPenceresi)
#include "test_bul_pencere.moc"
