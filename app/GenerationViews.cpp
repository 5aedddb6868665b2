/*
 * Provides the generation screen's views: a two-column check list of every catalogue file, a file
 * list whose rows are created when a file begins and refilled when it ends, and a table model with
 * a status-icon delegate for the log entries. The check list finds its items by the list code
 * stored in Qt::UserRole. The file list maps run row numbers to tree items. The log model either
 * appends row by row or resets wholesale, and FitGridColumns sizes the grid's columns from the
 * entries' text.
 */
#include "app/GenerationViews.h"

#include "app/Pictures.h"
#include "data/Helpers.h"
#include "generator/FileCatalogue.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPainter>

#include <algorithm>

namespace sicom {

// ---------------------------------------------------------------- check list

FileCheckList::FileCheckList(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const QList<CatalogueFile> &files = FileCatalogue();
    // Splits the catalogue so the first column takes the odd file; for example, 7 files give 4 and
    // 3.
    const int perColumn = int((files.size() + 1) / 2);
    for (int c = 0; c < 2; ++c) {
        m_columns[c] = new QListWidget(this);
        m_columns[c]->setObjectName(QStringLiteral("CheckTXT%1").arg(c + 1));
        m_columns[c]->setSelectionMode(QAbstractItemView::NoSelection);
        m_columns[c]->setUniformItemSizes(true);
        layout->addWidget(m_columns[c]);
    }
    for (int i = 0; i < files.size(); ++i) {
        const CatalogueFile &file = files[i];
        // Item i goes to the first column while i < perColumn. Each list code is stored in
        // Qt::UserRole for the lookups below.
        auto *item = new QListWidgetItem(file.checkListText(), m_columns[i < perColumn ? 0 : 1]);
        item->setData(Qt::UserRole, file.listCode);
        // Items can be checked but not selected, so the check state alone carries the choice.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        m_items << item;
    }
}

QString FileCheckList::text(int index) const
{
    // m_items.value gives null for an index out of range, so such indices return an empty string.
    return m_items.value(index) ? m_items[index]->text() : QString();
}

QString FileCheckList::listCode(int index) const
{
    return m_items.value(index) ? m_items[index]->data(Qt::UserRole).toString() : QString();
}

QListWidgetItem *FileCheckList::itemOf(const QString &listCode) const
{
    // A linear scan; if list codes repeat, the first item with the code is returned.
    for (QListWidgetItem *item : m_items) {
        if (item->data(Qt::UserRole).toString() == listCode)
            return item;
    }
    return nullptr;
}

bool FileCheckList::isChecked(const QString &listCode) const
{
    const QListWidgetItem *item = itemOf(listCode);
    return item && item->checkState() == Qt::Checked;
}

bool FileCheckList::isEnabled(const QString &listCode) const
{
    const QListWidgetItem *item = itemOf(listCode);
    return item && (item->flags() & Qt::ItemIsEnabled);
}

void FileCheckList::setChecked(const QString &listCode, bool checked)
{
    // Disabled items keep their check state, so the vetoed items that CheckAll disables stay
    // unchecked.
    if (QListWidgetItem *item = itemOf(listCode); item && (item->flags() & Qt::ItemIsEnabled))
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

QSet<QString> FileCheckList::checkedListCodes() const
{
    QSet<QString> codes;
    for (const QListWidgetItem *item : m_items) {
        if (item->checkState() == Qt::Checked)
            codes << item->data(Qt::UserRole).toString();
    }
    return codes;
}

void FileCheckList::CheckAll(bool checked)
{
    for (QListWidgetItem *item : m_items) {
        // An item whose text ends in "(VETADO)", in any letter case, is disabled and unchecked
        // whatever checked says.
        if (UpperAscii(RightChars(item->text(), 8)) == QStringLiteral("(VETADO)")) {
            item->setFlags(Qt::NoItemFlags);
            item->setCheckState(Qt::Unchecked);
        } else {
            item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        }
    }
}

// ---------------------------------------------------------------- file list

FileListView::FileListView(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("LstArqs"));
    // Seven columns: the last is an untitled filler that the header stretches, and the other six
    // get fixed widths.
    setColumnCount(7);
    setHeaderLabels({QStringLiteral("Arquivo"), QStringLiteral("Tipo de Arquivo"), QStringLiteral("Linhas"),
                     QStringLiteral("Data"), QStringLiteral("Tamanho"), QStringLiteral("Status"), QString()});
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(16, 16));
    header()->setStretchLastSection(true);
    const int widths[] = {110, 200, 50, 80, 80, 170};
    for (int c = 0; c < 6; ++c)
        setColumnWidth(c, widths[c]);
}

