// The folder overview window: rows, colours, the detail pane, opening a
// document through the main window, choosing and refreshing the folder;
// driven through a stand-in main window that records its calls.
#include <QtTest>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "nv/belge.h"
#include "nv/gunluk.h"
#include "nv/klasor_durumu.h"
#include "nv/nv.h"
#include "nv/sozluk_bag.h"
#include "nv/taslak.h"
#include "nv/yayin.h"
#include "ortak.h"
#include "pencere/klasor_pencere.h"

using namespace nv;
using nv::json::Deger;
using pencere::KlasorPenceresi;

namespace {

// Source of the templates that initTestCase copies to taslak::KLASOR(); the macro must be a string
// literal.
const QString PAKET = QStringLiteral(NV_PAKET_TASLAKLAR);

// Serves both as the parent widget and as the interface through which the window opens documents.
// Only the question about unsaved changes and the opening are recorded in cagrilar; the other
// methods give fixed answers. The members belge and sz come from the interface, and a test sets
// them directly.
class Sahte : public QWidget, public pencere::AnaArayuz {
public:
    QWidget* pencere() override { return this; }
    void _baslik() override {}
    bool _degisiklik_var_mi() override
    {
        // Recorded so that a test can tell "not asked" from "asked and refused". True lets the
        // window go on, false stops it.
        cagrilar << QStringLiteral("_degisiklik_var_mi");
        return devam;
    }
    bool ac(const QString& yol) override
    {
        cagrilar << QStringLiteral("ac ") + yol;
        // Really loads the file, so a test can see from belge->kimlik which document is open now.
        belge = std::make_shared<belge::Belge>(belge::Belge::ac(yol));
        return true;
    }
    bool kaydet(bool) override { return false; }
    void sec(const QString&) override {}
    void _sec(const QModelIndex&) override {}
    QString tur_adi(const QString& tur) const override { return tur; }
    void _geri_kaydet() override {}
    bool geri_al() override { return false; }

    QStringList cagrilar;
    bool devam = false;
};

// The identity is a parameter because the gate set in init recognises document a by it.
QByteArray belge_json(const QByteArray& kimlik, const QByteArray& ek = {})
{
    return "{'bicim': '" + nv::BICIM.toUtf8() + "', 'kimlik': '" + kimlik + "', 'tur': 'teknik_sartname'" +
           (ek.isEmpty() ? QByteArray() : ", " + ek) + "}";
}

// Row i must exist, since topLevelItem gives null for an index outside the list.
QStringList satir(const QTreeWidget* l, int i)
{
    QStringList s;
    for (int c = 0; c < l->columnCount(); ++c)
        s << l->topLevelItem(i)->text(c);
    return s;
}

}  // namespace

class TestKlasorPenceresi : public QObject {
    Q_OBJECT

    QTemporaryDir gecici;
    // Holds a, b, c and d, which appear in this order as rows 0 to 3. The tests address them by
    // these numbers.
    QString klasor;
    // Gives each data row of tekrarlanan_dil_kodu its own folder and picture name: 1, 2, 3.
    int dil_sayaci = 0;
    std::unique_ptr<Sahte> ana;
    // Declared after ana and therefore destroyed before it, because the window is built on a
    // reference to that object.
    std::unique_ptr<KlasorPenceresi> w;

