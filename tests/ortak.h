// Helpers shared by the tests.
#pragma once

#include <QtTest>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <functional>
#include <future>
#include <thread>
#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "nv/json.h"

namespace ortak {

using nv::json::Deger;

// An outside program's exit code (-1 when it did not start, end or exit
// normally) and its standard output and error, merged.
struct Sonuc {
    int kod = -1;
    QString cikti;
};

inline Sonuc calistir(const QString& program, const QStringList& argumanlar, int sure_ms)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, argumanlar);
    if (!p.waitForStarted(10000))
        return {-1, program + QStringLiteral(" başlamadı")};
    if (!p.waitForFinished(sure_ms)) {
        p.kill();
        p.waitForFinished();
        return {-1, program + QStringLiteral(" bitmedi")};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

// JSON written with single quotes (the test texts hold no apostrophe).
inline Deger js(const QByteArray& metin) { return nv::json::oku(QByteArray(metin).replace('\'', '"')); }
inline Deger js(const char* metin) { return js(QByteArray(metin)); }
inline Deger js(const QString& metin) { return js(metin.toUtf8()); }

// The compact JSON text of a value.
inline QString duz(const Deger& d) { return nv::json::q(nv::json::yaz(d, {nv::json::Bicim::Duz})); }

// The keys of a map in their order.
inline QStringList anahtarlar(const Deger& d)
{
    QStringList l;
    for (auto it = d.begin(); it != d.end(); ++it)
        l << nv::json::q(it.key());
    return l;
}

// The error of type `Hata` a call raises, or none.
template <class Hata>
std::optional<Hata> hatasi(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Hata& h) {
        return h;
    }
    return std::nullopt;
}

#ifdef QT_WIDGETS_LIB
// A picture of a widget as the user sees it once it has settled: the events
// still pending (layout requests above all, which a text just set on a label
// posts) are processed before grab(), so the picture shows the layout that
// follows them.
inline QPixmap goruntu(QWidget* w)
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
    return w->grab();
}
#endif

// Lets a call stuck on the FIFO at `yol` go: its other end (`karsi`, O_WRONLY
// for a stuck reader, O_RDONLY for a stuck writer) is opened without waiting
// and closed again a moment later. For a test's failure path, so that it
// fails instead of hanging.
inline void boruyu_birak(const QString& yol, int karsi = O_WRONLY)
{
    const int fd = ::open(QFile::encodeName(yol).constData(), karsi | O_NONBLOCK);
    if (fd < 0)
        return;
    QThread::msleep(100);
    ::close(fd);
}

// Calls `cagri` over and over for `sure_ms` while another thread swaps a
// regular file holding `icerik` and a FIFO in and out at `yol` (each swap
// one rename, so the name never stands empty). Every call must return within
// 20 s, however busy the machine: a call stuck on the FIFO is let go and the
// test fails. The FIFO is one inode throughout, so it can be let go by its
// own name whatever stands at `yol` by then. Nothing is left at `yol`
// afterwards. Returns the calls made.
inline int takas_altinda_cagir(const QString& yol, const QByteArray& icerik, const std::function<void()>& cagri,
                               int sure_ms = 1500)
{
    const QString boru = yol + QStringLiteral(".boru"), dosya = yol + QStringLiteral(".dosya"),
                  ara = yol + QStringLiteral(".ara");
    const auto y = [](const QString& s) { return QFile::encodeName(s); };
    if (::mkfifo(y(boru).constData(), 0600) != 0) {
        QTest::qFail("FIFO oluşturulamadı", __FILE__, __LINE__);
        return 0;
    }
    {
        QFile f(dosya);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(icerik) != icerik.size()) {
            QTest::qFail("dosya yazılamadı", __FILE__, __LINE__);
            return 0;
        }
    }
    std::atomic<bool> dur{false};
    std::thread takasci([&] {
        for (bool boru_sirasi = false; !dur.load(); boru_sirasi = !boru_sirasi) {
            ::unlink(y(ara).constData());
            if (::link(y(boru_sirasi ? boru : dosya).constData(), y(ara).constData()) == 0)
                ::rename(y(ara).constData(), y(yol).constData());
        }
    });
    int sayi = 0;
    bool takildi = false;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < sure_ms && !takildi) {
        auto is = std::async(std::launch::async, cagri);
        if (is.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            takildi = true;
            dur = true;
            while (is.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
                boruyu_birak(boru);
        }
        is.get();
        ++sayi;
    }
    dur = true;
    takasci.join();
    for (const QString& ad : {ara, boru, dosya, yol})
        ::unlink(y(ad).constData());
    if (takildi)
        QTest::qFail(qPrintable(yol + QStringLiteral(" yerine konan FIFO çağrıyı bekletti")), __FILE__, __LINE__);
    return sayi;
}

