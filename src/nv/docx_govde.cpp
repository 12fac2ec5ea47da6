// The blocks of the Word body: one bookmark per block, the change bars,
// figure, table, step and annex numbers, pictures and the yellow notes.
#include <QFileInfo>
#include <QHash>

#include <stdexcept>

#include "nv/belge.h"
#include "nv/docx_ic.h"
#include "nv/kaynak.h"
#include "nv/metin.h"
#include "nv/resim_akisi.h"

namespace nv::docx::ic {

namespace {

// Appends the document's blocks to the body list c.g as WordprocessingML, choosing the layout by
// block type. Counters for figures, tables, steps and annexes run across the whole loop, so a
// number depends on all earlier blocks of that kind. Pictures are registered with c.rs as they are
// met, which means this must run before the package's relationships and media entries are built
// from that registry. Missing pictures and annexes become highlighted notes and are also collected
// in c.bulunamayan for the final report. Malformed blocks throw, which ends the write before the
// disk is touched.
const QString E6 = QStringLiteral("#E6E6E6");

// The first link of the block whose kind is `tur`, else an empty link.
Deger ilk_bag(const Deger& blok, const char* tur)
{
    // A missing or non-array link list falls through to the empty object, so callers can test the
    // result with empty() and read fields from it without a special case.
    const Deger* baglar = json::bul(blok, "baglar");
    if (baglar && baglar->is_array())
        for (const Deger& b : *baglar)
            if (b.is_object() && json::metin(json::alan(b, "tur")) == QLatin1String(tur))
                return b;
    return Deger::object();
}

// A link field as text, empty when missing.
QString bag_alani(const Deger& bag, const char* ad) { return json::metne(json::alan(bag, ad)); }

// Fills the placeholders of an output label; a label missing from E throws through etiket instead
// of leaving a blank note.
QString yerlestir(const Deger& E, const char* anahtar, const QHash<QString, QString>& alanlar)
{
    return cozucu::yerlestir(etiket(E, anahtar), alanlar);
}

// The yellow note of a picture not shown, "resim_yok" with the link's code
// ("?" when missing) and revision; the picture goes into `bulunamayan` as
// the PDF report lists it (code and revision, trimmed).
QString resim_yok(const Deger& E, const Deger& bag, QStringList& bulunamayan)
{
    const Deger& k = json::alan(bag, "kod");
    const QString kod = k.is_null() ? QStringLiteral("?") : json::metne(k);
    const QString rev = bag_alani(bag, "revizyon");
    // Trimming matters when the revision is empty: code "?" with no revision is listed as "?" and
    // not "? ".
    bulunamayan << metin::kirp(kod + QLatin1Char(' ') + rev);
    return _r(yerlestir(E, "resim_yok", {{QStringLiteral("kod"), kod}, {QStringLiteral("rev"), rev}}), false, false,
              {}, 0, true);
}

}  // namespace

QString etiket(const Deger& E, const char* anahtar)
{
    // Throwing here stops the write while everything is still in memory, so a label gap cannot
    // replace an existing target with a half-labelled document.
    const Deger* d = json::bul(E, anahtar);
    if (!d)
        throw std::out_of_range(std::string("etiket yok: ") + anahtar);
    return json::metne(*d);
}

// Each pass handles one block: type and identity are required, then the type picks a branch. The
// annex branch and a table without columns leave their pass early with continue, so code added
// after the if chain would not run for them.
void bloklar(Calisma& c, const numara::Numaralar& numara)
{
    const Deger& E = c.E;
    // True for the first block only; branches that pass kes to _p then start the body on a new
    // page after the cover and contents.
    bool ilk = true;
    int n_resim = 0, n_tablo = 0, n_adim = 0, n_ek = 0;
    QHash<QString, QByteArray> jpg;  // picture bytes by path, each file read and checked once; empty: not shown

    for (int i = 0; i < c.belge.bloklar.size(); ++i) {
        const Deger& b = c.belge.bloklar[i];
        // The one-based position serves as the bookmark id, which keeps ids distinct, and as the
        // block number in the two messages below, where the identity may not be known yet.
        const int n_im = i + 1;
        const Deger* tur_d = json::bul(b, "tur");
        if (!tur_d)
            throw std::out_of_range(QString::fromUtf8("%1. blokta tür yok; Word dosyası yazılamadı.")
                                        .arg(n_im)
                                        .toStdString());
        const Deger* k_d = json::bul(b, "kimlik");
        if (!k_d)
            throw std::out_of_range(QString::fromUtf8("%1. blokta kimlik yok; Word dosyası yazılamadı.")
                                        .arg(n_im)
                                        .toStdString());
        const QString tur = json::metin(*tur_d);
        const QString k = json::metne(*k_d);
        const YerImi yi = qMakePair(n_im, k);
        const bool kes = ilk;
        ilk = false;
        // The change bar follows the block's identity, so a block is marked only when the output
        // context lists that identity as changed.
        const bool cizgi = c.rv.degisen.contains(k);

        if (tur == QLatin1String("baslik")) {
            c.g << _p(_parcalar(c.cz.parcalar(b)), QStringLiteral("Title"), kes, {}, 0, yi, cizgi);

        } else if (tur == QLatin1String("bolum")) {
            // Clamps the level to the heading range 1 to 3: a level of 0 gives Heading1 and a
            // level of 5 gives Heading3.
            const int64_t d = std::min<int64_t>(std::max<int64_t>(numara::yazim_duzeyi(b), 1), 3);
            // The section number is typed in as an ordinary text part ahead of the heading, so it
            // is part of the heading's own text and does not rely on Word's list numbering.
            cozucu::Parcalar p{{numara.numara(k) + QLatin1Char(' '), QStringLiteral("duz")}};
            p += c.cz.parcalar(b);
            c.g << _p(_parcalar(p), QStringLiteral("Heading") + QString::number(d), kes, {}, 0, yi, cizgi);

        } else if (tur == QLatin1String("guvenlik_uyarisi")) {
            // Only an absent level means "uyari"; a null or unknown one is
            // the document's error, named with its block.
            QString duzey = QStringLiteral("uyari");
            // A level that is not a string becomes an empty one, so it fails the colour lookup
            // below and ends in the same error as an unknown word.
            if (const Deger* u = json::bul(b, "uyari_duzeyi"))
                duzey = u->is_string() ? json::metin(*u) : QString();
            const auto renk = cozucu::UYARI_RENK.constFind(duzey);
            if (renk == cozucu::UYARI_RENK.cend())
                throw belge::BelgeHatasi(QString::fromUtf8("Güvenlik uyarısı ") + k +
                                         QString::fromUtf8(" için uyarı düzeyi bilinmiyor: ") +
                                         json::q(json::yaz(json::alan(b, "uyari_duzeyi"), {json::Bicim::Duz})) +
                                         QString::fromUtf8(" (tehlike, uyari ya da dikkat olmalı)."));
            // The bookmark sits on the sign's paragraph in the first cell, because it is written
            // inside a paragraph and the warning itself is a table.
            const QString isaret =
                _p(_r(QString::fromUtf8("\u26A0 ") + etiket(E, duzey.toUtf8().constData()), true, false,
                      renk->second),
                   {}, false, {}, 0, yi);
            const QString metin = _p(_parcalar(c.cz.parcalar(b)));
            // The two cells fill the text width: 1420 + 8501 = 9921 twips. The change bar goes on
            // the table border, so the paragraphs inside carry none.
            c.g << _tablo({{_hucre(isaret, 1420, renk->first), _hucre(metin, GENIS - 1420)}}, {1420, GENIS - 1420},
                          false, QStringLiteral("TableGrid"), cizgi);
            // Word joins two tables that touch, so the empty paragraph keeps consecutive warnings
            // apart.
            c.g << _p({});

        } else if (tur == QLatin1String("resim")) {
            // Counted before the picture is looked for, so a figure that ends up as a note still
            // keeps its number and later figures do not shift.
            ++n_resim;
            const Deger bag = ilk_bag(b, "parca");
            const bool bag_var = !bag.empty();
            Deger coz = Deger::object();
            // This default stands when the block has no link: no path and the status for not
            // found, which leads to the last branch below.
            coz["yol"] = nullptr;
            coz["durum"] = json::s(kaynak::YOK);
            if (bag_var)
                coz = kaynak::resim_coz(c.belge, bag, {QStringLiteral(".jpg"), QStringLiteral(".jpeg"),
                                                       QStringLiteral(".png")});
            const Deger& yol = json::alan(coz, "yol");
            QString icerik;
            // A picture is embedded only when its bytes pass the check the
            // PDF makes before placing it; else it gets the PDF's note.
            const auto denetlenmis = [&](const QString& y) {
                // A picture that fails the check is stored as empty bytes, so a second block with
                // the same path gets its answer without reading the file again.
                auto it = jpg.find(y);
                if (it == jpg.end()) {
                    QByteArray veri;
                    const QString neden = resim_akisi::denetle(y, veri);
                    it = jpg.insert(y, neden.isEmpty() ? veri : QByteArray());
                }
                return it;
            };
            const auto sag = yol.is_string() ? denetlenmis(json::metin(yol)) : jpg.end();
            if (sag != jpg.end() && !sag->isEmpty()) {
                const QString y = json::metin(yol);
                // The name must be "png" or "jpeg": the package declares content types for just
                // these two extensions, so a media part ending in "jpg" would have none. Files
                // ending in .jpg therefore take "jpeg".
                const QString uzanti = y.toLower().endsWith(QLatin1String(".png")) ? QStringLiteral("png")
                                                                                   : QStringLiteral("jpeg");
                // The path is the registry key, so a picture shown in several blocks is stored
                // once and drawn each time, 140 mm wide.
                icerik = c.rs.ekle(*sag, uzanti, 140, y);
            } else if (yol.is_string()) {
                // The file was found but its bytes did not pass the check; the reader sees the
                // same note as for a missing picture.
                icerik = resim_yok(E, bag, c.bulunamayan);
            } else if (json::metin(json::alan(coz, "durum")) == kaynak::ESKIMIS) {
                // Tested before the PDF search, so an outdated link is reported with its current
                // revision and not as a drawing.
                icerik = _r(yerlestir(E, "resim_eski",
                                      {{QStringLiteral("kod"), bag_alani(bag, "kod")},
                                       {QStringLiteral("rev"), bag_alani(bag, "revizyon")},
                                       {QStringLiteral("guncel"), json::metne(json::alan(coz, "guncel"))}}),
                            false, false, {}, 0, true);
            } else if (bag_var && kaynak::resim_bul(c.belge, bag, {QStringLiteral(".pdf")})) {
                // The drawing exists only as a PDF, which is not embedded here; the note gives its
                // code and revision.
                icerik = _r(yerlestir(E, "docx_cizim",
                                      {{QStringLiteral("kod"), bag_alani(bag, "kod")},
                                       {QStringLiteral("rev"), bag_alani(bag, "revizyon")}}),
                            false, false, {}, 0, true);
            } else {
                // Also reached without any link, in which case both the note and the list show "?"
                // as the code.
                icerik = resim_yok(E, bag, c.bulunamayan);
            }
            // Only the picture's paragraph gets the bookmark; the caption below has none, since a
            // repeated name and id would clash. Both carry the change bar.
            c.g << _p(icerik, {}, kes, QStringLiteral("center"), 0, yi, cizgi);
            QString alt = etiket(E, "sekil") + QLatin1Char(' ') + QString::number(n_resim) + QStringLiteral(": ") +
                          c.cz.duz(b);
            if (bag_var)
                alt += QStringLiteral("  (") + bag_alani(bag, "kod") + QLatin1Char(' ') + bag_alani(bag, "revizyon") +
                       QLatin1Char(')');
            c.g << _p(_r(alt), QStringLiteral("Caption"), false, QStringLiteral("center"), 0, std::nullopt, cizgi);

        } else if (tur == QLatin1String("tablo")) {
            ++n_tablo;
            // The title is a paragraph of its own above the table and takes the bookmark and page
            // break. Its 9.5 pt become 19 half-points.
            c.g << _p(_r(etiket(E, "tablo") + QLatin1Char(' ') + QString::number(n_tablo) + QStringLiteral(": ") +
                             c.cz.duz(b),
                         true, false, {}, 9.5),
                      {}, kes, {}, 0, yi, cizgi);
            const Deger* sutunlar = json::bul(b, "sutunlar");
            // Without columns only the numbered title is written; the table number is used up all
            // the same.
            if (!sutunlar || !sutunlar->is_array() || sutunlar->empty())
                continue;
            const qsizetype n = qsizetype(sutunlar->size());
            QList<int> genler;
            const Deger* gen = json::bul(b, "genislikler");
            const bool gen_var = gen && gen->is_array() && !gen->empty();
            // Too few widths would be read past the end in the loop below. Surplus widths are
            // ignored, since the loop stops at the column count.
            if (gen_var && qsizetype(gen->size()) < n)
                throw std::out_of_range(
                    (QString::fromUtf8("Tablo ") + k +
                     QString::fromUtf8(" için sütun genişlikleri sütunlardan az; Word dosyası yazılamadı."))
                        .toStdString());
            for (qsizetype s = 0; s < n; ++s) {
                // Widths are percentages of the text width. Without given ones the columns share
                // equally: 4 columns get 25 each, and 9921 × 25 / 100 = 2480.25 is cut to 2480
                // twips.
                double yuzde = 100.0 / double(n);
                if (gen_var) {
                    const Deger& p = (*gen)[size_t(s)];
                    if (!p.is_number())
                        throw std::invalid_argument(
                            (QString::fromUtf8("Tablo ") + k + QString::fromUtf8(" için sütun genişliği sayı değil: ") +
                             json::q(json::yaz(p, {json::Bicim::Duz})) + QLatin1Char('.'))
                                .toStdString());
                    yuzde = p.get<double>();
                }
                genler << int(double(GENIS) * yuzde / 100.0);
            }
            QList<QStringList> satirlar;
            QStringList baslik;
            for (qsizetype s = 0; s < n; ++s)
                baslik << _hucre(_p(_parcalar(c.cz.hucre((*sutunlar)[size_t(s)]), true, 9)), genler[s], E6);
            satirlar << baslik;
            if (const Deger* govde = json::bul(b, "satirlar"); govde && govde->is_array())
                for (const Deger& satir : *govde) {
                    QStringList hucreler;
                    // Cells beyond the last column are dropped, which also keeps the index into
                    // genler within range.
                    if (satir.is_array())
                        for (qsizetype s = 0; s < n && s < qsizetype(satir.size()); ++s) {
                            const Deger& h = satir[size_t(s)];
                            // Empty text is passed on as empty content, for which _hucre writes
                            // the paragraph that a Word cell must contain.
                            hucreler << _hucre(c.cz.ceviri(h).isEmpty() ? QString()
                                                                        : _p(_parcalar(c.cz.hucre(h), false, 9)),
                                               genler[s]);
                        }
                    // A row without a cell breaks the table for Word
                    // readers: an empty row (or one that is not a list)
                    // gets an empty cell per column.
                    if (hucreler.isEmpty())
                        for (qsizetype s = 0; s < n; ++s)
                            hucreler << _hucre(QString(), genler[s]);
                    satirlar << hucreler;
                }
            // The heading row is repeated on each page the table runs over.
            c.g << _tablo(satirlar, genler, true, QStringLiteral("TableGrid"), cizgi);
            c.g << _p({});

        } else {
            // Types without a branch of their own, including unknown ones, end here as a plain
            // paragraph with no prefix or indent.
            QString onek;
            QString hiza;
            double sol = 0;
            if (tur == QLatin1String("madde")) {
                onek = _r(QString::fromUtf8("\u2022  "));
                // In millimetres: 4 × 56.7 = 226.8, written as 226 twips.
                sol = 4;
            } else if (tur == QLatin1String("kullanim")) {
                // Steps are numbered through the whole document; a new section does not start them
                // again at 1.
                ++n_adim;
                onek = _r(etiket(E, "kullanim") + QLatin1Char(' ') + QString::number(n_adim) + QStringLiteral(": "),
                          true);
            } else if (tur == QLatin1String("bakim") || tur == QLatin1String("ariza")) {
                // The type name doubles as the label key, so E needs a label under each of the two
                // names.
                onek = _r(etiket(E, tur.toUtf8().constData()) + QStringLiteral(": "), true);
            } else if (tur == QLatin1String("kalan_risk")) {
                onek = _r(etiket(E, "kalan_risk") + QStringLiteral(": "), true);
                sol = 4;
            } else if (tur == QLatin1String("ek")) {
                ++n_ek;
                const Deger bag = ilk_bag(b, "rapor");
                const std::optional<QString> yol = kaynak::ek_bul(c.belge, bag);
                QString son;
                if (yol) {
                    // Only the file name is shown, so no folder of the writing machine gets into
                    // the document.
                    son = _r(QLatin1Char(' ') +
                             yerlestir(E, "docx_ek", {{QStringLiteral("ad"), QFileInfo(*yol).fileName()}}));
                } else {
                    // The file identity stands in for the name, or "?" if that is empty too, and
                    // the same text goes into the note and the report.
                    QString ad = bag_alani(bag, "dosya_kimligi");
                    if (ad.isEmpty())
                        ad = QStringLiteral("?");
                    c.bulunamayan << ad;
                    son = _r(QLatin1Char(' ') + yerlestir(E, "ek_yok", {{QStringLiteral("ad"), ad}}), false, false, {},
                             0, true);
                }
                c.g << _p(_r(etiket(E, "ek") + QLatin1Char(' ') + QString::number(n_ek) + QStringLiteral(": "), true) +
                              _parcalar(c.cz.parcalar(b)) + son,
                          {}, kes, {}, 0, yi, cizgi);
                // The annex has already written its paragraph, with a run after the text that the
                // shared paragraph below has no place for.
                continue;
            } else if (tur == QLatin1String("paragraf")) {
                hiza = QStringLiteral("both");
            }
            c.g << _p(onek + _parcalar(c.cz.parcalar(b)), {}, kes, hiza, 0 + sol, yi, cizgi);
        }
    }
}

}  // namespace nv::docx::ic
