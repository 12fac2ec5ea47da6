// Revision-history rows, attachment summaries and file digests.
#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "nv/belge.h"
#include "nv/dosya.h"
#include "nv/kaynak.h"
#include "nv/vemko_bag.h"
#include "nv/yayin.h"
#include "ortak.h"

using nv::belge::Belge;
using nv::json::Deger;
using ortak::js;

namespace {

// The page count is the only thing a test chooses, so PDFs with different counts can be told apart
// by the sayfa value of a summary.
QByteArray pdf(int n) { return ortak::sayfali_pdf(n); }

// Works the digest out with Qt alone, as lower-case hex, so the expected values do not depend on
// the functions under test.
QString hex(const QByteArray& b) { return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex()); }

}  // namespace

class TestYayinEk : public QObject {
    Q_OBJECT

private slots:
    // Each expected row has six cells: revision, date, note, then the names of preparer, checker
    // and approver. The dates of the signatures do not appear in it.
    void gecmis_data()
    {
        QTest::addColumn<QString>("kayit");
        QTest::addColumn<QString>("dil");
        QTest::addColumn<QStringList>("satir");
        const QString adlar = "'adlar': {'hazirlayan': {'ad': 'Ayşe', 'tarih': '1.1.2026'}, "
                              "'kontrol_eden': {'ad': 'Can'}, 'onaylayan': {'ad': 'Deniz'}}";
        // A first issue without a note gets a standard text in the language asked for. The next
        // row does the same for English with an empty note map instead of a missing one.
        QTest::newRow("R0 notsuz tr") << "{'revizyon': 0, 'tarih': '01.02.2026', " + adlar + "}" << "tr"
                                      << QStringList{"R0", "01.02.2026", "İlk yayın", "Ayşe", "Can", "Deniz"};
        QTest::newRow("R0 notsuz en") << "{'revizyon': 0, 'tarih': '01.02.2026', 'not': {}, " + adlar + "}" << "en"
                                      << QStringList{"R0", "01.02.2026", "First issue", "Ayşe", "Can", "Deniz"};
        // The standard text belongs to revision 0 only; a later revision without a note keeps an
        // empty cell.
        QTest::newRow("R1 notsuz") << "{'revizyon': 1, 'tarih': '02.02.2026', " + adlar + "}" << "en"
                                   << QStringList{"R1", "02.02.2026", "", "Ayşe", "Can", "Deniz"};
        // Lacking an English note, the English table shows the Turkish one. The missing date and
        // names become empty cells, so the row still has six.
        QTest::newRow("yalnız Türkçe not") << "{'revizyon': 2, 'not': {'tr': 'Yeni bölüm'}}" << "en"
                                           << QStringList{"R2", "", "Yeni bölüm", "", "", ""};
        // The doubled backslash reaches the JSON text as an escaped tab, so the English note is
        // only white space and counts as missing. The Turkish note that replaces it keeps its
        // outer spaces.
        QTest::newRow("boşluklu İngilizce") << "{'revizyon': 2, 'not': {'tr': ' Düzeltme ', 'en': ' \\t '}}" << "en"
                                            << QStringList{"R2", "", " Düzeltme ", "", "", ""};
        // A note found in the requested language is trimmed, unlike the replacement in the row
        // above.
        QTest::newRow("İngilizce kırpılır") << "{'revizyon': 2, 'not': {'tr': 'Düzeltme', 'en': ' Fix '}}" << "en"
                                            << QStringList{"R2", "", "Fix", "", "", ""};
        // A whole number stored as 3.0 must still read R3. The checker is missing and the approver
        // has a date but no name; both give an empty cell.
        QTest::newRow("kontrolsüz") << "{'revizyon': 3.0, 'tarih': '03.02.2026', 'not': {'tr': 'x'}, "
                                       "'adlar': {'hazirlayan': {'ad': 'Ayşe'}, 'onaylayan': {'tarih': '1'}}}"
                                    << "tr" << QStringList{"R3", "03.02.2026", "x", "Ayşe", "", ""};
    }
    void gecmis()
    {
        QFETCH(QString, kayit);
        QFETCH(QString, dil);
        QFETCH(QStringList, satir);
        Deger g = Deger::array();
        g.push_back(js(kayit));
        const auto satirlar = nv::yayin::gecmis_satirlari(g, dil);
        QCOMPARE(satirlar.size(), 1);
        QCOMPARE(satirlar.first(), satir);
    }

