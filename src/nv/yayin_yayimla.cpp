// Publishing a revision: gate, targets, record, outputs, delivery, manual
// blocks, undoing a publication that failed while writing, and clearing away
// what a publication cut off by a killed process left behind.
#include <QDir>
#include <map>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "nv/dosya.h"
#include "nv/gunluk.h"
#include "nv/karvo_bag.h"
#include "nv/kaynak.h"
#include "nv/metin.h"
#include "nv/nv.h"
#include "nv/pelko_bag.h"
#include "nv/platform.h"
#include "nv/sivren_bag.h"
#include "nv/vemko_bag.h"
#include "nv/yayin.h"
#include "nv/zaman.h"

namespace nv::yayin {

namespace {

// ---------------------------------------------------------------- a publication in progress
//
// A publication holds a lock beside the document for its whole run and,
// before its first write, writes an intent record beside it: the revision,
// the targets it will write into the publication folder and the prefixes of
// the temporary files made for them and for the document's own saves. The record
// goes when the publication has been saved or rolled back. A record found
// while holding the lock is therefore left by a run that was cut off (the
// process killed, the power lost); what it names and no recorded revision
// holds is that run's half-finished output.

const QString NIYET_BICIMI = QStringLiteral("nuvel-yayimlaniyor-1");
const QString BASKA_YAYIN =
    QStringLiteral("Bu belge şu anda başka bir yerde yayımlanıyor; o yayın bitince yeniden deneyin.");
const QString GECICI_ONEK = QStringLiteral(".nuvel_");
// Suffixes of the temporary files: the raw and the post-processed PDF, the
// Word package and the document's saves.
const QStringList GECICI_SONEKLERI{QStringLiteral(".pdf"), QStringLiteral(".tmp")};

std::function<void(const QString&)>& durak_kancasi()
{
    static std::function<void(const QString&)> k;
    return k;
}

void durak(const char* nokta)
{
    if (durak_kancasi())
        durak_kancasi()(QString::fromLatin1(nokta));
}

// The document name in publication file names: the file name without its
// last extension (a leading dot is no extension), as the targets use it.
QString belge_adi(const Belge& belge)
{
    const QString ad = QFileInfo(*belge.yol).fileName();
    const int nokta = ad.lastIndexOf(QLatin1Char('.'));
    return nokta > 0 ? ad.left(nokta) : ad;
}

QString yayin_klasoru(const Belge& belge) { return QDir(belge.klasor()).filePath(KLASOR); }

// Both beside the document (the publication folder need not exist yet) and
// named after the document name, as the targets are: two documents whose
// publications would write the same files share them. A long document name
// is shortened (marked with its digest) so that every document whose
// outputs can be named has a lock and a record too.
//
// The lock lives only while a run does, so its name is always the short
// one. The record can outlive a killed run: it keeps the full name wherever
// that fits, so that records left under that name are still found.
const QString NIYET_SONEKI = QStringLiteral(".yayimlaniyor.json");
constexpr qsizetype AD_SINIRI = 255;  // bytes of a file name

QString niyet_yolu(const Belge& belge)
{
    const QString tam = QLatin1Char('.') + belge_adi(belge) + NIYET_SONEKI;
    const QString ad = QFile::encodeName(tam).size() <= AD_SINIRI
                           ? tam
                           : QLatin1Char('.') + dosya::kisa_ad(belge_adi(belge)) + NIYET_SONEKI;
    return QDir(belge.klasor()).filePath(ad);
}

QString kilit_yolu(const Belge& belge)
{
    return QDir(belge.klasor())
        .filePath(QLatin1Char('.') + dosya::kisa_ad(belge_adi(belge)) + QStringLiteral(".yayimlaniyor.lock"));
}

// The lock of a running publication: held by the operating system for the
// process that took it, so that a run that dies (killed, the power lost)
// leaves nothing that refuses the next one. Its file goes when the run ends.
class YayinKilidi {
public:
    explicit YayinKilidi(const Belge& belge) : yol_(kilit_yolu(belge)), klasor_(belge.klasor()), kilit_(yol_) {}

