#pragma once

#include <QString>

namespace sicom {

// The program's four-part version, "1.0.0.1": major, minor, release and build
// of the project version the program was built from.
inline QString ProgramVersion()
{
    return QStringLiteral(SICOM_VERSION);
}

} // namespace sicom
