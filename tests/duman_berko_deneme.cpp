// A register locator for the links step's tests: it offers every name of the
// contract and always reports the same folder, whatever profile it is given.
#include "kayit_yeri.h"

extern "C" {

KAYIT_YERI_DISA extern const char CIKTI_KAYDI[] = "ciktilar.jsonl";

KAYIT_YERI_DISA int kayit_klasoru(const char*, const char*, const char** sonuc)
{
    *sonuc = "/başka/klasör İĞŞ";
    return 0;
}

KAYIT_YERI_DISA int cikti_kaydi_yolu(const char*, const char*, const char** sonuc)
{
    *sonuc = "/başka/klasör İĞŞ/ciktilar.jsonl";
    return 0;
}
}
