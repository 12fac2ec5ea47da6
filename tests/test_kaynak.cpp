// Output register, source folder, image and attachment finding.
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "nv/belge.h"
#include "nv/kaynak.h"
#include "ortak.h"

using nv::belge::Belge;
using nv::json::Deger;
namespace kaynak = nv::kaynak;
using ortak::js;

namespace {

// Writes small registers, images and attachments to temporary folders and checks which file, state
// and current revision nv::kaynak reports for a link. Free helpers build register lines and links
// as JSON and read back the fields of a result. Slots that need files take a fresh folder from
// yeni_klasor, write ciktilar.jsonl where a register matters, announce its folder through
// cikti_kaydi_ayarla and pass a document from belge_in. That register setting outlives a single
// call, so cleanup clears it after every run. The pure functions for codes, revision numbers and
// candidate names are checked with data rows alone.
QByteArray satir(const char* rev, const char* durum, const QString& yol = {}, const char* cikti = "jpg",
                 const char* kod = "K")
{
    Deger d = Deger::object();
    d["tur"] = "cikti";
    d["kod"] = kod;
    d["cikti"] = cikti;
    d["rev"] = rev;
    d["durum"] = durum;
    d["yol"] = nv::json::s(yol);
    // The newline ends the line, so several results can be joined with + into a whole register;
    // kayit_okuma trims it off where it needs another line ending.
    return QByteArray::fromStdString(d.dump()) + '\n';
}

// The revision goes into the link exactly as given, so tests can pass "", "r0" or a lower-case
// code and leave the normalising to the code under test.
Deger resim_bagi(const char* kod, const char* rev)
{
    Deger b = Deger::object();
    b["tur"] = "parca";
    b["kod"] = kod;
    b["revizyon"] = rev;
    return b;
}

// An attachment link carries only the name to look for; ek_bul has to turn it into a path in the
// source folder.
Deger rapor_bagi(const QString& ad)
{
    Deger b = Deger::object();
    b["tur"] = "rapor";
    b["dosya_kimligi"] = nv::json::s(ad);
    return b;
}

QString durum(const Deger& c) { return nv::json::q(c["durum"].get<std::string>()); }
// There is no null check here as in yol: a result without a newer revision is expected to hold an
// empty string, which tests compare with QString().
QString guncel(const Deger& c) { return nv::json::q(c["guncel"].get<std::string>()); }
// A null path becomes the visible text "<null>", so a comparison can tell it from an empty path
// and from a real one.
QString yol(const Deger& c) { return c["yol"].is_null() ? QStringLiteral("<null>") : nv::json::q(c["yol"].get<std::string>()); }

}  // namespace

// Qt Test runs the private slots one by one on a single object. A slot whose name ends in _data
// fills the table for the slot named before the suffix, which then runs once per row.
class TestKaynak : public QObject {
    Q_OBJECT

    QTemporaryDir gecici;
    // Counted up before use, so the first folder is "1" and every data row gets its own. Without
    // it a file left by an earlier row could be found by a later one.
    int sayac = 0;

    // A fresh folder holding a document folder "belge" with its source folder
    // "kaynaklar", and a register folder "kayit".
    QString yeni_klasor()
    {
        const QString k = gecici.filePath(QString::number(++sayac));
        QDir().mkpath(k + QStringLiteral("/belge/kaynaklar"));
        // The register folder lies beside the document's folder, not in it, so the path of a
        // result shows whether the register or the source folder supplied the file.
        QDir().mkpath(k + QStringLiteral("/kayit"));
        return k;
    }
    static Belge belge_in(const QString& k)
    {
        // Only the path is set and b.tnvl is not created here; the source folder is worked out
        // from the path, giving k/belge/kaynaklar while kaynak_klasoru is empty.
        Belge b;
        b.yol = k + QStringLiteral("/belge/b.tnvl");
        return b;
    }

private slots:
    // Qt Test calls this after every test function and every data row, even a failed one, so no
    // test inherits the register folder of the one before.
    void cleanup() { kaynak::cikti_kaydi_ayarla(std::nullopt); }

    // Both functions trim and upper-case. They part only at revision zero: "r0" stays "R0" as a
    // code but becomes "R00" as a revision, and an empty text becomes "R00" only as a revision.
    // Other numbers are not padded, so "R1" does not turn into "R01".
    void kod_ve_revizyon_data()
    {
        QTest::addColumn<QString>("girdi");
        QTest::addColumn<QString>("kod");
        QTest::addColumn<QString>("rev");
        QTest::newRow("boş") << QString() << QString() << "R00";
        QTest::newRow("r0") << "r0" << "R0" << "R00";
        QTest::newRow("kırpılır") << " R00 " << "R00" << "R00";
        QTest::newRow("r00") << "r00" << "R00" << "R00";
        QTest::newRow("R1") << "R1" << "R1" << "R1";
        QTest::newRow("A") << "a" << "A" << "A";
        // Upper-casing may lengthen the text: ß becomes SS, so six letters turn into seven.
        QTest::newRow("ß") << "straße" << "STRASSE" << "STRASSE";
        QTest::newRow("ilk") << "ilk-1" << "ILK-1" << "ILK-1";
        // Both i and ı become a plain I, so "ilk-1" and "ılk-1" name the same code, while a dotted
        // İ is kept and names a different one.
        QTest::newRow("ı") << "ılk-1" << "ILK-1" << "ILK-1";
        QTest::newRow("İLK") << "İLK-1" << "İLK-1" << "İLK-1";
        QTest::newRow("çark") << "\t çark-1 \u00a0" << "ÇARK-1" << "ÇARK-1";
    }
    void kod_ve_revizyon()
    {
        QFETCH(QString, girdi);
        QFETCH(QString, kod);
        QFETCH(QString, rev);
        QCOMPARE(kaynak::_kod(girdi), kod);
        QCOMPARE(kaynak::_rev(girdi), rev);
    }

