// The main window: its module tables and the window class.
#pragma once

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPair>
#include <QString>
#include <QStringList>

#include "nv/firma_taslak.h"
#include "nv/yayin.h"
#include "pencere/ana_arayuz.h"
#include "pencere/blok_modeli.h"

class QCheckBox;
class QDialog;
class QCloseEvent;
class QComboBox;
class QCompleter;
class QDockWidget;
class QFormLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;
class QTextBrowser;
class QToolButton;

namespace nv::pencere {

class BulPenceresi;
class KlasorPenceresi;

// Block kinds with their Turkish names, in the order of the kind box and the
// add-block menu.
extern const QList<QPair<QString, QString>> TUR_ADI;
// Safety-warning levels with their signal words.
extern const QList<QPair<QString, QString>> DUZEY_ADI;
// The cover form's keys: 14 fixed keys, then the supply keys of the
// mechatronics link. Built on first use.
const QStringList& KAPAK_FORMU();
// Window icon and user manual, absolute paths in the package folder beside
// the executable (never from the working folder). Built on first use.
const QString& SIMGE();
const QString& KILAVUZ_YOLU();
// The note of the company-template name dialog.
extern const QString TASLAK_NOTU;

// The Turkish name of a block kind; the key itself when the table lacks it.
QString tur_adi(const QString& tur);

// Opens a support address with `ac` (the default web browser when empty);
// whether it was opened. The default opener opens only https addresses.
// Never throws: an error of the opener counts as not opened.
bool destek_ac(const QString& adres, const std::function<bool(const QString&)>& ac = {});

class AnaPencere : public QMainWindow, public AnaArayuz {
public:
    // `ayar`: a settings store to use instead of the user's; it stays the caller's.
    explicit AnaPencere(QSettings* ayar = nullptr);
    ~AnaPencere() override;

    QWidget* pencere() override { return this; }

    // Frame.
    void _arayuz();
    virtual QWidget* _blok_sekmesi();
    virtual QWidget* _kapak_sekmesi();
    void _notlar_bolmesi();
    void _menuler();
    // Rebuilds the New submenu: built-in templates, then company templates.
    void _yeni_menusu();
    QMenu* yeni_menu = nullptr;
    void _kapak_goster();

    // Documents.
    void _belge_kur(std::shared_ptr<belge::Belge> yeni_belge);
    bool yeni(const QString& kimlik, bool sor = true);
    bool ac_sor();
    bool ac(const QString& yol) override;
    bool kaydet(bool farkli = false) override;

    // Idea folders of Orvik and their needs notes.
    bool proje_ac(const QString& klasor);
    void _fikri_bul();
    void _orvik_notlari();

    // The output-register folder: the mode ("otomatik", "elle" or "kapali"),
    // handing the mode's folder to the sources (returns mode and folder), and
    // the settings commands.
    QString _cikti_kaydi_kip() const;
    QPair<QString, QString> _cikti_kaydi_kur();
    bool cikti_kaydi_otomatik();
    bool cikti_kaydi_sec(bool bos = false);

    // Company templates. The name and the choice are seams, replaceable on
    // each instance; their defaults are the dialogs below.
    std::function<std::optional<json::Deger>(const json::Deger& oneri)> taslak_adi_sor =
        [this](const json::Deger& oneri) { return _taslak_adi_penceresi(oneri); };
    std::function<std::optional<firma_taslak::TaslakGirdisi>(const QList<firma_taslak::TaslakGirdisi>& liste)>
        taslak_sec = [this](const QList<firma_taslak::TaslakGirdisi>& liste) { return _taslak_secim_penceresi(liste); };
    std::optional<json::Deger> _taslak_adi_penceresi(const json::Deger& oneri);
    std::optional<firma_taslak::TaslakGirdisi> _taslak_secim_penceresi(const QList<firma_taslak::TaslakGirdisi>& liste);
    std::optional<QString> taslak_kaydet();
    std::optional<QString> firma_taslagi_kaldir();
    bool yeni_firma(const QString& yol, bool sor = true);
    QString firma_klasoru() const;
    QString firma_klasoru_sec();

    // Imports from Karvo and Pelko.
    bool karvo_bilgisi_al(const QString& yol = {});
    bool pelko_al(const QString& yol = {});

