// The revenue-code, expense-element, import, budget-unit, resource-source and
// extra-budgetary windows driven offscreen on real databases: what only the
// windows show (searches, colours, key filters, messages) and one save each.
#include "app/ClassificationImportWindow.h"
#include "app/ClassificationRegisters.h"
#include "app/CodeMappingRegister.h"
#include "app/DataModule.h"
#include "app/MainWindow.h"
#include "app/Messages.h"
#include "app/RegisterGrid.h"
#include "support/RegisterFixtures.h"
#include "support/TestInstallation.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace sicom;

namespace {

// The seed shared by every test here has one entity (1), budget revenue fiches 101 (no court code)
// and 102 (11130500), extra-budgetary fiches 20 and 21, one expense element, two budget units and
// two resource sources. The closing check constraint limits TABUNIDADE.CODAUDESP to 0..9, which is
// why the database refuses the 10 typed in the budget-unit test.
const QString kSeed = QStringLiteral(R"(
INSERT INTO CADCLI (CLNT1, MEXER, EMPRESA, BLOQBANCO) VALUES ('MUNICÍPIO DE TESTE', '2026', 1, 'N');
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (1, 'PREFEITURA', 1, 1);
INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112020000', 'IPTU');
INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1113050000', 'ISSQN');
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE) VALUES (101, 1, 'N', '1112020000');
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE, COD_TCE) VALUES (102, 1, 'N', '1113050000', '11130500');
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, BALCO) VALUES (20, 1, 'S', '218810101');
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO) VALUES (21, 1, 'S', '218810102');
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO)
    VALUES (1, 1, 'N', '3', '1', '90', '11', '01');
INSERT INTO EXTRA (FICHA, DESCRICAO) VALUES (20, 'INSS RETIDO');
INSERT INTO TABCATEC (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, NOME) VALUES ('3', '1', '90', '11', '01', 'SALÁRIOS');
INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES ('01', '002', '01', '01000201', 'GABINETE');
INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES ('01', '003', '01', '01000301', 'FUNDEB');
INSERT INTO FONCODIGO (FONCODIGO, FONCODIGODESC, TIPO) VALUES ('0100', 'ORDINÁRIOS', 'P');
INSERT INTO FONCODIGO (FONCODIGO, FONCODIGODESC, TIPO) VALUES ('0101', 'EDUCAÇÃO', 'P');
ALTER TABLE TABUNIDADE ADD CONSTRAINT CK_TABUNIDADE_FUNDO CHECK (CODAUDESP BETWEEN 0 AND 9);
)");

// An installation whose court-tables folder holds the demo's court tables.
test::TestInstallation Installation(const QString &name, bool courtTables = true)
{
    auto t = test::TestInstallation::Create(name, kSeed);
    // The court-tables folder is created even when courtTables is false, so only the files are
    // missing.
    const QString tables = t.configuration().BuildPath(QStringLiteral("TD"));
    QDir().mkpath(tables);
    // The demo tables come from resources/demo under SICOM_SOURCE_DIR, and only files matching
    // MG_*.xml are copied.
    const QDir demo(qEnvironmentVariable("SICOM_SOURCE_DIR") + QStringLiteral("/resources/demo"));
    for (const QString &file : demo.entryList({QStringLiteral("MG_*.xml")})) {
        if (courtTables)
            QFile::copy(demo.filePath(file), QDir(tables).filePath(file));
    }
    return t;
}

QString Stored(const test::TestInstallation &t, const QString &sql)
{
    // Each call opens its own connection from the installation's configuration, separate from the
    // window's DataModule. It returns the first column of the first row as text, or empty when
    // there is none.
    Connection connection(t.configuration().PrepareConnection().settings);
    return test::Scalar(connection, sql);
}

template <class T>
T *Child(QWidget &window, const char *name)
{
    // qFatal ends the whole program on a missing child, so callers use the pointer without
    // checking it.
    T *child = window.findChild<T *>(QString::fromLatin1(name));
    if (!child)
        qFatal("no child %s", name);
    return child;
}

