// The entities and responsible-persons registers driven offscreen on real
// databases: what only the windows show (modes, masks, key filters, grid
// colours, messages) and one save each through the window.
#include "app/DataModule.h"
#include "app/EntitiesRegister.h"
#include "app/MainWindow.h"
#include "app/Messages.h"
#include "app/RegisterForms.h"
#include "app/ResponsiblePersonsRegister.h"
#include "data/DemoInstallation.h"
#include "support/RegisterFixtures.h"
#include "support/TestDatabase.h"
#include "support/TestInstallation.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace sicom;

namespace {

// kSeed creates one CADCLI row and three TABEMPRESA entities. The CHECK constraint refuses
// HABITANTES = 666, which gives the tests a way to make the database reject a save. Entity 1
// carries an accountant (ANA CONTADORA) and entity 2 a treasurer (BRUNO TESOUREIRO); these are the
// two people the responsible-persons register lists on first opening.
const QString kSeed = QStringLiteral(R"(
INSERT INTO CADCLI (CLNT1, MEXER, HABITANTES, EMPRESA, BLOQBANCO) VALUES ('MUNICÍPIO DE TESTE', '2026', 12000, 1, 'N');
INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, TIPO, CODAUDESP, CEP, FONE, NOME_CONT, CPF_CONT, FONE_CONT, CRC_CONT_UF)
    VALUES (1, 'PREFEITURA', '11.222.333/0001-81', 1, 1, '35500123', '(31)3333-4444', 'ANA CONTADORA', '529.982.247-25',
            '(31)3271-0000', 'MG');
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP, NOME_TESOU) VALUES (2, 'CÂMARA', 2, 2, 'BRUNO TESOUREIRO');
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (3, 'FUNDO', 5, 3);
ALTER TABLE CADCLI ADD CONSTRAINT CK_CADCLI_HABITANTES CHECK (HABITANTES <> 666);
)");

// Child finds a widget by object name, as a QLineEdit unless another type is given. findChild
// returns null when the name is missing or the type does not match, and qFatal then aborts the
// whole test binary instead of letting a null pointer crash later.
template <class T = QLineEdit>
T *Child(QWidget &window, const char *name)
{
    T *child = window.findChild<T *>(QString::fromLatin1(name));
    if (!child)
        qFatal("no child %s", name);
    return child;
}

QPushButton *ButtonOf(QWidget &window, const char *name)
{
    return Child<QPushButton>(window, name);
}

// Stored reads a value through its own connection, not through the window's DataModule. This shows
// what the database holds independently of what the window displays.
QString Stored(const test::TestInstallation &t, const QString &sql)
{
    Connection connection(t.configuration().PrepareConnection().settings);
    return test::Scalar(connection, sql);
}

// Types into a field as a person does: focus, select all, keys.
void Type(QWidget *field, const QString &text)
{
    field->setFocus();
    // For a line edit, select-all plus Delete clears the old text so the typed keys replace it;
    // other widgets only get the keys.
    if (auto *line = qobject_cast<QLineEdit *>(field)) {
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Delete);
    }
    // keyClicks sends one key event per character, so validators and masks filter each one. For
    // example, "12a3-4b5678901" into HABITANTES keeps only the first nine digits, "123456789".
    QTest::keyClicks(field, text);
}

void Leave(QWidget *field)
{
    // A synthetic FocusOut plus editingFinished runs the window's on-leave handlers without moving
    // real focus, so a handler can still be seen giving focus back.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &out);
    if (auto *line = qobject_cast<QLineEdit *>(field))
        emit line->editingFinished();
}

QColor PixelOfRow(QTableView *grid, int row)
{
    // The viewport is grabbed as rendered. The pixel is taken 2 px inside the left edge of the
    // row's first cell, at its vertical centre, to read the row background rather than its text.
    const QImage picture = grid->viewport()->grab().toImage();
    const QRect cell = grid->visualRect(grid->model()->index(row, 0));
    return picture.pixelColor(cell.left() + 2, cell.center().y());
}

} // namespace

