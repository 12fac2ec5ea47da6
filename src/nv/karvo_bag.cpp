/*
 * Turns management information held as JSON into cover values, residual-risk entries and a record
 * to keep with the document, checks that record before a release and builds the delivery record
 * for one. yonetim_kaydi writes the keys that kapi and teslim_verisi read from belge.karvo, so a
 * key renamed in one has to be renamed in the others. Required keys go through gerekli, which
 * throws VeriHatasi when they are absent; optional ones go through json::alan and read as null.
 * Because the JSON type keeps insertion order, the order of the assignments here is the order of
 * the keys in the output.
 */
#include "nv/karvo_bag.h"

#include <QDate>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "nv/belge.h"
#include "nv/cozucu.h"
#include "nv/metin.h"
#include "nv/nv.h"
#include "nv/sozluk_bag.h"
#include "nv/zaman.h"

namespace nv::karvo_bag {

const QString URUN = nv::AD;
const QString BILGI_EKI = QStringLiteral(".tbb.json");
const QString TESLIM_EKI = QStringLiteral(".tbt.json");
// The order of this list sets the order of the cover keys in both kapak_degerleri and
// teslim_verisi.
const QStringList KAPAK{QStringLiteral("proje_kodu"), QStringLiteral("proje_adi"), QStringLiteral("makine"),
                        QStringLiteral("makine_seri_no"), QStringLiteral("musteri"), QStringLiteral("firma"),
                        QStringLiteral("teklif_no")};
const QString TEKLIF_TURU = QStringLiteral("teknik_sartname");
const QStringList DILLER{QStringLiteral("tr"), QStringLiteral("en")};
const QString RISK_TURU = QStringLiteral("kullanim_kilavuzu");
// Each pair holds the role looked up in a release's names and the key under which that role's date
// is written.
const QList<QPair<QString, QString>> IMZALAR{
    {QStringLiteral("hazirlayan"), QStringLiteral("tarih")},
    {QStringLiteral("kontrol_eden"), QStringLiteral("kontrol_tarihi")},
    {QStringLiteral("onaylayan"), QStringLiteral("onay_tarihi")},
};
const QString STANDART_BOLUMU = QStringLiteral("Uyulacak standartlar");
const QString KAPSAM_BOLUMU = QStringLiteral("Amaç ve kapsam");
const QString TESLIM_BOLUMU = QStringLiteral("Teslim ve garanti");

// Parsed while static objects are initialised, so a syntax error in the literal stops the program
// before main. In each of the three templates there is one width per column and the widths add up
// to 100.
const Deger STANDART_TABLOSU = Deger::parse(R"J({
 "metin": {"tr": "Uyulacak standartlar", "en": "Applicable standards"},
 "sutunlar": [{"tr": "Standart", "en": "Standard"}],
 "genislikler": [100]})J");
const Deger KALEM_TABLOSU = Deger::parse(R"J({
 "metin": {"tr": "Teklif kapsamı", "en": "Scope of quotation"},
 "sutunlar": [{"tr": "Sıra", "en": "Item"}, {"tr": "Tanım", "en": "Description"},
              {"tr": "Adet", "en": "Quantity"}, {"tr": "Birim", "en": "Unit"}],
 "genislikler": [10, 60, 15, 15]})J");
const Deger TESLIM_TABLOSU = Deger::parse(R"J({
 "metin": {"tr": "Teslim (teklifte)", "en": "Delivery (as quoted)"},
 "sutunlar": [{"tr": "Konu", "en": "Subject"}, {"tr": "Teklifte", "en": "As quoted"}],
 "genislikler": [35, 65]})J");
const Deger TESLIM_SURESI = Deger::parse(R"J({"tr": "Teslim süresi", "en": "Delivery time"})J");
const QString TESLIM_KOSULU = QStringLiteral("{terim:Teslim Koşulu}");
const QStringList ONAYLI_TEKLIF{QStringLiteral("onaylandi"), QStringLiteral("gonderildi"),
                                QStringLiteral("kabul")};

