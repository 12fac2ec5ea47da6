// Writes the seed inputs of every fuzz target, made with the program's own
// API, into <folder>/<target>/.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "nv/belge.h"
#include "nv/json.h"

using namespace nv;

namespace {

// Makes the target's folder if needed and replaces a seed of the same name, so a second run gives
// no duplicates. A seed whose file will not open is skipped and the run goes on with the next one.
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
    // Without an argument the seeds go to "tohum" under the current directory.
    const QString klasor = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("tohum");

    // One document serves several targets: whole for fuzz_belge, fuzz_json, fuzz_bul and
    // fuzz_docx, one block of it for fuzz_sozluk. A change here changes all those seeds.
    belge::Belge b;
    json::Deger metin = json::Deger::object();
    // Only the Turkish text carries {birim:...} and {terim:...} marks; the English one is plain,
    // so both kinds are in the seed.
    metin["tr"] = "Basınç {birim:6 bar} ve {terim:KORUMA İLETKENİ}";
    metin["en"] = "Pressure 6 bar";
    b.blok_ekle(QStringLiteral("bolum"), std::nullopt, metin);
    // The list mixes a fraction, a negative whole number and a null, so the JSON seeds hold each
    // of these value kinds.
    b.blok_ekle(QStringLiteral("paragraf"), std::nullopt, metin,
                json::Deger::object({{"olcum", json::Deger::array({1.5, -2, nullptr})}}));
    b.blok_ekle(QStringLiteral("tablo"));
    b.blok_ekle(QStringLiteral("guvenlik_uyarisi"));
    b.kapak_yaz(QStringLiteral("belge_adi"), "Pres", QStringLiteral("en"));
    const QByteArray belge = json::yaz_bayt(b.veri());
    yaz(klasor, QStringLiteral("fuzz_belge"), QStringLiteral("belge.tnvl"), belge);
    // The JSON text follows one leading byte. The count-and-character constructor is needed for
    // it: a plain "\0" literal would be taken as an empty string and add nothing.
    yaz(klasor, QStringLiteral("fuzz_json"), QStringLiteral("belge"), QByteArray(1, '\0') + belge);
    yaz(klasor, QStringLiteral("fuzz_json"), QStringLiteral("duz"),
        QByteArray(1, '\3') + json::yaz_bayt(b.veri(), {json::Bicim::Duz}));
    // A single block, not a document: fuzz_sozluk parses its whole input as JSON and hands it to
    // blok_denetimi first.
    yaz(klasor, QStringLiteral("fuzz_sozluk"), QStringLiteral("blok"), json::yaz_bayt(b.bloklar[1]));

    json::Deger firma = json::Deger::object();
    firma["bicim"] = 1;
    // The same identifier as in the file name f_0000000a.json, under which fuzz_taslak stores its
    // input.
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

    // Two texts joined by the byte 0x01. A hex escape takes every hex digit after it, so this
    // literal works only because "K" is not one; before a text such as "bar" the separator must be
    // a literal of its own.
    yaz(klasor, QStringLiteral("fuzz_fark"), QStringLiteral("metin"),
        QByteArray("Koruma kapağını açmayın.\x01Koruma kapağını asla açmayın!"));

    // The sibling files of the test data, as their products write them.
    const QDir veri(QStringLiteral(NV_TOHUM_VERI));
    // Keeps only the file name: karvo/x.json becomes <target>/x.json. A source that cannot be read
    // gives no seed.
    const auto kopya = [&](const QString& hedef, const QString& dosya) {
        QFile f(veri.filePath(dosya));
        if (f.open(QIODevice::ReadOnly))
            yaz(klasor, hedef, QFileInfo(dosya).fileName(), f.readAll());
    };
    kopya(QStringLiteral("fuzz_tbb"), QStringLiteral("karvo/BLG-2026-0112.tbb.json"));
    kopya(QStringLiteral("fuzz_tbb"), QStringLiteral("karvo/BLG-2026-0120.tbb.json"));
    kopya(QStringLiteral("fuzz_ttn"), QStringLiteral("pelko_bag/ornek.ttn.json"));
    kopya(QStringLiteral("fuzz_pdf_kimligi"), QStringLiteral("pelko_bag/sahip_sifreli.pdf"));
    QFile ozet(veri.filePath(QStringLiteral("vemko/kiris_sonuc.json")));
    QFile rapor(veri.filePath(QStringLiteral("vemko/kiris_hesap_raporu.pdf")));
    // Report first, summary second, the order in which fuzz_vemko takes its parts. It cuts at the
    // first 0x01 of the input, so the report comes back whole only if it holds no such byte.
    if (ozet.open(QIODevice::ReadOnly) && rapor.open(QIODevice::ReadOnly))
        yaz(klasor, QStringLiteral("fuzz_vemko"), QStringLiteral("kiris"), rapor.readAll() + '\x01' + ozet.readAll());

