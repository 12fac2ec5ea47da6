// tkb-1 reader: never throws; data only with no problems, and data it gives
// passes the validator again.
#include "nv/tkb.h"
#include "ortak.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t n)
{
    const QByteArray ham = bayt(veri, n);
    const auto [deger, sorunlar] = nv::tkb::oku(ham);
    SOZ(deger.is_null() != sorunlar.isEmpty() || (deger.is_null() && !sorunlar.isEmpty()));
    if (sorunlar.isEmpty())
        SOZ(nv::tkb::denetle(deger).isEmpty());
    const auto metin = nv::tkb::oku(QString::fromUtf8(ham));
    SOZ(metin.first.is_null() || metin.second.isEmpty());
    return 0;
}
