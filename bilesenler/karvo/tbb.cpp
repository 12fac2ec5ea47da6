// Karvo's document-information validator "tbb-1" (stand-in): parses the raw
// bytes of a document-information file and checks the fields and shapes that
// the reading programs rely on. What a reading program judges itself (which
// languages a record holds, the document type) is not refused here.
#include <exception>
#include <string>

#include "dogrulayici_ortak.h"

using karvo::Deger;
using karvo::Sorunlar;

namespace {

// Because this is a std::string, the + chains below can append plain character arrays to it.
const std::string ALAN_ONEKI = "Belge bilgisinde ";

// Presence is tested before type, so v[ad] is read only for a key that exists. Only the type
// counts: an empty text passes.
void metin_alani(const Deger& v, const char* ad, Sorunlar& s)
{
    if (!v.contains(ad))
        s.push_back(ALAN_ONEKI + "'" + ad + "' alanı eksik.");
    else if (!v[ad].is_string())
        s.push_back(ALAN_ONEKI + "'" + ad + "' alanı metin değil.");
}

// Reports a broken language entry and goes on to the next, so one call lists the problems of all
// languages. An object without entries passes.
void belgeler(const Deger& v, Sorunlar& s)
{
    if (!v.contains("belgeler")) {
        s.push_back(ALAN_ONEKI + "dillerin belge kayıtları (belgeler) eksik.");
        return;
    }
    const Deger& b = v["belgeler"];
    if (!b.is_object()) {
        s.push_back(ALAN_ONEKI + "'belgeler' alanı bir nesne değil.");
        return;
    }
    for (auto it = b.begin(); it != b.end(); ++it) {
        const std::string on = "'" + it.key() + "' dilinin belge kaydı";
        const Deger& k = it.value();
        if (!k.is_object()) {
            s.push_back(ALAN_ONEKI + on + " bir nesne değil.");
            continue;
        }
        // The number is the one required field of an entry; 'asil' and 'son_revizyon' are checked
        // only when present.
        if (!k.contains("belge_no") || !k["belge_no"].is_string() || k["belge_no"].get<std::string>().empty())
            s.push_back(ALAN_ONEKI + on + " belge numarası (belge_no) taşımıyor.");
        if (k.contains("asil") && !k["asil"].is_boolean())
            s.push_back(ALAN_ONEKI + on + " için 'asil' alanı doğru/yanlış değeri değil.");
        // Absent and null both pass. The integer test stands before get<long long>(), so the
        // conversion runs only on a number that fits the check: 0 passes, -1 is reported.
        if (k.contains("son_revizyon") && !k["son_revizyon"].is_null() &&
            !(karvo::tamsayi_mi(k["son_revizyon"]) && k["son_revizyon"].get<long long>() >= 0))
            s.push_back(ALAN_ONEKI + on + " için son revizyon (son_revizyon) tamsayı ya da null değil.");
    }
}

// The assessment is optional: an absent key, null and {} all return without a problem. Once it
// holds any key, its number and its list of remaining risks become required.
void risk(const Deger& v, Sorunlar& s)
{
    if (!v.contains("risk") || v["risk"].is_null())
        return;
    const Deger& r = v["risk"];
    if (!r.is_object()) {
        s.push_back(ALAN_ONEKI + "risk değerlendirmesi (risk) bir nesne değil.");
        return;
    }
    // Without this return, {} would draw two messages, one for the number and one for the list.
    if (r.empty())
        return;
    if (!r.contains("risk_no") || !r["risk_no"].is_string() || r["risk_no"].get<std::string>().empty())
        s.push_back("Risk değerlendirmesinin numarası (risk_no) eksik.");
    if (r.contains("revizyon") && !r["revizyon"].is_null() && !karvo::tamsayi_mi(r["revizyon"]))
        s.push_back("Risk değerlendirmesinin revizyonu (revizyon) tamsayı değil.");
    // The loop below needs an array, so the check ends here; problems already added stay in the
    // list.
    if (!r.contains("kalan_riskler") || !r["kalan_riskler"].is_array()) {
        s.push_back("Risk değerlendirmesinde kalan riskler listesi (kalan_riskler) eksik.");
        return;
    }
    int sira = 0;
    for (const Deger& m : r["kalan_riskler"]) {
        // The counter rises before use and before the object test, so positions start at 1 and
        // entries that are skipped still count: a bad third entry is named "3.".
        const std::string on = "Kalan risklerin " + std::to_string(++sira) + ". öğesi";
        if (!m.is_object()) {
            s.push_back(on + " bir nesne değil.");
            continue;
        }
        if (!m.contains("madde") || !karvo::tamsayi_mi(m["madde"]))
            s.push_back(on + " için madde numarası (madde) tamsayı değil.");
        if (m.contains("sira") && !karvo::tamsayi_mi(m["sira"]))
            s.push_back(on + " için sıra (sira) tamsayı değil.");
        if (!m.contains("tehlike") || !m["tehlike"].is_string())
            s.push_back(on + " için tehlike (tehlike) metni eksik.");
        if (m.contains("bolge") && !m["bolge"].is_null() && !m["bolge"].is_string())
            s.push_back(on + " için bölge (bolge) metin değil.");
        if (!m.contains("kalan_risk") || !m["kalan_risk"].is_string())
            s.push_back(on + " için kalan risk (kalan_risk) metni eksik.");
    }
}

// Collects problems instead of stopping at the first. Only a value that is not an object ends the
// check early, since no field can be looked up in it. An empty list means the record is accepted.
Sorunlar denetim(const Deger& v)
{
    Sorunlar s;
    if (!v.is_object()) {
        s.push_back("Belge bilgisi bir JSON nesnesi değil.");
        return s;
    }
    // A wrong tag is quoted as JSON text, so a tag that is a number or a list can be shown too.
    if (!v.contains("bicim"))
        s.push_back(ALAN_ONEKI + "biçim etiketi (bicim) eksik.");
    else if (!v["bicim"].is_string() || v["bicim"].get<std::string>() != "tbb-1")
        s.push_back("Belge bilgisinin biçimi 'tbb-1' değil: " + karvo::yaz(v["bicim"]) + ".");
    for (const char* ad : {"urun_surumu", "uretildi", "belge_adi"})
        metin_alani(v, ad, s);
    belgeler(v, s);
    risk(v, s);
    if (v.contains("standartlar") && !v["standartlar"].is_null() && !v["standartlar"].is_array())
        s.push_back(ALAN_ONEKI + "standart listesi (standartlar) bir liste değil.");
    if (v.contains("uyarilar") && !v["uyarilar"].is_null()) {
        // One flag covers the whole list, so several bad items give one message: ["a", 1, 2] turns
        // it false at 1 and it stays false. An empty list passes.
        bool gecerli = v["uyarilar"].is_array();
        if (gecerli)
            for (const Deger& u : v["uyarilar"])
                gecerli = gecerli && u.is_string();
        if (!gecerli)
            s.push_back(ALAN_ONEKI + "uyarılar (uyarilar) bir metin listesi değil.");
    }
    return s;
}

}  // namespace

