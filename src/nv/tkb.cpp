#include "nv/tkb.h"

#include <QSet>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace nv::tkb {

namespace {

// Deepest nesting of lists and objects the reader accepts. Deeper input is a
// reading failure; the value notation stops there as well.
constexpr int EN_DERIN = 1000;

QRegularExpression derle(const QString& desen)
{
    // Anchored at \A and \z: a trailing line break never slips through. The
    // pattern is compiled right away, so that matching from several threads
    // only reads it.
    QRegularExpression r(QRegularExpression::anchoredPattern(desen));
    r.optimize();
    return r;
}

using Diller = std::vector<std::string>;

const Deger& al(const Deger& nesne, const char* anahtar)
{
    static const Deger yok;
    const auto it = nesne.find(anahtar);
    return it == nesne.end() ? yok : *it;
}

// UTF-8 to Qt text. Qt's decoder drops a leading byte-order mark; inside a
// value it is an ordinary character and is kept, so that a value starting
// with U+FEFF is judged as it stands.
QString utf8_coz(const std::string& s)
{
    if (s.size() >= 3 && s.compare(0, 3, "\xEF\xBB\xBF") == 0)
        return QChar(0xFEFF) + QString::fromUtf8(s.data() + 3, static_cast<qsizetype>(s.size() - 3));
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QString metni(const Deger& d)
{
    return utf8_coz(d.get_ref<const std::string&>());
}

bool metin_esit(const Deger& d, const QString& beklenen)
{
    return d.is_string() && d.get_ref<const std::string&>() == beklenen.toStdString();
}

bool eslesir(const Deger& d, const QRegularExpression& desen)
{
    return d.is_string() && desen.match(metni(d)).hasMatch();
}

// White space as the family's tools trim it (Unicode white space and the
// separators U+001C..U+001F); all of it lies in the BMP.
bool bosluk_mu(char16_t c)
{
    switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D:
    case 0x1C: case 0x1D: case 0x1E: case 0x1F:
    case 0x20: case 0x85: case 0xA0: case 0x1680:
    case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

bool bos_mu(const QString& s)
{
    for (const QChar c : s) {
        if (!bosluk_mu(c.unicode()))
            return false;
    }
    return true;
}

// An object that holds a text under every language code in force.
bool _metin(const Deger& d, const Diller& diller)
{
    if (!d.is_object())
        return false;
    for (const std::string& dil : diller) {
        const auto it = d.find(dil);
        if (it == d.end() || !it->is_string())
            return false;
    }
    return true;
}

// An integer (written without fraction or exponent; not true or false) of at
// least en_az, which is never negative here. Integers beyond 64 bits are read
// as fractions and so fail this test; files the program writes never hold them.
bool _tamsayi(const Deger& x, std::int64_t en_az)
{
    if (x.is_number_unsigned())
        return x.get<std::uint64_t>() >= static_cast<std::uint64_t>(en_az);
    if (x.is_number_integer())
        return x.get<std::int64_t>() >= en_az;
    return false;
}

// ---- value notation ----

void tirnakla(const std::string& utf8, QString& cikti)
{
    const QString s = utf8_coz(utf8);
    cikti += u'\'';
    for (const QChar ch : s) {
        const char16_t c = ch.unicode();
        switch (c) {
        case u'\\': cikti += QStringLiteral("\\\\"); break;
        case u'\'': cikti += QStringLiteral("\\'"); break;
        case u'\n': cikti += QStringLiteral("\\n"); break;
        case u'\r': cikti += QStringLiteral("\\r"); break;
        case u'\t': cikti += QStringLiteral("\\t"); break;
        default:
            if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
                cikti += QStringLiteral("\\x") + QString::number(c, 16).rightJustified(2, u'0');
            else
                cikti += ch;
        }
    }
    cikti += u'\'';
}

// A number with a fraction as Python prints it: the shortest digits that read
// back to the same number, positional from 1e-4 up to below 1e16, otherwise
// with an exponent of at least two digits (1e+16, 1e-05).
QString ondalik(double x)
{
    if (std::isnan(x))
        return QStringLiteral("nan");
    if (std::isinf(x))
        return x > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    char tampon[64];
    const auto sonuc = std::to_chars(tampon, tampon + sizeof tampon, x, std::chars_format::scientific);
    std::string s(tampon, sonuc.ptr);
    std::string cikti;
    if (!s.empty() && s.front() == '-') {
        cikti += '-';
        s.erase(0, 1);
    }
    const auto e = s.find('e');
    const int us = std::atoi(s.c_str() + e + 1);
    std::string rakam;
    for (std::size_t i = 0; i < e; ++i) {
        if (s[i] != '.')
            rakam += s[i];
    }
    const int nokta = us + 1;  // digits before the decimal point
    const int adet = static_cast<int>(rakam.size());
    if (nokta <= -4 || nokta > 16) {
        cikti += rakam[0];
        if (adet > 1)
            cikti += '.' + rakam.substr(1);
        cikti += us < 0 ? "e-" : "e+";
        const int mutlak = std::abs(us);
        if (mutlak < 10)
            cikti += '0';
        cikti += std::to_string(mutlak);
    } else if (nokta <= 0) {
        cikti += "0." + std::string(-nokta, '0') + rakam;
    } else if (nokta >= adet) {
        cikti += rakam + std::string(nokta - adet, '0') + ".0";
    } else {
        cikti += rakam.substr(0, nokta) + '.' + rakam.substr(nokta);
    }
    return QString::fromStdString(cikti);
}

void goster(const Deger& d, QString& cikti, int derinlik)
{
    switch (d.type()) {
    case Deger::value_t::boolean:
        cikti += d.get<bool>() ? QStringLiteral("True") : QStringLiteral("False");
        return;
    case Deger::value_t::number_integer:
        cikti += QString::number(d.get<std::int64_t>());
        return;
    case Deger::value_t::number_unsigned:
        cikti += QString::number(d.get<std::uint64_t>());
        return;
    case Deger::value_t::number_float:
        cikti += ondalik(d.get<double>());
        return;
    case Deger::value_t::string:
        tirnakla(d.get_ref<const std::string&>(), cikti);
        return;
    case Deger::value_t::array: {
        if (derinlik >= EN_DERIN) {
            cikti += QStringLiteral("[…]");
            return;
        }
        cikti += u'[';
        bool ilk = true;
        for (const Deger& oge : d) {
            if (!ilk)
                cikti += QStringLiteral(", ");
            ilk = false;
            goster(oge, cikti, derinlik + 1);
        }
        cikti += u']';
        return;
    }
    case Deger::value_t::object: {
        if (derinlik >= EN_DERIN) {
            cikti += QStringLiteral("{…}");
            return;
        }
        cikti += u'{';
        bool ilk = true;
        for (auto it = d.begin(); it != d.end(); ++it) {
            if (!ilk)
                cikti += QStringLiteral(", ");
            ilk = false;
            tirnakla(it.key(), cikti);
            cikti += QStringLiteral(": ");
            goster(it.value(), cikti, derinlik + 1);
        }
        cikti += u'}';
        return;
    }
    default:  // null (and kinds a file cannot hold)
        cikti += QStringLiteral("None");
        return;
    }
}

QString gosterim(const Deger& d)
{
    QString cikti;
    goster(d, cikti, 0);
    return cikti;
}

// ---- section references ----

// A whole number as sign and magnitude, for comparing numbers of any kind.
struct Tam {
    bool eksi;
    std::uint64_t mutlak;
    bool operator==(const Tam& o) const { return eksi == o.eksi && mutlak == o.mutlak; }
};

std::optional<Tam> tam(const Deger& d)
{
    if (d.is_boolean())
        return Tam{false, d.get<bool>() ? 1u : 0u};
    if (d.is_number_unsigned())
        return Tam{false, d.get<std::uint64_t>()};
    if (d.is_number_integer()) {
        const std::int64_t i = d.get<std::int64_t>();
        if (i < 0)
            return Tam{true, static_cast<std::uint64_t>(-(i + 1)) + 1u};
        return Tam{false, static_cast<std::uint64_t>(i)};
    }
    const double x = d.get<double>();
    constexpr double SINIR = 18446744073709551616.0;  // 2^64
    if (!std::isfinite(x) || std::floor(x) != x || std::fabs(x) >= SINIR)
        return std::nullopt;
    if (x < 0)
        return Tam{true, static_cast<std::uint64_t>(-x)};
    return Tam{false, static_cast<std::uint64_t>(x)};
}

// Equality of numbers by value, true and false counting as 1 and 0.
bool sayi_esit(const Deger& a, const Deger& b)
{
    if (a.is_number_float() && b.is_number_float())
        return a.get<double>() == b.get<double>();
    const auto x = tam(a);
    const auto y = tam(b);
    return x && y && *x == *y;
}

// The identifiers of the section blocks met so far. A text names a section
// holding the same text, a number (or true/false) one holding the same
// number; null, lists and objects name none.
class Bolumler {
public:
    void ekle(const Deger& kimlik)
    {
        if (kimlik.is_string())
            metinler_.insert(kimlik.get_ref<const std::string&>());
        else if (kimlik.is_number() || kimlik.is_boolean())
            sayilar_.push_back(kimlik);
    }

    bool iceriyor(const Deger& bolum) const
    {
        if (bolum.is_string())
            return metinler_.count(bolum.get_ref<const std::string&>()) > 0;
        if (bolum.is_number() || bolum.is_boolean()) {
            for (const Deger& s : sayilar_) {
                if (sayi_esit(s, bolum))
                    return true;
            }
        }
        return false;
    }

private:
    std::unordered_set<std::string> metinler_;
    std::vector<Deger> sayilar_;
};

// ---- block entries ----

void blok_denetle(const Deger& g, const QString& sira, const Diller& diller, QSet<QString>& etiketler,
                  Bolumler& bolumler, QStringList& sorunlar)
{
    const Deger& kimlik = al(g, "kimlik");
    const bool gecerli = eslesir(kimlik, BLOK_KIMLIGI);
    const QString etiket = gecerli ? metni(kimlik) : sira + QStringLiteral(". blok");
    if (!gecerli)
        sorunlar << etiket + QStringLiteral(": kimlik 'b' + 8 küçük harf / rakam olmalı");
    else if (etiketler.contains(etiket))
        sorunlar << etiket + QStringLiteral(": kimlik iki kez");
    etiketler.insert(etiket);

    if (!_tamsayi(al(g, "surum"), 1))
        sorunlar << etiket + QStringLiteral(": sürüm 1 ya da büyük tam sayı olmalı");

    const Deger& tur = al(g, "tur");
    if (!tur.is_string() || tur.get_ref<const std::string&>().empty())
        sorunlar << etiket + QStringLiteral(": tür yok");

    const auto bolum = g.find("bolum");
    if (bolum != g.end() && !bolum->is_null() && !bolumler.iceriyor(*bolum))
        sorunlar << etiket + QStringLiteral(": bölüm kimliği önceki bir bölüm bloğu değil");

    if (!_metin(al(g, "metin"), diller))
        sorunlar << etiket + QStringLiteral(": metin her yayın dilinde metin olmalı");

    const auto baglar = g.find("baglar");
    if (baglar != g.end()) {
        bool uygun = baglar->is_array();
        if (uygun) {
            for (const Deger& bag : *baglar) {
                if (!bag.is_object() || !al(bag, "tur").is_string()) {
                    uygun = false;
                    break;
                }
            }
        }
        if (!uygun)
            sorunlar << etiket + QStringLiteral(": bağlar [{tur, …}] olmalı");
    }

    if (metin_esit(tur, QStringLiteral("tablo"))) {
        std::size_t sutun_sayisi = 0;
        const Deger& sutunlar = al(g, "sutunlar");
        bool uygun = sutunlar.is_array() && !sutunlar.empty();
        if (uygun) {
            for (const Deger& baslik : sutunlar) {
                if (!_metin(baslik, diller)) {
                    uygun = false;
                    break;
                }
            }
        }
        if (uygun)
            sutun_sayisi = sutunlar.size();
        else
            sorunlar << etiket + QStringLiteral(": tablonun sütunları her dilde metin olmalı");

        const Deger& satirlar = al(g, "satirlar");
        uygun = satirlar.is_array();
        if (uygun) {
            for (const Deger& satir : satirlar) {
                if (!satir.is_array() || satir.size() != sutun_sayisi) {
                    uygun = false;
                    break;
                }
                for (const Deger& hucre : satir) {
                    if (!_metin(hucre, diller)) {
                        uygun = false;
                        break;
                    }
                }
                if (!uygun)
                    break;
            }
        }
        if (!uygun)
            sorunlar << etiket + QStringLiteral(": tablonun satırları sütun sayısınca, her hücre her dilde metin olmalı");
    }

    // The value as found, also when it was refused above, so that later
    // blocks may name it.
    if (metin_esit(tur, QStringLiteral("bolum")))
        bolumler.ekle(kimlik);
}

// ---- reading ----

QString okunamadi(const QString& neden)
{
    return QStringLiteral("okunamadı: ") + neden;
}

// Index of the first byte that is not part of valid UTF-8 (no overlong forms,
// no surrogates, nothing above U+10FFFF), or -1.
qsizetype utf8_hatasi(const QByteArray& b)
{
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData());
    const qsizetype n = b.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int ek;
        unsigned char alt = 0x80, ust = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            ek = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            ek = 2;
            if (c == 0xE0)
                alt = 0xA0;
            else if (c == 0xED)
                ust = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            ek = 3;
            if (c == 0xF0)
                alt = 0x90;
            else if (c == 0xF4)
                ust = 0x8F;
        } else {
            return i;
        }
        for (int k = 1; k <= ek; ++k) {
            if (i + k >= n)
                return i;
            const unsigned char d = p[i + k];
            const unsigned char en_az = k == 1 ? alt : 0x80;
            const unsigned char en_cok = k == 1 ? ust : 0xBF;
            if (d < en_az || d > en_cok)
                return i;
        }
        i += ek + 1;
    }
    return -1;
}

