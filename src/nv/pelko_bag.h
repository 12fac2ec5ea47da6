// Link to the mechatronics design tool Pelko: its objects-to-test list.
#pragma once

#include <QStringList>

namespace nv::pelko_bag {

// The five supply keys, in order; they are cover keys of the document too.
extern const QStringList BESLEME;

}  // namespace nv::pelko_bag
