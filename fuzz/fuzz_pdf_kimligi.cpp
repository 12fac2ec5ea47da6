// The project identifier of a PDF: any bytes give a trimmed lower-case text
// (empty when there is none) and nothing else.
#include "nv/metin.h"
#include "nv/pelko_bag.h"
#include "ortak.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t n)
{
    const QString yol = fuzz_dosyasi(QStringLiteral("sema.pdf"), bayt(veri, n));
    const QString k = nv::pelko_bag::pdf_kimligi(yol);
    SOZ(k == nv::metin::kirp(k));
    SOZ(k == k.toLower());
    return 0;
}
