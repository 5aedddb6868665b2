/*
 * Defines the settings for three classification windows and the one grid form that shows any of
 * them. Each settings function supplies labels, help text and a grid definition; two of them also
 * supply a key filter and a cell check that the delegate applies while editing.
 * ClassificationRegister loads the host records through GridRecords into an editable model. On OK
 * it saves every pending edit with the configuration's lock check, and it turns the help label
 * light yellow on a click when the settings ask for it.
 */
#include "app/ClassificationRegisters.h"

#include "app/DataModule.h"
#include "app/Messages.h"
#include "app/RegisterForms.h"
#include "data/Helpers.h"
#include "registers/BudgetClassifications.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace sicom {
namespace {

// Help highlight colour, then the even-row and selected-row backgrounds; odd rows use kTableGrey.
const QColor kLightYellow{248, 238, 184};
const QColor kEvenRecord{255, 255, 255};
const QColor kSelected{247, 222, 156};

} // namespace

ClassificationWindowSettings BudgetUnitsWindow()
{
    ClassificationWindowSettings window;
    window.objectName = QStringLiteral("FrmUnidadeOrcamentaria");
    window.title = QStringLiteral("  Relacionamento das Unidades Orçamentárias ");
    window.instruction = QStringLiteral("Preencha a Coluna \"Identificador\" com um dos nº: 1, 2, 3, 4, 9, 0");
    window.helpHeading = QStringLiteral("Identificador");
    window.helpText = QStringLiteral("1 - FUNDEB\n"
                                     "2 - FMS - Fundo Municipal de Saúde\n"
                                     "3 - FMAS - Fundo Municipal de Assistência Social\n"
                                     "4 - FMCA - Fundo Municipal da Criança e do Adolescente\n"
                                     "9 - Outros Fundos\n"
                                     "0 - Não Aplicável");
    // Kept as a function and called once, in the form's constructor, to build the records.
    window.grid = BudgetUnits;
    // Only the fund identifier keys pass the editor's key filter.
    window.acceptedKeys = QString::fromLatin1(kFundIdentifierKeys);
    // Keys are filtered as they are typed; a pasted text keeps its digits only.
    window.check = [](const QString &, QString &text) {
        text = OnlyDigits(text);
        return FundIdentifierProblem(text);
    };
    return window;
}

ClassificationWindowSettings ResourceSourcesWindow()
{
    ClassificationWindowSettings window;
    window.objectName = QStringLiteral("FrmFonteRecursos");
    window.title = QStringLiteral(" Relacionamento das Fontes de Recursos");
    window.instruction = QStringLiteral("Preencha a Coluna \"Cod. TCE-MG\"");
    window.helpHeading = QStringLiteral("CLASSIFICAÇÃO POR FONTES E DESTINAÇÃO DE RECURSOS CONFORME ANEXO III DO TCE-MG");
    window.helpText = QStringLiteral("O código do TCE-MG tem 3 números: o primeiro é o grupo da fonte\n"
                                     "1 - Recursos do Exercício Corrente\n"
                                     "2 - Recursos de Exercícios Anteriores\n"
                                     "seguido dos 2 números da especificação da fonte e destinação de recursos "
                                     "do Anexo III do TCE-MG.");
    // Of the three windows, only this one highlights its help on a click.
    window.helpHighlightsOnClick = true;
    window.grid = ResourceSources;
    window.acceptedKeys = QStringLiteral("0123456789");
    // As for units, only digits are kept, but a refused code also empties the cell: "1x23" becomes
    // "123", and is cleared only if SourceCodeProblem refuses "123".
    window.check = [](const QString &, QString &text) {
        text = OnlyDigits(text);
        auto problem = SourceCodeProblem(text);
        if (problem)
            text.clear();
        return problem;
    };
    return window;
}

ClassificationWindowSettings ExtraBudgetaryWindow()
{
    ClassificationWindowSettings window;
    window.objectName = QStringLiteral("FrmExtras");
    window.title = QStringLiteral(" Relacionamento das Extras Orçamentárias");
    window.instruction = QStringLiteral("Preencha as colunas do TCE-MG com os códigos abaixo.");
    window.helpHeading = QStringLiteral("Códigos do TCE-MG");
    window.helpText = QStringLiteral(
        "Tipo Lanc.: 01 – Depósitos e Consignações; 02 – Débitos de Tesouraria; 03 – Ativo Realizável; "
        "04 – Transferências Financeiras; 99 – Outros\n"
        "Sub-Tipo, tipo 01: 0001 – INSS; 0002 – RPPS; 0003 – IRRF; 0004 – ISSQN; a partir de 0005, um código por "
        "consignação\n"
        "Sub-Tipo, tipo 02: 0001 – ARO\n"
        "Sub-Tipo, tipo 03: um código por devedor quando a conta for \"DEVEDORES DIVERSOS\"\n"
        "Sub-Tipo, tipo 04: 0001 – Duodécimo Câmara Municipal; 0002 – Devolução de Numerário para a prefeitura; "
        "0003 a 0008 – aportes ao RPPS (cobertura de insuficiência financeira, reserva financeira, outros aportes "
        "financeiros, cobertura de déficit financeiro, cobertura ou amortização de déficit atuarial, outros aportes "
        "previdenciários); a partir de 0011, um código por transferência\n"
        "Sub-Tipo, tipo 99: um código por lançamento\n"
        "Desdobro Sub-Tipo: somente para o tipo 01 com sub-tipos 0001 a 0004 e para o tipo 04 com sub-tipos 0001 e "
        "0002; vazio nos demais\n"
        "Tipo EX (Folha pgto): 01 – Salário-família; 02 – Salário-maternidade; 03 – PIS / PASEP; XX – A detalhar");
    // With no key filter and no check, these cells accept any text.
    window.grid = ExtraBudgetaryAccounts;
    return window;
}

