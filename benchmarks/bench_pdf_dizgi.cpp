// Speed of typesetting and of the page-rule passes on synthetic documents of
// growing length (headings, paragraphs, captioned tables, warning boxes).
// Usage: bench_pdf_dizgi [sections...]  (default 40 80 160)
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>

#include "nv/belge.h"
#include "nv/sozluk_bag.h"
#include "pdf/pdf.h"

using namespace nv;
using json::Deger;

namespace {

// Stores the same text under both languages, so a run in either language typesets equal content.
Deger iki(const std::string& s) { return Deger{{"tr", s}, {"en", s}}; }

// The document depends on `bolum` and the loop indices alone, so every run at one size measures
// the same blocks and two runs can be compared.
belge::Belge belge_yap(int bolum)
{
    const std::string uzun =
        "Makinenin çalıştırılmasından önce koruyucuların yerinde olduğu, acil durdurma düğmesinin çalıştığı ve "
        "çalışma alanında kimsenin bulunmadığı denetlenir. ";
    Deger bl = Deger::array();
    int n = 0;
    // One counter serves all block kinds, so identifiers stay unique across headings, paragraphs,
    // tables and warnings.
    const auto kimlik = [&] { return "b" + std::to_string(n++); };
    for (int i = 0; i < bolum; ++i) {
        bl.push_back(Deger{{"kimlik", kimlik()}, {"tur", "bolum"}, {"duzey", 1 + i % 3}, {"metin", iki("Bölüm")}});
        // A section gets one to three paragraphs of one to four sentences. Section 5, for example,
        // has three, of 2, 3 and 4 sentences.
        for (int k = 0; k < 1 + i % 3; ++k) {
            std::string m;
            for (int r = 0; r < 1 + (i + k) % 4; ++r)
                m += uzun;
            bl.push_back(Deger{{"kimlik", kimlik()}, {"tur", "paragraf"}, {"metin", iki(m)}});
        }
        if (i % 2 == 0) {
            Deger satirlar = Deger::array();
            // The row count is 5, 12 or 19, as `i * 7 % 21` can only be 0, 7 or 14; section 2 gets
            // 19 rows.
            for (int s = 0; s < 5 + (i * 7) % 21; ++s)
                satirlar.push_back(Deger::array({iki("Ölçü " + std::to_string(s)), iki("Değer")}));
            bl.push_back(Deger{{"kimlik", kimlik()}, {"tur", "tablo"}, {"metin", iki("Ölçümler")},
                               {"sutunlar", Deger::array({iki("Ölçü"), iki("Değer")})}, {"satirlar", satirlar}});
        }
        if (i % 3 == 0)
            bl.push_back(Deger{{"kimlik", kimlik()}, {"tur", "guvenlik_uyarisi"}, {"metin", iki(uzun + uzun)}});
    }
    belge::Belge b;
    b.bloklar = belge::Bloklar::json_den(bl);
    b.icindekiler = true;
    return b;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QList<int> boylar;
    for (int i = 1; i < argc; ++i)
        boylar << QByteArray(argv[i]).toInt();
    if (boylar.isEmpty())
        boylar = {40, 80, 160};
    QTemporaryDir klasor;
    for (int bolum : boylar) {
        const belge::Belge b = belge_yap(bolum);
        QPdfWriter w(klasor.filePath(QStringLiteral("b.pdf")));
        w.setResolution(pdf::RES);
        QElapsedTimer t;
        t.start();
        // The timer already runs here, so building the typesetter counts towards the `diz` time.
        pdf::_Dizgi d(b, QStringLiteral("tr"), sozluk_bag::sozluk(), &w);
        d.diz();
        const double diz = t.nsecsElapsed() / 1e9;
        t.restart();
        int toplam = 0, gecis = 0;
        QList<int> sayilar;
        // Moving blocks changes the pages after them, so each pass that moved something is
        // followed by a new layout, and the rules are then tried again. A pass without moves ends
        // the loop early; otherwise it stops after four.
        for (; gecis < 4; ++gecis) {
            const int n = d.sayfa_kurallari();
            sayilar << n;
            if (n == 0)
                break;
            toplam += n;
            d.tam_duzen();
        }
        const double kurallar = t.nsecsElapsed() / 1e9;
        std::printf("sections %d pages %d: diz %.2f s, passes %.2f s (moves per pass:", bolum, d.doc->pageCount(), diz,
                    kurallar);
        // A final 0 means the rules settled; four numbers without a 0 mean the limit ended the
        // loop.
        for (int n : sayilar)
            std::printf(" %d", n);
        std::printf(")\n");
    }
    return 0;
}
