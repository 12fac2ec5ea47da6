// Writes of block texts, block fields and cover values under the locks, and
// the marks of knowingly used drawing revisions.
#include "nv/belge.h"

#include "nv/kaynak.h"
#include "nv/metin.h"

namespace nv::belge {

namespace {

// An empty text, null or an empty map: a cover value that removes its key.
bool bos_deger(const Deger& d)
{
    // Zero, false and an empty list are values here and get stored; only null, "" and {} remove a
    // key.
    return d.is_null() || (d.is_string() && d.get_ref<const std::string&>().empty()) ||
           (d.is_object() && d.empty());
}

// The key of a knowingly-used entry; none for an item that is no entry.
std::optional<QPair<QString, QString>> giris_anahtari(const Deger& g)
{
    // nlohmann's value() throws on anything but an object, so other items are turned away first.
    if (!g.is_object())
        return std::nullopt;
    // A missing "kod" or "revizyon" is read as null. Stored entries go through _bk just as queries
    // do, so both sides compare in the same form.
    return Belge::_bk(json::metin(g.value("kod", Deger())), json::metin(g.value("revizyon", Deger())));
}

// Only the presence of the key counts, whatever value it holds; when ortak is not an object, no
// block is shared.
bool paylasilan(const Deger& ortak, const QString& kimlik)
{
    return ortak.is_object() && ortak.contains(json::s(kimlik));
}

// Whether new rows of a Pelko table keep every cell outside the free columns.
bool serbest_hucreler(const Deger& eski_satirlar, const Deger& yeni, const QList<int>& serbest)
{
    // Old rows that are missing or not a list are compared as an empty list, so only an empty list
    // of new rows passes.
    static const Deger bos = Deger::array();
    const Deger& eski = eski_satirlar.is_array() ? eski_satirlar : bos;
    if (!yeni.is_array() || yeni.size() != eski.size())
        return false;
    for (size_t p = 0; p < eski.size(); ++p) {
        const Deger& e = eski[p];
        const Deger& y = yeni[p];
        if (!e.is_array() || !y.is_array() || y.size() != e.size())
            return false;
        // With serbest = {3}, turning ["a","b","c",""] into ["a","b","c","5"] passes, while a
        // change to "a" fails. Lengths were compared above, so both indexes stay in range.
        for (size_t c = 0; c < e.size(); ++c)
            if (!serbest.contains(static_cast<int>(c)) && !json::esit(e[c], y[c]))
                return false;
    }
    return true;
}

// Brings the kind's own field in line with the kind: present (with its default
// when missing) for its kind, removed otherwise.
void tur_alani(Deger& b, const Deger& tur, const char* tur_adi, const char* alan, const Deger& varsayilan)
{
    // A value already present is kept, so writing the same kind again does not reset it. A null
    // kind matches nothing and removes the field.
    if (tur.is_string() && tur.get_ref<const std::string&>() == tur_adi) {
        if (!b.contains(alan))
            b[alan] = varsayilan;
    } else {
        b.erase(alan);
    }
}

}  // namespace

// ---------------------------------------------------------------- knowingly used revisions

QPair<QString, QString> Belge::_bk(const QString& kod, const QString& revizyon)
{
    return {kaynak::_kod(kod), kaynak::_rev(revizyon)};
}

// An item that is no entry yields nullopt, which never equals a key, so odd items in the list are
// passed over.
bool Belge::bilerek_mi(const QString& kod, const QString& revizyon) const
{
    if (!bilerek.is_array())
        return false;
    const auto aranan = _bk(kod, revizyon);
    for (const auto& g : bilerek)
        if (giris_anahtari(g) == aranan)
            return true;
    return false;
}

// Sets or clears one mark and returns whether anything changed. Marking a pair that is already
// marked returns false and keeps the first entry's kim and tarih.
bool Belge::bilerek_yaz(const QString& kod, const QString& revizyon, bool acik, const QString& kim,
                        const QString& tarih)
{
    if (acik == bilerek_mi(kod, revizyon))
        return false;
    const auto anahtar = _bk(kod, revizyon);
    Deger yeni = Deger::array();
    // Clearing drops every entry with this key, duplicates included. Items that are no entries
    // differ from the key and are carried over.
    if (bilerek.is_array())
        for (const auto& g : bilerek)
            if (giris_anahtari(g) != anahtar)
                yeni.push_back(g);
    if (acik) {
        Deger g = Deger::object();
        // The trimmed text is stored rather than the key form; giris_anahtari derives the key
        // again at each comparison.
        g["kod"] = json::s(metin::kirp(kod));
        g["revizyon"] = json::s(metin::kirp(revizyon));
        g["kim"] = json::s(kim);
        g["tarih"] = json::s(tarih);
        yeni.push_back(std::move(g));
    }
    bilerek = std::move(yeni);
    degisti_mi = true;
    return true;
}

// ---------------------------------------------------------------- edits under locks

bool Belge::metin_yaz(const QString& kimlik_, const QString& dil, const QString& metin_, bool kaynaktan)
{
    // The order matters: an unchanged text returns false before the locks are looked at, so
    // rewriting the same text in a locked block does not throw. The locks come before _degisecek,
    // so a refused write leaves the block as it was.
    Deger& b = blok(kimlik_);
    const std::string d = json::s(dil);
    const std::string yeni = json::s(metin_);

    const auto m = b.find("metin");
    bool ayni = yeni.empty();  // a missing map or language counts as an empty text
    if (m != b.end() && m->is_object()) {
        const auto e = m->find(d);
        if (e != m->end())
            ayni = e->is_string() && e->get_ref<const std::string&>() == yeni;
    } else if (m != b.end() && m->is_string() && d == "tr") {
        // A language-independent text stands as the Turkish one (it is kept so below).
        ayni = m->get_ref<const std::string&>() == yeni;
    }
    if (ayni)
        return false;

    // Only the Turkish text is bound to the risk; other languages stay writable here, subject to
    // the shared-block lock below.
    if (dil == QLatin1String("tr") && risk_bagi(b) && !kaynaktan)
        throw BelgeHatasi(QStringLiteral("Kalan riskin Türkçe metni Karvo'in onaylı metnidir; NUVEL'da değiştirilmez."));
    if (paylasilan(ortak, kimlik_) && !kaynaktan)
        throw BelgeHatasi(ORTAK_KILIT);

    _degisecek(b);
    // operator[] creates a missing "metin" as null, which then becomes a map with empty texts. For
    // a plain "Dikkat", writing "Caution" for "en" gives {"tr":"Dikkat","en":"Caution"}.
    Deger& hedef = b["metin"];
    if (!hedef.is_object()) {
        // A language-independent text is kept as the Turkish one rather than lost.
        Deger yeni_harita = Deger::object();
        yeni_harita["tr"] = hedef.is_string() ? hedef : Deger("");
        yeni_harita["en"] = "";
        hedef = std::move(yeni_harita);
    }
    hedef[d] = yeni;
    return true;
}

// Writes or, with null, removes one field of a block. Block texts are refused here because
// metin_yaz has its own rules for them.
bool Belge::alan_yaz(const QString& kimlik_, const QString& alan, const Deger& deger, bool kaynaktan)
{
    if (!DEGISEN_ALANLAR.contains(alan) || alan == QLatin1String("metin"))
        throw BelgeHatasi(QStringLiteral("Bu alan böyle değiştirilmez: ") + alan);

    Deger& b = blok(kimlik_);
    const std::string a = json::s(alan);
    // A missing field reads as null, so removing an absent field counts as no change.
    if (json::esit(b.value(a, Deger()), deger))
        return false;

    // This stands outside the kaynaktan test, so it binds writes from the source as well.
    if (alan == QLatin1String("tur") && risk_bagi(b))
        throw BelgeHatasi(QStringLiteral("Karvo'in kalan risk maddesinin türü değişmez."));
    if (!kaynaktan) {
        if (paylasilan(ortak, kimlik_))
            throw BelgeHatasi(ORTAK_KILIT);
        if (karvo_rolu(kimlik_))
            throw BelgeHatasi(QStringLiteral(
                "Karvo'den gelen tablo değişmez (listeyi Karvo'de değiştirip belge bilgisini yeniden alın; ek satırı "
                "tablonun altına kendi bloğunuzla yazın)."));
        // In such a table only "satirlar" may be written, and there only cells in the role's free
        // columns; the number of rows and cells must stay the same.
        if (const auto r = pelko_rolu(kimlik_)) {
            if (alan != QLatin1String("satirlar"))
                throw BelgeHatasi(QStringLiteral("Pelko'ten gelen tablonun türü, sütunları ve bağları değişmez "
                                                 "(listeyi Pelko'te değiştirip yeniden alın)."));
            if (!serbest_hucreler(b.value("satirlar", Deger()), deger, PK_SERBEST.value(*r)))
                throw BelgeHatasi(QStringLiteral(
                    "Pelko'ten gelen hücreler değişmez; yalnız Ölçülen ve Sonuç yazılır (satır eklemek / silmek için "
                    "listeyi Pelko'te değiştirip yeniden alın)."));
        }
    }

    // The value may be a field of this very block: copy it before the block changes.
    const Deger yeni = deger;
    _degisecek(b);
    if (yeni.is_null())
        b.erase(a);
    else
        b[a] = yeni;

    // All three calls run on each change of kind, so the old kind's field goes as the new one's
    // arrives: from "bolum" to "resim", duzey is erased and gorunum becomes "teknik_resim".
    if (alan == QLatin1String("tur")) {
        tur_alani(b, yeni, "guvenlik_uyarisi", "uyari_duzeyi", "uyari");
        tur_alani(b, yeni, "resim", "gorunum", "teknik_resim");
        tur_alani(b, yeni, "bolum", "duzey", 1);
    }
    return true;
}

// With dil, deger is the text of that one language; without it, deger replaces the whole value. A
// locked key throws even when the value would stay the same.
bool Belge::kapak_yaz(const QString& anahtar, const Deger& deger, const QString& dil)
{
    if (const auto kaynak_ = kilit_kaynagi(anahtar))
        throw BelgeHatasi(QStringLiteral("Kapakta '") + anahtar + QStringLiteral("' ") +
                          KILIT_KAYNAGI.value(*kaynak_) + QStringLiteral(" yeniden alın."));

    const std::string k = json::s(anahtar);
    const bool var = kapak.is_object() && kapak.contains(k);
    const Deger eski = var ? kapak.at(k) : Deger();

    Deger yeni;
    if (!dil.isEmpty()) {
        Deger harita;
        if (eski.is_object()) {
            harita = eski;
        } else {
            // A plain value becomes the Turkish entry: "Pres" with "Press" written for "en" gives
            // {"tr":"Pres","en":"Press"}.
            harita = Deger::object();
            harita["tr"] = eski.is_null() ? Deger("") : eski;
        }
        harita[json::s(dil)] = deger;
        yeni = Deger::object();
        // Empty languages are dropped, so clearing the last one leaves {}, which removes the key
        // below.
        for (auto it = harita.begin(); it != harita.end(); ++it)
            if (!(it->is_null() || (it->is_string() && it->get_ref<const std::string&>().empty())))
                yeni[it.key()] = it.value();
    } else {
        yeni = deger;
    }

    // The second test covers clearing a key that is not there: {} or "" may differ from the null
    // in eski, yet nothing would change.
    if (json::esit(yeni, eski) || (bos_deger(yeni) && !var))
        return false;

    if (bos_deger(yeni)) {
        // An empty value gets this far only when the key exists, so kapak is surely an object
        // here.
        kapak.erase(k);
    } else {
        if (!kapak.is_object())
            kapak = Deger::object();
        kapak[k] = std::move(yeni);
    }
    degisti_mi = true;
    return true;
}

}  // namespace nv::belge