    void gecmis_sirasi_ve_hatalar()
    {
        QVERIFY(nv::yayin::gecmis_satirlari(Deger::array(), "tr").isEmpty());
        // The newer record is put first on purpose: the rows keep the order of the input and are
        // not sorted by number.
        const Deger g = js("[{'revizyon': 1}, {'revizyon': 0}]");
        const auto s = nv::yayin::gecmis_satirlari(g, "tr");
        QCOMPARE(s.size(), 2);
        QCOMPARE(s[0][0], QStringLiteral("R1"));
        // The first-issue text goes with the number 0 and not with the first place in the list.
        QCOMPARE(s[1][2], QStringLiteral("İlk yayın"));
        // One record without a number fails the whole call, although the record before it is good.
        // A number stored as text, as in the next case, is refused too.
        QVERIFY(ortak::hatasi<nv::belge::BelgeHatasi>(
            [] { nv::yayin::gecmis_satirlari(js("[{'revizyon': 0}, {'tarih': 'x'}]"), "tr"); }));
        QVERIFY(ortak::hatasi<nv::belge::BelgeHatasi>(
            [] { nv::yayin::gecmis_satirlari(js("[{'revizyon': 'R1'}]"), "tr"); }));
        // The list is empty, so the error comes from the language itself: an unknown one is
        // refused even with no row to write.
        QVERIFY(ortak::hatasi<std::out_of_range>([] { nv::yayin::gecmis_satirlari(Deger::array(), "de"); }));
    }

    void ozet_data()
    {
        QTest::addColumn<qint64>("boyut");
        QTest::addColumn<QString>("beklenen");
        QTest::newRow("boş") << qint64(0) << "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
        // 1048576 is 1024 times 1024. This size and the one a single byte larger sit on both sides
        // of a block edge, where a reading loop could lose its last piece or stop too early.
        QTest::newRow("bir parça") << qint64(1048576) << hex(QByteArray(1048576, 'a'));
        QTest::newRow("parça ve bir bayt") << qint64(1048577) << hex(QByteArray(1048577, 'a'));
    }
    void ozet()
    {
        QFETCH(qint64, boyut);
        QFETCH(QString, beklenen);
        QTemporaryDir d;
        const QString yol = d.filePath("dosya");
        ortak::dosya_yaz(yol, QByteArray(boyut, 'a'));
        QCOMPARE(nv::yayin::sha256(yol), beklenen);
        // A missing file is an error of its own and must not yield the digest of empty content,
        // which the first data row has as a valid result.
        QVERIFY(ortak::hatasi<nv::dosya::DosyaHatasi>([&] { nv::yayin::sha256(d.filePath("yok")); }));
    }

