/*
 * Lowers text code point by code point and turns it into a list of integers that sorts in ALFABE
 * order. sira_anahtari lowers first, because the table it looks up holds lower-case letters only.
 */
#include "nv/turkce.h"

#include <QHash>

namespace nv::turkce {

const QString ALFABE = QString::fromUtf8("0123456789aâbcçdefgğhıiîjklmnoöprsştuûüvwxyz");

namespace {

// Position of each alphabet character, built once.
const QHash<char32_t, int>& sira()
{
    // Filled on the first call, so ALFABE must be initialised by then; later calls share the same
    // table.
    static const QHash<char32_t, int> tablo = [] {
        QHash<char32_t, int> t;
        int i = 0;
        for (char32_t c : ALFABE.toUcs4())
            t.insert(c, i++);
        return t;
    }();
    return tablo;
}

constexpr char32_t BUYUK_I = U'I';
constexpr char32_t NOKTALI_BUYUK_I = 0x0130;
constexpr char32_t NOKTASIZ_KUCUK_I = 0x0131;

}  // namespace

QString kucuk(const QString& s)
{
    QString sonuc;
    sonuc.reserve(s.size());
    for (char32_t c : s.toUcs4()) {
        if (c == BUYUK_I)
            c = NOKTASIZ_KUCUK_I;
        else if (c == NOKTALI_BUYUK_I)
            c = U'i';
        else
            c = QChar::toLower(c);
        if (QChar::requiresSurrogates(c)) {
            sonuc.append(QChar(QChar::highSurrogate(c)));
            sonuc.append(QChar(QChar::lowSurrogate(c)));
        } else {
            sonuc.append(QChar(static_cast<char16_t>(c)));
        }
    }
    return sonuc;
}

Anahtar sira_anahtari(const QString& metin, const KucukIslevi& kucuk_)
{
    const QString kucuk_metin = kucuk_ ? kucuk_(metin) : kucuk(metin);
    const auto& t = sira();
    const int disarida = static_cast<int>(ALFABE.toUcs4().size());
    Anahtar anahtar;
    const auto kodlar = kucuk_metin.toUcs4();
    anahtar.reserve(kodlar.size());
    for (char32_t c : kodlar) {
        const auto it = t.constFind(c);
        // ALFABE has 44 characters, so positions end at 43 for z; a space gets 44 + 32 = 76 and
        // sorts after every letter in it.
        anahtar.push_back(it != t.constEnd() ? it.value() : disarida + static_cast<int>(c));
    }
    return anahtar;
}

}  // namespace nv::turkce
