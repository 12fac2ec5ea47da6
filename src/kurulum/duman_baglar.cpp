// Step 8: the sibling links, company templates, find and replace, folder
// state. One body in three stretches (this file holds the body and the first:
// Berko's output register, Orvik's idea hand-over, Vemko's result summary).
#include "kurulum/duman_baglar.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSettings>
#include <QTextBrowser>

#include <memory>
#include <tuple>

#include "nv/belge.h"
#include "nv/berko_bag.h"
#include "nv/bilesen.h"
#include "nv/dosya.h"
#include "nv/json.h"
#include "nv/kaynak.h"
#include "nv/nv.h"
#include "nv/orvik_bag.h"
#include "nv/sozluk_bag.h"
#include "nv/vemko_bag.h"
#include "ornek/ornek.h"
#include "pencere/pencere.h"

namespace nv::kurulum::duman {

using json::Deger;

namespace baglar_ic {

// Decides whether the digest comparisons of kayit and dogrulayicilar run; when false, both still
// check that the modules load and offer their names.
bool derlenmis() { return sozluk_bag::derlenmis_mi(); }

QString yol(const QString& gecici, const QStringList& adlar)
{
    QString y = gecici;
    // Joined one name at a time. An absolute name would replace everything joined before it, since
    // QDir::filePath returns absolute paths as they are; an empty list gives `gecici` back
    // unchanged.
    for (const QString& ad : adlar)
        y = QDir(y).filePath(ad);
    return y;
}

void yeni_klasor(const QString& klasor)
{
    // Checked first so that an existing path gets its own error kind, Var; mkdir alone would just
    // return false for it. A plain file of that name counts as existing too.
    if (QFileInfo::exists(klasor))
        throw dosya::DosyaHatasi(dosya::DosyaHatasi::Tur::Var, klasor,
                                 QStringLiteral("Klasör zaten var: %1").arg(klasor));
    const QString ust = QFileInfo(klasor).absolutePath();
    // mkpath also succeeds when the parent is already there, while mkdir makes just the last
    // level. kayit relies on the parents being made: asking for the archive folder also creates
    // the output folder above it.
    if (!QDir().mkpath(ust) || !QDir().mkdir(klasor))
        throw dosya::DosyaHatasi(dosya::DosyaHatasi::Tur::Genel, klasor,
                                 QString::fromUtf8("Klasör oluşturulamadı: %1").arg(klasor));
}

QString ozet_listesi(const QString& yol)
{
    // The strict decoding turns a damaged list into an error that names the file, instead of a
    // later "no digest found".
    return utf8_kati(dosya::oku(yol), yol);
}

Deger liste(const QStringList& l)
{
    Deger d = Deger::array();
    for (const QString& s : l)
        d.push_back(json::s(s));
    return d;
}

// QString's own comparison goes by UTF-16 units, which puts characters above U+FFFF before U+FF21,
// because their first unit lies in D800 to DBFF. Comparing the UCS-4 lists gives the true order:
// U+FF21 before U+1F600.
bool kod_sirasi(const QString& a, const QString& b) { return a.toUcs4() < b.toUcs4(); }

namespace {

// Puts the profile variable back to the empty text (set, not removed).
struct ProfilKoruyucu {
    // Runs on every way out of the scope, also when a check throws, so the temporary profile does
    // not stay in force for later steps.
    ~ProfilKoruyucu() { qputenv("TS_NUVEL_TS_PROFIL", QByteArray("")); }
};

// Switches the output register off again.
struct KayitKoruyucu {
    // Also runs when a check throws; without it later picture links would be resolved against this
    // step's register.
    ~KayitKoruyucu() { kaynak::cikti_kaydi_ayarla(QString()); }
};

QByteArray duz_bayt(const Deger& d) { return json::yaz_bayt(d, {json::Bicim::Duz}); }

// Shared by the picture file names, the register records and the picture link; the three must
// agree for the link to resolve.
const QString KOD = QString::fromUtf8("ÖRNEK-DLD-200");
// Serves as the folder name and as the identifier inside the hand-over; the document opened from
// it must carry the same text in orvik_fikri.
const QString FIKIR_KIMLIGI = QString::fromUtf8("2026-11-22_şişe-İĞŞ");

Deger resim_bagi(const QString& rev)
{
    // Only the revision varies between calls, so a change of state in kayit comes from the
    // revision and not from the code.
    return Deger{{"tur", "parca"}, {"kod", json::s(KOD)}, {"revizyon", json::s(rev)}};
}

// A. The output register and one picture link through its three states.
void kayit(Baglam& b, Durum& d)
{
    const QString kayit = yol(b.gecici, {QString::fromUtf8("REVİZYON KAYDI")});
    const QString cikti = yol(b.gecici, {QString::fromUtf8("ÇIKTILAR")});
    // Only the register folder is made here; `cikti` comes into being later as the parent of the
    // archive folder.
    yeni_klasor(kayit);

    bilesen::Kutuphane* m = berko_bag::modul();
    // A module that did not load makes `tam` false before the loop, so `m` is not dereferenced.
    // The loop stops at the first name that is missing, and the failure text is the module's path.
    bool tam = m != nullptr;
    for (int i = 0; tam && i < berko_bag::SOZLESME.size(); ++i)
        tam = m->ara(berko_bag::SOZLESME[i].toUtf8().constData()) != nullptr;
    const QString berko = berko_bag::yol();
    DUMAN_DENETLE_M(tam, berko);

    if (derlenmis()) {
        const QString liste_yolu = QDir(QFileInfo(berko).absolutePath()).filePath(QStringLiteral("KAYNAK.txt"));
        // Takes the first "sha256 " followed by 64 lower-case hex digits in the list beside the
        // module. The comparison below is exact text, so upper-case digits would not match.
        const QRegularExpressionMatch e =
            QRegularExpression(QStringLiteral("sha256 ([0-9a-f]{64})")).match(ozet_listesi(liste_yolu));
        // A list without a digest is reported as an error of its own, apart from the failed check
        // for a copy whose digest differs.
        if (!e.hasMatch())
            throw std::runtime_error(
                QString::fromUtf8("Özet listesinde kayit_yeri özeti yok: %1").arg(liste_yolu).toStdString());
        DUMAN_DENETLE_M(dosya::sha256_dosya(berko) == e.captured(1), QString::fromUtf8("kayit_yeri kopyası bozuk"));
    }

    const QString profil = yol(b.gecici, {QString::fromUtf8("profil İĞŞ.json")});
    dosya::yaz(profil, duz_bayt(Deger{{"klasorler", Deger{{"revizyon_kaydi", json::s(kayit)}}}}));
    {
        // Set up before the variable is changed, and confined to this block, so the profile is
        // gone again before the register is switched on directly further down.
        ProfilKoruyucu koru;
        qputenv("TS_NUVEL_TS_PROFIL", profil.toUtf8());
        if (berko_bag::kayit_klasoru() != kayit)
            DUMAN_DENETLE_M(false, berko_bag::kayit_klasoru());
    }

    const QString eski = yol(cikti, {QString::fromUtf8("ESKİ REVİZYONLAR")});
    // This call also creates `cikti`, into which the loop below saves the R01 picture.
    yeni_klasor(eski);
    QList<QByteArray> satirlar;
    // R00 lies in the archive folder as archived and R01 in the output folder as produced. The
    // three states checked later depend on this pair: a newer revision must exist for the R00 link
    // to count as outdated.
    for (const auto& [rev, klasor, durum] :
         {std::tuple<QString, QString, QString>{QStringLiteral("R00"), eski, kaynak::ARSIVLENDI},
          std::tuple<QString, QString, QString>{QStringLiteral("R01"), cikti, kaynak::URETILDI}}) {
        const QString resim = yol(klasor, {KOD + QLatin1Char('_') + rev + QStringLiteral(".jpg")});
        QImage r(160, 90, QImage::Format_RGB32);
        r.fill(QColor(QStringLiteral("#9fb4c8")));
        // QImage::save returns false when Qt has no JPG writer or the file cannot be written, so
        // this also proves that the image format works in this installation.
        DUMAN_DENETLE_M(r.save(resim, "JPG", 85), resim);
        satirlar << duz_bayt(Deger{{"tur", "cikti"},
                                   {"kod", json::s(KOD)},
                                   {"rev", json::s(rev)},
                                   {"cikti", "jpg"},
                                   {"yol", json::s(resim)},
                                   {"durum", json::s(durum)}});
    }
    // One record per line, the last one ended by a line break as well. The file has to be complete
    // before the register is switched on and the links are resolved.
    dosya::yaz(yol(kayit, {kaynak::KAYIT_DOSYASI}), satirlar[0] + '\n' + satirlar[1] + '\n');

    // The register stays on until the end of the function, because the PDF written last resolves
    // the same picture link again.
    kaynak::cikti_kaydi_ayarla(kayit);
    KayitKoruyucu koru;

    belge::Belge belge;
    belge.blok_ekle(QStringLiteral("resim"), std::nullopt, Deger{{"tr", "Dolum ünitesi"}, {"en", "Filling unit"}},
                    Deger{{"baglar", Deger::array({resim_bagi(QStringLiteral("R00"))})}});
    belge.kaydet(yol(b.gecici, {QString::fromUtf8("Bağlar İĞŞ") + nv::UZANTI}));

    // Reads the link from the document on each call, since alan_yaz below replaces the whole list;
    // a copy taken once would still say R00.
    auto ilk_bag = [&belge]() -> Deger { return belge.bloklar[0].at("baglar").at(0); };
    // The link asks for R00 while the register also holds R01, so the first state is ESKIMIS.
    d.durumlar.push_back(kaynak::resim_coz(belge, ilk_bag()).at("durum"));
    // With R00 marked as a deliberate choice the unchanged link gives ARSIV. Pointing it at R01
    // afterwards gives KAYIT, so the order of these calls fixes the order of the expected list.
    belge.bilerek_yaz(KOD, QStringLiteral("R00"), true, QString::fromUtf8("Kullanıcı C"));
    d.durumlar.push_back(kaynak::resim_coz(belge, ilk_bag()).at("durum"));
    belge.alan_yaz(json::q(belge.bloklar[0].at("kimlik").get<std::string>()), QStringLiteral("baglar"),
                   Deger::array({resim_bagi(QStringLiteral("R01"))}));
    d.durumlar.push_back(kaynak::resim_coz(belge, ilk_bag()).at("durum"));
    DUMAN_DENETLE_M(d.durumlar == liste({kaynak::ESKIMIS, kaynak::ARSIV, kaynak::KAYIT}), duz(d.durumlar));

    const Deger rapor = b.yazicilar.pdf(belge, QStringLiteral("tr"), yol(b.gecici, {QString::fromUtf8("Bağlar_TR.pdf")}),
                                        sozluk_bag::sozluk(), nullptr);
    // Must be a list and empty; a missing key throws, and a value of another type fails the check
    // instead of passing as empty.
    const Deger& bulunamayan = rapor.at("bulunamayan");
    DUMAN_DENETLE_M(bulunamayan.is_array() && bulunamayan.empty(), duz(bulunamayan));
}

// B. Orvik's idea hand-over opened, shown and saved through the main window.
void fikir(Baglam& b, Durum& d)
{
    // Kept in the shared state because the last stretch reads the answers from this folder again
    // for the step's result.
    d.fikir = yol(b.gecici, {QString::fromUtf8("Fikir defteri İĞŞ"), FIKIR_KIMLIGI});
    yeni_klasor(yol(d.fikir, {orvik_bag::DEVIR_KLASORU}));
    // One answer with the letters ığüşöç; the same sentence is looked for in the window's notes,
    // which shows that the text survives the way through file and display.
    Deger devir{{"bicim", 1},
                {"kaynak", "TESSAL ORVIK"},
                {"fikir", Deger{{"kimlik", json::s(FIKIR_KIMLIGI)}, {"baslik", "Şişe doldurma"}}},
                {"cevaplar", Deger::array({Deger{{"soru", "is"},
                                                 {"soru_metni", "Ne iş görecek?"},
                                                 {"metin", "Şişeleri ığüşöç doldursun."}}})}};
    dosya::yaz(orvik_bag::devir_yolu(d.fikir), duz_bayt(devir));

    // Settings go to an INI file in the run's folder, so the window does not touch the user's own
    // settings.
    QSettings ayar(yol(b.gecici, {QStringLiteral("ayar_baglar.ini")}), QSettings::IniFormat);
    auto p = std::make_unique<pencere::AnaPencere>(&ayar);
    p->pdf_ac = false;
    Ortak* s = &b.s;
    // Holds a pointer to the shared record, which outlives the window because the window is local
    // to this function. Information and warnings go into one list, in the order shown.
    auto topla = [s](const QString& baslik, const QString& metin) {
        s->iletiler_ac().push_back(Deger::array({json::s(baslik), json::s(metin)}));
    };
    p->bilgi = topla;
    p->uyari = topla;
    p->kapanis_sorusu = [] { return QStringLiteral("kaydetme"); };
    // An unattended run must never wait on a question.
    p->soru = [](const QString&, const QString&) { return true; };
    // Has to be set before show(): the window then goes through showing and layout without
    // appearing on the screen.
    p->setAttribute(Qt::WA_DontShowOnScreen);
    p->show();
    QCoreApplication::processEvents();

    // The message is evaluated only on failure. It asks iletiler_var first because iletiler()
    // throws when no message was shown, which would hide the real failure.
    DUMAN_DENETLE_M(p->proje_ac(d.fikir), s->iletiler_var() ? duz(s->iletiler()) : QString());
    DUMAN_DENETLE(p->belge && p->belge->tur == QStringLiteral("teknik_sartname") &&
                  p->belge->orvik_fikri == FIKIR_KIMLIGI);
    DUMAN_DENETLE(p->notlar_metni && p->notlar_metni->toPlainText().contains(
                                         QString::fromUtf8("Şişeleri ığüşöç doldursun.")));
    const QString hedef = yol(orvik_bag::urun_klasoru(d.fikir), {QString::fromUtf8("Şişe doldurma") + nv::UZANTI});
    // Stands in for the file dialog, so kaydet gets a target inside the idea's product folder
    // without anyone choosing one.
    p->dosya_sec = [hedef](const QString&, const QString&, const QString&, bool) { return hedef; };
    DUMAN_DENETLE(p->kaydet());
    // Comes after the save on purpose: with the document stored, the decision for the same idea
    // folder must be "ac".
    DUMAN_DENETLE(orvik_bag::acilis(d.fikir).karar == QStringLiteral("ac"));
    p->close();
}

// C. Vemko's result summary beside the sample attachment, right and wrong.
void ozet(Baglam& b, Durum& d)
{
    d.ek = yol(b.gecici, {kaynak::KAYNAK_KLASORU, ornek::EK + QStringLiteral(".pdf")});
    // The attachment is not made here; it must already be in the run's source folder, and the last
    // stretch builds its schematic from it.
    DUMAN_DENETLE_M(QFileInfo(d.ek).isFile(), d.ek);
    Deger ozet{{"bicim", json::s(vemko_bag::BICIM)},
               {"program", Deger{{"ad", "TESSAL VEMKO"}, {"surum", "0.0.3"}}},
               {"rapor", Deger{{"sha256", json::s(vemko_bag::sha256(d.ek))}}},
               {"sonuc", Deger{{"kutle", Deger{{"deger", 1.5}, {"birim", "kg"}, {"metin", "1,500 kg"}}}}}};
    const QString ozet_yolu = vemko_bag::ozet_yolu(d.ek);
    dosya::yaz(ozet_yolu, duz_bayt(ozet));
    // The first reading is of a summary that carries the attachment's own digest, so it must give
    // TAMAM.
    d.vk.push_back(vemko_bag::oku(d.ek).at("durum"));
    // Only the digest changes and the rest of the summary stays, so the second state, BASKA_RAPOR,
    // comes from the digest alone.
    ozet["rapor"]["sha256"] = std::string(64, '0');
    dosya::yaz(ozet_yolu, duz_bayt(ozet));
    d.vk.push_back(vemko_bag::oku(d.ek).at("durum"));
    // A failed removal counts only if the file is still there. The summary with the wrong digest
    // must not stay beside the attachment for what follows.
    if (!QFile::remove(ozet_yolu) && QFileInfo::exists(ozet_yolu))
        throw dosya::DosyaHatasi(dosya::DosyaHatasi::Tur::Genel, ozet_yolu,
                                 QString::fromUtf8("Dosya silinemedi: %1").arg(ozet_yolu));
    DUMAN_DENETLE_M(d.vk == liste({vemko_bag::TAMAM, vemko_bag::BASKA_RAPOR}), duz(d.vk));
}

}  // namespace

void kayit_fikir_ozet(Baglam& b, Durum& d)
{
    kayit(b, d);
    fikir(b, d);
    ozet(b, d);
}

}  // namespace baglar_ic

json::Deger baglar(Baglam& b)
{
    // One state object for the whole step. The order of the calls is fixed: the last stretch reads
    // the attachment and idea folder of the first and the delivery, block and table data of the
    // second. An exception in any of them ends the step.
    baglar_ic::Durum d;
    baglar_ic::kayit_fikir_ozet(b, d);
    baglar_ic::karvo_ortak_taslak(b, d);
    return baglar_ic::bul_klasor_pelko(b, d);
}

}  // namespace nv::kurulum::duman