// True when lists and objects nest deeper than EN_DERIN anywhere in the text.
// Brackets inside strings do not count.
bool cok_derin(const QByteArray& metin)
{
    int derinlik = 0;
    bool dizgide = false;
    for (qsizetype i = 0; i < metin.size(); ++i) {
        const char c = metin.at(i);
        if (dizgide) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                dizgide = false;
        } else if (c == '"') {
            dizgide = true;
        } else if (c == '[' || c == '{') {
            if (++derinlik > EN_DERIN)
                return true;
        } else if ((c == ']' || c == '}') && derinlik > 0) {
            --derinlik;
        }
    }
    return false;
}

// Line and column (both from 1, the column in characters) of the character
// that ends at byte 'bayt' (counted from 1) of UTF-8 text.
QString konum(const QByteArray& metin, std::size_t bayt)
{
    const qsizetype son = std::min<qsizetype>(static_cast<qsizetype>(bayt), metin.size());
    qsizetype satir = 1, sutun = 0;
    for (qsizetype i = 0; i < son; ++i) {
        const auto c = static_cast<unsigned char>(metin.at(i));
        if (c == '\n') {
            ++satir;
            sutun = 0;
        } else if ((c & 0xC0) != 0x80) {
            ++sutun;
        }
    }
    if (sutun == 0)
        sutun = 1;
    return QStringLiteral("satır %1, sütun %2").arg(satir).arg(sutun);
}

