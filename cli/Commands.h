#pragma once

#include "cli/Options.h"
#include "generator/FileCatalogue.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace sicom::cli {

// Every command returns the process exit code: 0 done, 2 bad input or a
// failure; generate gives 1 when the files were written but the log lists
// problems, bench when a run did not complete. main parses the command line
// against the command's syntax first; a command raises UsageError for a value
// it refuses.

// --type: "monthly", "planning" or "inclusion" (or the list's 1, 0, 2); raises UsageError otherwise.
DocumentType DocumentTypeOption(const QString &text);

// "02" or "2" -> "02 - Fevereiro"; "" when not a month.
QString MonthItem(const QString &month);

// The codes given to --files, checked against the file catalogue (list code
// like 5.20 or file code like EMP); raises UsageError naming an unknown one.
QStringList FileCodes(const QString &list);

// sicomgen generate --ini PATH --type monthly|planning|inclusion --entity N --municipality CODE --out DIR
//                   [--month MM] [--files 5.01,5.20,...] [--no-zip] [--lrf 1|2] [--no-licitacao] [--help]
int GenerateCommand(const Options &options, QTextStream &out, QTextStream &err);
const CommandSyntax &GenerateSyntax();
const char *GenerateHelp();
// SIGINT or SIGTERM (on the program's signal thread): a generation in progress
// stops after the file being written; without one the program ends at once.
void OnStopSignal(int signal);

// sicomgen log-report ARQUIVO.pdf [--ini PATH]: writes the last saved
// validation log of the configured year as a PDF. Needs a QGuiApplication (fonts).
int LogReportCommand(const Options &options, QTextStream &out, QTextStream &err);
const CommandSyntax &LogReportSyntax();
const char *LogReportHelp();

// sicomgen check PATH [--type monthly|planning|inclusion]: a package or a folder of court files checked as
// the court would; 0 clean, 1 findings, 2 unreadable.
int CheckCommand(const Options &options, QTextStream &out, QTextStream &err);
const CommandSyntax &CheckSyntax();
const char *CheckHelp();

// sicomgen bench-build DIR [--scale large|small|N] [--seed S] [--indexes yes|no] [--replace]: an
// installation like the demo's holding a synthetic municipality of that scale (cli/BenchCommands.cpp).
int BenchBuildCommand(const Options &options, QTextStream &out, QTextStream &err);
const CommandSyntax &BenchBuildSyntax();
const char *BenchBuildHelp();

// sicomgen bench --ini DIR/qoma.ini [--entity 1] [--month 06] [--repetitions 3] [--files ...] [--out DIR]:
// the monthly run against the bare reading of its data, one line per file and a summary line.
int BenchCommand(const Options &options, QTextStream &out, QTextStream &err);
const CommandSyntax &BenchSyntax();
const char *BenchHelp();

} // namespace sicom::cli
