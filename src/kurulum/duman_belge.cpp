// Steps 4-6: the sample manual saved and reopened, PDF and Word output.
#include "kurulum/duman.h"

namespace nv::kurulum::duman {

json::Deger ornek_belge(Baglam&) { throw std::logic_error("not built yet"); }
json::Deger pdf_yaz(Baglam&) { throw std::logic_error("not built yet"); }
json::Deger docx_yaz(Baglam&) { throw std::logic_error("not built yet"); }

}  // namespace nv::kurulum::duman