// Built from the constants above, which are initialised in file order, so this list has to stay
// below them.
const QList<Tablo> TABLOLAR{
    {QStringLiteral("standartlar"), STANDART_BOLUMU, STANDART_TABLOSU, QStringLiteral("bas"),
     QStringLiteral("standart listesi")},
    {QStringLiteral("teklif_kalemleri"), KAPSAM_BOLUMU, KALEM_TABLOSU, QStringLiteral("son"),
     QStringLiteral("teklif kalemleri")},
    {QStringLiteral("teslim"), TESLIM_BOLUMU, TESLIM_TABLOSU, QStringLiteral("bas"),
     QStringLiteral("teslim süresi / koşulu")},
};

namespace {

std::string s(const QString& q) { return json::s(q); }

// A value read without a fallback.
const Deger& gerekli(const Deger& kayit, const char* anahtar, const QString& nerede)
{
    // Only absence throws: a key that holds null passes, so callers that need a certain type test
    // it themselves. A kayit that is no map counts as lacking the key. The returned reference
    // points into kayit and lives no longer than it.
    const Deger* d = json::bul(kayit, anahtar);
    if (!d)
        throw VeriHatasi(QStringLiteral("Belge bilgisinde %1 '%2' yok.").arg(nerede, QString::fromUtf8(anahtar)));
    return *d;
}

// A text trimmed, or none for anything that is not a text or is blank.
std::optional<QString> dolu_metin(const Deger* d)
{
    if (!d || !d->is_string())
        return std::nullopt;
    const QString t = metin::kirp(json::q(d->get<std::string>()));
    if (t.isEmpty())
        return std::nullopt;
    return t;
}

// An optional text of the information: the value when it is a text, else "".
Deger secimli_metin(const Deger& veri, const char* anahtar)
{
    const Deger* d = json::bul(veri, anahtar);
    return d && d->is_string() ? *d : Deger("");
}

// The copy of a map's fields, each null when missing.
Deger alanlar(const Deger& kayit, std::initializer_list<const char*> adlar)
{
    Deger e = Deger::object();
    for (const char* a : adlar)
        e[a] = json::alan(kayit, a);
    return e;
}

}  // namespace

// Copies only the three template keys, so anything else in the template stays out of the table.
// The rows are taken as given, without a check of their number of cells.
Deger tablo_alanlari(const Deger& sablon, const Deger& satirlar)
{
    Deger e = Deger::object();
    for (const char* a : {"metin", "sutunlar", "genislikler"})
        e[a] = json::alan(sablon, a);
    e["satirlar"] = satirlar;
    return e;
}

// ---------------------------------------------------------------- cover values

Deger kapak_degerleri(const Deger& veri, const std::optional<QString>& tur)
{
    const Deger* kapak = json::bul(veri, "kapak");
    Deger sonuc = Deger::object();
    // Blank, missing and non-text entries get no key at all, rather than an empty one. That
    // matters to a caller that passes the map on to yonetim_kaydi, which lists every key it
    // receives as kilitli.
    for (const QString& k : KAPAK)
        if (const auto t = dolu_metin(kapak && kapak->is_object() ? json::bul(*kapak, s(k)) : nullptr))
            sonuc[s(k)] = s(*t);
    // For an offer, the number on the cover wins and the top-level teklif_no only fills a gap. For
    // any other type, or none, the number is removed even if the cover supplied it.
    if (tur && *tur == TEKLIF_TURU) {
        if (!sonuc.contains("teklif_no"))
            if (const auto t = dolu_metin(json::bul(veri, "teklif_no")))
                sonuc["teklif_no"] = s(*t);
    } else {
        sonuc.erase("teklif_no");
    }
    const Deger& belgeler = gerekli(veri, "belgeler", QStringLiteral("belge kayıtları"));
    if (!belgeler.is_object())
        throw VeriHatasi(QStringLiteral("Belge bilgisinin belge kayıtları (belgeler) bir nesne değil."));
    Deger no = Deger::object();
    // Languages outside DILLER are skipped without an error, but a listed language whose record
    // has no belge_no throws, with the place named as for example "TR kaydında". The belge_no map
    // is set even when it ends up empty.
    for (auto it = belgeler.begin(); it != belgeler.end(); ++it)
        if (DILLER.contains(json::q(it.key())))
            no[it.key()] = gerekli(it.value(), "belge_no", json::q(it.key()).toUpper() + QStringLiteral(" kaydında"));
    sonuc["belge_no"] = std::move(no);
    return sonuc;
}

