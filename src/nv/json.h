// JSON values and their text forms.
//
// The value type keeps key order (a repeated key keeps its first place and
// takes the later value) and keeps integers apart from fractions. The writer
// produces exactly the bytes of Python's json.dumps in the forms this program
// and its siblings exchange.
#pragma once

#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace nv::json {

using Deger = nlohmann::ordered_json;

// A JSON text that cannot be read: broken syntax, invalid UTF-8, a refused BOM.
class OkumaHatasi : public std::runtime_error {
public:
    enum class Tur { Sozdizimi, Utf8, Bom };
    OkumaHatasi(Tur tur, const std::string& ileti) : std::runtime_error(ileti), tur_(tur) {}
    Tur tur() const { return tur_; }

private:
    Tur tur_;
};

enum class Kodlama {
    Kati,      // invalid UTF-8 is an error
    Hosgoren,  // invalid bytes become U+FFFD
};

enum class Bom {
    Reddet,  // a leading UTF-8 byte-order mark is an error
    Atla,    // a leading UTF-8 byte-order mark is skipped
};

// Deepest nesting of arrays and objects that oku accepts.
inline constexpr int DERINLIK_SINIRI = 512;

// Integers that no 64-bit type holds.
enum class BuyukTamsayi {
    Reddet,  // a reading error
    Sinir,   // read as the nearest 64-bit integer: still an integer, and on the
             // same side of every 64-bit number (for readers that only ask
             // whether a number is whole and compare it with small ones)
};
// Nesting depth of a value: 0 for a scalar, 1 for a flat list or map.
// oku accepts values up to DERINLIK_SINIRI.
int derinlik(const Deger& deger);

// Reads one JSON value from UTF-8 bytes. Throws OkumaHatasi.
Deger oku(const QByteArray& bayt, Kodlama kodlama = Kodlama::Kati, Bom bom = Bom::Reddet,
          BuyukTamsayi buyuk = BuyukTamsayi::Reddet);

// Writer forms, named after the Python call whose bytes they reproduce.
enum class Bicim {
    Girintili,   // json.dumps(v, ensure_ascii=False, indent=1)
    Duz,         // json.dumps(v, ensure_ascii=False)
    DuzSirali,   // json.dumps(v, ensure_ascii=False, sort_keys=True)
};

struct YazmaSecenekleri {
    Bicim bicim = Bicim::Girintili;
    bool crlf = false;          // line ends as CR LF (only the indented form has line ends)
    bool son_satir = false;     // append one final line end
};

// UTF-8 text of a value; never throws for values built from valid UTF-8.
std::string yaz(const Deger& deger, const YazmaSecenekleri& secenek = {});
QByteArray yaz_bayt(const Deger& deger, const YazmaSecenekleri& secenek = {});

// Python's repr of a float, as json.dumps writes numbers (1.0, 1e+16, 1e-05);
// NaN and the infinities give "NaN", "Infinity", "-Infinity".
std::string sayi_metni(double x);

// Value equality as the document model means it: objects compare regardless of
// key order, lists in order, numbers by value (1 equals 1.0; NaN equals NaN, so
// that a stored value equals itself), true/false only with themselves.
bool esit(const Deger& a, const Deger& b);

// A map's entry: a pointer to it, or null when the value is no map or lacks
// the key; and the same as a value, a null value then.
const Deger* bul(const Deger& kayit, const std::string& anahtar);
const Deger& alan(const Deger& kayit, const std::string& anahtar);

// The text form of a value that should be a text: a text as it is, null as
// the empty text, anything else in its compact JSON form.
QString metne(const Deger& d);

// A value that counts as false: null, false, zero, an empty text, list or map.
bool bos_mu(const Deger& d);

// Conversions between Qt text and the UTF-8 strings held by values.
// Leading U+FEFF characters are part of the text and are kept, every one.
QString q(const std::string& s);
inline std::string s(const QString& q) { return q.toStdString(); }

// The text of a string value; an empty text for anything else.
QString metin(const Deger& d);

}  // namespace nv::json
