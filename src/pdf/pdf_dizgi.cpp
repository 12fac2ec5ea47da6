// The typesetter: state, the two paragraph primitives, heading numbers and
// the typesetting of the whole document.
#include <QAbstractTextDocumentLayout>
#include <QTextFrame>
#include <QTextOption>
#include <QTextTable>

#include <cmath>

#include "nv/belge.h"
#include "nv/kaynak.h"
#include "nv/numara.h"
#include "nv/sozluk.h"
#include "pdf/pdf.h"

namespace nv::pdf {

namespace {

const QString BOLUM = QStringLiteral("bolum");

QString metin_alani(const Deger& b, const char* anahtar) { return json::metin(json::alan(b, anahtar)); }

// The layout starts a new page for an item that breaks before it even at the
// very top of the document: a break before the first item (the caption of a
// drawing that opens the document, which always breaks before it) would only
// leave the first content page empty. The first item is the first block, or
// the table that this block, empty, opens.
void ilk_kesmeyi_kaldir(QTextDocument* doc)
{
    const QTextBlock b = doc->begin();
    if (QTextBlockFormat f = b.blockFormat(); f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) {
        f.setPageBreakPolicy(f.pageBreakPolicy() & ~QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(b).setBlockFormat(f);
    }
    const QList<QTextFrame*> cerceveler = doc->rootFrame()->childFrames();
    if (cerceveler.isEmpty() || cerceveler.first()->firstPosition() - 1 != b.position() || b.length() != 1)
        return;
    if (QTextTable* t = qobject_cast<QTextTable*>(cerceveler.first())) {
        QTextTableFormat f = t->format();
        if (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) {
            f.setPageBreakPolicy(f.pageBreakPolicy() & ~QTextFormat::PageBreak_AlwaysBefore);
            t->setFormat(f);
        }
    }
}

}  // namespace

_Dizgi::_Dizgi(const belge::Belge& belge_, const QString& dil_, const sozluk::Sozluk& sozluk, QPaintDevice* aygit,
               const yayin::OutputContext* bag_)
    : belge(belge_),
      dil(dil_),
      bag(bag_ ? *bag_ : yayin::baglam(belge_, dil_)),
      cz_(std::make_unique<cozucu::Cozucu>(belge_, dil_, sozluk, bag.ozel_haritasi())),
      cz(*cz_),
      E(cz.E)
{
    auto d = std::make_unique<QTextDocument>();
    d->setUndoRedoEnabled(false);
    d->documentLayout()->setPaintDevice(aygit);
    d->setDocumentMargin(0);
    d->setDefaultFont(yazi(10.0));
    // A null page size: no layout at all until diz sets the real one.
    d->setPageSize(QSizeF(0, 0));
    ucgen = new _Ucgen(d.get());
    d->documentLayout()->registerHandler(UCGEN, ucgen);
    resim_nesnesi = new _Resim(d.get());
    d->documentLayout()->registerHandler(RESIM, resim_nesnesi);
    doc_ = std::move(d);
    doc = doc_.get();
    cur = QTextCursor(doc);
}

_Dizgi::~_Dizgi() = default;

QString _Dizgi::_etiket(const char* anahtar) const { return json::metin(json::alan(E, anahtar)); }

QTextBlock _Dizgi::paragraf(const QTextBlockFormat& bf, const std::optional<QTextCharFormat>& cf)
{
    const QTextCharFormat f = cf ? *cf : _cf();
    if (bos) {
        cur.setBlockFormat(bf);
        cur.setBlockCharFormat(f);
        bos = false;
    } else {
        cur.insertBlock(bf, f);
    }
    return cur.block();
}

void _Dizgi::tablodan_cik(double bosluk)
{
    // The layout hides an empty block that directly follows a table: it is
    // set into the table's last row and adds no height. That block stays the
    // table's end; the space is the empty line after it.
    cur.movePosition(QTextCursor::End);
    cur.setBlockFormat(_bf(0, 0));
    cur.setBlockCharFormat(_cf(bosluk));
    cur.insertBlock(_bf(0, 0), _cf(bosluk));
    bosluk_satiri = cur.block();
    bos = false;
}

numara::Numaralar _Dizgi::_numaralar() const { return numara::yazim_numaralari(belge.bloklar); }

void _Dizgi::diz(bool duzenle_)
{
    cur.beginEditBlock();
    const Deger* b0 = belge.bloklar.empty() ? nullptr : &belge.bloklar[0];

    // The numbers first: a heading the document cannot number stops the
    // writing with the same sentence whether or not it has a contents page.
    const numara::Numaralar numara = _numaralar();
    resimleri_hazirla();
    QList<const Deger*> icerik;
    if (belge.icindekiler)
        for (int i = 0; i < belge.bloklar.size(); ++i)
            if (const Deger& b = belge.bloklar[i]; metin_alani(b, "tur") == BOLUM && numara::yazim_duzeyi(b) <= 2)
                icerik << &b;

    const bool gecmis = _rev_gecmisi();

    if (!icerik.isEmpty()) {
        paragraf(_bf(0, 6), _cf(14, true));
        cur.insertText(_etiket("icindekiler"), _cf(14, true));
        for (const Deger* b : icerik) {
            const QString k = metin_alani(*b, "kimlik");
            const double sol = numara::yazim_duzeyi(*b) == 1 ? 0.0 : 10.0;
            QTextBlockFormat bf = _bf(0, 1.5, sol);
            bf.setTabPositions({QTextOption::Tab(ICERIK_W_U - 2 - sol * U, QTextOption::RightTab)});
            const QTextBlock satir = paragraf(bf);
            cur.insertText(numara.numara(k) + QLatin1Char(' ') + cz.duz(*b) + QLatin1Char('\t'), _cf());
            const int konum = cur.position();
            cur.insertText(QStringLiteral("000"), _cf());
            toc.append({k, konum, satir});
        }
    }

    bool sonraki_kes = !icerik.isEmpty() || gecmis;
    int n_resim = 0, n_ek = 0, n_tablo = 0, n_adim = 0;

    for (int i = 0; i < belge.bloklar.size(); ++i) {
        const Deger& b = belge.bloklar[i];
        const QString tur = metin_alani(b, "tur");
        const bool kes = sonraki_kes;
        sonraki_kes = false;
        const QString k = metin_alani(b, "kimlik");
        const QTextCharFormat duz = _cf();
        const QTextCharFormat kalin = _cf(10, true);

        if (tur == QLatin1String("baslik")) {
            const bool ilk = &b == b0;
            const QTextCharFormat f = _cf(ilk ? 18 : 16, true);
            const QTextBlock p = paragraf(_bf(ilk ? 0 : 10, 8, 0, Qt::AlignLeft, kes), f);
            _yaz_parcalar(cur, cz.parcalar(b), f);
            kayit.append({k, p, nullptr});
        } else if (tur == BOLUM) {
            const int64_t d = numara::yazim_duzeyi(b);
            n_adim = 0;
            const QTextCharFormat f = _cf(BASLIK_BOY(d), true);
            const QTextBlock p = paragraf(_bf(d == 1 ? 14 : 10, 6, 0, Qt::AlignLeft, kes), f);
            cozucu::Parcalar parcalar{{numara.numara(k) + QLatin1Char(' '), QStringLiteral("duz")}};
            parcalar += cz.parcalar(b);
            _yaz_parcalar(cur, parcalar, f);
            basliklar.append({k, numara.numara(k) + QLatin1Char(' ') + cz.duz(b), d, p});
            kayit.append({k, p, nullptr});
        } else if (tur == QLatin1String("paragraf")) {
            const QTextBlock p = paragraf(_bf(0, 4, 0, Qt::AlignJustify, kes), duz);
            _yaz_parcalar(cur, cz.parcalar(b), duz);
            kayit.append({k, p, nullptr});
        } else if (tur == QLatin1String("madde")) {
            const QTextBlock p = paragraf(_bf(0, 4, 12, Qt::AlignLeft, kes), duz);
            cur.insertText(QString::fromUtf8("•  "), duz);
            _yaz_parcalar(cur, cz.parcalar(b), duz);
            kayit.append({k, p, nullptr});
        } else if (tur == QLatin1String("kullanim")) {
            ++n_adim;
            const QTextBlock p = paragraf(_bf(0, 4, 0, Qt::AlignLeft, kes), duz);
            cur.insertText(_etiket("kullanim") + QLatin1Char(' ') + QString::number(n_adim) + QStringLiteral(": "),
                           kalin);
            _yaz_parcalar(cur, cz.parcalar(b), duz);
            kayit.append({k, p, nullptr});
        } else if (tur == QLatin1String("bakim") || tur == QLatin1String("ariza") ||
                   tur == QLatin1String("kalan_risk")) {
            const double sol = tur == QLatin1String("kalan_risk") ? 12 : 0;
            const QTextBlock p = paragraf(_bf(0, 4, sol, Qt::AlignLeft, kes), duz);
            cur.insertText(_etiket(json::s(tur).c_str()) + QStringLiteral(": "), kalin);
            _yaz_parcalar(cur, cz.parcalar(b), duz);
            kayit.append({k, p, nullptr});
        } else if (tur == QLatin1String("ek")) {
            ++n_ek;
            const QTextBlock p = paragraf(_bf(0, 4, 0, Qt::AlignLeft, kes), duz);
            const QString etiket = _etiket("ek") + QLatin1Char(' ') + QString::number(n_ek) + QStringLiteral(": ");
            cur.insertText(etiket, kalin);
            Deger bag_ = Deger::object();
            if (const Deger* baglar = json::bul(b, "baglar"); baglar && baglar->is_array())
                for (const Deger& l : *baglar)
                    if (metin_alani(l, "tur") == QLatin1String("rapor")) {
                        bag_ = l;
                        break;
                    }
            const QString ad = etiket + cz.duz(b);
            const std::optional<QString> yol = kaynak::ek_bul(belge, bag_);
            if (yol) {
                ekler.append({k, ad, *yol});
            } else {
                QString kimlik = metin_alani(bag_, "dosya_kimligi");
                if (kimlik.isEmpty())
                    kimlik = QStringLiteral("?");
                bulunamayan << kimlik;
                _yaz_parcalar(cur,
                              {{cozucu::yerlestir(_etiket("ek_yok"), {{QStringLiteral("ad"), kimlik}}) +
                                    QLatin1Char(' '),
                                QStringLiteral("doldur")}},
                              duz);
            }
            _yaz_parcalar(cur, cz.parcalar(b), duz);
            kayit.append({k, p, nullptr});
        } else if (tur == QLatin1String("guvenlik_uyarisi")) {
            _uyari(b, kes);
        } else if (tur == QLatin1String("resim")) {
            ++n_resim;
            sonraki_kes = _resim(b, n_resim, kes);
        } else if (tur == QLatin1String("tablo")) {
            ++n_tablo;
            _tablo(b, n_tablo, kes);
        }
    }

    // A document that ends with a table or a box ends with the block that
    // closes it: no space follows the last of its content.
    if (bosluk_satiri.isValid() && doc->lastBlock() == bosluk_satiri && bosluk_satiri.length() == 1) {
        QTextCursor c(doc);
        c.movePosition(QTextCursor::End);
        c.deletePreviousChar();
    }
    ilk_kesmeyi_kaldir(doc);
    cur.endEditBlock();
    if (duzenle_) {
        resimleri_denetle();
        duzenle();
    }
}

void _Dizgi::duzenle()
{
    doc->setPageSize(QSizeF(ICERIK_W, ICERIK_H));
    // Setting the page size leaves the layout lazy: it would lay out only as
    // far as a later query reaches, and the page rules would then read
    // positions of blocks that were merely moved, never laid out. The first
    // layout is finished here, in the toolkit's steps; then one full layout
    // in a single pass makes every position read afterwards a real one, as
    // every later change lays the document out (a step that resumes after a
    // picture can leave the next line across the page end).
    doc->documentLayout()->documentSize();
    tam_duzen();
}

}  // namespace nv::pdf
