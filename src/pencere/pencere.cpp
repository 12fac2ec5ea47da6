// The main window's frame: tables, construction, seams, closing, documents,
// title and status line.
#include "pencere/pencere.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "nv/gunluk.h"
#include "nv/nv.h"
#include "nv/pelko_bag.h"
#include "nv/platform.h"
#include "nv/sozluk_bag.h"
#include "nv/taslak.h"
#include "pdf/yazicilar.h"
#include "pencere/bul_pencere.h"

namespace nv::pencere {

// ---------------------------------------------------------------- tables

const QList<QPair<QString, QString>> TUR_ADI{
    {QStringLiteral("baslik"), QStringLiteral("Başlık")},
    {QStringLiteral("bolum"), QStringLiteral("Bölüm başlığı")},
    {QStringLiteral("paragraf"), QStringLiteral("Paragraf")},
    {QStringLiteral("madde"), QStringLiteral("Madde")},
    {QStringLiteral("guvenlik_uyarisi"), QStringLiteral("Güvenlik uyarısı")},
    {QStringLiteral("kullanim"), QStringLiteral("Kullanım adımı")},
    {QStringLiteral("bakim"), QStringLiteral("Bakım")},
    {QStringLiteral("ariza"), QStringLiteral("Arıza")},
    {QStringLiteral("kalan_risk"), QStringLiteral("Kalan risk")},
    {QStringLiteral("resim"), QStringLiteral("Resim")},
    {QStringLiteral("ek"), QStringLiteral("Ek (bütün PDF)")},
    {QStringLiteral("tablo"), QStringLiteral("Tablo")},
};

const QList<QPair<QString, QString>> DUZEY_ADI{
    {QStringLiteral("tehlike"), QStringLiteral("TEHLİKE")},
    {QStringLiteral("uyari"), QStringLiteral("UYARI")},
    {QStringLiteral("dikkat"), QStringLiteral("DİKKAT")},
};

const QStringList& KAPAK_FORMU()
{
    // Built inside the function because BESLEME is a constant of another source file, and the
    // order in which constants of different files are initialised is not fixed. A namespace-level
    // list could copy it while it is still empty.
    static const QStringList form = [] {
        QStringList l{QStringLiteral("belge_no"),       QStringLiteral("proje_kodu"),   QStringLiteral("proje_adi"),
                      QStringLiteral("makine"),         QStringLiteral("makine_seri_no"), QStringLiteral("musteri"),
                      QStringLiteral("firma"),          QStringLiteral("kod"),          QStringLiteral("tarih"),
                      QStringLiteral("hazirlayan"),     QStringLiteral("kontrol_eden"), QStringLiteral("kontrol_tarihi"),
                      QStringLiteral("onaylayan"),      QStringLiteral("onay_tarihi")};
        l += pelko_bag::BESLEME;
        return l;
    }();
    return form;
}

namespace {

// Joins the parts one after another below the "nv" folder beside the program. For example,
// {"simge", "nuvel.ico"} gives <program folder>/nv/simge/nuvel.ico.
QString paket_yolu(const QStringList& parcalar)
{
    QString yol = QDir(platform::program_klasoru()).absoluteFilePath(QStringLiteral("nv"));
    for (const QString& p : parcalar)
        yol = QDir(yol).filePath(p);
    return QDir::cleanPath(yol);
}

}  // namespace

const QString& SIMGE()
{
    static const QString yol = paket_yolu({QStringLiteral("simge"), QStringLiteral("nuvel.ico")});
    return yol;
}

const QString& KILAVUZ_YOLU()
{
    static const QString yol = paket_yolu({QStringLiteral("veri"), QStringLiteral("kilavuz"), nv::KILAVUZ});
    return yol;
}

const QString TASLAK_NOTU = QStringLiteral(
    "Belgenin düzeni ve metinleri firma taslağı olur. Projeye özgü olanlar girmez: Karvo / Pelko'ten\n"
    "gelen tablolar ve kalan riskler (yeniden alınır), cihaz ve ek bağları, kapakta belge adı ve firma dışı\n"
    "alanlar, onay ve revizyonlar.");

// Searches the table in order for an exact match: "ek" gives "Ek (bütün PDF)". A kind the table
// does not know comes back as its key, so there is still something to show.
QString tur_adi(const QString& tur)
{
    for (const auto& [anahtar, ad] : TUR_ADI)
        if (anahtar == tur)
            return ad;
    return tur;
}

// ---------------------------------------------------------------- construction

AnaPencere::AnaPencere(QSettings* verilen_ayar) : QMainWindow(nullptr)
{
    // A store handed in is used but not owned. The window's own store is its child and is deleted
    // with it.
    if (verilen_ayar) {
        ayar = verilen_ayar;
    } else {
        kendi_ayari_ = new QSettings(QStringLiteral("Tessal"), QStringLiteral("TessalNuvel"), this);
        ayar = kendi_ayari_;
    }

    // Default dialogs of the seams; each call goes through the member.
    // The texts are shown as plain text: they hold file names and the user's own texts.
    soru = [this](const QString& baslik, const QString& metin) {
        // "No" is the default: Return never answers yes to an irreversible step.
        return ileti_kutusu(this, QMessageBox::Question, baslik, metin, QMessageBox::Yes | QMessageBox::No,
                            QMessageBox::No) == QMessageBox::Yes;
    };
    bilgi = [this](const QString& baslik, const QString& metin) {
        ileti_kutusu(this, QMessageBox::Information, baslik, metin, QMessageBox::Ok);
    };
    uyari = [this](const QString& baslik, const QString& metin) {
        ileti_kutusu(this, QMessageBox::Warning, baslik, metin, QMessageBox::Ok);
    };
    // Both dialogs return an empty text when cancelled, and a replacement of this seam has to do
    // the same.
    dosya_sec = [this](const QString& baslik, const QString& varsayilan, const QString& suzgec, bool kaydet_) {
        return kaydet_ ? QFileDialog::getSaveFileName(this, baslik, varsayilan, suzgec)
                       : QFileDialog::getOpenFileName(this, baslik, varsayilan, suzgec);
    };
    klasor_sec = [this](const QString& baslik, const QString& varsayilan) {
        return QFileDialog::getExistingDirectory(this, baslik, varsayilan);
    };
    // Answers with one of three words that _degisiklik_var_mi compares. Whatever is neither Save
    // nor Discard becomes "vazgec", so a dismissed box does not lose the changes.
    kapanis_sorusu = [this]() {
        const auto cevap = ileti_kutusu(this, QMessageBox::Question, nv::AD,
                                        QStringLiteral("Belgede kaydedilmemiş değişiklik var. Kaydedilsin mi?"),
                                        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        if (cevap == QMessageBox::Save)
            return QStringLiteral("kaydet");
        if (cevap == QMessageBox::Discard)
            return QStringLiteral("kaydetme");
        return QStringLiteral("vazgec");
    };

    calistir = [](QDialog* d) { return d->exec(); };
    yazicilar = pdf::yazicilar();

    _cikti_kaydi_kur();
    // Has to be set before yeni() below, because _belge_kur dereferences it when it creates the
    // block model.
    sz = &sozluk_bag::sozluk();

    // Without the icon file the window keeps its default icon, and construction goes on.
    const QFileInfo simge(SIMGE());
    if (simge.isFile())
        setWindowIcon(QIcon(simge.absoluteFilePath()));
    resize(1400, 900);
    // The widgets come first: yeni() at the end fills the list, the search box and the tabs made
    // here. It runs without the question about unsaved changes, since there is no earlier document
    // yet.
    _arayuz();
    _notlar_bolmesi();
    _menuler();
    yeni(QStringLiteral("kullanim_kilavuzu"), false);
}

// findChildren searches through all levels, so editors deep inside the tabs are silenced too. The
// blocking is not lifted again, as these objects are about to be deleted.
AnaPencere::~AnaPencere()
{
    // The widgets outlive this object's own state while the base class
    // deletes them; a focused editor would report its last edit (focus out)
    // into a document that is already gone.
    for (QObject* c : findChildren<QObject*>())
        c->blockSignals(true);
}

void AnaPencere::_arayuz()
{
    auto* sol = new QWidget;
    auto* duzen = new QVBoxLayout(sol);
    duzen->setContentsMargins(4, 4, 4, 4);
    ara = new QLineEdit;
    ara->setPlaceholderText(QStringLiteral("Blok ara (Türkçe: İ / ı ayrı)"));
    ara->setClearButtonEnabled(true);
    yalniz_eksik = new QCheckBox(QStringLiteral("Yalnız İngilizcesi eksik bloklar"));
    liste = new QListView;
    // Lets the view take one row's size for the whole list instead of measuring each row, so the
    // rows have to stay equally high.
    liste->setUniformItemSizes(true);
    duzen->addWidget(ara);
    duzen->addWidget(yalniz_eksik);
    duzen->addWidget(liste);

    sekmeler = new QTabWidget;
    sekmeler->addTab(_blok_sekmesi(), QStringLiteral("Blok"));
    sekmeler->addTab(_kapak_sekmesi(), QStringLiteral("Kapak"));
    sekmeler->setCurrentIndex(0);

    auto* bolucu = new QSplitter(Qt::Horizontal);
    bolucu->addWidget(sol);
    bolucu->addWidget(sekmeler);
    bolucu->setStretchFactor(0, 2);
    bolucu->setStretchFactor(1, 3);
    setCentralWidget(bolucu);

    durum = duz_etiket();
    statusBar()->addPermanentWidget(durum);

    // The model does not exist until the first document is set, hence the check. This filter and
    // the checkbox below each hand over their own value, with nullopt in the place of the other's.
    connect(ara, &QLineEdit::textChanged, this, [this](const QString& metin) {
        koru(*this, [&] {
            if (model)
                model->suz(metin, std::nullopt);
        });
    });
    connect(yalniz_eksik, &QCheckBox::toggled, this, [this](bool acik) {
        koru(*this, [&] {
            if (model)
                model->suz(std::nullopt, acik);
        });
    });
}

void AnaPencere::_notlar_bolmesi()
{
    notlar = new QDockWidget(QStringLiteral("Orvik'dan gelen ihtiyaç notları"), this);
    // QMainWindow identifies a dock by its object name when it saves or restores a window layout,
    // so the name should stay stable.
    notlar->setObjectName(QStringLiteral("orvik_notlari"));
    notlar_metni = new QTextBrowser;
    // A click on a link in the notes does not make the browser navigate away from them.
    notlar_metni->setOpenLinks(false);
    notlar->setWidget(notlar_metni);
    addDockWidget(Qt::RightDockWidgetArea, notlar);
    notlar->hide();
}

// ---------------------------------------------------------------- seams and closing

void AnaPencere::_bekleyen_yaz()
{
    // A line editor writes when its edit is finished (Return or leaving it);
    // a value typed but not finished is still only in the editor. Marked
    // modified by the user's typing, it is written now, through the handler
    // connected to the editor, which also clears the mark.
    QList<QLineEdit*> alanlar{bag_kod, bag_rev, bag_cihaz, bag_dosya};
    // The cover editors are kept in a list of their own, so they are added here; the null check
    // below covers editors that have not been created.
    for (const auto& [anahtar, alan] : kapak_alani)
        alanlar << alan;
    alanlar << qr_alani << kaynak_alani;
    // Qt sets the modified mark when the user types and clears it on setText, so values the
    // program itself put into an editor are not written back.
    for (QLineEdit* alan : alanlar)
        if (alan && alan->isModified())
            emit alan->editingFinished();
    // The section level takes typed digits when they are finished, too.
    if (bolum_duzeyi)
        bolum_duzeyi->interpretText();
    // The text editors write what was typed when their edit is finished.
    for (const char* dil : {"tr", "en"})
        _metin_yaz(QString::fromLatin1(dil));

    // A table cell being typed into is written the same way: its editor is
    // committed as when it loses the focus, and stays open.
    if (tablo) {
        // indexWidget gives the editor open on the current cell, or null when none is open. The
        // cast also turns away an editor that is not a line editor.
        const QModelIndex hucre = tablo->currentIndex();
        auto* duzenleyici = qobject_cast<QLineEdit*>(tablo->indexWidget(hucre));
        if (duzenleyici && duzenleyici->isModified()) {
            // Cleared before the commit, so a second call of this method, even one made from
            // within the commit, does not write the same text again.
            duzenleyici->setModified(false);
            emit tablo->itemDelegateForIndex(hucre)->commitData(duzenleyici);
        }
    }
}

// Despite its name, the result says whether the caller may go on and drop the present document.
// True means there is no document, nothing has changed, the save succeeded or the user chose to
// discard. False means the user cancelled or the save did not succeed.
bool AnaPencere::_degisiklik_var_mi()
{
    // Comes before the check of degisti_mi: a value still sitting in an editor marks the document
    // as changed only once it is written, and would otherwise be lost without a question.
    _bekleyen_yaz();
    if (!belge || !belge->degisti_mi)
        return true;
    const QString cevap = kapanis_sorusu();
    if (cevap == QLatin1String("kaydet"))
        return kaydet();
    // An answer other than the two known words counts as cancelling.
    return cevap == QLatin1String("kaydetme");
}

// The window closes only on a clear yes from _degisiklik_var_mi. If koru reports a failure, for
// example while saving, the window stays open with the document in it.
void AnaPencere::closeEvent(QCloseEvent* olay)
{
    bool kapansin = false;
    if (!koru(*this, [&] { kapansin = _degisiklik_var_mi(); }))
        kapansin = false;
    if (kapansin)
        olay->accept();
    else
        olay->ignore();
}

// ---------------------------------------------------------------- documents

void AnaPencere::_belge_kur(std::shared_ptr<belge::Belge> yeni_belge)
{
    // Makes yeni_belge the window's document and brings everything that depended on the earlier
    // one into line. It asks nothing, so callers settle unsaved changes first.
    belge = std::move(yeni_belge);
    // The undo steps belong to the earlier document and must not be applied to the new one.
    _geri.clear();
    if (_bul)
        _bul->temizle();
    // The model is created with the first document and kept for the later ones. The view makes its
    // selection model in setModel, so the connections can be made only after that; as setModel is
    // not called again, they are made once and do not pile up.
    if (!model) {
        model = new BlokModeli(*belge, *sz);
        model->setParent(this);
        liste->setModel(model);
        connect(liste->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex& simdiki, const QModelIndex&) { koru(*this, [&] { _sec(simdiki); }); });
        connect(liste, &QAbstractItemView::pressed, this,
                [this](const QModelIndex& i) { koru(*this, [&] { _satira_basildi(i); }); });
    } else {
        model->kur(*belge);
    }
    // Cleared once the model holds the new document, because the signals of both widgets filter
    // the model. The new document thus starts with its whole list visible, including the first
    // block, which is selected below.
    ara->clear();
    yalniz_eksik->setChecked(false);
    _kapak_goster();
    // The id of a block selected in the earlier document means nothing in this one.
    kimlik.reset();
    // A document without blocks cannot go through sec, so the Blok tab is emptied instead of
    // keeping the earlier document's block.
    if (!belge->bloklar.empty())
        sec(json::metin(json::alan(belge->bloklar[0], "kimlik")));
    else
        _blok_bosalt();
    _fikri_bul();
    _baslik();
}

// Returns false, with the present document untouched, when the user decides to stay. With `sor`
// false the question is skipped and unsaved changes are dropped.
bool AnaPencere::yeni(const QString& sablon, bool sor)
{
    if (sor && !_degisiklik_var_mi())
        return false;
    // Built completely before _belge_kur runs, so an exception from the template leaves the
    // present document in place.
    auto b = std::make_shared<belge::Belge>(taslak::yeni_belge(sablon));
    _belge_kur(b);
    // The form of arg with two texts fills both places in one pass, so a "%2" inside the template
    // name would not be replaced.
    gunluk::bilgi(QStringLiteral("Yeni belge"),
                  QStringLiteral("taslak %1 · %2 blok").arg(sablon, QString::number(belge->bloklar.size())));
    return true;
}

// ---------------------------------------------------------------- title

void AnaPencere::_baslik()
{
    // A document that has not been saved has no path, or an empty one, and is shown as "Adsız".
    const QString dosya =
        belge->yol && !belge->yol->isEmpty() ? QFileInfo(*belge->yol).fileName() : QStringLiteral("Adsız");
    setWindowTitle(baslik_yazisi(dosya) + (belge->degisti_mi ? QStringLiteral(" *") : QString()) +
                   QStringLiteral(" — ") + nv::AD);

    // These are counted anew on each call, so the method has to be called after a change for the
    // title and the status line to be right.
    const int n = static_cast<int>(belge->eksik_ceviriler(QStringLiteral("en")).size());
    const int k = static_cast<int>(belge->eksik_kapak(QStringLiteral("en")).size());
    const QString rev = belge->revizyon();
    // With 42 blocks, 3 of them lacking English, 2 such cover fields, version 5 and no revision,
    // this reads "42 blok · İngilizcesi eksik: 3 (+ kapakta 2) · sürüm 5 · yayımlanmadı". The part
    // in brackets is left out when no cover field lacks English. The revision is appended rather
    // than passed to arg, so a percent sign in it stays as it is.
    durum->setText(QStringLiteral("%1 blok · İngilizcesi eksik: %2").arg(belge->bloklar.size()).arg(n)
                   + (k > 0 ? QStringLiteral(" (+ kapakta %1)").arg(k) : QString())
                   + QStringLiteral(" · sürüm %1 · ").arg(belge->surum)
                   + (rev.isEmpty() ? QStringLiteral("yayımlanmadı") : rev));
}

}  // namespace nv::pencere
