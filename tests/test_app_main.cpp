// The desktop program's frame, entity search and wait window, driven offscreen.
#include "app/DataModule.h"
#include "app/EntitySearch.h"
#include "app/GenerationWindow.h"
#include "app/MainWindow.h"
#include "app/Messages.h"
#include "app/WaitWindow.h"
#include "data/DemoInstallation.h"
#include "data/IniFile.h"
#include "generator/ValidationLog.h"
#include "support/TestDatabase.h"
#include "support/TestInstallation.h"

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QTimer>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace sicom;

namespace {

// Seed rows for the test installations: the client row points at entity 2, so a new search window
// starts on the city council, and the name column mixes upper and lower case. The tests expect the
// by-name order to put MUSEU DA CIDADE at row 2, ahead of the lower-case mercado.
const QString kSeed = QStringLiteral(R"(
    INSERT INTO CADCLI (CLNT1, MEXER, HABITANTES, EMPRESA, CGC, ENDERE)
        VALUES ('MUNICÍPIO DE TESTE', '2026', 12000, 2, '11.222.333/0001-81', 'RUA UM, 10');
    INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (1, 'PREFEITURA MUNICIPAL DE TESTE', 1, 1);
    INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (2, 'CÂMARA MUNICIPAL', 2, 2);
    INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (3, 'mercado municipal', 5, 3);
    INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (4, 'INSTITUTO DE PREVIDÊNCIA', 8, 4);
    INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (5, 'MUSEU DA CIDADE', 5, 5);
)");

// Only the start of the error text is fixed, so the checks use startsWith; the rest can carry
// detail such as the silent-server reason checked further down.
const QString kConnectionFailed = QStringLiteral("Não foi possível efetuar a conexão com a base de dados");

// Builds one "name=on" or "name=off" entry per button, or "name=?" when the frame has no such
// button, so a failing QCOMPARE of the two lists shows exactly which button differs.
QStringList EnabledStates(MainWindow &window, const QStringList &names)
{
    QStringList states;
    for (const QString &name : names) {
        auto *button = window.findChild<QToolButton *>(name);
        states << (button ? QStringLiteral("%1=%2").arg(name, button->isEnabled() ? "on" : "off") : name + "=?");
    }
    return states;
}

// Returns a status pane's text, or a placeholder naming the missing pane, so a renamed label fails
// the comparison readably instead of dereferencing null.
QString Pane(MainWindow &window, const QString &name)
{
    auto *pane = window.findChild<QLabel *>(name);
    return pane ? pane->text() : QStringLiteral("<no pane %1>").arg(name);
}

} // namespace

