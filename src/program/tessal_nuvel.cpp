// The program: command line, daily log and its error hook, the application
// object with Qt's Turkish catalogue, the main window and the event loop.
#include "program/tessal_nuvel.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTextStream>
#include <QTimer>
#include <QTranslator>

#include "nv/gunluk.h"
#include "nv/nv.h"
#include "nv/platform.h"
#include "pencere/pencere.h"

namespace nv::tessal_nuvel {

namespace {

struct Secenekler {
    QString belge;
    QString yeni;
    QString proje;
    bool cik = false;
};

// The parser's help text with the program's own name: before the application
// object exists the parser knows no name and writes a stand-in for it.
QString yardim_metni(const QCommandLineParser& ayristirici, const QString& program)
{
    QString metin = ayristirici.helpText();
    metin.replace(QStringLiteral("<executable_name>"), program.isEmpty() ? nv::TEKNIK_AD : program);
    return metin;
}

[[noreturn]] void reddet(const QCommandLineParser& ayristirici, const QString& program, const QString& hata)
{
    QTextStream akis(stderr);
    akis << yardim_metni(ayristirici, program) << '\n' << hata << Qt::endl;
    std::exit(2);
}

// The sentence for an argument whose bytes are no text: it names what the
// argument was given as and quotes only the value given for it.
QString metinsiz_arguman(const QString& ne, const QString& deger, const QString& olarak)
{
    return ne + QStringLiteral(" \"") + deger + QStringLiteral("\" geçerli UTF-8 değil: bu baytlar ") + olarak +
           QStringLiteral(" olarak kullanılamıyor.");
}

// What an argument of the command line is, told by its place the way the
// parser reads it: the document path, the value of --yeni or --proje (the
// argument after the option, or what follows "=" in it), or anything else.
enum class Rol { Belge, Yeni, Proje, Diger };
struct ArgumanRolu {
    Rol rol = Rol::Diger;
    qsizetype deger_basi = 0;  // where the value starts in the argument
};

QList<ArgumanRolu> arguman_rolleri(const QStringList& argumanlar)
{
    QList<ArgumanRolu> roller(argumanlar.size());
    bool secenekler_bitti = false;
    for (qsizetype i = 0; i < argumanlar.size(); ++i) {
        const QString& a = argumanlar[i];
        if (secenekler_bitti || a == QLatin1String("-") || !a.startsWith(QLatin1Char('-'))) {
            roller[i].rol = Rol::Belge;
            continue;
        }
        if (a == QLatin1String("--")) {
            secenekler_bitti = true;
            continue;
        }
        if (!a.startsWith(QLatin1String("--")))
            continue;  // short options, which take no value here
        const qsizetype esittir = a.indexOf(QLatin1Char('='));
        const QString ad = a.mid(2, esittir < 0 ? -1 : esittir - 2);
        const Rol rol = ad == QLatin1String("yeni")    ? Rol::Yeni
                        : ad == QLatin1String("proje") ? Rol::Proje
                                                       : Rol::Diger;
        if (rol == Rol::Diger)
            continue;
        if (esittir >= 0)
            roller[i] = {rol, esittir + 1};
        else if (i + 1 < argumanlar.size())
            roller[++i] = {rol, 0};
    }
    return roller;
}

// `metinsizler`: the places in `argumanlar` of the arguments whose bytes are
// no text, as decoded for the parser (refused).
Secenekler secenekleri_oku(const QStringList& argumanlar, const QList<qsizetype>& metinsizler)
{
    QCommandLineParser ayristirici;
    ayristirici.setApplicationDescription(nv::AD);
    const QCommandLineOption yardim({QStringLiteral("h"), QStringLiteral("help")},
                                    QStringLiteral("bu yardımı göster"));
    const QCommandLineOption yeni(QStringLiteral("yeni"), QString(), QStringLiteral("taslak"));
    const QCommandLineOption proje(QStringLiteral("proje"), QStringLiteral("Orvik fikrinin klasörü"),
                                   QStringLiteral("klasor"));
    const QCommandLineOption cik(QStringLiteral("cik"), QStringLiteral("açıp hemen kapat (sınama)"));
    ayristirici.addOptions({yardim, yeni, proje, cik});
    ayristirici.addPositionalArgument(QStringLiteral("belge"), QString(), QStringLiteral("[belge]"));

    // The parser skips the first entry as the program's own path.
    const QString program = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                         : platform::surec_argumanlari().value(0);
    if (!ayristirici.parse(QStringList{program} + argumanlar))
        reddet(ayristirici, program, ayristirici.errorText());
    if (ayristirici.isSet(yardim)) {
        QTextStream(stdout) << yardim_metni(ayristirici, program) << Qt::flush;
        std::exit(0);
    }
    const QStringList konumlu = ayristirici.positionalArguments();
    if (konumlu.size() > 1)
        reddet(ayristirici, program,
               QStringLiteral("Yalnız bir belge yolu verilebilir: ") + konumlu.mid(1).join(QLatin1Char(' ')));
    // Each refused argument is told by its place, never by its decoded text:
    // another argument may read the same.
    const QList<ArgumanRolu> roller = arguman_rolleri(argumanlar);
    for (const qsizetype i : metinsizler) {
        if (i < 0 || i >= argumanlar.size())
            continue;
        const QString deger = argumanlar[i].mid(roller[i].deger_basi);
        switch (roller[i].rol) {
        case Rol::Belge:
            reddet(ayristirici, program,
                   metinsiz_arguman(QStringLiteral("Komut satırındaki belge yolu"), deger,
                                    QStringLiteral("bir dosya adı")));
        case Rol::Yeni:
            reddet(ayristirici, program,
                   metinsiz_arguman(QStringLiteral("--yeni ile verilen taslak kimliği"), deger,
                                    QStringLiteral("bir taslak kimliği")));
        case Rol::Proje:
            reddet(ayristirici, program,
                   metinsiz_arguman(QStringLiteral("--proje ile verilen fikir klasörü"), deger,
                                    QStringLiteral("bir klasör adı")));
        case Rol::Diger:
            reddet(ayristirici, program,
                   metinsiz_arguman(QStringLiteral("Komut satırındaki"), deger, QStringLiteral("bir argüman")));
        }
    }

    Secenekler s;
    s.belge = konumlu.value(0);
    s.yeni = ayristirici.value(yeni);
    s.proje = ayristirici.value(proje);
    s.cik = ayristirici.isSet(cik);
    return s;
}

[[noreturn]] void sonlandir()
{
    if (const std::exception_ptr hata = std::current_exception())
        gunluk::beklenmeyen(hata);
    else
        gunluk::beklenmeyen(QStringLiteral("std::terminate"), QStringLiteral("Program sonlandırıldı."));
    std::_Exit(1);
}

}  // namespace

bool turkce_kur(QCoreApplication* uygulama)
{
    const QString klasor = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* cevirmen = new QTranslator(uygulama);
    if (QFileInfo(klasor).isDir()
        && cevirmen->load(QLocale(QLocale::Turkish), QStringLiteral("qtbase"), QStringLiteral("_"), klasor)) {
        uygulama->installTranslator(cevirmen);
        cevirmen->setObjectName(QStringLiteral("_turkce"));
        return true;
    }
    delete cevirmen;
    return false;
}

int main(const std::optional<QStringList>& argv)
{
    // Taken once at start and kept (see program_klasoru): the templates, the
    // dictionary and the components are found beside the executable also
    // after an update replaced it while the program runs.
    try {
        platform::program_klasoru();
    } catch (const std::exception&) {
        // Each later call that needs it says so.
    }
    const QStringList surec = platform::surec_argumanlari();
    // Paths are taken as the bytes the system gave; one that no text can
    // name is refused, never decoded into the name of another file.
    QList<qsizetype> metinsizler;
    if (!argv && !QCoreApplication::instance()) {
        const QList<QByteArray> ham = platform::ham_argumanlar();
        for (qsizetype i = 1; i < ham.size(); ++i)
            if (!platform::yol_argumani(ham[i]))
                metinsizler << i - 1;
    }
    const Secenekler secenek = secenekleri_oku(argv ? *argv : surec.mid(1), metinsizler);

    try {
        gunluk::kur();
    } catch (const std::exception& ex) {
        QTextStream(stderr) << QString::fromUtf8(ex.what()) << Qt::endl;
        return 1;
    } catch (...) {
        QTextStream(stderr) << QStringLiteral("Günlük başlatılamadı.") << Qt::endl;
        return 1;
    }
    std::set_terminate(sonlandir);

    // Only the program path reaches Qt: our options are not its.
    static int uygulama_argc = 1;
    static QByteArray program_yolu;
    static char* uygulama_argv[2] = {nullptr, nullptr};
    std::unique_ptr<QApplication> kendi_uygulamamiz;
    std::unique_ptr<pencere::AnaPencere> ana;
    try {
        platform::uygulama_kimligi_ayarla(QStringLiteral("Tessal.Nuvel"));
        auto* uygulama = qobject_cast<QApplication*>(QCoreApplication::instance());
        if (!uygulama) {
            program_yolu = surec.value(0, nv::TEKNIK_AD).toLocal8Bit();
            uygulama_argv[0] = program_yolu.data();
            kendi_uygulamamiz = std::make_unique<QApplication>(uygulama_argc, uygulama_argv);
            uygulama = kendi_uygulamamiz.get();
        }
        QCoreApplication::setApplicationName(nv::AD);
        turkce_kur(uygulama);

        ana = std::make_unique<pencere::AnaPencere>();
        if (!secenek.belge.isEmpty())
            ana->ac(secenek.belge);
        else if (!secenek.proje.isEmpty())
            ana->proje_ac(secenek.proje);
        else if (!secenek.yeni.isEmpty())
            ana->yeni(secenek.yeni, false);
        ana->show();
        // QCoreApplication::quit() would first send close events and so ask
        // about the unsaved start-up manual; a test start must end unasked.
        if (secenek.cik)
            QTimer::singleShot(300, uygulama, [] { QCoreApplication::exit(0); });
    } catch (...) {
        gunluk::beklenmeyen(std::current_exception());
        ana.reset();
        return 1;
    }

    int sonuc = 1;
    try {
        sonuc = QApplication::exec();
    } catch (...) {
        gunluk::beklenmeyen(std::current_exception());
    }
    ana.reset();
    gunluk::kapat();
    return sonuc;
}

}  // namespace nv::tessal_nuvel
