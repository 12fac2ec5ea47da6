// The link to the management system Karvo.
#pragma once

#include <QString>

namespace nv::karvo_bag {

// Ending of the publication delivery file name ("<document>_R<n>.tbt.json").
extern const QString TESLIM_EKI;

}  // namespace nv::karvo_bag
