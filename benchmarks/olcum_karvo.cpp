// Speed of taking Karvo's document information into a user manual with a long
// list of residual-risk items: the preview and applying it, for a first import
// (every item a new block), an import whose every item text changed, and an
// unchanged import.
//
//   olcum_karvo [items...]     (default 2000 and 8000)
//   olcum_karvo --kisa         (a small untimed run that checks the result)
//
// Goal: 8,000 items previewed and applied in at most 1 s each.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstring>

#include "nv/belge.h"
#include "nv/json.h"
#include "nv/karvo_bag.h"

using nv::belge::Belge;
using nv::json::Deger;
namespace karvo_bag = nv::karvo_bag;

namespace {

// The document information of a user manual with `n` residual-risk items;
// `surum` goes into every item's statement.
karvo_bag::ManagementInfoRead bilgi(int n, int surum)
{
    Deger v = nv::json::oku(R"({
 "bicim": "tbb-1", "urun": "TESSAL KARVO", "urun_surumu": "2026-11-22", "uretildi": "2026-11-22T14:05:00+03:00",
 "belge_adi": "Kullanım Kılavuzu — Ölçüm", "belge_turu": "kilavuz", "teknik_dosya_maddesi": "kilavuz",
 "nuvel_turu": "kullanim_kilavuzu",
 "belgeler": {"tr": {"belge_no": "BLG-1", "asil": true, "son_revizyon": null}},
 "kapak": {"proje_kodu": "P-1", "proje_adi": "Hat", "makine": "M", "makine_seri_no": "S-1", "musteri": "MUSTERI-1",
           "firma": "Firma"},
 "standartlar": ["EN ISO 12100:2010", "EN 60204-1:2018"],
 "risk": {"risk_no": "BLG-0107", "revizyon": 0, "tarih": "2026-11-18", "onaylayan": "A",
          "onay_zamani": "2026-11-18T16:40:12+03:00", "kalan_riskler": []},
 "uyarilar": []})");
    Deger& liste = v["risk"]["kalan_riskler"];
    for (int i = 0; i < n; ++i) {
        Deger m = Deger::object();
        m["madde"] = 2 * i + 1;
        m["sira"] = i + 1;
        m["tehlike"] = "Sıcak yüzeye temas " + std::to_string(i);
        m["bolge"] = "Bölge " + std::to_string(i % 17);
        m["kalan_risk"] =
            "Kapak kapatıldıktan sonra " + std::to_string(surum) + " dakika sıcak kalır; eldivensiz dokunmayın.";
        liste.push_back(std::move(m));
    }
    karvo_bag::ManagementInfoRead r;
    r.veri = std::move(v);
    r.sha256 = QString(64, QLatin1Char('a'));
    r.dosya = QStringLiteral("olcum.tbb.json");
    return r;
}

// A user manual of 60 blocks: sections with paragraphs.
Belge kilavuz()
{
    Belge b;
    b.tur = QStringLiteral("kullanim_kilavuzu");
    for (int i = 0; i < 60; ++i) {
        Deger metin = Deger::object();
        metin["tr"] = "Metin " + std::to_string(i);
        metin["en"] = "Text " + std::to_string(i);
        b.blok_ekle(i % 10 == 0 ? QStringLiteral("bolum") : QStringLiteral("paragraf"), std::nullopt, metin);
    }
    return b;
}

struct Sure {
    double onizleme_ms;
    double uygula_ms;
};

Sure al(Belge& b, const karvo_bag::ManagementInfoRead& r, karvo_bag::ManagementPreview* cikti = nullptr)
{
    QElapsedTimer t;
    t.start();
    karvo_bag::ManagementPreview o = karvo_bag::onizleme(b, r);
    const double on = static_cast<double>(t.nsecsElapsed()) / 1e6;
    t.restart();
    karvo_bag::uygula(b, r, o);
    const double uy = static_cast<double>(t.nsecsElapsed()) / 1e6;
    if (cikti)
        *cikti = o;
    return {on, uy};
}

int risk_bloklari(const Belge& b)
{
    int n = 0;
    b.bloklar.her_biri([&](const Deger& x) { n += nv::json::alan(x, "tur") == "kalan_risk"; });
    return n;
}

void olc(int n)
{
    Belge b = kilavuz();
    const Sure ilk = al(b, bilgi(n, 30));
    std::printf("%5d madde, ilk alış:        önizleme %8.1f ms, uygulama %8.1f ms\n", n, ilk.onizleme_ms,
                ilk.uygula_ms);
    b._kayitli_yenile();  // as after a save: a changed block gets a new version
    const Sure degisen = al(b, bilgi(n, 45));
    std::printf("%5d madde, hepsi değişmiş:  önizleme %8.1f ms, uygulama %8.1f ms\n", n, degisen.onizleme_ms,
                degisen.uygula_ms);
    const Sure ayni = al(b, bilgi(n, 45));
    std::printf("%5d madde, değişmemiş:      önizleme %8.1f ms, uygulama %8.1f ms\n", n, ayni.onizleme_ms,
                ayni.uygula_ms);
    std::fflush(stdout);
}

// The small run: the blocks are there once each, in item order, and a second
// import of the same list adds nothing.
int kisa()
{
    const int n = 300;
    Belge b = kilavuz();
    karvo_bag::ManagementPreview o;
    al(b, bilgi(n, 30), &o);
    if (static_cast<int>(o.ekle.size()) != n || risk_bloklari(b) != n || b.kimlikler().size() != 60 + n) {
        std::fprintf(stderr, "ilk alış: %d blok bekleniyordu\n", n);
        return 1;
    }
    int onceki = -1;
    bool sirali = true;
    b.bloklar.her_biri([&](const Deger& x) {
        const Deger* bag = nv::belge::risk_bagi(x);
        if (!bag)
            return;
        const int madde = bag->at("madde").get<int>();
        sirali = sirali && madde > onceki;
        onceki = madde;
    });
    al(b, bilgi(n, 45), &o);
    if (!sirali || static_cast<int>(o.degisen.size()) != n || risk_bloklari(b) != n) {
        std::fprintf(stderr, "değişen alış: sıra ya da sayı yanlış\n");
        return 1;
    }
    al(b, bilgi(n, 45), &o);
    if (o.ayni != n || !o.ekle.empty() || !o.degisen.empty() || risk_bloklari(b) != n) {
        std::fprintf(stderr, "değişmemiş alış: %d aynı bekleniyordu\n", n);
        return 1;
    }
    std::printf("olcum_karvo --kisa: %d madde, tamam\n", n);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "--kisa") == 0)
        return kisa();
    QList<int> sayilar;
    for (int i = 1; i < argc; ++i)
        sayilar << QString::fromLocal8Bit(argv[i]).toInt();
    if (sayilar.isEmpty())
        sayilar = {2000, 8000};
    for (int n : sayilar)
        olc(n);
    return 0;
}