// A linear search for the first row whose display text in `column` equals `text`. It returns -1
// when no row matches.
int RowWhere(QAbstractItemModel *model, int column, const QString &text)
{
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, column).data().toString() == text)
            return row;
    }
    return -1;
}

// Types a cell as a person does: the key opens the editor, Enter leaves it.
void TypeCell(QTableView *grid, int row, int column, const QString &text, bool leave = true)
{
    // Focus goes to the grid first, so that the editor opened by edit() becomes the application's
    // focus widget, which is how it is found.
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(row, column));
    grid->edit(grid->currentIndex());
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    // A failed QVERIFY returns from this helper only; the calling test still records the failure
    // but goes on to its next line.
    QVERIFY(editor);
    editor->selectAll();
    // Select-all plus Delete empties the editor first, so the typed text replaces the old value
    // instead of adding to it. keyClicks then sends one key event per character, as typing does.
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, text);
    // With leave false, the editor stays open. This lets tests check that a save also takes the
    // value still being edited.
    if (leave) {
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the grid commits the editor's text on its next turn
    }
}

} // namespace

// Each slot builds its own installation under a distinct work-folder name, and AutomaticMessages
// collects the messages the windows show in `shown`. The slots therefore do not depend on each
// other's order.
class AppClassificationsTest : public QObject {
    Q_OBJECT

private slots:
    void revenueCodesArePickedFromTheCourtTableAndConfirmed()
    {
        AutomaticMessages messages;
        const auto t = Installation(QStringLiteral("app-revenue-codes"));
        DataModule dm{t.configuration()};
        CodeMappingRegister window(dm, RevenueCodeWindow());
        window.resize(900, 600);
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("Configurar Rúbricas de Receitas entre os Sistemas"));
        RegisterGridView *grid = window.grid();
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Receita TCE-MG"));

        // Nothing changed: the confirmation commits at once.
        Child<QPushButton>(window, "BtnConfirmar")->click();
        QCOMPARE(messages.shown, (QList<UserMessage>{{QStringLiteral("Salvo com sucesso!"), QString(), MessageIcon::Information}}));
        messages.clear();

        // F3 opens the court's revenue table beside the window, every cell on light yellow.
        grid->setCurrentIndex(grid->model()->index(0, 0));
        // F3 acts on the current row. Row 0 is set first so that the chosen code goes to fiche
        // 101.
        QTest::keyClick(grid, Qt::Key_F3);
        auto *search = window.findChild<CourtCodeSearch *>(QStringLiteral("FrmPesqRec"));
        QVERIFY(search && search->isVisible());
        QCOMPARE(search->windowTitle(), QStringLiteral("Pesquisa da Receita do TCE"));
        QCOMPARE(search->RowColour(0), QColor(248, 238, 184));
        // The row count before filtering is kept to prove that the 1112 filter narrows the list
        // without emptying it.
        const int all = search->visibleRows();
        QTest::keyClicks(Child<QLineEdit>(*search, "edLocalizar"), QStringLiteral("1112"));
        QTest::keyClick(Child<QLineEdit>(*search, "edLocalizar"), Qt::Key_Return);
        QVERIFY(search->visibleRows() > 0 && search->visibleRows() < all);
        auto *courtGrid = Child<RegisterGridView>(*search, "DBGrid");
        // Every row left must start with 1112, so a search that matched elsewhere in the code
        // would fail this loop.
        for (int row = 0; row < courtGrid->model()->rowCount(); ++row)
            QVERIFY(courtGrid->model()->index(row, 0).data().toString().startsWith(QStringLiteral("1112")));

