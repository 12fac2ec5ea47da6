// Shared by the fuzz targets: a failed promise stops the run with a message;
// the input as bytes, as files of the run's own folder, or cut into parts.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTemporaryDir>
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

// A folder of the run's own, removed when the process ends.
inline QDir fuzz_klasoru()
{
    static QTemporaryDir gecici;
    return QDir(gecici.path());
}

// Writes `icerik` to `ad` (folders made) inside the run's folder; returns the path.
inline QString fuzz_dosyasi(const QString& ad, const QByteArray& icerik)
{
    const QString yol = fuzz_klasoru().filePath(ad);
    QDir().mkpath(QFileInfo(yol).absolutePath());
    QFile f(yol);
    SOZ(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    SOZ(f.write(icerik) == icerik.size());
    return yol;
}

// The input cut at the byte 0x01 into exactly `sayi` parts (the last keeps
// any further separators; missing parts are empty).
inline QList<QByteArray> parcalar(const uint8_t* veri, size_t n, int sayi)
{
    QList<QByteArray> l = bayt(veri, n).split('\x01');
    while (l.size() > sayi)
        l[sayi - 1] += '\x01' + l.takeAt(sayi);
    while (l.size() < sayi)
        l.append(QByteArray());
    return l;
}
