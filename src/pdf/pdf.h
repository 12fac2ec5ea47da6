// PDF typesetting: the page geometry and its three length systems, the font
// and text-format factories, and the typesetter that lays one language of a
// document out as a rich-text document on A4 content areas.
//
// Length systems: device pixels of the 300 dpi PDF writer (page, indents,
// positions read back from the layout, everything painted), points (font
// sizes, the arguments of _bf, what post-processing receives) and layout
// units of 1/96 inch (block margins, borders, paddings, column widths, tab
// stops, image sizes). A tab stop counts from the block's left indent.
#pragma once

#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextObjectInterface>
#include <QTextTable>
#include <QStringList>
#include <QImage>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "nv/belge.h"
#include "nv/cozucu.h"
#include "nv/json.h"
#include "nv/numara.h"
#include "nv/yayin.h"

class QPaintDevice;
class QPainter;

namespace nv::sozluk {
class Sozluk;
}
namespace nv::resim_akisi {
class Resim;
}

namespace nv::pdf {

using json::Deger;

// ---------------------------------------------------------------- geometry

// Each constant follows from the ones before it, in double precision, never
// rounded. Values in device pixels unless stated.
inline constexpr int RES = 300;                       // dots per inch of the PDF writer
inline constexpr double MM = RES / 25.4;              // device pixels per millimetre
inline constexpr double PT = RES / 72.0;              // device pixels per point
inline constexpr double U = 96.0 / 72.0;              // layout units per point
inline constexpr double SAYFA_W = MM * 210;           // A4 width
inline constexpr double SAYFA_H = MM * 297;           // A4 height
inline constexpr double SOL = 20 * MM;                // left margin
inline constexpr double SAG = 15 * MM;                // right margin
inline constexpr double UST = 30 * MM;                // top margin
inline constexpr double ALT = 22 * MM;                // bottom margin
inline constexpr double ICERIK_W = SAYFA_W - SOL - SAG;  // content width
inline constexpr double ICERIK_H = SAYFA_H - UST - ALT;  // content height: one page of the layout
inline constexpr double ICERIK_W_U = ICERIK_W * 96 / RES;  // content width in layout units
// The page height as the layout really uses it: the text layout keeps lengths
// in 26.6 fixed point and truncates, so content page k starts at k times this
// (2893.6875), not at k * ICERIK_H. Page decisions count with it; with the
// exact value a line set at the top of a page after a break would be counted
// on the page before.
double icerik_h_duzen();

// Every font and character format: no shaping (shaped ligatures would extract
// as wrong text).
inline constexpr QFont::StyleStrategy STRATEJI = QFont::PreferNoShaping;
// Object type of the inline warning triangle.
inline constexpr int UCGEN = QTextFormat::UserObject + 1;
// Object type of an inline raster image placed by post-processing, and the
// format properties it carries: its index in the handler's images and the
// code and revision text it is listed under when its data fail.
inline constexpr int RESIM = QTextFormat::UserObject + 2;
inline constexpr int RESIM_SIRASI = QTextFormat::UserProperty + 1;
inline constexpr int RESIM_ETIKETI = QTextFormat::UserProperty + 2;
// Page-rule thresholds in device pixels: room a heading needs below it, and
// the tolerance of the split-line check.
inline constexpr double YETIM_ESIK = 40 * PT;
inline constexpr double SINIR_PAYI = 1 * PT;

// Heading font size in points by level: 14, 12, 11; 11 for any other level.
double BASLIK_BOY(int64_t duzey);

// Page geometry in points for post-processing, keys "sayfa_w", "sayfa_h",
// "sol", "sag", "alt" in this order (no top margin).
extern const Deger GEOMETRI;

// ---------------------------------------------------------------- formats

// A font of the document typeface without shaping, `boy` points.
QFont yazi(double boy = 10.0, bool kalin = false);

// A character format of the document typeface without shaping; weight and
// italic always set, a foreground only for a non-empty colour name.
QTextCharFormat _cf(double boy = 10.0, bool kalin = false, const QString& renk = {}, bool italik = false);

// A block format: margins `ust`/`alt` in points (to layout units), left indent
// `sol` in points (to device pixels), alignment, and a page break before only
// when `kes`.
QTextBlockFormat _bf(double ust = 0.0, double alt = 4.0, double sol = 0.0, Qt::Alignment hiza = Qt::AlignLeft,
                     bool kes = false);

// Inserts resolved parts at the cursor, each in a copy of `cf`; "doldur" and
// "eksik" parts on the highlight colour.
void _yaz_parcalar(QTextCursor& cur, const cozucu::Parcalar& parcalar, const QTextCharFormat& cf);

// ---------------------------------------------------------------- warning triangle

// Inline text object of type UCGEN: the ISO 3864 general warning sign, painted
// as vectors. Holds no state.
class _Ucgen : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    explicit _Ucgen(QObject* ust = nullptr) : QObject(ust) {}
    // 13.8 pt by 12 pt, in device pixels.
    QSizeF intrinsicSize(QTextDocument* doc, int pos, const QTextFormat& fmt) override;
    void drawObject(QPainter* p, const QRectF& r, QTextDocument* doc, int pos, const QTextFormat& fmt) override;
};

