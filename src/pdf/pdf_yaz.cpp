// The PDF driver: one language of a document through the typesetter, the
// page rules, the contents numbers, the painted pages, the layout record and
// post-processing into the target, with its report.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

#include "nv/belge.h"
#include "nv/dosya.h"
#include "nv/nv.h"
#include "nv/pdf_kayit.h"
#include "nv/resim_akisi.h"
#include "nv/son_islem.h"
#include "nv/sozluk.h"
#include "pdf/pdf.h"

namespace nv::pdf {

namespace {

std::function<Deger(const QString&, const QString&)>& son_islem_yerine()
{
    static std::function<Deger(const QString&, const QString&)> f;
    return f;
}

bool& tum_belgede()
{
    static bool b = false;
    return b;
}

std::atomic<int>& yedek()
{
    static std::atomic<int> n{0};
    return n;
}

}  // namespace

// The toolkit's application object: created once when the process has none.
void uygulama_hazirla()
{
    static int argc = 0;
    static char* argv[] = {nullptr};
    QCoreApplication* u = QCoreApplication::instance();
    if (!u) {
        new QGuiApplication(argc, argv);
        return;
    }
    if (!qobject_cast<QGuiApplication*>(u))
        throw std::runtime_error(QString::fromUtf8("PDF yazılamıyor: program grafik arayüz desteği olmadan "
                                                   "başlatılmış, sayfalar bu ortamda dizilemez.")
                                     .toStdString());
}

namespace {

void ham_sil(const QString& ham)
{
    if (QFileInfo::exists(ham) && !QFile::remove(ham))
        throw dosya::DosyaHatasi(dosya::DosyaHatasi::Tur::Genel, ham,
                                 QString::fromUtf8("Geçici PDF dosyası silinemedi: %1").arg(ham));
}

// Seconds rounded to two decimals as "%.2f" rounds the exact value.
double iki_basamak(double sn)
{
    char b[64];
    std::snprintf(b, sizeof b, "%.2f", sn);
    return std::strtod(b, nullptr);
}

// Page number (cover 1) of every heading, by identifier.
std::map<QString, int> baslik_sayfalari(const _Dizgi& d)
{
    std::map<QString, int> m;
    for (const BaslikGirdisi& b : d.basliklar)
        m[b.kimlik] = d.sayfasi(b.blok).first + 1;
    return m;
}

// The raster images the painting recorded, in points, into the record. An
// image whose data could not be made (damage the header did not show) is
// left out and listed once per figure with the images not found.
void resimleri_kaydet(const _Resim& r, PdfLayoutRecord& kayit, QStringList& bulunamayan)
{
    QSet<int> listelenen;
    for (const _Resim::Yer& y : r.yerler) {
        const std::shared_ptr<const resim_akisi::Resim>& resim = r.resimler.at(static_cast<size_t>(y.sira));
        if (!resim->veri().hata.isEmpty()) {
            if (!listelenen.contains(y.konum))
                bulunamayan << y.etiket;
            listelenen.insert(y.konum);
            continue;
        }
        kayit.resimler.append({y.sayfa, y.kutu.x() / PT, y.kutu.y() / PT, y.kutu.width() / PT, y.kutu.height() / PT,
                               y.kirp.x() / PT, y.kirp.y() / PT, y.kirp.width() / PT, y.kirp.height() / PT, resim});
    }
}

Deger yaz_ic(const belge::Belge& belge, const QString& dil, const QString& hedef, const sozluk::Sozluk& sozluk,
             const yayin::PublicationRecord* yayim, const QString& ham, const QElapsedTimer& saat)
{
    PdfLayoutRecord kayit;
    Deger rapor = Deger::object();
    int sayfa_kurali = 0, bolunen = 0, cizgi = 0, doldur = 0, n = 0;
    QStringList bulunamayan, degisen_liste;
    QString baslik;
    yayin::OutputContext bag;
    {
        QPdfWriter yazici(ham);
        yazici.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
        yazici.setPageSize(QPageSize(QPageSize::A4));
        yazici.setPageMargins(QMarginsF(0, 0, 0, 0));
        yazici.setResolution(RES);
        yazici.setCreator(AD + QLatin1Char(' ') + SURUM);
        yazici.setTitle(belge.kapak_degeri(QStringLiteral("belge_adi"), dil));

        bag = yayin::baglam(belge, dil, yayim);
        // The page rules on the document cut at its page breaks; on the whole
        // document only where the pieces do not cover it.
        auto dizgi = std::make_unique<_Dizgi>(belge, dil, sozluk, &yazici, &bag);
        dizgi->diz(false);
        std::map<QString, int> sayfalar;
        const std::optional<QList<int>> hamleler =
            tum_belgede() ? std::nullopt : dizgi->kesimli_kurallar(sayfalar);
        if (hamleler) {
            for (int k : *hamleler)
                sayfa_kurali += k;
        } else {
            if (!tum_belgede())
                ++yedek();
            dizgi = std::make_unique<_Dizgi>(belge, dil, sozluk, &yazici, &bag);
            dizgi->diz();
            for (int gecis = 0; gecis < 4; ++gecis) {
                const int k = dizgi->sayfa_kurallari();
                if (k == 0)
                    break;
                sayfa_kurali += k;
                dizgi->tam_duzen();
            }
            sayfalar = baslik_sayfalari(*dizgi);
        }
        _Dizgi& d = *dizgi;

        {
            QTextCursor c(d.doc);
            c.beginEditBlock();
            for (auto it = d.toc.crbegin(); it != d.toc.crend(); ++it) {
                c.setPosition(it->konum);
                c.setPosition(it->konum + 3, QTextCursor::KeepAnchor);
                c.insertText(QString::number(sayfalar.at(it->kimlik)), _cf());
            }
            c.endEditBlock();
        }
        // The final layout: a full one of the finished document, whichever
        // path set its breaks.
        if (d.doc->pageSize().isNull())
            d.duzenle();
        else
            d.tam_duzen();
        if (baslik_sayfalari(d) != sayfalar)
            throw std::runtime_error("İçindekilerin sayfa numaraları düzenle tutmadı");

        bolunen = d.bolunen_satirlar().size();
        const auto araliklar = d.araliklar(bag.degisen);
        for (const auto& [k, a] : araliklar)
            degisen_liste << k;

        n = d.doc->pageCount();
        const Deger ozetler =
            belge.tur == QLatin1String("hesap_raporu") ? yayin::ek_ozetleri(belge) : Deger();
        QPainter p;
        if (!p.begin(&yazici))
            throw dosya::DosyaHatasi(dosya::DosyaHatasi::Tur::Genel, ham,
                                     QString::fromUtf8("Geçici PDF dosyası yazılamadı: %1").arg(ham));
        _kapak(p, belge, d.cz, sozluk, bag.taslak, bag.yayin ? bag.revizyon : QString(),
               ozetler.is_null() ? nullptr : &ozetler);
        const double hq = icerik_h_duzen();
        for (int i = 0; i < n; ++i) {
            yazici.newPage();
            p.save();
            p.translate(SOL, UST - i * hq);
            const QRectF r(0, i * hq, ICERIK_W, hq);
            p.setClipRect(r);
            d.resim_nesnesi->sayfa = i + 1;
            d.doc->drawContents(&p, r);
            p.restore();
            cizgi += _cizgiler(p, araliklar, i);
            _antet(p, belge, d.cz, i + 2, n + 1, bag.taslak);
        }
        p.end();

        // The layout record, from the layout just painted.
        kayit.sayfa = n + 1;
        for (const KayitGirdisi& k : d.kayit) {
            const SayfaKonumu s = d.sayfasi(k.blok, k.tablo);
            kayit.konum_yaz(k.kimlik, s.first, s.second);
        }
        for (const BaslikGirdisi& b : d.basliklar) {
            const SayfaKonumu s = d.sayfasi(b.blok);
            kayit.bolumler.append({b.kimlik, b.metin, static_cast<int>(b.duzey), s.first, s.second});
        }
        for (const TocGirdisi& t : d.toc) {
            const auto [ust, alt] = d.ust_alt(t.blok);
            const int64_t s = icerik_sayfasi(ust);
            kayit.toc_baglari.append({static_cast<int>(s + 1), (UST + ust - s * hq) / PT, (UST + alt - s * hq) / PT,
                                      t.kimlik});
        }
        for (const CizimGirdisi& c : d.cizimler) {
            const int s = d.sayfasi(c.blok).first;
            const double alt = d.ust_alt(c.blok).second;
            kayit.cizimler.append({c.kimlik, s, (UST + alt - (s - 1) * hq) / PT, c.yol});
        }
        for (const EkGirdisi& e : d.ekler)
            kayit.ekler.append({e.kimlik, e.ad, e.yol});
        kayit.revizyon = bag.revizyon;

        bulunamayan = d.bulunamayan;
        resimleri_kaydet(*d.resim_nesnesi, kayit, bulunamayan);
        doldur = d.cz.doldur;
        baslik = d.cz.kapak(QStringLiteral("belge_adi"));
    }  // the typesetter, then the writer, are gone: the raw file is complete and closed

    Deger sonuc;
    if (son_islem_yerine()) {
        sonuc = son_islem_yerine()(ham, hedef);
    } else {
        const Deger& g = GEOMETRI;
        const Geometri geo{json::alan(g, "sayfa_w").get<double>(), json::alan(g, "sayfa_h").get<double>(),
                           json::alan(g, "sol").get<double>(), json::alan(g, "sag").get<double>(),
                           json::alan(g, "alt").get<double>()};
        sonuc = son_islem::isle(ham, hedef, kayit, belge, dil, geo, baslik);
    }
    const double sure = saat.nsecsElapsed() / 1e9;

    std::sort(degisen_liste.begin(), degisen_liste.end());
    Deger degisen = Deger::array();
    for (const QString& k : degisen_liste)
        degisen.push_back(json::s(k));
    Deger bul = Deger::array();
    for (const QString& k : bulunamayan)
        bul.push_back(json::s(k));
    const Deger* ek_sayfa = json::bul(sonuc, "ek_sayfa");
    const Deger* tounicode = json::bul(sonuc, "tounicode");
    const Deger* pdfa = json::bul(sonuc, "pdfa");
    const Deger* pdfa_engel = json::bul(sonuc, "pdfa_engel");

    rapor["dil"] = json::s(dil);
    rapor["sayfa"] = kayit.sayfa;
    rapor["ek_sayfa"] = ek_sayfa ? *ek_sayfa : Deger(0);
    rapor["sure_sn"] = iki_basamak(sure);
    rapor["eksik_ceviri"] = dil != QLatin1String("tr") ? belge.eksik_sayisi(dil) : 0;
    rapor["doldur"] = doldur;
    rapor["bulunamayan"] = bul;
    rapor["sayfa_kurali"] = sayfa_kurali;
    rapor["bolunen_satir"] = bolunen;
    rapor["tounicode"] = tounicode ? *tounicode : Deger{{"yazi_tipi", 0}, {"eksik", Deger::array()}};
    rapor["blok"] = static_cast<int64_t>(belge.bloklar.size());
    rapor["revizyon"] = json::s(bag.revizyon);
    rapor["taslak"] = json::s(bag.taslak);
    rapor["degisen"] = degisen;
    rapor["cizgi"] = cizgi;
    rapor["pdfa"] = pdfa ? *pdfa : Deger();
    rapor["pdfa_engel"] = pdfa_engel ? *pdfa_engel : Deger::array();
    return rapor;
}

}  // namespace

Deger yaz(const belge::Belge& belge, const QString& dil, const QString& hedef, const sozluk::Sozluk& sozluk,
          const yayin::PublicationRecord* yayim)
{
    QElapsedTimer saat;
    saat.start();
    uygulama_hazirla();

    const QString klasor = QFileInfo(hedef).absolutePath();
    if (!QDir().mkpath(klasor))
        throw dosya::DosyaHatasi(dosya::DosyaHatasi::Tur::Genel, klasor,
                                 QString::fromUtf8("Klasör oluşturulamadı: %1").arg(klasor));
    const QString ham = dosya::gecici_olustur(klasor, QStringLiteral(".nuvel_"), QStringLiteral(".pdf"));

    Deger rapor;
    try {
        rapor = yaz_ic(belge, dil, hedef, sozluk, yayim, ham, saat);
    } catch (...) {
        ham_sil(ham);
        throw;
    }
    ham_sil(ham);
    return rapor;
}

namespace test {
void son_islem_ayarla(std::function<Deger(const QString& ham, const QString& hedef)> f)
{
    son_islem_yerine() = std::move(f);
}
void tum_belgede_ayarla(bool evet) { tum_belgede() = evet; }
int yedek_sayisi() { return yedek(); }
}  // namespace test

}  // namespace nv::pdf
