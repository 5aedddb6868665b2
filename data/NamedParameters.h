#pragma once

#include "data/Database.h"

#include <QHash>
#include <QString>

namespace sicom {

// Values of named statement parameters, by name without the colon.
using Bindings = QHash<QString, Value>;

// A statement as the database takes it: "?" placeholders and their values in order.
struct PositionalStatement {
    QString sql;
    Params params;
};

// Statements name their parameters (":entity", ":monthStart"): one name may
// stand in several places and in any order, so a union's members need not
// share their placeholders. Each ":name" outside quotes and comments becomes
// "?" with its value; a name without a value raises a DatabaseError naming it.
PositionalStatement BindNamedParameters(const QString &sql, const Bindings &bindings);

} // namespace sicom
