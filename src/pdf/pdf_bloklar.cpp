// Block kinds diz hands on: tables, the revision history, safety warnings,
// images and drawings.
#include <QBrush>
#include <QColor>
#include <QTextImageFormat>
#include <QTextLength>
#include <QTextTableCell>
#include <QTextTableFormat>
#include <QUrl>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "nv/belge.h"
#include "nv/dosya.h"
#include "nv/kaynak.h"
#include "nv/metin.h"
#include "nv/resim_akisi.h"
#include "pdf/pdf.h"

namespace nv::pdf {

namespace {

// The layout's lengths are 26.6 fixed point in 32 bits: a document reaches
// about 33.5 million device pixels (some 11,600 content pages), past which
// its positions wrap. The pictures of a document together get half of that.
constexpr double RESIM_BOY_SINIRI = std::numeric_limits<int32_t>::max() / 64.0 / 2;

// A picture the toolkit draws itself (one the image streams do not take),
// from one read of its file; none when the file cannot be read or is a JPEG
// whose data do not decode whole: the toolkit would fill the missing part
// with gray and place it.
QImage elde_ciz(const QString& yol)
{
    QByteArray veri;
    try {
        veri = dosya::oku(yol);
    } catch (const dosya::DosyaHatasi&) {
        return QImage();
    }
    if (!resim_akisi::jpeg_tam(veri))
        return QImage();
    return QImage::fromData(veri);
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
