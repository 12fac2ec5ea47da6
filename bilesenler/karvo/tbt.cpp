// Karvo's publication-delivery validator "tbt-1" (stand-in): checks a delivery
// record before the writing program creates the file, and reads a delivery
// file back.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "dogrulayici_ortak.h"

#ifndef KARVO_TBT_BICIM
// A build may define another tag beforehand. The exported BICIM and the check in denetim both take
// this value, so they stay in step.
#define KARVO_TBT_BICIM "tbt-1"
#endif

using karvo::Deger;
using karvo::Sorunlar;

extern "C" {
KARVO_DISA extern const char BICIM[] = KARVO_TBT_BICIM;
// Also used inside this component: denetim parses it and accepts as 'kaynak_tur' only its keys,
// the names on the left. A new document type therefore needs just an entry here.
KARVO_DISA extern const char TUR_ESLEMESI[] =
    "{\"kullanim_kilavuzu\": \"kilavuz\", \"teknik_sartname\": \"sartname\", \"test_raporu\": \"test_raporu\", "
    "\"genel_tanim\": \"genel_tanim\", \"hesap_raporu\": \"hesap_raporu\"}";
}

namespace {

// The order of this list is part of the format: anahtar_sirasi compares the record's keys with it,
// so moving an entry changes which files are accepted.
const char* const ANAHTARLAR[] = {"bicim",       "urun",     "urun_surumu",     "uretildi", "belge_kimligi",
                                  "kaynak_tur",  "revizyon", "belge_adi",       "kapak",    "degisiklik_notu",
                                  "imzalar",     "belge_bilgisi", "dosyalar"};
const char* const DOSYA_ANAHTARLARI[] = {"ad", "dil", "tur", "boyut", "sha256", "belge_no"};
const char* const KAPAK[] = {"proje_kodu", "proje_adi", "makine", "makine_seri_no", "musteri", "firma", "teklif_no"};
// Each pair is a signer's name key and its date key; denetim relies on index 0 being the name and
// 1 the date.
const char* const IMZALAR[][2] = {{"hazirlayan", "tarih"}, {"kontrol_eden", "kontrol_tarihi"},
                                  {"onaylayan", "onay_tarihi"}};

const std::string ON = "Teslim kaydında ";

// regex_match must cover the whole text, so the patterns need no anchors: "[a-z]{2}" accepts "tr"
// and refuses "tur". A value that is not text gives false before get is reached.
bool eslesir(const Deger& d, const char* desen)
{
    return d.is_string() && std::regex_match(d.get<std::string>(), std::regex(desen));
}

bool dolu_metin(const Deger& d) { return d.is_string() && !d.get<std::string>().empty(); }

bool ozet_mi(const Deger& d) { return eslesir(d, "[0-9a-f]{64}"); }

// The array is taken by reference so that N is deduced from it and no length has to be kept beside
// the lists.
template <size_t N> bool icinde(const std::string& a, const char* const (&l)[N])
{
    for (const char* x : l)
        if (a == x)
            return true;
    return false;
}

// Exactly these keys, in this order.
template <size_t N> void anahtar_sirasi(const Deger& d, const char* const (&l)[N], const std::string& ne, Sorunlar& s)
{
    // Callers must have made sure that d is an object. Missing, unknown and misplaced keys are
    // reported separately.
    for (const char* a : l)
        if (!d.contains(a))
            s.push_back(ne + " '" + a + "' alanı eksik.");
    for (auto it = d.begin(); it != d.end(); ++it)
        if (!icinde(it.key(), l))
            s.push_back(ne + " bilinmeyen alan var: '" + it.key() + "'.");
    // Walks the list with an index that only moves forward. For the list {sha256, uretildi}, a
    // record with uretildi first moves i to 1; sha256 is then not found from there on, i reaches 2
    // and the order is wrong. Missing keys are just stepped over and unknown ones ignored, so
    // neither causes an order message as well.
    size_t i = 0;
    bool sirali = true;
    for (auto it = d.begin(); it != d.end(); ++it) {
        if (!icinde(it.key(), l))
            continue;
        while (i < N && it.key() != l[i])
            ++i;
        if (i == N)
            sirali = false;
    }
    if (!sirali)
        s.push_back(ne + " alanlar beklenen sırada değil.");
}

// 'notlar' is the record's change notes; its keys serve as the set of published languages that
// each file's language must belong to.
void dosyalar(const Deger& l, const Deger& notlar, Sorunlar& s)
{
    if (!l.is_array()) {
        s.push_back(ON + "dosya listesi (dosyalar) bir liste değil.");
        return;
    }
    // An empty list is reported, and the loop then has nothing to visit.
    if (l.empty())
        s.push_back(ON + "dosya listesi (dosyalar) boş.");
    int i = 0;
    for (const Deger& e : l) {
        const std::string ne = "Teslim kaydının " + std::to_string(++i) + ". dosyasında";
        if (!e.is_object()) {
            s.push_back(ne + " kayıt bir nesne değil.");
            continue;
        }
        anahtar_sirasi(e, DOSYA_ANAHTARLARI, ne, s);
        // A missing name becomes null, which dolu_metin refuses, so the next test needs no
        // separate presence check.
        const Deger& ad = e.contains("ad") ? e["ad"] : Deger();
        // Both separators are refused on every platform, so "a/b.pdf" and "a\b.pdf" fail alike.
        if (!dolu_metin(ad) || ad.get<std::string>().find_first_of("/\\") != std::string::npos)
            s.push_back(ne + " dosya adı (ad) klasörsüz bir ad değil.");
        // The second branch reads the code as text only after the pattern has matched. It is
        // skipped when the notes are not an object, which denetim has already reported.
        if (!e.contains("dil") || !eslesir(e["dil"], "[a-z]{2}"))
            s.push_back(ne + " dil kodu (dil) geçersiz.");
        else if (notlar.is_object() && !notlar.contains(e["dil"].get<std::string>()))
            s.push_back(ne + " dil (" + e["dil"].get<std::string>() + ") yayımlanan diller arasında değil.");
        if (!e.contains("tur") || !eslesir(e["tur"], "pdf|docx"))
            s.push_back(ne + " tür (tur) 'pdf' ya da 'docx' değil.");
        if (!e.contains("boyut") || !karvo::tamsayi_mi(e["boyut"]) || e["boyut"].get<long long>() < 0)
            s.push_back(ne + " boyut (boyut) negatif olmayan bir tamsayı değil.");
        if (!e.contains("sha256") || !ozet_mi(e["sha256"]))
            s.push_back(ne + " özet (sha256) 64 küçük onaltılık rakam değil.");
        if (!e.contains("belge_no") || !dolu_metin(e["belge_no"]))
            s.push_back(ne + " Karvo belge numarası (belge_no) yok.");
    }
}

// Runs every check even after earlier ones failed, except when the value is not an object. oku and
// denetle share it, so a record is judged by the same rules before writing and after reading back.
Sorunlar denetim(const Deger& v)
{
    Sorunlar s;
    if (!v.is_object()) {
        s.push_back("Teslim kaydı bir JSON nesnesi değil.");
        return s;
    }
    anahtar_sirasi(v, ANAHTARLAR, "Teslim kaydında", s);
    // Gives null for an absent key, so the type checks below work without testing presence. A
    // missing required field can therefore draw two messages: the missing key and the failed value
    // check.
    const auto al = [&v](const char* a) { return v.contains(a) ? v[a] : Deger(); };
    if (!al("bicim").is_string() || al("bicim").get<std::string>() != BICIM)
        s.push_back("Teslim kaydının biçimi '" + std::string(BICIM) + "' değil.");
    if (!dolu_metin(al("urun")))
        s.push_back(ON + "ürün adı (urun) yok.");
    if (!dolu_metin(al("urun_surumu")))
        s.push_back(ON + "ürün sürümü (urun_surumu) yok.");
    // Only this one form passes: a fraction of a second or a closing Z in place of the numeric
    // offset is refused.
    if (!eslesir(al("uretildi"), "[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}[+-][0-9]{2}:[0-9]{2}"))
        s.push_back(ON + "üretim zamanı (uretildi) saniyesine kadar, UTC farkıyla bir ISO 8601 zamanı değil.");
    // Nine characters in all: the letter n and eight lower-case letters or digits.
    if (!eslesir(al("belge_kimligi"), "n[a-z0-9]{8}"))
        s.push_back(ON + "belge kimliği (belge_kimligi) geçersiz.");
    const Deger turler = Deger::parse(TUR_ESLEMESI);
    if (!al("kaynak_tur").is_string() || !turler.contains(al("kaynak_tur").get<std::string>()))
        s.push_back(ON + "belge türü (kaynak_tur) tanınmıyor.");
    if (!karvo::tamsayi_mi(al("revizyon")) || al("revizyon").get<long long>() < 0)
        s.push_back(ON + "revizyon (revizyon) negatif olmayan bir tamsayı değil.");
    if (!dolu_metin(al("belge_adi")))
        s.push_back(ON + "belge adı (belge_adi) yok.");

    // Kept in a variable because al returns a copy: begin() and end() must come from the same
    // object. Cover keys are optional, but one that is present must be known and not empty.
    const Deger kapak = al("kapak");
    if (!kapak.is_object())
        s.push_back(ON + "kapak (kapak) bir nesne değil.");
    else
        for (auto it = kapak.begin(); it != kapak.end(); ++it)
            if (!icinde(it.key(), KAPAK) || !dolu_metin(it.value()))
                s.push_back(ON + "kapak değeri '" + it.key() + "' tanınmıyor ya da boş.");

    // A note may be an empty text; its key still declares the language as published for the file
    // check at the end.
    const Deger notlar = al("degisiklik_notu");
    if (!notlar.is_object())
        s.push_back(ON + "değişiklik notu (degisiklik_notu) bir nesne değil.");
    else
        for (auto it = notlar.begin(); it != notlar.end(); ++it)
            if (!std::regex_match(it.key(), std::regex("[a-z]{2}")) || !it.value().is_string())
                s.push_back(ON + "'" + it.key() + "' dilinin değişiklik notu geçersiz.");

    const Deger imzalar = al("imzalar");
    if (!imzalar.is_object()) {
        s.push_back(ON + "imzalar (imzalar) bir nesne değil.");
    } else {
        for (auto it = imzalar.begin(); it != imzalar.end(); ++it) {
            bool bilinen = false;
            for (const auto& c : IMZALAR)
                bilinen = bilinen || it.key() == c[0] || it.key() == c[1];
            if (!bilinen || !it.value().is_string())
                s.push_back(ON + "imza alanı '" + it.key() + "' tanınmıyor ya da metin değil.");
        }
        // Name and date keys must be both present or both absent: 'hazirlayan' without 'tarih' is
        // reported, an empty object passes. An empty date text is allowed and skips the pattern.
        for (const auto& c : IMZALAR) {
            if (imzalar.contains(c[0]) != imzalar.contains(c[1]))
                s.push_back(ON + "'" + c[0] + "' imzası adı ve tarihiyle birlikte verilmemiş.");
            if (imzalar.contains(c[1]) && imzalar[c[1]].is_string() && !imzalar[c[1]].get<std::string>().empty() &&
                !eslesir(imzalar[c[1]], "[0-9]{4}-[0-9]{2}-[0-9]{2}"))
                s.push_back(ON + "'" + c[1] + "' tarihi bir ISO tarihi değil.");
        }
    }

    const Deger bilgi = al("belge_bilgisi");
    if (!bilgi.is_object()) {
        s.push_back(ON + "belge bilgisi (belge_bilgisi) bir nesne değil.");
    } else {
        // The same order rule applies here: sha256 first, then uretildi.
        const char* const BILGI[] = {"sha256", "uretildi"};
        anahtar_sirasi(bilgi, BILGI, "Teslim kaydının belge bilgisinde", s);
        if (!bilgi.contains("sha256") || !ozet_mi(bilgi["sha256"]))
            s.push_back(ON + "belge bilgisinin özeti (sha256) 64 küçük onaltılık rakam değil.");
        if (!bilgi.contains("uretildi") || !bilgi["uretildi"].is_string())
            s.push_back(ON + "belge bilgisinin üretim zamanı (uretildi) metin değil.");
    }
    // An absent list was already reported as a missing key, so the check is skipped instead of
    // adding a second message.
    if (v.contains("dosyalar"))
        dosyalar(v["dosyalar"], notlar, s);
    return s;
}

}  // namespace

