#include "nv/bul.h"

#include <QSet>
#include <algorithm>
#include <limits>

#include "nv/cozucu.h"
#include "nv/metin.h"

namespace nv::bul {

const QString METIN = QStringLiteral("metin");
const QString SUTUN = QStringLiteral("sutun");
const QString HUCRE = QStringLiteral("hucre");

const QString KILIT_RISK = QStringLiteral("Karvo'in kalan risk metni");
const QString KILIT_ORTAK = QStringLiteral("başka belgeden alınan ortak blok");
const QString KILIT_PK = QStringLiteral("Pelko'ten gelen hücre");
const QString KILIT_KARVO = QStringLiteral("Karvo'den gelen hücre");
const QHash<QString, QString> _KILIT_TABLO{{QStringLiteral("Pelko"), KILIT_PK},
                                           {QStringLiteral("Karvo"), KILIT_KARVO}};
const QString DEGISMIS = QStringLiteral("metin aramadan sonra değişmiş; yeniden arayın");
const QString YER_TUTUCU_DEGISIR = QStringLiteral("değişiklik metinde bir yer tutucu oluşturur ya da bozar");

namespace {

const QString TR = QStringLiteral("tr");
const QString EN = QStringLiteral("en");
const QString UC_NOKTA = QString(QChar(0x2026));

// The code point starting at index i of s (a lone surrogate stands for itself).
char32_t kod_noktasi(const QString& s, qsizetype i)
{
    const QChar c = s.at(i);
    if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(c, s.at(i + 1));
    return c.unicode();
}

// The code point ending just before index i of s.
char32_t onceki_kod_noktasi(const QString& s, qsizetype i)
{
    const QChar c = s.at(i - 1);
    if (c.isLowSurrogate() && i >= 2 && s.at(i - 2).isHighSurrogate())
        return QChar::surrogateToUcs4(s.at(i - 2), c);
    return c.unicode();
}

// Index of the next code point after the one at i, and of the one before i.
qsizetype ileri(const QString& s, qsizetype i)
{
    return (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) ? i + 2 : i + 1;
}

qsizetype geri(const QString& s, qsizetype i)
{
    return (s.at(i - 1).isLowSurrogate() && i >= 2 && s.at(i - 2).isHighSurrogate()) ? i - 2 : i - 1;
}

// Whether index i falls between the two halves of a surrogate pair.
bool cift_ortasi(const QString& s, qsizetype i)
{
    return i > 0 && i < s.size() && s.at(i).isLowSurrogate() && s.at(i - 1).isHighSurrogate();
}

// The text with every run of white space shown as one blank.
QString tek_bosluk(QStringView s)
{
    QString sonuc;
    sonuc.reserve(s.size());
    bool boslukta = false;
    for (const QChar c : s) {
        // Every white-space character lies in the BMP.
        if (metin::bosluk_mu(c.unicode())) {
            if (!boslukta)
                sonuc += QLatin1Char(' ');
            boslukta = true;
        } else {
            sonuc += c;
            boslukta = false;
        }
    }
    return sonuc;
}

// The text of a language in a map of language -> text; empty for anything else.
QString dil_metni(const Deger* harita, const QString& dil)
{
    if (!harita || !harita->is_object())
        return {};
    return json::metin(json::alan(*harita, json::s(dil)));
}

// The text of a language in a block's `metin`: the map's entry; a text
// without languages stands as the Turkish one, as Belge::metin_yaz takes it.
QString metin_dili(const Deger* metin_, const QString& dil)
{
    if (metin_ && metin_->is_string())
        return dil == TR ? json::metin(*metin_) : QString();
    return dil_metni(metin_, dil);
}

// The item at index i of a list; null when there is none.
const Deger* oge(const Deger* liste, int i)
{
    if (!liste || !liste->is_array() || i < 0 || static_cast<size_t>(i) >= liste->size())
        return nullptr;
    return &(*liste)[static_cast<size_t>(i)];
}

// The current text of a place, from the block's text map and its (possibly
// pending) header and row lists.
QString yer_oku(const Deger* metin_, const Deger* sutunlar, const Deger* satirlar, const SearchPlace& yer)
{
    if (yer.tur == METIN)
        return yer.dil ? metin_dili(metin_, *yer.dil) : QString();
    if (yer.tur == SUTUN)
        return yer.dil ? dil_metni(oge(sutunlar, yer.sutun), *yer.dil) : QString();
    if (yer.tur == HUCRE) {
        const Deger* h = oge(oge(satirlar, yer.satir), yer.sutun);
        if (!h)
            return {};
        if (!yer.dil)
            return json::metin(*h);
        return dil_metni(h, *yer.dil);
    }
    return {};
}

// The placeholders of a text, as the texts they read, in text order.
QStringList yer_tutucu_metinleri(const QString& metin_)
{
    QStringList l;
    if (!metin_.contains(QLatin1Char('{')))
        return l;
    auto it = cozucu::YER.globalMatch(metin_);
    while (it.hasNext())
        l.append(it.next().captured(0));
    return l;
}

// A block's pending change in a replace run.
struct Bekleyen {
    QList<QPair<QString, QString>> metin;  // language -> new text, in the order first stored
    std::optional<Deger> sutunlar;
    std::optional<Deger> satirlar;
    int sayi = 0;
    QList<Eslesme> es;
};

}  // namespace

// ---------------------------------------------------------------- values

SearchPlace SearchPlace::metin_yeri(const QString& dil) { return SearchPlace{METIN, -1, -1, dil}; }

SearchPlace SearchPlace::sutun_yeri(int sutun, const QString& dil) { return SearchPlace{SUTUN, -1, sutun, dil}; }

SearchPlace SearchPlace::hucre_yeri(int satir, int sutun, const std::optional<QString>& dil)
{
    return SearchPlace{HUCRE, satir, sutun, dil};
}

size_t qHash(const SearchPlace& y, size_t tohum)
{
    return qHashMulti(tohum, y.tur, y.satir, y.sutun, y.dil.has_value(), y.dil.value_or(QString()));
}

Eslesme::Eslesme(QString kimlik, SearchPlace yer, QString dil, int bas, int bit, QString bulunan, QString baglam,
                 QString kilit)
    : kimlik_(std::move(kimlik)), yer_(std::move(yer)), dil_(std::move(dil)), bas_(bas), bit_(bit),
      bulunan_(std::move(bulunan)), baglam_(std::move(baglam)), kilit_(std::move(kilit))
{
}

bool Eslesme::operator==(const Eslesme& o) const
{
    return kimlik_ == o.kimlik_ && yer_ == o.yer_ && dil_ == o.dil_ && bas_ == o.bas_ && bit_ == o.bit_ &&
           bulunan_ == o.bulunan_ && baglam_ == o.baglam_ && kilit_ == o.kilit_;
}

// ---------------------------------------------------------------- matching one text

QString katla(const QString& metin_, const QString& dil)
{
    // The rule of turkce::kucuk, worked in place on the UTF-16 units (the
    // search folds every text it looks at): one character for one, a pair of
    // surrogates for a pair, so the length stays. Outside Turkish only "I"
    // differs: it becomes "i".
    const char16_t buyuk_i = dil == TR ? u'\u0131' : u'i';
    QString s = metin_;
    char16_t* p = reinterpret_cast<char16_t*>(s.data());
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (c < 0x80) {
            if (c == u'I')
                p[i] = buyuk_i;
            else if (c >= u'A' && c <= u'Z')
                p[i] = c + (u'a' - u'A');
        } else if (c == 0x0130) {  // İ
            p[i] = u'i';
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
            const char32_t k = QChar::toLower(QChar::surrogateToUcs4(c, p[i + 1]));
            if (QChar::requiresSurrogates(k)) {
                p[i] = QChar::highSurrogate(k);
                p[i + 1] = QChar::lowSurrogate(k);
            }
            ++i;
        } else if (!QChar::isSurrogate(c)) {
            const char32_t k = QChar::toLower(char32_t(c));
            if (!QChar::requiresSurrogates(k))
                p[i] = static_cast<char16_t>(k);
        }
    }
    return s;
}

