// TEMPORARY stand-in for the sample cover until the sample documents land;
// this file goes before merging.
#include "pdf/ornek.h"

namespace nv::ornek {

const json::Deger& KAPAK()
{
    static const json::Deger k = [] {
        json::Deger d = json::Deger::object();
        d["makine"] = "ŞDM-200 Şişe Doldurma";
        d["makine_seri_no"] = "ÖRN-0007";
        d["firma"] = "ÖRNEK Makine İmalat A.Ş. (kurgusal)";
        d["belge_no"] = "BLG-2026-0042";
        d["proje_kodu"] = "ÖRN-2026-014";
        d["musteri"] = "MUSTERI-1";
        d["hazirlayan"] = "Kullanıcı A";
        d["kontrol_eden"] = "Kullanıcı B";
        d["onaylayan"] = "Kullanıcı C";
        d["tarih"] = "21.11.2026";
        return d;
    }();
    return k;
}

}  // namespace nv::ornek
