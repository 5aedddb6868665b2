#pragma once

#include "data/Database.h"

#include <QString>

namespace sicom {

// The host accounting database as this program relies on it: the schema script
// shipped with the program, and the files of a complete demo installation.

QString HostSchemaScript();

// Creates a new database file at `path` (default character set WIN1252) and
// runs the schema script on it. The file is built under a temporary name and
// renamed into place, so a failure never leaves a half-built database; an
// existing file is replaced only when `replace` is true.
void CreateHostDatabase(const QString &path, bool replace = false,
                        const ConnectionSettings &base = ConnectionSettings());

} // namespace sicom
