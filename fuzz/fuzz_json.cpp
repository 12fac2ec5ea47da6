// JSON reader, strict and lenient: only OkumaHatasi; what it reads, the writer
// writes in a form that reads back to the same bytes.
#include "nv/json.h"
#include "ortak.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t n)
{
    if (n == 0)
        return 0;
    const auto kodlama = (veri[0] & 1) ? nv::json::Kodlama::Hosgoren : nv::json::Kodlama::Kati;
    const auto bom = (veri[0] & 2) ? nv::json::Bom::Atla : nv::json::Bom::Reddet;
    nv::json::Deger d;
    try {
        d = nv::json::oku(bayt(veri + 1, n - 1), kodlama, bom);
    } catch (const nv::json::OkumaHatasi&) {
        return 0;
    }
    SOZ(nv::json::derinlik(d) <= nv::json::DERINLIK_SINIRI);
    for (const auto bicim : {nv::json::Bicim::Girintili, nv::json::Bicim::Duz, nv::json::Bicim::DuzSirali}) {
        const QByteArray yazilan = nv::json::yaz_bayt(d, {bicim});
        const QByteArray yine = nv::json::yaz_bayt(nv::json::oku(yazilan), {bicim});
        SOZ(yazilan == yine);
    }
    return 0;
}
