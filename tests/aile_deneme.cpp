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

char* kopya(const std::string& s)
{
    char* p = static_cast<char*>(std::malloc(s.size() + 1));
    std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

std::string tirnakla(const char* s)
{
    std::string r = "\"";
    for (const char* p = s ? s : ""; *p; ++p) {
        if (*p == '"' || *p == '\\')
            r += '\\';
        r += *p;
    }
    return r + "\"";
}

// The answer of one call: the behaviour set for `anahtar` (or for `islem`),
// else the default.
int cevap(const QString& islem, const QString& anahtar, const std::string& argumanlar, const std::string& varsayilan,
          char** sonuc)
{
    sayilar()[islem] += 1;
    sonlar()[islem] = argumanlar;
    Davranis d{AILE_TAMAM, varsayilan};
    if (davranislar().contains(anahtar))
        d = davranislar().value(anahtar);
    else if (davranislar().contains(islem))
        d = davranislar().value(islem);
    *sonuc = kopya(d.deger);
    return d.tur;
}

std::string kucuk_harf(const char* metin)
{
    QString sonuc;
    for (char32_t c : QString::fromUtf8(metin).toUcs4()) {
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

AILE_SOZLUK_DISA extern const char UYARI_DUZEYLERI[] = "[\"uyari\"]";
AILE_SOZLUK_DISA extern const char GORUNUMLER[] = "[\"teknik_resim\"]";
AILE_SOZLUK_DISA extern const char KIMLIK[] = "^b[0-9a-z]{8}$";

// ---- test controls
AILE_SOZLUK_DISA void deneme_ayarla(const char* islem, int tur, const char* deger)
{
    davranislar()[QString::fromUtf8(islem)] = Davranis{tur, deger ? deger : ""};
}
AILE_SOZLUK_DISA void deneme_temizle()
{
    davranislar().clear();
    sayilar().clear();
    sonlar().clear();
}
AILE_SOZLUK_DISA int deneme_sayisi(const char* islem) { return sayilar().value(QString::fromUtf8(islem)); }
// The last arguments of an operation as a JSON list (each JSON argument as it
// came, texts quoted); valid until the next call.
AILE_SOZLUK_DISA const char* deneme_son(const char* islem)
{
    static std::string s;
    s = sonlar().value(QString::fromUtf8(islem));
    return s.c_str();
}

// ---- the contract
AILE_SOZLUK_DISA int aile_sozluk_kur(const char* aile, char** hata)
{
    return cevap(QStringLiteral("kur"), QString(), "[" + tirnakla(aile) + "]", "", hata);
}
AILE_SOZLUK_DISA void aile_sozluk_birak(char* metin) { std::free(metin); }

AILE_SOZLUK_DISA int kucuk(const char* metin, char** sonuc)
{
    return cevap(QStringLiteral("kucuk"), QString(), "[" + tirnakla(metin) + "]", kucuk_harf(metin), sonuc);
}
AILE_SOZLUK_DISA int terimler(char** sonuc) { return cevap(QStringLiteral("terimler"), QString(), "[]", "[]", sonuc); }
AILE_SOZLUK_DISA int kapak_alanlari(char** sonuc)
{
    return cevap(QStringLiteral("kapak_alanlari"), QString(), "[]", "{}", sonuc);
}
AILE_SOZLUK_DISA int blok_denetimi(const char* blok, const char* k, const char* t, const char* b, char** sonuc)
{
    return cevap(QStringLiteral("blok_denetimi"), QString(),
                 std::string("[") + blok + "," + k + "," + t + "," + b + "]", "[]", sonuc);
}
AILE_SOZLUK_DISA int belge_denetimi(const char* veri, const char* k, const char* t, const char* b, char** sonuc)
{
    return cevap(QStringLiteral("belge_denetimi"), QString(),
                 std::string("[") + veri + "," + k + "," + t + "," + b + "]", "[]", sonuc);
}
AILE_SOZLUK_DISA int kapak_degeri(const char* deger, const char* dil, char** sonuc)
{
    return cevap(QStringLiteral("kapak_degeri"), QString(), std::string("[") + deger + "," + tirnakla(dil) + "]", "",
                 sonuc);
}
AILE_SOZLUK_DISA int oku(const char* dosya, char** sonuc)
{
    return cevap(QStringLiteral("oku"), QStringLiteral("oku:") + QString::fromUtf8(dosya), "[" + tirnakla(dosya) + "]",
                 "{\"surum\":\"deneme\",\"blok_turleri\":{}}", sonuc);
}
AILE_SOZLUK_DISA int kullanilmayanlar(const char* veri, char** sonuc)
{
    return cevap(QStringLiteral("kullanilmayanlar"), QString(), std::string("[") + veri + "]", "[]", sonuc);
}
AILE_SOZLUK_DISA int birimler(char** sonuc) { return cevap(QStringLiteral("birimler"), QString(), "[]", "[]", sonuc); }
#ifndef AILE_DENEME_BIRIM_YOK
AILE_SOZLUK_DISA int birim_bul(const char* yazim, char** sonuc)
{
    return cevap(QStringLiteral("birim_bul"), QString(), "[" + tirnakla(yazim) + "]", "null", sonuc);
}
#endif
AILE_SOZLUK_DISA int birim_yazimi(const char* yazim, const char* dil, char** sonuc)
{
    return cevap(QStringLiteral("birim_yazimi"), QString(), "[" + tirnakla(yazim) + "," + tirnakla(dil) + "]", yazim,
                 sonuc);
}

}  // extern "C"