    // Takes the lock or refuses with a sentence (nothing changed then).
    void al()
    {
        if (!platform::klasore_yazilabilir_mi(klasor_))
            reddet(QStringLiteral("Belgenin klasörüne yazılamıyor, yayımlanamaz: %1").arg(QDir::toNativeSeparators(klasor_)));
        switch (kilit_.dene()) {
        case platform::DosyaKilidi::Sonuc::Alindi:
            eski_artigi_sil();
            return;
        case platform::DosyaKilidi::Sonuc::Tutuluyor:
            reddet(BASKA_YAYIN);
        case platform::DosyaKilidi::Sonuc::BaskaGirdi:
            reddet(baska_girdi());
        case platform::DosyaKilidi::Sonuc::Yazilamaz:
            reddet(QStringLiteral("Belgenin klasörüne yazılamıyor, yayımlanamaz: %1").arg(QDir::toNativeSeparators(klasor_)));
        case platform::DosyaKilidi::Sonuc::Erisilemez:
            // Whether a live run holds it cannot be told: its owner decides.
            reddet(QStringLiteral("Yayın kilidi açılamıyor, bu kullanıcının okuma izni yok: %1 (sahibi: %2). Kilidi "
                                  "bırakan yayın artık çalışmıyorsa bu dosya silinebilir; sonra yeniden deneyin.")
                       .arg(QDir::toNativeSeparators(yol_), platform::kullanici_adi(kilit_.sahip())));
        case platform::DosyaKilidi::Sonuc::Hata:
            break;
        }
        reddet(QStringLiteral("Yayın kilidi açılamadı: %1 (%2)")
                   .arg(QDir::toNativeSeparators(yol_), dosya::sistem_iletisi(kilit_.hata())));
    }

    // Whether the lock was taken; the reason is logged when it was not.
    bool dene()
    {
        try {
            al();
            return true;
        } catch (const YayinHatasi& h) {
            if (kilit_.tur() != platform::GirdiTuru::Yok || kilit_.hata() != 0)
                gunluk::uyari(QStringLiteral("Yarım kalan yayın temizlenmedi"), h.ileti());
            return false;
        }
    }

private:
    [[noreturn]] static void reddet(const QString& ileti) { throw YayinHatasi(GateResult{{std::nullopt, ileti}}); }

    // What stands at the lock's name, in a sentence naming it.
    QString baska_girdi() const
    {
        const QString yol = QDir::toNativeSeparators(yol_);
        if (kilit_.tur() != platform::GirdiTuru::Bag)
            return QStringLiteral("Yayın kilidinin adında bir %1 var, düz bir dosya değil; onu kaldırıp yeniden "
                                  "deneyin: %2")
                .arg(dosya::tur_adi(kilit_.tur()), yol);
        if (kilit_.bag_hedefi() == platform::GirdiTuru::Yok)
            return QStringLiteral("Yayın kilidinin adında hedefi olmayan bir sembolik bağlantı var; kilit bağlantı "
                                  "üzerinden açılmaz, onu kaldırıp yeniden deneyin: %1")
                .arg(yol);
        return QStringLiteral("Yayın kilidinin adında bir %1 gösteren sembolik bağlantı var; kilit bağlantı "
                              "üzerinden açılmaz, onu kaldırıp yeniden deneyin: %2")
            .arg(dosya::tur_adi(kilit_.bag_hedefi()), yol);
    }

    // A file that an earlier kind of lock left beside it while taking over
    // a stale lock; only a regular file is removed, never opened.
    void eski_artigi_sil() const
    {
        const QString artik = yol_ + QStringLiteral(".rmlock");
        if (platform::girdi_turu(artik) == platform::GirdiTuru::Dosya)
            QFile::remove(artik);
    }

