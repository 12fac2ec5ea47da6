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

const QString PAKET = QStringLiteral(NV_PAKET_TASLAKLAR);

void yaz(QWidget* w, const QString& metin)
{
    for (const QChar c : metin)
        QTest::sendKeyEvent(QTest::KeyAction::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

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
    v.update(ek);
    return std::make_shared<belge::Belge>(v);
}

QLineEdit* alan(AnaPencere& p, const QString& anahtar, const QString& dil = {})
{
    for (const auto& [k, d] : p.kapak_alani)
        if (k.first == anahtar && k.second == dil)
            return d;
    return nullptr;
}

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
    d->setFocus();
    d->selectAll();
    if (metin.isEmpty())
        QTest::keyClick(d, Qt::Key_Delete);
    else
        yaz(d, metin);
    QTest::keyClick(d, Qt::Key_Return);
}

}  // namespace

class TestPencereSekme : public QObject {
    Q_OBJECT

    QTemporaryDir gecici;
    std::unique_ptr<QSettings> ayar;

    std::unique_ptr<AnaPencere> pencere_ac()
    {
        auto p = std::make_unique<AnaPencere>(ayar.get());
        p->uyari = [](const QString& b, const QString& m) { QFAIL(qPrintable(b + " | " + m)); };
        return p;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(gecici.isValid());
        qputenv("TS_NUVEL_AILE", QByteArray(NV_AILE_PAKET));
        qputenv("TS_NUVEL_GUNLUK", QFile::encodeName(gecici.filePath(QStringLiteral("gunluk"))));
        sozluk_bag::test::sifirla();
        ortak::klasoru_kopyala(PAKET, taslak::KLASOR());
        gunluk::kur();
        ayar = std::make_unique<QSettings>(gecici.filePath(QStringLiteral("ayar.ini")), QSettings::IniFormat);
    }

    void cleanupTestCase() { gunluk::kapat(); }

    // ------------------------------------------------------------ Blok tab

    void blok_sekmesi_kurulusu()
    {
        auto p = pencere_ac();
        QCOMPARE(p->tur->count(), 12);
        QCOMPARE(p->tur->currentText(), QStringLiteral("Başlık"));
        QCOMPARE(p->tur->itemData(4).toString(), QStringLiteral("guvenlik_uyarisi"));
        QCOMPARE(p->duzey->currentText(), QStringLiteral("TEHLİKE"));
        QCOMPARE(p->duzey->itemData(2).toString(), QStringLiteral("dikkat"));
        QCOMPARE(p->bolum_duzeyi->value(), 1);
        QCOMPARE(p->bolum_duzeyi->prefix(), QStringLiteral("Düzey "));
        QCOMPARE(p->bolum_duzeyi->maximum(), 3);
        QVERIFY(p->ortak_guncel->isHidden());
        QVERIFY(p->ortak_kopar->isHidden());
        QVERIFY(p->bag_guncel->isHidden());  // the first block shown has no image link
        QCOMPARE(p->bag_rev->placeholderText(), QStringLiteral("R00"));
        QCOMPARE(p->bag_cihaz->placeholderText(), QStringLiteral("-K1"));
        QCOMPARE(p->terim_ara->placeholderText(), QStringLiteral("Sözlükte terim ara…"));
        QCOMPARE(p->terim_oneri->maximumHeight(), 84);
        QCOMPARE(p->alan_dugme->text(), QStringLiteral("Kapak alanı ekle ▾"));
        QCOMPARE(p->alan_dugme->menu()->actions().size(),
                 static_cast<qsizetype>(sozluk_bag::sozluk().kapak.size()));
    }