    // Shared blocks from another document: the command and its block chooser
    // (a seam; ids chosen, in the order of `bloklar`).
    std::function<QStringList(const belge::Belge& kaynak, const QList<const json::Deger*>& bloklar)>
        blok_sec_penceresi = [this](const belge::Belge& kaynak, const QList<const json::Deger*>& bloklar) {
            return _blok_secim_penceresi(kaynak, bloklar);
        };
    QStringList _blok_secim_penceresi(const belge::Belge& kaynak, const QList<const json::Deger*>& bloklar);
    QList<json::Deger*> ortak_blok_al(const QString& yol = {},
                                      const std::optional<QStringList>& kimlikler = std::nullopt);

    // Output commands: the working state, one file per language, into the
    // document's folder (or `klasor`); the paths written.
    QStringList cikti(const QString& tur, const QStringList& diller, const QString& klasor = {});
    void pdfa_uyarisi(const QString& dosya, const QStringList& engel);

    // Publishing and the tool windows.
    std::optional<json::Deger> yayimla(const QStringList& diller, const json::Deger& adlar,
                                       const json::Deger& notlar, bool docx = false) override;
    void yayin_penceresi();
    bool revizyon_penceresi();  // whether the revisions window ran
    BulPenceresi* bul_penceresi(bool degistir = true);
    KlasorPenceresi* klasor_penceresi(const QString& klasor = {});

    // Help menu: the user manual and the support request.
    bool kilavuz_ac();
    QString destek_talebi();

    // The output writers (the real PDF and Word writers; tests set stubs).
    yayin::Yazicilar yazicilar;
    // Runs a modal dialog; replaceable so tests need not run a loop.
    std::function<int(QDialog*)> calistir;
    // Opens the support address; empty means destek_ac's default opener.
    std::function<bool(const QString&)> tarayici;

    // Refreshes the link status of the selected block.
    virtual void _resim_durumu();

    void _baslik() override;
    bool _degisiklik_var_mi() override;

    // Selection.
    void sec(const QString& kimlik) override;
    void _sec(const QModelIndex& i) override;
    // Shows a block in the Blok tab, also when the list has no current row.
    // When showing fails, the tab is left empty and read-only with no block
    // shown, and the error goes on.
    void _blok_goster(const QString& kimlik);
    // No block shown: the tab empty and read-only, and no row of the list
    // selected (the current row stays, for the arrow keys).
    void _blok_bosalt();
    // Refreshes the whole list and keeps its current row, without showing
    // that row's block anew.
    void _liste_yenile();
    // A mouse press on a row of the list: on the current row while no block
    // is shown (it could not be), that block is tried again.
    void _satira_basildi(const QModelIndex& i);
    // Writes every line editor's typed but unfinished value, and that of a
    // table cell being edited, through its own handler, as if the user had
    // finished it; likewise the text editors' typing not yet written.
    void _bekleyen_yaz() override;
    QString tur_adi(const QString& tur) const override;

    // Undo.
    void _geri_kaydet() override;
    bool geri_al() override;

    // Block commands: add after the selection (at the end without one),
    // duplicate, delete, move by `fark` places, approve.
    json::Deger& blok_ekle(const QString& tur);
    json::Deger* blok_cogalt();
    bool blok_sil();
    bool blok_tasi(int fark);
    bool onayla();
    // Asks for the approver's name; none when cancelled. Replaceable; by
    // default the window's text input dialog.
    std::function<std::optional<QString>()> onaylayan_sor = [this] { return _onaylayan_penceresi(); };
    std::optional<QString> _onaylayan_penceresi();

    // The Blok tab: information line, term suggestions, insertions and the
    // edit handlers its widgets reach.
    void _blok_bilgisi();
    void _terim_onerisi();
    void yer_tutucu(const QString& yazi);
    void _terim_yaz(QListWidgetItem* oge);
    void _metin_degisti(const QString& dil);
    void _alan_degisti(const QString& alan, const json::Deger& deger);
    void _bag_degisti();
    void _resim_guncele_cek();
    void _bilerek_degisti(bool acik);
    // The status text of an attachment link.
    QString _ek_durumu(const json::Deger& rapor);
    bool ortak_guncelle();
    bool ortak_bagi_kopar();
    // The table of a block record (hidden for other kinds), a cell edit, a row
    // added (`fark` > 0) or the last one removed.
    void _tablo_goster(const json::Deger& b);
    void _hucre_degisti(QTableWidgetItem* oge);
    void _tablo_satir(int fark);

