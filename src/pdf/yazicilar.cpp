#include "pdf/yazicilar.h"

#include "nv/docx.h"
#include "pdf/pdf.h"

namespace nv::pdf {

yayin::Yazicilar yazicilar()
{
    // The gate that runs with these writers checks the pictures the toolkit
    // draws as the PDF draws them.
    resim_denetcisi_kur();
    yayin::Yazicilar y;
    y.pdf = [](const belge::Belge& b, const QString& dil, const QString& hedef, const sozluk::Sozluk& s,
               const yayin::PublicationRecord* kayit) { return pdf::yaz(b, dil, hedef, s, kayit); };
    y.pdf_diller = [](const belge::Belge& b, const QList<QPair<QString, QString>>& hedefler, const sozluk::Sozluk& s,
                      const yayin::PublicationRecord* kayit) { return pdf::yaz_diller(b, hedefler, s, kayit); };
    y.docx = [](const belge::Belge& b, const QString& dil, const QString& hedef, const sozluk::Sozluk& s,
                const yayin::PublicationRecord* kayit) { return docx::yaz(b, dil, hedef, s, kayit); };
    return y;
}

}  // namespace nv::pdf
