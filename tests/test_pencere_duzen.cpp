// Changing blocks through the main window: edits of texts, fields and links,
// the block commands and approval, undo, and the shared-block commands.
#include <QtTest>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTemporaryDir>
#include <QMessageBox>
#include <QTimer>
#include <QWheelEvent>

#include "nv/belge.h"
#include "nv/gunluk.h"
#include "nv/kaynak.h"
#include "nv/nv.h"
#include "nv/ortak_blok.h"
#include "nv/sozluk_bag.h"
#include "nv/taslak.h"
#include "ortak.h"
#include "pencere/bul_pencere.h"
#include "pencere/pencere.h"

using namespace nv;
using nv::json::Deger;
using ortak::duz;
using ortak::js;
using pencere::AnaPencere;

// Lets QTest carry Deger values in data tables: bag_alanlari_data has two such columns and
// bag_alanlari fetches them again. The macro has to stand at global scope, so it comes before the
// unnamed namespace.
Q_DECLARE_METATYPE(Deger)

namespace {

// The path is fixed at build time by the NV_PAKET_TASLAKLAR definition. Tests work on the copy
// that initTestCase makes of this folder.
const QString PAKET = QStringLiteral(NV_PAKET_TASLAKLAR);

// What the seams were asked: warnings and questions as "title | text".
struct Kayit {
    QStringList uyarilar;
    QStringList sorular;
    // The answer given to a yes/no question. It starts as yes, so a command that asks goes through
    // unless the test sets it to false first, as ortak_bloklar does for the refused unlinking.
    bool cevap = true;
    // Counts the calls for an approver name. A count that stays at 0 or 1 shows that the stored
    // name was used instead of asking again.
    int ad_soruldu = 0;
    // No value stands for a cancelled dialog, while a string of blanks is a given answer.
    // onay_adi_sorulur expects the same outcome from both: nothing is approved and no name is
    // stored.
    std::optional<QString> ad;  // the approver dialog's answer
};

// Builds a draft block at version 1 whose texts are derived from its identifier: "bp0000001" gets
// "Metin bp0000001" and "Text bp0000001". Searches and text checks rely on this, because the
// identifier makes each text unique within a document.
Deger blok(const char* kimlik, const char* tur, const Deger& ek = Deger::object())
{
    Deger b{{"kimlik", kimlik}, {"tur", tur}, {"surum", 1}, {"durum", "taslak"},
            {"metin", {{"tr", std::string("Metin ") + kimlik}, {"en", std::string("Text ") + kimlik}}}};
    // Merged last, so a key in ek takes the place of the default with that name. ayri_yerler
    // passes its own "metin" map this way, and dilsiz_metin even replaces the map by a plain
    // string.
    b.update(ek);
    return b;
}

std::shared_ptr<belge::Belge> belge_yap(const Deger& bloklar, const Deger& ek = Deger::object())
{
    // The fixed identifier "nabcdefgh" shows up again in expected values: a device link that finds
    // no other project takes it as its belge_kimligi.
    Deger v{{"bicim", json::s(nv::BICIM)}, {"kimlik", "nabcdefgh"}, {"tur", "kullanim_kilavuzu"}, {"surum", 1},
            {"bloklar", bloklar}};
    v.update(ek);
    auto b = std::make_shared<belge::Belge>(v);
    // Starts each document as unchanged, so a flag found set later comes from what the test did.
    // Tests that approve a block afterwards save the document or clear the flag again before they
    // rely on it.
    b->degisti_mi = false;
    return b;
}

// Three paragraphs, a residual-risk item, an attachment and a Pelko table.
std::shared_ptr<belge::Belge> ornek(const Deger& ek = Deger::object())
{
    // Six blocks in a fixed order that tests count on: the paragraphs at rows 0 to 2, then the
    // risk item, the attachment and the table, which is the last one. The table counts as imported
    // only when ek names it under pelko_bilgisi, as cogaltma_reddi does.
    return belge_yap(
        Deger::array({blok("bp0000001", "paragraf"), blok("bp0000002", "paragraf"), blok("bp0000003", "paragraf"),
                      blok("bk0000004", "kalan_risk",
                           Deger{{"baglar", js("[{'tur': 'risk', 'risk_no': 'R-7', 'madde': 2}]")}}),
                      blok("be0000005", "ek"),
                      blok("bt0000006", "tablo", Deger{{"sutunlar", js("[{'tr': 'A', 'en': 'A'}]")},
                                                       {"satirlar", js("[['x']]")}})}),
        ek);
}

QString kimligi(const Deger& b) { return json::metin(json::alan(b, "kimlik")); }

// The source of shared blocks: one approved paragraph "bkaynak01".
void kaynak_yaz(const QString& yol)
{
    // The block is written as already approved, approval record included, so that it can be taken
    // over at once. Tests that need a newer source open the saved file again, change the text and
    // approve it there, which leaves the copy in the target behind.
    belge::Belge kaynak(Deger{{"bicim", json::s(nv::BICIM)}, {"kimlik", "nkaynak01"}, {"tur", "kullanim_kilavuzu"},
                              {"bloklar", Deger::array({Deger{{"kimlik", "bkaynak01"}, {"tur", "paragraf"},
                                                              {"surum", 1}, {"durum", "onayli"},
                                                              {"metin", {{"tr", "Makine"}, {"en", "Machine"}}},
                                                              {"onay", {{"kim", "Ali"}, {"tarih", "01.02.2026"}}}}})}});
    kaynak.kaydet(yol);
}

// Reduces a document to its identifiers in order, so one comparison covers which blocks exist and
// where they stand.
QStringList sira(const belge::Belge& b)
{
    QStringList l;
    b.bloklar.her_biri([&](const Deger& x) { l << kimligi(x); });
    return l;
}

QString ekran(const QString& ad)
{
    // The folder is made on each call because saving a picture does not create missing folders,
    // and the tests check that the save succeeded. mkpath also succeeds when the folder is already
    // there.
    QDir().mkpath(QCoreApplication::applicationDirPath() + QStringLiteral("/ekran"));
    return QCoreApplication::applicationDirPath() + QStringLiteral("/ekran/") + ad;
}

// Replaces the whole text of an editor by typing, key by key, and finishes
// the edit as leaving the editor does.
void yaz(QPlainTextEdit* e, const QString& yazi)
{
    // The text is replaced through key events, so it takes the same way through the editor as a
    // user's typing; setPlainText would replace the document's contents in one step instead.
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, yazi);
    // The window is asked directly to write the pending text, so the helper does not need a focus
    // change, which Qt reports only in an active window. An editor that sits in some other window
    // is left with its edit unfinished.
    if (auto* p = dynamic_cast<AnaPencere*>(e->window()))
        p->_bekleyen_yaz();
}

// Types a link field afresh and finishes it with Return.
void alan_yaz(QLineEdit* e, const QString& yazi)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, yazi);
    // Return makes a QLineEdit emit editingFinished while the focus stays where it is, so the edit
    // is finished without touching another field.
    QTest::keyClick(e, Qt::Key_Return);
}


// Every character a stored text may hold that an editor could rewrite: no-break
// spaces, line and paragraph separators, CR LF, a lone CR, a tab, trailing
// spaces, a combining mark and a character outside the BMP.
QString ozel_metin()
{
    // A QTextDocument gives U+00A0 back from toPlainText as an ordinary space, and U+2028 and
    // U+2029 as line feeds. Copying the editor's plain text back into the block would therefore
    // alter this string even though nobody typed anything.
    return QStringLiteral("10\u00A0bar, 5\u202F% A\u2028ikinci\u2029üçüncü\r\ndördüncü\rbeşinci\n\tsekme  "
                          "e\u0301 \U0001F600 son  ");
}

// An approved table block whose texts and first cell hold every such
// character, its second cell a number.
std::shared_ptr<belge::Belge> ozel_tablo()
{
    const std::string ozel = json::s(ozel_metin());
    Deger satir = Deger::array();
    satir.push_back(ozel);
    // Stored as a JSON number, not as "5". dokunulmayan_alanlar checks that it is still a number
    // afterwards, which would fail if leaving the table rewrote the row from the displayed
    // strings.
    satir.push_back(5);
    auto b = belge_yap(Deger::array(
        {Deger{{"kimlik", "bt0000001"}, {"tur", "tablo"}, {"surum", 1}, {"durum", "taslak"},
               {"metin", {{"tr", ozel}, {"en", ozel + " en"}}},
               {"sutunlar", js("[{'tr': 'A', 'en': 'A'}, {'tr': 'B', 'en': 'B'}]")},
               {"satirlar", Deger::array({satir})}},
         blok("bp0000002", "paragraf")}));
    // Approval comes after belge_yap has cleared the change flag, so the caller saves the document
    // before it checks that flag.
    b->onayla(QStringLiteral("bt0000001"), QStringLiteral("Ayşe"), QStringLiteral("01.03.2026"));
    return b;
}

// Opens the editor of a table cell from the keyboard, its cursor at the end.
QLineEdit* hucre_ac(QTableWidget* t, int r, int c)
{
    t->setFocus();
    t->setCurrentCell(r, c);
    QTest::keyClick(t, Qt::Key_F2);
    // The view gives the focus to the editor it opens, which is how the editor is found.
    // QApplication::focusWidget returns null while no window of the application is active, so
    // callers wait for the window to become active first.
    auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // The focus may also be in a line editor outside the table, such as a link field, so only a
    // descendant of the table is accepted; otherwise the result is null and callers check for it.
    // Moving to the end drops the selection the view makes on opening, which the first typed key
    // would replace.
    if (e && t->isAncestorOf(e))
        e->end(false);
    return e && t->isAncestorOf(e) ? e : nullptr;
}

}  // namespace

// Holds the tests for changing blocks through the main window. A test opens its own window on its
// own document; what they have in common is the temporary folder, the settings file and the state
// initTestCase sets up for the process, so whatever a test leaves there must be undone in cleanup.
class TestPencereDuzen : public QObject {
    Q_OBJECT

    QTemporaryDir gecici;
    // Declared after gecici and therefore destroyed before it: QSettings may still write its file
    // when it goes, and the folder has to exist at that moment.
    std::unique_ptr<QSettings> ayar;

    // Opens a shown window on the given document with its dialogs replaced by entries in k. The
    // replacements hold k by reference, so k must be declared before the window and outlive it.
    // The default argument is evaluated on each call, which gives each window a fresh sample
    // document.
    std::unique_ptr<AnaPencere> pencere_ac(Kayit& k, std::shared_ptr<belge::Belge> b = ornek())
    {
        auto p = std::make_unique<AnaPencere>(ayar.get());
        // The replacements are in place before the document is set, so a warning raised while it
        // is loaded is recorded too. A real message box would wait for a click and hold up the
        // run.
        p->uyari = [&k](const QString& t, const QString& m) { k.uyarilar << t + QStringLiteral(" | ") + m; };
        p->soru = [&k](const QString& t, const QString& m) {
            k.sorular << t + QStringLiteral(" | ") + m;
            return k.cevap;
        };
        p->onaylayan_sor = [&k] {
            ++k.ad_soruldu;
            return k.ad;
        };
        // A fixed size keeps the layout and the saved pictures alike from run to run, and gives
        // rows that are clicked by position room to be visible.
        p->resize(1100, 900);
        p->_belge_kur(std::move(b));
        p->show();
        return p;
    }

    // Shows a block as freshly read from the document, even when it is the one already shown.
    // uzun_parca_kodu uses this to replace what its fields hold by what was stored.
    static void goster(AnaPencere& p, const QString& kimlik)
    {
        // Selecting the row that is already current raises no change signal in Qt, so the current
        // row is taken away first to make the selection below a real change.
        p.liste->setCurrentIndex(QModelIndex());
        p.sec(kimlik);
        // By default a failed check returns from this helper only; the calling test goes on with
        // the wrong block shown. When a test reports several failures, the one from here explains
        // the rest.
        QCOMPARE(p.kimlik.value_or(QString()), kimlik);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(gecici.isValid());
        // Both variables are set before the calls below, so whatever those read from the
        // environment leads to the test's package and to the temporary folder.
        qputenv("TS_NUVEL_AILE", QByteArray(NV_AILE_PAKET));
        qputenv("TS_NUVEL_GUNLUK", QFile::encodeName(gecici.filePath(QStringLiteral("gunluk"))));
        sozluk_bag::test::sifirla();
        ortak::klasoru_kopyala(PAKET, taslak::KLASOR());
        gunluk::kur();
        // An ini file in the temporary folder keeps the tests away from the settings of the user
        // who runs them and gives each run an empty start.
        ayar = std::make_unique<QSettings>(gecici.filePath(QStringLiteral("ayar.ini")), QSettings::IniFormat);
    }

    // The log is closed here, while the temporary folder still exists; the folder goes later, when
    // the test object is destroyed.
    void cleanupTestCase() { gunluk::kapat(); }

    // QTest calls this after each test and each data row, also after a failed one, so what is
    // reset here cannot leak into the next.
    void cleanup()
    {
        // The register is state shared by the whole process, and yeni_revizyona_cek points it at
        // its own folder.
        kaynak::cikti_kaydi_ayarla(std::nullopt);
        // With a name left over from another test, onay_adi_sorulur would not be asked for one and
        // its count of questions would be 0 instead of 1.
        ayar->remove(QStringLiteral("onaylayan"));
    }

    // ------------------------------------------------------------ undo

