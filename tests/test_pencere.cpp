// The main window's frame: tables, block list model, seams and closing, title
// and status line, installing documents.
#include <QtTest>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <QApplication>
#include <QListView>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>

#include "nv/belge.h"
#include "nv/gunluk.h"
#include "nv/nv.h"
#include "nv/pelko_bag.h"
#include "nv/sozluk_bag.h"
#include "nv/taslak.h"
#include "ortak.h"
#include "pencere/pencere.h"

using namespace nv;
using nv::json::Deger;
using pencere::AnaPencere;

namespace {

// Exercises the program's main window through its public members: each test builds a window on one
// shared INI store, usually hands it a document made in memory through _belge_kur, and then reads
// the widgets, the list model, the title or the log back. Questions and messages leave the window
// through replaceable functions; dinle points them at a Kayit, so no box blocks a test and the
// texts can be compared. Tests that check the log note the file's size first and read from that
// offset. initTestCase has to run before any window exists, because it sets the environment, the
// templates and the log that a window's construction uses.
const QString PAKET = QStringLiteral(NV_PAKET_TASLAKLAR);

// A window whose seams record what they were asked.
struct Kayit {
    // Filled by both the uyari and the bilgi seam, so a test reading it cannot tell a warning from
    // a notice.
    QStringList uyarilar;
    QStringList sorular;
    // The answer handed to the closing question. The default "vazgec" keeps the window and its
    // document; "kaydetme" lets the action go on without saving.
    QString kapanis = QStringLiteral("vazgec");
    int kapanis_sayisi = 0;
};

// Counts the runs of _sec and passes each one on to the real method, so the window behaves as
// usual. Tests compare the count before and after one action: a difference of two would mean that
// one selection was handled twice.
class DenemePenceresi : public AnaPencere {
public:
    using AnaPencere::AnaPencere;
    int sec_sayisi = 0;
    void _sec(const QModelIndex& i) override
    {
        ++sec_sayisi;
        AnaPencere::_sec(i);
    }
};

// Replaces the message, question and file dialog seams of p. The functions hold k by reference, so
// k has to be alive whenever one of them can still be called.
void dinle(AnaPencere& p, Kayit& k)
{
    p.uyari = [&k](const QString& b, const QString& m) { k.uyarilar << b + QStringLiteral(" | ") + m; };
    p.bilgi = [&k](const QString& b, const QString& m) { k.uyarilar << b + QStringLiteral(" | ") + m; };
    p.soru = [&k](const QString& b, const QString& m) {
        k.sorular << b + QStringLiteral(" | ") + m;
        // Every yes/no question is answered with No.
        return false;
    };
    p.kapanis_sorusu = [&k]() {
        ++k.kapanis_sayisi;
        return k.kapanis;
    };
    // An empty path is what a cancelled file dialog gives, so commands that ask for a file stop
    // there instead of opening a real dialog.
    p.dosya_sec = [](const QString&, const QString&, const QString&, bool) { return QString(); };
    p.klasor_sec = [](const QString&, const QString&) { return QString(); };
}

// Builds a block record. ek is merged last and wins over the defaults: passing {"durum", "onayli"}
// turns the draft into an approved block, and {"duzey", 2} adds a field.
Deger blok(const QString& kimlik, const QString& tur, const QString& tr, const QString& en, const Deger& ek = Deger::object())
{
    Deger b{{"kimlik", json::s(kimlik)}, {"tur", json::s(tur)}, {"surum", 1}, {"durum", "taslak"},
            {"metin", {{"tr", json::s(tr)}, {"en", json::s(en)}}}};
    b.update(ek);
    return b;
}

// Builds a document that has no path and counts as unchanged, so its title starts as "Adsız"
// without a star. ek is merged last: {"surum", 4} replaces the version 1 set here.
std::shared_ptr<belge::Belge> belge_yap(const Deger& bloklar, const Deger& ek = Deger::object())
{
    Deger v{{"bicim", json::s(nv::BICIM)}, {"kimlik", "nabcdefgh"}, {"tur", "kullanim_kilavuzu"}, {"surum", 1},
            {"bloklar", bloklar}};
    v.update(ek);
    return std::make_shared<belge::Belge>(v);
}

// Reads the display texts through the model, so the result follows the search and the filter in
// force and not the document's full block list.
QStringList satirlar(const AnaPencere& p)
{
    QStringList l;
    for (int r = 0; r < p.model->rowCount(); ++r)
        l << p.model->data(p.model->index(r)).toString();
    return l;
}

// Types a text as key events (non-ASCII included).
void yaz(QWidget* w, const QString& metin)
{
    // Sends one event per UTF-16 unit. That suits the Turkish letters used here; a character
    // outside the basic plane would arrive as two events.
    for (const QChar c : metin)
        QTest::sendKeyEvent(QTest::KeyAction::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

}  // namespace

class TestPencere : public QObject {
    Q_OBJECT

    QTemporaryDir gecici;
    // One store for all windows of this class, kept between tests, so a value that one test writes
    // is seen by the next. It is declared after gecici and therefore destroyed before the folder
    // holding its file is removed.
    std::unique_ptr<QSettings> ayar;

private slots:
    void initTestCase()
    {
        QVERIFY(gecici.isValid());
        // The variables are set before the log, the templates and the first window come into
        // being, so that whatever reads them later already finds the temporary places.
        qputenv("TS_NUVEL_AILE", QByteArray(NV_AILE_PAKET));
        qputenv("TS_NUVEL_GUNLUK", QFile::encodeName(gecici.filePath(QStringLiteral("gunluk"))));
        QDir(gecici.path()).mkpath(QStringLiteral("xdg"));
        // On Linux QSettings keeps the user's own settings below this folder. Pointing it at an
        // empty one lets kurulus prove that a window given a store writes nothing to the default
        // one.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(gecici.filePath(QStringLiteral("xdg"))));
        sozluk_bag::test::sifirla();
        // A window opens with a document made from a template, so the templates must be in place
        // before the first AnaPencere is built.
        ortak::klasoru_kopyala(PAKET, taslak::KLASOR());
        gunluk::kur();
        ayar = std::make_unique<QSettings>(gecici.filePath(QStringLiteral("ayar.ini")), QSettings::IniFormat);
    }

    void cleanupTestCase() { gunluk::kapat(); }

    // ------------------------------------------------------------ tables

    void tablolar()
    {
        // The size together with the first, the last and one middle entry pins the order of the
        // table as well as its content.
        QCOMPARE(pencere::TUR_ADI.size(), 12);
        QCOMPARE(pencere::TUR_ADI.first().first, QStringLiteral("baslik"));
        QCOMPARE(pencere::TUR_ADI.last().first, QStringLiteral("tablo"));
        QCOMPARE(pencere::TUR_ADI.at(4).second, QStringLiteral("Güvenlik uyarısı"));
        QCOMPARE(pencere::tur_adi(QStringLiteral("ek")), QStringLiteral("Ek (bütün PDF)"));
        // An unknown kind comes back as its own key, so a block with a kind the table lacks still
        // gets a readable name.
        QCOMPARE(pencere::tur_adi(QStringLiteral("yok_boyle")), QStringLiteral("yok_boyle"));
        QStringList duzey;
        for (const auto& [k, ad] : pencere::DUZEY_ADI)
            duzey << k + QLatin1Char('=') + ad;
        QCOMPARE(duzey, (QStringList{"tehlike=TEHLİKE", "uyari=UYARI", "dikkat=DİKKAT"}));

        const QStringList& form = pencere::KAPAK_FORMU();
        QCOMPARE(form.size(), 19);
        QCOMPARE(form.first(), QStringLiteral("belge_no"));
        // The form has 19 keys, so mid(14) is the last five, and they must equal BESLEME in the
        // same order.
        QCOMPARE(form.mid(14), pelko_bag::BESLEME);
        QVERIFY(!form.contains(QStringLiteral("belge_adi")));
        QCOMPARE(pencere::GERI_AL_SINIRI, 50);
        // Two line breaks mean the note is three lines long.
        QCOMPARE(pencere::TASLAK_NOTU.count(QLatin1Char('\n')), 2);

        const QString simge = pencere::SIMGE();
        const QString kilavuz = pencere::KILAVUZ_YOLU();
        QVERIFY(QDir::isAbsolutePath(simge));
        QVERIFY(simge.endsWith(QStringLiteral("/nv/simge/nuvel.ico")));
        QVERIFY(kilavuz.endsWith(QStringLiteral("/nv/veri/kilavuz/") + nv::KILAVUZ));
        // Moving to another working directory shows that both paths do not depend on it. The
        // directory belongs to the whole process, so it is put back for the tests that follow.
        const QString once = QDir::currentPath();
        QDir::setCurrent(gecici.path());
        QCOMPARE(pencere::SIMGE(), simge);
        QCOMPARE(pencere::KILAVUZ_YOLU(), kilavuz);
        QDir::setCurrent(once);
    }

    // ------------------------------------------------------------ construction

    void kurulus()
    {
        const QString gunluk_yolu = gunluk::dosya_yolu();
        // The size before construction marks where the constructor's own log lines will begin.
        const qint64 once = QFileInfo(gunluk_yolu).size();
        AnaPencere p(ayar.get());
        QVERIFY(p.belge);
        QCOMPARE(p.belge->tur, QStringLiteral("kullanim_kilavuzu"));
        // A fresh document counts as changed although nobody has edited it, which is why the title
        // below carries the star and closing the window asks.
        QVERIFY(p.belge->degisti_mi);
        // Building the window takes no undo snapshot.
        QVERIFY(p._geri.isEmpty());
        QVERIFY(p.pdf_ac);
        QVERIFY(p.tarayici_ac);
        QCOMPARE(p.size(), QSize(1400, 900));
        QCOMPARE(p.ayar, ayar.get());
        QCOMPARE(p.ara->placeholderText(), QStringLiteral("Blok ara (Türkçe: İ / ı ayrı)"));
        QVERIFY(p.ara->isClearButtonEnabled());
        QCOMPARE(p.yalniz_eksik->text(), QStringLiteral("Yalnız İngilizcesi eksik bloklar"));
        QVERIFY(p.liste->uniformItemSizes());
        QCOMPARE(p.sekmeler->count(), 2);
        QCOMPARE(p.sekmeler->tabText(0), QStringLiteral("Blok"));
        QCOMPARE(p.sekmeler->tabText(1), QStringLiteral("Kapak"));
        QCOMPARE(p.sekmeler->currentIndex(), 0);
        QCOMPARE(p.notlar->objectName(), QStringLiteral("orvik_notlari"));
        QCOMPARE(p.notlar->windowTitle(), QStringLiteral("Orvik'dan gelen ihtiyaç notları"));
        QVERIFY(p.notlar->isHidden());
        QCOMPARE(p.windowTitle(), QStringLiteral("Adsız * — TESSAL NUVEL"));
        QCOMPARE(p.model->rowCount(), p.belge->bloklar.size());
        QVERIFY(p.kimlik.has_value());  // the first block is shown
        QCOMPARE(*p.kimlik, json::metin(p.belge->bloklar[0]["kimlik"]));

        QFile f(gunluk_yolu);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Skips what earlier tests logged, so the text searched below holds just the lines written
        // since the window was built.
        f.seek(once);
        const QString yeni_satirlar = QString::fromUtf8(f.readAll());
        QVERIFY2(yeni_satirlar.contains(QStringLiteral("Yeni belge | taslak kullanim_kilavuzu · %1 blok")
                                            .arg(p.belge->bloklar.size())),
                 qPrintable(yeni_satirlar));
        // The handed-in store is the only one: the user's settings stay untouched.
        QVERIFY(QDir(gecici.filePath(QStringLiteral("xdg"))).isEmpty());
    }

    void simge_dosyasi()
    {
        // The icon is set only from an existing file at SIMGE.
        QDir().mkpath(QFileInfo(pencere::SIMGE()).path());
        // A run that stopped early may have left the file behind. It has to go both for the case
        // without an icon and for the copy below, since QFile::copy does not overwrite.
        QFile::remove(pencere::SIMGE());
        {
            AnaPencere p(ayar.get());
            // The sizes are asked for instead of isNull, because an icon made from a missing file
            // can be non-null and still have nothing to draw.
            QVERIFY(p.windowIcon().availableSizes().isEmpty());
        }
        QVERIFY(QFile::copy(QStringLiteral(NV_SIMGE), pencere::SIMGE()));
        AnaPencere p(ayar.get());
        QVERIFY(!p.windowIcon().isNull());
        QVERIFY(!p.windowIcon().availableSizes().isEmpty());
        QFile::remove(pencere::SIMGE());
    }

    // ------------------------------------------------------------ title and status

    void baslik_ve_durum()
    {
        AnaPencere p(ayar.get());
        Deger bloklar = Deger::array();
        // The first three of the 42 blocks have empty English text, which gives the "eksik: 3" of
        // the status line.
        for (int i = 0; i < 42; ++i)
            bloklar.push_back(blok(QStringLiteral("b%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("paragraf"),
                                   QStringLiteral("Metin"), i < 3 ? QString() : QStringLiteral("Text")));
        // On the cover, makine has empty English and musteri a single blank; both count as
        // missing, while firma is complete, hence "kapakta 2". The last release has revision 1,
        // hence "R1".
        Deger ek{{"surum", 4},
                 {"kapak", {{"makine", {{"tr", "Pompa"}, {"en", ""}}}, {"musteri", {{"tr", "Acme"}, {"en", " "}}},
                            {"firma", {{"tr", "F"}, {"en", "F"}}}}},
                 {"yayinlar", Deger::array({Deger{{"revizyon", 0}}, Deger{{"revizyon", 1}}})}};
        auto b = belge_yap(bloklar, ek);
        // Path and change mark are set before _belge_kur, which builds title and status from them.
        b->yol = gecici.filePath(QStringLiteral("pompa.tnvl"));
        b->degisti_mi = false;
        p._belge_kur(b);
        QCOMPARE(p.windowTitle(), QStringLiteral("pompa.tnvl — TESSAL NUVEL"));
        QCOMPARE(p.durum->text(), QStringLiteral("42 blok · İngilizcesi eksik: 3 (+ kapakta 2) · sürüm 4 · R1"));

        Deger yedi = Deger::array();
        for (int i = 0; i < 7; ++i)
            yedi.push_back(blok(QStringLiteral("c%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("madde"),
                                QStringLiteral("M"), QStringLiteral("I")));
        p._belge_kur(belge_yap(yedi));
        QCOMPARE(p.windowTitle(), QStringLiteral("Adsız — TESSAL NUVEL"));
        // With no cover gaps the bracketed part is left out altogether instead of showing a zero,
        // and a document without releases reads "yayımlanmadı".
        QCOMPARE(p.durum->text(), QStringLiteral("7 blok · İngilizcesi eksik: 0 · sürüm 1 · yayımlanmadı"));
    }

    // "[*]" in a file name reaches the window system as written: the toolkit
    // takes it for the place of its modified mark.
    void baslik_yildiz_data()
    {
        // Qt turns "[*]" into its modified mark and reads a doubled "[*][*]" as one literal "[*]".
        // A name that already holds two in a row would therefore lose one of them unless each is
        // escaped, and in "[*[*]*]" the middle part alone is a placeholder.
        QTest::addColumn<QString>("ad");
        QTest::newRow("bir") << QStringLiteral("Rapor [*].tnvl");
        QTest::newRow("iki yan yana") << QStringLiteral("a[*][*]b.tnvl");
        QTest::newRow("yarim") << QStringLiteral("[*[*]*].tnvl");
    }
    void baslik_yildiz()
    {
        QFETCH(QString, ad);
        AnaPencere p(ayar.get());
        Kayit k;
        dinle(p, k);
        auto b = belge_yap(Deger::array());
        b->yol = gecici.filePath(ad);
        b->degisti_mi = true;
        p._belge_kur(b);
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        // The title is read from the QWindow, where Qt has already resolved the placeholders;
        // windowTitle() would return the unresolved text. The QWindow is there because the widget
        // has been shown.
        QCOMPARE(p.windowHandle()->title(), ad + QStringLiteral(" * — TESSAL NUVEL"));
        b->degisti_mi = false;
        // Clearing the flag on the document does not touch the title by itself; _baslik has to be
        // called to read it again.
        p._baslik();
        QCOMPARE(p.windowHandle()->title(), ad + QStringLiteral(" — TESSAL NUVEL"));
        QCoreApplication::processEvents();
        const QString ekran = QCoreApplication::applicationDirPath() + QStringLiteral("/ekran");
        QDir().mkpath(ekran);
        // The row name becomes part of a file name: "iki yan yana" is saved as
        // baslik_iki_yan_yana.png.
        const QString etiket = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
        QVERIFY(ortak::goruntu(&p).save(ekran + QStringLiteral("/baslik_") + etiket + QStringLiteral(".png")));
        // The helper against the toolkit alone.
        QWidget w;
        w.setWindowTitle(pencere::baslik_yazisi(ad));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowHandle()->title(), ad);
    }

    // Texts of the document, its file and its imports are shown as plain
    // text in the main window's labels and in the message boxes of its seams.
    void duz_yazi()
    {
        AnaPencere p(ayar.get());
        const Deger bloklar = Deger::array({blok(QStringLiteral("b0000001"), QStringLiteral("paragraf"),
                                                 QStringLiteral("Metin"), QStringLiteral("Text"),
                                                 {{"durum", "onayli"},
                                                  {"onay", {{"kim", "<b>Onaylayan</b>"}, {"tarih", "01.12.2026"}}}})});
        auto b = belge_yap(bloklar, {{"yayinlar", Deger::array({Deger{{"revizyon", 0}, {"tarih", "<b>Tarih</b>"}}})}});
        b->karvo = Deger{{"dosya", "<b>karvo</b>.tbb.json"}, {"alindi", "<i>01.12.2026</i>"}};
        b->pelko = Deger{{"dosya", "<b>pelko</b>.json"}, {"alindi", "02.12.2026"}, {"belge_kimligi", "<u>P-1</u>"},
                         {"nesneler", Deger::array()}};
        // This name has an opening tag but no closing one, because a slash cannot stand in a file
        // name. It is checked through the window title and not through the label search below.
        b->yol = gecici.filePath(QStringLiteral("<b>Rapor.tnvl"));
        b->degisti_mi = false;
        p._belge_kur(b);
        p.sekmeler->setCurrentIndex(1);
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        QCOMPARE(p.windowHandle()->title(), QStringLiteral("<b>Rapor.tnvl — TESSAL NUVEL"));
        QStringList gosterilen;
        // The search covers labels on the tab that is not in front as well. A closing tag marks
        // those that show the texts planted above; each must be set to plain text, and the list
        // after the loop proves that all six texts were found.
        for (QLabel* l : p.findChildren<QLabel*>())
            if (l->text().contains(QStringLiteral("</"))) {
                gosterilen << l->text();
                QVERIFY2(l->textFormat() == Qt::PlainText, qPrintable(l->text()));
            }
        const QString hepsi = gosterilen.join(QLatin1Char('\n'));
        for (const char* parca : {"<b>Onaylayan</b>", "<b>Tarih</b>", "<b>karvo</b>.tbb.json", "<i>01.12.2026</i>",
                                  "<b>pelko</b>.json", "<u>P-1</u>"})
            QVERIFY2(hepsi.contains(QString::fromUtf8(parca)), parca);
        QCoreApplication::processEvents();
        QDir().mkpath(QCoreApplication::applicationDirPath() + QStringLiteral("/ekran"));
        QVERIFY(ortak::goruntu(&p).save(QCoreApplication::applicationDirPath() +
                                        QStringLiteral("/ekran/duz_yazi_kapak.png")));

        // The seams' own message boxes, each answered by its escape button.
        QStringList kutular;
        // Has to be called before the seam it answers, because the message box runs its own event
        // loop and the call does not return until the box closes. A timer then looks every 10 ms
        // for the open box.
        const auto yanitla = [&](const QString& ekran_adi) {
            auto* zamanlayici = new QTimer(&p);
            // The timer pointer and the file name are copied into the function, since both belong
            // to a call that has ended by the time the timer fires.
            connect(zamanlayici, &QTimer::timeout, [&, zamanlayici, ekran_adi] {
                auto* kutu = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!kutu)
                    return;
                // Stopped before processEvents below, which could otherwise deliver another
                // timeout and run this function again on the same box.
                zamanlayici->stop();
                zamanlayici->deleteLater();
                kutular << QString::number(kutu->textFormat()) + QStringLiteral(" | ") +
                               kutu->windowHandle()->title() + QStringLiteral(" | ") + kutu->text();
                QCoreApplication::processEvents();
                ortak::goruntu(kutu).save(QCoreApplication::applicationDirPath() + QStringLiteral("/ekran/") +
                                          ekran_adi);
                // Closes the box as the escape key would, which soru reports as false.
                kutu->reject();
            });
            zamanlayici->start(10);
        };
        const QString metin = QStringLiteral("<b>Rapor</b>.tnvl okunamadı.");
        yanitla(QStringLiteral("duz_yazi_uyari.png"));
        p.uyari(QStringLiteral("Dosya [*]"), metin);
        yanitla(QStringLiteral("duz_yazi_bilgi.png"));
        p.bilgi(QStringLiteral("Dosya [*]"), metin);
        yanitla(QStringLiteral("duz_yazi_soru.png"));
        QVERIFY(!p.soru(QStringLiteral("Dosya [*]"), metin));
        const QString duz = QString::number(Qt::PlainText);
        // Three boxes with equal entries: plain text format, the literal "[*]" kept in the title,
        // and the tags of the message left as written.
        QCOMPARE(kutular, QStringList(3, duz + QStringLiteral(" | Dosya [*] | ") + metin));
    }

    // ------------------------------------------------------------ block list model

    void satir_yazisi_data()
    {
        // Each row gives a block and its line in the list. Headings of kind bolum are indented by
        // four blanks per level below the first, so level 3 has eight; baslik has none and other
        // kinds have two. The flag at the end appears when the English text is missing or blank.
        QTest::addColumn<Deger>("b");
        QTest::addColumn<QString>("yazi");
        QTest::newRow("bölüm 1") << blok("b1", "bolum", "Giriş", "Intro", {{"duzey", 1}}) << "Bölüm başlığı: Giriş";
        QTest::newRow("bölüm 2") << blok("b1", "bolum", "Kurulum", "", {{"duzey", 2}})
                                 << "    Bölüm başlığı: Kurulum   \u2691 EN yok";
        QTest::newRow("bölüm 3") << blok("b1", "bolum", "A", "A", {{"duzey", 3}}) << "        Bölüm başlığı: A";
        QTest::newRow("bölüm düzeysiz") << blok("b1", "bolum", "A", "A") << "Bölüm başlığı: A";
        QTest::newRow("başlık onaylı") << blok("b1", "baslik", "Giriş", "Intro", {{"durum", "onayli"}})
                                       << "Başlık \u2714: Giriş";
        QTest::newRow("paragraf iki satır") << blok("b1", "paragraf", "bir\niki", "one") << "  Paragraf: bir";
        QTest::newRow("bilinmeyen tür") << blok("b1", "yeni_tur", "x", "x") << "  yeni_tur: x";
        // Only the first line of the text is shown. Here it is empty, so nothing follows the
        // colon.
        QTest::newRow("satır başı") << blok("b1", "paragraf", "\nikinci", "x") << "  Paragraf: ";
        QTest::newRow("İngilizce boşluk") << blok("b1", "madde", "M", "   ") << "  Madde: M   \u2691 EN yok";
        QTest::newRow("metin yok") << Deger{{"kimlik", "b1"}, {"tur", "paragraf"}} << "  Paragraf:    \u2691 EN yok";
        const QString uzun = QString(QStringLiteral("ğ")).repeated(100);
        QTest::newRow("100 harf") << blok("b1", "paragraf", uzun, "x") << "  Paragraf: " + uzun.left(90);
        // An emoji takes two UTF-16 units, so 95 of them make 190. The expected 90 emoji are 180
        // units: the limit counts code points and cannot cut a pair in half.
        const QString emoji = QString(QStringLiteral("😀")).repeated(95);
        QTest::newRow("90 kod noktası") << blok("b1", "paragraf", emoji, "x")
                                        << "  Paragraf: " + QString(QStringLiteral("😀")).repeated(90);
    }

    void satir_yazisi()
    {
        QFETCH(Deger, b);
        QFETCH(QString, yazi);
        AnaPencere p(ayar.get());
        QCOMPARE(p.model->_yazi(b), yazi);
    }

    void arama_ve_suzgec()
    {
        DenemePenceresi p(ayar.get());
        Deger bl = Deger::array({blok("b00000001", "paragraf", "Giriş", "Intro"),
                                 blok("b00000002", "paragraf", "Birinci satır\nİŞLETMECİ okur", "Operator"),
                                 blok("b00000003", "madde", "isletmeci değil", ""),
                                 blok("b00000004", "paragraf", "son kelime", "first word")});
        p._belge_kur(belge_yap(bl));
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        QCOMPARE(p.kimlik, std::optional<QString>(QStringLiteral("b00000001")));

        p.ara->setFocus();
        // The blanks stay in the field but not in the search. "işletmeci" finds "İŞLETMECİ" on the
        // second line of b00000002, so the whole text is searched with Turkish case rules;
        // "isletmeci" in b00000003 does not match, because s is not ş.
        yaz(p.ara, QStringLiteral("  işletmeci "));
        QCOMPARE(p.ara->text(), QStringLiteral("  işletmeci "));
        QCOMPARE(p.model->rowCount(), 1);
        QCOMPARE(p.model->data(p.model->index(0), Qt::UserRole).toString(), QStringLiteral("b00000002"));
        // The selected block has been filtered out, so the list has no current row, yet the window
        // keeps showing b00000001. satir gives -1 for a block that is hidden.
        QVERIFY(!p.liste->currentIndex().isValid());
        QCOMPARE(p.kimlik, std::optional<QString>(QStringLiteral("b00000001")));
        QCOMPARE(p.model->satir(QStringLiteral("b00000001")), -1);

        // Across the Turkish end and the English start.
        p.ara->setText(QStringLiteral("kelime first"));
        // "son kelime" and "first word" are searched as one text with a blank between them, which
        // is where "kelime first" matches.
        QCOMPARE(p.model->rowCount(), 1);
        QCOMPARE(p.model->data(p.model->index(0), Qt::UserRole).toString(), QStringLiteral("b00000004"));

        // A full refresh keeps search and filter.
        p.ara->setText(QStringLiteral("i"));
        p.yalniz_eksik->setChecked(true);
        // Only b00000003 lacks English, and its text contains an "i", so it passes both
        // conditions.
        QCOMPARE(satirlar(p), QStringList{QStringLiteral("  Madde: isletmeci değil   \u2691 EN yok")});
        p.model->yenile();
        QCOMPARE(p.model->rowCount(), 1);
        QCOMPARE(p.model->aranan, QStringLiteral("i"));
        QVERIFY(p.model->eksik);

        // With the filter on: a shown row's refresh emits one dataChanged and
        // keeps the row; a hidden block's emits nothing.
        QSignalSpy degisen(p.model, &QAbstractItemModel::dataChanged);
        // From here b00000003 no longer meets the filter. Refreshing it by its id must still leave
        // it in place with the flag gone, so that a row does not vanish while its text is being
        // written.
        p.belge->metin_yaz(QStringLiteral("b00000003"), QStringLiteral("en"), QStringLiteral("Not an operator"));
        p.model->yenile(QStringLiteral("b00000003"));
        QCOMPARE(degisen.count(), 1);
        QCOMPARE(degisen.at(0).at(0).value<QModelIndex>().row(), 0);
        QCOMPARE(degisen.at(0).at(1).value<QModelIndex>().row(), 0);
        // In Qt an empty role list means that every role of the row may have changed.
        QVERIFY(degisen.at(0).at(2).value<QList<int>>().isEmpty());
        QCOMPARE(p.model->rowCount(), 1);
        QCOMPARE(satirlar(p), QStringList{QStringLiteral("  Madde: isletmeci değil")});
        p.model->yenile(QStringLiteral("b00000001"));
        QCOMPARE(degisen.count(), 1);

        // Roles.
        QCOMPARE(p.model->data(p.model->index(0), Qt::FontRole), QVariant());
        p.yalniz_eksik->setChecked(false);
        p.ara->clear();
        QCOMPARE(p.model->rowCount(), 4);
        // The kinds are changed in the document without any refresh; data reads the live record,
        // so the bold font of the two heading kinds follows at once.
        p.belge->bloklar[0]["tur"] = "baslik";
        p.belge->bloklar[1]["tur"] = "bolum";
        QVERIFY(p.model->data(p.model->index(0), Qt::FontRole).value<QFont>().bold());
        QVERIFY(p.model->data(p.model->index(1), Qt::FontRole).value<QFont>().bold());
        QCOMPARE(p.model->data(p.model->index(2), Qt::FontRole), QVariant());
        QCOMPARE(p.model->data(p.model->index(3), Qt::FontRole), QVariant());
        QCOMPARE(p.model->data(p.model->index(0), Qt::ToolTipRole), QVariant());
        QCOMPARE(p.model->data(QModelIndex(), Qt::DisplayRole), QVariant());

        // Selecting a hidden block clears search and filter first.
        p.ara->setText(QStringLiteral("giriş"));
        const int once = p.sec_sayisi;
        p.sec(QStringLiteral("b00000004"));
        QCOMPARE(p.ara->text(), QString());
        QCOMPARE(p.kimlik, std::optional<QString>(QStringLiteral("b00000004")));
        // Clearing the search rebuilds the rows, but the selection must still be handled once and
        // not once per step.
        QCOMPARE(p.sec_sayisi, once + 1);

        QDir().mkpath(QCoreApplication::applicationDirPath() + QStringLiteral("/ekran"));
        QVERIFY(ortak::goruntu(&p).save(QCoreApplication::applicationDirPath()
                                        + QStringLiteral("/ekran/ana_pencere.png")));
    }

    void bos_belge()
    {
        AnaPencere p(ayar.get());
        p._belge_kur(belge_yap(Deger::array()));
        QCOMPARE(p.model->rowCount(), 0);
        // Searching a document without blocks must neither fail nor invent a row.
        p.ara->setText(QStringLiteral("a"));
        QCOMPARE(p.model->rowCount(), 0);
        QCOMPARE(p.model->satir(QStringLiteral("b00000001")), -1);
    }

    // ------------------------------------------------------------ documents

    void belge_kur()
    {
        DenemePenceresi p(ayar.get());
        Kayit k;
        dinle(p, k);
        // Gives the window a search, a filter, a snapshot and a made-up block id, so that the
        // checks below can show each of them being reset by the new document.
        p.ara->setText(QStringLiteral("x"));
        p.yalniz_eksik->setChecked(true);
        p._geri_kaydet();
        p.kimlik = QStringLiteral("bx");
        {
            pencere::BlokModeli* model = p.model;
            p._belge_kur(belge_yap(Deger::array()));
            // The model object is reused, so the view and whatever is connected to it remain
            // attached.
            QCOMPARE(p.model, model);
        }
        QCOMPARE(p.ara->text(), QString());
        QVERIFY(!p.yalniz_eksik->isChecked());
        QVERIFY(p._geri.isEmpty());
        // The new document has no first block to show, so no id is selected.
        QVERIFY(!p.kimlik);

        // One change of the current row runs _sec once.
        p._belge_kur(belge_yap(Deger::array({blok("b00000001", "paragraf", "a", "a"),
                                             blok("b00000002", "paragraf", "b", "b")})));
        const int once = p.sec_sayisi;
        p.liste->setCurrentIndex(p.model->index(1));
        QCOMPARE(p.sec_sayisi, once + 1);
        QCOMPARE(p.kimlik, std::optional<QString>(QStringLiteral("b00000002")));
    }

    void yeni_belge()
    {
        AnaPencere p(ayar.get());
        Kayit k;
        dinle(p, k);
        auto eski = p.belge;
        k.kapanis = QStringLiteral("vazgec");
        // The second argument asks for the closing question first. The fresh document counts as
        // changed, so the question comes up, and "vazgec" keeps it.
        QVERIFY(!p.yeni(QStringLiteral("teknik_sartname"), true));
        QCOMPARE(k.kapanis_sayisi, 1);
        QCOMPARE(p.belge, eski);

        // An unknown kind throws, and the old document is still installed afterwards: a failed
        // creation must not replace it.
        QVERIFY(ortak::hatasi<taslak::TaslakHatasi>([&] { p.yeni(QStringLiteral("yok_boyle"), false); }));
        QCOMPARE(p.belge, eski);

        QVERIFY(p.yeni(QStringLiteral("teknik_sartname"), false));
        QVERIFY(p.belge != eski);
        QCOMPARE(p.belge->tur, QStringLiteral("teknik_sartname"));
        QCOMPARE(k.kapanis_sayisi, 1);
    }

    // ------------------------------------------------------------ closing

    void kapanis_data()
    {
        // The columns are the answer given, whether the document is changed, whether the window
        // closes and how often the question is asked. Any answer the window does not know, such as
        // "evet", keeps it open; an unchanged document closes without a question.
        QTest::addColumn<QString>("cevap");
        QTest::addColumn<bool>("degisti");
        QTest::addColumn<bool>("kapandi");
        QTest::addColumn<int>("soruldu");
        QTest::newRow("vazgeç") << "vazgec" << true << false << 1;
        QTest::newRow("başka") << "evet" << true << false << 1;
        QTest::newRow("kaydetme") << "kaydetme" << true << true << 1;
        QTest::newRow("değişmemiş") << "vazgec" << false << true << 0;
    }

    void kapanis()
    {
        QFETCH(QString, cevap);
        QFETCH(bool, degisti);
        QFETCH(bool, kapandi);
        QFETCH(int, soruldu);
        AnaPencere p(ayar.get());
        Kayit k;
        dinle(p, k);
        k.kapanis = cevap;
        p.belge->degisti_mi = degisti;
        p.show();
        QCOMPARE(p.close(), kapandi);
        QCOMPARE(p.isVisible(), !kapandi);
        QCOMPARE(k.kapanis_sayisi, soruldu);
        QVERIFY(!p.belge->yol);  // nothing written
    }

    void seam_pencereye_ozel()
    {
        AnaPencere a(ayar.get());
        AnaPencere b(ayar.get());
        Kayit k;
        a.kapanis_sorusu = [&k]() {
            ++k.kapanis_sayisi;
            return QStringLiteral("kaydetme");
        };
        // True means that the caller may go on, not that there are changes: "kaydetme" gives true
        // and "vazgec" gives false for equally changed documents. Each window asks through its own
        // seam, so the two counters stay apart.
        QVERIFY(a._degisiklik_var_mi());
        QCOMPARE(k.kapanis_sayisi, 1);
        Kayit kb;
        dinle(b, kb);
        QVERIFY(!b._degisiklik_var_mi());
        QCOMPARE(k.kapanis_sayisi, 1);
        QCOMPARE(kb.kapanis_sayisi, 1);
    }

    // ------------------------------------------------------------ the guard

    void koruma()
    {
        AnaPencere p(ayar.get());
        Kayit k;
        dinle(p, k);
        const QString gunluk_yolu = gunluk::dosya_yolu();
        const qint64 once = QFileInfo(gunluk_yolu).size();
        // koru runs the given function, turns an exception into one warning and one log entry, and
        // returns false; a function that finishes normally gives true.
        const bool bitti = pencere::koru(p, [] { throw belge::BelgeHatasi(QStringLiteral("Bu blok kilitli.")); });
        QVERIFY(!bitti);
        QCOMPARE(k.uyarilar, QStringList{QStringLiteral("TESSAL NUVEL | Bu blok kilitli.")});
        QFile f(gunluk_yolu);
        QVERIFY(f.open(QIODevice::ReadOnly));
        f.seek(once);
        const QString yeni = QString::fromUtf8(f.readAll());
        QCOMPARE(yeni.count(QStringLiteral("Beklenmeyen hata")), 1);
        // The window stays usable.
        p.ara->setText(QStringLiteral("a"));
        QCOMPARE(p.model->aranan, QStringLiteral("a"));
        QVERIFY(pencere::koru(p, [] {}));

        // A connected slot whose write is refused: logged once, shown once,
        // the event goes on.
        k.uyarilar.clear();
        const qint64 sonra = QFileInfo(gunluk_yolu).size();
        // An entry whose value the document does not accept. Making it current runs the connected
        // slot, whose write throws; the exception must be caught before it reaches Qt's event
        // handling, which does not support it.
        p.sonuc->addItem(QStringLiteral("?"), QStringLiteral("belki"));
        p.sonuc->setCurrentIndex(p.sonuc->count() - 1);
        QCOMPARE(k.uyarilar.size(), 1);
        QVERIFY2(k.uyarilar.first().startsWith(QStringLiteral("TESSAL NUVEL | Değerlendirme sonucu tanınmadı: ")),
                 qPrintable(k.uyarilar.first()));
        // The same open file serves again: seeking to the newer mark leaves out the entry of the
        // first failure.
        f.seek(sonra);
        QCOMPARE(QString::fromUtf8(f.readAll()).count(QStringLiteral("Beklenmeyen hata")), 1);
        // The refused value has not reached the document.
        QVERIFY(json::bos_mu(p.belge->degerlendirme));
        p.ara->setText(QStringLiteral("b"));
        QCOMPARE(p.model->aranan, QStringLiteral("b"));
    }
};

QTEST_MAIN(TestPencere)
#include "test_pencere.moc"
