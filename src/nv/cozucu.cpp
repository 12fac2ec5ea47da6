/*
 * Turns stored document texts into printable parts in one language and supplies the fixed labels
 * printed around them. Building a Cozucu runs etiketler, which copies the built-in table for that
 * language, swaps in dictionary terms and throws for a language without a table. Block texts go
 * through parcalar and table cells through hucre; both end in _coz, which replaces placeholders
 * and tags each part "duz", "doldur" or "eksik". Along the way the counters doldur and
 * eksik_ceviri grow, so resolving the same block twice counts its gaps twice. vk_satirlari stands
 * apart: it needs only a label table and a calculation summary.
 */
#include "nv/cozucu.h"

#include "nv/belge.h"
#include "nv/metin.h"
#include "nv/sozluk.h"
#include "nv/vemko_bag.h"

#include <stdexcept>

namespace nv::cozucu {

// Group 1 is the kind and group 2 the argument. The argument may be empty but can't hold braces,
// so placeholders don't nest, and a brace text of another kind, such as "{x:1}", doesn't match and
// stays plain text.
const QRegularExpression YER(QStringLiteral("\\{(alan|terim|doldur):([^{}]*)\\}"),
                             QRegularExpression::UseUnicodePropertiesOption);

const QString SARI = QStringLiteral("#FFF200");

// The "{}" is the field with the empty name, filled by the one-value form of yerlestir. The
// languages here and in EKSIK have to match those of ETIKET: value() gives an empty text for an
// unknown language, and the marker would vanish without an error.
const QHash<QString, QString> DOLDUR{
    {QStringLiteral("tr"), QStringLiteral("[Doldurun: {}]")},
    {QStringLiteral("en"), QStringLiteral("[Fill in: {}]")},
};

// Put in front of the Turkish text when a block has no text in the wanted language; parcalar adds
// the blank that separates the two.
const QHash<QString, QString> EKSIK{
    {QStringLiteral("tr"), QStringLiteral("[Çeviri eksik]")},
    {QStringLiteral("en"), QStringLiteral("[Translation missing]")},
};

// Keyed by the same three names under which ETIKET holds the signal words.
const QHash<QString, QPair<QString, QString>> UYARI_RENK{
    {QStringLiteral("tehlike"), {QStringLiteral("#C8102E"), QStringLiteral("#FFFFFF")}},
    {QStringLiteral("uyari"), {QStringLiteral("#FF8200"), QStringLiteral("#000000")}},
    {QStringLiteral("dikkat"), {QStringLiteral("#FFD100"), QStringLiteral("#000000")}},
};

// Parsed during static initialisation, so a syntax error in the text throws before main starts.
// The raw string needs its own delimiter because labels such as "(ayrı dosya: {ad})" contain a
// bracket followed by a quote, which would end a plain raw string. Names in braces are fields in
// the form yerlestir fills. Both languages need the same keys, since etiketler reads several of
// them with at(), which throws on an absent one.
const Deger ETIKET = Deger::parse(R"ETIKET({
 "tr": {
  "tehlike": "TEHLİKE",
  "uyari": "UYARI",
  "dikkat": "DİKKAT",
  "icindekiler": "İçindekiler",
  "sayfa": "Sayfa",
  "sekil": "Şekil",
  "ek": "Ek",
  "kalan_risk": "Kalan risk",
  "bakim": "Bakım",
  "ariza": "Arıza",
  "kullanim": "Adım",
  "belge_kimligi": "Belge kimliği",
  "surum": "Sürüm",
  "tablo": "Tablo",
  "taslak": "TASLAK — yayımlanmadı",
  "taslak_eksik": "TASLAK — yayımlanmadı; {n} yerde çeviri eksik",
  "rev_taslak": "{rev} taslağı",
  "rev_gecmisi": "Revizyon geçmişi",
  "ilk_yayin": "İlk yayın",
  "rev_sutunlar": [
   "Rev.",
   "Tarih",
   "Değişiklik notu",
   "Hazırlayan",
   "Kontrol",
   "Onay"
  ],
  "degerlendirme": "Değerlendirme",
  "sonuclar": {
   "uygun": "Uygundur",
   "kosullu": "Koşullu uygundur",
   "uygun_degil": "Uygun değildir"
  },
  "ek_ozet": "Ek {n}: {ad} · {sayfa} sayfa · SHA-256 {ozet}",
  "ek_ozgun": "Ekler değiştirilmeden, özgün dilleriyle eklenmiştir.",
  "vk_baslik": "Ek {n} hesap raporundan değerler ({program} sonuç özeti; değiştirilmeden alıntı):",
  "vk_step": "STEP: {dosya} · SHA-1 {sha1} · ağ {ag}",
  "vk": {
   "kutle": "Kütle",
   "esdeger": "Eşdeğer gerilme (von Mises)",
   "akma": "Akmaya karşı emniyet",
   "kopma": "Kopmaya karşı emniyet",
   "yer": "Yer değiştirme",
   "frekans": "Doğal frekans",
   "burkulma": "Yük katsayısı (burkulma)",
   "yorulma": "Yorulma",
   "en_buyuk": "en büyük",
   "disinda": "mesnet çevresi dışında",
   "disinda_bag": "mesnet ve bağ çevresi dışında",
   "ilk": "ilk",
   "kullanim_ad": "kullanım oranı",
   "kollektif_ad": "yük kollektifi",
   "kaynak_ad": "kaynak dikişi",
   "yaklasik": "yaklaşık",
   "taban": "taban malzeme"
  },
  "resim_yok": "[Resim bulunamadı: {kod} {rev}]",
  "resim_eski": "[Resim eskidi: {kod} {rev} → güncel {guncel}]",
  "ek_yok": "[Ek bulunamadı: {ad}]",
  "docx_cizim": "[{kod} {rev} — PDF teknik resim; docx'e girmez, PDF çıktısında vektör]",
  "docx_ek": "(ayrı dosya: {ad})",
  "icindekiler_alan": "İçindekileri güncellemek için sağ tıklayıp Alanı Güncelleştir (F9)."
 },
 "en": {
  "tehlike": "DANGER",
  "uyari": "WARNING",
  "dikkat": "CAUTION",
  "icindekiler": "Contents",
  "sayfa": "Page",
  "sekil": "Figure",
  "ek": "Annex",
  "kalan_risk": "Residual risk",
  "bakim": "Maintenance",
  "ariza": "Fault",
  "kullanim": "Step",
  "belge_kimligi": "Document ID",
  "surum": "Version",
  "tablo": "Table",
  "taslak": "DRAFT — not issued",
  "taslak_eksik": "DRAFT — not issued; translation missing in {n} place(s)",
  "rev_taslak": "{rev} draft",
  "rev_gecmisi": "Revision history",
  "ilk_yayin": "First issue",
  "rev_sutunlar": [
   "Rev.",
   "Date",
   "Change note",
   "Prepared",
   "Checked",
   "Approved"
  ],
  "degerlendirme": "Assessment",
  "sonuclar": {
   "uygun": "Acceptable",
   "kosullu": "Conditionally acceptable",
   "uygun_degil": "Not acceptable"
  },
  "ek_ozet": "Annex {n}: {ad} · {sayfa} page(s) · SHA-256 {ozet}",
  "ek_ozgun": "Annexes are attached unchanged, in their original language.",
  "vk_baslik": "Values from the calculation report in annex {n} ({program} result summary; quoted unchanged):",
  "vk_step": "STEP: {dosya} · SHA-1 {sha1} · mesh {ag}",
  "vk": {
   "kutle": "Mass",
   "esdeger": "Equivalent (von Mises) stress",
   "akma": "Safety factor against yield",
   "kopma": "Safety factor against ultimate strength",
   "yer": "Displacement",
   "frekans": "Natural frequency",
   "burkulma": "Buckling load factor",
   "yorulma": "Fatigue",
   "en_buyuk": "maximum",
   "disinda": "away from supports",
   "disinda_bag": "away from supports and bonds",
   "ilk": "first",
   "kullanim_ad": "utilisation",
   "kollektif_ad": "load spectrum",
   "kaynak_ad": "weld",
   "yaklasik": "approximate",
   "taban": "base material"
  },
  "resim_yok": "[Picture not found: {kod} {rev}]",
  "resim_eski": "[Picture superseded: {kod} {rev} → current {guncel}]",
  "ek_yok": "[Annex not found: {ad}]",
  "docx_cizim": "[{kod} {rev} — PDF drawing; not embedded in docx, vector in the PDF output]",
  "docx_ek": "(separate file: {ad})",
  "icindekiler_alan": "Right-click and Update Field (F9) to update the table of contents."
 }
})ETIKET");

