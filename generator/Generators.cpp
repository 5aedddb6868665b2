#include "generator/Generators.h"

#include "generator/monthly/MonthlyGenerators.h"

#include <QHash>

namespace sicom {

GeneratorFunction GeneratorFor(const QString &listCode)
{
    // Generators are added here as they are built, by list code.
    static const QHash<QString, GeneratorFunction> generators = {
        // Monthly delivery
        {QStringLiteral("5.01"), AcompMens_IDE},
        {QStringLiteral("5.02"), AcompMens_ORGAO},
        {QStringLiteral("5.18"), AcompMens_CTB},
        {QStringLiteral("5.19"), AcompMens_CAIXA},
        {QStringLiteral("5.27"), AcompMens_OPS},
    };
    return generators.value(listCode);
}

} // namespace sicom
