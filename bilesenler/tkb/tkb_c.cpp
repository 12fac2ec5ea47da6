// C interface of the manual-blocks validator: the same nv::tkb, its values
// handed over as UTF-8 JSON text.
#include "tkb_c.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "nv/tkb.h"

extern "C" {
const char BICIM[] = "tkb-1";
const char UZANTI[] = ".tkb.json";
}

namespace {

using nv::tkb::Deger;

char* kopya(const std::string& s)
{
    char* p = static_cast<char*>(std::malloc(s.size() + 1));
    if (p)
        std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

Deger liste(const QStringList& sorunlar)
{
    Deger l = Deger::array();
    for (const QString& s : sorunlar)
        l.push_back(s.toStdString());
    return l;
}

std::string yaz(const Deger& d)
{
    // Values read here are valid UTF-8; replace rather than throw all the same.
    return d.dump(-1, ' ', false, Deger::error_handler_t::replace);
}

}  // namespace

extern "C" char* denetle(const char* deger)
{
    if (!deger)
        return nullptr;
    try {
        // Reading and validating at once: the problems of a readable value
        // are exactly its validation problems.
        const auto sonuc = nv::tkb::oku(QByteArray(deger, static_cast<qsizetype>(std::strlen(deger))));
        return kopya(yaz(liste(sonuc.second)));
    } catch (...) {
        return nullptr;
    }
}

extern "C" char* oku(const char* ham, size_t uzunluk)
{
    if (!ham && uzunluk != 0)
        return nullptr;
    try {
        const QByteArray bayt = ham ? QByteArray(ham, static_cast<qsizetype>(uzunluk)) : QByteArray();
        const auto sonuc = nv::tkb::oku(bayt);
        Deger cikti = Deger::object();
        cikti["veri"] = sonuc.first;
        cikti["sorunlar"] = liste(sonuc.second);
        return kopya(yaz(cikti));
    } catch (...) {
        return nullptr;
    }
}

extern "C" void tkb_birak(char* metin)
{
    std::free(metin);
}
