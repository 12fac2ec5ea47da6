// The link to the simulation tool Vemko: the result summary ("vk-sonuc-1")
// that Vemko writes beside every calculation report it prints as PDF.
//
// Only reads, keeps nothing between calls. The summary's SHA-256 of the report
// proves that its values belong to exactly that PDF.
#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "nv/json.h"

namespace nv::vemko_bag {

using json::Deger;

// The only format tag read.
inline const QString BICIM = QStringLiteral("vk-sonuc-1");
// Suffix of the summary path, and the ending of a report name that is cut off
// before the suffix is added.
inline const QString EK = QStringLiteral("_sonuc.json");
inline const QString RAPOR_EKI = QStringLiteral("_hesap_raporu");

// States of a reading.
inline const QString TAMAM = QStringLiteral("tamam");              // read, values taken
inline const QString YOK = QStringLiteral("yok");                  // no summary beside the report
inline const QString BOZUK = QStringLiteral("bozuk");              // summary or report unreadable, or no object
inline const QString BASKA_BICIM = QStringLiteral("baska_bicim");  // another format tag
inline const QString BASKA_RAPOR = QStringLiteral("baska_rapor");  // belongs to another report

// Prefix of the per-weld-seam value keys in a summary's "degerler"
// ("kaynak_1", "kaynak_2", ...).
inline const QString KAYNAK_ONEKI = QStringLiteral("kaynak_");

// One value taken from "sonuc": its key and its path under "sonuc", a JSON
// list of member names and list positions.
struct DegerSatiri {
    QString anahtar;
    Deger yol;
};
// The values in display order.
extern const QList<DegerSatiri> DEGERLER;
// Values left out when their text equals that of their partner.
extern const QHash<QString, QString> TEKRAR;

// The summary path of a report: "x_hesap_raporu.pdf" -> "x_sonuc.json".
// Pure text operation, both separators counted.
QString ozet_yolu(const QString& pdf);

// Lower-case hex SHA-256 of a file's bytes; throws dosya::DosyaHatasi when the
// file cannot be opened or read.
QString sha256(const QString& yol);

// The summary of the report at `pdf`, read afresh: a map with the keys
// durum, sorun, yol, program, montaj, kollektif, kaynak, degerler (a list of
// [key, text] pairs), step, ag_izi, rapor_sha256 in this order. Never throws
// for anything about the two files: problems are reported by "durum" and
// "sorun", and only "tamam" carries values.
Deger oku(const QString& pdf);

// The path walk: the value reached from `v` over the steps of `yol` (names
// and list positions), or null when a step is missing or the value is null.
const Deger* _al(const Deger& v, const Deger& yol);

// Display text of a value: a text trimmed, anything else (also none) empty.
QString _metin(const Deger* x);

}  // namespace nv::vemko_bag
