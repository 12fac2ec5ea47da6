// Where the locks of a document come from: the records of the two sibling
// imports, the residual-risk links and the shared blocks.
#include "nv/belge.h"

namespace nv::belge {

// Role names are the keys that the Pelko record's "bloklar" object uses. An empty list still means
// a locked table, one without any free column; only "nesneler" leaves columns 5 and 6 open.
const QHash<QString, QList<int>> PK_SERBEST{
    {QStringLiteral("besleme"), {}},
    {QStringLiteral("nesneler"), {5, 6}},
};
const QHash<QString, QList<int>> KARVO_SERBEST{
    {QStringLiteral("standartlar"), {}},
    {QStringLiteral("teklif_kalemleri"), {}},
    {QStringLiteral("teslim"), {}},
};
const QHash<QString, QString> KAYNAKTAN{
    {QStringLiteral("Pelko"), QStringLiteral("Pelko'ten")},
    {QStringLiteral("Karvo"), QStringLiteral("Karvo'den")},
};
const QHash<QString, QString> KILIT_KAYNAGI{
    {QStringLiteral("Karvo"), QStringLiteral("Karvo'den gelir; değiştirmek için belge bilgisini")},
    {QStringLiteral("Pelko"), QStringLiteral("Pelko'ten gelir; değiştirmek için test edilecek nesneler dosyasını")},
};
const QString ORTAK_KILIT = QStringLiteral(
    "Ortak blok: metni, türü ve bağları kaynak belgede değişir; 'Kaynaktan güncelle' ya da 'Bağı kopar'.");
const QStringList TABLO_ALANLARI{QStringLiteral("sutunlar"), QStringLiteral("satirlar"),
                                 QStringLiteral("genislikler")};
// Built from TABLO_ALANLARI, so it must stay below it: globals of one source file are initialised
// from top to bottom. The result is the six block fields followed by the three table fields.
const QStringList DEGISEN_ALANLAR = QStringList{QStringLiteral("tur"),          QStringLiteral("metin"),
                                                QStringLiteral("baglar"),       QStringLiteral("uyari_duzeyi"),
                                                QStringLiteral("gorunum"),      QStringLiteral("duzey")} +
                                    TABLO_ALANLARI;

namespace {

// A list (a map) field of a record; null when absent or of another kind.
const Deger* liste(const Deger& kayit, const char* anahtar)
{
    // A field of the wrong kind gives null just like an absent one, so callers need a single test.
    // The pointer leads into the record and lasts only while that field is left in place.
    const Deger* d = json::bul(kayit, anahtar);
    return d && d->is_array() ? d : nullptr;
}

const Deger* harita(const Deger& kayit, const char* anahtar)
{
    const Deger* d = json::bul(kayit, anahtar);
    return d && d->is_object() ? d : nullptr;
}

bool listede(const Deger& kayit, const QString& anahtar)
{
    const Deger* l = liste(kayit, "kilitli");
    if (!l)
        return false;
    const std::string a = json::s(anahtar);
    // The type test has to come first, since get_ref throws on a value that is not a string.
    for (const auto& x : *l)
        if (x.is_string() && x.get_ref<const std::string&>() == a)
            return true;
    return false;
}

// Reverse lookup: "bloklar" maps role to block identifier, so the values are searched and the key
// is returned. With {"nesneler": "b1"}, the identifier "b1" gives "nesneler". If two roles hold
// the same identifier, the first in the object's iteration order wins.
std::optional<QString> rol(const Deger& kayit, const QString& kimlik)
{
    const Deger* b = harita(kayit, "bloklar");
    if (!b)
        return std::nullopt;
    const std::string k = json::s(kimlik);
    for (auto it = b->begin(); it != b->end(); ++it)
        if (it->is_string() && it->get_ref<const std::string&>() == k)
            return json::q(it.key());
    return std::nullopt;
}

}  // namespace

// The result points into the block's own links, so changing "baglar" can leave it dangling.
const Deger* risk_bagi(const Deger& b)
{
    const Deger* baglar = liste(b, "baglar");
    if (!baglar)
        return nullptr;
    for (const auto& bag : *baglar)
        if (bag.is_object()) {
            const auto t = bag.find("tur");
            if (t != bag.end() && t->is_string() && t->get_ref<const std::string&>() == "risk")
                return &bag;
        }
    return nullptr;
}

// Union of both records' "kilitli" lists; a key locked by both appears once.
QSet<QString> Belge::kilitli_kapak() const
{
    QSet<QString> s;
    for (const Deger* kayit : {&karvo, &pelko})
        if (const Deger* l = liste(*kayit, "kilitli"))
            for (const auto& x : *l)
                if (x.is_string())
                    s.insert(json::q(x.get<std::string>()));
    return s;
}

std::optional<QString> Belge::kilit_kaynagi(const QString& anahtar) const
{
    // Karvo is asked first, so a cover key listed in both records is reported as Karvo's.
    if (listede(karvo, anahtar))
        return QStringLiteral("Karvo");
    if (listede(pelko, anahtar))
        return QStringLiteral("Pelko");
    return std::nullopt;
}

std::optional<QString> Belge::pelko_rolu(const QString& kimlik_) const { return rol(pelko, kimlik_); }

std::optional<QString> Belge::karvo_rolu(const QString& kimlik_) const { return rol(karvo, kimlik_); }

namespace {
// The opposite direction of rol: from a role to the live block. Null covers a missing role, an
// empty identifier and a block no longer in the document. The caller gets the block itself, not a
// copy, and nothing here sets degisti_mi.
Deger* rol_blogu(Bloklar& bloklar, const Deger& kayit, const QString& r)
{
    const Deger* b = harita(kayit, "bloklar");
    if (!b)
        return nullptr;
    const auto it = b->find(json::s(r));
    if (it == b->end() || !it->is_string() || it->get_ref<const std::string&>().empty())
        return nullptr;
    for (int i = 0; i < bloklar.size(); ++i) {
        Deger& blok = bloklar[i];
        const auto k = blok.find("kimlik");
        if (k != blok.end() && *k == *it)
            return &blok;
    }
    return nullptr;
}
}  // namespace

Deger* Belge::pelko_blogu(const QString& r) { return rol_blogu(bloklar, pelko, r); }

Deger* Belge::karvo_blogu(const QString& r) { return rol_blogu(bloklar, karvo, r); }

// Pelko is asked first, so a block named in both records counts as Pelko's. For a block under
// "nesneler" the result is Pelko, "nesneler" and {5, 6}. No value means no table lock, which
// differs from a lock with an empty column list.
std::optional<TabloKilidi> Belge::tablo_kilidi(const QString& kimlik_) const
{
    // A role the imports never write (a hand-edited file) has no free column.
    if (const auto r = pelko_rolu(kimlik_))
        return TabloKilidi{QStringLiteral("Pelko"), *r, PK_SERBEST.value(*r)};
    if (const auto r = karvo_rolu(kimlik_))
        return TabloKilidi{QStringLiteral("Karvo"), *r, KARVO_SERBEST.value(*r)};
    return std::nullopt;
}

}  // namespace nv::belge
