// Steps 4-6: the sample manual saved and reopened, PDF and Word output.
#include "kurulum/duman.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <memory>
#include <poppler-qt6.h>
#include <stdexcept>
#include <zip.h>

#include "nv/belge.h"
#include "nv/sozluk_bag.h"
#include "ornek/ornek.h"

namespace nv::kurulum::duman {

namespace {

// Pages read back from the Turkish PDF, and the words that must be on them.
constexpr int OKUNAN_SAYFA = 6;
// Each word must come back from the PDF exactly, which works only when its fonts map glyphs back
// to Unicode. The last entry puts the Turkish capitals together, the letters most easily lost on
// the way.
const char* const ARANAN[] = {"Güvenlik", "Çalıştırma", "İşletmeci", "ĞÜŞÖÇİ"};

// The one picture that the PDF report must list as not found. The list is compared as a whole, so
// an empty list fails just as a second missing picture does.
const QString YOK_RESIM = QStringLiteral("ÖRNEK-YOK-1 R01");
// The trailing blank ties a match to an opening tag with attributes; bookmark end tags are not
// counted.
const QString YER_IMI = QStringLiteral("<w:bookmarkStart ");

// The writer of the run's pair; a clear error when the run gave none.
const ::nv::yayin::Yazicilar::Yazici& yazici(const ::nv::yayin::Yazicilar::Yazici& y, const char* tur)
{
    // Tested before the call, so that a missing writer is reported by its kind instead of failing
    // inside the call.
    if (!y)
        throw std::logic_error(std::string("Duman sınamasına ") + tur + " yazıcısı verilmedi.");
    return y;
}

// A report entry, null when the report lacks it.
json::Deger alani(const json::Deger& rapor, const char* anahtar)
{
    // Returns a copy. A missing entry and a stored null look the same to the caller, and the
    // checks in pdf_yaz count on that.
    const json::Deger* d = json::bul(rapor, anahtar);
    return d ? *d : json::Deger();
}

// Gives 0 for a file that does not exist, so a missing output is not reported here.
qint64 boyut(const QString& yol) { return QFileInfo(yol).size(); }

// The text of the first `en_cok` pages of a PDF, one blank between pages.
QString pdf_metni(const QString& yol, int en_cok)
{
    std::unique_ptr<Poppler::Document> d = Poppler::Document::load(yol);
    // A damaged or missing file gives no document, and one that needs a password loads but stays
    // locked; neither has text to read.
    if (!d || d->isLocked())
        throw std::runtime_error(
            QStringLiteral("PDF okunamadı: %1").arg(QFileInfo(yol).fileName()).toStdString());
    QStringList sayfalar;
    // A PDF with fewer pages than asked for is read whole.
    const int n = qMin(d->numPages(), en_cok);
    for (int i = 0; i < n; ++i) {
        std::unique_ptr<Poppler::Page> p = d->page(i);
        if (!p)
            throw std::runtime_error(QStringLiteral("PDF sayfası okunamadı: %1, sayfa %2")
                                         .arg(QFileInfo(yol).fileName(), QString::number(i + 1))
                                         .toStdString());
        // An empty rectangle asks for the text of the whole page.
        sayfalar << p->text(QRectF());
    }
    return sayfalar.join(QLatin1Char(' '));
}

// The bytes of one member of a zip package.
QByteArray zip_uyesi(const QString& yol, const char* uye)
{
    const QString ad = QFileInfo(yol).fileName();
    int kod = 0;
    // On failure there is no archive handle to ask, so the error code comes back through `kod`.
    zip_t* z = zip_open(QFile::encodeName(yol).constData(), ZIP_RDONLY, &kod);
    if (!z) {
        zip_error_t hata;
        zip_error_init_with_code(&hata, kod);
        // The message belongs to `hata`, so it is copied into a QString before zip_error_fini
        // releases it.
        const QString neden = QString::fromUtf8(zip_error_strerror(&hata));
        zip_error_fini(&hata);
        throw std::runtime_error(QStringLiteral("Zip paketi açılamadı: %1 (%2)").arg(ad, neden).toStdString());
    }
    // The package is only read, so it is closed with zip_discard, which writes nothing back. It is
    // declared before `dosya`, so the open member is closed first and its archive after it.
    std::unique_ptr<zip_t, void (*)(zip_t*)> paket(z, [](zip_t* p) { zip_discard(p); });
    zip_stat_t st;
    zip_stat_init(&st);
    // The size must be known too; a member without it is refused like a missing one.
    if (zip_stat(z, uye, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        throw std::runtime_error(
            QStringLiteral("Zip paketinde %1 yok: %2").arg(QString::fromUtf8(uye), ad).toStdString());
    zip_file_t* f = zip_fopen(z, uye, 0);
    if (!f)
        throw std::runtime_error(
            QStringLiteral("Zip paketinde %1 okunamadı: %2").arg(QString::fromUtf8(uye), ad).toStdString());
    std::unique_ptr<zip_file_t, void (*)(zip_file_t*)> dosya(f, [](zip_file_t* p) { zip_fclose(p); });
    QByteArray bayt;
    char tampon[65536];
    for (;;) {
        // One read may return less than the buffer holds, so the loop goes on until 0 marks the
        // end, and only the `n` bytes received are appended. A negative count is a read or
        // checksum error.
        const zip_int64_t n = zip_fread(f, tampon, sizeof tampon);
        if (n < 0)
            throw std::runtime_error(
                QStringLiteral("Zip paketinde %1 okunamadı: %2").arg(QString::fromUtf8(uye), ad).toStdString());
        if (n == 0)
            break;
        bayt.append(tampon, static_cast<qsizetype>(n));
    }
    return bayt;
}

// Non-overlapping occurrences of `igne` in `metin`.
int say(const QString& metin, const QString& igne)
{
    int n = 0;
    // The search resumes behind each match: "aa" is found twice in "aaaa", not three times. `igne`
    // must not be empty, or the position would never advance.
    for (qsizetype i = metin.indexOf(igne); i >= 0; i = metin.indexOf(igne, i + igne.size()))
        ++n;
    return n;
}

}  // namespace

// Puts the sample into the shared record, where pdf_yaz, docx_yaz and the window step fetch it; it
// has to run before them.
json::Deger ornek_belge(Baglam& b)
{
    b.s.belge_koy(ornek::belge(b.gecici));
    const std::shared_ptr<belge::Belge> saklanan = b.s.belge();
    // Read again from disk as a second object, so the check compares what was really saved with
    // what is in memory.
    const belge::Belge ikinci = belge::Belge::ac(saklanan->yol.value_or(QString()));
    // Identity and block count are compared here, not the content of the blocks.
    DUMAN_DENETLE(ikinci.kimlik == saklanan->kimlik && ikinci.bloklar.size() == saklanan->bloklar.size());
    return json::Deger{{"blok", ikinci.bloklar.size()},
                       {"dosya", json::s(QFileInfo(ikinci.yol.value_or(QString())).fileName())}};
}

// Writes one PDF per language and holds each writer's report to three checks, then reads the
// Turkish file back. The result has one entry per language.
json::Deger pdf_yaz(Baglam& b)
{
    const std::shared_ptr<belge::Belge> d = b.s.belge();
    json::Deger sonuc = json::Deger::object();
    for (const QString& dil : {QStringLiteral("tr"), QStringLiteral("en")}) {
        // For "tr" this gives Örnek_TR.pdf, the name that the reading below relies on.
        const QString hedef = QDir(b.gecici).filePath(QStringLiteral("Örnek_") + dil.toUpper() + QStringLiteral(".pdf"));
        const json::Deger r = yazici(b.yazicilar.pdf, "PDF")(*d, dil, hedef, sozluk_bag::sozluk(), nullptr);

        const json::Deger tounicode = alani(r, "tounicode");
        const json::Deger* eksik = json::bul(tounicode, "eksik");
        // The list must be there and be empty; a report without it fails, since nothing would then
        // show that the check was made.
        DUMAN_DENETLE_M(eksik && eksik->is_array() && eksik->empty(), duz(tounicode));

        const json::Deger bulunamayan = alani(r, "bulunamayan");
        DUMAN_DENETLE_M(json::esit(bulunamayan, json::Deger::array({json::s(YOK_RESIM)})), duz(bulunamayan));

        const json::Deger pdfa = alani(r, "pdfa");
        const json::Deger engel = alani(r, "pdfa_engel");
        // Here a missing list of obstacles is as good as an empty one, but the level itself must
        // be reported as 2b.
        DUMAN_DENETLE_M(pdfa == "2b" && (engel.is_null() || (engel.is_array() && engel.empty())),
                        duz(json::Deger::array({pdfa, engel})));

        sonuc[json::s(dil)] = json::Deger{
            {"sayfa", alani(r, "sayfa")}, {"sn", alani(r, "sure_sn")}, {"kb", kb(boyut(hedef))}, {"pdfa", pdfa}};
    }

    // The report is the writer's own word; this reads the finished file with a separate library.
    const QString metin = pdf_metni(QDir(b.gecici).filePath(QStringLiteral("Örnek_TR.pdf")), OKUNAN_SAYFA);
    for (const char* kelime : ARANAN) {
        const QString k = QString::fromUtf8(kelime);
        DUMAN_DENETLE_M(metin.contains(k), QStringLiteral("PDF'te '") + k + QStringLiteral("' geri okunamadı"));
    }
    return sonuc;
}

// Needs the document from ornek_belge. The Word writer's report is not used; the check opens the
// package itself and counts bookmarks.
json::Deger docx_yaz(Baglam& b)
{
    const std::shared_ptr<belge::Belge> d = b.s.belge();
    const QString hedef = QDir(b.gecici).filePath(QStringLiteral("Örnek_TR.docx"));
    yazici(b.yazicilar.docx, "Word")(*d, QStringLiteral("tr"), hedef, sozluk_bag::sozluk(), nullptr);

    // In a Word package this member holds the body text.
    const QByteArray bayt = zip_uyesi(hedef, "word/document.xml");
    // Strict decoding makes broken bytes fail here instead of turning into replacement characters
    // that the count would pass over.
    const QString govde = utf8_kati(bayt, QFileInfo(hedef).fileName() + QStringLiteral(" ▸ word/document.xml"));
    const int yer_imi = say(govde, YER_IMI);
    // Each block must open exactly one bookmark: 40 blocks need 40 start tags, and a lost or an
    // extra one fails with the number found.
    DUMAN_DENETLE_M(yer_imi == d->bloklar.size(), QString::number(yer_imi));
    return json::Deger{{"yer_imi", yer_imi}, {"kb", kb(boyut(hedef))}};
}

}  // namespace nv::kurulum::duman
