// Shared blocks: approved blocks copied from another document of this program
// that stay linked to their source.
//
// A shared block is an ordinary block of the document plus a record in
// Belge::ortak (block identifier -> {"kaynak_belge", "dosya", "blok", "surum",
// "alindi"}). The source document is only ever read, afresh at every call;
// nothing is kept between calls.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "nv/belge.h"
#include "nv/json.h"
#include "nv/yayin.h"

namespace nv::ortak_blok {

using belge::Belge;
using json::Deger;

// The block fields that make up a shared block's content, in order: taking
// copies them, updating rewrites exactly them. The same list as the fields the
// document model writes.
extern const QStringList& KOPYA_ALANLARI;

// The current local minute, "%d.%m.%Y %H:%M".
QString _simdi();

// ---------------------------------------------------------------- taking

// Opens a source document for reading. Throws belge::BelgeHatasi: the
// document model's own refusals unchanged, any other file or record error as
// "Kaynak belge açılamadı: <name> (<message>)" with the cause nested.
Belge kaynak_ac(const QString& yol);

// The source's blocks that may be taken, in its order: approved, no
// residual-risk link, no table built by a linked product. The source's own
// block objects. An identifier that the source repeats stands for its first
// block everywhere (taking, state, update): a later block with it is not listed.
QList<const Deger*> alinabilir(const Belge& kaynak);

// Copies the source blocks `kimlikler` into `belge`, the first at `sira`
// (appended when none), and records each link. Returns the new blocks.
// Throws belge::BelgeHatasi for a copy from the document itself, from a
// source whose file holds no document identifier (it would get another one at
// every opening, and the link would be lost at once), and for an identifier
// that cannot be taken (copies made before it stay).
QList<Deger*> al(Belge& belge, const Belge& kaynak, const QStringList& kimlikler,
                 std::optional<int> sira = std::nullopt);

// ---------------------------------------------------------------- state, update, gate

inline const QString GUNCEL = QStringLiteral("guncel");               // source holds the copy's version
inline const QString DEGISTI = QStringLiteral("degisti");             // another version, approved
inline const QString ONAY_BEKLIYOR = QStringLiteral("onay_bekliyor"); // another version, not approved
inline const QString SILINDI = QStringLiteral("silindi");             // source found without the block
inline const QString BULUNAMADI = QStringLiteral("bulunamadi");       // source not found

// The source document of a link record, or none when it cannot be found (at
// the recorded path, or beside this document under the same name, holding the
// recorded document).
std::optional<Belge> _kaynak(const Belge& belge, const Deger& kayit);

// The state of a shared block: {"durum", "kaynak_blok" (the source block or
// null), "dosya" (the source file opened, or the recorded path)}; none when
// the block is not shared.
std::optional<Deger> durum(const Belge& belge, const QString& kimlik);

// Takes the source's approved state into the copy: true when taken, false when
// the block was current. Throws belge::BelgeHatasi in every other state,
// writing nothing.
bool guncelle(Belge& belge, const QString& kimlik);

// Removes the link of a block; false when it had none.
bool kopar(Belge& belge, const QString& kimlik);

// The publication gate's objections: one per shared block whose source has
// changed, is changing or has lost the block, in document order.
yayin::GateResult kapi(const Belge& belge);

}  // namespace nv::ortak_blok
