// Fictitious samples: source files (a picture, a vector drawing, a
// calculation-report attachment), a sample user manual and a publishable
// requirements document, Karvo and Pelko exchange files, and two headless
// deliveries.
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

// The publishable sample requirements document, saved as `klasor`/`ad` + extension.
std::shared_ptr<belge::Belge> yayinlik(const QString& klasor,
                                       const QString& ad = QStringLiteral("Yayın Örneği İĞŞ"));

// ---- Karvo and Pelko samples and the headless deliveries -----------------

// Document information ("tbb-1") of a user manual, with `son_revizyon` in both
// language entries; of an offer-annex requirements document. New values per call.
json::Deger tbb_verisi(const json::Deger& son_revizyon = json::Deger());
json::Deger tbb_sartname_verisi();
// Writes `veri` (null or {} → tbb_verisi()) into `klasor` under its main
// document number; returns the path.
QString tbb_yaz(const QString& klasor, const json::Deger& veri = json::Deger());

// A "tbb-1" file becomes a published user manual with its Karvo delivery:
// {teslim, belge, kalan_risk, dosyalar}. Throws belge::BelgeHatasi.
json::Deger karvo_teslimi(const QString& tbb_yolu, const QString& klasor,
                          const QString& ad = QStringLiteral("Kullanım Kılavuzu İĞŞ"), bool docx = false);

// The Pelko project's document identifier (12 lower-case hex digits) and the
// measured value per object type ("pe", "koruma", "klemens", "guvenlik").
extern const QString PK_KIMLIK;
const json::Deger& PK_OLCUM();

// The objects-to-test sample ("ttn-1"), new per call; written as
// `klasor`/`ad` + ".ttn.json" (null or {} → ttn_verisi()); returns the path.
json::Deger ttn_verisi();
QString ttn_yaz(const QString& klasor, const json::Deger& veri = json::Deger(),
                const QString& ad = QStringLiteral("Şişe doldurma İĞŞ"));
// `x` with every fill-in place replaced by its own text; same shape.
json::Deger _doldur(const json::Deger& x);

// An objects-to-test file becomes a published commissioning report:
// {belge, nesne, kayit, dosyalar}. `sema` empty = no schematic.
json::Deger pelko_teslimi(const QString& ttn_yolu, const QString& klasor,
                          const QString& ad = QStringLiteral("Devreye alma raporu İĞŞ"),
                          const QString& sema = QString(), bool docx = false);

}  // namespace nv::ornek
