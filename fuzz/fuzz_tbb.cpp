// Karvo's document information through the validator component tbb: reading
// gives problems or a record; a record the validator accepts is previewed and
// applied to a user manual and a technical specification with the documented
// errors only, and the document saves and opens again.
#include <QtGlobal>

#include "nv/belge.h"
#include "nv/json.h"
#include "nv/karvo_bag.h"
#include "ortak.h"

using namespace nv;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The validators from a development folder of this run: <folder>/kaynak/omurga/.
    const QDir paket(QStringLiteral(NV_KARVO_PAKET));
    for (const QString& ad : paket.entryList({QStringLiteral("tbb*"), QStringLiteral("tbt*")}, QDir::Files)) {
        QFile f(paket.filePath(ad));
        SOZ(f.open(QIODevice::ReadOnly));
        fuzz_dosyasi(QStringLiteral("karvo/kaynak/omurga/") + ad, f.readAll());
    }
    qputenv("TS_NUVEL_KARVO", fuzz_klasoru().filePath(QStringLiteral("karvo")).toUtf8());
    qputenv("TS_NUVEL_AILE", NV_AILE_PAKET);
    return 0;
}

namespace {

belge::Belge belge_kur(const char* tur)
{
    belge::Belge b;
    b.tur = QString::fromLatin1(tur);
    const char* basliklar[] = {"Amaç ve kapsam", "Uyulacak standartlar", "Teslim ve garanti", "Kalan riskler"};
    for (const char* baslik : basliklar) {
        json::Deger m = json::Deger::object();
        m["tr"] = baslik;
        b.blok_ekle(QStringLiteral("bolum"), std::nullopt, m);
        m["tr"] = "Metin";
        b.blok_ekle(QStringLiteral("paragraf"), std::nullopt, m);
    }
    return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t n)
{
    const QString yol = fuzz_dosyasi(QStringLiteral("bilgi.tbb.json"), bayt(veri, n));
    karvo_bag::ManagementInfoRead r;
    try {
        r = karvo_bag::bilgi_oku(yol);
    } catch (const karvo_bag::BilesenHatasi&) {
        return 0;  // the validator's own failure, passed on as documented
    }
    SOZ(r.veri.is_null() || r.veri.is_object() || !r.hatalar.isEmpty());
    if (!r.hatalar.isEmpty())
        return 0;
    for (const char* tur : {"kullanim_kilavuzu", "teknik_sartname"}) {
        belge::Belge b = belge_kur(tur);
        try {
            karvo_bag::ManagementPreview o = karvo_bag::onizleme(b, r);
            (void)karvo_bag::onizleme_metni(o, r);
            if (!o.hatalar.isEmpty())
                continue;
            const json::Deger once = b.veri();
            try {
                karvo_bag::uygula(b, r, o);
            } catch (...) {
                SOZ(json::esit(b.veri(), once));  // all or nothing
                throw;
            }
            (void)karvo_bag::kapi(b, b.dil_listesi());
            const belge::Belge yine(json::oku(json::yaz_bayt(b.veri())));
            // A second import of the same information adds no block.
            const int sayi = b.bloklar.size();
            karvo_bag::uygula(b, r);
            SOZ(b.bloklar.size() == sayi);
        } catch (const karvo_bag::VeriHatasi&) {
        } catch (const belge::BelgeHatasi&) {
        }
    }
    return 0;
}
