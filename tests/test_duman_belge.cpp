// Smoke-test steps 4-7: the sample manual saved and reopened, its PDF and
// Word output read back, and the sample requirements document published twice and
// compared. Once with the real writers (and the outside readers on what they
// left), then with stand-in writers for each way a step can fail.
#include <QtTest>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "duman_paket_belge.h"
#include "kurulum/duman.h"
#include "kurulum/duman_yayin.h"
#include "nv/belge.h"
#include "nv/docx.h"
#include "nv/json.h"
#include "nv/sozluk_bag.h"
#include "nv/taslak.h"
#include "nv/yayin.h"
#include "ornek/ornek.h"
#include "ortak.h"
#include "pdf/pdf.h"
#include "pdf/yazicilar.h"

using namespace nv;
using namespace nv::kurulum::duman;
namespace duman = nv::kurulum::duman;
using json::Deger;
using ortak::js;

// QVariant has to know the JSON type before QTest::addColumn<Deger> and QFETCH can carry it in
// pdf_adimi_data and pdf_adimi. The macro belongs at global scope, ahead of the first use.
Q_DECLARE_METATYPE(Deger)

namespace {

const QString PAKET = QStringLiteral(NV_PAKET_TASLAKLAR);
// The steps choose these file names themselves. The tests only compare with them or open them, so
// both must match the steps letter for letter.
const QString KILAVUZ = QStringLiteral("Örnek Kılavuz İĞŞ.tnvl");
const QString SARTNAME = QStringLiteral("Yayın Örneği İĞŞ.tnvl");

// The failed check of a call: its text, or none when the call passed or
// failed otherwise.
std::optional<QString> denetim(const std::function<void()>& f)
{
    // An empty optional is not equal to any text, so a QCOMPARE with an expected message also
    // fails when the step passed or threw something else.
    const std::optional<DenetimHatasi> h = ortak::hatasi<DenetimHatasi>(f);
    return h ? std::optional<QString>(h->metin()) : std::nullopt;
}

QStringList icerik(const QString& klasor)
{
    // Sorting by name gives a fixed order that can be compared with a literal list. A folder that
    // does not exist also yields an empty list, so emptiness alone does not prove that the folder
    // is there.
    return QDir(klasor).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

// A PDF of one page per text.
void pdf_sayfalari(const QString& yol, const QStringList& sayfalar)
{
    QPdfWriter w(yol);
    // The painter is declared after the writer and so is destroyed first. That ends the drawing
    // before the writer goes away, and the file is complete when the function returns.
    QPainter p(&w);
    p.setFont(pdf::yazi(14));
    for (int i = 0; i < sayfalar.size(); ++i) {
        // The writer already starts on page one, so a new page is begun only from the second text
        // on. Calling it for the first text too would put a blank page in front and shift the page
        // numbers the tests rely on.
        if (i)
            w.newPage();
        p.drawText(QPointF(300, 600), sayfalar[i]);
    }
}

// A PDF writer's report that passes step 5, with `degisik` merged over it.
Deger pdf_raporu(const Deger& degisik = Deger::object())
{
    // The list of pictures not found has exactly one entry here because step 5 expects that one:
    // the rows of pdf_adimi_data show that an empty list, a repeated name and an extra name all
    // fail.
    Deger r = js("{'sayfa':4,'sure_sn':0.25,'tounicode':{'yazi_tipi':2,'eksik':[]},"
                 "'bulunamayan':['ÖRNEK-YOK-1 R01'],'pdfa':'2b','pdfa_engel':[]}");
    // Only top-level keys are merged. A given 'tounicode' replaces the whole object, and a null
    // stays in the report as a null value instead of removing the key.
    for (auto it = degisik.begin(); it != degisik.end(); ++it)
        r[it.key()] = it.value();
    return r;
}

// A Word package whose main part is `govde`; without it when `govde` is empty.
QByteArray docx_paketi(const QByteArray& govde)
{
    // The content types part is present in either case, so a package without a main part is still
    // a proper zip and tests something other than the bytes that are no zip at all.
    QList<QPair<QString, QByteArray>> l{{QStringLiteral("[Content_Types].xml"), QByteArray("<Types/>")}};
    if (!govde.isEmpty())
        l.append({QStringLiteral("word/document.xml"), govde});
    return docx::_zip(l);
}

// Gives n bookmark pairs with ids 0 to n-1 inside one paragraph. `ek` is put in raw after them, so
// a caller can add a stray tag or bytes that are not UTF-8 without touching the count of regular
// bookmarks.
QByteArray yer_imleri(int n, const QByteArray& ek = {})
{
    QByteArray g = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document><w:body><w:p>İĞŞ";
    for (int i = 0; i < n; ++i)
        g += "<w:bookmarkStart w:id=\"" + QByteArray::number(i) + "\" w:name=\"n" + QByteArray::number(i) +
             "\"/><w:bookmarkEnd w:id=\"" + QByteArray::number(i) + "\"/>";
    return g + ek + "</w:p></w:body></w:document>";
}

// Writers that write `icerik` (kind, language, revision) and report a passing PDF.
nv::yayin::Yazicilar sahte_yazicilar(std::function<void(const QString& hedef, const Deger* kayit)> ayrica = {})
{
    // Builds one writer per kind. The inner lambda keeps the bare pointer `tur`, so it must be
    // given a string literal, while the hook is copied and outlives this call.
    auto yaz = [ayrica](const char* tur) {
        return [ayrica, tur](const belge::Belge&, const QString& dil, const QString& hedef, const sozluk::Sozluk&,
                             const nv::yayin::PublicationRecord* kayit) {
            // A draft gives for example "pdf tr taslak" and revision 1 gives "docx en 1", so the
            // content differs for each combination of kind, language and revision.
            ortak::dosya_yaz(hedef, QByteArray(tur) + ' ' + dil.toUtf8() + ' ' +
                                        (kayit ? QByteArray::number(json::alan(*kayit, "revizyon").get<int64_t>())
                                               : QByteArray("taslak")));
            // The hook runs once the writer's own file is on disk, so it may change that file or
            // earlier ones. The test for empty is needed because calling an empty std::function
            // throws.
            if (ayrica)
                ayrica(hedef, kayit);
            // A publication places every picture (the gate refused the rest).
            return kayit ? pdf_raporu(js("{'bulunamayan':[]}")) : pdf_raporu();
        };
    };
    // The members are filled by position, the PDF writer first and the Word writer second.
    return {yaz("pdf"), yaz("docx")};
}

// A small document for the stand-in writers of steps 5 and 6.
std::shared_ptr<belge::Belge> uc_bloklu()
{
    auto b = std::make_shared<belge::Belge>();
    // Three blocks is the number docx_adimi builds on: its passing package has three bookmarks,
    // one per block.
    for (const char* t : {"Bir", "İki", "Üç"})
        b->blok_ekle(QStringLiteral("paragraf"), std::nullopt, Deger{{"tr", t}, {"en", t}});
    return b;
}

Deger dosya_json(const QString& yol) { return json::oku(ortak::dosya_oku(yol)); }

}  // namespace

// Each test makes a context with baglam, runs one or more steps on it and checks both the returned
// record and the files left in its folder. Steps 5 and 6 read the document that step 4 leaves in
// `b.s`; tests of a single step put a small one there with belge_koy instead. Step 7 needs no such
// document. All contexts live under one temporary root that goes away with the object, and share
// the template folder filled by initTestCase.
class DumanBelgeTest : public QObject {
    Q_OBJECT

