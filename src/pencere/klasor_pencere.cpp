/*
 * Shows the documents of one folder as a table, with the problems of the selected row in a text
 * pane below it. A fill asks the folder state for records, keeps them in satirlar and builds one
 * row for each, storing the record's index in the row. Selecting or double-clicking a row goes
 * back through that index to the record, so rows and satirlar have to be replaced together.
 * Opening a document is handed to the main window after its question about unsaved changes.
 */
#include "pencere/klasor_pencere.h"

#include <QBrush>
#include <QColor>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <stdexcept>

#include "nv/platform.h"

namespace nv::pencere {

const QStringList SUTUNLAR = {
    QStringLiteral("Dosya"),    QStringLiteral("Belge"),      QStringLiteral("Tür"),
    QStringLiteral("Belge no"), QStringLiteral("Revizyon"),   QStringLiteral("Değişiklik"),
    QStringLiteral("Onaysız"),  QStringLiteral("EN eksik"),   QStringLiteral("Yayını durduran"),
};

namespace {

const QColor SORUN_RENGI(180, 0, 0);

QString yazi(const json::Deger& e, const char* ad) { return json::metin(json::alan(e, ad)); }

// A count in decimal digits; empty for 0.
QString sayi(const json::Deger& e, const char* ad)
{
    // A field that is missing or not an integer counts as 0 and so gives an empty cell, the same
    // as a real 0.
    const json::Deger& d = json::alan(e, ad);
    const qint64 n = d.is_number_integer() ? d.get<qint64>() : 0;
    return n == 0 ? QString() : QString::number(n);
}

// A field that is not an array gives an empty list, which the callers show as no problems. Records
// that could not be opened carry a single text under "sorun" instead, so callers test acilmadi
// before they trust an empty result.
QStringList sorunlari(const json::Deger& e)
{
    QStringList l;
    const json::Deger& d = json::alan(e, "sorunlar");
    if (d.is_array())
        for (const json::Deger& x : d)
            l << json::metin(x);
    return l;
}

bool acilmadi(const json::Deger& e) { return yazi(e, "durum") == klasor_durumu::ACILAMADI; }

}  // namespace

// The publication gate is fetched once here and reused for each later fill of this window.
KlasorPenceresi::KlasorPenceresi(AnaArayuz& ana_) : QDialog(ana_.pencere()), ana(ana_), kapi(klasor_durumu::yayin_kapisi())
{
    setWindowTitle(QStringLiteral("Klasördeki belgeler"));
    setModal(false);
    resize(1100, 420);

    auto* dikey = new QVBoxLayout(this);
    yer = duz_etiket();
    yer->setTextInteractionFlags(Qt::TextSelectableByMouse);
    dikey->addWidget(yer);

    liste = new QTreeWidget;
    liste->setHeaderLabels(SUTUNLAR);
    liste->setRootIsDecorated(false);
    // The rows stay in the order of the records, as the folder state returned them.
    liste->setSortingEnabled(false);
    liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dikey->addWidget(liste, 1);

    dikey->addWidget(new QLabel(QStringLiteral("Seçili belgenin yayını durduran sorunları (çift tıklama belgeyi açar):")));
    ayrinti = new QPlainTextEdit;
    ayrinti->setReadOnly(true);
    ayrinti->setMaximumHeight(110);
    dikey->addWidget(ayrinti);

    auto* dugmeler = new QHBoxLayout;
    yenile_dugme = new QPushButton(QStringLiteral("Yenile"));
    sec_dugme = new QPushButton(QStringLiteral("Klasör seç…"));
    kapat_dugme = new QPushButton(QStringLiteral("Kapat"));
    dugmeler->addWidget(yenile_dugme);
    dugmeler->addWidget(sec_dugme);
    dugmeler->addStretch(1);
    dugmeler->addWidget(kapat_dugme);
    dikey->addLayout(dugmeler);
    // Return on a row presses no button: "Yenile" would read every document
    // of the folder again unasked.
    for (QPushButton* d : {yenile_dugme, sec_dugme, kapat_dugme})
        d->setAutoDefault(false);

    // The slots run their work inside koru, because Qt does not support exceptions leaving a slot.
    connect(liste, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* o, int sutun) { koru(ana, [&] { _ac(o, sutun); }); });
    connect(liste, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* o, QTreeWidgetItem* onceki) { koru(ana, [&] { _ayrinti(o, onceki); }); });
    connect(yenile_dugme, &QPushButton::clicked, this, [this] { koru(ana, [this] { goster(klasor); }); });
    connect(sec_dugme, &QPushButton::clicked, this, [this] { koru(ana, [this] { _klasor_sec(); }); });
    connect(kapat_dugme, &QPushButton::clicked, this, [this] { koru(ana, [this] { close(); }); });
    // The shortcut takes Escape before the dialog's own key handling, so the key goes the same way
    // as "Kapat".
    auto* kacis = new QShortcut(QKeySequence(QStringLiteral("Escape")), this);
    connect(kacis, &QShortcut::activated, this, [this] { koru(ana, [this] { close(); }); });
}

