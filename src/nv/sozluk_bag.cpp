/*
 * Finds the family folder, loads the component from it and turns its C functions into calls with
 * Qt and JSON values. An operation looks up its symbol with adres, passes UTF-8 texts with their
 * byte lengths, and runs the reply through sonuc, often by way of metin_sonucu, json_sonucu or
 * liste_sonucu, where error codes become AileHatasi. One process-wide Durum holds the component,
 * the facade built on it and the remembered choices. modul() and sozluk() fill it on first use,
 * and test::sifirla clears it so that changed test settings can take effect.
 */
#include "nv/sozluk_bag.h"

#include <QDir>
#include <QFileInfo>

#include "aile_sozluk.h"
#include "nv/bilesen.h"
#include "nv/nv.h"
#include "nv/platform.h"
#include "nv/sozluk.h"

#ifndef NV_AILE_GELISTIRME
// Used when the build does not define the development folder itself, so that GELISTIRME_VARSAYILAN
// below still compiles.
#define NV_AILE_GELISTIRME ""
#endif

namespace nv::sozluk_bag {

const QStringList SOZLESME{
    QStringLiteral("kucuk"),         QStringLiteral("terimler"),         QStringLiteral("kapak_alanlari"),
    QStringLiteral("blok_denetimi"), QStringLiteral("belge_denetimi"),   QStringLiteral("kapak_degeri"),
    QStringLiteral("oku"),           QStringLiteral("kullanilmayanlar"), QStringLiteral("UYARI_DUZEYLERI"),
    QStringLiteral("GORUNUMLER"),    QStringLiteral("KIMLIK"),           QStringLiteral("birimler"),
    QStringLiteral("birim_bul"),     QStringLiteral("birim_yazimi"),
};

const QStringList DOSYALAR{QStringLiteral("terimler.json"), QStringLiteral("kapak_alanlari.json"),
                           QStringLiteral("blok_bicimi.json"), QStringLiteral("birimler.json")};

const QString BILESEN_DOSYASI = QStringLiteral("aile_sozluk") + bilesen::EK;

const QString GELISTIRME_VARSAYILAN = QString::fromUtf8(NV_AILE_GELISTIRME);

namespace {

using Tur = AileHatasi::Tur;

// Process-wide state of the link.
struct Durum {
    std::optional<QString> gelistirme;  // read once, when first needed
    // Declared before the facade, which keeps a plain pointer to it: members are destroyed in
    // reverse order, so the facade goes first.
    std::unique_ptr<Modul> modul;
    // Set by birim_en after a failed lookup and cleared by test::sifirla.
    bool birim_yok = false;
    std::unique_ptr<sozluk::Sozluk> sozluk;
    // Test seams.
    std::optional<QString> bilesen_yolu;
    std::optional<bool> derlenmis;
};

// The state is built at the first call, so it does not depend on the order in which the globals of
// different source files are set up.
Durum& durum()
{
    static Durum d;
    return d;
}

// A code not listed becomes Tur::Diger, the one kind that birim_en passes on to its caller.
// AILE_TAMAM does not get here, since sonuc tests for it first.
Tur turu(int kod)
{
    switch (kod) {
    case AILE_HATA_GIRDI_CIKTI:
        return Tur::GirdiCikti;
    case AILE_HATA_GECERSIZ_DEGER:
        return Tur::GecersizDeger;
    case AILE_HATA_ANAHTAR_YOK:
        return Tur::AnahtarYok;
    case AILE_HATA_AD_YOK:
        return Tur::AdYok;
    default:
        return Tur::Diger;
    }
}

QByteArray utf8(const QString& s) { return s.toUtf8(); }

// Decodes a text of the component, keeping a leading U+FEFF.
QString coz(const QByteArray& b) { return json::q(b.toStdString()); }

// Compact JSON with non-ASCII letters left as they are. Invalid UTF-8 in a text is replaced by
// U+FFFD, where the default handler would throw.
std::string json_metni(const Deger& d) { return d.dump(-1, ' ', false, Deger::error_handler_t::replace); }

// For a family folder /x/aile this gives /x/aile/betikler/ and the component's file name; modul()
// goes the opposite way when a test sets the file.
QString bilesen_yolu(const QString& klasor)
{
    return QDir(klasor).filePath(QStringLiteral("betikler/") + BILESEN_DOSYASI);
}

}  // namespace

bool derlenmis_mi()
{
    const auto& d = durum().derlenmis;
    return d ? *d : nv::DERLENMIS;
}

// ---------------------------------------------------------------- Modul

Modul::Modul(const QString& yol, const QString& klasor) : yol_(yol), klasor_(klasor)
{
    QString hata;
    kutuphane_ = bilesen::Kutuphane::yukle(yol, &hata);
    if (!kutuphane_)
        throw AileHatasi(Tur::Diger, QStringLiteral("Aile sözlüğü yüklenemedi: %1 (%2)").arg(yol, hata));
    // ~Modul does not run for an object whose constructor threw, so a failed set-up unloads the
    // library here before the error goes on.
    try {
        // The release function is registered before the set-up call, because the reply to that
        // call already goes through al in sonuc.
        kutuphane_->birakici(reinterpret_cast<aile_sozluk_birak_t>(adres(AILE_SOZLUK_BIRAK)));
        const auto kur = reinterpret_cast<aile_sozluk_kur_t>(adres(AILE_SOZLUK_KUR));
        const QByteArray k = utf8(klasor);
        Cevap c;
        const int tur = kur(k.constData(), static_cast<std::size_t>(k.size()), &c.metin, &c.uzunluk);
        // Called for the error check: a failing code throws, and the returned bytes are dropped.
        sonuc(AILE_SOZLUK_KUR, tur, c);
    } catch (...) {
        kutuphane_->bosalt();
        throw;
    }
}

// Defined here because the header just forward declares bilesen::Kutuphane, and unique_ptr needs
// the complete type to delete it.
Modul::~Modul() = default;

// Serves functions and data alike: operations cast the address to their function type, veri reads
// characters at it.
void* Modul::adres(const char* ad) const
{
    void* a = kutuphane_->ara(ad);
    if (!a)
        throw AileHatasi(Tur::AdYok,
                         QStringLiteral("Aile sözlüğü bileşeninde '%1' yok: %2").arg(QString::fromUtf8(ad), yol_));
    return a;
}

// Asks through adres and turns its missing-name error into false, so a caller can test for a name
// without handling exceptions.
bool Modul::sunar(const QString& ad) const
{
    try {
        return adres(ad.toUtf8().constData()) != nullptr;
    } catch (const AileHatasi&) {
        return false;
    }
}

QByteArray Modul::sonuc(const char* ad, int tur, const Cevap& c) const
{
    // The text is taken before the code is tested, so that an error's message goes through al just
    // as a result does.
    const QByteArray b = kutuphane_->al(c.metin, c.uzunluk);
    if (tur != AILE_TAMAM) {
        QString ileti = QString::fromUtf8(b);
        // An error without a text of its own still gets a message naming the operation.
        if (ileti.isEmpty())
            ileti = QStringLiteral("Aile sözlüğünün '%1' işlemi başarısız oldu.").arg(QString::fromUtf8(ad));
        throw AileHatasi(turu(tur), ileti);
    }
    return b;
}

QByteArray Modul::metin_sonucu(const char* ad, int tur, const Cevap& c) const
{
    // A null pointer with a success code means no result and is an error; a non-null text of
    // length 0 passes as an empty result. With a failing code the pointer is not judged here, so
    // sonuc can report the component's own error.
    if (tur == AILE_TAMAM && !c.metin)
        throw AileHatasi(Tur::GecersizDeger,
                         QStringLiteral("Aile sözlüğünün '%1' işlemi sonuç vermedi.").arg(QString::fromUtf8(ad)));
    return sonuc(ad, tur, c);
}

Deger Modul::json_sonucu(const char* ad, int tur, const Cevap& c) const
{
    const QByteArray b = metin_sonucu(ad, tur, c);
    try {
        // Text that is not valid JSON is reported as an invalid value, so callers have one
        // exception type to handle for the component's replies.
        return json::oku(b);
    } catch (const json::OkumaHatasi& h) {
        throw AileHatasi(Tur::GecersizDeger, QStringLiteral("Aile sözlüğünün '%1' sonucu okunamadı: %2")
                                                 .arg(QString::fromUtf8(ad), QString::fromUtf8(h.what())));
    }
}

QStringList Modul::liste_sonucu(const char* ad, int tur, const Cevap& c) const
{
    const Deger d = json_sonucu(ad, tur, c);
    // Built in one place for both failures below: a result that is no list, and a list with an
    // element that is no text.
    const auto gecersiz = [ad] {
        return AileHatasi(
            Tur::GecersizDeger,
            QStringLiteral("Aile sözlüğünün '%1' sonucu bir metin listesi değil.").arg(QString::fromUtf8(ad)));
    };
    if (!d.is_array())
        throw gecersiz();
    QStringList l;
    // One wrong element rejects the whole list: ["a", 1] throws and does not return just "a". An
    // empty list is a valid result.
    for (const Deger& e : d) {
        if (!e.is_string())
            throw gecersiz();
        l.append(json::q(e.get<std::string>()));
    }
    return l;
}

namespace {
// The two overloads let QByteArray and std::string arguments pass their byte length in the same
// way.
std::size_t boy(const QByteArray& b) { return static_cast<std::size_t>(b.size()); }
std::size_t boy(const std::string& s) { return s.size(); }
}  // namespace

QString Modul::kucuk(const QString& metin) const
{
    const auto f = reinterpret_cast<aile_kucuk_t>(adres("kucuk"));
    const QByteArray m = utf8(metin);
    Cevap c;
    const int tur = f(m.constData(), boy(m), &c.metin, &c.uzunluk);
    // coz is used in place of QString::fromUtf8, which would drop a leading U+FEFF and so change
    // the text's length.
    return coz(metin_sonucu("kucuk", tur, c));
}

Deger Modul::terimler() const
{
    const auto f = reinterpret_cast<aile_terimler_t>(adres("terimler"));
    Cevap c;
    const int tur = f(&c.metin, &c.uzunluk);
    return json_sonucu("terimler", tur, c);
}

Deger Modul::kapak_alanlari() const
{
    const auto f = reinterpret_cast<aile_kapak_alanlari_t>(adres("kapak_alanlari"));
    Cevap c;
    const int tur = f(&c.metin, &c.uzunluk);
    return json_sonucu("kapak_alanlari", tur, c);
}

QStringList Modul::blok_denetimi(const Deger& blok, const Deger& kapak_anahtarlari, const Deger& terim_adlari,
                                 const Deger& bicim) const
{
    const auto f = reinterpret_cast<aile_blok_denetimi_t>(adres("blok_denetimi"));
    // Named variables keep the four buffers alive until the component returns; pointers into
    // temporaries would dangle before the call. The same holds for the other operations that pass
    // JSON.
    const std::string b = json_metni(blok), k = json_metni(kapak_anahtarlari), t = json_metni(terim_adlari),
                      bi = json_metni(bicim);
    Cevap c;
    const int tur = f(b.c_str(), boy(b), k.c_str(), boy(k), t.c_str(), boy(t), bi.c_str(), boy(bi), &c.metin,
                      &c.uzunluk);
    return liste_sonucu("blok_denetimi", tur, c);
}

QStringList Modul::belge_denetimi(const Deger& veri, const Deger& kapak_anahtarlari, const Deger& terim_adlari,
                                  const Deger& bicim) const
{
    const auto f = reinterpret_cast<aile_belge_denetimi_t>(adres("belge_denetimi"));
    // The document is serialized anew at each call, together with the name lists and the block
    // format, so the component sees its present state.
    const std::string v = json_metni(veri), k = json_metni(kapak_anahtarlari), t = json_metni(terim_adlari),
                      bi = json_metni(bicim);
    Cevap c;
    const int tur = f(v.c_str(), boy(v), k.c_str(), boy(k), t.c_str(), boy(t), bi.c_str(), boy(bi), &c.metin,
                      &c.uzunluk);
    return liste_sonucu("belge_denetimi", tur, c);
}

QString Modul::kapak_degeri(const Deger& deger, const QString& dil) const
{
    const auto f = reinterpret_cast<aile_kapak_degeri_t>(adres("kapak_degeri"));
    // A stored null crosses as the four bytes "null", not as a null pointer or an empty text.
    const std::string d = json_metni(deger);
    const QByteArray l = utf8(dil);
    Cevap c;
    const int tur = f(d.c_str(), boy(d), l.constData(), boy(l), &c.metin, &c.uzunluk);
    return coz(metin_sonucu("kapak_degeri", tur, c));
}

Deger Modul::oku(const QString& dosya_adi) const
{
    const auto f = reinterpret_cast<aile_oku_t>(adres("oku"));
    // Just the file name crosses here; the family folder was given to the component once, in the
    // constructor.
    const QByteArray a = utf8(dosya_adi);
    Cevap c;
    const int tur = f(a.constData(), boy(a), &c.metin, &c.uzunluk);
    return json_sonucu("oku", tur, c);
}

Deger Modul::kullanilmayanlar(const Deger& veri) const
{
    const auto f = reinterpret_cast<aile_kullanilmayanlar_t>(adres("kullanilmayanlar"));
    const std::string v = json_metni(veri);
    Cevap c;
    const int tur = f(v.c_str(), boy(v), &c.metin, &c.uzunluk);
    return json_sonucu("kullanilmayanlar", tur, c);
}

Deger Modul::birimler() const
{
    const auto f = reinterpret_cast<aile_birimler_t>(adres("birimler"));
    Cevap c;
    const int tur = f(&c.metin, &c.uzunluk);
    return json_sonucu("birimler", tur, c);
}

Deger Modul::birim_bul(const QString& yazim) const
{
    const auto f = reinterpret_cast<aile_birim_bul_t>(adres("birim_bul"));
    const QByteArray y = utf8(yazim);
    Cevap c;
    const int tur = f(y.constData(), boy(y), &c.metin, &c.uzunluk);
    // An unknown unit must come back as the JSON text null; a null pointer would throw in
    // metin_sonucu instead.
    return json_sonucu("birim_bul", tur, c);
}

QString Modul::birim_yazimi(const QString& yazim, const QString& dil) const
{
    const auto f = reinterpret_cast<aile_birim_yazimi_t>(adres("birim_yazimi"));
    const QByteArray y = utf8(yazim), l = utf8(dil);
    Cevap c;
    const int tur = f(y.constData(), boy(y), l.constData(), boy(l), &c.metin, &c.uzunluk);
    return coz(metin_sonucu("birim_yazimi", tur, c));
}

QString Modul::veri(const QString& ad) const
{
    // The symbol's address is itself taken as the start of the text, so the name must stand for a
    // zero-terminated character array, not for a pointer to one or a function.
    return QString::fromUtf8(static_cast<const char*>(adres(ad.toUtf8().constData())));
}

// ---------------------------------------------------------------- the link

QString paket_kopyasi() { return QDir(platform::program_klasoru()).filePath(QStringLiteral("veri/aile")); }

QString gelistirme()
{
    auto& g = durum().gelistirme;
    // The choice is kept even when the environment changes later; test::sifirla makes the next
    // call read it again.
    if (!g) {
        const QString ortam = platform::ortam("TS_NUVEL_AILE");
        g = ortam.isEmpty() ? GELISTIRME_VARSAYILAN : ortam;
    }
    return *g;
}

QString aile_klasoru()
{
    if (derlenmis_mi())
        return paket_kopyasi();
    // The development folder counts when the component file is really in it; otherwise the
    // packaged copy is used, as in the packaged program.
    const QString g = gelistirme();
    return !g.isEmpty() && bilesen::dosya_mi(bilesen_yolu(g)) ? g : paket_kopyasi();
}

Modul& modul()
{
    Durum& d = durum();
    // Once loaded, the component is returned before any path is looked at, so a test must call
    // sifirla for a new path or a new derlenmis value to matter here.
    if (d.modul)
        return *d.modul;
    QString yol, klasor;
    if (d.bilesen_yolu) {
        yol = *d.bilesen_yolu;
        // Two steps up from the file: /x/aile/betikler/f gives /x/aile/betikler, then /x/aile.
        klasor = QFileInfo(QFileInfo(yol).absolutePath()).absolutePath();
    } else {
        klasor = aile_klasoru();
        yol = bilesen_yolu(klasor);
    }
    const QFileInfo bilgi(yol);
    if (!bilgi.isFile())
        throw AileBulunamadi(yol);
    // The constructor is private and open to this function as a friend, which std::make_unique is
    // not. If it throws, d.modul stays empty and the next call tries again.
    d.modul.reset(new Modul(bilgi.absoluteFilePath(), QDir(klasor).absolutePath()));
    return *d.modul;
}

Deger surumler()
{
    Modul& m = modul();
    Deger sonuc = Deger::object();
    for (const QString& ad : DOSYALAR) {
        const Deger d = m.oku(ad);
        if (!d.is_object())
            throw AileHatasi(Tur::GecersizDeger, QStringLiteral("Sözlük dosyası bir JSON nesnesi değil: ") + ad);
        // A file without "surum" still gets its entry, with null as the value.
        sonuc[json::s(ad)] = d.value("surum", Deger());
    }
    return sonuc;
}

std::optional<QString> birim_en(const QString& yazim)
{
    Durum& d = durum();
    if (d.birim_yok)
        return std::nullopt;
    Deger kayit;
    try {
        kayit = modul().birim_bul(yazim);
    } catch (const AileHatasi& h) {
        // Tur::Diger, which includes a library that would not load, goes to the caller and is not
        // remembered. The other kinds, a missing component file among them, end the lookups until
        // test::sifirla.
        if (h.tur() == Tur::Diger)
            throw;
        d.birim_yok = true;
        return std::nullopt;
    }
    // An unknown unit gives none for this call alone and leaves birim_yok unset, so other units
    // are still looked up.
    if (!kayit.is_object() || kayit.empty())
        return std::nullopt;
    const auto it = kayit.find("en");
    if (it == kayit.end() || !it->is_string() || it->get<std::string>().empty())
        return std::nullopt;
    return json::q(it->get<std::string>());
}

const sozluk::Sozluk& sozluk()
{
    Durum& d = durum();
    // The facade's constructor calls modul() and so may load the component as well. If it throws,
    // nothing is stored and the next call starts over.
    if (!d.sozluk)
        d.sozluk = std::make_unique<sozluk::Sozluk>();
    return *d.sozluk;
}

namespace test {

void sifirla()
{
    Durum& d = durum();
    // The facade goes before the component because it holds a pointer to it.
    d.sozluk.reset();
    // The component's library stays mapped (QLibrary does not unload on
    // destruction), so functions taken from it elsewhere stay callable.
    d.modul.reset();
    d.birim_yok = false;
    // The test's own component path and derlenmis value are left in place, so they apply to the
    // next load.
    d.gelistirme.reset();
}

void bilesen_yolu(const std::optional<QString>& yol) { durum().bilesen_yolu = yol; }

void derlenmis(const std::optional<bool>& deger) { durum().derlenmis = deger; }

}  // namespace test

}  // namespace nv::sozluk_bag
