// Showing the selected block in the Blok tab: widgets under the locks, table
// editing, the link status line with its controls and the attachment line.
#include <QtTest>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolTip>

#include "nv/belge.h"
#include "nv/dosya.h"
#include "nv/gunluk.h"
#include "nv/kaynak.h"
#include "nv/nv.h"
#include "nv/sozluk_bag.h"
#include "nv/taslak.h"
#include "ortak.h"
#include "pencere/pencere.h"

using namespace nv;
using nv::json::Deger;
using ortak::js;
using pencere::AnaPencere;

namespace {

// The path comes from a macro set by the build, which must expand to a string literal because
// QStringLiteral works only on literals. initTestCase copies this folder to taslak::KLASOR(), so
// the package's own files are read and never written here.
const QString PAKET = QStringLiteral(NV_PAKET_TASLAKLAR);

// The seams' record: every warning as "title | text".
struct Kayit {
    // Warnings stay in the order they were raised, so a test can compare the whole list and also
    // catch a second warning it did not expect. The window's uyari handler holds a reference to
    // this record, so the record must be declared before the window and outlive it.
    QStringList uyarilar;
};

// One register line.
QByteArray kayit_satiri(const char* kod, const char* rev, const char* durum, const QString& yol)
{
    // dump() without an indent gives one line, and the added newline closes the entry, so register
    // texts are built by joining results with +. The order of joining matters: bag_durumu writes A
    // R01 first as "uretildi" and then as "arsivlendi" and expects the later state to count.
    Deger d{{"tur", "cikti"}, {"kod", kod}, {"cikti", "jpg"}, {"rev", rev}, {"durum", durum}, {"yol", json::s(yol)}};
    return QByteArray::fromStdString(d.dump()) + '\n';
}

// Builds a block with defaults that tests can rely on: version 1, draft, and texts derived from
// the identifier, so blok("bp0000002", "paragraf") has the Turkish text "Metin bp0000002" and the
// English text "Text bp0000002". Keys in `ek` are added or take the place of the defaults.
Deger blok(const char* kimlik, const char* tur, const Deger& ek = Deger::object())
{
    Deger b{{"kimlik", kimlik}, {"tur", tur}, {"surum", 1}, {"durum", "taslak"},
            {"metin", {{"tr", std::string("Metin ") + kimlik}, {"en", std::string("Text ") + kimlik}}}};
    // update() replaces whole top-level values and does not merge inside them. Passing "metin"
    // with only "tr" therefore removes the English text, which gosterim_degerleri uses to get a
    // block without one.
    b.update(ek);
    return b;
}

// A link of kind "parca" naming an image by code and revision. The revision is text such as "R01";
// bag_durumu also passes an empty one for an image that is found by its code alone.
Deger resim_bagi(const char* kod, const char* rev) { return Deger{{"tur", "parca"}, {"kod", kod}, {"revizyon", rev}}; }

// Two columns and rows of plain cells.
Deger tablo2(const Deger& satirlar)
{
    // The titles have both languages, so the header reads "Ad / Name" and "Değer / Value". The
    // rows are taken as given and need not have two cells; tablolar() passes rows of one and three
    // cells to test the padding and the dropped extra.
    return Deger{{"sutunlar", js("[{'tr': 'Ad', 'en': 'Name'}, {'tr': 'Değer', 'en': 'Value'}]")},
                 {"satirlar", satirlar}};
}

// The objects-to-test columns.
Deger yedi_sutun()
{
    // Both languages get the same text, so the first header reads "No / No". The positions matter:
    // "Ölçülen" and "Sonuç" are at indexes 5 and 6, the two columns tablo_gosterimi expects to be
    // writable in the imported table.
    Deger s = Deger::array();
    for (const char* t : {"No", "Tanıtma", "Tür", "Konum", "Beklenen", "Ölçülen", "Sonuç"})
        s.push_back(Deger{{"tr", t}, {"en", t}});
    return s;
}

std::shared_ptr<belge::Belge> belge_yap(const Deger& bloklar, const Deger& ek = Deger::object())
{
    // A minimal document around the given blocks. `ek` is applied last, so it can add the import
    // and sharing records and also replace a default, as ortak_durumlari does with "kimlik" to
    // make a source document that its sharing record can find.
    Deger v{{"bicim", json::s(nv::BICIM)}, {"kimlik", "nabcdefgh"}, {"tur", "kullanim_kilavuzu"}, {"surum", 1},
            {"bloklar", bloklar}};
    v.update(ek);
    auto b = std::make_shared<belge::Belge>(v);
    // Clears the change flag, so that a later degisti_mi == true can only come from what the test
    // itself did.
    b->degisti_mi = false;
    return b;
}

// Reads the titles as the user sees them, left to right. Each column must have a header item,
// since the pointer is used unchecked.
QStringList basliklar(const QTableWidget* t)
{
    QStringList l;
    for (int c = 0; c < t->columnCount(); ++c)
        l << t->horizontalHeaderItem(c)->text();
    return l;
}

// Gives the column indexes whose cell in this row has the editable flag. The row must exist and
// have an item in every column, as the item pointer is used unchecked. An empty list means the
// whole row is read-only.
QList<int> yazilabilir_sutunlar(const QTableWidget* t, int satir)
{
    QList<int> l;
    for (int c = 0; c < t->columnCount(); ++c)
        if (t->item(satir, c)->flags() & Qt::ItemIsEditable)
            l << c;
    return l;
}

// The lines a call adds to the daily log.
QString gunluge_yazilan(const std::function<void()>& f)
{
    // The path is taken once, before the call, so that the size and the later reading refer to the
    // same file.
    const QString yol = gunluk::dosya_yolu();
    // The size in bytes before the call is the point to read from afterwards; it is 0 when the
    // file does not exist yet. Everything after this offset was written while f() ran, so earlier
    // tests' entries are not counted.
    const qint64 once = QFileInfo(yol).size();
    f();
    QFile d(yol);
    if (!d.open(QIODevice::ReadOnly))
        return {};
    d.seek(once);
    return QString::fromUtf8(d.readAll());
}

}  // namespace

// Each test builds its own document and window, so tests do not depend on one another's order.
// What they share is the temporary folder, the settings file, the folder counter and the
// process-wide register folder; cleanup() puts back the last one and the approver's name. Qt Test
// runs a function once for each row of its matching _data function. Most checks go through real
// clicks and keys and then compare both the widgets and the stored block.
class TestPencereSecim : public QObject {
    Q_OBJECT

    QTemporaryDir gecici;
    // An INI file inside the temporary folder, so the user's own settings are neither read nor
    // changed. Windows get the raw pointer, so this object must outlive them. It is declared after
    // `gecici` and so destroyed first, while the folder it writes to still exists.
    std::unique_ptr<QSettings> ayar;
    // Numbers the folders k1, k2 and so on and is never set back, so two data rows of the same
    // test cannot find each other's files.
    int sayac = 0;

    // Makes a window that is not shown yet; tests that check visibility, click or type must call
    // show() themselves. `k` is captured by reference, so it has to live longer than the returned
    // window.
    std::unique_ptr<AnaPencere> pencere_ac(Kayit& k)
    {
        // Building the window sets the register folder from the settings: the
        // test's own folder is kept.
        const QString kayit_klasoru = kaynak::cikti_kaydi_klasoru();
        auto p = std::make_unique<AnaPencere>(ayar.get());
        kaynak::cikti_kaydi_ayarla(kayit_klasoru);
        // Warnings go into the caller's record instead of to the user, so a test runs on without
        // anyone answering them and can compare title and text in one string, "title | text".
        p->uyari = [&k](const QString& b, const QString& m) { k.uyarilar << b + QStringLiteral(" | ") + m; };
        p->resize(1000, 900);
        return p;
    }

    // A fresh folder with a document folder and its source folder "kaynaklar".
    QString yeni_klasor()
    {
        // Returns the folder without a trailing slash. Callers save the document as belge/b.tnvl,
        // which puts "kaynaklar" beside it, and use "kayit" for the output register. mkpath() also
        // creates the folders above, so k and belge need no calls of their own.
        const QString k = gecici.filePath(QStringLiteral("k%1").arg(++sayac));
        QDir().mkpath(k + QStringLiteral("/belge/kaynaklar"));
        QDir().mkpath(k + QStringLiteral("/kayit"));
        return k;
    }

    // Selects a block afresh (selecting the current row would refill nothing).
    static void goster(AnaPencere& p, const QString& kimlik)
    {
        p.liste->setCurrentIndex(QModelIndex());
        p.sec(kimlik);
        // value_or() keeps the comparison valid when no block is shown: it then fails against an
        // empty string instead of reading an empty optional. A failure here marks the test as
        // failed but returns only from this helper, and the calling test goes on with its next
        // line.
        QCOMPARE(p.kimlik.value_or(QString()), kimlik);
    }

    // bt0000001, an approved table of `tablo`, and a paragraph after it,
    // the table shown in the active window `p`; nothing changed yet.
    static std::shared_ptr<belge::Belge> onayli_tablo(AnaPencere& p, const Deger& tablo)
    {
        auto b = belge_yap(Deger::array({blok("bt0000001", "tablo", tablo), blok("bp0000002", "paragraf")}));
        // The approval is given before the window gets the document, so the list and the
        // information line are built with it from the start and need no refresh. Clearing the flag
        // afterwards keeps the approval from counting as the change under test.
        b->onayla(QStringLiteral("bt0000001"), QStringLiteral("Ayşe"), QStringLiteral("01.03.2026"));
        b->degisti_mi = false;
        p._belge_kur(b);
        p.show();
        p.activateWindow();
        // Keyboard focus reaches a widget only in an active window. If activation times out, the
        // block is not selected here, and the callers stop at their own isActiveWindow() check
        // instead of failing later on a missing cell editor.
        if (QTest::qWaitForWindowActive(&p))
            goster(p, QStringLiteral("bt0000001"));
        return b;
    }

    // The line editor of the shown table's cell (r, c), opened with F2, its
    // cursor at the end; null when none opened.
    static QLineEdit* hucreyi_ac(AnaPencere& p, int r, int c)
    {
        // The focus must be on the table and the cell current before F2 is sent, because F2 opens
        // the editor of the current cell. The editor then takes the focus, which is how the next
        // step finds it.
        p.tablo->setFocus();
        p.tablo->setCurrentCell(r, c);
        QTest::keyClick(p.tablo, Qt::Key_F2);
        auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        // The focus may be on some other line editor of the window, such as a link field. Only one
        // that lies inside the table is the cell's editor.
        if (!e || !p.tablo->isAncestorOf(e))
            return nullptr;
        // Opening a cell editor selects its whole text, so a typed character would replace it.
        // Moving to the end without marking drops the selection, and typing appends: "d" becomes
        // "d2".
        e->end(false);
        return e;
    }

    // Screenshots go beside the test program and not into the temporary folder, so they remain
    // after the run for someone to look at. The names are fixed, so a new run overwrites the old
    // images.
    static QString ekran(const QString& ad)
    {
        QDir().mkpath(QCoreApplication::applicationDirPath() + QStringLiteral("/ekran"));
        return QCoreApplication::applicationDirPath() + QStringLiteral("/ekran/") + ad;
    }

