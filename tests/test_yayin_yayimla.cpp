// The publication gate, the publication error and publishing a revision with
// stand-in writers.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QtTest>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ortak.h"
#include "nv/belge.h"
#include "nv/dosya.h"
#include "nv/json.h"
#include "nv/karvo_bag.h"
#include "nv/kaynak.h"
#include "nv/platform.h"
#include "nv/resim_akisi.h"
#include "nv/klasor_durumu.h"
#include "nv/sivren_bag.h"
#include "nv/sozluk_bag.h"
#include "nv/yayin.h"

using namespace nv;
using belge::Belge;
using json::Deger;
using ortak::duz;
using ortak::js;

Q_DECLARE_METATYPE(nv::yayin::GateResult)

namespace {

const QString PAKET_KARVO = QStringLiteral(NV_KARVO_PAKET);
const QString KILAVUZ_BILGISI = QStringLiteral(NV_TEST_VERI "/karvo/BLG-2026-0112.tbb.json");
const QString KAYDEDIN = QStringLiteral("Yayımlamadan önce belgeyi kaydedin.");
const QString VAR = QStringLiteral("Yayın dosyası zaten var, üzerine yazılmaz: ");

// A line of Berko's output register for the drawing K.
QByteArray kayit_satiri(const char* rev, const QString& yol)
{
    Deger d = js("{'tur': 'cikti', 'kod': 'K', 'cikti': 'jpg', 'durum': 'uretildi'}");
    d["rev"] = rev;
    d["yol"] = json::s(yol);
    return QByteArray::fromStdString(d.dump()) + '\n';
}

const sozluk::Sozluk& sz() { return sozluk_bag::sozluk(); }

QStringList satirlar(const yayin::GateResult& g)
{
    QStringList l;
    for (const auto& [k, m] : g)
        l << k.value_or(QStringLiteral("-")) + QStringLiteral(" | ") + m;
    return l;
}

QString kimligi(const Deger& b) { return json::metne(b["kimlik"]); }

// A writer's own error, which must reach the caller as it is.
struct YaziciHatasi : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One call of a stand-in writer.
struct Cagri {
    QString tur, dil, hedef;
    Deger revizyon;
    int onceki_cikti;    // outputs already in the record handed over
    bool belgede;        // whether that record already stood in the document
};

const Deger ADLAR = js("{'hazirlayan': ' Ali ', 'kontrol_eden': '  ', 'onaylayan': 'Ayşe'}");

// The user whose files the other user cannot read: root runs the other
// user's part as uid 65534 (root itself reads every file).
bool root_mu() { return ::geteuid() == 0; }

// Runs `is` in a child process, as uid 65534 when this process is root,
// and returns what it returned; none when it did not end within 60 s (it is
// killed then) or ended otherwise.
std::optional<QString> baska_kullanici_olarak(const std::function<QString()>& is)
{
    int boru[2];
    if (::pipe(boru) != 0)
        return std::nullopt;
    std::fflush(stdout);
    const pid_t cocuk = ::fork();
    if (cocuk < 0)
        return std::nullopt;
    if (cocuk == 0) {
        ::close(boru[0]);
        if (root_mu() && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(4);
        QByteArray sonuc;
        try {
            sonuc = is().toUtf8();
        } catch (const std::exception& h) {
            sonuc = QByteArray("başka hata: ") + h.what();
        }
        for (qsizetype yazilan = 0; yazilan < sonuc.size();) {
            const ssize_t n = ::write(boru[1], sonuc.constData() + yazilan, size_t(sonuc.size() - yazilan));
            if (n <= 0)
                ::_exit(5);
            yazilan += n;
        }
        ::_exit(0);
    }
    ::close(boru[1]);
    bool kapandi = false;
    const QByteArray gelen = ortak::borudan_oku(boru[0], 60000, &kapandi);
    ::close(boru[0]);
    if (!kapandi)
        ::kill(cocuk, SIGKILL);
    int durum = 0;
    ::waitpid(cocuk, &durum, 0);
    if (!kapandi || !WIFEXITED(durum) || WEXITSTATUS(durum) != 0)
        return std::nullopt;
    return QString::fromUtf8(gelen);
}

}  // namespace

class YayimlaTest : public QObject {
    Q_OBJECT

    QTemporaryDir gecici;
    QString klasor;  // fresh per test
    int sayac = 0;
    QList<Cagri> cagrilar;
    // Fails the call with this number (1-based); 0: never.
    int bozulacak = 0;
    // Runs just before a writer returns (after it wrote).
    std::function<void(const QString& hedef)> sonra;

    QString yol(const QString& ad) const { return QDir(klasor).filePath(ad); }

    // Writers that write a few bytes naming the language and the revision.
    yayin::Yazicilar yazicilar()
    {
        const auto yazici = [this](const QString& tur) {
            return [this, tur](const Belge& b, const QString& dil, const QString& hedef, const sozluk::Sozluk&,
                               const yayin::PublicationRecord* kayit) {
                cagrilar.append({tur, dil, hedef, kayit ? (*kayit)["revizyon"] : Deger(),
                                 kayit ? int(json::alan(*kayit, "ciktilar").size()) : -1,
                                 kayit && !b.yayinlar.empty() && &b.yayinlar.back() == kayit});
                ortak::dosya_yaz(hedef, (tur + QLatin1Char(' ') + dil + QStringLiteral(" R") +
                                         json::metne(kayit ? (*kayit)["revizyon"] : Deger()))
                                            .toUtf8());
                if (cagrilar.size() == bozulacak)
                    throw YaziciHatasi("yazıcı bozuldu");
                if (sonra)
                    sonra(hedef);
                return tur == QLatin1String("pdf") ? js("{'pdfa': '2b', 'pdfa_engel': []}") : js("{'x': 1}");
            };
        };
        return {yazici(QStringLiteral("pdf")), yazici(QStringLiteral("docx"))};
    }

    // A saved technical requirements document in Turkish and English, every block approved.
    Belge sartname(const QString& ad = QStringLiteral("Şartname.v2.tnvl"))
    {
        Belge b;
        b.tur = QStringLiteral("teknik_sartname");
        b.diller = js("['tr', 'en']");
        b.kapak = js("{'belge_adi': {'tr': 'Pres şartnamesi', 'en': 'Press requirements'}}");
        for (const char* m : {"{'tr': 'Amaç', 'en': 'Purpose'}", "{'tr': 'Pres 200 t.', 'en': 'Press 200 t.'}"}) {
            Deger& blok = b.blok_ekle(QStringLiteral("paragraf"), std::nullopt, js(m));
            b.onayla(kimligi(blok), QStringLiteral("Ali"), QStringLiteral("01.12.2026"));
        }
        b.kaydet(yol(ad));
        return b;
    }

    // A saved user manual holding the sample Karvo information.
    Belge karvolu_kilavuz()
    {
        Belge b = sartname(QStringLiteral("Kılavuz.tnvl"));
        b.tur = sivren_bag::TUR;
        const auto r = karvo_bag::bilgi_oku(KILAVUZ_BILGISI);
        [&] { QCOMPARE(r.hatalar, QStringList()); }();
        b.karvo = karvo_bag::yonetim_kaydi(r, Deger::object(), Deger::object(), QStringLiteral("01.12.2026 10:00"));
        b.kaydet();
        return b;
    }

    QStringList yayin_dosyalari() const
    {
        return QDir(yol(yayin::KLASOR)).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::System,
                                                 QDir::Name);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(gecici.isValid());
        qputenv("TS_NUVEL_AILE", QByteArray(NV_AILE_PAKET));
        sozluk_bag::test::sifirla();
        // Karvo's packaged validators beside the executable; no checkout.
        const QString paket = QCoreApplication::applicationDirPath() + QStringLiteral("/veri/karvo");
        QDir(paket).removeRecursively();
        QVERIFY(QDir().mkpath(paket));
        for (const auto& d : karvo_bag::DOSYALAR)
            QVERIFY(QFile::copy(QDir(PAKET_KARVO).filePath(d.second.last()), QDir(paket).filePath(d.second.last())));
        qputenv("TS_NUVEL_KARVO", gecici.filePath(QStringLiteral("karvo_yok")).toUtf8());
        karvo_bag::test::sifirla();
    }

    void init()
    {
        klasor = gecici.filePath(QStringLiteral("t%1").arg(++sayac));
        QVERIFY(QDir().mkpath(klasor));
        cagrilar.clear();
        bozulacak = 0;
        sonra = {};
        karvo_bag::test::sifirla();
        kaynak::cikti_kaydi_ayarla(std::nullopt);
    }

    // ---------------------------------------------------------------- the error

    void hata_iletisi_data()
    {
        QTest::addColumn<int>("sayi");
        QTest::addColumn<QString>("ileti");
        QTest::newRow("yedi") << 7 << "m1; m2; m3; m4; m5 (+2)";
        QTest::newRow("altı") << 6 << "m1; m2; m3; m4; m5 (+1)";
        QTest::newRow("beş") << 5 << "m1; m2; m3; m4; m5";
        QTest::newRow("bir") << 1 << "m1";
        QTest::newRow("hiç") << 0 << "";
    }
    void hata_iletisi()
    {
        QFETCH(int, sayi);
        QFETCH(QString, ileti);
        yayin::GateResult s;
        for (int i = 1; i <= sayi; ++i)
            s.emplace_back(i % 2 ? std::optional<QString>(QStringLiteral("b%1").arg(i)) : std::nullopt,
                           QStringLiteral("m%1").arg(i));
        const yayin::YayinHatasi h(s);
        QCOMPARE(h.ileti(), ileti);
        QCOMPARE(satirlar(h.sorunlar()), satirlar(s));
        // A document error like any other.
        const belge::BelgeHatasi& genel = h;
        QCOMPARE(genel.ileti(), ileti);
    }

