// The dictionary facade: the program's one view of the family dictionary
// component, read once per run.
#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "nv/json.h"
#include "nv/turkce.h"

namespace nv::sozluk_bag {
class Modul;
}

namespace nv::sozluk {

using json::Deger;

// Built once per run by sozluk_bag::sozluk(), which hands it out read-only:
// `terim` points into `terim_listesi`, so the fields never change after
// construction. Term and cover-field records are the maps the component gave,
// kept unchanged.
class Sozluk {
public:
    // Builds every field from the component sozluk_bag::modul() (loading it
    // on first use), or from the given component. Errors of the component pass
    // on; a term without "tr" and a block format without "blok_turleri" fail
    // with a missing-key error.
    Sozluk();
    explicit Sozluk(sozluk_bag::Modul& modul);
    Sozluk(const Sozluk&) = delete;
    Sozluk& operator=(const Sozluk&) = delete;

    // The family's check of a whole document (`veri` as Belge::veri gives
    // it) and of one block: the component's Turkish problem texts, unchanged.
    QStringList belge_denetimi(const Deger& veri) const;
    QStringList blok_denetimi(const Deger& blok) const;

    // The terms whose Turkish text (in the family lower case) or English text
    // (in the ordinary lower case) contains the query, at most `en_cok`, in
    // list order.
    QList<const Deger*> terim_ara(const QString& metin, int en_cok = 20) const;

    // Fields, in the order they are set.
    sozluk_bag::Modul* m;
    turkce::KucukIslevi kucuk;           // the component's Turkish lower case
    Deger kapak;                         // cover key -> {"tr", "en"} labels
    Deger terim_listesi;                 // the term records in the component's order
    QHash<QString, const Deger*> terim;  // kucuk(tr) -> record of terim_listesi (the later one)
    Deger bicim;                         // the parsed "blok_bicimi.json"
    Deger blok_turleri;                  // its "blok_turleri"
    QSet<QString> _kapak_anahtarlari;
    QSet<QString> _terim_adlari;

private:
    QStringList _terim_kucuk;       // kucuk of each record's tr, in list order
    Deger _kapak_anahtarlari_json;  // the two sets as sorted JSON lists, for the checks
    Deger _terim_adlari_json;
};

}  // namespace nv::sozluk
