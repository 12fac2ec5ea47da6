/*
 * Turns texts and JSON values into Python-style literals, trims Python-style whitespace and
 * escapes text for HTML. The value form of repr recurses through arrays and objects and passes
 * strings and object keys to the text form, which picks a quote and then escapes one code point at
 * a time. The functions share no state, so they can be called in any order.
 */
#include "nv/metin.h"

#include <QChar>
#include <cmath>

namespace nv::metin {

namespace {

bool yazilabilir_mi(char32_t c)
{
    // The plain space has category Zs, which the switch rejects, so it must be accepted first.
    // Other Zs characters such as U+00A0 are refused and repr writes them as \xa0.
    if (c == U' ')
        return true;
    switch (QChar::category(c)) {
    case QChar::Other_Control:       // Cc
    case QChar::Other_Format:        // Cf
    case QChar::Other_Surrogate:     // Cs
    case QChar::Other_PrivateUse:    // Co
    case QChar::Other_NotAssigned:   // Cn
    case QChar::Separator_Line:      // Zl
    case QChar::Separator_Paragraph: // Zp
    case QChar::Separator_Space:     // Zs
        return false;
    default:
        return true;
    }
}

void onaltilik_ekle(QString& cikti, char32_t c, int hane)
{
    // Padding only fills up to the width and cuts nothing: U+0007 with width 2 gives "07". The
    // caller picks a width that fits the code point.
    cikti += QString::number(static_cast<uint>(c), 16).rightJustified(hane, u'0');
}

}  // namespace

bool bosluk_mu(char32_t c)
{
    switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D:
    case 0x1C: case 0x1D: case 0x1E: case 0x1F:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028: case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        // The run U+2000 to U+200A is tested as a range here. U+200B, the zero-width space, lies
        // just outside it and is not whitespace.
        return c >= 0x2000 && c <= 0x200A;
    }
}

QString kirp(const QString& s)
{
    // Every such character lies in the BMP, so one UTF-16 unit is one character.
    qsizetype bas = 0, son = s.size();
    while (bas < son && bosluk_mu(s.at(bas).unicode()))
        ++bas;
    // Stopping at bas keeps the length from going negative: for a text of blanks only, the first
    // loop already ends at son and the result is empty.
    while (son > bas && bosluk_mu(s.at(son - 1).unicode()))
        --son;
    return s.mid(bas, son - bas);
}

QString repr(const QString& s)
{
    const QChar tirnak = (s.contains(u'\'') && !s.contains(u'"')) ? u'"' : u'\'';
    QString cikti;
    cikti.reserve(s.size() + 2);
    cikti += tirnak;
    for (qsizetype i = 0; i < s.size(); ++i) {
        char32_t c = s.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(s.at(i), s.at(i + 1));
            ++i;
        }
        // Must precede the printable test, because the quote and the backslash are printable and
        // would otherwise be copied bare. The quote not in use needs no escape.
        if (c == tirnak.unicode() || c == U'\\') {
            cikti += u'\\';
            cikti += QChar(static_cast<char16_t>(c));
        } else if (c == U'\t') {
            cikti += u"\\t";
        } else if (c == U'\n') {
            cikti += u"\\n";
        } else if (c == U'\r') {
            cikti += u"\\r";
        } else if (yazilabilir_mi(c)) {
            cikti += QString::fromUcs4(&c, 1);
        } else if (c < 0x100) {
            cikti += u"\\x";
            onaltilik_ekle(cikti, c, 2);
        } else if (c < 0x10000) {
            cikti += u"\\u";
            onaltilik_ekle(cikti, c, 4);
        } else {
            cikti += u"\\U";
            onaltilik_ekle(cikti, c, 8);
        }
    }
    cikti += tirnak;
    return cikti;
}

QString repr(const json::Deger& d)
{
    using T = json::Deger::value_t;
    switch (d.type()) {
    case T::null:
    case T::discarded:
        return QStringLiteral("None");
    case T::boolean:
        return d.get<bool>() ? QStringLiteral("True") : QStringLiteral("False");
    case T::number_integer:
        return QString::number(d.get<qint64>());
    // Read as unsigned so that values above the signed 64-bit maximum keep their digits.
    case T::number_unsigned:
        return QString::number(d.get<quint64>());
    case T::number_float: {
        const double x = d.get<double>();
        // NaN and the infinities are answered here, so sayi_metni is handed finite numbers only.
        if (std::isnan(x))
            return QStringLiteral("nan");
        if (std::isinf(x))
            return x < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
        return QString::fromStdString(json::sayi_metni(x));
    }
    case T::string:
        return repr(json::metin(d));
    case T::array: {
        QString cikti = QStringLiteral("[");
        bool ilk = true;
        for (const auto& oge : d) {
            if (!ilk)
                cikti += u", ";
            ilk = false;
            cikti += repr(oge);
        }
        return cikti + u']';
    }
    case T::object: {
        QString cikti = QStringLiteral("{");
        bool ilk = true;
        // Keys are quoted by the text form and values by recursion: {"a": [1, true]} gives {'a':
        // [1, True]}.
        for (auto it = d.begin(); it != d.end(); ++it) {
            if (!ilk)
                cikti += u", ";
            ilk = false;
            cikti += repr(json::q(it.key()));
            cikti += u": ";
            cikti += repr(it.value());
        }
        return cikti + u'}';
    }
    case T::binary:
        break;
    }
    return QStringLiteral("None");
}

QString html(const QString& s)
{
    QString cikti;
    cikti.reserve(s.size());
    // One pass over the input means an inserted "&" is not escaped again: "<" becomes "&lt;" and
    // not "&amp;lt;".
    for (const QChar c : s) {
        switch (c.unicode()) {
        case u'&': cikti += QStringLiteral("&amp;"); break;
        case u'<': cikti += QStringLiteral("&lt;"); break;
        case u'>': cikti += QStringLiteral("&gt;"); break;
        case u'"': cikti += QStringLiteral("&quot;"); break;
        case u'\'': cikti += QStringLiteral("&#x27;"); break;
        default: cikti += c;
        }
    }
    return cikti;
}

}  // namespace nv::metin
