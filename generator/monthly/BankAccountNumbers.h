#pragma once

#include <QString>

namespace sicom {

// Agency and account numbers as the treasury files (CTB, CAIXA, OPS) write them:
// the number and its check digit in two fields.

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

} // namespace sicom