// A map becomes its filled entries joined by a middle dot: {"tr": "A-1", "en": "A-2"} gives "TR
// A-1 · EN A-2", and an empty "en" leaves just "TR A-1". Null gives an empty text, while numbers,
// booleans and lists go through metin::repr.
QString yazi(const Deger& d)
{
    if (d.is_object()) {
        QStringList parcalar;
        for (auto it = d.begin(); it != d.end(); ++it)
            if (!json::bos_mu(it.value()))
                parcalar << json::q(it.key()).toUpper() + QLatin1Char(' ') + json::metne(it.value());
        return parcalar.join(QStringLiteral(" \u00B7 "));
    }
    if (d.is_null())
        return QString();
    if (d.is_string())
        return json::q(d.get<std::string>());
    return metin::repr(d);
}

// Takes day.month.year with one or two digits for day and month: "5.3.2024" gives "2024-03-05".
// The pattern checks only the shape, so "31.02.2024" matches and is then turned down by QDate.
// Everything unreadable gives an empty text, not an exception.
QString iso_tarih(const QString& t)
{
    static const QRegularExpression desen(QStringLiteral("^([0-9]{1,2})\\.([0-9]{1,2})\\.([0-9]{4})$"));
    const auto m = desen.match(metin::kirp(t));
    if (!m.hasMatch())
        return QString();
    const QDate g(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!g.isValid() || g.year() < 1)
        return QString();
    return g.toString(QStringLiteral("yyyy-MM-dd"));
}

QString iso_tarih(const Deger& t) { return t.is_string() ? iso_tarih(json::q(t.get<std::string>())) : QString(); }

QString _simdi() { return zaman::dakika_simdi(); }

// ---------------------------------------------------------------- residual risks

namespace {

// The hash key of a value whose equality (==) is equality of the key: null,
// booleans, texts and the numbers that a double holds exactly (integers and
// whole fractions up to 2^53 share one form, as 1 == 1.0). None for any other
// value: lists, maps, NaN, the infinities and larger numbers.
std::optional<std::string> esitlik_anahtari(const Deger& d)
{
    using T = Deger::value_t;
    // 2^53 is the limit up to which a double holds every integer. Above it, different integers can
    // equal the same double, so equality no longer carries over from one value to the next and no
    // single key could stand for it.
    constexpr std::int64_t SINIR = std::int64_t(1) << 53;
    switch (d.type()) {
    case T::null:
        return std::string("z");
    case T::boolean:
        return std::string(d.get<bool>() ? "t" : "f");
    // The leading letter keeps the kinds apart: the text "5" gives "s5" and the number 5 gives
    // "n5", so they never share a key.
    case T::string:
        return "s" + d.get_ref<const std::string&>();
    case T::number_integer: {
        const std::int64_t i = d.get<std::int64_t>();
        if (i < -SINIR || i > SINIR)
            return std::nullopt;
        return "n" + std::to_string(i);
    }
    // The JSON library stores signed and unsigned integers as different kinds though they compare
    // equal; both branches write 7 as "n7".
    case T::number_unsigned: {
        const std::uint64_t u = d.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(SINIR))
            return std::nullopt;
        return "n" + std::to_string(u);
    }
    case T::number_float: {
        const double x = d.get<double>();
        if (!std::isfinite(x) || std::fabs(x) > static_cast<double>(SINIR))
            return std::nullopt;
        // A whole fraction takes the integer form, so 1.0 gives "n1" just as 1 does. Negative zero
        // also ends here and becomes "n0", which agrees with -0.0 == 0. The cast cannot overflow
        // because of the limit tested above.
        if (std::trunc(x) == x)
            return "n" + std::to_string(static_cast<std::int64_t>(x));
        char b[40];
        // Seventeen significant digits are enough to tell any two doubles apart, so different
        // fractions never get the same key.
        std::snprintf(b, sizeof b, "%.17g", x);
        return std::string("d") + b;
    }
    default:
        return std::nullopt;
    }
}

// The length of the first key marks where it ends. Without it, the pairs ("a", "sb") and ("as",
// "b") would both read "sassb"; with it they are "2:sassb" and "3:sassb". If either half has no
// key, the pair has none.
std::optional<std::string> cift_anahtari(const Deger& a, const Deger& b)
{
    const auto ka = esitlik_anahtari(a);
    if (!ka)
        return std::nullopt;
    const auto kb = esitlik_anahtari(b);
    if (!kb)
        return std::nullopt;
    return std::to_string(ka->size()) + ":" + *ka + *kb;
}

}  // namespace

