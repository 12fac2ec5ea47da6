// The Blok tab showing the selected block: selecting it, filling the widgets
// under the locks, the link status line with its controls, the attachment
// line and the knowingly-used mark.
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "nv/belge.h"
#include "nv/kaynak.h"
#include "nv/numara.h"
#include "nv/ortak_blok.h"
#include "nv/pelko_bag.h"
#include "nv/vemko_bag.h"
#include "pencere/pencere.h"

namespace nv::pencere {

namespace {

using json::Deger;

// Sets a flag for the lifetime of the object, and clears it on every way out.
class Bayrak {
public:
    explicit Bayrak(bool& b) : b_(b) { b_ = true; }
    ~Bayrak() { b_ = false; }
    Bayrak(const Bayrak&) = delete;
    Bayrak& operator=(const Bayrak&) = delete;

private:
    bool& b_;
};

// The last component of a path; documents travel between machines, so both
// separators count.
QString son_bilesen(const QString& yol)
{
    const int i = std::max(yol.lastIndexOf(QLatin1Char('/')), yol.lastIndexOf(QLatin1Char('\\')));
    return yol.mid(i + 1);
}

QString son_bilesen(const Deger& yol) { return son_bilesen(json::metne(yol)); }

// The number of rows of a table block (0 without a list).
int satir_sayisi(const Deger& b)
{
    const Deger* s = json::bul(b, "satirlar");
    return s && s->is_array() ? static_cast<int>(s->size()) : 0;
}

const QString& ortak_durum_metni(const QString& durum)
{
    static const QHash<QString, QString> metinler{
        {ortak_blok::GUNCEL, QStringLiteral("güncel; metni kaynakta değişir.")},
        {ortak_blok::DEGISTI, QStringLiteral("KAYNAKTA DEĞİŞTİ — yayın durur; 'Kaynaktan güncelle'.")},
        {ortak_blok::ONAY_BEKLIYOR, QStringLiteral("kaynakta değişiyor, henüz onaylanmadı — yayın durur.")},
        {ortak_blok::SILINDI, QStringLiteral("KAYNAKTA SİLİNDİ — yayın durur; bağı koparın ya da bloğu silin.")},
        {ortak_blok::BULUNAMADI, QStringLiteral("kaynak belge bulunamadı; belgedeki metinle kalır.")},
    };
    static const QString bos;
    const auto it = metinler.constFind(durum);
    return it == metinler.constEnd() ? bos : *it;
}

// The first link of a kind among a block's links, or null.
const json::Deger* ilk_bag(const json::Deger& b, const QString& tur)
{
    const Deger* baglar = json::bul(b, "baglar");
    if (!baglar || !baglar->is_array())
        return nullptr;
    for (const Deger& bag : *baglar)
        if (bag.is_object() && json::metin(json::alan(bag, "tur")) == tur)
            return &bag;
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- selecting

void AnaPencere::sec(const QString& blok)
{
    int r = model->satir(blok);
    if (r < 0) {
        ara->clear();
        yalniz_eksik->setChecked(false);
        r = model->satir(blok);
    }
    const QModelIndex i = model->index(r);
    // The row of a block that could not be shown stays current with nothing
    // shown: asked for again, it is tried again, its error handled as the
    // list's own notification handles it.
    if (i.isValid() && i == liste->currentIndex() && !kimlik) {
        koru(*this, [&] { _sec(i); });
        return;
    }
    // An invalid index (no such block) leaves the list without a current row;
    // the tab keeps the block it showed.
    liste->setCurrentIndex(i);
}

void AnaPencere::_sec(const QModelIndex& i)
{
    if (!i.isValid() || _satir_geri_konuyor)
        return;
    const QString k = i.data(Qt::UserRole).toString();
    _basista_denenen = QGuiApplication::mouseButtons() != Qt::NoButton ? k : QString();
    _blok_goster(k);
}

void AnaPencere::_satira_basildi(const QModelIndex& i)
{
    // A press on the current row changes no row, so nothing else shows it
    // again. A press that has just failed to show its row (and left its
    // selection to be cleared) is not tried twice.
    const QString denenen = std::exchange(_basista_denenen, QString());
    if (kimlik || _secim_temizlenecek || !i.isValid() || i != liste->currentIndex())
        return;
    if (!denenen.isEmpty() && denenen == i.data(Qt::UserRole).toString())
        return;
    _sec(i);
    _basista_denenen.clear();  // this press's own try
}

void AnaPencere::_liste_yenile()
{
    QItemSelectionModel* secim = liste ? liste->selectionModel() : nullptr;
    const QModelIndex once = secim ? secim->currentIndex() : QModelIndex();
    const QString blok = once.isValid() ? once.data(Qt::UserRole).toString() : QString();
    const bool secili = once.isValid() && secim->isSelected(once);
    model->yenile();
    if (blok.isEmpty())
        return;
    const int r = model->satir(blok);
    if (r < 0)
        return;
    // The same row again, as it was (selected, or only current after a block
    // that could not be shown); the block is not shown anew.
    const Bayrak geri(_satir_geri_konuyor);
    secim->setCurrentIndex(model->index(r),
                           secili ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::NoUpdate);
}

void AnaPencere::_blok_goster(const QString& blok)
{
    const QString k = blok;
    // Typing not yet written goes to the block it was typed into before the
    // editors show another one (or this one afresh).
    for (const char* dil : {"tr", "en"})
        _metin_yaz(QString::fromLatin1(dil));
    kimlik = k;
    try {
        _blok_doldur(k);
    } catch (...) {
        // Half a display would leave the previous block's values writable
        // into this one: the tab shows no block until one is shown in full.
        _blok_bosalt();
        throw;
    }
    _terim_onerisi();
}

void AnaPencere::_blok_bosalt()
{
    kimlik.reset();
    const Bayrak yukleniyor(_yukleniyor);
    for (QPlainTextEdit* d : std::as_const(metin)) {
        d->clear();
        d->setReadOnly(true);
    }
    // No kind and no level: the boxes show nothing of the block shown before.
    tur->setCurrentIndex(-1);
    tur->setEnabled(false);
    duzey->hide();
    duzey->setEnabled(false);
    bolum_duzeyi->hide();
    bolum_duzeyi->setEnabled(false);
    for (QLineEdit* alan : {bag_kod, bag_rev, bag_cihaz, bag_dosya}) {
        alan->setText(QString());  // unlike clear(), no edit pending afterwards
        alan->setEnabled(false);
    }
    _bag_gosterilen = _bag_yazilari();
    tablo->hide();
    satir_ekle->hide();
    satir_sil->hide();
    blok_bilgi->clear();
    terim_oneri->clear();
    _resim_durumu();

    // No row stays selected for a block that is not shown: the block commands
    // act on the shown block only. The current row stays where it is, so
    // that the arrow keys go on from a block that could not be shown instead
    // of starting at the first row again. A mouse press selects its row after
    // the current row has changed (and a failed display has come here), so
    // the selection is cleared once more when that press is over.
    if (liste && liste->selectionModel()) {
        liste->selectionModel()->clearSelection();
        _secim_temizlenecek = true;
        QTimer::singleShot(0, this, [this] {
            koru(*this, [&] {
                _secim_temizlenecek = false;
                if (!kimlik && liste->selectionModel())
                    liste->selectionModel()->clearSelection();
            });
        });
    }
}

void AnaPencere::_blok_doldur(const QString& k)
{
    const Deger& b = belge->blok(k);
    const QString tur_ = json::metin(json::alan(b, "tur"));
    {
        const Bayrak yukleniyor(_yukleniyor);

        const int t = tur->findData(tur_);
        tur->setCurrentIndex(t < 0 ? 0 : t);

        const bool uyari_mi = tur_ == QLatin1String("guvenlik_uyarisi");
        duzey->setVisible(uyari_mi);
        if (uyari_mi) {
            const Deger* u = json::bul(b, "uyari_duzeyi");
            const int d = duzey->findData(u ? json::metne(*u) : QStringLiteral("uyari"));
            duzey->setCurrentIndex(d < 0 ? 0 : d);
        }

        bolum_duzeyi->setVisible(tur_ == QLatin1String("bolum"));
        const Deger* dz = json::bul(b, "duzey");
        int64_t seviye = 1;
        if (dz) {
            const auto n = numara::duzey_sayisi(*dz);
            if (!n)
                throw belge::BelgeHatasi(QStringLiteral("%1 bloğunun bölüm düzeyi bir tam sayı değil: %2.")
                                             .arg(k, json::q(json::yaz(*dz, {json::Bicim::Duz}))));
            seviye = *n;
        }
        // The box shows the nearest level it has; the stored value stays.
        bolum_duzeyi->setValue(static_cast<int>(
            std::clamp<int64_t>(seviye, bolum_duzeyi->minimum(), bolum_duzeyi->maximum())));

        // A text without languages stands as the Turkish one, as the document
        // writes it: it becomes a language map only when an edit is written.
        const Deger& m = json::alan(b, "metin");
        for (const char* dil : {"tr", "en"}) {
            const QString d = QString::fromLatin1(dil);
            const QString saklanan = m.is_string() ? (d == QLatin1String("tr") ? json::metin(m) : QString())
                                                   : json::metne(json::alan(m, dil));
            QPlainTextEdit* e = metin.value(d);
            e->setPlainText(saklanan);
            // The editor shows line breaks as paragraph breaks: what it shows
            // is kept beside the stored text, so that an edit maps back.
            const QString ham = e->document()->toRawText();
            _metin_gosterilen.insert(d, {saklanan, ham, saklanan, ham});
        }

        const bool risk = belge::risk_bagi(b) != nullptr;
        const bool tablo_kilitli = belge->tablo_kilidi(k).has_value();
        const bool ortak = json::bul(belge->ortak, json::s(k)) != nullptr;

        metin.value(QStringLiteral("tr"))->setReadOnly(risk || ortak);
        metin.value(QStringLiteral("en"))->setReadOnly(ortak);
        tur->setEnabled(!risk && !tablo_kilitli && !ortak);
        // The levels are the copy's as well: the document refuses them.
        duzey->setEnabled(!ortak);
        bolum_duzeyi->setEnabled(!ortak);
        for (QLineEdit* alan : {bag_kod, bag_rev, bag_cihaz})
            alan->setEnabled(!tablo_kilitli && !ortak);
        bag_dosya->setEnabled(!tablo_kilitli && !ortak && tur_ == QLatin1String("ek"));

        const Deger* parca = ilk_bag(b, QStringLiteral("parca"));
        const Deger* cihaz = ilk_bag(b, QStringLiteral("cihaz"));
        const Deger* rapor = ilk_bag(b, QStringLiteral("rapor"));
        const auto deger = [](const Deger* bag, const char* anahtar) {
            return bag ? json::metne(json::alan(*bag, anahtar)) : QString();
        };
        bag_kod->setText(deger(parca, "kod"));
        bag_rev->setText(deger(parca, "revizyon"));
        bag_cihaz->setText(deger(cihaz, "tanitma"));
        bag_dosya->setText(deger(rapor, "dosya_kimligi"));
        _bag_gosterilen = _bag_yazilari();

        _tablo_goster(b);
        _blok_bilgisi();
        _resim_durumu();
    }
}

// ---------------------------------------------------------------- link status

void AnaPencere::_resim_durumu()
{
    const Deger* b = kimlik ? &belge->blok(*kimlik) : nullptr;
    const Deger* risk = nullptr;
    std::optional<QString> pelko_rol, karvo_rol;
    std::optional<Deger> ortak;
    if (b) {
        risk = belge::risk_bagi(*b);
        pelko_rol = belge->pelko_rolu(*kimlik);
        karvo_rol = belge->karvo_rolu(*kimlik);
        ortak = ortak_blok::durum(*belge, *kimlik);
    }
    ortak_guncel->setVisible(ortak.has_value());
    ortak_kopar->setVisible(ortak.has_value());

    const auto yalniz_metin = [this](const QString& yazi) {
        bag_guncel->hide();
        bag_bilerek->hide();
        bag_durum->show();
        bag_durum->setText(yazi);
    };

    if (ortak) {
        const QString durum_ = json::metne(json::alan(*ortak, "durum"));
        ortak_guncel->setEnabled(durum_ == ortak_blok::DEGISTI);
        yalniz_metin(QStringLiteral("Ortak blok — kaynak ") + son_bilesen(json::alan(*ortak, "dosya"))
                     + QStringLiteral(": ") + ortak_durum_metni(durum_));
        return;
    }
    if (pelko_rol) {
        const QString rol_metni =
            *pelko_rol == QLatin1String("besleme")
                ? QStringLiteral("besleme bilgileri kapaktan; değerleri Pelko'te girin, yeniden alın.")
                : QString::number(satir_sayisi(*b))
                      + QStringLiteral(" nesne; Ölçülen ve Sonuç sizin, öbür sütunlar yalnız yeniden almayla değişir.");
        yalniz_metin(QStringLiteral("Pelko ") + json::metne(json::alan(belge->pelko, "dosya")) + QStringLiteral(" (")
                     + json::metne(json::alan(belge->pelko, "belge_kimligi")) + QStringLiteral("): ") + rol_metni);
        return;
    }
    if (karvo_rol) {
        // Every Karvo table has this line: its rows are the list's, added to below the table.
        yalniz_metin(QStringLiteral("Karvo ") + json::metne(json::alan(belge->karvo, "dosya")) + QStringLiteral(": ")
                     + QString::number(satir_sayisi(*b))
                     + QStringLiteral(" standart; liste Karvo'de değişir, belge bilgisini yeniden alın. Ek standardı "
                                      "tablonun altına kendi bloğunuzla yazın."));
        return;
    }
    if (risk) {
        const Deger& liste_ = json::alan(belge->karvo, "risk");
        const Deger& no = json::alan(*risk, "risk_no");
        const Deger& madde = json::alan(*risk, "madde");
        bool guncel = false;
        if (const Deger* r = json::bul(liste_, "risk_no"); r && json::esit(*r, no)) {
            const Deger& maddeler = json::alan(liste_, "maddeler");
            if (maddeler.is_array())
                guncel = std::any_of(maddeler.begin(), maddeler.end(),
                                     [&](const Deger& m) { return json::esit(m, madde); });
        }
        yalniz_metin(QStringLiteral("Karvo ") + json::metne(no) + QStringLiteral(" madde ") + json::metne(madde)
                     + QStringLiteral(": ")
                     + (guncel ? QStringLiteral("Türkçesi onaylı metin, değiştirilmez; İngilizcesini yazın.")
                               : QStringLiteral("Karvo'de ARTIK YOK — yayın durur; bloğu silin ya da belge bilgisini "
                                                "yeniden alın.")));
        return;
    }
    const QString tur_ = b ? json::metin(json::alan(*b, "tur")) : QString();
    if (tur_ == QLatin1String("ek")) {
        if (const Deger* rapor = ilk_bag(*b, QStringLiteral("rapor"))) {
            yalniz_metin(_ek_durumu(*rapor));
            return;
        }
    }

    const Deger* parca = tur_ == QLatin1String("resim") ? ilk_bag(*b, QStringLiteral("parca")) : nullptr;
    bag_durum->setVisible(parca != nullptr);
    bag_guncel->setVisible(parca != nullptr);
    bag_bilerek->setVisible(parca != nullptr);
    if (!parca)
        return;

    const Deger coz = kaynak::resim_coz(*belge, *parca);
    const QString durum_ = json::metne(json::alan(coz, "durum"));
    const QString guncel = json::metne(json::alan(coz, "guncel"));
    const QString ad = son_bilesen(json::alan(coz, "yol"));
    QString yazi;
    if (durum_ == kaynak::KAYIT)
        yazi = QStringLiteral("Berko çıktı kaydından: ") + ad;
    else if (durum_ == kaynak::KLASOR)
        yazi = QStringLiteral("Kaynak klasöründen: ") + ad;
    else if (durum_ == kaynak::ARSIV)
        yazi = QStringLiteral("Berko arşivinden (bilerek eski revizyon): ") + ad;
    else if (durum_ == kaynak::ESKIMIS)
        yazi = QStringLiteral("ESKİDİ — Berko'da güncel revizyon ") + guncel;
    else
        yazi = QStringLiteral("Resim bulunamadı");
    if (!guncel.isEmpty() && durum_ != kaynak::ESKIMIS)
        yazi += QStringLiteral(" · Berko'da güncel ") + guncel;
    bag_durum->setText(yazi);
    bag_guncel->setVisible(!guncel.isEmpty() && guncel != QLatin1String("?"));
    bag_bilerek->setVisible(!guncel.isEmpty());

    const QSignalBlocker sessiz(bag_bilerek);
    bag_bilerek->setChecked(belge->bilerek_mi(json::metne(json::alan(*parca, "kod")),
                                              json::metne(json::alan(*parca, "revizyon"))));
}

void AnaPencere::_bilerek_degisti(bool acik)
{
    const Deger* b = kimlik ? &belge->blok(*kimlik) : nullptr;
    if (const Deger* parca = b ? ilk_bag(*b, QStringLiteral("parca")) : nullptr) {
        const QString kim = ayar->value(QStringLiteral("onaylayan"), QString()).toString();
        if (belge->bilerek_yaz(json::metne(json::alan(*parca, "kod")), json::metne(json::alan(*parca, "revizyon")),
                               acik, kim, belge::bugun()))
            _baslik();
    }
    _resim_durumu();
}

// ---------------------------------------------------------------- attachment line

QString AnaPencere::_ek_durumu(const json::Deger& rapor)
{
    const std::optional<QString> yol = kaynak::ek_bul(*belge, rapor);
    if (!yol)
        return QStringLiteral("Ek dosyası kaynak klasöründe bulunamadı");
    const QString ad = son_bilesen(*yol);

    const QString pk = pelko_bag::pdf_kimligi(*yol);
    if (!pk.isEmpty()) {
        const QString yazi = QStringLiteral("Ek: ") + ad + QStringLiteral(" · Pelko belge kimliği ") + pk;
        const QString beklenen = json::metne(json::alan(belge->pelko, "belge_kimligi"));
        if (beklenen.isEmpty())
            return yazi;
        if (pk == beklenen)
            return yazi + QStringLiteral(" (test edilecek nesnelerle aynı proje)");
        return yazi + QStringLiteral(" — TEST EDİLECEK NESNELER BAŞKA PROJEDEN (") + beklenen
               + QStringLiteral("); yayın durur");
    }

    const Deger oz = vemko_bag::oku(*yol);
    const QString durum_ = json::metne(json::alan(oz, "durum"));
    const QString s = son_bilesen(json::alan(oz, "yol"));
    const QString sorun = json::metne(json::alan(oz, "sorun"));
    QString yazi;
    if (durum_ == vemko_bag::TAMAM) {
        const Deger& degerler = json::alan(oz, "degerler");
        const int n = degerler.is_array() ? static_cast<int>(degerler.size()) : 0;
        yazi = QStringLiteral("sonuç özeti ") + s + QStringLiteral(": ") + QString::number(n) + QStringLiteral(" değer (")
               + json::metne(json::alan(oz, "program")) + QLatin1Char(')');
    } else if (durum_ == vemko_bag::YOK) {
        yazi = QStringLiteral("sonuç özeti yok (kapakta değer tablosu çıkmaz)");
    } else if (durum_ == vemko_bag::BASKA_RAPOR) {
        yazi = QStringLiteral("SONUÇ ÖZETİ BAŞKA RAPORA AİT (") + s + QStringLiteral("; SHA-256 tutmuyor) — yayın durur");
    } else if (durum_ == vemko_bag::BASKA_BICIM) {
        yazi = QStringLiteral("sonuç özeti başka biçimde (") + sorun + QStringLiteral("); değerler alınmadı");
    } else {
        yazi = QStringLiteral("sonuç özeti okunamadı (") + sorun + QLatin1Char(')');
    }
    return QStringLiteral("Ek: ") + ad + QStringLiteral(" · ") + yazi;
}

}  // namespace nv::pencere