    // ---------------------------------------------------------------- the gate

    // One problem of each kind, in the fixed order of the checks.
    void kapi_sirasi()
    {
        // Berko's register: K is current at R01; a report whose summary
        // belongs to another report.
        const QString kayit = yol(QStringLiteral("kayit"));
        QVERIFY(QDir().mkpath(kayit));
        ortak::dosya_yaz(kayit + "/K.jpg", "jpg0");
        ortak::dosya_yaz(kayit + "/K_R01.jpg", "jpg1");
        ortak::dosya_yaz(kayit + "/ciktilar.jsonl", kayit_satiri("R00", kayit + "/K.jpg") +
                                                        kayit_satiri("R01", kayit + "/K_R01.jpg"));
        kaynak::cikti_kaydi_ayarla(kayit);
        QVERIFY(QDir().mkpath(yol("kaynaklar")));
        ortak::dosya_yaz(yol("kaynaklar/kiris_hesap_raporu.pdf"), "%PDF-1.4 rapor");
        ortak::dosya_yaz(yol("kaynaklar/kiris_sonuc.json"),
                         "{\"bicim\": \"vk-sonuc-1\", \"rapor\": {\"sha256\": \"" + QByteArray(64, '0') + "\"}}");

        Belge b;
        b.yol = yol(QStringLiteral("hesap.tnvl"));
        b.kimlik = QStringLiteral("nbelge001");
        b.tur = QStringLiteral("hesap_raporu");
        b.diller = js("['tr', 'en']");
        b.kapak = js("{'belge_adi': {'tr': 'Hesap', 'en': ''}, 'proje_adi': {'tr': 'P', 'en': '{doldur:ad}'},"
                     " 'bilinmeyen': 'x'}");
        b.bloklar = belge::Bloklar::json_den(js(
            "[{'kimlik': 'b00000001', 'tur': 'paragraf', 'durum': 'onayli', 'surum': 1,"
            "  'metin': {'tr': 'Hız {doldur:değer} m/s', 'en': 'Speed {doldur:value} m/s'}},"
            " {'kimlik': 'b00000002', 'tur': 'paragraf', 'surum': 1, 'metin': {'tr': 'Taslak', 'en': ''}},"
            " {'kimlik': 'b00000003', 'tur': 'tablo', 'durum': 'onayli', 'surum': 1, 'metin': {'tr': 'T', 'en': 'T'},"
            "  'sutunlar': [{'tr': 'A', 'en': 'A'}], 'satirlar': ['bozuk', [{'tr': '{doldur:x}', 'en': 'x'}]]},"
            " {'kimlik': 'b00000004', 'tur': 'resim', 'durum': 'onayli', 'surum': 1, 'metin': {'tr': 'R', 'en': 'R'},"
            "  'baglar': [{'tur': 'parca', 'kod': 'K', 'revizyon': 'R00'}, {'tur': 'parca', 'kod': 'P-100', "
            "'revizyon': 'B'}, {'tur': 'parca'}, {'tur': 'rapor', 'dosya_kimligi': 'yok'}]},"
            " {'kimlik': 'b00000005', 'tur': 'ek', 'durum': 'onayli', 'surum': 1, 'metin': {'tr': 'E', 'en': 'E'},"
            "  'baglar': [{'tur': 'rapor', 'dosya_kimligi': 'kiris_hesap_raporu'}, {'tur': 'parca', 'kod': 'Y'},"
            " {'tur': 'rapor', 'dosya_kimligi': 'yok_raporu'}, {'tur': 'rapor'}]},"
            " {'kimlik': 'b00000006', 'tur': 'ek', 'durum': 'onayli', 'surum': 1, 'metin': {'tr': 'E', 'en': 'E'},"
            "  'baglar': [{'tur': 'parca', 'kod': 'X'}]},"
            " {'kimlik': 'b00000007', 'tur': 'paragraf', 'durum': 'onayli', 'surum': 1,"
            "  'metin': {'tr': 'Bak {terim:yok_terim}', 'en': 'See {terim:yok_terim}'}}]"));
        // Management information without an English number.
        b.karvo = js("{'belgeler': {'tr': {'belge_no': 'BLG-1', 'son_revizyon': null}}}");
        // R0 lists a block version the document does not hold; R1 is the
        // current state, so nothing changed since.
        yayin::KayitGirdisi g;
        g.diller = QStringList{"tr", "en"};
        g.tarih = QStringLiteral("01.12.2026");
        Deger r0 = yayin::kayit_olustur(b, g);
        r0["bloklar"][1][1] = 7;
        b.yayinlar.push_back(r0);
        Deger r1 = yayin::kayit_olustur(b, g);
        b.yayinlar.push_back(r1);

        const QStringList beklenen{
            "b00000002 | Blok onaylı değil.",
            "b00000001 | Doldurulmamış yer var (TR).",
            "b00000003 | Doldurulmamış yer var (TR).",
            "b00000001 | Doldurulmamış yer var (EN).",
            "b00000002 | EN çevirisi eksik.",
            "- | Kapakta 'belge_adi' alanının EN çevirisi eksik.",
            "- | Kapakta 'proje_adi' alanı doldurulmamış.",
            "b00000004 | Resim eskidi: K R00 (Berko'da güncel R01); bağı yeni revizyona çekin ya da 'bilerek bu "
            "revizyon' işaretleyin.",
            "b00000004 | Resim bulunamadı: P-100 B",
            "b00000004 | Resim bulunamadı: ?",
            "b00000005 | Sonuç özeti başka bir rapora ait (SHA-256 tutmuyor): kiris_sonuc.json; raporu Vemko'da "
            "yeniden yazdırın (özet de yenilenir).",
            "b00000005 | Ek bulunamadı: yok_raporu",
            "b00000005 | Ek bulunamadı: ?",
            "- | Değerlendirme sonucu seçilmedi.",
            "b00000006 | Ek dosyası seçilmedi.",
            "- | EN için Karvo'de belge numarası yok: Karvo'de bu dilin kaydını açıp belge bilgisini yeniden alın.",
            "- | kapak alanı tanınmadı: 'bilinmeyen'",
            "b00000007 | blok b00000007: sözlükte olmayan terim 'yok_terim'",
            "- | Hazırlayan adı yazılmadı.",
            "- | Onaylayan adı yazılmadı.",
            "- | Değişiklik notu (TR) yazılmadı.",
            "- | Değişiklik notu (EN) yazılmadı.",
            "- | Son yayından (R1) bu yana değişiklik yok.",
            "- | R0: blok b00000002 sürüm 7 belgede yok (dosya bozuk).",
        };
        const QStringList l = satirlar(yayin::kapi(b, sz(), {"tr", "en"}, js("{'kontrol_eden': 'K'}"),
                                                   js("{'tr': '  ', 'de': 'x'}")));
        if (l != beklenen)
            qWarning().noquote() << l.join("\n");
        QCOMPARE(l, beklenen);

        // No language: the first entry, and nothing per language.
        const QStringList dilsiz = satirlar(yayin::kapi(b, sz(), {}, js("{}")));
        QCOMPARE(dilsiz.first(), QStringLiteral("- | Yayın dili seçilmedi."));
        for (const QString& s : dilsiz)
            QVERIFY2(!s.contains("(TR)") && !s.contains("(EN)") && !s.contains("EN çevirisi") &&
                         !s.contains("Karvo'de belge"),
                     qPrintable(s));
        QVERIFY(dilsiz.contains("- | Son yayından (R1) bu yana değişiklik yok."));
        QVERIFY(dilsiz.contains("- | Hesap raporu eki yok.") == false);

        // The gate changed nothing.
        QCOMPARE(b.yayinlar.size(), size_t(2));
        QVERIFY(!b.degisti_mi);
    }

    void kapi_hesap_raporu_eksiz()
    {
        Belge b;
        b.tur = QStringLiteral("hesap_raporu");
        b.diller = js("['tr']");
        b.degerlendirme_yaz(QStringLiteral("uygun"));
        const QStringList l = satirlar(yayin::kapi(b, sz(), {"tr"}, js("{'hazirlayan': 'A', 'onaylayan': 'B'}")));
        QCOMPARE(l, QStringList{"- | Hesap raporu eki yok."});
    }

    void kapi_temiz()
    {
        Belge b = sartname();
        QCOMPARE(satirlar(yayin::kapi(b, sz(), {"tr", "en"}, ADLAR)), QStringList());
        // The folder overview judges with the real gate by default.
        const auto e = klasor_durumu::belge_durumu(*b.yol, sz());
        QCOMPARE(duz(e["sorunlar"]), QStringLiteral("[]"));
    }

