// Payments (OPS): the budget payment orders of the month (record 10, the order;
// 11, the commitment and liquidation it pays), with the bank documents that settled
// them (12), the retentions withheld (13) and the advance values deducted (14).
#include "generator/monthly/MonthlyGenerators.h"

#include "data/Helpers.h"
#include "generator/FieldLengths.h"
#include "generator/GenerationRun.h"
#include "generator/GroupedRows.h"
#include "generator/SqlFragments.h"
#include "generator/monthly/BankAccountNumbers.h"
#include "generator/monthly/ExpenseSql.h"

#include <QHash>
#include <QList>
#include <QSet>

namespace sicom {

namespace {

// One row per order, date, commitment and the liquidation the order's item paid.
// Payments from cash accounts and items outside the budget are left out.
const QString kPayments = QStringLiteral(
    "SELECT RP.ORDPG AS CODREDUZIDOOP, %1 AS TIPOOP, "
    "       RP.ORDPGSEQ AS NROOP, RP.DTLAN AS DTEMISSAOOP, TE.CODAUDESP AS CODIGOORGAO, "
    "       %2 AS CODUNIDADESUB, "
    "       RP.NEMPG AS NROEMPENHO, DP.DATAE AS DTEMPENHO, V.NUMSUB AS NROLIQUIDACAO, V.DATAE AS DTLIQUIDACAO, "
    "       SUBSTRING(TC.COD_TCE FROM 1 FOR 6) AS ELEMENTODESPESA, FC.FONCODIGOTCE AS CODFONTRECURSOS, "
    "       CASE DF.CODTIP WHEN '01' THEN '2' WHEN '02' THEN '1' ELSE ' ' END AS TIPODOCUMENTOCREDOR, "
    "       DF.INSMF AS NRODOCUMENTO, DF.NOME AS NOMECREDOR, "
    "       SUBSTRING(COALESCE(OP.PRODU, DP.PRODU) FROM 1 FOR 200) AS ESPECIFICACAOOP, "
    "       TE.NOME_TESOU AS NOMERESPPGTO, TE.CPF_TESOU AS CPFRESPPGTO, DP.FICHA, "
    "       SUM(RP.VALOR) AS VLOP "
    "FROM RATEIO_PAGAMENTO RP "
    "LEFT JOIN DESPES DP ON DP.PKEMP = RP.PKEMP AND DP.NEMPG = RP.NEMPG "
    "LEFT JOIN DESDIS DD ON DD.FICHA = DP.FICHA "
    "LEFT JOIN TABEMPRESA TE ON TE.EMPRESA = RP.EMPRESA "
    // the item the order paid gives the liquidation: only that one
    "LEFT JOIN DESSUB DS ON DS.PKEMP = RP.PKEMP AND DS.NUMSUB = RP.NUMSUB "
    "LEFT JOIN VIEWLIQ V ON V.PKEMP = DS.PKEMP AND V.NUMSUB = DS.NUMLIQ "
    "LEFT JOIN TABCATEC TC ON TC.CATEGORIA = DP.CATEGORIA AND TC.GRUPO = DP.GRUPO "
    "     AND TC.MODALIDADE = DP.MODALIDADE AND TC.ELEMENTO = DP.ELEMENTO AND TC.DESDOBRO = DP.DESDOBRO "
    "%3 "
    "LEFT JOIN DESFOR DF ON DF.CODIF = DP.CODIF "
    "LEFT JOIN ORDPAG OP ON OP.ORDPG = RP.ORDPG "
    "LEFT JOIN DESCON DC ON DC.CONTA = RP.CONTA "
    "WHERE RP.VALOR > 0 AND OP.COMP = 'S' AND RP.EMPRESA = :entity AND DD.EXTRA = 'N' "
    "  AND DC.BALCO NOT LIKE '3111%' AND %4 "
    // grouped in the order of the rows: one sort does both
    "GROUP BY 7, 8, 9, 10, 1, 4, 2, 3, 5, 6, 11, 12, 13, 14, 15, 16, 17, 18, 19 "
    "ORDER BY 7, 8, 9, 10, 1, 4")
                                .arg(PaymentKindSql(QStringLiteral("DP"), QStringLiteral("DD")),
                                     UnitCodeSql(QStringLiteral("DD")),
                                     ResourceSourceJoin(QStringLiteral("FC"), QStringLiteral("DD"), QStringLiteral("DP")),
                                     InReferenceMonth(QStringLiteral("RP.DTLAN")));

// Aliases of kPayments, read by name. FICHA is kept only for its first character.
struct PaymentFields : Fields {
    Field order{this, "CODREDUZIDOOP"};
    // TIPOOP comes from PaymentKindSql. Values "1" and "2" enable the creditor document check, and
    // "5" makes record 11 repeat organ and unit.
    Field orderType{this, "TIPOOP"};
    Field orderNumber{this, "NROOP"};
    Field orderDate{this, "DTEMISSAOOP"};
    // The paying entity's CODAUDESP, passed to SetOrganCode on every row.
    Field organ{this, "CODIGOORGAO"};
    Field unit{this, "CODUNIDADESUB"};
    Field commitment{this, "NROEMPENHO"};
    Field commitmentDate{this, "DTEMPENHO"};
    Field liquidation{this, "NROLIQUIDACAO"};
    Field liquidationDate{this, "DTLIQUIDACAO"};
    // The first six characters of COD_TCE. CheckPayment compares only the first two with "31".
    Field element{this, "ELEMENTODESPESA"};
    Field source{this, "CODFONTRECURSOS"};
    // '2' when CODTIP is '01', '1' when it is '02', otherwise a single space.
    Field creditorDocumentType{this, "TIPODOCUMENTOCREDOR"};
    Field creditorDocument{this, "NRODOCUMENTO"};
    Field creditorName{this, "NOMECREDOR"};
    Field specification{this, "ESPECIFICACAOOP"};
    Field treasurerName{this, "NOMERESPPGTO"};
    Field treasurerCpf{this, "CPFRESPPGTO"};
    Field ficha{this, "FICHA"};
    // SUM over the RATEIO_PAGAMENTO rows of one group, so split lines of the same order,
    // commitment and liquidation make one value.
    Field value{this, "VLOP"};
};

// The bank documents of the orders paid in the month.
const QString kDocuments = QStringLiteral(
    "SELECT RP.ORDPG AS CODREDUZIDOOP2, "
    "       CASE RP.TIPODOCFINAN WHEN 2 THEN '01' WHEN 6 THEN '02' WHEN 5 THEN '03' ELSE '99' END "
    "           AS TIPODOCUMENTOOP, "
    "       RP.CHEQN AS NRODOCUMENTO2, DC.BANCO, DC.AGENCIA, DC.CONTAC AS CONTACORRENTE, RP.DTLAN AS DTEMISSAO, "
    "       SUM(RP.VALOR) AS VLDOCUMENTO "
    "FROM RATEIO_PAGAMENTO RP "
    "LEFT JOIN DESPES DP ON DP.PKEMP = RP.PKEMP AND DP.NEMPG = RP.NEMPG "
    "LEFT JOIN DESDIS DD ON DD.FICHA = DP.FICHA "
    "LEFT JOIN DESCON DC ON DC.CONTA = RP.CONTA "
    "LEFT JOIN ORDPAG OP ON OP.ORDPG = RP.ORDPG "
    "WHERE RP.VALOR > 0 AND OP.COMP = 'S' AND DC.BALCO NOT LIKE '3111%' AND DD.EXTRA = 'N' "
    "  AND RP.EMPRESA = :entity AND %1 "
    "GROUP BY 1, 2, 3, 4, 5, 6, 7 "
    "ORDER BY 1, 7, 2, 3").arg(InReferenceMonth(QStringLiteral("RP.DTLAN")));

// The order column is aliased CODREDUZIDOOP2, apart from the main query's CODREDUZIDOOP, and is
// the key the documents are grouped by.
struct DocumentFields : Fields {
    Field order{this, "CODREDUZIDOOP2"};
    // '01' for TIPODOCFINAN 2, '02' for 6, '03' for 5, '99' for anything else. '99' makes
    // WriteDocument blank the bank fields.
    Field type{this, "TIPODOCUMENTOOP"};
    Field number{this, "NRODOCUMENTO2"};
    Field bank{this, "BANCO"};
    Field agency{this, "AGENCIA"};
    Field account{this, "CONTACORRENTE"};
    Field date{this, "DTEMISSAO"};
    // Summed per order, type, number, bank, agency, account and date.
    Field value{this, "VLDOCUMENTO"};
};

// The month's items (commitment and number) paid by an order from a bank account,
// each once: an order settled by two documents would otherwise count each
// retention twice.
const QString kItemsPaidInTheMonth = QStringLiteral(
    "SELECT DISTINCT RP.ORDPG, RP.PKEMP, RP.NUMSUB FROM RATEIO_PAGAMENTO RP "
    "LEFT JOIN DESCON DC ON DC.CONTA = RP.CONTA "
    "WHERE DC.BALCO NOT LIKE '3111%' AND RP.EMPRESA = :entity AND %1").arg(InReferenceMonth(QStringLiteral("RP.DTLAN")));

// Retentions withheld from the items the orders paid.
const QString kRetentions = QStringLiteral(
    "SELECT SO.ORDPG AS CODREDUZIDO3, "
    "       CASE WHEN RD.EXTRA = 'S' AND RD.SUBTIPO_TCE = '001' THEN '0001' "
    "            WHEN RD.COD_TCE LIKE '7%' OR (RD.EXTRA = 'S' AND RD.SUBTIPO_TCE = '002') THEN '0002' "
    "            WHEN RD.COD_TCE LIKE '1112043%' OR (RD.EXTRA = 'S' AND RD.SUBTIPO_TCE = '003') THEN '0003' "
    "            WHEN RD.COD_TCE LIKE '111305%' OR (RD.EXTRA = 'S' AND RD.SUBTIPO_TCE = '004') THEN '0004' "
    "            ELSE DD.SUBTIPO_TCE END AS TIPORETENCAO, "
    "       CASE WHEN (RD.EXTRA = 'S' AND RD.SUBTIPO_TCE IN ('001', '002', '003', '004')) "
    "              OR RD.COD_TCE LIKE '7%' OR RD.COD_TCE LIKE '1112043%' OR RD.COD_TCE LIKE '111305%' THEN ' ' "
    "            ELSE DD.DESC_SUBTIPO_TCE END AS DESCRICAORETENCAO, "
    "       SUM(DS.VALOR) AS VLRENTENCAO "
    // read from the month's payments: walking every retention of the year for
    // each payment made the database read the whole table
    "FROM (%1) PAID "
    "JOIN SUBORD SO ON SO.ORDPG = PAID.ORDPG AND SO.PKEMP = PAID.PKEMP AND SO.NUMSUB = PAID.NUMSUB "
    "JOIN DESCSUB DS ON DS.PKEMP = SO.PKEMP AND DS.NUMSUB = SO.NUMSUB "
    "LEFT JOIN DESPES DP ON DP.PKEMP = SO.PKEMP "
    "LEFT JOIN DESDIS DD ON DD.FICHA = DP.FICHA "
    "LEFT JOIN RECDIS RD ON RD.FICHA = DS.FICHA "
    "WHERE DS.VALOR > 0 AND DS.COMP = 'S' AND DD.EXTRA = 'N' "
    "GROUP BY 1, 2, 3 "
    "ORDER BY 1, 2, 3")
                                  .arg(kItemsPaidInTheMonth);

// Values deducted from the personnel items dated in the month.
const QString kAdvanceValues = QStringLiteral(
    "SELECT SO.ORDPG AS CODREDUZIDOOP4, RD.SUBTIPO3_TCE AS TIPOVLANTECIPADO, "
    "       RD.DESC_SUBTIPO3_TCE AS DESCRICAOVLANTECIPADO, DC.VALOR AS VLANTECIPADO "
    "FROM DESCSUB DC "
    "JOIN DESSUB DS ON DS.PKEMP = DC.PKEMP AND DS.NUMSUB = DC.NUMSUB "
    "JOIN SUBORD SO ON SO.PKEMP = DS.PKEMP AND SO.NUMSUB = DS.NUMSUB "
    "LEFT JOIN DESPES DP ON DP.PKEMP = DS.PKEMP "
    "LEFT JOIN DESDIS DD ON DD.FICHA = DP.FICHA "
    "LEFT JOIN ORDPAG OP ON OP.ORDPG = SO.ORDPG "
    "LEFT JOIN RECDIS RD ON RD.FICHA = DC.FICHA "
    "WHERE DS.VADEM > 0 AND OP.COMP = 'S' AND DP.CATEC LIKE '3.1.%' AND DD.EXTRA = 'N' "
    // paid by its order from a bank account, whenever
    "  AND EXISTS (SELECT 1 FROM RATEIO_PAGAMENTO RP LEFT JOIN DESCON DN ON DN.CONTA = RP.CONTA "
    "              WHERE RP.ORDPG = SO.ORDPG AND RP.PKEMP = SO.PKEMP AND RP.NUMSUB = SO.NUMSUB "
    "                AND DN.BALCO NOT LIKE '3111%') "
    "  AND DD.EMPRESA = :entity AND %1 "
    "ORDER BY 1, 2, 3, 4")
                                     .arg(InReferenceMonth(QStringLiteral("DS.DATAE")));

// Retentions and advance values are read alike.
struct DeductionFields : Fields {
    // Takes the column names as arguments, so one struct reads both kRetentions and
    // kAdvanceValues, whose aliases differ. The initialiser list follows the declaration order.
    DeductionFields(const char *order, const char *type, const char *description, const char *value)
        : order(this, order), type(this, type), description(this, description), value(this, value)
    {
    }
    Field order;
    Field type;
    Field description;
    Field value;
};

// ---------------------------------------------------------------- detail rows by order

struct Document {
    // Compared with the payment's order date, so each document is written only after the first
    // record 11 of its own date.
    QDate date;
    QString type; // TIPODOCUMENTOOP
    QString number;
    QString bank;
    QString agency;
    QString account;
    Decimal value;
};

struct Deduction { // a retention (13) or an advance value (14)
    // TIPORETENCAO for a retention, TIPOVLANTECIPADO for an advance value.
    QString type;
    QString description;
    Decimal value;
};

using DeductionsByOrder = QHash<QString, QList<Deduction>>;

// Reads the whole document query into memory, keyed by order code through f.order. The lambda
// turns each row into a Document.
QHash<QString, QList<Document>> ReadDocuments(GenerationRun &run)
{
    DocumentFields f;
    // The lambda captures f by reference. This holds because it runs only inside this call, while
    // f is still alive.
    return GroupRows<Document>(run.OpenQuery(kDocuments, f), f.order, [&](const Cursor &row) {
        return Document{row[f.date].toDate(), row[f.type].text(),    row[f.number].text(), row[f.bank].text(),
                        row[f.agency].text(), row[f.account].text(), row[f.value].toDecimal()};
    });
}

// Takes f by rvalue so the caller can pass a braced list of four column names. f lives until the
// call returns, which covers its use by GroupRows.
DeductionsByOrder ReadDeductions(GenerationRun &run, const QString &statement, DeductionFields &&f)
{
    return GroupRows<Deduction>(run.OpenQuery(statement, f), f.order, [&](const Cursor &row) {
        return Deduction{row[f.type].text(), row[f.description].text(), row[f.value].toDecimal()};
    });
}

// ---------------------------------------------------------------- records

struct Payment {
    QString order;          // CODREDUZIDOOP
    QString orderType;      // TIPOOP
    QString orderNumber;    // NROOP
    // Part of the key that stops documents of one order and date being written twice.
    QDate orderDate;
    QString unit;           // CODUNIDADESUB
    QString commitment;     // NROEMPENHO
    // Kept as a Value: its text() goes into the missing-document message and toDate() into record
    // 11.
    Value commitmentDate;
    QString liquidation;
    QDate liquidationDate;
    QString element;        // ELEMENTODESPESA
    QString source;         // CODFONTRECURSOS
    QString creditorDocumentType;
    QString creditorDocument; // digits
    QString creditorName;
    QString specification;
    QString treasurerName;
    QString treasurerCpf;
    // A FICHA starting with 7, 8 or 9 excuses an empty resource source in CheckPayment.
    QString fichaFirstCharacter;
    Decimal value;
};

// Copies one main-query row into a Payment, so the checks and writers need no cursor. The creditor
// document and treasurer CPF keep only their digits.
Payment ReadPayment(const Cursor &row, const PaymentFields &f)
{
    Payment p;
    p.order = row[f.order].text();
    p.orderType = row[f.orderType].text();
    p.orderNumber = row[f.orderNumber].text();
    p.orderDate = row[f.orderDate].toDate();
    p.unit = row[f.unit].text();
    p.commitment = row[f.commitment].text();
    p.commitmentDate = row[f.commitmentDate];
    p.liquidation = row[f.liquidation].text();
    p.liquidationDate = row[f.liquidationDate].toDate();
    p.element = row[f.element].text();
    p.source = row[f.source].text();
    p.creditorDocumentType = row[f.creditorDocumentType].text();
    p.creditorDocument = OnlyDigits(row[f.creditorDocument].text());
    p.creditorName = row[f.creditorName].text();
    p.specification = row[f.specification].text();
    p.treasurerName = row[f.treasurerName].text();
    p.treasurerCpf = OnlyDigits(row[f.treasurerCpf].text());
    // An empty FICHA gives an empty first character. That is not in noSourceNeeded, so an empty
    // source is still reported.
    p.fichaFirstCharacter = row[f.ficha].text().left(1);
    p.value = row[f.value].toDecimal();
    return p;
}

// Only logs problems; the payment lines are written whatever these checks find.
void CheckPayment(GenerationRun &run, const Payment &p)
{
    const bool budgetOrDebt = p.orderType == QStringLiteral("1") || p.orderType == QStringLiteral("2");
    // Applies only to types 1 and 2 outside element group "31". For example, element "319011" with
    // no CPF or CNPJ logs nothing.
    if (budgetOrDebt && p.creditorDocument.isEmpty() && p.element.left(2) != QStringLiteral("31"))
        run.LogProblem(QStringLiteral("FORNCEDOR: ") + p.creditorName + QStringLiteral(" DO EMPENHO: ") + p.commitment
                           + QStringLiteral(" DE ") + p.commitmentDate.text(),
                       QStringLiteral("NÃO ESTÁ DEFINIDO COM CPF OU CNPJ."),
                       QStringLiteral("VERIFICAR EM: MÓDULO CONTAS - DESPESA - EMPENHO."));
    // Built once, on the first call.
    static const QStringList noSourceNeeded = {QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9")};
    // An empty source is logged unless FICHA starts with 7, 8 or 9; for example, FICHA "805" is
    // exempt.
    if (p.source.isEmpty() && !noSourceNeeded.contains(p.fichaFirstCharacter))
        run.LogProblem(QStringLiteral("FONTE DE RECURSO DO EMPENHO : ") + p.commitment
                           + QStringLiteral(" DO FORNECEDOR: ") + p.creditorName.left(FieldLength::CreditorName),
                       QStringLiteral("NÃO INFORMADO."),
                       QStringLiteral("INFORMAR EM CONFIGURAÇÕES  - FONTE DE RECURSOS OU VERIFIQUE SE A FICHA ESTA COM A "
                                      "FONTE DE RECURSO INFORMADA"));
    // Unlike the check above, this one has no FICHA exemption, and its message names no creditor.
    if (IsBlank(p.source))
        run.LogProblem(QStringLiteral("FONTE DE RECURSO DO EMPENHO : ") + p.commitment, QStringLiteral("NÃO INFORMADO."),
                       QStringLiteral("INFORMAR EM CONFIGURAÇÕES  - FONTE DE RECURSOS OU VERIFIQUE NO CONTAS SE A FICHA "
                                      "UTILIZADA NO EMPENHO ESTA COM A FONTE DE RECURSO INFORMADA."));
}

// Writes records 10 and 11 for one payment. The organ code is read from the context, which
// AcompMens_OPS sets from this row just before.
void WritePayment(GenerationRun &run, const Payment &p)
{
    const QString organ = run.context().OrganCode;
    // Record 10: organ, unit, order number and date, value, specification, treasurer name and
    // treasurer CPF.
    run.WriteRecordLine(Record{QStringLiteral("10"), organ, p.unit, p.orderNumber, DateDigits(p.orderDate),
                               MoneyDigits(p.value), FreeText(p.specification, FieldLength::Specification),
                               FreeText(p.treasurerName, FieldLength::OfficerName),
                               p.treasurerCpf});
    // Orders of carried-over unprocessed commitments (type 5) name the organ and unit again.
    const bool carriedOver = p.orderType == QStringLiteral("5");
    // Record 11 repeats the order number and date and adds the type, commitment, liquidation,
    // source, value and creditor. Organ and unit follow only for type 5.
    run.WriteRecordLine(Record{QStringLiteral("11"), p.order, p.unit, p.orderNumber, DateDigits(p.orderDate),
                               p.orderType, p.commitment, DateDigits(p.commitmentDate.toDate()), p.liquidation,
                               DateDigits(p.liquidationDate), p.source, MoneyDigits(p.value), p.creditorDocumentType,
                               p.creditorDocument, FreeText(p.creditorName, FieldLength::CreditorName), carriedOver ? organ : QString(),
                               carriedOver ? p.unit : QString()});
}

// Writes one record 12. A document number that is empty or only spaces is logged unless the type
// is 99.
void WriteDocument(GenerationRun &run, const Payment &p, const Document &d)
{
    if (d.type != QStringLiteral("99") && d.number.trimmed().isEmpty())
        run.LogProblem(QStringLiteral("Nº DE DOCUMENTO DA OP: ") + p.orderNumber + QStringLiteral(" DO EMPENHO: ")
                           + p.commitment,
                       QStringLiteral("NÃO INFORMADO."), QStringLiteral("INFORMAR EM: MÓDULO CONTAS - ORDEM DE PAGAMENTO"));
    // Documents of type 99 ("other") name no bank account.
    const QString blank = QStringLiteral(" ");
    // The single-space defaults stay in place for type 99, so the bank, agency and account fields
    // are written as one blank each.
    QString bank = blank;
    NumberAndDigit agency{blank, blank};
    NumberAndDigit account{blank, blank};
    if (d.type != QStringLiteral("99")) {
        bank = FreeText(d.bank, FieldLength::BankCode);
        agency = SplitAgency(d.agency);
        account = SplitAccount(d.account, DashDigit::LastCharacter);
        // Only the agency number is checked; an empty bank or account is written without a
        // message.
        if (agency.number.isEmpty())
            run.LogProblem(QStringLiteral("NUMERO DA AGENCIA DA ORDEM DE PAGTO.: ") + p.orderNumber
                               + QStringLiteral(" - EMPENHO: ") + p.commitment,
                           QStringLiteral("NÃO INFORMADO."),
                           QStringLiteral("INFORMAR NO MÓDULO CONTAS - CONTA CORRENTE - ORDEM DE PAGAMENTO - MANUTENÇÃO."));
    }
    // The agency number passes through FreeText, while the account number and both digits are
    // written as split.
    run.WriteRecordLine(Record{QStringLiteral("12"), p.order, d.type, FreeText(d.number, FieldLength::BankDocumentNumber),
                               bank, FreeText(agency.number, FieldLength::AgencyNumber), agency.digit, account.number, account.digit,
                               DateDigits(d.date), MoneyDigits(d.value)});
}

void WriteDeductions(GenerationRun &run, const QString &recordType, const QString &order,
                     const QList<Deduction> &deductions)
{
    // One line per deduction, in list order. An empty list writes nothing, which is the case for
    // orders missing from the hash, since QHash::value then returns an empty list.
    for (const Deduction &d : deductions)
        run.WriteRecordLine(Record{recordType, order, FreeText(d.type, FieldLength::DeductionType),
                                   FreeText(d.description, FieldLength::DeductionDescription), MoneyDigits(d.value)});
}

} // namespace

// ---------------------------------------------------------------- 5.27 OPS

void AcompMens_OPS(GenerationRun &run)
{
    if (!run.BeginFile(QStringLiteral("5.27")))
        return;
    // The detail queries are read in full before the main query opens. Each payment row then looks
    // up its order code in these hashes.
    const QHash<QString, QList<Document>> documents = ReadDocuments(run);
    // The column names follow the DeductionFields constructor order: order, type, description,
    // value.
    const DeductionsByOrder retentions =
        ReadDeductions(run, kRetentions, {"CODREDUZIDO3", "TIPORETENCAO", "DESCRICAORETENCAO", "VLRENTENCAO"});
    const DeductionsByOrder advanceValues = ReadDeductions(
        run, kAdvanceValues, {"CODREDUZIDOOP4", "TIPOVLANTECIPADO", "DESCRICAOVLANTECIPADO", "VLANTECIPADO"});

    // An order paying several commitments has a record 10 and 11 for each; its
    // documents of a date, its retentions and its advance values are written once,
    // after the first of them.
    QSet<QString> documentsWritten;
    // Keyed by order code alone, so records 13 and 14 go out once per order even when the order
    // has rows on several dates.
    QSet<QString> deductionsWritten;
    PaymentFields f;
    Cursor &row = run.OpenMainQuery(kPayments, f);
    // Rows are sorted by commitment and liquidation before order, so one order's rows may be far
    // apart. Its details follow whichever row comes first.
    while (run.NextRecord()) {
        const Payment payment = ReadPayment(row, f);
        // Set before CheckPayment and WritePayment, because WritePayment reads the organ code from
        // the context.
        run.SetOrganCode(row[f.organ]);
        CheckPayment(run, payment);
        WritePayment(run, payment);
        // Records 10 and 11 have already been written for such a row; only the details are
        // skipped.
        if (payment.order.isEmpty())
            continue; // no order key: nothing to attach
        // Order 123 paid on two dates gives two keys, so each date's documents follow that date's
        // first record 11.
        const QString orderAndDate = payment.order + u'|' + payment.orderDate.toString(Qt::ISODate);
        if (!documentsWritten.contains(orderAndDate)) {
            documentsWritten.insert(orderAndDate);
            for (const Document &document : documents.value(payment.order)) {
                // Documents of other dates wait for the payment row carrying that date.
                if (document.date == payment.orderDate)
                    WriteDocument(run, payment, document);
            }
        }
        if (!deductionsWritten.contains(payment.order)) {
            deductionsWritten.insert(payment.order);
            WriteDeductions(run, QStringLiteral("13"), payment.order, retentions.value(payment.order));
            // Advance values are written after the retentions of the same order.
            WriteDeductions(run, QStringLiteral("14"), payment.order, advanceValues.value(payment.order));
        }
    }
    run.EndFile();
}

} // namespace sicom
