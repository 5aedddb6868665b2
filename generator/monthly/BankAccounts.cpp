// Bank accounts (CTB): the entity's bank accounts with their movements and revenue
// of the month. Before it reads anything it renumbers every bank account of the
// database (RELACIONAMENTO_TCE_I and DESCON.COD_RELACIONAMENTO_TCE); the cash
// file reads the same codes.
#include "generator/monthly/MonthlyGenerators.h"

#include "data/Helpers.h"
#include "generator/FieldLengths.h"
#include "generator/GenerationRun.h"
#include "generator/GroupedRows.h"
#include "generator/SqlFragments.h"
#include "generator/monthly/BankAccountNumbers.h"
#include "generator/monthly/LedgerBalances.h"
#include "generator/monthly/RevenueByCourtCode.h"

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

// The opening and closing balances of every ledger account (of any entity),
// summed first by account, which is cheap, then by bank, agency, account number
// and class, in memory. An account's balances are those of its own bank data:
// the reduced code runs them together into one text, where bank 1, agency 23 and
// bank 12, agency 3 would meet.
const QString kBalances = QStringLiteral(
    "SELECT Y.BANCO, Y.AGENCIA, Y.CONTAC, %1 AS TIPORECURSO, B.SALDOINICIAL, B.SALDOFINAL "
    "FROM (SELECT Z.CONTA, "
    "             COALESCE(SUM(CASE WHEN Z.DTLAN < :openingEnd THEN Z.CREDI END), 0) "
    "               - COALESCE(SUM(CASE WHEN Z.DTLAN < :openingEnd THEN Z.DEBIT END), 0) AS SALDOINICIAL, "
    "             COALESCE(SUM(Z.CREDI), 0) - COALESCE(SUM(Z.DEBIT), 0) AS SALDOFINAL "
    "      FROM ORDCAI Z "
    "      WHERE Z.DTLAN >= :yearStart AND Z.DTLAN < :nextMonthStart "
    "      GROUP BY Z.CONTA) B "
    "JOIN DESCON Y ON Y.CONTA = B.CONTA "
    "JOIN TABEMPRESA W ON W.EMPRESA = Y.EMPRESA").arg(AccountClass(QStringLiteral("Y")));

// The bank data that identifies an account's balances (null parts count as empty).
struct BankParts {
    QString bank;
    QString agency;
    QString account;
    QString accountClass;
    bool operator==(const BankParts &) const = default;
};

size_t qHash(const BankParts &p, size_t seed = 0)
{
    return qHashMulti(seed, p.bank, p.agency, p.account, p.accountClass);
}

struct BankPartsFields : Fields {
    Field bank{this, "BANCO"};
    Field agency{this, "AGENCIA"};
    Field account{this, "CONTAC"};
    Field accountClass{this, "TIPORECURSO"};
};

struct BalanceFields : BankPartsFields {
    Field opening{this, "SALDOINICIAL"};
    Field closing{this, "SALDOFINAL"};
};

BankParts BankPartsOf(const Cursor &row, const BankPartsFields &f)
{
    return {row[f.bank].text(), row[f.agency].text(), row[f.account].text(), row[f.accountClass].text()};
}

struct Balances {
    Decimal opening;
    Decimal closing;
};

// Accounts closed before the month are left out; an account closed later in the year
// is still listed in the months it was open.
const QString kAccounts = QStringLiteral(
    "SELECT DISTINCT D.COD_RELACIONAMENTO_TCE AS CODREDUZIDO, TE.CODAUDESP AS CODIGOORGAO, D.BANCO, D.AGENCIA, "
    "       D.CONTAC, D.TIPOAPLICMG AS TIPOAPLICACAO, "
    "       CASE WHEN D.BALCO LIKE '3114%' THEN '02' ELSE '01' END AS TIPOCONTA, "
    "       %1 AS TIPORECURSO, "
    "       (SELECT FIRST 1 DD.NOME_COMPLETO FROM DESCON DD WHERE DD.CONTAC = D.CONTAC ORDER BY DD.CONTA) "
    "           AS DESCCONTABANCARIA, "
    "       D.DATA_ENCERRA AS DATAENCERRAMENTO "
    "FROM DESCON D "
    "LEFT JOIN TABEMPRESA TE ON TE.EMPRESA = D.EMPRESA "
    "WHERE D.EMPRESA = :entity "
    "  AND D.BALCO NOT LIKE '3111%' "
    "  AND (D.DATA_ENCERRA IS NULL OR D.DATA_ENCERRA >= :monthStart) "
    "ORDER BY 1").arg(AccountClass(QStringLiteral("D")));

struct AccountFields : BankPartsFields {
    Field code{this, "CODREDUZIDO"};
    Field organ{this, "CODIGOORGAO"};
    Field applicationType{this, "TIPOAPLICACAO"};
    Field accountType{this, "TIPOCONTA"};
    Field description{this, "DESCCONTABANCARIA"};
    Field closingDate{this, "DATAENCERRAMENTO"};
};

