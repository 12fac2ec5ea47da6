// A register locator component for tests. kayit_klasoru answers after the
// argument ts_profil: "hata" fails, "null" answers null, "bos" the empty
// text, anything else "<programdata>|<ts_profil>" with "(null)" for a null
// argument (each argument taken with its length). deneme_sayisi counts the calls. Built without
// kayit_klasoru as well (BERKO_DENEME_EKSIK), and as a component of the earlier
// contract, whose texts end at their first NUL byte and carry no lengths
// (BERKO_DENEME_ESKI).
#include <string>

#include "kayit_yeri.h"

namespace {
int sayi = 0;
std::string sonuc_metni;
}  // namespace

extern "C" {

KAYIT_YERI_DISA int deneme_sayisi() { return sayi; }

#if defined(BERKO_DENEME_ESKI)
KAYIT_YERI_DISA int kayit_klasoru(const char* programdata, const char* ts_profil, const char** sonuc)
{
    ++sayi;
    const auto metin = [](const char* s) { return s ? std::string(s) : std::string("(null)"); };
    sonuc_metni = metin(programdata) + "|" + metin(ts_profil);
    *sonuc = sonuc_metni.c_str();
    return 0;
}
#elif !defined(BERKO_DENEME_EKSIK)
KAYIT_YERI_DISA int kayit_klasoru(const char* programdata, const char* ts_profil, const char** sonuc,
                                  size_t pd_uzunlugu, size_t tp_uzunlugu, size_t* uzunluk)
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
