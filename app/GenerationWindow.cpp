/*
 * Runs the file generator from a window with four tabs: choices, error log, file check list and
 * the SQL text. Confirm reads the choices into a request and runs the driver on its own QThread. A
 * Relay observer turns each report from that thread into a queued call, so every widget is only
 * touched on the window's thread, in the order reported. When the thread ends, RunEnded deletes it
 * and ShowOutcome sets the buttons, the log grid and the final message from the stored outcome.
 * The window refuses to close while m_running is set.
 */
#include "app/GenerationWindow.h"

#include "app/DataModule.h"
#include "app/GenerationViews.h"
#include "app/LogPrinting.h"
#include "app/Messages.h"
#include "generator/Municipalities.h"
#include "app/Pictures.h"
#include "app/WaitWindow.h"
#include "data/Helpers.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>

namespace sicom {

namespace {

// The button's caption doubles as its mode: CancelOrClose compares the text to kClose, so both
// texts must come from these constants.
const QString kCancel = QStringLiteral("Cancelar");
const QString kClose = QStringLiteral("Fechar");

// The first two characters of each item are the month number; SelectRemembered matches a
// remembered month on those two characters, and MonthItem indexes this list from month 1.
const QStringList kMonths = {
    QStringLiteral("01 - Janeiro"),  QStringLiteral("02 - Fevereiro"), QStringLiteral("03 - Março"),
    QStringLiteral("04 - Abril"),    QStringLiteral("05 - Maio"),      QStringLiteral("06 - Junho"),
    QStringLiteral("07 - Julho"),    QStringLiteral("08 - Agosto"),    QStringLiteral("09 - Setembro"),
    QStringLiteral("10 - Outubro"),  QStringLiteral("11 - Novembro"),  QStringLiteral("12 - Dezembro"),
};

// Every notice of this window uses the same title, with Information as the default icon.
UserMessage Notice(const QString &text, MessageIcon icon = MessageIcon::Information)
{
    return {text, QStringLiteral("Atenção"), icon};
}

// Plain text format keeps any text in the caption from being read as rich text.
QLabel *Caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// The object name lets the band be found by name, as the other widgets here are.
QLabel *Band(const QString &text, QWidget *parent, const QString &name)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("background-color: #008080; color: white; font-weight: bold;"
                                        " font-size: 11pt; padding: 6px;"));
    return label;
}