    // A number needs R followed by ASCII digits to the end; leading zeros do not count, so "R010"
    // is 10. Everything else gives -1, including a lone "R", a trailing letter and a digit from
    // another script.
    void rev_no_data()
    {
        QTest::addColumn<QString>("r");
        QTest::addColumn<qint64>("no");
        QTest::newRow("R00") << "R00" << qint64(0);
        QTest::newRow("R07") << "R07" << qint64(7);
        QTest::newRow("R1") << "R1" << qint64(1);
        QTest::newRow("R010") << "R010" << qint64(10);
        QTest::newRow("A") << "A" << qint64(-1);
        QTest::newRow("R") << "R" << qint64(-1);
        QTest::newRow("R1A") << "R1A" << qint64(-1);
        QTest::newRow("Arapça rakam") << QString::fromUtf8("R\u0661") << qint64(-1);
        // A number too large for qint64 is held at the maximum. Were it treated as a failed
        // conversion, it would fall to -1 and rank below R00.
        QTest::newRow("çok büyük") << "R99999999999999999999999" << std::numeric_limits<qint64>::max();
    }
    void rev_no()
    {
        QFETCH(QString, r);
        QFETCH(qint64, no);
        QCOMPARE(kaynak::_rev_no(r), no);
    }

    // Names come without extension, in the order they are tried. A zero or empty revision also
    // allows the bare code, since a first issue may be stored as plain "K".
    void aday_adlar_data()
    {
        QTest::addColumn<QString>("rev");
        QTest::addColumn<QStringList>("adlar");
        QTest::newRow("R01") << "R01" << QStringList{"K_R01"};
        QTest::newRow("R00") << "R00" << QStringList{"K_R00", "K"};
        // The revision is recognised as zero, yet the suffix keeps the caller's spelling: "K_r0",
        // not "K_R00".
        QTest::newRow("r0") << "r0" << QStringList{"K_r0", "K"};
        QTest::newRow("boş") << "" << QStringList{"K"};
        QTest::newRow("null") << QString() << QStringList{"K"};
        QTest::newRow("R1") << "R1" << QStringList{"K_R1"};
        // Nothing is trimmed here, unlike in _rev: with the leading space the text no longer
        // counts as zero, so the bare "K" is not offered.
        QTest::newRow("boşluklu") << " R00" << QStringList{"K_ R00"};
    }
    void aday_adlar()
    {
        QFETCH(QString, rev);
        QFETCH(QStringList, adlar);
        QCOMPARE(kaynak::aday_adlar(QStringLiteral("K"), rev), adlar);
    }

    void kayit_durumu_data()
    {
        QTest::addColumn<QStringList>("satirlar");
        QTest::addColumn<QString>("istenen");
        QTest::addColumn<int>("son");  // index of the expected line, -1 none
        QTest::addColumn<QString>("guncel");
        // Each row writes a register group as "revision state" pairs separated by semicolons,
        // oldest line first; the position in that list is the index used in the "son" column.
        const auto l = [](const char* s) { return QString::fromUtf8(s).split(QLatin1Char(';')); };
        QTest::newRow("tek") << l("R00 uretildi") << "R00" << 0 << "R00";
        QTest::newRow("arşivlenen") << l("R00 uretildi;R01 uretildi;R00 arsivlendi") << "R00" << 2 << "R01";
        QTest::newRow("yenisi") << l("R00 uretildi;R01 uretildi;R00 arsivlendi") << "R01" << 1 << "R01";
        // The last line of a revision decides: produced, archived and produced again counts as
        // current.
        QTest::newRow("yenilenen") << l("R01 uretildi;R01 arsivlendi;R01 uretildi") << "R01" << 2 << "R01";
        QTest::newRow("hepsi arşivde") << l("R01 uretildi;R01 arsivlendi") << "R01" << 1 << "";
        // "A" has no number and ranks as -1, below the 0 of R00, so R00 is current whatever the
        // order of the lines.
        QTest::newRow("A R00'ın altında") << l("A uretildi;R00 uretildi") << "A" << 0 << "R00";
        QTest::newRow("eşit sıra, sonraki") << l("R01 uretildi;R1 uretildi") << "R01" << 0 << "R1";
        QTest::newRow("eşit sıra, ters") << l("R1 uretildi;R01 uretildi") << "R1" << 0 << "R01";
        QTest::newRow("yok") << l("R00 uretildi") << "R02" << -1 << "R00";
        // Revisions compare as numbers, and R10 stands first here so that a plain "last line wins"
        // would fail. The request "r9" matches nothing, because R9 is not R09.
        QTest::newRow("R10 > R09") << l("R10 uretildi;R09 uretildi") << "r9" << -1 << "R10";
        QTest::newRow("ilk yazımları") << l("_ uretildi;R0 arsivlendi") << "r00" << 1 << "";
        // A line with an unknown state is still returned for its revision, but it cannot make that
        // revision current.
        QTest::newRow("bilinmeyen durum") << l("R00 uretildi;R01 bozuk") << "R01" << 1 << "R00";
    }
    void kayit_durumu()
    {
        QFETCH(QStringList, satirlar);
        QFETCH(QString, istenen);
        QFETCH(int, son);
        QFETCH(QString, guncel);
        std::vector<Deger> grup;
        for (const QString& s : satirlar) {
            const QStringList p = s.split(QLatin1Char(' '));
            Deger d = Deger::object();
            d["tur"] = "cikti";
            // An underscore leaves the key out altogether, to imitate a register line without a
            // revision.
            if (p[0] != QLatin1String("_"))
                d["rev"] = nv::json::s(p[0]);
            d["durum"] = nv::json::s(p[1]);
            // Read before the push, the size equals the line's own index; it travels in the object
            // so the test can tell which line came back.
            d["sira"] = grup.size();
            grup.push_back(d);
        }
        const auto [satir, g] = kaynak::_kayit_durumu(grup, istenen);
        QCOMPARE(g, guncel);
        if (son < 0)
            QVERIFY(!satir);
        else {
            QVERIFY(satir);
            QCOMPARE(satir->value("sira", -1), son);
        }
    }

