// Taking an objects list into a document: the preview, its text and applying.
#include <QSet>
#include <algorithm>
#include <stdexcept>

#include "nv/metin.h"
#include "nv/pelko_bag.h"

namespace nv::pelko_bag {

namespace {

// The role names are compared with the roles KULLANAN gives a document type and become the keys of
// the record's "bloklar". Changing a string would make a document that already holds a record seem
// to lack that table, and the next import would add a second one.
const QString BESLEME_ROLU = QStringLiteral("besleme");
const QString NESNE_ROLU = QStringLiteral("nesneler");

// The table a role of the record names (the lookup only reads).
const Deger* rol_blogu(const Belge& belge, const QString& rol)
{
    return const_cast<Belge&>(belge).pelko_blogu(rol);
}

// The project identifier as text: empty for a value that counts as none.
QString kimlik_metni(const Deger& d) { return json::bos_mu(d) ? QString() : json::metne(d); }

// The text of a cover key in Turkish; empty when the cover lacks the key.
QString kapak_metni(const Belge& belge, const QString& anahtar)
{
    if (!belge.kapak.is_object() || !belge.kapak.contains(json::s(anahtar)))
        return {};
    return belge.kapak_degeri(anahtar);
}

// The number of leading cells that come from the list, and so also the index of the first cell the
// user fills in; 5 when OLCUM() has no value at 0. With 5, cells 0 to 4 are the list's and cell 5
// onward the user's. Both helpers below and the loops over rows split at this one value, so they
// must keep using it.
size_t liste_hucreleri() { return static_cast<size_t>(OLCUM().value(0, 5)); }

// The cells of a row from the list's part on (Measured and Result).
Deger olcum_hucreleri(const Deger& satir_)
{
    Deger h = Deger::array();
    // A row no longer than the list's part gives an empty array, so nothing is carried over from
    // it. With the limit at 5, a row of 7 cells gives cells 5 and 6, which become positions 0 and
    // 1 here.
    for (size_t i = liste_hucreleri(); i < satir_.size(); ++i)
        h.push_back(satir_[i]);
    return h;
}

// The counterpart of olcum_hucreleri: the cells the list owns. The preview compares only these, so
// a measurement typed in by the user never makes an object count as changed. The min keeps a row
// that is shorter than the list's part within its bounds.
Deger ilk_hucreler(const Deger& satir_)
{
    Deger h = Deger::array();
    for (size_t i = 0; i < std::min(liste_hucreleri(), satir_.size()); ++i)
        h.push_back(satir_[i]);
    return h;
}

// The rows of an objects table by designation (their first cell), in the
// order of first appearance; a later row with the same designation replaces
// the earlier one. Rows without cells have no designation and are passed over.
struct EskiSatirlar {
    // Holds each designation once, and the same designations are the keys of `satir`; the hash
    // alone would lose the order of the table.
    QStringList sira;
    QHash<QString, Deger> satir;
};

// Reads a table into rows that can be looked up by designation. A null table gives an empty
// result, which yaz uses on purpose to carry nothing over. The rows are copies, so they stay
// usable after the table itself is rewritten.
EskiSatirlar eski_satirlar(const Deger* tablo)
{
    EskiSatirlar e;
    if (!tablo)
        return e;
    const Deger& satirlar = json::alan(*tablo, "satirlar");
    if (!satirlar.is_array())
        return e;
    for (const Deger& r : satirlar) {
        if (!r.is_array() || r.empty())
            continue;
        const QString ad = json::metne(r[0]);
        // The test has to come before the insert, or no designation would ever enter `sira`. Rows
        // A, B, A give the order A, B, with the third row stored under A.
        if (!e.satir.contains(ad))
            e.sira << ad;
        e.satir.insert(ad, r);
    }
    return e;
}

QStringList ilk_on_iki(const QStringList& l) { return l.mid(0, 12); }

}  // namespace

// ---------------------------------------------------------------- preview

ObjectsListPreview onizleme(const Belge& belge, const ObjectsListRead& bilgi)
{
    // Works out what an import would do without writing to the document. Entries in `hatalar` mean
    // that uygula will refuse; everything else is either a change to come or a warning. yaz later
    // relies on `kapak` and `yeni_proje` from this result and works out the tables and supply
    // values itself.
    ObjectsListPreview o;
    o.hatalar = bilgi.hatalar;
    const Deger& v = bilgi.veri;
    // A list that was not read and carries no error leaves the preview empty here; uygula then
    // refuses it by its null data.
    if (!o.hatalar.isEmpty() || v.is_null())
        return o;

    if (!KULLANAN.contains(belge.tur)) {
        o.hatalar << QStringLiteral(
            "Bu belge türünde PELKO bilgisi kullanılmaz (yalnız devreye alma / test raporu ve genel tanım).");
        return o;
    }
    const QStringList roller = KULLANAN.value(belge.tur);

    // Another project than the one taken before.
    const Deger& onceki = belge.pelko;
    const QString kimlik = kimlik_metni(json::alan(v, "belge_kimligi"));
    if (!json::bos_mu(onceki)) {
        const Deger* ok = json::bul(onceki, "belge_kimligi");
        const QString onceki_kimlik = ok ? kimlik_metni(*ok) : QString();
        // A record in which no identifier is found counts as another project, whatever the list
        // says. An identifier that is there but counts as none becomes empty text and so equals a
        // list without one.
        if (!ok || onceki_kimlik != kimlik) {
            // A published document stays with its project, so the import is refused. Without
            // publications a change of project is allowed, at the price of the measurements.
            if (!json::bos_mu(belge.yayinlar)) {
                o.hatalar << QStringLiteral("Bu belge ") + belge.revizyon() +
                                 QStringLiteral(" olarak PELKO projesi ") + onceki_kimlik +
                                 QStringLiteral(" ile yayımlandı; başka projenin (") + kimlik +
                                 QStringLiteral(") listesi alınmaz.");
                return o;
            }
            // From here on this flag makes each object of the list count as added and each old row
            // as removed, even where designations agree; in yaz it keeps old measurements out of
            // the new rows.
            o.yeni_proje = true;
            o.uyarilar << QStringLiteral("Önceki liste başka bir PELKO projesindendi (") + onceki_kimlik +
                              QStringLiteral("); girilmiş ölçümler eşlenmez, tablo yeniden kurulur.");
        }
    }

    // Project cover fields.
    QSet<QString> baska_kilitler = belge.kilitli_kapak();
    // Keys that the previous import locked are taken out of the set, so what remains are locks of
    // another origin. Only those keep an empty cover field from being filled.
    const Deger& onceki_kilitli = json::alan(onceki, "kilitli");
    if (onceki_kilitli.is_array())
        for (const Deger& k : onceki_kilitli)
            if (k.is_string())
                baska_kilitler.remove(json::q(k.get<std::string>()));
    const Deger& dosya_kapak = json::alan(v, "kapak");
    for (const QString& a : KAPAK) {
        // The document wins for these fields: a value is filled in only where the cover is empty
        // and not locked from elsewhere. If the list says "A" and the cover "B", the pair goes to
        // `kapak_farki`, which is shown but not written. An empty value in the list changes
        // nothing.
        const QString yeni = _m(json::alan(dosya_kapak, json::s(a)));
        const QString belgede = kapak_metni(belge, a);
        if (!yeni.isEmpty() && belgede.isEmpty() && !baska_kilitler.contains(a))
            o.kapak.append({a, yeni});
        else if (!yeni.isEmpty() && !belgede.isEmpty() && yeni != belgede)
            o.kapak_farki.append({a, belgede, yeni});
    }

    // Supply values.
    const Deger& besleme = json::alan(v, "besleme");
    QStringList girilmemis;
    // For supply values the list wins, even when it is empty: an old "X" against an empty new
    // value is a change, and yaz then erases the key from the cover. Missing values are gathered
    // whether or not they changed, so the warning comes back with each import until they are
    // entered.
    for (const QString& a : BESLEME) {
        const QString yeni = _m(json::alan(besleme, json::s(a)));
        const QString eski = metin::kirp(kapak_metni(belge, a));
        if (yeni != eski)
            o.besleme.append({a, eski, yeni});
        if (yeni.isEmpty())
            girilmemis << BESLEME_ADI.value(a);
    }
    if (!girilmemis.isEmpty())
        o.uyarilar << QStringLiteral("PELKO'te girilmemiş besleme bilgisi: ") + girilmemis.join(QStringLiteral(", ")) +
                          QStringLiteral(" — belgede doldurulmamış yer olur, yayın durur; PELKO'te girip dosyayı "
                                         "yeniden yazın.");

    // Tables to add, and the technical-data rows they make redundant.
    for (const QString& r : roller)
        if (!rol_blogu(belge, r))
            o.tablolar << r;
    // The technical-data rows matter only when the supply table is about to be added, the same
    // moment at which yaz removes them. Rows with an empty value go, while rows filled in by hand
    // stay and are only reported.
    if (o.tablolar.contains(BESLEME_ROLU)) {
        const TeknikSatirlar t = _teknik_satirlari(belge);
        o.satir_kalkan = t.bos;
        if (!t.dolu.isEmpty())
            o.uyarilar << QStringLiteral("\"") + TEKNIK_VERILER + QStringLiteral("\" tablosunda ") +
                              QString::number(t.dolu.size()) +
                              QStringLiteral(" besleme satırı elle doldurulmuş; \"Besleme bilgileri\" tablosuyla "
                                             "çift olur (silmek isterseniz siz silin).");
    }

    const Deger& nesneler = json::alan(v, "nesneler");
    const int nesne_sayisi = nesneler.is_array() ? static_cast<int>(nesneler.size()) : 0;
    if (roller.contains(NESNE_ROLU)) {
        const EskiSatirlar eski = eski_satirlar(rol_blogu(belge, NESNE_ROLU));
        QSet<QString> yeni_adlar;
        QSet<QString> tanimsiz;
        if (nesneler.is_array())
            for (const Deger& x : nesneler) {
                const QString ad = json::metin(json::alan(x, "tanitma"));
                yeni_adlar.insert(ad);
                // The order of the tests matters: under a new project an equal designation is
                // still an addition, and an old row may be looked up only once it is known to
                // exist. The comparison then builds the new row with satir(x), so both sides have
                // the layout of the table.
                if (o.yeni_proje || !eski.satir.contains(ad)) {
                    o.eklenen << ad;
                } else if (!json::esit(ilk_hucreler(eski.satir.value(ad)), ilk_hucreler(satir(x)))) {
                    o.degisen << ad;
                } else {
                    ++o.ayni;
                }
                const QString tur = json::metin(json::alan(x, "tur"));
                // An unknown type does not stop the import. The set names each such type once,
                // however many objects have it.
                if (!TURLER.contains(tur))
                    tanimsiz.insert(tur);
            }
        for (const QString& ad : eski.sira) {
            if (!o.yeni_proje && yeni_adlar.contains(ad))
                continue;
            o.cikan << ad;
            const Deger& r = eski.satir[ad];
            // Looks in the user's cells of a row that is going away for text other than blanks.
            // One such cell is enough, and the break keeps the designation from being listed twice
            // when both measurement and result are filled in.
            for (size_t i = liste_hucreleri(); i < r.size(); ++i)
                if (r[i].is_string() && !metin::kirp(json::q(r[i].get<std::string>())).isEmpty()) {
                    o.olcumlu_cikan << ad;
                    break;
                }
        }
        if (nesne_sayisi == 0)
            o.uyarilar << QStringLiteral("Listede test edilecek nesne yok.");
        if (!tanimsiz.isEmpty()) {
            // Code-point order: the order of the UTF-8 bytes.
            QStringList turler(tanimsiz.begin(), tanimsiz.end());
            // A QSet has no fixed order, so without sorting the same list could give differently
            // worded warnings. QString's own < compares UTF-16 units, which puts U+10000 (D800
            // DC00) before U+E000; the UTF-8 bytes put it after.
            std::sort(turler.begin(), turler.end(),
                      [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
            o.uyarilar << QStringLiteral("Tanınmayan nesne türü (olduğu gibi yazılır): ") +
                              turler.join(QStringLiteral(", "));
        }
    } else if (nesne_sayisi > 0) {
        o.uyarilar << QString::number(nesne_sayisi) +
                          QStringLiteral(" test edilecek nesne var; nesne listesi yalnız devreye alma / test raporuna "
                                         "girer, bu belgeye alınmadı.");
    }

    // Pelko's own warnings.
    const Deger& uyarilar = json::alan(v, "uyarilar");
    if (uyarilar.is_array())
        for (const Deger& u : uyarilar) {
            const Deger* a = json::bul(u, "aciklama");
            // An entry without a non-empty text in "aciklama" is passed over without a message, so
            // a malformed warning does not hold up the import.
            if (u.is_object() && a && a->is_string() && !_m(*a).isEmpty())
                o.uyarilar << QStringLiteral("PELKO: ") + _m(*a);
        }
    return o;
}

// ---------------------------------------------------------------- preview text

QString onizleme_metni(const ObjectsListPreview& o, const ObjectsListRead& bilgi)
{
    // `v` is a reference to one of two existing values, so `bos` must live as long as `v` does.
    // With unread data the lookups then run on an empty object and the heading is still built.
    const Deger bos = Deger::object();
    const Deger& v = bilgi.veri.is_null() ? bos : bilgi.veri;
    const auto alan = [&v](const char* a) { return json::metne(json::alan(v, a)); };

    QStringList s;
    QString ad = json::metne(json::alan(json::alan(v, "kapak"), "proje_adi"));
    if (ad.isEmpty())
        ad = alan("belge");
    s << bilgi.dosya + QStringLiteral(" — ") + ad;
    s << QStringLiteral("PELKO ") + alan("urun_surumu") + QStringLiteral(", ") + alan("uretildi") +
             QStringLiteral(" · belge kimliği ") + alan("belge_kimligi");

    s << QString();
    if (!o.besleme.isEmpty()) {
        s << QStringLiteral("Besleme bilgileri (PELKO'ten gelir, kilitli olur):");
        // A key without a display name is shown as it is. An empty old value appears as a dash and
        // an empty new one as not entered, so a value about to be erased can be recognised.
        for (const KapakFarki& b : o.besleme)
            s << QStringLiteral("  ") + BESLEME_ADI.value(b.anahtar, b.anahtar) + QStringLiteral(": ") +
                     (b.eski.isEmpty() ? QStringLiteral("—") : b.eski) + QStringLiteral(" → ") +
                     (b.yeni.isEmpty() ? QStringLiteral("(girilmemiş)") : b.yeni);
    } else {
        s << QStringLiteral("Besleme bilgileri: değişiklik yok.");
    }

    if (!o.kapak.isEmpty()) {
        s << QString() << QStringLiteral("Kapakta boş olan, doldurulacak alanlar:");
        for (const auto& k : o.kapak)
            s << QStringLiteral("  ") + k.first + QStringLiteral(": ") + k.second;
    }

    if (!o.tablolar.isEmpty()) {
        QStringList adlar;
        for (const QString& r : o.tablolar)
            adlar << (r == BESLEME_ROLU  ? QStringLiteral("Besleme bilgileri")
                      : r == NESNE_ROLU ? QStringLiteral("Test edilecek nesneler")
                                        : r);
        s << QString() << QStringLiteral("Eklenecek tablolar: ") + adlar.join(QStringLiteral(", "));
        if (!o.satir_kalkan.isEmpty())
            s << QStringLiteral("  − \"") + TEKNIK_VERILER + QStringLiteral("\" tablosunun değeri boş ") +
                     QString::number(o.satir_kalkan.size()) + QStringLiteral(" besleme satırı kalkar");
    }

    // For a document type without the objects role all of these stay empty, and the whole section
    // is left out.
    if (!o.eklenen.isEmpty() || !o.cikan.isEmpty() || !o.degisen.isEmpty() || o.ayni != 0) {
        s << QString() << QStringLiteral("Test edilecek nesneler (Ölçülen ve Sonuç sizin; öbür sütunlar PELKO'ten):");
        const QString ayrac = QStringLiteral(", ");
        // The number is the full count while the names stop at twelve: 15 added objects show "15",
        // twelve names and the ellipsis.
        if (!o.eklenen.isEmpty())
            s << QStringLiteral("  + ") + QString::number(o.eklenen.size()) + QStringLiteral(" nesne: ") +
                     ilk_on_iki(o.eklenen).join(ayrac) + (o.eklenen.size() > 12 ? QStringLiteral(" …") : QString());
        if (!o.degisen.isEmpty())
            s << QStringLiteral("  ~ ") + QString::number(o.degisen.size()) +
                     QStringLiteral(" nesne değişti (ölçümü korunur): ") + ilk_on_iki(o.degisen).join(ayrac);
        if (o.ayni != 0)
            s << QStringLiteral("  = ") + QString::number(o.ayni) + QStringLiteral(" nesne aynı");
        if (!o.cikan.isEmpty())
            s << QStringLiteral("  − ") + QString::number(o.cikan.size()) + QStringLiteral(" nesne listeden çıktı: ") +
                     ilk_on_iki(o.cikan).join(ayrac);
        // This list is not cut to twelve, because the measurements in these rows are lost and the
        // user has to see each designation before agreeing.
        if (!o.olcumlu_cikan.isEmpty())
            s << QStringLiteral("  ! ölçümü girilmiş ") + QString::number(o.olcumlu_cikan.size()) +
                     QStringLiteral(" satır silinir: ") + o.olcumlu_cikan.join(ayrac);
    }

    if (!o.kapak_farki.isEmpty()) {
        s << QString() << QStringLiteral("Kapakta farklı yazan alanlar (belgedeki kalır):");
        for (const KapakFarki& k : o.kapak_farki)
            s << QStringLiteral("  ") + k.anahtar + QStringLiteral(": belgede ") + k.eski +
                     QStringLiteral(" · PELKO'te ") + k.yeni;
    }

    if (!o.uyarilar.isEmpty()) {
        s << QString() << QStringLiteral("Uyarılar:");
        for (const QString& u : o.uyarilar)
            s << QStringLiteral("  • ") + u;
    }
    return s.join(QLatin1Char('\n'));
}

// ---------------------------------------------------------------- applying

namespace {

// The writes of one application; `belge` is restored by the caller when one
// of them refuses.
void yaz(Belge& belge, const ObjectsListRead& bilgi, const ObjectsListPreview& o)
{
    const Deger& v = bilgi.veri;

    // Cover values, straight into the cover: the previous import's locks do not
    // hold against the new list.
    if (!belge.kapak.is_object())
        belge.kapak = Deger::object();
    // The values come from the preview, so exactly the fields shown there are filled. The supply
    // values below are read from the list again.
    for (const auto& k : o.kapak)
        belge.kapak[json::s(k.first)] = json::s(k.second);
    const Deger& besleme = json::alan(v, "besleme");
    // Goes through each supply key and not only the changed ones, so that the cover mirrors the
    // list afterwards. An empty value removes the key, which kapi reports if a placeholder uses
    // it.
    for (const QString& a : BESLEME) {
        const QString deger = _m(json::alan(besleme, json::s(a)));
        if (deger.isEmpty())
            belge.kapak.erase(json::s(a));
        else
            belge.kapak[json::s(a)] = json::s(deger);
    }

    const QString kimlik = kimlik_metni(json::alan(v, "belge_kimligi"));

    // Roles of the previous record whose table still exists.
    Deger bloklar = Deger::object();
    // `onceki` points into the old record, which therefore must not be replaced before the end. A
    // role whose table the user has deleted is dropped here, and the code below then adds the
    // table anew.
    const Deger& onceki = json::alan(belge.pelko, "bloklar");
    if (onceki.is_object())
        for (auto it = onceki.begin(); it != onceki.end(); ++it)
            if (rol_blogu(belge, json::q(it.key())))
                bloklar[it.key()] = it.value();

    const QStringList roller = KULLANAN.value(belge.tur);

    // An existing supply table is left as it is; only the cover values change under it.
    if (roller.contains(BESLEME_ROLU) && !bloklar.contains(json::s(BESLEME_ROLU))) {
        const TeknikSatirlar t = _teknik_satirlari(belge);
        if (t.tablo && !t.bos.isEmpty()) {
            Deger kalan = Deger::array();
            const Deger& satirlar = json::alan(*t.tablo, "satirlar");
            // `t.bos` holds row indexes of the table as it stands, so the rows to keep are
            // collected first and written back in one go. With indexes 1 and 3 out of five rows,
            // rows 0, 2 and 4 remain.
            for (size_t i = 0; i < satirlar.size(); ++i)
                if (!t.bos.contains(static_cast<int>(i)))
                    kalan.push_back(satirlar[i]);
            belge.alan_yaz(json::metin(json::alan(*t.tablo, "kimlik")), QStringLiteral("satirlar"), kalan);
        }
        Deger alanlar = Deger::object();
        alanlar["sutunlar"] = BESLEME_TABLOSU.at("sutunlar");
        alanlar["genislikler"] = BESLEME_TABLOSU.at("genislikler");
        alanlar["satirlar"] = besleme_satirlari();
        const Deger& yeni = belge.blok_ekle(QStringLiteral("tablo"), _yer(belge, BESLEME_ROLU),
                                            BESLEME_TABLOSU.at("metin"), alanlar);
        bloklar[json::s(BESLEME_ROLU)] = yeni.at("kimlik");
    }

    const Deger& nesneler = json::alan(v, "nesneler");
    if (roller.contains(NESNE_ROLU)) {
        // The lookup still goes through the old record and comes after the supply table was added,
        // so the pointer is not held across that insertion.
        const Deger* nb = rol_blogu(belge, NESNE_ROLU);
        // Under a new project the old rows are withheld but `nb` stays set: the existing table is
        // rewritten in place, without its measurements, and no second one is added.
        const EskiSatirlar eski = eski_satirlar(nb && !o.yeni_proje ? nb : nullptr);
        Deger satirlar = Deger::array();
        Deger baglar = Deger::array();
        if (nesneler.is_array())
            for (const Deger& x : nesneler) {
                Deger r = satir(x);
                const Deger& tanitma = json::alan(x, "tanitma");
                const auto es = eski.satir.constFind(json::metin(tanitma));
                if (es != eski.satir.constEnd()) {
                    // The user's cells carry over; a short old row keeps the new empty ones.
                    const Deger olcum = olcum_hucreleri(*es);
                    // Puts the user's cells back at their old positions. With the limit at 5, an
                    // old row of 7 cells fills cells 5 and 6 of the new row; an eighth old cell
                    // finds no place in a row of 7 and is appended, so wider old rows lose
                    // nothing.
                    for (size_t i = 0; i < olcum.size(); ++i) {
                        const size_t yer = liste_hucreleri() + i;
                        if (yer < r.size())
                            r[yer] = olcum[i];
                        else
                            r.push_back(olcum[i]);
                    }
                }
                // Each pass adds one row and one link, so row i and link i belong to the same
                // object. kapi compares the two by position, so an object must not be skipped in
                // only one of them.
                satirlar.push_back(std::move(r));
                Deger bag = Deger::object();
                bag["tur"] = "cihaz";
                bag["tanitma"] = tanitma;
                bag["belge_kimligi"] = json::s(kimlik);
                baglar.push_back(std::move(bag));
            }
        if (!nb) {
            Deger alanlar = Deger::object();
            alanlar["sutunlar"] = NESNE_TABLOSU.at("sutunlar");
            alanlar["genislikler"] = NESNE_TABLOSU.at("genislikler");
            alanlar["satirlar"] = std::move(satirlar);
            alanlar["baglar"] = std::move(baglar);
            const Deger& yeni =
                belge.blok_ekle(QStringLiteral("tablo"), _yer(belge, NESNE_ROLU), NESNE_TABLOSU.at("metin"), alanlar);
            bloklar[json::s(NESNE_ROLU)] = yeni.at("kimlik");
        } else {
            // Copied out of the table, because `nb` points into the document and the two writes
            // below change that block.
            const Deger nk = json::alan(*nb, "kimlik");
            const QString k = json::metin(nk);
            belge.alan_yaz(k, QStringLiteral("satirlar"), satirlar, true);
            // Without objects the links are written as null and not as an empty array.
            belge.alan_yaz(k, QStringLiteral("baglar"), baglar.empty() ? Deger() : baglar, true);
            bloklar[json::s(NESNE_ROLU)] = nk;
        }
    }

    // A value the list lacks is recorded as empty text; other values keep their type.
    const auto dosyadan = [&v](const char* a) {
        const Deger& d = json::alan(v, a);
        return d.is_null() ? Deger("") : d;
    };
    Deger kayit = Deger::object();
    kayit["dosya"] = json::s(bilgi.dosya);
    kayit["yol"] = json::s(bilgi.yol);
    kayit["sha256"] = json::s(bilgi.sha256);
    // The content is kept in the record because kapi compares it with the file as it reads at
    // publishing time.
    kayit["icerik"] = json::s(bilgi.icerik);
    kayit["uretildi"] = dosyadan("uretildi");
    kayit["alindi"] = json::s(_simdi());
    kayit["urun_surumu"] = dosyadan("urun_surumu");
    kayit["belge"] = dosyadan("belge");
    kayit["belge_kimligi"] = json::s(kimlik);
    kayit["kilitli"] = Deger::array();
    // Locks each supply key, including those without a value: kapi goes through this list to find
    // placeholders whose value is missing.
    for (const QString& a : BESLEME)
        kayit["kilitli"].push_back(json::s(a));
    kayit["bloklar"] = std::move(bloklar);
    kayit["nesneler"] = Deger::array();
    // Only the designations are recorded. This also happens for a document type that takes no
    // objects table.
    if (nesneler.is_array())
        for (const Deger& x : nesneler)
            kayit["nesneler"].push_back(json::alan(x, "tanitma"));
    // Comes last, since the steps above still find the tables through the old record.
    belge.pelko = std::move(kayit);
    belge.degisti_mi = true;
}

// A preview that holds nothing (as a default one): it counts as none given.
bool bos_mu(const ObjectsListPreview& o)
{
    // A field added to ObjectsListPreview must be added here too, or a preview that holds only
    // that field would be taken for none. A real preview without any change is also empty by this
    // test, which merely means that uygula works it out again.
    return o.hatalar.isEmpty() && o.uyarilar.isEmpty() && o.kapak.isEmpty() && o.kapak_farki.isEmpty() &&
           o.besleme.isEmpty() && o.tablolar.isEmpty() && o.eklenen.isEmpty() && o.cikan.isEmpty() &&
           o.olcumlu_cikan.isEmpty() && o.degisen.isEmpty() && o.ayni == 0 && o.satir_kalkan.isEmpty() &&
           !o.yeni_proje;
}

}  // namespace

// Takes the list into the document and returns the preview it worked from. A preview passed in is
// used as it is and not checked against the document again, so it must come from this list and
// from the document's present state. Errors in it raise BelgeHatasi with the first five messages.
// Both refusals come before the first write, and a failure during the writes restores the document
// and passes the exception on.
ObjectsListPreview uygula(Belge& belge, const ObjectsListRead& bilgi, const std::optional<ObjectsListPreview>& o)
{
    ObjectsListPreview p = o && !bos_mu(*o) ? *o : onizleme(belge, bilgi);
    if (!p.hatalar.isEmpty())
        throw belge::BelgeHatasi(QStringLiteral("PELKO listesi alınmadı: ") +
                                 p.hatalar.mid(0, 5).join(QStringLiteral("; ")));
    if (bilgi.veri.is_null())
        throw std::invalid_argument("pelko_bag::uygula: okunmamış liste");

    // All or nothing: what a refused write leaves behind is undone. The block
    // list is copied aside and put back only on failure, so on success the
    // blocks callers hold stay the document's own.
    const Deger kapak = belge.kapak;
    // Not const, unlike the other copies, so that it can be moved back on failure.
    belge::Bloklar bloklar = belge.bloklar;
    const Deger gecmis = belge.gecmis;
    const Deger pelko = belge.pelko;
    const bool degisti_mi = belge.degisti_mi;
    try {
        yaz(belge, bilgi, p);
    } catch (...) {
        // These five members are what is saved and put back. If yaz comes to change another
        // member, it has to be copied above and restored here as well, or a failed import would
        // leave it half changed.
        belge.kapak = kapak;
        belge.bloklar = std::move(bloklar);
        belge.gecmis = gecmis;
        belge.pelko = pelko;
        belge.degisti_mi = degisti_mi;
        throw;
    }
    return p;
}

}  // namespace nv::pelko_bag
