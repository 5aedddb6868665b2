// sicomgen: the command line over the same core as the desktop program.
#include "cli/Commands.h"
#include "cli/Options.h"
#include "data/Configuration.h"
#include "data/Database.h"
#include "data/DemoInstallation.h"
#include "data/HostDatabase.h"
#include "data/StopSignals.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

using namespace sicom;
using namespace sicom::cli;

namespace {

// Written to stdout when help is asked for, and to stderr with exit 2 when no command or an
// unknown one is given.
const char *Usage()
{
    return "Uso:\n"
           "  sicomgen demo PASTA [--replace]            cria uma instalação de demonstração\n"
           "  sicomgen generate --ini qoma.ini --type monthly --entity N --municipality CODIGO --out PASTA\n"
           "                    [--month MM] [--files 5.01,EMP,...] [--no-zip] [--lrf 1|2] [--no-licitacao]\n"
           "                    (sicomgen generate --help explica cada opção)\n"
           "  sicomgen log-report ARQUIVO.pdf [--ini qoma.ini]   imprime o último log de erros em PDF\n"
           "  sicomgen check PACOTE.ZIP|PASTA [--type monthly|planning|inclusion]   confere uma remessa\n"
           "  sicomgen create-database ARQUIVO.FDB [--replace]\n"
           "  sicomgen bench-build PASTA [--scale large|small|N] [--seed S] [--replace]   cria um município sintético\n"
           "  sicomgen bench --ini PASTA/qoma.ini [--entity 1] [--month 06] [--repetitions 3]   mede a geração mensal\n"
           "Sem --ini, o qoma.ini ao lado do programa é usado. Uma opção com valor também pode ser escrita\n"
           "--opção=valor. Cada comando explica as suas opções com --help.\n";
}

const CommandSyntax &DemoSyntax()
{
    static const CommandSyntax syntax{{{{QStringLiteral("--replace")}, false}}, {QStringLiteral("PASTA")}};
    return syntax;
}

const char *DemoHelp()
{
    return "Uso: sicomgen demo PASTA [--replace]\n"
           "\n"
           "Cria em PASTA uma instalação de demonstração (qoma.ini, ARQ2026/QOMA2026.FDB, TABDEF) de um município\n"
           "inventado, pronta para a geração mensal de janeiro.\n"
           "  --replace   substitui uma instalação existente na pasta\n";
}

// A failure in DemoInstallation::Create reaches Run as an exception and gives exit 2; the
// description is printed only after creation returns.
int DemoCommand(const Options &options, QTextStream &out, QTextStream &)
{
    out << "Criando a instalação de demonstração em " << options.positional.first() << "...\n";
    out.flush();
    const DemoInstallation demo = DemoInstallation::Create(options.positional.first(), options.has(QStringLiteral("--replace")));
    for (const QString &line : demo.Describe())
        out << line << "\n";
    return 0;
}

const CommandSyntax &CreateDatabaseSyntax()
{
    static const CommandSyntax syntax{{{{QStringLiteral("--replace")}, false}}, {QStringLiteral("ARQUIVO.FDB")}};
    return syntax;
}

const char *CreateDatabaseHelp()
{
    return "Uso: sicomgen create-database ARQUIVO.FDB [--replace]\n"
           "\n"
           "Cria um banco de dados vazio com as tabelas do sistema.\n"
           "  --replace   substitui um arquivo existente\n";
}

// A failure in CreateHostDatabase reaches Run as an exception; the confirmation line is written
// only after it returns.
int CreateDatabaseCommand(const Options &options, QTextStream &out, QTextStream &)
{
    CreateHostDatabase(options.positional.first(), options.has(QStringLiteral("--replace")));
    out << "Banco de dados criado: " << options.positional.first() << "\n";
    return 0;
}

// One entry per subcommand: the syntax Parse checks against, the text shown for --help, and the
// function whose return value is the exit code.
struct Command {
    const char *name;
    const CommandSyntax &(*syntax)();
    const char *(*help)();
    int (*run)(const Options &, QTextStream &out, QTextStream &err);
};

const Command kCommands[] = {
    {"demo", DemoSyntax, DemoHelp, DemoCommand},
    {"generate", GenerateSyntax, GenerateHelp, GenerateCommand},
    {"log-report", LogReportSyntax, LogReportHelp, LogReportCommand},
    {"check", CheckSyntax, CheckHelp, CheckCommand},
    {"create-database", CreateDatabaseSyntax, CreateDatabaseHelp, CreateDatabaseCommand},
    {"bench-build", BenchBuildSyntax, BenchBuildHelp, BenchBuildCommand},
    {"bench", BenchSyntax, BenchHelp, BenchCommand},
};

// An exact, case-sensitive match on the first argument.
const Command *FindCommand(const QString &name)
{
    for (const Command &command : kCommands) {
        if (name == QLatin1String(command.name))
            return &command;
    }
    return nullptr;
}

int Run(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.isEmpty()) {
        err << Usage();
        return 2;
    }
    // Only the first argument is tested here, so "sicomgen --help" gives the general usage, while
    // "sicomgen generate --help" reaches the command's help below.
    if (Options::AsksForHelp(args.first(1))) {
        out << Usage();
        return 0;
    }
    const Command *command = FindCommand(args.first());
    if (!command) {
        err << "Comando desconhecido: " << args.first() << "\n" << Usage();
        return 2;
    }
    const QStringList rest = args.mid(1);
    // Help is tested before parsing, so --help wins even when other options are unknown or
    // malformed.
    if (Options::AsksForHelp(rest)) {
        out << command->help();
        return 0;
    }
    try {
        // Errors from Parse and UsageError thrown by the command itself share the same handler and
        // message.
        return command->run(Options::Parse(rest, command->syntax()), out, err);
    } catch (const UsageError &e) {
        // Flushes stdout first so output already buffered appears before the error when both
        // streams share a terminal.
        out.flush();
        err << "Erro: " << e.message() << "\n"
            << "Use sicomgen " << command->name << " --help para ver as opções.\n";
        return 2;
    } catch (const std::exception &e) {
        // Every error type of the program carries its Portuguese text in what().
        out.flush();
        err << "Erro: " << QString::fromUtf8(e.what()) << "\n";
        return 2;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // Before any thread starts, so that no thread but the watcher's ever takes them.
    BlockStopSignals();
    // The watcher lives for the whole of main, so OnStopSignal stays reachable while any command
    // runs.
    const StopSignalWatcher stops(cli::OnStopSignal);
    // The printed log needs fonts, hence a GUI application without a screen.
    if (argc > 1 && QByteArray(argv[1]) == "log-report") {
        // A platform set in the environment is kept; otherwise "offscreen" lets the GUI
        // application start without a display.
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        // app.arguments() starts with the program name, which mid(1) drops.
        return Run(app.arguments().mid(1));
    }
    QCoreApplication app(argc, argv);
    return Run(app.arguments().mid(1));
}