    void ayar()
    {
        kaynak::cikti_kaydi_ayarla(QStringLiteral("  /a/b \t"));
        QCOMPARE(kaynak::cikti_kaydi_klasoru(), QStringLiteral("/a/b"));
        // U+3000 is a wide space, and it is trimmed like the others. A blank setting counts as no
        // folder, and reading then yields an empty index instead of a null pointer.
        kaynak::cikti_kaydi_ayarla(QStringLiteral(" \u3000 "));
        QCOMPARE(kaynak::cikti_kaydi_klasoru(), QString());
        QVERIFY(kaynak::kayit_oku()->empty());
        kaynak::cikti_kaydi_ayarla(std::nullopt);
        QCOMPARE(kaynak::cikti_kaydi_klasoru(), QString());
    }

    void kayit_okuma()
    {
        const QString k = yeni_klasor() + QStringLiteral("/kayit");
        const QString dosya = k + QStringLiteral("/ciktilar.jsonl");
        // A byte order mark opens the content; if it were not skipped, the first line would fail
        // to parse and the K/jpg group would be missing.
        QByteArray icerik = "\xEF\xBB\xBF";
        icerik += satir("R00", "uretildi").trimmed() + "\r\n";
        icerik += "\n   \n[1, 2]\n";
        // A numeric revision makes the whole line drop out. Of the three K/pdf lines that follow
        // one another here, only the null and the "R01" ones remain, hence the expected group size
        // of 2.
        icerik += "{\"tur\":\"cikti\",\"kod\":\"K\",\"cikti\":\"pdf\",\"rev\":5,\"durum\":\"uretildi\"}\n";
        // This line and the next end in a lone carriage return, so that must count as a line end
        // too, or the objects would run together into one unparsable line.
        icerik += "{\"tur\":\"cikti\",\"kod\":\"K\",\"cikti\":\"pdf\",\"rev\":null,\"durum\":\"uretildi\"}\r";
        icerik += "{\"tur\":\"cikti\",\"kod\":\"K\",\"cikti\":\"pdf\",\"rev\":\"R01\",\"not\":\"\xFF\xFE\"}\r";
        icerik += "{\"tur\":\"baska\",\"kod\":\"K\",\"cikti\":\"pdf\"}\n";
        icerik += "{\"tur\":\"cikti\",\"kod\":7,\"cikti\":\"pdf\"}\n";
        icerik += "{\"tur\":\"cikti\",\"kod\":\"\",\"cikti\":\"pdf\"}\n";
        icerik += "{\"tur\":\"cikti\",\"kod\":\"K\",\"cikti\":\"\"}\n";
        // The code is trimmed and upper-cased before grouping but the output type is not: this
        // line lands in K/PDF, apart from K/pdf. With K/jpg and ÇARK-1/jpg that makes the four
        // groups.
        icerik += "{\"tur\":\"cikti\",\"kod\":\" k \",\"cikti\":\"PDF\"}\n";
        icerik += "{\"tur\":\"cikti\",\"kod\":\"çark-1\",\"cikti\":\"jpg\"}\n";
        icerik += "{\"tur\":\"cikti\",\"kod\":\"ÇARK-1\",\"cikti\":\"jpg\"}\n";
        icerik += "{\"tur\":\"cikti\",\"kod\":\"K\",\"cik";  // torn last line
        ortak::dosya_yaz(dosya, icerik);

        const auto dizin = kaynak::kayit_oku(k);
        QCOMPARE(dizin->size(), size_t(4));
        // Returns an empty list for an absent group, so a missing key shows up as a wrong size
        // rather than as an exception.
        const auto grup = [&](const char* kod, const char* cikti) {
            const auto it = dizin->find(qMakePair(QString::fromUtf8(kod), QString::fromUtf8(cikti)));
            return it == dizin->end() ? std::vector<Deger>() : it->second;
        };
        QCOMPARE(grup("K", "jpg").size(), size_t(1));
        const auto pdf = grup("K", "pdf");
        QCOMPARE(pdf.size(), size_t(2));
        QVERIFY(pdf[0]["rev"].is_null());
        QCOMPARE(nv::json::q(pdf[1]["not"].get<std::string>()), QStringLiteral("\uFFFD\uFFFD"));
        QCOMPARE(grup("K", "PDF").size(), size_t(1));
        QCOMPARE(grup("ÇARK-1", "jpg").size(), size_t(2));

        // Unchanged: the same object; kept while another folder is stored.
        kaynak::cikti_kaydi_ayarla(k);
        QCOMPARE(kaynak::kayit_oku().get(), dizin.get());
        QCOMPARE(kaynak::kayit_oku(k).get(), dizin.get());
        // An empty folder passed explicitly means no register. It does not fall back to the stored
        // setting, which still points to k at this point.
        QVERIFY(kaynak::kayit_oku(QString())->empty());

        // An appended line shows at the next read.
        QFile f(dosya);
        QVERIFY(f.open(QIODevice::Append));
        // The leading newline closes the torn last line; without it the new object would be glued
        // to the fragment and lost with it.
        f.write("\n" + satir("R01", "uretildi", {}, "jpg"));
        f.close();
        const auto yeni = kaynak::kayit_oku();
        QVERIFY(yeni.get() != dizin.get());
        QCOMPARE(yeni->at(qMakePair(QStringLiteral("K"), QStringLiteral("jpg"))).size(), size_t(2));
        // The index handed out earlier keeps its single line: a change in the file yields a new
        // object, and callers holding the old one see no change under them.
        QCOMPARE(dizin->at(qMakePair(QStringLiteral("K"), QStringLiteral("jpg"))).size(), size_t(1));

        // Deleted: an empty index, not the cached one.
        QVERIFY(QFile::remove(dosya));
        QVERIFY(kaynak::kayit_oku()->empty());
        // A folder of the register's name.
        QVERIFY(QDir(k).mkdir(QStringLiteral("ciktilar.jsonl")));
        QVERIFY(kaynak::kayit_oku()->empty());
        QVERIFY(kaynak::kayit_oku(k + QStringLiteral("/yok"))->empty());
    }

