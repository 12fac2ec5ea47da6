// Word differences: the pieces joined in order give both texts back.
#include "nv/fark.h"
#include "ortak.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t n)
{
    const QString hepsi = QString::fromUtf8(bayt(veri, n));
    // The first U+0001 separates old text from new; without one, the new text is empty and the
    // whole input counts as removed.
    const qsizetype bolum = hepsi.indexOf(QChar(u'\x01'));
    const QString eski = bolum < 0 ? hepsi : hepsi.left(bolum);
    const QString yeni = bolum < 0 ? QString() : hepsi.mid(bolum + 1);
    QString e, y;
    for (const nv::fark::Parca& p : nv::fark::sozcuk_farki(eski, yeni)) {
        SOZ(!p.second.isEmpty());
        // A piece marked neither 'eklendi' nor 'silindi' is added to both sides.
        if (p.first != QLatin1String("eklendi"))
            e += p.second;
        if (p.first != QLatin1String("silindi"))
            y += p.second;
    }
    SOZ(e == eski && y == yeni);
    return 0;
}
