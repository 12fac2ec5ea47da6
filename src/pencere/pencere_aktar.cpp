// The main window's imports from the sibling products (Karvo's document
// information, Pelko's objects to test) and taking shared blocks from another
// document with its block chooser.
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QSettings>
#include <QVBoxLayout>

#include "nv/gunluk.h"
#include "nv/karvo_bag.h"
#include "nv/nv.h"
#include "nv/ortak_blok.h"
#include "nv/pelko_bag.h"
#include "pencere/pencere.h"

namespace nv::pencere {

namespace {

// Settings key of the folder where the file choosers of this unit open. The code here reads it and
// does not write it.
const QString SON_KLASOR = QStringLiteral("son_klasor");

// An unset key gives an empty text, which goes to the chooser as its start folder.
QString son_klasor(const QSettings* ayar) { return ayar->value(SON_KLASOR, QString()).toString(); }

// The texts by which the two imports differ.
struct Aktarim {
    // Also the label of the file filter, where the suffix follows in brackets.
    QString baslik;     // file dialog, question, log event of success
    // Joined straight after the "*" of the filter, so the dot has to be part of the value.
    QString uzanti;     // suffix of the sibling's files
    QString red;        // first line of the refusal message
    QString red_olayi;  // log event of a refusal
};

// The first `n` characters (code points) of a text; a surrogate pair is never split.
QString ilk(const QString& s, int n)
{
    // `i` counts UTF-16 units, `k` counts characters. For "a", an emoji and "b" with n = 2 the
    // steps are 1 and 2, so left(3) keeps the letter and the whole pair.
    int i = 0;
    // A high surrogate without its partner, or at the very end, counts as one unit, so `i` cannot
    // run past the text.
    for (int k = 0; k < n && i < s.size(); ++k)
        i += (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) ? 2 : 1;
    return s.left(i);
}


// The common course of both imports: choose, read, preview, refuse or confirm,
// apply the preview confirmed, refresh. `ayrinti` gives the success detail
// from the read record and the applied preview.
template <class Okunan, class Onizleme, class Oku, class Onizle, class Metin, class Uygula, class Ayrinti>
bool aktar(AnaPencere& p, const Aktarim& a, const QString& verilen, Oku oku, Onizle onizle, Metin metin, Uygula uygula,
                        Ayrinti ayrinti)
{
    // A path from the caller skips the chooser. An empty one asks the user, and cancelling ends
    // the import before anything is read.
    QString yol = verilen;
    if (yol.isEmpty()) {
        yol = p.dosya_sec(a.baslik, son_klasor(p.ayar), a.baslik + QStringLiteral(" (*") + a.uzanti + QLatin1Char(')'),
                        false);
        if (yol.isEmpty())
            return false;
    }

    // Nothing is caught here: an exception from reading or previewing goes to the caller before
    // `uygula` has touched the document.
    const Okunan okunan = oku(yol);
    // Not const, because `uygula` takes this same object: what the user confirms is what gets
    // applied, with no second comparison in between.
    Onizleme o = onizle(*p.belge, okunan);
    // A single error refuses the whole import; no part of it is applied.
    if (!o.hatalar.isEmpty()) {
        // Long error lists are cut: of 20 errors the message shows the first 15 and the log keeps
        // the first 5.
        p.uyari(nv::AD, a.red + QLatin1Char('\n') + o.hatalar.mid(0, 15).join(QLatin1Char('\n')));
        gunluk::uyari(a.red_olayi, o.hatalar.mid(0, 5).join(QStringLiteral("; ")));
        return false;
    }
    if (!p.soru(a.baslik, metin(o, okunan) + QStringLiteral("\n\nAlınsın mı?")))
        return false;

    // From here on the document is changed, so the steps that can still end in a refusal have to
    // stay above.
    uygula(*p.belge, okunan, o);
    // Undo states from before the import are dropped; undo cannot step back across it.
    p._geri.clear();
    // The selected block may have gone with the import. Its id is kept if the document still has
    // it; otherwise the first block is chosen, and in an empty document none.
    std::optional<QString> kalan;
    if (p.kimlik && p.belge->kimlikler().contains(*p.kimlik))
        kalan = p.kimlik;
    p.model->yenile();
    // Emptied after the model is refreshed and before a new choice, so that `kimlik` does not name
    // a removed block while the cover is shown.
    p.kimlik.reset();
    p._kapak_goster();
    if (kalan)
        p.sec(*kalan);
    else if (!p.belge->bloklar.empty())
        p.sec(json::metin(json::alan(p.belge->bloklar[0], "kimlik")));
    p._baslik();
    // Called after `uygula`, so the detail can read values the import has just written.
    gunluk::bilgi(a.baslik, ayrinti(okunan, o));
    return true;
}

}  // namespace

// ---------------------------------------------------------------- imports

bool AnaPencere::karvo_bilgisi_al(const QString& yol)
{
    // Edits still waiting in the fields go into the document first: the preview then compares with
    // what the user sees, and the later refresh does not lose them.
    _bekleyen_yaz();
    using karvo_bag::ManagementInfoRead;
    using karvo_bag::ManagementPreview;
    const Aktarim a{QStringLiteral("Karvo belge bilgisi"), karvo_bag::BILGI_EKI, QStringLiteral("Belge bilgisi alınmadı:"),
                    QStringLiteral("Karvo belge bilgisi alınmadı")};
    return aktar<ManagementInfoRead, ManagementPreview>(
        *this, a, yol, [](const QString& y) { return karvo_bag::bilgi_oku(y); },
        [](const belge::Belge& b, const ManagementInfoRead& r) { return karvo_bag::onizleme(b, r); },
        [](const ManagementPreview& o, const ManagementInfoRead& r) { return karvo_bag::onizleme_metni(o, r); },
        [](belge::Belge& b, const ManagementInfoRead& r, ManagementPreview& o) { karvo_bag::uygula(b, r, o); },
        [this](const ManagementInfoRead& r, const ManagementPreview& o) {
            // Read after the import, so the log carries the number the cover holds now. A cover
            // without the field passes a null value on.
            const json::Deger* no = json::bul(belge->kapak, "belge_no");
            // Two added and one changed item end as "+2 ~1 madde". The texts go in by one call of
            // arg, so a "%2" inside a file name is not replaced.
            return QStringLiteral("%1 · %2 · +%3 ~%4 madde")
                .arg(r.dosya, karvo_bag::yazi(no ? *no : json::Deger()), QString::number(o.ekle.size()),
                     QString::number(o.degisen.size()));
        });
}

bool AnaPencere::pelko_al(const QString& yol)
{
    // As in karvo_bilgisi_al, before the preview is made from the document.
    _bekleyen_yaz();
    using pelko_bag::ObjectsListPreview;
    using pelko_bag::ObjectsListRead;
    const Aktarim a{QStringLiteral("Pelko test edilecek nesneler"), pelko_bag::UZANTI,
                    QStringLiteral("Test edilecek nesneler alınmadı:"),
                    QStringLiteral("Pelko test edilecek nesneler alınmadı")};
    return aktar<ObjectsListRead, ObjectsListPreview>(
        *this, a, yol, [](const QString& y) { return pelko_bag::bilgi_oku(y); },
        [](const belge::Belge& b, const ObjectsListRead& r) { return pelko_bag::onizleme(b, r); },
        [](const ObjectsListPreview& o, const ObjectsListRead& r) { return pelko_bag::onizleme_metni(o, r); },
        [](belge::Belge& b, const ObjectsListRead& r, ObjectsListPreview& o) { pelko_bag::uygula(b, r, o); },
        [](const ObjectsListRead& r, const ObjectsListPreview& o) {
            // The record's data need not be an object. Without one, or without the field, the id
            // in the log is empty.
            const json::Deger* k = r.veri.is_object() ? json::bul(r.veri, "belge_kimligi") : nullptr;
            // Three objects added, one changed and two dropped give "+3 ~1 −2 nesne".
            return QStringLiteral("%1 · %2 · +%3 ~%4 \u2212%5 nesne")
                .arg(r.dosya, k ? json::metin(*k) : QString(), QString::number(o.eklenen.size()),
                     QString::number(o.degisen.size()), QString::number(o.cikan.size()));
        });
}

// ---------------------------------------------------------------- shared blocks

QStringList AnaPencere::_blok_secim_penceresi(const belge::Belge& kaynak, const QList<const json::Deger*>& bloklar)
{
    // On the stack: the layouts, the list and the buttons become its children and go with it at
    // return.
    QDialog d(this);
    d.setWindowTitle(baslik_yazisi(QFileInfo(kaynak.yol.value_or(QString())).fileName()) +
                     QStringLiteral(" — ortak blok seç"));
    auto* duzen = new QVBoxLayout(&d);
    duzen->addWidget(new QLabel(QStringLiteral("Yalnız onaylı bloklar. Seçilenler seçili bloğun ardına kopya olarak "
                                               "girer; metni kaynakta değişir (kaynak değişince yayın durur).")));
    auto* secim = new QListWidget;
    secim->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (const json::Deger* b : bloklar) {
        const json::Deger* m = json::bul(*b, "metin");
        // A block without a text object is still listed, by its kind with nothing after the dash.
        const json::Deger* tr = m && m->is_object() ? json::bul(*m, "tr") : nullptr;
        const QString yazi = tr && tr->is_string() ? ilk(json::metin(*tr), 90) : QString();
        auto* oge = new QListWidgetItem(tur_adi(json::metin(json::alan(*b, "tur"))) + QStringLiteral(" — ") + yazi);
        // The id travels with the row, so the result does not depend on the shortened text, which
        // two blocks may share.
        oge->setData(Qt::UserRole, json::metin(json::alan(*b, "kimlik")));
        secim->addItem(oge);
    }
    // Nothing is chosen at the start: OK pressed at once returns an empty list, which the caller
    // takes like a cancel.
    secim->setCurrentRow(-1);
    secim->clearSelection();
    duzen->addWidget(secim);
    auto* dugmeler = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(dugmeler, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    connect(dugmeler, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    duzen->addWidget(dugmeler);
    if (d.exec() != QDialog::Accepted)
        return {};
    QStringList secilen;
    // Walked by row, so the ids come back in the order of the list and not in the order of the
    // clicks.
    for (int r = 0; r < secim->count(); ++r)
        if (secim->item(r)->isSelected())
            secilen << secim->item(r)->data(Qt::UserRole).toString();
    return secilen;
}

// Given ids skip the dialog and a given path skips the chooser, so the whole course can run
// without questions. An empty result stands for a cancel as well as for a refusal.
QList<json::Deger*> AnaPencere::ortak_blok_al(const QString& verilen, const std::optional<QStringList>& kimlikler)
{
    _bekleyen_yaz();
    QString yol = verilen;
    if (yol.isEmpty()) {
        yol = dosya_sec(QStringLiteral("Ortak blok kaynağı"), son_klasor(ayar),
                        QStringLiteral("NUVEL belgesi (*") + nv::UZANTI + QLatin1Char(')'), false);
        if (yol.isEmpty())
            return {};
    }

    // Opened inside the try but needed until the copying below, hence the optional in the outer
    // scope.
    std::optional<belge::Belge> kaynak;
    try {
        kaynak.emplace(ortak_blok::kaynak_ac(yol));
    } catch (const belge::BelgeHatasi& h) {
        uyari(nv::AD, h.ileti());
        return {};
    }
    // Checked even when the caller names the ids: a source without approved blocks ends here.
    const QList<const json::Deger*> bloklar = ortak_blok::alinabilir(*kaynak);
    if (bloklar.isEmpty()) {
        uyari(nv::AD, QStringLiteral("Kaynak belgede onaylı blok yok (yalnız onaylı blok alınır)."));
        return {};
    }
    const QStringList secilen = kimlikler ? *kimlikler : blok_sec_penceresi(*kaynak, bloklar);
    if (secilen.isEmpty())
        return {};

    // Saved after the early returns and before the first copy, so a cancelled choice leaves no
    // undo state and one undo covers the whole batch.
    _geri_kaydet();
    // The copies go in right after the selected block: with the selection at 2 the place is 3.
    // With no valid selection it stays empty and `al` gets no place.
    std::optional<int> sira;
    if (kimlik && belge->kimlikler().contains(*kimlik))
        sira = belge->sira(*kimlik) + 1;
    // The size before copying tells the handler below whether some copies were made before the
    // refusal.
    const int once = belge->bloklar.size();
    QList<json::Deger*> yeni;
    try {
        yeni = ortak_blok::al(*belge, *kaynak, secilen, sira);
    } catch (const belge::BelgeHatasi& h) {
        // Copies made for the ids before the refused one stay in the document
        // (one undo removes them): the list and the title must show them.
        if (belge->bloklar.size() != once) {
            belge->degisti_mi = true;
            // Remembered because the selection is emptied after the refresh; the user's block is
            // then selected again if it is still there.
            const std::optional<QString> onceki = kimlik;
            model->yenile();
            kimlik.reset();
            if (onceki && belge->kimlikler().contains(*onceki))
                sec(*onceki);
            _baslik();
        }
        uyari(nv::AD, h.ileti());
        return {};
    }

    model->yenile();
    kimlik.reset();
    // The selection moves to the first new copy.
    if (!yeni.isEmpty())
        sec(json::metin(json::alan(*yeni.first(), "kimlik")));
    _baslik();
    gunluk::bilgi(QStringLiteral("Ortak blok"),
                  QStringLiteral("%1 · %2 blok").arg(QFileInfo(yol).fileName(), QString::number(yeni.size())));
    return yeni;
}

}  // namespace nv::pencere
