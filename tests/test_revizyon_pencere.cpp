// The publish dialog and the revisions window, driven offscreen against a fake
// main window that records its calls.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>
#include <stdexcept>

#include "ortak.h"
#include "nv/belge.h"
#include "nv/gunluk.h"
#include "nv/json.h"
#include "nv/sivren_bag.h"
#include "nv/sozluk_bag.h"
#include "nv/yayin.h"
#include "pencere/revizyon_pencere.h"

using namespace nv;
using belge::Belge;
using json::Deger;
using ortak::js;
namespace rp = nv::revizyon_pencere;

namespace {

// The main window as the tool windows see it; records what they ask of it.
class Sahte : public QWidget, public pencere::AnaArayuz {
public:
    // Block ids passed to sec, in call order. The list staying empty is how a test shows that a
    // double click moved no selection.
    QStringList secilen;
    QStringList uyarilar;
    // One entry for each yayimla call, including calls that are answered with nothing, so its size
    // counts the attempts and not the successes.
    QList<rp::PublishInputs> yayimlar;
    // The answer yayimla gives. It starts empty, which the dialog takes as "not published" and
    // stays open; a test puts a record here to make the dialog accept.
    std::optional<Deger> yayim_sonucu;

    Sahte()
    {
        // Title and text are joined as "Revizyonlar | ...", so a single comparison covers both.
        // The lambda holds this, so it is usable only while the fake itself lives.
        uyari = [this](const QString& b, const QString& m) { uyarilar << b + QStringLiteral(" | ") + m; };
        sz = &sozluk_bag::sozluk();
    }
    QWidget* pencere() override { return this; }
    void _baslik() override {}
    bool _degisiklik_var_mi() override { return true; }
    bool ac(const QString&) override { return false; }
    bool kaydet(bool) override { return false; }
    void sec(const QString& k) override { secilen << k; }
    // Only "paragraf" has a display name here; other kinds come back as their raw code. That is
    // why the comparison tests expect "Paragraf" for one block but "madde" for another.
    QString tur_adi(const QString& t) const override
    {
        return t == QLatin1String("paragraf") ? QStringLiteral("Paragraf") : t;
    }
    void _geri_kaydet() override {}
    bool geri_al() override { return false; }
    void _sec(const QModelIndex&) override {}
    std::optional<Deger> yayimla(const QStringList& d, const Deger& a, const Deger& n, bool x) override
    {
        // The call is recorded before the answer is given, so a refused publication can be
        // inspected as well.
        yayimlar.append({d, a, n, x});
        return yayim_sonucu;
    }
};

// Returns the id as a string of its own. Tests keep this rather than a reference to the block,
// because blocks are added and rewritten after it is taken.
QString kimligi(const Deger& b) { return json::metin(b["kimlik"]); }

// Writers that write a few bytes naming the language.
yayin::Yazicilar yazicilar()
{
    // The output depends on the language alone, for example "pdf tr" for Turkish. R0 and R1
    // therefore hold the same bytes, and a test that needs a changed file has to alter it itself.
    const auto yazici = [](const Belge&, const QString& dil, const QString& hedef, const sozluk::Sozluk&,
                           const yayin::PublicationRecord*) {
        ortak::dosya_yaz(hedef, QStringLiteral("pdf %1").arg(dil).toUtf8());
        return js("{'pdfa': '2b', 'pdfa_engel': []}");
    };
    // The same function fills both writer slots, so whichever output is asked for, a small file is
    // written and the same result is returned.
    return {yazici, yazici};
}

// Takes the row texts from top to bottom, so comparing the result checks order as well as content.
QStringList ogeler(const QListWidget* l)
{
    QStringList s;
    for (int i = 0; i < l->count(); ++i)
        s << l->item(i)->text();
    return s;
}

// Saves a picture of the widget in a folder "ekran" beside the test program. The function has to
// return void because QVERIFY leaves it with a bare return; a failed save marks the test as failed
// but does not stop the calling test.
void ekran(QWidget* w, const QString& ad)
{
    const QString klasor = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("ekran"));
    QDir().mkpath(klasor);
    QVERIFY(ortak::goruntu(w).save(QDir(klasor).filePath(ad + QStringLiteral(".png"))));
}

// The checker is left empty on purpose: the gate asks for a preparer and an approver, and
// publishing with these names has to succeed.
const Deger ADLAR = js("{'hazirlayan': 'Ali', 'kontrol_eden': '', 'onaylayan': 'Ayşe'}");

}  // namespace

// Each test builds a real document on disk with sartname, publishes it without a dialog where
// earlier revisions are needed, and then opens one of the two windows on a Sahte. The settings,
// the temporary folder and the file-opening hook are shared by the tests, and init puts the
// settings and the hook back before each one.
class TestRevizyonPencere : public QObject {
    Q_OBJECT

    QTemporaryDir gecici;
    // The folder of the document made last. Every sartname call replaces it, so a test that makes
    // two documents sees the second one's folder here.
    QString klasor;
    int sayac = 0;
    // Owned by the fixture and lent to each Sahte as a plain pointer, so it has to outlive the
    // fakes.
    std::unique_ptr<QSettings> ayar;

    // A saved requirements document in Turkish and English, every block approved.
    std::shared_ptr<Belge> sartname(const QStringList& metinler = {QStringLiteral("Amaç"),
                                                                   QStringLiteral("Pres 200 t.")})
    {
        // The counter goes up before it is used, so the folders are "1", "2" and so on. No
        // document finds the publications of another test beside it.
        klasor = gecici.filePath(QString::number(++sayac));
        QDir().mkpath(klasor);
        auto b = std::make_shared<Belge>();
        b->tur = QStringLiteral("teknik_sartname");
        b->diller = js("['tr', 'en']");
        // Each text becomes one paragraph with a derived English text, for example "Amaç" and
        // "Amaç (en)". The approval follows directly, while the reference to the new block is
        // fresh and before the next round adds another block.
        for (const QString& m : metinler) {
            Deger metin = Deger::object();
            metin["tr"] = json::s(m);
            metin["en"] = json::s(m + QStringLiteral(" (en)"));
            Deger& blok = b->blok_ekle(QStringLiteral("paragraf"), std::nullopt, metin);
            b->onayla(kimligi(blok), QStringLiteral("Ali"), QStringLiteral("01.12.2026"));
        }
        // Saving gives the document its place on disk. The publications go into "yayin" beside it
        // and take its name, as in Şartname_R0_TR.pdf, so the file name used here shows up in many
        // expected values.
        b->kaydet(QDir(klasor).filePath(QStringLiteral("Şartname.tnvl")));
        return b;
    }

    // Publishes straight through the core, with no dialog, to create earlier revisions. The notes
    // may be left out for R0; degistir_yayimla supplies them for the later ones.
    void yayimla(Belge& b, const Deger& notlar = Deger())
    {
        // The day is the coming revision plus one: R0 is dated 01.12.2026 and R1 02.12.2026. The
        // fixed leading zero makes this fit for revisions up to R8.
        yayin::yayimla(b, sozluk_bag::sozluk(), yazicilar(), b.dil_listesi(), ADLAR, notlar, false,
                       QStringLiteral("0%1.12.2026").arg(b.sonraki_revizyon() + 1));
    }

