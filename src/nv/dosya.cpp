/*
 * Reads, writes, copies and moves files through POSIX calls, turning system failures into
 * DosyaHatasi with a Turkish message. The replacing writers share one path: yerine_yazilan settles
 * folder and permissions, a uniquely named temporary file is filled beside the target, and a
 * rename then puts it in place, so a failure before the rename leaves the old target as it was.
 * Readers go through duzenli_ac, which checks the opened descriptor rather than the name, and then
 * take the content piece by piece. The remaining writers work without a temporary file: one
 * creates exclusively, one rewrites in place, and others write to pipes, devices or the process's
 * own output.
 */
#include "nv/dosya.h"

#include <utility>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace nv::dosya {

namespace {

// The function-local static is returned by reference, so yer_degistir and
// test::yer_degistir_ayarla work on the same object. It starts empty, which means the real rename
// is used.
std::function<int(const QByteArray&, const QByteArray&)>& yer_degistir_kancasi()
{
    static std::function<int(const QByteArray&, const QByteArray&)> k;
    return k;
}

// Returns 0 or an errno value rather than -1, and a replacement function has to keep to the same
// convention, because callers hand the result straight to sistem_iletisi.
int yer_degistir(const QByteArray& kaynak, const QByteArray& hedef)
{
    if (yer_degistir_kancasi())
        return yer_degistir_kancasi()(kaynak, hedef);
    return ::rename(kaynak.constData(), hedef.constData()) == 0 ? 0 : errno;
}

// The result is a temporary: its constData() may be used within the same call, but has to be held
// in a variable when it is needed for longer.
QByteArray yerel(const QString& yol) { return QFile::encodeName(QDir::toNativeSeparators(yol)); }

// Writes all bytes to a file descriptor; returns 0 or errno.
int hepsini_yaz(int fd, const QByteArray& icerik)
{
    const char* p = icerik.constData();
    qint64 kalan = icerik.size();
    while (kalan > 0) {
        // A write may accept fewer bytes than it was given, hence the loop. With 10 bytes to write
        // and 4 accepted, p moves on by 4 and the next round offers the remaining 6.
        const ssize_t n = ::write(fd, p, static_cast<size_t>(kalan));
        if (n < 0) {
            // Interrupted by a signal before anything was written, so the same bytes are offered
            // again.
            if (errno == EINTR)
                continue;
            return errno;
        }
        p += n;
        kalan -= n;
    }
    return 0;
}

// Mode of a newly created file: 0666 less the process's umask, read without
// changing it (changing it would be process-wide).
mode_t varsayilan_kip()
{
    // Used when the status file can't be opened or holds no readable mask; it leads to mode 0644.
    mode_t maske = 022;
    QFile durum(QStringLiteral("/proc/self/status"));
    if (durum.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> satirlar = durum.readAll().split('\n');
        for (const QByteArray& satir : satirlar)
            if (satir.startsWith("Umask:")) {
                bool tamam = false;
                // The value is octal text after the 6 characters of the label. "Umask:\t0022"
                // gives "0022", read in base 8 as 022, and the mode becomes 0666 & ~022 = 0644.
                const uint m = satir.mid(6).trimmed().toUInt(&tamam, 8);
                if (tamam)
                    maske = static_cast<mode_t>(m);
                break;
            }
    }
    return 0666 & ~maske;
}

// Refuses to write a file where a folder, pipe, device or socket stands.
[[noreturn]] void duz_dosya_degil(const QString& hedef, platform::GirdiTuru tur)
{
    throw DosyaHatasi(DosyaHatasi::Tur::Genel, hedef,
                      QStringLiteral("Dosya yazılamadı: %1 düz bir dosya değil, bir %2; oraya dosya yazılmaz.")
                          .arg(hedef, tur_adi(tur)));
}

}  // namespace

// Takes the number as an argument instead of reading errno, so callers save errno first, before a
// close or unlink can overwrite it.
QString sistem_iletisi(int hata) { return QString::fromLocal8Bit(std::strerror(hata)); }

QString okuma_nedeni(const DosyaHatasi& hata)
{
    // duzenli_ac gives no system error when it refuses something that is not a regular file, so a
    // zero here is worded as that refusal.
    return hata.sistem() ? sistem_iletisi(hata.sistem()) : QString::fromUtf8("sıradan bir dosya değil");
}

QString tur_adi(platform::GirdiTuru tur)
{
    using platform::GirdiTuru;
    switch (tur) {
    case GirdiTuru::Yok:
        return QStringLiteral("yok");
    case GirdiTuru::Dosya:
        return QStringLiteral("dosya");
    case GirdiTuru::Klasor:
        return QStringLiteral("klasör");
    case GirdiTuru::Boru:
        return QStringLiteral("adlandırılmış boru (FIFO)");
    case GirdiTuru::KarakterAygiti:
        return QStringLiteral("karakter aygıtı");
    case GirdiTuru::BlokAygiti:
        return QStringLiteral("blok aygıtı");
    case GirdiTuru::Soket:
        return QStringLiteral("soket");
    case GirdiTuru::Bag:
        return QStringLiteral("sembolik bağlantı");
    case GirdiTuru::Diger:
        // Leaves the switch for the general wording below, which also serves a value that matches
        // no case.
        break;
    }
    return QStringLiteral("özel dosya");
}

