#include "nv/pelko_bag.h"

namespace nv::pelko_bag {

const QStringList BESLEME{QStringLiteral("besleme_gerilimi"), QStringLiteral("besleme_frekansi"),
                          QStringLiteral("tam_yuk_akimi"), QStringLiteral("kisa_devre_dayanimi"),
                          QStringLiteral("koruma_derecesi")};

}  // namespace nv::pelko_bag
