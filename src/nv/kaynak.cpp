#include "nv/kaynak.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <exception>
#include <limits>
#include <mutex>
#include <new>

#include "nv/belge.h"
#include "nv/dosya.h"
#include "nv/metin.h"

namespace nv::kaynak {

const QString KAYIT_DOSYASI = QStringLiteral("ciktilar.jsonl");
const QString TUR = QStringLiteral("cikti");
const QString URETILDI = QStringLiteral("uretildi");
const QString ARSIVLENDI = QStringLiteral("arsivlendi");
const QStringList ILK_REVIZYONLAR{QStringLiteral(""), QStringLiteral("R00"), QStringLiteral("R0")};

const QStringList RESIM_UZANTILARI{QStringLiteral(".pdf"), QStringLiteral(".jpg"), QStringLiteral(".jpeg"),
                                   QStringLiteral(".png")};
const QHash<QString, QString> CIKTI_TURU{{QStringLiteral(".pdf"), QStringLiteral("pdf")},
                                         {QStringLiteral(".jpg"), QStringLiteral("jpg")},
                                         {QStringLiteral(".jpeg"), QStringLiteral("jpg")}};
const QString KAYNAK_KLASORU = QStringLiteral("kaynaklar");
const QString KAYIT = QStringLiteral("kayit");
const QString KLASOR = QStringLiteral("klasor");
const QString ARSIV = QStringLiteral("arsiv");
const QString ESKIMIS = QStringLiteral("eskimis");
const QString YOK = QStringLiteral("yok");

namespace {

struct Onbellek {
    dosya::Damga damga;
    KayitDizinRef dizin;
};

// Process-wide: the register folder setting and the register cache.
struct Durum {
    QString ayar;  // "cikti_kaydi"
    QHash<QString, Onbellek> onbellek;
};

Durum& durum()
{
    static Durum d;
    return d;
}

KayitDizinRef bos_dizin() { return std::make_shared<const KayitDizini>(); }

QString birlestir(const QString& klasor, const QString& ad)
{
    if (klasor.endsWith(QLatin1Char('/')) || klasor.endsWith(QDir::separator()))
        return klasor + ad;
    return klasor + QDir::separator() + ad;
}

// Whether a path names a file a source may be taken from: a regular file, or
// a link to one, that this process may read. A FIFO, a device, a dangling
// link or a folder is never a source (reading a FIFO would block).
bool okunur_dosya(const QFileInfo& bilgi) { return bilgi.isFile() && bilgi.isReadable(); }

// A field that should be a text: none for anything else.
std::optional<QString> metin_alani(const Deger& satir, const char* ad)
{
    const Deger* d = json::bul(satir, ad);
    if (!d || !d->is_string())
        return std::nullopt;
    return json::q(d->get<std::string>());
}

// The register's bytes split at LF, CR LF and a lone CR.
QList<QByteArray> satirlar(const QByteArray& bayt)
{
    QList<QByteArray> l;
    int bas = 0;
    const int n = bayt.size();
    for (int i = 0; i < n; ++i) {
        const char c = bayt.at(i);
        if (c != '\n' && c != '\r')
            continue;
        l.append(bayt.mid(bas, i - bas));
        if (c == '\r' && i + 1 < n && bayt.at(i + 1) == '\n')
            ++i;
        bas = i + 1;
    }
    if (bas < n)
        l.append(bayt.mid(bas));
    return l;
}

KayitDizinRef dizin_kur(const QByteArray& icerik)
{
    auto dizin = std::make_shared<KayitDizini>();
    QByteArray bayt = icerik;
    if (bayt.startsWith("\xEF\xBB\xBF"))
        bayt.remove(0, 3);
    for (const QByteArray& satir : satirlar(bayt)) {
        Deger d;
        try {
            d = json::oku(satir, json::Kodlama::Hosgoren, json::Bom::Reddet);
        } catch (const std::exception&) {
            continue;  // blank, torn or not JSON
        }
        if (!d.is_object())
            continue;
        const auto tur = metin_alani(d, "tur");
        const auto kod = metin_alani(d, "kod");
        const auto cikti = metin_alani(d, "cikti");
        if (!tur || *tur != TUR || !kod || kod->isEmpty() || !cikti || cikti->isEmpty())
            continue;
        const Deger* rev = json::bul(d, "rev");
        if (rev && !rev->is_null() && !rev->is_string())
            continue;
        (*dizin)[qMakePair(_kod(*kod), *cikti)].push_back(std::move(d));
    }
    return dizin;
}

// A register line's file: its "yol" when it names an existing regular file
// whose extension fits the line's output type.
std::optional<QString> satir_dosyasi(const Deger& satir, const QString& cikti)
{
    const auto yol = metin_alani(satir, "yol");
    if (!yol || yol->isEmpty())
        return std::nullopt;
    const QString uzanti = QFileInfo(*yol).suffix().toLower();
    const bool uyar = cikti == QLatin1String("pdf")   ? uzanti == QLatin1String("pdf")
                      : cikti == QLatin1String("jpg") ? (uzanti == QLatin1String("jpg") || uzanti == QLatin1String("jpeg"))
                                                      : false;
    if (!uyar || !okunur_dosya(QFileInfo(*yol)))
        return std::nullopt;
    return yol;
}

QString bag_metni(const Deger& bag, const char* ad) { return json::metin(json::alan(bag, ad)); }

// The attachment snapshot of the write running on this thread, if any.
std::shared_ptr<EkAnligi>& simdiki_anlik()
{
    static thread_local std::shared_ptr<EkAnligi> a;
    return a;
}

std::shared_ptr<const EkBaytlari> ek_oku_simdi(const QString& yol)
{
    auto v = std::make_shared<EkBaytlari>();
    try {
        v->bayt = dosya::duzenli_oku(yol);
    } catch (const std::bad_alloc&) {
        // A file larger than the memory left: said as such, naming it.
        throw belge::BelgeHatasi(
            QStringLiteral("Ek dosyası okunamadı, bellek yetmedi: %1. Başka programları kapatıp yeniden deneyin ya da "
                           "dosyayı küçültün.")
                .arg(QDir::toNativeSeparators(yol)));
    }
    // The digest from the very bytes kept, never from a second reading.
    v->ozet = dosya::sha256(v->bayt);
    return v;
}

}  // namespace

// ---------------------------------------------------------------- register

void cikti_kaydi_ayarla(const std::optional<QString>& klasor) { durum().ayar = klasor ? metin::kirp(*klasor) : QString(); }

QString cikti_kaydi_klasoru() { return durum().ayar; }

KayitDizinRef kayit_oku(const std::optional<QString>& klasor)
{
    Durum& d = durum();
    const QString k = klasor ? *klasor : d.ayar;
    if (k.isEmpty())
        return bos_dizin();
    const QString yol = birlestir(k, KAYIT_DOSYASI);
    // The cache is judged by the name's stamp, without opening anything (the
    // register often lies on a shared drive and is asked for per link). A
    // register read anew is read through one descriptor, opened without
    // blocking: the stamp kept and the lines read are of the same regular
    // file, and a pipe swapped in at the name is never waited for.
    try {
        const auto it = d.onbellek.constFind(yol);
        if (it != d.onbellek.constEnd() && it->damga == dosya::damga(yol))
            return it->dizin;
        const dosya::AcikDosya f(yol);
        KayitDizinRef dizin = dizin_kur(f.hepsi());
        d.onbellek.insert(yol, Onbellek{f.damga(), dizin});
        return dizin;
    } catch (const dosya::DosyaHatasi&) {
        return bos_dizin();
    } catch (const std::bad_alloc&) {
        // A register too large for the memory left counts as unreadable.
        return bos_dizin();
    }
}

QPair<std::optional<Deger>, QString> _kayit_durumu(const std::vector<Deger>& satirlar, const QString& rev)
{
    // Revision -> index of its last line; revisions in the order of their last line.
    QHash<QString, int> son;
    QStringList sira;
    for (int i = 0; i < static_cast<int>(satirlar.size()); ++i) {
        const QString r = _rev(json::metin(json::alan(satirlar[i], "rev")));
        son.insert(r, i);
        sira.removeOne(r);
        sira.append(r);
    }
    QString guncel;
    int64_t en_iyi = 0;
    for (const QString& r : sira) {
        if (json::metin(json::alan(satirlar[son.value(r)], "durum")) != URETILDI)
            continue;
        const int64_t no = _rev_no(r);
        // Later in the list means a later last line: equal numbers go to it.
        if (guncel.isEmpty() || no >= en_iyi) {
            guncel = r;
            en_iyi = no;
        }
    }
    const QString istenen = _rev(rev);
    std::optional<Deger> satir;
    if (son.contains(istenen))
        satir = satirlar[son.value(istenen)];
    return {satir, guncel};
}

QString _kod(const QString& kod) { return metin::kirp(kod).toUpper(); }

QString _rev(const QString& revizyon)
{
    const QString r = metin::kirp(revizyon).toUpper();
    if (ILK_REVIZYONLAR.contains(r))
        return QStringLiteral("R00");
    return r;
}

int64_t _rev_no(const QString& r)
{
    if (r.size() < 2 || r.at(0) != QLatin1Char('R'))
        return -1;
    int64_t deger = 0;
    bool tasti = false;
    for (int i = 1; i < r.size(); ++i) {
        const QChar c = r.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        const int rakam = c.unicode() - u'0';
        if (deger > (std::numeric_limits<int64_t>::max() - rakam) / 10)
            tasti = true;
        else
            deger = deger * 10 + rakam;
    }
    // Numbers past the integer range rank at its top.
    return tasti ? std::numeric_limits<int64_t>::max() : deger;
}

QStringList aday_adlar(const QString& kod, const QString& revizyon)
{
    QStringList l;
    if (!revizyon.isEmpty())
        l << kod + QLatin1Char('_') + revizyon;
    if (ILK_REVIZYONLAR.contains(revizyon.toUpper()))
        l << kod;
    return l;
}

// ---------------------------------------------------------------- finding files

QString klasor(const belge::Belge& belge)
{
    const QString k = belge.kaynak_klasoru.isEmpty() ? KAYNAK_KLASORU : belge.kaynak_klasoru;
    if (QDir::isAbsolutePath(k))
        return k;
    return birlestir(belge.klasor(), k);
}

std::optional<QString> klasorde_bul(const belge::Belge& belge, const Deger& bag, const QStringList& tercih)
{
    const QString k = klasor(belge);
    const QFileInfo bilgi(k);
    if (!bilgi.isDir())
        return std::nullopt;
    if (!bilgi.isReadable() || !bilgi.isExecutable())
        throw dosya::DosyaHatasi(dosya::DosyaHatasi::Tur::Genel, k,
                                 QStringLiteral("Kaynak klasörü okunamadı: %1").arg(k));
    QHash<QString, QString> adlar;
    const QFileInfoList liste =
        QDir(k).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& bilgi : liste)
        if (okunur_dosya(bilgi))
            adlar.insert(bilgi.fileName().toLower(), bilgi.fileName());
    for (const QString& aday : aday_adlar(bag_metni(bag, "kod"), bag_metni(bag, "revizyon"))) {
        for (const QString& uzanti : tercih) {
            const auto it = adlar.constFind((aday + uzanti).toLower());
            if (it != adlar.constEnd())
                return birlestir(k, it.value());
        }
    }
    return std::nullopt;
}

