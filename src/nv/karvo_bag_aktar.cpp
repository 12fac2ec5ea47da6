// Taking Karvo's document information into a document: section placement of
// the tables, the standards and offer tables, the import preview and its text,
// applying it.
#include <QHash>
#include <QRegularExpression>
#include <algorithm>

#include "nv/belge.h"
#include "nv/cozucu.h"
#include "nv/karvo_bag.h"
#include "nv/metin.h"
#include "nv/sozluk_bag.h"

namespace nv::karvo_bag {

using belge::Belge;

namespace {

std::string s(const QString& q) { return json::s(q); }

// The Turkish text of a block: "" when missing.
QString tr_metni(const Deger& b) { return json::metin(json::alan(json::alan(b, "metin"), "tr")); }

bool tur_mu(const Deger& b, const char* tur) { return json::alan(b, "tur") == tur; }

// What is left of a text once its placeholders are removed and the separator
// characters are stripped at both ends; the kinds of the placeholders found.
QString yer_disi(const QString& metin, QStringList* turler)
{
    // Both dashes, the colon and line breaks count as separators. Two placeholders joined by " — "
    // and closed by a full stop leave " — .", which strips down to nothing, so the block still
    // counts as unfilled. Any character outside this set keeps the block.
    static const QString AYIRICI = QStringLiteral(" .,;:\u2014-\n\t");
    auto it = cozucu::YER.globalMatch(metin);
    // The kinds are handed back because the callers judge them differently: _bolum_yerleri accepts
    // nothing but "doldur", while _taslak_yeri accepts a placeholder of whatever kind.
    while (it.hasNext())
        turler->append(it.next().captured(1));
    QString kalan = metin;
    kalan.remove(cozucu::YER);
    // Separators are cut at the two ends only; those between words stay. The second loop stops at
    // bas, so a text made up wholly of separators ends with bas equal to son and yields "" without
    // reading before the start.
    int bas = 0, son = kalan.size();
    while (bas < son && AYIRICI.contains(kalan[bas]))
        ++bas;
    while (son > bas && AYIRICI.contains(kalan[son - 1]))
        --son;
    return kalan.mid(bas, son - bas);
}

// A value's text form: a text as it is, an integer in decimal, null "".
QString metin_bicimi(const Deger& d)
{
    if (d.is_null())
        return QString();
    if (d.is_string())
        return json::q(d.get<std::string>());
    if (d.is_number_float())
        return metin::repr(d);
    return json::metne(d);
}

QString sira_metni(const Deger& kalem) { return metin_bicimi(json::alan(kalem, "sira")); }

// The reference points into the global TABLOLAR, so callers may hold it. A role that is not in
// that list is a programming error and throws instead of giving an empty template.
const Tablo& tablo_satiri(const QString& rol)
{
    for (const Tablo& t : TABLOLAR)
        if (t.rol == rol)
            return t;
    throw std::out_of_range("karvo_bag: bilinmeyen tablo rolü " + rol.toStdString());
}

// The table block recorded for a role (Belge::karvo_blogu only reads).
const Deger* kayitli_tablo(const Belge& belge, const QString& rol)
{
    // The cast is there only to call karvo_blogu through a const document; the block goes back as
    // pointer to const. Null means the role has no table in the document, which is what decides
    // between updating and building.
    return const_cast<Belge&>(belge).karvo_blogu(rol);
}

QString dq(const QString& t) { return QLatin1Char('"') + t + QLatin1Char('"'); }

}  // namespace

// The pointer leads into the vector `tablolar`. A later tablo_koy can add an entry and move the
// storage, so do not keep the pointer across such a call. Null means that no preview was made for
// the role.
const ManagementTablePreview* ManagementPreview::tablo(const QString& rol) const
{
    for (const auto& [r, p] : tablolar)
        if (r == rol)
            return &p;
    return nullptr;
}

// A role occurs at most once: a second call replaces the earlier preview in place, and the order
// of first insertion is kept.
void ManagementPreview::tablo_koy(const QString& rol, const ManagementTablePreview& p)
{
    for (auto& [r, q] : tablolar)
        if (r == rol) {
            q = p;
            return;
        }
    tablolar.emplace_back(rol, p);
}

// ---------------------------------------------------------------- sections

std::optional<int> bolum_sirasi(const Belge& belge, const QString& baslik)
{
    // Only the block's text is trimmed; `baslik` is compared as given, with case. A heading
    // constant with outer blanks would therefore never match. When several sections share a
    // heading, the first one wins.
    for (int i = 0; i < belge.bloklar.size(); ++i) {
        const Deger& b = belge.bloklar[i];
        if (tur_mu(b, "bolum") && metin::kirp(tr_metni(b)) == baslik)
            return i;
    }
    return std::nullopt;
}

std::optional<int> standart_bolumu(const Belge& belge) { return bolum_sirasi(belge, STANDART_BOLUMU); }

int _bolum_sonu(const Belge& belge, int i)
{
    // The search starts behind `i`, so the heading itself does not end its own section. The result
    // serves as an insertion position: with headings at 2 and 6, the section at 2 gives 6, and a
    // block inserted there lands just before the next heading.
    for (int j = i + 1; j < belge.bloklar.size(); ++j)
        if (tur_mu(belge.bloklar[j], "bolum"))
            return j;
    return belge.bloklar.size();
}

// The identifiers returned here are deleted by uygula_adimlari before the standards table is
// built, so the tests must stay narrow: a block that holds words of the user's own must not
// qualify.
QStringList _bolum_yerleri(const Belge& belge, int i)
{
    QStringList l;
    for (int j = i + 1; j < belge.bloklar.size(); ++j) {
        const Deger& b = belge.bloklar[j];
        if (tur_mu(b, "bolum"))
            break;
        if (!tur_mu(b, "paragraf") && !tur_mu(b, "madde"))
            continue;
        QStringList turler;
        const QString kalan = yer_disi(tr_metni(b), &turler);
        // At least one placeholder is required, so an empty paragraph is not taken for an unfilled
        // place. Counting "doldur" against all kinds found keeps a paragraph that mixes it with
        // another kind of placeholder.
        if (!turler.isEmpty() && turler.count(QStringLiteral("doldur")) == turler.size() && kalan.isEmpty())
            l << json::metin(json::alan(b, "kimlik"));
    }
    return l;
}

bool _taslak_yeri(const Deger& b)
{
    // A block with a risk link belongs to an item and is matched by its key in the preview, so it
    // is never treated as a place to clear, whatever its text.
    if (!tur_mu(b, "kalan_risk") || belge::risk_bagi(b))
        return false;
    QStringList turler;
    const QString kalan = yer_disi(tr_metni(b), &turler);
    return !turler.isEmpty() && kalan.isEmpty();
}

// ---------------------------------------------------------------- standards and table previews

QStringList standartlar(const Deger& veri)
{
    // File order and duplicates are kept, because each entry becomes one table row. A missing or
    // malformed list gives the same result as an empty one.
    QStringList l;
    const Deger& d = json::alan(veri, "standartlar");
    if (!d.is_array())
        return l;
    for (const Deger& e : d) {
        if (!e.is_string())
            continue;
        const QString t = metin::kirp(json::q(e.get<std::string>()));
        if (!t.isEmpty())
            l << t;
    }
    return l;
}

// Decides between three outcomes without touching the document: a recorded table is compared and
// at most marked `degisti`; without one, a table is planned (`kur`) if there are rows and the
// section exists; otherwise both flags stay false and uygula_adimlari leaves the role alone.
ManagementTablePreview _tablo_onizleme(const Belge& belge, const QString& rol, const Deger& satirlar,
                                       ManagementPreview& o)
{
    const Tablo& t = tablo_satiri(rol);
    ManagementTablePreview p;
    p.satirlar = satirlar;
    const bool bos = !satirlar.is_array() || satirlar.empty();
    if (const Deger* var = kayitli_tablo(belge, rol)) {
        const Deger& eski = json::alan(*var, "satirlar");
        const bool eski_bos = !eski.is_array() || eski.empty();
        // Old rows that are missing or no array are compared as an empty array, so new rows then
        // count as a change. When the new rows are empty, `degisti` stays false: the old table
        // keeps its content and the user gets a warning instead of an emptied table.
        if (!bos)
            p.degisti = !json::esit(eski_bos ? Deger::array() : eski, satirlar);
        else if (!eski_bos)
            o.uyarilar << QStringLiteral("Karvo'de ") + t.aciklama + QStringLiteral(" yok; ") +
                              dq(json::metin(t.sablon["metin"]["tr"])) +
                              QStringLiteral(" tablosu eski hâliyle kaldı (gerekmiyorsa silin).");
        return p;
    }
    if (bos)
        return p;
    const auto i = bolum_sirasi(belge, t.bolum);
    if (!i) {
        // Only a document of type TEKLIF_TURU is warned about the missing section. For other types
        // the table is left out silently, and the caller sees that from `kur` being false.
        if (belge.tur == TEKLIF_TURU)
            o.uyarilar << QStringLiteral("Belgede ") + dq(t.bolum) + QStringLiteral(" bölümü yok; Karvo'in ") +
                              t.aciklama + QStringLiteral(" tabloya alınmadı.");
        return p;
    }
    // Both flags are set together, so code that tells building from updating has to test `kur`
    // first.
    p.kur = p.degisti = true;
    // Unfilled places are cleared for the standards table alone; the offer tables are built
    // without deleting anything from their sections.
    if (rol == QLatin1String("standartlar"))
        p.silinecek = _bolum_yerleri(belge, *i);
    return p;
}

// Runs the general table preview first and then works out, for display, which standards come and
// go. With A and B in the table and B and C in the file, `ekle` holds C and `cikan` holds A.
void _standart_onizleme(const Belge& belge, const Deger& v, ManagementPreview& o)
{
    const QStringList liste = standartlar(v);
    Deger satirlar = Deger::array();
    // Each standard is a row of one cell: the list A, B becomes [["A"], ["B"]]. The loop below
    // reads the earlier standards back from that first cell, so the two have to stay in step.
    for (const QString& st : liste)
        satirlar.push_back(Deger::array({s(st)}));
    ManagementTablePreview p = _tablo_onizleme(belge, QStringLiteral("standartlar"), satirlar, o);
    // The earlier standards: the first cells of the existing table (a cell
    // that is an object never equals a text).
    std::vector<Deger> onceki;
    if (const Deger* var = kayitli_tablo(belge, QStringLiteral("standartlar")))
        for (const Deger& satir : json::alan(*var, "satirlar"))
            if (satir.is_array() && !satir.empty())
                onceki.push_back(satir[0]);
    p.liste = liste;
    // An empty list reports nothing as dropped, because _tablo_onizleme leaves the existing table
    // as it is in that case.
    if (!liste.isEmpty()) {
        for (const QString& st : liste)
            if (std::none_of(onceki.begin(), onceki.end(), [&](const Deger& d) { return d == s(st); }))
                p.ekle << st;
        for (const Deger& d : onceki)
            if (!(d.is_string() && liste.contains(json::q(d.get<std::string>()))))
                p.cikan << metin_bicimi(d);
    }
    // The preview is stored twice as separate copies: the entry in `tablolar` drives the applying,
    // while `standart` feeds onizleme_metni. A change made to one later does not reach the other.
    o.tablo_koy(QStringLiteral("standartlar"), p);
    o.standart = p;
}

// ---------------------------------------------------------------- offer tables

Deger teklif(const Deger& veri)
{
    // An offer that is not an object becomes null, so later code needs only the null test to tell
    // a missing offer from a present one.
    const Deger& t = json::alan(veri, "teklif");
    return t.is_object() ? t : Deger();
}

// Both languages are written even when one is missing, then as "". The fixed shape lets callers
// index "tr" and "en" directly, and it keeps the comparison with the rows of an earlier import
// from seeing a difference in form.
Deger _iki(const Deger& d)
{
    Deger c = Deger::object();
    for (const QString& dil : DILLER)
        c[s(dil)] = s(metin::kirp(json::metin(json::alan(d, s(dil)))));
    return c;
}

// The decimal separator depends on the language, so a quantity with a point becomes a two-language
// cell, while one without a point, such as 3, stays the plain text "3". The Turkish form is made
// from a copy, since `t` itself is still needed for the English one.
Deger _adet(const Deger& a)
{
    const QString t = metin::kirp(metin_bicimi(a));
    if (t.contains(QLatin1Char('.'))) {
        Deger c = Deger::object();
        c["tr"] = s(QString(t).replace(QLatin1Char('.'), QLatin1Char(',')));
        c["en"] = s(t);
        return c;
    }
    return s(t);
}

namespace {
// A unit of false counts as no unit; without this test it would go on to metin_bicimi like a real
// value. _birim and taninmayan_birimler both go through here, so they agree on what a blank unit
// is.
QString birim_metni(const Deger& b) { return b == false ? QString() : metin::kirp(metin_bicimi(b)); }
}  // namespace

Deger _birim(const Deger& b)
{
    const QString t = birim_metni(b);
    if (t.isEmpty())
        return "";
    const auto en = sozluk_bag::birim_en(t);
    // A two-language cell is made only when the English name exists and differs. A unit unknown to
    // the list and one spelled alike in both languages therefore look the same here;
    // taninmayan_birimler tells them apart by whether birim_en answers at all.
    if (en && !en->isEmpty() && *en != t) {
        Deger c = Deger::object();
        c["tr"] = s(t);
        c["en"] = s(*en);
        return c;
    }
    return s(t);
}

namespace {
// The items of an offer that are objects, in file order.
std::vector<const Deger*> kalemler(const Deger& t)
{
    // The pointers lead into `t`, so the offer must outlive the list and stay unchanged meanwhile.
    // Entries that are no objects are skipped, and an offer without an item list gives an empty
    // result.
    std::vector<const Deger*> l;
    const Deger& k = json::alan(t, "kalemler");
    if (k.is_array())
        for (const Deger& e : k)
            if (e.is_object())
                l.push_back(&e);
    return l;
}
}  // namespace

Deger kalem_satirlari(const Deger& t)
{
    std::vector<const Deger*> l = kalemler(t);
    // A missing or non-integer `sira` sorts as 0, ahead of the positive numbers. Items with 2,
    // none and 1 come out as none, 1, 2.
    const auto anahtar = [](const Deger* k) -> int64_t {
        const Deger& sira = json::alan(*k, "sira");
        return sira.is_number_integer() ? sira.get<int64_t>() : 0;
    };
    // The sort must be stable: items with equal numbers keep their file order, so the same file
    // yields the same rows and a repeated import does not show a change.
    std::stable_sort(l.begin(), l.end(), [&](const Deger* a, const Deger* b) { return anahtar(a) < anahtar(b); });
    Deger satirlar = Deger::array();
    for (const Deger* k : l)
        satirlar.push_back(Deger::array({s(sira_metni(*k)), _iki(json::alan(*k, "tanim")),
                                         _adet(json::alan(*k, "adet")), _birim(json::alan(*k, "birim"))}));
    return satirlar;
}

// Gives at most two rows, the delivery time and the delivery term, each only when it has a value.
// An offer with neither returns an empty array, which _tablo_onizleme reads as nothing to build.
Deger teslim_satirlari(const Deger& t)
{
    Deger satirlar = Deger::array();
    if (!t.is_object() || t.empty())
        return satirlar;
    const Deger sure = _iki(json::alan(t, "teslim_suresi"));
    // One language is enough for the row to appear; a missing English text is reported by
    // eksik_ceviri instead.
    if (!json::metin(sure["tr"]).isEmpty() || !json::metin(sure["en"]).isEmpty())
        satirlar.push_back(Deger::array({TESLIM_SURESI, sure}));
    const QString kosul = metin::kirp(json::metin(json::alan(t, "teslim_kosulu")));
    if (!kosul.isEmpty())
        satirlar.push_back(Deger::array({s(TESLIM_KOSULU), s(kosul)}));
    return satirlar;
}

// Lists a unit only when birim_en gives no answer. A blank unit is passed over, since it is
// written as an empty cell and needs no translation.
QStringList taninmayan_birimler(const Deger& t)
{
    QStringList l;
    for (const Deger* k : kalemler(t)) {
        const QString b = birim_metni(json::alan(*k, "birim"));
        if (!b.isEmpty() && !sozluk_bag::birim_en(b))
            l << QStringLiteral("kalem ") + sira_metni(*k) + QStringLiteral(": '") + b + QLatin1Char('\'');
    }
    return l;
}

QStringList eksik_ceviri(const Deger& t)
{
    QStringList l;
    if (!t.is_object() || t.empty())
        return l;
    // Only a Turkish text without its English counts as missing; a field empty in both languages
    // is not reported. The argument has to come from _iki, which guarantees both keys.
    const auto eksik = [](const Deger& c) { return !json::metin(c["tr"]).isEmpty() && json::metin(c["en"]).isEmpty(); };
    for (const Deger* k : kalemler(t))
        if (eksik(_iki(json::alan(*k, "tanim"))))
            l << QStringLiteral("kalem ") + sira_metni(*k);
    if (eksik(_iki(json::alan(t, "teslim_suresi"))))
        l << QStringLiteral("teslim süresi");
    return l;
}

// The test goes by the wording of the warning, so the phrase here and the text built in
// _teklif_onizleme must be changed together. Otherwise the check no longer recognises the message
// and the warning can appear twice.
bool onay_uyarisi_var(const QStringList& uyarilar)
{
    return std::any_of(uyarilar.begin(), uyarilar.end(),
                       [](const QString& u) { return u.contains(QStringLiteral("Teklif onaylı değil")); });
}

// ---------------------------------------------------------------- preview

void _teklif_onizleme(const Belge& belge, const Deger& v, ManagementPreview& o)
{
    const Deger t = teklif(v);
    // The offer is kept for every document type, but the tables are previewed for TEKLIF_TURU
    // only. onizleme_metni relies on this: without a table preview it leaves the scope lines out.
    o.teklif = t;
    if (belge.tur != TEKLIF_TURU)
        return;
    // These two calls come before the null test on purpose: a missing offer gives empty rows, and
    // an existing offer table then gets its warning that it was kept in its old state.
    o.tablo_koy(QStringLiteral("teklif_kalemleri"),
                _tablo_onizleme(belge, QStringLiteral("teklif_kalemleri"), kalem_satirlari(t), o));
    o.tablo_koy(QStringLiteral("teslim"), _tablo_onizleme(belge, QStringLiteral("teslim"), teslim_satirlari(t), o));
    if (t.is_null()) {
        const QString no = json::metin(json::alan(v, "teklif_no"));
        if (!no.isEmpty())
            o.uyarilar << QStringLiteral("Belge bilgisinde teklif ") + no +
                              QStringLiteral(" var ama kapsamı yok (KARVO'in eski sürümü); kapsam ve teslim tabloları "
                                             "kurulmadı.");
        return;
    }
    // A status that is missing or no text counts as not approved. The second condition avoids
    // repeating the warning when the information's own messages, already copied into `o.uyarilar`,
    // carry it.
    const Deger& durum = json::alan(t, "durum");
    if (!(durum.is_string() && ONAYLI_TEKLIF.contains(json::q(durum.get<std::string>()))) &&
        !onay_uyarisi_var(o.uyarilar))
        o.uyarilar << QStringLiteral("Teklif onaylı değil (") + metin_bicimi(durum) +
                          QStringLiteral("): kapsam değişebilir; onaydan sonra belge bilgisini yeniden alın.");
    // Missing translations and unknown units matter only for the English edition, so a document
    // without "en" among its languages is not bothered with them.
    const bool ingilizce = belge.dil_listesi().contains(QStringLiteral("en"));
    const QStringList e = eksik_ceviri(t);
    if (!e.isEmpty() && ingilizce)
        o.uyarilar << QStringLiteral("Teklifin İngilizcesi eksik (") + e.join(QStringLiteral(", ")) +
                          QStringLiteral("): şartnamenin İngilizcesi yayımlanamaz; KARVO'de teklife İngilizcesini "
                                         "yazıp belge bilgisini yeniden alın.");
    const QStringList u = taninmayan_birimler(t);
    if (!u.isEmpty() && ingilizce)
        o.uyarilar << QStringLiteral("Ailenin birim listesinde olmayan birim (") + u.join(QStringLiteral(", ")) +
                          QStringLiteral("): İngilizce şartnamede olduğu gibi yazılır.");
}

namespace {

// The steps of the preview after the validator's errors; data that the
// validator should have refused ends them with an error.
void onizleme_adimlari(const Belge& belge, const Deger& v, ManagementPreview& o)
{
    // Two kinds of trouble are kept apart: an entry in `hatalar` lets the preview go on and
    // collect more, whereas VeriHatasi ends it at once because the data cannot be read further.
    const Deger& k = belge.karvo;
    const Deger& belgeler = json::alan(v, "belgeler");
    if (!belgeler.is_object())
        throw VeriHatasi(QStringLiteral("KARVO kaydında belge kayıtları (belgeler) yok."));
    // The numbers of the new information, by language.
    std::vector<std::pair<QString, Deger>> numaralar;
    for (auto it = belgeler.begin(); it != belgeler.end(); ++it) {
        const Deger* no = json::bul(it.value(), "belge_no");
        if (!no)
            throw VeriHatasi(QStringLiteral("KARVO kaydında %1 belgesinin numarası yok.")
                                 .arg(json::q(it.key()).toUpper()));
        numaralar.emplace_back(json::q(it.key()), *no);
    }
    // The pointer leads into `numaralar`, which is complete by now and no longer grows, so it
    // stays valid for the rest of the function. Null means that the file has no record for the
    // language.
    const auto numara = [&](const QString& dil) -> const Deger* {
        for (const auto& [d, n] : numaralar)
            if (d == dil)
                return &n;
        return nullptr;
    };
    if (!numara(QStringLiteral("tr")))
        o.hatalar << QStringLiteral("KARVO kaydında Türkçe belge yok; NUVEL'ın asıl dili Türkçe.");
    const bool yayimlandi = belge.yayinlar.is_array() && !belge.yayinlar.empty();
    const int64_t sonraki = belge.sonraki_revizyon();
    // Once a revision is published, its document numbers are fixed. Before the first publication a
    // changed number is accepted and shows up as an ordinary cover change.
    if (yayimlandi) {
        const Deger& onceki = json::alan(k, "belgeler");
        if (onceki.is_object())
            for (auto it = onceki.begin(); it != onceki.end(); ++it) {
                const QString dil = json::q(it.key());
                const Deger& kayitli = json::alan(it.value(), "belge_no");
                const Deger* yeni = numara(dil);
                // A missing number and a null one are treated alike when both sides lack it.
                // Recorded "A-1" against "A-1" passes, against "A-2" or no record is refused;
                // recorded null passes against a missing or null number but is refused against a
                // real one.
                if (!(yeni ? *yeni : Deger()).is_null() || !kayitli.is_null())
                    if (!yeni || !json::esit(*yeni, kayitli))
                        o.hatalar << QStringLiteral("Bu belge ") + belge.revizyon() + QStringLiteral(" olarak ") +
                                         metin_bicimi(kayitli) + QStringLiteral(" numarasıyla (") + dil.toUpper() +
                                         QStringLiteral(") yayımlandı; başka numaranın belge bilgisi alınmaz (") +
                                         (yeni ? metin_bicimi(*yeni) : QStringLiteral("numara yok")) +
                                         QStringLiteral(").");
            }
        // Published without any earlier Karvo record: there is no number to contradict, so the
        // import goes on and the user only learns from which revision delivery starts.
        if (json::bos_mu(k))
            o.uyarilar << QStringLiteral("Önceki yayınlar (") + belge.revizyon() +
                              QStringLiteral("'a dek) KARVO numarasız; KARVO'e R") + QString::number(sonraki) +
                              QStringLiteral("'den itibaren teslim edilir.");
    }
    for (const auto& [dil, n] : numaralar)
        if (!DILLER.contains(dil))
            o.uyarilar << QStringLiteral("KARVO kaydında ") + dil.toUpper() +
                              QStringLiteral(" belgesi var; NUVEL yalnız Türkçe ve İngilizce yazar.");
    for (const QString& dil : belge.dil_listesi())
        if (!numara(dil))
            o.uyarilar << dil.toUpper() + QStringLiteral(" için KARVO'de belge kaydı yok: ") + dil.toUpper() +
                              QStringLiteral(" yayımlanamaz (KARVO'de bu dilin kaydını açıp belge bilgisini yeniden "
                                             "alın).");
    const QString nuvel_turu = json::metin(json::alan(v, "nuvel_turu"));
    if (!nuvel_turu.isEmpty() && nuvel_turu != belge.tur)
        o.uyarilar << QStringLiteral("KARVO'deki kaydın türü '") + nuvel_turu + QStringLiteral("', bu belge '") +
                          belge.tur + QStringLiteral("'.");
    // Compares the last revision Karvo holds with the next one here. If the next is 4, a last
    // revision of 4 or more warns that publishing will stop, 3 fits without a message, and 2 or
    // less warns of a gap. No last revision means nothing to compare.
    for (auto it = belgeler.begin(); it != belgeler.end(); ++it) {
        const Deger& r = json::alan(it.value(), "son_revizyon");
        if (r.is_null())
            continue;
        if (!r.is_number_integer())
            throw VeriHatasi(QStringLiteral("KARVO kaydında %1 belgesinin son revizyonu tamsayı değil.")
                                 .arg(json::q(it.key()).toUpper()));
        const int64_t rv = r.get<int64_t>();
        const QString no = metin_bicimi(json::alan(it.value(), "belge_no"));
        if (rv >= sonraki)
            o.uyarilar << QStringLiteral("KARVO'de %1 için R%2 var; bu belgenin sonraki yayını R%3 — KARVO eski "
                                         "revizyonu almaz, yayın durur.")
                              .arg(no, QString::number(rv), QString::number(sonraki));
        else if (sonraki > rv + 1)
            o.uyarilar << QStringLiteral("KARVO'de %1 son sürümü R%2; bu belgenin sonraki yayını R%3 (KARVO uyarıyla "
                                         "alır).")
                              .arg(no, QString::number(rv), QString::number(sonraki));
    }
    // The file's own warnings must be copied before _teklif_onizleme runs, because
    // onay_uyarisi_var searches this list to avoid a second approval warning.
    const Deger& kendi = json::alan(v, "uyarilar");
    if (kendi.is_array())
        for (const Deger& u : kendi)
            o.uyarilar << metin_bicimi(u);

    const Deger kd = kapak_degerleri(v, belge.tur);
    for (auto it = kd.begin(); it != kd.end(); ++it) {
        // Values are compared as data and only then turned into display text, so the preview lists
        // just the keys that really change.
        const Deger& eski = json::alan(belge.kapak, it.key());
        if (!json::esit(eski, it.value()))
            o.kapak.append({json::q(it.key()), yazi(eski), yazi(it.value())});
    }
    // Covers the keys an earlier import locked and the new information no longer supplies. Their
    // new value is shown as empty, which onizleme_metni prints as "(kalkar)"; uygula_adimlari
    // removes the same keys from the cover.
    const Deger& kilitli = json::alan(k, "kilitli");
    if (kilitli.is_array())
        for (const Deger& a : kilitli) {
            const std::string anahtar = json::s(metin_bicimi(a));
            if (!kd.contains(anahtar) && belge.kapak.is_object() && belge.kapak.contains(anahtar))
                o.kapak.append({json::q(anahtar), yazi(belge.kapak[anahtar]), QString()});
        }

    // The items are read for every document type, so broken risk data ends the preview even where
    // residual risks are not taken over. Other types only need the count for their warning.
    const std::vector<RiskMaddesi> m = _maddeler(v);
    if (belge.tur == RISK_TURU) {
        struct Kayitli {
            Deger risk_no, madde;
            const Deger* blok;
        };
        // Keyed lookups: a list of thousands of items is matched in linear time.
        std::vector<Kayitli> bagli;
        _CiftDizini bagli_yeri;
        belge.bloklar.her_biri([&](const Deger& b) {
            const Deger* bag = belge::risk_bagi(b);
            if (!bag)
                return;
            const Deger& rn = json::alan(*bag, "risk_no");
            const Deger& md = json::alan(*bag, "madde");
            // The positions held by `bagli_yeri` are indexes into `bagli`. With two entries held,
            // a new key gets 2, equal to the size, and is appended; a key already seen returns its
            // old index, and the later block replaces the earlier one there. The block pointers
            // hold because the preview does not change the document.
            const int i = bagli_yeri.ekle(rn, md, static_cast<int>(bagli.size()));
            if (i < static_cast<int>(bagli.size()))
                bagli[static_cast<std::size_t>(i)].blok = &b;
            else
                bagli.push_back({rn, md, &b});
        });
        _CiftDizini madde_yeri;
        for (std::size_t j = 0; j < m.size(); ++j) {
            const RiskMaddesi& r = m[j];
            // Filled in this pass and asked only afterwards, for the opposite question: which
            // linked blocks have no item left.
            madde_yeri.ekle(r.risk_no, r.madde, static_cast<int>(j));
            const int i = bagli_yeri.bul(r.risk_no, r.madde);
            if (i < 0) {
                o.ekle.push_back(r.veri);
                continue;
            }
            const Deger& blok = *bagli[static_cast<std::size_t>(i)].blok;
            // Only the Turkish text decides whether a block changed, since that is the text taken
            // from Karvo. A Turkish value that is no text counts as changed.
            const Deger& tr = json::alan(json::alan(blok, "metin"), "tr");
            if (!tr.is_string() || json::q(tr.get<std::string>()) != risk_metni(r.veri))
                o.degisen.emplace_back(json::metin(json::alan(blok, "kimlik")), r.veri);
            else
                ++o.ayni;
        }
        // These blocks are only reported. Nothing in the applying steps deletes them; the preview
        // text asks the user to do it.
        for (const Kayitli& x : bagli)
            if (madde_yeri.bul(x.risk_no, x.madde) < 0)
                o.kalkan << json::metin(json::alan(*x.blok, "kimlik"));
        // The template's unfilled places go only when items arrive to replace them. Without new
        // items they stay for the user to fill in.
        if (!o.ekle.empty())
            belge.bloklar.her_biri([&](const Deger& b) {
                if (_taslak_yeri(b))
                    o.silinecek << json::metin(json::alan(b, "kimlik"));
            });
    } else if (!m.empty()) {
        o.uyarilar << QString::number(m.size()) +
                          QStringLiteral(" kalan risk maddesi var; kalan riskler yalnız kullanım kılavuzuna girer, bu "
                                         "belgeye alınmadı.");
    }
    _standart_onizleme(belge, v, o);
    _teklif_onizleme(belge, v, o);
}

}  // namespace

ManagementPreview onizleme(const Belge& belge, const ManagementInfoRead& bilgi)
{
    ManagementPreview o;
    // Set before the early return, so a refused preview also counts as built and uygula reports
    // its errors instead of working it out again.
    o.kuruldu = true;
    o.hatalar = bilgi.hatalar;
    if (!o.hatalar.isEmpty() || bilgi.veri.is_null())
        return o;
    try {
        // What was collected before a VeriHatasi stays in the preview, and the error joins
        // `hatalar`, which makes uygula refuse it. Other exceptions are not caught here.
        onizleme_adimlari(belge, bilgi.veri, o);
    } catch (const VeriHatasi& h) {
        o.hatalar << h.ileti();
    }
    return o;
}

// ---------------------------------------------------------------- preview text

QString onizleme_metni(const ManagementPreview& o, const ManagementInfoRead& bilgi)
{
    const Deger& v = bilgi.veri;
    const auto alan = [&v](const char* a) { return metin_bicimi(json::alan(v, a)); };
    QStringList l;
    l << bilgi.dosya + QStringLiteral(" \u2014 ") + alan("belge_adi");
    l << QStringLiteral("KARVO ") + alan("urun_surumu") + QStringLiteral(", ") + alan("uretildi");

    l << QString();
    if (!o.kapak.isEmpty()) {
        l << QStringLiteral("Kapak (KARVO'den gelir, kilitli olur):");
        for (const auto& k : o.kapak)
            l << QStringLiteral("  ") + k.anahtar + QStringLiteral(": ") +
                     (k.eski.isEmpty() ? QStringLiteral("\u2014") : k.eski) + QStringLiteral(" \u2192 ") +
                     (k.yeni.isEmpty() ? QStringLiteral("(kalkar)") : k.yeni);
    } else {
        l << QStringLiteral("Kapak: değişiklik yok.");
    }

    // The places in `silinecek` need no test of their own here, because onizleme fills that list
    // only when `ekle` has entries.
    if (!o.ekle.empty() || !o.degisen.empty() || !o.kalkan.isEmpty() || o.ayni != 0) {
        l << QString() << QStringLiteral("Kalan riskler (Türkçesi KARVO'in onaylı metni; İngilizcesini siz yazarsınız):");
        for (const Deger& m : o.ekle) {
            // The text is cut at 90 code points, not 90 QChars, so a character outside the basic
            // plane is not split in half. A shorter text is taken whole. risk_metni raises
            // VeriHatasi for an item without its texts, so building this text can fail too.
            const std::u32string t = risk_metni(m).toStdU32String();
            l << QStringLiteral("  + madde ") + metin_bicimi(json::alan(m, "madde")) + QStringLiteral(": ") +
                     QString::fromStdU32String(t.substr(0, 90));
        }
        for (const auto& [kimlik, m] : o.degisen)
            l << QStringLiteral("  ~ madde ") + metin_bicimi(json::alan(m, "madde")) +
                     QStringLiteral(" (metin değişti; blok yeniden onay ister)");
        if (o.ayni != 0)
            l << QStringLiteral("  = %1 madde aynı").arg(o.ayni);
        if (!o.kalkan.isEmpty())
            l << QStringLiteral("  ! %1 blok KARVO'de artık yok (yayın kapısı durdurur; bloğu silin)")
                     .arg(o.kalkan.size());
        if (!o.silinecek.isEmpty())
            l << QStringLiteral("  \u2212 taslağın doldurulmamış kalan risk yeri kalkar (%1 blok)")
                     .arg(o.silinecek.size());
    }

    // A refused preview may have no standards entry. The default one has empty lists and false
    // flags, so the branches below print nothing for it.
    const ManagementTablePreview st = o.standart.value_or(ManagementTablePreview());
    const QString teklif_no = alan("teklif_no");
    if (!st.liste.isEmpty() || !teklif_no.isEmpty()) {
        l << QString();
        if (!teklif_no.isEmpty())
            l << QStringLiteral("Teklif: ") + teklif_no;
        if (st.kur) {
            l << QStringLiteral("Uyulacak standartlar (KARVO'den kilitli tablo, %1): ").arg(st.liste.size()) +
                     st.liste.join(QStringLiteral(", "));
            if (!st.silinecek.isEmpty())
                l << QStringLiteral("  \u2212 taslağın doldurulmamış standart yeri kalkar (%1 blok)")
                         .arg(st.silinecek.size());
        } else if (st.degisti) {
            l << QStringLiteral("Uyulacak standartlar tablosu (KARVO'den):");
            for (const QString& e : st.ekle)
                l << QStringLiteral("  + ") + e;
            for (const QString& c : st.cikan)
                l << QStringLiteral("  \u2212 ") + c;
            // The rows differ although no standard was added or dropped, as when A, B becomes B,
            // A.
            if (st.ekle.isEmpty() && st.cikan.isEmpty())
                l << QStringLiteral("  ~ sıra değişti");
        } else if (!st.liste.isEmpty()) {
            l << QStringLiteral("Standartlar: ") + st.liste.join(QStringLiteral(", "));
        }
    }

    const Deger& t = o.teklif;
    if (t.is_object() && !t.empty() && (o.tablo(QStringLiteral("teklif_kalemleri")) || o.tablo(QStringLiteral("teslim")))) {
        const Deger& k = json::alan(t, "kalemler");
        l << QStringLiteral("Teklif kapsamı: ") + metin_bicimi(json::alan(t, "no")) + QStringLiteral(" R") +
                 metin_bicimi(json::alan(t, "revizyon")) + QStringLiteral(" (") + metin_bicimi(json::alan(t, "durum")) +
                 QStringLiteral("), ") + QString::number(k.is_array() ? k.size() : 0) +
                 QStringLiteral(" kalem \u2014 fiyat şartnameye girmez");
        const std::pair<const char*, const char*> adlar[] = {{"teklif_kalemleri", "\"Teklif kapsamı\" tablosu"},
                                                             {"teslim", "\"Teslim (teklifte)\" tablosu"}};
        // A table that is neither built nor changed gets no line; the scope line above is still
        // printed for it.
        for (const auto& [rol, ad] : adlar) {
            const ManagementTablePreview* p = o.tablo(QString::fromUtf8(rol));
            if (!p)
                continue;
            const int n = p->satirlar.is_array() ? static_cast<int>(p->satirlar.size()) : 0;
            if (p->kur)
                l << QStringLiteral("  + ") + QString::fromUtf8(ad) +
                         QStringLiteral(" kurulur (%1 satır, KARVO'den kilitli)").arg(n);
            else if (p->degisti)
                l << QStringLiteral("  ~ ") + QString::fromUtf8(ad) +
                         QStringLiteral(" güncellenir (%1 satır; blok yeniden onay ister)").arg(n);
        }
    }

    if (!o.uyarilar.isEmpty()) {
        l << QString() << QStringLiteral("Uyarılar:");
        for (const QString& u : o.uyarilar)
            l << QStringLiteral("  \u2022 ") + u;
    }
    return l.join(QLatin1Char('\n'));
}

// ---------------------------------------------------------------- applying

namespace {

// A block's identifier as the document model finds blocks by it: a text.
std::optional<QString> blok_kimligi(const Deger& b)
{
    // A block whose identifier is missing or no text is left out of the count in hazirla, so a
    // preview that names it is refused there.
    const Deger* k = json::bul(b, "kimlik");
    if (!k || !k->is_string())
        return std::nullopt;
    return json::q(k->get_ref<const std::string&>());
}

// What the steps need that can fail, worked out before the document is
// touched: the cover values, the Turkish texts of the items, and that every
// block the preview names is there when its step comes (a preview may be
// stale). Errors are those the steps themselves would raise, in their order.
struct Hazirlik {
    Deger kapak;
    QStringList degisen_metni;
    QStringList ekle_metni;
};

Hazirlik hazirla(const Belge& belge, const ManagementInfoRead& bilgi, const ManagementPreview& o)
{
    Hazirlik h;
    // The cover is worked out afresh from the information, since the preview holds display texts
    // only and cannot be written back.
    h.kapak = kapak_degerleri(bilgi.veri, belge.tur);
    // A count is kept instead of a plain set so that the deletions can be played through. If one
    // block "b7" is named for deletion twice, the first lowers its count from 1 to 0 and the
    // second raises BlokBulunamadi, before the document has been touched.
    QHash<QString, int> var;  // identifier -> blocks that carry it
    belge.bloklar.her_biri([&var](const Deger& b) {
        if (const auto k = blok_kimligi(b))
            ++var[*k];
    });
    // Changed blocks are checked before the deletions are counted off, because uygula_adimlari
    // also writes their texts first.
    for (const auto& [kimlik, m] : o.degisen) {
        h.degisen_metni << risk_metni(m);
        if (var.value(kimlik) <= 0)
            throw belge::BlokBulunamadi(kimlik);
    }
    for (const Deger& m : o.ekle)
        h.ekle_metni << risk_metni(m);
    const auto silinir = [&var](const QString& k) {
        if (var.value(k) <= 0)
            throw belge::BlokBulunamadi(k);
        --var[k];
    };
    for (const QString& k : o.silinecek)
        silinir(k);
    // Only tables about to be built delete their places, so the test on `kur` must match the one
    // in uygula_adimlari.
    for (const Tablo& t : TABLOLAR)
        if (const ManagementTablePreview* p = o.tablo(t.rol); p && p->kur)
            for (const QString& k : p->silinecek)
                silinir(k);
    return h;
}

// The residual-risk blocks of `ekle`, in order, after the last residual-risk
// block (else at the end). The identifiers are drawn against one set of the
// document's identifiers, kept up to date, rather than a new set per block.
void riskleri_ekle(Belge& belge, const ManagementInfoRead& bilgi, const ManagementPreview& o,
                   const QStringList& metinler)
{
    if (o.ekle.empty())
        return;
    const Deger risk_no = json::alan(json::alan(bilgi.veri, "risk"), "risk_no");
    QSet<QString> kimlikler = belge.kimlikler();
    Belge kalip;  // builds each block as the document model builds it
    int yer = _risk_yeri(belge);
    for (std::size_t i = 0; i < o.ekle.size(); ++i) {
        const Deger& m = o.ekle[i];
        Deger metin_ = Deger::object();
        metin_["tr"] = s(metinler.at(static_cast<qsizetype>(i)));
        // The English text starts empty: Karvo supplies the Turkish wording only, and the user
        // writes the English one.
        metin_["en"] = "";
        // The pair `risk_no` and `madde` in this link is the key by which a later preview finds
        // the block again. Without it the item would be offered as new at the next import.
        Deger bag = Deger::object();
        bag["tur"] = "risk";
        bag["risk_no"] = risk_no;
        bag["madde"] = json::alan(m, "madde");
        Deger alanlar = Deger::object();
        alanlar["baglar"] = Deger::array({bag});
        kalip.blok_ekle(QStringLiteral("kalan_risk"), std::nullopt, metin_, alanlar);
        // Taking the block out at once empties `kalip` again, so position 0 is the block just
        // built in each round.
        Deger blok = kalip.bloklar.cikar(0);
        // The identifier given by `kalip` is replaced, as that scratch document knows nothing of
        // the identifiers in use here. The new one enters the set before the next draw, so two
        // added blocks cannot share it.
        const QString kimlik = belge::yeni_kimlik(QStringLiteral("b"), kimlikler);
        kimlikler.insert(kimlik);
        blok["kimlik"] = s(kimlik);
        // Advancing the position keeps the items in order: starting at 5, three items land at 5, 6
        // and 7.
        belge.bloklar.ekle(yer++, std::move(blok));
    }
    belge.degisti_mi = true;
}

void uygula_adimlari(Belge& belge, const ManagementInfoRead& bilgi, const ManagementPreview& o, const Hazirlik& h)
{
    const Deger& kd = h.kapak;
    if (!belge.kapak.is_object())
        belge.kapak = Deger::object();
    const Deger& kilitli = json::alan(belge.karvo, "kilitli");
    // Removes the values an earlier import locked and this one lacks. It reads the old record, so
    // it has to run before belge.karvo is replaced at the end.
    if (kilitli.is_array())
        for (const Deger& a : kilitli)
            if (a.is_string() && !kd.contains(a.get<std::string>()))
                belge.kapak.erase(a.get<std::string>());
    for (auto it = kd.begin(); it != kd.end(); ++it)
        belge.kapak[it.key()] = it.value();

    // The document's own text rule (versions, approval, history); it finds
    // each block through the document's identifier index, not by a scan.
    for (std::size_t i = 0; i < o.degisen.size(); ++i)
        belge.metin_yaz(o.degisen[i].first, QStringLiteral("tr"), h.degisen_metni.at(static_cast<qsizetype>(i)),
                        true);
    // The new blocks go in before the unfilled places are deleted, because _risk_yeri looks for
    // the last "kalan_risk" block. In a fresh template the placeholders are the only such blocks;
    // deleting them first would send the items to the end of the document.
    riskleri_ekle(belge, bilgi, o, h.ekle_metni);
    for (const QString& k : o.silinecek)
        belge.blok_sil(k);

    // Carries over the recorded tables whose block still exists, including roles this import does
    // not touch. karvo_blogu still looks at the old record here, and roles whose block is gone
    // drop out.
    Deger bloklar = Deger::object();
    const Deger& onceki = json::alan(belge.karvo, "bloklar");
    if (onceki.is_object())
        for (auto it = onceki.begin(); it != onceki.end(); ++it)
            if (belge.karvo_blogu(json::q(it.key())))
                bloklar[it.key()] = it.value();
    for (const Tablo& t : TABLOLAR) {
        const ManagementTablePreview* p = o.tablo(t.rol);
        if (!p)
            continue;
        if (p->kur) {
            // Deleting moves the later blocks up, so the section is looked up only afterwards.
            // With the next heading at 7 and one place removed before it, the end of the section
            // is 6; a position taken earlier would put the table behind that heading.
            for (const QString& k : p->silinecek)
                belge.blok_sil(k);
            const auto i = bolum_sirasi(belge, t.bolum);
            // hazirla does not check for the section, so a heading removed or renamed since the
            // preview shows up here. The throw makes uygula put the document back.
            if (!i)
                throw belge::BelgeHatasi(QStringLiteral("Belge bilgisi alınmadı: ") + dq(t.bolum) +
                                         QStringLiteral(" bölümü belgede artık yok."));
            const int yer = t.yer == QLatin1String("bas") ? *i + 1 : _bolum_sonu(belge, *i);
            Deger alanlar = Deger::object();
            alanlar["sutunlar"] = t.sablon["sutunlar"];
            alanlar["genislikler"] = t.sablon["genislikler"];
            alanlar["satirlar"] = p->satirlar;
            const Deger& yeni = belge.blok_ekle(QStringLiteral("tablo"), yer, t.sablon["metin"], alanlar);
            // The identifier is copied into the record straight away, because `yeni` refers to a
            // block inside the document and later insertions or deletions may move it.
            bloklar[s(t.rol)] = yeni["kimlik"];
        } else if (p->degisti && bloklar.contains(s(t.rol))) {
            // Only the rows are rewritten; the block keeps its identifier, heading text and
            // columns. A table deleted since the preview is no longer in `bloklar` and is passed
            // over rather than built anew.
            belge.alan_yaz(json::metin(bloklar[s(t.rol)]), QStringLiteral("satirlar"), p->satirlar, true);
        }
    }
    // The record is replaced last, since the steps above still read the old one for the locked
    // keys and the table blocks.
    belge.karvo = yonetim_kaydi(bilgi, kd, bloklar, _simdi());
    belge.degisti_mi = true;
}

}  // namespace

ManagementPreview& uygula(Belge& belge, const ManagementInfoRead& bilgi, ManagementPreview& o)
{
    // A default preview is filled in place, so the caller's object afterwards shows what was
    // applied. One already built is used as it is, even if the document has changed since.
    if (!o.kuruldu)
        o = onizleme(belge, bilgi);
    if (!o.hatalar.isEmpty())
        throw belge::BelgeHatasi(QStringLiteral("Belge bilgisi alınmadı: ") + o.hatalar.mid(0, 5).join(QStringLiteral("; ")));
    // All or nothing. What a stale preview or bad data breaks is found before
    // the document is touched; the steps then run once on the document, whose
    // live blocks are changed in place. Should a step fail all the same, the
    // document is put back as it was.
    const Hazirlik h = hazirla(belge, bilgi, o);
    Belge yedek = belge;
    try {
        uygula_adimlari(belge, bilgi, o, h);
    } catch (...) {
        // Catches every kind of exception, so the document is restored whatever failed, and the
        // original error goes on to the caller unchanged.
        belge = std::move(yedek);
        throw;
    }
    return o;
}

ManagementPreview uygula(Belge& belge, const ManagementInfoRead& bilgi)
{
    // Starts from a default preview, so the other overload always builds a fresh one against the
    // current document.
    ManagementPreview o;
    uygula(belge, bilgi, o);
    return o;
}

}  // namespace nv::karvo_bag
