#include "pdf/yazicilar.h"

#include "nv/docx.h"
#include "pdf/pdf.h"

namespace nv::pdf {

yayin::Yazicilar yazicilar()
{
    yayin::Yazicilar y;
    y.pdf = [](const belge::Belge& b, const QString& dil, const QString& hedef, const sozluk::Sozluk& s,
               const yayin::PublicationRecord* kayit) { return pdf::yaz(b, dil, hedef, s, kayit); };
    y.docx = [](const belge::Belge& b, const QString& dil, const QString& hedef, const sozluk::Sozluk& s,
                const yayin::PublicationRecord* kayit) { return docx::yaz(b, dil, hedef, s, kayit); };
    return y;
}

}  // namespace nv::pdf
