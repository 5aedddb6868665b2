// The generation window driven offscreen: defaults, remembered choices, the
// check list, keyboard moves, and runs on the worker thread with small
// generators of the test's own.
#include "app/DataModule.h"
#include "app/GenerationViews.h"
#include "app/GenerationWindow.h"
#include "app/MainWindow.h"
#include "app/Messages.h"
#include "generator/Municipalities.h"
#include "app/WaitWindow.h"
#include "data/DataPacket.h"
#include "data/DemoInstallation.h"
#include "data/IniFile.h"
#include "generator/FileCatalogue.h"
#include "support/TestDatabase.h"
#include "support/TestInstallation.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSemaphore>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <QTreeWidget>
#include <QtTest>

#include <atomic>

using namespace sicom;

namespace {

// Entity 1 and entity 2 differ in TIPO, and entity 2 is the one the tests treat as not a city
// hall. Ordered by EMPRESA, entity 2 is the second record.
const QString kSeed = QStringLiteral(R"(
    INSERT INTO CADCLI (CLNT1, MEXER, HABITANTES, EMPRESA, CGC) VALUES ('MUNICÍPIO DE TESTE', '2026', 12000, 1, '11.222.333/0001-81');
    INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP, CGC) VALUES (1, 'PREFEITURA MUNICIPAL', 1, 1, '11.222.333/0001-81');
    INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP, CGC) VALUES (2, 'CÂMARA MUNICIPAL', 2, 2, '22.333.444/0001-05');
)");

// The upper bound in milliseconds (30 s) for every wait on the window or the worker.
constexpr int kWait = 30000;

// qFatal ends the program on a missing child, so callers use the pointer without checking it.
template <class T>
T *Child(QWidget &window, const char *name)
{
    T *child = window.findChild<T *>(QString::fromLatin1(name));
    if (!child)
        qFatal("no child %s", name);
    return child;
}

// Small generators standing in for the real ones.
void LinesWithAProblem(GenerationRun &run)
{
    // Nothing is written when BeginFile refuses the file.
    if (!run.BeginFile(QStringLiteral("5.01")))
        return;
    // The main query drives NextRecord, and rows reads the current record's columns by name.
    Cursor &rows = run.OpenMainQuery(QStringLiteral("SELECT EMPRESA, NOME FROM TABEMPRESA ORDER BY EMPRESA"));
    while (run.NextRecord()) {
        if (rows[QStringLiteral("EMPRESA")].toInt() == 2)
            run.LogProblem(QStringLiteral("CAMPO"), QStringLiteral("NÃO INFORMADO."), QStringLiteral("INFORMAR"));
        // Each record is a fixed 10 plus the entity name, so the two seeded entities give a file
        // of 2 lines.
        run.WriteRecordLine(Record{QStringLiteral("10"), rows[QStringLiteral("NOME")].text()});
    }
    run.EndFile();
}

void NoRows(GenerationRun &run)
{
    if (!run.BeginFile(QStringLiteral("5.02")))
        return;
    // :missing is bound to 999, which matches no entity, so the loop body never runs.
    run.OpenMainQuery(QStringLiteral("SELECT NOME FROM TABEMPRESA WHERE EMPRESA = :missing"), {{QStringLiteral("missing"), qint64(999)}});
    while (run.NextRecord())
        run.WriteRecordLine(QStringLiteral("never"));
    run.EndFile();
}

// A generator that holds its file open until the test lets it go, so that the
// test can act while the run is under way.
struct Gate {
    // Released once by the generator after its first line, so the test knows the worker is inside
    // the file.
    QSemaphore entered;
    // Released by the test to let the generator end its file.
    QSemaphore release;
    // The thread the generator ran on. It is atomic because the worker writes it while the test
    // thread reads it.
    std::atomic<QThread *> thread = nullptr;

    // Each call returns a new generator that captures this Gate, so the Gate must outlive the run.
    GeneratorFunction generator()
    {
        return [this](GenerationRun &run) {
            if (!run.BeginFile(QStringLiteral("5.01")))
                return;
            // The thread is stored before entered is released, so a test that has seen entered can
            // read it.
            thread = QThread::currentThread();
            run.OpenMainQuery(QStringLiteral("SELECT NOME FROM TABEMPRESA ORDER BY EMPRESA"));
            run.NextRecord();
            run.WriteRecordLine(QStringLiteral("10;primeira"));
            entered.release();
            release.tryAcquire(1, 60000); // never hangs the test program for good
            run.EndFile();
        };
    }
};

// Bundles what each generation test needs. Member order matters: dm is built from installation's
// configuration, and members are initialised in declaration order, so installation must stay
// declared first.
struct Fixture {
    test::TestInstallation installation;
    DataModule dm;
    AutomaticMessages messages;
    // One "search" entry per call of the entity picker, so tests can count lookups.
    QStringList picked;

    explicit Fixture(const QString &name)
        : installation(test::TestInstallation::Create(name, kSeed)), dm(installation.configuration())
    {
    }

