#include "nv/kaynak.h"

#include "nv/metin.h"

namespace nv::kaynak {

const QStringList ILK_REVIZYONLAR{QStringLiteral(""), QStringLiteral("R00"), QStringLiteral("R0")};

QString _kod(const QString& kod) { return metin::kirp(kod).toUpper(); }

QString _rev(const QString& revizyon)
{
    const QString r = metin::kirp(revizyon).toUpper();
    if (ILK_REVIZYONLAR.contains(r))
        return QStringLiteral("R00");
    return r;
}

}  // namespace nv::kaynak
