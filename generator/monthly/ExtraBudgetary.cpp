// Cancellations of extra-budgetary movements (AEX), which the suite never
// records: the file is sent empty when it is ticked.
#include "generator/monthly/MonthlyGenerators.h"

#include "generator/GenerationRun.h"

namespace sicom {

void AcompMens_AEX(GenerationRun &run)
{
    run.WriteEmptyFile(QStringLiteral("5.26"));
}

} // namespace sicom
