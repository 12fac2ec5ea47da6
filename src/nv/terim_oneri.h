// Term suggestions: the family terms that a Turkish text writes out plainly,
// and those whose dictionary English the block's English text lacks. Only
// hints for the user: nothing here blocks or changes anything.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "nv/json.h"

namespace nv::belge {
class Belge;
}
namespace nv::sozluk {
class Sozluk;
}

namespace nv::terim_oneri {

using json::Deger;

// The dictionary fields whose terms are suggested.
extern const QStringList ALANLAR;
// From this many characters of its lowered Turkish text on, a term may end
// inside a word, the rest of the word being its suffix.
inline constexpr int EK_ALAN_UZUNLUK = 5;

// The word-character test: a letter or number of any script, or "_".
bool HARF(char32_t c);

// One plainly written term: positions in the Turkish text (start included,
// end excluded, the end carried over the rest of the word) and the
// dictionary's own term record.
struct Eslesme {
    int bas = 0;
    int son = 0;
    const Deger* terim = nullptr;
    bool operator==(const Eslesme& o) const { return bas == o.bas && son == o.son && terim == o.terim; }
};

// A block whose English text lacks the English of some of its terms.
struct BlokBulgusu {
    QString kimlik;
    QList<const Deger*> terimler;
};

// The terms written plainly (not as a term placeholder) in `tr`, in text order.
QList<Eslesme> bul(const QString& tr, const sozluk::Sozluk& sozluk);

// The terms bul finds in `tr` whose dictionary English does not occur in `en`
// (full case folding, plain containment); each term once, in the order of its
// first occurrence.
QList<const Deger*> eksik_en(const QString& tr, const QString& en, const sozluk::Sozluk& sozluk);

// The blocks, in document order, whose non-empty English text lacks the
// English of some of their terms; empty for any language but "en".
QList<BlokBulgusu> tutarsiz_bloklar(const belge::Belge& belge, const sozluk::Sozluk& sozluk,
                                    const QString& dil = QStringLiteral("en"));

// The candidates of bul: (lowered Turkish text, term record) of every term of
// ALANLAR with an English text, longest first, equal lengths in list order.
QList<QPair<QString, const Deger*>> _adaylar(const sozluk::Sozluk& sozluk);

}  // namespace nv::terim_oneri
