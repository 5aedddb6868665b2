// The server form of a database location (host/port:path) against a real
// Firebird server that this test starts on the loopback address.
#include "data/Database.h"
#include "data/HostDatabase.h"
#include "support/Expect.h"
#include "support/TestDatabase.h"

#include <QProcess>
#include <QtTest>

#include <csignal>

using namespace sicom;

class ServerModeTest : public QObject {
    Q_OBJECT

    qint64 m_serverPid = 0;
    // Chosen from the process id in initTestCase.
    int m_port = 0;
    QString m_folder;

    // The database file as a plain path, used to create it and for the embedded attempt on the
    // same file the server serves.
    QString localPath(const QString &file) const { return m_folder + u'/' + file; }

    ConnectionSettings serverSettings(const QString &file) const
    {
        ConnectionSettings s;
        s.database = QStringLiteral("127.0.0.1/%1:%2/%3").arg(m_port).arg(m_folder, file);
        return s;
    }

private slots:
    void initTestCase()
    {
        m_folder = test::WorkFolder(QStringLiteral("server-mode"));
        // The port falls between 31000 and 32999, e.g. pid 54321 gives 54321 % 2000 = 321, so port
        // 31321. This makes runs with different pids likely to pick different ports.
        m_port = 31000 + int(QCoreApplication::applicationPid() % 2000);
        const ConnectionSettings defaults;
        QProcess starter;
        // The script gets the server folder, the port and the default user and password. Its
        // standard output is read as the server's pid.
        starter.start(QStringLiteral("bash"),
                      {qEnvironmentVariable("SICOM_SOURCE_DIR") + QStringLiteral("/tests/support/firebird-server.sh"),
                       m_folder + QStringLiteral("/server"), QString::number(m_port), defaults.user,
                       defaults.password});
        QVERIFY(starter.waitForFinished(60000));
        QVERIFY2(starter.exitCode() == 0, starter.readAllStandardError().constData());
        m_serverPid = starter.readAllStandardOutput().trimmed().toLongLong();
        QVERIFY(m_serverPid > 0);
    }

    void cleanupTestCase()
    {
        // Only a started server is stopped: SIGTERM first, then SIGKILL half a second later in
        // case it is still running.
        if (m_serverPid > 0) {
            ::kill(pid_t(m_serverPid), SIGTERM);
            QTest::qWait(500);
            ::kill(pid_t(m_serverPid), SIGKILL);
        }
    }

    // Qt Test runs private slots in declaration order, so this one creates QOMA2026.FDB before the
    // later tests open it. The helpers are plain private functions, so they are not run as tests
    // of their own.
    void hostDatabaseCreatedAndReadThroughTheServer() { SICOM_NO_THROW(readThroughTheServer()); }
    void lockTimeoutHoldsOverTheNetwork() { SICOM_NO_THROW(lockTimeout()); }

    // The server holds the file: an embedded attempt says another program has it, in words a user knows.
    void aFileTheServerHoldsIsNamed()
    {
        // The server attachment stays open while the embedded connection tries the same file.
        Connection server(serverSettings(QStringLiteral("QOMA2026.FDB")));
        SICOM_NO_THROW(server.open());
        ConnectionSettings embedded;
        embedded.database = localPath(QStringLiteral("QOMA2026.FDB"));
        Connection local(embedded);
        try {
            local.open();
            QFAIL("the file was opened twice");
        } catch (const DatabaseError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("O arquivo está aberto por outro programa")), qPrintable(e.message()));
        }
    }

private:
    void readThroughTheServer()
    {
        // The host schema, created as the suite ships it, then read over the network protocol.
        CreateHostDatabase(localPath(QStringLiteral("QOMA2026.FDB")), true);
        Connection c(serverSettings(QStringLiteral("QOMA2026.FDB")));
        c.open();
        // The monitoring table reports TCPv4 only for an attachment that came in over the network.
        Cursor protocol = c.query(QStringLiteral("SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS "
                                                 "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"));
        QVERIFY(protocol.next());
        QCOMPARE(protocol[0].text().trimmed(), QStringLiteral("TCPv4"));

        // Accented text has to come back unchanged over the network protocol.
        c.execute(QStringLiteral("INSERT INTO CADCLI (CLNT1, MEXER) VALUES (?, ?)"),
                  {QStringLiteral("Município de São Tomé"), QStringLiteral("2026")});
        Cursor client = c.query(QStringLiteral("SELECT CLNT1, MEXER FROM CADCLI"));
        QVERIFY(client.next());
        QCOMPARE(client[QStringLiteral("CLNT1")].text(), QStringLiteral("Município de São Tomé"));
    }

    void lockTimeout()
    {
        Connection first(serverSettings(QStringLiteral("QOMA2026.FDB")));
        // The update touches every CADCLI row and stays uncommitted, so the rows stay locked for
        // the second connection.
        Transaction holding = first.begin();
        holding.execute(QStringLiteral("UPDATE CADCLI SET MEXER = '2027'"));
        ConnectionSettings impatient = serverSettings(QStringLiteral("QOMA2026.FDB"));
        // The second connection waits at most one second for the lock, then its update fails as a
        // LockConflict.
        impatient.lockTimeoutSeconds = 1;
        Connection second(impatient);
        Transaction waiting = second.begin();
        try {
            waiting.execute(QStringLiteral("UPDATE CADCLI SET MEXER = '2028'"));
            QFAIL("the second update should have given up");
        } catch (const DatabaseError &e) {
            QCOMPARE(e.kind(), DatabaseError::Kind::LockConflict);
        }
    }

private slots:
    void wrongPasswordIsRefused()
    {
        ConnectionSettings s = serverSettings(QStringLiteral("QOMA2026.FDB"));
        // Same server and file with a wrong password: open() has to throw.
        s.password = QStringLiteral("errada");
        Connection c(s);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, c.open());
    }
};

QTEST_GUILESS_MAIN(ServerModeTest)
#include "test_server_mode.moc"
