/*
 * Runs the program named by the SICOMGEN environment variable with the given arguments, waits up
 * to the timeout, and returns its exit code with stdout and stderr decoded as UTF-8.
 */
#include "support/Sicomgen.h"

#include <QProcess>

namespace sicom::test {

SicomgenResult Sicomgen(const QStringList &args, int timeoutMs, const QString &workingFolder)
{
    QProcess process;
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.start(qEnvironmentVariable("SICOMGEN"), args);
    process.waitForFinished(timeoutMs);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace sicom::test
