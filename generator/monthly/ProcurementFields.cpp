/*
 * Turns procurement values into record text: free text trimmed and cut, decimals as four-decimal
 * digits, integer codes, CPF/CNPJ document types and a process|item key. The SQL and C++ key
 * builders must give equal strings.
 */
#include "generator/monthly/ProcurementFields.h"

#include "data/Helpers.h"
#include "registers/Cnpj.h"
#include "registers/Cpf.h"

namespace sicom {

QString TrimmedText(const QString &text, int maxLength)
{
    return FreeText(text.trimmed(), maxLength).trimmed();
}

QString FourDecimalDigits(const Value &value)
{
    if (value.isNull())
        return QString();
    return OnlyDigits(FormatFixed(value.toDecimal(), 4));
}

QString IntegerCode(const QString &text)
{
    if (IsBlank(text))
        return QStringLiteral(" ");
    bool ok = false;
    const qint64 number = text.trimmed().toLongLong(&ok);
    // A text such as "abc" or "3.5" fails toLongLong and gives "0", while " 03 " gives "3".
    return QString::number(ok ? number : 0);
}

bool IsUnusableIntegerCode(const QString &text)
{
    return !IsBlank(text) && IntegerCode(text) == QStringLiteral("0");
}

QString DocumentTypeOf(const QString &document)
{
    if (IsValidCpf(document))
        return QStringLiteral("1");
    if (IsValidCnpj(document))
        return QStringLiteral("2");
    return QString();
}

QString ProcessItemKeySql(const QString &process, const QString &item)
{
    return QStringLiteral("(%1 || '|' || COALESCE(CAST(%2 AS VARCHAR(12)), ''))").arg(process, item);
}

QString ProcessItemKey(const QString &process, const QString &item)
{
    return process + u'|' + item;
}

} // namespace sicom
