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
#include "bul_belgesi.h"

using nv::belge::Belge;
using nv::json::Deger;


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
    const Belge belge = nv::olcum::bul_belgesi(n);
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
