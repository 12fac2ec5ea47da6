#include "nv/berko_bag.h"

#include <QDir>
#include <QFileInfo>
#include <cstdint>
#include <cstring>
#include <memory>

#include "kayit_yeri.h"
#include "nv/bilesen.h"
#include "nv/json.h"
#include "nv/nv.h"
#include "nv/platform.h"

namespace nv::berko_bag {

const QStringList DOSYA{QStringLiteral("ortak"), QStringLiteral("kayit_yeri") + bilesen::EK};
const QStringList SOZLESME{QStringLiteral(KAYIT_YERI_KAYIT_KLASORU), QStringLiteral(KAYIT_YERI_CIKTI_KAYDI_YOLU),
                           QStringLiteral(KAYIT_YERI_CIKTI_KAYDI)};

namespace {

struct Durum {
    std::optional<QString> gelistirme;
    // Empty before the first attempt; then the component or null, for the run.
    std::optional<std::unique_ptr<bilesen::Kutuphane>> modul;
    std::optional<QString> bilesen_yolu;
    std::optional<bool> derlenmis;
};

Durum& durum()
{
    static Durum d;
    return d;
}

std::optional<QByteArray> utf8(const std::optional<QString>& s)
{
    if (!s)
        return std::nullopt;
    return s->toUtf8();
}

}  // namespace

const QString& GELISTIRME()
{
    auto& g = durum().gelistirme;
    if (!g)
        g = platform::ortam("TS_NUVEL_BERKO");
    return *g;
}

QString paket_kopyasi() { return bilesen::paket_yolu(QStringLiteral("berko"), DOSYA.last()); }

QString yol()
{
    const Durum& d = durum();
    const bool derlenmis = d.derlenmis ? *d.derlenmis : nv::DERLENMIS;
    const QString g = GELISTIRME();
    const QString gelistirme = g.isEmpty() ? QString() : QDir(g).filePath(DOSYA.join(QLatin1Char('/')));
    return bilesen::sec(gelistirme, paket_kopyasi(), derlenmis);
}

bilesen::Kutuphane* modul()
{
    Durum& d = durum();
    if (!d.modul) {
        std::unique_ptr<bilesen::Kutuphane> k;
        try {
            const QString y = d.bilesen_yolu ? *d.bilesen_yolu : yol();
            if (bilesen::dosya_mi(y))
                k = bilesen::Kutuphane::yukle(QFileInfo(y).absoluteFilePath());
        } catch (const std::exception&) {
            k.reset();  // no executable folder: counts as missing
        }
        d.modul = std::move(k);
    }
    return d.modul->get();
}

QString kayit_klasoru()
{
    try {
        bilesen::Kutuphane* m = modul();
        if (!m)
            return QString();
        const auto f = m->islev<kayit_yeri_kayit_klasoru_t>(KAYIT_YERI_KAYIT_KLASORU);
        if (!f)
            return QString();
        const auto programdata = utf8(platform::ortam_degeri("TS_NUVEL_PROGRAMDATA"));
        const auto ts_profil = utf8(platform::ortam_degeri("TS_NUVEL_TS_PROFIL"));
        const char* sonuc = nullptr;
        // Left as it is by a component of the earlier contract, which knows
        // no lengths: its answer then ends at its first NUL byte.
        size_t uzunluk = SIZE_MAX;
        const int kod = f(programdata ? programdata->constData() : nullptr, ts_profil ? ts_profil->constData() : nullptr,
                          &sonuc, programdata ? static_cast<size_t>(programdata->size()) : 0,
                          ts_profil ? static_cast<size_t>(ts_profil->size()) : 0, &uzunluk);
        if (kod != 0 || !sonuc)
            return QString();
        if (uzunluk == SIZE_MAX)
            uzunluk = std::strlen(sonuc);
        if (uzunluk == 0)
            return QString();
        // Decoded exactly (every leading U+FEFF kept, nothing cut at U+0000);
        // a folder name holding U+0000 names no folder the system could open.
        const QString klasor = json::q(std::string(sonuc, uzunluk));
        if (klasor.contains(QChar(0)))
            return QString();
        return klasor;
    } catch (...) {
        return QString();
    }
}

namespace test {

void sifirla()
{
    Durum& d = durum();
    d.modul.reset();
    d.gelistirme.reset();
}

void bilesen_yolu(const std::optional<QString>& yol) { durum().bilesen_yolu = yol; }

void derlenmis(const std::optional<bool>& deger) { durum().derlenmis = deger; }

}  // namespace test

}  // namespace nv::berko_bag
