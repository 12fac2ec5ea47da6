/*
 * Keeps a daily text log and turns exceptions into readable text. One handle, isleyici, is the
 * shared state: kur() fills it once the day file is open, kapat() clears it, and the record
 * functions do nothing while it is null. bilgi(), uyari() and hata() build their message with
 * satir() and pass it to kaydet(), which adds time and level and flushes. beklenmeyen() works in
 * both states: with the log closed it opens the day file itself for one record, and falls back to
 * standard error if that fails.
 */
#include "nv/gunluk.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

#include "nv/dosya.h"
#include "nv/metin.h"
#include "nv/nv.h"
#include "nv/platform.h"
#include "nv/zaman.h"

namespace nv::gunluk {

namespace {

const QString BILGI = QString::fromUtf8("BİLGİ");
const QString UYARI = QStringLiteral("UYARI");
const QString HATA = QStringLiteral("HATA");
const QString AYRAC = QStringLiteral(" | ");
const QString NOKTA = QString::fromUtf8(" · ");

// The open day file; null while the log is closed. All calls come from the
// GUI thread, so nothing guards it.
std::unique_ptr<QFile> isleyici;

// Either kind of slash counts as an ending, so a folder given as "/tmp/g/" or "/tmp/g" yields
// "/tmp/g/x.log" both times.
QString birlestir(const QString& klasor, const QString& ad) {
    if (klasor.endsWith(QLatin1Char('/')) || klasor.endsWith(QLatin1Char('\\')))
        return klasor + ad;
    return klasor + QLatin1Char('/') + ad;
}

// The zero padding gives the fixed-width form that the pattern in kur() looks for; day 5 of month
// 3 ends in "-03-05". Without it old files would not be recognised.
QString gun_adi(const QDate& d) {
    return QString::asprintf("%04d-%02d-%02d", d.year(), d.month(), d.day());
}

// Milliseconds are cut off, not rounded: 9:05:07.900 gives "09:05:07".
QString saat_metni(const QDateTime& t) {
    const QTime s = t.time();
    return QString::asprintf("%02d:%02d:%02d", s.hour(), s.minute(), s.second());
}

// Every line end becomes CR LF: LF and CR LF alike (a lone CR stays).
QByteArray dosya_metni(QString s) {
    // Existing CR LF pairs must shrink to LF first, or the second replacement would turn them into
    // CR CR LF.
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return s.toUtf8();
}

// Takes the line end off a trace before kaydet() adds its own, so records are not followed by a
// blank line. Text made only of white space becomes empty.
QString sagdan_kirp(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && metin::bosluk_mu(s.at(n - 1).unicode()))
        --n;
    return s.left(n);
}

void hata_cikisina(const QString& s) {
    const QByteArray b = s.toUtf8();
    std::fwrite(b.constData(), 1, static_cast<size_t>(b.size()), stderr);
    std::fflush(stderr);
}

// One record into the open day file, flushed at once. A failure is reported
// on standard error only: writing the log never interrupts a command.
void kaydet(const QString& seviye, const QString& ileti) {
    if (!isleyici)
        return;
    // Only the first line of a message carries time and level; the lines of a trace follow bare.
    // The files are opened without text translation, so the CR LF made here reaches the disk as it
    // is.
    const QByteArray kayit =
        dosya_metni(saat_metni(zaman::simdi()) + AYRAC + seviye + AYRAC + ileti + QLatin1Char('\n'));
    // write() may only fill a buffer, so success also needs flush(). After a short write the flush
    // is not tried.
    const qint64 yazilan = isleyici->write(kayit);
    const bool tamam = yazilan == kayit.size() && isleyici->flush();
    if (!tamam) {
        // The two-argument arg() fills both places in one pass, so a "%2" inside the file name is
        // left alone.
        hata_cikisina(QString::fromUtf8("Günlük kaydı yazılamadı (%1): %2\n")
                          .arg(isleyici->fileName(), isleyici->errorString()));
        // Must follow the report above, which still needs the error text; clearing it lets a later
        // failure show its own.
        isleyici->unsetError();
    }
}

// Turns a mangled type name into a readable one. When demangling fails, the raw name is used.
QString ad_coz(const char* ham) {
    int durum = 0;
    char* cozulen = abi::__cxa_demangle(ham, nullptr, nullptr, &durum);
    QString ad = QString::fromUtf8(durum == 0 && cozulen ? cozulen : ham);
    // __cxa_demangle allocates its result with malloc, so it is released here, after the text was
    // copied; on failure the pointer is null and free() does nothing.
    std::free(cozulen);
    // std::throw_with_nested wraps the thrown type; name the type the program threw.
    const QString sarmal = QStringLiteral("std::_Nested_exception<");
    // For "std::_Nested_exception<std::runtime_error>" the length is 42 and the prefix 23, so 42 -
    // 23 - 1 = 18 characters remain: "std::runtime_error".
    if (ad.startsWith(sarmal) && ad.endsWith(QLatin1Char('>')))
        ad = ad.mid(sarmal.size(), ad.size() - sarmal.size() - 1);
    return ad;
}

// Type name of the exception being handled (inside a catch block).
QString yakalanan_tur_adi() {
    // The result is null when no C++ type is known for the current exception, hence the fallback
    // word.
    const std::type_info* t = abi::__cxa_current_exception_type();
    return t ? ad_coz(t->name()) : QStringLiteral("bilinmeyen");
}

QString tur_ve_ileti(const QString& tur, const QString& ileti) {
    return tur + QStringLiteral(": ") + ileti;
}

// The nested exceptions behind `ex`, outermost first, one "  neden: ..."
// line each (each ends with a line end).
QString neden_zinciri(const std::exception& ex) {
    // Each cause is rethrown and caught again, since an exception_ptr reveals its type and message
    // in no other way. The chain ends at an exception that carries no nested one, or after 64
    // steps.
    QString zincir;
    const std::nested_exception* ic = dynamic_cast<const std::nested_exception*>(&ex);
    for (int derinlik = 0; ic && ic->nested_ptr() && derinlik < 64; ++derinlik) {
        const std::exception_ptr p = ic->nested_ptr();
        // Cleared before the rethrow so that the catch-all branch, which has nothing further to
        // follow, ends the loop.
        ic = nullptr;
        try {
            std::rethrow_exception(p);
        } catch (const std::exception& e) {
            zincir += QStringLiteral("  neden: ") + tur_ve_ileti(istisna_tur_adi(e), QString::fromUtf8(e.what())) +
                      QLatin1Char('\n');
            ic = dynamic_cast<const std::nested_exception*>(&e);
        } catch (...) {
            zincir += QStringLiteral("  neden: ") + yakalanan_tur_adi() + QLatin1Char('\n');
        }
    }
    return zincir;
}

// The trace of an uncaught error: the lines of `iz`, then "<tur>: <deger>".
QString tam_iz(const QString& tur, const QString& deger, const QString& iz) {
    // The added line end keeps the final "type: message" on a line of its own; with an empty `iz`
    // that line is the whole trace.
    QString s = iz;
    if (!s.isEmpty() && !s.endsWith(QLatin1Char('\n')))
        s += QLatin1Char('\n');
    return s + tur_ve_ileti(tur, deger) + QLatin1Char('\n');
}

[[noreturn]] void dosya_hatasi(const QString& yol, const QString& ileti) {
    throw dosya::DosyaHatasi(dosya::DosyaHatasi::Tur::Genel, yol, ileti);
}

}  // namespace

