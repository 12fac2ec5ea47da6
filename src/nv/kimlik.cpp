/*
 * Identifiers are a fixed prefix plus independent random draws from a character set; no draw is
 * compared with identifiers already given out.
 */
#include "nv/kimlik.h"

#include <QRandomGenerator>

namespace nv::kimlik {

namespace {
QString cek(const char* harfler, int harf_sayisi, int n)
{
    QString s;
    s.reserve(n);
    auto* kaynak = QRandomGenerator::system();
    // The bound is exclusive, so 16 gives indexes 0 to 15.
    for (int i = 0; i < n; ++i)
        s.append(QLatin1Char(harfler[kaynak->bounded(harf_sayisi)]));
    return s;
}
constexpr char KUCUK_HARF_RAKAM[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr char ONALTILIK[] = "0123456789abcdef";
}  // namespace

// 36 leaves out the array's terminating zero; 37 could draw it.
QString rastgele(int n) { return cek(KUCUK_HARF_RAKAM, 36, n); }

QString belge() { return QStringLiteral("n") + rastgele(8); }

QString blok() { return QStringLiteral("b") + rastgele(8); }

QString firma_taslagi() { return QStringLiteral("f_") + cek(ONALTILIK, 16, 8); }

}  // namespace nv::kimlik
