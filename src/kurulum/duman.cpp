// The driver, the step runner and the report; steps 1-3.
#include "kurulum/duman.h"

#include <QTextStream>

namespace nv::kurulum::duman {

// Stand-in until the driver is built: it says so and fails.
int duman(const QString& rapor, const QString&)
{
    QTextStream(stderr) << QStringLiteral("Duman sınaması bu sürümde yok (rapor: %1).").arg(rapor) << Qt::endl;
    return 1;
}

}  // namespace nv::kurulum::duman