    void klasor_data()
    {
        QTest::addColumn<QString>("ayar");
        QTest::addColumn<bool>("dosyali");
        QTest::addColumn<QString>("beklenen");  // "@" the document's folder, "." the working folder
        QTest::newRow("boş") << "" << true << "@/kaynaklar";
        QTest::newRow("göreli") << "resimler/x" << true << "@/resimler/x";
        QTest::newRow("mutlak") << "/mnt/çizimler" << true << "/mnt/çizimler";
        QTest::newRow("dosyasız") << "" << false << "./kaynaklar";
    }
    void klasor()
    {
        QFETCH(QString, ayar);
        QFETCH(bool, dosyali);
        QFETCH(QString, beklenen);
        Belge b;
        b.kaynak_klasoru = ayar;
        if (dosyali)
            b.yol = QStringLiteral("/belgeler/b.tnvl");
        // Turns the shorthand of the table into real paths: "@/kaynaklar" becomes
        // "/belgeler/kaynaklar", and a leading dot is replaced by the working folder. An absolute
        // expectation passes through untouched.
        beklenen.replace(QLatin1Char('@'), QStringLiteral("/belgeler"));
        if (beklenen.startsWith(QLatin1Char('.')))
            beklenen = QDir::currentPath() + beklenen.mid(1);
        QCOMPARE(kaynak::klasor(b), beklenen);
    }

