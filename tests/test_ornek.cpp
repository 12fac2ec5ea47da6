// The sample source files, the sample manual and the sample requirements document,
// read back with poppler and qpdf. The test makes no application object: the
// source files need one and create it themselves (the first test).
#include <QtTest>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <poppler-qt6.h>

#include "akis_sonu.h"
#include "nv/belge.h"
#include "nv/json.h"
#include "nv/kaynak.h"
#include "nv/nv.h"
#include "nv/sozluk_bag.h"
#include "nv/taslak.h"
#include "nv/yayin.h"
#include "ornek/ornek.h"
#include "ortak.h"
#include "pdf/pdf.h"
#include "pdf/yazicilar.h"

using namespace nv;
using json::Deger;

namespace {

// The packaged templates. They are only read: initTestCase copies them to the working template
// folder, and taslak_eksik restores that folder from here.
const QString TASLAKLAR = QStringLiteral(NV_PAKET_TASLAKLAR);
const QString KILAVUZ_DOSYASI = QStringLiteral("Örnek Kılavuz İĞŞ") + nv::UZANTI;

// The picture's file name joins code and revision with an underscore, as in ÖRNEK-DLD-100_R02.jpg;
// the drawing's name below has no revision part.
QString resim_adi() { return ornek::RESIM.first + QStringLiteral("_") + ornek::RESIM.second + QStringLiteral(".jpg"); }
QString cizim_adi() { return ornek::CIZIM.first + QStringLiteral(".pdf"); }
QString ek_adi() { return ornek::EK + QStringLiteral(".pdf"); }

QStringList dosyalar(const QString& klasor)
{
    // Folders are listed as well, so an unexpected directory also fails the comparisons. The
    // expected lists depend on the sorting by name.
    return QDir(klasor).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// qpdf --check: exit code and whether it warned.
std::pair<int, bool> qpdf_denetle(const QString& yol)
{
    QProcess q;
    // Joins standard error to standard output, so that a warning is found by readAll whichever
    // stream carries it.
    q.setProcessChannelMode(QProcess::MergedChannels);
    q.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), yol});
    q.waitForFinished(60000);
    const QByteArray cikti = q.readAll();
    return {q.exitCode(), cikti.contains("WARNING")};
}

// Page count, page size in points (first page), page texts, whether every
// font is embedded.
struct Pdf {
    // The defaults describe a file that could not be loaded: no pages and fonts not embedded, so
    // the callers' checks on these fields fail for it.
    int sayfa = 0;
    QSizeF boy;
    QStringList metinler;
    bool gomulu = false;
};

Pdf pdf_oku(const QString& yol)
{
    Pdf s;
    std::unique_ptr<Poppler::Document> pd = Poppler::Document::load(yol);
    if (!pd)
        return s;
    s.sayfa = pd->numPages();
    for (int i = 0; i < s.sayfa; ++i) {
        std::unique_ptr<Poppler::Page> p = pd->page(i);
        if (i == 0)
            s.boy = p->pageSizeF();
        // An empty rectangle asks poppler for the text of the whole page. Trimming lets callers
        // test how a page begins and ends without regard to surrounding blanks.
        s.metinler << p->text(QRectF()).trimmed();
    }
    const QList<Poppler::FontInfo> yazilar = pd->fonts();
    // A file without any font counts as not embedded. Otherwise the check would pass for a PDF
    // that holds no text at all.
    s.gomulu = !yazilar.isEmpty();
    for (const Poppler::FontInfo& f : yazilar)
        s.gomulu = s.gomulu && f.isEmbedded();
    return s;
}

// (kind, Turkish text) of each block.
QStringList bloklar(const belge::Belge& b)
{
    // Ids are left out, because they differ between two documents made from the same template and
    // would spoil the comparison.
    QStringList l;
    for (int i = 0; i < b.bloklar.size(); ++i)
        l << json::metin(b.bloklar[i]["tur"]) + QStringLiteral("|") + json::metin(b.bloklar[i]["metin"]["tr"]);
    return l;
}