    QString yol(const QString& ad) const { return QDir(klasor).filePath(ad); }

private slots:
    void initTestCase()
    {
        QVERIFY(gecici.isValid());
        qputenv("TS_NUVEL_AILE", QByteArray(NV_AILE_PAKET));
        // Set before gunluk::kur(), so the log goes to the temporary folder. The path is encoded
        // because qputenv takes bytes.
        qputenv("TS_NUVEL_GUNLUK", QFile::encodeName(gecici.filePath(QStringLiteral("gunluk"))));
        sozluk_bag::test::sifirla();
        ortak::klasoru_kopyala(PAKET, taslak::KLASOR());
        gunluk::kur();

        klasor = gecici.filePath(QStringLiteral("belgeler"));
        QVERIFY(QDir().mkpath(klasor));
        // a: never published, two problems; b: broken; c: published, unchanged;
        // d: published, then changed, with an unapproved block.
        ortak::dosya_yaz(yol("a.tnvl"), json::yaz_bayt(ortak::js(belge_json("n0000000a"))));
        ortak::dosya_yaz(yol("b.tnvl"), "{ bozuk");
        for (const char* ad : {"c.tnvl", "d.tnvl"}) {
            belge::Belge b(ortak::js(belge_json(ad[0] == 'c' ? "n0000000c" : "n0000000d")));
            // Saving first gives the document its path. The publication is recorded after that,
            // and the last kaydet() writes both to the same file.
            b.kaydet(yol(ad));
            yayin::KayitGirdisi g;
            g.diller = QStringList{QStringLiteral("tr")};
            b.yayinlar.push_back(yayin::kayit_olustur(b, g));
            b.degisti_mi = true;
            // Document d gets its block after the publication was recorded, so it differs from R0.
            // The block is given no approval, which accounts for the 1 in its row.
            if (ad[0] == 'd')
                b.blok_ekle(QStringLiteral("paragraf"), std::nullopt, ortak::js("{'tr': 'Yeni'}"));
            b.kaydet();
        }
        // Not a document, so the expected count of four also proves that other files are skipped.
        ortak::dosya_yaz(yol("alt.txt"), "x");
    }
    void cleanupTestCase()
    {
        // A failed check leaves klasor_secme_ve_yenileme before its own reset, so the folder
        // question is put back here as well.
        pencere::test::klasor_iste_ayarla({});
        gunluk::kapat();
    }

    void init()
    {
        ana = std::make_unique<Sahte>();
        // The dictionary is set before the window is built on this object.
        ana->sz = &sozluk_bag::sozluk();
        w = std::make_unique<KlasorPenceresi>(*ana);
        // Replaces the gate before any folder is read. Only document a gets problems, so the other
        // rows show what the window does with an empty answer.
        w->kapi = [](const belge::Belge& b, const sozluk::Sozluk&, const QStringList&, const Deger&,
                     const Deger&) {
            yayin::GateResult r;
            if (b.kimlik == QStringLiteral("n0000000a")) {
                r.push_back({std::nullopt, QStringLiteral("Birinci sorun.")});
                r.push_back({std::nullopt, QStringLiteral("İkinci sorun.")});
            }
            return r;
        };
    }
    void cleanup()
    {
        // The window goes first, while the main window it refers to still exists.
        w.reset();
        ana.reset();
    }

    void kurulus()
    {
        QCOMPARE(w->windowTitle(), QStringLiteral("Klasördeki belgeler"));
        QCOMPARE(w->size(), QSize(1100, 420));
        QVERIFY(!w->isModal());
        QCOMPARE(w->liste->columnCount(), 9);
        QStringList basliklar;
        for (int c = 0; c < 9; ++c)
            basliklar << w->liste->headerItem()->text(c);
        QCOMPARE(basliklar, pencere::SUTUNLAR);
        QCOMPARE(pencere::SUTUNLAR.last(), QStringLiteral("Yayını durduran"));
        QCOMPARE(w->yer->text(), QString());
        // An empty path is accepted and gives no rows. The two spaces after "Klasör:" in the next
        // check are the place of the empty folder name.
        QVERIFY(w->goster(QString()).isEmpty());
        QCOMPARE(w->yer->text(),
                 QStringLiteral("Klasör:  · 0 belge (alt klasörlere bakılmaz; dosyalar değişmez)"));
    }

