/*
 * Test helpers for non-monthly deliveries and for changing installation data between runs.
 * RunDelivery builds on MonthlyRequest, so the month stays at its default.
 */
#include "support/PlanningHarness.h"

#include "data/Database.h"

namespace sicom::test {

GeneratedFiles RunDelivery(const TestInstallation &installation, DocumentType type, const QStringList &listCodes,
                           const QString &entity, std::optional<int> lrfOption)
{
    GenerationDriver driver(installation.configuration());
    GenerationRequest request = MonthlyRequest(installation, listCodes, entity);
    request.documentType = type;
    request.lrfOption = lrfOption;
    GeneratedFiles files;
    files.outcome = driver.RunGeneration(request);
    files.context = driver.context();
    files.log = driver.log().entries();
    files.rows = driver.fileRows();
    return files;
}

void Execute(const TestInstallation &installation, const QString &script)
{
    // Each call opens its own connection from the installation's prepared settings.
    Connection(installation.configuration().PrepareConnection().settings).runScript(script);
}

} // namespace sicom::test
