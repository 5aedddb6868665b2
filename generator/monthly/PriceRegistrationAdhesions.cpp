// Price-registration adhesions (REGADESAO): the entity's price-registration
// processes of the month, each item followed by its own winners.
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

// The entity's price-registration processes of the month; the unit is that of
// the cost centre of the process's first item.
const QString kProcessesOfTheMonth = QStringLiteral(
    "a.REGISTROPRECO = 'S' AND a.EMPRESA = :entity AND a.ANO = :year AND %1")
                                         .arg(InReferenceMonth(QStringLiteral("a.DATAE")));

// Selects one row per process by joining CADPROLIC only on ITEM = 1. Because every join is a LEFT
// join, a process with no item 1, no cost centre or no entity row still comes out, with UNIDADE
// and the entity columns null. A null part makes the whole SQL concatenation null. UNIDADE joins
// the cost centre's ORGAO, its UNIDADE and the second character of PODER. NROPROCLICIT is the
// first four characters of NUMLIC.
const QString kProcesses = QStringLiteral(R"(SELECT a.NUMLIC, d.CODAUDESP AS ORGAO,
       c.ORGAO || c.UNIDADE || SUBSTRING(c.PODER FROM 2 FOR 1) AS UNIDADE,
       a.NUMERO, a.DATAE, a.ANO, SUBSTRING(a.NUMLIC FROM 1 FOR 4) AS NROPROCLICIT, a.MODLIC,
       a.DTENV, a.DISCR10, a.DTPUB, a.DISCR,
       d.ENDERECO, d.FONE, d.BAIRRO, d.CEP, d.EMAIL_EMPRESA
FROM CADLIC a
LEFT JOIN CADPROLIC b ON b.NUMLIC = a.NUMLIC AND b.ITEM = 1
LEFT JOIN CENTROCUSTO c ON c.CODCCUSTO = b.CODCCUSTO
LEFT JOIN TABEMPRESA d ON d.EMPRESA = c.EMPRESA
WHERE %1
ORDER BY a.NUMLIC)")
                                    .arg(kProcessesOfTheMonth);

// Each Field is tied to a column name or alias of kProcesses, so renaming a column in the SQL
// means renaming it here as well.
struct ProcessFields : Fields {
    Field key{this, "NUMLIC"};
    Field organ{this, "ORGAO"};
    Field unit{this, "UNIDADE"};
    Field number{this, "NUMERO"};
    Field edital{this, "DATAE"};
    Field exercise{this, "ANO"};
    Field process{this, "NROPROCLICIT"};
    Field modality{this, "MODLIC"};
    Field minutes{this, "DTENV"};
    Field validity{this, "DISCR10"};
    Field published{this, "DTPUB"};
    Field object{this, "DISCR"};
    Field street{this, "ENDERECO"};
    Field phone{this, "FONE"};
    Field district{this, "BAIRRO"};
    Field cep{this, "CEP"};
    Field email{this, "EMAIL_EMPRESA"};
};

// The committees of the month's processes; a process takes its first row.
const QString kCommittees = QStringLiteral(R"(SELECT lc.NUMLIC, cm.PORTARIA, m.CPF, m.NOME
FROM LICITCOMISS lc
JOIN CADLIC a ON a.NUMLIC = lc.NUMLIC
JOIN COMISSAO cm ON cm.CODCOMISS = lc.CODCOMISS
LEFT JOIN MEMBROS m ON m.CODCOMISS = cm.CODCOMISS
WHERE %1
ORDER BY lc.NUMLIC, cm.CODCOMISS, m.CODIGO)")
                                     .arg(kProcessesOfTheMonth);

// Rows come ordered by process, then committee code, then member code, and AcompMens_REGADESAO
// keeps only the first row of each process. A process with several committees therefore takes the
// first committee and its first member. A committee with no members still gives a row, with CPF
// and NOME null.
struct CommitteeFields : Fields {
    Field process{this, "NUMLIC"};
    Field act{this, "PORTARIA"};
    Field cpf{this, "CPF"};
    Field name{this, "NOME"};
};

