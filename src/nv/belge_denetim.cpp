// What a document lacks before it is printed or published: missing
// translations, cover values in a language, the document check and the
// assessment of a calculation report.
#include <QRegularExpression>
#include <QSet>

#include <mutex>
#include <string>

#include "nv/belge.h"
#include "nv/metin.h"
#include "nv/sozluk.h"
#include "nv/sozluk_bag.h"

namespace nv::belge {

const QStringList TURLER{QStringLiteral("teknik_sartname"), QStringLiteral("kullanim_kilavuzu"),
                         QStringLiteral("test_raporu"), QStringLiteral("genel_tanim"), QStringLiteral("hesap_raporu")};
const QStringList SONUCLAR{QStringLiteral("uygun"), QStringLiteral("kosullu"), QStringLiteral("uygun_degil")};
const QString BLOK_SORUNU = QStringLiteral("^blok (b[0-9a-z]{8})\\b");

namespace {

// Whether a block's own text is missing in a language. An absent or empty text
// counts as an empty {tr, en} object; plain text (a damaged file) belongs to no
// language and is never missing.
bool metni_eksik(const Deger& b, const QString& dil)
{
    const Deger* m = json::bul(b, "metin");
    if (!m || json::bos_mu(*m))
        return true;
    if (m->is_object())
        return cevirisi_eksik(*m, dil);
    return !m->is_string();
}

// BLOK_SORUNU as it is matched. Its closing \b means: the text ends after the
// identifier or the next character is not a letter, a digit or an underscore,
// letters and digits of every script counting. PCRE2's Unicode \b does not
// hold still across versions (from 10.43 it also takes combining marks and
// connector punctuation as word characters), so the boundary is spelled out:
// a combining mark right after the identifier ends it.
const QRegularExpression& blok_sorunu()
{
    static const QRegularExpression r(QStringLiteral("^blok (b[0-9a-z]{8})(?![\\p{L}\\p{N}_])"));
    return r;
}

}  // namespace

bool cevirisi_eksik(const Deger& d, const QString& dil)
{
    if (!d.is_object())
        return false;
    const auto it = d.find(json::s(dil));
    if (it == d.end() || json::bos_mu(*it))
        return true;
    if (!it->is_string())
        return false;
    return metin::kirp(json::q(it->get<std::string>())).isEmpty();
}

bool _tablo_eksik(const Deger& b, const QString& dil)
{
    const Deger* tur_ = json::bul(b, "tur");
    if (!tur_ || *tur_ != "tablo")
        return false;
    if (const Deger* sutunlar = json::bul(b, "sutunlar"); sutunlar && sutunlar->is_array())
        for (const Deger& h : *sutunlar)
            if (cevirisi_eksik(h, dil))
                return true;
    if (const Deger* satirlar = json::bul(b, "satirlar"); satirlar && satirlar->is_array())
        for (const Deger& satir : *satirlar)
            if (satir.is_array())
                for (const Deger& h : satir)
                    if (cevirisi_eksik(h, dil))
                        return true;
    return false;
}

QStringList Belge::eksik_ceviriler(const QString& dil) const
{
    QStringList l;
    bloklar.her_biri([&](const Deger& b) {
        if (metni_eksik(b, dil) || _tablo_eksik(b, dil)) {
            const Deger* k = json::bul(b, "kimlik");
            l.append(k && k->is_string() ? json::q(k->get<std::string>()) : QString());
        }
    });
    return l;
}

QStringList Belge::eksik_kapak(const QString& dil) const
{
    QStringList l;
    if (kapak.is_object())
        for (auto it = kapak.begin(); it != kapak.end(); ++it)
            if (cevirisi_eksik(it.value(), dil))
                l.append(json::q(it.key()));
    return l;
}

int Belge::eksik_sayisi(const QString& dil) const
{
    return static_cast<int>(eksik_ceviriler(dil).size() + eksik_kapak(dil).size());
}

QString Belge::kapak_degeri(const QString& anahtar, const QString& dil) const
{
    // The component first: even a key the cover lacks needs it.
    const sozluk_bag::Modul& m = sozluk_bag::modul();
    const Deger* deger = json::bul(kapak, json::s(anahtar).c_str());
    return m.kapak_degeri(deger ? *deger : Deger(), dil);
}

namespace {

// The document as Belge::veri makes it, as one text built without copying the
// document: each part it is made of as its JSON text, one per line, in a
// fixed order (the derived parts follow from the others).
std::string belge_metni(const Belge& b)
{
    std::string s;
    const auto ekle = [&s](const Deger& d) {
        s += d.dump(-1, ' ', false, Deger::error_handler_t::replace);
        s += '\n';
    };
    for (const QString& q : {b.kimlik, b.tur, b.qr, b.kaynak_klasoru, b.olusturuldu, b.degisti, b.orvik_fikri})
        ekle(Deger(json::s(q)));
    ekle(Deger(b.surum));
    ekle(Deger(b.icindekiler));
    for (const Deger* d : {&b.diller, &b.kapak, &b.gecmis, &b.yayinlar, &b.degerlendirme, &b.bilerek, &b.karvo,
                           &b.pelko, &b.ortak})
        ekle(*d);
    s += std::to_string(b.bloklar.size());
    s += '\n';
    b.bloklar.her_biri(ekle);
    return s;
}

// The last answer of the family's check, kept while a DenetimHatirlama lives.
struct SonDenetim {
    const sozluk::Sozluk* sozluk = nullptr;
    const void* modul = nullptr;
    QSet<QString> kapak_anahtarlari;
    QSet<QString> terim_adlari;
    Deger bicim;
    std::string belge;
    QStringList sonuc;
};

std::mutex& hatirlama_kilidi()
{
    static std::mutex m;
    return m;
}

int hatirlayan = 0;  // live DenetimHatirlama objects, under hatirlama_kilidi
SonDenetim& son_denetim()
{
    static SonDenetim s;
    return s;
}

// The family's check of a document; while a DenetimHatirlama lives, the last
// answer with the exact document and dictionary it was given for.
QStringList aile_denetimi(const Belge& b, const sozluk::Sozluk& sozluk)
{
    {
        const std::lock_guard<std::mutex> k(hatirlama_kilidi());
        if (hatirlayan == 0)
            return sozluk.belge_denetimi(b.veri());
    }
    std::string belge = belge_metni(b);
    {
        const std::lock_guard<std::mutex> k(hatirlama_kilidi());
        const SonDenetim& son = son_denetim();
        if (hatirlayan > 0 && son.sozluk == &sozluk && son.modul == sozluk.m && son.belge == belge &&
            son.kapak_anahtarlari == sozluk._kapak_anahtarlari && son.terim_adlari == sozluk._terim_adlari &&
            son.bicim == sozluk.bicim)
            return son.sonuc;
    }
    QStringList sonuc = sozluk.belge_denetimi(b.veri());
    const std::lock_guard<std::mutex> k(hatirlama_kilidi());
    if (hatirlayan > 0)
        son_denetim() = SonDenetim{&sozluk,      sozluk.m, sozluk._kapak_anahtarlari, sozluk._terim_adlari,
                                   sozluk.bicim, std::move(belge), sonuc};
    return sonuc;
}

}  // namespace

DenetimHatirlama::DenetimHatirlama()
{
    const std::lock_guard<std::mutex> k(hatirlama_kilidi());
    ++hatirlayan;
}

DenetimHatirlama::~DenetimHatirlama()
{
    const std::lock_guard<std::mutex> k(hatirlama_kilidi());
    if (--hatirlayan == 0)
        son_denetim() = SonDenetim();
}

DenetimSonucu Belge::denetle(const sozluk::Sozluk& sozluk) const
{
    DenetimSonucu sonuc;
    for (const QString& metin_ : aile_denetimi(*this, sozluk)) {
        const auto e = blok_sorunu().match(metin_);
        sonuc.append(Sorun{e.hasMatch() ? e.captured(1) : kimlik, metin_});
    }
    if (!TURLER.contains(tur))
        sonuc.append(Sorun{kimlik, QStringLiteral("belge türü '") + tur + QLatin1Char('\'')});
    return sonuc;
}

bool Belge::degerlendirme_yaz(const std::optional<QString>& sonuc)
{
    if (sonuc && !SONUCLAR.contains(*sonuc))
        throw BelgeHatasi(QStringLiteral("Değerlendirme sonucu tanınmadı: ") + *sonuc);
    Deger yeni = Deger::object();
    if (sonuc)
        yeni["sonuc"] = json::s(*sonuc);
    if (json::esit(yeni, degerlendirme))
        return false;
    degerlendirme = std::move(yeni);
    degisti_mi = true;
    return true;
}

}  // namespace nv::belge
