#pragma once

#include <QByteArray>
#include <QString>

namespace sicom {

// The court's files, the suite's INI file and its legacy text columns are all
// Windows-1252, whatever the locale of the machine that reads or writes them.

// Bytes to text. Every byte maps to a character (the five bytes Windows-1252
// leaves undefined map to the C1 control of the same value, as Windows does).
QString FromWindows1252(const QByteArray &bytes);

// Text to bytes. A character the code page cannot hold becomes "?" (a
// surrogate pair counts as one character).
QByteArray ToWindows1252(const QString &text);

// True when every character of the text has a Windows-1252 byte.
bool FitsWindows1252(const QString &text);

} // namespace sicom