    void remember(const QMap<QString, QString> &values)
    {
        // Remembered choices live in TCEMGPARAM.ini in the year's data folder under section TCEMG;
        // writing them before open() makes the window start with them.
        IniFile ini(installation.dataFolder + QStringLiteral("TCEMGPARAM.ini"));
        for (auto it = values.begin(); it != values.end(); ++it)
            ini.setValue(QStringLiteral("TCEMG"), it.key(), it.value());
        ini.write();
    }

    // A window shown and ready, with the entity search answered by `choice`.
    std::unique_ptr<GenerationWindow> open(EntityChoice choice = {})
    {
        auto window = std::make_unique<GenerationWindow>(dm);
        // The picker is set before show() because the window may already call it while getting
        // ready, as unknownEntityOpensTheSearch shows.
        window->setEntityPicker([this, choice](QWidget *) {
            picked << QStringLiteral("search");
            return choice;
        });
        window->resize(1300, 720);
        window->show();
        // qWaitFor keeps processing events while waiting. A window that never gets ready ends the
        // program, so later checks never run on a window that is not ready.
        if (!QTest::qWaitFor([&] { return window->ready(); }, kWait))
            qFatal("the generation window did not get ready");
        return window;
    }

    // Folder, entity and month filled in for a monthly run of entity 1.
    void fillMonthlyRun(GenerationWindow &window)
    {
        Child<QLineEdit>(window, "edCaminho")->setText(installation.outputFolder);
        Child<QLineEdit>(window, "edEntidade")->setText(QStringLiteral("1"));
        // Index 1 is the second month, 02 - Fevereiro, which the run test later finds remembered.
        Child<QComboBox>(window, "cbMes")->setCurrentIndex(1);
        Child<QRadioButton>(window, "rbTipo1")->setChecked(true);
    }
};

} // namespace

class AppGenerationTest : public QObject {
    Q_OBJECT

private slots:
    void defaultsWithoutRememberedChoices()
    {
        Fixture f(QStringLiteral("app-gen-defaults"));
        auto window = f.open();
        auto *municipality = Child<QComboBox>(*window, "cbMunicipio");
        auto *month = Child<QComboBox>(*window, "cbMes");
        QCOMPARE(municipality->currentText(), QStringLiteral("3563 - WENCESLAU BRAZ"));
        QCOMPARE(month->currentText(), QStringLiteral("12 - Dezembro"));
        QCOMPARE(month->count(), 12);
        QCOMPARE(month->itemText(2), QStringLiteral("03 - Março"));
        QVERIFY(!month->isEditable() && !municipality->isEditable());
        QVERIFY(Child<QRadioButton>(*window, "rbTipo1")->isChecked());
        QCOMPARE(Child<QRadioButton>(*window, "rbTipo1")->text(), QStringLiteral(" Acompanhamento Mensal"));
        QVERIFY(Child<QRadioButton>(*window, "rbLRF0")->isChecked());
        QVERIFY(!Child<QGroupBox>(*window, "rgLRF")->isEnabled());
        QVERIFY(!Child<QCheckBox>(*window, "chkLicitacao")->isChecked());
        QVERIFY(Child<QCheckBox>(*window, "chkZipar")->isChecked());
        QCOMPARE(Child<QPushButton>(*window, "BtnCancelar")->text(), QStringLiteral("Cancelar"));
        QVERIFY(Child<QPushButton>(*window, "BtnConfirmar")->isEnabled());
        QCOMPARE(Child<QLineEdit>(*window, "edEntidade")->text(), QString());
        QVERIFY(f.picked.isEmpty()); // an empty entity field asks for nothing

        auto *tabs = Child<QTabWidget>(*window, "PageControl");
        QStringList tabs_;
        // Hidden tabs are marked " (oculta)", so the whole tab layout, visibility included, is one
        // comparison.
        for (int i = 0; i < tabs->count(); ++i)
            tabs_ << tabs->tabText(i) + (tabs->isTabVisible(i) ? "" : " (oculta)");
        QCOMPARE(tabs_, QStringList({"Geração de Arquivos", "Log de Erros (oculta)", "Escolha os Arquivos",
                                     "SQL do Arquivo (oculta)"}));
        QCOMPARE(Child<QLabel>(*window, "lblErros")->text(), QStringLiteral("..."));

        // Every file ticked, in two columns.
        auto *files = Child<FileCheckList>(*window, "CheckTXT");
        // The 52 files are split 26 and 26 across two columns. text(35) counts across both, so
        // index 35 is item 9 (0-based) of the second column.
        QCOMPARE(files->count(), 52);
        QCOMPARE(files->checkedListCodes().size(), 52);
        QCOMPARE(files->column(0)->count(), 26);
        QCOMPARE(files->column(1)->count(), 26);
        QCOMPARE(files->text(0), QStringLiteral("4.01 - IDE - Identificação da Remessa"));
        QCOMPARE(files->column(1)->item(0)->text(), QStringLiteral("5.14 - PARELIC - Parecer da Licitação"));
        QCOMPARE(files->text(35), QStringLiteral("5.23 - LQD - Detalhamento da liquidação da despesa"));

        // The shipped municipality list, ordered by name.
        QCOMPARE(municipality->itemText(0), QStringLiteral("1338 - ABADIA DOS DOURADOS"));
        // The list is ordered by name, not code: 1342 AÇUCENA comes before 814 BOA ESPERANÇA.
        QCOMPARE(municipality->itemText(4), QStringLiteral("1342 - AÇUCENA"));
        QCOMPARE(municipality->itemText(5), QStringLiteral("814 - BOA ESPERANÇA"));
    }

