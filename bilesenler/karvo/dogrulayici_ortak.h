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

// Deepest nesting of lists and objects a record may have; the formats need
// a handful of levels.
inline constexpr size_t EN_DERIN = 64;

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
    // Before the parser runs (it would take a NUL byte for the end of the
    // input, and every later pass over the value recurses): a NUL byte, which
    // JSON text never holds, and the nesting depth, counted without recursion
    // (brackets inside strings do not count).
    size_t derinlik = 0;
    bool dizgide = false, kacis = false;
    for (size_t i = 0; i < n; ++i) {
        const char c = bayt[i];
        if (c == '\0') {
            ileti = ne + " JSON olarak okunamadı (" + std::to_string(i + 1) + ". bayt).";
            return false;
        }
        if (kacis) {
            kacis = false;
        } else if (dizgide) {
            if (c == '\\')
                kacis = true;
            else if (c == '"')
                dizgide = false;
        } else if (c == '"') {
            dizgide = true;
        } else if (c == '[' || c == '{') {
            if (++derinlik > EN_DERIN) {
                ileti = ne + " çok derin iç içe (en çok " + std::to_string(EN_DERIN) + " düzey).";
                return false;
            }
        } else if ((c == ']' || c == '}') && derinlik > 0) {
            --derinlik;
        }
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
