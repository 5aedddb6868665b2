/*
 * These tests check how TranslateDatabaseError turns a raw database error text, plus an optional
 * maintenance-lock check, into the message boxes to show and a flag that ends the program. The
 * helpers in the anonymous namespace build the expected boxes, and Returning builds lock checks
 * that count their calls. The data-driven cases feed plain strings and fake checks straight into
 * the translation. The later cases provoke real failures on seeded databases built by
 * RelatedTables and translate the database's own texts.
 */
#include "data/ErrorTranslation.h"

#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace sicom;

// QTest::addColumn and QFETCH need these types registered with the meta-type system, or the
// data-driven tests below do not compile.
Q_DECLARE_METATYPE(sicom::UserMessage)
Q_DECLARE_METATYPE(std::optional<sicom::MaintenanceLock>)

namespace {

// Prefix shared by the warning-style boxes; the expected texts are built from it, so a change in
// the translation's prefix must be matched here.
const QString kAttention = QStringLiteral("Atenção!!! \n\n");

// Every expected box except the deadlock one uses this caption and the error icon, so the helpers
// below differ only in their text.
UserMessage Error(const QString &text)
{
    return UserMessage{text, QStringLiteral("Erro"), MessageIcon::Error};
}

// Expected box for text that matches no known fragment, or for a lock check that gives no answer:
// a fixed header line followed by the raw message.
UserMessage Generic(const QString &message)
{
    return Error(QStringLiteral("Ocorreram Problemas...\n") + message);
}

// The extract is what the translation cuts from the raw message; the rows below show it running
// from the constraint name through the next double quote, or to the end of the text when no quote
// follows.
UserMessage ForeignKey(const QString &extract)
{
    return Error(kAttention + QStringLiteral("Existem Registros que dependem do Registro que você está tentando "
                                             "alterar ou excluir...\nA Operação será cancelada.\n\n Erro de chave "
                                             "estrangeira:\n")
                 + extract);
}

// Unlike the foreign-key box, this one appends the whole raw message converted to upper case.
UserMessage PrimaryKey(const QString &upper)
{
    return Error(kAttention + QStringLiteral("Violação de Chave Primária! Registro já Existe...\n\nA Operação "
                                             "será cancelada.\n")
                 + upper);
}

// Expected box for a database locked for maintenance: the lock's user and note, then the raw
// message after the closing label.
UserMessage LockedMessage(const QString &by, const QString &why, const QString &message)
{
    return Error(kAttention + QStringLiteral("Operação não permitida, banco de dados bloqueado para manutenção!"
                                             "\n\nA Operação será cancelada.\n\nUsuário responsável pelo "
                                             "bloqueio: ")
                 + by + QStringLiteral("\nMensagem do usuário: ") + why + QStringLiteral("\n\nErro:") + message);
}

// Builds a lock check that always answers with the fixed value and counts its calls when a counter
// is given; the pointer is captured as is, so the counter must outlive the callable.
MaintenanceLockCheck Returning(std::optional<MaintenanceLock> lock, int *calls = nullptr)
{
    return [lock, calls] {
        if (calls)
            ++*calls;
        return lock;
    };
}

// Renders each message as "[caption/icon] text" so that a failed comparison prints what the
// translation actually produced.
QString Describe(const QVector<UserMessage> &messages)
{
    QStringList lines;
    for (const UserMessage &m : messages)
        lines << QStringLiteral("[%1/%2] %3").arg(m.caption).arg(int(m.icon)).arg(m.text);
    return lines.join(QStringLiteral("\n----\n"));
}

} // namespace

class ErrorTranslationTest : public QObject {
    Q_OBJECT

private slots:
    void fragments_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QVector<UserMessage>>("expected");
        QTest::addColumn<bool>("endProgram");

        const QString deadlock = QStringLiteral("deadlock\nupdate conflicts with concurrent update\n"
                                                "concurrent transaction number is 42");
        // A deadlock gives a single box with a warning icon and the full message appended, and it
        // is the only row where endProgram is true.
        QTest::newRow("deadlock ends the program")
            << deadlock
            << QVector<UserMessage>{{QStringLiteral("Ocorreram Problemas e o sistema será finalizado!\n\nTente "
                                                    "novamente! Se persistir o problema entre em contato com seu "
                                                    "representante ou suporte técnico, informando o problema "
                                                    "abaixo.\n\nDescrição do problema: \n")
                                         + deadlock,
                                     QStringLiteral("Atenção"), MessageIcon::Warning}}
            << true;

