/*
 * Turns template files into new documents in two separate stages. Reading takes an identifier,
 * maps it to one file in the template folder and accepts the parsed JSON only if it proves to be
 * that template. Building takes JSON data from any source, touches no file and fills a document
 * from it block by block. Nothing is cached between calls, so listing the names reads every
 * template file again. Template faults found while reading raise TaslakHatasi, whereas faults in
 * data handed to the builder raise standard exceptions.
 */
#include "nv/taslak.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "nv/dosya.h"
#include "nv/metin.h"
#include "nv/platform.h"

namespace nv::taslak {

// belge_kur copies only fields named here, so a new block field is dropped from templates until it
// is added. `tur` and `metin` belong to the list but are skipped there, because blok_ekle takes
// them as arguments of their own.
const QStringList BLOK_ALANLARI{
    QStringLiteral("tur"),      QStringLiteral("metin"),    QStringLiteral("uyari_duzeyi"),
    QStringLiteral("duzey"),    QStringLiteral("gorunum"),  QStringLiteral("baglar"),
    QStringLiteral("sutunlar"), QStringLiteral("satirlar"), QStringLiteral("genislikler"),
};

namespace {

// A template identifier: lower-case ASCII letters, digits 0-9 and the
// underscore, nothing else (not even a final line end).
const QRegularExpression& kimlik_kurali()
{
    static const QRegularExpression r(QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9_]+")));
    return r;
}

const QString UZANTI = QStringLiteral(".json");

// Python's truth of a JSON value.
bool dogru_mu(const Deger& d)
{
    // Null, false, 0, 0.0, "", [] and {} count as false; the text "0" and the list [0] are true.
    switch (d.type()) {
    case Deger::value_t::null:
        return false;
    case Deger::value_t::boolean:
        return d.get<bool>();
    case Deger::value_t::number_integer:
        return d.get<int64_t>() != 0;
    case Deger::value_t::number_unsigned:
        return d.get<uint64_t>() != 0;
    case Deger::value_t::number_float:
        return d.get<double>() != 0.0;
    case Deger::value_t::string:
    case Deger::value_t::array:
    case Deger::value_t::object:
        return !d.empty();
    default:
        return true;
    }
}

// The value under `anahtar`; a missing key is the caller's error.
const Deger& gerekli(const Deger& kayit, const char* anahtar, const QString& ne)
{
    const auto it = kayit.find(anahtar);
    // A key that is present with the value null passes; only absence throws.
    if (it == kayit.end())
        throw std::out_of_range(
            (ne + QStringLiteral(" '") + QLatin1String(anahtar) + QStringLiteral("' anahtarı yok.")).toStdString());
    return *it;
}

}  // namespace

QString KLASOR() { return QDir(platform::program_klasoru()).filePath(QStringLiteral("nv/veri/taslaklar")); }

Deger oku(const QString& kimlik)
{
    // This must come before the path is built, since the identifier becomes a file name: "../x" is
    // refused here because dots and slashes are outside the pattern.
    if (kimlik.isEmpty() || !kimlik_kurali().match(kimlik).hasMatch())
        throw TaslakHatasi(QStringLiteral("Geçersiz taslak kimliği: ") + metin::repr(kimlik));

    const QString yol = QDir(KLASOR()).filePath(kimlik + UZANTI);
    const QFileInfo bilgi(yol);
    if (!bilgi.exists() || !bilgi.isFile())
        throw TaslakHatasi(QStringLiteral("Taslak bulunamadı: ") + kimlik);

    Deger t = json::oku(dosya::oku(yol));

    const auto tanimadi = [&] { return TaslakHatasi(QStringLiteral("Taslak dosyası tanınmadı: ") + kimlik); };
    if (!t.is_object())
        throw tanimadi();
    const auto bicim = t.find("bicim");
    if (bicim == t.end() || !json::esit(*bicim, Deger(BICIM)))
        throw tanimadi();
    const auto k = t.find("kimlik");
    // The file must name itself as requested: a copy saved as b.json that still holds the
    // identifier "a" is refused.
    if (k == t.end() || !k->is_string() || json::q(k->get<std::string>()) != kimlik)
        throw tanimadi();
    return t;
}

QStringList kimlikler()
{
    const QString klasor = KLASOR();
    const QFileInfo bilgi(klasor);
    // QDir::entryList gives an empty list for a missing or unreadable folder, so without these
    // tests a failure would look like a folder without templates.
    if (!bilgi.exists())
        throw dosya::DosyaHatasi(dosya::DosyaHatasi::Tur::Yok, klasor,
                                 QStringLiteral("Taslak klasörü bulunamadı: ") + klasor);
    if (!bilgi.isDir() || !bilgi.isReadable())
        throw dosya::DosyaHatasi(dosya::DosyaHatasi::Tur::Genel, klasor,
                                 QStringLiteral("Taslak klasörü okunamadı: ") + klasor);

    QStringList l;
    const QStringList girdiler = QDir(klasor).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    // Only the ending is tested: "x.JSON" is left out, while a folder called "x.json" is listed
    // and refused later by oku.
    for (const QString& ad : girdiler)
        if (ad.endsWith(UZANTI, Qt::CaseSensitive))
            l.append(ad.chopped(UZANTI.size()));
    // Code-point order (UTF-16 order differs above the surrogates).
    std::sort(l.begin(), l.end(), [](const QString& a, const QString& b) { return a.toUcs4() < b.toUcs4(); });
    return l;
}

QList<QPair<QString, Deger>> adlar()
{
    QList<QPair<QString, Deger>> l;
    for (const QString& kimlik : kimlikler()) {
        const Deger t = oku(kimlik);
        const auto ad = t.find("ad");
        if (ad == t.end())
            throw TaslakHatasi(QStringLiteral("Taslağın adı yok: ") + kimlik);
        l.append({kimlik, *ad});
    }
    return l;
}

belge::Belge belge_kur(const Deger& t)
{
    if (!t.is_object())
        throw std::invalid_argument("Taslak verisi bir JSON nesnesi değil.");
    const QString taslak = QStringLiteral("Taslakta");
    const Deger& tur = gerekli(t, "tur", taslak);
    const Deger& bloklar = gerekli(t, "bloklar", taslak);
    if (!bloklar.is_array())
        throw std::invalid_argument("Taslağın blok listesi bir liste değil.");

    belge::Belge b;
    b.tur = json::metin(tur);

    const auto kapak = t.find("kapak");
    // A cover that counts as false, such as null or "", becomes an empty object; other values are
    // copied as they are.
    b.kapak = (kapak != t.end() && dogru_mu(*kapak)) ? *kapak : Deger::object();

    const auto qr = t.find("qr");
    b.qr = qr != t.end() ? json::metin(*qr) : QString();

    const auto icindekiler = t.find("icindekiler");
    // A key that is present decides, even when null (no contents list). Only a missing key falls
    // back to the document type.
    b.icindekiler = icindekiler != t.end() ? dogru_mu(*icindekiler) : b.tur == QLatin1String("kullanim_kilavuzu");

    int sira = 0;
    for (const Deger& x : bloklar) {
        ++sira;
        if (!x.is_object())
            throw std::invalid_argument(QStringLiteral("Taslağın %1. bloğu bir JSON nesnesi değil.")
                                            .arg(sira)
                                            .toStdString());
        const Deger& blok_turu = gerekli(x, "tur", QStringLiteral("Taslağın %1. bloğunda").arg(sira));
        // Absent fields stay absent instead of becoming null, and keys outside the list, such as a
        // block's own `kimlik`, are not carried over.
        Deger alanlar = Deger::object();
        for (const QString& ad : BLOK_ALANLARI) {
            if (ad == QLatin1String("tur") || ad == QLatin1String("metin"))
                continue;
            const auto it = x.find(json::s(ad));
            if (it != x.end())
                alanlar[json::s(ad)] = *it;
        }
        const auto metin_ = x.find("metin");
        b.blok_ekle(json::metin(blok_turu), std::nullopt, metin_ != x.end() ? *metin_ : Deger(), alanlar);
    }

    // Set without condition, so a template with no blocks also gives a document marked as changed.
    b.degisti_mi = true;
    return b;
}

// oku does not check for `tur` or `bloklar`, so the standard exceptions of belge_kur can come out
// of here too.
belge::Belge yeni_belge(const QString& kimlik) { return belge_kur(oku(kimlik)); }

}  // namespace nv::taslak
