// The document record, its file, blocks, versions and history.
#include <QtTest>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
#include <limits>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

#include "ortak.h"
#include "nv/belge.h"
#include "nv/json.h"
#include "nv/nv.h"
#include "nv/zaman.h"

using namespace nv;
using belge::Belge;
using belge::BelgeHatasi;
using belge::Deger;

using ortak::js;
using ortak::dosya_oku;
using ortak::dosya_yaz;
using ortak::anahtarlar;

namespace {

QString str(const Deger& d) { return json::q(d.get<std::string>()); }

// Changes a block's text the way the editing writes do: version rule first.
void metni_degistir(Belge& b, const QString& kimlik, const char* metin)
{
    // The reference is used on both sides of the version rule, which changes the same block in
    // place: it may raise the version, set the state back to draft and drop the approval. The rule
    // has to see the old text, since that is what goes into the history.
    Deger& blok = b.blok(kimlik);
    b._degisecek(blok);
    blok["metin"]["tr"] = metin;
}

// An approved block at version 3. The unknown key 'ozel' stands after 'onay' so that tests can see
// whether an approval is replaced in its place and whether unknown keys survive.
const char* const ONAYLI_BLOK = "{'bicim': 'nuvel-belge-1', 'kimlik': 'nabcdefgh', 'bloklar': [" "{'kimlik': 'b00000001', 'tur': 'paragraf', 'surum': 3, 'durum': 'onayli', 'metin': {'tr': 'A', 'en': 'A'}," "'onay': {'kim': 'Ayşe', 'tarih': '01.03.2024'}, 'ozel': 1}]}";

// Saves a document whose file is read-only three times; each save must
// succeed and replace the read-only earlier copy. Returns success (it may run
// in a child process, where test macros cannot report).
bool salt_okunur_kaydet(const QString& yol)
{
    try {
        Belge b;
        b.kaydet(yol);
        // Qt reports the owner's rights and the current user's rights as separate flags. Both are
        // set here because the permissions read back later are compared for equality.
        const auto salt = QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther;
        if (!QFile::setPermissions(yol, salt)) {
            std::fprintf(stderr, "izinler verilemedi\n");
            return false;
        }
        // The first round makes the .bak, since the save above had no earlier file to keep. The
        // second and third rounds have to replace a .bak that is itself read-only.
        for (int i = 0; i < 3; ++i) {
            const QByteArray onceki = ortak::dosya_oku(yol);
            const int64_t surum = b.surum;
            // A change is needed in each round, because a save without one keeps the version. The
            // versions therefore run 1, 2, 3, 4.
            b.blok_ekle(QStringLiteral("paragraf"));
            b.kaydet();
            if (b.surum != surum + 1 || ortak::dosya_oku(yol + QStringLiteral(".bak")) != onceki ||
                QFile::permissions(yol + QStringLiteral(".bak")) != salt || QFile::permissions(yol) != salt) {
                std::fprintf(stderr, "%d. kayıt: sürüm %lld, izinler %x %x\n", i, static_cast<long long>(b.surum),
                             static_cast<unsigned>(QFile::permissions(yol + QStringLiteral(".bak"))),
                             static_cast<unsigned>(QFile::permissions(yol)));
                return false;
            }
        }
        return true;
    } catch (const std::exception& h) {
        std::fprintf(stderr, "%s\n", h.what());
        return false;
    }
}

}  // namespace

// Most tests save into a temporary directory of their own and read the bytes back, so that the
// file is checked as well as the object. The fixed clock is what they have in common; each test
// builds its own documents.
class BelgeTest : public QObject {
    Q_OBJECT

private:
    // The moment the clock stands at in each test. Expected texts such as "01.03.2024 14:05" and
    // "01.03.2024" depend on it.
    QDateTime an_{QDate(2024, 3, 1), QTime(14, 5)};

private Q_SLOTS:
    void init()
    {
        // The lambda captures a copy of the time, so the clock function does not hold a pointer to
        // the test object.
        const QDateTime an = an_;
        zaman::saat_ayarla([an] { return an; });
    }
    void cleanup() { zaman::saat_ayarla({}); }

    void yeni_belge()
    {
        Belge b;
        QVERIFY(QRegularExpression(QStringLiteral("^n[a-z0-9]{8}$")).match(b.kimlik).hasMatch());
        QCOMPARE(b.tur, QStringLiteral("kullanim_kilavuzu"));
        QCOMPARE(b.surum, int64_t(1));
        QCOMPARE(b.dil_listesi(), (QStringList{QStringLiteral("tr"), QStringLiteral("en")}));
        QCOMPARE(b.kaynak_klasoru, QStringLiteral("kaynaklar"));
        QVERIFY(b.qr.isEmpty());
        QVERIFY(b.icindekiler);
        QCOMPARE(b.olusturuldu, QStringLiteral("01.03.2024 14:05"));
        QCOMPARE(b.degisti, b.olusturuldu);
        QCOMPARE(b.program, QStringLiteral("TESSAL NUVEL ") + nv::SURUM);
        // A new document has no unsaved changes, although it has never been written.
        QVERIFY(!b.degisti_mi);
        // Marks that the first save is still to come. That save keeps version 1 instead of raising
        // it.
        QVERIFY(b._ilk_kayit);
        QVERIFY(!b.salt_okunur);
        // Without a path, the document's folder is the current directory.
        QCOMPARE(b.klasor(), QDir::currentPath());
        QVERIFY(b.revizyon().isEmpty());
        QCOMPARE(b.sonraki_revizyon(), int64_t(0));
        // Each document has its own list of languages: changing one changes
        // neither the next new document nor the default.
        b.diller.push_back("de");
        QCOMPARE(b.dil_listesi(), (QStringList{QStringLiteral("tr"), QStringLiteral("en"), QStringLiteral("de")}));
        QCOMPARE(Belge().dil_listesi(), (QStringList{QStringLiteral("tr"), QStringLiteral("en")}));
        QCOMPARE(nv::DILLER, (QStringList{QStringLiteral("tr"), QStringLiteral("en")}));
    }

