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
// The same on sequences of element numbers (equal elements, equal numbers).
QList<Eslesme> eslesmeler(const std::vector<int>& a, const std::vector<int>& b);

template <class T>
QList<Eslesme> eslesmeler(const QList<T>& a, const QList<T>& b)
{
    // Each distinct element gets a number; the search works on those.
    QHash<T, int> numaralar;
    std::vector<int> na, nb;
    na.reserve(static_cast<size_t>(a.size()));
    nb.reserve(static_cast<size_t>(b.size()));
    for (const T& x : b) {
        auto it = numaralar.find(x);
        if (it == numaralar.end())
            it = numaralar.insert(x, static_cast<int>(numaralar.size()));
        nb.push_back(it.value());
    }
    for (const T& x : a) {
        const auto it = numaralar.constFind(x);
        na.push_back(it == numaralar.constEnd() ? -1 : it.value());
    }
    return eslesmeler(na, nb);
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