QSet<QString> kimlikler(const belge::Belge& b)
{
    QSet<QString> k;
    for (int i = 0; i < b.bloklar.size(); ++i)
        k << json::metin(b.bloklar[i]["kimlik"]);
    return k;
}

// First block of the given kind, or nullptr when there is none. A negative sutun accepts any
// number of columns. The result points to a block of b, so the document has to outlive it and its
// block list must not change meanwhile.
const Deger* ilk(const belge::Belge& b, const char* tur, int sutun = -1)
{
    // The columns are looked at only for a block of the right kind and only when a column count
    // was asked for.
    for (int i = 0; i < b.bloklar.size(); ++i)
        if (b.bloklar[i]["tur"] == tur && (sutun < 0 || static_cast<int>(b.bloklar[i]["sutunlar"].size()) == sutun))
            return &b.bloklar[i];
    return nullptr;
}

}  // namespace

// The slots share one temporary directory, the working template folder and the application object,
// and Qt Test runs them in the order of declaration. Each test writes to its own subfolder, so the
// folder listings can be exact. The kaynaklar slot has to stay first, since it checks that no
// application object exists yet.
class OrnekTest : public QObject {
    Q_OBJECT

    QTemporaryDir kok;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(kok.isValid());
        qputenv("TS_NUVEL_AILE", QByteArray(NV_AILE_PAKET));
        sozluk_bag::test::sifirla();
        kaynak::cikti_kaydi_ayarla(QString());
        // The tests overwrite files in the working template folder. If it were the packaged
        // folder, taslak_eksik would damage the very originals it restores from.
        QVERIFY(QDir(taslak::KLASOR()).absolutePath() != QDir(TASLAKLAR).absolutePath());
        ortak::klasoru_kopyala(TASLAKLAR, taslak::KLASOR());
    }

    // Runs first: no application object exists before it.
    void kaynaklar()
    {
        QVERIFY(QCoreApplication::instance() == nullptr);
        // Neither "yok" nor "ara" exists yet, so the whole path has to be created. The last name
        // adds a space and Turkish letters.
        const QString klasor = kok.filePath(QStringLiteral("yok/ara/kaynaklar ĞÜŞ"));
        ornek::kaynaklari_yaz(klasor);
        // The cast gives null for a plain QCoreApplication too, so this demands a GUI application
        // and not just some application object.
        QVERIFY(qobject_cast<QGuiApplication*>(QCoreApplication::instance()));
        QCOMPARE(dosyalar(klasor), QStringList({resim_adi(), cizim_adi(), ek_adi()}));
        // The helpers are built from the constants in ornek, so comparing with them alone would
        // not notice a changed constant. The literals pin the actual names.
        QCOMPARE(resim_adi(), QStringLiteral("ÖRNEK-DLD-100_R02.jpg"));
        QCOMPARE(cizim_adi(), QStringLiteral("ÖRNEK-PLK-007.pdf"));
        QCOMPARE(ek_adi(), QStringLiteral("şasi_hesap_raporu.pdf"));

        // Older files of the same names are replaced, others stay; no
        // second application object.
        QCoreApplication* uyg = QCoreApplication::instance();
        // Every file is filled with junk first. The image and PDF checks further down can then
        // pass only if the second call really wrote the files again.
        for (const QString& ad : dosyalar(klasor))
            ortak::dosya_yaz(QDir(klasor).filePath(ad), "eski");
        ortak::dosya_yaz(QDir(klasor).filePath(QStringLiteral("başka.txt")), "kalır");
        ornek::kaynaklari_yaz(klasor);
        QCOMPARE(QCoreApplication::instance(), uyg);
        QCOMPARE(ortak::dosya_oku(QDir(klasor).filePath(QStringLiteral("başka.txt"))), QByteArray("kalır"));
        // The three source files and başka.txt.
        QCOMPARE(dosyalar(klasor).size(), 4);

        QImageReader okuyucu(QDir(klasor).filePath(resim_adi()));
        QCOMPARE(okuyucu.format(), QByteArray("jpeg"));
        QCOMPARE(okuyucu.read().size(), QSize(800, 500));

        // Plain PDFs from Qt's writer: they claim no PDF/A identity (only the
        // finished file that takes them in does), and their streams end well.
        for (const QString& ad : {cizim_adi(), ek_adi()}) {
            const QString pdf = QDir(klasor).filePath(ad);
            const auto [kod, uyari] = qpdf_denetle(pdf);
            QCOMPARE(kod, 0);
            QVERIFY(!uyari);
            QVERIFY(!ortak::dosya_oku(pdf).contains("pdfaid"));
            const ortak::AkisSonlari akislar = ortak::akis_sonlari(pdf);
            // The summary is the failure message, so a failed run shows what was found in the
            // streams.
            QVERIFY2(akislar.tamam(), qPrintable(akislar.ozet(pdf)));
        }
        const Pdf cizim = pdf_oku(QDir(klasor).filePath(cizim_adi()));
        QCOMPARE(cizim.sayfa, 1);
        // A3 is 420 x 297 mm. At 72 points to 25.4 mm that is 1190.55 x 841.89, which rounds to
        // 1191 x 842.
        QCOMPARE(qRound(cizim.boy.width()), 1191);  // A3 landscape in points
        QCOMPARE(qRound(cizim.boy.height()), 842);
        QVERIFY2(cizim.metinler[0].contains(ornek::CIZIM_METNI), qPrintable(cizim.metinler[0]));
        QVERIFY(cizim.gomulu);

        const Pdf ek = pdf_oku(QDir(klasor).filePath(ek_adi()));
        QCOMPARE(ek.sayfa, 2);
        // 210 mm is 595.28 points and 297 mm is 841.89.
        QCOMPARE(qRound(ek.boy.width()), 595);  // A4 portrait
        QCOMPARE(qRound(ek.boy.height()), 842);
        QVERIFY(ek.gomulu);
        // Pages are numbered from 1 and the list from 0. The first page has to end with "1 / 2",
        // the second with "2 / 2".
        for (int n = 1; n <= 2; ++n) {
            const QString m = ek.metinler[n - 1];
            QVERIFY2(m.startsWith(ornek::EK_METNI) && m.endsWith(QStringLiteral("%1 / 2").arg(n)), qPrintable(m));
        }

        // A symbolic link under a source file's name is replaced, never
        // written through.
        const QString kurban = kok.filePath(QStringLiteral("kurban.txt"));
        // The links made below all point to this file. Its text would change if the writer opened
        // a link instead of replacing it.
        ortak::dosya_yaz(kurban, "dokunulmaz");
        for (const QString& ad : dosyalar(klasor))
            if (ad != QLatin1String("başka.txt")) {
                // QFile::link does not overwrite an existing file, so the old one has to go first.
                QVERIFY(QFile::remove(QDir(klasor).filePath(ad)));
                QVERIFY(QFile::link(kurban, QDir(klasor).filePath(ad)));
            }
        ornek::kaynaklari_yaz(klasor);
        QCOMPARE(ortak::dosya_oku(kurban), QByteArray("dokunulmaz"));
        for (const QString& ad : {resim_adi(), cizim_adi(), ek_adi()})
            QVERIFY(!QFileInfo(QDir(klasor).filePath(ad)).isSymLink());
    }

    void kilavuz()
    {
        const QString klasor = kok.filePath(QStringLiteral("kılavuz"));
        const std::shared_ptr<belge::Belge> b = ornek::belge(klasor);
        QVERIFY(!b->degisti_mi);
        QCOMPARE(*b->yol, QDir(klasor).absoluteFilePath(KILAVUZ_DOSYASI));
        QCOMPARE(dosyalar(klasor), QStringList({QStringLiteral("kaynaklar"), KILAVUZ_DOSYASI}));
        // Opened again from disk, so the checks that follow concern what was saved and not the
        // object in memory.
        const belge::Belge a = belge::Belge::ac(*b->yol);
        QCOMPARE(a.kimlik, b->kimlik);
        QCOMPARE(a.surum, int64_t(1));

        // The order: the template's blocks, the four after its first fault
        // block, the three at the end, then the section at position 6.
        const belge::Belge t = taslak::yeni_belge(QStringLiteral("kullanim_kilavuzu"));
        QStringList beklenen = bloklar(t);
        int ariza = 0;
        // Stops at the first fault block. Without one the index ends up equal to the list's size,
        // which the next check catches.
        while (ariza < beklenen.size() && !beklenen[ariza].startsWith(QStringLiteral("ariza|")))
            ++ariza;
        QVERIFY(ariza < beklenen.size());
        // Kept in a named variable because tablo points into it and is used until the end of the
        // table checks.
        const belge::Belge r = taslak::yeni_belge(QStringLiteral("test_raporu"));
        const Deger* tablo = ilk(r, "tablo", 7);
        QVERIFY(tablo);
        const QStringList eklenen{QStringLiteral("resim|Doldurma ünitesi genel görünüşü"),
                                  QStringLiteral("resim|Bağlantı plakası teknik resmi"),
                                  QStringLiteral("resim|Bulunamayan resim"),
                                  QStringLiteral("paragraf|Işık perdesi şişe çıkışında; İşletmeci ğ, ş, ı ve ĞÜŞÖÇİ "
                                                 "harflerini görür.")};
        // The growing offset keeps the four in order: with the fault block at 10 they land at 11,
        // 12, 13 and 14.
        for (int k = 0; k < eklenen.size(); ++k)
            beklenen.insert(ariza + 1 + k, eklenen[k]);
        beklenen << QStringLiteral("bolum|Devreye alma deneyleri")
                 << QStringLiteral("tablo|") + json::metin((*tablo)["metin"]["tr"])
                 << QStringLiteral("ek|Hesap raporu — şasi mukavemeti");
        // Has to come last. It moves every later block by one, so inserting it earlier would make
        // the fault block's index wrong.
        beklenen.insert(6, QStringLiteral("bolum|Uyarı işaretleri"));
        QCOMPARE(bloklar(a), beklenen);
        QCOMPARE(a.bloklar[6]["duzey"], Deger(2));
        QCOMPARE(ortak::duz(a.bloklar[a.bloklar.size() - 1]["baglar"]),
                 QStringLiteral("[{\"tur\": \"rapor\", \"dosya_kimligi\": \"şasi_hesap_raporu\"}]"));
        // Looked up after all insertions, so it is the position in the finished manual. The
        // offsets 0 to 3 from here reach the three pictures and the paragraph.
        const int resim = beklenen.indexOf(eklenen[0]);
        QCOMPARE(a.bloklar[resim]["gorunum"], Deger("golgeli"));
        QCOMPARE(a.bloklar[resim + 1]["gorunum"], Deger("teknik_resim"));
        QCOMPARE(ortak::duz(a.bloklar[resim + 2]["baglar"]),
                 QStringLiteral("[{\"tur\": \"parca\", \"kod\": \"ÖRNEK-YOK-1\", \"revizyon\": \"R01\"}]"));
        // The English text is empty, so the block must be listed among the missing translations.
        QCOMPARE(a.bloklar[resim + 3]["metin"]["en"], Deger(""));
        QVERIFY(a.eksik_ceviriler().contains(json::metin(a.bloklar[resim + 3]["kimlik"])));

        // The borrowed table with its 52 further rows.
        const Deger* t7 = ilk(a, "tablo", 7);
        QVERIFY(t7);
        QCOMPARE((*t7)["metin"], (*tablo)["metin"]);
        QCOMPARE((*t7)["sutunlar"], (*tablo)["sutunlar"]);
        QCOMPARE((*t7)["genislikler"], (*tablo)["genislikler"]);
        const Deger& satirlar = (*t7)["satirlar"];
        QCOMPARE(satirlar.size(), (*tablo)["satirlar"].size() + 52);
        // The borrowed rows must come first and unchanged; the added ones follow them.
        for (size_t k = 0; k < (*tablo)["satirlar"].size(); ++k)
            QCOMPARE(satirlar[k], (*tablo)["satirlar"][k]);
        QCOMPARE(ortak::duz(satirlar.back()),
                 QStringLiteral("[\"59\", \"-K59\", \"{terim:Yalıtım Direnci}\", \"≥ 1 MΩ\", \"\", \"\", \"\"]"));

        // Cover and QR address template.
        const Deger& kapak = ornek::KAPAK();
        QCOMPARE(ortak::anahtarlar(kapak).join(','),
                 QStringLiteral("makine,makine_seri_no,firma,belge_no,proje_kodu,musteri,hazirlayan,kontrol_eden,"
                                "onaylayan,tarih"));
        for (auto it = kapak.begin(); it != kapak.end(); ++it)
            QCOMPARE(a.kapak[it.key()], it.value());
        QVERIFY(a.qr.endsWith(QStringLiteral("/{kimlik}?s={surum}&d={dil}")));
        const QUrl qr(a.qr);
        QCOMPARE(qr.scheme(), QStringLiteral("https"));
        // ".invalid" is a reserved top-level name that never resolves, so a code scanned from the
        // sample leads to no real site.
        QVERIFY2(qr.host().endsWith(QStringLiteral(".invalid")), qPrintable(a.qr));

        // Sources found in "kaynaklar" with the register off.
        for (int k = 0; k < 2; ++k) {
            // The first two pictures must be found in the folder. The third has no file and must
            // come back as "yok".
            const Deger z = kaynak::resim_coz(a, a.bloklar[resim + k]["baglar"][0]);
            QCOMPARE(json::metin(z["durum"]), QStringLiteral("klasor"));
        }
        QCOMPARE(json::metin(kaynak::resim_coz(a, a.bloklar[resim + 2]["baglar"][0])["durum"]), QStringLiteral("yok"));
        const auto ek = kaynak::ek_bul(a, a.bloklar[a.bloklar.size() - 1]["baglar"][0]);
        QVERIFY(ek);
        QCOMPARE(QFileInfo(*ek).absoluteFilePath(), QDir(klasor).absoluteFilePath(QStringLiteral("kaynaklar/") + ek_adi()));

        // Printed: only the third picture is missing, and the first six pages
        // carry the words the smoke test looks for.
        const QString tr = kok.filePath(QStringLiteral("kilavuz_tr.pdf"));
        const Deger rapor = pdf::yaz(a, QStringLiteral("tr"), tr, sozluk_bag::sozluk());
        QCOMPARE(ortak::duz(rapor["bulunamayan"]), QStringLiteral("[\"ÖRNEK-YOK-1 R01\"]"));
        // Matches the two pages of the attached report checked in kaynaklar.
        QCOMPARE(rapor["ek_sayfa"], Deger(2));
        const ortak::AkisSonlari akislar = ortak::akis_sonlari(tr);
        QVERIFY2(akislar.tamam(), qPrintable(akislar.ozet(tr)));
        // Pages are joined with a space, so the last word of one page does not run into the first
        // of the next.
        const QString alti = pdf_oku(tr).metinler.mid(0, 6).join(QLatin1Char(' '));
        for (const char* kelime : {"Güvenlik", "Çalıştırma", "İşletmeci", "ĞÜŞÖÇİ"})
            QVERIFY2(alti.contains(QString::fromUtf8(kelime)), kelime);

        // A second call replaces the file, keeps the backup, builds new blocks.
        const QByteArray once = ortak::dosya_oku(*b->yol);
        const std::shared_ptr<belge::Belge> b2 = ornek::belge(klasor);
        QCOMPARE(ortak::dosya_oku(*b2->yol + QStringLiteral(".bak")), once);
        const belge::Belge a2 = belge::Belge::ac(*b2->yol);
        QCOMPARE(a2.bloklar.size(), a.bloklar.size());
        // Not one block id may be shared between the two manuals, although their texts are alike.
        QVERIFY(!kimlikler(a2).intersects(kimlikler(a)));
        QVERIFY(a2.kimlik != a.kimlik);
    }

    void kilavuz_kaynaksiz()
    {
        const QString klasor = kok.filePath(QStringLiteral("kaynaksız"));
        QVERIFY(QDir().mkpath(klasor));
        // With false the sources are not written, so the folder holds the manual alone.
        const std::shared_ptr<belge::Belge> b = ornek::belge(klasor, false);
        QCOMPARE(dosyalar(klasor), QStringList({KILAVUZ_DOSYASI}));
        const Deger rapor =
            pdf::yaz(*b, QStringLiteral("tr"), kok.filePath(QStringLiteral("kaynaksiz.pdf")), sozluk_bag::sozluk());
        // All four sources are now missing: the three pictures with their revisions, in document
        // order, then the attachment by its file id.
        QCOMPARE(ortak::duz(rapor["bulunamayan"]),
                 QStringLiteral("[\"ÖRNEK-DLD-100 R02\", \"ÖRNEK-PLK-007 R00\", \"ÖRNEK-YOK-1 R01\", "
                                "\"şasi_hesap_raporu\"]"));
    }

    // A built-in template without what the manual borrows: the template is
    // named and nothing is written.
    void taslak_eksik_data()
    {
        QTest::addColumn<QString>("kimlik");
        QTest::newRow("arıza yok") << QStringLiteral("kullanim_kilavuzu");
        QTest::newRow("yedi sütun yok") << QStringLiteral("test_raporu");
    }
    void taslak_eksik()
    {
        QFETCH(QString, kimlik);
        const QString yol = QDir(taslak::KLASOR()).filePath(kimlik + QStringLiteral(".json"));
        Deger t = json::oku(ortak::dosya_oku(yol));
        // Both borrowed parts are taken away whichever row runs: fault blocks get another kind,
        // and a seven-column table loses its last column. Only the template named in the row is
        // changed, so the error must name that one.
        for (Deger& b : t["bloklar"]) {
            if (b["tur"] == "ariza")
                b["tur"] = "kullanim";
            if (b.contains("sutunlar") && b["sutunlar"].size() == 7)
                b["sutunlar"].erase(6);
        }
        ortak::dosya_yaz(yol, json::yaz_bayt(t));
        const QString klasor = kok.filePath(QStringLiteral("eksik ") + kimlik);
        const auto h = ortak::hatasi<taslak::TaslakHatasi>([&] { ornek::belge(klasor); });
        // Restored before any check. A failing QVERIFY leaves the slot at once, and the damaged
        // template would then stay in place for the following tests.
        ortak::klasoru_kopyala(TASLAKLAR, taslak::KLASOR());
        QVERIFY(h);
        QVERIFY2(h->ileti().contains(kimlik), qPrintable(h->ileti()));
        // Not even the target folder may exist, so the templates have to be examined before
        // anything is created.
        QVERIFY(!QFileInfo::exists(klasor));
    }

    void yayinlik_data()
    {
        QTest::addColumn<QString>("ad");
        QTest::addColumn<QString>("dosya");
        QTest::newRow("varsayılan") << QString() << QStringLiteral("Yayın Örneği İĞŞ.tnvl");
        QTest::newRow("verilen") << QStringLiteral("Başka Şartname") << QStringLiteral("Başka Şartname.tnvl");
    }
    void yayinlik()
    {
        QFETCH(QString, ad);
        QFETCH(QString, dosya);
        // The row's name is part of the folder name. Each row thus starts with a folder of its
        // own, and the listing below can expect a single file.
        const QString klasor = kok.filePath(QStringLiteral("yayın ") + QString::fromUtf8(QTest::currentDataTag()));
        // A null name stands for leaving the argument out, which tests the default name.
        const std::shared_ptr<belge::Belge> b = ad.isNull() ? ornek::yayinlik(klasor) : ornek::yayinlik(klasor, ad);
        QVERIFY(!b->degisti_mi);
        QCOMPARE(dosyalar(klasor), QStringList({dosya}));

        const belge::Belge a = belge::Belge::ac(QDir(klasor).filePath(dosya));
        QCOMPARE(a.tur, QStringLiteral("teknik_sartname"));
        QVERIFY(a.icindekiler);
        QCOMPARE(a.qr, QString());
        QCOMPARE(ortak::duz(a.kapak),
                 QStringLiteral("{\"belge_adi\": {\"tr\": \"Şişe Doldurma Şartnamesi\", \"en\": \"Bottle Filling "
                                "Specification\"}, \"firma\": \"ÖRNEK Makine İmalat A.Ş. (kurgusal)\"}"));
        QCOMPARE(bloklar(a), QStringList({QStringLiteral("baslik|Şişe Doldurma Şartnamesi"), QStringLiteral("bolum|Kapsam"),
                                          QStringLiteral("paragraf|Makine şişeleri ığüşöç İĞÜŞÖÇ hızla doldurur."),
                                          QStringLiteral("guvenlik_uyarisi|Kapak açıkken makineye uzanmayın.")}));
        for (int i = 0; i < a.bloklar.size(); ++i) {
            QCOMPARE(a.bloklar[i]["durum"], Deger("onayli"));
            QCOMPARE(ortak::duz(a.bloklar[i]["onay"]),
                     QStringLiteral("{\"kim\": \"Kullanıcı C\", \"tarih\": \"21.11.2026\"}"));
        }
        // Publishable as saved, in both languages.
        const yayin::GateResult g =
            yayin::kapi(a, sozluk_bag::sozluk(), {QStringLiteral("tr"), QStringLiteral("en")},
                        ortak::js("{'hazirlayan':'Kullanıcı A','onaylayan':'Kullanıcı C'}"));
        // An empty result means nothing stands against publishing. The second empty() test keeps
        // front() from being called on an empty list; otherwise the first objection becomes the
        // failure message.
        QVERIFY2(g.empty(), g.empty() ? "" : qPrintable(g.front().second));
    }

    // The sample published in both languages: each PDF claims PDF/A-2b, and
    // every stream ends with one end-of-line before "endstream", /Length
    // counting the data alone.
    void yayinlik_akislar()
    {
        const QString klasor = kok.filePath(QStringLiteral("yayın akışları"));
        // Opened from the saved file. The temporary returned by yayinlik lives until the end of
        // this statement, long enough for its path to be read.
        belge::Belge a = belge::Belge::ac(*ornek::yayinlik(klasor)->yol);
        const yayin::PublicationRecord& r =
            yayin::yayimla(a, sozluk_bag::sozluk(), pdf::yazicilar(), {QStringLiteral("tr"), QStringLiteral("en")},
                           ortak::js("{'hazirlayan':'Kullanıcı A','onaylayan':'Kullanıcı C'}"));
        QStringList pdfler;
        for (const Deger& c : r["ciktilar"])
            if (json::metin(c["dosya"]).endsWith(QLatin1String(".pdf")))
                pdfler << QDir(klasor).filePath(json::metin(c["dosya"]));
        // One PDF for each of the two languages; outputs with other endings were skipped above.
        QCOMPARE(pdfler.size(), 2);
        for (const QString& pdf : pdfler) {
            const auto [kod, uyari] = qpdf_denetle(pdf);
            QCOMPARE(kod, 0);
            QVERIFY(!uyari);
            // The counterpart of the check in kaynaklar, where the plain source PDFs must not
            // contain "pdfaid" at all.
            QVERIFY(ortak::dosya_oku(pdf).contains("pdfaid:part=\"2\""));
            const ortak::AkisSonlari akislar = ortak::akis_sonlari(pdf);
            QVERIFY2(akislar.tamam(), qPrintable(akislar.ozet(pdf)));
        }
    }
};

// This main function creates no application object. One that did would fail the first check in
// kaynaklar.
QTEST_APPLESS_MAIN(OrnekTest)
#include "test_ornek.moc"
