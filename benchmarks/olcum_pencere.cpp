// Speed of the find window and of the publish dialog on a large document:
// builds the bilingual document of olcum_bul (5,000 blocks unless given),
// then prints the best of a few runs, in milliseconds, of
//  - the find window's search for the frequent word "makine" (6,750 matches
//    in 5,000 blocks): the document search alone, and the filling of the
//    window's list after it (goal: at most 50 ms);
//  - replacing all those matches through the window (one run, on a copy);
//  - the publication gate as the dialog's first check meets it, the dialog's
//    opening, and one later gate check of the dialog with its problem list,
//    as a box toggle or a finished field runs it (goal: at most 100 ms).
//
//   olcum_pencere [blok_sayisi] [tekrar]
//
// Runs offscreen unless a platform is set. Exit status 1 when a goal is
// missed (not with fewer blocks than 5,000).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTreeWidget>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <functional>
#include <memory>

#include "bul_belgesi.h"
#include "nv/belge.h"
#include "nv/bul.h"
#include "nv/json.h"
#include "nv/sozluk_bag.h"
#include "nv/yayin.h"
#include "pencere/ana_arayuz.h"
#include "pencere/bul_pencere.h"
#include "pencere/pencere.h"
#include "pencere/revizyon_pencere.h"

using namespace nv;
using json::Deger;

namespace {

// The main window as the tool windows see it; every question answered yes.
class Ana : public QWidget, public pencere::AnaArayuz {
public:
    Ana()
    {
        soru = [](const QString&, const QString&) { return true; };
        uyari = [](const QString&, const QString& m) { std::fprintf(stderr, "%s\n", qPrintable(m)); };
        sz = &sozluk_bag::sozluk();
    }
    QWidget* pencere() override { return this; }
    void _baslik() override {}
    bool _degisiklik_var_mi() override { return true; }
    bool ac(const QString&) override { return false; }
    bool kaydet(bool) override { return false; }
    void sec(const QString& k) override { kimlik = k; }
    void _sec(const QModelIndex&) override {}
    QString tur_adi(const QString& t) const override { return t; }
    void _geri_kaydet() override { _geri.append({belge->bloklar, belge->gecmis, kimlik}); }
    bool geri_al() override { return false; }
};

// Processor time of this thread, in milliseconds.
double islemci_ms()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Wall and processor milliseconds of a run.
struct Sure {
    double duvar = 1e12;
    double islemci = 1e12;
    Sure operator-(const Sure& o) const { return {std::max(0.0, duvar - o.duvar), std::max(0.0, islemci - o.islemci)}; }
    QString yazi() const
    {
        return QString::number(duvar, 'f', 1) + QStringLiteral(" ms (işlemci ") + QString::number(islemci, 'f', 1) +
               QStringLiteral(" ms)");
    }
};

// The best of `n` runs, wall and processor time each.
Sure en_iyi(int n, const std::function<void()>& f)
{
    Sure en;
    for (int i = 0; i < n; ++i) {
        QElapsedTimer t;
        const double c = islemci_ms();
        t.start();
        f();
        en.duvar = std::min(en.duvar, double(t.nsecsElapsed()) / 1e6);
        en.islemci = std::min(en.islemci, islemci_ms() - c);
    }
    return en;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef NV_AILE_PAKET
    if (qEnvironmentVariableIsEmpty("TS_NUVEL_AILE"))
        qputenv("TS_NUVEL_AILE", NV_AILE_PAKET);
#endif
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int n = args.size() > 1 ? args[1].toInt() : 5000;
    const int tekrar = args.size() > 2 ? args[2].toInt() : 5;
    if (n <= 0 || tekrar <= 0) {
        std::fprintf(stderr, "kullanım: olcum_pencere [blok_sayisi] [tekrar]\n");
        return 2;
    }
    QTemporaryDir klasor;
    if (!klasor.isValid()) {
        std::fprintf(stderr, "geçici klasör açılamadı\n");
        return 1;
    }

    try {
        Ana ana;
        ana.belge = std::make_shared<belge::Belge>(olcum::bul_belgesi(n));
        // The publish dialog is built only for a document with a file.
        ana.belge->kaydet(QDir(klasor.path()).filePath(QStringLiteral("Büyük belge.tnvl")));
        QTextStream out(stdout);
        out << n << " blok, " << tekrar << " tekrar\n";
        bool tamam = true;
        // On a busy machine the processor time is the fairer figure: the goal
        // is judged by the lower of the two.
        const auto hedef = [&](const Sure& s, double sinir) {
            const bool tuttu = std::min(s.duvar, s.islemci) <= sinir || n < 5000;
            tamam = tamam && tuttu;
            return QStringLiteral(" (hedef en çok ") + QString::number(sinir) + QStringLiteral(" ms") +
                   (tuttu ? QString() : QStringLiteral(", TUTMADI")) + QLatin1Char(')');
        };

        // Find window: the search alone, then the search with the list.
        pencere::BulPenceresi bul(ana, pencere::TUR_ADI);
        bul.kip(true);
        bul.aranan->setText(QStringLiteral("makine"));
        qsizetype eslesme = 0;
        const Sure arama = en_iyi(tekrar, [&] { eslesme = bul::bul(*ana.belge, QStringLiteral("makine")).size(); });
        const Sure liste = en_iyi(tekrar, [&] { bul.ara(); }) - arama;
        out << "bul penceresi, \"makine\": " << eslesme << " eşleşme, " << bul.liste->topLevelItemCount()
            << " satır; arama " << arama.yazi() << ", ardından liste " << liste.yazi() << hedef(liste, 50) << "\n";

        // Publish dialog: the first gate check (at construction), one gate
        // check with its list as a box toggle runs it, and the gate alone.
        {
            // The gate as the dialog's first check meets it: the document
            // check not yet remembered.
            const Sure soguk = en_iyi(tekrar, [&] {
                yayin::kapi(*ana.belge, *ana.sz, ana.belge->dil_listesi(), Deger::object(), Deger::object());
            });
            QElapsedTimer t;
            t.start();
            const double c = islemci_ms();
            revizyon_pencere::YayinPenceresi yayin_p(ana);
            const Sure kurulus{double(t.nsecsElapsed()) / 1e6, islemci_ms() - c};
            const revizyon_pencere::PublishInputs g = yayin_p.girdiler();
            size_t sorun = 0;
            const Sure kapi = en_iyi(tekrar, [&] {
                sorun = yayin::kapi(*ana.belge, *ana.sz, g.diller, g.adlar, g.notlar).size();
            });
            const Sure denetim = en_iyi(tekrar, [&] { yayin_p.denetle(); });
            out << "yayımla penceresi: " << sorun << " sorun; ilk kapı (belge denetimi dahil) " << soguk.yazi()
                << "; açılış (ilk denetim ve terim notu dahil) " << kurulus.yazi() << "; sonraki kapı " << kapi.yazi()
                << "; sonraki denetim (liste ile) " << denetim.yazi() << hedef(denetim, 100) << "\n";
        }

        // Replacing every free match once, through the window.
        bul.yerine->setText(QStringLiteral("tezgâh"));
        std::optional<bul::ReplaceResult> r;
        const Sure degistirme = en_iyi(1, [&] { r = bul.tumunu_degistir(); });
        out << "tümünü değiştir: " << (r ? r->sayi : 0) << " yer, " << degistirme.yazi()
            << " (yeni arama ve liste dahil)\n";
        out.flush();
        return tamam ? 0 : 1;
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "%s\n", ex.what());
        return 1;
    }
}
