// What the two headless sample deliveries share: the environment for output
// without a screen, publishing with the fixed signing names, and turning a
// refused publication into one document error.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "nv/json.h"
#include "nv/yayin.h"

namespace nv::belge {
class Belge;
}

namespace nv::ornek {

// Sets QT_QPA_PLATFORM to "offscreen" and QT_QPA_FONTDIR to the folder
// "Fonts" in WINDIR (or in "C:\Windows" when WINDIR is unset), each only when
// it is not set; both stay set for the rest of the process.
void ekransiz_ortam();
// The same, then the PDF driver's application object: a QGuiApplication with
// no arguments when the process has none yet; an existing one is used (one
// without GUI support is refused, since nothing could be painted). The object
// is never destroyed.
void ekransiz_hazirla();

// The font folder of the rule above for a WINDIR value (none: unset).
QString yazi_tipi_klasoru(const QString* windir);

// Runs `f`. A refused publication (yayin::YayinHatasi) becomes
// belge::BelgeHatasi "Yayımlanmadı: " + the texts of its first ten problems
// joined by "; ", thrown with the refusal nested in it; every other error
// passes unchanged.
void yayin_reddi(const std::function<void()>& f);

// Publishes the document's next revision in `diller` with the fictitious
// signing names, through the real PDF and Word writers; a refusal as above.
// Returns a copy of the record.
yayin::PublicationRecord teslim_yayimla(belge::Belge& belge, const QStringList& diller, bool docx);

// The document's folder joined with a path relative to it (forward slashes),
// cleaned and with the system's separators.
QString belge_yolu(const belge::Belge& belge, const json::Deger& goreli);

}  // namespace nv::ornek
