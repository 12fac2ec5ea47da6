/*
 * karvo_dogrulayici.h: the contract of Karvo's two validator components.
 *
 * Each validator is a shared library that the program loads at run time from
 * veri/karvo beside the executable (or, in development, from Karvo's checkout).
 * It exports, with C linkage, exactly the names of its contract and nothing
 * else:
 *
 *   tbb (document information "tbb-1"): BICIM, denetle, oku
 *   tbt (publication delivery "tbt-1"): BICIM, denetle, oku, TUR_ESLEMESI
 *
 * Texts cross the boundary as UTF-8; structured values as UTF-8 JSON text,
 * objects keeping their key order. A function gives its result by calling
 * the caller's function `al` once with the text and its length; the text
 * belongs to the component and is valid only during that call, so the caller
 * copies it. Nothing is allocated for the caller and nothing must be freed.
 * The return value is KARVO_TAMAM with the result, or KARVO_HATA with an error
 * message (one Turkish sentence) given through `al` in place of the result.
 */
#ifndef KARVO_DOGRULAYICI_H
#define KARVO_DOGRULAYICI_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define KARVO_DISA __declspec(dllexport)
#else
#define KARVO_DISA __attribute__((visibility("default")))
#endif

enum karvo_sonuc { KARVO_TAMAM = 0, KARVO_HATA = 1 };

/* Receives one result text (not NUL-terminated; `uzunluk` bytes). */
typedef void (*karvo_al_t)(void* baglam, const char* metin, size_t uzunluk);

/* BICIM: the format tag the validator reads, a NUL-terminated text exported
 * as a character array ("tbb-1", "tbt-1"). */

/* denetle(JSON text of a record, its length) -> JSON list of the Turkish
 * problem texts, empty when the record is valid. */
typedef int (*karvo_denetle_t)(const char* json, size_t uzunluk, karvo_al_t al, void* baglam);

/* tbb: oku(the raw bytes of a document-information file, their length; the
 * bytes may hold NULs and the length may be 0) -> the JSON pair
 * [data, [messages]]: the parsed record (null when it cannot be read) and the
 * Turkish messages; an empty list accepts the file. */
typedef int (*karvo_tbb_oku_t)(const char* ham, size_t uzunluk, karvo_al_t al, void* baglam);

/* tbt: oku(the UTF-8 path of a delivery file, NUL-terminated) -> the JSON pair
 * [data, [messages]] as above. */
typedef int (*karvo_tbt_oku_t)(const char* yol, karvo_al_t al, void* baglam);

/* tbt: TUR_ESLEMESI: a JSON object text, document type of the writing program
 * -> Karvo's kind of document; exported as a character array. */

#ifdef __cplusplus
}
#endif

#endif /* KARVO_DOGRULAYICI_H */
