// Step 8: the sibling links, company templates, find and replace, folder state.
#include "kurulum/duman.h"

namespace nv::kurulum::duman {

json::Deger baglar(Baglam&) { throw std::logic_error("not built yet"); }

}  // namespace nv::kurulum::duman
