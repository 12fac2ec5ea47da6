// The link to the family dictionary component: which family folder is used,
// loading the component once per run, the version stamps of its dictionary
// files, the English spelling of units and the one dictionary facade of the run.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>

#include "nv/json.h"

namespace nv::bilesen {
class Kutuphane;
}

namespace nv::sozluk {
class Sozluk;
}

namespace nv::sozluk_bag {

using json::Deger;

// The names the component must offer, in order.
extern const QStringList SOZLESME;
// The four family dictionary files: terms, cover fields, block format, units.
extern const QStringList DOSYALAR;
// The component's file name in the folder "betikler" of the family folder.
extern const QString BILESEN_DOSYASI;
// The fixed development folder (the build tree's copy of the family folder).
extern const QString GELISTIRME_VARSAYILAN;

// An error of the family dictionary: loading it, or one of its operations.
// The kind tells input/output errors, invalid values, missing keys, missing
// names and anything else apart.
class AileHatasi : public std::runtime_error {
public:
    enum class Tur { GirdiCikti, GecersizDeger, AnahtarYok, AdYok, Diger };
    AileHatasi(Tur tur, const QString& ileti) : std::runtime_error(ileti.toStdString()), tur_(tur) {}
    Tur tur() const { return tur_; }
    QString ileti() const { return QString::fromUtf8(what()); }

private:
    Tur tur_;
};

// The component file does not exist (an input/output error).
class AileBulunamadi : public AileHatasi {
public:
    explicit AileBulunamadi(const QString& yol)
        : AileHatasi(Tur::GirdiCikti, QStringLiteral("Aile sözlüğü bulunamadı: ") + yol), yol_(yol)
    {
    }
    const QString& yol() const { return yol_; }

private:
    QString yol_;
};

// The loaded component. Each operation calls the component by its name in the
// contract; a name the component lacks fails with Tur::AdYok, an error of the
// component comes back as AileHatasi of the kind it reported.
class Modul {
public:
    ~Modul();
    Modul(const Modul&) = delete;
    Modul& operator=(const Modul&) = delete;

    const QString& yol() const { return yol_; }        // the component file
    const QString& klasor() const { return klasor_; }  // its family folder

    // Whether the component has an operation or a value under this name.
    bool sunar(const QString& ad) const;

    // The component's Turkish lower case. Texts cross with their lengths, so a
    // U+0000 or a leading U+FEFF is kept. The link hands on what the component
    // gives; callers that rely on positions check the length themselves.
    QString kucuk(const QString& metin) const;
    Deger terimler() const;
    Deger kapak_alanlari() const;
    // The two sets are JSON lists of texts.
    QStringList blok_denetimi(const Deger& blok, const Deger& kapak_anahtarlari, const Deger& terim_adlari,
                              const Deger& bicim) const;
    QStringList belge_denetimi(const Deger& veri, const Deger& kapak_anahtarlari, const Deger& terim_adlari,
                               const Deger& bicim) const;
    // `deger`: the stored cover value (text, {tr, en} or null).
    QString kapak_degeri(const Deger& deger, const QString& dil) const;
    Deger oku(const QString& dosya_adi) const;
    Deger kullanilmayanlar(const Deger& veri) const;
    Deger birimler() const;
    Deger birim_bul(const QString& yazim) const;  // null when the list lacks the unit
    QString birim_yazimi(const QString& yazim, const QString& dil) const;
    // A data name (UYARI_DUZEYLERI, GORUNUMLER, KIMLIK) as its text.
    QString veri(const QString& ad) const;

private:
    friend Modul& modul();
    Modul(const QString& yol, const QString& klasor);

    // A text the component returned, with its length in bytes.
    struct Cevap {
        char* metin = nullptr;
        std::size_t uzunluk = 0;
    };
    void* adres(const char* ad) const;  // throws Tur::AdYok
    QByteArray sonuc(const char* ad, int tur, const Cevap& c) const;
    QByteArray metin_sonucu(const char* ad, int tur, const Cevap& c) const;
    Deger json_sonucu(const char* ad, int tur, const Cevap& c) const;
    QStringList liste_sonucu(const char* ad, int tur, const Cevap& c) const;

    QString yol_;
    QString klasor_;
    std::unique_ptr<bilesen::Kutuphane> kutuphane_;
};

// Whether this is the packaged program: nv::DERLENMIS, or the value a test
// set with test::derlenmis.
bool derlenmis_mi();
// The family folder of the packaged copy: veri/aile beside the executable.
QString paket_kopyasi();
// The development family folder: TS_NUVEL_AILE when set and not empty, else
// GELISTIRME_VARSAYILAN; read once, when the link is first used.
QString gelistirme();
// The family folder in use, chosen anew at each call.
QString aile_klasoru();
// The component, loaded on the first successful call and kept for the run.
// Throws AileBulunamadi when the file is missing; an error of loading or of the
// component's set-up is passed on and nothing is kept.
Modul& modul();
// Each dictionary file of DOSYALAR, in order, to its "surum" stamp (null when
// absent), read anew through the component.
Deger surumler();
// The English short spelling of a unit, or none. A failure to read the unit
// list is remembered for the run: every later lookup gives none.
std::optional<QString> birim_en(const QString& yazim);
// The dictionary facade of the run, built on the first successful call.
// Read-only: its term index points into its term list.
const sozluk::Sozluk& sozluk();

// For tests only.
namespace test {
// Forgets the component, the facade, the failed unit lookup, and reads
// TS_NUVEL_AILE again. A facade or component reference taken before is no
// longer valid.
void sifirla();
// Loads the component from this file in place of the family folder's (its
// family folder is the folder above the file's folder); none restores.
void bilesen_yolu(const std::optional<QString>& yol);
// Takes this value for nv::DERLENMIS; none restores.
void derlenmis(const std::optional<bool>& deger);
}  // namespace test

}  // namespace nv::sozluk_bag
