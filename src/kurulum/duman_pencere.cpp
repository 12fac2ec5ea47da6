// Step 9: the main window off screen.
#include "kurulum/duman.h"

namespace nv::kurulum::duman {

json::Deger pencere(Baglam&) { throw std::logic_error("not built yet"); }

}  // namespace nv::kurulum::duman
