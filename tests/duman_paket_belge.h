// Outside readers on what steps 5-7 of a smoke-test run left in its temporary
// folder: qpdf's structure check and the stream ends on every PDF, pdftotext
// on the Turkish PDF, LibreOffice on the Word files. Qt Core and qpdf only, so
// that any checker can take it.
#pragma once

#include <QString>
#include <QStringList>

namespace duman_paket {

// `gecici`: the run's folder ("nv_duman_İĞŞ_…"); `calisma`: a folder of the
// caller's for LibreOffice's profile and its converted files (created when
// missing; nothing is written into `gecici`). Returns one line per problem,
// empty when every check passed. Needs qpdf, pdftotext and soffice on PATH.
QStringList belge_ve_yayin(const QString& gecici, const QString& calisma);

}  // namespace duman_paket