    void kayittan_kurma_data()
    {
        QTest::addColumn<QString>("kayit");
        QTest::addColumn<QString>("tur");
        QTest::addColumn<bool>("icindekiler");
        QTest::addColumn<qint64>("surum");
        // The record has no 'icindekiler', so the value follows from the type: a test report gets
        // no table of contents, while the default type in the rows below gets one.
        QTest::newRow("test raporu") << "{'bicim': 'nuvel-belge-1', 'tur': 'test_raporu'}"
                                     << "test_raporu" << false << qint64(1);
        // An empty type that is present is kept. The default type is for records without the key.
        QTest::newRow("boş tür kalır") << "{'bicim': 'nuvel-belge-1', 'tur': ''}" << "" << false << qint64(1);
        // A version may be text with blanks around the number, and the next row shows that a
        // fraction is cut off, not rounded: 3.9 becomes 3.
        QTest::newRow("metin sürüm") << "{'bicim': 'nuvel-belge-1', 'surum': ' 3 '}"
                                     << "kullanim_kilavuzu" << true << qint64(3);
        QTest::newRow("kesirli sürüm") << "{'bicim': 'nuvel-belge-1', 'surum': 3.9}"
                                       << "kullanim_kilavuzu" << true << qint64(3);
        // A value that is there is read as true or false: the empty text here and the 0 below both
        // switch the table of contents off, although the default type would have it on.
        QTest::newRow("boş metin içindekiler yanlış")
            << "{'bicim': 'nuvel-belge-1', 'icindekiler': ''}" << "kullanim_kilavuzu" << false << qint64(1);
        QTest::newRow("içindekiler boşsa yanlış")
            << "{'bicim': 'nuvel-belge-1', 'icindekiler': 0}" << "kullanim_kilavuzu" << false << qint64(1);
    }
    void kayittan_kurma()
    {
        QFETCH(QString, kayit);
        const Belge b(js(kayit.toUtf8().constData()));
        QTEST(b.tur, "tur");
        QTEST(b.icindekiler, "icindekiler");
        // The column uses qint64, which can be a different type from int64_t even at the same
        // width, hence the cast for the comparison.
        QFETCH(qint64, surum);
        QCOMPARE(b.surum, int64_t(surum));
        // A document built from a record counts as saved before, so its next changed save raises
        // the version.
        QVERIFY(!b._ilk_kayit);
        QVERIFY(!b.degisti_mi);
    }

    void bos_kimlik_ve_zamanlar_yenilenir()
    {
        // Empty and null values are treated like absent ones: the identifier is generated anew and
        // both times come from the clock.
        const Belge b(js("{'bicim': 'nuvel-belge-1', 'kimlik': '', 'olusturuldu': '', 'degisti': null}"));
        QVERIFY(QRegularExpression(QStringLiteral("^n[a-z0-9]{8}$")).match(b.kimlik).hasMatch());
        QCOMPARE(b.olusturuldu, QStringLiteral("01.03.2024 14:05"));
        QCOMPARE(b.degisti, b.olusturuldu);
    }

    void kayit_hatalari_data()
    {
        QTest::addColumn<QString>("kayit");
        QTest::addColumn<QString>("ileti");
        // A missing key and an explicit null, in the last row, give the same message with None; a
        // text value is quoted in it.
        QTest::newRow("biçim yok") << "{'tur': 'x'}"
                                   << "Tanınmayan belge biçimi: None (beklenen nuvel-belge-1)";
        QTest::newRow("yabancı biçim") << "{'bicim': 'x'}"
                                       << "Tanınmayan belge biçimi: 'x' (beklenen nuvel-belge-1)";
        QTest::newRow("null biçim") << "{'bicim': null}"
                                    << "Tanınmayan belge biçimi: None (beklenen nuvel-belge-1)";
    }
    void kayit_hatalari()
    {
        QFETCH(QString, kayit);
        QFETCH(QString, ileti);
        try {
            Belge b(js(kayit.toUtf8().constData()));
            QFAIL("kabul edildi");
        } catch (const BelgeHatasi& h) {
            QCOMPARE(h.ileti(), ileti);
        }
    }

    // Records that cannot be a document: refused as a whole with a sentence,
    // not as BelgeHatasi, before any later edit could fail half-way.
    void gecersiz_kayitlar_data()
    {
        QTest::addColumn<QString>("kayit");
        QTest::newRow("metin sürüm") << "{'surum': 'üç'}";
        QTest::newRow("null sürüm") << "{'surum': null}";
        // This is 2^64 - 1. It fits an unsigned 64-bit number but not the signed one that holds
        // the version, so it must be refused and not wrap around to -1.
        QTest::newRow("taşan sürüm") << "{'surum': 18446744073709551615}";
        QTest::newRow("kimliksiz blok") << "{'bloklar': [{'tur': 'paragraf'}]}";
        QTest::newRow("blok nesne değil") << "{'bloklar': [1]}";
        QTest::newRow("geçmiş liste değil") << "{'gecmis': {'a': 1}}";
        QTest::newRow("kapak nesne değil") << "{'kapak': [1]}";
        QTest::newRow("yayınlar liste değil") << "{'yayinlar': 'R0'}";
    }
    void gecersiz_kayitlar()
    {
        QFETCH(QString, kayit);
        Deger v = js(kayit.toUtf8().constData());
        // Each record gets a valid format name, so that the refusal comes from the field under
        // test and not from the format check.
        v["bicim"] = "nuvel-belge-1";
        try {
            Belge b(v);
            QFAIL("kabul edildi");
        } catch (const BelgeHatasi&) {
            // This handler stands first, so the test also fails if the error for invalid records
            // is ever derived from BelgeHatasi.
            QFAIL("BelgeHatasi beklenmiyordu");
        } catch (const belge::GecersizKayit& h) {
            QVERIFY(QString::fromUtf8(h.what()).endsWith(QLatin1Char('.')));
        }
    }

    void kaydetme_ve_surum()
    {
        QTemporaryDir d;
        // The folders do not exist yet and the extension is in capitals: saving has to create the
        // first and accept the second.
        const QString yol = d.filePath(QStringLiteral("alt/klasor/el.TNVL"));
        Belge b;
        b.blok_ekle(QStringLiteral("paragraf"));
        QVERIFY(b.degisti_mi);
        QCOMPARE(b.kaydet(yol), QDir::cleanPath(yol));
        // The block was added before the first save, and that save does not raise the version.
        QCOMPARE(b.surum, int64_t(1));
        QVERIFY(!b.degisti_mi);
        // There was no file to keep, so no earlier copy appears.
        QVERIFY(!QFileInfo::exists(yol + QStringLiteral(".bak")));
        b.kaydet();
        QCOMPARE(b.surum, int64_t(1));  // no changes: same version
        b.blok_ekle(QStringLiteral("madde"));
        b.kaydet();
        QCOMPARE(b.surum, int64_t(2));
        QCOMPARE(Belge::ac(yol).surum, int64_t(2));
    }

