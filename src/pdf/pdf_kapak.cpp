// Painted page parts: the cover, the QR symbol, the running header and
// footer, and the change bars.
#include <QColor>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QRectF>

#include <algorithm>
#include <cmath>

#include "nv/belge.h"
#include "nv/qr.h"
#include "nv/sozluk.h"
#include "nv/vemko_bag.h"
#include "pdf/pdf.h"

namespace nv::pdf {

// Order of the label and value rows on the cover, from top to bottom. Each entry serves both as
// the key of the value and as the key of its label. The key makine stays in the list, but _kapak
// skips it because it already paints that value as a title line.
const QStringList KAPAK_SIRASI{
    QStringLiteral("belge_no"),     QStringLiteral("proje_kodu"),   QStringLiteral("kod"),
    QStringLiteral("makine"),       QStringLiteral("makine_seri_no"), QStringLiteral("musteri"),
    QStringLiteral("teklif_no"),    QStringLiteral("revizyon"),     QStringLiteral("tarih"),
    QStringLiteral("hazirlayan"),   QStringLiteral("kontrol_eden"), QStringLiteral("onaylayan"),
    QStringLiteral("onay_tarihi"),
};

namespace {

// Takes millimetres and gives painter units: kutu(20, 70, 175, 30) spans 20 to 195 mm across and
// 70 to 100 mm down.
QRectF kutu(double sol, double ust, double gen, double yuk) { return QRectF(sol * MM, ust * MM, gen * MM, yuk * MM); }

QString etiket(const Deger& E, const char* anahtar) { return json::metin(json::alan(E, anahtar)); }

// A text member of a map; empty for anything else.
QString metin_of(const Deger& d, const char* anahtar)
{
    if (!d.is_object())
        return {};
    // A number or other non-text member also comes back empty, so a caller that needs such a value
    // must convert it itself, as hesap_bloku does for sayfa.
    const Deger* v = json::bul(d, anahtar);
    return v && v->is_string() ? json::metin(*v) : QString();
}

// The label of a cover key in the output language: the key itself when the
// dictionary has no label for it.
QString kapak_etiketi(const sozluk::Sozluk& sozluk, const QString& anahtar, const QString& dil)
{
    const QByteArray k = anahtar.toUtf8();
    if (!sozluk.kapak.is_object() || !sozluk.kapak.contains(k.toStdString()))
        return anahtar;
    // The dictionary is const, so reading with [] cannot create a missing entry; the key is
    // checked at both levels before it is read.
    const Deger& alan = sozluk.kapak[k.toStdString()];
    if (!alan.is_object() || !alan.contains(dil.toStdString()) || !alan[dil.toStdString()].is_string())
        return anahtar;
    return json::metin(alan[dil.toStdString()]);
}

// Paints the assessment line, then one summary row per attachment, then the values of the
// attachments that have a usable result. The position y is the top of the next row in millimetres
// and moves down with each row; with no attachments it ends 12 mm lower (3 before the assessment
// line, 9 after its top).
void hesap_bloku(QPainter& p, const belge::Belge& belge, const cozucu::Cozucu& cz, const Deger* ekler, double& y)
{
    const Deger& E = cz.E;
    y += 3;
    QString sonuc;
    const QString kod = metin_of(belge.degerlendirme, "sonuc");
    // A code that sonuclar has no text for leaves sonuc empty, just as a missing code does, and
    // both lead to the highlighted fill-in text below.
    if (const Deger* s = json::bul(E, "sonuclar"); s && s->is_object() && !kod.isEmpty())
        sonuc = metin_of(*s, kod.toUtf8().constData());
    p.setFont(yazi(11, true));
    const QRectF deg = kutu(20, y, 175, 8);
    const QString lbl = etiket(E, "degerlendirme");
    if (!sonuc.isEmpty()) {
        p.drawText(deg, Qt::AlignLeft, lbl + QStringLiteral(": ") + sonuc);
    } else {
        const QString satir =
            lbl + QStringLiteral(": ") + cozucu::yerlestir(cozucu::DOLDUR.value(cz.dil, cozucu::DOLDUR.value("tr")), lbl);
        // The width is measured after the bold 11 point font is set, so it fits this text, and the
        // highlight is filled before the text is drawn because it would otherwise cover it.
        const double a = p.fontMetrics().horizontalAdvance(satir);
        p.fillRect(QRectF(20 * MM, y * MM, a + 2 * MM, 6 * MM), QColor(cozucu::SARI));
        p.setPen(QColor("black"));
        p.drawText(deg, Qt::AlignLeft, satir);
    }
    y += 9;

    // A null pointer or a value that is not an array becomes an empty list, so both loops below
    // simply do nothing.
    const Deger liste = ekler && ekler->is_array() ? *ekler : Deger::array();
    p.setFont(yazi(7));
    int n = 0;
    for (const Deger& e : liste) {
        ++n;
        const Deger* sayfa = json::bul(e, "sayfa");
        const QString metin = cozucu::yerlestir(
            etiket(E, "ek_ozet"), {{QStringLiteral("n"), QString::number(n)},
                                   {QStringLiteral("ad"), metin_of(e, "ad")},
                                   {QStringLiteral("sayfa"), sayfa ? json::metne(*sayfa) : QString()},
                                   {QStringLiteral("ozet"), metin_of(e, "ozet")}});
        p.drawText(kutu(20, y, 175, 5), Qt::AlignLeft, metin);
        y += 4.5;
    }
    if (n > 0) {
        p.drawText(kutu(20, y, 175, 5), Qt::AlignLeft, etiket(E, "ek_ozgun"));
        y += 5.5;
    }

    // The value blocks are 45 mm narrower than the content area; _kapak starts the QR symbol 40 mm
    // inside the right margin.
    const double genis = ICERIK_W / MM - 45;
    n = 0;
    for (const Deger& e : liste) {
        // Counted before the skip below, so a block carries the same number as its summary row: if
        // the second of three attachments is skipped, the headings read 1 and 3.
        ++n;
        const Deger* s0 = json::bul(e, "sonuc");
        // The copy lives for the whole iteration, which keeps degerler valid, since that pointer
        // leads into it.
        const Deger s = s0 && s0->is_object() ? *s0 : Deger::object();
        const Deger* degerler = json::bul(s, "degerler");
        if (metin_of(s, "durum") != vemko_bag::TAMAM || !degerler || !degerler->is_array() || degerler->empty())
            continue;
        QString program = metin_of(s, "program");
        if (program.isEmpty())
            program = QStringLiteral("TESSAL VEMKO");
        p.setFont(yazi(7, true));
        p.drawText(kutu(20, y, genis, 5), Qt::AlignLeft,
                   cozucu::yerlestir(etiket(E, "vk_baslik"),
                                     {{QStringLiteral("n"), QString::number(n)}, {QStringLiteral("program"), program}}));
        y += 4;
        p.setFont(yazi(7));
        for (const QString& satir : cozucu::vk_satirlari(E, s)) {
            // Indented by 3 mm and narrowed by the same amount, so the right edge stays that of
            // the heading: 23 + genis - 3 equals 20 + genis.
            p.drawText(kutu(23, y, genis - 3, 4), Qt::AlignLeft, satir);
            y += 3.4;
        }
        const Deger* st0 = json::bul(s, "step");
        const Deger st = st0 && st0->is_object() ? *st0 : Deger::object();
        if (const QString dosya = metin_of(st, "dosya"); !dosya.isEmpty()) {
            const QString tire = QString::fromUtf8("—");
            const QString sha1 = metin_of(st, "sha1");
            const QString ag = metin_of(s, "ag_izi");
            p.drawText(kutu(23, y, genis - 3, 4), Qt::AlignLeft,
                       cozucu::yerlestir(etiket(E, "vk_step"), {{QStringLiteral("dosya"), dosya},
                                                                {QStringLiteral("sha1"), sha1.isEmpty() ? tire : sha1},
                                                                {QStringLiteral("ag"), ag.isEmpty() ? tire : ag}}));
            y += 3.4;
        }
        y += 1.5;
    }
}

}  // namespace

// Paints the cover at fixed positions, except for the rows that y carries down from 130 mm. The
// painter's pen, font and brush are not restored, so whatever is painted next must set its own.
void _kapak(QPainter& p, const belge::Belge& belge, cozucu::Cozucu& cz, const sozluk::Sozluk& sozluk,
            const QString& taslak, const QString& rev_qr, const Deger* ekler)
{
    p.setPen(QColor("black"));
    p.setFont(yazi(9));
    p.drawText(kutu(20, 20, 175, 8), Qt::AlignLeft, cz.kapak(QStringLiteral("firma")));
    p.setFont(yazi(24, true));
    p.drawText(kutu(20, 70, 175, 30), Qt::AlignLeft | Qt::TextWordWrap, cz.kapak(QStringLiteral("belge_adi")));
    p.setFont(yazi(14, true));
    p.drawText(kutu(20, 100, 175, 12), Qt::AlignLeft, cz.kapak(QStringLiteral("makine")));

    double y = 130;
    for (const QString& k : KAPAK_SIRASI) {
        const QString deger = cz.kapak(k);
        // A skipped key does not advance y, so no gap appears. At most 12 of the 13 keys are
        // painted, which ends the rows at 130 + 12 * 7 = 214 mm at the lowest.
        if (deger.isEmpty() || k == QLatin1String("makine"))
            continue;
        p.setFont(yazi(10, true));
        p.drawText(kutu(20, y, 55, 7), Qt::AlignLeft, kapak_etiketi(sozluk, k, cz.dil));
        p.setFont(yazi(10));
        p.drawText(kutu(75, y, 100, 7), Qt::AlignLeft, deger);
        y += 7;
    }

    if (belge.tur == QLatin1String("hesap_raporu"))
        hesap_bloku(p, belge, cz, ekler, y);

    if (const QString metin = qr::qr_metni(belge, cz.dil, rev_qr); !metin.isEmpty()) {
        // The left edge is fixed and the width follows the module count: 25 modules would take
        // 17.5 mm.
        _qr(p, metin, SAYFA_W - SAG - 40 * MM, 225 * MM, 0.7 * MM);
        // _qr leaves the painter without a pen, and text drawn that way would not show.
        p.setPen(QColor("black"));
        p.setFont(yazi(7));
        p.drawText(kutu(20, 262, 175, 6), Qt::AlignRight, metin);
    }

    if (!taslak.isEmpty()) {
        p.setPen(QColor("#B00000"));
        p.setFont(yazi(12, true));
        p.drawText(kutu(20, 55, 175, 10), Qt::AlignLeft, taslak);
    }
}

// Paints each horizontal run of dark modules as one rectangle, so neighbouring modules in a row
// have no seam between them: a row 1101 gives one rectangle two modules wide and one of a single
// module. The position and module size are in painter units, the return value is the number of
// modules per side, and the pen and brush stay changed.
int _qr(QPainter& p, const QString& metin, double x, double y, double modul)
{
    const qr::Matris m = qr::matris(metin);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("black"));
    for (int s = 0; s < m.n; ++s) {
        int k = 0;
        while (k < m.n) {
            if (m(s, k)) {
                int b = k;
                // The bound is tested before the module is read, so a run that reaches the right
                // edge stops there without reading outside the matrix.
                while (b < m.n && m(s, b))
                    ++b;
                p.drawRect(QRectF(x + k * modul, y + s * modul, (b - k) * modul, modul));
                k = b;
            } else {
                ++k;
            }
        }
    }
    return m.n;
}

