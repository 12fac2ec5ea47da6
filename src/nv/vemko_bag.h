// The link to the simulation tool Vemko: its result summaries of calculation
// reports.
#pragma once

#include <QString>

namespace nv::vemko_bag {

// Prefix of the per-weld-seam value keys in a summary's "degerler"
// ("kaynak_1", "kaynak_2", ...).
inline const QString KAYNAK_ONEKI = QStringLiteral("kaynak_");

}  // namespace nv::vemko_bag
