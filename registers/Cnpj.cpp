#include "registers/Cnpj.h"

#include "data/Helpers.h"

namespace sicom {
namespace {

// The check digit over the first `count` digits, weights cycling 2..9 from the right.
int CheckDigit(const QString &digits, int count)
{
    int sum = 0;
    int weight = 2;
    for (int i = count - 1; i >= 0; --i) {
        sum += digits[i].digitValue() * weight;
        weight = weight == 9 ? 2 : weight + 1;
    }
    const int rest = sum % 11;
    return rest < 2 ? 0 : 11 - rest;
}

} // namespace

bool IsValidCnpj(QStringView text)
{
    const QString digits = OnlyDigits(text);
    if (digits.size() != 14 || digits.count(digits[0]) == 14)
        return false;
    return CheckDigit(digits, 12) == digits[12].digitValue() && CheckDigit(digits, 13) == digits[13].digitValue();
}

} // namespace sicom
