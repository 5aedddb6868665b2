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

int Usage(QTextStream &err)
{
    err << "Uso:\n"
           "  sicomgen demo PASTA [--replace]            cria uma instalação de demonstração\n"
           "  sicomgen generate --ini qoma.ini --type monthly --entity N --municipality CODIGO --out PASTA\n"
           "                    [--month MM] [--files 5.01,EMP,...] [--no-zip] [--lrf 1|2] [--no-licitacao]\n"
           "                    (sicomgen generate --help explica cada opção)\n"
           "  sicomgen log-report ARQUIVO.pdf [--ini qoma.ini]   imprime o último log de erros em PDF\n"
           "  sicomgen create-database ARQUIVO.FDB [--replace]\n"
           "  sicomgen bench-build PASTA [--scale large|small|N] [--seed S] [--replace]   cria um município sintético\n"
           "  sicomgen bench --ini PASTA/qoma.ini [--entity 1] [--month 06] [--repetitions 3]   mede a geração mensal\n"
           "Sem --ini, o qoma.ini ao lado do programa é usado.\n";
    return 2;
}

int DemoCommand(const Options &options, QTextStream &out, QTextStream &err)
{
    if (options.positional.size() != 1)
        return Usage(err);
    out << "Criando a instalação de demonstração em " << options.positional.first() << "...\n";
    out.flush();
    const DemoInstallation demo = DemoInstallation::Create(options.positional.first(), options.has(QStringLiteral("--replace")));
    for (const QString &line : demo.Describe())
        out << line << "\n";
    return 0;
}

int CreateDatabaseCommand(const Options &options, QTextStream &out, QTextStream &err)
{
    if (options.positional.size() != 1)
        return Usage(err);
    CreateHostDatabase(options.positional.first(), options.has(QStringLiteral("--replace")));
    out << "Banco de dados criado: " << options.positional.first() << "\n";
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Before any thread starts, so that no thread but the watcher's ever takes them.
    BlockStopSignals();
    const StopSignalWatcher stops(cli::OnStopSignal);
    // The printed log needs fonts, hence a GUI application without a screen.
    if (argc > 1 && QByteArray(argv[1]) == "log-report") {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        return LogReportCommand(app.arguments().mid(2));
    }
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return Usage(err);
    const QString command = args.takeFirst();
    const Options options = Options::Parse(args);
    try {
        if (command == QStringLiteral("demo"))
            return DemoCommand(options, out, err);
        if (command == QStringLiteral("generate"))
            return GenerateCommand(options, out, err);
        if (command == QStringLiteral("bench-build"))
            return BenchBuildCommand(options, out, err);
        if (command == QStringLiteral("bench"))
            return BenchCommand(options, out, err);
        if (command == QStringLiteral("create-database"))
            return CreateDatabaseCommand(options, out, err);
        return Usage(err);
    } catch (const std::exception &e) {
        // Every error type of the program carries its Portuguese text in what().
        out.flush();
        err << "Erro: " << QString::fromUtf8(e.what()) << "\n";
        return 2;
    }
}
