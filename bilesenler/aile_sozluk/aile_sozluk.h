/*
 * aile_sozluk.h: the contract of the family dictionary component.
 *
 * The component is a shared library that a product of the family loads at run
 * time from the folder "betikler" of its family folder (the folder that holds
 * the four dictionary files). It exports, with C linkage and exactly these
 * names, the fourteen names below, a set-up entry and a function that frees
 * the texts it returns.
 *
 * Texts cross the boundary as UTF-8 with their length in bytes, both ways:
 * a text may hold U+0000, and a leading U+FEFF is an ordinary character of
 * the text (never a byte-order mark). Structured values cross as UTF-8 JSON
 * text; objects keep their key order on both sides.
 *
 * Every operation returns a result kind (enum aile_sonuc) and writes a newly
 * allocated text to *sonuc and its length in bytes to *uzunluk: the result on
 * AILE_TAMAM, the error message (one Turkish sentence) otherwise. The text is
 * also NUL-terminated. The caller frees it with aile_sozluk_birak. *sonuc may
 * be null (and *uzunluk 0) when even the message could not be allocated.
 */
#ifndef AILE_SOZLUK_H
#define AILE_SOZLUK_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define AILE_SOZLUK_DISA __declspec(dllexport)
#else
#define AILE_SOZLUK_DISA __attribute__((visibility("default")))
#endif

/* Result kinds. A loader tells these errors apart. */
enum aile_sonuc {
    AILE_TAMAM = 0,
    AILE_HATA_GIRDI_CIKTI = 1,    /* a file is missing or cannot be read */
    AILE_HATA_GECERSIZ_DEGER = 2, /* a value or file content of the wrong form */
    AILE_HATA_ANAHTAR_YOK = 3,    /* a required key is missing */
    AILE_HATA_AD_YOK = 4,         /* a required name is missing */
    AILE_HATA_DIGER = 5           /* anything else */
};

/* Version of this contract. */
#define AILE_SOZLUK_ARAYUZ 2

/* ---- set-up and freeing (not among the fourteen names) ---- */

/* Run once after loading, with the family folder (UTF-8 path). On failure
 * *hata receives the message and *uzunluk its length (free it with
 * aile_sozluk_birak). */
typedef int (*aile_sozluk_kur_t)(const char* aile_klasoru, size_t aile_uzunlugu, char** hata, size_t* uzunluk);
/* Frees a text returned by the component; null is allowed. */
typedef void (*aile_sozluk_birak_t)(char* metin);

#define AILE_SOZLUK_KUR "aile_sozluk_kur"
#define AILE_SOZLUK_BIRAK "aile_sozluk_birak"

/* ---- the fourteen names ---- */

/* kucuk(text) -> text: Turkish lower case (I -> ı, İ -> i, every other
 * character its simple lower case); the result has the length of the text. */
typedef int (*aile_kucuk_t)(const char* metin, size_t metin_uzunlugu, char** sonuc, size_t* uzunluk);

/* terimler() -> JSON list of term records (each with "tr"). */
typedef int (*aile_terimler_t)(char** sonuc, size_t* uzunluk);

/* kapak_alanlari() -> JSON object: cover key -> {"tr": label, "en": label},
 * in the order of the cover-field file. */
typedef int (*aile_kapak_alanlari_t)(char** sonuc, size_t* uzunluk);

/* blok_denetimi(block, cover keys, term names, block format) and
 * belge_denetimi(document data, cover keys, term names, block format):
 * every argument JSON (the two sets as JSON lists of texts) -> JSON list of
 * Turkish problem texts, empty when valid. A problem of one block begins with
 * "blok ", the block's identifier and a character that is not a letter, digit
 * or underscore. */
typedef int (*aile_blok_denetimi_t)(const char* blok, size_t blok_uzunlugu, const char* kapak_anahtarlari,
                                    size_t kapak_uzunlugu, const char* terim_adlari, size_t terim_uzunlugu,
                                    const char* bicim, size_t bicim_uzunlugu, char** sonuc, size_t* uzunluk);
typedef int (*aile_belge_denetimi_t)(const char* veri, size_t veri_uzunlugu, const char* kapak_anahtarlari,
                                     size_t kapak_uzunlugu, const char* terim_adlari, size_t terim_uzunlugu,
                                     const char* bicim, size_t bicim_uzunlugu, char** sonuc, size_t* uzunluk);

/* kapak_degeri(stored cover value as JSON: text, {"tr", "en"} or null;
 * language code) -> text of that language, the Turkish text when that
 * language's text is empty. */
typedef int (*aile_kapak_degeri_t)(const char* deger, size_t deger_uzunlugu, const char* dil, size_t dil_uzunlugu,
                                   char** sonuc, size_t* uzunluk);

/* oku(dictionary file name) -> the file's parsed content, a JSON object whose
 * key "surum" holds its version stamp. */
typedef int (*aile_oku_t)(const char* dosya_adi, size_t ad_uzunlugu, char** sonuc, size_t* uzunluk);

/* kullanilmayanlar(document data) -> JSON list of the Turkish terms of the
 * term list that no {terim:...} placeholder of the document uses. */
typedef int (*aile_kullanilmayanlar_t)(const char* veri, size_t veri_uzunlugu, char** sonuc, size_t* uzunluk);

/* Data names: UYARI_DUZEYLERI and GORUNUMLER are JSON lists of the warning
 * levels and image views; KIMLIK is the pattern of a block identifier. Each is
 * a null-terminated UTF-8 text exported as a character array. */

/* birimler() -> JSON list of unit records ({"tr", "en", ...}). */
typedef int (*aile_birimler_t)(char** sonuc, size_t* uzunluk);

/* birim_bul(spelling) -> the unit record as JSON, or null when the list does
 * not hold the unit. The unit is recognised by its Turkish lower case and,
 * failing that, by its spelling with the Latin capital I. */
typedef int (*aile_birim_bul_t)(const char* yazim, size_t yazim_uzunlugu, char** sonuc, size_t* uzunluk);

/* birim_yazimi(spelling, language code) -> the unit's short spelling in that
 * language; the spelling itself when the list does not hold the unit. */
typedef int (*aile_birim_yazimi_t)(const char* yazim, size_t yazim_uzunlugu, const char* dil, size_t dil_uzunlugu,
                                   char** sonuc, size_t* uzunluk);

#ifdef __cplusplus
}
#endif

#endif /* AILE_SOZLUK_H */