    void geri_al_sinirlari()
    {
        Kayit k;
        auto p = pencere_ac(k);
        QVERIFY(p->_geri.isEmpty());
        QVERIFY(!p->geri_al());
        // An undo with an empty list must report false and leave the change flag alone, or merely
        // pressing the shortcut would make an untouched document look changed.
        QVERIFY(!p->belge->degisti_mi);

        const QStringList bas = sira(*p->belge);
        // One addition more than the list holds. The sample's 6 blocks become 57, the snapshot
        // taken before the first addition drops out, and 50 undos lead back to 7 blocks, one more
        // than at the start.
        for (int i = 0; i < 51; ++i)
            p->blok_ekle(QStringLiteral("paragraf"));
        QCOMPARE(p->_geri.size(), pencere::GERI_AL_SINIRI);
        for (int i = 0; i < 50; ++i)
            QVERIFY(p->geri_al());
        QVERIFY(!p->geri_al());
        // The state before the first push is gone: one added block remains.
        QCOMPARE(p->belge->bloklar.size(), bas.size() + 1);
        // Only the first identifier is compared, because the added block that remains may stand
        // between the original ones.
        QCOMPARE(sira(*p->belge).mid(0, 1), bas.mid(0, 1));
    }

    void silme_geri_alinir()
    {
        Kayit k;
        auto p = pencere_ac(k);
        const QString yol = gecici.filePath(QStringLiteral("silme.tnvl"));
        p->belge->onayla(QStringLiteral("bp0000002"), QStringLiteral("Ayşe"), QStringLiteral("01.03.2026"));
        p->belge->kaydet(yol);
        // A change after the save keeps the saved state in the history.
        goster(*p, QStringLiteral("bp0000002"));
        yaz(p->metin.value(QStringLiteral("tr")), QStringLiteral("Yeni"));
        p->belge->onayla(QStringLiteral("bp0000002"), QStringLiteral("Veli"), QStringLiteral("02.03.2026"));
        // Block and history are kept as JSON text, so the comparison after the undo covers
        // approval, version and field order as well as the wording.
        const QString once = duz(p->belge->blok(QStringLiteral("bp0000002")));
        const QString gecmis = duz(p->belge->gecmis);
        QCOMPARE(p->belge->gecmis.size(), size_t(1));

        QVERIFY(p->blok_sil());
        // The block that followed the deleted one moves up and is selected. The undo further down
        // brings the selection back to the restored block along with the block itself.
        QCOMPARE(p->kimlik, std::optional<QString>(QStringLiteral("bp0000003")));
        QVERIFY(duz(p->belge->gecmis) != gecmis);  // the deletion is recorded
        QVERIFY(p->geri_al());
        QCOMPARE(duz(p->belge->blok(QStringLiteral("bp0000002"))), once);
        QCOMPARE(duz(p->belge->gecmis), gecmis);
        QCOMPARE(p->kimlik, std::optional<QString>(QStringLiteral("bp0000002")));
        QCOMPARE(p->metin.value(QStringLiteral("tr"))->toPlainText(), QStringLiteral("Yeni"));
        QVERIFY(p->blok_bilgi->text().contains(QStringLiteral("onaylı (Veli, 02.03.2026)")));

        // Saving keeps the list; an undo after it marks the document changed.
        p->blok_tasi(1);
        // The move leaves a step on the undo list and the save clears the change flag. Undoing the
        // move then yields an order that the saved file does not have, so the document must count
        // as changed again.
        p->belge->kaydet();
        QVERIFY(!p->belge->degisti_mi);
        QVERIFY(p->geri_al());
        QVERIFY(p->belge->degisti_mi);
        QVERIFY(p->windowTitle().contains(QStringLiteral(" *")));
    }

    void seciliyken_eklenmemis_geri_al()
    {
        Kayit k;
        auto p = pencere_ac(k, belge_yap(Deger::array()));
        QVERIFY(!p->kimlik);
        const Deger& yeni = p->blok_ekle(QStringLiteral("paragraf"));
        const QString y = kimligi(yeni);
        QCOMPARE(p->kimlik, std::optional<QString>(y));
        // The state put back does not contain the block being shown, so the window has to let go
        // of its identifier. Keeping it would direct the next typed text at a block that is no
        // longer in the document.
        QVERIFY(p->geri_al());
        QVERIFY(!p->kimlik);
        QCOMPARE(p->belge->bloklar.size(), 0);
        p->belge->degisti_mi = false;
        yaz(p->metin.value(QStringLiteral("tr")), QStringLiteral("bosa"));
        QVERIFY(!p->belge->degisti_mi);
        QVERIFY(p->_geri.isEmpty());
    }

    void bos_degistirme_data()
    {
        QTest::addColumn<QString>("yerine");
        QTest::addColumn<bool>("aramadan_sonra_degisir");
        // A placeholder is not accepted as a replacement, so the run ends before it reaches the
        // block.
        QTest::newRow("yer tutucu reddedilir") << "{alan:makine}" << false;
        // Here the replacement is allowed, but the found text is altered after the search, so the
        // place on the list no longer holds what was looked for and is left alone.
        QTest::newRow("hiçbir yer değişmez") << "x" << true;
    }

    void bos_degistirme()
    {
        // A replace run that changes nothing leaves a full undo list as it
        // was: every one of the 50 steps can still be undone.
        Kayit k;
        auto p = pencere_ac(k);
        QFETCH(QString, yerine);
        QFETCH(bool, aramadan_sonra_degisir);
        const QStringList bas = sira(*p->belge);
        goster(*p, bas.first());
        for (int i = 0; i < pencere::GERI_AL_SINIRI; ++i)
            p->blok_ekle(QStringLiteral("paragraf"));
        QCOMPARE(p->_geri.size(), pencere::GERI_AL_SINIRI);

        pencere::BulPenceresi* w = p->bul_penceresi(true);
        w->aranan->setText(QStringLiteral("Metin bp0000002"));
        QTest::mouseClick(w->bul_dugme, Qt::LeftButton);
        QCOMPARE(w->liste->topLevelItemCount(), 1);
        // Writes straight into the document, past both windows, so the search result on display is
        // out of date when the replacement starts.
        if (aramadan_sonra_degisir)
            p->belge->metin_yaz(QStringLiteral("bp0000002"), QStringLiteral("tr"), QStringLiteral("Başka"));
        w->yerine->setText(yerine);
        QTest::mouseClick(w->tum_dugme, Qt::LeftButton);
        QVERIFY(!w->durum->text().startsWith(QStringLiteral("1 yer değişti")));
        QCOMPARE(p->_geri.size(), pencere::GERI_AL_SINIRI);

        // The size alone proves little: a full list that takes in one more step drops its oldest
        // and still counts 50. Going back 50 times and arriving at the original order shows that
        // no step was lost; with a lost one, an added block would be left over.
        for (int i = 0; i < pencere::GERI_AL_SINIRI; ++i)
            QVERIFY(p->geri_al());
        QVERIFY(!p->geri_al());
        QCOMPARE(sira(*p->belge), bas);
    }

    // Typing the main window's editor holds unfinished is written before a
    // replacement from the find window, never over it.
    void degistirme_bekleyen_yaziyi_ezmez()
    {
        Kayit k;
        auto p = pencere_ac(k);
        const QString a = QStringLiteral("bp0000002");
        goster(*p, a);
        pencere::BulPenceresi* w = p->bul_penceresi(true);
        w->aranan->setText(QStringLiteral("Metin bp0000002"));
        QTest::mouseClick(w->bul_dugme, Qt::LeftButton);
        QCOMPARE(w->liste->topLevelItemCount(), 1);
        QPlainTextEdit* e = p->metin.value(QStringLiteral("tr"));
        e->moveCursor(QTextCursor::End);
        QTest::keyClicks(e, QStringLiteral(" X"));
        w->yerine->setText(QStringLiteral("Yeni"));
        QTest::mouseClick(w->tum_dugme, Qt::LeftButton);
        // The order shows in the result. The pending text is written first, giving "Metin
        // bp0000002 X", and the found part is then replaced, giving "Yeni X". Replacing first
        // would either lose the typed " X" or have the old wording written over the replacement
        // later.
        QCOMPARE(json::metin(p->belge->blok(a)["metin"]["tr"]), QStringLiteral("Yeni X"));
        QCOMPARE(e->toPlainText(), QStringLiteral("Yeni X"));
        QVERIFY(ortak::goruntu(w).save(ekran(QStringLiteral("duzen_degistirme_bekleyen.png"))));
    }

    void geri_al_aramayi_temizler()
    {
        Kayit k;
        auto p = pencere_ac(k);
        goster(*p, QStringLiteral("bp0000002"));
        QVERIFY(p->blok_sil());
        // The search matches another block, so the row of the restored one would stay hidden. The
        // undo empties the search field, which lets the block be selected in the list again.
        p->ara->setText(QStringLiteral("bp0000001"));
        QVERIFY(p->geri_al());
        QVERIFY(p->ara->text().isEmpty());
        QCOMPARE(p->kimlik, std::optional<QString>(QStringLiteral("bp0000002")));
    }

    void bos_sekme_data()
    {
        QTest::addColumn<QString>("yol");
        QTest::newRow("tek blok silinir") << "sil";
        QTest::newRow("boş belgede eklemeyi geri al") << "bos";
        QTest::newRow("gösterilemeyen bloktan sonra eklemeyi geri al") << "yarim";
        QTest::newRow("boş belge açılır") << "acilir";
    }

    void bos_sekme()
    {
        // Every way of ending with no block shown leaves the Blok tab empty
        // and read-only, with no row of the list marked: typing there cannot
        // look as if it went anywhere.
        QFETCH(QString, yol);
        Deger bloklar = Deger::array();
        // The starting documents differ by row: "sil" and "acilir" need one block to lose, "bos"
        // begins with none, and "yarim" gets a good block plus one whose level is a string instead
        // of a number.
        if (yol == QLatin1String("sil") || yol == QLatin1String("acilir"))
            bloklar.push_back(blok("bp0000001", "paragraf"));
        if (yol == QLatin1String("yarim")) {
            bloklar.push_back(blok("bp0000001", "paragraf"));
            bloklar.push_back(blok("bb0000002", "bolum", Deger{{"duzey", "2."}}));  // cannot be shown
        }
        Kayit k;
        auto p = pencere_ac(k, belge_yap(bloklar));
        // Focus changes and key shortcuts are handled as for a user only in an active window, so
        // the test waits for that before it types.
        p->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(p.get()));
        QPlainTextEdit* tr = p->metin.value(QStringLiteral("tr"));
        QPlainTextEdit* en = p->metin.value(QStringLiteral("en"));

        // Edits the old document and then puts an empty one in its place, so the editors still
        // hold "Son metin" at that moment and have to be emptied by the change of document.
        if (yol == QLatin1String("acilir")) {
            yaz(tr, QStringLiteral("Son metin"));
            p->_belge_kur(belge_yap(Deger::array()));
            bloklar = Deger::array();
        } else if (yol == QLatin1String("sil")) {
            yaz(tr, QStringLiteral("Son metin"));
            p->liste->setFocus();
            QTest::keyClick(p.get(), Qt::Key_Delete, Qt::ControlModifier);
            QCOMPARE(p->belge->bloklar.size(), 0);
        } else {
            if (yol == QLatin1String("yarim")) {
                // A real click on the second row. The block cannot be displayed, which gives one
                // warning and leaves the window with no block shown although the document has two.
                QTest::mouseClick(p->liste->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  p->liste->visualRect(p->model->index(1)).center());
                QCOMPARE(k.uyarilar.size(), 1);
                QVERIFY(!p->kimlik);
            }
            // No block shown: the new block goes to the end.
            const QString y = kimligi(p->blok_ekle(QStringLiteral("paragraf")));
            QCOMPARE(sira(*p->belge).last(), y);
            QCOMPARE(p->kimlik, std::optional<QString>(y));
            yaz(tr, QStringLiteral("Eklenen metin"));
            // Ctrl+Shift+Z reaches the window's block undo even with the focus in a text editor;
            // plain Ctrl+Z there takes back typing, as dokunulmayan_alanlar uses it. The added
            // block goes together with the text typed into it.
            QTest::keyClick(tr, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(p->belge->bloklar.size(), int(bloklar.size()));
        }
        QCoreApplication::processEvents();

        QVERIFY(!p->kimlik);
        for (QPlainTextEdit* e : {tr, en}) {
            QCOMPARE(e->toPlainText(), QString());
            QVERIFY(e->isReadOnly());
        }
        for (QLineEdit* e : {p->bag_kod, p->bag_rev, p->bag_cihaz, p->bag_dosya}) {
            QCOMPARE(e->text(), QString());
            QVERIFY(!e->isEnabled());
        }
        QVERIFY(!p->tur->isEnabled());
        QCOMPARE(p->tur->currentText(), QString());
        QVERIFY(p->duzey->isHidden() && p->bolum_duzeyi->isHidden());
        QCOMPARE(p->blok_bilgi->text(), QString());
        QVERIFY(!p->liste->currentIndex().isValid());
        QVERIFY(p->liste->selectionModel()->selectedIndexes().isEmpty());
        // The list must follow the document even when no row is selected: 0 rows for the emptied
        // documents, 2 for "yarim".
        QCOMPARE(p->model->rowCount(), int(p->belge->bloklar.size()));

        // Typing, a placeholder and a link go nowhere, and the editors show it.
        const QString once = duz(p->belge->bloklar.json());
        // Deleting, adding and undoing have marked the document, so the flag is cleared here to
        // make it speak only for the typing below.
        p->belge->degisti_mi = false;
        tr->setFocus();
        QTest::keyClicks(tr, QStringLiteral("kayip"));
        en->setFocus();
        QTest::keyClicks(en, QStringLiteral("lost"));
        p->yer_tutucu(QStringLiteral("{doldur:açıklama}"));
        QCOMPARE(tr->toPlainText(), QString());
        QCOMPARE(en->toPlainText(), QString());
        QCOMPARE(duz(p->belge->bloklar.json()), once);
        QVERIFY(!p->belge->degisti_mi);
        // Typing into the empty tab brings no warning of its own. The single one in the "yarim"
        // row comes from the click on the block that could not be shown.
        QVERIFY(k.uyarilar.size() == (yol == QLatin1String("yarim") ? 1 : 0));
        QVERIFY(ortak::goruntu(p.get()).save(ekran(QStringLiteral("duzen_bos_%1.png").arg(yol))));

        // A block shown again is writable.
        if (p->model->rowCount() > 0) {
            // Reached only by "yarim", the one case that still has blocks. Showing the good block
            // must bring back what the empty state switched off, read-only editors and disabled
            // fields alike.
            QTest::mouseClick(p->liste->viewport(), Qt::LeftButton, Qt::NoModifier,
                              p->liste->visualRect(p->model->index(0)).center());
            QCOMPARE(p->kimlik, std::optional<QString>(QStringLiteral("bp0000001")));
            QVERIFY(!tr->isReadOnly());
            QVERIFY(p->bag_kod->isEnabled());
            QCOMPARE(p->tur->currentText(), QStringLiteral("Paragraf"));
            QVERIFY(p->tur->isEnabled());
            QCOMPARE(tr->toPlainText(), QStringLiteral("Metin bp0000001"));
        }
    }