    void resim_senaryosu()
    {
        const QString k = yeni_klasor();
        const QString kayit = k + QStringLiteral("/kayit");
        const QString kaynaklar = k + QStringLiteral("/belge/kaynaklar");
        const QString r00 = kayit + QStringLiteral("/K.jpg"), r01 = kayit + QStringLiteral("/K_R01.jpg");
        ortak::dosya_yaz(r00, "jpg0");
        ortak::dosya_yaz(r01, "jpg1");
        // Line order matters: R00 is archived last, so R01 is current although both files still
        // lie in the register folder.
        ortak::dosya_yaz(kayit + QStringLiteral("/ciktilar.jsonl"),
                         satir("R00", "uretildi", r00) + satir("R01", "uretildi", r01) + satir("R00", "arsivlendi", r00));
        kaynak::cikti_kaydi_ayarla(kayit);
        Belge b = belge_in(k);

        Deger c = kaynak::resim_coz(b, resim_bagi("K", "R01"));
        // Pins both the set of keys and their order in the result.
        QCOMPARE(ortak::anahtarlar(c), (QStringList{"yol", "durum", "guncel"}));
        QCOMPARE(yol(c), r01);
        QCOMPARE(durum(c), kaynak::KAYIT);
        QCOMPARE(guncel(c), QString());
        // A lower-case link code finds the register's upper-case code.
        QCOMPARE(durum(kaynak::resim_coz(b, resim_bagi("k", "R01"))), kaynak::KAYIT);

        // All three spellings mean R00. The result names R01 as current and withholds the path,
        // even though the file of R00 exists on disk.
        for (const char* rev : {"R00", "", "r0"}) {
            c = kaynak::resim_coz(b, resim_bagi("K", rev));
            QCOMPARE(durum(c), kaynak::ESKIMIS);
            QCOMPARE(yol(c), QStringLiteral("<null>"));
            QCOMPARE(guncel(c), QStringLiteral("R01"));
        }
        QVERIFY(!kaynak::resim_bul(b, resim_bagi("K", "R00")));

        // Knowingly used: the source folder, then the archive, then nothing.
        b.bilerek_yaz(QStringLiteral("k"), QStringLiteral("r00"), true, QStringLiteral("Ali"), QStringLiteral("01.01.2026"));
        // The mark was written with "k" and "r00" yet applies to the link K/R00. The file is found
        // through the bare-code candidate regardless of case, and the path returned keeps the
        // spelling on disk.
        ortak::dosya_yaz(kaynaklar + QStringLiteral("/k.PNG"), "png");
        c = kaynak::resim_coz(b, resim_bagi("K", "R00"));
        QCOMPARE(durum(c), kaynak::KLASOR);
        QCOMPARE(yol(c), kaynaklar + QStringLiteral("/k.PNG"));
        QCOMPARE(guncel(c), QStringLiteral("R01"));
        // Each removal uncovers the next choice: without the local file the archived one in the
        // register is used, and once that is gone too the state is YOK. R01 stays reported as
        // current throughout.
        QVERIFY(QFile::remove(kaynaklar + QStringLiteral("/k.PNG")));
        c = kaynak::resim_coz(b, resim_bagi("K", "R00"));
        QCOMPARE(durum(c), kaynak::ARSIV);
        QCOMPARE(yol(c), r00);
        QCOMPARE(guncel(c), QStringLiteral("R01"));
        QVERIFY(QFile::remove(r00));
        c = kaynak::resim_coz(b, resim_bagi("K", "R00"));
        QCOMPARE(durum(c), kaynak::YOK);
        QCOMPARE(guncel(c), QStringLiteral("R01"));

        // R05 without a line while R01 is current: superseded as well.
        QCOMPARE(durum(kaynak::resim_coz(b, resim_bagi("K", "R05"))), kaynak::ESKIMIS);
        // R1 is not R01: marked, the folder is searched for K_R1 only.
        b.bilerek_yaz(QStringLiteral("K"), QStringLiteral("R1"), true);
        // A decoy: K_R01.pdf has the same revision number but must not be taken for R1, whose only
        // candidate name is K_R1.
        ortak::dosya_yaz(kaynaklar + QStringLiteral("/K_R01.pdf"), "pdf");
        QCOMPARE(durum(kaynak::resim_coz(b, resim_bagi("K", "R1"))), kaynak::YOK);
        ortak::dosya_yaz(kaynaklar + QStringLiteral("/K_R1.jpeg"), "j");
        c = kaynak::resim_coz(b, resim_bagi("K", "R1"));
        QCOMPARE(durum(c), kaynak::KLASOR);
        QCOMPARE(yol(c), kaynaklar + QStringLiteral("/K_R1.jpeg"));

        // Only ".png" asked: the register plays no part.
        c = kaynak::resim_coz(b, resim_bagi("K", "R00"), {QStringLiteral(".png")});
        // Had the register been consulted, R01 would appear as the current revision; an empty
        // value shows it was left out.
        QCOMPARE(durum(c), kaynak::YOK);
        QCOMPARE(guncel(c), QString());
    }

    void yalniz_pdf_arsivsiz()
    {
        const QString k = yeni_klasor();
        const QString kayit = k + QStringLiteral("/kayit");
        const QString r00 = kayit + QStringLiteral("/K.pdf"), r01 = kayit + QStringLiteral("/K_R01.pdf");
        ortak::dosya_yaz(r00, "p0");
        ortak::dosya_yaz(r01, "p1");
        // The PDF of R00 exists and is marked as knowingly used, yet YOK is expected: an archived
        // file is offered from JPG lines only. Code Z has its single revision archived, so no
        // revision is left to name as current.
        ortak::dosya_yaz(kayit + QStringLiteral("/ciktilar.jsonl"),
                         satir("R00", "uretildi", r00, "pdf") + satir("R01", "uretildi", r01, "pdf") +
                             satir("R00", "arsivlendi", r00, "pdf") + satir("R02", "uretildi", {}, "pdf", "Z") +
                             satir("R02", "arsivlendi", {}, "pdf", "Z"));
        kaynak::cikti_kaydi_ayarla(kayit);
        Belge b = belge_in(k);
        b.bilerek_yaz(QStringLiteral("K"), QStringLiteral("R00"), true);
        const Deger c = kaynak::resim_coz(b, resim_bagi("K", "R00"));
        QCOMPARE(durum(c), kaynak::YOK);
        QCOMPARE(guncel(c), QStringLiteral("R01"));
        // All revisions archived: "?".
        const Deger z = kaynak::resim_coz(b, resim_bagi("Z", "R02"));
        QCOMPARE(durum(z), kaynak::ESKIMIS);
        QCOMPARE(guncel(z), QStringLiteral("?"));
    }

    void turler_arasi()
    {
        // PDF lines make R02 current without an R01 line; the JPG lines hold
        // R01 as current: the JPG of R01 is taken.
        const QString k = yeni_klasor();
        const QString kayit = k + QStringLiteral("/kayit");
        const QString jpg = kayit + QStringLiteral("/K_R01.jpg");
        ortak::dosya_yaz(jpg, "j");
        ortak::dosya_yaz(kayit + QStringLiteral("/ciktilar.jsonl"),
                         satir("R02", "uretildi", {}, "pdf") + satir("R01", "uretildi", jpg, "jpg"));
        kaynak::cikti_kaydi_ayarla(kayit);
        const Deger c = kaynak::resim_coz(belge_in(k), resim_bagi("K", "R01"));
        QCOMPARE(durum(c), kaynak::KAYIT);
        QCOMPARE(yol(c), jpg);
        // R02 is known only from the PDF lines, so the JPG of R01 is reported without a hint at a
        // newer revision.
        QCOMPARE(guncel(c), QString());
    }