// ---------------------------------------------------------------- raster images

// Inline text object of type RESIM: the room of a raster image whose stream
// data post-processing places (nv::resim_akisi). Sized exactly as the
// toolkit's image handler sizes an image format of the same width and height
// (layout units), so the layout is the one an inline image gives. Painting
// draws nothing: while `sayfa` is set, it records where the image landed.
class _Resim : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    // Where an image was drawn, in device pixels of the sheet: its box and
    // the painter's clip (the page's content area).
    struct Yer {
        int sayfa;
        int sira;     // index in `resimler`
        int konum;    // document position of the object
        QString etiket;
        QRectF kutu;
        QRectF kirp;
    };
    explicit _Resim(QObject* ust = nullptr) : QObject(ust) {}
    QSizeF intrinsicSize(QTextDocument* doc, int pos, const QTextFormat& fmt) override;
    void drawObject(QPainter* p, const QRectF& r, QTextDocument* doc, int pos, const QTextFormat& fmt) override;

    std::vector<std::shared_ptr<const resim_akisi::Resim>> resimler;
    int sayfa = -1;  // page index (cover 0) being painted; -1: record nothing
    int taban = 0;   // added to a position of the painted document: the typeset document's position
    std::vector<Yer> yerler;
};

// ---------------------------------------------------------------- typesetter

// A typeset document block: where its output begins (a paragraph, or the table
// of a warning box).
struct KayitGirdisi {
    QString kimlik;
    QTextBlock blok;             // invalid: none
    QTextTable* tablo = nullptr;
};

struct BaslikGirdisi {
    QString kimlik;
    QString metin;     // number, one space, plain title
    int64_t duzey;     // as stored (1 when absent), not clamped
    QTextBlock blok;
};

struct TocGirdisi {
    QString kimlik;   // the heading's block
    int konum;        // position of the first "0" of the placeholder "000"
    QTextBlock blok;  // the contents line
};

struct CizimGirdisi {
    QString kimlik;
    QTextBlock blok;  // the drawing's caption paragraph
    QString yol;      // the PDF drawing
};

struct EkGirdisi {
    QString kimlik;
    QString ad;
    QString yol;
};

// Extent of an element in document coordinates (device pixels down the column).
using Aralik = std::pair<double, double>;
// Page position: page index (cover 0) and height from the sheet's top in points.
using SayfaKonumu = std::pair<int, double>;

// Pure page decisions on document coordinates.
// Content page of y (counted from 0): floor(y / ICERIK_H).
int64_t icerik_sayfasi(double y);
// Page position of a top edge: a top on a page boundary belongs to the later page.
SayfaKonumu sayfa_konumu(double ust);
// Room between a bottom edge and the end of the page on which the top lies.
double kalan_yer(double ust, double alt);
// A heading or caption that keeps less than YETIM_ESIK below it.
bool yetim_mi(double ust, double alt);
// A box whose last device pixel lies on another page than its top.
bool kutu_bolunmus_mu(double ust, double alt);
// A line cut by a page boundary by more than SINIR_PAYI at both ends.
bool satir_bolunmus_mu(double satir_ust, double yukseklik);

// The first line of a main-flow paragraph whose top lies at `ust` that a
// page boundary cuts (satir_bolunmus_mu), or -1. An empty line (the space
// after a table) has nothing to cut: moving it would only leave a page blank.
int bolunen_satir(const QTextBlock& blok, double ust);

struct BolunenSatir {
    QTextBlock blok;
    int satir;
    double ust;
};