    // A PDF whose document information names a project.
    {
        // Position gives the object number (index + 1), and the references are written by hand:
        // /Pages 2, /Kids 3, /Root 1, /Info 4. Reordering the list means changing them too. The
        // identifier has outer spaces and capitals, while fuzz_pdf_kimligi demands a trimmed
        // lower-case result.
        const QList<QByteArray> nesneler{"<< /Type /Catalog /Pages 2 0 R >>",
                                         "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
                                         "<< /Title (Sema) /BelgeKimligi ( 0A1B2C3D4E5F ) >>"};
        QByteArray c = "%PDF-1.7\n";
        QList<int> yerler;
        for (int i = 0; i < nesneler.size(); ++i) {
            // The offset is taken before the object is appended: 9 for the first, after the header
            // line, then 9 + 8 + 33 + 8 = 58 for the second.
            yerler << c.size();
            c += QByteArray::number(i + 1) + " 0 obj\n" + nesneler[i] + "\nendobj\n";
        }
        const int xref = c.size();
        // Five entries: the free entry 0 and the four objects. Another object changes this count
        // and /Size below.
        c += "xref\n0 5\n0000000000 65535 f \n";
        // A cross-reference entry must be exactly 20 bytes, hence the zero padding (58 becomes
        // 0000000058) and the space before the line end.
        for (int y : yerler)
            c += QByteArray::number(y).rightJustified(10, '0') + " 00000 n \n";
        c += "trailer\n<< /Size 5 /Root 1 0 R /Info 4 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
        yaz(klasor, QStringLiteral("fuzz_pdf_kimligi"), QStringLiteral("sema.pdf"), c);
    }

    // fuzz_orvik stores its whole input as devir/nuvel.json in the idea folder, so the seed is
    // just that file's content.
    yaz(klasor, QStringLiteral("fuzz_orvik"), QStringLiteral("devir"), QByteArray(R"({
 "bicim": 1, "kaynak": "TESSAL ORVIK 0.4", "tarih": "22.11.2026 14:05",
 "fikir": {"kimlik": "2026-11-22_sise", "baslik": "Şişe dolum makinesi"},
 "cevaplar": [{"soru": "is", "soru_metni": "Ne iş görecek?", "metin": "Şişe doldurur."},
              {"soru": "yer", "soru_metni": "Nerede?", "metin": "Hat sonu"}]})"));

    // "R01" and the separator come before the record lines. These vary on purpose: one ends in
    // CRLF, some have no "dosya", and the last gives "rev" as a number.
    yaz(klasor, QStringLiteral("fuzz_kayit"), QStringLiteral("kayit"),
        QByteArray("R01\x01") +
            "{\"tur\":\"cikti\",\"kod\":\"K-1\",\"cikti\":\"pdf\",\"rev\":\"R00\",\"durum\":\"uretildi\","
            "\"dosya\":\"K-1_R00.pdf\"}\n"
            "{\"tur\":\"cikti\",\"kod\":\"K-1\",\"cikti\":\"pdf\",\"rev\":\"R01\",\"durum\":\"uretildi\"}\r\n"
            "{\"tur\":\"cikti\",\"kod\":\"K-1\",\"cikti\":\"pdf\",\"rev\":\"R00\",\"durum\":\"arsivlendi\"}\n"
            "{\"tur\":\"cikti\",\"kod\":\"Ç-2\",\"cikti\":\"jpg\",\"rev\":0}\n");

    // Shared blocks: the source as taken, then with one block changed and approved.
    {
        belge::Belge kaynak;
        json::Deger m = json::Deger::object();
        m["tr"] = "Makine";
        m["en"] = "Machine";
        // The identifier is kept so that this same block can be changed after the first copy is
        // taken.
        const QString a = json::metin(kaynak.blok_ekle(QStringLiteral("paragraf"), std::nullopt, m).at("kimlik"));
        kaynak.blok_ekle(QStringLiteral("tablo"), std::nullopt, m,
                         json::Deger::object({{"sutunlar", json::Deger::array({"Ad"})},
                                              {"satirlar", json::Deger::array({json::Deger::array({"A"})})}}));
        kaynak.blok_ekle(QStringLiteral("guvenlik_uyarisi"), std::nullopt, m);
        for (int i = 0; i < kaynak.bloklar.size(); ++i)
            kaynak.onayla(json::metin(kaynak.bloklar[i].at("kimlik")), QStringLiteral("Ali"));
        // Must be taken before metin_yaz, or both halves of the seed would hold the same text.
        const QByteArray ilk = json::yaz_bayt(kaynak.veri());
        kaynak._kayitli_yenile();
        kaynak.metin_yaz(a, QStringLiteral("tr"), QStringLiteral("Pres"));
        kaynak.onayla(a, QStringLiteral("Ali"));
        // Older state first, newer second. JSON allows no raw control character in its text, so
        // 0x01 can only be the separator.
        yaz(klasor, QStringLiteral("fuzz_ortak_blok"), QStringLiteral("kaynak"),
            ilk + '\x01' + json::yaz_bayt(kaynak.veri()));
    }

    // Find and replace: the document, the search text, the replacement, options.
    yaz(klasor, QStringLiteral("fuzz_bul"), QStringLiteral("bul"),
        belge + "\x01" + QByteArray("bar") + "\x01" + QByteArray("\xEF\xBB\xBFPa") + "\x01" + QByteArray(1, '\0'));
    yaz(klasor, QStringLiteral("fuzz_docx"), QStringLiteral("belge.tnvl"), belge);
    return 0;
}
