// The fictitious Pelko objects-to-test list, filling a template's fill-in
// places, and the headless delivery of a commissioning report.
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include "nv/belge.h"
#include "nv/cozucu.h"
#include "nv/dosya.h"
#include "nv/nv.h"
#include "nv/pelko_bag.h"
#include "nv/taslak.h"
#include "ornek/ornek.h"
#include "ornek/ornek_teslim.h"

namespace nv::ornek {

using json::Deger;

// ttn_verisi stores this as the list's "belge_kimligi".
const QString PK_KIMLIK = QStringLiteral("5e1f0a7c93d2");

// Keyed by an object's "tur": pelko_teslimi looks up each table row's type here and puts the text
// found into its measurement cell. The object is built on the first call and lives until the
// program ends, so a pointer to one of its values stays valid.
const Deger& PK_OLCUM()
{
    static const Deger olcum = [] {
        Deger d = Deger::object();
        d["pe"] = "0,08 Ω";
        d["koruma"] = "0,31 Ω";
        d["klemens"] = "> 200 MΩ";
        d["guvenlik"] = "—";
        return d;
    }();
    return olcum;
}

namespace {

// One object of the list: only the keys given, in the list's column order.
Deger nesne(const char* tanitma, const char* tur, const char* aciklama, bool guvenlik, const char* yer,
            const Deger& ic = Deger(), const Deger& dis = Deger(), const char* malzeme = nullptr)
{
    Deger n = Deger::object();
    n["tanitma"] = tanitma;
    n["tur"] = tur;
    n["aciklama"] = aciklama;
    n["guvenlik_devresi"] = guvenlik;
    n["yer"] = yer;
    // Null and an empty array differ here. Null leaves the key out, as for -F1, while an empty
    // array is written as such, so -X5:PE1 carries "ic" and "dis" with nothing in them.
    if (!ic.is_null())
        n["ic"] = ic;
    if (!dis.is_null())
        n["dis"] = dis;
    if (malzeme)
        n["malzeme"] = malzeme;
    return n;
}

// The reference points into the static KAPAK object, so it may be kept. A key that is missing or
// whose value is no string throws instead of giving an empty text.
const std::string& kapak_degeri(const char* anahtar)
{
    return KAPAK().at(anahtar).get_ref<const std::string&>();
}

// Walks the matches from left to right and replaces each "doldur" place with the text of its
// second capture group. `son` is the end of the last place replaced, so the text between two
// replacements is copied in one piece.
QString doldur_metin(const QString& metin)
{
    QString sonuc;
    qsizetype son = 0;
    auto it = cozucu::YER.globalMatch(metin);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Places of another kind stay as written: `son` does not move, so their text goes out with
        // the next piece copied.
        if (m.captured(1) != QLatin1String("doldur"))
            continue;
        sonuc += QStringView(metin).mid(son, m.capturedStart() - son);
        sonuc += m.captured(2);
        son = m.capturedEnd();
    }
    // The rest after the last replacement; without a "doldur" place this is the whole input.
    sonuc += QStringView(metin).mid(son);
    return sonuc;
}

}  // namespace