    void eklemeler()
    {
        auto p = pencere_ac();
        p->show();
        QVERIFY(QTest::qWaitForWindowActive(p.get()));
        QPlainTextEdit* tr = p->metin.value(QStringLiteral("tr"));
        QPlainTextEdit* en = p->metin.value(QStringLiteral("en"));
        tr->setPlainText(QString());
        en->setPlainText(QStringLiteral("The XX pump"));

        // The cover-field menu: into the focused English editor, over its selection.
        en->setFocus();
        QTextCursor c = en->textCursor();
        c.setPosition(4);
        c.setPosition(6, QTextCursor::KeepAnchor);
        en->setTextCursor(c);
        QAction* makine = nullptr;
        for (QAction* a : p->alan_dugme->menu()->actions())
            if (a->text() == QStringLiteral("Makine (makine)"))
                makine = a;
        QVERIFY(makine);
        makine->trigger();
        QCOMPARE(en->toPlainText(), QStringLiteral("The {alan:makine} pump"));
        QVERIFY(en->hasFocus());

        // The fill-in button: into the Turkish editor at each click.
        auto* doldur = p->findChild<QPushButton*>();
        for (QPushButton* b : p->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Doldurulacak yer ekle"))
                doldur = b;
        QTest::mouseClick(doldur, Qt::LeftButton);
        QTest::mouseClick(doldur, Qt::LeftButton);
        QCOMPARE(tr->toPlainText(), QStringLiteral("{doldur:açıklama}{doldur:açıklama}"));

        // A completion taken from the popup with key events; Return without
        // a current entry inserts nothing.
        tr->setPlainText(QString());
        p->terim_ara->setFocus();
        yaz(p->terim_ara, QStringLiteral("çindek"));
        QCompleter* tm = p->terim_ara->completer();
        QTRY_VERIFY(tm->popup()->isVisible());
        QTest::keyClick(tm->popup(), Qt::Key_Return);
        QCOMPARE(tr->toPlainText(), QString());
        QTRY_VERIFY(!tm->popup()->isVisible());
        p->terim_ara->clear();
        yaz(p->terim_ara, QStringLiteral("çindek"));
        QTRY_VERIFY(tm->popup()->isVisible());
        QTest::keyClick(tm->popup(), Qt::Key_Down);
        QTest::keyClick(tm->popup(), Qt::Key_Return);
        QCOMPARE(tr->toPlainText(), QStringLiteral("{terim:İçindekiler}"));
        QTRY_COMPARE(p->terim_ara->text(), QString());

        // A read-only target changes nothing.
        tr->setReadOnly(true);
        p->yer_tutucu(QStringLiteral("{doldur:x}"));
        QCOMPARE(tr->toPlainText(), QStringLiteral("{terim:İçindekiler}"));
    }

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
        tm->setCompletionPrefix(yazilan);
        QCOMPARE(tm->completionCount() > 0, sunar);
        if (yazilan == QStringLiteral("çindek")) {
            QCOMPARE(tm->completionCount(), 1);
            QCOMPARE(tm->currentCompletion(), QStringLiteral("İçindekiler"));
        }
    }

    void bilgi_satiri()
    {
        auto p = pencere_ac();
        p->_belge_kur(belge_yap());
        p->kimlik = QStringLiteral("b00000001");
        p->_blok_bilgisi();
        QCOMPARE(p->blok_bilgi->text(), QStringLiteral("b00000001 · sürüm 3 · taslak"));
        p->belge->bloklar[0].erase("surum");
        p->_blok_bilgisi();
        QCOMPARE(p->blok_bilgi->text(), QStringLiteral("b00000001 · sürüm 1 · taslak"));
        p->belge->onayla(QStringLiteral("b00000001"), QStringLiteral("Ayşe Kaya"), QStringLiteral("05.03.2026"));
        p->_blok_bilgisi();
        QCOMPARE(p->blok_bilgi->text(), QStringLiteral("b00000001 · sürüm 1 · onaylı (Ayşe Kaya, 05.03.2026)"));
        QCOMPARE(p->tur_adi(QStringLiteral("tablo")), QStringLiteral("Tablo"));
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
        tr->setPlainText(QStringLiteral("İçindekiler ve kullanım kılavuzu; içindekiler {terim:Kullanım Kılavuzu}"));
        // No English yet: nothing is marked.
        QCOMPARE(ogeler(p->terim_oneri),
                 (QStringList{"İçindekiler → Contents", "Kullanım Kılavuzu → Operating Instructions"}));
        QCOMPARE(p->terim_oneri->item(0)->data(Qt::UserRole).toString(), QStringLiteral("Contents"));

        en->setPlainText(QStringLiteral("The operating instructions and conten"));
        QCOMPARE(ogeler(p->terim_oneri), (QStringList{"İçindekiler → Contents   — İngilizcede geçmiyor",
                                                      "Kullanım Kılavuzu → Operating Instructions"}));
        // The keystroke that completes the English removes the mark.
        en->moveCursor(QTextCursor::End);
        en->setFocus();
        yaz(en, QStringLiteral("t"));
        QVERIFY(ogeler(p->terim_oneri).first().endsWith(QStringLiteral("geçmiyor")));
        yaz(en, QStringLiteral("s"));
        QCOMPARE(ogeler(p->terim_oneri),
                 (QStringList{"İçindekiler → Contents", "Kullanım Kılavuzu → Operating Instructions"}));

        // A term written only as a placeholder gives no item.
        tr->setPlainText(QStringLiteral("{terim:Kullanım Kılavuzu} ve İçindekiler"));
        QCOMPARE(ogeler(p->terim_oneri), QStringList{QStringLiteral("İçindekiler → Contents")});
        tr->setPlainText(QStringLiteral("İçindekiler ve kullanım kılavuzu"));

        // A double click writes the English at the English cursor; nothing
        // when that editor is read-only.
        en->setPlainText(QStringLiteral("See "));
        en->moveCursor(QTextCursor::End);
        emit p->terim_oneri->itemDoubleClicked(p->terim_oneri->item(1));
        QCOMPARE(en->toPlainText(), QStringLiteral("See Operating Instructions"));
        en->setReadOnly(true);
        emit p->terim_oneri->itemDoubleClicked(p->terim_oneri->item(1));
        QCOMPARE(en->toPlainText(), QStringLiteral("See Operating Instructions"));

        QVERIFY(ortak::goruntu(p.get()).save(ekran("blok_sekmesi.png")));
    }

