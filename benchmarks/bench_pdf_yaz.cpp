// Speed of the PDF driver on realistic generated user manuals (pictures of
// 800-2000 px with and without alpha, long tables, warnings, headings on three
// levels, a contents page, a revision history): per size and language the
// wall and processor seconds of pdf::yaz and of each of its stages
// (typesetting, page rules, final layout, painting, post-processing) with
// the languages written one after the other, the pages, the Word writer's
// seconds; per size both languages written at once (pdf::yaz_diller, as
// publishing writes them) and the peak memory (maximum resident set); with
// several sizes the ratio of the last to the first, and what the two manuals
// hold against each other (pages, table cells).
//
// Usage: bench_pdf_yaz [--tohum N] [--tekrar N] [--sayfa pages...]
// (default: seed 1, three measurements, about 100 and 200 pages). Per size
// one process generates the manual and, N times, another one measures it, so
// that each peak memory is the writers' own; the sizes take turns, and the
// best and the median of the N both-languages times are printed, with the
// ratios of both and the median of the ratios within a turn.
// NV_OLCUM_KLASOR=<folder> keeps the manuals and PDFs there;
// NV_OLCUM_TUM_BELGE=1 takes the page rules on the whole document (the
// reference path).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <sys/resource.h>

#include "nv/belge.h"
#include "nv/docx.h"
#include "nv/resim_akisi.h"
#include "nv/sozluk_bag.h"
#include "pdf/pdf.h"
#include "uretec.h"

using namespace nv;
using json::Deger;

namespace {

double islemci_sn()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

double tepe_bellek_mb()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss / 1024.0;
}

void asama_yaz(const char* ad, const pdf::test::Asama& a)
{
    std::printf(", %s %.2f/%.2f", ad, a.duvar, a.islemci);
}

// Generates the manual of one size into `klasor` (a process of its own, so
// that drawing its pictures does not count in the writer's peak memory).
int uret(uint32_t tohum, int sayfa, const QDir& klasor)
{
    uretec::Ayar ayar;
    ayar.tohum = tohum;
    ayar.sayfa_hedefi = sayfa;
    uretec::Ozet ozet;
    uretec::kilavuz(ayar, klasor.path(), &ozet);
    std::printf("pages %d (seed %u): %d blocks, %d tables of %d cells, %d warnings, %d pictures (%d with alpha, %d JPG, "
                "%.1f MB)\n",
                sayfa, tohum, ozet.blok, ozet.tablo, ozet.hucre, ozet.uyari, ozet.resim, ozet.alfa, ozet.jpg,
                ozet.resim_bayt / 1048576.0);
    std::fflush(stdout);
    return 0;
}

