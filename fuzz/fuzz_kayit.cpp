// Berko's output register: any file reads (bad lines skipped, never a
// failure), and the reading rule answers for every group and revision.
#include "nv/kaynak.h"
#include "ortak.h"

using namespace nv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t n)
{
    const QList<QByteArray> p = parcalar(veri, n, 2);
    // Each input in a folder of its own: the register cache keys on the path.
    static int sayac = 0;
    const QString klasor = QStringLiteral("kayit%1").arg(++sayac % 2);
    fuzz_dosyasi(klasor + QLatin1Char('/') + kaynak::KAYIT_DOSYASI, p[1]);
    const kaynak::KayitDizinRef dizin = kaynak::kayit_oku(fuzz_klasoru().filePath(klasor));
    SOZ(dizin);
    const QString rev = QString::fromUtf8(p[0]);
    for (const auto& [anahtar, satirlar] : *dizin) {
        SOZ(!satirlar.empty());
        for (const json::Deger& s : satirlar)
            SOZ(s.is_object());
        (void)kaynak::_kayit_durumu(satirlar, rev);
        (void)kaynak::_kayit_durumu(satirlar, QString());
    }
    return 0;
}
