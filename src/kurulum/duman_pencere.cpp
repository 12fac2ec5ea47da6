// Step 9: the main window off screen. It opens the sample manual that step 4
// saved, types into a block, saves under a new name, writes a Turkish PDF
// with the window's own output command and asks Help for the user manual.
// Every dialog is answered on the window instance; the window is laid out
// and live but never drawn on the screen, and no event loop runs.
#include "kurulum/duman.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QSettings>

#include "nv/belge.h"
#include "nv/nv.h"
#include "pencere/pencere.h"

namespace nv::kurulum::duman {

namespace {

const QString AYAR_DOSYASI = QStringLiteral("ayar.ini");
const QString YENI_AD = QStringLiteral("Pencere İĞŞ");
const QString YAZI = QStringLiteral("Duman sınaması ığüşöç İĞÜŞÖÇ");

}  // namespace

json::Deger pencere(Baglam& b)
{
    // The store outlives the window (declared first, destroyed last); the
    // step owns the window, which is never deleted on close.
    QSettings ayar(QDir(b.gecici).filePath(AYAR_DOSYASI), QSettings::IniFormat);
    ::nv::pencere::AnaPencere w(&ayar);

    w.pdf_ac = false;
    w.soru = [](const QString&, const QString&) { return true; };
    const auto topla = [&b](const QString& baslik, const QString& metin) {
        b.s.iletiler_ac().push_back(json::Deger::array({json::s(baslik), json::s(metin)}));
    };
    w.bilgi = topla;
    w.uyari = topla;
    w.kapanis_sorusu = [] { return QStringLiteral("kaydetme"); };

    w.setAttribute(Qt::WA_DontShowOnScreen, true);
    w.show();
    QCoreApplication::processEvents();

    // Without step 4's manual this throws the shared record's missing-key error.
    DUMAN_DENETLE(w.ac(b.s.belge()->yol.value()));

    // The window's own copy: the third block (checked access).
    w.sec(json::q(w.belge->bloklar[2].at("kimlik").get<std::string>()));

    const auto tr = w.metin.constFind(QStringLiteral("tr"));
    if (tr == w.metin.constEnd() || !*tr)
        throw std::out_of_range("pencere: 'tr' metin alanı yok");
    (*tr)->setPlainText(YAZI);

    const QString hedef = QDir(b.gecici).filePath(YENI_AD + nv::UZANTI);
    w.dosya_sec = [hedef](const QString&, const QString&, const QString&, bool) { return hedef; };
    DUMAN_DENETLE(w.kaydet(true));

    const QStringList yazilan = w.cikti(QStringLiteral("pdf"), {QStringLiteral("tr")});
    DUMAN_DENETLE_M(yazilan.size() == 1 && QFileInfo(yazilan.first()).isFile(),
                    b.s.iletiler_var() ? duz(b.s.iletiler()) : QString());

    const QString kilavuz = ::nv::pencere::KILAVUZ_YOLU();
    DUMAN_DENETLE_M(w.kilavuz_ac(), QStringLiteral("kullanım kılavuzu yok: ") + kilavuz);

    w.close();

    json::Deger ek = json::Deger::object();
    ek["blok"] = w.belge->bloklar.size();
    ek["pdf"] = json::s(QFileInfo(yazilan.first()).fileName());
    ek["kilavuz_kb"] = kb(QFileInfo(kilavuz).size());
    return ek;
}

}  // namespace nv::kurulum::duman
