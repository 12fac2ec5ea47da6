// The output context: what an output of a document prints as its revision,
// its draft stamp, its revision history, its change bars and the cover values
// that replace the document's own.
#include <cmath>

#include "nv/cozucu.h"
#include "nv/fark.h"
#include "nv/yayin.h"

namespace nv::yayin {

using belge::BelgeHatasi;

namespace {

// The revision number of a record; every record carries one, so a record
// without it is a damaged file.
int64_t numara(const PublicationRecord& kayit)
{
    if (const auto n = revizyon_numarasi(kayit))
        return *n;
    throw BelgeHatasi(QStringLiteral("Yayın kaydında revizyon numarası yok; belge dosyası bozuk olabilir."));
}

QString etiket(const Deger& E, const char* anahtar) { return json::metin(json::alan(E, anahtar)); }

// The cover values of a published revision: revision name, publication date,
// and each signing name with, for the checker and the approver, its date.
Deger yayin_ozeli(const PublicationRecord& kayit, const QString& revizyon)
{
    Deger o = Deger::object();
    o["revizyon"] = json::s(revizyon);
    o["tarih"] = json::s(json::metne(json::alan(kayit, "tarih")));
    const Deger& adlar = json::alan(kayit, "adlar");
    if (adlar.is_object())
        for (auto it = adlar.begin(); it != adlar.end(); ++it) {
            o[it.key()] = json::s(json::metne(json::alan(it.value(), "ad")));
            const auto tarih_alani = TARIH_ALANI.constFind(json::q(it.key()));
            if (tarih_alani != TARIH_ALANI.constEnd())
                o[json::s(tarih_alani.value())] = json::s(json::metne(json::alan(it.value(), "tarih")));
        }
    return o;
}

}  // namespace

QHash<QString, QString> OutputContext::ozel_haritasi() const
{
    QHash<QString, QString> h;
    if (ozel.is_object())
        for (auto it = ozel.begin(); it != ozel.end(); ++it)
            h.insert(json::q(it.key()), json::metne(it.value()));
    return h;
}

OutputContext baglam(const Belge& belge, const QString& dil, const PublicationRecord* yayin)
{
    // The fixed labels, never the dictionary's wording of the writers' headings.
    const auto tablo = cozucu::ETIKET.find(json::s(dil));
    if (tablo == cozucu::ETIKET.end())
        throw std::out_of_range("etiket tablosu yok: " + json::s(dil));
    const Deger& E = *tablo;

    OutputContext c;
    Deger onceki = Deger::array();
    if (yayin) {
        const int64_t n = numara(*yayin);
        if (belge.yayinlar.is_array())
            for (const Deger& k : belge.yayinlar)
                if (numara(k) < n)
                    onceki.push_back(k);
        c.yayin = true;
        c.revizyon = belge::revizyon_adi(n);
        c.gecmis = onceki;
        c.gecmis.push_back(*yayin);
        c.ozel = yayin_ozeli(*yayin, c.revizyon);
    } else {
        if (belge.yayinlar.is_array())
            onceki = belge.yayinlar;
        c.yayin = false;
        c.revizyon = cozucu::yerlestir(etiket(E, "rev_taslak"),
                                       {{QStringLiteral("rev"), belge::revizyon_adi(belge.sonraki_revizyon())}});
        const int eksik = dil == QLatin1String("tr") ? 0 : belge.eksik_sayisi(dil);
        c.taslak = eksik > 0 ? cozucu::yerlestir(etiket(E, "taslak_eksik"), {{QStringLiteral("n"), QString::number(eksik)}})
                             : etiket(E, "taslak");
        c.gecmis = onceki;
        c.ozel["revizyon"] = json::s(c.revizyon);
    }

    // Change bars against the latest earlier publication, blocks only.
    if (!onceki.empty()) {
        const Belge son = gorunum(belge, onceki.back());
        c.degisen = fark::degisen_kimlikler(fark::fark(son.bloklar, belge.bloklar));
    }
    return c;
}

}  // namespace nv::yayin
