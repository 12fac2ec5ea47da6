// The publication gate and the publication error.
#include <QFileInfo>
#include <QRegularExpression>

#include "nv/cozucu.h"
#include "nv/fark.h"
#include "nv/kaynak.h"
#include "nv/karvo_bag.h"
#include "nv/metin.h"
#include "nv/ortak_blok.h"
#include "nv/pelko_bag.h"
#include "nv/resim_akisi.h"
#include "nv/vemko_bag.h"
#include "nv/yayin.h"

namespace nv::yayin {

namespace {

// How many problem texts the message of a refusal shows.
constexpr size_t GOSTERILEN = 5;

QString hata_iletisi(const GateResult& sorunlar)
{
    QStringList metinler;
    for (size_t i = 0; i < sorunlar.size() && i < GOSTERILEN; ++i)
        metinler << sorunlar[i].second;
    QString m = metinler.join(QStringLiteral("; "));
    if (sorunlar.size() > GOSTERILEN)
        m += QStringLiteral(" (+%1)").arg(sorunlar.size() - GOSTERILEN);
    return m;
}

QString kimligi(const Deger& b) { return json::metne(json::alan(b, "kimlik")); }

const Deger& baglari(const Deger& b)
{
    static const Deger bos = Deger::array();
    const Deger& l = json::alan(b, "baglar");
    return l.is_array() ? l : bos;
}

bool turu(const Deger& d, const char* tur) { return json::alan(d, "tur") == tur; }

// Whether any part of the block, in the resolver's language, is a place still
// to fill in: its text, then its column headings, then every cell of its rows.
bool doldurulmamis(cozucu::Cozucu& c, const Deger& b)
{
    cozucu::Parcalar parcalar = c.parcalar(b);
    const Deger& sutunlar = json::alan(b, "sutunlar");
    if (sutunlar.is_array())
        for (const Deger& h : sutunlar)
            parcalar += c.hucre(h);
    const Deger& satirlar = json::alan(b, "satirlar");
    if (satirlar.is_array())
        for (const Deger& satir : satirlar) {
            if (!satir.is_array())
                continue;
            for (const Deger& h : satir)
                parcalar += c.hucre(h);
        }
    return std::any_of(parcalar.begin(), parcalar.end(),
                       [](const cozucu::Parca& p) { return p.tur == QLatin1String("doldur"); });
}

// Whether a cover value holds a fill-in placeholder in any of its languages.
bool kapakta_doldur(const Deger& deger)
{
    QList<const Deger*> degerler;
    if (deger.is_object())
        for (auto it = deger.begin(); it != deger.end(); ++it)
            degerler << &it.value();
    else
        degerler << &deger;
    for (const Deger* d : degerler) {
        auto it = cozucu::YER.globalMatch(json::metne(*d));
        while (it.hasNext())
            if (it.next().captured(1) == QLatin1String("doldur"))
                return true;
    }
    return false;
}

// The codes that occur more than once in a list of language codes, each
// once, in the order of their first place.
QStringList tekrarlanan(const QStringList& diller)
{
    QStringList tekrar;
    for (qsizetype i = 0; i < diller.size(); ++i)
        if (diller.indexOf(diller[i]) < i && !tekrar.contains(diller[i]))
            tekrar << diller[i];
    return tekrar;
}

void ekle(GateResult& sonuc, const GateResult& diger) { sonuc.insert(sonuc.end(), diger.begin(), diger.end()); }

}  // namespace

QString resim_sorunu(const QString& yol)
{
    if (yol.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        return {};
    return resim_akisi::denetle(yol);
}

YayinHatasi::YayinHatasi(GateResult sorunlar) : belge::BelgeHatasi(hata_iletisi(sorunlar)), sorunlar_(std::move(sorunlar))
{
}

GateResult kapi(const Belge& belge, const sozluk::Sozluk& sozluk, const QStringList& diller, const Deger& adlar,
                const Deger& not_)
{
    GateResult sonuc;
    const auto belgenin = [&](const QString& m) { sonuc.emplace_back(std::nullopt, m); };
    const auto blogun = [&](const Deger& b, const QString& m) { sonuc.emplace_back(kimligi(b), m); };

    // Languages.
    if (diller.isEmpty())
        belgenin(QStringLiteral("Yayın dili seçilmedi."));
    // The record and the exchange files of a publication take the
    // document's languages in its own order, each that was asked for: a code
    // the document repeats would be written twice.
    const auto kod = [](const QString& dil) { return dil.isEmpty() ? QStringLiteral("boş kod") : dil.toUpper(); };
    for (const QString& dil : tekrarlanan(belge.dil_listesi()))
        belgenin(QStringLiteral("Belgenin dil listesinde ") + kod(dil) +
                 QStringLiteral(" birden çok kez geçiyor; belge dosyasındaki \"diller\" listesi düzeltilmeden "
                                "yayımlanamaz."));
    for (const QString& dil : tekrarlanan(diller))
        belgenin(QStringLiteral("Yayın dili ") + kod(dil) + QStringLiteral(" birden çok kez seçildi."));

    // Approval.
    belge.bloklar.her_biri([&](const Deger& b) {
        if (json::alan(b, "durum") != "onayli")
            blogun(b, QStringLiteral("Blok onaylı değil."));
    });

    // Per language: places to fill in, then missing translations.
    const QSet<QString> kilitli = belge.kilitli_kapak();
    for (const QString& dil : diller) {
        const QString DIL = dil.toUpper();
        if (dil.isEmpty()) {
            belgenin(QStringLiteral("Boş dil koduyla yayımlanamaz: program yalnız Türkçe (TR) ve İngilizce (EN) "
                                    "çıktı yazar."));
            continue;
        }
        // A language without output labels cannot be written: only it is
        // refused, the other languages are checked as usual.
        if (!json::bul(cozucu::ETIKET, json::s(dil))) {
            belgenin(DIL + QStringLiteral(" dilinde yayımlanamaz: program yalnız Türkçe (TR) ve İngilizce (EN) "
                                          "çıktı yazar."));
            continue;
        }
        cozucu::Cozucu c(belge, dil, sozluk);
        belge.bloklar.her_biri([&](const Deger& b) {
            if (doldurulmamis(c, b))
                blogun(b, QStringLiteral("Doldurulmamış yer var (%1).").arg(DIL));
        });
        if (dil == QLatin1String("tr"))
            continue;
        for (const QString& k : belge.eksik_ceviriler(dil))
            sonuc.emplace_back(k, DIL + QStringLiteral(" çevirisi eksik."));
        for (const QString& anahtar : belge.eksik_kapak(dil))
            if (!kilitli.contains(anahtar))
                belgenin(QStringLiteral("Kapakta '") + anahtar + QStringLiteral("' alanının ") + DIL +
                         QStringLiteral(" çevirisi eksik."));
    }

    // Fill-in places in the cover, in every language it stores.
    for (auto it = belge.kapak.begin(); it != belge.kapak.end(); ++it)
        if (kapakta_doldur(it.value()))
            belgenin(QStringLiteral("Kapakta '") + json::q(it.key()) + QStringLiteral("' alanı doldurulmamış."));

    // Images and attachments: whatever an output would print as not found.
    // A picture block without a picture link prints the note with "?".
    const bool hesap_raporu = belge.tur == QLatin1String("hesap_raporu");
    belge.bloklar.her_biri([&](const Deger& b) {
        const Deger& l = baglari(b);
        if (turu(b, "resim") && std::none_of(l.begin(), l.end(), [](const Deger& bag) { return turu(bag, "parca"); }))
            blogun(b, QStringLiteral("Resim bulunamadı: ?"));
        // An attachment block without a report link likewise; a calculation
        // report names it below in a sentence of its own.
        if (turu(b, "ek") && !hesap_raporu &&
            std::none_of(l.begin(), l.end(), [](const Deger& bag) { return turu(bag, "rapor"); }))
            blogun(b, QStringLiteral("Ek bulunamadı: ?"));
        for (const Deger& bag : l) {
            if (turu(b, "resim") && turu(bag, "parca")) {
                const Deger* kod = json::bul(bag, "kod");
                const QString ad =
                    metin::kirp((kod && !kod->is_null() ? json::metne(*kod) : QStringLiteral("?")) +
                                QLatin1Char(' ') + json::metne(json::alan(bag, "revizyon")));
                const Deger r = kaynak::resim_coz(belge, bag);
                if (json::alan(r, "durum") == json::s(kaynak::ESKIMIS))
                    blogun(b, QStringLiteral("Resim eskidi: ") + ad + QStringLiteral(" (Berko'da güncel ") +
                                  json::metne(json::alan(r, "guncel")) +
                                  QStringLiteral("); bağı yeni revizyona çekin ya da 'bilerek bu revizyon' "
                                                 "işaretleyin."));
                else if (const QString yol = json::metne(json::alan(r, "yol")); yol.isEmpty())
                    blogun(b, QStringLiteral("Resim bulunamadı: ") + ad);
                else if (const QString neden = resim_sorunu(yol); !neden.isEmpty())
                    blogun(b, QStringLiteral("Resim okunamadı: ") + ad + QStringLiteral(" (") +
                                  QFileInfo(yol).fileName() + QStringLiteral(": ") + neden +
                                  QStringLiteral("); resmi sağlam bir dosyayla yenileyin."));
            }
            if (turu(b, "ek") && turu(bag, "rapor")) {
                if (const auto yol = kaynak::ek_bul(belge, bag)) {
                    const Deger ozet = vemko_bag::oku(*yol);
                    if (json::alan(ozet, "durum") == json::s(vemko_bag::BASKA_RAPOR))
                        blogun(b, QStringLiteral("Sonuç özeti başka bir rapora ait (SHA-256 tutmuyor): ") +
                                      QFileInfo(vemko_bag::ozet_yolu(*yol)).fileName() +
                                      QStringLiteral("; raporu Vemko'da yeniden yazdırın (özet de yenilenir)."));
                } else {
                    const QString kimlik = json::metne(json::alan(bag, "dosya_kimligi"));
                    blogun(b, QStringLiteral("Ek bulunamadı: ") + (kimlik.isEmpty() ? QStringLiteral("?") : kimlik));
                }
            }
        }
    });

    // A calculation report: its assessment and its attachments.
    if (hesap_raporu) {
        if (json::metne(json::alan(belge.degerlendirme, "sonuc")).isEmpty())
            belgenin(QStringLiteral("Değerlendirme sonucu seçilmedi."));
        bool ek_var = false;
        belge.bloklar.her_biri([&](const Deger& b) {
            if (!turu(b, "ek"))
                return;
            ek_var = true;
            const Deger& l = baglari(b);
            if (std::none_of(l.begin(), l.end(), [](const Deger& bag) { return turu(bag, "rapor"); }))
                blogun(b, QStringLiteral("Ek dosyası seçilmedi."));
        });
        if (!ek_var)
            belgenin(QStringLiteral("Hesap raporu eki yok."));
    }

    // The sibling links and shared blocks.
    ekle(sonuc, karvo_bag::kapi(belge, diller));
    ekle(sonuc, pelko_bag::kapi(belge));
    ekle(sonuc, ortak_blok::kapi(belge));

    // The document check; the document's own identifier stands for the whole.
    for (const belge::Sorun& s : belge.denetle(sozluk))
        sonuc.emplace_back(s.kimlik == belge.kimlik ? std::nullopt : std::optional<QString>(s.kimlik), s.metin);

    // Signature names.
    for (const QString& rol : ZORUNLU_ROLLER)
        if (metin::kirp(json::metne(json::alan(adlar, json::s(rol)))).isEmpty())
            belgenin(ROL_ADI.value(rol) + QStringLiteral(" adı yazılmadı."));

    // Once published: a change note per language, and something changed.
    if (belge.yayinlar.is_array() && !belge.yayinlar.empty()) {
        for (const QString& dil : diller)
            if (metin::kirp(json::metne(json::alan(not_, json::s(dil)))).isEmpty())
                belgenin(QStringLiteral("Değişiklik notu (%1) yazılmadı.").arg(dil.toUpper()));
        const auto f = calisma_farki(belge);
        if (f && fark::bos_mu(*f))
            belgenin(QStringLiteral("Son yayından (") + belge.revizyon() + QStringLiteral(") bu yana değişiklik yok."));
    }

    // Block versions of publications the document no longer holds.
    for (const Cozulemeyen& c : cozulemeyenler(belge))
        belgenin(c.revizyon + QStringLiteral(": blok ") + c.kimlik + QStringLiteral(" sürüm ") + json::metne(c.surum) +
                 QStringLiteral(" belgede yok (dosya bozuk)."));

    return sonuc;
}

}  // namespace nv::yayin
