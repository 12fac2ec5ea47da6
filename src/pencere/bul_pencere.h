// The find window: searches the main window's open document, lists every
// match and, in its find-and-replace mode, replaces the selected matches or
// all of them through the find-and-replace engine.
#pragma once

#include <QDialog>
#include <QKeySequence>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "nv/bul.h"
#include "pencere/ana_arayuz.h"

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace nv::pencere {

// Entries of the language choice: text and the languages searched.
extern const QList<QPair<QString, QStringList>> DILLER;
// Place kind of a match -> text of the "Yer" column.
extern const QList<QPair<QString, QString>> YER_ADI;

class BulPenceresi : public QDialog {
public:
    // `tur_adi`: block kind -> Turkish name, for the "Blok" column.
    BulPenceresi(AnaArayuz& ana, QList<QPair<QString, QString>> tur_adi);

    // Find mode (false) or find-and-replace mode (true); readies the search field.
    void kip(bool degistir);
    // Forgets the matches and the searched document; empties list and status.
    void temizle();
    // Searches the open document with the current inputs and lists the matches.
    QList<bul::Eslesme> ara();
    // Double-click on a row: selects its block in the main window.
    void _git(QTreeWidgetItem* oge, int _sutun = 0);

    // The replace commands; none when the run stopped before replacing.
    std::optional<bul::ReplaceResult> secileni_degistir();
    std::optional<bul::ReplaceResult> tumunu_degistir();
    std::optional<bul::ReplaceResult> _uygula(const QList<bul::Eslesme>& es, bool sor);
    // The main window's undo, from this window (its key, GERI_TUSU, also
    // while a field here has the focus); the list is searched again. Whether
    // anything was undone.
    bool geri_al();
    static const QKeySequence GERI_TUSU;

    AnaArayuz& ana;
    QList<QPair<QString, QString>> tur_adi;
    QList<bul::Eslesme> eslesmeler;  // a row holds its index here under Qt::UserRole of column 0
    std::shared_ptr<belge::Belge> _belge;

    QLineEdit* aranan = nullptr;
    QLineEdit* yerine = nullptr;
    QLabel* yerine_etiket = nullptr;
    QComboBox* dil = nullptr;
    QCheckBox* harf = nullptr;
    QCheckBox* sozcuk = nullptr;
    QTreeWidget* liste = nullptr;
    QLabel* durum = nullptr;
    QPushButton* bul_dugme = nullptr;
    QPushButton* sec_dugme = nullptr;
    QPushButton* tum_dugme = nullptr;
    QPushButton* kapat_dugme = nullptr;

protected:
    // Return in the search field searches once (returnPressed), and Return on
    // a row of the list does not search again; elsewhere it presses "Bul".
    void keyPressEvent(QKeyEvent* olay) override;

private:
    // The match a row stands for; none for a row of no match.
    const bul::Eslesme* _eslesme(const QTreeWidgetItem* oge) const;
};

}  // namespace nv::pencere
