// Timing of the Word writer on a synthetic bilingual user manual of about
// 100 and 200 pages (blocks, tables, pictures from a few files, warnings,
// contents and an earlier publication for change bars).
//
//   olcum_docx           both sizes, timed, one line per size and language
//   olcum_docx --kisa    a few pages, untimed: a check that the run works
//   --klasor <yol>       keep the documents in that folder
//   --belge <yol> [--tekrar N]
//                        a saved manual instead (e.g. one bench_pdf_yaz --uret
//                        made): per language the best of N writes (3)
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <png.h>

#include "nv/belge.h"
#include "nv/docx.h"
#include "nv/json.h"
#include "nv/sozluk_bag.h"
#include "nv/yayin.h"

using namespace nv;
using json::Deger;

namespace {

// A PNG of noise, which deflate cannot shrink (like a photograph).
QByteArray gurultu_png(int w, int h, quint32 tohum)
{
    // A fixed seed gives the same pixels on every run, so the picture bytes stay comparable from
    // one measurement to the next.
    QRandomGenerator r(tohum);
    // One byte per pixel with no padding between rows, which is why the row stride passed to
    // libpng below is simply w. Widening w first keeps the product out of int arithmetic.
    QByteArray gri(qsizetype(w) * h, 0);
    for (char& c : gri)
        c = char(r.bounded(256));
    png_image resim{};
    resim.version = PNG_IMAGE_VERSION;
    resim.width = png_uint_32(w);
    resim.height = png_uint_32(h);
    resim.format = PNG_FORMAT_GRAY;
    png_alloc_size_t boy = 0;
    // With a null buffer libpng writes no picture and only stores the size needed in boy, which
    // then sizes the real buffer.
    png_image_write_to_memory(&resim, nullptr, &boy, 0, gri.constData(), w, nullptr);
    QByteArray b(qsizetype(boy), 0);
    png_image_write_to_memory(&resim, b.data(), &boy, 0, gri.constData(), w, nullptr);
    // The second call sets boy to the bytes really written, so anything beyond them is cut off.
    b.truncate(qsizetype(boy));
    return b;
}

// Puts both languages into one object under "tr" and "en". Headings, paragraphs, warnings,
// captions and the last cell of each table row get their text in this shape, and the edits at the
// end of kilavuz rely on it.
Deger metin(const QString& tr, const QString& en)
{
    Deger d = Deger::object();
    d["tr"] = json::s(tr);
    d["en"] = json::s(en);
    return d;
}

// A manual of `olcek` × 100 pages in `klasor`; returns the image bytes on disk.
qint64 kilavuz(belge::Belge& b, const QString& klasor, int olcek, int en_fazla = -1)
{
    b.yol = klasor + "/kilavuz.tnvl";
    b.kimlik = "n0000olcu";
    b.tur = "kullanim_kilavuzu";
    b.icindekiler = true;
    b.qr = "https://ornek.com.tr/belge/{kimlik}/{dil}/{revizyon}";
    b.kapak = json::oku(QString::fromUtf8("{\"firma\": \"İşletmeci Çalıştırma A.Ş.\", \"belge_adi\": {\"tr\": \"Pres "
                                          "kılavuzu\", \"en\": \"Press manual\"}, \"belge_no\": \"TN-100\", \"makine\": "
                                          "\"PR-200\"}")
                             .toUtf8());
    // Creates klasor itself as well when it is missing; main later writes the documents there.
    QDir().mkpath(klasor + "/kaynaklar");
    qint64 bayt = 0;
    // Four pictures from 300×200 to 600×350 pixels, each with its own seed so that their contents
    // differ. The names P0_R00 to P3_R00 match the code and revision that the picture blocks refer
    // to below.
    for (int i = 0; i < 4; ++i) {
        const QByteArray p = gurultu_png(300 + 100 * i, 200 + 50 * i, quint32(i + 1));
        QFile f(klasor + QStringLiteral("/kaynaklar/P%1_R00.png").arg(i));
        f.open(QIODevice::WriteOnly);
        f.write(p);
        bayt += p.size();
    }
    const QString uzun = QString::fromUtf8(
        "Makineyi çalıştırmadan önce koruyucuların takılı olduğunu, acil durdurma düğmesinin çalıştığını ve çalışma "
        "alanında kimsenin bulunmadığını kontrol edin. İşletmeci bu kontrolleri her vardiya başında yapar.");
    const QString uzun_en = "Before running the machine, check that the guards are fitted, that the emergency stop works "
                            "and that nobody is in the working area. The operator makes these checks at every shift.";
    Deger l = Deger::array();
    int n = 0;
    // Numbers the blocks in the order they are added, from b00000001 on, so every identifier is
    // unique. The block is taken by value, so the caller's object stays without one.
    const auto ekle = [&](Deger blok) {
        blok["kimlik"] = QStringLiteral("b%1").arg(++n, 8, 10, QLatin1Char('0')).toStdString();
        l.push_back(std::move(blok));
    };
    ekle(json::oku(R"({"tur": "baslik", "metin": {"tr": "Pres kılavuzu", "en": "Press manual"}})"));
    // An even section adds 33 blocks and an odd one 32. With the title that makes 651 blocks for
    // olcek 1 and 1,301 for olcek 2.
    for (int bolum = 0; bolum < 20 * olcek; ++bolum) {
        Deger h = json::oku(R"({"tur": "bolum"})");
        h["duzey"] = bolum % 4 == 0 ? 1 : 2;
        h["metin"] = metin(QStringLiteral("Bölüm %1").arg(bolum), QStringLiteral("Section %1").arg(bolum));
        ekle(h);
        for (int i = 0; i < 25; ++i) {
            Deger p = Deger::object();
            // Splits the 25 text blocks of a section into 14 paragraf, 4 madde, 3 kullanim, 2
            // bakim and 2 kalan_risk.
            const int k = i % 25;
            p["tur"] = k < 14 ? "paragraf" : k < 18 ? "madde" : k < 21 ? "kullanim" : k < 23 ? "bakim" : "kalan_risk";
            p["metin"] = metin(QStringList(3, uzun).join(QLatin1Char(' ')), QStringList(3, uzun_en).join(QLatin1Char(' ')));
            ekle(p);
        }
        for (int i = 0; i < 3; ++i) {
            Deger u = json::oku(R"({"tur": "guvenlik_uyarisi"})");
            // One warning of each level per section; the loop bound must equal the length of this
            // array.
            u["uyari_duzeyi"] = std::array<const char*, 3>{"tehlike", "uyari", "dikkat"}[size_t(i)];
            u["metin"] = metin(uzun, uzun_en);
            ekle(u);
        }
        for (int tablo = 0; tablo < 2; ++tablo) {
            Deger t = json::oku(R"({"tur": "tablo", "sutunlar": [{"tr": "Parça", "en": "Part"}, {"tr": "Değer",
                "en": "Value"}, {"tr": "Not", "en": "Note"}]})");
            t["metin"] = metin("Parametreler", "Parameters");
            Deger satirlar = Deger::array();
            // Each row needs three cells to match the three columns above. The first two are plain
            // strings, the third has a text per language.
            for (int s = 0; s < 12; ++s)
                satirlar.push_back(Deger::array({json::s(QStringLiteral("P-%1").arg(s)), "12,5 mm", metin("uygun", "ok")}));
            t["satirlar"] = std::move(satirlar);
            ekle(t);
        }
        for (int resim = 0; resim < 1 + (bolum % 2 == 0 ? 1 : 0); ++resim) {
            Deger r = json::oku(R"({"tur": "resim", "gorunum": "fotograf"})");
            Deger bag = json::oku(R"({"tur": "parca", "revizyon": "R00"})");
            // Reuses the four files in turn: section 2 shows P2 and P3, section 3 only P3. The
            // remainder must stay below the number of files written above.
            bag["kod"] = json::s(QStringLiteral("P%1").arg((bolum + resim) % 4));
            r["baglar"] = Deger::array({bag});
            r["metin"] = metin("Görünüş", "View");
            ekle(r);
        }
    }
    // A negative en_fazla keeps everything. A limit of 40 leaves the title, all 33 blocks of
    // section 0 and the first 6 of section 1, so even the short run contains every kind of block.
    if (en_fazla >= 0 && int(l.size()) > en_fazla)
        l.erase(l.begin() + en_fazla, l.end());
    b.bloklar = belge::Bloklar::json_den(l);
    // An earlier publication, then changes to every tenth block.
    yayin::KayitGirdisi g;
    g.diller = QStringList{"tr", "en"};
    g.adlar = json::oku(R"({"hazirlayan": "A", "onaylayan": "B"})");
    g.tarih = "01.02.2024";
    // The publication has to be recorded before the loop below edits the texts; otherwise there
    // would be no difference for the change bars.
    b.yayinlar.push_back(yayin::kayit_olustur(b, g));
    b._kayitli_yenile();
    for (int i = 0; i < b.bloklar.size(); i += 10) {
        Deger& blok = b.bloklar[i];
        // Announced before the text is touched, while the block still holds its old content.
        b._degisecek(blok);
        // Only the Turkish text changes. Every kind of block built above has metin.tr, so the
        // tenth block may be of any kind.
        blok["metin"]["tr"] = blok["metin"]["tr"].get<std::string>() + " (değişti)";
    }
    return bayt;
}

