#pragma once

#include "data/Database.h"

#include <QString>
#include <QStringList>

namespace sicom {

// How a register field is typed, shown and stored.
enum class FieldFormat {
    Text,       // as typed
    Upper,      // typed in upper case
    Lower,      // typed in lower case
    Cpf,        // mask 999.999.999-99, stored with the punctuation
    Phone,      // mask (99)0000-0000, stored with the punctuation
    Cep,        // mask 99999-999, stored without the dash
    Digits,     // digits only, stored as a whole number
    StateList,  // one of the 27 state abbreviations
    Date,       // dd/MM/yyyy, stored as a date
};

// One editable column of a register.
struct RegisterField {
    QString column;
    int width = 0;          // characters the column holds
    FieldFormat format = FieldFormat::Text;
    QString label;
};

// The input mask of a format ("" when it has none).
QString InputMask(FieldFormat format);

// The value stored for what was typed: blank text and a mask with nothing
// typed in it are null; case and punctuation as the format wants; never more
// than `width` characters (0: no limit).
Value StoredValue(FieldFormat format, const QString &typed, int width = 0);

// The text an editor shows for a stored value.
QString ShownText(FieldFormat format, const Value &stored);

// AC, AL, AP ... TO: the 27 abbreviations in the order the lists show them.
const QStringList &StateAbbreviations();

} // namespace sicom
