/*
 * Converts between what a register editor holds and what a column stores, per FieldFormat: input
 * masks for typing, normalised stored values, and display text for CEP.
 */
#include "registers/FieldFormats.h"

#include "data/Helpers.h"

namespace sicom {

QString InputMask(FieldFormat format)
{
    switch (format) {
    case FieldFormat::Cpf:
        return QStringLiteral("999.999.999-99;_");
    case FieldFormat::Phone:
        return QStringLiteral("(99)0000-0000;_");
    case FieldFormat::Cep:
        return QStringLiteral("99999-999;_");
    default:
        return {};
    }
}

// Case, digits or punctuation are settled first; then blank text becomes null and the rest is cut
// to `width`. Dates return early as a QDate, or null when the text is not dd/MM/yyyy.
Value StoredValue(FieldFormat format, const QString &typed, int width)
{
    QString text;
    switch (format) {
    case FieldFormat::Upper:
    case FieldFormat::StateList:
        text = typed.toUpper();
        break;
    case FieldFormat::Lower:
        text = typed.toLower();
        break;
    case FieldFormat::Cep:
    case FieldFormat::Digits:
        // CEP keeps digits only: 30140-071 is stored as 30140071.
        text = OnlyDigits(typed);
        break;
    case FieldFormat::Cpf:
    case FieldFormat::Phone:
        // A mask with no digit in it was left untouched.
        text = OnlyDigits(typed).isEmpty() ? QString() : RemoveSpaces(typed);
        break;
    case FieldFormat::Text:
        text = typed;
        break;
    case FieldFormat::Date: {
        const QDate date = QDate::fromString(typed.trimmed(), QStringLiteral("dd/MM/yyyy"));
        return date.isValid() ? Value(date) : Value::null();
    }
    }
    if (IsBlank(text))
        return Value::null();
    if (format == FieldFormat::Digits) // whole-number columns
        return Value(text.right(18).toLongLong());
    return width > 0 ? Value(text.left(width)) : Value(text);
}

QString ShownText(FieldFormat format, const Value &stored)
{
    const QString text = stored.text();
    if (format == FieldFormat::Cep) {
        const QString digits = OnlyDigits(text);
        // Only an eight-digit value gets the dash back, so 30140071 is shown as 30140-071;
        // anything else is shown as stored.
        return digits.size() == 8 ? digits.left(5) + u'-' + digits.mid(5) : text;
    }
    return text;
}

const QStringList &StateAbbreviations()
{
    static const QStringList states = {
        QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AP"), QStringLiteral("AM"), QStringLiteral("BA"),
        QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"), QStringLiteral("GO"), QStringLiteral("MA"),
        QStringLiteral("MT"), QStringLiteral("MS"), QStringLiteral("MG"), QStringLiteral("PA"), QStringLiteral("PB"),
        QStringLiteral("PR"), QStringLiteral("PE"), QStringLiteral("PI"), QStringLiteral("RJ"), QStringLiteral("RN"),
        QStringLiteral("RS"), QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("SC"), QStringLiteral("SP"),
        QStringLiteral("SE"), QStringLiteral("TO")};
    return states;
}

} // namespace sicom