// A run of whole content pages of the final layout: the typeset document
// itself, or one of the pieces the cut-document passes left, a document of
// its own. The positions of the typeset document from bas up to the next
// piece's bas are in it at position - taban; its y is the whole document's y
// less ilk_sayfa pages.
struct DuzenParcasi {
    QTextDocument* doc;
    int bas;
    int taban;
    int ilk_sayfa;  // content page (from 0) of its first page
    int sayfa;      // content pages it holds
};

class _Kesimler;
struct _KesimlerSil {
    void operator()(_Kesimler* k) const;
};

// One output language of one document laid out as one rich-text document whose
// pages are the content areas. One instance per call of diz; needs a
// QGuiApplication.
class _Dizgi {
public:
    // `aygit` is the layout's paint device (the PDF writer); without `bag` the
    // context of the working draft is used. The document and the facade must
    // outlive the typesetter.
    _Dizgi(const belge::Belge& belge, const QString& dil, const sozluk::Sozluk& sozluk, QPaintDevice* aygit,
           const yayin::OutputContext* bag = nullptr);
    ~_Dizgi();
    _Dizgi(const _Dizgi&) = delete;
    _Dizgi& operator=(const _Dizgi&) = delete;

    // Starts a paragraph (the document's empty first block the first time).
    QTextBlock paragraf(const QTextBlockFormat& bf, const std::optional<QTextCharFormat>& cf = std::nullopt);
    // After a table: the empty line at its end becomes a line of a `bosluk`-pt font.
    void tablodan_cik(double bosluk);
    // Typesets the whole document, then (when `duzenle_` is set) sets the page
    // size and lays it out fully. Without a page size the document is never
    // laid out: the cut-document page rules need no layout of it.
    void diz(bool duzenle_ = true);
    // Sets the page size and lays the document out fully.
    void duzenle();
    // Waits for the data of the pictures placed for post-processing and
    // puts the note of a picture that cannot be read, listed in
    // `bulunamayan` in its order, in the place of each one whose data do not
    // decode. diz runs it before its layout; after diz(false) the caller
    // runs it (outside any lock: the data are made meanwhile) before the
    // document is laid out or cut.
    void resimleri_denetle();
    // Waits for the same pictures' data and tells whether any does not
    // decode, changing nothing: the cut path lays a language out while the
    // data are being made and typesets it anew, with the notes, in the rare
    // case that one turns out damaged.
    bool bozuk_resim_var() const;

    // Section heading identifier -> number text ("2." at level 1, "2.1", ...).
    numara::Numaralar _numaralar() const;

    // Renderers of the block kinds diz hands on.
    bool _rev_gecmisi();
    void _tablo(const Deger& b, int n, bool kes);
    QTextTable* _tablo_kur(int satir, int sutun, const QList<double>& genislikler);
    void _hucre(QTextTable* t, int s, int k, const cozucu::Parcalar& parcalar, const QTextCharFormat& cf,
                const QString& zemin = {});
    void _uyari(const Deger& b, bool kes);
    bool _resim(const Deger& b, int n, bool kes);

    // Positions and page rules; read positions only after a full layout that
    // follows the last change. Positions are read from the final layout's
    // pieces once kesik_son_duzen made them, from the document before.
    void tam_duzen();
    // Extent of a block or a frame of the typeset document, in whole-document
    // coordinates.
    QRectF kutu(const QTextBlock& blk) const;
    QRectF kutu(QTextFrame* cerceve) const;
    // The block as laid out (in its piece) and the whole document's y of its
    // document's top.
    std::pair<QTextBlock, double> yerlesik(const QTextBlock& blk) const;
    // The final layout's runs of pages, in order, and its content pages.
    std::vector<DuzenParcasi> sayfa_parcalari() const;
    int sayfa_sayisi() const;
    Aralik ust_alt(const QTextBlock& blk = {}, QTextTable* tablo = nullptr) const;
    SayfaKonumu sayfasi(const QTextBlock& blk = {}, QTextTable* tablo = nullptr) const;
    QList<BolunenSatir> bolunen_satirlar() const;
    int sayfa_kurallari();
    // The passes of sayfa_kurallari (at most four, the last one moving
    // nothing) taken on the document cut into pieces at its page breaks, in
    // time about linear in its length; the typeset document must not be laid
    // out yet (diz(false)). Sets the breaks in the document as the passes on
    // the whole document set them, fills the page number (cover 1) of every
    // heading and returns the moves per pass; nothing when the document has a
    // shape the pieces do not cover (a break before its first item, which
    // the typesetter never sets), and then the document is to be typeset
    // again for the passes on the whole document.
    std::optional<QList<int>> kesimli_kurallar(std::map<QString, int>& sayfalar);
    // After kesimli_kurallar: writes the contents page numbers (cover 1, by
    // heading identifier) into the document and into the pieces, completes
    // every piece, lays each out afresh in one pass (as the whole document's
    // final layout is) and makes the pieces the final layout: the document itself
    // is never laid out. False where the pieces do not cover it (the caller
    // then typesets again for the whole-document path).
    bool kesik_son_duzen(const std::map<QString, int>& sayfalar);
    // Lets go of a piece of the final layout whose pages are painted: no
    // position in it can be read afterwards. Nothing for the document itself.
    void parcayi_birak(QTextDocument* parca);
    // Writes the contents page numbers into the document alone.
    void icindekiler_yaz(const std::map<QString, int>& sayfalar);
    // Identifier -> extent, in kayit order, for the requested identifiers.
    std::vector<std::pair<QString, Aralik>> araliklar(const QSet<QString>& kimlikler) const;

