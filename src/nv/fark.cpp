/*
 * Compares two revisions of a document by block and cover field, and two texts word by word. Both
 * fark overloads turn their blocks into lists of pointers for hesapla, which sorts identifiers
 * into added, removed, changed and moved. Moves and word differences both rest on eslesmeler,
 * which finds common runs longest first with a suffix automaton rebuilt for each stretch. islemler
 * turns such runs into edit steps, and sozcuk_farki turns the steps into pieces of text. The runs
 * must be in order and end with an empty one at both lengths, or the tail after the last match is
 * lost.
 */
#include "nv/fark.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

namespace nv::fark {

// The fields alan_farki compares, in the order it reports them. A difference under another key of
// a block does not make that block count as changed.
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

// Holds pointers to the caller's blocks, not copies, so the blocks must outlive the list. A value
// that is not an array gives an empty list, and every block on the other side then counts as added
// or removed.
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

    // The index answers lookups and the list keeps document order. When an identifier repeats, the
    // index holds its last block while the list names it each time.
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

    // Both lists end up with the same identifiers, each in its own revision's order. Taking added
    // and removed blocks out first keeps an insertion from making the blocks after it look moved.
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

    // Common blocks inside a matching run stayed in place and the other common ones moved. Old A B
    // C against new B C A matches the run B C, so only A is reported as moved. The closing run of
    // length 0 adds nothing here.
    QSet<QString> yerinde;
    for (const Eslesme& e : eslesmeler(ortak_eski, ortak_yeni))
        for (qsizetype n = 0; n < e.k; ++n)
            yerinde.insert(ortak_eski[e.i + n]);

    // Following the new order gives degisti and tasindi that order too. Each k is in both indexes,
    // so neither pointer is null. A block can be both changed and moved.
    for (const QString& k : ortak_yeni) {
        const QStringList alanlar = alan_farki(*eski_dizin.value(k), *yeni_dizin.value(k));
        if (!alanlar.isEmpty())
            f.degisti.append({k, alanlar});
        if (!yerinde.contains(k))
            f.tasindi.append(k);
    }

    // UTF-8 keys sort bytewise in code-point order.
    const Deger bos = Deger::object();
    // A cover that is not an object counts as one without keys. The references may be bound to
    // bos, which therefore has to live as long as they do.
    const Deger& ek = eski_kapak.is_object() ? eski_kapak : bos;
    const Deger& yk = yeni_kapak.is_object() ? yeni_kapak : bos;
    // The union of both key sets, so that a key present on one side only is compared as well.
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

namespace {

// The suffix automaton of a stretch of b: every substring of the stretch is
// one path from the start state. Each state keeps the length of its longest
// substring, its suffix link and the end of the substrings' first occurrence.
// Transitions live in one open-addressing table keyed by (state, element);
// each state also chains its own for copying. Built anew for each stretch in
// time linear in its length.
class Otomat {
public:
    void kur(const std::vector<int>& b, qsizetype blo, qsizetype bhi)
    {
        const size_t n = static_cast<size_t>(bhi - blo);
        uzun_.clear();
        bag_.clear();
        ilk_son_.clear();
        ilk_kenar_.clear();
        kenarlar_.clear();
        size_t kapasite = 16;
        // A suffix automaton over n elements has fewer than 3n transitions, so six slots per
        // element leave at least half the table free and every probe reaches a free slot. For n =
        // 10 the bound is 66 and the capacity 128. It must stay a power of two because maske_ is
        // used as a bit mask.
        while (kapasite < 6 * (n + 1))
            kapasite <<= 1;
        // The table only grows. A smaller stretch reuses the larger table without clearing it,
        // since slots of an earlier generation read as free.
        if (tablo_.size() < kapasite) {
            tablo_.assign(kapasite, Yuva{});
            kusak_ = 0;
        }
        maske_ = tablo_.size() - 1;
        // When the counter wraps to 0, old slots could carry a number that comes up again and pass
        // for current ones, so the table is wiped and counting restarts at 1.
        if (++kusak_ == 0) {
            std::fill(tablo_.begin(), tablo_.end(), Yuva{});
            kusak_ = 1;
        }
        // The start state gets index 0, which uzat and the walk in eslesmeler rely on; it alone
        // has the link -1.
        yeni_durum(0, -1, -1);
        int son = 0;
        for (qsizetype j = blo; j < bhi; ++j)
            son = uzat(son, b[static_cast<size_t>(j)], j);
    }

