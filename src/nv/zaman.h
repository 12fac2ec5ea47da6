// Time stamps and the program's clock. Tests set the clock.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>

namespace nv::zaman {

// The current local time; the set clock when one is set.
QDateTime simdi();
QDate bugun();

// Replaces the clock (an empty function restores the system clock).
void saat_ayarla(std::function<QDateTime()> saat);

// "%d.%m.%Y %H:%M" and "%d.%m.%Y" of local time.
QString dakika(const QDateTime& t);
QString gun(const QDate& d);
QString dakika_simdi();
QString gun_bugun();

// ISO 8601 local time with the UTC offset to the second, e.g.
// "2024-03-01T14:05:09+03:00" (never "Z"), and the ISO date "2024-03-01".
QString iso(const QDateTime& t);
QString iso_gun(const QDate& d);
QString iso_simdi();

}  // namespace nv::zaman