QString klasor() {
    const QString ortamdaki = platform::ortam("TS_NUVEL_GUNLUK");
    if (!ortamdaki.isEmpty())
        return ortamdaki;
    return birlestir(birlestir(platform::yerel_veri_klasoru(), TEKNIK_AD), QStringLiteral("gunluk"));
}

QString dosya_yolu(std::optional<QDate> gun) {
    const QDate d = gun ? *gun : zaman::bugun();
    return birlestir(klasor(), gun_adi(d) + QStringLiteral(".log"));
}

QString kur() {
    // A second call while the log is open deletes nothing and writes no second opening record.
    if (isleyici)
        return dosya_yolu();

    // Read once, so the age limit and the file name belong to the same day even if midnight passes
    // in between.
    const QDate bugun = zaman::bugun();
    const QString kls = klasor();
    if (!QDir().mkpath(kls) || !QFileInfo(kls).isDir())
        dosya_hatasi(kls, QString::fromUtf8("Günlük klasörü oluşturulamadı: %1").arg(kls));

    // Day files older than SAKLA_GUN days go; anything else stays, and what
    // cannot be deleted is skipped.
    const QDir dizin(kls);
    // entryList() gives an empty list for an unreadable folder, which would look like having
    // nothing to delete.
    if (!dizin.isReadable())
        dosya_hatasi(kls, QString::fromUtf8("Günlük klasörü listelenemedi: %1").arg(kls));
    // The comparison below is strict: with 30 days kept, on the 31st of a month the file of the
    // 1st stays and the one from the day before it goes.
    const QDate sinir = bugun.addDays(-SAKLA_GUN);
    // Anchored at the start only, so a name with more text between the date and ".log" also counts
    // as a day file.
    static const QRegularExpression tarih(QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})"));
    // The list is complete before the first deletion, so removing files does not disturb the loop.
    const QStringList adlar =
        dizin.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QString& ad : adlar) {
        if (!ad.endsWith(QStringLiteral(".log")))
            continue;
        const QRegularExpressionMatch m = tarih.match(ad);
        if (!m.hasMatch())
            continue;
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        // Digits that form no real date, such as month 13, give an invalid QDate, and that file
        // stays.
        if (d.isValid() && d < sinir) {
            // A symbolic link goes as a link (never its target), also one
            // that points to a folder; a real folder stays.
            const QString yol = dizin.filePath(ad);
            const QFileInfo bilgi(yol);
            // isDir() follows links and is true for a link to a folder, so the link test has to
            // come first.
            if (bilgi.isSymLink() || !bilgi.isDir())
                QFile::remove(yol);
        }
    }

    const QString yol = dosya_yolu(bugun);
    // Held locally until it is open: a throw below leaves isleyici null. Append mode keeps the
    // records already written that day.
    auto dosya = std::make_unique<QFile>(yol);
    if (!dosya->open(QIODevice::WriteOnly | QIODevice::Append))
        dosya_hatasi(yol, QString::fromUtf8("Günlük dosyası açılamadı: %1 (%2)").arg(yol, dosya->errorString()));
    isleyici = std::move(dosya);

    const QString ayrinti = AD + QLatin1Char(' ') + SURUM + NOKTA +
                            (DERLENMIS ? QString::fromUtf8("derlenmiş") : QStringLiteral("kaynak")) + NOKTA +
                            QStringLiteral("pid ") + QString::number(platform::surec_kimligi()) + NOKTA +
                            platform::isletim_sistemi_adi() + QLatin1Char(' ') +
                            platform::isletim_sistemi_surumu() + NOKTA + QStringLiteral("Qt ") +
                            QString::fromLatin1(qVersion());
    // Has to come after isleyici is set, because kaydet() drops records while it is null.
    kaydet(BILGI, satir(QString::fromUtf8("Açıldı"), ayrinti));
    return yol;
}

