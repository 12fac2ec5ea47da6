// The block list model.
#include <QFont>

#include "nv/belge.h"
#include "nv/metin.h"
#include "nv/sozluk.h"
#include "pencere/blok_modeli.h"
#include "pencere/pencere.h"

namespace nv::pencere {

namespace {

// The Turkish and English texts of a block; a plain text stands for both.
QString dil_metni(const json::Deger& b, const char* dil)
{
    const json::Deger& m = json::alan(b, "metin");
    if (m.is_string())
        return json::metin(m);
    return json::metin(json::alan(m, dil));
}

bool ingilizcesi_yok(const json::Deger& b)
{
    return metin::kirp(dil_metni(b, "en")).isEmpty();
}

// The first `n` code points of a text.
QString kod_noktalari(const QString& s, int n)
{
    // Steps over a surrogate pair as one character, so the cut does not split it: for "a", an
    // emoji and "b" with n = 2, i goes 0, 1, 3 and left(3) keeps the whole emoji. A lone surrogate
    // counts as one.
    qsizetype i = 0;
    for (int sayac = 0; i < s.size() && sayac < n; ++sayac)
        i += (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) ? 2 : 1;
    return s.left(i);
}

}  // namespace

BlokModeli::BlokModeli(belge::Belge& b, const sozluk::Sozluk& sozluk) : sz(&sozluk)
{
    kur(b);
}

void BlokModeli::kur(belge::Belge& b)
{
    beginResetModel();
    // Only the address is kept, so the document has to outlive the model or be replaced through
    // another kur.
    belge = &b;
    aranan.clear();
    eksik = false;
    _hazirla();
    gorunen.clear();
    for (int i = 0; i < yazilar.size(); ++i)
        gorunen << i;
    endResetModel();
}

QString BlokModeli::_yazi(const json::Deger& b) const
{
    const QString tur = json::metin(json::alan(b, "tur"));
    QString girinti;
    if (tur == QLatin1String("bolum")) {
        const json::Deger& d = json::alan(b, "duzey");
        int64_t duzey = 1;
        if (d.is_number_integer())
            duzey = d.get<int64_t>();
        else if (d.is_number_float())
            duzey = static_cast<int64_t>(d.get<double>());
        // Four spaces for each level below the first: level 3 gives eight. The cap of 1000 steps
        // keeps an absurd stored level from building a huge text.
        if (duzey > 1)
            girinti = QString(QStringLiteral("    ")).repeated(static_cast<qsizetype>(std::min<int64_t>(duzey - 1, 1000)));
    } else if (tur != QLatin1String("baslik")) {
        girinti = QStringLiteral("  ");
    }
    const bool onayli = json::metin(json::alan(b, "durum")) == QLatin1String("onayli");
    const QString tr = dil_metni(b, "tr");
    const qsizetype satir_sonu = tr.indexOf(QLatin1Char('\n'));
    const QString ilk = kod_noktalari(satir_sonu < 0 ? tr : tr.left(satir_sonu), 90);
    return girinti + tur_adi(tur) + (onayli ? QStringLiteral(" \u2714") : QString()) + QStringLiteral(": ") + ilk
           + (ingilizcesi_yok(b) ? QStringLiteral("   \u2691 EN yok") : QString());
}

QString BlokModeli::_arama_metni(const json::Deger& b) const
{
    // Lowered with the same dictionary function as the search text in _suz, or matches would fail
    // on case. The space keeps the end of one language from joining the start of the other.
    return sz->kucuk(dil_metni(b, "tr") + QLatin1Char(' ') + dil_metni(b, "en"));
}

void BlokModeli::_hazirla()
{
    // yazilar and arama run parallel to the document's blocks: index i in each belongs to block i.
    yazilar.clear();
    arama.clear();
    belge->bloklar.her_biri([&](const json::Deger& b) {
        yazilar << _yazi(b);
        arama << _arama_metni(b);
    });
}

void BlokModeli::_suz()
{
    const QString igne = sz->kucuk(metin::kirp(aranan));
    gorunen.clear();
    // Both sizes are checked because the document may have changed since _hazirla filled the
    // lists.
    for (int i = 0; i < arama.size() && i < belge->bloklar.size(); ++i) {
        if (!igne.isEmpty() && !arama.at(i).contains(igne))
            continue;
        if (eksik && !ingilizcesi_yok(belge->bloklar[i]))
            continue;
        // gorunen maps a view row to a block index: if only blocks 1 and 4 of five match, it holds
        // [1, 4] and row 1 shows block 4.
        gorunen << i;
    }
}

void BlokModeli::yenile(const std::optional<QString>& kimlik)
{
    if (!kimlik) {
        beginResetModel();
        _hazirla();
        _suz();
        endResetModel();
        return;
    }
    const int i = belge->sira(*kimlik);  // an unknown identifier throws
    // A block beyond the prepared lists waits for a full refresh.
    if (i < 0 || i >= yazilar.size())
        return;
    const json::Deger& b = belge->bloklar[i];
    yazilar[i] = _yazi(b);
    arama[i] = _arama_metni(b);
    // The filter is not run again here: a visible block that no longer matches keeps its row until
    // the next _suz. A hidden one gives -1 and sends no signal.
    const int r = static_cast<int>(gorunen.indexOf(i));
    if (r >= 0) {
        const QModelIndex ix = index(r);
        emit dataChanged(ix, ix);
    }
}

void BlokModeli::suz(const std::optional<QString>& yeni_aranan, const std::optional<bool>& yeni_eksik)
{
    beginResetModel();
    // An absent argument leaves that criterion as it was, so text and missing-English filters can
    // be set separately.
    if (yeni_aranan)
        aranan = *yeni_aranan;
    if (yeni_eksik)
        eksik = *yeni_eksik;
    _suz();
    endResetModel();
}

int BlokModeli::rowCount(const QModelIndex&) const
{
    return static_cast<int>(gorunen.size());
}

QVariant BlokModeli::data(const QModelIndex& i, int rol) const
{
    if (!i.isValid() || i.row() < 0 || i.row() >= gorunen.size())
        return {};
    const int n = gorunen.at(i.row());
    // A row may still point at a block the document has dropped since the last refresh.
    if (n >= belge->bloklar.size())
        return {};
    switch (rol) {
    case Qt::DisplayRole:
        return n < yazilar.size() ? QVariant(yazilar.at(n)) : QVariant();
    case Qt::UserRole:
        // The selection code gets from a row to its block through this identifier.
        return json::metin(json::alan(belge->bloklar[n], "kimlik"));
    case Qt::FontRole: {
        const QString tur = json::metin(json::alan(belge->bloklar[n], "tur"));
        if (tur == QLatin1String("baslik") || tur == QLatin1String("bolum")) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    }
    default:
        return {};
    }
}

int BlokModeli::satir(const QString& kimlik) const
{
    int i = -1;
    try {
        i = belge->sira(kimlik);
    } catch (const std::exception&) {
        return -1;
    }
    // -1 stands both for an unknown block and for one the filter hides; `sec` therefore clears the
    // filters and asks once more.
    return i < 0 ? -1 : static_cast<int>(gorunen.indexOf(i));
}

}  // namespace nv::pencere
