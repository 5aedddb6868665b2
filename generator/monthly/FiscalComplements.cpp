// Consolidated debt (DDC), actuarial projection of the pension scheme (PARPPS)
// and the fiscal-responsibility complements (DCLRF): the suite keeps none of
// these data, so the files are sent empty when they are ticked.
#include "generator/monthly/MonthlyGenerators.h"

#include "generator/GenerationRun.h"

namespace sicom {

void AcompMens_DDC(GenerationRun &run)
{
    if (run.BeginFile(QStringLiteral("5.33")))
        run.EndFile();
}

void AcompMens_PARPPS(GenerationRun &run)
{
    if (run.BeginFile(QStringLiteral("5.34")))
        run.EndFile();
}

void AcompMens_DCLRF(GenerationRun &run)
{
    if (run.BeginFile(QStringLiteral("5.35")))
        run.EndFile();
}

} // namespace sicom
