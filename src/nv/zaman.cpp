/*
 * Formats dates and times as dotted day-first text or ISO 8601 and reads the current time through
 * one replaceable clock, so a clock set with saat_ayarla() reaches simdi(), bugun() and the
 * *_simdi and gun_bugun helpers alike.
 */
#include "nv/zaman.h"

#include <QTimeZone>

namespace nv::zaman {

namespace {
// A function-local static is built on the first call, so the clock can be used even while other
// files' globals are initialised.
std::function<QDateTime()>& saat()
{
    static std::function<QDateTime()> s;
    return s;
}
}  // namespace

QDateTime simdi()
{
    if (saat())
        return saat()().toLocalTime();
    return QDateTime::currentDateTime();
}

QDate bugun() { return simdi().date(); }

void saat_ayarla(std::function<QDateTime()> s) { saat() = std::move(s); }

QString dakika(const QDateTime& t) { return t.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")); }

QString gun(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

QString dakika_simdi() { return dakika(simdi()); }

QString gun_bugun() { return gun(bugun()); }

QString iso(const QDateTime& t)
{
    const QDateTime yerel = t.toLocalTime();
    const int fark = yerel.offsetFromUtc();
    const int mutlak = fark < 0 ? -fark : fark;
    const QChar isaret = fark < 0 ? QLatin1Char('-') : QLatin1Char('+');
    QString ofset = QString(isaret) + QStringLiteral("%1:%2")
                                          .arg(mutlak / 3600, 2, 10, QLatin1Char('0'))
                                          .arg((mutlak % 3600) / 60, 2, 10, QLatin1Char('0'));
    // An offset of 10800 s stays "+03:00"; 7016 s gives "+01:56:56".
    if (mutlak % 60)
        ofset += QStringLiteral(":%1").arg(mutlak % 60, 2, 10, QLatin1Char('0'));
    return yerel.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + ofset;
}

QString iso_gun(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

QString iso_simdi() { return iso(simdi()); }

}  // namespace nv::zaman
