// Writes the seed inputs of every fuzz target, made with the program's own
// API, into <folder>/<target>/.
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "nv/belge.h"
#include "nv/json.h"

using namespace nv;

namespace {

void yaz(const QString& klasor, const QString& hedef, const QString& ad, const QByteArray& icerik)
{
    QDir().mkpath(klasor + QLatin1Char('/') + hedef);
    QFile f(klasor + QLatin1Char('/') + hedef + QLatin1Char('/') + ad);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(icerik);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString klasor = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("tohum");

    belge::Belge b;
    json::Deger metin = json::Deger::object();
    metin["tr"] = "Basınç {birim:6 bar} ve {terim:KORUMA İLETKENİ}";
    metin["en"] = "Pressure 6 bar";
    b.blok_ekle(QStringLiteral("bolum"), std::nullopt, metin);
    b.blok_ekle(QStringLiteral("paragraf"), std::nullopt, metin,
                json::Deger::object({{"olcum", json::Deger::array({1.5, -2, nullptr})}}));
    b.blok_ekle(QStringLiteral("tablo"));
    b.blok_ekle(QStringLiteral("guvenlik_uyarisi"));
    b.kapak_yaz(QStringLiteral("belge_adi"), "Pres", QStringLiteral("en"));
    const QByteArray belge = json::yaz_bayt(b.veri());
    yaz(klasor, QStringLiteral("fuzz_belge"), QStringLiteral("belge.tnvl"), belge);
    yaz(klasor, QStringLiteral("fuzz_json"), QStringLiteral("belge"), QByteArray(1, '\0') + belge);
    yaz(klasor, QStringLiteral("fuzz_json"), QStringLiteral("duz"),
        QByteArray(1, '\3') + json::yaz_bayt(b.veri(), {json::Bicim::Duz}));
    yaz(klasor, QStringLiteral("fuzz_sozluk"), QStringLiteral("blok"), json::yaz_bayt(b.bloklar[1]));

    json::Deger firma = json::Deger::object();
    firma["bicim"] = 1;
    firma["kimlik"] = "f_0000000a";
    firma["tur"] = "genel_tanim";
    firma["ad"] = json::Deger::object({{"tr", "Ad"}, {"en", "Name"}});
    firma["kaynak"] = "firma";
    firma["kapak"] = json::Deger::object();
    firma["bloklar"] = json::Deger::array({json::Deger::object({{"tur", "paragraf"}, {"metin", metin}})});
    yaz(klasor, QStringLiteral("fuzz_taslak"), QStringLiteral("firma.json"), json::yaz_bayt(firma));

    json::Deger tkb = json::Deger::object();
    tkb["bicim"] = "tkb-1";
    tkb["urun"] = "TESSAL NUVEL";
    tkb["urun_surumu"] = "0.1.0";
    tkb["uretildi"] = "2024-05-06T10:11:12+03:00";
    tkb["belge_kimligi"] = "n1a2b3c4d";
    tkb["revizyon"] = 0;
    tkb["diller"] = json::Deger::array({"tr", "en"});
    tkb["belge_adi"] = json::Deger::object({{"tr", "Pres"}, {"en", "Press"}});
    tkb["kapak"] = json::Deger::object();
    tkb["bloklar"] = json::Deger::array({json::Deger::object(
        {{"kimlik", "b00000001"}, {"surum", 1}, {"tur", "paragraf"}, {"bolum", nullptr}, {"metin", metin}})});
    yaz(klasor, QStringLiteral("fuzz_tkb"), QStringLiteral("tkb.json"), json::yaz_bayt(tkb));

    yaz(klasor, QStringLiteral("fuzz_fark"), QStringLiteral("metin"),
        QByteArray("Koruma kapağını açmayın.\x01Koruma kapağını asla açmayın!"));
    return 0;
}