    void rememberedChoicesAreShown()
    {
        Fixture f(QStringLiteral("app-gen-remembered"));
        f.remember({{"MUNICIPIO", "1341 - NOME ANTIGO"}, {"MES", "02"}, {"CAMINHO", "/tmp/saida/"},
                    {"ENTIDADE", "1"}, {"TIPODOC", "0"}, {"CHLICITACAO", "1"}});
        auto window = f.open();
        // The remembered municipality is matched by its code, so 1341 with a stale name comes up
        // as 1341 - ACAIACA from the shipped list.
        QCOMPARE(Child<QComboBox>(*window, "cbMunicipio")->currentText(), QStringLiteral("1341 - ACAIACA"));
        QCOMPARE(Child<QComboBox>(*window, "cbMes")->currentText(), QStringLiteral("02 - Fevereiro"));
        QCOMPARE(Child<QLineEdit>(*window, "edCaminho")->text(), QStringLiteral("/tmp/saida/"));
        // ENTIDADE 1 is resolved to its TABEMPRESA name without calling the picker.
        QCOMPARE(Child<QLabel>(*window, "lblNomeEntidade")->text(), QStringLiteral("PREFEITURA MUNICIPAL"));
        QVERIFY(Child<QRadioButton>(*window, "rbTipo0")->isChecked());
        QVERIFY(Child<QCheckBox>(*window, "chkLicitacao")->isChecked());
        QVERIFY(f.picked.isEmpty());
    }

    void entityThatIsNotACityHallSwitchesToMonthly()
    {
        Fixture f(QStringLiteral("app-gen-chamber"));
        f.remember({{"ENTIDADE", "2"}, {"TIPODOC", "0"}});
        auto window = f.open();
        QCOMPARE(Child<QLabel>(*window, "lblNomeEntidade")->text(), QStringLiteral("CÂMARA MUNICIPAL"));
        // A remembered planning choice (TIPODOC 0) is not kept for entity 2, and the window falls
        // back to the monthly option.
        QVERIFY(Child<QRadioButton>(*window, "rbTipo1")->isChecked());
    }

    void unknownEntityOpensTheSearch()
    {
        Fixture f(QStringLiteral("app-gen-unknown"));
        f.remember({{"ENTIDADE", "77"}});
        // Cancelled: the field keeps what it had.
        auto window = f.open();
        // Entity 77 does not exist, so getting ready calls the picker once. The fixture's default
        // EntityChoice is the cancelled answer.
        QCOMPARE(f.picked.size(), 1);
        QCOMPARE(Child<QLineEdit>(*window, "edEntidade")->text(), QStringLiteral("77"));
        QCOMPARE(Child<QLabel>(*window, "lblNomeEntidade")->text(), QString());

        // Confirmed: the chosen entity and its name.
        window->setEntityPicker([](QWidget *) { return EntityChoice{true, 2, QStringLiteral("CÂMARA MUNICIPAL")}; });
        // ChooseEntity runs the picker just set, and its answer fills both the field and the name
        // label.
        window->ChooseEntity();
        QCOMPARE(Child<QLineEdit>(*window, "edEntidade")->text(), QStringLiteral("2"));
        QCOMPARE(Child<QLabel>(*window, "lblNomeEntidade")->text(), QStringLiteral("CÂMARA MUNICIPAL"));
    }

    void planningForAnEntityThatIsNotACityHallWarns()
    {
        Fixture f(QStringLiteral("app-gen-planning"));
        auto window = f.open();
        Child<QLineEdit>(*window, "edEntidade")->setText(QStringLiteral("2"));
        auto *planning = Child<QRadioButton>(*window, "rbTipo0");
        // Clicks land on the indicator: the buttons are wider than their texts.
        QTest::mouseClick(planning, Qt::LeftButton, {}, QPoint(8, planning->height() / 2));
        QVERIFY(planning->isChecked());
        QVERIFY(!Child<QComboBox>(*window, "cbMes")->isEnabled());
        QVERIFY(Child<QGroupBox>(*window, "rgLRF")->isEnabled());
        // The warning does not undo the choice: planning stays checked, with the month disabled
        // and the LRF group enabled.
        QCOMPARE(f.messages.shownTexts(),
                 QStringList{QStringLiteral("Entidades que não são do tipo PREFEITURA, não enviam documento de "
                                            "Instrumentos de Planejamento e Inclusão de Programas")});

        auto *monthly = Child<QRadioButton>(*window, "rbTipo1");
        QTest::mouseClick(monthly, Qt::LeftButton, {}, QPoint(8, monthly->height() / 2));
        QVERIFY(monthly->isChecked());
        QVERIFY(Child<QComboBox>(*window, "cbMes")->isEnabled());
        QVERIFY(!Child<QGroupBox>(*window, "rgLRF")->isEnabled());
    }