    // Changes the Turkish text of block i, approves it and publishes.
    void degistir_yayimla(Belge& b, int i, const QString& metin)
    {
        const QString k = kimligi(b.bloklar[i]);
        // Writing a text takes the block's approval away, so the approval has to come after it and
        // before the publication, or the gate would refuse the block.
        b.metin_yaz(k, QStringLiteral("tr"), metin);
        b.onayla(k, QStringLiteral("Ali"), QStringLiteral("02.12.2026"));
        yayimla(b, js("{'tr': 'Değişti', 'en': 'Changed'}"));
    }

    // The fake shares ownership of the document, so a test can keep its own pointer and change the
    // document behind an open window. The fake has to be declared before the window that refers to
    // it, so that it is destroyed after it.
    std::unique_ptr<Sahte> sahte(std::shared_ptr<Belge> b)
    {
        auto s = std::make_unique<Sahte>();
        s->belge = std::move(b);
        s->ayar = ayar.get();
        s->pdf_ac = true;
        return s;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(gecici.isValid());
        // The environment is set before the glossary is reset, so whatever is loaded after the
        // reset finds these paths.
        qputenv("TS_NUVEL_AILE", QByteArray(NV_AILE_PAKET));
        qputenv("TS_NUVEL_GUNLUK", QFile::encodeName(gecici.filePath(QStringLiteral("gunluk"))));
        sozluk_bag::test::sifirla();
        // An INI file inside the temporary folder keeps the tests away from the settings of the
        // user who runs them, on every platform.
        ayar = std::make_unique<QSettings>(gecici.filePath(QStringLiteral("ayar.ini")), QSettings::IniFormat);
    }

    // Qt Test runs this before every test function and every data row.
    void init()
    {
        ayar->clear();
        // A failing check leaves its test at once, before the test can take its own hook down. The
        // hook may refer to that test's local variables, so it is removed here before the next
        // test can call it.
        pencere::test::acici = nullptr;
    }

    // ------------------------------------------------------------ module functions

    void kisa_data()
    {
        QTest::addColumn<QString>("blok");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("beklenen");
        // The doubled backslash reaches the JSON parser as \n and becomes a real line feed; only
        // the text before it is kept, however large n is.
        QTest::newRow("iki satır") << "{'metin': {'tr': 'Bir\\nİki'}}" << 70 << "Bir";
        QTest::newRow("tam n") << "{'metin': {'tr': 'abcde'}}" << 5 << "abcde";
        // Six characters do not fit into five, so four are kept and the ellipsis takes the fifth
        // place. The result is never longer than n; the row above shows that a text of exactly n
        // stays whole.
        QTest::newRow("n + 1") << "{'metin': {'tr': 'abcdef'}}" << 5 << "abcd…";
        // A block without texts, without a Turkish text or with a null in their place gives an
        // empty string and no error.
        QTest::newRow("metin yok") << "{'tur': 'paragraf'}" << 5 << "";
        QTest::newRow("Türkçe yok") << "{'metin': {'en': 'x'}}" << 5 << "";
        QTest::newRow("metin boş") << "{'metin': null}" << 5 << "";
        // A character outside the basic plane counts once and is never split.
        QTest::newRow("vekil çift") << "{'metin': {'tr': 'a\U0001F600\U0001F600b'}}" << 3 << "a\U0001F600…";
    }

    void kisa()
    {
        QFETCH(QString, blok);
        QFETCH(int, n);
        QFETCH(QString, beklenen);
        // In the surrogate pair row the text has four characters but six UTF-16 units. With n = 3,
        // two characters and the ellipsis remain; counting units would have cut an emoji in half.
        QCOMPARE(rp::_kisa(js(blok), n), beklenen);
    }

    void fark_html()
    {
        // The expected markup of one changed stretch: the first place takes the style, the second
        // the text, which is already escaped.
        const QString S = QStringLiteral("<span style=\"%1\">%2</span>");
        QCOMPARE(rp::fark_html(QString(), QStringLiteral("x")), S.arg(rp::EKLENDI, QStringLiteral("x")));
        // The common "bir " stays outside any span, and the removed word comes before the added
        // one.
        QCOMPARE(rp::fark_html(QStringLiteral("bir iki"), QStringLiteral("bir üç")),
                 QStringLiteral("bir ") + S.arg(rp::SILINDI, QStringLiteral("iki")) +
                     S.arg(rp::EKLENDI, QStringLiteral("üç")));
        // Equal texts give no span, but they are still escaped: both kinds of quotes, the
        // ampersand and the angle brackets become entities, and the line feed becomes a <br>.
        QCOMPARE(rp::fark_html(QStringLiteral("<a & 'b'>\n\"c\""), QStringLiteral("<a & 'b'>\n\"c\"")),
                 QStringLiteral("&lt;a &amp; &#x27;b&#x27;&gt;<br>&quot;c&quot;"));
        // A line break inside an added stretch stays within its span and does not split it in two.
        QCOMPARE(rp::fark_html(QString(), QStringLiteral("a\nb")),
                 S.arg(rp::EKLENDI, QStringLiteral("a<br>b")));
        // Nothing on both sides gives an empty string, not an empty span.
        QCOMPARE(rp::fark_html(QString(), QString()), QString());
    }

    void yazi()
    {
        QCOMPARE(rp::_yazi(Deger()), QString());
        // A string is shown bare, without the quotes it would have as JSON. Null gives nothing,
        // and other values appear as JSON text with their key order and Turkish letters kept.
        QCOMPARE(rp::_yazi(js("'metin'")), QStringLiteral("metin"));
        QCOMPARE(rp::_yazi(js("{'tr': 'Çelik', 'en': 'Steel', 'n': [1, true, null]}")),
                 QStringLiteral("{\"tr\": \"Çelik\", \"en\": \"Steel\", \"n\": [1, true, null]}"));
        QCOMPARE(rp::_yazi(js("2")), QStringLiteral("2"));
    }

    // ------------------------------------------------------------ publish dialog

