#pragma once

#include <QString>

namespace sicom {

// The revenue the bank and cash files (CTB, CAIXA) detail by court revenue code.

// The cash accounts (BALCO 3111...) as a sub-select of their CONTA: "(SELECT CONTA ...)".
QString CashAccountsSubselect();
// Revenue codes 1325 to 1328 (income of applications), which have no revenue detail.
bool IsApplicationIncome(const QString &revenueCode);
// The month's revenue by court revenue code received in the entity's bank
// accounts (cash = false) or cash accounts (cash = true): CODREDUZIDO,
// IDENTIFICADORDEDUCAO ("" for plain revenue), RUBRICA, VLRECEITACONT.
QString RevenueByCourtCodeStatement(bool cash);

} // namespace sicom