    // ------------------------------------------------------------ edits

    void yazma()
    {
        Kayit k;
        auto p = pencere_ac(k);
        goster(*p, QStringLiteral("bp0000001"));
        QPlainTextEdit* en = p->metin.value(QStringLiteral("en"));
        p->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(p.get()));
        en->setFocus();
        en->moveCursor(QTextCursor::End);
        QTest::keyClicks(en, QStringLiteral("ab"));
        // A reference into the document, not a copy, so the checks below see the current text
        // without fetching the block again.
        const Deger& b = p->belge->blok(QStringLiteral("bp0000001"));
        // Written when the edit is finished: the focus leaves the editor.
        QCOMPARE(json::metin(b["metin"]["en"]), QStringLiteral("Text bp0000001"));
        QVERIFY(!p->belge->degisti_mi);
        p->metin.value(QStringLiteral("tr"))->setFocus();
        QCOMPARE(json::metin(b["metin"]["en"]), QStringLiteral("Text bp0000001ab"));
        QVERIFY(p->belge->degisti_mi);
        // Finished text edits take no snapshot. The window's undo list is for block commands, and
        // typing is taken back with the editor's own undo.
        QVERIFY(p->_geri.isEmpty());
        QVERIFY(p->windowTitle().contains(QStringLiteral(" *")));
        const int r = p->model->satir(QStringLiteral("bp0000001"));

        // A write that changes nothing refreshes neither row, line nor title,
        // but the term list.
        p->blok_bilgi->setText(QStringLiteral("-"));
        // The title, like the info line before it, is set to a marker no refresh would produce. If
        // "-" is still there after the call, nothing was refreshed; the "eski" entry works the
        // other way round and must be gone, because the term list is rebuilt.
        p->setWindowTitle(QStringLiteral("-"));
        p->terim_oneri->addItem(QStringLiteral("eski"));
        // Changes the stored Turkish text behind the window's back. The row still showing "Metin
        // bp0000001" afterwards proves that the row was not refreshed, and the call for "tr"
        // further down shows whether an unedited editor writes.
        p->belge->blok(QStringLiteral("bp0000001"))["metin"]["tr"] = "Değişik";
        QSignalSpy satirlar(p->model, &QAbstractItemModel::dataChanged);
        p->_metin_degisti(QStringLiteral("en"));
        QCOMPARE(satirlar.size(), 0);
        QCOMPARE(p->blok_bilgi->text(), QStringLiteral("-"));
        QCOMPARE(p->windowTitle(), QStringLiteral("-"));
        QCOMPARE(p->terim_oneri->findItems(QStringLiteral("eski"), Qt::MatchExactly).size(), 0);
        QVERIFY(p->model->data(p->model->index(r)).toString().contains(QStringLiteral("Metin bp0000001")));

        // An editor left as it showed its text writes nothing.
        p->_metin_degisti(QStringLiteral("tr"));
        // The editor shows "Metin bp0000001" while the block holds "Değişik", yet nothing is
        // written. What counts is whether the editor was edited since it was filled, not whether
        // its text differs from the stored one.
        QCOMPARE(satirlar.size(), 0);
        QCOMPARE(json::metin(b["metin"]["tr"]), QStringLiteral("Değişik"));