    void ilk_yayin()
    {
        auto b = sartname();
        // This document type is what adds the second sentence, about the guide blocks, to the
        // delivery note checked below.
        b->tur = sivren_bag::TUR;
        b->diller = js("['tr']");
        ayar->setValue(QStringLiteral("onaylayan"), QStringLiteral("Veli"));
        // Put there so that it can be ignored: a preparer in the settings must not reach the
        // dialog.
        ayar->setValue(QStringLiteral("hazirlayan"), QStringLiteral("Eski"));
        auto ana = sahte(b);
        rp::YayinPenceresi p(*ana);
        p.show();
        QCOMPARE(p.windowTitle(), QStringLiteral("Yayımla — R0"));
        bool satir_var = false;
        // The revision line has no member of its own, so it is looked for among all labels by its
        // exact text.
        for (QLabel* l : p.findChildren<QLabel*>())
            satir_var |= l->text() == QStringLiteral("<b>Yayımlanacak revizyon: R0</b> (ilk yayın)");
        QVERIFY(satir_var);
        // With no earlier publication there is nothing to compare with, so the difference line
        // stays empty.
        QCOMPARE(p.fark_etiket->text(), QString());
        QCOMPARE(p.teslim_etiket->text(),
                 QStringLiteral("Karvo belge bilgisi alınmadı: Karvo'e teslim dosyası yazılmaz (Dosya ▸ Karvo belge "
                                "bilgisini al…).\nKılavuz blokları (Sivren için) de yazılır: yayin\\Şartname_R0.tkb.json."));
        QVERIFY(p.terim_etiket->isHidden());
        // Turkish only: one box, one note row.
        QCOMPARE(p.diller.size(), 1);
        QCOMPARE(p.notlar.size(), 1);
        QCOMPARE(p.diller[0].second->text(), QStringLiteral("Türkçe"));
        // A code outside the table is shown upper-cased (the core gate refuses
        // such a language, so no dialog is built for one here).
        QCOMPARE(rp::dil_etiketi(QStringLiteral("de")), QStringLiteral("DE"));
        QCOMPARE(rp::dil_etiketi(QStringLiteral("en")), QStringLiteral("İngilizce"));
        for (const auto& [kod, alan] : p.notlar)
            QCOMPARE(alan->placeholderText(), QStringLiteral("İlk yayında isteğe bağlı (\"İlk yayın\")"));
        // Preparer and checker never come from the settings; the approver does.
        QCOMPARE(p.adlar[0].second->text(), QString());
        QCOMPARE(p.adlar[1].second->text(), QString());
        // The name fields keep a fixed order: 0 is the preparer, 1 the checker and 2 the approver.
        // The other tests rely on these positions.
        QCOMPARE(p.adlar[2].second->text(), QStringLiteral("Veli"));
        ekran(&p, QStringLiteral("yayin_ilk"));

        // Another type: the first sentence only.
        auto b2 = sartname();
        // A second document with its own fake, so the type set on the first one cannot influence
        // this dialog.
        auto ana2 = sahte(b2);
        rp::YayinPenceresi p2(*ana2);
        QCOMPARE(p2.teslim_etiket->text(),
                 QStringLiteral("Karvo belge bilgisi alınmadı: Karvo'e teslim dosyası yazılmaz (Dosya ▸ Karvo belge "
                                "bilgisini al…)."));
    }

    void girdiler()
    {
        auto b = sartname();
        // A cover name wins over the setting.
        b->kapak["onaylayan"] = "Kapaktaki";
        ayar->setValue(QStringLiteral("onaylayan"), QStringLiteral("Veli"));
        auto ana = sahte(b);
        rp::YayinPenceresi p(*ana);
        QCOMPARE(p.adlar[2].second->text(), QStringLiteral("Kapaktaki"));
        // A name cleared by hand has to stay empty; neither the cover nor the setting may step in
        // again when the inputs are read.
        p.adlar[2].second->clear();
        p.adlar[0].second->setText(QStringLiteral("  Ali "));
        p.adlar[1].second->setText(QStringLiteral("   "));
        p.notlar[1].second->setText(QStringLiteral(" Note "));
        // With every box cleared the gate has something to object to, yet girdiler still has to
        // report exactly what the fields hold.
        for (const auto& [kod, kutu] : p.diller)
            kutu->setChecked(false);
        p.docx->setChecked(true);
        const rp::PublishInputs g = p.girdiler();
        QCOMPARE(g.diller, QStringList());
        QCOMPARE(ortak::duz(g.adlar), QStringLiteral("{\"hazirlayan\": \"Ali\", \"kontrol_eden\": \"\", \"onaylayan\": \"\"}"));
        // Notes that are empty after trimming are left out, so the Turkish key is missing here.
        // The names keep all three keys, even when empty.
        QCOMPARE(ortak::duz(g.notlar), QStringLiteral("{\"en\": \"Note\"}"));
        QVERIFY(g.docx);
    }

    void denetim()
    {
        // The second block's first line has 52 characters, more than the 50 that a row shows: 49
        // of them and the ellipsis. Its second line must not appear in the row at all.
        auto b = sartname({QStringLiteral("Amaç"), QString(52, QLatin1Char('x')) + QStringLiteral("\nikinci")});
        const QString uzun = kimligi(b->bloklar[1]);
        b->metin_yaz(uzun, QStringLiteral("en"), QStringLiteral("changed"));  // no longer approved
        auto ana = sahte(b);
        rp::YayinPenceresi p(*ana);
        p.show();
        // No names yet: the unapproved block and both required names.
        QCOMPARE(ogeler(p.sorunlar),
                 QStringList({QString(49, QLatin1Char('x')) + QStringLiteral("… — Blok onaylı değil."),
                              QStringLiteral("Hazırlayan adı yazılmadı."), QStringLiteral("Onaylayan adı yazılmadı.")}));
        // Three rows: the block first, then the two missing names. The missing checker is not
        // counted.
        QCOMPARE(p.sorun_etiket->text(), QStringLiteral("Denetim: 3 sorun (çift tıklayınca bloğa gider)."));
        QVERIFY(!p.yayimla_dugme->isEnabled());

        // A typed name counts only after Return.
        QLineEdit* hazirlayan = p.adlar[0].second;
        hazirlayan->setFocus();
        QTest::keyClicks(hazirlayan, QStringLiteral("Ali"));
        // Typing alone does not run the gate, so the list still has its old rows. After Return the
        // preparer's row goes, and the block and the approver remain.
        QCOMPARE(p.sorunlar->count(), 3);
        QTest::keyClick(hazirlayan, Qt::Key_Return);
        QCOMPARE(p.sorunlar->count(), 2);

        // The docx box runs no gate: a name set without Return stays unseen.
        p.adlar[2].second->setText(QStringLiteral("Ayşe"));
        // setText does not end the editing as Return does, and this box does not run the gate
        // either, so the approver's row stays although the name is already in the field.
        p.docx->setChecked(true);
        QCOMPARE(p.sorunlar->count(), 2);

        // Clearing the last language box lists the missing language at once.
        p.diller[0].second->setChecked(false);
        QCOMPARE(p.sorunlar->count(), 1);  // the approver now counts
        // With no language left the gate reports that in place of checking an output, which is why
        // the test looks for this one row and not for a full list.
        p.diller[1].second->setChecked(false);
        QVERIFY(ogeler(p.sorunlar).contains(QStringLiteral("Yayın dili seçilmedi.")));
        QVERIFY(!p.yayimla_dugme->isEnabled());
        ekran(&p, QStringLiteral("yayin_denetim"));
        // A row without a block does nothing.
        const QList<QListWidgetItem*> genel =
            p.sorunlar->findItems(QStringLiteral("Yayın dili seçilmedi."), Qt::MatchExactly);
        QCOMPARE(genel.size(), 1);
        // A row that belongs to a block carries the block's id under UserRole; a general row
        // carries nothing, and that is how a double click tells them apart.
        QVERIFY(!genel[0]->data(Qt::UserRole).isValid());
        emit p.sorunlar->itemDoubleClicked(genel[0]);
        QVERIFY(p.isVisible());
        // Ticking the languages again brings the block's row back to the top, where the clicks
        // below expect it.
        p.diller[0].second->setChecked(true);
        p.diller[1].second->setChecked(true);

        // One with a block rejects, then selects.
        const QRect yer = p.sorunlar->visualItemRect(p.sorunlar->item(0));
        // The plain click comes first because the view reports a double click only for the row
        // that was pressed before it.
        QTest::mouseClick(p.sorunlar->viewport(), Qt::LeftButton, {}, yer.center());
        QTest::mouseDClick(p.sorunlar->viewport(), Qt::LeftButton, {}, yer.center());
        QVERIFY(!p.isVisible());
        QCOMPARE(p.result(), int(QDialog::Rejected));
        // Selecting happens in the main window, which receives the id of the block and not its row
        // number. Nothing may have been published on the way.
        QCOMPARE(ana->secilen, QStringList{uzun});
        QVERIFY(ana->yayimlar.isEmpty());
    }

