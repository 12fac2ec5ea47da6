#include "nv/fark.h"

#include <set>
#include <string>

namespace nv::fark {

const QStringList ICERIK{
    QStringLiteral("tur"),      QStringLiteral("metin"),    QStringLiteral("baglar"),
    QStringLiteral("uyari_duzeyi"), QStringLiteral("gorunum"), QStringLiteral("duzey"),
    QStringLiteral("sutunlar"), QStringLiteral("satirlar"), QStringLiteral("genislikler"),
};

// Word characters: letters and numbers of every script and "_". White space:
// the white-space characters of metin::bosluk_mu.
const QRegularExpression SOZCUK(QStringLiteral(
    "[\\p{L}\\p{N}_]+"
    "|[^\\p{L}\\p{N}_\\t\\n\\x{0B}\\f\\r\\x{1C}-\\x{1F} \\x{85}\\x{A0}\\x{1680}\\x{2000}-\\x{200A}"
    "\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}]+"
    "|[\\t\\n\\x{0B}\\f\\r\\x{1C}-\\x{1F} \\x{85}\\x{A0}\\x{1680}\\x{2000}-\\x{200A}"
    "\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}]+"));

namespace {

using json::alan;

QString kimlik_of(const Deger& blok) { return json::metin(alan(blok, "kimlik")); }

using Liste = std::vector<const Deger*>;

Liste liste(const Deger& bloklar)
{
    Liste l;
    if (bloklar.is_array())
        for (const auto& b : bloklar)
            l.push_back(&b);
    return l;
}

Liste liste(const belge::Bloklar& bloklar)
{
    Liste l;
    bloklar.her_biri([&](const Deger& b) { l.push_back(&b); });
    return l;
}

RevisionDiff hesapla(const Liste& eski, const Liste& yeni, const Deger& eski_kapak, const Deger& yeni_kapak)
{
    RevisionDiff f;

    QHash<QString, const Deger*> eski_dizin, yeni_dizin;
    QStringList eski_sira, yeni_sira;
    for (const Deger* b : eski) {
        const QString k = kimlik_of(*b);
        eski_dizin.insert(k, b);
        eski_sira.append(k);
    }
    for (const Deger* b : yeni) {
        const QString k = kimlik_of(*b);
        yeni_dizin.insert(k, b);
        yeni_sira.append(k);
    }

    QStringList ortak_eski, ortak_yeni;
    for (const QString& k : eski_sira) {
        if (yeni_dizin.contains(k))
            ortak_eski.append(k);
        else
            f.silindi.append(k);
    }
    for (const QString& k : yeni_sira) {
        if (eski_dizin.contains(k))
            ortak_yeni.append(k);
        else
            f.eklendi.append(k);
    }

    QSet<QString> yerinde;
    for (const Eslesme& e : eslesmeler(ortak_eski, ortak_yeni))
        for (qsizetype n = 0; n < e.k; ++n)
            yerinde.insert(ortak_eski[e.i + n]);

    for (const QString& k : ortak_yeni) {
        const QStringList alanlar = alan_farki(*eski_dizin.value(k), *yeni_dizin.value(k));
        if (!alanlar.isEmpty())
            f.degisti.append({k, alanlar});
        if (!yerinde.contains(k))
            f.tasindi.append(k);
    }

    // UTF-8 keys sort bytewise in code-point order.
    const Deger bos = Deger::object();
    const Deger& ek = eski_kapak.is_object() ? eski_kapak : bos;
    const Deger& yk = yeni_kapak.is_object() ? yeni_kapak : bos;
    std::set<std::string> anahtarlar;
    for (auto it = ek.begin(); it != ek.end(); ++it)
        anahtarlar.insert(it.key());
    for (auto it = yk.begin(); it != yk.end(); ++it)
        anahtarlar.insert(it.key());
    for (const std::string& a : anahtarlar) {
        const Deger& e = alan(ek, a);
        const Deger& y = alan(yk, a);
        if (!json::esit(e, y))
            f.kapak.append({json::q(a), e, y});
    }
    return f;
}

}  // namespace

QList<Islem> islemler(const QList<Eslesme>& eslesmeler)
{
    QList<Islem> sonuc;
    qsizetype i = 0, j = 0;
    for (const Eslesme& e : eslesmeler) {
        if (i < e.i && j < e.j)
            sonuc.append({Islem::Degistir, i, e.i, j, e.j});
        else if (i < e.i)
            sonuc.append({Islem::Sil, i, e.i, j, j});
        else if (j < e.j)
            sonuc.append({Islem::Ekle, i, i, j, e.j});
        if (e.k > 0)
            sonuc.append({Islem::Esit, e.i, e.i + e.k, e.j, e.j + e.k});
        i = e.i + e.k;
        j = e.j + e.k;
    }
    return sonuc;
}

// ---------------------------------------------------------------- revision difference

QStringList RevisionDiff::alanlar(const QString& kimlik) const
{
    for (const DegisenBlok& d : degisti)
        if (d.kimlik == kimlik)
            return d.alanlar;
    return {};
}

Deger RevisionDiff::json() const
{
    const auto dizi = [](const QStringList& l) {
        Deger d = Deger::array();
        for (const QString& s : l)
            d.push_back(json::s(s));
        return d;
    };
    Deger m = Deger::object();
    m["eklendi"] = dizi(eklendi);
    m["silindi"] = dizi(silindi);
    Deger dg = Deger::object();
    for (const DegisenBlok& d : degisti)
        dg[json::s(d.kimlik)] = dizi(d.alanlar);
    m["degisti"] = std::move(dg);
    m["tasindi"] = dizi(tasindi);
    Deger kp = Deger::object();
    for (const KapakDegisimi& k : kapak)
        kp[json::s(k.anahtar)] = Deger::array({k.eski, k.yeni});
    m["kapak"] = std::move(kp);
    return m;
}

RevisionDiff fark(const Deger& eski_bloklar, const Deger& yeni_bloklar, const Deger& eski_kapak,
                  const Deger& yeni_kapak)
{
    return hesapla(liste(eski_bloklar), liste(yeni_bloklar), eski_kapak, yeni_kapak);
}

RevisionDiff fark(const belge::Bloklar& eski_bloklar, const belge::Bloklar& yeni_bloklar, const Deger& eski_kapak,
                  const Deger& yeni_kapak)
{
    return hesapla(liste(eski_bloklar), liste(yeni_bloklar), eski_kapak, yeni_kapak);
}

QStringList alan_farki(const Deger& eski, const Deger& yeni)
{
    QStringList l;
    for (const QString& a : ICERIK) {
        const std::string k = json::s(a);
        if (!json::esit(alan(eski, k), alan(yeni, k)))
            l.append(a);
    }
    return l;
}

QSet<QString> degisen_kimlikler(const RevisionDiff& f)
{
    QSet<QString> s(f.eklendi.begin(), f.eklendi.end());
    for (const DegisenBlok& d : f.degisti)
        s.insert(d.kimlik);
    return s;
}

bool bos_mu(const RevisionDiff& f)
{
    return f.eklendi.isEmpty() && f.silindi.isEmpty() && f.degisti.isEmpty() && f.tasindi.isEmpty() &&
           f.kapak.isEmpty();
}

Deger sayilar(const RevisionDiff& f)
{
    Deger m = Deger::object();
    m["eklendi"] = f.eklendi.size();
    m["silindi"] = f.silindi.size();
    m["degisti"] = f.degisti.size();
    m["tasindi"] = f.tasindi.size();
    m["kapak"] = f.kapak.size();
    return m;
}

// ---------------------------------------------------------------- word difference

namespace {

// Start positions of the tokens of a text, with the text's length appended.
// Characters the pattern does not take (such as a lone surrogate) form tokens
// of their own, so the tokens always give the text back.
QList<qsizetype> sinirlar(const QString& metin, QStringList& sozcukler)
{
    QList<qsizetype> s;
    qsizetype konum = 0;
    const auto ekle = [&](qsizetype bas, qsizetype son) {
        s.append(bas);
        sozcukler.append(metin.mid(bas, son - bas));
    };
    auto it = SOZCUK.globalMatch(metin);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype bas = m.capturedStart(0), son = m.capturedEnd(0);
        if (son <= bas)
            continue;
        if (bas > konum)
            ekle(konum, bas);
        ekle(bas, son);
        konum = son;
    }
    if (konum < metin.size())
        ekle(konum, metin.size());
    s.append(metin.size());
    return s;
}

}  // namespace

