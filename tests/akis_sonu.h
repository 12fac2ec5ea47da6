// The ends of a written PDF's streams, read from the file's bytes: an archival
// reader wants one end-of-line marker (CR, LF or CRLF) between a stream's data
// and `endstream`, and /Length counting the data alone, from the end-of-line
// after `stream` to the one before `endstream`. qpdf gives each uncompressed
// object's offset and resolves /Length (it may be an indirect object); the
// bytes from the offset are read here; anything qpdf had to repair while
// reading counts as a problem too. Tests linking this need qpdf::libqpdf.
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <exception>

#ifndef POINTERHOLDER_TRANSITION
#define POINTERHOLDER_TRANSITION 4
#endif
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFXRefEntry.hh>

namespace ortak {

struct AkisSonlari {
    int akis = 0;          // stream objects examined
    QStringList sorunlar;  // one line per stream that ends wrongly, or why the file could not be read

    bool tamam() const { return akis > 0 && sorunlar.isEmpty(); }
    // The problems, the first ten of them, for a failure message.
    QString ozet(const QString& yol) const
    {
        QString s = yol + QStringLiteral(": %1 akış, %2 sorun").arg(akis).arg(sorunlar.size());
        for (const QString& x : sorunlar.mid(0, 10))
            s += QStringLiteral("\n  ") + x;
        return s;
    }
};

namespace akis_ic {

inline bool bosluk(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0'; }

// Skips white space and comments from `i`.
inline qsizetype atla(const QByteArray& b, qsizetype i)
{
    while (i < b.size()) {
        if (bosluk(b[i]))
            ++i;
        else if (b[i] == '%')
            while (i < b.size() && b[i] != '\r' && b[i] != '\n')
                ++i;
        else
            break;
    }
    return i;
}

// The position just past the dictionary that starts with "<<" at `i`, or -1.
// Literal strings (nested parentheses, backslash escapes), hex strings and
// comments are stepped over, so a ">>" inside them does not end it.
inline qsizetype sozluk_sonu(const QByteArray& b, qsizetype i)
{
    int derinlik = 0;
    while (i < b.size()) {
        const char c = b[i];
        if (c == '<' && i + 1 < b.size() && b[i + 1] == '<') {
            ++derinlik;
            i += 2;
        } else if (c == '>' && i + 1 < b.size() && b[i + 1] == '>') {
            i += 2;
            if (--derinlik == 0)
                return i;
        } else if (c == '<') {
            const qsizetype son = b.indexOf('>', i);
            if (son < 0)
                return -1;
            i = son + 1;
        } else if (c == '(') {
            int ic = 0;
            for (; i < b.size(); ++i) {
                if (b[i] == '\\')
                    ++i;
                else if (b[i] == '(')
                    ++ic;
                else if (b[i] == ')' && --ic == 0)
                    break;
            }
            ++i;
        } else if (c == '%') {
            i = atla(b, i);
        } else {
            ++i;
        }
        if (derinlik <= 0)
            return -1;
    }
    return -1;
}

// Reads an unsigned integer at `i`, moving `i` past it.
inline bool sayi(const QByteArray& b, qsizetype& i, long long& n)
{
    const qsizetype bas = i;
    n = 0;
    while (i < b.size() && b[i] >= '0' && b[i] <= '9' && i - bas < 18)
        n = n * 10 + (b[i++] - '0');
    return i > bas;
}

// What is wrong with the stream of object `og` whose "N G obj" starts at
// `konum`, its data being `uzunluk` bytes long; empty when it ends well.
inline QString akis_sorunu(const QByteArray& b, const QPDFObjGen& og, qsizetype konum, long long uzunluk)
{
    const QString ad = QStringLiteral("nesne %1 %2").arg(og.getObj()).arg(og.getGen());
    long long n = 0, g = 0;
    qsizetype i = atla(b, konum);
    if (!sayi(b, i, n) || n != og.getObj())
        return ad + QStringLiteral(": ") + QString::number(konum) + QStringLiteral(" konumunda nesne numarası yok");
    i = atla(b, i);
    if (!sayi(b, i, g) || g != og.getGen())
        return ad + QStringLiteral(": kuşak numarası yok");
    i = atla(b, i);
    if (b.mid(i, 3) != "obj")
        return ad + QStringLiteral(": \"obj\" yok");
    i = atla(b, i + 3);
    if (b.mid(i, 2) != "<<")
        return ad + QStringLiteral(": akış sözlüğü yok");
    i = sozluk_sonu(b, i);
    if (i < 0)
        return ad + QStringLiteral(": akış sözlüğü kapanmıyor");
    i = atla(b, i);
    if (b.mid(i, 6) != "stream")
        return ad + QStringLiteral(": sözlükten sonra \"stream\" yok");
    i += 6;
    if (b.mid(i, 2) == "\r\n")
        i += 2;
    else if (i < b.size() && b[i] == '\n')
        i += 1;
    else
        return ad + QStringLiteral(": \"stream\" sözcüğünden sonra CRLF ya da LF yok");
    if (uzunluk < 0 || i + uzunluk > b.size())
        return ad + QStringLiteral(": /Length %1 dosyanın dışına taşıyor").arg(uzunluk);
    qsizetype j = i + static_cast<qsizetype>(uzunluk);
    const qsizetype veri_sonu = j;
    if (b.mid(j, 2) == "\r\n")
        j += 2;
    else if (j < b.size() && (b[j] == '\r' || b[j] == '\n'))
        j += 1;
    else {
        const qsizetype es = b.indexOf("endstream", i);
        return ad + QStringLiteral(": verinin (/Length %1) ardından satır sonu yok; \"endstream\" verinin %2. baytında")
                        .arg(uzunluk)
                        .arg(es < 0 ? QStringLiteral("?") : QString::number(es - i));
    }
    if (b.mid(j, 9) != "endstream")
        return ad + QStringLiteral(": /Length %1 ve satır sonundan sonra \"endstream\" yok").arg(uzunluk)
               + QStringLiteral(" (veri sonu %1)").arg(veri_sonu);
    return {};
}

}  // namespace akis_ic

// Every stream object of the PDF at `yol`: where it ends against its /Length.
inline AkisSonlari akis_sonlari(const QString& yol)
{
    AkisSonlari s;
    QFile f(yol);
    if (!f.open(QIODevice::ReadOnly)) {
        s.sorunlar << yol + QStringLiteral(" açılamadı");
        return s;
    }
    const QByteArray b = f.readAll();
    try {
        QPDF q;
        q.setSuppressWarnings(true);
        q.processMemoryFile(yol.toUtf8().constData(), b.constData(), static_cast<size_t>(b.size()));
        for (const auto& [og, giris] : q.getXRefTable()) {
            if (giris.getType() != 1)
                continue;  // free, or inside an object stream (which holds no streams)
            QPDFObjectHandle nesne = q.getObjectByObjGen(og);
            if (!nesne.isStream())
                continue;
            ++s.akis;
            QPDFObjectHandle uzunluk = nesne.getDict().getKey("/Length");
            if (!uzunluk.isInteger()) {
                s.sorunlar << QStringLiteral("nesne %1 %2: /Length bir tamsayı değil").arg(og.getObj()).arg(og.getGen());
                continue;
            }
            const QString sorun = akis_ic::akis_sorunu(b, og, static_cast<qsizetype>(giris.getOffset()),
                                                       uzunluk.getIntValue());
            if (!sorun.isEmpty())
                s.sorunlar << sorun;
        }
        // An object qpdf had to repair or could not read (it then stands as
        // null and is not looked at above) is a problem of its own.
        for (const QPDFExc& u : q.getWarnings())
            s.sorunlar << QStringLiteral("qpdf uyarısı: ") + QString::fromLocal8Bit(u.what());
    } catch (const std::exception& e) {
        s.sorunlar << QStringLiteral("qpdf okuyamadı: ") + QString::fromLocal8Bit(e.what());
    }
    return s;
}

}  // namespace ortak