// Accepts both the main Return key and the keypad Enter key; the modifiers are checked by the
// caller.
bool IsEnterKey(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

// Carries what the run reports from the worker thread to the window's own
// thread, in the order it happened.
class GenerationWindow::Relay : public GenerationObserver {
public:
    // The relay keeps a raw pointer; it is owned by the window and reset in RunEnded, so it never
    // outlives it.
    explicit Relay(GenerationWindow *window) : m_window(window) {}

    void fileBegun(int row, const FileRow &file) override
    {
        // The row and file are captured by value, so the queued call does not depend on data the
        // worker may change afterwards.
        post([row, file](GenerationWindow &w) {
            w.m_files->fileBegun(row, file);
            // A range of 0 to 0 makes QProgressBar show its busy indicator.
            w.m_records->setRange(0, 0); // busy: the records are not counted in advance
            w.m_recordCount->setText(QStringLiteral("0 registros"));
        });
    }
    void fileEnded(int row, const FileRow &file) override
    {
        post([row, file](GenerationWindow &w) {
            w.m_files->fileEnded(row, file);
            // Range 0 to 1 with value 1 shows the bar full once the file is done.
            w.m_records->setRange(0, 1);
            w.m_records->setValue(1);
        });
    }
    void labelsChanged(const QString &currentFile, const QString &currentRecord) override
    {
        post([currentFile, currentRecord](GenerationWindow &w) {
            w.m_currentFile->setText(currentFile);
            w.m_currentRecord->setText(currentRecord);
        });
    }
    void overallProgress(int value, int total) override
    {
        // With total 0 the range becomes 0 to 1 instead of 0 to 0, so the bar never switches into
        // its busy indicator.
        post([value, total](GenerationWindow &w) {
            // The monthly run counts 35 files against 31: the bar stays full at the end.
            w.m_overall->setRange(0, std::max(total, 1));
            // Worked case: value 35 with total 31 sets range 0 to 31 and value 31, rather than a
            // value outside the range.
            w.m_overall->setValue(std::min(value, std::max(total, 1)));
        });
    }
    void recordProgress(qint64 records) override
    {
        post([records](GenerationWindow &w) {
            // %L1 writes the count with the locale's digit grouping; only exactly one record uses
            // the singular.
            w.m_recordCount->setText(records == 1 ? QStringLiteral("1 registro")
                                                  : QStringLiteral("%L1 registros").arg(records));
        });
    }
    void problemLogged(const LogEntry &entry, const QString &counterLabel) override
    {
        post([entry, counterLabel](GenerationWindow &w) {
            // Entries are appended to the model as they arrive; on a completed run ShowOutcome
            // replaces them with the driver's full log.
            w.m_log->append(entry);
            w.m_errorCounter->setText(counterLabel);
        });
    }
    void statementSent(const QString &text) override
    {
        post([text](GenerationWindow &w) {
            // textCursor returns a copy, so text goes at the end without moving the user's own
            // cursor or selection in the editor.
            QTextCursor end = w.m_sql->textCursor();
            end.movePosition(QTextCursor::End);
            end.insertText(text);
        });
    }
    void message(const UserMessage &message) override
    {
        // The message box is opened on the window's thread, never on the worker.
        post([message](GenerationWindow &w) { Messages::current().show(&w, message); });
    }
    void runStarted() override
    {
        post([](GenerationWindow &w) { w.RunBegan(); });
    }

private:
    // Called on the worker thread for every report, before the call is queued to the window.
    void post(std::function<void(GenerationWindow &)> call)
    {
        GenerationWindow *window = m_window;
        // The driver clears its cancel flag when the run starts: a cancel
        // pressed before that moment is passed on again here.
        if (window->m_cancelWanted)
            window->m_driver->Cancel();
        // Queued invocations on the same receiver run in the order they were posted, which keeps
        // the reports in sequence.
        QMetaObject::invokeMethod(window, [window, call = std::move(call)] { call(*window); }, Qt::QueuedConnection);
    }

    GenerationWindow *m_window;
};

// ---------------------------------------------------------------- construction

GenerationWindow::GenerationWindow(DataModule &dm, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_driver(std::make_unique<GenerationDriver>(dm.configuration()))
{
    // Object names are given to the window and most controls so each can be found by name.
    setObjectName(QStringLiteral("FRM_GERA_TXT"));
    setWindowTitle(QStringLiteral("GERADOR DE ARQUIVO"));
    setWindowIcon(GroupButtonPicture(ButtonPicture::Generator));

    // The tabs are added in a fixed order; TabGeneration, TabLog and TabSql select them by
    // position elsewhere.
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl"));
    m_tabs->addTab(BuildGenerationTab(), QStringLiteral("Geração de Arquivos"));
    m_tabs->addTab(BuildLogTab(), QStringLiteral("Log de Erros"));
    m_tabs->addTab(BuildFilesTab(), QStringLiteral("Escolha os Arquivos"));
    m_tabs->addTab(BuildSqlTab(), QStringLiteral("SQL do Arquivo"));
    // Only the choice and file tabs show at first: the log tab appears after a completed run, the
    // SQL tab only through Ctrl+F10.
    m_tabs->setTabVisible(TabLog, false);
    m_tabs->setTabVisible(TabSql, false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_tabs);

    // Ctrl+F10 works while focus is anywhere inside this window, not only on the window itself.
    auto *sqlShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F10), this);
    sqlShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(sqlShortcut, &QShortcut::activated, this, &GenerationWindow::ToggleSqlTab);
}

// The worker uses m_driver and m_relay, which are destroyed after this body, so the run is
// cancelled and waited for before anything goes.
GenerationWindow::~GenerationWindow()
{
    // The window is never closed during a run; this only guards the program's end.
    if (m_thread) {
        m_cancelWanted = true;
        m_driver->Cancel();
        m_thread->wait();
        delete m_thread;
    }
}