    QTemporaryDir kok{QDir::tempPath() + QStringLiteral("/nv_duman_İĞŞ_XXXXXX")};

    // A context over a fresh folder of the test's root.
    Baglam baglam(const QString& ad, nv::yayin::Yazicilar y = pdf::yazicilar())
    {
        Baglam b;
        b.gecici = QDir(kok.path()).filePath(ad);
        // Data rows reuse the same folder name. Without this a file left by an earlier row, such
        // as Örnek_EN.pdf, would spoil the checks on which files exist.
        QDir(b.gecici).removeRecursively();
        QDir().mkpath(b.gecici);
        b.uyg = QCoreApplication::instance();
        b.yazicilar = std::move(y);
        return b;
    }

private slots:
    void initTestCase()
    {
        qputenv("TS_NUVEL_AILE", QByteArray(NV_AILE_PAKET));
        // The tests work on a copy of the templates, since arizasiz_taslak overwrites one of them
        // in place.
        ortak::klasoru_kopyala(PAKET, taslak::KLASOR());
        // A failure here makes QtTest skip the test functions, so none of them runs without a
        // temporary root.
        QVERIFY(kok.isValid());
    }

    // ------------------------------------------------------------ real writers

    void gercek_yazicilarla()
    {
        Baglam b = baglam(QStringLiteral("nv_duman_İĞŞ_gercek"));

        const Deger e4 = ornek_belge(b);
        const std::shared_ptr<belge::Belge> d = b.s.belge();
        // The document in the session is the reopened one, so it must have no unsaved changes.
        QVERIFY(!d->degisti_mi);
        QCOMPARE(e4, (Deger{{"blok", d->bloklar.size()}, {"dosya", json::s(KILAVUZ)}}));
        QCOMPARE(ortak::anahtarlar(e4), QStringList({"blok", "dosya"}));

        const Deger e5 = pdf_yaz(b);
        // The comparison is of ordered lists, so Turkish must come before English in the record as
        // well.
        QCOMPARE(ortak::anahtarlar(e5), QStringList({"tr", "en"}));
        for (const char* dil : {"tr", "en"}) {
            const Deger& x = e5[dil];
            QCOMPARE(ortak::anahtarlar(x), QStringList({"sayfa", "sn", "kb", "pdfa"}));
            // Page count and time depend on the real writer, so only a lower bound and the type
            // are checked here. pdf_adimi checks exact values with a fixed report.
            QVERIFY(x["sayfa"].get<int>() > 1);
            QVERIFY(x["sn"].is_number());
            QCOMPARE(x["pdfa"], Deger("2b"));
            const QString yol = QDir(b.gecici).filePath(QStringLiteral("Örnek_%1.pdf").arg(QString(dil).toUpper()));
            // The size is worked out again from the file on disk with the step's own rounding,
            // which kilobayt checks separately.
            QCOMPARE(x["kb"].get<qint64>(), kb(QFileInfo(yol).size()));
        }

        const Deger e6 = docx_yaz(b);
        QCOMPARE(ortak::duz(e6), ortak::duz(Deger{{"yer_imi", d->bloklar.size()},
                                                   {"kb", kb(QFileInfo(QDir(b.gecici).filePath("Örnek_TR.docx")).size())}}));
        // The full list also shows that step 6 writes Word output in Turkish only and that no
        // temporary file is left over.
        QCOMPARE(icerik(b.gecici), QStringList({"kaynaklar", KILAVUZ, "Örnek_EN.pdf", "Örnek_TR.docx", "Örnek_TR.pdf"}));

        const Deger e7 = duman::yayin(b);
        // Revision 0 has two files, a PDF per language. Revision 1 has four, a PDF and a Word file
        // per language, and one block differs between them. That makes the six files counted next.
        QCOMPARE(ortak::duz(e7), ortak::duz(js("{'r0':2,'r1':4,'degisen':1}")));
        QCOMPARE(icerik(QDir(b.gecici).filePath("yayin")).size(), 6);
        qInfo().noquote() << "4:" << ortak::duz(e4) << "5:" << ortak::duz(e5) << "6:" << ortak::duz(e6);

        // This reads what all the steps above left in the folder, so it has to come last. Each
        // problem found is one line of the failure message.
        const QStringList sorunlar = duman_paket::belge_ve_yayin(b.gecici, QDir(kok.path()).filePath("paket"));
        QVERIFY2(sorunlar.isEmpty(), qPrintable(sorunlar.join('\n')));
    }

