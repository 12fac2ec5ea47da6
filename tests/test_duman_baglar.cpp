// Step 8 of the smoke test, the sibling links, run in process: its failures
// with their texts and what it always puts back, and a whole run whose files
// are then read by outside programs.
#include <QtTest>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>

#include "kurulum/duman.h"
#include "kurulum/duman_baglar.h"
#include "nv/belge.h"
#include "nv/berko_bag.h"
#include "nv/json.h"
#include "nv/karvo_bag.h"
#include "nv/kaynak.h"
#include "nv/metin.h"
#include "nv/sozluk_bag.h"
#include "nv/taslak.h"
#include "nv/vemko_bag.h"
#include "ornek/ornek.h"
#include "ortak.h"
#include "pdf/yazicilar.h"

using namespace nv;
using nv::json::Deger;
namespace duman = nv::kurulum::duman;

namespace {

// The paths come in as compile definitions, and each must expand to a string literal for
// QStringLiteral to accept it. The tests only copy from these folders and change the copies.
const QString BERKO_PAKET = QStringLiteral(NV_BERKO_PAKET);
const QString KARVO_PAKET = QStringLiteral(NV_KARVO_PAKET);

// A folder under veri/ next to the test program. It needs the application object to exist, since
// applicationDirPath() depends on it.
QString beside(const QString& klasor) { return QCoreApplication::applicationDirPath() + QStringLiteral("/veri/") + klasor; }

// The failure text of the step, or none when it passed.
std::optional<QString> hatasi(duman::Baglam& b, Deger* sonuc = nullptr)
{
    // Three outcomes share one return value: nothing for a pass, the bare text for a failed check,
    // and the text with a leading "!" for another std::exception. Tests rely on that mark to tell
    // the two kinds of failure apart. `sonuc` is written only on a pass.
    try {
        const Deger d = duman::baglar(b);
        if (sonuc)
            *sonuc = d;
    } catch (const duman::DenetimHatasi& h) {
        return h.metin();
    } catch (const std::exception& h) {
        return QStringLiteral("!") + QString::fromUtf8(h.what());
    }
    return std::nullopt;
}

QString program_ciktisi(const QString& program, const QStringList& arg, int* kod = nullptr)
{
    // Standard output and standard error are joined, output first, so a tool's complaint shows up
    // in the failure message. `kod` becomes -1 when the program crashed, which no check for 0 can
    // mistake for success.
    QProcess p;
    p.start(program, arg);
    p.waitForFinished(120000);
    if (kod)
        *kod = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

QString bosluksuz(const QString& s)
{
    // Works on whole code points, so a character outside the basic plane is not split into
    // surrogates. "3×400 V + N + PE" becomes "3×400V+N+PE", which makes a text search independent
    // of where pdftotext puts spaces and line breaks.
    QString o;
    for (const char32_t c : s.toUcs4())
        if (!metin::bosluk_mu(c))
            o += QString::fromUcs4(&c, 1);
    return o;
}

QStringList pdfler(const QString& kok)
{
    // Searches all subfolders. QDirIterator promises no order, hence the sort; a folder that does
    // not exist gives an empty list.
    QStringList l;
    QDirIterator it(kok, {QStringLiteral("*.pdf")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        l << it.next();
    l.sort();
    return l;
}

}  // namespace

// Each test builds its own context with baglam(), runs the step through hatasi() and checks with
// geri_kondu() that the global state is back. calisma_denetle() then reads the files of a whole
// run, whether it took place in this process or in an installed program.
class TestDumanBaglar : public QObject {
    Q_OBJECT

    QTemporaryDir kok;
    // Numbers the run folders: nv_duman_İĞŞ_1, then _2 and so on. They all live in `kok` until the
    // end, so without it a later test would find the files of an earlier one.
    int sayac = 0;

    // A fresh run folder, its record and the real writers.
    duman::Baglam baglam()
    {
        duman::Baglam b;
        // The Turkish letters are deliberate test data: every path of the run passes through a
        // folder name outside ASCII.
        b.gecici = kok.filePath(QString::fromUtf8("nv_duman_İĞŞ_%1").arg(++sayac));
        b.uyg = QCoreApplication::instance();
        b.yazicilar = pdf::yazicilar();
        if (!QDir().mkpath(b.gecici))
            qFatal("no run folder");
        return b;
    }

    static void paketi_kopyala(const QString& kaynak, const QString& klasor)
    {
        ortak::klasoru_kopyala(kaynak, beside(klasor));
    }

    void her_seyi_sifirla()
    {
        // Runs before and after each test, because these settings are global to the process and
        // would leak into the next one. The profile variable is set to an empty value, not
        // removed, and geri_kondu() depends on that difference.
        berko_bag::test::sifirla();
        berko_bag::test::bilesen_yolu(std::nullopt);
        karvo_bag::test::sifirla();
        sozluk_bag::test::derlenmis(std::nullopt);
        qputenv("TS_NUVEL_TS_PROFIL", QByteArray(""));
        kaynak::cikti_kaydi_ayarla(QString());
    }

    // What the step always puts back, however it ended.
    static void geri_kondu()
    {
        // qgetenv() gives an empty array for an unset variable too, so the comparison below cannot
        // tell "put back as empty" from "removed"; this check does. A failure here leaves only
        // this helper, and the calling test goes on although it is marked as failed.
        QVERIFY(qEnvironmentVariableIsSet("TS_NUVEL_TS_PROFIL"));
        QCOMPARE(qgetenv("TS_NUVEL_TS_PROFIL"), QByteArray());
        QCOMPARE(kaynak::cikti_kaydi_klasoru(), QString());
    }

    // The result of a whole run and the files it left in `gecici`, read by
    // outside programs.
    static void calisma_denetle(const QString& gecici, const Deger& ek)
    {
        // Takes nothing but the folder and the result, so it can also judge a run made by another
        // process.
        const QDir g(gecici);

        // The result, key by key.
        QCOMPARE(ortak::anahtarlar(ek), QStringList({"resim", "notlar", "sonuc_ozeti", "karvo", "tkb", "klasor_belgesi",
                                                     "sartname", "firma_taslagi", "pelko"}));
        QCOMPARE(ek["resim"], ortak::js("['eskimis', 'arsiv', 'kayit']"));
        QCOMPARE(ek["notlar"], Deger(1));
        QCOMPARE(ek["sonuc_ozeti"], ortak::js("['tamam', 'baska_rapor']"));
        QCOMPARE(ortak::duz(ek["karvo"]),
                 ortak::duz(ortak::js("{'kalan_risk': 2, 'teslim': ['BLG-2026-0112', 'BLG-2026-0113']}")));
        QCOMPARE(ek["klasor_belgesi"], Deger(4));
        QCOMPARE(ortak::duz(ek["sartname"]), ortak::duz(ortak::js("{'standartlar': 3, 'teklif_kalemleri': 2, 'teslim': 2}")));
        QCOMPARE(ortak::duz(ek["pelko"]),
                 ortak::duz(Deger{{"nesne", 5}, {"belge_kimligi", json::s(ornek::PK_KIMLIK)}}));
        QStringList tkb;
        for (QDirIterator it(g.filePath(QString::fromUtf8("Teslim İĞŞ")), {QStringLiteral("*.tkb.json")}, QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            tkb << it.next();
        // Must come before tkb[0] is used. The block count in the result is then compared with the
        // file itself, not with a fixed number.
        QCOMPARE(tkb.size(), 1);
        QCOMPARE(ek["tkb"], Deger(json::oku(ortak::dosya_oku(tkb[0])).at("bloklar").size()));
        const QDir taslaklar(g.filePath(QString::fromUtf8("Firma taslakları İĞŞ")));
        const QStringList f = taslaklar.entryList({QStringLiteral("f_*.json")}, QDir::Files);
        QCOMPARE(f.size(), 1);
        QCOMPARE(ek["firma_taslagi"], Deger(json::oku(ortak::dosya_oku(taslaklar.filePath(f[0]))).at("bloklar").size()));

        // The files written for the sources: compact, no final line end; the
        // register two LF-ended lines.
        const QList<QByteArray> satirlar =
            ortak::dosya_oku(g.filePath(QString::fromUtf8("REVİZYON KAYDI/ciktilar.jsonl"))).split('\n');
        // Two lines that both end in LF split into three parts, the last one empty. A missing
        // final line end would give two parts, an extra one four.
        QCOMPARE(satirlar.size(), 3);
        QVERIFY(satirlar[2].isEmpty());
        for (int i = 0; i < 2; ++i) {
            QVERIFY(!satirlar[i].contains('\r'));
            QCOMPARE(ortak::anahtarlar(json::oku(satirlar[i])), QStringList({"tur", "kod", "rev", "cikti", "yol", "durum"}));
        }
        const QString fikir = g.filePath(QString::fromUtf8("Fikir defteri İĞŞ/2026-11-22_şişe-İĞŞ"));
        for (const QString& y : {g.filePath(QString::fromUtf8("profil İĞŞ.json")), fikir + QStringLiteral("/devir/nuvel.json")}) {
            const QByteArray icerik = ortak::dosya_oku(y);
            // Parsing the file and writing it out compactly must give the same bytes, so
            // indentation, a stray space or a final line end would fail here.
            QCOMPARE(icerik, ortak::duz(json::oku(icerik)).toUtf8());
        }
        QVERIFY(!QFileInfo::exists(g.filePath(QString::fromUtf8("kaynaklar/şasi_sonuc.json"))));
        const belge::Belge sartname = belge::Belge::ac(fikir + QString::fromUtf8("/nuvel/Şişe doldurma.tnvl"));
        QCOMPARE(sartname.tur, QStringLiteral("teknik_sartname"));
        QCOMPARE(sartname.orvik_fikri, QString::fromUtf8("2026-11-22_şişe-İĞŞ"));

        // Every PDF written passes qpdf's check.
        QStringList kontrol{g.filePath(QString::fromUtf8("Bağlar_TR.pdf")), g.filePath(QString::fromUtf8("Pelko/Şema İĞŞ.pdf"))};
        // Only PDFs below a "yayin" folder join the list; others in these two folders are left
        // out.
        for (const QString& klasor : {QString::fromUtf8("Teslim İĞŞ"), QString::fromUtf8("Devreye alma İĞŞ")})
            for (const QString& y : pdfler(g.filePath(klasor)))
                if (y.contains(QStringLiteral("/yayin/")))
                    kontrol << y;
        // The two fixed paths count for two, so at least four published PDFs must have been found.
        // Without this, empty folders would leave the loop below with little to check and still
        // pass.
        QVERIFY(kontrol.size() >= 6);
        for (const QString& y : kontrol) {
            int kod = 0;
            // qpdf also exits with a nonzero code for mere warnings, so a file that it can read
            // but complains about fails as well.
            const QString c = program_ciktisi(QStringLiteral("qpdf"), {QStringLiteral("--check"), y}, &kod);
            QVERIFY2(kod == 0, qPrintable(y + QLatin1Char('\n') + c));
        }
        const QString resimler = program_ciktisi(QStringLiteral("pdfimages"), {QStringLiteral("-list"), kontrol[0]});
        // Looks for a table row such as "1 0 image 160 90": page, number, type, width, height.
        // kontrol[0] is Bağlar_TR.pdf, so the order of that list matters.
        QVERIFY2(QRegularExpression(QStringLiteral("\\n\\s*\\d+\\s+\\d+\\s+image\\s+160\\s+90\\s")).match(resimler).hasMatch(),
                 qPrintable(resimler));

        // The delivered files against the delivery's digests, by sha256sum.
        QStringList tbt;
        for (QDirIterator it(g.filePath(QString::fromUtf8("Teslim İĞŞ")), {QStringLiteral("*.tbt.json")}, QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            tbt << it.next();
        QCOMPARE(tbt.size(), 1);
        const Deger teslim = json::oku(ortak::dosya_oku(tbt[0]));
        QCOMPARE(teslim.at("dosyalar").size(), size_t(2));
        for (const Deger& d : teslim.at("dosyalar")) {
            // The names in the delivery record are taken relative to the folder of the record.
            const QString y = QFileInfo(tbt[0]).dir().filePath(json::q(d.at("ad").get<std::string>()));
            const QString c = program_ciktisi(QStringLiteral("sha256sum"), {y});
            // sha256sum prints the digest, then spaces and the name; section 0 keeps the digest.
            // If the file is missing, the output is an error text and the comparison fails.
            QCOMPARE(c.section(QLatin1Char(' '), 0, 0), json::q(d.at("sha256").get<std::string>()));
        }

        // The commissioning report: its Turkish PDF as text, its saved rows.
        const QStringList devreye = pdfler(g.filePath(QString::fromUtf8("Devreye alma İĞŞ/yayin")));
        QString tr;
        for (const QString& y : devreye)
            if (y.endsWith(QStringLiteral("_TR.pdf")))
                tr = y;
        // `tr` stays empty when no name ends in _TR.pdf; the message then lists the PDFs that were
        // found.
        QVERIFY2(!tr.isEmpty(), qPrintable(devreye.join(QLatin1Char('\n'))));
        const QString metin = bosluksuz(program_ciktisi(QStringLiteral("pdftotext"), {tr, QStringLiteral("-")}));
        // The searched texts are written without spaces because bosluksuz() has removed them from
        // the page text.
        for (const char* aranan : {"3×400V+N+PE", "-X6:1", "0,08Ω"})
            QVERIFY2(metin.contains(QString::fromUtf8(aranan)), aranan);
        QStringList raporlar = QDir(g.filePath(QString::fromUtf8("Devreye alma İĞŞ"))).entryList({"*.tnvl"}, QDir::Files);
        QCOMPARE(raporlar.size(), 1);
        belge::Belge rapor =
            belge::Belge::ac(g.filePath(QString::fromUtf8("Devreye alma İĞŞ/") + raporlar[0]));
        const Deger* nesneler = rapor.pelko_blogu(QStringLiteral("nesneler"));
        QVERIFY(nesneler);
        QCOMPARE(nesneler->at("satirlar").size(), size_t(5));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(kok.isValid());
        // These variables send logs, program data, drafts and settings into the temporary folder,
        // away from the user's own. They are set once here and hold for every test; the per-test
        // reset does not touch them.
        qputenv("TS_NUVEL_AILE", QByteArray(NV_AILE_PAKET));
        qputenv("TS_NUVEL_GUNLUK", QFile::encodeName(kok.filePath(QStringLiteral("gunluk"))));
        qputenv("TS_NUVEL_PROGRAMDATA", QFile::encodeName(kok.filePath(QStringLiteral("programdata"))));
        qputenv("TS_NUVEL_TASLAK", QFile::encodeName(kok.filePath(QStringLiteral("taslaklar"))));
        // Nothing in these tests creates berko_yok or karvo_yok; the package copies they work with
        // are those next to the program.
        qputenv("TS_NUVEL_BERKO", QFile::encodeName(kok.filePath(QStringLiteral("berko_yok"))));
        qputenv("TS_NUVEL_KARVO", QFile::encodeName(kok.filePath(QStringLiteral("karvo_yok"))));
        QVERIFY(QDir().mkpath(kok.filePath(QStringLiteral("xdg"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(kok.filePath(QStringLiteral("xdg"))));
        sozluk_bag::test::sifirla();
        ortak::klasoru_kopyala(QStringLiteral(NV_PAKET_TASLAKLAR), taslak::KLASOR());
        paketi_kopyala(BERKO_PAKET, QStringLiteral("berko"));
        paketi_kopyala(KARVO_PAKET, QStringLiteral("karvo"));
    }

    void init() { her_seyi_sifirla(); }
    void cleanup()
    {
        her_seyi_sifirla();
        // Some tests rewrite or delete berko/KAYNAK.txt, so the package is copied afresh. This
        // also happens after a failed test, since Qt Test calls cleanup() then too.
        paketi_kopyala(BERKO_PAKET, QStringLiteral("berko"));
    }

    // Failures of the first stretch, which needs no sample document.
    void ilk_bolum_hatalari_data()
    {
        // `durum` selects the branch that prepares the fault. Two rows leave `beklenen` empty:
        // "ad_eksik" fills it in at run time, and "satir_yok" is judged by the form of the message
        // instead.
        QTest::addColumn<QString>("durum");
        QTest::addColumn<QString>("beklenen");
        QTest::addColumn<bool>("profil");  // whether the test profile was written
        QTest::newRow("başka klasör") << "baska" << QString::fromUtf8("/başka/klasör İĞŞ") << true;
        QTest::newRow("resim bulunamadı") << "pdf" << QString::fromUtf8("[\"ÖRNEK-DLD-200 R01\"]") << true;
        QTest::newRow("kayit_yeri özeti farklı") << "ozet" << QString::fromUtf8("kayit_yeri kopyası bozuk") << false;
        QTest::newRow("özet listesinde satır yok") << "satir_yok" << QString() << false;
        QTest::newRow("kayit_yeri adı eksik") << "ad_eksik" << QString() << false;
    }
    void ilk_bolum_hatalari()
    {
        QFETCH(QString, durum);
        QFETCH(QString, beklenen);
        QFETCH(bool, profil);
        duman::Baglam b = baglam();
        const QString liste = beside(QStringLiteral("berko/KAYNAK.txt"));
        if (durum == QStringLiteral("baska")) {
            berko_bag::test::bilesen_yolu(QStringLiteral(NV_BERKO_BASKA));
        } else if (durum == QStringLiteral("pdf")) {
            // Replaces the PDF writer in this context only. It writes no file and just reports one
            // missing image; the expected failure text is that array as compact JSON.
            b.yazicilar.pdf = [](const belge::Belge&, const QString&, const QString&, const sozluk::Sozluk&,
                                 const yayin::PublicationRecord*) {
                return Deger{{"bulunamayan", Deger::array({"ÖRNEK-DLD-200 R01"})}};
            };
        } else if (durum == QStringLiteral("ozet")) {
            sozluk_bag::test::derlenmis(true);
            // 64 hex digits are the right length for a SHA-256, so the line is well formed and
            // only its value differs from the copy's digest.
            ortak::dosya_yaz(liste, "kayit_yeri.so sha256 " + QByteArray(64, 'a') + "\n");
        } else if (durum == QStringLiteral("satir_yok")) {
            sozluk_bag::test::derlenmis(true);
            // The component is named, but only in a remark without a digest. This is the case of
            // an absent entry, as opposed to a wrong one.
            ortak::dosya_yaz(liste, "# kayit_yeri: özet yazılmamış\n");
        } else {
            berko_bag::test::bilesen_yolu(QStringLiteral(NV_BERKO_EKSIK));
            // The expected text is a path that depends on where the component lies, so it is asked
            // for only after the override is in place.
            beklenen = berko_bag::yol();
        }
        const std::optional<QString> h = hatasi(b);
        QVERIFY(h);
        if (durum == QStringLiteral("satir_yok")) {
            // The leading "!" shows an exception other than a failed check, and the second
            // condition makes sure that a missing line is not reported as a corrupt copy.
            QVERIFY2(h->startsWith(QLatin1Char('!')) && !h->contains(QString::fromUtf8(" kopyası bozuk")), qPrintable(*h));
        } else {
            QCOMPARE(*h, beklenen);
        }
        // Shows how far the step got: the profile exists in the first two cases, while the other
        // three stop before it is written.
        QCOMPARE(QFileInfo::exists(QDir(b.gecici).filePath(QString::fromUtf8("profil İĞŞ.json"))), profil);
        geri_kondu();
        if (durum == QStringLiteral("pdf")) {
            // The register was still on while the writer ran: the states are
            // those of the register, and the saved document keeps its R00 link.
            const belge::Belge d = belge::Belge::ac(QDir(b.gecici).filePath(QString::fromUtf8("Bağlar İĞŞ.tnvl")));
            // The writer above named R01 as missing, yet the saved link must still say R00.
            QCOMPARE(d.bloklar[0].at("baglar").at(0).at("revizyon"), Deger("R00"));
            QVERIFY(d.bilerek.empty());
        }
    }

    // An existing register folder is not taken over.
    void kayit_klasoru_zaten_var()
    {
        duman::Baglam b = baglam();
        // The folder has to exist before the step starts. The failure must be of the "!" kind and
        // name the folder.
        QVERIFY(QDir(b.gecici).mkdir(QString::fromUtf8("REVİZYON KAYDI")));
        const std::optional<QString> h = hatasi(b);
        QVERIFY(h && h->startsWith(QLatin1Char('!')));
        QVERIFY2(h->contains(QString::fromUtf8("REVİZYON KAYDI")), qPrintable(*h));
        geri_kondu();
    }

    // A whole run in a development build (no digest list anywhere), then the
    // files it left read by outside programs.
    void tam_calisma()
    {
        QFile::remove(beside(QStringLiteral("berko/KAYNAK.txt")));
        QFile::remove(beside(QStringLiteral("karvo/KAYNAK.txt")));
        sozluk_bag::test::derlenmis(false);
        duman::Baglam b = baglam();
        // The document and the publication material must be in place before hatasi() runs the
        // step.
        b.s.belge_koy(ornek::belge(b.gecici));
        ornek::yayinlik(b.gecici);
        Deger ek;
        const std::optional<QString> h = hatasi(b, &ek);
        // The message is built even when the check passes, and reading an empty optional is
        // undefined, hence the condition.
        QVERIFY2(!h, h ? qPrintable(*h) : "");
        geri_kondu();
        // cleanup() restores only the berko package, so the karvo list removed above is put back
        // here.
        paketi_kopyala(KARVO_PAKET, QStringLiteral("karvo"));
        calisma_denetle(b.gecici, ek);
    }

    // The same run inside the installed packaged program (NV_DUMAN_KURULUM:
    // the prefix of a `cmake --install` of a packaged build), its step 8 and
    // the files of its run folder.
    void kurulu_calisma()
    {
        const QString onek = qEnvironmentVariable("NV_DUMAN_KURULUM");
        if (onek.isEmpty())
            QSKIP("NV_DUMAN_KURULUM (the prefix of an installed packaged copy) is not set");
        QTemporaryDir yer;
        QVERIFY(yer.isValid());
        const QString tmp = yer.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(tmp));
        // A copy of this process's environment, including the variables set in initTestCase().
        // Only HOME, the settings folder and the temporary folder are changed, so that the run
        // folder can be found under `tmp` afterwards.
        QProcessEnvironment ortam = QProcessEnvironment::systemEnvironment();
        ortam.insert(QStringLiteral("HOME"), yer.path());
        ortam.insert(QStringLiteral("XDG_CONFIG_HOME"), yer.path());
        ortam.insert(QStringLiteral("TMPDIR"), tmp);
        QProcess p;
        p.setProcessEnvironment(ortam);
        p.start(QDir(onek).filePath(QStringLiteral("tessal_nuvel")),
                {QStringLiteral("--duman"), yer.filePath(QStringLiteral("rapor.json"))});
        QVERIFY(p.waitForFinished(600000));
        const Deger rapor = json::oku(ortak::dosya_oku(yer.filePath(QStringLiteral("rapor.json"))));
        // The index counts from zero, so 7 is the eighth step. The name check below catches a
        // shift in the order of the steps.
        const Deger& adim = rapor.at("adimlar").at(7);
        QCOMPARE(adim.at("ad"), Deger("bağlar"));
        QVERIFY2(adim.at("tamam") == true, qPrintable(ortak::duz(adim)));
        const QStringList klasorler = QDir(tmp).entryList({QStringLiteral("nv_duman_*")}, QDir::Dirs);
        // The program must leave exactly one run folder behind. It lies inside `yer`, which is
        // deleted when this test returns, so its files are checked before that.
        QCOMPARE(klasorler.size(), 1);
        calisma_denetle(QDir(tmp).filePath(klasorler[0]), adim.at("ek"));
    }

    // A document directly in the run folder that does not open fails the
    // folder state with every file and its problem, in Turkish order.
    void bozuk_belge()
    {
        QFile::remove(beside(QStringLiteral("berko/KAYNAK.txt")));
        sozluk_bag::test::derlenmis(false);
        duman::Baglam b = baglam();
        b.s.belge_koy(ornek::belge(b.gecici));
        ortak::dosya_yaz(QDir(b.gecici).filePath(QStringLiteral("Bozuk.tnvl")), "bu bir belge değil");
        const std::optional<QString> h = hatasi(b);
        // No "!" here: this must be a failed check, whose text is a JSON list of [file name,
        // problem] pairs.
        QVERIFY(h && !h->startsWith(QLatin1Char('!')));
        const Deger ciftler = json::oku(h->toUtf8());
        QStringList adlar;
        for (const Deger& c : ciftler) {
            adlar << json::q(c.at(0).get<std::string>());
            const bool bozuk = adlar.last() == QStringLiteral("Bozuk.tnvl");
            // The problem text must be filled for Bozuk.tnvl and empty for the sound documents,
            // which are listed as well.
            QCOMPARE(json::q(c.at(1).get<std::string>()).isEmpty(), !bozuk);
        }
        // In Turkish Ö is a letter of its own after O, so "Ortak" comes before "Örnek".
        QCOMPARE(adlar, QStringList({QString::fromUtf8("Bağlar İĞŞ.tnvl"), QStringLiteral("Bozuk.tnvl"),
                                     QString::fromUtf8("Ortak İĞŞ.tnvl"), QString::fromUtf8("Örnek Kılavuz İĞŞ.tnvl")}));
        geri_kondu();
    }
};

// Supplies main() with the application object that baglam() and beside() use. The .moc include
// below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestDumanBaglar)
#include "test_duman_baglar.moc"