    // Language lists: a code the document repeats is refused (publishing
    // follows the document's list and would write it twice), a code asked
    // for twice as well, and an empty code gets a sentence of its own.
    void kapi_dil_listesi_data()
    {
        QTest::addColumn<QStringList>("belgede");
        QTest::addColumn<QStringList>("secilen");
        QTest::addColumn<QStringList>("sorunlar");
        const QString DUZELT = QStringLiteral(" birden çok kez geçiyor; belge dosyasındaki \"diller\" listesi "
                                              "düzeltilmeden yayımlanamaz.");
        const QString BOS = QStringLiteral(
            "- | Boş dil koduyla yayımlanamaz: program yalnız Türkçe (TR) ve İngilizce (EN) çıktı yazar.");
        QTest::newRow("belgede tekrar") << QStringList{"tr", "tr"} << QStringList{"tr"}
                                        << QStringList{"- | Belgenin dil listesinde TR" + DUZELT};
        QTest::newRow("belgede tekrar, ikisi de") << QStringList{"tr", "en", "tr"} << QStringList{"tr", "en"}
                                                  << QStringList{"- | Belgenin dil listesinde TR" + DUZELT};
        QTest::newRow("seçimde tekrar") << QStringList{"tr", "en"} << QStringList{"en", "en"}
                                        << QStringList{"- | Yayın dili EN birden çok kez seçildi."};
        QTest::newRow("boş kod seçili") << QStringList{"tr", ""} << QStringList{"tr", ""} << QStringList{BOS};
        QTest::newRow("boş kod seçilmedi") << QStringList{"tr", ""} << QStringList{"tr"} << QStringList();
        QTest::newRow("belgede iki boş kod") << QStringList{"", "tr", ""} << QStringList{"tr"}
                                             << QStringList{"- | Belgenin dil listesinde boş kod" + DUZELT};
    }
    void kapi_dil_listesi()
    {
        QFETCH(QStringList, belgede);
        QFETCH(QStringList, secilen);
        QFETCH(QStringList, sorunlar);
        Belge b = sartname();
        b.diller = Deger::array();
        for (const QString& d : belgede)
            b.diller.push_back(json::s(d));
        const QStringList l = satirlar(yayin::kapi(b, sz(), secilen, ADLAR));
        QCOMPARE(l, sorunlar);
        for (const QString& s : l)
            QVERIFY2(!s.startsWith(QStringLiteral("- |  ")), qPrintable(s));
    }

    // A document that repeats a language publishes nothing: no record, no
    // file, the document file as it was.
    void tekrarli_dil_yayimlanmaz()
    {
        Belge b = sartname();
        b.diller = js("['tr', 'tr']");
        b.kaydet();
        const QByteArray once = dosya::oku(*b.yol);
        const auto h = ortak::hatasi<yayin::YayinHatasi>(
            [&] { yayin::yayimla(b, sz(), yazicilar(), {"tr", "tr"}, ADLAR); });
        QVERIFY(h);
        QCOMPARE(h->sorunlar().size(), size_t(1));
        QVERIFY(h->sorunlar()[0].second.startsWith(QStringLiteral("Belgenin dil listesinde TR birden çok kez")));
        QVERIFY(b.yayinlar.empty());
        QCOMPARE(dosya::oku(*b.yol), once);
        QVERIFY(!QFileInfo::exists(yol(yayin::KLASOR)));
        QVERIFY(cagrilar.isEmpty());
    }

    // ---------------------------------------------------------------- publishing

    void dosyasiz_belge()
    {
        Belge b;  // would fail the gate too
        const auto h = ortak::hatasi<belge::BelgeHatasi>(
            [&] { yayin::yayimla(b, sz(), yazicilar(), {"tr"}, Deger()); });
        QVERIFY(h);
        QCOMPARE(h->ileti(), KAYDEDIN);
        b.yol = QString();
        QCOMPARE(ortak::hatasi<belge::BelgeHatasi>([&] { yayin::yayimla(b, sz(), yazicilar(), {"tr"}, Deger()); })
                     ->ileti(),
                 KAYDEDIN);
    }

    void kapi_reddi_kaydetmez()
    {
        Belge b = sartname();
        b.kapak_yaz(QStringLiteral("belge_adi"), Deger("Yeni"), QStringLiteral("tr"));
        const QByteArray once = dosya::oku(*b.yol);
        const auto h = ortak::hatasi<yayin::YayinHatasi>(
            [&] { yayin::yayimla(b, sz(), yazicilar(), {"tr"}, js("{'hazirlayan': 'A'}")); });
        QVERIFY(h);
        QCOMPARE(satirlar(h->sorunlar()), QStringList{"- | Onaylayan adı yazılmadı."});
        QCOMPARE(dosya::oku(*b.yol), once);
        QVERIFY(b.degisti_mi);
        QVERIFY(!QFileInfo::exists(yol(yayin::KLASOR)));
        QVERIFY(cagrilar.isEmpty());
    }

    void var_olan_hedefler()
    {
        Belge b = karvolu_kilavuz();
        QVERIFY(QDir().mkpath(yol("yayin/Kılavuz_R0_TR.pdf")));  // a folder counts
        ortak::dosya_yaz(yol("yayin/Kılavuz_R0_EN.docx"), "eski");
        ortak::dosya_yaz(yol("yayin/Kılavuz_R0.tkb.json"), "eski");
        ortak::dosya_yaz(yol("yayin/Kılavuz_R0.tbt.json"), "eski");
        b.kapak_yaz(QStringLiteral("belge_adi"), Deger("Yeni"), QStringLiteral("tr"));
        const QByteArray once = dosya::oku(*b.yol);
        const int64_t surum = b.surum;
        const auto h = ortak::hatasi<yayin::YayinHatasi>(
            [&] { yayin::yayimla(b, sz(), yazicilar(), {"tr", "en"}, ADLAR, Deger(), true); });
        QVERIFY(h);
        QCOMPARE(satirlar(h->sorunlar()),
                 QStringList({"- | " + VAR + "Kılavuz_R0_TR.pdf", "- | " + VAR + "Kılavuz_R0_EN.docx",
                              "- | " + VAR + "Kılavuz_R0.tbt.json", "- | " + VAR + "Kılavuz_R0.tkb.json"}));
        QCOMPARE(h->ileti(), QStringList({VAR + "Kılavuz_R0_TR.pdf", VAR + "Kılavuz_R0_EN.docx",
                                          VAR + "Kılavuz_R0.tbt.json", VAR + "Kılavuz_R0.tkb.json"})
                                 .join("; "));
        QCOMPARE(dosya::oku(*b.yol), once);
        QCOMPARE(b.surum, surum);
        QVERIFY(b.degisti_mi);
        QVERIFY(cagrilar.isEmpty());

        // Without Word files an existing one does not block.
        QVERIFY(QDir(yol("yayin/Kılavuz_R0_TR.pdf")).removeRecursively());
        QFile::remove(yol("yayin/Kılavuz_R0.tkb.json"));
        QFile::remove(yol("yayin/Kılavuz_R0.tbt.json"));
        yayin::yayimla(b, sz(), yazicilar(), {"tr", "en"}, ADLAR);
        QCOMPARE(dosya::oku(yol("yayin/Kılavuz_R0_EN.docx")), QByteArray("eski"));
    }

    // R0 then R1 of a technical requirements document.
    void sartname_yayinlari()
    {
        Belge b = sartname();
        const int64_t surum = b.surum;
        yayin::PublicationRecord& r0 =
            yayin::yayimla(b, sz(), yazicilar(), {"en", "tr", "tr"}, ADLAR, Deger(), true, QStringLiteral("03.12.2026"));
        QCOMPARE(&r0, &b.yayinlar.back());
        QCOMPARE(b.yayinlar.size(), size_t(1));
        QCOMPARE(duz(r0["diller"]), QStringLiteral("[\"tr\", \"en\"]"));
        QCOMPARE(duz(r0["revizyon"]), QStringLiteral("0"));
        QCOMPARE(duz(r0["adlar"]), duz(js("{'hazirlayan': {'ad': 'Ali', 'tarih': '03.12.2026'},"
                                         " 'onaylayan': {'ad': 'Ayşe', 'tarih': '03.12.2026'}}")));
        QCOMPARE(ortak::anahtarlar(r0),
                 QStringList({"revizyon", "tarih", "zaman", "diller", "not", "adlar", "belge_surumu", "bloklar",
                              "kapak", "degerlendirme", "ekler", "resimler", "ciktilar"}));
        // Per language the PDF, then the Word file; each writer sees the
        // record being built, with the outputs written before it.
        QStringList sira;
        for (const Cagri& c : cagrilar) {
            sira << c.tur + " " + c.dil + " " + QFileInfo(c.hedef).fileName();
            QCOMPARE(duz(c.revizyon), QStringLiteral("0"));
            QVERIFY(!c.belgede);
        }
        QCOMPARE(sira, QStringList({"pdf tr Şartname.v2_R0_TR.pdf", "docx tr Şartname.v2_R0_TR.docx",
                                    "pdf en Şartname.v2_R0_EN.pdf", "docx en Şartname.v2_R0_EN.docx"}));
        QCOMPARE(cagrilar[3].onceki_cikti, 3);
        QCOMPARE(yayin_dosyalari(), QStringList({"Şartname.v2_R0_EN.docx", "Şartname.v2_R0_EN.pdf",
                                                 "Şartname.v2_R0_TR.docx", "Şartname.v2_R0_TR.pdf"}));
        const Deger& c = r0["ciktilar"];
        QCOMPARE(c.size(), size_t(4));
        QCOMPARE(duz(c[0]), duz(js("{'dosya': 'yayin/Şartname.v2_R0_TR.pdf', 'dil': 'tr', 'tur': 'pdf', 'sha256': '" +
                                   dosya::sha256(QByteArray("pdf tr R0")).toUtf8() + "', 'boyut': 9, 'pdfa': '2b'}")));
        QCOMPARE(ortak::anahtarlar(c[1]), QStringList({"dosya", "dil", "tur", "sha256", "boyut"}));
        // Nothing was unsaved: one save, the version as it was.
        QVERIFY(!b.degisti_mi);
        QCOMPARE(b.surum, surum);
        QCOMPARE(duz(r0["belge_surumu"]), QString::number(surum));

        // R1 after a change: saved first, the version raised once.
        QCOMPARE(ortak::hatasi<yayin::YayinHatasi>([&] {
                     yayin::yayimla(b, sz(), yazicilar(), {"tr"}, ADLAR, js("{'tr': 'x'}"));
                 })->ileti(),
                 QStringLiteral("Son yayından (R0) bu yana değişiklik yok."));
        b.kapak_yaz(QStringLiteral("belge_adi"), Deger("Pres şartnamesi 2"), QStringLiteral("tr"));
        cagrilar.clear();
        yayin::PublicationRecord& r1 =
            yayin::yayimla(b, sz(), yazicilar(), {"tr", "en"}, ADLAR, js("{'tr': ' Ad ', 'en': 'Name', 'de': ''}"));
        QCOMPARE(&r1, &b.yayinlar.back());
        QCOMPARE(b.surum, surum + 1);
        QCOMPARE(duz(r1["belge_surumu"]), QString::number(surum + 1));
        QCOMPARE(duz(r1["not"]), duz(js("{'tr': 'Ad', 'en': 'Name'}")));
        QCOMPARE(cagrilar.size(), 2);
        QCOMPARE(yayin_dosyalari().size(), 6);
        QVERIFY(!b.degisti_mi);

        // The file holds both records, and every digest matches its file.
        const Belge acilan = Belge::ac(*b.yol);
        QCOMPARE(acilan.surum, surum + 1);
        QCOMPARE(duz(acilan.yayinlar), duz(b.yayinlar));
        int sayi = 0;
        for (const Deger& k : acilan.yayinlar)
            for (const Deger& cikti : k["ciktilar"]) {
                const QString dosya = QDir(acilan.klasor()).filePath(json::metne(cikti["dosya"]));
                QCOMPARE(yayin::sha256(dosya), json::metne(cikti["sha256"]));
                QCOMPARE(QFileInfo(dosya).size(), cikti["boyut"].get<int64_t>());
                ++sayi;
            }
        QCOMPARE(sayi, 6);
    }