// managingBody holds a whole sentence built around the committee's PORTARIA, not a name. cpf holds
// digits only, and name is cut to 100 characters.
struct Committee {
    QString managingBody;
    QString cpf;
    QString name;
};

// Reads the REGPRECO rows of the month's processes, ordered by process and item, so each process's
// group keeps its items in item order. A product missing from CADEST leaves the description and
// measure null.
const QString kItems = QStringLiteral(R"(SELECT r.NUMLIC, r.ITEM, r.DTPRAZO, r.VAUN1, r.QUAN1, e.DISC1, e.UNID1
FROM REGPRECO r
JOIN CADLIC a ON a.NUMLIC = r.NUMLIC
LEFT JOIN CADEST e ON e.CADPRO = r.CADPRO
WHERE %1
ORDER BY r.NUMLIC, r.ITEM)")
                                .arg(kProcessesOfTheMonth);

struct ItemFields : Fields {
    Field process{this, "NUMLIC"};
    Field item{this, "ITEM"};
    Field quoted{this, "DTPRAZO"};
    Field price{this, "VAUN1"};
    Field quantity{this, "QUAN1"};
    Field description{this, "DISC1"};
    Field measure{this, "UNID1"};
};

// Every member is already formatted text. The quotation date is date digits, price and quantity
// are four-decimal digits, and description and measure are cut to 50.
struct Item {
    QString item;
    QString quotationDate;
    QString description;
    QString measure;
    QString price;
    QString quantity;
};

// The winners of the month's processes, by process and item.
const QString kWinners = QStringLiteral(R"(SELECT %1 AS PROCESSITEM, p.VAUN1, p.QUAN1, f.INSMF, f.NOME
FROM CADPRO p
JOIN CADLIC a ON a.NUMLIC = p.NUMLIC
LEFT JOIN DESFOR f ON f.CODIF = p.CODIF
WHERE p.SUBEM = 1 AND %2
ORDER BY p.NUMLIC, p.ITEM, p.CODIF)")
                                  .arg(ProcessItemKeySql(QStringLiteral("p.NUMLIC"), QStringLiteral("p.ITEM")),
                                       kProcessesOfTheMonth);

// PROCESSITEM is built in SQL by ProcessItemKeySql, so winners group under the same string that
// ProcessItemKey builds in WriteItems. Only CADPRO rows with SUBEM = 1 are read as winners.
struct WinnerFields : Fields {
    Field processItem{this, "PROCESSITEM"};
    Field price{this, "VAUN1"};
    Field quantity{this, "QUAN1"};
    Field document{this, "INSMF"};
    Field name{this, "NOME"};
};

struct Winner {
    QString price;
    QString quantity;
    QString document;
    QString name;
};

const QString kNotInformed = QStringLiteral("NÃO INFORMADO.");
// Each resolution text ends in "Nro: " and gets the process key (NUMLIC) appended where it is
// logged.
const QString kCommitteeResolution =
    QStringLiteral("VERIFICAR EM: MÓDULO COMPRAS - LICITAÇÃO - CADASTRO DE COMISSÃO/PORTARIA. LICITAÇÃO Nro: ");
const QString kProcessResolution = QStringLiteral("VERIFICAR EM: MÓDULO COMPRAS - LICITAÇÃO - MANUTENÇÃO. LICITAÇÃO Nro: ");
const QString kEntityResolution = QStringLiteral("VERIFICAR EM: MÓDULO TCE MG - CONFIGURAÇÃO - ENTIDADE. LICITAÇÃO Nro: ");
const QString kWinnerResolution =
    QStringLiteral("VERIFICAR EM: MÓDULO COMPRAS - LICITAÇÃO - MANUTENÇÃO    . LICITAÇÃO Nro: ");
const QString kSupplierResolution =
    QStringLiteral("VERIFICAR EM: MÓDULO CONTAS - CADASTRO AUXILIARES - FORNECEDORES. LICITAÇÃO Nro: ");