    void satirlar()
    {
        QCOMPARE(w->goster(klasor).size(), 4);
        QCOMPARE(w->yer->text(), QStringLiteral("Klasör: ") + klasor +
                                     QStringLiteral(" · 4 belge (alt klasörlere bakılmaz; dosyalar değişmez)"));
        QCOMPARE(w->liste->topLevelItemCount(), 4);
        const QStringList a = satir(w->liste, 0);
        // Columns 4 to 8 of a document that was never published: a text in place of the revision,
        // a dash for the change, blanks where the count is zero, and the number of problems, not
        // their wording.
        QCOMPARE(a.mid(4, 5), (QStringList{"yayımlanmadı", "—", "", "", "2"}));
        QCOMPARE(w->liste->topLevelItem(0)->foreground(8).color(), QColor(180, 0, 0));
        // NoBrush means that no colour was set. Only the last column is coloured, not the whole
        // row.
        QCOMPARE(w->liste->topLevelItem(0)->foreground(7).style(), Qt::NoBrush);
        const QStringList b = satir(w->liste, 1);
        // A file that cannot be opened fills just its name and state. The last column then holds
        // the reason itself instead of a number, in the same red.
        QCOMPARE(b.mid(0, 8), (QStringList{"b.tnvl", "açılamadı", "", "", "", "", "", ""}));
        QVERIFY(b.at(8).startsWith(QStringLiteral("Belge açılamadı: ")));
        QCOMPARE(w->liste->topLevelItem(1)->foreground(8).color(), QColor(180, 0, 0));
        const QStringList c = satir(w->liste, 2);
        QCOMPARE(c.mid(4, 5), (QStringList{"R0", "yok", "", "", ""}));
        // Without problems the last cell is empty and keeps the default colour.
        QCOMPARE(w->liste->topLevelItem(2)->foreground(8).style(), Qt::NoBrush);
        const QStringList d = satir(w->liste, 3);
        // Shows the block added after R0 twice: as a change and as one unapproved block.
        QCOMPARE(d.mid(4, 3), (QStringList{"R0", "var", "1"}));

        // The detail pane follows the current row.
        QCOMPARE(w->ayrinti->toPlainText(), QString());
        // Filling the list selected no row, which is why the pane was still empty. Making a row
        // current is enough to fill it; no click is needed.
        w->liste->setCurrentItem(w->liste->topLevelItem(0));
        QCOMPARE(w->ayrinti->toPlainText(), QStringLiteral("Birinci sorun.\nİkinci sorun."));
        w->liste->setCurrentItem(w->liste->topLevelItem(1));
        QCOMPARE(w->ayrinti->toPlainText(), b.at(8));
        w->liste->setCurrentItem(w->liste->topLevelItem(2));
        // An empty problem list gives a sentence, so the pane tells "no problem" from "no row
        // chosen".
        QCOMPARE(w->ayrinti->toPlainText(), QStringLiteral("Yayını durduran bağ sorunu yok."));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QVERIFY(QDir().mkpath(QCoreApplication::applicationDirPath() + QStringLiteral("/ekran")));
        // The picture is for people to look at. The test checks only that it could be saved.
        QVERIFY(ortak::goruntu(w.get()).save(QCoreApplication::applicationDirPath()
                                             + QStringLiteral("/ekran/klasor.png")));
        // Filling again drops the current row, so the details of the old one must go too.
        w->goster(klasor);
        QCOMPARE(w->ayrinti->toPlainText(), QString());
    }

    void belge_acma()
    {
        w->show();
        // The clicks below need the laid-out position of the rows, so the window has to be on
        // screen first.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->goster(klasor);
        // Sends a click and then a double click to the middle of row i. They go to the viewport,
        // because that is the widget in which an item view receives the mouse.
        auto tikla = [this](int i) {
            const QPoint p = w->liste->visualItemRect(w->liste->topLevelItem(i)).center();
            QTest::mouseClick(w->liste->viewport(), Qt::LeftButton, Qt::NoModifier, p);
            QTest::mouseDClick(w->liste->viewport(), Qt::LeftButton, Qt::NoModifier, p);
        };
        // Unopened file: nothing asked.
        tikla(1);
        // The same refusal through a direct call, which also shows the return value that a double
        // click hides.
        QVERIFY(!w->_ac(w->liste->topLevelItem(1)));
        QVERIFY(ana->cagrilar.isEmpty());

        // The open document, its path spelled another way: nothing asked, true.
        ana->belge = std::make_shared<belge::Belge>(belge::Belge::ac(yol("c.tnvl")));
        // "/./" names the same folder, so comparing the two paths as plain text would take this
        // for another document.
        ana->belge->yol = klasor + QStringLiteral("/./c.tnvl");
        // True means that the wanted document is the open one, even though nothing was loaded.
        QVERIFY(w->_ac(w->liste->topLevelItem(2)));
        QVERIFY(ana->cagrilar.isEmpty());

        // Another row, the unsaved changes kept: false, nothing opened.
        ana->devam = false;
        QVERIFY(!w->_ac(w->liste->topLevelItem(0)));
        QCOMPARE(ana->cagrilar, QStringList{QStringLiteral("_degisiklik_var_mi")});
        // The document that was open before the refusal is still the same object's c, not a.
        QCOMPARE(ana->belge->kimlik, QStringLiteral("n0000000c"));

        // Not saving: opened through the main window; the rows stay.
        ana->devam = true;
        ana->cagrilar.clear();
        tikla(0);
        // The order matters: the question about unsaved changes has to come before ac, which
        // replaces the open document.
        QCOMPARE(ana->cagrilar, (QStringList{"_degisiklik_var_mi", "ac " + yol("a.tnvl")}));
        QCOMPARE(ana->belge->kimlik, QStringLiteral("n0000000a"));
        QCOMPARE(w->liste->topLevelItemCount(), 4);
        QVERIFY(w->isVisible());
    }

