/*
 * Holds shared steps of the Qt windows: asking for a folder, showing a message, opening a file and
 * making text appear literally where Qt would read markup or markers in it. Errors take one path:
 * koru runs an action, logs what it throws, and passes the text from hata_metni to the uyari
 * callback. The folder dialog and the file opener each give way to a replacement function when one
 * is set.
 */
#include "pencere/ana_arayuz.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QUrl>
#include <limits>
#include <stdexcept>
#include <QDir>
#include <QFileDialog>

#include "nv/gunluk.h"
#include "nv/nv.h"

namespace nv::pencere {

namespace {
std::function<QString(QWidget*, const QString&, const QString&)>& klasor_seami()
{
    static std::function<QString(QWidget*, const QString&, const QString&)> f;
    return f;
}
}  // namespace

namespace test {
void klasor_iste_ayarla(std::function<QString(QWidget*, const QString&, const QString&)> f)
{
    klasor_seami() = std::move(f);
}
}  // namespace test

QString klasor_iste(QWidget* ebeveyn, const QString& baslik, const QString& baslangic)
{
    const QString bas = baslangic.isEmpty() ? QDir::currentPath() : baslangic;
    if (klasor_seami())
        return klasor_seami()(ebeveyn, baslik, bas);
    // A cancelled dialog gives an empty string, so callers must test for it.
    return QFileDialog::getExistingDirectory(ebeveyn, baslik, bas);
}

QString baslik_yazisi(const QString& metin)
{
    QString s = metin;
    // Qt takes a single [*] in a window title as the modified marker and shows a doubled one
    // literally: "a[*]b" becomes "a[*][*]b" and reads as "a[*]b".
    return s.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

QString ve_isaretli(const QString& metin)
{
    QString s = metin;
    return s.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QLabel* duz_etiket(const QString& metin)
{
    auto* etiket = new QLabel;
    // Set before the text, so that Qt never guesses the format from the content.
    etiket->setTextFormat(Qt::PlainText);
    etiket->setText(metin);
    return etiket;
}

QString ipucu_yazisi(const QString& metin)
{
    // A tooltip has no text format setting, so text that looks like HTML is escaped into HTML that
    // displays it literally.
    return Qt::mightBeRichText(metin) ? Qt::convertFromPlainText(metin, Qt::WhiteSpaceNormal) : metin;
}

QMessageBox::StandardButton ileti_kutusu(QWidget* ebeveyn, QMessageBox::Icon simge, const QString& baslik,
                                         const QString& metin, QMessageBox::StandardButtons dugmeler,
                                         QMessageBox::StandardButton varsayilan)
{
    QMessageBox kutu(simge, baslik_yazisi(baslik), metin, QMessageBox::NoButton, ebeveyn);
    kutu.setTextFormat(Qt::PlainText);
    const QDialogButtonBox* kutu_dugmeleri = kutu.findChild<QDialogButtonBox*>();
    // In the toolkit's order of the standard buttons, as its own functions add them.
    for (uint b = QMessageBox::FirstButton; b <= QMessageBox::LastButton; b <<= 1) {
        if (!(dugmeler & b))
            continue;
        QPushButton* dugme = kutu.addButton(static_cast<QMessageBox::StandardButton>(b));
        if (kutu.defaultButton())
            continue;
        // With no default requested, the first button in the accept role gets it: for Save|Cancel
        // that is Save. Yes|No has none in that role, so no default is set here.
        if (varsayilan == QMessageBox::NoButton
                ? kutu_dugmeleri && kutu_dugmeleri->buttonRole(dugme) == QDialogButtonBox::AcceptRole
                : b == uint(varsayilan))
            kutu.setDefaultButton(dugme);
    }
    // Cancel can come back even when no such button was offered.
    if (kutu.exec() == -1)
        return QMessageBox::Cancel;
    return kutu.standardButton(kutu.clickedButton());
}

namespace {

// Keeps wheel turns away from the box it watches while that box has no focus.
class TekerlekSuzgeci : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* nesne, QEvent* olay) override
    {
        if (olay->type() != QEvent::Wheel)
            return false;
        const auto* kutu = qobject_cast<QWidget*>(nesne);
        if (!kutu || kutu->hasFocus())
            return false;
        // Ignored and filtered: the box never sees the turn, and the
        // application hands it on to the box's parent, up to the scroll
        // area or page beneath.
        olay->ignore();
        return true;
    }
};

}  // namespace

void tekerlek_odakta(QWidget* kutu)
{
    // StrongFocus leaves out focus by wheel; otherwise the turn itself could focus the box and
    // pass the filter.
    kutu->setFocusPolicy(Qt::StrongFocus);
    // The box owns the filter, which is deleted with it.
    kutu->installEventFilter(new TekerlekSuzgeci(kutu));
}

void sinirsiz(QLineEdit* alan)
{
    // QLineEdit otherwise cuts text at 32767 characters.
    alan->setMaxLength(std::numeric_limits<int>::max());
}

// The pointer must hold an exception; rethrowing a null one is undefined.
QString hata_metni(std::exception_ptr hata)
{
    try {
        std::rethrow_exception(hata);
    } catch (const belge::BelgeHatasi& h) {
        return h.ileti();
    } catch (const std::exception& h) {
        const QString metin = QString::fromUtf8(h.what());
        return metin.isEmpty() ? QStringLiteral("Beklenmeyen bir hata oluştu.") : metin;
    } catch (...) {
        return QStringLiteral("Beklenmeyen bir hata oluştu.");
    }
}

bool koru(AnaArayuz& ana, const std::function<void()>& f) noexcept
{
    try {
        f();
        return true;
    } catch (...) {
        const std::exception_ptr hata = std::current_exception();
        try {
            // Logged before the message is shown, so a failing message cannot lose the original
            // error.
            gunluk::beklenmeyen(hata);
            if (ana.uyari)
                ana.uyari(nv::AD, hata_metni(hata));
        } catch (...) {
            // The message itself failed: the log is the last resort.
            try {
                // Nothing may escape from here: an exception leaving a noexcept function ends the
                // program.
                gunluk::beklenmeyen(std::current_exception());
            } catch (...) {
            }
        }
        return false;
    }
}

namespace test {
std::function<bool(const QString& yol)> acici;
}  // namespace test

void yerel_ac(const QString& yol)
{
    const bool acildi = test::acici ? test::acici(yol) : QDesktopServices::openUrl(QUrl::fromLocalFile(yol));
    // The text is stored as UTF-8, which hata_metni decodes again from what().
    if (!acildi)
        throw std::runtime_error(QStringLiteral("Dosya varsayılan programıyla açılamadı: %1").arg(yol).toStdString());
}

}  // namespace nv::pencere
