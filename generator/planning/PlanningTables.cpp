/*
 * Loads one table file that a planning generator reads beside the database, and turns a missing
 * file or a load failure into a log entry under the source's field label plus an empty result.
 */
#include "generator/planning/PlanningTables.h"

#include "data/DataPacket.h"
#include "generator/GenerationRun.h"

#include <QDir>
#include <QFileInfo>

namespace sicom {

std::optional<DataTable> LoadTableFile(GenerationRun &run, const TableFileSource &source)
{
    const QString path = FindFileIgnoringCase(source.folder, source.fileName);
    // isFile rejects both a path that is absent and one that names a folder.
    if (!QFileInfo(path).isFile()) {
        run.LogProblem(source.fieldLabel,
                       QStringLiteral("ARQUIVO %1 NÃO ENCONTRADO NA PASTA %2.")
                           .arg(source.fileName, QDir::toNativeSeparators(source.folder)),
                       source.resolution);
        return std::nullopt;
    }
    try {
        return LoadDataPacket(path);
    } catch (const DataTableError &error) {
        run.LogProblem(source.fieldLabel, error.message(), source.resolution);
        return std::nullopt;
    }
}

} // namespace sicom