    void municipalitiesFromTheCourtsTable()
    {
        Fixture f(QStringLiteral("app-gen-municipalities"));
        // A six-row MG_Municipios.xml data packet is written into the court-tables folder. The
        // window's combo then offers these 6 entries instead of the shipped list.
        DataTable table;
        table.addColumn(QStringLiteral("CODIGO"), FieldType::Int32);
        table.addColumn(QStringLiteral("NOME"), FieldType::String, 60);
        const QList<std::pair<QString, QString>> rows = {
            {"3563", "WENCESLAU BRAZ"}, {"1342", "AÇUCENA"}, {"1341", "ACAIACA"}, {"814", "BOA ESPERANÇA"},
            {"1339", "ABAETÉ"}, {"2000", "ÁGUA BOA"}};
        for (const auto &[code, name] : rows) {
            const int row = table.appendRow();
            table.setText(row, u"CODIGO", code);
            table.setText(row, u"NOME", name);
        }
        const QString tableFolder = f.dm.configuration().BuildPath(QStringLiteral("TD"));
        QDir().mkpath(tableFolder);
        SaveDataPacket(table, tableFolder + QStringLiteral("MG_Municipios.xml"));

        const CourtMunicipalityList list = CourtMunicipalities(tableFolder);
        QVERIFY(!list.problem);
        // The order is not by code point: ÁGUA BOA would otherwise sort last, yet it falls between
        // AÇUCENA and BOA ESPERANÇA.
        QCOMPARE(list.items, QStringList({"1339 - ABAETÉ", "1341 - ACAIACA", "1342 - AÇUCENA", "2000 - ÁGUA BOA",
                                          "814 - BOA ESPERANÇA", "3563 - WENCESLAU BRAZ"}));
        auto window = f.open();
        QCOMPARE(Child<QComboBox>(*window, "cbMunicipio")->count(), 6);

        // A file that is not a table: the shipped list, and the problem said.
        QFile broken(tableFolder + QStringLiteral("MG_Municipios.xml"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("<nada");
        broken.close();
        const CourtMunicipalityList fallback = CourtMunicipalities(tableFolder);
        QVERIFY(fallback.problem);
        QCOMPARE(fallback.items, CourtMunicipalities(QString()).items);
    }

    void checkAllAndVetoedItems()
    {
        Fixture f(QStringLiteral("app-gen-checklist"));
        auto window = f.open();
        auto *files = Child<FileCheckList>(*window, "CheckTXT");
        auto *all = Child<QCheckBox>(*window, "chkMarcarTodos");
        QCOMPARE(all->text(), QStringLiteral("Marcar/Desmarcar Todos."));
        // Unticking the all box clears every file, and ticking it again ticks all 52.
        all->setChecked(false);
        QVERIFY(files->checkedListCodes().isEmpty());
        files->setChecked(QStringLiteral("5.20"), true);
        // request().checkedFiles is what a run receives, here only the code ticked by hand.
        QCOMPARE(window->request().checkedFiles, QSet<QString>{QStringLiteral("5.20")});
        all->setChecked(true);
        QCOMPARE(files->checkedListCodes().size(), 52);

        // An item the court vetoed is greyed and never ticked.
        QListWidgetItem *item = files->column(0)->item(0);
        // The " (vetado)" suffix is what marks an item as vetoed. CheckAllFiles then leaves 4.01
        // unticked and disabled, so 51 of the 52 files are ticked.
        item->setText(item->text() + QStringLiteral(" (vetado)"));
        window->CheckAllFiles();
        QVERIFY(!files->isChecked(QStringLiteral("4.01")));
        QVERIFY(!files->isEnabled(QStringLiteral("4.01")));
        QCOMPARE(files->checkedListCodes().size(), 51);
    }

    void keyboardMovesAndTheSqlTab()
    {
        Fixture f(QStringLiteral("app-gen-keys"));
        auto window = f.open();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        auto *month = Child<QComboBox>(*window, "cbMes");
        auto *municipality = Child<QComboBox>(*window, "cbMunicipio");
        auto *folder = Child<QLineEdit>(*window, "edCaminho");
        auto *entity = Child<QLineEdit>(*window, "edEntidade");

        month->setFocus();
        QTest::keyClick(month, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), municipality);
        QTest::keyClick(municipality, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), folder);
        entity->setFocus();
        // Up and Down also move focus away from the entity field, and with the field empty no
        // entity search starts.
        QTest::keyClick(entity, Qt::Key_Up);
        QVERIFY(QApplication::focusWidget() != entity);
        entity->setFocus();
        QTest::keyClick(entity, Qt::Key_Down);
        QVERIFY(QApplication::focusWidget() != entity);
        QVERIFY(f.picked.isEmpty()); // an empty field looks nothing up

        auto *tabs = Child<QTabWidget>(*window, "PageControl");
        // Ctrl+F10 toggles the SQL tab. The first press shows it and brings it forward; the second
        // hides it and returns to the generation tab.
        QTest::keyClick(entity, Qt::Key_F10, Qt::ControlModifier);
        QVERIFY(tabs->isTabVisible(GenerationWindow::TabSql));
        QCOMPARE(tabs->currentIndex(), int(GenerationWindow::TabSql));
        auto *sql = Child<QPlainTextEdit>(*window, "MemoSQL");
        sql->setPlainText(QStringLiteral("SELECT 1\nFROM RDB$DATABASE"));
        sql->setFocus();
        QTest::keyClick(sql, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(sql->textCursor().selectedText().size(), sql->toPlainText().size());
        QTest::keyClick(sql, Qt::Key_F10, Qt::ControlModifier);
        QVERIFY(!tabs->isTabVisible(GenerationWindow::TabSql));
        QCOMPARE(tabs->currentIndex(), int(GenerationWindow::TabGeneration));
    }

    void refusedInputs_data()
    {
        // Each row blanks one required field. The test turns "OUT" into the installation's output
        // folder, which is not known when rows are added.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("entity");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("blank folder") << "" << "1" << "Escolha o local onde será gravados os arquivos!" << "edCaminho";
        QTest::newRow("blank entity") << "OUT" << "" << "Escolha uma Entidade Contábil!" << "edEntidade";
    }
    void refusedInputs()
    {
        QFETCH(QString, folder);
        QFETCH(QString, entity);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Fixture f(QStringLiteral("app-gen-refused"));
        auto window = f.open();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        f.fillMonthlyRun(*window);
        // fillMonthlyRun fills both fields first, and these two lines then apply the data row.
        Child<QLineEdit>(*window, "edCaminho")->setText(folder == "OUT" ? f.installation.outputFolder : folder);
        Child<QLineEdit>(*window, "edEntidade")->setText(entity);
        auto *confirm = Child<QPushButton>(*window, "BtnConfirmar");
        confirm->click();
        // Even a refused confirm is waited out with running(), so no check runs while the window
        // could still be busy.
        QTRY_VERIFY_WITH_TIMEOUT(!window->running(), kWait);
        QCOMPARE(f.messages.shownTexts(), QStringList{message});
        QCOMPARE(f.messages.shown[0].caption, QStringLiteral("Atenção"));
        // Focus lands on the field that needs filling, named by the data row.
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QVERIFY(confirm->isEnabled());
        // With no TCEMGPARAM.ini present, choices are remembered only by a run that gets past
        // these checks.
        QVERIFY(!QFile::exists(f.installation.dataFolder + QStringLiteral("TCEMGPARAM.ini")));
    }

    void missingFolderOpensTheChooser()
    {
        Fixture f(QStringLiteral("app-gen-chooser"));
        auto window = f.open();
        f.fillMonthlyRun(*window);
        Child<QLineEdit>(*window, "edCaminho")->setText(f.installation.folder + QStringLiteral("/nao-existe/"));
        // folderToChoose is the answer the message recorder gives to the folder chooser. The
        // window stores it with a trailing slash, "escolhida" becoming "escolhida/".
        f.messages.folderToChoose = f.installation.outputFolder + QStringLiteral("escolhida");
        Child<QPushButton>(*window, "BtnConfirmar")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!window->running(), kWait);
        QCOMPARE(f.messages.shownTexts(), QStringList{QStringLiteral("Local onde o Arquivo será gerado Inexistente!")});
        QCOMPARE(f.messages.shown[0].icon, MessageIcon::Warning);
        QCOMPARE(f.messages.folderChoices, 1);
        QCOMPARE(Child<QLineEdit>(*window, "edCaminho")->text(),
                 f.installation.outputFolder + QStringLiteral("escolhida/"));
    }

