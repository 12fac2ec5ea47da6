// Before publishing a document that took an objects list: the supply values
// its placeholders use, the taken file, the objects table's links and the
// project of the attached schematics. And the project identifier of a PDF.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "nv/cozucu.h"
#include "nv/kaynak.h"
#include "nv/metin.h"
#include "nv/pelko_bag.h"

namespace nv::pelko_bag {

namespace {

// The menu path as the user sees it, placed inside messages; it has to follow the menu's wording.
const QString DOSYAYI_AL = QStringLiteral("Dosya ▸ PELKO test edilecek nesneleri al…");

// A value of a block as text: null as the empty text, other values than
// texts in their JSON form.
void degerleri_topla(const Deger& d, QStringList& l)
{
    // Only one level is opened: {"tr": "a", "en": "b"} gives the texts a and b, without the keys.
    // Anything nested deeper arrives in its JSON form and is still searched for placeholders.
    if (d.is_object()) {
        for (const Deger& x : d)
            l << json::metne(x);
    } else {
        l << json::metne(d);
    }
}

// The text of a value that is a text; none for anything else, so that it
// equals no text.
std::optional<QString> metin_ise(const Deger* d)
{
    if (d && d->is_string())
        return json::q(d->get_ref<const std::string&>());
    return std::nullopt;
}

}  // namespace

// Finds the cover keys that the document's placeholders use. It first gathers the texts of each
// block's "metin" and table cells, then runs the placeholder pattern over them. Placeholders in
// other fields of a block are not seen here, so a missing value used only there is not reported by
// kapi.
QSet<QString> _kullanilan_alanlar(const Belge& belge)
{
    QStringList degerler;
    belge.bloklar.her_biri([&degerler](const Deger& b) {
        const Deger* m = json::bul(b, "metin");
        if (m && !json::bos_mu(*m))
            degerleri_topla(*m, degerler);
        const Deger* satirlar = json::bul(b, "satirlar");
        if (satirlar && satirlar->is_array())
            for (const Deger& r : *satirlar)
                if (r.is_array())
                    for (const Deger& h : r)
                        degerleri_topla(h, degerler);
    });
    QSet<QString> s;
    for (const QString& d : degerler) {
        auto it = cozucu::YER.globalMatch(d);
        while (it.hasNext()) {
            const auto e = it.next();
            // The first group is the kind of placeholder and the second its key; other kinds do
            // not refer to the cover. The set merges repeated uses.
            if (e.captured(1) == QLatin1String("alan"))
                s.insert(e.captured(2));
        }
    }
    return s;
}

// Looks for the taken file at the recorded path first, then under its recorded name in the source
// folder and in the document's folder. This way a document moved together with its list still
// finds it. The first existing regular file wins, and none gives nullopt.
std::optional<QString> dosya_bul(const Belge& belge)
{
    const QString dosya = json::metin(json::alan(belge.pelko, "dosya"));
    if (dosya.isEmpty())
        return std::nullopt;
    QStringList adaylar;
    const QString yol = json::metin(json::alan(belge.pelko, "yol"));
    if (!yol.isEmpty())
        adaylar << yol;
    // Without a path of its own the document has no folder to search, so only the recorded path is
    // left.
    if (belge.yol && !belge.yol->isEmpty()) {
        adaylar << QDir(kaynak::klasor(belge)).filePath(dosya);
        adaylar << QDir(belge.klasor()).filePath(dosya);
    }
    for (const QString& a : adaylar)
        if (QFileInfo(a).isFile())
            return a;
    return std::nullopt;
}

// Collects the objections to publishing; an empty result means there are none. Each entry pairs a
// message with the identifier of the block concerned, or nullopt when it concerns the whole
// document. The checks do not stop at the first finding, so the user sees all of them at once. A
// document without a record has nothing to check.
yayin::GateResult kapi(const Belge& belge)
{
    yayin::GateResult sonuc;
    const Deger& kayit = belge.pelko;
    if (json::bos_mu(kayit))
        return sonuc;

    // Supply values that a placeholder uses and Pelko left empty.
    const QSet<QString> kullanilan = _kullanilan_alanlar(belge);
    const Deger& kilitli = json::alan(kayit, "kilitli");
    if (kilitli.is_array())
        for (const Deger& k : kilitli) {
            const QString a = json::metne(k);
            if (!kullanilan.contains(a))
                continue;
            // A key that is absent and one that holds only blanks both count as missing. Asking
            // for the key first keeps kapak_degeri from being called for one the cover lacks.
            const bool var = belge.kapak.is_object() && belge.kapak.contains(json::s(a)) &&
                             !metin::kirp(belge.kapak_degeri(a)).isEmpty();
            if (!var)
                sonuc.emplace_back(std::nullopt,
                                   QStringLiteral("Besleme bilgisi (") + BESLEME_ADI.value(a, a) +
                                       QStringLiteral(") PELKO'te girilmemiş: PELKO'te girip test edilecek nesneler "
                                                      "dosyasını yeniden yazın, sonra ") +
                                       DOSYAYI_AL + QStringLiteral(" ile yeniden alın."));
        }

    // The taken file, read anew.
    if (const auto yol = dosya_bul(belge)) {
        // When dosya_bul finds no file, this comparison is skipped and adds no entry.
        const ObjectsListRead r = bilgi_oku(*yol);
        if (!r.hatalar.isEmpty()) {
            sonuc.emplace_back(std::nullopt, QStringLiteral("PELKO test edilecek nesneler dosyası okunamıyor (") +
                                                 r.hatalar.mid(0, 2).join(QStringLiteral("; ")) +
                                                 QStringLiteral("); listenin güncel olduğu doğrulanamadı."));
        } else if (metin_ise(json::bul(kayit, "icerik")) != r.icerik) {
            // The content decides, not the name or the path, so a moved but equal file passes. A
            // record without a text under "icerik" gives nullopt, which differs from any content
            // and so counts as changed.
            sonuc.emplace_back(std::nullopt, QStringLiteral("PELKO test edilecek nesneler dosyası değişti (") +
                                                 r.dosya + QStringLiteral(", ") +
                                                 json::metne(json::alan(r.veri, "uretildi")) +
                                                 QStringLiteral("); ") + DOSYAYI_AL +
                                                 QStringLiteral(" ile yeniden alın."));
        }
    }

    // Stays nullopt when the record holds no text here; the checks below then treat each link and
    // each identified PDF as foreign.
    const std::optional<QString> kimlik = metin_ise(json::bul(kayit, "belge_kimligi"));

    // The objects table against the list.
    if (const Deger* tablo = const_cast<Belge&>(belge).pelko_blogu(QStringLiteral("nesneler"))) {
        const QString tk = json::metne(json::alan(*tablo, "kimlik"));
        QSet<QString> adlar;
        const Deger& nesneler = json::alan(kayit, "nesneler");
        if (nesneler.is_array())
            for (const Deger& n : nesneler)
                if (n.is_string())
                    adlar.insert(json::q(n.get<std::string>()));

        QList<std::optional<QString>> bag_adlari;
        const Deger& baglar = json::alan(*tablo, "baglar");
        if (baglar.is_array())
            for (const Deger& b : baglar) {
                if (metin_ise(json::bul(b, "tur")) != QStringLiteral("cihaz"))
                    continue;
                const std::optional<QString> ad = metin_ise(json::bul(b, "tanitma"));
                // Added even when the designation is no text, because the list must keep one entry
                // for each device link to be compared with the rows by position.
                bag_adlari << ad;
                const std::optional<QString> bk = metin_ise(json::bul(b, "belge_kimligi"));
                // A link holds only if the recorded list contains its designation and both
                // identifiers exist and agree.
                if (!ad || !adlar.contains(*ad) || !bk || !kimlik || *bk != *kimlik)
                    sonuc.emplace_back(tk, json::metne(json::alan(b, "tanitma")) +
                                               QStringLiteral(": PELKO listesinde yok ya da başka projeden; listeyi "
                                                              "yeniden alın."));
            }

        // A row without cells, or a first cell that is no text, matches no link.
        QList<std::optional<QString>> ilk_hucreler;
        const Deger& satirlar = json::alan(*tablo, "satirlar");
        if (satirlar.is_array())
            for (const Deger& r : satirlar)
                ilk_hucreler << (r.is_array() && !r.empty() ? metin_ise(&r[0]) : std::nullopt);
        // Rows and links must agree in number and in order: rows A, B against links B, A fail
        // although the names are the same. Both sides are tested for a value first, since two
        // nullopts would otherwise compare as equal.
        bool tutuyor = ilk_hucreler.size() == bag_adlari.size();
        for (int i = 0; tutuyor && i < ilk_hucreler.size(); ++i)
            tutuyor = ilk_hucreler[i] && bag_adlari[i] && *ilk_hucreler[i] == *bag_adlari[i];
        if (!tutuyor)
            sonuc.emplace_back(tk, QStringLiteral("Test edilecek nesneler tablosunun satırları cihaz bağlarıyla "
                                                  "tutmuyor; listeyi yeniden alın."));
    }

    // Attached schematics of another project.
    const QString liste_kimligi = kimlik.value_or(QString());
    belge.bloklar.her_biri([&](const Deger& b) {
        if (metin_ise(json::bul(b, "tur")) != QStringLiteral("ek"))
            return;
        const Deger& baglar = json::alan(b, "baglar");
        if (!baglar.is_array())
            return;
        for (const Deger& bag : baglar) {
            if (metin_ise(json::bul(bag, "tur")) != QStringLiteral("rapor"))
                continue;
            // An attachment whose file is not found is passed over here.
            const auto yol = kaynak::ek_bul(belge, bag);
            if (!yol)
                continue;
            const QString pk = pdf_kimligi(*yol);
            // A PDF without an identifier cannot be assigned to a project and raises no objection.
            // If it has one and the list has none, it counts as foreign.
            if (!pk.isEmpty() && (!kimlik || pk != *kimlik))
                sonuc.emplace_back(json::metne(json::alan(b, "kimlik")),
                                   QStringLiteral("Ek ") + QFileInfo(*yol).fileName() +
                                       QStringLiteral(" başka bir PELKO projesine ait (belge kimliği ") + pk +
                                       QStringLiteral("; test edilecek nesneler ") + liste_kimligi +
                                       QStringLiteral(")."));
        }
    });
    return sonuc;
}

// Reads the project identifier from the PDF's information dictionary. Anything that prevents this,
// from an unreadable file to a missing entry, gives empty text, so callers need no error handling.
QString pdf_kimligi(const QString& yol)
{
    try {
        // The attachment's bytes as this write read them, never the name again.
        const std::shared_ptr<const kaynak::EkBaytlari> v = kaynak::ek_oku(yol);
        const std::string ad = QFile::encodeName(yol).toStdString();
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        // QPDF reads from this buffer without copying it, so `v` has to outlive `pdf`; declaring
        // it earlier ensures that. The name serves only as a description in QPDF's messages.
        pdf.processMemoryFile(ad.c_str(), v->bayt.constData(), static_cast<size_t>(v->bayt.size()));
        QPDFObjectHandle bilgi = pdf.getTrailer().getKey("/Info");
        if (!bilgi.isDictionary())
            return {};
        QPDFObjectHandle d = bilgi.getKey("/BelgeKimligi");
        // A missing key comes back from QPDF as a null object, so this one test covers both
        // absence and a wrong type.
        if (!d.isString())
            return {};
        // Trimmed and in lower case, because kapi compares the result with the recorded identifier
        // character by character.
        return metin::kirp(QString::fromStdString(d.getUTF8Value())).toLower();
    } catch (...) {
        return {};
    }
}

}  // namespace nv::pelko_bag