    void dosya_bicimi()
    {
        QTemporaryDir d;
        const QString yol = d.filePath(QStringLiteral("b.tnvl"));
        Belge b;
        b.kapak["belge_adi"] = {{"tr", "Kılavuz Ğ"}, {"en", "Manual"}};
        b.karvo["kilitli"] = Deger::array();
        b.karvo["not"] = "x";
        // Set but empty: the key list below shows that it is not written to the file.
        b.degerlendirme = Deger::object();
        Deger& blok = b.blok_ekle(QStringLiteral("paragraf"));
        b.ortak[blok["kimlik"].get<std::string>()] = {{"kaynak_belge", "nx"}};
        // No block has this identifier, so the entry must be left out on saving, while the one for
        // the existing block stays.
        b.ortak["bsilinmis1"] = {{"kaynak_belge", "ny"}};
        b.kaydet(yol);
        const QByteArray bayt = dosya_oku(yol);
        // The exact bytes matter here: one blank of indentation, bare line feeds, no line feed at
        // the end, and letters such as Ğ written as UTF-8 instead of escapes.
        QVERIFY(bayt.startsWith("{\n \"bicim\": \"nuvel-belge-1\",\n"));
        QVERIFY(!bayt.endsWith('\n'));
        QVERIFY(!bayt.contains('\r'));
        QVERIFY(bayt.contains("Kılavuz Ğ"));
        const Deger v = json::oku(bayt);
        // The order of the keys is part of the format, so the whole list is compared and not just
        // its members.
        QCOMPARE(anahtarlar(v), (QStringList{"bicim", "kimlik", "tur", "surum", "revizyon", "diller", "kapak", "qr",
                                             "icindekiler", "kaynak_klasoru", "olusturuldu", "degisti", "program",
                                             "bloklar", "gecmis", "yayinlar", "karvo_bilgisi", "ortak_bloklar"}));
        // The key is written even before the first publication, with null as its value.
        QVERIFY(v["revizyon"].is_null());
        QCOMPARE(anahtarlar(v["ortak_bloklar"]), QStringList{json::q(blok["kimlik"].get<std::string>())});
        // The file is exactly the indented JSON form of the document's object.
        QCOMPARE(bayt, json::yaz_bayt(b.veri()));
    }

    void acma_ve_bilinmeyen_anahtarlar()
    {
        QTemporaryDir d;
        const QString yol = d.filePath(QStringLiteral("eski.tnvl"));
        // The single quotes are for reading only and are turned into JSON quotes. The record has
        // an unknown key at the top, one inside the block, and a block text that is not split by
        // language.
        dosya_yaz(yol, QByteArray("{'bicim': 'nuvel-belge-1', 'kimlik': 'nabcdefgh', 'revizyon': 'R00', 'fazla': 1," "'program': 'TESSAL NUVEL 0.0.1', 'surum': 4," "'bloklar': [{'surum': 2, 'kimlik': 'b00000001', 'tur': 'madde', 'zz': 1, 'metin': 'x'}]}").replace('\'', '"'));
        const QByteArray ilk = dosya_oku(yol);
        Belge b = Belge::ac(yol);
        QCOMPARE(b.yol.value_or(QString()), QFileInfo(yol).absoluteFilePath());
        QVERIFY(!b._ilk_kayit);
        QVERIFY(!b.degisti_mi);
        // Opening keeps the program name found in the file; saving replaces it with the running
        // program's, as checked below.
        QCOMPARE(b.program, QStringLiteral("TESSAL NUVEL 0.0.1"));
        // Nothing was changed, so the version stays at 4, but the file is written all the same.
        b.kaydet();
        QCOMPARE(b.surum, int64_t(4));
        const Deger v = json::oku(dosya_oku(yol));
        // Unknown keys at the top level are dropped on saving. Inside a block they stay, in their
        // old order, and no missing block fields are filled in.
        QVERIFY(!v.contains("fazla"));
        // The revision in the file is not taken over: it is derived from the publications, and
        // this file has none.
        QVERIFY(v["revizyon"].is_null());
        QCOMPARE(str(v["program"]), nv::program_adi());
        QCOMPARE(anahtarlar(v["bloklar"][0]), (QStringList{"surum", "kimlik", "tur", "zz", "metin"}));
        QCOMPARE(dosya_oku(yol + QStringLiteral(".bak")), ilk);
    }

    void bos_nesne_dosyasi()
    {
        QTemporaryDir d;
        const QString yol = d.filePath(QStringLiteral("bos.tnvl"));
        // An empty object opens as a document with default values, although a record that has
        // other keys but no format name is refused.
        dosya_yaz(yol, "{}");
        Belge b = Belge::ac(yol);
        QCOMPARE(b.tur, QStringLiteral("kullanim_kilavuzu"));
        QVERIFY(!b._ilk_kayit);
        b.blok_ekle(QStringLiteral("baslik"));
        b.kaydet();
        // The file existed before, so this is not a first save: the default version 1 goes up to
        // 2.
        QCOMPARE(b.surum, int64_t(2));
    }

    void revizyon_adi()
    {
        QCOMPARE(belge::revizyon_adi(0), QStringLiteral("R0"));
        QCOMPARE(belge::revizyon_adi(12), QStringLiteral("R12"));
        QCOMPARE(belge::revizyon_adi(std::nullopt), QString());
        // The name comes from the last record's number, not from the count.
        Belge b(js("{'bicim': 'nuvel-belge-1', 'yayinlar': [{'revizyon': 4}, {'revizyon': 5}, {'revizyon': 9}]}"));
        QCOMPARE(b.revizyon(), QStringLiteral("R9"));
        // The next number, in contrast, is the count of records: three records give 3, even though
        // the last one is numbered 9.
        QCOMPARE(b.sonraki_revizyon(), int64_t(3));
        QCOMPARE(str(b.veri()["revizyon"]), QStringLiteral("R9"));
    }

