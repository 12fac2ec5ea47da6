// What the program needs of the operating system, behind one small layer.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace nv::platform {

// The folder of the running executable, from the operating system
// (never from argv[0]). Throws std::runtime_error when it cannot be found.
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

// The process's own arguments, the program path first; readable before any
// application object exists.
QStringList surec_argumanlari();

// Gives the process the shell's application identity (taskbar grouping). A
// no-op where the system has no such thing; failures are ignored.
void uygulama_kimligi_ayarla(const QString& kimlik);

}  // namespace nv::platform