    // The document with one table of each sort and a paragraph.
    static std::shared_ptr<belge::Belge> tablolar()
    {
        // One bilingual cell and six plain ones make the seven cells that yedi_sutun() needs. The
        // last two are empty because they stand under "Ölçülen" and "Sonuç", the columns left for
        // the user to fill in.
        Deger nesne_satiri = Deger::array();
        nesne_satiri.push_back(js("{'tr': 'Bir', 'en': 'One'}"));
        for (const char* h : {"-K1", "Röle", "+A1", "24 V", "", ""})
            nesne_satiri.push_back(h);
        // All five tables have the same block kind; what sets them apart is the document's
        // records. bt0000002 and bt0000003 are named in "pelko_bilgisi", bt0000004 in
        // "karvo_bilgisi", and bt0000005 in "ortak_bloklar" with a source path that does not
        // exist. bt0000001 is in none of them and has a full row, a short row and one with an
        // extra cell.
        return belge_yap(
            Deger::array(
                {blok("bt0000001", "tablo",
                      tablo2(js("[['a', {'tr': 'b', 'en': 'B', 'not': 'x'}], ['c'], ['d', 'e', 'fazla']]"))),
                 blok("bt0000002", "tablo", Deger{{"sutunlar", yedi_sutun()}, {"satirlar", Deger::array({nesne_satiri})}}),
                 blok("bt0000003", "tablo", tablo2(js("[['Gerilim', '400 V']]"))),
                 blok("bt0000004", "tablo", tablo2(js("[['EN 60204-1', 'Elektrik']]"))),
                 blok("bt0000005", "tablo", tablo2(js("[['x', 'y']]"))),
                 blok("bp0000006", "paragraf")}),
            Deger{{"pelko_bilgisi", {{"dosya", "nesneler.json"},
                                     {"belge_kimligi", "abc123"},
                                     {"bloklar", {{"nesneler", "bt0000002"}, {"besleme", "bt0000003"}}}}},
                  {"karvo_bilgisi", {{"dosya", "bilgi.json"}, {"bloklar", {{"standartlar", "bt0000004"}}}}},
                  {"ortak_bloklar", {{"bt0000005", {{"kaynak_belge", "nkaynak01"}, {"dosya", "/yok/kaynak.tnvl"},
                                                    {"blok", "bkaynak01"}, {"surum", 1}, {"alindi", "01.03.2026 10:00"}}}}}});
    }

private slots:
    void initTestCase()
    {
        // Everything the tests write starts from this folder. If initTestCase fails, Qt Test runs
        // none of the test functions, so nothing is written to a wrong place.
        QVERIFY(gecici.isValid());
        // Both variables are set before the calls below, so whatever these read from the
        // environment is already the test's value. encodeName() gives the path in the encoding the
        // system uses for file names, which matters when the temporary path has letters outside
        // ASCII.
        qputenv("TS_NUVEL_AILE", QByteArray(NV_AILE_PAKET));
        qputenv("TS_NUVEL_GUNLUK", QFile::encodeName(gecici.filePath(QStringLiteral("gunluk"))));
        sozluk_bag::test::sifirla();
        ortak::klasoru_kopyala(PAKET, taslak::KLASOR());
        gunluk::kur();
        ayar = std::make_unique<QSettings>(gecici.filePath(QStringLiteral("ayar.ini")), QSettings::IniFormat);
    }

    // Runs once after the last test, while the temporary folder still exists. The log lies in that
    // folder, and an open file could keep it from being removed on Windows.
    void cleanupTestCase() { gunluk::kapat(); }

    // Runs after every test and every data row, also after a failed one. The register folder and
    // the approver's name outlive a single window, so without this a later test would start with
    // the values of an earlier one.
    void cleanup()
    {
        kaynak::cikti_kaydi_ayarla(std::nullopt);
        ayar->remove(QStringLiteral("onaylayan"));
    }

    // ------------------------------------------------------------ table

    void tablo_gosterimi_data()
    {
        // Three different rules meet in these rows. Tables named in an import record lose the row
        // buttons, and their cells are locked except for the two result columns of "nesneler". The
        // shared table looks as editable as an ordinary one, because its refusal comes only when
        // an edit is tried. The paragraph hides the table and its buttons.
        QTest::addColumn<QString>("kimlik");
        QTest::addColumn<bool>("tablo");
        QTest::addColumn<bool>("dugmeler");
        QTest::addColumn<QString>("ilk_baslik");
        QTest::addColumn<QList<int>>("yazilabilir");
        QTest::addColumn<QString>("ipucu");  // of cell (0, 0)
        const QList<int> ikisi{0, 1};
        QTest::newRow("sıradan") << "bt0000001" << true << true << "Ad / Name" << ikisi << "";
        // The cell is both bilingual and imported, so its tip joins two lines: the English text
        // first, then the note about where the cell comes from. The other imported rows have plain
        // cells and so only the note.
        QTest::newRow("Pelko nesneler") << "bt0000002" << true << false << "No / No" << QList<int>{5, 6}
                                        << "İngilizce: One\nPelko'ten; elle değiştirilmez";
        QTest::newRow("Pelko besleme") << "bt0000003" << true << false << "Ad / Name" << QList<int>{}
                                       << "Pelko'ten; elle değiştirilmez";
        QTest::newRow("Karvo") << "bt0000004" << true << false << "Ad / Name" << QList<int>{}
                               << "Karvo'den; elle değiştirilmez";
        QTest::newRow("ortak") << "bt0000005" << true << true << "Ad / Name" << ikisi << "";
        QTest::newRow("tablo değil") << "bp0000006" << false << false << "" << QList<int>{} << "";
    }

    // Takes each block through the normal selection and then compares what the user sees and what
    // can be edited. The window is shown first because isVisible() is false for every child of a
    // hidden window.
    void tablo_gosterimi()
    {
        QFETCH(QString, kimlik);
        QFETCH(bool, tablo);
        QFETCH(bool, dugmeler);
        QFETCH(QString, ilk_baslik);
        QFETCH(QList<int>, yazilabilir);
        QFETCH(QString, ipucu);
        Kayit k;
        auto p = pencere_ac(k);
        p->_belge_kur(tablolar());
        p->show();
        goster(*p, kimlik);
        QCOMPARE(p->tablo->isVisible(), tablo);
        QCOMPARE(p->satir_ekle->isVisible(), dugmeler);
        QCOMPARE(p->satir_sil->isVisible(), dugmeler);
        // Holds also for the rows where the button is hidden: an import takes the button out of
        // view but does not disable it.
        QVERIFY(p->satir_ekle->isEnabled());
        if (!tablo) {
            // The hidden table keeps what it showed last.
            QCOMPARE(p->tablo->columnCount(), 2);
            return;
        }
        QCOMPARE(basliklar(p->tablo).first(), ilk_baslik);
        QCOMPARE(yazilabilir_sutunlar(p->tablo, 0), yazilabilir);
        QCOMPARE(p->tablo->item(0, 0)->toolTip(), ipucu);
        // Locked cells are expected in the palette's placeholder colour, read from the window
        // itself so that the check holds under any theme.
        const QColor soluk = p->palette().color(QPalette::PlaceholderText);
        for (int c = 0; c < p->tablo->columnCount(); ++c) {
            const QTableWidgetItem* o = p->tablo->item(0, c);
            // Locked cells stay enabled and selectable and lose only the editable flag, so the
            // user can still mark them. A writable cell has no colour of its own at all, which is
            // why its foreground data must be null and not just a different colour.
            QVERIFY(o->flags() & Qt::ItemIsEnabled);
            QVERIFY(o->flags() & Qt::ItemIsSelectable);
            if (yazilabilir.contains(c))
                QVERIFY(o->data(Qt::ForegroundRole).isNull());
            else
                QCOMPARE(o->foreground().color(), soluk);
        }
        // Filling a table sets item texts, which looks the same to the table as an edit by the
        // user. This shows that none of it was written back as a change.
        QVERIFY(!p->belge->degisti_mi);
        QVERIFY(k.uyarilar.isEmpty());
    }

    void tablo_hucreleri()
    {
        Kayit k;
        auto p = pencere_ac(k);
        p->_belge_kur(tablolar());
        goster(*p, QStringLiteral("bt0000001"));
        QCOMPARE(basliklar(p->tablo), (QStringList{"Ad / Name", "Değer / Value"}));
        // A bilingual cell shows its Turkish with its English as tooltip; a
        // short row shows its missing cell empty; a long row drops its extra.
        QCOMPARE(p->tablo->item(0, 1)->text(), QStringLiteral("b"));
        QCOMPARE(p->tablo->item(0, 1)->toolTip(), QStringLiteral("İngilizce: B"));
        QCOMPARE(p->tablo->item(0, 0)->toolTip(), QString());
        QCOMPARE(p->tablo->item(1, 1)->text(), QString());
        QCOMPARE(p->tablo->columnCount(), 2);
        QCOMPARE(p->tablo->rowCount(), 3);

        // Column titles in other forms.
        Deger& b = p->belge->blok(QStringLiteral("bt0000001"));
        // Three forms of a title: an object without English leaves the part after the slash empty
        // ("Yalnız / "), a plain string stands alone without a slash, and the number 7 becomes the
        // text "7". The block is changed behind the window's back, so _tablo_goster() is called by
        // hand to draw it again.
        b["sutunlar"] = js("[{'tr': 'Yalnız'}, 'Düz', 7]");
        p->_tablo_goster(b);
        QCOMPARE(basliklar(p->tablo), (QStringList{"Yalnız / ", "Düz", "7"}));
        QVERIFY(!p->belge->degisti_mi);

        // An English text that looks like markup is shown in the tip as written.
        b["satirlar"][0][1]["en"] = json::s(QStringLiteral("<b>kalın</b> & <i>eğik</i>"));
        p->_tablo_goster(b);
        p->show();
        QVERIFY(QTest::qWaitForWindowExposed(p.get()));
        // The rectangle is in the viewport's coordinates, and a help event needs both this point
        // and its place on the screen. The item view finds the cell from the first, and the tip is
        // placed by the second.
        const QPoint yer = p->tablo->visualItemRect(p->tablo->item(0, 1)).center();
        QHelpEvent ipucu(QEvent::ToolTip, yer, p->tablo->viewport()->mapToGlobal(yer));
        // Sending the event directly runs the handler before the call returns, so the test does
        // not depend on the mouse pointer or on Qt's hover delay.
        QCoreApplication::sendEvent(p->tablo->viewport(), &ipucu);
        QLabel* etiket = nullptr;
        // Qt shows a tool tip in a private top-level widget with no public accessor, so it is
        // found by its class name. The visibility check leaves out a label that is still there but
        // already hidden.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("QTipLabel") && w->isVisible())
                etiket = qobject_cast<QLabel*>(w);
        QVERIFY(etiket);
        // As the tip shows it: rich text when it looks like it.
        QTextDocument gorunen;
        // Repeats the choice a label makes between rich and plain text. Comparing the raw tip text
        // would fail for a correctly escaped tip, since it would hold "&lt;b&gt;"; after this step
        // only what the reader sees counts, with the tags as visible characters.
        if (etiket->textFormat() == Qt::RichText ||
            (etiket->textFormat() == Qt::AutoText && Qt::mightBeRichText(etiket->text())))
            gorunen.setHtml(etiket->text());
        else
            gorunen.setPlainText(etiket->text());
        QCOMPARE(gorunen.toPlainText(), QStringLiteral("İngilizce: <b>kalın</b> & <i>eğik</i>"));
        QVERIFY(ortak::goruntu(etiket).save(ekran("secim_hucre_ipucu.png")));
        // Takes the tip down so that it is not found by a later search through the top-level
        // widgets.
        QToolTip::hideText();
        QVERIFY(!p->belge->degisti_mi);
    }

