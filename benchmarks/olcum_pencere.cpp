// Speed of the find window and of the publish dialog on a large document:
// builds the bilingual document of olcum_bul (5,000 blocks unless given),
// then prints the best of a few runs, in milliseconds, of
//  - the find window's search for the frequent word "makine" (6,750 matches
//    in 5,000 blocks): the document search alone, and the filling of the
//    window's list after it (goal: at most 50 ms);
//  - replacing all those matches through the window (one run, on a copy);
//  - one gate check of the publish dialog with its problem list, and the
//    publication gate alone (goal: at most 100 ms per check).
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

// The best of `n` runs, in milliseconds.
double en_iyi(int n, const std::function<void()>& f)
{
    double en = 1e12;
    for (int i = 0; i < n; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        en = std::min(en, double(t.nsecsElapsed()) / 1e6);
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
        const auto hedef = [&](double ms, double sinir) {
            const bool tuttu = ms <= sinir || n < 5000;
            tamam = tamam && tuttu;
            return QStringLiteral(" (hedef en çok %1 ms%2)").arg(sinir).arg(tuttu ? QString() : QStringLiteral(", TUTMADI"));
        };

        // Find window: the search alone, then the search with the list.
        pencere::BulPenceresi bul(ana, pencere::TUR_ADI);
        bul.kip(true);
        bul.aranan->setText(QStringLiteral("makine"));
        qsizetype eslesme = 0;
        const double arama = en_iyi(tekrar, [&] { eslesme = bul::bul(*ana.belge, QStringLiteral("makine")).size(); });
        const double pencere_ms = en_iyi(tekrar, [&] { bul.ara(); });
        const double liste = std::max(0.0, pencere_ms - arama);
        out << "bul penceresi, \"makine\": " << eslesme << " eşleşme, " << bul.liste->topLevelItemCount()
            << " satır; arama " << QString::number(arama, 'f', 1) << " ms, liste " << QString::number(liste, 'f', 1)
            << " ms" << hedef(liste, 50) << "\n";

        // Publish dialog: one gate check with its list, and the gate alone.
        {
            revizyon_pencere::YayinPenceresi yayin_p(ana);
            const revizyon_pencere::PublishInputs g = yayin_p.girdiler();
            size_t sorun = 0;
            const double kapi = en_iyi(tekrar, [&] {
                sorun = yayin::kapi(*ana.belge, *ana.sz, g.diller, g.adlar, g.notlar).size();
            });
            const double denetim = en_iyi(tekrar, [&] { yayin_p.denetle(); });
            out << "yayımla penceresi: " << sorun << " sorun; kapı " << QString::number(kapi, 'f', 1)
                << " ms, denetim (liste ile) " << QString::number(denetim, 'f', 1) << " ms" << hedef(denetim, 100)
                << "\n";
        }

        // Replacing every free match once, through the window.
        QElapsedTimer t;
        t.start();
        const std::optional<bul::ReplaceResult> r = (bul.yerine->setText(QStringLiteral("tezgâh")), bul.tumunu_degistir());
        const double degistirme = double(t.nsecsElapsed()) / 1e6;
        out << "tümünü değiştir: " << (r ? r->sayi : 0) << " yer, " << QString::number(degistirme, 'f', 1)
            << " ms (yeni arama ve liste dahil)\n";
        out.flush();
        return tamam ? 0 : 1;
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "%s\n", ex.what());
        return 1;
    }
}