void kapat() {
    if (!isleyici)
        return;
    // Written before close(), as kaydet() needs the open handle; reset() then makes acik_mi()
    // false.
    kaydet(BILGI, QString::fromUtf8("Kapandı"));
    isleyici->close();
    isleyici.reset();
}

bool acik_mi() { return isleyici != nullptr; }

void bilgi(const QString& olay, const QString& ayrinti) { kaydet(BILGI, satir(olay, ayrinti)); }

void uyari(const QString& olay, const QString& ayrinti) { kaydet(UYARI, satir(olay, ayrinti)); }

// The early return spares building a trace that kaydet() would drop.
void hata(const QString& olay, const std::exception* ex, const QString& ayrinti) {
    if (!isleyici)
        return;
    QString ileti = satir(olay, ayrinti);
    if (ex)
        ileti += QLatin1Char('\n') + sagdan_kirp(istisna_izi(*ex));
    kaydet(HATA, ileti);
}

void hata(const QString& olay, std::exception_ptr ex, const QString& ayrinti) {
    if (!isleyici)
        return;
    if (!ex) {
        // The cast selects the pointer overload, which writes the message without a trace; passing
        // `ex` on would call this same function again.
        hata(olay, static_cast<const std::exception*>(nullptr), ayrinti);
        return;
    }
    try {
        std::rethrow_exception(ex);
    } catch (const std::exception& e) {
        // Called inside the handler, where the exception behind `e` is still alive.
        hata(olay, &e, ayrinti);
    } catch (...) {
        kaydet(HATA, satir(olay, ayrinti) + QLatin1Char('\n') + yakalanan_tur_adi());
    }
}