    // The state reached from `durum` by element `c`, or -1.
    int git(int durum, int c) const
    {
        // Linear probing may stop at the first slot of another generation because transitions are
        // never removed within one build.
        const uint64_t anahtar = anahtar_(durum, c);
        for (size_t h = kar(anahtar) & maske_;; h = (h + 1) & maske_) {
            const Yuva& y = tablo_[h];
            if (y.kusak != kusak_)
                return -1;
            if (y.anahtar == anahtar)
                return kenarlar_[static_cast<size_t>(y.kenar)].hedef;
        }
    }

    int bag(int durum) const { return bag_[static_cast<size_t>(durum)]; }
    int uzunluk(int durum) const { return uzun_[static_cast<size_t>(durum)]; }
    qsizetype ilk_son(int durum) const { return ilk_son_[static_cast<size_t>(durum)]; }

private:
    struct Yuva {
        uint64_t anahtar = 0;
        int kenar = 0;
        // The slot is in use only when this equals the automaton's kusak_. The default 0 is never
        // current once kur has run.
        uint32_t kusak = 0;
    };
    struct Kenar {
        int eleman;
        int hedef;
        int sonraki;  // the state's next transition, or -1
    };

    static uint64_t anahtar_(int durum, int c)
    {
        // Going through uint32_t keeps a negative element from being sign-extended over the
        // state's half of the key.
        return (static_cast<uint64_t>(static_cast<uint32_t>(durum)) << 32) | static_cast<uint32_t>(c);
    }
    static size_t kar(uint64_t x)
    {
        // The mask keeps only low bits, and those of the key come from the element alone. Without
        // the mixing, transitions of different states on one element would all start probing at
        // the same slot.
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdULL;
        x ^= x >> 33;
        return static_cast<size_t>(x);
    }

    int yeni_durum(int uzunluk, int bag, qsizetype ilk_son)
    {
        // The four vectors are indexed by state number and must grow together.
        uzun_.push_back(uzunluk);
        bag_.push_back(bag);
        ilk_son_.push_back(ilk_son);
        ilk_kenar_.push_back(-1);
        return static_cast<int>(uzun_.size()) - 1;
    }

    // The table slot of (durum, c): its transition's index, or -1 with `bos`
    // set to the free slot where it would go.
    int bul(int durum, int c, size_t& bos) const
    {
        const uint64_t anahtar = anahtar_(durum, c);
        for (size_t h = kar(anahtar) & maske_;; h = (h + 1) & maske_) {
            const Yuva& y = tablo_[h];
            if (y.kusak != kusak_) {
                bos = h;
                return -1;
            }
            if (y.anahtar == anahtar)
                return y.kenar;
        }
    }

    void ekle(int durum, int c, int hedef, size_t yuva)
    {
        // `yuva` must be the free slot bul has just reported for this same key, with no other
        // insertion in between. The new transition becomes the head of the state's chain.
        kenarlar_.push_back({c, hedef, ilk_kenar_[static_cast<size_t>(durum)]});
        const int k = static_cast<int>(kenarlar_.size()) - 1;
        tablo_[yuva] = Yuva{anahtar_(durum, c), k, kusak_};
        ilk_kenar_[static_cast<size_t>(durum)] = k;
    }

