#pragma once

#include <QString>
#include <QStringList>

namespace sicom::test {

// sicomgen run as a user runs it (the build's program, from ctest's SICOMGEN).
struct SicomgenResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// `workingFolder` empty: the test's own.
SicomgenResult Sicomgen(const QStringList &args, int timeoutMs = 120000, const QString &workingFolder = QString());

} // namespace sicom::test
