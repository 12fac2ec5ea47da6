// Page geometry, fonts, text formats, the warning triangle and the raster-image
// object.
#include "pdf/pdf.h"

#include <QAbstractTextDocumentLayout>
#include <QBrush>
#include <QColor>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QPolygonF>

#include "nv/nv.h"

// The toolkit's reference resolution of layout units, by which its image
// handler scales an image format's size to the layout's paint device.
Q_GUI_EXPORT int qt_defaultDpi();

namespace nv::pdf {

double BASLIK_BOY(int64_t duzey)
{
    switch (duzey) {
    case 1:
        return 14.0;
    case 2:
        return 12.0;
    default:
        return 11.0;
    }
}

namespace {
// Dividing device pixels by PT gives points: the A4 width of 210 mm becomes about 595.28 and the
// height about 841.89.
Deger geometri()
{
    Deger g = Deger::object();
    g["sayfa_w"] = SAYFA_W / PT;
    g["sayfa_h"] = SAYFA_H / PT;
    g["sol"] = SOL / PT;
    g["sag"] = SAG / PT;
    g["alt"] = ALT / PT;
    return g;
}
}  // namespace

// Initialised at program start from compile-time constants alone, so it needs no other static
// object to be ready first.
const Deger GEOMETRI = geometri();

QFont yazi(double boy, bool kalin)
{
    QFont f;
    f.setFamily(YAZI_TIPI);
    f.setStyleStrategy(STRATEJI);
    f.setPointSizeF(boy);
    if (kalin)
        f.setBold(true);
    return f;
}

QTextCharFormat _cf(double boy, bool kalin, const QString& renk, bool italik)
{
    QTextCharFormat f;
    f.setFontFamilies(QStringList{YAZI_TIPI});
    f.setFontStyleStrategy(STRATEJI);
    f.setFontPointSize(boy);
    f.setFontWeight(kalin ? QFont::Bold : QFont::Normal);
    f.setFontItalic(italik);
    if (!renk.isEmpty())
        f.setForeground(QColor(renk));
    return f;
}

QTextBlockFormat _bf(double ust, double alt, double sol, Qt::Alignment hiza, bool kes)
{
    QTextBlockFormat f;
    f.setTopMargin(ust * U);
    f.setBottomMargin(alt * U);
    // The margins above and this indent use different units: 4 pt of margin become about 5.33
    // layout units, while 10 pt of indent become about 41.67 device pixels.
    f.setLeftMargin(sol * PT);
    f.setAlignment(hiza);
    if (kes)
        f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    return f;
}

void _yaz_parcalar(QTextCursor& cur, const cozucu::Parcalar& parcalar, const QTextCharFormat& cf)
{
    for (const cozucu::Parca& p : parcalar) {
        // A fresh copy for each part, so the highlight does not run on into the next one.
        QTextCharFormat f = cf;
        if (p.tur == QLatin1String("doldur") || p.tur == QLatin1String("eksik"))
            f.setBackground(QColor(cozucu::SARI));
        cur.insertText(p.metin, f);
    }
}

QSizeF _Ucgen::intrinsicSize(QTextDocument*, int, const QTextFormat&)
{
    return QSizeF(12 * PT * 1.15, 12 * PT);
}

void _Ucgen::drawObject(QPainter* p, const QRectF& r, QTextDocument*, int, const QTextFormat&)
{
    // Strokes and inner shapes scale with the height. At 50 pixels the outline is 4 wide, the bar
    // is 5 wide and runs from 16 to 34, and the dot has radius 3 around 40.
    const double h = r.height();
    const double cx = r.left() + r.width() / 2;
    // The painter belongs to the text layout, so its pen, brush and hints are restored at the end.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(QPen(QColor(Qt::black), 0.08 * h));
    p->setBrush(QColor(QStringLiteral("#FFD100")));
    p->drawPolygon(QPolygonF{QPointF(cx, r.top()), QPointF(r.right(), r.bottom()), QPointF(r.left(), r.bottom())});
    p->setPen(Qt::NoPen);
    p->setBrush(QColor(Qt::black));
    p->drawRect(QRectF(cx - 0.05 * h, r.top() + 0.32 * h, 0.1 * h, 0.36 * h));
    p->drawEllipse(QPointF(cx, r.top() + 0.8 * h), 0.06 * h, 0.06 * h);
    p->restore();
}

QSizeF _Resim::intrinsicSize(QTextDocument* doc, int, const QTextFormat& fmt)
{
    // As the toolkit sizes an inline image with both sizes given: each
    // rounded to whole layout units, then scaled to the paint device and
    // rounded again.
    const QTextImageFormat f = fmt.toImageFormat();
    QSize boy(qRound(f.width()), qRound(f.height()));
    // On a 300 dpi device with a reference of 96, a size of 100 by 50 becomes 312.5 by 156.25 and
    // is rounded to 313 by 156. Without a paint device the size stays in layout units.
    if (const QPaintDevice* aygit = doc->documentLayout()->paintDevice())
        boy *= qreal(aygit->logicalDpiY()) / qreal(qt_defaultDpi());
    return QSizeF(boy);
}

void _Resim::drawObject(QPainter* p, const QRectF& r, QTextDocument*, int pos, const QTextFormat& fmt)
{
    if (sayfa < 0)
        return;
    // Box and clip are both mapped to device coordinates, so they can be compared and stored
    // together. Without a clip the whole sheet counts.
    const QTransform t = p->combinedTransform();
    const QRectF kutu = t.mapRect(r);
    const QRectF kirp = p->hasClipping() ? t.mapRect(p->clipBoundingRect()) : QRectF(0, 0, SAYFA_W, SAYFA_H);
    // An image that lies wholly outside the clip is not visible on this page and must not be
    // listed for it.
    if (!kutu.intersects(kirp))
        return;
    const int sira = fmt.intProperty(RESIM_SIRASI);
    // A page painted twice records its images once.
    for (const Yer& y : yerler)
        if (y.sayfa == sayfa && y.konum == pos + taban && y.kutu == kutu)
            return;
    // Adding `taban` turns a piece's position into that of the typeset document: 40 in a piece
    // with `taban` 500 is stored as 540. The duplicate check above compares the same sum.
    yerler.push_back({sayfa, sira, pos + taban, fmt.stringProperty(RESIM_ETIKETI), kutu, kirp});
}

}  // namespace nv::pdf