    // The Kapak tab's handlers.
    void _kapak_degisti(const QString& anahtar, const QString& deger, const QString& dil = {});
    void _sonuc_degisti();
    void _icindekiler_degisti(bool acik);
    void _qr_degisti();
    void _kaynak_degisti();

    // Widgets of the frame.
    QLineEdit* ara = nullptr;
    QCheckBox* yalniz_eksik = nullptr;
    QTabWidget* sekmeler = nullptr;
    QLabel* durum = nullptr;
    QDockWidget* notlar = nullptr;
    QTextBrowser* notlar_metni = nullptr;

    // Widgets of the Blok tab.
    QComboBox* tur = nullptr;
    QComboBox* duzey = nullptr;
    QSpinBox* bolum_duzeyi = nullptr;
    QLabel* blok_bilgi = nullptr;
    QToolButton* alan_dugme = nullptr;
    QLineEdit* terim_ara = nullptr;
    QHash<QString, QPlainTextEdit*> metin;  // "tr", "en"
    QListWidget* terim_oneri = nullptr;
    QLineEdit* bag_kod = nullptr;
    QLineEdit* bag_rev = nullptr;
    QLineEdit* bag_cihaz = nullptr;
    QLineEdit* bag_dosya = nullptr;
    QLabel* bag_durum = nullptr;
    QPushButton* bag_guncel = nullptr;
    QCheckBox* bag_bilerek = nullptr;
    QPushButton* ortak_guncel = nullptr;
    QPushButton* ortak_kopar = nullptr;
    QTableWidget* tablo = nullptr;
    QPushButton* satir_ekle = nullptr;
    QPushButton* satir_sil = nullptr;
    QPushButton* onay_dugme = nullptr;

    // Widgets of the Kapak tab; `kapak_alani` maps (key, language or "")
    // to its editor, in row order.
    QFormLayout* kapak_formu = nullptr;
    QLabel* rev_etiket = nullptr;
    QComboBox* sonuc = nullptr;
    QLabel* karvo_etiket = nullptr;
    QLabel* pelko_etiket = nullptr;
    QList<QPair<QPair<QString, QString>, QLineEdit*>> kapak_alani;
    QCheckBox* icindekiler = nullptr;
    QLineEdit* qr_alani = nullptr;
    QLineEdit* kaynak_alani = nullptr;

    bool _yukleniyor = false;
    bool _satir_geri_konuyor = false;  // while _liste_yenile puts the current row back
    bool _secim_temizlenecek = false;  // until a failed display's press is over
    // The block a mouse press made current and tried to show: the press's
    // own signal does not try it a second time (its warning's event loop
    // may already have ended the wait above).
    QString _basista_denenen;
    std::optional<QString> _fikir;
    std::optional<QString> _yeni_fikir;
    BulPenceresi* _bul = nullptr;
    KlasorPenceresi* _klasor = nullptr;

protected:
    void closeEvent(QCloseEvent* olay) override;

private:
    // Fills the Blok tab from block `kimlik`, which is already the shown one.
    void _blok_doldur(const QString& kimlik);
    // The texts of the four link fields, in form order.
    QStringList _bag_yazilari() const;
    // The link fields' texts as last shown or written: leaving a field
    // unchanged writes nothing.
    QStringList _bag_gosterilen;
    // Each Kapak line editor's text as last shown or written: an editor whose
    // text is still that writes nothing when its edit is finished.
    QHash<const QLineEdit*, QString> _kapak_gosterilen;

    QSettings* kendi_ayari_ = nullptr;  // the user's store when none was handed in

    // What each text editor last showed or wrote, by language: the stored
    // text and the editor's raw text for it (line breaks there are paragraph
    // breaks), and the same two as the user's typing has changed them since.
    // Each change puts only the span the user changed into the stored text,
    // so characters the user did not touch stay as stored.
    struct GosterilenMetin {
        QString saklanan;
        QString ham;
        QString yazilan;
        QString son_ham;
    };
    QHash<QString, GosterilenMetin> _metin_gosterilen;
    // Writes what the user changed in the text editor of `dil` since it last
    // showed or wrote its text, when the edit is finished (the editor loses
    // the focus, a command or another block comes); whether the block changed.
    bool _metin_yaz(const QString& dil);
};

}  // namespace nv::pencere