// The test is case-sensitive and checks "CON" before "P". For example, "CONX" gives "1", "PX"
// gives "2", and "con" or a blank text gives an empty code, which the modality check in
// AcompMens_REGADESAO logs as not informed.
QString ModalityCode(const QString &modlic)
{
    if (modlic.left(3) == QStringLiteral("CON"))
        return QStringLiteral("1");
    if (modlic.left(1) == QStringLiteral("P"))
        return QStringLiteral("2");
    return QString();
}

// The fields every detail line of a process repeats: organ, unit, number, edital date.
struct ProcessHead {
    // Built once per process in AcompMens_REGADESAO and passed down through WriteItems to
    // WriteWinners, so records 11 and 12 repeat the same four values as the process's record 10.
    QString organ;
    QString unit;
    QString number;
    QString edital;
};

// Writes one record 12 per winner of the item. With no winners, it logs a problem and writes
// nothing. Problems are only logged: a winner with missing or invalid fields is still written.
void WriteWinners(GenerationRun &run, const ProcessHead &head, const Item &item, const QList<Winner> &winners,
                  const QString &process)
{
    if (winners.isEmpty())
        run.LogProblem(QStringLiteral("VENCEDOR DO ÍTEM %1 DA LICITAÇÃO").arg(item.item), kNotInformed,
                       kProcessResolution + process);
    for (const Winner &w : winners) {
        // The type is "1" or "2" only for a valid CPF or CNPJ. An invalid document still goes into
        // the record, with an empty type.
        const QString type = DocumentTypeOf(w.document);
        // Keeps blank and invalid documents apart. A filled but invalid document is logged as
        // invalid here, and an empty one is logged as not informed further down, so each case logs
        // only once.
        if (!w.document.isEmpty() && type.isEmpty())
            run.LogProblem(QStringLiteral("DOCUMENTO DO VENCEDOR DA LICITAÇÃO: ") + w.name,
                           QStringLiteral("CPF/CNPJ Inválido !"), kSupplierResolution + process);
        run.LogFailedChecks({{w.price.isEmpty(), QStringLiteral("PREÇO UNITÁRIO DO ÍTEM DA LICITAÇÃO")},
                             {w.quantity.isEmpty(), QStringLiteral("QUANTIDADE LICITADA DO ÍTEM DA LICITAÇÃO")},
                             {w.quantity.isEmpty(), QStringLiteral("QUANTIDADE ADERIDA DO ÍTEM DA LICITAÇÃO")},
                             {IsBlank(w.name), QStringLiteral("NOME DO VENCEDOR DA LICITAÇÃO")}},
                            kNotInformed, kWinnerResolution + process);
        if (w.document.isEmpty())
            run.LogProblem(QStringLiteral("DOCUMENTO DO VENCEDOR DA LICITAÇÃO"), kNotInformed, kProcessResolution + process);
        // The same quantity is both the one bid and the one adhered to.
        run.WriteRecordLine(Record{QStringLiteral("12"), head.organ, head.unit, head.number, head.edital, QString(),
                                   item.item, item.description, w.price, w.quantity, w.quantity, item.measure, w.name,
                                   type, w.document});
    }
}

