// Link to the mechatronics design tool Pelko: its objects-to-test list.
//
// Pelko writes per project an objects-to-test file (format "ttn-1", suffix
// ".ttn.json"): the project's identity, some cover values, the machine's
// supply data and the objects a commissioning and test report must test.
// This module reads and checks that file, builds the supply and objects
// tables from it, works out and describes what taking it into a document
// would change, takes it (in memory only), and checks before every
// publication that what was taken still stands.
//
// Pure apart from taking a list: no state between calls, nothing written to
// disk, no GUI toolkit.
#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <optional>

#include "nv/belge.h"
#include "nv/json.h"
#include "nv/yayin.h"

namespace nv::pelko_bag {

using belge::Belge;
using json::Deger;

// ---------------------------------------------------------------- constants

extern const QString BICIM;   // "ttn-1": the format tag a file must carry
extern const QString UZANTI;  // ".ttn.json": the file dialog's suffix
extern const QString URUN;    // "TESSAL PELKO": the product that writes the file
// Recognised object types: protective-conductor terminal, protective device,
// terminal, safety-circuit device.
extern const QStringList TURLER;
// The five supply keys, in order; they are cover keys of the document too.
extern const QStringList BESLEME;
// Project cover keys taken from the file where the document leaves them empty.
extern const QStringList KAPAK;
// Document type -> roles of the tables the list builds into it, in order. No
// other document type takes the list.
extern const QHash<QString, QStringList> KULLANAN;
// Form of the project's document identifier: "^[0-9a-f]{12}$" (the whole
// text; a final line break does not pass).
extern const QRegularExpression BELGE_KIMLIGI;
// Supply key -> dictionary term of its supply-table row, and -> the label of
// the messages.
extern const QHash<QString, QString> BESLEME_TERIMI;
extern const QHash<QString, QString> BESLEME_ADI;
// Object type -> the cell of the type column.
extern const QHash<QString, QString> TUR_HUCRESI;
// The safety-circuit cell: {"tr": "evet", "en": "yes"}.
extern const Deger EVET;
// The user's columns of the objects table (Measured, Result), the document
// model's free columns of the role "nesneler". Its first entry is also the
// number of leading cells that come from the list. Read on first use.
const QList<int>& OLCUM();
// Turkish titles of the template tables the new tables are placed by.
extern const QString TEST_DENEYLERI;  // "Elektrik deneyleri"
extern const QString TEKNIK_VERILER;  // "Teknik veriler"
// First cells of technical-data rows that repeat supply data.
extern const QStringList TEKNIK_BESLEME;
// Table frames: {"metin": title, "sutunlar": headings, "genislikler": widths}.
extern const Deger BESLEME_TABLOSU;
extern const Deger NESNE_TABLOSU;

// ---------------------------------------------------------------- reading the file

// What bilgi_oku found in one file. `hatalar` is empty exactly when `veri`
// is set (not null), and `icerik` is set exactly then too.
struct ObjectsListRead {
    Deger veri;           // the file's data when it passed every check; null otherwise
    QStringList hatalar;  // the problems found, in order
    QString sha256;       // of the bytes read; empty when the file could not be read
    QString icerik;       // content digest of `veri`; empty when `veri` is null
    QString dosya;        // the file name of the path given
    QString yol;          // the path given, absolute and cleaned
};

// Reads and checks an objects-to-test file. Never throws: every problem is
// reported in `hatalar`.
ObjectsListRead bilgi_oku(const QString& dosya);

// The problems of a value read from such a file, in the order of the checks;
// empty when it may be taken.
QStringList denetle(const Deger& v);

// The content digest of data that passed denetle: the SHA-256 (lower-case
// hexadecimal) of what reaches a document (identifier, project cover values,
// supply values, the list's cells of every object row), written as one line
// of JSON with keys sorted at every depth.
QString icerik_ozeti(const Deger& v);

// A text value trimmed at both ends; the empty text for anything else.
QString _m(const Deger& x);

// The current local time "%d.%m.%Y %H:%M".
QString _simdi();

// ---------------------------------------------------------------- tables

// The description cell of an object: for a terminal with connected ends, the
// two-language "iç: … · dış: …" / "internal: … · external: …"; otherwise
// Pelko's description, trimmed.
Deger aciklama(const Deger& x);

// The seven cells of an object's row; the Measured and Result cells empty.
Deger satir(const Deger& x);

// The five rows of the supply table: term placeholder, cover-field placeholder.
Deger besleme_satirlari();

// The first table of the document whose Turkish title is `baslik` and that
// the link did not build; null when there is none.
const Deger* _tablo(const Belge& belge, const QString& baslik);

// The supply rows of a general description's technical-data table.
struct TeknikSatirlar {
    const Deger* tablo = nullptr;  // the table, or null
    QList<int> bos;                // rows whose value is empty, ascending
    QList<int> dolu;               // rows whose value is filled, ascending
};
TeknikSatirlar _teknik_satirlari(const Belge& belge);

// The position at which the new table of role `rol` goes.
int _yer(const Belge& belge, const QString& rol);

// ---------------------------------------------------------------- preview and applying

// A cover key with the document's and the file's value (project cover
// fields written differently), or with the old and new value (supply).
struct KapakFarki {
    QString anahtar;
    QString eski;  // in the document
    QString yeni;  // from the file
    bool operator==(const KapakFarki& o) const { return anahtar == o.anahtar && eski == o.eski && yeni == o.yeni; }
};

// What taking a list would do. A value computed for one import, never stored.
struct ObjectsListPreview {
    QStringList hatalar;                     // not empty: refused
    QStringList uyarilar;
    QList<QPair<QString, QString>> kapak;    // project fields to fill: key, value
    QList<KapakFarki> kapak_farki;           // project fields written differently
    QList<KapakFarki> besleme;               // supply values that change
    QStringList tablolar;                    // roles of the tables to add
    QStringList eklenen;                     // designations getting a new row
    QStringList cikan;                       // designations whose row goes
    QStringList olcumlu_cikan;               // of those, rows with a measurement
    QStringList degisen;                     // rows changing in a column of the list
    int ayni = 0;                            // objects whose row stays the same
    QList<int> satir_kalkan;                 // technical-data rows to remove
    bool yeni_proje = false;                 // another project, unpublished document
};

// What taking the list `bilgi` into `belge` would do. Changes nothing.
ObjectsListPreview onizleme(const Belge& belge, const ObjectsListRead& bilgi);

// The preview as Turkish text (lines joined with "\n", no final line break).
QString onizleme_metni(const ObjectsListPreview& o, const ObjectsListRead& bilgi);

// Takes the list into the document in memory and stores the record of it as
// Belge::pelko; returns the preview applied (`o`, or the one computed when
// none or an empty one is given). Throws belge::BelgeHatasi when the preview
// holds errors (nothing changed) and passes on a document operation's BelgeHatasi after
// restoring the document as it was: taking is all or nothing.
ObjectsListPreview uygula(Belge& belge, const ObjectsListRead& bilgi,
                          const std::optional<ObjectsListPreview>& o = std::nullopt);

// ---------------------------------------------------------------- publication

// The problems that stand in the way of publishing a document that took a
// list (an empty result when it took none). Reads the taken file and the
// attached PDFs anew; changes nothing.
yayin::GateResult kapi(const Belge& belge);

// Where the taken file is now: its recorded path, then (for a saved
// document) its name in the source folder and beside the document.
std::optional<QString> dosya_bul(const Belge& belge);

// The cover keys named in "{alan:…}" placeholders of the block texts and
// table cells, untrimmed.
QSet<QString> _kullanilan_alanlar(const Belge& belge);

// The project identifier "/BelgeKimligi" of a PDF's document information,
// trimmed and in lower case; the empty text when there is none or the file
// cannot be read as a PDF. Never throws, prints or logs anything.
QString pdf_kimligi(const QString& yol);

}  // namespace nv::pelko_bag
