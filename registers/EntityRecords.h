#pragma once

#include "data/Database.h"
#include "data/ErrorTranslation.h"
#include "registers/FieldFormats.h"
#include "registers/PendingChanges.h"

#include <QHash>
#include <QString>
#include <QVector>

#include <optional>

namespace sicom {

// A tab of the entities register and the TABEMPRESA columns it edits.
struct EntityTab {
    QString caption;
    QVector<RegisterField> fields;
};

// The seven tabs, in order. The first also shows the read-only EMPRESA, NOME
// and CGC; the inhabitants (CADCLI.HABITANTES) are edited apart.
const QVector<EntityTab> &EntityTabs();

// The warning for an invalid CPF of an office, or nothing when the value is
// empty or valid (and for CPF_GESTOR, which is not checked).
std::optional<UserMessage> EntityCpfProblem(const QString &column, const QString &text);

// The court data of every accounting entity (TABEMPRESA) and the
// municipality's inhabitants (the CADCLI row), edited together and saved in
// one transaction. Rows are never inserted or deleted here.
class EntityRecords {
public:
    explicit EntityRecords(Connection &connection);

    // Reads every entity (by EMPRESA) and the inhabitants afresh; pending edits are dropped.
    void load();
    int count() const { return int(m_rows.size()); }
    qint64 entityNumber(int row) const;
    // The value the register shows: the pending edit, or what was read.
    Value value(int row, const QString &column) const;
    // An edit of one editable column, pending until save. Typing back the
    // value read leaves nothing pending for that column.
    void setValue(int row, const QString &column, const Value &value);

    Value inhabitants() const;
    void setInhabitants(const Value &value);

    bool hasPendingChanges() const { return !m_pending.isEmpty(); }
    // Sends every pending edit of both tables in one transaction. Refused:
    // nothing reaches the database and every edit stays pending. Saved: the
    // data is read again.
    SaveOutcome save(const MaintenanceLockCheck &lockCheck);
    // Drops every pending edit: the values read are shown again.
    void cancel() { m_pending.clear(); }

private:
    ColumnValues keyOf(int row) const;
    Connection &m_connection;
    QVector<QHash<QString, Value>> m_rows;
    Value m_inhabitants;
    PendingChanges m_pending;
};

} // namespace sicom
