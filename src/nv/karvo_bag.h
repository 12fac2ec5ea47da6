// The link to the management system Karvo: Karvo's two validator components,
// reading Karvo's document information (tbb-1), the cover values, residual-risk
// items and table templates taken from it, the record of the information taken,
// the link's publication gate and the publication delivery (tbt-1).
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "nv/json.h"
#include "nv/yayin.h"

namespace nv::belge {
class Belge;
}
namespace nv::bilesen {
class Kutuphane;
}

#include "nv/json.h"

namespace nv::karvo_bag {

using json::Deger;

// ---------------------------------------------------------------- errors

// A validator component's operation failed or answered in a form the program
// cannot take (not a pair, not a list of texts).
class BilesenHatasi : public std::runtime_error {
public:
    explicit BilesenHatasi(const QString& ileti) : std::runtime_error(ileti.toStdString()) {}
    QString ileti() const { return QString::fromUtf8(what()); }
};

// The document information lacks a field that is read without a fallback (the
// validator refuses such files; this guards what still arrives).
class VeriHatasi : public std::runtime_error {
public:
    explicit VeriHatasi(const QString& ileti) : std::runtime_error(ileti.toStdString()) {}
    QString ileti() const { return QString::fromUtf8(what()); }
};

// ---------------------------------------------------------------- tables

// Validator name -> path parts below the development folder; the last part is
// also the file name of the packaged copy.
extern const QList<QPair<QString, QStringList>> DOSYALAR;
// Validator name -> the names the component must offer.
extern const QList<QPair<QString, QStringList>> SOZLESME;

extern const QString URUN;        // product name in the delivery (nv::AD)
extern const QString BILGI_EKI;   // ".tbb.json"
extern const QString TESLIM_EKI;  // ".tbt.json"
extern const QStringList KAPAK;   // cover keys taken from Karvo, in order
extern const QString TEKLIF_TURU;  // "teknik_sartname"
extern const QStringList DILLER;   // "tr", "en"
extern const QString RISK_TURU;    // "kullanim_kilavuzu"
// Signing roles with the keys of their dates in the delivery, in order.
extern const QList<QPair<QString, QString>> IMZALAR;
extern const QString STANDART_BOLUMU;
extern const QString KAPSAM_BOLUMU;
extern const QString TESLIM_BOLUMU;
// Table templates: {metin, sutunlar, genislikler}.
extern const Deger STANDART_TABLOSU;
extern const Deger KALEM_TABLOSU;
extern const Deger TESLIM_TABLOSU;
extern const Deger TESLIM_SURESI;  // {"tr": "Teslim süresi", "en": "Delivery time"}
extern const QString TESLIM_KOSULU;  // "{terim:Teslim Koşulu}"
extern const QStringList ONAYLI_TEKLIF;

// One table built from Karvo's data.
struct Tablo {
    QString rol;
    QString bolum;     // Turkish heading of its section
    Deger sablon;      // its template
    QString yer;       // "bas" (after the heading) or "son" (end of the section)
    QString aciklama;  // names Karvo's list in preview messages
};
extern const QList<Tablo> TABLOLAR;

// The fields of a new table block built from a template: copies of its
// "metin", "sutunlar" and "genislikler", and the rows.
Deger tablo_alanlari(const Deger& sablon, const Deger& satirlar);

// ---------------------------------------------------------------- components

// The loaded validator. Each operation calls the component by its contract
// name; a missing name or an operation's error raises BilesenHatasi.
class Dogrulayici {
public:
    ~Dogrulayici();
    Dogrulayici(const Dogrulayici&) = delete;
    Dogrulayici& operator=(const Dogrulayici&) = delete;

    const QString& ad() const { return ad_; }
    const QString& yol() const { return yol_; }
    // Whether the component offers this name.
    bool sunar(const QString& ad) const;

    QString bicim() const;                       // BICIM
    QStringList denetle(const Deger& kayit) const;  // a null answer counts as empty
    // tbb: the raw bytes of a document-information file -> (data, messages).
    std::pair<Deger, QStringList> oku(const QByteArray& ham) const;
    // tbt: the path of a delivery file -> (data, messages).
    std::pair<Deger, QStringList> oku_yol(const QString& yol) const;
    Deger tur_eslemesi() const;  // TUR_ESLEMESI

private:
    friend Dogrulayici* modul(const QString& ad);
    Dogrulayici(const QString& ad, const QString& yol, std::unique_ptr<bilesen::Kutuphane> kutuphane);
    void* adres(const char* ad) const;
    std::pair<Deger, QStringList> cift(const char* islem, const QByteArray& yanit) const;