QList<QPair<int, int>> _yer_tutucular(const QString& metin_)
{
    QList<QPair<int, int>> l;
    auto it = cozucu::YER.globalMatch(metin_);
    while (it.hasNext()) {
        const auto e = it.next();
        l.append({static_cast<int>(e.capturedStart(0)), static_cast<int>(e.capturedEnd(0))});
    }
    return l;
}

bool _sozcuk_harfi(char32_t c) { return c == U'_' || QChar::isLetterOrNumber(c); }

QList<QPair<int, int>> konumlar(const QString& metin_, const QString& aranan, const QString& dil, bool harf_duyarli,
                                bool tam_sozcuk)
{
    QList<QPair<int, int>> sonuc;
    if (aranan.isEmpty() || metin_.isEmpty())
        return sonuc;
    const QString t = harf_duyarli ? metin_ : katla(metin_, dil);
    const QString a = harf_duyarli ? aranan : katla(aranan, dil);
    // Only a text with a brace can hold a placeholder.
    const QList<QPair<int, int>> yt =
        metin_.contains(QLatin1Char('{')) ? _yer_tutucular(metin_) : QList<QPair<int, int>>();
    const qsizetype n = metin_.size();

    qsizetype i = 0;
    while (i <= n) {
        const qsizetype j = t.indexOf(a, i);
        if (j < 0)
            break;
        const qsizetype k = j + a.size();
        bool birak = cift_ortasi(metin_, j) || cift_ortasi(metin_, k);
        for (qsizetype p = 0; !birak && p < yt.size(); ++p)
            birak = j < yt[p].second && k > yt[p].first;
        if (!birak && tam_sozcuk)
            birak = (j > 0 && _sozcuk_harfi(onceki_kod_noktasi(metin_, j))) ||
                    (k < n && _sozcuk_harfi(kod_noktasi(metin_, k)));
        if (birak) {
            i = ileri(metin_, j);
            continue;
        }
        sonuc.append({static_cast<int>(j), static_cast<int>(k)});
        i = k;
    }
    return sonuc;
}

