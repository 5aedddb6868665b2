// Budget units and sub-units (UOC), the plan's programmes (PRO) and its
// actions with their goals (AMP).
#include "generator/planning/PlanningGenerators.h"

#include "data/Helpers.h"
#include "generator/FieldLengths.h"
#include "generator/GenerationRun.h"
#include "generator/planning/PlanningRecords.h"

namespace sicom {

// ---------------------------------------------------------------- 4.06 UOC

namespace {

// Units with budgeted expenditure of some entity, once per entity that budgets them.
const QString kBudgetUnits = QStringLiteral(
    "SELECT DISTINCT t.PODER, t.ORGAO, t.UNIDADE, t.NOME, t.CODLO, te.EMPRESA, te.CODAUDESP "
    "FROM TABUNIDADE t "
    "LEFT JOIN DESDIS dd ON (dd.PODER = t.PODER AND t.ORGAO = dd.ORGAO AND t.UNIDADE = dd.UNIDADE) "
    "LEFT JOIN TABEMPRESA te ON (te.EMPRESA = dd.EMPRESA) "
    "WHERE te.EMPRESA IS NOT NULL ORDER BY 1, 2, 3, 6");

// Only three of the seven selected columns are read; PODER, ORGAO, UNIDADE and EMPRESA serve
// DISTINCT and ordering, so a unit budgeted by two entities yields two rows, each with that
// entity's organ code.
struct UnitFields : Fields {
    Field name{this, "NOME"};
    Field localCode{this, "CODLO"};
    Field organ{this, "CODAUDESP"};
};

// The court's kind of organ by the entity's organ code; other codes have none.
QString OrganKind(qint64 codaudesp)
{
    // Codes 1 to 4 go through ZeroPadInt with width 2, code 9 is written as 99, and any other
    // code, 0 included, leaves the organ-kind field empty.
    switch (codaudesp) {
    case 1:
    case 2:
    case 3:
    case 4:
        return ZeroPadInt(codaudesp, 2);
    case 9:
        return QStringLiteral("99");
    default:
        return QString();
    }
}

// Organ and unit of the local code (characters 3-4 and 5-6) with a "0" between.
QString UnitCode(const QString &localCode)
{
    // Takes indexes 2-3 and 4-5, so a local code ABCDEF gives CD0EF. A code shorter than six
    // characters gives shorter parts, so 1234 gives 340.
    return localCode.mid(2, 2) + u'0' + localCode.mid(4, 2);
}

} // namespace

// Writes one line per budget unit. If BeginFile refuses, nothing is written and EndFile is not
// called; otherwise the query, the loop, the empty-file warning and EndFile run in that order.
void InstrPlan_UOC(GenerationRun &run)
{
    if (!run.BeginFile(QStringLiteral("4.06")))
        return;
    const QString resolution =
        QStringLiteral("INFORMAR EM: MÓDULO ORÇAMENTO - DESPESA - TABELA - CÓDIGO LOCAL -  UNIDADE OU SUBUNIDADE.");
    UnitFields f;
    Cursor &row = run.OpenMainQuery(kBudgetUnits, f);
    while (run.NextRecord()) {
        // Set before the record, whose first field reads run.context().OrganCode.
        run.SetOrganCode(row[f.organ]);
        const QString description = FreeText(row[f.name].text(), FieldLength::UnitDescription);
        // A missing description is logged, but the line is still written with the description
        // field empty.
        if (description.isEmpty())
            run.LogProblem(QStringLiteral("DESCRIÇÃO DA UNIDADE ORÇAMENTÁRIA"), QStringLiteral("NÃO INFORMADO."), resolution);
        // Five fields: organ code, unit code built from CODLO, organ kind, description and a
        // constant 2.
        run.WriteRecordLine(Record{run.context().OrganCode, UnitCode(row[f.localCode].text()),
                                   OrganKind(row[f.organ].toInt()), description,
                                   QStringLiteral("2")});
    }
    // Must run before EndFile so that LineNumber still belongs to this file.
    WarnWhenNoRecord(run, QStringLiteral("UNIDADE ORÇAMENTÁRIA"), resolution);
    run.EndFile();
}

// ---------------------------------------------------------------- 4.07 PRO

namespace {

// One row per programme of the plan, with its four yearly totals.
const QString kProgrammes = QStringLiteral(
    "SELECT pp.PROGRAMA AS CODPROGRAMA, SUBSTRING(t.NOME FROM 1 FOR 100) AS NOMEPROGRAMA, "
    "CAST(SUBSTRING(t.OBJETIVO FROM 1 FOR 230) AS VARCHAR(230)) AS OBJETIVO, "
    "CAST(COALESCE(SUM(p.ANO1), 0) AS NUMERIC(14,2)) AS ANO1, CAST(COALESCE(SUM(p.ANO2), 0) AS NUMERIC(14,2)) AS ANO2, "
    "CAST(COALESCE(SUM(p.ANO3), 0) AS NUMERIC(14,2)) AS ANO3, CAST(COALESCE(SUM(p.ANO4), 0) AS NUMERIC(14,2)) AS ANO4 "
    "FROM PPA_PROGRAMA pp "
    "LEFT JOIN TABPROGRAMA t ON (pp.PROGRAMA = t.PROGRAMA) "
    "LEFT JOIN PPA_METAS p ON (pp.CODPROG = p.CODPROG) "
    "GROUP BY pp.PROGRAMA, t.NOME, t.OBJETIVO "
    "ORDER BY 1");

// Each member names an alias of kProgrammes. The year columns are sums over PPA_METAS, and they
// are 0 for a programme with no goal rows because of the LEFT JOIN and COALESCE.
struct ProgrammeFields : Fields {
    Field programme{this, "CODPROGRAMA"};
    Field name{this, "NOMEPROGRAMA"};
    Field objective{this, "OBJETIVO"};
    Field year1{this, "ANO1"};
    Field year2{this, "ANO2"};
    Field year3{this, "ANO3"};
    Field year4{this, "ANO4"};
};

} // namespace

// Writes one line per plan programme; no organ code is set because the programme record carries
// none.
void InstrPlan_PRO(GenerationRun &run)
{
    if (!run.BeginFile(QStringLiteral("4.07")))
        return;
    const QString resolution = QStringLiteral("INFORMAR EM: MÓDULO PPA - PPA - PROGRAMAS. ");
    ProgrammeFields f;
    Cursor &row = run.OpenMainQuery(kProgrammes, f);
    while (run.NextRecord()) {
        const QString name = FreeText(row[f.name].text(), FieldLength::ProgrammeName);
        const QString objective = FreeText(row[f.objective].text(), FieldLength::ProgrammeObjective);
        // Name and objective come from TABPROGRAMA through a LEFT JOIN, so a programme missing
        // there fails both checks; its line is still written.
        run.LogFailedChecks({{name.isEmpty(), QStringLiteral("NOME DO PROGRAMA")},
                             {objective.isEmpty(), QStringLiteral("OBJETIVO DO PROGRAMA")}},
                            QStringLiteral("NÃO INFORMADO."), resolution);
        // The yearly totals go through MoneyDigits, the same helper the actions record uses for
        // its goals and resources.
        run.WriteRecordLine(Record{row[f.programme].text(), name, objective, MoneyDigits(row[f.year1].toDecimal()),
                                   MoneyDigits(row[f.year2].toDecimal()), MoneyDigits(row[f.year3].toDecimal()),
                                   MoneyDigits(row[f.year4].toDecimal())});
    }
    WarnWhenNoRecord(run, QStringLiteral("PROGRAMA"), resolution);
    run.EndFile();
}

// ---------------------------------------------------------------- 4.08 AMP

void InstrPlan_AMP(GenerationRun &run)
{
    if (!run.BeginFile(QStringLiteral("4.08")))
        return;
    // No filter, so every PPA action is written.
    WriteActionsAndGoals(run);
    WarnWhenNoRecord(run, QStringLiteral("AÇÃO"), QStringLiteral("INFORMAR EM: MÓDULO PPA - PPA - PROGRAMAS - AÇÃO."));
    run.EndFile();
}

} // namespace sicom
