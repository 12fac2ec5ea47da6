/*
 * Holds a document in memory as a list of JSON blocks plus header fields, and moves it to and from
 * its file. The Belge constructor checks a record and takes it apart; ac() feeds it from a file,
 * and kaydet() rebuilds the record with veri() and writes it atomically. `_kayitli` remembers the
 * block versions of the last load or save. _degisecek() compares with it, so that a saved state
 * enters `gecmis` once before it is changed. Bloklar finds blocks through an index that a change
 * stamp marks as stale.
 */
#include "nv/belge.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

#include "nv/kimlik.h"
#include "nv/metin.h"
#include "nv/nv.h"
#include "nv/zaman.h"

namespace nv::belge {

const QString HARFLER = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
// Keys that blok_sil and _degisecek add to history copies. surum_blogu takes them off again, so a
// mark added there belongs here too.
const QStringList GECMIS_ISARETLERI{QStringLiteral("degisti"), QStringLiteral("silindi")};

namespace {

const char* const KIMLIK = "kimlik";
const char* const SURUM = "surum";

// A stored version as a whole number: an integer, a fraction cut toward zero,
// or a text holding a whole number.
std::optional<int64_t> tamsayiya(const Deger& d)
{
    // Must come before the integer test, which is also true for unsigned values; a number above
    // the signed maximum would otherwise turn negative.
    if (d.is_number_unsigned()) {
        const uint64_t u = d.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            return std::nullopt;
        return static_cast<int64_t>(u);
    }
    if (d.is_number_integer())
        return d.get<int64_t>();
    if (d.is_number_float()) {
        const double x = d.get<double>();
        // `x != x` is true only for NaN. The limit lies just under 2^63, about 9.223e18, so the
        // cast stays in range; 2.9 becomes 2 and -2.9 becomes -2.
        if (x != x || x >= 9.2e18 || x <= -9.2e18)
            return std::nullopt;
        return static_cast<int64_t>(x);
    }
    if (d.is_string()) {
        const QString s = metin::kirp(json::q(d.get<std::string>()));
        bool tamam = false;
        // "12" gives 12, while "1.5" is not a whole number and ends as no value.
        const qlonglong n = s.toLongLong(&tamam);
        if (tamam)
            return n;
    }
    return std::nullopt;
}

// A relative path is resolved against the current directory; the file need not exist, as in a
// first save.
QString mutlak_yol(const QString& yol) { return QDir::cleanPath(QDir::current().absoluteFilePath(yol)); }

// Whether two absolute paths name the same file: compared as files when both
// exist, else as path texts.
bool ayni_dosya(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists()) {
        // Canonical paths resolve symbolic links, so two names of one file match. An empty result
        // means that resolving failed and is not taken as a match.
        const QString ka = fa.canonicalFilePath(), kb = fb.canonicalFilePath();
        return !ka.isEmpty() && ka == kb;
    }
    return false;
}

// Both languages get a key from the start, so a new block has an entry for each even when only one
// text is given.
Deger baslangic_metni()
{
    Deger m = Deger::object();
    m["tr"] = "";
    m["en"] = "";
    return m;
}

}  // namespace

// ---------------------------------------------------------------- Bloklar

namespace {

// One lock for all lists in the process. It guards the index that the const method konum()
// rebuilds, so that concurrent lookups do not build it at the same time.
std::mutex& dizin_kilidi()
{
    static std::mutex m;
    return m;
}

// Null when the id is missing or not a text. The pointer leads into the block and holds only until
// that block changes.
const std::string* kimlik_metni(const Deger& b)
{
    const Deger* k = json::bul(b, KIMLIK);
    return k && k->is_string() ? &k->get_ref<const std::string&>() : nullptr;
}

}  // namespace

// Stamps are unique across all lists and start at 1, so the 0 that konum() stores for a stale
// index matches none of them.
uint64_t Bloklar::yeni_surum()
{
    static std::atomic<uint64_t> sayac{0};
    return ++sayac;
}

Bloklar::Bloklar(Bloklar&& o) noexcept : dugumler_(std::move(o.dugumler_))
{
    o.dugumler_.clear();
    // The source needs a new stamp as well, or its index would still name positions of blocks that
    // have left it.
    o.degisti();
}