QString _baglam(const QString& metin_, int bas, int bit, int pay)
{
    const qsizetype n = metin_.size();
    const qsizetype b = std::clamp<qsizetype>(bas, 0, n);
    const qsizetype e = std::clamp<qsizetype>(bit, b, n);

    qsizetype once = b;
    for (int sayac = 0; sayac < pay && once > 0; ++sayac)
        once = geri(metin_, once);
    qsizetype sonra = e;
    for (int sayac = 0; sayac < pay && sonra < n; ++sayac)
        sonra = ileri(metin_, sonra);

    const QStringView v(metin_);
    QString s;
    if (once > 0)
        s += UC_NOKTA;
    s += tek_bosluk(v.mid(once, b - once));
    s += QLatin1Char('[');
    s += tek_bosluk(v.mid(b, e - b));
    s += QLatin1Char(']');
    s += tek_bosluk(v.mid(e, sonra - e));
    if (sonra < n)
        s += UC_NOKTA;
    return s;
}

// ---------------------------------------------------------------- document search

QList<AramaYeri> _yerler(const Belge& belge, const Deger& b, const QStringList& diller)
{
    QList<AramaYeri> l;
    const QString kimlik = json::metin(json::alan(b, "kimlik"));

    const QString ortak =
        (belge.ortak.is_object() && belge.ortak.contains(json::s(kimlik))) ? KILIT_ORTAK : QString();
    const auto tablo = belge.tablo_kilidi(kimlik);
    const QString tablo_kilidi = tablo ? _KILIT_TABLO.value(tablo->kaynak) : QString();

    const Deger* metin_ = json::bul(b, "metin");
    const bool riskli = belge::risk_bagi(b) != nullptr;
    for (const QString& dil : diller) {
        QString kilit = ortak;
        if (kilit.isEmpty() && dil == TR && riskli)
            kilit = KILIT_RISK;
        l.append({SearchPlace::metin_yeri(dil), dil, metin_dili(metin_, dil), kilit});
    }

    if (const Deger* sutunlar = json::bul(b, "sutunlar"); sutunlar && sutunlar->is_array()) {
        int s = 0;
        for (const Deger& baslik : *sutunlar) {
            if (baslik.is_object())
                for (const QString& dil : diller)
                    l.append({SearchPlace::sutun_yeri(s, dil), dil, dil_metni(&baslik, dil),
                              !ortak.isEmpty() ? ortak : tablo_kilidi});
            ++s;
        }
    }

    if (const Deger* satirlar = json::bul(b, "satirlar"); satirlar && satirlar->is_array()) {
        int r = 0;
        for (const Deger& satir : *satirlar) {
            if (satir.is_array()) {
                int s = 0;
                for (const Deger& hucre : satir) {
                    QString kilit = ortak;
                    if (kilit.isEmpty() && tablo && !tablo->serbest.contains(s))
                        kilit = tablo_kilidi;
                    if (hucre.is_object()) {
                        for (const QString& dil : diller)
                            l.append({SearchPlace::hucre_yeri(r, s, dil), dil, dil_metni(&hucre, dil), kilit});
                    } else if (hucre.is_string() && !diller.isEmpty()) {
                        l.append({SearchPlace::hucre_yeri(r, s, std::nullopt), diller.first(),
                                  json::q(hucre.get_ref<const std::string&>()), kilit});
                    }
                    ++s;
                }
            }
            ++r;
        }
    }
    return l;
}

