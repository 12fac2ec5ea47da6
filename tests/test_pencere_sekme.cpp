// The editor tabs of the main window: the Blok tab (insertions, information
// line, term suggestions) and the Kapak tab.
#include <QtTest>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWheelEvent>

#include "nv/belge.h"
#include "nv/cozucu.h"
#include "nv/gunluk.h"
#include "nv/nv.h"
#include "nv/sozluk.h"
#include "nv/sozluk_bag.h"
#include "nv/taslak.h"
#include "ortak.h"
#include "pencere/pencere.h"

using namespace nv;
using nv::json::Deger;
using pencere::AnaPencere;

namespace {

// The path comes from the build as a macro. initTestCase hands the folder to klasoru_kopyala
// together with taslak::KLASOR() before the first window opens.
const QString PAKET = QStringLiteral(NV_PAKET_TASLAKLAR);

// Sends one key event per character, with the text carried in the event and no key code, so
// letters such as "ç" or "İ" arrive as they are. A character outside the 16-bit range would arrive
// as two events. The event goes straight to `w`; callers that depend on the focus set it
// themselves.
void yaz(QWidget* w, const QString& metin)
{
    for (const QChar c : metin)
        QTest::sendKeyEvent(QTest::KeyAction::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Gives the one-paragraph user manual that the tests start from. The result is shared: after
// _belge_kur a test still holds the same object as the window, so it can read what an edit wrote
// or change the data behind the window's back.
std::shared_ptr<belge::Belge> belge_yap(const Deger& ek = Deger::object())
{
    Deger v{{"bicim", json::s(nv::BICIM)},
            {"kimlik", "nabcdefgh"},
            {"tur", "kullanim_kilavuzu"},
            {"surum", 1},
            {"bloklar",
             Deger::array({Deger{{"kimlik", "b00000001"},
                                 {"tur", "paragraf"},
                                 {"surum", 3},
                                 {"durum", "taslak"},
                                 {"metin", {{"tr", "Giriş"}, {"en", "Intro"}}}}})}};
    // Runs after the defaults, so a top-level key in `ek` takes the place of the default one as a
    // whole. A caller that passes "bloklar" gets just its own blocks, without b00000001; one that
    // passes only "tur" keeps that block.
    v.update(ek);
    return std::make_shared<belge::Belge>(v);
}

// Finds a cover editor by its key and language. The language is empty for a field with one editor;
// belge_adi has one for "tr" and one for "en". The result is null when the form has no such row,
// which sozluk_tablosu uses as its check.
QLineEdit* alan(AnaPencere& p, const QString& anahtar, const QString& dil = {})
{
    for (const auto& [k, d] : p.kapak_alani)
        if (k.first == anahtar && k.second == dil)
            return d;
    return nullptr;
}

// A field of either tab by a short name: "kapak:<key>:<language or empty>",
// "qr", "kaynak", "sonuc", or the name of a Blok tab widget.
QWidget* alan_bul(AnaPencere& p, const QString& ad)
{
    // "kapak:belge_adi:tr" splits into "belge_adi" and "tr". "kapak:musteri:" gives "musteri" and
    // an empty language, which is how the single-editor fields are stored, so the closing colon
    // may stand with nothing after it.
    if (ad.startsWith(QLatin1String("kapak:")))
        return alan(p, ad.section(QLatin1Char(':'), 1, 1), ad.section(QLatin1Char(':'), 2, 2));
    // Built anew at each call, because the pointers belong to the window passed in and every test
    // row opens a new one.
    const QHash<QString, QWidget*> alanlar{{QStringLiteral("qr"), p.qr_alani},
                                           {QStringLiteral("kaynak"), p.kaynak_alani},
                                           {QStringLiteral("sonuc"), p.sonuc},
                                           {QStringLiteral("bag_kod"), p.bag_kod},
                                           {QStringLiteral("bag_rev"), p.bag_rev},
                                           {QStringLiteral("bag_cihaz"), p.bag_cihaz},
                                           {QStringLiteral("bag_dosya"), p.bag_dosya},
                                           {QStringLiteral("tur"), p.tur},
                                           {QStringLiteral("duzey"), p.duzey},
                                           {QStringLiteral("bolum_duzeyi"), p.bolum_duzeyi}};
    // An unknown name gives a null pointer, so callers check the result before they use it.
    return alanlar.value(ad);
}

// A calculation report whose cover holds values in forms the editors do not
// write themselves: blanks around and inside, a no-break space, a number, a
// fraction, a plain-text title, a language map, over 40,000 characters; its
// QR address and source folder with blanks around; three approved blocks: an
// attachment with links (a part code with blanks, a device link in an older
// form), a safety warning at "dikkat" and a section at level 5, which its box
// shows as 3.
std::shared_ptr<belge::Belge> alanli_belge()
{
    Deger kapak = Deger::object();
    kapak["belge_adi"] = " Pompa  P1 ";
    // Every key of the form first gets a text with two blanks in front, two inside, and a no-break
    // space and a blank at the end. The special values below must come after this loop, or it
    // could overwrite them.
    for (const QString& k : pencere::KAPAK_FORMU())
        kapak[json::s(k)] = json::s(QStringLiteral("  ") + k + QStringLiteral("  değeri\u00a0 "));
    kapak["tarih"] = 12345;
    kapak["onay_tarihi"] = 2.5;
    kapak["makine"] = Deger{{"tr", " Pompa "}, {"en", "Pump  P1"}};
    // The text has 12 characters including its closing blank, so 3334 copies make 40,008. A
    // QLineEdit holds 32,767 by default and would cut the value unless its limit is raised.
    kapak["proje_adi"] = json::s(QStringLiteral("Pompa hattı ").repeated(3334));
    // One link for each kind the Blok tab edits: the part link feeds bag_kod and bag_rev, the
    // device link bag_cihaz, the report link bag_dosya. The device link carries no belge_kimligi,
    // unlike the one in bir_harf, so a needless rewrite that added the key would show up in the
    // comparison.
    const Deger baglar = Deger::array({Deger{{"tur", "parca"}, {"kod", " P  7 "}, {"revizyon", "R01"}},
                                       Deger{{"tur", "cihaz"}, {"tanitma", "-K1"}},
                                       Deger{{"tur", "rapor"}, {"dosya_kimligi", "r1"}}});
    // Blocks start as drafts at version 1, and `ek` adds what is particular to a type, such as a
    // warning level or the links.
    const auto blok = [](const char* kimlik, const char* tur, const Deger& ek) {
        Deger x{{"kimlik", kimlik}, {"tur", tur}, {"surum", 1}, {"durum", "taslak"},
                {"metin", {{"tr", "Metin"}, {"en", "Text"}}}};
        x.update(ek);
        return x;
    };
    auto b = belge_yap({{"tur", "hesap_raporu"},
                        {"kapak", kapak},
                        {"degerlendirme", {{"sonuc", "kosullu"}}},
                        {"qr", "  https://x/{kimlik}  "},
                        {"kaynak_klasoru", " resimler "},
                        {"bloklar", Deger::array({blok("be0000001", "ek", Deger{{"baglar", baglar}}),
                                                  blok("bu0000002", "guvenlik_uyarisi", Deger{{"uyari_duzeyi", "dikkat"}}),
                                                  blok("bb0000003", "bolum", Deger{{"duzey", 5}})})}});
    // The approval comes last, on finished blocks. The test that uses this document later expects
    // all three to be still approved at version 1, so an unwanted write to a block shows in its
    // state as well as in its data.
    for (const char* k : {"be0000001", "bu0000002", "bb0000003"})
        b->onayla(QString::fromLatin1(k), QStringLiteral("Ayşe"), QStringLiteral("01.03.2026"));
    return b;
}

// Collects the item texts in row order, so that a single comparison covers the number of items,
// their order and their wording.
QStringList ogeler(const QListWidget* l)
{
    QStringList s;
    for (int i = 0; i < l->count(); ++i)
        s << l->item(i)->text();
    return s;
}

// Types a value into a cover editor and presses Return.
void kapaga_yaz(QLineEdit* d, const QString& metin)
{
    // The selection makes the typed text replace the old value instead of adding to it. The editor
    // has to be on the visible tab of an active window, or it does not get the focus.
    d->setFocus();
    d->selectAll();
    // An empty text would send no key at all and leave the old value selected, so Delete removes
    // the selection instead.
    if (metin.isEmpty())
        QTest::keyClick(d, Qt::Key_Delete);
    else
        yaz(d, metin);
    // Return makes the line editor report that editing is finished while the focus stays where it
    // is, so the caller can check the document at once.
    QTest::keyClick(d, Qt::Key_Return);
}

}  // namespace

// Each test opens its own window through pencere_ac, in most cases puts a document made by the
// helpers above into it, drives the widgets and then reads both the widgets and the shared
// document. The settings, the environment and the dictionary are common to the whole run, so a
// test that alters one of them has to put it back.
class TestPencereSekme : public QObject {
    Q_OBJECT

    QTemporaryDir gecici;
    // Declared after the temporary folder, so it is destroyed before it: QSettings may still write
    // its file at that moment and needs the folder to exist. The windows receive only the raw
    // pointer and must not outlive it.
    std::unique_ptr<QSettings> ayar;

    // Opens a window whose warnings fail the running test. QFAIL returns from the lambda alone, so
    // the window's own code goes on after a warning and the test function runs until its next
    // failing check or its end, but it counts as failed.
    std::unique_ptr<AnaPencere> pencere_ac()
    {
        auto p = std::make_unique<AnaPencere>(ayar.get());
        p->uyari = [](const QString& b, const QString& m) { QFAIL(qPrintable(b + " | " + m)); };
        return p;
    }

private slots:
    // Runs once before the tests. The environment variables are set before the dictionary is
    // reset, the drafts are copied and the log is started, so whatever these steps read from the
    // environment already has the test values.
    void initTestCase()
    {
        // Without a temporary folder the log and settings paths below would have no place to live.
        // A failure here returns at once, and QTest then runs none of the tests.
        QVERIFY(gecici.isValid());
        qputenv("TS_NUVEL_AILE", QByteArray(NV_AILE_PAKET));
        // The path is put into the encoding of the local file system, because an environment
        // variable holds bytes and not a QString.
        qputenv("TS_NUVEL_GUNLUK", QFile::encodeName(gecici.filePath(QStringLiteral("gunluk"))));
        sozluk_bag::test::sifirla();
        ortak::klasoru_kopyala(PAKET, taslak::KLASOR());
        gunluk::kur();
        // An explicit file in INI format keeps the run apart from the settings of the user who
        // starts it.
        ayar = std::make_unique<QSettings>(gecici.filePath(QStringLiteral("ayar.ini")), QSettings::IniFormat);
    }

    // The log is closed while the temporary folder still exists; the folder goes later, together
    // with the test object.
    void cleanupTestCase() { gunluk::kapat(); }

    // ------------------------------------------------------------ Blok tab

    void blok_sekmesi_kurulusu()
    {
        auto p = pencere_ac();
        // The boxes show Turkish names and keep the stored key as item data. The checks at fixed
        // positions therefore pin down the order of the entries as well as the link between name
        // and key.
        QCOMPARE(p->tur->count(), 12);
        QCOMPARE(p->tur->currentText(), QStringLiteral("Başlık"));
        QCOMPARE(p->tur->itemData(4).toString(), QStringLiteral("guvenlik_uyarisi"));
        QCOMPARE(p->duzey->currentText(), QStringLiteral("TEHLİKE"));
        QCOMPARE(p->duzey->itemData(2).toString(), QStringLiteral("dikkat"));
        QCOMPARE(p->bolum_duzeyi->value(), 1);
        QCOMPARE(p->bolum_duzeyi->prefix(), QStringLiteral("Düzey "));
        QCOMPARE(p->bolum_duzeyi->maximum(), 3);
        // The window is not shown in this test, so isVisible() would be false for every widget in
        // it. isHidden() tells which ones were hidden on purpose.
        QVERIFY(p->ortak_guncel->isHidden());
        QVERIFY(p->ortak_kopar->isHidden());
        QVERIFY(p->bag_guncel->isHidden());  // the first block shown has no image link
        QCOMPARE(p->bag_rev->placeholderText(), QStringLiteral("R00"));
        QCOMPARE(p->bag_cihaz->placeholderText(), QStringLiteral("-K1"));
        QCOMPARE(p->terim_ara->placeholderText(), QStringLiteral("Sözlükte terim ara…"));
        QCOMPARE(p->terim_oneri->maximumHeight(), 84);
        QCOMPARE(p->alan_dugme->text(), QStringLiteral("Kapak alanı ekle ▾"));
        // The menu offers one action for each entry of the dictionary's cover table. The cast is
        // needed because QCOMPARE wants the same type on both sides.
        QCOMPARE(p->alan_dugme->menu()->actions().size(),
                 static_cast<qsizetype>(sozluk_bag::sozluk().kapak.size()));
    }

    void eklemeler()
    {
        auto p = pencere_ac();
        p->show();
        // setFocus() has its full effect only in an active window, and the menu below chooses its
        // target editor by the focus.
        QVERIFY(QTest::qWaitForWindowActive(p.get()));
        QPlainTextEdit* tr = p->metin.value(QStringLiteral("tr"));
        QPlainTextEdit* en = p->metin.value(QStringLiteral("en"));
        tr->setPlainText(QString());
        en->setPlainText(QStringLiteral("The XX pump"));

        // The cover-field menu: into the focused English editor, over its selection.
        en->setFocus();
        QTextCursor c = en->textCursor();
        // In "The XX pump" the positions 4 to 6 enclose "XX". Moving the cursor with KeepAnchor
        // selects these two characters, so the placeholder has to replace them and leave the
        // blanks on both sides.
        c.setPosition(4);
        c.setPosition(6, QTextCursor::KeepAnchor);
        en->setTextCursor(c);
        QAction* makine = nullptr;
        for (QAction* a : p->alan_dugme->menu()->actions())
            if (a->text() == QStringLiteral("Makine (makine)"))
                makine = a;
        QVERIFY(makine);
        // The action is triggered from code and the menu is never opened, so the focus stays in
        // the English editor. The check two lines below confirms that the insertion itself does
        // not move it either.
        makine->trigger();
        QCOMPARE(en->toPlainText(), QStringLiteral("The {alan:makine} pump"));
        QVERIFY(en->hasFocus());

        // The fill-in button: into the Turkish editor at each click.
        auto* doldur = p->findChild<QPushButton*>();
        // The button is picked by its label from all push buttons of the window, so a change of
        // that label has to be made here too.
        for (QPushButton* b : p->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Doldurulacak yer ekle"))
                doldur = b;
        QTest::mouseClick(doldur, Qt::LeftButton);
        QTest::mouseClick(doldur, Qt::LeftButton);
        // Two placeholders side by side show that the cursor stands behind the first one after the
        // insertion: the second click neither replaces it nor lands inside it.
        QCOMPARE(tr->toPlainText(), QStringLiteral("{doldur:açıklama}{doldur:açıklama}"));

        // A completion taken from the popup with key events; Return without
        // a current entry inserts nothing.
        tr->setPlainText(QString());
        p->terim_ara->setFocus();
        // "çindek" comes from the middle of "İçindekiler", so a popup here also shows that the
        // completer looks inside a term and not only at its start.
        yaz(p->terim_ara, QStringLiteral("çindek"));
        QCompleter* tm = p->terim_ara->completer();
        QTRY_VERIFY(tm->popup()->isVisible());
        QTest::keyClick(tm->popup(), Qt::Key_Return);
        QCOMPARE(tr->toPlainText(), QString());
        QTRY_VERIFY(!tm->popup()->isVisible());
        // The field still holds the first "çindek". Without clearing it the next letters would
        // make "çindekçindek", which matches no term, and the popup would stay away.
        p->terim_ara->clear();
        yaz(p->terim_ara, QStringLiteral("çindek"));
        QTRY_VERIFY(tm->popup()->isVisible());
        // Down makes the first match the current entry; this is the only difference from the
        // attempt above, where Return inserted nothing.
        QTest::keyClick(tm->popup(), Qt::Key_Down);
        QTest::keyClick(tm->popup(), Qt::Key_Return);
        QCOMPARE(tr->toPlainText(), QStringLiteral("{terim:İçindekiler}"));
        // A QCompleter writes the chosen entry into its line editor by itself, so the field is
        // polled until it is empty rather than checked right after the key.
        QTRY_COMPARE(p->terim_ara->text(), QString());

        // A read-only target changes nothing.
        tr->setReadOnly(true);
        p->yer_tutucu(QStringLiteral("{doldur:x}"));
        QCOMPARE(tr->toPlainText(), QStringLiteral("{terim:İçindekiler}"));
    }

    // The rows fix how case is treated. "kılav" finds "Kılavuzu", so case is ignored, but by the
    // plain Unicode rules and not the Turkish ones: "I" pairs with "i" and not with "ı", which is
    // why "KILAV" finds nothing, and "İ" has no partner "i", so "içindek" finds nothing either.
    void tamamlayici_data()
    {
        QTest::addColumn<QString>("yazilan");
        QTest::addColumn<bool>("sunar");
        QTest::newRow("çindek") << "çindek" << true;
        QTest::newRow("ÇİNDEK değil, İçindek") << "İçindek" << true;
        QTest::newRow("içindek") << "içindek" << false;
        QTest::newRow("KILAV") << "KILAV" << false;
        QTest::newRow("kılav") << "kılav" << true;
    }

    void tamamlayici()
    {
        QFETCH(QString, yazilan);
        QFETCH(bool, sunar);
        auto p = pencere_ac();
        QCompleter* tm = p->terim_ara->completer();
        // The prefix goes straight to the completer, so the matching is tested without a shown
        // window, a popup or key events.
        tm->setCompletionPrefix(yazilan);
        QCOMPARE(tm->completionCount() > 0, sunar);
        // Only this row is also checked for the entry it finds: exactly one term contains
        // "çindek".
        if (yazilan == QStringLiteral("çindek")) {
            QCOMPARE(tm->completionCount(), 1);
            QCOMPARE(tm->currentCompletion(), QStringLiteral("İçindekiler"));
        }
    }

    void bilgi_satiri()
    {
        auto p = pencere_ac();
        p->_belge_kur(belge_yap());
        // This writes the member directly and selects nothing in the list, so the information line
        // has to be refreshed by hand here and after each change to the document below.
        p->kimlik = QStringLiteral("b00000001");
        p->_blok_bilgisi();
        QCOMPARE(p->blok_bilgi->text(), QStringLiteral("b00000001 · sürüm 3 · taslak"));
        // A block without a version number counts as version 1, so the line goes from "sürüm 3" to
        // "sürüm 1" instead of leaving the number out.
        p->belge->bloklar[0].erase("surum");
        p->_blok_bilgisi();
        QCOMPARE(p->blok_bilgi->text(), QStringLiteral("b00000001 · sürüm 1 · taslak"));
        p->belge->onayla(QStringLiteral("b00000001"), QStringLiteral("Ayşe Kaya"), QStringLiteral("05.03.2026"));
        p->_blok_bilgisi();
        // Approval changes the state shown and adds the name and date, while the version stays at
        // 1.
        QCOMPARE(p->blok_bilgi->text(), QStringLiteral("b00000001 · sürüm 1 · onaylı (Ayşe Kaya, 05.03.2026)"));
        QCOMPARE(p->tur_adi(QStringLiteral("tablo")), QStringLiteral("Tablo"));
        // A type key that has no Turkish name is shown as it is, so a document with an unknown
        // type still gets a readable line.
        QCOMPARE(p->tur_adi(QStringLiteral("yeni")), QStringLiteral("yeni"));
    }

    void terim_listesi()
    {
        auto p = pencere_ac();
        p->_belge_kur(belge_yap());
        p->kimlik = QStringLiteral("b00000001");
        QPlainTextEdit* tr = p->metin.value(QStringLiteral("tr"));
        QPlainTextEdit* en = p->metin.value(QStringLiteral("en"));
        en->setPlainText(QString());
        // Holds one term twice and the other as lower-case text and as a placeholder. The list
        // still has two items: a repeated term gets one item, and the search ignores case.
        tr->setPlainText(QStringLiteral("İçindekiler ve kullanım kılavuzu; içindekiler {terim:Kullanım Kılavuzu}"));
        // No English yet: nothing is marked.
        QCOMPARE(ogeler(p->terim_oneri),
                 (QStringList{"İçindekiler → Contents", "Kullanım Kılavuzu → Operating Instructions"}));
        // The item keeps the bare English in its user data, apart from the displayed text, which
        // also carries the Turkish term and at times the mark.
        QCOMPARE(p->terim_oneri->item(0)->data(Qt::UserRole).toString(), QStringLiteral("Contents"));

        // "operating instructions" counts as present although the dictionary writes it with
        // capitals. "conten" is only part of "Contents", so that term is marked.
        en->setPlainText(QStringLiteral("The operating instructions and conten"));
        QCOMPARE(ogeler(p->terim_oneri), (QStringList{"İçindekiler → Contents   — İngilizcede geçmiyor",
                                                      "Kullanım Kılavuzu → Operating Instructions"}));
        // The keystroke that completes the English removes the mark.
        en->moveCursor(QTextCursor::End);
        en->setFocus();
        yaz(en, QStringLiteral("t"));
        // With "content" the term is still one letter short and stays marked; the "s" completes
        // it. The checks do not wait, so the list has to be up to date as soon as each key event
        // has been handled.
        QVERIFY(ogeler(p->terim_oneri).first().endsWith(QStringLiteral("geçmiyor")));
        yaz(en, QStringLiteral("s"));
        QCOMPARE(ogeler(p->terim_oneri),
                 (QStringList{"İçindekiler → Contents", "Kullanım Kılavuzu → Operating Instructions"}));

        // A term written only as a placeholder gives no item.
        tr->setPlainText(QStringLiteral("{terim:Kullanım Kılavuzu} ve İçindekiler"));
        QCOMPARE(ogeler(p->terim_oneri), QStringList{QStringLiteral("İçindekiler → Contents")});
        // Brings both terms back as plain text, so that item 1 used below is again the one for
        // "Kullanım Kılavuzu".
        tr->setPlainText(QStringLiteral("İçindekiler ve kullanım kılavuzu"));

        // A double click writes the English at the English cursor; nothing
        // when that editor is read-only.
        en->setPlainText(QStringLiteral("See "));
        en->moveCursor(QTextCursor::End);
        // The signal is emitted directly because the window is not shown and a real double click
        // would need the item's position. The item is fetched anew each time, since a change of
        // the English text may rebuild the list and leave an old pointer dangling.
        emit p->terim_oneri->itemDoubleClicked(p->terim_oneri->item(1));
        QCOMPARE(en->toPlainText(), QStringLiteral("See Operating Instructions"));
        en->setReadOnly(true);
        emit p->terim_oneri->itemDoubleClicked(p->terim_oneri->item(1));
        QCOMPARE(en->toPlainText(), QStringLiteral("See Operating Instructions"));

        // The check covers only that the picture could be saved; its content is for a person to
        // look at and is compared with nothing.
        QVERIFY(ortak::goruntu(p.get()).save(ekran("blok_sekmesi.png")));
    }

    // ------------------------------------------------------------ Kapak tab

    void kapak_revizyon_ve_degerlendirme()
    {
        auto p = pencere_ac();
        p->_belge_kur(belge_yap());
        QCOMPARE(p->rev_etiket->text(),
                 QStringLiteral("Yayımlanmadı (çıktı TASLAK damgalı) — ilk yayın R0: Revizyon ▸ Yayımla"));
        // The assessment row belongs to reports; for the user manual that belge_yap makes by
        // default it is hidden.
        QVERIFY(!p->kapak_formu->isRowVisible(p->sonuc));

        auto b = belge_yap({{"tur", "hesap_raporu"},
                            {"yayinlar", Deger::array({Deger{{"revizyon", 0}, {"tarih", "05.03.2026"}}})},
                            {"degerlendirme", {{"sonuc", "kosullu"}}}});
        // Gives a known starting point, so that the check after filling shows whether merely
        // loading a document marks it as changed.
        b->degisti_mi = false;
        p->_belge_kur(b);
        // The next revision is counted from the releases stored in the document: with one release
        // numbered 0 the label announces R1.
        QCOMPARE(p->rev_etiket->text(), QStringLiteral("R0 (yayın 05.03.2026); sonraki yayın R1 — Revizyon ▸ Yayımla"));
        QVERIFY(p->kapak_formu->isRowVisible(p->sonuc));
        QCOMPARE(p->sonuc->currentData().toString(), QStringLiteral("kosullu"));
        QCOMPARE(p->sonuc->itemText(0), QStringLiteral("— seçilmedi —"));
        // Item 0 stands for "no result" and carries no data, so it cannot be confused with a
        // stored value.
        QVERIFY(!p->sonuc->itemData(0).isValid());
        QCOMPARE(p->sonuc->count(), 4);
        const Deger adlar = json::alan(cozucu::etiketler(QStringLiteral("tr"), &sozluk_bag::sozluk()), "sonuclar");
        // Item 0 shifts the list by one: item 1 belongs to belge::SONUCLAR.at(0), item 3 to at(2).
        // The shown names come from the Turkish labels of the dictionary, not from the keys.
        for (int i = 1; i < 4; ++i) {
            QCOMPARE(p->sonuc->itemData(i).toString(), belge::SONUCLAR.at(i - 1));
            QCOMPARE(p->sonuc->itemText(i), json::metin(json::alan(adlar, json::s(belge::SONUCLAR.at(i - 1)))));
            QVERIFY(!p->sonuc->itemText(i).isEmpty());
        }
        QVERIFY(!b->degisti_mi);  // filling never marks a change

        // A choice made from code counts as an edit here, because the box reports each change of
        // its index. Filling the tab changes the index as well, so the window has to tell the two
        // apart.
        p->sonuc->setCurrentIndex(0);
        QVERIFY(b->degisti_mi);
        // Both ways of storing "no result" are accepted: an empty assessment, or one without a
        // value for `sonuc`.
        QVERIFY(json::bos_mu(b->degerlendirme) || json::alan(b->degerlendirme, "sonuc").is_null());
        p->sonuc->setCurrentIndex(1);
        QCOMPARE(json::metin(json::alan(b->degerlendirme, "sonuc")), QStringLiteral("uygun"));

        // A stored result outside the list shows item 0.
        b->degerlendirme = Deger{{"sonuc", "belki"}};
        p->_kapak_goster();
        QCOMPARE(p->sonuc->currentIndex(), 0);
        QCOMPARE(json::metin(json::alan(b->degerlendirme, "sonuc")), QStringLiteral("belki"));
    }

    void kapak_alanlari()
    {
        auto p = pencere_ac();
        p->show();
        QVERIFY(QTest::qWaitForWindowActive(p.get()));
        // The cover editors can take the focus only while their tab is in front, and the steps
        // below work through focus and Return.
        p->sekmeler->setCurrentIndex(1);
        // The title is plain text and the machine a language map, so both stored forms are loaded
        // at once. The plain title counts as Turkish: the Turkish editor shows it and the English
        // one stays empty.
        auto b = belge_yap({{"kapak", {{"belge_adi", "Pompa"}, {"makine", {{"tr", "Pompa P1"}, {"en", "Pump P1"}}}}},
                            {"qr", "https://x/{kimlik}"},
                            {"kaynak_klasoru", "resimler"}});
        b->degisti_mi = false;
        p->_belge_kur(b);
        QLineEdit* ad_tr = alan(*p, QStringLiteral("belge_adi"), QStringLiteral("tr"));
        QLineEdit* ad_en = alan(*p, QStringLiteral("belge_adi"), QStringLiteral("en"));
        QLineEdit* makine = alan(*p, QStringLiteral("makine"));
        QLineEdit* musteri = alan(*p, QStringLiteral("musteri"));
        QVERIFY(ad_tr && ad_en && makine && musteri);
        QCOMPARE(ad_tr->text(), QStringLiteral("Pompa"));
        QCOMPARE(ad_en->text(), QString());
        QCOMPARE(makine->text(), QStringLiteral("Pompa P1"));
        // A form hands out its label as a plain QWidget, so the text is read through the property
        // system instead of a cast.
        QCOMPARE(p->kapak_formu->labelForField(makine)->property("text").toString(), QStringLiteral("Makine:"));

        // Return in an unedited object-valued field keeps the object.
        makine->setFocus();
        // The editor shows just the Turkish "Pompa P1". Writing that text back would replace the
        // map and lose "Pump P1", so Return may store something only after an edit.
        QTest::keyClick(makine, Qt::Key_Return);
        QCOMPARE(json::metin(json::alan(json::alan(b->kapak, "makine"), "en")), QStringLiteral("Pump P1"));
        QVERIFY(!b->degisti_mi);

        // An English name typed: an object of both.
        kapaga_yaz(ad_en, QStringLiteral("Pump"));
        QCOMPARE(ortak::duz(json::alan(b->kapak, "belge_adi")), QStringLiteral("{\"tr\": \"Pompa\", \"en\": \"Pump\"}"));
        QVERIFY(b->degisti_mi);
        QVERIFY(p->windowTitle().contains(QStringLiteral(" *")));
        // Emptying both removes the key.
        kapaga_yaz(ad_tr, QString());
        kapaga_yaz(ad_en, QString());
        QVERIFY(!json::bul(b->kapak, "belge_adi"));

        kapaga_yaz(musteri, QStringLiteral(" x "));
        // Blanks around a typed value are dropped before it is stored.
        QCOMPARE(json::alan(b->kapak, "musteri"), Deger("x"));

        kapaga_yaz(p->qr_alani, QStringLiteral("   "));
        // A QR address of blanks only becomes an empty text.
        QCOMPARE(b->qr, QString());
        kapaga_yaz(p->kaynak_alani, QString());
        // An emptied source folder falls back to the default name "kaynaklar" and is not stored as
        // empty.
        QCOMPARE(b->kaynak_klasoru, QStringLiteral("kaynaklar"));

        b->degisti_mi = false;
        p->_kapak_goster();
        QVERIFY(!b->degisti_mi);
        // The box is turned to the opposite of what it shows, so the step is a real change
        // whatever the default is.
        p->icindekiler->setChecked(!p->icindekiler->isChecked());
        QVERIFY(b->degisti_mi);
    }

    void kilitler_ve_ozetler()
    {
        auto p = pencere_ac();
        p->sekmeler->setCurrentIndex(1);
        p->show();
        QVERIFY(QTest::qWaitForWindowActive(p.get()));
        // Two imports each list the cover keys they lock: karvo_bilgisi locks the number and the
        // machine, pelko_bilgisi the supply voltage. `musteri` is in neither list and so stays
        // editable.
        auto b = belge_yap({{"kapak",
                             {{"belge_no", {{"tr", "BLG-2026-0112"}, {"en", "BLG-2026-0113"}}},
                              {"makine", {{"tr", "Pompa"}, {"en", "Pump"}}},
                              {"besleme_gerilimi", "400 V"}}},
                            {"karvo_bilgisi",
                             {{"dosya", "pompa.tbb.json"},
                              {"alindi", "05.03.2026 10:00"},
                              {"kilitli", {"belge_no", "makine"}},
                              {"teklif_no", "T-7"},
                              {"risk", {{"risk_no", "RD-3"}, {"revizyon", 2}}}}},
                            {"pelko_bilgisi",
                             {{"dosya", "pompa.ttn.json"},
                              {"alindi", "06.03.2026 11:00"},
                              {"belge_kimligi", "P-100"},
                              {"kilitli", {"besleme_gerilimi"}},
                              {"nesneler", Deger::array({1, 2, 3})}}}});
        p->_belge_kur(b);
        QLineEdit* makine = alan(*p, QStringLiteral("makine"));
        QVERIFY(makine->isReadOnly());
        QCOMPARE(makine->toolTip(), QStringLiteral("Karvo'den (belge bilgisi); elle değiştirilmez"));
        // A locked field shows both languages in one line. This joined text is for display only;
        // the Return below must not store it in place of the map.
        QCOMPARE(makine->text(), QStringLiteral("TR Pompa · EN Pump"));
        QLineEdit* gerilim = alan(*p, QStringLiteral("besleme_gerilimi"));
        QCOMPARE(gerilim->toolTip(), QStringLiteral("Pelko'ten (test edilecek nesneler); elle değiştirilmez"));
        QVERIFY(!alan(*p, QStringLiteral("musteri"))->isReadOnly());
        QCOMPARE(alan(*p, QStringLiteral("musteri"))->toolTip(), QString());

        b->degisti_mi = false;
        makine->setFocus();
        QTest::keyClick(makine, Qt::Key_Return);
        QVERIFY(!b->degisti_mi);
        QCOMPARE(ortak::duz(json::alan(b->kapak, "makine")), QStringLiteral("{\"tr\": \"Pompa\", \"en\": \"Pump\"}"));

        // The label draws on two places: file, time, offer and risk come from the import record,
        // while the two document numbers come from the cover. The risk number and revision 2 are
        // joined to "RD-3 R2".
        QCOMPARE(p->karvo_etiket->text(),
                 QStringLiteral("pompa.tbb.json · alındı 05.03.2026 10:00 · TR BLG-2026-0112 · EN BLG-2026-0113 · "
                                "teklif T-7 · risk RD-3 R2 — kilitli alanlar yalnız yeniden almayla değişir"));
        // The number 3 is the length of the imported list; what its entries hold does not matter
        // for the label.
        QCOMPARE(p->pelko_etiket->text(),
                 QStringLiteral("pompa.ttn.json · alındı 06.03.2026 11:00 · belge kimliği P-100 · 3 test edilecek "
                                "nesne — besleme alanları yalnız yeniden almayla değişir"));
        QVERIFY(ortak::goruntu(p.get()).save(ekran("kapak_sekmesi.png")));

        // A record without the list is counted as 0 objects and still keeps its label.
        b->pelko.erase("nesneler");
        p->_kapak_goster();
        QVERIFY(p->pelko_etiket->text().contains(QStringLiteral(" · 0 test edilecek nesne")));

        // A document without either import record brings back the hints, so nothing of the former
        // document stays in the labels.
        p->_belge_kur(belge_yap());
        QCOMPARE(p->karvo_etiket->text(),
                 QStringLiteral("Belge bilgisi alınmadı — Dosya ▸ Karvo belge bilgisini al… (numara Karvo'den)"));
        QCOMPARE(p->pelko_etiket->text(),
                 QStringLiteral("Test edilecek nesneler alınmadı — Dosya ▸ Pelko test edilecek nesneleri al… "
                                "(devreye alma / test raporu ve genel tanım)"));
    }

    void sozluk_tablosu()
    {
        // A cover table without `makine` gives no row for it; one without
        // `belge_adi` labels its rows with the key.
        auto& sz = const_cast<sozluk::Sozluk&>(sozluk_bag::sozluk());
        const Deger once = sz.kapak;
        sz.kapak.erase("makine");
        sz.kapak.erase("belge_adi");
        auto p = pencere_ac();
        // The form is built while the window is constructed, so the table can be put back right
        // away. It has to happen before the first check: a failing check leaves the function, and
        // later tests would then work with the shortened table.
        sz.kapak = once;
        QVERIFY(!alan(*p, QStringLiteral("makine")));
        QLineEdit* ad = alan(*p, QStringLiteral("belge_adi"), QStringLiteral("tr"));
        QVERIFY(ad);
        QCOMPARE(p->kapak_formu->labelForField(ad)->property("text").toString(), QStringLiteral("belge_adi (Türkçe):"));
    }

    void kapanirken_odak()
    {
        // A cover editor that still has the focus while the window closes:
        // the close writes its value first and so asks about it. When the
        // window itself goes away, its editor reports nothing any more.
        auto p = pencere_ac();
        p->sekmeler->setCurrentIndex(1);
        p->show();
        QVERIFY(QTest::qWaitForWindowActive(p.get()));
        // This is the document the window opened by itself. The shared pointer keeps it alive
        // after the window is destroyed, so its cover can still be read at the end.
        auto b = p->belge;
        b->degisti_mi = false;
        int sorulan = 0;
        // Stands in for the close question and counts how often it is asked. The answer "kaydetme"
        // lets the window close without saving.
        p->kapanis_sorusu = [&sorulan] {
            ++sorulan;
            return QStringLiteral("kaydetme");
        };
        QLineEdit* musteri = alan(*p, QStringLiteral("musteri"));
        musteri->setFocus();
        yaz(musteri, QStringLiteral("Acme"));
        // Before this call the document is still marked unchanged, so the question can come up
        // only if the close writes the pending "Acme" first.
        QVERIFY(p->close());
        QCOMPARE(sorulan, 1);
        // The value is in the document although nothing was saved: writing from the editor and
        // saving to the file are separate steps.
        QCOMPARE(json::alan(b->kapak, "musteri"), Deger("Acme"));

        // Closing only hid the window, since the unique_ptr owns it, so it can be shown again with
        // the same document and editors.
        p->show();
        QVERIFY(QTest::qWaitForWindowActive(p.get()));
        musteri->setFocus();
        yaz(musteri, QStringLiteral(" Beta"));
        // The window is destroyed without being closed, while the editor has the focus and holds
        // unfinished text. Losing the focus during destruction must not write to the document, so
        // the cover keeps "Acme".
        p.reset();
        QCOMPARE(json::alan(b->kapak, "musteri"), Deger("Acme"));
    }

    void bekleyen_deger_data()
    {
        QTest::addColumn<QString>("anahtar");  // "bag_kod", or a cover key
        QTest::addColumn<QString>("islem");    // "kapat" (close button) or "kaydet" (Ctrl+S)
        QTest::addColumn<QString>("beklenen");
        // Only the code is typed, yet the link also gets revision "R00", the value the empty
        // revision box shows as its placeholder.
        const QString bag = QStringLiteral(R"([{"tur": "parca", "kod": "M-100", "revizyon": "R00"}])");
        QTest::newRow("parça kodu, kapatma") << "bag_kod" << "kapat" << bag;
        QTest::newRow("parça kodu, Ctrl+S") << "bag_kod" << "kaydet" << bag;
        // The expected values are JSON texts, because the stored value is turned into text before
        // it is compared; a plain string therefore has its quotes.
        QTest::newRow("müşteri, kapatma") << "musteri" << "kapat" << "\"M-100\"";
        QTest::newRow("müşteri, Ctrl+S") << "musteri" << "kaydet" << "\"M-100\"";
    }

    void bekleyen_deger()
    {
        // A value typed and not finished (no Return, the focus still in the
        // field) is written before the close question and before saving.
        QFETCH(QString, anahtar);
        QFETCH(QString, islem);
        QFETCH(QString, beklenen);
        auto p = pencere_ac();
        auto b = belge_yap();
        b->degisti_mi = false;
        p->_belge_kur(b);
        const bool bag = anahtar == QLatin1String("bag_kod");
        p->sekmeler->setCurrentIndex(bag ? 0 : 1);
        p->show();
        QVERIFY(QTest::qWaitForWindowActive(p.get()));
        int sorulan = 0;
        // "vazgec" keeps the window open, so close() returns false and the test can still look at
        // the field.
        p->kapanis_sorusu = [&sorulan] {
            ++sorulan;
            return QStringLiteral("vazgec");
        };
        const QString yol = gecici.filePath(QStringLiteral("bekleyen.tnvl"));
        // The path is the same for each row, so a file left by an earlier row is removed and
        // cannot pass for the result of this one.
        QFile::remove(yol);
        // The new document has no file yet, so saving asks for a path; this answer replaces the
        // file dialog.
        p->dosya_sec = [&yol](const QString&, const QString&, const QString&, bool) { return yol; };

        QLineEdit* d = bag ? p->bag_kod : alan(*p, anahtar);
        d->setFocus();
        yaz(d, QStringLiteral("M-100"));
        if (islem == QLatin1String("kapat")) {
            QVERIFY(!p->close());
            QCOMPARE(sorulan, 1);
            QVERIFY(p->isVisible());
        } else {
            // The shortcut goes to the window and not to the field. The focus does not move, so no
            // change of focus can have written the value; the save itself has to do it.
            QTest::keyClick(p.get(), Qt::Key_S, Qt::ControlModifier);
            QVERIFY(!b->degisti_mi);
            // The document is read again from the file, so the comparison below covers what was
            // saved and not just what is in memory.
            b = std::make_shared<belge::Belge>(belge::Belge::ac(yol));
        }
        QVERIFY(d->hasFocus());
        const Deger& deger = bag ? b->blok(QStringLiteral("b00000001"))["baglar"] : b->kapak[json::s(anahtar)];
        QCOMPARE(ortak::duz(deger), beklenen);
    }

    // ------------------------------------------------------------ fields write only edits

    void alanlar_yalniz_duzenlenince_data()
    {
        QTest::addColumn<QString>("ad");    // see alan_bul
        QTest::addColumn<QString>("blok");  // the block shown; empty for the Kapak tab
        QTest::newRow("belge adı Türkçe, düz metin") << "kapak:belge_adi:tr" << "";
        QTest::newRow("belge adı İngilizce, düz metin") << "kapak:belge_adi:en" << "";
        // Keys that the dictionary's cover table lacks are left out, because the form has no row
        // for them and alan_bul would return null.
        for (const QString& k : pencere::KAPAK_FORMU())
            if (json::bul(sozluk_bag::sozluk().kapak, json::s(k)))
                QTest::newRow(qPrintable(QStringLiteral("kapak ") + k)) << QStringLiteral("kapak:%1:").arg(k) << "";
        QTest::newRow("QR adresi") << "qr" << "";
        QTest::newRow("kaynak klasörü") << "kaynak" << "";
        QTest::newRow("değerlendirme") << "sonuc" << "";
        QTest::newRow("parça kodu") << "bag_kod" << "be0000001";
        QTest::newRow("revizyon") << "bag_rev" << "be0000001";
        QTest::newRow("cihaz") << "bag_cihaz" << "be0000001";
        QTest::newRow("ek dosyası") << "bag_dosya" << "be0000001";
        QTest::newRow("tür") << "tur" << "be0000001";
        QTest::newRow("uyarı düzeyi") << "duzey" << "bu0000002";
        QTest::newRow("bölüm düzeyi") << "bolum_duzeyi" << "bb0000003";
    }

    void alanlar_yalniz_duzenlenince()
    {
        // Every field of both tabs, on a document whose cover holds values in
        // forms the editors do not write themselves (a number, a plain-text
        // title, blanks around and inside, a language map, 40,000 characters)
        // and whose blocks are approved: passing through the field, Return on
        // it, typing taken back and a wheel turn over it while the focus is
        // elsewhere change nothing at all.
        QFETCH(QString, ad);
        QFETCH(QString, blok);
        auto b = alanli_belge();
        const QString yol = gecici.filePath(QStringLiteral("alanlar.tnvl"));
        QFile::remove(yol);
        // Saving first gives the document a file, so the later save needs no path, and gives the
        // test bytes to compare with.
        b->kaydet(yol);
        QVERIFY(!b->degisti_mi);
        const QByteArray dosya = ortak::dosya_oku(yol);
        // Taken after the save, so that anything the save itself sets is already part of the
        // snapshot.
        const Deger once = b->veri();

        auto p = pencere_ac();
        p->resize(1100, 1000);
        p->_belge_kur(b);
        p->sekmeler->setCurrentIndex(blok.isEmpty() ? 1 : 0);
        p->show();
        QVERIFY(QTest::qWaitForWindowActive(p.get()));
        if (!blok.isEmpty()) {
            p->sec(blok);
            // `kimlik` is optional; with no block selected the comparison fails with an empty text
            // instead of reading a missing value.
            QCOMPARE(p->kimlik.value_or(QString()), blok);
        }
        QWidget* w = alan_bul(*p, ad);
        QVERIFY(w);
        QVERIFY(w->isVisible() && w->isEnabled());
        // The casts sort the fields into three kinds: a line editor, a spin box, or a combo box
        // when both are null. The steps below depend on the kind.
        auto* satir = qobject_cast<QLineEdit*>(w);
        auto* sayi = qobject_cast<QSpinBox*>(w);
        const QString baslik = p->windowTitle();
        const QString bilgi = p->blok_bilgi->text();

        // In and out by the keyboard, and a line editor by the mouse too.
        w->setFocus(Qt::TabFocusReason);
        QVERIFY(w->hasFocus());
        QTest::keyClick(w, Qt::Key_Tab);
        QVERIFY(!w->hasFocus());
        if (satir) {
            QTest::mouseClick(satir, Qt::LeftButton);
            QVERIFY(satir->hasFocus());
            QTest::mouseClick(p->ara, Qt::LeftButton);
            QVERIFY(!satir->hasFocus());
        }
        // Return on the field as it stands.
        w->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w, Qt::Key_Return);
        QTest::keyClick(w, Qt::Key_Tab);
        QVERIFY(!w->hasFocus());
        // Typing taken back before leaving the field.
        if (satir) {
            satir->setFocus(Qt::OtherFocusReason);
            // Puts the cursor at the end and drops any selection. Otherwise "x9" would replace the
            // text, and two Backspaces could not restore it.
            satir->end(false);
            QTest::keyClicks(satir, QStringLiteral("x9"));
            QTest::keyClick(satir, Qt::Key_Backspace);
            QTest::keyClick(satir, Qt::Key_Backspace);
            QTest::keyClick(satir, Qt::Key_Tab);
        } else if (sayi) {
            // cleanText() is the number without the prefix "Düzey ". For the block stored at level
            // 5 the box goes from "3" to "1", to empty and back to "3"; the stored 5 must survive
            // although the box passed through other values.
            const QString gosterilen = sayi->cleanText();
            sayi->setFocus(Qt::OtherFocusReason);
            sayi->selectAll();
            QTest::keyClicks(sayi, QStringLiteral("1"));
            QTest::keyClick(sayi, Qt::Key_Backspace);
            QTest::keyClicks(sayi, gosterilen);
            QTest::keyClick(sayi, Qt::Key_Tab);
        }
        QVERIFY(!w->hasFocus());
        // A wheel turn over the field while the focus is elsewhere: a box
        // leaves it to the page beneath.
        p->ara->setFocus();
        QVERIFY(p->ara->hasFocus());
        const QPoint orta = w->rect().center();
        // The direction is chosen so that the turn could change something. The spin box stands at
        // its upper limit 3 and can only go down, hence -120; for a combo box an upward turn would
        // go to the entry before, such as from the third warning level to the second.
        QWheelEvent teker(orta, w->mapToGlobal(orta), QPoint(), QPoint(0, sayi ? -120 : 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &teker);
        // An ignored event is passed on to the parent widget, which lets the page scroll. Line
        // editors are left out of this check.
        if (!satir)
            QVERIFY(!teker.isAccepted());
        if (ad == QLatin1String("kapak:belge_adi:tr"))
            QVERIFY(ortak::goruntu(p.get()).save(ekran(QStringLiteral("alan_yazmaz_kapak.png"))));
        if (ad == QLatin1String("tur"))
            QVERIFY(ortak::goruntu(p.get()).save(ekran(QStringLiteral("alan_yazmaz_blok.png"))));

        // Writes whatever the fields still hold back, as a close or a save would. After the steps
        // above nothing may be pending, so the document has to equal the snapshot.
        p->_bekleyen_yaz();
        QCOMPARE(ortak::duz(b->veri()), ortak::duz(once));
        QVERIFY(!b->degisti_mi);
        QCOMPARE(p->windowTitle(), baslik);
        QCOMPARE(p->blok_bilgi->text(), bilgi);
        for (const char* k : {"be0000001", "bu0000002", "bb0000003"}) {
            const Deger& x = b->blok(QString::fromLatin1(k));
            QCOMPARE(json::metin(x["durum"]), QStringLiteral("onayli"));
            QCOMPARE(belge::blok_surumu(x), int64_t(1));
            // The block list is checked too: its row still has to carry the approval mark.
            QVERIFY(p->model->index(p->model->satir(QString::fromLatin1(k))).data().toString().contains(QStringLiteral("✔")));
        }
        QCOMPARE(ortak::dosya_oku(yol), dosya);

        // Saved: the file holds what it held, but for the time of the save.
        QVERIFY(p->kaydet());
        Deger sonra = belge::Belge::ac(yol).veri();
        Deger beklenen = once;
        // The time of the change is the one key a save may alter, so it is taken out on both sides
        // before the comparison.
        sonra.erase("degisti");
        beklenen.erase("degisti");
        QCOMPARE(ortak::duz(sonra), ortak::duz(beklenen));
    }

    void bir_harf_data()
    {
        QTest::addColumn<QString>("ad");
        QTest::addColumn<int>("yer");  // where the character goes; -1 at the end
        QTest::addColumn<QString>("beklenen");  // the value afterwards, compact JSON
        // The template holds all three links, so a row for one of them also states that the other
        // two stay the same. A single arg() call with three texts fills the places together.
        const QString bag = QStringLiteral(R"([{"tur": "parca", "kod": "%1", "revizyon": "R01"}, )"
                                           R"({"tur": "cihaz", "tanitma": "%2", "belge_kimligi": "nabcdefgh"}, )"
                                           R"({"tur": "rapor", "dosya_kimligi": "%3"}])");
        QTest::newRow("müşteri, sonda") << "kapak:musteri:" << -1
                                        << QStringLiteral("\"Acme  Makine\u00a0A.Ş.X\"");
        QTest::newRow("müşteri, ortada") << "kapak:musteri:" << 4
                                         << QStringLiteral("\"AcmeX  Makine\u00a0A.Ş.\"");
        QTest::newRow("belge adı İngilizce") << "kapak:belge_adi:en" << -1
                                             << QStringLiteral(R"({"tr": "Pompa  P1", "en": "Pump  P1X"})");
        QTest::newRow("belge adı Türkçe, başta") << "kapak:belge_adi:tr" << 0
                                                 << QStringLiteral(R"({"tr": "XPompa  P1", "en": "Pump  P1"})");
        QTest::newRow("QR adresi") << "qr" << -1 << QStringLiteral("\"https://x/{kimlik}?d={dil}X\"");
        // Position 3 is behind "res", so "resimler  2" becomes "resXimler  2" and the two blanks
        // further on have to stay.
        QTest::newRow("kaynak klasörü") << "kaynak" << 3 << QStringLiteral("\"resXimler  2\"");
        QTest::newRow("parça kodu") << "bag_kod" << -1 << bag.arg(QStringLiteral("P  7X"), QStringLiteral("-K1  A"),
                                                                 QStringLiteral("r  1"));
        QTest::newRow("cihaz, başta") << "bag_cihaz" << 0
                                      << bag.arg(QStringLiteral("P  7"), QStringLiteral("X-K1  A"), QStringLiteral("r  1"));
        QTest::newRow("ek dosyası") << "bag_dosya" << 3
                                    << bag.arg(QStringLiteral("P  7"), QStringLiteral("-K1  A"), QStringLiteral("r  X1"));
    }

    void bir_harf()
    {
        // One character typed into a field stores exactly that character more:
        // the blanks inside the value and every other value stay as they were.
        QFETCH(QString, ad);
        QFETCH(int, yer);
        QFETCH(QString, beklenen);
        // The double blanks sit inside the values, since blanks at the ends of an edited value are
        // dropped. `firma` has them around its text and `tarih` is a number; no row edits these
        // two, so they have to stay as stored.
        const Deger baglar = Deger::array({Deger{{"tur", "parca"}, {"kod", "P  7"}, {"revizyon", "R01"}},
                                           Deger{{"tur", "cihaz"}, {"tanitma", "-K1  A"}, {"belge_kimligi", "nabcdefgh"}},
                                           Deger{{"tur", "rapor"}, {"dosya_kimligi", "r  1"}}});
        auto b = belge_yap({{"kapak",
                             {{"belge_adi", {{"tr", "Pompa  P1"}, {"en", "Pump  P1"}}},
                              {"musteri", "Acme  Makine\u00a0A.Ş."},
                              {"firma", "  Tessal  "},
                              {"tarih", 12345}}},
                            {"qr", "https://x/{kimlik}?d={dil}"},
                            {"kaynak_klasoru", "resimler  2"},
                            {"bloklar", Deger::array({Deger{{"kimlik", "be0000001"},
                                                            {"tur", "ek"},
                                                            {"surum", 1},
                                                            {"durum", "taslak"},
                                                            {"metin", {{"tr", "Ek"}, {"en", "Annex"}}},
                                                            {"baglar", baglar}}})}});
        b->degisti_mi = false;
        const Deger once = b->veri();
        auto p = pencere_ac();
        p->resize(1100, 1000);
        p->_belge_kur(b);
        const bool bag = ad.startsWith(QLatin1String("bag_"));
        p->sekmeler->setCurrentIndex(bag ? 0 : 1);
        p->show();
        QVERIFY(QTest::qWaitForWindowActive(p.get()));
        auto* satir = qobject_cast<QLineEdit*>(alan_bul(*p, ad));
        QVERIFY(satir);
        satir->setFocus(Qt::OtherFocusReason);
        // Any selection is removed first, because the typed character would replace it. A negative
        // `yer` stands for the length of the text, which is the end.
        satir->deselect();
        satir->setCursorPosition(yer < 0 ? int(satir->text().size()) : yer);
        QTest::keyClicks(satir, QStringLiteral("X"));
        QTest::keyClick(satir, Qt::Key_Return);
        QVERIFY(b->degisti_mi);

        Deger sonra = b->veri();
        Deger beklenen_veri = once;
        const Deger deger = json::oku(beklenen.toUtf8());
        if (bag) {
            QCOMPARE(ortak::duz(b->blok(QStringLiteral("be0000001"))["baglar"]), beklenen);
            // The block's own rules: a new version of it, and its history.
            for (Deger* v : {&sonra, &beklenen_veri}) {
                // A block edit also raises the version and adds to the history, so these two keys
                // leave both sides and the links are compared on their own above. The rest of the
                // document is still compared in full.
                v->erase("bloklar");
                v->erase("gecmis");
            }
        } else if (ad == QLatin1String("qr")) {
            beklenen_veri["qr"] = deger;
        } else if (ad == QLatin1String("kaynak")) {
            beklenen_veri["kaynak_klasoru"] = deger;
        } else {
            // The whole cover entry is replaced in the snapshot, not one language of it. For
            // belge_adi the expected value is therefore the complete map with both names.
            beklenen_veri["kapak"][json::s(ad.section(QLatin1Char(':'), 1, 1))] = deger;
        }
        QCOMPARE(ortak::duz(sonra), ortak::duz(beklenen_veri));
    }

    void uzun_kapak_degeri()
    {
        // A cover value longer than a line editor holds by default is shown
        // whole, is not cut when the focus passes or another field is edited,
        // and takes a typed character whole.
        const QString uzun = QStringLiteral("Pompa hattı ").repeated(3334).trimmed();
        QVERIFY(uzun.size() > 40000);
        auto b = belge_yap({{"kapak", {{"proje_adi", json::s(uzun)}}}, {"qr", json::s(uzun)}});
        b->degisti_mi = false;
        auto p = pencere_ac();
        p->_belge_kur(b);
        p->sekmeler->setCurrentIndex(1);
        p->show();
        QVERIFY(QTest::qWaitForWindowActive(p.get()));
        QLineEdit* proje = alan(*p, QStringLiteral("proje_adi"));
        QVERIFY(proje);
        QCOMPARE(proje->text(), uzun);
        QCOMPARE(p->qr_alani->text(), uzun);
        // Both editors get the click, Return and Tab that would write a shortened text back if
        // they held one.
        for (QLineEdit* d : {proje, p->qr_alani}) {
            QTest::mouseClick(d, Qt::LeftButton);
            QTest::keyClick(d, Qt::Key_Return);
            QTest::keyClick(d, Qt::Key_Tab);
        }
        QVERIFY(!b->degisti_mi);
        // An edit in another field must write that field only and not collect the long values from
        // the tab again.
        kapaga_yaz(alan(*p, QStringLiteral("musteri")), QStringLiteral("Acme"));
        QVERIFY(b->degisti_mi);
        QCOMPARE(json::alan(b->kapak, "proje_adi"), Deger(json::s(uzun)));
        QCOMPARE(b->qr, uzun);

        proje->setFocus();
        // The letter has to go behind the last character, so an editor that had cut the text would
        // store a visibly different value.
        proje->end(false);
        QTest::keyClicks(proje, QStringLiteral("X"));
        QTest::keyClick(proje, Qt::Key_Return);
        QCOMPARE(json::alan(b->kapak, "proje_adi"), Deger(json::s(uzun + QLatin1Char('X'))));
        QVERIFY(ortak::goruntu(p.get()).save(ekran(QStringLiteral("uzun_kapak_degeri.png"))));
    }

private:
    // Gives the path of a picture in the folder "ekran" beside the test program. The folder is
    // made when needed, and mkpath() also succeeds when it already exists, so each caller can use
    // the path at once.
    static QString ekran(const QString& ad)
    {
        QDir().mkpath(QCoreApplication::applicationDirPath() + QStringLiteral("/ekran"));
        return QCoreApplication::applicationDirPath() + QStringLiteral("/ekran/") + ad;
    }
};

// Supplies main() with a QApplication, which widgets need. The class is declared in a source file
// and not in a header, so its generated meta-object code has to be included below it.
QTEST_MAIN(TestPencereSekme)
#include "test_pencere_sekme.moc"
