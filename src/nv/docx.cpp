// The Word writer's constants, WordprocessingML fragments, styles part and
// image registry.
#include "nv/docx.h"

#include <algorithm>
#include <stdexcept>

#include "nv/nv.h"

namespace nv::docx {

namespace {

// Must stay above R and NS, which are built from it: constants at file level are initialised in
// the order of their definition.
const QString OOXML = QStringLiteral("http://schemas.openxmlformats.org/");

QString sayi(int64_t n) { return QString::number(n); }

// A colour without its leading "#" characters.
QString renk_kodu(const QString& renk)
{
    qsizetype i = 0;
    while (i < renk.size() && renk[i] == QLatin1Char('#'))
        ++i;
    return renk.mid(i);
}

// Below 0x20 only tab, line feed and carriage return pass; of the rest, 0xFFFE and 0xFFFF are
// refused. Surrogates pass here too, so callers must sort them out first.
bool xml_izinli(char32_t c)
{
    if (c < 0x20)
        return c == 0x09 || c == 0x0A || c == 0x0D;
    return c != 0xFFFE && c != 0xFFFF;
}

}  // namespace

// ---------------------------------------------------------------- constants

const QHash<QString, QString> DIL_KODU{{QStringLiteral("tr"), QStringLiteral("tr-TR")},
                                       {QStringLiteral("en"), QStringLiteral("en-US")}};
const QString R = OOXML + QStringLiteral("officeDocument/2006/relationships");
// Declares the prefixes w, r, wp, a and pic, which the fragments below use without declaring them;
// the root element they are placed under must carry these declarations.
const QString NS = QStringLiteral("xmlns:w=\"") + OOXML + QStringLiteral("wordprocessingml/2006/main\" xmlns:r=\"") + R +
                   QStringLiteral("\" xmlns:wp=\"") + OOXML +
                   QStringLiteral("drawingml/2006/wordprocessingDrawing\" xmlns:a=\"") + OOXML +
                   QStringLiteral("drawingml/2006/main\" xmlns:pic=\"") + OOXML +
                   QStringLiteral("drawingml/2006/picture\"");
const QString XML = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>");
const QString CIZGI =
    QStringLiteral("<w:pBdr><w:left w:val=\"single\" w:sz=\"12\" w:space=\"12\" w:color=\"000000\"/></w:pBdr>");
// Heading level to font size in half-points: level 1 has 28, which is 14 pt. _stiller reads keys 1
// to 3, and a missing key would yield size 0.
const QHash<int, int> BASLIK_BOY{{1, 28}, {2, 24}, {3, 22}};
const QStringList KAPAK_SIRASI{
    QStringLiteral("belge_no"),  QStringLiteral("proje_kodu"),   QStringLiteral("kod"),
    QStringLiteral("makine_seri_no"), QStringLiteral("musteri"), QStringLiteral("teklif_no"),
    QStringLiteral("revizyon"),  QStringLiteral("tarih"),        QStringLiteral("hazirlayan"),
    QStringLiteral("kontrol_eden"), QStringLiteral("onaylayan"), QStringLiteral("onay_tarihi")};

// ---------------------------------------------------------------- text

QString xml_temiz(const QString& metin)
{
    // Most texts hold nothing to drop: return them shared.
    bool temiz = true;
    // A high surrogate followed by a low one is one valid character, so both units are stepped
    // over together; a surrogate without its partner counts as something to drop.
    for (qsizetype i = 0; i < metin.size() && temiz; ++i) {
        const QChar c = metin[i];
        if (c.isHighSurrogate() && i + 1 < metin.size() && metin[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate() || !xml_izinli(c.unicode()))
            temiz = false;
    }
    if (temiz)
        return metin;
    QString s;
    s.reserve(metin.size());
    for (qsizetype i = 0; i < metin.size(); ++i) {
        const QChar c = metin[i];
        if (c.isHighSurrogate() && i + 1 < metin.size() && metin[i + 1].isLowSurrogate()) {
            s += c;
            s += metin[++i];
        } else if (!c.isSurrogate() && xml_izinli(c.unicode())) {
            s += c;
        }
    }
    return s;
}

QString kacis(const QString& metin)
{
    QString s = xml_temiz(metin);
    // The ampersand has to go first, or the ampersands of the entities inserted for "<" and ">"
    // would be escaped a second time and print as text.
    s.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    s.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    s.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return s;
}

// Attribute values here stand between double quotes, so a double quote in the text would end the
// value early.
QString nitelik(const QString& metin)
{
    QString s = kacis(metin);
    s.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return s;
}

// ---------------------------------------------------------------- fragments

QString _r(const QString& metin, bool kalin, bool italik, const QString& renk, double boy, bool sari)
{
    // Run properties are collected in the order the WordprocessingML schema fixes (bold, italic,
    // colour, size, highlight), so a new property must go in at its own place, not just at the
    // end.
    QString o;
    if (kalin)
        o += QStringLiteral("<w:b/>");
    if (italik)
        o += QStringLiteral("<w:i/>");
    if (!renk.isEmpty())
        o += QStringLiteral("<w:color w:val=\"") + renk_kodu(renk) + QStringLiteral("\"/>");
    if (boy != 0) {
        // Sizes are given in points but written in half-points: 10.5 becomes 21. The cast cuts off
        // anything finer, so 10.25 becomes 20. A boy of 0 writes no size and leaves it to the
        // style.
        const QString y = sayi(static_cast<int64_t>(boy * 2));
        o += QStringLiteral("<w:sz w:val=\"") + y + QStringLiteral("\"/><w:szCs w:val=\"") + y + QStringLiteral("\"/>");
    }
    if (sari)
        o += QStringLiteral("<w:highlight w:val=\"yellow\"/>");
    QString s = QStringLiteral("<w:r>");
    if (!o.isEmpty())
        s += QStringLiteral("<w:rPr>") + o + QStringLiteral("</w:rPr>");
    // Without the preserve setting, blanks at the ends of the text could be dropped, and
    // neighbouring parts from _parcalar would run together.
    return s + QStringLiteral("<w:t xml:space=\"preserve\">") + kacis(metin) + QStringLiteral("</w:t></w:r>");
}

// Wraps finished run markup in a paragraph. icerik, stil and hiza go in as they stand, so text in
// icerik must already be escaped, as _r does; only the bookmark name passes through nitelik. The
// properties follow the schema's order.
QString _p(const QString& icerik, const QString& stil, bool kes, const QString& hiza, double sol_mm,
           const YerImi& yer_imi, bool cizgi)
{
    QString o;
    if (!stil.isEmpty())
        o += QStringLiteral("<w:pStyle w:val=\"") + stil + QStringLiteral("\"/>");
    if (kes)
        o += QStringLiteral("<w:pageBreakBefore/>");
    if (cizgi)
        o += CIZGI;
    // Indents are in twentieths of a point, about 56.7 to a millimetre; the cast cuts the fraction
    // off, so 5 mm gives 283.5 and is written as 283.
    if (sol_mm != 0)
        o += QStringLiteral("<w:ind w:left=\"") + sayi(static_cast<int64_t>(sol_mm * 56.7)) + QStringLiteral("\"/>");
    if (!hiza.isEmpty())
        o += QStringLiteral("<w:jc w:val=\"") + hiza + QStringLiteral("\"/>");
    QString s = QStringLiteral("<w:p>");
    if (!o.isEmpty())
        s += QStringLiteral("<w:pPr>") + o + QStringLiteral("</w:pPr>");
    // Start and end are paired by the shared id, and the bookmark spans the whole content. The id
    // comes from the caller, who must keep it unique within the document.
    if (yer_imi) {
        const QString id = sayi(yer_imi->first);
        s += QStringLiteral("<w:bookmarkStart w:id=\"") + id + QStringLiteral("\" w:name=\"") +
             nitelik(yer_imi->second) + QStringLiteral("\"/>") + icerik + QStringLiteral("<w:bookmarkEnd w:id=\"") + id +
             QStringLiteral("\"/>");
    } else {
        s += icerik;
    }
    return s + QStringLiteral("</w:p>");
}

// Makes one run per part, in list order. Fill-in places and missing translations get the yellow
// highlight so that they stand out; an empty list gives an empty string.
QString _parcalar(const cozucu::Parcalar& parcalar, bool kalin, double boy)
{
    QString s;
    for (const cozucu::Parca& p : parcalar)
        s += _r(p.metin, kalin, false, {}, boy, p.tur == QLatin1String("doldur") || p.tur == QLatin1String("eksik"));
    return s;
}

// Both arguments are inserted without escaping, so they must already be valid XML. gorunen is the
// result shown until Word updates the field.
QString _alan(const QString& kod, const QString& gorunen)
{
    return QStringLiteral("<w:fldSimple w:instr=\"") + kod + QStringLiteral("\"><w:r><w:t>") + gorunen +
           QStringLiteral("</w:t></w:r></w:fldSimple>");
}

QString _hucre(const QString& icerik, int gen, const QString& zemin)
{
    QString s = QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"") + sayi(gen) + QStringLiteral("\" w:type=\"dxa\"/>");
    if (!zemin.isEmpty())
        s += QStringLiteral("<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"") + renk_kodu(zemin) +
             QStringLiteral("\"/>");
    s += QStringLiteral("</w:tcPr>");
    // A table cell must hold at least one block-level element, so missing content becomes an empty
    // paragraph to keep the document valid.
    s += icerik.isEmpty() ? QStringLiteral("<w:p/>") : icerik;
    return s + QStringLiteral("</w:tc>");
}

QString _tablo(const QList<QStringList>& satirlar, const QList<int>& genler, bool baslik_yinele, const QString& stil,
               bool cizgi)
{
    // The grid and the total width come from the same list, so they agree: widths of 2000 and 3000
    // give two grid columns and a table width of 5000.
    QString izgara;
    int64_t toplam = 0;
    for (int g : genler) {
        izgara += QStringLiteral("<w:gridCol w:w=\"") + sayi(g) + QStringLiteral("\"/>");
        toplam += g;
    }
    QString s = QStringLiteral("<w:tbl><w:tblPr><w:tblStyle w:val=\"") + stil + QStringLiteral("\"/><w:tblW w:w=\"") +
                sayi(toplam) + QStringLiteral("\" w:type=\"dxa\"/>");
    if (cizgi)
        s += QStringLiteral(
            "<w:tblBorders><w:left w:val=\"single\" w:sz=\"24\" w:space=\"0\" w:color=\"000000\"/></w:tblBorders>");
    s += QStringLiteral("<w:tblLayout w:type=\"fixed\"/></w:tblPr><w:tblGrid>") + izgara + QStringLiteral("</w:tblGrid>");
    for (qsizetype i = 0; i < satirlar.size(); ++i) {
        s += QStringLiteral("<w:tr>");
        if (baslik_yinele && i == 0)
            s += QStringLiteral("<w:trPr><w:tblHeader/></w:trPr>");
        s += satirlar[i].join(QString());
        s += QStringLiteral("</w:tr>");
    }
    return s + QStringLiteral("</w:tbl>");
}

// ---------------------------------------------------------------- styles

QString _stiller(const QString& dil)
{
    const auto it = DIL_KODU.constFind(dil);
    if (it == DIL_KODU.cend())
        throw std::out_of_range("DIL_KODU: " + dil.toStdString());
    const QString& etiket = *it;

    QString kenar;
    for (const char* yan : {"top", "left", "bottom", "right", "insideH", "insideV"})
        kenar += QStringLiteral("<w:") + QLatin1String(yan) +
                 QStringLiteral(" w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"606060\"/>");
    const QString sekme = QStringLiteral("<w:tabs><w:tab w:val=\"center\" w:pos=\"") + sayi(GENIS / 2) +
                          QStringLiteral("\"/><w:tab w:val=\"right\" w:pos=\"") + sayi(GENIS) +
                          QStringLiteral("\"/></w:tabs>");
    // Word counts outline levels from 0, hence d - 1: level 1 becomes style Heading1 with 280 of
    // space before it and outline level 0, while levels 2 and 3 get 200.
    QString basliklar;
    for (int d = 1; d <= 3; ++d)
        basliklar += QStringLiteral("<w:style w:type=\"paragraph\" w:styleId=\"Heading") + sayi(d) +
                     QStringLiteral("\"><w:name w:val=\"heading ") + sayi(d) +
                     QStringLiteral("\"/><w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:uiPriority "
                                    "w:val=\"9\"/><w:qFormat/><w:pPr><w:keepNext/><w:keepLines/><w:spacing w:before=\"") +
                     sayi(d == 1 ? 280 : 200) + QStringLiteral("\" w:after=\"120\"/><w:outlineLvl w:val=\"") +
                     sayi(d - 1) + QStringLiteral("\"/></w:pPr><w:rPr><w:b/><w:sz w:val=\"") + sayi(BASLIK_BOY[d]) +
                     QStringLiteral("\"/><w:szCs w:val=\"") + sayi(BASLIK_BOY[d]) + QStringLiteral("\"/></w:rPr></w:style>");
    // Entries of level 1 start at the margin and those of level 2 are indented by 220; the right
    // tab stop at GENIS is reached over a dotted leader.
    QString toc;
    for (int d = 1; d <= 2; ++d)
        toc += QStringLiteral("<w:style w:type=\"paragraph\" w:styleId=\"TOC") + sayi(d) +
               QStringLiteral("\"><w:name w:val=\"toc ") + sayi(d) +
               QStringLiteral("\"/><w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:uiPriority "
                              "w:val=\"39\"/><w:pPr><w:tabs><w:tab w:val=\"right\" w:leader=\"dot\" w:pos=\"") +
               sayi(GENIS) + QStringLiteral("\"/></w:tabs><w:spacing w:after=\"40\"/><w:ind w:left=\"") +
               sayi((d - 1) * 220) + QStringLiteral("\"/></w:pPr></w:style>");

    // The defaults come first and apply wherever a style or a run says nothing else: 20
    // half-points make 10 pt text, and the language tag sets the proofing language.
    QString s = XML + QStringLiteral("<w:styles ") + NS +
                QStringLiteral("><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"") + YAZI_TIPI +
                QStringLiteral("\" w:hAnsi=\"") + YAZI_TIPI + QStringLiteral("\" w:eastAsia=\"") + YAZI_TIPI +
                QStringLiteral("\" w:cs=\"") + YAZI_TIPI +
                QStringLiteral("\"/><w:sz w:val=\"20\"/><w:szCs w:val=\"20\"/><w:lang w:val=\"") + etiket +
                QStringLiteral("\" w:eastAsia=\"") + etiket +
                QStringLiteral("\"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after=\"80\" "
                               "w:line=\"259\" w:lineRule=\"auto\"/></w:pPr></w:pPrDefault></w:docDefaults><w:style "
                               "w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name "
                               "w:val=\"Normal\"/><w:qFormat/></w:style>");
    s += basliklar;
    s += QStringLiteral(
        "<w:style w:type=\"paragraph\" w:styleId=\"Title\"><w:name w:val=\"Title\"/><w:basedOn "
        "w:val=\"Normal\"/><w:qFormat/><w:pPr><w:spacing w:after=\"200\"/></w:pPr><w:rPr><w:b/><w:sz "
        "w:val=\"40\"/><w:szCs w:val=\"40\"/></w:rPr></w:style><w:style w:type=\"paragraph\" "
        "w:styleId=\"Caption\"><w:name w:val=\"caption\"/><w:basedOn "
        "w:val=\"Normal\"/><w:qFormat/><w:rPr><w:i/><w:sz w:val=\"18\"/></w:rPr></w:style>");
    s += toc;
    s += QStringLiteral("<w:style w:type=\"paragraph\" w:styleId=\"Header\"><w:name w:val=\"header\"/><w:basedOn "
                        "w:val=\"Normal\"/><w:pPr>");
    s += sekme;
    s += QStringLiteral("<w:spacing w:after=\"0\"/></w:pPr><w:rPr><w:sz w:val=\"16\"/></w:rPr></w:style><w:style "
                        "w:type=\"paragraph\" w:styleId=\"Footer\"><w:name w:val=\"footer\"/><w:basedOn "
                        "w:val=\"Normal\"/><w:pPr>");
    s += sekme;
    s += QStringLiteral(
        "<w:spacing w:after=\"0\"/></w:pPr><w:rPr><w:sz w:val=\"16\"/></w:rPr></w:style><w:style w:type=\"table\" "
        "w:default=\"1\" w:styleId=\"TableNormal\"><w:name w:val=\"Normal Table\"/><w:tblPr><w:tblInd w:w=\"0\" "
        "w:type=\"dxa\"/><w:tblCellMar><w:top w:w=\"0\" w:type=\"dxa\"/><w:left w:w=\"108\" "
        "w:type=\"dxa\"/><w:bottom w:w=\"0\" w:type=\"dxa\"/><w:right w:w=\"108\" "
        "w:type=\"dxa\"/></w:tblCellMar></w:tblPr></w:style><w:style w:type=\"table\" "
        "w:styleId=\"TableGrid\"><w:name w:val=\"Table Grid\"/><w:basedOn w:val=\"TableNormal\"/><w:pPr><w:spacing "
        "w:after=\"0\"/></w:pPr><w:tblPr><w:tblBorders>");
    s += kenar;
    s += QString::fromUtf8(
        "</w:tblBorders></w:tblPr></w:style><w:style w:type=\"table\" w:styleId=\"TableBos\"><w:name "
        "w:val=\"Kenarsız tablo\"/><w:basedOn w:val=\"TableNormal\"/><w:pPr><w:spacing "
        "w:after=\"40\"/></w:pPr></w:style></w:styles>");
    return s;
}

// ---------------------------------------------------------------- images

QPair<uint32_t, uint32_t> resim_boyu(const QByteArray& veri)
{
    const auto* b = reinterpret_cast<const unsigned char*>(veri.constData());
    const qsizetype n = veri.size();
    static const unsigned char PNG[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    // PNG and JPEG store these numbers with the highest byte first; each byte is widened to
    // uint32_t before the shift so that the top one cannot overflow a signed int.
    const auto u32 = [b](qsizetype i) {
        return (uint32_t(b[i]) << 24) | (uint32_t(b[i + 1]) << 16) | (uint32_t(b[i + 2]) << 8) | uint32_t(b[i + 3]);
    };
    const auto u16 = [b](qsizetype i) { return uint32_t((uint32_t(b[i]) << 8) | uint32_t(b[i + 1])); };
    if (n >= 8 && std::equal(PNG, PNG + 8, b)) {
        // The signature takes 8 bytes and the first chunk's length and type 8 more, so its data
        // opens at byte 16 with width and then height, 4 bytes each; hence the 24 bytes required.
        if (n < 24)
            throw std::runtime_error("PNG verisi eksik: genişlik ve yükseklik okunamadı.");
        return {u32(16), u32(20)};
    }
    // JPEG: from marker to marker by the segment lengths, up to a start of
    // frame. i + 9 < n keeps every byte read (up to i + 8) inside the data.
    qsizetype i = 2;
    while (i + 9 < n) {
        if (b[i] != 0xFF) {
            ++i;
            continue;
        }
        const unsigned char m = b[i + 1];
        // Counted from i come two bytes of marker, two of length, one of sample precision, then
        // height and width. Height stands first in the file, but the returned pair has width
        // first.
        if (m == 0xC0 || m == 0xC1 || m == 0xC2)
            return {u16(i + 7), u16(i + 5)};
        // The length counts its own two bytes but not the marker's: from 2, a segment of length 16
        // leads to 20. Each pass moves ahead by at least 2, so the loop ends.
        i += 2 + u16(i + 2);
    }
    throw std::invalid_argument("resim boyu okunamadı");
}

// Returns the run that draws the image en_mm wide, storing the image if needed. A known key reuses
// the stored id and size and ignores veri and uzanti, so one key must stand for one image; an
// empty key stores the data anew each time.
QString Resimler::ekle(const QByteArray& veri, const QString& uzanti, double en_mm, const QString& anahtar)
{
    QString rid;
    uint32_t w = 0, h = 0;
    const auto it = anahtar.isEmpty() ? anahtar_.cend() : anahtar_.constFind(anahtar);
    if (it != anahtar_.cend()) {
        rid = it->rid;
        w = it->w;
        h = it->h;
    } else {
        // Read first because it can throw: an image whose size cannot be read leaves dosyalar_,
        // anahtar_ and n_ unchanged.
        const auto boy = resim_boyu(veri);
        w = boy.first;
        h = boy.second;
        // Numbers start at 1: the first image, with uzanti "png", becomes "media/resim1.png" under
        // the id "rIdR1". The dot is added here, so uzanti comes without one.
        const QString k = sayi(dosyalar_.size() + 1);
        rid = QStringLiteral("rIdR") + k;
        dosyalar_.append(Medya{QStringLiteral("media/resim") + k + QLatin1Char('.') + uzanti, veri, rid});
        if (!anahtar.isEmpty())
            anahtar_.insert(anahtar, Kayit{rid, w, h});
    }
    // Counts drawings, not files: an image drawn twice under one key keeps one rid but gets two
    // drawing ids, which should differ within a document.
    ++n_;
    const QString cx = sayi(static_cast<int64_t>(en_mm * EMU_MM));
    // The height follows from the image's proportions: 800 by 600 pixels gives three quarters of
    // the width. The lower bound of 1 avoids dividing by a width of 0.
    const QString cy = sayi(static_cast<int64_t>(en_mm * EMU_MM * double(h) / double(std::max<uint32_t>(w, 1))));
    const QString id = sayi(n_);
    return QStringLiteral("<w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\"><wp:extent cx=\"") +
           cx + QStringLiteral("\" cy=\"") + cy + QStringLiteral("\"/><wp:docPr id=\"") + id +
           QStringLiteral("\" name=\"Resim ") + id +
           QStringLiteral("\"/><wp:cNvGraphicFramePr><a:graphicFrameLocks "
                          "noChangeAspect=\"1\"/></wp:cNvGraphicFramePr><a:graphic><a:graphicData uri=\"") +
           OOXML + QStringLiteral("drawingml/2006/picture\"><pic:pic><pic:nvPicPr><pic:cNvPr id=\"") + id +
           QStringLiteral("\" name=\"resim") + id +
           QStringLiteral("\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"") + rid +
           QStringLiteral("\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" "
                          "y=\"0\"/><a:ext cx=\"") +
           cx + QStringLiteral("\" cy=\"") + cy +
           QStringLiteral("\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></"
                          "a:graphicData></a:graphic></wp:inline></w:drawing></w:r>");
}

}  // namespace nv::docx
