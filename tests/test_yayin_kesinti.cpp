// Publications cut off by a killed process, and two processes publishing the
// same document at once: a helper process publishes a small document with the
// real writers and is killed (SIGKILL) at named points of publishing or at
// random moments. Afterwards the document is whole, no file of a recorded
// revision was touched, the next publication succeeds and nothing is left
// that belongs to no revision.
//
// NV_KESINTI_TUR sets the rounds of the random-moment loop (default 8); the
// loop prints its figures.
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <csignal>

#include "ortak.h"
#include "nv/belge.h"
#include "nv/dosya.h"
#include "nv/json.h"
#include "nv/yayin.h"

using namespace nv;
using json::Deger;

namespace {

const QString YARDIMCI = QStringLiteral(NV_YARDIMCI);
const QString KILITLI = QStringLiteral("Bu belge şu anda başka bir yerde yayımlanıyor; o yayın bitince yeniden deneyin.");

struct Kosu {
    int kod = -1;          // exit code; -1 when killed
    bool olduruldu = false;
    QString cikti;         // standard output, trimmed
};

QProcess* baslat(const QStringList& argumanlar)
{
    auto* p = new QProcess;
    p->setProgram(YARDIMCI);
    p->setArguments(argumanlar);
    p->start();
    return p;
}

Kosu bitir(QProcess* p)
{
    Kosu k;
    if (!p->waitForFinished(120000))
        p->kill(), p->waitForFinished();
    k.olduruldu = p->exitStatus() == QProcess::CrashExit;
    k.kod = k.olduruldu ? -1 : p->exitCode();
    // The last line: what the run ended with.
    k.cikti = QString::fromUtf8(p->readAllStandardOutput()).trimmed().split(QLatin1Char('\n')).last();
    if (!k.olduruldu && k.kod != 0 && k.kod != 3)
        qWarning().noquote() << k.cikti << QString::fromUtf8(p->readAllStandardError());
    delete p;
    return k;
}

Kosu calistir(const QStringList& argumanlar) { return bitir(baslat(argumanlar)); }

}  // namespace

class KesintiTest : public QObject {
    Q_OBJECT

    QTemporaryDir gecici;
    int sayac = 0;
    QString klasor, belge_yolu;
    // Every file of a recorded revision as first seen: digest and time stamp.
    QHash<QString, QPair<QString, int64_t>> gorulen;

    QString yayin_klasoru() const { return QDir(klasor).filePath(yayin::KLASOR); }

    // The document opens; every file its records name is there with its
    // recorded digest and, when seen before, untouched. Returns the recorded
    // names; `hasar` counts what is wrong.
    QSet<QString> kayitlilar(int& hasar)
    {
        QSet<QString> adlar;
        belge::Belge b;
        try {
            b = belge::Belge::ac(belge_yolu);
        } catch (const std::exception& e) {
            qWarning() << "belge açılamadı:" << e.what();
            ++hasar;
            return adlar;
        }
        const auto denetle = [&](const Deger& girdi) {
            const QString ad = QFileInfo(json::metin(json::alan(girdi, "dosya"))).fileName();
            const QString yol = QDir(yayin_klasoru()).filePath(ad);
            adlar.insert(ad);
            if (!QFileInfo(yol).isFile() || yayin::sha256(yol) != json::metin(json::alan(girdi, "sha256"))) {
                qWarning().noquote() << "kayıtlı dosya eksik ya da değişmiş:" << ad;
                ++hasar;
                return;
            }
            const QPair<QString, int64_t> d{yayin::sha256(yol), dosya::damga(yol).mtime_ns};
            if (!gorulen.contains(ad))
                gorulen.insert(ad, d);
            else if (gorulen.value(ad) != d) {
                qWarning().noquote() << "kayıtlı dosyaya dokunulmuş:" << ad;
                ++hasar;
            }
        };
        for (const Deger& k : b.yayinlar) {
            for (const Deger& c : json::alan(k, "ciktilar"))
                denetle(c);
        }
        return adlar;
    }