// Builds the left column of choices; the four text and list fields get this window's event filter
// so Enter and the arrow keys move between them.
QWidget *GenerationWindow::BuildSelectionPanel()
{
    auto *panel = new QFrame;
    panel->setObjectName(QStringLiteral("PnlSelecao"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFixedWidth(400);
    auto *layout = new QVBoxLayout(panel);
    layout->setSpacing(4);

    layout->addWidget(Caption(QStringLiteral(" Selecione a Referência:"), panel));
    m_month = new QComboBox(panel);
    m_month->setObjectName(QStringLiteral("cbMes"));
    m_month->addItems(kMonths);
    layout->addWidget(m_month);

    layout->addWidget(Caption(QStringLiteral(" Selecione o Cod. do TCE do Município:"), panel));
    m_municipality = new QComboBox(panel);
    m_municipality->setObjectName(QStringLiteral("cbMunicipio"));
    m_municipality->setMaxVisibleItems(20);
    // Left empty if BuildPath throws; CourtMunicipalities is then called with an empty folder.
    QString tableFolder;
    try {
        tableFolder = m_dm.configuration().BuildPath(QStringLiteral("TD"));
    } catch (const std::exception &) {
        // The shipped list serves when the folder cannot be told.
    }
    const CourtMunicipalityList municipalities = CourtMunicipalities(tableFolder);
    m_municipality->addItems(municipalities.items);
    // The problem is kept and shown in ShowWindow, once the window is on screen, rather than while
    // it is being built.
    if (municipalities.problem)
        m_municipalityProblem = *municipalities.problem;
    layout->addWidget(m_municipality);

    layout->addWidget(Caption(QStringLiteral(" Salvar Arquivos em: "), panel));
    auto *folderRow = new QHBoxLayout;
    m_folder = new QLineEdit(panel);
    m_folder->setObjectName(QStringLiteral("edCaminho"));
    m_folderButton = new QToolButton(panel);
    m_folderButton->setObjectName(QStringLiteral("BtnCaminho"));
    m_folderButton->setText(QStringLiteral("..."));
    connect(m_folderButton, &QToolButton::clicked, this, &GenerationWindow::ChooseFolder);
    folderRow->addWidget(m_folder);
    folderRow->addWidget(m_folderButton);
    layout->addLayout(folderRow);

    layout->addWidget(Caption(QStringLiteral(" Entidade Contábil: "), panel));
    auto *entityRow = new QHBoxLayout;
    m_entity = new QLineEdit(panel);
    m_entity->setObjectName(QStringLiteral("edEntidade"));
    m_entity->setFixedWidth(70);
    m_entityButton = new QToolButton(panel);
    m_entityButton->setObjectName(QStringLiteral("BtnPesquisaEntidade"));
    m_entityButton->setIcon(SearchPicture());
    m_entityButton->setToolTip(QStringLiteral("Pesquisar entidades"));
    connect(m_entityButton, &QToolButton::clicked, this, &GenerationWindow::ChooseEntity);
    m_entityName = new QLabel(panel);
    m_entityName->setObjectName(QStringLiteral("lblNomeEntidade"));
    m_entityName->setTextFormat(Qt::PlainText);
    m_entityName->setWordWrap(true);
    entityRow->addWidget(m_entity);
    entityRow->addWidget(m_entityButton);
    entityRow->addStretch();
    layout->addLayout(entityRow);
    layout->addWidget(m_entityName);

    m_typeBox = new QGroupBox(QStringLiteral("Gerar Documento do Tipo:"), panel);
    m_typeBox->setObjectName(QStringLiteral("rgTipoDocumento"));
    auto *typeLayout = new QVBoxLayout(m_typeBox);
    // The button ids 0 to 2 follow the order of the texts and are what checkedId returns to
    // request() and DocumentTypeChosen.
    m_type = new QButtonGroup(this);
    const QStringList types = {QStringLiteral(" Instrumentos de Planejamento"), QStringLiteral(" Acompanhamento Mensal"),
                               QStringLiteral(" Inclusão de Programas")};
    for (int i = 0; i < types.size(); ++i) {
        auto *radio = new QRadioButton(types[i], m_typeBox);
        radio->setObjectName(QStringLiteral("rbTipo%1").arg(i));
        m_type->addButton(radio, i);
        typeLayout->addWidget(radio);
    }
    // Only user clicks reach DocumentTypeChosen; setChecked from code does not emit idClicked.
    connect(m_type, &QButtonGroup::idClicked, this, [this](int) { DocumentTypeChosen(); });
    layout->addWidget(m_typeBox);

    m_lrfBox = new QGroupBox(panel);
    m_lrfBox->setObjectName(QStringLiteral("rgLRF"));
    auto *lrfLayout = new QVBoxLayout(m_lrfBox);
    auto *lrfCaption = new QLabel(
        QStringLiteral("Relatórios da LRF (Obrigatório para municípios com população inferior a 50.000 habitantes)"),
        m_lrfBox);
    lrfCaption->setWordWrap(true);
    lrfLayout->addWidget(lrfCaption);
    auto *lrfRow = new QHBoxLayout;
    m_lrf = new QButtonGroup(this);
    const QStringList lrfOptions = {QStringLiteral("1 - Semestral"), QStringLiteral("2 - Não Semestral")};
    for (int i = 0; i < lrfOptions.size(); ++i) {
        auto *radio = new QRadioButton(lrfOptions[i], m_lrfBox);
        radio->setObjectName(QStringLiteral("rbLRF%1").arg(i));
        m_lrf->addButton(radio, i);
        lrfRow->addWidget(radio);
    }
    lrfRow->addStretch();
    // The first option starts checked, so m_lrf->checkedId() is 0 unless the user picks another.
    m_lrf->button(0)->setChecked(true);
    // m_lrfChoice remembers the last id, so clicking the option already chosen does not repeat the
    // inhabitants check.
    connect(m_lrf, &QButtonGroup::idClicked, this, [this](int id) {
        if (id != m_lrfChoice)
            CheckInhabitants();
        m_lrfChoice = id;
    });
    lrfLayout->addLayout(lrfRow);
    layout->addWidget(m_lrfBox);

    m_procurement = new QCheckBox(QStringLiteral("Não Exportar Nº de Licitação nos Empenhos"), panel);
    m_procurement->setObjectName(QStringLiteral("chkLicitacao"));
    layout->addWidget(m_procurement);
    m_zip = new QCheckBox(QStringLiteral("Zipar Arquivos Gerados?"), panel);
    m_zip->setObjectName(QStringLiteral("chkZipar"));
    m_zip->setChecked(true);
    layout->addWidget(m_zip);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancelClose = new QPushButton(kCancel, panel);
    m_cancelClose->setObjectName(QStringLiteral("BtnCancelar"));
    m_confirm = new QPushButton(QStringLiteral("&Confirmar"), panel);
    m_confirm->setObjectName(QStringLiteral("BtnConfirmar"));
    // With auto-default off, Enter in the fields is left to the event filter and does not press
    // Confirm.
    for (QPushButton *button : {m_cancelClose, m_confirm}) {
        button->setMinimumWidth(110);
        button->setAutoDefault(false);
    }
    connect(m_cancelClose, &QPushButton::clicked, this, &GenerationWindow::CancelOrClose);
    connect(m_confirm, &QPushButton::clicked, this, &GenerationWindow::RunGeneration);
    buttons->addWidget(m_cancelClose);
    buttons->addWidget(m_confirm);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    layout->addStretch();

    // The casts give the initializer list a single element type.
    for (QWidget *field : {static_cast<QWidget *>(m_month), static_cast<QWidget *>(m_municipality),
                           static_cast<QWidget *>(m_folder), static_cast<QWidget *>(m_entity)})
        field->installEventFilter(this);
    return panel;
}

QWidget *GenerationWindow::BuildGenerationTab()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(Band(QStringLiteral("Gerador de Arquivos SICOM Versão Layout 2.0.0"), page,
                           QStringLiteral("lblCabecalho")));

    auto *body = new QHBoxLayout;
    body->addWidget(BuildSelectionPanel(), 0);

    auto *right = new QVBoxLayout;
    // The file list takes the stretch of the right column, the progress grid below it keeps its
    // natural height.
    m_files = new FileListView(page);
    right->addWidget(m_files, 1);

    auto *progress = new QGridLayout;
    progress->addWidget(Caption(QStringLiteral("Arquivo Atual"), page), 0, 0);
    m_currentFile = new QLabel(page);
    m_currentFile->setObjectName(QStringLiteral("lblArquivoAtual"));
    progress->addWidget(m_currentFile, 0, 1, 1, 2);
    m_overall = new QProgressBar(page);
    m_overall->setObjectName(QStringLiteral("P1"));
    m_overall->setRange(0, 1);
    m_overall->setValue(0);
    progress->addWidget(m_overall, 1, 0, 1, 3);
    progress->addWidget(Caption(QStringLiteral("Registro Atual"), page), 2, 0);
    m_currentRecord = new QLabel(page);
    m_currentRecord->setObjectName(QStringLiteral("lblRegistroAtual"));
    progress->addWidget(m_currentRecord, 2, 1);
    m_recordCount = new QLabel(page);
    m_recordCount->setObjectName(QStringLiteral("lblRegistros"));
    m_recordCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    progress->addWidget(m_recordCount, 2, 2);
    m_records = new QProgressBar(page);
    m_records->setObjectName(QStringLiteral("P2"));
    m_records->setRange(0, 1);
    m_records->setValue(0);
    m_records->setTextVisible(false);
    progress->addWidget(m_records, 3, 0, 1, 3);
    progress->setColumnStretch(1, 1);
    right->addLayout(progress);

    // Three pictures to a row, so the window fits beside the group bar on small screens.
    auto *legend = new QGridLayout;
    legend->setHorizontalSpacing(6);
    // The ints are picture ids passed to StatusPicture; the texts are their captions in the
    // legend.
    const QList<std::pair<int, QString>> pictures = {
        {PictureIncorrect, QStringLiteral("Dados incorretos")}, {PictureSuccess, QStringLiteral("Com Sucesso")},
        {PictureWarning, QStringLiteral("Com Advertência")},    {PictureFilling, QStringLiteral("Sendo Preenchido")},
        {PictureNoData, QStringLiteral("Nenhuma Informação")},
    };
    // Each picture takes two grid columns, icon then text. Example: i = 4 lands on row 1, icon in
    // column 2 and caption in column 3.
    for (int i = 0; i < pictures.size(); ++i) {
        auto *icon = new QLabel(page);
        icon->setPixmap(StatusPicture(pictures[i].first).pixmap(16, 16));
        legend->addWidget(icon, i / 3, (i % 3) * 2);
        legend->addWidget(new QLabel(pictures[i].second, page), i / 3, (i % 3) * 2 + 1);
    }
    // The stretch in column 6, after the last caption, keeps the legend pressed to the left.
    legend->setColumnStretch(6, 1);
    right->addLayout(legend);
    // Reset to "..." at each Confirm and replaced by the counter label that comes with each logged
    // problem.
    m_errorCounter = new QLabel(QStringLiteral("..."), page);
    m_errorCounter->setObjectName(QStringLiteral("lblErros"));
    m_errorCounter->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    right->addWidget(m_errorCounter);

    body->addLayout(right, 1);
    layout->addLayout(body, 1);
    return page;
}

QWidget *GenerationWindow::BuildLogTab()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *header = new QHBoxLayout;
    header->addWidget(Band(QStringLiteral("Log de Erros"), page, QStringLiteral("lblLogErros")), 1);
    auto *print = new QPushButton(GroupButtonPicture(ButtonPicture::Log), QStringLiteral("Imprimir"), page);
    print->setObjectName(QStringLiteral("BtnImprimir"));
    // Prints the saved log through PrintSavedLog, not the rows of this grid's model.
    connect(print, &QPushButton::clicked, this, [this] { PrintSavedLog(this, m_dm); });
    header->addWidget(print);
    layout->addLayout(header);

    // The model is parented to the window rather than the grid; the grid only views it.
    m_log = new LogModel(this);
    m_logGrid = new QTableView(page);
    m_logGrid->setObjectName(QStringLiteral("GridLog"));
    m_logGrid->setModel(m_log);
    m_logGrid->setItemDelegateForColumn(LogModel::Status, new LogStatusDelegate(m_logGrid));
    m_logGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_logGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_logGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_logGrid->setWordWrap(false);
    m_logGrid->verticalHeader()->hide();
    // Rows are one line of text plus 6 pixels, since word wrap is off.
    m_logGrid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // With no entries every column is sized from its title, at 10 pixels per title character.
    FitGridColumns(m_logGrid, {});
    layout->addWidget(m_logGrid, 1);
    return page;
}