// For each item, writes its record 11 followed at once by its winners' records 12. The file
// therefore runs 11, 12, 12, 11, 12, and so on, in the order of the item list.
void WriteItems(GenerationRun &run, const ProcessHead &head, const QList<Item> &items,
                const QHash<QString, QList<Winner>> &winners, const QString &process)
{
    // A process or an item without its detail rows is said, not left out silently.
    if (items.isEmpty())
        run.LogProblem(QStringLiteral("ITENS DA LICITAÇÃO"), kNotInformed, kProcessResolution + process);
    for (const Item &item : items) {
        run.LogFailedChecks({{IsBlank(item.item), QStringLiteral("ÍTEM DA LICITAÇÃO")},
                             {item.quotationDate.isEmpty(), QStringLiteral("DATA DE COTAÇÃO DO ÍTEM DA LICITAÇÃO")},
                             {IsBlank(item.description), QStringLiteral("DESCRIÇÃO DO ÍTEM DA LICITAÇÃO")},
                             {item.price.isEmpty(), QStringLiteral("VALOR DE COTAÇÃO UNITÁRIO DO ÍTEM DA LICITAÇÃO")},
                             {item.quantity.isEmpty(), QStringLiteral("QUANTIDADE DO ÍTEM DA LICITAÇÃO")},
                             {IsBlank(item.measure), QStringLiteral("UNIDADE DE MEDIDA DO ÍTEM DA LICITAÇÃO")}},
                            kNotInformed, kProcessResolution + process);
        run.WriteRecordLine(Record{QStringLiteral("11"), head.organ, head.unit, head.number, head.edital, QString(),
                                   item.item, item.quotationDate, item.description, item.price, item.quantity,
                                   item.measure});
        // The key must equal the PROCESSITEM text of kWinners. For example, process "12" and item
        // "4" give "12|4". An item with no winners gets an empty list from value() and is logged
        // in WriteWinners.
        WriteWinners(run, head, item, winners.value(ProcessItemKey(process, item.item)), process);
    }
}

} // namespace

