// The smoke test of an installed packaged copy: runs "<prefix>/tessal_nuvel
// --duman <report>" as a user without display, locale or settings would, then
// checks the report. The prefix comes from NV_DUMAN_KURULUM (scripts/test.sh
// installs a packaged build there); without it every check is skipped.
//
// initTestCase runs the program once; each step has a test function of its
// own that reads the shared report through adim().
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

#include "duman_paket_belge.h"
#include "nv/json.h"
#include "nv/nv.h"

using nv::json::Deger;

// `ek`: the extra data of step `no`; the test fails here unless that step passed.
#define ADIM_EK(ek, no)                                                                                      \
    QString ek##_neden;                                                                                       \
    const Deger* ek = adim((no), ek##_neden);                                                                 \
    QVERIFY2(ek, qPrintable(ek##_neden))

namespace {

// Runs an installed program's self-check once and then judges the result from several sides.
// initTestCase fills the shared report, exit code and folder paths; the slots declared after it,
// which Qt Test runs in order of declaration, only read them. Step functions fetch a step's record
// through adim(), which matches names with this list by position, so the order here must be the
// report's order. Other slots inspect the files the run left in its temporary folder, partly with
// outside tools. The last slot starts a second run on a damaged copy and expects exactly one
// failing step.
const QStringList ADLAR{QStringLiteral("sürüm ve aile sözlüğü"),
                        QStringLiteral("Türkçe çeviri"),
                        QStringLiteral("taslaklar"),
                        QStringLiteral("örnek belge kaydet + aç"),
                        QStringLiteral("PDF TR + EN"),
                        QStringLiteral("docx TR"),
                        QStringLiteral("yayımla + fark"),
                        QStringLiteral("bağlar"),
                        QStringLiteral("pencere")};

// A value that is not a string, such as the Deger() default callers pass for a missing key, gives
// a null QString. In adim() this becomes a name mismatch and so a reported failure.
QString q(const Deger& d) { return d.is_string() ? nv::json::q(d.get<std::string>()) : QString(); }

// The text the window step types into the third block.
const QString YAZI = QStringLiteral("Duman sınaması ığüşöç İĞÜŞÖÇ");

// The installed user manual below a prefix.
QString kilavuz_yolu(const QString& onek)
{
    // Only joins text; nothing is looked up on disk. That is why the same helper can name the
    // installed manual, the one to delete from the copy, and the path expected in that copy's
    // error message.
    return QDir(onek).filePath(QStringLiteral("nv/veri/kilavuz/") + nv::KILAVUZ);
}

// A program run with its output: exit code, standard error (or why it did not run).
struct Cikti {
    // Stays -1 when kos() returns early, so a caller that only compares it with 0 also catches a
    // program that did not start, crashed or ran too long.
    int kod = -1;
    QByteArray cikis;
    QString hata;
};

// Blocks until the program ends or sure_ms runs out. By default the child gets this test's own
// environment, so tools are found through the usual PATH, and an empty klasor leaves the working
// directory as it is.
Cikti kos(const QString& program, const QStringList& argumanlar, int sure_ms = 120000,
          const QProcessEnvironment& ortam = QProcessEnvironment::systemEnvironment(), const QString& klasor = {})
{
    QProcess p;
    p.setProcessEnvironment(ortam);
    if (!klasor.isEmpty())
        p.setWorkingDirectory(klasor);
    p.start(program, argumanlar);
    Cikti c;
    if (!p.waitForFinished(sure_ms) || p.exitStatus() != QProcess::NormalExit) {
        // After a timeout the child is still running; killing it and waiting again lets it end
        // before p is destroyed at the return. If it never started or has already crashed, there
        // is nothing left to stop.
        p.kill();
        p.waitForFinished();
        c.hata = QStringLiteral("%1 did not end normally: %2").arg(program, p.errorString());
        return c;
    }
    c.kod = p.exitCode();
    c.cikis = p.readAllStandardOutput();
    c.hata = QString::fromUtf8(p.readAllStandardError());
    return c;
}

// The program run as a user without display, locale or settings would: HOME,
// XDG_CONFIG_HOME and TMPDIR in empty folders `ev`, `xdg` and `tmp` of `yer`.
QProcessEnvironment yalin_ortam(const QString& yer)
{
    // Starts from the full environment and drops or replaces only the variables named here, so the
    // rest, such as PATH, still reaches the program.
    QProcessEnvironment ortam = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too, since a value set for the test session would otherwise choose the
    // program's Qt platform for it.
    for (const char* ad : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANG", "LC_ALL"})
        ortam.remove(QString::fromLatin1(ad));
    // The three folders are only named here. Both callers create them before the program starts.
    ortam.insert(QStringLiteral("HOME"), QDir(yer).filePath(QStringLiteral("ev")));
    ortam.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(yer).filePath(QStringLiteral("xdg")));
    // QDir::tempPath() follows TMPDIR on Unix, which brings the run's own folder to the place
    // where kosu_klasoru() searches.
    ortam.insert(QStringLiteral("TMPDIR"), QDir(yer).filePath(QStringLiteral("tmp")));
    return ortam;
}

// The run's own folder, the one "nv_duman_İĞŞ_…" in `tmp`; empty unless exactly one.
QString kosu_klasoru(const QString& tmp)
{
    const QStringList l = QDir(tmp).entryList({QStringLiteral("nv_duman_İĞŞ_*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    // With two matches no guess is made, because the checks could then read the files of the wrong
    // run. Callers test for the empty result before they build paths from it.
    return l.size() == 1 ? QDir(tmp).filePath(l.first()) : QString();
}

// Every file below `klasor` whose name ends with `uzanti`, sorted.
QStringList dosyalar(const QString& klasor, const QString& uzanti)
{
    QStringList l;
    // Without QDir::Hidden, dot files are left out, unlike in ev_temiz(), where hidden entries
    // matter.
    QDirIterator it(klasor, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString yol = it.next();
        if (yol.endsWith(uzanti, Qt::CaseInsensitive))
            l << yol;
    }
    // QDirIterator promises no order. Sorting keeps the numbered output folders of
    // dis_okuyucular() tied to the same documents from run to run.
    l.sort();
    return l;
}

// A document file's record; null when unreadable.
Deger belge_kaydi(const QString& yol)
{
    QFile f(yol);
    if (!f.open(QIODevice::ReadOnly))
        return Deger();
    // Broken JSON ends like a file that cannot be opened, as a null value. Callers therefore check
    // is_object() before they reach for keys with at().
    try {
        return nv::json::oku(f.readAll());
    } catch (const std::exception&) {
        return Deger();
    }
}

// `sira` counts from 0, so 2 is the third block. A list that is too short, or a block without
// "metin" or "tr", gives a null string, which cannot equal YAZI.
QString tr_metni(const Deger& kayit, std::size_t sira)
{
    const Deger& bloklar = kayit.at("bloklar");
    return sira < bloklar.size() ? q(bloklar[sira].value("metin", Deger::object()).value("tr", Deger())) : QString();
}

// The text of a PDF as pdftotext reads it, without any white space.
QString pdf_metni(const QString& yol, QString& hata)
{
    // The closing "-" makes pdftotext write to standard output, where kos() collects it; the
    // forced UTF-8 has to match the fromUtf8() below or the Turkish letters would be lost.
    const Cikti c = kos(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), yol, QStringLiteral("-")});
    if (c.kod != 0) {
        hata = QStringLiteral("pdftotext %1: exit %2 %3").arg(yol).arg(c.kod).arg(c.hata);
        return QString();
    }
    // Spaces and line breaks in extracted text depend on the page layout, so searches are done
    // without them: YAZI is looked for as "DumansınamasıığüşöçİĞÜŞÖÇ". The Unicode option makes \s
    // cover spaces beyond ASCII as well.
    static const QRegularExpression bosluk(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    return QString::fromUtf8(c.cikis).remove(bosluk);
}

// Keys come in the object's own iteration order. Callers compare the whole list, so an extra key,
// a missing one or a changed order each fail the check.
QStringList anahtarlar(const Deger& d)
{
    QStringList l;
    for (auto it = d.begin(); it != d.end(); ++it)
        l << nv::json::q(it.key());
    return l;
}

}  // namespace

// The members are filled by initTestCase and not changed later. If that function skips or fails,
// Qt Test does not run the other slots, so they may use the report and the folders without asking.
// Everything the test writes lies below `yer`, which removes itself at the end.
class DumanKuruluTest : public QObject {
    Q_OBJECT

    QTemporaryDir yer;
    // HOME and TMPDIR of the main run are kept apart, so temporary files do not count as traces
    // left in the user's home.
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
        // `no` counts from 1 while the array counts from 0: step 9 needs a size of at least 9 and
        // is read at index 8.
        if (a.size() < static_cast<std::size_t>(no)) {
            neden = QStringLiteral("step %1 missing from the report").arg(no);
            return nullptr;
        }
        const Deger& k = a[static_cast<std::size_t>(no - 1)];
        // The name is compared along with the flag, so a report with a step left out cannot pass
        // off its neighbour's result as this one. The defaults turn missing keys into a failure
        // with a message.
        if (q(k.value("ad", Deger())) != ADLAR[no - 1] || k.value("tamam", false) != true) {
            neden = QStringLiteral("step %1 failed:\n%2").arg(no).arg(nv::json::q(k.dump(1)));
            return nullptr;
        }
        // Points into `rapor` itself, not to a copy. It stays valid because the report is not
        // assigned again after initTestCase.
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
        QVERIFY(QDir().mkpath(yer.filePath(QStringLiteral("xdg"))));
        const QString rapor_yolu = yer.filePath(QStringLiteral("rapor.json"));

        QProcess p;
        p.setProcessEnvironment(yalin_ortam(yer.path()));
        p.setWorkingDirectory(yer.path());
        p.start(program, {QStringLiteral("--duman"), rapor_yolu});
        QVERIFY2(p.waitForFinished(600000), "the smoke run did not end in 10 minutes");
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        // A nonzero exit code is only stored here. The report of a run with failed steps can still
        // be read, so the step functions name what failed and sonuc() judges the code.
        kod = p.exitCode();
        hata_cikisi = QString::fromUtf8(p.readAllStandardError());
        QFile f(rapor_yolu);
        // Without a report there is nothing for the other slots to read, so the exit code and the
        // error output are shown as the only clues.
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
            // A step carries either its data under "ek" or its failure text under "hata", not
            // both; sonuc() and adim() rely on this split.
            const QStringList beklenen = k.at("tamam") == true ? QStringList{"ad", "tamam", "ms", "ek"}
                                                                 : QStringList{"ad", "tamam", "ms", "hata"};
            QCOMPARE(anahtarlar(k), beklenen);
        }
        // Comparing whole lists also settles the number of steps: one missing, added or swapped
        // fails here.
        QCOMPARE(adlar, ADLAR);
    }

    void sonuc()
    {
        // Failures are gathered first, so one run shows the text of each failed step and not just
        // the first. The overall flag and the exit code must then agree with an empty list.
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
            // The whole path is tested, not just the file name, so an innocent name inside a
            // telling folder counts: ".config/TessalNuvel/state" is caught by "tessal". Lower case
            // covers other spellings.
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
        // The keys must already arrive sorted, as with "kullanim_kilavuzu", "teknik_sartname",
        // "test_raporu"; sorting a copy and comparing shows whether they did.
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
    // The macro is the whole check here: it fails unless the step passed. The files of this and
    // the next two steps are opened in belge_ve_yayin_okuyucular().
    void adim5_pdf() { ADIM_EK(ek, 5); }
    void adim6_docx() { ADIM_EK(ek, 6); }
    void adim7_yayin() { ADIM_EK(ek, 7); }

    // Outside readers on the files of steps 5-7 in the run's folder.
    void belge_ve_yayin_okuyucular()
    {
        const QStringList klasorler =
            QDir(gecici).entryList({QStringLiteral("nv_duman_İĞŞ_*")}, QDir::Dirs | QDir::NoDotAndDotDot);
        // Compares the count itself, so a failure shows how many run folders were found, which the
        // empty string of kosu_klasoru() would hide.
        QCOMPARE(klasorler.size(), 1);
        const QStringList sorunlar = duman_paket::belge_ve_yayin(QDir(gecici).filePath(klasorler.first()),
                                                                  yer.filePath(QStringLiteral("okuyucu")));
        QVERIFY2(sorunlar.isEmpty(), qPrintable(sorunlar.join(QLatin1Char('\n'))));
    }
    void adim8_baglar() { ADIM_EK(ek, 8); }
    void adim9_pencere()
    {
        ADIM_EK(ek, 9);
        const QString klasor = kosu_klasoru(gecici);
        QVERIFY2(!klasor.isEmpty(), qPrintable(gecici));
        const Deger ornek = belge_kaydi(QDir(klasor).filePath(QStringLiteral("Örnek Kılavuz İĞŞ") + nv::UZANTI));
        QVERIFY(ornek.is_object());
        const QFileInfo kilavuz(kilavuz_yolu(qEnvironmentVariable("NV_DUMAN_KURULUM")));
        QVERIFY2(kilavuz.isFile(), qPrintable(kilavuz.filePath()));
        Deger beklenen = Deger::object();
        beklenen["blok"] = ornek.at("bloklar").size();
        beklenen["pdf"] = "Pencere İĞŞ_TR.pdf";
        // nearbyint() in the default mode rounds halves to the even neighbour: 1536 bytes are 1.5
        // and give 2, while 2560 bytes are 2.5 and also give 2. std::round() would give 3 there
        // and disagree with the report.
        beklenen["kilavuz_kb"] = static_cast<qint64>(std::nearbyint(static_cast<double>(kilavuz.size()) / 1024.0));
        // Comparing the written text makes key order count, and also the kind of number, since 2
        // and 2.0 are written differently.
        QCOMPARE(nv::json::q(ek->dump()), nv::json::q(beklenen.dump()));
    }

    // The run's folder after the window step, and nothing outside it: checked
    // before any outside reader runs.
    void pencere_klasoru()
    {
        const QString klasor = kosu_klasoru(gecici);
        QVERIFY2(!klasor.isEmpty(), qPrintable(gecici));
        const QDir d(klasor);
        QVERIFY(QFileInfo(d.filePath(QStringLiteral("ayar.ini"))).isFile());
        const Deger yeni = belge_kaydi(d.filePath(QStringLiteral("Pencere İĞŞ") + nv::UZANTI));
        const Deger ornek = belge_kaydi(d.filePath(QStringLiteral("Örnek Kılavuz İĞŞ") + nv::UZANTI));
        QVERIFY(yeni.is_object() && ornek.is_object());
        QCOMPARE(tr_metni(yeni, 2), YAZI);
        // The sample must not hold the typed text. Together with the line above, this shows that
        // the typing went into the new document.
        QVERIFY(tr_metni(ornek, 2) != YAZI);
        const QStringList xdg = QDir(yer.filePath(QStringLiteral("xdg"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QVERIFY2(xdg.isEmpty(), qPrintable(xdg.join(QLatin1Char(' '))));
        QDirIterator it(ev, {QStringLiteral("TessalNuvel")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        QVERIFY2(!it.hasNext(), qPrintable(it.hasNext() ? it.next() : QString()));
    }

    // Outside readers on the run's folder: qpdf, pdftotext and LibreOffice.
    void dis_okuyucular()
    {
        const QString klasor = kosu_klasoru(gecici);
        QVERIFY2(!klasor.isEmpty(), qPrintable(gecici));

        const QStringList pdfler = dosyalar(klasor, QStringLiteral(".pdf"));
        // Makes sure the loop below has at least this file to check; an empty list would pass it
        // without a single call.
        QVERIFY(pdfler.contains(QDir(klasor).filePath(QStringLiteral("Pencere İĞŞ_TR.pdf"))));
        for (const QString& pdf : pdfler) {
            const Cikti c = kos(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
            // qpdf returns 0 only for a file without errors or warnings; warnings alone give 3, so
            // they fail here too.
            QVERIFY2(c.kod == 0, qPrintable(QStringLiteral("qpdf --check %1: exit %2\n%3%4")
                                                .arg(pdf).arg(c.kod).arg(QString::fromUtf8(c.cikis), c.hata)));
        }
        QString hata;
        const QString metin = pdf_metni(QDir(klasor).filePath(QStringLiteral("Pencere İĞŞ_TR.pdf")), hata);
        QVERIFY2(hata.isEmpty(), qPrintable(hata));
        QVERIFY2(metin.contains(QStringLiteral("DumansınamasıığüşöçİĞÜŞÖÇ")), qPrintable(metin.left(2000)));

        // LibreOffice with a profile of its own in this test's folder.
        const QStringList docxler = dosyalar(klasor, QStringLiteral(".docx"));
        QVERIFY(docxler.contains(QDir(klasor).filePath(QStringLiteral("Örnek_TR.docx"))));
        // A private profile keeps soffice from handing the job to an instance already running on
        // the user's profile, and from changing that user's settings.
        const QString profil = QUrl::fromLocalFile(yer.filePath(QStringLiteral("lo_profil"))).toString();
        QString ornek_metni;
        for (int i = 0; i < docxler.size(); ++i) {
            // soffice names its output after the input's base name only, so two documents of the
            // same name in different subfolders would overwrite each other in a shared folder.
            const QString hedef = yer.filePath(QStringLiteral("lo/%1").arg(i));
            QVERIFY(QDir().mkpath(hedef));
            const Cikti c = kos(QStringLiteral("soffice"),
                                {QStringLiteral("-env:UserInstallation=") + profil, QStringLiteral("--headless"),
                                 QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"),
                                 hedef, docxler[i]},
                                300000);
            const QString pdf = QDir(hedef).filePath(QFileInfo(docxler[i]).completeBaseName() + QStringLiteral(".pdf"));
            // soffice can end with 0 without having written anything, so the output file must
            // exist as well.
            QVERIFY2(c.kod == 0 && QFileInfo(pdf).isFile(),
                     qPrintable(QStringLiteral("%1 not converted: exit %2\n%3").arg(docxler[i]).arg(c.kod).arg(c.hata)));
            // Only the document directly in the run's folder supplies the text; one of the same
            // name in a subfolder is converted but not read. If none matches, ornek_metni stays
            // empty and the last check fails.
            if (QFileInfo(docxler[i]).fileName() == QStringLiteral("Örnek_TR.docx")
                && QFileInfo(docxler[i]).absolutePath() == QFileInfo(klasor).absoluteFilePath()) {
                ornek_metni = pdf_metni(pdf, hata);
                QVERIFY2(hata.isEmpty(), qPrintable(hata));
            }
        }
        QVERIFY2(ornek_metni.contains(QStringLiteral("ĞÜŞÖÇİ")), qPrintable(ornek_metni.left(2000)));
    }

    // A copy of the installed tree without the user manual: only the window
    // step fails, naming where the manual was looked for.
    void kilavuzsuz_kopya()
    {
        const QString onek = qEnvironmentVariable("NV_DUMAN_KURULUM");
        const QString kopya = yer.filePath(QStringLiteral("kopya/kurulu"));
        // Only the parent is created. If the target itself existed, cp would put the tree one
        // level deeper, inside it, and the paths below would miss.
        QVERIFY(QDir().mkpath(QFileInfo(kopya).absolutePath()));
        const Cikti cp = kos(QStringLiteral("cp"), {QStringLiteral("-a"), onek, kopya});
        QVERIFY2(cp.kod == 0, qPrintable(cp.hata));
        // remove() returns false for a missing file, so this also shows that the manual had been
        // copied to the expected place.
        QVERIFY(QFile::remove(kilavuz_yolu(kopya)));
        const QString kok = yer.filePath(QStringLiteral("kopya"));
        for (const char* alt : {"ev", "xdg", "tmp"})
            QVERIFY(QDir(kok).mkpath(QString::fromLatin1(alt)));
        const QString rapor_yolu = QDir(kok).filePath(QStringLiteral("rapor.json"));
        const Cikti c = kos(QDir(kopya).filePath(QStringLiteral("tessal_nuvel")), {QStringLiteral("--duman"), rapor_yolu},
                            600000, yalin_ortam(kok), kok);
        QFile f(rapor_yolu);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(QStringLiteral("no report; exit %1\n%2").arg(c.kod).arg(c.hata)));
        const Deger r = nv::json::oku(f.readAll());
        // Exactly 1, not merely nonzero: kos() leaves -1 when the program crashes or hangs, and
        // that must not pass for an orderly failure.
        QCOMPARE(c.kod, 1);
        QCOMPARE(r.at("tamam"), Deger(false));
        const Deger& a = r.at("adimlar");
        QCOMPARE(a.size(), std::size_t(9));
        const Deger& dokuz = a[8];
        QCOMPARE(q(dokuz.at("ad")), ADLAR[8]);
        QCOMPARE(dokuz.at("tamam"), Deger(false));
        // The copy's root is resolved first because the temporary folder may be reached through a
        // link. The manual's own path could not be resolved, since canonicalFilePath() is empty
        // for a file that no longer exists.
        const QString beklenen = QStringLiteral("kullanım kılavuzu yok: ")
                                 + kilavuz_yolu(QFileInfo(kopya).canonicalFilePath());
        QVERIFY2(q(dokuz.at("hata")).contains(beklenen), qPrintable(q(dokuz.at("hata"))));
        QStringList basarisiz;
        // Indexes 0 to 7 are steps 1 to 8, which must still pass without the manual.
        for (std::size_t i = 0; i < 8; ++i)
            if (a[i].at("tamam") != true)
                basarisiz << q(a[i].at("ad")) + QStringLiteral(":\n") + q(a[i].value("hata", Deger()));
        QVERIFY2(basarisiz.isEmpty(), qPrintable(basarisiz.join(QLatin1Char('\n'))));
    }
};

// The test needs no window system of its own; only the started program deals with windows.
QTEST_GUILESS_MAIN(DumanKuruluTest)
#include "test_duman_kurulu.moc"
