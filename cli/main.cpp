#include "data/Database.h"
#include "data/HostDatabase.h"

#include <QCoreApplication>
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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return Usage();
    const QString command = args.takeFirst();
    try {
        if (command == QStringLiteral("create-database"))
            return CreateDatabaseCommand(args);
        return Usage();
    } catch (const std::exception &e) {
        err() << "Erro: " << QString::fromStdString(e.what()) << "\n";
        return 1;
    }
}
