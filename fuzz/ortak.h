// Shared by the fuzz targets: a failed promise stops the run with a message.
#pragma once

#include <QByteArray>
#include <cstdio>
#include <cstdlib>

#define SOZ(kosul)                                                                         \
    do {                                                                                  \
        if (!(kosul)) {                                                                   \
            std::fprintf(stderr, "%s:%d: söz tutulmadı: %s\n", __FILE__, __LINE__, #kosul); \
            std::abort();                                                                 \
        }                                                                                 \
    } while (0)

inline QByteArray bayt(const uint8_t* veri, size_t n)
{
    return QByteArray(reinterpret_cast<const char*>(veri), static_cast<qsizetype>(n));
}
