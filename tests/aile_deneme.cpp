// A family dictionary component for tests: every operation of the contract
// answers what the test set with deneme_ayarla (a result, or an error of a
// given kind), counts its calls and keeps its last arguments. Built twice: in
// full, and without birim_bul (AILE_DENEME_BIRIM_YOK).
#include <QHash>
#include <QString>
#include <cstdlib>
#include <cstring>
#include <string>

#include "aile_sozluk.h"

namespace {

// Apart from aile_sozluk_birak, the contract functions all go through cevap, which records the
// call and then picks the answer. Three maps, shared by all of them, hold the set answers, the
// call counts and the last arguments; the deneme_ functions fill, read and clear them. Answers
// leave as heap copies that the caller hands back to aile_sozluk_birak. A test must set an answer
// before the call it is meant for, and it stays in force until replaced or cleared.
struct Davranis {
    int tur = AILE_TAMAM;
    std::string deger;
};

QHash<QString, Davranis>& davranislar()
{
    static QHash<QString, Davranis> d;
    return d;
}
QHash<QString, int>& sayilar()
{
    static QHash<QString, int> s;
    return s;
}
QHash<QString, std::string>& sonlar()
{
    static QHash<QString, std::string> s;
    return s;
}

// The block must come from malloc because aile_sozluk_birak releases it with free. The extra byte
// carries the closing NUL, so even an empty text gives a block of its own.
char* kopya(const std::string& s)
{
    char* p = static_cast<char*>(std::malloc(s.size() + 1));
    std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

// Makes a JSON string by putting a backslash before each quote and backslash: the three characters
// a"b become "a\"b". A null pointer gives "" whatever n says.
std::string tirnakla(const char* s, std::size_t n)
{
    std::string r = "\"";
    for (std::size_t i = 0; s && i < n; ++i) {
        if (s[i] == '"' || s[i] == '\\')
            r += '\\';
        r += s[i];
    }
    return r + "\"";
}

// The null test comes first because std::string must not be built from a null pointer with a
// length.
std::string metin(const char* s, std::size_t n) { return s ? std::string(s, n) : std::string(); }

// The answer of one call: the behaviour set for `anahtar` (or for `islem`),
// else the default.
int cevap(const QString& islem, const QString& anahtar, const std::string& argumanlar, const std::string& varsayilan,
          char** sonuc, std::size_t* uzunluk)
{
    // Counted under the plain operation name and before the answer is chosen, so calls answered
    // with an error count too, and reads of different files add up under "oku".
    sayilar()[islem] += 1;
    sonlar()[islem] = argumanlar;
    Davranis d{AILE_TAMAM, varsayilan};
    if (davranislar().contains(anahtar))
        d = davranislar().value(anahtar);
    else if (davranislar().contains(islem))
        d = davranislar().value(islem);
    *sonuc = kopya(d.deger);
    *uzunluk = d.deger.size();
    return d.tur;
}

std::string kucuk_harf(const char* metin, std::size_t n)
{
    QString sonuc;
    for (char32_t c : QString::fromUtf8(metin, static_cast<qsizetype>(n)).toUcs4()) {
        if (c == U'I')
            c = 0x0131;
        else if (c == 0x0130)
            c = U'i';
        else
            c = QChar::toLower(c);
        sonuc.append(QString::fromUcs4(&c, 1));
    }
    return sonuc.toStdString();
}

}  // namespace

extern "C" {

// A const at namespace scope is internal to its file in C++; the extern is what lets the symbol be
// exported.
AILE_SOZLUK_DISA extern const char UYARI_DUZEYLERI[] = "[\"uyari\"]";
AILE_SOZLUK_DISA extern const char GORUNUMLER[] = "[\"teknik_resim\"]";
AILE_SOZLUK_DISA extern const char KIMLIK[] = "^b[0-9a-z]{8}$";

// ---- test controls
AILE_SOZLUK_DISA void deneme_ayarla(const char* islem, int tur, const char* deger)
{
    // A null text is kept as an empty one, and a second setting for the same key replaces the
    // first.
    davranislar()[QString::fromUtf8(islem)] = Davranis{tur, deger ? deger : ""};
}
AILE_SOZLUK_DISA void deneme_temizle()
{
    davranislar().clear();
    sayilar().clear();
    sonlar().clear();
}
// An operation not called since the last clearing gives 0.
AILE_SOZLUK_DISA int deneme_sayisi(const char* islem) { return sayilar().value(QString::fromUtf8(islem)); }
// The last arguments of an operation as a JSON list (each JSON argument as it
// came, texts quoted); valid until the next call.
AILE_SOZLUK_DISA const char* deneme_son(const char* islem)
{
    // value() returns a temporary, so the text is kept here to outlive the return. Asking about
    // another operation overwrites it as well.
    static std::string s;
    s = sonlar().value(QString::fromUtf8(islem));
    return s.c_str();
}

// ---- the contract
AILE_SOZLUK_DISA int aile_sozluk_kur(const char* aile, size_t n, char** hata, size_t* u)
{
    // The message slot is filled on success too, with an empty text that still has to be released.
    return cevap(QStringLiteral("kur"), QString(), "[" + tirnakla(aile, n) + "]", "", hata, u);
}
AILE_SOZLUK_DISA void aile_sozluk_birak(char* metin) { std::free(metin); }

AILE_SOZLUK_DISA int kucuk(const char* m, size_t n, char** sonuc, size_t* u)
{
    return cevap(QStringLiteral("kucuk"), QString(), "[" + tirnakla(m, n) + "]", kucuk_harf(m, n), sonuc, u);
}
AILE_SOZLUK_DISA int terimler(char** sonuc, size_t* u)
{
    return cevap(QStringLiteral("terimler"), QString(), "[]", "[]", sonuc, u);
}
AILE_SOZLUK_DISA int kapak_alanlari(char** sonuc, size_t* u)
{
    return cevap(QStringLiteral("kapak_alanlari"), QString(), "[]", "{}", sonuc, u);
}
AILE_SOZLUK_DISA int blok_denetimi(const char* blok, size_t bn, const char* k, size_t kn, const char* t, size_t tn,
                                   const char* b, size_t n, char** sonuc, size_t* u)
{
    // The four arguments are JSON already and go in unquoted; quoting them would make the recorded
    // list hold strings instead of values.
    return cevap(QStringLiteral("blok_denetimi"), QString(),
                 "[" + metin(blok, bn) + "," + metin(k, kn) + "," + metin(t, tn) + "," + metin(b, n) + "]", "[]",
                 sonuc, u);
}
AILE_SOZLUK_DISA int belge_denetimi(const char* veri, size_t vn, const char* k, size_t kn, const char* t, size_t tn,
                                    const char* b, size_t n, char** sonuc, size_t* u)
{
    return cevap(QStringLiteral("belge_denetimi"), QString(),
                 "[" + metin(veri, vn) + "," + metin(k, kn) + "," + metin(t, tn) + "," + metin(b, n) + "]", "[]",
                 sonuc, u);
}
AILE_SOZLUK_DISA int kapak_degeri(const char* deger, size_t dn, const char* dil, size_t n, char** sonuc, size_t* u)
{
    // The value is JSON and goes in as it came, while the language is plain text and needs quotes.
    return cevap(QStringLiteral("kapak_degeri"), QString(), "[" + metin(deger, dn) + "," + tirnakla(dil, n) + "]", "",
                 sonuc, u);
}
AILE_SOZLUK_DISA int oku(const char* dosya, size_t n, char** sonuc, size_t* u)
{
    // An answer set for "oku:x" wins over one set for "oku" when file x is read; other files still
    // get the general one.
    return cevap(QStringLiteral("oku"), QStringLiteral("oku:") + QString::fromUtf8(dosya, static_cast<qsizetype>(n)),
                 "[" + tirnakla(dosya, n) + "]", "{\"surum\":\"deneme\",\"blok_turleri\":{}}", sonuc, u);
}
AILE_SOZLUK_DISA int kullanilmayanlar(const char* veri, size_t n, char** sonuc, size_t* u)
{
    return cevap(QStringLiteral("kullanilmayanlar"), QString(), "[" + metin(veri, n) + "]", "[]", sonuc, u);
}
AILE_SOZLUK_DISA int birimler(char** sonuc, size_t* u)
{
    return cevap(QStringLiteral("birimler"), QString(), "[]", "[]", sonuc, u);
}
#ifndef AILE_DENEME_BIRIM_YOK
AILE_SOZLUK_DISA int birim_bul(const char* yazim, size_t n, char** sonuc, size_t* u)
{
    return cevap(QStringLiteral("birim_bul"), QString(), "[" + tirnakla(yazim, n) + "]", "null", sonuc, u);
}
#endif
AILE_SOZLUK_DISA int birim_yazimi(const char* yazim, size_t yn, const char* dil, size_t n, char** sonuc, size_t* u)
{
    // Unless a test sets otherwise, the spelling comes back unchanged, as bare text rather than
    // JSON.
    return cevap(QStringLiteral("birim_yazimi"), QString(), "[" + tirnakla(yazim, yn) + "," + tirnakla(dil, n) + "]",
                 metin(yazim, yn), sonuc, u);
}

}  // extern "C"
