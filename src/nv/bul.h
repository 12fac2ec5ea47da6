// Find and replace across a document: matching one stored text, searching
// every block text, table header and table cell, and replacing found matches
// through the document's own write operations. No GUI toolkit.
//
// Positions are QString indices into the stored text, end exclusive. Case
// folding keeps every text's length, so a position found in a folded text is
// the same position in the stored text, and a replacement is written back
// there without searching again.
#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

#include "nv/belge.h"
#include "nv/json.h"

namespace nv::bul {

using belge::Belge;
using json::Deger;

// ---------------------------------------------------------------- constants

// Place kinds.
extern const QString METIN;  // "metin": a block's text in one language
extern const QString SUTUN;  // "sutun": a table column header in one language
extern const QString HUCRE;  // "hucre": a table cell

// Lock reasons, shown behind "kilitli: ".
extern const QString KILIT_RISK;   // the Turkish text of a block with a residual-risk link
extern const QString KILIT_ORTAK;  // every place of a block shared from another document
extern const QString KILIT_PK;     // headers and locked cells of a table from Pelko
extern const QString KILIT_KARVO;  // headers and cells of a table from Karvo
// Source product of a table lock -> lock reason.
extern const QHash<QString, QString> _KILIT_TABLO;
// Skip reason of a match whose place changed after the search.
extern const QString DEGISMIS;
// Skip reason of a match whose replacement would make a placeholder out of
// the text around it, or change one.
extern const QString YER_TUTUCU_DEGISIR;

// ---------------------------------------------------------------- values

// Where a match lies inside a block: ("metin", dil), ("sutun", sutun, dil),
// ("hucre", satir, sutun, dil) or ("hucre", satir, sutun, none) for a cell
// holding one language-independent text. Unused indices are -1.
struct SearchPlace {
    QString tur;
    int satir = -1;
    int sutun = -1;
    std::optional<QString> dil;

    static SearchPlace metin_yeri(const QString& dil);
    static SearchPlace sutun_yeri(int sutun, const QString& dil);
    static SearchPlace hucre_yeri(int satir, int sutun, const std::optional<QString>& dil);

    bool operator==(const SearchPlace& o) const
    {
        return tur == o.tur && satir == o.satir && sutun == o.sutun && dil == o.dil;
    }
    bool operator!=(const SearchPlace& o) const { return !(*this == o); }
};

size_t qHash(const SearchPlace& y, size_t tohum = 0);

// One match: an immutable value; two matches with equal fields are equal.
class Eslesme {
public:
    Eslesme(QString kimlik, SearchPlace yer, QString dil, int bas, int bit, QString bulunan, QString baglam,
            QString kilit = {});

    const QString& kimlik() const { return kimlik_; }    // the block
    const SearchPlace& yer() const { return yer_; }      // the place in the block
    const QString& dil() const { return dil_; }          // language searched under
    int bas() const { return bas_; }                     // start in the stored text
    int bit() const { return bit_; }                     // end, exclusive
    const QString& bulunan() const { return bulunan_; }  // the stored text of the span
    const QString& baglam() const { return baglam_; }    // the one-line context
    const QString& kilit() const { return kilit_; }      // lock reason; empty: free

    bool operator==(const Eslesme& o) const;
    bool operator!=(const Eslesme& o) const { return !(*this == o); }

private:
    QString kimlik_;
    SearchPlace yer_;
    QString dil_;
    int bas_;
    int bit_;
    QString bulunan_;
    QString baglam_;
    QString kilit_;
};

// What a replace run did: matches replaced in blocks whose changes were
// written, those blocks in writing order, and every skipped match with its
// reason.
struct ReplaceResult {
    int sayi = 0;
    QStringList bloklar;
    QList<QPair<Eslesme, QString>> atlanan;
};

// One searchable place of a block: the place, the language it is searched
// under, its stored text and its lock reason (empty: free).
struct AramaYeri {
    SearchPlace yer;
    QString dil;
    QString metin;
    QString kilit;
};

// ---------------------------------------------------------------- matching one text

// Lower case of the same length: under "tr" the Turkish rule (I -> ı, İ -> i);
// under any other code I -> i, İ -> i; every other character its own
// one-character lower case.
QString katla(const QString& metin, const QString& dil);

// Spans (start, end) of the placeholders of the stored text, in text order.
QList<QPair<int, int>> _yer_tutucular(const QString& metin);

// A letter, a character with a numeric value, or "_".
bool _sozcuk_harfi(char32_t c);

// Spans (bas, bit) of `aranan` in `metin`, ascending and not overlapping,
// never inside or across a placeholder; `dil` chooses the folding of both
// texts when the search ignores case.
QList<QPair<int, int>> konumlar(const QString& metin, const QString& aranan, const QString& dil,
                                bool harf_duyarli = false, bool tam_sozcuk = false);

// The one-line context of a match: up to `pay` characters on each side,
// "…" where the text goes on, the match in brackets, every run of white
// space shown as one blank.
QString _baglam(const QString& metin, int bas, int bit, int pay = 30);

// ---------------------------------------------------------------- document search

// Every match of `aranan` in the document's block texts, table headers and
// cells, in document order; locked matches carry their reason. Of `diller`
// only "tr" and "en" count, always in that order.
QList<Eslesme> bul(const Belge& belge, const QString& aranan,
                   const QStringList& diller = {QStringLiteral("tr"), QStringLiteral("en")},
                   bool harf_duyarli = false, bool tam_sozcuk = false);

// The searchable places of block `b` for the chosen languages: texts per
// language, then headers, then cells.
QList<AramaYeri> _yerler(const Belge& belge, const Deger& b, const QStringList& diller);

// ---------------------------------------------------------------- replacing

// Replaces the given matches by `yerine` through Belge::metin_yaz and
// Belge::alan_yaz. Throws belge::BelgeHatasi, changing nothing, when `yerine`
// holds a placeholder; every other problem skips matches, among them a match
// whose replacement, read with the text around it, would make or change a
// placeholder (YER_TUTUCU_DEGISIR). A block whose write
// is refused is left exactly as it was and its matches are skipped with the
// refusal's message.
ReplaceResult degistir(Belge& belge, const QList<Eslesme>& eslesmeler, const QString& yerine);

// The current text of a place in a block record (or in a map holding only
// "sutunlar" or only "satirlar"); empty when the place holds no text.
QString _oku(const Deger& b, const SearchPlace& yer);

// The approved blocks holding an unlocked match, in document order.
QStringList onayi_dusecek(const Belge& belge, const QList<Eslesme>& eslesmeler);

}  // namespace nv::bul
