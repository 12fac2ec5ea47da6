// The family dictionary component's own checks: lower case keeps the length;
// the checks give lists of problems or AileHatasi, nothing else.
#include <QtGlobal>

#include "nv/json.h"
#include "nv/sozluk_bag.h"
#include "ortak.h"

using namespace nv;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qputenv("TS_NUVEL_AILE", NV_AILE_PAKET);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t n)
{
    sozluk_bag::Modul& m = sozluk_bag::modul();
    const QString metin = QString::fromUtf8(bayt(veri, n));
    SOZ(m.kucuk(metin).size() == metin.size());
    json::Deger d;
    try {
        d = json::oku(bayt(veri, n));
    } catch (const json::OkumaHatasi&) {
        return 0;
    }
    const json::Deger bos = json::Deger::array();
    try {
        m.blok_denetimi(d, bos, bos, m.oku(QStringLiteral("blok_bicimi.json")));
    } catch (const sozluk_bag::AileHatasi&) {
    }
    try {
        m.belge_denetimi(d, bos, bos, m.oku(QStringLiteral("blok_bicimi.json")));
    } catch (const sozluk_bag::AileHatasi&) {
    }
    try {
        m.kapak_degeri(d, QStringLiteral("en"));
    } catch (const sozluk_bag::AileHatasi&) {
    }
    return 0;
}
