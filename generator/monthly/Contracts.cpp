// Contracts (CONTRATOS): the contracts the entity signed in the month with their
// item and budget allocations, then the month's rescissions and the month's
// amendments with their items, each driven by its own date.
#include "generator/monthly/ContractingGenerators.h"

#include "data/Helpers.h"
#include "generator/GenerationRun.h"
#include "generator/GroupedRows.h"
#include "generator/SqlFragments.h"
#include "generator/monthly/ProcurementFields.h"

#include <QHash>
#include <QList>
#include <QSet>

namespace sicom {

namespace {

// Natures '04' and '05' are sent without item, allocations, rescission or amendments.
const QString kWithDetails = QStringLiteral("COALESCE(con.TIPOCO, '') NOT IN ('04', '05')");

// The court's unit code of an allocation: characters 3-4 of its location code, '0', characters 5-6.
QString AllocationUnitSql(const QString &allocation)
{
    // Example: a CODLO of "010203" gives "02" || "0" || "03", which is "02003".
    return QStringLiteral("SUBSTRING(%1.CODLO FROM 3 FOR 2) || '0' || SUBSTRING(%1.CODLO FROM 5 FOR 2)").arg(allocation);
}

// A rescission or an amendment names the unit of its contract's first allocation.
QString FirstAllocationUnitSql()
{
    // Ordered as kAllocations orders them, so the unit is that of the first allocation record 12
    // would list. The subquery refers to the alias con, so it only works inside a query that names
    // CONTRATOS that way. When the contract has no allocation it yields NULL, and CheckUnit logs
    // it.
    return QStringLiteral("(SELECT FIRST 1 %1 FROM CONTRATOS_DOTACAO cd WHERE cd.CONTRATO = con.CODIGO "
                          "ORDER BY cd.FICHA, cd.CODLO)")
        .arg(AllocationUnitSql(QStringLiteral("cd")));
}

// Contracts signed in the reference month of the financial year.
const QString kContracts = QStringLiteral(R"(SELECT con.CODIGO, te.CODAUDESP AS CODIGOORGAO, con.DTASSI,
       df.NOME AS NOMCONTRATADO,
       CASE df.CODTIP WHEN '01' THEN 2 WHEN '02' THEN 1 END AS TIPODOCUMENTO,
       df.INSMF, con.RESPON, con.RESPON_DOC, con.NPROLI,
       CASE WHEN con.NPROLI IS NULL THEN EXTRACT(YEAR FROM con.DTASSI) END AS EXERCICIOPROCESSO,
       con.TIPOCO, COALESCE(con.OBJETO, con.OBJETI) AS OBJETOCONTRATO, con.OBJETO, con.OBJETI,
       con.VIGENI, con.VIGENF, con.VALCON, con.REGEXE, con.FORPAG, con.MULTA_RESCISORIA,
       con.MULTA_INADIMPLENCIA, con.GARANT, con.DTPUBL, con.VEICPUB
FROM CONTRATOS con
LEFT JOIN TABEMPRESA te ON te.EMPRESA = con.EMPRESA
LEFT JOIN DESFOR df ON df.CODIF = con.CODIF
WHERE con.EMPRESA = :entity AND %1
ORDER BY con.CODIGO)")
                                    .arg(InReferenceMonth(QStringLiteral("con.DTASSI")));

// Binds each member to a kContracts column alias; signed_ carries the underscore because signed is
// a C++ keyword.
struct ContractFields : Fields {
    Field code{this, "CODIGO"};
    Field organ{this, "CODIGOORGAO"};
    Field signed_{this, "DTASSI"};
    Field contractor{this, "NOMCONTRATADO"};
    Field documentType{this, "TIPODOCUMENTO"};
    Field document{this, "INSMF"};
    Field representative{this, "RESPON"};
    Field representativeCpf{this, "RESPON_DOC"};
    Field process{this, "NPROLI"};
    Field processYear{this, "EXERCICIOPROCESSO"};
    Field nature{this, "TIPOCO"};
    Field contractObject{this, "OBJETOCONTRATO"};
    Field object{this, "OBJETO"};
    Field objective{this, "OBJETI"};
    Field validFrom{this, "VIGENI"};
    Field validTo{this, "VIGENF"};
    Field value{this, "VALCON"};
    Field regime{this, "REGEXE"};
    Field payment{this, "FORPAG"};
    Field rescissionFine{this, "MULTA_RESCISORIA"};
    Field defaultFine{this, "MULTA_INADIMPLENCIA"};
    Field guarantee{this, "GARANT"};
    Field published{this, "DTPUBL"};
    Field vehicle{this, "VEICPUB"};
};

// Allocations of the month's contracts, by contract. The resource source is the
// court's code, as in every other file.
const QString kAllocations = QStringLiteral(R"(SELECT cd.CONTRATO, te.CODAUDESP AS CODORGAO,
       %1 AS CODUNIDADE,
       SUBSTRING(cd.CFPRO FROM 1 FOR 2) AS CODFUNCAO, SUBSTRING(cd.CFPRO FROM 4 FOR 3) AS CODSUBFUNCAO,
       SUBSTRING(cd.CFPRO FROM 8 FOR 4) AS CODPROGRAMA, SUBSTRING(cd.CFPRO FROM 13 FOR 4) AS IDACAO,
       SUBSTRING(tc.COD_TCE FROM 1 FOR 6) AS ELEMENTODESPESA,
       fc.FONCODIGOTCE AS CODFONTRECURSOS
FROM CONTRATOS_DOTACAO cd
JOIN CONTRATOS con ON con.CODIGO = cd.CONTRATO
LEFT JOIN DESDIS dd ON dd.FICHA = cd.FICHA
LEFT JOIN TABCATEC tc ON tc.CATEGORIA = dd.CATEGORIA AND tc.GRUPO = dd.GRUPO AND tc.MODALIDADE = dd.MODALIDADE
                     AND tc.ELEMENTO = dd.ELEMENTO AND tc.DESDOBRO = dd.DESDOBRO
LEFT JOIN TABEMPRESA te ON te.EMPRESA = dd.EMPRESA
LEFT JOIN FONCODIGO fc ON fc.FONCODIGO = dd.FONCODIGO
WHERE con.EMPRESA = :entity AND %2 AND %3
ORDER BY cd.CONTRATO, cd.FICHA, cd.CODLO)")
                                      .arg(AllocationUnitSql(QStringLiteral("cd")),
                                           InReferenceMonth(QStringLiteral("con.DTASSI")), kWithDetails);

struct AllocationFields : Fields {
    Field contract{this, "CONTRATO"};
    Field organ{this, "CODORGAO"};
    Field unit{this, "CODUNIDADE"};
    Field function{this, "CODFUNCAO"};
    Field subfunction{this, "CODSUBFUNCAO"};
    Field programme{this, "CODPROGRAMA"};
    Field action{this, "IDACAO"};
    Field element{this, "ELEMENTODESPESA"};
    Field source{this, "CODFONTRECURSOS"};
};

// The court codes of one budget line of a contract; all eight fields together form the key
// WriteAllocations uses to drop repeats.
struct Allocation {
    QString organ;
    QString unit;
    QString function;
    QString subfunction;
    QString programme;
    QString action;
    QString element;
    QString source;
};

// Rescissions dated in the month, one per contract, whenever the contract was signed.
const QString kRescissions = QStringLiteral(R"(SELECT con.CODIGO, te.CODAUDESP AS CODORGAO, %1 AS CODUNIDADE,
       con.DTASSI, con.DTANULA, con.VALCON
FROM CONTRATOS con
LEFT JOIN TABEMPRESA te ON te.EMPRESA = con.EMPRESA
WHERE con.EMPRESA = :entity AND con.TIPOANU = '2' AND %2 AND %3
ORDER BY con.CODIGO)")
                                      .arg(FirstAllocationUnitSql(), InReferenceMonth(QStringLiteral("con.DTANULA")),
                                           kWithDetails);

struct RescissionFields : Fields {
    Field contract{this, "CODIGO"};
    Field organ{this, "CODORGAO"};
    Field unit{this, "CODUNIDADE"};
    Field signed_{this, "DTASSI"};
    Field rescinded{this, "DTANULA"};
    Field value{this, "VALCON"};
};

// Amendments signed in the month, whenever their contract was signed. The
// updated value adds up the contract's amendments up to this one: a later one
// did not exist yet, and would change the line when the month is sent again.
const QString kAmendments = QStringLiteral(R"(SELECT ca.CONTRATO, ca.TERMO, te.CODAUDESP AS CODORGAO,
       %1 AS CODUNIDADE, con.DTASSI,
       CASE WHEN ca.DTLAN > con.VIGENF THEN '01'
            WHEN ca.DTLAN < con.VIGENF AND ca.VALOR > 0 THEN '02'
            WHEN ca.DTLAN < con.VIGENF AND ca.VALOR < 0 THEN '03'
            ELSE '06' END AS TIPOTERMOADITIVO,
       ca.DESCRICAO, ca.DTLAN, ca.DATAENCERRAMENTO, ca.VALOR,
       (SELECT SUM(x.VALOR) FROM CONTRATOSADITAMENTO x
        WHERE x.CONTRATO = ca.CONTRATO
          AND (x.DTLAN < ca.DTLAN OR (x.DTLAN = ca.DTLAN AND x.TERMO <= ca.TERMO))) AS VALORATUALIZADO,
       ca.DTPUBLICACAO, ca.VEIC_PUBLICACAO
FROM CONTRATOSADITAMENTO ca
JOIN CONTRATOS con ON con.CODIGO = ca.CONTRATO
LEFT JOIN TABEMPRESA te ON te.EMPRESA = con.EMPRESA
WHERE con.EMPRESA = :entity AND %2 AND %3
ORDER BY ca.CONTRATO, con.DTASSI, ca.TERMO)")
                                     .arg(FirstAllocationUnitSql(), InReferenceMonth(QStringLiteral("ca.DTLAN")),
                                          kWithDetails);

struct AmendmentFields : Fields {
    Field contract{this, "CONTRATO"};
    Field term{this, "TERMO"};
    Field organ{this, "CODORGAO"};
    Field unit{this, "CODUNIDADE"};
    Field contractSigned{this, "DTASSI"};
    Field kind{this, "TIPOTERMOADITIVO"};
    Field description{this, "DESCRICAO"};
    Field signed_{this, "DTLAN"};
    Field newEnd{this, "DATAENCERRAMENTO"};
    Field value{this, "VALOR"};
    Field updatedValue{this, "VALORATUALIZADO"};
    Field published{this, "DTPUBLICACAO"};
    Field vehicle{this, "VEIC_PUBLICACAO"};
};

const QString kNotInformed = QStringLiteral("NÃO INFORMADO.");
const QString kContractResolution = QStringLiteral("INFORMAR EM: MÓDULO CONTAS - CADASTROS AUXILIARES  - CONTRATOS.");
const QString kSourceResolution = QStringLiteral(
    "INFORMAR EM CONFIGURAÇÕES  - FONTE DE RECURSOS OU VERIFIQUE SE A FICHA ESTA COM A FONTE DE RECURSO INFORMADA");

// Agrees with kWithDetails: an empty nature, like a null TIPOCO there, counts as having details.
bool HasDetails(const QString &nature)
{
    return nature != QStringLiteral("04") && nature != QStringLiteral("05");
}

QString SupplyForm(const QString &regime)
{
    static const QHash<QString, QString> forms = {
        {QStringLiteral("1"), QStringLiteral("Empreitada por Preço Global")},
        {QStringLiteral("2"), QStringLiteral("Empreitada por Preço Unitário")},
        {QStringLiteral("3"), QStringLiteral("Empreitada Integral")},
        {QStringLiteral("4"), QStringLiteral("Tarefa")},
        {QStringLiteral("5"), QStringLiteral("Execução Direta")},
    };
    // The regime is trimmed before lookup; any code other than 1 to 5 yields an empty supply form.
    return forms.value(regime.trimmed());
}

QString GuaranteeCode(const QString &guarantee)
{
    static const QStringList codes = {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"),
                                      QStringLiteral("04"), QStringLiteral("05")};
    // Maps "01" to "05" onto "1" to "5": for example, "03" is found at index 2 and becomes "3".
    // Any other text, "1" or blank included, gives an empty code.
    const int index = codes.indexOf(guarantee);
    return index < 0 ? QString() : QString::number(index + 1);
}

// " O prazo inicial é 5/3/2014 a 31/12/2014": days and months without leading zeros.
QString ExecutionTerm(const QDate &from, const QDate &to)
{
    // If either date is missing the whole term is empty, rather than half a sentence.
    if (!from.isValid() || !to.isValid())
        return QString();
    const auto dayMonthYear = [](const QDate &d) { return d.toString(QStringLiteral("d/M/yyyy")); };
    // The text starts with a space, and FreeText then cuts it to 100 characters.
    return QStringLiteral(" O prazo inicial é ") + dayMonthYear(from) + QStringLiteral(" a ") + dayMonthYear(to);
}

// Writes record 10. When details is false, the supply form, payment, term, both fines and the
// guarantee are all written empty.
void WriteContract(GenerationRun &run, const Cursor &row, const ContractFields &f, const QString &number, bool details)
{
    const QString organ = run.SetOrganCode(row[f.organ]);
    const QString signingDate = DateDigits(row[f.signed_].toDate());
    const QString representative = FreeText(row[f.representative].text(), 50);
    const QString representativeCpf = OnlyDigits(row[f.representativeCpf].text());
    const QString nature = row[f.nature].text();
    const QString object = FreeText(row[f.contractObject].text(), 500);
    const QString guarantee = details ? GuaranteeCode(row[f.guarantee].text()) : QString();
    const QString signatory = representative;
    const QString signatoryCpf = representativeCpf;
    const QString published = DateDigits(row[f.published].toDate());
    const QString vehicle = FreeText(row[f.vehicle].text(), 50);

    const QString &n = number;
    // An empty number is logged on its own, because every label below ends with the number and
    // would then name no contract.
    if (number.isEmpty())
        run.LogProblem(QStringLiteral("NÚMERO DO CONTRATO"), kNotInformed, kContractResolution + u' ');
    run.LogFailedChecks({{signingDate.isEmpty(), QStringLiteral("DATA DA ASSINATURA DO CONTRATO: ") + n},
                         {representative.isEmpty(), QStringLiteral("NOME DO RESPONSAVEL LEGAL DO CONTRATO: ") + n},
                         {representativeCpf.isEmpty(), QStringLiteral("CPF DO RESPONSAVEL LEGAL DO CONTRATO: ") + n},
                         {IsUnusableIntegerCode(nature), QStringLiteral("NATUREZA DO CONTRATO: ") + n},
                         {object.isEmpty(), QStringLiteral("NATUREZA DO OBJETO RESUMIDO/OBJETIVO DO CONTRATO: ") + n},
                         {IsUnusableIntegerCode(guarantee), QStringLiteral("GARANTIA DO CONTRATO: ") + n},
                         {signatory.isEmpty(), QStringLiteral("RESPONSAVEL DO CONTRATO: ") + n},
                         {signatoryCpf.isEmpty(), QStringLiteral("CPF DO RESPONSAVEL DO CONTRATO: ") + n},
                         {published.isEmpty(), QStringLiteral("DATA DE PUBLICAÇÃO DO CONTRATO: ") + n},
                         {vehicle.isEmpty(), QStringLiteral("VEICULO DE PUBLICAÇÃO DO CONTRATO: ") + n}},
                        kNotInformed, kContractResolution);

    // The contract number fills two fields of the record. The object is cut to 500 characters
    // here, and to 150 in record 11.
    run.WriteRecordLine(Record{
        QStringLiteral("10"),
        number,
        organ,
        QStringLiteral(" "),
        number,
        signingDate,
        FreeText(row[f.contractor].text(), 120),
        row[f.documentType].text(),
        OnlyDigits(row[f.document].text()),
        representative,
        representativeCpf,
        OnlyDigits(row[f.process].text()),
        OnlyDigits(row[f.processYear].text()),
        IntegerCode(nature),
        object,
        QStringLiteral("1"),
        DateDigits(row[f.validFrom].toDate()),
        DateDigits(row[f.validTo].toDate()),
        MoneyDigits(row[f.value].toDecimal()),
        details ? SupplyForm(row[f.regime].text()) : QString(),
        details ? FreeText(row[f.payment].text(), 100) : QString(),
        details ? FreeText(ExecutionTerm(row[f.validFrom].toDate(), row[f.validTo].toDate()), 100) : QString(),
        details ? FreeText(row[f.rescissionFine].text(), 100) : QString(),
        details ? FreeText(row[f.defaultFine].text(), 100) : QString(),
        IntegerCode(guarantee),
        signatory,
        signatoryCpf,
        published,
        vehicle,
    });
}

// Record 11: the contract itself is its one item.
void WriteItem(GenerationRun &run, const Cursor &row, const ContractFields &f, const QString &number)
{
    // The contract's object becomes the item description and its objective becomes the unit of
    // measure. The quantity is the fixed text "10000" and the value is the whole contract value.
    const QString description = FreeText(row[f.object].text(), 150);
    const QString measure = FreeText(row[f.objective].text(), 50);
    if (description.isEmpty())
        run.LogProblem(QStringLiteral("OBJETO DO CONTRATO: ") + number, kNotInformed, kContractResolution + u' ');
    if (measure.isEmpty())
        run.LogProblem(QStringLiteral("OBJETIVO DO CONTRATO: ") + number, kNotInformed, kContractResolution);
    run.WriteRecordLine(Record{QStringLiteral("11"), number, description, QStringLiteral("10000"), measure,
                               MoneyDigits(row[f.value].toDecimal())});
}

void WriteAllocations(GenerationRun &run, const QList<Allocation> &allocations, const QString &number)
{
    // A contract without allocations is logged and writes no record 12.
    if (allocations.isEmpty())
        run.LogProblem(QStringLiteral("DOTAÇÃO DO CONTRATO: ") + number, kNotInformed, kContractResolution);
    // Two budget lines of one contract that the court's codes do not tell apart
    // make one record: the court takes a repeated record as sent twice.
    QSet<QStringList> written;
    for (const Allocation &a : allocations) {
        // The blank-source check runs before the duplicate test, so every allocation with a blank
        // source is logged, including the repeated ones.
        if (IsBlank(a.source))
            run.LogProblem(QStringLiteral("FONTE DE RECURSO DA DOTAÇÃO DO CONTRATO: ") + number, kNotInformed,
                           kSourceResolution);
        const QStringList fields{a.organ, a.unit, a.function, a.subfunction, a.programme, a.action, a.element, a.source};
        // Duplicates are judged on the court codes only. Two budget lines that differ only in
        // FICHA or CODLO therefore write a single record 12.
        if (written.contains(fields))
            continue;
        written.insert(fields);
        run.WriteRecordLine(Record{QStringLiteral("12"), number, a.organ, a.unit, a.function, a.subfunction,
                                   a.programme, a.action, QStringLiteral("    "), a.element, a.source});
    }
}

void CheckUnit(GenerationRun &run, const QString &unit, const QString &number)
{
    // An empty unit means FirstAllocationUnitSql found no allocation, so the problem is logged
    // under the allocation label.
    if (unit.isEmpty())
        run.LogProblem(QStringLiteral("DOTAÇÃO DO CONTRATO: ") + number, kNotInformed, kContractResolution);
}

// Runs on its own cursor after every contract has been written. A rescission dated in the month is
// reported even when its contract was signed in an earlier month. The value written is the
// contract's full value.
void WriteRescissions(GenerationRun &run)
{
    RescissionFields f;
    Cursor row = run.OpenQuery(kRescissions, f);
    while (row.next()) {
        const QString number = OnlyDigits(row[f.contract].text());
        const QString unit = row[f.unit].text();
        CheckUnit(run, unit, number);
        run.WriteRecordLine(Record{QStringLiteral("14"), OrganCodeOf(row[f.organ]), unit, number,
                                   DateDigits(row[f.signed_].toDate()), DateDigits(row[f.rescinded].toDate()),
                                   MoneyDigits(row[f.value].toDecimal())});
    }
}

// Each amendment is followed by its one item: the amendment itself.
void WriteAmendments(GenerationRun &run)
{
    AmendmentFields f;
    Cursor row = run.OpenQuery(kAmendments, f);
    while (row.next()) {
        // As in the other records, only the digits of the contract code are kept.
        const QString number = OnlyDigits(row[f.contract].text());
        const QString term = row[f.term].text();
        const QString unit = row[f.unit].text();
        const QString value = MoneyDigits(row[f.value].toDecimal());
        CheckUnit(run, unit, number);
        // The amendment's term number is written twice, as the record's first field and again as
        // the amendment's sequence.
        run.WriteRecordLine(Record{QStringLiteral("20"), term, OrganCodeOf(row[f.organ]), unit, number,
                                   DateDigits(row[f.contractSigned].toDate()), row[f.kind].text(),
                                   FreeText(row[f.description].text(), 250), term,
                                   DateDigits(row[f.signed_].toDate()), DateDigits(row[f.newEnd].toDate()), value,
                                   MoneyDigits(row[f.updatedValue].toDecimal()),
                                   DateDigits(row[f.published].toDate()), FreeText(row[f.vehicle].text(), 50)});
        // The amendment's single item reuses its description cut to 150 characters, a quantity of
        // "1", the unit "unidade" and the amendment's value.
        run.WriteRecordLine(Record{QStringLiteral("21"), term, FreeText(row[f.description].text(), 150),
                                   QStringLiteral("1"), QStringLiteral("unidade"), value});
    }
}

} // namespace

// Writes the month's contracts (records 10, 11 and 12), then all rescissions (14), then all
// amendments (20 and 21). The later groups are not interleaved with the contracts.
void AcompMens_CONTRATOS(GenerationRun &run)
{
    if (!run.BeginFile(QStringLiteral("5.17")))
        return;

    AllocationFields a;
    // Loaded before the main query and grouped by the raw CONTRATO text. The lookup below must
    // therefore use the contract code as read, not its digits-only form.
    const auto allocations = GroupRows<Allocation>(run.OpenQuery(kAllocations, a), a.contract, [&](const Cursor &row) {
        return Allocation{OrganCodeOf(row[a.organ]),     row[a.unit].text(),      row[a.function].text(),
                          row[a.subfunction].text(),     row[a.programme].text(), row[a.action].text(),
                          row[a.element].text(),         row[a.source].text()};
    });

    ContractFields f;
    Cursor &row = run.OpenMainQuery(kContracts, f);
    while (run.NextRecord()) {
        const QString code = row[f.code].text();
        const QString number = OnlyDigits(code);
        const bool details = HasDetails(row[f.nature].text());
        WriteContract(run, row, f, number, details);
        // Natures "04" and "05" stop after record 10, with no item and no allocations.
        if (!details)
            continue;
        WriteItem(run, row, f, number);
        WriteAllocations(run, allocations.value(code), number);
    }
    // Rescissions and amendments come from their own queries, keyed on their own dates. They are
    // written whether or not their contract appeared in this month's records 10.
    WriteRescissions(run);
    WriteAmendments(run);
    run.EndFile();
}

} // namespace sicom
