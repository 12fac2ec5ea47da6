// Asks for the program folder as the program does when it starts (unless
// told "sormadan"), from several threads at once; then replaces its own
// program file by a new one ("degistir", as an update does) or removes it
// ("sil"), and asks again, from this thread and from another, and for the
// built-in templates' folder. Prints one line per answer.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

#include "nv/platform.h"
#include "nv/taslak.h"

using namespace nv;

namespace {

QString sor(const std::function<QString()>& f)
{
    try {
        return f();
    } catch (const std::exception& h) {
        return QStringLiteral("hata: ") + QString::fromUtf8(h.what());
    }
}

void yaz(const char* ad, const QString& deger) { std::printf("%s: %s\n", ad, deger.toUtf8().constData()); }

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const QString kip = QString::fromLatin1(argv[1]);
    const QString kendi = QFileInfo(QCoreApplication::applicationFilePath()).absoluteFilePath();

    if (kip != QLatin1String("sormadan")) {
        std::vector<QString> ilk(4);
        std::vector<std::thread> isler;
        for (size_t i = 0; i < ilk.size(); ++i)
            isler.emplace_back([&ilk, i] { ilk[i] = sor([] { return platform::program_klasoru(); }); });
        for (std::thread& t : isler)
            t.join();
        for (const QString& k : ilk)
            if (k != ilk[0])
                return 5;
        yaz("once", ilk[0]);
    }

    if (kip == QLatin1String("degistir")) {
        // A new file under the same name: the running program's file is gone.
        const QString yeni = kendi + QStringLiteral(".yeni");
        QFile f(yeni);
        if (!f.open(QIODevice::NewOnly) || f.write("#!/bin/sh\nexit 0\n") < 0)
            return 3;
        f.close();
        if (std::rename(QFile::encodeName(yeni).constData(), QFile::encodeName(kendi).constData()) != 0)
            return 3;
    } else if (!QFile::remove(kendi)) {
        return 3;
    }

    yaz("sonra", sor([] { return platform::program_klasoru(); }));
    QString baska;
    std::thread([&baska] { baska = sor([] { return platform::program_klasoru(); }); }).join();
    yaz("baska is parcacigi", baska);
    yaz("taslaklar", sor([] { return taslak::KLASOR(); }));
    std::fflush(stdout);
    return 0;
}
