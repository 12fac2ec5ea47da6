// The smoke test: its runner and report, steps 1-3, and the built program's
// --duman run.
#include <QApplication>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <QElapsedTimer>
#include <QThread>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <future>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "aile_deneme.h"
#include "kurulum/duman.h"
#include "nv/dosya.h"
#include "nv/nv.h"
#include "nv/platform.h"
#include "nv/sozluk_bag.h"
#include "nv/taslak.h"
#include "ortak.h"

using namespace nv;
using json::Deger;
namespace dm = nv::kurulum::duman;

namespace {

// Set at build time. aileyi_sifirla() names this folder in TS_NUVEL_AILE; tests that damage files
// first copy it to `kopya`, so the source folder stays intact.
const QString PAKET_AILE = QStringLiteral(NV_AILE_PAKET);
// The digest list inside a family folder. It opens with a "# " heading; the lines the tests edit
// read "name sha256 " followed by 64 lower-case hex digits.
const QString LISTE = QStringLiteral("SOZLUK_KAYNAK.txt");

// The report of a run of `tablo` and the runner's result.
struct Kosu {
    // The tests expect 0 or 1 from the runner, so -1 can only mean that no result was stored.
    int sonuc = -1;
    QByteArray bayt;
    Deger rapor;
};

Kosu kos(const std::vector<dm::Adim>& tablo)
{
    // The folder and the report in it are deleted when this function returns, so the bytes and the
    // parsed tree have to be taken into `k` before that.
    QTemporaryDir yer;
    const QString yol = yer.filePath(QStringLiteral("rapor.json"));
    Kosu k;
    k.sonuc = dm::calistir(tablo, yol);
    k.bayt = ortak::dosya_oku(yol);
    k.rapor = json::oku(k.bayt);
    return k;
}

// Whole milliseconds vary from run to run: they become 0 for comparing bytes.
QByteArray sure_sifir(QByteArray b)
{
    // The opening quote is part of the pattern, so only whole key names match: "toplam_ms": 37
    // becomes "toplam_ms": 0, while a key merely ending in "ms" is left alone.
    static const QRegularExpression ms(QStringLiteral("\"(ms|toplam_ms)\": [0-9]+"));
    // Without the multiline option ^ matches only at the start of the text, so just the report's
    // first key is masked and a "surum" deeper in the tree is still compared. The masking lets the
    // expected file outlive a change of version.
    static const QRegularExpression surum(QStringLiteral("^\\{\r\n \"surum\": \"[^\"]*\""));
    QString s = QString::fromUtf8(b);
    s.replace(ms, QStringLiteral("\"\\1\": 0"));
    s.replace(surum, QStringLiteral("{\r\n \"surum\": \"X\""));
    return s.toUtf8();
}

// The error a body raises: its type, its text; empty type when it returns.
struct Hata {
    // One of "denetim", "dosya yok", "dosya", "aile" or "diger". The data rows of paket() name
    // their expected error with these same words.
    QString tur;
    QString metin;
    Deger ek;
};

Hata govde(const std::function<Deger()>& is_)
{
    Hata h;
    // Handlers are tried from top to bottom, so the one for std::exception must stay last; placed
    // earlier, it would take any type derived from it and report "diger".
    try {
        h.ek = is_();
    } catch (const dm::DenetimHatasi& e) {
        h.tur = QStringLiteral("denetim");
        h.metin = e.metin();
    } catch (const dosya::DosyaHatasi& e) {
        // A missing file gets a word of its own, so that paket() can tell an absent list ("dosya
        // yok") from one that is there but is not UTF-8 ("dosya").
        h.tur = e.tur() == dosya::DosyaHatasi::Tur::Yok ? QStringLiteral("dosya yok") : QStringLiteral("dosya");
        h.metin = QString::fromUtf8(e.what());
    } catch (const sozluk_bag::AileHatasi& e) {
        h.tur = QStringLiteral("aile");
        h.metin = e.ileti();
    } catch (const std::exception& e) {
        h.tur = QStringLiteral("diger");
        h.metin = QString::fromUtf8(e.what());
    }
    return h;
}

// Makes `hedef` an exact copy of `kaynak`. A QVERIFY that fails in here returns only from this
// helper: the test is marked as failed, but its caller runs on.
void klasor_kopyala(const QString& kaynak, const QString& hedef)
{
    // The target is emptied first because QFile::copy refuses to overwrite an existing file, and
    // because files left damaged by the previous data row must not survive into the next.
    QVERIFY(QDir(hedef).removeRecursively());
    QDirIterator it(kaynak, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString yol = it.next();
        // The path below `kaynak` is kept: kaynak/a/b.json goes to hedef/a/b.json. The iterator
        // yields files only, so the folder a/ has to be made before the copy.
        const QString karsi = QDir(hedef).filePath(QDir(kaynak).relativeFilePath(yol));
        QVERIFY(QDir().mkpath(QFileInfo(karsi).absolutePath()));
        QVERIFY(QFile::copy(yol, karsi));
    }
}

// Gives each step record as one string of its keys, such as "ad,tamam,ms,ek", so that a single
// comparison checks the names, their order and the number of records.
QStringList kayit_anahtarlari(const Deger& rapor)
{
    QStringList l;
    for (const Deger& k : rapor.at("adimlar"))
        l << ortak::anahtarlar(k).join(QLatin1Char(','));
    return l;
}

// The temporary folders that runs of the driver left in `yer`. The fixed part of the name holds
// letters outside ASCII, so these tests also take such a path through the whole run.
QStringList klasorler(const QString& yer)
{
    return QDir(yer).entryList({QStringLiteral("nv_duman_İĞŞ_*")}, QDir::Dirs | QDir::NoDotAndDotDot);
}

// The day logs of a run's temporary folder, joined.
QString gunlukler(const QString& gecici)
{
    QString s;
    const QDir d(QDir(gecici).filePath(QStringLiteral("gunluk")));
    for (const QString& ad : d.entryList({QStringLiteral("*.log")}, QDir::Files))
        s += QString::fromUtf8(ortak::dosya_oku(d.filePath(ad)));
    return s;
}

}  // namespace

