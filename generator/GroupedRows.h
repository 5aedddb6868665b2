#pragma once

#include "data/Database.h"

#include <QHash>
#include <QList>
#include <QString>

namespace sicom {

// The rows of a detail statement by the key of the parent row they belong to,
// in the statement's order: the detail set is read once for the whole file and
// each parent takes its rows from memory, instead of one statement per parent.
// Rows whose key is null belong to no parent and are left out.
template <typename Row, typename ReadRow>
QHash<QString, QList<Row>> GroupRows(Cursor rows, const Field &key, ReadRow read)
{
    QHash<QString, QList<Row>> byKey;
    while (rows.next()) {
        const Value parent = rows[key];
        if (!parent.isNull())
            byKey[parent.text()].append(read(rows));
    }
    return byKey;
}

} // namespace sicom