// Each slot builds its own installation and DataModule in a separate work folder, and
// AutomaticMessages records the message boxes, previews and opened addresses that the checks then
// inspect.
class AppMainTest : public QObject {
    Q_OBJECT

private slots:
    // Starts the frame against a demo installation and compares the status panes with what the
    // database itself holds.
    void startsAgainstTheDemoAndFillsTheStatusPanes()
    {
        AutomaticMessages messages;
        const QString folder = test::WorkFolder(QStringLiteral("app-main-demo"));
        const DemoInstallation demo = DemoInstallation::Create(folder + QStringLiteral("/demo"), true);
        DataModule dm{SuiteConfiguration(demo.iniPath)};
        // A second connection reads the expected client name and exercise, so the pane checks do
        // not hard-code the demo's values.
        Connection check(dm.configuration().PrepareConnection().settings);
        Cursor client = check.query(QStringLiteral("SELECT CLNT1, MEXER FROM CADCLI"));
        QVERIFY(client.next());

        MainWindow window(dm);
        window.show();
        // started() becomes true only after the start-up work finishes; QTRY keeps the event loop
        // running while it polls for up to 30 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(window.started(), 30000);
        // On failure, the texts of every message shown are joined into the report.
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.shownTexts().join(" | ")));
        QVERIFY(window.windowTitle().startsWith(QStringLiteral("QOMA 8.0 - MÓDULO GERADOR CSV   -  Versão: ")));
        QVERIFY(QRegularExpression(QStringLiteral("  -  Versão: \\d+\\.\\d+\\.\\d+\\.\\d+$"))
                    .match(window.windowTitle()).hasMatch());
        QCOMPARE(Pane(window, "SCliente"), client[0].text());
        QCOMPARE(Pane(window, "Exerc"), client[1].text());
        // SICOM_VERSION is pasted into the literal at compile time, so the pane must match the
        // built version exactly.
        QCOMPARE(Pane(window, "Vrs"), QStringLiteral("Vrs." SICOM_VERSION));
        // The clock pane uses day/month/year and a 24-hour time, for example "02/03/2026
        // 10:30:00".
        QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$"))
                    .match(Pane(window, "Relogio")).hasMatch());

        // Both groups collapsed, the centre panel up, nothing open.
        QVERIFY(window.findChild<QWidget *>("PCenter")->isVisible());
        QVERIFY(!window.findChild<QWidget *>("GrupoGeradorItens")->isVisible());
        QVERIFY(!window.findChild<QWidget *>("GrupoConfiguracoesItens")->isVisible());
        QCOMPARE(window.childWindowCount(), 0);

        // Every button of the frame opens its window.
        QCOMPARE(EnabledStates(window, {"BtnGeradorCSV", "BtnLogErros", "BtnPortal", "BtnEntidades", "BtnReceitas",
                                        "BtnElemento", "BtnUnidade", "BtnFonte", "BtnExtras", "BtnImportarElemento",
                                        "BtnResponsaveis"}),
                 QStringList({"BtnGeradorCSV=on", "BtnLogErros=on", "BtnPortal=on", "BtnEntidades=on", "BtnReceitas=on",
                              "BtnElemento=on", "BtnUnidade=on", "BtnFonte=on", "BtnExtras=on",
                              "BtnImportarElemento=on", "BtnResponsaveis=on"}));
    }

    // Points the data folder at a path that does not exist. Start-up must end with exactly one
    // error box while the frame stays open.
    void connectionFailureIsShownOnceAndTheFrameStays()
    {
        AutomaticMessages messages;
        const QString folder = test::WorkFolder(QStringLiteral("app-main-noconnection"));
        IniFile ini(folder + QStringLiteral("/qoma.ini"));
        ini.setValue(QStringLiteral("QOMA"), QStringLiteral("Ano"), QStringLiteral("2026"));
        ini.setValue(QStringLiteral("QOMA"), QStringLiteral("Caminho_Base_Dados"), folder + QStringLiteral("/nada/"));
        // The ini file is written before DataModule is built so that the configuration reads these
        // values.
        ini.write();
        DataModule dm{SuiteConfiguration(ini.path())};
        MainWindow window(dm);
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(window.started(), 30000);
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY(messages.shown[0].text.startsWith(kConnectionFailed));
        QCOMPARE(messages.shown[0].icon, MessageIcon::Error);
        QVERIFY(window.isVisible());
        // With no connection, the client pane falls back to a fixed text and the exercise pane
        // stays empty.
        QCOMPARE(Pane(window, "SCliente"), QStringLiteral("Borvanel S/C Ltda. - Software"));
        QCOMPARE(Pane(window, "Exerc"), QString());
    }

    // A server that takes the connection and never answers: the window keeps
    // answering while the attempt lasts, then says the connection failed.
    void aSilentServerDoesNotFreezeTheWindow()
    {
        // A loopback listener that never calls accept. The kernel still completes the handshake,
        // so the client connects but never gets a reply.
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        QCOMPARE(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        QCOMPARE(::listen(listener, 4), 0);
        // The port was left at zero, so the kernel chose a free one; getsockname reads it back for
        // the Servidor entry.
        socklen_t length = sizeof address;
        ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);

        AutomaticMessages messages;
        const QString folder = test::WorkFolder(QStringLiteral("app-main-silent-server"));
        IniFile ini(folder + QStringLiteral("/qoma.ini"));
        ini.setValue(QStringLiteral("QOMA"), QStringLiteral("Ano"), QStringLiteral("2026"));
        ini.setValue(QStringLiteral("QOMA"), QStringLiteral("Caminho_Base_Dados"), folder + QStringLiteral("/"));
        ini.setValue(QStringLiteral("QOMA"), QStringLiteral("Servidor"), QStringLiteral("127.0.0.1/%1").arg(ntohs(address.sin_port)));
        ini.setValue(QStringLiteral("QOMA"), QStringLiteral("SO_Servidor"), QStringLiteral("LINUX"));
        ini.setValue(QStringLiteral("QOMA"), QStringLiteral("Diretorio_Servidor"), QStringLiteral("/nada/"));
        // A three-second connect timeout keeps the failing attempt well inside the 30-second wait
        // below.
        ini.setValue(QStringLiteral("SICOM"), QStringLiteral("ConnectTimeout"), QStringLiteral("3"));
        ini.write();
        DataModule dm{SuiteConfiguration(ini.path())};
        MainWindow window(dm);
        window.show();
        // The pane shows the connecting text within five seconds, while the attempt is still
        // pending.
        QTRY_COMPARE_WITH_TIMEOUT(Pane(window, "SCliente"), QStringLiteral("Conectando ao banco de dados..."), 5000);
        bool answered = false;
        // The timer can fire only if the event loop runs, so setting the flag proves the window is
        // not blocked by the connection attempt.
        QTimer::singleShot(100, [&] { answered = true; });
        QTRY_VERIFY_WITH_TIMEOUT(answered, 2000); // the event loop runs while the attempt lasts
        // Still checked inside the three-second attempt: start-up has not finished yet.
        QVERIFY(!window.started());
        QTRY_VERIFY_WITH_TIMEOUT(window.started(), 30000);
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY(messages.shown[0].text.startsWith(kConnectionFailed));
        // The reason in the message must say the server did not answer, as opposed to a plain
        // missing database.
        QVERIFY2(messages.shown[0].text.contains(QStringLiteral("não respondeu")), qPrintable(messages.shown[0].text));
        ::close(listener);
    }

    // The client library entry points at a file that does not exist; the program must show one
    // message and close the frame.
    void missingClientLibraryEndsTheProgram()
    {
        AutomaticMessages messages;
        const auto t = test::TestInstallation::Create(QStringLiteral("app-main-nolibrary"), kSeed);
        IniFile ini = IniFile::read(t.iniPath);
        ini.setValue(QStringLiteral("QOMA"), QStringLiteral("DLL"), t.folder + QStringLiteral("/nao-existe.so"));
        ini.write();
        DataModule dm{t.configuration()};
        MainWindow window(dm);
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 30000);
        QCOMPARE(messages.shown.size(), 1);
        // The whole message, including text, caption and icon, must equal the one built for that
        // library path.
        QCOMPARE(messages.shown[0], MissingClientLibraryMessage(t.folder + QStringLiteral("/nao-existe.so")));
        QVERIFY(!dm.connected());
    }

    // Opening a working window replaces the one already open, whether the call is made directly or
    // through the group bar.
    void oneWorkingWindowAtATime()
    {
        AutomaticMessages messages;
        const auto t = test::TestInstallation::Create(QStringLiteral("app-main-children"), kSeed);
        DataModule dm{t.configuration()};
        MainWindow window(dm);
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(window.started(), 30000);

        // QPointer turns null when the widget is destroyed, which lets the later checks tell
        // destruction apart from hiding.
        QPointer<QWidget> first = window.OpenChildWindow<GenerationWindow>();
        QVERIFY(first);
        // The centre panel hides while a child is open, and the child fills the MDI area
        // maximized.
        QVERIFY(!window.findChild<QWidget *>("PCenter")->isVisible());
        QVERIFY(window.findChild<QMdiArea *>()->subWindowList().first()->isMaximized());
        QPointer<QWidget> second = window.OpenChildWindow<GenerationWindow>();
        QVERIFY(second);
        QVERIFY(!first); // destroyed, not merely hidden
        QCOMPARE(window.childWindowCount(), 1);
        QCOMPARE(window.activeChild(), second.data());

        // "Gerador CSV" does the same through the group bar.
        window.findChild<QToolButton *>("BtnGeradorCSV")->click();
        QVERIFY(!second);
        QCOMPARE(window.childWindowCount(), 1);
        QVERIFY(qobject_cast<GenerationWindow *>(window.activeChild()));

        // CloseActiveChild reports true when there was a child to close, and afterwards the count
        // is zero.
        QVERIFY(window.CloseActiveChild());
        QCOMPARE(window.childWindowCount(), 0);
    }

    // The frame is never shown here; PrintSavedLog is called directly, first with no saved log and
    // then with one.
    void logButtonPrintsTheSavedLog()
    {
        AutomaticMessages messages;
        const auto t = test::TestInstallation::Create(QStringLiteral("app-main-log"), kSeed);
        DataModule dm{t.configuration()};
        MainWindow window(dm);

        // No log file exists yet, so the call shows an error box and opens no preview.
        window.PrintSavedLog();
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].text, QStringLiteral("Arquivo de Log não Econtrado!"));
        QCOMPARE(messages.shown[0].caption, QStringLiteral("Atenção"));
        QCOMPARE(messages.shown[0].icon, MessageIcon::Error);
        QVERIFY(messages.previews.isEmpty());

        ValidationLog log;
        // The log is started in the installation's data folder, which is where PrintSavedLog looks
        // for it.
        log.StartLog(t.dataFolder);
        LogEntry entry;
        entry.fileCode = QStringLiteral("EMP");
        entry.fieldLabel = QStringLiteral("CPF DO CREDOR");
        entry.line = 4;
        entry.problem = QStringLiteral("NÃO INFORMADO.");
        entry.resolution = QStringLiteral("INFORMAR NO CADASTRO DE FORNECEDORES");
        entry.date = QDate(2026, 3, 2);
        entry.time = QTime(10, 30, 0);
        log.add(entry);
        log.SaveLog();

        // Clearing the recorder makes the second call's checks count only its own messages and
        // previews.
        messages.clear();
        // With this path set, the recorded preview writes its PDF here, and the size check proves
        // the report was rendered.
        messages.previewPdfPath = t.folder + QStringLiteral("/log.pdf");
        window.PrintSavedLog();
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.shownTexts().join(" | ")));
        QCOMPARE(messages.previews, QStringList{QStringLiteral("Log de Erros")});
        QVERIFY(QFileInfo(messages.previewPdfPath).size() > 0);
    }

    // With no PortalSicom entry in the ini file, the default address is opened.
    void portalOpensTheConfiguredAddress()
    {
        AutomaticMessages messages;
        const auto t = test::TestInstallation::Create(QStringLiteral("app-main-portal"), kSeed);
        DataModule dm{t.configuration()};
        MainWindow window(dm);
        window.findChild<QToolButton *>("BtnPortal")->click();
        QCOMPARE(messages.openedAddresses, QStringList{QStringLiteral("https://portalsicom1.tce.mg.gov.br")});

        // The ini file is rewritten after the window exists, and OpenPortal still opens the new
        // address, so the value is read at each call.
        IniFile ini = IniFile::read(t.iniPath);
        ini.setValue(QStringLiteral("SICOM"), QStringLiteral("PortalSicom"), QStringLiteral("https://exemplo.invalid/sicom"));
        ini.write();
        window.OpenPortal();
        QCOMPARE(messages.openedAddresses.last(), QStringLiteral("https://exemplo.invalid/sicom"));
    }

    // ------------------------------------------------------------ entity search

    void entitySearchStartsOnTheClientEntity()
    {
        AutomaticMessages messages;
        const auto t = test::TestInstallation::Create(QStringLiteral("app-search-start"), kSeed);
        DataModule dm{t.configuration()};
        {
            // The inner scope destroys this first window before the client row is changed.
            EntitySearchWindow search(dm);
            search.show();
            QCOMPARE(search.windowTitle(), QStringLiteral("Contas (" SICOM_VERSION ")"));
            QCOMPARE(search.rowCount(), 5);
            // The starting row comes from CADCLI.EMPRESA, which the seed sets to 2.
            QCOMPARE(search.currentEntity().EMPRESA, qint64(2)); // CADCLI.EMPRESA
        }
        // With no client entity, the search falls back to the first row of the by-name order.
        dm.Conexao().execute(QStringLiteral("UPDATE CADCLI SET EMPRESA = NULL"));
        EntitySearchWindow search(dm);
        search.show();
        QCOMPARE(search.currentRow(), 0); // the first entity by name
        QCOMPARE(search.currentEntity().NOME, QStringLiteral("CÂMARA MUNICIPAL"));
        QVERIFY(messages.shown.isEmpty());
    }

    void entitySearchKeyboard_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<qint64>("entity");
        QTest::newRow("lower case m") << "m" << qint64(5);    // MUSEU comes before "mercado" in the list
        QTest::newRow("upper case M") << "M" << qint64(5);
        QTest::newRow("i") << "i" << qint64(4);
        QTest::newRow("no such letter") << "z" << qint64(2); // stays on the starting row
        // The i jumps to INSTITUTO (4), then the p jumps to PREFEITURA (1); each key searches on
        // its own letter rather than extending a prefix.
        QTest::newRow("then another letter") << "ip" << qint64(1);
    }
    void entitySearchKeyboard()
    {
        QFETCH(QString, keys);
        QFETCH(qint64, entity);
        AutomaticMessages messages;
        const auto t = test::TestInstallation::Create(QStringLiteral("app-search-keys"), kSeed);
        DataModule dm{t.configuration()};
        EntitySearchWindow search(dm);
        search.show();
        auto *grid = search.findChild<QTableView *>("GridEmpresas");
        // Keys are sent one at a time, each as a separate click.
        for (QChar key : keys)
            QTest::keyClicks(grid, QString(key));
        QCOMPARE(search.currentEntity().EMPRESA, entity);
        // Column 1 is the name column; keyboard search keeps or restores the order by name.
        QCOMPARE(search.sortColumn(), 1);

        // Return confirms the current row and accepts the dialog.
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(search.result(), int(QDialog::Accepted));
    }

    // Clicking the code header sorts by code, so rows 0 to 4 hold entities 1 to 5.
    void entitySearchTitlesSortAndEscCancels()
    {
        AutomaticMessages messages;
        const auto t = test::TestInstallation::Create(QStringLiteral("app-search-titles"), kSeed);
        DataModule dm{t.configuration()};
        EntitySearchWindow search(dm);
        search.show();
        auto *grid = search.findChild<QTableView *>("GridEmpresas");
        // The header signal is emitted directly rather than through a mouse click on the section.
        emit grid->horizontalHeader()->sectionClicked(0);
        QCOMPARE(search.currentRow(), 0);
        QCOMPARE(search.currentEntity().EMPRESA, qint64(1));
        QCOMPARE(grid->model()->index(4, 0).data().toLongLong(), qint64(5));

        // Typing goes back to the order by name.
        QTest::keyClicks(grid, QStringLiteral("c"));
        QCOMPARE(search.currentEntity().EMPRESA, qint64(2));
        QCOMPARE(search.sortColumn(), 1);

        // Escape rejects the dialog, leaving the choice unconfirmed.
        QTest::keyClick(grid, Qt::Key_Escape);
        QCOMPARE(search.result(), int(QDialog::Rejected));
    }

    void entitySearchDoubleClickConfirms()
    {
        AutomaticMessages messages;
        const auto t = test::TestInstallation::Create(QStringLiteral("app-search-click"), kSeed);
        DataModule dm{t.configuration()};
        EntitySearchWindow search(dm);
        search.show();
        auto *grid = search.findChild<QTableView *>("GridEmpresas");
        // Row 2, column 1 of the by-name order holds the museum's name, which the next line checks
        // before clicking.
        const QModelIndex museum = grid->model()->index(2, 1);
        QCOMPARE(museum.data().toString(), QStringLiteral("MUSEU DA CIDADE"));
        // Scrolling first makes sure visualRect returns an on-screen rectangle for the click.
        grid->scrollTo(museum);
        const QPoint where = grid->visualRect(museum).center();
        // The single click selects the row and the double click confirms it, giving the accepted
        // result with entity 5.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, where);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, where);
        QCOMPARE(search.result(), int(QDialog::Accepted));
        QCOMPARE(search.currentEntity().EMPRESA, qint64(5));
    }

    void waitWindowDoesNotTakeTheFocus()
    {
        QWidget owner;
        owner.show();
        // Waiting until the owner is active makes the later check show that the wait window did
        // not take activation from it.
        QVERIFY(QTest::qWaitForWindowActive(&owner));
        // The wait window is heap-allocated under the owner and deleted explicitly, so the cursor
        // can be checked after it is gone.
        auto *wait = new WaitWindow(&owner);
        wait->show();
        QCOMPARE(wait->size(), QSize(400, 100));
        QVERIFY(wait->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(wait->findChild<QLabel *>("lblAguarde")->text(), QStringLiteral("Aguarde..."));
        QCOMPARE(wait->findChild<QLabel *>("lblDetalhe")->text(), QStringLiteral("..."));
        // Showing the wait window sets an override cursor, and deleting it removes that cursor
        // again.
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::activeWindow(), &owner);
        delete wait;
        QVERIFY(!QApplication::overrideCursor());
    }
};

// QTEST_MAIN creates the QApplication and runs every private slot; the moc include is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(AppMainTest)
#include "test_app_main.moc"
