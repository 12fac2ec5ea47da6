// Step 8, last stretch: find and replace, the folder state, the Pelko link end
// to end with a schematic carrying the project identifier; then the step's
// result.
#include <QDir>
#include <QFileInfo>

#include <poppler-qt6.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>

#include "kurulum/duman_baglar.h"
#include "nv/belge.h"
#include "nv/bul.h"
#include "nv/dosya.h"
#include "nv/klasor_durumu.h"
#include "nv/metin.h"
#include "nv/orvik_bag.h"
#include "nv/pelko_bag.h"
#include "nv/sozluk_bag.h"
#include "ornek/ornek.h"

namespace nv::kurulum::duman::baglar_ic {

namespace {

QString metin(const Deger& d) { return json::q(d.get<std::string>()); }

Deger yer_degeri(const bul::SearchPlace& y)
{
    // The length depends on the kind: a cell gives [kind, row, column, language], a column [kind,
    // column, language], any other place [kind, language]. The language is null when the place has
    // none.
    Deger d = Deger::array({json::s(y.tur)});
    if (y.tur == bul::HUCRE)
        d.push_back(y.satir);
    if (y.tur == bul::SUTUN || y.tur == bul::HUCRE)
        d.push_back(y.sutun);
    d.push_back(y.dil ? Deger(json::s(*y.dil)) : Deger());
    return d;
}

Deger eslesmeler_degeri(const QList<bul::Eslesme>& l)
{
    // Built for the failure text only, so a wrong count shows what was found and where.
    Deger d = Deger::array();
    for (const bul::Eslesme& e : l)
        d.push_back(Deger{{"kimlik", json::s(e.kimlik())},
                          {"yer", yer_degeri(e.yer())},
                          {"dil", json::s(e.dil())},
                          {"bas", e.bas()},
                          {"bit", e.bit()},
                          {"bulunan", json::s(e.bulunan())},
                          {"baglam", json::s(e.baglam())},
                          {"kilit", json::s(e.kilit())}});
    return d;
}

Deger farklar(const QList<pelko_bag::KapakFarki>& l)
{
    Deger d = Deger::array();
    for (const auto& f : l)
        d.push_back(Deger{{"anahtar", json::s(f.anahtar)}, {"eski", json::s(f.eski)}, {"yeni", json::s(f.yeni)}});
    return d;
}

Deger onizleme_degeri(const pelko_bag::ObjectsListPreview& o)
{
    // Written as a list of pairs, which keeps the order of the cover fields and would keep a
    // repeated key.
    Deger kapak = Deger::array();
    for (const auto& [anahtar, deger] : o.kapak)
        kapak.push_back(Deger::array({json::s(anahtar), json::s(deger)}));
    Deger kalkan = Deger::array();
    for (int i : o.satir_kalkan)
        kalkan.push_back(i);
    return Deger{{"hatalar", liste(o.hatalar)},
                 {"uyarilar", liste(o.uyarilar)},
                 {"kapak", kapak},
                 {"kapak_farki", farklar(o.kapak_farki)},
                 {"besleme", farklar(o.besleme)},
                 {"tablolar", liste(o.tablolar)},
                 {"eklenen", liste(o.eklenen)},
                 {"cikan", liste(o.cikan)},
                 {"olcumlu_cikan", liste(o.olcumlu_cikan)},
                 {"degisen", liste(o.degisen)},
                 {"ayni", o.ayni},
                 {"satir_kalkan", kalkan},
                 {"yeni_proje", o.yeni_proje}};
}

// A. Turkish case folding in find and replace, the placeholder left whole.
void bul_degistir()
{
    belge::Belge belge;
    // The identifier is copied out as text, so the block can be looked up afresh after the
    // replacement.
    const QString kimlik = metin(belge.blok_ekle(QStringLiteral("paragraf"), std::nullopt,
                                                 Deger{{"tr", "{terim:Koruma İletkeni} ışık IŞIK"}, {"en", "light"}})
                                     .at("kimlik"));
    const QList<bul::Eslesme> bulunan = bul::bul(belge, QString::fromUtf8("ışık"), {QStringLiteral("tr")});
    // The replacement runs only when exactly two matches were found, and it must report two
    // changes.
    DUMAN_DENETLE_M(bulunan.size() == 2 && bul::degistir(belge, bulunan, QString::fromUtf8("ışın")).sayi == 2,
                    duz(eslesmeler_degeri(bulunan)));
    const Deger& m = belge.blok(kimlik).at("metin");
    const Deger* tr = json::bul(m, "tr");
    // Both matches become "ışın" as typed, also the one that was in capitals, and the term
    // placeholder before them stays as it was.
    DUMAN_DENETLE_M(tr && *tr == "{terim:Koruma İletkeni} ışın ışın", duz(m));
}

// B. The folder state of the run's folder: every document opens.
int klasor_durumu(Baglam& b)
{
    const QList<klasor_durumu::FolderEntry> durum = klasor_durumu::klasor_durumu(b.gecici, sozluk_bag::sozluk());
    // At least two, because the earlier stretches saved a picture-link document and a shared-block
    // document directly in this folder. Run without them, this check could fail.
    bool tamam = durum.size() >= 2;
    Deger ciftler = Deger::array();
    for (const Deger& e : durum) {
        // No early exit after a bad entry: the failure text then lists every file with its
        // problem.
        tamam = tamam && json::alan(e, "durum") == json::s(klasor_durumu::TAMAM);
        ciftler.push_back(Deger::array({json::alan(e, "dosya"), json::alan(e, "sorun")}));
    }
    DUMAN_DENETLE_M(tamam, duz(ciftler));
    return static_cast<int>(durum.size());
}

// The sample attachment with the project identifier in its document
// information, written to `hedef`.
void sema_yaz(const QString& ek, const QString& hedef)
{
    QPDF q;
    // qpdf takes the path as bytes, which encodeName makes from the QString.
    q.processFile(QFile::encodeName(ek).constData());
    QPDFObjectHandle kuyruk = q.getTrailer();
    QPDFObjectHandle bilgi = kuyruk.getKey("/Info");
    // A PDF need not have an information dictionary. The new one is made an indirect object, as
    // the format requires for the trailer's /Info entry, and is hooked into the trailer; otherwise
    // it would not be written.
    if (!bilgi.isDictionary()) {
        bilgi = q.makeIndirectObject(QPDFObjectHandle::newDictionary());
        kuyruk.replaceKey("/Info", bilgi);
    }
    // The handle refers to the object inside the document, so this changes the PDF itself. The
    // text goes in as UTF-8 and qpdf stores it as a PDF text string.
    bilgi.replaceKey("/BelgeKimligi", QPDFObjectHandle::newUnicodeString(ornek::PK_KIMLIK.toStdString()));
    QPDFWriter w(q);
    w.setOutputMemory();
    w.write();
    // Available only after write(). The shared pointer keeps the bytes alive while QByteArray
    // copies them, and dosya::yaz then writes the file.
    const std::shared_ptr<Buffer> tampon = w.getBufferSharedPointer();
    dosya::yaz(hedef, QByteArray(reinterpret_cast<const char*>(tampon->getBuffer()),
                                 static_cast<qsizetype>(tampon->getSize())));
}

// The text of every page, joined, without any white space.
QString sayfa_metni(const QString& pdf)
{
    const std::unique_ptr<Poppler::Document> belge = Poppler::Document::load(pdf);
    // A locked document loads without an error but its text cannot be read, so it is treated like
    // one that failed to load.
    if (!belge || belge->isLocked())
        throw std::runtime_error(QString::fromUtf8("PDF okunamadı: %1").arg(pdf).toStdString());
    QString hepsi;
    for (int i = 0; i < belge->numPages(); ++i) {
        const std::unique_ptr<Poppler::Page> sayfa = belge->page(i);
        // Poppler counts pages from 0; the message adds 1 to give the usual page number.
        if (!sayfa)
            throw std::runtime_error(
                QString::fromUtf8("PDF sayfası okunamadı: %1 (%2)").arg(pdf, QString::number(i + 1)).toStdString());
        // An empty rectangle means the whole page.
        hepsi += sayfa->text(QRectF());
    }
    QString sonuc;
    // White space is dropped because layout may put spaces or line breaks inside a value: "0,08 Ω"
    // in the document is then found as "0,08Ω". Going by code points keeps characters above U+FFFF
    // in one piece.
    for (const char32_t c : hepsi.toUcs4())
        if (!metin::bosluk_mu(c))
            sonuc += QString::fromUcs4(&c, 1);
    return sonuc;
}

QString ilk_300(const QString& s)
{
    // Counted in code points, so the cut cannot split a surrogate pair. A text of exactly 300
    // comes back whole.
    const QList<uint> k = s.toUcs4();
    return k.size() <= 300 ? s : QString::fromUcs4(reinterpret_cast<const char32_t*>(k.constData()), 300);
}

// C. The commissioning delivery with the schematic, read back; a second
// import without one object.
Deger pelko(Baglam& b, const Durum& d)
{
    const QString klasor = yol(b.gecici, {QStringLiteral("Pelko")});
    const QString liste_yolu = ornek::ttn_yaz(klasor);
    const QString sema = yol(klasor, {QString::fromUtf8("Şema İĞŞ.pdf")});
    // Uses the attachment path set by the first stretch; the copy with the identifier is a new
    // file, and the attachment itself stays as it was.
    sema_yaz(d.ek, sema);
    const Deger sonuc = ornek::pelko_teslimi(liste_yolu, yol(b.gecici, {QString::fromUtf8("Devreye alma İĞŞ")}),
                                             QString::fromUtf8("Devreye alma raporu İĞŞ"), sema);

    // The identifier is checked at both ends: in the schematic just written and, if that holds, in
    // the first attachment of the publication record.
    bool kimlik = pelko_bag::pdf_kimligi(sema) == ornek::PK_KIMLIK;
    if (kimlik) {
        const Deger& ekler = sonuc.at("kayit").at("ekler");
        if (!ekler.is_array() || ekler.empty())
            throw std::runtime_error(QString::fromUtf8("Yayın kaydında ek yok.").toStdString());
        const Deger* k = json::bul(ekler.at(0), "belge_kimligi");
        kimlik = k && *k == json::s(ornek::PK_KIMLIK);
    }
    DUMAN_DENETLE(kimlik);

    const QString sayfa = sayfa_metni(metin(sonuc.at("dosyalar").at(0)));
    // The search texts have no spaces because sayfa_metni removed them from the pages. On failure
    // the first 300 characters show what the PDF did contain.
    for (const char* aranan : {"3×400V+N+PE", "-X6:1", "0,08Ω"})
        DUMAN_DENETLE_M(sayfa.contains(QString::fromUtf8(aranan)), ilk_300(sayfa));

    // The delivered document is opened again for the second import; the changes are made in memory
    // and not saved here.
    belge::Belge rapor = belge::Belge::ac(metin(sonuc.at("belge")));
    Deger kisa = ornek::ttn_verisi();
    Deger& nesneler = kisa.at("nesneler");
    if (!nesneler.is_array() || nesneler.size() < 2)
        throw std::runtime_error(QString::fromUtf8("Örnek listede ikinci nesne yok.").toStdString());
    // Index 1 is the second object, hence the size check above. The checks below expect it to be
    // -F1.
    nesneler.erase(1);
    // Goes into the same folder as the first list, so it must come after the delivery has been
    // made from that one.
    const QString yeni_yol = ornek::ttn_yaz(klasor, kisa);
    const pelko_bag::ObjectsListPreview o = pelko_bag::uygula(rapor, pelko_bag::bilgi_oku(yeni_yol));
    const QStringList f1{QStringLiteral("-F1")};
    // The object left out must appear both as removed and as removed with measurements; either
    // list alone would not show that measured values are affected.
    DUMAN_DENETLE_M(o.cikan == f1 && o.olcumlu_cikan == f1, duz(onizleme_degeri(o)));

    const Deger* tablo = rapor.pelko_blogu(QStringLiteral("nesneler"));
    DUMAN_DENETLE(tablo);
    // The first object is still in the shorter list, so its measured value in the sixth column
    // must survive the import.
    DUMAN_DENETLE(tablo->at("satirlar").at(0).at(5) == "0,08 Ω");
    // The result of the delivery, not of the second import, goes into the report.
    return sonuc;
}

}  // namespace

Deger bul_klasor_pelko(Baglam& b, Durum& d)
{
    bul_degistir();
    // Counted before the Pelko part adds its own folders, so the number stands for the documents
    // present up to here.
    const int belgeler = klasor_durumu(b);
    const Deger sonuc = pelko(b, d);

    Deger teslim = Deger::array();
    // Follows the order of the delivery file, since the earlier sorting worked on a copy.
    for (const Deger& g : d.teslim_verisi.at("dosyalar"))
        teslim.push_back(g.at("belge_no"));
    Deger sartname = Deger::object();
    for (const auto& [rol, n] : d.tablo_satirlari.items())
        sartname[rol] = n;
    // Most values come from the shared state, but the answers are read from the idea folder again.
    // at() throws if a stretch has not filled its part, so an incomplete run yields an error and
    // not a partial result.
    return Deger{{"resim", d.durumlar},
                 {"notlar", orvik_bag::oku(d.fikir).cevaplar.size()},
                 {"sonuc_ozeti", d.vk},
                 {"karvo", Deger{{"kalan_risk", d.teslim.at("kalan_risk")}, {"teslim", teslim}}},
                 {"tkb", d.tkb.at("bloklar").size()},
                 {"klasor_belgesi", belgeler},
                 {"sartname", sartname},
                 {"firma_taslagi", d.firma_taslagi},
                 {"pelko", Deger{{"nesne", sonuc.at("nesne")}, {"belge_kimligi", json::s(ornek::PK_KIMLIK)}}}};
}

}  // namespace nv::kurulum::duman::baglar_ic