    // A user manual with Karvo information: outputs, delivery, manual blocks.
    void karvolu_kilavuz_yayini()
    {
        Belge b = karvolu_kilavuz();
        yayin::PublicationRecord& r = yayin::yayimla(b, sz(), yazicilar(), {"tr", "en"}, ADLAR);
        QCOMPARE(&r, &b.yayinlar.back());
        const QStringList anahtar = ortak::anahtarlar(r);
        QCOMPARE(anahtar.mid(anahtar.size() - 4), QStringList({"ciktilar", "belge_bilgisi", "teslim", "tkb"}));
        QCOMPARE(yayin_dosyalari(), QStringList({"Kılavuz_R0.tbt.json", "Kılavuz_R0.tkb.json", "Kılavuz_R0_EN.pdf",
                                                 "Kılavuz_R0_TR.pdf"}));
        QCOMPARE(json::metne(r["teslim"]["dosya"]), QStringLiteral("yayin/Kılavuz_R0.tbt.json"));
        QCOMPARE(json::metne(r["teslim"]["sha256"]), yayin::sha256(yol("yayin/Kılavuz_R0.tbt.json")));
        QCOMPARE(json::metne(r["tkb"]["dosya"]), QStringLiteral("yayin/Kılavuz_R0.tkb.json"));
        QCOMPARE(json::metne(r["tkb"]["sha256"]), yayin::sha256(yol("yayin/Kılavuz_R0.tkb.json")));
        QCOMPARE(duz(r["belge_bilgisi"]), duz(yayin::belge_bilgisi(b.karvo)));
        // The delivery lists the outputs as written.
        const Deger teslim = json::oku(dosya::oku(yol("yayin/Kılavuz_R0.tbt.json")));
        QCOMPARE(teslim["dosyalar"].size(), size_t(2));
        QCOMPARE(json::metne(teslim["dosyalar"][1]["sha256"]), json::metne(r["ciktilar"][1]["sha256"]));
        const Belge acilan = Belge::ac(*b.yol);
        QCOMPARE(duz(acilan.yayinlar.back()), duz(r));
    }

    // ---------------------------------------------------------------- failures once writing has begun

    void yazarken_hata_data()
    {
        QTest::addColumn<int>("durum");
        QTest::newRow("ikinci dilin yazıcısı") << 0;
        QTest::newRow("teslim doğrulayıcısı yok") << 1;
        QTest::newRow("son kayıt: dosya değişti") << 2;
        QTest::newRow("yazıcı dosyayı bırakıp bozuldu") << 3;
    }
    void yazarken_hata()
    {
        QFETCH(int, durum);
        Belge b = karvolu_kilavuz();
        b.kapak_yaz(QStringLiteral("belge_adi"), Deger("Yeni ad"), QStringLiteral("tr"));
        const int64_t surum = b.surum;
        const QString paket_tbt =
            QCoreApplication::applicationDirPath() + QStringLiteral("/veri/karvo/") + karvo_bag::DOSYALAR[1].second.last();
        const QString yedek = gecici.filePath(QStringLiteral("tbt_yedek"));
        if (durum == 0)
            bozulacak = 3;  // the PDF of the second language
        if (durum == 3)
            bozulacak = 1;
        if (durum == 1) {
            QVERIFY(karvo_bag::DOSYALAR[1].first == QLatin1String("tbt"));
            QFile::remove(yedek);
            QVERIFY(QFile::rename(paket_tbt, yedek));
            karvo_bag::test::sifirla();
        }
        if (durum == 2)
            sonra = [&](const QString& hedef) {
                if (hedef.endsWith(QStringLiteral("_EN.pdf")))
                    ortak::dosya_yaz(*b.yol, dosya::oku(*b.yol) + "\n ");
            };

        bool dogru_hata = false;
        QString ileti;
        try {
            yayin::yayimla(b, sz(), yazicilar(), {"tr", "en"}, ADLAR, Deger(), true);
        } catch (const YaziciHatasi& h) {
            dogru_hata = durum == 0 || durum == 3;
            ileti = h.what();
        } catch (const belge::DosyaDegisti& h) {
            dogru_hata = durum == 2;
            ileti = h.ileti();
        } catch (const yayin::YayinHatasi& h) {
            ileti = "YayinHatasi: " + h.ileti();
        } catch (const belge::BelgeHatasi& h) {
            dogru_hata = durum == 1;
            ileti = h.ileti();
        }
        if (durum == 1) {
            QVERIFY(QFile::rename(yedek, paket_tbt));
            karvo_bag::test::sifirla();
        }
        QVERIFY2(dogru_hata, qPrintable(ileti));
        if (durum == 1)
            QVERIFY2(ileti.contains("tbt"), qPrintable(ileti));

        // Nothing of the publication is left; the folder and the first save stay.
        QVERIFY(b.yayinlar.empty());
        QCOMPARE(yayin_dosyalari(), QStringList());
        QVERIFY(QFileInfo(yol(yayin::KLASOR)).isDir());
        QVERIFY(!b.degisti_mi);
        QCOMPARE(b.surum, surum + 1);
        if (durum != 2) {
            const Belge acilan = Belge::ac(*b.yol);
            QCOMPARE(acilan.surum, surum + 1);
            QVERIFY(acilan.yayinlar.empty());
        }

        // The same publication then succeeds (after a file changed on disk,
        // from the document as it is there now).
        bozulacak = 0;
        sonra = {};
        cagrilar.clear();
        Belge ikinci = durum == 2 ? Belge::ac(*b.yol) : Belge();
        Belge& hedef = durum == 2 ? ikinci : b;
        const yayin::PublicationRecord& r = yayin::yayimla(hedef, sz(), yazicilar(), {"tr", "en"}, ADLAR, Deger(), true);
        QCOMPARE(&r, &hedef.yayinlar.back());
        QCOMPARE(yayin_dosyalari().size(), 6);
    }

    // ---------------------------------------------------------------- interrupted publications

    // The intent record of a run cut off before its record was saved (made
    // as a kill leaves it: the files of that moment put back after the
    // rollback), with names added that it must never take: the document, a
    // recorded revision's output, a file of the user's. Only the cut-off
    // run's own files go; the next publication then succeeds.
    void yarim_kalan_yalniz_kendi_dosyalari()
    {
        Belge b = sartname();
        yayin::yayimla(b, sz(), yazicilar(), {"tr", "en"}, ADLAR, Deger(), true);
        b.kapak_yaz(QStringLiteral("belge_adi"), Deger("Yeni"), QStringLiteral("tr"));
        QHash<QString, QByteArray> anlik;
        yayin::test::durak_ayarla([&](const QString& nokta) {
            if (nokta != QLatin1String("kayittan_once"))
                return;
            for (const QString& d : {klasor, yol(yayin::KLASOR)})
                for (const QFileInfo& f : QDir(d).entryInfoList(QDir::Files | QDir::Hidden))
                    if (f.suffix() != QLatin1String("lock"))
                        anlik.insert(f.absoluteFilePath(), dosya::oku(f.absoluteFilePath()));
            throw YaziciHatasi("kesildi");
        });
        const auto notlar_ = js("{'tr': 'Ad', 'en': 'Name'}");
        QVERIFY(ortak::hatasi<YaziciHatasi>([&] { yayin::yayimla(b, sz(), yazicilar(), {"tr", "en"}, ADLAR, notlar_, true); }));
        yayin::test::durak_ayarla({});
        for (auto it = anlik.cbegin(); it != anlik.cend(); ++it)
            if (!QFileInfo::exists(it.key()))
                ortak::dosya_yaz(it.key(), it.value());
        const QString niyet = yol(".Şartname.v2.yayimlaniyor.json");
        Deger kayit = json::oku(dosya::oku(niyet));
        for (const char* ad : {"Şartname.v2.tnvl", "Şartname.v2_R0_TR.pdf", "notlar.txt", "../Şartname.v2.tnvl"})
            kayit["hedefler"].push_back(ad);
        ortak::dosya_yaz(niyet, json::yaz_bayt(kayit));
        ortak::dosya_yaz(yol("yayin/notlar.txt"), "kullanıcının");
        const QByteArray belge_baytlari = dosya::oku(*b.yol);
        const QByteArray r0 = dosya::oku(yol("yayin/Şartname.v2_R0_TR.pdf"));

        QStringList silinen = yayin::yarim_kalani_temizle(b);
        silinen.sort();
        QCOMPARE(silinen, QStringList({"Şartname.v2_R1_EN.docx", "Şartname.v2_R1_EN.pdf", "Şartname.v2_R1_TR.docx",
                                       "Şartname.v2_R1_TR.pdf"}));
        QCOMPARE(dosya::oku(*b.yol), belge_baytlari);
        QCOMPARE(dosya::oku(yol("yayin/Şartname.v2_R0_TR.pdf")), r0);
        QCOMPARE(dosya::oku(yol("yayin/notlar.txt")), QByteArray("kullanıcının"));
        QVERIFY(!QFileInfo::exists(niyet));

        cagrilar.clear();
        const yayin::PublicationRecord& r = yayin::yayimla(b, sz(), yazicilar(), {"tr", "en"}, ADLAR, notlar_, true);
        QCOMPARE(duz(r["revizyon"]), QStringLiteral("1"));
        QCOMPARE(yayin_dosyalari().size(), 9);
    }

