/*
 * Pairs host revenue codes or expense-element codes with court codes. CodeMappingRegister shows
 * the host records read-only behind a sorting proxy. The search key loads the court table from the
 * "TD" path and opens a CourtCodeSearch window, whose transfer callback writes the chosen code
 * into the current record; Delete blanks that code. Changes stay pending in GridRecords until
 * Confirmar saves them with the configuration's lock check. currentRow maps the view's row back
 * through the proxy, because a header click reorders the view.
 */
#include "app/CodeMappingRegister.h"

#include "app/DataModule.h"
#include "app/Messages.h"
#include "app/RegisterForms.h"
#include "app/RegisterGrid.h"
#include "registers/CourtCodeMappings.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace sicom {
namespace {

// Search rows are light yellow on both parities; light red marks summary rows in the element
// search.
const QColor kLightYellow{248, 238, 184};
const QColor kLightRed{255, 131, 128};
const QColor kEvenRecord{255, 255, 255};
const QColor kSelected{247, 222, 156};

const QString kSearchHint = QStringLiteral("Selecione a grade e tecle: ESC - Sair / ENTER ou DUPLO CLICK - Transferir.");

// Both the main Return key and the keypad Enter count.
bool IsEnter(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

CodeMappingSettings RevenueCodeWindow()
{
    CodeMappingSettings window;
    window.objectName = QStringLiteral("FrmConfigRec");
    window.title = QStringLiteral("Configurar Rúbricas de Receitas entre os Sistemas");
    window.instruction = QStringLiteral("F3 - Pesquisa uma Conta de Receita do TCE. / DELETE - Apaga o Código da "
                                        "Receita do TCE selecionada.");
    // F3 opens the search here and F6 in the element window; eventFilter compares each key press
    // with this value.
    window.searchKey = Qt::Key_F3;
    window.grid = RevenueCodeMapping;
    window.courtTableFile = QString::fromLatin1(kRevenueTableFile);
    window.search.objectName = QStringLiteral("FrmPesqRec");
    window.search.caption = QStringLiteral("Pesquisa da Receita do TCE");
    window.search.heading = QStringLiteral("Selecione uma Rúbricas de Receita do TCE.");
    window.search.searchCaption = QStringLiteral("Localizar pelo código da Rúbrica ou Descrição");
    // The chosen name is passed to SearchCourtTable as it is, together with the typed text.
    window.search.searchChoices = {QStringLiteral("CODIGO"), QStringLiteral("ESPECIFICACAO")};
    // Each pair names the court table column to read and its header title in the search grid.
    window.search.columns = {{QStringLiteral("CODIGO"), QStringLiteral("Código")},
                             {QStringLiteral("DESCRICAO"), QStringLiteral("Especificação")}};
    // The revenue search checks each transfer with RevenueTransferProblem; the element search has
    // no such check but tints its summary rows.
    window.search.refusesSummaries = true;
    return window;
}

CodeMappingSettings ExpenseElementWindow()
{
    CodeMappingSettings window;
    window.objectName = QStringLiteral("FrmCatec");
    window.title = QStringLiteral("Configurar Elementos da Despesa entre os Sistemas");
    window.instruction = QStringLiteral("F6 - Pesquisa do Elemento da Despesa do TCE. / DELETE - Apaga o Código da "
                                        "Receita do TCE selecionada.");
    window.searchKey = Qt::Key_F6;
    window.grid = ExpenseElementMapping;
    window.courtTableFile = QString::fromLatin1(kElementTableFile);
    window.search.objectName = QStringLiteral("FrmPesqCatec");
    window.search.caption = QStringLiteral("Pesquisa do Elemento da Despesa do TCE");
    window.search.heading = QStringLiteral("Selecione o Elemento da Despesa do TCE.");
    window.search.searchCaption = QStringLiteral("Localizar pelo código do Elemento ou Descrição");
    window.search.searchChoices = {QStringLiteral("ELEMENTO"), QStringLiteral("ESPECIFICACAO")};
    window.search.columns = {{QStringLiteral("CODIGO"), QStringLiteral("Elemento Despesa")},
                             {QStringLiteral("DESCRICAO"), QStringLiteral("Especificação")},
                             {QStringLiteral("TIPO"), QStringLiteral("Tipo")}};
    window.search.summaryColour = kLightRed;
    return window;
}

// ---------------------------------------------------------------- search

CourtCodeSearch::CourtCodeSearch(const CourtSearchSettings &settings, DataTable table, Transfer transfer,
                                 QWidget *parent)
    : QWidget(parent, Qt::Window), m_settings(settings), m_table(std::move(table)), m_transfer(std::move(transfer))
{
    setObjectName(settings.objectName);
    setWindowTitle(settings.caption);
    // Qt::Window makes the search a separate top-level window despite its parent, and it deletes
    // itself on close, so the pointer OpenSearch returns becomes invalid once the window is
    // closed.
    setAttribute(Qt::WA_DeleteOnClose);

    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(settings.heading, this);
    heading->setObjectName(QStringLiteral("LabTitulo"));
    layout->addWidget(heading);

    auto *searchBox = new QGroupBox(settings.searchCaption, this);
    auto *searchRow = new QHBoxLayout(searchBox);
    m_text = new QLineEdit(searchBox);
    m_text->setObjectName(QStringLiteral("edLocalizar"));
    m_choice = new QComboBox(searchBox);
    m_choice->setObjectName(QStringLiteral("cbCampo"));
    m_choice->addItems(settings.searchChoices);
    auto *find = new QPushButton(QStringLiteral("Localizar"), searchBox);
    find->setObjectName(QStringLiteral("BtnLocalizar"));
    find->setAutoDefault(false);
    searchRow->addWidget(m_text, 1);
    searchRow->addWidget(m_choice);
    searchRow->addWidget(find);
    layout->addWidget(searchBox);
    // Localizar searches with the combo's current column name and the typed text; Enter in the
    // text field presses it.
    connect(find, &QPushButton::clicked, this, [this] { Search(m_choice->currentText(), m_text->text()); });
    connect(m_text, &QLineEdit::returnPressed, find, &QPushButton::click);

    m_model = new QStandardItemModel(0, int(settings.columns.size()), this);
    QStringList titles;
    for (const auto &column : settings.columns)
        titles << column.second;
    m_model->setHorizontalHeaderLabels(titles);
    m_grid = new RegisterGridView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setItemDelegate(new RegisterGridDelegate(kLightYellow, kLightYellow, kSelected, m_grid));
    // Key presses in the grid go through eventFilter, which handles Enter and Escape.
    m_grid->installEventFilter(this);
    layout->addWidget(m_grid, 1);
    // A double click transfers the current row, just as Enter does.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { TransferCurrent(); });

    auto *hint = new QLabel(kSearchHint, this);
    hint->setObjectName(QStringLiteral("LabDica"));
    layout->addWidget(hint);

    // Starts with an empty choice and empty text; whatever SearchCourtTable returns for them fills
    // the first grid.
    Search(QString(), QString());
    resize(700, 500);
}

void CourtCodeSearch::Search(const QString &choice, const QString &text)
{
    Fill(SearchCourtTable(m_table, choice, text));
}

void CourtCodeSearch::Fill(const QVector<int> &rows)
{
    // m_rows maps each grid row to its row in the court table, and TransferCurrent reads through
    // it: a search returning rows 4 and 9 shows them as grid rows 0 and 1, so grid row 1 transfers
    // table row 9.
    m_rows = rows;
    m_model->removeRows(0, m_model->rowCount());
    for (int row : rows) {
        QList<QStandardItem *> items;
        // Summary rows are tinted through kRowColourRole only when the settings give a valid
        // colour; a default QColor is invalid, so revenue rows keep the delegate's yellow.
        const bool summary = IsSummary(m_table.text(row, u"TIPO"));
        for (const auto &column : m_settings.columns) {
            auto *item = new QStandardItem(m_table.text(row, column.first));
            if (summary && m_settings.summaryColour.isValid())
                item->setData(m_settings.summaryColour, kRowColourRole);
            items << item;
        }
        m_model->appendRow(items);
    }
    m_grid->resizeColumnsToContents();
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
}

int CourtCodeSearch::visibleRows() const
{
    return m_model->rowCount();
}

QColor CourtCodeSearch::RowColour(int row) const
{
    const auto *delegate = static_cast<RegisterGridDelegate *>(m_grid->itemDelegate());
    // Asks the delegate, so the result matches what is painted, including the summary tint.
    return delegate->colourFor(m_model->index(row, 0), false);
}

void CourtCodeSearch::TransferCurrent()
{
    const QModelIndex current = m_grid->currentIndex();
    // Nothing happens without a current row, or when the grid has more rows than m_rows.
    if (!current.isValid() || current.row() >= m_rows.size())
        return;
    const int row = m_rows[current.row()];
    if (m_settings.refusesSummaries) {
        // A refused revenue type shows its message and transfers nothing.
        if (const auto problem = RevenueTransferProblem(m_table.text(row, u"TIPO"))) {
            Messages::current().show(this, *problem);
            return;
        }
    }
    // The callback receives the row's CODIGO text; with no callback, a transfer does nothing.
    if (m_transfer)
        m_transfer(m_table.text(row, u"CODIGO"));
}

bool CourtCodeSearch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (IsEnter(key)) {
            TransferCurrent();
            // Handled keys are consumed so the grid does not act on them as well.
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            // Because of WA_DeleteOnClose, closing also deletes the window.
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- mapping

CodeMappingRegister::CodeMappingRegister(DataModule &dm, CodeMappingSettings settings, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_settings(std::move(settings))
{
    setObjectName(m_settings.objectName);
    setWindowTitle(m_settings.title);
    m_records = std::make_unique<GridRecords>(m_dm.Conexao(), m_settings.grid());

    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(m_settings.title, this);
    title->setObjectName(QStringLiteral("LabTitulo"));
    layout->addWidget(title);

    m_model = new GridRecordsModel(*m_records, false, this);
    // The grid shows the proxy, so after a sort its row numbers differ from the records' rows.
    m_sorted = new QSortFilterProxyModel(this);
    m_sorted->setSourceModel(m_model);
    m_grid = new RegisterGridView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid"));
    m_grid->setModel(m_sorted);
    // No in-place editing: codes change only through the search and Delete.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setItemDelegate(new RegisterGridDelegate(kTableGrey, kEvenRecord, kSelected, m_grid));
    m_grid->installEventFilter(this);
    // A title click orders the rows by that column, ascending.
    m_grid->horizontalHeader()->setSectionsClickable(true);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { m_sorted->sort(section, Qt::AscendingOrder); });
    layout->addWidget(m_grid, 1);

    auto *instruction = new QLabel(m_settings.instruction, this);
    instruction->setObjectName(QStringLiteral("LabInstrucao"));
    instruction->setWordWrap(true);
    layout->addWidget(instruction);

    auto *buttons = new QHBoxLayout;
    auto *confirm = new QPushButton(QStringLiteral("Confirmar"), this);
    confirm->setObjectName(QStringLiteral("BtnConfirmar"));
    auto *close = new QPushButton(QStringLiteral("Fechar"), this);
    close->setObjectName(QStringLiteral("BtnFechar"));
    buttons->addStretch();
    for (QPushButton *button : {confirm, close}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(confirm, &QPushButton::clicked, this, &CodeMappingRegister::Confirm);
    connect(close, &QPushButton::clicked, this, &CodeMappingRegister::Close);

    Load();
}

CodeMappingRegister::~CodeMappingRegister()
{
    // The grid and its model read the records: they go first.
    delete m_grid;
    // The proxy goes before the model it wraps, and both go before the records.
    delete m_sorted;
    delete m_model;
}

void CodeMappingRegister::Load()
{
    try {
        m_records->load();
    } catch (const std::exception &failure) {
        ShowFailure(this, failure);
    }
    // A failed load is shown, and the grid is still refreshed with whatever the records hold.
    m_model->refresh();
    m_grid->resizeColumnsToContents();
    if (m_sorted->rowCount() > 0)
        m_grid->setCurrentIndex(m_sorted->index(0, 0));
}

int CodeMappingRegister::currentRow() const
{
    const QModelIndex current = m_grid->currentIndex();
    // Returns -1 when there is no current cell, which SetCurrentCode and ClearCurrentCode treat as
    // nothing to do.
    return current.isValid() ? m_sorted->mapToSource(current).row() : -1;
}

CourtCodeSearch *CodeMappingRegister::OpenSearch()
{
    DataTable table;
    try {
        // The court table is read again each time a search opens; if the read fails, no window
        // opens and null is returned.
        table = LoadCourtCodeTable(m_dm.configuration().BuildPath(QStringLiteral("TD")), m_settings.courtTableFile);
    } catch (const std::exception &failure) {
        ShowFailure(this, failure);
        return nullptr;
    }
    // QPointer becomes null if the form is destroyed, and the callback then writes nothing.
    QPointer<CodeMappingRegister> self(this);
    auto *search = new CourtCodeSearch(m_settings.search, std::move(table),
                                       [self](const QString &code) {
                                           if (self)
                                               self->SetCurrentCode(code);
                                       },
                                       this);
    // Placed 40 pixels below the top of the form's top-level window, with its right edge on that
    // window's right edge: with the frame's right edge at x 1200 and the search 700 wide, the
    // search goes to x 500.
    const QRect frame = window()->frameGeometry();
    search->move(frame.right() - search->width(), frame.top() + 40);
    search->show();
    return search;
}

void CodeMappingRegister::SetCurrentCode(const QString &courtCode)
{
    // Writes to the row that is current when the transfer happens, which may not be the row that
    // was current when the search opened.
    const int row = currentRow();
    if (row < 0)
        return;
    // The code passes through StoredCourtCode and becomes a pending change; nothing is saved until
    // Confirmar.
    m_records->setValue(row, QStringLiteral("COD_TCE"), Value(StoredCourtCode(courtCode)));
    // Only a repaint is requested; the model is not refreshed here.
    m_grid->viewport()->update();
}

void CodeMappingRegister::ClearCurrentCode()
{
    const int row = currentRow();
    // A code that is already blank, or spaces only, is left alone, so Delete on such a row adds no
    // change.
    if (row < 0 || m_records->value(row, QStringLiteral("COD_TCE")).text().trimmed().isEmpty())
        return;
    m_records->setValue(row, QStringLiteral("COD_TCE"), Value(QStringLiteral("")));
    m_grid->viewport()->update();
}

void CodeMappingRegister::Confirm()
{
    // The view's row, not mapped through the proxy; it is used again only against the proxy, to
    // restore the cursor.
    const int row = m_grid->currentIndex().row();
    SaveOutcome outcome;
    try {
        outcome = m_records->save(LockCheckFor(m_dm.configuration()));
    } catch (const std::exception &failure) {
        ShowFailure(this, failure);
        return;
    }
    if (!outcome.saved) {
        // Every change stays pending: a second "Confirmar" tries them all again.
        ShowTranslatedError(this, outcome.translated);
        Messages::current().show(this, MappingSaveFailed());
        return;
    }
    m_model->refresh();
    // The cursor is restored by position in the sorted view, and only if that row still exists.
    if (row >= 0 && row < m_sorted->rowCount())
        m_grid->setCurrentIndex(m_sorted->index(row, 0));
    Messages::current().show(this, MappingSaved());
}

void CodeMappingRegister::Close()
{
    // An MDI frame is closed with the form; a free window closes itself.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->close();
    else
        close();
}

bool CodeMappingRegister::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only the configured search key opens a search; the returned window is not kept.
        if (key->key() == m_settings.searchKey) {
            OpenSearch();
            return true;
        }
        if (key->key() == Qt::Key_Delete) {
            // Delete blanks the current record's court code; the record itself stays.
            ClearCurrentCode();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace sicom
