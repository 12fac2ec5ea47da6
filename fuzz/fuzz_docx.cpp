// The Word writer: a document record that opens is written in both languages
// as a zip package, or refused with the program's own errors.
#include <QtGlobal>

#include "nv/belge.h"
#include "nv/docx.h"
#include "nv/dosya.h"
#include "nv/json.h"
#include "nv/sozluk_bag.h"
#include "ortak.h"

using namespace nv;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qputenv("TS_NUVEL_AILE", NV_AILE_PAKET);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t n)
{
    std::optional<belge::Belge> b;
    try {
        b.emplace(json::oku(bayt(veri, n)));
    } catch (const std::exception&) {
        return 0;
    }
    b->yol = fuzz_klasoru().filePath(QStringLiteral("docx/belge.tnvl"));
    const sozluk::Sozluk& sozluk = sozluk_bag::sozluk();
    for (const QString& dil : {QStringLiteral("tr"), QStringLiteral("en")}) {
        const QString hedef = fuzz_klasoru().filePath(QStringLiteral("docx/belge_") + dil + QStringLiteral(".docx"));
        QFile::remove(hedef);
        try {
            docx::yaz(*b, dil, hedef, sozluk);
        } catch (const belge::BelgeHatasi&) {
            continue;
        }
        QFile f(hedef);
        SOZ(f.open(QIODevice::ReadOnly));
        SOZ(f.read(4) == QByteArray("PK\x03\x04", 4));
    }
    return 0;
}