void _antet(QPainter& p, const belge::Belge& belge, const cozucu::Cozucu& cz, int sayfa, int toplam,
            const QString& taslak)
{
    p.setPen(QPen(QColor("#404040"), 0.6 * PT));
    // The casts drop the fraction, so the rules lie on whole painter units and can sit slightly
    // left of or above the exact margins.
    const int x0 = static_cast<int>(SOL), x1 = static_cast<int>(SAYFA_W - SAG);
    const int y_ust = static_cast<int>(24 * MM), y_alt = static_cast<int>(SAYFA_H - 17 * MM);
    p.drawLine(x0, y_ust, x1, y_ust);
    p.drawLine(x0, y_alt, x1, y_alt);

    p.setPen(QColor("#202020"));
    p.setFont(yazi(8, true));
    p.drawText(QRectF(SOL, 9 * MM, ICERIK_W, 5 * MM), Qt::AlignHCenter, cz.kapak(QStringLiteral("belge_adi")));

    p.setFont(yazi(8));
    // This box ends at 23 mm, and its bottom-aligned texts stay 1 mm above the rule at 24 mm.
    const QRectF r(SOL, 14 * MM, ICERIK_W, 9 * MM);
    p.drawText(r, Qt::AlignLeft | Qt::AlignBottom, cz.kapak(QStringLiteral("firma")));
    QStringList sag;
    // Empty values are left out before joining, so the separator appears only when both are
    // present.
    for (const char* k : {"belge_no", "revizyon"})
        if (const QString v = cz.kapak(QString::fromLatin1(k)); !v.isEmpty())
            sag << v;
    p.drawText(r, Qt::AlignRight | Qt::AlignBottom, sag.join(QStringLiteral(" · ")));

    // The identity, the draft mark and the page number share this box and are kept apart only by
    // their alignment.
    const QRectF f(SOL, SAYFA_H - 16 * MM, ICERIK_W, 6 * MM);
    const QString kimlik = etiket(cz.E, "belge_kimligi") + QLatin1Char(' ') + belge.kimlik + QStringLiteral(" · ") +
                           etiket(cz.E, "surum") + QLatin1Char(' ') + QString::number(belge.surum) +
                           QStringLiteral(" · ") + cz.dil.toLatin1().toUpper();
    p.drawText(f, Qt::AlignLeft, kimlik);
    p.drawText(f, Qt::AlignRight,
               etiket(cz.E, "sayfa") + QLatin1Char(' ') + QString::number(sayfa) + QStringLiteral(" / ") +
                   QString::number(toplam));
    if (!taslak.isEmpty()) {
        p.setPen(QColor("#B00000"));
        p.setFont(yazi(8, true));
        p.drawText(f, Qt::AlignHCenter, taslak);
    }
}

// Paints the parts of the change bars that fall on content page i, counted from zero, and returns
// how many it drew. The extents run through the whole content as one tall column; with a page
// height of 700, an extent from 650 to 750 gives 650 to 700 on page 0 and 0 to 50 on page 1.
int _cizgiler(QPainter& p, const std::vector<std::pair<QString, Aralik>>& araliklar, int i)
{
    // This must be the page height behind the extents: the pieces' page offsets are multiplied by
    // the same value, and even a small difference would grow with i.
    const double hq = icerik_h_duzen();
    const double h0 = i * hq, h1 = (i + 1) * hq;
    const double x = SOL - 4 * MM;
    p.save();
    p.setPen(QPen(QColor("#000000"), 1.6 * PT));
    int n = 0;
    for (const auto& [kimlik, a] : araliklar) {
        const auto [ust, alt] = a;
        // An extent that only touches a page boundary is not counted on the page beyond it.
        if (alt <= h0 || ust >= h1)
            continue;
        p.drawLine(QPointF(x, UST + std::max(ust, h0) - h0), QPointF(x, UST + std::min(alt, h1) - h0));
        ++n;
    }
    p.restore();
    return n;
}

}  // namespace nv::pdf
