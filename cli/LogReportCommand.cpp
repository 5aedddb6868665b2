#include "cli/Commands.h"

#include "data/Configuration.h"
#include "generator/report/LogReport.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
#include <optional>

namespace sicom {

namespace {

struct LogReportArguments {
    QString output;
    QString iniPath;
};

std::optional<LogReportArguments> ParseLogReportArguments(const QStringList &args)
{
    LogReportArguments parsed;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QStringLiteral("--ini")) {
            if (++i >= args.size())
                return std::nullopt;
            parsed.iniPath = args.at(i);
        } else if (arg.startsWith(QStringLiteral("--ini="))) {
            parsed.iniPath = arg.mid(6);
        } else if (arg.startsWith(u'-') || !parsed.output.isEmpty()) {
            return std::nullopt;
        } else {
            parsed.output = arg;
        }
    }
    if (parsed.output.isEmpty())
        return std::nullopt;
    return parsed;
}

} // namespace

int LogReportCommand(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const std::optional<LogReportArguments> parsed = ParseLogReportArguments(args);
    if (!parsed) {
        err << "Uso: sicomgen log-report ARQUIVO.pdf [--ini CAMINHO]\n";
        return 2;
    }
    // Painting text needs the font database, which only a GUI application has.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        err << "Erro: o relatório precisa de uma QGuiApplication.\n";
        return 1;
    }
    const SuiteConfiguration configuration(parsed->iniPath.isEmpty() ? SuiteConfiguration::DefaultIniPath()
                                                                      : parsed->iniPath);
    if (const std::optional<UserMessage> problem = WriteSavedLogPdf(configuration, parsed->output)) {
        err << problem->caption << ": " << problem->text << "\n";
        return 1;
    }
    out << "Log de erros gravado em: " << QDir::toNativeSeparators(parsed->output) << "\n";
    return 0;
}

} // namespace sicom