// One size in this process, on the manual `uret` saved.
int olc(uint32_t tohum, int sayfa, const QDir& klasor)
{
    const belge::Belge b = belge::Belge::ac(klasor.filePath(uretec::dosya_adi(tohum)));
    pdf::test::tum_belgede_ayarla(qEnvironmentVariableIntValue("NV_OLCUM_TUM_BELGE") == 1);

    // First both languages at once, as publishing and the output command
    // write them, in a process that has decoded no picture yet: its peak
    // memory is this run's.
    QElapsedTimer hepsi;
    hepsi.start();
    const double c1 = islemci_sn();
    pdf::yaz_diller(b,
                    {{QStringLiteral("tr"), klasor.filePath(QStringLiteral("%1_tr_birlikte.pdf").arg(sayfa))},
                     {QStringLiteral("en"), klasor.filePath(QStringLiteral("%1_en_birlikte.pdf").arg(sayfa))}},
                    sozluk_bag::sozluk());
    const double pdf_duvar = hepsi.nsecsElapsed() / 1e9, pdf_cpu = islemci_sn() - c1;
    const double pdf_bellek = tepe_bellek_mb();

    // Then one after the other, with the stages apart, from a cold picture cache.
    resim_akisi::test::cep_bosalt();
    hepsi.restart();
    for (const QString& dil : {QStringLiteral("tr"), QStringLiteral("en")}) {
        QElapsedTimer t;
        t.start();
        const double c = islemci_sn();
        const Deger r = pdf::yaz(b, dil, klasor.filePath(QStringLiteral("%1_%2.pdf").arg(sayfa).arg(dil)),
                                 sozluk_bag::sozluk());
        const double duvar = t.nsecsElapsed() / 1e9, cpu = islemci_sn() - c;
        const pdf::test::Asamalar a = pdf::test::son_asamalar();
        std::printf("pages %d %s: %d pages, pdf.yaz %.2f s, cpu %.2f s (wall/cpu s: typesetting", sayfa,
                    qPrintable(dil), int(r["sayfa"].get<int64_t>()), duvar, cpu);
        std::printf(" %.2f/%.2f", a.dizgi.duvar, a.dizgi.islemci);
        asama_yaz("page rules", a.kurallar);
        asama_yaz("final layout", a.son_duzen);
        asama_yaz("painting", a.boyama);
        asama_yaz("post-processing", a.son_islem);
        std::printf(")%s\n", a.tum_belge ? ", whole-document path" : "");
        std::fflush(stdout);
    }
    const double sira_duvar = hepsi.nsecsElapsed() / 1e9;
    for (const QString& dil : {QStringLiteral("tr"), QStringLiteral("en")}) {
        QElapsedTimer t;
        t.start();
        docx::yaz(b, dil, klasor.filePath(QStringLiteral("%1_%2.docx").arg(sayfa).arg(dil)), sozluk_bag::sozluk());
        std::printf("pages %d %s: docx.yaz %.2f s\n", sayfa, qPrintable(dil), t.nsecsElapsed() / 1e9);
    }
    std::printf("pages %d: both languages %.2f s, cpu %.2f s, peak memory %.0f MB (one after the other %.2f s)\n",
                sayfa, pdf_duvar, pdf_cpu, pdf_bellek, sira_duvar);
    std::fflush(stdout);
    return 0;
}

// The number after the last (or the first) occurrence of `onu`.
double sayi_sonra(const QByteArray& cikti, const QByteArray& onu, bool ilk = false)
{
    const qsizetype i = ilk ? cikti.indexOf(onu) : cikti.lastIndexOf(onu);
    return i >= 0 ? cikti.mid(i + onu.size()).split(' ').value(0).toDouble() : 0.0;
}

}  // namespace

