// Vemko's result summary beside a calculation report: never throws for the
// files; values only in the state "tamam", with every field present.
#include "nv/json.h"
#include "nv/vemko_bag.h"
#include "ortak.h"

using namespace nv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t n)
{
    const QList<QByteArray> p = parcalar(veri, n, 2);
    const QString pdf = fuzz_dosyasi(QStringLiteral("x_hesap_raporu.pdf"), p[0]);
    fuzz_dosyasi(QStringLiteral("x_sonuc.json"), p[1]);
    const json::Deger d = vemko_bag::oku(pdf);
    SOZ(d.is_object());
    for (const char* k : {"durum", "sorun", "yol", "program", "montaj", "kollektif", "kaynak", "degerler", "step",
                          "ag_izi", "rapor_sha256"})
        SOZ(d.contains(k));
    const QString durum = json::metin(d.at("durum"));
    SOZ(durum == vemko_bag::TAMAM || durum == vemko_bag::YOK || durum == vemko_bag::BOZUK ||
        durum == vemko_bag::BASKA_BICIM || durum == vemko_bag::BASKA_RAPOR);
    SOZ(d.at("degerler").is_array());
    if (durum != vemko_bag::TAMAM)
        SOZ(d.at("degerler").empty());
    (void)json::yaz_bayt(d);
    return 0;
}
