#include "data/Configuration.h"
#include "data/Database.h"
#include "data/DemoInstallation.h"
#include "data/HostDatabase.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

using namespace sicom;

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

int Usage()
{
    err() << "Uso:\n"
             "  sicomgen demo PASTA [--replace]          cria uma instalação de demonstração\n"
             "  sicomgen create-database ARQUIVO.FDB [--replace]\n";
    err().flush();
    return 2;
}

int CreateDatabaseCommand(const QStringList &args)
{
    if (args.isEmpty())
        return Usage();
    CreateHostDatabase(args.first(), args.contains(QStringLiteral("--replace")));
    out() << "Banco de dados criado: " << args.first() << "\n";
    return 0;
}

int DemoCommand(const QStringList &args)
{
    const QStringList folders = args.filter(QRegularExpression(QStringLiteral("^[^-]")));
    if (folders.size() != 1)
        return Usage();
    out() << "Criando a instalação de demonstração em " << folders.first() << "...\n";
    out().flush();
    const DemoInstallation demo = DemoInstallation::Create(folders.first(), args.contains(QStringLiteral("--replace")));
    for (const QString &line : demo.Describe())
        out() << line << "\n";
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return Usage();
    const QString command = args.takeFirst();
    try {
        if (command == QStringLiteral("demo"))
            return DemoCommand(args);
        if (command == QStringLiteral("create-database"))
            return CreateDatabaseCommand(args);
        return Usage();
    } catch (const ConfigurationError &e) {
        err() << "Erro: " << e.message() << "\n";
        return 1;
    } catch (const DatabaseError &e) {
        err() << "Erro: " << e.message() << "\n";
        return 1;
    } catch (const std::exception &e) {
        err() << "Erro: " << QString::fromStdString(e.what()) << "\n";
        return 1;
    }
}
