// The objects-to-test file: constants, reading, checks, content digest, and
// the tables built from the list.
#include "nv/pelko_bag.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "nv/dosya.h"
#include "nv/metin.h"
#include "nv/zaman.h"

namespace nv::pelko_bag {

namespace {

// Both texts are UTF-8 literals, stored under the language keys that the table titles, headings
// and cells share.
Deger iki_dil(const char* tr, const char* en)
{
    Deger d = Deger::object();
    d["tr"] = tr;
    d["en"] = en;
    return d;
}

// Gives a table frame without rows. The two lists must run in parallel, one width for each
// heading; nothing here compares their lengths. The widths of each table below add up to 100, as
// in 45 + 55.
Deger cerceve(Deger baslik, std::initializer_list<std::pair<const char*, const char*>> sutunlar,
              std::initializer_list<int> genislikler)
{
    Deger t = Deger::object();
    t["metin"] = std::move(baslik);
    t["sutunlar"] = Deger::array();
    for (const auto& s : sutunlar)
        t["sutunlar"].push_back(iki_dil(s.first, s.second));
    t["genislikler"] = Deger::array();
    for (int g : genislikler)
        t["genislikler"].push_back(g);
    return t;
}

}  // namespace

const QString BICIM = QStringLiteral("ttn-1");
const QString UZANTI = QStringLiteral(".ttn.json");
const QString URUN = QStringLiteral("TESSAL PELKO");
const QStringList TURLER{QStringLiteral("pe"), QStringLiteral("koruma"), QStringLiteral("klemens"),
                         QStringLiteral("guvenlik")};
// denetle, icerik_ozeti and besleme_satirlari all walk this list, so a new key becomes required in
// the file, enters the digest and adds a supply row. It also needs an entry in BESLEME_TERIMI, or
// its row gets an empty term.
const QStringList BESLEME{QStringLiteral("besleme_gerilimi"), QStringLiteral("besleme_frekansi"),
                          QStringLiteral("tam_yuk_akimi"), QStringLiteral("kisa_devre_dayanimi"),
                          QStringLiteral("koruma_derecesi")};
const QStringList KAPAK{QStringLiteral("proje_kodu"), QStringLiteral("proje_adi"), QStringLiteral("makine"),
                        QStringLiteral("firma")};
const QHash<QString, QStringList> KULLANAN{
    {QStringLiteral("test_raporu"), {QStringLiteral("besleme"), QStringLiteral("nesneler")}},
    {QStringLiteral("genel_tanim"), {QStringLiteral("besleme")}},
};
// The `$` also matches before a final line break, so a match alone does not prove twelve
// characters; denetle compares the lengths as well.
const QRegularExpression BELGE_KIMLIGI(QStringLiteral("^[0-9a-f]{12}$"));
const QHash<QString, QString> BESLEME_TERIMI{
    {QStringLiteral("besleme_gerilimi"), QStringLiteral("Besleme Gerilimi")},
    {QStringLiteral("besleme_frekansi"), QStringLiteral("Besleme Frekansı")},
    {QStringLiteral("tam_yuk_akimi"), QStringLiteral("Tam Yük Akımı")},
    {QStringLiteral("kisa_devre_dayanimi"), QStringLiteral("Kısa Devre Dayanımı")},
    {QStringLiteral("koruma_derecesi"), QStringLiteral("Koruma Derecesi (IP)")},
};
const QHash<QString, QString> BESLEME_ADI{
    {QStringLiteral("besleme_gerilimi"), QStringLiteral("besleme gerilimi")},
    {QStringLiteral("besleme_frekansi"), QStringLiteral("besleme frekansı")},
    {QStringLiteral("tam_yuk_akimi"), QStringLiteral("tam yük akımı")},
    {QStringLiteral("kisa_devre_dayanimi"), QStringLiteral("kısa devre dayanımı")},
    {QStringLiteral("koruma_derecesi"), QStringLiteral("koruma derecesi (IP)")},
};
// A type without an entry here is no error: satir then writes the file's own type into the cell.
const QHash<QString, QString> TUR_HUCRESI{
    {QStringLiteral("pe"), QStringLiteral("{terim:Koruma İletkeni}")},
    {QStringLiteral("koruma"), QStringLiteral("{terim:Koruma Cihazı}")},
    {QStringLiteral("klemens"), QStringLiteral("{terim:Klemens}")},
    {QStringLiteral("guvenlik"), QStringLiteral("{terim:Güvenlik Devresi}")},
};
const Deger EVET = iki_dil("evet", "yes");

const QList<int>& OLCUM()
{
    // Taken from the document model on first use, so the two never differ
    // (and never depend on the order in which globals are set up).
    static const QList<int> olcum = belge::PK_SERBEST.value(QStringLiteral("nesneler"));
    return olcum;
}

const QString TEST_DENEYLERI = QStringLiteral("Elektrik deneyleri");
const QString TEKNIK_VERILER = QStringLiteral("Teknik veriler");
// Compared with the whole first cell, braces included, so a row whose label was typed as plain
// text is not recognised.
const QStringList TEKNIK_BESLEME{QStringLiteral("{terim:Besleme Gerilimi}"), QStringLiteral("{terim:Tam Yük Akımı}")};
const Deger BESLEME_TABLOSU =
    cerceve(iki_dil("Besleme bilgileri", "Supply data"), {{"Özellik", "Property"}, {"Değer", "Value"}}, {45, 55});
// The headings must keep the order in which satir pushes its cells. The last two columns are the
// user's, and the widths 12 + 15 + 31 + 8 + 12 + 11 + 11 make 100.
const Deger NESNE_TABLOSU = cerceve(iki_dil("Test edilecek nesneler", "Items to be tested"),
                                    {{"Tanıtma", "Designation"},
                                     {"Tür", "Type"},
                                     {"Açıklama", "Description"},
                                     {"Yer", "Location"},
                                     {"Güvenlik devresi", "Safety circuit"},
                                     {"Ölçülen", "Measured"},
                                     {"Sonuç", "Result"}},
                                    {12, 15, 31, 8, 12, 11, 11});

// ---------------------------------------------------------------- small helpers

QString _m(const Deger& x) { return x.is_string() ? metin::kirp(json::q(x.get_ref<const std::string&>())) : QString(); }

QString _simdi() { return zaman::dakika_simdi(); }

namespace {

// The number of leading cells of an object row that come from the list.
size_t liste_hucreleri() { return static_cast<size_t>(OLCUM().value(0, 5)); }

// Compares the UTF-8 bytes exactly, without trimming or case folding. A null pointer, as for an
// absent key, counts as no match, so callers need no test of their own.
bool metin_mi(const Deger* d, const char* beklenen)
{
    return d && d->is_string() && d->get_ref<const std::string&>() == beklenen;
}

// For messages: a missing key shows as None, a present value in its repr form.
QString literal(const Deger* d) { return d ? metin::repr(*d) : QStringLiteral("None"); }

}  // namespace

// ---------------------------------------------------------------- checks

QStringList denetle(const Deger& v)
{
    QStringList s;
    // Returned alone, since the later checks look up members and would have nothing to work on.
    if (!v.is_object())
        return {QStringLiteral("test edilecek nesneler dosyası değil (JSON nesnesi bekleniyor)")};

    const std::string bicim = json::s(BICIM);
    const Deger* b = json::bul(v, "bicim");
    // Another format also ends the checks, because the keys tested below are those of this format.
    // A wrong product, by contrast, is noted and the checks go on, so that the user sees the other
    // problems at once.
    if (!metin_mi(b, bicim.c_str()))
        return {QStringLiteral("biçimi ") + literal(b) + QStringLiteral("; NUVEL ") + BICIM +
                QStringLiteral(" okur (PELKO daha yeni bir biçimle yazdıysa NUVEL'ı güncelleyin)")};

    const std::string urun = json::s(URUN);
    const Deger* u = json::bul(v, "urun");
    if (!metin_mi(u, urun.c_str()))
        s << QStringLiteral("ürün ") + literal(u) + QStringLiteral(" (beklenen ") + URUN + QStringLiteral(")");

    const Deger& k = json::alan(v, "belge_kimligi");
    const QString kimlik = json::bos_mu(k) ? QString() : json::metne(k);
    const auto e = BELGE_KIMLIGI.match(kimlik);
    // Guards against the final line break that the pattern lets through: twelve digits and "\n"
    // match with length 12, but the text has 13 characters.
    if (!e.hasMatch() || e.capturedLength() != kimlik.size())
        s << QStringLiteral("belge kimliği 12 onaltılık hane olmalı");

    const Deger* besleme = json::bul(v, "besleme");
    if (!besleme || !besleme->is_object()) {
        s << QStringLiteral("besleme bilgisi yok");
    } else {
        // Each of the five keys must be present as a text, but the text may be empty; a number
        // such as 400 is reported as missing.
        for (const QString& a : BESLEME) {
            const Deger* d = json::bul(*besleme, json::s(a));
            if (!d || !d->is_string())
                s << QStringLiteral("besleme alanı '") + a + QStringLiteral("' yok");
        }
    }

    // The cover may be absent, but a present one must be an object; a null is therefore a problem
    // too.
    if (v.contains("kapak") && !v.at("kapak").is_object())
        s << QStringLiteral("kapak bir nesne olmalı");

    const Deger* nesneler = json::bul(v, "nesneler");
    if (!nesneler || !nesneler->is_array()) {
        s << QStringLiteral("nesneler listesi yok");
        return s;
    }
    QSet<QString> gorulen;
    int no = 0;
    for (const Deger& x : *nesneler) {
        // Counted before any test, so the number in a message is the object's place in the file
        // from 1, with faulty objects included: a second object without a type is reported as
        // "2.".
        ++no;
        const Deger* t = json::bul(x, "tanitma");
        const Deger* tur = json::bul(x, "tur");
        if (!x.is_object() || !t || !t->is_string() || _m(*t).isEmpty() || !tur || !tur->is_string()) {
            s << QString::number(no) + QStringLiteral(". nesnede tanıtma ya da tür yok");
            continue;
        }
        // Duplicates are looked for in the text as written, whereas the emptiness test above uses
        // the trimmed text. A third occurrence is reported again.
        const QString ad = json::q(t->get_ref<const std::string&>());
        if (gorulen.contains(ad))
            s << QStringLiteral("tanıtma iki kez: ") + ad;
        gorulen.insert(ad);
    }

    if (v.contains("uyarilar") && !v.at("uyarilar").is_array())
        s << QStringLiteral("uyarılar bir liste olmalı");
    return s;
}

// ---------------------------------------------------------------- content digest

QString icerik_ozeti(const Deger& v)
{
    // Built from chosen keys rather than from the whole file, so a change elsewhere, in the
    // warnings for instance, leaves the digest as it was.
    Deger o = Deger::object();
    o["belge_kimligi"] = json::alan(v, "belge_kimligi");
    const Deger& kapak = json::alan(v, "kapak");
    Deger k = Deger::object();
    // A missing value and an empty one both become the empty text, and outer blanks are cut, so
    // none of these differences changes the digest.
    for (const QString& a : KAPAK)
        k[json::s(a)] = json::s(_m(json::alan(kapak, json::s(a))));
    o["kapak"] = std::move(k);
    const Deger& besleme = json::alan(v, "besleme");
    Deger b = Deger::object();
    for (const QString& a : BESLEME)
        b[json::s(a)] = json::s(_m(json::alan(besleme, json::s(a))));
    o["besleme"] = std::move(b);
    Deger n = Deger::array();
    const Deger& nesneler = json::alan(v, "nesneler");
    if (nesneler.is_array())
        for (const Deger& x : nesneler) {
            // The rows come from satir, so the digest follows what the table would show. Changing
            // the wording in satir, aciklama, iki_taraf or TUR_HUCRESI therefore gives unchanged
            // files a new digest.
            Deger hucreler = satir(x);
            // Cuts the user's cells. With a first entry of 5 in OLCUM, cells 0 to 4 stay and 5 and
            // 6 go; the number must not exceed the seven cells of satir, or the range would start
            // past the end.
            hucreler.erase(hucreler.begin() + static_cast<std::ptrdiff_t>(liste_hucreleri()), hucreler.end());
            n.push_back(std::move(hucreler));
        }
    o["nesneler"] = std::move(n);
    // Sorted keys and a single fixed layout are what make equal content give equal bytes; the
    // order of the objects still counts, since it is the order of the rows.
    return dosya::sha256(json::yaz_bayt(o, {json::Bicim::DuzSirali}));
}

// ---------------------------------------------------------------- reading

ObjectsListRead bilgi_oku(const QString& yol)
{
    ObjectsListRead r;
    r.dosya = QFileInfo(yol).fileName();
    // A relative path is resolved against the current directory now, so the stored path stays
    // right if that directory changes later.
    r.yol = QDir::cleanPath(QDir::current().absoluteFilePath(yol));

    // Opened once, without blocking, and only a regular file read; the
    // message holds only the system's description of the failure, after the
    // file name.
    QByteArray bayt;
    try {
        bayt = dosya::duzenli_oku(yol);
    } catch (const dosya::DosyaHatasi& h) {
        r.hatalar << QStringLiteral("Dosya açılamadı: ") + r.dosya + QStringLiteral(" (") + dosya::okuma_nedeni(h) +
                         QStringLiteral(")");
        return r;
    }
    // Taken from the raw bytes before parsing, so it is also there for a file that fails the
    // parser or the checks. Unlike `icerik`, it changes with mere formatting.
    r.sha256 = dosya::sha256(bayt);

    Deger v;
    try {
        v = json::oku(bayt, json::Kodlama::Kati, json::Bom::Atla);
    } catch (const json::OkumaHatasi& h) {
        r.hatalar << r.dosya + QStringLiteral(" okunamadı: ") + QString::fromUtf8(h.what());
        return r;
    }

    const QStringList sorunlar = denetle(v);
    // One problem is enough to refuse the file: `veri` stays null, and each message gets the file
    // name in front.
    if (!sorunlar.isEmpty()) {
        for (const QString& s : sorunlar)
            r.hatalar << r.dosya + QStringLiteral(": ") + s;
        return r;
    }
    try {
        r.icerik = icerik_ozeti(v);
    } catch (const std::exception& h) {
        // Not reachable for data the reader accepts; reported, never raised.
        r.hatalar << r.dosya + QStringLiteral(" okunamadı: ") + QString::fromUtf8(h.what());
        return r;
    }
    // Moved only after the digest has succeeded, so that `veri` and `icerik` are set together; the
    // digest could not be taken from `v` afterwards.
    r.veri = std::move(v);
    return r;
}

// ---------------------------------------------------------------- cells and rows

namespace {

// The connected ends of one side of a terminal, ", " between them; a side
// that is missing or no list has none. An end that is no text is written in
// its text form (null as nothing).
QString uclar(const Deger& x, const char* taraf)
{
    const Deger* l = json::bul(x, taraf);
    if (!l || !l->is_array())
        return {};
    QStringList s;
    for (const Deger& u : *l)
        s << json::metne(u);
    return s.join(QStringLiteral(", "));
}

// A side without ends is left out together with its label, and the dot appears only between two
// sides: "1, 2" and "X1" give "iç: 1, 2 · dış: X1", an empty inner side gives "dış: X1".
QString iki_taraf(const QString& ic_etiket, const QString& ic, const QString& dis_etiket, const QString& dis)
{
    QStringList parcalar;
    if (!ic.isEmpty())
        parcalar << ic_etiket + QStringLiteral(": ") + ic;
    if (!dis.isEmpty())
        parcalar << dis_etiket + QStringLiteral(": ") + dis;
    return parcalar.join(QStringLiteral(" \u00B7 "));
}

}  // namespace

Deger aciklama(const Deger& x)
{
    const Deger* ic = json::bul(x, "ic");
    const Deger* dis = json::bul(x, "dis");
    // One side given as a list is enough; uclar yields the empty text for the other.
    if (metin_mi(json::bul(x, "tur"), "klemens") && ((ic && ic->is_array()) || (dis && dis->is_array()))) {
        const QString i = uclar(x, "ic");
        const QString d = uclar(x, "dis");
        // Two empty lists say nothing about the connections, so the object's own description is
        // used below.
        if (!i.isEmpty() || !d.isEmpty()) {
            Deger h = Deger::object();
            h["tr"] = json::s(iki_taraf(QStringLiteral("iç"), i, QStringLiteral("dış"), d));
            h["en"] = json::s(iki_taraf(QStringLiteral("internal"), i, QStringLiteral("external"), d));
            return h;
        }
    }
    // The result is a plain text here but a two-language object above, so callers must accept both
    // forms.
    return json::s(_m(json::alan(x, "aciklama")));
}

// The order of the pushes is the column order of NESNE_TABLOSU, and the cells taken from the list
// must come first, because icerik_ozeti keeps a leading part of the row.
Deger satir(const Deger& x)
{
    Deger r = Deger::array();
    // Goes in as stored, untrimmed, unlike the description and the location.
    r.push_back(json::alan(x, "tanitma"));
    const Deger& tur = json::alan(x, "tur");
    const QString t = json::metin(tur);
    if (tur.is_string() && TUR_HUCRESI.contains(t))
        r.push_back(json::s(TUR_HUCRESI.value(t)));
    else
        r.push_back(tur);
    r.push_back(aciklama(x));
    r.push_back(json::s(_m(json::alan(x, "yer"))));
    // The file's value is not shown itself: anything that json::bos_mu does not count as empty
    // becomes the yes cell.
    r.push_back(json::bos_mu(json::alan(x, "guvenlik_devresi")) ? Deger("") : Deger(EVET));
    // The Measured and Result cells, left for the user to fill in.
    r.push_back("");
    r.push_back("");
    return r;
}

Deger besleme_satirlari()
{
    Deger s = Deger::array();
    for (const QString& a : BESLEME) {
        Deger r = Deger::array();
        // Both cells are placeholders, not values: the first row is "{terim:Besleme Gerilimi}" and
        // "{alan:besleme_gerilimi}". The table thus holds no copy of the supply data that would
        // have to be kept in step.
        r.push_back(json::s(QStringLiteral("{terim:") + BESLEME_TERIMI.value(a) + QStringLiteral("}")));
        r.push_back(json::s(QStringLiteral("{alan:") + a + QStringLiteral("}")));
        s.push_back(std::move(r));
    }
    return s;
}

// ---------------------------------------------------------------- template tables

namespace {

// The position of the table _tablo finds; -1 when there is none.
int tablo_sirasi(const Belge& belge, const QString& baslik)
{
    const std::string b = json::s(baslik);
    for (int i = 0; i < belge.bloklar.size(); ++i) {
        const Deger& blok = belge.bloklar[i];
        if (!metin_mi(json::bul(blok, "tur"), "tablo"))
            continue;
        // A title held as one text stands for every language, Turkish included.
        const Deger& m = json::alan(blok, "metin");
        const Deger* tr = m.is_string() ? &m : json::bul(m, "tr");
        // The title must match exactly, so a table the user has renamed is no longer found and the
        // callers take their path for a missing table.
        if (!tr || !tr->is_string() || tr->get_ref<const std::string&>() != b)
            continue;
        const Deger* k = json::bul(blok, "kimlik");
        // A table that has a role was built from the list; skipping it keeps a built table with
        // the same title from being taken for the template's own.
        if (k && k->is_string() && belge.pelko_rolu(json::q(k->get_ref<const std::string&>())))
            continue;
        return i;
    }
    return -1;
}

}  // namespace

const Deger* _tablo(const Belge& belge, const QString& baslik)
{
    // The pointer leads into the document's own block list, so it must not be used after blocks
    // have been added or removed.
    const int i = tablo_sirasi(belge, baslik);
    return i < 0 ? nullptr : &belge.bloklar[i];
}

TeknikSatirlar _teknik_satirlari(const Belge& belge)
{
    TeknikSatirlar t;
    // For other document types `tablo` stays null, as it does when the table is missing; a table
    // without supply rows gives a pointer and two empty lists.
    if (belge.tur != QLatin1String("genel_tanim"))
        return t;
    t.tablo = _tablo(belge, TEKNIK_VERILER);
    if (!t.tablo)
        return t;
    const Deger& satirlar = json::alan(*t.tablo, "satirlar");
    if (!satirlar.is_array())
        return t;
    for (size_t i = 0; i < satirlar.size(); ++i) {
        const Deger& r = satirlar[i];
        if (!r.is_array() || r.empty() || !r[0].is_string() || !TEKNIK_BESLEME.contains(json::q(r[0].get<std::string>())))
            continue;
        QString deger;
        // A two-language cell is judged by its Turkish text alone. A row with no second cell keeps
        // the empty `deger` and lands in `bos`, as does a cell of blanks; "400 V" puts the row's
        // index in `dolu`.
        if (r.size() > 1)
            deger = r[1].is_object() ? json::metin(json::alan(r[1], "tr")) : json::metin(r[1]);
        (metin::kirp(deger).isEmpty() ? t.bos : t.dolu) << static_cast<int>(i);
    }
    return t;
}

int _yer(const Belge& belge, const QString& rol)
{
    if (rol == QLatin1String("besleme") && belge.tur == QLatin1String("genel_tanim")) {
        const int t = tablo_sirasi(belge, TEKNIK_VERILER);
        // Directly after the technical data, or at the end of the document when that table is
        // missing.
        return t < 0 ? belge.bloklar.size() : t + 1;
    }
    const int t = tablo_sirasi(belge, TEST_DENEYLERI);
    if (t < 0)
        return belge.bloklar.size();
    // The supply table goes before the tests and the objects table after them. With the tests at
    // position 4 the supply table gets 4; once it is inserted the tests stand at 5 and the objects
    // table gets 6, so the position has to be asked for anew after each insertion.
    return rol == QLatin1String("besleme") ? t : t + 1;
}

}  // namespace nv::pelko_bag