    void kayit_dosyasi_gecersiz_data()
    {
        QTest::addColumn<QString>("ad");
        QTest::addColumn<bool>("olustur");
        QTest::newRow("silinmiş") << "K_R01.jpg" << false;
        QTest::newRow("yanlış uzantı") << "K_R01.exe" << true;
        // Has the same name and flag as an ordinary file would, so the test below must look at the
        // row's tag to create a folder instead.
        QTest::newRow("klasör") << "K_R01.jpg" << true;
    }
    void kayit_dosyasi_gecersiz()
    {
        QFETCH(QString, ad);
        QFETCH(bool, olustur);
        const QString k = yeni_klasor();
        const QString kayit = k + QStringLiteral("/kayit");
        const QString dosya = kayit + QLatin1Char('/') + ad;
        if (olustur && QByteArray(QTest::currentDataTag()) == "klasör")
            QVERIFY(QDir().mkpath(dosya));
        else if (olustur)
            ortak::dosya_yaz(dosya, "x");
        ortak::dosya_yaz(kayit + QStringLiteral("/ciktilar.jsonl"), satir("R01", "uretildi", dosya));
        kaynak::cikti_kaydi_ayarla(kayit);
        Belge b = belge_in(k);
        // The revision is current, so a useless register path does not make it superseded: the
        // search moves on to the source folder and ends in YOK only because that is still empty.
        QCOMPARE(durum(kaynak::resim_coz(b, resim_bagi("K", "R01"))), kaynak::YOK);
        const QString yerel = k + QStringLiteral("/belge/kaynaklar/K_R01.JPG");
        ortak::dosya_yaz(yerel, "j");
        const Deger c = kaynak::resim_coz(b, resim_bagi("K", "R01"));
        QCOMPARE(durum(c), kaynak::KLASOR);
        QCOMPARE(yol(c), yerel);
        QCOMPARE(guncel(c), QString());
    }