    void klasor_secme_ve_yenileme()
    {
        QStringList sorulan;
        QString cevap;
        QWidget* ebeveyn = nullptr;
        // Stands in for the folder dialog and notes its title and start folder. It refers to local
        // variables, so changing cevap changes the next answer, and it must be removed before this
        // test ends. An empty answer means that the user cancelled.
        pencere::test::klasor_iste_ayarla([&](QWidget* e, const QString& b, const QString& bas) {
            sorulan << b + QStringLiteral(" | ") + bas;
            ebeveyn = e;
            return cevap;
        });
        QTest::mouseClick(w->sec_dugme, Qt::LeftButton);
        // As long as no folder has been shown, the dialog starts in the current directory.
        QCOMPARE(sorulan, QStringList{QStringLiteral("Klasör seç | ") + QDir::currentPath()});
        QCOMPARE(w->klasor, QString());
        QCOMPARE(ebeveyn, static_cast<QWidget*>(w.get()));

        cevap = klasor;
        QTest::mouseClick(w->sec_dugme, Qt::LeftButton);
        QCOMPARE(w->liste->topLevelItemCount(), 4);
        w->liste->setCurrentItem(w->liste->topLevelItem(2));
        cevap.clear();
        QTest::mouseClick(w->sec_dugme, Qt::LeftButton);
        // Once a folder is shown, the next question starts there.
        QCOMPARE(sorulan.last(), QStringLiteral("Klasör seç | ") + klasor);
        QCOMPARE(w->klasor, klasor);
        QCOMPARE(w->liste->topLevelItemCount(), 4);
        // Cancelling keeps the folder, the rows and also the current row with its details, so the
        // list was not filled again.
        QCOMPARE(w->ayrinti->toPlainText(), QStringLiteral("Yayını durduran bağ sorunu yok."));
        pencere::test::klasor_iste_ayarla({});

        // A folder removed after the fill, then "Yenile".
        const QString alt = gecici.filePath(QStringLiteral("gecici_klasor"));
        QVERIFY(QDir().mkpath(alt));
        QVERIFY(QFile::copy(yol("c.tnvl"), QDir(alt).filePath("c.tnvl")));
        QCOMPARE(w->goster(alt).size(), 1);
        QVERIFY(QDir(alt).removeRecursively());
        // Refreshing reads the remembered path again. The folder is gone by now, and the outcome
        // is an empty list with a count of 0 rather than the old row.
        QTest::mouseClick(w->yenile_dugme, Qt::LeftButton);
        QCOMPARE(w->liste->topLevelItemCount(), 0);
        QVERIFY(w->yer->text().contains(QStringLiteral(" · 0 belge")));
    }

