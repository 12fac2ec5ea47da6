// Step 8, second stretch: Karvo's validators and the headless management
// delivery, the manual-blocks file, a shared block, a requirements document
// made from Karvo's offer data and a company template made from it.
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

#include "kurulum/duman_baglar.h"
#include "nv/belge.h"
#include "nv/dosya.h"
#include "nv/firma_taslak.h"
#include "nv/karvo_bag.h"
#include "nv/nv.h"
#include "nv/ortak_blok.h"
#include "nv/sozluk_bag.h"
#include "nv/taslak.h"
#include "nv/tkb.h"
#include "ornek/ornek.h"

namespace nv::kurulum::duman::baglar_ic {

namespace {

// The order counts: the row counts are collected in it and compared with the list 3, 2, 2.
const QStringList ROLLER{QStringLiteral("standartlar"), QStringLiteral("teklif_kalemleri"), QStringLiteral("teslim")};

// Throws when the value is not a text, so each use is a type check as well.
QString metin(const Deger& d) { return json::q(d.get<std::string>()); }

// A. Both validators present with their names and, packaged, unchanged.
void dogrulayicilar()
{
    for (const auto& [ad, adlar] : karvo_bag::SOZLESME) {
        karvo_bag::Dogrulayici* m = karvo_bag::modul(ad);
        // A validator that did not load fails without being dereferenced; otherwise the loop ends
        // at the first name it does not offer.
        bool tam = m != nullptr;
        for (int i = 0; tam && i < adlar.size(); ++i)
            tam = m->sunar(adlar[i]);
        const QString dosya = karvo_bag::yol(ad);
        DUMAN_DENETLE_M(tam, dosya);
        // Outside a packaged run no digest is compared, but the loop goes on so that the next
        // validator's names are still checked.
        if (!derlenmis())
            continue;
        const QString liste_yolu = QDir(QFileInfo(dosya).absolutePath()).filePath(QStringLiteral("KAYNAK.txt"));
        // The file name comes before the digest so that each validator is matched with its own
        // entry in the list. It is escaped because a dot in it would otherwise match any
        // character.
        const QString desen =
            QRegularExpression::escape(QFileInfo(dosya).fileName()) + QStringLiteral(" sha256 ([0-9a-f]{64})");
        const QRegularExpressionMatch e = QRegularExpression(desen).match(ozet_listesi(liste_yolu));
        if (!e.hasMatch())
            throw std::runtime_error(QString::fromUtf8("Özet listesinde %1 özeti yok: %2")
                                         .arg(QFileInfo(dosya).fileName(), liste_yolu)
                                         .toStdString());
        // Compared with the captured 64 digits only, not with the whole match that includes the
        // file name.
        DUMAN_DENETLE_M(dosya::sha256_dosya(dosya) == e.captured(1), ad + QString::fromUtf8(" kopyası bozuk"));
    }
}

// B. The headless delivery, read back by Karvo, its files against its digests.
void teslim(Baglam& b, Durum& d)
{
    // The returned path of the written data is what the delivery takes as its input.
    const QString tbb = ornek::tbb_yaz(yol(b.gecici, {QStringLiteral("Karvo")}));
    d.teslim = ornek::karvo_teslimi(tbb, yol(b.gecici, {QString::fromUtf8("Teslim İĞŞ")}));
    karvo_bag::Dogrulayici* tbt = karvo_bag::modul(QStringLiteral("tbt"));
    // Checked before use, because the next call goes through this pointer.
    DUMAN_DENETLE_M(tbt, karvo_bag::yol(QStringLiteral("tbt")));
    auto [veri, iletiler] = tbt->oku_yol(metin(d.teslim.at("teslim")));
    // Moved into the shared state: the digests are checked against it here, and the last stretch
    // takes the document numbers from it.
    d.teslim_verisi = std::move(veri);
    // Two conditions share one text: when only the count of residual risks is not 2, the failure
    // shows an empty list.
    DUMAN_DENETLE_M(iletiler.isEmpty() && d.teslim.at("kalan_risk") == 2, duz(liste(iletiler)));

    // A copy, so that sorting leaves the entries in `d.teslim_verisi` in the order in which the
    // result lists them.
    std::vector<Deger> girdiler(d.teslim_verisi.at("dosyalar").begin(), d.teslim_verisi.at("dosyalar").end());
    // Entries sorted by name and paths sorted as whole texts are paired by index. With entries
    // B.pdf, A.pdf and paths x/A.pdf, x/B.pdf, both become A, B. This holds while the paths share
    // one folder; names in different folders could sort differently.
    std::stable_sort(girdiler.begin(), girdiler.end(),
                     [](const Deger& a, const Deger& c) { return kod_sirasi(metin(a.at("ad")), metin(c.at("ad"))); });
    QStringList yollar;
    for (const Deger& y : d.teslim.at("dosyalar"))
        yollar << metin(y);
    std::stable_sort(yollar.begin(), yollar.end(), kod_sirasi);
    // Keeps the index inside the shorter of the two lists.
    const size_t n = std::min(girdiler.size(), static_cast<size_t>(yollar.size()));
    for (size_t i = 0; i < n; ++i)
        DUMAN_DENETLE_M(metin(girdiler[i].at("sha256")) == dosya::sha256_dosya(yollar[static_cast<int>(i)]),
                        metin(girdiler[i].at("ad")));
}

// C. The manual-blocks file of the publication.
void el_kitabi_bloklari(Durum& d)
{
    const QString belge_yolu = metin(d.teslim.at("belge"));
    const belge::Belge el = belge::Belge::ac(belge_yolu);
    // Has to come before the index size() - 1 below, which would wrap around to a huge number for
    // an empty list.
    if (el.yayinlar.empty())
        throw std::runtime_error(QString::fromUtf8("Teslim edilen belgede yayın kaydı yok: %1").arg(belge_yolu).toStdString());
    // The last publication record is the one used; its "tkb" entry holds the file's name and
    // digest.
    const Deger& girdi = el.yayinlar.at(el.yayinlar.size() - 1).at("tkb");
    // The recorded name is resolved against the folder of the document, not the working folder.
    // The bytes are kept raw because the digest covers the file as stored, not its parsed form.
    const QByteArray ham = dosya::oku(QDir(QFileInfo(belge_yolu).absolutePath()).filePath(metin(girdi.at("dosya"))));
    auto [veri, sorunlar] = tkb::oku(ham);
    DUMAN_DENETLE_M(sorunlar.isEmpty() && dosya::sha256(ham) == metin(girdi.at("sha256")), duz(liste(sorunlar)));
    d.tkb = std::move(veri);
    const Deger& bloklar = d.tkb.at("bloklar");
    const auto riskler = std::count_if(bloklar.begin(), bloklar.end(), [](const Deger& g) {
        // A block without "tur" is simply not counted; at() would throw on it.
        const Deger* t = json::bul(g, "tur");
        return t && *t == "kalan_risk";
    });
    // The same 2 that the delivery reported as residual risks, now counted in the blocks file
    // itself.
    DUMAN_DENETLE(riskler == 2 && d.tkb.at("belge_no").at("en") == "BLG-2026-0113");
}

// D. A block of the published manual shared into a saved general description.
void ortak(Baglam& b, Durum& d)
{
    const belge::Belge kaynak = belge::Belge::ac(metin(d.teslim.at("belge")));
    belge::Belge genel;
    genel.tur = QStringLiteral("genel_tanim");
    const QList<const Deger*> alinabilir = ortak_blok::alinabilir(kaynak);
    // first() needs a list that is not empty, here and for the blocks taken below.
    if (alinabilir.isEmpty())
        throw std::runtime_error(QString::fromUtf8("Teslim edilen belgede alınabilecek blok yok.").toStdString());
    const QList<Deger*> yeni = ortak_blok::al(genel, kaynak, {metin(alinabilir.first()->at("kimlik"))});
    if (yeni.isEmpty())
        throw std::runtime_error(QString::fromUtf8("Ortak blok alınmadı.").toStdString());
    // Read from the block in the receiving document, not from the source block, since the state is
    // asked for in the receiving one.
    const QString kimlik = metin(yeni.first()->at("kimlik"));
    const QString kayitli = genel.kaydet(yol(b.gecici, {QString::fromUtf8("Ortak İĞŞ") + nv::UZANTI}));
    // The file is opened again for this, so the check covers the link as saved and not just the
    // one in memory.
    const std::optional<Deger> durum = ortak_blok::durum(belge::Belge::ac(kayitli), kimlik);
    DUMAN_DENETLE(durum && durum->at("durum") == json::s(ortak_blok::GUNCEL));
}

// E and F. Karvo's offer data in a new requirements document; that document as
// a company template, and a new document from the template.
void sartname_ve_taslak(Baglam& b, Durum& d)
{
    // A folder of its own, so these offer data do not mix with the input of the delivery above.
    const QString tbb =
        ornek::tbb_yaz(yol(b.gecici, {QString::fromUtf8("Karvo şartname")}), ornek::tbb_sartname_verisi());
    const karvo_bag::ManagementInfoRead bilgi = karvo_bag::bilgi_oku(tbb);
    // Reading errors end the step before anything is applied to the new document.
    DUMAN_DENETLE_M(bilgi.hatalar.isEmpty(), duz(liste(bilgi.hatalar)));
    belge::Belge sartname = taslak::yeni_belge(QStringLiteral("teknik_sartname"));
    karvo_bag::uygula(sartname, bilgi);

    Deger harita = Deger::object();
    bool tam = true;
    for (const QString& rol : ROLLER) {
        const Deger* blok = sartname.karvo_blogu(rol);
        // A missing role is stored as null and the loop goes on, so the failure text shows all
        // roles and which of them has no block.
        harita[json::s(rol)] = blok ? *blok : Deger();
        tam = tam && blok;
    }
    const Deger* teklif_no = json::bul(sartname.kapak, "teklif_no");
    DUMAN_DENETLE_M(tam && teklif_no && *teklif_no == "T-2026-0012-R2", duz(harita));
    Deger satirlar = Deger::array();
    for (const QString& rol : ROLLER) {
        const Deger* s = json::bul(harita.at(json::s(rol)), "satirlar");
        // A table without a row list counts as null, not 0, and so cannot equal the expected
        // number.
        const Deger n = s && s->is_array() ? Deger(s->size()) : Deger();
        satirlar.push_back(n);
        d.tablo_satirlari[json::s(rol)] = n;
    }
    const sozluk::Sozluk& sz = sozluk_bag::sozluk();
    // Standards 3, offer items 2 and delivery 2, in the order of ROLLER; the filled document must
    // also pass its own validation.
    DUMAN_DENETLE(satirlar == Deger::array({3, 2, 2}) && sartname.denetle(sz).isEmpty());

    const QString klasor = yol(b.gecici, {QString::fromUtf8("Firma taslakları İĞŞ")});
    const QString dosya = firma_taslak::kaydet(
        sartname, Deger{{"tr", "Firma şartnamesi İĞŞ"}, {"en", "Company specification"}}, klasor, sz);
    const belge::Belge taslak = firma_taslak::yeni_belge(dosya);
    const firma_taslak::Listeleme l = firma_taslak::listele(klasor);
    // The folder is used for this template alone, so the listing must hold exactly one entry,
    // under the Turkish title given at saving.
    DUMAN_DENETLE(l.taslaklar.size() == 1 && json::bul(l.taslaklar.first().ad, "tr") &&
                  l.taslaklar.first().ad.at("tr") == "Firma şartnamesi İĞŞ");
    bool teklif_tablosu = false;
    taslak.bloklar.her_biri([&teklif_tablosu](const Deger& blok) {
        const Deger* m = json::bul(blok, "metin");
        const Deger* tr = m ? json::bul(*m, "tr") : nullptr;
        // Once set, the flag stays set for the remaining blocks; blocks without a text, or without
        // a Turkish one, leave it as it is.
        teklif_tablosu = teklif_tablosu || (tr && *tr == "Teklif kapsamı");
    });
    // The counterpart of the checks on the source document: the offer number and the offer table
    // that were present there must not pass through the template, and the Karvo data must be
    // empty.
    DUMAN_DENETLE(taslak.denetle(sz).isEmpty() && json::bos_mu(taslak.karvo) && !json::bul(taslak.kapak, "teklif_no") &&
                  !teklif_tablosu);
    d.firma_taslagi = taslak.bloklar.size();
}

}  // namespace

void karvo_ortak_taslak(Baglam& b, Durum& d)
{
    // First, because the delivery needs the "tbt" validator. The delivery in turn must run before
    // the next two, which open the document named in `d.teslim`; the last one writes its own
    // input.
    dogrulayicilar();
    teslim(b, d);
    el_kitabi_bloklari(d);
    ortak(b, d);
    sartname_ve_taslak(b, d);
}

}  // namespace nv::kurulum::duman::baglar_ic
