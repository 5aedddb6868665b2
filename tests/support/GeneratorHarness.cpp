/*
 * Reads back what a generation run wrote so tests can check it. RunMonthly drives GenerationDriver
 * with a request from MonthlyRequest, then copies the driver's context, log and rows into
 * GeneratedFiles. The GeneratedFiles accessors find each output file by its code in the output
 * folder of that context.
 */
#include "support/GeneratorHarness.h"

#include "data/Windows1252.h"

#include <QDir>
#include <QFile>

namespace sicom::test {

QByteArray GeneratedFiles::bytes(const QString &fileCode) const
{
    // Files are named <code>.CSV in the run's output folder. A file that cannot be opened gives
    // the marker text "<missing>" in place of bytes.
    QFile file(QDir(context.OutputFolder).filePath(fileCode + QStringLiteral(".CSV")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList GeneratedFiles::lines(const QString &fileCode) const
{
    const QByteArray content = bytes(fileCode);
    if (content == "<missing>")
        return {QStringLiteral("<missing>")};
    QStringList result = FromWindows1252(content).split(QStringLiteral("\r\n"));
    // A file ending in CR LF splits with an empty last piece, which is dropped: "A\r\nB\r\n" gives
    // A and B.
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

QStringList GeneratedFiles::logOf(const QString &fileCode) const
{
    QStringList entries;
    for (const LogEntry &e : log) {
        if (e.fileCode == fileCode)
            entries << e.fieldLabel + QStringLiteral(" | ") + e.problem + QStringLiteral(" | ") + e.resolution;
    }
    return entries;
}

GenerationRequest MonthlyRequest(const TestInstallation &installation, const QStringList &listCodes,
                                 const QString &entity, const QString &month)
{
    GenerationRequest request;
    request.documentType = DocumentType::Monthly;
    // Municipality and month are given as list items, so month 02 becomes "02 - Mês". lrfOption 0
    // and zip off are fixed here.
    request.municipalityItem = QStringLiteral("1338 - ABADIA DOS DOURADOS");
    request.monthItem = month + QStringLiteral(" - Mês");
    request.folder = installation.outputFolder;
    request.entityText = entity;
    request.lrfOption = 0;
    request.zip = false;
    for (const QString &code : listCodes)
        request.checkedFiles << code;
    return request;
}

GeneratedFiles RunMonthly(const TestInstallation &installation, const QStringList &listCodes, const QString &entity,
                          const QString &month, bool skipProcurementNumber)
{
    GenerationDriver driver(installation.configuration());
    GenerationRequest request = MonthlyRequest(installation, listCodes, entity, month);
    request.skipProcurementNumber = skipProcurementNumber;
    GeneratedFiles files;
    files.outcome = driver.RunGeneration(request);
    files.context = driver.context();
    files.log = driver.log().entries();
    files.rows = driver.fileRows();
    return files;
}

} // namespace sicom::test
