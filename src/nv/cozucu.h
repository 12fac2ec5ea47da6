// Placeholder resolution and output labels: what a document's stored texts
// print as in one output language, the fixed labels printed around them, and
// the simulation summary lines of a calculation report's cover.
#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <optional>

#include "nv/json.h"

namespace nv::belge {
class Belge;
}
namespace nv::sozluk {
class Sozluk;
}

namespace nv::cozucu {

using json::Deger;

// ---------------------------------------------------------------- constants

// The placeholder pattern: group 1 the kind ("alan", "terim", "doldur"),
// group 2 the argument as written.
extern const QRegularExpression YER;
// Highlight colour of "doldur" and "eksik" parts.
extern const QString SARI;
// Fill-in text per language; its "{}" receives the description.
extern const QHash<QString, QString> DOLDUR;
// Missing-translation label per language.
extern const QHash<QString, QString> EKSIK;
// Safety-warning level -> (background colour, text colour).
extern const QHash<QString, QPair<QString, QString>> UYARI_RENK;

// The output labels: {"tr": table, "en": table}. A table is an ordered map of
// texts, except "rev_sutunlar" (six texts), "sonuclar" and "vk" (maps). Named
// fields in braces ("{n}", "{rev}", ...) are filled with yerlestir.
extern const Deger ETIKET;
// Labels that take the family dictionary's wording: label key -> Turkish term.
extern const QList<QPair<QString, QString>> SOZLUK_ETIKETLERI;
// Assessment result key -> Turkish term.
extern const QList<QPair<QString, QString>> SOZLUK_SONUCLARI;
// The revision-history column that takes a term, and the term.
extern const QPair<int, QString> SOZLUK_REV_SUTUNU;
// Key of "vk" -> Turkish term.
extern const QList<QPair<QString, QString>> SOZLUK_VK;
// Value key of a simulation summary -> (main label key, qualifier key or none),
// both keys of "vk".
extern const QHash<QString, QPair<QString, std::optional<QString>>> VK_ETIKET;

// ---------------------------------------------------------------- filling

// Fills the named fields of a label ("{n}" for the name "n"; the empty name
// stands for the positional "{}") with the given texts, in one pass: inserted
// texts are never scanned again, and brace text that names no given field
// stays as written. Never throws.
QString yerlestir(const QString& kalip, const QHash<QString, QString>& alanlar);
// The same for the one positional field "{}".
QString yerlestir(const QString& kalip, const QString& deger);

// ---------------------------------------------------------------- labels

// The label table of `dil` ("tr" or "en"; another code is a caller's error
// and throws std::out_of_range) with the dictionary's wording where it has
// one, plus the derived labels "kullanim", "kullanim_kollektif" and "kaynak"
// in "vk". `sozluk` may be null. Every call returns a new table.
Deger etiketler(const QString& dil, const sozluk::Sozluk* sozluk);

// The cover lines of a simulation summary, one per value: label, ": " and the
// value's text as the summary holds it. `E` is a table from etiketler.
// `ozet` is the summary map: "degerler" a list of [value key, text] pairs and
// the flags "kollektif", "kaynak" and "montaj"; a missing list gives no
// lines, a missing flag counts as false, an entry that is not such a pair is
// skipped.
QStringList vk_satirlari(const Deger& E, const Deger& ozet);

// ---------------------------------------------------------------- resolver

// One piece of resolved output: its text and kind, "duz" (plain), "doldur"
// (a place still to fill in) or "eksik" (a missing translation).
struct Parca {
    QString metin;
    QString tur;
    bool operator==(const Parca& o) const { return metin == o.metin && tur == o.tur; }
    bool operator!=(const Parca& o) const { return !(*this == o); }
};
using Parcalar = QList<Parca>;

// Resolves a document's texts for one output language. Made per output; its
// only changing state is the two counters, which every call of parcalar,
// duz and hucre raises anew. The document and the facade must outlive it.
class Cozucu {
public:
    // `dil` is "tr" or "en"; `ozel` holds cover values that replace the
    // document's own (the same text in every language).
    Cozucu(const belge::Belge& belge, const QString& dil, const sozluk::Sozluk& sozluk,
           const QHash<QString, QString>& ozel = {});

    // The cover field's value in the output language: the override when
    // `ozel` holds the key (even an empty one), else Belge::kapak_degeri.
    QString kapak(const QString& anahtar) const;
    // The parts of a block's text (only its "metin" is read). A text missing
    // in the output language counts one missing translation and prints the
    // label and the Turkish text.
    Parcalar parcalar(const Deger& blok);
    // The block's resolved text as one string, label and fill-in texts included.
    QString duz(const Deger& blok);
    // A bilingual value as text in the output language, without resolution.
    QString ceviri(const Deger& d) const;
    // The parts of a table heading or cell; a cell missing in a language other
    // than Turkish prints its Turkish text as "eksik" parts.
    Parcalar hucre(const Deger& h);

    const belge::Belge& belge;
    const QString dil;
    const sozluk::Sozluk& sz;
    const QHash<QString, QString> ozel;
    const Deger E;
    int eksik_ceviri = 0;
    int doldur = 0;

private:
    // Appends the parts of `metin` to `sonuc` and returns it.
    Parcalar& _coz(const QString& metin, Parcalar& sonuc);
};

}  // namespace nv::cozucu