    void hucre_yazimi()
    {
        Kayit k;
        auto p = pencere_ac(k);
        p->_belge_kur(tablolar());
        const QString baslik_once = p->windowTitle();
        // Here the approval comes after the window already has the document, so the list model
        // must be told to read it again before the mark can be checked.
        p->belge->onayla(QStringLiteral("bt0000001"), QStringLiteral("Ayşe"), QStringLiteral("01.03.2026"));
        p->belge->degisti_mi = false;
        p->model->yenile();
        goster(*p, QStringLiteral("bt0000001"));
        const int satir = p->model->satir(QStringLiteral("bt0000001"));
        QVERIFY(p->model->data(p->model->index(satir)).toString().contains(QStringLiteral(" \u2714")));

        // A bilingual cell: only "tr" changes; "en" and the key order stay.
        p->tablo->item(0, 1)->setText(QStringLiteral(" yeni "));
        // A reference to the stored block and not a copy, so the later comparisons see each edit
        // as it arrives.
        const Deger& b = p->belge->blok(QStringLiteral("bt0000001"));
        QCOMPARE(ortak::duz(b["satirlar"][0]), QStringLiteral("[\"a\", {\"tr\": \" yeni \", \"en\": \"B\", \"not\": \"x\"}]"));
        QVERIFY(p->belge->degisti_mi);
        QVERIFY(p->blok_bilgi->text().endsWith(QStringLiteral(" · taslak")));
        QCOMPARE(json::metin(b["durum"]), QStringLiteral("taslak"));
        QVERIFY(p->windowTitle().contains(QStringLiteral(" *")));
        // The list row loses its approval mark with the approval.
        QVERIFY(!p->model->data(p->model->index(satir)).toString().contains(QStringLiteral("\u2714")));
        // Only the Turkish text changed, so the tip with the English one must still be there after
        // the edit.
        QCOMPARE(p->tablo->item(0, 1)->toolTip(), QStringLiteral("İngilizce: B"));
        QVERIFY(p->_geri.isEmpty());

        // A plain cell, through the cell editor; the short row is padded.
        p->show();
        QVERIFY(QTest::qWaitForWindowExposed(p.get()));
        p->tablo->setCurrentCell(1, 1);
        p->tablo->editItem(p->tablo->item(1, 1));
        // An open editor is a child of the table's viewport. Looking for it there does not need
        // the focus, so this part works without the window being active.
        auto* duzenleyici = p->tablo->viewport()->findChild<QLineEdit*>();
        QVERIFY(duzenleyici);
        // "ç" has no key code in the ASCII range that keyClicks() is made for, so each character
        // is sent as an unknown key carrying its text, and the editor inserts that text.
        for (const QChar c : QStringLiteral("ç2"))
            QTest::sendKeyEvent(QTest::KeyAction::Click, duzenleyici, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QCOMPARE(duzenleyici->text(), QStringLiteral("ç2"));
        QTest::keyClick(duzenleyici, Qt::Key_Return);
        QTRY_COMPARE(ortak::duz(b["satirlar"][1]), QStringLiteral("[\"c\", \"ç2\"]"));  // committed after the key
        // The long row keeps its extra cell.
        p->tablo->item(2, 0)->setText(QStringLiteral("D"));
        // The table shows two columns, but the stored row has three cells. Writing "D" must change
        // its one cell inside the stored row; rebuilding the row from the visible cells would lose
        // "fazla".
        QCOMPARE(ortak::duz(b["satirlar"][2]), QStringLiteral("[\"D\", \"e\", \"fazla\"]"));
        QVERIFY(k.uyarilar.isEmpty());
        Q_UNUSED(baslik_once);
    }

    void uzun_hucre_data()
    {
        // The four ways of leaving the editor: the focus goes elsewhere, Return without typing, a
        // command that writes pending input while the editor is still open, and Return after one
        // typed character. Only the last may change the block.
        QTest::addColumn<QString>("islem");
        QTest::newRow("odak") << "odak";
        QTest::newRow("Return") << "return";
        QTest::newRow("bekleyen") << "bekleyen";
        QTest::newRow("yazılan") << "yazilan";
    }

    void uzun_hucre()
    {
        // A cell longer than a line editor holds by default (32,767
        // characters) is never cut by opening its editor: leaving it as it
        // was stores nothing, and a typed character goes to its end.
        QFETCH(QString, islem);
        Kayit k;
        auto p = pencere_ac(k);
        QString uzun;
        // Each piece is 13 characters, a five-digit number and " ölçüm; ", so 3077 rounds give
        // 40001 characters and the cut below makes exactly 40000. The running numbers make every
        // piece different, so a lost or moved part would show in the comparison.
        for (int i = 0; uzun.size() < 40000; ++i)
            uzun += QStringLiteral("%1 ölçüm; ").arg(i, 5, 10, QLatin1Char('0'));
        uzun.truncate(40000);
        auto b = onayli_tablo(*p, tablo2(Deger::array({Deger::array({"a", json::s(uzun)})})));
        QVERIFY(p->isActiveWindow());
        const QString a = QStringLiteral("bt0000001");
        // The block is kept as text, so the later comparison covers the version, the state and the
        // approval as well as the cell.
        const QString once = ortak::duz(b->blok(a));
        const QString bilgi = p->blok_bilgi->text();
        QCOMPARE(p->tablo->item(0, 1)->text().size(), 40000);

        auto* e = hucreyi_ac(*p, 0, 1);
        QVERIFY(e);
        QCOMPARE(e->text(), uzun);
        if (islem == QLatin1String("odak")) {
            // A click into the Turkish text moves the focus out of the cell, which makes the view
            // commit and close the editor.
            QTest::mouseClick(p->metin.value(QStringLiteral("tr"))->viewport(), Qt::LeftButton);
        } else if (islem == QLatin1String("return")) {
            QTest::keyClick(e, Qt::Key_Return);
        } else if (islem == QLatin1String("bekleyen")) {
            // Typing taken back, then a command writes what is pending.
            QTest::keyClicks(e, QStringLiteral("x"));
            QTest::keyClick(e, Qt::Key_Backspace);
            p->_bekleyen_yaz();
        } else {
            QTest::keyClicks(e, QStringLiteral("x"));
            QTest::keyClick(e, Qt::Key_Return);
        }
        // Return and a lost focus close the editor only when the event loop runs again, so the
        // test waits until the cell has no widget left. The "bekleyen" row is left out because no
        // key or click closes its editor.
        QTRY_VERIFY(islem == QLatin1String("bekleyen") || !p->tablo->indexWidget(p->tablo->currentIndex()));
        // Runs for all four rows, so nothing is left pending when the block is read. For
        // "bekleyen" it is the second call in a row, which must store nothing either.
        p->_bekleyen_yaz();

        const Deger& sonra = b->blok(a);
        // The typed character must stand after all 40000 others, and as a real change it takes the
        // approval away. In the other three rows the block must be the same to the last character
        // and still approved, and the information line must not have moved.
        if (islem == QLatin1String("yazilan")) {
            QCOMPARE(json::metin(sonra["satirlar"][0][1]), uzun + QStringLiteral("x"));
            QCOMPARE(json::metin(sonra["durum"]), QStringLiteral("taslak"));
            QVERIFY(b->degisti_mi);
        } else {
            QCOMPARE(ortak::duz(sonra), once);
            QCOMPARE(json::metin(sonra["satirlar"][0][1]).size(), 40000);
            QVERIFY(!b->degisti_mi);
            QCOMPARE(p->blok_bilgi->text(), bilgi);
        }
        QVERIFY(k.uyarilar.isEmpty());
        QVERIFY(ortak::goruntu(p.get()).save(ekran(QStringLiteral("secim_uzun_hucre_%1.png").arg(islem))));
    }

    void tablo_onay_isareti_data()
    {
        QTest::addColumn<QString>("islem");
        QTest::newRow("hücre") << "hucre";
        QTest::newRow("Satır ekle") << "ekle";
        QTest::newRow("Son satırı sil") << "sil";
    }

    void tablo_onay_isareti()
    {
        // A table edit that takes the approval away shows it at once: the
        // list row loses its mark and the information line says draft.
        QFETCH(QString, islem);
        Kayit k;
        auto p = pencere_ac(k);
        auto b = onayli_tablo(*p, tablo2(js("[['a', 'b'], ['c', 'd']]")));
        QVERIFY(p->isActiveWindow());
        const QString a = QStringLiteral("bt0000001");
        const int satir = p->model->satir(a);
        QVERIFY(p->model->index(satir).data().toString().contains(QStringLiteral("\u2714")));
        QCOMPARE(p->blok_bilgi->text(), QStringLiteral("bt0000001 · sürüm 1 · onaylı (Ayşe, 01.03.2026)"));
        // The spy starts after the block is shown, so it counts only the row updates caused by the
        // edit below.
        QSignalSpy satirlar(p->model, &QAbstractItemModel::dataChanged);

        if (islem == QLatin1String("hucre")) {
            // The edit goes through a real editor: the cursor stands at the end, so "d" becomes
            // "d2", and the value arrives only after the event loop has run.
            auto* e = hucreyi_ac(*p, 1, 1);
            QVERIFY(e);
            QTest::keyClicks(e, QStringLiteral("2"));
            QTest::keyClick(e, Qt::Key_Return);
            QTRY_COMPARE(ortak::duz(b->blok(a)["satirlar"]), QStringLiteral("[[\"a\", \"b\"], [\"c\", \"d2\"]]"));
        } else {
            // Both buttons start from two rows, so adding must leave three and removing one.
            QTest::mouseClick(islem == QLatin1String("ekle") ? p->satir_ekle : p->satir_sil, Qt::LeftButton);
            QCOMPARE(p->tablo->rowCount(), islem == QLatin1String("ekle") ? 3 : 1);
        }
        QCOMPARE(json::metin(b->blok(a)["durum"]), QStringLiteral("taslak"));
        // The first edit of an approved block does two things at once: the version goes from 1 to
        // 2 and the state falls back to draft, with the approver and the date gone from the line.
        QCOMPARE(p->blok_bilgi->text(), QStringLiteral("bt0000001 · sürüm 2 · taslak"));
        QVERIFY(satirlar.size() > 0);
        QVERIFY(!p->model->index(satir).data().toString().contains(QStringLiteral("\u2714")));
        // The view draws the row afresh.
        QVERIFY(!p->liste->visualRect(p->model->index(satir)).isEmpty());
        QVERIFY(p->windowTitle().contains(QStringLiteral(" *")));
        QVERIFY(p->_geri.isEmpty());
        QVERIFY(k.uyarilar.isEmpty());
        QVERIFY(ortak::goruntu(p.get()).save(ekran(QStringLiteral("secim_tablo_onay_%1.png").arg(islem))));

        // A row command that changes nothing (removing from an empty table)
        // leaves the row and the line as they are.
        if (islem == QLatin1String("sil")) {
            // Removes the one row left, after which "satirlar" is an empty list. The next click
            // finds nothing to take away, so neither the row of the list nor the line may be
            // refreshed. This differs from bt0000007 in satirlar_, where the list does not exist
            // yet and storing an empty one is a change.
            QTest::mouseClick(p->satir_sil, Qt::LeftButton);
            QCOMPARE(p->tablo->rowCount(), 0);
            satirlar.clear();
            const QString bilgi = p->blok_bilgi->text();
            QTest::mouseClick(p->satir_sil, Qt::LeftButton);
            QCOMPARE(satirlar.size(), 0);
            QCOMPARE(p->blok_bilgi->text(), bilgi);
        }
    }

    // The cell of a shared table can be edited in the view, but the document refuses to store it.
    // The refusal must show one warning and put the old text back into the cell, or the table
    // would show a value the document does not have.
    void ortak_tablo_hucresi()
    {
        Kayit k;
        auto p = pencere_ac(k);
        p->_belge_kur(tablolar());
        goster(*p, QStringLiteral("bt0000005"));
        const QString bilgi = p->blok_bilgi->text();
        const QString baslik = p->windowTitle();
        // A copy and not a reference, since a reference would be compared with itself and always
        // be equal.
        const Deger once = p->belge->blok(QStringLiteral("bt0000005"));
        p->tablo->item(0, 1)->setText(QStringLiteral("z"));
        QCOMPARE(k.uyarilar, QStringList{nv::AD + QStringLiteral(" | ") + belge::ORTAK_KILIT});
        QCOMPARE(p->tablo->item(0, 1)->text(), QStringLiteral("y"));
        QCOMPARE(p->belge->blok(QStringLiteral("bt0000005")), once);
        QVERIFY(!p->belge->degisti_mi);
        QCOMPARE(p->blok_bilgi->text(), bilgi);
        QCOMPARE(p->windowTitle(), baslik);
    }

    // Walks the two row buttons through an ordinary table, one without stored rows, a shared one
    // and a document with no blocks. The change flag is cleared between the parts so that each
    // shows its own effect.
    void satirlar_()
    {
        Kayit k;
        auto p = pencere_ac(k);
        auto b = tablolar();
        // Replaces the uneven rows before the window sees the document, so that every row has two
        // cells and the expected lists stay easy to read.
        b->bloklar[0]["satirlar"] = js("[['1', '2'], ['3', '4'], ['5', '6']]");
        // This block has a column but no "satirlar" key at all, which is not the same as an empty
        // list: the first removal has to create the key.
        b->bloklar.ekle(b->bloklar.size(), blok("bt0000007", "tablo", Deger{{"sutunlar", js("[{'tr': 'A', 'en': 'A'}]")}}));
        p->_belge_kur(b);
        p->show();

        // Adding with a middle row current appends a row of empty cells.
        goster(*p, QStringLiteral("bt0000001"));
        p->tablo->setCurrentCell(1, 0);
        QTest::mouseClick(p->satir_ekle, Qt::LeftButton);
        QCOMPARE(ortak::duz(b->blok(QStringLiteral("bt0000001"))["satirlar"]),
                 QStringLiteral("[[\"1\", \"2\"], [\"3\", \"4\"], [\"5\", \"6\"], [\"\", \"\"]]"));
        QCOMPARE(p->tablo->rowCount(), 4);
        QVERIFY(b->degisti_mi);
        QVERIFY(p->windowTitle().contains(QStringLiteral(" *")));
        // Removing takes the last row whatever row is current.
        p->tablo->setCurrentCell(0, 0);
        // Two clicks go from four rows to two: first the empty row added above, then ["5", "6"],
        // although row 0 is the current one.
        QTest::mouseClick(p->satir_sil, Qt::LeftButton);
        QTest::mouseClick(p->satir_sil, Qt::LeftButton);
        QCOMPARE(ortak::duz(b->blok(QStringLiteral("bt0000001"))["satirlar"]),
                 QStringLiteral("[[\"1\", \"2\"], [\"3\", \"4\"]]"));
        QCOMPARE(p->tablo->rowCount(), 2);

        // A table without rows: removing stores an empty list, a change.
        b->degisti_mi = false;
        goster(*p, QStringLiteral("bt0000007"));
        QTest::mouseClick(p->satir_sil, Qt::LeftButton);
        QCOMPARE(ortak::duz(b->blok(QStringLiteral("bt0000007"))["satirlar"]), QStringLiteral("[]"));
        QVERIFY(b->degisti_mi);
        QTest::mouseClick(p->satir_ekle, Qt::LeftButton);
        // The new row has as many empty cells as the table has columns, so one column gives
        // [[""]].
        QCOMPARE(ortak::duz(b->blok(QStringLiteral("bt0000007"))["satirlar"]), QStringLiteral("[[\"\"]]"));
        QVERIFY(p->_geri.isEmpty());
        QVERIFY(k.uyarilar.isEmpty());

        // A shared table: the refusal is logged as unexpected and shown.
        goster(*p, QStringLiteral("bt0000005"));
        b->degisti_mi = false;
        const Deger once = b->blok(QStringLiteral("bt0000005"));
        // The log is read only for the time of the click. Here the refusal must leave exactly one
        // "Beklenmeyen hata" entry besides the warning.
        const QString gunluk_ = gunluge_yazilan([&] { QTest::mouseClick(p->satir_ekle, Qt::LeftButton); });
        QCOMPARE(gunluk_.count(QStringLiteral("Beklenmeyen hata")), 1);
        QCOMPARE(b->blok(QStringLiteral("bt0000005")), once);
        QVERIFY(!b->degisti_mi);
        QCOMPARE(p->tablo->rowCount(), 1);
        QCOMPARE(k.uyarilar, QStringList{nv::AD + QStringLiteral(" | ") + belge::ORTAK_KILIT});

        // No block shown (a document without blocks): the row buttons do nothing.
        p->_belge_kur(belge_yap(Deger::array()));
        QVERIFY(!p->kimlik);
        // Called directly to reach the code behind the row buttons while no block is shown. It
        // must return without touching the document.
        p->_tablo_satir(1);
        QVERIFY(!p->belge->degisti_mi);
    }

    // ------------------------------------------------------------ attachment line

    void ek_satiri_data()
    {
        // The column "ozet" names a case and is not file content, except when it starts with "[":
        // TAMAM writes a fitting result summary, RAPOR one with a wrong hash, BICIM one with
        // another format name, "-" writes none, and "[1]" goes into the file as it is.
        QTest::addColumn<QString>("dosya_kimligi");
        QTest::addColumn<QString>("pelko_kimligi");  // of the imported list
        QTest::addColumn<QByteArray>("ozet");        // beside the PDF; "-" for none
        QTest::addColumn<QString>("beklenen");
        const QString ek = QStringLiteral("Ek: kiris_hesap_raporu.pdf · ");
        QTest::newRow("boş") << "" << "" << QByteArray("-") << "Ek dosyası kaynak klasöründe bulunamadı";
        QTest::newRow("yok") << "baska" << "" << QByteArray("-") << "Ek dosyası kaynak klasöründe bulunamadı";
        // A summary file lies beside this PDF too, but the line speaks only of the document
        // identifier found inside it. The identifier is written there as " ABC123 " in capitals
        // and still counts as equal to abc123.
        QTest::newRow("Pelko aynı proje")
            << "sema" << "abc123" << QByteArray("TAMAM")
            << "Ek: sema.pdf · Pelko belge kimliği abc123 (test edilecek nesnelerle aynı proje)";
        // The link names the file with its ending here and without it in the row before; both must
        // find sema.pdf. The identifiers abc123 and zzz999 differ, so the line must say that
        // publishing is stopped.
        QTest::newRow("Pelko başka proje")
            << "sema.pdf" << "zzz999" << QByteArray("TAMAM")
            << "Ek: sema.pdf · Pelko belge kimliği abc123 — TEST EDİLECEK NESNELER BAŞKA PROJEDEN (zzz999); yayın durur";
        // With no imported list there is nothing to compare with, so the line gives the identifier
        // and no verdict on the project.
        QTest::newRow("Pelko, liste yok") << "sema" << "" << QByteArray("-")
                                          << "Ek: sema.pdf · Pelko belge kimliği abc123";
        QTest::newRow("özet tamam") << "kiris_hesap_raporu" << "abc123" << QByteArray("TAMAM")
                                    << ek + "sonuç özeti kiris_sonuc.json: 2 değer (Vemko 2.1)";
        QTest::newRow("özet yok") << "kiris_hesap_raporu" << "" << QByteArray("-")
                                  << ek + "sonuç özeti yok (kapakta değer tablosu çıkmaz)";
        QTest::newRow("başka rapor") << "kiris_hesap_raporu" << "" << QByteArray("RAPOR")
                                     << ek + "SONUÇ ÖZETİ BAŞKA RAPORA AİT (kiris_sonuc.json; SHA-256 tutmuyor) — yayın durur";
        // "[1]" is valid JSON but a list and not an object. The line must say that it is no result
        // summary and not treat it as a missing file.
        QTest::newRow("bozuk") << "kiris_hesap_raporu" << "" << QByteArray("[1]")
                               << ek + "sonuç özeti okunamadı (kiris_sonuc.json sonuç özeti değil)";
        QTest::newRow("başka biçim")
            << "kiris_hesap_raporu" << "" << QByteArray("BICIM")
            << ek + "sonuç özeti başka biçimde (kiris_sonuc.json biçimi 'vk-sonuc-9' (NUVEL vk-sonuc-1 okur)); "
                    "değerler alınmadı";
    }

    // Builds a real folder with two PDFs and, depending on the row, summaries beside them, then
    // reads the line the window shows for the attachment block. The block is the first of the
    // document, so it is shown on opening without being selected.
    void ek_satiri()
    {
        QFETCH(QString, dosya_kimligi);
        QFETCH(QString, pelko_kimligi);
        QFETCH(QByteArray, ozet);
        QFETCH(QString, beklenen);
        const QString k = yeni_klasor();
        const QString kaynaklar = k + QStringLiteral("/belge/kaynaklar/");
        ortak::dosya_yaz(kaynaklar + QStringLiteral("sema.pdf"), ortak::pdf("<< /BelgeKimligi ( ABC123 ) >>"));
        const QString rapor = kaynaklar + QStringLiteral("kiris_hesap_raporu.pdf");
        ortak::dosya_yaz(rapor, ortak::pdf("<< /Title (Kiriş) >>"));
        // The hash is taken from the file as it was written, so the summary really belongs to this
        // report. The RAPOR case then replaces it with 64 zeros, a text of the right length that
        // does not match.
        const QString sha = nv::dosya::sha256(ortak::dosya_oku(rapor));
        Deger v{{"bicim", "vk-sonuc-1"},
                {"rapor", {{"sha256", json::s(sha)}}},
                {"program", {{"ad", "Vemko"}, {"surum", "2.1"}}},
                {"sonuc", {{"kutle", {{"metin", "12,5 kg"}}}, {"emniyet_akma", {{"metin", "2,4"}}}}}};
        if (ozet == "RAPOR")
            v["rapor"]["sha256"] = std::string(64, '0');
        else if (ozet == "BICIM")
            v["bicim"] = "vk-sonuc-9";
        if (ozet != "-") {
            // The raw "[1]" goes out unchanged; every other case writes the object built above,
            // with its one changed field if there is one.
            const QByteArray bayt = ozet.startsWith('[') ? ozet : json::yaz_bayt(v);
            // The same bytes go beside both reports, so the rows for sema.pdf also show that a
            // summary there does not change their line. For the long report name
            // kiris_hesap_raporu.pdf the file is kiris_sonuc.json.
            for (const char* ad : {"kiris_sonuc.json", "sema_sonuc.json"})
                ortak::dosya_yaz(kaynaklar + QString::fromLatin1(ad), bayt);
        }

        Kayit kayit;
        auto p = pencere_ac(kayit);
        Deger ek_{{"baglar", Deger::array({Deger{{"tur", "rapor"}, {"dosya_kimligi", json::s(dosya_kimligi)}}})}};
        // Without an identifier the whole "pelko_bilgisi" key is left out, so the document looks
        // as if no list had been imported, not as if it had one with an empty identifier.
        auto b = belge_yap(Deger::array({blok("be0000001", "ek", ek_)}),
                           pelko_kimligi.isEmpty() ? Deger::object()
                                                   : Deger{{"pelko_bilgisi", {{"belge_kimligi", json::s(pelko_kimligi)}}}});
        // The source folder is looked for beside the document, so the path must be set before the
        // window gets it. The file b.tnvl itself is never written.
        b->yol = k + QStringLiteral("/belge/b.tnvl");
        p->_belge_kur(b);
        p->show();
        QVERIFY(p->bag_durum->isVisible());
        QCOMPARE(p->bag_durum->text(), beklenen);
        // The function that builds the line is also called with the link alone, to show that the
        // label passes its text on unchanged.
        QCOMPARE(p->_ek_durumu(b->blok(QStringLiteral("be0000001"))["baglar"][0]), beklenen);
        QVERIFY(!p->bag_guncel->isVisible());
        QVERIFY(!p->bag_bilerek->isVisible());
        QVERIFY(!p->ortak_guncel->isVisible());
        QVERIFY(!b->degisti_mi);
    }

    // ------------------------------------------------------------ link status

    void bag_durumu_data()
    {
        // The letters A to F group the rows by the record that decides the line: sharing, the two
        // imports, a risk item, an attachment and an image link. The three flags tell which
        // controls go with the line; only a superseded image and a shared block have any.
        QTest::addColumn<QString>("kimlik");  // "" for no block shown
        QTest::addColumn<QString>("metin");   // "" for a hidden line
        QTest::addColumn<bool>("guncel");
        QTest::addColumn<bool>("bilerek");
        QTest::addColumn<bool>("ortak");
        QTest::newRow("blok yok") << "" << "" << false << false << false;
        // This block's image link is K R01, which gives the superseded line on br0000012. Here
        // sharing comes first: the line names the source, and the two controls for images stay
        // hidden. The record has a Windows path, from which only the file name is shown.
        QTest::newRow("A ortak resim") << "br0000001"
                                       << "Ortak blok — kaynak kaynak.tnvl: kaynak belge bulunamadı; belgedeki metinle kalır."
                                       << false << false << true;
        QTest::newRow("B Pelko nesneler") << "bt0000002"
                                          << "Pelko nesneler.json (abc123): 2 nesne; Ölçülen ve Sonuç sizin, öbür "
                                             "sütunlar yalnız yeniden almayla değişir."
                                          << false << false << false;
        QTest::newRow("B Pelko besleme")
            << "bt0000003"
            << "Pelko nesneler.json (abc123): besleme bilgileri kapaktan; değerleri Pelko'te girin, yeniden alın."
            << false << false << false;
        QTest::newRow("C Karvo standartlar")
            << "bt0000004"
            << "Karvo bilgi.json: 1 standart; liste Karvo'de değişir, belge bilgisini yeniden alın. Ek standardı "
               "tablonun altına kendi bloğunuzla yazın."
            << false << false << false;
        // The block has no "satirlar" key, which must count as 0 rows and not fail.
        QTest::newRow("C Karvo teslim (satırsız)")
            << "bt0000005"
            << "Karvo bilgi.json: 0 standart; liste Karvo'de değişir, belge bilgisini yeniden alın. Ek standardı "
               "tablonun altına kendi bloğunuzla yazın."
            << false << false << false;
        // The imported list has the item as 2.0 and the link has it as 2, so the two must be
        // compared as numbers and not as text.
        QTest::newRow("D risk güncel") << "bk0000006"
                                       << "Karvo R-7 madde 2: Türkçesi onaylı metin, değiştirilmez; İngilizcesini yazın."
                                       << false << false << false;
        QTest::newRow("D risk artık yok")
            << "bk0000007"
            << "Karvo R-7 madde 9: Karvo'de ARTIK YOK — yayın durur; bloğu silin ya da belge bilgisini yeniden alın."
            << false << false << false;
        // Item 2 is in the list, but the list belongs to R-7. A match needs the number of the
        // assessment as well as that of the item.
        QTest::newRow("D risk başka değerlendirme")
            << "bk0000008"
            << "Karvo R-8 madde 2: Karvo'de ARTIK YOK — yayın durur; bloğu silin ya da belge bilgisini yeniden alın."
            << false << false << false;
        QTest::newRow("E ek") << "be0000009" << "Ek dosyası kaynak klasöründe bulunamadı" << false << false << false;
        QTest::newRow("ek bağsız") << "be0000010" << "" << false << false << false;
        QTest::newRow("F kayıttan") << "br0000011" << "Berko çıktı kaydından: K_R02.jpg" << false << false << false;
        // The register has R02 as the newest revision of K, so the block can be updated to it or
        // its old image kept on purpose; both controls are offered.
        QTest::newRow("F eskidi") << "br0000012" << "ESKİDİ — Berko'da güncel revizyon R02" << true << true << false;
        // The only revision of A was archived by a later register line, so none is current and the
        // line shows "?". The update button is hidden because there is nothing to update to, while
        // keeping the old one on purpose is still possible.
        QTest::newRow("F eskidi, güncel yok") << "br0000013" << "ESKİDİ — Berko'da güncel revizyon ?" << false << true
                                              << false;
        QTest::newRow("F klasörden") << "br0000014" << "Kaynak klasöründen: Y.png" << false << false << false;
        QTest::newRow("F bulunamadı") << "br0000015" << "Resim bulunamadı" << false << false << false;
        QTest::newRow("resim bağsız") << "br0000016" << "" << false << false << false;
        QTest::newRow("paragraf") << "bp0000017" << "" << false << false << false;
    }

    void bag_durumu()
    {
        QFETCH(QString, kimlik);
        QFETCH(QString, metin);
        QFETCH(bool, guncel);
        QFETCH(bool, bilerek);
        QFETCH(bool, ortak);
        const QString k = yeni_klasor();
        const QString kayit = k + QStringLiteral("/kayit/");
        // Only the newest image of K exists on disk. The files of K R01 and A R01 are named in the
        // register but missing, so the superseded lines must come from the register and not from a
        // search for files.
        ortak::dosya_yaz(kayit + QStringLiteral("K_R02.jpg"), "jpg");
        ortak::dosya_yaz(k + QStringLiteral("/belge/kaynaklar/Y.png"), "png");
        ortak::dosya_yaz(kayit + kaynak::KAYIT_DOSYASI,
                         kayit_satiri("K", "R01", "uretildi", kayit + QStringLiteral("K_R01.jpg"))
                             + kayit_satiri("K", "R02", "uretildi", kayit + QStringLiteral("K_R02.jpg"))
                             + kayit_satiri("A", "R01", "uretildi", kayit + QStringLiteral("A_R01.jpg"))
                             + kayit_satiri("A", "R01", "arsivlendi", kayit + QStringLiteral("A_R01.jpg")));
        kaynak::cikti_kaydi_ayarla(kayit);

        // Wraps one link in the list that a block expects. Deger::array() is spelled out because
        // braces alone may be taken for an object or for the value itself.
        const auto baglar = [](const Deger& b) { return Deger{{"baglar", Deger::array({b})}}; };
        const Deger risk7{{"tur", "risk"}, {"risk_no", "R-7"}, {"madde", 2}};
        Deger bloklar = Deger::array(
            {blok("br0000001", "resim", baglar(resim_bagi("K", "R01"))),
             blok("bt0000002", "tablo", Deger{{"satirlar", js("[[], []]")}}),
             blok("bt0000003", "tablo", Deger{{"satirlar", js("[[]]")}}),
             blok("bt0000004", "tablo", Deger{{"satirlar", js("[['EN 1']]")}}),
             blok("bt0000005", "tablo"),
             blok("bk0000006", "paragraf", baglar(risk7)),
             blok("bk0000007", "paragraf", baglar(Deger{{"tur", "risk"}, {"risk_no", "R-7"}, {"madde", 9}})),
             blok("bk0000008", "paragraf", baglar(Deger{{"tur", "risk"}, {"risk_no", "R-8"}, {"madde", 2}})),
             blok("be0000009", "ek", baglar(Deger{{"tur", "rapor"}, {"dosya_kimligi", "yok"}})),
             blok("be0000010", "ek"),
             blok("br0000011", "resim", baglar(resim_bagi("K", "R02"))),
             blok("br0000012", "resim", baglar(resim_bagi("K", "R01"))),
             blok("br0000013", "resim", baglar(resim_bagi("A", "R01"))),
             blok("br0000014", "resim", baglar(resim_bagi("Y", ""))),
             blok("br0000015", "resim", baglar(resim_bagi("Z", "R00"))),
             blok("br0000016", "resim"),
             blok("bp0000017", "paragraf")});
        // A shared block that is also a Pelko table and an image keeps the shared line.
        auto b = belge_yap(
            bloklar,
            Deger{{"pelko_bilgisi", {{"dosya", "nesneler.json"},
                                     {"belge_kimligi", "abc123"},
                                     {"bloklar", {{"nesneler", "bt0000002"}, {"besleme", "bt0000003"}}}}},
                  {"karvo_bilgisi", {{"dosya", "bilgi.json"},
                                     {"bloklar", {{"standartlar", "bt0000004"}, {"teslim", "bt0000005"}}},
                                     {"risk", {{"risk_no", "R-7"}, {"maddeler", js("[1, 2.0, 3]")}}}}},
                  {"ortak_bloklar", {{"br0000001", {{"kaynak_belge", "nkaynak01"}, {"dosya", "C:\\belgeler\\kaynak.tnvl"},
                                                    {"blok", "bkaynak01"}, {"surum", 1}, {"alindi", "01.03.2026 10:00"}}}}}});
        b->yol = k + QStringLiteral("/belge/b.tnvl");

        Kayit kayit_;
        auto p = pencere_ac(kayit_);
        p->_belge_kur(b);
        p->show();
        // Every control visible beforehand, so that hiding is seen.
        for (QWidget* w : std::initializer_list<QWidget*>{p->bag_durum, p->bag_guncel, p->bag_bilerek, p->ortak_guncel,
                                                          p->ortak_kopar})
            w->show();
        if (kimlik.isEmpty()) {
            // No row of the list can bring about "no block shown" in this document, so the test
            // empties the identifier itself and calls the refresh directly.
            p->kimlik.reset();
            p->_resim_durumu();
        } else {
            goster(*p, kimlik);
        }
        QCOMPARE(p->bag_durum->isVisible(), !metin.isEmpty());
        if (!metin.isEmpty())
            QCOMPARE(p->bag_durum->text(), metin);
        QCOMPARE(p->bag_guncel->isVisible(), guncel);
        QCOMPARE(p->bag_bilerek->isVisible(), bilerek);
        QCOMPARE(p->ortak_guncel->isVisible(), ortak);
        QCOMPARE(p->ortak_kopar->isVisible(), ortak);
        // The buttons belong to every shared block, but updating is disabled here because the
        // source file cannot be found.
        if (ortak)
            QVERIFY(!p->ortak_guncel->isEnabled());
        // The box starts unchecked because the document has no mark yet for keeping an old
        // revision.
        if (bilerek)
            QVERIFY(!p->bag_bilerek->isChecked());
        QVERIFY(!b->degisti_mi);
        QVERIFY(kayit_.uyarilar.isEmpty());
    }

    void ortak_durumlari_data()
    {
        QTest::addColumn<QString>("hal");
        QTest::addColumn<QString>("metin");
        QTest::newRow("güncel") << "guncel" << "güncel; metni kaynakta değişir.";
        QTest::newRow("değişti") << "degisti" << "KAYNAKTA DEĞİŞTİ — yayın durur; 'Kaynaktan güncelle'.";
        QTest::newRow("onay bekliyor") << "onay_bekliyor" << "kaynakta değişiyor, henüz onaylanmadı — yayın durur.";
        QTest::newRow("silindi") << "silindi" << "KAYNAKTA SİLİNDİ — yayın durur; bağı koparın ya da bloğu silin.";
        QTest::newRow("bulunamadı") << "bulunamadi" << "kaynak belge bulunamadı; belgedeki metinle kalır.";
    }

    // Writes a real source document to disk and opens a second one that shares a block with it.
    // The five states come from three facts: whether the file exists, whether the block is still
    // in it, and how its version and approval compare with the record.
    void ortak_durumlari()
    {
        QFETCH(QString, hal);
        QFETCH(QString, metin);
        const QString k = yeni_klasor();
        const QString kaynak_yolu = k + QStringLiteral("/kaynak.tnvl");
        {
            // The source block always has version 2. The record has 2 only for "guncel" and 1
            // otherwise, so "degisti" is an approved 2 against 1, and "onay_bekliyor" is the same
            // difference while the source is still a draft.
            Deger kb = blok("bkaynak01", "paragraf", Deger{{"surum", 2}});
            if (hal != QLatin1String("onay_bekliyor"))
                kb["durum"] = "onayli";
            // For "silindi" the document exists and has the right identifier, but only another
            // block is in it. This keeps a deleted block apart from a document that is not found.
            Deger bloklar = hal == QLatin1String("silindi") ? Deger::array({blok("bbaska001", "paragraf")})
                                                            : Deger::array({kb});
            // The identifier must be the one in the sharing record's "kaynak_belge", since the
            // path alone does not prove that it is the right document.
            auto kaynak = belge_yap(bloklar, Deger{{"kimlik", "nkaynak01"}});
            kaynak->kaydet(kaynak_yolu);
        }
        Deger kayit{{"kaynak_belge", "nkaynak01"},
                    {"dosya", json::s(hal == QLatin1String("bulunamadi") ? k + QStringLiteral("/yok/kaynak.tnvl")
                                                                         : kaynak_yolu)},
                    {"blok", "bkaynak01"},
                    {"surum", hal == QLatin1String("guncel") ? 2 : 1},
                    {"alindi", "01.03.2026 10:00"}};
        auto b = belge_yap(Deger::array({blok("bo0000001", "paragraf")}),
                           Deger{{"ortak_bloklar", {{"bo0000001", kayit}}}});
        Kayit kayit_;
        auto p = pencere_ac(kayit_);
        p->_belge_kur(b);
        p->show();
        QCOMPARE(p->bag_durum->text(), QStringLiteral("Ortak blok — kaynak kaynak.tnvl: ") + metin);
        QVERIFY(p->ortak_guncel->isVisible());
        QVERIFY(p->ortak_kopar->isVisible());
        // Updating is offered only when there is an approved newer text to take over. In the other
        // four states there is nothing new, nothing approved or nothing to read.
        QCOMPARE(p->ortak_guncel->isEnabled(), hal == QLatin1String("degisti"));
        QVERIFY(!p->bag_guncel->isVisible());
        QVERIFY(!p->bag_bilerek->isVisible());
        // A shared block: editors read-only; kind, links and both levels disabled.
        QVERIFY(p->metin.value(QStringLiteral("tr"))->isReadOnly());
        QVERIFY(p->metin.value(QStringLiteral("en"))->isReadOnly());
        QVERIFY(!p->tur->isEnabled());
        QVERIFY(!p->duzey->isEnabled());
        QVERIFY(!p->bolum_duzeyi->isEnabled());
        for (QLineEdit* e : {p->bag_kod, p->bag_rev, p->bag_cihaz, p->bag_dosya})
            QVERIFY(!e->isEnabled());
    }

    // Follows the mark for keeping an old image on purpose: set by a click, shown on another block
    // with the same image, taken back, set without an approver's name, and finally left alone when
    // no block is shown.
    void bilerek_isareti()
    {
        const QString k = yeni_klasor();
        const QString kayit = k + QStringLiteral("/kayit/");
        // The old image exists only in the source folder; the register names both revisions, but
        // neither of its files is on disk. So once the mark is set, the line has to name the
        // source folder as the origin.
        ortak::dosya_yaz(k + QStringLiteral("/belge/kaynaklar/K_R01.jpg"), "eski");
        ortak::dosya_yaz(kayit + kaynak::KAYIT_DOSYASI,
                         kayit_satiri("K", "R01", "uretildi", kayit + QStringLiteral("K_R01.jpg"))
                             + kayit_satiri("K", "R02", "uretildi", kayit + QStringLiteral("K_R02.jpg")));
        kaynak::cikti_kaydi_ayarla(kayit);
        ayar->setValue(QStringLiteral("onaylayan"), QStringLiteral("Ayşe Kaya"));

        Deger bag{{"baglar", Deger::array({resim_bagi("K", "R01")})}};
        // The same image written in small letters. br0000003 must find the mark made through
        // br0000001, so code and revision are compared without regard to case.
        Deger bag0{{"baglar", Deger::array({resim_bagi("k", "r01")})}};
        auto b = belge_yap(Deger::array({blok("br0000001", "resim", bag), blok("bp0000002", "paragraf"),
                                         blok("br0000003", "resim", bag0)}));
        b->yol = k + QStringLiteral("/belge/b.tnvl");
        Kayit kayit_;
        auto p = pencere_ac(kayit_);
        p->_belge_kur(b);
        p->show();
        QCOMPARE(p->bag_durum->text(), QStringLiteral("ESKİDİ — Berko'da güncel revizyon R02"));
        QVERIFY(p->bag_guncel->isVisible());
        QVERIFY(p->bag_bilerek->isVisible());
        QVERIFY(!p->bag_bilerek->isChecked());
        QVERIFY(!p->windowTitle().contains(QStringLiteral(" *")));
        QVERIFY(ortak::goruntu(p->sekmeler->widget(0)).save(ekran("secim_eski_resim.png")));

        // A click goes through the same signal as the user's, so this tests the whole way from the
        // box to the document's "bilerek" list and back to the line.
        p->bag_bilerek->click();
        QCOMPARE(ortak::duz(b->bilerek),
                 QStringLiteral("[{\"kod\": \"K\", \"revizyon\": \"R01\", \"kim\": \"Ayşe Kaya\", \"tarih\": \"%1\"}]")
                     .arg(belge::bugun()));
        QCOMPARE(p->bag_durum->text(), QStringLiteral("Kaynak klasöründen: K_R01.jpg · Berko'da güncel R02"));
        QVERIFY(p->bag_bilerek->isChecked());
        // The mark allows the old image but does not make it the newest, so the way to update
        // stays open.
        QVERIFY(p->bag_guncel->isVisible());
        QVERIFY(p->windowTitle().contains(QStringLiteral(" *")));
        QVERIFY(p->_geri.isEmpty());

        // Another block of the same image shows the mark; showing changes no mark.
        const Deger isaret = b->bilerek;
        goster(*p, QStringLiteral("bp0000002"));
        goster(*p, QStringLiteral("br0000003"));
        QVERIFY(p->bag_bilerek->isChecked());
        QCOMPARE(p->bag_durum->text(), QStringLiteral("Kaynak klasöründen: K_R01.jpg · Berko'da güncel R02"));
        goster(*p, QStringLiteral("br0000001"));
        QCOMPARE(b->bilerek, isaret);

        // Unmarking brings back the superseded line; an empty setting stores an empty name.
        p->bag_bilerek->setChecked(false);
        // The list ends up empty, with no entry left behind for the image, so the line goes back
        // to the superseded text.
        QCOMPARE(b->bilerek, Deger::array());
        QCOMPARE(p->bag_durum->text(), QStringLiteral("ESKİDİ — Berko'da güncel revizyon R02"));
        ayar->remove(QStringLiteral("onaylayan"));
        p->bag_bilerek->setChecked(true);
        QCOMPARE(json::metin(b->bilerek[0]["kim"]), QString());
        // Without a shown block the handler only refreshes.
        p->kimlik.reset();
        // The argument false would normally take the mark away. With no block shown there is no
        // image to take it from, so the one mark must stay, and the line is hidden.
        p->_bilerek_degisti(false);
        QCOMPARE(b->bilerek.size(), std::size_t(1));
        QVERIFY(!p->bag_durum->isVisible());
        QVERIFY(kayit_.uyarilar.isEmpty());
    }

    // ------------------------------------------------------------ showing

    void gosterim_kilitleri_data()
    {
        // The rows show how the locks add up. A risk link locks the Turkish text and the kind, an
        // imported table locks the kind and the links, sharing locks everything, and approval
        // locks nothing. The file field follows another rule: it is open only for attachments, and
        // a risk link does not close it.
        QTest::addColumn<QString>("kimlik");
        QTest::addColumn<bool>("tr_salt");
        QTest::addColumn<bool>("en_salt");
        QTest::addColumn<bool>("tur_acik");
        QTest::addColumn<bool>("baglar_acik");
        QTest::addColumn<bool>("dosya_acik");
        QTest::newRow("paragraf") << "bp0000001" << false << false << true << true << false;
        QTest::newRow("ek") << "be0000002" << false << false << true << true << true;
        QTest::newRow("risk maddesi") << "bk0000003" << true << false << false << true << false;
        QTest::newRow("Karvo risk ek") << "be0000004" << true << false << false << true << true;
        QTest::newRow("alınan tablo") << "bt0000005" << false << false << false << false << false;
        QTest::newRow("ortak") << "bo0000006" << true << true << false << false << false;
        QTest::newRow("onaylı") << "bp0000007" << false << false << true << true << false;
    }

    void gosterim_kilitleri()
    {
        QFETCH(QString, kimlik);
        QFETCH(bool, tr_salt);
        QFETCH(bool, en_salt);
        QFETCH(bool, tur_acik);
        QFETCH(bool, baglar_acik);
        QFETCH(bool, dosya_acik);
        // Used for a paragraph and for an attachment, to show that the lock follows the link and
        // not the kind of block.
        const Deger risk{{"baglar", Deger::array({Deger{{"tur", "risk"}, {"risk_no", "R-7"}, {"madde", 1}}})}};
        auto b = belge_yap(
            Deger::array({blok("bp0000001", "paragraf"), blok("be0000002", "ek"), blok("bk0000003", "paragraf", risk),
                          blok("be0000004", "ek", risk), blok("bt0000005", "tablo"), blok("bo0000006", "bolum"),
                          blok("bp0000007", "paragraf", Deger{{"durum", "onayli"}, {"onay", {{"kim", "A"}, {"tarih", "x"}}}})}),
            Deger{{"pelko_bilgisi", {{"bloklar", {{"nesneler", "bt0000005"}}}}},
                  {"ortak_bloklar", {{"bo0000006", {{"kaynak_belge", "nkaynak01"}, {"dosya", "/yok/k.tnvl"},
                                                    {"blok", "bkaynak01"}, {"surum", 1}}}}}});
        Kayit kayit_;
        auto p = pencere_ac(kayit_);
        p->_belge_kur(b);
        p->show();
        goster(*p, kimlik);
        QCOMPARE(p->metin.value(QStringLiteral("tr"))->isReadOnly(), tr_salt);
        QCOMPARE(p->metin.value(QStringLiteral("en"))->isReadOnly(), en_salt);
        QCOMPARE(p->tur->isEnabled(), tur_acik);
        for (QLineEdit* e : {p->bag_kod, p->bag_rev, p->bag_cihaz})
            QCOMPARE(e->isEnabled(), baglar_acik);
        QCOMPARE(p->bag_dosya->isEnabled(), dosya_acik);
        // The two level fields are disabled only by sharing. For the other blocks they stay
        // enabled even when they do not suit the kind.
        const bool ortak = kimlik == QLatin1String("bo0000006");
        QCOMPARE(p->duzey->isEnabled(), !ortak);
        QCOMPARE(p->bolum_duzeyi->isEnabled(), !ortak);
        QVERIFY(p->onay_dugme->isEnabled());
        // The flag marks that the widgets are being filled. If it stayed set after a block was
        // shown, what the user does next could be taken for part of the filling.
        QVERIFY(!p->_yukleniyor);
        QVERIFY(!b->degisti_mi);
    }

    // Shows blocks whose stored values are missing, out of range, of another type or unknown, and
    // checks what the widgets make of them. The common rule is that a widget may show a
    // substitute, but the document keeps what it had.
    void gosterim_degerleri()
    {
        Deger bloklar = Deger::array(
            {blok("bu0000001", "guvenlik_uyarisi", Deger{{"uyari_duzeyi", "dikkat"}}),
             blok("bu0000002", "guvenlik_uyarisi"),
             blok("bu0000003", "guvenlik_uyarisi", Deger{{"uyari_duzeyi", "korkunc"}}),
             blok("bb0000004", "bolum", Deger{{"duzey", 5}}),
             blok("bb0000005", "bolum"),
             blok("bx0000006", "bilinmeyen"),
             blok("bp0000007", "paragraf",
                  Deger{{"metin", {{"tr", "Yalnız Türkçe"}}},
                        {"baglar", Deger::array({resim_bagi("P1", "R03"), resim_bagi("P2", "R04"),
                                                 Deger{{"tur", "cihaz"}, {"tanitma", "-K1"}},
                                                 Deger{{"tur", "rapor"}, {"dosya_kimligi", 7}}})}}),
             blok("bp0000008", "paragraf", Deger{{"duzey", "2"}}),
             blok("bb0000009", "bolum", Deger{{"duzey", "iki"}}),
             blok("bp0000010", "paragraf")});
        // Index 9 is bp0000010, the last block. Without the whole "metin" object both editors must
        // be empty, and showing it must not fail.
        bloklar[9].erase("metin");
        auto b = belge_yap(bloklar);
        Kayit kayit_;
        auto p = pencere_ac(kayit_);
        p->_belge_kur(b);
        p->show();
        // Collects the version of every block in order. Comparing the two lists at the end would
        // find a single block that was changed just by being shown.
        const auto surumler = [&] {
            QList<int64_t> l;
            for (int i = 0; i < b->bloklar.size(); ++i)
                l << belge::blok_surumu(b->bloklar[i]);
            return l;
        };
        const auto once = surumler();

        goster(*p, QStringLiteral("bu0000001"));
        QVERIFY(p->duzey->isVisible());
        QVERIFY(!p->bolum_duzeyi->isVisible());
        QCOMPARE(p->duzey->currentText(), QStringLiteral("DİKKAT"));
        // A paragraph has no warning level, so the hidden field keeps the last value. The next
        // block, which has no stored level, must then show "UYARI" and not this leftover.
        goster(*p, QStringLiteral("bp0000010"));
        QVERIFY(!p->duzey->isVisible());
        QCOMPARE(p->duzey->currentText(), QStringLiteral("DİKKAT"));  // left alone
        QCOMPARE(p->metin.value(QStringLiteral("tr"))->toPlainText(), QString());
        QCOMPARE(p->metin.value(QStringLiteral("en"))->toPlainText(), QString());
        goster(*p, QStringLiteral("bu0000002"));
        QCOMPARE(p->duzey->currentText(), QStringLiteral("UYARI"));
        // A level that is not known is shown as "TEHLİKE", while a missing one is shown as
        // "UYARI", so the two cases must not be handled alike.
        goster(*p, QStringLiteral("bu0000003"));
        QCOMPARE(p->duzey->currentText(), QStringLiteral("TEHLİKE"));

        goster(*p, QStringLiteral("bb0000004"));
        QVERIFY(p->bolum_duzeyi->isVisible());
        QVERIFY(!p->duzey->isVisible());
        // The stored 5 is more than the field can hold, so 3 is shown. The next check makes sure
        // that this limit was not written back into the block.
        QCOMPARE(p->bolum_duzeyi->value(), 3);
        QCOMPARE(json::metne(b->blok(QStringLiteral("bb0000004"))["duzey"]), QStringLiteral("5"));
        goster(*p, QStringLiteral("bb0000005"));
        QCOMPARE(p->bolum_duzeyi->value(), 1);
        goster(*p, QStringLiteral("bp0000008"));
        QVERIFY(!p->bolum_duzeyi->isVisible());
        QCOMPARE(p->bolum_duzeyi->value(), 2);  // converted for every kind

        goster(*p, QStringLiteral("bx0000006"));
        // An unknown kind has no entry to select, so the box shows its "Başlık" entry. The stored
        // "bilinmeyen" must stay, or looking at the block would change its kind.
        QCOMPARE(p->tur->currentText(), QStringLiteral("Başlık"));
        QCOMPARE(json::metin(b->blok(QStringLiteral("bx0000006"))["tur"]), QStringLiteral("bilinmeyen"));

        goster(*p, QStringLiteral("bp0000007"));
        QCOMPARE(p->tur->currentText(), QStringLiteral("Paragraf"));
        QCOMPARE(p->metin.value(QStringLiteral("tr"))->toPlainText(), QStringLiteral("Yalnız Türkçe"));
        QCOMPARE(p->metin.value(QStringLiteral("en"))->toPlainText(), QString());
        // The block has two image links, and the fields show the first one, P1 with R03. The
        // number 7 stored as the file's identifier appears as the text "7".
        QCOMPARE(p->bag_kod->text(), QStringLiteral("P1"));
        QCOMPARE(p->bag_rev->text(), QStringLiteral("R03"));
        QCOMPARE(p->bag_cihaz->text(), QStringLiteral("-K1"));
        QCOMPARE(p->bag_dosya->text(), QStringLiteral("7"));
        QCOMPARE(p->blok_bilgi->text(), QStringLiteral("bp0000007 · sürüm 1 · taslak"));

        // A level that is no number: logged, shown, the flag cleared; the next block shows normally.
        const QString gunluk_ = gunluge_yazilan([&] { p->sec(QStringLiteral("bb0000009")); });
        QCOMPARE(gunluk_.count(QStringLiteral("Beklenmeyen hata")), 1);
        QCOMPARE(kayit_.uyarilar,
                 QStringList{nv::AD + QStringLiteral(" | bb0000009 bloğunun bölüm düzeyi bir tam sayı değil: \"iki\".")});
        QVERIFY(!p->kimlik);  // no block shown (see yarim_gosterim)
        QVERIFY(!p->_yukleniyor);
        goster(*p, QStringLiteral("bu0000001"));
        QCOMPARE(p->duzey->currentText(), QStringLiteral("DİKKAT"));
        QCOMPARE(p->blok_bilgi->text(), QStringLiteral("bu0000001 · sürüm 1 · taslak"));

        // Showing changed nothing.
        QVERIFY(!b->degisti_mi);
        QCOMPARE(surumler(), once);
        QVERIFY(p->_geri.isEmpty());
        QCOMPARE(json::metne(b->blok(QStringLiteral("bb0000009"))["duzey"]), QStringLiteral("iki"));
    }

    void yarim_gosterim()
    {
        // Showing the section heading fails part-way (its level "2." is no
        // whole number): the tab is left empty and read-only, and nothing
        // typed or commanded reaches that block or the one shown before.
        auto b = belge_yap(Deger::array(
            {blok("bp0000001", "paragraf", Deger{{"baglar", Deger::array({resim_bagi("P1", "R01")})}}),
             blok("bb0000002", "bolum", Deger{{"duzey", "2."}})}));
        Kayit kayit_;
        auto p = pencere_ac(kayit_);
        p->_belge_kur(b);
        p->show();
        p->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(p.get()));
        QCOMPARE(*p->kimlik, QStringLiteral("bp0000001"));
        // Both blocks are kept as one text, since what is typed later could reach the failing
        // block as well as the one that was shown before it.
        const QString once = ortak::duz(b->bloklar[0]) + ortak::duz(b->bloklar[1]);

        // Clicks the middle of a row through the viewport, as the mouse would. The row must be
        // visible, because the rectangle of a row scrolled out of sight is not a place the click
        // could reach.
        const auto tikla = [&](int satir) {
            QTest::mouseClick(p->liste->viewport(), Qt::LeftButton, Qt::NoModifier,
                              p->liste->visualRect(p->model->index(satir)).center());
        };
        tikla(1);
        QCOMPARE(kayit_.uyarilar.size(), 1);
        QVERIFY(!p->kimlik);
        QPlainTextEdit* tr = p->metin.value(QStringLiteral("tr"));
        QPlainTextEdit* en = p->metin.value(QStringLiteral("en"));
        for (QPlainTextEdit* e : {tr, en}) {
            QCOMPARE(e->toPlainText(), QString());
            QVERIFY(e->isReadOnly());
        }
        for (QLineEdit* e : {p->bag_kod, p->bag_rev, p->bag_cihaz, p->bag_dosya}) {
            QCOMPARE(e->text(), QString());
            QVERIFY(!e->isEnabled());
        }
        QVERIFY(!p->tur->isEnabled());
        QCOMPARE(p->blok_bilgi->text(), QString());

        // The keys go straight to each editor and then to the window's commands. With the editors
        // read-only and no block shown, neither way may change anything.
        tr->setFocus();
        QTest::keyClicks(tr, QStringLiteral("yeni"));
        en->setFocus();
        QTest::keyClicks(en, QStringLiteral("new"));
        QTest::keyClick(p.get(), Qt::Key_Down, Qt::AltModifier);
        QTest::keyClick(p.get(), Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(ortak::duz(b->bloklar[0]) + ortak::duz(b->bloklar[1]), once);
        QCOMPARE(b->bloklar.size(), 2);
        QVERIFY(!b->degisti_mi);

        // A block shown in full is writable again.
        tikla(0);
        // The first block is chosen again to show that the read-only state ends with the next
        // block that can be shown, and that the values come back from the document and not from
        // the emptied fields.
        QCOMPARE(*p->kimlik, QStringLiteral("bp0000001"));
        QVERIFY(!tr->isReadOnly());
        QVERIFY(p->tur->isEnabled());
        QVERIFY(p->bag_kod->isEnabled());
        QCOMPARE(p->bag_kod->text(), QStringLiteral("P1"));
        QCOMPARE(tr->toPlainText(), QStringLiteral("Metin bp0000001"));
        QCOMPARE(kayit_.uyarilar.size(), 1);
    }

    void yarim_gosterimde_liste_data()
    {
        // The mouse and the keyboard select a row at different moments of handling their events,
        // so clearing the selection is tested for both.
        QTest::addColumn<bool>("fare");
        QTest::newRow("fareyle") << true;
        QTest::newRow("klavyeyle") << false;
    }

    void yarim_gosterimde_liste()
    {
        // A block that cannot be shown leaves no row of the list selected:
        // the block commands, which act on the shown block, have nothing
        // marked to act on, and adding appends at the end. Its row stays
        // current, so that the arrow keys go on from it.
        QFETCH(bool, fare);
        auto b = belge_yap(Deger::array({blok("bp0000001", "paragraf"), blok("bb0000002", "bolum", Deger{{"duzey", "2."}}),
                                         blok("bp0000003", "paragraf")}));
        Kayit kayit_;
        auto p = pencere_ac(kayit_);
        p->_belge_kur(b);
        p->show();
        p->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(p.get()));
        QCOMPARE(p->liste->currentIndex().row(), 0);
        const auto tikla = [&](int satir) {
            QTest::mouseClick(p->liste->viewport(), Qt::LeftButton, Qt::NoModifier,
                              p->liste->visualRect(p->model->index(satir)).center());
            // Part of the work after a selection may wait in the event queue, so the queue is
            // emptied before the state is checked.
            QCoreApplication::processEvents();
        };
        // Tells whether the tab is in the state wanted after a failure: no block shown, row 1
        // current but not selected, and the text read-only. It is called again after every step,
        // because a command or a key could end this state without changing the document.
        const auto isaretsiz = [&] {
            return !p->kimlik && p->liste->currentIndex().row() == 1
                   && p->liste->selectionModel()->selectedIndexes().isEmpty()
                   && p->metin.value(QStringLiteral("tr"))->isReadOnly();
        };
        if (fare) {
            tikla(1);
        } else {
            p->liste->setFocus();
            QTest::keyClick(p->liste, Qt::Key_Down);
            QCoreApplication::processEvents();
        }
        QCOMPARE(kayit_.uyarilar.size(), 1);
        QVERIFY(isaretsiz());
        QVERIFY(ortak::goruntu(p.get()).save(ekran(fare ? "secim_yarim_fare.png" : "secim_yarim_klavye.png")));

        const QString once = ortak::duz(b->bloklar.json());
        // Four shortcuts of the block commands, each sent to the window. With no block shown they
        // must do nothing and also give no warning, so the count stays at 1.
        for (const auto& [tus, degistirici] : {std::pair{Qt::Key_D, Qt::ControlModifier},
                                              std::pair{Qt::Key_Delete, Qt::ControlModifier},
                                              std::pair{Qt::Key_Up, Qt::AltModifier},
                                              std::pair{Qt::Key_Down, Qt::AltModifier}})
            QTest::keyClick(p.get(), tus, degistirici);
        QCOMPARE(ortak::duz(b->bloklar.json()), once);
        QVERIFY(!b->degisti_mi);
        QVERIFY(p->_geri.isEmpty());
        QCOMPARE(kayit_.uyarilar.size(), 1);
        QVERIFY(isaretsiz());

        // The failing row can be chosen again, and says so again: clicked
        // again where it is, or by name.
        tikla(1);
        // Each new try at the failing row adds exactly one warning: the click makes 2, the call by
        // name 3, and the two arrivals by arrow key below make 4 and 5. A higher number would mean
        // that the row was tried twice for one action.
        QCOMPARE(kayit_.uyarilar.size(), 2);
        QVERIFY(isaretsiz());
        p->sec(QStringLiteral("bb0000002"));
        QCOMPARE(kayit_.uyarilar.size(), 3);
        QVERIFY(isaretsiz());

        // The arrow keys go on from the failing row, both ways.
        p->liste->setFocus();
        // Down from the failing row 1 reaches row 2 only because that row stayed current. Had the
        // current index been cleared as well, the view would have lost its place.
        QTest::keyClick(p->liste, Qt::Key_Down);
        QCOMPARE(p->kimlik.value_or(QString()), QStringLiteral("bp0000003"));
        QCOMPARE(p->liste->currentIndex().row(), 2);
        QTest::keyClick(p->liste, Qt::Key_Up);
        QCoreApplication::processEvents();
        QCOMPARE(kayit_.uyarilar.size(), 4);
        QVERIFY(isaretsiz());
        QTest::keyClick(p->liste, Qt::Key_Up);
        QCOMPARE(p->kimlik.value_or(QString()), QStringLiteral("bp0000001"));
        QCOMPARE(p->liste->currentIndex().row(), 0);
        QTest::keyClick(p->liste, Qt::Key_Down);
        QCoreApplication::processEvents();
        QCOMPARE(kayit_.uyarilar.size(), 5);
        QVERIFY(isaretsiz());

        // Adding with no block shown appends at the end and shows the new block.
        const QString yeni = json::metin(p->blok_ekle(QStringLiteral("paragraf"))["kimlik"]);
        QCOMPARE(json::metin(b->bloklar[3]["kimlik"]), yeni);
        QCOMPARE(p->kimlik, std::optional<QString>(yeni));
        QCOMPARE(p->liste->currentIndex().row(), 3);
        QCOMPARE(p->liste->selectionModel()->selectedIndexes().size(), 1);
    }