    QString ad_;
    QString yol_;
    std::unique_ptr<bilesen::Kutuphane> kutuphane_;
};

// The development folder: TS_NUVEL_KARVO, read once; empty when it is unset
// or empty, and then only the packaged copy is used.
QString gelistirme();
// The packaged copy of validator `ad`: veri/karvo beside the executable.
QString paket_kopyasi(const QString& ad);
// The file to load: the development copy when the program is not packaged and
// that file exists, else the packaged copy. Throws std::out_of_range for an
// unknown name.
QString yol(const QString& ad);
// The validator, or null when its file is missing or failed to load; one
// attempt per name per run, a failure remembered like a success.
Dogrulayici* modul(const QString& ad);

// ---------------------------------------------------------------- document information

// The result of reading a document-information file.
struct ManagementInfoRead {
    Deger veri;           // the parsed record, or null
    QStringList hatalar;  // not empty: the import is refused
    QString sha256;       // of the bytes read; empty when unread or no validator
    QString dosya;        // the file's name without its folder
};

// Reads the file and has Karvo's validator tbb parse and check its bytes.
// File and validator problems come back in `hatalar`; an error of the
// validator's operation passes on as BilesenHatasi.
ManagementInfoRead bilgi_oku(const QString& dosya);

// ---------------------------------------------------------------- cover values

// The cover values the import sets: the KAPAK keys with a non-blank text
// (trimmed; "teklif_no" only for TEKLIF_TURU, falling back to the top-level
// number), then always "belge_no" = {language of DILLER: number}, in the
// file's order. Throws VeriHatasi when "belgeler" or a tr/en number is missing.
Deger kapak_degerleri(const Deger& veri, const std::optional<QString>& tur = std::nullopt);
// One-line display text of a cover value: "TR x · EN y" for the two-language
// form, "" for null, a text as it is.
QString yazi(const Deger& d);
// "d.m.yyyy" (one or two digits for day and month, blanks around ignored) as
// "yyyy-mm-dd"; the empty text for anything else or an impossible date.
QString iso_tarih(const Deger& t);
QString iso_tarih(const QString& t);
// The local time now, "%d.%m.%Y %H:%M".
QString _simdi();

// ---------------------------------------------------------------- residual risks

// Pairs of values found by Deger's equality (==) in about constant time: a
// pair of texts, booleans, nulls and numbers that compare exactly is hashed;
// any other pair is compared with every pair held. Each pair keeps the
// position it was first added with.
class _CiftDizini {
public:
    // The position of the pair equal to (a, b), or -1.
    int bul(const Deger& a, const Deger& b) const;
    // Adds (a, b) at `konum` unless an equal pair is held; returns the position held.
    int ekle(const Deger& a, const Deger& b, int konum);

private:
    struct Oge {
        Deger a, b;
        int konum;
    };
    std::unordered_map<std::string, int> anahtarli_;
    std::vector<Oge> hepsi_;
    std::vector<Oge> anahtarsiz_;
};

// One entry of the item map: the key (assessment number, item number) and the item.
struct RiskMaddesi {
    Deger risk_no;
    Deger madde;
    Deger veri;
};
// The residual-risk items in display order (sira, 0 when absent; then
// madde), one per key (the later item of equal keys at the first one's place).
// Throws VeriHatasi when a non-empty assessment lacks its list, its number or
// an item its number.
std::vector<RiskMaddesi> _maddeler(const Deger& veri);
// The Turkish block text of an item: "hazard (zone): statement", without the
// parenthesis when the zone is blank. Throws VeriHatasi when the hazard or the
// statement is no text.
QString risk_metni(const Deger& m);
// Where the next residual-risk block goes: after the last "kalan_risk" block,
// else at the end.
int _risk_yeri(const belge::Belge& belge);

// ---------------------------------------------------------------- record, gate, delivery

// The record of the information taken (Belge::karvo): `kapak` the cover values
// of kapak_degerleri (their keys are locked), `bloklar` table role -> block
// identifier, `alindi` the moment of applying.
Deger yonetim_kaydi(const ManagementInfoRead& bilgi, const Deger& kapak, const Deger& bloklar,
                    const QString& alindi);

// The link's publication gate for the languages to publish.
yayin::GateResult kapi(const belge::Belge& belge, const QStringList& diller);

// The delivery record of a publication (its record with complete outputs) of
// a document holding Karvo information. Reads only.
Deger teslim_verisi(const belge::Belge& belge, const Deger& kayit);

// Has the validator tbt accept the record and writes it to the new file
// `dosya`; returns the SHA-256 of the bytes written. Refusals raise
// BelgeHatasi with nothing written; an existing file is never touched
// (dosya::DosyaHatasi of kind Var); a failure after creating the file removes
// it and passes the error on.
QString teslim_yaz(const Deger& veri, const QString& dosya);

// ---------------------------------------------------------------- sections and tables of an import

// Position of the first "bolum" block whose trimmed Turkish text equals `baslik`.
std::optional<int> bolum_sirasi(const belge::Belge& belge, const QString& baslik);
std::optional<int> standart_bolumu(const belge::Belge& belge);
// Position of the next "bolum" block after `i`, or the block count.
int _bolum_sonu(const belge::Belge& belge, int i);
// Identifiers of the section's unfilled places: paragraphs and items whose
// Turkish text is nothing but fill-in placeholders.
QStringList _bolum_yerleri(const belge::Belge& belge, int i);
// An unlinked "kalan_risk" block whose Turkish text is nothing but placeholders.
bool _taslak_yeri(const Deger& b);

// The preview of one management table of an import.
struct ManagementTablePreview {
    bool kur = false;      // a new table block is built in the section
    bool degisti = false;  // its rows change (always with kur)
    QStringList silinecek;  // template places deleted before building
    Deger satirlar = Deger::array();
    // The standards table only.
    QStringList liste;  // Karvo's standards
    QStringList ekle;   // not in the existing table
    QStringList cikan;  // of the existing table, no longer listed
};

// The preview of an import: what stands in its way and what it would change.
struct ManagementPreview {
    struct KapakDegisimi {
        QString anahtar, eski, yeni;  // display texts; "" for no value
    };
    QStringList hatalar;   // not empty: the import is refused
    QStringList uyarilar;  // inform only
    QList<KapakDegisimi> kapak;
    std::vector<Deger> ekle;                        // residual-risk items to add
    std::vector<std::pair<QString, Deger>> degisen;  // block whose Turkish text changes, its item
    int ayni = 0;
    QStringList kalkan;     // linked blocks whose item Karvo no longer has
    QStringList silinecek;  // template residual-risk places to delete
    std::optional<ManagementTablePreview> standart;
    std::vector<std::pair<QString, ManagementTablePreview>> tablolar;  // role -> preview, in order
    Deger teklif;  // the offer, or null
    bool kuruldu = false;  // built by onizleme (a default one counts as none)