// Parses UTF-8 text (already checked) as one JSON value. Returns the
// description of the failure, or an empty text.
QString ayristir(const QByteArray& metin, Deger& cikti)
{
    // The JSON library would skip a byte-order mark of its own accord; here it
    // is not white space and so not JSON.
    if (metin.startsWith("\xEF\xBB\xBF"))
        return QStringLiteral("metin bayt sırası işaretiyle (U+FEFF) başlıyor; JSON değil");
    if (cok_derin(metin))
        return QStringLiteral("JSON %1 düzeyden derin iç içe").arg(EN_DERIN);
    // JSON text never holds a NUL byte; the JSON library would take it for
    // the end of the input and pass over whatever follows.
    if (const qsizetype nul = metin.indexOf('\0'); nul >= 0)
        return QStringLiteral("geçerli JSON değil (%1)").arg(konum(metin, static_cast<std::size_t>(nul) + 1));
    try {
        cikti = Deger::parse(metin.constBegin(), metin.constEnd());
        return QString();
    } catch (const Deger::parse_error& h) {
        return QStringLiteral("geçerli JSON değil (%1)").arg(konum(metin, h.byte));
    } catch (const Deger::out_of_range&) {
        return QStringLiteral("geçerli JSON değil (sayı sınırların dışında)");
    } catch (const std::exception&) {
        return QStringLiteral("geçerli JSON değil");
    }
}