// The message is kept as UTF-8 in the base class, so what() has to be read back with fromUtf8, as
// the HazirKopya constructor does.
DosyaHatasi::DosyaHatasi(Tur tur, const QString& yol, const QString& ileti, int sistem)
    : std::runtime_error(ileti.toStdString()), tur_(tur), yol_(yol), sistem_(sistem)
{
}

namespace {

// 26 letters, 10 digits and the underscore make 37 characters, the bound given to the random
// generator in gecici_ac and gecici_olustur_acik. Changing the set means changing both bounds;
// gecici_mi accepts the same set.
const char GECICI_HARFLER[] = "abcdefghijklmnopqrstuvwxyz0123456789_";
// How many bytes of a target's name a temporary name keeps: with the prefix,
// the random part and a short suffix the name stays within NAME_MAX (255).
// A longer name is cut to leave room for the mark of the whole name.
constexpr qsizetype GECICI_AD_SINIRI = 160;

}  // namespace

// Length is measured in encoded bytes, not characters, because the file system's limit counts
// bytes. A name of exactly 160 bytes passes unchanged, while 161 bytes are cut. In UTF-8, 81
// letters "ş" already take 162.
QString kisa_ad(const QString& tam)
{
    if (QFile::encodeName(tam).size() <= GECICI_AD_SINIRI)
        return tam;
    // Cut on a character's edge, then marked with the digest of the whole
    // name: names that begin alike still get names of their own.
    QString ad = tam;
    // Leaves one byte for the tilde and GECICI_OZET for the hex digits, each a single byte, so the
    // finished name is at most 160 bytes.
    while (QFile::encodeName(ad).size() > GECICI_AD_SINIRI - 1 - GECICI_OZET) {
        ad.chop(1);
        // A character outside the basic plane takes two UTF-16 units. When chop removed the
        // second, the first would be left alone at the end and could not be encoded properly.
        if (!ad.isEmpty() && ad.back().isHighSurrogate())
            ad.chop(1);
    }
    // Taken from the full name, not the cut one; otherwise two long names with the same beginning
    // would get the same mark.
    const QString iz = sha256(tam.toUtf8()).left(GECICI_OZET);
    return ad + QLatin1Char('~') + iz;
}

QString gecici_onek(const QString& hedef, const QString& onek)
{
    // The folder part is dropped. A target "/a/rapor.txt" with prefix ".x_" gives ".x_rapor.txt.",
    // to which gecici_ac adds the random part and the suffix.
    return onek + kisa_ad(QFileInfo(hedef).fileName()) + QLatin1Char('.');
}

bool gecici_mi(const QString& ad, const QString& onek, const QString& sonek)
{
    // The exact length is tested first, so the prefix and suffix can't overlap and just GECICI_ARA
    // characters lie between them.
    if (ad.size() != onek.size() + GECICI_ARA + sonek.size() || !ad.startsWith(onek) || !ad.endsWith(sonek))
        return false;
    // strchr also finds the terminating zero, so a zero character has to be ruled out beforehand.
    // Characters above 127 are refused before narrowing: U+0161 would otherwise become 0x61 and
    // pass as "a".
    for (const QChar c : QStringView(ad).mid(onek.size(), GECICI_ARA))
        if (c.unicode() == 0 || c.unicode() > 127 || !std::strchr(GECICI_HARFLER, char(c.unicode())))
            return false;
    return true;
}

