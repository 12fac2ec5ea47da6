// The smoke test of an installed packaged copy: runs "<prefix>/tessal_nuvel
// --duman <report>" as a user without display, locale or settings would, then
// checks the report. The prefix comes from NV_DUMAN_KURULUM (scripts/test.sh
// installs a packaged build there); without it every check is skipped.
//
// initTestCase runs the program once; each step has a test function of its
// own that reads the shared report through adim().
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "nv/json.h"
#include "nv/nv.h"

using nv::json::Deger;

// `ek`: the extra data of step `no`; the test fails here unless that step passed.
#define ADIM_EK(ek, no)                                                                                      \
    QString ek##_neden;                                                                                       \
    const Deger* ek = adim((no), ek##_neden);                                                                 \
    QVERIFY2(ek, qPrintable(ek##_neden))

namespace {

const QStringList ADLAR{QStringLiteral("sürüm ve aile sözlüğü"),
                        QStringLiteral("Türkçe çeviri"),
                        QStringLiteral("taslaklar"),
                        QStringLiteral("örnek belge kaydet + aç"),
                        QStringLiteral("PDF TR + EN"),
                        QStringLiteral("docx TR"),
                        QStringLiteral("yayımla + fark"),
                        QStringLiteral("bağlar"),
                        QStringLiteral("pencere")};

QString q(const Deger& d) { return d.is_string() ? nv::json::q(d.get<std::string>()) : QString(); }

QStringList anahtarlar(const Deger& d)
{
    QStringList l;
    for (auto it = d.begin(); it != d.end(); ++it)
        l << nv::json::q(it.key());
    return l;
}

}  // namespace

class DumanKuruluTest : public QObject {
    Q_OBJECT

    QTemporaryDir yer;
    QString ev;
    QString gecici;
    int kod = -1;
    QString hata_cikisi;
    Deger rapor;

    // The extra data of step `no` (1-9), or null with the reason in `neden`
    // unless the step passed under its name. Use through ADIM_EK.
    const Deger* adim(int no, QString& neden)
    {
        const Deger& a = rapor.at("adimlar");
        if (a.size() < static_cast<std::size_t>(no)) {
            neden = QStringLiteral("step %1 missing from the report").arg(no);
            return nullptr;
        }
        const Deger& k = a[static_cast<std::size_t>(no - 1)];
        if (q(k.value("ad", Deger())) != ADLAR[no - 1] || k.value("tamam", false) != true) {
            neden = QStringLiteral("step %1 failed:\n%2").arg(no).arg(nv::json::q(k.dump(1)));
            return nullptr;
        }
        return &k.at("ek");
    }

private slots:
    void initTestCase()
    {
        const QString onek = qEnvironmentVariable("NV_DUMAN_KURULUM");
        if (onek.isEmpty())
            QSKIP("NV_DUMAN_KURULUM (the prefix of an installed packaged copy) is not set");
        const QString program = QDir(onek).filePath(QStringLiteral("tessal_nuvel"));
        QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));
        QVERIFY(yer.isValid());
        ev = yer.filePath(QStringLiteral("ev"));
        gecici = yer.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(ev));
        QVERIFY(QDir().mkpath(gecici));
        const QString rapor_yolu = yer.filePath(QStringLiteral("rapor.json"));

        QProcessEnvironment ortam = QProcessEnvironment::systemEnvironment();
        for (const char* ad : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANG", "LC_ALL"})
            ortam.remove(QString::fromLatin1(ad));
        ortam.insert(QStringLiteral("HOME"), ev);
        ortam.insert(QStringLiteral("XDG_CONFIG_HOME"), ev);
        ortam.insert(QStringLiteral("TMPDIR"), gecici);
        QProcess p;
        p.setProcessEnvironment(ortam);
        p.setWorkingDirectory(yer.path());
        p.start(program, {QStringLiteral("--duman"), rapor_yolu});
        QVERIFY2(p.waitForFinished(600000), "the smoke run did not end in 10 minutes");
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        kod = p.exitCode();
        hata_cikisi = QString::fromUtf8(p.readAllStandardError());
        QFile f(rapor_yolu);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(QStringLiteral("no report; exit %1\n%2").arg(kod).arg(hata_cikisi)));
        rapor = nv::json::oku(f.readAll());
    }

    // ------------------------------------------------------------ the whole report

    void bicim()
    {
        QCOMPARE(anahtarlar(rapor), QStringList({"surum", "adimlar", "toplam_ms", "tamam"}));
        QCOMPARE(q(rapor.at("surum")), nv::SURUM);
        QVERIFY(rapor.at("toplam_ms").is_number_integer());
        QStringList adlar;
        for (const Deger& k : rapor.at("adimlar")) {
            adlar << q(k.at("ad"));
            QVERIFY(k.at("ms").is_number_integer());
            const QStringList beklenen = k.at("tamam") == true ? QStringList{"ad", "tamam", "ms", "ek"}
                                                                 : QStringList{"ad", "tamam", "ms", "hata"};
            QCOMPARE(anahtarlar(k), beklenen);
        }
        QCOMPARE(adlar, ADLAR);
    }

    void sonuc()
    {
        QStringList basarisiz;
        for (const Deger& k : rapor.at("adimlar"))
            if (k.at("tamam") != true)
                basarisiz << q(k.at("ad")) + QStringLiteral(":\n") + q(k.at("hata"));
        QVERIFY2(basarisiz.isEmpty(), qPrintable(basarisiz.join(QLatin1Char('\n'))));
        QCOMPARE(rapor.at("tamam"), Deger(true));
        QCOMPARE(kod, 0);
    }

    // Nothing of the program (log, settings) under the user's home.
    void ev_temiz()
    {
        QStringList dosyalar;
        QDirIterator it(ev, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString yol = it.next();
            const QString kucuk = yol.toLower();
            if (kucuk.contains(QStringLiteral("nuvel")) || kucuk.contains(QStringLiteral("tessal"))
                || kucuk.endsWith(QStringLiteral(".log")) || kucuk.endsWith(QStringLiteral(".ini"))
                || kucuk.endsWith(QStringLiteral(".conf")))
                dosyalar << yol;
        }
        QVERIFY2(dosyalar.isEmpty(), qPrintable(dosyalar.join(QLatin1Char('\n'))));
    }

    // ------------------------------------------------------------ one function per step

    void adim1_surum_ve_sozluk()
    {
        ADIM_EK(ek, 1);
        QCOMPARE(anahtarlar(*ek), QStringList({"surum", "derlenmis", "aile", "sozluk", "kopya"}));
        QCOMPARE(q(ek->at("surum")), nv::SURUM);
        QCOMPARE(ek->at("derlenmis"), Deger(true));
        QCOMPARE(ek->at("kopya"), Deger("SHA tutuyor"));
        QCOMPARE(anahtarlar(ek->at("sozluk")), QStringList({"terimler.json", "kapak_alanlari.json",
                                                             "blok_bicimi.json", "birimler.json"}));
        QVERIFY(QDir(q(ek->at("aile"))).exists(QStringLiteral("SOZLUK_KAYNAK.txt")));
    }

    void adim2_turkce_ceviri()
    {
        ADIM_EK(ek, 2);
        QCOMPARE(*ek, nv::json::oku(R"({"yuklendi": true})"));
    }

    void adim3_taslaklar()
    {
        ADIM_EK(ek, 3);
        QCOMPARE(ek->size(), std::size_t(5));
        const QStringList kimlikler = anahtarlar(*ek);
        QStringList sirali = kimlikler;
        sirali.sort();
        QCOMPARE(kimlikler, sirali);
        for (const char* k : {"kullanim_kilavuzu", "test_raporu", "teknik_sartname"})
            QVERIFY2(kimlikler.contains(k), qPrintable(k));
        for (const Deger& n : *ek)
            QVERIFY(n.is_number_integer() && n.get<qint64>() > 0);
    }

    // Steps 4-9: their checks follow here, one function per step, each
    // starting with ADIM_EK(ek, <no>).
    void adim4_ornek_belge() { ADIM_EK(ek, 4); }
    void adim5_pdf() { ADIM_EK(ek, 5); }
    void adim6_docx() { ADIM_EK(ek, 6); }
    void adim7_yayin() { ADIM_EK(ek, 7); }
    void adim8_baglar() { ADIM_EK(ek, 8); }
    void adim9_pencere() { ADIM_EK(ek, 9); }
};

QTEST_GUILESS_MAIN(DumanKuruluTest)
#include "test_duman_kurulu.moc"
