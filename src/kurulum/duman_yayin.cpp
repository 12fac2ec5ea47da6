// Step 7: publishing two revisions and comparing them.
#include "kurulum/duman_yayin.h"

#include <QDir>
#include <QStringList>

#include "kurulum/duman.h"
#include "nv/belge.h"
#include "nv/fark.h"
#include "nv/sozluk_bag.h"
#include "nv/yayin.h"
#include "ornek/ornek.h"

namespace nv::kurulum::duman {

namespace {

const QString DEGISEN_TR = QStringLiteral("Makine şişeleri yavaşça doldurur.");
const QString DEGISEN_EN = QStringLiteral("The machine fills bottles slowly.");
// The same name as the approver in `adlar` below.
const QString ONAYLAYAN = QStringLiteral("Kullanıcı C");

}  // namespace

int yayin_sonrasi(const QString& yol, const QString& kimlik)
{
    // Opened from disk, so the checks see what the publications saved and not the object in
    // memory.
    const belge::Belge acilan = belge::Belge::ac(yol);
    DUMAN_DENETLE_M(acilan.revizyon() == QLatin1String("R1") && ::nv::yayin::cozulemeyenler(acilan).isEmpty(),
                    acilan.revizyon());
    const fark::RevisionDiff f = ::nv::yayin::karsilastir(acilan, 0, 1);
    // The size is tested first, so front() is never called on an empty list.
    DUMAN_DENETLE_M(f.degisti.size() == 1 && f.degisti.front().kimlik == kimlik, duz(f.json()));
    return static_cast<int>(f.degisti.size());
}

// Publishes the sample, changes and approves one block, publishes again, then checks the output
// files and the difference between both revisions.
json::Deger yayin(Baglam& b)
{
    const sozluk::Sozluk& sz = sozluk_bag::sozluk();
    const json::Deger adlar{{"hazirlayan", "Kullanıcı A"}, {"onaylayan", "Kullanıcı C"}};
    const QStringList diller{QStringLiteral("tr"), QStringLiteral("en")};

    const std::shared_ptr<belge::Belge> d = ornek::yayinlik(b.gecici);
    // Copies: the records live in a list that the next publication grows.
    const json::Deger r0 = ::nv::yayin::yayimla(*d, sz, b.yazicilar, diller, adlar);

    // Kept as a value of its own, because it names the block through the edits and again in the
    // last check. The third block must exist.
    const QString kimlik = json::metin(json::alan(d->bloklar[2], "kimlik"));
    d->metin_yaz(kimlik, QStringLiteral("tr"), DEGISEN_TR);
    d->metin_yaz(kimlik, QStringLiteral("en"), DEGISEN_EN);
    // Approval comes after both texts are in place, so that it covers the final wording.
    d->onayla(kimlik, ONAYLAYAN);

    const json::Deger not_{{"tr", "Hız değişti"}, {"en", "Speed changed"}};
    const json::Deger r1 = ::nv::yayin::yayimla(*d, sz, b.yazicilar, diller, adlar, not_, true);

    // Both records are checked after the second publication, so this also shows that it left the
    // files of the first one unchanged.
    for (const json::Deger* kayit : {&r0, &r1})
        for (const json::Deger& girdi : json::alan(*kayit, "ciktilar")) {
            // The record names the file relative to the working folder, hence the join before
            // hashing.
            const QString yol = QDir(b.gecici).filePath(json::metin(json::alan(girdi, "dosya")));
            DUMAN_DENETLE_M(::nv::yayin::sha256(yol) == json::metin(json::alan(girdi, "sha256")), duz(girdi));
        }

    const int degisen = yayin_sonrasi(d->yol.value_or(QString()), kimlik);
    return json::Deger{{"r0", json::alan(r0, "ciktilar").size()},
                       {"r1", json::alan(r1, "ciktilar").size()},
                       {"degisen", degisen}};
}

}  // namespace nv::kurulum::duman
