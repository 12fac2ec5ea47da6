// The program itself: command line, log, application object, main window.
#pragma once

#include <optional>

#include <QStringList>

class QCoreApplication;

namespace nv::tessal_nuvel {

// Runs the program. `argv`: the arguments without the program path; none
// means the process's own. Returns the event loop's result. Does not return
// for a refused command line (exit code 2) or for -h (exit code 0).
int main(const std::optional<QStringList>& argv = std::nullopt);

// Installs Qt's own Turkish catalogue on `uygulama` (as its child "_turkce").
// True when it was found and installed.
bool turkce_kur(QCoreApplication* uygulama);

}  // namespace nv::tessal_nuvel