    void ilk_blok_gosterilemez()
    {
        // The first block cannot be shown when the document opens: its row
        // is current with nothing shown, and Down goes on to the second block
        // instead of trying the first again and again.
        auto b = belge_yap(Deger::array({blok("bb0000001", "bolum", Deger{{"duzey", "bir"}}),
                                         blok("bp0000002", "paragraf"), blok("bp0000003", "paragraf")}));
        Kayit kayit_;
        auto p = pencere_ac(kayit_);
        p->show();
        p->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(p.get()));
        // The window is shown and active before it gets the document, so the failure happens
        // during opening and not through a selection by the user.
        p->_belge_kur(b);
        QCoreApplication::processEvents();
        QCOMPARE(kayit_.uyarilar.size(), 1);
        QVERIFY(!p->kimlik);
        QCOMPARE(p->liste->currentIndex().row(), 0);
        QVERIFY(p->liste->selectionModel()->selectedIndexes().isEmpty());
        for (QPlainTextEdit* e : std::as_const(p->metin))
            QVERIFY(e->isReadOnly());
        QVERIFY(ortak::goruntu(p.get()).save(ekran("secim_ilk_blok_gosterilemez.png")));

        p->liste->setFocus();
        // Down must leave row 0 for row 1 with no second warning. If the row were not current, the
        // key could choose row 0 first and fail on it again.
        QTest::keyClick(p->liste, Qt::Key_Down);
        QCOMPARE(kayit_.uyarilar.size(), 1);
        QCOMPARE(p->kimlik.value_or(QString()), QStringLiteral("bp0000002"));
        QCOMPARE(p->liste->currentIndex().row(), 1);
        QVERIFY(!p->metin.value(QStringLiteral("tr"))->isReadOnly());
        QTest::keyClick(p->liste, Qt::Key_Down);
        QCOMPARE(p->kimlik.value_or(QString()), QStringLiteral("bp0000003"));
        QCOMPARE(kayit_.uyarilar.size(), 1);
        QVERIFY(!b->degisti_mi);
    }

    void secim_ve_arama()
    {
        auto b = belge_yap(Deger::array({blok("bp0000001", "paragraf"), blok("bp0000002", "paragraf")}));
        Kayit kayit_;
        auto p = pencere_ac(kayit_);
        p->_belge_kur(b);
        QCOMPARE(*p->kimlik, QStringLiteral("bp0000001"));
        // The search and the filter together hide bp0000002, which the -1 confirms. sec() must
        // therefore clear both before it can find the row of the block it was asked for.
        p->ara->setText(QStringLiteral("bp0000001"));
        p->yalniz_eksik->setChecked(true);
        QCOMPARE(p->model->satir(QStringLiteral("bp0000002")), -1);
        p->sec(QStringLiteral("bp0000002"));
        QCOMPARE(p->ara->text(), QString());
        QVERIFY(!p->yalniz_eksik->isChecked());
        QCOMPARE(*p->kimlik, QStringLiteral("bp0000002"));
        QCOMPARE(p->liste->currentIndex().row(), 1);
        QCOMPARE(p->metin.value(QStringLiteral("tr"))->toPlainText(), QStringLiteral("Metin bp0000002"));

        // An unknown identifier clears search and filter, keeps the shown block.
        p->ara->setText(QStringLiteral("Metin"));
        p->yalniz_eksik->setChecked(true);
        p->sec(QStringLiteral("bzzzzzzzz"));
        QCOMPARE(p->ara->text(), QString());
        QVERIFY(!p->yalniz_eksik->isChecked());
        QCOMPARE(*p->kimlik, QStringLiteral("bp0000002"));
        // The list has no current row after the failed search, but the tab still shows bp0000002.
        // So here the shown block and the list's current row differ, and code must not take one
        // from the other.
        QVERIFY(!p->liste->currentIndex().isValid());
        QCOMPARE(p->metin.value(QStringLiteral("tr"))->toPlainText(), QStringLiteral("Metin bp0000002"));
        QVERIFY(!b->degisti_mi);
        QVERIFY(kayit_.uyarilar.isEmpty());
    }

    // Checks only that the two images can be made and saved; nothing is compared. They are meant
    // for the eye: the tab alone and the whole window, with the imported table and its two
    // writable columns.
    void ekran_goruntusu()
    {
        Kayit k;
        auto p = pencere_ac(k);
        p->_belge_kur(tablolar());
        p->show();
        QVERIFY(QTest::qWaitForWindowExposed(p.get()));
        goster(*p, QStringLiteral("bt0000002"));
        QVERIFY(ortak::goruntu(p->sekmeler->widget(0)).save(ekran("secim_pelko_tablosu.png")));
        QVERIFY(ortak::goruntu(p.get()).save(ekran("secim_pelko_penceresi.png")));
    }
};

// Makes the QApplication that widgets need, runs every private slot and returns the number of
// failures. The .moc file is included after it because the class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_MAIN(TestPencereSecim)
#include "test_pencere_secim.moc"
