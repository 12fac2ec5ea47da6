// Stand-in until the smoke test is built: it says so and fails.
#include "program/duman.h"

#include <QTextStream>

namespace nv::duman {

int duman(const QString& rapor)
{
    QTextStream hata(stderr);
    hata << QStringLiteral("Duman sınaması bu sürümde yok (rapor: %1).").arg(rapor) << Qt::endl;
    return 1;
}

}  // namespace nv::duman
