// Helpers shared by the two validator components (each carries its own copy).
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "karvo_dogrulayici.h"

namespace karvo {

using Deger = nlohmann::ordered_json;
using Sorunlar = std::vector<std::string>;

inline bool metin_mi(const Deger& d) { return d.is_string(); }
inline bool tamsayi_mi(const Deger& d) { return d.is_number_integer() || d.is_number_unsigned(); }

// Reads UTF-8 JSON; invalid UTF-8 and broken syntax fail. A message is set
// and false returned on failure.
inline bool json_oku(const char* bayt, size_t n, Deger& sonuc, std::string& ileti, const std::string& ne)
{
    if (n == 0) {
        ileti = ne + " boş.";
        return false;
    }
    if (n >= 3 && static_cast<unsigned char>(bayt[0]) == 0xEF && static_cast<unsigned char>(bayt[1]) == 0xBB &&
        static_cast<unsigned char>(bayt[2]) == 0xBF) {
        ileti = ne + " bayt sırası işaretiyle (BOM) başlıyor.";
        return false;
    }
    try {
        sonuc = Deger::parse(bayt, bayt + n);
        return true;
    } catch (const Deger::parse_error& h) {
        ileti = ne + " JSON olarak okunamadı (" + std::to_string(h.byte) + ". bayt).";
        return false;
    } catch (const std::exception&) {
        ileti = ne + " JSON olarak okunamadı.";
        return false;
    }
}

inline std::string yaz(const Deger& d) { return d.dump(-1, ' ', false, Deger::error_handler_t::replace); }

inline int ver(karvo_al_t al, void* baglam, int sonuc, const std::string& metin)
{
    if (al)
        al(baglam, metin.data(), metin.size());
    return sonuc;
}

inline Deger liste(const Sorunlar& s)
{
    Deger l = Deger::array();
    for (const std::string& x : s)
        l.push_back(x);
    return l;
}

// The pair [data, messages].
inline std::string cift(const Deger& veri, const Sorunlar& s)
{
    Deger c = Deger::array();
    c.push_back(veri);
    c.push_back(liste(s));
    return yaz(c);
}

}  // namespace karvo
