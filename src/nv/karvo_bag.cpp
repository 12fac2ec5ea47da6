#include "nv/karvo_bag.h"

#include <QStringList>

namespace nv::karvo_bag {

const QString TESLIM_EKI = QStringLiteral(".tbt.json");

QString yazi(const json::Deger& d)
{
    if (d.is_null())
        return {};
    if (!d.is_object())
        return json::metne(d);
    QStringList parcalar;
    for (auto it = d.begin(); it != d.end(); ++it) {
        const QString metin = json::metne(it.value());
        if (!metin.isEmpty())
            parcalar << json::q(it.key()).toUpper() + QLatin1Char(' ') + metin;
    }
    return parcalar.join(QStringLiteral(" · "));
}

}  // namespace nv::karvo_bag