namespace {

// Opens a new uniquely named file `onek` + random + `sonek` in `klasor`
// exclusively; returns its path and descriptor. Errors name `hata_yolu`.
std::pair<QString, int> gecici_ac(const QString& klasor, const QString& onek, const QString& sonek,
                                  const QString& hata_yolu)
{
    QString gecici;
    int fd = -1;
    // A name already taken leads to another random one, up to a hundred tries. Any other error,
    // such as a missing folder or a lack of permission, would not go away with a new name and ends
    // the loop.
    for (int deneme = 0; deneme < 100 && fd < 0; ++deneme) {
        QString ara;
        for (int i = 0; i < GECICI_ARA; ++i)
            ara.append(QLatin1Char(GECICI_HARFLER[QRandomGenerator::system()->bounded(37)]));
        gecici = klasor + QLatin1Char('/') + onek + ara + sonek;
        // O_EXCL makes the check for an existing name and the creation one step, so two processes
        // can't get the same file. Mode 0600 keeps the content private until the final permissions
        // are set.
        fd = ::open(yerel(gecici).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        const int h = errno;
        throw DosyaHatasi(DosyaHatasi::Tur::Genel, hata_yolu,
                          QStringLiteral("Geçici dosya oluşturulamadı: %1 (%2)").arg(klasor, sistem_iletisi(h)));
    }
    return {gecici, fd};
}

// Writes `icerik` with mode `kip` to a new temporary file named `onek` +
// random + `sonek` in `klasor`, flushed to disk; returns its path. On failure
// no temporary file remains.
QByteArray gecici_yaz(const QString& hedef, const QString& klasor, const QByteArray& icerik, mode_t kip,
                      const QString& onek, const QString& sonek, bool diske = true)
{
    // The first failure is kept in hata and the later steps are skipped, apart from the close, so
    // the message names the original cause. With diske false the flush is left out.
    const auto [gecici, fd] = gecici_ac(klasor, gecici_onek(hedef, onek), sonek, hedef);
    const QByteArray gecici_yerel = yerel(gecici);
    int hata = hepsini_yaz(fd, icerik);
    // fchmod sets the mode exactly, whereas a mode passed to open would be reduced by the umask.
    if (!hata && ::fchmod(fd, kip) != 0)
        hata = errno;
    // The flush comes before the caller's rename; otherwise a crash could leave the target's name
    // on a file whose content never reached the disk.
    if (!hata && diske && ::fsync(fd) != 0)
        hata = errno;
    // Closed on failure too, so the descriptor is not leaked; an error from close counts only when
    // nothing failed before it.
    if (::close(fd) != 0 && !hata)
        hata = errno;
    if (hata) {
        ::unlink(gecici_yerel.constData());
        throw DosyaHatasi(DosyaHatasi::Tur::Genel, hedef,
                          QStringLiteral("Dosya yazılamadı: %1 (%2)").arg(hedef, sistem_iletisi(hata)));
    }
    return gecici_yerel;
}

// A file about to be replaced atomically: its folder (which must exist), its
// path in the system's encoding and the permissions the new file keeps (those
// of the file it replaces, else the default ones).
struct YerineYazilan {
    // The temporary file is made in this same folder, because a rename can't cross from one file
    // system to another.
    QString klasor;
    QByteArray yerel;
    mode_t kip;
};

// Runs before any temporary file exists, so a missing folder or an unsuitable target is refused
// with nothing to clean up.
YerineYazilan yerine_yazilan(const QString& hedef)
{
    const QFileInfo bilgi(hedef);
    const QString klasor = bilgi.absolutePath();
    if (!QFileInfo(klasor).isDir())
        throw DosyaHatasi(DosyaHatasi::Tur::Yok, hedef, QStringLiteral("Klasör bulunamadı: %1").arg(klasor));
    // The entry itself, never what a link there leads to: a link is
    // replaced by a file with the usual permissions.
    struct stat eski {};
    const QByteArray hedef_yerel = yerel(bilgi.absoluteFilePath());
    // The default stays when nothing stands at the target or a link does. A regular file hands on
    // its own bits: a target with mode 0640 is replaced by a file with mode 0640, whatever the
    // umask says.
    mode_t kip = varsayilan_kip();
    if (::lstat(hedef_yerel.constData(), &eski) == 0) {
        if (S_ISREG(eski.st_mode))
            kip = eski.st_mode & 07777;
        else if (!S_ISLNK(eski.st_mode))
            duz_dosya_degil(hedef, platform::girdi_turu(hedef));
    }
    return {klasor, hedef_yerel, kip};
}

}  // namespace

// Leaves an empty file with mode 0600 that holds the name; removing or replacing it is up to the
// caller. The prefix is used as given, without a target's name added as gecici_onek does.
QString gecici_olustur(const QString& klasor, const QString& onek, const QString& sonek)
{
    const auto [yol, fd] = gecici_ac(klasor, onek, sonek, klasor);
    ::close(fd);
    return yol;
}

// Unlike gecici_olustur, hands back the descriptor still open, for reading as well as writing, so
// the file need not be opened again by name.
AcikGecici gecici_olustur_acik(const QString& klasor, const QString& onek, const QString& sonek)
{
    for (int deneme = 0; deneme < 100; ++deneme) {
        QString ara;
        for (int i = 0; i < GECICI_ARA; ++i)
            ara.append(QLatin1Char(GECICI_HARFLER[QRandomGenerator::system()->bounded(37)]));
        const QString yol = klasor + QLatin1Char('/') + onek + ara + sonek;
        const int fd = ::open(yerel(yol).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0)
            return {yol, fd};
        if (errno != EEXIST)
            break;
    }
    const int h = errno;
    throw DosyaHatasi(DosyaHatasi::Tur::Genel, klasor,
                      QStringLiteral("Geçici dosya oluşturulamadı: %1 (%2)").arg(klasor, sistem_iletisi(h)));
}

namespace {

// The stamp of a file as `stat` gives it.
Damga damgasi(const struct stat& s)
{
    Damga d;
    // Widened to 64 bits before multiplying. 2 seconds and 5 nanoseconds become 2000000005.
    d.mtime_ns = static_cast<int64_t>(s.st_mtim.tv_sec) * 1000000000LL + s.st_mtim.tv_nsec;
    d.boyut = static_cast<int64_t>(s.st_size);
    return d;
}

// Opens the file at `yol` for reading once, without blocking, and makes sure
// it is a regular file; `duz_degil` is the kind of error when something else
// stands there. The descriptor is the caller's to close; `bilgi`, when
// given, gets what fstat told of it.
int duzenli_ac(const QString& yol, DosyaHatasi::Tur duz_degil, struct stat* bilgi = nullptr)
{
    // Without O_NONBLOCK, opening a pipe that has no writer would wait before its type could be
    // checked. O_NOCTTY keeps a terminal from becoming the process's controlling one.
    const int fd = ::open(yerel(yol).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int h = errno;
        // ENOTDIR means that a part of the path is not a folder, so the file can't exist there; it
        // counts as missing, just like ENOENT.
        if (h == ENOENT || h == ENOTDIR)
            throw DosyaHatasi(DosyaHatasi::Tur::Yok, yol, QStringLiteral("Dosya bulunamadı: %1").arg(yol), h);
        throw DosyaHatasi(DosyaHatasi::Tur::Genel, yol,
                          QStringLiteral("Dosya okunamadı: %1 (%2)").arg(yol, sistem_iletisi(h)), h);
    }
    struct stat s {};
    // Asked of the descriptor, not the path, so the file that was checked is the file that gets
    // read even if the name changes in between.
    if (::fstat(fd, &s) != 0) {
        const int h = errno;
        ::close(fd);
        throw DosyaHatasi(DosyaHatasi::Tur::Genel, yol,
                          QStringLiteral("Dosya okunamadı: %1 (%2)").arg(yol, sistem_iletisi(h)), h);
    }
    if (!S_ISREG(s.st_mode)) {
        ::close(fd);
        throw DosyaHatasi(duz_degil, yol, QString::fromUtf8("Dosya okunamadı: %1 (sıradan bir dosya değil)").arg(yol));
    }
    if (bilgi)
        *bilgi = s;
    return fd;
}

// Hands every piece of the file open at `fd` to `parca_al`, in order.
void parca_parca_oku(int fd, const QString& yol, const std::function<void(const char*, qsizetype)>& parca_al)
{
    // One buffer is filled again on each round, so the pointer given to parca_al holds its bytes
    // only during that call; what is needed later has to be copied.
    QByteArray parca(static_cast<qsizetype>(OZET_PARCASI), Qt::Uninitialized);
    while (true) {
        const ssize_t n = ::read(fd, parca.data(), static_cast<size_t>(parca.size()));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int h = errno;
            throw DosyaHatasi(DosyaHatasi::Tur::Genel, yol,
                              QStringLiteral("Dosya okunamadı: %1 (%2)").arg(yol, sistem_iletisi(h)), h);
        }
        // Zero bytes mark the end of the file. An empty file ends here at once, without a call to
        // parca_al.
        if (n == 0)
            break;
        parca_al(parca.constData(), static_cast<qsizetype>(n));
    }
}

// The rest of the file open at `fd`, `boyut` bytes as far as its stamp
// tells.
QByteArray kalani_oku(int fd, const QString& yol, int64_t boyut)
{
    QByteArray b;
    // The size only saves reallocations. Reading goes on to the actual end, so a file that has
    // grown or shrunk since its stamp still yields what is there.
    b.reserve(static_cast<qsizetype>(boyut));
    parca_parca_oku(fd, yol, [&](const char* p, qsizetype n) { b.append(p, n); });
    return b;
}

// The whole regular file at `yol`, read through one descriptor.
QByteArray duzenli_oku_(const QString& yol, DosyaHatasi::Tur duz_degil)
{
    struct stat s {};
    // Closes the descriptor on return and also when reading throws. If duzenli_ac itself throws,
    // no Kapat object exists and the descriptor has already been dealt with there.
    struct Kapat {
        int fd;
        ~Kapat() { ::close(fd); }
    } kapat{duzenli_ac(yol, duz_degil, &s)};
    return kalani_oku(kapat.fd, yol, static_cast<int64_t>(s.st_size));
}

}  // namespace