// Label key, then the Turkish term under which the dictionary is asked for it. The second text is
// only a lookup key and is not printed from here: if the dictionary has no entry, the label from
// ETIKET stays.
const QList<QPair<QString, QString>> SOZLUK_ETIKETLERI{
    {QStringLiteral("rev_gecmisi"), QStringLiteral("Revizyon Geçmişi")},
    {QStringLiteral("degerlendirme"), QStringLiteral("Değerlendirme")},
};

// etiketler rebuilds "sonuclar" from this list alone, so a result added to ETIKET but not here
// would be dropped from the finished labels.
const QList<QPair<QString, QString>> SOZLUK_SONUCLARI{
    {QStringLiteral("uygun"), QStringLiteral("Uygundur")},
    {QStringLiteral("kosullu"), QStringLiteral("Koşullu Uygundur")},
    {QStringLiteral("uygun_degil"), QStringLiteral("Uygun Değildir")},
};

// Zero-based index into "rev_sutunlar": 2 is the change note column. It has to move along if the
// columns are reordered.
const QPair<int, QString> SOZLUK_REV_SUTUNU{2, QStringLiteral("Değişiklik Notu")};

// Each key has to exist under "vk" in ETIKET. For an absent one, operator[] would insert a null,
// which stays as the label when the dictionary has no term either.
const QList<QPair<QString, QString>> SOZLUK_VK{
    {QStringLiteral("esdeger"), QStringLiteral("Eşdeğer Gerilme (von Mises)")},
    {QStringLiteral("akma"), QStringLiteral("Akmaya Karşı Emniyet")},
    {QStringLiteral("kopma"), QStringLiteral("Kopmaya Karşı Emniyet")},
    {QStringLiteral("yer"), QStringLiteral("Yer Değiştirme")},
    {QStringLiteral("frekans"), QStringLiteral("Doğal Frekans")},
    {QStringLiteral("burkulma"), QStringLiteral("Yük Katsayısı (Burkulma)")},
    {QStringLiteral("yorulma"), QStringLiteral("Yorulma")},
    {QStringLiteral("kullanim_ad"), QStringLiteral("Kullanım Oranı")},
    {QStringLiteral("kollektif_ad"), QStringLiteral("Yük Kollektifi")},
    {QStringLiteral("kaynak_ad"), QStringLiteral("Kaynak Dikişi")},
};