    // ------------------------------------------------------------ Kapak tab

    void kapak_revizyon_ve_degerlendirme()
    {
        auto p = pencere_ac();
        p->_belge_kur(belge_yap());
        QCOMPARE(p->rev_etiket->text(),
                 QStringLiteral("Yayımlanmadı (çıktı TASLAK damgalı) — ilk yayın R0: Revizyon ▸ Yayımla"));
        QVERIFY(!p->kapak_formu->isRowVisible(p->sonuc));

        auto b = belge_yap({{"tur", "hesap_raporu"},
                            {"yayinlar", Deger::array({Deger{{"revizyon", 0}, {"tarih", "05.03.2026"}}})},
                            {"degerlendirme", {{"sonuc", "kosullu"}}}});
        b->degisti_mi = false;
        p->_belge_kur(b);
        QCOMPARE(p->rev_etiket->text(), QStringLiteral("R0 (yayın 05.03.2026); sonraki yayın R1 — Revizyon ▸ Yayımla"));
        QVERIFY(p->kapak_formu->isRowVisible(p->sonuc));
        QCOMPARE(p->sonuc->currentData().toString(), QStringLiteral("kosullu"));
        QCOMPARE(p->sonuc->itemText(0), QStringLiteral("— seçilmedi —"));
        QVERIFY(!p->sonuc->itemData(0).isValid());
        QCOMPARE(p->sonuc->count(), 4);
        const Deger adlar = json::alan(cozucu::etiketler(QStringLiteral("tr"), &sozluk_bag::sozluk()), "sonuclar");
        for (int i = 1; i < 4; ++i) {
            QCOMPARE(p->sonuc->itemData(i).toString(), belge::SONUCLAR.at(i - 1));
            QCOMPARE(p->sonuc->itemText(i), json::metin(json::alan(adlar, json::s(belge::SONUCLAR.at(i - 1)))));
            QVERIFY(!p->sonuc->itemText(i).isEmpty());
        }
        QVERIFY(!b->degisti_mi);  // filling never marks a change

        p->sonuc->setCurrentIndex(0);
        QVERIFY(b->degisti_mi);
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
        p->sekmeler->setCurrentIndex(1);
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
        QCOMPARE(p->kapak_formu->labelForField(makine)->property("text").toString(), QStringLiteral("Makine:"));

        // Return in an unedited object-valued field keeps the object.
        makine->setFocus();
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
        QCOMPARE(json::alan(b->kapak, "musteri"), Deger("x"));

        kapaga_yaz(p->qr_alani, QStringLiteral("   "));
        QCOMPARE(b->qr, QString());
        kapaga_yaz(p->kaynak_alani, QString());
        QCOMPARE(b->kaynak_klasoru, QStringLiteral("kaynaklar"));

        b->degisti_mi = false;
        p->_kapak_goster();
        QVERIFY(!b->degisti_mi);
        p->icindekiler->setChecked(!p->icindekiler->isChecked());
        QVERIFY(b->degisti_mi);
    }

