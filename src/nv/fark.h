// Differences between two states of a document: blocks added, deleted,
// changed and moved, cover values changed, and word differences of a text.
#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "nv/belge.h"
#include "nv/json.h"

namespace nv::fark {

using json::Deger;

// ---------------------------------------------------------------- sequence matcher

// A matching run: a[i, i+k) equals b[j, j+k).
struct Eslesme {
    qsizetype i = 0;
    qsizetype j = 0;
    qsizetype k = 0;
    bool operator==(const Eslesme& o) const { return i == o.i && j == o.j && k == o.k; }
};

// The matching runs of two sequences, ascending on both sides, followed by
// the closing run (len a, len b, 0). The longest common run is taken first
// (ties to the smallest index in `a`, then in `b`), then the same is done
// left and right of it; adjacent runs are merged. Every element takes part:
// nothing is set aside as junk or as too frequent.
// T needs operator== and qHash.
template <class T>
QList<Eslesme> eslesmeler(const QList<T>& a, const QList<T>& b)
{
    // Positions of every element in b, ascending.
    QHash<T, std::vector<qsizetype>> konumlar;
    for (qsizetype j = 0; j < b.size(); ++j)
        konumlar[b[j]].push_back(j);

    // The longest common run inside a[alo, ahi) x b[blo, bhi): walk a upwards;
    // the run ending at (i, j) is one longer than the one ending at
    // (i-1, j-1). Only a strictly longer run replaces the best, which keeps
    // the earliest start in a and then in b.
    const auto en_uzun = [&](qsizetype alo, qsizetype ahi, qsizetype blo, qsizetype bhi) {
        Eslesme en{alo, blo, 0};
        std::unordered_map<qsizetype, qsizetype> onceki, simdiki;
        for (qsizetype i = alo; i < ahi; ++i) {
            simdiki.clear();
            const auto it = konumlar.constFind(a[i]);
            if (it != konumlar.constEnd()) {
                const std::vector<qsizetype>& js = it.value();
                for (auto p = std::lower_bound(js.begin(), js.end(), blo); p != js.end() && *p < bhi; ++p) {
                    const qsizetype j = *p;
                    const auto o = onceki.find(j - 1);
                    const qsizetype k = (o == onceki.end() ? 0 : o->second) + 1;
                    simdiki[j] = k;
                    if (k > en.k)
                        en = {i - k + 1, j - k + 1, k};
                }
            }
            std::swap(onceki, simdiki);
        }
        return en;
    };

    struct Aralik {
        qsizetype alo, ahi, blo, bhi;
    };
    std::vector<Aralik> bekleyen{{0, a.size(), 0, b.size()}};
    QList<Eslesme> bulunan;
    while (!bekleyen.empty()) {
        const Aralik r = bekleyen.back();
        bekleyen.pop_back();
        const Eslesme e = en_uzun(r.alo, r.ahi, r.blo, r.bhi);
        if (e.k == 0)
            continue;
        bulunan.append(e);
        if (r.alo < e.i && r.blo < e.j)
            bekleyen.push_back({r.alo, e.i, r.blo, e.j});
        if (e.i + e.k < r.ahi && e.j + e.k < r.bhi)
            bekleyen.push_back({e.i + e.k, r.ahi, e.j + e.k, r.bhi});
    }
    std::sort(bulunan.begin(), bulunan.end(), [](const Eslesme& x, const Eslesme& y) { return x.i < y.i; });

    QList<Eslesme> sonuc;
    for (const Eslesme& e : bulunan) {
        if (!sonuc.isEmpty()) {
            Eslesme& son = sonuc.last();
            if (son.i + son.k == e.i && son.j + son.k == e.j) {
                son.k += e.k;
                continue;
            }
        }
        sonuc.append(e);
    }
    sonuc.append({a.size(), b.size(), 0});
    return sonuc;
}

// One edit operation turning a[i1, i2) into b[j1, j2).
struct Islem {
    enum Tur { Esit, Degistir, Sil, Ekle };
    Tur tur = Esit;
    qsizetype i1 = 0, i2 = 0, j1 = 0, j2 = 0;
    bool operator==(const Islem& o) const
    {
        return tur == o.tur && i1 == o.i1 && i2 == o.i2 && j1 == o.j1 && j2 == o.j2;
    }
};

// The edit operations of the matching runs (closing run included), in order:
// the gap before each run (a replacement, deletion or insertion), then the run
// itself as an equal piece when it is not empty.
QList<Islem> islemler(const QList<Eslesme>& eslesmeler);

// ---------------------------------------------------------------- revision difference

// The content fields of a block, in the order a changed block lists them.
extern const QStringList ICERIK;

// A block whose content changed, with its changed fields in ICERIK order.
struct DegisenBlok {
    QString kimlik;
    QStringList alanlar;
    bool operator==(const DegisenBlok& o) const { return kimlik == o.kimlik && alanlar == o.alanlar; }
};

// A cover value that changed; a missing value is null.
struct KapakDegisimi {
    QString anahtar;
    Deger eski;
    Deger yeni;
};

// What changed from an old view of a document to a new one.
struct RevisionDiff {
    QStringList eklendi;          // only in the new view, in its order
    QStringList silindi;          // only in the old view, in its order
    QList<DegisenBlok> degisti;   // in the new view's order
    QStringList tasindi;          // in both, moved; in the new view's order
    QList<KapakDegisimi> kapak;   // keys in code-point order

    // The changed fields of a block; empty when it did not change.
    QStringList alanlar(const QString& kimlik) const;

    // The map form: {"eklendi": [...], "silindi": [...], "degisti": {id: [fields]},
    // "tasindi": [...], "kapak": {key: [old, new]}}.
    Deger json() const;
};

// The difference between two block lists (JSON arrays of block records, or the
// blocks of a document) with their cover maps; null or an empty map counts as
// an empty cover. Blocks are matched by their identifier only.
RevisionDiff fark(const Deger& eski_bloklar, const Deger& yeni_bloklar, const Deger& eski_kapak = Deger(),
                  const Deger& yeni_kapak = Deger());
RevisionDiff fark(const belge::Bloklar& eski_bloklar, const belge::Bloklar& yeni_bloklar,
                  const Deger& eski_kapak = Deger(), const Deger& yeni_kapak = Deger());

// The content fields of two versions of one block whose values differ, in
// ICERIK order. A missing field counts as null.
QStringList alan_farki(const Deger& eski, const Deger& yeni);

// The blocks that get a change bar: added ones and those whose content changed.
QSet<QString> degisen_kimlikler(const RevisionDiff& f);

// Whether nothing changed at all.
bool bos_mu(const RevisionDiff& f);

// The number of entries of each part: {"eklendi", "silindi", "degisti", "tasindi", "kapak"}.
Deger sayilar(const RevisionDiff& f);

// ---------------------------------------------------------------- word difference

// The tokeniser: runs of word characters (letters and numbers of any script,
// and "_"), runs of white space, and runs of everything else (punctuation,
// symbols, combining marks). Joined in order the tokens give the text back.
extern const QRegularExpression SOZCUK;

// A piece of a word difference: (kind, text), the kind "esit" (in both texts),
// "silindi" (only in the old one) or "eklendi" (only in the new one); the text
// is never empty.
using Parca = QPair<QString, QString>;

// The old and new text as pieces in reading order: unchanged, deleted or
// added. A null text counts as empty.
QList<Parca> sozcuk_farki(const QString& eski, const QString& yeni);

}  // namespace nv::fark