Deger resim_coz(const belge::Belge& belge, const Deger& bag, const QStringList& tercih)
{
    const QString kod = bag_metni(bag, "kod");
    const QString rev = bag_metni(bag, "revizyon");
    const QString istenen = _rev(rev);
    const KayitDizinRef dizin = kayit_oku();
    QString guncel;
    std::optional<QString> arsiv;
    const auto sonuc = [](const std::optional<QString>& yol, const QString& durum, const QString& g) {
        Deger d = Deger::object();
        d["yol"] = yol ? Deger(json::s(*yol)) : Deger();
        d["durum"] = json::s(durum);
        d["guncel"] = json::s(g);
        return d;
    };
    for (const QString& uzanti : tercih) {
        const auto tur = CIKTI_TURU.constFind(uzanti);
        if (tur == CIKTI_TURU.constEnd())
            continue;
        const auto grup = dizin->find(qMakePair(_kod(kod), tur.value()));
        if (grup == dizin->end() || grup->second.empty())
            continue;
        const auto [son, simdiki] = _kayit_durumu(grup->second, rev);
        if (!son) {
            if (!simdiki.isEmpty() && guncel.isEmpty())
                guncel = simdiki;
            continue;
        }
        if (json::metin(json::alan(*son, "durum")) == URETILDI && simdiki == istenen) {
            // The requested revision is this type's current output; a file
            // that is gone (or of another type) is passed over.
            if (const auto yol = satir_dosyasi(*son, tur.value()))
                return sonuc(yol, KAYIT, QString());
            continue;
        }
        if (guncel.isEmpty())
            guncel = simdiki.isEmpty() ? QStringLiteral("?") : simdiki;
        if (tur.value() != QLatin1String("pdf") && !arsiv)
            arsiv = satir_dosyasi(*son, tur.value());
    }
    if (!guncel.isEmpty() && !belge.bilerek_mi(kod, rev))
        return sonuc(std::nullopt, ESKIMIS, guncel);
    if (const auto p = klasorde_bul(belge, bag, tercih))
        return sonuc(p, KLASOR, guncel);
    if (arsiv)
        return sonuc(arsiv, ARSIV, guncel);
    return sonuc(std::nullopt, YOK, guncel);
}