    void kilitler_ve_ozetler()
    {
        auto p = pencere_ac();
        p->sekmeler->setCurrentIndex(1);
        p->show();
        QVERIFY(QTest::qWaitForWindowActive(p.get()));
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

        QCOMPARE(p->karvo_etiket->text(),
                 QStringLiteral("pompa.tbb.json · alındı 05.03.2026 10:00 · TR BLG-2026-0112 · EN BLG-2026-0113 · "
                                "teklif T-7 · risk RD-3 R2 — kilitli alanlar yalnız yeniden almayla değişir"));
        QCOMPARE(p->pelko_etiket->text(),
                 QStringLiteral("pompa.ttn.json · alındı 06.03.2026 11:00 · belge kimliği P-100 · 3 test edilecek "
                                "nesne — besleme alanları yalnız yeniden almayla değişir"));
        QVERIFY(ortak::goruntu(p.get()).save(ekran("kapak_sekmesi.png")));

        b->pelko.erase("nesneler");
        p->_kapak_goster();
        QVERIFY(p->pelko_etiket->text().contains(QStringLiteral(" · 0 test edilecek nesne")));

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
        auto b = p->belge;
        b->degisti_mi = false;
        int sorulan = 0;
        p->kapanis_sorusu = [&sorulan] {
            ++sorulan;
            return QStringLiteral("kaydetme");
        };
        QLineEdit* musteri = alan(*p, QStringLiteral("musteri"));
        musteri->setFocus();
        yaz(musteri, QStringLiteral("Acme"));
        QVERIFY(p->close());
        QCOMPARE(sorulan, 1);
        QCOMPARE(json::alan(b->kapak, "musteri"), Deger("Acme"));

        p->show();
        QVERIFY(QTest::qWaitForWindowActive(p.get()));
        musteri->setFocus();
        yaz(musteri, QStringLiteral(" Beta"));
        p.reset();
        QCOMPARE(json::alan(b->kapak, "musteri"), Deger("Acme"));
    }

    void bekleyen_deger_data()
    {
        QTest::addColumn<QString>("anahtar");  // "bag_kod", or a cover key
        QTest::addColumn<QString>("islem");    // "kapat" (close button) or "kaydet" (Ctrl+S)
        QTest::addColumn<QString>("beklenen");
        const QString bag = QStringLiteral(R"([{"tur": "parca", "kod": "M-100", "revizyon": "R00"}])");
        QTest::newRow("parça kodu, kapatma") << "bag_kod" << "kapat" << bag;
        QTest::newRow("parça kodu, Ctrl+S") << "bag_kod" << "kaydet" << bag;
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
        p->kapanis_sorusu = [&sorulan] {
            ++sorulan;
            return QStringLiteral("vazgec");
        };
        const QString yol = gecici.filePath(QStringLiteral("bekleyen.tnvl"));
        QFile::remove(yol);
        p->dosya_sec = [&yol](const QString&, const QString&, const QString&, bool) { return yol; };

        QLineEdit* d = bag ? p->bag_kod : alan(*p, anahtar);
        d->setFocus();
        yaz(d, QStringLiteral("M-100"));
        if (islem == QLatin1String("kapat")) {
            QVERIFY(!p->close());
            QCOMPARE(sorulan, 1);
            QVERIFY(p->isVisible());
        } else {
            QTest::keyClick(p.get(), Qt::Key_S, Qt::ControlModifier);
            QVERIFY(!b->degisti_mi);
            b = std::make_shared<belge::Belge>(belge::Belge::ac(yol));
        }
        QVERIFY(d->hasFocus());
        const Deger& deger = bag ? b->blok(QStringLiteral("b00000001"))["baglar"] : b->kapak[json::s(anahtar)];
        QCOMPARE(ortak::duz(deger), beklenen);
    }

private:
    static QString ekran(const QString& ad)
    {
        QDir().mkpath(QCoreApplication::applicationDirPath() + QStringLiteral("/ekran"));
        return QCoreApplication::applicationDirPath() + QStringLiteral("/ekran/") + ad;
    }
};

QTEST_MAIN(TestPencereSekme)
#include "test_pencere_sekme.moc"
