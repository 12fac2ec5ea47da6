// Shared blocks: a source file as it is at the time of taking and as it is
// later. Opening refuses with BelgeHatasi only; every block listed as
// takeable is taken; right after taking each copy is current and the gate has
// no objection; later the state is one of the five, the gate and the update
// answer with BelgeHatasi only, and an update leaves the copy current.
#include "nv/belge.h"
#include "nv/json.h"
#include "nv/ortak_blok.h"
#include "ortak.h"

using namespace nv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t n)
{
    const QList<QByteArray> p = parcalar(veri, n, 2);
    const QString kaynak_yolu = fuzz_dosyasi(QStringLiteral("ortak/kaynak.tnvl"), p[0]);
    belge::Belge h;
    h.kimlik = QStringLiteral("nhedef001");
    h.kaydet(fuzz_klasoru().filePath(QStringLiteral("ortak/hedef.tnvl")), true);

    QStringList kopyalar;
    try {
        const belge::Belge k = ortak_blok::kaynak_ac(kaynak_yolu);
        QStringList secilen;
        for (const json::Deger* b : ortak_blok::alinabilir(k))
            secilen << json::metin(json::alan(*b, "kimlik"));
        for (const json::Deger* b : ortak_blok::al(h, k, secilen, 0))
            kopyalar << json::metin(json::alan(*b, "kimlik"));
        SOZ(kopyalar.size() == secilen.size());
    } catch (const belge::BelgeHatasi&) {
        return 0;
    }
    for (const QString& c : kopyalar) {
        const auto d = ortak_blok::durum(h, c);
        SOZ(d && json::metin(d->at("durum")) == ortak_blok::GUNCEL);
    }
    SOZ(ortak_blok::kapi(h).empty());

    // The source changes on disk.
    if (p[1].isEmpty())
        return 0;
    fuzz_dosyasi(QStringLiteral("ortak/kaynak.tnvl"), p[1]);
    (void)ortak_blok::kapi(h);
    for (const QString& c : kopyalar) {
        const auto d = ortak_blok::durum(h, c);
        SOZ(d);
        const QString hal = json::metin(d->at("durum"));
        SOZ(hal == ortak_blok::GUNCEL || hal == ortak_blok::DEGISTI || hal == ortak_blok::ONAY_BEKLIYOR ||
            hal == ortak_blok::SILINDI || hal == ortak_blok::BULUNAMADI);
        try {
            ortak_blok::guncelle(h, c);
            const auto sonra = ortak_blok::durum(h, c);
            SOZ(sonra && json::metin(sonra->at("durum")) == ortak_blok::GUNCEL);
        } catch (const belge::BelgeHatasi&) {
            SOZ(hal != ortak_blok::GUNCEL && hal != ortak_blok::DEGISTI);
        }
    }
    (void)belge::Belge(json::oku(json::yaz_bayt(h.veri())));
    return 0;
}
