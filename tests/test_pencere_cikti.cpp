// The main window's output, publishing, tool-window and help commands, with
// stub writers and every opening recorded (nothing is opened for real).
#include <QtTest>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "nv/belge.h"
#include "nv/destek.h"
#include "nv/gunluk.h"
#include "nv/nv.h"
#include "nv/sozluk_bag.h"
#include "nv/taslak.h"
#include "ortak.h"
#include "pencere/bul_pencere.h"
#include "pencere/klasor_pencere.h"
#include "pencere/pencere.h"

using namespace nv;
using nv::json::Deger;
using pencere::AnaPencere;

namespace {

const QString PAKET = QStringLiteral(NV_PAKET_TASLAKLAR);

struct Kayit {
    QStringList uyarilar, sorular, bilgiler, acilan, yazilan;
    QList<bool> imlec;  // wait cursor present at each writer call
    bool cevap = true;
};

Deger blok(const char* kimlik, const char* en)
{
    return Deger{{"kimlik", kimlik}, {"tur", "paragraf"}, {"surum", 1}, {"durum", "taslak"},
                 {"metin", {{"tr", std::string("Metin ") + kimlik}, {"en", en}}}};
}

std::shared_ptr<belge::Belge> belge_yap(const QString& yol, int eksik_en)
{
    Deger bloklar = Deger::array();
    for (int i = 0; i < 3; ++i) {
        const std::string k = "bp000000" + std::to_string(i + 1);
        bloklar.push_back(blok(k.c_str(), i < eksik_en ? "" : "Text"));
    }
    Deger v{{"bicim", json::s(nv::BICIM)}, {"kimlik", "nabcdefgh"}, {"tur", "kullanim_kilavuzu"}, {"surum", 1},
            {"bloklar", bloklar}};
    auto b = std::make_shared<belge::Belge>(v);
    if (!yol.isEmpty())
        b->yol = yol;
    b->degisti_mi = false;
    return b;
}

}  // namespace

class TestPencereCikti : public QObject {
    Q_OBJECT

    QTemporaryDir gecici;
    std::unique_ptr<QSettings> ayar;

