/* The manual-blocks validator "tkb-1" as a library of its own.
 *
 * Sibling products load this library by its file path and use exactly these
 * names: the format tag BICIM, the file-name ending UZANTI, denetle and oku.
 * Texts cross the boundary as UTF-8. Every text a function returns is newly
 * allocated and is given back with tkb_birak.
 */
#ifndef NV_TKB_C_H
#define NV_TKB_C_H

#include <stddef.h>

#if defined(_WIN32)
#  if defined(NV_TKB_DERLENIYOR)
#    define NV_TKB_DISA __declspec(dllexport)
#  else
#    define NV_TKB_DISA __declspec(dllimport)
#  endif
#else
#  define NV_TKB_DISA __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* "tkb-1": the only format tag this validator reads. */
NV_TKB_DISA extern const char BICIM[];

/* ".tkb.json": the ending of a manual-blocks file's name. */
NV_TKB_DISA extern const char UZANTI[];

/* Validates a JSON value given as UTF-8 JSON text (NUL-terminated).
 * Returns a JSON list of the problem texts, "[]" when the value is valid
 * tkb-1 data. Text that cannot be read as JSON gives the single problem
 * "okunamadı: ...". Returns NULL only when deger is NULL or memory runs out. */
NV_TKB_DISA char* denetle(const char* deger);

/* Reads the bytes of a manual-blocks file (uzunluk bytes from ham; one
 * leading UTF-8 byte-order mark is skipped). Returns a JSON object
 * {"veri": <the data, or null>, "sorunlar": [<problem texts>]}; the data is
 * given only when there are no problems. Returns NULL only when ham is NULL
 * with a non-zero length or memory runs out. */
NV_TKB_DISA char* oku(const char* ham, size_t uzunluk);

/* Gives back a text returned by denetle or oku; NULL is allowed. */
NV_TKB_DISA void tkb_birak(char* metin);

#ifdef __cplusplus
}
#endif

#endif /* NV_TKB_C_H */
