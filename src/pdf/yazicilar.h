// The real output writers for publishing and the output commands: the PDF
// driver and the Word writer, as the pair the core's publishing expects.
#pragma once

#include "nv/yayin.h"

namespace nv::pdf {

// Also sets the check of the pictures the toolkit draws for the gate
// (resim_denetcisi_kur).
yayin::Yazicilar yazicilar();

}  // namespace nv::pdf
