#pragma once

#include "generator/GenerationDriver.h"
#include "support/TestInstallation.h"

#include <QStringList>

namespace sicom::test {

// The outcome of a monthly run limited to some files, read back for checks.
struct GeneratedFiles {
    RunOutcome outcome;
    GenerationContext context;
    QList<LogEntry> log;
    QList<FileRow> rows;

    // The file's lines without their CR LF, decoded from Windows-1252;
    // {"<missing>"} when the file was not written.
    QStringList lines(const QString &fileCode) const;
    QByteArray bytes(const QString &fileCode) const;
    // "FIELD LABEL | PROBLEM | RESOLUTION" of each entry of one file, in order.
    QStringList logOf(const QString &fileCode) const;
};

// The request of a monthly delivery of the installation for the given list
// codes (zip option off, output in the installation's folder).
GenerationRequest MonthlyRequest(const TestInstallation &installation, const QStringList &listCodes,
                                 const QString &entity = QStringLiteral("1"), const QString &month = QStringLiteral("02"));

// Runs the monthly delivery of the installation for the given list codes
// (zip option off), entity 1 and February of 2026 unless the request given says otherwise.
GeneratedFiles RunMonthly(const TestInstallation &installation, const QStringList &listCodes,
                          const QString &entity = QStringLiteral("1"), const QString &month = QStringLiteral("02"),
                          bool skipProcurementNumber = false);

} // namespace sicom::test
