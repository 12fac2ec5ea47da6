/*
 * Turns a document into a reusable template record and manages the folder of JSON files that holds
 * such records. When saving, kaydet lists the folder to find a template of the same name, builds
 * the record with taslak_verisi, checks the document that would come out of it, and then writes
 * the file, first moving a replaced one aside through _silinenlere. Reading goes through
 * oku_dosya, which listele, yeni_belge and kaldir share, so a file that is listed passed the same
 * checks that opening and removing apply. No state is kept between calls; the folder is read again
 * each time.
 */
#include "nv/firma_taslak.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <exception>

#include "nv/dosya.h"
#include "nv/kimlik.h"
#include "nv/metin.h"
#include "nv/nv.h"
#include "nv/platform.h"
#include "nv/sozluk.h"
#include "nv/taslak.h"
#include "nv/turkce.h"
#include "nv/zaman.h"

namespace nv::firma_taslak {

const QString KAYNAK = QStringLiteral("firma");
const QString SILINENLER = QStringLiteral("silinenler");
const QString ONEK = QStringLiteral("f_");
const QStringList KAPAK_KALAN{QStringLiteral("belge_adi"), QStringLiteral("firma")};
const QStringList DUSEN_BAGLAR{QStringLiteral("cihaz"), QStringLiteral("rapor"), QStringLiteral("risk")};

namespace {

const QString UZANTI = QStringLiteral(".json");
const QString GECICI_ONEK = QStringLiteral(".nuvel_taslak_");
// listele takes names ending in UZANTI, so a leftover file with this suffix is not picked up as a
// template.
const QString GECICI_SONEK = QStringLiteral(".tmp");
// How many problems of the check the refusal names.
constexpr int EN_COK_SORUN = 5;

// The text under `dil` of a name map; missing, null or not a text is empty.
QString ad_metni(const Deger& ad, const char* dil)
{
    if (!ad.is_object())
        return {};
    const auto it = ad.find(dil);
    return it != ad.end() ? json::metin(*it) : QString();
}

// The kept form of a block: its template fields, links filtered.
Deger korunan_blok(const Deger& b)
{
    // The copy starts empty and takes over listed fields, so a field that BLOK_ALANLARI does not
    // name is left out of the template. A listed field that the block lacks stays missing rather
    // than becoming null.
    Deger k = Deger::object();
    for (const QString& ad : taslak::BLOK_ALANLARI) {
        const auto it = b.find(json::s(ad));
        if (it != b.end())
            k[json::s(ad)] = *it;
    }
    const auto baglar = k.find("baglar");
    if (baglar != k.end()) {
        Deger kalan = Deger::array();
        if (baglar->is_array())
            for (const Deger& bag : *baglar) {
                // A link that is not an object or has no `tur` leaves this empty, which
                // DUSEN_BAGLAR does not contain, so such a link is kept.
                QString tur;
                if (bag.is_object()) {
                    const auto t = bag.find("tur");
                    if (t != bag.end())
                        tur = json::metin(*t);
                }
                if (!DUSEN_BAGLAR.contains(tur))
                    kalan.push_back(bag);
            }
        // The key goes when nothing is left or when the value was not an array. Links of kinds
        // risk and x become a list with x alone; links of kinds cihaz and rapor leave the block
        // without `baglar`.
        if (kalan.empty())
            k.erase(baglar);
        else
            *baglar = std::move(kalan);
    }
    return k;
}

// Compares by code point, which differs from comparing UTF-16 units: U+1F600 is stored with the
// leading unit D83D and would sort before U+FF01, while here it sorts after it.
bool kod_sirasi(const QString& a, const QString& b) { return a.toUcs4() < b.toUcs4(); }

}  // namespace

// The entry is copied into the exception because the listing it comes from is local to kaydet and
// is gone once the exception reaches a caller.
AyniAd::AyniAd(const TaslakGirdisi& mevcut)
    : belge::BelgeHatasi(QStringLiteral("\"") + ad_metni(mevcut.ad, "tr") +
                         QStringLiteral("\" adlı firma taslağı zaten var.")),
      taslak(mevcut)
{
}

// ---------------------------------------------------------------- saving

Deger _kalan_risk_yeri()
{
    try {
        const Deger t = taslak::oku(QStringLiteral("kullanim_kilavuzu"));
        const auto bloklar = t.find("bloklar");
        if (bloklar != t.end() && bloklar->is_array())
            for (const Deger& x : *bloklar)
                if (x.is_object() && x.value("tur", Deger()) == "kalan_risk")
                    return x;
    } catch (const taslak::TaslakHatasi&) {
    }
    return Deger{{"tur", "kalan_risk"}, {"metin", {{"tr", "{doldur:Kalan risk}"}, {"en", "{doldur:Residual risk}"}}}};
}

Deger taslak_verisi(const belge::Belge& belge, const Deger& ad, const QString& kimlik)
{
    Deger bloklar = Deger::array();
    bool yer_eklendi = false;
    for (int i = 0; i < belge.bloklar.size(); ++i) {
        const Deger& b = belge.bloklar[i];
        // A table built by an import belongs to the project.
        if (belge.tablo_kilidi(json::metin(b.value("kimlik", Deger()))))
            continue;
        // Residual risks taken from Karvo: one unfilled place for all of them.
        if (belge::risk_bagi(b)) {
            // The place lands where the first such block stood and later ones are skipped: text,
            // risk, risk, text becomes text, place, text. Blocks under an import lock were passed
            // over above, so they do not cause a place to be added.
            if (!yer_eklendi) {
                bloklar.push_back(_kalan_risk_yeri());
                yer_eklendi = true;
            }
            continue;
        }
        bloklar.push_back(korunan_blok(b));
    }

    Deger kapak = Deger::object();
    if (belge.kapak.is_object())
        for (auto it = belge.kapak.begin(); it != belge.kapak.end(); ++it)
            if (KAPAK_KALAN.contains(json::q(it.key())))
                kapak[it.key()] = it.value();

    Deger kayit = Deger::object();
    kayit["bicim"] = taslak::BICIM;
    // An identifier made here is not compared with those already in a folder; kaydet therefore
    // chooses one itself and passes it in.
    kayit["kimlik"] = json::s(kimlik.isEmpty() ? yeni_kimlik() : kimlik);
    kayit["tur"] = json::s(belge.tur);
    kayit["ad"] = Deger{{"tr", json::s(metin::kirp(ad_metni(ad, "tr")))},
                        {"en", json::s(metin::kirp(ad_metni(ad, "en")))}};
    // oku_dosya refuses a file whose `bicim` or `kaynak` differs from the values written here, so
    // both sides have to change together.
    kayit["kaynak"] = json::s(KAYNAK);
    kayit["olusturuldu"] = json::s(zaman::iso_simdi());
    kayit["program"] = json::s(program_adi());
    kayit["qr"] = json::s(belge.qr);
    kayit["icindekiler"] = belge.icindekiler;
    kayit["kapak"] = std::move(kapak);
    kayit["bloklar"] = std::move(bloklar);
    return kayit;
}

QString kaydet(const belge::Belge& belge, const Deger& ad, const QString& klasor, const sozluk::Sozluk& sozluk,
               bool uzerine)
{
    const QString tr = ad_metni(ad, "tr");
    if (metin::kirp(tr).isEmpty())
        throw belge::BelgeHatasi(QStringLiteral("Taslağın Türkçe adı yazılmadı."));

    const Listeleme liste = listele(klasor);
    // Both sides of the comparison go through kucuk, so names differing in letter case or outer
    // spaces count as the same template. Files that listele reports as problems take no part in
    // it.
    const QString aranan = kucuk(tr);
    const TaslakGirdisi* ayni = nullptr;
    for (const TaslakGirdisi& g : liste.taslaklar)
        if (kucuk(ad_metni(g.ad, "tr")) == aranan) {
            // Points into `liste`, which has to stay alive and unchanged until the write below is
            // done, since the callback there still reads it.
            ayni = &g;
            break;
        }
    if (ayni && !uzerine)
        throw AyniAd(*ayni);

    QString kimlik;
    if (ayni) {
        // Keeping the identifier also keeps the file name, because the name is built from it.
        kimlik = ayni->kimlik;
    } else {
        QSet<QString> var;
        for (const TaslakGirdisi& g : liste.taslaklar)
            var.insert(g.kimlik);
        kimlik = yeni_kimlik(var);
    }

    const Deger kayit = taslak_verisi(belge, ad, kimlik);

    // The document File > New would build from the saved file must pass.
    const belge::DenetimSonucu sonuc = taslak::belge_kur(kayit).denetle(sozluk);
    // The check comes before the folder is created or any file is touched, so a refused document
    // leaves the disk as it was. With seven problems the message names the first five.
    if (!sonuc.isEmpty()) {
        QStringList metinler;
        for (int i = 0; i < sonuc.size() && i < EN_COK_SORUN; ++i)
            metinler.append(sonuc[i].metin);
        throw belge::BelgeHatasi(QStringLiteral("Taslak kaydedilmedi, denetimden geçmedi: ") +
                                 metinler.join(QStringLiteral("; ")));
    }

    if (!QDir().mkpath(klasor))
        throw dosya::DosyaHatasi(dosya::DosyaHatasi::Tur::Genel, klasor,
                                 QStringLiteral("Klasör oluşturulamadı: %1").arg(klasor));
    // The file name has to be the record's identifier plus the extension, otherwise oku_dosya
    // rejects the file.
    const QString hedef = QDir(klasor).filePath(kimlik + UZANTI);

    // The complete temporary file first; only then the previous template goes
    // into the deleted-templates folder, and the new one takes its place.
    // The replaced template's own file goes: on a case-sensitive file system a
    // listed "<kimlik>.JSON" is not the target and would otherwise stay listed.
    const QString eski = ayni ? ayni->yol : QString();
    dosya::atomik_yaz(hedef, json::yaz_bayt(kayit), GECICI_ONEK, GECICI_SONEK, [&] {
        if (!ayni)
            return;
        if (!eski.isEmpty() && QFileInfo::exists(eski))
            _silinenlere(eski, klasor);
        // When the listed path is the target itself, the first move has dealt with it. When they
        // differ just in the case of the extension, a case-insensitive file system finds nothing
        // here after that move, while a case-sensitive one may still hold a second file, which is
        // moved as well.
        if (eski != hedef && QFileInfo::exists(hedef))
            _silinenlere(hedef, klasor);
    });
    return hedef;
}

// ---------------------------------------------------------------- the folder

QString varsayilan_klasor()
{
    const QString v = platform::ortam("TS_NUVEL_TASLAK");
    if (!v.isEmpty())
        return v;
    return QDir(platform::dolasan_veri_klasoru()).filePath(QStringLiteral("TessalNuvel/taslaklar"));
}

QString yeni_kimlik(const QSet<QString>& var)
{
    QString k = kimlik::firma_taslagi();
    while (var.contains(k))
        k = kimlik::firma_taslagi();
    return k;
}

QString kucuk(const QString& s) { return metin::kirp(turkce::kucuk(s)); }

Deger oku_dosya(const QString& yol)
{
    const QString ad = QFileInfo(yol).fileName();
    Deger t;
    try {
        t = json::oku(dosya::oku(yol), json::Kodlama::Kati, json::Bom::Atla);
    } catch (const dosya::DosyaHatasi& h) {
        std::throw_with_nested(taslak::TaslakHatasi(ad + QStringLiteral(" okunamadı: ") + QString::fromUtf8(h.what())));
    } catch (const json::OkumaHatasi& h) {
        std::throw_with_nested(taslak::TaslakHatasi(ad + QStringLiteral(" okunamadı: ") + QString::fromUtf8(h.what())));
    }

    // The object test has to come first, because value() throws on anything that is not an object.
    if (!t.is_object() || !json::esit(t.value("bicim", Deger()), Deger(taslak::BICIM)) ||
        t.value("kaynak", Deger()) != json::s(KAYNAK))
        throw taslak::TaslakHatasi(ad + QStringLiteral(" firma taslağı değil."));

    const auto k = t.find("kimlik");
    // Just the last extension is cut off, so a copy renamed to "f_1a2b3c4d (2).json" no longer
    // matches its identifier and is refused.
    if (k == t.end() || !k->is_string() || json::q(k->get<std::string>()) != QFileInfo(yol).completeBaseName() ||
        !json::q(k->get<std::string>()).startsWith(ONEK))
        throw taslak::TaslakHatasi(ad + QStringLiteral(": kimlik dosya adıyla aynı değil."));

    const auto tur = t.find("tur");
    const auto bloklar = t.find("bloklar");
    const auto ad_ = t.find("ad");
    const bool tur_tamam = tur != t.end() && tur->is_string() && belge::TURLER.contains(json::q(tur->get<std::string>()));
    // contains() guards the [] access, which would otherwise add a null "tr" to the map.
    const bool ad_tamam = ad_ != t.end() && ad_->is_object() && ad_->contains("tr") && (*ad_)["tr"].is_string() &&
                          !metin::kirp(json::q((*ad_)["tr"].get<std::string>())).isEmpty();
    if (!tur_tamam || bloklar == t.end() || !bloklar->is_array() || !ad_tamam)
        throw taslak::TaslakHatasi(ad + QStringLiteral(": tür, ad ya da bloklar eksik."));
    // Each block is checked here, so that a template that lists also opens.
    int sira = 0;
    for (const Deger& b : *bloklar) {
        // Counted from 1, since the number appears in the message.
        ++sira;
        const Deger* bt = json::bul(b, "tur");
        if (!bt || !bt->is_string())
            throw taslak::TaslakHatasi(ad + QStringLiteral(": %1. blok türü olan bir nesne değil.").arg(sira));
    }
    return t;
}

Listeleme listele(const QString& klasor)
{
    Listeleme l;
    const QFileInfo bilgi(klasor);
    // An empty path is turned away explicitly, as QDir reads it as the current directory.
    if (klasor.isEmpty() || !bilgi.isDir() || !bilgi.isReadable())
        return l;
    const QDir dizin(klasor);
    QStringList adlar;
    // The listing does not descend, so files moved into SILINENLER stay out of it; the isFile test
    // drops folders whose name ends in the extension.
    for (const QString& ad : dizin.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                             QDir::NoSort))
        if (ad.toLower().endsWith(UZANTI) && QFileInfo(dizin.filePath(ad)).isFile())
            adlar.append(ad);
    std::sort(adlar.begin(), adlar.end(), kod_sirasi);

