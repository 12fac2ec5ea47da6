// Section levels and heading numbers, shared by the PDF typesetter and the
// Word writer (one rule for both outputs).
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "nv/json.h"

namespace nv::belge {
class Bloklar;
}

namespace nv::numara {

// The level of a section (`duzey`) as a whole number, the way an integer
// conversion takes it: an integer unchanged, a real number truncated toward
// zero, true and false as 1 and 0, a text only when it spells a whole number
// (an optional sign, decimal digits, blanks around it allowed). Values beyond
// the 64-bit range keep their sign at its limit. Anything else (null, NaN,
// a text such as "2.0" or "iki", a list or a map) has no level.
std::optional<int64_t> duzey_sayisi(const json::Deger& d);

// The level of one section heading for the writers: its `duzey` converted by
// duzey_sayisi (1 when absent), not clamped. A level that has none fails with
// belge::BelgeHatasi, the sentence yazim_numaralari gives for it.
int64_t yazim_duzeyi(const json::Deger& blok);

// The numbers of the section headings of one document, in document order.
class Numaralar {
public:
    // The number text of the heading with this identifier (as json::metne
    // gives the block's `kimlik`), the empty text when it has none.
    QString numara(const QString& kimlik) const { return harita_.value(kimlik); }
    bool iceriyor(const QString& kimlik) const { return harita_.contains(kimlik); }
    // The identifiers in document order; a repeated identifier keeps its
    // first place and takes the later number.
    const QStringList& kimlikler() const { return sira_; }
    int size() const { return static_cast<int>(sira_.size()); }
    bool empty() const { return sira_.isEmpty(); }

    void koy(const QString& kimlik, const QString& numara);

private:
    QStringList sira_;
    QHash<QString, QString> harita_;
};

// The outline number of every section heading (`tur` "bolum") of `bloklar`.
// Three counters, one per level; a heading's level is its `duzey` converted
// by duzey_sayisi (1 when absent), then raised to at least 1 and lowered to
// at most 3. The heading raises its level's counter and resets the deeper
// ones; its number is the first `level` counters joined with ".", with a
// final "." at level 1: 1., 1.1, 1.2, 1.2.1, 2., 2.1; a level-2 heading
// before any level-1 heading is 0.1. Other blocks (also "baslik") have no
// number and touch no counter.
//
// Fails, giving no partial result:
//  - std::out_of_range when a block has no `tur` or a section heading no
//    `kimlik`;
//  - std::invalid_argument when a section heading's `duzey` has no level.
// The messages are Turkish sentences.
Numaralar numaralar(const belge::Bloklar& bloklar);

// numaralar for the writers: a failure reaches the user as
// belge::BelgeHatasi with the same Turkish sentence.
Numaralar yazim_numaralari(const belge::Bloklar& bloklar);

}  // namespace nv::numara
