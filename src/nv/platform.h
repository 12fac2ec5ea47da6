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

// Gives the process the shell's application identity (taskbar grouping). A
// no-op where the system has no such thing; failures are ignored.
void uygulama_kimligi_ayarla(const QString& kimlik);

}  // namespace nv::platform
