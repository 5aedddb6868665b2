// Consolidated debt (DDC), actuarial projection of the pension scheme (PARPPS)
// and the fiscal-responsibility complements (DCLRF): the suite keeps none of
// these data, so the files are sent empty when they are ticked.
#include "generator/monthly/MonthlyGenerators.h"

#include "generator/GenerationRun.h"

namespace sicom {

void AcompMens_DDC(GenerationRun &run)
{
    run.WriteEmptyFile(QStringLiteral("5.33"));
}

void AcompMens_PARPPS(GenerationRun &run)
{
    run.WriteEmptyFile(QStringLiteral("5.34"));
}

void AcompMens_DCLRF(GenerationRun &run)
{
    run.WriteEmptyFile(QStringLiteral("5.35"));
}

} // namespace sicom