    const ManagementTablePreview* tablo(const QString& rol) const;
    void tablo_koy(const QString& rol, const ManagementTablePreview& p);
};

// The standards of the information: texts only, trimmed, blanks dropped.
QStringList standartlar(const Deger& veri);
// The preview of one table role for these rows; may add a warning to `o`.
ManagementTablePreview _tablo_onizleme(const belge::Belge& belge, const QString& rol, const Deger& satirlar,
                                       ManagementPreview& o);
void _standart_onizleme(const belge::Belge& belge, const Deger& v, ManagementPreview& o);

// ---------------------------------------------------------------- offer tables

Deger teklif(const Deger& veri);  // the offer object, or null
Deger kalem_satirlari(const Deger& t);
Deger teslim_satirlari(const Deger& t);
Deger _iki(const Deger& d);    // {"tr", "en"} of trimmed texts
Deger _adet(const Deger& a);   // "2.5" -> {"tr": "2,5", "en": "2.5"}; else plain
Deger _birim(const Deger& b);  // {"tr": unit, "en": English} or the plain unit
QStringList taninmayan_birimler(const Deger& t);
QStringList eksik_ceviri(const Deger& t);
bool onay_uyarisi_var(const QStringList& uyarilar);

// ---------------------------------------------------------------- import

// The preview of taking `bilgi` into the document. Reads only.
ManagementPreview onizleme(const belge::Belge& belge, const ManagementInfoRead& bilgi);
void _teklif_onizleme(const belge::Belge& belge, const Deger& v, ManagementPreview& o);
// The Turkish text shown before the user confirms (no final line break).
QString onizleme_metni(const ManagementPreview& o, const ManagementInfoRead& bilgi);
// Applies the information in memory, all or nothing: on any error the
// document is as before and the error passes on. A preview with errors raises
// BelgeHatasi ("Belge bilgisi alınmadı: " and the first five). `o`, when not
// built by onizleme, is built here; it is returned.
ManagementPreview& uygula(belge::Belge& belge, const ManagementInfoRead& bilgi, ManagementPreview& o);
ManagementPreview uygula(belge::Belge& belge, const ManagementInfoRead& bilgi);

namespace test {
// Forgets the loaded validators and reads TS_NUVEL_KARVO again. Pointers
// taken before stay valid but are no longer the run's components.
void sifirla();
// Takes this value for nv::DERLENMIS; none restores.
void derlenmis(const std::optional<bool>& deger);
// Runs after teslim_yaz created the file and before it writes.
void yazmadan_once_ayarla(std::function<void(const QString& yol)> f);
}  // namespace test

}  // namespace nv::karvo_bag
