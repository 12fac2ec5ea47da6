// Step 7: publishing two revisions and comparing them.
#include "kurulum/duman.h"

namespace nv::kurulum::duman {

json::Deger yayin(Baglam&) { throw std::logic_error("not built yet"); }

}  // namespace nv::kurulum::duman