        // The fragment appears in lower case, and the expected text stops at the first double
        // quote after it, so the rest of that line and the trigger line are dropped.
        const QString cancelled = QStringLiteral("exception 7\nvalor_menor_anulado \"x\" sobra\nAt trigger");
        QTest::newRow("suite's check on cancelled amounts, found in any case")
            << cancelled
            << QVector<UserMessage>{Error(kAttention + QStringLiteral("Erro de checagem! Com essa alteração o valor "
                                                                      "poderá ficar negativo devido já existir uma "
                                                                      "anulação! \nA Operação será cancelada.\n\n "
                                                                      "Checagem:\nvalor_menor_anulado \""))}
            << false;

        QTest::newRow("foreign key")
            << QStringLiteral("violation of FOREIGN KEY constraint \"FK_RESP_EMPRESA\" on table \"RESPONSAVEIS\"")
            << QVector<UserMessage>{ForeignKey(QStringLiteral("FK_RESP_EMPRESA\""))} << false;
        // With no quote after the name, the extract runs to the end of the message, so " on table
        // T" is kept.
        QTest::newRow("foreign key without a quote after it")
            << QStringLiteral("violation of FOREIGN KEY constraint fk_x on table T")
            << QVector<UserMessage>{ForeignKey(QStringLiteral("fk_x on table T"))} << false;

