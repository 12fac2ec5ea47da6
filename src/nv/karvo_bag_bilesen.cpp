// Karvo's validator components: where their files lie, loading each once per
// run, calling them; reading a document-information file and writing a
// delivery through them.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <map>

#include "karvo_dogrulayici.h"
#include "nv/belge.h"
#include "nv/bilesen.h"
#include "nv/dosya.h"
#include "nv/karvo_bag.h"
#include "nv/nv.h"
#include "nv/platform.h"

namespace nv::karvo_bag {

const QList<QPair<QString, QStringList>> DOSYALAR{
    {QStringLiteral("tbb"), {QStringLiteral("kaynak"), QStringLiteral("omurga"), QStringLiteral("tbb") + bilesen::EK}},
    {QStringLiteral("tbt"), {QStringLiteral("kaynak"), QStringLiteral("omurga"), QStringLiteral("tbt") + bilesen::EK}},
};

const QList<QPair<QString, QStringList>> SOZLESME{
    {QStringLiteral("tbb"), {QStringLiteral("BICIM"), QStringLiteral("denetle"), QStringLiteral("oku")}},
    {QStringLiteral("tbt"),
     {QStringLiteral("BICIM"), QStringLiteral("denetle"), QStringLiteral("oku"), QStringLiteral("TUR_ESLEMESI")}},
};

namespace {

// Process-wide state: the development folder, read once, and the validators
// looked for so far (null: missing or failed to load, final for the run).
struct Durum {
    std::optional<QString> gelistirme;
    std::map<QString, std::unique_ptr<Dogrulayici>> modul;
    std::vector<std::unique_ptr<Dogrulayici>> eskiler;  // kept alive after test::sifirla
    std::optional<bool> derlenmis;
    std::function<void(const QString&)> yazmadan_once;
};

Durum& durum()
{
    static Durum d;
    return d;
}

bool derlenmis_mi() { return durum().derlenmis ? *durum().derlenmis : nv::DERLENMIS; }

const QStringList& parcalar(const QString& ad)
{
    for (const auto& d : DOSYALAR)
        if (d.first == ad)
            return d.second;
    throw std::out_of_range("karvo_bag: bilinmeyen doğrulayıcı " + ad.toStdString());
}

// Collects the one text a component function gives.
struct Yanit {
    QByteArray metin;
    bool verildi = false;
};

void al(void* baglam, const char* metin, size_t uzunluk)
{
    auto* y = static_cast<Yanit*>(baglam);
    y->metin = QByteArray(metin ? metin : "", metin ? static_cast<qsizetype>(uzunluk) : 0);
    y->verildi = true;
}

QString islem_adi(const QString& bilesen, const char* islem)
{
    return QStringLiteral("Karvo'in doğrulayıcısı (%1) '%2'").arg(bilesen, QString::fromUtf8(islem));
}

// The answer of a call: the result text, or BilesenHatasi with the
// component's message.
QByteArray sonuc(const QString& bilesen, const char* islem, int kod, const Yanit& y)
{
    if (kod != KARVO_TAMAM) {
        QString ileti = QString::fromUtf8(y.metin);
        if (ileti.isEmpty())
            ileti = islem_adi(bilesen, islem) + QStringLiteral(" işleminde başarısız oldu.");
        throw BilesenHatasi(ileti);
    }
    if (!y.verildi)
        throw BilesenHatasi(islem_adi(bilesen, islem) + QStringLiteral(" işlemi sonuç vermedi."));
    return y.metin;
}

Deger json_yanit(const QString& bilesen, const char* islem, const QByteArray& b)
{
    try {
        return json::oku(b);
    } catch (const json::OkumaHatasi&) {
        throw BilesenHatasi(islem_adi(bilesen, islem) + QStringLiteral(" işleminin sonucu okunamadı."));
    }
}

QStringList metin_listesi(const QString& bilesen, const char* islem, const Deger& d)
{
    QStringList l;
    if (d.is_null())
        return l;
    if (!d.is_array())
        throw BilesenHatasi(islem_adi(bilesen, islem) + QStringLiteral(" işleminin iletileri bir liste değil."));
    for (const Deger& e : d)
        l.append(json::metne(e));
    return l;
}

// Deepest nesting of lists and objects a document-information file may have.
// The format needs a handful of levels; the bound keeps the validator's
// answer, and the document that stores parts of it, within what the
// program's reader accepts.
constexpr int BILGI_DERINLIGI = 64;

// What the program itself refuses before the validator sees the bytes, so
// that a careless validator can neither be brought down nor answer with what
// the program cannot read: a NUL byte (never part of JSON text; a parser may
// take it for the end of the input and pass over what follows) and nesting
// deeper than BILGI_DERINLIGI, counted without recursion (brackets inside
// strings do not count). The empty text when neither is found.
QString on_denetim(const QByteArray& bayt)
{
    int derinlik = 0;
    bool dizgide = false, kacis = false;
    for (qsizetype i = 0; i < bayt.size(); ++i) {
        const char c = bayt.at(i);
        if (c == '\0')
            return QStringLiteral("Belge bilgisi dosyası JSON olarak okunamadı (%1. bayt: NUL karakteri).").arg(i + 1);
        if (kacis) {
            kacis = false;
        } else if (dizgide) {
            if (c == '\\')
                kacis = true;
            else if (c == '"')
                dizgide = false;
        } else if (c == '"') {
            dizgide = true;
        } else if (c == '[' || c == '{') {
            if (++derinlik > BILGI_DERINLIGI)
                return QStringLiteral("Belge bilgisi dosyası çok derin iç içe (en çok %1 düzey).").arg(BILGI_DERINLIGI);
        } else if ((c == ']' || c == '}') && derinlik > 0) {
            --derinlik;
        }
    }
    return {};
}

}  // namespace

// ---------------------------------------------------------------- Dogrulayici

Dogrulayici::Dogrulayici(const QString& ad, const QString& yol, std::unique_ptr<bilesen::Kutuphane> kutuphane)
    : ad_(ad), yol_(yol), kutuphane_(std::move(kutuphane))
{
}

Dogrulayici::~Dogrulayici() = default;

void* Dogrulayici::adres(const char* ad) const
{
    void* a = kutuphane_->ara(ad);
    if (!a)
        throw BilesenHatasi(QStringLiteral("Karvo'in doğrulayıcısında (%1) '%2' yok: %3")
                                .arg(ad_, QString::fromUtf8(ad), yol_));
    return a;
}

bool Dogrulayici::sunar(const QString& ad) const
{
    return kutuphane_->ara(ad.toUtf8().constData()) != nullptr;
}

QString Dogrulayici::bicim() const { return QString::fromUtf8(static_cast<const char*>(adres("BICIM"))); }

Deger Dogrulayici::tur_eslemesi() const
{
    return json_yanit(ad_, "TUR_ESLEMESI", QByteArray(static_cast<const char*>(adres("TUR_ESLEMESI"))));
}

QStringList Dogrulayici::denetle(const Deger& kayit) const
{
    const auto f = reinterpret_cast<karvo_denetle_t>(adres("denetle"));
    const QByteArray girdi = json::yaz_bayt(kayit, {json::Bicim::Duz});
    Yanit y;
    const int kod = f(girdi.constData(), static_cast<size_t>(girdi.size()), al, &y);
    return metin_listesi(ad_, "denetle", json_yanit(ad_, "denetle", sonuc(ad_, "denetle", kod, y)));
}

std::pair<Deger, QStringList> Dogrulayici::cift(const char* islem, const QByteArray& yanit) const
{
    const Deger d = json_yanit(ad_, islem, yanit);
    if (!d.is_array() || d.size() != 2)
        throw BilesenHatasi(islem_adi(ad_, islem) + QStringLiteral(" işlemi iki öğeli bir yanıt vermedi."));
    return {d[0], metin_listesi(ad_, islem, d[1])};
}

std::pair<Deger, QStringList> Dogrulayici::oku(const QByteArray& ham) const
{
    const auto f = reinterpret_cast<karvo_tbb_oku_t>(adres("oku"));
    Yanit y;
    const int kod = f(ham.constData(), static_cast<size_t>(ham.size()), al, &y);
    return cift("oku", sonuc(ad_, "oku", kod, y));
}

std::pair<Deger, QStringList> Dogrulayici::oku_yol(const QString& yol) const
{
    const auto f = reinterpret_cast<karvo_tbt_oku_t>(adres("oku"));
    Yanit y;
    const int kod = f(yol.toUtf8().constData(), al, &y);
    return cift("oku", sonuc(ad_, "oku", kod, y));
}

// ---------------------------------------------------------------- locating and loading

QString gelistirme()
{
    auto& g = durum().gelistirme;
    if (!g)
        g = platform::ortam("TS_NUVEL_KARVO");
    return *g;
}

QString paket_kopyasi(const QString& ad)
{
    return QDir::toNativeSeparators(bilesen::paket_yolu(QStringLiteral("karvo"), parcalar(ad).last()));
}

QString yol(const QString& ad)
{
    const QStringList& p = parcalar(ad);
    // Without a development folder only the packaged copy counts: no fixed
    // folder that any local user could plant code in.
    const QString g = gelistirme();
    const QString gelistirme_yolu =
        g.isEmpty() ? QString() : QDir::toNativeSeparators(QDir(g).filePath(p.join(QLatin1Char('/'))));
    return bilesen::sec(gelistirme_yolu, paket_kopyasi(ad), derlenmis_mi());
}

Dogrulayici* modul(const QString& ad)
{
    auto& m = durum().modul;
    const auto it = m.find(ad);
    if (it != m.end())
        return it->second.get();
    parcalar(ad);  // an unknown name throws here, before anything is kept
    std::unique_ptr<Dogrulayici> sonuc;
    // Nothing is reported here: each caller turns the absence into its own
    // message. A program folder the system cannot tell counts as a missing file.
    try {
        const QString dosya = yol(ad);
        if (bilesen::dosya_mi(dosya))
            if (auto k = bilesen::Kutuphane::yukle(dosya))
                sonuc.reset(new Dogrulayici(ad, dosya, std::move(k)));
    } catch (const std::exception&) {
        sonuc.reset();
    }
    Dogrulayici* d = sonuc.get();
    m.emplace(ad, std::move(sonuc));
    return d;
}

// ---------------------------------------------------------------- reading the document information

ManagementInfoRead bilgi_oku(const QString& dosya)
{
    ManagementInfoRead r;
    r.dosya = QFileInfo(dosya).fileName();
    const auto acilamadi = [&r](const QString& neden) {
        r.hatalar = QStringList{QStringLiteral("Dosya açılamadı: %1 (%2)").arg(r.dosya, neden)};
        return r;
    };
    // A folder opens for reading on some systems; it counts as unreadable.
    if (QFileInfo(dosya).isDir())
        return acilamadi(QString::fromLocal8Bit(std::strerror(EISDIR)));
    // Opened once, without blocking: only a regular file is read.
    QByteArray bayt;
    try {
        bayt = dosya::duzenli_oku(dosya);
    } catch (const dosya::DosyaHatasi& h) {
        return acilamadi(dosya::okuma_nedeni(h));
    }

    const Dogrulayici* tbb = modul(QStringLiteral("tbb"));
    if (!tbb) {
        r.hatalar = QStringList{
            QStringLiteral("Karvo'in belge bilgisi doğrulayıcısı (tbb) bulunamadı; program eksik kurulmuş.")};
        return r;
    }
    r.sha256 = dosya::sha256(bayt);
    if (const QString sorun = on_denetim(bayt); !sorun.isEmpty()) {
        r.hatalar = QStringList{sorun};
        return r;
    }
    auto [veri, iletiler] = tbb->oku(bayt);
    r.veri = std::move(veri);
    r.hatalar = std::move(iletiler);
    return r;
}

// ---------------------------------------------------------------- writing the delivery

QString teslim_yaz(const Deger& veri, const QString& dosya)
{
    const Dogrulayici* tbt = modul(QStringLiteral("tbt"));
    if (!tbt)
        throw belge::BelgeHatasi(
            QStringLiteral("Karvo'in teslim doğrulayıcısı (tbt) bulunamadı; program eksik kurulmuş."));
    const Deger& bicim = veri.at("bicim");
    const QString beklenen = tbt->bicim();
    if (!bicim.is_string() || json::q(bicim.get<std::string>()) != beklenen)
        throw belge::BelgeHatasi(QStringLiteral("Karvo teslim biçimi %1; NUVEL %2 yazıyor (program güncel değil).")
                                     .arg(beklenen, json::metne(bicim)));
    const QStringList sorunlar = tbt->denetle(veri);
    if (!sorunlar.isEmpty())
        throw belge::BelgeHatasi(QStringLiteral("Teslim dosyası Karvo'in biçimine uymuyor: ") +
                                 sorunlar.mid(0, 5).join(QStringLiteral("; ")));
    json::YazmaSecenekleri secenek;
    secenek.bicim = json::Bicim::Girintili;
    secenek.son_satir = true;
    const QByteArray icerik = json::yaz_bayt(veri, secenek);
    // Exclusive creation never touches an existing file; a failure after the
    // creation removes the partial file so that no broken delivery remains.
    dosya::ozel_olustur(dosya, icerik, [&dosya] {
        if (durum().yazmadan_once)
            durum().yazmadan_once(dosya);
    });
    return dosya::sha256(icerik);
}

namespace test {

void sifirla()
{
    Durum& d = durum();
    for (auto& [ad, m] : d.modul)
        if (m)
            d.eskiler.push_back(std::move(m));
    d.modul.clear();
    d.gelistirme.reset();
}

void derlenmis(const std::optional<bool>& deger) { durum().derlenmis = deger; }

void yazmadan_once_ayarla(std::function<void(const QString& yol)> f) { durum().yazmadan_once = std::move(f); }

}  // namespace test

}  // namespace nv::karvo_bag
