/*
 * Checks CPF numbers by their two modulo-11 check digits and recognises a CPF mask that was left
 * untouched.
 */
#include "registers/Cpf.h"

#include "data/Helpers.h"

namespace sicom {
namespace {

// The check digit over the first `count` digits, weights count+1 down to 2.
int CheckDigit(const QString &digits, int count)
{
    int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += digits[i].digitValue() * (count + 1 - i);
    const int rest = sum % 11;
    return rest < 2 ? 0 : 11 - rest;
}

} // namespace

bool IsValidCpf(QStringView text)
{
    const QString digits = OnlyDigits(text);
    // The size test comes first, so digits[0] is never read on empty input. Repeated digits such
    // as 111.111.111-11 are rejected even though their check digits work out.
    if (digits.size() != 11 || digits.count(digits[0]) == 11)
        return false;
    return CheckDigit(digits, 9) == digits[9].digitValue() && CheckDigit(digits, 10) == digits[10].digitValue();
}

bool IsEmptyCpf(QStringView text)
{
    for (const QChar c : text) {
        if (c != u' ' && c != u'.' && c != u'-' && c != u'_')
            return false;
    }
    // Empty text also counts as empty.
    return true;
}

} // namespace sicom