QList<Eslesme> bul(const Belge& belge, const QString& aranan, const QStringList& diller, bool harf_duyarli,
                   bool tam_sozcuk)
{
    QList<Eslesme> sonuc;
    QStringList secilen;
    for (const QString& dil : {TR, EN})
        if (diller.contains(dil))
            secilen.append(dil);
    if (aranan.isEmpty() || secilen.isEmpty())
        return sonuc;

    belge.bloklar.her_biri([&](const Deger& b) {
        const QString kimlik = json::metin(json::alan(b, "kimlik"));
        for (const AramaYeri& y : _yerler(belge, b, secilen))
            for (const auto& [bas, bit] : konumlar(y.metin, aranan, y.dil, harf_duyarli, tam_sozcuk))
                sonuc.append(Eslesme(kimlik, y.yer, y.dil, bas, bit, y.metin.mid(bas, bit - bas),
                                     _baglam(y.metin, bas, bit), y.kilit));
    });
    return sonuc;
}

// ---------------------------------------------------------------- replacing

QString _oku(const Deger& b, const SearchPlace& yer)
{
    return yer_oku(json::bul(b, "metin"), json::bul(b, "sutunlar"), json::bul(b, "satirlar"), yer);
}

ReplaceResult degistir(Belge& belge, const QList<Eslesme>& eslesmeler, const QString& yerine)
{
    if (cozucu::YER.match(yerine).hasMatch())
        throw belge::BelgeHatasi(
            QStringLiteral("Yerine yazılan metinde yer tutucu olamaz (yer tutucu düzenleyicideki düğmelerle eklenir)."));

    ReplaceResult sonuc;

    // Locked matches are skipped unread; the others are grouped by place, the
    // places in the order of their first match.
    using Anahtar = QPair<QString, SearchPlace>;
    QList<Anahtar> yerler;
    QHash<Anahtar, QList<Eslesme>> gruplar;
    for (const Eslesme& e : eslesmeler) {
        if (!e.kilit().isEmpty()) {
            sonuc.atlanan.append({e, e.kilit()});
            continue;
        }
        const Anahtar a{e.kimlik(), e.yer()};
        auto it = gruplar.find(a);
        if (it == gruplar.end()) {
            yerler.append(a);
            it = gruplar.insert(a, {});
        }
        it->append(e);
    }

    // Every change is worked out first; nothing in the document changes yet.
    // Blocks are found by identifier as Belge::blok finds them (the first
    // block with it), through one index instead of a scan per place.
    QHash<QString, const Deger*> dizin;
    belge.bloklar.her_biri([&](const Deger& b) {
        const Deger* k = json::bul(b, "kimlik");
        if (k && k->is_string()) {
            const QString kimlik = json::q(k->get_ref<const std::string&>());
            if (!dizin.contains(kimlik))
                dizin.insert(kimlik, &b);
        }
    });
    QStringList sira;
    QHash<QString, Bekleyen> yeni;
    for (const Anahtar& a : yerler) {
        const QString& kimlik = a.first;
        const SearchPlace& yer = a.second;
        QList<Eslesme> grup = gruplar.value(a);

        const Deger* b = dizin.value(kimlik, nullptr);
        if (!b) {
            for (const Eslesme& e : grup)
                sonuc.atlanan.append({e, QStringLiteral("blok silinmiş")});
            continue;
        }
        if (!yeni.contains(kimlik))
            sira.append(kimlik);
        Bekleyen& bek = yeni[kimlik];

        const Deger* sutunlar = bek.sutunlar ? &*bek.sutunlar : json::bul(*b, "sutunlar");
        const Deger* satirlar = bek.satirlar ? &*bek.satirlar : json::bul(*b, "satirlar");
        QString metin_ = yer_oku(json::bul(*b, "metin"), sutunlar, satirlar, yer);

        // Right to left: a replacement never moves a span still to be tested.
        std::stable_sort(grup.begin(), grup.end(), [](const Eslesme& x, const Eslesme& y) { return x.bas() > y.bas(); });
        QList<Eslesme> tamam;
        // Every replacement applied keeps them, so they are read once per place.
        const QStringList yer_tutuculari = yer_tutucu_metinleri(metin_);
        int en_sol = std::numeric_limits<int>::max();  // the lowest start applied so far
        for (const Eslesme& e : grup) {
            const bool gecerli = e.bas() >= 0 && e.bas() < e.bit() && e.bit() <= metin_.size();
            if (!gecerli || QStringView(metin_).mid(e.bas(), e.bit() - e.bas()) != e.bulunan() || e.bit() > en_sol) {
                sonuc.atlanan.append({e, DEGISMIS});
                continue;
            }
            // The text after the replacement must hold the very placeholders
            // it held before: the replacement with its neighbours may neither
            // complete one ("{terim X}" with " X" -> ":X") nor break one.
            QString sonra = metin_.left(e.bas()) + yerine + metin_.mid(e.bit());
            if (yer_tutucu_metinleri(sonra) != yer_tutuculari) {
                sonuc.atlanan.append({e, YER_TUTUCU_DEGISIR});
                continue;
            }
            metin_ = std::move(sonra);
            en_sol = std::min(en_sol, e.bas());
            tamam.append(e);
        }
        if (tamam.isEmpty())
            continue;

        const QString dil = yer.dil.value_or(QString());
        if (yer.tur == METIN) {
            auto it = std::find_if(bek.metin.begin(), bek.metin.end(), [&](const auto& p) { return p.first == dil; });
            if (it != bek.metin.end())
                it->second = metin_;
            else
                bek.metin.append({dil, metin_});
        } else if (yer.tur == SUTUN) {
            if (!bek.sutunlar)
                bek.sutunlar = json::alan(*b, "sutunlar");
            Deger& baslik = (*bek.sutunlar)[static_cast<size_t>(yer.sutun)];
            baslik[json::s(dil)] = json::s(metin_);
        } else {
            if (!bek.satirlar)
                bek.satirlar = json::alan(*b, "satirlar");
            Deger& hucre = (*bek.satirlar)[static_cast<size_t>(yer.satir)][static_cast<size_t>(yer.sutun)];
            if (yer.dil)
                hucre[json::s(dil)] = json::s(metin_);
            else
                hucre = json::s(metin_);
        }
        bek.sayi += static_cast<int>(tamam.size());
        bek.es += tamam;
    }

    // Writing, block by block, through the document's own operations. A block
    // whose write is refused is put back exactly as it was before its first
    // write: its record, the history and the change flag.
    for (const QString& kimlik : sira) {
        const Bekleyen& bek = yeni[kimlik];
        if (bek.sayi <= 0)
            continue;
        const Deger onceki_blok = std::as_const(belge).blok(kimlik);
        const bool gecmis_liste = belge.gecmis.is_array();
        const size_t gecmis_boyu = gecmis_liste ? belge.gecmis.size() : 0;
        const Deger onceki_gecmis = gecmis_liste ? Deger() : belge.gecmis;
        const bool onceki_degisti = belge.degisti_mi;
        const auto geri_koy = [&] {
            belge.blok(kimlik) = onceki_blok;
            if (gecmis_liste && belge.gecmis.is_array() && belge.gecmis.size() > gecmis_boyu)
                belge.gecmis.erase(belge.gecmis.begin() + static_cast<std::ptrdiff_t>(gecmis_boyu),
                                   belge.gecmis.end());
            else if (!gecmis_liste)
                belge.gecmis = onceki_gecmis;
            belge.degisti_mi = onceki_degisti;
        };
        try {
            for (const auto& [dil, metin_] : bek.metin)
                belge.metin_yaz(kimlik, dil, metin_);
            if (bek.sutunlar)
                belge.alan_yaz(kimlik, QStringLiteral("sutunlar"), *bek.sutunlar);
            if (bek.satirlar)
                belge.alan_yaz(kimlik, QStringLiteral("satirlar"), *bek.satirlar);
        } catch (const belge::BelgeHatasi& h) {
            geri_koy();
            for (const Eslesme& e : bek.es)
                sonuc.atlanan.append({e, h.ileti()});
            continue;
        } catch (...) {
            geri_koy();
            throw;
        }
        sonuc.sayi += bek.sayi;
        sonuc.bloklar.append(kimlik);
    }
    return sonuc;
}

QStringList onayi_dusecek(const Belge& belge, const QList<Eslesme>& eslesmeler)
{
    QSet<QString> acik;
    for (const Eslesme& e : eslesmeler)
        if (e.kilit().isEmpty())
            acik.insert(e.kimlik());
    QStringList l;
    belge.bloklar.her_biri([&](const Deger& b) {
        const QString kimlik = json::metin(json::alan(b, "kimlik"));
        if (acik.contains(kimlik) && json::alan(b, "durum") == "onayli")
            l.append(kimlik);
    });
    return l;
}

}  // namespace nv::bul