// The month's movements of the entity's bank accounts. CONTACTRANSF is the
// bank account of the other side of a transfer. Receipts and payments are each
// read in one pass, every row classed by a KIND made of the movement type and
// the entrance/exit type ("101": 1 and 01): a member per kind read each table
// four and three times over.
const QString kMovementsTemplate = QStringLiteral(
    // receipts: budget revenue (01), income of applications (04), extra-budgetary
    // receipts (99) and their reversals (10, a negative sum written without its sign)
    "SELECT CODREDUZIDO, SUBSTRING(KIND FROM 1 FOR 1) AS TIPOMOVIMENTO, SUBSTRING(KIND FROM 2 FOR 2) AS TIPOENTRSAIDA, "
    "       CAST(SUM(VALOR) AS NUMERIC(14,2)) AS VALORENTRSAIDA, CAST('' AS VARCHAR(20)) AS CONTACTRANSF "
    "FROM (SELECT D.COD_RELACIONAMENTO_TCE AS CODREDUZIDO, R.VAREC AS VALOR, "
    "             CASE WHEN RD.EXTRA = 'N' AND SUBSTRING(RD.CODRE FROM 1 FOR 4) NOT IN %5 THEN '101' "
    "                  WHEN RD.EXTRA = 'N' AND SUBSTRING(RD.CODRE FROM 1 FOR 4) IN %5 AND R.VAREC > 0 "
    // the entry's own item (FICHA is its key) has no court code beginning with 9
    "                       AND COALESCE(RD.COD_TCE, '') NOT LIKE '9%' THEN '104' "
    "                  WHEN RD.EXTRA = 'S' AND R.VAREC > 0 THEN '199' "
    "                  WHEN RD.EXTRA = 'S' AND R.VAREC < 0 THEN '210' END AS KIND "
    "      FROM RECEIT R "
    "      LEFT JOIN DESCON D ON D.CONTA = R.CONTA "
    "      LEFT JOIN RECDIS RD ON RD.FICHA = R.FICHA "
    "      WHERE R.CONTA NOT IN %1 AND %2 AND RD.EMPRESA = :entity) RECEIPTS "
    "WHERE KIND IS NOT NULL "
    "GROUP BY 1, 2, 3, 5 "
    "UNION ALL "
    // transfers in: the origin's bank account
    "SELECT DC.COD_RELACIONAMENTO_TCE, '1', '05', COALESCE(SUM(TR.VALOR), 0), O.CONTAC "
    "FROM TRANSFERENCIA TR "
    "LEFT JOIN DESCON DC ON DC.CONTA = TR.CONTADESTINO "
    "LEFT JOIN DESCON O ON O.CONTA = TR.CONTAORIGEM "
    "WHERE TR.CONTADESTINO NOT IN %1 AND %3 AND DC.EMPRESA = :entity "
    "GROUP BY 1, 2, 3, 5 "
    "UNION ALL "
    // transfers out: the destination's bank account
    "SELECT DC.COD_RELACIONAMENTO_TCE, '2', '06', COALESCE(SUM(TR.VALOR), 0), T.CONTAC "
    "FROM TRANSFERENCIA TR "
    "LEFT JOIN DESCON DC ON DC.CONTA = TR.CONTAORIGEM "
    "LEFT JOIN DESCON T ON T.CONTA = TR.CONTADESTINO "
    "WHERE TR.CONTAORIGEM NOT IN %1 AND %3 AND DC.EMPRESA = :entity "
    "GROUP BY 1, 2, 3, 5 "
    "UNION ALL "
    // payments: budget payments (08), cancelled ones (10, written as a positive
    // sum) and payments of items outside the budget (99)
    "SELECT CODREDUZIDO, SUBSTRING(KIND FROM 1 FOR 1), SUBSTRING(KIND FROM 2 FOR 2), SUM(VALOR), '' "
    "FROM (SELECT DC.COD_RELACIONAMENTO_TCE AS CODREDUZIDO, ABS(RT.VALOR) AS VALOR, "
    "             CASE WHEN (DD.BALCO IS NULL OR DD.BALCO LIKE '3211%') AND RT.VALOR > 0 THEN '208' "
    "                  WHEN (DD.BALCO IS NULL OR DD.BALCO LIKE '3211%') AND RT.VALOR < 0 THEN '110' "
    "                  WHEN DD.BALCO NOT LIKE '3211%' AND RT.VALOR > 0 THEN '299' END AS KIND "
    "      FROM RATEIO_PAGAMENTO RT "
    "      LEFT JOIN DESPES DP ON DP.PKEMP = RT.PKEMP "
    "      LEFT JOIN DESDIS DD ON DD.FICHA = DP.FICHA "
    "      LEFT JOIN DESCON DC ON DC.CONTA = RT.CONTA "
    "      WHERE RT.CONTA NOT IN %1 AND %4 AND RT.EMPRESA = :entity) PAYMENTS "
    "WHERE KIND IS NOT NULL "
    "GROUP BY 1, 2, 3, 5 "
    "ORDER BY 1, 2, 3, 5");