        // A changing write refreshes the row.
        QPlainTextEdit* tr = p->metin.value(QStringLiteral("tr"));
        tr->setFocus();
        tr->moveCursor(QTextCursor::End);
        QTest::keyClicks(tr, QStringLiteral("!"));
        QCOMPARE(satirlar.size(), 0);
        p->_bekleyen_yaz();
        QVERIFY(satirlar.size() > 0);
        QVERIFY(p->model->data(p->model->index(r)).toString().contains(QStringLiteral("Metin bp0000001!")));
        // Once something is typed, the result builds on the text the editor was filled with:
        // "Metin bp0000001" plus "!" takes the place of "Değişik".
        QCOMPARE(json::metin(b["metin"]["tr"]), QStringLiteral("Metin bp0000001!"));
    }

    void yukleme_ve_ekleme()
    {
        Kayit k;
        auto p = pencere_ac(k);
        goster(*p, QStringLiteral("bp0000001"));
        const QString once = duz(p->belge->blok(QStringLiteral("bp0000001")));
        // While the tab is being filled, nothing is written.
        p->_yukleniyor = true;
        // These setters raise the same change signals as a user's input. With the loading flag set
        // the handlers must ignore them, or merely showing a block would rewrite it; the kind
        // change below would even add an undo step.
        p->metin.value(QStringLiteral("tr"))->setPlainText(QStringLiteral("dolum"));
        p->bag_kod->setText(QStringLiteral("P-9"));
        p->_bag_degisti();
        p->tur->setCurrentIndex(p->tur->findData(QStringLiteral("madde")));
        p->_yukleniyor = false;
        QCOMPARE(duz(p->belge->blok(QStringLiteral("bp0000001"))), once);
        QVERIFY(p->_geri.isEmpty());
        QVERIFY(!p->belge->degisti_mi);

        // A placeholder from the fill-in button lands in the Turkish text and
        // is written like typing; the English editor's focus takes it there.
        goster(*p, QStringLiteral("bp0000002"));
        // With no text editor focused beforehand, the placeholder goes to the Turkish text. Once
        // the English editor has the focus, the next one is inserted there at its cursor.
        p->yer_tutucu(QStringLiteral("{doldur:açıklama}"));
        QVERIFY(json::metin(p->belge->blok(QStringLiteral("bp0000002"))["metin"]["tr"])
                    .contains(QStringLiteral("{doldur:açıklama}")));
        QPlainTextEdit* en = p->metin.value(QStringLiteral("en"));
        p->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(p.get()));
        en->setFocus();
        QVERIFY(en->hasFocus());
        en->moveCursor(QTextCursor::End);
        p->yer_tutucu(QStringLiteral("{alan:makine}"));
        QCOMPARE(json::metin(p->belge->blok(QStringLiteral("bp0000002"))["metin"]["en"]),
                 QStringLiteral("Text bp0000002{alan:makine}"));
        QVERIFY(p->_geri.isEmpty());
    }

    void bag_alanlari_data()
    {
        QTest::addColumn<QString>("kimlik");
        QTest::addColumn<Deger>("ek");        // pelko_bilgisi of the document
        QTest::addColumn<Deger>("baglar");    // stored links (null: none)
        QTest::addColumn<QStringList>("alanlar");  // kod, rev, cihaz, dosya
        QTest::addColumn<QString>("beklenen");     // stored links afterwards ("<yok>": no field)
        const Deger yok;
        const Deger pelko{{"pelko_bilgisi", {{"belge_kimligi", "pk123"}}}};
        const Deger bos = Deger::object();
        // Blanks around the code are cut off, and a part without a typed revision is stored as
        // "R00".
        QTest::newRow("boşluklu kod, boş revizyon")
            << "bp0000001" << bos << yok << QStringList{"  P-1 ", "", "", ""}
            << R"([{"tur": "parca", "kod": "P-1", "revizyon": "R00"}])";
        // A revision means nothing without a code, so the part link goes. As it was the only link,
        // the whole field "baglar" is removed instead of being left as an empty list.
        QTest::newRow("kodsuz revizyon bağı siler")
            << "bp0000001" << bos << js("[{'tur': 'parca', 'kod': 'P-1', 'revizyon': 'R01'}]")
            << QStringList{"", "R02", "", ""} << "<yok>";
        // No input field stands for the risk link, so it must survive any edit of the others. It
        // is kept as stored and placed before the links built from the fields.
        QTest::newRow("risk bağı önde")
            << "bk0000004" << bos << yok << QStringList{"P-2", " R03 ", "", ""}
            << R"([{"tur": "risk", "risk_no": "R-7", "madde": 2}, {"tur": "parca", "kod": "P-2", "revizyon": "R03"}])";
        // The stored order is device, then risk. With the fields empty the device link is dropped
        // and the risk link stays, which also keeps the field itself.
        QTest::newRow("hepsi boş, risk kalır")
            << "bk0000004" << bos
            << js("[{'tur': 'cihaz', 'tanitma': '-K1', 'belge_kimligi': 'x'}, {'tur': 'risk', 'risk_no': 'R-7', "
                  "'madde': 2}]")
            << QStringList{"", "", "", ""} << R"([{"tur": "risk", "risk_no": "R-7", "madde": 2}])";
        QTest::newRow("hepsi boş, alan gider")
            << "be0000005" << bos
            << js("[{'tur': 'parca', 'kod': 'P', 'revizyon': 'R00'}, {'tur': 'rapor', 'dosya_kimligi': 'r'}]")
            << QStringList{"", "", "", ""} << "<yok>";
        // An attachment file typed on a paragraph is ignored, since such a link belongs to blocks
        // of the kind "ek". The field is normally disabled there; bag_alanlari enables it by hand
        // to get this far.
        QTest::newRow("rapor yalnız ekte")
            << "bp0000001" << bos << yok << QStringList{"", "", "", "rapor1"} << "<yok>";
        QTest::newRow("ekte rapor")
            << "be0000005" << bos << yok << QStringList{"", "", "-K2", " rapor1 "}
            << R"([{"tur": "cihaz", "tanitma": "-K2", "belge_kimligi": "nabcdefgh"}, {"tur": "rapor", "dosya_kimligi": "rapor1"}])";
        // The fields describe one part, so two stored part links become one. The typed "A " equals
        // the first code once trimmed, and the second link is dropped.
        QTest::newRow("iki parça bir olur")
            << "bp0000001" << bos
            << js("[{'tur': 'parca', 'kod': 'A', 'revizyon': 'R01'}, {'tur': 'parca', 'kod': 'B', 'revizyon': 'R02'}]")
            << QStringList{"A ", "R01", "", ""} << R"([{"tur": "parca", "kod": "A", "revizyon": "R01"}])";
        // Shows the first choice for a device's project: the value of the first stored device
        // link, "eski". Neither the second link's "ikinci" nor the document's "pk123" is taken.
        QTest::newRow("cihaz önceki bağın projesini alır")
            << "bp0000001" << pelko
            << js("[{'tur': 'cihaz', 'tanitma': '-K1', 'belge_kimligi': 'eski'}, {'tur': 'cihaz', 'tanitma': '-K9', "
                  "'belge_kimligi': 'ikinci'}]")
            << QStringList{"", "", "-K3", ""}
            << R"([{"tur": "cihaz", "tanitma": "-K3", "belge_kimligi": "eski"}])";
        // The stored device link has an empty project, so the next source counts, the project in
        // pelko_bilgisi: "pk123". The row below has neither and falls back to the document's own
        // identifier, "nabcdefgh".
        QTest::newRow("cihaz Pelko projesini alır")
            << "bp0000001" << pelko << js("[{'tur': 'cihaz', 'tanitma': '-K1', 'belge_kimligi': ''}]")
            << QStringList{"", "", "-K3", ""}
            << R"([{"tur": "cihaz", "tanitma": "-K3", "belge_kimligi": "pk123"}])";
        QTest::newRow("cihaz belgenin kimliğini alır")
            << "bp0000001" << bos << yok << QStringList{"", "", "-K3", ""}
            << R"([{"tur": "cihaz", "tanitma": "-K3", "belge_kimligi": "nabcdefgh"}])";
    }

    void bag_alanlari()
    {
        QFETCH(QString, kimlik);
        QFETCH(Deger, ek);
        QFETCH(Deger, baglar);
        QFETCH(QStringList, alanlar);
        QFETCH(QString, beklenen);
        auto b = ornek(ek);
        // A null entry in the table means that the block keeps the links it was built with, which
        // matters for the risk block with its link R-7.
        if (!baglar.is_null())
            b->blok(kimlik)["baglar"] = baglar;
        Kayit k;
        auto p = pencere_ac(k, b);
        goster(*p, kimlik);
        QLineEdit* const alan[] = {p->bag_kod, p->bag_rev, p->bag_cihaz, p->bag_dosya};
        for (int i = 0; i < 4; ++i) {
            // Fields that do not apply to the kind of block may be disabled. They are enabled so
            // that the test can fill them and see that the writing itself, not just the locked
            // field, respects the kind.
            alan[i]->setEnabled(true);
            alan[i]->setText(alanlar[i]);
        }
        // The last field is finished by the user; every field takes part.
        alan_yaz(p->bag_dosya, alanlar[3]);
        // Null when the block has no "baglar" field, which is reported as "<yok>". That keeps a
        // removed field apart from an empty list, which would read "[]".
        const Deger* sonuc = json::bul(b->blok(kimlik), "baglar");
        QCOMPARE(sonuc ? duz(*sonuc) : QStringLiteral("<yok>"), beklenen);
        QVERIFY(p->_geri.isEmpty());
        // The fields show what was typed until the block is shown again.
        QCOMPARE(p->bag_kod->text(), alanlar[0]);
        QVERIFY(k.uyarilar.isEmpty());
    }

    void uzun_parca_kodu()
    {
        // A part code longer than a line editor holds by default is shown
        // whole, stays whole when another link field is edited, and takes a
        // typed character whole.
        const QString uzun = QStringLiteral("PK-1234 ").repeated(5000).trimmed();
        // The eight characters repeated 5000 times make 40000, and trimming takes the last blank,
        // leaving 39999. A QLineEdit cuts its text at 32767 characters unless its limit is raised,
        // so a shortened code would show at once.
        QVERIFY(uzun.size() > 32767 && uzun.size() < 40000 + 1);
        auto b = belge_yap(Deger::array(
            {blok("bp0000001", "paragraf",
                  Deger{{"baglar", Deger::array({Deger{{"tur", "parca"}, {"kod", json::s(uzun)}, {"revizyon", "R01"}}})}})}));
        Kayit k;
        auto p = pencere_ac(k, b);
        p->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(p.get()));
        goster(*p, QStringLiteral("bp0000001"));
        QCOMPARE(p->bag_kod->text(), uzun);
        // Reads the code from the document on each call, so it always reports what is stored and
        // not what the field shows.
        const auto kod = [&] { return json::metin(b->blok(QStringLiteral("bp0000001"))["baglar"][0]["kod"]); };

        // Going in and out without typing must not count as an edit, although a field that had cut
        // its text would differ from the stored code here.
        QTest::mouseClick(p->bag_kod, Qt::LeftButton);
        QTest::keyClick(p->bag_kod, Qt::Key_Tab);
        QVERIFY(!b->degisti_mi);
        // Editing the revision writes the links anew from the fields, the code among them. A code
        // shortened on display would therefore be lost through an edit of its neighbour.
        alan_yaz(p->bag_rev, QStringLiteral("R02"));
        QVERIFY(b->degisti_mi);
        QCOMPARE(kod(), uzun);
        QCOMPARE(json::metin(b->blok(QStringLiteral("bp0000001"))["baglar"][0]["revizyon"]), QStringLiteral("R02"));
        alan_yaz(p->bag_cihaz, QStringLiteral("-K9"));
        QCOMPARE(kod(), uzun);

        p->bag_kod->setFocus();
        p->bag_kod->end(false);
        QTest::keyClicks(p->bag_kod, QStringLiteral("X"));
        QTest::keyClick(p->bag_kod, Qt::Key_Return);
        QCOMPARE(kod(), uzun + QLatin1Char('X'));
        // Shown again from the document: still whole.
        goster(*p, QStringLiteral("bp0000001"));
        QCOMPARE(p->bag_kod->text(), uzun + QLatin1Char('X'));
        QVERIFY(k.uyarilar.isEmpty());
        QVERIFY(ortak::goruntu(p.get()).save(ekran(QStringLiteral("duzen_uzun_parca_kodu.png"))));
    }

    void tekerlek_odakta_data()
    {
        QTest::addColumn<QString>("kutu");
        QTest::addColumn<QString>("kimlik");
        QTest::addColumn<int>("aci");         // the wheel's turn, in eighths of a degree
        QTest::addColumn<QString>("alan");    // the block field the box writes
        QTest::addColumn<QString>("yeni");    // its value after a turn with the focus, compact JSON
        // An angle of 120 eighths of a degree is 15 degrees, one notch of an ordinary wheel.
        // Turning down by one notch moves to the next entry, from paragraph to "madde". The
        // expected value is JSON, hence the quotes inside the string.
        QTest::newRow("tür") << "tur" << "bp0000003" << -120 << "tur" << "\"madde\"";
        QTest::newRow("uyarı düzeyi") << "duzey" << "bu0000001" << -120 << "uyari_duzeyi" << "\"dikkat\"";
        // In a number box an upward turn raises the value, so the stored level 2 becomes 3. It is
        // compared without quotes because it must remain a number.
        QTest::newRow("bölüm düzeyi") << "bolum_duzeyi" << "bb0000002" << 120 << "duzey" << "3";
    }

    void tekerlek_odakta()
    {
        // A wheel turn over a box of the Blok tab changes nothing while the
        // focus is elsewhere (the turn is left to the page beneath); once the
        // user has gone into the box, the wheel chooses as usual.
        QFETCH(QString, kutu);
        QFETCH(QString, kimlik);
        QFETCH(int, aci);
        QFETCH(QString, alan);
        QFETCH(QString, yeni);
        auto b = belge_yap(Deger::array({blok("bu0000001", "guvenlik_uyarisi", Deger{{"uyari_duzeyi", "uyari"}}),
                                         blok("bb0000002", "bolum", Deger{{"duzey", 2}}),
                                         blok("bp0000003", "paragraf")}));
        // Approved first, so that an unwanted change shows twice: in the value, and in the
        // approval that a change takes away. The flag set by approving is cleared right after.
        b->onayla(kimlik, QStringLiteral("Ayşe"), QStringLiteral("01.03.2026"));
        b->degisti_mi = false;
        Kayit k;
        auto p = pencere_ac(k, b);
        p->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(p.get()));
        goster(*p, kimlik);
        QWidget* w = kutu == QLatin1String("tur") ? static_cast<QWidget*>(p->tur)
                     : kutu == QLatin1String("duzey") ? static_cast<QWidget*>(p->duzey)
                                                      : static_cast<QWidget*>(p->bolum_duzeyi);
        QVERIFY(w->isVisible() && w->isEnabled());
        // Combo and number boxes take the focus from a wheel turn by default. With that policy the
        // first turn would focus the box and a second one change its value, which is why two turns
        // are sent below and the focus is checked after them.
        QCOMPARE(w->focusPolicy(), Qt::StrongFocus);
        const QString once = duz(b->blok(kimlik));
        // Sends one wheel turn at the middle of the box and returns whether the event was
        // accepted. An event reported as not accepted was left for the page around the box.
        const auto tekerlek = [&] {
            const QPoint orta = w->rect().center();
            QWheelEvent olay(orta, w->mapToGlobal(orta), QPoint(), QPoint(0, aci), Qt::NoButton, Qt::NoModifier,
                             Qt::NoScrollPhase, false);
            QApplication::sendEvent(w, &olay);
            return olay.isAccepted();
        };

        p->metin.value(QStringLiteral("en"))->setFocus();
        QVERIFY(!w->hasFocus());
        QVERIFY(!tekerlek());
        QVERIFY(!tekerlek());
        QCOMPARE(duz(b->blok(kimlik)), once);
        QVERIFY(!b->degisti_mi);
        QVERIFY(!w->hasFocus());  // the wheel gives no focus

        w->setFocus(Qt::TabFocusReason);
        QVERIFY(tekerlek());
        // The chosen value is stored at once, and the approved block is a draft again, as after
        // any other change.
        QCOMPARE(duz(b->blok(kimlik)[json::s(alan)]), yeni);
        QCOMPARE(json::metin(b->blok(kimlik)["durum"]), QStringLiteral("taslak"));
        QVERIFY(b->degisti_mi);
        QVERIFY(k.uyarilar.isEmpty());
    }

    void bag_odak_data()
    {
        QTest::addColumn<QString>("kimlik");
        QTest::addColumn<QString>("alan");
        QTest::addColumn<QString>("yazilan");  // a real edit afterwards
        // The text in the last column is added at the end of the field's content: "9" turns the
        // code "P-7" into "P-79". The attachment file is tried only on the "ek" block, where that
        // field applies.
        QTest::newRow("resim: parça kodu") << "br0000001" << "kod" << "9";
        QTest::newRow("resim: revizyon") << "br0000001" << "rev" << "R01";
        QTest::newRow("resim: cihaz") << "br0000001" << "cihaz" << "-K2";
        QTest::newRow("ek: parça kodu") << "be0000002" << "kod" << "9";
        QTest::newRow("ek: ek dosyası") << "be0000002" << "dosya" << "2";
    }

    void bag_odak()
    {
        // Approved blocks whose stored links are in an older form (a part
        // link without revision, a device link without project, an
        // attachment link with a further key). Passing through a link field
        // with the mouse rewrites nothing: version and approval stay.
        QFETCH(QString, kimlik);
        QFETCH(QString, alan);
        QFETCH(QString, yazilan);
        // The part link stands first, without a revision, so the last part of the test can tell by
        // index 0 whether the links were written in the present form.
        const Deger eski = js("[{'tur': 'parca', 'kod': 'P-7'}, {'tur': 'cihaz', 'tanitma': '-K1'}, "
                              "{'tur': 'rapor', 'dosya_kimligi': 'r1', 'not': 'x'}]");
        auto b = belge_yap(Deger::array({blok("br0000001", "resim", Deger{{"baglar", eski}}),
                                         blok("be0000002", "ek", Deger{{"baglar", eski}})}));
        for (const char* x : {"br0000001", "be0000002"})
            b->onayla(QString::fromLatin1(x), QStringLiteral("Ayşe"), QStringLiteral("01.03.2026"));
        const QString yol = gecici.filePath(QStringLiteral("odak_%1_%2.tnvl").arg(kimlik, alan));
        b->kaydet(yol);
        // The saved bytes serve as a reference. Compared again later, they show that passing
        // through the fields did not write the file either.
        const QByteArray dosya = ortak::dosya_oku(yol);
        Kayit k;
        auto p = pencere_ac(k, b);
        p->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(p.get()));
        goster(*p, kimlik);
        const QString once = duz(b->blok(kimlik));
        const QString baslik = p->windowTitle();

        QLineEdit* e = alan == QLatin1String("kod")     ? p->bag_kod
                       : alan == QLatin1String("rev")   ? p->bag_rev
                       : alan == QLatin1String("cihaz") ? p->bag_cihaz
                                                        : p->bag_dosya;
        QVERIFY(e->isEnabled());
        // The spy proves that the fields did report finished edits. Without it the test would also
        // succeed if the signal had never come, and would say nothing about the handler's own
        // check.
        QSignalSpy bitti(e, &QLineEdit::editingFinished);
        QTest::mouseClick(e, Qt::LeftButton);
        QVERIFY(e->hasFocus());
        QTest::mouseClick(p->metin.value(QStringLiteral("en"))->viewport(), Qt::LeftButton);
        QVERIFY(!e->hasFocus());
        QCOMPARE(bitti.size(), 1);  // the toolkit reports the focus change as a finished edit
        // In and out once more, and Return on the field as it stands.
        QTest::mouseClick(e, Qt::LeftButton);
        QTest::keyClick(e, Qt::Key_Return);
        QTest::keyClick(e, Qt::Key_Tab);
        QVERIFY(!e->hasFocus());
        // A lower bound, because Return followed by leaving the field may be reported once or
        // twice.
        QVERIFY(bitti.size() >= 2);
        // Typing taken back before leaving the field is no edit either.
        QTest::mouseClick(e, Qt::LeftButton);
        e->end(false);
        QTest::keyClicks(e, yazilan);
        // One Backspace for each typed character, so the field ends with the text it had before.
        // The comparison must therefore be with the content, not with whether keys were pressed.
        for (qsizetype i = 0; i < yazilan.size(); ++i)
            QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClick(e, Qt::Key_Tab);
        QVERIFY(!e->hasFocus());
        QVERIFY(bitti.size() >= 3);

        QCOMPARE(duz(b->blok(kimlik)), once);
        QVERIFY(!b->degisti_mi);
        QCOMPARE(p->windowTitle(), baslik);
        QCOMPARE(json::metin(b->blok(kimlik)["durum"]), QStringLiteral("onayli"));
        QVERIFY(p->blok_bilgi->text().contains(QStringLiteral("onaylı (Ayşe, 01.03.2026)")));
        // The other way to a write: commands and closing ask for pending input to be written
        // without a focus change. It must leave untouched fields alone as well.
        p->_bekleyen_yaz();
        QCOMPARE(duz(b->blok(kimlik)), once);
        QCOMPARE(ortak::dosya_oku(yol), dosya);
        const int satir = p->model->satir(kimlik);
        QVERIFY(p->model->index(satir).data().toString().contains(QStringLiteral("✔")));
        QVERIFY(ortak::goruntu(p.get()).save(ekran(QStringLiteral("duzen_bag_odak_%1_%2.png").arg(kimlik, alan))));

        // A real edit writes all links in their present form.
        e->setFocus();
        e->end(false);
        QTest::keyClicks(e, yazilan);
        QTest::keyClick(e, Qt::Key_Return);
        const Deger& sonra = b->blok(kimlik);
        QCOMPARE(json::metin(sonra["durum"]), QStringLiteral("taslak"));
        // Changing an approved block turns it into a draft and raises its version, here from 1 to
        // 2. This is what would have happened by mistake on each pass through a field above.
        QCOMPARE(belge::blok_surumu(sonra), int64_t(2));
        // The old part link had no revision at all; the real edit rebuilds it from the fields and
        // supplies one.
        QCOMPARE(json::metin(sonra["baglar"][0]["revizyon"]).isEmpty(), false);
        QVERIFY(b->degisti_mi);
        QVERIFY(p->windowTitle() != baslik);
        // The row loses its approval mark with the approval.
        QVERIFY(!p->model->index(satir).data().toString().contains(QStringLiteral("✔")));
        QVERIFY(k.uyarilar.isEmpty());
        QVERIFY(ortak::goruntu(p.get()).save(ekran(QStringLiteral("duzen_bag_odak_%1_%2_yazildi.png").arg(kimlik, alan))));
    }

    void bekleyen_bag_data()
    {
        QTest::addColumn<int>("tus");
        QTest::addColumn<int>("degistirici");
        // Key and modifier are stored as plain integers and turned back into Qt types in the test,
        // so the table needs no registration of these types.
        QTest::newRow("Alt+Aşağı") << int(Qt::Key_Down) << int(Qt::AltModifier);
        QTest::newRow("Alt+Yukarı") << int(Qt::Key_Up) << int(Qt::AltModifier);
        QTest::newRow("Ctrl+D") << int(Qt::Key_D) << int(Qt::ControlModifier);
        QTest::newRow("Ctrl+Delete") << int(Qt::Key_Delete) << int(Qt::ControlModifier);
    }

    void bekleyen_bag()
    {
        // A part code typed but not finished is written before a block
        // command's shortcut runs (the focus stays in the field).
        QFETCH(int, tus);
        QFETCH(int, degistirici);
        Kayit k;
        auto p = pencere_ac(k);
        p->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(p.get()));
        // A block in the middle of the document, so that moving up and moving down are both
        // possible; at either end one of the rows would be refused and add no undo step.
        const QString a = QStringLiteral("bp0000002");
        goster(*p, a);
        p->bag_kod->setFocus();
        QTest::keyClicks(p->bag_kod, QStringLiteral("P-1"));
        // The key goes to the window, and the focus stays in the code field. No editingFinished
        // signal can have written the code, so the command itself has to ask for the pending input
        // first.
        QTest::keyClick(p.get(), Qt::Key(tus), Qt::KeyboardModifiers(degistirici));
        QVERIFY(p->bag_kod->hasFocus());
        QVERIFY(!p->_geri.isEmpty());  // the command ran
        if (!sira(*p->belge).contains(a))
            QVERIFY(p->geri_al());  // deleted: its snapshot holds the link
        QCOMPARE(duz(p->belge->blok(a)["baglar"]),
                 QStringLiteral(R"([{"tur": "parca", "kod": "P-1", "revizyon": "R00"}])"));
        QVERIFY(k.uyarilar.isEmpty());
    }

    void bekleyen_hucre_data()
    {
        QTest::addColumn<QString>("islem");
        QTest::newRow("Alt+Aşağı") << "tasi";
        QTest::newRow("kapatma") << "kapat";
    }

    void bekleyen_hucre()
    {
        // A table cell typed into and not finished (its editor still open) is
        // written before a block command's shortcut and before the close
        // question, as a line editor's value is.
        QFETCH(QString, islem);
        auto b = belge_yap(Deger::array(
            {blok("bt0000001", "tablo", Deger{{"sutunlar", js("[{'tr': 'A', 'en': 'A'}, {'tr': 'B', 'en': 'B'}]")},
                                              {"satirlar", js("[['x', 'y']]")}}),
             blok("bp0000002", "paragraf")}));
        Kayit k;
        auto p = pencere_ac(k, b);
        p->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(p.get()));
        int sorulan = 0;
        // Stands in for the question asked on closing. The answer "vazgec" cancels the closing,
        // which keeps the window alive for the checks that follow.
        p->kapanis_sorusu = [&sorulan] {
            ++sorulan;
            return QStringLiteral("vazgec");
        };
        const QString a = QStringLiteral("bt0000001");
        goster(*p, a);
        p->tablo->setFocus();
        p->tablo->setCurrentCell(0, 1);
        QTest::keyClick(p->tablo, Qt::Key_F2);
        QWidget* duzenleyici = QApplication::focusWidget();
        // Makes sure that an editor inside the table has the focus. If F2 had opened none, the
        // keys below would go to the table itself and the test would check nothing.
        QVERIFY(duzenleyici && duzenleyici != p->tablo && p->tablo->isAncestorOf(duzenleyici));
        // The editor opens with its content selected, so End is needed to put the cursor behind
        // the "y"; the "z" then gives "yz" and does not replace the cell.
        QTest::keyClick(duzenleyici, Qt::Key_End);
        QTest::keyClicks(duzenleyici, QStringLiteral("z"));
        if (islem == QLatin1String("tasi")) {
            QTest::keyClick(p.get(), Qt::Key_Down, Qt::AltModifier);
            QCOMPARE(sira(*b).first(), QStringLiteral("bp0000002"));
        } else {
            // close() returns false because the question was answered with cancel. The question
            // has been asked once, and the cell is already in the document although its editor was
            // never finished.
            QVERIFY(!p->close());
            QCOMPARE(sorulan, 1);
        }
        QCOMPARE(duz(b->blok(a)["satirlar"]), QStringLiteral(R"([["x", "yz"]])"));
        QVERIFY(k.uyarilar.isEmpty());
    }

    // ------------------------------------------------------------ fields left as they were

    void dokunulmayan_alanlar_data()
    {
        QTest::addColumn<QString>("alan");   // "tr", "en" or "hucre"
        QTest::addColumn<QString>("islem");
        // Three fields times four ways of leaving them unchanged give twelve rows: passing
        // through, Return, typing removed with Backspace, and typing taken back by the editor's
        // own undo, or by Escape in a cell.
        for (const char* alan : {"tr", "en", "hucre"})
            for (const char* islem : {"odak", "return", "geri_alinan", "geri_al"})
                QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(alan), QLatin1String(islem))))
                    << QString::fromLatin1(alan) << QString::fromLatin1(islem);
    }

    void dokunulmayan_alanlar()
    {
        // An approved block whose texts and cell hold characters an editor
        // shows differently. Passing through a field, Return, and typing
        // taken back (by keys or by the editor's undo) write nothing: the
        // block, its approval and version, the change flag and the file stay.
        QFETCH(QString, alan);
        QFETCH(QString, islem);
        auto b = ozel_tablo();
        const QString yol = gecici.filePath(QStringLiteral("dokunulmayan_%1_%2.tnvl").arg(alan, islem));
        b->kaydet(yol);
        const QByteArray dosya = ortak::dosya_oku(yol);
        const QString a = QStringLiteral("bt0000001");
        // The whole document is captured as text, not just the block, so a change in its history
        // or in another block would be noticed too.
        const QString once = duz(b->veri());
        Kayit k;
        auto p = pencere_ac(k, b);
        p->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(p.get()));
        goster(*p, a);
        const QString baslik = p->windowTitle();
        const QString bilgi = p->blok_bilgi->text();
        QVERIFY(bilgi.contains(QStringLiteral("sürüm 1 · onaylı (Ayşe, 01.03.2026)")));
        QPlainTextEdit* tr = p->metin.value(QStringLiteral("tr"));
        QPlainTextEdit* en = p->metin.value(QStringLiteral("en"));

        if (alan != QLatin1String("hucre")) {
            QPlainTextEdit* e = p->metin.value(alan);
            QPlainTextEdit* obur = e == tr ? en : tr;
            QTest::mouseClick(e->viewport(), Qt::LeftButton);
            QVERIFY(e->hasFocus());
            e->moveCursor(QTextCursor::End);
            if (islem == QLatin1String("return")) {
                // In a text editor Return inserts a line break and does not finish the edit, so
                // Backspace has to remove it again. In a cell editor Return finishes the edit,
                // which is why that branch needs no Backspace.
                QTest::keyClick(e, Qt::Key_Return);
                QTest::keyClick(e, Qt::Key_Backspace);
            } else if (islem == QLatin1String("geri_alinan")) {
                QTest::keyClicks(e, QStringLiteral("xyz"));
                for (int i = 0; i < 3; ++i)
                    QTest::keyClick(e, Qt::Key_Backspace);
            } else if (islem == QLatin1String("geri_al")) {
                QTest::keyClicks(e, QStringLiteral("x y"));
                QTest::keyClick(e, Qt::Key_Return);
                // The editor joins typed characters into undo steps of its own choosing, so the
                // number of steps is not known in advance. The limit of 10 stops the loop if undo
                // remains available, and the check after it then reports that.
                for (int i = 0; i < 10 && e->document()->isUndoAvailable(); ++i)
                    QTest::keyClick(e, Qt::Key_Z, Qt::ControlModifier);
                QVERIFY(!e->document()->isUndoAvailable());
            }
            QTest::mouseClick(obur->viewport(), Qt::LeftButton);
            QVERIFY(!e->hasFocus());
        } else {
            QLineEdit* e = hucre_ac(p->tablo, 0, 0);
            QVERIFY(e);
            QCOMPARE(e->text(), ozel_metin());
            if (islem == QLatin1String("odak")) {
                QTest::mouseClick(tr->viewport(), Qt::LeftButton);
            } else if (islem == QLatin1String("return")) {
                QTest::keyClick(e, Qt::Key_Return);
            } else if (islem == QLatin1String("geri_alinan")) {
                QTest::keyClicks(e, QStringLiteral("xyz"));
                for (int i = 0; i < 3; ++i)
                    QTest::keyClick(e, Qt::Key_Backspace);
                QTest::mouseClick(tr->viewport(), Qt::LeftButton);
            } else {
                QTest::keyClicks(e, QStringLiteral("xyz"));
                // Escape closes the cell editor and drops what was typed, so the table never
                // receives the changed text.
                QTest::keyClick(e, Qt::Key_Escape);
            }
            // The view may remove its editor only once control is back in the event loop, so this
            // waits until the cell has none before the state is checked.
            QTRY_VERIFY(!p->tablo->indexWidget(p->tablo->currentIndex()));
        }
        p->_bekleyen_yaz();

        QCOMPARE(duz(b->veri()), once);
        QVERIFY(!b->degisti_mi);
        QCOMPARE(json::metin(b->blok(a)["durum"]), QStringLiteral("onayli"));
        QCOMPARE(belge::blok_surumu(b->blok(a)), int64_t(1));
        QCOMPARE(p->blok_bilgi->text(), bilgi);
        QCOMPARE(p->windowTitle(), baslik);
        QVERIFY(p->model->index(p->model->satir(a)).data().toString().contains(QStringLiteral("\u2714")));
        QCOMPARE(ortak::dosya_oku(yol), dosya);
        // What the fields show is still the stored text.
        QCOMPARE(p->tablo->item(0, 0)->text(), ozel_metin());
        QCOMPARE(json::metin(b->blok(a)["satirlar"][0][0]), ozel_metin());
        // The neighbouring cell is still a number, so its row was not rebuilt from the displayed
        // strings.
        QVERIFY(b->blok(a)["satirlar"][0][1].is_number());
        QVERIFY(k.uyarilar.isEmpty());
        QVERIFY(ortak::goruntu(p.get()).save(ekran(QStringLiteral("duzen_dokunulmayan_%1_%2.png").arg(alan, islem))));
    }

    void tek_karakter_data()
    {
        QTest::addColumn<QString>("alan");    // "tr", "en" or "hucre"
        QTest::addColumn<QString>("ozel");    // the character (or sequence) around the typing
        QTest::addColumn<QString>("yazilan"); // the key typed: one character, "\n" for Return, U+2028 for Shift+Return
        // Eleven characters or sequences, each tried with five kinds of input: one letter in the
        // Turkish text, the English text and a cell, Return in the Turkish text, and Shift+Return
        // in the English one. That makes 55 rows.
        const QList<QPair<const char*, QString>> ozeller{
            {"U+00A0", QStringLiteral("\u00A0")},
            {"U+202F", QStringLiteral("\u202F")},
            {"U+2028", QStringLiteral("\u2028")},
            {"U+2029", QStringLiteral("\u2029")},
            {"CR LF", QStringLiteral("\r\n")},
            {"yalnız CR", QStringLiteral("\r")},
            {"LF", QStringLiteral("\n")},
            {"sekme", QStringLiteral("\t")},
            {"sondaki boşluklar", QStringLiteral("  ")},
            {"birleşen işaret", QStringLiteral("e\u0301")},
            {"BMP dışı", QStringLiteral("\U0001F600")},
        };
        for (const auto& [ad, ozel] : ozeller) {
            for (const char* alan : {"tr", "en", "hucre"})
                QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(alan), QString::fromUtf8(ad))))
                    << QString::fromLatin1(alan) << ozel << QStringLiteral("Z");
            // Line breaks are typed only in the two text editors. In a cell Return finishes the
            // edit, so it cannot serve as a typed character there.
            QTest::newRow(qPrintable(QStringLiteral("tr Return: %1").arg(QString::fromUtf8(ad))))
                << QStringLiteral("tr") << ozel << QStringLiteral("\n");
            QTest::newRow(qPrintable(QStringLiteral("en Shift+Return: %1").arg(QString::fromUtf8(ad))))
                << QStringLiteral("en") << ozel << QStringLiteral("\u2028");
        }
    }

    void tek_karakter()
    {
        // One key typed between special characters stores exactly that key:
        // every other character stays as stored, the typed line break is LF.
        // Taking the key back stores the old text again, character for
        // character.
        QFETCH(QString, alan);
        QFETCH(QString, ozel);
        QFETCH(QString, yazilan);
        // The sequence stands before, directly after and well behind the place where the key is
        // typed, and also at the very end, where trailing blanks or breaks are easily lost.
        const QString metin_ = QStringLiteral("ön") + ozel + QStringLiteral("orta") + ozel + QStringLiteral("son") + ozel;
        // A line break typed (Return or Shift+Return) is stored as LF.
        const QString saklanan_tus = yazilan == QStringLiteral("\u2028") ? QStringLiteral("\n") : yazilan;
        // For the CR LF row with Return the expected middle is "orta", LF, CR LF, "son": the new
        // break is a single LF next to the stored pair, which must neither be merged with it nor
        // converted.
        const QString beklenen =
            QStringLiteral("ön") + ozel + QStringLiteral("orta") + saklanan_tus + ozel + QStringLiteral("son") + ozel;
        const std::string m = json::s(metin_);
        auto b = belge_yap(Deger::array(
            {Deger{{"kimlik", "bt0000001"}, {"tur", "tablo"}, {"surum", 1}, {"durum", "taslak"},
                   {"metin", {{"tr", m}, {"en", m}}},
                   {"sutunlar", js("[{'tr': 'A', 'en': 'A'}, {'tr': 'B', 'en': 'B'}]")},
                   {"satirlar", Deger::array({Deger::array({m, m})})}}}));
        b->onayla(QStringLiteral("bt0000001"), QStringLiteral("Ayşe"), QStringLiteral("01.03.2026"));
        const QString a = QStringLiteral("bt0000001");
        const Deger once = b->blok(a);
        Kayit k;
        auto p = pencere_ac(k, b);
        p->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(p.get()));
        goster(*p, a);

        // Reads the stored text under test, from the first cell or from the language named by
        // alan, so both branches below share the same checks.
        const auto deger = [&]() -> QString {
            const Deger& x = b->blok(a);
            return alan == QLatin1String("hucre") ? json::metin(x["satirlar"][0][0]) : json::metin(x["metin"][json::s(alan)]);
        };
        if (alan != QLatin1String("hucre")) {
            QPlainTextEdit* e = p->metin.value(alan);
            e->setFocus();
            QTextCursor c(e->document());
            // The position is looked up in the editor's document and not in the stored text,
            // because the two can count differently: a stored CR LF may be a single break in the
            // editor. Adding 4 puts the cursor right behind "orta".
            c.setPosition(e->document()->toRawText().indexOf(QStringLiteral("orta")) + 4);
            e->setTextCursor(c);
            QPlainTextEdit* obur = p->metin.value(alan == QLatin1String("tr") ? QStringLiteral("en") : QStringLiteral("tr"));
            if (yazilan == QLatin1String("\n"))
                QTest::keyClick(e, Qt::Key_Return);
            else if (yazilan == QStringLiteral("\u2028"))
                QTest::keyClick(e, Qt::Key_Return, Qt::ShiftModifier);
            else
                QTest::keyClicks(e, yazilan);
            QCOMPARE(deger(), metin_);  // written when the edit is finished
            obur->setFocus();
            QCOMPARE(deger(), beklenen);
            QString resim = QStringLiteral("duzen_tek_karakter_%1.png").arg(QString::fromUtf8(QTest::currentDataTag()));
            // The row's name contains blanks, colons and plus signs, so anything but letters,
            // digits and the dot of the ending becomes an underscore to give a usable file name.
            for (QChar& c : resim)
                if (!c.isLetterOrNumber() && c != QLatin1Char('.'))
                    c = QLatin1Char('_');
            QVERIFY(ortak::goruntu(p.get()).save(ekran(resim)));
            // Back in the editor, its cursor where it was: the key taken back.
            e->setFocus();
            QTest::keyClick(e, Qt::Key_Backspace);
            obur->setFocus();
        } else {
            QLineEdit* e = hucre_ac(p->tablo, 0, 0);
            QVERIFY(e);
            // In a cell the stored text itself gives the position. dokunulmayan_alanlar checks
            // that the line editor holds it character for character.
            e->setCursorPosition(metin_.indexOf(QStringLiteral("orta")) + 4);
            QTest::keyClicks(e, yazilan);
            QTest::keyClick(e, Qt::Key_Return);
            // The cell is handed over when its editor closes, which may take a turn of the event
            // loop, so the value is polled instead of being compared once.
            QTRY_COMPARE(deger(), beklenen);
            e = hucre_ac(p->tablo, 0, 0);
            QVERIFY(e);
            // Cell rows type the single letter "Z", so the cursor goes 4 + 1 = 5 positions past
            // the start of "orta", right behind the letter that Backspace is to remove.
            e->setCursorPosition(beklenen.indexOf(QStringLiteral("orta")) + 5);
            QTest::keyClick(e, Qt::Key_Backspace);
            QTest::keyClick(e, Qt::Key_Return);
        }
        QTRY_COMPARE(deger(), metin_);

        // Nothing else changed; the block is a draft at its next version.
        Deger sonra = b->blok(a);
        QCOMPARE(duz(sonra["metin"]), duz(once["metin"]));
        QCOMPARE(duz(sonra["satirlar"]), duz(once["satirlar"]));
        // The wording is the old one again, but the approval does not come back with it. The
        // version is 2 and not 3: the first edit turned the approved block into a draft at the
        // next version, and the second changed that same draft.
        QCOMPARE(json::metin(sonra["durum"]), QStringLiteral("taslak"));
        QCOMPARE(belge::blok_surumu(sonra), int64_t(2));
        QVERIFY(b->degisti_mi);
        QVERIFY(p->blok_bilgi->text().endsWith(QStringLiteral("sürüm 2 · taslak")));
        QVERIFY(!p->model->index(p->model->satir(a)).data().toString().contains(QStringLiteral("\u2714")));
        QVERIFY(k.uyarilar.isEmpty());
    }

    void ayri_yerler_data()
    {
        QTest::addColumn<QString>("saklanan");
        QTest::addColumn<QString>("beklenen");
        // Keys at the start and at the end: everything between stays as stored.
        QTest::newRow("baş ve son") << ozel_metin() << QStringLiteral("X") + ozel_metin() + QStringLiteral("Y");
        // Return beside an equal break, the cursor moved away afterwards: the
        // new break is LF where it was typed, the stored CR LF stays.
        QTest::newRow("kırılım yanında Return") << QStringLiteral("ön\r\norta\r\nson")
                                                << QStringLiteral("Xön\r\norta\n\r\nsonY");
    }

    void ayri_yerler()
    {
        // Typing in several places before the edit is finished writes each
        // of them where it was made, whatever the cursor does in between.
        QFETCH(QString, saklanan);
        QFETCH(QString, beklenen);
        auto b = belge_yap(Deger::array({blok("bp0000001", "paragraf",
                                              Deger{{"metin", {{"tr", json::s(saklanan)}, {"en", "x"}}}})}));
        Kayit k;
        auto p = pencere_ac(k, b);
        p->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(p.get()));
        const QString a = QStringLiteral("bp0000001");
        goster(*p, a);
        QPlainTextEdit* tr = p->metin.value(QStringLiteral("tr"));
        tr->setFocus();
        const int orta = tr->document()->toRawText().indexOf(QStringLiteral("orta"));
        // Only the second row contains "orta". For the other text the search gives -1, so no
        // Return is typed and the expected value has just the "X" and the "Y" added.
        if (orta >= 0) {
            QTextCursor c(tr->document());
            c.setPosition(orta + 4);
            tr->setTextCursor(c);
            QTest::keyClick(tr, Qt::Key_Return);
        }
        QTest::keyClick(tr, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClicks(tr, QStringLiteral("X"));
        QTest::keyClick(tr, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(tr, QStringLiteral("Y"));
        // The cursor ends far from the last typed place. A writer that relied on its position to
        // find what had changed would put the edits in the wrong spot.
        QTest::keyClick(tr, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(json::metin(b->blok(a)["metin"]["tr"]), saklanan);
        p->metin.value(QStringLiteral("en"))->setFocus();
        QCOMPARE(json::metin(b->blok(a)["metin"]["tr"]), beklenen);
        QCOMPARE(json::metin(b->blok(a)["metin"]["en"]), QStringLiteral("x"));
        QVERIFY(k.uyarilar.isEmpty());
    }

    void tur_degisimi()
    {
        Kayit k;
        auto p = pencere_ac(k);
        goster(*p, QStringLiteral("bp0000001"));
        QVERIFY(!p->duzey->isVisible());
        p->tur->setCurrentIndex(p->tur->findData(QStringLiteral("guvenlik_uyarisi")));
        const Deger& b = p->belge->blok(QStringLiteral("bp0000001"));
        QCOMPARE(json::metin(b["tur"]), QStringLiteral("guvenlik_uyarisi"));
        // The new kind needs a warning level, so the change supplies "uyari" as a starting value;
        // the undo must remove this field again and not only restore the kind.
        QCOMPARE(json::metin(b["uyari_duzeyi"]), QStringLiteral("uyari"));
        QCOMPARE(p->_geri.size(), 1);
        QVERIFY(p->duzey->isVisible());  // shown again for the new kind

        // The warning level takes no snapshot.
        p->duzey->setCurrentIndex(p->duzey->findData(QStringLiteral("tehlike")));
        QCOMPARE(json::metin(p->belge->blok(QStringLiteral("bp0000001"))["uyari_duzeyi"]), QStringLiteral("tehlike"));
        QCOMPARE(p->_geri.size(), 1);

        QVERIFY(p->geri_al());
        // The block is fetched again after the undo and not read through the earlier reference,
        // because the undo puts back the blocks of a snapshot.
        const Deger& geri = p->belge->blok(QStringLiteral("bp0000001"));
        QCOMPARE(json::metin(geri["tur"]), QStringLiteral("paragraf"));
        QVERIFY(!json::bul(geri, "uyari_duzeyi"));
        QCOMPARE(p->tur->currentData().toString(), QStringLiteral("paragraf"));

        // A section block's level.
        goster(*p, QStringLiteral("bp0000002"));
        p->tur->setCurrentIndex(p->tur->findData(QStringLiteral("bolum")));
        QVERIFY(p->bolum_duzeyi->isVisible());
        p->bolum_duzeyi->setValue(3);
        QCOMPARE(p->belge->blok(QStringLiteral("bp0000002"))["duzey"], Deger(3));
        // The undo above emptied the list, the change to a section added one step, and setting the
        // level to 3 added none, so exactly one is left.
        QCOMPARE(p->_geri.size(), 1);
    }

    void reddedilen_tur_degisimi()
    {
        Kayit k;
        auto p = pencere_ac(k);
        const QString r = QStringLiteral("bk0000004");
        p->belge->onayla(r, QStringLiteral("Ayşe"), QStringLiteral("01.03.2026"));
        p->belge->degisti_mi = false;
        goster(*p, r);
        QVERIFY(!p->tur->isEnabled());
        const QString once = duz(p->belge->blok(r));
        // As if the block had been locked after it was shown.
        p->tur->setEnabled(true);
        p->tur->setCurrentIndex(p->tur->findData(QStringLiteral("paragraf")));
        QCOMPARE(duz(p->belge->blok(r)), once);
        QVERIFY(!p->belge->degisti_mi);
        // The snapshot is taken before the change is tried and stays on the list when the change
        // is refused. One undo after a refusal therefore leaves the content as it is, which the
        // end of this test checks.
        QCOMPARE(p->_geri.size(), 1);
        QCOMPARE(k.uyarilar, QStringList{nv::AD + QStringLiteral(" | Karvo'in kalan risk maddesinin türü değişmez.")});
        // Its snapshot restores the same blocks and marks the document changed.
        QVERIFY(p->geri_al());
        QCOMPARE(duz(p->belge->blok(r)), once);
        QVERIFY(p->belge->degisti_mi);
    }

    void yeni_revizyona_cek()
    {
        const QString kayit = gecici.filePath(QStringLiteral("kayit/"));
        QDir().mkpath(kayit);
        // Builds one line of the output register: a JSON object on a line of its own, with a path
        // made of code and revision, such as K_R02.jpg.
        const auto satir = [&](const char* kod, const char* rev, const char* durum) {
            Deger d{{"tur", "cikti"}, {"kod", kod}, {"cikti", "jpg"}, {"rev", rev}, {"durum", durum},
                    {"yol", json::s(kayit + QString::fromLatin1(kod) + QLatin1Char('_') + QString::fromLatin1(rev)
                                    + QStringLiteral(".jpg"))}};
            return QByteArray::fromStdString(d.dump()) + '\n';
        };
        ortak::dosya_yaz(kayit + QStringLiteral("K_R02.jpg"), "jpg");
        // For "K" the register knows R01 and the later R02, so a link to R01 is out of date. For
        // "A" it knows only R01, last reported as archived, so there is no newer revision to move
        // to.
        ortak::dosya_yaz(kayit + kaynak::KAYIT_DOSYASI, satir("K", "R01", "uretildi") + satir("K", "R02", "uretildi")
                                                            + satir("A", "R01", "uretildi")
                                                            + satir("A", "R01", "arsivlendi"));
        auto b = belge_yap(Deger::array(
            {blok("br0000001", "resim", Deger{{"baglar", js("[{'tur': 'parca', 'kod': 'K', 'revizyon': 'R01'}]")}}),
             blok("br0000002", "resim", Deger{{"baglar", js("[{'tur': 'parca', 'kod': 'A', 'revizyon': 'R01'}]")}})}));
        Kayit k;
        auto p = pencere_ac(k, b);
        // After the window: building it sets the register from the settings.
        kaynak::cikti_kaydi_ayarla(kayit);
        goster(*p, QStringLiteral("br0000001"));
        QCOMPARE(p->bag_durum->text(), QStringLiteral("ESKİDİ — Berko'da güncel revizyon R02"));
        QVERIFY(p->bag_guncel->isVisible());
        // One click changes the field, the stored link and the status line together. The link
        // change takes no snapshot, as with links typed by hand.
        QTest::mouseClick(p->bag_guncel, Qt::LeftButton);
        QCOMPARE(p->bag_rev->text(), QStringLiteral("R02"));
        QCOMPARE(duz(b->blok(QStringLiteral("br0000001"))["baglar"]),
                 QStringLiteral(R"([{"tur": "parca", "kod": "K", "revizyon": "R02"}])"));
        QCOMPARE(p->bag_durum->text(), QStringLiteral("Berko çıktı kaydından: K_R02.jpg"));
        QVERIFY(p->_geri.isEmpty());

        goster(*p, QStringLiteral("br0000002"));
        const QString once = duz(b->blok(QStringLiteral("br0000002")));
        b->degisti_mi = false;
        // Called directly, without going through the button. With no newer revision available it
        // must change neither the link nor the field nor the change flag.
        p->_resim_guncele_cek();
        QCOMPARE(duz(b->blok(QStringLiteral("br0000002"))), once);
        QCOMPARE(p->bag_rev->text(), QStringLiteral("R01"));
        QVERIFY(!b->degisti_mi);
    }

    // ------------------------------------------------------------ commands

    void ekleme()
    {
        Kayit k;
        auto p = pencere_ac(k);
        goster(*p, QStringLiteral("bp0000001"));
        const Deger& ek = p->blok_ekle(QStringLiteral("ek"));
        QCOMPARE(sira(*p->belge).indexOf(kimligi(ek)), 1);
        QCOMPARE(duz(ek["metin"]), QStringLiteral(R"j({"tr": "Ek (bütün PDF)", "en": ""})j"));
        QCOMPARE(p->kimlik, std::optional<QString>(kimligi(ek)));
        QCOMPARE(p->metin.value(QStringLiteral("tr"))->toPlainText(), QStringLiteral("Ek (bütün PDF)"));
        QCOMPARE(p->_geri.size(), 1);

        // Hidden by the search, still selected.
        p->ara->setText(QStringLiteral("bulunmayan yazı"));
        // The search matches no block, so a new one would be hidden as well. Adding empties the
        // search field, which lets the new block appear and be selected.
        const Deger& t1 = p->blok_ekle(QStringLiteral("tablo"));
        QCOMPARE(p->kimlik, std::optional<QString>(kimligi(t1)));
        QVERIFY(p->ara->text().isEmpty());
        QCOMPARE(duz(t1["sutunlar"]),
                 QStringLiteral(R"([{"tr": "Sütun 1", "en": "Column 1"}, {"tr": "Sütun 2", "en": "Column 2"}])"));
        QCOMPARE(duz(t1["satirlar"]), QStringLiteral(R"([["", ""]])"));
        QCOMPARE(p->tablo->rowCount(), 1);
        QCOMPARE(p->tablo->columnCount(), 2);
        p->tablo->item(0, 0)->setText(QStringLiteral("dolu"));
        QCOMPARE(duz(t1["satirlar"]), QStringLiteral(R"([["dolu", ""]])"));
        // The first table's cell was filled with "dolu" just before. A second table with empty
        // cells shows that the starting rows and columns are created for each block and not shared
        // between them.
        const Deger& t2 = p->blok_ekle(QStringLiteral("tablo"));
        QCOMPARE(duz(t2["satirlar"]), QStringLiteral(R"([["", ""]])"));
        QCOMPARE(duz(t2["sutunlar"]),
                 QStringLiteral(R"([{"tr": "Sütun 1", "en": "Column 1"}, {"tr": "Sütun 2", "en": "Column 2"}])"));

        // After the last block, and with nothing selected: at the end.
        goster(*p, QStringLiteral("bt0000006"));
        const Deger& son = p->blok_ekle(QStringLiteral("bolum"));
        QCOMPARE(sira(*p->belge).last(), kimligi(son));
        QCOMPARE(son["duzey"], Deger(1));
        QCOMPARE(json::metin(son["metin"]["tr"]), QStringLiteral("Bölüm başlığı"));
        // Takes away the window's notion of a shown block without touching the list, which is the
        // case in which a new block goes to the end.
        p->kimlik.reset();
        const Deger& sona = p->blok_ekle(QStringLiteral("resim"));
        QCOMPARE(sira(*p->belge).last(), kimligi(sona));
        QCOMPARE(json::metin(sona["gorunum"]), QStringLiteral("teknik_resim"));
        // One step for each of the five added blocks; typing "dolu" into the cell added none.
        QCOMPARE(p->_geri.size(), 5);
        QVERIFY(p->windowTitle().contains(QStringLiteral(" *")));
        QVERIFY(ortak::goruntu(p.get()).save(ekran("duzen_ekleme.png")));
    }

    void cogaltma_reddi_data()
    {
        QTest::addColumn<QString>("kimlik");
        QTest::addColumn<QString>("uyari");
        QTest::newRow("risk") << "bk0000004" << "Karvo'in kalan risk maddesi çoğaltılmaz (her madde tek blok).";
        QTest::newRow("Pelko") << "bt0000006" << "Pelko'ten gelen tablo çoğaltılmaz (her liste tek tablo).";
    }

    void cogaltma_reddi()
    {
        QFETCH(QString, kimlik);
        QFETCH(QString, uyari);
        Kayit k;
        // The table is treated as imported because its identifier is listed here under "bloklar".
        // The same block in a plain sample document has no such entry.
        auto p = pencere_ac(k, ornek(Deger{{"pelko_bilgisi", {{"bloklar", {{"nesneler", "bt0000006"}}}}}}));
        goster(*p, kimlik);
        QCOMPARE(p->blok_cogalt(), nullptr);
        QCOMPARE(k.uyarilar, QStringList{nv::AD + QStringLiteral(" | ") + uyari});
        QCOMPARE(p->belge->bloklar.size(), 6);
        // The refusal comes before the snapshot is taken, unlike the refused kind change in
        // reddedilen_tur_degisimi, which leaves one on the list.
        QVERIFY(p->_geri.isEmpty());
        QVERIFY(!p->belge->degisti_mi);
    }

    void cogaltma()
    {
        Kayit k;
        auto p = pencere_ac(k);
        const QString a = QStringLiteral("bp0000002");
        p->belge->onayla(a, QStringLiteral("Ayşe"), QStringLiteral("01.03.2026"));
        // Set by hand to a value other than 1, so the copy's version 1 can be told from a version
        // carried over from the original.
        p->belge->blok(a)["surum"] = 4;
        const QString asil = duz(p->belge->blok(a));
        goster(*p, a);
        Deger* kopya = p->blok_cogalt();
        QVERIFY(kopya);
        QCOMPARE(sira(*p->belge).indexOf(kimligi(*kopya)), 2);
        QCOMPARE((*kopya)["surum"], Deger(1));
        QCOMPARE(json::metin((*kopya)["durum"]), QStringLiteral("taslak"));
        QVERIFY(!json::bul(*kopya, "onay"));
        QCOMPARE(duz(p->belge->blok(a)), asil);
        QCOMPARE(p->kimlik, std::optional<QString>(kimligi(*kopya)));
        QCOMPARE(p->_geri.size(), 1);
        // With no block shown there is nothing to copy: the result is null, and no snapshot is
        // added to the list.
        p->kimlik.reset();
        QCOMPARE(p->blok_cogalt(), nullptr);
        QCOMPARE(p->_geri.size(), 1);
    }

    void tasima()
    {
        Kayit k;
        auto p = pencere_ac(k);
        const QStringList bas = sira(*p->belge);
        goster(*p, bas.first());
        // The first block cannot move up. The refusal must leave no trace, neither an undo step
        // nor a changed flag nor a new order.
        QVERIFY(!p->blok_tasi(-1));
        QVERIFY(p->_geri.isEmpty());
        QVERIFY(!p->belge->degisti_mi);
        QCOMPARE(sira(*p->belge), bas);
        QVERIFY(p->blok_tasi(2));
        QCOMPARE(sira(*p->belge).indexOf(bas.first()), 2);
        QCOMPARE(p->kimlik, std::optional<QString>(bas.first()));
        QCOMPARE(p->liste->currentIndex().row(), 2);
        QCOMPARE(p->_geri.size(), 1);
        QVERIFY(p->belge->degisti_mi);
        // From row 2, a move by 10 would end beyond the last row, 5. It is refused as a whole and
        // not shortened to the end of the list.
        QVERIFY(!p->blok_tasi(10));
        QCOMPARE(p->_geri.size(), 1);
        QVERIFY(p->geri_al());
        QCOMPARE(sira(*p->belge), bas);
    }

    void silme()
    {
        Kayit k;
        auto p = pencere_ac(k, belge_yap(Deger::array(
                                   {blok("bp0000001", "paragraf"), blok("bp0000002", "paragraf"),
                                    blok("bp0000003", "paragraf")})));
        goster(*p, QStringLiteral("bp0000002"));
        QVERIFY(p->blok_sil());
        QCOMPARE(p->kimlik, std::optional<QString>(QStringLiteral("bp0000003")));
        QVERIFY(p->blok_sil());  // the last one: the new last is selected
        QCOMPARE(p->kimlik, std::optional<QString>(QStringLiteral("bp0000001")));
        QVERIFY(p->blok_sil());  // the only one: nothing is
        QVERIFY(!p->kimlik);
        QCOMPARE(p->model->rowCount(), 0);
        QVERIFY(!p->blok_sil());
        // Three deletions gave three steps; the fourth call found no block to delete and added
        // none.
        QCOMPARE(p->_geri.size(), 3);
        QVERIFY(p->durum->text().startsWith(QStringLiteral("0 blok")));
    }

    // ------------------------------------------------------------ approval

    void onay_kayitli_adla()
    {
        Kayit k;
        auto p = pencere_ac(k);
        // The stored name is set before the click, so approving has no reason to ask; the count of
        // 0 below confirms it.
        ayar->setValue(QStringLiteral("onaylayan"), QStringLiteral("Ayşe Kaya"));
        goster(*p, QStringLiteral("bp0000001"));
        // A version other than 1 shows that approving keeps it. The version rises later, when an
        // approved block is changed.
        p->belge->blok(QStringLiteral("bp0000001"))["surum"] = 3;
        QTest::mouseClick(p->onay_dugme, Qt::LeftButton);
        const Deger& b = p->belge->blok(QStringLiteral("bp0000001"));
        QCOMPARE(k.ad_soruldu, 0);
        QCOMPARE(json::metin(b["durum"]), QStringLiteral("onayli"));
        QCOMPARE(duz(b["onay"]),
                 QStringLiteral(R"({"kim": "Ayşe Kaya", "tarih": "%1"})").arg(belge::bugun()));
        QCOMPARE(b["surum"], Deger(3));
        QVERIFY(p->blok_bilgi->text().contains(QStringLiteral("onaylı (Ayşe Kaya, ")));
        QVERIFY(p->model->data(p->model->index(0)).toString().contains(QStringLiteral(" \u2714")));
        // Approving takes no snapshot, so the window's undo list offers no step back from it.
        QVERIFY(p->_geri.isEmpty());
        QVERIFY(p->windowTitle().contains(QStringLiteral(" *")));
    }

    void onay_adi_sorulur_data()
    {
        QTest::addColumn<bool>("vazgec");
        QTest::addColumn<QString>("cevap");
        QTest::addColumn<QString>("kayitli");  // empty: nothing approved
        QTest::newRow("vazgeç") << true << "" << "";
        QTest::newRow("boşluk") << false << "   " << "";
        QTest::newRow("ad") << false << "  Veli Can " << "Veli Can";
    }

    void onay_adi_sorulur()
    {
        QFETCH(bool, vazgec);
        QFETCH(QString, cevap);
        QFETCH(QString, kayitli);
        Kayit k;
        // Leaving the name unset is what the replaced dialog returns for "cancel"; the other rows
        // give an answer, one of them made of blanks only.
        if (!vazgec)
            k.ad = cevap;
        auto p = pencere_ac(k);
        goster(*p, QStringLiteral("bp0000001"));
        const QString once = duz(p->belge->blok(QStringLiteral("bp0000001")));
        // Approval succeeds only with a name that is not empty after trimming. "  Veli Can " is
        // both stored in the settings and entered in the block without its outer blanks.
        QCOMPARE(p->onayla(), !kayitli.isEmpty());
        QCOMPARE(k.ad_soruldu, 1);
        QCOMPARE(ayar->value(QStringLiteral("onaylayan"), QString()).toString(), kayitli);
        if (kayitli.isEmpty()) {
            QCOMPARE(duz(p->belge->blok(QStringLiteral("bp0000001"))), once);
            QVERIFY(!p->belge->degisti_mi);
            return;
        }
        QCOMPARE(json::metin(p->belge->blok(QStringLiteral("bp0000001"))["onay"]["kim"]), kayitli);
        // Asked once: the next approval takes the stored name.
        goster(*p, QStringLiteral("bp0000002"));
        QVERIFY(p->onayla());
        QCOMPARE(k.ad_soruldu, 1);
        QCOMPARE(json::metin(p->belge->blok(QStringLiteral("bp0000002"))["onay"]["kim"]), kayitli);
    }

    void onay_penceresi()
    {
        Kayit k;
        auto p = pencere_ac(k);
        QString baslik, etiket;
        // The dialog blocks the caller in its own event loop, so the answer must be arranged
        // before the call. The timer fires inside that loop, when the dialog is already the active
        // modal widget.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (!d)
                return;
            baslik = d->windowTitle();
            etiket = d->labelText();
            d->setTextValue(QStringLiteral(" Deniz "));
            d->accept();
        });
        // The dialog hands the text back as typed, blanks included. Trimming is the task of
        // onayla, as onay_adi_sorulur shows.
        QCOMPARE(p->_onaylayan_penceresi(), std::optional<QString>(QStringLiteral(" Deniz ")));
        QCOMPARE(baslik, nv::AD);
        QCOMPARE(etiket, QStringLiteral("Onaylayan (ad soyad):"));
        QTimer::singleShot(0, [] {
            if (auto* d = QApplication::activeModalWidget())
                d->close();
        });
        QCOMPARE(p->_onaylayan_penceresi(), std::nullopt);
    }

    // The window's own yes/no question (unlinking a shared block, overwriting
    // a file or a template): Return answers no; yes takes a click.
    void soru_varsayilani_hayir()
    {
        // The window is built directly, because pencere_ac would replace the very question that is
        // tested here.
        auto p = std::make_unique<AnaPencere>(ayar.get());
        p->show();
        QString odakta;
        QTimer::singleShot(0, [&] {
            auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!m)
                return;
            // A box without a default button gives an empty string, and the check below then
            // fails. That keeps "Return answered no" from passing merely because the box never
            // appeared.
            odakta = m->defaultButton() ? m->defaultButton()->text() : QString();
            QTest::keyClick(m, Qt::Key_Return);
        });
        QVERIFY(!p->soru(nv::AD, QStringLiteral("Bağ koparılsın mı?")));
        QVERIFY(!odakta.isEmpty());
        QTimer::singleShot(0, [] {
            if (auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                QTest::mouseClick(m->button(QMessageBox::Yes), Qt::LeftButton);
        });
        QVERIFY(p->soru(nv::AD, QStringLiteral("Bağ koparılsın mı?")));
    }

    // ------------------------------------------------------------ shared blocks

    void suzgecten_sonra_data()
    {
        QTest::addColumn<QString>("islem");
        QTest::newRow("tür") << "tur";
        QTest::newRow("kaynaktan güncelle") << "guncelle";
        QTest::newRow("bağı kopar") << "kopar";
    }

    void suzgecten_sonra()
    {
        // After a search the list has no current row: a change of the shown
        // block still shows the block again, found by its identifier.
        QFETCH(QString, islem);
        // Each row has a folder of its own, because the source file is changed along the way and
        // the next row needs it in its first state.
        const QString klasor = gecici.filePath(QStringLiteral("suzgec_") + islem);
        QDir().mkpath(klasor);
        const QString kaynak_yolu = klasor + QStringLiteral("/kaynak.tnvl");
        kaynak_yaz(kaynak_yolu);
        auto b = ornek();
        b->kaydet(klasor + QStringLiteral("/hedef.tnvl"));
        const QString o = kimligi(
            *ortak_blok::al(*b, ortak_blok::kaynak_ac(kaynak_yolu), {QStringLiteral("bkaynak01")}, 1).at(0));
        b->kaydet();
        {
            // The order matters: the target took the block over and was saved first, and only then
            // does the source get a new text and a new approval. The copy is therefore behind the
            // source when the window opens.
            belge::Belge kb = belge::Belge::ac(kaynak_yolu);
            kb.metin_yaz(QStringLiteral("bkaynak01"), QStringLiteral("tr"), QStringLiteral("Makine gövdesi"));
            kb.onayla(QStringLiteral("bkaynak01"), QStringLiteral("Veli"));
            kb.kaydet();
        }

        Kayit k;
        auto p = pencere_ac(k, b);
        const QString kimlik = islem == QLatin1String("tur") ? QStringLiteral("bp0000001") : o;
        goster(*p, kimlik);
        // Filtering takes the current row away while the editors keep showing the block. Code that
        // looked the block up through the list's selection would find nothing from here on.
        QTest::keyClicks(p->ara, QStringLiteral("e"));
        QVERIFY(!p->liste->currentIndex().isValid());
        QPlainTextEdit* tr = p->metin.value(QStringLiteral("tr"));

        if (islem == QLatin1String("tur")) {
            // Paragraf, Madde, Güvenlik uyarısı: the new warning gets its level box.
            QVERIFY(!p->duzey->isVisible());
            QTest::keyClick(p->tur, Qt::Key_Down);
            QTest::keyClick(p->tur, Qt::Key_Down);
            QCOMPARE(json::metin(b->blok(kimlik)["tur"]), QStringLiteral("guvenlik_uyarisi"));
            QVERIFY(p->duzey->isVisible());
        } else if (islem == QLatin1String("guncelle")) {
            QVERIFY(p->ortak_guncel->isEnabled());
            QTest::mouseClick(p->ortak_guncel, Qt::LeftButton);
            QCOMPARE(json::metin(b->blok(kimlik)["metin"]["tr"]), QStringLiteral("Makine gövdesi"));
            QCOMPARE(tr->toPlainText(), QStringLiteral("Makine gövdesi"));
            // Once the copy matches the source there is nothing left to fetch, so a disabled
            // button shows that the block's state was read again after the update.
            QVERIFY(!p->ortak_guncel->isEnabled());
        } else {
            QVERIFY(tr->isReadOnly());
            QTest::mouseClick(p->ortak_kopar, Qt::LeftButton);
            QVERIFY(!json::bul(b->ortak, json::s(kimlik)));
            QVERIFY(!tr->isReadOnly());
            QVERIFY(!p->metin.value(QStringLiteral("en"))->isReadOnly());
            QVERIFY(!p->ortak_kopar->isVisible());
        }
        QCOMPARE(p->kimlik, std::optional<QString>(kimlik));
        QVERIFY(k.uyarilar.isEmpty());
    }

    void dilsiz_metin_data()
    {
        QTest::addColumn<QString>("islem");
        QTest::addColumn<QString>("beklenen");
        // The full stop is added to the text shown as Turkish. The write turns the plain string
        // into a map, with an empty English entry beside it.
        QTest::newRow("Türkçesine yazılır") << "tr" << R"({"tr": "Pompa 400 V ile çalışır.", "en": ""})";
        // Only the English side is typed, but the former string has to be carried over as the
        // Turkish entry; a map holding just "Pump" would lose it.
        QTest::newRow("İngilizcesine yazılır") << "en" << R"({"tr": "Pompa 400 V ile çalışır", "en": "Pump"})";
        QTest::newRow("bul ve değiştir") << "bul" << R"({"tr": "Pompa 230 V ile çalışır", "en": ""})";
    }

    void dilsiz_metin()
    {
        // A text without languages shows as the Turkish one and becomes a
        // language map only when an edit is written; nothing of it is lost.
        QFETCH(QString, islem);
        QFETCH(QString, beklenen);
        auto b = belge_yap(Deger::array({blok("bp0000001", "paragraf"),
                                         blok("bp0000002", "paragraf", Deger{{"metin", "Pompa 400 V ile çalışır"}})}));
        Kayit k;
        auto p = pencere_ac(k, b);
        const QString a = QStringLiteral("bp0000002");
        goster(*p, a);
        QPlainTextEdit* tr = p->metin.value(QStringLiteral("tr"));
        QPlainTextEdit* en = p->metin.value(QStringLiteral("en"));
        QCOMPARE(tr->toPlainText(), QStringLiteral("Pompa 400 V ile çalışır"));
        QCOMPARE(en->toPlainText(), QString());
        QVERIFY(!tr->isReadOnly());
        // Showing the block alone must not convert it: the text is still a plain string and the
        // document counts as unchanged.
        QCOMPARE(b->blok(a)["metin"], Deger("Pompa 400 V ile çalışır"));
        QVERIFY(!b->degisti_mi);

        if (islem == QLatin1String("bul")) {
            pencere::BulPenceresi* w = p->bul_penceresi(true);
            w->aranan->setText(QStringLiteral("400 V"));
            QTest::mouseClick(w->bul_dugme, Qt::LeftButton);
            QCOMPARE(w->liste->topLevelItemCount(), 1);
            w->yerine->setText(QStringLiteral("230 V"));
            QTest::mouseClick(w->tum_dugme, Qt::LeftButton);
            QCOMPARE(tr->toPlainText(), QStringLiteral("Pompa 230 V ile çalışır"));
        } else {
            QPlainTextEdit* e = islem == QLatin1String("tr") ? tr : en;
            e->setFocus();
            e->moveCursor(QTextCursor::End);
            QTest::keyClicks(e, islem == QLatin1String("tr") ? QStringLiteral(".") : QStringLiteral("Pump"));
            p->_bekleyen_yaz();
        }
        QCOMPARE(duz(b->blok(a)["metin"]), beklenen);
        QVERIFY(b->degisti_mi);
        QVERIFY(k.uyarilar.isEmpty());
    }

    void ortak_bloklar()
    {
        const QString klasor = gecici.filePath(QStringLiteral("ortak"));
        QDir().mkpath(klasor);
        const QString kaynak_yolu = klasor + QStringLiteral("/kaynak.tnvl");
        kaynak_yaz(kaynak_yolu);
        auto b = ornek();
        b->kaydet(klasor + QStringLiteral("/hedef.tnvl"));
        const auto yeni = ortak_blok::al(*b, ortak_blok::kaynak_ac(kaynak_yolu), {QStringLiteral("bkaynak01")}, 1);
        const QString o = kimligi(*yeni.at(0));
        b->kaydet();
        // Opens the source file, applies the change and saves it, as someone editing that document
        // separately would. The window under test gets no notice of it and has to find the change
        // in the file.
        const auto kaynakta = [&](const std::function<void(belge::Belge&)>& f) {
            belge::Belge kb = belge::Belge::ac(kaynak_yolu);
            f(kb);
            kb.kaydet();
        };

        Kayit k;
        auto p = pencere_ac(k, b);
        goster(*p, o);
        QVERIFY(p->metin.value(QStringLiteral("tr"))->isReadOnly());
        QVERIFY(p->ortak_guncel->isVisible());

        // Up to date: false, silent, unchanged.
        const QString once = duz(b->blok(o));
        QVERIFY(!p->ortak_guncelle());
        QVERIFY(k.uyarilar.isEmpty());
        QCOMPARE(duz(b->blok(o)), once);
        QVERIFY(!b->degisti_mi);

        // Changed in the source, not approved there.
        kaynakta([](belge::Belge& kb) { kb.metin_yaz(QStringLiteral("bkaynak01"), QStringLiteral("tr"),
                                                     QStringLiteral("Makine gövdesi")); });
        // Puts a step on the undo list on purpose, so the checks can tell the two outcomes apart:
        // a refused update keeps the list, a completed one empties it.
        p->blok_tasi(1);
        QCOMPARE(p->_geri.size(), 1);
        // Enabled by hand to make sure that the click reaches the command, whatever state the
        // window gave the button before the source file changed.
        p->ortak_guncel->setEnabled(true);
        QTest::mouseClick(p->ortak_guncel, Qt::LeftButton);
        QCOMPARE(k.uyarilar, QStringList{nv::AD + QStringLiteral(" | Kaynakta değişti ama henüz onaylanmadı; kaynakta "
                                                                  "onaylanınca güncellenir.")});
        QCOMPARE(duz(b->blok(o)), once);
        QCOMPARE(p->_geri.size(), 1);

        // Approved there: taken, and the undo list goes.
        kaynakta([](belge::Belge& kb) { kb.onayla(QStringLiteral("bkaynak01"), QStringLiteral("Veli")); });
        k.uyarilar.clear();
        QVERIFY(p->ortak_guncelle());
        QVERIFY(k.uyarilar.isEmpty());
        QCOMPARE(json::metin(b->blok(o)["metin"]["tr"]), QStringLiteral("Makine gövdesi"));
        QCOMPARE(p->metin.value(QStringLiteral("tr"))->toPlainText(), QStringLiteral("Makine gövdesi"));
        // A completed update empties the list, because an older snapshot would bring back the
        // outdated copy of the shared text.
        QVERIFY(p->_geri.isEmpty());
        QVERIFY(!p->geri_al());
        QVERIFY(p->bag_durum->text().contains(QStringLiteral("güncel")));

        // Unlinking: "no" changes nothing.
        b->degisti_mi = false;
        k.cevap = false;
        QTest::mouseClick(p->ortak_kopar, Qt::LeftButton);
        QCOMPARE(k.sorular, QStringList{QStringLiteral("Ortak blok | Bağ koparılsın mı? Blok bağımsız olur, metni bu "
                                                       "belgede değişir ve kaynak artık izlenmez.")});
        QVERIFY(json::bul(b->ortak, json::s(o)));
        QVERIFY(!b->degisti_mi);
        QVERIFY(p->metin.value(QStringLiteral("tr"))->isReadOnly());

        // "Yes": writable, changed; undo does not link it again.
        p->blok_tasi(-1);
        // The move just before this has left an undo step and marked the document. Clearing the
        // flag lets the check below show that unlinking marks the document by itself.
        b->degisti_mi = false;
        k.cevap = true;
        QVERIFY(p->ortak_bagi_kopar());
        QVERIFY(!json::bul(b->ortak, json::s(o)));
        QVERIFY(b->degisti_mi);
        QVERIFY(!p->metin.value(QStringLiteral("tr"))->isReadOnly());
        QVERIFY(!p->ortak_kopar->isVisible());
        QCOMPARE(json::metin(b->blok(o)["metin"]["tr"]), QStringLiteral("Makine gövdesi"));
        QVERIFY(ortak::goruntu(p.get()).save(ekran("duzen_ortak.png")));
        // This undo takes back the move made before the unlinking. Blocks return to their former
        // order, but the link stays cut, since the user has confirmed that.
        QVERIFY(p->geri_al());
        QVERIFY(!json::bul(b->ortak, json::s(o)));
        QVERIFY(!p->ortak_bagi_kopar());  // no longer shared: not even asked
        // Two questions in all, the refused one and the accepted one; the last call returned false
        // without asking.
        QCOMPARE(k.sorular.size(), 2);
    }
};

// QTEST_MAIN creates the application object that widgets need and runs the private slots as tests.
// The .moc file below is included because a class with Q_OBJECT defined in a source file needs its
// generated code in the same file.
QTEST_MAIN(TestPencereDuzen)
#include "test_pencere_duzen.moc"