std::optional<QString> resim_bul(const belge::Belge& belge, const Deger& bag, const QStringList& tercih)
{
    const Deger c = resim_coz(belge, bag, tercih);
    const Deger& yol = c["yol"];
    if (!yol.is_string())
        return std::nullopt;
    return json::q(yol.get<std::string>());
}

std::optional<QString> ek_bul(const belge::Belge& belge, const Deger& bag)
{
    QString ad = bag_metni(bag, "dosya_kimligi");
    if (ad.isEmpty())
        return std::nullopt;
    // A file name, never a path: nothing outside the source folder.
    if (ad.contains(QLatin1Char('/')) || ad.contains(QLatin1Char('\\')) || ad.contains(QLatin1Char(':')) ||
        ad == QLatin1String(".") || ad == QLatin1String(".."))
        return std::nullopt;
    if (!ad.toLower().endsWith(QLatin1String(".pdf")))
        ad += QStringLiteral(".pdf");
    const QString p = birlestir(klasor(belge), ad);
    if (const std::shared_ptr<EkAnligi>& a = simdiki_anlik()) {
        // Within a write the file is judged by name only until it is read;
        // from then on found means read (a file that could not be read is
        // still found, its reading's error comes to whoever reads it), and no
        // regular file there when it was read means not found.
        if (!a->var_mi(p) && !okunur_dosya(QFileInfo(p)))
            return std::nullopt;
        try {
            a->al(p);
        } catch (const dosya::DosyaHatasi& h) {
            if (h.tur() == dosya::DosyaHatasi::Tur::Yok)
                return std::nullopt;
        } catch (const belge::BelgeHatasi&) {
            // Found, but too large to hold: whoever reads it is told.
        }
        return p;
    }
    if (!okunur_dosya(QFileInfo(p)))
        return std::nullopt;
    return p;
}

