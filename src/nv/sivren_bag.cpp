/*
 * Turns a published revision into one JSON value and writes it to a file of its own. veri builds a
 * resolver per publication language, walks the view's blocks once in order, and asks every
 * resolver for each text, so that a text becomes an object keyed by language. While walking it
 * keeps a stack of open sections, from which each block learns the section it stands in. yaz then
 * validates such a value, serialises it, creates the file and returns the hash. The two share no
 * state; the one static here is the test hook that runs during the write.
 */
#include "nv/sivren_bag.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>

#include <memory>
#include <vector>

#include "nv/belge.h"
#include "nv/cozucu.h"
#include "nv/dosya.h"
#include "nv/numara.h"
#include "nv/nv.h"
#include "nv/tkb.h"
#include "nv/zaman.h"

namespace nv::sivren_bag {

using belge::BelgeHatasi;
using dosya::DosyaHatasi;

const QString TUR = QStringLiteral("kullanim_kilavuzu");
const QStringList EK_ALANLAR{QStringLiteral("uyari_duzeyi"), QStringLiteral("duzey"), QStringLiteral("gorunum")};

namespace {

const QString OLMADI = QString::fromUtf8("; kılavuz blokları dosyası oluşturulamadı.");

// The texts of parts joined without separator.
QString birlestir(const cozucu::Parcalar& p)
{
    QString s;
    for (const cozucu::Parca& x : p)
        s += x.metin;
    return s;
}

// The cover replacements of one language: its member of `ozel`, when that is a map.
QHash<QString, QString> dil_ozeli(const Deger& ozel, const QString& dil)
{
    // Stays empty when the language has no entry or its entry is not a map; the resolver then gets
    // no replacements.
    QHash<QString, QString> h;
    const Deger* o = json::bul(ozel, json::s(dil).c_str());
    if (o && o->is_object())
        for (auto it = o->begin(); it != o->end(); ++it)
            h.insert(json::q(it.key()), json::metne(it.value()));
    return h;
}

// The one hook of the process, made on first use; while it is empty, yeni_dosya skips it.
std::function<void(const QString&)>& yazmadan_once_kancasi()
{
    static std::function<void(const QString&)> k;
    return k;
}

// Creates `yol` (never an existing file) with `icerik`. A failure after the
// creation removes the file this call made, then passes the write's own error
// on: a failed publication leaves no broken file behind to block a retry.
void yeni_dosya(const QString& yol, const QByteArray& icerik)
{
    // The hook runs inside the creating call, so what it throws takes the same clean-up path as a
    // real write error.
    dosya::ozel_olustur(yol, icerik, [&yol] {
        if (yazmadan_once_kancasi())
            yazmadan_once_kancasi()(yol);
    });
}

}  // namespace

namespace test {
void yazmadan_once_ayarla(std::function<void(const QString& yol)> f) { yazmadan_once_kancasi() = std::move(f); }
}  // namespace test

Deger veri(const belge::Belge& gorunum, const Deger& kayit, const sozluk::Sozluk& sozluk, const Deger& ozel)
{
    const Deger* kayit_dilleri = json::bul(kayit, "diller");
    // An empty array passes this test: no resolver is made then, and every text below becomes an
    // empty object.
    if (!kayit_dilleri || !kayit_dilleri->is_array())
        throw BelgeHatasi(QString::fromUtf8("Yayın kaydında yayın dilleri yok") + OLMADI);
    const Deger* revizyon = json::bul(kayit, "revizyon");
    if (!revizyon || revizyon->is_null())
        throw BelgeHatasi(QString::fromUtf8("Yayın kaydında revizyon numarası yok") + OLMADI);

    const Deger diller = *kayit_dilleri;
    QStringList dil_listesi;
    for (const Deger& d : diller)
        dil_listesi.append(json::metne(d));

    // One resolver per language, made before any block is read.
    std::vector<std::unique_ptr<cozucu::Cozucu>> cozuculer;
    for (const QString& dil : dil_listesi)
        cozuculer.push_back(std::make_unique<cozucu::Cozucu>(gorunum, dil, sozluk, dil_ozeli(ozel, dil)));

    // Resolver i belongs to dil_listesi[i], so both lists must keep the same order and length. A
    // language listed twice gives one key, holding the later result.
    const auto dil_nesnesi = [&](const std::function<QString(cozucu::Cozucu&)>& f) {
        Deger o = Deger::object();
        for (size_t i = 0; i < cozuculer.size(); ++i)
            o[json::s(dil_listesi[static_cast<qsizetype>(i)])] = json::s(f(*cozuculer[i]));
        return o;
    };
    const auto hucre = [&](const Deger& h) {
        return dil_nesnesi([&](cozucu::Cozucu& c) { return birlestir(c.hucre(h)); });
    };

    Deger bloklar = Deger::array();
    QList<QPair<int64_t, Deger>> bolumler;  // open sections: level, identifier; levels rise
    for (int i = 0; i < gorunum.bloklar.size(); ++i) {
        const Deger& b = gorunum.bloklar[i];
        const Deger* kimlik = json::bul(b, "kimlik");
        if (!kimlik)
            throw BelgeHatasi(QString::fromUtf8("Kimliği olmayan bir blok var") + OLMADI);
        const Deger* tur = json::bul(b, "tur");
        if (!tur)
            throw BelgeHatasi(json::metne(*kimlik) + QString::fromUtf8(" bloğunun türü yok") + OLMADI);
        // is_string has to come first: get_ref throws on a value of another type.
        const bool bolum = tur->is_string() && tur->get_ref<const std::string&>() == "bolum";
        // A section without a level counts as level 1 and so closes every open section of level 1
        // or deeper.
        int64_t duzey = 1;
        if (bolum) {
            if (const Deger* d = json::bul(b, "duzey")) {
                const auto n = numara::duzey_sayisi(*d);
                if (!n)
                    throw BelgeHatasi(QString::fromUtf8("Bölüm bloğu ") + json::metne(*kimlik) +
                                      QString::fromUtf8(" için düzey tam sayı değil: ") +
                                      json::q(json::yaz(*d, {json::Bicim::Duz})) + OLMADI);
                duzey = *n;
            }
            // Closes the sections that cannot contain this one. With levels 1, 2, 3 open, a new
            // level 2 removes 3 and 2, and the level 1 section becomes its parent; a new level 1
            // empties the list.
            while (!bolumler.isEmpty() && bolumler.last().first >= duzey)
                bolumler.removeLast();
        }

        Deger e = Deger::object();
        e["kimlik"] = *kimlik;
        const Deger* surum = json::bul(b, "surum");
        // A missing or null version is written as 1.
        e["surum"] = surum && !surum->is_null() ? *surum : Deger(1);
        e["tur"] = *tur;
        // Null for blocks before the first section and for sections that have no parent.
        e["bolum"] = bolumler.isEmpty() ? Deger() : bolumler.last().second;
        e["metin"] = dil_nesnesi([&](cozucu::Cozucu& c) { return c.duz(b); });
        for (const QString& ek : EK_ALANLAR)
            if (const Deger* d = json::bul(b, json::s(ek).c_str()))
                e[json::s(ek)] = *d;
        if (const Deger* baglar = json::bul(b, "baglar"); baglar && !json::bos_mu(*baglar))
            e["baglar"] = *baglar;
        // A table entry carries both arrays, empty when the block lacks them or holds something
        // other than an array there.
        if (tur->is_string() && tur->get_ref<const std::string&>() == "tablo") {
            Deger sutunlar = Deger::array();
            if (const Deger* s = json::bul(b, "sutunlar"); s && s->is_array())
                for (const Deger& h : *s)
                    sutunlar.push_back(hucre(h));
            Deger satirlar = Deger::array();
            if (const Deger* s = json::bul(b, "satirlar"); s && s->is_array())
                for (const Deger& satir : *s) {
                    // A row that is not an array is dropped, so later rows move up: of three rows
                    // with a bad second one, two are written. An empty row stays, as an empty
                    // array.
                    if (!satir.is_array())
                        continue;
                    Deger hucreler = Deger::array();
                    for (const Deger& h : satir)
                        hucreler.push_back(hucre(h));
                    satirlar.push_back(std::move(hucreler));
                }
            e["sutunlar"] = std::move(sutunlar);
            e["satirlar"] = std::move(satirlar);
        }
        bloklar.push_back(std::move(e));
        // Opened only after its own entry is made; done earlier, the section would name itself as
        // its parent.
        if (bolum)
            bolumler.append(qMakePair(duzey, *kimlik));
    }

    Deger v = Deger::object();
    v["bicim"] = json::s(tkb::BICIM);
    v["urun"] = json::s(nv::AD);
    v["urun_surumu"] = json::s(nv::SURUM);
    // This stamp is among the bytes yaz hashes, so the hash covers more than the blocks.
    v["uretildi"] = json::s(zaman::iso_simdi());
    v["belge_kimligi"] = json::s(gorunum.kimlik);
    v["revizyon"] = *revizyon;
    v["diller"] = diller;
    Deger belge_adi = Deger::object();
    for (const QString& dil : dil_listesi)
        belge_adi[json::s(dil)] = json::s(gorunum.kapak_degeri(QStringLiteral("belge_adi"), dil));
    v["belge_adi"] = std::move(belge_adi);
    const Deger* kapak = json::bul(kayit, "kapak");
    v["kapak"] = kapak && !json::bos_mu(*kapak) ? *kapak : Deger::object();
    v["bloklar"] = std::move(bloklar);
    // The number comes from the view's cover, not the record's, and is left out unless it is a
    // map.
    if (const Deger* no = json::bul(gorunum.kapak, "belge_no"); no && no->is_object())
        v["belge_no"] = *no;
    return v;
}

QString yaz(const Deger& v, const QString& yol)
{
    // Checked before anything is created, so a refused value leaves no file at the path.
    const QStringList sorunlar = tkb::denetle(v);
    if (!sorunlar.isEmpty())
        throw BelgeHatasi(QString::fromUtf8("Kılavuz blokları yazılmadı (tkb-1 denetimi): ") +
                          sorunlar.mid(0, 5).join(QStringLiteral("; ")));
    // Serialised once: the same bytes are written and hashed, which keeps the returned hash true
    // to the file.
    const QByteArray bayt = json::yaz_bayt(v);
    yeni_dosya(yol, bayt);
    return dosya::sha256(bayt);
}

}  // namespace nv::sivren_bag