// Summary key -> label key and optional qualifier key, both looked up under "vk". For example
// "yer_en_buyuk" gives "yer" and "en_buyuk", in the built-in English labels "Displacement,
// maximum".
const QHash<QString, QPair<QString, std::optional<QString>>> VK_ETIKET{
    {QStringLiteral("kutle"), {QStringLiteral("kutle"), std::nullopt}},
    {QStringLiteral("esdeger_en_buyuk"), {QStringLiteral("esdeger"), QStringLiteral("en_buyuk")}},
    {QStringLiteral("esdeger_disinda"), {QStringLiteral("esdeger"), QStringLiteral("disinda")}},
    {QStringLiteral("akma"), {QStringLiteral("akma"), std::nullopt}},
    {QStringLiteral("akma_disinda"), {QStringLiteral("akma"), QStringLiteral("disinda")}},
    {QStringLiteral("kopma"), {QStringLiteral("kopma"), std::nullopt}},
    {QStringLiteral("yer_en_buyuk"), {QStringLiteral("yer"), QStringLiteral("en_buyuk")}},
    {QStringLiteral("frekans_ilk"), {QStringLiteral("frekans"), QStringLiteral("ilk")}},
    {QStringLiteral("burkulma_ilk"), {QStringLiteral("burkulma"), QStringLiteral("ilk")}},
    {QStringLiteral("yorulma"), {QStringLiteral("yorulma"), QStringLiteral("kullanim")}},
};

