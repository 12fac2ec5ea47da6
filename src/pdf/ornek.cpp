// The sample source files and sample documents.
#include "pdf/ornek.h"

namespace nv::ornek {

}  // namespace nv::ornek