// %5: the revenue codes of the income of applications.
const QString kMovements = MovementStatement(kMovementsTemplate).arg(QStringLiteral("('1325', '1326', '1327', '1328')"));

// ---------------------------------------------------------------- records

struct Movement {
    QString movementType;    // TIPOMOVIMENTO: "1" entrance, "2" exit
    QString entranceExit;    // TIPOENTRSAIDA
    Decimal value;
    QString transferAccount; // CONTACTRANSF
};

struct Revenue {
    QString deduction; // IDENTIFICADORDEDUCAO
    QString code;      // the court revenue code as written
    Decimal value;
};

// Court codes longer than eight digits lose their first two (the deduction prefix
// travels in its own field) and are cut to ten.
QString PreparedRevenueCode(const QString &rubrica)
{
    const QString digits = OnlyDigits(rubrica);
    return digits.size() > 8 ? digits.mid(2, 10) : digits;
}

const QString kBankResolution = QStringLiteral("INFORMAR EM: MÓDULO CONTAS - CONTA CORRENTES  - MANUTENÇÃO.");

// The other account of a movement: the bank account the money came from or
// went to. A transfer between bank accounts (05, 06) without it is reported;
// the cash movements 03 and 04 never name one for the income of applications,
// so nothing is reported for them; any other type has none.
NumberAndDigit TransferAccount(GenerationRun &run, const Movement &movement, const QString &accountText)
{
    static const QStringList transfers = {QStringLiteral("05"), QStringLiteral("06")};
    static const QStringList cashMovements = {QStringLiteral("03"), QStringLiteral("04")};
    if (!transfers.contains(movement.entranceExit) && !cashMovements.contains(movement.entranceExit))
        return {};
    const NumberAndDigit account = SplitAccount(movement.transferAccount, DashDigit::AfterDash);
    if (transfers.contains(movement.entranceExit) && IsBlank(account.number))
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

    MovementFields m;
    const auto movements = GroupRows<Movement>(run.OpenQuery(kMovements, m), m.code, [&](const Cursor &row) {
        return Movement{row[m.movementType].text(), row[m.entranceExit].text(), row[m.value].toDecimal(),
                        row[m.transferAccount].text()};
    });
    RevenueByCourtCodeFields r;
    const auto revenue = GroupRows<Revenue>(run.OpenQuery(RevenueByCourtCodeStatement(false), r), r.code,
                                            [&](const Cursor &row) {
                                                return Revenue{row[r.deduction].text(),
                                                               PreparedRevenueCode(row[r.revenueCode].text()),
                                                               row[r.value].toDecimal()};
                                            });
    const Bindings balancePeriods = BalanceBindings(run.context());
    QHash<BankParts, Balances> balances; // an account without entries has zero balances
    BalanceFields b;
    Cursor balanceRows = run.OpenQuery(kBalances, b, balancePeriods);
    while (balanceRows.next()) {
        Balances &sum = balances[BankPartsOf(balanceRows, b)];
        sum.opening += balanceRows[b.opening].toDecimal();
        sum.closing += balanceRows[b.closing].toDecimal();
    }

    AccountFields f;
    Cursor &account = run.OpenMainQuery(kAccounts, f);
    while (run.NextRecord()) {
        const QString storedCode = account[f.code].text();
        const QString code = OnlyDigits(storedCode);
        const QString organ = run.SetOrganCode(account[f.organ]);
        const QString bank = account[f.bank].text();
        const QString accountText = account[f.account].text();
        const NumberAndDigit agency = SplitAgency(account[f.agency].text());
        const NumberAndDigit number = SplitAccount(accountText, DashDigit::LastCharacter);
        const QString accountType = account[f.accountType].text();
        const QString applicationType = accountType == QStringLiteral("02") ? account[f.applicationType].text() : QString();
        // The closing date is written in the month the account was closed.
        const QDate closed = account[f.closingDate].toDate();
        const QString closingDate = closed.isValid() && closed < run.context().NextMonthStart ? DateDigits(closed) : QString();
        const Balances balance = balances.value(BankPartsOf(account, f));

        if (IsBlank(bank))
            run.LogProblem(QStringLiteral("BANCO DA CONTA: ") + accountText, QStringLiteral("NÃO INFORMADO."),
                           kBankResolution);
        if (IsBlank(agency.number))
            run.LogProblem(QStringLiteral("AGENCIA DA CONTA: ") + accountText, QStringLiteral("NÃO INFORMADO."),
                           kBankResolution);
        run.WriteRecordLine(Record{QStringLiteral("10"), code, organ, FreeText(bank, FieldLength::BankCode),
                                   FreeText(agency.number, FieldLength::AgencyNumber), agency.digit, number.number,
                                   number.digit, accountType, applicationType, account[f.accountClass].text(),
                                   FreeText(account[f.description].text(), FieldLength::BankAccountDescription),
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
