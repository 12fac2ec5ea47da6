// Built-in document templates: reading the template files supplied with the
// program, and making a new unsaved document from template data.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <stdexcept>

#include "nv/belge.h"
#include "nv/json.h"

namespace nv::taslak {

using json::Deger;

// The template error: one complete Turkish sentence for the user. Not a
// document error.
class TaslakHatasi : public std::runtime_error {
public:
    explicit TaslakHatasi(const QString& ileti) : std::runtime_error(ileti.toStdString()) {}
    QString ileti() const { return QString::fromUtf8(what()); }
};

// Format number of template files, built-in and company templates alike.
inline constexpr int BICIM = 1;

// The block fields that template data carries, in this order.
extern const QStringList BLOK_ALANLARI;

// The folder of the built-in templates: veri/taslaklar in the package folder
// nv beside the executable.
QString KLASOR();

// Reads and checks the built-in template `kimlik` (read anew at every call).
// Throws TaslakHatasi for an invalid identifier, a missing file and a file
// that is not that template; an error of reading or parsing passes on.
Deger oku(const QString& kimlik);

// The identifiers of the template files of KLASOR, in code-point order.
// A folder that cannot be listed throws dosya::DosyaHatasi.
QStringList kimlikler();

// (identifier, its template's `ad`) for every identifier of kimlikler(); the
// first template that fails stops the whole call with its error.
QList<QPair<QString, Deger>> adlar();

// A new unsaved document from template data `t` (left unchanged; the
// document shares no value with it). A missing `tur` or `bloklar`, or a
// template block without `tur`, throws std::out_of_range; `bloklar` that is
// no list, or a block that is no map, throws std::invalid_argument.
belge::Belge belge_kur(const Deger& t);

// belge_kur of the built-in template oku(kimlik); errors of oku pass on.
belge::Belge yeni_belge(const QString& kimlik);

}  // namespace nv::taslak
