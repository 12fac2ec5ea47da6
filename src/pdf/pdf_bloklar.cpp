// Block kinds diz hands on: tables, the revision history, warnings, figures.
#include "pdf/pdf.h"

namespace nv::pdf {

bool _Dizgi::_rev_gecmisi() { return false; }

void _Dizgi::_tablo(const Deger& b, int n, bool kes)
{
    const QTextBlock p = paragraf(_bf(6, 3, 0, Qt::AlignLeft, kes), _cf(9.5, true));
    cur.insertText(_etiket("tablo") + QLatin1Char(' ') + QString::number(n) + QStringLiteral(": ") + cz.duz(b),
                   _cf(9.5, true));
    basliklar_tablo << p;
    kayit.append({json::metin(json::alan(b, "kimlik")), p, nullptr});
}

QTextTable* _Dizgi::_tablo_kur(int, int, const QList<double>&) { return nullptr; }

void _Dizgi::_hucre(QTextTable*, int, int, const cozucu::Parcalar&, const QTextCharFormat&, const QString&) {}

void _Dizgi::_uyari(const Deger& b, bool kes)
{
    const QTextBlock p = paragraf(_bf(0, 4, 0, Qt::AlignLeft, kes));
    _yaz_parcalar(cur, cz.parcalar(b), _cf());
    kayit.append({json::metin(json::alan(b, "kimlik")), p, nullptr});
}

bool _Dizgi::_resim(const Deger& b, int n, bool kes)
{
    const QTextBlock p = paragraf(_bf(6, 2, 0, Qt::AlignHCenter, kes));
    cur.insertText(_etiket("sekil") + QLatin1Char(' ') + QString::number(n) + QStringLiteral(": ") + cz.duz(b),
                   _cf(9, false, {}, true));
    kayit.append({json::metin(json::alan(b, "kimlik")), p, nullptr});
    return false;
}

}  // namespace nv::pdf