Bloklar& Bloklar::operator=(Bloklar&& o) noexcept
{
    if (this == &o)
        return *this;
    dugumler_ = std::move(o.dugumler_);
    o.dugumler_.clear();
    o.degisti();
    degisti();
    return *this;
}

Bloklar& Bloklar::operator=(const Bloklar& o)
{
    if (this == &o)
        return *this;
    // The nodes are shared pointers, so each block is copied; copying the pointers would make an
    // edit in one list show in the other. Building the new list aside leaves this one whole if
    // memory runs out.
    std::vector<std::shared_ptr<Deger>> yeni;
    yeni.reserve(o.dugumler_.size());
    for (const auto& d : o.dugumler_)
        yeni.push_back(std::make_shared<Deger>(*d));
    dugumler_ = std::move(yeni);
    degisti();
    return *this;
}

Deger& Bloklar::ekle(int sira, Deger blok)
{
    // Out-of-range positions are clamped: in a list of 5, -1 inserts at 0 and 9 at 5.
    const size_t konum = sira < 0 ? 0 : std::min(static_cast<size_t>(sira), dugumler_.size());
    auto it = dugumler_.insert(dugumler_.begin() + static_cast<std::ptrdiff_t>(konum),
                               std::make_shared<Deger>(std::move(blok)));
    degisti();
    // The reference leads to the block's own node, so it survives later insertions and moves,
    // until the block is removed.
    return **it;
}

// `sira` must be a valid position; it is not checked here. Belge gets it from sira(), which throws
// for an unknown id.
Deger Bloklar::cikar(int sira)
{
    auto it = dugumler_.begin() + sira;
    // The content is moved out only when the list is the sole holder; otherwise it is copied, and
    // the other holder keeps its block intact.
    Deger b = it->use_count() == 1 ? std::move(**it) : **it;
    dugumler_.erase(it);
    degisti();
    return b;
}

// `yeni` counts in the list after the removal: moving 0 to 2 in A B C D gives B C A D. Both
// positions must be valid.
void Bloklar::tasi(int eski, int yeni)
{
    auto dugum = std::move(dugumler_[static_cast<size_t>(eski)]);
    dugumler_.erase(dugumler_.begin() + eski);
    dugumler_.insert(dugumler_.begin() + yeni, std::move(dugum));
    degisti();
}

// Gives the position of the first block with this id, or -1. The index is rebuilt at the first
// lookup after the stamp changed, so a series of edits costs one rebuild.
int Bloklar::konum(const QString& kimlik) const
{
    const std::string k = kimlik.toStdString();
    {
        const std::lock_guard<std::mutex> kilit(dizin_kilidi());
        if (dizin_surumu_ != surum_) {
            dizin_.clear();
            dizin_.reserve(dugumler_.size());
            for (size_t i = 0; i < dugumler_.size(); ++i)
                if (const std::string* s = kimlik_metni(*dugumler_[i]))
                    dizin_.emplace(*s, static_cast<int>(i));  // keeps the first
            dizin_surumu_ = surum_;
        }
        const auto it = dizin_.find(k);
        if (it != dizin_.end() && static_cast<size_t>(it->second) < dugumler_.size()) {
            // A block can be edited through a reference without a new stamp, so the hit is
            // compared with the id that the block holds now.
            const std::string* s = kimlik_metni(*dugumler_[static_cast<size_t>(it->second)]);
            if (s && *s == k)
                return it->second;
        }
    }
    // Not in the index, or the index no longer fits the block: the list itself
    // decides, and a hit there has the index rebuilt at the next lookup.
    for (size_t i = 0; i < dugumler_.size(); ++i) {
        const std::string* s = kimlik_metni(*dugumler_[i]);
        if (s && *s == k) {
            const std::lock_guard<std::mutex> kilit(dizin_kilidi());
            dizin_surumu_ = 0;
            return static_cast<int>(i);
        }
    }
    return -1;
}

Deger Bloklar::json() const
{
    Deger dizi = Deger::array();
    for (const auto& d : dugumler_)
        dizi.push_back(*d);
    return dizi;
}

// Anything but an array gives an empty list. Ids are not checked here; the Belge constructor does
// that before it calls.
Bloklar Bloklar::json_den(const Deger& d)
{
    Bloklar b;
    if (d.is_array()) {
        b.dugumler_.reserve(d.size());
        for (const auto& x : d)
            b.dugumler_.push_back(std::make_shared<Deger>(x));
    }
    return b;
}

