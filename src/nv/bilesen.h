// Sibling components: shared libraries with a small C interface that the
// program loads at run time with QLibrary (never links). This is the part
// every link to such a component shares: loading the file, looking names up
// once, handing the texts the component returns back to its release function,
// and choosing between a development file and the packaged copy. What a link
// keeps after a failure (nothing and retry, or a remembered absence) is the
// link's own rule.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstddef>
#include <memory>

class QLibrary;

namespace nv::bilesen {

// The file-name ending of a component on this platform (".so" or ".dll").
#ifdef Q_OS_WIN
inline const QString EK = QStringLiteral(".dll");
#else
inline const QString EK = QStringLiteral(".so");
#endif

// A loaded component library.
class Kutuphane {
public:
    // Loads the library file `yol` (made absolute; it must be an existing
    // regular file, no search elsewhere); null when it cannot be loaded, with
    // the loader's error text in *hata when given.
    static std::unique_ptr<Kutuphane> yukle(const QString& yol, QString* hata = nullptr);

    // The library stays mapped: functions taken from it stay callable.
    ~Kutuphane();
    Kutuphane(const Kutuphane&) = delete;
    Kutuphane& operator=(const Kutuphane&) = delete;

    const QString& yol() const { return yol_; }

    // The address of an exported name, or null when the library lacks it.
    // Each name is looked up once; the answer (null included) is kept.
    void* ara(const char* ad) const;
    template <class F>
    F islev(const char* ad) const
    {
        return reinterpret_cast<F>(ara(ad));
    }

    // The component's function that frees the texts it returns.
    void birakici(void (*birak)(char*)) { birak_ = birak; }
    // A copy of a text the component returned, which is then freed with the
    // release function (when one is set). A null text gives a null array.
    QByteArray al(char* metin) const;
    // The same for a text of `uzunluk` bytes (it may hold NUL bytes).
    QByteArray al(char* metin, std::size_t uzunluk) const;

    // Unmaps the library: only when nothing taken from it is used any more
    // (a failed set-up).
    void bosalt();

private:
    explicit Kutuphane(const QString& yol);

    QString yol_;
    std::unique_ptr<QLibrary> kutuphane_;
    void (*birak_)(char*) = nullptr;
    mutable QHash<QByteArray, void*> adresler_;
};

// Whether `yol` names an existing regular file (a folder does not count).
bool dosya_mi(const QString& yol);

// `gelistirme` when `derlenmis` is false and it names an existing regular
// file, else `paket`: the packaged program always takes its own copy.
QString sec(const QString& gelistirme, const QString& paket, bool derlenmis);

// The path of a packaged component: veri/<klasor>/<dosya> beside the
// executable (platform::program_klasoru). Does not look at the disk.
QString paket_yolu(const QString& klasor, const QString& dosya);

}  // namespace nv::bilesen
