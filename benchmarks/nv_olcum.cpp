// Speed figures of the core library, each against its goal:
//  - open + save of a 5,000-block document against Python's json.load +
//    json.dumps(indent=1, ensure_ascii=False) + write of the same file in the
//    same run (goal: at most a quarter of the Python time);
//  - word difference of repetitive texts, 2,000 words a side (goal: 0.2 s).
// Exit status 1 when a goal is missed.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "nv/belge.h"
#include "nv/dosya.h"
#include "nv/fark.h"
#include "nv/json.h"

using namespace nv;

namespace {

// The best of `n` runs, in seconds.
double en_iyi(int n, const std::function<void()>& f)
{
    double en = 1e9;
    for (int i = 0; i < n; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        en = std::min(en, t.nsecsElapsed() / 1e9);
    }
    return en;
}

// A document of `n` blocks with Turkish and English texts, about 1.6 kB each.
QByteArray buyuk_belge(int n)
{
    belge::Belge b;
    const QString tr = QStringLiteral("Çalışma basıncı ölçülür ve güvenlik valfi şu değere ayarlanır: {birim:6 bar}. ");
    const QString en = QStringLiteral("The working pressure is measured and the safety valve is set to 6 bar. ");
    for (int i = 0; i < n; ++i) {
        json::Deger metin = json::Deger::object();
        metin["tr"] = json::s(tr.repeated(9) + QString::number(i));
        metin["en"] = json::s(en.repeated(9) + QString::number(i));
        json::Deger alanlar = json::Deger::object();
        alanlar["baglar"] = json::Deger::array({json::Deger::object({{"tur", "risk"}, {"kimlik", "r" + std::to_string(i)}})});
        alanlar["olcum"] = json::Deger::array({1.25 * i, i, nullptr, true});
        b.blok_ekle(i % 10 == 0 ? QStringLiteral("bolum") : QStringLiteral("paragraf"), std::nullopt, metin, alanlar);
    }
    return json::yaz_bayt(b.veri());
}

bool hedef(const char* ad, double sure, double sinir)
{
    const bool tamam = sure <= sinir;
    std::printf("%-44s %8.3f s  (hedef <= %.3f s) %s\n", ad, sure, sinir, tamam ? "tamam" : "KAÇTI");
    return tamam;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bool hepsi = true;
    QTemporaryDir klasor;

    // ---- open + save
    const QString yol = klasor.filePath(QStringLiteral("buyuk.tnvl"));
    {
        const QByteArray icerik = buyuk_belge(5000);
        dosya::atomik_yaz(yol, icerik);
        // Saved once by the program, so that the bytes are its own.
        belge::Belge::ac(yol).kaydet();
        std::printf("belge: 5000 blok, %.1f MB\n", QFileInfo(yol).size() / 1e6);
    }
    const QByteArray once = dosya::oku(yol);
    const double program = en_iyi(5, [&] { belge::Belge::ac(yol).kaydet(); });
    const bool ayni = dosya::oku(yol) == once;
    std::printf("aç + kaydet aynı baytlar: %s\n", ayni ? "evet" : "HAYIR");
    hepsi = hepsi && ayni;

    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) {
        std::printf("python3 yok: karşılaştırma atlandı (aç + kaydet %.3f s)\n", program);
    } else {
        const QString betik = QStringLiteral(
            "import json, sys, time\n"
            "yol = sys.argv[1]\n"
            "en = 1e9\n"
            "for _ in range(5):\n"
            "    t = time.perf_counter()\n"
            "    with open(yol, encoding='utf-8') as f:\n"
            "        v = json.load(f)\n"
            "    s = json.dumps(v, indent=1, ensure_ascii=False)\n"
            "    with open(yol + '.py', 'w', encoding='utf-8') as f:\n"
            "        f.write(s)\n"
            "    en = min(en, time.perf_counter() - t)\n"
            "print(en)\n");
        QProcess p;
        p.start(python, {QStringLiteral("-c"), betik, yol});
        p.waitForFinished(-1);
        const double py = p.readAllStandardOutput().trimmed().toDouble();
        std::printf("python json.load + dumps + yazma: %.3f s\n", py);
        hepsi = hedef("aç + kaydet (5000 blok)", program, py / 4) && hepsi;
    }

    // ---- word difference on repetitive text
    QStringList ab, aa;
    for (int i = 0; i < 2000; ++i) {
        ab << (i % 2 ? QStringLiteral("b") : QStringLiteral("a"));
        aa << QStringLiteral("a");
    }
    const QString eski = ab.join(u' '), yeni = aa.join(u' ');
    const double fark_suresi = en_iyi(3, [&] { fark::sozcuk_farki(eski, yeni); });
    hepsi = hedef("sözcük farkı (a b a b … / a a a …, 2000)", fark_suresi, 0.2) && hepsi;

    return hepsi ? 0 : 1;
}