    // Files in the publication folder and beside the document that belong to
    // no recorded revision (hidden ones included).
    QStringList artiklar(const QSet<QString>& kayitli) const
    {
        QStringList l;
        const auto tumu = QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
        for (const QString& ad : QDir(yayin_klasoru()).entryList(tumu))
            if (!kayitli.contains(ad))
                l << yayin::KLASOR + QLatin1Char('/') + ad;
        const QString belge_adi = QFileInfo(belge_yolu).fileName();
        for (const QString& ad : QDir(klasor).entryList(tumu))
            if (ad != yayin::KLASOR && ad != belge_adi && ad != belge_adi + QStringLiteral(".bak"))
                l << ad;
        return l;
    }

    // Whole document, recorded files untouched, nothing stray.
    void temiz_mi()
    {
        int hasar = 0;
        const QSet<QString> k = kayitlilar(hasar);
        QCOMPARE(hasar, 0);
        QCOMPARE(artiklar(k), QStringList());
    }

private slots:
    void initTestCase() { QVERIFY(gecici.isValid()); }

    // A fresh document with R0 published.
    void init()
    {
        klasor = gecici.filePath(QStringLiteral("k%1").arg(++sayac));
        QVERIFY(QDir().mkpath(klasor));
        gorulen.clear();
        const Kosu o = calistir({QStringLiteral("olustur"), klasor});
        QCOMPARE(o.kod, 0);
        belge_yolu = o.cikti;
        QVERIFY2(QFileInfo(belge_yolu).isFile(), qPrintable(belge_yolu));
        const Kosu r0 = calistir({QStringLiteral("yayimla"), belge_yolu});
        QCOMPARE(r0.kod, 0);
        QVERIFY2(r0.cikti.endsWith(QLatin1String("R0")), qPrintable(r0.cikti));
        temiz_mi();
    }

    // Killed at a named point: the document is whole and R0 untouched; the
    // next publication succeeds and leaves nothing stray.
    void adli_noktada_kesinti_data()
    {
        QTest::addColumn<QString>("nokta");
        QTest::addColumn<QString>("sonraki");
        // How many of R1's four targets the kill leaves: at least, at most.
        QTest::addColumn<int>("en_az");
        QTest::addColumn<int>("en_cok");
        QTest::newRow("ilk hedeften önce") << "ilk_hedeften_once" << "R1" << 0 << 0;
        QTest::newRow("diller arasında") << "diller_arasinda" << "R1" << 1 << 3;
        QTest::newRow("kayıttan önce") << "kayittan_once" << "R1" << 4 << 4;
        QTest::newRow("kayıttan sonra") << "kayittan_sonra" << "R2" << 4 << 4;
    }
    void adli_noktada_kesinti()
    {
        QFETCH(QString, nokta);
        QFETCH(QString, sonraki);
        QFETCH(int, en_az);
        QFETCH(int, en_cok);
        const Kosu k = calistir({QStringLiteral("yayimla"), belge_yolu, nokta});
        QVERIFY2(k.olduruldu, qPrintable(k.cikti));
        // Killed where it was named: what it had written by then is there.
        const QStringList r1 = QDir(yayin_klasoru()).entryList({QStringLiteral("*_R1_*")}, QDir::Files);
        QVERIFY2(r1.size() >= en_az && r1.size() <= en_cok, qPrintable(r1.join(QStringLiteral(", "))));
        int hasar = 0;
        kayitlilar(hasar);
        QCOMPARE(hasar, 0);
        // What the killed run left is named by its intent record.
        QVERIFY(QFileInfo::exists(QDir(klasor).filePath(
            QStringLiteral(".") + QFileInfo(belge_yolu).completeBaseName() + QStringLiteral(".yayimlaniyor.json"))));

        const Kosu s = calistir({QStringLiteral("yayimla"), belge_yolu});
        QCOMPARE(s.kod, 0);
        QVERIFY2(s.cikti.endsWith(sonraki), qPrintable(s.cikti));
        temiz_mi();
    }

