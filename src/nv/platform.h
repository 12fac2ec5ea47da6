// What the program needs of the operating system, behind one small layer.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace nv::platform {

// The running executable's folder (also when the dynamic loader started it),
// from the operating system, never from argv[0]. Throws std::runtime_error if none.
// The first answer is kept for the process's life (thread-safe), so that a
// program file replaced while it runs does not lose it: the program asks once
// as it starts.
QString program_klasoru();

// The user's home folder (the profile folder on Windows).
QString ev_klasoru();

// The per-user local application-data folder (LOCALAPPDATA when set and not
// empty, else the home folder) and the roaming one (APPDATA, likewise).
QString yerel_veri_klasoru();
QString dolasan_veri_klasoru();

// An environment variable; empty when unset.
QString ortam(const char* ad);
// An environment variable that tells unset (none) from set to the empty text.
std::optional<QString> ortam_degeri(const char* ad);

// The operating system for the log's opening line: name and version,
// e.g. "Windows" "10.0.19045" or "Linux" "6.1.0-18-amd64".
QString isletim_sistemi_adi();
QString isletim_sistemi_surumu();

// Whether two file paths name the same file for the user: on Windows
// slashes count as backslashes and letter case is ignored; elsewhere the
// cleaned absolute paths compare exactly.
bool ayni_yol(const QString& a, const QString& b);

// Process id of this process.
qint64 surec_kimligi();

// Keeps the arguments that main() received: they are the program's command
// line. Called first in main(); argc 0 forgets them.
void argumanlari_kaydet(int argc, char** argv);

// The program's arguments as the system gave them, the program path first,
// never decoded: those kept by argumanlari_kaydet; when none were kept,
// /proc/self/cmdline on Linux. Empty when neither is there.
QList<QByteArray> ham_argumanlar();

// The process's own arguments, the program path first; readable before any
// application object exists (then decoded from ham_argumanlar as the file
// layer decodes names).
QStringList surec_argumanlari();

// An argument as a path for the file layer: none when its bytes cannot be
// written as a text that names the very same file (for example a name that
// is not valid UTF-8 under a UTF-8 system), so that such a path is refused
// rather than taken for another one.
std::optional<QString> yol_argumani(const QByteArray& ham);

namespace test {
// The file read for the process's command line; empty restores /proc/self/cmdline.
void komut_satiri_dosyasi(const QString& yol);
}  // namespace test

// Gives the heap's free memory back to the system where the C library
// keeps it otherwise (the GNU C library on Linux: freed blocks amid the heap
// stay resident until asked for). For after a large piece of work let go of
// its memory. Safe while other threads allocate; costs tens of milliseconds
// when much is free. A no-op elsewhere.
void bellegi_birak();

// What stands at a path, as the file system says: nothing, a regular file,
// a folder, a named pipe (FIFO), a character or block device, a socket, a
// symbolic link, or something else.
enum class GirdiTuru { Yok, Dosya, Klasor, Boru, KarakterAygiti, BlokAygiti, Soket, Bag, Diger };

// What is at `yol` itself (a link is a link) or, with `baglanti_izle`, what
// a link there leads to (Yok for a dangling one). Never opens the entry, so
// it never waits on a pipe or a device. `hata`, when given, receives the
// system's error number when the entry could not be examined (Yok then).
GirdiTuru girdi_turu(const QString& yol, bool baglanti_izle = false, int* hata = nullptr);

// Whether the process may create and remove files in the existing folder
// `klasor` (on Windows: whether the folder is not read-only).
bool klasore_yazilabilir_mi(const QString& klasor);

// An exclusive lock on a lock file that the operating system releases when
// the holding process ends, however it ends (an advisory lock on an open
// descriptor: flock on Unix, LockFileEx on Windows). A file left by a dead
// holder, empty or not, never blocks anyone.
//
// The file is created when missing, readable to everyone whatever the
// umask (0644 on Unix), so that another user's run can take it once its
// holder is gone; it is opened without following a symbolic link and
// without blocking, and only a regular file is taken. Anything else at the
// name is reported with its kind and never opened for long; a file this user
// may not open is reported with its owner. The file is removed when the lock
// is released; a process that opened it just before that notices, after
// taking the lock, that the name no longer leads to its file and starts over.
class DosyaKilidi {
public:
    enum class Sonuc {
        Alindi,      // the lock is held
        Tutuluyor,   // a live process holds it
        BaskaGirdi,  // something else than a regular file is at the name: tur() says what
        Yazilamaz,   // the file cannot be created (the folder is not writable)
        Erisilemez,  // the file is there but may not be opened: sahip() owns it
        Hata,        // another failure: hata() holds the system's error number
    };
    explicit DosyaKilidi(const QString& yol);
    ~DosyaKilidi();
    DosyaKilidi(const DosyaKilidi&) = delete;
    DosyaKilidi& operator=(const DosyaKilidi&) = delete;

    // Tries once, never waits for the holder.
    Sonuc dene();
    // Removes the file and lets the lock go; also done by the destructor.
    void birak();

    // After BaskaGirdi: the kind of the entry and, for a link, what it leads to.
    GirdiTuru tur() const { return tur_; }
    GirdiTuru bag_hedefi() const { return bag_hedefi_; }
    int hata() const { return hata_; }
    // After Erisilemez: the user id of the file's owner (-1 when unknown).
    qint64 sahip() const { return sahip_; }

private:
    QString yol_;
    GirdiTuru tur_ = GirdiTuru::Yok;
    GirdiTuru bag_hedefi_ = GirdiTuru::Yok;
    int hata_ = 0;
    qint64 sahip_ = -1;
#ifdef Q_OS_WIN
    void* tutamak_ = nullptr;
#else
    int fd_ = -1;
#endif
};

// The name of the user with the numeric id `kimlik` (the system's user
// database); the number itself when it names no user, or where users have
// no such ids.
QString kullanici_adi(qint64 kimlik);

// Gives the process the shell's application identity (taskbar grouping). A
// no-op where the system has no such thing; failures are ignored.
void uygulama_kimligi_ayarla(const QString& kimlik);

}  // namespace nv::platform
