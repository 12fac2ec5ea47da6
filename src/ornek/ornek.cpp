// The sample source files and sample documents.
#include "ornek/ornek.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QRect>

#include "nv/belge.h"
#include "nv/dosya.h"
#include "nv/nv.h"
#include "nv/taslak.h"
#include "pdf/pdf.h"

namespace nv::ornek {

using json::Deger;

// The pair feeds both the file name "ÖRNEK-DLD-100_R02.jpg" in kaynaklari_yaz() and the part link
// in belge(), so a change here moves both together.
const std::pair<QString, QString> RESIM{QStringLiteral("ÖRNEK-DLD-100"), QStringLiteral("R02")};
// Only the code enters the file name, "ÖRNEK-PLK-007.pdf"; the revision appears just in the part
// link.
const std::pair<QString, QString> CIZIM{QStringLiteral("ÖRNEK-PLK-007"), QStringLiteral("R00")};
const QString EK = QStringLiteral("şasi_hesap_raporu");
const QString CIZIM_METNI = QStringLiteral("Bağlantı Plakası İĞÜŞÖÇ");
const QString EK_METNI = QStringLiteral("TESSAL VEMKO Hesap raporu");

// Built once on the first call and then shared by const reference. belge() copies each pair onto
// its cover, while yayinlik() takes only "firma", so a key added here also lands in the sample
// manual.
const Deger& KAPAK()
{
    static const Deger kapak = [] {
        Deger k = Deger::object();
        k["makine"] = "ŞDM-200 Şişe Doldurma";
        k["makine_seri_no"] = "ÖRN-0007";
        k["firma"] = "ÖRNEK Makine İmalat A.Ş. (kurgusal)";
        k["belge_no"] = "BLG-2026-0042";
        k["proje_kodu"] = "ÖRN-2026-014";
        k["musteri"] = "MUSTERI-1";
        k["hazirlayan"] = "Kullanıcı A";
        k["kontrol_eden"] = "Kullanıcı B";
        k["onaylayan"] = "Kullanıcı C";
        k["tarih"] = "21.11.2026";
        return k;
    }();
    return kapak;
}

namespace {

// The sample manual's file name and its source folder.
const QString KILAVUZ_ADI = QStringLiteral("Örnek Kılavuz İĞŞ");
const QString KAYNAKLAR = QStringLiteral("kaynaklar");
// A host under the reserved ".invalid" domain never resolves.
const QString QR_SABLONU = QStringLiteral("https://belge.ornek-makine.invalid/{kimlik}?s={surum}&d={dil}");
const QString ONAYLAYAN = QStringLiteral("Kullanıcı C");
const QString ONAY_TARIHI = QStringLiteral("21.11.2026");

// An empty `en` still leaves the "en" key in place, holding empty text.
Deger iki_dil(const char* tr, const char* en) { return Deger{{"tr", tr}, {"en", en}}; }

// The link is wrapped in a one-element array because the blocks keep their links as a list under
// "baglar".
Deger parca_bagi(const QString& kod, const QString& revizyon)
{
    Deger bag = Deger::object();
    bag["tur"] = "parca";
    bag["kod"] = json::s(kod);
    bag["revizyon"] = json::s(revizyon);
    return Deger::array({bag});
}

// Page size, orientation, zero margins and 300 dpi, in this order.
void hazirla(QPdfWriter& yazici, QPageSize::PageSizeId boy, QPageLayout::Orientation yon)
{
    yazici.setPageSize(QPageSize(boy));
    yazici.setPageOrientation(yon);
    yazici.setPageMargins(QMarginsF(0, 0, 0, 0));
    yazici.setResolution(300);
}

void resim_yaz(const QString& yol)
{
    QImage resim(800, 500, QImage::Format_RGB32);
    resim.fill(QColor(QStringLiteral("#9fb4c8")));
    QPainter p(&resim);
    p.setPen(QPen(QColor(QStringLiteral("#203040")), 6));
    // The left edges run from 60 to 60 + 115 * 5 = 635, so the last shape ends near 715 of 800
    // pixels; odd ones sit 40 lower and end near 450 of 500.
    for (int k = 0; k < 6; ++k)
        p.drawRoundedRect(QRect(60 + 115 * k, 150 + 40 * (k % 2), 80, 260), 20, 20);
    p.end();
    QBuffer tampon;
    tampon.open(QIODevice::WriteOnly);
    resim.save(&tampon, "JPG", 85);
    dosya::atomik_yaz(yol, tampon.data());
}

// The PDF is built in memory and handed over in one piece. The buffer is declared before the
// writer, which keeps a pointer to it, and so outlives it.
void cizim_yaz(const QString& yol)
{
    QBuffer tampon;
    tampon.open(QIODevice::WriteOnly);
    QPdfWriter yazici(&tampon);
    // The layout is set before the painter starts, because the first page takes its size and
    // resolution from the writer at that moment.
    hazirla(yazici, QPageSize::A3, QPageLayout::Landscape);
    QPainter p(&yazici);
    p.setPen(QPen(QColor(QStringLiteral("black")), 5));
    // In device pixels: A3 landscape at 300 dpi without margins is about 4960 by 3508.
    const int w = yazici.width();
    const int h = yazici.height();
    p.drawRect(QRect(60, 60, w - 120, h - 120));
    p.drawEllipse(QRect(1800, 1200, 600, 600));
    p.setFont(pdf::yazi(16));
    // The text box ends 100 pixels from the right and bottom edges, which keeps it inside the
    // frame drawn 60 pixels in.
    p.drawText(QRect(w - 2400, h - 500, 2300, 400), Qt::AlignLeft, CIZIM_METNI);
    // Ending the painter completes the PDF; bytes taken from the buffer before this would be an
    // unfinished document.
    p.end();
    dosya::atomik_yaz(yol, tampon.data());
}

void ek_yaz(const QString& yol)
{
    QBuffer tampon;
    tampon.open(QIODevice::WriteOnly);
    QPdfWriter yazici(&tampon);
    hazirla(yazici, QPageSize::A4, QPageLayout::Portrait);
    QPainter p(&yazici);
    // The first page exists as soon as the painter begins, so newPage() is called only for the
    // second. The pages end in "1 / 2" and "2 / 2"; the total is fixed text and must follow the
    // loop's limit.
    for (int n = 1; n <= 2; ++n) {
        if (n > 1)
            yazici.newPage();
        p.setFont(pdf::yazi(11));
        p.drawText(QRect(250, 250, yazici.width() - 500, 600), Qt::TextWordWrap,
                   EK_METNI + QStringLiteral(" — ") + QString::number(n) + QStringLiteral(" / 2"));
    }
    p.end();
    dosya::atomik_yaz(yol, tampon.data());
}

}  // namespace

void kaynaklari_yaz(const QString& klasor)
{
    pdf::uygulama_hazirla();
    // mkpath() also succeeds when the folder already exists, so the samples can be written
    // repeatedly into the same place.
    if (!QDir().mkpath(klasor) || !QFileInfo(klasor).isDir())
        throw dosya::DosyaHatasi(dosya::DosyaHatasi::Tur::Genel, klasor,
                                 QStringLiteral("Klasör oluşturulamadı: %1").arg(klasor));
    const QDir k(klasor);
    resim_yaz(k.filePath(RESIM.first + QLatin1Char('_') + RESIM.second + QStringLiteral(".jpg")));
    cizim_yaz(k.filePath(CIZIM.first + QStringLiteral(".pdf")));
    ek_yaz(k.filePath(EK + QStringLiteral(".pdf")));
}

// Starts from the user manual draft, fills the cover, adds blocks in memory and saves at the end.
// Both checks on the draft's content throw before this function writes a file.
std::shared_ptr<belge::Belge> belge(const QString& klasor, bool kaynak)
{
    const QString kilavuz = QStringLiteral("kullanim_kilavuzu");
    const QString rapor = QStringLiteral("test_raporu");
    auto b = std::make_shared<belge::Belge>(taslak::yeni_belge(kilavuz));
    const Deger& kapak = KAPAK();
    // No language is passed here, unlike for "belge_adi" in yayinlik(), so these values apply to
    // every language.
    for (auto it = kapak.begin(); it != kapak.end(); ++it)
        b->kapak_yaz(json::q(it.key()), it.value());
    b->qr = QR_SABLONU;

    // The pictures and the paragraph follow the first fault block.
    std::optional<int> i;
    // The loop stops once `i` holds a position, so later fault blocks are ignored.
    for (int n = 0; n < b->bloklar.size() && !i; ++n)
        if (json::metin(json::alan(b->bloklar[n], "tur")) == QLatin1String("ariza"))
            i = b->sira(json::metin(json::alan(b->bloklar[n], "kimlik")));
    if (!i)
        throw taslak::TaslakHatasi(QStringLiteral("Taslakta arıza bloğu yok: ") + kilavuz);
    // With the fault block at 4, the pictures go to 5, 6 and 7 and the paragraph to 8. Inserting
    // them all at `s` would reverse their order.
    const int s = *i + 1;

    Deger alanlar = Deger::object();
    alanlar["gorunum"] = "golgeli";
    alanlar["baglar"] = parca_bagi(RESIM.first, RESIM.second);
    b->blok_ekle(QStringLiteral("resim"), s,
                 iki_dil("Doldurma ünitesi genel görünüşü", "General view of the filling unit"), alanlar);
    b->blok_ekle(QStringLiteral("resim"), s + 1, iki_dil("Bağlantı plakası teknik resmi", "Connection plate drawing"),
                 Deger{{"baglar", parca_bagi(CIZIM.first, CIZIM.second)}});
    // kaynaklari_yaz() writes no file for this part code, so the sample includes a link without a
    // picture.
    b->blok_ekle(QStringLiteral("resim"), s + 2, iki_dil("Bulunamayan resim", "Missing picture"),
                 Deger{{"baglar", parca_bagi(QStringLiteral("ÖRNEK-YOK-1"), QStringLiteral("R01"))}});
    b->blok_ekle(QStringLiteral("paragraf"), s + 3,
                 iki_dil("Işık perdesi şişe çıkışında; İşletmeci ğ, ş, ı ve ĞÜŞÖÇİ harflerini görür.", ""));

    // The long test table, borrowed from a test report that is never saved.
    const belge::Belge test = taslak::yeni_belge(rapor);
    const Deger* tablo = nullptr;
    for (int n = 0; n < test.bloklar.size() && !tablo; ++n) {
        const Deger& x = test.bloklar[n];
        const Deger& sutunlar = json::alan(x, "sutunlar");
        // Seven columns are required because the rows appended below have seven cells.
        if (json::metin(json::alan(x, "tur")) == QLatin1String("tablo") && sutunlar.is_array() &&
            sutunlar.size() == 7)
            tablo = &x;
    }
    if (!tablo)
        throw taslak::TaslakHatasi(QStringLiteral("Taslakta yedi sütunlu tablo yok: ") + rapor);
    // A copy, so the added rows stay out of `test`; a draft table without a row list starts from
    // an empty one.
    Deger satirlar = json::alan(*tablo, "satirlar");
    if (!satirlar.is_array())
        satirlar = Deger::array();
    // Adds 52 rows. The first begins "8", "-K8" and the last "59", "-K59"; the final three cells
    // stay empty.
    for (int n = 8; n <= 59; ++n) {
        const std::string no = std::to_string(n);
        satirlar.push_back(Deger::array({no, "-K" + no, "{terim:Yalıtım Direnci}", "≥ 1 MΩ", "", "", ""}));
    }

    b->blok_ekle(QStringLiteral("bolum"), std::nullopt, iki_dil("Devreye alma deneyleri", "Commissioning tests"),
                 Deger{{"duzey", 1}});
    Deger tablo_alanlari = Deger::object();
    tablo_alanlari["sutunlar"] = json::alan(*tablo, "sutunlar");
    tablo_alanlari["satirlar"] = std::move(satirlar);
    tablo_alanlari["genislikler"] = json::alan(*tablo, "genislikler");
    b->blok_ekle(QStringLiteral("tablo"), std::nullopt, json::alan(*tablo, "metin"), tablo_alanlari);
    Deger ek_bagi = Deger::object();
    ek_bagi["tur"] = "rapor";
    // The attachment is linked by file identifier instead of part code and revision; the same
    // constant names the PDF in kaynaklari_yaz().
    ek_bagi["dosya_kimligi"] = json::s(EK);
    b->blok_ekle(QStringLiteral("ek"), std::nullopt,
                 iki_dil("Hesap raporu — şasi mukavemeti", "Calculation report — frame strength"),
                 Deger{{"baglar", Deger::array({ek_bagi})}});
    // Position 6 is absolute. Inserted before the pictures, this heading could push the fault
    // block down and leave `s` pointing one place too early.
    b->blok_ekle(QStringLiteral("bolum"), 6, iki_dil("Uyarı işaretleri", "Warning signs"), Deger{{"duzey", 2}});

    // Creating the subfolder also creates `klasor` itself, ahead of the save below.
    if (kaynak)
        kaynaklari_yaz(QDir(klasor).filePath(KAYNAKLAR));
    b->kaydet(QDir(klasor).filePath(KILAVUZ_ADI + nv::UZANTI));
    return b;
}

// Builds on an empty document instead of a draft, so its content is just the four blocks added
// here.
std::shared_ptr<belge::Belge> yayinlik(const QString& klasor, const QString& ad)
{
    auto b = std::make_shared<belge::Belge>();
    b->tur = QStringLiteral("teknik_sartname");
    b->kapak_yaz(QStringLiteral("belge_adi"), "Şişe Doldurma Şartnamesi", QStringLiteral("tr"));
    b->kapak_yaz(QStringLiteral("belge_adi"), "Bottle Filling Specification", QStringLiteral("en"));
    b->kapak_yaz(QStringLiteral("firma"), KAPAK().at("firma"));

    b->blok_ekle(QStringLiteral("baslik"), std::nullopt,
                 iki_dil("Şişe Doldurma Şartnamesi", "Bottle Filling Specification"));
    b->blok_ekle(QStringLiteral("bolum"), std::nullopt, iki_dil("Kapsam", "Scope"), Deger{{"duzey", 1}});
    b->blok_ekle(QStringLiteral("paragraf"), std::nullopt,
                 iki_dil("Makine şişeleri ığüşöç İĞÜŞÖÇ hızla doldurur.", "The machine fills bottles."));
    b->blok_ekle(QStringLiteral("guvenlik_uyarisi"), std::nullopt,
                 iki_dil("Kapak açıkken makineye uzanmayın.", "Do not reach into the machine while the guard is open."),
                 Deger{{"uyari_duzeyi", "uyari"}});

    // Approval runs after the last block is added; a block added below this loop would stay
    // unapproved.
    for (int n = 0; n < b->bloklar.size(); ++n)
        b->onayla(json::metin(json::alan(b->bloklar[n], "kimlik")), ONAYLAYAN, ONAY_TARIHI);

    b->kaydet(QDir(klasor).filePath(ad + nv::UZANTI));
    return b;
}

}  // namespace nv::ornek