    void tercih()
    {
        const QString k = yeni_klasor();
        const QString kaynaklar = k + QStringLiteral("/belge/kaynaklar");
        ortak::dosya_yaz(kaynaklar + QStringLiteral("/K_R01.pdf"), "p");
        ortak::dosya_yaz(kaynaklar + QStringLiteral("/K_R01.jpg"), "j");
        Belge b = belge_in(k);
        // With no register set, the source folder alone decides, and the default order prefers PDF
        // to JPG.
        QCOMPARE(kaynak::resim_bul(b, resim_bagi("K", "R01")).value_or(QString()), kaynaklar + QStringLiteral("/K_R01.pdf"));
        // A list of extensions both narrows the search and sets its order; without .pdf in it the
        // JPG is the first match.
        const QStringList word{QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".png")};
        QCOMPARE(kaynak::resim_bul(b, resim_bagi("K", "R01"), word).value_or(QString()),
                 kaynaklar + QStringLiteral("/K_R01.jpg"));
        // Candidate before extension: K_R00.png before K.pdf.
        ortak::dosya_yaz(kaynaklar + QStringLiteral("/K.pdf"), "p");
        ortak::dosya_yaz(kaynaklar + QStringLiteral("/K_R00.png"), "p");
        QCOMPARE(kaynak::klasorde_bul(b, resim_bagi("K", "R00")).value_or(QString()),
                 kaynaklar + QStringLiteral("/K_R00.png"));
        // An empty revision has only the candidate "K", so K_R00.png is not considered and K.pdf
        // is found.
        QCOMPARE(kaynak::klasorde_bul(b, resim_bagi("K", "")).value_or(QString()), kaynaklar + QStringLiteral("/K.pdf"));
        // No source folder.
        b.kaynak_klasoru = QStringLiteral("yok");
        QVERIFY(!kaynak::klasorde_bul(b, resim_bagi("K", "R00")));
    }

    // Only a readable regular file (or a link to one) is a source: reading a
    // FIFO would hang publishing, a dangling link fail it after its save.
    void okunur_dosya_data()
    {
        QTest::addColumn<QString>("tur");
        QTest::addColumn<bool>("bulunur");
        QTest::newRow("dosya") << "dosya" << true;
        QTest::newRow("dosyaya bağ") << "dosyaya_bag" << true;
        QTest::newRow("FIFO") << "fifo" << false;
        QTest::newRow("FIFO'ya bağ") << "fifoya_bag" << false;
        QTest::newRow("kırık bağ") << "kirik_bag" << false;
        QTest::newRow("okunamaz") << "okunamaz" << false;
    }
    void okunur_dosya()
    {
        QFETCH(QString, tur);
        QFETCH(bool, bulunur);
        // Root may read a file whatever its permission bits say, so the unreadable row would
        // wrongly find it.
        if (tur == "okunamaz" && geteuid() == 0)
            QSKIP("root her dosyayı okur");
        const QString k = yeni_klasor();
        const QString kaynaklar = k + QStringLiteral("/belge/kaynaklar");
        const QString kayit = k + QStringLiteral("/kayit");
        const QString gercek = k + QStringLiteral("/gercek");
        ortak::dosya_yaz(gercek, "p");
        // Target for the "fifoya_bag" row; it sits outside the searched folders so that only the
        // link can lead to it.
        QVERIFY(::mkfifo(QFile::encodeName(k + QStringLiteral("/fifo")).constData(), 0600) == 0);
        // The same kind of entry under each name a search may find.
        for (const QString& ad : {kaynaklar + QStringLiteral("/K_R00.pdf"), kaynaklar + QStringLiteral("/rapor.pdf"),
                                  kayit + QStringLiteral("/K_R00.jpg")}) {
            if (tur == "dosya")
                ortak::dosya_yaz(ad, "p");
            else if (tur == "dosyaya_bag")
                QVERIFY(QFile::link(gercek, ad));
            else if (tur == "fifo")
                QVERIFY(::mkfifo(QFile::encodeName(ad).constData(), 0600) == 0);
            else if (tur == "fifoya_bag")
                QVERIFY(QFile::link(k + QStringLiteral("/fifo"), ad));
            else if (tur == "kirik_bag")
                QVERIFY(QFile::link(k + QStringLiteral("/olmayan"), ad));
            else if (tur == "okunamaz") {
                ortak::dosya_yaz(ad, "p");
                QVERIFY(QFile::setPermissions(ad, QFileDevice::WriteOwner));
            }
        }
        // A sound file with a later extension: when the PDF entry is unusable, finding this one
        // proves the search goes on instead of stopping at the first matching name.
        ortak::dosya_yaz(kaynaklar + QStringLiteral("/K_R00.png"), "p");
        ortak::dosya_yaz(kayit + QStringLiteral("/ciktilar.jsonl"), satir("R00", "uretildi", kayit + QStringLiteral("/K_R00.jpg")));
        kaynak::cikti_kaydi_ayarla(kayit);
        const Belge b = belge_in(k);

        // The folder search goes on to the next extension.
        QCOMPARE(kaynak::klasorde_bul(b, resim_bagi("K", "R00")).value_or(QString()),
                 kaynaklar + (bulunur ? QStringLiteral("/K_R00.pdf") : QStringLiteral("/K_R00.png")));
        QCOMPARE(kaynak::ek_bul(b, rapor_bagi(QStringLiteral("rapor"))).value_or(QString()),
                 bulunur ? kaynaklar + QStringLiteral("/rapor.pdf") : QString());
        // The register's current file counts only as such a file too.
        const Deger c = kaynak::resim_coz(b, resim_bagi("K", "R00"), {QStringLiteral(".jpg")});
        // Asking only for .jpg keeps the PDF and PNG in the source folder from answering, so the
        // state depends on the register's file alone.
        QCOMPARE(durum(c), bulunur ? kaynak::KAYIT : kaynak::YOK);
    }

    // The register is read through one descriptor opened without blocking:
    // a FIFO swapped in at its name never holds the call, and a sound file
    // there is still read.
    void kayit_fifo_takasinda_donmez()
    {
        const QString k = yeni_klasor();
        const QString kayit = k + QStringLiteral("/kayit");
        QVERIFY(QDir().mkpath(kayit));
        const QByteArray icerik = satir("R00", "uretildi", kayit + QStringLiteral("/K_R00.jpg"));
        const QString yol = kayit + QStringLiteral("/ciktilar.jsonl");
        const int sayi = ortak::takas_altinda_cagir(yol, icerik, [&] { kaynak::kayit_oku(kayit); });
        QVERIFY(sayi > 0);
        // Puts a sound file back under the name after the swapping, so the next read has known
        // content: one line, one group.
        ortak::dosya_yaz(yol, icerik);
        QCOMPARE(kaynak::kayit_oku(kayit)->size(), 1);
        QVERIFY(QFile::remove(yol));
        QCOMPARE(::mkfifo(QFile::encodeName(yol).constData(), 0600), 0);
        // Opening a FIFO for reading normally waits for a writer. With none here, the read must
        // return at once and treat the entry as an empty register.
        QCOMPARE(kaynak::kayit_oku(kayit)->size(), 0);
    }

    void ek_data()
    {
        QTest::addColumn<QString>("ad");
        QTest::addColumn<QString>("beklenen");  // file name in the source folder, empty: none
        QTest::newRow("uzantısız") << "rapor-1" << "rapor-1.pdf";
        QTest::newRow("uzantılı") << "rapor-1.pdf" << "rapor-1.pdf";
        QTest::newRow("büyük harf") << "Rapor.PDF" << "Rapor.PDF";
        QTest::newRow("boş") << "" << "";
        QTest::newRow("yok") << "baska" << "";
        // Each forbidden name has bait where a careless join would lead: "../x" reaches
        // belge/x.pdf, "a/b" reaches a/b.pdf in the source folder, and the absolute one reaches
        // k/x.pdf. No result is allowed even though those files exist.
        QTest::newRow("üst klasör") << "../x" << "";
        QTest::newRow("alt klasör") << "a/b" << "";
        QTest::newRow("ters bölü") << "a\\b" << "";
        QTest::newRow("iki nokta") << "c:x" << "";
        QTest::newRow("nokta") << "." << "";
        QTest::newRow("iki nokta nokta") << ".." << "";
        QTest::newRow("mutlak") << "@/x" << "";
    }
    void ek()
    {
        QFETCH(QString, ad);
        QFETCH(QString, beklenen);
        const QString k = yeni_klasor();
        const QString kaynaklar = k + QStringLiteral("/belge/kaynaklar");
        ortak::dosya_yaz(kaynaklar + QStringLiteral("/rapor-1.pdf"), "p");
        ortak::dosya_yaz(kaynaklar + QStringLiteral("/Rapor.PDF"), "p");
        QDir().mkpath(kaynaklar + QStringLiteral("/a"));
        ortak::dosya_yaz(kaynaklar + QStringLiteral("/a/b.pdf"), "p");
        ortak::dosya_yaz(k + QStringLiteral("/belge/x.pdf"), "p");
        ortak::dosya_yaz(k + QStringLiteral("/x.pdf"), "p");
        // Joining "." with ".pdf" gives "..pdf", so an entry of that name is created as bait for
        // the "." row.
        QDir().mkpath(kaynaklar + QStringLiteral("/..pdf"));
        ad.replace(QLatin1Char('@'), k);
        const auto p = kaynak::ek_bul(belge_in(k), rapor_bagi(ad));
        if (beklenen.isEmpty())
            QVERIFY2(!p, qPrintable(p.value_or(QString())));
        else
            QCOMPARE(p.value_or(QString()), kaynaklar + QLatin1Char('/') + beklenen);
    }

    // An attachment larger than the memory left (a sparse 4 GB file, read
    // in a child whose address space is limited): a Turkish sentence naming
    // the file, never the standard library's "std::bad_alloc"; the file is
    // still found within a write, and every reading there gives the same
    // sentence.
    void ek_bellege_sigmayan()
    {
        const QString k = yeni_klasor();
        const QString kaynaklar = k + QStringLiteral("/belge/kaynaklar");
        ortak::dosya_yaz(kaynaklar + QStringLiteral("/dev.pdf"), QByteArray());
        const QString yol = kaynaklar + QStringLiteral("/dev.pdf");
        // Extending the empty file gives it a length of 4 × 2^30 = 4294967296 bytes without
        // storing that much data.
        QCOMPARE(::truncate(QFile::encodeName(yol).constData(), off_t(4) << 30), 0);
        const Belge b = belge_in(k);
        int boru[2];
        QCOMPARE(::pipe(boru), 0);
        // The memory limit is set in a child process so that it cannot affect the remaining tests;
        // the outcome comes back as text through the pipe.
        const pid_t cocuk = ::fork();
        QVERIFY(cocuk >= 0);
        if (cocuk == 0) {
            ::close(boru[0]);
            // Room for what the process holds now and 512 MB more.
            QFile durum(QStringLiteral("/proc/self/status"));
            qint64 kb = 0;
            if (durum.open(QIODevice::ReadOnly))
                for (const QByteArray& s : durum.readAll().split('\n'))
                    if (s.startsWith("VmSize:"))
                        kb = s.mid(7).trimmed().split(' ').value(0).toLongLong();
            // VmSize is given in kB. At 200000 kB, for example, the limit is 204800000 + 536870912
            // = 741670912 bytes, far below the 4 GB a full read would need. A kb of 0 means the
            // size could not be read, and the limit is then not set.
            const rlimit sinir{rlim_t(kb * 1024 + (qint64(512) << 20)), rlim_t(kb * 1024 + (qint64(512) << 20))};
            QByteArray sonuc;
            if (kb <= 0 || ::setrlimit(RLIMIT_AS, &sinir) != 0) {
                sonuc = "sınır konamadı";
            } else {
                // Must live across the search and both readings, since the test is about repeated
                // reading within one such scope.
                const kaynak::EkKapsami kapsam;
                try {
                    sonuc = kaynak::ek_bul(b, rapor_bagi(QStringLiteral("dev"))).value_or(QString()).toUtf8();
                } catch (const std::exception& h) {
                    sonuc = "bulunamadı: " + QByteArray(h.what());
                }
                for (int i = 0; i < 2; ++i) {
                    try {
                        kaynak::ek_oku(yol);
                        sonuc += "\nokundu";
                    } catch (const nv::belge::BelgeHatasi& h) {
                        // The expected error is passed on as its bare sentence. Another exception
                        // gets the prefix "başka: ", so the final comparison fails and shows its
                        // text.
                        sonuc += "\n" + QByteArray(h.what());
                    } catch (const std::exception& h) {
                        sonuc += "\nbaşka: " + QByteArray(h.what());
                    }
                }
            }
            // The child leaves through _exit, which runs no destructors or exit handlers; a normal
            // exit could let the copied test state clean up files the parent still uses.
            const ssize_t n = ::write(boru[1], sonuc.constData(), size_t(sonuc.size()));
            ::_exit(n == sonuc.size() ? 0 : 1);
        }
        ::close(boru[1]);
        // The parent has closed its own write end first; otherwise the pipe would not signal its
        // end after the child is gone. The kill then stops a child that hangs, and waitpid
        // collects it either way.
        const QByteArray gelen = ortak::borudan_oku(boru[0], 60000);
        ::close(boru[0]);
        ::kill(cocuk, SIGKILL);
        ::waitpid(cocuk, nullptr, 0);
        const QString cumle = QStringLiteral("Ek dosyası okunamadı, bellek yetmedi: ") + QDir::toNativeSeparators(yol) +
                              QStringLiteral(". Başka programları kapatıp yeniden deneyin ya da dosyayı küçültün.");
        // Three lines are expected: the path, since finding the file must work without loading it,
        // and then the same sentence from both readings.
        QCOMPARE(QString::fromUtf8(gelen).split(QLatin1Char('\n')), QStringList({yol, cumle, cumle}));
    }
};

// Creates an application object without a GUI, so no display is needed. The .moc include that
// follows is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestKaynak)
#include "test_kaynak.moc"