// Returns the lowest position among all equal pairs, or -1. More than one can match, because
// equality between large integers and doubles is not transitive.
int _CiftDizini::bul(const Deger& a, const Deger& b) const
{
    int bulunan = -1;
    const auto enaz = [&bulunan](int k) {
        if (bulunan < 0 || k < bulunan)
            bulunan = k;
    };
    // A pair without a key has to be compared with everything stored, keyed pairs included:
    // 9007199254740993 has no key, yet it equals the double 9007199254740992.0, which has one.
    const auto k = cift_anahtari(a, b);
    // A hashed pair can still equal an unhashed one (== of numbers of
    // different kinds); those are few and compared one by one.
    for (const Oge& o : k ? anahtarsiz_ : hepsi_)
        if (o.a == a && o.b == b)
            enaz(o.konum);
    if (k) {
        const auto it = anahtarli_.find(*k);
        if (it != anahtarli_.end())
            enaz(it->second);
    }
    return bulunan;
}

// Returns the position of an equal pair already stored, or stores this one and returns konum. The
// caller tells the two cases apart by comparing the result with the konum it passed.
int _CiftDizini::ekle(const Deger& a, const Deger& b, int konum)
{
    const int var = bul(a, b);
    if (var >= 0)
        return var;
    const auto k = cift_anahtari(a, b);
    if (k)
        anahtarli_.emplace(*k, konum);
    else
        anahtarsiz_.push_back({a, b, konum});
    // Every pair goes in here as well, keyed or not, since bul scans this list when the pair it
    // looks for has no key.
    hepsi_.push_back({a, b, konum});
    return konum;
}

// Gives the residual-risk items in order, one for each pair of risk number and item number. An
// empty or missing risk gives an empty list, but a filled one without kalan_riskler throws.
std::vector<RiskMaddesi> _maddeler(const Deger& veri)
{
    std::vector<RiskMaddesi> sonuc;
    const Deger& risk = json::alan(veri, "risk");
    if (json::bos_mu(risk))
        return sonuc;
    const Deger& liste = gerekli(risk, "kalan_riskler", QStringLiteral("risk değerlendirmesinde"));
    if (!liste.is_array())
        throw VeriHatasi(QStringLiteral("Belge bilgisinde kalan riskler (kalan_riskler) bir liste değil."));
    struct Oge {
        Deger sira;
        Deger madde;
        const Deger* veri;
    };
    std::vector<Oge> ogeler;
    for (const Deger& m : liste) {
        const Deger* sira = json::bul(m, "sira");
        // An item without sira sorts as 0. The pointer refers to the element inside veri, which
        // stays unchanged while this function runs.
        ogeler.push_back({sira ? *sira : Deger(0), gerekli(m, "madde", QStringLiteral("kalan risk maddesinde")), &m});
    }
    // Sorts by sira, then by madde. The sort must be stable: items equal in both keep their source
    // order, and the loop below lets the later one win.
    std::stable_sort(ogeler.begin(), ogeler.end(), [](const Oge& a, const Oge& b) {
        if (a.sira != b.sira)
            return a.sira < b.sira;
        return a.madde < b.madde;
    });
    _CiftDizini yerler;
    for (const Oge& o : ogeler) {
        // Read inside the loop, so risk_no is required only when there is at least one item.
        const Deger& risk_no = gerekli(risk, "risk_no", QStringLiteral("risk değerlendirmesinde"));
        // The next free index is offered as the position. A smaller result means the pair is
        // already there, so its data is replaced while its place is kept. With sorted item numbers
        // 1, 2, 1 the result has two entries, and the first carries the data of the third.
        const int i = yerler.ekle(risk_no, o.madde, static_cast<int>(sonuc.size()));
        if (i < static_cast<int>(sonuc.size()))
            sonuc[static_cast<std::size_t>(i)].veri = *o.veri;
        else
            sonuc.push_back({risk_no, o.madde, *o.veri});
    }
    return sonuc;
}

