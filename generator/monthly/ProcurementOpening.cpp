// Procurement, first stage: the decrees regulating auctions and price
// registration (REGLIC), the opening of the month's processes with their
// items and budget allocations (ABERLIC) and the committees responsible for
// them (RESPLIC).
#include "generator/monthly/MonthlyGenerators.h"

#include "data/Helpers.h"
#include "generator/GenerationRun.h"
#include "generator/GroupedRows.h"
#include "generator/SqlFragments.h"
#include "generator/monthly/ProcurementSql.h"

#include <QHash>
#include <QList>

namespace sicom {

namespace L = ProcurementLength;

// ---------------------------------------------------------------- 5.08 REGLIC

namespace {

// The chosen entity's processes whose regulating decree is dated in the month.
const QString kDecrees = QStringLiteral(
    "SELECT TE.CODAUDESP AS CODIGOORGAO, "
    "       CASE WHEN CL.REGISTROPRECO = 'N' THEN '1' ELSE '2' END AS TIPODECRETO, "
    "       CL.DECRETO AS NRODECRETOMUNICIPAL, CL.DTDECRETO AS DATADECRETOMUNICIPAL, "
    "       CL.DTPUBDECRETO AS DATAPUBLICACAODECRETOMUNICIPAL "
    "FROM CADLIC CL "
    "JOIN TABEMPRESA TE ON TE.EMPRESA = CL.EMPRESA "
    "WHERE CL.EMPRESA = :entity AND CL.COMP = '3' AND %1 "
    "ORDER BY 3, 4").arg(InReferenceMonth(QStringLiteral("CL.DTDECRETO")));

// Each Field names one alias of the kDecrees SELECT. Renaming an alias in the query means renaming
// it here too.
struct DecreeFields : Fields {
    Field organ{this, "CODIGOORGAO"};
    Field kind{this, "TIPODECRETO"};
    Field number{this, "NRODECRETOMUNICIPAL"};
    Field date{this, "DATADECRETOMUNICIPAL"};
    Field publication{this, "DATAPUBLICACAODECRETOMUNICIPAL"};
};

} // namespace

// Writes one line per decree of the month, sorted by decree number and then date. TIPODECRETO is
// '1' only when REGISTROPRECO is 'N'; any other value, null included, gives '2'.
void AcompMens_REGLIC(GenerationRun &run)
{
    // When BeginFile refuses file 5.08, the generator returns without opening any query or calling
    // EndFile.
    if (!run.BeginFile(QStringLiteral("5.08")))
        return;
    DecreeFields f;
    // The loop reads this cursor after each successful NextRecord, so row always holds the current
    // decree.
    Cursor &row = run.OpenMainQuery(kDecrees, f);
    while (run.NextRecord()) {
        // The organ code is set again for every record and used straight from its return value.
        // The lines that follow are written with it, not with an earlier record's code.
        const QString &organ = run.SetOrganCode(row[f.organ]);
        run.WriteRecordLine(Record{organ, row[f.kind].text(), TrimmedText(row[f.number], L::Code),
                                   DateDigits(row[f.date].toDate()), DateDigits(row[f.publication].toDate())});
    }
    // EndFile is reached only on the path where BeginFile succeeded.
    run.EndFile();
}

// ---------------------------------------------------------------- 5.09 ABERLIC

namespace {

// The chosen entity's bidding processes whose edital is dated in the month:
// waivers, non-enforceable and agreement processes are no bids. The judgement
// criterion is filtered apart, so that a process it leaves out is reported.
QString OpeningProcesses(const QString &process)
{
    // Five modality codes are excluded, and the edital date (DATAE) must fall in the reference
    // month. The caller's alias is spliced in, so the same filter serves the main query and both
    // side queries on CADLIC joined as A.
    return QStringLiteral("%1.MODLIC NOT IN ('DIS1', 'DIS8', 'INE9', 'CCNV', 'JUST') AND %1.EMPRESA = :entity AND %2")
        .arg(process, InReferenceMonth(process + QStringLiteral(".DATAE")));
}
// All three LIKE patterns are accent- and case-sensitive as written. The percent signs are
// followed by letters, so arg leaves them untouched. A pattern beginning with a digit would be
// taken as a placeholder.
QString RecognisedCriterion(const QString &process)
{
    return QStringLiteral("(%1.DISCR7 LIKE '%Tecnica%' OR %1.DISCR7 LIKE '%Melhor%' OR %1.DISCR7 LIKE '%Menor%')")
        .arg(process);
}

// The main query leaves RecognisedCriterion out, so a process with an unmatched criterion still
// comes back with an empty TIPOLICITACAO. The side queries keep the filter, so no items or
// allocations are loaded for such a process. NROCONVIDADO counts the PROLIC rows of the process.
const QString kOpenings = QStringLiteral(
    "SELECT A.NUMLIC, %1, "
    "       A.ANO AS EXERCICIOLICITACAO, A.NUMERO AS NROPROCESSOLICITATORIO, A.NUMPRO AS NROMODALIDADE, "
    "       CASE SUBSTRING(A.MODLIC FROM 1 FOR 2) WHEN 'CC' THEN '1' WHEN 'TO' THEN '2' WHEN 'CO' THEN '3' "
    "            WHEN 'PP' THEN '5' WHEN 'PE' THEN '6' END AS CODMODALIDADELICITACAO, "
    "       CASE WHEN A.REGISTROPRECO = 'S' THEN '2' WHEN A.CHAMADAPUB = 'S' THEN '3' ELSE '1' END "
    "           AS NATUREZAPROCEDIMENTO, "
    "       A.DTENV AS DTABERTURA, A.DATAE AS DTEDITALCONVITE, A.DTPUB AS DTPUBLICACAO, "
    "       CASE WHEN A.TIPOPUBL LIKE '%oficial%' THEN 'S' ELSE 'N' END AS DIARIOOFICIAL, "
    "       A.TIPOPUBL AS VEICULO1PUBLICACAO, A.DISCR7 AS CRITERIOJULGAMENTO, "
    "       CASE WHEN A.DISCR7 LIKE '%Tecnica%' THEN '1' WHEN A.DISCR7 LIKE '%Melhor%' THEN '2' "
    "            WHEN A.DISCR7 LIKE '%Menor%' THEN '3' END AS TIPOLICITACAO, "
    "       A.ESPECIETCE AS NATUREZAOBJETO, A.DISCR AS OBJETO, "
    "       CASE WHEN A.OBRA = 'S' THEN '4' ELSE ' ' END AS REGIMEEXECUCAOOBRAS, "
    "       (SELECT COUNT(*) FROM PROLIC P WHERE P.NUMLIC = A.NUMLIC) AS NROCONVIDADO, "
    "       A.PRORROGACAO AS CLAUSULAPRORROGACAO, "
    "       CASE A.PRAZOEXTP WHEN 'D' THEN '1' WHEN 'M' THEN '2' END AS UNIDADEMEDIDAPRAZOEXECUCAO, "
    "       A.PRAZOEX AS PRAZOEXECUCAO, A.DISCR9 AS FORMAPAGAMENTO "
    "FROM CADLIC A "
    "%2"
    "WHERE %3 "
    "ORDER BY 1")
                                .arg(kProcessUnitColumns, ProcessUnitJoins(QStringLiteral("A")),
                                     OpeningProcesses(QStringLiteral("A")));

// The aliases must match kOpenings. NUMLIC, CODIGOORGAO and CODUNIDADE come from the NUMLIC column
// and kProcessUnitColumns rather than from the literal SELECT text.
struct OpeningFields : Fields {
    Field numlic{this, "NUMLIC"};
    Field organ{this, "CODIGOORGAO"};
    Field unit{this, "CODUNIDADE"};
    Field exercise{this, "EXERCICIOLICITACAO"};
    Field process{this, "NROPROCESSOLICITATORIO"};
    Field modalityNumber{this, "NROMODALIDADE"};
    Field modality{this, "CODMODALIDADELICITACAO"};
    Field nature{this, "NATUREZAPROCEDIMENTO"};
    Field opening{this, "DTABERTURA"};
    Field edital{this, "DTEDITALCONVITE"};
    Field publication{this, "DTPUBLICACAO"};
    Field officialGazette{this, "DIARIOOFICIAL"};
    Field vehicle{this, "VEICULO1PUBLICACAO"};
    Field criterion{this, "CRITERIOJULGAMENTO"};
    Field judgementType{this, "TIPOLICITACAO"};
    Field objectNature{this, "NATUREZAOBJETO"};
    Field object{this, "OBJETO"};
    Field worksRegime{this, "REGIMEEXECUCAOOBRAS"};
    Field invited{this, "NROCONVIDADO"};
    Field extensionClause{this, "CLAUSULAPRORROGACAO"};
    Field termUnit{this, "UNIDADEMEDIDAPRAZOEXECUCAO"};
    Field term{this, "PRAZOEXECUCAO"};
    Field payment{this, "FORMAPAGAMENTO"};
};

// The items of the month's opened processes.
const QString kOpeningItems = QStringLiteral(
    "SELECT I.NUMLIC, I.LOTELIC AS NROLOTE, I.ITEM AS NROITEM, CO.DTORC AS DTCOTACAO, E.DISC1 AS DSCITEM, "
    "       I.VAMED1 AS VLCOTPRECOSUNITARIO, I.QUAN1 AS QUANTIDADE, E.UNID1 AS UNIDADE "
    "FROM CADPROLIC I "
    "JOIN CADLIC A ON A.NUMLIC = I.NUMLIC "
    "LEFT JOIN CADEST E ON E.CADPRO = I.CADPRO "
    "LEFT JOIN CADORC CO ON CO.NUMORC = I.NUMORC "
    "WHERE %1 AND %2 "
    "ORDER BY I.NUMLIC, I.ITEM")
                                    .arg(OpeningProcesses(QStringLiteral("A")), RecognisedCriterion(QStringLiteral("A")));

// The aliases must match kOpeningItems. NUMLIC is the grouping key.
struct ItemFields : Fields {
    Field numlic{this, "NUMLIC"};
    Field lot{this, "NROLOTE"};
    Field item{this, "NROITEM"};
    Field quotationDate{this, "DTCOTACAO"};
    Field description{this, "DSCITEM"};
    Field unitPrice{this, "VLCOTPRECOSUNITARIO"};
    Field quantity{this, "QUANTIDADE"};
    Field measure{this, "UNIDADE"};
};

// The budget accounts the items of the month's opened processes draw on, with
// the value reserved on each.
const QString kOpeningAllocations = QStringLiteral(
    "SELECT DISTINCT I.NUMLIC, TE.CODAUDESP AS CODIGOORGAO, D.ORGAO || '0' || D.UNIDADE AS CODUNIDADE, "
    "       D.FUNCAO AS CODFUNCAO, D.SUBFUNCAO AS CODSUBFUNCAO, D.PROGRAMA AS CODPROGRAMA, D.PROJATIV AS IDACAO, "
    "       SUBSTRING(TC.COD_TCE FROM 1 FOR 6) AS ELEMENTODESPESA, FC.FONCODIGOTCE AS CODFONTRECURSOS, "
    "       CFP.VALOR AS VLRECURSO "
    "FROM CADPROLIC I "
    "JOIN CADLIC A ON A.NUMLIC = I.NUMLIC "
    "LEFT JOIN DESDIS D ON D.FICHA = I.FICHA "
    "LEFT JOIN TABEMPRESA TE ON TE.EMPRESA = D.EMPRESA "
    "LEFT JOIN TABCATEC TC ON TC.CATEGORIA = D.CATEGORIA AND TC.GRUPO = D.GRUPO AND TC.MODALIDADE = D.MODALIDADE "
    "     AND TC.ELEMENTO = D.ELEMENTO AND TC.DESDOBRO = D.DESDOBRO "
    "LEFT JOIN FONCODIGO FC ON FC.FONCODIGO = D.FONCODIGO "
    "LEFT JOIN CADPRO_FICHA_PREVISTA CFP ON CFP.NUMLIC = I.NUMLIC AND CFP.FICHA = I.FICHA "
    "WHERE I.FICHA IS NOT NULL AND %1 AND %2 "
    "ORDER BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10")
                                          .arg(OpeningProcesses(QStringLiteral("A")),
                                               RecognisedCriterion(QStringLiteral("A")));

// The aliases must match kOpeningAllocations. NUMLIC is the grouping key, and CODIGOORGAO and
// CODUNIDADE belong to the budget account, not to the process.
struct AllocationFields : Fields {
    Field numlic{this, "NUMLIC"};
    Field organ{this, "CODIGOORGAO"};
    Field unit{this, "CODUNIDADE"};
    Field function{this, "CODFUNCAO"};
    Field subfunction{this, "CODSUBFUNCAO"};
    Field programme{this, "CODPROGRAMA"};
    Field action{this, "IDACAO"};
    Field element{this, "ELEMENTODESPESA"};
    Field source{this, "CODFONTRECURSOS"};
    Field value{this, "VLRECURSO"};
};

// Holds one item already formatted as text for the 11 and 12 lines, so the writer only
// concatenates.
struct OpeningItem {
    QString lot;
    QString item;
    QString quotationDate;
    QString description;
    QString unitPrice;
    QString quantity;
    QString measure;
};

// Holds one budget account of a process. value stays a Decimal until MoneyDigits formats it at
// write time.
struct Allocation {
    QString organ;
    QString unit;
    QString function;
    QString subfunction;
    QString programme;
    QString action;
    QString element;
    QString source;
    Decimal value;
};

// Loads every item of the month's recognised processes into a hash keyed by NUMLIC. Inside each
// list, items keep the query's item order.
QHash<QString, QList<OpeningItem>> ReadOpeningItems(GenerationRun &run)
{
    ItemFields f;
    return GroupRows<OpeningItem>(run.OpenQuery(kOpeningItems, f), f.numlic, [&](const Cursor &row) {
        OpeningItem i;
        const Value lot = row[f.lot];
        // A blank lot stays empty. Any other value is reparsed as an integer, so a stored "01" is
        // sent as "1".
        i.lot = IsBlank(lot.text()) ? QString() : QString::number(lot.toInt());
        i.item = row[f.item].text();
        // The price is fixed to four decimals and then reduced to digits. The "00000" test on the
        // next line therefore matches a zero price.
        i.unitPrice = OnlyDigits(FormatFixed(row[f.unitPrice].toDecimal(), 4));
        // No price, no quotation: its date is not sent.
        i.quotationDate = i.unitPrice == QStringLiteral("00000") ? QString() : DateDigits(row[f.quotationDate].toDate());
        i.description = TrimmedText(row[f.description], L::ItemDescription);
        // A zero-price item also loses its quotation date, so WriteOpeningItem's message covers
        // both causes: missing date or no quotation made.
        i.quantity = FourDecimalDigits(row[f.quantity]);
        i.measure = TrimmedText(row[f.measure], L::Measure);
        return i;
    });
}

// Loads the month's budget accounts into a hash keyed by NUMLIC. SELECT DISTINCT folds items of
// one process that share the same account and reserved value into one allocation.
QHash<QString, QList<Allocation>> ReadAllocations(GenerationRun &run)
{
    AllocationFields f;
    return GroupRows<Allocation>(run.OpenQuery(kOpeningAllocations, f), f.numlic, [&](const Cursor &row) {
        // The positional initialiser follows the member order of Allocation, so reordering either
        // side silently swaps fields.
        return Allocation{OrganCodeOf(row[f.organ]),   row[f.unit].text(),    row[f.function].text(),
                          row[f.subfunction].text(),   row[f.programme].text(), row[f.action].text(),
                          row[f.element].text(),       row[f.source].text(),  row[f.value].toDecimal()};
    });
}

// Holds one opened process with every field already formatted for its type 10 line.
struct Opening {
    QString numlic;
    QString unit;
    QString exercise;
    QString process;
    QString modality;
    QString modalityNumber;
    QString nature;
    QString opening;
    QString edital;
    // officialGazetteDate and vehicleDate are exclusive. The publication date fills exactly one of
    // them and the other holds a single space.
    QString officialGazetteDate;
    QString vehicleDate;
    QString vehicle;
    QString receipt;
    QString judgementType;
    QString objectNature;
    QString object;
    QString worksRegime;
    QString invited;
    QString extensionClause;
    QString termUnit;
    QString term;
    QString payment;
};

// Converts one kOpenings row into an Opening. Text fields are trimmed to ProcurementLength limits,
// dates become digit strings, and codes keep one character.
Opening ReadOpening(const Cursor &row, const OpeningFields &f)
{
    Opening o;
    o.numlic = row[f.numlic].text();
    o.unit = row[f.unit].text();
    o.exercise = row[f.exercise].text();
    o.process = TrimmedText(row[f.process], L::Code);
    // The modality is the CASE code '1', '2', '3', '5' or '6'. A MODLIC prefix outside those gives
    // nothing, which CheckOpening does not test.
    o.modality = row[f.modality].text().trimmed().left(1);
    o.modalityNumber = TrimmedText(row[f.modalityNumber], L::Code);
    o.nature = row[f.nature].text().trimmed().left(1);
    o.opening = DateDigits(row[f.opening].toDate());
    o.edital = DateDigits(row[f.edital].toDate());
    o.vehicle = TrimmedText(row[f.vehicle], L::Vehicle);
    // receipt is a copy of the opening date, so a blank opening date logs two problems at once.
    o.receipt = o.opening; // the documents are received at the opening
    o.judgementType = row[f.judgementType].text();
    o.objectNature = row[f.objectNature].text();
    o.object = TrimmedText(row[f.object], L::Object);
    o.worksRegime = row[f.worksRegime].text();
    o.extensionClause = TrimmedText(row[f.extensionClause], L::ExtensionClause);
    o.termUnit = row[f.termUnit].text();
    // Non-digit characters are stripped from the term, so a term stored as "30 dias" is sent as
    // "30".
    o.term = OnlyDigits(row[f.term].text());
    o.payment = TrimmedText(row[f.payment], L::Payment);
    // Only an invitation counts its invited suppliers.
    o.invited = o.modality == QStringLiteral("1") ? row[f.invited].text() : QStringLiteral(" ");
    // DIARIOOFICIAL is 'S' when TIPOPUBL contains "oficial". In that case the date goes to the
    // gazette field, otherwise to the vehicle field.
    const QString published = DateDigits(row[f.publication].toDate());
    const bool inOfficialGazette = row[f.officialGazette].text() == QStringLiteral("S");
    o.officialGazetteDate = inOfficialGazette ? published : QStringLiteral(" ");
    o.vehicleDate = inOfficialGazette ? QStringLiteral(" ") : published;
    return o;
}

// Logs one "NÃO INFORMADO." problem for each blank mandatory field of the opening, with
// ProcessSuffix added to its resolution text. It never stops the line from being written.
void CheckOpening(GenerationRun &run, const Opening &o)
{
    const QString manutencao = QStringLiteral("VERIFICAR EM: MÓDULO COMPRAS - LICITAÇÃO - MANUTENÇÃO");
    const QString suffix = ProcessSuffix(o.numlic);
    // Each entry pairs a test already evaluated with its label and resolution text. Adding a check
    // needs only a new row.
    const struct {
        bool failed;
        const char *label;
        QString resolution;
    } checks[] = {
        {IsBlank(o.unit), "CODIGO DA UNIDADE (CENTRO DE CUSTO) DA LICITAÇÃO", manutencao + QStringLiteral(" > ITENS DA LICITAÇÃO.")},
        {IsBlank(o.exercise), "ANO DA LICITAÇÃO", manutencao + u'.'},
        {IsBlank(o.modalityNumber), "NÚMERO DA MODALIDADE DA LICITAÇÃO",
         manutencao + QStringLiteral(" > CAMPO NUMERO DA MODALIDADE.")},
        {IsBlank(o.nature), "NATUREZA DO PROCEDIMENTO DA LICITAÇÃO",
         manutencao + QStringLiteral(" > CAMPO LICIT. P/ REGISTRO DE PREÇO OU CHAMAMENTO PÚBLICO.")},
        {IsBlank(o.opening), "DATA DE ABERTURA DA LICITAÇÃO", manutencao + QStringLiteral(" > CAMPO DATA DE ABERTURA.")},
        {IsBlank(o.edital), "DATA DO EDITAL DA LICITAÇÃO", manutencao + QStringLiteral(" > CAMPO DATA DO EDITAL.")},
        {IsBlank(o.receipt), "DATA DE RECEBIMENTO DOS DOCUMENTOS DA LICITAÇÃO",
         manutencao + QStringLiteral(" > CAMPO DATA DE ABERTURA.")},
        {IsBlank(o.judgementType), "TIPO DA LICITAÇÃO", manutencao + QStringLiteral(" > CAMPO CRITERIO DE JULGAMENTO.")},
        {IsBlank(o.objectNature), "NATUREZA DO OBJETO DA LICITAÇÃO",
         manutencao + QStringLiteral(" > Campo Especie de Bens e Serviços.")},
        {IsBlank(o.object), "OBJETO DA LICITAÇÃO", manutencao + QStringLiteral(" > CAMPO OBJETO.")},
        {IsBlank(o.termUnit), "UNIDADE DE MEDIDA DO PRAZO DE EXECUÇÃO",
         manutencao + QStringLiteral(" > Campo Prazo de Execução.")},
        {IsBlank(o.term), "PRAZO DA LICITAÇÃO", manutencao + QStringLiteral(" > Campo Prazo de Execução.")},
        {IsBlank(o.payment), "FORMA DE PAGAMENTO", manutencao + QStringLiteral(" > Campo Condição de Pagamento.")},
    };
    // The checks are logged in table order, so the problem log follows the layout of the record.
    for (const auto &check : checks) {
        if (check.failed)
            run.LogProblem(QString::fromUtf8(check.label), QStringLiteral("NÃO INFORMADO."), check.resolution + suffix);
    }
}

// Logs the item's blank fields and then writes its 11 and 12 lines. Logging never blocks the
// write, so a line with empty fields still goes out.
void WriteOpeningItem(GenerationRun &run, const Opening &o, const OpeningItem &i)
{
    const QString resolution = QStringLiteral("VERIFICAR EM: MÓDULO COMPRAS - LICITAÇÃO - MANUTENÇÃO. LICITAÇÃO Nro: ") + o.numlic;
    const QString missing = QStringLiteral("NÃO INFORMADO.");
    if (IsBlank(i.item))
        run.LogProblem(QStringLiteral("ITEM"), missing, resolution);
    if (IsBlank(i.description))
        run.LogProblem(QStringLiteral("DESCRIÇÃO DO ITEM"), missing, resolution);
    if (IsBlank(i.quotationDate))
        run.LogProblem(QStringLiteral("DATA DA COTAÇÃO"), missing + QStringLiteral(" OU COTAÇÃO NÃO REALIZADA."), resolution);
    if (IsBlank(i.quantity))
        run.LogProblem(QStringLiteral("QUANTIDADE DO ITEM"), missing, resolution);
    if (IsBlank(i.measure))
        run.LogProblem(QStringLiteral("UNIDADE DO ITEM"), missing, resolution);
    // The organ code comes from the context the main loop set for this process. Calling this
    // before SetOrganCode would write another process's organ.
    const QString &organ = run.context().OrganCode;
    // The item line ends with the fixed "000".
    run.WriteRecordLine(Record{QStringLiteral("11"), organ, o.unit, o.exercise, o.process, i.lot, i.item, i.quotationDate,
                               i.description, i.unitPrice, i.quantity, i.measure, QStringLiteral("000")});
    // The 12 line repeats the item's key, description and unit price.
    run.WriteRecordLine(Record{QStringLiteral("12"), organ, o.unit, o.exercise, o.process, i.lot, i.item, i.description,
                               i.unitPrice});
}

// Writes one 13 line. It carries the account's own organ and unit first, then the current process
// organ and unit, with a four-space field between the action and the expense element.
void WriteAllocation(GenerationRun &run, const Opening &o, const Allocation &a)
{
    // The expense element is the first six characters of COD_TCE.
    run.WriteRecordLine(Record{QStringLiteral("13"), a.organ, a.unit, o.exercise, o.process, run.context().OrganCode,
                               o.unit, a.function, a.subfunction, a.programme, a.action, QStringLiteral("    "),
                               a.element, a.source, MoneyDigits(a.value)});
}

} // namespace

// Writes file 5.09: one 10 line per recognised process, followed by its 11/12 item lines and its
// 13 allocation lines.
void AcompMens_ABERLIC(GenerationRun &run)
{
    if (!run.BeginFile(QStringLiteral("5.09")))
        return;
    // Both side queries are read fully into hashes before the main query opens. Each process then
    // costs two lookups by NUMLIC.
    const QHash<QString, QList<OpeningItem>> items = ReadOpeningItems(run);
    const QHash<QString, QList<Allocation>> allocations = ReadAllocations(run);

    OpeningFields f;
    // OpeningFields must outlive the loop, because row is read through f on every record.
    Cursor &row = run.OpenMainQuery(kOpenings, f);
    while (run.NextRecord()) {
        const Opening o = ReadOpening(row, f);
        // An empty judgementType means none of the three CASE patterns matched.
        if (o.judgementType.isEmpty()) {
            // The criterion is matched without regard to accents ("Técnica"
            // is not "Tecnica"): say which process stays out of the file.
            run.LogProblem(QStringLiteral("CRITÉRIO DE JULGAMENTO DA LICITAÇÃO (\"%1\")").arg(row[f.criterion].text().trimmed()),
                           QStringLiteral("NÃO RECONHECIDO: A LICITAÇÃO NÃO FOI ENVIADA NO ARQUIVO."),
                           QStringLiteral("VERIFICAR EM: MÓDULO COMPRAS - LICITAÇÃO - MANUTENÇÃO > CAMPO CRITERIO DE "
                                          "JULGAMENTO.")
                               + ProcessSuffix(o.numlic),
                           LogEntry::Severity::Warning);
            // The skipped process writes nothing and its organ code is not set.
            continue;
        }
        // The organ must be set before CheckOpening and before the writers, which read it from the
        // context.
        run.SetOrganCode(row[f.organ]);
        CheckOpening(run, o);
        // The fixed values in the record are written exactly as given: an empty field, single
        // spaces and the closing "2".
        run.WriteRecordLine(Record{QStringLiteral("10"), run.context().OrganCode, o.unit, o.exercise, o.process,
                                   o.modality, o.modalityNumber, o.nature, o.opening, o.edital, o.officialGazetteDate,
                                   o.vehicleDate, o.vehicle, QString(), QStringLiteral(" "), o.receipt, o.judgementType,
                                   o.objectNature, o.object, o.worksRegime, o.invited, o.extensionClause, o.termUnit,
                                   o.term, o.payment, QStringLiteral(" "), QStringLiteral("2")});
        // A process with no items is logged but still gets its 10 line and any allocations.
        const QList<OpeningItem> processItems = items.value(o.numlic);
        if (processItems.isEmpty())
            run.LogProblem(QStringLiteral("ITENS DA LICITAÇÃO"), QStringLiteral("NÃO INFORMADO."),
                           QStringLiteral("VERIFICAR EM: MÓDULO COMPRAS - LICITAÇÃO - MANUTENÇÃO > ITENS DA LICITAÇÃO.")
                               + ProcessSuffix(o.numlic));
        // Items are written before allocations, so each process's lines run 10, then 11/12 pairs,
        // then 13.
        for (const OpeningItem &item : processItems)
            WriteOpeningItem(run, o, item);
        // A process missing from the hash yields an empty list, so no 13 line is written and no
        // problem is logged.
        for (const Allocation &allocation : allocations.value(o.numlic))
            WriteAllocation(run, o, allocation);
    }
    run.EndFile();
}

// ---------------------------------------------------------------- 5.10 RESPLIC

namespace {

// The month's processes of the chosen entity, as the committee files select them.
QString CommitteeProcesses(const QString &process)
{
    // Unlike OpeningProcesses, this filter excludes no modality, so committees of every process
    // with an edital in the month are included.
    return QStringLiteral("%1.EMPRESA = :entity AND %2").arg(process, InReferenceMonth(process + QStringLiteral(".DATAE")));
}

// One row per committee of a process, with the committee's first member as
// the responsible person (none when the committee has no member).
const QString kCommittees = QStringLiteral(
    "SELECT A.NUMLIC, A.CODCOMISS, %1, C.ANO AS EXERCICIOLICITATORIO, C.NUMERO AS NROPROCESSOLICITATORIO, "
    "       '1' AS TIPORESP, B.CODIGO AS MEMBRO, B.CPF AS NROCPFRESP, B.NOME AS NOMERESP, "
    "       P1E.ENDERECO AS LOGRADOURO, P1E.BAIRRO AS BAIRROLOGRA, "
    "       (SELECT FIRST 1 EST FROM CADCLI) AS UFCIDADELOGRA, (SELECT FIRST 1 CEP FROM CADCLI) AS CEPLOGRA, "
    "       P1E.FONE AS TELEFONE, P1E.EMAIL_EMPRESA AS EMAIL "
    "FROM LICITCOMISS A "
    "JOIN CADLIC C ON C.NUMLIC = A.NUMLIC "
    "%2"
    "LEFT JOIN MEMBROS B ON B.CODCOMISS = A.CODCOMISS "
    "     AND B.CODIGO = (SELECT MIN(M.CODIGO) FROM MEMBROS M WHERE M.CODCOMISS = A.CODCOMISS) "
    "WHERE %3 "
    "ORDER BY C.NUMERO, A.NUMLIC, A.CODCOMISS")
                                  .arg(kProcessUnitColumns, ProcessUnitJoins(QStringLiteral("C")),
                                       CommitteeProcesses(QStringLiteral("C")));

// The aliases must match kCommittees. MEMBRO serves only to detect a committee without members.
struct CommitteeFields : Fields {
    Field numlic{this, "NUMLIC"};
    Field committee{this, "CODCOMISS"};
    Field organ{this, "CODIGOORGAO"};
    Field unit{this, "CODUNIDADE"};
    Field exercise{this, "EXERCICIOLICITATORIO"};
    Field process{this, "NROPROCESSOLICITATORIO"};
    Field responsibleType{this, "TIPORESP"};
    Field member{this, "MEMBRO"};
    Field cpf{this, "NROCPFRESP"};
    Field name{this, "NOMERESP"};
    Field street{this, "LOGRADOURO"};
    Field district{this, "BAIRROLOGRA"};
    Field state{this, "UFCIDADELOGRA"};
    Field cep{this, "CEPLOGRA"};
    Field phone{this, "TELEFONE"};
    Field email{this, "EMAIL"};
};

// The members of the committees of the month's processes, by committee.
const QString kMembers = QStringLiteral(
    "SELECT M.CODCOMISS, CO.TIPO, CO.PORTARIA AS NROATONOMEACAO, CO.DATA AS DATAATONOMEACAO, "
    "       CO.DT_INI_PI AS INICIOVIGENCIA, CO.DT_FIM_PI AS FINALVIGENCIA, M.CPF AS CPFMEMBROCOMISSAO, "
    "       M.NOME AS NOMMEMBROCOMLIC, M.CARGO, M.CARGOTP "
    "FROM MEMBROS M "
    "LEFT JOIN COMISSAO CO ON CO.CODCOMISS = M.CODCOMISS "
    "WHERE M.CODCOMISS IN (SELECT A.CODCOMISS FROM LICITCOMISS A JOIN CADLIC C ON C.NUMLIC = A.NUMLIC WHERE %1) "
    "ORDER BY M.CODCOMISS, M.CODIGO")
                               .arg(CommitteeProcesses(QStringLiteral("C")));

// The aliases must match kMembers. CODCOMISS is the grouping key and CARGO feeds two fields of
// Member.
struct MemberFields : Fields {
    Field committee{this, "CODCOMISS"};
    Field kind{this, "TIPO"};
    Field act{this, "NROATONOMEACAO"};
    Field actDate{this, "DATAATONOMEACAO"};
    Field start{this, "INICIOVIGENCIA"};
    Field end{this, "FINALVIGENCIA"};
    Field cpf{this, "CPFMEMBROCOMISSAO"};
    Field name{this, "NOMMEMBROCOMLIC"};
    Field position{this, "CARGO"};
    Field positionKind{this, "CARGOTP"};
};

// Read by position in AcompMens_RESPLIC: column 0 is the street, column 1 the phone.
const QString kEntityContact = QStringLiteral("SELECT ENDERECO, FONE FROM TABEMPRESA WHERE EMPRESA = :entity");

// Holds one committee member formatted for a 20 line. attribution and position both derive from
// CARGO.
struct Member {
    QString committeeType;
    QString act;
    QString actDate;
    QString start;
    QString end;
    QString cpf;
    QString name;
    QString attribution;
    QString position;
    QString positionNature;
};

// The member's role in the committee; other roles leave the field empty.
QString AttributionCode(const QString &cargo)
{
    // Keys match CARGO exactly, including case and the unaccented "Secretario".
    static const QHash<QString, QString> codes = {
        {QStringLiteral("Leiloeiro"), QStringLiteral("1")},  {QStringLiteral("Membro"), QStringLiteral("2")},
        {QStringLiteral("Presidente"), QStringLiteral("3")}, {QStringLiteral("Secretario"), QStringLiteral("4")},
        {QStringLiteral("Servidor Designado"), QStringLiteral("5")},
    };
    // An unknown role returns an empty QString, and no problem is logged for it.
    return codes.value(cargo);
}

// The nature of the member's post; any other is "6".
QString PositionNatureCode(const QString &cargotp)
{
    // The table has no code "4". An unlisted CARGOTP, including an empty one, falls to "6".
    static const QHash<QString, QString> codes = {
        {QStringLiteral("Servidor Efetivo"), QStringLiteral("1")},
        {QStringLiteral("Emprego Temporário"), QStringLiteral("2")},
        {QStringLiteral("Cargo Comissão"), QStringLiteral("3")},
        {QStringLiteral("Agente Político"), QStringLiteral("5")},
    };
    return codes.value(cargotp, QStringLiteral("6"));
}

// Loads the members of every committee linked to a month's process into a hash keyed by CODCOMISS,
// ordered by member code within each committee.
QHash<QString, QList<Member>> ReadMembers(GenerationRun &run)
{
    MemberFields f;
    return GroupRows<Member>(run.OpenQuery(kMembers, f), f.committee, [&](const Cursor &row) {
        Member m;
        // Only TIPO "P" gives "2". Any other value, null included, gives "1".
        m.committeeType = row[f.kind].text() == QStringLiteral("P") ? QStringLiteral("2") : QStringLiteral("1");
        m.act = OnlyDigits(row[f.act].text());
        m.actDate = DateDigits(row[f.actDate].toDate());
        m.start = DateDigits(row[f.start].toDate());
        m.end = DateDigits(row[f.end].toDate());
        m.cpf = OnlyDigits(row[f.cpf].text());
        m.name = TrimmedText(row[f.name], L::PersonName);
        // The role code is looked up on the untrimmed CARGO, while position is the trimmed text.
        // Trailing spaces therefore lose the code but not the position.
        m.attribution = AttributionCode(row[f.position].text());
        m.position = TrimmedText(row[f.position], L::Position);
        m.positionNature = PositionNatureCode(row[f.positionKind].text());
        return m;
    });
}

// Holds one row of kCommittees: the process, one committee, and the committee's first member as
// the responsible person.
struct Committee {
    QString numlic;
    QString committee;
    QString unit;
    QString exercise;
    QString process;
    QString responsibleType;
    // This flag is false when the LEFT JOIN found no member, because MEMBRO is then null.
    bool hasMembers = false;
    QString cpf;
    QString name;
    QString street;
    QString phone;
    QString district;
    QString state;
    QString cep;
    QString email;
};

// Converts one kCommittees row. Phone, CPF and CEP are reduced to digits, and texts are trimmed to
// their ProcurementLength limits.
Committee ReadCommittee(const Cursor &row, const CommitteeFields &f)
{
    Committee c;
    c.numlic = row[f.numlic].text();
    c.committee = row[f.committee].text();
    c.unit = row[f.unit].text();
    c.exercise = row[f.exercise].text();
    c.process = TrimmedText(row[f.process], L::Code);
    c.responsibleType = row[f.responsibleType].text();
    // The responsible person's fields are also null in that case, which is why the main loop skips
    // the row before WriteResponsible checks them.
    c.hasMembers = !row[f.member].isNull();
    c.cpf = OnlyDigits(row[f.cpf].text());
    c.name = TrimmedText(row[f.name], L::PersonName);
    c.street = TrimmedText(row[f.street], L::Address);
    c.phone = OnlyDigits(row[f.phone].text());
    c.district = TrimmedText(row[f.district], L::District);
    // UF and CEP come from the first CADCLI row, so every committee carries the same values.
    c.state = row[f.state].text().trimmed();
    c.cep = OnlyDigits(row[f.cep].text());
    c.email = TrimmedText(row[f.email], L::Email);
    return c;
}

// The resolution text for data kept on the committee and its act.
QString CommitteeResolution(const QString &numlic)
{
    return QStringLiteral("VERIFICAR EM: MÓDULO COMPRAS - LICITAÇÃO - CAD. COMISSÃO/PORTARIA. LICITAÇÃO Nro: ") + numlic;
}
QString EntityResolution(const QString &numlic)
{
    return QStringLiteral("VERIFICAR EM: MÓDULO TCE MG - CONFIGURAÇÃO - ENTIDADE. LICITAÇÃO Nro: ") + numlic;
}

// Writes the committee's 10 line. Missing person data points to the committee registry, and
// missing address data points to the entity configuration.
void WriteResponsible(GenerationRun &run, const Committee &c)
{
    const QString missing = QStringLiteral("NÃO INFORMADO.");
    const QString r1 = CommitteeResolution(c.numlic);
    const QString r2 = EntityResolution(c.numlic);
    // LogFailedChecks receives test/label pairs with one shared message and resolution for the
    // whole group.
    run.LogFailedChecks({{IsBlank(c.cpf), QStringLiteral("CPF DO RESPONSÁVEL")},
                         {IsBlank(c.name), QStringLiteral("NOME DO RESPONSÁVEL")}},
                        missing, r1);
    run.LogFailedChecks({{IsBlank(c.street), QStringLiteral("LOGRADOURO DA ENTIDADE")},
                         {IsBlank(c.phone), QStringLiteral("TELEFONE DA ENTIDADE")},
                         {IsBlank(c.district), QStringLiteral("BAIRRO DA ENTIDADE")},
                         {IsBlank(c.cep), QStringLiteral("CEP DA ENTIDADE")},
                         {IsBlank(c.email), QStringLiteral("EMAIL DA ENTIDADE")}},
                        missing, r2);
    // The municipality code is taken from the context, not from the row.
    const GenerationContext &ctx = run.context();
    run.WriteRecordLine(Record{QStringLiteral("10"), ctx.OrganCode, c.unit, c.exercise, c.process, c.responsibleType,
                               c.cpf, c.name, c.street, c.district, ctx.MunicipalityCode, c.state, c.cep, c.phone,
                               c.email});
}

// A member's line: street and phone of the chosen entity, the rest of the
// address from the process's responsible row.
void WriteMember(GenerationRun &run, const Committee &c, const Member &m, const QString &street, const QString &phone)
{
    // Logs the member's blank fields and writes its 20 line regardless. The "1" after
    // committeeType is a fixed value.
    const QString missing = QStringLiteral("NÃO INFORMADO.");
    run.LogFailedChecks({{IsBlank(m.act), QStringLiteral("PORTARIA DA LICITAÇÃO")},
                         {IsBlank(m.actDate), QStringLiteral("DATA DA PORTARIA")},
                         {IsBlank(m.start), QStringLiteral("INÍCIO DA VIGÊNCIA DA PORTARIA")},
                         {IsBlank(m.end), QStringLiteral("FINAL DA VIGÊNCIA DA PORTARIA")},
                         {IsBlank(m.cpf), QStringLiteral("CPF DO MEMBRO DA COMISSÃO")},
                         {IsBlank(m.name), QStringLiteral("NOME DO MEMBRO DA LICITAÇÃO")},
                         {IsBlank(m.position), QStringLiteral("CARGO DO MEMBRO DA COMISSÃO")}},
                        missing, CommitteeResolution(c.numlic));
    // The street is the entity's, passed in by the caller. District, CEP and email come from the
    // committee row.
    run.LogFailedChecks({{IsBlank(street), QStringLiteral("LOGRADOURO DA ENTIDADE")},
                         {IsBlank(c.district), QStringLiteral("BAIRRO DA ENTIDADE")},
                         {IsBlank(c.cep), QStringLiteral("CEP DA ENTIDADE")},
                         {IsBlank(c.email), QStringLiteral("EMAIL DA ENTIDADE")}},
                        missing, EntityResolution(c.numlic));
    const GenerationContext &ctx = run.context();
    run.WriteRecordLine(Record{QStringLiteral("20"), ctx.OrganCode, c.unit, c.exercise, c.process, m.committeeType,
                               QStringLiteral("1"), m.act, m.actDate, m.start, m.end, m.cpf, m.name, m.attribution,
                               m.position, m.positionNature, street, c.district, ctx.MunicipalityCode, c.state, c.cep,
                               phone, c.email});
}

} // namespace

// Writes file 5.10: for each committee of a month's process, one 10 line for its first member as
// responsible, then a 20 line for every member of that committee.
void AcompMens_RESPLIC(GenerationRun &run)
{
    if (!run.BeginFile(QStringLiteral("5.10")))
        return;
    // Members are loaded before the main query, like the side queries in AcompMens_ABERLIC.
    const QHash<QString, QList<Member>> members = ReadMembers(run);
    Cursor contact = run.OpenQuery(kEntityContact);
    // Only the first row is used. With no row, street and phone stay empty and every member line
    // logs the missing street.
    const bool entityFound = contact.next();
    const QString street = entityFound ? TrimmedText(contact[0], L::Address) : QString();
    const QString phone = entityFound ? OnlyDigits(contact[1].text()) : QString();

    CommitteeFields f;
    // Rows arrive ordered by process number, NUMLIC and committee, so one process's committees are
    // written together.
    Cursor &row = run.OpenMainQuery(kCommittees, f);
    while (run.NextRecord()) {
        const Committee c = ReadCommittee(row, f);
        // The organ is set before the member check, so even a skipped committee updates the
        // context.
        run.SetOrganCode(row[f.organ]);
        // A committee without members writes neither its 10 line nor any 20 line.
        if (!c.hasMembers) {
            run.LogProblem(QStringLiteral("MEMBROS DA COMISSÃO %1 DA LICITAÇÃO").arg(c.committee),
                           QStringLiteral("NÃO INFORMADO."), CommitteeResolution(c.numlic));
            continue;
        }
        WriteResponsible(run, c);
        // Each committee lists its own members only.
        for (const Member &m : members.value(c.committee))
            WriteMember(run, c, m, street, phone);
    }
    run.EndFile();
}

} // namespace sicom