// Moves each block out of `d`, which is left with emptied entries and must not be read afterwards.
Bloklar Bloklar::json_den(Deger&& d)
{
    Bloklar b;
    if (d.is_array()) {
        b.dugumler_.reserve(d.size());
        for (auto& x : d)
            b.dugumler_.push_back(std::make_shared<Deger>(std::move(x)));
    }
    return b;
}

// ---------------------------------------------------------------- module functions

std::optional<dosya::Damga> damga(const QString& yol)
{
    // A file that cannot be stamped gives no value instead of an error. ac() can then go on to
    // report the reading error, and kaydet() skips its comparison.
    try {
        return dosya::damga(yol);
    } catch (const dosya::DosyaHatasi&) {
        return std::nullopt;
    }
}

QString yeni_kimlik(const QString& on, const QSet<QString>& var)
{
    // Draws again until the id is not in `var`; with the default set the first draw is taken.
    while (true) {
        const QString k = on + kimlik::rastgele(8);
        if (!var.contains(k))
            return k;
    }
}

QString bugun() { return zaman::gun_bugun(); }

QString simdi() { return zaman::dakika_simdi(); }

QString revizyon_adi(std::optional<int64_t> n)
{
    // No number gives an empty name, while 0 is a real revision and gives R0.
    if (!n)
        return {};
    return QStringLiteral("R") + QString::number(*n);
}

// A missing or unreadable version counts as 1, so old or odd blocks can still be compared; a
// stored 3.7 counts as 3.
int64_t blok_surumu(const Deger& b)
{
    const Deger* s = json::bul(b, SURUM);
    if (!s)
        return 1;
    return tamsayiya(*s).value_or(1);
}

// ---------------------------------------------------------------- Belge