namespace {

// The language that parcalar, ceviri and hucre fall back to when a text is blank in the wanted
// one.
const QString TR = QStringLiteral("tr");

// The printed form of a stored value: a text as it is, none as the empty text,
// true/false as "True"/"False", numbers as their shortest round-trip digits
// with integers and fractions kept apart (12, 12.0, 1.5), lists and maps in
// their written form.
QString metin_bicimi(const Deger& d)
{
    switch (d.type()) {
    case Deger::value_t::string:
        return json::q(d.get<std::string>());
    case Deger::value_t::null:
    case Deger::value_t::discarded:
        return QString();
    case Deger::value_t::boolean:
        return d.get<bool>() ? QStringLiteral("True") : QStringLiteral("False");
    case Deger::value_t::number_integer:
        return QString::number(d.get<int64_t>());
    // The parser stores non-negative integers as unsigned. Reading them as int64_t would turn
    // values above 9223372036854775807 negative.
    case Deger::value_t::number_unsigned:
        return QString::number(d.get<uint64_t>());
    case Deger::value_t::number_float:
        return json::q(json::sayi_metni(d.get<double>()));
    default:
        return metin::repr(d);
    }
}

// The text of a map's entry: "" when the entry is absent or none.
QString girdi_metni(const Deger& d, const QString& anahtar)
{
    const Deger* g = json::bul(d, json::s(anahtar));
    return g ? metin_bicimi(*g) : QString();
}

// A summary flag: absent, none, false, zero and empty all count as false.
bool bayrak(const Deger& ozet, const char* anahtar)
{
    const Deger* g = json::bul(ozet, anahtar);
    if (!g)
        return false;
    switch (g->type()) {
    case Deger::value_t::boolean:
        return g->get<bool>();
    case Deger::value_t::number_integer:
        return g->get<int64_t>() != 0;
    case Deger::value_t::number_unsigned:
        return g->get<uint64_t>() != 0;
    case Deger::value_t::number_float:
        return g->get<double>() != 0.0;
    case Deger::value_t::string:
    case Deger::value_t::array:
    case Deger::value_t::object:
        return !g->empty();
    default:
        return false;
    }
}

// A label of a table map; the key itself when the map lacks it.
QString etiket(const Deger& tablo, const QString& anahtar)
{
    const Deger* g = json::bul(tablo, json::s(anahtar));
    return g ? metin_bicimi(*g) : anahtar;
}

// The dictionary's text of a term in a language, or none.
std::optional<QString> terim_metni(const sozluk::Sozluk& sz, const QString& terim, const QString& dil)
{
    // The term passes through sz.kucuk before the lookup, so the keys of sz.terim have to be in
    // that same form. An unknown term gives the null default.
    const Deger* kayit = sz.terim.value(sz.kucuk(terim), nullptr);
    if (!kayit)
        return std::nullopt;
    const Deger* g = json::bul(*kayit, json::s(dil));
    // An empty text counts as no translation, so the callers use their own fallback instead of
    // printing nothing: etiketler the built-in label, _coz the term as written.
    if (!g || !g->is_string() || g->get_ref<const std::string&>().empty())
        return std::nullopt;
    return json::q(g->get<std::string>());
}

}  // namespace

// ---------------------------------------------------------------- filling

QString yerlestir(const QString& kalip, const QHash<QString, QString>& alanlar)
{
    // One pass from left to right. Filled-in values go straight to the result and aren't scanned
    // again, so a value that itself contains "{n}" is printed as it stands. Fields without a given
    // value stay in the text with their braces.
    QString sonuc;
    sonuc.reserve(kalip.size());
    qsizetype i = 0;
    while (i < kalip.size()) {
        const qsizetype ac = kalip.indexOf(QLatin1Char('{'), i);
        if (ac < 0)
            break;
        sonuc += QStringView(kalip).mid(i, ac - i);
        const qsizetype kapa = kalip.indexOf(QLatin1Char('}'), ac + 1);
        if (kapa >= 0) {
            const auto it = alanlar.constFind(kalip.mid(ac + 1, kapa - ac - 1));
            if (it != alanlar.constEnd()) {
                sonuc += it.value();
                i = kapa + 1;
                continue;
            }
        }
        // Not a field we were given: the brace stays, and scanning goes on
        // right after it (so "{{n}" still fills its inner "{n}").
        sonuc += QLatin1Char('{');
        i = ac + 1;
    }
    sonuc += QStringView(kalip).mid(i);
    return sonuc;
}

