// One technical document in memory and its .tnvl file.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QHash>
#include <QList>
#include <QPair>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "nv/dosya.h"
#include "nv/json.h"

namespace nv::sozluk {
class Sozluk;
}

namespace nv::belge {

using json::Deger;

// The identifier alphabet.
extern const QString HARFLER;
// Marker keys of history entries.
extern const QStringList GECMIS_ISARETLERI;

// The document error: one complete Turkish sentence for the user.
class BelgeHatasi : public std::runtime_error {
public:
    explicit BelgeHatasi(const QString& ileti) : std::runtime_error(ileti.toStdString()) {}
    QString ileti() const { return QString::fromUtf8(what()); }
};

// The document file was changed on disk by someone else since it was opened
// or last saved.
class DosyaDegisti : public BelgeHatasi {
public:
    using BelgeHatasi::BelgeHatasi;
};

// A block identifier that names no live block: a caller's error.
class BlokBulunamadi : public std::out_of_range {
public:
    explicit BlokBulunamadi(const QString& kimlik)
        : std::out_of_range("blok bulunamadı: " + kimlik.toStdString()), kimlik_(kimlik)
    {
    }
    const QString& kimlik() const { return kimlik_; }

private:
    QString kimlik_;
};

// A document record that cannot be made into a document (a version that is no
// whole number, a block without identifier).
class GecersizKayit : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The blocks in document order. Each block lives in its own node, so a
// reference handed out stays valid across inserts, moves and removals of
// other blocks. A removed or replaced node lives exactly as long as someone
// holds it: a caller that keeps a block across edits that may remove it takes
// the node with `dugum` (writes to a detached node no longer reach the
// document); nothing else keeps detached blocks alive.
//
// Lookups by identifier go through an index made on demand and dropped by
// every insert, removal, move and assignment; a block's identifier is never
// changed in place (a hit is checked against the block all the same).
class Bloklar {
public:
    Bloklar() = default;
    Bloklar(const Bloklar& o) { *this = o; }
    Bloklar& operator=(const Bloklar& o);
    Bloklar(Bloklar&& o) noexcept;
    Bloklar& operator=(Bloklar&& o) noexcept;

    int size() const { return static_cast<int>(dugumler_.size()); }
    bool empty() const { return dugumler_.empty(); }
    Deger& operator[](int i) { return *dugumler_.at(static_cast<size_t>(i)); }
    const Deger& operator[](int i) const { return *dugumler_.at(static_cast<size_t>(i)); }
    // The node of the block at i, shared with the list.
    std::shared_ptr<Deger> dugum(int i) const { return dugumler_.at(static_cast<size_t>(i)); }

    Deger& ekle(int sira, Deger blok);  // inserts at sira (clamped to the end)
    Deger cikar(int sira);              // removes and returns the block
    void tasi(int eski, int yeni);      // moves a node; references stay valid
    void clear()
    {
        dugumler_.clear();
        degisti();
    }

    Deger json() const;                     // a deep copy as a JSON array
    static Bloklar json_den(const Deger& d);  // from a JSON array (deep copy)
    static Bloklar json_den(Deger&& d);       // from a JSON array, taking its blocks

    template <class F> void her_biri(F f) const
    {
        for (const auto& d : dugumler_)
            f(*d);
    }

    // Position of the first block with this identifier; -1 when there is none.
    int konum(const QString& kimlik) const;

private:
    static uint64_t yeni_surum();
    void degisti() { surum_ = yeni_surum(); }

    std::vector<std::shared_ptr<Deger>> dugumler_;
    uint64_t surum_ = yeni_surum();  // changes with every change of the list
    // Identifier -> position of its first block, valid while dizin_surumu_
    // equals surum_. Built under a lock: several threads may read one document.
    mutable std::unordered_map<std::string, int> dizin_;
    mutable uint64_t dizin_surumu_ = 0;
};

// Modification time in nanoseconds and size of a file; none when its status
// cannot be read.
std::optional<dosya::Damga> damga(const QString& yol);

// A new identifier: the prefix and 8 characters of HARFLER, never one in `var`.
QString yeni_kimlik(const QString& on, const QSet<QString>& var = {});

// Today's date "%d.%m.%Y" and the current minute "%d.%m.%Y %H:%M".
QString bugun();
QString simdi();

// "R" and the revision number; empty for none.
QString revizyon_adi(std::optional<int64_t> n);

// ---------------------------------------------------------------- locks

// Free columns of the tables built from the linked products, per role.
extern const QHash<QString, QList<int>> PK_SERBEST;
extern const QHash<QString, QList<int>> KARVO_SERBEST;
// Ablative phrase of a lock source ("Pelko" -> "Pelko'ten") and the middle of
// the cover-lock message.
extern const QHash<QString, QString> KAYNAKTAN;
extern const QHash<QString, QString> KILIT_KAYNAGI;
extern const QString ORTAK_KILIT;
// Table fields and the block fields that alan_yaz writes, in order.
extern const QStringList TABLO_ALANLARI;
extern const QStringList DEGISEN_ALANLAR;

// A table built from a linked product: source, role and free columns.
struct TabloKilidi {
    QString kaynak;
    QString rol;
    QList<int> serbest;
};

// The first residual-risk link ("tur" "risk") among the block's links, or null.
const Deger* risk_bagi(const Deger& b);

// ---------------------------------------------------------------- checks

// Document types, assessment results, and the pattern tying a problem to a block.
extern const QStringList TURLER;
extern const QStringList SONUCLAR;
extern const QString BLOK_SORUNU;

// Whether a stored value is missing in a language (only the {tr, en} form can be).
bool cevirisi_eksik(const Deger& d, const QString& dil);
bool _tablo_eksik(const Deger& b, const QString& dil);

// One problem of the document check: the block's identifier, or the
// document's own for a problem of the whole document.
struct Sorun {
    QString kimlik;
    QString metin;
    bool operator==(const Sorun& o) const { return kimlik == o.kimlik && metin == o.metin; }
};
using DenetimSonucu = QList<Sorun>;

// While an object of this class lives, Belge::denetle keeps the family
// check's last answer and gives it again for the very same document and
// dictionary, without asking the check (the publish dialog asks on every
// change of its inputs; for a large document the check is the slow part).
// Without one every call asks the check.
class DenetimHatirlama {
public:
    DenetimHatirlama();
    ~DenetimHatirlama();
    DenetimHatirlama(const DenetimHatirlama&) = delete;
    DenetimHatirlama& operator=(const DenetimHatirlama&) = delete;
};

class Belge {
public:
    // A document from a record as read from a file or built by a template;
    // an empty (or null) record makes a new document. Throws BelgeHatasi for a
    // foreign format tag, GecersizKayit for a record that cannot be a document.
    explicit Belge(Deger veri = Deger());