    void runCompletesOffTheUserInterfaceThread()
    {
        Fixture f(QStringLiteral("app-gen-run"));
        auto window = f.open();
        Gate gate;
        window->driver().setCourtLayout(nullptr); // stand-in records, not the court's
        // Generators are supplied by file code: 5.01 waits at the gate and then writes
        // LinesWithAProblem, 5.02 uses NoRows, and every other code gets an empty
        // GeneratorFunction.
        window->driver().setGeneratorLookup([&](const QString &code) -> GeneratorFunction {
            if (code == QStringLiteral("5.01"))
                return [&gate](GenerationRun &run) {
                    gate.thread = QThread::currentThread();
                    gate.entered.release();
                    gate.release.tryAcquire(1, 60000);
                    LinesWithAProblem(run);
                };
            if (code == QStringLiteral("5.02"))
                return NoRows;
            return {};
        });
        f.fillMonthlyRun(*window);
        // With zipping off, the run leaves plain CSV files such as ACOMP_MENS/IDE.CSV to check.
        Child<QCheckBox>(*window, "chkZipar")->setChecked(false);
        auto *confirm = Child<QPushButton>(*window, "BtnConfirmar");
        confirm->click();
        // running() is already true when click() returns, and the generation goes on after that.
        QVERIFY(window->running());
        QVERIFY(!confirm->isEnabled());

        // The generator is waiting on the worker; this thread goes on with its events.
        QTRY_VERIFY_WITH_TIMEOUT(gate.entered.available() == 1, kWait);
        QVERIFY(gate.thread.load() != QThread::currentThread());
        QTRY_COMPARE_WITH_TIMEOUT(Child<QLabel>(*window, "lblArquivoAtual")->text(),
                                  QStringLiteral("Iniciando Processo..."), kWait);
        // A WaitWindow child is visible while the generator is held and must be gone once the run
        // ends.
        QVERIFY(window->findChild<WaitWindow *>());
        QVERIFY(window->findChild<WaitWindow *>()->isVisible());
        // Releasing the gate lets 5.01 finish; everything below is checked only after running()
        // turns false.
        gate.release.release();
        QTRY_VERIFY_WITH_TIMEOUT(!window->running(), kWait);

        // The file list.
        auto *list = Child<QTreeWidget>(*window, "LstArqs");
        QCOMPARE(list->topLevelItemCount(), 2);
        QTreeWidgetItem *ide = list->topLevelItem(0);
        // 5.01 is written as IDE.CSV with 2 lines, one per entity, and its logged problem paints
        // it in the error colour. 5.02 becomes ORGAO.CSV with 1 line and no brush.
        QCOMPARE(ide->text(0), QStringLiteral("IDE.CSV"));
        QCOMPARE(ide->text(2), QStringLiteral("2"));
        QCOMPARE(ide->text(5), QStringLiteral("1 REGISTROS COM ERROS!"));
        QCOMPARE(ide->background(0).color(), FileListView::ErrorRowColour());
        QTreeWidgetItem *organs = list->topLevelItem(1);
        QCOMPARE(organs->text(0), QStringLiteral("ORGAO.CSV"));
        QCOMPARE(organs->text(2), QStringLiteral("1"));
        QCOMPARE(organs->background(0).style(), Qt::NoBrush);
        QStringList headers;
        for (int c = 0; c < list->columnCount(); ++c)
            headers << list->headerItem()->text(c);
        QCOMPARE(headers, QStringList({"Arquivo", "Tipo de Arquivo", "Linhas", "Data", "Tamanho", "Status", ""}));

        // The log grid, brought to the front.
        auto *tabs = Child<QTabWidget>(*window, "PageControl");
        QVERIFY(tabs->isTabVisible(GenerationWindow::TabLog));
        QCOMPARE(tabs->currentIndex(), int(GenerationWindow::TabLog));
        auto *grid = Child<QTableView>(*window, "GridLog");
        QCOMPARE(grid->model()->rowCount(), 1);
        QCOMPARE(grid->model()->index(0, 1).data().toString(), QStringLiteral("IDE"));
        QCOMPARE(grid->model()->index(0, 3).data().toString(), QStringLiteral("2"));
        QCOMPARE(grid->model()->index(0, 4).data().toString(), QStringLiteral("NÃO INFORMADO."));
        QCOMPARE(grid->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Nrº da Linha"));
        QCOMPARE(Child<QLabel>(*window, "lblErros")->text(), QStringLiteral("1 Erro Encontrado."));

        // The closing message and the controls.
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown[0].text, QStringLiteral("Existem Arquivos Gerados com Erro!"));
        QCOMPARE(f.messages.shown[0].caption, QStringLiteral("ERRO"));
        QCOMPARE(f.messages.shown[0].icon, MessageIcon::Error);
        QVERIFY(confirm->isEnabled());
        QCOMPARE(Child<QPushButton>(*window, "BtnCancelar")->text(), QStringLiteral("Fechar"));
        QCOMPARE(Child<QLabel>(*window, "lblArquivoAtual")->text(), QString());
        QVERIFY(!window->findChild<WaitWindow *>());
        // ACOMP_MENS is the output subfolder of a monthly run.
        QVERIFY(QFile::exists(f.installation.outputFolder + QStringLiteral("ACOMP_MENS/IDE.CSV")));
        QVERIFY(Child<QPlainTextEdit>(*window, "MemoSQL")->toPlainText().contains(QStringLiteral("-- ############ IDE")));

        // The choices are remembered for the next window.
        const IniFile ini = IniFile::read(f.installation.dataFolder + QStringLiteral("TCEMGPARAM.ini"));
        QCOMPARE(ini.value(QStringLiteral("TCEMG"), QStringLiteral("MES")), QStringLiteral("02 - Fevereiro"));
        QCOMPARE(ini.value(QStringLiteral("TCEMG"), QStringLiteral("ENTIDADE")), QStringLiteral("1"));

        // "Fechar" closes the window.
        QPointer<GenerationWindow> guard(window.get());
        Child<QPushButton>(*window, "BtnCancelar")->click();
        QVERIFY(!window->isVisible());
    }

