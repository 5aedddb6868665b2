#pragma once

#include "cli/Options.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace sicom {

// sicomgen log-report ARQUIVO.pdf [--ini CAMINHO]: writes the last saved
// validation log of the configured year as a PDF. Needs a QGuiApplication
// (fonts); returns the process exit code (0 done, 1 failure, 2 usage).
int LogReportCommand(const QStringList &args);

namespace cli {

// "02" or "2" -> "02 - Fevereiro"; "" when not a month.
QString MonthItem(const QString &month);

// sicomgen generate --ini PATH --type monthly|planning|inclusion --entity N --municipality CODE --out DIR
//                   [--month MM] [--files 5.01,5.20,...] [--no-zip] [--lrf 1|2] [--no-licitacao] [--help]
int GenerateCommand(const Options &options, QTextStream &out, QTextStream &err);
const char *GenerateHelp();

} // namespace cli
} // namespace sicom