    void ek_ozetleri()
    {
        QTemporaryDir d;
        QDir().mkpath(d.filePath("kaynaklar"));
        // The two PDFs differ in page count, so the summaries below can be matched to their files
        // by sayfa as well as by name.
        const QByteArray iki = pdf(2), uc = pdf(3);
        ortak::dosya_yaz(d.filePath("kaynaklar/kiris_hesap_raporu.pdf"), uc);
        ortak::dosya_yaz(d.filePath("kaynaklar/mil.pdf"), iki);
        ortak::dosya_yaz(d.filePath("kaynaklar/baska.pdf"), iki);
        // A summary beside the beam report, written for its bytes.
        Deger s = js(ortak::dosya_oku(NV_TEST_VERI "/vemko/kiris_sonuc.json"));
        // The stored result names the digest of the report it belongs to. It is replaced with that
        // of the PDF just written; left as it was, it would not match and the status checked below
        // could not be TAMAM.
        s["rapor"]["sha256"] = nv::json::s(hex(uc));
        ortak::dosya_yaz(d.filePath("kaynaklar/kiris_sonuc.json"), QByteArray::fromStdString(s.dump()));

        Belge b;
        b.yol = d.filePath("b.tnvl");
        // Four links, two of them usable: an id without its extension, a part link to be skipped,
        // a report with no file behind it, and an id that already ends in .pdf.
        b.blok_ekle("ek", std::nullopt, Deger(),
                    js("{'baglar': [{'tur': 'rapor', 'dosya_kimligi': 'kiris_hesap_raporu'}, "
                       "{'tur': 'parca', 'kod': 'K'}, {'tur': 'rapor', 'dosya_kimligi': 'yok'}, "
                       "{'tur': 'rapor', 'dosya_kimligi': 'mil.pdf'}]}"));
        // This link has a file to go with it, but it sits in a paragraph. Only blocks of the kind
        // ek contribute attachments, so baska.pdf must not appear.
        b.blok_ekle("paragraf", std::nullopt, Deger(),
                    js("{'baglar': [{'tur': 'rapor', 'dosya_kimligi': 'baska'}]}"));
        b.blok_ekle("ek");

        // Of the five links in the document two remain, in the order of the links. The report
        // without a file is passed over silently.
        const Deger l = nv::yayin::ek_ozetleri(b);
        QCOMPARE(l.size(), size_t(2));
        QCOMPARE(ortak::anahtarlar(l[0]), (QStringList{"ad", "sayfa", "ozet", "sonuc"}));
        QCOMPARE(l[0]["ad"].get<std::string>(), std::string("kiris_hesap_raporu.pdf"));
        QCOMPARE(l[0]["sayfa"].get<int>(), 3);
        QCOMPARE(nv::json::q(l[0]["ozet"].get<std::string>()), hex(uc));
        QCOMPARE(nv::json::q(l[0]["sonuc"]["durum"].get<std::string>()), nv::vemko_bag::TAMAM);
        QCOMPARE(l[1]["ad"].get<std::string>(), std::string("mil.pdf"));
        QCOMPARE(l[1]["sayfa"].get<int>(), 2);
        // No result file belongs to mil.pdf, which is a normal status and not an error.
        QCOMPARE(nv::json::q(l[1]["sonuc"]["durum"].get<std::string>()), nv::vemko_bag::YOK);

        // A found attachment that is not a PDF fails the call.
        ortak::dosya_yaz(d.filePath("kaynaklar/mil.pdf"), "bir PDF değil");
        // Compare the missing file above: an absent attachment is skipped, while one that is
        // present but unreadable as PDF stops the call, and the message names it.
        const auto h = ortak::hatasi<nv::belge::BelgeHatasi>([&] { nv::yayin::ek_ozetleri(b); });
        QVERIFY(h);
        QVERIFY(h->ileti().contains("mil.pdf"));

        Belge bos;
        bos.yol = d.filePath("b.tnvl");
        QVERIFY(nv::yayin::ek_ozetleri(bos).empty());
    }

