// Speed of the document search: builds a bilingual document of N blocks
// (5,000 unless given; paragraphs, tables, some locked blocks) and prints the
// milliseconds per search for a frequent and a rare word, plain and whole-word.
//
//   olcum_bul [blok_sayisi] [tekrar]
//
// Goal: at most 50 ms per search for 5,000 blocks on an ordinary machine.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <cstdio>

#include "nv/belge.h"
#include "nv/bul.h"
#include "nv/json.h"

using nv::belge::Belge;
using nv::json::Deger;

namespace {

const char* const TR[] = {
    "Makine çalışırken koruyucu kapağı açmayın; {terim:Koruma İletkeni} bağlı olmalıdır.",
    "Bakım öncesinde makinenin enerjisini kesin ve kilitleyin. IŞIK perdesi sınanmalıdır.",
    "Operatör, makine başında kişisel koruyucu donanım kullanır ({doldur:eldiven türü}).",
    "Yağ seviyesi haftada bir kontrol edilir; eksikse {alan:yag_turu} ile tamamlanır.",
};
const char* const EN[] = {
    "Do not open the guard while the machine runs; the {terim:Koruma İletkeni} must be connected.",
    "Before maintenance switch the machine off and lock it out. Test the LIGHT curtain.",
    "The operator wears personal protective equipment at the machine ({doldur:glove type}).",
    "Check the oil level weekly; top up with {alan:yag_turu} when low.",
};

Belge belge_kur(int n)
{
    Deger bloklar = Deger::array();
    Deger ortak = Deger::object();
    for (int i = 0; i < n; ++i) {
        const std::string kimlik = "b" + QString::number(i).rightJustified(8, QLatin1Char('0')).toStdString();
        Deger b = Deger::object();
        b["kimlik"] = kimlik;
        b["surum"] = 1;
        b["durum"] = i % 3 ? "onayli" : "taslak";
        std::string tr = TR[i % 4];
        std::string en = EN[i % 4];
        if (i % 997 == 0) {  // the rare word
            tr += " Kavrama ayarı.";
            en += " Clutch setting.";
        }
        b["metin"] = {{"tr", tr}, {"en", en}};
        if (i % 10 == 9) {
            b["tur"] = "tablo";
            b["sutunlar"] = Deger::array({{{"tr", "Parça"}, {"en", "Part"}},
                                          {{"tr", "Makine kodu"}, {"en", "Machine code"}},
                                          {{"tr", "Not"}, {"en", "Note"}}});
            Deger satirlar = Deger::array();
            for (int r = 0; r < 5; ++r)
                satirlar.push_back(Deger::array({{{"tr", "Makine parçası"}, {"en", "Machine part"}},
                                                 "M-" + std::to_string(r),
                                                 {{"tr", "Yağlanır"}, {"en", "Lubricated"}}}));
            b["satirlar"] = satirlar;
        } else if (i % 50 == 7) {
            b["tur"] = "kalan_risk";
            b["baglar"] = Deger::array({{{"tur", "risk"}, {"risk_no", i}, {"madde", 1}}});
        } else {
            b["tur"] = "paragraf";
        }
        if (i % 100 == 42)
            ortak[kimlik] = {{"kaynak_belge", "n00000001"}};
        bloklar.push_back(std::move(b));
    }
    Deger kayit = Deger::object();
    kayit["bicim"] = "nuvel-belge-1";
    kayit["bloklar"] = std::move(bloklar);
    kayit["ortak_bloklar"] = std::move(ortak);
    if (n > 19)
        kayit["karvo_bilgisi"] = {{"bloklar", {{"standartlar", "b00000019"}}}};
    return Belge(kayit);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int n = args.size() > 1 ? args[1].toInt() : 5000;
    const int tekrar = args.size() > 2 ? args[2].toInt() : 5;
    if (n <= 0 || tekrar <= 0) {
        std::fprintf(stderr, "kullanım: olcum_bul [blok_sayisi] [tekrar]\n");
        return 2;
    }
    const Belge belge = belge_kur(n);
    QTextStream out(stdout);
    out << n << " blok, " << tekrar << " tekrar\n";

    struct Durum {
        const char* ad;
        QString aranan;
        bool tam;
    };
    const Durum durumlar[] = {
        {"sık sözcük", QStringLiteral("makine"), false},
        {"sık sözcük, tam sözcük", QStringLiteral("makine"), true},
        {"seyrek sözcük", QStringLiteral("kavrama"), false},
        {"seyrek sözcük, tam sözcük", QStringLiteral("kavrama"), true},
    };
    for (const Durum& d : durumlar) {
        qsizetype bulunan = 0;
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < tekrar; ++i)
            bulunan = nv::bul::bul(belge, d.aranan, {QStringLiteral("tr"), QStringLiteral("en")}, false, d.tam).size();
        const double ms = double(t.nsecsElapsed()) / 1e6 / tekrar;
        out << QString::fromUtf8(d.ad) << ": " << QString::number(ms, 'f', 2) << " ms, " << bulunan << " eşleşme\n";
        if (bulunan == 0) {
            out.flush();
            std::fprintf(stderr, "arama hiçbir şey bulmadı\n");
            return 1;
        }
    }
    return 0;
}
