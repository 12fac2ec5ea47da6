/*
 * Copies approved blocks from a source document into another one and keeps each copy linked to its
 * origin. al writes a link record under the copy's identifier in belge.ortak; durum later reads
 * that record, has _kaynak find and open the source, and compares versions. guncelle and kapi both
 * act on the state durum returns, and kopar deletes the record. The source is opened again for
 * each state query, so a result reflects the file at that moment. The record's version must come
 * from the source block, since durum compares it with the source.
 */
#include "nv/ortak_blok.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <exception>
#include <stdexcept>

#include "nv/dosya.h"
#include "nv/zaman.h"

namespace nv::ortak_blok {

using belge::BelgeHatasi;

namespace {

QString ad(const QString& yol) { return QFileInfo(yol).fileName(); }

QString mutlak(const QString& yol)
{
    // An empty path stays empty, as absoluteFilePath would turn it into the working directory.
    // Other paths are made absolute so that a stored link does not depend on the directory the
    // program runs in.
    return yol.isEmpty() ? yol : QDir::cleanPath(QDir::current().absoluteFilePath(yol));
}

// The text of a record's key; empty when missing or no text.
QString kayit_metni(const Deger& kayit, const char* anahtar) { return json::metin(json::alan(kayit, anahtar)); }

Deger durum_kaydi(const QString& durum_, const Deger& kaynak_blok, const QString& dosya_)
{
    // The source block is copied into the map, so the result stays valid after durum's locally
    // opened source document is destroyed.
    Deger d = Deger::object();
    d["durum"] = json::s(durum_);
    d["kaynak_blok"] = kaynak_blok;
    d["dosya"] = json::s(dosya_);
    return d;
}

}  // namespace

// Bound by reference, so a field added to the model's list is at once part of taking and updating.
const QStringList& KOPYA_ALANLARI = belge::DEGISEN_ALANLAR;

QString _simdi() { return zaman::dakika_simdi(); }

// ---------------------------------------------------------------- taking

Belge kaynak_ac(const QString& yol)
{
    // throw_with_nested attaches the exception being handled, so this must be called from inside a
    // catch block; elsewhere no cause would be nested.
    const auto sarili = [&](const std::exception& h) {
        std::throw_with_nested(BelgeHatasi(QStringLiteral("Kaynak belge açılamadı: ") + ad(yol) +
                                           QStringLiteral(" (") + QString::fromUtf8(h.what()) +
                                           QStringLiteral(")")));
    };
    try {
        return Belge::ac(yol);
    } catch (const BelgeHatasi&) {
        // Caught first so that the model's own refusal goes on without the prefix sarili adds.
        throw;
    } catch (const dosya::DosyaHatasi& h) {
        sarili(h);
    } catch (const std::logic_error& h) {
        // A record that cannot be a document (belge::GecersizKayit) and the like.
        sarili(h);
    } catch (const json::Deger::exception& h) {
        sarili(h);
    }
    // Not reached, because sarili always throws. A new handler above must also return or throw.
    throw std::logic_error("unreachable");
}

namespace {

// The source block an identifier stands for: the first block that carries it.
// Taking, the state and the update all go by it, so a source that repeats an
// identifier still links each copy to one block.
const Deger* ilk_blok(const Belge& kaynak, const QString& kimlik)
{
    const Deger* kb = nullptr;
    kaynak.bloklar.her_biri([&](const Deger& b) {
        // The walk goes on to the end, and the !kb test is what keeps the first match. The pointer
        // refers to a block inside kaynak, so it must not outlive that document.
        if (!kb && kayit_metni(b, "kimlik") == kimlik)
            kb = &b;
    });
    return kb;
}

// Whether the source's file gives it its identifier: a document stored
// without one draws a new one at every opening, so a link to it would be lost
// at once. A source held only in memory records no file to look in anyway.
bool kimligi_kalici(const Belge& kaynak)
{
    if (!kaynak.yol || kaynak.yol->isEmpty())
        return true;
    Deger kok;
    try {
        // The raw file is read again because the opened document already carries an identifier,
        // whether stored or newly drawn, and cannot show which it was.
        kok = json::oku(dosya::oku(*kaynak.yol), json::Kodlama::Kati, json::Bom::Reddet);
    } catch (const std::exception&) {
        return true;  // gone or changed since it was opened: the state will tell
    }
    const Deger* k = json::bul(kok, "kimlik");
    // An identifier that is present but empty counts as missing.
    return k && !json::bos_mu(*k);
}

}  // namespace

QList<const Deger*> alinabilir(const Belge& kaynak)
{
    QList<const Deger*> l;
    QSet<QString> gorulen;
    kaynak.bloklar.her_biri([&](const Deger& b) {
        // A repeated identifier stands for its first block only.
        const QString kimlik = kayit_metni(b, "kimlik");
        if (gorulen.contains(kimlik))
            return;
        // Marked as seen before the approval tests. If the first block with an identifier is a
        // draft and a later one with the same identifier is approved, neither is listed, in line
        // with ilk_blok.
        gorulen.insert(kimlik);
        const Deger& d = json::alan(b, "durum");
        if (!d.is_string() || d.get_ref<const std::string&>() != "onayli")
            return;
        if (belge::risk_bagi(b))
            return;
        if (kaynak.tablo_kilidi(kimlik))
            return;
        l.append(&b);
    });
    return l;
}

QList<Deger*> al(Belge& belge, const Belge& kaynak, const QStringList& kimlikler, std::optional<int> sira)
{
    // Compares identifiers and not paths, so a copy of the file that still holds the same
    // identifier is refused as well.
    if (kaynak.kimlik == belge.kimlik)
        throw BelgeHatasi(QStringLiteral("Belge kendisinden ortak blok alamaz."));
    if (!kimligi_kalici(kaynak))
        throw BelgeHatasi(QStringLiteral("Kaynak belgenin dosyasında belge kimliği yok; ortak blok alınamaz. "
                                         "Kaynak belgeyi açıp bir kez kaydedin, sonra yeniden deneyin."));

    // Indexes the blocks that may be taken by identifier. The pointers refer into kaynak, which
    // has to stay unchanged while the loop runs.
    QHash<QString, const Deger*> secilebilir;
    for (const Deger* b : alinabilir(kaynak))
        secilebilir.insert(kayit_metni(*b, "kimlik"), b);

    QList<Deger*> yeni;
    for (int i = 0; i < kimlikler.size(); ++i) {
        const QString& k = kimlikler.at(i);
        const Deger* kb = secilebilir.value(k);
        // Checked as each identifier's turn comes: if the second of three is refused, the first
        // copy and its link are already in the document.
        if (!kb)
            throw BelgeHatasi(QStringLiteral("Kaynakta onaylı blok değil: ") + k);

        Deger alanlar = Deger::object();
        for (const QString& alan : KOPYA_ALANLARI) {
            // Type and text go to blok_ekle as arguments of their own, so they are left out of the
            // extra fields. A field the source block lacks is not passed at all.
            if (alan == QLatin1String("tur") || alan == QLatin1String("metin"))
                continue;
            const Deger* d = json::bul(*kb, json::s(alan));
            if (d)
                alanlar[json::s(alan)] = *d;
        }
        const Deger* metin = json::bul(*kb, "metin");
        // Each copy goes one place further, which keeps the requested order: with sira 4, three
        // blocks land at 4, 5 and 6. Without sira, each one is appended.
        Deger& kopya = belge.blok_ekle(kayit_metni(*kb, "tur"),
                                       sira ? std::optional<int>(*sira + i) : std::nullopt,
                                       metin ? *metin : Deger(), alanlar);

        Deger kayit = Deger::object();
        kayit["kaynak_belge"] = json::s(kaynak.kimlik);
        // A source held only in memory records an empty path. _kaynak then has no candidate to try
        // and the state becomes BULUNAMADI.
        kayit["dosya"] = json::s(mutlak(kaynak.yol.value_or(QString())));
        kayit["blok"] = json::s(k);
        kayit["surum"] = belge::blok_surumu(*kb);
        kayit["alindi"] = json::s(_simdi());
        // Indexing by key fails on a JSON value that is neither null nor an object, so the
        // container is put in shape first.
        if (!belge.ortak.is_object())
            belge.ortak = Deger::object();
        // Keyed by the copy's identifier in this document; the source's identifier is kept inside
        // the record as "blok".
        belge.ortak[json::alan(kopya, "kimlik").get<std::string>()] = std::move(kayit);
        yeni.append(&kopya);
    }
    belge.degisti_mi = true;
    return yeni;
}

// ---------------------------------------------------------------- state, update, gate

std::optional<Belge> _kaynak(const Belge& belge, const Deger& kayit)
{
    const QString kayitli = kayit_metni(kayit, "dosya");
    QStringList adaylar{kayitli};
    // The second candidate covers a source that was moved along with this document: same file
    // name, but in this document's folder. The recorded path is tried first.
    if (belge.yol && !belge.yol->isEmpty() && !kayitli.isEmpty())
        adaylar << QDir(belge.klasor()).filePath(ad(kayitli));

    const QString kaynak_belge = kayit_metni(kayit, "kaynak_belge");
    for (const QString& aday : adaylar) {
        if (aday.isEmpty() || !QFileInfo(aday).isFile())
            continue;
        try {
            Belge k = kaynak_ac(aday);
            // A file at the right path may hold a different document. It is passed over and the
            // next candidate is still tried.
            if (k.kimlik == kaynak_belge)
                return k;
        } catch (const BelgeHatasi&) {
            // Unreadable, malformed or of another format: not this source.
        }
    }
    return std::nullopt;
}

std::optional<Deger> durum(const Belge& belge, const QString& kimlik)
{
    const Deger* kayit = json::bul(belge.ortak, json::s(kimlik));
    // An empty record counts as no link, so the block is treated as not shared.
    if (!kayit || json::bos_mu(*kayit))
        return std::nullopt;

    const auto kaynak = _kaynak(belge, *kayit);
    if (!kaynak)
        return durum_kaydi(BULUNAMADI, Deger(), kayit_metni(*kayit, "dosya"));

    const Deger* kb = ilk_blok(*kaynak, kayit_metni(*kayit, "blok"));
    const QString dosya_ = kaynak->yol.value_or(QString());
    if (!kb)
        return durum_kaydi(SILINDI, Deger(), dosya_);

    QString d;
    // The version is tested before the approval: a source block with the recorded version is
    // current even if it is no longer approved. Any other version, older or newer, gives DEGISTI
    // when approved and ONAY_BEKLIYOR when not.
    if (json::esit(Deger(belge::blok_surumu(*kb)), json::alan(*kayit, "surum")))
        d = GUNCEL;
    else if (kayit_metni(*kb, "durum") == QLatin1String("onayli"))
        d = DEGISTI;
    else
        d = ONAY_BEKLIYOR;
    return durum_kaydi(d, *kb, dosya_);
}

bool guncelle(Belge& belge, const QString& kimlik)
{
    const auto d = durum(belge, kimlik);
    if (!d)
        throw BelgeHatasi(QStringLiteral("Ortak blok değil."));
    const QString hal = json::metin(d->at("durum"));
    // Returns before the document is marked as changed, so updating a current block leaves no
    // trace.
    if (hal == GUNCEL)
        return false;
    if (hal == ONAY_BEKLIYOR)
        throw BelgeHatasi(QStringLiteral("Kaynakta değişti ama henüz onaylanmadı; kaynakta onaylanınca güncellenir."));
    if (hal == SILINDI)
        throw BelgeHatasi(QStringLiteral("Kaynakta blok silinmiş; bağı koparın ya da bloğu silin."));
    // The other states are handled above, so this is the BULUNAMADI case. All refusals come before
    // the first write, which leaves the copy untouched.
    if (hal != DEGISTI)
        throw BelgeHatasi(QStringLiteral("Kaynak belge bulunamadı."));

    // Refers into the map held by d, which lives until the end of the function; no source document
    // is open at this point.
    const Deger& kb = d->at("kaynak_blok");
    for (const QString& alan : KOPYA_ALANLARI) {
        const std::string a = json::s(alan);
        if (alan == QLatin1String("tur")) {
            const Deger& tur = json::alan(kb, "tur");
            if (!json::esit(tur, json::alan(belge.blok(kimlik), "tur")))
                belge.alan_yaz(kimlik, alan, tur, true);
        } else if (alan == QLatin1String("metin")) {
            const Deger& metin = json::alan(kb, "metin");
            if (metin.is_object()) {
                // Written one language at a time, as metin_yaz takes a single language and its
                // text.
                for (auto it = metin.begin(); it != metin.end(); ++it)
                    belge.metin_yaz(kimlik, json::q(it.key()), json::metin(it.value()), true);
            } else if (metin.is_string()) {
                // A text without languages stands as the Turkish one.
                belge.metin_yaz(kimlik, QStringLiteral("tr"), json::metin(metin), true);
            }
        } else {
            // Unlike al, this also writes a field the source block lacks, using what json::alan
            // gives for a missing key, so the copy's old value is not simply left standing.
            belge.alan_yaz(kimlik, alan, json::alan(kb, a), true);
        }
    }

    // Updated after the content. If a write above throws, the record keeps the old version and
    // durum goes on reporting the difference. The recorded path is not touched, even when the
    // source was found beside this document.
    Deger& kayit = belge.ortak[json::s(kimlik)];
    kayit["surum"] = belge::blok_surumu(kb);
    kayit["alindi"] = json::s(_simdi());
    belge.degisti_mi = true;
    return true;
}

bool kopar(Belge& belge, const QString& kimlik)
{
    if (!belge.ortak.is_object() || !belge.ortak.contains(json::s(kimlik)))
        return false;
    // Erases the link record only; the block and its content stay as an ordinary part of the
    // document.
    belge.ortak.erase(json::s(kimlik));
    belge.degisti_mi = true;
    return true;
}

yayin::GateResult kapi(const Belge& belge)
{
    yayin::GateResult sonuc;
    belge.bloklar.her_biri([&](const Deger& b) {
        const QString kimlik = kayit_metni(b, "kimlik");
        // Each shared block makes durum open its source again, so ten blocks from one source mean
        // ten openings.
        const auto d = durum(belge, kimlik);
        if (!d)
            return;
        const QString hal = json::metin(d->at("durum"));
        const QString dosya_ = json::metin(d->at("dosya"));
        const QString isim = dosya_.isEmpty() ? QString() : ad(dosya_);
        // GUNCEL and BULUNAMADI match no branch and add nothing, so a source that cannot be found
        // raises no objection here.
        if (hal == DEGISTI)
            sonuc.emplace_back(kimlik, QStringLiteral("Ortak blok kaynakta değişti (") + isim +
                                           QStringLiteral("); 'Kaynaktan güncelle' ya da 'Bağı kopar'."));
        else if (hal == ONAY_BEKLIYOR)
            sonuc.emplace_back(kimlik, QStringLiteral("Ortak blok kaynakta değişiyor, henüz onaylanmadı (") + isim +
                                           QStringLiteral("); kaynakta onaylayıp güncelleyin ya da bağı koparın."));
        else if (hal == SILINDI)
            sonuc.emplace_back(kimlik, QStringLiteral("Ortak bloğun kaynağı silinmiş (") + isim +
                                           QStringLiteral("); bağı koparın ya da bloğu silin."));
    });
    return sonuc;
}

}  // namespace nv::ortak_blok
