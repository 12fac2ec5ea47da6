// The link to Berko's register locator component "kayit_yeri": which file is
// loaded, loading it at most once per run, and asking it for the register
// folder. Every absence or failure becomes the empty text.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace nv::bilesen {
class Kutuphane;
}

namespace nv::berko_bag {

// Berko's development checkout folder: TS_NUVEL_BERKO when set and not
// empty, else the empty text (no development folder: the packaged copy is
// used). Read once, when first needed.
const QString& GELISTIRME();
// The component's place under the development folder: "ortak" and the file
// name, which is also the packaged copy's.
extern const QStringList DOSYA;
// The names the component must offer: "kayit_klasoru", "cikti_kaydi_yolu",
// "CIKTI_KAYDI".
extern const QStringList SOZLESME;

// veri/berko/<file> beside the executable (platform::program_klasoru). Does
// not look at the disk.
QString paket_kopyasi();
// The component file to load: the development file when the program is not
// packaged and that file exists, else the packaged copy. Never fails.
QString yol();
// The loaded component, or null when its file is missing or failed to load.
// At most one attempt per run: the answer, null included, is kept.
bilesen::Kutuphane* modul();
// The register folder the component reports, asked anew at every call with
// TS_NUVEL_PROGRAMDATA and TS_NUVEL_TS_PROFIL (unset: null; set to the empty
// text: the empty text). The empty text when the component is missing, lacks
// the operation, fails or answers nothing. Never throws.
QString kayit_klasoru();

// For tests only.
namespace test {
// Forgets the component and reads TS_NUVEL_BERKO again.
void sifirla();
// Loads the component from this file in place of yol(); none restores.
void bilesen_yolu(const std::optional<QString>& yol);
// Takes this value for nv::DERLENMIS; none restores.
void derlenmis(const std::optional<bool>& deger);
}  // namespace test

}  // namespace nv::berko_bag
