#include "nv/platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QOperatingSystemVersion>
#include <QStringDecoder>
#include <QSysInfo>
#include <stdexcept>

#ifdef Q_OS_LINUX
#include <malloc.h>
#endif
#ifdef Q_OS_UNIX
#include <sys/utsname.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <QProcessEnvironment>
#endif

namespace nv::platform {

QString ortam(const char* ad) { return qEnvironmentVariable(ad); }

std::optional<QString> ortam_degeri(const char* ad)
{
    if (!qEnvironmentVariableIsSet(ad))
        return std::nullopt;
    return qEnvironmentVariable(ad);
}

#ifdef Q_OS_LINUX
namespace {

// The file that the code of this function was mapped from, as the kernel
// names it; empty when the kernel does not tell. This module is linked into
// the executable, so that file is the program itself, also when the dynamic
// loader started it ("ld-linux-x86-64.so.2 tessal_nuvel …"), where
// /proc/self/exe names the loader.
QString kodun_dosyasi()
{
    const auto adres = reinterpret_cast<quintptr>(&kodun_dosyasi);
    QFile haritalar(QStringLiteral("/proc/self/maps"));
    if (!haritalar.open(QIODevice::ReadOnly))
        return {};
    // Each line begins with the mapping's range, "start-end" in hexadecimal.
    for (const QByteArray& satir : haritalar.readAll().split('\n')) {
        const QByteArray aralik = satir.left(satir.indexOf(' '));
        const qsizetype tire = aralik.indexOf('-');
        bool tamam1 = false, tamam2 = false;
        const quintptr bas = aralik.left(tire).toULongLong(&tamam1, 16);
        const quintptr son = aralik.mid(tire + 1).toULongLong(&tamam2, 16);
        if (tire < 0 || !tamam1 || !tamam2 || adres < bas || adres >= son)
            continue;
        // The kernel's own link to the mapped file (its name there has no
        // leading zeros, unlike the line).
        return QFileInfo(QStringLiteral("/proc/self/map_files/") + QString::number(bas, 16) + QLatin1Char('-') +
                         QString::number(son, 16))
            .canonicalFilePath();
    }
    return {};
}

}  // namespace
#endif

QString program_klasoru()
{
    // Components are loaded as code from beside the executable, so its folder
    // must come from the operating system, never from the command line.
#ifdef Q_OS_LINUX
    QString exe = kodun_dosyasi();
    if (exe.isEmpty())
        exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (!exe.isEmpty())
        return QFileInfo(exe).absolutePath();
    throw std::runtime_error("Programın klasörü işletim sisteminden alınamadı.");
#else
    // On Windows and macOS Qt asks the operating system for the module path.
    if (!QCoreApplication::instance())
        throw std::runtime_error("Programın klasörü işletim sisteminden alınamadı.");
    return QCoreApplication::applicationDirPath();
#endif
}

QString ev_klasoru()
{
#ifdef Q_OS_WIN
    QString ev = ortam("USERPROFILE");
    if (ev.isEmpty()) {
        const QString surucu = ortam("HOMEDRIVE");
        const QString yol = ortam("HOMEPATH");
        if (!surucu.isEmpty() || !yol.isEmpty())
            ev = surucu + yol;
    }
#else
    QString ev = ortam("HOME");
#endif
    if (ev.isEmpty())
        ev = QDir::homePath();
    if (ev.isEmpty())
        ev = QDir::tempPath();
    return ev;
}

QString yerel_veri_klasoru()
{
    const QString v = ortam("LOCALAPPDATA");
    return v.isEmpty() ? ev_klasoru() : v;
}

QString dolasan_veri_klasoru()
{
    const QString v = ortam("APPDATA");
    return v.isEmpty() ? ev_klasoru() : v;
}

QString isletim_sistemi_adi()
{
#ifdef Q_OS_WIN
    return QStringLiteral("Windows");
#elif defined(Q_OS_LINUX)
    return QStringLiteral("Linux");
#else
    return QSysInfo::kernelType();
#endif
}

QString isletim_sistemi_surumu()
{
#ifdef Q_OS_WIN
    const auto v = QOperatingSystemVersion::current();
    return QStringLiteral("%1.%2.%3").arg(v.majorVersion()).arg(v.minorVersion()).arg(v.microVersion());
#elif defined(Q_OS_UNIX)
    struct utsname u {};
    if (uname(&u) == 0)
        return QString::fromLocal8Bit(u.release);
    return QSysInfo::kernelVersion();
#else
    return QSysInfo::kernelVersion();
#endif
}

qint64 surec_kimligi() { return QCoreApplication::applicationPid(); }

void bellegi_birak()
{
    // malloc_trim is the GNU C library's own; other C libraries on Linux
    // (musl) have none.
#if defined(Q_OS_LINUX) && defined(__GLIBC__)
    malloc_trim(0);
#endif
}

bool ayni_yol(const QString& a, const QString& b)
{
#ifdef Q_OS_WIN
    QString x = a, y = b;
    x.replace(QLatin1Char('/'), QLatin1Char('\\'));
    y.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return x.compare(y, Qt::CaseInsensitive) == 0;
#else
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
#endif
}

namespace {

QList<QByteArray>& kayitli_argumanlar()
{
    static QList<QByteArray> l;
    return l;
}

QString& komut_satiri_yolu()
{
    static QString yol;
    return yol;
}

}  // namespace

void argumanlari_kaydet(int argc, char** argv)
{
    QList<QByteArray>& l = kayitli_argumanlar();
    l.clear();
    for (int i = 0; argv && i < argc && argv[i]; ++i)
        l << QByteArray(argv[i]);
}

QList<QByteArray> ham_argumanlar()
{
    // What main() was given is the program's own command line on every
    // system: the process's (/proc/self/cmdline) can differ from it, for
    // example when the dynamic loader started the program and stands first.
    if (!kayitli_argumanlar().isEmpty())
        return kayitli_argumanlar();
    // Nothing kept (code run without our main(), as tests): the process's.
    // Only Linux has /proc: elsewhere that path is an ordinary one (on Windows
    // the root of the current drive) that anyone may have created, and its
    // content must never stand for the command line.
    QString yol = komut_satiri_yolu();
#ifdef Q_OS_LINUX
    if (yol.isEmpty())
        yol = QStringLiteral("/proc/self/cmdline");
#endif
    QFile dosya(yol);
    if (!yol.isEmpty() && dosya.open(QIODevice::ReadOnly)) {
        const QByteArray veri = dosya.readAll();
        QList<QByteArray> sonuc = veri.split('\0');
        if (!sonuc.isEmpty() && veri.endsWith('\0'))
            sonuc.removeLast();
        return sonuc;
    }
    return {};
}

QStringList surec_argumanlari()
{
    if (QCoreApplication::instance())
        return QCoreApplication::arguments();
    QStringList sonuc;
    for (const QByteArray& parca : ham_argumanlar())
        sonuc << QFile::decodeName(parca);
    return sonuc;
}

std::optional<QString> yol_argumani(const QByteArray& ham)
{
#ifdef Q_OS_WIN
    const QString yol = QFile::decodeName(ham);
    if (QFile::encodeName(yol) != ham)
        return std::nullopt;
    return yol;
#else
    // The file layer writes names in UTF-8: bytes that are no UTF-8 would be
    // decoded with replacement characters and name another file.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString metin = utf8(ham);
    Q_UNUSED(metin);
    if (utf8.hasError())
        return std::nullopt;
    return QFile::decodeName(ham);
#endif
}

namespace test {
void komut_satiri_dosyasi(const QString& yol) { komut_satiri_yolu() = yol; }
}  // namespace test

void uygulama_kimligi_ayarla(const QString&) {}

}  // namespace nv::platform