QWidget *GenerationWindow::BuildFilesTab()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(Caption(QStringLiteral("Escolha os Arquivos a serem gerados. (Opcional)"), page));
    auto *kinds = new QLabel(QStringLiteral("Iniciadas com 4 - Instrumentos de Planejamento    /    5 - Acompanhamento "
                                            "Mensal    /    6 - Inclusão de Programas"),
                             page);
    kinds->setTextFormat(Qt::PlainText);
    layout->addWidget(kinds);
    m_checkList = new FileCheckList(page);
    m_checkList->setObjectName(QStringLiteral("CheckTXT"));
    layout->addWidget(m_checkList, 1);
    auto *note = new QLabel(
        QStringLiteral("  Mesmo marcando todos os Arquivos o sistema só irá gerar os que forem referentes ao Tipo escolhido."),
        page);
    note->setTextFormat(Qt::PlainText);
    note->setStyleSheet(QStringLiteral("color: #800000;"));
    layout->addWidget(note);
    m_checkAll = new QCheckBox(QStringLiteral("Marcar/Desmarcar Todos."), page);
    m_checkAll->setObjectName(QStringLiteral("chkMarcarTodos"));
    m_checkAll->setChecked(true);
    // Toggling applies CheckAll at once; ShowWindow applies the box's state again when the window
    // is shown.
    connect(m_checkAll, &QCheckBox::toggled, this, &GenerationWindow::CheckAllFiles);
    layout->addWidget(m_checkAll);
    return page;
}

