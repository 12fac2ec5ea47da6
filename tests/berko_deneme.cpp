// A register locator component for tests. kayit_klasoru answers after the
// argument ts_profil: "hata" fails, "null" answers null, "bos" the empty
// text, anything else "<programdata>|<ts_profil>" with "(null)" for a null
// argument. deneme_sayisi counts the calls. Built without kayit_klasoru as
// well (BERKO_DENEME_EKSIK).
#include <cstring>
#include <string>

#include "kayit_yeri.h"

namespace {
int sayi = 0;
std::string sonuc_metni;
}  // namespace

extern "C" {

KAYIT_YERI_DISA int deneme_sayisi() { return sayi; }

#ifndef BERKO_DENEME_EKSIK
KAYIT_YERI_DISA int kayit_klasoru(const char* programdata, const char* ts_profil, const char** sonuc)
{
    ++sayi;
    const std::string p = ts_profil ? ts_profil : "(null)";
    if (p == "hata") {
        *sonuc = "Deneme hatası.";
        return 3;
    }
    if (p == "null") {
        *sonuc = nullptr;
        return 0;
    }
    sonuc_metni = p == "bos" ? std::string() : std::string(programdata ? programdata : "(null)") + "|" + p;
    *sonuc = sonuc_metni.c_str();
    return 0;
}
#endif
}
