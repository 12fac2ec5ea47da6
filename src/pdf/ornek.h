// Fictitious samples: source files (a picture, a vector drawing, a
// calculation-report attachment), a sample user manual and a publishable
// specification, Karvo and Pelko exchange files, and two headless deliveries.
// Every company, person and address here is made up.
#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <utility>

#include "nv/json.h"
#include "nv/yayin.h"

namespace nv::belge {
class Belge;
}

namespace nv::ornek {

// ---- Source files and sample documents ----------------------------------

// Part code and revision of the picture and of the drawing.
extern const std::pair<QString, QString> RESIM;
extern const std::pair<QString, QString> CIZIM;
// File identifier of the attachment.
extern const QString EK;
// Text in the drawing's title field; text on each attachment page.
extern const QString CIZIM_METNI;
extern const QString EK_METNI;
// The sample manual's cover values, language-independent texts in order.
const json::Deger& KAPAK();

// Paints the three source files into `klasor` (created with its parents).
void kaynaklari_yaz(const QString& klasor);

// The sample user manual, saved in `klasor`; with `kaynak` the source files
// are written into its "kaynaklar" subfolder.
std::shared_ptr<belge::Belge> belge(const QString& klasor, bool kaynak = true);

// The publishable sample specification, saved as `klasor`/`ad` + extension.
std::shared_ptr<belge::Belge> yayinlik(const QString& klasor,
                                       const QString& ad = QStringLiteral("Yayın Örneği İĞŞ"));

// ---- Karvo and Pelko samples and the headless deliveries -----------------
// (declarations added with their implementation)

}  // namespace nv::ornek
