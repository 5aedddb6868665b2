// Planning identification (IDE), the organs with their heads (ORGAO) and the
// three planning laws: PPA (LPP), budget law (LOA) and guidelines law (LDO).
#include "generator/planning/PlanningGenerators.h"

#include "data/Helpers.h"
#include "generator/FieldLengths.h"
#include "generator/GenerationRun.h"
#include "generator/planning/PlanningRecords.h"

namespace sicom {

// ---------------------------------------------------------------- 4.01 IDE

void InstrPlan_IDE(GenerationRun &run)
{
    // When BeginFile refuses the file, the function returns before anything else runs, EndFile
    // included; every generator in this file follows that pattern.
    if (!run.BeginFile(QStringLiteral("4.01")))
        return;
    const GenerationContext &c = run.context();
    // The PPA period is derived from the exercise year alone and supplies the first and last years
    // written on every line.
    const PpaPeriod ppa = PpaPeriodOf(c.ExerciseYear);

    ChosenEntityFields f;
    // Only the first row of the chosen-entity query is read here; it sets the organ code and the
    // type code that every line below reuses.
    Cursor &entity = run.OpenMainQuery(kChosenEntity, f);
    const bool found = run.NextRecord();
    // With no row, an empty Value is passed, and the type code is asked for with type 0 and an
    // empty name.
    run.SetOrganCode(found ? entity[f.organ] : Value());
    const QString typeCode = run.EntityTypeCode(found ? entity[f.type].toInt() : 0, found ? entity[f.name].text() : QString());
    // c refers to the run's live context, so this check sees the organ code that SetOrganCode just
    // stored; "00" is the value taken as not informed.
    if (c.OrganCode == QStringLiteral("00"))
        run.LogProblem(QStringLiteral("CÓDIGO DO ORGÃO, CONFORME CADASTRADO NO PORTAL SICOM"), QStringLiteral("NÃO INFORMADO."),
                       QStringLiteral("INFORMAR EM CONFIGURAÇÕES - ABA ENTIDADES"));
    if (IsBlank(c.EntityCnpj))
        run.LogProblem(QStringLiteral("CNPJ DA ENTIDADE"), QStringLiteral("NÃO ENCONTRADO"),
                       QStringLiteral("INFORMAR EM: MÓDULO ORÇAMENTO - CADASTROS AUXILIARES - ENTIDADES CONTABEIS - ABA "
                                      "DADOS DA ENTIDADE"));

    // The first row, already read above, writes the first line, and each further row writes one
    // more; an empty query writes none, although the problems above are still logged.
    for (bool more = found; more; more = run.NextRecord()) {
        const QString year = QString::number(c.ExerciseYear);
        // The two layouts differ in width: ten fields with organ, type and LRF choice, seven
        // without them.
        if (c.LrfOptionApplies)
            run.WriteRecordLine(Record{c.MunicipalityCode, c.EntityCnpj, c.OrganCode, typeCode, year,
                                       QString::number(ppa.firstYear), QString::number(ppa.lastYear),
                                       QString::number(c.LrfChoice), c.GenerationDate, QString()});
        else // a city hall of 50000 inhabitants or more sends no LRF option, organ or type
            run.WriteRecordLine(Record{c.MunicipalityCode, c.EntityCnpj, year, QString::number(ppa.firstYear),
                                       QString::number(ppa.lastYear), QString(), c.GenerationDate});
    }
    run.EndFile();
}

// ---------------------------------------------------------------- 4.02 ORGAO

namespace {

// Every entity of the database, once per head (GESTOR); one without gives one row.
const QString kEntitiesWithHeads = QStringLiteral(
    "SELECT R.CPF AS CPFRESP, T.* FROM TABEMPRESA T "
    "LEFT JOIN RESPONSAVEIS R ON R.EMPRESA = T.EMPRESA AND R.TIPO_RELAT = 'GESTOR' "
    "ORDER BY T.EMPRESA, R.CODIGO");

// Columns are bound by name, so the query's column order does not matter here.
struct OrganFields : Fields {
    Field headCpf{this, "CPFRESP"};
    Field name{this, "NOME"};
    Field type{this, "TIPO"};
    Field organ{this, "CODAUDESP"};
};

} // namespace

void InstrPlan_ORGAO(GenerationRun &run)
{
    if (!run.BeginFile(QStringLiteral("4.02")))
        return;
    OrganFields f;
    Cursor &row = run.OpenMainQuery(kEntitiesWithHeads, f);
    // One line per row of the join, so an entity with three heads gives three lines with the same
    // organ and type code.
    while (run.NextRecord()) {
        const QString entityName = row[f.name].text();
        // Set before the check below, which reads the organ code back from the context, so each
        // row is checked against its own entity.
        run.SetOrganCode(row[f.organ]);
        const QString cpf = OnlyDigits(row[f.headCpf].text());
        const QString typeCode = run.EntityTypeCode(row[f.type].toInt(), entityName);
        if (run.context().OrganCode == QStringLiteral("00"))
            run.LogProblem(QStringLiteral("CÓDIGO DO MUNCIPIO, conforme tabela TCEMG"), QStringLiteral("NÃO INFORMADO."),
                           QStringLiteral("INFORMAR EM CONFIGURAÇÕES - ENTIDADES - ABA DADOS DA ENTIDADE. ENTIDADE:  ")
                               + entityName);
        // An entity without any head comes back with a null CPF, which leaves cpf empty; the
        // problem is logged but the line is still written.
        if (cpf.isEmpty())
            run.LogProblem(QStringLiteral("CPF DO GESTOR"), QStringLiteral("NÃO INFORMADO."),
                           QStringLiteral("INFORMAR EM CONFIGURAÇÕES > RESPONSÁVEIS. ENTIDADE:  ") + entityName);
        run.WriteRecordLine(Record{run.context().OrganCode, cpf, typeCode});
    }
    run.EndFile();
}

// ---------------------------------------------------------------- 4.03 LPP, 4.05 LDO

namespace {

// PPA_CADASTRO is read by column position: 1 the law's key, 3 its first year,
// 13 its publication date.
const QString kPpaLaws = QStringLiteral("SELECT * FROM PPA_CADASTRO WHERE MODULO <> 'LDO' ORDER BY 1, 3");
// Newest publication first (column 13 descending); the 'ALT' rows come back too and are skipped in
// the loop.
const QString kGuidelinesLaws = QStringLiteral("SELECT * FROM PPA_CADASTRO WHERE MODULO IN ('LDO', 'ALT') ORDER BY 13 DESC");

struct LawFields : Fields {
    Field module{this, "MODULO"};
    Field law{this, "LEI"};
    Field lawDate{this, "DTLEI"};
    Field publicationDate{this, "DTPUBL"};
};

struct Law {
    QString number;
    QString date;
    QString publicationDate;
};

// The law number keeps only its digits; the checks in the callers take an empty result as not
// informed.
Law LawOf(const Cursor &row, const LawFields &f)
{
    return {OnlyDigits(row[f.law].text()), DateDigits(row[f.lawDate].toDate()),
            DateDigits(row[f.publicationDate].toDate())};
}

} // namespace

void InstrPlan_LPP(GenerationRun &run)
{
    if (!run.BeginFile(QStringLiteral("4.03")))
        return;
    const QString resolution = QStringLiteral("INFORMAR EM: MÓDULO PPA - PPA - LEI DO PPA.");
    LawFields f;
    Cursor &row = run.OpenMainQuery(kPpaLaws, f);
    while (run.NextRecord()) {
        if (row[f.module].text() != QStringLiteral("PPA")) // alterations ('ALT') are not laws of the plan
            continue;
        const Law law = LawOf(row, f);
        // Each pair joins a condition to the field label it is logged under, all sharing the same
        // message and resolution.
        run.LogFailedChecks({{law.number.isEmpty(), QStringLiteral("LEI DO PPA")},
                             {law.date.isEmpty(), QStringLiteral("DATA DA LEI DO PPA ")}},
                            QStringLiteral("NÃO INFORMADO."), resolution);
        // Checked apart from the others because it points the user to the generation screen rather
        // than to the PPA module.
        if (law.publicationDate.isEmpty())
            run.LogProblem(QStringLiteral("DATA DA LEI DA PUBLICAÇÃO DO PPA"), QStringLiteral("NÃO INFORMADO."),
                           QStringLiteral("VERIFICAR NA TELA DE GEREÇÃO DOS ARQUIVOS."));
        // The last two fields are eight blanks each, as the court's layout reserves them.
        const QString eightBlanks(8, u' ');
        // Six fields: number, date, publication date, an empty fourth and the two blank fields.
        run.WriteRecordLine(Record{law.number, law.date, law.publicationDate, QString(), eightBlanks, eightBlanks});
    }
    // Called after the loop, with the same resolution the per-row checks use.
    WarnWhenNoRecord(run, QStringLiteral("LEI DO PPA"), resolution);
    run.EndFile();
}

void InstrPlan_LDO(GenerationRun &run)
{
    if (!run.BeginFile(QStringLiteral("4.05")))
        return;
    const QString resolution = QStringLiteral("INFORMAR EM: MÓDULO PPA - LDO - LEI DA LDO.");
    LawFields f;
    Cursor &row = run.OpenMainQuery(kGuidelinesLaws, f);
    while (run.NextRecord()) {
        // Drops the 'ALT' rows that kGuidelinesLaws also selects.
        if (row[f.module].text() != QStringLiteral("LDO"))
            continue;
        const Law law = LawOf(row, f);
        run.LogFailedChecks({{law.number.isEmpty(), QStringLiteral("LEI DA LDO")},
                             {law.date.isEmpty(), QStringLiteral("DATA DA LEI DA LDO")},
                             {law.publicationDate.isEmpty(), QStringLiteral("DATA DA LEI DE PUBLICAÇÃO DA LDO")}},
                            QStringLiteral("NÃO INFORMADO."), resolution);
        // Unlike LPP, the last three fields are left empty rather than filled with blanks.
        run.WriteRecordLine(Record{law.number, law.date, law.publicationDate, QString(), QString(), QString()});
    }
    WarnWhenNoRecord(run, QStringLiteral("LEI DA LDO"), resolution);
    run.EndFile();
}

// ---------------------------------------------------------------- 4.04 LOA

namespace {

// Every row of PARAMORC is selected, but only the first is ever read.
const QString kBudgetParameters = QStringLiteral("SELECT * FROM PARAMORC");

struct BudgetLawFields : Fields {
    Field law{this, "LEI"};
    Field lawDate{this, "DTLEI"};
    Field publicationDate{this, "DTPUBLICACAO"};
    Field percentage{this, "PERCE"};
};

} // namespace

void InstrPlan_LOA(GenerationRun &run)
{
    if (!run.BeginFile(QStringLiteral("4.04")))
        return;
    // One line from the first row, whatever the number of rows (none included).
    BudgetLawFields f;
    Cursor &row = run.OpenMainQuery(kBudgetParameters, f);
    const bool found = run.NextRecord();
    // Unlike LPP and LDO, the number is not reduced to digits but passed through FreeText with the
    // law-number field length.
    const QString law = found ? FreeText(row[f.law].text(), FieldLength::LawNumber) : QString(); // kept as stored
    const QString lawDate = found ? DateDigits(row[f.lawDate].toDate()) : QString();
    const QString publicationDate = found ? DateDigits(row[f.publicationDate].toDate()) : QString();
    // A default Decimal stands in when there is no row, and no check covers the percentage.
    const QString percentage = MoneyDigits(found ? row[f.percentage].toDecimal() : Decimal());
    // With no row, all three checks fail and the line below is still written with empty law
    // fields.
    run.LogFailedChecks({{law.isEmpty(), QStringLiteral("LEI DA LOA")},
                         {lawDate.isEmpty(), QStringLiteral("DATA DA LOA")},
                         {publicationDate.isEmpty(), QStringLiteral("DATA DA LEI DE PUBLICAÇÃO DA LOA")}},
                        QStringLiteral("NÃO INFORMADO."),
                        QStringLiteral("INFORMAR EM: MÓDULO ORÇAMENTO - PARAMETROS - ORÇAMENTÁRIO. "));
    // The last two fields are always written as "000".
    run.WriteRecordLine(Record{law, lawDate, publicationDate, percentage, QStringLiteral("000"), QStringLiteral("000")});
    run.EndFile();
}

} // namespace sicom