QWidget *GenerationWindow::BuildSqlTab()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    m_sql = new QPlainTextEdit(page);
    m_sql->setObjectName(QStringLiteral("MemoSQL"));
    m_sql->setReadOnly(true);
    m_sql->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_sql->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_sql->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The editor is read-only, so Ctrl+A is bound to it directly and only acts while it has focus.
    auto *selectAll = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_A), m_sql);
    selectAll->setContext(Qt::WidgetShortcut);
    connect(selectAll, &QShortcut::activated, m_sql, &QPlainTextEdit::selectAll);
    layout->addWidget(m_sql);
    return page;
}

// Month 1 gives index 0; a month outside 1 to 12 makes value() return an empty string.
QString GenerationWindow::MonthItem(int month)
{
    return kMonths.value(month - 1);
}

// ---------------------------------------------------------------- showing

void GenerationWindow::showEvent(QShowEvent *event)
{
    // m_showQueued keeps a second show before ShowWindow runs from queuing it twice; m_ready then
    // blocks any later show.
    QWidget::showEvent(event);
    if (!m_ready && !m_showQueued) {
        m_showQueued = true;
        // After the window is on the screen: reading the choices may open the
        // entity search.
        QMetaObject::invokeMethod(this, &GenerationWindow::ShowWindow, Qt::QueuedConnection);
    }
}

// Compares only the first significant characters, e.g. 2 for a month: a remembered "03 - Março"
// matches the item starting "03". On an empty list the index is -1, which clears the selection.
void GenerationWindow::SelectRemembered(QComboBox *list, const QString &value, int significant)
{
    // The first item whose leading characters match; the walk ends on the last item otherwise.
    const QString wanted = value.left(significant);
    int index = list->count() - 1;
    for (int i = 0; i < list->count(); ++i) {
        if (list->itemText(i).left(significant) == wanted) {
            index = i;
            break;
        }
    }
    list->setCurrentIndex(index);
}