ClassificationRegister::ClassificationRegister(DataModule &dm, ClassificationWindowSettings settings, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_settings(std::move(settings))
{
    setObjectName(m_settings.objectName);
    setWindowTitle(m_settings.title);
    // The records are built before the model that reads them, and they must outlive it; see the
    // destructor.
    m_records = std::make_unique<GridRecords>(m_dm.Conexao(), m_settings.grid());

    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(m_settings.title, this);
    title->setObjectName(QStringLiteral("LabTitulo"));
    layout->addWidget(title);

    m_model = new GridRecordsModel(*m_records, true, this);
    m_grid = new RegisterGridView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid"));
    m_grid->setModel(m_model);
    // Single cells are selected, so each court column is edited on its own.
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Typing, a double click, the platform edit key or a click on a selected cell opens an editor.
    m_grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                            QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // The delegate carries the key filter and the check, so every editor it opens uses both.
    auto *delegate = new RegisterGridDelegate(kTableGrey, kEvenRecord, kSelected, m_grid);
    delegate->setAcceptedKeys(m_settings.acceptedKeys);
    delegate->setCheck(m_settings.check);
    m_grid->setItemDelegate(delegate);
    layout->addWidget(m_grid, 1);

    auto *instruction = new QLabel(m_settings.instruction, this);
    instruction->setObjectName(QStringLiteral("LabInstrucao"));
    instruction->setWordWrap(true);
    layout->addWidget(instruction);
    auto *heading = new QLabel(m_settings.helpHeading, this);
    heading->setObjectName(QStringLiteral("LabAjudaTitulo"));
    heading->setStyleSheet(QStringLiteral("font-weight: bold;"));
    layout->addWidget(heading);
    m_help = new QLabel(m_settings.helpText, this);
    m_help->setObjectName(QStringLiteral("LabAjuda"));
    m_help->setWordWrap(true);
    m_help->setAutoFillBackground(true);
    // Mouse presses on the help label reach eventFilter.
    m_help->installEventFilter(this);
    layout->addWidget(m_help);

    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("BtnOK"));
    auto *cancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancel->setObjectName(QStringLiteral("BtnCancelar"));
    buttons->addStretch();
    for (QPushButton *button : {ok, cancel}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &ClassificationRegister::Confirm);
    connect(cancel, &QPushButton::clicked, this, &ClassificationRegister::Cancel);

    Load();
}

ClassificationRegister::~ClassificationRegister()
{
    // The grid and its model read the records: they go first.
    delete m_grid;
    delete m_model;
}

void ClassificationRegister::Load()
{
    try {
        // A failed load is shown, but the grid is still refreshed and shows whatever the records
        // hold, possibly nothing.
        m_records->load();
    } catch (const std::exception &failure) {
        ShowFailure(this, failure);
    }
    m_model->refresh();
    m_grid->resizeColumnsToContents();
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
}

void ClassificationRegister::Confirm()
{
    // The cell being typed is committed first, so its text is part of the save.
    m_grid->commitOpenEditor();
    // Remembered so the cursor can return to the same cell after the refresh.
    const QModelIndex current = m_grid->currentIndex();
    SaveOutcome outcome;
    try {
        // Exceptions from the save are shown as failures; a save the database refuses comes back
        // in the outcome instead.
        outcome = m_records->save(LockCheckFor(m_dm.configuration()));
    } catch (const std::exception &failure) {
        ShowFailure(this, failure);
        return;
    }
    if (!outcome.saved) {
        // Nothing was written; the edits stay in the grid for another "OK".
        ShowTranslatedError(this, outcome.translated);
        return;
    }
    m_model->refresh();
    // The cell is restored only if its row still exists after the refresh.
    if (current.isValid() && current.row() < m_model->rowCount())
        m_grid->setCurrentIndex(m_model->index(current.row(), current.column()));
    Messages::current().show(this, ClassificationsSaved());
}

void ClassificationRegister::Cancel()
{
    // An MDI frame is closed with the form; a free window closes itself.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->close();
    else
        close();
}

bool ClassificationRegister::eventFilter(QObject *watched, QEvent *event)
{
    // Only a press on the help label, and only in windows that ask for it; nothing here resets the
    // colour afterwards.
    if (watched == m_help && event->type() == QEvent::MouseButtonPress && m_settings.helpHighlightsOnClick) {
        QPalette palette = m_help->palette();
        palette.setColor(QPalette::Window, kLightYellow);
        m_help->setPalette(palette);
    }
    // The event is never consumed, so the label still receives the press.
    return QWidget::eventFilter(watched, event);
}

} // namespace sicom
