// The Word cover, the revision history with the contents field, and the
// header and footer of the content pages.
#include <QHash>

#include "nv/belge.h"
#include "nv/docx_ic.h"
#include "nv/qr.h"
#include "nv/sozluk.h"
#include "nv/vemko_bag.h"

namespace nv::docx::ic {

namespace {

// Builds what surrounds the blocks: the cover, the revision table, the contents field, and the
// header and footer parts. The cover and the history append to c.g, so the order in which yaz
// calls them, before the blocks, is the order of the pages. The header and footer are returned as
// complete XML parts of their own instead. Cover values come through c.cz, and the draft mark
// comes from the output context c.rv. The cover's QR picture is registered with c.rs, so the cover
// must be made before the package's relationships.
const QString KIRMIZI = QStringLiteral("#B00000");
const QString TIRE = QString::fromUtf8("\u2014");
const QString ARA = QString::fromUtf8(" \u00B7 ");
const QString SEKME = QStringLiteral("<w:r><w:tab/></w:r>");

// The dictionary's label of a cover key in `dil`, else the key itself.
QString kapak_etiketi(const sozluk::Sozluk& sz, const QString& anahtar, const QString& dil)
{
    // Two lookups, first the key and then the language; a miss in either shows the raw key, so the
    // row is never left without a label.
    const Deger* e = json::bul(sz.kapak, json::s(anahtar));
    const Deger* d = e ? json::bul(*e, json::s(dil)) : nullptr;
    return d ? json::metne(*d) : anahtar;
}

// The calculation report's assessment, attachment summaries and simulation values.
void hesap_raporu(Calisma& c)
{
    const Deger& E = c.E;
    const QString sonuc_anahtari = json::metne(json::alan(c.belge.degerlendirme, "sonuc"));
    const Deger* sonuc = json::bul(json::alan(E, "sonuclar"), json::s(sonuc_anahtari));
    // The result must be a string as well as match a label, so another JSON type whose text
    // happens to equal a key is not accepted.
    const QString sonuc_metni = sonuc && json::alan(c.belge.degerlendirme, "sonuc").is_string() ? json::metne(*sonuc)
                                                                                                : QString();
    const QString etk = etiket(E, "degerlendirme");
    QString satir = _r(etk + QStringLiteral(": "), true, false, {}, 11);
    if (!sonuc_metni.isEmpty())
        satir += _r(sonuc_metni, true, false, {}, 11);
    else
        satir += _r(cozucu::yerlestir(cozucu::DOLDUR.value(c.dil), etk), true, false, {}, 11, true);
    c.g << _p(satir);

    const Deger ozetler = yayin::ek_ozetleri(c.belge);
    int n = 0;
    for (const Deger& o : ozetler)
        c.g << _p(_r(cozucu::yerlestir(etiket(E, "ek_ozet"),
                                       {{QStringLiteral("n"), QString::number(++n)},
                                        {QStringLiteral("ad"), json::metne(json::alan(o, "ad"))},
                                        {QStringLiteral("sayfa"), json::metne(json::alan(o, "sayfa"))},
                                        {QStringLiteral("ozet"), json::metne(json::alan(o, "ozet"))}}),
                     false, false, {}, 7));
    if (!ozetler.empty())
        c.g << _p(_r(etiket(E, "ek_ozgun"), false, false, {}, 7));

    // Counting starts again and goes up before the skip below, so a heading bears the number of
    // its summary: if only attachments 1 and 3 have values, their headings say 1 and 3.
    n = 0;
    for (const Deger& o : ozetler) {
        ++n;
        const Deger& ozet = json::alan(o, "sonuc");
        const Deger& degerler = json::alan(ozet, "degerler");
        // Only a completed result that holds values is printed; others keep just their summary
        // line.
        if (json::metin(json::alan(ozet, "durum")) != vemko_bag::TAMAM || json::bos_mu(degerler))
            continue;
        QString program = json::metne(json::alan(ozet, "program"));
        if (program.isEmpty())
            program = QStringLiteral("TESSAL VEMKO");
        c.g << _p(_r(cozucu::yerlestir(etiket(E, "vk_baslik"),
                                       {{QStringLiteral("n"), QString::number(n)}, {QStringLiteral("program"), program}}),
                     true, false, {}, 7));
        for (const QString& s : cozucu::vk_satirlari(E, ozet))
            c.g << _p(_r(s, false, false, {}, 7));
        const Deger& step = json::alan(ozet, "step");
        const QString dosya = json::metne(json::alan(step, "dosya"));
        // The model line depends on a file name; a missing checksum or mesh text within it shows
        // as a dash.
        if (!dosya.isEmpty()) {
            QString sha1 = json::metne(json::alan(step, "sha1"));
            QString ag = json::metne(json::alan(ozet, "ag_izi"));
            c.g << _p(_r(cozucu::yerlestir(etiket(E, "vk_step"),
                                           {{QStringLiteral("dosya"), dosya},
                                            {QStringLiteral("sha1"), sha1.isEmpty() ? TIRE : sha1},
                                            {QStringLiteral("ag"), ag.isEmpty() ? TIRE : ag}}),
                         false, false, {}, 7));
        }
    }
}

}  // namespace

// Appends in reading order: company, draft mark, title, machine, field table, report lines, QR
// code. The draft mark appears only when the context supplies one.
void kapak(Calisma& c)
{
    c.g << _p(_r(c.cz.kapak(QStringLiteral("firma")), false, false, {}, 9));
    if (!c.rv.taslak.isEmpty())
        c.g << _p(_r(c.rv.taslak, true, false, KIRMIZI, 12));
    // Empty paragraphs push the title down the page.
    for (int i = 0; i < 5; ++i)
        c.g << _p({});
    c.g << _p(_r(c.cz.kapak(QStringLiteral("belge_adi"))), QStringLiteral("Title"));
    c.g << _p(_r(c.cz.kapak(QStringLiteral("makine")), true, false, {}, 14));

    QList<QStringList> satirlar;
    for (const QString& anahtar : KAPAK_SIRASI) {
        const QString deger = c.cz.kapak(anahtar);
        // Empty fields lose their whole row, label included.
        if (deger.isEmpty())
            continue;
        // The columns take 3100 + 6800 = 9900 twips, just inside the text width of 9921.
        satirlar << QStringList{_hucre(_p(_r(kapak_etiketi(c.sozluk, anahtar, c.dil), true)), 3100),
                                _hucre(_p(_r(deger)), 6800)};
    }
    // With all fields empty no table is written, since a table without rows is not valid for Word.
    if (!satirlar.isEmpty())
        c.g << _tablo(satirlar, {3100, 6800}, false, QStringLiteral("TableBos"));

    if (c.belge.tur == QLatin1String("hesap_raporu"))
        hesap_raporu(c);

    // The revision is passed only for a publication; a working draft hands over an empty one. An
    // empty text means no code is drawn.
    const QString metin = qr::qr_metni(c.belge, c.dil, c.rv.yayin ? c.rv.revizyon : QString());
    if (!metin.isEmpty()) {
        c.g << _p(c.rs.ekle(qr::png(qr::matris(metin)), QStringLiteral("png"), 26), {}, false, QStringLiteral("right"));
        // The encoded text is printed under the code, so it can be read without a scanner.
        c.g << _p(_r(metin, false, false, {}, 7), {}, false, QStringLiteral("right"));
    }
}

// Either part may be absent. The history starts a new page when it has rows; the contents then
// follow it on the same page, or start the page themselves when there is no history.
void gecmis_ve_icindekiler(Calisma& c)
{
    const Deger& E = c.E;
    const QList<QStringList> satirlar = yayin::gecmis_satirlari(c.rv.gecmis, c.dil);
    const bool gecmis_var = !satirlar.isEmpty();
    if (gecmis_var) {
        c.g << _p(_r(etiket(E, "rev_gecmisi"), true, false, {}, 12), {}, true);
        QList<int> genler;
        // The shares add up to 100. Multiplying first keeps integer division from giving 0: 9921 ×
        // 8 / 100 = 793. The dropped fractions leave the table at 9918 twips, within the text
        // width.
        for (int pay : {8, 13, 43, 12, 12, 12})
            genler << GENIS * pay / 100;
        const Deger& sutunlar = json::alan(E, "rev_sutunlar");
        QList<QStringList> tablo;
        QStringList baslik;
        for (int i = 0; i < 6; ++i) {
            // A missing or short label list gives blank headings, so the row still has its six
            // cells.
            const QString t =
                sutunlar.is_array() && size_t(i) < sutunlar.size() ? json::metne(sutunlar[size_t(i)]) : QString();
            baslik << _hucre(_p(_r(t, true, false, {}, 9)), genler[i], QStringLiteral("#E6E6E6"));
        }
        tablo << baslik;
        for (const QStringList& satir : satirlar) {
            QStringList hucreler;
            for (int i = 0; i < 6; ++i) {
                // value() returns an empty string past the end, so a short row is padded to six
                // cells.
                const QString d = satir.value(i);
                hucreler << _hucre(d.isEmpty() ? QString() : _p(_r(d, false, false, {}, 9)), genler[i]);
            }
            tablo << hucreler;
        }
        c.g << _tablo(tablo, genler, true);
        c.g << _p({});
    }

    bool bolum_var = false;
    // Stops at the first section found; one is enough to justify a contents list.
    for (int i = 0; i < c.belge.bloklar.size() && !bolum_var; ++i)
        bolum_var = json::metin(json::alan(c.belge.bloklar[i], "tur")) == QLatin1String("bolum");
    if (!c.belge.icindekiler || !bolum_var)
        return;
    c.g << _p(_r(etiket(E, "icindekiler"), true, false, {}, 14), {}, !gecmis_var);
    // A field in begin, code, separate and end runs. The dirty flag asks Word to rebuild it on
    // opening; until then the placeholder text shows. The "1-2" range takes Heading1 and Heading2,
    // so level 3 sections are left out.
    c.g << QStringLiteral("<w:p><w:r><w:fldChar w:fldCharType=\"begin\" w:dirty=\"true\"/></w:r><w:r><w:instrText "
                          "xml:space=\"preserve\"> TOC \\o \"1-2\" \\h \\z \\u </w:instrText></w:r><w:r><w:fldChar "
                          "w:fldCharType=\"separate\"/></w:r>") +
               _r(etiket(E, "icindekiler_alan")) + QStringLiteral("<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>");
}

// Company, title and document number with revision, parted by tabs. The section sets a separate
// first page but names no header for it, so the cover shows none.
QString ust_bilgi(Calisma& c)
{
    QStringList sag;
    for (const char* a : {"belge_no", "revizyon"}) {
        const QString d = c.cz.kapak(QLatin1String(a));
        // Empty values are left out before joining, so no separator stands alone.
        if (!d.isEmpty())
            sag << d;
    }
    const QString p = _p(_r(c.cz.kapak(QStringLiteral("firma"))) + SEKME +
                             _r(c.cz.kapak(QStringLiteral("belge_adi")), true) + SEKME + _r(sag.join(ARA)),
                         QStringLiteral("Header"));
    return XML + QStringLiteral("<w:hdr ") + NS + QLatin1Char('>') + p + QStringLiteral("</w:hdr>");
}

QString alt_bilgi(Calisma& c)
{
    const Deger& E = c.E;
    const QString sol = etiket(E, "belge_kimligi") + QLatin1Char(' ') + c.belge.kimlik + ARA + etiket(E, "surum") +
                        QLatin1Char(' ') + QString::number(c.belge.surum) + ARA + c.dil.toUpper();
    QString icerik = _r(sol) + SEKME;
    if (!c.rv.taslak.isEmpty())
        icerik += _r(c.rv.taslak, true, false, KIRMIZI);
    // This second tab is written with or without the draft mark, which keeps the page count in the
    // same place. Both numbers are fields that Word fills in.
    icerik += SEKME + _r(etiket(E, "sayfa") + QLatin1Char(' ')) + _alan(QStringLiteral("PAGE")) +
              _r(QStringLiteral(" / ")) + _alan(QStringLiteral("NUMPAGES"));
    return XML + QStringLiteral("<w:ftr ") + NS + QLatin1Char('>') + _p(icerik, QStringLiteral("Footer")) +
           QStringLiteral("</w:ftr>");
}

}  // namespace nv::docx::ic