void GenerationWindow::ApplyRememberedChoices()
{
    // If reading throws, the failure is shown and the default-constructed choices are still
    // applied below.
    RememberedChoices choices;
    try {
        choices = RememberedChoices::Read(m_driver->DataFolder());
    } catch (const std::exception &e) {
        ShowFailure(this, e);
    }
    // Four characters are compared for a municipality, two for a month.
    SelectRemembered(m_municipality, choices.municipalityItem, 4);
    SelectRemembered(m_month, choices.monthItem, 2);
    m_folder->setText(choices.folder);
    m_entity->setText(choices.entity);
    // An id with no matching button gives nullptr, and the type is then left as it is.
    if (QAbstractButton *type = m_type->button(choices.documentType))
        type->setChecked(true);
    m_procurement->setChecked(choices.skipProcurementNumber);
}

// The order matters: the remembered entity is set before LookUpEntity, which may then force the
// monthly type for an entity that is not of type 1.
void GenerationWindow::ShowWindow()
{
    m_tabs->setTabVisible(TabLog, false);
    m_tabs->setTabVisible(TabSql, false);
    m_tabs->setCurrentIndex(TabGeneration);
    if (!m_municipalityProblem.isEmpty())
        ShowFailure(this, m_municipalityProblem);
    ApplyRememberedChoices();
    LookUpEntity();
    // The LRF options start disabled; choosing a non-monthly type enables them.
    m_lrfBox->setEnabled(false);
    m_month->setEnabled(true);
    m_confirm->setEnabled(true);
    CheckAllFiles();
    // Set last, so focus leaving the entity field during this setup does not queue a lookup.
    m_ready = true;
}

// ---------------------------------------------------------------- entity

void GenerationWindow::LookUpEntity()
{
    // The picker dialog that ChooseEntity opens can move focus out of the entity field, which
    // would queue another lookup; the flag keeps that from running a second search.
    if (m_lookingUp)
        return;
    // The rollback sets m_lookingUp back to false on every return below.
    QScopedValueRollback<bool> busy(m_lookingUp, true);
    const QString text = m_entity->text();
    if (text.trimmed().isEmpty()) {
        m_entityName->clear();
        return;
    }
    bool isNumber = false;
    // Text that is not a whole number never reaches the query and leads straight to the picker.
    const qint64 code = text.trimmed().toLongLong(&isNumber);
    bool found = false;
    qint64 tipo = 0;
    QString name;
    if (isNumber) {
        try {
            Cursor row = m_dm.Conexao().query(QStringLiteral("SELECT NOME, TIPO FROM TABEMPRESA WHERE EMPRESA = ?"),
                                              {code});
            if (row.next()) {
                found = true;
                name = row[QStringLiteral("NOME")].text();
                tipo = row[QStringLiteral("TIPO")].toInt();
            }
        } catch (const std::exception &e) {
            ShowFailure(this, e);
            return;
        }
    }
    // Also reached when the query finds no row: the name is cleared and the user is asked to pick
    // an entity.
    if (!found) {
        m_entityName->clear();
        ChooseEntity();
        return;
    }
    m_entityName->setText(name);
    if (tipo != 1) {
        // Only a city hall sends the planning and programme-inclusion documents.
        m_type->button(int(DocumentType::Monthly))->setChecked(true);
        m_month->setEnabled(true);
        m_lrfBox->setEnabled(false);
        m_month->setFocus();
    }
}

void GenerationWindow::ChooseEntity()
{
    // m_picker, when set, replaces the search dialog; otherwise PickEntity opens it.
    const EntityChoice choice = m_picker ? m_picker(this) : PickEntity(this, m_dm);
    // A declined choice leaves the field and the name as they were.
    if (choice.confirmed) {
        m_entity->setText(QString::number(choice.EMPRESA));
        m_entityName->setText(choice.NOME);
    }
    // Focus goes back to the entity field, so typing can continue after the dialog.
    if (m_entity->isEnabled())
        m_entity->setFocus();
}

void GenerationWindow::DocumentTypeChosen()
{
    // -1 means no button is checked, and nothing is changed.
    const int type = m_type->checkedId();
    if (type < 0)
        return;
    // Monthly needs the month and not the LRF option; the other two types are the reverse.
    if (type == int(DocumentType::Monthly)) {
        m_month->setEnabled(true);
        m_lrfBox->setEnabled(false);
        return;
    }
    m_month->setEnabled(false);
    m_lrfBox->setEnabled(true);
    // An empty entity opens the picker first, so the type check below has a code to query.
    if (m_entity->text().trimmed().isEmpty())
        ChooseEntity();
    bool isNumber = false;
    const qint64 code = m_entity->text().trimmed().toLongLong(&isNumber);
    // Stays 0 when the text is not a number or the query finds no row, which also leads to the
    // notice.
    qint64 tipo = 0;
    if (isNumber) {
        try {
            Cursor row = m_dm.Conexao().query(QStringLiteral("SELECT TIPO FROM TABEMPRESA WHERE EMPRESA = ?"), {code});
            if (row.next())
                tipo = row[0].toInt();
        } catch (const std::exception &e) {
            ShowFailure(this, e);
            return;
        }
    }
    // The notice only warns; the chosen type is kept.
    if (tipo != 1)
        Messages::current().show(this, Notice(QStringLiteral("Entidades que não são do tipo PREFEITURA, não enviam "
                                                             "documento de Instrumentos de Planejamento e Inclusão de "
                                                             "Programas")));
}

