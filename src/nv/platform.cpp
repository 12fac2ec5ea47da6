#include "nv/platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QOperatingSystemVersion>
#include <QSysInfo>
#include <stdexcept>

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

QString program_klasoru()
{
    // Components are loaded as code from beside the executable, so its folder
    // must come from the operating system, never from the command line.
#ifdef Q_OS_LINUX
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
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

QStringList surec_argumanlari()
{
    if (QCoreApplication::instance())
        return QCoreApplication::arguments();
    QStringList sonuc;
#ifdef Q_OS_LINUX
    QFile dosya(QStringLiteral("/proc/self/cmdline"));
    if (dosya.open(QIODevice::ReadOnly)) {
        const QByteArray veri = dosya.readAll();
        for (const QByteArray& parca : veri.split('\0'))
            sonuc << QString::fromLocal8Bit(parca);
        if (!sonuc.isEmpty() && veri.endsWith('\0'))
            sonuc.removeLast();
    }
#endif
    return sonuc;
}

void uygulama_kimligi_ayarla(const QString&) {}

}  // namespace nv::platform
