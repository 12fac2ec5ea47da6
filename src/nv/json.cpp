/*
 * Reads JSON text into a Deger tree, writes a tree back as text, and compares and queries such
 * trees. oku() strips one byte-order mark, checks or repairs the UTF-8 and only then runs Okuyucu,
 * a recursive-descent reader that relies on valid input and reports errors by throwing
 * OkumaHatasi. yaz() walks the tree with Yazici, which appends to one string and takes the text of
 * doubles from sayi_metni(), whose digits read back to the same value. The remaining functions
 * work on finished trees and treat absent or differently typed values without throwing.
 */
#include "nv/json.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

namespace nv::json {

namespace {

const char kBom[] = "\xEF\xBB\xBF";

// The length test comes first, so shorter input is never indexed beyond its end.
bool bom_ile_basliyor(const char* p, qsizetype n)
{
    return n >= 3 && p[0] == kBom[0] && p[1] == kBom[1] && p[2] == kBom[2];
}

// Offset of the first byte that does not start a well-formed UTF-8 sequence
// (overlong forms, encoded surrogates and values above U+10FFFF included), or
// -1 when every byte is well formed.
qsizetype gecersiz_utf8_konumu(const char* veri, qsizetype n)
{
    const auto* p = reinterpret_cast<const unsigned char*>(veri);
    qsizetype i = 0;
    while (i < n) {
        // Eight ASCII bytes at a time.
        if (i + 8 <= n) {
            std::uint64_t sekiz;
            // memcpy is used because p + i need not be aligned for a 64-bit read.
            std::memcpy(&sekiz, p + i, 8);
            // Tests the top bit of all eight bytes at once, so byte order does not matter. If one
            // is set, the code below handles a single character and the loop then tries the fast
            // way again.
            if ((sekiz & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        int uzunluk = 0;
        unsigned char alt = 0x80, ust = 0xBF;  // bounds of the second byte
        // C0 and C1 are left out: they could only encode values below 0x80, which take one byte.
        if (b >= 0xC2 && b <= 0xDF) {
            uzunluk = 2;
        } else if (b == 0xE0) {
            uzunluk = 3;
            // E0 9F BF would be U+07FF, which fits in two bytes; from A0 on the value is at least
            // U+0800.
            alt = 0xA0;
        } else if (b == 0xED) {
            uzunluk = 3;
            // ED A0 80 would be U+D800, the first surrogate, so the second byte stops at 9F.
            ust = 0x9F;
        } else if (b >= 0xE1 && b <= 0xEF) {
            uzunluk = 3;
        } else if (b == 0xF0) {
            uzunluk = 4;
            // F0 8F BF BF would be U+FFFF, which fits in three bytes.
            alt = 0x90;
        } else if (b >= 0xF1 && b <= 0xF3) {
            uzunluk = 4;
        } else if (b == 0xF4) {
            uzunluk = 4;
            // F4 90 80 80 would be U+110000, one past the last code point.
            ust = 0x8F;
        } else {
            // Reached by a continuation byte without a lead, by C0 and C1, and by F5 and above.
            return i;
        }
        // Has to come before p[i + 1] is read. A sequence cut off by the end of the input is
        // reported at its lead byte.
        if (i + uzunluk > n)
            return i;
        if (p[i + 1] < alt || p[i + 1] > ust)
            return i;
        for (int k = 2; k < uzunluk; ++k) {
            if (p[i + k] < 0x80 || p[i + k] > 0xBF)
                return i;
        }
        i += uzunluk;
    }
    return -1;
}

// 1-based line and column (in characters) of a 0-based byte offset.
std::pair<long long, long long> satir_sutun(const std::string& metin, std::size_t konum)
{
    long long satir = 1, sutun = 1;
    // An offset beyond the text is cut back to its end, giving the position just after the last
    // character.
    const std::size_t son = std::min(konum, metin.size());
    for (std::size_t i = 0; i < son; ++i) {
        const auto c = static_cast<unsigned char>(metin[i]);
        if (c == '\n') {
            ++satir;
            // Only LF starts a new line; the CR of a CR LF pair counts as a column of the line it
            // ends.
            sutun = 1;
        } else if ((c & 0xC0) != 0x80) {
            // Continuation bytes (10xxxxxx) are not counted. In "aéb" the "b" is at byte offset 3:
            // "a" and the lead byte of "é" raise the column from 1 to 3, the second byte of "é"
            // does not.
            ++sutun;
        }
    }
    return {satir, sutun};
}

// ---------------------------------------------------------------- writer

class Yazici {
public:
    // Both arguments are kept by reference and have to outlive the writer; yaz() uses it within a
    // single statement.
    Yazici(std::string& cikti, const YazmaSecenekleri& secenek)
        : out_(cikti), secenek_(secenek), satir_sonu_(secenek.crlf ? "\r\n" : "\n")
    {
    }

    // Appends one value and recurses through dizi() and nesne(). `derinlik` is the nesting level
    // and also the indent, at one space per level.
    void deger(const Deger& d, int derinlik)
    {
        switch (d.type()) {
        case Deger::value_t::null:
            out_ += "null";
            break;
        case Deger::value_t::boolean:
            out_ += d.get<bool>() ? "true" : "false";
            break;
        case Deger::value_t::number_integer:
            out_ += std::to_string(d.get<std::int64_t>());
            break;
        case Deger::value_t::number_unsigned:
            // Kept apart from the signed case: a value above 2^63 - 1 would come out negative
            // there.
            out_ += std::to_string(d.get<std::uint64_t>());
            break;
        case Deger::value_t::number_float:
            out_ += sayi_metni(d.get<double>());
            break;
        case Deger::value_t::string:
            metin(d.get_ref<const std::string&>());
            break;
        case Deger::value_t::array:
            dizi(d, derinlik);
            break;
        case Deger::value_t::object:
            nesne(d, derinlik);
            break;
        case Deger::value_t::binary:
            // Part of the text may already be in the output by now; yaz() builds into a local
            // string, so its caller gets none of it.
            throw std::invalid_argument("İkili veri JSON olarak yazılamaz.");
        case Deger::value_t::discarded:
            out_ += "null";
            break;
        }
    }

private:
    bool girintili() const { return secenek_.bicim == Bicim::Girintili; }

    // Writes what stands before an item: a comma unless it is the first, then a new line and
    // indent, or just ", " in the flat forms. Indented, [1, 2] becomes "[", " 1,", " 2" and "]" on
    // four lines.
    void oge_oncesi(int derinlik, bool ilk)
    {
        if (girintili()) {
            if (!ilk)
                out_ += ',';
            out_ += satir_sonu_;
            out_.append(static_cast<std::size_t>(derinlik), ' ');
        } else if (!ilk) {
            out_ += ", ";
        }
    }

    void kapanis(int derinlik)
    {
        if (girintili()) {
            out_ += satir_sonu_;
            out_.append(static_cast<std::size_t>(derinlik), ' ');
        }
    }

    void dizi(const Deger& d, int derinlik)
    {
        // Empty containers are finished here; otherwise kapanis() would put a line break between
        // the brackets in the indented form.
        if (d.empty()) {
            out_ += "[]";
            return;
        }
        out_ += '[';
        bool ilk = true;
        for (const auto& oge : d) {
            oge_oncesi(derinlik + 1, ilk);
            ilk = false;
            deger(oge, derinlik + 1);
        }
        kapanis(derinlik);
        out_ += ']';
    }

    void nesne(const Deger& d, int derinlik)
    {
        if (d.empty()) {
            out_ += "{}";
            return;
        }
        // Pointers avoid copying keys and subtrees. They stay valid because the tree is not
        // changed while it is written.
        std::vector<std::pair<const std::string*, const Deger*>> ogeler;
        ogeler.reserve(d.size());
        for (auto it = d.begin(); it != d.end(); ++it)
            ogeler.emplace_back(&it.key(), &it.value());
        // The other forms keep the order in which the object yields its members.
        if (secenek_.bicim == Bicim::DuzSirali) {
            // Byte order of UTF-8 equals code point order.
            std::stable_sort(ogeler.begin(), ogeler.end(),
                             [](const auto& a, const auto& b) { return *a.first < *b.first; });
        }
        out_ += '{';
        bool ilk = true;
        for (const auto& [anahtar, deger_] : ogeler) {
            oge_oncesi(derinlik + 1, ilk);
            ilk = false;
            metin(*anahtar);
            out_ += ": ";
            deger(*deger_, derinlik + 1);
        }
        kapanis(derinlik);
        out_ += '}';
    }

    void metin(const std::string& s)
    {
        static const char kHex[] = "0123456789abcdef";
        out_ += '"';
        const char* p = s.data();
        const char* const son = p + s.size();
        while (p != son) {
            // Runs that need no escape go in one piece.
            const char* q = p;
            // Without the cast, bytes from 0x80 up would be negative where char is signed and
            // would break the run at each non-ASCII character.
            while (q != son && static_cast<unsigned char>(*q) >= 0x20 && *q != '"' && *q != '\\')
                ++q;
            out_.append(p, static_cast<std::size_t>(q - p));
            if (q == son)
                break;
            p = q + 1;
            const char ch = *q;
            const auto c = static_cast<unsigned char>(ch);
            switch (c) {
            case '"': out_ += "\\\""; break;
            case '\\': out_ += "\\\\"; break;
            case '\b': out_ += "\\b"; break;
            case '\f': out_ += "\\f"; break;
            case '\n': out_ += "\\n"; break;
            case '\r': out_ += "\\r"; break;
            case '\t': out_ += "\\t"; break;
            default:
                if (c < 0x20) {
                    out_ += "\\u00";
                    out_ += kHex[c >> 4];
                    out_ += kHex[c & 0xF];
                } else {
                    out_ += ch;
                }
            }
        }
        out_ += '"';
    }

    std::string& out_;
    const YazmaSecenekleri& secenek_;
    // Points at a string literal, so it needs no owner.
    const char* satir_sonu_;
};

// Exact comparison of an integer with a double, as Python compares int and float.
bool tam_esit(std::int64_t i, double x)
{
    // NaN, infinities and numbers with a fraction equal no integer, and the first two must not
    // reach the cast.
    if (!std::isfinite(x) || std::trunc(x) != x)
        return false;
    // [-2^63, 2^63) converts exactly.
    if (x < -9223372036854775808.0 || x >= 9223372036854775808.0)
        return false;
    // Compared as integers, because the other direction rounds: 9007199254740993 turned into a
    // double becomes 9007199254740992 and would wrongly match it.
    return static_cast<std::int64_t>(x) == i;
}

bool tam_esit(std::uint64_t u, double x)
{
    if (!std::isfinite(x) || std::trunc(x) != x)
        return false;
    // The upper bound 2^64 is excluded since it does not fit, and casting it would be undefined.
    // -0.0 passes the lower test and becomes 0.
    if (x < 0.0 || x >= 18446744073709551616.0)
        return false;
    return static_cast<std::uint64_t>(x) == u;
}

// ---------------------------------------------------------------- reader

// Reads JSON as Python's json module does: standard JSON plus the literals
// NaN, Infinity and -Infinity; a repeated key keeps its first place and takes
// the later value; a number with a fraction or exponent that overflows a
// double becomes an infinity (and one that underflows, zero). Integers are
// kept exactly: one that no 64-bit type holds is refused rather than changed.
// The input is valid UTF-8.
class Okuyucu {
public:
    // Only pointers are stored, so the text must stay alive and unchanged until hepsi() returns.
    Okuyucu(const char* veri, std::size_t n, BuyukTamsayi buyuk)
        : bas_(veri), p_(veri), son_(veri + n), buyuk_(buyuk)
    {
    }

    // Reads exactly one value, with white space allowed on both sides.
    Deger hepsi()
    {
        bosluk();
        if (p_ == son_)
            throw OkumaHatasi(OkumaHatasi::Tur::Sozdizimi, "JSON metni boş.");
        Deger d;
        deger(d, 0);
        bosluk();
        // Without this check "1 2" would be accepted as 1.
        if (p_ != son_)
            hata();
        return d;
    }

private:
    // Throws with the line and column of `yer`, or of the current position when none is given. The
    // position is worked out only here, so reading keeps no line counter; an error at the very end
    // is worded as text that stops halfway.
    [[noreturn]] void hata(const char* yer = nullptr) const
    {
        const char* h = yer ? yer : p_;
        const std::string metin(bas_, static_cast<std::size_t>(son_ - bas_));
        const auto [satir, sutun] = satir_sutun(metin, static_cast<std::size_t>(h - bas_));
        const std::string konum = std::to_string(satir) + ". satır, " + std::to_string(sutun) + ". sütun";
        if (h >= son_)
            throw OkumaHatasi(OkumaHatasi::Tur::Sozdizimi, "JSON metni yarıda bitiyor (" + konum + ").");
        throw OkumaHatasi(OkumaHatasi::Tur::Sozdizimi, "JSON sözdizimi hatalı (" + konum + ").");
    }

    void bosluk()
    {
        while (p_ != son_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t'))
            ++p_;
    }

    // Either consumes the whole word or throws, so callers can ignore the result.
    bool sozcuk(const char* s, std::size_t uzunluk)
    {
        // The remaining length is tested first, which keeps memcmp inside the text.
        if (static_cast<std::size_t>(son_ - p_) >= uzunluk && std::memcmp(p_, s, uzunluk) == 0) {
            p_ += uzunluk;
            return true;
        }
        // Point at the first byte that differs.
        for (std::size_t i = 0; i < uzunluk; ++i) {
            // "nulx" is reported at the "x"; "nul" at the end of the text is reported as cut off,
            // since p_ + 3 is then son_.
            if (p_ + i >= son_ || p_[i] != s[i])
                hata(p_ + i);
        }
        return false;
    }

    // Chooses the kind of value by its first byte. White space is not skipped here, so callers run
    // bosluk() before the call.
    void deger(Deger& d, int derinlik)
    {
        if (p_ == son_)
            hata();
        switch (*p_) {
        case '{':
            nesne(d, derinlik);
            return;
        case '[':
            dizi(d, derinlik);
            return;
        case '"': {
            std::string s;
            metin(s);
            d = std::move(s);
            return;
        }
        case 'n':
            sozcuk("null", 4);
            d = nullptr;
            return;
        case 't':
            sozcuk("true", 4);
            d = true;
            return;
        case 'f':
            sozcuk("false", 5);
            d = false;
            return;
        // NaN and Infinity are extensions to standard JSON; the negative infinity begins with "-"
        // and is handled in sayi().
        case 'N':
            sozcuk("NaN", 3);
            d = std::numeric_limits<double>::quiet_NaN();
            return;
        case 'I':
            sozcuk("Infinity", 8);
            d = std::numeric_limits<double>::infinity();
            return;
        default:
            // Takes every other first byte, so a stray character such as "]" or "x" is rejected
            // there too.
            sayi(d);
        }
    }

    // Called for containers only, with 0 for the outermost one, so exactly DERINLIK_SINIRI nested
    // levels are accepted and the next one throws. Plain values at the deepest level are fine.
    void derinlik_denetle(int derinlik) const
    {
        // Nesting is bounded: every later pass over the value (copies, the
        // writer, comparisons) recurses, and a hostile file must not exhaust
        // the stack.
        if (derinlik >= DERINLIK_SINIRI)
            throw OkumaHatasi(OkumaHatasi::Tur::Sozdizimi,
                              "JSON metni çok derin iç içe (en çok " + std::to_string(DERINLIK_SINIRI) + " düzey).");
    }

    void nesne(Deger& d, int derinlik)
    {
        derinlik_denetle(derinlik);
        ++p_;
        d = Deger::object();
        // Refers to the object held inside `d`, so members are added in place; `d` must not be
        // assigned again while the loop runs.
        auto& harita = *d.get_ptr<Deger::object_t*>();
        bosluk();
        // An empty object is accepted only here. After a comma the loop insists on a quote, so
        // {"a":1,} is refused.
        if (p_ != son_ && *p_ == '}') {
            ++p_;
            return;
        }
        std::string anahtar;
        for (;;) {
            if (p_ == son_ || *p_ != '"')
                hata();
            anahtar.clear();
            metin(anahtar);
            bosluk();
            if (p_ == son_ || *p_ != ':')
                hata();
            ++p_;
            bosluk();
            Deger oge;
            deger(oge, derinlik + 1);
            // A repeated key keeps its first place and takes the later value.
            auto it = harita.find(anahtar);
            // {"a":1,"b":2,"a":3} thus ends as "a": 3 followed by "b": 2.
            if (it == harita.end())
                harita.emplace_back(std::move(anahtar), std::move(oge));
            else
                it->second = std::move(oge);
            // The key may have been moved from, so it gets a defined, empty state again.
            anahtar = std::string();
            bosluk();
            if (p_ == son_)
                hata();
            if (*p_ == ',') {
                ++p_;
                bosluk();
                continue;
            }
            if (*p_ == '}') {
                ++p_;
                return;
            }
            hata();
        }
    }

    void dizi(Deger& d, int derinlik)
    {
        derinlik_denetle(derinlik);
        ++p_;
        d = Deger::array();
        auto& liste = *d.get_ptr<Deger::array_t*>();
        bosluk();
        if (p_ != son_ && *p_ == ']') {
            ++p_;
            return;
        }
        for (;;) {
            // The element is appended first and then parsed in place, without a move. The
            // reference from back() stays valid because the nested call changes only that element,
            // never `liste` itself.
            liste.emplace_back();
            deger(liste.back(), derinlik + 1);
            bosluk();
            if (p_ == son_)
                hata();
            if (*p_ == ',') {
                ++p_;
                bosluk();
                // The next round calls deger() directly, and that refuses "]", so "[1,]" is an
                // error.
                continue;
            }
            if (*p_ == ']') {
                ++p_;
                return;
            }
            hata();
        }
    }

    static int onaltilik(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // Reads exactly four hex digits, highest first, and leaves p_ just behind them: "00e9" gives
    // 0xE9. A shorter run throws at the first wrong byte.
    unsigned dort_hane()
    {
        unsigned u = 0;
        for (int i = 0; i < 4; ++i) {
            if (p_ == son_)
                hata();
            const int h = onaltilik(*p_);
            if (h < 0)
                hata();
            u = (u << 4) | static_cast<unsigned>(h);
            ++p_;
        }
        return u;
    }

    // Encodes one code point in one to four bytes. U+20AC takes the three-byte branch: 0xE0 | 2,
    // 0x80 | 2 and 0x80 | 0x2C give E2 82 AC. Surrogates must not arrive here; metin() sorts them
    // out first.
    static void utf8_ekle(std::string& s, unsigned c)
    {
        if (c < 0x80) {
            s += static_cast<char>(c);
        } else if (c < 0x800) {
            s += static_cast<char>(0xC0 | (c >> 6));
            s += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            s += static_cast<char>(0xE0 | (c >> 12));
            s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | (c >> 18));
            s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (c & 0x3F));
        }
    }

    // A string starting at the opening quote; appends its text to s.
    void metin(std::string& s)
    {
        ++p_;
        for (;;) {
            const char* q = p_;
            while (q != son_ && *q != '"' && *q != '\\' && static_cast<unsigned char>(*q) >= 0x20)
                ++q;
            // Runs without escapes are copied in one piece, and multi-byte characters pass through
            // unchanged.
            s.append(p_, static_cast<std::size_t>(q - p_));
            p_ = q;
            if (p_ == son_)
                hata();
            if (*p_ == '"') {
                ++p_;
                return;
            }
            if (*p_ != '\\')
                hata();  // a raw control character
            ++p_;
            if (p_ == son_)
                hata();
            // p_ now stands behind the escape letter, which is why an unknown escape is reported
            // at p_ - 1.
            const char c = *p_++;
            switch (c) {
            case '"': s += '"'; break;
            case '\\': s += '\\'; break;
            case '/': s += '/'; break;
            case 'b': s += '\b'; break;
            case 'f': s += '\f'; break;
            case 'n': s += '\n'; break;
            case 'r': s += '\r'; break;
            case 't': s += '\t'; break;
            case 'u': {
                unsigned u = dort_hane();
                if (u >= 0xDC00 && u <= 0xDFFF)
                    hata(p_ - 1);  // a low surrogate alone
                if (u >= 0xD800 && u <= 0xDBFF) {
                    // A text of valid UTF-8 cannot hold a surrogate alone.
                    if (son_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u')
                        hata();
                    p_ += 2;
                    const unsigned alt = dort_hane();
                    if (alt < 0xDC00 || alt > 0xDFFF)
                        hata(p_ - 1);
                    u = 0x10000 + ((u - 0xD800) << 10) + (alt - 0xDC00);
                }
                utf8_ekle(s, u);
                break;
            }
            default:
                hata(p_ - 1);
            }
        }
    }

    static bool rakam(char c) { return c >= '0' && c <= '9'; }

    // Checks the JSON number grammar by hand and only then converts the marked span, because
    // from_chars also takes forms that JSON forbids, such as "01". The caller guarantees at least
    // one byte to read.
    void sayi(Deger& d)
    {
        const char* bas = p_;
        bool eksi = false;
        if (*p_ == '-') {
            eksi = true;
            ++p_;
            if (p_ != son_ && *p_ == 'I') {
                sozcuk("Infinity", 8);
                d = -std::numeric_limits<double>::infinity();
                return;
            }
        }
        if (p_ == son_)
            hata();
        // A leading zero ends the integer part. In "012" the number read is 0, and the caller then
        // stops at the "1" as an error.
        if (*p_ == '0') {
            ++p_;
        } else if (rakam(*p_)) {
            while (p_ != son_ && rakam(*p_))
                ++p_;
        } else {
            hata();
        }
        // Spelling decides the stored type: "1" becomes an integer, while "1.0" and "1e3" become
        // doubles.
        bool kesirli = false;
        if (p_ != son_ && *p_ == '.') {
            kesirli = true;
            ++p_;
            if (p_ == son_ || !rakam(*p_))
                hata();
            while (p_ != son_ && rakam(*p_))
                ++p_;
        }
        if (p_ != son_ && (*p_ == 'e' || *p_ == 'E')) {
            kesirli = true;
            ++p_;
            if (p_ != son_ && (*p_ == '+' || *p_ == '-'))
                ++p_;
            if (p_ == son_ || !rakam(*p_))
                hata();
            while (p_ != son_ && rakam(*p_))
                ++p_;
        }

        if (!kesirli) {
            // Negative numbers are stored signed and all others unsigned, which covers -2^63 up to
            // 2^64 - 1. "-0" is stored as the integer 0.
            if (eksi) {
                std::int64_t i = 0;
                const auto r = std::from_chars(bas, p_, i);
                if (r.ec == std::errc() && r.ptr == p_) {
                    d = i;
                    return;
                }
            } else {
                std::uint64_t u = 0;
                const auto r = std::from_chars(bas, p_, u);
                if (r.ec == std::errc() && r.ptr == p_) {
                    d = u;
                    return;
                }
            }
            // In this mode a number that does not fit is replaced by the nearest limit: -2^63 when
            // negative, otherwise 2^64 - 1.
            if (buyuk_ == BuyukTamsayi::Sinir) {
                if (eksi)
                    d = std::numeric_limits<std::int64_t>::min();
                else
                    d = std::numeric_limits<std::uint64_t>::max();
                return;
            }
            // Python keeps any integer exactly; turning it into a float would
            // change the number when the file is written back.
            const std::string metin(bas_, static_cast<std::size_t>(son_ - bas_));
            // Points at the first character of the number, since p_ has already moved past it.
            const auto [satir, sutun] = satir_sutun(metin, static_cast<std::size_t>(bas - bas_));
            throw OkumaHatasi(OkumaHatasi::Tur::Sozdizimi,
                              "JSON metni okunamadı: sayı çok büyük (" + std::to_string(satir) + ". satır, " +
                                  std::to_string(sutun) + ". sütun).");
        }

        double x = 0.0;
        // from_chars ignores the locale, so the decimal point is "." whatever the process has set.
        const auto r = std::from_chars(bas, p_, x);
        if (r.ec == std::errc::result_out_of_range) {
            // Beyond the range of a double: correctly rounded to an infinity
            // or to zero, as Python's float() does.
            static const locale_t c_yerel = newlocale(LC_ALL_MASK, "C", nullptr);
            // strtod_l needs a terminated string, and the number sits in the middle of the text,
            // so it is copied. The error code alone does not tell too large from too small; this
            // call does.
            const std::string belirtec(bas, p_);
            x = strtod_l(belirtec.c_str(), nullptr, c_yerel);
        } else if (r.ec != std::errc() || r.ptr != p_) {
            hata(bas);
        }
        d = x;
    }

    const char* bas_;
    // Stays between bas_ and son_. son_ is one past the last byte, so p_ is compared with it
    // before being read.
    const char* p_;
    const char* son_;
    BuyukTamsayi buyuk_;
};

}  // namespace

QString q(const std::string& s)
{
    // Qt's UTF-8 decoding drops a leading byte-order mark; inside a JSON text
    // it is an ordinary character, and so is every one that follows it.
    std::size_t bom = 0;
    // `bom` grows only after three more bytes matched, so it cannot exceed the size and the
    // subtraction does not wrap.
    while (s.size() - bom >= 3 && s.compare(bom, 3, "\xEF\xBB\xBF") == 0)
        bom += 3;
    if (bom == 0)
        return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    // Each mark of three bytes becomes one U+FEFF: two marks followed by "a" make bom 6 and a
    // result of three characters.
    return QString(static_cast<qsizetype>(bom / 3), QChar(0xFEFF)) +
           QString::fromUtf8(s.data() + bom, static_cast<qsizetype>(s.size() - bom));
}

// The steps depend on their order: the mark is removed first, then the UTF-8 is checked or
// repaired, then the text is parsed. The caller's bytes are not modified.
Deger oku(const QByteArray& bayt, Kodlama kodlama, Bom bom, BuyukTamsayi buyuk)
{
    const char* bas = bayt.constData();
    qsizetype n = bayt.size();
    const bool bomlu = bom_ile_basliyor(bas, n);
    if (bomlu) {
        if (bom == Bom::Reddet)
            throw OkumaHatasi(OkumaHatasi::Tur::Bom, "JSON metni bir bayt sırası işaretiyle (BOM) başlıyor.");
        bas += 3;
        n -= 3;
    }

    // Declared outside the branch because `bas` may point into it until parsing is done.
    QByteArray donusmus;
    if (kodlama == Kodlama::Kati) {
        const qsizetype konum = gecersiz_utf8_konumu(bas, n);
        if (konum >= 0) {
            // Counts in the caller's bytes, mark included: a bad byte right after the mark has
            // konum 0, asil 3, and is reported as byte 4.
            const qsizetype asil = konum + (bomlu ? 3 : 0);
            throw OkumaHatasi(OkumaHatasi::Tur::Utf8,
                              "JSON metni geçerli UTF-8 değil (" + std::to_string(asil + 1) + ". bayt).");
        }
    } else if (gecersiz_utf8_konumu(bas, n) >= 0) {
        // Malformed sequences become U+FFFD. The round trip through QString is made only when
        // something is wrong, so valid input is parsed without a copy.
        donusmus = QString::fromUtf8(bas, n).toUtf8();
        bas = donusmus.constData();
        n = donusmus.size();
    }

    // After the one mark allowed above, another one is not JSON.
    if (bom_ile_basliyor(bas, n))
        throw OkumaHatasi(OkumaHatasi::Tur::Sozdizimi, "JSON sözdizimi hatalı (1. satır, 1. sütun).");

    return Okuyucu(bas, static_cast<std::size_t>(n), buyuk).hepsi();
}

// Counts nested containers: plain values give 0, an empty array or object 1, and [[1], 2] gives 2.
// It recurses once per level, so its stack use follows the nesting.
int derinlik(const Deger& deger)
{
    if (!deger.is_structured() || deger.empty())
        return deger.is_structured() ? 1 : 0;
    int en = 0;
    for (const auto& oge : deger)
        en = std::max(en, derinlik(oge));
    return en + 1;
}

std::string yaz(const Deger& deger, const YazmaSecenekleri& secenek)
{
    std::string cikti;
    Yazici(cikti, secenek).deger(deger, 0);
    // The closing line end follows the `crlf` choice, like the breaks inside the indented form.
    if (secenek.son_satir)
        cikti += secenek.crlf ? "\r\n" : "\n";
    return cikti;
}

QByteArray yaz_bayt(const Deger& deger, const YazmaSecenekleri& secenek)
{
    const std::string s = yaz(deger, secenek);
    // This constructor copies the bytes, so the result does not depend on the local string.
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// Takes the shortest digits that give the same double back and sets the decimal point itself, in
// the style of Python's repr(). Exponents from -4 to 15 are written out in full; others keep the
// scientific form.
std::string sayi_metni(double x)
{
    if (std::isnan(x))
        return "NaN";
    if (std::isinf(x))
        return x < 0 ? "-Infinity" : "Infinity";

    // Shortest round-trip digits in scientific form: [-]d[.ddd]e(+|-)XX
    char tampon[64];
    // At most 17 digits, two signs, a point and an exponent of three digits are needed, so 64
    // bytes always suffice and the error code is not checked.
    const auto sonuc = std::to_chars(tampon, tampon + sizeof tampon, x, std::chars_format::scientific);
    const std::string bilimsel(tampon, sonuc.ptr);

    std::string isaret;
    std::size_t i = 0;
    // The sign is set aside so that the digit handling sees only digits. -0.0 passes here too and
    // ends as "-0.0".
    if (bilimsel[0] == '-') {
        isaret = "-";
        i = 1;
    }
    const std::size_t e_konum = bilimsel.find('e');
    std::string rakamlar;
    for (std::size_t k = i; k < e_konum; ++k) {
        if (bilimsel[k] != '.')
            rakamlar += bilimsel[k];
    }
    // The substring keeps its sign, which stoi understands: "+02" gives 2 and "-05" gives -5.
    const int us = std::stoi(bilimsel.substr(e_konum + 1));

    // 1.5e-7 has digits "15" and exponent -7, giving "1.5e-07": the exponent is padded to two
    // digits. 1e16 has a single digit and becomes "1e+16" without a point.
    if (us < -4 || us >= 16) {
        std::string s = isaret + rakamlar.substr(0, 1);
        if (rakamlar.size() > 1)
            s += "." + rakamlar.substr(1);
        s += us < 0 ? "e-" : "e+";
        const std::string us_metni = std::to_string(us < 0 ? -us : us);
        if (us_metni.size() < 2)
            s += '0';
        s += us_metni;
        return s;
    }
    // 0.00123 has digits "123" and exponent -3, so 3 - 1 = 2 zeros follow the point.
    if (us < 0)
        return isaret + "0." + std::string(static_cast<std::size_t>(-us - 1), '0') + rakamlar;
    const std::size_t tam_uzunluk = static_cast<std::size_t>(us) + 1;
    // 1200 has digits "12" and exponent 3: four places, hence two zeros and "1200.0". The ".0"
    // makes sayi() read it back as a double and not as an integer.
    if (rakamlar.size() <= tam_uzunluk)
        return isaret + rakamlar + std::string(tam_uzunluk - rakamlar.size(), '0') + ".0";
    // 12.5 has digits "125" and exponent 1, so the point goes after two of them.
    return isaret + rakamlar.substr(0, tam_uzunluk) + "." + rakamlar.substr(tam_uzunluk);
}

// Numbers are compared by value whatever their stored type, so 1 equals 1.0; otherwise the types
// must match, and true does not equal 1. Containers are compared element by element through this
// function, so the same rules hold inside them.
bool esit(const Deger& a, const Deger& b)
{
    using T = Deger::value_t;
    const T ta = a.type(), tb = b.type();
    const bool sayi_a = a.is_number(), sayi_b = b.is_number();

    if (sayi_a && sayi_b) {
        if (ta == T::number_float && tb == T::number_float) {
            // A stored value equals itself: NaN too (writing back the value a
            // block holds is no change).
            const double x = a.get<double>(), y = b.get<double>();
            return x == y || (std::isnan(x) && std::isnan(y));
        }
        if (ta == T::number_float || tb == T::number_float) {
            const Deger& tam = ta == T::number_float ? b : a;
            const double x = (ta == T::number_float ? a : b).get<double>();
            if (tam.type() == T::number_unsigned)
                return tam_esit(tam.get<std::uint64_t>(), x);
            return tam_esit(tam.get<std::int64_t>(), x);
        }
        // Two integers, each signed or unsigned.
        if (ta == T::number_unsigned && tb == T::number_unsigned)
            return a.get<std::uint64_t>() == b.get<std::uint64_t>();
        if (ta == T::number_integer && tb == T::number_integer)
            return a.get<std::int64_t>() == b.get<std::int64_t>();
        const std::uint64_t u = (ta == T::number_unsigned ? a : b).get<std::uint64_t>();
        const std::int64_t i = (ta == T::number_integer ? a : b).get<std::int64_t>();
        // Without the sign test -1 would be cast to 2^64 - 1 and equal that number.
        return i >= 0 && static_cast<std::uint64_t>(i) == u;
    }
    if (ta != tb)
        return false;

    switch (ta) {
    case T::null:
    case T::discarded:
        return true;
    case T::boolean:
        return a.get<bool>() == b.get<bool>();
    case T::string:
        return a.get_ref<const std::string&>() == b.get_ref<const std::string&>();
    case T::array:
        if (a.size() != b.size())
            return false;
        for (std::size_t k = 0; k < a.size(); ++k) {
            if (!esit(a[k], b[k]))
                return false;
        }
        return true;
    case T::object:
        if (a.size() != b.size())
            return false;
        // Member order does not matter. Keys are unique within an object, so equal sizes and every
        // key of `a` found in `b` are enough.
        for (auto it = a.begin(); it != a.end(); ++it) {
            const auto karsi = b.find(it.key());
            if (karsi == b.end() || !esit(it.value(), *karsi))
                return false;
        }
        return true;
    case T::binary:
        return a == b;
    default:
        return false;
    }
}

// Returns a pointer into `kayit`, valid as long as that object is not changed. A key that holds
// null gives a pointer to a null value, while an absent key gives nullptr.
const Deger* bul(const Deger& kayit, const std::string& anahtar)
{
    if (!kayit.is_object())
        return nullptr;
    const auto it = kayit.find(anahtar);
    return it == kayit.end() ? nullptr : &*it;
}

const Deger& alan(const Deger& kayit, const std::string& anahtar)
{
    // Static, so the returned reference outlives the call. Callers cannot tell an absent key from
    // one that holds null; bul() can.
    static const Deger yok;
    const Deger* d = bul(kayit, anahtar);
    return d ? *d : yok;
}

// Strings come back without quotes or escapes and null as empty text; anything else is given as
// flat JSON.
QString metne(const Deger& d)
{
    if (d.is_string())
        return q(d.get_ref<const std::string&>());
    if (d.is_null())
        return {};
    return q(yaz(d, {Bicim::Duz}));
}

// Treats null, false, zero, empty text and empty containers as empty. NaN does not compare equal
// to 0.0 and so counts as filled, as does the text "0".
bool bos_mu(const Deger& d)
{
    switch (d.type()) {
    case Deger::value_t::null:
        return true;
    case Deger::value_t::boolean:
        return !d.get<bool>();
    case Deger::value_t::number_integer:
        return d.get<int64_t>() == 0;
    case Deger::value_t::number_unsigned:
        return d.get<uint64_t>() == 0;
    case Deger::value_t::number_float:
        return d.get<double>() == 0.0;
    case Deger::value_t::string:
        return d.get_ref<const std::string&>().empty();  // a value's empty() is false for every text
    case Deger::value_t::array:
    case Deger::value_t::object:
        return d.empty();
    default:
        return false;
    }
}

// Unlike metne(), a value that is not a string gives an empty result here, even a number or an
// array.
QString metin(const Deger& d)
{
    if (!d.is_string())
        return QString();
    return q(d.get_ref<const std::string&>());
}

}  // namespace nv::json
