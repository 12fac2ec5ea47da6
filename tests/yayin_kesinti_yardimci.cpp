// A process that publishes a small document with the real writers, for the
// tests of publications cut off by a killed process.
//
//   yayin_kesinti_yardimci olustur <folder>
//       saves the publishable sample document in <folder>; prints its path
//   yayin_kesinti_yardimci yayimla <document> [<point> | bekle:<point>]
//       changes one block and publishes the next revision in Turkish and
//       English, PDF and Word. With <point> the process kills itself (SIGKILL)
//       at that named point of publishing; with bekle:<point> it creates
//       <document>.<point>.hazir there and waits until <document>.<point>.devam
//       exists. It prints "basla" just before publishing begins.
//
// Exit codes: 0 published (prints the revision name), 3 refused (prints the
// sentence), 4 another error (prints it), 2 wrong use.
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <exception>

#include "nv/belge.h"
#include "nv/dosya.h"
#include "nv/json.h"
#include "nv/sozluk_bag.h"
#include "ornek/ornek.h"
#include "pdf/yazicilar.h"
#include "nv/yayin.h"

using namespace nv;

namespace {

void yaz(const QString& s) { std::printf("%s\n", s.toUtf8().constData()); std::fflush(stdout); }

int yayimla(const QString& yol, const QString& durak)
{
    if (durak.startsWith(QLatin1String("bekle:"))) {
        const QString nokta = durak.mid(6);
        yayin::test::durak_ayarla([yol, nokta](const QString& n) {
            if (n != nokta)
                return;
            dosya::ozel_olustur(yol + QLatin1Char('.') + n + QStringLiteral(".hazir"), QByteArray());
            while (!QFileInfo::exists(yol + QLatin1Char('.') + n + QStringLiteral(".devam")))
                QThread::msleep(10);
        });
    } else if (!durak.isEmpty()) {
        yayin::test::durak_ayarla([durak](const QString& n) {
            if (n == durak)
                std::raise(SIGKILL);
        });
    }

    belge::Belge b = belge::Belge::ac(yol);
    // One change per run, so that the gate sees something to publish.
    const QString kimlik = json::metin(json::alan(b.bloklar[2], "kimlik"));
    const QString damga = QString::number(QDateTime::currentMSecsSinceEpoch()) + QLatin1Char('.') +
                          QString::number(QCoreApplication::applicationPid());
    b.metin_yaz(kimlik, QStringLiteral("tr"), QStringLiteral("Makine şişeleri doldurur (") + damga + QLatin1Char(')'));
    b.metin_yaz(kimlik, QStringLiteral("en"), QStringLiteral("The machine fills bottles (") + damga + QLatin1Char(')'));
    b.onayla(kimlik, QStringLiteral("Ayşe"), QStringLiteral("01.12.2026"));
    const json::Deger adlar{{"hazirlayan", "Ali"}, {"onaylayan", "Ayşe"}};
    const json::Deger not_{{"tr", "Metin değişti"}, {"en", "Text changed"}};
    yaz(QStringLiteral("basla"));
    const json::Deger& r = yayin::yayimla(b, sozluk_bag::sozluk(), pdf::yazicilar(),
                                          {QStringLiteral("tr"), QStringLiteral("en")}, adlar, not_, true);
    yaz(belge::revizyon_adi(yayin::revizyon_numarasi(r).value_or(-1)));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("TS_NUVEL_AILE"))
        qputenv("TS_NUVEL_AILE", QByteArray(NV_AILE_PAKET));
    QGuiApplication uygulama(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    try {
        if (a.size() == 3 && a[1] == QLatin1String("olustur")) {
            yaz(*ornek::yayinlik(a[2])->yol);
            return 0;
        }
        if ((a.size() == 3 || a.size() == 4) && a[1] == QLatin1String("yayimla"))
            return yayimla(a[2], a.size() == 4 ? a[3] : QString());
    } catch (const yayin::YayinHatasi& e) {
        yaz(e.ileti());
        return 3;
    } catch (const std::exception& e) {
        yaz(QString::fromUtf8(e.what()));
        return 4;
    }
    std::fprintf(stderr, "kullanım: yayin_kesinti_yardimci olustur <klasör> | yayimla <belge> [<nokta>]\n");
    return 2;
}
