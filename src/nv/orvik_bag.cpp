/*
 * Finds what an idea folder holds for this program and which idea a document belongs to. The path
 * helpers at the top serve the rest: devir_yolu and urun_klasoru build the two locations, oku
 * turns the hand-over file into a record whose `durum` tells how far to use it, and belgeler lists
 * the documents whose number acilis turns into a decision. belgenin_fikri goes the other way, from
 * a document's path up to its idea folder.
 */
#include "nv/orvik_bag.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "nv/dosya.h"
#include "nv/metin.h"
#include "nv/nv.h"

namespace nv::orvik_bag {

using json::Deger;

namespace {

const QChar AYRAC = QLatin1Char('/');

// Path join: one separator between the parts, none added after a trailing one.
QString birlestir(const QString& a, const QString& b)
{
    // An empty first part gives the second alone, so a relative name does not become one at the
    // root: "" and "nuvel" give "nuvel", not "/nuvel".
    if (a.isEmpty() || a.endsWith(AYRAC))
        return a + b;
    return a + AYRAC + b;
}

// The last component of a path after normalising it: repeated and trailing
// separators, "." and ".." resolved.
QString son_ad(const QString& yol)
{
    const QString temiz = QDir::cleanPath(yol);
    // Without a separator lastIndexOf gives -1 and the whole text is kept; "/a/b/" is cleaned to
    // "/a/b" and gives "b", while "/" gives the empty text.
    return temiz.mid(temiz.lastIndexOf(AYRAC) + 1);
}

// The path case rule: the simple (not Turkish) lower-case mapping of every
// code point, so that I folds to i and the dotless ı stays ı.
QString katla(const QString& s)
{
    QList<uint> kod = s.toUcs4();
    for (uint& c : kod)
        c = QChar::toLower(static_cast<char32_t>(c));
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(kod.constData()), kod.size());
}

// Whether the file's `bicim` is a newer format than ours; none when it is no
// JSON integer (a fraction, an exponent, a text, true or false).
std::optional<bool> yeni_mi(const Deger* bicim)
{
    if (!bicim)
        return std::nullopt;
    // Must come before the signed test: is_number_integer is also true for unsigned values, and
    // one above the int64_t range would be misread there. With BICIM at 1, a 2 is newer, while 1
    // and -3 are not.
    if (bicim->is_number_unsigned())
        return bicim->get<uint64_t>() > static_cast<uint64_t>(BICIM);
    if (bicim->is_number_integer())
        return bicim->get<int64_t>() > BICIM;
    return std::nullopt;
}

}  // namespace

QString devir_yolu(const QString& fikir_klasoru)
{
    return birlestir(birlestir(fikir_klasoru, DEVIR_KLASORU), URUN + QStringLiteral(".json"));
}

QString urun_klasoru(const QString& fikir_klasoru) { return birlestir(fikir_klasoru, URUN); }

QString _metin(const Deger* x)
{
    return x && x->is_string() ? metin::kirp(json::q(x->get_ref<const std::string&>())) : QString();
}