extern "C" {

// An empty JSON list is the sign of a valid record; unreadable JSON gives a list with the reader's
// single message.
KARVO_DISA int denetle(const char* json, size_t uzunluk, karvo_al_t al, void* baglam)
{
    try {
        if (!json && uzunluk)
            return karvo::ver(al, baglam, KARVO_HATA, "Denetlenecek kayıt verilmedi.");
        Deger v;
        std::string ileti;
        if (!karvo::json_oku(json ? json : "", uzunluk, v, ileti, "Teslim kaydı"))
            return karvo::ver(al, baglam, KARVO_TAMAM, karvo::yaz(karvo::liste({ileti})));
        return karvo::ver(al, baglam, KARVO_TAMAM, karvo::yaz(karvo::liste(denetim(v))));
    } catch (const std::exception& h) {
        return karvo::ver(al, baglam, KARVO_HATA, std::string("Teslim kaydı denetlenemedi: ") + h.what());
    }
}

// A file that cannot be opened or parsed still returns KARVO_TAMAM, with null data and one
// message. KARVO_HATA is left for a null path or an exception.
KARVO_DISA int oku(const char* yol, karvo_al_t al, void* baglam)
{
    try {
        if (!yol)
            return karvo::ver(al, baglam, KARVO_HATA, "Okunacak dosyanın yolu verilmedi.");
        // Binary mode keeps the bytes as stored; text mode on Windows would turn "\r\n" into "\n"
        // and hide it from the line-end check below.
        std::ifstream f(yol, std::ios::binary);
        if (!f)
            return karvo::ver(al, baglam, KARVO_TAMAM,
                              karvo::cift(Deger(), {std::string("Teslim dosyası açılamadı: ") + yol + "."}));
        // The extra parentheses around the first iterator keep the line from being parsed as a
        // function declaration.
        const std::string b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        if (f.bad())
            return karvo::ver(al, baglam, KARVO_TAMAM,
                              karvo::cift(Deger(), {std::string("Teslim dosyası okunamadı: ") + yol + "."}));
        Deger v;
        std::string ileti;
        if (!karvo::json_oku(b.data(), b.size(), v, ileti, "Teslim dosyası"))
            return karvo::ver(al, baglam, KARVO_TAMAM, karvo::cift(Deger(), {ileti}));
        Sorunlar s = denetim(v);
        // The parser does not care about trailing white space, so the raw bytes are tested: "{}\n"
        // passes, while "{}", "{}\n\n" and "{}\r\n" are reported. The size tests guard back() and
        // the index.
        if (b.empty() || b.back() != '\n' || (b.size() > 1 && (b[b.size() - 2] == '\n' || b[b.size() - 2] == '\r')))
            s.push_back("Teslim dosyası tek bir satır sonuyla bitmiyor.");
        return karvo::ver(al, baglam, KARVO_TAMAM, karvo::cift(v, s));
    } catch (const std::exception& h) {
        return karvo::ver(al, baglam, KARVO_HATA, std::string("Teslim dosyası okunamadı: ") + h.what());
    }
}

}  // extern "C"
