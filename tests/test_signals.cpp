// SIGINT and SIGTERM reach the programs' own handlers, not the database
// client's (which shuts every connection down mid-statement), and the desktop
// program ends cleanly on them.
#include "data/Database.h"
#include "support/Expect.h"
#include "support/TestInstallation.h"

#include <QProcess>
#include <QtTest>

#include <csignal>
#include <signal.h>

using namespace sicom;

namespace {

void Ignore(int) {}

sighandler_t CurrentHandler(int signal)
{
    struct sigaction current {};
    sigaction(signal, nullptr, &current);
    return current.sa_handler;
}

} // namespace

class SignalsTest : public QObject {
    Q_OBJECT

private slots:
    // First in the program: the client library puts its handlers on its first attachment.
    void programHandlersSurviveTheClientLibrary()
    {
        std::signal(SIGINT, Ignore);
        std::signal(SIGTERM, Ignore);
        test::TestInstallation t;
        SICOM_NO_THROW(t = test::TestInstallation::Create(QStringLiteral("signals-handlers"), QString()));
        Connection connection(ConnectionSettings{t.databasePath});
        SICOM_NO_THROW(connection.open());
        Cursor rows = connection.query(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS"));
        QVERIFY(rows.next());
        QVERIFY(CurrentHandler(SIGINT) == &Ignore);
        QVERIFY(CurrentHandler(SIGTERM) == &Ignore);
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
    }

    // The desktop program, connected to its database, ends on SIGTERM as if closed.
    void desktopEndsOnSigterm()
    {
        test::TestInstallation t;
        SICOM_NO_THROW(t = test::TestInstallation::Create(
                           QStringLiteral("signals-desktop"),
                           QStringLiteral("INSERT INTO CADCLI (CLNT1, MEXER, HABITANTES) VALUES ('TESTE', '2026', 1000);")));
        QProcess desktop;
        desktop.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        desktop.start(qEnvironmentVariable("SICOM_DESKTOP"), {QStringLiteral("--ini"), t.iniPath});
        QVERIFY(desktop.waitForStarted());
        // Long enough for the window to show and attach to the database.
        QVERIFY(!desktop.waitForFinished(3000));
        ::kill(pid_t(desktop.processId()), SIGTERM);
        QVERIFY2(desktop.waitForFinished(20000), "sicom-desktop did not end on SIGTERM");
        QCOMPARE(desktop.exitStatus(), QProcess::NormalExit);
        QCOMPARE(desktop.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(SignalsTest)
#include "test_signals.moc"