struct EkAnligi::Girdi {
    std::once_flag okundu;
    std::shared_ptr<const EkBaytlari> veri;
    std::exception_ptr hata;
};

bool EkAnligi::var_mi(const QString& yol)
{
    std::lock_guard<std::mutex> k(kilit_);
    return girdiler_.count(QFileInfo(yol).absoluteFilePath()) > 0;
}

std::shared_ptr<const EkBaytlari> EkAnligi::al(const QString& yol)
{
    std::shared_ptr<Girdi> g;
    {
        std::lock_guard<std::mutex> k(kilit_);
        std::shared_ptr<Girdi>& yer = girdiler_[QFileInfo(yol).absoluteFilePath()];
        if (!yer)
            yer = std::make_shared<Girdi>();
        g = yer;
    }
    // One reading per file; other threads asking for it meanwhile wait for
    // it, those asking for other files do not.
    std::call_once(g->okundu, [&] {
        try {
            g->veri = ek_oku_simdi(yol);
        } catch (...) {
            g->hata = std::current_exception();
        }
    });
    if (g->hata)
        std::rethrow_exception(g->hata);
    return g->veri;
}

EkKapsami::EkKapsami(std::shared_ptr<EkAnligi> anlik) : onceki_(simdiki_anlik())
{
    anlik_ = anlik ? std::move(anlik) : onceki_ ? onceki_ : std::make_shared<EkAnligi>();
    simdiki_anlik() = anlik_;
}

EkKapsami::~EkKapsami() { simdiki_anlik() = onceki_; }

std::shared_ptr<const EkBaytlari> ek_oku(const QString& yol)
{
    if (const std::shared_ptr<EkAnligi>& a = simdiki_anlik())
        return a->al(yol);
    return ek_oku_simdi(yol);
}

}  // namespace nv::kaynak
