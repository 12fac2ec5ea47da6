// The PDF driver: one language of a document through the typesetter, the
// page rules, the contents numbers, the painted pages, the layout record and
// post-processing into the target, with its report.
#include <QAbstractTextDocumentLayout>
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
#include <QThread>
#include <QTextFrame>
#include <QTextTable>
#include <QTextLayout>
#include <QTextLine>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <atomic>
#include <exception>
#include <string_view>
#include <typeinfo>
#include <mutex>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

#include <unistd.h>

#include "nv/belge.h"
#include "nv/dosya.h"
#include "nv/gunluk.h"
#include "nv/kaynak.h"
#include "nv/nv.h"
#include "nv/pdf_kayit.h"
#include "nv/platform.h"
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

std::function<void(const QString&)>& ham_olusunca()
{
    static std::function<void(const QString&)> f;
    return f;
}

std::atomic<bool>& tum_belgede()
{
    static std::atomic<bool> b{false};
    return b;
}

std::atomic<int>& yedek()
{
    static std::atomic<int> n{0};
    return n;
}

std::atomic<bool>& kesim_tutmaz()
{
    static std::atomic<bool> b{false};
    return b;
}

// What the languages written at once share outside their own documents:
// the resolver's and the sources' process-wide state, the register cache and
// the daily log are made for one thread. The typesetting and the cover take
// this lock; the page rules, the final layout, the page bodies and
// post-processing (on cover values read under it) run side by side.
std::mutex& ortak_kilit()
{
    static std::mutex m;
    return m;
}

// The stage clock of the calling thread: each mark adds the time since the
// previous one to a stage.
struct Saat {
    test::Asamalar a;
    QElapsedTimer duvar;
    double islemci = 0;

    static double islemci_sn()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return t.tv_sec + t.tv_nsec / 1e9;
    }
    void baslat()
    {
        a = {};
        duvar.start();
        islemci = islemci_sn();
    }
    void isaretle(test::Asama& asama)
    {
        asama.duvar += duvar.nsecsElapsed() / 1e9;
        duvar.restart();
        const double c = islemci_sn();
        asama.islemci += c - islemci;
        islemci = c;
    }
};

Saat& saat_()
{
    static thread_local Saat s;
    return s;
}

}  // namespace