    // Reads the file and returns the document bound to it.
    static Belge ac(const QString& yol);

    // The file's object for the current state.
    Deger veri() const;

    // Saves atomically (to `yol`, or to the document's own path when empty);
    // returns the absolute path written.
    QString kaydet(const QString& yol = {}, bool zorla = false);

    // Folder of the document file; the working folder when it has none.
    QString klasor() const;

    QSet<QString> _var_olanlar() const;  // identifiers of the live blocks

    // Blocks, versions and history.
    QSet<QString> kimlikler() const;
    int sira(const QString& kimlik) const;
    Deger& blok(const QString& kimlik);
    const Deger& blok(const QString& kimlik) const;
    // `metin`: map of language to text (or null); `alanlar`: further fields in
    // the caller's order.
    Deger& blok_ekle(const QString& tur, std::optional<int> sira = std::nullopt, const Deger& metin = Deger(),
                     const Deger& alanlar = Deger::object());
    Deger blok_sil(const QString& kimlik);
    Deger& blok_cogalt(const QString& kimlik);
    bool blok_tasi(const QString& kimlik, int fark);
    void onayla(const QString& kimlik, const QString& kim, const QString& tarih = {});
    // The version rule, run just before a change of the block's text or fields.
    void _degisecek(Deger& b);
    std::optional<Deger> surum_blogu(const QString& kimlik, int64_t surum) const;
    Deger anlik() const;

    // Revision names.
    QString revizyon() const;
    int64_t sonraki_revizyon() const;

    // Locks.
    QSet<QString> kilitli_kapak() const;
    std::optional<QString> kilit_kaynagi(const QString& anahtar) const;
    std::optional<QString> pelko_rolu(const QString& kimlik) const;
    std::optional<QString> karvo_rolu(const QString& kimlik) const;
    Deger* pelko_blogu(const QString& rol);
    Deger* karvo_blogu(const QString& rol);
    std::optional<TabloKilidi> tablo_kilidi(const QString& kimlik) const;

    // Knowingly used drawing revisions.
    static QPair<QString, QString> _bk(const QString& kod, const QString& revizyon);
    bool bilerek_mi(const QString& kod, const QString& revizyon) const;
    bool bilerek_yaz(const QString& kod, const QString& revizyon, bool acik, const QString& kim = {},
                     const QString& tarih = {});

    // Edits under locks; each returns whether anything changed.
    bool metin_yaz(const QString& kimlik, const QString& dil, const QString& metin, bool kaynaktan = false);
    bool alan_yaz(const QString& kimlik, const QString& alan, const Deger& deger, bool kaynaktan = false);
    bool kapak_yaz(const QString& anahtar, const Deger& deger, const QString& dil = {});

    // Missing translations, cover values, the document check, the assessment.
    QStringList eksik_ceviriler(const QString& dil = QStringLiteral("en")) const;
    QStringList eksik_kapak(const QString& dil = QStringLiteral("en")) const;
    int eksik_sayisi(const QString& dil = QStringLiteral("en")) const;
    QString kapak_degeri(const QString& anahtar, const QString& dil = QStringLiteral("tr")) const;
    DenetimSonucu denetle(const sozluk::Sozluk& sozluk) const;
    bool degerlendirme_yaz(const std::optional<QString>& sonuc);

    // Attributes (file keys in comments where they differ).
    QString kimlik;
    QString tur;
    int64_t surum = 1;
    Deger yayinlar = Deger::array();
    Deger degerlendirme = Deger::object();
    Deger bilerek = Deger::array();      // bilerek_revizyon
    QString orvik_fikri;
    Deger karvo = Deger::object();       // karvo_bilgisi
    Deger pelko = Deger::object();       // pelko_bilgisi
    Deger ortak = Deger::object();       // ortak_bloklar
    Deger diller = Deger::array();
    Deger kapak = Deger::object();
    Bloklar bloklar;
    Deger gecmis = Deger::array();
    QString kaynak_klasoru;
    QString qr;
    bool icindekiler = false;
    QString olusturuldu;
    QString degisti;
    QString program;
    std::optional<QString> yol;
    bool degisti_mi = false;
    bool salt_okunur = false;  // a frozen view of a published revision; never written

    // Bookkeeping of saves.
    std::optional<dosya::Damga> _damga;
    QHash<QString, int64_t> _kayitli;  // block identifier -> version at the last save
    bool _ilk_kayit = true;

    void _kayitli_yenile();

    QStringList dil_listesi() const;
};

// A block's version (1 when it has none).
int64_t blok_surumu(const Deger& b);


}  // namespace nv::belge
