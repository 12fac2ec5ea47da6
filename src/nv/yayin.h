// Publications of a document: the record of each published revision, frozen
// views of published revisions and comparisons between revisions.
#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <QPair>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "nv/belge.h"
#include "nv/fark.h"
#include "nv/json.h"

namespace nv::sozluk {
class Sozluk;
}

namespace nv::yayin {

using belge::Belge;
using json::Deger;

// What a publication gate found: pairs of a block identifier (none for the
// whole document) and one complete Turkish sentence, in the order of the
// checks. Empty: nothing stands in the way of publishing.
using GateResult = std::vector<std::pair<std::optional<QString>, QString>>;

// One item of Belge::yayinlar: a JSON object, written once and never changed.
using PublicationRecord = Deger;

// A publication refused before anything was written: the gate found problems,
// or target files already exist. Its message joins the texts of the first five
// problems with "; " and, when there are more, adds " (+n)" for the rest.
class YayinHatasi : public belge::BelgeHatasi {
public:
    explicit YayinHatasi(GateResult sorunlar);
    // The problems that refused the publication, as given.
    const GateResult& sorunlar() const { return sorunlar_; }

private:
    GateResult sorunlar_;
};

// ---------------------------------------------------------------- tables

// The publication folder beside the document.
extern const QString KLASOR;
// Signature roles in order: preparer, checker, approver.
extern const QStringList ROLLER;
// The roles whose names a publication requires.
extern const QStringList ZORUNLU_ROLLER;
// Turkish role names.
extern const QHash<QString, QString> ROL_ADI;
// Cover keys that receive the checker's and the approver's dates.
extern const QHash<QString, QString> TARIH_ALANI;

// The revision number a record carries (an integer, or a fraction without a
// fractional part); none when it has none.
std::optional<int64_t> revizyon_numarasi(const PublicationRecord& kayit);

// ---------------------------------------------------------------- building a record

// What publishing hands over for a new record.
struct KayitGirdisi {
    QStringList diller;   // languages asked for; kept in the document's order
    Deger notlar;         // language -> change note (null: none)
    Deger adlar;          // role -> name (null: none)
    QString tarih;        // date of publication; empty: today
    QString zaman;        // the moment the record is built, "%d.%m.%Y %H:%M"
    Deger ekler = Deger::array();
    Deger resimler = Deger::array();
};

// A new record for the document's next revision, with no outputs yet:
// revizyon, tarih, zaman, diller, not, adlar, belge_surumu, bloklar, kapak,
// degerlendirme, ekler, resimler, ciktilar and, for a document with an
// imported objects list, pelko. Notes and names are trimmed; empty ones are
// left out; every role entry carries the publication date.
PublicationRecord kayit_olustur(const Belge& belge, const KayitGirdisi& girdi);

// An attachment entry; `belge_kimligi` only when not empty, `sonuc_ozeti`
// (a file entry) only when given.
Deger ek_girdisi(const QString& kimlik, const QString& dosya, const QString& sha256,
                 const QString& belge_kimligi = {}, const std::optional<Deger>& sonuc_ozeti = std::nullopt);

// An image entry for the link `bag` ("kod" and "revizyon" empty when missing).
Deger resim_girdisi(const QString& kimlik, const Deger& bag, const QString& dosya, const QString& kaynak,
                    const QString& sha256);

// An output entry for the file `ad` in the publication folder. A PDF entry
// (`pdf_raporu` given) carries the report's "pdfa" (null when it has none) and,
// when the report lists obstacles, "pdfa_engel".
Deger cikti_girdisi(const QString& ad, const QString& dil, const QString& tur, const QString& sha256,
                    int64_t boyut, const std::optional<Deger>& pdf_raporu = std::nullopt);

// A file entry {dosya, sha256}.
Deger dosya_girdisi(const QString& dosya, const QString& sha256);

// The copy of the imported management-system record kept in a publication.
Deger belge_bilgisi(const Deger& karvo);

// ---------------------------------------------------------------- frozen views

// The view of a published revision: a read-only copy of the document whose
// blocks stand at their published versions in the published order, with the
// record's cover and assessment and the publications up to this one. Throws
// BelgeHatasi when a block version of the record is not in the document.
Belge gorunum(const Belge& belge, const PublicationRecord& yayin);

// The document's record of revision `no` (the stored object). Throws
// BelgeHatasi when there is none.
const PublicationRecord& yayin_bul(const Belge& belge, int64_t no);

// A block version of a record that the document no longer holds.
struct Cozulemeyen {
    QString revizyon;  // "R0", "R1", ...
    QString kimlik;
    Deger surum;       // as the record holds it
    bool operator==(const Cozulemeyen& o) const
    {
        return revizyon == o.revizyon && kimlik == o.kimlik && json::esit(surum, o.surum);
    }
};

// Every such entry, per record in order, then per block in the record's order.
QList<Cozulemeyen> cozulemeyenler(const Belge& belge);

// ---------------------------------------------------------------- comparisons

// The difference from publication `eski_no` to publication `yeni_no`, or to the
// working state when `yeni_no` is not given. The assessment result takes part
// as the cover key "degerlendirme".
fark::RevisionDiff karsilastir(const Belge& belge, int64_t eski_no, std::optional<int64_t> yeni_no = std::nullopt);

// The difference from the last publication to the working state; none when the
// document was never published.
std::optional<fark::RevisionDiff> calisma_farki(const Belge& belge);

// ---------------------------------------------------------------- folder and file names

// One output target of a publication: language code (as given), kind ("pdf"
// or "docx") and path.
struct Hedef {
    QString dil;
    QString tur;
    QString yol;
    bool operator==(const Hedef& o) const { return dil == o.dil && tur == o.tur && yol == o.yol; }
};

// Per language in the order given, the PDF target and, with `docx`, the Word
// target of revision `n` (the next revision when not given).
QList<Hedef> hedefler(const Belge& belge, const QStringList& diller, bool docx = false,
                      std::optional<int64_t> n = std::nullopt);

// Paths of the Karvo delivery and of the manual-blocks file of revision `n`.
QString teslim_yolu(const Belge& belge, std::optional<int64_t> n = std::nullopt);
QString tkb_yolu(const Belge& belge, std::optional<int64_t> n = std::nullopt);

// The current local time "%d.%m.%Y %H:%M", as a record's `zaman`.
QString _simdi();

// The cover of a document or view as a comparison sees it: its cover plus the
// assessment result under "degerlendirme" when there is one.
Deger _kapak_ve_sonuc(const Belge& b);

// ---------------------------------------------------------------- output context

// What one output prints: a revision being published, or the working draft of
// the next revision, with everything that follows from it. Output writers take
// all of this from here and decide none of it themselves.
struct OutputContext {
    // True for the output of a revision being published.
    bool yayin = false;
    // "R2" when published; the draft label of the next revision ("R2 taslağı").
    QString revizyon;
    // The draft stamp; empty for published output.
    QString taslak;
    // The publications of the revision-history table, oldest first: the earlier
    // ones and the printed one, or, for the draft, all of them. Copies of the
    // records, taken when the context is made.
    Deger gecmis = Deger::array();
    // Blocks that get a change bar: added or changed in content since the
    // latest earlier publication.
    QSet<QString> degisen;
    // Cover key -> text that replaces the document's own cover value, in order.
    Deger ozel = Deger::object();

