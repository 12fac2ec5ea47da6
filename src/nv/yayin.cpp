/*
 * Builds the record of a publication and later reconstructs the document as that record froze it.
 * A record holds copies of the cover and the evaluation, but its blocks only as pairs of
 * identifier and version, so the document must keep those block versions for as long as the record
 * exists. gorunum resolves the pairs into a read-only document, and the comparisons run on such
 * views or on the working state. Revision numbers and block versions pass through one whole-number
 * check, and a pair that does not resolve is either thrown or listed, depending on the caller.
 */
#include "nv/yayin.h"

#include <cmath>

#include "nv/metin.h"

namespace nv::yayin {

using belge::BelgeHatasi;

const QString KLASOR = QStringLiteral("yayin");
// This order is also the order of the names in a record, since kayit_olustur walks this list.
const QStringList ROLLER{QStringLiteral("hazirlayan"), QStringLiteral("kontrol_eden"), QStringLiteral("onaylayan")};
const QStringList ZORUNLU_ROLLER{QStringLiteral("hazirlayan"), QStringLiteral("onaylayan")};
const QHash<QString, QString> ROL_ADI{
    {QStringLiteral("hazirlayan"), QString::fromUtf8("Hazırlayan")},
    {QStringLiteral("kontrol_eden"), QStringLiteral("Kontrol eden")},
    {QStringLiteral("onaylayan"), QStringLiteral("Onaylayan")},
};
// hazirlayan has no entry, so a look-up must allow for a missing key.
const QHash<QString, QString> TARIH_ALANI{
    {QStringLiteral("kontrol_eden"), QStringLiteral("kontrol_tarihi")},
    {QStringLiteral("onaylayan"), QStringLiteral("onay_tarihi")},
};

namespace {

// A whole number held as an integer (or as a fraction without a fractional part).
std::optional<int64_t> tamsayi(const Deger& d)
{
    if (d.is_number_integer())
        return d.get<int64_t>();
    if (d.is_number_float()) {
        const double x = d.get<double>();
        // 3 and 3.0 both give 3, while 3.5 and the text "3" give nothing. The bound lies just
        // below 2^63 (about 9.223e18), so the cast cannot overflow.
        if (std::isfinite(x) && std::trunc(x) == x && std::fabs(x) < 9.2e18)
            return static_cast<int64_t>(x);
    }
    return std::nullopt;
}


QString ad(const PublicationRecord& kayit) { return belge::revizyon_adi(revizyon_numarasi(kayit)); }

// One pair [identifier, version] of a record's block list.
struct Cift {
    QString kimlik;
    Deger surum;
};

QList<Cift> ciftler(const PublicationRecord& kayit)
{
    // A malformed entry is not skipped: it stays as a pair with an empty identifier or a null
    // version. coz then fails on the null version, so the damage is reported instead of a block
    // vanishing silently.
    QList<Cift> l;
    const Deger& bloklar = json::alan(kayit, "bloklar");
    if (!bloklar.is_array())
        return l;
    for (const Deger& p : bloklar) {
        Cift c;
        if (p.is_array() && !p.empty())
            c.kimlik = json::metne(p[0]);
        if (p.is_array() && p.size() > 1)
            c.surum = p[1];
        l.append(std::move(c));
    }
    return l;
}

std::optional<Deger> coz(const Belge& belge, const Cift& c)
{
    // Empty both for a version that is no whole number and for a block version the document does
    // not have; gorunum tells the two apart only in its message.
    const auto s = tamsayi(c.surum);
    if (!s)
        return std::nullopt;
    return belge.surum_blogu(c.kimlik, *s);
}

}  // namespace

std::optional<int64_t> revizyon_numarasi(const PublicationRecord& kayit)
{
    return tamsayi(json::alan(kayit, "revizyon"));
}

// ---------------------------------------------------------------- building a record

PublicationRecord kayit_olustur(const Belge& belge, const KayitGirdisi& girdi)
{
    // One date serves the record and every name in it. The record is only returned: `belge` is
    // const, so adding it to the publications is left to the caller.
    const QString tarih = girdi.tarih.isEmpty() ? belge::bugun() : girdi.tarih;

    // Walks the document's languages, not the request, so the document's order wins and a
    // requested language it does not have is dropped.
    Deger diller = Deger::array();
    for (const QString& dil : belge.dil_listesi())
        if (girdi.diller.contains(dil))
            diller.push_back(json::s(dil));

    Deger notlar = Deger::object();
    if (girdi.notlar.is_object())
        for (auto it = girdi.notlar.begin(); it != girdi.notlar.end(); ++it) {
            // Trimmed before the test, so a note of blanks only gets no key.
            const QString n = metin::kirp(json::metne(it.value()));
            if (!n.isEmpty())
                notlar[it.key()] = json::s(n);
        }

    Deger adlar = Deger::object();
    // Only names under a role in ROLLER are taken; a role without a name gets no entry, a required
    // one included.
    for (const QString& rol : ROLLER) {
        const QString isim = metin::kirp(json::metne(json::alan(girdi.adlar, json::s(rol).c_str())));
        if (isim.isEmpty())
            continue;
        Deger giris = Deger::object();
        giris["ad"] = json::s(isim);
        giris["tarih"] = json::s(tarih);
        adlar[json::s(rol)] = std::move(giris);
    }

    Deger k = Deger::object();
    k["revizyon"] = belge.sonraki_revizyon();
    k["tarih"] = json::s(tarih);
    k["zaman"] = json::s(girdi.zaman.isEmpty() ? belge::simdi() : girdi.zaman);
    k["diller"] = std::move(diller);
    k["not"] = std::move(notlar);
    k["adlar"] = std::move(adlar);
    k["belge_surumu"] = belge.surum;
    // Stores references to block versions, while the cover and the evaluation below are copied
    // whole, so later edits to them do not reach the record.
    k["bloklar"] = belge.anlik();
    k["kapak"] = belge.kapak;
    k["degerlendirme"] = belge.degerlendirme;
    // Anything but a list becomes an empty one, so readers of the record can rely on the type.
    k["ekler"] = girdi.ekler.is_array() ? girdi.ekler : Deger::array();
    k["resimler"] = girdi.resimler.is_array() ? girdi.resimler : Deger::array();
    k["ciktilar"] = Deger::array();
    if (!json::bos_mu(belge.pelko)) {
        Deger p = Deger::object();
        // The key "pelko" is absent when the document has none; when present it has all five
        // members, with empty text for a missing one.
        for (const char* a : {"dosya", "sha256", "icerik", "uretildi", "belge_kimligi"}) {
            const Deger& d = json::alan(belge.pelko, a);
            p[a] = d.is_null() ? Deger("") : d;
        }
        k["pelko"] = std::move(p);
    }
    return k;
}

Deger ek_girdisi(const QString& kimlik, const QString& dosya, const QString& sha256, const QString& belge_kimligi,
                 const std::optional<Deger>& sonuc_ozeti)
{
    Deger e = Deger::object();
    e["kimlik"] = json::s(kimlik);
    e["dosya"] = json::s(dosya);
    e["sha256"] = json::s(sha256);
    // The two optional members are left out when not given, so a reader must test for the key and
    // not for an empty value.
    if (!belge_kimligi.isEmpty())
        e["belge_kimligi"] = json::s(belge_kimligi);
    if (sonuc_ozeti)
        e["sonuc_ozeti"] = *sonuc_ozeti;
    return e;
}

Deger resim_girdisi(const QString& kimlik, const Deger& bag, const QString& dosya, const QString& kaynak,
                    const QString& sha256)
{
    Deger e = Deger::object();
    e["kimlik"] = json::s(kimlik);
    // Code and revision are stored as text, whatever type the link holds.
    e["kod"] = json::s(json::metne(json::alan(bag, "kod")));
    e["revizyon"] = json::s(json::metne(json::alan(bag, "revizyon")));
    e["dosya"] = json::s(dosya);
    e["kaynak"] = json::s(kaynak);
    e["sha256"] = json::s(sha256);
    return e;
}

Deger cikti_girdisi(const QString& ad_, const QString& dil, const QString& tur, const QString& sha256, int64_t boyut,
                    const std::optional<Deger>& pdf_raporu)
{
    Deger e = Deger::object();
    // Stored relative with a forward slash on every platform: "a.pdf" becomes "yayin/a.pdf".
    e["dosya"] = json::s(KLASOR + QLatin1Char('/') + ad_);
    e["dil"] = json::s(dil);
    e["tur"] = json::s(tur);
    e["sha256"] = json::s(sha256);
    e["boyut"] = boyut;
    // Without a PDF report there is no "pdfa" key at all, which differs from a "pdfa" of false;
    // the obstacle is added only when it is set.
    if (pdf_raporu) {
        e["pdfa"] = json::alan(*pdf_raporu, "pdfa");
        const Deger& engel = json::alan(*pdf_raporu, "pdfa_engel");
        if (!json::bos_mu(engel))
            e["pdfa_engel"] = engel;
    }
    return e;
}

Deger dosya_girdisi(const QString& dosya, const QString& sha256)
{
    Deger e = Deger::object();
    e["dosya"] = json::s(dosya);
    e["sha256"] = json::s(sha256);
    return e;
}

Deger belge_bilgisi(const Deger& karvo)
{
    Deger e = Deger::object();
    // Members are copied as they are, without the empty text that kayit_olustur puts in place of
    // nulls for pelko.
    for (const char* a : {"dosya", "sha256", "uretildi"})
        e[a] = json::alan(karvo, a);
    return e;
}

// ---------------------------------------------------------------- frozen views

Belge gorunum(const Belge& belge, const PublicationRecord& yayin)
{
    // Resolves all blocks before the view is built and throws BelgeHatasi at the first pair that
    // fails, so a caller never gets a view with blocks left out.
    const QString rev = ad(yayin);
    Deger bloklar = Deger::array();
    for (const Cift& c : ciftler(yayin)) {
        std::optional<Deger> b = coz(belge, c);
        if (!b) {
            const auto s = tamsayi(c.surum);
            // Shows the version as a number when it is one, otherwise the raw value, so a damaged
            // entry can be recognised.
            throw BelgeHatasi(rev + QStringLiteral(": blok ") + c.kimlik + QString::fromUtf8(" sürüm ") +
                              (s ? QString::number(*s) : json::metne(c.surum)) +
                              QStringLiteral(" belgede yok (dosya bozuk)."));
        }
        bloklar.push_back(std::move(*b));
    }

    Belge v(belge.veri());
    v.bloklar = belge::Bloklar::json_den(bloklar);
    const Deger& kapak = json::alan(yayin, "kapak");
    // A record without a usable cover or evaluation gets an empty map, not the working state's
    // value copied in above.
    v.kapak = kapak.is_object() ? kapak : Deger::object();
    const Deger& degerlendirme = json::alan(yayin, "degerlendirme");
    v.degerlendirme = degerlendirme.is_object() ? degerlendirme : Deger::object();
    // Everything the record does not replace is the working state's, also where
    // reading the document's map back would fill in a default.
    v.kimlik = belge.kimlik;
    v.diller = belge.diller;
    v.olusturuldu = belge.olusturuldu;
    v.degisti = belge.degisti;
    v.program = belge.program;

    // The view knows only the publications up to its own: with 1, 2 and 3 in the document, the
    // view of 2 lists 1 and 2. A record without a usable number gets an empty list.
    const auto n = revizyon_numarasi(yayin);
    v.yayinlar = Deger::array();
    if (n && belge.yayinlar.is_array())
        for (const Deger& k : belge.yayinlar) {
            const auto r = revizyon_numarasi(k);
            if (r && *r <= *n)
                v.yayinlar.push_back(k);
        }

    v.yol = belge.yol;
    // These flags and the refresh come last, after every field has its final value.
    v.salt_okunur = true;
    v.degisti_mi = false;
    v._kayitli_yenile();
    return v;
}

const PublicationRecord& yayin_bul(const Belge& belge, int64_t no)
{
    // Returns a reference into the document's own list, valid until that list changes. Should a
    // number occur twice, the first record wins.
    if (belge.yayinlar.is_array())
        for (const Deger& k : belge.yayinlar)
            if (json::esit(json::alan(k, "revizyon"), Deger(no)))
                return k;
    throw BelgeHatasi(belge::revizyon_adi(no) + QString::fromUtf8(" yayını yok."));
}

QList<Cozulemeyen> cozulemeyenler(const Belge& belge)
{
    // Makes the same check as gorunum but collects every failure across all records instead of
    // throwing at the first. An empty result means each listed pair resolves.
    QList<Cozulemeyen> l;
    if (!belge.yayinlar.is_array())
        return l;
    for (const Deger& k : belge.yayinlar) {
        const QString rev = ad(k);
        for (const Cift& c : ciftler(k))
            if (!coz(belge, c))
                l.append({rev, c.kimlik, c.surum});
    }
    return l;
}

// ---------------------------------------------------------------- comparisons

Deger _kapak_ve_sonuc(const Belge& b)
{
    // Puts the evaluation's result beside the cover's members, so that a changed result shows up
    // as a changed cover field. Other parts of the evaluation do not enter the comparison.
    Deger m = b.kapak.is_object() ? b.kapak : Deger::object();
    const Deger& sonuc = json::alan(b.degerlendirme, "sonuc");
    if (!json::bos_mu(sonuc))
        m["degerlendirme"] = sonuc;
    return m;
}

fark::RevisionDiff karsilastir(const Belge& belge, int64_t eski_no, std::optional<int64_t> yeni_no)
{
    // The older side is always a frozen view. Without a second number the working state is the
    // newer side and is used directly; both look-up and view can throw BelgeHatasi.
    const Belge eski = gorunum(belge, yayin_bul(belge, eski_no));
    if (!yeni_no)
        return fark::fark(eski.bloklar, belge.bloklar, _kapak_ve_sonuc(eski), _kapak_ve_sonuc(belge));
    const Belge yeni = gorunum(belge, yayin_bul(belge, *yeni_no));
    return fark::fark(eski.bloklar, yeni.bloklar, _kapak_ve_sonuc(eski), _kapak_ve_sonuc(yeni));
}

std::optional<fark::RevisionDiff> calisma_farki(const Belge& belge)
{
    if (!belge.yayinlar.is_array() || belge.yayinlar.empty())
        return std::nullopt;
    // Takes the last record in the list, not the highest number: with 1 and 2 stored in that
    // order, 2 is compared with the working state. No publication gives an empty result, a last
    // record without a number throws.
    const auto n = revizyon_numarasi(belge.yayinlar.back());
    if (!n)
        throw BelgeHatasi(QStringLiteral("Son yayın kaydında revizyon numarası yok; belge dosyası bozuk olabilir."));
    return karsilastir(belge, *n);
}

}  // namespace nv::yayin
