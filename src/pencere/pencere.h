// The main window: its module tables and the window class.
#pragma once

#include <QList>
#include <QMainWindow>
#include <QPair>
#include <QString>
#include <QStringList>

#include "pencere/ana_arayuz.h"
#include "pencere/blok_modeli.h"

class QCheckBox;
class QCloseEvent;
class QDockWidget;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTextBrowser;

namespace nv::pencere {

// Block kinds with their Turkish names, in the order of the kind box and the
// add-block menu.
extern const QList<QPair<QString, QString>> TUR_ADI;
// Safety-warning levels with their signal words.
extern const QList<QPair<QString, QString>> DUZEY_ADI;
// The cover form's keys: 14 fixed keys, then the supply keys of the
// mechatronics link. Built on first use.
const QStringList& KAPAK_FORMU();
// At most this many undo snapshots are kept.
inline constexpr int GERI_AL_SINIRI = 50;
// Window icon and user manual, absolute paths in the package folder beside
// the executable (never from the working folder). Built on first use.
const QString& SIMGE();
const QString& KILAVUZ_YOLU();
// The note of the company-template name dialog.
extern const QString TASLAK_NOTU;

// The Turkish name of a block kind; the key itself when the table lacks it.
QString tur_adi(const QString& tur);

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
    void _cikti_kaydi_kur();
    void _fikri_bul();
    void _kapak_goster();

    // Documents.
    void _belge_kur(std::shared_ptr<belge::Belge> yeni_belge);
    bool yeni(const QString& kimlik, bool sor = true);
    bool ac(const QString& yol) override;
    bool kaydet(bool farkli = false) override;

    void _baslik() override;
    bool _degisiklik_var_mi() override;

    // Selection.
    void sec(const QString& kimlik) override;
    virtual void _sec(const QModelIndex& i);
    QString tur_adi(const QString& tur) const override;

    // Undo.
    void _geri_kaydet() override;
    bool geri_al() override;

    // Widgets of the frame.
    QLineEdit* ara = nullptr;
    QCheckBox* yalniz_eksik = nullptr;
    QTabWidget* sekmeler = nullptr;
    QLabel* durum = nullptr;
    QDockWidget* notlar = nullptr;
    QTextBrowser* notlar_metni = nullptr;

    bool _yukleniyor = false;
    std::optional<QString> _fikir;
    std::optional<QString> _yeni_fikir;
    QWidget* _bul = nullptr;
    QWidget* _klasor = nullptr;

protected:
    void closeEvent(QCloseEvent* olay) override;

private:
    QSettings* kendi_ayari_ = nullptr;  // the user's store when none was handed in
};

}  // namespace nv::pencere
