// Block kinds diz hands on: tables, the revision history, safety warnings,
// images and drawings.
#include <QBrush>
#include <QBuffer>
#include <QColor>
#include <QImageReader>
#include <QTextImageFormat>
#include <QTextLength>
#include <QTextTableCell>
#include <QTextTableFormat>
#include <QUrl>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "nv/belge.h"
#include "nv/dosya.h"
#include "nv/kaynak.h"
#include "nv/metin.h"
#include "nv/resim_akisi.h"
#include "pdf/pdf.h"

namespace nv::pdf {

namespace {

uint16_t le16(const uchar* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t le32(const uchar* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

QString eksik_veri() { return QString::fromUtf8("resim verisi resmin bütününü tutmuyor"); }

// Whether the data of a BMP hold every pixel its header declares, read as the
// toolkit's reader reads them: it stops at the end of the data without an
// error and leaves the rows it found nothing for as the memory held before,
// and an RLE picture's pixels that a delta, an early end of line or an early
// end of picture skip likewise. Such a picture is refused: the empty text
// when whole, else why not.
QString bmp_eksigi(const QByteArray& v)
{
    const auto* p = reinterpret_cast<const uchar*>(v.constData());
    const int64_t boy = v.size();
    if (boy < 14 + 16 || p[0] != 'B' || p[1] != 'M')
        return QString::fromUtf8("BMP başlığı eksik");
    const int64_t baslangic = le32(p + 10);
    const int64_t bilgi = le32(p + 14);
    int64_t w = 0, h = 0, renk = 0;
    int bit = 0, sik = 0, renk_boyu = 4;
    if (bilgi == 12) {  // OS/2 1.x
        w = le16(p + 18);
        h = le16(p + 20);
        bit = le16(p + 24);
        renk_boyu = 3;
    } else if (bilgi >= 40 && 14 + bilgi <= boy) {
        w = int32_t(le32(p + 18));
        h = int32_t(le32(p + 22));
        bit = le16(p + 28);
        sik = int(le32(p + 30));
        renk = le32(p + 46);
    } else {
        return QString::fromUtf8("BMP başlığı tanınmıyor");
    }
    if (h < 0)
        h = -h;  // rows stored from the top
    if (w <= 0 || h <= 0)
        return QString::fromUtf8("BMP boyutu geçersiz");
    const bool duz = sik == 0 && (bit == 1 || bit == 4 || bit == 8 || bit == 16 || bit == 24 || bit == 32);
    const bool maskeli = sik == 3 && (bit == 16 || bit == 32);
    const bool rle8 = sik == 1 && bit == 8;
    const bool rle4 = sik == 2 && bit == 4;
    if (!duz && !maskeli && !rle8 && !rle4)
        return QString::fromUtf8("BMP sıkıştırması ya da bit derinliği desteklenmiyor");
    int64_t renkler = 0;
    if (bit <= 8) {
        renkler = renk ? renk : int64_t(1) << bit;
        if (renkler > 256)
            return QString::fromUtf8("BMP renk tablosu geçersiz");
    }
    // The reader takes the colour table after the first 40 bytes of a longer
    // header, and the pixels from the data offset when it lies further on.
    const int64_t tablo_sonu = 14 + (bilgi >= 108 ? 40 : bilgi) + renkler * renk_boyu;
    const int64_t k0 = std::max(baslangic, tablo_sonu);
    if (tablo_sonu > boy || k0 > boy)
        return eksik_veri();
    if (duz || maskeli) {
        const int64_t satir = (w * bit + 31) / 32 * 4;
        return h > (boy - k0) / satir ? eksik_veri() : QString();
    }
    // Run-length data: every row filled from its left edge to its right,
    // each ended by an end of line, the last by an end of line or of picture.
    int64_t k = k0, x = 0, y = 0;
    while (y < h) {
        if (k + 2 > boy)
            return eksik_veri();
        const int n = p[k], c = p[k + 1];
        k += 2;
        if (n > 0) {  // a run of n pixels
            x += n;
            if (x > w)
                return QString::fromUtf8("BMP satırı resmin genişliğini aşıyor");
        } else if (c == 0) {  // end of line
            if (x != w)
                return eksik_veri();
            x = 0;
            ++y;
        } else if (c == 1) {  // end of picture
            return y == h - 1 && x == w ? QString() : eksik_veri();
        } else if (c == 2) {  // a delta skips pixels
            return eksik_veri();
        } else {  // c pixels as they are, padded to an even byte count
            const int64_t bayt = rle4 ? (c + 1) / 2 : c;
            x += c;
            if (x > w)
                return QString::fromUtf8("BMP satırı resmin genişliğini aşıyor");
            k += bayt + (bayt & 1);
        }
    }
    return {};
}

// The pixels the LZW data of one GIF image give, from the position of its
// first sub-block to their terminator; -1 when the sub-blocks or the codes
// are damaged.
int64_t lzw_piksel(const uchar* p, int64_t boy, int64_t k, int en_kucuk)
{
    if (en_kucuk < 1 || en_kucuk > 11)
        return -1;
    const int temizle = 1 << en_kucuk, son = temizle + 1;
    std::vector<int64_t> uzunluk(4096, 1);
    int boyut = en_kucuk + 1, sonraki = temizle + 2, onceki = -1;
    uint32_t bitler = 0;
    int bit_sayisi = 0;
    int64_t piksel = 0;
    bool bitti = false;
    while (true) {
        if (k >= boy)
            return -1;
        const int n = p[k++];
        if (n == 0)
            return piksel;
        if (k + n > boy)
            return -1;
        for (int i = 0; i < n && !bitti; ++i) {
            bitler |= uint32_t(p[k + i]) << bit_sayisi;
            bit_sayisi += 8;
            while (bit_sayisi >= boyut && !bitti) {
                const int kod = int(bitler & ((1u << boyut) - 1));
                bitler >>= boyut;
                bit_sayisi -= boyut;
                if (kod == temizle) {
                    boyut = en_kucuk + 1;
                    sonraki = temizle + 2;
                    onceki = -1;
                    continue;
                }
                if (kod == son) {
                    bitti = true;
                    break;
                }
                int64_t u;
                if (onceki < 0) {
                    if (kod >= temizle)
                        return -1;
                    u = 1;
                } else if (kod < sonraki) {
                    u = uzunluk[size_t(kod)];
                    if (sonraki < 4096)
                        uzunluk[size_t(sonraki++)] = uzunluk[size_t(onceki)] + 1;
                } else if (kod == sonraki && sonraki < 4096) {
                    u = uzunluk[size_t(onceki)] + 1;
                    uzunluk[size_t(sonraki++)] = u;
                } else {
                    return -1;
                }
                piksel += u;
                onceki = kod;
                if (sonraki == (1 << boyut) && boyut < 12)
                    ++boyut;
            }
        }
        k += n;
    }
}

// Whether the first image of a GIF is whole: its blocks inside the data and
// its LZW data giving a pixel for every place of its frame. The toolkit's
// reader places a first image cut short as it stands.
QString gif_eksigi(const QByteArray& v)
{
    const auto* p = reinterpret_cast<const uchar*>(v.constData());
    const int64_t boy = v.size();
    if (boy < 13 || std::memcmp(p, "GIF", 3) != 0)
        return QString::fromUtf8("GIF başlığı eksik");
    int64_t k = 13;
    if (p[10] & 0x80)
        k += int64_t(3) << ((p[10] & 7) + 1);
    while (k < boy) {
        const uchar tur = p[k++];
        if (tur == 0x21) {  // an extension: its label, then sub-blocks
            if (k >= boy)
                break;
            ++k;
            while (k < boy && p[k] != 0)
                k += 1 + p[k];
            if (k >= boy)
                break;
            ++k;
        } else if (tur == 0x2C) {  // the first image
            if (k + 10 > boy)
                break;
            const int64_t w = le16(p + k + 4), h = le16(p + k + 6);
            const uchar bayrak = p[k + 8];
            k += 9;
            if (bayrak & 0x80)
                k += int64_t(3) << ((bayrak & 7) + 1);
            if (k + 1 > boy)
                break;
            const int64_t n = lzw_piksel(p, boy, k + 1, p[k]);
            if (n < 0)
                return QString::fromUtf8("GIF görüntü verisi bozuk ya da eksik");
            return n >= w * h ? QString() : eksik_veri();
        } else {
            return QString::fromUtf8("GIF içinde resim yok");
        }
    }
    return eksik_veri();
}

}  // namespace

QImage resim_tam_coz(const QByteArray& veri, QString* neden)
{
    QString n;
    const auto ret = [&](QString s) {
        if (neden)
            *neden = std::move(s);
        return QImage();
    };
    QBuffer tampon;
    tampon.setData(veri);
    if (!tampon.open(QIODevice::ReadOnly))
        return ret(QString::fromUtf8("resim verisi açılamadı"));
    QImageReader okuyucu(&tampon);
    const QByteArray bicim = okuyucu.format();
    if (bicim.isEmpty())
        return ret(QString::fromUtf8("resim biçimi tanınmıyor"));
    if (!resim_akisi::jpeg_tam(veri))
        return ret(QString::fromUtf8("JPEG verisi bozuk ya da eksik"));
    if (bicim == "bmp")
        n = bmp_eksigi(veri);
    else if (bicim == "gif")
        n = gif_eksigi(veri);
    if (!n.isEmpty())
        return ret(n);
    const QSize boyut = okuyucu.size();
    QImage resim;
    if (bicim == "bmp" && boyut.isValid() && okuyucu.imageFormat() != QImage::Format_Invalid) {
        // The BMP reader decodes into an image of its size and format when it
        // is given one: a pixel it ever leaves alone stays this fill.
        resim = QImage(boyut, okuyucu.imageFormat());
        if (!resim.isNull())
            resim.fill(0);
    }
    if (!okuyucu.read(&resim) || resim.isNull())
        return ret(QString::fromUtf8("resim okuyucusu veriyi sonuna dek çözemedi"));
    if (boyut.isValid() && resim.size() != boyut)
        return ret(QString::fromUtf8("çözülen resim bildirilen boyutu tutmuyor"));
    if (neden)
        neden->clear();
    return resim;
}

QString resim_tam_mi(const QByteArray& veri)
{
    QString neden;
    if (resim_tam_coz(veri, &neden).isNull() && neden.isEmpty())
        neden = QString::fromUtf8("resim çözülemedi");
    return neden;
}

void resim_denetcisi_kur()
{
    if (!resim_akisi::diger_denetci())
        resim_akisi::diger_denetci_ayarla(&resim_tam_mi);
}

namespace {

// The layout's lengths are 26.6 fixed point in 32 bits: a document reaches
// about 33.5 million device pixels (some 11,600 content pages), past which
// its positions wrap. The pictures of a document together get half of that.
constexpr double RESIM_BOY_SINIRI = std::numeric_limits<int32_t>::max() / 64.0 / 2;

// A picture the toolkit draws itself (one the image streams do not take),
// from one read of its file; none when the file cannot be read or its data
// do not decode whole (resim_tam_coz).
QImage elde_ciz(const QString& yol)
{
    QByteArray veri;
    try {
        veri = dosya::oku(yol);
    } catch (const dosya::DosyaHatasi&) {
        return QImage();
    }
    return resim_tam_coz(veri);
}

const QString CIZGI_RENGI = QStringLiteral("#606060");
const QString BASLIK_ZEMINI = QStringLiteral("#E6E6E6");

QString alan_metni(const Deger& b, const char* anahtar) { return json::metin(json::alan(b, anahtar)); }

// A list field of a block, an empty list when absent or not a list.
const Deger& liste(const Deger& b, const char* anahtar)
{
    static const Deger bos = Deger::array();
    const Deger* d = json::bul(b, anahtar);
    return d && d->is_array() ? *d : bos;
}

// The first link of the given kind, or null.
const Deger* bag_bul(const Deger& b, const char* tur)
{
    for (const Deger& l : liste(b, "baglar"))
        if (alan_metni(l, "tur") == QLatin1String(tur))
            return &l;
    return nullptr;
}

void kenar_ver(QTextTableCell hucre, double kalinlik, const QBrush& firca)
{
    QTextTableCellFormat f = hucre.format().toTableCellFormat();
    f.setBorder(kalinlik);
    f.setBorderBrush(firca);
    f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    hucre.setFormat(f);
}

}  // namespace

// ---------------------------------------------------------------- tables

QTextTable* _Dizgi::_tablo_kur(int satir, int sutun, const QList<double>& genislikler)
{
    QTextTableFormat f;
    f.setHeaderRowCount(1);
    f.setBorder(0.6 * U);
    f.setBorderBrush(QBrush(QColor(CIZGI_RENGI)));
    f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    f.setBorderCollapse(true);
    f.setCellPadding(3 * U);
    f.setCellSpacing(0);
    f.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    QList<QTextLength> sutunlar;
    for (double g : genislikler)
        sutunlar << QTextLength(QTextLength::PercentageLength, g);
    f.setColumnWidthConstraints(sutunlar);
    QTextTable* t = cur.insertTable(satir, sutun, f);
    const QBrush firca{QColor(CIZGI_RENGI)};
    for (int s = 0; s < satir; ++s)
        for (int k = 0; k < sutun; ++k)
            kenar_ver(t->cellAt(s, k), 0.6 * U, firca);
    return t;
}

void _Dizgi::_hucre(QTextTable* t, int s, int k, const cozucu::Parcalar& parcalar, const QTextCharFormat& cf,
                    const QString& zemin)
{
    QTextTableCell hucre = t->cellAt(s, k);
    // A cell outside the table has nowhere to go (its cursor would write
    // into the document before the table).
    if (!hucre.isValid())
        return;
    if (!zemin.isEmpty()) {
        QTextCharFormat f = hucre.format();
        f.setBackground(QColor(zemin));
        hucre.setFormat(f);
    }
    QTextCursor c = hucre.firstCursorPosition();
    _yaz_parcalar(c, parcalar, cf);
}

void _Dizgi::_tablo(const Deger& b, int n, bool kes)
{
    const QTextCharFormat baslik = _cf(9.5, true);
    const QTextBlock p = paragraf(_bf(6, 3, 0, Qt::AlignLeft, kes), baslik);
    cur.insertText(_etiket("tablo") + QLatin1Char(' ') + QString::number(n) + QStringLiteral(": ") + cz.duz(b),
                   baslik);
    basliklar_tablo << p;
    const QString k = alan_metni(b, "kimlik");
    const Deger& sutunlar = liste(b, "sutunlar");
    const Deger& satirlar = liste(b, "satirlar");
    if (sutunlar.empty()) {
        kayit.append({k, p, nullptr});
        return;
    }
    const int sutun = static_cast<int>(sutunlar.size());
    QList<double> genislikler;
    const Deger& verilen = liste(b, "genislikler");
    if (!verilen.empty()) {
        for (const Deger& g : verilen)
            genislikler << (g.is_number() ? g.get<double>() : 0.0);
    } else {
        for (int i = 0; i < sutun; ++i)
            genislikler << 100.0 / sutun;
    }
    QTextTable* t = _tablo_kur(static_cast<int>(satirlar.size()) + 1, sutun, genislikler);
    for (int i = 0; i < sutun; ++i)
        _hucre(t, 0, i, cz.hucre(sutunlar[i]), _cf(9, true), BASLIK_ZEMINI);
    int s = 1;
    for (const Deger& satir : satirlar) {
        if (satir.is_array())
            for (int i = 0; i < std::min(sutun, static_cast<int>(satir.size())); ++i) {
                const cozucu::Parcalar parcalar = cz.hucre(satir[i]);
                if (!parcalar.isEmpty())
                    _hucre(t, s, i, parcalar, _cf(9));
            }
        ++s;
    }
    kayit.append({k, p, nullptr});
    tablodan_cik(8);
}

// ---------------------------------------------------------------- revision history

bool _Dizgi::_rev_gecmisi()
{
    const QList<QStringList> satirlar = yayin::gecmis_satirlari(bag.gecmis, dil);
    if (satirlar.isEmpty())
        return false;
    const QTextCharFormat baslik = _cf(12, true);
    const QTextBlock p = paragraf(_bf(0, 6), baslik);
    cur.insertText(_etiket("rev_gecmisi"), baslik);
    basliklar_tablo << p;
    QStringList etiketler;
    for (const Deger& e : json::alan(E, "rev_sutunlar"))
        etiketler << json::metin(e);
    QTextTable* t = _tablo_kur(static_cast<int>(satirlar.size()) + 1, static_cast<int>(etiketler.size()),
                               {8, 13, 43, 12, 12, 12});
    for (int k = 0; k < etiketler.size(); ++k)
        _hucre(t, 0, k, {{etiketler[k], QStringLiteral("duz")}}, _cf(9, true), BASLIK_ZEMINI);
    for (int s = 0; s < satirlar.size(); ++s)
        for (int k = 0; k < satirlar[s].size(); ++k)
            if (!satirlar[s][k].isEmpty())
                _hucre(t, s + 1, k, {{satirlar[s][k], QStringLiteral("duz")}}, _cf(9));
    tablodan_cik(14);
    return true;
}

// ---------------------------------------------------------------- safety warnings

void _Dizgi::_uyari(const Deger& b, bool kes)
{
    const QString k = alan_metni(b, "kimlik");
    const Deger* d = json::bul(b, "uyari_duzeyi");
    const QString duzey = d ? json::metin(*d) : QStringLiteral("uyari");
    const auto renk = cozucu::UYARI_RENK.find(duzey);
    if ((d && !d->is_string()) || renk == cozucu::UYARI_RENK.end())
        throw belge::BelgeHatasi(QString::fromUtf8("Güvenlik uyarısı bloğu ") + k +
                                 QString::fromUtf8(" için uyarı düzeyi tanınmıyor: ") +
                                 (d ? json::q(json::yaz(*d, {json::Bicim::Duz})) : QString()) +
                                 QString::fromUtf8("; düzey \"tehlike\", \"uyari\" ya da \"dikkat\" olmalı."));
    const QString isaret = renk->first;
    const QString yazi_rengi = renk->second;

    QTextTableFormat f;
    f.setBorder(1.2 * U);
    f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    f.setBorderBrush(QBrush(QColor(isaret)));
    f.setBorderCollapse(true);
    f.setCellPadding(4 * U);
    f.setCellSpacing(0);
    f.setTopMargin(4 * U);
    f.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    f.setColumnWidthConstraints(
        {QTextLength(QTextLength::FixedLength, 62 * U), QTextLength(QTextLength::VariableLength, 0)});
    if (kes)
        f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    // An empty block whose end opens a table is hidden in the table's top
    // border: a box right after another table gets a block of its own to
    // open it, so the empty line written after that table keeps its height.
    if (!bos && cur.block().length() == 1)
        cur.insertBlock(_bf(0, 0), _cf());
    QTextTable* t = cur.insertTable(1, 2, f);
    const QBrush firca{QColor(isaret)};
    for (int i = 0; i < 2; ++i)
        kenar_ver(t->cellAt(0, i), 1.2 * U, firca);

    _hucre(t, 0, 0, {{QLatin1Char(' ') + _etiket(json::s(duzey).c_str()), QStringLiteral("duz")}},
           _cf(10, true, yazi_rengi), isaret);
    QTextCharFormat nesne;
    nesne.setObjectType(UCGEN);
    t->cellAt(0, 0).firstCursorPosition().insertText(QString(QChar::ObjectReplacementCharacter), nesne);
    _hucre(t, 0, 1, cz.parcalar(b), _cf());
    kayit.append({k, QTextBlock(), t});
    uyarilar << t;
    tablodan_cik(6);
}

// ---------------------------------------------------------------- images and drawings

void _Dizgi::resimleri_hazirla()
{
    for (int i = 0; i < belge.bloklar.size(); ++i) {
        const Deger& b = belge.bloklar[i];
        if (alan_metni(b, "tur") != QLatin1String("resim"))
            continue;
        const Deger* l = bag_bul(b, "parca");
        if (!l || json::bos_mu(*l))
            continue;
        const Deger c = kaynak::resim_coz(belge, *l);
        const QString yol = json::metin(json::alan(c, "yol"));
        resim_cozumleri_[&b] = c;
        if (!yol.isEmpty() && !yol.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
            if (auto r = resim_akisi::hazirla(yol))
                hazir_resimler_.push_back(std::move(r));
    }
}

Deger _Dizgi::resim_cozumu(const Deger& b, const Deger& bag) const
{
    if (const auto c = resim_cozumleri_.find(&b); c != resim_cozumleri_.end())
        return c->second;
    return kaynak::resim_coz(belge, bag);
}

void _Dizgi::resimleri_denetle()
{
    // Every picture's data first, in document order (the order they are
    // being made in), then the notes from the last to the first, so that
    // the positions and list places of the earlier ones stay valid.
    std::vector<bool> bozuk;
    for (const DenetlenecekResim& r : denetlenecek_)
        bozuk.push_back(!r.resim->veri().hata.isEmpty());
    for (size_t i = denetlenecek_.size(); i-- > 0;) {
        if (!bozuk[i])
            continue;
        const DenetlenecekResim& r = denetlenecek_[i];
        QTextCursor c(doc);
        c.setPosition(r.konum);
        c.setPosition(r.konum + 1, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        _yaz_parcalar(c, {{r.not_, QStringLiteral("doldur")}}, _cf());
        bulunamayan.insert(r.sira, r.etiket);
    }
    denetlenecek_.clear();
}

bool _Dizgi::bozuk_resim_var() const
{
    bool bozuk = false;
    for (const DenetlenecekResim& r : denetlenecek_)
        bozuk = !r.resim->veri().hata.isEmpty() || bozuk;
    return bozuk;
}

bool _Dizgi::_resim(const Deger& b, int n, bool kes)
{
    const QString k = alan_metni(b, "kimlik");
    const Deger* l = bag_bul(b, "parca");
    const bool bagli = l && !json::bos_mu(*l);
    const Deger bag_ = bagli ? *l : Deger::object();
    const QString kod = alan_metni(bag_, "kod");
    const QString rev = alan_metni(bag_, "revizyon");

    QString altyazi = _etiket("sekil") + QLatin1Char(' ') + QString::number(n) + QStringLiteral(": ") + cz.duz(b);
    if (bagli)
        altyazi += QStringLiteral("  (") + kod + QLatin1Char(' ') + rev + QLatin1Char(')');

    QString yol;
    QString durum = kaynak::YOK;
    QString guncel;
    if (bagli) {
        const Deger c = resim_cozumu(b, bag_);
        yol = json::metin(json::alan(c, "yol"));
        durum = json::metin(json::alan(c, "durum"));
        guncel = json::metin(json::alan(c, "guncel"));
    }

    if (!yol.isEmpty() && yol.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        const QTextCharFormat f = _cf(10, true);
        const QTextBlock p = paragraf(_bf(0, 4, 0, Qt::AlignLeft, true), f);
        cur.insertText(altyazi, f);
        cizimler.append({k, p, yol});
        kayit.append({k, p, nullptr});
        return true;
    }

    const QTextCharFormat duz = _cf();
    const QTextBlock p = paragraf(_bf(6, 2, 0, Qt::AlignHCenter, kes), duz);
    if (!yol.isEmpty() && resimler.find(yol) == resimler.end()) {
        const QString ad = QStringLiteral("resim") + QString::number(resimler.size() + 1);
        if (auto akis = resim_akisi::hazirla(yol)) {
            // Post-processing places its stream data; the layout keeps its
            // room. The data may still be in the making: resimleri_denetle
            // gives the place of one that does not decode to the note.
            akis_sirasi[yol] = static_cast<int>(resim_nesnesi->resimler.size());
            resim_nesnesi->resimler.push_back(std::move(akis));
            resimler[yol] = {ad, QImage()};
        } else if (const QImage resim = elde_ciz(yol); !resim.isNull()) {
            doc->addResource(QTextDocument::ImageResource, QUrl(ad), resim);
            resimler[yol] = {ad, resim};
        }
    }
    // The note of a picture that cannot be read, and what it is listed under.
    const QString kod_ = json::bul(bag_, "kod") ? kod : QStringLiteral("?");
    const QString etiket = metin::kirp(kod_ + QLatin1Char(' ') + rev);
    const auto not_ = [&] {
        return cozucu::yerlestir(_etiket(durum == kaynak::ESKIMIS ? "resim_eski" : "resim_yok"),
                                 QHash<QString, QString>{{QStringLiteral("kod"), kod_},
                                                         {QStringLiteral("rev"), rev},
                                                         {QStringLiteral("guncel"), guncel}});
    };
    auto r = yol.isEmpty() ? resimler.end() : resimler.find(yol);
    const auto akis = akis_sirasi.find(yol);
    const double en = 0.8 * ICERIK_W_U;
    double boy = 0;
    if (r != resimler.end()) {
        const QImage& resim = r->second.second;
        const int gen = akis != akis_sirasi.end() ? resim_nesnesi->resimler[akis->second]->genislik() : resim.width();
        const int yuk = akis != akis_sirasi.end() ? resim_nesnesi->resimler[akis->second]->yukseklik() : resim.height();
        boy = en * yuk / std::max(gen, 1);
        // Taller than the layout can hold: a picture that cannot be placed.
        if (resim_boyu + boy * RES / 96 > RESIM_BOY_SINIRI)
            r = resimler.end();
    }
    if (r != resimler.end()) {
        resim_boyu += boy * RES / 96;
        QTextImageFormat f;
        f.setName(r->second.first);
        f.setWidth(en);
        f.setHeight(boy);
        if (akis != akis_sirasi.end()) {
            f.setObjectType(RESIM);
            f.setProperty(RESIM_SIRASI, akis->second);
            f.setProperty(RESIM_ETIKETI, etiket);
            denetlenecek_.push_back({cur.position(), static_cast<int>(bulunamayan.size()), etiket, not_(),
                                     resim_nesnesi->resimler[akis->second]});
            cur.insertText(QString(QChar::ObjectReplacementCharacter), f);
        } else {
            cur.insertImage(f);
        }
    } else {
        bulunamayan << etiket;
        _yaz_parcalar(cur, {{not_(), QStringLiteral("doldur")}}, duz);
    }
    const QTextCharFormat italik = _cf(9, false, {}, true);
    paragraf(_bf(0, 8, 0, Qt::AlignHCenter), italik);
    cur.insertText(altyazi, italik);
    kayit.append({k, p, nullptr});
    return false;
}

}  // namespace nv::pdf
