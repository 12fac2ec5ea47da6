/*
 * Builds a document's QR code in three stages that callers chain. A template from the document is
 * expanded to plain text, the text is encoded into a square grid of dark and light modules, and
 * the grid is drawn as a grayscale PNG in memory. No state is kept between the stages. A bad
 * template or a text too long for a symbol throws BelgeHatasi, while a failure in libpng throws
 * std::runtime_error.
 */
#include "nv/qr.h"

#include <memory>
#include <png.h>
#include <qrencode.h>
#include <stdexcept>

#include "nv/belge.h"

namespace nv::qr {

namespace {

[[noreturn]] void desen_hatasi(const QString& desen)
{
    throw belge::BelgeHatasi(QString::fromUtf8("QR deseni çözülemedi: \"") + desen +
                             QString::fromUtf8("\". Yalnız {kimlik}, {dil}, {surum} ve {revizyon} alanları "
                                               "kullanılabilir; süslü ayraç kendisi için {{ ya da }} yazılır."));
}

// Lets unique_ptr free the encoder's result with the library's own function, also when an
// exception leaves matris.
struct Silici {
    void operator()(QRcode* k) const { QRcode_free(k); }
};
using Kod = std::unique_ptr<QRcode, Silici>;

// Returns null when the encoder fails; the callers must test for it. A `surum` of 0 lets the
// library choose the smallest version that fits.
Kod kodla(const QByteArray& bayt, bool mikro, int surum, QRecLevel duzey)
{
    // The string encoder stops at a NUL byte: bytes holding one are encoded
    // whole, all in byte mode with their length.
    if (bayt.contains('\0')) {
        const auto* veri = reinterpret_cast<const unsigned char*>(bayt.constData());
        const int n = static_cast<int>(bayt.size());
        return Kod(mikro ? QRcode_encodeDataMQR(n, veri, surum, duzey) : QRcode_encodeData(n, veri, surum, duzey));
    }
    // The final 1 makes the encoder case-sensitive; with 0 it would turn lower-case letters into
    // capitals.
    return Kod(mikro ? QRcode_encodeStringMQR(bayt.constData(), surum, duzey, QR_MODE_8, 1)
                     : QRcode_encodeString(bayt.constData(), surum, duzey, QR_MODE_8, 1));
}

}  // namespace

// Expands in one pass, so braces inside an inserted value are never read as fields. With `dil`
// "tr", "{{{dil}}}" gives "{tr}": the first pair yields "{", the field yields "tr", the last pair
// yields "}".
QString qr_metni(const belge::Belge& belge, const QString& dil, const QString& revizyon)
{
    const QString& desen = belge.qr;
    QString s;
    for (qsizetype i = 0; i < desen.size(); ++i) {
        const QChar c = desen[i];
        if (c == QLatin1Char('{')) {
            if (i + 1 < desen.size() && desen[i + 1] == QLatin1Char('{')) {
                s += c;
                ++i;
                continue;
            }
            const qsizetype son = desen.indexOf(QLatin1Char('}'), i + 1);
            if (son < 0)
                desen_hatasi(desen);
            const QString ad = desen.mid(i + 1, son - i - 1);
            if (ad == QLatin1String("kimlik"))
                s += belge.kimlik;
            else if (ad == QLatin1String("dil"))
                s += dil;
            else if (ad == QLatin1String("surum"))
                s += QString::number(belge.surum);
            else if (ad == QLatin1String("revizyon"))
                s += revizyon;
            else
                desen_hatasi(desen);
            // Continues after the field's closing brace, which would otherwise be taken for a
            // stray one.
            i = son;
        } else if (c == QLatin1Char('}')) {
            if (i + 1 < desen.size() && desen[i + 1] == QLatin1Char('}')) {
                s += c;
                ++i;
                continue;
            }
            desen_hatasi(desen);
        } else {
            s += c;
        }
    }
    return s;
}

Matris matris(const QString& metin)
{
    // Latin-1 spends one byte on a letter such as "ç" where UTF-8 spends two; a single character
    // above 0xFF switches the whole text to UTF-8.
    bool latin1 = true;
    for (const QChar c : metin)
        if (c.unicode() > 0xFF) {
            latin1 = false;
            break;
        }
    const QByteArray bayt = latin1 ? metin.toLatin1() : metin.toUtf8();

    bool mikro = true;
    // Micro QR is tried first for the smaller symbol; full QR follows only when that fails.
    Kod kod = kodla(bayt, true, 0, QR_ECLEVEL_M);
    if (!kod) {
        mikro = false;
        kod = kodla(bayt, false, 0, QR_ECLEVEL_M);
    }
    if (!kod)
        throw belge::BelgeHatasi(QString::fromUtf8("QR metni en büyük QR simgesine sığmıyor (%1 bayt): %2")
                                     .arg(QString::number(bayt.size()), metin.left(80)));
    const int surum = kod->version;
    int duzey = 1;
    // The encoder never raises the level itself: Q, then H, at the same symbol.
    for (const auto& [d, no] : {std::pair{QR_ECLEVEL_Q, 2}, std::pair{QR_ECLEVEL_H, 3}}) {
        // The version passed is only a minimum, so a result that grew is rejected and the last
        // level that fitted stays.
        Kod daha = kodla(bayt, mikro, surum, d);
        if (!daha || daha->version != surum)
            break;
        kod = std::move(daha);
        duzey = no;
    }

    Matris m;
    m.n = kod->width;
    m.surum = surum;
    m.mikro = mikro;
    m.duzey = duzey;
    m.koyu.resize(size_t(m.n) * size_t(m.n));
    // Only the lowest bit of each library byte tells dark from light; the others describe the
    // module's role.
    for (size_t i = 0; i < m.koyu.size(); ++i)
        m.koyu[i] = kod->data[i] & 1;
    return m;
}

QByteArray png(const Matris& m, int piksel, int sessiz)
{
    // The quiet zone is counted in modules on both sides: 21 modules, `sessiz` 4 and `piksel` 10
    // give (21 + 8) * 10 = 290 pixels.
    const int kenar = (m.n + 2 * sessiz) * piksel;
    QByteArray gri(qsizetype(kenar) * kenar, char(0xFF));
    for (int s = 0; s < m.n; ++s)
        for (int k = 0; k < m.n; ++k)
            if (m(s, k))
                for (int y = 0; y < piksel; ++y)
                    std::fill_n(gri.data() + qsizetype((s + sessiz) * piksel + y) * kenar + (k + sessiz) * piksel,
                                piksel, char(0));

    png_image resim{};
    resim.version = PNG_IMAGE_VERSION;
    resim.width = png_uint_32(kenar);
    resim.height = png_uint_32(kenar);
    resim.format = PNG_FORMAT_GRAY;
    // The first call has no buffer and only reports the size needed; the second writes, and `boy`
    // then holds the bytes used.
    png_alloc_size_t boy = 0;
    if (!png_image_write_to_memory(&resim, nullptr, &boy, 0, gri.constData(), kenar, nullptr))
        throw std::runtime_error(std::string("QR resmi yazılamadı: ") + resim.message);
    QByteArray sonuc(qsizetype(boy), Qt::Uninitialized);
    if (!png_image_write_to_memory(&resim, sonuc.data(), &boy, 0, gri.constData(), kenar, nullptr))
        throw std::runtime_error(std::string("QR resmi yazılamadı: ") + resim.message);
    sonuc.truncate(qsizetype(boy));
    return sonuc;
}

}  // namespace nv::qr