Belge::Belge(Deger veri_)
{
    // An empty record starts a new document with defaults and skips the format check; any other
    // record must be an object that names the expected format.
    const bool bos = json::bos_mu(veri_);
    if (!bos && !veri_.is_object())
        throw GecersizKayit("Belge kaydı bir JSON nesnesi değil.");
    // The record is this document's own: large parts are moved out of it.
    Deger v = bos ? Deger::object() : std::move(veri_);

    if (!bos) {
        const Deger* bicim = json::bul(v, "bicim");
        if (!bicim || !bicim->is_string() || json::q(bicim->get<std::string>()) != nv::BICIM) {
            const QString bulunan = bicim ? metin::repr(*bicim) : QStringLiteral("None");
            throw BelgeHatasi(QStringLiteral("Tanınmayan belge biçimi: ") + bulunan + QStringLiteral(" (beklenen ") +
                              nv::BICIM + QStringLiteral(")"));
        }
    }

    // Treats an empty value like a missing one. Fields read with json::bul instead keep an empty
    // value that was stored.
    const auto dolu = [&](const char* anahtar) -> const Deger* {
        const Deger* d = json::bul(v, anahtar);
        return (d && !json::bos_mu(*d)) ? d : nullptr;
    };
    // Moves the value out of `v`, so each key may be taken only once. The const_cast is allowed
    // because `v` itself is not const.
    const auto dolu_ya_da = [&](const char* anahtar, Deger varsayilan) {
        const Deger* d = dolu(anahtar);
        return d ? std::move(*const_cast<Deger*>(d)) : varsayilan;
    };

    const Deger* d = dolu(KIMLIK);
    kimlik = d ? json::metne(*d) : yeni_kimlik(QStringLiteral("n"));

    d = json::bul(v, "tur");
    tur = d ? json::metne(*d) : QStringLiteral("kullanim_kilavuzu");

    d = json::bul(v, SURUM);
    if (d) {
        const auto n = tamsayiya(*d);
        // Stricter than blok_surumu: an unreadable document version is refused, because kaydet()
        // counts on from it.
        if (!n)
            throw GecersizKayit("Belge sürümü bir tamsayı değil: " + json::yaz(*d, {json::Bicim::Duz}) + ".");
        surum = *n;
    } else {
        surum = 1;
    }

    // Records of the wrong kind are refused: later edits append to the lists
    // and read the maps, and must not fail half-way.
    const auto liste_ya_da_bos = [&](const char* anahtar) {
        Deger x = dolu_ya_da(anahtar, Deger::array());
        // Only a filled value of the wrong kind gets here; an empty one has already been replaced
        // by the default.
        if (!x.is_array())
            throw GecersizKayit(std::string("Belge kaydında '") + anahtar + "' bir liste değil.");
        return x;
    };
    const auto harita_ya_da_bos = [&](const char* anahtar) {
        Deger x = dolu_ya_da(anahtar, Deger::object());
        if (!x.is_object())
            throw GecersizKayit(std::string("Belge kaydında '") + anahtar + "' bir nesne değil.");
        return x;
    };
    yayinlar = liste_ya_da_bos("yayinlar");
    degerlendirme = harita_ya_da_bos("degerlendirme");
    bilerek = liste_ya_da_bos("bilerek_revizyon");
    d = json::bul(v, "orvik_fikri");
    orvik_fikri = d ? json::metne(*d) : QString();
    karvo = harita_ya_da_bos("karvo_bilgisi");
    pelko = harita_ya_da_bos("pelko_bilgisi");
    ortak = harita_ya_da_bos("ortak_bloklar");
    d = dolu("diller");
    if (d) {
        if (!d->is_array())
            throw GecersizKayit("Belge kaydında 'diller' bir liste değil.");
        diller = *d;
    } else {
        // Without a language list the document gets all languages of the program.
        diller = Deger::array();
        for (const QString& dil : nv::DILLER)
            diller.push_back(json::s(dil));
    }
    kapak = harita_ya_da_bos("kapak");

    d = dolu("bloklar");
    if (d) {
        if (!d->is_array())
            throw GecersizKayit("Belge kaydında 'bloklar' bir liste değil.");
        // All ids are checked before the blocks are moved, since lookup, history and publication
        // records find blocks by a text id.
        for (const auto& b : *d) {
            const Deger* k = json::bul(b, KIMLIK);
            if (!k || !k->is_string())
                throw GecersizKayit("Belge kaydında kimliği olmayan bir blok var.");
        }
        bloklar = Bloklar::json_den(std::move(*const_cast<Deger*>(d)));
    }
    gecmis = liste_ya_da_bos("gecmis");

    d = json::bul(v, "kaynak_klasoru");
    kaynak_klasoru = d ? json::metne(*d) : QStringLiteral("kaynaklar");
    d = json::bul(v, "qr");
    qr = d ? json::metne(*d) : QString();
    d = json::bul(v, "icindekiler");
    // Without an entry, a table of contents is on only for the user manual kind, so `tur` must be
    // set before this.
    icindekiler = d ? !json::bos_mu(*d) : (tur == QLatin1String("kullanim_kilavuzu"));
    d = dolu("olusturuldu");
    olusturuldu = d ? json::metne(*d) : simdi();
    d = dolu("degisti");
    // Falls back to the creation time, which must therefore be read first.
    degisti = d ? json::metne(*d) : olusturuldu;
    d = json::bul(v, "program");
    program = d ? json::metne(*d) : nv::program_adi();

    yol.reset();
    _damga.reset();
    // Has to follow the loading of `bloklar`, whose versions it takes as the saved state.
    _kayitli_yenile();
    degisti_mi = false;
    // Marks a document that has no file yet; its first save keeps version 1 instead of raising it.
    _ilk_kayit = bos;
}

Belge Belge::ac(const QString& yol_)
{
    const QString ad = QFileInfo(yol_).fileName();
    // The stamp is taken before reading, so that a write by someone else in
    // between is noticed at the next save.
    const auto ilk_damga = damga(yol_);
    Deger kok;
    try {
        const QByteArray bayt = dosya::oku(yol_);
        kok = json::oku(bayt, json::Kodlama::Kati, json::Bom::Reddet);
    } catch (const std::exception& h) {
        // The original error stays nested inside, so a caller can still reach the cause behind the
        // readable message.
        std::throw_with_nested(BelgeHatasi(QStringLiteral("Belge açılamadı: ") + ad + QStringLiteral(" (") +
                                           QString::fromUtf8(h.what()) + QStringLiteral(")")));
    }
    if (!kok.is_object())
        throw BelgeHatasi(QStringLiteral("Belge dosyası bozuk (JSON nesnesi değil)."));
    Belge b(std::move(kok));
    b.yol = mutlak_yol(yol_);
    b._damga = ilk_damga;
    // The constructor takes an empty object for a new document, but this one came from a file, so
    // its next save after a change must raise the version.
    b._ilk_kayit = false;
    return b;
}

