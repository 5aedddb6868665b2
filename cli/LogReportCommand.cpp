/*
 * Prints the validation log last saved for the configured year to a PDF, named by the command's
 * single positional argument. It runs only when the application object is a QGuiApplication, which
 * main creates just for this command. It then hands the configuration and output path to
 * WriteSavedLogPdf, and a message returned from that call becomes exit code 2.
 */
#include "cli/Commands.h"

#include "data/Configuration.h"
#include "generator/report/LogReport.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

namespace sicom::cli {

const CommandSyntax &LogReportSyntax()
{
    static const CommandSyntax syntax{{{{QStringLiteral("--ini")}}}, {QStringLiteral("ARQUIVO.pdf")}};
    return syntax;
}

const char *LogReportHelp()
{
    return "Uso: sicomgen log-report ARQUIVO.pdf [--ini ARQUIVO]\n"
           "\n"
           "Imprime em ARQUIVO.pdf o log de erros da última geração (LOG_ERROS.XML na pasta de dados do exercício).\n"
           "  --ini ARQUIVO   o qoma.ini da instalação (padrão: o qoma.ini ao lado do programa)\n"
           "Saída: 0 relatório gravado; 2 dados informados inválidos ou relatório não gravado.\n";
}

int LogReportCommand(const Options &options, QTextStream &out, QTextStream &err)
{
    // Painting text needs the font database, which only a GUI application has.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        err << "Erro: o relatório precisa de uma QGuiApplication.\n";
        return 2;
    }
    // Parse requires exactly one positional argument for this syntax, so first() always has a
    // value here.
    const QString output = options.positional.first();
    const SuiteConfiguration configuration(options.iniPath);
    if (const std::optional<UserMessage> problem = WriteSavedLogPdf(configuration, output)) {
        err << problem->caption << ": " << problem->text << "\n";
        return 2;
    }
    out << "Log de erros gravado em: " << QDir::toNativeSeparators(output) << "\n";
    return 0;
}

} // namespace sicom::cli