// Everything a child process writes into the pipe read end `fd` until it
// closes its end, waiting at most `sure_ms`; `kapandi` tells whether the
// writer closed (else the wait ran out).
inline QByteArray borudan_oku(int fd, int sure_ms, bool* kapandi = nullptr)
{
    QByteArray gelen;
    QElapsedTimer t;
    t.start();
    bool bitti = false;
    while (!bitti && t.elapsed() < sure_ms) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 200) <= 0)
            continue;
        char tampon[4096];
        const ssize_t n = ::read(fd, tampon, sizeof tampon);
        if (n > 0)
            gelen.append(tampon, n);
        else
            bitti = n == 0;
    }
    if (kapandi)
        *kapandi = bitti;
    return gelen;
}

inline QByteArray dosya_oku(const QString& yol)
{
    QFile f(yol);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<yok>");
}

inline void dosya_yaz(const QString& yol, const QByteArray& icerik)
{
    QFile f(yol);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(yol));
    f.write(icerik);
}

// A fresh copy of the files of `kaynak` in `hedef` (the built-in templates
// beside a test executable).
inline void klasoru_kopyala(const QString& kaynak, const QString& hedef)
{
    QDir klasor(hedef);
    QVERIFY(klasor.removeRecursively());
    QVERIFY(klasor.mkpath(QStringLiteral(".")));
    for (const QString& ad : QDir(kaynak).entryList(QDir::Files))
        QVERIFY(QFile::copy(QDir(kaynak).filePath(ad), klasor.filePath(ad)));
}

// A one-page PDF whose document information dictionary is `bilgi` (none
// when empty), with a correct cross-reference table.
inline QByteArray pdf(const QByteArray& bilgi = {})
{
    QList<QByteArray> nesneler{"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"};
    if (!bilgi.isEmpty())
        nesneler << bilgi;
    QByteArray c = "%PDF-1.7\n";
    QList<int> yerler;
    for (int i = 0; i < nesneler.size(); ++i) {
        yerler << c.size();
        c += QByteArray::number(i + 1) + " 0 obj\n" + nesneler[i] + "\nendobj\n";
    }
    const int xref = c.size();
    c += "xref\n0 " + QByteArray::number(nesneler.size() + 1) + "\n0000000000 65535 f \n";
    for (int y : yerler)
        c += QByteArray::number(y).rightJustified(10, '0') + " 00000 n \n";
    c += "trailer\n<< /Size " + QByteArray::number(nesneler.size() + 1) + " /Root 1 0 R" +
         (bilgi.isEmpty() ? QByteArray() : QByteArray(" /Info 4 0 R")) + " >>\nstartxref\n" +
         QByteArray::number(xref) + "\n%%EOF\n";
    return c;
}

// A small valid PDF of `n` empty pages, made byte by byte.
inline QByteArray sayfali_pdf(int n)
{
    QByteArray b = "%PDF-1.4\n";
    QList<int> yerler;
    const auto nesne = [&](const QByteArray& govde) {
        yerler << b.size();
        b += QByteArray::number(yerler.size()) + " 0 obj\n" + govde + "\nendobj\n";
    };
    nesne("<< /Type /Catalog /Pages 2 0 R >>");
    QByteArray kids;
    for (int i = 0; i < n; ++i)
        kids += QByteArray::number(3 + i) + " 0 R ";
    nesne("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(n) + " >>");
    for (int i = 0; i < n; ++i)
        nesne("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>");
    const int xref = b.size();
    b += "xref\n0 " + QByteArray::number(yerler.size() + 1) + "\n0000000000 65535 f \n";
    for (int y : yerler)
        b += QByteArray::number(y).rightJustified(10, '0') + " 00000 n \n";
    b += "trailer\n<< /Size " + QByteArray::number(yerler.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         QByteArray::number(xref) + "\n%%EOF\n";
    return b;
}

}  // namespace ortak