void FileListView::fill(QTreeWidgetItem *item, const FileRow &file)
{
    item->setText(0, file.fileName);
    item->setText(1, file.fileType);
    item->setToolTip(1, file.fileType);
    item->setToolTip(5, file.status);
    item->setText(2, file.lines);
    item->setText(3, file.date);
    item->setText(4, file.size);
    item->setText(5, file.status);
    item->setIcon(0, StatusPicture(file.picture));
    // The line count and size columns are right-aligned.
    for (int c : {2, 4})
        item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    // A default brush clears any error or warning colour from the begin state when the row is
    // refilled at the end. An error takes precedence over a warning status.
    QBrush background;
    if (file.hasErrors())
        background = ErrorRowColour();
    else if (file.status.contains(QStringLiteral("ADVERTÊNCIA")))
        background = WarningRowColour();
    for (int c = 0; c < columnCount(); ++c)
        item->setBackground(c, background);
}

void FileListView::fileBegun(int row, const FileRow &file)
{
    auto *item = new QTreeWidgetItem(this);
    fill(item, file);
    // The run's row number keys the item, so fileEnded refills the same item; rows that never
    // began are ignored there.
    m_rows.insert(row, item);
    scrollToItem(item);
}

void FileListView::fileEnded(int row, const FileRow &file)
{
    if (QTreeWidgetItem *item = m_rows.value(row))
        fill(item, file);
}

void FileListView::clearRows()
{
    // The map is emptied along with the items, since clear() deletes those items and the stored
    // pointers would dangle.
    m_rows.clear();
    clear();
}

// ---------------------------------------------------------------- log grid

int LogModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invisible root has children.
    return parent.isValid() ? 0 : int(m_entries.size());
}

int LogModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString LogModel::ColumnText(const LogEntry &entry, int column)
{
    switch (column) {
    case Status:
        return entry.status();
    case Arquivo:
        return entry.fileCode;
    case TipoArquivo:
        return entry.fieldLabel;
    case Registro:
        return QString::number(entry.line);
    case Descricao:
        return entry.problem;
    case Resolver:
        return entry.resolution;
    case Data:
        return FormatDate(entry.date);
    case Hora:
        return entry.time.toString(QStringLiteral("hh:mm:ss"));
    }
    return {};
}

QVariant LogModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const LogEntry &entry = m_entries[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        // The Status column shows no text; the delegate paints its icon from the UserRole status
        // instead, and the tooltip still gives the text.
        return index.column() == Status ? QVariant() : QVariant(ColumnText(entry, index.column()));
    case Qt::ToolTipRole:
        return ColumnText(entry, index.column());
    case Qt::UserRole:
        return entry.status();
    case Qt::TextAlignmentRole:
        return index.column() == Registro ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    default:
        return {};
    }
}

QVariant LogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and other roles fall back to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Titles follow the column enum order; value() gives an empty title for an unknown section.
    static const QStringList titles = {
        QStringLiteral("Status"),       QStringLiteral("Arquivo"),           QStringLiteral("Tipo de Arquivo"),
        QStringLiteral("Nrº da Linha"), QStringLiteral("Descrição do Erro"), QStringLiteral("Como Resolver"),
        QStringLiteral("Data de Geração"), QStringLiteral("Hora"),
    };
    return titles.value(section);
}

void LogModel::append(const LogEntry &entry)
{
    const int row = int(m_entries.size());
    // Announces one new last row, so attached views update without a reset.
    beginInsertRows({}, row, row);
    m_entries << entry;
    endInsertRows();
}

void LogModel::reset(const QList<LogEntry> &entries)
{
    beginResetModel();
    m_entries = entries;
    endResetModel();
}

void LogStatusDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    // The text is cleared so the style draws only the cell background and selection; the icon is
    // then drawn on top.
    cell.text.clear();
    const QWidget *view = option.widget;
    QStyle *style = view ? view->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, view);
    // "ERRO" gets the incorrect picture; any other status gets the warning one.
    const int picture = index.data(Qt::UserRole).toString() == QStringLiteral("ERRO") ? PictureIncorrect : PictureWarning;
    // A 16×16 icon 22 pixels from the cell's left edge, centred vertically.
    const QRect target(option.rect.left() + 22, option.rect.center().y() - 8, 16, 16);
    StatusPicture(picture).paint(painter, target);
}

void FitGridColumns(QTableView *grid, const QList<LogEntry> &entries)
{
    constexpr int kWidest = 900;
    const QAbstractItemModel *model = grid->model();
    for (int column = 0; column < LogModel::ColumnCount; ++column) {
        qsizetype longest = 0;
        // With no entries, each column gets its title width.
        for (const LogEntry &entry : entries)
            longest = std::max(longest, LogModel::ColumnText(entry, column).size());
        const qsizetype title = model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().size();
        // Pixel width from character counts: the longest value times 8, or the title times 10 when
        // the title is longer. For example, a 30-character longest value under a 12-character
        // title gives 240, and every width is capped at 900.
        const qsizetype width = longest < title ? title * 10 : longest * 8;
        grid->setColumnWidth(column, int(std::min<qsizetype>(width, kWidest)));
    }
}

} // namespace sicom
