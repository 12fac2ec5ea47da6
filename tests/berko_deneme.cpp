// A register locator component for tests. kayit_klasoru answers after the
// argument ts_profil: "hata" fails, "null" answers null, "bos" the empty
// text, anything else "<programdata>|<ts_profil>" with "(null)" for a null
// argument (each argument taken with its length). deneme_sayisi counts the calls. Built without
// kayit_klasoru as well (BERKO_DENEME_EKSIK).
#include <string>

#include "kayit_yeri.h"

namespace {
int sayi = 0;
std::string sonuc_metni;
}  // namespace

extern "C" {

KAYIT_YERI_DISA int deneme_sayisi() { return sayi; }

#ifndef BERKO_DENEME_EKSIK
KAYIT_YERI_DISA int kayit_klasoru(const char* programdata, size_t pd_uzunlugu, const char* ts_profil,
                                  size_t tp_uzunlugu, const char** sonuc, size_t* uzunluk)
{
    ++sayi;
    const auto metin = [](const char* s, size_t n) { return s ? std::string(s, n) : std::string("(null)"); };
    const std::string p = metin(ts_profil, tp_uzunlugu);
    if (p == "hata") {
        *sonuc = "Deneme hatası.";
        *uzunluk = 15;
        return 3;
    }
    if (p == "null") {
        *sonuc = nullptr;
        *uzunluk = 0;
        return 0;
    }
    sonuc_metni = p == "bos" ? std::string() : metin(programdata, pd_uzunlugu) + "|" + p;
    *sonuc = sonuc_metni.c_str();
    *uzunluk = sonuc_metni.size();
    return 0;
}
#endif
}