    void yayimla_dugmesi()
    {
        auto ana = sahte(sartname());
        rp::YayinPenceresi p(*ana);
        p.show();
        p.adlar[0].second->setText(QStringLiteral("Ali"));
        p.adlar[2].second->setText(QStringLiteral("Ayşe"));
        p.notlar[0].second->setText(QStringLiteral("İlk"));
        // The names were set from code, which runs no check, so the gate is run by hand before the
        // button can become enabled.
        p.denetle();
        QCOMPARE(p.sorunlar->count(), 0);
        QCOMPARE(p.sorun_etiket->text(), QStringLiteral("Denetim: yayımlanabilir."));
        QVERIFY(p.yayimla_dugme->isEnabled());

        // None back: the dialog keeps its inputs and rows.
        QTest::mouseClick(p.yayimla_dugme, Qt::LeftButton);
        QVERIFY(p.isVisible());
        QCOMPARE(ana->yayimlar.size(), 1);
        // This refers into the fake's list. The second click further down appends to that list and
        // may move its entries, so g is used only before it.
        const rp::PublishInputs& g = ana->yayimlar[0];
        QCOMPARE(g.diller, QStringList({QStringLiteral("tr"), QStringLiteral("en")}));
        QCOMPARE(ortak::duz(g.adlar),
                 QStringLiteral("{\"hazirlayan\": \"Ali\", \"kontrol_eden\": \"\", \"onaylayan\": \"Ayşe\"}"));
        QCOMPARE(ortak::duz(g.notlar), QStringLiteral("{\"tr\": \"İlk\"}"));
        QVERIFY(!g.docx);
        QCOMPARE(p.adlar[0].second->text(), QStringLiteral("Ali"));

        // A record back: accepted.
        ana->yayim_sonucu = js("{'revizyon': 0}");
        // The same inputs are sent a second time; only the answer of the main window differs, and
        // that alone decides whether the dialog closes.
        QTest::mouseClick(p.yayimla_dugme, Qt::LeftButton);
        QVERIFY(!p.isVisible());
        QCOMPARE(p.result(), int(QDialog::Accepted));
    }