std::pair<Deger, QStringList> sonuc(const QByteArray& metin)
{
    Deger deger;
    const QString hata = ayristir(metin, deger);
    if (!hata.isEmpty())
        return {Deger(), {okunamadi(hata)}};
    QStringList sorunlar = denetle(deger);
    if (!sorunlar.isEmpty())
        return {Deger(), sorunlar};
    return {std::move(deger), {}};
}

}  // namespace

const QRegularExpression BELGE_KIMLIGI = derle(QStringLiteral("n[0-9a-z]{8}"));
const QRegularExpression BLOK_KIMLIGI = derle(QStringLiteral("b[0-9a-z]{8}"));
const QRegularExpression ZAMAN = derle(QStringLiteral(
    "[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}(:[0-9]{2}(\\.[0-9]+)?)?([+-][0-9]{2}:[0-9]{2}|Z)"));

QStringList denetle(const Deger& v)
{
    if (!v.is_object())
        return {QStringLiteral("kılavuz blokları dosyası değil (JSON nesnesi bekleniyor)")};

    const Deger& bicim = al(v, "bicim");
    if (!metin_esit(bicim, BICIM))
        return {QStringLiteral("biçim ") + gosterim(bicim) + QStringLiteral("; bu doğrulayıcı ") + BICIM
                + QStringLiteral(" okur")};

    QStringList sorunlar;

    const Deger& urun = al(v, "urun");
    if (!metin_esit(urun, URUN))
        sorunlar << QStringLiteral("ürün ") + gosterim(urun) + QStringLiteral(" (beklenen ") + URUN + u')';

    const Deger& urun_surumu = al(v, "urun_surumu");
    if (!urun_surumu.is_string() || bos_mu(metni(urun_surumu)))
        sorunlar << QStringLiteral("ürün sürümü yok");

    if (!eslesir(al(v, "uretildi"), ZAMAN))
        sorunlar << QStringLiteral("üretildi ISO 8601 (saat dilimli) olmalı");

    if (!eslesir(al(v, "belge_kimligi"), BELGE_KIMLIGI))
        sorunlar << QStringLiteral("belge kimliği 'n' + 8 küçük harf / rakam olmalı");

    if (!_tamsayi(al(v, "revizyon"), 0))
        sorunlar << QStringLiteral("revizyon 0 ya da büyük tam sayı olmalı");

    // Languages in force: with a faulty list none, so that every later text
    // per language needs only to be an object.
    Diller diller;
    const Deger& dil_listesi = al(v, "diller");
    bool diller_uygun = dil_listesi.is_array() && !dil_listesi.empty();
    if (diller_uygun) {
        for (const Deger& dil : dil_listesi) {
            const bool bilinen = dil.is_string() && DILLER.contains(metni(dil));
            if (!bilinen || std::find(diller.begin(), diller.end(), dil.get_ref<const std::string&>()) != diller.end()) {
                diller_uygun = false;
                break;
            }
            diller.push_back(dil.get_ref<const std::string&>());
        }
    }
    if (!diller_uygun) {
        diller.clear();
        Deger kodlar = Deger::array();
        for (const QString& kod : DILLER)
            kodlar.push_back(kod.toStdString());
        sorunlar << QStringLiteral("diller ") + gosterim(kodlar)
                        + QStringLiteral(" içinden, tekrarsız ve boş olmayan liste olmalı");
    }

    if (!_metin(al(v, "belge_adi"), diller))
        sorunlar << QStringLiteral("belge adı her yayın dilinde metin olmalı");

    const auto kapak = v.find("kapak");
    if (kapak != v.end() && !kapak->is_object())
        sorunlar << QStringLiteral("kapak bir nesne olmalı");

    const auto belge_no = v.find("belge_no");
    if (belge_no != v.end() && !belge_no->is_object())
        sorunlar << QStringLiteral("belge no {dil: numara} olmalı");

    const Deger& bloklar = al(v, "bloklar");
    if (!bloklar.is_array()) {
        sorunlar << QStringLiteral("bloklar listesi yok");
        return sorunlar;
    }

    QSet<QString> etiketler;
    Bolumler bolumler;
    qsizetype sira = 0;
    for (const Deger& g : bloklar) {
        ++sira;
        if (!g.is_object()) {
            sorunlar << QString::number(sira) + QStringLiteral(". blok bir nesne olmalı");
            continue;
        }
        blok_denetle(g, QString::number(sira), diller, etiketler, bolumler, sorunlar);
    }
    return sorunlar;
}

