/*
 * Lists every TABEMPRESA entity by name in a modal dialog, starting on the client's own entity
 * from CADCLI, and hands back the current row through currentEntity. The list is loaded once, on
 * the first show, through the data module's connection. Sorting is always ascending, either by a
 * header click or by typing a character; typing also re-sorts by name and jumps to the first
 * matching name. Enter, a double-click or Confirmar accept, Esc or Cancelar reject, and PickEntity
 * turns the outcome into an EntityChoice.
 */
#include "app/EntitySearch.h"

#include "app/DataModule.h"
#include "app/Messages.h"
#include "app/Version.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace sicom {

namespace {

// Column positions in m_model.
enum Column { ColumnEmpresa = 0, ColumnNome = 1 };

void PaintRows(QTableView *grid)
{
    // Alternating table greys and a sand-coloured current row, black text.
    QPalette palette = grid->palette();
    // Setting every colour group keeps the same colours when the window is inactive or the grid is
    // disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // Base is row 0's colour and AlternateBase is row 1's, so the view's own alternation
        // matches RowColour for every row.
        palette.setColor(group, QPalette::Base, EntitySearchWindow::RowColour(0));
        palette.setColor(group, QPalette::AlternateBase, EntitySearchWindow::RowColour(1));
        palette.setColor(group, QPalette::Text, Qt::black);
        palette.setColor(group, QPalette::Highlight, EntitySearchWindow::SelectedRowColour());
        palette.setColor(group, QPalette::HighlightedText, Qt::black);
    }
    grid->setPalette(palette);
    grid->setAlternatingRowColors(true);
}

} // namespace

QColor EntitySearchWindow::RowColour(int row)
{
    // Even rows (0, 2, …) get the darker shade.
    return row % 2 == 0 ? QColor(239, 239, 230) : QColor(247, 247, 239);
}

QColor EntitySearchWindow::SelectedRowColour()
{
    return QColor(247, 222, 156);
}

EntitySearchWindow::EntitySearchWindow(DataModule &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FrmPesquisaEmpresa"));
    setWindowTitle(QStringLiteral("Pesquisa de Empresas"));
    resize(560, 420);

    auto *title = new QLabel(QStringLiteral("   PESQUISA DE ENTIDADES"), this);
    title->setObjectName(QStringLiteral("lblTitulo"));
    title->setStyleSheet(QStringLiteral("background-color: #008080; color: white; font-weight: bold; padding: 8px;"));

    m_model = new QStandardItemModel(0, 2, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("EMPRESA"), QStringLiteral("NOME")});
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("GridEmpresas"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the grid instead of moving between its cells.
    m_grid->setTabKeyNavigation(false);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->horizontalHeader()->setSortIndicatorShown(true);
    m_grid->setColumnWidth(ColumnEmpresa, 90);
    PaintRows(m_grid);
    // The filter handles Enter, Esc and typed characters before the grid sees them.
    m_grid->installEventFilter(this);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &EntitySearchWindow::SortByColumn);
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            accept();
    });

    auto *confirm = new QPushButton(QStringLiteral("&Confirmar"), this);
    confirm->setObjectName(QStringLiteral("BtnConfirmar"));
    auto *cancel = new QPushButton(QStringLiteral("Cancela&r"), this);
    cancel->setObjectName(QStringLiteral("BtnCancelar"));
    confirm->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(confirm);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(title);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->addWidget(m_grid);
    body->addLayout(buttons);
    layout->addLayout(body);
}

void EntitySearchWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The list is loaded and the window centred only on the first show; later shows keep the
    // position and the rows.
    if (m_opened)
        return;
    m_opened = true;
    setWindowTitle(QStringLiteral("Contas (") + ProgramVersion() + u')');
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    OpenList();
    m_grid->setFocus();
}

