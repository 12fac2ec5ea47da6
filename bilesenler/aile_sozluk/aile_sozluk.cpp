// The family dictionary component: the family's Turkish lower case, term list,
// cover fields, block format, unit list and document checks, behind the small
// C contract of aile_sozluk.h. Self-contained: Qt Core and nlohmann-json only.
#include "aile_sozluk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// The data names of the contract.
extern "C" {
// The explicit extern gives these constants external linkage, which a const at namespace scope
// would otherwise lack in C++. baglam_kur repeats the same three words as its fallback, so a
// change here has to be made there as well.
AILE_SOZLUK_DISA extern const char UYARI_DUZEYLERI[] = "[\"tehlike\",\"uyari\",\"dikkat\"]";
AILE_SOZLUK_DISA extern const char GORUNUMLER[] = "[\"teknik_resim\",\"golgeli\",\"fotograf\",\"sema\"]";
// kimlik_deseni compiles this same text, so the exported rule and the checks can't drift apart. It
// asks for b and eight more characters: b12ab34cd fits, while b1234abcd-2 and B12ab34cd don't.
AILE_SOZLUK_DISA extern const char KIMLIK[] = "^b[0-9a-z]{8}$";
}

namespace {

using Json = nlohmann::ordered_json;

// An error of the component with its result kind.
struct Hata {
    // One of the AILE_HATA_ codes; calistir returns it to the caller unchanged and hands over
    // ileti as the result text.
    int tur;
    QString ileti;
};

// Family folder, given by the set-up.
QString& aile_klasoru()
{
    // Empty until aile_sozluk_kur succeeds, which dosya_oku uses as its test for a missing set-up.
    // No lock guards later writes, so the set-up has to be finished before other threads call in.
    static QString k;
    return k;
}

// The copy comes from malloc because aile_sozluk_birak releases it with free; the two must change
// together. The terminator is copied too, but a text may hold null bytes, so the separate length
// is the one to rely on. Gives null when memory runs out.
char* kopya(const std::string& s)
{
    char* p = static_cast<char*>(std::malloc(s.size() + 1));
    if (p)
        std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

// Writes on one line (indent -1) and leaves non-ASCII letters as UTF-8. The replace handler puts
// U+FFFD in place of broken UTF-8; the default handler would throw and lose the whole result.
std::string yaz(const Json& d) { return d.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Deepest nesting of lists and objects read from a file or an argument. Every
// later pass over a value (copies, yaz, the checks) recurses, so a hostile
// file must not reach them unbounded.
constexpr int DERINLIK_SINIRI = 512;

// Not derived from std::exception, so each caller of sinirli_oku must catch it by name. Otherwise
// calistir would report it as an unexpected error with no hint of the nesting.
struct CokDerin {};

// Parses JSON text with nesting bounded by DERINLIK_SINIRI; throws CokDerin
// beyond it and Json::parse_error for broken text.
Json sinirli_oku(const char* bas, const char* son)
{
    // The parser passes the number of containers already open, so the outermost one arrives with
    // 0. Depths 0 to 511 pass, which makes 512 levels, and the start of the 513th throws. Throwing
    // ends the parse at once, whereas returning false would only drop that value and read on.
    const auto denetim = [](int derinlik, Json::parse_event_t olay, Json&) {
        if ((olay == Json::parse_event_t::object_start || olay == Json::parse_event_t::array_start) &&
            derinlik >= DERINLIK_SINIRI)
            throw CokDerin{};
        // True keeps the value; false would silently remove it from the result.
        return true;
    };
    return Json::parse(bas, son, denetim);
}

// UTF-8 to Qt text. Qt's decoder drops a leading byte-order mark; here each
// leading U+FEFF is an ordinary character of the text and is kept (lower case
// keeps lengths).
QString utf8_coz(const char* p, std::size_t n)
{
    // Counts the bytes of the leading marks, three at a time. For EF BB BF EF BB BF 61 it stops at
    // 6, and the result is two U+FEFF followed by "a", three characters in all. bom never exceeds
    // n, so the unsigned subtraction can't wrap.
    std::size_t bom = 0;
    while (n - bom >= 3 && std::memcmp(p + bom, "\xEF\xBB\xBF", 3) == 0)
        bom += 3;
    if (bom == 0)
        return QString::fromUtf8(p, static_cast<qsizetype>(n));
    // The marks are put back by hand and the decoder sees only what follows them, so it finds no
    // mark at its start to drop.
    return QString(static_cast<qsizetype>(bom / 3), QChar(0xFEFF)) +
           QString::fromUtf8(p + bom, static_cast<qsizetype>(n - bom));
}

// Goes through utf8_coz like the arguments do, so a text from a file and the same text from a
// caller decode alike and compare equal.
QString q(const std::string& s) { return utf8_coz(s.data(), s.size()); }
std::string s(const QString& q) { return q.toStdString(); }

// A text argument: its bytes and their length.
struct Girdi {
    // Borrowed from the caller and not freed here. The bytes need no terminator, since the length
    // travels with them.
    const char* p;
    std::size_t n;
};

// A null pointer is refused even with length 0; an empty text is passed as a non-null pointer with
// length 0.
QString girdi(Girdi g)
{
    if (!g.p)
        throw Hata{AILE_HATA_GECERSIZ_DEGER, QStringLiteral("Aile sözlüğüne boş bir değer verildi.")};
    return utf8_coz(g.p, g.n);
}

// Turns parser failures into a Hata whose message names the argument through `ne`. An argument of
// length 0 is not valid JSON, so it ends in the parse_error branch.
Json json_girdi(Girdi g, const char* ne)
{
    if (!g.p)
        throw Hata{AILE_HATA_GECERSIZ_DEGER, QStringLiteral("Aile sözlüğüne boş bir değer verildi.")};
    try {
        return sinirli_oku(g.p, g.p + g.n);
    } catch (const CokDerin&) {
        throw Hata{AILE_HATA_GECERSIZ_DEGER,
                   QStringLiteral("Aile sözlüğüne verilen %1 çok derin iç içe (en çok %2 düzey).")
                       .arg(QString::fromUtf8(ne))
                       .arg(DERINLIK_SINIRI)};
    } catch (const Json::parse_error& h) {
        throw Hata{AILE_HATA_GECERSIZ_DEGER, QStringLiteral("Aile sözlüğüne verilen %1 okunamadı: %2")
                                                 .arg(QString::fromUtf8(ne), QString::fromUtf8(h.what()))};
    }
}

// Runs one operation and turns its outcome into the contract's result.
template <class F>
int calistir(char** sonuc, std::size_t* uzunluk, F&& f)
{
    // Without both output pointers there is nowhere to put a message, so only the code is returned
    // and the operation isn't run.
    if (!sonuc || !uzunluk)
        return AILE_HATA_GECERSIZ_DEGER;
    *sonuc = nullptr;
    *uzunluk = 0;
    int tur = AILE_TAMAM;
    std::string metin;
    // The order of the handlers matters: Json::out_of_range derives from Json::exception, and that
    // and std::bad_alloc derive from std::exception. A base class placed earlier would take the
    // derived errors and change the code returned.
    try {
        metin = f();
    } catch (const Hata& h) {
        tur = h.tur;
        metin = s(h.ileti);
    } catch (const Json::out_of_range& h) {
        tur = AILE_HATA_ANAHTAR_YOK;
        metin = std::string("Aile sözlüğünde beklenen anahtar yok: ") + h.what();
    } catch (const Json::exception& h) {
        tur = AILE_HATA_GECERSIZ_DEGER;
        metin = std::string("Aile sözlüğünde geçersiz değer: ") + h.what();
    } catch (const std::bad_alloc&) {
        tur = AILE_HATA_DIGER;
        metin = "Aile sözlüğü için bellek yetmedi.";
    } catch (const std::exception& h) {
        tur = AILE_HATA_DIGER;
        metin = std::string("Aile sözlüğünde beklenmeyen hata: ") + h.what();
    } catch (...) {
        // Catches thrown types outside std::exception, because callers behind the C interface have
        // no means of catching a C++ exception.
        tur = AILE_HATA_DIGER;
        metin = "Aile sözlüğünde beklenmeyen hata.";
    }
    *sonuc = kopya(metin);
    // The length is set only when the copy exists, so a null pointer always goes with length 0. On
    // failure the same two outputs carry the message, and that text must be released just like a
    // result.
    if (*sonuc)
        *uzunluk = metin.size();
    return tur;
}

// ---------------------------------------------------------------- lower case

QString kucuk_harf(const QString& metin)
{
    // Turkish rules for the two i letters, Unicode's one-to-one mapping for the rest, whatever the
    // system's language: "ISI" becomes "ısı" and "İŞ" becomes "iş". The checks and the unit search
    // use this form as their key, so both sides of a comparison must pass through it.
    QString sonuc;
    sonuc.reserve(metin.size());
    // Walks whole code points, so a letter outside the basic plane isn't seen as two halves that
    // have no lower case of their own.
    for (char32_t c : metin.toUcs4()) {
        if (c == U'I')
            c = 0x0131;
        else if (c == 0x0130)
            c = U'i';
        else
            c = QChar::toLower(c);
        // Such a code point needs two UTF-16 units; the cast in the other branch would cut off its
        // upper bits.
        if (QChar::requiresSurrogates(c)) {
            sonuc.append(QChar(QChar::highSurrogate(c)));
            sonuc.append(QChar(QChar::lowSurrogate(c)));
        } else {
            sonuc.append(QChar(static_cast<char16_t>(c)));
        }
    }
    return sonuc;
}

// ---------------------------------------------------------------- files

Json dosya_oku(const QString& ad)
{
    // The file is read and parsed afresh on every call and nothing is cached, so an edited
    // dictionary takes effect at the next call, and a caller that needs the list repeatedly pays
    // for each reading.
    if (aile_klasoru().isEmpty())
        throw Hata{AILE_HATA_DIGER, QStringLiteral("Aile sözlüğü kurulmadan kullanıldı.")};
    // The name has to be a plain file name within the family folder: "../terimler.json",
    // "alt/terimler.json" and names with a leading dot are refused before the path is built.
    if (ad.isEmpty() || ad.contains(QLatin1Char('/')) || ad.contains(QLatin1Char('\\')) ||
        ad.startsWith(QLatin1Char('.')))
        throw Hata{AILE_HATA_GECERSIZ_DEGER, QStringLiteral("Sözlük dosyası adı geçersiz: ") + ad};
    const QString yol = QDir(aile_klasoru()).filePath(ad);
    QFile f(yol);
    if (!f.open(QIODevice::ReadOnly))
        throw Hata{
            AILE_HATA_GIRDI_CIKTI,
            (f.exists() ? QStringLiteral("Sözlük dosyası okunamadı: ") : QStringLiteral("Sözlük dosyası yok: ")) + yol};
    const QByteArray bayt = f.readAll();
    // readAll returns whatever it managed to get, so a read that breaks off shows only in the
    // error state. Without this test a half-read file would be reported as broken JSON.
    if (f.error() != QFileDevice::NoError)
        throw Hata{AILE_HATA_GIRDI_CIKTI, QStringLiteral("Sözlük dosyası okunamadı: ") + yol};
    Json d;
    try {
        d = sinirli_oku(bayt.constData(), bayt.constData() + bayt.size());
    } catch (const CokDerin&) {
        throw Hata{AILE_HATA_GECERSIZ_DEGER,
                   QStringLiteral("Sözlük dosyası çok derin iç içe (en çok %1 düzey): %2")
                       .arg(QString::number(DERINLIK_SINIRI), yol)};
    } catch (const Json::parse_error& h) {
        // One arg call with both values fills the places in a single pass. With chained calls, a
        // "%2" inside the path would be taken for a place to fill.
        throw Hata{AILE_HATA_GECERSIZ_DEGER,
                   QStringLiteral("Sözlük dosyası bozuk: %1 (%2)").arg(yol, QString::fromUtf8(h.what()))};
    }
    // Callers look up keys straight away, so a valid file whose top level is a list or a plain
    // value is refused here.
    if (!d.is_object())
        throw Hata{AILE_HATA_GECERSIZ_DEGER, QStringLiteral("Sözlük dosyası bir JSON nesnesi değil: ") + yol};
    return d;
}

// A required key of a dictionary file.
const Json& gerekli(const Json& d, const char* anahtar, const QString& dosya)
{
    // Returns a reference into `d`, which therefore has to outlive its use. `dosya` serves only
    // for the message; no file is opened here.
    const auto it = d.find(anahtar);
    if (it == d.end())
        throw Hata{AILE_HATA_ANAHTAR_YOK,
                   QStringLiteral("Sözlük dosyasında '%1' yok: %2").arg(QString::fromUtf8(anahtar), dosya)};
    return *it;
}

// Returns by value on purpose: `l` refers into the local `d`, which is gone once the function
// ends.
Json terim_listesi()
{
    const Json d = dosya_oku(QStringLiteral("terimler.json"));
    const Json& l = gerekli(d, "terimler", QStringLiteral("terimler.json"));
    if (!l.is_array())
        throw Hata{AILE_HATA_GECERSIZ_DEGER, QStringLiteral("Terim listesi bir liste değil.")};
    return l;
}

// Copies the list out of the local document, as terim_listesi does.
Json birim_listesi()
{
    const Json d = dosya_oku(QStringLiteral("birimler.json"));
    const Json& l = gerekli(d, "birimler", QStringLiteral("birimler.json"));
    if (!l.is_array())
        throw Hata{AILE_HATA_GECERSIZ_DEGER, QStringLiteral("Birim listesi bir liste değil.")};
    return l;
}

// ---------------------------------------------------------------- units

QString metin_degeri(const Json& d) { return d.is_string() ? q(d.get<std::string>()) : QString(); }

// The unit record of a spelling, or null.
Json birim_ara(const QString& yazim)
{
    // The list is read before the spelling is looked at, so a missing units file is an error even
    // for a blank spelling.
    const Json liste = birim_listesi();
    const QString temiz = yazim.trimmed();
    if (temiz.isEmpty())
        return Json();
    // Maps each lower-cased spelling to its place in the list. It is rebuilt on every search,
    // since the list itself is freshly read.
    QHash<QString, int> dizin;
    for (size_t i = 0; i < liste.size(); ++i) {
        const Json& b = liste[i];
        if (!b.is_object())
            continue;
        // The "tr" name goes first, then the other spellings. metin_degeri gives an empty text for
        // anything that isn't a string, and the loop below skips those. If two records share a
        // spelling, the earlier record keeps it.
        QStringList adlar{metin_degeri(b.value("tr", Json()))};
        const auto y = b.find("yazimlar");
        if (y != b.end() && y->is_array())
            for (const Json& e : *y)
                adlar.append(metin_degeri(e));
        for (const QString& a : adlar)
            if (!a.isEmpty() && !dizin.contains(kucuk_harf(a)))
                dizin.insert(kucuk_harf(a), static_cast<int>(i));
    }
    // The Turkish reading is tried first and wins when both would match. "MIN" becomes "mın" here;
    // if that isn't found, the second try turns it into "MiN" and then "min".
    auto it = dizin.constFind(kucuk_harf(temiz));
    if (it == dizin.constEnd()) {
        // Written with the Latin capital I (e.g. "MIN", "LITRE").
        QString latin = temiz;
        latin.replace(QLatin1Char('I'), QLatin1Char('i'));
        it = dizin.constFind(kucuk_harf(latin));
    }
    if (it == dizin.constEnd())
        return Json();
    // A copy of the whole record, because `liste` is local.
    return liste[static_cast<size_t>(it.value())];
}

// ---------------------------------------------------------------- checks

const QRegularExpression& yer_tutucu()
{
    // Capture 1 is the kind and capture 2 the argument: {terim:vana} gives "terim" and "vana". The
    // argument may be empty but can't hold a brace, so a match never runs on into the next
    // placeholder. The kind is matched case-sensitively.
    static const QRegularExpression r(QStringLiteral("\\{(alan|terim|doldur):([^{}]*)\\}"));
    return r;
}

const QRegularExpression& kimlik_deseni()
{
    static const QRegularExpression r(QString::fromLatin1(KIMLIK));
    return r;
}

// Elements that aren't texts are passed over without an error, and repeated ones collapse into
// one.
QSet<QString> metin_kumesi(const Json& d, const char* ne)
{
    if (!d.is_array())
        throw Hata{AILE_HATA_GECERSIZ_DEGER,
                   QStringLiteral("Denetime verilen %1 bir liste değil.").arg(QString::fromUtf8(ne))};
    QSet<QString> k;
    for (const Json& e : d)
        if (e.is_string())
            k.insert(q(e.get<std::string>()));
    return k;
}

// A whole number of JSON as a 64-bit value, or none: a fraction, anything
// that is not a number, or an unsigned value beyond the 64-bit range.
std::optional<std::int64_t> tam_sayi(const Json& d)
{
    // This test has to come first, since is_number_integer is also true for unsigned values and a
    // large one would wrap to a negative number. 2 gives 2 and -1 gives -1, while 2.0 and
    // 9223372036854775808 give none.
    if (d.is_number_unsigned()) {
        const std::uint64_t u = d.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (d.is_number_integer())
        return d.get<std::int64_t>();
    return std::nullopt;
}

// A text appears without JSON quotes, anything else as its JSON form, so a problem message can
// quote a value of any type.
QString goster(const Json& d)
{
    if (d.is_string())
        return q(d.get<std::string>());
    return q(yaz(d));
}

// What the checks need besides the value checked.
struct Baglam {
    // Compared exactly as given, without lower-casing.
    QSet<QString> kapak_anahtarlari;
    // Must arrive already in the form kucuk_harf produces: the placeholder's argument is
    // lower-cased before the lookup, but the names in this set are not.
    QSet<QString> terim_adlari;
    Json turler;  // kind -> kind record
    QStringList uyari_duzeyleri;
    QList<std::int64_t> bolum_duzeyleri;
};

// Parses the three arguments in order, so the first faulty one decides the error. Faults in the
// rules end the call with an error, unlike faults in the checked block or document, which become
// entries in the result list.
Baglam baglam_kur(Girdi kapak_anahtarlari, Girdi terim_adlari, Girdi bicim_)
{
    Baglam b;
    b.kapak_anahtarlari = metin_kumesi(json_girdi(kapak_anahtarlari, "kapak anahtarları"), "kapak anahtarları");
    b.terim_adlari = metin_kumesi(json_girdi(terim_adlari, "terim adları"), "terim adları");
    const Json bicim = json_girdi(bicim_, "blok biçimi");
    if (!bicim.is_object())
        throw Hata{AILE_HATA_GECERSIZ_DEGER, QStringLiteral("Blok biçimi bir nesne değil.")};
    const Json& turler = gerekli(bicim, "blok_turleri", QStringLiteral("blok_bicimi.json"));
    if (!turler.is_object())
        throw Hata{AILE_HATA_GECERSIZ_DEGER, QStringLiteral("Blok biçiminin blok türleri bir nesne değil.")};
    b.turler = turler;
    // The level names are the keys of the object. The fallback applies only when it is missing or
    // not an object; an empty object leaves no level accepted.
    const auto u = bicim.find("uyari_duzeyleri");
    if (u != bicim.end() && u->is_object())
        for (auto it = u->begin(); it != u->end(); ++it)
            b.uyari_duzeyleri.append(q(it.key()));
    else
        b.uyari_duzeyleri = {QStringLiteral("tehlike"), QStringLiteral("uyari"), QStringLiteral("dikkat")};
    // Entries that aren't whole numbers are skipped. If none remain, the levels 1 to 3 apply.
    const auto d = bicim.find("bolum_duzeyleri");
    if (d != bicim.end() && d->is_array())
        for (const Json& e : *d)
            if (const auto n = tam_sayi(e))
                b.bolum_duzeyleri.append(*n);
    if (b.bolum_duzeyleri.isEmpty())
        b.bolum_duzeyleri = {1, 2, 3};
    return b;
}

// Every text a block carries: its text in each language, table headings and cells.
QStringList blok_metinleri(const Json& blok)
{
    // `blok` must be an object, because value() throws on other types; both callers test that
    // first. Parts of an unexpected form are skipped, so this can run on a block that already has
    // problems.
    QStringList l;
    const auto ekle = [&l](const Json& d) {
        if (d.is_string())
            l.append(q(d.get<std::string>()));
        else if (d.is_object())
            for (const auto& [k, v] : d.items())
                if (v.is_string())
                    l.append(q(v.get<std::string>()));
    };
    ekle(blok.value("metin", Json()));
    const Json sutunlar = blok.value("sutunlar", Json());
    if (sutunlar.is_array())
        for (const Json& h : sutunlar)
            ekle(h);
    const Json satirlar = blok.value("satirlar", Json());
    if (satirlar.is_array())
        for (const Json& satir : satirlar)
            if (satir.is_array())
                for (const Json& h : satir)
                    ekle(h);
    return l;
}

// Problems of the placeholders in some texts, each text of `on` prefixed.
void yer_tutucu_sorunlari(const QStringList& metinler, const Baglam& b, const QString& on, QStringList& sorunlar)
{
    // Holds the problems reported in this call, so an unknown term in both the Turkish and the
    // English text of a block is listed once. Another block or cover field gets its own call and
    // its own entry.
    QSet<QString> bildirilen;
    for (const QString& m : metinler) {
        auto it = yer_tutucu().globalMatch(m);
        while (it.hasNext()) {
            const auto e = it.next();
            const QString tur = e.captured(1), arg = e.captured(2);
            QString sorun;
            // Terms are compared in lower case, cover keys exactly. The third kind, doldur,
            // matches the pattern but has nothing to be looked up in, so it raises no problem.
            if (tur == QLatin1String("terim") && !b.terim_adlari.contains(kucuk_harf(arg)))
                sorun = on + QStringLiteral("sözlükte olmayan terim '") + arg + QLatin1Char('\'');
            else if (tur == QLatin1String("alan") && !b.kapak_anahtarlari.contains(arg))
                sorun = on + QStringLiteral("bilinmeyen kapak alanı '") + arg + QLatin1Char('\'');
            if (!sorun.isEmpty() && !bildirilen.contains(sorun)) {
                bildirilen.insert(sorun);
                sorunlar.append(sorun);
            }
        }
    }
}

QString blok_kimligi(const Json& blok)
{
    const auto it = blok.find("kimlik");
    if (it == blok.end() || it->is_null())
        return QStringLiteral("?");
    return goster(*it);
}

// Whether a block carries an identifier of the proper form.
bool kimlik_gecerli(const Json& blok)
{
    // An identifier that isn't a string counts as malformed, even if its digits would look right.
    const auto k = blok.find("kimlik");
    return k != blok.end() && k->is_string() && kimlik_deseni().match(q(k->get<std::string>())).hasMatch();
}

// The start of every problem text of a block. "blok <identifier>: " only for
// an identifier of the proper form: readers tie a text that starts with
// "blok" and something shaped like an identifier to that block, so a
// malformed identifier ("b1234abcd-2") is worded so that no block is named
// and the problem stays with the document. `sira` is the block's place in the
// document (0 when it is checked on its own).
QString blok_oneki(const Json& blok, int sira)
{
    if (kimlik_gecerli(blok))
        return QStringLiteral("blok ") + blok_kimligi(blok) + QStringLiteral(": ");
    const auto k = blok.find("kimlik");
    const QString kimlik = k == blok.end() || k->is_null()
                               ? QStringLiteral("kimlik yok")
                               : QStringLiteral("kimlik '") + goster(*k) + QLatin1Char('\'');
    // The third block with the identifier b1234abcd-2 gives "3. blok (kimlik 'b1234abcd-2'): ";
    // checked on its own it gives the same without "3. ".
    return (sira > 0 ? QStringLiteral("%1. blok (").arg(sira) : QStringLiteral("blok (")) + kimlik +
           QStringLiteral("): ");
}

// A section level of the block format, or none for anything else (another
// number, a fraction, a number beyond 64 bits, a text).
std::optional<std::int64_t> bolum_duzeyi(const Json& d, const Baglam& b)
{
    const auto n = tam_sayi(d);
    if (!n || !b.bolum_duzeyleri.contains(*n))
        return std::nullopt;
    return n;
}

// The checks of one block on its own.
QStringList blok_sorunlari(const Json& blok, const Baglam& b, int sira = 0)
{
    // Gathers every problem instead of stopping at the first; only a block that isn't an object
    // ends the check early, as nothing can be looked up in it.
    QStringList sorunlar;
    if (!blok.is_object()) {
        sorunlar.append(QStringLiteral("blok bir JSON nesnesi değil: ") + goster(blok));
        return sorunlar;
    }
    const QString on = blok_oneki(blok, sira);
    if (!kimlik_gecerli(blok))
        sorunlar.append(on + QStringLiteral("kimlik biçimi geçersiz (b ve 8 küçük harf ya da rakam olmalı)"));

    // tur_kaydi stays null when the kind is missing or unknown. The test for required text is then
    // skipped, so one wrong kind doesn't bring a second, misleading problem.
    const auto t = blok.find("tur");
    Json tur_kaydi;
    if (t == blok.end() || !t->is_string() || t->get<std::string>().empty()) {
        sorunlar.append(on + QStringLiteral("blok türü yok"));
    } else {
        const auto kt = b.turler.find(t->get<std::string>());
        if (kt == b.turler.end())
            sorunlar.append(on + QStringLiteral("bilinmeyen blok türü '") + goster(*t) + QLatin1Char('\''));
        else
            tur_kaydi = *kt;
    }
    const QString tur = t != blok.end() ? goster(*t) : QString();

    const Json metin = blok.value("metin", Json());
    if (!metin.is_null() && !metin.is_object())
        sorunlar.append(on + QStringLiteral("metin tr ve en metinleri olan bir nesne değil"));
    // A metin_gerekli that is present but not a boolean makes value() throw, and calistir then
    // reports an invalid value for the whole call.
    if (tur_kaydi.is_object() && tur_kaydi.value("metin_gerekli", false)) {
        // A metin of the wrong form counts as having no Turkish text, so a required text given as
        // a plain string is reported twice: for its form and as empty.
        const Json tr = metin.is_object() ? metin.value("tr", Json()) : Json();
        if (!tr.is_string() || q(tr.get<std::string>()).trimmed().isEmpty())
            sorunlar.append(on + QStringLiteral("Türkçe metin boş"));
    }

    if (tur == QLatin1String("bolum")) {
        // A section without duzey counts as level 1, here and in belge_sorunlari; the two defaults
        // must stay equal. An explicit null is not a missing key and is reported.
        const Json d = blok.value("duzey", Json(1));
        if (!bolum_duzeyi(d, b))
            sorunlar.append(on + QStringLiteral("bölüm düzeyi geçersiz: ") + goster(d));
    } else if (tur == QLatin1String("guvenlik_uyarisi")) {
        // A warning without a level is accepted; only a level that is present and not in the list
        // is a problem.
        const auto u = blok.find("uyari_duzeyi");
        if (u != blok.end() && !(u->is_string() && b.uyari_duzeyleri.contains(q(u->get<std::string>()))))
            sorunlar.append(on + QStringLiteral("uyarı düzeyi tanınmadı: '") + goster(*u) + QLatin1Char('\''));
    } else if (tur == QLatin1String("tablo")) {
        for (const char* alan : {"sutunlar", "satirlar"}) {
            const auto a = blok.find(alan);
            if (a != blok.end() && !a->is_array())
                sorunlar.append(on + QString::fromUtf8(alan) + QStringLiteral(" bir liste değil"));
        }
    }
    const auto baglar = blok.find("baglar");
    if (baglar != blok.end() && !baglar->is_array())
        sorunlar.append(on + QStringLiteral("bağlar bir liste değil"));

    // Runs for every kind, known or not, so bad placeholders show up even in a block with other
    // problems.
    yer_tutucu_sorunlari(blok_metinleri(blok), b, on, sorunlar);
    return sorunlar;
}

QStringList belge_sorunlari(const Json& veri, const Baglam& b)
{
    QStringList sorunlar;
    if (!veri.is_object()) {
        sorunlar.append(QStringLiteral("belge verisi bir JSON nesnesi değil"));
        return sorunlar;
    }

    // Cover: known keys, values of the two accepted forms, placeholders.
    const Json kapak = veri.value("kapak", Json::object());
    // A missing cover was replaced by an empty object above and a null one is tolerated, so
    // neither is reported.
    if (!kapak.is_object() && !kapak.is_null()) {
        sorunlar.append(QStringLiteral("kapak bir JSON nesnesi değil"));
    } else if (kapak.is_object()) {
        for (auto it = kapak.begin(); it != kapak.end(); ++it) {
            const QString anahtar = q(it.key());
            const QString on = QStringLiteral("kapak alanı '") + anahtar + QStringLiteral("': ");
            // An unknown key doesn't end the field's check; the form and the placeholders of its
            // value are still examined.
            if (!b.kapak_anahtarlari.contains(anahtar))
                sorunlar.append(QStringLiteral("kapak alanı tanınmadı: '") + anahtar + QLatin1Char('\''));
            const Json& v = it.value();
            // Accepted are a text, null, or an object whose members are all texts or null,
            // whatever their keys. An empty object passes too.
            bool gecerli = v.is_string() || v.is_null();
            if (v.is_object()) {
                gecerli = true;
                for (const auto& [dil, m] : v.items())
                    if (!m.is_string() && !m.is_null())
                        gecerli = false;
            }
            if (!gecerli)
                sorunlar.append(on + QStringLiteral("değer ne metin ne tr ve en metinleri olan bir nesne"));
            QStringList metinler;
            if (v.is_string())
                metinler.append(q(v.get<std::string>()));
            else if (v.is_object())
                for (const auto& [dil, m] : v.items())
                    if (m.is_string())
                        metinler.append(q(m.get<std::string>()));
            yer_tutucu_sorunlari(metinler, b, on, sorunlar);
        }
    }

    const auto g = veri.find("gecmis");
    if (g != veri.end() && !g->is_array() && !g->is_null())
        sorunlar.append(QStringLiteral("geçmiş bir liste değil"));

    // Live blocks: each on its own, identifiers unique, section levels in steps.
    const Json bloklar = veri.value("bloklar", Json::array());
    // A missing list counts as empty, but a null one is reported here. Without a list there is
    // nothing more to check, so the problems found so far are returned.
    if (!bloklar.is_array()) {
        sorunlar.append(QStringLiteral("bloklar bir liste değil"));
        return sorunlar;
    }
    // The second set limits a repeated identifier to one report: with three blocks of the same
    // identifier, only the second brings the problem.
    QSet<QString> gorulen, tekrar_bildirilen;
    std::int64_t onceki_duzey = 0;  // 0: no section yet
    int sira = 0;
    for (const Json& blok : bloklar) {
        // Counts broken entries too, so the number in a message is the entry's real place in the
        // list.
        ++sira;
        if (!blok.is_object()) {
            sorunlar.append(QStringLiteral("%1. blok bir JSON nesnesi değil").arg(sira));
            continue;
        }
        sorunlar.append(blok_sorunlari(blok, b, sira));
        const QString kimlik = blok_kimligi(blok);
        const QString on = blok_oneki(blok, sira);
        if (gorulen.contains(kimlik)) {
            if (!tekrar_bildirilen.contains(kimlik)) {
                tekrar_bildirilen.insert(kimlik);
                sorunlar.append(on + QStringLiteral("aynı kimlik birden çok blokta"));
            }
        } else {
            gorulen.insert(kimlik);
        }
        // Only a valid level counts: an invalid one is reported above and
        // leaves the previous level as it was.
        if (blok.value("tur", Json()) == "bolum") {
            // After level 1, level 2 passes (2 - 1 is not above 1) and level 3 is a jump (3 - 1 is
            // above 1). Before the first section the previous level is 0, so only level 1 can open
            // without a jump. Going back up, as from 3 to 1, is accepted.
            if (const auto d = bolum_duzeyi(blok.value("duzey", Json(1)), b)) {
                const std::int64_t duzey = *d;
                // duzey > onceki_duzey + 1, put so that nothing overflows.
                if (duzey > onceki_duzey && duzey - 1 > onceki_duzey)
                    sorunlar.append(on + (onceki_duzey == 0
                                              ? QStringLiteral("bölüm düzeyi %1 atlıyor (önünde bölüm yok)").arg(duzey)
                                              : QStringLiteral("bölüm düzeyi %1 atlıyor (önceki bölüm düzeyi %2)")
                                                    .arg(duzey)
                                                    .arg(onceki_duzey)));
                // Taken over even after a jump, so the sequence 1, 3, 4 brings one problem, for
                // the 3, and not another for the 4.
                onceki_duzey = duzey;
            }
        }
    }
    return sorunlar;
}

// Starts from an explicit array so that no problems are written as "[]"; a default Json would come
// out as "null".
Json liste(const QStringList& l)
{
    Json d = Json::array();
    for (const QString& m : l)
        d.push_back(s(m));
    return d;
}

// Terms named by {terim:…} anywhere in the document's blocks and cover.
QSet<QString> kullanilan_terimler(const Json& veri)
{
    // Raises no problems of its own: parts of the wrong form are passed over. The terms are stored
    // in lower case, the form in which kullanilmayanlar looks them up.
    QSet<QString> k;
    QStringList metinler;
    if (veri.is_object()) {
        const Json bloklar = veri.value("bloklar", Json::array());
        if (bloklar.is_array())
            for (const Json& b : bloklar)
                if (b.is_object())
                    metinler.append(blok_metinleri(b));
        const Json kapak = veri.value("kapak", Json::object());
        if (kapak.is_object())
            for (const auto& [a, v] : kapak.items()) {
                if (v.is_string())
                    metinler.append(q(v.get<std::string>()));
                else if (v.is_object())
                    for (const auto& [d, m] : v.items())
                        if (m.is_string())
                            metinler.append(q(m.get<std::string>()));
            }
    }
    for (const QString& m : metinler) {
        auto it = yer_tutucu().globalMatch(m);
        while (it.hasNext()) {
            const auto e = it.next();
            if (e.captured(1) == QLatin1String("terim"))
                k.insert(kucuk_harf(e.captured(2)));
        }
    }
    return k;
}

}  // namespace

// ---------------------------------------------------------------- the contract

extern "C" {

// Must succeed before any operation that reads a dictionary file. On success the text is empty but
// still allocated, so it has to be released as well. A failed call leaves an earlier folder in
// place.
AILE_SOZLUK_DISA int aile_sozluk_kur(const char* aile, size_t aile_uzunlugu, char** hata, size_t* uzunluk)
{
    return calistir(hata, uzunluk, [&]() -> std::string {
        const QString klasor = girdi({aile, aile_uzunlugu});
        if (!QFileInfo(klasor).isDir())
            throw Hata{AILE_HATA_GIRDI_CIKTI, QStringLiteral("Aile klasörü yok: ") + klasor};
        // Stored as an absolute path, so a later change of the working directory doesn't move the
        // dictionary.
        aile_klasoru() = QDir(klasor).absolutePath();
        return std::string();
    });
}

// Every text handed out by this component goes back through here, as the caller may use a
// different C runtime. Null is allowed, since free ignores it.
AILE_SOZLUK_DISA void aile_sozluk_birak(char* metin) { std::free(metin); }

AILE_SOZLUK_DISA int kucuk(const char* metin, size_t metin_uzunlugu, char** sonuc, size_t* uzunluk)
{
    return calistir(sonuc, uzunluk, [&] { return s(kucuk_harf(girdi({metin, metin_uzunlugu}))); });
}

AILE_SOZLUK_DISA int terimler(char** sonuc, size_t* uzunluk)
{
    return calistir(sonuc, uzunluk, [&] { return yaz(terim_listesi()); });
}

AILE_SOZLUK_DISA int kapak_alanlari(char** sonuc, size_t* uzunluk)
{
    return calistir(sonuc, uzunluk, [&] {
        const Json d = dosya_oku(QStringLiteral("kapak_alanlari.json"));
        const Json& a = gerekli(d, "alanlar", QStringLiteral("kapak_alanlari.json"));
        if (!a.is_object())
            throw Hata{AILE_HATA_GECERSIZ_DEGER, QStringLiteral("Kapak alanları bir nesne değil.")};
        // ordered_json keeps the keys as they stand in the file, so the caller receives the fields
        // in the file's order.
        return yaz(a);
    });
}

// Problems found in the block are a normal result: the call returns AILE_TAMAM with a JSON list,
// "[]" when there are none. An error code means that an argument was unusable. The rules are
// parsed before the block, so their errors come first.
AILE_SOZLUK_DISA int blok_denetimi(const char* blok, size_t blok_uzunlugu, const char* kapak_anahtarlari,
                                   size_t kapak_uzunlugu, const char* terim_adlari, size_t terim_uzunlugu,
                                   const char* bicim, size_t bicim_uzunlugu, char** sonuc, size_t* uzunluk)
{
    return calistir(sonuc, uzunluk, [&] {
        const Baglam b = baglam_kur({kapak_anahtarlari, kapak_uzunlugu}, {terim_adlari, terim_uzunlugu},
                                    {bicim, bicim_uzunlugu});
        return yaz(liste(blok_sorunlari(json_girdi({blok, blok_uzunlugu}, "blok"), b)));
    });
}

// Works like blok_denetimi but for the whole document, so problems between blocks, such as
// repeated identifiers and jumps in level, appear only here.
AILE_SOZLUK_DISA int belge_denetimi(const char* veri, size_t veri_uzunlugu, const char* kapak_anahtarlari,
                                    size_t kapak_uzunlugu, const char* terim_adlari, size_t terim_uzunlugu,
                                    const char* bicim, size_t bicim_uzunlugu, char** sonuc, size_t* uzunluk)
{
    return calistir(sonuc, uzunluk, [&] {
        const Baglam b = baglam_kur({kapak_anahtarlari, kapak_uzunlugu}, {terim_adlari, terim_uzunlugu},
                                    {bicim, bicim_uzunlugu});
        return yaz(liste(belge_sorunlari(json_girdi({veri, veri_uzunlugu}, "belge verisi"), b)));
    });
}

AILE_SOZLUK_DISA int kapak_degeri(const char* deger, size_t deger_uzunlugu, const char* dil, size_t dil_uzunlugu,
                                  char** sonuc, size_t* uzunluk)
{
    return calistir(sonuc, uzunluk, [&] {
        const Json d = json_girdi({deger, deger_uzunlugu}, "kapak değeri");
        // Read before the value's form is examined, so a null `dil` is an error even for a plain
        // text that needs no language.
        const std::string kod = s(girdi({dil, dil_uzunlugu}));
        if (d.is_null())
            return std::string();
        if (d.is_string())
            return d.get<std::string>();
        if (d.is_object()) {
            const auto metni = [&d](const std::string& k) {
                const auto it = d.find(k);
                return it == d.end() || it->is_null() ? QString() : goster(*it);
            };
            // A text of blanks counts as missing: {"tr":"Pompa","en":" "} asked for "en" gives
            // "Pompa". If "tr" is missing too, the result is empty, not an error.
            const QString o = metni(kod);
            if (!o.trimmed().isEmpty())
                return s(o);
            return s(metni("tr"));
        }
        return yaz(d);
    });
}

// The result is the parsed content written anew on one line, not the file's own bytes, so its
// spacing is lost.
AILE_SOZLUK_DISA int oku(const char* dosya_adi, size_t ad_uzunlugu, char** sonuc, size_t* uzunluk)
{
    return calistir(sonuc, uzunluk, [&] { return yaz(dosya_oku(girdi({dosya_adi, ad_uzunlugu}))); });
}

AILE_SOZLUK_DISA int kullanilmayanlar(const char* veri, size_t veri_uzunlugu, char** sonuc, size_t* uzunluk)
{
    return calistir(sonuc, uzunluk, [&] {
        const QSet<QString> kullanilan = kullanilan_terimler(json_girdi({veri, veri_uzunlugu}, "belge verisi"));
        QStringList l;
        // Gives the terms in the list's order and in their own spelling; lower case serves only
        // for the comparison. An entry that isn't an object makes value() throw and ends the call
        // with an invalid value.
        for (const Json& t : terim_listesi()) {
            const QString tr = metin_degeri(t.value("tr", Json()));
            if (!tr.isEmpty() && !kullanilan.contains(kucuk_harf(tr)))
                l.append(tr);
        }
        return yaz(liste(l));
    });
}

AILE_SOZLUK_DISA int birimler(char** sonuc, size_t* uzunluk)
{
    return calistir(sonuc, uzunluk, [&] { return yaz(birim_listesi()); });
}

// An unknown or blank spelling is not an error: the result is the text "null" with AILE_TAMAM, so
// callers have to test for it.
AILE_SOZLUK_DISA int birim_bul(const char* yazim, size_t yazim_uzunlugu, char** sonuc, size_t* uzunluk)
{
    return calistir(sonuc, uzunluk, [&] { return yaz(birim_ara(girdi({yazim, yazim_uzunlugu}))); });
}

// Falls back to the caller's own text, surrounding blanks included, when the unit is unknown or
// has no spelling in that language. `dil` is used directly as a key of the unit record.
AILE_SOZLUK_DISA int birim_yazimi(const char* yazim, size_t yazim_uzunlugu, const char* dil, size_t dil_uzunlugu,
                                  char** sonuc, size_t* uzunluk)
{
    return calistir(sonuc, uzunluk, [&] {
        const QString y = girdi({yazim, yazim_uzunlugu});
        const std::string kod = s(girdi({dil, dil_uzunlugu}));
        const Json b = birim_ara(y);
        if (b.is_object()) {
            const auto it = b.find(kod);
            if (it != b.end() && it->is_string() && !it->get<std::string>().empty())
                return it->get<std::string>();
        }
        return s(y);
    });
}

}  // extern "C"