QList<klasor_durumu::FolderEntry> KlasorPenceresi::goster(const QString& klasor_)
{
    // Stored before the read, so "Yenile" tries this folder again even when reading it failed.
    klasor = klasor_;
    // An error of the folder state passes on with the earlier fill still shown.
    const QList<klasor_durumu::FolderEntry> yeni =
        klasor.isEmpty() || !ana.sz ? QList<klasor_durumu::FolderEntry>()
                                    : klasor_durumu::klasor_durumu(klasor, *ana.sz, kapi);
    satirlar = yeni;
    yer->setText(QStringLiteral("Klasör: ") + klasor + QStringLiteral(" · ") + QString::number(satirlar.size()) +
                 QStringLiteral(" belge (alt klasörlere bakılmaz; dosyalar değişmez)"));
    // The new records are complete by now; the old rows and the old detail text go together, since
    // both described the earlier satirlar.
    liste->clear();
    ayrinti->clear();

    QList<QTreeWidgetItem*> ogeler;
    for (int i = 0; i < satirlar.size(); ++i) {
        const klasor_durumu::FolderEntry& e = satirlar.at(i);
        QStringList h;
        const QStringList sorunlar = sorunlari(e);
        if (acilmadi(e)) {
            h << yazi(e, "dosya") << QStringLiteral("açılamadı");
            // Fills columns 2 to 7 with six empty cells. With the two cells before and the one
            // after, that makes nine, so the error text lands in column 8, the one coloured below.
            for (int s = 2; s < 8; ++s)
                h << QString();
            h << yazi(e, "sorun");
        } else {
            const QString revizyon = yazi(e, "revizyon");
            // Three states: true gives "var", false gives "yok", and a value that is not a boolean
            // gives a dash, so an unknown state is not mistaken for "no change".
            const json::Deger& degisiklik = json::alan(e, "degisiklik");
            h << yazi(e, "dosya") << yazi(e, "ad") << yazi(e, "tur_adi") << yazi(e, "belge_no")
              << (revizyon.isEmpty() ? QStringLiteral("yayımlanmadı") : revizyon)
              << (degisiklik.is_boolean() ? (degisiklik.get<bool>() ? QStringLiteral("var") : QStringLiteral("yok"))
                                          : QStringLiteral("—"))
              << sayi(e, "onaysiz") << sayi(e, "eksik_en")
              << (sorunlar.isEmpty() ? QString() : QString::number(sorunlar.size()));
        }
        auto* oge = new QTreeWidgetItem(h);
        // _kayit reads this index back; it holds for as long as satirlar is the list the rows were
        // built from.
        oge->setData(0, Qt::UserRole, i);
        if (acilmadi(e) || !sorunlar.isEmpty())
            oge->setForeground(8, QBrush(SORUN_RENGI));
        ogeler << oge;
    }
    // The tree takes ownership of the items here, and the next clear() deletes them.
    liste->addTopLevelItems(ogeler);
    // The last column is left out because a tree view's header stretches its last section to the
    // free width by default.
    for (int s = 0; s < SUTUNLAR.size() - 1; ++s)
        liste->resizeColumnToContents(s);
    return satirlar;
}

// The pointer leads into satirlar, so it must not be kept across a call of goster, which replaces
// the list. A null item, a row without an index and an index outside the list all give null.
const klasor_durumu::FolderEntry* KlasorPenceresi::_kayit(const QTreeWidgetItem* o) const
{
    if (!o)
        return nullptr;
    bool tamam = false;
    const int i = o->data(0, Qt::UserRole).toInt(&tamam);
    return tamam && i >= 0 && i < satirlar.size() ? &satirlar.at(i) : nullptr;
}

// A null row, as when nothing is current, empties the pane. A document that could not be opened
// shows its one error text; otherwise the problems stand one to a line.
void KlasorPenceresi::_ayrinti(QTreeWidgetItem* o, QTreeWidgetItem* /*_onceki*/)
{
    const klasor_durumu::FolderEntry* e = _kayit(o);
    if (!e) {
        ayrinti->clear();
        return;
    }
    if (acilmadi(*e)) {
        ayrinti->setPlainText(yazi(*e, "sorun"));
        return;
    }
    const QStringList sorunlar = sorunlari(*e);
    ayrinti->setPlainText(sorunlar.isEmpty() ? QStringLiteral("Yayını durduran bağ sorunu yok.")
                                             : sorunlar.join(QLatin1Char('\n')));
}

void KlasorPenceresi::_klasor_sec()
{
    // The folder now shown is the starting point; an empty answer leaves the window as it is.
    const QString secilen = klasor_iste(this, QStringLiteral("Klasör seç"), klasor);
    if (!secilen.isEmpty())
        goster(secilen);
}

// False also covers a row whose document could not be opened and a user who chose to stay with the
// present document.
bool KlasorPenceresi::_ac(QTreeWidgetItem* o, int /*_sutun*/)
{
    const klasor_durumu::FolderEntry* e = _kayit(o);
    if (!e || acilmadi(*e))
        return false;
    // A copy of the path, taken before the question below: nothing after it needs the record, even
    // if the list is refilled meanwhile.
    const QString yol = yazi(*e, "yol");
    // The document is already open, so it is neither reloaded nor is the user asked about its
    // unsaved changes.
    if (ana.belge && ana.belge->yol && !ana.belge->yol->isEmpty() && platform::ayni_yol(*ana.belge->yol, yol))
        return true;
    if (!ana._degisiklik_var_mi())
        return false;
    return ana.ac(yol);
}

}  // namespace nv::pencere
