// The fictitious Karvo document information and the headless delivery of a
// user manual with its Karvo delivery.
#include <QDir>
#include <QStringList>
#include <stdexcept>

#include "nv/belge.h"
#include "nv/dosya.h"
#include "nv/karvo_bag.h"
#include "nv/nv.h"
#include "ornek/ornek.h"
#include "ornek/ornek_teslim.h"

namespace nv::ornek {

using json::Deger;

namespace {

// Both keys are set even for empty text; the residual risk block in karvo_teslimi() relies on this
// to start with an empty "en".
Deger iki(const char* tr, const char* en)
{
    Deger d = Deger::object();
    d["tr"] = tr;
    d["en"] = en;
    return d;
}

// A null `son_revizyon` is stored as null, so the key is present in either case.
Deger belge_girdisi(const char* no, bool asil, const Deger& son_revizyon)
{
    Deger d = Deger::object();
    d["belge_no"] = no;
    d["asil"] = asil;
    d["son_revizyon"] = son_revizyon;
    return d;
}

// Most arguments are plain strings, so the compiler cannot catch a swapped pair. `evre` takes the
// key, such as "bakim", and `evre_adi` the wording shown for it, "Bakım".
Deger risk_maddesi(int madde, int sira, const char* evre, const char* evre_adi, const char* tehlike,
                   const char* bolge, const char* kalan_risk, const char* kullanim_bilgisi)
{
    Deger m = Deger::object();
    m["madde"] = madde;
    m["sira"] = sira;
    m["evre"] = evre;
    m["evre_adi"] = evre_adi;
    m["tehlike"] = tehlike;
    m["bolge"] = bolge;
    m["kalan_risk"] = kalan_risk;
    m["kullanim_bilgisi"] = kullanim_bilgisi;
    return m;
}

// The quantity is text, so "2.5" is stored exactly as written and not as a floating-point number.
Deger teklif_kalemi(int sira, Deger tanim, const char* adet, const char* birim)
{
    Deger k = Deger::object();
    k["sira"] = sira;
    k["tanim"] = std::move(tanim);
    k["adet"] = adet;
    k["birim"] = birim;
    return k;
}

// The main document number: the first entry of "belgeler" marked main.
QString ana_numara(const Deger& veri)
{
    const Deger& belgeler = json::alan(veri, "belgeler");
    if (belgeler.is_object())
        for (auto it = belgeler.begin(); it != belgeler.end(); ++it) {
            const Deger& asil = json::alan(it.value(), "asil");
            // The type is tested first because get<bool>() throws on other types; an entry whose
            // "asil" is the text "true" is passed over.
            if (asil.is_boolean() && asil.get<bool>())
                return json::metne(json::alan(it.value(), "belge_no"));
        }
    // Also reached when "belgeler" is absent or not an object, since the loop is then skipped.
    throw std::out_of_range("Belge bilgisinde asıl belge yok (belgeler içinde asil true olan girdi bulunamadı).");
}

const QString SAHTE_CEVIRI = QStringLiteral("Residual risk (fictitious translation): ");
// Code points of the Turkish text the fictitious translation repeats.
constexpr int CEVIRI_UZUNLUGU = 40;

// Counts code points, not the UTF-16 units of QString, so a cut cannot split a surrogate pair.
// Shorter text comes back whole, and words are not respected: at 40, "Isıtıcı kapağı kapatıldıktan
// sonra 30 dakika" ends in "30 da".
QString ilk_karakterler(const QString& metin, int n)
{
    const std::u32string u = metin.toStdU32String();
    return QString::fromStdU32String(u.substr(0, static_cast<size_t>(n)));
}

}  // namespace

// Assembles the record from local objects that are moved in once complete, so a caller may change
// the result freely. tbb_sartname_verisi() builds on this record, and keys added here turn up
// there too unless it overrides them.
Deger tbb_verisi(const Deger& son_revizyon)
{
    Deger v = Deger::object();
    v["bicim"] = "tbb-1";
    v["urun"] = "TESSAL KARVO";
    v["urun_surumu"] = "2026-11-22";
    v["uretildi"] = "2026-11-22T14:05:00+03:00";
    v["belge_adi"] = "Kullanım Kılavuzu — Şişe Doldurma Ünitesi";
    v["belge_turu"] = "kilavuz";
    v["teknik_dosya_maddesi"] = "kilavuz";
    v["nuvel_turu"] = "kullanim_kilavuzu";
    Deger belgeler = Deger::object();
    // Only the Turkish entry is marked main, so ana_numara() returns "BLG-2026-0112" whichever
    // entry it meets first.
    belgeler["tr"] = belge_girdisi("BLG-2026-0112", true, son_revizyon);
    belgeler["en"] = belge_girdisi("BLG-2026-0113", false, son_revizyon);
    v["belgeler"] = std::move(belgeler);
    Deger kapak = Deger::object();
    kapak["proje_kodu"] = "ÖRN-2026-014";
    kapak["proje_adi"] = "Şişe Doldurma Hattı";
    kapak["makine"] = "ŞDM-200 Şişe Doldurma";
    kapak["makine_seri_no"] = "ÖRN-0007";
    kapak["musteri"] = "MUSTERI-1";
    kapak["firma"] = "ÖRNEK Makine İmalat A.Ş. (kurgusal)";
    v["kapak"] = std::move(kapak);
    v["teklif_no"] = "T-2026-0005-R1";
    v["standartlar"] = Deger::array({"EN ISO 12100:2010", "EN 60204-1:2018"});
    Deger risk = Deger::object();
    risk["risk_no"] = "BLG-2026-0107";
    risk["revizyon"] = 0;
    risk["tarih"] = "2026-11-18";
    risk["onaylayan"] = "Kullanıcı A";
    risk["onay_zamani"] = "2026-11-18T16:40:12+03:00";
    Deger maddeler = Deger::array();
    // The first two numbers are independent: this item is 3 with order 1, the next one 5 with
    // order 2.
    maddeler.push_back(risk_maddesi(3, 1, "bakim", "Bakım", "Sıcak yüzeye temas", "Ğ-bölgesi ısıtıcı",
                                    "Isıtıcı kapağı kapatıldıktan sonra 30 dakika sıcak kalır; eldivensiz dokunmayın.",
                                    "Uyarı etiketi; kılavuzda bakım öncesi soğuma süresi."));
    maddeler.push_back(risk_maddesi(5, 2, "temizlik", "Temizlik", "İşitme kaybı", "Pnömatik ünite",
                                    "Temizlik sırasında basınçlı hava gürültüsü; kulaklık takın.",
                                    "Kişisel koruyucu donanım: kulaklık."));
    risk["kalan_riskler"] = std::move(maddeler);
    v["risk"] = std::move(risk);
    v["uyarilar"] = Deger::array();
    return v;
}

// Takes the manual's record and overwrites what differs; the format, product and remaining cover
// values carry over.
Deger tbb_sartname_verisi()
{
    Deger v = tbb_verisi();
    v["belge_adi"] = "Teknik şartname — Şişe Doldurma";
    v["belge_turu"] = "sartname";
    v["nuvel_turu"] = "teknik_sartname";
    v["teknik_dosya_maddesi"] = "";
    // Set to null instead of being removed, so the key remains while the manual's risk data is
    // gone.
    v["risk"] = nullptr;
    // Joins the offer's "no" and "revizyon" below: "T-2026-0012" and 2 give "T-2026-0012-R2". The
    // cover repeats it near the end, so the three places have to change together.
    v["teklif_no"] = "T-2026-0012-R2";
    Deger teklif = Deger::object();
    teklif["no"] = "T-2026-0012";
    teklif["revizyon"] = 2;
    teklif["tarih"] = "2026-11-20";
    teklif["durum"] = "onaylandi";
    teklif["konu"] = iki("Şişe doldurma makinesi", "Bottle filling machine");
    teklif["teslim_suresi"] = iki("Sipariş onayından sonra 16 hafta", "16 weeks after order confirmation");
    teklif["teslim_kosulu"] = "EXW Örnek Sanayi Sitesi";
    Deger kalemler = Deger::array();
    kalemler.push_back(
        teklif_kalemi(1, iki("Şişe doldurma makinesi ŞDM-200", "Bottle filling machine ŞDM-200"), "1", "adet"));
    kalemler.push_back(
        teklif_kalemi(2, iki("Yedek parça seti (2 yıl) İĞŞ", "Spare parts set (2 years)"), "2.5", "takım"));
    teklif["kalemler"] = std::move(kalemler);
    v["teklif"] = std::move(teklif);
    v["standartlar"] = Deger::array({"EN ISO 12100:2010", "EN 60204-1:2018", "EN ISO 13849-1:2023"});
    // Replaces both entries at once; with "BLG-2026-0120" as main number, tbb_yaz() gives this
    // record a different file name from the manual's.
    Deger belgeler = Deger::object();
    belgeler["tr"] = belge_girdisi("BLG-2026-0120", true, Deger());
    belgeler["en"] = belge_girdisi("BLG-2026-0121", false, Deger());
    v["belgeler"] = std::move(belgeler);
    // The copied cover has no such key, so this adds one.
    v["kapak"]["teklif_no"] = "T-2026-0012-R2";
    return v;
}

QString tbb_yaz(const QString& klasor, const Deger& veri)
{
    // Only none or an empty record stands for the sample.
    const Deger v = veri.is_null() || (veri.is_object() && veri.empty()) ? tbb_verisi() : veri;
    // Before anything touches the disk: a record without a main document
    // leaves no folder behind.
    const QString no = ana_numara(v);
    if (!QDir().mkpath(klasor))
        throw dosya::DosyaHatasi(dosya::DosyaHatasi::Tur::Genel, klasor, QStringLiteral("Klasör oluşturulamadı: ") + klasor);
    // The name depends only on the main number, so two records sharing it go to the same path in
    // one folder.
    const QString yol = QDir(klasor).filePath(no + karvo_bag::BILGI_EKI);
    dosya::yaz(yol, json::yaz_bayt(v));
    return yol;
}

// The order matters: build the manual, apply Karvo's information, fill in the English risks,
// approve, save, publish. The returned paths and the risk count are gathered on the way.
Deger karvo_teslimi(const QString& tbb_yolu, const QString& klasor, const QString& ad, bool docx)
{
    ekransiz_hazirla();

    // A bare user manual: no template, no table of contents.
    belge::Belge b;
    b.tur = QStringLiteral("kullanim_kilavuzu");
    b.icindekiler = false;
    b.kapak_yaz(QStringLiteral("belge_adi"), Deger("Kullanım Kılavuzu — Şişe Doldurma"), QStringLiteral("tr"));
    b.kapak_yaz(QStringLiteral("belge_adi"), Deger("Instructions for Use — Bottle Filling"), QStringLiteral("en"));

    Deger duzey = Deger::object();
    duzey["duzey"] = 1;
    Deger uyari = Deger::object();
    uyari["uyari_duzeyi"] = "uyari";
    b.blok_ekle(QStringLiteral("baslik"), std::nullopt,
                iki("Kullanım Kılavuzu — Şişe Doldurma", "Instructions for Use — Bottle Filling"));
    b.blok_ekle(QStringLiteral("bolum"), std::nullopt, iki("Güvenlik", "Safety"), duzey);
    b.blok_ekle(QStringLiteral("guvenlik_uyarisi"), std::nullopt,
                iki("Kapak açıkken makineye uzanmayın; ışık perdesi İŞLETMECİ'yi korur.",
                    "Do not reach into the machine while the guard is open."),
                uyari);
    b.blok_ekle(QStringLiteral("bolum"), std::nullopt, iki("Kalan riskler", "Residual risks"), duzey);
    // Holds a fill-in place and no English text. If this block is still untranslated after
    // uygula(), the loop below treats it like the other residual risks.
    b.blok_ekle(QStringLiteral("kalan_risk"), std::nullopt, iki("{doldur:Kalan risk ve kullanıcının alacağı önlem}", ""));

    // Reading and applying come before the output folder is made, so a failure here leaves no new
    // folder from this function.
    const karvo_bag::ManagementInfoRead bilgi = karvo_bag::bilgi_oku(tbb_yolu);
    // Changes `b` and returns a preview, whose `ekle` list supplies the count reported as
    // "kalan_risk".
    const karvo_bag::ManagementPreview onizleme = karvo_bag::uygula(b, bilgi);

    // Karvo's residual risks come in Turkish only.
    QStringList cevrilecek;
    // Identifiers are collected first and the texts written afterwards, so the block list is not
    // changed while it is being walked. Blocks that already have English text are left alone.
    b.bloklar.her_biri([&](const Deger& blok) {
        if (json::metin(json::alan(blok, "tur")) != QLatin1String("kalan_risk"))
            return;
        const Deger& metin = json::alan(blok, "metin");
        if (json::metin(json::alan(metin, "en")).isEmpty())
            cevrilecek << json::metin(json::alan(blok, "kimlik"));
    });
    for (const QString& kimlik : cevrilecek) {
        const QString tr = json::metin(json::alan(json::alan(b.blok(kimlik), "metin"), "tr"));
        // The prefix marks the result as made up; up to 40 code points of the Turkish text follow,
        // so different risks usually stay distinguishable.
        b.metin_yaz(kimlik, QStringLiteral("en"), SAHTE_CEVIRI + ilk_karakterler(tr, CEVIRI_UZUNLUGU));
    }

    QStringList kimlikler;
    // A fresh walk, so blocks brought in by uygula() are included. Approving after the
    // translations means the approval is given to the final wording.
    b.bloklar.her_biri([&](const Deger& blok) { kimlikler << json::metin(json::alan(blok, "kimlik")); });
    for (const QString& kimlik : kimlikler)
        b.onayla(kimlik, QStringLiteral("Kullanıcı İ"), QStringLiteral("25.11.2026"));

    if (!QDir().mkpath(klasor))
        throw dosya::DosyaHatasi(dosya::DosyaHatasi::Tur::Genel, klasor, QStringLiteral("Klasör oluşturulamadı: ") + klasor);
    b.kaydet(QDir(klasor).filePath(ad + nv::UZANTI));

    // Only the languages Karvo holds a document for.
    const Deger& belgeler = json::alan(b.karvo, "belgeler");
    QStringList diller;
    // Keeps the order of `b.diller`. If Karvo's record held only a "tr" entry, only Turkish would
    // be published; a language value that is not a string becomes an empty code and finds no
    // entry.
    for (const Deger& dil : b.diller) {
        const std::string kod = dil.is_string() ? dil.get<std::string>() : std::string();
        if (belgeler.is_object() && belgeler.contains(kod))
            diller << json::q(kod);
    }

    const yayin::PublicationRecord kayit = teslim_yayimla(b, diller, docx);

    // File entries of the publication record go through belge_yolu(), which needs `b`; the
    // delivery file is reported apart from the outputs listed in "dosyalar".
    Deger sonuc = Deger::object();
    sonuc["teslim"] = json::s(belge_yolu(b, json::alan(json::alan(kayit, "teslim"), "dosya")));
    sonuc["belge"] = json::s(b.yol.value_or(QString()));
    sonuc["kalan_risk"] = static_cast<int64_t>(onizleme.ekle.size());
    Deger dosyalar = Deger::array();
    for (const Deger& c : json::alan(kayit, "ciktilar"))
        dosyalar.push_back(json::s(belge_yolu(b, json::alan(c, "dosya"))));
    sonuc["dosyalar"] = std::move(dosyalar);
    return sonuc;
}

}  // namespace nv::ornek