// Reports anything other than a regular file as Yok, while oku reports it as Genel; otherwise the
// two read alike.
QByteArray duzenli_oku(const QString& yol) { return duzenli_oku_(yol, DosyaHatasi::Tur::Yok); }

void atomik_yaz(const QString& hedef, const QByteArray& icerik, const QString& onek, const QString& sonek,
                const std::function<void()>& degistirmeden_once)
{
    const YerineYazilan y = yerine_yazilan(hedef);
    const QByteArray& hedef_yerel = y.yerel;
    const QByteArray gecici_yerel = gecici_yaz(hedef, y.klasor, icerik, y.kip, onek, sonek);
    // Called once the new content is complete and flushed but the target still untouched. An
    // exception from it cancels the replacement: the temporary file goes and the old target stays.
    if (degistirmeden_once) {
        try {
            degistirmeden_once();
        } catch (...) {
            ::unlink(gecici_yerel.constData());
            throw;
        }
    }
    // The rename swaps the name in one step, so another process opening the target finds either
    // the old content or the new, never a mixture.
    const int hata = yer_degistir(gecici_yerel, hedef_yerel);
    if (hata) {
        ::unlink(gecici_yerel.constData());
        throw DosyaHatasi(DosyaHatasi::Tur::Genel, hedef,
                          QStringLiteral("Dosya yazılamadı: %1 (%2)").arg(hedef, sistem_iletisi(hata)));
    }
}