// Builds the record that the constructor reads back. Optional parts are written only when filled,
// and a missing one loads as its empty default.
Deger Belge::veri() const
{
    Deger v = Deger::object();
    v["bicim"] = json::s(nv::BICIM);
    v["kimlik"] = json::s(kimlik);
    v["tur"] = json::s(tur);
    v["surum"] = surum;
    const QString rev = revizyon();
    // Derived from the publication list and never read back; it is null before the first
    // publication.
    v["revizyon"] = rev.isEmpty() ? Deger() : Deger(json::s(rev));
    v["diller"] = diller;
    v["kapak"] = kapak;
    v["qr"] = json::s(qr);
    v["icindekiler"] = icindekiler;
    v["kaynak_klasoru"] = json::s(kaynak_klasoru);
    v["olusturuldu"] = json::s(olusturuldu);
    v["degisti"] = json::s(degisti);
    // Names the program that writes now, not the one in the field `program`, which was read from
    // the file.
    v["program"] = json::s(nv::program_adi());
    v["bloklar"] = bloklar.json();
    v["gecmis"] = gecmis;
    v["yayinlar"] = yayinlar;
    if (!json::bos_mu(degerlendirme))
        v["degerlendirme"] = degerlendirme;
    if (!json::bos_mu(bilerek))
        v["bilerek_revizyon"] = bilerek;
    if (!orvik_fikri.isEmpty())
        v["orvik_fikri"] = json::s(orvik_fikri);
    if (!json::bos_mu(karvo))
        v["karvo_bilgisi"] = karvo;
    if (!json::bos_mu(pelko))
        v["pelko_bilgisi"] = pelko;
    if (ortak.is_object() && !ortak.empty()) {
        // Entries whose block no longer exists are left out of the record; the map in memory keeps
        // them.
        const QSet<QString> canli = _var_olanlar();
        Deger suzulmus = Deger::object();
        for (auto it = ortak.begin(); it != ortak.end(); ++it)
            if (canli.contains(json::q(it.key())))
                suzulmus[it.key()] = it.value();
        if (!suzulmus.empty())
            v["ortak_bloklar"] = suzulmus;
    }
    return v;
}

