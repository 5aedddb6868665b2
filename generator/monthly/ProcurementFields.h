#pragma once

#include "data/Database.h"

#include <QString>

namespace sicom {

// Field shapes the procurement and contract files share.

// A free text trimmed of surrounding blanks, then cut: line breaks removed,
// ";" replaced by ",".
QString TrimmedText(const QString &text, int maxLength);

// The digits of a value with four decimals (2.5 -> "25000"); empty for a null column.
QString FourDecimalDigits(const Value &value);

// Integer codes kept as text ('03'): a single blank when blank, otherwise the
// number written in decimal ("3"), 0 for a text that is not a number.
QString IntegerCode(const QString &text);
// Whether IntegerCode turned a text into 0: filled, but not a usable code.
bool IsUnusableIntegerCode(const QString &text);

// "1" for a valid CPF, "2" for a valid CNPJ, empty for anything else.
QString DocumentTypeOf(const QString &document);

// The process key and a detail's item number as one grouping key ("0001/2026|3").
QString ProcessItemKeySql(const QString &process, const QString &item);
QString ProcessItemKey(const QString &process, const QString &item);

} // namespace sicom
