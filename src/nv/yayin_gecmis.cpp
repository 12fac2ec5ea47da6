// Rows of the revision-history table and the summaries of a calculation
// report's attached reports, as the outputs print them.
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

#include "nv/cozucu.h"
#include "nv/dosya.h"
#include "nv/kaynak.h"
#include "nv/metin.h"
#include "nv/vemko_bag.h"
#include "nv/yayin.h"

namespace nv::yayin {

// Turns publication records and attachment links into the plain values that outputs print. One
// half maps each record of a history array to a table row; the other walks a document's blocks and
// describes the report PDFs it can locate. The two share no state and take their input as const,
// so neither depends on the other having run.
QList<QStringList> gecmis_satirlari(const Deger& gecmis, const QString& dil)
{
    QList<QStringList> satirlar;
    // The language is looked up only after this, so a non-array history gives an empty list even
    // for an unknown code.
    if (!gecmis.is_array())
        return satirlar;
    const Deger* E = json::bul(cozucu::ETIKET, json::s(dil));
    if (!E)
        throw std::out_of_range("ETIKET: " + dil.toStdString());
    for (const Deger& kayit : gecmis) {
        const std::optional<int64_t> no = revizyon_numarasi(kayit);
        const Deger& notlar = json::alan(kayit, "not");
        QString degisiklik = metin::kirp(json::metne(json::alan(notlar, json::s(dil))));
        // With dil "en", a note of only spaces trims to empty and the Turkish one is taken; if
        // that is empty too, revision 0 gets the fixed label and later revisions keep an empty
        // cell.
        if (degisiklik.isEmpty())
            degisiklik = metin::kirp(json::metne(json::alan(notlar, "tr")));
        if (degisiklik.isEmpty() && no && *no == 0)
            degisiklik = json::metne(json::alan(*E, "ilk_yayin"));
        const Deger& adlar = json::alan(kayit, "adlar");
        QStringList satir{belge::revizyon_adi(no), json::metne(json::alan(kayit, "tarih")), degisiklik};
        // Each role appends one text whatever the record holds, so a row has 3 + 3 = 6 cells and
        // the columns stay aligned.
        for (const char* rol : {"hazirlayan", "kontrol_eden", "onaylayan"})
            satir << json::metne(json::alan(json::alan(adlar, rol), "ad"));
        satirlar << satir;
    }
    return satirlar;
}

// Entries follow block order, then link order, without merging: a file linked twice is listed
// twice.
Deger ek_ozetleri(const Belge& belge)
{
    Deger ozetler = Deger::array();
    for (int i = 0; i < belge.bloklar.size(); ++i) {
        const Deger& b = belge.bloklar[i];
        if (json::metin(json::alan(b, "tur")) != QLatin1String("ek"))
            continue;
        const Deger& baglar = json::alan(b, "baglar");
        if (!baglar.is_array())
            continue;
        for (const Deger& bag : baglar) {
            if (json::metin(json::alan(bag, "tur")) != QLatin1String("rapor"))
                continue;
            const std::optional<QString> yol = kaynak::ek_bul(belge, bag);
            if (!yol)
                continue;
            QPDF pdf;
            pdf.processFile(QFile::encodeName(*yol).constData());
            Deger o = Deger::object();
            o["ad"] = json::s(QFileInfo(*yol).fileName());
            o["sayfa"] = QPDFPageDocumentHelper(pdf).getAllPages().size();
            o["ozet"] = json::s(dosya::sha256_dosya(*yol));
            o["sonuc"] = vemko_bag::oku(*yol);
            ozetler.push_back(std::move(o));
        }
    }
    return ozetler;
}

}  // namespace nv::yayin
