// Removes its own program file, so that the system can no longer tell the
// program's folder, then asks for Karvo's validators: reads a document
// information file and writes a delivery in the folder given, and prints one
// line per step with the message it got.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <exception>

#include "nv/belge.h"
#include "nv/json.h"
#include "nv/karvo_bag.h"

using namespace nv;

namespace {
void yaz(const char* adim, const QString& ileti) { std::printf("%s: %s\n", adim, ileti.toUtf8().constData()); }
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    qunsetenv("TS_NUVEL_KARVO");
    if (!QFile::remove(QCoreApplication::applicationFilePath()))
        return 3;
    const QDir klasor(QString::fromLocal8Bit(argv[1]));
    const QString bilgi = klasor.filePath(QStringLiteral("x.tbb.json"));
    QFile f(bilgi);
    if (!f.open(QIODevice::WriteOnly) || f.write("{\"bicim\": \"tbb-1\"}") < 0)
        return 4;
    f.close();
    try {
        yaz("tbb", karvo_bag::bilgi_oku(bilgi).hatalar.join(QStringLiteral(" | ")));
    } catch (const std::exception& h) {
        yaz("tbb", QStringLiteral("kaçan hata: ") + QString::fromUtf8(h.what()));
    }
    try {
        json::Deger teslim = json::Deger::object();
        teslim["bicim"] = "tbt-1";
        karvo_bag::teslim_yaz(teslim, klasor.filePath(QStringLiteral("x.tbt.json")));
        yaz("tbt", QStringLiteral("yazıldı"));
    } catch (const belge::BelgeHatasi& h) {
        yaz("tbt", h.ileti());
    } catch (const std::exception& h) {
        yaz("tbt", QStringLiteral("kaçan hata: ") + QString::fromUtf8(h.what()));
    }
    std::fflush(stdout);
    return 0;
}
