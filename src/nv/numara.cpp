/*
 * Converts section levels to whole numbers and derives outline numbers from them. numaralar walks
 * the blocks once, turns each heading's level into a number through duzey_sayisi and stores the
 * result in a Numaralar. It reports bad input with standard exceptions, which yazim_numaralari
 * turns into BelgeHatasi. yazim_duzeyi handles a single heading and throws BelgeHatasi directly,
 * with the sentence built by the same helper.
 */
#include "nv/numara.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "nv/belge.h"

namespace nv::numara {

using json::Deger;

namespace {

// The sentence of a section heading whose level is no whole number.
QString duzey_hatasi(const Deger& kimlik, const Deger& duzey)
{
    return QString::fromUtf8("Bölüm başlığı ") + json::metne(kimlik) + QString::fromUtf8(" için düzey tam sayı değil: ") +
           json::q(json::yaz(duzey, {json::Bicim::Duz})) + QString::fromUtf8(".");
}

}  // namespace

std::optional<int64_t> duzey_sayisi(const Deger& d)
{
    constexpr int64_t EN_BUYUK = std::numeric_limits<int64_t>::max();
    constexpr int64_t EN_KUCUK = std::numeric_limits<int64_t>::min();
    if (d.is_boolean())
        return d.get<bool>() ? 1 : 0;
    // Must come before the is_number_integer test, which is also true for unsigned values; a
    // number above the signed maximum would then skip this limit.
    if (d.is_number_unsigned()) {
        const uint64_t n = d.get<uint64_t>();
        return n > static_cast<uint64_t>(EN_BUYUK) ? EN_BUYUK : static_cast<int64_t>(n);
    }
    if (d.is_number_integer())
        return d.get<int64_t>();
    if (d.is_number_float()) {
        const double x = d.get<double>();
        if (std::isnan(x))
            return std::nullopt;
        // 2^63 is the first double beyond int64_t.
        if (x >= 9223372036854775808.0)
            return EN_BUYUK;
        // Strictly less, because -2^63 itself fits and may reach the cast. Both limits are tested
        // first since casting a double outside the int64_t range is undefined. In range, 2.9 gives
        // 2 and -2.9 gives -2.
        if (x < -9223372036854775808.0)
            return EN_KUCUK;
        return static_cast<int64_t>(std::trunc(x));
    }
    if (d.is_string()) {
        const QString t = json::q(d.get_ref<const std::string&>()).trimmed();
        qsizetype i = 0;
        const bool eksi = i < t.size() && t[i] == QLatin1Char('-');
        if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
            ++i;
        // Nothing is left after the optional sign, as in "", "+" or "-".
        if (i == t.size())
            return std::nullopt;
        for (qsizetype k = i; k < t.size(); ++k)
            if (t[k] < QLatin1Char('0') || t[k] > QLatin1Char('9'))
                return std::nullopt;
        bool tamam = false;
        // Sign and digits are already checked, so a failed conversion here can only mean overflow.
        // " -3 " was trimmed and gives -3.
        const qlonglong n = t.toLongLong(&tamam);
        if (tamam)
            return n;
        return eksi ? EN_KUCUK : EN_BUYUK;  // digits beyond the range
    }
    return std::nullopt;
}

int64_t yazim_duzeyi(const Deger& blok)
{
    const Deger* d = json::bul(blok, "duzey");
    if (!d)
        return 1;
    // The level is returned as converted: a heading with level 7 yields 7 here, while numaralar
    // numbers it as level 3.
    if (const auto n = duzey_sayisi(*d))
        return *n;
    throw belge::BelgeHatasi(duzey_hatasi(json::alan(blok, "kimlik"), *d));
}

void Numaralar::koy(const QString& kimlik, const QString& numara)
{
    // Must run before the insert, after which the identifier would be found in the map and never
    // be added to the order.
    if (!harita_.contains(kimlik))
        sira_.append(kimlik);
    harita_.insert(kimlik, numara);
}

Numaralar numaralar(const belge::Bloklar& bloklar)
{
    int64_t sayac[3] = {0, 0, 0};
    Numaralar numara;
    for (int i = 0; i < bloklar.size(); ++i) {
        const Deger& b = bloklar[i];
        const Deger* tur = json::bul(b, "tur");
        // Checked for every block, not just headings. The message counts from 1, so index 0 is
        // reported as block 1.
        if (!tur)
            throw std::out_of_range(QString::fromUtf8("%1. blokta tür yok; bölüm numaraları verilemedi.")
                                        .arg(i + 1)
                                        .toStdString());
        // A type that is present but not a text is skipped like any other non-heading.
        if (!tur->is_string() || tur->get_ref<const std::string&>() != "bolum")
            continue;
        const Deger* kimlik = json::bul(b, "kimlik");
        if (!kimlik)
            throw std::out_of_range(
                QString::fromUtf8("%1. blok bir bölüm başlığı ama kimliği yok; bölüm numaraları verilemedi.")
                    .arg(i + 1)
                    .toStdString());
        int64_t d = 1;
        if (const Deger* duzey = json::bul(b, "duzey")) {
            const auto n = duzey_sayisi(*duzey);
            if (!n)
                throw std::invalid_argument(duzey_hatasi(*kimlik, *duzey).toStdString());
            d = *n;
        }
        // The clamp also protects the array index below: -5 becomes 1 and 9 becomes 3, so d - 1
        // stays within 0 to 2.
        d = std::min<int64_t>(std::max<int64_t>(d, 1), 3);
        ++sayac[d - 1];
        // With the counters at 1, 2, 1 a level-2 heading makes them 1, 3, 0 and gets "1.3";
        // without the reset, the next level-3 heading would be "1.3.2" instead of "1.3.1".
        for (int64_t k = d; k < 3; ++k)
            sayac[k] = 0;
        QStringList parcalar;
        for (int64_t k = 0; k < d; ++k)
            parcalar << QString::number(sayac[k]);
        QString metin = parcalar.join(QLatin1Char('.'));
        if (d == 1)
            metin += QLatin1Char('.');
        numara.koy(json::metne(*kimlik), metin);
    }
    return numara;
}

Numaralar yazim_numaralari(const belge::Bloklar& bloklar)
{
    try {
        return numaralar(bloklar);
    } catch (const std::out_of_range& h) {
        // The message was stored as UTF-8 by toStdString, so it is decoded the same way.
        // Exceptions of other kinds pass through unchanged.
        throw belge::BelgeHatasi(QString::fromUtf8(h.what()));
    } catch (const std::invalid_argument& h) {
        throw belge::BelgeHatasi(QString::fromUtf8(h.what()));
    }
}

}  // namespace nv::numara
