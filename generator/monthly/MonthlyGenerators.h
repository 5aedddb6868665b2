#pragma once

#include "data/Decimal.h"

#include <QString>

namespace sicom {

class GenerationRun;

// The monthly delivery ("Acompanhamento Mensal"), one function per court file.

// Identification and organs
void AcompMens_IDE(GenerationRun &run);    // 5.01 IDE.CSV
void AcompMens_ORGAO(GenerationRun &run);  // 5.02 ORGAO.CSV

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
// The month's revenue by court revenue code received in the entity's bank
// accounts (cash = false) or cash accounts (cash = true): CODREDUZIDO,
// IDENTIFICADORDEDUCAO ("" for plain revenue), RUBRICA, VLRECEITACONT.
// Parameters: first day, last day of the month, entity.
QString RevenueByCourtCodeStatement(bool cash);

} // namespace sicom