    // While another publication of the document runs (it holds the lock), a
    // publication is refused with a sentence and changes nothing; clearing
    // away leaves that run's intent record alone.
    void baska_yayin_suruyor()
    {
        Belge b = sartname();
        b.kapak_yaz(QStringLiteral("belge_adi"), Deger("Yeni"), QStringLiteral("tr"));
        const QByteArray once = dosya::oku(*b.yol);
        QLockFile diger(yol(".Şartname.v2.yayimlaniyor.lock"));
        QVERIFY(diger.tryLock(0));
        ortak::dosya_yaz(yol(".Şartname.v2.yayimlaniyor.json"), "{}");
        const auto h = ortak::hatasi<yayin::YayinHatasi>(
            [&] { yayin::yayimla(b, sz(), yazicilar(), {"tr", "en"}, ADLAR); });
        QVERIFY(h);
        QCOMPARE(h->ileti(), QStringLiteral("Bu belge şu anda başka bir yerde yayımlanıyor; o yayın bitince yeniden deneyin."));
        QCOMPARE(dosya::oku(*b.yol), once);
        QVERIFY(b.degisti_mi && b.yayinlar.empty() && cagrilar.isEmpty());
        QVERIFY(!QFileInfo::exists(yol(yayin::KLASOR)));
        QCOMPARE(yayin::yarim_kalani_temizle(b), QStringList());
        QVERIFY(QFileInfo::exists(yol(".Şartname.v2.yayimlaniyor.json")));
        diger.unlock();
        // Its run over, an unreadable record names nothing and goes.
        yayin::yayimla(b, sz(), yazicilar(), {"tr", "en"}, ADLAR);
        QVERIFY(!QFileInfo::exists(yol(".Şartname.v2.yayimlaniyor.json")));
        QCOMPARE(yayin_dosyalari().size(), 2);
    }