class AppRegistersTest : public QObject {
    Q_OBJECT

private slots:
    // Walks the entities register through view mode, edit mode, a save the database refuses, a
    // corrected save, an invalid-CPF warning and a cancel. The saved values are checked against
    // the database each time.
    void entitiesRegisterSwitchesModesChecksAndSaves()
    {
        AutomaticMessages messages;
        const auto t = test::TestInstallation::Create(QStringLiteral("app-registers-entities"), kSeed);
        DataModule dm{t.configuration()};
        EntitiesRegister window(dm);
        window.resize(1000, 700);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        // View mode on the first entity: editors disabled on light grey, only "Alterar" and the close button.
        QCOMPARE(window.windowTitle(), QStringLiteral("Configurações da Entidade"));
        QCOMPARE(Child<QTabWidget>(window, "PageControl")->count(), 7);
        QCOMPARE(Child(window, "NOME")->text(), QStringLiteral("PREFEITURA"));
        // The seed stores CEP as "35500123"; the mask shows it with a dash.
        QCOMPARE(Child(window, "CEP")->text(), QStringLiteral("35500-123"));
        QCOMPARE(Child(window, "FONE")->text(), QStringLiteral("(31)3333-4444"));
        QCOMPARE(Child(window, "HABITANTES")->text(), QStringLiteral("12000"));
        QVERIFY(!Child(window, "ENDERECO")->isEnabled());
        QCOMPARE(Child(window, "ENDERECO")->palette().color(QPalette::Base), kBrowsingEditorColour);
        QVERIFY(!ButtonOf(window, "BtnConfirmar")->isEnabled());
        QCOMPARE(ButtonOf(window, "BtnFechar")->text(), QStringLiteral("Cancela&r"));
        auto *grid = Child<QTableView>(window, "DBGrid");
        QVERIFY(grid->isEnabled());
        // Row 0 is current, so it is painted in the current-row colour; rows 1 and 2 show the
        // other two expected backgrounds.
        QCOMPARE(PixelOfRow(grid, 0), QColor(247, 222, 156)); // the current row
        QCOMPARE(PixelOfRow(grid, 1), QColor(255, 255, 255));
        QCOMPARE(PixelOfRow(grid, 2), QColor(234, 244, 234));

        // Picking the second entity in the grid shows it.
        grid->setCurrentIndex(grid->model()->index(1, 0));
        QCOMPARE(Child(window, "NOME")->text(), QStringLiteral("CÂMARA"));
        QCOMPARE(Child(window, "NOME_TESOU")->text(), QStringLiteral("BRUNO TESOUREIRO"));
        // Going back to entity 1 matters because every later edit and Stored query is on EMPRESA =
        // 1.
        grid->setCurrentIndex(grid->model()->index(0, 0));

        ButtonOf(window, "BtnAlterar")->click();
        QVERIFY(window.isEditing());
        QVERIFY(Child(window, "ENDERECO")->isEnabled());
        QVERIFY(!grid->isEnabled());
        QVERIFY(ButtonOf(window, "BtnConfirmar")->isEnabled());
        QVERIFY(!ButtonOf(window, "BtnAlterar")->isEnabled());
        // In edit mode the close button's text changes from "Cancela&r" to "Cancelar", and below
        // it acts as cancel.
        QCOMPARE(ButtonOf(window, "BtnFechar")->text(), QStringLiteral("Cancelar"));

        // Inhabitants: digits only, nine at most.
        QLineEdit *inhabitants = Child(window, "HABITANTES");
        Type(inhabitants, QStringLiteral("12a3-4b5678901"));
        QCOMPARE(inhabitants->text(), QStringLiteral("123456789"));
        // Masks: the CEP is stored without its dash, a phone with its punctuation.
        Type(Child(window, "CEP"), QStringLiteral("30110000"));
        Type(Child(window, "FAX"), QStringLiteral("3132710001"));
        Type(Child(window, "UF_GESTOR"), QStringLiteral("mg"));
        QCOMPARE(Child(window, "UF_GESTOR")->text(), QStringLiteral("MG"));
        // The address holds a quote and SQL text; the later Stored check expects it back verbatim.
        Type(Child(window, "ENDERECO"), QStringLiteral("RUA D'ÁVILA; 1'); DROP TABLE TABEMPRESA; --"));
        // Enter moves to the next field, Up Arrow back.
        QLineEdit *address = Child(window, "ENDERECO");
        address->setFocus();
        // Return must move focus off the address, and Up from whatever widget then has focus must
        // bring it back.
        QTest::keyClick(address, Qt::Key_Return);
        QVERIFY(!address->hasFocus());
        QTest::keyClick(window.focusWidget(), Qt::Key_Up);
        QVERIFY(address->hasFocus());

        // A refused save: the database's message, "Erro ao Gravar o Registro!", still editing with every edit.
        Type(inhabitants, QStringLiteral("666"));
        ButtonOf(window, "BtnConfirmar")->click();
        // Two messages are shown: first the database's error text behind "Ocorreram Problemas...",
        // then the fixed save-error message.
        QCOMPARE(messages.shown.size(), 2);
        QVERIFY(messages.shown[0].text.startsWith(QStringLiteral("Ocorreram Problemas...\n")));
        QCOMPARE(messages.shown[1], (UserMessage{QStringLiteral("Erro ao Gravar o Registro!"), QStringLiteral("Erro"),
                                                 MessageIcon::Error}));
        QVERIFY(window.isEditing());
        // The CEP edited above is still the seeded value, so the refused save wrote none of the
        // edits.
        QCOMPARE(Stored(t, QStringLiteral("SELECT CEP FROM TABEMPRESA WHERE EMPRESA = 1")), QStringLiteral("35500123"));
        // The messages are cleared so the next checks count from zero.
        messages.clear();

        // Corrected: a second "Confirmar" sends every edit.
        Type(inhabitants, QStringLiteral("15000"));
        ButtonOf(window, "BtnConfirmar")->click();
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.shownTexts().join(" | ")));
        QVERIFY(!window.isEditing());
        QCOMPARE(ButtonOf(window, "BtnFechar")->text(), QStringLiteral("Fechar"));
        QVERIFY(!ButtonOf(window, "BtnConfirmar")->isEnabled());
        QCOMPARE(Stored(t, QStringLiteral("SELECT HABITANTES FROM CADCLI")), QStringLiteral("15000"));
        // After the save, CEP is stored without its dash, FAX with its mask punctuation, UF_GESTOR
        // in upper case, and CPF_CONT still holds the seeded value.
        QCOMPARE(Stored(t, QStringLiteral("SELECT CEP || '|' || FAX || '|' || UF_GESTOR || '|' || CPF_CONT || '|' || "
                                          "ENDERECO FROM TABEMPRESA WHERE EMPRESA = 1")),
                 QStringLiteral("30110000|(31)3271-0001|MG|529.982.247-25|RUA D'ÁVILA; 1'); DROP TABLE TABEMPRESA; --"));

        // An invalid accountant CPF warns when the field is left, keeps the value and the focus, and does not
        // block the save.
        ButtonOf(window, "BtnAlterar")->click();
        QLineEdit *accountantCpf = Child(window, "CPF_CONT");
        Type(accountantCpf, QStringLiteral("11111111111"));
        Leave(accountantCpf);
        QCOMPARE(messages.shownTexts(), QStringList({QStringLiteral("Campo CPF DO CONTADOR Inválido!")}));
        QCOMPARE(messages.shown[0].caption, QStringLiteral("Atenção"));
        // The value is kept, and shown punctuated, even though it was reported invalid.
        QCOMPARE(accountantCpf->text(), QStringLiteral("111.111.111-11"));
        // QTRY_VERIFY polls, so focus may come back after further events are processed.
        QTRY_VERIFY(accountantCpf->hasFocus());
        messages.clear();
        // The warning does not block the save; the punctuated CPF is what gets stored.
        ButtonOf(window, "BtnConfirmar")->click();
        QVERIFY(!window.isEditing());
        QCOMPARE(Stored(t, QStringLiteral("SELECT CPF_CONT FROM TABEMPRESA WHERE EMPRESA = 1")),
                 QStringLiteral("111.111.111-11"));

        // Cancel after edits restores what the database holds.
        ButtonOf(window, "BtnAlterar")->click();
        Type(Child(window, "BAIRRO"), QStringLiteral("CENTRO"));
        Type(inhabitants, QStringLiteral("1"));
        // Clicked while editing, the close button cancels: the editors reload from the database
        // and the mode returns to view.
        ButtonOf(window, "BtnFechar")->click();
        QVERIFY(!window.isEditing());
        // BAIRRO is NULL in the database, so it shows empty, and the COALESCE query below proves
        // nothing was written.
        QCOMPARE(Child(window, "BAIRRO")->text(), QString());
        QCOMPARE(inhabitants->text(), QStringLiteral("15000"));
        QCOMPARE(Stored(t, QStringLiteral("SELECT COALESCE(BAIRRO, '-') FROM TABEMPRESA WHERE EMPRESA = 1")),
                 QStringLiteral("-"));
    }

    // Drives the responsible-persons register: the first list, sorting, navigation, inserting with
    // typed fields, validation, a save refused by the maintenance lock, searches and a delete.
    void responsiblePersonsRegisterFillsListsEditsAndSaves()
    {
        AutomaticMessages messages;
        const auto t = test::TestInstallation::Create(QStringLiteral("app-registers-responsible"), kSeed);
        {
            Connection connection(t.configuration().PrepareConnection().settings);
            // The block closes this connection before the DataModule and window open theirs; the
            // lock is installed here and switched on and off later.
            test::InstallMaintenanceLock(connection);
        }
        DataModule dm{t.configuration()};
        ResponsiblePersonsRegister window(dm);
        int picks = 0;
        // The picker counts its calls and always chooses entity 2, CÂMARA, so the entity search
        // can be checked without a dialog.
        window.setEntityPicker([&picks](QWidget *) {
            ++picks;
            return EntityChoice{true, 2, QStringLiteral("CÂMARA")};
        });
        window.resize(1000, 700);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        // First opening: filled from the entities, listed, nothing open, view mode.
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.shownTexts().join(" | ")));
        QCOMPARE(window.windowTitle(), QStringLiteral("Cadastro de Responsáveis"));
        // The two listed people come from the seeded entities' accountant and treasurer.
        QCOMPARE(window.listCount(), 2);
        QCOMPARE(Child<QLabel>(window, "LblRegistros")->text(), QStringLiteral(".: 2 Registros encontrados."));
        QVERIFY(!window.record().isOpen());
        QVERIFY(!Child<QComboBox>(window, "TIPO_RELAT")->isEnabled());
        QVERIFY(!ButtonOf(window, "BTNOK")->isEnabled());
        QVERIFY(ButtonOf(window, "BtnInserir")->isEnabled());
        QVERIFY(Child(window, "EdPesquisa")->isEnabled());
        auto *list = Child<QTableView>(window, "DBGridLista");
        Child<QTabWidget>(window, "PageControl")->setCurrentIndex(1);
        // Page 1 holds the list; it is shown first so the grid has a rendered row to sample.
        QCOMPARE(PixelOfRow(list, 1), QColor(249, 249, 247));

        // A title click sorts by its column, a second click on it the other way round
        // (clicked with the mouse: the header flips its own indicator first).
        auto *header = list->horizontalHeader();
        // The click point is the centre of the section in header viewport coordinates. A real
        // mouse click is used so the header flips its own sort indicator before the window reacts.
        const auto clickTitle = [header](int section) {
            const QPoint centre(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                                header->height() / 2);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
        };
        // Clicks on column 3 alternate the order: ascending puts ANA first, the second click
        // descending puts BRUNO first, and the third returns to ascending.
        clickTitle(3);
        QCOMPARE(list->model()->index(0, 3).data().toString(), QStringLiteral("ANA CONTADORA"));
        clickTitle(3);
        QCOMPARE(list->model()->index(0, 3).data().toString(), QStringLiteral("BRUNO TESOUREIRO"));
        clickTitle(3);
        QCOMPARE(list->model()->index(0, 3).data().toString(), QStringLiteral("ANA CONTADORA"));
        clickTitle(1);
        // Sorting by column 1 ascending puts code 1 first.
        QCOMPARE(list->model()->index(0, 1).data().toInt(), 1);

        // Navigation opens the people of the list in order.
        ButtonOf(window, "BtnUltimo")->click();
        QCOMPARE(Child(window, "NOME")->text(), QStringLiteral("BRUNO TESOUREIRO"));
        QCOMPARE(Child<QLabel>(window, "LblNomeEmpresa")->text(), QStringLiteral("CÂMARA"));
        ButtonOf(window, "BtnAnterior")->click();
        QCOMPARE(Child(window, "NOME")->text(), QStringLiteral("ANA CONTADORA"));
        // The seeded phone "(31)3271-0000" is split into area code "31" and number "32710000".
        QCOMPARE(Child(window, "DDDFONE")->text() + Child(window, "FONE")->text(), QStringLiteral("3132710000"));

        // Inserir: the code the person would take, typed fields, the office decides the CRC editors.
        ButtonOf(window, "BtnInserir")->click();
        QVERIFY(window.isEditing());
        // The proposed code is 3, one past the two existing people, and it cannot be edited.
        QCOMPARE(Child(window, "CODIGO")->text(), QStringLiteral("3"));
        QVERIFY(!Child(window, "CODIGO")->isEnabled());
        QVERIFY(Child(window, "EMPRESA")->hasFocus());
        QVERIFY(!ButtonOf(window, "BtnInserir")->isEnabled());
        QVERIFY(!list->isEnabled());
        Type(Child(window, "EMPRESA"), QStringLiteral("9x"));
        QCOMPARE(Child(window, "EMPRESA")->text(), QStringLiteral("9"));
        // No entity 9 exists, so leaving the field runs the search once, and the picker's choice
        // replaces 9 with 2 and its name.
        Leave(Child(window, "EMPRESA")); // no entity 9: the entity search runs
        QCOMPARE(picks, 1);
        QCOMPARE(Child(window, "EMPRESA")->text(), QStringLiteral("2"));
        QCOMPARE(Child<QLabel>(window, "LblNomeEmpresa")->text(), QStringLiteral("CÂMARA"));
        Type(Child(window, "NOME"), QStringLiteral("Carla Controle"));
        Type(Child(window, "ORGAO_EXP"), QStringLiteral("SSP/MG-1234567"));
        // ORGAO_EXP keeps 10 characters: "SSP/MG-123".
        QCOMPARE(Child(window, "ORGAO_EXP")->text(), QStringLiteral("SSP/MG-123"));
        Type(Child(window, "RG"), QStringLiteral("MG123456789012"));
        QCOMPARE(Child(window, "RG")->text().size(), 11);
        Type(Child(window, "CEP"), QStringLiteral("30110-000")); // with its dash: the eight digits kept
        QCOMPARE(Child(window, "CEP")->text(), QStringLiteral("30110-000"));
        Type(Child(window, "EMAIL"), QStringLiteral("Carla@Camara.MG.gov.br"));
        // The e-mail is lower-cased as it is typed.
        QCOMPARE(Child(window, "EMAIL")->text(), QStringLiteral("carla@camara.mg.gov.br"));
        auto *office = Child<QComboBox>(window, "TIPO_RELAT");
        office->setCurrentText(QStringLiteral("CONTADOR"));
        QVERIFY(Child(window, "CRC")->isEnabled());
        QVERIFY(Child<QComboBox>(window, "UF_CRC")->isEnabled());
        office->setCurrentText(QStringLiteral("controle interno"));
        QCOMPARE(office->currentText(), QStringLiteral("CONTROLE INTERNO"));
        // Only CONTADOR enables the CRC editors; the office text is upper-cased when set.
        QVERIFY(!Child(window, "CRC")->isEnabled());

        // Esc does not throw the typed person away.
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(window.isVisible());
        QVERIFY(window.isEditing());

        // Checks in order, each with its message; the CPF is shown punctuated once left.
        QLineEdit *cpf = Child(window, "CPF");
        // The all-zero CPF is punctuated on leaving but refused when saving, with its own message,
        // and editing goes on.
        Type(cpf, QStringLiteral("00000000000"));
        Leave(cpf);
        QCOMPARE(cpf->text(), QStringLiteral("000.000.000-00"));
        ButtonOf(window, "BTNOK")->click();
        QCOMPARE(messages.shownTexts(), QStringList({QStringLiteral("CPF do Responsável Inválido!")}));
        QVERIFY(window.isEditing());
        messages.clear();
        Type(cpf, QStringLiteral("52998224725"));
        Leave(cpf);

        // Refused by the maintenance lock: the lock's message, the save's own, the person kept.
        {
            Connection connection(t.configuration().PrepareConnection().settings);
            // With the lock on, the next save fails inside the database.
            test::SetMaintenanceLock(connection, true);
        }
        ButtonOf(window, "BTNOK")->click();
        QCOMPARE(messages.shown.size(), 2);
        // The first message is the lock's, naming the user who set it; the second is the save's
        // own.
        QVERIFY2(messages.shown[0].text.contains(QStringLiteral("Usuário responsável pelo bloqueio: ADMIN")),
                 qPrintable(messages.shown[0].text));
        QVERIFY(messages.shown[1].text.startsWith(QStringLiteral("ERRO ao Salvar o Registro: ")));
        QCOMPARE(messages.shown[1].caption, QStringLiteral("Atenção"));
        QVERIFY(window.isEditing());
        QCOMPARE(Child(window, "NOME")->text(), QStringLiteral("Carla Controle"));
        messages.clear();
        {
            Connection connection(t.configuration().PrepareConnection().settings);
            test::SetMaintenanceLock(connection, false);
        }
        // After unlocking, the same typed person saves with no message and the list grows to 3.
        ButtonOf(window, "BTNOK")->click();
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.shownTexts().join(" | ")));
        QVERIFY(!window.isEditing());
        QCOMPARE(window.listCount(), 3);
        // CEP is stored without its dash, as the eight digits only.
        QCOMPARE(Stored(t, QStringLiteral("SELECT EMPRESA || '|' || NOME || '|' || CPF || '|' || ORGAO_EXP || '|' || "
                                          "TIPO_RELAT || '|' || EMAIL || '|' || CEP FROM RESPONSAVEIS WHERE CODIGO = 3")),
                 QStringLiteral("2|Carla Controle|529.982.247-25|SSP/MG-123|CONTROLE INTERNO|carla@camara.mg.gov.br|"
                                "30110000"));

        // A search with a quote and SQL finds nobody and breaks nothing; by code with letters says so.
        Type(Child(window, "EdPesquisa"), QStringLiteral("' OR '1'='1"));
        ButtonOf(window, "BtnPesquisar")->click();
        QCOMPARE(window.listCount(), 0);
        // The radio button is set through its "checked" property. A code search with letters gives
        // exactly one message.
        Child<QWidget>(window, "RbCodigo")->setProperty("checked", true);
        Type(Child(window, "EdPesquisa"), QStringLiteral("abc"));
        ButtonOf(window, "BtnPesquisar")->click();
        QCOMPARE(messages.shown.size(), 1);
        messages.clear();
        // An empty search lists all three people again.
        Type(Child(window, "EdPesquisa"), QString());
        ButtonOf(window, "BtnPesquisar")->click();
        QCOMPARE(window.listCount(), 3);

        // Excluir on the list deletes the selected person at once.
        Child<QTabWidget>(window, "PageControl")->setCurrentIndex(1);
        // Row 0 holds code 1 here, as the final count query confirms; the delete has no
        // confirmation step.
        list->setCurrentIndex(list->model()->index(0, 0));
        ButtonOf(window, "BtnExcluir")->click();
        QCOMPARE(messages.shownTexts(), QStringList({QStringLiteral("Responsável excluido com Sucesso!")}));
        QCOMPARE(window.listCount(), 2);
        QCOMPARE(Stored(t, QStringLiteral("SELECT COUNT(*) FROM RESPONSAVEIS WHERE CODIGO = 1")), QStringLiteral("0"));
    }

    // Opens both registers from the main window on the demo installation and checks how they stack
    // and close.
    void mainWindowOpensBothRegistersOnTheDemo()
    {
        AutomaticMessages messages;
        const QString folder = test::WorkFolder(QStringLiteral("app-registers-demo"));
        const DemoInstallation demo = DemoInstallation::Create(folder + QStringLiteral("/demo"), true);
        DataModule dm{SuiteConfiguration(demo.iniPath)};
        MainWindow window(dm);
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(window.started(), 30000);

        window.findChild<QToolButton *>("BtnEntidades")->click();
        // The entities register opens as the main window's active child.
        auto *entities = qobject_cast<EntitiesRegister *>(window.activeChild());
        QVERIFY(entities);
        QVERIFY(!Child(*entities, "NOME")->text().isEmpty());

        // "Responsaveis" opens modally over the open register and leaves it alone.
        window.findChild<QToolButton *>("BtnResponsaveis")->click();
        // The responsible-persons register is found with findChild because it opens modally
        // instead of becoming the active child.
        auto *people = window.findChild<ResponsiblePersonsRegister *>();
        QVERIFY(people);
        QVERIFY(people->isModal());
        QVERIFY(people->listCount() > 0);
        QCOMPARE(window.activeChild(), entities);
        // The QPointer becomes null once the dialog object is deleted, so the QTRY waits for the
        // deletion after BtnVoltar.
        QPointer<ResponsiblePersonsRegister> guard(people);
        ButtonOf(*people, "BtnVoltar")->click();
        QTRY_VERIFY(!guard);
        QCOMPARE(window.activeChild(), entities);

        // In view mode the close button closes the register.
        ButtonOf(*entities, "BtnFechar")->click();
        QTRY_COMPARE(window.childWindowCount(), 0);
        // The whole demo walk must finish without a single message.
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.shownTexts().join(" | ")));
    }
};

QTEST_MAIN(AppRegistersTest)
#include "test_app_registers.moc"