// Like atomik_yaz, but the content is produced by yazici through a stdio stream, so it need not be
// held in memory. The stream stays this function's own: yazici must not close it, as it is flushed
// and closed here.
void atomik_akis_yaz(const QString& hedef, const std::function<void(std::FILE*)>& yazici, const QString& onek,
                     const QString& sonek)
{
    const YerineYazilan y = yerine_yazilan(hedef);
    const QByteArray& hedef_yerel = y.yerel;
    const mode_t kip = y.kip;
    const auto [gecici, fd] = gecici_ac(y.klasor, gecici_onek(hedef, onek), sonek, hedef);
    const QByteArray gecici_yerel = yerel(gecici);
    std::FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        // A failed fdopen does not take over the descriptor, so it is closed by hand. After a
        // successful one fclose closes it, and a separate close would be wrong.
        const int h = errno;
        ::close(fd);
        ::unlink(gecici_yerel.constData());
        throw DosyaHatasi(DosyaHatasi::Tur::Genel, hedef,
                          QStringLiteral("Dosya yazılamadı: %1 (%2)").arg(hedef, sistem_iletisi(h)));
    }
    try {
        yazici(f);
    } catch (...) {
        std::fclose(f);
        ::unlink(gecici_yerel.constData());
        throw;
    }
    // Empties the stdio buffer first, since fsync on the descriptor knows nothing of bytes still
    // held there. ferror also catches a write that failed earlier inside yazici; EIO stands in
    // when errno is zero.
    int hata = std::fflush(f) != 0 || std::ferror(f) ? (errno ? errno : EIO) : 0;
    if (!hata && ::fchmod(fd, kip) != 0)
        hata = errno;
    if (!hata && ::fsync(fd) != 0)
        hata = errno;
    if (std::fclose(f) != 0 && !hata)
        hata = errno;
    if (!hata)
        hata = yer_degistir(gecici_yerel, hedef_yerel);
    if (hata) {
        ::unlink(gecici_yerel.constData());
        throw DosyaHatasi(DosyaHatasi::Tur::Genel, hedef,
                          QStringLiteral("Dosya yazılamadı: %1 (%2)").arg(hedef, sistem_iletisi(hata)));
    }
}

// Creates the target directly under its final name and fails with Var when something is already
// there. yazmadan_once runs when the name has been claimed but the file is still empty.
void ozel_olustur(const QString& hedef, const QByteArray& icerik, const std::function<void()>& yazmadan_once)
{
    const QByteArray yol = yerel(hedef);
    // The umask is applied a second time by open, which changes nothing: 0644 & ~022 is still
    // 0644.
    const int fd = ::open(yol.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, varsayilan_kip());
    if (fd < 0) {
        const int h = errno;
        if (h == EEXIST)
            throw DosyaHatasi(DosyaHatasi::Tur::Var, hedef, QStringLiteral("Dosya zaten var: %1").arg(hedef));
        throw DosyaHatasi(DosyaHatasi::Tur::Genel, hedef,
                          QStringLiteral("Dosya oluşturulamadı: %1 (%2)").arg(hedef, sistem_iletisi(h)));
    }
    // From here on the file is this call's own: any failure removes it and
    // passes the original error on (a failed removal never hides it).
    int hata = 0;
    try {
        if (yazmadan_once)
            yazmadan_once();
    } catch (...) {
        ::close(fd);
        ::unlink(yol.constData());
        throw;
    }
    hata = hepsini_yaz(fd, icerik);
    if (!hata && ::fsync(fd) != 0)
        hata = errno;
    if (::close(fd) != 0 && !hata)
        hata = errno;
    if (hata) {
        ::unlink(yol.constData());
        throw DosyaHatasi(DosyaHatasi::Tur::Genel, hedef,
                          QStringLiteral("Dosya yazılamadı: %1 (%2)").arg(hedef, sistem_iletisi(hata)));
    }
}

