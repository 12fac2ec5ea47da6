/*
 * Reads the family dictionary from the component once, in the constructor, and afterwards answers
 * checks and term searches from what it kept. The constructor takes the lower case function first,
 * then the cover fields, the terms and the block format, and last derives the name sets and their
 * JSON lists. The two checks hand those lists back to the component, while terim_ara searches the
 * stored terms and needs the component just to lower the query.
 */
#include "nv/sozluk.h"

#include <algorithm>

#include "nv/metin.h"
#include "nv/sozluk_bag.h"

namespace nv::sozluk {

namespace {

using sozluk_bag::AileHatasi;
using Tur = AileHatasi::Tur;

// A QSet has no fixed order, so the names are sorted to make equal sets give equal JSON: b and a
// become ["a","b"]. An empty set gives [], not null.
Deger sirali_liste(const QSet<QString>& k)
{
    QStringList l(k.begin(), k.end());
    std::sort(l.begin(), l.end());
    Deger d = Deger::array();
    for (const QString& s : l)
        d.push_back(json::s(s));
    return d;
}

}  // namespace

Sozluk::Sozluk() : Sozluk(sozluk_bag::modul()) {}

Sozluk::Sozluk(sozluk_bag::Modul& modul) : m(&modul)
{
    if (!m->sunar(QStringLiteral("kucuk")))
        throw AileHatasi(Tur::AdYok, QStringLiteral("Aile sözlüğü bileşeninde 'kucuk' yok: ") + m->yol());
    // The function captures the component's pointer, not this object, so the component must
    // outlive each copy of kucuk.
    sozluk_bag::Modul* bilesen = m;
    kucuk = [bilesen](const QString& s) { return bilesen->kucuk(s); };

    kapak = m->kapak_alanlari();
    if (!kapak.is_object())
        throw AileHatasi(Tur::GecersizDeger, QStringLiteral("Aile sözlüğünün kapak alanları bir nesne değil."));

    terim_listesi = m->terimler();
    if (!terim_listesi.is_array())
        throw AileHatasi(Tur::GecersizDeger, QStringLiteral("Aile sözlüğünün terim listesi bir liste değil."));
    for (const Deger& kayit : terim_listesi) {
        // A record that is not an object gets end() here, and the test below throws before the
        // iterator is dereferenced.
        const auto it = kayit.is_object() ? kayit.find("tr") : kayit.end();
        if (!kayit.is_object() || it == kayit.end())
            throw AileHatasi(Tur::AnahtarYok,
                             QStringLiteral("Aile sözlüğünde Türkçesi ('tr') olmayan bir terim var: ") +
                                 json::q(kayit.dump(-1, ' ', false, Deger::error_handler_t::replace)));
        if (!it->is_string())
            throw AileHatasi(Tur::GecersizDeger,
                             QStringLiteral("Aile sözlüğünde Türkçesi metin olmayan bir terim var: ") +
                                 json::q(kayit.dump(-1, ' ', false, Deger::error_handler_t::replace)));
        const QString anahtar = kucuk(json::q(it->get<std::string>()));
        _terim_kucuk.append(anahtar);
        // The pointer leads into terim_listesi, so that list must not change from here on. Of two
        // records with the same key the later replaces the earlier, while _terim_kucuk keeps both
        // and so stays index for index with the list.
        terim.insert(anahtar, &kayit);
    }

    bicim = m->oku(QStringLiteral("blok_bicimi.json"));
    if (!bicim.is_object())
        throw AileHatasi(Tur::GecersizDeger, QStringLiteral("Aile sözlüğünün blok biçimi bir nesne değil."));
    const auto bt = bicim.find("blok_turleri");
    if (bt == bicim.end())
        throw AileHatasi(Tur::AnahtarYok, QStringLiteral("Aile sözlüğünün blok biçiminde 'blok_turleri' yok."));
    blok_turleri = *bt;

    for (auto it = kapak.begin(); it != kapak.end(); ++it)
        _kapak_anahtarlari.insert(json::q(it.key()));
    for (auto it = terim.cbegin(); it != terim.cend(); ++it)
        _terim_adlari.insert(it.key());
    _kapak_anahtarlari_json = sirali_liste(_kapak_anahtarlari);
    _terim_adlari_json = sirali_liste(_terim_adlari);
}

QStringList Sozluk::belge_denetimi(const Deger& veri) const
{
    return m->belge_denetimi(veri, _kapak_anahtarlari_json, _terim_adlari_json, bicim);
}

QStringList Sozluk::blok_denetimi(const Deger& blok) const
{
    return m->blok_denetimi(blok, _kapak_anahtarlari_json, _terim_adlari_json, bicim);
}

QList<const Deger*> Sozluk::terim_ara(const QString& metin, int en_cok) const
{
    QList<const Deger*> sonuc;
    const QString sorgu = metin::kirp(kucuk(metin));
    // Each text contains the empty string, so without this test an empty query would match the
    // whole list.
    if (sorgu.isEmpty() || en_cok <= 0)
        return sonuc;
    for (size_t i = 0; i < terim_listesi.size(); ++i) {
        const Deger& kayit = terim_listesi[i];
        bool uyar = _terim_kucuk.at(static_cast<qsizetype>(i)).contains(sorgu);
        if (!uyar) {
            // Tried when the Turkish text does not match; a record with no "en", or one that is
            // not text, is passed over without an error.
            const auto en = kayit.find("en");
            if (en != kayit.end() && en->is_string())
                uyar = json::q(en->get<std::string>()).toLower().contains(sorgu);
        }
        if (uyar) {
            sonuc.append(&kayit);
            if (sonuc.size() >= en_cok)
                break;
        }
    }
    return sonuc;
}

}  // namespace nv::sozluk
