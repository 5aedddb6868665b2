#pragma once

#include "data/Database.h"
#include "data/Decimal.h"
#include "generator/GenerationContext.h"

#include <QDate>

#include <QString>

namespace sicom {

class GenerationRun;

// The monthly delivery ("Acompanhamento Mensal"), one function per court file.

// Identification and organs
void AcompMens_IDE(GenerationRun &run);    // 5.01 IDE.CSV
void AcompMens_ORGAO(GenerationRun &run);  // 5.02 ORGAO.CSV

// Expenditure execution
void AcompMens_EMP(GenerationRun &run);    // 5.20 EMP.CSV
void AcompMens_ANL(GenerationRun &run);    // 5.21 ANL.CSV
void AcompMens_LQD(GenerationRun &run);    // 5.23 LQD.CSV
void AcompMens_ALQ(GenerationRun &run);    // 5.24 ALQ.CSV
void AcompMens_AOP(GenerationRun &run);    // 5.28 AOP.CSV
void AcompMens_OBELAC(GenerationRun &run); // 5.29 OBELAC.CSV (always empty)
void AcompMens_AOB(GenerationRun &run);    // 5.30 AOB.CSV (always empty)

// Fiscal complements (always empty)
void AcompMens_DDC(GenerationRun &run);    // 5.33 DDC.CSV
void AcompMens_PARPPS(GenerationRun &run); // 5.34 PARPPS.CSV
void AcompMens_DCLRF(GenerationRun &run);  // 5.35 DCLRF.CSV

// Treasury
void AcompMens_CTB(GenerationRun &run);    // 5.18 CTB.CSV (first renumbers the bank accounts in the database)
void AcompMens_CAIXA(GenerationRun &run);  // 5.19 CAIXA.CSV
void AcompMens_OPS(GenerationRun &run);    // 5.27 OPS.CSV

// Bank data as the treasury files (CTB, CAIXA, OPS) write it; defined in BankAccounts.cpp.
struct NumberAndDigit {
    QString number;
    QString digit;
};
// Where the check digit of a number written "12345-6" is taken from.
enum class DashDigit { LastCharacter, AfterDash };
// Agency "1234-5": 1234 and 5; "0123" (no dash): 0123 as stored and a single space.
NumberAndDigit SplitAgency(const QString &agency);
// Account "12345-6": 12345 and 6; "123456": 12345 and 6; "12345x": 12345 and X.
NumberAndDigit SplitAccount(const QString &account, DashDigit dashDigit);
// A balance in cents keeping its minus sign: -1234.56 gives "-123456".
QString SignedMoneyDigits(const Decimal &value);
// The periods of the opening and closing balances of the reference month: January
// opens with the entries of its first day (the year's opening balances), a later
// month with every entry of the year before it; the closing balance counts the
// entries of the year up to the month's last day.
struct BalancePeriods {
    QDate yearStart;
    QDate openingEnd;
    QDate monthFirst;
    QDate monthLast;
};
BalancePeriods BalancePeriodsOf(const GenerationContext &context);
// The cash accounts (BALCO 3111...) as a sub-select of their CONTA: "(SELECT CONTA ...)".
QString CashAccountsSubselect();
// Revenue codes 1325 to 1328 (income of applications), which have no revenue detail.
bool IsApplicationIncome(const QString &revenueCode);
// The parameters of a union whose members each take the same ones.
Params RepeatedParams(const Params &params, int times);
// The month's revenue by court revenue code received in the entity's bank
// accounts (cash = false) or cash accounts (cash = true): CODREDUZIDO,
// IDENTIFICADORDEDUCAO ("" for plain revenue), RUBRICA, VLRECEITACONT.
// Parameters: first day, last day of the month, entity.
QString RevenueByCourtCodeStatement(bool cash);

} // namespace sicom
