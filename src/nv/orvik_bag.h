// The link to Orvik, the family's idea and needs advisor: the layout of an
// idea folder, Orvik's hand-over file for this program, the idea's documents
// and what opening an idea folder opens.
//
// Only reads; keeps nothing between calls; never writes the log.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "nv/json.h"

namespace nv::orvik_bag {

// The hand-over format number this program knows.
inline constexpr int BICIM = 1;
// Sub-folder of an idea folder holding the hand-over files.
inline const QString DEVIR_KLASORU = QStringLiteral("devir");
// This program's name inside an idea folder: its document folder and the stem
// of its hand-over file.
inline const QString URUN = QStringLiteral("nuvel");
// Orvik's own idea file.
inline const QString FIKIR_DOSYASI = QStringLiteral("fikir.json");

// Hand-over states.
inline const QString YOK = QStringLiteral("yok");      // no hand-over file
inline const QString BOZUK = QStringLiteral("bozuk");  // a file that cannot be used
inline const QString TAMAM = QStringLiteral("tamam");  // read

// One answer to Orvik's needs questions.
struct IdeaAnswer {
    QString soru;
    QString soru_metni;
    QString metin;
    bool operator==(const IdeaAnswer& o) const
    {
        return soru == o.soru && soru_metni == o.soru_metni && metin == o.metin;
    }
};

struct Fikir {
    QString kimlik;  // the idea's identifier, by default the idea folder's name
    QString baslik;
};

// What the hand-over file says; every field always present.
struct IdeaHandover {
    QString durum = YOK;
    QString sorun;            // the problem when "bozuk"
    bool yeni_bicim = false;  // written by a newer Orvik
    QString kaynak;
    QString tarih;
    Fikir fikir;
    QList<IdeaAnswer> cevaplar;
};

// What opening an idea folder opens: "ac" with the one document's path in
// `yollar`, "sec" with all of them, "yeni" with none.
struct IdeaOpening {
    QString karar;
    QStringList yollar;
};

// The hand-over file (<idea>/devir/nuvel.json) and the document folder
// (<idea>/nuvel); pure path arithmetic.
QString devir_yolu(const QString& fikir_klasoru);
QString urun_klasoru(const QString& fikir_klasoru);

// A text value trimmed at both ends; anything else (also none) the empty text.
QString _metin(const json::Deger* x);

// Reads the hand-over file afresh. Never throws for the file: a missing one
// gives "yok", an unusable one "bozuk" with the problem in `sorun`.
IdeaHandover oku(const QString& fikir_klasoru);

// The idea's documents (*.tnvl files directly in the document folder), in
// code-point order; empty when the folder is missing.
QStringList belgeler(const QString& fikir_klasoru);

IdeaOpening acilis(const QString& fikir_klasoru);

// Whether a folder holds Orvik's idea file or a hand-over file for us.
bool fikir_mi(const QString& klasor);

// The idea folder of a document lying directly in an idea's document folder
// whose name matches `fikir_kimligi` (letter case aside); none otherwise.
// Looks at the path only.
std::optional<QString> belgenin_fikri(const QString& belge_yolu, const QString& fikir_kimligi);

}  // namespace nv::orvik_bag
