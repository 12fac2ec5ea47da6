// The publication folder beside a document and the names of the files that
// a publication writes there.
#include <QDir>
#include <QFileInfo>

#include "nv/karvo_bag.h"
#include "nv/tkb.h"
#include "nv/yayin.h"
#include "nv/zaman.h"

namespace nv::yayin {

namespace {

// The document name in file names: the file's base name without its last
// extension (a leading dot is no extension).
QString belge_adi(const QString& yol)
{
    const QString ad = QFileInfo(yol).fileName();
    const int nokta = ad.lastIndexOf(QLatin1Char('.'));
    return nokta > 0 ? ad.left(nokta) : ad;
}

QString yayin_klasoru(const Belge& belge) { return QDir(belge.klasor()).filePath(KLASOR); }

int64_t numara(const Belge& belge, std::optional<int64_t> n) { return n ? *n : belge.sonraki_revizyon(); }

// File names need a document that has a file; a caller that asks without one
// is told so instead of getting names in the working folder.
QString belge_dosyasi(const Belge& belge)
{
    if (!belge.yol || belge.yol->isEmpty())
        throw belge::BelgeHatasi(QStringLiteral("Belgenin henüz bir dosyası yok; önce belgeyi kaydedin."));
    return *belge.yol;
}

}  // namespace


QList<Hedef> hedefler(const Belge& belge, const QStringList& diller, bool docx, std::optional<int64_t> n)
{
    const QString klasor = yayin_klasoru(belge);
    const QString on = belge_adi(belge_dosyasi(belge)) + QLatin1Char('_') +
                       belge::revizyon_adi(numara(belge, n)) + QLatin1Char('_');
    QList<Hedef> liste;
    for (const QString& dil : diller) {
        const QStringList turler = docx ? QStringList{QStringLiteral("pdf"), QStringLiteral("docx")}
                                        : QStringList{QStringLiteral("pdf")};
        for (const QString& tur : turler)
            liste.append({dil, tur, QDir::toNativeSeparators(QDir(klasor).filePath(on + dil.toUpper() + QLatin1Char('.') + tur))});
    }
    return liste;
}

namespace {
QString ekli_yol(const Belge& belge, std::optional<int64_t> n, const QString& ek)
{
    return QDir::toNativeSeparators(QDir(yayin_klasoru(belge))
                                        .filePath(belge_adi(belge_dosyasi(belge)) + QLatin1Char('_') +
                                                  belge::revizyon_adi(numara(belge, n)) + ek));
}
}  // namespace

QString teslim_yolu(const Belge& belge, std::optional<int64_t> n)
{
    return ekli_yol(belge, n, karvo_bag::TESLIM_EKI);
}

QString tkb_yolu(const Belge& belge, std::optional<int64_t> n) { return ekli_yol(belge, n, tkb::UZANTI); }

QString _simdi() { return zaman::dakika_simdi(); }

}  // namespace nv::yayin
