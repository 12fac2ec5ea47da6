// Builds a corpus of generated user manuals and writes every document and
// language through both page-rule paths of the PDF driver, then compares the
// two PDFs (pages, bookmarks, every block's named destination, page texts).
//
// Usage: pdf_karsilastir [--tohum A-B] [--sayfa min-max] [--diller tr,en]
//                        [--klasor dir] [--is N]
//   --tohum   seeds (default 1-30); one number for one seed
//   --sayfa   page goals (default 20-250), spread over the seeds by a fixed
//             rule of the seed; one number for every seed
//   --diller  languages (default tr,en)
//   --klasor  keep every document, its sources and PDFs in dir/tohum_<n>
//             (default: a temporary folder per document, removed)
//   --is      documents written at once, each in a process of its own (default 3)
// One line per document and language (OK, or what went wrong with the first
// differences) and a summary; exit code 0 when every language agreed, 1 when
// any differed, threw or fell back, 2 for a command line it does not understand.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "iki_yol.h"
#include "nv/sozluk_bag.h"
#include "uretec.h"

using namespace nv;

namespace {

struct Secenekler {
    uint32_t tohum_a = 1, tohum_b = 30;
    int sayfa_a = 20, sayfa_b = 250;
    QStringList diller{QStringLiteral("tr"), QStringLiteral("en")};
    QString klasor;
    int is = 3;
    bool tek = false;  // one document in this process (the parent's worker)
};

bool aralik(const QString& s, long long& a, long long& b)
{
    const QStringList p = s.split(QLatin1Char('-'));
    bool t1 = false, t2 = true;
    if (p.size() == 1 || p.size() == 2) {
        a = p[0].toLongLong(&t1);
        b = p.size() == 2 ? p[1].toLongLong(&t2) : a;
    }
    return t1 && t2 && a >= 0 && b >= a;
}

// The page goal of a seed: the golden-ratio sequence spreads consecutive
// seeds evenly over the range, and a seed keeps its goal in any seed range.
int sayfa_hedefi(uint32_t tohum, const Secenekler& s)
{
    const double k = std::fmod(tohum * 0.6180339887498949, 1.0);
    return s.sayfa_a + static_cast<int>(std::lround(k * (s.sayfa_b - s.sayfa_a)));
}

int kullanim()
{
    std::fputs("usage: pdf_karsilastir [--tohum A-B] [--sayfa min-max] [--diller tr,en] [--klasor dir] [--is N]\n",
               stderr);
    return 2;
}

// One document in this process: generate, write both paths per language,
// compare. Prints the document line, one line per language and a final
// "#sure" line of seconds for the parent.
int tek_belge(const Secenekler& s)
{
    const uint32_t tohum = s.tohum_a;
    const int hedef = s.sayfa_a;
    std::unique_ptr<QTemporaryDir> gecici;
    QString klasor;
    if (s.klasor.isEmpty()) {
        gecici = std::make_unique<QTemporaryDir>();
        klasor = gecici->path();
    } else {
        klasor = QDir(s.klasor).filePath(QStringLiteral("tohum_%1").arg(tohum));
        QDir().mkpath(klasor);
    }
    QElapsedTimer t;
    t.start();
    uretec::Ayar ayar;
    ayar.tohum = tohum;
    ayar.sayfa_hedefi = hedef;
    uretec::Ozet oz;
    const belge::Belge b = uretec::kilavuz(ayar, klasor, &oz);
    const double uretim = t.nsecsElapsed() / 1e9;
    std::printf("tohum %u: goal %d pages (estimate %.0f), %d blocks, %d headings, %d paragraphs, %d tables, "
                "%d warnings, %d figures (%d taller than a page, %d JPG, %d with alpha; %.1f MB), %d drawings, "
                "%s; generated in %.1f s\n",
                tohum, hedef, oz.tahmini_sayfa, oz.blok, oz.baslik, oz.paragraf, oz.tablo, oz.uyari, oz.resim,
                oz.uzun_resim, oz.jpg, oz.alfa, oz.resim_bayt / 1e6, oz.cizim,
                b.yayinlar.empty() ? "no earlier publication" : "earlier publication", uretim);
    std::fflush(stdout);
    double kesimli = 0, tum = 0, karsilastirma = 0;
    bool hepsi = true;
    for (const QString& dil : s.diller) {
        const uretec::Karsilastirma k = uretec::iki_yol(b, dil, klasor, sozluk_bag::sozluk());
        kesimli += k.kesimli.sn;
        tum += k.tum.sn;
        karsilastirma += k.karsilastirma_sn;
        hepsi = hepsi && k.tamam();
        std::printf("tohum %u %s: %s\n", tohum, qPrintable(dil), qPrintable(k.satir()));
        std::fflush(stdout);
    }
    std::printf("#sure %.3f %.3f %.3f %.3f\n", uretim, kesimli, tum, karsilastirma);
    return hepsi ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("TS_NUVEL_AILE"))
        qputenv("TS_NUVEL_AILE", NV_AILE_PAKET);
    QGuiApplication app(argc, argv);