    // `ozel` in the form the resolver takes.
    QHash<QString, QString> ozel_haritasi() const;
};

// The context of an output of `belge` in language `dil` ("tr" or "en"; another
// code throws std::out_of_range). `yayin` is the record being published (it
// need not stand in the document yet), or null for the working draft. Throws
// BelgeHatasi when a record it reads has no revision number, and passes on the
// error of the frozen view when the latest earlier publication cannot be
// rebuilt. Changes nothing.
OutputContext baglam(const Belge& belge, const QString& dil, const PublicationRecord* yayin = nullptr);

// ---------------------------------------------------------------- history rows and attachments

// The rows of the revision-history table, one per record of `gecmis` in its
// order: revision name, date, change note in `dil` (else the Turkish note as
// stored, else "İlk yayın"/"First issue" for revision 0), then the names of
// ROLLER; always six texts. Throws BelgeHatasi for a record without a
// revision number and std::out_of_range for a language other than "tr", "en".
QList<QStringList> gecmis_satirlari(const Deger& gecmis, const QString& dil);

// The report PDFs of the document's attachment blocks (kind "ek", links of
// kind "rapor"), in block and link order, each {"ad", "sayfa", "ozet",
// "sonuc"}: file name, page count, SHA-256 and the result summary beside it
// (vemko_bag::oku). A link whose file is not found adds nothing. Each file is
// read once (the thread's attachment snapshot, kaynak::EkKapsami, else one of
// the call's own): name, page count, digest and the summary's match all
// belong to the same bytes. Throws BelgeHatasi when a found file cannot be
// read as a PDF, dosya::DosyaHatasi when it cannot be read at all.
Deger ek_ozetleri(const Belge& belge);

// Lower-case hexadecimal SHA-256 of a file, read in pieces of 1,048,576
// bytes; throws dosya::DosyaHatasi when it cannot be opened or read.
QString sha256(const QString& yol);

// ---------------------------------------------------------------- gate and publishing

// Everything that stands in the way of publishing the working state of
// `belge` in the languages `diller` (in that order; may be empty) with the
// signature names `adlar` (role -> name; missing or null counts as empty) and
// the change notes `not_` (language -> text, or null). Collects every problem
// in a fixed order of checks; empty means the document may be published.
// Changes nothing; errors of the services it calls pass on.
GateResult kapi(const Belge& belge, const sozluk::Sozluk& sozluk, const QStringList& diller, const Deger& adlar,
                const Deger& not_ = Deger());

// Why the picture file `yol` that an image link resolved to cannot be placed
// in an output (a short Turkish phrase), or empty when it can: the decode
// check of resim_akisi::denetle, kept per file identity. A PDF drawing is
// placed by post-processing and not checked here. The gate refuses such a
// picture; a publication record lists only pictures that pass.
QString resim_sorunu(const QString& yol);

// The output writers publishing calls. Core cannot reach the PDF driver (it
// lives in the Gui layer), so every caller hands the real pair in; tests hand
// stubs. Each writes one language of the document to `hedef`, printing the
// publication `yayin` (the record being built, not yet in Belge::yayinlar; a
// writer may also be called with null for the working draft), and returns its
// report: for a PDF a map with "pdfa" and "pdfa_engel"; publishing ignores the
// Word report. Errors pass on.
struct Yazicilar {
    using Yazici = std::function<Deger(const Belge& belge, const QString& dil, const QString& hedef,
                                       const sozluk::Sozluk& sozluk, const PublicationRecord* yayin)>;
    Yazici pdf;
    Yazici docx;
    // Optional: the PDFs of several languages at once, each (language,
    // target), their reports in that order; without it `pdf` is called for
    // each language in turn.
    using CokluYazici = std::function<std::vector<Deger>(const Belge& belge, const QList<QPair<QString, QString>>& hedefler,
                                                         const sozluk::Sozluk& sozluk, const PublicationRecord* yayin)>;
    CokluYazici pdf_diller;
};

// Publishes the working state of `belge` as its next revision: the gate, a
// check that no target exists, a save of unsaved changes, the record, per
// language the PDF (and with `docx` the Word file), the Karvo delivery and the
// manual-blocks file where they apply, then the record appended and the
// document saved. `tarih` empty means today. Returns the appended item of
// Belge::yayinlar.
//
// Throws BelgeHatasi when the document has no file, YayinHatasi when the gate
// finds problems, a target exists, another publication of the document is
// running, the document's folder cannot be written or something other than a
// regular file stands at the lock's name (nothing saved or written then). Once writing has begun, any error
// removes the record and the files written and is passed on unchanged; the
// publication folder and a save made just before the writing stay.
//
// The run holds a lock beside the document (".<name>.yayimlaniyor.lock",
// released by the system when the process dies, its file removed at the end) and,
// from just before its first write until the document is saved with the
// record or rolled back, an intent record beside it
// (".<name>.yayimlaniyor.json": revision, targets, prefixes of its temporary
// files). A run cut off before its end (the process killed) is cleared away by
// the next one, as yarim_kalani_temizle does, before it looks for existing
// targets.
PublicationRecord& yayimla(Belge& belge, const sozluk::Sozluk& sozluk, const Yazicilar& yazicilar,
                           const QStringList& diller, const Deger& adlar, const Deger& not_ = Deger(),
                           bool docx = false, const QString& tarih = {});

// Clears away what a publication of `belge` that was cut off left behind, when
// its intent record is there and no publication of the document is running:
// the targets the record names that no recorded revision holds (by the
// document in memory and in its file), the temporary files made for them and
// for the document's saves, and the record. Never a file of a recorded
// revision, never one the record does not name. Logs what it removed and
// returns the names; does nothing for a document without a file, or when the
// lock cannot be taken (never waits for it). Never throws.
QStringList yarim_kalani_temizle(const Belge& belge);

namespace test {
// Called by publishing at named points of its run: "resimlerden_once"
// (the gate passed, the record's images not yet listed), "ilk_hedeften_once",
// "diller_arasinda" (before the first output of each further language),
// "kayittan_once" (every file written, the record not yet saved) and
// "kayittan_sonra" (saved, the intent record not yet removed).
void durak_ayarla(std::function<void(const QString& nokta)> f);
}  // namespace test

}  // namespace nv::yayin