// Loads the committees, items and winners into memory first. Then it walks the main processes
// query, writing for each process a record 10 followed by its items and winners.
void AcompMens_REGADESAO(GenerationRun &run)
{
    // A false BeginFile skips the whole file, and no query is opened.
    if (!run.BeginFile(QStringLiteral("5.15")))
        return;

    CommitteeFields c;
    QHash<QString, Committee> committees;
    Cursor committeeRows = run.OpenQuery(kCommittees, c);
    while (committeeRows.next()) {
        const QString process = committeeRows[c.process].text();
        // Only the first row of a process is stored; later rows of the same process are ignored.
        if (!committees.contains(process))
            committees.insert(process, Committee{QStringLiteral("COMISSÃO DE LICITAÇÃO CONFORME PORTARIA: '")
                                                     + committeeRows[c.act].text() + u'\'',
                                                 OnlyDigits(committeeRows[c.cpf].text()),
                                                 TrimmedText(committeeRows[c.name].text(), 100)});
    }
    ItemFields i;
    // GroupRows keys each row by its process column. A process without registered prices has no
    // key, and items.value(process) later yields an empty list.
    const auto items = GroupRows<Item>(run.OpenQuery(kItems, i), i.process, [&](const Cursor &row) {
        return Item{row[i.item].text(), DateDigits(row[i.quoted].toDate()), TrimmedText(row[i.description].text(), 50),
                    TrimmedText(row[i.measure].text(), 50), FourDecimalDigits(row[i.price]),
                    FourDecimalDigits(row[i.quantity])};
    });
    WinnerFields w;
    const auto winners = GroupRows<Winner>(run.OpenQuery(kWinners, w), w.processItem, [&](const Cursor &row) {
        return Winner{FourDecimalDigits(row[w.price]), FourDecimalDigits(row[w.quantity]),
                      OnlyDigits(row[w.document].text()), TrimmedText(row[w.name].text(), 100)};
    });

    ProcessFields f;
    // The main query is opened last. row refers to its cursor, which NextRecord moves, so every
    // read below sees the current process.
    Cursor &row = run.OpenMainQuery(kProcesses, f);
    while (run.NextRecord()) {
        const QString process = row[f.key].text();
        // The organ is the value SetOrganCode returns for the row's ORGAO, which is null when the
        // cost centre or entity join found nothing.
        const ProcessHead head{run.SetOrganCode(row[f.organ]), row[f.unit].text(), row[f.number].text(),
                               DateDigits(row[f.edital].toDate())};
        const QString exercise = row[f.exercise].text();
        const QString processNumber = row[f.process].text();
        const QString modality = ModalityCode(row[f.modality].text());
        const QString minutes = DateDigits(row[f.minutes].toDate());
        // Validity is the digits of the free text DISCR10, not a converted date. A text with no
        // digits gives an empty value, which is logged.
        const QString validity = OnlyDigits(row[f.validity].text());
        const QString published = DateDigits(row[f.published].toDate());
        const QString object = TrimmedText(row[f.object].text(), 250);
        const QString street = TrimmedText(row[f.street].text(), FieldLength::Address);
        const QString district = TrimmedText(row[f.district].text(), FieldLength::District);
        const QString cep = OnlyDigits(row[f.cep].text());
        const QString phone = OnlyDigits(row[f.phone].text());
        const QString email = TrimmedText(row[f.email].text(), FieldLength::Email);
        // A process with no committee row gets a default Committee with every field empty, so all
        // three committee checks below fail and are logged.
        const Committee committee = committees.value(process);

        run.LogFailedChecks({{IsBlank(committee.managingBody), QStringLiteral("NOME DO ORGÃO GERENCIADOR DA LICITAÇÃO")},
                             {IsBlank(committee.cpf), QStringLiteral("CPF DO RESPONSÁVEL DA LICITAÇÃO")},
                             {IsBlank(committee.name), QStringLiteral("NOME DO RESPONSÁVEL DA LICITAÇÃO")}},
                            kNotInformed, kCommitteeResolution + process);
        run.LogFailedChecks({{IsBlank(exercise), QStringLiteral("EXERCÍCIO DA LICITAÇÃO")},
                             {IsBlank(processNumber), QStringLiteral("NÚMERO DO PROCESSO LICITATÓRIO")},
                             {modality.isEmpty(), QStringLiteral("CÓDIGO DA MODALIDADE DA LICITAÇÃO")},
                             {IsBlank(head.number), QStringLiteral("NÚMERO DA MODALIDADE DA LICITAÇÃO")},
                             {minutes.isEmpty(), QStringLiteral("DATA DA ATA DE REGISTRO DE PREÇO ")},
                             {validity.isEmpty(), QStringLiteral("DATA DE VALIDADE DA LICITAÇÃO")},
                             {published.isEmpty(), QStringLiteral("DATA DE PUBLICAÇÃO DA LICITAÇÃO")},
                             {object.isEmpty(), QStringLiteral("OBJETO DA LICITAÇÃO")}},
                            kNotInformed, kProcessResolution + process);
        // The entity's address fields are the same for every process, but they are checked and
        // logged per process, because each problem names the process number.
        run.LogFailedChecks({{street.isEmpty(), QStringLiteral("LOGRADOURO DA ENTIDADE")},
                             {district.isEmpty(), QStringLiteral("BAIRRO DA ENTIDADE")},
                             {cep.isEmpty(), QStringLiteral("CEP DA ENTIDADE")},
                             {phone.isEmpty(), QStringLiteral("TELEFONE DA ENTIDADE")},
                             {email.isEmpty(), QStringLiteral("EMAIL DA ENTIDADE")}},
                            kNotInformed, kEntityResolution + process);
        // A process without a first item or cost centre has no unit (nor organ).
        if (IsBlank(head.unit))
            run.LogProblem(QStringLiteral("UNIDADE (CENTRO DE CUSTO DO ÍTEM 1) DA LICITAÇÃO"), kNotInformed,
                           kProcessResolution + process);

        // head.number is written twice, once after the modality code. The values "1", "MG" and "2"
        // are fixed for every process.
        run.WriteRecordLine(Record{QStringLiteral("10"), head.organ, head.unit, head.number, head.edital,
                                   committee.managingBody, exercise, processNumber, modality, head.number, minutes,
                                   validity, QStringLiteral("1"), published, object, committee.cpf, committee.name,
                                   street, district, run.context().MunicipalityCode, QStringLiteral("MG"), cep, phone,
                                   email, QStringLiteral("2")});
        // A process missing from items gets an empty list, which WriteItems logs as missing items.
        WriteItems(run, head, items.value(process), winners, process);
    }
    // EndFile runs only after every process has written its record 10 and its items and winners.
    run.EndFile();
}

} // namespace sicom
