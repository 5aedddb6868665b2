/*
 * Builds and drives seeded databases for register tests. RegisterDatabase copies the host template
 * into a cleared work folder and runs the seed script. InstallMaintenanceLock adds before-triggers
 * that raise an exception while CADCLI.BLOQBANCO is 'S', and SetMaintenanceLock sets that flag.
 * Count and Scalar read the first column of a query's first row. The triggers must be installed
 * first, or the flag has no effect on writes.
 */
#include "support/RegisterFixtures.h"

#include "support/TestDatabase.h"

namespace sicom::test {

ConnectionSettings RegisterDatabase(const QString &name, const QString &seedSql)
{
    const ConnectionSettings settings = FreshHostDatabase(WorkFolder(name));
    Connection connection(settings);
    connection.open();
    connection.runScript(seedSql);
    return settings;
}

void InstallMaintenanceLock(Connection &connection)
{
    // The terminator is switched to ^ so that the semicolons inside each trigger body do not end
    // its CREATE TRIGGER statement; the closing SET TERM restores it.
    QString script = QStringLiteral("CREATE EXCEPTION BANCO_BLOQUEADO 'Operação não permitida, banco de dados bloqueado!';\n"
                                    "SET TERM ^ ;\n");
    // Two tables times three events give six triggers, such as TABEMPRESA_BLOQ_INSERT. %1 appears
    // twice, so the table name fills both the trigger name and its FOR clause.
    for (const char *table : {"TABEMPRESA", "RESPONSAVEIS"}) {
        for (const char *event : {"INSERT", "UPDATE", "DELETE"}) {
            script += QStringLiteral("CREATE TRIGGER %1_BLOQ_%2 FOR %1 ACTIVE BEFORE %2 POSITION 0 AS\n"
                                     "BEGIN\n"
                                     "  IF (EXISTS (SELECT 1 FROM CADCLI WHERE BLOQBANCO = 'S')) THEN EXCEPTION BANCO_BLOQUEADO;\n"
                                     "END^\n")
                          .arg(QString::fromLatin1(table), QString::fromLatin1(event));
        }
    }
    script += QStringLiteral("SET TERM ; ^\n");
    connection.runScript(script);
}

void SetMaintenanceLock(Connection &connection, bool locked)
{
    connection.execute(QStringLiteral("UPDATE CADCLI SET BLOQBANCO = ?, BLOQNOME = 'ADMIN', BLOQMSG = 'Backup anual'"),
                       {Value(QString::fromLatin1(locked ? "S" : "N"))});
}

MaintenanceLockCheck LockCheckOn(const ConnectionSettings &settings)
{
    return LockCheckThrough([settings] { return std::make_unique<Connection>(settings); });
}

qint64 Count(Connection &connection, const QString &sql)
{
    Cursor row = connection.query(sql);
    // A query with no rows gives -1.
    return row.next() ? row.value(0).toInt() : -1;
}

QString Scalar(Connection &connection, const QString &sql)
{
    Cursor row = connection.query(sql);
    return row.next() ? row.value(0).text() : QString();
}

} // namespace sicom::test
