// File operations: atomic writes, exclusive creation, moves that never
// replace, file stamps and digests.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <stdexcept>

#include "nv/platform.h"

namespace nv::dosya {

// A file-system operation failed; the text names the path and the cause.
class DosyaHatasi : public std::runtime_error {
public:
    enum class Tur { Genel, Var, Yok };
    DosyaHatasi(Tur tur, const QString& yol, const QString& ileti, int sistem = 0);
    Tur tur() const { return tur_; }
    const QString& yol() const { return yol_; }
    // The system's error number behind the failure, 0 when there is none
    // (something other than a regular file stands at the name, say).
    int sistem() const { return sistem_; }

private:
    Tur tur_;
    QString yol_;
    int sistem_ = 0;
};

// The name of every temporary file made for `hedef` begins with `onek`, the
// target's file name and a point; a random part of GECICI_ARA characters
// from a-z, 0-9 and "_" and the suffix follow. A name longer than the file
// system would take there is cut, and "~" and the first GECICI_OZET
// hexadecimal digits of the SHA-256 of the whole name (in UTF-8) follow the
// cut name, so that two targets whose long names begin alike never share a
// prefix. Whoever knows a target finds the temporary files made for it by
// this prefix, also those a killed process left behind.
inline constexpr int GECICI_ARA = 8;
inline constexpr int GECICI_OZET = 12;
QString gecici_onek(const QString& hedef, const QString& onek = QStringLiteral(".nuvel_"));

// A file name kept short enough to carry a prefix and a suffix of its own
// within the file system's limit: a name of more than 160 bytes (UTF-8) is
// cut on a character's edge and marked with "~" and the first GECICI_OZET
// hexadecimal digits of the SHA-256 of the whole name, 160 bytes in all; a
// shorter one is returned as it is. Names that begin alike stay apart. The
// temporary prefixes and the files a publication keeps beside the document
// are named with it.
QString kisa_ad(const QString& ad);

// Whether `ad` (a file name) is `onek` followed by a random part as above and
// `sonek`.
bool gecici_mi(const QString& ad, const QString& onek, const QString& sonek);

// Writes `icerik` to a new temporary file named gecici_onek(hedef, onek) +
// random + `sonek` in the target's folder, created exclusively, flushes it to
// disk and then replaces `hedef` with it (a symbolic link at `hedef` is
// replaced, never written through). The new file keeps the permissions of the
// regular file it replaces; in place of anything else (nothing, a link) it
// gets the usual ones, 0666 less the user's umask. A folder, pipe, device or
// socket at `hedef` is refused (DosyaHatasi), never replaced. On failure the
// target is untouched and no temporary file remains.
// `degistirmeden_once` runs after the temporary file is complete and before the
// replacement (e.g. to keep a backup copy); when it throws, the temporary file
// is removed and the error passed on.
void atomik_yaz(const QString& hedef, const QByteArray& icerik,
                const QString& onek = QStringLiteral(".nuvel_"),
                const QString& sonek = QStringLiteral(".tmp"),
                const std::function<void()>& degistirmeden_once = {});

// The same for content too large to hold in memory: `yazici` writes it into
// the open temporary file (a stream of its own; the call flushes and closes
// it). When `yazici` throws, the temporary file is removed and the error
// passed on.
void atomik_akis_yaz(const QString& hedef, const std::function<void(std::FILE*)>& yazici,
                     const QString& onek = QStringLiteral(".nuvel_"), const QString& sonek = QStringLiteral(".tmp"));

// Creates a new empty file named `onek` + a unique random part (GECICI_ARA
// characters) + `sonek` in the existing folder `klasor`, exclusively (never an existing file), closes
// it and returns its path. Throws DosyaHatasi when no such file can be made.
QString gecici_olustur(const QString& klasor, const QString& onek, const QString& sonek);

// The same, kept open: the new file's path and a descriptor open for reading
// and writing on it (close-on-exec), which the caller closes. Whoever writes
// and reads the file through the descriptor never reaches another file that
// has since taken its name.
struct AcikGecici {
    QString yol;
    int fd = -1;
};
AcikGecici gecici_olustur_acik(const QString& klasor, const QString& onek, const QString& sonek);

// Reads the whole regular file at `yol` through one descriptor, opened
// without blocking: a FIFO, a device or a folder there is refused, never
// waited for. A symbolic link is followed; what it leads to must be a regular
// file. Throws DosyaHatasi naming the file: Tur::Yok when no regular file is
// there (nothing, or an entry of another kind), Tur::Genel when it cannot be
// opened or read.
QByteArray duzenli_oku(const QString& yol);

// Copies the content and permissions of `kaynak` to `hedef`, with its own
// file times. The copy goes to a new file in the target's folder that then
// replaces `hedef` as a name: a symbolic link there is replaced, never
// followed, and a read-only target is replaced like any other.
void kopyala(const QString& kaynak, const QString& hedef);

// The same in two steps: the constructor writes the copy to a new file in
// the target's folder; yerine_koy renames it over `hedef`. A copy never put
// in place is removed by the destructor, leaving `hedef` untouched.
class HazirKopya {
public:
    HazirKopya(const QString& kaynak, const QString& hedef);
    ~HazirKopya();
    HazirKopya(const HazirKopya&) = delete;
    HazirKopya& operator=(const HazirKopya&) = delete;
    void yerine_koy();

private:
    QString hedef_;
    QByteArray gecici_;
};

// Creates `hedef` with `icerik`; fails with Tur::Var when it already exists
// (and never touches that file). A failure after the creation, also one of
// `yazmadan_once` (run after creating, before writing), removes the new file
// and passes the original error on.
void ozel_olustur(const QString& hedef, const QByteArray& icerik,
                  const std::function<void()>& yazmadan_once = {});

// Moves `kaynak` to `hedef`; fails with Tur::Var when `hedef` exists, never
// replacing it.
void tasi_degistirmeden(const QString& kaynak, const QString& hedef);

// Writes `icerik` to `hedef` in place, creating the file (0666 less the
// user's umask) or cutting an existing one to nothing first, and flushes it
// to disk. The name is opened once, without blocking; only a regular file is
// written: a symbolic link, folder, pipe, device or socket at `hedef` is
// refused (DosyaHatasi), never written through or waited on. On failure the
// partly written file remains.
void yaz(const QString& hedef, const QByteArray& icerik);

// Writes `icerik` into the character device or named pipe (FIFO) at `yol`,
// also when a symbolic link there leads to it (as /dev/stdout does): opened
// without blocking, so that a pipe nobody reads is refused with a sentence at
// once; then written as the device or pipe takes it (a slow reader is waited
// for). Anything else at the name is refused (DosyaHatasi).
void aygita_yaz(const QString& yol, const QByteArray& icerik);

// When the entry at `yol`, followed through its links (as /dev/stdout and
// /proc/self/fd/1 are), is the very file this process's standard output or
// error is open on, writes `icerik` into that descriptor (nothing is opened
// by name, nothing replaced) and returns true; otherwise writes nothing and
// returns false. Throws DosyaHatasi when the writing fails.
bool kendi_ciktisina_yaz(const QString& yol, const QByteArray& icerik);

// A Turkish noun phrase for a kind of entry ("klasör", "adlandırılmış boru
// (FIFO)", ...), for sentences that name what stands at a path.
QString tur_adi(platform::GirdiTuru tur);

// The system's text for an error number.
QString sistem_iletisi(int hata);

// Why a reading failed, for a sentence that names the file itself: the
// system's text for the error's number, or that no regular file is there.
QString okuma_nedeni(const DosyaHatasi& hata);

// Moves `kaynak` over `hedef` in one step, replacing an existing file (never
// a folder). On failure both stay as they were. The step is the one that
// test::yer_degistir_ayarla replaces.
void yerine_tasi(const QString& kaynak, const QString& hedef);

// Reads a whole file through one descriptor, opened without blocking; only a
// regular file (also behind a link) is read: a pipe, device or folder there
// is refused, never waited for. Throws DosyaHatasi (Tur::Yok when nothing is
// there, Tur::Genel otherwise).
QByteArray oku(const QString& yol);

// Modification time in nanoseconds and size in bytes.
struct Damga {
    int64_t mtime_ns = 0;
    int64_t boyut = 0;
    bool operator==(const Damga& o) const { return mtime_ns == o.mtime_ns && boyut == o.boyut; }
    bool operator!=(const Damga& o) const { return !(*this == o); }
};
// Throws DosyaHatasi (Tur::Yok) when the file does not exist.
Damga damga(const QString& yol);

// A regular file opened once for reading, as oku opens it (without blocking;
// a pipe, device or folder is refused, never waited for; Tur::Yok when no
// regular file is there). Every read goes to that one file, whatever takes
// its name meanwhile; its stamp and size are those of the open file.
class AcikDosya {
public:
    explicit AcikDosya(const QString& yol);
    ~AcikDosya();
    AcikDosya(const AcikDosya&) = delete;
    AcikDosya& operator=(const AcikDosya&) = delete;

    const Damga& damga() const { return damga_; }
    // The descriptor, the object's own: valid while it lives.
    int tanitici() const { return fd_; }
    // Reads `n` bytes from `konum` into `hedef`; false when fewer are there
    // or the reading fails.
    bool oku(int64_t konum, void* hedef, int64_t n) const;
    // The whole file from its start. Throws DosyaHatasi when reading fails.
    QByteArray hepsi() const;

private:
    QString yol_;
    int fd_ = -1;
    Damga damga_;
};

// Lower-case hexadecimal SHA-256 of a file (a regular one, opened and read as
// oku does, in chunks of 1,048,576 bytes) and of bytes in memory.
inline constexpr qint64 OZET_PARCASI = 1048576;
QString sha256_dosya(const QString& yol);
QString sha256(const QByteArray& bayt);

namespace test {
// Replaces the rename step of atomik_yaz and yerine_tasi (tests make it fail).
// The function returns 0 on success or an errno value.
void yer_degistir_ayarla(std::function<int(const QByteArray& kaynak, const QByteArray& hedef)> f);
}  // namespace test

}  // namespace nv::dosya
