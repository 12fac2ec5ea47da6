// A register locator for the links step's tests: it offers every name of the
// contract and always reports the same folder, whatever profile it is given.
#include <cstring>

#include "kayit_yeri.h"

namespace {
int cevap(const char* metin, const char** sonuc, size_t* uzunluk)
{
    *sonuc = metin;
    *uzunluk = std::strlen(metin);
    return 0;
}
}  // namespace

extern "C" {

KAYIT_YERI_DISA extern const char CIKTI_KAYDI[] = "ciktilar.jsonl";

KAYIT_YERI_DISA int kayit_klasoru(const char*, const char*, const char** sonuc, size_t, size_t, size_t* uzunluk)
{
    return cevap("/başka/klasör İĞŞ", sonuc, uzunluk);
}

KAYIT_YERI_DISA int cikti_kaydi_yolu(const char*, const char*, const char** sonuc, size_t, size_t, size_t* uzunluk)
{
    return cevap("/başka/klasör İĞŞ/ciktilar.jsonl", sonuc, uzunluk);
}
}
