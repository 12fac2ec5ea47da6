// nuvel_karvo_teslimi: the Karvo product's end-to-end test calls this from a
// process of its own. A document-information file becomes a published user
// manual with its delivery; the result is one JSON line on standard output.
//
//   nuvel_karvo_teslimi <tbb-1 file> <folder> [--ad <name>] [--docx]
//
// Exit codes: 0 done; 1 the delivery failed (its message on standard error);
// 2 the command line was not understood (usage on standard error).
#include <QString>
#include <QtGlobal>
#include <QStringList>
#include <cstdio>
#include <exception>
#include <optional>

#include "nv/json.h"
#include "nv/platform.h"
#include "ornek/ornek.h"

namespace {

const char* const KULLANIM =
    "Kullanım: nuvel_karvo_teslimi <tbb-1 dosyası> <klasör> [--ad <ad>] [--docx]\n"
    "Belge bilgisini örnek bir kullanım kılavuzuna alır, R0 revizyonunu yayımlar ve\n"
    "sonucu tek satır JSON olarak standart çıktıya yazar.\n";

struct Komut {
    QString tbb;
    QString klasor;
    std::optional<QString> ad;
    bool docx = false;
    bool yardim = false;
    // Where each value stood among the arguments.
    qsizetype tbb_sirasi = -1;
    qsizetype klasor_sirasi = -1;
    qsizetype ad_sirasi = -1;
};

// None when the arguments (without the program path) are not understood.
std::optional<Komut> coz(const QStringList& argumanlar)
{
    Komut k;
    QStringList konumlu;
    QList<qsizetype> konum_sirasi;
    bool secenek_sonu = false;
    for (int i = 0; i < argumanlar.size(); ++i) {
        const QString& a = argumanlar[i];
        if (!secenek_sonu && a == QLatin1String("--")) {
            secenek_sonu = true;
        } else if (!secenek_sonu && a == QLatin1String("--ad")) {
            if (i + 1 >= argumanlar.size() || k.ad)
                return std::nullopt;
            k.ad = argumanlar[++i];
            k.ad_sirasi = i;
        } else if (!secenek_sonu && a == QLatin1String("--docx")) {
            k.docx = true;
        } else if (!secenek_sonu && (a == QLatin1String("-h") || a == QLatin1String("--help"))) {
            k.yardim = true;
        } else if (!secenek_sonu && a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            return std::nullopt;
        } else {
            konumlu << a;
            konum_sirasi << i;
        }
    }
    if (k.yardim)
        return k;
    if (konumlu.size() != 2 || konumlu[0].isEmpty() || konumlu[1].isEmpty() || (k.ad && k.ad->isEmpty()))
        return std::nullopt;
    k.tbb = konumlu[0];
    k.klasor = konumlu[1];
    k.tbb_sirasi = konum_sirasi[0];
    k.klasor_sirasi = konum_sirasi[1];
    return k;
}

// Standard error carries only the delivery's own error: the toolkit's notes
// (a missing runtime folder and the like) are dropped, its critical and fatal
// messages still pass.
QtMessageHandler varsayilan = nullptr;

void qt_iletisi(QtMsgType tur, const QMessageLogContext& baglam, const QString& ileti)
{
    if (varsayilan && (tur == QtCriticalMsg || tur == QtFatalMsg))
        varsayilan(tur, baglam, ileti);
}

void yaz(std::FILE* akis, const QString& metin)
{
    const QByteArray b = metin.toUtf8();
    std::fwrite(b.constData(), 1, static_cast<size_t>(b.size()), akis);
    std::fflush(akis);
}

}  // namespace

int main(int argc, char** argv)
{
    nv::platform::argumanlari_kaydet(argc, argv);
    varsayilan = qInstallMessageHandler(qt_iletisi);
    // The arguments as the bytes the system gave: a path that no text can
    // name is refused, never decoded into the name of another file.
    QStringList argumanlar;
    qsizetype metinsiz = -1;  // the first argument whose bytes are no text
    const QList<QByteArray> ham = nv::platform::ham_argumanlar();
    for (qsizetype i = 1; i < ham.size(); ++i) {
        const std::optional<QString> a = nv::platform::yol_argumani(ham[i]);
        if (!a && metinsiz < 0)
            metinsiz = i - 1;
        argumanlar << a.value_or(QString::fromUtf8(ham[i]));
    }
    const std::optional<Komut> k = coz(argumanlar);
    if (metinsiz >= 0) {
        QString ne = QStringLiteral("Komut satırındaki");
        QString olarak = QStringLiteral("bir argüman");
        if (k && metinsiz == k->tbb_sirasi) {
            ne = QStringLiteral("Komut satırındaki belge bilgisi dosyası");
            olarak = QStringLiteral("bir dosya adı");
        } else if (k && metinsiz == k->klasor_sirasi) {
            ne = QStringLiteral("Komut satırındaki klasör");
            olarak = QStringLiteral("bir klasör adı");
        } else if (k && metinsiz == k->ad_sirasi) {
            ne = QStringLiteral("--ad ile verilen belge adı");
            olarak = QStringLiteral("bir belge adı");
        }
        yaz(stderr, ne + QStringLiteral(" \"") + argumanlar[metinsiz] +
                        QStringLiteral("\" geçerli UTF-8 değil: bu baytlar ") + olarak +
                        QStringLiteral(" olarak kullanılamıyor.\n") + QString::fromUtf8(KULLANIM));
        return 2;
    }
    if (!k) {
        yaz(stderr, QString::fromUtf8(KULLANIM));
        return 2;
    }
    if (k->yardim) {
        yaz(stdout, QString::fromUtf8(KULLANIM));
        return 0;
    }
    try {
        const nv::json::Deger sonuc =
            k->ad ? nv::ornek::karvo_teslimi(k->tbb, k->klasor, *k->ad, k->docx)
                  : nv::ornek::karvo_teslimi(k->tbb, k->klasor, QStringLiteral("Kullanım Kılavuzu İĞŞ"), k->docx);
        yaz(stdout, nv::json::q(nv::json::yaz(sonuc, {nv::json::Bicim::Duz})) + QLatin1Char('\n'));
        return 0;
    } catch (const std::exception& ex) {
        yaz(stderr, QString::fromUtf8(ex.what()) + QLatin1Char('\n'));
    } catch (...) {
        yaz(stderr, QStringLiteral("Beklenmeyen hata.\n"));
    }
    return 1;
}
