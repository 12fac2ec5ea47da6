/*
 * kayit_yeri.h: the contract of Berko's register locator component.
 *
 * A shared library that a product of the family loads at run time. It
 * exports, with C linkage and exactly these names, two operations and one
 * value: kayit_klasoru, cikti_kaydi_yolu and CIKTI_KAYDI.
 *
 * Texts cross the boundary as UTF-8 with their length in bytes, both ways: a
 * text may hold U+0000, and a leading U+FEFF is an ordinary character of the
 * text (never a byte-order mark). Results are owned by the component: a result
 * text stays valid until the next call of the component from the same thread,
 * and the caller never frees it.
 *
 * Both operations take the two overrides of the profile search, each may be
 * null:
 *   programdata  the program-data folder (null: the system's own);
 *   ts_profil    the profile file (null: the environment's TS_PROFIL; the
 *                empty text: no override, TS_PROFIL is not read).
 * They return 0 and write the answer to *sonuc and its length to *uzunluk
 * (*sonuc null when no profile names a register folder), or a non-zero value
 * on failure, with *sonuc then holding the message or null.
 *
 * The lengths come after the three arguments of the earlier contract (texts
 * ending at their first NUL byte, no lengths), so that a component made for
 * it can be called the same way: it reads its three arguments, ignores the
 * rest and leaves *uzunluk as the caller set it. A caller that sets *uzunluk
 * to SIZE_MAX before the call tells such a component by it.
 */
#ifndef KAYIT_YERI_H
#define KAYIT_YERI_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define KAYIT_YERI_DISA __declspec(dllexport)
#else
#define KAYIT_YERI_DISA __attribute__((visibility("default")))
#endif

/* The register folder that the company's Berko profile names under
 * klasorler.revizyon_kaydi, exactly as written there. */
typedef int (*kayit_yeri_kayit_klasoru_t)(const char* programdata, const char* ts_profil, const char** sonuc,
                                          size_t programdata_uzunlugu, size_t ts_profil_uzunlugu, size_t* uzunluk);
/* The register file: that folder joined with CIKTI_KAYDI. */
typedef int (*kayit_yeri_cikti_kaydi_yolu_t)(const char* programdata, const char* ts_profil, const char** sonuc,
                                            size_t programdata_uzunlugu, size_t ts_profil_uzunlugu, size_t* uzunluk);

#define KAYIT_YERI_KAYIT_KLASORU "kayit_klasoru"
#define KAYIT_YERI_CIKTI_KAYDI_YOLU "cikti_kaydi_yolu"
/* The register's file name, a NUL-terminated text (const char[]). */
#define KAYIT_YERI_CIKTI_KAYDI "CIKTI_KAYDI"

/* Version of this contract (2: texts cross with their lengths). */
#define KAYIT_YERI_ARAYUZ 2

#ifdef __cplusplus
}
#endif

#endif