    // State, in the order it is built.
    const belge::Belge& belge;
    const QString dil;
    yayin::OutputContext bag;
    std::unique_ptr<cozucu::Cozucu> cz_;
    cozucu::Cozucu& cz;
    const Deger E;
    _Ucgen* ucgen;
    _Resim* resim_nesnesi;
    std::unique_ptr<QTextDocument> doc_;
    QTextDocument* doc;
    QTextCursor cur;
    bool bos = true;
    // path -> (resource name, image); the image is null for one placed by
    // post-processing: akis_sirasi holds its index in resim_nesnesi->resimler.
    std::map<QString, std::pair<QString, QImage>> resimler;
    std::map<QString, int> akis_sirasi;
    double resim_boyu = 0;  // device pixels of the pictures placed so far
    QList<KayitGirdisi> kayit;
    QList<BaslikGirdisi> basliklar;
    QList<QTextTable*> uyarilar;
    QList<TocGirdisi> toc;
    QList<CizimGirdisi> cizimler;
    QList<EkGirdisi> ekler;
    QStringList bulunamayan;
    QList<QTextBlock> basliklar_tablo;
    QTextBlock bosluk_satiri;  // the last empty line written after a table

private:
    QString _etiket(const char* anahtar) const;
    const DuzenParcasi* parcasi(int konum) const;
    // The figures' sources, looked up once at the start of diz: every bitmap
    // found is handed to nv::resim_akisi there, so that its data are made
    // (and verified) while the document is typeset.
    void resimleri_hazirla();
    // The resolution of an image block's link (kaynak::resim_coz), the one
    // looked up at the start when there is one.
    Deger resim_cozumu(const Deger& b, const Deger& bag) const;
    std::map<const Deger*, Deger> resim_cozumleri_;
    std::vector<std::shared_ptr<const resim_akisi::Resim>> hazir_resimler_;
    // A picture placed for post-processing, its data not yet known to decode.
    struct DenetlenecekResim {
        int konum;        // position of its object
        int sira;         // its place in bulunamayan should it not decode
        QString etiket;   // code and revision
        QString not_;     // the note for its place
        std::shared_ptr<const resim_akisi::Resim> resim;
    };
    std::vector<DenetlenecekResim> denetlenecek_;

    std::unique_ptr<_Kesimler, _KesimlerSil> kesimler_;  // the pieces, from kesimli_kurallar on
    std::vector<DuzenParcasi> parcalar_;   // the final layout's pieces; empty: the document itself
};

// ---------------------------------------------------------------- pages and driver

// Cover keys in the order of the cover's field table ("makine" is printed
// above the table, never in it).
extern const QStringList KAPAK_SIRASI;

// Paints the cover on the painter's current (first) page, untransformed.
// `ekler` are the attachment summaries of a calculation report (null: none).
void _kapak(QPainter& p, const belge::Belge& belge, cozucu::Cozucu& cz, const sozluk::Sozluk& sozluk,
            const QString& taslak, const QString& rev_qr = {}, const Deger* ekler = nullptr);

// Encodes `metin` (nv::qr::matris) and paints each horizontal run of dark
// modules as one filled black rectangle; (x, y) is the first module's corner,
// `modul` a module's edge, all in device pixels. No quiet zone. Returns the
// modules per side. Leaves the painter without pen and with a black brush.
int _qr(QPainter& p, const QString& metin, double x, double y, double modul);