// The toolkit's application object: created once when the process has none.
void uygulama_hazirla()
{
    resim_denetcisi_kur();
    static int argc = 0;
    static char* argv[] = {nullptr};
    QCoreApplication* u = QCoreApplication::instance();
    if (!u) {
        new QGuiApplication(argc, argv);
        return;
    }
    if (!qobject_cast<QGuiApplication*>(u))
        throw belge::BelgeHatasi(QString::fromUtf8("PDF yazılamıyor: program grafik arayüz desteği olmadan "
                                                   "başlatılmış, sayfalar bu ortamda dizilemez."));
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

// A paragraph of the document's main flow (not in a table) with its extent.
struct KokBlok {
    double ust;
    double alt;
    QTextBlock blok;
};

std::vector<KokBlok> kok_bloklar(QTextDocument* doc)
{
    std::vector<KokBlok> l;
    QAbstractTextDocumentLayout* duzen = doc->documentLayout();
    for (QTextFrame::iterator it = doc->rootFrame()->begin(); !it.atEnd(); ++it) {
        if (it.currentFrame())
            continue;
        const QRectF r = duzen->blockBoundingRect(it.currentBlock());
        l.push_back({r.top(), r.bottom(), it.currentBlock()});
    }
    return l;
}

// A paragraph in a table cell that a page top cuts: Qt lays cells out in
// their own coordinates, so its origin in the document comes with it.
struct KesikHucre {
    QTextBlock blok;
    QPointF koken;
};

// Cell paragraphs of the tables in `cerceve` that run across the height `y`.
void kesik_hucreler(const QAbstractTextDocumentLayout* duzen, QTextFrame* cerceve, double y,
                    std::vector<KesikHucre>& l, int derinlik = 0)
{
    if (derinlik > 8)
        return;
    for (QTextFrame* alt : cerceve->childFrames()) {
        const QRectF fr = duzen->frameBoundingRect(alt);
        if (!(fr.top() < y && fr.bottom() > y))
            continue;
        if (auto* t = qobject_cast<QTextTable*>(alt)) {
            // Only the row that holds y can run across it (a merged cell is
            // found through every row it covers): the last row whose first
            // cell starts above y, found by halving.
            const auto ust = [&](int r) {
                return duzen->blockBoundingRect(t->cellAt(r, 0).firstCursorPosition().block()).top();
            };
            int a = 0, b = t->rows();
            while (b - a > 1) {
                const int m = (a + b) / 2;
                (ust(m) < y ? a : b) = m;
            }
            // Each cell of that row once: a cell merged across columns is
            // stepped over whole.
            for (int c = 0; a < t->rows() && c < t->columns();) {
                const QTextTableCell h = t->cellAt(a, c);
                c = std::max(c + 1, h.column() + h.columnSpan());
                for (QTextFrame::iterator it = h.begin(); !it.atEnd(); ++it) {
                    const QTextBlock b = it.currentBlock();
                    if (!b.isValid() || !b.layout() || b.layout()->lineCount() == 0)
                        continue;
                    const QRectF br = duzen->blockBoundingRect(b);
                    if (br.top() < y && br.bottom() > y)
                        l.push_back({b, br.topLeft() - b.layout()->boundingRect().topLeft()});
                }
            }
        }
        kesik_hucreler(duzen, alt, y, l, derinlik + 1);
    }
}

// Paints the lines of `tl` (laid out with its origin at `koken`) that lie
// between `ust` and `alt`.
void satirlari_boya(QPainter& p, const QTextLayout* tl, const QPointF& koken, double ust, double alt)
{
    for (int s = 0; s < tl->lineCount(); ++s) {
        const QTextLine satir = tl->lineAt(s);
        const double sust = koken.y() + satir.y(), salt = sust + satir.height();
        if (salt > ust && sust < alt)
            satir.draw(&p, koken);
    }
}

// Paints the slice `r` of the laid-out document (the painter translated and
// clipped to it) so that each line goes into the page that holds it. The
// layout paints every line that touches the slice, and within a paragraph
// also the last line that lies wholly above it: the last line of a page
// would go, clipped away but still in the text layer, into the next page too.
// So the layout gets the slice less the split-line tolerance at both edges,
// and a paragraph that runs on from the page before is left out of it and
// painted line by line, only the lines inside the slice: a paragraph of the
// main flow by starting the layout's slice below it, one in a table cell by
// hiding it while the layout paints.
void sayfa_boya(QPainter& p, QTextDocument* doc, const std::vector<KokBlok>& kokler, const QRectF& r)
{
    QAbstractTextDocumentLayout* duzen = doc->documentLayout();
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.clip = r.adjusted(0, SINIR_PAYI, 0, -SINIR_PAYI);
    const double ust = ctx.clip.top(), alt = ctx.clip.bottom();
    auto it = std::upper_bound(kokler.begin(), kokler.end(), ust,
                               [](double y, const KokBlok& k) { return y < k.ust; });
    const KokBlok* suren = nullptr;
    if (it != kokler.begin() && std::prev(it)->alt > ust)
        suren = &*std::prev(it);
    if (suren)
        ctx.clip.setTop(std::min(std::nextafter(suren->alt, suren->alt + 1), alt));
    std::vector<KesikHucre> hucreler;
    kesik_hucreler(duzen, doc->rootFrame(), ust, hucreler);
    for (KesikHucre& h : hucreler)
        h.blok.setVisible(false);
    if (ctx.clip.height() > 0)
        duzen->draw(&p, ctx);
    for (KesikHucre& h : hucreler)
        h.blok.setVisible(true);
    p.setPen(ctx.palette.color(QPalette::Text));
    for (const KesikHucre& h : hucreler)
        satirlari_boya(p, h.blok.layout(), h.koken, ust, alt);
    if (suren)
        satirlari_boya(p, suren->blok.layout(), suren->blok.layout()->position(), ust, alt);
}

// Page number (cover 1) of every heading, by identifier.
std::map<QString, int> baslik_sayfalari(const _Dizgi& d)
{
    std::map<QString, int> m;
    for (const BaslikGirdisi& b : d.basliklar)
        m[b.kimlik] = d.sayfasi(b.blok).first + 1;
    return m;
}

// The page rules on the whole document: at most four passes, each followed
// by a full layout when it moved something.
std::unique_ptr<_Dizgi> tum_belgede_diz(const belge::Belge& belge, const QString& dil, const sozluk::Sozluk& sozluk,
                                        QPdfWriter& yazici, const yayin::OutputContext& bag, int& sayfa_kurali)
{
    Saat& saat = saat_();
    saat.a.tum_belge = true;
    std::unique_ptr<_Dizgi> d;
    {
        std::lock_guard<std::mutex> kilit(ortak_kilit());
        d = std::make_unique<_Dizgi>(belge, dil, sozluk, &yazici, &bag);
        d->diz(false);
    }
    // The pictures' data are waited for without the lock: the other
    // language typesets meanwhile.
    d->resimleri_denetle();
    {
        std::lock_guard<std::mutex> kilit(ortak_kilit());
        d->duzenle();
    }
    saat.isaretle(saat.a.dizgi);
    sayfa_kurali = 0;
    for (int gecis = 0; gecis < 4; ++gecis) {
        const int k = d->sayfa_kurallari();
        if (k == 0)
            break;
        sayfa_kurali += k;
        d->tam_duzen();
    }
    saat.isaretle(saat.a.kurallar);
    const std::map<QString, int> sayfalar = baslik_sayfalari(*d);
    d->icindekiler_yaz(sayfalar);
    d->tam_duzen();
    saat.isaretle(saat.a.son_duzen);
    if (baslik_sayfalari(*d) != sayfalar)
        throw belge::BelgeHatasi(QString::fromUtf8(
            "İçindekilerin sayfa numaraları düzenle tutmadı: numaralar yazıldıktan sonra başlıklar başka sayfalara "
            "kaydı, PDF yazılamadı. Belgeyi kaydedip yeniden deneyin; sorun sürerse günlükle birlikte bildirin."));
    return d;
}

// The typeset document with its page breaks and contents numbers, laid out
// in full: the page rules on the document cut at its page breaks, or on the
// whole document where the pieces do not cover its shape or where their page
// numbers do not hold in the final layout.
std::unique_ptr<_Dizgi> dizgi_hazirla(const belge::Belge& belge, const QString& dil, const sozluk::Sozluk& sozluk,
                                      QPdfWriter& yazici, const yayin::OutputContext& bag, int& sayfa_kurali,
                                      bool resimler_once = false)
{
    sayfa_kurali = 0;
    if (tum_belgede())
        return tum_belgede_diz(belge, dil, sozluk, yazici, bag, sayfa_kurali);

    Saat& saat = saat_();
    std::unique_ptr<_Dizgi> d;
    {
        std::lock_guard<std::mutex> kilit(ortak_kilit());
        d = std::make_unique<_Dizgi>(belge, dil, sozluk, &yazici, &bag);
        d->diz(false);
    }
    // The pictures' data are still being made while the page rules run;
    // they are checked once the layout is final, below.
    if (resimler_once)
        d->resimleri_denetle();
    saat.isaretle(saat.a.dizgi);
    std::map<QString, int> sayfalar;
    const std::optional<QList<int>> hamleler = d->kesimli_kurallar(sayfalar);
    saat.isaretle(saat.a.kurallar);
    QString neden;
    if (hamleler) {
        for (int k : *hamleler)
            sayfa_kurali += k;
        const bool kapsar = d->kesik_son_duzen(sayfalar);
        saat.isaretle(saat.a.son_duzen);
        if (kapsar && baslik_sayfalari(*d) == sayfalar && !kesim_tutmaz()) {
            if (resimler_once || !d->bozuk_resim_var())
                return d;
            // A picture whose data do not decode takes the room of its note:
            // the language is typeset again with the notes in place.
            d.reset();
            return dizgi_hazirla(belge, dil, sozluk, yazici, bag, sayfa_kurali, true);
        }
        neden = kapsar ? QStringLiteral("içindekiler sayfa numaraları tutmadı")
                       : QStringLiteral("belgenin biçimi parçalara bölünemedi");
    } else {
        neden = QStringLiteral("belgenin biçimi parçalara bölünemedi");
    }
    ++yedek();
    {
        std::lock_guard<std::mutex> kilit(ortak_kilit());
        gunluk::uyari(QStringLiteral("PDF sayfa kuralları"),
                      QStringLiteral("%1 dili bütün belge üzerinden dizildi: %2").arg(dil, neden));
    }
    d.reset();
    return tum_belgede_diz(belge, dil, sozluk, yazici, bag, sayfa_kurali);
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
             const yayin::PublicationRecord* yayim, const QString& ham, int ham_fd, const QElapsedTimer& saat)
{
    PdfLayoutRecord kayit;
    Deger rapor = Deger::object();
    int sayfa_kurali = 0, bolunen = 0, cizgi = 0, doldur = 0, n = 0;
    QStringList bulunamayan, degisen_liste;
    QString baslik;
    son_islem::BelgeBilgisi bilgi;
    yayin::OutputContext bag;
    {
        // The writer writes through the descriptor the raw file was created
        // on, never opening its name again: a name swapped meanwhile (for a
        // link to another file) is never written through.
        QFile ham_dosyasi;
        if (!ham_dosyasi.open(ham_fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
            throw dosya::DosyaHatasi(dosya::DosyaHatasi::Tur::Genel, ham,
                                     QString::fromUtf8("Geçici PDF dosyası yazılamadı: %1").arg(ham));
        QPdfWriter yazici(&ham_dosyasi);
        yazici.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
        yazici.setPageSize(QPageSize(QPageSize::A4));
        yazici.setPageMargins(QMarginsF(0, 0, 0, 0));
        yazici.setResolution(RES);
        yazici.setCreator(AD + QLatin1Char(' ') + SURUM);
        {
            std::lock_guard<std::mutex> kilit(ortak_kilit());
            yazici.setTitle(belge.kapak_degeri(QStringLiteral("belge_adi"), dil));
        }

        saat_().baslat();
        {
            std::lock_guard<std::mutex> kilit(ortak_kilit());
            bag = yayin::baglam(belge, dil, yayim);
        }
        std::unique_ptr<_Dizgi> dizgi = dizgi_hazirla(belge, dil, sozluk, yazici, bag, sayfa_kurali);
        _Dizgi& d = *dizgi;

        bolunen = d.bolunen_satirlar().size();
        const auto araliklar = d.araliklar(bag.degisen);
        for (const auto& [k, a] : araliklar)
            degisen_liste << k;

        n = d.sayfa_sayisi();
        // The layout record, from the final layout, before the pages: a
        // piece is let go once its pages are painted.
        const double hq = icerik_h_duzen();
        kayit.sayfa = n + 1;
        for (const KayitGirdisi& k : d.kayit) {
            const SayfaKonumu s = d.sayfasi(k.blok, k.tablo);
            kayit.konum_yaz(k.kimlik, s.first, s.second);
        }
        for (const BaslikGirdisi& b : d.basliklar) {
            const SayfaKonumu s = d.sayfasi(b.blok);
            kayit.bolumler.append({b.kimlik, b.metin, b.duzey, s.first, s.second});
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
        Deger ozetler;
        if (belge.tur == QLatin1String("hesap_raporu")) {
            std::lock_guard<std::mutex> kilit(ortak_kilit());
            ozetler = yayin::ek_ozetleri(belge);
        }
        QPainter p;
        if (!p.begin(&yazici))
            throw dosya::DosyaHatasi(dosya::DosyaHatasi::Tur::Genel, ham,
                                     QString::fromUtf8("Geçici PDF dosyası yazılamadı: %1").arg(ham));
        {
            std::lock_guard<std::mutex> kilit(ortak_kilit());
            _kapak(p, belge, d.cz, sozluk, bag.taslak, bag.yayin ? bag.revizyon : QString(),
                   ozetler.is_null() ? nullptr : &ozetler);
        }
        // Each page from the run of pages that holds it: the document itself,
        // or a piece of it, in the piece's own coordinates.
        const std::vector<DuzenParcasi> parcalar = d.sayfa_parcalari();
        auto parca = parcalar.begin();
        std::vector<KokBlok> kokler;
        if (parca != parcalar.end())
            kokler = kok_bloklar(parca->doc);
        for (int i = 0; i < n; ++i) {
            while (std::next(parca) != parcalar.end() && i >= parca->ilk_sayfa + parca->sayfa) {
                kokler.clear();
                d.parcayi_birak(parca->doc);
                ++parca;
                kokler = kok_bloklar(parca->doc);
            }
            const int yerel = i - parca->ilk_sayfa;
            yazici.newPage();
            p.save();
            p.translate(SOL, UST - yerel * hq);
            const QRectF r(0, yerel * hq, ICERIK_W, hq);
            p.setClipRect(r);
            d.resim_nesnesi->sayfa = i + 1;
            d.resim_nesnesi->taban = parca->taban;
            sayfa_boya(p, parca->doc, kokler, r);
            p.restore();
            cizgi += _cizgiler(p, araliklar, i);
            {
                std::lock_guard<std::mutex> kilit(ortak_kilit());
                _antet(p, belge, d.cz, i + 2, n + 1, bag.taslak);
            }
        }
        p.end();
        if (!ham_dosyasi.flush())
            throw dosya::DosyaHatasi(dosya::DosyaHatasi::Tur::Genel, ham,
                                     QString::fromUtf8("Geçici PDF dosyası yazılamadı: %1 (%2)")
                                         .arg(ham, ham_dosyasi.errorString()));

        bulunamayan = d.bulunamayan;
        resimleri_kaydet(*d.resim_nesnesi, kayit, bulunamayan);
        doldur = d.cz.doldur;
        {
            std::lock_guard<std::mutex> kilit(ortak_kilit());
            baslik = d.cz.kapak(QStringLiteral("belge_adi"));
            bilgi = son_islem::belge_bilgisi(belge, dil);
        }
    }
    // The typesetter's documents and layouts were most of this language's
    // memory; the heap keeps much of it resident unless asked, and the other
    // language and the post-processing are still to come.
    platform::bellegi_birak();
    saat_().isaretle(saat_().a.boyama);  // the typesetter, then the writer, are gone: the raw file is complete and closed

    Deger sonuc;
    if (son_islem_yerine()) {
        sonuc = son_islem_yerine()(ham, hedef);
    } else {
        const Deger& g = GEOMETRI;
        const Geometri geo{json::alan(g, "sayfa_w").get<double>(), json::alan(g, "sayfa_h").get<double>(),
                           json::alan(g, "sol").get<double>(), json::alan(g, "sag").get<double>(),
                           json::alan(g, "alt").get<double>()};
        // The cover values it writes were read above, under the lock: the
        // languages post-process side by side.
        sonuc = son_islem::isle(ham, ham_fd, hedef, kayit, bilgi, dil, geo, baslik);
    }
    saat_().isaretle(saat_().a.son_islem);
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
    // The attachments of this write read once each, shared with the other
    // languages and with an enclosing publication.
    const kaynak::EkKapsami ek_kapsami;
    // Named after the target, so that whoever knows the target finds a raw
    // file a killed process left behind. Written and read back only through
    // the descriptor it was created on.
    const dosya::AcikGecici acik = dosya::gecici_olustur_acik(klasor, dosya::gecici_onek(hedef), QStringLiteral(".pdf"));
    const QString& ham = acik.yol;
    struct Kapat {
        int fd;
        ~Kapat() { ::close(fd); }
    } kapat{acik.fd};

    Deger rapor;
    try {
        if (ham_olusunca())
            ham_olusunca()(ham);
        rapor = yaz_ic(belge, dil, hedef, sozluk, yayim, ham, acik.fd, saat);
    } catch (const belge::BelgeHatasi&) {
        ham_sil(ham);
        throw;
    } catch (const dosya::DosyaHatasi&) {
        ham_sil(ham);
        throw;
    } catch (const son_islem::SonIslemHatasi&) {
        ham_sil(ham);
        throw;
    } catch (const std::exception& e) {
        // The program's own errors carry their sentence; a library's error
        // (the standard library's, the JSON or the PDF library's) does not.
        if (std::string_view(typeid(e).name()).substr(0, 4) == "N2nv") {
            ham_sil(ham);
            throw;
        }
        ham_sil(ham);
        {
            std::lock_guard<std::mutex> kilit(ortak_kilit());
            gunluk::hata(QStringLiteral("PDF yazılamadı"), &e, QFileInfo(hedef).fileName());
        }
        throw belge::BelgeHatasi(
            QString::fromUtf8("PDF yazılamadı: beklenmeyen bir iç hata oluştu (%1). Ayrıntı günlüğe yazıldı.")
                .arg(QString::fromUtf8(e.what())));
    } catch (...) {
        ham_sil(ham);
        throw;
    }
    ham_sil(ham);
    return rapor;
}

std::vector<Deger> yaz_diller(const belge::Belge& belge, const QList<QPair<QString, QString>>& hedefler,
                              const sozluk::Sozluk& sozluk, const yayin::PublicationRecord* yayim)
{
    uygulama_hazirla();
    // One attachment snapshot for all languages: each thread joins it.
    const kaynak::EkKapsami ek_kapsami;
    const std::shared_ptr<kaynak::EkAnligi> ek_anligi = ek_kapsami.anlik();
    const qsizetype n = hedefler.size();
    std::vector<Deger> raporlar(static_cast<size_t>(n));
    std::vector<std::exception_ptr> hatalar(static_cast<size_t>(n));
    if (n == 1) {
        raporlar[0] = yaz(belge, hedefler[0].first, hedefler[0].second, sozluk, yayim);
        return raporlar;
    }
    // Every language in a thread of its own: its text document, writer and
    // painter are made, used and destroyed there. The toolkit's threads, so
    // that the text layout finds the timers it expects.
    struct Isler {
        std::vector<std::unique_ptr<QThread>> l;
        // Every thread started is waited for, however this call ends.
        ~Isler()
        {
            for (const auto& t : l)
                t->wait();
        }
    } isler;
    for (qsizetype i = 0; i < n; ++i) {
        isler.l.emplace_back(QThread::create([&, i] {
            try {
                const kaynak::EkKapsami kapsam(ek_anligi);
                raporlar[static_cast<size_t>(i)] = yaz(belge, hedefler[i].first, hedefler[i].second, sozluk, yayim);
            } catch (...) {
                hatalar[static_cast<size_t>(i)] = std::current_exception();
            }
        }));
        isler.l.back()->start();
    }
    for (const auto& t : isler.l)
        t->wait();
    for (qsizetype i = 0; i < n; ++i) {
        if (hatalar[static_cast<size_t>(i)])
            std::rethrow_exception(hatalar[static_cast<size_t>(i)]);
        // A thread that never ran leaves neither a report nor an error.
        if (raporlar[static_cast<size_t>(i)].is_null())
            throw belge::BelgeHatasi(QStringLiteral("PDF yazılamadı: %1 dili için iş parçacığı başlatılamadı.")
                                         .arg(hedefler[i].first));
    }
    return raporlar;
}

namespace test {
void son_islem_ayarla(std::function<Deger(const QString& ham, const QString& hedef)> f)
{
    son_islem_yerine() = std::move(f);
}
void ham_olusunca_ayarla(std::function<void(const QString& ham)> f) { ham_olusunca() = std::move(f); }
void tum_belgede_ayarla(bool evet) { tum_belgede() = evet; }
int yedek_sayisi() { return yedek(); }
void kesim_tutmasin(bool evet) { kesim_tutmaz() = evet; }
Asamalar son_asamalar() { return saat_().a; }
}  // namespace test

}  // namespace nv::pdf
