// A careless document-information validator for the tests: it accepts any
// bytes and hands them back unread as the data of its answer, as a component
// that checks nothing would.
#include <string>

#include "karvo_dogrulayici.h"

extern "C" {

KARVO_DISA extern const char BICIM[] = "tbb-1";

KARVO_DISA int denetle(const char*, size_t, karvo_al_t al, void* baglam)
{
    al(baglam, "[]", 2);
    return KARVO_TAMAM;
}

KARVO_DISA int oku(const char* ham, size_t uzunluk, karvo_al_t al, void* baglam)
{
    const std::string yanit = "[" + std::string(ham ? ham : "", ham ? uzunluk : 0) + ", []]";
    al(baglam, yanit.data(), yanit.size());
    return KARVO_TAMAM;
}

}  // extern "C"
