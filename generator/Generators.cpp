#include "generator/Generators.h"

#include <QHash>

namespace sicom {

GeneratorFunction GeneratorFor(const QString &listCode)
{
    // Generators are added here as they are built, by list code.
    static const QHash<QString, GeneratorFunction> generators = {};
    return generators.value(listCode);
}

} // namespace sicom
