// Revision-history rows, attachment summaries and file digests.
#include <QFile>
#include <QFileInfo>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <stdexcept>

#include "nv/cozucu.h"
#include "nv/dosya.h"
#include "nv/kaynak.h"
#include "nv/metin.h"
#include "nv/vemko_bag.h"
#include "nv/yayin.h"

namespace nv::yayin {

namespace {

// The number of pages of an attachment PDF from the bytes read for it. Only
// bytes that are no PDF are a BelgeHatasi.
int64_t sayfa_sayisi(const QString& yol, const QByteArray& bayt)
{
    try {
        const std::string ad = QFile::encodeName(yol).toStdString();
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processMemoryFile(ad.c_str(), bayt.constData(), static_cast<size_t>(bayt.size()));
        return static_cast<int64_t>(QPDFPageDocumentHelper(pdf).getAllPages().size());
    } catch (const std::exception& h) {
        throw belge::BelgeHatasi(QStringLiteral("Ek PDF olarak okunamadı: %1 (%2)")
                                     .arg(QFileInfo(yol).fileName(), QString::fromUtf8(h.what())));
    }
}

}  // namespace

QList<QStringList> gecmis_satirlari(const Deger& gecmis, const QString& dil)
{
    if (dil != QLatin1String("tr") && dil != QLatin1String("en"))
        throw std::out_of_range("gecmis_satirlari: unknown language " + dil.toStdString());
    const QString ilk_yayin = json::metin(json::alan(json::alan(cozucu::ETIKET, json::s(dil)), "ilk_yayin"));
    QList<QStringList> satirlar;
    if (!gecmis.is_array())
        return satirlar;
    for (const Deger& kayit : gecmis) {
        const auto no = revizyon_numarasi(kayit);
        if (!no)
            throw belge::BelgeHatasi(QStringLiteral("Yayın kaydında revizyon numarası yok."));
        QStringList satir;
        satir << belge::revizyon_adi(no) << json::metin(json::alan(kayit, "tarih"));
        const Deger& notlar = json::alan(kayit, "not");
        QString not_ = metin::kirp(json::metin(json::alan(notlar, json::s(dil))));
        if (not_.isEmpty())
            not_ = json::metin(json::alan(notlar, "tr"));
        if (not_.isEmpty() && *no == 0)
            not_ = ilk_yayin;
        satir << not_;
        const Deger& adlar = json::alan(kayit, "adlar");
        for (const QString& rol : ROLLER)
            satir << json::metin(json::alan(json::alan(adlar, json::s(rol)), "ad"));
        satirlar << satir;
    }
    return satirlar;
}

Deger ek_ozetleri(const Belge& belge)
{
    // Each file read once for all its entry holds: the running write's
    // snapshot, or one of this call's own.
    const kaynak::EkKapsami kapsam;
    Deger liste = Deger::array();
    belge.bloklar.her_biri([&](const Deger& blok) {
        if (json::metin(json::alan(blok, "tur")) != QLatin1String("ek"))
            return;
        const Deger& baglar = json::alan(blok, "baglar");
        if (!baglar.is_array())
            return;
        for (const Deger& bag : baglar) {
            if (json::metin(json::alan(bag, "tur")) != QLatin1String("rapor"))
                continue;
            const auto yol = kaynak::ek_bul(belge, bag);
            if (!yol)
                continue;
            // The file is read once, whole, as a file (one that cannot be
            // read fails there, before the PDF library judges it); its digest
            // and page count come from those bytes, the write's snapshot when
            // one is open.
            const std::shared_ptr<const kaynak::EkBaytlari> v = kaynak::ek_oku(*yol);
            Deger ozet = Deger::object();
            ozet["ad"] = json::s(QFileInfo(*yol).fileName());
            ozet["sayfa"] = sayfa_sayisi(*yol, v->bayt);
            ozet["ozet"] = json::s(v->ozet);
            ozet["sonuc"] = vemko_bag::oku(*yol);
            liste.push_back(std::move(ozet));
        }
    });
    return liste;
}

QString sha256(const QString& yol) { return dosya::sha256_dosya(yol); }

}  // namespace nv::yayin