// Moves without ever replacing a target, trying three ways in turn: a rename that refuses an
// existing name, a hard link followed by removal of the source, and an exclusive copy between file
// systems.
void tasi_degistirmeden(const QString& kaynak, const QString& hedef)
{
    const QByteArray k = yerel(kaynak);
    const QByteArray h = yerel(hedef);
#ifdef SYS_renameat2
    constexpr unsigned int YERINE_KOYMA = 1;  // RENAME_NOREPLACE
    if (::syscall(SYS_renameat2, AT_FDCWD, k.constData(), AT_FDCWD, h.constData(), YERINE_KOYMA) == 0)
        return;
    int hata = errno;
    // EINVAL comes from a file system that lacks the flag, ENOSYS from a kernel that lacks the
    // call. EXDEV passes through the link attempt, which fails the same way, and so reaches the
    // copy. Other errors skip this block. Without the system call at build time, the block runs
    // unconditionally.
    if (hata == EINVAL || hata == ENOSYS || hata == EXDEV)
#else
    int hata = EINVAL;
#endif
    {
        // No atomic no-replace rename here: a hard link fails when the target exists.
        if (::link(k.constData(), h.constData()) == 0) {
            // The file has both names for a moment. If the old one can't be removed, the new one
            // is taken back, so the failed move leaves the source as it was.
            if (::unlink(k.constData()) != 0) {
                const int e = errno;
                ::unlink(h.constData());
                throw DosyaHatasi(DosyaHatasi::Tur::Genel, kaynak,
                                  QStringLiteral("Dosya taşınamadı: %1 (%2)").arg(kaynak, sistem_iletisi(e)));
            }
            return;
        }
        hata = errno;
        // EPERM and ENOTSUP also arise where the file system has no hard links; copying still
        // works there.
        if (hata == EXDEV || hata == EPERM || hata == ENOTSUP) {
            // Across file systems: an exclusive copy, then the original goes.
            QFile kaynak_dosya(kaynak);
            if (!kaynak_dosya.open(QIODevice::ReadOnly))
                throw DosyaHatasi(DosyaHatasi::Tur::Yok, kaynak, QStringLiteral("Dosya okunamadı: %1").arg(kaynak));
            const QByteArray icerik = kaynak_dosya.readAll();
            if (kaynak_dosya.error() != QFileDevice::NoError)
                throw DosyaHatasi(DosyaHatasi::Tur::Genel, kaynak,
                                  QStringLiteral("Dosya okunamadı: %1 (%2)").arg(kaynak, kaynak_dosya.errorString()));
            kaynak_dosya.close();
            ozel_olustur(hedef, icerik);
            // As with the link, a source that can't be removed means the copy is withdrawn, so the
            // file doesn't end up in both places.
            if (!QFile::remove(kaynak)) {
                QFile::remove(hedef);
                throw DosyaHatasi(DosyaHatasi::Tur::Genel, kaynak, QStringLiteral("Dosya taşınamadı: %1").arg(kaynak));
            }
            return;
        }
    }
    // Reached from the rename or from the link, both of which report an existing target this way;
    // the copy reports it through ozel_olustur.
    if (hata == EEXIST)
        throw DosyaHatasi(DosyaHatasi::Tur::Var, hedef, QStringLiteral("Dosya zaten var: %1").arg(hedef));
    if (hata == ENOENT && !QFileInfo::exists(kaynak))
        throw DosyaHatasi(DosyaHatasi::Tur::Yok, kaynak, QStringLiteral("Dosya bulunamadı: %1").arg(kaynak));
    throw DosyaHatasi(DosyaHatasi::Tur::Genel, hedef,
                      QStringLiteral("Dosya taşınamadı: %1 (%2)").arg(hedef, sistem_iletisi(hata)));
}

// Does all the work that may fail for lack of space or access and leaves the target untouched;
// yerine_koy then needs just a rename. The source is read into memory whole.
HazirKopya::HazirKopya(const QString& kaynak, const QString& hedef) : hedef_(hedef)
{
    const QByteArray icerik = oku(kaynak);
    // The copy is no more readable than the original.
    struct stat ks {};
    // stat follows a link, as does the open in oku, so the mode belongs to the file that was read
    // and not to the link.
    const mode_t kip = ::stat(yerel(kaynak).constData(), &ks) == 0 ? (ks.st_mode & 07777) : varsayilan_kip();
    try {
        // A copy of a file already on disk: not flushed itself (as a plain
        // copy is not); the document it keeps stays on disk until the rename.
        gecici_ = gecici_yaz(hedef, QFileInfo(hedef).absolutePath(), icerik, kip, QStringLiteral(".nuvel_"),
                             QStringLiteral(".tmp"), false);
    } catch (const DosyaHatasi& h) {
        throw DosyaHatasi(DosyaHatasi::Tur::Genel, hedef,
                          QStringLiteral("Dosya kopyalanamadı: %1 (%2)").arg(hedef, QString::fromUtf8(h.what())));
    }
}

// Rewrites the file in place, so it keeps its permissions and its other hard links. There is no
// temporary file: once the old content has been cut off, a failure does not bring it back.
void yaz(const QString& hedef, const QByteArray& icerik)
{
    const QByteArray y = yerel(hedef);
    // What stands there is looked at first, so that a device is never even
    // opened; what was opened is looked at again, as the name may have
    // changed in between. Without blocking, a pipe cannot hold the open.
    const platform::GirdiTuru once = platform::girdi_turu(hedef);
    // A link is let through here because O_NOFOLLOW refuses it at the open, where ELOOP gets a
    // message of its own.
    if (once != platform::GirdiTuru::Yok && once != platform::GirdiTuru::Dosya && once != platform::GirdiTuru::Bag)
        duz_dosya_degil(hedef, once);
    // O_TRUNC is left out on purpose: the content is cut off further down, after the opened file
    // has proved to be a regular one.
    const int fd = ::open(y.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                          varsayilan_kip());
    if (fd < 0) {
        const int h = errno;
        if (h == ELOOP)
            throw DosyaHatasi(DosyaHatasi::Tur::Genel, hedef,
                              QStringLiteral("Dosya adında bir bağlantı var, onun üzerinden yazılmaz: ") + hedef);
        // Looks once more, because the entry may have appeared or changed after the first look. If
        // it has vanished again, the message falls back on the type seen first.
        const platform::GirdiTuru simdi = platform::girdi_turu(hedef);
        if (h == EISDIR || h == ENXIO || (simdi != platform::GirdiTuru::Yok && simdi != platform::GirdiTuru::Dosya))
            duz_dosya_degil(hedef, simdi == platform::GirdiTuru::Yok ? once : simdi);
        throw DosyaHatasi(DosyaHatasi::Tur::Genel, hedef,
                          QStringLiteral("Dosya oluşturulamadı: %1 (%2)").arg(hedef, sistem_iletisi(h)));
    }
    struct stat acilan {};
    if (::fstat(fd, &acilan) != 0 || !S_ISREG(acilan.st_mode)) {
        const int h = errno;
        ::close(fd);
        // acilan starts zeroed, so a non-zero mode means fstat succeeded and found something other
        // than a regular file. A zero mode means fstat failed, and then the saved errno is the
        // cause.
        if (acilan.st_mode != 0)
            duz_dosya_degil(hedef, platform::girdi_turu(hedef));
        throw DosyaHatasi(DosyaHatasi::Tur::Genel, hedef,
                          QStringLiteral("Dosya yazılamadı: %1 (%2)").arg(hedef, sistem_iletisi(h)));
    }
    int hata = ::ftruncate(fd, 0) == 0 ? 0 : errno;
    if (!hata)
        hata = hepsini_yaz(fd, icerik);
    if (!hata && ::fsync(fd) != 0)
        hata = errno;
    if (::close(fd) != 0 && !hata)
        hata = errno;
    if (hata)
        throw DosyaHatasi(DosyaHatasi::Tur::Genel, hedef,
                          QStringLiteral("Dosya yazılamadı: %1 (%2)").arg(hedef, sistem_iletisi(hata)));
}

