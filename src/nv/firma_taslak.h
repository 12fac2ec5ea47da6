// Company templates: a user's document without its project data, kept as a
// file in a settable (possibly shared) folder as the start of later documents.
// Saving a document as a template, and the folder side: listing, reading,
// opening and removing templates.
#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "nv/belge.h"
#include "nv/json.h"

namespace nv::sozluk {
class Sozluk;
}

namespace nv::firma_taslak {

using json::Deger;

// The value of `kaynak` that marks a file as a company template.
extern const QString KAYNAK;
// The subfolder that receives replaced and removed template files.
extern const QString SILINENLER;
// The first characters of every template identifier.
extern const QString ONEK;
// The cover keys a template keeps.
extern const QStringList KAPAK_KALAN;
// The kinds of block links a template drops, in this order.
extern const QStringList DUSEN_BAGLAR;

// One listed template.
struct TaslakGirdisi {
    QString kimlik;  // equal to the file name without ".json"
    Deger ad;        // the file's `ad` object as read (at least "tr")
    QString tur;     // the document kind
    QString yol;     // the listed folder joined with the file name
};

// A file of the folder that could not be read as a template: its name
// without the folder, and the Turkish message.
struct Sorun {
    QString dosya;
    QString metin;
    bool operator==(const Sorun& o) const { return dosya == o.dosya && metin == o.metin; }
};

// The answer of listele: templates in name order, problems in file-name order.
struct Listeleme {
    QList<TaslakGirdisi> taslaklar;
    QList<Sorun> sorunlar;
};

// A template with the same Turkish name exists already.
class AyniAd : public belge::BelgeHatasi {
public:
    explicit AyniAd(const TaslakGirdisi& mevcut);
    TaslakGirdisi taslak;
};

// ---------------------------------------------------------------- saving

// The record written for `belge` (nothing is written and the document is not
// changed). `ad`: a map with "tr" and "en" (either may be missing or null);
// `kimlik`: the identifier to write, a new one when empty. Errors of the lock
// queries and of reading the built-in user manual pass on.
Deger taslak_verisi(const belge::Belge& belge, const Deger& ad, const QString& kimlik = {});

// The unfilled residual-risk place: the user manual's first residual-risk
// block, or a fill-in fallback when that template is missing, not recognised
// or has none. An error other than TaslakHatasi (a file that is not JSON)
// passes on.
Deger _kalan_risk_yeri();

// Saves `belge` as a company template in `klasor` and returns the file's path.
// Throws BelgeHatasi without a Turkish name or when the document built from
// the record fails the check, AyniAd for a listed template of the same name
// unless `uzerine` is set (then that template is replaced, keeping its
// identifier; its previous file goes into SILINENLER). File-system errors pass
// on; a failed write leaves no temporary file.
QString kaydet(const belge::Belge& belge, const Deger& ad, const QString& klasor, const sozluk::Sozluk& sozluk,
               bool uzerine = false);

// ---------------------------------------------------------------- the folder

// TS_NUVEL_TASLAK when set and not empty, else %APPDATA% (or the home folder)
// joined with TessalNuvel/taslaklar. Not created here.
QString varsayilan_klasor();

// "f_" and 8 lower-case hexadecimal digits, not one of `var`.
QString yeni_kimlik(const QSet<QString>& var = {});

// Turkish lower case, then trimmed: the form in which template names compare.
QString kucuk(const QString& s);

// Reads and checks one template file; every message begins with the file's
// name. Throws taslak::TaslakHatasi (for an unreadable file nested with the
// underlying error).
Deger oku_dosya(const QString& yol);

// The templates of a folder, read anew. Never throws for a missing or
// unreadable folder, nor for a bad file (which becomes a problem).
Listeleme listele(const QString& klasor);

// A new unsaved document from a template file; TaslakHatasi from reading.
belge::Belge yeni_belge(const QString& yol);

// Moves `yol` into SILINENLER under `klasor`, named with its stem and the
// local time "%Y%m%d_%H%M%S" (and "_2", "_3", ... while taken), never
// replacing a file there. Returns the new path; file-system errors pass on.
QString _silinenlere(const QString& yol, const QString& klasor);

// Moves a readable company template into SILINENLER and returns the new path;
// TaslakHatasi (nothing moved) when the file is not one.
QString kaldir(const QString& yol, const QString& klasor);

}  // namespace nv::firma_taslak
