// Changing blocks from the Blok tab and the Blok menu: the edit handlers of the
// texts, fields and links, the block commands (add, duplicate, delete, move,
// approve), the shared-block commands and the undo list.
#include <QInputDialog>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTextDocument>
#include <algorithm>

#include "nv/belge.h"
#include "nv/kaynak.h"
#include "nv/metin.h"
#include "nv/nv.h"
#include "nv/ortak_blok.h"
#include "pencere/pencere.h"

namespace nv::pencere {

namespace {

using json::Deger;

const QString PARCA = QStringLiteral("parca");
const QString CIHAZ = QStringLiteral("cihaz");
const QString RAPOR = QStringLiteral("rapor");

// The kind of a link record; empty for anything that is no map.
QString bag_turu(const Deger& bag)
{
    return bag.is_object() ? json::metin(json::alan(bag, "tur")) : QString();
}

// The first link of a kind among a block's links, or null.
const Deger* ilk_bag(const Deger& b, const QString& tur)
{
    const Deger* baglar = json::bul(b, "baglar");
    if (!baglar || !baglar->is_array())
        return nullptr;
    for (const Deger& bag : *baglar)
        if (bag_turu(bag) == tur)
            return &bag;
    return nullptr;
}

// The columns and the one empty row of a new table; a fresh value each call.
Deger yeni_tablo()
{
    Deger sutunlar = Deger::array();
    sutunlar.push_back(Deger{{"tr", "Sütun 1"}, {"en", "Column 1"}});
    sutunlar.push_back(Deger{{"tr", "Sütun 2"}, {"en", "Column 2"}});
    Deger satir = Deger::array({"", ""});
    return Deger{{"sutunlar", std::move(sutunlar)}, {"satirlar", Deger::array({std::move(satir)})}};
}

QString kimligi(const Deger& b) { return json::metin(json::alan(b, "kimlik")); }

// A character the text editor takes as the end of a paragraph when it is
// filled (a CR followed by LF counts once).
bool paragraf_sonu(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator
           || c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1;
}

// Text the user typed into an editor, as the document stores it: the
// editor's paragraph and line breaks become LF; every other character is
// kept as typed.
QString yazilan_metin(QString ham)
{
    for (QChar& c : ham)
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = QLatin1Char('\n');
    return ham;
}

// The stored text after the editor's raw text went from `ham` to `yeni`,
// where `ham` is what the editor showed for `saklanan`. Only the span in
// which the two raw texts differ is replaced; the stored text's characters
// before and after it, its own line-break sequences included, stay as they
// were. The change ends at the cursor `imlec` (a position in `yeni`), which
// settles where a break typed beside an equal one went. When `ham` does not
// line up with `saklanan`, the whole typed text.
QString metin_uygula(const QString& saklanan, const QString& ham, const QString& yeni, qsizetype imlec)
{
    const qsizetype kisa = std::min(ham.size(), yeni.size());
    const qsizetype son_siniri = std::clamp<qsizetype>(yeni.size() - imlec, 0, kisa);
    qsizetype son = 0;
    while (son < son_siniri && ham[ham.size() - 1 - son] == yeni[yeni.size() - 1 - son])
        ++son;
    qsizetype on = 0;
    while (on < kisa - son && ham[on] == yeni[on])
        ++on;
    const qsizetype ham_bitis = ham.size() - son;

    // Walk both texts together to find where the changed span lies in the
    // stored one.
    qsizetype i = 0;
    qsizetype bas = -1;
    qsizetype bitis = -1;
    for (qsizetype j = 0;; ++j) {
        if (j == on)
            bas = i;
        if (j == ham_bitis)
            bitis = i;
        if (j == ham.size())
            break;
        if (i >= saklanan.size())
            return yazilan_metin(yeni);
        const QChar s = saklanan[i];
        if (ham[j] == s)
            ++i;
        else if (ham[j] == QChar::LineSeparator && s == QLatin1Char('\n'))
            ++i;  // a line break typed earlier (Shift+Return), stored as LF
        else if (ham[j] == QChar::ParagraphSeparator && paragraf_sonu(s))
            i += (s == QLatin1Char('\r') && i + 1 < saklanan.size() && saklanan[i + 1] == QLatin1Char('\n')) ? 2 : 1;
        else
            return yazilan_metin(yeni);
    }
    if (i != saklanan.size())
        return yazilan_metin(yeni);
    return saklanan.left(bas) + yazilan_metin(yeni.mid(on, yeni.size() - son - on)) + saklanan.mid(bitis);
}

}  // namespace

// ---------------------------------------------------------------- undo

void AnaPencere::_geri_kaydet()
{
    _geri.append(UndoSnapshot{belge->bloklar, belge->gecmis, kimlik});
}

bool AnaPencere::geri_al()
{
    _bekleyen_yaz();
    if (_geri.isEmpty())
        return false;
    UndoSnapshot s = _geri.takeLast();
    // The snapshot's own copies go in; the replaced block nodes stay alive in
    // the list, so a reference still held somewhere never dangles.
    belge->bloklar = std::move(s.bloklar);
    belge->gecmis = std::move(s.gecmis);
    belge->degisti_mi = true;
    model->yenile();
    if (s.kimlik && belge->kimlikler().contains(*s.kimlik)) {
        kimlik.reset();
        sec(*s.kimlik);
    } else {
        // The block shown is gone or was none: nothing is shown, and nothing
        // typed can look as if it went somewhere.
        _blok_bosalt();
    }
    _baslik();
    return true;
}

// ---------------------------------------------------------------- edit handlers

void AnaPencere::_metin_degisti(const QString& dil)
{
    QPlainTextEdit* e = metin.value(dil);
    if (_yukleniyor || !kimlik || !e)
        return;
    // Each change is taken into the stored form of the text at once, where
    // the cursor still tells where it was made; the text is written when the
    // edit is finished (_metin_yaz), so that typing taken back writes nothing.
    const QString ham = e->document()->toRawText();
    GosterilenMetin& g = _metin_gosterilen[dil];
    if (ham != g.son_ham) {
        g.yazilan = metin_uygula(g.yazilan, g.son_ham, ham, e->textCursor().position());
        g.son_ham = ham;
    }
    _terim_onerisi();
}

bool AnaPencere::_metin_yaz(const QString& dil)
{
    QPlainTextEdit* e = metin.value(dil);
    if (_yukleniyor || !kimlik || !e)
        return false;
    const QString k = *kimlik;
    // The raw text: the plain text would turn no-break spaces into spaces
    // and every line break into LF, also where the user typed nothing.
    const QString ham = e->document()->toRawText();
    GosterilenMetin& g = _metin_gosterilen[dil];
    if (ham != g.son_ham) {
        // A change no signal reported.
        g.yazilan = metin_uygula(g.yazilan, g.son_ham, ham, e->textCursor().position());
        g.son_ham = ham;
    }
    // Typing taken back, or a focus change without typing, writes nothing:
    // the editor shows what it showed, whatever keys led there.
    if (ham == g.ham) {
        g.yazilan = g.saklanan;
        return false;
    }
    const bool degisti = belge->metin_yaz(k, dil, g.yazilan);
    g.saklanan = g.yazilan;
    g.ham = ham;
    if (degisti) {
        model->yenile(k);
        _blok_bilgisi();
        _baslik();
    }
    return degisti;
}

void AnaPencere::_alan_degisti(const QString& alan, const json::Deger& deger)
{
    if (_yukleniyor || !kimlik)
        return;
    const QString k = *kimlik;
    const bool tur_mu = alan == QLatin1String("tur");
    // A kind change adds or drops the kind's own fields: undo brings them
    // back with the old kind. Its snapshot stays also when nothing changes.
    if (tur_mu) {
        // Typing not yet written goes into the snapshot's state first.
        for (const char* dil : {"tr", "en"})
            _metin_yaz(QString::fromLatin1(dil));
        _geri_kaydet();
    }
    if (!belge->alan_yaz(k, alan, deger))
        return;
    model->yenile(k);
    // By identifier: after a search or filter change the list has no current row.
    if (tur_mu)
        _blok_goster(k);
    _blok_bilgisi();
    _baslik();
}

QStringList AnaPencere::_bag_yazilari() const
{
    return {bag_kod->text(), bag_rev->text(), bag_cihaz->text(), bag_dosya->text()};
}

void AnaPencere::_bag_degisti()
{
    if (_yukleniyor || !kimlik)
        return;
    // A field's edit is finished also when the focus merely passes through
    // it: with the fields as shown, nothing was edited, and the stored links
    // stay exactly as they are (rebuilding them would rewrite an older form
    // and return an approved block to draft).
    const QStringList yazilar = _bag_yazilari();
    if (yazilar == _bag_gosterilen)
        return;
    const QString k = *kimlik;
    Deger yeni = Deger::array();
    {
        const Deger& b = belge->blok(k);
        // Links this tab does not write keep their place, first.
        if (const Deger* baglar = json::bul(b, "baglar"); baglar && baglar->is_array())
            for (const Deger& bag : *baglar) {
                const QString t = bag_turu(bag);
                if (t != PARCA && t != CIHAZ && t != RAPOR)
                    yeni.push_back(bag);
            }

        const QString kod = metin::kirp(bag_kod->text());
        if (!kod.isEmpty()) {
            const QString rev = metin::kirp(bag_rev->text());
            yeni.push_back(Deger{{"tur", json::s(PARCA)},
                                 {"kod", json::s(kod)},
                                 {"revizyon", rev.isEmpty() ? std::string("R00") : json::s(rev)}});
        }

        const QString cihaz = metin::kirp(bag_cihaz->text());
        if (!cihaz.isEmpty()) {
            QString proje;
            if (const Deger* eski = ilk_bag(b, CIHAZ))
                proje = json::metne(json::alan(*eski, "belge_kimligi"));
            if (proje.isEmpty())
                proje = json::metne(json::alan(belge->pelko, "belge_kimligi"));
            if (proje.isEmpty())
                proje = belge->kimlik;
            yeni.push_back(
                Deger{{"tur", json::s(CIHAZ)}, {"tanitma", json::s(cihaz)}, {"belge_kimligi", json::s(proje)}});
        }

        const QString dosya = metin::kirp(bag_dosya->text());
        if (json::metin(json::alan(b, "tur")) == QLatin1String("ek") && !dosya.isEmpty())
            yeni.push_back(Deger{{"tur", json::s(RAPOR)}, {"dosya_kimligi", json::s(dosya)}});
    }
    // No links at all: the field goes.
    const bool degisti = belge->alan_yaz(k, QStringLiteral("baglar"), yeni.empty() ? Deger() : yeni);
    _bag_gosterilen = yazilar;
    if (degisti) {
        // The row carries the approval mark, which a changed link takes away.
        model->yenile(k);
        _blok_bilgisi();
        _baslik();
    }
    _resim_durumu();
}

void AnaPencere::_resim_guncele_cek()
{
    if (!kimlik)
        return;
    const Deger* parca = ilk_bag(belge->blok(*kimlik), PARCA);
    if (!parca)
        return;
    // The register as it is now, not as the status line last read it.
    const QString guncel = json::metne(json::alan(kaynak::resim_coz(*belge, *parca), "guncel"));
    if (guncel.isEmpty() || guncel == QLatin1String("?"))
        return;
    bag_rev->setText(guncel);
    _bag_degisti();
}

// ---------------------------------------------------------------- block commands

json::Deger& AnaPencere::blok_ekle(const QString& tur_)
{
    _bekleyen_yaz();
    _geri_kaydet();
    std::optional<int> yer;
    if (kimlik)
        yer = belge->sira(*kimlik) + 1;
    const Deger alanlar = tur_ == QLatin1String("tablo") ? yeni_tablo() : Deger::object();
    Deger& yeni = belge->blok_ekle(tur_, yer, Deger{{"tr", json::s(pencere::tur_adi(tur_))}}, alanlar);
    model->yenile();
    sec(kimligi(yeni));
    _baslik();
    return yeni;
}

json::Deger* AnaPencere::blok_cogalt()
{
    _bekleyen_yaz();
    if (!kimlik)
        return nullptr;
    const QString k = *kimlik;
    // The document refuses these too; asked first, a refusal leaves the undo
    // list alone.
    if (belge::risk_bagi(belge->blok(k))) {
        uyari(nv::AD, QStringLiteral("Karvo'in kalan risk maddesi çoğaltılmaz (her madde tek blok)."));
        return nullptr;
    }
    if (const auto kilit = belge->tablo_kilidi(k)) {
        uyari(nv::AD, belge::KAYNAKTAN.value(kilit->kaynak, kilit->kaynak)
                          + QStringLiteral(" gelen tablo çoğaltılmaz (her liste tek tablo)."));
        return nullptr;
    }
    _geri_kaydet();
    Deger& kopya = belge->blok_cogalt(k);
    model->yenile();
    sec(kimligi(kopya));
    _baslik();
    return &kopya;
}

bool AnaPencere::blok_sil()
{
    _bekleyen_yaz();
    if (!kimlik)
        return false;
    const QString k = *kimlik;
    _geri_kaydet();
    const int i = belge->sira(k);
    belge->blok_sil(k);
    kimlik.reset();
    model->yenile();
    if (!belge->bloklar.empty())
        sec(kimligi(belge->bloklar[std::min(i, belge->bloklar.size() - 1)]));
    else
        _blok_bosalt();
    _baslik();
    return true;
}

bool AnaPencere::blok_tasi(int fark)
{
    _bekleyen_yaz();
    if (!kimlik)
        return false;
    const QString k = *kimlik;
    _geri_kaydet();
    if (!belge->blok_tasi(k, fark)) {
        _geri.removeLast();
        return false;
    }
    model->yenile();
    sec(k);
    _baslik();
    return true;
}

std::optional<QString> AnaPencere::_onaylayan_penceresi()
{
    bool tamam = false;
    const QString ad = QInputDialog::getText(this, nv::AD, QStringLiteral("Onaylayan (ad soyad):"), QLineEdit::Normal,
                                             QString(), &tamam);
    if (!tamam)
        return std::nullopt;
    return ad;
}

bool AnaPencere::onayla()
{
    _bekleyen_yaz();
    if (!kimlik)
        return false;
    const QString k = *kimlik;
    QString ad = metin::kirp(ayar->value(QStringLiteral("onaylayan"), QString()).toString());
    if (ad.isEmpty()) {
        const std::optional<QString> cevap = onaylayan_sor();
        if (!cevap)
            return false;
        ad = metin::kirp(*cevap);
        if (ad.isEmpty())
            return false;
        ayar->setValue(QStringLiteral("onaylayan"), ad);
    }
    belge->onayla(k, ad, belge::bugun());
    model->yenile(k);
    _blok_bilgisi();
    _baslik();
    return true;
}

// ---------------------------------------------------------------- shared blocks

bool AnaPencere::ortak_guncelle()
{
    _bekleyen_yaz();
    if (!kimlik)
        return false;
    const QString k = *kimlik;
    bool guncellendi = false;
    try {
        guncellendi = ortak_blok::guncelle(*belge, k);
    } catch (const belge::BelgeHatasi& h) {
        uyari(nv::AD, h.ileti());
        return false;
    }
    // Undo restores blocks but not the shared-block records: an older
    // snapshot would bring back the old text under a record that already
    // names the source's new version.
    if (guncellendi)
        _geri.clear();
    model->yenile(k);
    _blok_goster(k);
    _baslik();
    return guncellendi;
}

bool AnaPencere::ortak_bagi_kopar()
{
    _bekleyen_yaz();
    if (!kimlik || !json::bul(belge->ortak, json::s(*kimlik)))
        return false;
    if (!soru(QStringLiteral("Ortak blok"),
              QStringLiteral("Bağ koparılsın mı? Blok bağımsız olur, metni bu belgede değişir ve kaynak artık "
                             "izlenmez.")))
        return false;
    const QString k = *kimlik;
    ortak_blok::kopar(*belge, k);
    _blok_goster(k);
    _baslik();
    return true;
}

}  // namespace nv::pencere