    std::unique_ptr<AnaPencere> pencere_ac(Kayit& k, std::shared_ptr<belge::Belge> b)
    {
        auto p = std::make_unique<AnaPencere>(ayar.get());
        p->uyari = [&k](const QString&, const QString& m) { k.uyarilar << m; };
        p->bilgi = [&k](const QString&, const QString& m) { k.bilgiler << m; };
        p->soru = [&k](const QString&, const QString& m) {
            k.sorular << m;
            return k.cevap;
        };
        p->dosya_sec = [](const QString&, const QString&, const QString&, bool) { return QString(); };
        p->calistir = [&k](QDialog*) {
            k.acilan << QStringLiteral("pencere");
            return 0;
        };
        auto yazici = [&k](const QString& tur) {
            return [&k, tur](const belge::Belge&, const QString& dil, const QString& hedef, const sozluk::Sozluk&,
                             const yayin::PublicationRecord*) -> Deger {
                k.imlec << (QApplication::overrideCursor() != nullptr);
                if (dil == QLatin1String("en") && tur == QLatin1String("pdf") && hedef.contains(QStringLiteral("hata")))
                    throw std::runtime_error("disk dolu");
                QFile f(hedef);
                f.open(QIODevice::WriteOnly);
                f.write("x");
                k.yazilan << QFileInfo(hedef).fileName();
                if (tur == QLatin1String("docx"))
                    return Deger{{"eksik_ceviri", 0}};
                return Deger{{"sayfa", 2},
                             {"eksik_ceviri", 1},
                             {"tounicode", {{"eksik", {{"F1", {"0041"}}}}}},
                             {"bulunamayan", {"a.png", "b.pdf"}},
                             {"pdfa_engel", {"ek.pdf: Font X"}}};
            };
        };
        p->yazicilar.pdf = yazici(QStringLiteral("pdf"));
        p->yazicilar.docx = yazici(QStringLiteral("docx"));
        p->_belge_kur(std::move(b));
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

    void init()
    {
        pencere::test::acici = nullptr;
        pencere::test::klasor_iste_ayarla({});
    }

    void cikti_kaydedilmemis()
    {
        Kayit k;
        auto p = pencere_ac(k, belge_yap({}, 3));
        QCOMPARE(p->cikti(QStringLiteral("pdf"), {QStringLiteral("tr")}), QStringList());
        QVERIFY(k.sorular.isEmpty());
        QVERIFY(k.imlec.isEmpty());
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void cikti_sorular()
    {
        const QString yol = gecici.filePath(QStringLiteral("s/Bağlar.nuvel"));
        Kayit k;
        auto p = pencere_ac(k, belge_yap(yol, 2));
        p->pdf_ac = false;
        // Turkish only never asks about English.
        const QStringList tr = p->cikti(QStringLiteral("pdf"), {QStringLiteral("tr")});
        QCOMPARE(tr, QStringList{gecici.filePath(QStringLiteral("s/Bağlar_TR.pdf"))});
        for (const QString& s : k.sorular)
            QVERIFY(!s.contains(QStringLiteral("İngilizcesi")));
        // No to the English question writes nothing.
        k = Kayit();
        k.cevap = false;
        QCOMPARE(p->cikti(QStringLiteral("pdf"), {QStringLiteral("tr"), QStringLiteral("en")}), QStringList());
        QVERIFY(k.yazilan.isEmpty());
        QVERIFY(!k.sorular.isEmpty());
        QVERIFY2(k.sorular.last().startsWith(QStringLiteral("2 bloğun İngilizcesi yazılmamış")),
                 qPrintable(k.sorular.last()));
        // No languages: nothing written.
        k = Kayit();
        QCOMPARE(p->cikti(QStringLiteral("pdf"), {}), QStringList());
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void cikti_uyarilar_ve_hata()
    {
        const QString yol = gecici.filePath(QStringLiteral("hata/Bağlar.nuvel"));
        Kayit k;
        auto p = pencere_ac(k, belge_yap(yol, 0));
        QStringList acilan;
        pencere::test::acici = [&](const QString& y) {
            acilan << y;
            return true;
        };
        const QString tr = gecici.filePath(QStringLiteral("hata/Bağlar_TR.pdf"));
        QCOMPARE(p->cikti(QStringLiteral("pdf"), {QStringLiteral("tr"), QStringLiteral("en")}), QStringList{tr});
        QCOMPARE(acilan, QStringList{tr});
        QCOMPARE(k.imlec, (QList<bool>{true, true}));
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QCOMPARE(k.uyarilar.size(), 4);
        QVERIFY(k.uyarilar[0].startsWith(QStringLiteral("PDF'te bazı harflerin")));
        QCOMPARE(k.uyarilar[1], QStringLiteral("Kaynak klasöründe bulunamadı (çıktıda sarı işaretli):\na.png\nb.pdf"));
        QVERIFY(k.uyarilar[2].startsWith(QStringLiteral("Bağlar_TR.pdf arşiv biçiminde (PDF/A) DEĞİL")));
        QCOMPARE(k.uyarilar[3], QStringLiteral("PDF yazılamadı: disk dolu"));

        // pdf_ac cleared: nothing opens, a docx run still lists its file.
        acilan.clear();
        p->pdf_ac = false;
        QCOMPARE(p->cikti(QStringLiteral("docx"), {QStringLiteral("en")}),
                 QStringList{gecici.filePath(QStringLiteral("hata/Bağlar_EN.docx"))});
        QVERIFY(acilan.isEmpty());
    }

    void yayimla_kaydedilmemis()
    {
        Kayit k;
        auto p = pencere_ac(k, belge_yap({}, 0));
        QVERIFY(!p->yayimla({QStringLiteral("tr")}, Deger::object(), Deger::object(), false));
        p->yayin_penceresi();
        QVERIFY(k.acilan.isEmpty());
        QVERIFY(k.uyarilar.isEmpty());
    }

    void komutlar()
    {
        Kayit k;
        auto p = pencere_ac(k, belge_yap({}, 0));
        QVERIFY(!p->revizyon_penceresi());
        QCOMPARE(k.bilgiler, QStringList{QStringLiteral(
                                 "Bu belge henüz yayımlanmadı. Revizyon ▸ Yayımla ile ilk revizyon (R0) yayımlanır.")});
        QVERIFY(k.acilan.isEmpty());

        pencere::BulPenceresi* b1 = p->bul_penceresi(false);
        pencere::BulPenceresi* b2 = p->bul_penceresi(true);
        QCOMPARE(b1, b2);
        QCOMPARE(b2->windowTitle(), QStringLiteral("Bul ve değiştir"));

        ayar->setValue(QStringLiteral("son_klasor"), QString());
        int soruldu = 0;
        QString soru_basligi;
        pencere::test::klasor_iste_ayarla([&](QWidget*, const QString& baslik, const QString&) -> QString {
            ++soruldu;
            soru_basligi = baslik;
            return QString();
        });
        QVERIFY(p->klasor_penceresi() == nullptr);
        QCOMPARE(soruldu, 1);
        QCOMPARE(soru_basligi, QStringLiteral("Klasör seç"));
        QVERIFY(p->_klasor == nullptr);
        // A vanished remembered folder asks too; a chosen one gives one window, reused.
        ayar->setValue(QStringLiteral("son_klasor"), gecici.filePath(QStringLiteral("yok")));
        pencere::test::klasor_iste_ayarla([&](QWidget*, const QString&, const QString&) -> QString {
            ++soruldu;
            return gecici.path();
        });
        pencere::KlasorPenceresi* k1 = p->klasor_penceresi();
        QVERIFY(k1);
        QCOMPARE(soruldu, 2);
        QCOMPARE(p->klasor_penceresi(gecici.path()), k1);
        QCOMPARE(soruldu, 2);
    }

    void kilavuz()
    {
        Kayit k;
        auto p = pencere_ac(k, belge_yap({}, 0));
        p->pdf_ac = false;
        const QString yol = pencere::KILAVUZ_YOLU();
        QFile::remove(yol);
        QDir().mkpath(yol);  // a folder at the manual's path counts as missing
        QVERIFY(!p->kilavuz_ac());
        QCOMPARE(k.uyarilar, QStringList{QStringLiteral("Kullanım kılavuzu bulunamadı:\n") + yol});
        QDir().rmdir(yol);
        QVERIFY(!p->kilavuz_ac());
        QCOMPARE(k.uyarilar.size(), 2);

        // The package holds the manual; present, it is reported and opened only with pdf_ac.
        const QString paket = QString::fromUtf8(NV_KILAVUZ_PAKET);
        QVERIFY2(QFileInfo(paket).isFile(), qPrintable(paket));
        QVERIFY(QFile::copy(paket, yol));
        QStringList acilan;
        pencere::test::acici = [&](const QString& y) {
            acilan << y;
            return true;
        };
        QVERIFY(p->kilavuz_ac());
        QVERIFY(acilan.isEmpty());
        p->pdf_ac = true;
        QVERIFY(p->kilavuz_ac());
        QCOMPARE(acilan, QStringList{yol});
        QCOMPARE(k.uyarilar.size(), 2);
    }

    void destek_adresi_data()
    {
        QTest::addColumn<QString>("dil");
        QTest::addColumn<QString>("windows");
        QTest::addColumn<QString>("sonek");
        QTest::newRow("tr") << "tr" << "10.0.19045" << "?urun=nuvel&surum=0.1.3&windows=10.0.19045&kaynak=program";
        QTest::newRow("en") << "en" << "10.0.19045" << "en/?urun=nuvel&surum=0.1.3&windows=10.0.19045&kaynak=program";
        QTest::newRow("bos") << "tr" << "" << "?urun=nuvel&surum=0.1.3&windows=&kaynak=program";
        QTest::newRow("bosluk") << "tr" << "10 (x)" << "?urun=nuvel&surum=0.1.3&windows=10+%28x%29&kaynak=program";
    }

    void destek_adresi()
    {
        QFETCH(QString, dil);
        QFETCH(QString, windows);
        QFETCH(QString, sonek);
        QCOMPARE(destek::destek_adresi(QStringLiteral("0.1.3"), dil, windows), destek::DESTEK_KOKU + sonek);
        QVERIFY(destek::DESTEK_KOKU.startsWith(QStringLiteral("https://")) && destek::DESTEK_KOKU.endsWith('/'));
    }

    void destek_talebi()
    {
        try {
            destek::destek_adresi(QStringLiteral("0.1.3"), QStringLiteral("de"));
            QFAIL("no error");
        } catch (const std::invalid_argument& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("bilinmeyen dil: de"));
        }
        QVERIFY(!pencere::destek_ac(QStringLiteral("http://ornek.com/")));
        QVERIFY(!pencere::destek_ac(QStringLiteral("file:///etc/passwd")));

        Kayit k;
        auto p = pencere_ac(k, belge_yap({}, 0));
        QApplication::clipboard()->setText(QStringLiteral("önceki"));
        p->tarayici_ac = false;
        const QString adres = p->destek_talebi();
        QCOMPARE(adres, destek::destek_adresi());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("önceki"));
        QVERIFY(k.uyarilar.isEmpty());

        p->tarayici_ac = true;
        p->tarayici = [](const QString&) -> bool { throw std::runtime_error("yok"); };
        QCOMPARE(p->destek_talebi(), adres);
        QCOMPARE(QApplication::clipboard()->text(), adres);
        QCOMPARE(k.uyarilar.size(), 1);
        QVERIFY(k.uyarilar[0].startsWith(QStringLiteral("Tarayıcı açılamadı.")));
        QVERIFY(k.uyarilar[0].endsWith(adres));
    }
};

QTEST_MAIN(TestPencereCikti)
#include "test_pencere_cikti.moc"