extern "C" {

// A const at namespace scope has internal linkage by default; extern makes the name visible to the
// loading program.
KARVO_DISA extern const char BICIM[] = "tbb-1";

// Text that cannot be read as JSON is an answer about the record, so it returns KARVO_TAMAM with a
// one-item list. KARVO_HATA is kept for a bad call or an exception.
KARVO_DISA int denetle(const char* json, size_t uzunluk, karvo_al_t al, void* baglam)
{
    try {
        Deger v;
        std::string ileti;
        // A null pointer is refused only with a non-zero length; with length 0 it is read as empty
        // text.
        if (!json && uzunluk)
            return karvo::ver(al, baglam, KARVO_HATA, "Denetlenecek kayıt verilmedi.");
        if (!karvo::json_oku(json ? json : "", uzunluk, v, ileti, "Kayıt"))
            return karvo::ver(al, baglam, KARVO_TAMAM, karvo::yaz(karvo::liste({ileti})));
        return karvo::ver(al, baglam, KARVO_TAMAM, karvo::yaz(karvo::liste(denetim(v))));
    } catch (const std::exception& h) {
        // Turns the exception into a return code, because callers use a C interface and cannot be
        // expected to catch it.
        return karvo::ver(al, baglam, KARVO_HATA, std::string("Belge bilgisi denetlenemedi: ") + h.what());
    }
}

KARVO_DISA int oku(const char* ham, size_t uzunluk, karvo_al_t al, void* baglam)
{
    try {
        if (!ham && uzunluk)
            return karvo::ver(al, baglam, KARVO_HATA, "Okunacak baytlar verilmedi.");
        Deger v;
        std::string ileti;
        if (!karvo::json_oku(ham ? ham : "", uzunluk, v, ileti, "Belge bilgisi dosyası"))
            return karvo::ver(al, baglam, KARVO_TAMAM, karvo::cift(Deger(), {ileti}));
        // The parsed record is handed over together with its problems, so data other than null
        // does not mean acceptance; the caller has to look at the message list.
        return karvo::ver(al, baglam, KARVO_TAMAM, karvo::cift(v, denetim(v)));
    } catch (const std::exception& h) {
        return karvo::ver(al, baglam, KARVO_HATA, std::string("Belge bilgisi okunamadı: ") + h.what());
    }
}

}  // extern "C"