// Builds a new record on each call, which ttn_yaz writes when it is given no data. The project
// code, machine and company come from KAPAK, so they agree with the sample cover; the other values
// are set here.
Deger ttn_verisi()
{
    Deger v = Deger::object();
    v["bicim"] = "ttn-1";
    v["urun"] = "TESSAL PELKO";
    v["urun_surumu"] = "0.1.1";
    v["uretildi"] = "2026-11-26T09:00:00+03:00";
    v["belge"] = "Şişe doldurma İĞŞ.tppr";
    v["belge_kimligi"] = json::s(PK_KIMLIK);
    Deger kapak = Deger::object();
    kapak["proje_adi"] = "Şişe doldurma İĞŞ";
    kapak["proje_kodu"] = kapak_degeri("proje_kodu");
    kapak["makine"] = kapak_degeri("makine");
    kapak["firma"] = kapak_degeri("firma");
    kapak["hazirlayan"] = "Kullanıcı A";
    v["kapak"] = std::move(kapak);
    Deger besleme = Deger::object();
    besleme["besleme_gerilimi"] = "3 × 400 V + N + PE";
    besleme["besleme_frekansi"] = "50 Hz";
    besleme["tam_yuk_akimi"] = "16 A";
    besleme["kisa_devre_dayanimi"] = "10 kA";
    besleme["koruma_derecesi"] = "IP54";
    v["besleme"] = std::move(besleme);
    // The five objects use all four types that PK_OLCUM has a value for, "klemens" twice, so a
    // delivery of this list shows each measurement at least once.
    Deger nesneler = Deger::array();
    nesneler.push_back(nesne("-X5:PE1", "pe", "Koruma iletkeni klemensi (PE)", false, "4.3", Deger::array(),
                             Deger::array()));
    nesneler.push_back(nesne("-F1", "koruma", "Motor koruması · Motor koruma şalteri 2,5–4 A", false, "1.3", Deger(),
                             Deger(), "Motor koruma şalteri 2,5–4 A"));
    nesneler.push_back(nesne("-X1:1", "klemens", "iç: -K1:2 · dış: -M1:U1", false, "1.3", Deger::array({"-K1:2"}),
                             Deger::array({"-M1:U1"})));
    nesneler.push_back(
        nesne("-X6:1", "klemens", "iç: -S0:12", true, "4.2", Deger::array({"-S0:12"}), Deger::array()));
    nesneler.push_back(nesne("-S0", "guvenlik", "Acil durdurma — kapı ğüşİ", true, "4.2"));
    v["nesneler"] = std::move(nesneler);
    Deger uyari = Deger::object();
    uyari["tur"] = "guvenlik_isaretsiz";
    uyari["sayi"] = 1;
    uyari["aciklama"] = "Acil stop / emniyet rölesi güvenlik devresinde işaretli değil: -K9";
    v["uyarilar"] = Deger::array({uyari});
    return v;
}

QString ttn_yaz(const QString& klasor, const Deger& veri, const QString& ad)
{
    // mkpath also succeeds when the folder is already there, so writing again into the same folder
    // is no error.
    if (!QDir().mkpath(klasor))
        throw dosya::DosyaHatasi(dosya::DosyaHatasi::Tur::Genel, klasor, QStringLiteral("Klasör oluşturulamadı: ") + klasor);
    const QString yol = QDir(klasor).filePath(ad + pelko_bag::UZANTI);
    // Only none or an empty record stands for the sample.
    const bool ornegi = veri.is_null() || (veri.is_object() && veri.empty());
    dosya::yaz(yol, json::yaz_bayt(ornegi ? ttn_verisi() : veri));
    return yol;
}

// Rebuilds the value from the inside out and leaves `x` untouched. Object keys and array order
// stay as they are; only string values pass through doldur_metin, and numbers, booleans and null
// are returned unchanged.
Deger _doldur(const Deger& x)
{
    if (x.is_object()) {
        Deger d = Deger::object();
        for (auto it = x.begin(); it != x.end(); ++it)
            d[it.key()] = _doldur(it.value());
        return d;
    }
    if (x.is_array()) {
        Deger d = Deger::array();
        for (const Deger& e : x)
            d.push_back(_doldur(e));
        return d;
    }
    if (x.is_string())
        return json::s(doldur_metin(json::q(x.get_ref<const std::string&>())));
    return x;
}

