#include "bench/LargeMunicipalityPlanning.h"

#include "data/Database.h"

#include <QStringList>

#include <array>

namespace sicom {

namespace {

// Share of the year's forecast in each month (they add up to 1).
constexpr std::array<const char *, 12> kMonthShares = {"0.10", "0.09", "0.09", "0.08", "0.08", "0.08",
                                                       "0.08", "0.08", "0.08", "0.08", "0.07", "0.09"};
constexpr std::array<const char *, 12> kMonthColumns = {"VJANEIRO", "VFEVEREIRO", "VMARCO",    "VABRIL",
                                                        "VMAIO",    "VJUNHO",     "VJULHO",    "VAGOSTO",
                                                        "VSETEMBRO", "VOUTUBRO",  "VNOVEMBRO", "VDEZEMBRO"};

// Each fiche's classification also budgets, with a twentieth of its
// appropriation, every other element of its category that has a court code.
// These lines have no fiche of their own in DESDIS: only the planning files
// read DESORC, so the monthly files keep their figures.
const QString kMoreBudgetLines = QStringLiteral(
    "INSERT INTO DESORC (PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, "
    "ELEMENTO, DESDOBRO, EMPRESA, FICHA, DOTAC, FONCODIGO) "
    "SELECT d.PODER, d.ORGAO, d.UNIDADE, d.FUNCAO, d.SUBFUNCAO, d.PROGRAMA, d.PROJATIV, t.CATEGORIA, t.GRUPO, "
    "t.MODALIDADE, t.ELEMENTO, t.DESDOBRO, d.EMPRESA, "
    "100000 + ROW_NUMBER() OVER (ORDER BY d.FICHA, t.GRUPO, t.MODALIDADE, t.ELEMENTO, t.DESDOBRO), "
    "CAST(d.DOTAC / 20 AS NUMERIC(14,2)), d.FONCODIGO "
    "FROM DESORC d JOIN TABCATEC t ON (t.CATEGORIA = d.CATEGORIA AND t.COD_TCE IS NOT NULL AND NOT (t.GRUPO = d.GRUPO "
    "AND t.MODALIDADE = d.MODALIDADE AND t.ELEMENTO = d.ELEMENTO AND t.DESDOBRO = d.DESDOBRO))");

qint64 FillForecasts(Connection &connection)
{
    QStringList columns;
    QStringList shares;
    for (size_t month = 0; month < kMonthColumns.size(); ++month) {
        columns << QString::fromLatin1(kMonthColumns[month]);
        shares << QStringLiteral("CAST(SUM(rc.TOTOR) * %1 AS NUMERIC(14,2))").arg(QString::fromLatin1(kMonthShares[month]));
    }
    return connection.execute(QStringLiteral("INSERT INTO PREREC (CODRE, %1) SELECT rc.CODRE, %2 FROM RECORC rc "
                                             "GROUP BY rc.CODRE")
                                  .arg(columns.join(QStringLiteral(", ")), shares.join(QStringLiteral(", "))));
}

} // namespace

QList<TableRows> FillPlanningBudget(Connection &connection, QList<TableRows> tables)
{
    const auto add = [&tables](const QString &table, qint64 rows) {
        for (TableRows &t : tables) {
            if (t.table == table) {
                t.rows += rows;
                return;
            }
        }
        tables.append({table, rows});
    };
    add(QStringLiteral("DESORC"), connection.execute(kMoreBudgetLines));
    add(QStringLiteral("PREREC"), FillForecasts(connection));
    return tables;
}

} // namespace sicom
