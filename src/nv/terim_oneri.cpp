/*
 * Finds dictionary terms in Turkish text and reports those whose English is missing from the
 * translation. The dictionary is first reduced to candidates, longest first, which are then
 * searched one after another in the lowered text while a flag per code unit records what is
 * already taken. The matches are checked against the case-folded English, for one text or for each
 * block of a document. Positions are UTF-16 indices, while term lengths are counted in code
 * points. Results point into the dictionary's own term list, so it must outlive them and stay
 * unchanged meanwhile.
 */
#include "nv/terim_oneri.h"

#include <QChar>
#include <QRegularExpression>
#include <algorithm>
#include <iterator>

#include "nv/belge.h"
#include "nv/cozucu.h"
#include "nv/metin.h"
#include "nv/sozluk.h"

namespace nv::terim_oneri {

// _adaylar drops terms of other fields, so they neither appear as matches nor take characters from
// other terms in bul.
const QStringList ALANLAR{QStringLiteral("belge"),    QStringLiteral("ce"),      QStringLiteral("elektrik"),
                          QStringLiteral("tasarim"),  QStringLiteral("anlatim"), QStringLiteral("hesap"),
                          QStringLiteral("antet")};

namespace {

// The characters whose full case folding differs from the simple one (status
// F of Unicode's CaseFolding data, Unicode 14), sorted by code point. Every
// other character folds as QChar::toCaseFolded does.
struct TamKatlama {
    char32_t kaynak;
    // Shorter expansions leave the remaining places zero, which katla reads as unused.
    char32_t hedef[3];
};
// Rows must stay in ascending order of `kaynak`, because katla finds them by binary search and
// could miss a misplaced one.
const TamKatlama TAM_KATLAMA[] = {
    {0x00DF, {0x0073, 0x0073}},
    {0x0130, {0x0069, 0x0307}},
    {0x0149, {0x02BC, 0x006E}},
    {0x01F0, {0x006A, 0x030C}},
    {0x0390, {0x03B9, 0x0308, 0x0301}},
    {0x03B0, {0x03C5, 0x0308, 0x0301}},
    {0x0587, {0x0565, 0x0582}},
    {0x1E96, {0x0068, 0x0331}},
    {0x1E97, {0x0074, 0x0308}},
    {0x1E98, {0x0077, 0x030A}},
    {0x1E99, {0x0079, 0x030A}},
    {0x1E9A, {0x0061, 0x02BE}},
    {0x1E9E, {0x0073, 0x0073}},
    {0x1F50, {0x03C5, 0x0313}},
    {0x1F52, {0x03C5, 0x0313, 0x0300}},
    {0x1F54, {0x03C5, 0x0313, 0x0301}},
    {0x1F56, {0x03C5, 0x0313, 0x0342}},
    {0x1F80, {0x1F00, 0x03B9}},
    {0x1F81, {0x1F01, 0x03B9}},
    {0x1F82, {0x1F02, 0x03B9}},
    {0x1F83, {0x1F03, 0x03B9}},
    {0x1F84, {0x1F04, 0x03B9}},
    {0x1F85, {0x1F05, 0x03B9}},
    {0x1F86, {0x1F06, 0x03B9}},
    {0x1F87, {0x1F07, 0x03B9}},
    {0x1F88, {0x1F00, 0x03B9}},
    {0x1F89, {0x1F01, 0x03B9}},
    {0x1F8A, {0x1F02, 0x03B9}},
    {0x1F8B, {0x1F03, 0x03B9}},
    {0x1F8C, {0x1F04, 0x03B9}},
    {0x1F8D, {0x1F05, 0x03B9}},
    {0x1F8E, {0x1F06, 0x03B9}},
    {0x1F8F, {0x1F07, 0x03B9}},
    {0x1F90, {0x1F20, 0x03B9}},
    {0x1F91, {0x1F21, 0x03B9}},
    {0x1F92, {0x1F22, 0x03B9}},
    {0x1F93, {0x1F23, 0x03B9}},
    {0x1F94, {0x1F24, 0x03B9}},
    {0x1F95, {0x1F25, 0x03B9}},
    {0x1F96, {0x1F26, 0x03B9}},
    {0x1F97, {0x1F27, 0x03B9}},
    {0x1F98, {0x1F20, 0x03B9}},
    {0x1F99, {0x1F21, 0x03B9}},
    {0x1F9A, {0x1F22, 0x03B9}},
    {0x1F9B, {0x1F23, 0x03B9}},
    {0x1F9C, {0x1F24, 0x03B9}},
    {0x1F9D, {0x1F25, 0x03B9}},
    {0x1F9E, {0x1F26, 0x03B9}},
    {0x1F9F, {0x1F27, 0x03B9}},
    {0x1FA0, {0x1F60, 0x03B9}},
    {0x1FA1, {0x1F61, 0x03B9}},
    {0x1FA2, {0x1F62, 0x03B9}},
    {0x1FA3, {0x1F63, 0x03B9}},
    {0x1FA4, {0x1F64, 0x03B9}},
    {0x1FA5, {0x1F65, 0x03B9}},
    {0x1FA6, {0x1F66, 0x03B9}},
    {0x1FA7, {0x1F67, 0x03B9}},
    {0x1FA8, {0x1F60, 0x03B9}},
    {0x1FA9, {0x1F61, 0x03B9}},
    {0x1FAA, {0x1F62, 0x03B9}},
    {0x1FAB, {0x1F63, 0x03B9}},
    {0x1FAC, {0x1F64, 0x03B9}},
    {0x1FAD, {0x1F65, 0x03B9}},
    {0x1FAE, {0x1F66, 0x03B9}},
    {0x1FAF, {0x1F67, 0x03B9}},
    {0x1FB2, {0x1F70, 0x03B9}},
    {0x1FB3, {0x03B1, 0x03B9}},
    {0x1FB4, {0x03AC, 0x03B9}},
    {0x1FB6, {0x03B1, 0x0342}},
    {0x1FB7, {0x03B1, 0x0342, 0x03B9}},
    {0x1FBC, {0x03B1, 0x03B9}},
    {0x1FC2, {0x1F74, 0x03B9}},
    {0x1FC3, {0x03B7, 0x03B9}},
    {0x1FC4, {0x03AE, 0x03B9}},
    {0x1FC6, {0x03B7, 0x0342}},
    {0x1FC7, {0x03B7, 0x0342, 0x03B9}},
    {0x1FCC, {0x03B7, 0x03B9}},
    {0x1FD2, {0x03B9, 0x0308, 0x0300}},
    {0x1FD3, {0x03B9, 0x0308, 0x0301}},
    {0x1FD6, {0x03B9, 0x0342}},
    {0x1FD7, {0x03B9, 0x0308, 0x0342}},
    {0x1FE2, {0x03C5, 0x0308, 0x0300}},
    {0x1FE3, {0x03C5, 0x0308, 0x0301}},
    {0x1FE4, {0x03C1, 0x0313}},
    {0x1FE6, {0x03C5, 0x0342}},
    {0x1FE7, {0x03C5, 0x0308, 0x0342}},
    {0x1FF2, {0x1F7C, 0x03B9}},
    {0x1FF3, {0x03C9, 0x03B9}},
    {0x1FF4, {0x03CE, 0x03B9}},
    {0x1FF6, {0x03C9, 0x0342}},
    {0x1FF7, {0x03C9, 0x0342, 0x03B9}},
    {0x1FFC, {0x03C9, 0x03B9}},
    {0xFB00, {0x0066, 0x0066}},
    {0xFB01, {0x0066, 0x0069}},
    {0xFB02, {0x0066, 0x006C}},
    {0xFB03, {0x0066, 0x0066, 0x0069}},
    {0xFB04, {0x0066, 0x0066, 0x006C}},
    {0xFB05, {0x0073, 0x0074}},
    {0xFB06, {0x0073, 0x0074}},
    {0xFB13, {0x0574, 0x0576}},
    {0xFB14, {0x0574, 0x0565}},
    {0xFB15, {0x0574, 0x056B}},
    {0xFB16, {0x057E, 0x0576}},
    {0xFB17, {0x0574, 0x056D}},
};

// Full Unicode case folding.
QString katla(const QString& s)
{
    QString sonuc;
    sonuc.reserve(s.size());
    for (const char32_t c : s.toUcs4()) {
        const auto it = std::lower_bound(std::begin(TAM_KATLAMA), std::end(TAM_KATLAMA), c,
                                         [](const TamKatlama& k, char32_t x) { return k.kaynak < x; });
        // lower_bound yields the first row not below c, which may be the end or another character.
        // For 0x00E0 it stops at the row of 0x0130, so the equality test sends c on to simple
        // folding.
        if (it != std::end(TAM_KATLAMA) && it->kaynak == c) {
            for (const char32_t h : it->hedef)
                if (h)
                    sonuc.append(QString::fromUcs4(&h, 1));
        } else {
            const char32_t k = QChar::toCaseFolded(c);
            sonuc.append(QString::fromUcs4(&k, 1));
        }
    }
    return sonuc;
}

// The code point at index i and the number of code units it takes.
QPair<char32_t, int> kod_noktasi(const QString& s, int i)
{
    const QChar c = s.at(i);
    if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
        return {QChar::surrogateToUcs4(c, s.at(i + 1)), 2};
    // An unpaired surrogate is returned as it stands with length 1, so a caller stepping by the
    // length always moves on.
    return {c.unicode(), 1};
}

// The code point that ends just before index i (i > 0).
char32_t onceki(const QString& s, int i)
{
    // Mirror of kod_noktasi, reading backwards: a low surrogate is joined with the high one before
    // it, so that HARF judges the whole character.
    const QChar c = s.at(i - 1);
    if (c.isLowSurrogate() && i >= 2 && s.at(i - 2).isHighSurrogate())
        return QChar::surrogateToUcs4(s.at(i - 2), c);
    return c.unicode();
}

// Code points, not code units: a character above U+FFFF counts once here but twice in size().
int karakter_sayisi(const QString& s) { return static_cast<int>(s.toUcs4().size()); }

QString metin_alani(const Deger& metin, const char* dil)
{
    if (!metin.is_object())
        return {};
    const auto it = metin.find(dil);
    return it == metin.end() ? QString() : json::metin(*it);
}

}  // namespace

bool HARF(char32_t c)
{
    // Unicode classes "_" as connector punctuation, so the category test below would refuse it.
    if (c == U'_')
        return true;
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

QList<QPair<QString, const Deger*>> _adaylar(const sozluk::Sozluk& sozluk)
{
    QList<QPair<QString, const Deger*>> l;
    // The loop must bind by reference, since the address of each element is kept in the result.
    for (const Deger& t : sozluk.terim_listesi) {
        // The object test comes first because value() throws on anything that is not an object.
        if (!t.is_object() || !ALANLAR.contains(json::metin(t.value("alan", Deger()))))
            continue;
        if (json::metin(t.value("en", Deger())).isEmpty())
            continue;
        l.append({sozluk.kucuk(json::metin(t.value("tr", Deger()))), &t});
    }
    // Longest first lets "acil durdurma" take its characters in bul before "acil" can. The stable
    // sort makes list order decide between terms of equal length.
    std::stable_sort(l.begin(), l.end(), [](const auto& a, const auto& b) {
        return karakter_sayisi(a.first) > karakter_sayisi(b.first);
    });
    return l;
}

QList<Eslesme> bul(const QString& tr, const sozluk::Sozluk& sozluk)
{
    if (tr.isEmpty())
        return {};
    // Every position found in the lowered text must be valid in the text.
    const QString k = sozluk.kucuk(tr);
    // Unequal lengths mean that lowering shifted the positions, so the text gets no matches at all
    // rather than wrong ones.
    if (k.size() != tr.size())
        return {};

    // Taken characters: placeholders, then accepted matches with their suffix.
    QList<bool> alindi(k.size(), false);
    // Placeholders are searched in the original text, not the lowered one; the equal lengths make
    // their positions usable for the flags.
    auto yerler = cozucu::YER.globalMatch(tr);
    while (yerler.hasNext()) {
        const auto y = yerler.next();
        for (int j = y.capturedStart(); j < y.capturedEnd(); ++j)
            alindi[j] = true;
    }

    QList<Eslesme> l;
    for (const auto& [terim, kayit] : _adaylar(sozluk)) {
        if (terim.isEmpty())  // nothing to look for
            continue;
        // With the limit of 5, "motor" also matches in "motorun", while the four-letter "kapı"
        // does not match in "kapıya".
        const bool ek_alabilir = karakter_sayisi(terim) >= EK_ALAN_UZUNLUK;
        // The search resumes one unit further on after accepted and refused hits alike; the flags
        // keep an accepted match from being overlapped.
        for (int i = k.indexOf(terim); i >= 0; i = k.indexOf(terim, i + 1)) {
            const int son = i + terim.size();
            int uzanan = son;
            // Carries the end over the rest of the word: for "motor" in "motorun" at 0, `son` is 5
            // and `uzanan` becomes 7.
            while (uzanan < k.size()) {
                const auto [c, n] = kod_noktasi(k, uzanan);
                if (!HARF(c))
                    break;
                uzanan += n;
            }
            // A term must start at a word start whatever its length, so "motor" is not found in
            // "elektromotor".
            if (i > 0 && HARF(onceki(k, i)))
                continue;
            if (uzanan != son && !ek_alabilir)
                continue;
            // The suffix is tested too, so a match is refused if even one unit of its whole word
            // is taken.
            if (std::any_of(alindi.cbegin() + i, alindi.cbegin() + uzanan, [](bool b) { return b; }))
                continue;
            l.append(Eslesme{i, uzanan, kayit});
            std::fill(alindi.begin() + i, alindi.begin() + uzanan, true);
        }
    }
    // Matches were collected in candidate order, longest term first, and must be put into text
    // order for the callers.
    std::stable_sort(l.begin(), l.end(), [](const Eslesme& a, const Eslesme& b) { return a.bas < b.bas; });
    return l;
}

QList<const Deger*> eksik_en(const QString& tr, const QString& en, const sozluk::Sozluk& sozluk)
{
    const QString katli = katla(en);
    QList<const Deger*> l;
    QStringList gorulen;
    for (const Eslesme& e : bul(tr, sozluk)) {
        const QString t = json::metin(e.terim->value("tr", Deger()));
        // A repeated term is judged once, at its first occurrence, whether or not its English
        // turns out to be missing.
        if (gorulen.contains(t))
            continue;
        gorulen.append(t);
        // Both sides are folded alike, so "Motor" is found in "MOTORS". Word limits are not
        // checked, which lets plural forms count as present.
        if (!katli.contains(katla(json::metin(e.terim->value("en", Deger())))))
            l.append(e.terim);
    }
    return l;
}

QList<BlokBulgusu> tutarsiz_bloklar(const belge::Belge& belge, const sozluk::Sozluk& sozluk, const QString& dil)
{
    QList<BlokBulgusu> l;
    // Any other language returns before a block is visited, because the comparison uses only the
    // `en` texts.
    if (dil != QLatin1String("en"))
        return l;
    belge.bloklar.her_biri([&](const Deger& b) {
        const Deger metin_ = b.is_object() ? b.value("metin", Deger()) : Deger();
        const QString tr = metin_alani(metin_, "tr");
        const QString en = metin_alani(metin_, "en");
        QList<const Deger*> eksik = eksik_en(tr, en, sozluk);
        // An English text that is empty after trimming gives no finding, although eksik_en would
        // list every term for it. A non-empty `eksik` also implies that b is an object, since its
        // Turkish text was found, so value() may be called on it below.
        if (!eksik.isEmpty() && !metin::kirp(en).isEmpty())
            l.append(BlokBulgusu{json::metin(b.value("kimlik", Deger())), std::move(eksik)});
    });
    return l;
}

}  // namespace nv::terim_oneri