        // A summary account is refused; an analytic one is transferred without its dots.
        const int summary = RowWhere(courtGrid->model(), 0, QStringLiteral("1112.00.00"));
        courtGrid->setCurrentIndex(courtGrid->model()->index(summary, 0));
        QTest::keyClick(courtGrid, Qt::Key_Return);
        QCOMPARE(messages.shownTexts(), QStringList({QStringLiteral("A Conta de Receita Sintética é uma conta sintética e "
                                                                    "não pode ser utilizada.")}));
        // records() holds the window's rows. Row 0 is fiche 101, whose COD_TCE the seed leaves
        // null, so an empty text means nothing was transferred.
        QCOMPARE(window.records().value(0, QStringLiteral("COD_TCE")).text(), QString());
        messages.clear();
        // Worked case: 1112.02.00 is analytic, and it arrives in COD_TCE as 11120200, the dots
        // dropped and the eight digits kept.
        const int iptu = RowWhere(courtGrid->model(), 0, QStringLiteral("1112.02.00"));
        courtGrid->setCurrentIndex(courtGrid->model()->index(iptu, 0));
        QTest::keyClick(courtGrid, Qt::Key_Return);
        QCOMPARE(window.records().value(0, QStringLiteral("COD_TCE")).text(), QStringLiteral("11120200"));
        QVERIFY(search->isVisible()); // stays open for the next row

