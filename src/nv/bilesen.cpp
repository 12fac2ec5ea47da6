/*
 * Loads shared libraries at run time and hands out their functions by name. yukle is the only way
 * to obtain a Kutuphane and returns one only after a successful load, so ara works on a mapped
 * library. sec and paket_yolu merely work out which path a link should pass to it.
 */
#include "nv/bilesen.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include "nv/platform.h"

namespace nv::bilesen {

Kutuphane::Kutuphane(const QString& yol) : yol_(yol), kutuphane_(std::make_unique<QLibrary>(yol)) {}

// Defined here because the header only declares QLibrary, and unique_ptr needs the complete type
// to delete it.
Kutuphane::~Kutuphane() = default;

std::unique_ptr<Kutuphane> Kutuphane::yukle(const QString& yol, QString* hata)
{
    // Only this very file: QLibrary would otherwise search the system's
    // library folders for a bare name and try other prefixes and endings.
    const QFileInfo bilgi(yol);
    if (!bilgi.isFile()) {
        if (hata)
            *hata = QStringLiteral("Dosya yok: %1").arg(yol);
        return nullptr;
    }
    std::unique_ptr<Kutuphane> k(new Kutuphane(bilgi.absoluteFilePath()));
    if (!k->kutuphane_->load()) {
        if (hata)
            *hata = k->kutuphane_->errorString();
        return nullptr;
    }
    return k;
}

void* Kutuphane::ara(const char* ad) const
{
    const QByteArray anahtar(ad);
    auto it = adresler_.constFind(anahtar);
    if (it == adresler_.constEnd())
        it = adresler_.insert(anahtar, reinterpret_cast<void*>(kutuphane_->resolve(ad)));
    return it.value();
}

QByteArray Kutuphane::al(char* metin) const
{
    if (!metin)
        return QByteArray();
    // The copy must come first: after birak_ the pointer is no longer valid.
    QByteArray b(metin);
    if (birak_)
        birak_(metin);
    return b;
}

QByteArray Kutuphane::al(char* metin, std::size_t uzunluk) const
{
    if (!metin)
        return QByteArray();
    QByteArray b(metin, static_cast<qsizetype>(uzunluk));
    if (birak_)
        birak_(metin);
    return b;
}

void Kutuphane::bosalt()
{
    // The kept addresses point into the library and would dangle once it is unmapped.
    adresler_.clear();
    kutuphane_->unload();
}

bool dosya_mi(const QString& yol)
{
    if (yol.isEmpty())
        return false;
    const QFileInfo f(yol);
    return f.isFile();
}

QString sec(const QString& gelistirme, const QString& paket, bool derlenmis)
{
    // An empty development path fails dosya_mi and so falls through to the packaged copy.
    if (!derlenmis && dosya_mi(gelistirme))
        return gelistirme;
    return paket;
}

QString paket_yolu(const QString& klasor, const QString& dosya)
{
    return QDir(platform::program_klasoru()).filePath(QStringLiteral("veri/") + klasor + QLatin1Char('/') + dosya);
}

}  // namespace nv::bilesen