    int uzat(int son, int c, qsizetype j)
    {
        // Appends element c at position j, where `son` is the state of the whole stretch so far.
        // The loop below walks the suffix links and gives each suffix that had no transition on c
        // one to the new state, stopping at the first that has one.
        const int yeni = yeni_durum(uzun_[static_cast<size_t>(son)] + 1, -1, j);
        int p = son;
        size_t yuva = 0;
        int kenar = -1;
        while (p != -1 && (kenar = bul(p, c, yuva)) < 0) {
            ekle(p, c, yeni, yuva);
            p = bag_[static_cast<size_t>(p)];
        }
        // No suffix had a transition on c, so c is new to the stretch and the link goes to the
        // start state.
        if (p == -1) {
            bag_[static_cast<size_t>(yeni)] = 0;
            return yeni;
        }
        const int q = kenarlar_[static_cast<size_t>(kenar)].hedef;
        // The longest substring of q is exactly the matched suffix plus c, so q can serve as the
        // link without being split.
        if (uzun_[static_cast<size_t>(p)] + 1 == uzun_[static_cast<size_t>(q)]) {
            bag_[static_cast<size_t>(yeni)] = q;
            return yeni;
        }
        // q also holds longer substrings that are not suffixes of the stretch, so the shorter ones
        // move to a state of their own. For 1, 2, 2 the state holding "1 2" and "2" is split when
        // the second 2 arrives, and the new state for "2" has length 1. It takes over q's first
        // end, index 1, because its substrings first occurred there too.
        const int kopya = yeni_durum(uzun_[static_cast<size_t>(p)] + 1, bag_[static_cast<size_t>(q)],
                                     ilk_son_[static_cast<size_t>(q)]);
        for (int k = ilk_kenar_[static_cast<size_t>(q)]; k >= 0;) {
            // Copied by value because ekle appends to kenarlar_, which may move its elements. The
            // bul call serves only to find the free slot.
            const Kenar e = kenarlar_[static_cast<size_t>(k)];
            size_t y = 0;
            bul(kopya, e.eleman, y);
            ekle(kopya, e.eleman, e.hedef, y);
            k = e.sonraki;
        }
        // Redirects to the copy the transitions on c that led to q from this suffix and shorter
        // ones. Changing the target in place leaves the table's slots and indexes valid.
        while (p != -1) {
            const int k = bul(p, c, yuva);
            if (k < 0 || kenarlar_[static_cast<size_t>(k)].hedef != q)
                break;
            kenarlar_[static_cast<size_t>(k)].hedef = kopya;
            p = bag_[static_cast<size_t>(p)];
        }
        bag_[static_cast<size_t>(q)] = kopya;
        bag_[static_cast<size_t>(yeni)] = kopya;
        return yeni;
    }

