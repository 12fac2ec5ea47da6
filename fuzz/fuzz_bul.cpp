// Find and replace: parts document record, search text, replacement and one
// byte of options. Every match is the stored text of its span; replacing
// changes each place it writes to exactly its text with the matches replaced
// (every other character kept), and leaves skipped matches as they were.
#include <QHash>
#include <QSet>

#include "nv/belge.h"
#include "nv/bul.h"
#include "nv/json.h"
#include "ortak.h"

using namespace nv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t n)
{
    const QList<QByteArray> p = parcalar(veri, n, 4);
    std::optional<belge::Belge> b;
    try {
        b.emplace(json::oku(p[0]));
    } catch (const std::exception&) {
        return 0;  // not a document: the document tests cover refusals
    }
    // A block identifier repeated in the document is a damaged record: edits
    // reach its first block only. Such documents are left out here.
    QSet<QString> kimlikler;
    bool tekrar = false;
    b->bloklar.her_biri([&](const json::Deger& x) {
        const QString k = json::metin(json::alan(x, "kimlik"));
        tekrar = tekrar || kimlikler.contains(k);
        kimlikler.insert(k);
    });
    if (tekrar)
        return 0;
    const QString aranan = QString::fromUtf8(p[1]);
    const QString yerine = QString::fromUtf8(p[2]);
    const int secenek = p[3].isEmpty() ? 0 : static_cast<unsigned char>(p[3][0]);
    const QStringList diller = (secenek & 4) ? QStringList{QStringLiteral("en")}
                                             : QStringList{QStringLiteral("tr"), QStringLiteral("en")};
    const QList<bul::Eslesme> eslesmeler = bul::bul(*b, aranan, diller, secenek & 1, secenek & 2);

    // Texts before replacing, per (block, place).
    using Anahtar = QPair<QString, bul::SearchPlace>;
    QHash<Anahtar, QString> eski;
    for (const bul::Eslesme& e : eslesmeler) {
        const QString metin = bul::_oku(b->blok(e.kimlik()), e.yer());
        SOZ(e.bas() >= 0 && e.bas() < e.bit() && e.bit() <= metin.size());
        SOZ(metin.mid(e.bas(), e.bit() - e.bas()) == e.bulunan());
        eski.insert({e.kimlik(), e.yer()}, metin);
    }
    if (eslesmeler.isEmpty())
        return 0;

    bul::ReplaceResult r;
    try {
        r = bul::degistir(*b, eslesmeler, yerine);
    } catch (const belge::BelgeHatasi&) {
        return 0;  // a placeholder in the replacement
    }
    QList<bul::Eslesme> atlanan;
    for (const auto& [e, neden] : r.atlanan)
        atlanan.append(e);
    QHash<Anahtar, QString> beklenen = eski;
    int yapilan = 0;
    for (qsizetype i = eslesmeler.size() - 1; i >= 0; --i) {
        const bul::Eslesme& e = eslesmeler[i];
        if (atlanan.contains(e))
            continue;
        ++yapilan;
        QString& m = beklenen[{e.kimlik(), e.yer()}];
        m = m.left(e.bas()) + yerine + m.mid(e.bit());
    }
    SOZ(yapilan == r.sayi);
    for (auto it = beklenen.cbegin(); it != beklenen.cend(); ++it)
        SOZ(bul::_oku(b->blok(it.key().first), it.key().second) == it.value());
    return 0;
}