// The first line uses the short type name, the trace below it the full one: "X: message" above,
// "ns::X: message" at the end.
QString beklenmeyen(const QString& tur, const QString& deger, const QString& iz) {
    const QString izi = tam_iz(tur, deger, iz);
    const QString bas = QStringLiteral("Beklenmeyen hata") + AYRAC + tur_ve_ileti(tur_kisa_adi(tur), deger);
    if (isleyici) {
        kaydet(HATA, bas + QLatin1Char('\n') + sagdan_kirp(izi));
        return klasor();
    }

    // Closed: one record straight into the file of this moment's day.
    const QDateTime an = zaman::simdi();
    const QString kls = klasor();
    bool yazildi = false;
    if (QDir().mkpath(kls) && QFileInfo(kls).isDir()) {
        QFile dosya(dosya_yolu(an.date()));
        if (dosya.open(QIODevice::WriteOnly | QIODevice::Append)) {
            // `izi` already ends with a line end from tam_iz(), so none is added; the open branch
            // trims it because kaydet() appends one.
            const QByteArray kayit = dosya_metni(saat_metni(an) + AYRAC + HATA + AYRAC + bas + QLatin1Char('\n') + izi);
            yazildi = dosya.write(kayit) == kayit.size() && dosya.flush();
            dosya.close();
        }
    }
    if (!yazildi)
        hata_cikisina(izi + QLatin1Char('\n'));
    return klasor();
}

QString beklenmeyen(std::exception_ptr ex) {
    // A null pointer writes nothing but still yields the folder.
    if (!ex)
        return klasor();
    try {
        std::rethrow_exception(ex);
    } catch (const std::exception& e) {
        QString iz = neden_zinciri(e);
        return beklenmeyen(istisna_tur_adi(e), QString::fromUtf8(e.what()), iz);
    } catch (...) {
        // A thrown value that is no std::exception has no message to read, so the record shows its
        // type with an empty text.
        return beklenmeyen(yakalanan_tur_adi(), QString());
    }
}

QString satir(const QString& olay, const QString& ayrinti) {
    return ayrinti.isEmpty() ? olay : olay + AYRAC + ayrinti;
}

// "nv::dosya::DosyaHatasi" gives start 11 and so "DosyaHatasi"; "a::B<c::D>" gives "B<c::D>", as
// the inner "::" lies at depth 1. A name without "::" comes back whole.
QString tur_kisa_adi(const QString& tam_ad) {
    // The part after the last "::" outside template arguments.
    int derinlik = 0;
    qsizetype bas = 0;
    for (qsizetype i = 0; i < tam_ad.size(); ++i) {
        const QChar c = tam_ad.at(i);
        if (c == QLatin1Char('<'))
            ++derinlik;
        else if (c == QLatin1Char('>'))
            --derinlik;
        else if (derinlik == 0 && c == QLatin1Char(':') && i + 1 < tam_ad.size() &&
                 tam_ad.at(i + 1) == QLatin1Char(':')) {
            bas = i + 2;
            ++i;
        }
    }
    return tam_ad.mid(bas);
}

// typeid on a reference to a polymorphic class yields the type of the actual object, not
// std::exception.
QString istisna_tur_adi(const std::exception& ex) { return ad_coz(typeid(ex).name()); }

// Causes come first and the exception itself last, the same layout as tam_iz().
QString istisna_izi(const std::exception& ex) {
    return neden_zinciri(ex) + tur_ve_ileti(istisna_tur_adi(ex), QString::fromUtf8(ex.what())) + QLatin1Char('\n');
}

}  // namespace nv::gunluk
