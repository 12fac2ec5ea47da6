// The packaged smoke test, run by the process entry for "--duman".
#pragma once

#include <QString>

namespace nv::duman {

// Runs the smoke test and writes its report to `rapor`; 0 when every step
// passed, else 1.
int duman(const QString& rapor);

}  // namespace nv::duman
