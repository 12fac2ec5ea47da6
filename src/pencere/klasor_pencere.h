// The folder overview: every document file of one folder with its writing
// state and what would stop its publication; a double-click opens a document
// in the main window. Only reads the files, through the folder state.
#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include "nv/klasor_durumu.h"
#include "pencere/ana_arayuz.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace nv::pencere {

// The nine column titles of the folder table.
extern const QStringList SUTUNLAR;

class KlasorPenceresi : public QDialog {
public:
    // Builds the window; reads nothing and fills nothing.
    explicit KlasorPenceresi(AnaArayuz& ana);

    // Fills the window for `klasor` (nothing is read for an empty text) and
    // returns the records now shown.
    QList<klasor_durumu::FolderEntry> goster(const QString& klasor);
    // The detail pane for the current row `o` (none: emptied).
    void _ayrinti(QTreeWidgetItem* o, QTreeWidgetItem* _onceki = nullptr);
    // "Klasör seç…": asks for a folder and fills the window with it.
    void _klasor_sec();
    // Double-click: opens the row's document in the main window; true when it
    // is the main window's document afterwards.
    bool _ac(QTreeWidgetItem* o, int _sutun = 0);

    AnaArayuz& ana;
    // The publication gate each document is judged by.
    klasor_durumu::Kapi kapi;
    QString klasor;
    QList<klasor_durumu::FolderEntry> satirlar;  // a row holds its index here under Qt::UserRole of column 0

    QLabel* yer = nullptr;
    QTreeWidget* liste = nullptr;
    QPlainTextEdit* ayrinti = nullptr;
    QPushButton* yenile_dugme = nullptr;
    QPushButton* sec_dugme = nullptr;
    QPushButton* kapat_dugme = nullptr;

private:
    // The record a row stands for; none for a row of no record.
    const klasor_durumu::FolderEntry* _kayit(const QTreeWidgetItem* o) const;
};

}  // namespace nv::pencere