// Gives "hazard (zone): remaining risk", or "hazard: remaining risk" when bolge is missing, blank
// or not a text. The explicit type test is needed because gerekli lets a null through.
QString risk_metni(const Deger& m)
{
    const Deger& tehlike = gerekli(m, "tehlike", QStringLiteral("kalan risk maddesinde"));
    const Deger& kalan = gerekli(m, "kalan_risk", QStringLiteral("kalan risk maddesinde"));
    if (!tehlike.is_string() || !kalan.is_string())
        throw VeriHatasi(QStringLiteral("Belge bilgisinde bir kalan risk maddesinin metni metin değil."));
    const QString t = metin::kirp(json::q(tehlike.get<std::string>()));
    const QString k = metin::kirp(json::q(kalan.get<std::string>()));
    const QString b = metin::kirp(json::metin(json::alan(m, "bolge")));
    if (!b.isEmpty())
        return t + QStringLiteral(" (") + b + QStringLiteral("): ") + k;
    return t + QStringLiteral(": ") + k;
}

// Gives the index just after the last residual-risk block, or the end of the document if there is
// none. With five blocks and the last such block at index 2 the result is 3; without one it is 5,
// and an empty document gives 0.
int _risk_yeri(const belge::Belge& belge)
{
    int son = belge.bloklar.size() - 1;
    for (int i = belge.bloklar.size() - 1; i >= 0; --i)
        if (json::alan(belge.bloklar[i], "tur") == "kalan_risk") {
            son = i;
            break;
        }
    return son + 1;
}

// ---------------------------------------------------------------- the record of the information taken

Deger yonetim_kaydi(const ManagementInfoRead& bilgi, const Deger& kapak, const Deger& bloklar, const QString& alindi)
{
    const Deger& v = bilgi.veri;
    const QString nerede;
    Deger k = Deger::object();
    k["dosya"] = s(bilgi.dosya);
    k["sha256"] = s(bilgi.sha256);
    k["uretildi"] = gerekli(v, "uretildi", nerede);
    k["alindi"] = s(alindi);
    k["urun_surumu"] = gerekli(v, "urun_surumu", nerede);
    k["belge_adi"] = gerekli(v, "belge_adi", nerede);
    for (const char* a : {"belge_turu", "teknik_dosya_maddesi", "nuvel_turu", "teklif_no"})
        k[a] = secimli_metin(v, a);
    const Deger& standartlar = json::alan(v, "standartlar");
    k["standartlar"] = standartlar.is_array() ? standartlar : Deger::array();
    Deger belgeler = Deger::object();
    const Deger& kaynak = gerekli(v, "belgeler", QStringLiteral("belge kayıtları"));
    // The key has to exist, but a value that is no map is recorded as an empty map, whereas
    // kapak_degerleri throws for it.
    if (kaynak.is_object())
        for (auto it = kaynak.begin(); it != kaynak.end(); ++it)
            belgeler[it.key()] = it.value();
    k["belgeler"] = std::move(belgeler);
    QStringList kilitli;
    for (auto it = kapak.begin(); it != kapak.end(); ++it)
        kilitli << json::q(it.key());
    // Compares by code point. QString's own order goes by UTF-16 unit and would put characters
    // above U+FFFF before those from U+E000 to U+FFFF.
    std::sort(kilitli.begin(), kilitli.end(), [](const QString& a, const QString& b) {
        return a.toStdU32String() < b.toStdU32String();
    });
    Deger kl = Deger::array();
    for (const QString& a : kilitli)
        kl.push_back(s(a));
    k["kilitli"] = std::move(kl);

    const Deger& risk = json::alan(v, "risk");
    if (risk.is_object() && !risk.empty()) {
        Deger r = alanlar(risk, {"risk_no", "revizyon", "tarih", "onaylayan", "onay_zamani"});
        Deger maddeler = Deger::array();
        // Item numbers are recorded in source order with repeats kept, unlike in _maddeler. kapi
        // only asks whether a number occurs, so neither affects it.
        for (const Deger& m : gerekli(risk, "kalan_riskler", QStringLiteral("risk değerlendirmesinde")))
            maddeler.push_back(gerekli(m, "madde", QStringLiteral("kalan risk maddesinde")));
        r["maddeler"] = std::move(maddeler);
        k["risk"] = std::move(r);
    } else {
        k["risk"] = nullptr;
    }
    const Deger& teklif = json::alan(v, "teklif");
    k["teklif"] = teklif.is_object() && !teklif.empty() ? alanlar(teklif, {"no", "revizyon", "tarih", "durum"})
                                                        : Deger();
    const Deger& uyarilar = json::alan(v, "uyarilar");
    k["uyarilar"] = uyarilar.is_array() ? uyarilar : Deger::array();
    k["bloklar"] = bloklar.is_object() ? bloklar : Deger::object();
    return k;
}

