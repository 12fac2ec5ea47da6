// Process entry: the smoke test for "--duman", else the program itself.
#include <exception>

#include <QString>
#include <QTextStream>

#include "kurulum/duman.h"
#include "program/tessal_nuvel.h"

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (QString::fromLocal8Bit(argv[i]) != QLatin1String("--duman"))
            continue;
        if (i + 1 >= argc) {
            QTextStream(stderr) << QStringLiteral("--duman: rapor dosyasının yolu eksik.") << Qt::endl;
            return 1;
        }
        try {
            return nv::kurulum::duman::duman(QString::fromLocal8Bit(argv[i + 1]), QString::fromLocal8Bit(argv[0]));
        } catch (const std::exception& ex) {
            QTextStream(stderr) << QString::fromUtf8(ex.what()) << Qt::endl;
        } catch (...) {
        }
        return 1;
    }
    return nv::tessal_nuvel::main();
}