void EntitySearchWindow::OpenList()
{
    // Rows are cleared first, so a failure partway through the query leaves only the rows read
    // before it.
    m_model->removeRows(0, m_model->rowCount());
    qint64 clientEntity = 0;
    try {
        Connection &connection = m_dm.Conexao();
        Cursor rows = connection.query(QStringLiteral("SELECT A.EMPRESA, A.NOME FROM TABEMPRESA A ORDER BY A.NOME"));
        while (rows.next()) {
            auto *code = new QStandardItem;
            code->setData(rows[0].toInt(), Qt::DisplayRole);
            m_model->appendRow({code, new QStandardItem(rows[1].text())});
        }
        // A CdsCliente failure after the list is read keeps the rows and only loses the starting
        // entity.
        clientEntity = m_dm.CdsCliente().EMPRESA;
    } catch (const std::exception &e) {
        ShowFailure(this, e);
    }
    // The query already orders by NOME, so only the sort indicator is set; the model itself is not
    // sorted.
    m_sortColumn = ColumnNome;
    m_grid->horizontalHeader()->setSortIndicator(ColumnNome, Qt::AscendingOrder);
    int start = 0;
    // An entity of 0, or one absent from the list, starts on the first row. For example, client
    // entity 12 found in row 5 starts on row 5.
    if (clientEntity != 0) {
        for (int row = 0; row < m_model->rowCount(); ++row) {
            if (m_model->item(row, ColumnEmpresa)->data(Qt::DisplayRole).toLongLong() == clientEntity) {
                start = row;
                break;
            }
        }
    }
    GoToRow(start);
}

void EntitySearchWindow::GoToRow(int row)
{
    // Out-of-range rows, including every row of an empty list, are ignored.
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex index = m_model->index(row, ColumnEmpresa);
    // ClearAndSelect with Rows leaves exactly one whole row selected.
    m_grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_grid->scrollTo(index);
}

void EntitySearchWindow::SortByColumn(int column)
{
    if (column != ColumnEmpresa && column != ColumnNome)
        return;
    m_sortColumn = column;
    m_model->sort(column, Qt::AscendingOrder);
    m_grid->horizontalHeader()->setSortIndicator(column, Qt::AscendingOrder);
    GoToRow(0);
}

void EntitySearchWindow::JumpToLetter(const QString &letter)
{
    // When the grid is not already on NOME, SortByColumn also moves to row 0, so with no matching
    // name the grid ends there rather than staying put.
    if (m_sortColumn != ColumnNome)
        SortByColumn(ColumnNome);
    else
        m_model->sort(ColumnNome, Qt::AscendingOrder);
    for (int row = 0; row < m_model->rowCount(); ++row) {
        // The first name that starts with the character wins; for example, typing "b" goes to the
        // first name beginning with B.
        if (m_model->item(row, ColumnNome)->text().startsWith(letter, Qt::CaseInsensitive)) {
            GoToRow(row);
            return;
        }
    }
}

bool EntitySearchWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            accept();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
        const QString text = key->text();
        // A single printable character without Ctrl or Alt counts as a jump letter, so shifted
        // capitals and symbols count too. Every other key, arrows included, goes on to the grid.
        const bool plainCharacter = text.size() == 1 && text.at(0).isPrint()
                                    && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (plainCharacter) {
            JumpToLetter(text);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

int EntitySearchWindow::currentRow() const
{
    return m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1;
}

int EntitySearchWindow::rowCount() const
{
    return m_model->rowCount();
}

EntityChoice EntitySearchWindow::currentEntity() const
{
    EntityChoice choice;
    const int row = currentRow();
    // With no current row, the choice keeps EMPRESA 0 and an empty NOME.
    if (row < 0)
        return choice;
    choice.EMPRESA = m_model->item(row, ColumnEmpresa)->data(Qt::DisplayRole).toLongLong();
    choice.NOME = m_model->item(row, ColumnNome)->text();
    return choice;
}

EntityChoice PickEntity(QWidget *parent, DataModule &dm)
{
    EntitySearchWindow window(dm, parent);
    EntityChoice choice;
    // Only an accepted dialog with a current row counts as confirmed; Enter on an empty list
    // accepts but gives confirmed false.
    if (window.exec() == QDialog::Accepted) {
        choice = window.currentEntity();
        choice.confirmed = window.currentRow() >= 0;
    }
    return choice;
}

} // namespace sicom
