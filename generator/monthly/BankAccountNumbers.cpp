/*
 * Splits agency and account texts into a number and a check digit. A dash separates the two when
 * present. Without one, the agency keeps its whole text with a blank digit, and the account's last
 * character becomes the upper-cased digit.
 */
#include "generator/monthly/BankAccountNumbers.h"

#include "data/Helpers.h"

namespace sicom {

NumberAndDigit SplitAgency(const QString &agency)
{
    const qsizetype dash = agency.indexOf(u'-');
    if (dash >= 0)
        return {OnlyDigits(QStringView(agency).left(dash)), RightChars(agency, 1)};
    return {agency, QStringLiteral(" ")};
}

NumberAndDigit SplitAccount(const QString &account, DashDigit dashDigit)
{
    if (account.isEmpty())
        return {};
    const qsizetype dash = account.indexOf(u'-');
    if (dash >= 0) {
        // The two modes differ only when more than one character follows the dash: "123-45" gives
        // digit 5 with LastCharacter and 4 with AfterDash.
        const QString digit = dashDigit == DashDigit::LastCharacter ? RightChars(account, 1) : account.mid(dash + 1, 1);
        return {OnlyDigits(QStringView(account).left(dash)), digit};
    }
    return {OnlyDigits(QStringView(account).chopped(1)), UpperAscii(RightChars(account, 1))};
}

} // namespace sicom