QString Belge::kaydet(const QString& yol_, bool zorla)
{
    if (salt_okunur)
        throw BelgeHatasi(QStringLiteral("Yayımlanmış bir revizyonun görünümü kaydedilmez."));
    const QString hedef = mutlak_yol(!yol_.isEmpty() ? yol_ : yol.value_or(QString()));
    if (!hedef.endsWith(nv::UZANTI, Qt::CaseInsensitive))
        throw BelgeHatasi(QStringLiteral("Belge dosyasının uzantısı ") + nv::UZANTI + QStringLiteral(" olmalı."));

    // The comparison matters only when the save goes over the file the document came from. Another
    // target, `zorla` or a file that has vanished lets the save go on.
    if (!zorla && yol && _damga && ayni_dosya(hedef, *yol)) {
        const auto simdiki = damga(hedef);
        if (simdiki && *simdiki != *_damga)
            throw DosyaDegisti(QFileInfo(hedef).fileName() +
                               QStringLiteral(" açıldıktan sonra başka biri tarafından değiştirilmiş."));
    }

    // The version counts changed saves: saving an unchanged document leaves it alone, and so does
    // the first save of a new one.
    const bool artar = degisti_mi && !_ilk_kayit;
    if (artar && surum == std::numeric_limits<int64_t>::max())
        throw BelgeHatasi(QStringLiteral("Belgenin sürüm numarası artırılamaz (en büyük değerinde); belge kaydedilmedi."));

    const QString klasor_ = QFileInfo(hedef).absolutePath();
    if (!QDir().mkpath(klasor_))
        throw dosya::DosyaHatasi(dosya::DosyaHatasi::Tur::Genel, klasor_,
                                 QStringLiteral("Klasör oluşturulamadı: ") + klasor_);

    // A failed save leaves the version where it was before the attempt.
    const int64_t onceki_surum = surum;
    try {
        if (artar)
            ++surum;
        degisti = simdi();
        const Deger v = veri();
        // Never write a file that opening would refuse.
        if (json::derinlik(v) > json::DERINLIK_SINIRI)
            throw BelgeHatasi(QStringLiteral("Belge kaydedilmedi: içindeki bir değer çok derin iç içe (en çok ") +
                              QString::number(json::DERINLIK_SINIRI) + QStringLiteral(" düzey)."));
        // The earlier copy is prepared beside the target while the new content
        // is written and flushed; it replaces the .bak only once the new file
        // is complete, just before the new file replaces the target.
        std::unique_ptr<dosya::HazirKopya> bak;
        std::exception_ptr bak_hatasi;
        std::thread hazirlayici;
        // A first save has no earlier file, so no thread starts and no .bak is made.
        if (QFileInfo(hedef).isFile())
            hazirlayici = std::thread([&] {
                try {
                    bak = std::make_unique<dosya::HazirKopya>(hedef, hedef + QStringLiteral(".bak"));
                } catch (...) {
                    // An exception that leaves a thread ends the program, so it is carried over
                    // and thrown again in the saving thread.
                    bak_hatasi = std::current_exception();
                }
            });
        // Joins the thread when writing fails before the callback runs; destroying a joinable
        // thread ends the program. Declared after `bak` and `bak_hatasi`, it waits before they are
        // destroyed.
        struct Bekle {
            std::thread& t;
            ~Bekle()
            {
                if (t.joinable())
                    t.join();
            }
        } bekle{hazirlayici};
        const QByteArray icerik = json::yaz_bayt(v);
        dosya::atomik_yaz(hedef, icerik, QStringLiteral(".nuvel_"), QStringLiteral(".tmp"), [&] {
            // Only after the join may `bak` and `bak_hatasi` be read. An error thrown here stops
            // the save before the target is replaced, so no file is overwritten without its
            // backup.
            if (hazirlayici.joinable())
                hazirlayici.join();
            if (bak_hatasi)
                std::rethrow_exception(bak_hatasi);
            if (bak)
                bak->yerine_koy();
        });
    } catch (...) {
        surum = onceki_surum;
        throw;
    }

    // Reached only after a complete write. The new stamp keeps the next save from taking this
    // write for someone else's, and the refreshed versions make the next edit of a block go to the
    // history again.
    yol = hedef;
    _damga = damga(hedef);
    _kayitli_yenile();
    degisti_mi = false;
    _ilk_kayit = false;
    return hedef;
}

QString Belge::klasor() const
{
    // A document without a file works relative to the current directory.
    if (!yol || yol->isEmpty())
        return QDir::currentPath();
    return QFileInfo(*yol).absolutePath();
}

QSet<QString> Belge::_var_olanlar() const
{
    QSet<QString> s;
    bloklar.her_biri([&](const Deger& b) { s.insert(json::metne(b.value(KIMLIK, Deger()))); });
    return s;
}

void Belge::_kayitli_yenile()
{
    _kayitli.clear();
    // Maps each id to its version; blocks added later are absent until the next save, which is how
    // blok_sil and _degisecek tell them apart.
    bloklar.her_biri([&](const Deger& b) { _kayitli.insert(json::metne(b.value(KIMLIK, Deger())), blok_surumu(b)); });
}

QStringList Belge::dil_listesi() const
{
    QStringList l;
    if (diller.is_array())
        for (const auto& d : diller)
            if (d.is_string())
                l.append(json::q(d.get<std::string>()));
    return l;
}

// ---------------------------------------------------------------- blocks

QSet<QString> Belge::kimlikler() const
{
    // Ids from the history count as taken. A reused id would let surum_blogu return an old version
    // of a different block.
    QSet<QString> s = _var_olanlar();
    if (gecmis.is_array())
        for (const auto& g : gecmis)
            if (const Deger* k = json::bul(g, KIMLIK))
                s.insert(json::metne(*k));
    return s;
}

// The throwing form of Bloklar::konum, so callers can use the result as a position without a test.
int Belge::sira(const QString& kimlik_) const
{
    const int i = bloklar.konum(kimlik_);
    if (i < 0)
        throw BlokBulunamadi(kimlik_);
    return i;
}