// Fills "{}", whose name between the braces is empty; named fields are left alone.
QString yerlestir(const QString& kalip, const QString& deger)
{
    return yerlestir(kalip, QHash<QString, QString>{{QString(), deger}});
}

// ---------------------------------------------------------------- labels

Deger etiketler(const QString& dil, const sozluk::Sozluk* sozluk)
{
    const Deger* kaynak = json::bul(ETIKET, json::s(dil));
    if (!kaynak)
        throw std::out_of_range("etiket tablosu yok: " + json::s(dil));

    // Without a dictionary this gives none for each term, so the labels come from ETIKET alone.
    const auto terim = [&](const QString& metin) -> std::optional<QString> {
        if (!sozluk)
            return std::nullopt;
        return terim_metni(*sozluk, metin, dil);
    };
    const auto ya_da = [](const std::optional<QString>& t, const Deger& kendi) {
        return t ? Deger(json::s(*t)) : kendi;
    };

    // A copy, because ETIKET is shared by all callers and the dictionary's terms must not leak
    // into it.
    Deger E = *kaynak;
    for (const auto& [anahtar, metin] : SOZLUK_ETIKETLERI) {
        Deger& d = E[json::s(anahtar)];
        d = ya_da(terim(metin), d);
    }

    Deger sonuclar = Deger::object();
    for (const auto& [anahtar, metin] : SOZLUK_SONUCLARI)
        sonuclar[json::s(anahtar)] = ya_da(terim(metin), kaynak->at("sonuclar").at(json::s(anahtar)));
    E["sonuclar"] = std::move(sonuclar);

    // Only the one column named by SOZLUK_REV_SUTUNU can come from the dictionary; the others keep
    // their built-in headings.
    Deger sutunlar = kaynak->at("rev_sutunlar");
    Deger& sutun = sutunlar.at(static_cast<size_t>(SOZLUK_REV_SUTUNU.first));
    sutun = ya_da(terim(SOZLUK_REV_SUTUNU.second), sutun);
    E["rev_sutunlar"] = std::move(sutunlar);

    Deger vk = kaynak->at("vk");
    for (const auto& [anahtar, metin] : SOZLUK_VK) {
        Deger& d = vk[json::s(anahtar)];
        d = ya_da(terim(metin), d);
    }
    // Reads the current state of vk by reference, so the labels composed below contain the
    // dictionary's words. This has to stay after the loop above, or they would be built from the
    // built-in words instead.
    const auto v = [&vk](const char* k) { return json::q(vk.at(k).get<std::string>()); };
    // With the built-in English labels this gives "utilisation (approximate)", and the next one
    // "utilisation (load spectrum, approximate)".
    vk["kullanim"] = json::s(v("kullanim_ad") + QStringLiteral(" (") + v("yaklasik") + QStringLiteral(")"));
    vk["kullanim_kollektif"] = json::s(v("kullanim_ad") + QStringLiteral(" (") + v("kollektif_ad") +
                                       QStringLiteral(", ") + v("yaklasik") + QStringLiteral(")"));
    // "{n}" stays open here; vk_satirlari fills it with the weld number for each line.
    vk["kaynak"] = json::s(v("kaynak_ad") + QStringLiteral(" {n}"));
    E["vk"] = std::move(vk);
    return E;
}