// The counterpart of yaz for named pipes and character devices. Nothing is created, truncated or
// flushed with fsync.
void aygita_yaz(const QString& yol, const QByteArray& icerik)
{
    const platform::GirdiTuru tur = platform::girdi_turu(yol, true);
    if (tur != platform::GirdiTuru::Boru && tur != platform::GirdiTuru::KarakterAygiti)
        throw DosyaHatasi(tur == platform::GirdiTuru::Yok ? DosyaHatasi::Tur::Yok : DosyaHatasi::Tur::Genel, yol,
                          QStringLiteral("Yazılamadı: %1 bir aygıt ya da adlandırılmış boru değil.").arg(yol));
    // Without O_CREAT, a name that has vanished since the look is an error and not a new regular
    // file. With O_NONBLOCK, a pipe that nobody reads fails with ENXIO instead of waiting for a
    // reader.
    const int fd = ::open(yerel(yol).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int h = errno;
        if (h == ENXIO && tur == platform::GirdiTuru::Boru)
            throw DosyaHatasi(DosyaHatasi::Tur::Genel, yol,
                              QStringLiteral("Yazılamadı: %1 adlandırılmış borusunu okuyan yok.").arg(yol));
        throw DosyaHatasi(DosyaHatasi::Tur::Genel, yol,
                          QStringLiteral("Yazılamadı: %1 (%2)").arg(yol, sistem_iletisi(h)));
    }
    struct stat acilan {};
    int hata = ::fstat(fd, &acilan) == 0 ? 0 : errno;
    if (!hata && !S_ISFIFO(acilan.st_mode) && !S_ISCHR(acilan.st_mode)) {
        ::close(fd);
        throw DosyaHatasi(DosyaHatasi::Tur::Genel, yol,
                          QStringLiteral("Yazılamadı: %1 bir aygıt ya da adlandırılmış boru değil.").arg(yol));
    }
    // Opened: from here on the reader sets the pace, as for any pipe.
    const int bayraklar = hata ? -1 : ::fcntl(fd, F_GETFL);
    if (!hata && (bayraklar < 0 || ::fcntl(fd, F_SETFL, bayraklar & ~O_NONBLOCK) != 0))
        hata = errno;
    if (!hata)
        hata = hepsini_yaz(fd, icerik);
    if (::close(fd) != 0 && !hata)
        hata = errno;
    if (hata)
        throw DosyaHatasi(DosyaHatasi::Tur::Genel, yol, QStringLiteral("Yazılamadı: %1 (%2)").arg(yol, sistem_iletisi(hata)));
}

// Recognises a path that leads to the process's own standard output or error, such as /dev/stdout,
// and writes through the descriptor already open. Output so continues at its present position and
// truncates nothing. False means no match, with nothing written.
bool kendi_ciktisina_yaz(const QString& yol, const QByteArray& icerik)
{
    struct stat ad {};
    if (::stat(yerel(yol).constData(), &ad) != 0)
        return false;
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat acik {};
        // Device and inode together identify a file, whatever name led to it. A closed descriptor
        // fails fstat and is passed over.
        if (::fstat(fd, &acik) != 0 || acik.st_dev != ad.st_dev || acik.st_ino != ad.st_ino)
            continue;
        const int hata = hepsini_yaz(fd, icerik);
        if (hata)
            throw DosyaHatasi(DosyaHatasi::Tur::Genel, yol,
                              QStringLiteral("Yazılamadı: %1 (%2)").arg(yol, sistem_iletisi(hata)));
        // Stops at the first match, so content is written once even when both descriptors lead to
        // the same file.
        return true;
    }
    return false;
}