    // Clearing away from the document as the publish dialog has it: only
    // the files the record names, never a recorded revision's or another.
    void yalniz_kaydin_adlari()
    {
        QVERIFY(calistir({QStringLiteral("yayimla"), belge_yolu, QStringLiteral("kayittan_once")}).olduruldu);
        const QString yabanci = QDir(yayin_klasoru()).filePath(QStringLiteral("notlarım.txt"));
        const QString baska_gecici = QDir(yayin_klasoru()).filePath(QStringLiteral(".nuvel_baska.pdf.abcdefgh.pdf"));
        ortak::dosya_yaz(yabanci, "kullanıcının");
        ortak::dosya_yaz(baska_gecici, "başkasının");
        const belge::Belge b = belge::Belge::ac(belge_yolu);
        const QStringList silinen = yayin::yarim_kalani_temizle(b);
        QVERIFY2(silinen.size() >= 4, qPrintable(silinen.join(", ")));
        for (const QString& ad : silinen)
            QVERIFY2(ad.contains(QStringLiteral("_R1_")), qPrintable(ad));
        QCOMPARE(ortak::dosya_oku(yabanci), QByteArray("kullanıcının"));
        QCOMPARE(ortak::dosya_oku(baska_gecici), QByteArray("başkasının"));
        QFile::remove(yabanci);
        QFile::remove(baska_gecici);
        temiz_mi();
        // Nothing more to do.
        QCOMPARE(yayin::yarim_kalani_temizle(b), QStringList());
    }

    // A second process publishing the same document while the first runs is
    // refused with a sentence; the first completes and nothing is damaged.
    void es_zamanli_yayin()
    {
        const QString hazir = belge_yolu + QStringLiteral(".kayittan_once.hazir");
        const QString devam = belge_yolu + QStringLiteral(".kayittan_once.devam");
        QProcess* ilk = baslat({QStringLiteral("yayimla"), belge_yolu, QStringLiteral("bekle:kayittan_once")});
        QElapsedTimer t;
        t.start();
        while (!QFileInfo::exists(hazir) && t.elapsed() < 60000 && ilk->state() != QProcess::NotRunning)
            QThread::msleep(10);
        QVERIFY(QFileInfo::exists(hazir));

        const Kosu ikinci = calistir({QStringLiteral("yayimla"), belge_yolu});
        QCOMPARE(ikinci.kod, 3);
        QCOMPARE(ikinci.cikti, KILITLI);

        ortak::dosya_yaz(devam, QByteArray());
        const Kosu ilk_sonuc = bitir(ilk);
        QCOMPARE(ilk_sonuc.kod, 0);
        QVERIFY(ilk_sonuc.cikti.endsWith(QLatin1String("R1")));
        QFile::remove(hazir);
        QFile::remove(devam);
        temiz_mi();

        // Started together: each either publishes or is refused with a
        // sentence, at least one publishes, and nothing is damaged.
        QProcess* a = baslat({QStringLiteral("yayimla"), belge_yolu});
        QProcess* b = baslat({QStringLiteral("yayimla"), belge_yolu});
        const Kosu ka = bitir(a);
        const Kosu kb = bitir(b);
        for (const Kosu& k : {ka, kb}) {
            QVERIFY2(k.kod == 0 || k.kod == 3, qPrintable(k.cikti));
            if (k.kod == 3)
                QVERIFY2(k.cikti == KILITLI || k.cikti.startsWith(QStringLiteral("Yayın dosyası zaten var")),
                         qPrintable(k.cikti));
        }
        QVERIFY(ka.kod == 0 || kb.kod == 0);
        temiz_mi();
    }

