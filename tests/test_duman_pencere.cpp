// Step 9 of the smoke test: the main window driven off screen over the
// sample manual, with the real writers. The user manual the window looks for
// lies beside this executable, so each case writes the one it needs.
#include <QtTest>
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include "kurulum/duman.h"
#include "nv/belge.h"
#include "nv/gunluk.h"
#include "nv/nv.h"
#include "nv/sozluk_bag.h"
#include "nv/taslak.h"
#include "ornek/ornek.h"
#include "ortak.h"
#include "pdf/yazicilar.h"
#include "pencere/pencere.h"

using namespace nv;
using nv::json::Deger;
namespace duman = nv::kurulum::duman;

namespace {

const QString PAKET = QStringLiteral(NV_PAKET_TASLAKLAR);
const QString YAZI = QStringLiteral("Duman sınaması ığüşöç İĞÜŞÖÇ");

// Saves a picture of the main window when it is asked to close: the step
// owns the window, and that is the last moment it is complete.
class Fotograf : public QObject {
public:
    QString yol;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Close && yol.isEmpty())
            if (auto* p = dynamic_cast<pencere::AnaPencere*>(o)) {
                yol = QCoreApplication::applicationDirPath() + QStringLiteral("/ekran/duman_pencere.png");
                QDir().mkpath(QFileInfo(yol).absolutePath());
                if (!ortak::goruntu(p).save(yol))
                    yol = QStringLiteral("<kaydedilemedi>");
            }
        return false;
    }
};

void kilavuz_koy(qint64 bayt)
{
    const QString yol = pencere::KILAVUZ_YOLU();
    QFile::remove(yol);
    if (bayt < 0)
        return;
    QVERIFY(QDir().mkpath(QFileInfo(yol).absolutePath()));
    ortak::dosya_yaz(yol, QByteArray(static_cast<int>(bayt), 'x'));
}

QString tr_metni(const QString& yol, int sira)
{
    const belge::Belge b = belge::Belge::ac(yol);
    return json::metin(json::alan(json::alan(b.bloklar[sira], "metin"), "tr"));
}

}  // namespace

class TestDumanPencere : public QObject {
    Q_OBJECT

    QTemporaryDir kok{QDir::tempPath() + QStringLiteral("/nv_duman_İĞŞ_XXXXXX")};
    duman::Baglam b;
    Fotograf fotograf;

