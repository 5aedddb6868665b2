#pragma once

#include "data/Database.h"

#include <QString>

namespace sicom {

// What the bank and cash files (CTB, CAIXA) share: the revenue they detail by
// court revenue code and the columns of their movements.

// The cash accounts (BALCO 3111...) as a sub-select of their CONTA: "(SELECT CONTA ...)".
QString CashAccountsSubselect();
// A movement statement of the bank or cash file with its placeholders filled:
// %1 the cash accounts, %2, %3 and %4 the reference month of the receipts (R),
// transfers (TR) and payments (RT).
QString MovementStatement(const QString &statement);
// Revenue codes 1325 to 1328 (income of applications), which have no revenue detail.
bool IsApplicationIncome(const QString &revenueCode);
// The month's revenue by court revenue code received in the entity's bank
// accounts (cash = false) or cash accounts (cash = true): CODREDUZIDO,
// IDENTIFICADORDEDUCAO ("" for plain revenue), RUBRICA, VLRECEITACONT.
QString RevenueByCourtCodeStatement(bool cash);

struct RevenueByCourtCodeFields : Fields {
    Field code{this, "CODREDUZIDO"};
    Field deduction{this, "IDENTIFICADORDEDUCAO"};
    Field revenueCode{this, "RUBRICA"};
    Field value{this, "VLRECEITACONT"};
};

// The columns of the movement statements of the bank and cash files (records 11):
// the account's reduced code, entrance (1) or exit (2), the kind of movement, its
// value and the bank account on the other side of a transfer.
struct MovementFields : Fields {
    Field code{this, "CODREDUZIDO"};
    Field movementType{this, "TIPOMOVIMENTO"};
    Field entranceExit{this, "TIPOENTRSAIDA"};
    Field value{this, "VALORENTRSAIDA"};
    Field transferAccount{this, "CONTACTRANSF"};
};

} // namespace sicom