IdeaHandover oku(const QString& fikir_klasoru)
{
    IdeaHandover h;
    // Set before the first return, so a missing or unusable file still yields the folder's name as
    // identifier.
    h.fikir.kimlik = son_ad(fikir_klasoru);

    const QString yol = devir_yolu(fikir_klasoru);
    if (!QFileInfo(yol).isFile())
        return h;

    const QString ad = URUN + QStringLiteral(".json");
    Deger v;
    try {
        v = json::oku(dosya::oku(yol), json::Kodlama::Kati, json::Bom::Atla, json::BuyukTamsayi::Sinir);
    } catch (const std::exception& e) {
        h.durum = BOZUK;
        h.sorun = ad + QStringLiteral(" okunamadı: ") + QString::fromUtf8(e.what());
        return h;
    }
    const auto yeni = yeni_mi(json::bul(v, "bicim"));
    // A newer format number is not refused here: the file is read by the same keys and
    // `yeni_bicim` tells the caller.
    if (!v.is_object() || !yeni) {
        h.durum = BOZUK;
        h.sorun = ad + QStringLiteral(" Orvik devir dosyası değil");
        return h;
    }

    h.durum = TAMAM;
    h.yeni_bicim = *yeni;
    h.kaynak = _metin(json::bul(v, "kaynak"));
    h.tarih = _metin(json::bul(v, "tarih"));

    const Deger& fikir = json::alan(v, "fikir");
    const QString kimlik = _metin(json::bul(fikir, "kimlik"));
    if (!kimlik.isEmpty())
        h.fikir.kimlik = kimlik;
    h.fikir.baslik = _metin(json::bul(fikir, "baslik"));

    const Deger& cevaplar = json::alan(v, "cevaplar");
    if (cevaplar.is_array()) {
        for (const Deger& c : cevaplar) {
            const QString metin_ = _metin(json::bul(c, "metin"));
            // An answer without text is left out, so every entry of `cevaplar` has a non-empty
            // `metin`.
            if (!c.is_object() || metin_.isEmpty())
                continue;
            IdeaAnswer a;
            a.soru = _metin(json::bul(c, "soru"));
            a.soru_metni = _metin(json::bul(c, "soru_metni"));
            if (a.soru_metni.isEmpty())
                a.soru_metni = a.soru;
            a.metin = metin_;
            h.cevaplar.append(a);
        }
    }
    return h;
}

QStringList belgeler(const QString& fikir_klasoru)
{
    const QString klasor = urun_klasoru(fikir_klasoru);
    const QFileInfo bilgi(klasor);
    if (!bilgi.isDir())
        return {};
    QDir d(klasor);
    // An unreadable folder must differ from an empty one; an empty list here would make acilis
    // answer "yeni" for an idea that may have documents.
    if (!d.isReadable())
        throw dosya::DosyaHatasi(dosya::DosyaHatasi::Tur::Genel, klasor,
                                 QStringLiteral("Klasör okunamadı: ") + klasor);

    QStringList yollar;
    const QStringList adlar =
        d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QString& ad : adlar) {
        if (!ad.toLower().endsWith(nv::UZANTI))
            continue;
        const QString yol = birlestir(klasor, ad);
        // Drops folders whose name happens to end in the suffix.
        if (QFileInfo(yol).isFile())
            yollar << yol;
    }
    // UTF-8 byte order is code-point order.
    std::sort(yollar.begin(), yollar.end(),
              [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
    return yollar;
}

IdeaOpening acilis(const QString& fikir_klasoru)
{
    const QStringList l = belgeler(fikir_klasoru);
    if (l.size() == 1)
        return {QStringLiteral("ac"), l};
    if (l.size() > 1)
        return {QStringLiteral("sec"), l};
    return {QStringLiteral("yeni"), {}};
}

bool fikir_mi(const QString& klasor)
{
    // With an empty folder the joined paths would be relative, and the test would look in the
    // current directory.
    if (klasor.isEmpty())
        return false;
    return QFileInfo(birlestir(klasor, FIKIR_DOSYASI)).isFile() || QFileInfo(devir_yolu(klasor)).isFile();
}

std::optional<QString> belgenin_fikri(const QString& belge_yolu, const QString& fikir_kimligi)
{
    if (belge_yolu.isEmpty() || fikir_kimligi.isEmpty())
        return std::nullopt;
    const QString mutlak = QDir::cleanPath(QDir::current().absoluteFilePath(belge_yolu));
    const QString urun = QFileInfo(mutlak).path();
    // For "/x/Pompa/nuvel/a.tnvl" the parent is "/x/Pompa/nuvel"; its last part must be URUN, and
    // the folder above it, "/x/Pompa", is the candidate.
    if (katla(son_ad(urun)) != katla(URUN))
        return std::nullopt;
    const QString fikir = QFileInfo(urun).path();
    const QString ad = son_ad(fikir);
    if (ad == fikir_kimligi || katla(ad) == katla(fikir_kimligi))
        return fikir;
    return std::nullopt;
}

}  // namespace nv::orvik_bag