    // The failure text of a step that must fail with a failed check.
    static std::optional<QString> denetim(duman::Baglam& bg)
    {
        try {
            duman::pencere(bg);
        } catch (const duman::DenetimHatasi& h) {
            return h.metin();
        }
        return std::nullopt;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(kok.isValid());
        qputenv("TS_NUVEL_AILE", QByteArray(NV_AILE_PAKET));
        qputenv("TS_NUVEL_GUNLUK", QFile::encodeName(kok.filePath(QStringLiteral("gunluk"))));
        QDir(kok.path()).mkpath(QStringLiteral("xdg"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(kok.filePath(QStringLiteral("xdg"))));
        sozluk_bag::test::sifirla();
        ortak::klasoru_kopyala(PAKET, taslak::KLASOR());
        gunluk::kur();

        b.gecici = kok.filePath(QStringLiteral("adim"));
        QVERIFY(QDir().mkpath(b.gecici));
        b.uyg = QCoreApplication::instance();
        b.yazicilar = pdf::yazicilar();
        b.s.belge_koy(ornek::belge(b.gecici));
        QVERIFY(b.s.belge()->yol);
        qApp->installEventFilter(&fotograf);
    }

    void cleanupTestCase()
    {
        qApp->removeEventFilter(&fotograf);
        QFile::remove(pencere::KILAVUZ_YOLU());
        gunluk::kapat();
    }

    // The whole step with manuals of several sizes (none: the Help check fails).
    void adim_data()
    {
        QTest::addColumn<qint64>("bayt");
        QTest::addColumn<qint64>("kb");
        QTest::newRow("0") << qint64(0) << qint64(0);
        QTest::newRow("512, yarım çifte") << qint64(512) << qint64(0);
        QTest::newRow("1025") << qint64(1025) << qint64(1);
        QTest::newRow("1536, yarım çifte") << qint64(1536) << qint64(2);
        QTest::newRow("2560, yarım çifte") << qint64(2560) << qint64(2);
        QTest::newRow("kılavuz yok") << qint64(-1) << qint64(-1);
    }

    void adim()
    {
        QFETCH(qint64, bayt);
        QFETCH(qint64, kb);
        kilavuz_koy(bayt);
        const QString ornek_yolu = *b.s.belge()->yol;
        const QByteArray ornek_oncesi = ortak::dosya_oku(ornek_yolu);
        const int blok = b.s.belge()->bloklar.size();
        QVERIFY(blok >= 3);
        const QString kayit = QDir(b.gecici).filePath(QStringLiteral("Pencere İĞŞ") + nv::UZANTI);
        QFile::remove(kayit);
        // Messages of an earlier step stay and the list grows on.
        b.s.iletiler_ac().push_back(Deger::array({"önceki", "adım"}));
        const auto onceki = b.s.iletiler().size();

        if (kb < 0) {
            const auto metin = denetim(b);
            QVERIFY(metin);
            QCOMPARE(*metin, QStringLiteral("kullanım kılavuzu yok: ") + pencere::KILAVUZ_YOLU());
            QVERIFY(QFileInfo(kayit).isFile());
            QVERIFY(b.s.iletiler().size() > onceki);
            return;
        }

        Deger ek;
        try {
            ek = duman::pencere(b);
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
        QCOMPARE(ortak::duz(ek), QStringLiteral("{\"blok\": %1, \"pdf\": \"Pencere İĞŞ_TR.pdf\", \"kilavuz_kb\": %2}")
                                     .arg(blok)
                                     .arg(kb));
        QVERIFY(b.s.iletiler().size() >= onceki);
        QCOMPARE(b.s.iletiler().at(onceki - 1), Deger::array({"önceki", "adım"}));

        // The typed text reached the new file only; the sample manual kept its bytes.
        QCOMPARE(tr_metni(kayit, 2), YAZI);
        QVERIFY(tr_metni(ornek_yolu, 2) != YAZI);
        QCOMPARE(ortak::dosya_oku(ornek_yolu), ornek_oncesi);
        QVERIFY(!b.s.belge()->degisti_mi);
        QVERIFY(QFileInfo(QDir(b.gecici).filePath(QStringLiteral("Pencere İĞŞ_TR.pdf"))).isFile());
        // The window's settings went to the step's own store.
        QVERIFY(QFileInfo(QDir(b.gecici).filePath(QStringLiteral("ayar.ini"))).isFile());
        QVERIFY(QDir(kok.filePath(QStringLiteral("xdg"))).isEmpty());

        QVERIFY2(!fotograf.yol.isEmpty() && QFileInfo(fotograf.yol).isFile(), qPrintable(fotograf.yol));
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!dynamic_cast<pencere::AnaPencere*>(w));
    }

    // Step 4 failed: the record has no manual, a missing-key error.
    void belge_yok()
    {
        duman::Baglam bos;
        bos.gecici = kok.filePath(QStringLiteral("bos"));
        QVERIFY(QDir().mkpath(bos.gecici));
        bos.uyg = b.uyg;
        bos.yazicilar = b.yazicilar;
        const auto h = ortak::hatasi<std::out_of_range>([&] { duman::pencere(bos); });
        QVERIFY(h);
        QVERIFY2(QString::fromUtf8(h->what()).contains(QStringLiteral("belge")), h->what());
        QVERIFY(!QFileInfo::exists(QDir(bos.gecici).filePath(QStringLiteral("Pencere İĞŞ") + nv::UZANTI)));
    }

    // A folder in the PDF's place: the check after the output fails and its
    // text holds the window's warning.
    void pdf_yerinde_klasor()
    {
        kilavuz_koy(10);
        duman::Baglam bg;
        bg.gecici = kok.filePath(QStringLiteral("klasor"));
        QVERIFY(QDir().mkpath(bg.gecici + QStringLiteral("/Pencere İĞŞ_TR.pdf")));
        bg.uyg = b.uyg;
        bg.yazicilar = b.yazicilar;
        bg.s.belge_koy(b.s.belge());
        const auto metin = denetim(bg);
        QVERIFY(metin);
        const Deger iletiler = json::oku(metin->toUtf8());
        QVERIFY(iletiler.is_array() && !iletiler.empty());
        QCOMPARE(json::q(iletiler.back().at(0).get<std::string>()), nv::AD);
        QVERIFY2(json::q(iletiler.back().at(1).get<std::string>()).startsWith(QStringLiteral("PDF yazılamadı: ")),
                 qPrintable(*metin));
        QVERIFY(QFileInfo(QDir(bg.gecici).filePath(QStringLiteral("Pencere İĞŞ") + nv::UZANTI)).isFile());
    }
};

QTEST_MAIN(TestDumanPencere)
#include "test_duman_pencere.moc"