    void acma_hatalari_data()
    {
        QTest::addColumn<QByteArray>("icerik");
        QTest::addColumn<QString>("ileti");
        // An expected text that ends in an opening bracket is a prefix. The reader's own reason
        // follows it in the real message and is not pinned down.
        QTest::newRow("yabancı biçim") << QByteArray("{\"bicim\": \"x\"}")
                                       << "Tanınmayan belge biçimi: 'x' (beklenen nuvel-belge-1)";
        QTest::newRow("nesne değil") << QByteArray("[1, 2]") << "Belge dosyası bozuk (JSON nesnesi değil).";
        // The byte 0xff cannot occur in valid UTF-8.
        QTest::newRow("bozuk UTF-8") << QByteArray("{\"bicim\": \"\xff\"}") << "Belge açılamadı: x.tnvl (";
        QTest::newRow("bozuk JSON") << QByteArray("{\"bicim\": ") << "Belge açılamadı: x.tnvl (";
        // The three bytes of a UTF-8 byte order mark are refused, even in front of a valid object.
        QTest::newRow("BOM") << QByteArray("\xef\xbb\xbf{}") << "Belge açılamadı: x.tnvl (";
        // 200,000 nested arrays must end in the ordinary error and not exhaust the stack.
        QTest::newRow("çok derin") << QByteArray("{\"kapak\": ") + QByteArray(200000, '[') + QByteArray(200000, ']') + "}"
                                   << "Belge açılamadı: x.tnvl (";
    }
    void acma_hatalari()
    {
        QFETCH(QByteArray, icerik);
        QFETCH(QString, ileti);
        QTemporaryDir d;
        const QString yol = d.filePath(QStringLiteral("x.tnvl"));
        dosya_yaz(yol, icerik);
        try {
            Belge::ac(yol);
            QFAIL("açıldı");
        } catch (const BelgeHatasi& h) {
            if (ileti.endsWith(QLatin1Char('('))) {
                QVERIFY2(h.ileti().startsWith(ileti) && h.ileti().endsWith(QLatin1Char(')')), qPrintable(h.ileti()));
            } else {
                QCOMPARE(h.ileti(), ileti);
            }
        }
        // A failed opening neither changes the file nor leaves another one beside it, hidden ones
        // included.
        QCOMPARE(dosya_oku(yol), icerik);
        QCOMPARE(QDir(d.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("x.tnvl")});
    }

    void eksik_dosya()
    {
        QVERIFY_THROWS_EXCEPTION(BelgeHatasi, Belge::ac(QStringLiteral("/yok/yok.tnvl")));
    }

    void uzanti()
    {
        Belge b;
        // The new document has no path, so the empty argument leaves no name to save under. It is
        // refused with the same sentence as a wrong extension.
        for (const QString& yol : {QString(), QStringLiteral("/tmp/x.json")}) {
            try {
                b.kaydet(yol);
                QFAIL("kaydedildi");
            } catch (const BelgeHatasi& h) {
                QCOMPARE(h.ileti(), QStringLiteral("Belge dosyasının uzantısı .tnvl olmalı."));
            }
        }
    }

    void baskasi_degistirdi()
    {
        QTemporaryDir d;
        const QString yol = d.filePath(QStringLiteral("ortak.tnvl"));
        Belge b;
        b.kaydet(yol);
        // The second document remembers the file as it is now, before the other one writes to it
        // again.
        Belge a = Belge::ac(yol);
        b.blok_ekle(QStringLiteral("paragraf"));
        b.kaydet();  // someone else writes the file after `a` opened it
        const QByteArray baskasinin = dosya_oku(yol);
        a.blok_ekle(QStringLiteral("madde"));
        try {
            a.kaydet();
            QFAIL("üzerine yazıldı");
        } catch (const belge::DosyaDegisti& h) {
            QCOMPARE(h.ileti(), QStringLiteral("ortak.tnvl açıldıktan sonra başka biri tarafından değiştirilmiş."));
        }
        // The refusal comes before anything is written: the other user's bytes are still there,
        // and the document keeps its unsaved state so that saving can be tried again.
        QCOMPARE(dosya_oku(yol), baskasinin);
        QVERIFY(a.degisti_mi);
        // The same file under another spelling of its path is checked too.
        try {
            a.kaydet(d.path() + QStringLiteral("/./ortak.tnvl"));
            QFAIL("üzerine yazıldı");
        } catch (const belge::DosyaDegisti&) {
        }
        // The second argument overrides the check. What the other user wrote is not lost, since it
        // becomes the .bak.
        a.kaydet(QString(), true);
        QCOMPARE(dosya_oku(yol + QStringLiteral(".bak")), baskasinin);
        // The file was opened without blocks and one was added. The other user's paragraph is not
        // merged in, so the count is 1 and not 2.
        QCOMPARE(Belge::ac(yol).bloklar.size(), 1);
        // A file that vanished counts as unchanged; no .bak is made.
        Belge c = Belge::ac(yol);
        QFile::remove(yol);
        QFile::remove(yol + QStringLiteral(".bak"));
        c.kaydet();
        QVERIFY(QFileInfo::exists(yol));
        QVERIFY(!QFileInfo::exists(yol + QStringLiteral(".bak")));
    }

    void basarisiz_kayit()
    {
        QTemporaryDir d;
        const QString yol = d.filePath(QStringLiteral("k.tnvl"));
        Belge b;
        b.kaydet(yol);
        const QByteArray onceki = dosya_oku(yol);
        b.blok_ekle(QStringLiteral("paragraf"));
        const int64_t surum = b.surum;
        // Replaces the step that puts the finished file in place with one that reports EBUSY, so
        // the save fails at its last stage, when a temporary file may already exist.
        dosya::test::yer_degistir_ayarla([](const QByteArray&, const QByteArray&) { return EBUSY; });
        // Each failed try leaves the version where it was.
        for (int i = 0; i < 3; ++i)
            QVERIFY_THROWS_EXCEPTION(dosya::DosyaHatasi, b.kaydet());
        dosya::test::yer_degistir_ayarla({});
        // A successful save would have raised the version by one. If failed tries kept their
        // increase, three of them would leave it three too high.
        QCOMPARE(b.surum, surum);
        QCOMPARE(dosya_oku(yol), onceki);
        QVERIFY(b.degisti_mi);
        const QStringList kalan = QDir(d.path()).entryList(QDir::Files | QDir::Hidden);
        // Temporary files have ".nuvel_" in their names; hidden files are listed too, so a
        // leftover one would be found.
        QVERIFY2(kalan.filter(QStringLiteral(".nuvel_")).isEmpty(), qPrintable(kalan.join(',')));
    }

