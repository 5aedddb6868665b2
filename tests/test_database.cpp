// The database layer against a real embedded Firebird database.
#include "data/Database.h"
#include "data/NamedParameters.h"
#include "data/Windows1252.h"
#include "support/TestDatabase.h"

#include <QElapsedTimer>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace sicom;

// Every slot opens its own Connection from the shared m_settings against the one database built in
// initTestCase. Rows written by one test stay for the next, so each test uses its own ID values
// (MONEY 1, 2 and 50; TEXTS 1 to 4, 10, 11 and 20). FLAGS must end each test empty, because two
// tests count all of its rows.
class DatabaseTest : public QObject {
    Q_OBJECT

    ConnectionSettings m_settings;

private slots:
    // QtTest calls this once, before any other slot, so the tables, the exception and the commit
    // trigger exist before every test.
    void initTestCase()
    {
        // The settings are kept in the member, so later tests reach this same database and can
        // copy the settings to change one value.
        m_settings = test::EmptyDatabase(test::WorkFolder(QStringLiteral("database")));
        Connection c(m_settings);
        // SET TERM switches the statement terminator to ^, so the semicolon inside the trigger
        // body does not end the CREATE TRIGGER early. The trigger runs on every commit and raises
        // REFUSED_COMMIT while the committing transaction can see row 99 in FLAGS.
        c.runScript(QStringLiteral(R"(
            CREATE TABLE MONEY (ID INTEGER NOT NULL PRIMARY KEY, VALOR NUMERIC(14,2), PRECO NUMERIC(15,4),
                                TAXA DOUBLE PRECISION);
            CREATE TABLE TEXTS (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(60),
                                LEGADO VARCHAR(60) CHARACTER SET NONE, CODIGO CHAR(5),
                                MEMO BLOB SUB_TYPE TEXT, DADOS BLOB SUB_TYPE BINARY,
                                DIA DATE, HORA TIME, MOMENTO TIMESTAMP, ATIVO BOOLEAN);
            CREATE TABLE FLAGS (ID INTEGER NOT NULL PRIMARY KEY);
            CREATE EXCEPTION REFUSED_COMMIT 'commit recusado';
            -- a commit that fails: the transaction trigger refuses while FLAGS holds row 99
            SET TERM ^ ;
            CREATE TRIGGER REFUSE_COMMIT ON TRANSACTION COMMIT AS
            BEGIN
              IF (EXISTS(SELECT 1 FROM FLAGS WHERE ID = 99)) THEN
                EXCEPTION REFUSED_COMMIT;
            END^
            SET TERM ; ^
        )"));
    }

    // Amounts near the top of NUMERIC(14,2) are read through Decimal, which a double could not
    // hold to the cent at this size.
    void numericValuesAreExact()
    {
        Connection c(m_settings);
        // Literal values in the SQL text, so the server converts them itself.
        c.execute(QStringLiteral("INSERT INTO MONEY VALUES (1, 999999998891.33, 12345678901.2345, 0.1)"));
        // The same column types sent as bound values. Decimal(-99999999999933, 2) is
        // -999999999999.33, and Decimal(1, 4) is 0.0001.
        c.execute(QStringLiteral("INSERT INTO MONEY VALUES (?, ?, ?, ?)"),
                  {2, Decimal(-99999999999933, 2), Decimal(1, 4), 2.5});
        // TRIPLO is 99999999889133 × 3 = 299999999667399 at scale 2, which is 2999999996673.99.
        // That is 15 digits, one more than the column holds, so the server result type must carry
        // it without rounding.
        Cursor rows = c.query(QStringLiteral("SELECT VALOR, PRECO, TAXA, CAST(VALOR AS NUMERIC(14,2)) * 3 AS TRIPLO "
                                             "FROM MONEY ORDER BY ID"));
        QVERIFY(rows.next());
        QCOMPARE(rows[QStringLiteral("VALOR")].toDecimal(), Decimal(99999999889133, 2));
        QCOMPARE(rows[QStringLiteral("VALOR")].text(), QStringLiteral("999999998891.33"));
        // "preco" is in lowercase, so looking up a column by name ignores case.
        QCOMPARE(rows[QStringLiteral("preco")].text(), QStringLiteral("12345678901.2345"));
        // A DOUBLE PRECISION column gives back the same double that was stored, so an exact
        // compare with 0.1 holds.
        QCOMPARE(rows[QStringLiteral("TAXA")].toDouble(), 0.1);
        QCOMPARE(rows[QStringLiteral("TRIPLO")].toDecimal(), Decimal(299999999667399, 2));
        QVERIFY(rows.next());
        QCOMPARE(rows[QStringLiteral("VALOR")].text(), QStringLiteral("-999999999999.33"));
        // Columns can also be read by position. Decimal::parse gives a value that has to be
        // unwrapped with value().
        QCOMPARE(rows[0].toDecimal(), Decimal::parse(QStringLiteral("-999999999999.33")).value());
        QCOMPARE(rows[1].text(), QStringLiteral("0.0001"));
        // Only IDs 1 and 2 exist, so a third next() returns false.
        QVERIFY(!rows.next());
    }

    void textsKeepTheirCharactersWhateverTheColumnCharset()
    {
        // Apart from plain ASCII, the string has accented letters, the euro sign, an en dash and
        // curly quotes. Windows-1252 has single-byte codes for all of them.
        const QString accented = QStringLiteral("Ação Pública nº 1 – “São João” €");
        Connection c(m_settings);
        // The legacy NONE column keeps the bytes the WIN1252 connection sends.
        c.execute(QStringLiteral("INSERT INTO TEXTS (ID, NOME, LEGADO, CODIGO) VALUES (?, ?, ?, ?)"),
                  {1, accented, accented, QStringLiteral("AB")});
        // Text written directly in the SQL, not bound, still reaches the NONE column with the same
        // characters.
        c.execute(QStringLiteral("INSERT INTO TEXTS (ID, NOME, LEGADO) VALUES (2, 'Licitação', 'Licitação')"));
        Cursor rows = c.query(QStringLiteral("SELECT NOME, LEGADO, CODIGO, OCTET_LENGTH(LEGADO) AS BYTES "
                                             "FROM TEXTS WHERE ID IN (1, 2) ORDER BY ID"));
        QVERIFY(rows.next());
        QCOMPARE(rows[QStringLiteral("NOME")].text(), accented);
        QCOMPARE(rows[QStringLiteral("LEGADO")].text(), accented);
        // OCTET_LENGTH counts stored bytes. It matches the Windows-1252 byte count, one byte per
        // character, so the NONE column holds exactly the bytes the connection sent.
        QCOMPARE(rows[QStringLiteral("BYTES")].toInt(), ToWindows1252(accented).size());
        QCOMPARE(rows[QStringLiteral("CODIGO")].text(), QStringLiteral("AB   ")); // CHAR keeps its padding
        QVERIFY(rows.next());
        QCOMPARE(rows[QStringLiteral("LEGADO")].text(), QStringLiteral("Licitação"));

        // A character Windows-1252 cannot hold is sent as "?", never as garbage bytes.
        c.execute(QStringLiteral("INSERT INTO TEXTS (ID, NOME) VALUES (3, ?)"), {QStringLiteral("a\u0103b")});
        Cursor third = c.query(QStringLiteral("SELECT NOME FROM TEXTS WHERE ID = 3"));
        QVERIFY(third.next());
        QCOMPARE(third[0].text(), QStringLiteral("a?b"));
    }

    // A copy of the settings with only the charset changed. It still opens the same database.
    void otherConnectionCharsetIsASetting()
    {
        ConnectionSettings utf8 = m_settings;
        utf8.charset = QStringLiteral("UTF8");
        Connection c(utf8);
        // "Coração" is sent as UTF-8 and must read back unchanged.
        c.execute(QStringLiteral("INSERT INTO TEXTS (ID, NOME) VALUES (4, ?)"), {QStringLiteral("Coração")});
        Cursor rows = c.query(QStringLiteral("SELECT NOME FROM TEXTS WHERE ID = 4"));
        QVERIFY(rows.next());
        QCOMPARE(rows[0].text(), QStringLiteral("Coração"));
    }

    void parametersAreBoundNotSpliced()
    {
        Connection c(m_settings);
        // If this text were pasted into the SQL, its quote and semicolon would end the string and
        // start a DELETE.
        const QString hostile = QStringLiteral("O'Brien'); DELETE FROM TEXTS; --");
        c.execute(QStringLiteral("INSERT INTO TEXTS (ID, NOME) VALUES (?, ?)"), {10, hostile});
        Cursor rows = c.query(QStringLiteral("SELECT COUNT(*) FROM TEXTS WHERE NOME = ?"), {hostile});
        QVERIFY(rows.next());
        // A count of exactly 1 shows that the row holds the whole text as given.
        QCOMPARE(rows[0].toInt(), 1);
        // Quoted numbers, as the suite's statements compare them, still match.
        Cursor byText = c.query(QStringLiteral("SELECT ID FROM TEXTS WHERE ID = ?"), {QStringLiteral("10")});
        QVERIFY(byText.next());
        // One placeholder with no value is refused with DatabaseError.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, c.query(QStringLiteral("SELECT ID FROM TEXTS WHERE ID = ?"), {}));
    }

    // One name may stand in several places, in any order; texts and comments are
    // left alone; a name without a value is refused before anything reaches the database.
    void namedParameters()
    {
        // Bindings maps a name, without its colon, to a value.
        const Bindings values = {{QStringLiteral("id"), 10}, {QStringLiteral("name"), QStringLiteral("O'Brien")}};
        // ":id" shows up inside a string literal, a quoted identifier, a line comment, a block
        // comment and a string with a doubled quote. Only the three uses in plain SQL are replaced
        // by "?".
        const PositionalStatement bound = BindNamedParameters(
            QStringLiteral("SELECT ':id', \"A:id\" FROM TEXTS -- :missing\n"
                           "WHERE NOME = :name /* :missing */ AND (ID = :id OR ID = :id + 0) AND NOME <> 'it''s :id'"),
            values);
        QCOMPARE(bound.sql, QStringLiteral("SELECT ':id', \"A:id\" FROM TEXTS -- :missing\n"
                                           "WHERE NOME = ? /* :missing */ AND (ID = ? OR ID = ? + 0) AND NOME <> 'it''s :id'"));
        // Values follow the order of the placeholders: name, then id twice. The list has 3 entries
        // even though only two names are bound.
        QCOMPARE(bound.params.size(), 3);
        QCOMPARE(bound.params.at(0).text(), QStringLiteral("O'Brien"));
        // Index 2 is the second :id.
        QCOMPARE(bound.params.at(2).toInt(), 10);
        try {
            // ":idd" must not match the binding "id" by its prefix. The whole name has to be
            // bound.
            BindNamedParameters(QStringLiteral("SELECT 1 FROM TEXTS WHERE ID = :idd"), values);
            QFAIL("a name without a value was bound");
        } catch (const DatabaseError &e) {
            QVERIFY2(e.message().contains(QStringLiteral(":idd")), qPrintable(e.message()));
        }
    }

    // A misspelt column fails when the statement opens, even with no row to read.
    void fieldsResolveWhenTheStatementOpens()
    {
        // Each Field is passed this and a column name, which it needs to join its owning Fields.
        // Names are looked up regardless of case, so "nome" finds NOME.
        struct TextFields : Fields {
            Field id{this, "ID"};
            Field name{this, "nome"};
            Field misspelt{this, "NOMEE"};
        } wrong;
        Connection c(m_settings);
        // "ID < 0" matches no row, so any failure has to come from the statement's column list and
        // not from reading data.
        Cursor none = c.query(QStringLiteral("SELECT ID, NOME FROM TEXTS WHERE ID < 0"));
        try {
            wrong.resolve(none);
            QFAIL("a column the statement lacks was resolved");
        } catch (const DatabaseError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("NOMEE")), qPrintable(e.message()));
        }
        struct RightFields : Fields {
            Field name{this, "nome"};
        } right;
        c.execute(QStringLiteral("INSERT INTO TEXTS (ID, NOME) VALUES (11, 'ANA')"));
        Cursor row = c.query(QStringLiteral("SELECT ID, NOME FROM TEXTS WHERE ID = 11"));
        // resolve runs before next(): columns are known as soon as the statement opens.
        right.resolve(row);
        QVERIFY(row.next());
        // A resolved Field works as an index into the current row.
        QCOMPARE(row[right.name].text(), QStringLiteral("ANA"));
    }

    // A server that takes the connection and never answers: the attempt ends
    // after the connect timeout, and the message says the server did not answer.
    void aSilentServerIsGivenUpOn()
    {
        // This socket listens but never accepts a connection or sends a byte. The client gets a
        // TCP connection and then waits for a reply that never comes.
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        // sin_port stays 0, so bind lets the system choose a free port.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        QCOMPARE(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        QCOMPARE(::listen(listener, 4), 0); // never accepted, never answered
        socklen_t length = sizeof address;
        ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);

        ConnectionSettings settings;
        // Uses the host/port:path form. The path is never looked at, because the server never
        // answers.
        settings.database = QStringLiteral("127.0.0.1/%1:/nada/QOMA2026.FDB").arg(ntohs(address.sin_port));
        // The expected message below repeats this number: "2 segundos".
        settings.connectTimeoutSeconds = 2;
        Connection c(settings);
        try {
            c.open();
            QFAIL("a silent server was taken for a database");
        } catch (const DatabaseError &e) {
            QCOMPARE(e.kind(), DatabaseError::Kind::ConnectionFailed);
            QVERIFY2(e.message().contains(QStringLiteral("O servidor não respondeu em 2 segundos.")), qPrintable(e.message()));
        }
        ::close(listener);
    }

    void datesBlobsAndNulls()
    {
        Connection c(m_settings);
        // The memo is 16 characters of text followed by 40000 'x', far longer than any VARCHAR
        // column here.
        const QString memo = QStringLiteral("Histórico longo ") + QString(40000, u'x');
        // The length is given explicitly because the first byte is NUL, which would end a C
        // string. The 0xFF byte is not valid as UTF-8 text, so the blob has to keep raw bytes.
        const QByteArray bytes("\x00\x01\xff", 3);
        c.execute(QStringLiteral("INSERT INTO TEXTS (ID, MEMO, DADOS, DIA, HORA, MOMENTO, ATIVO) VALUES (?,?,?,?,?,?,?)"),
                  {20, memo, bytes, QDate(2026, 2, 28), QTime(13, 45, 10), QDateTime(QDate(2026, 3, 1), QTime(8, 0)),
                   true});
        Cursor rows = c.query(QStringLiteral("SELECT MEMO, DADOS, DIA, HORA, MOMENTO, ATIVO, NOME, "
                                             "DIA + 1 AS SEGUINTE FROM TEXTS WHERE ID = 20"));
        QVERIFY(rows.next());
        QCOMPARE(rows[QStringLiteral("MEMO")].text(), memo);
        QCOMPARE(rows[QStringLiteral("DADOS")].toBytes(), bytes);
        QCOMPARE(rows[QStringLiteral("DIA")].toDate(), QDate(2026, 2, 28));
        // As text, a DATE reads as day/month/year.
        QCOMPARE(rows[QStringLiteral("DIA")].text(), QStringLiteral("28/02/2026"));
        // SEGUINTE is worked out by the server. The stored day is the last of its month, so adding
        // one moves into the next month.
        QCOMPARE(rows[QStringLiteral("SEGUINTE")].toDate(), QDate(2026, 3, 1));
        QCOMPARE(rows[QStringLiteral("HORA")].text(), QStringLiteral("13:45:10"));
        QCOMPARE(rows[QStringLiteral("MOMENTO")].toDateTime(), QDateTime(QDate(2026, 3, 1), QTime(8, 0)));
        QVERIFY(rows[QStringLiteral("ATIVO")].toBool());
        // NOME was never set. A NULL reads as isNull, as an empty QString and as 0.
        QVERIFY(rows[QStringLiteral("NOME")].isNull());
        QCOMPARE(rows[QStringLiteral("NOME")].text(), QString());
        QCOMPARE(rows[QStringLiteral("NOME")].toInt(), 0);
        // An unknown column name throws as soon as it is looked up.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, rows[QStringLiteral("NAO_EXISTE")]);
    }

    void rollbackAndUncommittedWorkAreLost()
    {
        Connection c(m_settings);
        {
            // This transaction leaves scope without a commit. The count of 0 below shows its
            // insert was discarded.
            Transaction tx = c.begin();
            tx.execute(QStringLiteral("INSERT INTO FLAGS VALUES (1)"));
            // destroyed without commit
        }
        {
            Transaction tx = c.begin();
            tx.execute(QStringLiteral("INSERT INTO FLAGS VALUES (2)"));
            // After rollback the transaction reports itself as no longer active.
            tx.rollback();
            QVERIFY(!tx.isActive());
        }
        Cursor rows = c.query(QStringLiteral("SELECT COUNT(*) FROM FLAGS"));
        QVERIFY(rows.next());
        // Neither transaction left a row. FLAGS stays empty for the failed-commit test that
        // follows.
        QCOMPARE(rows[0].toInt(), 0);
    }

    void aFailedCommitIsReportedAndKeepsNothing()
    {
        Connection c(m_settings);
        Transaction tx = c.begin();
        // Row 99 makes the commit trigger raise REFUSED_COMMIT.
        tx.execute(QStringLiteral("INSERT INTO FLAGS VALUES (99)"));
        tx.execute(QStringLiteral("INSERT INTO FLAGS VALUES (100)"));
        try {
            tx.commit();
            QFAIL("commit should have failed");
        } catch (const DatabaseError &e) {
            // The message carries the text of the database exception.
            QVERIFY2(e.message().contains(QStringLiteral("commit recusado")), qPrintable(e.message()));
        }
        // The refused transaction is rolled back. The count then shows that neither 99 nor 100 was
        // kept, so later commits are not refused.
        tx.rollback();
        Cursor rows = c.query(QStringLiteral("SELECT COUNT(*) FROM FLAGS"));
        QVERIFY(rows.next());
        QCOMPARE(rows[0].toInt(), 0);
    }

    void lockWaitsEndAfterTheTimeout()
    {
        Connection first(m_settings);
        // Run outside an explicit transaction and kept, so the second connection can see row 50.
        first.execute(QStringLiteral("INSERT INTO MONEY (ID, VALOR) VALUES (50, 1)"));
        Transaction holding = first.begin();
        // This update stays uncommitted, so row 50 remains locked until the rollback at the end.
        holding.execute(QStringLiteral("UPDATE MONEY SET VALOR = 2 WHERE ID = 50"));

        ConnectionSettings impatient = m_settings;
        // Only the second connection gets the 1-second lock wait. The first keeps the default.
        impatient.lockTimeoutSeconds = 1;
        Connection second(impatient);
        Transaction waiting = second.begin();
        QElapsedTimer clock;
        clock.start();
        try {
            // Blocks on the row lock that "holding" holds, then gives up after the timeout.
            waiting.execute(QStringLiteral("UPDATE MONEY SET VALOR = 3 WHERE ID = 50"));
            QFAIL("the update should have given up waiting");
        } catch (const DatabaseError &e) {
            QCOMPARE(e.kind(), DatabaseError::Kind::LockConflict);
            // The message text depends on the server. A lock conflict shows up as either a
            // deadlock or a lock time-out.
            QVERIFY2(e.message().toUpper().contains(QStringLiteral("DEADLOCK"))
                         || e.message().contains(QStringLiteral("lock time-out")),
                     qPrintable(e.message()));
        }
        QVERIFY(clock.elapsed() < 20000); // bounded, not the endless wait
        // Releases the lock. Row 50 keeps VALOR 1 from the committed insert.
        holding.rollback();
    }

    void rowsAreStreamed()
    {
        Connection c(m_settings);
        // N counts 1 to 1000, starting from the one-row RDB$DATABASE table. The cross join gives
        // 1000 × 1000 = 1000000 rows, and K goes up to 1001000, which fits in an int.
        Cursor rows = c.query(QStringLiteral(
            "WITH RECURSIVE N AS (SELECT 1 AS I FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM N WHERE I < 1000) "
            "SELECT A.I * 1000 + B.I AS K FROM N A CROSS JOIN N B"));
        qint64 sum = 0;
        while (rows.next())
            sum += rows[0].toInt();
        // rowsFetched counts every row that next() returned.
        QCOMPARE(rows.rowsFetched(), qint64(1000000));
        QVERIFY(sum > 0);
    }

    void errorsCarryTheDatabaseText()
    {
        Connection c(m_settings);
        try {
            // The unknown column is reported when the query is prepared, before any row is read.
            c.query(QStringLiteral("SELECT NAO_EXISTE FROM MONEY"));
            QFAIL("unknown column accepted");
        } catch (const DatabaseError &e) {
            QVERIFY2(e.message().toUpper().contains(QStringLiteral("COLUMN UNKNOWN")), qPrintable(e.message()));
        }
        ConnectionSettings missing;
        // A path under a fresh work folder where no database file exists. All other settings keep
        // their defaults.
        missing.database = test::WorkFolder(QStringLiteral("database-missing")) + QStringLiteral("/NAO.FDB");
        Connection absent(missing);
        try {
            absent.open();
            QFAIL("a missing database opened");
        } catch (const DatabaseError &e) {
            QCOMPARE(e.kind(), DatabaseError::Kind::ConnectionFailed);
            // The message names the database path, so a user can see which file was missing.
            QVERIFY2(e.message().contains(missing.database), qPrintable(e.message()));
        }
    }

    // The per-user lock folder has a name anyone can guess: what another user
    // may have put there first is refused, and the folder used is closed to others.
    void privateLockFolder_data()
    {
        QTest::addColumn<QString>("placed");
        QTest::addColumn<QString>("refusal"); // empty: the folder is used
        QTest::newRow("nothing yet") << "" << "";
        // Accepted. The checks below show that its mode is then set to 0700.
        QTest::newRow("own folder of an earlier version") << "folder 0755" << "";
        QTest::newRow("folder others can write to") << "folder 0777" << "outros usuários podem gravar nela";
        QTest::newRow("link to another folder") << "link" << "é um link simbólico";
        QTest::newRow("file") << "file" << "não é uma pasta";
        QTest::newRow("another user's folder") << "other user's" << "pertence a outro usuário";
    }
    // Each data row puts something at the expected path, then calls PrivateLockFolder on the
    // parent. The result must be either the usable folder or a refusal whose text matches the row.
    void privateLockFolder()
    {
        QFETCH(QString, placed);
        QFETCH(QString, refusal);
        const QString parent = test::WorkFolder(QStringLiteral("lock-folder"));
        // The folder name ends in the current uid, which is exactly the path that
        // PrivateLockFolder must return.
        const QString folder = parent + QStringLiteral("/sicom-firebird-lock-") + QString::number(::getuid());
        // The target for the symbolic link row. It is mode 0755, and the last checks confirm it is
        // never changed through the link.
        const QString elsewhere = parent + QStringLiteral("/elsewhere");
        QVERIFY(QDir().mkdir(elsewhere));
        QVERIFY(::chmod(QFile::encodeName(elsewhere).constData(), 0755) == 0);
        const QByteArray path = QFile::encodeName(folder);
        if (placed.startsWith(QStringLiteral("folder"))) {
            QVERIFY(QDir().mkdir(folder));
            QVERIFY(::chmod(path.constData(), placed.endsWith(QStringLiteral("0777")) ? 0777 : 0755) == 0);
        } else if (placed == QStringLiteral("link")) {
            // The link has the expected folder name, but it points at "elsewhere".
            QVERIFY(QFile::link(elsewhere, folder));
        } else if (placed == QStringLiteral("file")) {
            // A plain, empty file takes the place of the folder.
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (placed == QStringLiteral("other user's")) {
            if (::getuid() != 0)
                QSKIP("only root can give a folder to another user");
            QVERIFY(QDir().mkdir(folder));
            // Only root can change the owner, so the row is skipped for other users. The folder
            // then belongs to a different uid.
            QVERIFY(::chown(path.constData(), 65534, 65534) == 0);
        }
        try {
            // The success path. Reaching it is only allowed when the data row expects no refusal.
            QCOMPARE(PrivateLockFolder(parent), folder);
            QVERIFY2(refusal.isEmpty(), "the folder should be refused");
            struct stat status {};
            // lstat does not follow links, so a link would fail S_ISDIR here.
            QVERIFY(::lstat(path.constData(), &status) == 0);
            QVERIFY(S_ISDIR(status.st_mode));
            QCOMPARE(status.st_uid, ::getuid());
            // The permission bits must be exactly 0700, owner only. An existing 0755 folder is
            // tightened to this.
            QCOMPARE(status.st_mode & 07777, mode_t(0700));
        } catch (const DatabaseError &e) {
            // A refusal must be one the data row expects, and its message must name both the
            // reason and the folder.
            QVERIFY2(!refusal.isEmpty() && e.message().contains(refusal) && e.message().contains(folder),
                     qPrintable(e.message()));
        }
        // The folder a link points to is left as it was.
        QCOMPARE(QFileInfo(elsewhere).permissions() & QFile::WriteOther, QFile::Permissions());
        // "elsewhere" still has read permission for others, so it was not changed to 0700 through
        // the link.
        QCOMPARE(QFileInfo(elsewhere).permissions() & QFile::ReadOther, QFile::ReadOther);
    }

    void scriptSplitting()
    {
        // The script mixes comments, semicolons inside quotes and comments, a SET TERM block and a
        // COMMIT.
        const QStringList parts = SplitSqlScript(QStringLiteral(
            "-- comment; not a statement\nCREATE TABLE A (X VARCHAR(5) DEFAULT ';');\n/* block; */\n"
            "INSERT INTO A VALUES ('it''s; fine');\nSET TERM ^ ;\nCREATE PROCEDURE P AS BEGIN END^\nSET TERM ; ^\n"
            "COMMIT;"));
        // Comments and SET TERM lines are dropped, and each statement loses its terminator.
        // Semicolons inside strings and comments stay as written.
        QCOMPARE(parts, QStringList({QStringLiteral("CREATE TABLE A (X VARCHAR(5) DEFAULT ';')"),
                                     QStringLiteral("INSERT INTO A VALUES ('it''s; fine')"),
                                     QStringLiteral("CREATE PROCEDURE P AS BEGIN END"),
                                     QStringLiteral("COMMIT")}));
    }
};

// Runs the slots in the order they are declared, without a GUI application. The .moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(DatabaseTest)
#include "test_database.moc"