        // Delete clears the second row's code; the database has neither change before "Confirmar".
        grid->setCurrentIndex(grid->model()->index(1, 0));
        // The current row is fiche 102, seeded with 11130500. Reading that value back through a
        // separate connection shows the cleared code exists only in the window.
        QTest::keyClick(grid, Qt::Key_Delete);
        QCOMPARE(Stored(t, QStringLiteral("SELECT COD_TCE FROM RECDIS WHERE FICHA = 102")), QStringLiteral("11130500"));
        Child<QPushButton>(window, "BtnConfirmar")->click();
        QCOMPARE(messages.shownTexts(), QStringList({QStringLiteral("Salvo com sucesso!")}));
        // LIST joins the rows ordered by FICHA, so one string checks both fiches. COALESCE turns
        // null into '-', so '102=' with no dash means the cleared code was saved as an empty
        // string, not null.
        QCOMPARE(Stored(t, QStringLiteral("SELECT LIST(FICHA || '=' || COALESCE(COD_TCE, '-'), ',') FROM "
                                          "(SELECT FICHA, COD_TCE FROM RECDIS WHERE EXTRA = 'N' ORDER BY FICHA)")),
                 QStringLiteral("101=11120200,102="));
    }

    void expenseElementsShowSummariesInRedAndTransferThem()
    {
        AutomaticMessages messages;
        const auto t = Installation(QStringLiteral("app-expense-elements"));
        DataModule dm{t.configuration()};
        CodeMappingRegister window(dm, ExpenseElementWindow());
        window.show();
        RegisterGridView *grid = window.grid();
        QCOMPARE(grid->model()->rowCount(), 1);
        grid->setCurrentIndex(grid->model()->index(0, 0));
        QTest::keyClick(grid, Qt::Key_F6);
        auto *search = window.findChild<CourtCodeSearch *>(QStringLiteral("FrmPesqCatec"));
        QVERIFY(search);
        auto *courtGrid = Child<RegisterGridView>(*search, "DBGrid");
        const int summary = RowWhere(courtGrid->model(), 0, QStringLiteral("3.1.90.11.00"));
        const int analytic = RowWhere(courtGrid->model(), 0, QStringLiteral("3.1.90.11.01"));
        QCOMPARE(search->RowColour(summary), QColor(255, 131, 128));
        QCOMPARE(search->RowColour(analytic), QColor(248, 238, 184));
        // Summary classifications can be transferred here.
        courtGrid->setCurrentIndex(courtGrid->model()->index(summary, 0));
        // The double click is the transfer gesture used here. No message means the summary
        // 3.1.90.11.00 was not refused, and the stored 31901100 is that code with its dots
        // removed.
        emit courtGrid->doubleClicked(courtGrid->currentIndex());
        QVERIFY(messages.shown.isEmpty());
        Child<QPushButton>(window, "BtnConfirmar")->click();
        QCOMPARE(messages.shownTexts(), QStringList({QStringLiteral("Salvo com sucesso!")}));
        QCOMPARE(Stored(t, QStringLiteral("SELECT COD_TCE FROM TABCATEC")), QStringLiteral("31901100"));
    }

    void importMarksExistingRowsInRedAndNamesAMissingTable()
    {
        AutomaticMessages messages;
        const auto t = Installation(QStringLiteral("app-import"));
        DataModule dm{t.configuration()};
        ClassificationImportWindow window(dm);
        window.show();
        QVERIFY(window.rowCount() > 5);
        QCOMPARE(Child<QLabel>(window, "LabLegenda")->text(), QStringLiteral("Linhas Vermelhas - Registros já existentes na base."));
        QCOMPARE(window.RowColour(0), QColor(239, 239, 230));
        QCOMPARE(window.RowColour(1), QColor(247, 247, 239));
        QCOMPARE(window.RowColour(1, true), QColor(247, 222, 156));
        QStringList red;
        for (int row = 0; row < window.rowCount(); ++row) {
            if (window.isMarkedExisting(row))
                red << window.codeAt(row);
        }
        // Only the seed's single TABCATEC row, 3.1.90.11.01, is already in the base, so it alone
        // is marked.
        QCOMPARE(red, QStringList({QStringLiteral("3.1.90.11.01")}));

        Child<QPushButton>(window, "BtnImportar")->click();
        QCOMPARE(messages.shownTexts().last(), QStringLiteral("Salvo com sucesso!"));
        QCOMPARE(window.progress()->value(), 0);
        // After the import, every code of the full d.d.dd.dd.dd shape, such as 3.1.90.11.01, must
        // be marked existing, while codes of other shapes may stay unmarked. QVERIFY2 prints the
        // offending code.
        for (int row = 0; row < window.rowCount(); ++row)
            QVERIFY2(window.isMarkedExisting(row) || !window.codeAt(row).contains(QRegularExpression(QStringLiteral("^\\d\\.\\d\\.\\d\\d\\.\\d\\d\\.\\d\\d$"))),
                     qPrintable(window.codeAt(row)));
        // The count after the first import is the baseline; the two later imports must leave it
        // unchanged.
        const QString rows = Stored(t, QStringLiteral("SELECT COUNT(*) FROM TABCATEC"));

        // A second import adds nothing.
        messages.clear();
        Child<QPushButton>(window, "BtnImportar")->click();
        QCOMPARE(messages.shownTexts().last(), QStringLiteral("Salvo com sucesso!"));
        QCOMPARE(Stored(t, QStringLiteral("SELECT COUNT(*) FROM TABCATEC")), rows);

        // Without the court's tables: the file is named, nothing is imported.
        messages.clear();
        const QString tables = t.configuration().BuildPath(QStringLiteral("TD"));
        // Checking the removal itself proves the file was there, so the single message that
        // follows comes from its absence.
        QVERIFY(QFile::remove(QDir(tables).filePath(QStringLiteral("MG_TabGrupo.xml"))));
        Child<QPushButton>(window, "BtnImportar")->click();
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY2(messages.shown[0].text.contains(QStringLiteral("MG_TabGrupo.xml")), qPrintable(messages.shown[0].text));
        QCOMPARE(Stored(t, QStringLiteral("SELECT COUNT(*) FROM TABCATEC")), rows);
    }

    void budgetUnitsAcceptListedIdentifiersAndSaveAllOrNothing()
    {
        AutomaticMessages messages;
        const auto t = Installation(QStringLiteral("app-budget-units"), false);
        DataModule dm{t.configuration()};
        ClassificationRegister window(dm, BudgetUnitsWindow());
        window.show();
        // The window must be active before TypeCell, which finds the opened editor as the focus
        // widget.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        RegisterGridView *grid = window.grid();
        QCOMPARE(Child<QLabel>(window, "LabInstrucao")->text(),
                 QStringLiteral("Preencha a Coluna \"Identificador\" com um dos nº: 1, 2, 3, 4, 9, 0"));
        const int identifier = 2;
        // Column 2 is the identifier column, and its header text carries a trailing space that the
        // comparison keeps.
        QCOMPARE(grid->model()->headerData(identifier, Qt::Horizontal).toString(), QStringLiteral("Identificador "));

        // 5 cannot be typed; 10 can, and is kept after the message.
        TypeCell(grid, 0, identifier, QStringLiteral("5"));
        // The 5 never reached the cell. Then 10 passes key by key but is not one of 1, 2, 3, 4, 9
        // or 0, so the message appears and the cell still keeps 10.
        QCOMPARE(grid->model()->index(0, identifier).data().toString(), QString());
        TypeCell(grid, 0, identifier, QStringLiteral("10"));
        QCOMPARE(messages.shownTexts(), QStringList({QStringLiteral("Selecione o nº correspondente da lista acima.")}));
        QCOMPARE(grid->model()->index(0, identifier).data().toString(), QStringLiteral("10"));
        messages.clear();

        // The database refuses 10: the translated error, never the success text, nothing written.
        TypeCell(grid, 1, identifier, QStringLiteral("1"));
        // Row 0 holds 10 and row 1 holds 1. The 0..9 constraint rejects 10, and COUNT(CODAUDESP)
        // stays 0, so the valid 1 of row 1 was not written either.
        Child<QPushButton>(window, "BtnOK")->click();
        QVERIFY(!messages.shownTexts().contains(QStringLiteral("Alteração Salva Com Sucesso!")));
        QVERIFY(!messages.shown.isEmpty());
        QCOMPARE(Stored(t, QStringLiteral("SELECT COUNT(CODAUDESP) FROM TABUNIDADE")), QStringLiteral("0"));
        messages.clear();

        // Corrected while the cell is still being typed: that cell is saved too.
        TypeCell(grid, 0, identifier, QStringLiteral("9"), false);
        // Row 0's 9 is still in its editor when OK is clicked. The saved 002=9 shows the pending
        // edit was taken, and 003=1 shows row 1's value survived the failed save.
        Child<QPushButton>(window, "BtnOK")->click();
        QCOMPARE(messages.shownTexts(), QStringList({QStringLiteral("Alteração Salva Com Sucesso!")}));
        QCOMPARE(Stored(t, QStringLiteral("SELECT LIST(ORGAO || '=' || CODAUDESP, ',') FROM "
                                          "(SELECT ORGAO, CODAUDESP FROM TABUNIDADE ORDER BY ORGAO)")),
                 QStringLiteral("002=9,003=1"));
    }

    void resourceSourcesClearAnInvalidCode()
    {
        AutomaticMessages messages;
        const auto t = Installation(QStringLiteral("app-resource-sources"), false);
        DataModule dm{t.configuration()};
        ClassificationRegister window(dm, ResourceSourcesWindow());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        RegisterGridView *grid = window.grid();
        QCOMPARE(Child<QLabel>(window, "LabAjudaTitulo")->text(),
                 QStringLiteral("CLASSIFICAÇÃO POR FONTES E DESTINAÇÃO DE RECURSOS CONFORME ANEXO III DO TCE-MG"));

        TypeCell(grid, 0, 0, QStringLiteral("3a1"));   // letters cannot be typed: 31
        // The filtered 31 starts with 3, hence the first-digit message and an empty cell. A lone 1
        // passes the first-digit rule but is two digits short of three.
        QCOMPARE(messages.shownTexts(), QStringList({QStringLiteral("O primeiro número deve ser 1 ou 2")}));
        QCOMPARE(grid->model()->index(0, 0).data().toString(), QString());
        messages.clear();
        TypeCell(grid, 0, 0, QStringLiteral("1"));
        QCOMPARE(messages.shownTexts(), QStringList({QStringLiteral("O código informado é invalido, deve ser de 3 números.")}));
        QCOMPARE(grid->model()->index(0, 0).data().toString(), QString());
        messages.clear();
        // Both 101 and 118 start with 1 and have three digits, so no message appears.
        TypeCell(grid, 0, 0, QStringLiteral("101"));
        TypeCell(grid, 1, 0, QStringLiteral("118"));
        QVERIFY(messages.shown.isEmpty());

        QLabel *help = window.help();
        // A click on the help label is expected to paint its Window palette role in the light
        // yellow checked below.
        QTest::mouseClick(help, Qt::LeftButton);
        QCOMPARE(help->palette().color(QPalette::Window), QColor(248, 238, 184));

        Child<QPushButton>(window, "BtnOK")->click();
        QCOMPARE(messages.shownTexts(), QStringList({QStringLiteral("Alteração Salva Com Sucesso!")}));
        // FONCODIGOTCE, read in FONCODIGO order, matches grid rows 0 and 1: 0100 got 101 and 0101
        // got 118.
        QCOMPARE(Stored(t, QStringLiteral("SELECT LIST(FONCODIGO || '=' || FONCODIGOTCE, ',') FROM "
                                          "(SELECT FONCODIGO, FONCODIGOTCE FROM FONCODIGO ORDER BY FONCODIGO)")),
                 QStringLiteral("0100=101,0101=118"));
    }

    void extraBudgetaryFichesAreSavedFromTheGrid()
    {
        AutomaticMessages messages;
        const auto t = Installation(QStringLiteral("app-extra-budgetary"), false);
        DataModule dm{t.configuration()};
        ClassificationRegister window(dm, ExtraBudgetaryWindow());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        RegisterGridView *grid = window.grid();
        // Both extra-budgetary fiches share one grid: revenue 20 from RECDIS and expense 21 from
        // DESDIS. Row 0 shows fiche 20's EXTRA description.
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(grid->model()->index(0, 3).data().toString(), QStringLiteral("INSS RETIDO"));
        // As the stored values show, column 4 is saved to TIPO_TCE and column 5 to SUBTIPO_TCE.
        // The last cell is left in its editor to check that it is saved as well.
        TypeCell(grid, 0, 4, QStringLiteral("01"));
        TypeCell(grid, 1, 4, QStringLiteral("04"));
        TypeCell(grid, 1, 5, QStringLiteral("0001"), false);
        Child<QPushButton>(window, "BtnOK")->click();
        QCOMPARE(messages.shownTexts(), QStringList({QStringLiteral("Alteração Salva Com Sucesso!")}));
        QCOMPARE(Stored(t, QStringLiteral("SELECT TIPO_TCE FROM RECDIS WHERE FICHA = 20")), QStringLiteral("01"));
        QCOMPARE(Stored(t, QStringLiteral("SELECT TIPO_TCE || '/' || SUBTIPO_TCE FROM DESDIS WHERE FICHA = 21")),
                 QStringLiteral("04/0001"));
    }

    void everyButtonOfTheFrameOpensItsWindow()
    {
        AutomaticMessages messages;
        const auto t = Installation(QStringLiteral("app-classification-buttons"));
        DataModule dm{t.configuration()};
        MainWindow window(dm);
        window.show();
        // started() is polled because the frame finishes starting only after show() returns.
        QTRY_VERIFY_WITH_TIMEOUT(window.started(), 30000);
        const QList<QPair<const char *, const char *>> buttons = {
            {"BtnReceitas", "FrmConfigRec"}, {"BtnElemento", "FrmCatec"},
            {"BtnImportarElemento", "FrmCatecImporta"}, {"BtnUnidade", "FrmUnidadeOrcamentaria"},
            {"BtnFonte", "FrmFonteRecursos"}, {"BtnExtras", "FrmExtras"}};
        for (const auto &[button, opened] : buttons) {
            window.findChild<QToolButton *>(QString::fromLatin1(button))->click();
            QVERIFY2(window.activeChild() && window.activeChild()->objectName() == QString::fromLatin1(opened), button);
            // The child count stays 1 after each click, so every newly opened window takes the
            // place of the previous one.
            QCOMPARE(window.childWindowCount(), 1);
        }
        // No message may appear while the six windows are opened; if one does, the joined texts
        // are printed.
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.shownTexts().join(" | ")));
    }
};

QTEST_MAIN(AppClassificationsTest)
#include "test_app_classifications.moc"
