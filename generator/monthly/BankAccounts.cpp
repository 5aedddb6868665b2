// Bank accounts (CTB): the entity's bank accounts with their movements and revenue
// of the month. Before it reads anything it renumbers every bank account of the
// database (RELACIONAMENTO_TCE_I and DESCON.COD_RELACIONAMENTO_TCE); the cash
// file reads the same codes.
#include "generator/monthly/MonthlyGenerators.h"
#include "generator/monthly/TreasuryFields.h"

#include "data/Helpers.h"
#include "generator/GenerationRun.h"

#include <QHash>
#include <QList>

namespace sicom {

namespace {

// ---------------------------------------------------------------- renumbering of the bank accounts

// The account type class of a DESCON row; it is also the record's resource type.
QString AccountClass(const QString &alias)
{
    return QStringLiteral("CASE WHEN %1.TIPO = 'CM' THEN 1 "
                          "WHEN %1.TIPO IN ('ED', 'EA', 'QE', 'CE', 'TE', 'DD') THEN 2 "
                          "WHEN %1.TIPO IN ('FU', 'FA') THEN 3 "
                          "WHEN %1.TIPO IN ('SD', 'SA', 'CS') THEN 4 ELSE 5 END")
        .arg(alias);
}

// Ledger accounts with the same bank, agency, account number and class share one key,
// and so one reduced code, whatever their entity.
QString BankKey(const QString &alias)
{
    return QStringLiteral("COALESCE(%1.BANCO, '') || COALESCE(%1.AGENCIA, '') || COALESCE(%1.CONTAC, '') || (%2)")
        .arg(alias, AccountClass(alias));
}

// Every ledger account is locked first: a second run (or a user editing an account)
// makes this run wait here, up to the lock timeout, instead of meeting it halfway.
const QString kLockLedgerAccounts = QStringLiteral("SELECT CONTA FROM DESCON FOR UPDATE WITH LOCK");
const QString kDropBankCodes = QStringLiteral("DELETE FROM RELACIONAMENTO_TCE_I WHERE CONTABANCO IS NOT NULL");
const QString kFillAccountNumbers = QStringLiteral("UPDATE DESCON SET CONTAC = CONTA WHERE CONTAC IS NULL");
const QString kFillFullNames = QStringLiteral("UPDATE DESCON SET NOME_COMPLETO = RECUR WHERE NOME_COMPLETO IS NULL");
// Codes 1, 2, 3... in the order of the keys, over every entity.
const QString kNumberBankKeys = QStringLiteral(
    "INSERT INTO RELACIONAMENTO_TCE_I (COD, CONTABANCO) "
    "SELECT ROW_NUMBER() OVER (ORDER BY K.CONTABANCO), K.CONTABANCO "
    "FROM (SELECT DISTINCT %1 AS CONTABANCO FROM DESCON D) K").arg(BankKey(QStringLiteral("D")));
const QString kStoreBankCodes = QStringLiteral(
    "UPDATE DESCON D SET D.COD_RELACIONAMENTO_TCE = "
    "(SELECT R.COD FROM RELACIONAMENTO_TCE_I R WHERE R.CONTABANCO = %1)").arg(BankKey(QStringLiteral("D")));

QString RenumberingFailure(const DatabaseError &error)
{
    QString text = QStringLiteral("As contas bancárias não puderam ser renumeradas para o arquivo CTB "
                                  "(tabelas RELACIONAMENTO_TCE_I e DESCON); nenhuma alteração foi gravada.");
    if (error.kind() == DatabaseError::Kind::LockConflict)
        text += QStringLiteral(" As contas bancárias estão sendo alteradas neste momento por outra geração ou "
                               "outro usuário: gere novamente quando terminarem.");
    return text + QStringLiteral("\nErro do banco de dados: ") + error.message();
}

// The whole renumbering commits together or not at all. A failure (a refused
// statement, another run renumbering at the same time past the lock timeout)
// ends the run: the file must not go out with stale or missing codes.
void RenumberBankAccounts(GenerationRun &run)
{
    Transaction changes = run.BeginChanges();
    try {
        Cursor locked = run.OpenQuery(changes, kLockLedgerAccounts);
        while (locked.next()) {
        }
        run.ExecuteStatement(changes, kDropBankCodes);
        run.ExecuteStatement(changes, kFillAccountNumbers);
        run.ExecuteStatement(changes, kFillFullNames);
        run.ExecuteStatement(changes, kNumberBankKeys);
        run.ExecuteStatement(changes, kStoreBankCodes);
        changes.commit();
    } catch (const DatabaseError &error) {
        try {
            changes.rollback();
        } catch (const DatabaseError &) {
            // The transaction is gone with the connection: nothing was committed.
        }
        throw GenerationError(RenumberingFailure(error));
    }
}

// ---------------------------------------------------------------- statements

// Ledger entries of every ledger account (of any entity) sharing the account's reduced
// code, that is its bank, agency, account number and class.
// The opening and closing balances of every bank code, read once: a balance
// sub-select per account made the database walk the whole ledger for each
// account. Parameters: opening end (twice), year start, month's last day.
const QString kBalances = QStringLiteral(
    "SELECT Y.COD_RELACIONAMENTO_TCE AS CODREDUZIDO, "
    "       COALESCE(SUM(CASE WHEN Z.DTLAN <= ? THEN Z.CREDI END), 0) "
    "         - COALESCE(SUM(CASE WHEN Z.DTLAN <= ? THEN Z.DEBIT END), 0) AS SALDOINICIAL, "
    "       COALESCE(SUM(Z.CREDI), 0) - COALESCE(SUM(Z.DEBIT), 0) AS SALDOFINAL "
    "FROM ORDCAI Z "
    "JOIN DESCON Y ON Y.CONTA = Z.CONTA "
    "JOIN TABEMPRESA W ON W.EMPRESA = Y.EMPRESA "
    "WHERE Z.DTLAN BETWEEN ? AND ? AND Y.COD_RELACIONAMENTO_TCE IS NOT NULL "
    "GROUP BY 1");

struct Balances {
    Decimal opening;
    Decimal closing;
};

// Accounts closed before the month are left out; an account closed later in the year
// is still listed in the months it was open.
const QString kAccounts = QStringLiteral(
    "SELECT DISTINCT D.COD_RELACIONAMENTO_TCE AS CODREDUZIDO, TE.CODAUDESP AS CODIGOORGAO, D.BANCO, D.AGENCIA, "
    "       D.CONTAC AS CONTABANCARIA, D.TIPOAPLICMG AS TIPOAPLICACAO, "
    "       CASE WHEN D.BALCO LIKE '3114%' THEN '02' ELSE '01' END AS TIPOCONTA, "
    "       %1 AS TIPORECURSO, "
    "       (SELECT FIRST 1 DD.NOME_COMPLETO FROM DESCON DD WHERE DD.CONTAC = D.CONTAC ORDER BY DD.CONTA) "
    "           AS DESCCONTABANCARIA, "
    "       D.DATA_ENCERRA AS DATAENCERRAMENTO "
    "FROM DESCON D "
    "LEFT JOIN TABEMPRESA TE ON TE.EMPRESA = D.EMPRESA "
    "WHERE D.EMPRESA = ? "
    "  AND D.BALCO NOT LIKE '3111%' "
    "  AND (D.DATA_ENCERRA IS NULL OR D.DATA_ENCERRA >= ?) "
    "ORDER BY 1").arg(AccountClass(QStringLiteral("D")));

// The month's movements of the entity's bank accounts. Every member takes the
// parameters first day, last day, entity.
const QString kMovements = QStringLiteral(
    // budget revenue
    "SELECT D.COD_RELACIONAMENTO_TCE AS CODREDUZIDO, '1' AS TIPOMOVIMENTO, '01' AS TIPOENTRSAIDA, "
    "       CAST(SUM(R.VAREC) AS NUMERIC(14,2)) AS VALORENTRSAIDA, "
    "       CAST('' AS VARCHAR(20)) AS CONTACTRANSF, CAST(COALESCE(D.CONTAC, '0001') AS VARCHAR(20)) AS CONTATRANSF "
    "FROM RECEIT R "
    "LEFT JOIN DESCON D ON D.CONTA = R.CONTA "
    "LEFT JOIN RECDIS RD ON RD.FICHA = R.FICHA "
    "WHERE RD.EXTRA = 'N' AND SUBSTRING(RD.CODRE FROM 1 FOR 4) NOT IN ('1325', '1326', '1327', '1328') "
    "  AND R.CONTA NOT IN %1 AND R.DTLAN BETWEEN ? AND ? AND RD.EMPRESA = ? "
    "GROUP BY 1, 2, 3, 5, 6 "
    "UNION ALL "
    // income of applications
    "SELECT D.COD_RELACIONAMENTO_TCE, '1', '04', CAST(SUM(R.VAREC) AS NUMERIC(14,2)), "
    "       '', COALESCE(D.CONTAC, '0001') "
    "FROM RECEIT R "
    "LEFT JOIN DESCON D ON D.CONTA = R.CONTA "
    "LEFT JOIN RECDIS RD ON RD.FICHA = R.FICHA "
    "WHERE RD.EXTRA = 'N' AND SUBSTRING(RD.CODRE FROM 1 FOR 4) IN ('1325', '1326', '1327', '1328') "
    "  AND R.FICHA NOT IN (SELECT FICHA FROM RECDIS WHERE COD_TCE LIKE '9%') AND R.VAREC > 0 "
    "  AND R.CONTA NOT IN %1 AND R.DTLAN BETWEEN ? AND ? AND RD.EMPRESA = ? "
    "GROUP BY 1, 2, 3, 5, 6 "
    "UNION ALL "
    // transfers in: the origin's bank account number and its ledger account
    "SELECT DC.COD_RELACIONAMENTO_TCE, '1', '05', COALESCE(SUM(TR.VALOR), 0), "
    "       O.CONTAC, CAST(TR.CONTAORIGEM AS VARCHAR(20)) "
    "FROM TRANSFERENCIA TR "
    "LEFT JOIN DESCON DC ON DC.CONTA = TR.CONTADESTINO "
    "LEFT JOIN DESCON O ON O.CONTA = TR.CONTAORIGEM "
    "WHERE TR.CONTADESTINO NOT IN %1 AND TR.DTLAN BETWEEN ? AND ? AND DC.EMPRESA = ? "
    "GROUP BY 1, 2, 3, 5, 6 "
    "UNION ALL "
    // transfers out: the destination's bank account number and its ledger account
    "SELECT DC.COD_RELACIONAMENTO_TCE, '2', '06', COALESCE(SUM(TR.VALOR), 0), "
    "       T.CONTAC, CAST(TR.CONTADESTINO AS VARCHAR(20)) "
    "FROM TRANSFERENCIA TR "
    "LEFT JOIN DESCON DC ON DC.CONTA = TR.CONTAORIGEM "
    "LEFT JOIN DESCON T ON T.CONTA = TR.CONTADESTINO "
    "WHERE TR.CONTAORIGEM NOT IN %1 AND TR.DTLAN BETWEEN ? AND ? AND DC.EMPRESA = ? "
    "GROUP BY 1, 2, 3, 5, 6 "
    "UNION ALL "
    // budget payments
    "SELECT DC.COD_RELACIONAMENTO_TCE, '2', '08', COALESCE(SUM(RT.VALOR), 0), '', COALESCE(DC.CONTAC, '0001') "
    "FROM RATEIO_PAGAMENTO RT "
    "LEFT JOIN DESPES DP ON DP.PKEMP = RT.PKEMP "
    "LEFT JOIN DESDIS DD ON DD.FICHA = DP.FICHA "
    "LEFT JOIN DESCON DC ON DC.CONTA = RT.CONTA "
    "WHERE (DD.BALCO IS NULL OR DD.BALCO LIKE '3211%') AND RT.VALOR > 0 "
    "  AND RT.CONTA NOT IN %1 AND RT.DTLAN BETWEEN ? AND ? AND RT.EMPRESA = ? "
    "GROUP BY 1, 2, 3, 5, 6 "
    "UNION ALL "
    // cancelled budget payments
    "SELECT DC.COD_RELACIONAMENTO_TCE, '1', '10', COALESCE(SUM(RT.VALOR * -1), 0), '', COALESCE(DC.CONTAC, '0001') "
    "FROM RATEIO_PAGAMENTO RT "
    "LEFT JOIN DESPES DP ON DP.PKEMP = RT.PKEMP "
    "LEFT JOIN DESDIS DD ON DD.FICHA = DP.FICHA "
    "LEFT JOIN DESCON DC ON DC.CONTA = RT.CONTA "
    "WHERE (DD.BALCO IS NULL OR DD.BALCO LIKE '3211%') AND RT.VALOR < 0 "
    "  AND RT.CONTA NOT IN %1 AND RT.DTLAN BETWEEN ? AND ? AND RT.EMPRESA = ? "
    "GROUP BY 1, 2, 3, 5, 6 "
    "UNION ALL "
    // other payments (of items outside the budget)
    "SELECT DC.COD_RELACIONAMENTO_TCE, '2', '99', COALESCE(SUM(RT.VALOR), 0), '', COALESCE(DC.CONTAC, '0001') "
    "FROM RATEIO_PAGAMENTO RT "
    "LEFT JOIN DESPES DP ON DP.PKEMP = RT.PKEMP "
    "LEFT JOIN DESDIS DD ON DD.FICHA = DP.FICHA "
    "LEFT JOIN DESCON DC ON DC.CONTA = RT.CONTA "
    "WHERE DD.BALCO IS NOT NULL AND DD.BALCO NOT LIKE '3211%' AND RT.VALOR > 0 "
    "  AND RT.CONTA NOT IN %1 AND RT.DTLAN BETWEEN ? AND ? AND RT.EMPRESA = ? "
    "GROUP BY 1, 2, 3, 5, 6 "
    "UNION ALL "
    // extra-budgetary receipts
    "SELECT DC.COD_RELACIONAMENTO_TCE, '1', '99', CAST(SUM(R.VAREC) AS NUMERIC(14,2)), '', COALESCE(DC.CONTAC, '0001') "
    "FROM RECEIT R "
    "LEFT JOIN DESCON DC ON DC.CONTA = R.CONTA "
    "LEFT JOIN RECDIS RD ON RD.FICHA = R.FICHA "
    "WHERE RD.EXTRA = 'S' AND R.VAREC > 0 "
    "  AND R.CONTA NOT IN %1 AND R.DTLAN BETWEEN ? AND ? AND RD.EMPRESA = ? "
    "GROUP BY 1, 2, 3, 5, 6 "
    "UNION ALL "
    // reversed extra-budgetary receipts (a negative sum, written without its sign)
    "SELECT DC.COD_RELACIONAMENTO_TCE, '2', '10', CAST(SUM(R.VAREC) AS NUMERIC(14,2)), '', COALESCE(DC.CONTAC, '0001') "
    "FROM RECEIT R "
    "LEFT JOIN DESCON DC ON DC.CONTA = R.CONTA "
    "LEFT JOIN RECDIS RD ON RD.FICHA = R.FICHA "
    "WHERE RD.EXTRA = 'S' AND R.VAREC < 0 "
    "  AND R.CONTA NOT IN %1 AND R.DTLAN BETWEEN ? AND ? AND RD.EMPRESA = ? "
    "GROUP BY 1, 2, 3, 5, 6 "
    "ORDER BY 1, 2, 3, 5, 6").arg(CashAccountsSubselect());
const int kMovementMembers = 9;

// ---------------------------------------------------------------- records

struct Movement {
    QString movementType;  // TIPOMOVIMENTO: "1" entrance, "2" exit
    QString entranceExit;  // TIPOENTRSAIDA
    Decimal value;
    QString bankAccountTransf; // CONTACTRANSF
    QString accountTransf;     // CONTATRANSF
};

struct Revenue {
    QString deduction; // IDENTIFICADORDEDUCAO
    QString code;      // the court revenue code as written
    Decimal value;
};

// Rows of a detail statement by the account's reduced code, in the statement's order.
template <typename Row, typename Read>
QHash<QString, QList<Row>> RowsByReducedCode(Cursor rows, Read read)
{
    QHash<QString, QList<Row>> byCode;
    while (rows.next())
        byCode[rows[QStringLiteral("CODREDUZIDO")].text()].append(read(rows));
    return byCode;
}

// Court codes longer than eight digits lose their first two (the deduction prefix
// travels in its own field) and are cut to ten.
QString PreparedRevenueCode(const QString &rubrica)
{
    const QString digits = OnlyDigits(rubrica);
    return digits.size() > 8 ? digits.mid(2, 10) : digits;
}

const QString kBankResolution = QStringLiteral("INFORMAR EM: MÓDULO CONTAS - CONTA CORRENTES  - MANUTENÇÃO.");

// The other account of a movement. Transfers (05, 06, 07, 09) take it from CONTATRANSF,
// the counterpart's ledger account, and report it when missing; 03 and 04 take
// CONTACTRANSF, which the income of applications (04) never has, so nothing is
// reported for them; any other type has none.
NumberAndDigit TransferAccount(GenerationRun &run, const Movement &movement, const QString &accountText)
{
    static const QStringList fromLedgerAccount = {QStringLiteral("05"), QStringLiteral("06"), QStringLiteral("07"),
                                                  QStringLiteral("09")};
    static const QStringList fromBankAccount = {QStringLiteral("03"), QStringLiteral("04")};
    if (fromBankAccount.contains(movement.entranceExit))
        return SplitAccount(movement.bankAccountTransf, DashDigit::AfterDash);
    if (!fromLedgerAccount.contains(movement.entranceExit))
        return {};
    const NumberAndDigit account = SplitAccount(movement.accountTransf, DashDigit::AfterDash);
    if (IsBlank(account.number))
        run.LogProblem(QStringLiteral("CONTA BANCÁRIA DE ONDE SAIU O RECURSO DA CONTA: ") + accountText,
                       QStringLiteral("NÃO INFORMADO."), kBankResolution);
    return account;
}

void WriteMovement(GenerationRun &run, const QString &code, const Movement &movement, const QString &accountText)
{
    const NumberAndDigit transfer = TransferAccount(run, movement, accountText);
    run.WriteRecordLine(Record{QStringLiteral("11"), code, code, movement.movementType, movement.entranceExit,
                               MoneyDigits(movement.value), transfer.number, transfer.digit});
}

void WriteRevenue(GenerationRun &run, const QString &code, const QList<Revenue> &revenue)
{
    for (const Revenue &r : revenue) {
        if (!IsApplicationIncome(r.code))
            run.WriteRecordLine(Record{QStringLiteral("12"), code, r.deduction, r.code, MoneyDigits(r.value)});
    }
}

} // namespace

// ---------------------------------------------------------------- 5.18 CTB

void AcompMens_CTB(GenerationRun &run)
{
    if (!run.BeginFile(QStringLiteral("5.18")))
        return;
    RenumberBankAccounts(run);

    GenerationContext &c = run.context();
    const BalancePeriods period = BalancePeriodsOf(c);
    const Params month = {period.monthFirst, period.monthLast, c.EntityCode};

    const auto movements = RowsByReducedCode<Movement>(
        run.OpenQuery(kMovements, RepeatedParams(month, kMovementMembers)), [](const Cursor &row) {
            return Movement{row[QStringLiteral("TIPOMOVIMENTO")].text(), row[QStringLiteral("TIPOENTRSAIDA")].text(),
                            row[QStringLiteral("VALORENTRSAIDA")].toDecimal(),
                            row[QStringLiteral("CONTACTRANSF")].text(), row[QStringLiteral("CONTATRANSF")].text()};
        });
    const auto revenue = RowsByReducedCode<Revenue>(
        run.OpenQuery(RevenueByCourtCodeStatement(false), month), [](const Cursor &row) {
            return Revenue{row[QStringLiteral("IDENTIFICADORDEDUCAO")].text(),
                           PreparedRevenueCode(row[QStringLiteral("RUBRICA")].text()),
                           row[QStringLiteral("VLRECEITACONT")].toDecimal()};
        });

    QHash<QString, Balances> balances; // an account without code, or without entries, has zero balances
    Cursor balanceRows = run.OpenQuery(kBalances, {period.openingEnd, period.openingEnd, period.yearStart, period.monthLast});
    while (balanceRows.next())
        balances.insert(balanceRows[QStringLiteral("CODREDUZIDO")].text(),
                        {balanceRows[QStringLiteral("SALDOINICIAL")].toDecimal(),
                         balanceRows[QStringLiteral("SALDOFINAL")].toDecimal()});

    Cursor &account = run.OpenMainQuery(kAccounts, {c.EntityCode, period.monthFirst});
    while (run.NextRecord()) {
        const QString storedCode = account[QStringLiteral("CODREDUZIDO")].text();
        const QString code = OnlyDigits(storedCode);
        c.OrganCode = OrganCodeOf(account[QStringLiteral("CODIGOORGAO")]);
        const QString bank = account[QStringLiteral("BANCO")].text();
        const QString accountText = account[QStringLiteral("CONTABANCARIA")].text();
        const NumberAndDigit agency = SplitAgency(account[QStringLiteral("AGENCIA")].text());
        const NumberAndDigit number = SplitAccount(accountText, DashDigit::LastCharacter);
        const QString accountType = account[QStringLiteral("TIPOCONTA")].text();
        const QString applicationType =
            accountType == QStringLiteral("02") ? account[QStringLiteral("TIPOAPLICACAO")].text() : QString();
        // The closing date is written in the month the account was closed.
        const QDate closed = account[QStringLiteral("DATAENCERRAMENTO")].toDate();
        const QString closingDate = closed.isValid() && closed <= period.monthLast ? DateDigits(closed) : QString();
        const Balances balance = storedCode.isEmpty() ? Balances{} : balances.value(storedCode);

        if (IsBlank(bank))
            run.LogProblem(QStringLiteral("BANCO DA CONTA: ") + accountText, QStringLiteral("NÃO INFORMADO."),
                           kBankResolution);
        if (IsBlank(agency.number))
            run.LogProblem(QStringLiteral("AGENCIA DA CONTA: ") + accountText, QStringLiteral("NÃO INFORMADO."),
                           kBankResolution);
        run.WriteRecordLine(Record{QStringLiteral("10"), code, c.OrganCode, FreeText(bank, 10),
                                   FreeText(agency.number, 10), agency.digit, number.number, number.digit,
                                   accountType, applicationType,
                                   account[QStringLiteral("TIPORECURSO")].text(),
                                   FreeText(account[QStringLiteral("DESCCONTABANCARIA")].text(), 50),
                                   SignedMoneyDigits(balance.opening), SignedMoneyDigits(balance.closing),
                                   closingDate});

        if (storedCode.isEmpty())
            continue; // an account without code has no movements of its own
        // The account's revenue detail follows its first entrance movement, once.
        bool revenueWritten = false;
        for (const Movement &movement : movements.value(storedCode)) {
            WriteMovement(run, code, movement, accountText);
            if (movement.movementType == QStringLiteral("1") && !revenueWritten) {
                WriteRevenue(run, code, revenue.value(storedCode));
                revenueWritten = true;
            }
        }
    }
    run.EndFile();
}

} // namespace sicom