    void demoRunWithTheRealGenerators()
    {
        AutomaticMessages messages;
        const QString folder = test::WorkFolder(QStringLiteral("app-gen-demo"));
        // A demo installation with its own database. The remembered choices written below make the
        // window ready for a February run of entity 1 with no typing.
        const DemoInstallation demo = DemoInstallation::Create(folder + QStringLiteral("/demo"), true);
        DataModule dm{SuiteConfiguration(demo.iniPath)};
        const QString output = folder + QStringLiteral("/saida/");
        QDir().mkpath(output);
        IniFile ini(dm.configuration().BuildPath(QStringLiteral("D")) + QStringLiteral("TCEMGPARAM.ini"));
        ini.setValue(QStringLiteral("TCEMG"), QStringLiteral("MUNICIPIO"), QStringLiteral("1338 - ABADIA DOS DOURADOS"));
        ini.setValue(QStringLiteral("TCEMG"), QStringLiteral("CAMINHO"), output);
        ini.setValue(QStringLiteral("TCEMG"), QStringLiteral("ENTIDADE"), QStringLiteral("1"));
        ini.setValue(QStringLiteral("TCEMG"), QStringLiteral("MES"), QStringLiteral("02 - Fevereiro"));
        ini.write();

        GenerationWindow window(dm);
        window.setEntityPicker([](QWidget *) { return EntityChoice{}; });
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(window.ready(), kWait);
        QVERIFY(!Child<QLabel>(window, "lblNomeEntidade")->text().isEmpty());
        Child<QPushButton>(window, "BtnConfirmar")->click();
        // Real generators get 120 s, four times kWait.
        QTRY_VERIFY_WITH_TIMEOUT(!window.running(), 120000);

        QCOMPARE(messages.shown.size(), 1);
        // Either caption passes, and the text is printed otherwise. Only the window's agreement
        // with the driver is checked after it.
        QVERIFY2(messages.shown[0].caption == QStringLiteral("OK") || messages.shown[0].caption == QStringLiteral("ERRO"),
                 qPrintable(messages.shown[0].text));
        // What the window shows is what the run did.
        const QList<FileRow> &rows = window.driver().fileRows();
        QVERIFY(!rows.isEmpty());
        auto *list = Child<QTreeWidget>(window, "LstArqs");
        QCOMPARE(list->topLevelItemCount(), rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(list->topLevelItem(i)->text(0), rows[i].fileName);
            QCOMPARE(list->topLevelItem(i)->text(5), rows[i].status);
        }
        // The log grid has one row per entry of the driver's log.
        QCOMPARE(Child<QTableView>(window, "GridLog")->model()->rowCount(), window.driver().log().entries().size());
        QVERIFY(Child<QTabWidget>(window, "PageControl")->isTabVisible(GenerationWindow::TabLog));
        const GenerationContext &context = window.driver().context();
        // The monthly output folder is the chosen folder plus ACOMP_MENS/. With zipping left at
        // its default, the <PackageName>.ZIP package is written there.
        QCOMPARE(context.OutputFolder, output + QStringLiteral("ACOMP_MENS/"));
        QVERIFY(QFile::exists(context.OutputFolder + context.PackageName + QStringLiteral(".ZIP")));
    }