int main(int argc, char** argv)
{
    uint32_t tohum = 1;
    int tekrar = 3;
    QList<int> boylar;
    QString kip, klasor;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--tohum" && i + 1 < argc)
            tohum = QByteArray(argv[++i]).toUInt();
        else if (a == "--tekrar" && i + 1 < argc)
            tekrar = std::max(1, QByteArray(argv[++i]).toInt());
        else if ((a == "--uret" || a == "--olc") && i + 1 < argc)
            kip = QString::fromLatin1(a), klasor = QString::fromLocal8Bit(argv[++i]);
        else if (a != "--sayfa")
            boylar << a.toInt();
    }
    if (boylar.isEmpty())
        boylar = {100, 200};
    if (!kip.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
        QGuiApplication app(argc, argv);
        if (qEnvironmentVariableIsEmpty("TS_NUVEL_AILE"))
            qputenv("TS_NUVEL_AILE", NV_AILE_PAKET);
        return kip == QLatin1String("--uret") ? uret(tohum, boylar.first(), QDir(klasor))
                                               : olc(tohum, boylar.first(), QDir(klasor));
    }
    // Per size, a process generates the manual and another one measures it,
    // so that each peak memory is the writers' own.
    QTemporaryDir gecici;
    const QString sakla = qEnvironmentVariable("NV_OLCUM_KLASOR");
    const QDir kok(sakla.isEmpty() ? gecici.path() : sakla);
    // Per size the best and the median of the measurements: wall and processor seconds.
    QList<double> en_iyi, orta, en_iyi_cpu, orta_cpu;
    // Per size what the manual holds: its Turkish pages and its table cells
    // (the tables cost the most, and how many a size gets varies by seed).
    QList<double> sayfalar, hucreler;
    // The middle value; of an even count the mean of the two middle ones.
    const auto ortanca = [](QList<double> l) {
        if (l.isEmpty())
            return 0.0;
        std::sort(l.begin(), l.end());
        const qsizetype m = l.size() / 2;
        return l.size() % 2 ? l.at(m) : (l.at(m - 1) + l.at(m)) / 2;
    };
    // Runs a child process: --uret or --olc for one size; its output, or
    // nothing when it failed.
    const auto calistir = [&](const QString& kip_, int sayfa) -> std::optional<QByteArray> {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QString::fromLocal8Bit(argv[0]), {kip_, kok.filePath(QStringLiteral("kilavuz%1").arg(sayfa)),
                                                  QStringLiteral("--tohum"), QString::number(tohum),
                                                  QString::number(sayfa)});
        p.waitForFinished(-1);
        const QByteArray cikti = p.readAllStandardOutput();
        std::fputs(cikti.constData(), stdout);
        std::fflush(stdout);
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return std::nullopt;
        return cikti;
    };
    for (int sayfa : boylar) {
        const auto cikti = calistir(QStringLiteral("--uret"), sayfa);
        if (!cikti)
            return 1;
        hucreler << sayi_sonra(*cikti, "tables of ");
    }
    // The sizes take turns, measurement by measurement: this machine's speed
    // drifts over minutes, and a size measured after the other would carry
    // the drift into the ratio. The ratio of each round (the sizes measured
    // one right after the other) is kept too.
    QList<QList<double>> sureler(boylar.size()), cpu(boylar.size());
    QList<double> tur_orani;
    for (int n = 0; n < tekrar; ++n) {
        for (qsizetype b = 0; b < boylar.size(); ++b) {
            const auto cikti = calistir(QStringLiteral("--olc"), boylar.at(b));
            if (!cikti)
                return 1;
            if (n == 0)
                sayfalar << sayi_sonra(*cikti, " tr: ", true);
            sureler[b] << sayi_sonra(*cikti, "both languages ");
            cpu[b] << sayi_sonra(*cikti, "s, cpu ");
        }
        if (boylar.size() > 1 && sureler.first().last() > 0)
            tur_orani << sureler.last().last() / sureler.first().last();
    }
    for (qsizetype b = 0; b < boylar.size(); ++b) {
        en_iyi << *std::min_element(sureler[b].begin(), sureler[b].end());
        orta << ortanca(sureler[b]);
        en_iyi_cpu << *std::min_element(cpu[b].begin(), cpu[b].end());
        orta_cpu << ortanca(cpu[b]);
        std::printf("pages %d: both languages best of %d %.2f s, median %.2f s (cpu best %.2f s, median %.2f s)\n",
                    boylar.at(b), tekrar, en_iyi.last(), orta.last(), en_iyi_cpu.last(), orta_cpu.last());
    }
    if (boylar.size() > 1 && en_iyi.first() > 0 && orta.first() > 0)
        std::printf("ratio %d/%d pages: best %.2f, median %.2f, cpu best %.2f, median of the rounds %.2f\n",
                    boylar.last(), boylar.first(), en_iyi.last() / en_iyi.first(), orta.last() / orta.first(),
                    en_iyi_cpu.first() > 0 ? en_iyi_cpu.last() / en_iyi_cpu.first() : 0.0, ortanca(tur_orani));
    if (boylar.size() > 1 && sayfalar.first() > 0 && hucreler.first() > 0)
        std::printf("the manuals %d/%d: pages %.2f, table cells %.2f\n", boylar.last(), boylar.first(),
                    sayfalar.last() / sayfalar.first(), hucreler.last() / hucreler.first());
    return 0;
}