    // The earlier copy replaces a symbolic link named like it; the file the
    // link points to is never written.
    void bak_baglantiyi_izlemez()
    {
        QTemporaryDir d;
        const QString yol = d.filePath(QStringLiteral("k.tnvl"));
        const QString baska = d.filePath(QStringLiteral("baska.txt"));
        dosya_yaz(baska, "başkasının dosyası");
        QVERIFY(QFile::setPermissions(baska, QFile::ReadOwner | QFile::WriteOwner));
        Belge b;
        b.kaydet(yol);
        const QByteArray ilk = dosya_oku(yol);
        // Puts a link where the earlier copy will go. Copying onto that name would follow the link
        // and overwrite the other file's contents.
        QVERIFY(QFile::link(baska, yol + QStringLiteral(".bak")));
        b.blok_ekle(QStringLiteral("paragraf"));
        b.kaydet();
        QCOMPARE(dosya_oku(baska), QByteArray("başkasının dosyası"));
        // Two rights were set, but Qt reports them for the owner and again for the current user,
        // which makes four flags.
        QCOMPARE(QFile::permissions(baska), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        QVERIFY(!QFileInfo(yol + QStringLiteral(".bak")).isSymLink());
        QCOMPARE(dosya_oku(yol + QStringLiteral(".bak")), ilk);
    }

    // A read-only document file leaves a read-only earlier copy, which the
    // next save replaces all the same.
    void salt_okunur_dosya_kaydedilir()
    {
        // Root writes read-only files anyway: run the case as an ordinary user
        // in a child process when this one is root.
        QTemporaryDir d;
        const QString yol = d.filePath(QStringLiteral("k.tnvl"));
        if (::geteuid() != 0) {
            QVERIFY(salt_okunur_kaydet(yol));
            return;
        }
        const uid_t kimse = 65534;
        // The directory belongs to root. The child can create and replace files in it once it owns
        // it.
        QVERIFY(::chown(QFile::encodeName(d.path()).constData(), kimse, kimse) == 0);
        const pid_t cocuk = ::fork();
        QVERIFY(cocuk >= 0);
        if (cocuk == 0) {
            // The group has to change first: after setuid() the process is no longer root and may
            // not change its group. The child then leaves through _exit(), so it neither runs the
            // remaining tests nor removes the temporary directory that the parent still uses.
            const bool tamam = ::setgid(kimse) == 0 && ::setuid(kimse) == 0 && salt_okunur_kaydet(yol);
            ::_exit(tamam ? 0 : 1);
        }
        int durum = 0;
        QVERIFY(::waitpid(cocuk, &durum, 0) == cocuk);
        // A child ended by a signal has no exit status, so this is checked before the status is
        // read.
        QVERIFY(WIFEXITED(durum));
        QCOMPARE(WEXITSTATUS(durum), 0);
    }

    // Numbers the writer produces open and save unchanged; an integer no
    // 64-bit type holds is refused with the reading error, never changed.
    void python_sayilari_korunur()
    {
        QTemporaryDir d;
        const QString yol = d.filePath(QStringLiteral("n.tnvl"));
        // 1e400 is beyond the range of a double and is read as infinity, so the list is saved with
        // Infinity twice at its end.
        dosya_yaz(yol, QByteArray("{'bicim': 'nuvel-belge-1', 'kimlik': 'nabcdefgh', 'bloklar': [{'kimlik': 'b00000001', "
                                  "'tur': 'madde', 'olcum': [NaN, -Infinity, Infinity, 1e400]}]}").replace('\'', '"'));
        Belge::ac(yol).kaydet();
        const QByteArray kayitli = dosya_oku(yol);
        QVERIFY(kayitli.contains("\"olcum\": [\n    NaN,\n    -Infinity,\n    Infinity,\n    Infinity\n   ]"));
        // The second round starts from the program's own output and must reproduce it byte for
        // byte.
        Belge::ac(yol).kaydet();
        QCOMPARE(dosya_oku(yol), kayitli);

        // The number has 30 digits, while the largest unsigned 64-bit value has 20. Reading it as
        // a double would lose digits without notice.
        const QByteArray buyuk = QByteArray("{'bicim': 'nuvel-belge-1', 'bloklar': [{'kimlik': 'b00000001', "
                                            "'tur': 'madde', 'x': 123456789012345678901234567890}]}").replace('\'', '"');
        dosya_yaz(yol, buyuk);
        const auto h = ortak::hatasi<BelgeHatasi>([&] { Belge::ac(yol); });
        QVERIFY(h);
        QVERIFY2(h->ileti().contains(QStringLiteral("sayı çok büyük")), qPrintable(h->ileti()));
        QCOMPARE(dosya_oku(yol), buyuk);
    }

    // A version that cannot grow any more refuses the change, and nothing changes.
    void surum_tasmasi()
    {
        QTemporaryDir d;
        const QString yol = d.filePath(QStringLiteral("s.tnvl"));
        // Both versions, the document's and the block's, are at the largest int64_t, so neither
        // can be raised.
        dosya_yaz(yol, QByteArray("{'bicim': 'nuvel-belge-1', 'surum': 9223372036854775807, 'bloklar': ["
                                  "{'kimlik': 'b00000001', 'tur': 'madde', 'surum': 9223372036854775807, 'metin': {'tr': 'A'}}]}")
                           .replace('\'', '"'));
        Belge b = Belge::ac(yol);
        const QString k = QStringLiteral("b00000001");
        const Deger once = b.blok(k);
        QVERIFY_THROWS_EXCEPTION(BelgeHatasi, b.metin_yaz(k, QStringLiteral("tr"), QStringLiteral("B")));
        QCOMPARE(b.blok(k), once);
        // The limit is checked before the old version is archived; otherwise the refused edit
        // would leave an entry behind.
        QCOMPARE(b.gecmis.size(), size_t(0));

        const QByteArray dosyada = dosya_oku(yol);
        // A new block starts at version 1, so adding it works. The save fails because the
        // document's own version would have to go up.
        b.blok_ekle(QStringLiteral("paragraf"));
        QVERIFY_THROWS_EXCEPTION(BelgeHatasi, b.kaydet());
        QCOMPARE(b.surum, std::numeric_limits<int64_t>::max());
        QCOMPARE(dosya_oku(yol), dosyada);
    }

    // The program never writes a file it refuses to open: a cover value that
    // its language wrapping pushes past the nesting limit is refused on saving.
    void kaydedilen_her_dosya_acilir()
    {
        QTemporaryDir d;
        const QString yol = d.filePath(QStringLiteral("d.tnvl"));
        // The record (1) and the cover (2) hold the value from the third level on.
        const int sinir = json::DERINLIK_SINIRI - 2;
        // Together with the record and the cover, this value reaches the nesting limit exactly,
        // which still saves and opens.
        const Deger derin = json::oku(QByteArray(sinir, '[') + QByteArray(sinir, ']'));
        Belge b;
        b.kapak_yaz(QStringLiteral("makine_adi"), derin);
        b.kaydet(yol);
        Belge acilan = Belge::ac(yol);
        const QByteArray onceki = dosya_oku(yol);
        // Naming a language puts an object around the value and adds one level, which is one too
        // many. The edit itself is accepted; the save refuses it.
        acilan.kapak_yaz(QStringLiteral("makine_adi"), derin, QStringLiteral("en"));
        const auto h = ortak::hatasi<BelgeHatasi>([&] { acilan.kaydet(); });
        QVERIFY(h);
        QVERIFY2(h->ileti().contains(QStringLiteral("derin")), qPrintable(h->ileti()));
        QCOMPARE(dosya_oku(yol), onceki);
    }

    // Blocks that leave the document are freed: undo steps that assign the
    // whole list keep memory within twice that of one document.
    void ayrilan_bloklar_birakilir()
    {
        // The second field of statm is the number of resident pages; multiplied by the page size
        // it gives bytes. -1 stands for a system without this file.
        const auto yerlesik = [] {
            QFile f(QStringLiteral("/proc/self/statm"));
            if (!f.open(QIODevice::ReadOnly))
                return qint64(-1);
            return f.readAll().split(' ').value(1).toLongLong() * ::sysconf(_SC_PAGESIZE);
        };
        if (yerlesik() < 0)
            QSKIP("no /proc/self/statm here");
        const qint64 bas = yerlesik();
        Belge b;
        // A thousand blocks with two texts of 2,000 bytes come to about 4 MB of text, large enough
        // to stand out from ordinary changes in memory use.
        for (int i = 0; i < 1000; ++i) {
            Deger metin = Deger::object();
            metin["tr"] = std::string(2000, 'a' + i % 26);
            metin["en"] = std::string(2000, 'b');
            b.blok_ekle(QStringLiteral("paragraf"), std::nullopt, metin);
        }
        const belge::Bloklar adim = b.bloklar;
        // Measured after the list was copied, so the yardstick covers the document together with
        // the kept undo step.
        const qint64 bir_belge = yerlesik() - bas;
        QVERIFY(bir_belge > 0);
        for (int i = 0; i < 200; ++i) {
            b.bloklar = adim;                                   // undo
            // The document has never been saved, so deleting a block leaves no history entry.
            // Growth in this loop would therefore come from blocks that were not freed, not from
            // the history.
            b.blok_sil(str(b.bloklar[0]["kimlik"]));           // and a delete
        }
        const qint64 buyume = yerlesik() - bas;
        QVERIFY2(buyume <= 2 * bir_belge, qPrintable(QStringLiteral("%1 > 2 × %2").arg(buyume).arg(bir_belge)));

        // A block kept by its node outlives its removal.
        const auto dugum = b.bloklar.dugum(0);
        // The node was taken before the removal and is a share in the block, so the block can
        // still be written and read after it has left the list.
        b.blok_sil(str((*dugum)["kimlik"]));
        (*dugum)["metin"]["tr"] = "hâlâ burada";
        QCOMPARE(str((*dugum)["metin"]["tr"]), QStringLiteral("hâlâ burada"));
    }

    void blok_ekleme()
    {
        Belge b;
        // The reference is kept until the end of the test, where it must still point to the same
        // block after many inserts.
        Deger& p = b.blok_ekle(QStringLiteral("paragraf"));
        QCOMPARE(anahtarlar(p), (QStringList{"kimlik", "tur", "surum", "durum", "metin"}));
        QVERIFY(QRegularExpression(QStringLiteral("^b[a-z0-9]{8}$")).match(str(p["kimlik"])).hasMatch());
        // A block added without text gets an empty one for each of the document's languages.
        QCOMPARE(p["metin"], js("{'tr': '', 'en': ''}"));
        QVERIFY(b.degisti_mi);

        const auto alanlar = [](const Belge& b, int i) { return anahtarlar(b.bloklar[i]); };
        b.blok_ekle(QStringLiteral("guvenlik_uyarisi"), std::nullopt, Deger(), js("{'uyari_duzeyi': 'tehlike'}"));
        QCOMPARE(alanlar(b, 1).last(), QStringLiteral("uyari_duzeyi"));
        QCOMPARE(str(b.bloklar[1]["uyari_duzeyi"]), QStringLiteral("tehlike"));
        // The given fields come in a different order from the result. The type's own fields come
        // first in their fixed order, with a given value replacing the default, and other fields
        // follow. mid(5) skips the five keys that the blocks here have in common.
        b.blok_ekle(QStringLiteral("tablo"), std::nullopt, Deger(), js("{'genislikler': [50, 50], 'satirlar': [[1]]}"));
        QCOMPARE(alanlar(b, 2).mid(5), (QStringList{"sutunlar", "satirlar", "genislikler"}));
        QCOMPARE(b.bloklar[2]["satirlar"], js("[[1]]"));
        // Position 0 puts the block in front, so the earlier ones move up by one.
        b.blok_ekle(QStringLiteral("resim"), 0);
        QCOMPARE(str(b.bloklar[0]["gorunum"]), QStringLiteral("teknik_resim"));
        // Position 99 lies past the end and is taken as the end: four blocks are there, so the new
        // one gets index 4. The missing English text is filled in as empty.
        b.blok_ekle(QStringLiteral("bolum"), 99, js("{'tr': 'X'}"));
        QCOMPARE(b.bloklar[4]["duzey"], Deger(1));
        QCOMPARE(b.bloklar[4]["metin"], js("{'tr': 'X', 'en': ''}"));
        // An unknown type is accepted and brings no fields of its own, so just the given ones
        // follow the common keys.
        b.blok_ekle(QStringLiteral("bilinmeyen"), std::nullopt, Deger(), js("{'duzey': 2, 'baglar': []}"));
        QCOMPARE(alanlar(b, 5).mid(5), (QStringList{"duzey", "baglar"}));
        // A reference stays valid across later inserts and removals.
        const QString k = str(p["kimlik"]);
        for (int i = 0; i < 50; ++i)
            b.blok_ekle(QStringLiteral("madde"), 0);
        b.blok_sil(str(b.bloklar[0]["kimlik"]));
        p["metin"]["tr"] = "canlı";
        QCOMPARE(str(b.blok(k)["metin"]["tr"]), QStringLiteral("canlı"));
    }

    void yeni_kimlik_tekrarlanmaz()
    {
        // Identifiers of history entries (deleted blocks included) stay in use.
        Belge b(js("{'bicim': 'nuvel-belge-1', 'bloklar': [{'kimlik': 'b00000001', 'tur': 'madde'}]," "'gecmis': [{'kimlik': 'b00000002', 'tur': 'madde', 'silindi': 'x'}]}"));
        QCOMPARE(b.kimlikler(), (QSet<QString>{"b00000001", "b00000002"}));
        for (int i = 0; i < 200; ++i) {
            const QString yeni = str(b.blok_ekle(QStringLiteral("madde"))["kimlik"]);
            QVERIFY(yeni != QStringLiteral("b00000001") && yeni != QStringLiteral("b00000002"));
        }
        // Two identifiers were there and 200 were added. A set of 202 shows that the new ones do
        // not repeat each other either.
        QCOMPARE(b.kimlikler().size(), 202);
    }

    void surum_kurali()
    {
        QTemporaryDir d;
        const QString yol = d.filePath(QStringLiteral("s.tnvl"));
        // Saved and opened again, so version 3 of the block counts as saved and the first edit has
        // to archive it.
        Belge(js(ONAYLI_BLOK)).kaydet(yol);
        Belge b = Belge::ac(yol);
        const QString k = QStringLiteral("b00000001");
        const Deger once = b.blok(k);

        // The first edit since the save archives the old state, raises the version from 3 to 4,
        // sets the block back to draft and removes the approval.
        metni_degistir(b, k, "B");
        QCOMPARE(b.gecmis.size(), size_t(1));
        Deger beklenen = once;
        beklenen["degisti"] = "01.03.2024 14:05";
        QCOMPARE(b.gecmis[0], beklenen);
        QCOMPARE(anahtarlar(b.gecmis[0]).last(), QStringLiteral("degisti"));
        QCOMPARE(b.blok(k)["surum"], Deger(4));
        QCOMPARE(str(b.blok(k)["durum"]), QStringLiteral("taslak"));
        QVERIFY(!b.blok(k).contains("onay"));
        QVERIFY(b.degisti_mi);

        // Version 4 has not been saved yet, so further edits change it in place and no entry is
        // made.
        metni_degistir(b, k, "C");
        b.onayla(k, QStringLiteral("Ali"));
        QCOMPARE(b.blok(k)["surum"], Deger(4));
        metni_degistir(b, k, "D");
        QCOMPARE(b.gecmis.size(), size_t(1));
        QCOMPARE(b.blok(k)["surum"], Deger(4));
        // An edit takes the approval away even when the version does not go up, since what was
        // approved is no longer the text.
        QVERIFY(!b.blok(k).contains("onay"));

        // After this save version 4 counts as saved, so the next edit archives it and goes on to
        // 5.
        b.kaydet();
        metni_degistir(b, k, "E");
        QCOMPARE(b.gecmis.size(), size_t(2));
        QCOMPARE(b.gecmis[1]["surum"], Deger(4));
        QCOMPARE(b.blok(k)["surum"], Deger(5));

        // A block added since the save: no history, version stays 1; deleting leaves no trace.
        const QString yeni = str(b.blok_ekle(QStringLiteral("madde"))["kimlik"]);
        metni_degistir(b, yeni, "x");
        metni_degistir(b, yeni, "y");
        QCOMPARE(b.blok(yeni)["surum"], Deger(1));
        b.blok_sil(yeni);
        QCOMPARE(b.gecmis.size(), size_t(2));

        // Deleting a block changed since the save: "degisti" then "silindi", one version higher.
        const Deger silinen = b.blok_sil(k);
        // The returned block is without the deletion marker, which goes on the history entry
        // alone.
        QVERIFY(!silinen.contains("silindi"));
        QCOMPARE(b.gecmis.size(), size_t(3));
        QCOMPARE(str(b.gecmis[2]["silindi"]), QStringLiteral("01.03.2024 14:05"));
        QCOMPARE(b.gecmis[2]["surum"], Deger(5));
        QVERIFY_THROWS_EXCEPTION(belge::BlokBulunamadi, b.sira(k));

        // Versions resolve from the history; markers are left out.
        QCOMPARE(b.surum_blogu(k, 3).value(), once);
        // Version 4 held "B", "C" and then "D", but just its last state was archived, so that is
        // what the number stands for.
        QCOMPARE(str(b.surum_blogu(k, 4).value()["metin"]["tr"]), QStringLiteral("D"));
        QCOMPARE(str(b.surum_blogu(k, 5).value()["metin"]["tr"]), QStringLiteral("E"));
        QVERIFY(!b.surum_blogu(k, 5)->contains("silindi"));
        // An unknown version gives an empty result and no error.
        QVERIFY(!b.surum_blogu(k, 9));
    }

    void sablondan_belge_kayda_kadar_gecmis_yok()
    {
        Belge b;
        const QString k = str(b.blok_ekle(QStringLiteral("paragraf"))["kimlik"]);
        // A document that has never been saved has no saved version to protect, so edits stay at
        // version 1 without history.
        metni_degistir(b, k, "a");
        metni_degistir(b, k, "b");
        QVERIFY(b.gecmis.empty());
        QCOMPARE(b.blok(k)["surum"], Deger(1));
    }

    void geri_alinan_degisiklik_yeniden()
    {
        Belge b(js(ONAYLI_BLOK));
        const QString k = QStringLiteral("b00000001");
        const belge::Bloklar bloklar = b.bloklar;
        const Deger gecmis = b.gecmis;
        metni_degistir(b, k, "B");
        // Undo puts back both the blocks and the history. The same edit must then have the same
        // effect as the first time, one entry and version 4, so nothing remembered from the undone
        // edit may count.
        b.bloklar = bloklar;
        b.gecmis = gecmis;
        metni_degistir(b, k, "B");
        QCOMPARE(b.gecmis.size(), size_t(1));
        QCOMPARE(b.blok(k)["surum"], Deger(4));
    }

    void degismemis_blogu_silme()
    {
        Belge b(js(ONAYLI_BLOK));
        b.blok_sil(QStringLiteral("b00000001"));
        QCOMPARE(b.gecmis.size(), size_t(1));
        // An unchanged block is archived once, under its own version 3, with the deletion mark at
        // the end.
        QCOMPARE(b.gecmis[0]["surum"], Deger(3));
        QCOMPARE(anahtarlar(b.gecmis[0]).last(), QStringLiteral("silindi"));
    }

    void onaylama()
    {
        Belge b(js(ONAYLI_BLOK));
        const QString k = QStringLiteral("b00000001");
        // Without a date the approval takes the day from the clock.
        b.onayla(k, QStringLiteral("Ali"));
        QCOMPARE(b.blok(k)["onay"], js("{'kim': 'Ali', 'tarih': '01.03.2024'}"));
        QCOMPARE(anahtarlar(b.blok(k)).last(), QStringLiteral("ozel"));  // replaced in its place
        b.onayla(k, QStringLiteral("Veli"), QStringLiteral("02.02.2020"));
        QCOMPARE(str(b.blok(k)["onay"]["tarih"]), QStringLiteral("02.02.2020"));
        // Approval is not a change of content: the version stays and nothing is archived. The
        // document still counts as changed, so the approval gets saved.
        QCOMPARE(b.blok(k)["surum"], Deger(3));
        QVERIFY(b.gecmis.empty());
        QVERIFY(b.degisti_mi);
        const QString yeni = str(b.blok_ekle(QStringLiteral("madde"))["kimlik"]);
        // An empty date is accepted as well. A block without an earlier approval gets the key at
        // the end.
        b.onayla(yeni, QStringLiteral("Ali"), QString());
        QCOMPARE(anahtarlar(b.blok(yeni)).last(), QStringLiteral("onay"));
        QVERIFY_THROWS_EXCEPTION(belge::BlokBulunamadi, b.onayla(QStringLiteral("byokyokyo"), QStringLiteral("x")));
    }

    void cogaltma()
    {
        Belge b(js(ONAYLI_BLOK));
        // A second block makes the position visible: the copy must come right after its source, at
        // index 1, and not at the end.
        b.blok_ekle(QStringLiteral("madde"));
        Deger& kopya = b.blok_cogalt(QStringLiteral("b00000001"));
        QCOMPARE(b.bloklar.size(), 3);
        // The returned reference is the block in the list itself, so callers can go on editing it.
        QCOMPARE(&b.bloklar[1], &kopya);
        QVERIFY(str(kopya["kimlik"]) != QStringLiteral("b00000001"));
        QCOMPARE(kopya["surum"], Deger(1));
        QCOMPARE(str(kopya["durum"]), QStringLiteral("taslak"));
        QVERIFY(!kopya.contains("onay"));
        QCOMPARE(anahtarlar(kopya), (QStringList{"kimlik", "tur", "surum", "durum", "metin", "ozel"}));
        // The copy has texts of its own; changing them leaves the source as it was.
        kopya["metin"]["tr"] = "değişti";
        QCOMPARE(str(b.blok(QStringLiteral("b00000001"))["metin"]["tr"]), QStringLiteral("A"));
    }

    void tasima_data()
    {
        QTest::addColumn<int>("kaynak");
        QTest::addColumn<int>("fark");
        QTest::addColumn<bool>("tasindi");
        QTest::addColumn<int>("hedef");
        QTest::newRow("ilk geri") << 0 << -1 << false << 0;
        QTest::newRow("son ileri") << 2 << 1 << false << 2;
        QTest::newRow("ilk +2") << 0 << 2 << true << 2;
        // Of three blocks the last index is 2, so 0 + 3 is outside. Such a move is refused and not
        // cut down to the nearest possible one.
        QTest::newRow("ilk +3") << 0 << 3 << false << 0;
        QTest::newRow("son -2") << 2 << -2 << true << 0;
    }
    void tasima()
    {
        QFETCH(int, kaynak);
        QFETCH(int, fark);
        QFETCH(bool, tasindi);
        QFETCH(int, hedef);
        Belge b(js("{'bicim': 'nuvel-belge-1', 'bloklar': [{'kimlik': 'b00000000', 'tur': 'madde'}," "{'kimlik': 'b00000001', 'tur': 'madde'}, {'kimlik': 'b00000002', 'tur': 'madde'}]}"));
        const QString k = QStringLiteral("b0000000") + QString::number(kaynak);
        // The address is compared after the move, since references to a block have to survive a
        // change of order.
        Deger* adres = &b.blok(k);
        QCOMPARE(b.blok_tasi(k, fark), tasindi);
        // A refused move leaves the document without unsaved changes.
        QCOMPARE(b.degisti_mi, tasindi);
        QCOMPARE(b.sira(k), hedef);
        QCOMPARE(&b.blok(k), adres);
    }

    void anlik()
    {
        Belge b(js("{'bicim': 'nuvel-belge-1', 'bloklar': [{'kimlik': 'b0000000a', 'tur': 'madde', 'surum': 2}," "{'kimlik': 'b0000000b', 'tur': 'madde'}]}"));
        // The snapshot is a list of pairs of identifier and version in document order. The second
        // block has no version in the record and counts as 1.
        QCOMPARE(b.anlik(), js("[['b0000000a', 2], ['b0000000b', 1]]"));
        // The current version is found in the block itself, with no history needed.
        QCOMPARE(b.surum_blogu(QStringLiteral("b0000000b"), 1).value(), b.blok(QStringLiteral("b0000000b")));
    }
};

QTEST_GUILESS_MAIN(BelgeTest)
#include "test_belge.moc"
