// The publish dialog and the revisions window with its comparisons and word
// differences. Both reach the main window only through its interface.
#pragma once

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "nv/belge.h"
#include "nv/fark.h"
#include "nv/json.h"
#include "pencere/ana_arayuz.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QShowEvent;
class QTableWidget;
class QTextBrowser;

namespace nv::revizyon_pencere {

using json::Deger;

// Language code -> Turkish language name.
extern const QList<QPair<QString, QString>> DIL_ADI;
// Signing role -> form label.
extern const QList<QPair<QString, QString>> ROL_ETIKET;
// Styles of inserted and deleted words.
extern const QString EKLENDI;
extern const QString SILINDI;
// Kinds of change with their list labels.
extern const QList<QPair<QString, QString>> TUR_ADI;

// The name of a language for headings and labels: DIL_ADI's, else the code
// in upper case ("(boş kod)" for an empty one).
QString dil_etiketi(const QString& kod);
// The label of a language's change-note field: "Değişiklik notu (Türkçe):",
// "Değişiklik notu (boş kod):" for an empty code.
QString not_etiketi(const QString& kod);

// The word difference of two texts as an HTML fragment: inserted pieces in an
// EKLENDI span, deleted ones in a SILINDI span, every text escaped and each
// line feed a line break.
QString fark_html(const QString& eski, const QString& yeni);

// The one-line summary of a block: the first line of its Turkish text, at
// most n characters, the last one "…" when it was cut.
QString _kisa(const Deger& b, int n = 70);

// The text shown for a cover value or a block field: none is empty, a text
// itself, anything else its one-line JSON.
QString _yazi(const Deger& x);

// The four publication inputs, in the order of the publish call.
struct PublishInputs {
    QStringList diller;              // ticked languages, in the document's order
    Deger adlar = Deger::object();   // role -> trimmed name, every role
    Deger notlar = Deger::object();  // language -> trimmed note; empty ones left out
    bool docx = false;
};

class YayinPenceresi : public QDialog {
public:
    explicit YayinPenceresi(pencere::AnaArayuz& ana);

    PublishInputs girdiler() const;
    void denetle();
    void _bloga_git(QListWidgetItem* oge);
    void accept() override;

protected:
    // The button box makes "Yayımla" the default button whenever it is shown;
    // this dialog has none, so Return never publishes.
    void showEvent(QShowEvent* olay) override;

public:
    // While the dialog is open a rerun of the gate on the unchanged document
    // takes the document check's last answer again.
    belge::DenetimHatirlama _denetim_hatirlama;
    pencere::AnaArayuz& ana;
    std::shared_ptr<belge::Belge> belge;
    QLabel* fark_etiket = nullptr;
    QLabel* teslim_etiket = nullptr;
    QLabel* terim_etiket = nullptr;
    QList<QPair<QString, QCheckBox*>> diller;
    QList<QPair<QString, QLineEdit*>> adlar;
    QList<QPair<QString, QLineEdit*>> notlar;
    QCheckBox* docx = nullptr;
    QLabel* sorun_etiket = nullptr;
    QListWidget* sorunlar = nullptr;
    QPushButton* yayimla_dugme = nullptr;
};

class RevizyonPenceresi : public QDialog {
public:
    // Item data of the working state in `yeni`.
    static constexpr int CALISMA = -1;

    explicit RevizyonPenceresi(pencere::AnaArayuz& ana);

    // The publication of the table's current row, else the latest one; null
    // when the document has none. Points into the document.
    const Deger* _secili_yayin() const;
    std::optional<QString> pdf_ac();
    QString klasor_ac();

    fark::RevisionDiff karsilastir();
    QString goster(QListWidgetItem* oge);
    void _bloga_git(QListWidgetItem* oge);

    pencere::AnaArayuz& ana;
    std::shared_ptr<belge::Belge> belge;
    QTableWidget* yayinlar = nullptr;
    QComboBox* eski = nullptr;
    QComboBox* yeni = nullptr;
    QListWidget* degisiklikler = nullptr;
    QTextBrowser* ayrinti = nullptr;
    QLabel* ozet = nullptr;
    // The last comparison: older view, newer view (the document itself for
    // the working state) and their difference.
    std::shared_ptr<const belge::Belge> e;
    std::shared_ptr<const belge::Belge> y;
    std::optional<fark::RevisionDiff> fark;
};

}  // namespace nv::revizyon_pencere