    for (const QString& ad : adlar) {
        const QString yol = dizin.filePath(ad);
        try {
            const Deger t = oku_dosya(yol);
            l.taslaklar.append(TaslakGirdisi{json::metin(t["kimlik"]), t["ad"], json::metin(t["tur"]), yol});
        } catch (const taslak::TaslakHatasi& h) {
            // One bad file becomes an entry here and the loop goes on, so it does not hide the
            // remaining templates.
            l.sorunlar.append(Sorun{ad, h.ileti()});
        }
    }

    // Names equal in the Turkish order keep their file-name order.
    std::vector<std::pair<turkce::Anahtar, TaslakGirdisi>> sirali;
    // The sort key is computed once per template and carried beside it, instead of being rebuilt
    // in each comparison.
    sirali.reserve(static_cast<size_t>(l.taslaklar.size()));
    for (const TaslakGirdisi& g : l.taslaklar)
        sirali.emplace_back(turkce::sira_anahtari(metin::kirp(ad_metni(g.ad, "tr"))), g);
    std::stable_sort(sirali.begin(), sirali.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    l.taslaklar.clear();
    for (auto& [anahtar, g] : sirali)
        l.taslaklar.append(std::move(g));
    return l;
}

belge::Belge yeni_belge(const QString& yol)
{
    // Kept outside the try block because these messages already begin with the file name and would
    // otherwise carry it twice.
    const Deger t = oku_dosya(yol);
    try {
        return taslak::belge_kur(t);
    } catch (const std::logic_error& h) {
        // Whatever the template holds, the error names its file.
        std::throw_with_nested(taslak::TaslakHatasi(QFileInfo(yol).fileName() + QStringLiteral(": ") +
                                                    QString::fromUtf8(h.what())));
    }
}

QString _silinenlere(const QString& yol, const QString& klasor)
{
    const QString hedef_klasor = QDir(klasor).filePath(SILINENLER);
    if (!QDir().mkpath(hedef_klasor))
        throw dosya::DosyaHatasi(dosya::DosyaHatasi::Tur::Genel, hedef_klasor,
                                 QStringLiteral("Klasör oluşturulamadı: %1").arg(hedef_klasor));
    // A stem f_1a2b3c4d gives f_1a2b3c4d_<time>.json, then f_1a2b3c4d_<time>_2.json if that is
    // taken. The stamp has a resolution of one second, so two moves of the same template within a
    // second need the number.
    const QString govde = QFileInfo(yol).completeBaseName() + QLatin1Char('_') +
                          zaman::simdi().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    const QDir dizin(hedef_klasor);

    // The folder may be shared: a name taken between the test and the move
    // (or one the test cannot see, such as a dangling link) makes the move
    // fail rather than replace, and the next number is tried.
    QString hedef = dizin.filePath(govde + UZANTI);
    for (int n = 2;; ++n) {
        if (!QFileInfo::exists(hedef)) {
            try {
                dosya::tasi_degistirmeden(yol, hedef);
                return hedef;
            } catch (const dosya::DosyaHatasi& h) {
                // Just a taken name leads to another try; any other failure, such as a missing
                // source, would repeat for each number and keep the loop running without end.
                if (h.tur() != dosya::DosyaHatasi::Tur::Var)
                    throw;
            }
        }
        hedef = dizin.filePath(govde + QLatin1Char('_') + QString::number(n) + UZANTI);
    }
}

QString kaldir(const QString& yol, const QString& klasor)
{
    // Called for its checks, with the result dropped: it throws before the move when the file is
    // not a valid template.
    oku_dosya(yol);
    return _silinenlere(yol, klasor);
}

}  // namespace nv::firma_taslak