    // Return ends a field and reruns the gate, nothing more: no button of the
    // dialog is a default one, and "Yayımla" publishes only when clicked or
    // pressed with Space.
    void enter_yayimlamaz()
    {
        auto ana = sahte(sartname());
        ana->yayim_sonucu = js("{'revizyon': 0}");
        rp::YayinPenceresi p(*ana);
        p.show();
        // Focus and key events are dependable only once the window is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        p.adlar[0].second->setText(QStringLiteral("Ali"));
        QLineEdit* onaylayan = p.adlar[2].second;
        onaylayan->setFocus();
        QTest::keyClicks(onaylayan, QStringLiteral("Veli"));
        // Both names are in their fields by now, but no check has run since the dialog opened.
        QVERIFY(!p.yayimla_dugme->isEnabled());
        QTest::keyClick(onaylayan, Qt::Key_Return);
        QCOMPARE(p.sorun_etiket->text(), QStringLiteral("Denetim: yayımlanabilir."));
        QVERIFY(p.yayimla_dugme->isEnabled());
        // The button is enabled at this point, so a Return or keypad Enter that reached it would
        // really publish. The keypad key has its own code and is tried separately.
        QTest::keyClick(p.notlar[0].second, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(p.yayimla_dugme, Qt::Key_Return);
        QVERIFY(p.isVisible());
        QVERIFY(ana->yayimlar.isEmpty());

        // Qt makes push buttons in a dialog autoDefault unless told otherwise. A button added
        // later without switching that off would answer to Return again, and this loop catches it.
        for (QPushButton* d : p.findChildren<QPushButton*>())
            QVERIFY(!d->isDefault() && !d->autoDefault());
        QTest::keyClick(p.yayimla_dugme, Qt::Key_Space);
        QCOMPARE(ana->yayimlar.size(), 1);
        QVERIFY(!p.isVisible());
        QCOMPARE(p.result(), int(QDialog::Accepted));
    }

    // A language without output labels: the dialog opens with its code in
    // capitals, the gate refuses that language alone, and Turkish alone can
    // be published.
    void desteklenmeyen_dil()
    {
        auto b = sartname();
        // The blocks have no German text at all. Even so, the sentence about the language is
        // expected to be the only row, with no further one for each missing text.
        b->diller = js("['tr', 'de']");
        auto ana = sahte(b);
        rp::YayinPenceresi p(*ana);
        p.show();
        QCOMPARE(p.diller.size(), 2);
        QCOMPARE(p.diller[1].second->text(), QStringLiteral("DE"));
        bool not_satiri = false;
        // The label is made with the form row and has no member, so it is found by its text.
        for (QLabel* l : p.findChildren<QLabel*>())
            not_satiri |= l->text() == QStringLiteral("Değişiklik notu (DE):");
        QVERIFY(not_satiri);
        p.adlar[0].second->setText(QStringLiteral("Ali"));
        p.adlar[2].second->setText(QStringLiteral("Ayşe"));
        p.denetle();
        QCOMPARE(ogeler(p.sorunlar),
                 QStringList{QStringLiteral(
                     "DE dilinde yayımlanamaz: program yalnız Türkçe (TR) ve İngilizce (EN) çıktı yazar.")});
        QVERIFY(!p.yayimla_dugme->isEnabled());

        // A real click clears the box and runs the gate through the same path a user takes;
        // English is not in this document's list and so is not asked for.
        QTest::mouseClick(p.diller[1].second, Qt::LeftButton);
        QCOMPARE(p.sorun_etiket->text(), QStringLiteral("Denetim: yayımlanabilir."));
        QTest::mouseClick(p.yayimla_dugme, Qt::LeftButton);
        QCOMPARE(ana->yayimlar.size(), 1);
        QCOMPARE(ana->yayimlar[0].diller, QStringList{QStringLiteral("tr")});
    }

    // Language codes as the document holds them: each shown once, "&" shown
    // as itself and never a mnemonic, tags as written; the gate's sentence
    // for what cannot be published, none beginning with a blank.
    void dil_kodlari_data()
    {
        QTest::addColumn<QStringList>("belgede");
        QTest::addColumn<QStringList>("adlar");  // the names shown, in order
        QTest::addColumn<QStringList>("notta");  // the names in the note labels' parentheses
        QTest::addColumn<QString>("sorun");
        // Begins with a blank because it follows a colon in each sentence it is joined to.
        const QString YALNIZ = QStringLiteral(" program yalnız Türkçe (TR) ve İngilizce (EN) çıktı yazar.");
        // The repeated code gets a single box. It cannot be cleared without clearing Turkish
        // itself, so the document has to be corrected and the last step of the test skips this
        // row.
        QTest::newRow("tekrar") << QStringList{"tr", "tr"} << QStringList{"Türkçe"} << QStringList{"Türkçe"}
                                << QStringLiteral("Belgenin dil listesinde TR birden çok kez geçiyor; belge dosyasındaki "
                                                  "\"diller\" listesi düzeltilmeden yayımlanamaz.");
        // The two columns differ here: the box shows the name with its own parentheses, but the
        // note label already has a pair, so a plain copy would read "((boş kod))".
        QTest::newRow("bos") << QStringList{"tr", ""} << QStringList{"Türkçe", "(boş kod)"}
                             << QStringList{"Türkçe", "boş kod"}
                             << QStringLiteral("Boş dil koduyla yayımlanamaz:") + YALNIZ;
        // Codes without a name of their own are shown in capitals, so "a&b" becomes "A&B" and
        // still has an ampersand that Qt could take for a shortcut mark.
        QTest::newRow("ve") << QStringList{"tr", "a&b"} << QStringList{"Türkçe", "A&B"} << QStringList{"Türkçe", "A&B"}
                            << QStringLiteral("A&B dilinde yayımlanamaz:") + YALNIZ;
        QTest::newRow("etiket") << QStringList{"tr", "<b>x</b>"} << QStringList{"Türkçe", "<B>X</B>"}
                                << QStringList{"Türkçe", "<B>X</B>"}
                                << QStringLiteral("<B>X</B> dilinde yayımlanamaz:") + YALNIZ;
    }
    void dil_kodlari()
    {
        QFETCH(QStringList, belgede);
        QFETCH(QStringList, adlar);
        QFETCH(QStringList, notta);
        QFETCH(QString, sorun);
        auto b = sartname();
        b->diller = Deger::array();
        for (const QString& d : belgede)
            b->diller.push_back(json::s(d));
        auto ana = sahte(b);
        rp::YayinPenceresi p(*ana);
        p.adlar[0].second->setText(QStringLiteral("Ali"));
        p.adlar[2].second->setText(QStringLiteral("Ayşe"));
        // The names were set from code, so the gate is run by hand; after this, what remains in
        // the list can only be due to the languages.
        p.denetle();
        p.show();

        QCOMPARE(p.diller.size(), adlar.size());
        QCOMPARE(p.notlar.size(), adlar.size());
        const auto* form = p.findChild<QFormLayout*>();
        QVERIFY(form);
        for (qsizetype i = 0; i < adlar.size(); ++i) {
            const QCheckBox* kutu = p.diller[i].second;
            // Qt underlines the letter after a single ampersand and hides the sign itself, so the
            // text of the box has to carry the escaped form to show "A&B".
            QCOMPARE(kutu->text(), pencere::ve_isaretli(adlar[i]));
            QVERIFY2(QKeySequence::mnemonic(kutu->text()).isEmpty(), qPrintable(kutu->text()));
            auto* etiket = qobject_cast<QLabel*>(form->labelForField(p.notlar[i].second));
            QVERIFY(etiket);
            QCOMPARE(etiket->text(),
                     pencere::ve_isaretli(QStringLiteral("Değişiklik notu (") + notta[i] + QStringLiteral("):")));
            QVERIFY2(!etiket->text().contains(QStringLiteral("((")), qPrintable(etiket->text()));
            // Left to its default, a label decides by itself whether a text is rich, and
            // "<B>X</B>" would then be shown in bold without its tags.
            QCOMPARE(etiket->textFormat(), Qt::PlainText);
            // The buddy matters for the ampersand too: a QLabel turns the escaped form back into
            // one sign only when it has a buddy. Without one, both signs would be seen.
            QCOMPARE(etiket->buddy(), p.notlar[i].second);
            QVERIFY(QKeySequence::mnemonic(etiket->text()).isEmpty());
        }
        QCOMPARE(ogeler(p.sorunlar), QStringList{sorun});
        QVERIFY(!p.yayimla_dugme->isEnabled());
        // The name of the data row is part of the file name, so the four pictures do not overwrite
        // each other.
        ekran(&p, QStringLiteral("yayin_dil_") + QString::fromLatin1(QTest::currentDataTag()));

        // Nothing is published; a code that can be left out is, and the rest publishes.
        QTest::mouseClick(p.yayimla_dugme, Qt::LeftButton);
        QVERIFY(ana->yayimlar.isEmpty());
        // Only rows with a second box can go on: clearing it leaves plain Turkish, which passes.
        if (p.diller.size() > 1) {
            QTest::mouseClick(p.diller[1].second, Qt::LeftButton);
            QCOMPARE(p.sorun_etiket->text(), QStringLiteral("Denetim: yayımlanabilir."));
        }
    }

    // What the document and its imports hold is shown as written: plain text,
    // and escaped inside the one label that is rich text.
    void kullanici_metni_duz_yazi()
    {
        auto b = sartname();
        yayimla(*b);
        // The stored date is changed after publishing, as if the document had come from elsewhere
        // with markup in it.
        b->yayinlar.back()["tarih"] = "<b>01.12.2026</b>";
        b->karvo = js("{'belgeler': {'tr': {'belge_no': '<i>BLG-1</i>'}}}");
        auto ana = sahte(b);
        rp::YayinPenceresi p(*ana);
        p.show();
        int zengin = 0;
        for (QLabel* l : p.findChildren<QLabel*>()) {
            // This label needs its own bold tags, so it stays rich text and the foreign date
            // inside it has to be escaped.
            if (l->text().startsWith(QStringLiteral("<b>Yayımlanacak revizyon: R1</b>"))) {
                ++zengin;
                QCOMPARE(l->textFormat(), Qt::RichText);
                QCOMPARE(l->text(), QStringLiteral("<b>Yayımlanacak revizyon: R1</b> (son yayın R0, "
                                                   "&lt;b&gt;01.12.2026&lt;/b&gt;)"));
            } else if (l->text().contains(QLatin1Char('<'))) {
                // Any other label showing an angle bracket has to be fixed to plain text,
                // whichever label it is. A label added later is covered as well.
                QCOMPARE(l->textFormat(), Qt::PlainText);
            }
        }
        // Guards the loop itself: if the revision line were missing or worded differently, the
        // checks inside the branch above would silently not run.
        QCOMPARE(zengin, 1);
        QCOMPARE(p.teslim_etiket->textFormat(), Qt::PlainText);
        QVERIFY(p.teslim_etiket->text().contains(QStringLiteral("(TR <i>BLG-1</i>)")));
        for (QLabel* l : {p.fark_etiket, p.terim_etiket, p.sorun_etiket})
            QCOMPARE(l->textFormat(), Qt::PlainText);
        ekran(&p, QStringLiteral("yayin_duz_yazi"));
    }

    // Each check reads the document as it is then: a change between two
    // checks shows in the second, and undoing it clears it again.
    void denetim_belgeyi_izler()
    {
        auto b = sartname();
        auto ana = sahte(b);
        rp::YayinPenceresi p(*ana);
        // The names are never filled in, so this list is not empty. The last comparison therefore
        // shows that exactly the earlier rows return.
        const QStringList once = ogeler(p.sorunlar);
        const QString k = kimligi(b->bloklar[0]);
        // Refers to a term that the glossary does not hold. The block is approved again right
        // after, so the only new problem is the unknown term and not a lost approval.
        b->metin_yaz(k, QStringLiteral("tr"), QStringLiteral("{terim:Uçan Halı}"));
        b->onayla(k, QStringLiteral("Ali"), QStringLiteral("02.12.2026"));
        p.denetle();
        QVERIFY2(ogeler(p.sorunlar).join(QLatin1Char('\n')).contains(QStringLiteral("Uçan Halı")),
                 qPrintable(ogeler(p.sorunlar).join(QLatin1Char('\n'))));
        b->metin_yaz(k, QStringLiteral("tr"), QStringLiteral("Amaç"));
        b->onayla(k, QStringLiteral("Ali"), QStringLiteral("02.12.2026"));
        p.denetle();
        QCOMPARE(ogeler(p.sorunlar), once);
    }

    void yayinli()
    {
        auto b = sartname();
        yayimla(*b);
        degistir_yayimla(*b, 0, QStringLiteral("Amaç 2"));
        // Only this change is newer than R1. The change to block 0 went into R1, so "1 değişen"
        // also shows that the comparison is with the last publication and not with the first.
        b->metin_yaz(kimligi(b->bloklar[1]), QStringLiteral("tr"), QStringLiteral("Pres 300 t."));
        // A record without a date must not stop the dialog; the place after the comma simply stays
        // empty, as in "(son yayın R1, )".
        b->yayinlar.back().erase("tarih");
        auto ana = sahte(b);
        rp::YayinPenceresi p(*ana);
        QCOMPARE(p.windowTitle(), QStringLiteral("Yayımla — R2"));
        bool satir_var = false;
        for (QLabel* l : p.findChildren<QLabel*>())
            satir_var |= l->text() == QStringLiteral("<b>Yayımlanacak revizyon: R2</b> (son yayın R1, )");
        QVERIFY(satir_var);
        QCOMPARE(p.fark_etiket->text(),
                 QStringLiteral("Son yayına göre: 1 değişen, 0 eklenen, 0 silinen, 0 yeri değişen blok, 0 kapak alanı. "
                                "Ayrıntı: Revizyon ▸ Revizyonlar ve karşılaştırma."));
        QCOMPARE(p.notlar[0].second->placeholderText(), QStringLiteral("Ne değişti?"));
    }

    // Opening the dialog clears away what a publication cut off before its
    // record was saved left behind. That state is made as a kill leaves it:
    // the files of that moment are kept and put back after the rollback.
    void yarim_kalan_yayin()
    {
        auto b = sartname();
        yayimla(*b);
        const QString k = kimligi(b->bloklar[0]);
        b->metin_yaz(k, QStringLiteral("tr"), QStringLiteral("Amaç 2"));
        b->onayla(k, QStringLiteral("Ali"), QStringLiteral("02.12.2026"));
        QHash<QString, QByteArray> anlik;
        // The core calls this hook with the name of each stage it reaches. Only the one just
        // before the record is saved is of interest; the others pass through.
        yayin::test::durak_ayarla([&](const QString& nokta) {
            if (nokta != QLatin1String("kayittan_once"))
                return;
            // Hidden files are collected too, since the working files of a publication are hidden
            // ones. Lock files are left out.
            for (const QString& d : {klasor, klasor + QStringLiteral("/yayin")})
                for (const QFileInfo& f : QDir(d).entryInfoList(QDir::Files | QDir::Hidden))
                    if (f.suffix() != QLatin1String("lock"))
                        anlik.insert(f.absoluteFilePath(), ortak::dosya_oku(f.absoluteFilePath()));
            // The exception ends the publication here, and the core then rolls back what it has
            // written. The copies taken above are the state before that rollback.
            throw std::runtime_error("kesildi");
        });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, yayimla(*b, js("{'tr': 'Değişti', 'en': 'Changed'}")));
        // The hook refers to local variables and throws, so it has to go before anything else
        // publishes.
        yayin::test::durak_ayarla({});
        // Only files that the rollback removed are written back. Those still there are left as
        // they are.
        for (auto it = anlik.cbegin(); it != anlik.cend(); ++it)
            if (!QFileInfo::exists(it.key()))
                ortak::dosya_yaz(it.key(), it.value());
        const QDir yk(klasor + QStringLiteral("/yayin"));
        // Makes sure the cut-off state was really rebuilt; without this file the checks after
        // opening the dialog would prove nothing.
        QVERIFY(yk.exists(QStringLiteral("Şartname_R1_TR.pdf")));
        const QByteArray r0 = ortak::dosya_oku(yk.filePath(QStringLiteral("Şartname_R0_TR.pdf")));

        auto ana = sahte(b);
        // The constructor alone has to do the clearing; the dialog is not shown and no button is
        // pressed.
        rp::YayinPenceresi p(*ana);
        // Still R1, because the record of the cut-off publication was never saved.
        QCOMPARE(p.windowTitle(), QStringLiteral("Yayımla — R1"));
        // R0 has to survive while the R1 files go. Hidden files are listed as well, so a leftover
        // working file would make the lists differ.
        QCOMPARE(yk.entryList(QDir::Files | QDir::Hidden),
                 QStringList({QStringLiteral("Şartname_R0_EN.pdf"), QStringLiteral("Şartname_R0_TR.pdf")}));
        QCOMPARE(ortak::dosya_oku(yk.filePath(QStringLiteral("Şartname_R0_TR.pdf"))), r0);
        QCOMPARE(QDir(klasor).entryList({QStringLiteral(".*yayimlaniyor*")}, QDir::Files | QDir::Hidden),
                 QStringList());
    }