// Builds one "label: value" line per usable entry of "degerler", in stored order. E is expected to
// come from etiketler, because the composed labels "kullanim", "kullanim_kollektif" and "kaynak"
// are not in ETIKET; a label that E lacks is printed as its bare key.
QStringList vk_satirlari(const Deger& E, const Deger& ozet)
{
    static const Deger bos = Deger::object();
    const Deger* s = json::bul(E, "vk");
    const Deger& S = s ? *s : bos;
    const QString ayrac = QStringLiteral(", ");

    // Chosen once, since the flag describes the whole summary: fatigue lines for the base material
    // and for welds then share the same wording.
    const QString U = etiket(S, bayrak(ozet, "kollektif") ? QStringLiteral("kullanim_kollektif")
                                                           : QStringLiteral("kullanim"));
    const bool kaynakli = bayrak(ozet, "kaynak");
    const bool montaj = bayrak(ozet, "montaj");

    QStringList satirlar;
    const Deger* degerler = json::bul(ozet, "degerler");
    if (!degerler || !degerler->is_array())
        return satirlar;
    for (const Deger& cift : *degerler) {
        // An entry is a pair of key and value. One that is no list, is too short or has a key that
        // is no text is passed over, and the remaining entries are still printed.
        if (!cift.is_array() || cift.size() < 2 || !cift[0].is_string())
            continue;
        const QString anahtar = json::q(cift[0].get<std::string>());
        QString ad;
        if (anahtar.startsWith(vemko_bag::KAYNAK_ONEKI)) {
            // What follows the prefix is the weld number. With "3" and the built-in English labels
            // the name becomes "Fatigue, weld 3, utilisation (approximate)".
            const QString no = anahtar.mid(vemko_bag::KAYNAK_ONEKI.size());
            ad = QStringList{etiket(S, QStringLiteral("yorulma")),
                             yerlestir(etiket(S, QStringLiteral("kaynak")), {{QStringLiteral("n"), no}}), U}
                     .join(ayrac);
        } else {
            const auto it = VK_ETIKET.constFind(anahtar);
            // A key that VK_ETIKET doesn't know serves as its own label key, so an unfamiliar
            // value is still printed, usually under its raw key, rather than lost.
            const QString ana = it != VK_ETIKET.constEnd() ? it->first : anahtar;
            std::optional<QString> nitelik = it != VK_ETIKET.constEnd() ? it->second : std::nullopt;
            if (ana == QLatin1String("yorulma")) {
                QStringList p{etiket(S, QStringLiteral("yorulma"))};
                // Once welds have their own lines, the general fatigue value has to be told apart
                // from them: "Fatigue, base material, utilisation (approximate)". Without welds
                // the middle part is left out.
                if (kaynakli)
                    p.append(etiket(S, QStringLiteral("taban")));
                p.append(U);
                ad = p.join(ayrac);
            } else {
                // In an assembly the excluded zone also covers the bonds. "akma_disinda" then
                // reads "Safety factor against yield, away from supports and bonds" instead of
                // ending at "supports".
                if (nitelik == QStringLiteral("disinda") && montaj)
                    nitelik = QStringLiteral("disinda_bag");
                ad = etiket(S, ana);
                if (nitelik)
                    ad += ayrac + etiket(S, *nitelik);
            }
        }
        satirlar.append(ad + QStringLiteral(": ") + metin_bicimi(cift[1]));
    }
    return satirlar;
}

// ---------------------------------------------------------------- resolver

Cozucu::Cozucu(const belge::Belge& belge_, const QString& dil_, const sozluk::Sozluk& sozluk,
               const QHash<QString, QString>& ozel_)
    : belge(belge_), dil(dil_), sz(sozluk), ozel(ozel_), E(etiketler(dil_, &sozluk))
{
}

// A value in ozel wins over the document's even when it is empty. An empty override therefore
// hides the document's value, and _coz prints the fill-in marker for it.
QString Cozucu::kapak(const QString& anahtar) const
{
    const auto it = ozel.constFind(anahtar);
    if (it != ozel.constEnd())
        return it.value();
    return belge.kapak_degeri(anahtar, dil);
}

