/*
 * Keeps the block positions of a PDF layout unique by identifier and turns the whole record into
 * JSON for the steps after the layout.
 */
#include "nv/pdf_kayit.h"

namespace nv::pdf {

void PdfLayoutRecord::konum_yaz(const QString& kimlik, int s, double y)
{
    // A linear search keeps the vector in recording order; a block recorded on page 2 and again on
    // page 3 stays at its old place with page 3.
    for (Konum& k : konum) {
        if (k.kimlik == kimlik) {
            k.sayfa = s;
            k.y = y;
            return;
        }
    }
    konum.push_back({kimlik, s, y});
}

json::Deger PdfLayoutRecord::json() const
{
    using json::Deger;
    Deger d = Deger::object();
    d["sayfa"] = sayfa;
    Deger k = Deger::object();
    for (const Konum& x : konum)
        k[json::s(x.kimlik)] = Deger::array({x.sayfa, x.y});
    d["konum"] = k;
    Deger b = Deger::array();
    // Tuples carry no keys, so a reader depends on the position of each value; reordering them
    // changes the format.
    for (const Bolum& x : bolumler)
        b.push_back(Deger::array({json::s(x.kimlik), json::s(x.baslik), x.duzey, x.sayfa, x.y}));
    d["bolumler"] = b;
    Deger t = Deger::array();
    for (const TocBagi& x : toc_baglari)
        t.push_back(Deger::array({x.sayfa, x.ust, x.alt, json::s(x.kimlik)}));
    d["toc_baglari"] = t;
    Deger c = Deger::array();
    for (const Cizim& x : cizimler)
        c.push_back(Deger::array({json::s(x.kimlik), x.sayfa, x.y, json::s(x.yol)}));
    d["cizimler"] = c;
    Deger e = Deger::array();
    for (const Ek& x : ekler)
        e.push_back(Deger::array({json::s(x.kimlik), json::s(x.baslik), json::s(x.yol)}));
    d["ekler"] = e;
    if (revizyon)
        d["revizyon"] = json::s(*revizyon);
    return d;
}

}  // namespace nv::pdf
