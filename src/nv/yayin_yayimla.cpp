// Publishing a revision: gate, targets, record, outputs, delivery, manual
// blocks, and undoing a publication that failed while writing.
#include <QDir>
#include <map>
#include <QFile>
#include <QFileInfo>

#include "nv/dosya.h"
#include "nv/karvo_bag.h"
#include "nv/kaynak.h"
#include "nv/metin.h"
#include "nv/pelko_bag.h"
#include "nv/sivren_bag.h"
#include "nv/vemko_bag.h"
#include "nv/yayin.h"

namespace nv::yayin {

namespace {

QString ad(const QString& yol) { return QFileInfo(yol).fileName(); }

// Something at the path: a file, a folder, or a link (even a dangling one).
bool var_mi(const QString& yol)
{
    const QFileInfo f(yol);
    return f.exists() || f.isSymLink();
}

const Deger& baglari(const Deger& b)
{
    static const Deger bos = Deger::array();
    const Deger& l = json::alan(b, "baglar");
    return l.is_array() ? l : bos;
}

bool turu(const Deger& d, const char* tur) { return json::alan(d, "tur") == tur; }

// The trimmed, non-empty change notes in the order given.
Deger notlar(const Deger& not_)
{
    Deger n = Deger::object();
    if (not_.is_object())
        for (auto it = not_.begin(); it != not_.end(); ++it) {
            const QString t = metin::kirp(json::metne(it.value()));
            if (!t.isEmpty())
                n[it.key()] = json::s(t);
        }
    return n;
}

// The attachment entries: every report PDF found, with its project identifier
// and, when it belongs to the report, the result summary beside it.
Deger ek_girdileri(const Belge& belge)
{
    Deger ekler = Deger::array();
    belge.bloklar.her_biri([&](const Deger& b) {
        if (!turu(b, "ek"))
            return;
        for (const Deger& bag : baglari(b)) {
            if (!turu(bag, "rapor"))
                continue;
            const auto yol = kaynak::ek_bul(belge, bag);
            if (!yol)
                continue;
            const QString ozet = sha256(*yol);
            std::optional<Deger> sonuc_ozeti;
            const Deger s = vemko_bag::oku(*yol);
            const QString pdf_kimligi = pelko_bag::pdf_kimligi(*yol);
            if (json::alan(s, "durum") == json::s(vemko_bag::TAMAM)) {
                const QString ozet_yolu = json::metne(json::alan(s, "yol"));
                sonuc_ozeti = dosya_girdisi(ad(ozet_yolu), sha256(ozet_yolu));
            }
            ekler.push_back(ek_girdisi(json::metne(json::alan(b, "kimlik")), ad(*yol), ozet, pdf_kimligi, sonuc_ozeti));
        }
    });
    return ekler;
}

// The image entries: every image link that resolves to a file.
Deger resim_girdileri(const Belge& belge)
{
    Deger resimler = Deger::array();
    belge.bloklar.her_biri([&](const Deger& b) {
        if (!turu(b, "resim"))
            return;
        for (const Deger& bag : baglari(b)) {
            if (!turu(bag, "parca"))
                continue;
            const Deger r = kaynak::resim_coz(belge, bag);
            const QString yol = json::metne(json::alan(r, "yol"));
            if (yol.isEmpty())
                continue;
            resimler.push_back(resim_girdisi(json::metne(json::alan(b, "kimlik")), bag, ad(yol),
                                             json::metne(json::alan(r, "durum")), sha256(yol)));
        }
    });
    return resimler;
}

}  // namespace

PublicationRecord& yayimla(Belge& belge, const sozluk::Sozluk& sozluk, const Yazicilar& yazicilar,
                           const QStringList& diller, const Deger& adlar, const Deger& not_, bool docx,
                           const QString& tarih)
{
    if (!belge.yol || belge.yol->isEmpty())
        throw belge::BelgeHatasi(QStringLiteral("Yayımlamadan önce belgeyi kaydedin."));

    // The document's languages, in its order, that were asked for.
    QStringList yayin_dilleri;
    for (const QString& dil : belge.dil_listesi())
        if (diller.contains(dil) && !yayin_dilleri.contains(dil))
            yayin_dilleri << dil;
    const Deger notlar_ = notlar(not_);

    GateResult sorunlar = kapi(belge, sozluk, yayin_dilleri, adlar, notlar_);
    if (!sorunlar.empty())
        throw YayinHatasi(std::move(sorunlar));

    // Nothing published is overwritten.
    const QList<Hedef> hedefler_ = hedefler(belge, yayin_dilleri, docx);
    const bool teslim_var = !json::bos_mu(belge.karvo);
    const bool tkb_var = belge.tur == sivren_bag::TUR;
    QStringList mevcut;
    for (const Hedef& h : hedefler_)
        if (var_mi(h.yol))
            mevcut << ad(h.yol);
    if (teslim_var && var_mi(teslim_yolu(belge)))
        mevcut << ad(teslim_yolu(belge));
    if (tkb_var && var_mi(tkb_yolu(belge)))
        mevcut << ad(tkb_yolu(belge));
    if (!mevcut.isEmpty()) {
        GateResult s;
        for (const QString& m : mevcut)
            s.emplace_back(std::nullopt, QStringLiteral("Yayın dosyası zaten var, üzerine yazılmaz: ") + m);
        throw YayinHatasi(std::move(s));
    }

    if (belge.degisti_mi)
        belge.kaydet();

    KayitGirdisi girdi;
    girdi.diller = yayin_dilleri;
    girdi.notlar = notlar_;
    girdi.adlar = adlar;
    girdi.tarih = tarih.isEmpty() ? belge::bugun() : tarih;
    girdi.zaman = _simdi();
    girdi.ekler = ek_girdileri(belge);
    girdi.resimler = resim_girdileri(belge);
    PublicationRecord kayit = kayit_olustur(belge, girdi);
    const int64_t no = belge.sonraki_revizyon();

    QStringList yazilanlar;
    bool eklendi = false;
    try {
        const auto klasor_kur = [](const Hedef& h) {
            const QString klasor = QFileInfo(h.yol).absolutePath();
            if (!QDir().mkpath(klasor))
                throw dosya::DosyaHatasi(dosya::DosyaHatasi::Tur::Genel, klasor,
                                         QStringLiteral("Yayın klasörü oluşturulamadı: %1").arg(klasor));
        };
        // The PDFs of several languages at once when the writers can.
        std::map<QString, Deger> pdf_raporlari;
        QList<QPair<QString, QString>> pdf_hedefleri;
        for (const Hedef& h : hedefler_)
            if (h.tur == QLatin1String("pdf"))
                pdf_hedefleri.append({h.dil, h.yol});
        if (yazicilar.pdf_diller && pdf_hedefleri.size() > 1) {
            for (const Hedef& h : hedefler_)
                if (h.tur == QLatin1String("pdf")) {
                    klasor_kur(h);
                    yazilanlar << h.yol;
                }
            const std::vector<Deger> r = yazicilar.pdf_diller(belge, pdf_hedefleri, sozluk, &kayit);
            for (qsizetype i = 0; i < pdf_hedefleri.size() && i < qsizetype(r.size()); ++i)
                pdf_raporlari[pdf_hedefleri[i].second] = r[size_t(i)];
        }
        for (const Hedef& h : hedefler_) {
            const bool pdf = h.tur == QLatin1String("pdf");
            const auto hazir = pdf ? pdf_raporlari.find(h.yol) : pdf_raporlari.end();
            Deger rapor;
            if (hazir != pdf_raporlari.end()) {
                rapor = hazir->second;
            } else {
                klasor_kur(h);
                // Step 5 found nothing here, so whatever is here now is this
                // publication's, even a file its writer left behind when failing.
                yazilanlar << h.yol;
                const Yazicilar::Yazici& yazici = pdf ? yazicilar.pdf : yazicilar.docx;
                if (!yazici)
                    throw belge::BelgeHatasi(QStringLiteral("Yayın için %1 yazıcısı verilmedi.")
                                                 .arg(pdf ? QStringLiteral("PDF") : QStringLiteral("Word")));
                rapor = yazici(belge, h.dil, h.yol, sozluk, &kayit);
            }
            kayit["ciktilar"].push_back(cikti_girdisi(ad(h.yol), h.dil, h.tur, sha256(h.yol), QFileInfo(h.yol).size(),
                                                      pdf ? std::optional<Deger>(rapor) : std::nullopt));
        }

        if (teslim_var) {
            kayit["belge_bilgisi"] = belge_bilgisi(belge.karvo);
            const QString yol = teslim_yolu(belge, no);
            const QString ozet = karvo_bag::teslim_yaz(karvo_bag::teslim_verisi(belge, kayit), yol);
            yazilanlar << yol;
            kayit["teslim"] = dosya_girdisi(KLASOR + QLatin1Char('/') + ad(yol), ozet);
        }

        if (tkb_var) {
            const QString yol = tkb_yolu(belge, no);
            Deger ozel = Deger::object();
            for (const QString& dil : yayin_dilleri)
                ozel[json::s(dil)] = baglam(belge, dil, &kayit).ozel;
            const Deger veri = sivren_bag::veri(gorunum(belge, kayit), kayit, sozluk, ozel);
            const QString ozet = sivren_bag::yaz(veri, yol);
            yazilanlar << yol;
            kayit["tkb"] = dosya_girdisi(KLASOR + QLatin1Char('/') + ad(yol), ozet);
        }

        belge.yayinlar.push_back(std::move(kayit));
        eklendi = true;
        belge.kaydet();
        return belge.yayinlar.back();
    } catch (...) {
        if (eklendi && belge.yayinlar.is_array() && !belge.yayinlar.empty())
            belge.yayinlar.erase(belge.yayinlar.size() - 1);
        for (const QString& yol : yazilanlar)
            QFile::remove(yol);
        throw;
    }
}

}  // namespace nv::yayin
