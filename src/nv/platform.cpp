#include "nv/platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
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
#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <vector>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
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

namespace {

// The executable's folder as the operating system tells it now; empty when
// it cannot (on Linux, once the program file has been removed or replaced
// by an update, the kernel names it "… (deleted)").
QString sistemin_program_klasoru()
{
#ifdef Q_OS_LINUX
    QString exe = kodun_dosyasi();
    if (exe.isEmpty())
        exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return exe.isEmpty() ? QString() : QFileInfo(exe).absolutePath();
#else
    // On Windows and macOS Qt asks the operating system for the module path.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
#endif
}

}  // namespace

QString program_klasoru()
{
    // Components are loaded as code from beside the executable, so its folder
    // must come from the operating system, never from the command line. The
    // first answer is kept for the process's life: an update that replaces
    // the program file while it runs leaves the folder where it was, but the
    // system can no longer name it.
    static QMutex kilit;
    static QString bilinen;
    const QMutexLocker tut(&kilit);
    if (bilinen.isEmpty())
        bilinen = sistemin_program_klasoru();
    if (bilinen.isEmpty())
        throw std::runtime_error("Programın klasörü işletim sisteminden alınamadı.");
    return bilinen;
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

// ---------------------------------------------------------------- entries and locks

namespace {

#ifdef Q_OS_UNIX
GirdiTuru kipten_tur(mode_t kip)
{
    if (S_ISREG(kip))
        return GirdiTuru::Dosya;
    if (S_ISDIR(kip))
        return GirdiTuru::Klasor;
    if (S_ISFIFO(kip))
        return GirdiTuru::Boru;
    if (S_ISCHR(kip))
        return GirdiTuru::KarakterAygiti;
    if (S_ISBLK(kip))
        return GirdiTuru::BlokAygiti;
    if (S_ISSOCK(kip))
        return GirdiTuru::Soket;
    if (S_ISLNK(kip))
        return GirdiTuru::Bag;
    return GirdiTuru::Diger;
}
#endif

}  // namespace

GirdiTuru girdi_turu(const QString& yol, bool baglanti_izle, int* hata)
{
    if (hata)
        *hata = 0;
#ifdef Q_OS_UNIX
    const QByteArray y = QFile::encodeName(yol);
    struct stat s {};
    if ((baglanti_izle ? ::stat(y.constData(), &s) : ::lstat(y.constData(), &s)) != 0) {
        if (hata && errno != ENOENT)
            *hata = errno;
        return GirdiTuru::Yok;
    }
    return kipten_tur(s.st_mode);
#else
    const QFileInfo f(yol);
    if (!baglanti_izle && f.isSymLink())
        return GirdiTuru::Bag;
    if (!f.exists())
        return GirdiTuru::Yok;
    if (f.isDir())
        return GirdiTuru::Klasor;
    return f.isFile() ? GirdiTuru::Dosya : GirdiTuru::Diger;
#endif
}

bool klasore_yazilabilir_mi(const QString& klasor)
{
#ifdef Q_OS_UNIX
    return ::access(QFile::encodeName(klasor).constData(), W_OK | X_OK) == 0;
#else
    return QFileInfo(klasor).isWritable();
#endif
}

QString kullanici_adi(qint64 kimlik)
{
#ifdef Q_OS_UNIX
    if (kimlik >= 0 && kimlik == qint64(uid_t(kimlik))) {
        std::vector<char> tampon(16384);
        struct passwd p {};
        struct passwd* bulunan = nullptr;
        if (::getpwuid_r(uid_t(kimlik), &p, tampon.data(), tampon.size(), &bulunan) == 0 && bulunan &&
            bulunan->pw_name && *bulunan->pw_name)
            return QString::fromLocal8Bit(bulunan->pw_name);
    }
#endif
    return QString::number(kimlik);
}

DosyaKilidi::DosyaKilidi(const QString& yol) : yol_(yol) {}

DosyaKilidi::~DosyaKilidi() { birak(); }

#ifdef Q_OS_UNIX

DosyaKilidi::Sonuc DosyaKilidi::dene()
{
    birak();
    tur_ = bag_hedefi_ = GirdiTuru::Yok;
    hata_ = 0;
    sahip_ = -1;
    const QByteArray y = QFile::encodeName(yol_);
    // A few rounds at most: one starts over only when the file was removed
    // or replaced between opening and locking it.
    for (int tur = 0; tur < 20; ++tur) {
        struct stat once {};
        const bool vardi = ::lstat(y.constData(), &once) == 0;
        if (!vardi && errno != ENOENT) {
            hata_ = errno;
            return hata_ == EACCES ? Sonuc::Yazilamaz : Sonuc::Hata;
        }
        if (vardi && !S_ISREG(once.st_mode)) {
            tur_ = kipten_tur(once.st_mode);
            if (tur_ == GirdiTuru::Bag)
                bag_hedefi_ = girdi_turu(yol_, true);
            return Sonuc::BaskaGirdi;
        }
        // Read-only is enough for the lock and lets a file another user
        // created in a shared folder be locked too; never truncated. An
        // existing file is opened without O_CREAT, which a sticky shared
        // folder refuses for another user's file; a missing one is created
        // exclusively, so that only a file made here gets its mode set.
        const int fd = ::open(y.constData(),
                              O_RDONLY | (vardi ? 0 : O_CREAT | O_EXCL) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                              0644);
        if (fd < 0) {
            const int h = errno;
            // Made or removed by another run since it was examined.
            if (h == EINTR || h == ENOENT || (!vardi && h == EEXIST))
                continue;
            // Replaced by something else since it was examined.
            if (h == ELOOP || h == EISDIR || h == ENXIO) {
                tur_ = girdi_turu(yol_);
                if (tur_ == GirdiTuru::Yok || tur_ == GirdiTuru::Dosya)
                    continue;
                if (tur_ == GirdiTuru::Bag)
                    bag_hedefi_ = girdi_turu(yol_, true);
                return Sonuc::BaskaGirdi;
            }
            hata_ = h;
            if (!vardi && (h == EACCES || h == EPERM || h == EROFS))
                return Sonuc::Yazilamaz;
            // A file whose mode keeps this user out (made by an earlier
            // version under a strict umask): its owner is named.
            if (vardi && h == EACCES) {
                sahip_ = qint64(once.st_uid);
                return Sonuc::Erisilemez;
            }
            return Sonuc::Hata;
        }
        // Readable to the folder's other users whatever the umask: their runs
        // take it over when this one dies without removing it.
        if (!vardi)
            ::fchmod(fd, 0644);
        struct stat acilan {};
        if (::fstat(fd, &acilan) != 0) {
            hata_ = errno;
            ::close(fd);
            return Sonuc::Hata;
        }
        if (!S_ISREG(acilan.st_mode)) {
            tur_ = kipten_tur(acilan.st_mode);
            ::close(fd);
            return Sonuc::BaskaGirdi;
        }
        int r;
        do
            r = ::flock(fd, LOCK_EX | LOCK_NB);
        while (r != 0 && errno == EINTR);
        if (r != 0) {
            const int h = errno;
            ::close(fd);
            if (h == EWOULDBLOCK)
                return Sonuc::Tutuluyor;
            hata_ = h;
            return Sonuc::Hata;
        }
        // Locked: the name must still lead to this very file (its holder may
        // have removed it, and another process made a new one, meanwhile).
        struct stat simdi {};
        if (::lstat(y.constData(), &simdi) != 0 || simdi.st_dev != acilan.st_dev || simdi.st_ino != acilan.st_ino) {
            ::close(fd);
            continue;
        }
        fd_ = fd;
        return Sonuc::Alindi;
    }
    // Made and removed again all the time: others are busy with it.
    return Sonuc::Tutuluyor;
}

void DosyaKilidi::birak()
{
    if (fd_ < 0)
        return;
    // Removed while still held, and only when the name still leads to it:
    // whoever opened it meanwhile finds the name gone after locking.
    struct stat acilan {}, simdi {};
    const QByteArray y = QFile::encodeName(yol_);
    if (::fstat(fd_, &acilan) == 0 && ::lstat(y.constData(), &simdi) == 0 && simdi.st_dev == acilan.st_dev &&
        simdi.st_ino == acilan.st_ino)
        ::unlink(y.constData());
    ::close(fd_);
    fd_ = -1;
}

#else

DosyaKilidi::Sonuc DosyaKilidi::dene()
{
    birak();
    tur_ = bag_hedefi_ = GirdiTuru::Yok;
    hata_ = 0;
    const GirdiTuru t = girdi_turu(yol_);
    if (t != GirdiTuru::Yok && t != GirdiTuru::Dosya) {
        tur_ = t;
        if (t == GirdiTuru::Bag)
            bag_hedefi_ = girdi_turu(yol_, true);
        return Sonuc::BaskaGirdi;
    }
    // Opened without following a reparse point; deleted when the last
    // handle closes, released by the system when the process ends.
    HANDLE h = ::CreateFileW(reinterpret_cast<LPCWSTR>(yol_.utf16()), GENERIC_READ | DELETE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_DELETE_ON_CLOSE,
                             nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        hata_ = int(::GetLastError());
        if (hata_ == ERROR_ACCESS_DENIED)
            return t == GirdiTuru::Yok ? Sonuc::Yazilamaz : Sonuc::Tutuluyor;
        return Sonuc::Hata;
    }
    BY_HANDLE_FILE_INFORMATION bilgi {};
    if (!::GetFileInformationByHandle(h, &bilgi) ||
        (bilgi.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
        ::CloseHandle(h);
        tur_ = GirdiTuru::Diger;
        return Sonuc::BaskaGirdi;
    }
    OVERLAPPED o {};
    if (!::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &o)) {
        const DWORD e = ::GetLastError();
        ::CloseHandle(h);
        if (e == ERROR_LOCK_VIOLATION || e == ERROR_IO_PENDING)
            return Sonuc::Tutuluyor;
        hata_ = int(e);
        return Sonuc::Hata;
    }
    tutamak_ = h;
    return Sonuc::Alindi;
}

void DosyaKilidi::birak()
{
    if (!tutamak_)
        return;
    ::CloseHandle(static_cast<HANDLE>(tutamak_));
    tutamak_ = nullptr;
}

#endif


}  // namespace nv::platform
