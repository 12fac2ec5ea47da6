// Program entry.
#include <QCoreApplication>
#include <QTextStream>
#include <exception>

#include "nv/gunluk.h"
#include "nv/nv.h"

int main(int argc, char** argv)
{
    QCoreApplication uygulama(argc, argv);
    QCoreApplication::setApplicationName(nv::TEKNIK_AD);
    QCoreApplication::setApplicationVersion(nv::SURUM);
    QTextStream cikti(stdout);
    try {
        const QString gunluk_dosyasi = nv::gunluk::kur();
        cikti << nv::program_adi() << '\n';
        cikti << QStringLiteral("Günlük: ") << gunluk_dosyasi << '\n';
        nv::gunluk::kapat();
    } catch (...) {
        nv::gunluk::beklenmeyen(std::current_exception());
        return 1;
    }
    return 0;
}
