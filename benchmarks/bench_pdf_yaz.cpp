// Speed of the PDF driver on a synthetic bilingual user manual (contents,
// headings, paragraphs, tables, warnings, image blocks, an earlier
// publication for change bars), per language: the seconds of pdf::yaz, and
// of a separate typesetting run the page-rule passes (time, moves; -1: the
// document was not cut) and the final layout apart; peak memory (maximum resident set).
// Usage: bench_pdf_yaz [blocks...]   (default 600 1200, about 100 and 200
// pages). With more than one size each size runs in a process of its own and
// the ratio of the last to the first is printed.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <optional>
#include <sys/resource.h>
#include <ctime>

#include "nv/belge.h"
#include "nv/sozluk_bag.h"
#include "nv/yayin.h"
#include "pdf/pdf.h"

using namespace nv;
using json::Deger;

namespace {

Deger iki(const std::string& tr, const std::string& en) { return Deger{{"tr", tr}, {"en", en}}; }

belge::Belge kilavuz(int blok)
{
    const std::string tr =
        "Makinenin çalıştırılmasından önce koruyucuların yerinde olduğu, acil durdurma düğmesinin çalıştığı ve "
        "çalışma alanında kimsenin bulunmadığı İşletmeci tarafından denetlenir. ";
    const std::string en =
        "Before the machine is started the operator checks that the guards are in place, that the emergency stop "
        "works and that nobody is inside the working area. ";
    Deger bl = Deger::array();
    int n = 0;
    const auto kimlik = [&] { return "b" + std::to_string(n++); };
    for (int i = 0; bl.size() < size_t(blok); ++i) {
        bl.push_back(Deger{{"kimlik", kimlik()}, {"tur", "bolum"}, {"duzey", 1 + i % 3}, {"metin", iki("Bölüm", "Section")}});
        for (int k = 0; k < 4; ++k) {
            std::string mt, me;
            for (int r = 0; r < 4 + (i + k) % 4; ++r)
                mt += tr, me += en;
            bl.push_back(Deger{{"kimlik", kimlik()}, {"tur", "paragraf"}, {"metin", iki(mt, me)}});
        }
        if (i % 4 == 0) {
            Deger satirlar = Deger::array();
            for (int s = 0; s < 5 + (i * 7) % 21; ++s)
                satirlar.push_back(Deger::array({iki("Ölçü " + std::to_string(s), "Size"), iki("Değer", "Value")}));
            bl.push_back(Deger{{"kimlik", kimlik()}, {"tur", "tablo"}, {"metin", iki("Ölçümler", "Measurements")},
                               {"sutunlar", Deger::array({iki("Ölçü", "Size"), iki("Değer", "Value")})},
                               {"satirlar", satirlar}});
        }
        if (i % 2 == 0)
            bl.push_back(Deger{{"kimlik", kimlik()}, {"tur", "guvenlik_uyarisi"}, {"metin", iki(tr, en)}});
        if (i % 5 == 0)
            bl.push_back(Deger{{"kimlik", kimlik()}, {"tur", "resim"}, {"metin", iki("Görünüm", "View")}});
    }
    belge::Belge b;
    b.kimlik = QStringLiteral("nbench0001");
    b.bloklar = belge::Bloklar::json_den(bl);
    b.icindekiler = true;
    b.kapak = Deger{{"belge_adi", iki("Kullanım Kılavuzu", "User Manual")}};
    // An earlier publication, then every tenth paragraph changed.
    yayin::KayitGirdisi g;
    g.diller = QStringList{"tr", "en"};
    g.tarih = QStringLiteral("01.02.2026");
    b.yayinlar.push_back(yayin::kayit_olustur(b, g));
    b._kayitli_yenile();
    for (int i = 1; i < b.bloklar.size(); i += 10) {
        Deger& x = b.bloklar[i];
        if (json::metin(x["tur"]) != QLatin1String("paragraf"))
            continue;
        b._degisecek(x);
        x["metin"]["tr"] = tr + "Değişti.";
    }
    return b;
}

// Processor seconds of this thread: on a shared machine the wall time also
// counts the waits for a processor; a single-threaded run on an idle machine
// takes about its processor time.
double islemci_sn()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

double tepe_bellek_mb()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss / 1024.0;
}