QList<Parca> sozcuk_farki(const QString& eski, const QString& yeni)
{
    QStringList a, b;
    const QList<qsizetype> sa = sinirlar(eski, a);
    const QList<qsizetype> sb = sinirlar(yeni, b);
    const auto eski_parca = [&](qsizetype i1, qsizetype i2) { return eski.mid(sa[i1], sa[i2] - sa[i1]); };
    const auto yeni_parca = [&](qsizetype j1, qsizetype j2) { return yeni.mid(sb[j1], sb[j2] - sb[j1]); };

    QList<Parca> sonuc;
    for (const Islem& o : islemler(eslesmeler(a, b))) {
        switch (o.tur) {
        case Islem::Esit:
            sonuc.append({QStringLiteral("esit"), eski_parca(o.i1, o.i2)});
            break;
        case Islem::Degistir:
            sonuc.append({QStringLiteral("silindi"), eski_parca(o.i1, o.i2)});
            sonuc.append({QStringLiteral("eklendi"), yeni_parca(o.j1, o.j2)});
            break;
        case Islem::Sil:
            sonuc.append({QStringLiteral("silindi"), eski_parca(o.i1, o.i2)});
            break;
        case Islem::Ekle:
            sonuc.append({QStringLiteral("eklendi"), yeni_parca(o.j1, o.j2)});
            break;
        }
    }
    return sonuc;
}

}  // namespace nv::fark