    QString yol_, klasor_;
    platform::DosyaKilidi kilit_;
};

QStringList metinler(const Deger& l)
{
    QStringList s;
    if (l.is_array())
        for (const Deger& d : l)
            if (d.is_string())
                s << json::metin(d);
    return s;
}

Deger metin_listesi(const QStringList& l)
{
    Deger d = Deger::array();
    for (const QString& s : l)
        d.push_back(json::s(s));
    return d;
}

// Every file that a publication of revision `no` may write, by base name.
QStringList olasi_hedefler(const Belge& belge, int64_t no)
{
    QStringList l;
    for (const Hedef& h : hedefler(belge, nv::DILLER, true, no))
        l << QFileInfo(h.yol).fileName();
    l << QFileInfo(teslim_yolu(belge, no)).fileName() << QFileInfo(tkb_yolu(belge, no)).fileName();
    return l;
}

// The prefixes of the temporary files of the saves of the document file
// `yol` (the document and its backup copy), in the document's folder.
QStringList belge_gecici_onekleri(const QString& yol)
{
    return {dosya::gecici_onek(yol, GECICI_ONEK), dosya::gecici_onek(yol + QStringLiteral(".bak"), GECICI_ONEK)};
}

Deger niyet_kaydi(const Belge& belge, int64_t no, const QStringList& hedef_yollari)
{
    QStringList adlar, onekler;
    for (const QString& y : hedef_yollari) {
        adlar << QFileInfo(y).fileName();
        onekler << dosya::gecici_onek(y, GECICI_ONEK);
    }
    Deger d = Deger::object();
    d["bicim"] = json::s(NIYET_BICIMI);
    d["belge"] = json::s(QFileInfo(*belge.yol).fileName());
    d["revizyon"] = no;
    d["zaman"] = json::s(zaman::iso_simdi());
    d["hedefler"] = metin_listesi(adlar);
    d["gecici"] = metin_listesi(onekler);
    d["belge_gecici"] = metin_listesi(belge_gecici_onekleri(*belge.yol));
    return d;
}

// Removes the files in `klasor` whose names are one of `onekler` followed by
// a temporary file's random part and suffix; appends their names.
void gecicileri_sil(const QString& klasor, const QStringList& onekler, QStringList& silinen)
{
    if (onekler.isEmpty())
        return;
    const QStringList adlar = QDir(klasor).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& ad : adlar)
        for (const QString& onek : onekler) {
            bool eslesti = false;
            for (const QString& sonek : GECICI_SONEKLERI)
                eslesti = eslesti || dosya::gecici_mi(ad, onek, sonek);
            if (eslesti && QFile::remove(QDir(klasor).filePath(ad))) {
                silinen << ad;
                break;
            }
        }
}

// Base names of the files every publication record of `yayinlar` names; sets
// `bu_revizyon` when one of them is revision `no`.
void kayitli_dosyalar(const Deger& yayinlar, int64_t no, QSet<QString>& adlar, bool& bu_revizyon)
{
    if (!yayinlar.is_array())
        return;
    const auto ekle = [&](const Deger& girdi) {
        const Deger& d = json::alan(girdi, "dosya");
        if (d.is_string())
            adlar.insert(QFileInfo(json::metin(d)).fileName());
    };
    for (const Deger& k : yayinlar) {
        if (!k.is_object())
            continue;
        if (revizyon_numarasi(k) == no)
            bu_revizyon = true;
        const Deger& c = json::alan(k, "ciktilar");
        if (c.is_array())
            for (const Deger& g : c)
                ekle(g);
        ekle(json::alan(k, "teslim"));
        ekle(json::alan(k, "tkb"));
    }
}

// Clears away what an interrupted publication of the document left, when its
// intent record is there; the caller holds the publication lock. Removes the
// record's targets that no recorded revision holds (by the document in memory
// and in its file), the temporary files of its prefixes and the record, and
// logs them. A name the record gives is taken only when it is one that a
// publication of that revision may write. Returns the names removed.
QStringList temizle(const Belge& belge)
{
    QStringList silinen;
    const QString yk = yayin_klasoru(belge);
    const QString kayit_yolu = niyet_yolu(belge);
    // Cut off while the record itself was written.
    gecicileri_sil(belge.klasor(), {dosya::gecici_onek(kayit_yolu, GECICI_ONEK)}, silinen);
    const QFileInfo kayit_bilgisi(kayit_yolu);
    if (!kayit_bilgisi.exists() && !kayit_bilgisi.isSymLink())
        return silinen;

    // Only a plain file is read: a link, a pipe or a device at the name is no
    // record this program wrote (and reading a pipe would never return).
    Deger niyet;
    try {
        if (kayit_bilgisi.isFile() && !kayit_bilgisi.isSymLink())
            niyet = json::oku(dosya::oku(kayit_yolu));
    } catch (const std::exception&) {
        niyet = Deger();
    }
    const Deger& no_degeri = json::alan(niyet, "revizyon");
    if (!niyet.is_object() || json::alan(niyet, "bicim") != json::s(NIYET_BICIMI) ||
        !no_degeri.is_number_integer()) {
        // Not a record this program wrote: it names nothing to trust.
        QFile::remove(kayit_yolu);
        gunluk::uyari(QStringLiteral("Yarım kalan yayın kaydı okunamadı, silindi"), kayit_bilgisi.fileName());
        return silinen;
    }
    const int64_t no = no_degeri.get<int64_t>();

    // The records of the document whose run it was: this one, or another
    // file of the same name in file names (its targets are the same).
    const QString kayit_belgesi = json::metne(json::alan(niyet, "belge"));
    const bool bu_belge = kayit_belgesi == QFileInfo(*belge.yol).fileName();
    const QString belge_dosyasi = bu_belge ? *belge.yol : QDir(belge.klasor()).filePath(kayit_belgesi);
    // This document's own records count too, in memory and in its file,
    // whatever document the record names: its targets have the same names.
    QSet<QString> kayitli;
    bool bu_revizyon = false;
    kayitli_dosyalar(belge.yayinlar, no, kayitli, bu_revizyon);
    bool dosya_okundu = !kayit_belgesi.isEmpty() && kayit_belgesi == QFileInfo(kayit_belgesi).fileName() &&
                        kayit_belgesi != QLatin1String("..") && QFileInfo(belge_dosyasi).isFile();
    try {
        if (dosya_okundu)
            kayitli_dosyalar(json::alan(json::oku(dosya::oku(belge_dosyasi)), "yayinlar"), no, kayitli, bu_revizyon);
        if (dosya_okundu && !bu_belge)
            kayitli_dosyalar(json::alan(json::oku(dosya::oku(*belge.yol)), "yayinlar"), no, kayitli, bu_revizyon);
    } catch (const std::exception&) {
        dosya_okundu = false;
    }

    const QStringList olasi = olasi_hedefler(belge, no);
    QStringList onekler;
    for (const QString& ad : olasi)
        onekler << dosya::gecici_onek(ad, GECICI_ONEK);
    QStringList yayin_onekleri, belge_onekleri;
    for (const QString& o : metinler(json::alan(niyet, "gecici")))
        if (onekler.contains(o))
            yayin_onekleri << o;
    for (const QString& o : metinler(json::alan(niyet, "belge_gecici")))
        if (dosya_okundu && belge_gecici_onekleri(belge_dosyasi).contains(o))
            belge_onekleri << o;
    gecicileri_sil(yk, yayin_onekleri, silinen);
    gecicileri_sil(belge.klasor(), belge_onekleri, silinen);

    // Without the document file it is unknown which revisions are recorded:
    // the targets and the record stay for a later run.
    if (!dosya_okundu) {
        gunluk::uyari(QStringLiteral("Yarım kalan yayın temizlenemedi (belge dosyası okunamadı)"), kayit_belgesi);
        return silinen;
    }
    if (!bu_revizyon)
        for (const QString& ad : metinler(json::alan(niyet, "hedefler"))) {
            if (!olasi.contains(ad) || kayitli.contains(ad))
                continue;
            const QString yol = QDir(yk).filePath(ad);
            const QFileInfo f(yol);
            if ((f.isSymLink() || f.isFile()) && QFile::remove(yol))
                silinen << ad;
        }
    QFile::remove(kayit_yolu);
    gunluk::bilgi(QStringLiteral("Yarım kalan yayın temizlendi"),
                  kayit_belgesi + QStringLiteral(" · ") + belge::revizyon_adi(no) +
                      QStringLiteral(" · ") +
                      (silinen.isEmpty() ? QStringLiteral("silinen dosya yok") : silinen.join(QStringLiteral(", "))));
    return silinen;
}

QString ad(const QString& yol) { return QFileInfo(yol).fileName(); }

// Something at the path: a file, a folder, or a link (even a dangling one).
bool var_mi(const QString& yol)
{
    const QFileInfo f(yol);
    return f.exists() || f.isSymLink();
}

const Deger& baglari(const Deger& b)
{
    static const Deger bos = Deger::array();
    const Deger& l = json::alan(b, "baglar");
    return l.is_array() ? l : bos;
}

bool turu(const Deger& d, const char* tur) { return json::alan(d, "tur") == tur; }

// The trimmed, non-empty change notes in the order given.
Deger notlar(const Deger& not_)
{
    Deger n = Deger::object();
    if (not_.is_object())
        for (auto it = not_.begin(); it != not_.end(); ++it) {
            const QString t = metin::kirp(json::metne(it.value()));
            if (!t.isEmpty())
                n[it.key()] = json::s(t);
        }
    return n;
}

// The attachment entries: every report PDF found, with its project identifier
// and, when it belongs to the report, the result summary beside it.
Deger ek_girdileri(const Belge& belge)
{
    Deger ekler = Deger::array();
    belge.bloklar.her_biri([&](const Deger& b) {
        if (!turu(b, "ek"))
            return;
        for (const Deger& bag : baglari(b)) {
            if (!turu(bag, "rapor"))
                continue;
            const auto yol = kaynak::ek_bul(belge, bag);
            if (!yol)
                continue;
            const QString ozet = kaynak::ek_oku(*yol)->ozet;
            std::optional<Deger> sonuc_ozeti;
            const Deger s = vemko_bag::oku(*yol);
            const QString pdf_kimligi = pelko_bag::pdf_kimligi(*yol);
            if (json::alan(s, "durum") == json::s(vemko_bag::TAMAM)) {
                const QString ozet_yolu = json::metne(json::alan(s, "yol"));
                sonuc_ozeti = dosya_girdisi(ad(ozet_yolu), kaynak::ek_oku(ozet_yolu)->ozet);
            }
            ekler.push_back(ek_girdisi(json::metne(json::alan(b, "kimlik")), ad(*yol), ozet, pdf_kimligi, sonuc_ozeti));
        }
    });
    return ekler;
}

// The image entries: every image link that resolves to a file that can be
// placed (a picture that cannot be read is printed as not found, and the gate
// has refused it unless it changed since).
Deger resim_girdileri(const Belge& belge)
{
    durak("resimlerden_once");
    Deger resimler = Deger::array();
    belge.bloklar.her_biri([&](const Deger& b) {
        if (!turu(b, "resim"))
            return;
        for (const Deger& bag : baglari(b)) {
            if (!turu(bag, "parca"))
                continue;
            const Deger r = kaynak::resim_coz(belge, bag);
            const QString yol = json::metne(json::alan(r, "yol"));
            if (yol.isEmpty() || !resim_sorunu(yol).isEmpty())
                continue;
            resimler.push_back(resim_girdisi(json::metne(json::alan(b, "kimlik")), bag, ad(yol),
                                             json::metne(json::alan(r, "durum")), sha256(yol)));
        }
    });
    return resimler;
}

// Refuses an output written with a picture or attachment in it that could
// not be placed (its report lists them under "bulunamayan"): the gate found
// them all, so the file changed or broke after it. Nothing is released with
// a hole; the publication rolls back.
void eksiksiz_mi(const QString& yol, const Deger& rapor)
{
    const QStringList eksik = metinler(json::alan(rapor, "bulunamayan"));
    if (eksik.isEmpty())
        return;
    throw belge::BelgeHatasi(ad(yol) + QStringLiteral(" yazılırken şu resim ya da ekler konamadı: ") +
                             eksik.join(QStringLiteral(", ")) +
                             QStringLiteral(". Dosyaları yayın denetiminden sonra değişmiş ya da bozulmuş; "
                                            "düzeltip yeniden yayımlayın, bu yayın geri alındı."));
}

}  // namespace

