/*
 * Turns a database error message into the boxes shown to the user by looking for fragments in its
 * upper-cased text. The checks run in a fixed order, and each match adds its own box, so one
 * message can produce several. A deadlock also sets endProgram. The maintenance-lock fragments
 * call the supplied check, which reads CADCLI over a separate short-lived connection.
 * LockCheckThrough turns every failure of that connection into nullopt, so a failed check falls
 * back to the generic box.
 */
#include "data/ErrorTranslation.h"

#include "data/Helpers.h"

namespace sicom {
namespace {

// A line break and the message from `at` up to and including the first
// double quote there or after (to the end when there is none): with
// Firebird's constraint messages, the constraint's name.
QString Extract(const QString &message, qsizetype at)
{
    // The search starts at `at`, so the quote found is the one closing the matched name. For
    // `constraint "FK_X" on`, with `at` on the F, the result is "\nFK_X\"".
    const qsizetype quote = message.indexOf(u'"', at);
    // When a quote is found, `end` includes it; with no quote, the text runs to the end.
    const qsizetype end = quote < 0 ? message.size() : quote + 1;
    return u'\n' + message.mid(at, end - at);
}

UserMessage ErrorBox(const QString &text)
{
    return UserMessage{text, QStringLiteral("Erro"), MessageIcon::Error};
}

UserMessage DeadlockBox(const QString &message)
{
    return UserMessage{
        QStringLiteral("Ocorreram Problemas e o sistema será finalizado!\n\nTente novamente! Se "
                       "persistir o problema entre em contato com seu representante ou suporte "
                       "técnico, informando o problema abaixo.\n\nDescrição do problema: \n")
            + message,
        QStringLiteral("Atenção"), MessageIcon::Warning};
}

UserMessage LockedBox(const MaintenanceLock &lock, const QString &message)
{
    return ErrorBox(QStringLiteral("Atenção!!! \n\nOperação não permitida, banco de dados bloqueado "
                                   "para manutenção!\n\nA Operação será cancelada.\n\nUsuário "
                                   "responsável pelo bloqueio: ")
                    + lock.lockedBy + u'\n' + QStringLiteral("Mensagem do usuário: ") + lock.message
                    + u'\n' + u'\n' + QStringLiteral("Erro:") + message);
}

// The lock check's own box, or nothing when the check could not be made.
std::optional<UserMessage> MaintenanceLockBox(const QString &message, const MaintenanceLockCheck &lockCheck)
{
    // With no check supplied there is no lock box, and the caller falls back to the generic
    // message.
    if (!lockCheck)
        return std::nullopt;
    std::optional<MaintenanceLock> lock;
    // The check may throw. Catching it here keeps TranslateDatabaseError from raising.
    try {
        lock = lockCheck();
    } catch (...) {
        return std::nullopt;
    }
    if (!lock)
        return std::nullopt;
    // The lock was read but is not set, so the plain error box with the raw message is shown
    // instead.
    return lock->isLocked() ? LockedBox(*lock, message) : ErrorBox(message);
}

} // namespace

TranslatedError TranslateDatabaseError(const QString &message, const MaintenanceLockCheck &lockCheck)
{
    // Only ASCII letters are raised, as the suite does; that is why two of
    // the fragments below keep lower-case accented letters.
    const QString upper = UpperAscii(message);
    TranslatedError result;
    bool handled = false;

    // A deadlock does not stop the other checks, so further boxes may follow the deadlock box.
    if (upper.contains(u"DEADLOCK")) {
        result.messages << DeadlockBox(message);
        result.endProgram = true;
        handled = true;
    }
    // UpperAscii changes no lengths, so a position found in `upper` also indexes the original
    // `message` passed to Extract.
    if (const qsizetype at = upper.indexOf(u"VALOR_MENOR_ANULADO"); at >= 0) {
        result.messages << ErrorBox(QStringLiteral("Atenção!!! \n\nErro de checagem! Com essa alteração o "
                                                   "valor poderá ficar negativo devido já existir uma "
                                                   "anulação! \nA Operação será cancelada.\n\n Checagem:")
                                    + Extract(message, at));
        handled = true;
    }
    if (const qsizetype at = upper.indexOf(u"FK_"); at >= 0) {
        result.messages << ErrorBox(QStringLiteral("Atenção!!! \n\nExistem Registros que dependem do "
                                                   "Registro que você está tentando alterar ou excluir..."
                                                   "\nA Operação será cancelada.\n\n Erro de chave "
                                                   "estrangeira:")
                                    + Extract(message, at));
        handled = true;
    }
    // This box appends the upper-cased text, not the original message.
    if (upper.contains(u"UNIQUE INDEX") || upper.contains(u"PK_")) {
        result.messages << ErrorBox(QStringLiteral("Atenção!!! \n\nViolação de Chave Primária! Registro já "
                                                   "Existe...\n\nA Operação será cancelada.\n")
                                    + upper);
        handled = true;
    }
    // "must have a value" is the client dataset's own check; Firebird refuses a
    // null in a NOT NULL column with 'validation error ... value "*** null ***"'.
    if (upper.contains(u"MUST HAVE A VALUE") || upper.contains(u"VALUE \"*** NULL ***\"")) {
        result.messages << ErrorBox(QStringLiteral("Atenção!!! \n\nCampo de Preencimento Obrigatório!!!"
                                                   "\n\nFavor Informar um Valor"));
        handled = true;
    }
    if (upper.contains(u"COLUMN UNKNOWN")) {
        result.messages << ErrorBox(QStringLiteral("Atenção!!! \n\nCampo não encontrado na Tabela do Banco "
                                                   "de Dados...\nEfetuar Atualização do TABDEF...\n\nPode "
                                                   "ser Necessário Atualizar o Banco do Exercicio Anterior"
                                                   "\n\nErro Campo Não Encontrado:")
                                    + upper);
        handled = true;
    }
    // The box is counted as handled only when the lock check gives a box. A missing or failing
    // check leaves `handled` false, so the generic message is used.
    if (upper.contains(QStringLiteral("OPERAçãO NãO PERMITIDA, BANCO DE DADOS BLOQUEADO!"))
        || upper.contains(QStringLiteral("FALHA CATASTRóFICA"))) {
        if (const auto box = MaintenanceLockBox(message, lockCheck)) {
            result.messages << *box;
            handled = true;
        }
    }
    // The generic box appears only when no earlier check added a box.
    if (!handled)
        result.messages << ErrorBox(QStringLiteral("Ocorreram Problemas...\n") + message);
    return result;
}

MaintenanceLock ReadMaintenanceLock(Connection &connection)
{
    // Only the first row counts. With no row, the lock keeps empty fields and isLocked() is false.
    Cursor rows = connection.query(QStringLiteral("SELECT BLOQBANCO, BLOQNOME, BLOQMSG FROM CADCLI"));
    MaintenanceLock lock;
    if (rows.next()) {
        lock.locked = rows.value(0).text();
        lock.lockedBy = rows.value(1).text();
        lock.message = rows.value(2).text();
    }
    rows.close();
    return lock;
}

std::unique_ptr<Connection> OpenReconnectForLockCheck(const SuiteConfiguration &configuration)
{
    // Any exception from open() reaches the caller. LockCheckThrough catches it.
    auto connection = std::make_unique<Connection>(configuration.LockCheckConnectionSettings());
    connection->open();
    return connection;
}

MaintenanceLockCheck LockCheckThrough(ConnectionFactory openConnection)
{
    // The factory is moved into the closure, and each call of the check opens a fresh connection.
    return [openConnection = std::move(openConnection)]() -> std::optional<MaintenanceLock> {
        try {
            const std::unique_ptr<Connection> connection = openConnection();
            // A factory that yields no connection means the check could not be made.
            if (!connection)
                return std::nullopt;
            // The factory may hand over a connection that is already open.
            if (!connection->isOpen())
                connection->open();
            MaintenanceLock lock = ReadMaintenanceLock(*connection);
            connection->close();
            return lock;
        } catch (...) {
            return std::nullopt;
        }
    };
}

MaintenanceLockCheck LockCheckFor(const SuiteConfiguration &configuration)
{
    // The configuration is captured by value, so the check stays usable after the caller's object
    // is gone.
    return LockCheckThrough([configuration] { return OpenReconnectForLockCheck(configuration); });
}

} // namespace sicom
