#pragma once

#include "data/Configuration.h"
#include "data/Database.h"
#include "data/ErrorTranslation.h"
#include "registers/FieldFormats.h"
#include "registers/PendingChanges.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace sicom {

// The offices a person answers for (TIPO_RELAT) and the kinds of provision (PROVIMENTO).
const QStringList &ResponsibleOffices();
const QStringList &ProvisionKinds();
inline const QString kAccountantOffice = QStringLiteral("CONTADOR");

// The RESPONSAVEIS columns the register edits, with their widths.
const QVector<RegisterField> &ResponsiblePersonFields();

// ---------------------------------------------------------------- list and search

struct ResponsiblePersonRow {
    qint64 EMPRESA = 0;
    qint64 CODIGO = 0;
    QString CPF;
    QString NOME;
    QString TIPO_RELAT;
};

enum class PersonSearch { ByCode, ByName };

struct ResponsiblePersonList {
    QVector<ResponsiblePersonRow> rows;
    std::optional<UserMessage> problem; // a search text that cannot be searched for (nothing listed)
};

// Every person ordered by entity and code, or those the search finds: a name
// containing the text (as typed: quotes, "%" and "_" are plain characters),
// or the code typed. A blank text lists everyone; a code that is not a whole
// number gives a message and no rows.
ResponsiblePersonList ListResponsiblePersons(Connection &connection, PersonSearch search = PersonSearch::ByName,
                                             const QString &text = {});

// The NOME of the entity whose number is typed; nothing when the text is not
// a whole number or no entity has it.
std::optional<QString> EntityName(Connection &connection, const QString &typedNumber);

// ---------------------------------------------------------------- automatic first filling

struct AutoFillOutcome {
    int added = 0;
    QString failure;   // the database's message when the filling was given up (nothing saved)
};

// With RESPONSAVEIS empty, one row per office holder named in TABEMPRESA, in
// one transaction: all rows or none. Values are cut to their columns.
AutoFillOutcome FillResponsiblePersonsFromEntities(Connection &connection);

// The message shown once when the filling was given up.
UserMessage AutoFillFailureMessage(const QString &failure);

// Parts of the filling exposed for tests: the last four digits of an
// address, and a masked phone split into area code and number.
QString AddressNumber(const QString &address);
QString PhoneAreaCode(const QString &phone);
QString PhoneNumber(const QString &phone);

// ---------------------------------------------------------------- the record

// A check that stops a save: the message and the column the focus goes to.
struct PersonProblem {
    UserMessage message;
    QString column;
};

// The person the register shows and edits. Edits stay pending until the save
// commits: a refused save keeps them all and the next save sends them again.
class ResponsiblePersonRecord {
public:
    explicit ResponsiblePersonRecord(Connection &connection);

    bool isOpen() const { return m_open; }
    bool isNew() const { return m_new; }
    bool isEditing() const { return m_editing; }

    // Shows the person (view mode, edits dropped); false when there is no such row.
    bool open(qint64 empresa, qint64 codigo);
    void close();

    // A new person: CODIGO 0 until the save numbers it.
    void beginInsert();
    // Edits the open person; false when none is open.
    bool beginEdit();
    // Leaves editing; every pending edit is dropped.
    void cancel();

    Value value(const QString &column) const;
    void setValue(const QString &column, const Value &value);
    bool hasPendingChanges() const;

    // The code a new person would take now (the save takes its own).
    qint64 NextCode() const;

    // The checks of a save, in order: entity given, entity exists, CPF valid
    // when given, office given.
    std::optional<PersonProblem> validate() const;
    // Checks, then sends the person in one transaction; a new person takes
    // the highest CODIGO plus one inside it. Saved: the person is shown again
    // as stored, in view mode. Refused: still editing, edits pending.
    SaveOutcome save(const MaintenanceLockCheck &lockCheck);
    // Deletes the open person (no question asked). Deleted: nothing open.
    SaveOutcome remove(const MaintenanceLockCheck &lockCheck);

private:
    ColumnValues key() const;
    RowChange insertion() const;

    Connection &m_connection;
    QHash<QString, Value> m_stored;
    PendingChanges m_pending;
    bool m_open = false;
    bool m_new = false;
    bool m_editing = false;
};

// Messages of the register.
UserMessage PersonSaveFailureMessage(const QString &databaseMessage);
UserMessage PersonDeleteFailureMessage(const QString &databaseMessage);
UserMessage PersonDeletedMessage();

} // namespace sicom
