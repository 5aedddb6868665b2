#pragma once

// Pieces shared by the procurement files (REGLIC ... PARELIC): the joins that
// give a process its organ and unit, and the formats of their fields.
#include "data/Database.h"
#include "data/Helpers.h"

#include <QString>

namespace sicom {

// A process takes its organ and unit from the cost centre of its item 1. The
// joins hang off `process` (a CADLIC alias) and add the aliases P1I (the item),
// P1C (its cost centre) and P1E (the cost centre's entity).
inline QString ProcessUnitJoins(const QString &process)
{
    return QStringLiteral("LEFT JOIN CADPROLIC P1I ON P1I.NUMLIC = %1.NUMLIC AND P1I.ITEM = 1 "
                          "LEFT JOIN CENTROCUSTO P1C ON P1C.CODCCUSTO = P1I.CODCCUSTO "
                          "LEFT JOIN TABEMPRESA P1E ON P1E.EMPRESA = P1C.EMPRESA ")
        .arg(process);
}
inline const QString kProcessUnitColumns =
    QStringLiteral("P1E.CODAUDESP AS CODIGOORGAO, P1C.ORGAO || '000' AS CODUNIDADE");

// The court's document type of a supplier: "2" for a CNPJ (CODTIP '01'),
// "1" for a CPF (CODTIP '02'), null otherwise.
inline QString DocumentTypeSql(const QString &supplier)
{
    return QStringLiteral("CASE %1.CODTIP WHEN '01' THEN '2' WHEN '02' THEN '1' END").arg(supplier);
}

// Processes whose edital date falls in the reference month, by the process
// year: the statements bind :month besides the run's own values.
inline QString EditalInMonthOfProcessYear(const QString &process)
{
    return QStringLiteral("%1.ANO = :year AND EXTRACT(MONTH FROM %1.DATAE) = :month").arg(process);
}

// A value with four decimals as digits only (1.5 -> "15000", 0 -> "00000");
// a null value gives an empty field, so that a missing quantity is seen.
inline QString FourDecimalDigits(const Value &value)
{
    return value.isNull() ? QString() : OnlyDigits(FormatFixed(value.toDecimal(), 4));
}

// A text trimmed of blanks, then put through the free-text rule and cut.
inline QString TrimmedText(const Value &value, int maxLength)
{
    return FreeText(value.text().trimmed(), maxLength);
}

// " (LICITAÇÃO Nº: "9001")", closing the opening file's resolutions.
inline QString ProcessSuffix(const QString &numlic)
{
    return QStringLiteral(" (LICITAÇÃO Nº: \"") + numlic + QStringLiteral("\")");
}

// " - Fornec. Nº. "12"", closing the resolutions about a supplier.
inline QString SupplierSuffix(const QString &codif)
{
    return QStringLiteral(" - Fornec. Nº. \"") + codif + u'"';
}

namespace ProcurementLength {
inline constexpr int Vehicle = 50;
inline constexpr int Object = 250;
inline constexpr int ExtensionClause = 250;
inline constexpr int Payment = 80;
inline constexpr int ItemDescription = 50;   // opening file's items
inline constexpr int Measure = 50;
inline constexpr int PersonName = 50;        // committee, opinion signer
inline constexpr int Address = 75;
inline constexpr int District = 50;
inline constexpr int Email = 50;
inline constexpr int Position = 50;
inline constexpr int SupplierName = 120;
inline constexpr int CorporateObject = 250;
inline constexpr int StateRegistration = 30;
inline constexpr int Certificate = 30;
inline constexpr int JudgedDescription = 250; // judgement and homologation
inline constexpr int Code = 20;               // numbers and codes kept as read
} // namespace ProcurementLength

} // namespace sicom