PublicationRecord& yayimla(Belge& belge, const sozluk::Sozluk& sozluk, const Yazicilar& yazicilar,
                           const QStringList& diller, const Deger& adlar, const Deger& not_, bool docx,
                           const QString& tarih)
{
    if (!belge.yol || belge.yol->isEmpty())
        throw belge::BelgeHatasi(QStringLiteral("Yayımlamadan önce belgeyi kaydedin."));

    // The document's languages, in its order, that were asked for.
    QStringList yayin_dilleri;
    for (const QString& dil : belge.dil_listesi())
        if (diller.contains(dil) && !yayin_dilleri.contains(dil))
            yayin_dilleri << dil;
    const Deger notlar_ = notlar(not_);

    // One publication of a document at a time, to its end; what a run cut off
    // earlier left goes first. Taken before anything costly: a refusal here
    // reads no attachment.
    YayinKilidi kilit(belge);
    kilit.al();
    temizle(belge);

    // Every attachment is read once for the whole publication, from the gate
    // to the pages appended: the record's digest, the cover's summary and
    // the output all hold the same bytes, and a file swapped meanwhile is
    // never read.
    const kaynak::EkKapsami ek_kapsami;
    GateResult sorunlar = kapi(belge, sozluk, yayin_dilleri, adlar, notlar_);
    if (!sorunlar.empty())
        throw YayinHatasi(std::move(sorunlar));

    // Nothing published is overwritten.
    const QList<Hedef> hedefler_ = hedefler(belge, yayin_dilleri, docx);
    const bool teslim_var = !json::bos_mu(belge.karvo);
    const bool tkb_var = belge.tur == sivren_bag::TUR;
    QStringList mevcut;
    for (const Hedef& h : hedefler_)
        if (var_mi(h.yol))
            mevcut << ad(h.yol);
    if (teslim_var && var_mi(teslim_yolu(belge)))
        mevcut << ad(teslim_yolu(belge));
    if (tkb_var && var_mi(tkb_yolu(belge)))
        mevcut << ad(tkb_yolu(belge));
    if (!mevcut.isEmpty()) {
        GateResult s;
        for (const QString& m : mevcut)
            s.emplace_back(std::nullopt, QStringLiteral("Yayın dosyası zaten var, üzerine yazılmaz: ") + m);
        throw YayinHatasi(std::move(s));
    }

    // The intent record, before the first write (the save of unsaved changes
    // included); any failure from here on removes it again.
    const int64_t no = belge.sonraki_revizyon();
    QStringList hedef_yollari;
    for (const Hedef& h : hedefler_)
        hedef_yollari << h.yol;
    if (teslim_var)
        hedef_yollari << teslim_yolu(belge, no);
    if (tkb_var)
        hedef_yollari << tkb_yolu(belge, no);
    const QString niyet = niyet_yolu(belge);
    dosya::atomik_yaz(niyet, json::yaz_bayt(niyet_kaydi(belge, no, hedef_yollari)), GECICI_ONEK);

    PublicationRecord kayit;
    try {
        if (belge.degisti_mi)
            belge.kaydet();

        KayitGirdisi girdi;
        girdi.diller = yayin_dilleri;
        girdi.notlar = notlar_;
        girdi.adlar = adlar;
        girdi.tarih = tarih.isEmpty() ? belge::bugun() : tarih;
        girdi.zaman = _simdi();
        girdi.ekler = ek_girdileri(belge);
        girdi.resimler = resim_girdileri(belge);
        kayit = kayit_olustur(belge, girdi);
    } catch (...) {
        QFile::remove(niyet);
        throw;
    }

    QStringList yazilanlar;
    bool eklendi = false;
    try {
        durak("ilk_hedeften_once");
        const auto klasor_kur = [](const Hedef& h) {
            const QString klasor = QFileInfo(h.yol).absolutePath();
            if (!QDir().mkpath(klasor))
                throw dosya::DosyaHatasi(dosya::DosyaHatasi::Tur::Genel, klasor,
                                         QStringLiteral("Yayın klasörü oluşturulamadı: %1").arg(klasor));
        };
        // The PDFs of several languages at once when the writers can.
        std::map<QString, Deger> pdf_raporlari;
        QList<QPair<QString, QString>> pdf_hedefleri;
        for (const Hedef& h : hedefler_)
            if (h.tur == QLatin1String("pdf"))
                pdf_hedefleri.append({h.dil, h.yol});
        if (yazicilar.pdf_diller && pdf_hedefleri.size() > 1) {
            for (const Hedef& h : hedefler_)
                if (h.tur == QLatin1String("pdf")) {
                    klasor_kur(h);
                    yazilanlar << h.yol;
                }
            const std::vector<Deger> r = yazicilar.pdf_diller(belge, pdf_hedefleri, sozluk, &kayit);
            for (qsizetype i = 0; i < pdf_hedefleri.size() && i < qsizetype(r.size()); ++i)
                pdf_raporlari[pdf_hedefleri[i].second] = r[size_t(i)];
        }
        QString onceki_dil;
        for (const Hedef& h : hedefler_) {
            if (!onceki_dil.isEmpty() && h.dil != onceki_dil)
                durak("diller_arasinda");
            onceki_dil = h.dil;
            const bool pdf = h.tur == QLatin1String("pdf");
            const auto hazir = pdf ? pdf_raporlari.find(h.yol) : pdf_raporlari.end();
            Deger rapor;
            if (hazir != pdf_raporlari.end()) {
                rapor = hazir->second;
            } else {
                klasor_kur(h);
                // Step 5 found nothing here, so whatever is here now is this
                // publication's, even a file its writer left behind when failing.
                yazilanlar << h.yol;
                const Yazicilar::Yazici& yazici = pdf ? yazicilar.pdf : yazicilar.docx;
                if (!yazici)
                    throw belge::BelgeHatasi(QStringLiteral("Yayın için %1 yazıcısı verilmedi.")
                                                 .arg(pdf ? QStringLiteral("PDF") : QStringLiteral("Word")));
                rapor = yazici(belge, h.dil, h.yol, sozluk, &kayit);
            }
            eksiksiz_mi(h.yol, rapor);
            kayit["ciktilar"].push_back(cikti_girdisi(ad(h.yol), h.dil, h.tur, sha256(h.yol), QFileInfo(h.yol).size(),
                                                      pdf ? std::optional<Deger>(rapor) : std::nullopt));
        }

        if (teslim_var) {
            kayit["belge_bilgisi"] = belge_bilgisi(belge.karvo);
            const QString yol = teslim_yolu(belge, no);
            const QString ozet = karvo_bag::teslim_yaz(karvo_bag::teslim_verisi(belge, kayit), yol);
            yazilanlar << yol;
            kayit["teslim"] = dosya_girdisi(KLASOR + QLatin1Char('/') + ad(yol), ozet);
        }

        if (tkb_var) {
            const QString yol = tkb_yolu(belge, no);
            Deger ozel = Deger::object();
            for (const QString& dil : yayin_dilleri)
                ozel[json::s(dil)] = baglam(belge, dil, &kayit).ozel;
            const Deger veri = sivren_bag::veri(gorunum(belge, kayit), kayit, sozluk, ozel);
            const QString ozet = sivren_bag::yaz(veri, yol);
            yazilanlar << yol;
            kayit["tkb"] = dosya_girdisi(KLASOR + QLatin1Char('/') + ad(yol), ozet);
        }

        durak("kayittan_once");
        belge.yayinlar.push_back(std::move(kayit));
        eklendi = true;
        belge.kaydet();
    } catch (...) {
        if (eklendi && belge.yayinlar.is_array() && !belge.yayinlar.empty())
            belge.yayinlar.erase(belge.yayinlar.size() - 1);
        bool hepsi = true;
        for (const QString& yol : yazilanlar)
            if (!QFile::remove(yol) && (QFileInfo::exists(yol) || QFileInfo(yol).isSymLink()))
                hepsi = false;
        // A file that would not go is still named for the next run to clear.
        if (hepsi)
            QFile::remove(niyet);
        throw;
    }
    durak("kayittan_sonra");
    QFile::remove(niyet);
    return belge.yayinlar.back();
}

QStringList yarim_kalani_temizle(const Belge& belge)
{
    if (!belge.yol || belge.yol->isEmpty())
        return {};
    try {
        // A publication running now is left alone, and so is a lock that
        // cannot be taken at all (the reason is logged).
        YayinKilidi kilit(belge);
        if (!kilit.dene())
            return {};
        return temizle(belge);
    } catch (const std::exception& e) {
        gunluk::hata(QStringLiteral("Yarım kalan yayın temizlenemedi"), &e);
        return {};
    }
}

namespace test {
void durak_ayarla(std::function<void(const QString& nokta)> f) { durak_kancasi() = std::move(f); }
}  // namespace test

}  // namespace nv::yayin
