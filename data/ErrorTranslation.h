#pragma once

#include "data/Configuration.h"
#include "data/Database.h"

#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

namespace sicom {

// The suite's maintenance lock, kept in the client row (CADCLI).
struct MaintenanceLock {
    QString locked;     // BLOQBANCO: "S" when an administrator locked the database
    QString lockedBy;   // BLOQNOME
    QString message;    // BLOQMSG
    bool isLocked() const { return locked.trimmed() == u"S"; }
};

// Reads the lock over a connection of its own. nullopt (or an exception)
// means the check could not be made.
using MaintenanceLockCheck = std::function<std::optional<MaintenanceLock>()>;

// What the user is shown for a failed save, in order, and whether the
// program must end once the current event is over (a deadlock).
struct TranslatedError {
    QVector<UserMessage> messages;
    bool endProgram = false;
};

// Recognises the common Firebird failures by fragments of the message and
// explains them in Portuguese. Never raises: a failing lock check gives the
// generic message.
TranslatedError TranslateDatabaseError(const QString &message, const MaintenanceLockCheck &lockCheck);

// The lock as the first CADCLI row holds it (empty fields when there is none).
MaintenanceLock ReadMaintenanceLock(Connection &connection);

// A second, short-lived connection to the year's database, for the lock check.
std::unique_ptr<Connection> OpenReconnectForLockCheck(const SuiteConfiguration &configuration);

using ConnectionFactory = std::function<std::unique_ptr<Connection>()>;
// The check over connections from `openConnection`, each closed after use.
MaintenanceLockCheck LockCheckThrough(ConnectionFactory openConnection);
// The check over OpenReconnectForLockCheck.
MaintenanceLockCheck LockCheckFor(const SuiteConfiguration &configuration);

} // namespace sicom
