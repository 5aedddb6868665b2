// Extra-budgetary movements of the month (EXT): the receipts and the commitments
// of the extra-budgetary fiches, one record 10 per fiche and kind with its
// resource source (11); an expenditure fiche is followed by the orders that
// paid it (12), each with its bank documents (13). Their cancellations (AEX)
// are never recorded by the suite: that file is sent empty.
#include "generator/monthly/MonthlyGenerators.h"

#include "data/Helpers.h"
#include "generator/FieldLengths.h"
#include "generator/GenerationRun.h"
#include "generator/GroupedRows.h"
#include "generator/SqlFragments.h"
#include "generator/monthly/BankAccountNumbers.h"

#include <QSet>

namespace sicom {

namespace {

// The register's description, blank for the four withholding sub-types (they
// have fixed texts).
QString ExtraDescriptionSql(const QString &fiche)
{
    // Withholding subtypes 0001 to 0004 yield a single space, and the caller writes
    // WithholdingDescription's fixed text for them in categories 1 and 2. Other subtypes keep the
    // first 230 characters of the register text, which the caller cuts again to 50.
    return QStringLiteral("CASE WHEN %1.SUBTIPO_TCE IN ('0001', '0002', '0003', '0004') THEN ' ' "
                          "ELSE SUBSTRING(%1.DESC_SUBTIPO_TCE FROM 1 FOR 230) END")
        .arg(fiche);
}

// Receipts count once each: a receipt is not joined to the commitments of its
// fiche. The expenditure side adds up the fiche's commitments of the month.
const QString kItems = QStringLiteral(
    "SELECT 'RECEITAS' AS TIPO, TE.CODAUDESP AS CODIGOORGAO, COALESCE(REC.PKEMP, 1) AS CODREDUZIDOEO, "
    "       '1' AS CATEGORIA, RD.TIPO_TCE AS TIPOLANCAMENTO, RD.SUBTIPO_TCE AS SUBTIPO, "
    "       RD.SUBTIPO2_TCE AS DESDBRASUBTIPO, REC.DTREC AS DTLANCAMENTO, E.FONCODIGOTCE AS CODFONTRECURSOS, "
    "       %1 AS DESCEXTRAORC, SUM(REC.VAREC) AS VLLANCAMENTO "
    "FROM RECEIT REC "
    "JOIN RECDIS RD ON RD.FICHA = REC.FICHA "
    "LEFT JOIN TABEMPRESA TE ON TE.EMPRESA = RD.EMPRESA "
    "LEFT JOIN FONCODIGO E ON E.FONCODIGO = RD.FONCODIGO "
    "WHERE RD.EXTRA = 'S' AND RD.EMPRESA = :entity AND %2 "
    "GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 "
    "UNION ALL "
    "SELECT 'DESPESAS', TE.CODAUDESP, DP.FICHA, '2', DD.TIPO_TCE, DD.SUBTIPO_TCE, DD.SUBTIPO2_TCE, DP.DATAE, "
    "       E.FONCODIGOTCE, %3, SUM(DP.VADEM) "
    "FROM DESPES DP "
    "JOIN DESDIS DD ON DD.FICHA = DP.FICHA "
    "LEFT JOIN TABEMPRESA TE ON TE.EMPRESA = DD.EMPRESA "
    "LEFT JOIN FONCODIGO E ON E.FONCODIGO = DD.FONCODIGO "
    "WHERE DD.EXTRA = 'S' AND DD.EMPRESA = :entity AND %4 "
    "GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 "
    "ORDER BY 4, 1, 2, 3, 8")
                              .arg(ExtraDescriptionSql(QStringLiteral("RD")), InReferenceMonth(QStringLiteral("REC.DTREC")),
                                   ExtraDescriptionSql(QStringLiteral("DD")), InReferenceMonth(QStringLiteral("DP.DATAE")));

// Column aliases of kItems. The expenditure branch has no aliases of its own and takes these by
// position in the union.
struct ItemFields : Fields {
    Field kind{this, "TIPO"};
    Field organ{this, "CODIGOORGAO"};
    // The key ordersByItem is looked up with. For expenditures it is the fiche (DP.FICHA), which
    // kOrders returns as ITEM. For receipts it is the commitment key, or 1 when the receipt has
    // none.
    Field code{this, "CODREDUZIDOEO"};
    // '1' on the receipts branch, '2' on the expenditures branch. The union is sorted on it first,
    // so every receipt comes before any expenditure.
    Field category{this, "CATEGORIA"};
    Field entryType{this, "TIPOLANCAMENTO"};
    Field subtype{this, "SUBTIPO"};
    Field breakdown{this, "DESDBRASUBTIPO"};
    Field date{this, "DTLANCAMENTO"};
    Field source{this, "CODFONTRECURSOS"};
    Field description{this, "DESCEXTRAORC"};
    Field value{this, "VLLANCAMENTO"};
};

// The extra-budgetary commitments of the month, by fiche.
const QString kMonthCommitments = QStringLiteral(
    "SELECT D.PKEMP, D.FICHA FROM DESPES D JOIN DESDIS DD ON DD.FICHA = D.FICHA "
    "WHERE DD.EXTRA = 'S' AND DD.EMPRESA = :entity AND %1").arg(InReferenceMonth(QStringLiteral("D.DATAE")));

// The orders that paid them, each once per fiche, whatever number of items or
// documents it has. An item whose order is missing comes with a null order.
const QString kOrders = QStringLiteral(
    "SELECT DISTINCT MC.FICHA AS ITEM, B.ORDPG AS ITEMORDER, A.ORDPG AS NROOP, "
    "       A.ORDPGSEQ AS CODREDUZIDOOP, A.DTPAG AS DTPAGAMENTO, "
    "       CASE E.CODTIP WHEN '01' THEN '2' WHEN '02' THEN '1' WHEN '03' THEN '3' ELSE '' END AS TIPODOCUMENTOCREDOR, "
    "       E.INSMF AS NRODOCUMENTO, E.NOME AS NOMECREDOR, A.VALOR AS VLOP, "
    "       SUBSTRING(A.PRODU FROM 1 FOR 200) AS ESPECIFICACAOOP, "
    "       (SELECT FIRST 1 G.NOME FROM RESPONSAVEIS G WHERE G.EMPRESA = A.EMPRESA AND G.TIPO_RELAT = 'TESOUREIRO' "
    "        ORDER BY G.CODIGO) AS NOMERESPPGTO, "
    "       (SELECT FIRST 1 G.CPF FROM RESPONSAVEIS G WHERE G.EMPRESA = A.EMPRESA AND G.TIPO_RELAT = 'TESOUREIRO' "
    "        ORDER BY G.CODIGO) AS CPFRESPPGTO "
    "FROM (%1) MC "
    "JOIN DESSUB C ON C.PKEMP = MC.PKEMP "
    "JOIN SUBORD B ON B.PKEMP = C.PKEMP AND B.NUMSUB = C.NUMSUB "
    "LEFT JOIN ORDPAG A ON A.ORDPG = B.ORDPG "
    "LEFT JOIN DESFOR E ON E.CODIF = A.CODIF "
    "ORDER BY 1, 3, 2").arg(kMonthCommitments);

// Column aliases of kOrders. Thanks to its DISTINCT, a row is one order of one fiche.
struct OrderFields : Fields {
    Field item{this, "ITEM"};
    // Comes from SUBORD, so it is filled even when ORDPAG has no such order, and it names the
    // missing order in the log.
    Field itemOrder{this, "ITEMORDER"};
    // Comes from the left-joined ORDPAG, so it is null when the order is missing; the loop tests
    // this as an empty text.
    Field number{this, "NROOP"};
    Field code{this, "CODREDUZIDOOP"};
    Field date{this, "DTPAGAMENTO"};
    Field creditorDocumentType{this, "TIPODOCUMENTOCREDOR"};
    Field creditorDocument{this, "NRODOCUMENTO"};
    Field creditorName{this, "NOMECREDOR"};
    Field value{this, "VLOP"};
    Field specification{this, "ESPECIFICACAOOP"};
    Field treasurerName{this, "NOMERESPPGTO"};
    Field treasurerCpf{this, "CPFRESPPGTO"};
};

// The bank documents of those orders.
const QString kDocuments = QStringLiteral(
    "SELECT H.ORDPG AS NROOP, "
    "       CASE H.TIPODOCFINAN WHEN 2 THEN '01' WHEN 3 THEN '04' WHEN 5 THEN '03' WHEN 6 THEN '02' ELSE '99' END "
    "           AS TIPODOCUMENTOOP, "
    "       H.CHEQN AS NRODOCUMENTOOP, I.BANCO, I.AGENCIA, I.CONTAC AS CONTACORRENTE, H.DTLAN AS DTEMISSAO, "
    "       H.VALOR AS VLDOCUMENTO "
    "FROM (SELECT DISTINCT B.ORDPG FROM (%1) MC JOIN SUBORD B ON B.PKEMP = MC.PKEMP) P "
    "JOIN RATEIO_PAGAMENTO H ON H.ORDPG = P.ORDPG "
    "LEFT JOIN DESCON I ON I.CONTA = H.CONTA "
    "ORDER BY 1, 7, 2, 3, 8").arg(kMonthCommitments);

// Column aliases of kDocuments. NROOP is the grouping key and matches Order::number.
struct DocumentFields : Fields {
    Field order{this, "NROOP"};
    Field type{this, "TIPODOCUMENTOOP"};
    Field number{this, "NRODOCUMENTOOP"};
    Field bank{this, "BANCO"};
    Field agency{this, "AGENCIA"};
    Field account{this, "CONTACORRENTE"};
    Field date{this, "DTEMISSAO"};
    Field value{this, "VLDOCUMENTO"};
};

// One kOrders row, kept under its fiche in ordersByItem.
struct Order {
    QString itemOrder; // the order number the paid item names
    QString number;    // NROOP, empty when the order is missing
    QString code;      // CODREDUZIDOOP
    QDate date;
    QString creditorDocumentType;
    QString creditorDocument;
    QString creditorName;
    Decimal value;
    QString specification;
    QString treasurerName;
    QString treasurerCpf;
};

// "Occurs in" of the register's codes: a text found inside the list; an empty text never is.
bool OccursIn(const QString &text, const QString &list)
{
    // A plain substring search, so parts of entries match too: "02" and "2" are both found in
    // "01,02", and so is the comma.
    return !text.isEmpty() && list.contains(text);
}

QString WithholdingDescription(const QString &category, const QString &subtype)
{
    // Built once, on the first call. Its keys are the four-character subtypes the SQL also tests.
    static const QHash<QString, QString> kinds = {{QStringLiteral("0001"), QStringLiteral("INSS")},
                                                  {QStringLiteral("0002"), QStringLiteral("RPPS")},
                                                  {QStringLiteral("0003"), QStringLiteral("IRRF")},
                                                  {QStringLiteral("0004"), QStringLiteral("ISSQN")}};
    // An unknown subtype gives an empty text, which tells the caller to fall back to the
    // register's description.
    const QString kind = kinds.value(subtype);
    if (kind.isEmpty())
        return {};
    // Categories follow kItems: '1' receipts, '2' expenditures. The leading and trailing spaces
    // are part of the written text, e.g. category 2 with subtype 0003 gives " Despesa Extra de
    // IRRF ".
    if (category == QStringLiteral("1"))
        return QStringLiteral(" Receita Extra de ") + kind + u' ';
    if (category == QStringLiteral("2"))
        return QStringLiteral(" Despesa Extra de ") + kind + u' ';
    return {};
}

// Resolution text shared by the two parametrisation problems of the loop.
const QString kParametrisation = QStringLiteral(
    "MENU CONFIGURAÇÕES - EXTRAS-ORÇAMENTÁRIAS - VERIFIQUE SE A FICHA ESTA COM A PARAMETRIZAÇÃO PREENCHIDA.");

// One kDocuments row, kept under its order number.
struct Document {
    QString type; // TIPODOCUMENTOOP
    QString number;
    QString bank;
    NumberAndDigit agency;
    NumberAndDigit account;
    QDate date;
    Decimal value;
};

// Collects the bank documents of the month's extra-budgetary commitments under NROOP. The
// statement sorts them by order, then issue date, type, number and value.
QHash<QString, QList<Document>> ReadDocuments(GenerationRun &run)
{
    DocumentFields f;
    return GroupRows<Document>(run.OpenQuery(kDocuments, f), f.order, [&](const Cursor &row) {
        // Agency and account are each split into number and check digit, which the record writes
        // as separate fields.
        return Document{row[f.type].text(),
                        row[f.number].text(),
                        row[f.bank].text(),
                        SplitAgency(row[f.agency].text()),
                        SplitAccount(row[f.account].text(), DashDigit::LastCharacter),
                        row[f.date].toDate(),
                        row[f.value].toDecimal()};
    });
}

// Bank fields are filled for every kind of document; the number is left out
// for the kinds that have none.
void WriteDocument(GenerationRun &run, const QString &orderCode, const Document &d)
{
    // The CASE in kDocuments yields only 01, 02, 03, 04 or 99, so the number is blanked for 99.
    // For example, a TIPODOCFINAN of 4 maps to 99 and is written without a number.
    run.WriteRecordLine(Record{QStringLiteral("13"), orderCode, d.type,
                               OccursIn(d.type, QStringLiteral("05,99")) ? QString() : OnlyDigits(d.number),
                               FreeText(d.bank, FieldLength::BankCode), FreeText(d.agency.number, FieldLength::AgencyNumber),
                               d.agency.digit, d.account.number, d.account.digit, DateDigits(d.date),
                               MoneyDigits(d.value)});
}

} // namespace

// ---------------------------------------------------------------- 5.25 EXT

void AcompMens_EXT(GenerationRun &run)
{
    // When BeginFile returns false, nothing is read or written.
    if (!run.BeginFile(QStringLiteral("5.25")))
        return;

    OrderFields o;
    // Orders and documents are read in full before the main cursor opens. Each expenditure record
    // 10 then looks up its orders by fiche, and each order looks up its documents by number.
    const QHash<QString, QList<Order>> ordersByItem =
        GroupRows<Order>(run.OpenQuery(kOrders, o), o.item, [&](const Cursor &row) {
            // The creditor document and the treasurer CPF keep their digits only.
            return Order{row[o.itemOrder].text(),
                         row[o.number].text(),
                         row[o.code].text(),
                         row[o.date].toDate(),
                         row[o.creditorDocumentType].text(),
                         OnlyDigits(row[o.creditorDocument].text()),
                         row[o.creditorName].text(),
                         row[o.value].toDecimal(),
                         row[o.specification].text(),
                         row[o.treasurerName].text(),
                         OnlyDigits(row[o.treasurerCpf].text())};
        });
    const QHash<QString, QList<Document>> documentsByOrder = ReadDocuments(run);

    // A fiche with commitments of several dates has several records 10: its
    // payments follow the first of them only.
    QSet<QString> paymentsWritten;
    ItemFields f;
    // row is read after each NextRecord, one kItems row at a time.
    Cursor &row = run.OpenMainQuery(kItems, f);
    while (run.NextRecord()) {
        const QString kind = row[f.kind].text();
        const QString category = row[f.category].text();
        QString entryType = row[f.entryType].text();
        const QString subtype = row[f.subtype].text();
        const QString code = row[f.code].text();
        const QString source = row[f.source].text();
        // The same amount goes to record 10 and record 11.
        const QString cents = MoneyDigits(row[f.value].toDecimal());
        // Only the INSS, RPPS, IRRF and ISSQN withholdings ("001".."004") of entry types 01 and 02
        // are broken down; a blank entry type is written as 99 and never is.
        const bool breakdownApplies =
            OccursIn(entryType, QStringLiteral("01,02")) && OccursIn(subtype, QStringLiteral("001,002,003,004"));
        // Outside the four withholdings the breakdown is written empty, whatever the register
        // holds.
        const QString breakdown = breakdownApplies ? row[f.breakdown].text() : QString();
        // A withholding of category 1 or 2 gets its fixed text. Any other row takes the register
        // description cut to 50 characters.
        QString description = WithholdingDescription(category, subtype);
        if (description.isEmpty())
            description = FreeText(row[f.description].text(), 50);
        if (entryType.isEmpty())
            entryType = QStringLiteral("99");

        // Problems are only logged; the records are still written with the blank values.
        if (IsBlank(subtype))
            run.LogProblem(QStringLiteral("O CAMPO SUBTIPO DA EXTRA-ORÇAMENTÁRIA"), QStringLiteral("NÃO FOI PARAMETRIZADA."),
                           kParametrisation);
        if (breakdownApplies && IsBlank(breakdown))
            run.LogProblem(QStringLiteral("O CAMPO DESDOBRO DO SUBTIPO DA EXTRA-ORÇAMENTÁRIA."),
                           QStringLiteral("NÃO FOI PARAMETRIZADA."), kParametrisation);
        // kind is RECEITAS or DESPESAS, which names the screen where the source is set.
        if (IsBlank(source))
            run.LogProblem(QStringLiteral("A FONTE DE RECURSO DA ") + kind + QStringLiteral(" DA FICHA."),
                           QStringLiteral("NÃO INFORMADO."),
                           QStringLiteral("INFORMAR EM: MÓDULO CONTAS - ") + kind
                               + QStringLiteral(" - MANUTENÇÃO DE FICHAS - BOTÃO \"ALTERAR POR GRID\"."));

        // The organ goes through SetOrganCode, as in LQD. The fourth field is always written
        // empty.
        run.WriteRecordLine(Record{QStringLiteral("10"), code, run.SetOrganCode(row[f.organ]), QString(), category,
                                   entryType, subtype, breakdown, DateDigits(row[f.date].toDate()), description, cents});
        run.WriteRecordLine(Record{QStringLiteral("11"), code, source, cents});

        // Receipts never get records 12. The set keeps a fiche's payments to its first record 10,
        // which is its earliest date, since the sort puts date after the code.
        if (kind != QStringLiteral("DESPESAS") || paymentsWritten.contains(code))
            continue;
        paymentsWritten.insert(code);
        // value gives an empty list for a fiche without orders.
        const QList<Order> orders = ordersByItem.value(code);
        // Only logged; the loop below then has nothing to write.
        if (orders.isEmpty())
            run.LogProblem(QStringLiteral("Receitas e Despesas Extra-Orçamentárias"),
                           QStringLiteral("Nenhum Pagamento foi encontrado. Empenho: ") + code,
                           QStringLiteral("Contas > Ordem de Pagamento"));
        for (const Order &order : orders) {
            // A missing order is reported by the number the item names, and neither the order nor
            // any of its documents is written.
            if (order.number.isEmpty()) {
                run.LogProblem(QStringLiteral("ORDEM DE PAGAMENTO ") + order.itemOrder + QStringLiteral(" DA FICHA ") + code,
                               QStringLiteral("NÃO ENCONTRADA."), QStringLiteral("Contas > Ordem de Pagamento"));
                continue;
            }
            // Record 12 carries the fiche code and the order's reduced code, and that reduced code
            // also heads the order's documents.
            run.WriteRecordLine(Record{QStringLiteral("12"), code, order.code, order.number, DateDigits(order.date),
                                       order.creditorDocumentType, order.creditorDocument,
                                       FreeText(order.creditorName, FieldLength::CreditorName), MoneyDigits(order.value),
                                       FreeText(order.specification, FieldLength::Specification),
                                       FreeText(order.treasurerName, FieldLength::ResponsibleName), order.treasurerCpf});
            // Documents are found by NROOP, but each record 13 is written under the order's
            // reduced code.
            for (const Document &document : documentsByOrder.value(order.number))
                WriteDocument(run, order.code, document);
        }
    }
    run.EndFile();
}

// ---------------------------------------------------------------- 5.26 AEX

void AcompMens_AEX(GenerationRun &run)
{
    // Writes file 5.26 with no records, since no cancellation is read.
    run.WriteEmptyFile(QStringLiteral("5.26"));
}

} // namespace sicom