    void cancelDuringARun()
    {
        Fixture f(QStringLiteral("app-gen-cancel"));
        auto window = f.open();
        Gate gate;
        // Counts the files after 5.01 that were begun. Cancelling while 5.01 is held must keep it
        // at 0.
        int later = 0;
        window->driver().setCourtLayout(nullptr); // stand-in records, not the court's
        window->driver().setGeneratorLookup([&](const QString &code) -> GeneratorFunction {
            if (code == QStringLiteral("5.01"))
                return gate.generator();
            return [&later, code](GenerationRun &run) {
                if (run.BeginFile(code)) {
                    ++later;
                    run.EndFile();
                }
            };
        });
        f.fillMonthlyRun(*window);
        Child<QCheckBox>(*window, "chkZipar")->setChecked(false);
        Child<QPushButton>(*window, "BtnConfirmar")->click();
        QTRY_VERIFY_WITH_TIMEOUT(gate.entered.available() == 1, kWait);
        auto *list = Child<QTreeWidget>(*window, "LstArqs");
        // The list already holds the 5.01 entry while the generator is still held.
        QTRY_COMPARE_WITH_TIMEOUT(list->topLevelItemCount(), 1, kWait);

        auto *cancel = Child<QPushButton>(*window, "BtnCancelar");
        // Cancel answers at once, before the worker stops: message, Fechar, empty list and
        // cancelRequested. Confirmar stays disabled until the file being written is finished.
        cancel->click();
        QCOMPARE(f.messages.shownTexts(), QStringList{QStringLiteral("Processo Cancelado!")});
        QCOMPARE(cancel->text(), QStringLiteral("Fechar"));
        QCOMPARE(list->topLevelItemCount(), 0);
        QVERIFY(window->driver().cancelRequested());
        QVERIFY(!Child<QPushButton>(*window, "BtnConfirmar")->isEnabled()); // not while files are written

        gate.release.release();
        QTRY_VERIFY_WITH_TIMEOUT(!window->running(), kWait);
        // No later generator began its file, and the list stays empty after the worker ends.
        QCOMPARE(later, 0);
        QCOMPARE(list->topLevelItemCount(), 0);
        // A cancelled run is no success, and makes no package.
        QCOMPARE(f.messages.shownTexts(), QStringList({"Processo Cancelado!"}));
        QVERIFY(QDir(f.installation.outputFolder + QStringLiteral("ACOMP_MENS")).entryList({QStringLiteral("*.ZIP")}).isEmpty());
        QVERIFY(Child<QPushButton>(*window, "BtnConfirmar")->isEnabled());
        // The file being written was completed.
        QFile ide(f.installation.outputFolder + QStringLiteral("ACOMP_MENS/IDE.CSV"));
        QVERIFY(ide.open(QIODevice::ReadOnly));
        // The file held during the cancel was still completed. WriteRecordLine("10;primeira") came
        // out as 10;primeira; with CRLF, so the run adds the separator and the line end.
        QCOMPARE(ide.readAll(), QByteArray("10;primeira;\r\n"));
    }

