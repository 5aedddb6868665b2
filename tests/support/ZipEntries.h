#pragma once

#include <QString>
#include <QStringList>

namespace sicom::test {

// The entry names of a ZIP archive, sorted; empty when it cannot be read.
QStringList ZipEntries(const QString &path);

} // namespace sicom::test
