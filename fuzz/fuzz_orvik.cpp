// Orvik's idea hand-over: never throws for the file; a usable one gives
// "tamam", anything else "bozuk" with its problem.
#include "nv/orvik_bag.h"
#include "ortak.h"

using namespace nv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t n)
{
    const QString fikir = fuzz_klasoru().filePath(QStringLiteral("fikir"));
    fuzz_dosyasi(QStringLiteral("fikir/devir/nuvel.json"), bayt(veri, n));
    const orvik_bag::IdeaHandover d = orvik_bag::oku(fikir);
    SOZ(d.durum == orvik_bag::TAMAM || d.durum == orvik_bag::BOZUK);
    SOZ((d.durum == orvik_bag::BOZUK) != d.sorun.isEmpty());
    if (d.durum == orvik_bag::BOZUK)
        SOZ(d.cevaplar.isEmpty());
    const orvik_bag::IdeaOpening a = orvik_bag::acilis(fikir);
    SOZ(a.karar == QLatin1String("yeni") || a.karar == QLatin1String("ac") || a.karar == QLatin1String("sec"));
    return 0;
}