    std::vector<int> uzun_, bag_;
    std::vector<qsizetype> ilk_son_;
    std::vector<int> ilk_kenar_;  // each state's first transition, or -1
    std::vector<Kenar> kenarlar_;
    std::vector<Yuva> tablo_;
    size_t maske_ = 0;
    uint32_t kusak_ = 0;
};

}  // namespace

QList<Eslesme> eslesmeler(const std::vector<int>& a, const std::vector<int>& b)
{
    // Shared by all stretches so that its buffers are reused; each kur call discards the previous
    // contents.
    Otomat otomat;
    // The longest common run inside a[alo, ahi) x b[blo, bhi). Walking a
    // through the automaton of the b stretch gives, at each i, the longest
    // run ending there; the first i with the overall longest wins, and with it
    // the first place in b where that run ends (the state's first occurrence).
    // This is exactly the run the plain search finds: longest, then smallest
    // start in a, then in b.
    const auto en_uzun = [&](qsizetype alo, qsizetype ahi, qsizetype blo, qsizetype bhi) {
        Eslesme en{alo, blo, 0};
        if (alo >= ahi || blo >= bhi)
            return en;
        otomat.kur(b, blo, bhi);
        int durum = 0;
        qsizetype uzunluk = 0;
        for (qsizetype i = alo; i < ahi; ++i) {
            const int c = a[static_cast<size_t>(i)];
            int sonraki = c < 0 ? -1 : otomat.git(durum, c);
            // Falls back to ever shorter suffixes of the current run until one can be followed by
            // c. After a fallback the run is as long as the longest substring of the linked state.
            while (sonraki < 0 && durum != 0) {
                durum = otomat.bag(durum);
                uzunluk = otomat.uzunluk(durum);
                sonraki = otomat.git(durum, c);
            }
            if (sonraki < 0) {
                durum = 0;
                uzunluk = 0;
                continue;
            }
            durum = sonraki;
            // Counted separately because a state's own length can exceed the run matched so far.
            // With b = 2 3 1, reading 1 from the start leads to the state whose longest substring
            // is "2 3 1", yet the run is 1 long.
            ++uzunluk;
            // The strict comparison keeps the earliest run among equals. For a = 1 2 3 and b = 2 3
            // 1 the run at i = 2 has length 2 and ends at 1 in b, giving {1, 0, 2}.
            if (uzunluk > en.k) {
                const qsizetype j_son = otomat.ilk_son(durum);
                en = {i - uzunluk + 1, j_son - uzunluk + 1, uzunluk};
            }
        }
        return en;
    };

    const qsizetype na = static_cast<qsizetype>(a.size()), nb = static_cast<qsizetype>(b.size());
    struct Aralik {
        qsizetype alo, ahi, blo, bhi;
    };
    // An explicit stack instead of recursion, so depth does not depend on the call stack.
    // Stretches may be handled in any order because the runs are sorted afterwards.
    std::vector<Aralik> bekleyen{{0, na, 0, nb}};
    QList<Eslesme> bulunan;
    while (!bekleyen.empty()) {
        const Aralik r = bekleyen.back();
        bekleyen.pop_back();
        const Eslesme e = en_uzun(r.alo, r.ahi, r.blo, r.bhi);
        if (e.k == 0)
            continue;
        bulunan.append(e);
        // Only the parts before the run in both sequences, and below those after it in both, are
        // searched further. This keeps runs from crossing, so sorting by i puts j in order as
        // well. A part that is empty on one side cannot match and is dropped.
        if (r.alo < e.i && r.blo < e.j)
            bekleyen.push_back({r.alo, e.i, r.blo, e.j});
        if (e.i + e.k < r.ahi && e.j + e.k < r.bhi)
            bekleyen.push_back({e.i + e.k, r.ahi, e.j + e.k, r.bhi});
    }
    std::sort(bulunan.begin(), bulunan.end(), [](const Eslesme& x, const Eslesme& y) { return x.i < y.i; });

    QList<Eslesme> sonuc;
    for (const Eslesme& e : bulunan) {
        if (!sonuc.isEmpty()) {
            Eslesme& son = sonuc.last();
            // Runs that touch in both sequences are joined: {0, 0, 2} and {2, 2, 1} become {0, 0,
            // 3}. Touching in only one is not enough, since something was added or removed between
            // them.
            if (son.i + son.k == e.i && son.j + son.k == e.j) {
                son.k += e.k;
                continue;
            }
        }
        sonuc.append(e);
    }
    sonuc.append({na, nb, 0});
    return sonuc;
}

QList<Islem> islemler(const QList<Eslesme>& eslesmeler)
{
    // i and j mark how far each side has been covered. For {1, 0, 2}, {3, 3, 0} the steps are Sil
    // 0–1 of a, Esit 1–3 with 0–2, and Ekle 2–3 of b, the last one produced by the closing empty
    // run.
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
    // An identifier that is not listed gives an empty list. hesapla never records a changed block
    // without fields, so for its results empty means that no compared field differs.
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
    // Becomes an object from identifier to field names, so a repeated identifier keeps only its
    // last entry. Cover changes become pairs of old and new value under their key.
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

// Blocks with new or altered content only. Removed blocks and blocks that merely moved are left
// out, so the set can be empty although bos_mu returns false.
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

// Uses the same keys as json(). A block that was both changed and moved is counted under each, so
// the numbers do not add up to a count of distinct blocks.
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
        // konum is the end of the last token, so a gap before this match becomes a token instead
        // of being lost.
        if (bas > konum)
            ekle(konum, bas);
        ekle(bas, son);
        konum = son;
    }
    // Covers the rest after the last match, or the whole text when nothing matched. An empty text
    // yields no tokens and the single boundary 0.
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
    // The ranges are half-open token indexes, and the appended text length makes i2 valid even
    // when it equals the token count. "a, b" has the tokens "a", ",", " ", "b" and the boundaries
    // 0, 1, 2, 3, 4.
    const auto eski_parca = [&](qsizetype i1, qsizetype i2) { return eski.mid(sa[i1], sa[i2] - sa[i1]); };
    const auto yeni_parca = [&](qsizetype j1, qsizetype j2) { return yeni.mid(sb[j1], sb[j2] - sb[j1]); };

    // Joining the esit and silindi pieces gives the old text back, and esit with eklendi the new
    // one. "a b" against "a c" yields esit "a ", silindi "b", eklendi "c"; a replacement puts the
    // removed text first.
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
