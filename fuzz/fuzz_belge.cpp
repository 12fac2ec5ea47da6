// The document file: a record that opens gives a document whose file form
// opens again to the same record; anything else is one of the documented
// errors.
#include "nv/belge.h"
#include "nv/json.h"
#include "ortak.h"

using namespace nv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t n)
{
    try {
        const belge::Belge b(json::oku(bayt(veri, n)));
        const json::Deger v = b.veri();
        if (json::derinlik(v) > json::DERINLIK_SINIRI)
            return 0;  // refused on saving
        const QByteArray ilk = json::yaz_bayt(v);
        const belge::Belge yine(json::oku(ilk));
        SOZ(json::yaz_bayt(yine.veri()) == ilk);
    } catch (const json::OkumaHatasi&) {
    } catch (const belge::BelgeHatasi&) {
    } catch (const belge::GecersizKayit&) {
    }
    return 0;
}