// QtTest runs the private slots in the order they are declared and calls init() before each one,
// and before each data row. The tests share process-wide state: the environment, the overrides in
// sozluk_bag::test, the files at `kopya` and the template folder. init() resets only the first two
// in part, through aileyi_sifirla(); a test that needs certain files in the folders puts them
// there itself.
class DumanTest : public QObject {
    Q_OBJECT

    AileDeneme deneme{QStringLiteral(NV_AILE_DENEME)};
    QString kopya;  // the family folder beside the executable

    // Drops both overrides, points TS_NUVEL_AILE at the package's folder and clears what was set
    // on `deneme`. sifirla() comes after the new settings, as it does in gelistirme() and paket();
    // keep that order when adding a setting.
    void aileyi_sifirla()
    {
        sozluk_bag::test::bilesen_yolu(std::nullopt);
        sozluk_bag::test::derlenmis(std::nullopt);
        qputenv("TS_NUVEL_AILE", PAKET_AILE.toUtf8());
        sozluk_bag::test::sifirla();
        deneme.temizle();
    }

    // Rewrites the list line of `ad` with the digest of its present bytes.
    void ozeti_yenile(const QString& ad)
    {
        // The file itself must be written before this is called, since the digest is taken from
        // its bytes on disk. The name is escaped so that its dot matches only a dot, and (?m) lets
        // ^ and $ match at each line.
        const QString liste = QDir(kopya).filePath(LISTE);
        QString metin = QString::fromUtf8(ortak::dosya_oku(liste));
        const QRegularExpression satir(QStringLiteral("(?m)^") + QRegularExpression::escape(ad)
                                       + QStringLiteral(" sha256 [0-9a-f]{64}$"));
        // A replace without a match would change nothing and say nothing, and the test would go on
        // with a stale digest.
        QVERIFY(metin.contains(satir));
        metin.replace(satir, ad + QStringLiteral(" sha256 ") + dosya::sha256_dosya(QDir(kopya).filePath(ad)));
        ortak::dosya_yaz(liste, metin.toUtf8());
    }

private slots:
    void initTestCase()
    {
        kopya = QDir(platform::program_klasoru()).filePath(QStringLiteral("veri/aile"));
        ortak::klasoru_kopyala(QStringLiteral(NV_PAKET_TASLAKLAR), taslak::KLASOR());
    }

    // Runs before every test function and every data row, so no row inherits the overrides of the
    // one before it.
    void init() { aileyi_sifirla(); }
    void cleanupTestCase() { aileyi_sifirla(); }

    // ------------------------------------------------------------ runner and report

    void rapor_baytlari()
    {
        // Between them the two steps cover what the writer must format: letters outside ASCII, a
        // slash, whole and fractional numbers, an empty list, an empty record, a boolean and a
        // step that returns nothing.
        const Kosu k = kos({
            {QStringLiteral("İĞŞ adımı ç"),
             [] {
                 return ortak::js("{'yol': 'C:/İĞŞ/çöü.txt', 'sayilar': [1, 2.5], 'bos_liste': [], "
                                  "'bos_kayit': {}, 'evet': true}");
             }},
            {QStringLiteral("boş"), [] { return Deger(); }},
        });
        QCOMPARE(k.sonuc, 0);
        QCOMPARE(sure_sifir(k.bayt), ortak::dosya_oku(QStringLiteral(NV_TEST_VERI "/duman/rapor.json")));
        // sure_sifir() has replaced the version with X in the byte comparison, so its real value
        // is checked here, and the type of the masked total time below.
        QCOMPARE(json::q(k.rapor.at("surum").get<std::string>()), SURUM);
        QVERIFY(k.rapor.at("toplam_ms").is_number_integer());
    }

