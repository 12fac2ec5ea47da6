// The writing state of every document file directly in one folder: name,
// kind, number, last revision, changes since it, blocks not approved, missing
// English and what would stop its publication. Only reads; no GUI toolkit.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "nv/belge.h"
#include "nv/json.h"
#include "nv/yayin.h"

namespace nv::sozluk {
class Sozluk;
}

namespace nv::klasor_durumu {

using belge::Belge;
using json::Deger;

// `durum` of a file that opened as a document, and of one that did not.
extern const QString TAMAM;
extern const QString ACILAMADI;
// The signature names handed to the gate: every role "—".
extern const Deger _ADLAR;
// Gate texts left out of an entry's problems: an unapproved block (counted
// apart), and nothing changed since the last publication.
extern const QString _ONAYSIZ;
extern const QString _DEGISIKLIK_YOK;

// The state of one document file: a map with the keys dosya, yol, durum,
// sorun, ad, tur, tur_adi, belge_no, revizyon, degisiklik (null: never
// published), onaysiz, eksik_en, sorunlar, in this order.
using FolderEntry = Deger;

// Document kind -> its Turkish name, from the built-in templates.
using TurAdlari = QHash<QString, QString>;

// The publication gate: (document, dictionary, languages, role -> name,
// language -> change note) -> every problem found. Errors of its checks pass on.
using Kapi = std::function<yayin::GateResult(const Belge&, const sozluk::Sozluk&, const QStringList& diller,
                                             const Deger& adlar, const Deger& not_)>;

// The publication gate yayin::kapi as a Kapi: the default of the calls below.
Kapi yayin_kapisi();

// One entry per document file (name ending in ".tnvl" in any case, a regular
// file) directly in `klasor`, in Turkish file-name order; empty when the folder
// cannot be listed. Each document is judged by `kapi` (tests hand in others).
QList<FolderEntry> klasor_durumu(const QString& klasor, const sozluk::Sozluk& sozluk,
                                 const Kapi& kapi = yayin_kapisi());

// The entry of the file at `yol`. Without a kind-name table one is built for
// this call. Never throws for a file that cannot be opened or judged: that
// shows in `durum`/`sorun` or as the one problem "denetlenemedi: …".
FolderEntry belge_durumu(const QString& yol, const sozluk::Sozluk& sozluk,
                         const std::optional<TurAdlari>& tur_adlari = std::nullopt, const Kapi& kapi = yayin_kapisi());

// Each built-in template identifier with the Turkish text of its name (the
// identifier when that is empty); empty when the templates cannot be read.
TurAdlari _tur_adlari();

}  // namespace nv::klasor_durumu
