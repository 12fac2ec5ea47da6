// Sources of a document: Berko's output register (which file holds a
// drawing's revision and which revision is current), the document's source
// folder, and the files that image and attachment links of blocks name.
//
// Process-wide state, used from the GUI thread only: the register folder
// setting and the register cache (one entry per register path read, replaced
// when the file changes, never removed). Nothing here logs or writes.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "nv/json.h"

namespace nv::belge {
class Belge;
}

namespace nv::kaynak {

using json::Deger;

// ---------------------------------------------------------------- register

extern const QString KAYIT_DOSYASI;  // "ciktilar.jsonl"
extern const QString TUR;            // "cikti": the kind of an output line
extern const QString URETILDI;       // "uretildi"
extern const QString ARSIVLENDI;     // "arsivlendi"
// Revision texts that all mean the first issue (after trimming and upper case).
extern const QStringList ILK_REVIZYONLAR;

// The register read into groups: (normalised part code, output type as
// written) -> the group's lines (the parsed JSON objects) in file order.
using KayitDizini = std::map<QPair<QString, QString>, std::vector<Deger>>;
// Shared and read-only: the cache hands the same object out while the file is
// unchanged.
using KayitDizinRef = std::shared_ptr<const KayitDizini>;

// Stores the register folder, trimmed; none or blanks store the empty text
// (no register). Neither tests the folder nor touches the cache.
void cikti_kaydi_ayarla(const std::optional<QString>& klasor);
QString cikti_kaydi_klasoru();

// The register of `klasor` (none: the stored folder; a text, the empty one
// included, is used as it is). Never fails: a missing or unreadable folder or
// file gives an empty index, and bad lines are skipped.
KayitDizinRef kayit_oku(const std::optional<QString>& klasor = std::nullopt);

// The reading rule of one group for a requested revision (as the link holds
// it): the last line of that revision (none when it has no line) and the
// group's current revision, normalised (empty when none is current).
QPair<std::optional<Deger>, QString> _kayit_durumu(const std::vector<Deger>& satirlar, const QString& rev);

// A part code in its comparable form: trimmed, upper-cased by the Unicode
// default mapping (not the Turkish rule). For comparing only, never stored.
// A null text counts as an empty one.
QString _kod(const QString& kod);

// A revision in its comparable form: trimmed and upper-cased like a part code;
// every first-issue spelling becomes "R00". For comparing only, never stored.
QString _rev(const QString& revizyon);

// The number of a normalised revision: "R" and decimal digits give their
// value (R00 0, R1 1, R010 10); anything else -1, below every number.
int64_t _rev_no(const QString& r);

// Berko's file names for a code at a revision, without extension, both texts
// as written: "<kod>_<revizyon>" for a non-empty revision, then "<kod>" for a
// first-issue revision.
QStringList aday_adlar(const QString& kod, const QString& revizyon);

// ---------------------------------------------------------------- finding files

// Default preference of image extensions: ".pdf", ".jpg", ".jpeg", ".png".
extern const QStringList RESIM_UZANTILARI;
// Register output type of an extension (".png" has none).
extern const QHash<QString, QString> CIKTI_TURU;
// The default source folder name, "kaynaklar".
extern const QString KAYNAK_KLASORU;
// States of an image resolution.
extern const QString KAYIT;    // "kayit": the register's file
extern const QString KLASOR;   // "klasor": found in the source folder
extern const QString ARSIV;    // "arsiv": the register's bitmap of a knowingly used old revision
extern const QString ESKIMIS;  // "eskimis": superseded and not knowingly used
extern const QString YOK;      // "yok": not found

// The document's source folder (not looked at on disk).
QString klasor(const belge::Belge& belge);

// Every file this module finds (source folder, attachments, the register's
// files) is a regular file, or a link to one, that the process may read:
// FIFOs, devices, dangling links and unreadable files are not found.

// The file of the link's code and revision in the source folder, by Berko's
// names, candidate name before extension; names compare without regard to
// case. None when the folder does not exist. Throws dosya::DosyaHatasi when an
// existing folder cannot be listed.
std::optional<QString> klasorde_bul(const belge::Belge& belge, const Deger& bag,
                                    const QStringList& tercih = RESIM_UZANTILARI);

// Resolves an image link ("kod", "revizyon"): a new map {"yol": text or null,
// "durum": one of the five states, "guncel": the current revision when the
// register says the requested one is not current ("?" when none is), else ""}.
Deger resim_coz(const belge::Belge& belge, const Deger& bag, const QStringList& tercih = RESIM_UZANTILARI);
// The file of resim_coz, or none.
std::optional<QString> resim_bul(const belge::Belge& belge, const Deger& bag,
                                 const QStringList& tercih = RESIM_UZANTILARI);

// The attachment PDF a report link names by "dosya_kimligi" in the source
// folder (".pdf" added unless the name ends so, in any case), or none. A name
// holding "/", "\" or ":", or "." or "..", gives none.
// Within an attachment scope (below) the file, once found, is read into the
// scope's snapshot and judged by that reading from then on: it stays found,
// with the same bytes, however the file changes meanwhile.
std::optional<QString> ek_bul(const belge::Belge& belge, const Deger& bag);

// ---------------------------------------------------------------- attachment bytes

// An attachment file as one write read it: its bytes and their SHA-256
// digest (lower-case hexadecimal).
struct EkBaytlari {
    QByteArray bayt;
    QString ozet;
};

// The attachment files of one write (a publication, or one PDF output of
// several languages): each file read once, through one descriptor opened
// without blocking (dosya::duzenli_oku), so that its digest, its page count
// and the pages appended all come from the same bytes. A file that could not
// be read gives the same error on every later call. Shared by the threads of
// the write; safe to use from several at once.
class EkAnligi {
public:
    // The bytes of the file at `yol`, read at the first call for that file.
    // Throws the reading's dosya::DosyaHatasi.
    std::shared_ptr<const EkBaytlari> al(const QString& yol);
    // Whether the file at `yol` was asked for already.
    bool var_mi(const QString& yol);

private:
    struct Girdi;
    std::mutex kilit_;
    std::map<QString, std::shared_ptr<Girdi>> girdiler_;
};

// A scope on the calling thread within which the attachments read through
// ek_oku (and found by ek_bul) come from one snapshot: the one given, else the
// thread's current one (an enclosing write's), else a new one. Scopes nest;
// the previous one is current again when a scope ends.
class EkKapsami {
public:
    explicit EkKapsami(std::shared_ptr<EkAnligi> anlik = nullptr);
    ~EkKapsami();
    EkKapsami(const EkKapsami&) = delete;
    EkKapsami& operator=(const EkKapsami&) = delete;
    // The snapshot, to hand to the threads of the same write.
    const std::shared_ptr<EkAnligi>& anlik() const { return anlik_; }

private:
    std::shared_ptr<EkAnligi> anlik_;
    std::shared_ptr<EkAnligi> onceki_;
};

// The bytes of the attachment file at `yol`: from the thread's current
// snapshot, or, outside every scope, read now (once, in the same way).
std::shared_ptr<const EkBaytlari> ek_oku(const QString& yol);

}  // namespace nv::kaynak