    // Killed at random moments of publishing, round after round; each kill
    // is followed by a publication that must succeed.
    void rastgele_kesinti()
    {
        const int turlar = qEnvironmentVariableIsSet("NV_KESINTI_TUR") ? qEnvironmentVariableIntValue("NV_KESINTI_TUR") : 8;
        // How long publishing takes here, from "basla" to the end.
        qint64 sure = 0;
        {
            QProcess* p = baslat({QStringLiteral("yayimla"), belge_yolu});
            QVERIFY(p->waitForReadyRead(60000));
            QElapsedTimer t;
            t.start();
            const Kosu k = bitir(p);
            sure = t.elapsed();
            QCOMPARE(k.kod, 0);
        }
        int olduren = 0, hasarli = 0, reddedilen = 0, kalan = 0, kesintide_kalan = 0, yarim_hedef = 0;
        for (int tur = 0; tur < turlar; ++tur) {
            QProcess* p = baslat({QStringLiteral("yayimla"), belge_yolu});
            if (p->waitForReadyRead(60000))
                QThread::msleep(QRandomGenerator::global()->bounded(int(sure * 12 / 10) + 1));
            p->kill();
            const Kosu k = bitir(p);
            if (k.olduruldu)
                ++olduren;
            int hasar = 0;
            const QSet<QString> kayitli = kayitlilar(hasar);
            hasarli += hasar > 0;
            const QStringList birakilan = artiklar(kayitli);
            kesintide_kalan += int(birakilan.size());
            // A target of no recorded revision: what used to refuse the next publication.
            yarim_hedef += !birakilan.filter(QRegularExpression(QStringLiteral("^yayin/[^.]"))).isEmpty();

            const Kosu s = calistir({QStringLiteral("yayimla"), belge_yolu});
            if (s.kod != 0) {
                ++reddedilen;
                qWarning().noquote() << "tur" << tur << "sonraki yayın:" << s.cikti;
            }
            hasar = 0;
            const QStringList artik = artiklar(kayitlilar(hasar));
            hasarli += hasar > 0;
            kalan += int(artik.size());
            if (!artik.isEmpty())
                qWarning().noquote() << "tur" << tur << "kalan:" << artik.join(", ");
        }
        qInfo().noquote() << QStringLiteral("kesinti döngüsü: %1 tur, %2 öldürme (yayın süresi %3 ms), %4 hasarlı "
                                            "belge, kesintiden sonra %5 reddedilen yayın, kesintinin bıraktığı %6 "
                                            "dosya (%7 turda kayıtsız revizyonun hedefi), sonraki yayından sonra "
                                            "kalan %8 dosya")
                                 .arg(turlar)
                                 .arg(olduren)
                                 .arg(sure)
                                 .arg(hasarli)
                                 .arg(reddedilen)
                                 .arg(kesintide_kalan)
                                 .arg(yarim_hedef)
                                 .arg(kalan);
        QCOMPARE(hasarli, 0);
        QCOMPARE(reddedilen, 0);
        QCOMPARE(kalan, 0);
        // The loop tested something: most rounds end in a kill (a round whose
        // publication ends before the random moment is no kill).
        QVERIFY2(olduren >= (turlar + 3) / 4, qPrintable(QStringLiteral("%1 / %2").arg(olduren).arg(turlar)));
    }

    // What a dead run leaves at the lock's name never refuses the next
    // publication: an empty lock file (a run killed just as it made it),
    // and the lock of a run killed while it held it.
    void olu_kilit_engellemez()
    {
        const QString kilit = QDir(klasor).filePath(QStringLiteral(".") + QFileInfo(belge_yolu).completeBaseName() +
                                                    QStringLiteral(".yayimlaniyor.lock"));
        ortak::dosya_yaz(kilit, QByteArray());
        const Kosu bos = calistir({QStringLiteral("yayimla"), belge_yolu});
        QCOMPARE(bos.kod, 0);
        QVERIFY2(bos.cikti.endsWith(QLatin1String("R1")), qPrintable(bos.cikti));
        temiz_mi();

        const QString hazir = belge_yolu + QStringLiteral(".kayittan_once.hazir");
        QProcess* tutan = baslat({QStringLiteral("yayimla"), belge_yolu, QStringLiteral("bekle:kayittan_once")});
        QElapsedTimer t;
        t.start();
        while (!QFileInfo::exists(hazir) && t.elapsed() < 60000 && tutan->state() != QProcess::NotRunning)
            QThread::msleep(10);
        QVERIFY(QFileInfo::exists(hazir));
        QVERIFY(QFileInfo(kilit).isFile());
        QCOMPARE(calistir({QStringLiteral("yayimla"), belge_yolu}).cikti, KILITLI);
        tutan->kill();
        const Kosu olen = bitir(tutan);
        QVERIFY(olen.olduruldu);
        QFile::remove(hazir);
        // Its lock file is still there, held by nobody.
        QVERIFY(QFileInfo(kilit).isFile());
        const Kosu sonraki = calistir({QStringLiteral("yayimla"), belge_yolu});
        QCOMPARE(sonraki.kod, 0);
        QVERIFY2(sonraki.cikti.endsWith(QLatin1String("R2")), qPrintable(sonraki.cikti));
        temiz_mi();
    }
};

QTEST_GUILESS_MAIN(KesintiTest)
#include "test_yayin_kesinti.moc"
