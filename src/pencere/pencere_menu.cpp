// The menu bar of the main window and its New submenu.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "nv/firma_taslak.h"
#include "nv/gunluk.h"
#include "nv/nv.h"
#include "nv/taslak.h"
#include "pencere/pencere.h"

namespace nv::pencere {

namespace {

// Builds the menu bar and refills the New submenu whenever it is about to open, so that it follows
// the templates present at that moment. Commands are added through oge_ekle, which runs them under
// koru and writes unfinished typing first; the only entry added without it is the disabled hint
// shown when no company template is listed. GeriKisayolu watches the whole application's events,
// so that the undo item's shortcut reaches the menu even while an editor has the focus.
const QString FIRMA_EKI = QStringLiteral(" (firma taslağı)");
const QString FIRMA_YOK = QStringLiteral("Firma taslağı yok (Dosya \u25B8 Taslak olarak kaydet\u2026)");

// An item calling `f` under the window's guard; results are dropped. A
// shortcut leaves the focus where it is: a value typed into a line editor and
// not finished is written first, so that no command runs past it.
template <typename F>
QAction* oge_ekle(AnaPencere& ana, QMenu* menu, const QString& yazi, F f, const QKeySequence& kisayol = {})
{
    QAction* eylem = menu->addAction(yazi);
    if (!kisayol.isEmpty())
        eylem->setShortcut(kisayol);
    AnaPencere* pencere = &ana;
    // `f` is copied into the connection and runs long after the caller has returned, so it must
    // hold locals by value. The window is the context object, which ties the connection to its
    // lifetime.
    QObject::connect(eylem, &QAction::triggered, pencere, [pencere, f] {
        koru(*pencere, [&] {
            // Has to come before `f`: saving or exporting first would miss the value still in the
            // editor. If the write throws, `f` does not run.
            pencere->_bekleyen_yaz();
            f();
        });
    });
    return eylem;
}

// The window's undo shortcut before the editors': a text or line editor
// claims Ctrl+Shift+Z as its own redo (it accepts the shortcut override), so
// the menu item would never see it while an editor has the focus. For every
// widget of the window, the item's shortcuts are left to the item; Ctrl+Z and
// Ctrl+Y stay the editors'. Widgets of other windows (dialogs included) keep
// theirs.
class GeriKisayolu : public QObject {
public:
    // The window is the parent and so deletes the filter; the caller keeps no pointer to it.
    GeriKisayolu(QWidget* pencere, QAction* eylem) : QObject(pencere), pencere_(pencere), eylem_(eylem)
    {
        // Installed on the application because the override event goes to the focused widget; a
        // filter on the window alone would not see events sent to its children.
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* nesne, QEvent* olay) override
    {
        // The filter sees the application's whole event traffic, so the cheap type test comes
        // first. isWidgetType guards the cast below, as objects that are not widgets pass through
        // here too.
        if (olay->type() != QEvent::ShortcutOverride || !nesne->isWidgetType())
            return false;
        // window() gives the top-level widget, so an editor inside a dialog yields the dialog and
        // keeps its own redo. A disabled item also leaves the key to the editor.
        if (static_cast<QWidget*>(nesne)->window() != pencere_ || !eylem_->isEnabled())
            return false;
        const auto* tus = static_cast<QKeyEvent*>(olay);
        // The pressed combination must equal one of the item's shortcuts: Ctrl+Shift+Z matches,
        // while Ctrl+Z does not and goes on to the editor.
        if (!eylem_->shortcuts().contains(QKeySequence(tus->keyCombination())))
            return false;
        // Not accepted: the shortcut goes on to the menu item.
        olay->ignore();
        // Returning true keeps the event from the editor, which would accept it and so claim the
        // key.
        return true;
    }

private:
    QWidget* pencere_;
    QAction* eylem_;
};

}  // namespace

void AnaPencere::_menuler()
{
    QMenuBar* cubuk = menuBar();
    const QString u = QStringLiteral("\u2026");

    QMenu* dosya = cubuk->addMenu(QStringLiteral("&Dosya"));
    yeni_menu = dosya->addMenu(QStringLiteral("&Yeni"));
    connect(yeni_menu, &QMenu::aboutToShow, this, [this] { koru(*this, [&] { _yeni_menusu(); }); });
    // Works on the member yeni_menu, which therefore has to be set before this first fill; later
    // fills come from aboutToShow.
    _yeni_menusu();
    oge_ekle(*this, dosya, QStringLiteral("&Aç") + u, [this] { ac_sor(); }, QKeySequence::Open);
    oge_ekle(*this, dosya, QStringLiteral("&Kaydet"), [this] { kaydet(false); }, QKeySequence::Save);
    oge_ekle(*this, dosya, QStringLiteral("Farklı kaydet") + u, [this] { kaydet(true); });
    oge_ekle(*this, dosya, QStringLiteral("Taslak olarak kaydet") + u, [this] { taslak_kaydet(); });
    oge_ekle(*this, dosya, QStringLiteral("Firma taslağını kaldır") + u, [this] { firma_taslagi_kaldir(); });
    oge_ekle(*this, dosya, QStringLiteral("Klasördeki &belgeler") + u, [this] { klasor_penceresi(); });
    dosya->addSeparator();
    oge_ekle(*this, dosya, QStringLiteral("Karvo belge bilgisini al") + u, [this] { karvo_bilgisi_al(); });
    oge_ekle(*this, dosya, QStringLiteral("Pelko test edilecek nesneleri al") + u, [this] { pelko_al(); });
    dosya->addSeparator();
    const QString tr = QStringLiteral("tr"), en = QStringLiteral("en");
    const QString pdf = QStringLiteral("pdf"), docx = QStringLiteral("docx");
    QMenu* pdf_menu = dosya->addMenu(QStringLiteral("&PDF yaz"));
    // [=] copies the format and language texts, locals of this function that are gone when the
    // item is chosen. The list gives the languages to write, here one and under "İki dil" both.
    oge_ekle(*this, pdf_menu, QStringLiteral("Türkçe"), [=] { cikti(pdf, {tr}); });
    oge_ekle(*this, pdf_menu, QStringLiteral("İngilizce"), [=] { cikti(pdf, {en}); });
    oge_ekle(*this, pdf_menu, QStringLiteral("İki dil"), [=] { cikti(pdf, {tr, en}); });
    QMenu* word_menu = dosya->addMenu(QStringLiteral("&Word (docx) yaz"));
    oge_ekle(*this, word_menu, QStringLiteral("Türkçe"), [=] { cikti(docx, {tr}); });
    oge_ekle(*this, word_menu, QStringLiteral("İngilizce"), [=] { cikti(docx, {en}); });
    dosya->addSeparator();
    oge_ekle(*this, dosya, QStringLiteral("Çı&k"), [this] { close(); });

    QMenu* duzen = cubuk->addMenu(QStringLiteral("&Düzen"));
    oge_ekle(*this, duzen, QStringLiteral("&Bul") + u, [this] { bul_penceresi(false); }, QKeySequence::Find);
    oge_ekle(*this, duzen, QStringLiteral("Bul ve &değiştir") + u, [this] { bul_penceresi(true); },
             QKeySequence(QStringLiteral("Ctrl+H")));

    QMenu* blok = cubuk->addMenu(QStringLiteral("&Blok"));
    QMenu* ekle = blok->addMenu(QStringLiteral("&Ekle"));
    for (const auto& [anahtar, ad] : TUR_ADI) {
        // A named copy for the lambda: it outlives the loop's element, and a structured binding
        // cannot be captured before C++20.
        const QString tur_anahtari = anahtar;
        oge_ekle(*this, ekle, ad, [this, tur_anahtari] { blok_ekle(tur_anahtari); });
    }
    oge_ekle(*this, blok, QStringLiteral("Ço&ğalt"), [this] { blok_cogalt(); }, QKeySequence(QStringLiteral("Ctrl+D")));
    oge_ekle(*this, blok, QStringLiteral("&Sil"), [this] { blok_sil(); }, QKeySequence(QStringLiteral("Ctrl+Delete")));
    // The argument is the step in the list: -1 moves the block up, 1 moves it down.
    oge_ekle(*this, blok, QStringLiteral("Yukarı"), [this] { blok_tasi(-1); }, QKeySequence(QStringLiteral("Alt+Up")));
    oge_ekle(*this, blok, QStringLiteral("Aşağı"), [this] { blok_tasi(1); }, QKeySequence(QStringLiteral("Alt+Down")));
    blok->addSeparator();
    oge_ekle(*this, blok, QStringLiteral("Başka belgeden blok al") + u, [this] { ortak_blok_al(); });
    blok->addSeparator();
    oge_ekle(*this, blok, QStringLiteral("&Onayla"), [this] { onayla(); });
    QAction* geri = oge_ekle(*this, blok, QStringLiteral("&Geri al"), [this] { geri_al(); },
                             QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    // Needs the finished action, whose shortcuts it reads on each key press; a shortcut changed
    // later is followed without further work.
    new GeriKisayolu(this, geri);

    QMenu* ayarlar = cubuk->addMenu(QStringLiteral("&Ayarlar"));
    oge_ekle(*this, ayarlar, QStringLiteral("Berko çıktı kaydı: profilden bul"), [this] { cikti_kaydi_otomatik(); });
    oge_ekle(*this, ayarlar, QStringLiteral("Berko çıktı kaydı klasörü") + u, [this] { cikti_kaydi_sec(false); });
    // true switches the register off without asking for a folder; false, in the item above, opens
    // the folder choice.
    oge_ekle(*this, ayarlar, QStringLiteral("Berko çıktı kaydını kullanma"), [this] { cikti_kaydi_sec(true); });
    ayarlar->addSeparator();
    oge_ekle(*this, ayarlar, QStringLiteral("Firma taslakları klasörü") + u, [this] { firma_klasoru_sec(); });

    QMenu* revizyon = cubuk->addMenu(QStringLiteral("&Revizyon"));
    oge_ekle(*this, revizyon, QStringLiteral("&Yayımla") + u, [this] { yayin_penceresi(); });
    oge_ekle(*this, revizyon, QStringLiteral("Revizyonlar ve &karşılaştırma") + u, [this] { revizyon_penceresi(); });

    QMenu* yardim = cubuk->addMenu(QStringLiteral("&Yardım"));
    oge_ekle(*this, yardim, QStringLiteral("&Kullanım kılavuzu"), [this] { kilavuz_ac(); }, QKeySequence::HelpContents);
    oge_ekle(*this, yardim, QStringLiteral("&Destek talebi") + u, [this] { destek_talebi(); });
    yardim->addSeparator();
    oge_ekle(*this, yardim, QStringLiteral("Hakkında"), [this] {
        bilgi(nv::AD, QStringLiteral("%1\nSürüm %2").arg(nv::AD, nv::SURUM));
    });
}

void AnaPencere::_yeni_menusu()
{
    // Names are shown as they stand: a "&" is a letter, not an accelerator.
    const auto menu_yazisi = [](QString ad) { return ad.replace(QLatin1Char('&'), QStringLiteral("&&")); };
    // Also deletes the old actions, which the menu owns, and their connections with them. Without
    // it each opening would append the entries once more.
    yeni_menu->clear();
    const auto yerlesik = taslak::adlar();
    for (const auto& [kimlik, ad] : yerlesik) {
        const QString k = kimlik;
        // A name without Turkish text shows the template's identifier.
        const QString tr = json::metin(json::alan(ad, "tr"));
        // menu_yazisi doubles the sign, so a template named "A & B" is passed as "A && B" and
        // appears as "A & B".
        oge_ekle(*this, yeni_menu, menu_yazisi(tr.isEmpty() ? k : tr), [this, k] { yeni(k); });
    }
    yeni_menu->addSeparator();
    const firma_taslak::Listeleme liste = firma_taslak::listele(firma_klasoru());
    // A template that cannot be read goes to the log only; the readable ones are still listed
    // below.
    for (const firma_taslak::Sorun& sorun : liste.sorunlar)
        gunluk::uyari(QStringLiteral("Firma taslağı okunamadı"), sorun.dosya + QStringLiteral(": ") + sorun.metin);
    for (const firma_taslak::TaslakGirdisi& g : liste.taslaklar) {
        // The path is copied for the lambda, because `liste` is gone once this function returns.
        const QString yol = g.yol;
        oge_ekle(*this, yeni_menu, menu_yazisi(json::metin(json::alan(g.ad, "tr")) + FIRMA_EKI),
                 [this, yol] { yeni_firma(yol); });
    }
    // Only the readable templates are looked at, so the hint also appears when the folder holds
    // nothing but unreadable ones.
    if (liste.taslaklar.isEmpty())
        yeni_menu->addAction(FIRMA_YOK)->setEnabled(false);
}

}  // namespace nv::pencere