    // An attachment is read through one descriptor opened without blocking:
    // anything but a regular file (or a link to one) is no attachment, said at
    // once, never waited for.
    void ek_okuma_data()
    {
        QTest::addColumn<QString>("tur");
        QTest::addColumn<bool>("okunur");
        QTest::newRow("dosya") << "dosya" << true;
        QTest::newRow("dosyaya bağ") << "dosyaya_bag" << true;
        QTest::newRow("boru") << "boru" << false;
        QTest::newRow("boruya bağ") << "boruya_bag" << false;
        QTest::newRow("klasör") << "klasor" << false;
        QTest::newRow("boşa bağ") << "bosa_bag" << false;
        QTest::newRow("yok") << "yok" << false;
    }
    void ek_okuma()
    {
        QFETCH(QString, tur);
        QFETCH(bool, okunur);
        QTemporaryDir d;
        const QString yol = d.filePath("rapor.pdf"), hedef = d.filePath("hedef");
        const QByteArray icerik = pdf(2);
        // Covers boru and boruya_bag alike: the FIFO is made at the attachment path itself or at
        // the target the link will point to. The file case below uses the same prefix trick.
        if (tur.startsWith("boru"))
            QCOMPARE(::mkfifo(QFile::encodeName(tur == "boru" ? yol : hedef).constData(), 0600), 0);
        if (tur.startsWith("dosya"))
            ortak::dosya_yaz(tur == "dosya" ? yol : hedef, icerik);
        if (tur == "klasor")
            QVERIFY(QDir().mkpath(yol));
        // For bosa_bag nothing was created at hedef, so the link made here leads nowhere.
        if (tur.endsWith("_bag"))
            QVERIFY(QFile::link(hedef, yol));
        // Opening a FIFO for reading normally waits until a writer comes, and none does. The read
        // therefore runs on another thread, so that the test can give up after ten seconds.
        auto is = std::async(std::launch::async, [&] { return nv::kaynak::ek_oku(yol); });
        const bool bitti = is.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        // This has to come before the check below. A failed QVERIFY returns, and the destructor of
        // a future from std::async waits for its task, so a reader still stuck on the FIFO would
        // hang the whole run.
        if (!bitti)
            ortak::boruyu_birak(tur == "boru" ? yol : hedef);
        QVERIFY(bitti);
        if (okunur) {
            const auto v = is.get();
            // Bytes and digest come back from one call, so both must describe the same content.
            QCOMPARE(v->bayt, icerik);
            QCOMPARE(v->ozet, hex(icerik));
        } else {
            // get() rethrows on this thread whatever the reader threw.
            const auto h = ortak::hatasi<nv::dosya::DosyaHatasi>([&] { is.get(); });
            QVERIFY(h);
            // Even an existing folder or FIFO is reported as absent. The path in the error is the
            // one asked for, not the target of a link.
            QCOMPARE(h->tur(), nv::dosya::DosyaHatasi::Tur::Yok);
            QCOMPARE(h->yol(), yol);
        }
    }

    // Within a write's scope an attachment is read once: swapped afterwards
    // for another PDF or a FIFO, every summary still gives the first bytes'
    // digest and page count, and the summary beside it still matches them.
    void ek_ozetleri_anlik_data()
    {
        QTest::addColumn<bool>("boru");
        QTest::newRow("başka PDF") << false;
        QTest::newRow("boru") << true;
    }
    void ek_ozetleri_anlik()
    {
        QFETCH(bool, boru);
        QTemporaryDir d;
        QDir().mkpath(d.filePath("kaynaklar"));
        const QString ek = d.filePath("kaynaklar/kiris_hesap_raporu.pdf");
        const QByteArray ilk = pdf(3);
        ortak::dosya_yaz(ek, ilk);
        Deger s = js(ortak::dosya_oku(NV_TEST_VERI "/vemko/kiris_sonuc.json"));
        // Ties the result file to the first PDF, so that its status can tell which bytes a later
        // summary was checked against.
        s["rapor"]["sha256"] = nv::json::s(hex(ilk));
        ortak::dosya_yaz(d.filePath("kaynaklar/kiris_sonuc.json"), QByteArray::fromStdString(s.dump()));
        Belge b;
        b.yol = d.filePath("b.tnvl");
        b.blok_ekle("ek", std::nullopt, Deger(),
                    js("{'baglar': [{'tur': 'rapor', 'dosya_kimligi': 'kiris_hesap_raporu'}]}"));

        // Must be in place before the first summary and stay alive until the worker is done, since
        // the first reading is kept for its duration.
        const nv::kaynak::EkKapsami kapsam;
        const Deger once = nv::yayin::ek_ozetleri(b);
        // Removing the file first frees the name: mkfifo fails on an existing path.
        QVERIFY(QFile::remove(ek));
        if (boru)
            QCOMPARE(::mkfifo(QFile::encodeName(ek).constData(), 0600), 0);
        else
            ortak::dosya_yaz(ek, pdf(5));
        auto is = std::async(std::launch::async, [&] {
            // The worker opens a scope of its own on the snapshot of the outer one, so the reading
            // made for the first summary serves this thread too. Without it the new file, or the
            // FIFO, would be opened here.
            const nv::kaynak::EkKapsami ayni(kapsam.anlik());
            return nv::yayin::ek_ozetleri(b);
        });
        const bool bitti = is.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        // As in ek_okuma, a stuck reader is released before a failing check can leave the
        // function.
        if (!bitti)
            ortak::boruyu_birak(ek);
        QVERIFY(bitti);
        const Deger sonra = is.get();
        QCOMPARE(ortak::duz(sonra), ortak::duz(once));
        // The replacement PDF has five pages, so a 3 here can only come from the first reading.
        QCOMPARE(sonra[0]["sayfa"].get<int>(), 3);
        QCOMPARE(nv::json::q(sonra[0]["ozet"].get<std::string>()), hex(ilk));
        QCOMPARE(nv::json::q(sonra[0]["sonuc"]["durum"].get<std::string>()), nv::vemko_bag::TAMAM);
    }