void GenerationWindow::CheckInhabitants()
{
    try {
        // A count of zero or below prompts the user to fill it in, since the LRF option depends on
        // it.
        if (m_dm.CdsCliente().HABITANTES <= 0)
            Messages::current().show(
                this, Notice(QStringLiteral("Informe o nº de Habitantes do Município em Configurações / Entidades")));
    } catch (const std::exception &e) {
        ShowFailure(this, e);
    }
}

void GenerationWindow::CheckAllFiles()
{
    m_checkList->CheckAll(m_checkAll->isChecked());
}

void GenerationWindow::ChooseFolder()
{
    // An empty result, from a cancelled dialog, leaves the field untouched.
    QString chosen = Messages::current().chooseFolder(this, QStringLiteral("Salvar Arquivos em"), m_folder->text());
    if (chosen.isEmpty())
        return;
    // Native separators and one trailing separator are kept, so the field always ends with
    // kLocalSeparator.
    chosen = QDir::toNativeSeparators(chosen);
    if (!chosen.endsWith(kLocalSeparator))
        chosen += kLocalSeparator;
    m_folder->setText(chosen);
}

// ---------------------------------------------------------------- keyboard

bool GenerationWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The keypad flag is ignored so keypad Enter counts; Enter with Shift, Ctrl or Alt is left
        // to the field.
        const bool enter = IsEnterKey(key) && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (watched == m_entity) {
            // In the entity field Down and Up also move focus, forward and back, and the key goes
            // no further.
            if (enter || key->key() == Qt::Key_Down) {
                focusNextChild();
                return true;
            }
            if (key->key() == Qt::Key_Up) {
                focusPreviousChild();
                return true;
            }
        } else if (enter && (watched == m_month || watched == m_municipality || watched == m_folder)) {
            focusNextChild();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && watched == m_entity) {
        // Leaving the field for another control of the window, not for another window.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // The lookup is queued so it runs after the focus change has finished, and only once the
        // window is ready and no lookup is already running.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && m_ready && !m_lookingUp)
            QMetaObject::invokeMethod(this, &GenerationWindow::LookUpEntity, Qt::QueuedConnection);
    }
    // Every other event goes on to the base class unchanged.
    return QWidget::eventFilter(watched, event);
}

void GenerationWindow::ToggleSqlTab()
{
    // The key shows the SQL tab and switches to it, or hides it and goes back to the generation
    // tab.
    if (!m_tabs->isTabVisible(TabSql)) {
        m_tabs->setTabVisible(TabSql, true);
        m_tabs->setCurrentIndex(TabSql);
    } else {
        m_tabs->setTabVisible(TabSql, false);
        m_tabs->setCurrentIndex(TabGeneration);
    }
}

// ---------------------------------------------------------------- the run

GenerationRequest GenerationWindow::request() const
{
    // Anything not chosen keeps the value that GenerationRequest sets by default.
    GenerationRequest request;
    if (const int type = m_type->checkedId(); type >= 0)
        request.documentType = DocumentType(type);
    // An index of -1 means nothing is selected, and the item is sent empty.
    request.municipalityItem = m_municipality->currentIndex() >= 0 ? m_municipality->currentText() : QString();
    request.monthItem = m_month->currentIndex() >= 0 ? m_month->currentText() : QString();
    request.folder = m_folder->text();
    request.entityText = m_entity->text();
    if (const int lrf = m_lrf->checkedId(); lrf >= 0)
        request.lrfOption = lrf;
    request.skipProcurementNumber = m_procurement->isChecked();
    request.zip = m_zip->isChecked();
    // The codes of every checked file are sent; the driver decides which ones fit the chosen type.
    request.checkedFiles = m_checkList->checkedListCodes();
    return request;
}

void GenerationWindow::RunGeneration()
{
    // Confirm is disabled during a run, and this check also covers a second click that arrives
    // before that.
    if (m_running)
        return; // a new run never starts while files of the previous one are being written
    m_errorCounter->setText(QStringLiteral("..."));
    m_tabs->setCurrentIndex(TabGeneration);
    m_sql->clear();

    const GenerationRequest wanted = request();
    m_running = true;
    m_cancelWanted = false;
    m_confirm->setEnabled(false);
    m_relay = std::make_unique<Relay>(this);
    // The request is copied into the thread's function; m_outcome is written on the worker and
    // read only in RunEnded, after the thread has been waited for.
    m_thread = QThread::create([this, wanted] { m_outcome = m_driver->RunGeneration(wanted, m_relay.get()); });
    m_thread->setObjectName(QStringLiteral("GeracaoArquivos"));
    // Queued, so RunEnded runs on the window's thread even though finished is emitted from the
    // worker.
    connect(m_thread, &QThread::finished, this, &GenerationWindow::RunEnded, Qt::QueuedConnection);
    m_thread->start();
}