    void karvo_notu()
    {
        // The type stays as sartname sets it, so the note has no second sentence about guide
        // blocks. With the numbers present it names the delivery file and one number per language.
        auto b = sartname();
        b->karvo = js("{'belgeler': {'tr': {'belge_no': 'BLG-1'}, 'en': {'belge_no': 'BLG-2'}}}");
        auto ana = sahte(b);
        rp::YayinPenceresi p(*ana);
        QCOMPARE(p.teslim_etiket->text(),
                 QStringLiteral("Karvo'e teslim dosyası da yazılır: yayin\\Şartname_R0.tbt.json (TR BLG-1 · EN BLG-2); "
                                "Karvo'de Belge Kütüphanesi ▸ NUVEL / Sivren yayınını al."));
    }

    // ------------------------------------------------------------ revisions window

    void revizyonlar()
    {
        auto b = sartname();
        yayimla(*b);
        degistir_yayimla(*b, 0, QStringLiteral("Amaç 2"));
        // Gives three publications, R0 to R2. They take rows 0 to 2 of the table and the same
        // positions in both choices.
        degistir_yayimla(*b, 1, QStringLiteral("Pres 250 t."));
        // The records as a hand might have left them: an English-only note, no approver.
        b->yayinlar[1]["not"] = js("{'en': 'Changed'}");
        b->yayinlar[1]["adlar"].erase("onaylayan");
        // Working state: two changed blocks, one cover value.
        b->metin_yaz(kimligi(b->bloklar[0]), QStringLiteral("tr"), QStringLiteral("Amaç <a & 'b'>\nson"));
        b->metin_yaz(kimligi(b->bloklar[1]), QStringLiteral("tr"), QStringLiteral("Pres 300 t."));
        // A cover field that the program has no name for is still listed, under its own key.
        b->kapak["zz_bilinmeyen"] = "x";
        auto ana = sahte(b);
        rp::RevizyonPenceresi p(*ana);
        p.show();
        QCOMPARE(p.windowTitle(), QStringLiteral("Revizyonlar ve karşılaştırma"));
        QCOMPARE(p.yayinlar->rowCount(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(p.yayinlar->item(i, 0)->text(), QStringLiteral("R%1").arg(i));
        QCOMPARE(p.yayinlar->item(0, 2)->text(), QStringLiteral("TR EN"));
        // The note column shows the Turkish note, so a record with only an English one leaves it
        // empty. Column 4 is the preparer and column 5 the approver, here missing from the record.
        QCOMPARE(p.yayinlar->item(1, 3)->text(), QString());
        QCOMPARE(p.yayinlar->item(1, 5)->text(), QString());
        QCOMPARE(p.yayinlar->item(2, 4)->text(), QStringLiteral("Ali"));
        // On opening, the window compares the latest publication with the working state.
        QCOMPARE(p.eski->currentText(), QStringLiteral("R2"));
        QCOMPARE(p.yeni->currentText(), QStringLiteral("Çalışma hâli"));
        QCOMPARE(p.yeni->currentData().toInt(), rp::RevizyonPenceresi::CALISMA);
        QCOMPARE(p.ozet->text(),
                 QStringLiteral("R2 ↔ Çalışma hâli: 2 değişen, 0 eklenen, 0 silinen, 0 yeri değişen blok, 1 kapak alanı."));
        // Blocks come first and cover fields last. A row shows only the first line of a text, with
        // its tags as written.
        const QStringList liste = ogeler(p.degisiklikler);
        QCOMPARE(liste.size(), 3);
        QCOMPARE(liste[0], QStringLiteral("Değişti · Paragraf: Amaç <a & 'b'>"));
        QCOMPARE(liste[2], QStringLiteral("Kapak · zz_bilinmeyen"));
        // The first change is shown: its texts literally, line feed as a break.
        QVERIFY(p.ayrinti->toPlainText().contains(QStringLiteral("<a & 'b'>\nson")));
        // The field is missing in R2 and "x" now, so its text is one added stretch with no removed
        // one before it.
        const QString html = p.goster(p.degisiklikler->item(2));
        QCOMPARE(html, QStringLiteral("<p><b>zz_bilinmeyen</b></p><p><span style=\"%1\">x</span></p>").arg(rp::EKLENDI));
        QCOMPARE(p.goster(nullptr), QString());
        ekran(&p, QStringLiteral("revizyonlar"));

        // The same revision on both sides; then a later one on the older side.
        p.eski->setCurrentIndex(1);
        p.yeni->setCurrentIndex(1);
        // Changing a choice does not compare; the old rows stay until karsilastir runs.
        QCOMPARE(ogeler(p.degisiklikler).size(), 3);  // nothing until pressed
        p.karsilastir();
        QCOMPARE(p.ozet->text(), QStringLiteral("R1 ↔ R1: fark yok."));
        QCOMPARE(p.degisiklikler->count(), 0);

        // A cover double click keeps the window; a block that exists accepts, then selects.
        p.eski->setCurrentIndex(2);
        // Three publications fill positions 0 to 2, so position 3 is the working state.
        p.yeni->setCurrentIndex(3);
        p.karsilastir();
        emit p.degisiklikler->itemDoubleClicked(p.degisiklikler->item(2));
        QVERIFY(p.isVisible());
        QVERIFY(ana->secilen.isEmpty());
        emit p.degisiklikler->itemDoubleClicked(p.degisiklikler->item(0));
        QVERIFY(!p.isVisible());
        QCOMPARE(p.result(), int(QDialog::Accepted));
        QCOMPARE(ana->secilen, QStringList{kimligi(b->bloklar[0])});
    }

    void karsilastirma_ayrinti()
    {
        auto b = sartname();
        yayimla(*b);
        const QString k0 = kimligi(b->bloklar[0]);
        // R1: block 0's kind changed, a Turkish-only block added.
        Deger& ilk = b->blok(k0);
        // The kind is written straight into the block and not through a method such as metin_yaz,
        // so the document is told beforehand and the block is approved again afterwards.
        b->_degisecek(ilk);
        ilk["tur"] = "madde";
        b->onayla(k0, QStringLiteral("Ali"), QStringLiteral("02.12.2026"));
        Deger& yeni = b->blok_ekle(QStringLiteral("paragraf"), std::nullopt, js("{'tr': 'Yeni'}"));
        // The id is copied at once, because the reference to the new block should not be relied on
        // after further changes to the document.
        const QString k2 = kimligi(yeni);
        // The new block has no English text. With Turkish as the only language, the gate has no
        // reason to ask for one.
        b->diller = js("['tr']");
        b->onayla(k2, QStringLiteral("Ali"), QStringLiteral("02.12.2026"));
        yayin::yayimla(*b, sozluk_bag::sozluk(), yazicilar(), {QStringLiteral("tr")}, ADLAR,
                       js("{'tr': 'Değişti'}"), false, QStringLiteral("02.12.2026"));
        auto ana = sahte(b);
        rp::RevizyonPenceresi p(*ana);
        p.eski->setCurrentIndex(0);
        p.yeni->setCurrentIndex(1);
        const fark::RevisionDiff f = p.karsilastir();
        // A changed block is named by its kind on the newer side: "madde" here, and "Paragraf"
        // once the sides are swapped below.
        QCOMPARE(ogeler(p.degisiklikler),
                 QStringList({QStringLiteral("Değişti · madde: Amaç"), QStringLiteral("Eklendi · Paragraf: Yeni")}));
        // The texts are equal, so only the kind is shown, with the old value before the new one.
        QCOMPARE(p.goster(p.degisiklikler->item(0)),
                 QStringLiteral("<p><b>tur</b><br><span style=\"%1\">paragraf</span><span style=\"%2\">madde</span></p>")
                     .arg(rp::SILINDI, rp::EKLENDI));
        // An added block shows its texts alone; there is no English heading because the block has
        // no English text.
        QCOMPARE(p.goster(p.degisiklikler->item(1)),
                 QStringLiteral("<p><b>Türkçe</b><br><span style=\"%1\">Yeni</span></p>").arg(rp::EKLENDI));

        // Reversed sides reverse the kinds.
        p.eski->setCurrentIndex(1);
        p.yeni->setCurrentIndex(0);
        p.karsilastir();
        QCOMPARE(ogeler(p.degisiklikler),
                 QStringList({QStringLiteral("Değişti · Paragraf: Amaç"), QStringLiteral("Silindi · Paragraf: Yeni")}));
        // The same block counts as removed when the older revision is on the right, so its text
        // takes the other style.
        QCOMPARE(p.goster(p.degisiklikler->item(1)),
                 QStringLiteral("<p><b>Türkçe</b><br><span style=\"%1\">Yeni</span></p>").arg(rp::SILINDI));

        // A damaged publication: the comparison fails to the guard, the list stays.
        b->yayinlar[0]["bloklar"][0][1] = 99;
        // Both sides are R0 now, so the comparison has to read the damaged record.
        p.eski->setCurrentIndex(0);
        QPushButton* dugme = nullptr;
        for (QPushButton* d : p.findChildren<QPushButton*>())
            if (d->text() == QStringLiteral("Karşılaştır"))
                dugme = d;
        QVERIFY(dugme);
        // The click is needed rather than a direct call: the button runs the comparison under the
        // guard, which turns the exception into a warning. Called directly, it would end the test.
        QTest::mouseClick(dugme, Qt::LeftButton);
        // The two rows of the last good comparison are still there, so the list is not emptied
        // before the new comparison has succeeded.
        QCOMPARE(p.degisiklikler->count(), 2);
        QCOMPARE(ana->uyarilar.size(), 1);
        QVERIFY(ana->uyarilar[0].contains(QStringLiteral("belgede yok (dosya bozuk).")));
        Q_UNUSED(f);
    }

    // Return in the table, the change list or a choice presses no button.
    void revizyonlar_enter()
    {
        auto b = sartname();
        yayimla(*b);
        auto ana = sahte(b);
        QStringList acilan;
        // Stands in for the system's own way of opening files, so that the test starts no PDF
        // viewer and can count the attempts.
        pencere::test::acici = [&](const QString& yol) {
            acilan << yol;
            return true;
        };
        rp::RevizyonPenceresi p(*ana);
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        p.yayinlar->setFocus();
        // With a publication chosen, a button pressed by mistake would have a real file to open
        // and would leave a trace in acilan.
        p.yayinlar->setCurrentCell(0, 0);
        QTest::keyClick(p.yayinlar, Qt::Key_Return);
        QTest::keyClick(p.eski, Qt::Key_Return);
        QTest::keyClick(p.degisiklikler, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(acilan.isEmpty());
        QVERIFY(p.isVisible());
        for (QPushButton* d : p.findChildren<QPushButton*>())
            QVERIFY(!d->isDefault() && !d->autoDefault());
        // The lambda refers to acilan, which ends with this test.
        pencere::test::acici = nullptr;
    }

    void yayin_dosyalari()
    {
        auto b = sartname();
        yayimla(*b);
        degistir_yayimla(*b, 0, QStringLiteral("Amaç 2"));
        auto ana = sahte(b);
        QStringList acilan;
        pencere::test::acici = [&](const QString& yol) {
            acilan << yol;
            return true;
        };
        rp::RevizyonPenceresi p(*ana);
        const QString yayin_k = QDir(klasor).filePath(QStringLiteral("yayin"));
        const QString r1 = QDir(yayin_k).filePath(QStringLiteral("Şartname_R1_TR.pdf"));
        // The record keeps the path relative to the document's folder and with forward slashes;
        // pdf_ac returns the full path.
        QCOMPARE(json::metin(b->yayinlar[1]["ciktilar"][0]["dosya"]), QStringLiteral("yayin/Şartname_R1_TR.pdf"));

        // No current row: the latest publication, its first PDF.
        QCOMPARE(p.pdf_ac(), std::optional<QString>(r1));
        QCOMPARE(acilan, QStringList{r1});
        QVERIFY(ana->uyarilar.isEmpty());

        // One byte changed: warned and still opened.
        QFile f(r1);
        // Appending one byte leaves the name and the place as they were, so only the digest can
        // reveal the change.
        QVERIFY(f.open(QIODevice::Append));
        f.write("x");
        f.close();
        QCOMPARE(p.pdf_ac(), std::optional<QString>(r1));
        QCOMPARE(ana->uyarilar, QStringList{QStringLiteral(
                                    "Revizyonlar | yayin/Şartname_R1_TR.pdf yayımlandıktan sonra değişmiş (SHA-256 tutmuyor).")});
        QCOMPARE(acilan.size(), 2);

        // Switch cleared: nothing opened, warnings kept.
        ana->pdf_ac = false;
        // The file still has the extra byte. The warning has to come again although nothing is
        // opened, so the digest is checked whatever the switch says.
        ana->uyarilar.clear();
        QCOMPARE(p.pdf_ac(), std::optional<QString>(r1));
        QCOMPARE(ana->uyarilar.size(), 1);
        QCOMPARE(acilan.size(), 2);
        ana->pdf_ac = true;

        // Row 0 chosen, its PDF deleted: not found, nothing opened.
        p.yayinlar->setCurrentCell(0, 0);
        QVERIFY(QFile::remove(QDir(yayin_k).filePath(QStringLiteral("Şartname_R0_TR.pdf"))));
        ana->uyarilar.clear();
        // An empty result means that there is no file to use. This differs from the cases above,
        // where the path comes back even if the file was changed or not opened.
        QCOMPARE(p.pdf_ac(), std::optional<QString>());
        QCOMPARE(ana->uyarilar,
                 QStringList{QStringLiteral("Revizyonlar | Yayın dosyası bulunamadı: yayin/Şartname_R0_TR.pdf")});

        // A path leading out of the publication folder: not found, nothing read or opened.
        b->yayinlar[0]["ciktilar"][0]["dosya"] = "yayin/../Şartname.tnvl";
        // The path starts with "yayin/" but leads to the document itself, which does exist. It is
        // refused for where it leads and not because a file is missing.
        ana->uyarilar.clear();
        QCOMPARE(p.pdf_ac(), std::optional<QString>());
        QCOMPARE(ana->uyarilar,
                 QStringList{QStringLiteral("Revizyonlar | Yayın dosyası bulunamadı: yayin/../Şartname.tnvl")});
        b->yayinlar[0]["ciktilar"][0]["dosya"] = "yayin/Şartname_R1_TR.pdf.x";
        // The copy makes sure that the file exists inside the folder, so the refusal can only come
        // from its name not ending as a PDF's does.
        QFile::copy(r1, r1 + QStringLiteral(".x"));
        QCOMPARE(p.pdf_ac(), std::optional<QString>());
        // An entry without its digest counts as no PDF: no message at all.
        b->yayinlar[0]["ciktilar"] = js("[{'tur': 'pdf', 'dosya': 'yayin/Şartname_R1_TR.pdf', 'dil': 'tr'}]");
        // Cleared so that the check below shows the silence of this case alone: with no usable
        // entry there is nothing to warn about.
        ana->uyarilar.clear();
        QCOMPARE(p.pdf_ac(), std::optional<QString>());
        QVERIFY(ana->uyarilar.isEmpty());
        QCOMPARE(acilan.size(), 2);

        // The folder: opened when it exists; without it its path, silently.
        QCOMPARE(p.klasor_ac(), QDir(klasor).filePath(QStringLiteral("yayin")));
        QCOMPARE(acilan.size(), 3);
        // With the folder gone, klasor_ac still returns the path but makes no attempt to open it,
        // so the count stays at three.
        QVERIFY(QDir(yayin_k).removeRecursively());
        QCOMPARE(p.klasor_ac(), QDir(klasor).filePath(QStringLiteral("yayin")));
        QCOMPARE(acilan.size(), 3);

        // The system refusing to open raises to the guard, naming the path.
        pencere::test::acici = [](const QString&) { return false; };
        // The folder has to exist again, because a missing one is passed over silently and the
        // refusing hook would never be asked.
        QVERIFY(QDir().mkpath(yayin_k));
        // koru returns false when the call inside it throws, and it reports the error through the
        // fake's uyari. The folder's path has to be part of that message.
        QVERIFY(!pencere::koru(*ana, [&] { p.klasor_ac(); }));
        QVERIFY(ana->uyarilar.last().contains(yayin_k));
        pencere::test::acici = nullptr;
    }
};

// Starts a QApplication, which the widgets need, and then runs the slots of the class. The moc
// output is included below because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(TestRevizyonPencere)
#include "test_revizyon_pencere.moc"