    // Without "belge" in the record steps 5 and 6 fail on the missing key and
    // write nothing.
    void belge_yoksa()
    {
        int cagri = 0;
        // The hook counts calls of both writers, so a call would be noticed even if its file were
        // gone again by the time the folder is listed.
        nv::yayin::Yazicilar y = sahte_yazicilar([&](const QString&, const Deger*) { ++cagri; });
        Baglam b = baglam(QStringLiteral("belgesiz"), y);
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, pdf_yaz(b));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, docx_yaz(b));
        QCOMPARE(cagri, 0);
        QVERIFY(icerik(b.gecici).isEmpty());
    }

    // A user-manual template without a fault block: step 4 fails before
    // writing, steps 5 and 6 then fail on the missing key.
    void arizasiz_taslak()
    {
        const QString yol = QDir(taslak::KLASOR()).filePath(QStringLiteral("kullanim_kilavuzu.json"));
        const QByteArray asil = ortak::dosya_oku(yol);
        Deger t = json::oku(asil);
        Deger kalan = Deger::array();
        for (const Deger& x : t["bloklar"])
            if (x.value("tur", "") != "ariza")
                kalan.push_back(x);
        // Only the blocks of kind "ariza" are dropped. The rest of the template stays as it was,
        // so the missing fault block is the one cause of the failure.
        t["bloklar"] = kalan;
        ortak::dosya_yaz(yol, json::yaz_bayt(t));
        // QVERIFY and its relatives return from the function on failure, so the template is put
        // back by a destructor. Otherwise later tests would work with the altered template. The
        // original bytes are written back, not a new serialisation.
        struct Geri {
            QString yol;
            QByteArray asil;
            ~Geri() { ortak::dosya_yaz(yol, asil); }
        } geri{yol, asil};

        Baglam b = baglam(QStringLiteral("arizasiz"));
        QVERIFY_THROWS_EXCEPTION(taslak::TaslakHatasi, ornek_belge(b));
        // The failed step must leave no half-made document behind, or the two steps below would
        // find one and write files.
        QVERIFY(!b.s.belge_var());
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, pdf_yaz(b));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, docx_yaz(b));
        QVERIFY2(icerik(b.gecici).isEmpty(), qPrintable(icerik(b.gecici).join(", ")));
    }

    // ------------------------------------------------------------ step 5

    void pdf_adimi_data()
    {
        QTest::addColumn<Deger>("degisik");   // over the Turkish report
        QTest::addColumn<QStringList>("sayfalar");
        QTest::addColumn<QString>("ileti");   // empty: the step passes
        // This one page holds every word the step looks for. In rows using it with a faulty
        // report, the message can therefore only come from the report.
        const QString s = QStringLiteral("Güvenlik Çalıştırma İşletmeci ĞÜŞÖÇİ");
        const QStringList dort{"Kapak", "Güvenlik", "Çalıştırma ĞÜŞÖÇİ", "İşletmeci"};
        QTest::newRow("geçer, dört sayfa") << Deger::object() << dort << QString();
        QTest::newRow("engel yok (null)") << js("{'pdfa_engel':null}") << dort << QString();
        // The expected message is the whole 'tounicode' object as compact JSON, not just the list
        // of missing glyphs.
        QTest::newRow("eşlenmemiş glif")
            << js("{'tounicode':{'yazi_tipi':1,'eksik':[['Carlito',[7,9]]]}}") << QStringList{s}
            << ortak::duz(js("{'yazi_tipi':1,'eksik':[['Carlito',[7,9]]]}"));
        // Duplicates count: the right name given twice is not the same as the one expected entry.
        QTest::newRow("eksik resim iki kez") << js("{'bulunamayan':['ÖRNEK-YOK-1 R01','ÖRNEK-YOK-1 R01']}")
                                             << QStringList{s}
                                             << ortak::duz(js("['ÖRNEK-YOK-1 R01','ÖRNEK-YOK-1 R01']"));
        QTest::newRow("ek de bulunamadı") << js("{'bulunamayan':['ÖRNEK-YOK-1 R01','şasi_hesap_raporu']}")
                                          << QStringList{s}
                                          << ortak::duz(js("['ÖRNEK-YOK-1 R01','şasi_hesap_raporu']"));
        QTest::newRow("boş liste") << js("{'bulunamayan':[]}") << QStringList{s} << QStringLiteral("[]");
        // The message is a pair of the level and the list of obstacles. Either one can fail the
        // step: here the level is null with no obstacles, and in the next row the level is right
        // but an obstacle is listed.
        QTest::newRow("pdfa yok") << js("{'pdfa':null}") << QStringList{s} << ortak::duz(js("[null,[]]"));
        QTest::newRow("2b ama engel var") << js("{'pdfa_engel':['ek.pdf: yazı tipi gömülü değil']}") << QStringList{s}
                                          << ortak::duz(js("['2b',['ek.pdf: yazı tipi gömülü değil']]"));
        // The last word is in the file, but on page seven, and the step is expected not to find
        // it. The four-page row does find it on page four, so reading back covers at least four
        // pages and fewer than seven.
        QStringList yedi(6, QStringLiteral("Güvenlik Çalıştırma ĞÜŞÖÇİ"));
        yedi << QStringLiteral("İşletmeci");
        QTest::newRow("yedinci sayfada") << Deger::object() << yedi << QStringLiteral("PDF'te 'İşletmeci' geri okunamadı");
        // 'ĞÜŞÖÇİ' is missing too, but the message names only the first word not found.
        QTest::newRow("iki kelime yok") << Deger::object() << QStringList{"Çalıştırma İşletmeci"}
                                        << QStringLiteral("PDF'te 'Güvenlik' geri okunamadı");
        QTest::newRow("noktalı I ayrık") << Deger::object()
                                         << QStringList{QStringLiteral("Güvenlik Çalıştırma ĞÜŞÖÇİ I\u0307şletmeci")}
                                         << QStringLiteral("PDF'te 'İşletmeci' geri okunamadı");
    }
    void pdf_adimi()
    {
        QFETCH(Deger, degisik);
        QFETCH(QStringList, sayfalar);
        QFETCH(QString, ileti);
        QStringList diller;
        nv::yayin::Yazicilar y;
        // The Word writer stays empty, so a step that called it here would throw.
        y.pdf = [&](const belge::Belge&, const QString& dil, const QString& hedef, const sozluk::Sozluk&,
                    const nv::yayin::PublicationRecord* kayit) {
            diller << dil;
            // Step 5 writes drafts, which have no publication record.
            if (kayit)
                throw std::logic_error("taslak bekleniyordu");
            if (dil == QLatin1String("tr")) {
                pdf_sayfalari(hedef, sayfalar);
                return pdf_raporu(degisik);
            }
            ortak::dosya_yaz(hedef, QByteArray(2560, 'x'));  // read back only in Turkish
            return pdf_raporu();
        };
        Baglam b = baglam(QStringLiteral("pdf"), y);
        b.s.belge_koy(uc_bloklu());

        if (ileti.isEmpty()) {
            const Deger e = pdf_yaz(b);
            QCOMPARE(diller, QStringList({"tr", "en"}));
            // The size of the Turkish file depends on QPdfWriter and the font, so it is taken from
            // disk. The English one is fixed: 2560 bytes are 2.5 kB, which rounds to 2.
            const qint64 tr = kb(QFileInfo(QDir(b.gecici).filePath("Örnek_TR.pdf")).size());
            QCOMPARE(ortak::duz(e), ortak::duz(js(QStringLiteral("{'tr':{'sayfa':4,'sn':0.25,'kb':%1,'pdfa':'2b'},"
                                                                 "'en':{'sayfa':4,'sn':0.25,'kb':2,'pdfa':'2b'}}")
                                                      .arg(tr))));
            return;
        }
        QCOMPARE(denetim([&] { pdf_yaz(b); }), std::optional<QString>(ileti));
        // The two kinds of failure come at different moments. A bad report stops the step right
        // after the Turkish file, before the English writer is called. The words are read back
        // only after both files are written, so Örnek_EN.pdf exists in that case.
        const bool turkcede = !ileti.startsWith(QLatin1String("PDF'te"));
        QCOMPARE(diller, turkcede ? QStringList{"tr"} : QStringList({"tr", "en"}));
        QCOMPARE(QFileInfo::exists(QDir(b.gecici).filePath("Örnek_EN.pdf")), !turkcede);
    }

    void kilobayt_data()
    {
        QTest::addColumn<int>("bayt");
        QTest::addColumn<int>("beklenen");
        // Halves go to the even neighbour: 1536 / 1024 = 1.5 gives 2, 2560 / 1024 = 2.5 also gives
        // 2, and 3584 / 1024 = 3.5 gives 4. Rounding halves up would turn the second into 3.
        QTest::newRow("1536") << 1536 << 2;
        QTest::newRow("2560") << 2560 << 2;
        QTest::newRow("3584") << 3584 << 4;
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("1535") << 1535 << 1;
    }
    void kilobayt()
    {
        QFETCH(int, bayt);
        QFETCH(int, beklenen);
        nv::yayin::Yazicilar y;
        y.pdf = [&](const belge::Belge&, const QString& dil, const QString& hedef, const sozluk::Sozluk&,
                    const nv::yayin::PublicationRecord*) {
            // The Turkish file has to be a real PDF with all the words, or the step would fail on
            // reading it back and return no size. The size under test is that of the English file.
            if (dil == QLatin1String("tr"))
                pdf_sayfalari(hedef, {QStringLiteral("Güvenlik Çalıştırma İşletmeci ĞÜŞÖÇİ")});
            else
                ortak::dosya_yaz(hedef, QByteArray(bayt, 'x'));
            return pdf_raporu();
        };
        Baglam b = baglam(QStringLiteral("kb"), y);
        b.s.belge_koy(uc_bloklu());
        QCOMPARE(pdf_yaz(b)["en"]["kb"].get<int>(), beklenen);
    }

    // ------------------------------------------------------------ step 6

    void docx_adimi_data()
    {
        QTest::addColumn<QByteArray>("paket");
        QTest::addColumn<QString>("ileti");  // empty: passes; "hata": fails otherwise
        QTest::newRow("blok başına bir") << docx_paketi(yer_imleri(3)) << QString();
        // The third tag has no space after its name and is not counted, so the step finds 2
        // instead of 3 and reports that number.
        QTest::newRow("bir eksik, biri boşluksuz")
            << docx_paketi(yer_imleri(2, "<w:bookmarkStart/>")) << QStringLiteral("2");
        QTest::newRow("bir fazla") << docx_paketi(yer_imleri(4)) << QStringLiteral("4");
        // The number of bookmarks is right here. The bytes FF FE cannot occur in UTF-8, so the
        // failure has to come from decoding the text.
        QTest::newRow("UTF-8 değil") << docx_paketi(yer_imleri(3, "\xff\xfe")) << QStringLiteral("hata");
        QTest::newRow("ana parça yok") << docx_paketi({}) << QStringLiteral("hata");
        QTest::newRow("zip değil") << QByteArray("PK değil") << QStringLiteral("hata");
    }
    void docx_adimi()
    {
        QFETCH(QByteArray, paket);
        QFETCH(QString, ileti);
        nv::yayin::Yazicilar y;
        y.docx = [&](const belge::Belge&, const QString& dil, const QString& hedef, const sozluk::Sozluk&,
                     const nv::yayin::PublicationRecord* kayit) {
            // A wrong call throws a logic_error, which is not a runtime_error, so it cannot pass
            // for the failure expected by the "hata" rows.
            if (dil != QLatin1String("tr") || kayit)
                throw std::logic_error("Türkçe taslak bekleniyordu");
            ortak::dosya_yaz(hedef, paket);
            return Deger::object();
        };
        Baglam b = baglam(QStringLiteral("docx"), y);
        b.s.belge_koy(uc_bloklu());
        if (ileti.isEmpty())
            QCOMPARE(ortak::duz(docx_yaz(b)),
                     ortak::duz(Deger{{"yer_imi", 3}, {"kb", kb(paket.size())}}));
        else if (ileti == QLatin1String("hata"))
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, docx_yaz(b));
        else
            QCOMPARE(denetim([&] { docx_yaz(b); }), std::optional<QString>(ileti));
    }

    // ------------------------------------------------------------ step 7

    // A published file changed while R1 is written: the digest check fails
    // with that file's entry, R0's entries coming first.
    void yayin_ozet_degisti()
    {
        // At R1's last file both R0's and R1's Turkish PDFs change.
        Baglam b = baglam(QStringLiteral("ozet"), sahte_yazicilar([](const QString& hedef, const Deger*) {
                              if (!hedef.endsWith(QStringLiteral("_R1_EN.docx")))
                                  return;
                              // Both files must already exist when the hook runs, which holds
                              // because it waits for the last file of R1. Changing two of them
                              // shows which entry is reported first.
                              for (const char* r : {"R0_TR.pdf", "R1_TR.pdf"}) {
                                  const QString y = QFileInfo(hedef).dir().filePath(QStringLiteral("Yayın Örneği İĞŞ_") + r);
                                  // One added byte is enough to make the digest differ from the
                                  // recorded one.
                                  ortak::dosya_yaz(y, ortak::dosya_oku(y) + "!");
                              }
                          }));
        const std::optional<QString> ileti = denetim([&] { duman::yayin(b); });
        QVERIFY(ileti);
        const Deger d = dosya_json(QDir(b.gecici).filePath(SARTNAME));
        // Both records are in the saved document although the step failed, so the digests are
        // checked after publishing, not during it.
        QCOMPARE(d["yayinlar"].size(), size_t(2));
        QCOMPARE(*ileti, ortak::duz(d["yayinlar"][0]["ciktilar"][0]));
        QVERIFY(ileti->contains(QStringLiteral("_R0_TR.pdf")));
    }

    void yayin_sahte_yazicilarla()
    {
        Baglam b = baglam(QStringLiteral("sahte"), sahte_yazicilar());
        QCOMPARE(ortak::duz(duman::yayin(b)), ortak::duz(js("{'r0':2,'r1':4,'degisen':1}")));
        // R0 has PDFs only, while R1 adds a Word file per language. Each name is the document's
        // base name followed by the revision and the language.
        QCOMPARE(icerik(QDir(b.gecici).filePath("yayin")),
                 QStringList({"Yayın Örneği İĞŞ_R0_EN.pdf", "Yayın Örneği İĞŞ_R0_TR.pdf",
                              "Yayın Örneği İĞŞ_R1_EN.docx", "Yayın Örneği İĞŞ_R1_EN.pdf",
                              "Yayın Örneği İĞŞ_R1_TR.docx", "Yayın Örneği İĞŞ_R1_TR.pdf"}));
    }

    // The checks after publishing, on files prepared from a passing run.
    void yayin_sonrasi_hazir_dosyalar()
    {
        Baglam b = baglam(QStringLiteral("hazir"), sahte_yazicilar());
        duman::yayin(b);
        const QString asil = QDir(b.gecici).filePath(SARTNAME);
        const Deger d = dosya_json(asil);
        const QString kimlik = json::metin(d["bloklar"][2]["kimlik"]);
        // The untouched file must pass first, returning the number of changed blocks. Otherwise
        // the failures below would not show that the edits caused them.
        QCOMPARE(yayin_sonrasi(asil, kimlik), 1);

        const QString kopya = QDir(b.gecici).filePath(QStringLiteral("kopya.tnvl"));
        // R1's record was never saved.
        Deger x = d;
        // Taking out the second record leaves R0 as the latest revision, and that is the text the
        // check reports.
        x["yayinlar"].erase(1);
        ortak::dosya_yaz(kopya, json::yaz_bayt(x));
        QCOMPARE(denetim([&] { yayin_sonrasi(kopya, kimlik); }), std::optional<QString>("R0"));

        // The paragraph's R0 version lost from the history.
        x = d;
        Deger gecmis = Deger::array();
        for (const Deger& g : x["gecmis"])
            if (json::metin(json::alan(g, "kimlik")) != kimlik)
                gecmis.push_back(g);
        // Exactly one history entry must have gone. With none or several removed, the check below
        // would be testing a different case.
        QCOMPARE(gecmis.size() + 1, x["gecmis"].size());
        x["gecmis"] = gecmis;
        ortak::dosya_yaz(kopya, json::yaz_bayt(x));
        QCOMPARE(denetim([&] { yayin_sonrasi(kopya, kimlik); }), std::optional<QString>("R1"));

        // Another block's text changed as well.
        Baglam b2 = baglam(QStringLiteral("iki_blok"), sahte_yazicilar());
        const std::shared_ptr<belge::Belge> s = ornek::yayinlik(b2.gecici);
        const Deger adlar = js("{'hazirlayan':'Kullanıcı A','onaylayan':'Kullanıcı C'}");
        const QStringList diller{"tr", "en"};
        // This publishes R0, so the edits that follow are what R1 differs by.
        nv::yayin::yayimla(*s, sozluk_bag::sozluk(), b2.yazicilar, diller, adlar);
        const QString k2 = json::metin(s->bloklar[2]["kimlik"]);
        const QString k1 = json::metin(s->bloklar[1]["kimlik"]);
        // Approval is given last for each block, so that it applies to the final text in both
        // languages when R1 is published.
        for (const QString& k : {k1, k2}) {
            s->metin_yaz(k, "tr", QStringLiteral("Değişti ığüşöç"));
            s->metin_yaz(k, "en", QStringLiteral("Changed"));
            s->onayla(k, QStringLiteral("Kullanıcı C"));
        }
        nv::yayin::yayimla(*s, sozluk_bag::sozluk(), b2.yazicilar, diller, adlar, js("{'tr':'Değişti','en':'Changed'}"),
                       true);
        // The document is opened again from its file, so the comparison rests on what was saved,
        // just as yayin_sonrasi works from a path.
        const fark::RevisionDiff f = nv::yayin::karsilastir(belge::Belge::ac(*s->yol), 0, 1);
        QCOMPARE(f.degisti.size(), qsizetype(2));
        // Block `k2` did change, yet the check fails because `k1` changed too. The message is the
        // whole difference as JSON, so both show up in it.
        QCOMPARE(denetim([&] { yayin_sonrasi(*s->yol, k2); }), std::optional<QString>(ortak::duz(f.json())));
    }
};

QTEST_MAIN(DumanBelgeTest)
#include "test_duman_belge.moc"
