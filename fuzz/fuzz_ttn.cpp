// Pelko's objects-to-test file: reading never throws and gives data only
// without problems; data it gives is previewed and applied to a test report
// and a general description all or nothing, with BelgeHatasi as the only
// error, and a second application of the same list adds no block.
#include "nv/belge.h"
#include "nv/json.h"
#include "nv/pelko_bag.h"
#include "ortak.h"

using namespace nv;

namespace {

belge::Belge belge_kur(const char* tur)
{
    belge::Belge b;
    b.tur = QString::fromLatin1(tur);
    json::Deger m = json::Deger::object();
    m["tr"] = "Teknik veriler";
    b.blok_ekle(QStringLiteral("bolum"), std::nullopt, m);
    json::Deger alanlar = json::Deger::object();
    alanlar["sutunlar"] = json::Deger::array({"Özellik", "Değer"});
    alanlar["satirlar"] = json::Deger::array({json::Deger::array({"{terim:Besleme Gerilimi}", ""})});
    m["tr"] = "Teknik veriler";
    b.blok_ekle(QStringLiteral("tablo"), std::nullopt, m, alanlar);
    m["tr"] = "Elektrik deneyleri";
    b.blok_ekle(QStringLiteral("bolum"), std::nullopt, m);
    b.blok_ekle(QStringLiteral("tablo"), std::nullopt, m);
    return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t n)
{
    const QString yol = fuzz_dosyasi(QStringLiteral("liste.ttn.json"), bayt(veri, n));
    const pelko_bag::ObjectsListRead r = pelko_bag::bilgi_oku(yol);
    SOZ(r.veri.is_null() != r.hatalar.isEmpty());
    if (r.veri.is_null())
        return 0;
    SOZ(pelko_bag::denetle(r.veri).isEmpty());
    for (const char* tur : {"test_raporu", "genel_tanim"}) {
        belge::Belge b = belge_kur(tur);
        try {
            const pelko_bag::ObjectsListPreview o = pelko_bag::onizleme(b, r);
            (void)pelko_bag::onizleme_metni(o, r);
            if (!o.hatalar.isEmpty())
                continue;
            const json::Deger once = b.veri();
            try {
                pelko_bag::uygula(b, r, o);
            } catch (...) {
                SOZ(json::esit(b.veri(), once));  // all or nothing
                throw;
            }
            (void)pelko_bag::kapi(b);
            const belge::Belge yine(json::oku(json::yaz_bayt(b.veri())));
            const int sayi = b.bloklar.size();
            pelko_bag::uygula(b, r);
            SOZ(b.bloklar.size() == sayi);
        } catch (const belge::BelgeHatasi&) {
        }
    }
    return 0;
}