    Secenekler s;
    const QStringList a = QCoreApplication::arguments();
    for (int i = 1; i < a.size(); ++i) {
        const QString& k = a[i];
        const bool deger = i + 1 < a.size();
        long long x = 0, y = 0;
        if (k == QLatin1String("--tek")) {
            s.tek = true;
        } else if (k == QLatin1String("--tohum") && deger && aralik(a[i + 1], x, y) && y <= 0xFFFFFFFFll) {
            s.tohum_a = static_cast<uint32_t>(x);
            s.tohum_b = static_cast<uint32_t>(y);
            ++i;
        } else if (k == QLatin1String("--sayfa") && deger && aralik(a[i + 1], x, y) && x >= 1 && y <= 100000) {
            s.sayfa_a = static_cast<int>(x);
            s.sayfa_b = static_cast<int>(y);
            ++i;
        } else if (k == QLatin1String("--diller") && deger) {
            s.diller = a[++i].split(QLatin1Char(','), Qt::SkipEmptyParts);
            for (const QString& d : s.diller)
                if (d != QLatin1String("tr") && d != QLatin1String("en"))
                    return kullanim();
        } else if (k == QLatin1String("--klasor") && deger) {
            s.klasor = QDir(a[++i]).absolutePath();
        } else if (k == QLatin1String("--is") && deger && a[i + 1].toInt() >= 1) {
            s.is = a[++i].toInt();
        } else {
            return kullanim();
        }
    }
    if (s.diller.isEmpty())
        return kullanim();
    if (s.tek)
        return tek_belge(s);

    // One worker process per document, `is` at a time; lines are printed as
    // the documents finish.
    QElapsedTimer saat;
    saat.start();
    struct Is {
        uint32_t tohum;
        int sayfa;
        std::unique_ptr<QProcess> p;
    };
    std::vector<Is> bekleyen, calisan;
    for (uint64_t t = s.tohum_a; t <= s.tohum_b; ++t)
        bekleyen.push_back({static_cast<uint32_t>(t), sayfa_hedefi(static_cast<uint32_t>(t), s), nullptr});
    std::printf("pdf_karsilastir: %zu documents, seeds %u-%u, page goals %d-%d, languages %s, %d at once\n",
                bekleyen.size(), s.tohum_a, s.tohum_b, s.sayfa_a, s.sayfa_b, qPrintable(s.diller.join(QLatin1Char(','))),
                s.is);
    std::fflush(stdout);
    std::reverse(bekleyen.begin(), bekleyen.end());

    const QRegularExpression dil_satiri(QStringLiteral("^tohum (\\d+) (\\w+): (\\w+)"));
    int tamam = 0, farkli = 0, atti = 0, yedek = 0, dil_sayisi = 0, cokme = 0;
    QStringList sorunlu;
    double sure[4] = {0, 0, 0, 0};
    const auto bitir = [&](Is& is) {
        const QStringList satirlar = QString::fromUtf8(is.p->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        int okunan = 0;
        for (const QString& l : satirlar) {
            if (l.startsWith(QLatin1String("#sure "))) {
                const QStringList x = l.split(QLatin1Char(' '));
                for (int i = 0; i < 4 && i + 1 < x.size(); ++i)
                    sure[i] += x[i + 1].toDouble();
                continue;
            }
            std::printf("%s\n", qPrintable(l));
            const QRegularExpressionMatch m = dil_satiri.match(l);
            if (!m.hasMatch())
                continue;
            ++okunan;
            ++dil_sayisi;
            const QString durum = m.captured(3);
            if (durum == QLatin1String("OK")) {
                ++tamam;
                continue;
            }
            sorunlu << m.captured(1) + QLatin1Char(' ') + m.captured(2);
            if (durum == QLatin1String("THREW") || durum == QLatin1String("REFERENCE"))
                ++atti;
            else if (durum == QLatin1String("FELL"))
                ++yedek;
            else
                ++farkli;
        }
        if (is.p->exitStatus() != QProcess::NormalExit || (is.p->exitCode() != 0 && is.p->exitCode() != 1) ||
            okunan < s.diller.size()) {
            std::printf("tohum %u: worker ended with code %d after %d of %d languages\n", is.tohum,
                        is.p->exitStatus() == QProcess::NormalExit ? is.p->exitCode() : -1, okunan,
                        static_cast<int>(s.diller.size()));
            ++cokme;
            sorunlu << QString::number(is.tohum) + QStringLiteral(" (worker)");
        }
        std::fflush(stdout);
    };
    while (!bekleyen.empty() || !calisan.empty()) {
        while (!bekleyen.empty() && static_cast<int>(calisan.size()) < s.is) {
            Is is = std::move(bekleyen.back());
            bekleyen.pop_back();
            is.p = std::make_unique<QProcess>();
            is.p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            QStringList arg{QStringLiteral("--tek"), QStringLiteral("--tohum"), QString::number(is.tohum),
                            QStringLiteral("--sayfa"), QString::number(is.sayfa), QStringLiteral("--diller"),
                            s.diller.join(QLatin1Char(','))};
            if (!s.klasor.isEmpty())
                arg << QStringLiteral("--klasor") << s.klasor;
            is.p->start(QCoreApplication::applicationFilePath(), arg);
            calisan.push_back(std::move(is));
        }
        for (size_t i = 0; i < calisan.size(); ++i) {
            if (calisan[i].p->state() != QProcess::NotRunning && !calisan[i].p->waitForFinished(50))
                continue;
            bitir(calisan[i]);
            calisan.erase(calisan.begin() + static_cast<long>(i));
            break;
        }
    }

    const double gecen = saat.nsecsElapsed() / 1e9;
    std::printf("summary: %d languages of %u documents: %d OK, %d different, %d threw, %d fell back, %d workers failed\n",
                dil_sayisi, s.tohum_b - s.tohum_a + 1, tamam, farkli, atti, yedek, cokme);
    if (!sorunlu.isEmpty())
        std::printf("not OK: %s\n", qPrintable(sorunlu.join(QStringLiteral(", "))));
    std::printf("elapsed %.1f s (process seconds: generating %.1f, cut path %.1f, reference path %.1f, comparing %.1f)\n",
                gecen, sure[0], sure[1], sure[2], sure[3]);
    return sorunlu.isEmpty() ? 0 : 1;
}