    // A found attachment whose reading fails (an I/O error) is a file error,
    // not a file that is no PDF. The process's own memory file is a readable
    // regular file whose first bytes fail with EIO.
    void ek_okunamaz()
    {
        const QString bellek = QStringLiteral("/proc/self/mem");
        {
            // Tries the condition the test rests on: a regular file that opens but yields no
            // bytes. Where the system behaves otherwise the test is skipped, not failed. The inner
            // block closes the file before the real call.
            QFile f(bellek);
            if (!QFileInfo(bellek).isFile() || !f.open(QIODevice::ReadOnly) || !f.read(16).isEmpty())
                QSKIP("/proc/self/mem okuma hatası vermiyor");
        }
        QTemporaryDir d;
        QDir().mkpath(d.filePath("kaynaklar"));
        // The link gives the unreadable file an ordinary attachment name, so it is found like any
        // other report.
        QVERIFY(QFile::link(bellek, d.filePath("kaynaklar/rapor.pdf")));
        Belge b;
        b.yol = d.filePath("b.tnvl");
        b.blok_ekle("ek", std::nullopt, Deger(), js("{'baglar': [{'tur': 'rapor', 'dosya_kimligi': 'rapor'}]}"));
        // Tells the two error types apart. A BelgeHatasi is caught inside the lambda and only
        // noted, so the wrong type shows as a failed check instead of an exception leaving the
        // test.
        bool belge_hatasi = false;
        const auto h = ortak::hatasi<nv::dosya::DosyaHatasi>([&] {
            try {
                nv::yayin::ek_ozetleri(b);
            } catch (const nv::belge::BelgeHatasi&) {
                belge_hatasi = true;
            }
        });
        QVERIFY(!belge_hatasi);
        QVERIFY(h);
        // The error names the attachment in the document's folder, which the user can recognise,
        // and not the file behind the link.
        QCOMPARE(h->yol(), d.filePath("kaynaklar/rapor.pdf"));
        // The text is checked only up to the colon, because what follows may differ. On failure
        // the full message is printed.
        QVERIFY2(QString::fromUtf8(h->what()).startsWith(QStringLiteral("Dosya okunamadı: ")), h->what());
    }
};

// No display is needed for these tests, so a QCoreApplication is enough. The class with its
// Q_OBJECT macro lives in this source file, which is why the moc output is included after it.
QTEST_GUILESS_MAIN(TestYayinEk)
#include "test_yayin_ek.moc"
