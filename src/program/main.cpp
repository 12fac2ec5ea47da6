// Process entry: the smoke test for "--duman", else the program itself.
#include <exception>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTextStream>

#include "kurulum/duman.h"
#include "nv/platform.h"
#include "program/tessal_nuvel.h"

int main(int argc, char** argv)
{
    nv::platform::argumanlari_kaydet(argc, argv);
    // The program folder is asked for once now and kept: an update may
    // replace the program file while the program runs.
    try {
        nv::platform::program_klasoru();
    } catch (const std::exception&) {
        // Each later call that needs it says so.
    }
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) != "--duman")
            continue;
        if (i + 1 >= argc) {
            QTextStream(stderr) << QStringLiteral("--duman: rapor dosyasının yolu eksik.") << Qt::endl;
            return 1;
        }
        // The report goes exactly where the bytes given say, or nowhere.
        const std::optional<QString> rapor = nv::platform::yol_argumani(QByteArray(argv[i + 1]));
        if (!rapor) {
            QTextStream(stderr) << QStringLiteral("--duman: rapor dosyasının yolu geçerli UTF-8 değil; bu baytlar "
                                                  "bir dosya adı olarak kullanılamıyor.")
                                << Qt::endl;
            return 1;
        }
        try {
            return nv::kurulum::duman::duman(*rapor, QFile::decodeName(QByteArray(argv[0])));
        } catch (const std::exception& ex) {
            QTextStream(stderr) << QString::fromUtf8(ex.what()) << Qt::endl;
        } catch (...) {
        }
        return 1;
    }
    return nv::tessal_nuvel::main();
}