std::pair<Deger, QStringList> oku(const QByteArray& ham)
{
    try {
        QByteArray metin = ham;
        if (metin.startsWith("\xEF\xBB\xBF"))
            metin.remove(0, 3);
        const qsizetype hata = utf8_hatasi(metin);
        if (hata >= 0) {
            const qsizetype bayt = hata + (metin.size() == ham.size() ? 0 : 3) + 1;
            return {Deger(), {okunamadi(QStringLiteral("geçerli UTF-8 değil (bayt %1)").arg(bayt))}};
        }
        return sonuc(metin);
    } catch (const std::exception&) {
        return {Deger(), {okunamadi(QStringLiteral("bellek yetmedi"))}};
    }
}

std::pair<Deger, QStringList> oku(const QString& ham)
{
    try {
        if (ham.startsWith(QChar(0xFEFF)))
            return {Deger(), {okunamadi(QStringLiteral("metin bayt sırası işaretiyle (U+FEFF) başlıyor; JSON değil"))}};
        for (qsizetype i = 0; i < ham.size(); ++i) {
            const QChar c = ham.at(i);
            if (c.isHighSurrogate() && i + 1 < ham.size() && ham.at(i + 1).isLowSurrogate()) {
                ++i;
                continue;
            }
            if (c.isSurrogate())
                return {Deger(), {okunamadi(QStringLiteral("metinde eşi olmayan vekil karakter (karakter %1)").arg(i + 1))}};
        }
        return sonuc(ham.toUtf8());
    } catch (const std::exception&) {
        return {Deger(), {okunamadi(QStringLiteral("bellek yetmedi"))}};
    }
}

}  // namespace nv::tkb