// One size in this process; returns the seconds of both languages' pdf::yaz.
double olc(int blok)
{
    const belge::Belge b = kilavuz(blok);
    QTemporaryDir gecici;
    // NV_OLCUM_KLASOR: keep the PDFs in that folder; NV_OLCUM_TUM_BELGE=1:
    // page rules on the whole document (the reference path).
    const QString sakla = qEnvironmentVariable("NV_OLCUM_KLASOR");
    const QDir klasor(sakla.isEmpty() ? gecici.path() : sakla);
    pdf::test::tum_belgede_ayarla(qEnvironmentVariableIntValue("NV_OLCUM_TUM_BELGE") == 1);
    double toplam = 0, toplam_cpu = 0;
    for (const QString dil : {QStringLiteral("tr"), QStringLiteral("en")}) {
        QElapsedTimer t;
        t.start();
        const double c0 = islemci_sn();
        const Deger r = pdf::yaz(b, dil, klasor.filePath(QString::number(blok) + dil + QStringLiteral(".pdf")), sozluk_bag::sozluk());
        const double yaz = t.nsecsElapsed() / 1e9;
        const double yaz_cpu = islemci_sn() - c0;
        toplam += yaz;
        toplam_cpu += yaz_cpu;

        // The same typesetting once more, with its stages timed apart: the
        // page-rule passes on the document cut at its page breaks, then the
        // one full layout of the finished document.
        QPdfWriter w(klasor.filePath(QStringLiteral("olcum.pdf")));
        w.setResolution(pdf::RES);
        t.restart();
        pdf::_Dizgi d(b, dil, sozluk_bag::sozluk(), &w);
        d.diz(false);
        const double diz = t.nsecsElapsed() / 1e9;
        t.restart();
        std::map<QString, int> sayfalar;
        const std::optional<QList<int>> kesimli = d.kesimli_kurallar(sayfalar);
        const double gecis_sn = t.nsecsElapsed() / 1e9;
        const QList<int> hamleler = kesimli.value_or(QList<int>{-1});
        t.restart();
        d.duzenle();
        const double duzen_sn = t.nsecsElapsed() / 1e9;
        std::printf("blocks %d %s: pages %d, pdf.yaz %.2f s, cpu %.2f s (typesetting %.2f s, page-rule passes %.2f s, moves",
                    blok, qPrintable(dil), int(r["sayfa"].get<int64_t>()), yaz, yaz_cpu, diz, gecis_sn);
        for (int n : hamleler)
            std::printf(" %d", n);
        std::printf(", final layout %.2f s), bars %d\n", duzen_sn, int(r["cizgi"].get<int64_t>()));
    }
    std::printf("blocks %d: both languages %.2f s, cpu %.2f s, peak memory %.0f MB\n", blok, toplam, toplam_cpu,
                tepe_bellek_mb());
    std::fflush(stdout);
    return toplam;
}

double sayi_sonra(const QByteArray& cikti, const QByteArray& onu)
{
    const int i = cikti.lastIndexOf(onu);
    return i >= 0 ? cikti.mid(i + onu.size()).split(' ').value(0).toDouble() : 0.0;
}

}  // namespace

int main(int argc, char** argv)
{
    QList<int> boylar;
    for (int i = 1; i < argc; ++i)
        boylar << QByteArray(argv[i]).toInt();
    if (boylar.isEmpty())
        boylar = {600, 1200};
    if (boylar.size() == 1) {
        qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
        QGuiApplication app(argc, argv);
        if (qEnvironmentVariableIsEmpty("TS_NUVEL_AILE"))
            qputenv("TS_NUVEL_AILE", NV_AILE_PAKET);
        olc(boylar[0]);
        return 0;
    }
    // One process per size, so that each peak memory is its own.
    QList<double> sureler, cpu;
    for (int blok : boylar) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QString::fromLocal8Bit(argv[0]), {QString::number(blok)});
        p.waitForFinished(-1);
        const QByteArray cikti = p.readAllStandardOutput();
        std::fputs(cikti.constData(), stdout);
        sureler << sayi_sonra(cikti, "both languages ");
        cpu << sayi_sonra(cikti, "s, cpu ");
        if (p.exitCode() != 0)
            return 1;
    }
    if (sureler.first() > 0)
        std::printf("ratio %d/%d blocks: %.2f, cpu %.2f\n", boylar.last(), boylar.first(),
                    sureler.last() / sureler.first(), cpu.first() > 0 ? cpu.last() / cpu.first() : 0.0);
    return 0;
}
