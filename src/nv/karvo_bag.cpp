#include "nv/karvo_bag.h"

namespace nv::karvo_bag {

const QString TESLIM_EKI = QStringLiteral(".tbt.json");

}  // namespace nv::karvo_bag