// Replaces an existing target. There is no copying fallback as in tasi_degistirmeden, so a target
// on another file system is reported as an error.
void yerine_tasi(const QString& kaynak, const QString& hedef)
{
    const int hata = yer_degistir(yerel(kaynak), yerel(hedef));
    if (!hata)
        return;
    if (hata == ENOENT && !QFileInfo::exists(kaynak))
        throw DosyaHatasi(DosyaHatasi::Tur::Yok, kaynak, QStringLiteral("Dosya bulunamadı: %1").arg(kaynak));
    throw DosyaHatasi(DosyaHatasi::Tur::Genel, hedef,
                      QStringLiteral("Dosya yerine konamadı: %1 (%2)").arg(hedef, sistem_iletisi(hata)));
}
// Removes a copy that was never put in place; after a successful yerine_koy the name is empty and
// nothing is left to do.
HazirKopya::~HazirKopya()
{
    if (!gecici_.isEmpty())
        ::unlink(gecici_.constData());
}

void HazirKopya::yerine_koy()
{
    // Renamed over the target: an existing target is replaced as a name (a
    // symbolic link is replaced, never written through; a read-only file is
    // replaced like any other).
    if (::rename(gecici_.constData(), yerel(QFileInfo(hedef_).absoluteFilePath()).constData()) != 0) {
        const int h = errno;
        throw DosyaHatasi(DosyaHatasi::Tur::Genel, hedef_,
                          QStringLiteral("Dosya kopyalanamadı: %1 (%2)").arg(hedef_, sistem_iletisi(h)));
    }
    // Cleared only after the rename succeeded. On failure the name stays, so the destructor still
    // removes the temporary file.
    gecici_.clear();
}

// The temporary object lives until the end of the statement, so its destructor cleans up when
// yerine_koy throws.
void kopyala(const QString& kaynak, const QString& hedef) { HazirKopya(kaynak, hedef).yerine_koy(); }

QByteArray oku(const QString& yol) { return duzenli_oku_(yol, DosyaHatasi::Tur::Genel); }

// Asks by path without opening the file, so no read permission on it is needed and its type is not
// checked.
Damga damga(const QString& yol)
{
    struct stat s {};
    if (::stat(yerel(yol).constData(), &s) != 0) {
        const int h = errno;
        if (h == ENOENT || h == ENOTDIR)
            throw DosyaHatasi(DosyaHatasi::Tur::Yok, yol, QStringLiteral("Dosya bulunamadı: %1").arg(yol));
        throw DosyaHatasi(DosyaHatasi::Tur::Genel, yol,
                          QStringLiteral("Dosya bilgisi alınamadı: %1 (%2)").arg(yol, sistem_iletisi(h)));
    }
    return damgasi(s);
}

// Stamp and descriptor come from the same open, so they describe the same file even if the name is
// later given to another one by a rename.
AcikDosya::AcikDosya(const QString& yol) : yol_(yol)
{
    struct stat s {};
    fd_ = duzenli_ac(yol, DosyaHatasi::Tur::Yok, &s);
    damga_ = damgasi(s);
}

AcikDosya::~AcikDosya() { ::close(fd_); }

// Reads exactly n bytes or returns false. From a file of 10 bytes, konum 8 and n 4 get 2 bytes,
// then 0, and so false, with those 2 bytes already in hedef. pread leaves the file position alone,
// so calls don't disturb each other.
bool AcikDosya::oku(int64_t konum, void* hedef, int64_t n) const
{
    if (konum < 0 || n < 0)
        return false;
    auto* p = static_cast<char*>(hedef);
    while (n > 0) {
        const ssize_t k = ::pread(fd_, p, static_cast<size_t>(n), static_cast<off_t>(konum));
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0)
            return false;
        p += k;
        konum += k;
        n -= k;
    }
    return true;
}

QByteArray AcikDosya::hepsi() const
{
    // Reading moves the descriptor's position, so without going back to the start a second call
    // would return nothing.
    if (::lseek(fd_, 0, SEEK_SET) < 0) {
        const int h = errno;
        throw DosyaHatasi(DosyaHatasi::Tur::Genel, yol_,
                          QStringLiteral("Dosya okunamadı: %1 (%2)").arg(yol_, sistem_iletisi(h)));
    }
    return kalani_oku(fd_, yol_, damga_.boyut);
}

// Feeds the hash piece by piece, so memory use doesn't grow with the file; the result equals
// sha256 of the same bytes.
QString sha256_dosya(const QString& yol)
{
    struct Kapat {
        int fd;
        ~Kapat() { ::close(fd); }
    } kapat{duzenli_ac(yol, DosyaHatasi::Tur::Genel)};
    QCryptographicHash h(QCryptographicHash::Sha256);
    parca_parca_oku(kapat.fd, yol, [&](const char* p, qsizetype n) { h.addData(QByteArrayView(p, n)); });
    return QString::fromLatin1(h.result().toHex());
}

// Gives 64 lowercase hex digits, also for empty input; kisa_ad uses the first GECICI_OZET of them.
QString sha256(const QByteArray& bayt)
{
    return QString::fromLatin1(QCryptographicHash::hash(bayt, QCryptographicHash::Sha256).toHex());
}

namespace test {
// Affects the callers of yer_degistir: atomik_yaz, atomik_akis_yaz and yerine_tasi.
// HazirKopya::yerine_koy calls rename itself and is not reached. Passing an empty function
// restores the real rename.
void yer_degistir_ayarla(std::function<int(const QByteArray&, const QByteArray&)> f)
{
    yer_degistir_kancasi() = std::move(f);
}
}  // namespace test

}  // namespace nv::dosya
