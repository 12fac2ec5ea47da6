/*
 * Runs outside programs over the files a smoke-test run left behind and turns what they find wrong
 * into lines of text. belge_ve_yayin owns the list of problems and hands it by reference to the
 * helpers, which append to it and return, so one pass can report several faults. It goes from the
 * structure of the PDFs to the number of published files, then to the text of one PDF and last to
 * two Word conversions. Words are looked for only after pdftotext has succeeded.
 */
#include "duman_paket_belge.h"

#include "akis_sonu.h"
#include "ortak.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace duman_paket {

namespace {

using ortak::Sonuc;

// The default limit of 300000 ms is five minutes. A program that does not start or overruns comes
// back with code -1, so a test against 0 covers those cases too.
Sonuc calistir(const QString& program, const QStringList& argumanlar, int sure_ms = 300000)
{
    return ortak::calistir(program, argumanlar, sure_ms);
}

// qpdf --check: exit code 0 and no warning in its output; and every stream
// ends with one end-of-line before "endstream", /Length counting the data alone.
void qpdf(const QString& yol, QStringList& sorunlar)
{
    if (!QFileInfo::exists(yol)) {
        sorunlar << QStringLiteral("yok: ") + yol;
        return;
    }
    const Sonuc s = calistir(QStringLiteral("qpdf"), {QStringLiteral("--check"), yol});
    // cikti holds standard error as well as standard output, so a warning counts as a problem
    // wherever qpdf prints it.
    if (s.kod != 0 || s.cikti.contains(QLatin1String("WARNING"), Qt::CaseInsensitive))
        sorunlar << QStringLiteral("qpdf --check %1: kod %2\n%3").arg(yol).arg(s.kod).arg(s.cikti);
    // Runs even when qpdf has complained, so one file can add two entries.
    const ortak::AkisSonlari a = ortak::akis_sonlari(yol);
    if (!a.tamam())
        sorunlar << a.ozet(yol);
}

// The text of a PDF by pdftotext; none (and a problem) when it fails.
bool pdftotext(const QString& yol, QString& metin, QStringList& sorunlar)
{
    // The closing "-" sends the text to standard output, where calistir captures it and decodes it
    // as UTF-8; hence the -enc option.
    const Sonuc s = calistir(QStringLiteral("pdftotext"),
                             {QStringLiteral("-enc"), QStringLiteral("UTF-8"), yol, QStringLiteral("-")});
    // On failure metin keeps its old value, so callers must test the result before using it.
    if (s.kod != 0) {
        sorunlar << QStringLiteral("pdftotext %1: kod %2\n%3").arg(yol).arg(s.kod).arg(s.cikti);
        return false;
    }
    metin = s.cikti;
    return true;
}

// The comparison is case-sensitive, and each missing word gets a line of its own.
void icermeli(const QString& ne, const QString& metin, const QStringList& kelimeler, QStringList& sorunlar)
{
    for (const QString& k : kelimeler)
        if (!metin.contains(k))
            sorunlar << QStringLiteral("%1: '%2' yok").arg(ne, k);
}

// LibreOffice converts the Word file to PDF in `cikis`; its text must hold `kelime`.
void libreoffice(const QString& docx, const QString& profil, const QString& cikis, const QString& kelime,
                 QStringList& sorunlar)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        sorunlar << QStringLiteral("LibreOffice (soffice) yok");
        return;
    }
    if (!QFileInfo::exists(docx)) {
        sorunlar << QStringLiteral("yok: ") + docx;
        return;
    }
    QDir().mkpath(cikis);
    // UserInstallation expects a URL, not a plain path. A profile of its own keeps the conversion
    // apart from the user's LibreOffice settings and from an instance already running.
    const Sonuc s = calistir(soffice, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profil).toString(),
                                       QStringLiteral("--headless"), QStringLiteral("--norestore"),
                                       QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"),
                                       cikis, docx});
    // Only the last suffix is replaced, as LibreOffice does: "Örnek_TR.docx" becomes
    // "Örnek_TR.pdf".
    const QString pdf = QDir(cikis).filePath(QFileInfo(docx).completeBaseName() + QStringLiteral(".pdf"));
    if (s.kod != 0 || !QFileInfo::exists(pdf)) {
        sorunlar << QStringLiteral("LibreOffice %1: kod %2\n%3").arg(docx).arg(s.kod).arg(s.cikti);
        return;
    }
    QString metin;
    if (pdftotext(pdf, metin, sorunlar))
        icermeli(QStringLiteral("LibreOffice ") + QFileInfo(docx).fileName(), metin, {kelime}, sorunlar);
}

}  // namespace

QStringList belge_ve_yayin(const QString& gecici, const QString& calisma)
{
    QStringList sorunlar;
    const QDir g(gecici);
    const QDir yayin(g.filePath(QStringLiteral("yayin")));
    const QString ad = QStringLiteral("Yayın Örneği İĞŞ_");

    // Örnek_TR.pdf must stay first, because pdfler.front() is read as the Turkish text below. The
    // loops add R0 and R1 in TR and EN, which makes six PDFs.
    QStringList pdfler{g.filePath(QStringLiteral("Örnek_TR.pdf")), g.filePath(QStringLiteral("Örnek_EN.pdf"))};
    for (const char* r : {"R0", "R1"})
        for (const char* dil : {"TR", "EN"})
            pdfler << yayin.filePath(ad + QLatin1String(r) + QLatin1Char('_') + QLatin1String(dil) + QStringLiteral(".pdf"));
    for (const QString& p : pdfler)
        qpdf(p, sorunlar);
    const QStringList docxler = yayin.entryList({QStringLiteral("*.docx")}, QDir::Files);
    // Six files are the four published PDFs plus two Word files; a stray extra file is a problem
    // just like a missing one.
    if (docxler.size() != 2 || yayin.entryList(QDir::Files).size() != 6)
        sorunlar << QStringLiteral("yayin klasöründe altı dosya olmalı: ") +
                        yayin.entryList(QDir::Files).join(QStringLiteral(", "));

    QString metin;
    if (pdftotext(pdfler.front(), metin, sorunlar))
        icermeli(QStringLiteral("pdftotext Örnek_TR.pdf"), metin,
                 {QStringLiteral("Güvenlik"), QStringLiteral("Çalıştırma"), QStringLiteral("İşletmeci"),
                  QStringLiteral("ĞÜŞÖÇİ")},
                 sorunlar);

    // Both conversions share the profile and the output folder. They run one after the other, and
    // their base names differ, so neither PDF replaces the other.
    const QString profil = QDir(calisma).filePath(QStringLiteral("lo_profil"));
    const QString cikis = QDir(calisma).filePath(QStringLiteral("lo"));
    libreoffice(g.filePath(QStringLiteral("Örnek_TR.docx")), profil, cikis, QStringLiteral("İşletmeci"), sorunlar);
    libreoffice(yayin.filePath(ad + QStringLiteral("R1_TR.docx")), profil, cikis,
                QStringLiteral("Makine şişeleri yavaşça doldurur."), sorunlar);
    return sorunlar;
}

}  // namespace duman_paket
