// Templates: a company template file is either refused with TaslakHatasi or
// opens as a document; a built-in template record makes a document or fails
// with its documented errors.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "nv/belge.h"
#include "nv/firma_taslak.h"
#include "nv/json.h"
#include "nv/taslak.h"
#include "ortak.h"

using namespace nv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t n)
{
    static QTemporaryDir klasor;
    const QString yol = QDir(klasor.path()).filePath(QStringLiteral("f_0000000a.json"));
    {
        QFile f(yol);
        SOZ(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bayt(veri, n));
    }
    bool listelendi = false;
    try {
        firma_taslak::oku_dosya(yol);
        listelendi = true;
        firma_taslak::yeni_belge(yol);
    } catch (const taslak::TaslakHatasi&) {
        // A template that lists must also open.
        SOZ(!listelendi);
    }
    try {
        taslak::belge_kur(json::oku(bayt(veri, n)));
    } catch (const json::OkumaHatasi&) {
    } catch (const taslak::TaslakHatasi&) {
    } catch (const std::invalid_argument&) {  // not a template record
    } catch (const std::out_of_range&) {      // a required key missing
    }
    return 0;
}
