// The main window's document commands: opening and saving, and the idea
// folders of Orvik with their needs notes.
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QSettings>
#include <QTextBrowser>

#include "nv/belge.h"
#include "nv/dosya.h"
#include "nv/gunluk.h"
#include "nv/metin.h"
#include "nv/nv.h"
#include "nv/orvik_bag.h"
#include "nv/yayin.h"
#include "pencere/pencere.h"

namespace nv::pencere {

namespace {

// Moves documents between disk and window and ties them to idea folders. ac_sor and proje_ac
// settle unsaved changes and choose a path, then hand it to ac, which replaces the open document
// only after the file has loaded. proje_ac leaves the folder in _yeni_fikir; _fikri_bul takes it
// from there into _fikir, which decides what the notes pane shows and where kaydet proposes a
// first save. A successful open or save also records its folder under this key, where the next
// dialog starts.
const QString SON_KLASOR = QStringLiteral("son_klasor");

// The filter of every document dialog.
QString suzgec() { return QStringLiteral("NUVEL belgesi (*") + nv::UZANTI + QLatin1Char(')'); }

// "{dosya} · {n} blok · sürüm {surum}" of the open and save log lines.
QString ozet(const QString& yol, const belge::Belge& b)
{
    // All three values go into one arg call, which fills the places in a single pass: a file named
    // "a%2" keeps its "%2", where chained calls would replace it with the block count.
    return QStringLiteral("%1 · %2 blok · sürüm %3")
        .arg(QFileInfo(yol).fileName(), QString::number(b.bloklar.size()), QString::number(b.surum));
}

// Needs a non-null ayar. A key never stored gives an empty string, which callers take as no
// starting folder.
QString ayar_metni(const QSettings* ayar, const QString& anahtar)
{
    const QVariant v = ayar->value(anahtar, QString());
    return v.toString();
}

// Clears a member at the end of a scope, however the scope is left.
struct Sifirla {
    // A reference, so the guarded optional must outlive this object; proje_ac passes a window
    // member.
    std::optional<QString>& deger;
    ~Sifirla() { deger.reset(); }
};

}  // namespace

// ---------------------------------------------------------------- open

bool AnaPencere::ac_sor()
{
    if (!_degisiklik_var_mi())
        return false;
    const QString yol = dosya_sec(QStringLiteral("Belge aç"), ayar_metni(ayar, SON_KLASOR), suzgec(), false);
    if (yol.isEmpty())
        return false;
    return ac(yol);
}

// Asks nothing about unsaved changes: a caller must have settled them first, as ac_sor and
// proje_ac do.
bool AnaPencere::ac(const QString& yol)
{
    // Loaded apart from the current document, so either failure below returns with the window
    // still showing what it had.
    std::shared_ptr<belge::Belge> b;
    try {
        b = std::make_shared<belge::Belge>(belge::Belge::ac(yol));
    } catch (const belge::BelgeHatasi& h) {
        uyari(nv::AD, h.ileti());
        return false;
    } catch (const belge::GecersizKayit& h) {
        // A readable file whose record is no document: as unreadable as any.
        uyari(nv::AD, QStringLiteral("Belge açılamadı: %1 (%2)")
                          .arg(QFileInfo(yol).fileName(), QString::fromUtf8(h.what())));
        return false;
    }
    _belge_kur(b);

    // Missing block versions only warn; the document stays open and the result is still true. With
    // 7 missing, the dialog gives the count and the first one, while the log lists the first 5.
    const QList<yayin::Cozulemeyen> eksik = yayin::cozulemeyenler(*belge);
    if (!eksik.isEmpty()) {
        uyari(nv::AD, QStringLiteral("Belgenin yayın kaydında %1 blok sürümü bulunamadı (ör. %2 %3). "
                                     "Dosya bozuk olabilir; önceki hâl .bak'ta.")
                          .arg(QString::number(eksik.size()), eksik.first().revizyon, eksik.first().kimlik));
        QStringList ayrinti;
        for (const yayin::Cozulemeyen& c : eksik.mid(0, 5))
            ayrinti << QStringLiteral("%1 %2 sürüm %3")
                           .arg(c.revizyon, c.kimlik, json::q(json::yaz(c.surum, {json::Bicim::Duz})));
        gunluk::uyari(QStringLiteral("Yayın çözülemedi"), ayrinti.join(QStringLiteral("; ")));
    }

    const QString dosya = belge->yol.value_or(QFileInfo(yol).absoluteFilePath());
    ayar->setValue(SON_KLASOR, QDir::toNativeSeparators(QFileInfo(dosya).absolutePath()));
    gunluk::bilgi(QStringLiteral("Açıldı"), ozet(dosya, *belge));
    return true;
}

// ---------------------------------------------------------------- save

bool AnaPencere::kaydet(bool farkli)
{
    // Has to come first, so that typing not yet written to the document is part of what gets
    // saved.
    _bekleyen_yaz();
    QString yol = belge->yol.value_or(QString());
    if (farkli || yol.isEmpty()) {
        QString ad = belge->kapak_degeri(QStringLiteral("belge_adi"));
        if (ad.isEmpty())
            ad = QStringLiteral("Belge");
        QString klasor = ayar_metni(ayar, SON_KLASOR);
        // Only a document without a path goes to the idea's folder, named after the idea's title
        // if it has one. Saving a stored document under another name keeps the last folder and the
        // cover's name.
        if (_fikir && belge->yol.value_or(QString()).isEmpty()) {
            klasor = orvik_bag::urun_klasoru(*_fikir);
            QDir().mkpath(klasor);
            const QString baslik = orvik_bag::oku(*_fikir).fikir.baslik;
            if (!baslik.isEmpty())
                ad = baslik;
        }
        const QString dosya_adi = ad + nv::UZANTI;
        const QString oneri = klasor.isEmpty() ? dosya_adi : QDir::toNativeSeparators(QDir(klasor).filePath(dosya_adi));
        yol = dosya_sec(QStringLiteral("Belgeyi kaydet"), oneri, suzgec(), true);
        if (yol.isEmpty())
            return false;
        if (!yol.toLower().endsWith(nv::UZANTI))
            yol += nv::UZANTI;
    }

    QString yazilan;
    // Returns false so that each handler can report and leave in one statement. It holds yol by
    // reference and so names the path finally chosen.
    const auto basarisiz = [&](const std::exception& h) {
        uyari(nv::AD, QStringLiteral("Kaydedilemedi: ") + QString::fromUtf8(h.what()));
        gunluk::hata(QStringLiteral("Kayıt"), &h, QFileInfo(yol).fileName());
        return false;
    };
    // Has its own try because it runs inside the DosyaDegisti handler: an exception thrown there
    // would not reach the sibling handlers below and would leave kaydet.
    const auto zorla_yaz = [&]() -> bool {
        try {
            yazilan = belge->kaydet(yol, true);
        } catch (const belge::BelgeHatasi& h) {
            return basarisiz(h);
        } catch (const dosya::DosyaHatasi& h) {
            return basarisiz(h);
        }
        return true;
    };
    try {
        yazilan = belge->kaydet(yol);
    } catch (const belge::DosyaDegisti& h) {
        // A refusal ends the save without a second write, and the stored folder setting stays as
        // it was.
        if (!soru(nv::AD, h.ileti() + QStringLiteral("\nYine de üzerine yazılsın mı? "
                                                     "(Öbür değişiklik kaybolur; önceki hâl .bak'ta.)")))
            return false;
        if (!zorla_yaz())
            return false;
    } catch (const belge::BelgeHatasi& h) {
        return basarisiz(h);
    } catch (const dosya::DosyaHatasi& h) {
        return basarisiz(h);
    }

    ayar->setValue(SON_KLASOR, QDir::toNativeSeparators(QFileInfo(yazilan).absolutePath()));
    gunluk::bilgi(QStringLiteral("Kaydedildi"), ozet(yazilan, *belge));
    _liste_yenile();
    _baslik();
    return true;
}

// ---------------------------------------------------------------- idea folders

bool AnaPencere::proje_ac(const QString& verilen)
{
    // An empty argument means the current directory. The path is made absolute here because it is
    // kept as the idea's folder.
    const QString klasor =
        QDir::cleanPath(QFileInfo(verilen.isEmpty() ? QStringLiteral(".") : verilen).absoluteFilePath());
    if (!QFileInfo(klasor).isDir()) {
        uyari(nv::AD, QStringLiteral("Fikrin klasörü bulunamadı: ") + QDir::toNativeSeparators(klasor));
        return false;
    }
    if (!_degisiklik_var_mi())
        return false;

    const orvik_bag::IdeaOpening acilis = orvik_bag::acilis(klasor);
    QString yol;
    // "ac" takes the first path found and "sec" lets the user pick, where cancelling ends the
    // command. Any other decision, or an empty path list, leaves yol empty and leads to a new
    // document below.
    if (acilis.karar == QLatin1String("ac")) {
        yol = acilis.yollar.value(0);
    } else if (acilis.karar == QLatin1String("sec")) {
        yol = dosya_sec(QStringLiteral("Belge aç"), QDir::toNativeSeparators(orvik_bag::urun_klasoru(klasor)), suzgec(),
                        false);
        if (yol.isEmpty())
            return false;
    }

    // The hand-over applies to the next install only; whatever way this
    // leaves without one, the next document must not be tied to the idea.
    _yeni_fikir = klasor;
    const Sifirla sifirla{_yeni_fikir};
    // A file that fails to open returns false; no new document is started in its place.
    if (!yol.isEmpty())
        return ac(yol);
    return yeni(QStringLiteral("teknik_sartname"), false);
}

void AnaPencere::_fikri_bul()
{
    // Taken and cleared in one step, so a second call falls back to the lookup by path and stored
    // id.
    const std::optional<QString> verilen = std::exchange(_yeni_fikir, std::nullopt);
    std::optional<QString> fikir;
    if (verilen) {
        const orvik_bag::IdeaHandover devir = orvik_bag::oku(*verilen);
        // The id enters without marking the document changed; it reaches the
        // file with the next save.
        if (belge->orvik_fikri.isEmpty())
            belge->orvik_fikri = devir.fikir.kimlik;
        fikir = verilen;
    } else {
        fikir = orvik_bag::belgenin_fikri(belge->yol.value_or(QString()), belge->orvik_fikri);
    }
    _fikir = fikir;
    _orvik_notlari();
}

void AnaPencere::_orvik_notlari()
{
    // Without an idea the text is cleared as well as hidden, so notes of an earlier idea cannot
    // reappear.
    if (!_fikir) {
        notlar->hide();
        notlar_metni->clear();
        return;
    }
    const orvik_bag::IdeaHandover devir = orvik_bag::oku(*_fikir);
    const QString baslik = devir.fikir.baslik.isEmpty() ? devir.fikir.kimlik : devir.fikir.baslik;
    // Values read from the hand-over pass through metin::html before joining the markup; a field
    // added here needs the same.
    QString html = QStringLiteral("<p><b>") + metin::html(baslik) + QStringLiteral("</b><br><small>")
                   + metin::html(devir.kaynak.isEmpty() ? QStringLiteral("TESSAL Orvik") : devir.kaynak);
    if (!devir.tarih.isEmpty())
        html += QStringLiteral(" · ") + metin::html(devir.tarih);
    html += QStringLiteral("</small></p>");
    // The three notices are independent tests, not alternatives, and the answers follow in every
    // case: a file in a newer format shows its notice and whatever answers were read.
    if (devir.durum == orvik_bag::YOK)
        html += QStringLiteral("<p><i>Bu fikir için Orvik'da henüz ihtiyaç notu yazılmamış.</i></p>");
    if (devir.durum == orvik_bag::BOZUK) {
        html += QStringLiteral("<p><i>Orvik dosyası okunamadı: ") + metin::html(devir.sorun) + QStringLiteral("</i></p>");
        gunluk::uyari(QStringLiteral("Orvik devri"), devir.sorun);
    }
    if (devir.yeni_bicim)
        html += QStringLiteral("<p><i>Bu dosya daha yeni bir Orvik'dan; okunabilen notlar gösteriliyor.</i></p>");
    for (const orvik_bag::IdeaAnswer& c : devir.cevaplar)
        html += QStringLiteral("<p><b>") + metin::html(c.soru_metni) + QStringLiteral("</b><br>") + metin::html(c.metin)
                + QStringLiteral("</p>");
    notlar_metni->setHtml(html);
    notlar->show();
}

}  // namespace nv::pencere