// ---------------------------------------------------------------- gate

yayin::GateResult kapi(const belge::Belge& belge, const QStringList& diller)
{
    yayin::GateResult sonuc;
    const Deger& y = belge.karvo;
    if (json::bos_mu(y))
        return sonuc;
    const int64_t r = belge.sonraki_revizyon();
    const Deger& belgeler = json::alan(y, "belgeler");
    for (const QString& dil : diller) {
        const Deger& kayit = json::alan(belgeler, s(dil));
        // Without a record there is no revision to compare, so the language gets this one finding
        // and the loop moves on.
        if (kayit.is_null() || (kayit.is_object() && kayit.empty())) {
            sonuc.emplace_back(std::nullopt,
                               dil.toUpper() + QStringLiteral(" için Karvo'de belge numarası yok: Karvo'de bu dilin "
                                                              "kaydını açıp belge bilgisini yeniden alın."));
            continue;
        }
        const Deger& son = json::alan(kayit, "son_revizyon");
        // Equality counts as a conflict: a recorded 3 blocks a coming R3 but not R4. A null or
        // missing son_revizyon is no number and raises nothing.
        if (son.is_number() && son >= Deger(r))
            sonuc.emplace_back(std::nullopt, QStringLiteral("Karvo'de %1 için R%2 var; bu yayın R%3 olur ve Karvo "
                                                            "eski revizyonu almaz.")
                                                 .arg(json::metne(json::alan(kayit, "belge_no")), json::metne(son),
                                                      QString::number(r)));
    }
    // The stored record has one risk number for all its items, so it is paired with each. If the
    // record has no risk part, this list stays empty and every block with a risk link is reported
    // below.
    std::vector<std::pair<Deger, Deger>> gecerli;
    const Deger& risk = json::alan(y, "risk");
    if (!json::bos_mu(risk))
        for (const Deger& n : json::alan(risk, "maddeler"))
            gecerli.emplace_back(json::alan(risk, "risk_no"), n);
    belge.bloklar.her_biri([&](const Deger& b) {
        const Deger* bag = belge::risk_bagi(b);
        if (!bag)
            return;
        const Deger& risk_no = json::alan(*bag, "risk_no");
        const Deger& madde = json::alan(*bag, "madde");
        // Both parts must match, so the same item number under a different risk number counts as
        // gone.
        const bool var = std::any_of(gecerli.begin(), gecerli.end(),
                                     [&](const auto& p) { return p.first == risk_no && p.second == madde; });
        if (!var)
            sonuc.emplace_back(json::metin(json::alan(b, "kimlik")),
                               QStringLiteral("Kalan risk maddesi Karvo'de artık yok (%1 madde %2): bloğu silin ya "
                                              "da belge bilgisini yeniden alın.")
                                   .arg(json::metne(risk_no), json::metne(madde)));
    });
    return sonuc;
}

// ---------------------------------------------------------------- delivery record

