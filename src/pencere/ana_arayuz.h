// What the tool windows (find, folder overview, publishing, revisions) may use
// of the main window, and the guard that every slot of a window runs under.
// The tool windows include this header, never the main window's own.
#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "nv/belge.h"
#include "nv/json.h"

class QLabel;
class QLineEdit;
class QListView;
class QModelIndex;
class QSettings;
class QWidget;

namespace nv::sozluk {
class Sozluk;
}

namespace nv::pencere {

class BlokModeli;

// One entry of the undo list: deep copies of the blocks and of the history,
// and the block shown at that moment.
struct UndoSnapshot {
    belge::Bloklar bloklar;
    json::Deger gecmis;  // JSON array of the history entries
    std::optional<QString> kimlik;
};

// At most this many undo snapshots are kept.
inline constexpr int GERI_AL_SINIRI = 50;

// The undo list, oldest first and newest last, of at most GERI_AL_SINIRI
// snapshots. A push beyond the limit drops the oldest; when the command that
// pushed takes its own snapshot back (`removeLast` right after `append`,
// because it changed nothing), the dropped one returns, so that command
// leaves the list exactly as it was. The names are QList's, whose place in
// the window this takes.
class GeriListesi {
public:
    // Pushes a snapshot; beyond the limit the oldest is set aside.
    void append(UndoSnapshot s)
    {
        liste_.append(std::move(s));
        dusen_.reset();
        if (liste_.size() > GERI_AL_SINIRI)
            dusen_ = liste_.takeFirst();
    }
    // Takes back the newest push, and brings back what that push dropped.
    void removeLast()
    {
        if (liste_.isEmpty())
            return;
        liste_.removeLast();
        if (dusen_)
            liste_.prepend(std::move(*dusen_));
        dusen_.reset();
    }
    // Undo: the newest snapshot leaves the list for good.
    UndoSnapshot takeLast()
    {
        dusen_.reset();
        return liste_.takeLast();
    }
    void clear()
    {
        liste_.clear();
        dusen_.reset();
    }
    bool isEmpty() const { return liste_.isEmpty(); }
    qsizetype size() const { return liste_.size(); }

private:
    QList<UndoSnapshot> liste_;
    std::optional<UndoSnapshot> dusen_;  // the oldest, dropped by the newest push
};

class AnaArayuz {
public:
    virtual ~AnaArayuz() = default;

    // Dialog seams, replaceable on each instance. Every caller calls the member.
    std::function<bool(const QString& baslik, const QString& metin)> soru;
    std::function<void(const QString& baslik, const QString& metin)> bilgi;
    std::function<void(const QString& baslik, const QString& metin)> uyari;
    std::function<QString(const QString& baslik, const QString& varsayilan, const QString& suzgec, bool kaydet)>
        dosya_sec;
    std::function<QString(const QString& baslik, const QString& varsayilan)> klasor_sec;
    std::function<QString()> kapanis_sorusu;  // "kaydet", "kaydetme" or "vazgec"

    // State shared with the tool windows.
    QSettings* ayar = nullptr;
    const sozluk::Sozluk* sz = nullptr;
    std::shared_ptr<belge::Belge> belge;  // a new object per opened or created document
    std::optional<QString> kimlik;        // the block shown in the Blok tab
    GeriListesi _geri;                    // newest last
    bool pdf_ac = true;
    bool tarayici_ac = true;
    BlokModeli* model = nullptr;
    QListView* liste = nullptr;

    // The window itself, the Qt parent of the tool windows.
    virtual QWidget* pencere() = 0;

    virtual void _baslik() = 0;
    virtual bool _degisiklik_var_mi() = 0;
    virtual bool ac(const QString& yol) = 0;
    virtual bool kaydet(bool farkli = false) = 0;
    virtual void sec(const QString& kimlik) = 0;
    // Shows the block at this index of `liste` in the editor; nothing for an invalid index.
    virtual void _sec(const QModelIndex& i) = 0;
    virtual QString tur_adi(const QString& tur) const = 0;
    virtual void _geri_kaydet() = 0;
    virtual bool geri_al() = 0;
    // Writes what the user typed in the main window and did not finish, so
    // that a tool window reads and changes the document as it stands.
    virtual void _bekleyen_yaz() {}

    // Publishes the working state as the next revision with the publish
    // dialog's four inputs; the new publication record, or none when nothing
    // was published (the main window has told the user why).
    virtual std::optional<json::Deger> yayimla(const QStringList& diller, const json::Deger& adlar,
                                               const json::Deger& notlar, bool docx)
    {
        (void)diller, (void)adlar, (void)notlar, (void)docx;
        return std::nullopt;
    }
};

// Texts from documents, files and siblings are shown as they read: never as
// rich text, never as a mnemonic, never as the title's modified mark.

// A window title that shows `metin` literally: the toolkit takes "[*]" in a
// title for the place of its unsaved-changes mark and "[*][*]" for one "[*]".
QString baslik_yazisi(const QString& metin);

// A text for a check box, button or label with a buddy whose "&" stays an
// ampersand instead of marking the next letter as the mnemonic.
QString ve_isaretli(const QString& metin);

// A label that shows its text as plain text, whatever it holds.
QLabel* duz_etiket(const QString& metin = QString());

// A tool tip that shows `metin` as written: the toolkit shows a tip that
// looks like rich text as rich text, so such a text is given in the rich
// form that reads as `metin`; any other text is returned as it is.
QString ipucu_yazisi(const QString& metin);

// A modal message box whose title and text read exactly as given (plain
// text); the buttons and the default as in QMessageBox's own functions
// (without a default, the first button that accepts). Returns the button
// chosen, `QMessageBox::Cancel` for none. The seams soru, bilgi, uyari and
// kapanis_sorusu show theirs with it.
QMessageBox::StandardButton ileti_kutusu(QWidget* ebeveyn, QMessageBox::Icon simge, const QString& baslik,
                                         const QString& metin, QMessageBox::StandardButtons dugmeler,
                                         QMessageBox::StandardButton varsayilan = QMessageBox::NoButton);

// A box (combo or spin box) that a mouse-wheel turn changes only while it
// has the keyboard focus: the wheel gives it no focus (Qt::StrongFocus), and
// a turn over it without the focus is left to the widgets beneath, so the
// page under the pointer scrolls and the value stays.
void tekerlek_odakta(QWidget* kutu);

// A line editor that holds every text whole: the toolkit's default limit
// (32,767 characters) would cut a longer stored value when it is shown.
void sinirsiz(QLineEdit* alan);

// The text shown for an error that reached a window's edge.
QString hata_metni(std::exception_ptr hata);

// Runs `f`; whatever it throws is written to the daily log as an unexpected
// error and its text shown through the window's `uyari` (title: the program's
// name). Returns whether `f` ran to its end. Never throws.
bool koru(AnaArayuz& ana, const std::function<void()>& f) noexcept;

// Opens a local file or folder with its default application. Throws
// std::runtime_error naming the path when the system refuses.
void yerel_ac(const QString& yol);

// Asks for an existing folder with the system's folder dialog (title
// `baslik`, starting in `baslangic`, the working folder when that is empty);
// empty when cancelled.
QString klasor_iste(QWidget* ebeveyn, const QString& baslik, const QString& baslangic);

namespace test {
// When set, takes the place of the system's opening (tests record the paths);
// its result is whether the opening succeeded.
extern std::function<bool(const QString& yol)> acici;
// Replaces the folder dialog of klasor_iste; an empty function restores it.
void klasor_iste_ayarla(std::function<QString(QWidget*, const QString&, const QString&)> f);
}  // namespace test

}  // namespace nv::pencere