// The best of `tekrar` writes per language of the manual saved at `yol`.
int kayitli(const QString& yol, int tekrar, const QDir& kok)
{
    // The document and the dictionary are loaded once, outside the timed loop, so only the writing
    // is measured.
    const belge::Belge b = belge::Belge::ac(yol);
    const auto& sz = sozluk_bag::sozluk();
    for (const char* dil : {"tr", "en"}) {
        double en_iyi = 1e9;
        const QString hedef = kok.filePath(QStringLiteral("kayitli_%1.docx").arg(QLatin1String(dil)));
        for (int i = 0; i < tekrar; ++i) {
            QElapsedTimer t;
            t.start();
            docx::yaz(b, dil, hedef, sz);
            // The minimum is the run least disturbed by other work on the machine.
            en_iyi = std::min(en_iyi, double(t.nsecsElapsed()) / 1e9);
        }
        std::printf("kayitli %s: %.3f s (en iyisi %d yazımın), %d blok, docx %lld bayt\n", dil, en_iyi, tekrar,
                    b.bloklar.size(), static_cast<long long>(QFileInfo(hedef).size()));
    }
    return 0;
}

}  // namespace

// Either times a saved manual through kayitli, or generates one manual per size with kilavuz and
// writes it once per language. --belge wins over --kisa when both are given.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bool kisa = app.arguments().contains(QStringLiteral("--kisa"));
    if (qEnvironmentVariableIsEmpty("TS_NUVEL_AILE"))
        qputenv("TS_NUVEL_AILE", NV_AILE_PAKET);
    // Removed with its contents on exit, so documents survive only when --klasor names another
    // folder.
    QTemporaryDir gecici;
    // indexOf gives -1 for a missing option. An option without a value after it is treated as
    // absent.
    const int k = int(app.arguments().indexOf(QStringLiteral("--klasor")));
    const QDir kok(k > 0 && k + 1 < app.arguments().size() ? app.arguments()[k + 1] : gecici.path());
    try {
        const int kb = int(app.arguments().indexOf(QStringLiteral("--belge")));
        if (kb > 0 && kb + 1 < app.arguments().size()) {
            const int kt = int(app.arguments().indexOf(QStringLiteral("--tekrar")));
            // Text that is not a number becomes 0, which std::max below raises to one write.
            const int tekrar = kt > 0 && kt + 1 < app.arguments().size() ? app.arguments()[kt + 1].toInt() : 3;
            return kayitli(app.arguments()[kb + 1], std::max(tekrar, 1), kok);
        }
        const auto& sz = sozluk_bag::sozluk();
        // Size 0 marks the short run: it is built as olcek 1 but cut to 40 blocks.
        for (int olcek : kisa ? QList<int>{0} : QList<int>{1, 2}) {
            const QString klasor = kok.filePath(QString::number(olcek));
            belge::Belge b;
            // The short run: a few pages only.
            const qint64 resim = kilavuz(b, klasor, olcek == 0 ? 1 : olcek, olcek == 0 ? 40 : -1);
            for (const char* dil : {"tr", "en"}) {
                QElapsedTimer t;
                t.start();
                const Deger r = docx::yaz(b, dil, klasor + "/kilavuz_" + QString(dil).toUpper() + ".docx", sz);
                // Read before the file size is looked up, so that only the write counts.
                const double sn = double(t.nsecsElapsed()) / 1e9;
                const qint64 boy = QFileInfo(klasor + "/kilavuz_" + QString(dil).toUpper() + ".docx").size();
                std::printf("%s ölçek %d (yaklaşık %d sayfa) %s: %.3f s, %d blok, %d resim (kaynak %lld bayt), docx %lld bayt\n",
                            kisa ? "kisa" : "olcum", olcek, olcek * 100, dil, sn, b.bloklar.size(), r["resim"].get<int>(),
                            static_cast<long long>(resim), static_cast<long long>(boy));
            }
        }
    } catch (const std::exception& h) {
        std::fprintf(stderr, "hata: %s\n", h.what());
        return 1;
    }
    return 0;
}
