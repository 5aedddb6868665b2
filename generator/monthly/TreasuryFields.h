#pragma once

#include "generator/GenerationContext.h"

#include <QDate>
#include <QString>

namespace sicom {

// Bank data as the treasury files (CTB, CAIXA, OPS) write it.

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
// The month's revenue by court revenue code received in the entity's bank
// accounts (cash = false) or cash accounts (cash = true): CODREDUZIDO,
// IDENTIFICADORDEDUCAO ("" for plain revenue), RUBRICA, VLRECEITACONT.
// Parameters: first day, last day of the month, entity.
QString RevenueByCourtCodeStatement(bool cash);

} // namespace sicom
