// The table of a table block in the Blok tab: showing it with the cells a
// linked product owns read-only, writing an edited cell, adding and removing
// rows. Every write goes through the document's own field write.
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

#include "nv/belge.h"
#include "nv/nv.h"
#include "pencere/pencere.h"

namespace nv::pencere {

namespace {

using json::Deger;

// A list field of a block as a new list; an empty list when it is missing or
// no list.
Deger liste_kopyasi(const Deger& b, const char* alan)
{
    const Deger* d = json::bul(b, alan);
    return d && d->is_array() ? *d : Deger::array();
}

// The shown text of a cell: a text as it is, a bilingual cell its Turkish,
// nothing for a missing cell, any other value in its JSON form.
QString hucre_metni(const Deger& h)
{
    if (h.is_object())
        return json::metne(json::alan(h, "tr"));
    return json::metne(h);
}

// A column title: Turkish, " / ", English; a plain title alone.
QString baslik_metni(const Deger& s)
{
    if (!s.is_object())
        return json::metne(s);
    return json::metne(json::alan(s, "tr")) + QStringLiteral(" / ") + json::metne(json::alan(s, "en"));
}

}  // namespace

void AnaPencere::_tablo_goster(const json::Deger& b)
{
    const bool tablo_mu = json::metin(json::alan(b, "tur")) == QLatin1String("tablo");
    std::optional<belge::TabloKilidi> kilit;
    if (tablo_mu)
        kilit = belge->tablo_kilidi(json::metne(json::alan(b, "kimlik")));
    tablo->setVisible(tablo_mu);
    satir_ekle->setVisible(tablo_mu && !kilit);
    satir_sil->setVisible(tablo_mu && !kilit);
    if (!tablo_mu)
        return;

    const Deger sutunlar = liste_kopyasi(b, "sutunlar");
    const Deger satirlar = liste_kopyasi(b, "satirlar");
    const int n = static_cast<int>(sutunlar.size());
    const QColor soluk = palette().color(QPalette::PlaceholderText);
    const QString kilit_satiri =
        kilit ? belge::KAYNAKTAN.value(kilit->kaynak) + QStringLiteral("; elle değiştirilmez") : QString();

    const QSignalBlocker sessiz(tablo);
    tablo->clear();
    tablo->setColumnCount(n);
    QStringList basliklar;
    for (const Deger& s : sutunlar)
        basliklar << baslik_metni(s);
    tablo->setHorizontalHeaderLabels(basliklar);
    tablo->setRowCount(static_cast<int>(satirlar.size()));
    for (int r = 0; r < static_cast<int>(satirlar.size()); ++r) {
        const Deger& satir = satirlar[r];
        const int hucre_sayisi = satir.is_array() ? static_cast<int>(satir.size()) : 0;
        // Missing cells show empty; cells beyond the columns are not shown.
        for (int c = 0; c < n; ++c) {
            const Deger hucre = c < hucre_sayisi ? satir[c] : Deger();
            auto* oge = new QTableWidgetItem(hucre_metni(hucre));
            QString ipucu;
            if (hucre.is_object())
                ipucu = QStringLiteral("İngilizce: ") + json::metne(json::alan(hucre, "en"));
            if (kilit && !kilit->serbest.contains(c)) {
                oge->setFlags(oge->flags() & ~Qt::ItemIsEditable);
                oge->setForeground(soluk);
                ipucu = ipucu.isEmpty() ? kilit_satiri : ipucu + QLatin1Char('\n') + kilit_satiri;
            }
            // The English text is the user's: shown as written.
            if (!ipucu.isEmpty())
                oge->setToolTip(ipucu_yazisi(ipucu));
            tablo->setItem(r, c, oge);
        }
    }
    tablo->resizeColumnsToContents();
}

void AnaPencere::_hucre_degisti(QTableWidgetItem* oge)
{
    if (_yukleniyor || !kimlik || kimlik->isEmpty())
        return;
    // Read everything from the item first: a redraw deletes it.
    const int r = oge->row();
    const int c = oge->column();
    const QString yeni = oge->text();
    const QString k = *kimlik;

    Deger satirlar = liste_kopyasi(belge->blok(k), "satirlar");
    if (r < 0 || c < 0 || r >= static_cast<int>(satirlar.size())) {
        _tablo_goster(belge->blok(k));
        return;
    }
    Deger& satir = satirlar[r];
    if (!satir.is_array())
        satir = Deger::array();
    // A short row is padded with empty cells up to the edited one.
    while (static_cast<int>(satir.size()) <= c)
        satir.push_back("");
    Deger& hucre = satir[c];
    // Only a value that differs from what the cell shows is written: a cell
    // left as it was keeps its stored form (a number stays a number).
    if (yeni == hucre_metni(hucre))
        return;
    if (hucre.is_object())
        hucre["tr"] = json::s(yeni);  // English and further keys stay, in their order
    else
        hucre = json::s(yeni);

    bool degisti = false;
    try {
        degisti = belge->alan_yaz(k, QStringLiteral("satirlar"), satirlar);
    } catch (const belge::BelgeHatasi& h) {
        uyari(nv::AD, h.ileti());
        _tablo_goster(belge->blok(k));
        return;
    }
    if (degisti) {
        // The row carries the approval mark, which the write took away.
        model->yenile(k);
        _blok_bilgisi();
        _baslik();
    }
}

void AnaPencere::_tablo_satir(int fark)
{
    // A document without blocks leaves the previous block's widgets: nothing to write.
    if (!kimlik)
        return;
    const QString k = *kimlik;
    const Deger& b = belge->blok(k);
    Deger satirlar = liste_kopyasi(b, "satirlar");
    if (fark > 0) {
        const Deger* sutunlar = json::bul(b, "sutunlar");
        Deger satir = Deger::array();
        for (std::size_t i = 0; sutunlar && sutunlar->is_array() && i < sutunlar->size(); ++i)
            satir.push_back("");
        satirlar.push_back(std::move(satir));
    } else if (!satirlar.empty()) {
        satirlar.erase(satirlar.size() - 1);
    }
    const bool degisti = belge->alan_yaz(k, QStringLiteral("satirlar"), satirlar);
    _tablo_goster(belge->blok(k));
    if (degisti) {
        model->yenile(k);
        _blok_bilgisi();
    }
    _baslik();
}

}  // namespace nv::pencere