    // A symbolic link at the report's name that leads to no device or pipe
    // (to a file, or nowhere) is neither written through nor replaced: the
    // report is refused with a sentence; link and file stay as they were.
    void rapor_bagdan_yazmaz_data()
    {
        QTest::addColumn<bool>("hedefi_var");
        QTest::newRow("dosyaya bağlantı") << true;
        QTest::newRow("hedefi olmayan bağlantı") << false;
    }
    void rapor_bagdan_yazmaz()
    {
        QFETCH(bool, hedefi_var);
        QTemporaryDir yer;
        const QString kurban = yer.filePath(QStringLiteral("kurban.txt"));
        if (hedefi_var)
            ortak::dosya_yaz(kurban, "dokunulmaz");
        const QString rapor = yer.filePath(QStringLiteral("rapor.json"));
        QVERIFY(QFile::link(kurban, rapor));
        // The runner throws here instead of returning a result: a report that cannot be written is
        // not the failure of a step, which would give 1.
        const auto h = ortak::hatasi<dosya::DosyaHatasi>(
            [&] { dm::calistir({{QStringLiteral("boş"), [] { return Deger(); }}}, rapor); });
        QVERIFY(h);
        QVERIFY2(QString::fromUtf8(h->what()).startsWith(QStringLiteral("Duman raporu yazılamadı: ") + rapor),
                 h->what());
        QVERIFY(QString::fromUtf8(h->what()).contains(QStringLiteral("sembolik bağlantı")));
        QCOMPARE(QFileInfo(rapor).symLinkTarget(), kurban);
        QCOMPARE(QFileInfo::exists(kurban), hedefi_var);
        if (hedefi_var)
            QCOMPARE(ortak::dosya_oku(kurban), QByteArray("dokunulmaz"));
        // Counts what is left in the folder: link and target make 2, a dangling link alone 1. A
        // temporary file left by the refused write would raise the number. QDir::System is needed
        // for the dangling link to be listed at all.
        QCOMPARE(QDir(yer.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(),
                 hedefi_var ? 2 : 1);
    }

    // A pipe at the report's name, itself or behind a link (as /dev/stdout
    // leads to the process's output), is written into: the reader gets the
    // report and the pipe stays. A pipe nobody reads is refused at once.
    void rapor_boruya_data()
    {
        QTest::addColumn<bool>("bagla");
        QTest::addColumn<bool>("okuyan");
        QTest::newRow("boru") << false << true;
        QTest::newRow("boruya bağlantı") << true << true;
        QTest::newRow("okuyanı olmayan boru") << false << false;
    }
    void rapor_boruya()
    {
        QFETCH(bool, bagla);
        QFETCH(bool, okuyan);
        QTemporaryDir yer;
        const QString boru = yer.filePath(QStringLiteral("boru"));
        QCOMPARE(::mkfifo(QFile::encodeName(boru).constData(), 0600), 0);
        QString rapor = boru;
        if (bagla) {
            rapor = yer.filePath(QStringLiteral("rapor.json"));
            QVERIFY(QFile::link(boru, rapor));
        }
        // The reader: holds the pipe open (without waiting for a writer) and
        // reads until the writer closes it.
        const int fd = okuyan ? ::open(QFile::encodeName(boru).constData(), O_RDONLY | O_NONBLOCK) : -1;
        // With no reader wanted fd is -1 on purpose; otherwise the open must have worked, or the
        // runner would meet a pipe that nobody reads.
        QVERIFY(!okuyan || fd >= 0);
        // The reading runs in its own thread because the runner writes from this one. If a check
        // below returns early, the future's destructor still waits for the thread to end.
        auto okunan = std::async(std::launch::async, [fd] {
            QByteArray b;
            if (fd < 0)
                return b;
            char tampon[4096];
            // `bos` counts the idle rounds: 1000 rounds of 10 ms let the reader give up after
            // about 10 s in place of hanging when nothing is ever written.
            for (int bos = 0; bos < 1000;) {
                const ssize_t n = ::read(fd, tampon, sizeof tampon);
                if (n > 0) {
                    b.append(tampon, n);
                    continue;
                }
                // A read of 0 means that no writer has the pipe open, which is true before the
                // runner opens it as well as after it closes it. Only once bytes have come does it
                // mean the end. A read of -1, a writer with nothing sent yet, counts as idle.
                if (n == 0 && !b.isEmpty())
                    break;
                ++bos;
                QThread::msleep(10);
            }
            ::close(fd);
            return b;
        });
        QElapsedTimer t;
        t.start();
        int sonuc = -1;
        QString hata;
        try {
            sonuc = dm::calistir({{QStringLiteral("boş"), [] { return Deger(); }}}, rapor);
        } catch (const dosya::DosyaHatasi& h) {
            hata = QString::fromUtf8(h.what());
        }
        // A plain open for writing on a pipe without a reader blocks until one appears; the limit
        // of one second shows that the refusal comes without such a wait.
        QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
        // get() waits for the reader to see the writer close, so `b` is the whole report and not a
        // first part of it.
        const QByteArray b = okunan.get();
        if (okuyan) {
            QCOMPARE(sonuc, 0);
            QVERIFY(json::oku(b).at("tamam").get<bool>());
            QVERIFY(b.startsWith("{\r\n"));
        } else {
            QVERIFY2(hata.contains(QStringLiteral("okuyan yok")), qPrintable(hata));
        }
        // Looks at the node itself: had the report been written beside it and moved into place, an
        // ordinary file would stand here now.
        QCOMPARE(platform::girdi_turu(boru), platform::GirdiTuru::Boru);
        QCOMPARE(QFileInfo(rapor).isSymLink(), bagla);
    }

    // A device at the report's name, behind a link (/dev/null here): written
    // into, never replaced.
    void rapor_aygita()
    {
        QTemporaryDir yer;
        const QString rapor = yer.filePath(QStringLiteral("rapor.json"));
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), rapor));
        QCOMPARE(dm::calistir({{QStringLiteral("boş"), [] { return Deger(); }}}, rapor), 0);
        QCOMPARE(QFileInfo(rapor).symLinkTarget(), QStringLiteral("/dev/null"));
        // Checked apart from the link because a run as root has the rights to replace the device
        // node itself.
        QCOMPARE(platform::girdi_turu(QStringLiteral("/dev/null")), platform::GirdiTuru::KarakterAygiti);
    }

    // The process's own output sent to a file, named by a link to it
    // (/dev/stdout, /proc/self/fd/1): the report goes into that output, the
    // file stays the same file and the link stays. A link to the same file
    // from elsewhere is still refused (rapor_bagdan_yazmaz).
    void rapor_kendi_ciktisina_data()
    {
        QTest::addColumn<QString>("rapor");
        QTest::newRow("/dev/stdout") << QStringLiteral("/dev/stdout");
        QTest::newRow("/proc/self/fd/1") << QStringLiteral("/proc/self/fd/1");
    }
    void rapor_kendi_ciktisina()
    {
        QFETCH(QString, rapor);
        QTemporaryDir yer;
        const QString cikti = yer.filePath(QStringLiteral("cikti.json"));
        const int fd = ::open(QFile::encodeName(cikti).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        QVERIFY(fd >= 0);
        // The inode is noted before the run and compared after it: a file replaced by a new one of
        // the same name would have another number.
        struct stat once {};
        QCOMPARE(::fstat(fd, &once), 0);
        // Test output still in the buffer would otherwise be written after the switch and land in
        // cikti.json ahead of the report.
        std::fflush(stdout);
        // Keeps the real output open under another number for the way back. Until it is restored
        // no QVERIFY may run: a failing one would return and leave the rest of the test run
        // writing into the file.
        const int asil = ::dup(STDOUT_FILENO);
        ::dup2(fd, STDOUT_FILENO);
        ::close(fd);
        int sonuc = -1;
        QString hata;
        // The exception is held as text for the same reason: it must not leave the function while
        // descriptor 1 still points at the file.
        try {
            sonuc = dm::calistir({{QStringLiteral("boş"), [] { return Deger(); }}}, rapor);
        } catch (const std::exception& h) {
            hata = QString::fromUtf8(h.what());
        }
        std::fflush(stdout);
        ::dup2(asil, STDOUT_FILENO);
        ::close(asil);
        QVERIFY2(hata.isEmpty(), qPrintable(hata));
        QCOMPARE(sonuc, 0);
        // The file has to hold the report and nothing else, since stray output before or after it
        // would fail the start check or the parse.
        const QByteArray b = ortak::dosya_oku(cikti);
        QVERIFY(b.startsWith("{\r\n"));
        QVERIFY(json::oku(b).at("tamam").get<bool>());
        struct stat sonra {};
        QCOMPARE(::stat(QFile::encodeName(cikti).constData(), &sonra), 0);
        QCOMPARE(sonra.st_ino, once.st_ino);
        QVERIFY(QFileInfo(rapor).isSymLink());
    }

    // The process's own output is a terminal or a pipe that it may not open
    // by name (a terminal of another user, as after su; here the node's mode
    // shuts everyone out, and a root run drops to uid 65534 in the child):
    // the report named by /dev/stdout goes through the open descriptor.
    void rapor_acilamayan_kendi_ciktisina_data()
    {
        QTest::addColumn<bool>("ucbirim");
        QTest::newRow("uçbirim") << true;
        QTest::newRow("boru") << false;
    }
    void rapor_acilamayan_kendi_ciktisina()
    {
        QFETCH(bool, ucbirim);
        QTemporaryDir yer;
        // `okuyan` is the end this test reads from; `cikis` is the end that becomes the child's
        // standard output.
        int okuyan = -1, cikis = -1;
        QString dugum;
        if (ucbirim) {
            // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test
            // process.
            okuyan = ::posix_openpt(O_RDWR | O_NOCTTY);
            QVERIFY(okuyan >= 0);
            QCOMPARE(::grantpt(okuyan), 0);
            QCOMPARE(::unlockpt(okuyan), 0);
            dugum = QString::fromLocal8Bit(::ptsname(okuyan));
            cikis = ::open(QFile::encodeName(dugum).constData(), O_RDWR | O_NOCTTY);
            QVERIFY(cikis >= 0);
            // Bytes as written, no line-end translation.
            termios t {};
            // A terminal's usual output processing turns LF into CR LF, so the report's CR LF
            // would arrive as CR CR LF and fail the check for "{\r\n".
            QCOMPARE(::tcgetattr(cikis, &t), 0);
            ::cfmakeraw(&t);
            QCOMPARE(::tcsetattr(cikis, TCSANOW, &t), 0);
        } else {
            dugum = yer.filePath(QStringLiteral("boru"));
            QCOMPARE(::mkfifo(QFile::encodeName(dugum).constData(), 0600), 0);
            // The reading end must be opened first: with O_NONBLOCK, opening a pipe for writing
            // fails at once while nobody has it open for reading.
            okuyan = ::open(QFile::encodeName(dugum).constData(), O_RDONLY | O_NONBLOCK);
            QVERIFY(okuyan >= 0);
            cikis = ::open(QFile::encodeName(dugum).constData(), O_WRONLY | O_NONBLOCK);
            QVERIFY(cikis >= 0);
        }
        // Permissions are checked when a file is opened, so the two descriptors above go on
        // working while any later open by name is refused. Root is exempt from that check, which
        // is why the child gives up root.
        QCOMPARE(::chmod(QFile::encodeName(dugum).constData(), 0), 0);
        int hata_borusu[2];
        // Carries the text of an exception from the child to this process, because the child's
        // standard output is taken by the report.
        QCOMPARE(::pipe(hata_borusu), 0);
        // fork() copies the buffer of stdout too; emptied here, it cannot bring old test output
        // into the child's report.
        std::fflush(stdout);
        const pid_t cocuk = ::fork();
        QVERIFY(cocuk >= 0);
        // The child must leave through _exit on every path. A return would run the destructor of
        // `yer`, which deletes the parent's folder, and carry on with the tests in a second
        // process. Its codes are the runner's 0 or 1, 3 for an exception and 4 when root could not
        // be given up.
        if (cocuk == 0) {
            ::close(hata_borusu[0]);
            ::dup2(cikis, STDOUT_FILENO);
            // Groups and group id go first: after setuid the process is no longer root and may not
            // change them. A run that is not root skips all three calls.
            if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(4);
            int sonuc = 3;
            try {
                sonuc = dm::calistir({{QStringLiteral("boş"), [] { return Deger(); }}}, QStringLiteral("/dev/stdout"));
            } catch (const std::exception& h) {
                const ssize_t n = ::write(hata_borusu[1], h.what(), std::strlen(h.what()));
                Q_UNUSED(n);
            }
            ::_exit(sonuc);
        }
        ::close(hata_borusu[1]);
        ::close(cikis);
        // What reaches the other end, until the child is done and a whole
        // report has come (generous limits: a busy machine is slow).
        QByteArray gelen;
        int durum = -1;
        QElapsedTimer t, bittiginden;
        t.start();
        bool bitti = false;
        // Three ways out: 30 s in all, 2 s after the child's end without a complete report, or the
        // break below. The extra 2 s are for bytes still on their way when the child is already
        // gone.
        while (t.elapsed() < 30000 && !(bitti && bittiginden.elapsed() > 2000)) {
            pollfd p{okuyan, POLLIN, 0};
            // The wait of 100 ms lets the loop return regularly to waitpid. POLLIN is tested on
            // its own because poll also reports a closed other end, when there may be nothing to
            // read.
            if (::poll(&p, 1, 100) > 0 && (p.revents & POLLIN)) {
                char tampon[4096];
                const ssize_t n = ::read(okuyan, tampon, sizeof tampon);
                if (n > 0)
                    gelen.append(tampon, n);
            }
            // `bitti` also guards the call: once the child has been collected, a second waitpid
            // for it would fail.
            if (!bitti && ::waitpid(cocuk, &durum, WNOHANG) == cocuk) {
                bitti = true;
                bittiginden.start();
            }
            // A last "}" is not enough by itself, since a read can stop right after the brace of
            // an inner record; the child must have ended as well.
            if (bitti && gelen.endsWith('}'))
                break;
        }
        // On a timeout the child is killed and collected, so that no process outlives the test;
        // the check of `bitti` below then reports the failure.
        if (!bitti) {
            ::kill(cocuk, SIGKILL);
            ::waitpid(cocuk, &durum, 0);
        }
        QByteArray hata;
        char tampon[4096];
        // The loop ends when read returns 0, which needs every writing end closed: this process
        // closed its own after the fork, and the child's went with the child.
        for (ssize_t n; (n = ::read(hata_borusu[0], tampon, sizeof tampon)) > 0;)
            hata.append(tampon, n);
        ::close(hata_borusu[0]);
        ::close(okuyan);
        QVERIFY2(bitti, "the child did not end within 30 s");
        // Comes before the exit code so that a failure shows the child's own error text and not
        // just the number 3.
        QVERIFY2(hata.isEmpty(), hata.constData());
        QVERIFY(WIFEXITED(durum));
        QCOMPARE(WEXITSTATUS(durum), 0);
        QVERIFY2(gelen.startsWith("{\r\n"), gelen.left(200).constData());
        QVERIFY(json::oku(gelen).at("tamam").get<bool>());
    }

    void hatali_adim()
    {
        bool calisti = false;
        const Kosu k = kos({
            {QStringLiteral("bir"),
             []() -> Deger {
                 try {
                     // Builds an error with a cause inside it. The report must hold both, the
                     // cause first and indented, then the outer error.
                     throw std::invalid_argument("iç neden");
                 } catch (...) {
                     std::throw_with_nested(std::runtime_error("dış hata"));
                 }
             }},
            {QStringLiteral("iki"),
             []() -> Deger {
                 DUMAN_DENETLE_M(1 + 1 == 3, QStringLiteral("denetim metni"));
                 return Deger();
             }},
            {QStringLiteral("üç"),
             [&calisti] {
                 calisti = true;
                 return Deger(3);
             }},
        });
        // The result says that something failed, not how often: two of the three steps fail here
        // and it is still 1. The third step must have run all the same.
        QCOMPARE(k.sonuc, 1);
        QVERIFY(calisti);
        QCOMPARE(k.rapor.at("tamam").get<bool>(), false);
        // A failed record carries "hata" where one that passed carries "ek"; the other keys and
        // their order are the same.
        QCOMPARE(kayit_anahtarlari(k.rapor),
                 QStringList({"ad,tamam,ms,hata", "ad,tamam,ms,hata", "ad,tamam,ms,ek"}));
        const Deger& a = k.rapor.at("adimlar");
        QCOMPARE(a[0].at("tamam").get<bool>(), false);
        QVERIFY(a[0].at("ms").is_number_integer());
        const QString bir = json::q(a[0].at("hata").get<std::string>());
        QCOMPARE(bir, QStringLiteral("  neden: std::invalid_argument: iç neden\n"
                                     "std::runtime_error: dış hata\n"));
        const QString iki = json::q(a[1].at("hata").get<std::string>());
        // The file name is fixed but the line number is matched by a pattern, so that edits above
        // the failing check do not break this test.
        QVERIFY2(iki.contains(QRegularExpression(QStringLiteral("test_duman\\.cpp:[0-9]+\n"))), qPrintable(iki));
        QVERIFY(iki.endsWith(QStringLiteral("nv::kurulum::duman::DenetimHatasi: denetim metni\n")));
        QCOMPARE(a[2].at("ek"), Deger(3));
    }

    void kesme_data()
    {
        QTest::addColumn<QString>("ileti");
        QTest::addColumn<QString>("beklenen");
        // This prefix has 20 characters and the runner adds a line end, so the row names count the
        // whole text: 20 + 3979 + 1 = 4000 and 20 + 179 + 1 = 200. The first is cut to its last
        // 1500 characters, the second stays whole, prefix included.
        const QString bas = QStringLiteral("std::runtime_error: ");
        const QString uzun = QString(2000, QLatin1Char('x')) + QString(1979, QChar(0x15F));  // ş
        QTest::newRow("4000") << uzun << (bas + uzun + QLatin1Char('\n')).right(1500);
        const QString kisa = QString(179, QChar(0x130));
        QTest::newRow("200") << kisa << bas + kisa + QLatin1Char('\n');
        const QString yuz = QString::fromUcs4(U"\U0001F600");
        // The limit counts code points, not UTF-16 units. The emoji, 1498 letters and the line end
        // make exactly 1500, so the emoji stays, although the text takes 1501 units.
        const QString bmp_disi = QString(3000, QLatin1Char('a')) + yuz + QString(1498, QLatin1Char('b'));
        QTest::newRow("BMP dışı sınırda") << bmp_disi << yuz + QString(1498, QLatin1Char('b')) + QLatin1Char('\n');
        // One letter more, and 1499 letters with the line end already fill the 1500; the emoji
        // must go as a whole, with no half of its surrogate pair left at the front.
        const QString tasan = QString(3000, QLatin1Char('a')) + yuz + QString(1499, QLatin1Char('b'));
        QTest::newRow("BMP dışı dışarıda") << tasan << QString(1499, QLatin1Char('b')) + QLatin1Char('\n');
    }
    void kesme()
    {
        QFETCH(QString, ileti);
        QFETCH(QString, beklenen);
        const Kosu k = kos({{QStringLiteral("kes"), [ileti]() -> Deger { throw std::runtime_error(ileti.toStdString()); }}});
        const QString hata = json::q(k.rapor.at("adimlar")[0].at("hata").get<std::string>());
        QCOMPARE(hata, beklenen);
        // toUcs4 gives one element per code point; size() on the QString would count the emoji
        // twice.
        QVERIFY(hata.toUcs4().size() <= 1500);
    }

    void yuvarla_data()
    {
        QTest::addColumn<double>("deger");
        QTest::addColumn<qint64>("sonuc");
        QTest::newRow("0.4") << 0.4 << qint64(0);
        QTest::newRow("1.5") << 1.5 << qint64(2);
        // A half goes to the even neighbour. This row tells the rule from rounding halves up,
        // which would give 3; 1.5 and 3.5 give 2 and 4 under both.
        QTest::newRow("2.5") << 2.5 << qint64(2);
        QTest::newRow("3.5") << 3.5 << qint64(4);
    }
    void yuvarla()
    {
        QFETCH(double, deger);
        QFETCH(qint64, sonuc);
        QCOMPARE(dm::yuvarla(deger), sonuc);
    }

    // Reads only the names and runs no step. A step that is added or removed must change this list
    // and the count of 9 in program().
    void adim_adlari()
    {
        dm::Baglam b;
        QStringList adlar;
        for (const dm::Adim& a : dm::adimlar(b))
            adlar << a.ad;
        QCOMPARE(adlar, QStringList({"sürüm ve aile sözlüğü", "Türkçe çeviri", "taslaklar", "örnek belge kaydet + aç",
                                     "PDF TR + EN", "docx TR", "yayımla + fark", "bağlar", "pencere"}));
    }

    // ------------------------------------------------------------ step 1

    void gelistirme()
    {
        // The development build never reads the digest list, even when it is absent.
        klasor_kopyala(PAKET_AILE, kopya);
        // With the list gone, any attempt to read it would end in "dosya yok", as the last row of
        // paket() shows, so an empty `tur` proves that it was not read.
        QVERIFY(QFile::remove(QDir(kopya).filePath(LISTE)));
        qputenv("TS_NUVEL_AILE", kopya.toUtf8());
        sozluk_bag::test::derlenmis(false);
        sozluk_bag::test::sifirla();
        const Hata h = govde(dm::surum_ve_sozluk);
        QVERIFY2(h.tur.isEmpty(), qPrintable(h.metin));
        // There is no "kopya" key here: that entry appears only when the digests were compared, as
        // paket() expects.
        QCOMPARE(ortak::anahtarlar(h.ek), QStringList({"surum", "derlenmis", "aile", "sozluk"}));
        QCOMPARE(h.ek.at("derlenmis"), Deger(false));
        QCOMPARE(json::q(h.ek.at("aile").get<std::string>()), kopya);
    }

    // `durum` picks the damage in the switch of paket(), and `tur` is the kind of error govde()
    // should give, empty when the step must pass. An empty `metin` beside a `tur` means that the
    // text is not compared.
    void paket_data()
    {
        QTest::addColumn<int>("durum");
        QTest::addColumn<QString>("tur");
        QTest::addColumn<QString>("metin");
        QTest::newRow("başlık, boş satır, CR LF") << 0 << QString() << QString();
        // The same digest in capital letters is refused: the comparison is exact to the letter
        // case.
        QTest::newRow("büyük harfli özet") << 1 << QStringLiteral("denetim") << QString();
        QTest::newRow("değişmiş dosya") << 2 << QStringLiteral("denetim")
                                        << QStringLiteral("sözlük kopyası bozuk: birimler.json");
        QTest::newRow("listelenen dosya yok") << 3 << QStringLiteral("dosya yok") << QString();
        QTest::newRow("bileşen okuyamıyor") << 4 << QStringLiteral("aile") << QString();
        QTest::newRow("surum yok") << 5 << QString() << QString();
        QTest::newRow("liste UTF-8 değil") << 6 << QStringLiteral("dosya") << QString();
        QTest::newRow("liste yok") << 7 << QStringLiteral("dosya yok") << QString();
    }
    void paket()
    {
        QFETCH(int, durum);
        QFETCH(QString, tur);
        QFETCH(QString, metin);
        klasor_kopyala(PAKET_AILE, kopya);
        const QString liste = QDir(kopya).filePath(LISTE);
        // `l` holds the list through the switch and is written back after it, so a case may change
        // either `l` or the files of the copy.
        QByteArray l = ortak::dosya_oku(liste);
        QVERIFY(l.startsWith("# "));
        // The edits below rely on this shape of the list; if the package's list changes, the test
        // stops here and not at a puzzling error further down.
        QCOMPARE(l.count('\n'), 7);
        switch (durum) {
        case 0:
            // CR LF line ends, and a blank line after the heading.
            l.replace("\n", "\r\n");
            l.insert(l.indexOf("\r\n") + 2, "\r\n");
            break;
        case 1: {
            QRegularExpression r(QStringLiteral("(terimler\\.json sha256 )([0-9a-f]{64})"));
            QString s = QString::fromUtf8(l);
            const auto m = r.match(s);
            s.replace(m.capturedStart(2), 64, m.captured(2).toUpper());
            l = s.toUtf8();
            break;
        }
        case 2: {
            QFile f(QDir(kopya).filePath(QStringLiteral("birimler.json")));
            QVERIFY(f.open(QIODevice::Append));
            // A line end after the last brace leaves the JSON valid, so the digest alone can give
            // the damage away.
            f.write("\n");
            break;
        }
        case 3:
            QVERIFY(QFile::remove(QDir(kopya).filePath(QStringLiteral("aile_sozluk.h"))));
            break;
        case 4:
            // This file no longer matches its digest either, yet the row expects "aile" and not
            // "denetim": the component's failure to read it has to surface before any digest
            // mismatch.
            ortak::dosya_yaz(QDir(kopya).filePath(QStringLiteral("terimler.json")), "{");
            break;
        case 5: {
            const QString yol = QDir(kopya).filePath(QStringLiteral("kapak_alanlari.json"));
            Deger d = json::oku(ortak::dosya_oku(yol));
            QVERIFY(d.contains("surum"));
            d.erase("surum");
            ortak::dosya_yaz(yol, json::yaz_bayt(d));
            // The digest is renewed so that the missing "surum" is the only difference. The step
            // must then pass and give null for this file.
            ozeti_yenile(QStringLiteral("kapak_alanlari.json"));
            // ozeti_yenile() changed the list on disk, so `l` is read again; otherwise the write
            // after the switch would put the old digest back.
            l = ortak::dosya_oku(liste);
            break;
        }
        case 6:
            // The byte FF occurs nowhere in valid UTF-8, so the list exists but cannot be decoded.
            l.append("\xff\n");
            break;
        case 7:
            // Emptying `l` keeps the write after the switch from creating the list again.
            l.clear();
            QVERIFY(QFile::remove(liste));
            break;
        }
        if (!l.isEmpty())
            ortak::dosya_yaz(liste, l);
        sozluk_bag::test::derlenmis(true);
        sozluk_bag::test::sifirla();
        // init() left TS_NUVEL_AILE pointing at the package's folder, so this shows that a
        // compiled build takes the folder beside the executable over the one in the variable.
        QCOMPARE(sozluk_bag::aile_klasoru(), kopya);

        const Hata h = govde(dm::surum_ve_sozluk);
        QCOMPARE(h.tur, tur);
        if (!tur.isEmpty()) {
            if (!metin.isEmpty())
                QCOMPARE(h.metin, metin);
            // For this row the error text is itself JSON: a list of five entries, the first of
            // which has two elements.
            if (durum == 1) {
                const Deger ciftler = json::oku(h.metin.toUtf8());
                QCOMPARE(ciftler.size(), std::size_t(5));
                QCOMPARE(ciftler[0].size(), std::size_t(2));
            }
            return;
        }
        QCOMPARE(ortak::anahtarlar(h.ek), QStringList({"surum", "derlenmis", "aile", "sozluk", "kopya"}));
        QCOMPARE(json::q(h.ek.at("surum").get<std::string>()), SURUM);
        QCOMPARE(h.ek.at("derlenmis"), Deger(true));
        QCOMPARE(json::q(h.ek.at("aile").get<std::string>()), kopya);
        QCOMPARE(h.ek.at("kopya"), Deger("SHA tutuyor"));
        QCOMPARE(ortak::anahtarlar(h.ek.at("sozluk")), sozluk_bag::DOSYALAR);
        // Null is expected in row 5 alone, where "surum" was erased; in the other passing row the
        // file must have a value.
        QCOMPARE(h.ek.at("sozluk").at("kapak_alanlari.json").is_null(), durum == 5);
        QVERIFY(h.ek.at("sozluk").at("terimler.json").is_string());
    }

    void bilesen_data()
    {
        QTest::addColumn<bool>("eksik");
        QTest::addColumn<QByteArray>("terimler");
        QTest::addColumn<QString>("metin");
        // An entry whose "kaynak" names a second source beside the wanted one does not count, and
        // neither does an empty or absent "kaynak". The next row passes because one entry names
        // that source alone.
        QTest::newRow("Karvo ve Berko") << false << QByteArray("[{'kaynak': ['karvo', 'berko']}, {'kaynak': []}, {}]")
                                        << QStringLiteral("Karvo terim listesi okunamadı");
        QTest::newRow("yalnız Karvo") << false << QByteArray("[{}, {'kaynak': ['karvo']}]") << QString();
        QTest::newRow("birim_bul yok") << true << QByteArray("[{'kaynak': ['karvo']}]") << QString();
    }
    void bilesen()
    {
        QFETCH(bool, eksik);
        QFETCH(QByteArray, terimler);
        QFETCH(QString, metin);
        sozluk_bag::test::derlenmis(false);
        sozluk_bag::test::bilesen_yolu(eksik ? QStringLiteral(NV_AILE_DENEME_EKSIK) : QStringLiteral(NV_AILE_DENEME));
        deneme.ayarla_json("terimler", ortak::js(terimler));
        AileDeneme eksik_deneme{QStringLiteral(NV_AILE_DENEME_EKSIK)};
        eksik_deneme.ayarla_json("terimler", ortak::js(terimler));
        const Hata h = govde(dm::surum_ve_sozluk);
        // An empty `metin` has two meanings here: success with the full component, but with the
        // incomplete one a failed check that carries no text, which the last comparison confirms.
        if (!eksik && metin.isEmpty()) {
            QVERIFY2(h.tur.isEmpty(), qPrintable(h.metin));
            return;
        }
        QCOMPARE(h.tur, QStringLiteral("denetim"));
        QCOMPARE(h.metin, metin);
    }

    // ------------------------------------------------------------ step 3

    void taslaklar_bes()
    {
        ortak::klasoru_kopyala(QStringLiteral(NV_PAKET_TASLAKLAR), taslak::KLASOR());
        // A file that does not end in ".json" is no template.
        ortak::dosya_yaz(QDir(taslak::KLASOR()).filePath(QStringLiteral("notlar.txt")), "x");
        const Hata h = govde(dm::taslaklar);
        QVERIFY2(h.tur.isEmpty(), qPrintable(h.metin));
        QCOMPARE(ortak::anahtarlar(h.ek), taslak::kimlikler());
        QCOMPARE(h.ek.size(), std::size_t(5));
        // The value under each template's key is the number of blocks in a new document made from
        // it, recomputed here from the template.
        for (const QString& k : taslak::kimlikler())
            QCOMPARE(h.ek.at(json::s(k)), Deger(static_cast<qint64>(taslak::yeni_belge(k).bloklar.size())));
    }

    void taslaklar_altinci()
    {
        ortak::klasoru_kopyala(QStringLiteral(NV_PAKET_TASLAKLAR), taslak::KLASOR());
        // The sixth template is a copy of a working one under a new id, so the number of templates
        // is the only thing the step can object to. The error text is then the full record, with
        // all six.
        Deger t = taslak::oku(QStringLiteral("test_raporu"));
        t["kimlik"] = "zz_altinci";
        ortak::dosya_yaz(QDir(taslak::KLASOR()).filePath(QStringLiteral("zz_altinci.json")), json::yaz_bayt(t));
        const Hata h = govde(dm::taslaklar);
        QCOMPARE(h.tur, QStringLiteral("denetim"));
        const Deger kayit = json::oku(h.metin.toUtf8());
        QCOMPARE(ortak::anahtarlar(kayit), taslak::kimlikler());
        QCOMPARE(kayit.size(), std::size_t(6));
    }

    void taslaklar_sorunlu()
    {
        ortak::klasoru_kopyala(QStringLiteral(NV_PAKET_TASLAKLAR), taslak::KLASOR());
        sozluk_bag::test::bilesen_yolu(QStringLiteral(NV_AILE_DENEME));
        // The component now reports four problems for whichever document it is asked about; the
        // error must hold the first three only.
        deneme.ayarla_json("belge_denetimi", ortak::js("['s1', 's2', 's3', 's4']"));
        const Hata h = govde(dm::taslaklar);
        QCOMPARE(h.tur, QStringLiteral("denetim"));
        const QString ilk = taslak::kimlikler().value(0);
        QVERIFY2(h.metin.startsWith(ilk + QStringLiteral(": [[")), qPrintable(h.metin));
        // Skips the id and the two characters ": " after it, so that what is left is plain JSON:
        // from "abc: [[" the parse starts at "[[".
        const Deger sorunlar = json::oku(h.metin.mid(ilk.size() + 2).toUtf8());
        QCOMPARE(sorunlar.size(), std::size_t(3));
        QCOMPARE(sorunlar[2][1], Deger("s3"));
        // One call shows that the step stops at the first template with problems and does not go
        // on to the others.
        QCOMPARE(deneme.sayisi("belge_denetimi"), 1);
    }

    // ------------------------------------------------------------ the driver

    // The program run twice into one report path, without display or platform
    // named: two temporary folders, each with a closed log; the report replaced.
    void program()
    {
        QTemporaryDir yer;
        const QString gecici = yer.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(gecici));
        const QString rapor = yer.filePath(QStringLiteral("rapor İĞŞ.json"));
        // An old report full of x: if a shorter new one were written over it without cutting the
        // file, the rest would remain and the parse below would fail.
        ortak::dosya_yaz(rapor, QByteArray(5000, 'x'));
        QProcessEnvironment ortam = QProcessEnvironment::systemEnvironment();
        for (const char* ad : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            ortam.remove(QString::fromLatin1(ad));
        // TMPDIR gathers the run's folders where klasorler() can count them; HOME and
        // XDG_CONFIG_HOME keep the run away from the settings of the user who starts the tests.
        ortam.insert(QStringLiteral("TMPDIR"), gecici);
        ortam.insert(QStringLiteral("HOME"), yer.filePath(QStringLiteral("ev")));
        ortam.insert(QStringLiteral("XDG_CONFIG_HOME"), yer.filePath(QStringLiteral("ev/.config")));
        for (int i = 0; i < 2; ++i) {
            QProcess p;
            p.setProcessEnvironment(ortam);
            p.start(QStringLiteral(NV_PROGRAM), {QStringLiteral("--duman"), rapor});
            QVERIFY(p.waitForFinished(300000));
            QCOMPARE(p.exitStatus(), QProcess::NormalExit);
            const Deger r = json::oku(ortak::dosya_oku(rapor));
            // Only the agreement between exit code and report is checked, so a step that fails on
            // this machine does not fail the test, as long as all nine are recorded.
            QCOMPARE(p.exitCode(), r.at("tamam").get<bool>() ? 0 : 1);
            QCOMPARE(r.at("adimlar").size(), std::size_t(9));
        }
        // The folders are still there after the program has ended, and the second run made one of
        // its own and did not reuse the first.
        const QStringList ikisi = klasorler(gecici);
        QCOMPARE(ikisi.size(), 2);
        for (const QString& ad : ikisi) {
            const QString g = gunlukler(QDir(gecici).filePath(ad));
            QVERIFY2(g.trimmed().endsWith(QStringLiteral("Kapandı")), qPrintable(g));
        }
    }

    // In this process, whose application object the run takes; the report's
    // folder is missing: the error leaves the driver, the log stays unclosed.
    void surec_ici()
    {
        QTemporaryDir yer;
        // This variable and those the driver sets stay changed in this process, as init() restores
        // only TS_NUVEL_AILE. A test declared after this one would see them.
        qputenv("TMPDIR", QFile::encodeName(yer.path()));
        QCoreApplication* uyg = QCoreApplication::instance();
        QVERIFY(uyg);
        // The folder "yok" is never made, so the steps can run but the report has no place to go.
        const QString rapor = yer.filePath(QStringLiteral("yok/rapor.json"));
        const auto h = ortak::hatasi<dosya::DosyaHatasi>([&] { dm::duman(rapor, QStringLiteral("x")); });
        QVERIFY(h);
        QCOMPARE(QCoreApplication::instance(), uyg);
        // The translator is a child of the application object, so it outlives the failed run and
        // can be found by its name.
        QVERIFY(uyg->findChild<QTranslator*>(QStringLiteral("_turkce")));
        QVERIFY(!QFileInfo::exists(rapor));
        const QStringList bir = klasorler(yer.path());
        QCOMPARE(bir.size(), 1);
        const QString gecici = QDir(yer.path()).filePath(bir[0]);
        QCOMPARE(qEnvironmentVariable("TS_NUVEL_GUNLUK"), QDir(gecici).filePath(QStringLiteral("gunluk")));
        QCOMPARE(qEnvironmentVariable("TS_NUVEL_PROGRAMDATA"), QDir(gecici).filePath(QStringLiteral("programdata")));
        // Both checks are needed: qEnvironmentVariableIsEmpty is also true for a variable that is
        // not set, and this one must be set to an empty value.
        QVERIFY(qEnvironmentVariableIsSet("TS_NUVEL_TS_PROFIL"));
        QVERIFY(qEnvironmentVariableIsEmpty("TS_NUVEL_TS_PROFIL"));
        const QString g = gunlukler(gecici);
        // Without this check a log that was never written would also satisfy the next line.
        QVERIFY(!g.isEmpty());
        QVERIFY(!g.contains(QStringLiteral("Kapandı")));
    }
};

// Creates the application object that surec_ici() finds, then runs the slots. As the class is
// declared in a .cpp file, its moc output has to be included here, after the class.
QTEST_MAIN(DumanTest)
#include "test_duman.moc"