// Paints the header and footer of a content page; `sayfa` counts the cover
// as page 1, `toplam` is the laid-out page total.
void _antet(QPainter& p, const belge::Belge& belge, const cozucu::Cozucu& cz, int sayfa, int toplam,
            const QString& taslak);

// Paints the change bars of content page `i` (from 0) for the given extents
// and returns how many it drew. The page slice is counted with the page
// height the layout uses (icerik_h_duzen), as the page bodies are painted.
int _cizgiler(QPainter& p, const std::vector<std::pair<QString, Aralik>>& araliklar, int i);

// A picture the toolkit draws itself (BMP, GIF and the other formats the
// image streams do not take, a CMYK JPEG among them) decoded from its bytes,
// or a null image with `neden` set to why not (Turkish) when its reader
// reports an error or would stop before the whole picture: a JPEG whose scans
// do not all decode, a BMP whose rows or runs do not cover every pixel, a GIF
// whose first image's data end early. No pixel of the image is left
// uninitialised.
QImage resim_tam_coz(const QByteArray& veri, QString* neden = nullptr);
// The same check without keeping the image: empty when whole, else why not.
QString resim_tam_mi(const QByteArray& veri);
// Sets resim_tam_mi as nv::resim_akisi's check of the pictures the toolkit
// draws, unless a check is set already. The writers and the program's window
// run it, so that every gate met with the Gui layer present uses it.
void resim_denetcisi_kur();

// The toolkit's application object: a QGuiApplication with an empty argument
// list is created when the process has none, and stays. An application object
// without GUI support throws: nothing can be painted then.
void uygulama_hazirla();

// Writes one language of `belge` as a finished PDF to `hedef` (created or
// replaced by post-processing, folders created) and returns the report:
// "dil", "sayfa", "ek_sayfa", "sure_sn", "eksik_ceviri", "doldur",
// "bulunamayan", "sayfa_kurali", "bolunen_satir", "tounicode", "blok",
// "revizyon", "taslak", "degisen", "cizgi", "pdfa", "pdfa_engel". `yayin` is
// the publication to print, null for the working draft. The raw file beside
// the target is removed however the call ends. Creates a QGuiApplication when
// the process has no application object.
Deger yaz(const belge::Belge& belge, const QString& dil, const QString& hedef, const sozluk::Sozluk& sozluk,
          const yayin::PublicationRecord* yayin = nullptr);

// Writes several languages of `belge` at once, each (language, target) as
// `yaz` writes it, in a thread of its own, and returns the reports in the
// given order. Call it from the thread of the application object (it is
// created here when the process has none). When a language fails, the first
// error in the given order is passed on once every thread has ended; targets
// the other languages wrote stay.
std::vector<Deger> yaz_diller(const belge::Belge& belge, const QList<QPair<QString, QString>>& hedefler,
                              const sozluk::Sozluk& sozluk, const yayin::PublicationRecord* yayin = nullptr);

namespace test {
// Replaces the call into post-processing (arguments: raw file, target); the
// function returns the post-processing result. An empty function restores it.
void son_islem_ayarla(std::function<Deger(const QString& ham, const QString& hedef)> f);
// Runs right after the raw file beside the target was created (argument: its
// path), before anything is written into it. An empty function removes it.
void ham_olusunca_ayarla(std::function<void(const QString& ham)> f);
// Takes the page rules on the whole document (the reference path) instead of
// on the document cut at its page breaks.
void tum_belgede_ayarla(bool evet);
// How many languages this process wrote through the whole-document page rules
// although the cut-document path was asked for (a shape the pieces do not
// cover, or a contents check that did not hold).
int yedek_sayisi();
// Makes the cut-document path's heading pages count as not holding in the
// final layout, as if the two disagreed.
void kesim_tutmasin(bool evet);
// Wall and processor seconds of the stages of the last pdf::yaz call on the
// calling thread, for the speed programs.
struct Asama {
    double duvar = 0;
    double islemci = 0;
};
struct Asamalar {
    Asama dizgi;      // typesetting (with its first layout on the whole-document path)
    Asama kurallar;   // page-rule passes
    Asama son_duzen;  // contents numbers and the final layout (on the pieces, or on the whole document)
    Asama boyama;     // painting the pages, the layout record
    Asama son_islem;  // post-processing into the target
    bool tum_belge = false;  // the whole-document path wrote it
};
Asamalar son_asamalar();
}  // namespace test

}  // namespace nv::pdf
