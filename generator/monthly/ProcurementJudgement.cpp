// Procurement, later stages of the processes whose edital falls in the month:
// the qualification of the participants (HABLIC), the judgement of their
// quotations (JULGLIC), the homologation of the winners (HOMOLIC) and the
// legal opinion (PARELIC).
#include "generator/monthly/MonthlyGenerators.h"

#include "data/Helpers.h"
#include "generator/GenerationRun.h"
#include "generator/GroupedRows.h"
#include "generator/SqlFragments.h"
#include "generator/monthly/ProcurementSql.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <optional>

namespace sicom {

namespace L = ProcurementLength;

namespace {

// The problem text shared by every missing-field check in this file.
const QString kMissing = QStringLiteral("NÃO INFORMADO.");
// The process key (NUMLIC) is appended to this prefix where a problem is logged.
const QString kSuppliersResolution =
    QStringLiteral("VERIFICAR EM: MÓDULO CONTAS - CAD. AUXILIARES - FORNECEDORES. LICITAÇÃO Nro: ");

// Binds :month to the reference month, converted with toInt. Only the queries built with
// EditalInMonthOfProcessYear are opened with it. The HABLIC queries, built with InReferenceMonth,
// take no bindings.
Bindings ReferenceMonth(GenerationRun &run)
{
    return {{QStringLiteral("month"), run.context().ReferenceMonth.toInt()}};
}

} // namespace

// ---------------------------------------------------------------- 5.11 HABLIC

namespace {

// Both HABLIC queries use this same filter, so the participants and their quotations cover the
// same processes: the entity's processes whose DATAE falls in the reference month.
QString QualificationProcesses(const QString &process)
{
    return QStringLiteral("%1.EMPRESA = :entity AND %2").arg(process, InReferenceMonth(process + QStringLiteral(".DATAE")));
}

// The accepted participants of the month's processes.
const QString kParticipants = QStringLiteral(
    "SELECT A.NUMLIC, A.CODIF, %1, C.ANO AS EXERCICIOLICITACAO, C.NUMERO AS NROPROCESSOLICITATORIO, "
    "       %2 AS TIPODOCUMENTO, B.INSMF AS NRODOCUMENTO, B.NOME AS NOMRAZAOSOCIAL, B.NOM_FANT AS OBJETOSOCIAL, "
    "       B.INEST AS NROINSCRICAOESTADUAL, "
    "       DI.DOCNUMCRC AS NROCERTIDAOREGINSS, DI.DATAEMICRC AS DTEMISSAOCERTIDAOREGINSS, "
    "       DI.DATAFIM AS DTVALIDADECERTIDAOREGINSS, "
    "       DF.DOCNUMCRC AS NROCERTIDAOREGFGTS, DF.DATAEMICRC AS DTEMISSAOCERTIDAOREGFGTS, "
    "       DF.DATAFIM AS DTVALIDADECERTIDAOREGFGTS, "
    "       C.DTENV AS DTHABILITACAO "
    "FROM PROLIC A "
    "JOIN CADLIC C ON C.NUMLIC = A.NUMLIC "
    "LEFT JOIN DESFOR B ON B.CODIF = A.CODIF "
    "LEFT JOIN DESFORCRC DF ON DF.CODIF = B.CODIF AND DF.CODCRC = A.CODCRC_FGTS "
    "LEFT JOIN DESFORCRC DI ON DI.CODIF = B.CODIF AND DI.CODCRC = A.CODCRC_INSS "
    "%3"
    "WHERE A.STATUS = 'A' AND %4 "
    "ORDER BY 1, 2")
                                    .arg(kProcessUnitColumns, DocumentTypeSql(QStringLiteral("B")),
                                         ProcessUnitJoins(QStringLiteral("C")), QualificationProcesses(QStringLiteral("C")));

// CODIGOORGAO and CODUNIDADE are not written in kParticipants itself and must come from
// kProcessUnitColumns, and TIPODOCUMENTO from DocumentTypeSql. Only participants with STATUS 'A'
// are read, ordered by NUMLIC and CODIF. The INSS and FGTS certificates are picked through the
// participant's own CODCRC_INSS and CODCRC_FGTS, and are null when not set.
struct ParticipantFields : Fields {
    Field numlic{this, "NUMLIC"};
    Field supplier{this, "CODIF"};
    Field organ{this, "CODIGOORGAO"};
    Field unit{this, "CODUNIDADE"};
    Field exercise{this, "EXERCICIOLICITACAO"};
    Field process{this, "NROPROCESSOLICITATORIO"};
    Field documentType{this, "TIPODOCUMENTO"};
    Field document{this, "NRODOCUMENTO"};
    Field name{this, "NOMRAZAOSOCIAL"};
    Field corporateObject{this, "OBJETOSOCIAL"};
    Field stateRegistration{this, "NROINSCRICAOESTADUAL"};
    Field inss{this, "NROCERTIDAOREGINSS"};
    Field inssIssued{this, "DTEMISSAOCERTIDAOREGINSS"};
    Field inssValidUntil{this, "DTVALIDADECERTIDAOREGINSS"};
    Field fgts{this, "NROCERTIDAOREGFGTS"};
    Field fgtsIssued{this, "DTEMISSAOCERTIDAOREGFGTS"};
    Field fgtsValidUntil{this, "DTVALIDADECERTIDAOREGFGTS"};
    Field qualification{this, "DTHABILITACAO"};
};

// The quotations of the month's accepted participants that are persons (the
// only ones accredited), by process and supplier.
const QString kParticipantQuotations = QStringLiteral(
    "SELECT P.NUMLIC || '|' || P.CODIF AS PARTICIPANTE, P.ITEM, DF.NOME "
    "FROM CADPRO P "
    "JOIN CADLIC C ON C.NUMLIC = P.NUMLIC "
    "JOIN DESFOR DF ON DF.CODIF = P.CODIF AND DF.CODTIP = '02' "
    "WHERE %1 AND EXISTS (SELECT 1 FROM PROLIC A WHERE A.NUMLIC = P.NUMLIC AND A.CODIF = P.CODIF AND A.STATUS = 'A') "
    "ORDER BY P.NUMLIC, P.CODIF, P.ITEM")
                                              .arg(QualificationProcesses(QStringLiteral("C")));

// PARTICIPANTE is built in SQL as NUMLIC || '|' || CODIF, matching the key p.numlic + '|' +
// p.supplier used in AcompMens_HABLIC. Only suppliers with CODTIP '02' that have an accepted
// PROLIC row are read, and every item they quoted is included, won or not.
struct QuotationFields : Fields {
    Field participant{this, "PARTICIPANTE"};
    Field item{this, "ITEM"};
    Field name{this, "NOME"};
};

// One per item a participant quoted, carrying the item number and the supplier's name cut to
// L::SupplierName.
struct Accreditation {
    QString item;
    QString name;
};

// Groups the quotations by participant key, in item order. A participant with no quotations has no
// entry.
QHash<QString, QList<Accreditation>> ReadAccreditations(GenerationRun &run)
{
    QuotationFields f;
    return GroupRows<Accreditation>(run.OpenQuery(kParticipantQuotations, f), f.participant, [&](const Cursor &row) {
        return Accreditation{row[f.item].text(), TrimmedText(row[f.name], L::SupplierName)};
    });
}

// corporateObject and corporateObjectMarker stay empty unless documentType is "1".
struct Participant {
    QString numlic;
    QString supplier;
    QString unit;
    QString exercise;
    QString process;
    QString documentType;
    QString document;
    QString name;
    QString corporateObject;
    QString corporateObjectMarker;
    QString stateRegistration;
    QString inss;
    QString inssIssued;
    QString inssValidUntil;
    QString fgts;
    QString fgtsIssued;
    QString fgtsValidUntil;
    QString qualification;
};

// Reads one participant row. It keeps NUMLIC and CODIF unformatted because they form the
// accreditation key, cuts text to the ProcurementLength limits, and turns dates into digits.
Participant ReadParticipant(const Cursor &row, const ParticipantFields &f)
{
    Participant p;
    p.numlic = row[f.numlic].text();
    p.supplier = row[f.supplier].text();
    p.unit = row[f.unit].text();
    p.exercise = row[f.exercise].text();
    p.process = TrimmedText(row[f.process], L::Code);
    p.documentType = row[f.documentType].text();
    p.document = OnlyDigits(row[f.document].text());
    p.name = TrimmedText(row[f.name], L::SupplierName);
    // Only a participant of type "1" gets the corporate object and the marker "1". Any other type
    // leaves both fields empty in record 10.
    if (p.documentType == QStringLiteral("1")) {
        p.corporateObject = TrimmedText(row[f.corporateObject], L::CorporateObject);
        p.corporateObjectMarker = QStringLiteral("1");
    }
    p.stateRegistration = TrimmedText(row[f.stateRegistration], L::StateRegistration);
    p.inss = TrimmedText(row[f.inss], L::Certificate);
    p.inssIssued = DateDigits(row[f.inssIssued].toDate());
    p.inssValidUntil = DateDigits(row[f.inssValidUntil].toDate());
    p.fgts = TrimmedText(row[f.fgts], L::Certificate);
    p.fgtsIssued = DateDigits(row[f.fgtsIssued].toDate());
    p.fgtsValidUntil = DateDigits(row[f.fgtsValidUntil].toDate());
    p.qualification = DateDigits(row[f.qualification].toDate());
    return p;
}

// Logs the participant's problems, then always writes its record 10 of 27 fields, even when the
// document or name is blank.
void WriteParticipant(GenerationRun &run, const Participant &p)
{
    const QString resolution = kSuppliersResolution + p.numlic;
    // A blank type from DocumentTypeSql is logged with its own text, apart from the missing-field
    // checks below.
    if (IsBlank(p.documentType))
        run.LogProblem(QStringLiteral("TIPO PARTICIPANTE NO CADASTRO DE FORNECEDOR"),
                       QStringLiteral("NÃO ESTÁ DEFINIDO COM CPF/CNPJ. "), resolution);
    run.LogFailedChecks({{IsBlank(p.document), QStringLiteral("CPF/CNPJ DO PARTICIPANTE DA LICITAÇÃO")},
                         {IsBlank(p.name), QStringLiteral("NOME DO PARTICIPANTE DA LICITAÇÃO")},
                         {IsBlank(p.qualification), QStringLiteral("DATA DA ABERTURA DOS ENVELOPES DA LICITAÇÃO")}},
                        kMissing, resolution);
    // Eight blanks fill fields 11, 13, 23 and 24 of the 27-field record 10.
    const QString eight = QStringLiteral("        ");
    run.WriteRecordLine(Record{QStringLiteral("10"), run.context().OrganCode, p.unit, p.exercise, p.process,
                               p.documentType, p.document, p.name, p.corporateObject, p.corporateObjectMarker, eight,
                               QString(), eight, QString(), p.stateRegistration, p.inss, p.inssIssued,
                               p.inssValidUntil, p.fgts, p.fgtsIssued, p.fgtsValidUntil, QString(), eight, eight,
                               p.qualification, QString(), QStringLiteral("2")});
}

// Writes one record 20 for one quoted item of a participant, logging first when the qualification
// date or the name is blank.
void WriteAccreditation(GenerationRun &run, const Participant &p, const Accreditation &a)
{
    // The accreditation is dated by the qualification.
    run.LogFailedChecks({{IsBlank(p.qualification), QStringLiteral("DATA DO CREDENCIADO DA LICITAÇÃO")},
                         {IsBlank(a.name), QStringLiteral("RAZÃO SOCIAL DO CREDENCIADO DA LICITAÇÃO")}},
                        kMissing, kSuppliersResolution + p.numlic);
    const QString eight = QStringLiteral("        ");
    // These 11 fields, plus the 9 empty and 2 eight-blank fields added below, give a 22-field
    // record 20.
    Record record{QStringLiteral("20"), run.context().OrganCode, p.unit, p.exercise, p.process, p.documentType,
                  p.document, p.qualification, QString(), a.item, a.name};
    for (int i = 0; i < 9; ++i)
        record << QString();
    record << eight << eight;
    run.WriteRecordLine(record);
}

} // namespace

// Reads every accreditation before the main query is opened. Then, for each accepted participant,
// it writes a record 10 and, for type "1" only, one record 20 per quoted item.
void AcompMens_HABLIC(GenerationRun &run)
{
    if (!run.BeginFile(QStringLiteral("5.11")))
        return;
    const QHash<QString, QList<Accreditation>> accreditations = ReadAccreditations(run);
    ParticipantFields f;
    Cursor &row = run.OpenMainQuery(kParticipants, f);
    while (run.NextRecord()) {
        const Participant p = ReadParticipant(row, f);
        run.SetOrganCode(row[f.organ]);
        WriteParticipant(run, p);
        // Participants of any other type get their record 10 only. A type "1" participant whose
        // supplier is not CODTIP '02' also gets no record 20, since kParticipantQuotations never
        // reads it.
        if (p.documentType != QStringLiteral("1"))
            continue;
        // The participant's own quotations, never those of the other suppliers.
        for (const Accreditation &a : accreditations.value(p.numlic + u'|' + p.supplier))
            WriteAccreditation(run, p, a);
    }
    run.EndFile();
}

// ---------------------------------------------------------------- 5.12 JULGLIC

namespace {

// Every quotation of every supplier of the month's processes, winning or not,
// with the lot of its own item.
const QString kQuotations = QStringLiteral(
    "SELECT DISTINCT Q.NUMLIC, %1, F.ANO AS EXERCICIOLICITACAO, F.NUMERO AS NROPROCESSOLICITATORIO, "
    "       %2 AS TIPODOCUMENTO, G.INSMF AS NRODOCUMENTO, Q.CODIF AS CODFORNEC, QI.LOTELIC AS NROLOTE, "
    "       Q.ITEM AS NROITEM, CE.DISC1 AS DSCITEM, Q.VAUN1 AS VLCOTPRECOSUNITARIO, Q.QUAN1 AS QUANTIDADE, "
    "       CE.UNID1 AS UNIDADE "
    "FROM CADPRO Q "
    "JOIN CADLIC F ON F.NUMLIC = Q.NUMLIC "
    "%3"
    "LEFT JOIN CADPROLIC QI ON QI.NUMLIC = Q.NUMLIC AND QI.ITEM = Q.ITEM "
    "LEFT JOIN DESFOR G ON G.CODIF = Q.CODIF "
    "LEFT JOIN CADEST CE ON CE.CADPRO = Q.CADPRO "
    "WHERE F.EMPRESA = :entity AND %4 "
    "ORDER BY 8, 10, 1, 12, 13")
                                  .arg(kProcessUnitColumns, DocumentTypeSql(QStringLiteral("G")),
                                       ProcessUnitJoins(QStringLiteral("F")), EditalInMonthOfProcessYear(QStringLiteral("F")));

// kQuotations uses SELECT DISTINCT, so identical quotation rows are written once. Its ORDER BY
// uses column positions, so adding or removing a SELECT column, including one in
// kProcessUnitColumns, changes the sort order.
struct JudgementFields : Fields {
    Field numlic{this, "NUMLIC"};
    Field organ{this, "CODIGOORGAO"};
    Field unit{this, "CODUNIDADE"};
    Field exercise{this, "EXERCICIOLICITACAO"};
    Field process{this, "NROPROCESSOLICITATORIO"};
    Field documentType{this, "TIPODOCUMENTO"};
    Field document{this, "NRODOCUMENTO"};
    Field supplier{this, "CODFORNEC"};
    Field lot{this, "NROLOTE"};
    Field item{this, "NROITEM"};
    Field description{this, "DSCITEM"};
    Field unitPrice{this, "VLCOTPRECOSUNITARIO"};
    Field quantity{this, "QUANTIDADE"};
    Field measure{this, "UNIDADE"};
};

} // namespace

// Writes one record 10 per distinct quotation of the month's processes, whether it won or not,
// logging missing documents, descriptions, prices, quantities and units along the way.
void AcompMens_JULGLIC(GenerationRun &run)
{
    if (!run.BeginFile(QStringLiteral("5.12")))
        return;
    JudgementFields f;
    // The query is filtered by EditalInMonthOfProcessYear, so it needs the :month binding.
    Cursor &row = run.OpenMainQuery(kQuotations, f, ReferenceMonth(run));
    while (run.NextRecord()) {
        const QString &organ = run.SetOrganCode(row[f.organ]);
        const QString numlic = row[f.numlic].text();
        const QString document = OnlyDigits(row[f.document].text());
        // Description and measure go through FreeText directly, without the outer trimming that
        // TrimmedText adds.
        const QString description = FreeText(row[f.description].text(), L::JudgedDescription);
        const QString unitPrice = FourDecimalDigits(row[f.unitPrice]);
        const QString quantity = FourDecimalDigits(row[f.quantity]);
        const QString measure = FreeText(row[f.measure].text(), L::Measure);

        // The supplier suffix tells apart the suppliers of one process in the resolution text.
        if (IsBlank(document))
            run.LogProblem(QStringLiteral("CNPJ/CPF DO FORNECEDOR DA LICITAÇÃO"), kMissing,
                           QStringLiteral("VERIFICAR EM: MÓDULO CONTAS - CAD. AUXILIARES - FORNECEDORES. LICITAÇÃO: ")
                               + numlic + SupplierSuffix(row[f.supplier].text()));
        if (IsBlank(description))
            run.LogProblem(QStringLiteral("DESCRIÇÃO DO ITEM DA LICITAÇÃO"), kMissing,
                           QStringLiteral("VERIFICAR EM: MÓDULO COMPRAS - CAD. AUXILIARES - PRODUTOS. LICITAÇÃO Nro: ")
                               + numlic);
        // A zero price counts as missing, just like a null one. FourDecimalDigits turns 0 into
        // "00000", the same way it turns 2.5 into "25000".
        run.LogFailedChecks({{unitPrice.isEmpty() || unitPrice == QStringLiteral("00000"),
                              QStringLiteral("VALOR DO ITEM DA LICITAÇÃO")},
                             {IsBlank(quantity), QStringLiteral("QUANTIDADE DO ITEM DA LICITAÇÃO")},
                             {IsBlank(measure), QStringLiteral("UNIDADE DO ITEM DA LICITAÇÃO")}},
                            kMissing, QStringLiteral("VERIFICAR EM: MÓDULO COMPRAS - LICITAÇÃO. LICITAÇÃO Nro: ") + numlic);

        // A null price is written as "00000", so the price field is never empty even when it was
        // logged as missing.
        run.WriteRecordLine(Record{QStringLiteral("10"), organ, row[f.unit].text(), row[f.exercise].text(),
                                   TrimmedText(row[f.process], L::Code), row[f.documentType].text(), document,
                                   row[f.lot].text(), row[f.item].text(), description,
                                   unitPrice.isEmpty() ? QStringLiteral("00000") : unitPrice, quantity, measure});
    }
    run.EndFile();
}

// ---------------------------------------------------------------- 5.13 HOMOLIC

namespace {

// The completed processes of the month with a homologated value, each with
// its winning quotations (none: a single row without supplier).
const QString kHomologations = QStringLiteral(
    "SELECT CL.NUMLIC, %1, CL.ANO AS EXERCICIOLICITACAO, CL.NUMERO AS NROPROCESSOLICITATORIO, "
    "       %2 AS TIPODOCUMENTO, DF.INSMF AS NRODOCUMENTO, W.CODIF AS CODFORNEC, WI.LOTELIC AS NROLOTE, "
    "       W.ITEM AS NROITEM, CE.DISC1 AS DSCITEM, W.QUAN1 AS QUANTIDADE, W.VAUN1 AS VLHOMOLOGACAO, "
    "       CL.DTHOM AS DTHOMOLOGACAO, CL.DTADJ AS DTADJUDICACAO, CL.REGISTROPRECO, "
    "       CASE WHEN W.NUMLIC IS NULL THEN 0 ELSE 1 END AS TEMVENCEDOR "
    "FROM CADLIC CL "
    "%3"
    "LEFT JOIN CADPRO W ON W.NUMLIC = CL.NUMLIC AND W.SUBEM = 1 "
    "LEFT JOIN CADPROLIC WI ON WI.NUMLIC = W.NUMLIC AND WI.ITEM = W.ITEM "
    "LEFT JOIN CADEST CE ON CE.CADPRO = W.CADPRO "
    "LEFT JOIN DESFOR DF ON DF.CODIF = W.CODIF "
    "WHERE CL.EMPRESA = :entity AND %4 AND CL.COMP = '3' AND CL.VALOR1 > 0 "
    "ORDER BY 1, W.ITEM, W.CODIF")
                                     .arg(kProcessUnitColumns, DocumentTypeSql(QStringLiteral("DF")),
                                          ProcessUnitJoins(QStringLiteral("CL")),
                                          EditalInMonthOfProcessYear(QStringLiteral("CL")));

// Only completed processes (COMP '3') with VALOR1 > 0 are read. CADPRO is LEFT-joined on SUBEM =
// 1, so a process with no winner gives a single row with TEMVENCEDOR 0. Ordering by NUMLIC first
// keeps each process's rows together, which AcompMens_HOMOLIC needs to write record 30 once per
// process.
struct HomologationFields : Fields {
    Field numlic{this, "NUMLIC"};
    Field organ{this, "CODIGOORGAO"};
    Field unit{this, "CODUNIDADE"};
    Field exercise{this, "EXERCICIOLICITACAO"};
    Field process{this, "NROPROCESSOLICITATORIO"};
    Field documentType{this, "TIPODOCUMENTO"};
    Field document{this, "NRODOCUMENTO"};
    Field supplier{this, "CODFORNEC"};
    Field lot{this, "NROLOTE"};
    Field item{this, "NROITEM"};
    Field description{this, "DSCITEM"};
    Field quantity{this, "QUANTIDADE"};
    Field value{this, "VLHOMOLOGACAO"};
    Field homologated{this, "DTHOMOLOGACAO"};
    Field adjudicated{this, "DTADJUDICACAO"};
    Field priceRegistration{this, "REGISTROPRECO"};
    Field hasWinner{this, "TEMVENCEDOR"};
};

// The items of those processes and the items they have a winner for, read
// once each: an item nobody won has no record 10, and is said instead.
QString HomologatedItems(const QString &items, const QString &condition)
{
    return QStringLiteral("SELECT DISTINCT %1.NUMLIC, %1.ITEM FROM %2 %1 JOIN CADLIC CL ON CL.NUMLIC = %1.NUMLIC "
                          "WHERE CL.EMPRESA = :entity AND %3 AND CL.COMP = '3' AND CL.VALOR1 > 0%4 ORDER BY 1, 2")
        .arg(QStringLiteral("I"), items, EditalInMonthOfProcessYear(QStringLiteral("CL")), condition);
}
// Every item of the homologated processes, taken from CADPROLIC.
const QString kHomologatedItems = HomologatedItems(QStringLiteral("CADPROLIC"), QString());
// Only the items that have a winning (SUBEM = 1) CADPRO row.
const QString kWonItems = HomologatedItems(QStringLiteral("CADPRO"), QStringLiteral(" AND I.SUBEM = 1"));

struct ProcessItemFields : Fields {
    Field numlic{this, "NUMLIC"};
    Field item{this, "ITEM"};
};

// Returns, per process, the items that have no winner. For example, if process "7" has items 1, 2
// and 3 and only 1 and 3 were won, the result is {"7": ["2"]}. Both loops build the key as
// NUMLIC|ITEM, and lists follow the ORDER BY 1, 2 item order.
QHash<QString, QStringList> ItemsWithoutWinner(GenerationRun &run)
{
    ProcessItemFields f;
    QSet<QString> won;
    Cursor wonItems = run.OpenQuery(kWonItems, f, ReferenceMonth(run));
    while (wonItems.next())
        won.insert(wonItems[f.numlic].text() + u'|' + wonItems[f.item].text());
    QHash<QString, QStringList> withoutWinner;
    Cursor items = run.OpenQuery(kHomologatedItems, f, ReferenceMonth(run));
    while (items.next()) {
        const QString numlic = items[f.numlic].text();
        const QString item = items[f.item].text();
        if (!won.contains(numlic + u'|' + item))
            withoutWinner[numlic] << item;
    }
    return withoutWinner;
}

// The process's dates, once after its winners.
struct HomologationDates {
    QString unit;
    QString exercise;
    QString process;
    QString homologated;
    QString adjudicated;
};

// Writes the 7-field record 30. It is called when the next process's first row arrives, before
// SetOrganCode runs for that row, or once after the loop.
void WriteDates(GenerationRun &run, const HomologationDates &d)
{
    run.WriteRecordLine(Record{QStringLiteral("30"), run.context().OrganCode, d.unit, d.exercise, d.process,
                               d.homologated, d.adjudicated});
}

} // namespace

// Writes the records 10 of each process's winning quotations, then one record 30 with the
// process's dates. Missing winners are logged once per process, on its first row.
void AcompMens_HOMOLIC(GenerationRun &run)
{
    if (!run.BeginFile(QStringLiteral("5.13")))
        return;
    const QHash<QString, QStringList> itemsWithoutWinner = ItemsWithoutWinner(run);
    HomologationFields f;
    Cursor &row = run.OpenMainQuery(kHomologations, f, ReferenceMonth(run));
    QString currentProcess;
    // Holds the dates of the process whose records 10 were written last, until that process's rows
    // end. For rows P1, P1, P2 (no winner), P3, the output is 10, 10, 30 for P1, a log for P2,
    // then 10 and, after the loop, 30 for P3.
    std::optional<HomologationDates> pendingDates;
    while (run.NextRecord()) {
        const QString numlic = row[f.numlic].text();
        // The first row of a process can be detected only because kHomologations keeps each
        // process's rows together.
        const bool firstRowOfProcess = numlic != currentProcess;
        if (firstRowOfProcess && pendingDates) {
            WriteDates(run, *pendingDates);
            pendingDates.reset();
        }
        currentProcess = numlic;
        run.SetOrganCode(row[f.organ]);
        const QString maintenance =
            QStringLiteral("VERIFICAR EM: MÓDULO COMPRAS - LICITAÇÃO - MANUTENÇÃO. LICITAÇÃO Nro: ") + numlic;
        // A process with no winner only logs. It writes neither a record 10 nor a record 30, and
        // leaves pendingDates empty, since the previous process was already flushed above.
        if (row[f.hasWinner].toInt() == 0) {
            run.LogProblem(QStringLiteral("VENCEDOR DA LICITAÇÃO"), kMissing, maintenance);
            continue;
        }
        // Items without a winner are logged only for processes with at least one winner, and only
        // once, on the first row.
        if (firstRowOfProcess) {
            for (const QString &item : itemsWithoutWinner.value(numlic))
                run.LogProblem(QStringLiteral("VENCEDOR DO ITEM %1 DA LICITAÇÃO").arg(item), kMissing, maintenance);
        }
        HomologationDates dates{row[f.unit].text(), row[f.exercise].text(), TrimmedText(row[f.process], L::Code),
                                DateDigits(row[f.homologated].toDate()), DateDigits(row[f.adjudicated].toDate())};
        // A price registration adjudicates nothing.
        if (row[f.priceRegistration].text() == QStringLiteral("S"))
            dates.adjudicated.clear();

        const QString document = OnlyDigits(row[f.document].text());
        const QString item = row[f.item].text();
        if (IsBlank(document))
            run.LogProblem(QStringLiteral("CNPJ/CPF DO VENCEDOR DA LICITAÇÃO"), kMissing,
                           QStringLiteral("VERIFICAR EM: MÓDULO CONTAS - CAD. AUXILIARES - FORNECEDORES. LICITAÇÃO: ")
                               + numlic + SupplierSuffix(row[f.supplier].text()));
        if (IsBlank(item))
            run.LogProblem(QStringLiteral("ITEM DO PRODUTO DA LICITAÇÃO"), kMissing,
                           QStringLiteral("VERIFICAR EM: MÓDULO COMPRAS - LICITAÇÃO - MANUTENÇÃO. LICITAÇÃO Nro: ") + numlic);
        run.WriteRecordLine(Record{QStringLiteral("10"), run.context().OrganCode, dates.unit, dates.exercise,
                                   dates.process, row[f.documentType].text(), document, row[f.lot].text(), item,
                                   FreeText(row[f.description].text(), L::JudgedDescription),
                                   FourDecimalDigits(row[f.quantity]), FourDecimalDigits(row[f.value])});
        // The dates come from CADLIC columns, so every row of a process gives the same values, and
        // keeping the last row's values is enough.
        pendingDates = dates;
    }
    // The last process has no following row to trigger its record 30, so it is flushed here.
    if (pendingDates)
        WriteDates(run, *pendingDates);
    run.EndFile();
}

// ---------------------------------------------------------------- 5.14 PARELIC

namespace {

// The month's processes with a legal opinion or a committee, once each.
const QString kOpinions = QStringLiteral(
    "SELECT F.NUMLIC, %1, F.ANO AS EXERCICIOLICITACAO, F.NUMERO AS NROPROCESSOLICITATORIO, "
    "       F.PARECERDT AS DATAPARECER, F.PARECER, "
    "       CASE WHEN F.PARECERRESPTPDOC = 'C' THEN F.PARECERRESPDOC ELSE ' ' END AS NROCPF, "
    "       F.PARECERRESP AS NOMRESPPARECER, P1E.ENDERECO AS LOGRADOURO, P1E.BAIRRO AS BAIRROLOGRA, "
    "       (SELECT FIRST 1 EST FROM CADCLI) AS UFCIDADELOGRA, P1E.CEP AS CEPLOGRA, P1E.FONE AS TELEFONE, "
    "       P1E.EMAIL_EMPRESA AS EMAIL "
    "FROM CADLIC F "
    "%2"
    "WHERE F.EMPRESA = :entity AND %3 "
    "  AND (F.PARECER IS NOT NULL OR F.PARECERDT IS NOT NULL OR F.PARECERRESP IS NOT NULL "
    "       OR EXISTS (SELECT 1 FROM LICITCOMISS A WHERE A.NUMLIC = F.NUMLIC)) "
    "ORDER BY 1")
                                .arg(kProcessUnitColumns, ProcessUnitJoins(QStringLiteral("F")),
                                     EditalInMonthOfProcessYear(QStringLiteral("F")));

// A process is read when any opinion column is filled or a committee exists for it. NROCPF holds
// PARECERRESPDOC only when PARECERRESPTPDOC is 'C', and is otherwise a single blank. UFCIDADELOGRA
// is EST from the first CADCLI row, the same value for every process.
struct OpinionFields : Fields {
    Field numlic{this, "NUMLIC"};
    Field organ{this, "CODIGOORGAO"};
    Field unit{this, "CODUNIDADE"};
    Field exercise{this, "EXERCICIOLICITACAO"};
    Field process{this, "NROPROCESSOLICITATORIO"};
    Field date{this, "DATAPARECER"};
    Field kind{this, "PARECER"};
    Field cpf{this, "NROCPF"};
    Field name{this, "NOMRESPPARECER"};
    Field street{this, "LOGRADOURO"};
    Field district{this, "BAIRROLOGRA"};
    Field state{this, "UFCIDADELOGRA"};
    Field cep{this, "CEPLOGRA"};
    Field phone{this, "TELEFONE"};
    Field email{this, "EMAIL"};
};

// Technical, legal-edital, judgement; anything else, none included, is "4".
QString OpinionType(const QString &parecer)
{
    static const QHash<QString, QString> codes = {
        {QStringLiteral("T"), QStringLiteral("1")}, {QStringLiteral("E"), QStringLiteral("2")}, {QStringLiteral("J"), QStringLiteral("3")}};
    // The input is trimmed before lookup and the match is case-sensitive. " T " gives "1", while
    // "t" or a blank text gives "4".
    return codes.value(parecer.trimmed(), QStringLiteral("4"));
}

} // namespace

// Writes one opinion record per selected process, after logging the missing responsible and entity
// fields.
void AcompMens_PARELIC(GenerationRun &run)
{
    if (!run.BeginFile(QStringLiteral("5.14")))
        return;
    OpinionFields f;
    Cursor &row = run.OpenMainQuery(kOpinions, f, ReferenceMonth(run));
    while (run.NextRecord()) {
        const QString &organ = run.SetOrganCode(row[f.organ]);
        const QString numlic = row[f.numlic].text();
        // When the document type is not 'C', the single blank reduces to an empty CPF, which the
        // check below logs.
        const QString cpf = OnlyDigits(row[f.cpf].text());
        const QString name = TrimmedText(row[f.name], L::PersonName);
        const QString street = TrimmedText(row[f.street], L::Address);
        const QString district = TrimmedText(row[f.district], L::District);
        // The state is only trimmed: it is neither cut nor checked.
        const QString state = row[f.state].text().trimmed();
        const QString cep = OnlyDigits(row[f.cep].text());
        const QString phone = OnlyDigits(row[f.phone].text());
        const QString email = TrimmedText(row[f.email], L::Email);

        const QString processResolution = QStringLiteral("VERIFICAR EM: MÓDULO COMPRAS - LICITAÇÃO - MANUTENÇÃO. LICITAÇÃO Nro: ") + numlic;
        const QString entityResolution = QStringLiteral("VERIFICAR EM: MÓDULO TCE MG - CONFIGURAÇÃO - ENTIDADE. LICITAÇÃO Nro: ") + numlic;
        run.LogFailedChecks({{IsBlank(cpf), QStringLiteral("CPF DO RESPONSÁVEL DO PARECER DA LICITAÇÃO")},
                             {IsBlank(name), QStringLiteral("NOME DO RESPONSÁVEL DO PARECER DA LICITAÇÃO")}},
                            kMissing, processResolution);
        run.LogFailedChecks({{IsBlank(street), QStringLiteral("LOGRADOURO DA ENTIDADE")},
                             {IsBlank(phone), QStringLiteral("TELEFONE DA ENTIDADE")},
                             {IsBlank(district), QStringLiteral("BAIRRO DA ENTIDADE")},
                             {IsBlank(cep), QStringLiteral("CEP DA ENTIDADE")}},
                            kMissing, entityResolution);
        // Email is logged on its own, with a resolution that differs from the other entity fields.
        if (IsBlank(email))
            run.LogProblem(QStringLiteral("EMAIL DA ENTIDADE"), kMissing,
                           QStringLiteral("VERIFICAR EM: MÓDULO TCE MG - CONFIGURAÇÃO. LICITAÇÃO Nro: ") + numlic);

        // The record starts with the organ. The municipality comes from the run context, while
        // every other field comes from the row.
        run.WriteRecordLine(Record{organ, row[f.unit].text(), row[f.exercise].text(), TrimmedText(row[f.process], L::Code),
                                   DateDigits(row[f.date].toDate()), OpinionType(row[f.kind].text()), cpf, name, street,
                                   district, run.context().MunicipalityCode, state, cep, phone, email});
    }
    run.EndFile();
}

} // namespace sicom