// Changing the block through this reference does not run _degisecek, so neither the history nor
// the version follows by itself.
Deger& Belge::blok(const QString& kimlik_) { return bloklar[sira(kimlik_)]; }

const Deger& Belge::blok(const QString& kimlik_) const { return bloklar[sira(kimlik_)]; }

Deger& Belge::blok_ekle(const QString& tur_, std::optional<int> sira_, const Deger& metin_, const Deger& alanlar)
{
    Deger b = Deger::object();
    b[KIMLIK] = json::s(yeni_kimlik(QStringLiteral("b"), kimlikler()));
    b["tur"] = json::s(tur_);
    b[SURUM] = 1;
    b["durum"] = "taslak";
    b["metin"] = baslangic_metni();
    // Given languages are laid over the empty pair: {"tr": "X"} leaves "en" empty. A filled value
    // that is not an object replaces the pair.
    if (metin_.is_object()) {
        for (auto it = metin_.begin(); it != metin_.end(); ++it)
            b["metin"][it.key()] = it.value();
    } else if (!json::bos_mu(metin_)) {
        b["metin"] = metin_;
    }

    Deger kalan = alanlar.is_object() ? alanlar : Deger::object();
    // Takes the field out of `kalan` when the caller gave it, else sets the default, so the
    // copying loop below does not meet it again.
    const auto tur_alani = [&](const char* anahtar, Deger varsayilan) {
        const auto it = kalan.find(anahtar);
        if (it != kalan.end()) {
            b[anahtar] = *it;
            kalan.erase(anahtar);
        } else {
            b[anahtar] = std::move(varsayilan);
        }
    };
    if (tur_ == QLatin1String("guvenlik_uyarisi"))
        tur_alani("uyari_duzeyi", "uyari");
    else if (tur_ == QLatin1String("resim"))
        tur_alani("gorunum", "teknik_resim");
    else if (tur_ == QLatin1String("bolum"))
        tur_alani("duzey", 1);
    else if (tur_ == QLatin1String("tablo")) {
        b["sutunlar"] = Deger::array();
        b["satirlar"] = Deger::array();
    }
    // The caller's other fields come last and so replace defaults such as the empty `sutunlar` and
    // `satirlar`.
    for (auto it = kalan.begin(); it != kalan.end(); ++it)
        b[it.key()] = it.value();

    Deger& eklenen = bloklar.ekle(sira_ ? *sira_ : bloklar.size(), std::move(b));
    degisti_mi = true;
    return eklenen;
}

Deger& Belge::blok_cogalt(const QString& kimlik_)
{
    const int i = sira(kimlik_);
    const Deger& kaynak = bloklar[i];
    // Blocks tied to a risk item or to a locked table must stay unique, so both are refused before
    // anything changes.
    if (risk_bagi(kaynak))
        throw BelgeHatasi(QStringLiteral("Karvo'in kalan risk maddesi çoğaltılmaz (her madde tek blok)."));
    if (const auto kilit = tablo_kilidi(kimlik_))
        throw BelgeHatasi(KAYNAKTAN.value(kilit->kaynak) +
                          QStringLiteral(" gelen tablo çoğaltılmaz (her liste tek tablo)."));
    Deger kopya = kaynak;
    // The copy is a new block: its own id, version 1 and no approval, because the approval was
    // given to the source.
    kopya[KIMLIK] = json::s(yeni_kimlik(QStringLiteral("b"), kimlikler()));
    kopya[SURUM] = 1;
    kopya["durum"] = "taslak";
    kopya.erase("onay");
    Deger& eklenen = bloklar.ekle(i + 1, std::move(kopya));
    degisti_mi = true;
    return eklenen;
}

Deger Belge::blok_sil(const QString& kimlik_)
{
    const int i = sira(kimlik_);
    Deger b = bloklar.cikar(i);
    // A block added and deleted between two saves leaves no history, since no saved file ever held
    // it. The mark goes on the stored copy only; the returned block stays without it.
    if (_kayitli.contains(kimlik_)) {
        Deger kayit = b;
        kayit["silindi"] = json::s(simdi());
        gecmis.push_back(std::move(kayit));
    }
    degisti_mi = true;
    return b;
}

