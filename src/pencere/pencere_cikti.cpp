// Output commands, publishing, the tool windows, the user manual and the
// support request.
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>

#include <map>
#include <vector>

#include "nv/destek.h"
#include "nv/gunluk.h"
#include "nv/nv.h"
#include "nv/sozluk.h"
#include "pencere/blok_modeli.h"
#include "pencere/bul_pencere.h"
#include "pencere/klasor_pencere.h"
#include "pencere/pencere.h"
#include "pencere/revizyon_pencere.h"

namespace nv::pencere {

namespace {

// The wait cursor for the life of the guard.
class Bekleme {
public:
    // The toolkit stacks override cursors: each one set needs exactly one restore, or the wait
    // cursor stays.
    Bekleme() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    // Covers leaving the block by return or exception; after an earlier `birak` it does nothing.
    ~Bekleme() { birak(); }
    // Gives the cursor back early, for handlers that show a message while the guard still lives.
    void birak()
    {
        // Without the flag an early release followed by the destructor would restore twice and
        // take away a cursor set by someone else.
        if (etkin_) {
            QApplication::restoreOverrideCursor();
            etkin_ = false;
        }
    }

private:
    bool etkin_ = true;
};

// Report lists as lines of text. Strings go in as they are, other values as their JSON text;
// anything that is not an array gives an empty list, so a missing field needs no test by the
// caller.
QStringList metinler(const json::Deger& d)
{
    QStringList l;
    if (d.is_array())
        for (const json::Deger& x : d)
            l << (x.is_string() ? json::metin(x) : json::q(json::yaz(x, {json::Bicim::Duz})));
    return l;
}

// Numbers, booleans and null count as empty here, as do {}, [] and an empty string; {"a": 1} does
// not.
bool bos_degil(const json::Deger& d)
{
    return (d.is_array() || d.is_object() || d.is_string()) && !d.empty();
}

// This unit's own copy of the key that pencere_aktar.cpp reads; the two texts must stay the same
// to mean one setting.
const QString SON_KLASOR = QStringLiteral("son_klasor");

}  // namespace

// ---------------------------------------------------------------- output

QStringList AnaPencere::cikti(const QString& tur, const QStringList& diller, const QString& klasor)
{
    // Pending edits go in before saving and checking, so the output matches what is on the screen.
    _bekleyen_yaz();
    // The output names and the default folder come from the document's path, so an unsaved
    // document is saved first. A cancelled save ends the command.
    if (!belge->yol || belge->yol->isEmpty()) {
        if (!kaydet())
            return {};
    }

    // Problems do not forbid an output, as a refused publication does: the user sees their count
    // and the first one and may go on.
    const belge::DenetimSonucu sorunlar = belge->denetle(*sz);
    if (!sorunlar.isEmpty()
        && !soru(nv::AD, QStringLiteral("Belgede %1 sorun var (ör. %2).\nYine de yazılsın mı?")
                             .arg(QString::number(sorunlar.size()), sorunlar.first().metin)))
        return {};

    // Turkish is the source text and has nothing to be missing. Each other language with gaps asks
    // its own question, and one "no" stops the whole output before a file is written.
    for (const QString& dil : diller) {
        if (dil == QLatin1String("tr"))
            continue;
        const int blok = static_cast<int>(belge->eksik_ceviriler(dil).size());
        const int kapak = static_cast<int>(belge->eksik_kapak(dil).size());
        if (blok == 0 && kapak == 0)
            continue;
        // Only the parts that apply are named: 3 blocks and 2 cover fields give "3 bloğun ve
        // kapakta 2 alanın", blocks alone "3 bloğun".
        QStringList parcalar;
        if (blok > 0)
            parcalar << QStringLiteral("%1 bloğun").arg(blok);
        if (kapak > 0)
            parcalar << QStringLiteral("kapakta %1 alanın").arg(kapak);
        if (!soru(nv::AD, parcalar.join(QStringLiteral(" ve "))
                              + QStringLiteral(" İngilizcesi yazılmamış. Çıktı 'TASLAK' damgasıyla, çevrilmemiş "
                                               "yerler Türkçe yazılsın mı?")))
            return {};
    }

    const QString hedef_klasor = klasor.isEmpty() ? belge->klasor() : klasor;
    // Cuts just the last suffix: a document named K.1.x gives K.1, and its Turkish PDF K.1_TR.pdf.
    const QString ad = QFileInfo(*belge->yol).completeBaseName();
    const QString TUR = tur.toUpper();

    // Outside the try, so files finished before a failure are still opened and returned.
    QStringList yazilan;
    {
        // The inner block ends the wait cursor before the files are opened.
        Bekleme bekle;
        try {
            // Used by the joint and the single writing alike, so a language gets the same file
            // name either way.
            const auto hedef_yolu = [&](const QString& dil) {
                return QDir(hedef_klasor).filePath(QStringLiteral("%1_%2.%3").arg(ad, dil.toUpper(), tur));
            };
            // Several PDFs are written at once when the writers can.
            std::map<QString, json::Deger> hazir;
            // Joint writing needs PDF, a writer that offers it and more than one language;
            // otherwise `hazir` stays empty and the loop below does the work.
            if (tur == QLatin1String("pdf") && yazicilar.pdf_diller && diller.size() > 1) {
                QList<QPair<QString, QString>> hedefler;
                for (const QString& dil : diller)
                    hedefler.append({dil, hedef_yolu(dil)});
                try {
                    const std::vector<json::Deger> r = yazicilar.pdf_diller(*belge, hedefler, *sz, nullptr);
                    // Results belong to the languages by position. If fewer come back, the
                    // languages left over are not in the map and are written singly below.
                    for (qsizetype i = 0; i < diller.size() && i < qsizetype(r.size()); ++i)
                        hazir[diller[i]] = r[size_t(i)];
                } catch (const std::exception&) {
                    // Each language once more on its own: what can be written
                    // is reported and opened, the failing one shows its error.
                    hazir.clear();
                }
            }
            for (const QString& dil : diller) {
                const QString hedef = hedef_yolu(dil);
                QElapsedTimer saat;
                saat.start();
                const auto h = hazir.find(dil);
                // Three ways: the report of the joint writing, the PDF writer, or Word for a kind
                // other than "pdf". An exception here ends the loop, so later languages are not
                // tried.
                const json::Deger rapor = h != hazir.end()             ? h->second
                                          : tur == QLatin1String("pdf") ? yazicilar.pdf(*belge, dil, hedef, *sz, nullptr)
                                                                        : yazicilar.docx(*belge, dil, hedef, *sz, nullptr);
                // For a file written jointly the clock above has measured nothing but the lookup,
                // so the report's own seconds are used if it has them. For the others 1800 ms are
                // logged as 1.8.
                const json::Deger* sure_sn = h != hazir.end() ? json::bul(rapor, "sure_sn") : nullptr;
                const double sure = sure_sn && sure_sn->is_number() ? sure_sn->get<double>()
                                                                     : static_cast<double>(saat.elapsed()) / 1000.0;
                const QString dosya = QFileInfo(hedef).fileName();
                const json::Deger& sayfa = json::alan(rapor, "sayfa");
                const json::Deger& eksik = json::alan(rapor, "eksik_ceviri");
                // Logged before the warnings below, so the log tells of the file first and of its
                // shortcomings after. A missing page count reads "-", a missing count of
                // translations "0".
                gunluk::bilgi(TUR + QStringLiteral(" yazıldı"),
                              QStringLiteral("%1 · %2 sayfa · %3 sn · eksik çeviri %4")
                                  .arg(dosya,
                                       sayfa.is_null() ? QStringLiteral("-")
                                                       : json::q(json::yaz(sayfa, {json::Bicim::Duz})),
                                       QString::number(sure, 'f', 1),
                                       eksik.is_null() ? QStringLiteral("0")
                                                       : json::q(json::yaz(eksik, {json::Bicim::Duz}))));
                const json::Deger& tounicode = json::alan(rapor, "tounicode");
                // Looked up in two steps, as the report may have no such object; null then counts
                // as empty in bos_degil.
                const json::Deger tu_eksik = tounicode.is_object() ? json::alan(tounicode, "eksik") : json::Deger();
                if (bos_degil(tu_eksik)) {
                    gunluk::uyari(QStringLiteral("PDF öz denetimi"), json::q(json::yaz(tu_eksik, {json::Bicim::Duz})));
                    uyari(nv::AD, QStringLiteral("PDF'te bazı harflerin metin karşılığı eksik: aramada "
                                                 "bulunmayabilir. Günlüğe yazıldı."));
                }
                const QStringList bulunamayan = metinler(json::alan(rapor, "bulunamayan"));
                if (!bulunamayan.isEmpty())
                    uyari(nv::AD, QStringLiteral("Kaynak klasöründe bulunamadı (çıktıda sarı işaretli):\n")
                                      + bulunamayan.join(QLatin1Char('\n')));
                const QStringList engel = metinler(json::alan(rapor, "pdfa_engel"));
                if (!engel.isEmpty())
                    pdfa_uyarisi(dosya, engel);
                // Reached once the writer has returned, so the list does not name a file whose
                // writing failed.
                yazilan << hedef;
            }
        } catch (const std::exception& e) {
            gunluk::hata(TUR + QStringLiteral(" yazılamadı"), &e);
            uyari(nv::AD, TUR + QStringLiteral(" yazılamadı: ") + QString::fromStdString(e.what()));
        }
    }

    // Despite its name the switch covers the Word files too. With it off, the paths are just
    // returned.
    if (pdf_ac)
        for (const QString& y : yazilan)
            yerel_ac(y);
    return yazilan;
}

// Shared by cikti and yayimla. It informs and changes nothing: the file is already written when it
// is called.
void AnaPencere::pdfa_uyarisi(const QString& dosya, const QStringList& engel)
{
    // One line for the log, parted by semicolons; the message box below gets one hindrance per
    // line.
    gunluk::uyari(QStringLiteral("PDF/A değil"), dosya + QStringLiteral(": ") + engel.join(QStringLiteral("; ")));
    uyari(nv::AD, dosya
                      + QStringLiteral(" arşiv biçiminde (PDF/A) DEĞİL: eklenen dış PDF'te gömülmemiş yazı tipi var:\n")
                      + engel.join(QLatin1Char('\n'))
                      + QStringLiteral("\nÇıktı normal PDF olarak yazıldı. Ek dosyayı yazı tipleri gömülü olarak "
                                       "yeniden üretip belgeyi yeniden yazarsanız PDF/A olur."));
}

// ---------------------------------------------------------------- publishing

std::optional<json::Deger> AnaPencere::yayimla(const QStringList& diller, const json::Deger& adlar,
                                               const json::Deger& notlar, bool docx)
{
    // The publication is made from the document, so edits still in the fields must be in it first.
    _bekleyen_yaz();
    if ((!belge->yol || belge->yol->isEmpty()) && !kaydet())
        return std::nullopt;

    // Declared outside the guarded block because the record is read after the wait cursor has
    // gone.
    json::Deger kayit;
    {
        Bekleme bekle;
        try {
            // The handlers below go from the special to the general: the first that fits is taken,
            // so std::exception placed higher would swallow bad_alloc. Each returns before the
            // follow-up work, which leaves the undo states and settings as they were.
            kayit = yayin::yayimla(*belge, *sz, yazicilar, diller, adlar, notlar, docx);
        } catch (const yayin::YayinHatasi& e) {
            // The normal cursor has to be back before the message waits for the user; the other
            // handlers do the same.
            bekle.birak();
            QStringList l;
            const yayin::GateResult& s = e.sorunlar();
            // At most 15 reasons are shown, so that the message stays readable.
            for (size_t i = 0; i < s.size() && i < 15; ++i)
                l << s[i].second;
            uyari(nv::AD, QStringLiteral("Yayımlanmadı:\n") + l.join(QLatin1Char('\n')));
            return std::nullopt;
        } catch (const belge::DosyaDegisti& e) {
            bekle.birak();
            uyari(nv::AD, QStringLiteral("Yayımlanmadı: %1\nBelgeyi kapatıp yeniden açın.")
                              .arg(QString::fromStdString(e.what())));
            return std::nullopt;
        } catch (const std::bad_alloc& e) {
            bekle.birak();
            // Logged, unlike the two refusals above, which tell the user of a state he can put
            // right himself.
            gunluk::hata(QStringLiteral("Yayın"), &e);
            uyari(nv::AD, QString::fromUtf8("Yayımlanamadı: bellek yetmedi. Başka programları kapatıp yeniden deneyin."));
            return std::nullopt;
        } catch (const std::exception& e) {
            bekle.birak();
            gunluk::hata(QStringLiteral("Yayın"), &e);
            uyari(nv::AD, QStringLiteral("Yayımlanamadı: %1").arg(QString::fromStdString(e.what())));
            return std::nullopt;
        }
    }

    // Undo states from before the publication are dropped; undo cannot step back across it.
    _geri.clear();
    // The names are remembered under their role. An empty or missing one leaves the earlier
    // setting alone.
    for (const char* rol : {"hazirlayan", "kontrol_eden"}) {
        const json::Deger& ad = json::alan(adlar, rol);
        if (ad.is_string() && !json::metin(ad).isEmpty())
            ayar->setValue(QString::fromLatin1(rol), json::metin(ad));
    }
    // Read after publishing, for the log and the message alike.
    const QString revizyon = belge->revizyon();
    QStringList dosyalar;
    const json::Deger& ciktilar = json::alan(kayit, "ciktilar");
    if (ciktilar.is_array())
        for (const json::Deger& c : ciktilar)
            dosyalar << json::metin(json::alan(c, "dosya"));
    gunluk::bilgi(QStringLiteral("Yayımlandı"), QStringLiteral("%1 · %2 · %3")
                                                    .arg(QFileInfo(*belge->yol).fileName(), revizyon,
                                                         dosyalar.join(QStringLiteral(", "))));
    // A second pass over the outputs: the log entry with the file names comes before the warnings
    // about single files.
    if (ciktilar.is_array())
        for (const json::Deger& c : ciktilar) {
            const QStringList engel = metinler(json::alan(c, "pdfa_engel"));
            if (!engel.isEmpty())
                pdfa_uyarisi(QFileInfo(json::metin(json::alan(c, "dosya"))).fileName(), engel);
        }
    // List, cover and title are shown anew before the closing message, so the user sees the new
    // state behind it.
    _liste_yenile();
    _kapak_goster();
    _baslik();
    bilgi(nv::AD, QStringLiteral("%1 yayımlandı:\n").arg(revizyon) + dosyalar.join(QLatin1Char('\n')));
    // Opens the publication folder beside the document, not the single files as cikti does.
    if (pdf_ac)
        yerel_ac(QDir(belge->klasor()).filePath(yayin::KLASOR));
    return kayit;
}

void AnaPencere::yayin_penceresi()
{
    _bekleyen_yaz();
    // As for an output, there must be a saved document; a cancelled save opens no window.
    if ((!belge->yol || belge->yol->isEmpty()) && !kaydet())
        return;
    auto* d = new revizyon_pencere::YayinPenceresi(*this);
    // The window deletes itself when closed, so `d` is not to be used after `calistir`.
    d->setAttribute(Qt::WA_DeleteOnClose);
    calistir(d);
}

// Returns whether the window was opened; without a publication there is nothing to list and a
// message says so.
bool AnaPencere::revizyon_penceresi()
{
    _bekleyen_yaz();
    if (belge->yayinlar.empty()) {
        bilgi(nv::AD, QStringLiteral("Bu belge henüz yayımlanmadı. Revizyon ▸ Yayımla ile ilk revizyon (R0) yayımlanır."));
        return false;
    }
    auto* d = new revizyon_pencere::RevizyonPenceresi(*this);
    d->setAttribute(Qt::WA_DeleteOnClose);
    calistir(d);
    return true;
}

BulPenceresi* AnaPencere::bul_penceresi(bool degistir)
{
    // Made at the first call and used again later, without deletion on closing, so the pointer
    // held here stays good.
    if (!_bul)
        _bul = new BulPenceresi(*this, TUR_ADI);
    // Set before showing: the same window serves finding and replacing.
    _bul->kip(degistir);
    _bul->show();
    _bul->raise();
    _bul->activateWindow();
    return _bul;
}

KlasorPenceresi* AnaPencere::klasor_penceresi(const QString& verilen)
{
    // The folder is sought in order: the one given, that of the open document, the last one used,
    // and at the end the user's choice.
    QString klasor = verilen;
    if (klasor.isEmpty()) {
        // Works without a document too, hence the test of `belge` itself before its path.
        if (belge && belge->yol && !belge->yol->isEmpty())
            klasor = belge->klasor();
        else
            klasor = ayar->value(SON_KLASOR, QString()).toString();
    }
    // A remembered folder may have been deleted or its drive removed; then the user is asked.
    // Cancelling returns null, which callers must expect.
    if (klasor.isEmpty() || !QFileInfo(klasor).isDir()) {
        klasor = klasor_iste(this, QStringLiteral("Klasör seç"), QDir::currentPath());
        if (klasor.isEmpty())
            return nullptr;
    }
    if (!_klasor)
        _klasor = new KlasorPenceresi(*this);
    // Runs for a reused window as well, so a later call can move it to another folder.
    _klasor->goster(klasor);
    _klasor->show();
    _klasor->raise();
    return _klasor;
}

// ---------------------------------------------------------------- help

bool AnaPencere::kilavuz_ac()
{
    // True means that the manual exists, even when `pdf_ac` is off and it was not opened.
    const QString yol = KILAVUZ_YOLU();
    if (!QFileInfo(yol).isFile()) {
        uyari(nv::AD, QStringLiteral("Kullanım kılavuzu bulunamadı:\n") + yol);
        gunluk::uyari(QStringLiteral("Kullanım kılavuzu yok"), yol);
        return false;
    }
    if (pdf_ac)
        yerel_ac(yol);
    return true;
}

QString AnaPencere::destek_talebi()
{
    // The address is returned on each path, whether the browser opened or not, so the result does
    // not tell of success.
    const QString adres = destek::destek_adresi();
    gunluk::bilgi(QStringLiteral("Destek talebi"), adres);
    // With the switch off the request is just logged and its address returned.
    if (!tarayici_ac)
        return adres;
    if (destek_ac(adres, tarayici))
        return adres;
    // The way out when no browser opens: the address is put on the clipboard, and the message
    // shows it too.
    QApplication::clipboard()->setText(adres);
    uyari(nv::AD, QStringLiteral("Tarayıcı açılamadı. Destek talebi formunun adresi panoya kopyalandı; "
                                 "tarayıcınıza yapıştırın:\n")
                      + adres);
    gunluk::uyari(QStringLiteral("Destek talebi: tarayıcı açılamadı"));
    return adres;
}

// Tells by its result whether the address was handed on. A given `ac` takes the place of the
// system browser and gets the address as it is, before the tests below.
bool destek_ac(const QString& adres, const std::function<bool(const QString&)>& ac)
{
    try {
        if (ac)
            return ac(adres);
        // Only a secure web address goes to the browser.
        const QUrl url(adres, QUrl::StrictMode);
        // A relative address, another scheme such as http, or a missing host gives false, and
        // destek_talebi then falls back to the clipboard.
        if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
            return false;
        return QDesktopServices::openUrl(url);
    } catch (...) {
        // An exception, also one from `ac`, counts as not opened, so the caller has one kind of
        // failure to handle.
        return false;
    }
}

}  // namespace nv::pencere