// Appends to sonuc rather than replacing it, which lets parcalar put its marker in first. It
// returns the same list by reference. An empty text adds no parts.
Parcalar& Cozucu::_coz(const QString& metin, Parcalar& sonuc)
{
    const QString duz = QStringLiteral("duz");
    const QString yer = QStringLiteral("doldur");
    qsizetype konum = 0;
    auto it = YER.globalMatch(metin);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Plain text between the previous placeholder and this one; skipped when they touch, so no
        // empty part arises.
        if (m.capturedStart() > konum)
            sonuc.append({metin.mid(konum, m.capturedStart() - konum), duz});
        const QString tur = m.captured(1);
        const QString arguman = m.captured(2);
        if (tur == QLatin1String("alan")) {
            // The value goes in as it is: placeholders inside a cover value are not resolved.
            const QString deger = kapak(arguman);
            if (!deger.isEmpty()) {
                sonuc.append({deger, duz});
            } else {
                // The marker names the field by its cover label in the output language, or by its
                // bare key when the dictionary has none.
                QString ad = arguman;
                if (const Deger* alan = json::bul(sz.kapak, json::s(arguman))) {
                    const Deger* g = json::bul(*alan, json::s(dil));
                    if (g && !g->is_null())
                        ad = metin_bicimi(*g);
                }
                sonuc.append({yerlestir(DOLDUR.value(dil), ad), yer});
                ++doldur;
            }
        } else if (tur == QLatin1String("terim")) {
            // A term unknown to the dictionary is printed as written, as a plain part and without
            // being counted.
            sonuc.append({terim_metni(sz, arguman, dil).value_or(arguman), duz});
        } else {
            // The pattern admits three kinds only, so this is "doldur": a gap left on purpose,
            // which is counted each time and whose argument says what to fill in.
            ++doldur;
            sonuc.append({yerlestir(DOLDUR.value(dil), arguman), yer});
        }
        konum = m.capturedEnd();
    }
    // The rest after the last placeholder, or the whole text when there was none.
    if (konum < metin.size())
        sonuc.append({metin.mid(konum), duz});
    return sonuc;
}

// The text in the output language, or the missing-translation marker followed by the Turkish text.
// Placeholders in that Turkish text are still resolved in the output language, so its terms can
// appear translated. Returning by value matters: _coz hands back a reference to the local list.
Parcalar Cozucu::parcalar(const Deger& blok)
{
    static const Deger bos = Deger::object();
    const Deger* m = json::bul(blok, "metin");
    const Deger& metin_ = m && m->is_object() ? *m : bos;
    const QString kendi = girdi_metni(metin_, dil);
    Parcalar sonuc;
    // A text of white space only counts as untranslated. This holds for Turkish output too: a
    // blank Turkish text gets the marker and is counted.
    if (metin::kirp(kendi).isEmpty()) {
        ++eksik_ceviri;
        sonuc.append({EKSIK.value(dil) + QLatin1Char(' '), QStringLiteral("eksik")});
        return _coz(girdi_metni(metin_, TR), sonuc);
    }
    return _coz(kendi, sonuc);
}

// Joins the parts without their kinds, so fill-in and missing-translation markers end up in the
// text. It runs parcalar and therefore raises the same counters.
QString Cozucu::duz(const Deger& blok)
{
    QString s;
    for (const Parca& p : parcalar(blok))
        s += p.metin;
    return s;
}

// Picks the text but leaves placeholders unresolved and counts nothing. A map gives its own text
// trimmed, or else the Turkish one untrimmed; any other value is language-independent and is
// printed as stored.
QString Cozucu::ceviri(const Deger& d) const
{
    if (d.is_object()) {
        const QString kendi = metin::kirp(girdi_metni(d, dil));
        return kendi.isEmpty() ? girdi_metni(d, TR) : kendi;
    }
    return metin_bicimi(d);
}

// Unlike parcalar, a cell that falls back to Turkish gets no marker text and doesn't raise
// eksik_ceviri; the fallback shows only in the kind of its parts. Fill-in gaps in cells are
// counted as usual.
Parcalar Cozucu::hucre(const Deger& h)
{
    Parcalar sonuc;
    _coz(ceviri(h), sonuc);
    // Repeats the blank test of ceviri, which returns only the text and not whether it fell back.
    // Cells that aren't maps have no language and stay plain.
    if (dil != TR && h.is_object() && metin::kirp(girdi_metni(h, dil)).isEmpty()) {
        // Only plain parts are re-tagged; fill-in parts keep "doldur", so they remain recognisable
        // as gaps.
        for (Parca& p : sonuc)
            if (p.tur == QLatin1String("duz"))
                p.tur = QStringLiteral("eksik");
    }
    return sonuc;
}

}  // namespace nv::cozucu