    void kacis_gizler()
    {
        w->show();
        // Waits until the window is active, not just visible, because a key press follows.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->goster(klasor);
        QTest::keyClick(w->liste, Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        // Escape only hides the window. Its folder and rows stay for the next time it is shown.
        QCOMPARE(w->klasor, klasor);
        QCOMPARE(w->liste->topLevelItemCount(), 4);
    }

    // Return on a row presses no button: the folder is not read again and
    // the current row and its details stay.
    void enter_yenilemez()
    {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->goster(klasor);
        int okunan = 0;
        // Set after the list was filled, so okunan counts only documents judged from here on. Any
        // new reading of the folder would raise it, since three of the four files can be opened.
        w->kapi = [&okunan](const belge::Belge&, const sozluk::Sozluk&, const QStringList&, const Deger&,
                            const Deger&) {
            ++okunan;
            return yayin::GateResult();
        };
        w->liste->setFocus();
        w->liste->setCurrentItem(w->liste->topLevelItem(2));
        QTest::keyClick(w->liste, Qt::Key_Return);
        // The keypad key has its own key code, so it is tried separately from Return.
        QTest::keyClick(w->liste, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(okunan, 0);
        QCOMPARE(w->liste->currentItem(), w->liste->topLevelItem(2));
        QCOMPARE(w->ayrinti->toPlainText(), QStringLiteral("Yayını durduran bağ sorunu yok."));
        // In a Qt dialog, Enter can press a default or auto-default button even when the focus is
        // elsewhere. Checking all the buttons keeps one added later from bringing that back.
        for (QPushButton* d : w->findChildren<QPushButton*>())
            QVERIFY(!d->isDefault() && !d->autoDefault());
    }

    // Without a gate handed in, the window judges with the publication gate.
    void gercek_kapi()
    {
        // Uses its own window, because init has already replaced the gate of w.
        KlasorPenceresi k(*ana);
        k.goster(klasor);
        for (const auto& satir : k.satirlar)
            for (const auto& sorun : satir["sorunlar"])
                QVERIFY(!json::metin(sorun).startsWith(QStringLiteral("denetlenemedi: ")));
    }

    // A document whose own language list repeats a code: the window gives the
    // gate's sentence for the document's list, and never says that anybody
    // chose a language twice (nobody chose any here).
    void tekrarlanan_dil_kodu_data()
    {
        QTest::addColumn<QByteArray>("diller");
        QTest::addColumn<QStringList>("tekrar");  // the codes named as repeated, as the sentence names them
        QTest::newRow("tr iki kez") << QByteArray("['tr', 'tr']") << QStringList{"TR"};
        QTest::newRow("araya giren") << QByteArray("['tr', 'en', 'tr', 'en']") << QStringList{"TR", "EN"};
        // An empty code has no letters to show, so the sentence is expected to name it "boş kod".
        QTest::newRow("boş kod") << QByteArray("['', 'tr', '']") << QStringList{"boş kod"};
    }
    void tekrarlanan_dil_kodu()
    {
        QFETCH(QByteArray, diller);
        QFETCH(QStringList, tekrar);
        // Each data row gets a new folder, so the window lists exactly one document and row 0 is
        // the one under test.
        const QString dil_klasoru = gecici.filePath(QStringLiteral("dil_") + QString::number(++dil_sayaci));
        QVERIFY(QDir().mkpath(dil_klasoru));
        ortak::dosya_yaz(QDir(dil_klasoru).filePath(QStringLiteral("e.tnvl")),
                         json::yaz_bayt(ortak::js(belge_json("n0000000e", "'diller': " + diller))));
        KlasorPenceresi k(*ana);
        QCOMPARE(k.goster(dil_klasoru).size(), 1);
        QStringList sorunlar;
        for (const auto& sorun : k.satirlar[0]["sorunlar"])
            sorunlar << json::metin(sorun);
        // However often a code is repeated, its sentence must appear once. For ['tr', 'en', 'tr',
        // 'en'] that means one for TR and one for EN.
        for (const QString& kod : tekrar)
            QCOMPARE(sorunlar.count(QStringLiteral("Belgenin dil listesinde ") + kod +
                                    QStringLiteral(" birden çok kez geçiyor; belge dosyasındaki \"diller\" listesi "
                                                   "düzeltilmeden yayımlanamaz.")),
                     1);
        // Allows no further sentence of this kind: the second data row must give exactly 2, so a
        // code that is not repeated is not blamed.
        QCOMPARE(sorunlar.filter(QStringLiteral("birden çok kez")).size(), tekrar.size());
        QVERIFY2(sorunlar.filter(QStringLiteral("seçildi")).isEmpty(), qPrintable(sorunlar.join(QLatin1Char('\n'))));

        k.liste->setCurrentItem(k.liste->topLevelItem(0));
        // The pane lists the problems in the order of the entry, one to a line.
        QCOMPARE(k.ayrinti->toPlainText(), sorunlar.join(QLatin1Char('\n')));
        k.show();
        QVERIFY(QTest::qWaitForWindowExposed(&k));
        QVERIFY(QDir().mkpath(QCoreApplication::applicationDirPath() + QStringLiteral("/ekran")));
        QVERIFY(ortak::goruntu(&k).save(QCoreApplication::applicationDirPath() + QStringLiteral("/ekran/klasor_dil_") +
                                        QString::number(dil_sayaci) + QStringLiteral(".png")));
    }
};

// Widgets need a QApplication, which QTEST_MAIN creates in a program linked with Qt Widgets.
QTEST_MAIN(TestKlasorPenceresi)
#include "test_klasor_pencere.moc"
