// The driver, the step runner and the report; steps 1-3 (version and family
// dictionary copy, Qt's Turkish catalogue, the built-in templates).
#include "kurulum/duman.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <exception>

#include "nv/belge.h"
#include "nv/dosya.h"
#include "nv/gunluk.h"
#include "nv/metin.h"
#include "nv/nv.h"
#include "nv/platform.h"
#include "nv/sozluk_bag.h"
#include "nv/taslak.h"
#include "pdf/yazicilar.h"
#include "program/tessal_nuvel.h"

namespace nv::kurulum::duman {

namespace {

using json::Deger;

// How much of an error trace a step record keeps, in code points.
constexpr qsizetype IZ_SINIRI = 1500;

// The digest list of the family folder, written by the packaging.
const QString OZET_LISTESI = QStringLiteral("SOZLUK_KAYNAK.txt");

// Milliseconds since `t`, to the nearest whole number.
qint64 ms(const QElapsedTimer& t) { return yuvarla(static_cast<double>(t.nsecsElapsed()) / 1.0e6); }

// The last `n` code points of `s`; a surrogate pair is kept or dropped whole.
QString son_kod_noktalari(const QString& s, qsizetype n)
{
    qsizetype i = s.size();
    for (qsizetype sayi = 0; i > 0 && sayi < n; ++sayi) {
        --i;
        if (i > 0 && s.at(i).isLowSurrogate() && s.at(i - 1).isHighSurrogate())
            --i;
    }
    return s.mid(i);
}

// Where a failed check stood: its source path from "src/" on, and its line.
QString denetim_yeri(const DenetimHatasi& h)
{
    QString dosya = QString::fromUtf8(h.dosya()).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype src = dosya.lastIndexOf(QStringLiteral("/src/"));
    if (src >= 0)
        dosya = dosya.mid(src + 5);
    return QStringLiteral("  denetim: %1:%2\n").arg(dosya, QString::number(h.satir()));
}

// The trace of the error being handled (called inside a catch block).
QString hata_izi()
{
    try {
        throw;
    } catch (const DenetimHatasi& h) {
        return (h.dosya() ? denetim_yeri(h) : QString()) + gunluk::istisna_izi(h);
    } catch (const std::exception& h) {
        return gunluk::istisna_izi(h);
    } catch (...) {
        return QStringLiteral("bilinmeyen hata (std::exception değil)\n");
    }
}

// Runs one step and appends its record.
void adim(const Adim& a, Deger& adimlar)
{
    QElapsedTimer t;
    t.start();
    Deger kayit = Deger::object();
    kayit["ad"] = json::s(a.ad);
    try {
        Deger ek = a.is_();
        kayit["tamam"] = true;
        kayit["ms"] = ms(t);
        kayit["ek"] = std::move(ek);
    } catch (...) {
        // The clock first: building the trace is not part of the step.
        const qint64 sure = ms(t);
        const QString iz = hata_izi();
        kayit["tamam"] = false;
        kayit["ms"] = sure;
        kayit["hata"] = json::s(son_kod_noktalari(iz, IZ_SINIRI));
    }
    adimlar.push_back(std::move(kayit));
}

// Writes the report: what the name leads to (through any link, as
// /dev/stdout does) that is the process's own output or error (a terminal, a
// pipe, a file the output was sent to) is written into through that open
// descriptor before the name is opened at all: the process may not be
// allowed to open its own terminal by name (one that another user owns).
// Otherwise a file at `rapor` is created or replaced at once, as a whole; a
// terminal, /dev/null or a pipe there (also behind a link) is written into,
// a pipe nobody reads refused at once. Any other link is neither replaced
// nor written through, and a folder, socket or block device refused. The
// report's folder is not created.
void rapor_yaz(const Deger& rapor_kaydi, const QString& rapor)
{
    json::YazmaSecenekleri secenek;
    secenek.bicim = json::Bicim::Girintili;
    secenek.crlf = true;
    secenek.son_satir = false;
    const QByteArray bayt = json::yaz_bayt(rapor_kaydi, secenek);
    try {
        using platform::GirdiTuru;
        const GirdiTuru kendi = platform::girdi_turu(rapor);
        const GirdiTuru hedefi = kendi == GirdiTuru::Bag ? platform::girdi_turu(rapor, true) : kendi;
        // A plain file named directly is replaced as a whole even when the
        // output was sent to it: only the report is left in it, as before.
        if (kendi != GirdiTuru::Dosya && dosya::kendi_ciktisina_yaz(rapor, bayt))
            return;
        if (hedefi == GirdiTuru::Boru || hedefi == GirdiTuru::KarakterAygiti)
            dosya::aygita_yaz(rapor, bayt);
        else if (kendi == GirdiTuru::Bag)
            throw dosya::DosyaHatasi(dosya::DosyaHatasi::Tur::Genel, rapor,
                                     QStringLiteral("adında bir sembolik bağlantı var; rapor bağlantının yerine de, "
                                                    "üzerinden de yazılmaz"));
        else
            dosya::atomik_yaz(rapor, bayt);
    } catch (const dosya::DosyaHatasi& h) {
        throw dosya::DosyaHatasi(
            h.tur(), rapor, QStringLiteral("Duman raporu yazılamadı: %1 (%2)").arg(rapor, QString::fromUtf8(h.what())));
    }
}

// The steps of `tablo`, the report record, the report file; `t0` is the start
// of the run.
int calistir(const std::vector<Adim>& tablo, const QString& rapor, const QElapsedTimer& t0)
{
    Deger adimlar = Deger::array();
    for (const Adim& a : tablo)
        adim(a, adimlar);
    bool tamam = true;
    for (const Deger& k : adimlar)
        tamam = tamam && k.at("tamam").get<bool>();
    Deger kayit = Deger::object();
    kayit["surum"] = json::s(SURUM);
    kayit["adimlar"] = std::move(adimlar);
    kayit["toplam_ms"] = ms(t0);
    kayit["tamam"] = tamam;
    rapor_yaz(kayit, rapor);
    return tamam ? 0 : 1;
}

// The process's application object, or a new QApplication whose only argument
// is `program`. A headless process (no display named, no platform chosen)
// gets the offscreen platform: a QApplication without a screen aborts.
QCoreApplication* uygulama(const QString& program)
{
    if (QCoreApplication* var = QCoreApplication::instance())
        return var;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv for its whole life.
    static QByteArray ad;
    static char* argv[2] = {nullptr, nullptr};
    static int argc = 1;
    ad = QFile::encodeName(program);
    argv[0] = ad.data();
    // Kept for the rest of the process, like an application made by main().
    return new QApplication(argc, argv);
}

void ortam_koy(const char* ad, const QString& deger) { qputenv(ad, QFile::encodeName(deger)); }

// A line of the digest list: "<path> sha256 <64 lower-case hex digits>", the
// path non-empty and without white space. False for any other line.
bool ozet_satiri(const QString& satir, QString& yol, QString& ozet)
{
    static const QString ARA = QStringLiteral(" sha256 ");
    constexpr qsizetype HEX = 64;
    const qsizetype yol_boyu = satir.size() - HEX - ARA.size();
    if (yol_boyu < 1 || satir.mid(yol_boyu, ARA.size()) != ARA)
        return false;
    const QString o = satir.right(HEX);
    for (const QChar c : o)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    const QString y = satir.left(yol_boyu);
    for (const char32_t c : y.toUcs4())
        if (metin::bosluk_mu(c))
            return false;
    yol = y;
    ozet = o;
    return true;
}

// The (path, digest) pairs of the digest list in `klasor`, in file order.
Deger ozet_ciftleri(const QString& klasor)
{
    const QString yol = QDir(klasor).filePath(OZET_LISTESI);
    const QByteArray bayt = dosya::oku(yol);
    const QString metin_ = utf8_kati(bayt, yol);
    Deger ciftler = Deger::array();
    for (QString satir : metin_.split(QLatin1Char('\n'))) {
        if (satir.endsWith(QLatin1Char('\r')))
            satir.chop(1);
        QString y, o;
        if (ozet_satiri(satir, y, o))
            ciftler.push_back(Deger::array({json::s(y), json::s(o)}));
    }
    return ciftler;
}

}  // namespace

// ---------------------------------------------------------------- the steps

Deger surum_ve_sozluk()
{
    const QString k = sozluk_bag::aile_klasoru();
    const bool derlenmis = sozluk_bag::derlenmis_mi();
    Deger ek = Deger::object();
    ek["surum"] = json::s(SURUM);
    ek["derlenmis"] = derlenmis;
    ek["aile"] = json::s(k);
    ek["sozluk"] = sozluk_bag::surumler();
    if (derlenmis) {
        const Deger ciftler = ozet_ciftleri(k);
        DUMAN_DENETLE_M(ciftler.size() == static_cast<std::size_t>(sozluk_bag::DOSYALAR.size() + 2), duz(ciftler));
        for (const Deger& cift : ciftler) {
            const QString listelenen = json::q(cift[0].get<std::string>());
            // The listed parts joined under the family folder, even after a leading "/".
            const QString yol = QDir::cleanPath(k + QLatin1Char('/') + listelenen);
            DUMAN_DENETLE_M(dosya::sha256_dosya(yol) == json::q(cift[1].get<std::string>()),
                            QStringLiteral("sözlük kopyası bozuk: ") + listelenen);
        }
        ek["kopya"] = "SHA tutuyor";
    }
    const sozluk_bag::Modul& m = sozluk_bag::modul();
    for (const QString& ad : sozluk_bag::SOZLESME)
        DUMAN_DENETLE(m.sunar(ad));
    const Deger terimler = m.terimler();
    const Deger yalniz_karvo = Deger::array({"karvo"});
    bool karvo_var = false;
    if (terimler.is_array())
        for (const Deger& t : terimler)
            if (t.is_object() && t.contains("kaynak") && t.at("kaynak") == yalniz_karvo) {
                karvo_var = true;
                break;
            }
    DUMAN_DENETLE_M(karvo_var, QStringLiteral("Karvo terim listesi okunamadı"));
    return ek;
}

Deger turkce_ceviri(Baglam& b)
{
    Deger ek = Deger::object();
    ek["yuklendi"] = tessal_nuvel::turkce_kur(b.uyg);
    return ek;
}

Deger taslaklar()
{
    const sozluk::Sozluk& sz = sozluk_bag::sozluk();
    Deger kayit = Deger::object();
    for (const QString& k : taslak::kimlikler()) {
        const belge::Belge b = taslak::yeni_belge(k);
        const belge::DenetimSonucu sorunlar = b.denetle(sz);
        if (!sorunlar.isEmpty()) {
            Deger ilk = Deger::array();
            for (qsizetype i = 0; i < sorunlar.size() && i < 3; ++i)
                ilk.push_back(Deger::array({json::s(sorunlar[i].kimlik), json::s(sorunlar[i].metin)}));
            DUMAN_DENETLE_M(false, k + QStringLiteral(": ") + duz(ilk));
        }
        kayit[json::s(k)] = static_cast<qint64>(b.bloklar.size());
    }
    DUMAN_DENETLE_M(kayit.size() == 5, duz(kayit));
    return kayit;
}

// ---------------------------------------------------------------- the run

std::vector<Adim> adimlar(Baglam& b)
{
    Baglam* c = &b;
    return {
        {QStringLiteral("sürüm ve aile sözlüğü"), [] { return surum_ve_sozluk(); }},
        {QStringLiteral("Türkçe çeviri"), [c] { return turkce_ceviri(*c); }},
        {QStringLiteral("taslaklar"), [] { return taslaklar(); }},
        {QStringLiteral("örnek belge kaydet + aç"), [c] { return ornek_belge(*c); }},
        {QStringLiteral("PDF TR + EN"), [c] { return pdf_yaz(*c); }},
        {QStringLiteral("docx TR"), [c] { return docx_yaz(*c); }},
        {QStringLiteral("yayımla + fark"), [c] { return yayin(*c); }},
        {QStringLiteral("bağlar"), [c] { return baglar(*c); }},
        {QStringLiteral("pencere"), [c] { return pencere(*c); }},
    };
}

int calistir(const std::vector<Adim>& tablo, const QString& rapor)
{
    QElapsedTimer t0;
    t0.start();
    return calistir(tablo, rapor, t0);
}

int duman(const QString& rapor, const QString& program)
{
    QElapsedTimer t0;
    t0.start();

    QTemporaryDir yer(QDir(QDir::tempPath()).filePath(QStringLiteral("nv_duman_İĞŞ_XXXXXX")));
    yer.setAutoRemove(false);
    if (!yer.isValid())
        throw dosya::DosyaHatasi(dosya::DosyaHatasi::Tur::Genel, QDir::tempPath(),
                                 QStringLiteral("Duman sınamasının geçici klasörü oluşturulamadı: %1 (%2)")
                                     .arg(QDir::tempPath(), yer.errorString()));

    Baglam b;
    b.gecici = yer.path();
    ortam_koy("TS_NUVEL_GUNLUK", QDir(b.gecici).filePath(QStringLiteral("gunluk")));
    ortam_koy("TS_NUVEL_PROGRAMDATA", QDir(b.gecici).filePath(QStringLiteral("programdata")));
    ortam_koy("TS_NUVEL_TS_PROFIL", QString());

    b.uyg = uygulama(program);
    b.yazicilar = pdf::yazicilar();
    gunluk::kur();

    const int sonuc = calistir(adimlar(b), rapor, t0);
    gunluk::kapat();
    return sonuc;
}

}  // namespace nv::kurulum::duman