bool Belge::blok_tasi(const QString& kimlik_, int fark)
{
    const int i = sira(kimlik_);
    const int hedef = i + fark;
    // A target outside the list changes nothing: the first block with `fark` -1 gives false.
    if (hedef < 0 || hedef >= bloklar.size())
        return false;
    if (hedef != i)
        bloklar.tasi(i, hedef);
    degisti_mi = true;
    return true;
}

// Does not go through _degisecek: approval changes the state of a version, not its content, so the
// version stays and no history entry is made.
void Belge::onayla(const QString& kimlik_, const QString& kim, const QString& tarih)
{
    Deger& b = blok(kimlik_);
    b["durum"] = "onayli";
    Deger onay = Deger::object();
    onay["kim"] = json::s(kim);
    onay["tarih"] = json::s(tarih.isEmpty() ? bugun() : tarih);
    b["onay"] = std::move(onay);
    degisti_mi = true;
}

// Must run before the change, because it stores the block as it still is. With saved version 3,
// the first edit puts 3 into `gecmis` and makes the block 4; a second edit sees 4 against 3 and
// adds nothing until the next save.
void Belge::_degisecek(Deger& b)
{
    const QString k = json::metne(b.value(KIMLIK, Deger()));
    const int64_t s = blok_surumu(b);
    const auto it = _kayitli.constFind(k);
    if (it != _kayitli.constEnd() && it.value() == s) {
        // Tested before the history grows, so a refused edit leaves the block and `gecmis` as they
        // were.
        if (s == std::numeric_limits<int64_t>::max())
            throw BelgeHatasi(QStringLiteral("Bloğun sürüm numarası artırılamaz (en büyük değerinde); blok değiştirilmedi: ") +
                              k);
        Deger kayit = b;
        kayit["degisti"] = json::s(simdi());
        gecmis.push_back(std::move(kayit));
        b[SURUM] = s + 1;
    }
    const Deger* durum = json::bul(b, "durum");
    // An approval holds for the wording that was approved, so any edit turns the block back into a
    // draft.
    if (durum && durum->is_string() && durum->get<std::string>() == "onayli") {
        b["durum"] = "taslak";
        b.erase("onay");
    }
    degisti_mi = true;
}

std::optional<Deger> Belge::surum_blogu(const QString& kimlik_, int64_t surum_) const
{
    const std::string k = json::s(kimlik_);
    // The current list is asked first; the history holds only states that were replaced or
    // deleted.
    for (int i = 0; i < bloklar.size(); ++i) {
        const Deger& b = bloklar[i];
        const Deger* bk = json::bul(b, KIMLIK);
        if (bk && *bk == k && blok_surumu(b) == surum_)
            return b;
    }
    if (gecmis.is_array()) {
        // Searched from the newest entry, so if an id and version occur twice, the later one is
        // returned.
        for (auto it = gecmis.rbegin(); it != gecmis.rend(); ++it) {
            const Deger* gk = json::bul(*it, KIMLIK);
            if (gk && *gk == k && blok_surumu(*it) == surum_) {
                Deger kopya = Deger::object();
                for (auto a = it->begin(); a != it->end(); ++a)
                    if (!GECMIS_ISARETLERI.contains(json::q(a.key())))
                        kopya[a.key()] = a.value();
                return kopya;
            }
        }
    }
    return std::nullopt;
}

// Lists [id, version] pairs in document order. surum_blogu can turn each pair back into its block,
// so a state is recorded without copying content.
Deger Belge::anlik() const
{
    Deger liste = Deger::array();
    bloklar.her_biri([&](const Deger& b) {
        liste.push_back(Deger::array({b.value(KIMLIK, Deger()), blok_surumu(b)}));
    });
    return liste;
}

QString Belge::revizyon() const
{
    if (!yayinlar.is_array() || yayinlar.empty())
        return {};
    const Deger* n = json::bul(yayinlar.back(), "revizyon");
    if (!n)
        return {};
    const auto sayi = tamsayiya(*n);
    // A number stored as text gives no name here, although tamsayiya could read it.
    return sayi && !n->is_string() ? revizyon_adi(*sayi) : QString();
}

// Numbers start at 0, so the count of publications is the next number: after R0 and R1 it gives 2.
int64_t Belge::sonraki_revizyon() const { return yayinlar.is_array() ? static_cast<int64_t>(yayinlar.size()) : 0; }

}  // namespace nv::belge