Deger teslim_verisi(const belge::Belge& belge, const Deger& kayit)
{
    const Deger& y = belge.karvo;
    const sozluk_bag::Modul& aile = sozluk_bag::modul();
    const QString tr = QStringLiteral("tr");
    const Deger& kayit_kapak = json::alan(kayit, "kapak");
    // Resolves a cover value for Turkish; a missing or null one gives an empty text, which the
    // callers below treat as not filled in.
    const auto tr_metni = [&](const Deger* d) { return d && !d->is_null() ? aile.kapak_degeri(*d, tr) : QString(); };

    Deger kapak = Deger::object();
    for (const QString& k : KAPAK) {
        const QString t = tr_metni(json::bul(kayit_kapak, s(k)));
        if (!t.isEmpty())
            kapak[s(k)] = s(t);
    }

    // The name comes from the first source that has one: the release's cover, the stored
    // information, the document's file name, then a fixed word. completeBaseName drops only the
    // last suffix, so "a.b.json" gives "a.b".
    QString ad = tr_metni(json::bul(kayit_kapak, "belge_adi"));
    if (ad.isEmpty())
        ad = json::metin(json::alan(y, "belge_adi"));
    if (ad.isEmpty() && belge.yol)
        ad = QFileInfo(*belge.yol).completeBaseName();
    if (ad.isEmpty())
        ad = QStringLiteral("Belge");

    Deger imzalar = Deger::object();
    const Deger& adlar = json::alan(kayit, "adlar");
    for (const auto& [rol, tarih] : IMZALAR) {
        const Deger& e = json::alan(adlar, s(rol));
        const Deger& kim = json::alan(e, "ad");
        // A role without a name gets neither its name key nor its date key. A named role always
        // gets both, with an empty date when iso_tarih cannot read it.
        if (json::bos_mu(kim))
            continue;
        imzalar[s(rol)] = kim;
        imzalar[s(tarih)] = s(iso_tarih(json::alan(e, "tarih")));
    }

    const auto revizyon = yayin::revizyon_numarasi(kayit);
    Deger notlar = Deger::object();
    const Deger& not_ = json::alan(kayit, "not");
    for (const Deger& d : json::alan(kayit, "diller")) {
        const std::string dil = json::s(json::metne(d));
        const Deger& n = json::alan(not_, dil);
        // Each released language gets an entry: its own note if filled, the first-issue label for
        // revision 0, otherwise an empty text. An entry whose revision number cannot be determined
        // falls into the last case.
        if (!json::bos_mu(n))
            notlar[dil] = n;
        else if (revizyon && *revizyon == 0)
            notlar[dil] = json::alan(json::alan(cozucu::ETIKET, dil), "ilk_yayin");
        else
            notlar[dil] = "";
    }

    Deger dosyalar = Deger::array();
    const Deger& belgeler = json::alan(y, "belgeler");
    for (const Deger& c : json::alan(kayit, "ciktilar")) {
        const QString yol = json::metin(json::alan(c, "dosya"));
        const Deger& dil = json::alan(c, "dil");
        const Deger* no = json::bul(json::alan(belgeler, json::s(json::metne(dil))), "belge_no");
        if (!no)
            throw VeriHatasi(QStringLiteral("Karvo belge bilgisinde %1 dilinin belge numarası yok.")
                                 .arg(json::metne(dil).toUpper()));
        Deger e = Deger::object();
        // Keeps what follows the last separator of either kind, so "out/tr\A.pdf" gives "A.pdf".
        // With no separator both searches return -1, the start becomes 0 and the whole text is
        // kept.
        e["ad"] = s(yol.mid(std::max(yol.lastIndexOf(QLatin1Char('/')), yol.lastIndexOf(QLatin1Char('\\'))) + 1));
        e["dil"] = dil;
        e["tur"] = json::alan(c, "tur");
        e["boyut"] = json::alan(c, "boyut");
        e["sha256"] = json::alan(c, "sha256");
        e["belge_no"] = *no;
        dosyalar.push_back(std::move(e));
    }

    Deger v = Deger::object();
    v["bicim"] = "tbt-1";
    v["urun"] = s(URUN);
    v["urun_surumu"] = s(nv::SURUM);
    // Taken from the clock at the time of the call, so two calls for the same release can differ
    // here.
    v["uretildi"] = s(zaman::iso_simdi());
    v["belge_kimligi"] = s(belge.kimlik);
    v["kaynak_tur"] = s(belge.tur);
    v["revizyon"] = json::alan(kayit, "revizyon");
    v["belge_adi"] = s(ad);
    v["kapak"] = std::move(kapak);
    v["degisiklik_notu"] = std::move(notlar);
    v["imzalar"] = std::move(imzalar);
    Deger bilgi = Deger::object();
    // Carried over from the stored record, these two values identify which management information
    // the release was made with.
    bilgi["sha256"] = json::alan(y, "sha256");
    bilgi["uretildi"] = json::alan(y, "uretildi");
    v["belge_bilgisi"] = std::move(bilgi);
    v["dosyalar"] = std::move(dosyalar);
    return v;
}

}  // namespace nv::karvo_bag