// Reached through the relay's runStarted, so the earlier rows, log and bars stay until the driver
// has accepted the inputs.
void GenerationWindow::RunBegan()
{
    // The inputs passed the driver's checks: the run is under way.
    m_cancelClose->setText(kCancel);
    m_zip->setEnabled(false);
    m_files->clearRows();
    m_log->reset();
    m_overall->setRange(0, 1);
    m_overall->setValue(0);
    m_records->setRange(0, 1);
    m_records->setValue(0);
    m_recordCount->clear();
    // Only one wait window exists at a time; RunEnded deletes it.
    if (!m_wait) {
        m_wait = new WaitWindow(this);
        m_wait->show();
    }
}

void GenerationWindow::RunEnded()
{
    // finished is emitted just before the thread stops, so wait() is still needed before deleting
    // it.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    // The relay goes only after the thread is gone, since the worker calls it until the end.
    m_relay.reset();
    m_running = false;
    // The pointer can already be null, so it is tested before the window is deleted.
    if (m_wait)
        delete m_wait.data();
    ShowOutcome(m_outcome);
    // Emitted for every outcome, refused and failed included.
    emit runFinished();
}

void GenerationWindow::ShowOutcome(const RunOutcome &outcome)
{
    switch (outcome.state) {
    // The driver turned down the inputs: its message is shown and focus goes to the field it
    // names.
    case RunOutcome::State::Refused:
        m_confirm->setEnabled(true);
        if (outcome.refusal) {
            Messages::current().show(this, outcome.refusal->message);
            // FolderChooser opens the folder dialog instead of only focusing a field.
            FocusField(outcome.refusal->focus);
        }
        return;
    case RunOutcome::State::Failed:
        // As after any error inside a run: "Cancelar" enables "Confirmar" again.
        m_records->setRange(0, 1);
        ShowFailure(this, outcome.failure);
        return;
    case RunOutcome::State::Cancelled:
        // "Processo Cancelado!" was shown when the user cancelled; no package was made.
        m_confirm->setEnabled(true);
        m_zip->setEnabled(true);
        m_records->setRange(0, 1);
        return;
    // Only a completed run goes past the switch.
    case RunOutcome::State::Completed:
        break;
    }
    m_confirm->setEnabled(true);
    m_zip->setEnabled(true);
    m_currentFile->clear();
    m_currentRecord->clear();
    m_recordCount->clear();
    m_cancelClose->setText(kClose);
    // The grid gets the driver's full log, in place of the rows received one by one during the
    // run.
    m_log->reset(m_driver->log().entries());
    m_tabs->setTabVisible(TabLog, true);
    // The log tab comes forward only when the run logged errors; the grid is resized to the data
    // and its first row selected.
    if (m_driver->log().RunErrorCount() > 0) {
        m_tabs->setCurrentIndex(TabLog);
        FitGridColumns(m_logGrid, m_log->entries());
        m_logGrid->selectRow(0);
    }
    // The closing message comes last, after the grid is in place.
    Messages::current().show(this, outcome.closing);
}

void GenerationWindow::FocusField(InputField field)
{
    switch (field) {
    case InputField::DocumentType:
        // Focuses the checked type, or the first type when none is checked.
        if (QAbstractButton *checked = m_type->checkedButton())
            checked->setFocus();
        else
            m_type->button(0)->setFocus();
        break;
    case InputField::Municipality:
        m_municipality->setFocus();
        break;
    case InputField::Folder:
        m_folder->setFocus();
        break;
    case InputField::FolderChooser:
        ChooseFolder();
        break;
    case InputField::Entity:
        m_entity->setFocus();
        break;
    case InputField::Month:
        m_month->setFocus();
        break;
    case InputField::None:
        break;
    }
}

void GenerationWindow::CancelOrClose()
{
    // The caption tells the mode: "Fechar" closes; "Cancelar" cancels and turns the caption into
    // "Fechar".
    if (m_cancelClose->text() == kClose) {
        // The frame around the window goes with it.
        if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
            frame->close();
        else
            close();
        return;
    }
    m_cancelClose->setText(kClose);
    // The driver is asked to stop; Confirm returns in ShowOutcome once the thread reports the
    // cancelled run.
    if (m_running) {
        m_cancelWanted = true;
        m_driver->Cancel();
    }
    m_month->setEnabled(false);
    // With no run going, Confirm is enabled at once, since no outcome will follow.
    if (!m_running)
        m_confirm->setEnabled(true);
    // The rows shown so far go away; rows of files begun after this are added again by the relay.
    m_files->clearRows();
    Messages::current().show(this, Notice(QStringLiteral("Processo Cancelado!")));
}

void GenerationWindow::closeEvent(QCloseEvent *event)
{
    // Closing while the thread runs is refused, so the window is not destroyed while the worker
    // still uses it.
    if (m_running) {
        Messages::current().show(this, Notice(QStringLiteral("A geração dos arquivos está em andamento. Clique em "
                                                             "\"Cancelar\" e aguarde o seu término antes de fechar "
                                                             "esta janela.")));
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace sicom