        const QString primary =
            QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint \"PK_TabCatec\" on table \"TABCATEC\"");
        QTest::newRow("primary key shows the upper-case message")
            << primary << QVector<UserMessage>{PrimaryKey(primary.toUpper())} << false;
        // A duplicate value in a unique index gets the same box as a primary-key violation.
        const QString unique = QStringLiteral("attempt to store duplicate value in unique index \"RDB$7\"");
        QTest::newRow("unique index") << unique << QVector<UserMessage>{PrimaryKey(unique.toUpper())} << false;

        const QString both = QStringLiteral("constraint FK_A\" then pk_b\"");
        // One message can raise several boxes: the foreign-key box comes first, then the
        // primary-key box carrying the whole text in upper case.
        QTest::newRow("foreign and primary key together")
            << both << QVector<UserMessage>{ForeignKey(QStringLiteral("FK_A\"")), PrimaryKey(both.toUpper())} << false;

        const UserMessage required =
            Error(kAttention + QStringLiteral("Campo de Preencimento Obrigatório!!!\n\nFavor Informar um Valor"));
        QTest::newRow("missing value") << QStringLiteral("Field NOME must have a value")
                                       << QVector<UserMessage>{required} << false;

        const QString column = QStringLiteral("Dynamic SQL Error\nSQL error code = -206\nColumn unknown\ncod_tce");
        const UserMessage unknownColumn =
            Error(kAttention + QStringLiteral("Campo não encontrado na Tabela do Banco de Dados...\nEfetuar "
                                              "Atualização do TABDEF...\n\nPode ser Necessário Atualizar o Banco do "
                                              "Exercicio Anterior\n\nErro Campo Não Encontrado:")
                  + column.toUpper());
        QTest::newRow("unknown column") << column << QVector<UserMessage>{unknownColumn} << false;
        // The column text comes first in the message, yet the missing-value box is listed first,
        // so boxes follow the translation's fixed order of checks rather than their position in
        // the text.
        QTest::newRow("tests in the table's order")
            << column + QStringLiteral(" must have a value")
            << QVector<UserMessage>{required,
                                    Error(unknownColumn.text + QStringLiteral(" MUST HAVE A VALUE"))}
            << false;

        // Text with no known fragment falls through to the generic box.
        QTest::newRow("nothing known") << QStringLiteral("connection lost")
                                       << QVector<UserMessage>{Generic(QStringLiteral("connection lost"))} << false;
        // Accented capitals are not the fragment: only ASCII letters are raised.
        QTest::newRow("accented capitals are not the lock fragment")
            << QStringLiteral("FALHA CATASTRÓFICA")
            << QVector<UserMessage>{Generic(QStringLiteral("FALHA CATASTRÓFICA"))} << false;
    }

    // None of these messages carries the lock fragment, so each row also requires that the counted
    // lock check is never called.
    void fragments()
    {
        QFETCH(QString, message);
        QFETCH(QVector<UserMessage>, expected);
        QFETCH(bool, endProgram);
        int lockChecks = 0;
        const TranslatedError translated = TranslateDatabaseError(message, Returning(MaintenanceLock{}, &lockChecks));
        // Whole vectors are compared, so both the order and the number of boxes matter; Describe
        // shows the actual output on a mismatch.
        QVERIFY2(translated.messages == expected, qPrintable(Describe(translated.messages)));
        QCOMPARE(translated.endProgram, endProgram);
        QCOMPARE(lockChecks, 0);
    }

    // Every message here reaches the lock check, so each row expects exactly one call; throws
    // swaps in a check that raises instead of answering.
    void maintenanceLock_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<std::optional<MaintenanceLock>>("lock");
        QTest::addColumn<bool>("throws");
        QTest::addColumn<QVector<UserMessage>>("expected");

        const QString blocked = QStringLiteral("exception 3\nOperação não permitida, banco de dados bloqueado!");
        const QString catastrophic = QStringLiteral("Falha catastrófica");
        // A first field of "S" marks the lock; the user and note go into the box in that order, as
        // LockedMessage shows.
        const MaintenanceLock locked{QStringLiteral("S"), QStringLiteral("ADMIN"), QStringLiteral("Backup anual")};
        QTest::newRow("locked")
            << blocked << std::optional(locked) << false
            << QVector<UserMessage>{LockedMessage(QStringLiteral("ADMIN"), QStringLiteral("Backup anual"), blocked)};
        // The catastrophic-failure text also leads to the lock check, not only the
        // blocked-operation text.
        QTest::newRow("catastrophic failure while locked")
            << catastrophic << std::optional(locked) << false
            << QVector<UserMessage>{LockedMessage(QStringLiteral("ADMIN"), QStringLiteral("Backup anual"),
                                                  catastrophic)};
        // An unlocked answer gives the raw message under the error caption, without the generic
        // header.
        QTest::newRow("not locked: the message as received")
            << blocked << std::optional(MaintenanceLock{QString(), QStringLiteral("ADMIN"), QString()}) << false
            << QVector<UserMessage>{Error(blocked)};
        // The lock flag is compared case-sensitively, so only an upper-case "S" counts as locked.
        QTest::newRow("lower-case s is not locked")
            << blocked << std::optional(MaintenanceLock{QStringLiteral("s"), QString(), QString()}) << false
            << QVector<UserMessage>{Error(blocked)};
        // An empty optional means the check could not be made, which falls back to the generic
        // box.
        QTest::newRow("check could not be made")
            << blocked << std::optional<MaintenanceLock>() << false << QVector<UserMessage>{Generic(blocked)};
        QTest::newRow("check raised") << blocked << std::optional(locked) << true
                                      << QVector<UserMessage>{Generic(blocked)};
    }

    void maintenanceLock()
    {
        QFETCH(QString, message);
        QFETCH(std::optional<MaintenanceLock>, lock);
        QFETCH(bool, throws);
        QFETCH(QVector<UserMessage>, expected);
        int calls = 0;
        MaintenanceLockCheck check = Returning(lock, &calls);
        // Replaces the counting check with one that raises DatabaseError; the translation must
        // catch it and fall back to the generic box.
        if (throws)
            check = [&calls]() -> std::optional<MaintenanceLock> {
                ++calls;
                throw DatabaseError(QStringLiteral("unavailable database"), DatabaseError::Kind::ConnectionFailed);
            };
        const TranslatedError translated = TranslateDatabaseError(message, check);
        QVERIFY2(translated.messages == expected, qPrintable(Describe(translated.messages)));
        QVERIFY(!translated.endProgram);
        // The check is consulted exactly once, even when it raises.
        QCOMPARE(calls, 1);
    }

    void noLockCheckGiven()
    {
        const QString blocked = QStringLiteral("Operação não permitida, banco de dados bloqueado!");
        // A default-constructed check skips the lock look-up entirely and leads to the generic
        // box.
        QCOMPARE(TranslateDatabaseError(blocked, {}).messages, QVector<UserMessage>{Generic(blocked)});
    }

    // Another box already shown: a failed lock check adds no generic box.
    void deadlockWithAFailedLockCheck()
    {
        const TranslatedError translated = TranslateDatabaseError(
            QStringLiteral("deadlock; Falha catastrófica"), Returning(std::nullopt));
        // Only the deadlock's warning box remains, and the program is still ended.
        QCOMPARE(translated.messages.size(), 1);
        QCOMPARE(translated.messages[0].caption, QStringLiteral("Atenção"));
        QVERIFY(translated.endProgram);
    }

    // The check on a real database: the year's database found through
    // qoma.ini, read over a connection of its own.
    void lockCheckOnARealDatabase()
    {
        // The database is created in a subfolder of a fresh work folder, where the configuration
        // below expects the year's database.
        const QString folder = test::WorkFolder(QStringLiteral("errortranslation"));
        QVERIFY(QDir(folder).mkdir(QStringLiteral("ARQ2013")));
        const ConnectionSettings database =
            test::EmptyDatabase(folder + QStringLiteral("/ARQ2013"), QStringLiteral("QOMA2013.FDB"));
        {
            // The connection is scoped, so it is closed before the lock check opens its own
            // connection to the same file.
            Connection connection(database);
            connection.open();
            // The table carries the three columns the lock check reads: flag, user and note.
            connection.execute(QStringLiteral("CREATE TABLE CADCLI (BLOQBANCO CHAR(1), BLOQNOME VARCHAR(60), "
                                              "BLOQMSG VARCHAR(255))"));
            connection.execute(QStringLiteral("INSERT INTO CADCLI VALUES (?, ?, ?)"),
                               {QStringLiteral("S"), QStringLiteral("JOSÉ"), QStringLiteral("Manutenção")});
        }
        QFile ini(folder + QStringLiteral("/qoma.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // Writes the section with CRLF line endings and a base path ending in a slash; the
        // comparison below confirms they resolve to the file created above.
        ini.write("[QOMA]\r\nAno=2013\r\nCaminho_Base_Dados=" + folder.toUtf8() + "/\r\n");
        ini.close();
        const SuiteConfiguration configuration(ini.fileName());
        QCOMPARE(configuration.PrepareConnection().settings.database, database.database);

        const QString blocked = QStringLiteral("Operação não permitida, banco de dados bloqueado!");
        QCOMPARE(TranslateDatabaseError(blocked, LockCheckFor(configuration)).messages,
                 QVector<UserMessage>{LockedMessage(QStringLiteral("JOSÉ"), QStringLiteral("Manutenção"), blocked)});

        {
            Connection connection(database);
            connection.open();
            // Clearing the flag leads to the unlocked branch, which shows the raw message under
            // the error caption.
            connection.execute(QStringLiteral("UPDATE CADCLI SET BLOQBANCO = NULL"));
        }
        QCOMPARE(TranslateDatabaseError(blocked, LockCheckFor(configuration)).messages,
                 QVector<UserMessage>{Error(blocked)});

        // The year's database is not there: the check is not handled.
        ini.open(QIODevice::WriteOnly);
        // The configuration was built before this rewrite, so this expectation holds only if the
        // file is read again when the check runs; the missing database makes the check fail.
        ini.write("[QOMA]\r\nAno=2099\r\nCaminho_Base_Dados=" + folder.toUtf8() + "/\r\n");
        ini.close();
        QCOMPARE(TranslateDatabaseError(blocked, LockCheckFor(configuration)).messages,
                 QVector<UserMessage>{Generic(blocked)});
    }

    // The database's own texts for the common failures reach the right box.
    void realFirebirdErrors_data()
    {
        // Each row gives a statement that must fail, the expected start of the box, and a piece of
        // text the box must contain.
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("boxStart");
        QTest::addColumn<QString>("boxContains");
        // Row 1 of PAI is referenced by FILHO, so deleting it violates the foreign key.
        QTest::newRow("foreign key") << "DELETE FROM PAI WHERE ID = 1"
                                     << kAttention + "Existem Registros que dependem" << "FK_FILHO_PAI\"";
        // ID 1 already exists, so inserting it again violates PK_PAI.
        QTest::newRow("primary key") << "INSERT INTO PAI (ID, NOME) VALUES (1, 'outro')"
                                     << kAttention + "Violação de Chave Primária!" << "PK_PAI";
        // ID is declared NOT NULL, so the insert fails for a missing value.
        QTest::newRow("missing value") << "INSERT INTO PAI (ID) VALUES (NULL)"
                                       << kAttention + "Campo de Preencimento Obrigatório!!!" << "Favor Informar um Valor";
        QTest::newRow("unknown column") << "UPDATE PAI SET NAO_EXISTE = 1"
                                        << kAttention + "Campo não encontrado na Tabela" << "NAO_EXISTE";
    }
    void realFirebirdErrors()
    {
        QFETCH(QString, statement);
        QFETCH(QString, boxStart);
        QFETCH(QString, boxContains);
        // Each row gets a freshly seeded database from RelatedTables, so earlier rows cannot
        // affect later ones.
        Connection connection(RelatedTables());
        QString message;
        try {
            connection.execute(statement);
            QFAIL("the statement should have failed");
        } catch (const DatabaseError &e) {
            message = e.message();
        }
        // No lock check is given, since none of these texts needs one; each failure must map to
        // exactly one box.
        const TranslatedError translated = TranslateDatabaseError(message, {});
        QCOMPARE(translated.messages.size(), 1);
        QVERIFY2(translated.messages[0].text.startsWith(boxStart), qPrintable(translated.messages[0].text));
        QVERIFY2(translated.messages[0].text.contains(boxContains), qPrintable(translated.messages[0].text));
        QVERIFY(!translated.endProgram);
    }

    void realLockConflictEndsTheProgram()
    {
        const ConnectionSettings settings = RelatedTables();
        Connection holder(settings);
        // This transaction keeps an uncommitted update on row 1 open until the test ends, so the
        // second connection's update on the same row cannot proceed.
        Transaction holding = holder.begin();
        holding.execute(QStringLiteral("UPDATE PAI SET NOME = 'A' WHERE ID = 1"));
        ConnectionSettings impatient = settings;
        // A one-second lock timeout makes the second update give up quickly with a lock conflict,
        // whose text must end the program.
        impatient.lockTimeoutSeconds = 1;
        Connection other(impatient);
        Transaction waiting = other.begin();
        try {
            waiting.execute(QStringLiteral("UPDATE PAI SET NOME = 'B' WHERE ID = 1"));
            QFAIL("the update should have given up");
        } catch (const DatabaseError &e) {
            const TranslatedError translated = TranslateDatabaseError(e.message(), {});
            QVERIFY(translated.endProgram);
            QVERIFY(translated.messages[0].text.startsWith(QStringLiteral("Ocorreram Problemas e o sistema será finalizado!")));
            QCOMPARE(translated.messages[0].caption, QStringLiteral("Atenção"));
        }
    }

private:
    // Creates a new empty database on every call and seeds PAI row 1 with a FILHO row referencing
    // it, which the failing statements above rely on.
    static ConnectionSettings RelatedTables()
    {
        const ConnectionSettings settings = test::EmptyDatabase(test::WorkFolder(QStringLiteral("errortranslation-real")));
        Connection connection(settings);
        connection.runScript(QStringLiteral(
            "CREATE TABLE PAI (ID INTEGER NOT NULL, NOME VARCHAR(20), CONSTRAINT PK_PAI PRIMARY KEY (ID));\n"
            "CREATE TABLE FILHO (ID INTEGER NOT NULL PRIMARY KEY, PAI INTEGER,\n"
            "  CONSTRAINT FK_FILHO_PAI FOREIGN KEY (PAI) REFERENCES PAI (ID));\n"
            "INSERT INTO PAI VALUES (1, 'um');\nINSERT INTO FILHO VALUES (1, 1);\n"));
        return settings;
    }
};

// Runs the tests without a GUI application object; the moc include is needed because the Q_OBJECT
// class is declared in this source file.
QTEST_GUILESS_MAIN(ErrorTranslationTest)
#include "test_errortranslation.moc"
