// Direct contracting (DISPENSA): the entity's waived ('DIS') and unenforceable
// ('INE') processes of the month above their value limits, each with its opinion
// signer, items, budget allocations and winning suppliers.
#include "generator/monthly/ContractingGenerators.h"

#include "data/Helpers.h"
#include "generator/FieldLengths.h"
#include "generator/GenerationRun.h"
#include "generator/GroupedRows.h"
#include "generator/SqlFragments.h"
#include "generator/monthly/ProcurementFields.h"

#include <QHash>
#include <QList>

namespace sicom {

namespace {

// Writes file 5.16 of the monthly run, with one header record and its detail records for each
// direct-contracting process of the month. The detail queries for items, budget allocations and
// suppliers run first and are grouped by process number. The main query then walks the processes,
// and the detail lists are looked up by the same NUMLIC. All four process queries share this
// filter, so their process sets match. The filter keeps processes whose MODLIC starts with 'DIS'
// or 'INE', are not price registrations, belong to the bound :entity and have DATAE in the
// reference month.
const QString kProcessesOfTheMonth =
    QStringLiteral("SUBSTRING(a.MODLIC FROM 1 FOR 3) IN ('DIS', 'INE') AND a.REGISTROPRECO = 'N' "
                   "AND a.EMPRESA = :entity AND %1")
        .arg(InReferenceMonth(QStringLiteral("a.DATAE")));

// Type '1' (DIS) picks the 8000 limit and the art. 24 basis further down; any other value, here
// '2' (INE), picks 15000 and art. 25.
const QString kProcessType = QStringLiteral(
    "CASE SUBSTRING(a.MODLIC FROM 1 FOR 3) WHEN 'DIS' THEN '1' WHEN 'INE' THEN '2' END");

// The organ and unit are those of the cost centre of the first item; the value
// held against the limits is what that item reserves on its budget account.
const QString kProcesses = QStringLiteral(R"(SELECT a.NUMLIC, d.CODAUDESP AS CODIGOORGAO, c.ORGAO || '000' AS CODUNIDADE,
       c.EMPRESA AS EMPRESACENTROCUSTO, a.ANO, a.PROCESSO, %1 AS TIPOPROCESSO, a.DTENV,
       CASE WHEN a.OBRA = 'S' THEN '1' ELSE '2' END AS NATUREZAOBJETO, a.DISCR, a.DTPUB, a.TIPOPUBL,
       CASE WHEN a.PARECERRESPTPDOC = 'C' THEN a.PARECERRESPDOC END AS NROCPFRESP, a.PARECERRESP,
       (SELECT SUM(cfp.VALOR) FROM CADPRO_FICHA_PREVISTA cfp
        WHERE cfp.NUMLIC = b.NUMLIC AND cfp.FICHA = b.FICHA) AS VALORPREVISTO
FROM CADLIC a
LEFT JOIN CADPROLIC b ON b.NUMLIC = a.NUMLIC AND b.ITEM = 1
LEFT JOIN CENTROCUSTO c ON c.CODCCUSTO = b.CODCCUSTO
LEFT JOIN TABEMPRESA d ON d.EMPRESA = c.EMPRESA
WHERE %2
ORDER BY a.NUMLIC)")
                                    .arg(kProcessType, kProcessesOfTheMonth);

// Each Field names one column alias of kProcesses; rows are read through it as row[f.x], so an
// alias changed in the SQL must be changed here too.
struct ProcessFields : Fields {
    Field key{this, "NUMLIC"};
    Field organ{this, "CODIGOORGAO"};
    Field unit{this, "CODUNIDADE"};
    Field costCentreEntity{this, "EMPRESACENTROCUSTO"};
    Field exercise{this, "ANO"};
    Field process{this, "PROCESSO"};
    Field type{this, "TIPOPROCESSO"};
    Field opened{this, "DTENV"};
    Field nature{this, "NATUREZAOBJETO"};
    Field object{this, "DISCR"};
    Field ratified{this, "DTPUB"};
    Field vehicle{this, "TIPOPUBL"};
    Field signerCpf{this, "NROCPFRESP"};
    Field signerName{this, "PARECERRESP"};
    Field forecast{this, "VALORPREVISTO"};
};

// The chosen entity's address, which every signer record carries, and the client's state.
const QString kEntityAddress = QStringLiteral(
    "SELECT te.ENDERECO, te.BAIRRO, te.CEP, te.FONE, te.EMAIL_EMPRESA, (SELECT FIRST 1 EST FROM CADCLI) AS UF "
    "FROM TABEMPRESA te WHERE te.EMPRESA = :entity");

// Column aliases of kEntityAddress; UF comes from the first CADCLI row, not from the entity.
struct AddressFields : Fields {
    Field street{this, "ENDERECO"};
    Field district{this, "BAIRRO"};
    Field cep{this, "CEP"};
    Field phone{this, "FONE"};
    Field email{this, "EMAIL_EMPRESA"};
    Field state{this, "UF"};
};

// Address values as sent: trimmed to field lengths, with CEP and phone reduced to digits. Every
// member is empty when the entity has no TABEMPRESA row.
struct Address {
    QString street;
    QString district;
    QString cep;
    QString phone;
    QString email;
    QString state;
};

// Lists every item of every process of the month, ordered by process and item. Processes below
// their limit are fetched too; they are dropped only because the main loop never looks them up.
const QString kItems = QStringLiteral(R"(SELECT p.NUMLIC, p.ITEM, p.VAMED1, e.DISC1
FROM CADPROLIC p
JOIN CADLIC a ON a.NUMLIC = p.NUMLIC
LEFT JOIN CADEST e ON e.CADPRO = p.CADPRO
WHERE %1
ORDER BY p.NUMLIC, p.ITEM)")
                                .arg(kProcessesOfTheMonth);

// Column aliases of kItems; process is the grouping key.
struct ItemFields : Fields {
    Field process{this, "NUMLIC"};
    Field item{this, "ITEM"};
    Field price{this, "VAMED1"};
    Field description{this, "DISC1"};
};

// One record 12. The price is kept as text already formatted by FourDecimalDigits.
struct Item {
    QString item;
    QString description;
    QString price;
};

// One allocation per budget account the items use.
const QString kAllocations = QStringLiteral(R"(SELECT DISTINCT b.NUMLIC, te.CODAUDESP AS CODORGAORESP,
       dd.ORGAO || '0' || dd.UNIDADE AS CODUNIDADERESP, dd.FUNCAO, dd.SUBFUNCAO, dd.PROGRAMA, dd.PROJATIV,
       SUBSTRING(tc.COD_TCE FROM 1 FOR 6) AS ELEMENTODESPESA, fc.FONCODIGOTCE, cfp.VALOR
FROM CADPROLIC b
JOIN CADLIC a ON a.NUMLIC = b.NUMLIC
LEFT JOIN DESDIS dd ON dd.FICHA = b.FICHA
LEFT JOIN TABEMPRESA te ON te.EMPRESA = dd.EMPRESA
LEFT JOIN TABCATEC tc ON tc.CATEGORIA = dd.CATEGORIA AND tc.GRUPO = dd.GRUPO AND tc.MODALIDADE = dd.MODALIDADE
                     AND tc.ELEMENTO = dd.ELEMENTO AND tc.DESDOBRO = dd.DESDOBRO
LEFT JOIN FONCODIGO fc ON fc.FONCODIGO = dd.FONCODIGO
LEFT JOIN CADPRO_FICHA_PREVISTA cfp ON cfp.NUMLIC = b.NUMLIC AND cfp.FICHA = b.FICHA
WHERE b.FICHA IS NOT NULL AND %1
ORDER BY 1, 3, 4, 5, 6, 7, 8, 9, 10, 2)")
                                      .arg(kProcessesOfTheMonth);

// Column aliases of kAllocations. Their order matches the ORDER BY positions, which sort by
// process first.
struct AllocationFields : Fields {
    Field process{this, "NUMLIC"};
    Field organ{this, "CODORGAORESP"};
    Field unit{this, "CODUNIDADERESP"};
    Field function{this, "FUNCAO"};
    Field subfunction{this, "SUBFUNCAO"};
    Field programme{this, "PROGRAMA"};
    Field action{this, "PROJATIV"};
    Field element{this, "ELEMENTODESPESA"};
    Field source{this, "FONCODIGOTCE"};
    Field value{this, "VALOR"};
};

// One record 13. The organ goes through OrganCodeOf, and the value through FourDecimalDigits, when
// read.
struct Allocation {
    QString organ;
    QString unit;
    QString function;
    QString subfunction;
    QString programme;
    QString action;
    QString element;
    QString source;
    QString value;
};

// Each active supplier with the items it won, its certificates, and the item's
// lot and quantity.
const QString kSuppliers = QStringLiteral(R"(SELECT DISTINCT pl.NUMLIC, cp.ITEM,
       CASE f.CODTIP WHEN '01' THEN 2 WHEN '02' THEN 1 END AS TIPODOCUMENTO, f.INSMF, f.NOME, f.INEST, f.UF,
       di.DOCNUMCRC AS INSSNUMERO, di.DATAEMICRC AS INSSEMISSAO, di.DATAFIM AS INSSVALIDADE,
       df.DOCNUMCRC AS FGTSNUMERO, df.DATAEMICRC AS FGTSEMISSAO, df.DATAFIM AS FGTSVALIDADE,
       d.LOTELIC, d.QUAN1, cp.VAUN1
FROM PROLIC pl
JOIN CADLIC a ON a.NUMLIC = pl.NUMLIC
JOIN CADPRO cp ON cp.NUMLIC = pl.NUMLIC AND cp.CODIF = pl.CODIF AND cp.SUBEM = 1
LEFT JOIN CADPROLIC d ON d.NUMLIC = cp.NUMLIC AND d.ITEM = cp.ITEM
LEFT JOIN DESFOR f ON f.CODIF = pl.CODIF
LEFT JOIN DESFORCRC df ON df.CODIF = pl.CODIF AND df.CODCRC = pl.CODCRC_FGTS
LEFT JOIN DESFORCRC di ON di.CODIF = pl.CODIF AND di.CODCRC = pl.CODCRC_INSS
WHERE pl.STATUS = 'A' AND %1
ORDER BY 1, 2, 4, 5, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16)")
                                    .arg(kProcessesOfTheMonth);

// Column aliases of kSuppliers. TIPODOCUMENTO is 2 for CODTIP '01', 1 for '02', and null for any
// other code.
struct SupplierFields : Fields {
    Field process{this, "NUMLIC"};
    Field item{this, "ITEM"};
    Field documentType{this, "TIPODOCUMENTO"};
    Field document{this, "INSMF"};
    Field name{this, "NOME"};
    Field stateRegistration{this, "INEST"};
    Field state{this, "UF"};
    Field inssNumber{this, "INSSNUMERO"};
    Field inssIssued{this, "INSSEMISSAO"};
    Field inssValid{this, "INSSVALIDADE"};
    Field fgtsNumber{this, "FGTSNUMERO"};
    Field fgtsIssued{this, "FGTSEMISSAO"};
    Field fgtsValid{this, "FGTSVALIDADE"};
    Field lot{this, "LOTELIC"};
    Field quantity{this, "QUAN1"};
    Field value{this, "VAUN1"};
};

// The problem text logged whenever a required value is empty or null.
const QString kNotInformed = QStringLiteral("NÃO INFORMADO.");
// Each resolution prefix tells where to fix the data and is always followed by the process number
// (NUMLIC) of the row at fault.
const QString kProcessResolution = QStringLiteral("VERIFICAR EM: MÓDULO COMPRAS - LICITAÇÃO - MANUTENÇÃO. LICITAÇÃO Nro: ");
const QString kSignerResolution = QStringLiteral("VERIFICAR EM: MÓDULO COMPRAS - LICITAÇÃO. LICITAÇÃO Nro: ");
const QString kCommitteeResolution =
    QStringLiteral("VERIFICAR EM: MÓDULO COMPRAS - LICITAÇÃO - CADASTRO DE COMISSÃO/PORTARIA. LICITAÇÃO Nro: ");
const QString kEntityResolution = QStringLiteral("VERIFICAR EM: MÓDULO TCE MG - CONFIGURAÇÕES - ENTIDADES. LICITAÇÃO Nro: ");
const QString kAccountResolution = QStringLiteral("VERIFICAR EM: MÓDULO CONTAS - RECEITAS - FICHAS. LICITAÇÃO Nro: ");
const QString kSupplierResolution =
    QStringLiteral("VERIFICAR EM: MÓDULO CONTAS - CADASTRO AUXILIARES - FORNECEDORES. LICITAÇÃO Nro: ");

// The fields of the process every detail record repeats.
struct ProcessHead {
    // organ is what run.SetOrganCode returns for the process row, so it is set before any of the
    // process's records are written.
    QString organ;
    QString unit;
    QString exercise;
    QString process;
    QString type;
};

// Waivers are sent above 8000.00 reserved on the first item, unenforceable
// processes above 15000.00. A process whose first item reserves nothing cannot
// be measured: it is left out, and said so.
bool AboveLimit(GenerationRun &run, const Cursor &row, const ProcessFields &f, const QString &process)
{
    // A null forecast means the first item has no reserved value. The process is logged and
    // skipped, and none of its records 10 to 14 are written.
    if (row[f.forecast].isNull()) {
        run.LogProblem(QStringLiteral("VALOR RESERVADO NA DOTAÇÃO DO ÍTEM 1 (LICITAÇÃO NÃO ENVIADA)"), kNotInformed,
                       kProcessResolution + process);
        return false;
    }
    // The comparison is strict: a waiver reserving exactly 8000.00 is skipped without a log entry,
    // 8000.01 is sent. An INE reserving 12000.00 is skipped, since its limit is 15000.
    const Decimal limit = Decimal::fromInt(row[f.type].text() == QStringLiteral("1") ? 8000 : 15000);
    return row[f.forecast].toDecimal() > limit;
}

// Writes record 11 for the opinion signer. Name, CPF and entity address go out even when empty,
// after each gap is logged.
void WriteSigner(GenerationRun &run, const ProcessHead &head, const Cursor &row, const ProcessFields &f,
                 const Address &address, const QString &process)
{
    // The signer is the process's; a first item charged to a cost centre of
    // another entity (or to none) is reported, and the records are still sent.
    const Value costCentreEntity = row[f.costCentreEntity];
    // Compares the cost centre's entity with the run's entity code. A null or different entity is
    // only logged.
    if (costCentreEntity.isNull() || costCentreEntity.toInt() != run.context().EntityCode)
        run.LogProblem(QStringLiteral("CENTRO DE CUSTO DO ÍTEM 1 DA LICITAÇÃO"),
                       costCentreEntity.isNull() ? kNotInformed : QStringLiteral("PERTENCE A OUTRA ENTIDADE."),
                       kProcessResolution + process);
    // NROCPFRESP is null unless the document type is 'C', so any other type yields an empty CPF
    // and a log entry.
    const QString cpf = OnlyDigits(row[f.signerCpf].text());
    const QString name = TrimmedText(row[f.signerName].text(), FieldLength::ResponsibleName);
    if (cpf.isEmpty())
        run.LogProblem(QStringLiteral("CPF DO RESPONSÁVEL DO PARECER DA LICITAÇÃO"), kNotInformed, kSignerResolution + process);
    if (name.isEmpty())
        run.LogProblem(QStringLiteral("NOME DO RESPONSÁVEL DA LICITAÇÃO"), kNotInformed, kCommitteeResolution + process);
    // The address is shared, so a missing address part is logged again for every process sent. The
    // state is not checked.
    run.LogFailedChecks({{address.street.isEmpty(), QStringLiteral("ENDEREÇO DA ENTIDADE")},
                         {address.phone.isEmpty(), QStringLiteral("TELEFONE DA ENTIDADE")},
                         {address.district.isEmpty(), QStringLiteral("BAIRRO DA ENTIDADE")},
                         {address.cep.isEmpty(), QStringLiteral("CEP DA ENTIDADE")},
                         {address.email.isEmpty(), QStringLiteral("EMAIL DA ENTIDADE")}},
                        kNotInformed, kEntityResolution + process);
    // Municipality comes from the run context, not from the address query; the remaining fields
    // follow the process head.
    run.WriteRecordLine(Record{QStringLiteral("11"), head.organ, head.unit, head.exercise, head.process, head.type,
                               QStringLiteral("7"), cpf, name, address.street, address.district,
                               run.context().MunicipalityCode, address.state, address.cep, address.phone,
                               address.email});
}

// Writes one record 12 per item, in the order of the list. An empty field sits between the type
// and the item number.
void WriteItems(GenerationRun &run, const ProcessHead &head, const QList<Item> &items, const QString &process)
{
    for (const Item &item : items) {
        run.LogFailedChecks({{item.description.isEmpty(), QStringLiteral("DESCRIÇÃO DO ÍTEM")},
                             {item.price.isEmpty(), QStringLiteral("VALOR UNITÁRIO DO ÍTEM")}},
                            kNotInformed, kProcessResolution + process);
        run.WriteRecordLine(Record{QStringLiteral("12"), head.organ, head.unit, head.exercise, head.process, head.type,
                                   QString(), item.item, item.description, item.price});
    }
}

// Writes one record 13 per allocation. The allocation's own organ and unit come first, and the
// process head's organ and unit come after the type.
void WriteAllocations(GenerationRun &run, const ProcessHead &head, const QList<Allocation> &allocations,
                      const QString &process)
{
    for (const Allocation &a : allocations) {
        // A null VALOR means the account has no reserved value for this process; the record is
        // still written with the empty value.
        if (a.value.isEmpty())
            run.LogProblem(QStringLiteral("VALOR DA DOTAÇÃO"), kNotInformed, kAccountResolution + process);
        // The four-blank literal fills a fixed-width field between the action and the expense
        // element.
        run.WriteRecordLine(Record{QStringLiteral("13"), a.organ, a.unit, head.exercise, head.process, head.type,
                                   head.organ, head.unit, a.function, a.subfunction, a.programme, a.action,
                                   QStringLiteral("    "), a.element, a.source, a.value});
    }
}

// One record 14: a supplier paired with one item it won, with dates as digit strings and quantity
// and value at four decimals.
struct Supplier {
    QString documentType;
    QString document;
    QString name;
    QString stateRegistration;
    QString state;
    QString inssNumber;
    QString inssIssued;
    QString inssValid;
    QString fgtsNumber;
    QString fgtsIssued;
    QString fgtsValid;
    QString lot;
    QString item;
    QString quantity;
    QString value;
};

// Maps one kSuppliers row. The document is reduced to digits and the name trimmed to the
// creditor-name length, so a blank document or name reaches WriteSuppliers as empty text.
Supplier ReadSupplier(const Cursor &row, const SupplierFields &f)
{
    return Supplier{row[f.documentType].text(),
                    OnlyDigits(row[f.document].text()),
                    TrimmedText(row[f.name].text(), FieldLength::CreditorName),
                    row[f.stateRegistration].text(),
                    row[f.state].text(),
                    row[f.inssNumber].text(),
                    DateDigits(row[f.inssIssued].toDate()),
                    DateDigits(row[f.inssValid].toDate()),
                    row[f.fgtsNumber].text(),
                    DateDigits(row[f.fgtsIssued].toDate()),
                    DateDigits(row[f.fgtsValid].toDate()),
                    row[f.lot].text(),
                    row[f.item].text(),
                    FourDecimalDigits(row[f.quantity]),
                    FourDecimalDigits(row[f.value])};
}

// Writes one record 14 per supplier-item row. A supplier that won several items appears once per
// item.
void WriteSuppliers(GenerationRun &run, const ProcessHead &head, const QList<Supplier> &suppliers,
                    const QString &process)
{
    // A process no accepted supplier won has no record 14: said, not left out silently.
    if (suppliers.isEmpty())
        run.LogProblem(QStringLiteral("FORNECEDOR VENCEDOR DA LICITAÇÃO"), kNotInformed, kProcessResolution + process);
    // Filled into two fixed-width fields of record 14 after an empty field.
    const QString eightBlanks = QStringLiteral("        ");
    for (const Supplier &s : suppliers) {
        // Document and name gaps point to the supplier register, while quantity and value gaps
        // point to the process maintenance screen.
        run.LogFailedChecks({{s.document.isEmpty(), QStringLiteral("CPF DO FORNECEDOR VENCEDOR")},
                             {s.name.isEmpty(), QStringLiteral("RAZAO SOCIAL DO FORNECEDOR VENCEDOR")}},
                            kNotInformed, kSupplierResolution + process);
        run.LogFailedChecks({{s.quantity.isEmpty(), QStringLiteral("QUANTIDADE DO ÍTEM")},
                             {s.value.isEmpty(), QStringLiteral("VALOR DO ÍTEM")}},
                            kNotInformed, kProcessResolution + process);
        run.WriteRecordLine(Record{QStringLiteral("14"), head.organ, head.unit, head.exercise, head.process, head.type,
                                   s.documentType, s.document, s.name, s.stateRegistration, s.state, s.inssNumber,
                                   s.inssIssued, s.inssValid, s.fgtsNumber, s.fgtsIssued, s.fgtsValid, QString(),
                                   eightBlanks, eightBlanks, s.lot, s.item, s.quantity, s.value});
    }
}

// Reads the entity's address once per run.
Address ReadEntityAddress(GenerationRun &run)
{
    AddressFields f;
    Cursor row = run.OpenQuery(kEntityAddress, f);
    // No entity row gives an all-empty Address. Each signer record then logs every address part as
    // missing.
    if (!row.next())
        return {};
    Address address{TrimmedText(row[f.street].text(), FieldLength::Address),
                    TrimmedText(row[f.district].text(), FieldLength::District),
                    OnlyDigits(row[f.cep].text()),
                    OnlyDigits(row[f.phone].text()),
                    TrimmedText(row[f.email].text(), FieldLength::Email),
                    row[f.state].text()};
    // The cursor is read to its end; only the first row's values are kept.
    while (row.next()) {
    }
    return address;
}

} // namespace

// Order matters here. BeginFile runs first, then the entity address and the three grouped detail
// queries are loaded. After that the main query is opened and walked, and EndFile closes the file.
void AcompMens_DISPENSA(GenerationRun &run)
{
    // When BeginFile fails, no query runs and nothing is written.
    if (!run.BeginFile(QStringLiteral("5.16")))
        return;

    const Address address = ReadEntityAddress(run);
    ItemFields i;
    // The description is cut to 50 characters. A process with no items gets an empty list from
    // items.value, so it has no record 12.
    const auto items = GroupRows<Item>(run.OpenQuery(kItems, i), i.process, [&](const Cursor &row) {
        return Item{row[i.item].text(), TrimmedText(row[i.description].text(), 50), FourDecimalDigits(row[i.price])};
    });
    AllocationFields a;
    const auto allocations = GroupRows<Allocation>(run.OpenQuery(kAllocations, a), a.process, [&](const Cursor &row) {
        return Allocation{OrganCodeOf(row[a.organ]),    row[a.unit].text(),      row[a.function].text(),
                          row[a.subfunction].text(),    row[a.programme].text(), row[a.action].text(),
                          row[a.element].text(),        row[a.source].text(),    FourDecimalDigits(row[a.value])};
    });
    SupplierFields s;
    const auto suppliers = GroupRows<Supplier>(run.OpenQuery(kSuppliers, s), s.process,
                                             [&](const Cursor &row) { return ReadSupplier(row, s); });

    ProcessFields f;
    // row is a reference to the main cursor. Each NextRecord advances it, so reads from row always
    // see the current process.
    Cursor &row = run.OpenMainQuery(kProcesses, f);
    while (run.NextRecord()) {
        const QString process = row[f.key].text();
        // The limit is checked before SetOrganCode, so a skipped process never sets the organ
        // code.
        if (!AboveLimit(run, row, f, process))
            continue;
        const ProcessHead head{run.SetOrganCode(row[f.organ]), row[f.unit].text(), row[f.exercise].text(),
                               row[f.process].text(), row[f.type].text()};
        // A missing opening date is logged, and record 10 is still written with the date field
        // empty.
        const QString opened = DateDigits(row[f.opened].toDate());
        if (opened.isEmpty())
            run.LogProblem(QStringLiteral("DATA DA ABERTURA DOS ENVELOPES DA LICITAÇÃO"), kNotInformed,
                           kProcessResolution + process);
        // Chosen from the same type text as the limit: '1' cites art. 24, every other type cites
        // art. 25.
        const QString legalBasis = head.type == QStringLiteral("1") ? QStringLiteral("Conforme Lei 8.666/93, art. 24")
                                                                    : QStringLiteral("Conforme Lei 8.666/93, art. 25");
        // The object is trimmed to 250 characters and the publication vehicle to 50. The
        // ratification date is written as digits without a check.
        run.WriteRecordLine(Record{QStringLiteral("10"), head.organ, head.unit, head.exercise, head.process, head.type,
                                   opened, row[f.nature].text(), TrimmedText(row[f.object].text(), 250), legalBasis,
                                   QStringLiteral("Mais indicado, nas referências"),
                                   DateDigits(row[f.ratified].toDate()), TrimmedText(row[f.vehicle].text(), 50)});
        // Records go out in the order 10, 11, 12, 13, 14 for each process, so every process's
        // detail lines follow its header.
        WriteSigner(run, head, row, f, address, process);
        WriteItems(run, head, items.value(process), process);
        WriteAllocations(run, head, allocations.value(process), process);
        WriteSuppliers(run, head, suppliers.value(process), process);
    }
    // Called after the last process, including when no process passed its limit.
    run.EndFile();
}

} // namespace sicom
