#include "nv/klasor_durumu.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <utility>
#include <vector>

#include "nv/fark.h"
#include "nv/nv.h"
#include "nv/sozluk.h"
#include "nv/taslak.h"
#include "nv/turkce.h"

namespace nv::klasor_durumu {

const QString TAMAM = QStringLiteral("tamam");
const QString ACILAMADI = QStringLiteral("acilamadi");
const Deger _ADLAR = {{"hazirlayan", "—"}, {"kontrol_eden", "—"}, {"onaylayan", "—"}};
const QString _ONAYSIZ = QStringLiteral("Blok onaylı değil.");
const QString _DEGISIKLIK_YOK = QStringLiteral("bu yana değişiklik yok");

namespace {

const QString CEVIRISI_EKSIK = QStringLiteral("çevirisi eksik");
const QString DENETLENEMEDI = QStringLiteral("denetlenemedi: ");
const char* const NOT_METNI = "—";

// A new entry with every key at its value when made.
FolderEntry yeni_girdi(const QString& yol)
{
    FolderEntry e = Deger::object();
    e["dosya"] = json::s(QFileInfo(yol).fileName());
    e["yol"] = json::s(QDir::cleanPath(QDir::current().absoluteFilePath(yol)));
    e["durum"] = json::s(TAMAM);
    e["sorun"] = "";
    e["ad"] = "";
    e["tur"] = "";
    e["tur_adi"] = "";
    e["belge_no"] = "";
    e["revizyon"] = "";
    e["degisiklik"] = nullptr;
    e["onaysiz"] = 0;
    e["eksik_en"] = 0;
    e["sorunlar"] = Deger::array();
    return e;
}

// The languages the gate judges: those of the latest publication when it
// lists any, else the document's own; each once. Nobody chooses them here,
// so the gate is never told that one was chosen twice: a code the document
// repeats is reported by the gate's own sentence for the document's list.
QStringList kapi_dilleri(const Belge& b)
{
    QStringList diller;
    if (b.yayinlar.is_array() && !b.yayinlar.empty()) {
        const Deger* d = json::bul(b.yayinlar.back(), "diller");
        if (d && d->is_array())
            for (const Deger& x : *d)
                if (x.is_string())
                    diller.append(json::q(x.get_ref<const std::string&>()));
    }
    if (diller.isEmpty())
        diller = b.dil_listesi();
    diller.removeDuplicates();
    return diller;
}

}  // namespace

TurAdlari _tur_adlari()
{
    TurAdlari t;
    try {
        for (const auto& [kimlik, ad] : taslak::adlar()) {
            if (!ad.is_object())
                return {};
            const QString tr = json::metin(json::alan(ad, "tr"));
            t.insert(kimlik, tr.isEmpty() ? kimlik : tr);
        }
    } catch (const std::exception&) {
        return {};
    }
    return t;
}

Kapi yayin_kapisi()
{
    return [](const Belge& b, const sozluk::Sozluk& sz, const QStringList& diller, const Deger& adlar,
              const Deger& not_) { return yayin::kapi(b, sz, diller, adlar, not_); };
}

FolderEntry belge_durumu(const QString& yol, const sozluk::Sozluk& sozluk, const std::optional<TurAdlari>& tur_adlari,
                         const Kapi& kapi)
{
    FolderEntry e = yeni_girdi(yol);

    std::optional<Belge> acilan;
    try {
        acilan.emplace(Belge::ac(yol));
    } catch (const belge::BelgeHatasi& h) {
        e["durum"] = json::s(ACILAMADI);
        e["sorun"] = json::s(h.ileti());
        return e;
    } catch (const belge::GecersizKayit& h) {
        // A record that cannot be a document (a version that is no number, a
        // block without identifier): the file did not open as a document.
        e["durum"] = json::s(ACILAMADI);
        e["sorun"] = h.what();
        return e;
    }
    const Belge& b = *acilan;

    const TurAdlari adlar = tur_adlari ? *tur_adlari : _tur_adlari();
    try {
        e["ad"] = json::s(b.kapak_degeri(QStringLiteral("belge_adi")));
        e["tur"] = json::s(b.tur);
        e["tur_adi"] = json::s(adlar.value(b.tur, b.tur));
        e["belge_no"] = json::s(b.kapak_degeri(QStringLiteral("belge_no")));
        e["revizyon"] = json::s(b.revizyon());

        int onaysiz = 0;
        b.bloklar.her_biri([&](const Deger& blok) {
            if (json::alan(blok, "durum") != "onayli")
                ++onaysiz;
        });
        e["onaysiz"] = onaysiz;
        e["eksik_en"] = b.dil_listesi().contains(QStringLiteral("en")) ? b.eksik_sayisi(QStringLiteral("en")) : 0;

        if (const auto f = yayin::calisma_farki(b))
            e["degisiklik"] = !fark::bos_mu(*f);

        const QStringList diller = kapi_dilleri(b);
        Deger notlar = Deger::object();
        for (const QString& dil : diller)
            notlar[json::s(dil)] = NOT_METNI;
        const yayin::GateResult sonuc = kapi(b, sozluk, diller, _ADLAR, notlar);

        Deger sorunlar = Deger::array();
        QSet<QString> alinan;
        for (const auto& [kimlik, metin] : sonuc) {
            if (metin == _ONAYSIZ || metin.contains(CEVIRISI_EKSIK) || metin.contains(_DEGISIKLIK_YOK) ||
                alinan.contains(metin))
                continue;
            alinan.insert(metin);
            sorunlar.push_back(json::s(metin));
        }
        e["sorunlar"] = std::move(sorunlar);
    } catch (const std::exception& h) {
        // A document that opened but cannot be judged (a publication whose
        // block versions are gone, a value of the wrong shape, a failing
        // check): what was found so far stays, with one problem.
        e["sorunlar"] = Deger::array({json::s(DENETLENEMEDI + QString::fromUtf8(h.what()))});
    }
    return e;
}

QList<FolderEntry> klasor_durumu(const QString& klasor, const sozluk::Sozluk& sozluk, const Kapi& kapi)
{
    const QFileInfo bilgi(klasor);
    if (klasor.isEmpty() || !bilgi.isDir() || !bilgi.isReadable())
        return {};
    const QDir dizin(klasor);
    const QStringList girdiler =
        dizin.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);

    std::vector<std::pair<turkce::Anahtar, QString>> adlar;
    for (const QString& ad : girdiler)
        if (ad.toLower().endsWith(nv::UZANTI) && QFileInfo(dizin.filePath(ad)).isFile())
            adlar.emplace_back(turkce::Anahtar(), ad);

    const TurAdlari tablo = _tur_adlari();
    for (auto& [anahtar, ad] : adlar)
        anahtar = turkce::sira_anahtari(ad, sozluk.kucuk);
    std::stable_sort(adlar.begin(), adlar.end(), [](const auto& x, const auto& y) { return x.first < y.first; });

    QList<FolderEntry> sonuc;
    for (const auto& [anahtar, ad] : adlar)
        sonuc.append(belge_durumu(dizin.filePath(ad), sozluk, tablo, kapi));
    return sonuc;
}

}  // namespace nv::klasor_durumu
