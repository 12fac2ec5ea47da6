/*
 * Finds the JSON summary that belongs to a PDF report and reduces it to one flat record. oku
 * derives the summary's path, reads it, checks its format tag and then compares the digest it
 * declares with that of the report; only after these checks are values taken. Each failed check
 * returns early with a state and a message in the same record, so callers get one shape in every
 * case. The path walk and the text helper turn missing or wrongly typed members into null or empty
 * text, which lets the value part run without further checks.
 */
#include "nv/vemko_bag.h"

#include <QFileInfo>

#include "nv/dosya.h"
#include "nv/kaynak.h"
#include "nv/metin.h"

namespace nv::vemko_bag {

namespace {

// Pushing the steps one by one gives an array for any number of them; a braced Deger with a single
// element may come out as that element instead of a list.
Deger yol_(std::initializer_list<Deger> adimlar)
{
    Deger y = Deger::array();
    for (const Deger& a : adimlar)
        y.push_back(a);
    return y;
}

// The last component of a path, both separators counted.
QString son_parca(const QString& yol)
{
    // Without a separator both searches give -1, so mid(0) returns the whole text.
    const qsizetype i = std::max(yol.lastIndexOf(QLatin1Char('/')), yol.lastIndexOf(QLatin1Char('\\')));
    return yol.mid(i + 1);
}

// Whether `s` ends with the ASCII text `son`, letter case aside.
bool ile_biter(const QString& s, const QString& son)
{
    if (s.size() < son.size())
        return false;
    // Only the characters of `s` are lowered, so `son` must be passed in lower case.
    const qsizetype bas = s.size() - son.size();
    for (qsizetype i = 0; i < son.size(); ++i)
        if (s.at(bas + i).toLower() != son.at(i))
            return false;
    return true;
}

// Whether a value counts as set: true, a non-zero number, a non-empty text,
// list or map.
bool dolu(const Deger* d) { return d && !json::bos_mu(*d); }

// A member as map (or list): the member when it is one, else an empty one.
const Deger& nesne_olarak(const Deger& v, const char* ad)
{
    // Static because a reference to it is returned; callers can chain look-ups on it without a
    // null check.
    static const Deger bos = Deger::object();
    const Deger* d = json::bul(v, ad);
    return d && d->is_object() ? *d : bos;
}
const Deger& liste_olarak(const Deger& v, const char* ad)
{
    static const Deger bos = Deger::array();
    const Deger* d = json::bul(v, ad);
    return d && d->is_array() ? *d : bos;
}

// A value object's display text: its "metin" when the value is a map.
QString deger_metni(const Deger* d)
{
    return d && d->is_object() ? _metin(json::bul(*d, "metin")) : QString();
}

Deger bos_kayit(const QString& yol)
{
    // Creates every key up front: the value type keeps insertion order and later assignments
    // replace in place, so the order holds on every return path. The initial state YOK makes the
    // untouched record the right answer when no summary exists.
    Deger k = Deger::object();
    k["durum"] = json::s(YOK);
    k["sorun"] = "";
    k["yol"] = json::s(yol);
    k["program"] = "";
    k["montaj"] = false;
    k["kollektif"] = false;
    k["kaynak"] = false;
    k["degerler"] = Deger::array();
    k["step"] = Deger::object();
    k["ag_izi"] = "";
    k["rapor_sha256"] = "";
    return k;
}

void durum_yaz(Deger& k, const QString& durum, const QString& sorun = {})
{
    k["durum"] = json::s(durum);
    k["sorun"] = json::s(sorun);
}

}  // namespace

// A step of 0 takes the first entry of a list. Each path must lead to a map with a "metin" member,
// since oku takes only that text.
const QList<DegerSatiri> DEGERLER{
    {QStringLiteral("kutle"), yol_({"kutle"})},
    {QStringLiteral("esdeger_en_buyuk"), yol_({"esdeger_gerilme_en_buyuk"})},
    {QStringLiteral("esdeger_disinda"), yol_({"esdeger_gerilme_disinda"})},
    {QStringLiteral("akma"), yol_({"emniyet_akma"})},
    {QStringLiteral("akma_disinda"), yol_({"emniyet_akma_disinda"})},
    {QStringLiteral("kopma"), yol_({"emniyet_kopma"})},
    {QStringLiteral("yer_en_buyuk"), yol_({"yer_degistirme_en_buyuk"})},
    {QStringLiteral("frekans_ilk"), yol_({"dogal_frekanslar", 0})},
    {QStringLiteral("burkulma_ilk"), yol_({"burkulma", "katsayilar", 0})},
    {QStringLiteral("yorulma"), yol_({"yorulma", "karar"})},
};

// The key is the value that may be dropped, the mapped one the partner that stays.
const QHash<QString, QString> TEKRAR{
    {QStringLiteral("esdeger_disinda"), QStringLiteral("esdeger_en_buyuk")},
    {QStringLiteral("akma_disinda"), QStringLiteral("akma")},
};

QString ozet_yolu(const QString& pdf)
{
    // Works on the name alone, so a dot in a folder name is not taken for an extension.
    // "a/rapor.PDF" gives "a/rapor_sonuc.json", "a/rapor.txt" gives "a/rapor.txt_sonuc.json", and
    // "a/.pdf" keeps its name because its only dot is a leading one.
    const QString ad = son_parca(pdf);
    // A dot among the leading dots of the name begins no extension.
    qsizetype ilk = 0;
    while (ilk < ad.size() && ad.at(ilk) == QLatin1Char('.'))
        ++ilk;
    const qsizetype nokta = ad.lastIndexOf(QLatin1Char('.'));
    QString kok = pdf;
    if (nokta > ilk) {
        const QString uzanti = ad.mid(nokta);
        if (uzanti.size() == 4 && ile_biter(uzanti, QStringLiteral(".pdf")))
            kok = pdf.left(pdf.size() - uzanti.size());
    }
    if (ile_biter(kok, RAPOR_EKI))
        kok.chop(RAPOR_EKI.size());
    return kok + EK;
}

QString sha256(const QString& yol) { return dosya::sha256_dosya(yol); }

const Deger* _al(const Deger& v, const Deger& yol)
{
    // The result points into `v`, so it is valid only while `v` lives unchanged. Steps must be
    // integers or texts; get<std::string> throws for another type.
    const Deger* simdi = &v;
    for (const Deger& adim : yol) {
        if (adim.is_number_integer()) {
            const auto k = adim.get<int64_t>();
            // The sign is tested before the cast to unsigned, which would turn -1 into a huge
            // position. In a list of three, steps 0 to 2 are found and 3 gives null.
            if (!simdi->is_array() || k < 0 || static_cast<uint64_t>(k) >= simdi->size())
                return nullptr;
            simdi = &(*simdi)[static_cast<size_t>(k)];
        } else {
            simdi = json::bul(*simdi, adim.get<std::string>());
        }
        // Checked at each step, since the next one dereferences the pointer.
        if (!simdi || simdi->is_null())
            return nullptr;
    }
    return simdi;
}

QString _metin(const Deger* x)
{
    return x && x->is_string() ? metin::kirp(json::q(x->get_ref<const std::string&>())) : QString();
}

Deger oku(const QString& pdf)
{
    const QString yol = ozet_yolu(pdf);
    Deger k = bos_kayit(yol);
    const QString ad = son_parca(yol);

    // Existence, reading and the tag come first: a report without a usable
    // summary is never hashed. Within a write the summary is read once, into
    // the write's snapshot with the attachments, so that its digest in the
    // record and the values on the cover come from the same bytes.
    Deger v;
    try {
        std::shared_ptr<const kaynak::EkBaytlari> bayt;
        try {
            bayt = kaynak::ek_oku(yol);
        } catch (const dosya::DosyaHatasi& h) {
            // Only a file that does not exist leaves the state at YOK; other errors go on to the
            // outer try, whose handler reports BOZUK.
            if (h.tur() == dosya::DosyaHatasi::Tur::Yok)
                return k;
            throw;
        }
        v = json::oku(bayt->bayt, json::Kodlama::Kati, json::Bom::Atla);
    } catch (const std::exception& h) {
        durum_yaz(k, BOZUK, ad + QStringLiteral(" okunamadı: ") + QString::fromUtf8(h.what()));
        return k;
    }
    if (!v.is_object()) {
        durum_yaz(k, BOZUK, ad + QStringLiteral(" sonuç özeti değil"));
        return k;
    }

    const Deger* bicim = json::bul(v, "bicim");
    // The type test must come before get_ref, which throws when the value is not a text. A missing
    // tag ends here too and is quoted as a null value.
    if (!bicim || !bicim->is_string() || json::q(bicim->get_ref<const std::string&>()) != BICIM) {
        const QString alinti = metin::repr(bicim ? *bicim : Deger());
        durum_yaz(k, BASKA_BICIM,
                  ad + QStringLiteral(" biçimi ") + alinti + QStringLiteral(" (NUVEL ") + BICIM +
                      QStringLiteral(" okur)"));
        return k;
    }

    // Lowered so that a digest written in upper case still matches. It goes into the record before
    // the comparison, so a BASKA_RAPOR result also shows which digest the summary declared.
    const QString beyan = _metin(json::bul(nesne_olarak(v, "rapor"), "sha256")).toLower();
    k["rapor_sha256"] = json::s(beyan);

    QString ozet;
    try {
        // The report's bytes as this write read them: the same the cover's
        // digest and the appended pages come from.
        ozet = kaynak::ek_oku(pdf)->ozet;
    } catch (const std::exception& h) {
        durum_yaz(k, BOZUK, son_parca(pdf) + QStringLiteral(" okunamadı: ") + QString::fromUtf8(h.what()));
        return k;
    }
    // A summary that declares no digest has an empty text here and is refused as well.
    if (beyan != ozet) {
        durum_yaz(k, BASKA_RAPOR, ad + QStringLiteral(" başka bir rapora ait (SHA-256 tutmuyor)"));
        return k;
    }

    durum_yaz(k, TAMAM);

    const Deger& program = nesne_olarak(v, "program");
    // Joining only the parts present avoids a stray space: "X" and "2" give "X 2", "X" alone stays
    // "X".
    QStringList parcalar;
    for (const char* alan : {"ad", "surum"}) {
        const QString t = _metin(json::bul(program, alan));
        if (!t.isEmpty())
            parcalar << t;
    }
    k["program"] = json::s(parcalar.join(QLatin1Char(' ')));
    k["montaj"] = dolu(_al(v, yol_({"hesap", "montaj"})));

    const Deger& step = nesne_olarak(v, "step");
    Deger st = Deger::object();
    // All three keys are written, with empty text for a missing member.
    for (const char* alan : {"dosya", "sha1", "geometri_izi"})
        st[alan] = json::s(_metin(json::bul(step, alan)));
    k["step"] = std::move(st);
    k["ag_izi"] = json::s(_metin(_al(v, yol_({"ag", "parmak_izi"}))));

    const Deger& sonuc = nesne_olarak(v, "sonuc");
    // All texts are gathered before any is left out, so a value finds its partner's text wherever
    // the two stand in DEGERLER.
    QHash<QString, QString> metinler;
    for (const DegerSatiri& s : DEGERLER) {
        const QString t = deger_metni(_al(sonuc, s.yol));
        if (!t.isEmpty())
            metinler.insert(s.anahtar, t);
    }
    Deger degerler = Deger::array();
    for (const DegerSatiri& s : DEGERLER) {
        const auto t = metinler.constFind(s.anahtar);
        if (t == metinler.constEnd())
            continue;
        const auto es = TEKRAR.constFind(s.anahtar);
        // With "120 MPa" for both esdeger_en_buyuk and esdeger_disinda the second is left out;
        // with "95 MPa" it stays. If the partner is missing, value() gives an empty text, which
        // never equals the non-empty one here, so the value is kept.
        if (es != TEKRAR.constEnd() && metinler.value(*es) == *t)
            continue;
        degerler.push_back(Deger::array({json::s(s.anahtar), json::s(*t)}));
    }

    const Deger& yorulma = nesne_olarak(sonuc, "yorulma");
    k["kollektif"] = dolu(_al(yorulma, yol_({"ayar", "kollektif"})));
    const Deger& dikisler = liste_olarak(yorulma, "kaynak");
    // True as soon as the list has an entry, even if none of them has a text to show.
    k["kaynak"] = !dikisler.empty();
    // The number is the position in the list, not a running count: if the second of three entries
    // has no text, the keys are kaynak_1 and kaynak_3.
    for (size_t n = 0; n < dikisler.size(); ++n) {
        const QString t = deger_metni(json::bul(dikisler[n], "kullanim_orani"));
        if (!t.isEmpty())
            degerler.push_back(
                Deger::array({json::s(KAYNAK_ONEKI + QString::number(n + 1)), json::s(t)}));
    }
    k["degerler"] = std::move(degerler);
    return k;
}

}  // namespace nv::vemko_bag
