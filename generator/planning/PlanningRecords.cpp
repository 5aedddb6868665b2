// Pieces shared by the planning-instruments and programme-inclusion files.
#include "generator/planning/PlanningRecords.h"

#include "data/Helpers.h"
#include "generator/FieldLengths.h"
#include "generator/GenerationRun.h"

namespace sicom {

// Finds the four-year plan period that holds exerciseYear, taking a plan to begin two years after
// each year IsLeapYearNumber accepts; lastYear is always firstYear + 3.
PpaPeriod PpaPeriodOf(int exerciseYear)
{
    // Steps back from the exercise year to the latest year at or before it that IsLeapYearNumber
    // accepts; the exercise year itself counts.
    int leapYear = exerciseYear;
    while (!IsLeapYearNumber(leapYear))
        --leapYear;
    // With L that year, exercise years L+2 and L+3 belong to the plan that starts at L+2, so L+3
    // gives L+2 to L+5. Years L and L+1 still belong to the plan that began two years before L, so
    // L+1 gives L-2 to L+1.
    const int firstYear = leapYear + 2 <= exerciseYear ? leapYear + 2 : leapYear - 2;
    return {firstYear, firstYear + 3};
}

// Call it after the record loop and before EndFile, as the generators here do, so LineNumber still
// describes the file just written; the entry is logged as a warning, not an error.
void WarnWhenNoRecord(GenerationRun &run, const QString &fieldLabel, const QString &resolution)
{
    // LineNumber still at 1 is read as no record line having been written to this file.
    if (run.LineNumber == 1)
        run.LogProblem(fieldLabel, QStringLiteral("NENHUM REGISTRO ENCONTRADO: O ARQUIVO FOI GERADO VAZIO."), resolution,
                       LogEntry::Severity::Warning);
}

namespace {

// One row per combination of the descriptive columns, goals and resources
// summed. The action number is the plan's own (pa.PROJATIV): an action missing
// from the register keeps its number in the file and in the log entry.
const QString kActionsAndGoals = QStringLiteral(
    "SELECT '10' AS TIPOREGISTRO, '2' AS POSSUISUBACAO, te.CODAUDESP AS CODIGOORGAO, "
    "pa.ORGAO || '0' || pa.UNIDADE AS CODUNIDADE, pa.FUNCAO AS CODFUNCAO, pa.SUBFUNCAO AS CODSUBFUNCAO, "
    "tp.PROGRAMA AS CODPROGRAMA, pa.PROJATIV AS IDACAO, SUBSTRING(tpa.NOME FROM 1 FOR 230) AS FINALIDADEACAO, "
    "SUBSTRING(tpa.INDICADOR FROM 1 FOR 50) AS PRODUTO, SUBSTRING(tpa.UNIDADE FROM 1 FOR 15) AS UNIDADEMEDIDA, "
    "SUBSTRING(tpa.NOME FROM 1 FOR 100) AS DESCACAO, "
    "COALESCE(SUM(pa.META1), 0) AS META1ANO, COALESCE(SUM(pa.META2), 0) AS META2ANO, "
    "COALESCE(SUM(pa.META3), 0) AS META3ANO, COALESCE(SUM(pa.META4), 0) AS META4ANO, "
    "COALESCE(SUM(pa.ANO1), 0) AS RECURSOS1ANO, COALESCE(SUM(pa.ANO2), 0) AS RECURSOS2ANO, "
    "COALESCE(SUM(pa.ANO3), 0) AS RECURSOS3ANO, COALESCE(SUM(pa.ANO4), 0) AS RECURSOS4ANO "
    "FROM PPA_ACOES pa "
    "LEFT JOIN TABPROJATIV tpa ON (tpa.PROJATIV = pa.PROJATIV) "
    "LEFT JOIN TABEMPRESA te ON (te.EMPRESA = pa.EMPRESA) "
    "LEFT JOIN PPA_PROGRAMA tp ON (tp.CODPROG = pa.CODPROG) "
    "%1"
    "GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 "
    "ORDER BY 3, 4, 5, 6, 7, 8");

// Each member names one column alias of kActionsAndGoals; OpenMainQuery takes this set along with
// the query, and row[...] then reads a column through a member.
struct ActionFields : Fields {
    Field recordType{this, "TIPOREGISTRO"};
    Field hasSubAction{this, "POSSUISUBACAO"};
    Field organ{this, "CODIGOORGAO"};
    Field unit{this, "CODUNIDADE"};
    Field function{this, "CODFUNCAO"};
    Field subFunction{this, "CODSUBFUNCAO"};
    Field programme{this, "CODPROGRAMA"};
    Field action{this, "IDACAO"};
    Field purpose{this, "FINALIDADEACAO"};
    Field product{this, "PRODUTO"};
    Field measureUnit{this, "UNIDADEMEDIDA"};
    Field name{this, "DESCACAO"};
    Field goal1{this, "META1ANO"};
    Field goal2{this, "META2ANO"};
    Field goal3{this, "META3ANO"};
    Field goal4{this, "META4ANO"};
    Field resources1{this, "RECURSOS1ANO"};
    Field resources2{this, "RECURSOS2ANO"};
    Field resources3{this, "RECURSOS3ANO"};
    Field resources4{this, "RECURSOS4ANO"};
};

} // namespace

// Reads every row of the grouped query, logs a missing name, product or unit, and writes one
// 21-field line per row; the caller begins and ends the file around it.
void WriteActionsAndGoals(GenerationRun &run, const QString &actionFilter)
{
    ActionFields f;
    // The filter becomes "WHERE <filter> " in the %1 slot just before GROUP BY, and the trailing
    // space keeps GROUP BY apart from it. With an empty filter the slot stays empty and every PPA
    // action is read.
    Cursor &row = run.OpenMainQuery(
        kActionsAndGoals.arg(actionFilter.isEmpty() ? QString() : QStringLiteral("WHERE ") + actionFilter + u' '), f);
    while (run.NextRecord()) {
        // Must come before the record, because the record's fourth field is read back from
        // run.context().OrganCode after this call.
        run.SetOrganCode(row[f.organ]);
        const QString action = row[f.action].text();
        const QString name = FreeText(row[f.name].text(), FieldLength::ActionName);
        QString purpose = FreeText(row[f.purpose].text(), FieldLength::ActionPurpose);
        if (purpose.isEmpty())
            purpose = name;
        const QString product = FreeText(row[f.product].text(), FieldLength::ActionProduct);
        const QString measureUnit = FreeText(row[f.measureUnit].text(), FieldLength::ActionMeasureUnit);

        // Resolution for the product and unit checks; it points to the plan's action screen, while
        // the name check below points to the budget register.
        const QString planActions = QStringLiteral("INFORMAR EM: MÓDULO PPA - PPA - PROGRAMAS - AÇÃO. Nº Ação: ") + action;
        // The name has its own entry because it comes from TABPROJATIV, the action register, and
        // not from the plan table.
        if (name.isEmpty())
            run.LogProblem(QStringLiteral("NOME DA AÇÃO"), QStringLiteral("NÃO INFORMADO."),
                           QStringLiteral("INFORMAR EM: MÓDULO ORÇAMENTO - DESPESA - TABELA - FUNCIONAL PROGRAMÁTICA - "
                                          "AÇÃO. Nº Ação: ")
                               + action);
        // Each pair is a condition and the field label reported when that condition holds; both
        // pairs share the problem text and the plan-actions resolution.
        run.LogFailedChecks({{product.isEmpty(), QStringLiteral("INDICADOR DA AÇÃO")},
                             {measureUnit.isEmpty(), QStringLiteral("UNIDADE DA AÇÃO")}},
                            QStringLiteral("NÃO INFORMADO."), planActions);

        // Goals too are written with two implied decimals.
        run.WriteRecordLine(Record{row[f.recordType].text(), row[f.hasSubAction].text(), QStringLiteral("1"),
                                   run.context().OrganCode, row[f.unit].text(), row[f.function].text(),
                                   row[f.subFunction].text(), row[f.programme].text(), action, name, purpose, product,
                                   measureUnit, MoneyDigits(row[f.goal1].toDecimal()),
                                   MoneyDigits(row[f.goal2].toDecimal()), MoneyDigits(row[f.goal3].toDecimal()),
                                   MoneyDigits(row[f.goal4].toDecimal()), MoneyDigits(row[f.resources1].toDecimal()),
                                   MoneyDigits(row[f.resources2].toDecimal()), MoneyDigits(row[f.resources3].toDecimal()),
                                   MoneyDigits(row[f.resources4].toDecimal())});
    }
}

} // namespace sicom
