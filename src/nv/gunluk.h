// The daily log: one plain-text file per day in a per-user folder.
//
// Records are "HH:MM:SS | LEVEL | event[ | detail]" with CR LF line ends.
// Nothing is written before kur(); only beklenmeyen() writes while closed.
// Document text never goes here, only names and counts.
#pragma once

#include <QDate>
#include <QString>
#include <exception>
#include <optional>

namespace nv::gunluk {

inline constexpr int SAKLA_GUN = 30;

// The log folder: TS_NUVEL_GUNLUK when set and not empty (unchanged), else
// <local application data>/TessalNuvel/gunluk. Creates nothing.
QString klasor();

// The day file of `gun` (today when not given) in the log folder.
QString dosya_yolu(std::optional<QDate> gun = std::nullopt);

// Opens the log: creates the folder, removes day files older than SAKLA_GUN
// days, opens today's file and writes the opening record. Returns today's
// file path. Throws nv::dosya::DosyaHatasi when the folder or file cannot be
// made; the log then stays closed.
QString kur();

// Writes the closing record and closes the log.
void kapat();

bool acik_mi();

void bilgi(const QString& olay, const QString& ayrinti = {});
void uyari(const QString& olay, const QString& ayrinti = {});
// With an exception, its trace follows the message on the next lines.
void hata(const QString& olay, const std::exception* ex = nullptr, const QString& ayrinti = {});
void hata(const QString& olay, std::exception_ptr ex, const QString& ayrinti = {});

// An uncaught error: `tur` the full type name, `deger` the message, `iz` the
// chain of calls (may be empty). Writes whether or not the log is open and
// returns the log folder.
QString beklenmeyen(const QString& tur, const QString& deger, const QString& iz = {});
// The same for a caught exception object.
QString beklenmeyen(std::exception_ptr ex);

// The message of a record: the event alone, or event " | " detail.
QString satir(const QString& olay, const QString& ayrinti);

// The short name of an exception's type (class name without namespace), its
// full name, and its trace text (ends with a line end).
QString tur_kisa_adi(const QString& tam_ad);
QString istisna_tur_adi(const std::exception& ex);
QString istisna_izi(const std::exception& ex);

}  // namespace nv::gunluk