    // Whatever stands at the lock's name, publishing and the publish
    // dialog's clearing away answer within a second and never say that
    // another publication runs: a lock file that no live process holds
    // (empty, or left by an earlier kind of lock with its leftovers) is
    // taken; anything else is named in a sentence of its own and stays.
    void kilit_adinda_ne_olursa_data()
    {
        QTest::addColumn<QString>("tur");
        QTest::addColumn<QString>("ileti");  // empty: published
        QTest::newRow("boş dosya") << "bos" << "";
        QTest::newRow("ölü sürecin kilidi ve artığı") << "eski" << "";
        QTest::newRow("artığın adında boru") << "artik_boru" << "";
        QTest::newRow("boru") << "boru"
                              << "Yayın kilidinin adında bir adlandırılmış boru (FIFO) var, düz bir dosya değil";
        QTest::newRow("boruya bağlantı")
            << "bag_boru" << "Yayın kilidinin adında bir adlandırılmış boru (FIFO) gösteren sembolik bağlantı var";
        QTest::newRow("dosyaya bağlantı") << "bag_dosya" << "Yayın kilidinin adında bir dosya gösteren sembolik bağlantı var";
        QTest::newRow("hedefi olmayan bağlantı")
            << "bag_bos" << "Yayın kilidinin adında hedefi olmayan bir sembolik bağlantı var";
        QTest::newRow("klasör") << "klasor" << "Yayın kilidinin adında bir klasör var, düz bir dosya değil";
        QTest::newRow("yazılamayan klasör") << "yazilamaz" << "Belgenin klasörüne yazılamıyor, yayımlanamaz: ";
    }
    void kilit_adinda_ne_olursa()
    {
        QFETCH(QString, tur);
        QFETCH(QString, ileti);
        if (tur == QLatin1String("yazilamaz") && ::geteuid() == 0)
            QSKIP("root her klasöre yazar");
        Belge b = sartname();
        const QString kilit = yol(".Şartname.v2.yayimlaniyor.lock");
        const QByteArray k = QFile::encodeName(kilit);
        const QString boru = yol("boru");
        QCOMPARE(::mkfifo(QFile::encodeName(boru).constData(), 0600), 0);
        if (tur == QLatin1String("bos") || tur == QLatin1String("yazilamaz"))
            ortak::dosya_yaz(kilit, QByteArray());
        if (tur == QLatin1String("eski") || tur == QLatin1String("artik_boru")) {
            // Written by an earlier kind of lock for a process long gone.
            ortak::dosya_yaz(kilit, "2147483646\nTessalNuvel\nbaska-makine\n");
            if (tur == QLatin1String("eski"))
                ortak::dosya_yaz(kilit + QStringLiteral(".rmlock"), QByteArray());
            else
                QVERIFY(QFile::link(boru, kilit + QStringLiteral(".rmlock")));
        }
        if (tur == QLatin1String("boru"))
            QCOMPARE(::mkfifo(k.constData(), 0600), 0);
        if (tur == QLatin1String("bag_boru"))
            QVERIFY(QFile::link(boru, kilit));
        if (tur == QLatin1String("bag_dosya")) {
            ortak::dosya_yaz(yol("kurban.txt"), "dokunulmaz");
            QVERIFY(QFile::link(yol("kurban.txt"), kilit));
        }
        if (tur == QLatin1String("bag_bos"))
            QVERIFY(QFile::link(yol("yok.txt"), kilit));
        if (tur == QLatin1String("klasor"))
            QVERIFY(QDir().mkdir(kilit));
        if (tur == QLatin1String("yazilamaz"))
            QVERIFY(QFile::setPermissions(klasor, QFile::ReadOwner | QFile::ExeOwner));
        const QByteArray once = dosya::oku(*b.yol);

        // Run beside, so that a hang fails the test instead of stopping it.
        const auto yanda = [&](auto is) {
            QElapsedTimer t;
            t.start();
            auto f = std::async(std::launch::async, is);
            const bool bitti = f.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
            if (!bitti)
                for (int i = 0; i < 50 && f.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready; ++i) {
                    // Let an open stuck on a pipe go: a reader and a writer come and leave.
                    const int r = ::open(QFile::encodeName(boru).constData(), O_RDONLY | O_NONBLOCK);
                    const int w = ::open(QFile::encodeName(boru).constData(), O_WRONLY | O_NONBLOCK);
                    ::close(w);
                    ::close(r);
                }
            return std::make_pair(f.get(), bitti ? t.elapsed() : qint64(-1));
        };
        const auto [silinen, temizleme_suresi] = yanda([&] { return yayin::yarim_kalani_temizle(b); });
        QVERIFY2(temizleme_suresi >= 0 && temizleme_suresi < 1000, qPrintable(QString::number(temizleme_suresi)));
        QCOMPARE(silinen, QStringList());

        const auto [sonuc, sure] = yanda([&]() -> QString {
            try {
                yayin::yayimla(b, sz(), yazicilar(), {"tr", "en"}, ADLAR);
                return QString();
            } catch (const yayin::YayinHatasi& h) {
                return h.ileti();
            } catch (const std::exception& h) {
                return QStringLiteral("başka hata: ") + QString::fromUtf8(h.what());
            }
        });
        QFile::setPermissions(klasor, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // A refusal comes at once; a publication also writes its files, which
        // a busy machine may slow down, so it is only held to not hanging.
        QVERIFY2(sure >= 0 && sure < (ileti.isEmpty() ? 5000 : 1000), qPrintable(QString::number(sure)));
        QVERIFY2(!sonuc.contains(QStringLiteral("başka bir yerde yayımlanıyor")), qPrintable(sonuc));
        if (ileti.isEmpty()) {
            QVERIFY2(sonuc.isEmpty(), qPrintable(sonuc));
            QCOMPARE(b.yayinlar.size(), std::size_t(1));
            QCOMPARE(yayin_dosyalari().size(), 2);
            // The lock file went with the run; a leftover that is no file stays untouched.
            QCOMPARE(platform::girdi_turu(kilit), platform::GirdiTuru::Yok);
            QCOMPARE(platform::girdi_turu(kilit + QStringLiteral(".rmlock")),
                     tur == QLatin1String("artik_boru") ? platform::GirdiTuru::Bag : platform::GirdiTuru::Yok);
        } else {
            QVERIFY2(sonuc.startsWith(ileti), qPrintable(sonuc));
            QVERIFY2(sonuc.contains(QDir::toNativeSeparators(tur == QLatin1String("yazilamaz") ? klasor : kilit)),
                     qPrintable(sonuc));
            QVERIFY(b.yayinlar.empty());
            QCOMPARE(dosya::oku(*b.yol), once);
            QVERIFY(!QFileInfo::exists(yol(yayin::KLASOR)));
            QVERIFY(platform::girdi_turu(kilit) != platform::GirdiTuru::Yok);
        }
        if (tur == QLatin1String("bag_dosya"))
            QCOMPARE(dosya::oku(yol("kurban.txt")), QByteArray("dokunulmaz"));
    }

    // The lock file is readable to everyone whatever the umask, so that
    // another user's run can take it over should this one die.
    void kilit_herkese_okunur()
    {
        Belge b = sartname();
        const QByteArray kilit = QFile::encodeName(yol(".Şartname.v2.yayimlaniyor.lock"));
        struct Maske {
            mode_t eski = ::umask(077);
            ~Maske() { ::umask(eski); }
        };
        int kip = -1;
        {
            const Maske maske;
            yayin::test::durak_ayarla([&](const QString& nokta) {
                struct stat s {};
                if (nokta == QLatin1String("ilk_hedeften_once") && ::lstat(kilit.constData(), &s) == 0)
                    kip = int(s.st_mode & 07777);
            });
            yayin::yayimla(b, sz(), yazicilar(), {"tr", "en"}, ADLAR);
            yayin::test::durak_ayarla({});
        }
        QCOMPARE(kip, 0644);
        QCOMPARE(platform::girdi_turu(QFile::decodeName(kilit)), platform::GirdiTuru::Yok);
    }

    // A lock file that a killed run of another user left: one the other user
    // may read is taken and the publication goes through; one they may not
    // (made under a strict umask by an earlier version) is refused at once
    // with a sentence naming the file and its owner, and nothing changes.
    void baskasinin_kilidi_data()
    {
        QTest::addColumn<bool>("okunur");
        QTest::newRow("okunabilen") << true;
        QTest::newRow("okunamayan") << false;
    }
    void baskasinin_kilidi()
    {
        QFETCH(bool, okunur);
        Belge b = sartname();
        sz();
        // The other user reaches the folder and may write in it.
        QCOMPARE(::chmod(QFile::encodeName(gecici.path()).constData(), 0755), 0);
        QCOMPARE(::chmod(QFile::encodeName(klasor).constData(), 0777), 0);
        const QString kilit = yol(".Şartname.v2.yayimlaniyor.lock");
        const QByteArray k = QFile::encodeName(kilit);
        ortak::dosya_yaz(kilit, QByteArray());
        QCOMPARE(::chmod(k.constData(), okunur ? 0644 : root_mu() ? 0600 : 0), 0);
        const QByteArray once = dosya::oku(*b.yol);

        const std::optional<QString> sonuc = baska_kullanici_olarak([&]() -> QString {
            QElapsedTimer t;
            t.start();
            try {
                yayin::yayimla(b, sz(), yazicilar(), {"tr", "en"}, ADLAR);
                return QString();
            } catch (const yayin::YayinHatasi& h) {
                // A refusal comes at once.
                return t.elapsed() < 5000 ? h.ileti() : QStringLiteral("geç: ") + h.ileti();
            }
        });
        ::chmod(k.constData(), 0644);
        QVERIFY(sonuc);
        if (okunur) {
            QVERIFY2(sonuc->isEmpty(), qPrintable(*sonuc));
            QCOMPARE(yayin_dosyalari().size(), 2);
            QCOMPARE(platform::girdi_turu(kilit), platform::GirdiTuru::Yok);
            return;
        }
        const struct passwd* ben = ::getpwuid(::getuid());
        QVERIFY(ben);
        QCOMPARE(*sonuc, QStringLiteral("Yayın kilidi açılamıyor, bu kullanıcının okuma izni yok: ") +
                             QDir::toNativeSeparators(kilit) + QStringLiteral(" (sahibi: ") +
                             QString::fromLocal8Bit(ben->pw_name) +
                             QStringLiteral("). Kilidi bırakan yayın artık çalışmıyorsa bu dosya silinebilir; sonra "
                                            "yeniden deneyin."));
        QCOMPARE(dosya::oku(*b.yol), once);
        QVERIFY(!QFileInfo::exists(yol(yayin::KLASOR)));
        QCOMPARE(platform::girdi_turu(kilit), platform::GirdiTuru::Dosya);
        // Once it is gone, as the sentence says, the other user publishes.
        QVERIFY(QFile::remove(kilit));
        const std::optional<QString> ikinci = baska_kullanici_olarak([&]() -> QString {
            yayin::yayimla(b, sz(), yazicilar(), {"tr", "en"}, ADLAR);
            return QString();
        });
        QVERIFY(ikinci);
        QVERIFY2(ikinci->isEmpty(), qPrintable(*ikinci));
        QCOMPARE(yayin_dosyalari().size(), 2);
    }

    // A document whose name takes nearly all a file name may hold (240
    // bytes before its extension) publishes: every output name fits, and the
    // lock and the intent record beside it are named within the limit.
    void uzun_ad_yayimlanir()
    {
        const QString ad = QString(40, QChar(0x015F)) + QString(160, QLatin1Char('a'));
        QCOMPARE(ad.toUtf8().size(), 240);
        Belge b = sartname(ad + QStringLiteral(".tnvl"));
        QStringList yanindakiler;
        yayin::test::durak_ayarla([&](const QString& nokta) {
            if (nokta == QLatin1String("ilk_hedeften_once"))
                yanindakiler = QDir(klasor).entryList({QStringLiteral(".*.yayimlaniyor.*")}, QDir::Files | QDir::Hidden);
        });
        yayin::yayimla(b, sz(), yazicilar(), {"tr", "en"}, ADLAR, Deger(), true);
        yayin::test::durak_ayarla({});
        QCOMPARE(b.yayinlar.size(), std::size_t(1));
        QCOMPARE(yayin_dosyalari().size(), 4);
        QCOMPARE(yanindakiler.size(), 2);
        for (const QString& y : yanindakiler)
            QVERIFY2(QFile::encodeName(y).size() <= 255 && y.contains(QLatin1Char('~')), qPrintable(y));
        QCOMPARE(QDir(klasor).entryList({QStringLiteral(".*.yayimlaniyor.*")}, QDir::Files | QDir::Hidden),
                 QStringList());
    }

    // While another run holds the lock, a publication is refused before the
    // gate looks at anything: no attachment is read (the gate would read
    // every byte of each), and the gate's own problems are not reached.
    void kilit_kapidan_once()
    {
        Belge b = sartname();
        QVERIFY(QDir().mkpath(yol("kaynaklar")));
        const QString ek = yol("kaynaklar/kiris_hesap_raporu.pdf");
        ortak::dosya_yaz(ek, ortak::sayfali_pdf(2));
        b.blok_ekle(QStringLiteral("ek"), std::nullopt, js("{'tr': 'Ek', 'en': 'Annex'}"),
                    js("{'baglar': [{'tur': 'rapor', 'dosya_kimligi': 'kiris_hesap_raporu'}]}"));
        QVERIFY(!yayin::kapi(b, sz(), {"tr", "en"}, ADLAR).empty());
        QLockFile diger(yol(".Şartname.v2.yayimlaniyor.lock"));
        QVERIFY(diger.tryLock(0));
        // The publication's snapshot is this one (scopes nest).
        const kaynak::EkKapsami kapsam;
        const auto h = ortak::hatasi<yayin::YayinHatasi>(
            [&] { yayin::yayimla(b, sz(), yazicilar(), {"tr", "en"}, ADLAR); });
        QVERIFY(h);
        QCOMPARE(h->ileti(), QStringLiteral("Bu belge şu anda başka bir yerde yayımlanıyor; o yayın bitince yeniden deneyin."));
        QVERIFY(!kapsam.anlik()->var_mi(ek));
        diger.unlock();
        // Without the other run, the gate speaks.
        const auto h2 = ortak::hatasi<yayin::YayinHatasi>(
            [&] { yayin::yayimla(b, sz(), yazicilar(), {"tr", "en"}, ADLAR); });
        QVERIFY(h2);
        QVERIFY2(h2->ileti().contains(QStringLiteral("onaylı değil")), qPrintable(h2->ileti()));
        QVERIFY(kapsam.anlik()->var_mi(ek));
    }

    // Two documents whose long names begin alike (their first 200 bytes and
    // more): a run of one cut off, its clearing away takes only its own
    // temporary files, never those of the other, which then publishes.
    void uzun_adlar_gecicileri_paylasmaz()
    {
        const QString bas = QString(60, QChar(0x015F)) + QString(100, QLatin1Char('a'));  // 220 bytes
        Belge a = sartname(bas + QStringLiteral("1.tnvl"));
        Belge b = sartname(bas + QStringLiteral("2.tnvl"));
        // The other document's publication at work: its temporary files.
        QVERIFY(QDir().mkpath(yol(yayin::KLASOR)));
        QStringList onun;
        for (const yayin::Hedef& h : yayin::hedefler(b, {"tr", "en"}, true))
            onun << dosya::gecici_olustur(yol(yayin::KLASOR), dosya::gecici_onek(h.yol), QStringLiteral(".pdf"));
        onun << dosya::gecici_olustur(klasor, dosya::gecici_onek(*b.yol), QStringLiteral(".tmp"));
        // This one cut off while writing its targets.
        yayin::test::durak_ayarla([](const QString& nokta) {
            if (nokta == QLatin1String("kayittan_once"))
                throw YaziciHatasi("kesildi");
        });
        QStringList kendi;
        sonra = [&](const QString& hedef) {
            kendi << dosya::gecici_olustur(QFileInfo(hedef).absolutePath(), dosya::gecici_onek(hedef),
                                           QStringLiteral(".pdf"));
        };
        QVERIFY(ortak::hatasi<YaziciHatasi>([&] { yayin::yayimla(a, sz(), yazicilar(), {"tr", "en"}, ADLAR, Deger(), true); }));
        yayin::test::durak_ayarla({});
        sonra = {};
        QCOMPARE(kendi.size(), 4);
        // As a killed run would have left it: the intent record back.
        const QString niyet = yol(QLatin1Char('.') + bas + QStringLiteral("1.yayimlaniyor.json"));
        Deger kayit = js("{'bicim': 'nuvel-yayimlaniyor-1', 'revizyon': 0, 'zaman': '', 'hedefler': []}");
        kayit["belge"] = json::s(QFileInfo(*a.yol).fileName());
        kayit["gecici"] = Deger::array();
        for (const yayin::Hedef& h : yayin::hedefler(a, {"tr", "en"}, true, 0))
            kayit["gecici"].push_back(json::s(dosya::gecici_onek(h.yol)));
        kayit["belge_gecici"] = Deger::array();
        ortak::dosya_yaz(niyet, json::yaz_bayt(kayit));

        QStringList silinen = yayin::yarim_kalani_temizle(a);
        QCOMPARE(silinen.size(), 4);
        for (const QString& y : kendi)
            QVERIFY2(!QFileInfo::exists(y), qPrintable(y));
        for (const QString& y : onun)
            QVERIFY2(QFileInfo::exists(y), qPrintable(y));
        for (const QString& y : onun)
            QFile::remove(y);
        yayin::yayimla(b, sz(), yazicilar(), {"tr", "en"}, ADLAR, Deger(), true);
        yayin::yayimla(a, sz(), yazicilar(), {"tr", "en"}, ADLAR, Deger(), true);
        QCOMPARE(yayin_dosyalari().size(), 8);
    }

    // An intent record that names another document (of the same name in
    // file names, or any other file) and a revision this document has
    // recorded: the files of that revision stay, whatever the other file's
    // records say.
    void yabanci_kayit_kayitliya_dokunmaz_data()
    {
        QTest::addColumn<QString>("belge_adi");
        QTest::addColumn<QByteArray>("icerik");
        QTest::newRow("aynı adlı başka belge") << "Şartname.v2.json" << QByteArray("{\"yayinlar\": []}");
        QTest::newRow("başka bir JSON dosyası") << "ayarlar.json" << QByteArray("{}");
    }
    void yabanci_kayit_kayitliya_dokunmaz()
    {
        QFETCH(QString, belge_adi);
        QFETCH(QByteArray, icerik);
        Belge b = sartname();
        yayin::yayimla(b, sz(), yazicilar(), {"tr", "en"}, ADLAR, Deger(), true);
        const QStringList once = yayin_dosyalari();
        QCOMPARE(once.size(), 4);
        QHash<QString, QByteArray> baytlar;
        for (const QString& ad : once)
            baytlar.insert(ad, dosya::oku(yol(yayin::KLASOR + QLatin1Char('/') + ad)));
        ortak::dosya_yaz(yol(belge_adi), icerik);
        Deger kayit = js("{'bicim': 'nuvel-yayimlaniyor-1', 'revizyon': 0, 'zaman': '', 'gecici': [], "
                         "'belge_gecici': []}");
        kayit["belge"] = json::s(belge_adi);
        kayit["hedefler"] = Deger::array();
        for (const QString& ad : once)
            kayit["hedefler"].push_back(json::s(ad));
        const QString niyet = yol(".Şartname.v2.yayimlaniyor.json");
        ortak::dosya_yaz(niyet, json::yaz_bayt(kayit));

        QCOMPARE(yayin::yarim_kalani_temizle(b), QStringList());
        QCOMPARE(yayin_dosyalari(), once);
        for (const QString& ad : once)
            QCOMPARE(dosya::oku(yol(yayin::KLASOR + QLatin1Char('/') + ad)), baytlar.value(ad));
    }

    // A pipe at the record's name, or named as the record's document, is
    // not read: clearing away returns (the window never waits on it) and
    // takes none of the files the record names.
    void boru_okunmaz_data()
    {
        QTest::addColumn<bool>("kayit_boru");
        QTest::newRow("kayıt bir boru") << true;
        QTest::newRow("kaydın belgesi bir boru") << false;
    }
    void boru_okunmaz()
    {
        QFETCH(bool, kayit_boru);
        Belge b = sartname();
        yayin::yayimla(b, sz(), yazicilar(), {"tr", "en"}, ADLAR);
        const QString niyet = yol(".Şartname.v2.yayimlaniyor.json");
        const QString boru = kayit_boru ? niyet : yol("boru");
        QCOMPARE(::mkfifo(QFile::encodeName(boru).constData(), 0600), 0);
        if (!kayit_boru)
            ortak::dosya_yaz(niyet, "{\"bicim\": \"nuvel-yayimlaniyor-1\", \"belge\": \"boru\", \"revizyon\": 1, "
                                    "\"hedefler\": [\"Şartname.v2_R1_TR.pdf\"], \"gecici\": [], \"belge_gecici\": []}");
        ortak::dosya_yaz(yol("yayin/Şartname.v2_R1_TR.pdf"), "yarım");
        auto is = std::async(std::launch::async, [&] { return yayin::yarim_kalani_temizle(b); });
        const bool bitti = is.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        if (!bitti) {
            // Let a reader stuck on the pipe go: a writer comes and leaves.
            const int fd = ::open(QFile::encodeName(boru).constData(), O_WRONLY);
            if (fd >= 0)
                ::close(fd);
        }
        const QStringList silinen = is.get();
        QVERIFY(bitti);
        QCOMPARE(silinen, QStringList());
        QCOMPARE(dosya::oku(yol("yayin/Şartname.v2_R1_TR.pdf")), QByteArray("yarım"));
        // A pipe in the record's place is no record: it goes.
        QCOMPARE(QFileInfo::exists(niyet), !kayit_boru);
    }

    // The record's attachments and images, with their digests.
    void ekler_ve_resimler()
    {
        Belge b = sartname();
        QVERIFY(QDir().mkpath(yol("kaynaklar")));
        const QByteArray rapor = ortak::pdf("<< /Title (Kiriş) /BelgeKimligi ( ABC-1 ) >>");
        ortak::dosya_yaz(yol("kaynaklar/kiris_hesap_raporu.pdf"), rapor);
        ortak::dosya_yaz(yol("kaynaklar/kiris_sonuc.json"),
                         "{\"bicim\": \"vk-sonuc-1\", \"rapor\": {\"sha256\": \"" + dosya::sha256(rapor).toUtf8() + "\"}}");
        ortak::dosya_yaz(yol("kaynaklar/duz.PDF"), ortak::pdf(""));
        ortak::dosya_yaz(yol("kaynaklar/K_R01.png"), "png");
        const auto ekle = [&](const char* tur, const char* baglar) {
            Deger& blok = b.blok_ekle(QString::fromLatin1(tur), std::nullopt, js("{'tr': 'Ek', 'en': 'Annex'}"),
                                      js(QByteArray("{'baglar': ") + baglar + "}"));
            b.onayla(kimligi(blok), QStringLiteral("Ali"), QStringLiteral("01.12.2026"));
            return kimligi(blok);
        };
        const QString ek = ekle("ek", "[{'tur': 'rapor', 'dosya_kimligi': 'kiris_hesap_raporu'}, {'tur': 'parca',"
                                      " 'kod': 'K', 'revizyon': 'R01'}, {'tur': 'rapor', 'dosya_kimligi': 'duz.PDF'}]");
        const QString resim = ekle("resim", "[{'tur': 'parca', 'kod': 'K', 'revizyon': 'R01'}, {'tur': 'rapor',"
                                            " 'dosya_kimligi': 'duz'}]");
        const yayin::PublicationRecord& r = yayin::yayimla(b, sz(), yazicilar(), {"tr"}, ADLAR);
        const QString oz = yayin::sha256(yol("kaynaklar/kiris_sonuc.json"));
        QCOMPARE(duz(r["ekler"]),
                 duz(js("[{'kimlik': '" + ek + "', 'dosya': 'kiris_hesap_raporu.pdf', 'sha256': '" +
                        dosya::sha256(rapor) + "', 'belge_kimligi': 'abc-1', 'sonuc_ozeti': {'dosya': "
                        "'kiris_sonuc.json', 'sha256': '" + oz + "'}}, {'kimlik': '" + ek +
                        "', 'dosya': 'duz.PDF', 'sha256': '" + dosya::sha256(ortak::pdf("")) + "'}]")));
        QCOMPARE(duz(r["resimler"]),
                 duz(js("[{'kimlik': '" + resim + "', 'kod': 'K', 'revizyon': 'R01', 'dosya': 'K_R01.png', "
                        "'kaynak': 'klasor', 'sha256': '" + dosya::sha256(QByteArray("png")) + "'}]")));
    }

    // An attachment swapped mid-publication (after the record took its
    // digest, before the writers ran), for another PDF or for a FIFO: the
    // publication neither hangs nor mixes files; the record, the summary's
    // match and every writer's cover summary (digest and page count) all
    // belong to the bytes first read.
    void ek_yayin_boyunca_ayni_data()
    {
        QTest::addColumn<bool>("boru");
        QTest::newRow("başka PDF") << false;
        QTest::newRow("boru") << true;
    }
    void ek_yayin_boyunca_ayni()
    {
        QFETCH(bool, boru);
        Belge b = sartname();
        QVERIFY(QDir().mkpath(yol("kaynaklar")));
        const QString ek = yol("kaynaklar/kiris_hesap_raporu.pdf");
        const QByteArray ilk = ortak::sayfali_pdf(3);
        ortak::dosya_yaz(ek, ilk);
        ortak::dosya_yaz(yol("kaynaklar/kiris_sonuc.json"),
                         "{\"bicim\": \"vk-sonuc-1\", \"rapor\": {\"sha256\": \"" + dosya::sha256(ilk).toUtf8() + "\"}}");
        Deger& blok = b.blok_ekle(QStringLiteral("ek"), std::nullopt, js("{'tr': 'Ek', 'en': 'Annex'}"),
                                  js("{'baglar': [{'tur': 'rapor', 'dosya_kimligi': 'kiris_hesap_raporu'}]}"));
        b.onayla(kimligi(blok), QStringLiteral("Ali"), QStringLiteral("01.12.2026"));

        yayin::test::durak_ayarla([&](const QString& nokta) {
            if (nokta != QLatin1String("ilk_hedeften_once"))
                return;
            QVERIFY(QFile::remove(ek));
            if (boru)
                QCOMPARE(::mkfifo(QFile::encodeName(ek).constData(), 0600), 0);
            else
                ortak::dosya_yaz(ek, ortak::sayfali_pdf(5));
        });
        QList<Deger> kapaklar;
        sonra = [&](const QString&) { kapaklar << yayin::ek_ozetleri(b); };
        auto is = std::async(std::launch::async, [&]() -> Deger {
            return yayin::yayimla(b, sz(), yazicilar(), {"tr", "en"}, ADLAR, Deger(), true);
        });
        const bool bitti = is.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        if (!bitti)
            ortak::boruyu_birak(ek);
        yayin::test::durak_ayarla({});
        QVERIFY(bitti);
        const Deger r = is.get();
        const QString ozet = dosya::sha256(ilk);
        QCOMPARE(json::metne(r["ekler"][0]["sha256"]), ozet);
        QVERIFY(r["ekler"][0].contains("sonuc_ozeti"));
        QCOMPARE(kapaklar.size(), 4);
        for (const Deger& k : kapaklar) {
            QCOMPARE(k.size(), size_t(1));
            QCOMPARE(json::metne(k[0]["ozet"]), ozet);
            QCOMPARE(k[0]["sayfa"].get<int>(), 3);
            QCOMPARE(json::metne(k[0]["sonuc"]["durum"]), QStringLiteral("tamam"));
        }
        // Outside the publication the file is judged anew: a FIFO is no
        // attachment (and is never waited for), another PDF is read as it is.
        const Deger sonra_ = yayin::ek_ozetleri(b);
        QCOMPARE(sonra_.size(), size_t(boru ? 0 : 1));
        if (!boru)
            QCOMPARE(sonra_[0]["sayfa"].get<int>(), 5);
    }

    void okunamayan_ek()
    {
        Belge b = sartname();
        QVERIFY(QDir().mkpath(yol("kaynaklar")));
        // Reading this file fails though it is a file (root reads any mode).
        QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), yol("kaynaklar/rapor.pdf")));
        Deger& ek = b.blok_ekle(QStringLiteral("ek"), std::nullopt, js("{'tr': 'Ek', 'en': 'Annex'}"),
                                js("{'baglar': [{'tur': 'rapor', 'dosya_kimligi': 'rapor'}]}"));
        b.onayla(kimligi(ek), QStringLiteral("Ali"), QStringLiteral("01.12.2026"));
        QCOMPARE(satirlar(yayin::kapi(b, sz(), {"tr"}, ADLAR)), QStringList());
        QVERIFY(b.degisti_mi);
        const auto h = ortak::hatasi<dosya::DosyaHatasi>([&] { yayin::yayimla(b, sz(), yazicilar(), {"tr"}, ADLAR); });
        QVERIFY(h);
        QVERIFY(cagrilar.isEmpty());
        QVERIFY(b.yayinlar.empty());
        QVERIFY(!QFileInfo::exists(yol(yayin::KLASOR)));
        // The save before the record stays.
        QVERIFY(!b.degisti_mi);
    }

    // What an output would print as not found is refused at the gate: a
    // picture block without a picture link, an attachment block without a
    // report link (outside a calculation report, which names it itself).
    void kapi_bagsiz_resim_ve_ek()
    {
        Belge b = sartname();
        const auto ekle = [&](const char* tur, const char* alanlar) {
            Deger& blok = b.blok_ekle(QString::fromLatin1(tur), std::nullopt, js("{'tr': 'B', 'en': 'B'}"), js(alanlar));
            b.onayla(kimligi(blok), QStringLiteral("Ali"), QStringLiteral("01.12.2026"));
            return kimligi(blok);
        };
        const QString resim = ekle("resim", "{}");
        const QString raporlu_resim = ekle("resim", "{'baglar': [{'tur': 'rapor', 'dosya_kimligi': 'x'}]}");
        const QString ek = ekle("ek", "{'baglar': [{'tur': 'parca', 'kod': 'K'}]}");
        QCOMPARE(satirlar(yayin::kapi(b, sz(), {"tr"}, ADLAR)),
                 (QStringList{resim + " | Resim bulunamadı: ?", raporlu_resim + " | Resim bulunamadı: ?",
                              ek + " | Ek bulunamadı: ?"}));
        QVERIFY(ortak::hatasi<yayin::YayinHatasi>([&] { yayin::yayimla(b, sz(), yazicilar(), {"tr"}, ADLAR); }));
        QVERIFY(cagrilar.isEmpty());
    }

    // The record lists only the pictures that can be placed: one that breaks
    // after the gate is left out (the stand-in writers here do not look at
    // pictures; the real ones then refuse, see test_yayin_resim).
    void kayit_yalniz_saglam_resimleri_listeler()
    {
        Belge b = sartname();
        QVERIFY(QDir().mkpath(yol("kaynaklar")));
        ortak::dosya_yaz(yol("kaynaklar/K_R01.png"), "sağlam");
        ortak::dosya_yaz(yol("kaynaklar/H_R01.png"), "sağlam");
        QStringList resimler;
        for (const char* kod : {"K", "H"}) {
            Deger& blok = b.blok_ekle(QStringLiteral("resim"), std::nullopt, js("{'tr': 'R', 'en': 'R'}"),
                                      js(QByteArray("{'baglar': [{'tur': 'parca', 'kod': '") + kod +
                                         "', 'revizyon': 'R01'}]}"));
            b.onayla(kimligi(blok), QStringLiteral("Ali"), QStringLiteral("01.12.2026"));
            resimler << kimligi(blok);
        }
        // Data of no format the image streams take go to the drawing layer's check.
        resim_akisi::diger_denetci_ayarla(
            [](const QByteArray& v) { return v == "sağlam" ? QString() : QStringLiteral("çözülemedi"); });
        yayin::test::durak_ayarla([&](const QString& nokta) {
            if (nokta == QLatin1String("resimlerden_once"))
                ortak::dosya_yaz(yol("kaynaklar/H_R01.png"), "bozuk!");
        });
        const Deger r = yayin::yayimla(b, sz(), yazicilar(), {"tr"}, ADLAR);
        yayin::test::durak_ayarla({});
        resim_akisi::diger_denetci_ayarla({});
        QCOMPARE(duz(r["resimler"]),
                 duz(js("[{'kimlik': '" + resimler[0] + "', 'kod': 'K', 'revizyon': 'R01', 'dosya': 'K_R01.png', "
                        "'kaynak': 'klasor', 'sha256': '" + dosya::sha256(QByteArray("sağlam")) + "'}]")));
    }

    // An output whose report lists what it could not place (a picture or
    // attachment that changed after the gate) fails the publication with a
    // sentence naming the file and what is missing; everything written goes.
    void eksik_cikti_geri_alinir_data()
    {
        QTest::addColumn<QString>("tur");
        QTest::addColumn<QString>("dosya");
        QTest::newRow("PDF") << "pdf" << "Şartname.v2_R0_EN.pdf";
        QTest::newRow("Word") << "docx" << "Şartname.v2_R0_EN.docx";
    }
    void eksik_cikti_geri_alinir()
    {
        QFETCH(QString, tur);
        QFETCH(QString, dosya);
        Belge b = sartname();
        yayin::Yazicilar y = yazicilar();
        const auto eksikli = [tur](const yayin::Yazicilar::Yazici& asil) {
            return [asil, tur](const Belge& b, const QString& dil, const QString& hedef, const sozluk::Sozluk& s,
                               const yayin::PublicationRecord* kayit) {
                Deger r = asil(b, dil, hedef, s, kayit);
                if (dil == QLatin1String("en"))
                    r["bulunamayan"] = js("['K R01', 'kiris_hesap_raporu']");
                return r;
            };
        };
        (tur == QLatin1String("pdf") ? y.pdf : y.docx) = eksikli(tur == QLatin1String("pdf") ? y.pdf : y.docx);
        const auto h = ortak::hatasi<belge::BelgeHatasi>(
            [&] { yayin::yayimla(b, sz(), y, {"tr", "en"}, ADLAR, Deger(), true); });
        QVERIFY(h);
        QCOMPARE(h->ileti(), dosya + QStringLiteral(" yazılırken şu resim ya da ekler konamadı: K R01, "
                                                    "kiris_hesap_raporu. Dosyaları yayın denetiminden sonra "
                                                    "değişmiş ya da bozulmuş; düzeltip yeniden yayımlayın, bu yayın "
                                                    "geri alındı."));
        QVERIFY(b.yayinlar.empty());
        QCOMPARE(yayin_dosyalari(), QStringList());
        QVERIFY(Belge::ac(*b.yol).yayinlar.empty());
    }

    void cleanupTestCase()
    {
        QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/veri/karvo")).removeRecursively();
    }
};

QTEST_GUILESS_MAIN(YayimlaTest)
#include "test_yayin_yayimla.moc"