    void cancelWithoutARunTurnsIntoClose()
    {
        Fixture f(QStringLiteral("app-gen-cancel-idle"));
        auto window = f.open();
        auto *button = Child<QPushButton>(*window, "BtnCancelar");
        button->click();
        // With nothing running, the first click still reports a cancel and turns the button into
        // Fechar; only the second click closes.
        QCOMPARE(f.messages.shownTexts(), QStringList{QStringLiteral("Processo Cancelado!")});
        QCOMPARE(button->text(), QStringLiteral("Fechar"));
        QVERIFY(window->isVisible());
        button->click();
        QVERIFY(!window->isVisible());
    }

    void windowCannotBeClosedOrReplacedDuringARun()
    {
        Fixture f(QStringLiteral("app-gen-close"));
        MainWindow frame(f.dm);
        frame.show();
        QTRY_VERIFY_WITH_TIMEOUT(frame.started(), kWait);
        // OpenChildWindow returns the window inside an MDI sub-window. The QPointer turns null
        // when the window is deleted, which the last check relies on.
        QPointer<GenerationWindow> window = frame.OpenChildWindow<GenerationWindow>();
        QVERIFY(window);
        window->setEntityPicker([](QWidget *) { return EntityChoice{}; });
        QTRY_VERIFY_WITH_TIMEOUT(window->ready(), kWait);
        Gate gate;
        window->driver().setCourtLayout(nullptr); // stand-in records, not the court's
        // Only 5.01 gets a generator here; holding it at the gate keeps the window running for the
        // close checks.
        window->driver().setGeneratorLookup([&](const QString &code) -> GeneratorFunction {
            return code == QStringLiteral("5.01") ? gate.generator() : GeneratorFunction();
        });
        f.fillMonthlyRun(*window);
        Child<QPushButton>(*window, "BtnConfirmar")->click();
        QTRY_VERIFY_WITH_TIMEOUT(gate.entered.available() == 1, kWait);

        auto *subWindow = qobject_cast<QMdiSubWindow *>(window->parentWidget());
        QVERIFY(subWindow);
        QVERIFY(!subWindow->close());
        QCOMPARE(f.messages.shown.size(), 1);
        QVERIFY(f.messages.shown[0].text.startsWith(QStringLiteral("A geração dos arquivos está em andamento.")));
        // A second generation window is refused rather than opened beside the running one.
        QVERIFY(!frame.OpenChildWindow<GenerationWindow>());
        QVERIFY(!frame.close());
        QVERIFY(window);
        QCOMPARE(frame.childWindowCount(), 1);
        QVERIFY(window->isVisible());

        gate.release.release();
        QTRY_VERIFY_WITH_TIMEOUT(!window->running(), kWait);
        // Once the run has ended, closing the active child succeeds and deletes the window, which
        // nulls the QPointer.
        QVERIFY(frame.CloseActiveChild());
        QVERIFY(!window);
    }
};

QTEST_MAIN(AppGenerationTest)
#include "test_app_generation.moc"