Deger pelko_teslimi(const QString& ttn_yolu, const QString& klasor, const QString& ad, const QString& sema, bool docx)
{
    // Comes before any other step, since publishing at the end paints the PDF and needs the
    // application object.
    ekransiz_hazirla();

    belge::Belge b = taslak::yeni_belge(QStringLiteral("test_raporu"));
    for (const char* anahtar : {"makine_seri_no", "musteri"})
        b.kapak[anahtar] = KAPAK().at(anahtar);
    // The template's fill-in places become their own text, straight in the
    // records: a sample has nobody to fill them in.
    for (int i = 0; i < b.bloklar.size(); ++i) {
        Deger& blok = b.bloklar[i];
        // The contains test matters: indexing a block with an absent key would add that key with a
        // null value.
        for (const char* alan : {"metin", "satirlar"})
            if (blok.contains(alan))
                blok[alan] = _doldur(blok[alan]);
    }

    // The list is read back from the file, so the delivery depends on what `ttn_yolu` holds and
    // not on ttn_verisi.
    const pelko_bag::ObjectsListRead bilgi = pelko_bag::bilgi_oku(ttn_yolu);
    pelko_bag::uygula(b, bilgi);

    // Asked for after uygula has put the list into the document. The pointer is last used in the
    // alan_yaz call below, before blok_ekle changes the document's blocks.
    const Deger* tablo = b.pelko_blogu(QStringLiteral("nesneler"));
    if (!tablo)
        throw belge::BelgeHatasi(QStringLiteral("Test edilecek nesneler tablosu kurulamadı."));
    // Designation to type, because the measurement is chosen by type while a row is matched by its
    // first cell. Of two objects with the same designation the later one counts.
    QHash<QString, QString> turler;
    for (const Deger& n : json::alan(bilgi.veri, "nesneler"))
        turler.insert(json::metin(json::alan(n, "tanitma")), json::metin(json::alan(n, "tur")));

    // Index of the first measurement column. Cells before it are kept and two new ones follow:
    // with an index of 4, cells 0 to 3 stay, cell 4 becomes the measurement and cell 5 the result.
    const int ilk_olcum = pelko_bag::OLCUM().first();
    Deger satirlar = Deger::array();
    for (const Deger& satir : json::alan(*tablo, "satirlar")) {
        Deger yeni = Deger::array();
        for (int i = 0; i < ilk_olcum && i < static_cast<int>(satir.size()); ++i)
            yeni.push_back(satir[static_cast<size_t>(i)]);
        const QString tanitma = satir.empty() ? QString() : json::metin(satir[0]);
        const auto tur = turler.constFind(tanitma);
        // A row whose designation or type is not found gets an empty measurement instead of
        // stopping the delivery. For -F1 the type is "koruma" and the cell becomes "0,31 Ω".
        const Deger* olcum = tur == turler.constEnd() ? nullptr : json::bul(PK_OLCUM(), json::s(*tur));
        yeni.push_back(olcum ? *olcum : Deger(""));
        // The result is given in both languages that the document is published in below.
        Deger sonuc = Deger::object();
        sonuc["tr"] = "uygun";
        sonuc["en"] = "pass";
        yeni.push_back(std::move(sonuc));
        satirlar.push_back(std::move(yeni));
    }
    // Counts the rows of the table as built, not the entries of the list that was read.
    const int64_t nesne_sayisi = static_cast<int64_t>(satirlar.size());
    b.alan_yaz(json::metin(json::alan(*tablo, "kimlik")), QStringLiteral("satirlar"), satirlar);

    // Created even without a diagram; with one, the folder has to exist before the copy.
    const QString kaynaklar = QDir(klasor).filePath(b.kaynak_klasoru);
    if (!QDir().mkpath(kaynaklar))
        throw dosya::DosyaHatasi(dosya::DosyaHatasi::Tur::Genel, kaynaklar,
                                 QStringLiteral("Klasör oluşturulamadı: ") + kaynaklar);
    // An empty path means no attachment. Otherwise the file keeps its own name in the sources
    // folder, and the new block's link refers to it by that name alone, without a folder.
    if (!sema.isEmpty()) {
        const QString ad_ = QFileInfo(sema).fileName();
        dosya::kopyala(sema, QDir(kaynaklar).filePath(ad_));
        Deger metin = Deger::object();
        metin["tr"] = "Elektrik şeması";
        metin["en"] = "Electrical diagram";
        Deger bag = Deger::object();
        bag["tur"] = "rapor";
        bag["dosya_kimligi"] = json::s(ad_);
        Deger alanlar = Deger::object();
        alanlar["baglar"] = Deger::array({bag});
        b.blok_ekle(QStringLiteral("ek"), std::nullopt, metin, alanlar);
    }

    // The identifiers are gathered first so that onayla runs after the walk over the blocks, not
    // inside it. This follows the last change of content, so the attachment block is approved too.
    QStringList kimlikler;
    b.bloklar.her_biri([&](const Deger& blok) { kimlikler << json::metin(json::alan(blok, "kimlik")); });
    for (const QString& kimlik : kimlikler)
        b.onayla(kimlik, QStringLiteral("Kullanıcı İ"), QStringLiteral("26.11.2026"));

    // Saved with the approvals in place and before publishing, which works on the same document
    // object.
    b.kaydet(QDir(klasor).filePath(ad + nv::UZANTI));
    const yayin::PublicationRecord kayit =
        teslim_yayimla(b, {QStringLiteral("tr"), QStringLiteral("en")}, docx);

    Deger sonuc = Deger::object();
    sonuc["belge"] = json::s(b.yol.value_or(QString()));
    sonuc["nesne"] = nesne_sayisi;
    sonuc["kayit"] = kayit;
    // The record's file entries are relative to the document's folder; the caller gets them joined
    // with it.
    Deger dosyalar = Deger::array();
    for (const Deger& c : json::alan(kayit, "ciktilar"))
        dosyalar.push_back(json::s(belge_yolu(b, json::alan(c, "dosya"))));
    sonuc["dosyalar"] = std::move(dosyalar);
    return sonuc;
}

}  // namespace nv::ornek
