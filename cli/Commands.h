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
// SIGINT or SIGTERM (on the program's signal thread): a generation in progress
// stops after the file being written; without one the program ends at once.
void OnStopSignal(int signal);

// sicomgen bench-build DIR [--scale large|small|N] [--seed S] [--indexes yes|no] [--replace]: an
// installation like the demo's holding a synthetic municipality of that scale (cli/BenchCommands.cpp).
int BenchBuildCommand(const Options &options, QTextStream &out, QTextStream &err);
const char *BenchBuildHelp();

// sicomgen bench --ini DIR/qoma.ini [--entity 1] [--month 06] [--repetitions 3] [--files ...] [--out DIR]:
// the monthly run against the bare reading of its data, one line per file and a summary line.
int BenchCommand(const Options &options, QTextStream &out, QTextStream &err);
const char *BenchHelp();

} // namespace cli
} // namespace sicom
