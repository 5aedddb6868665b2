/*
 * Presents a register's grid records in a table view and lets its cells be edited.
 * GridRecordsModel reads each cell as text, by row and column name, from the GridRecords it refers
 * to, and writes an edit back as a value typed for its column. RegisterGridDelegate paints the
 * rows and builds each cell's editor, capped at the column's width and limited to the accepted
 * keys. When the editor is left, the delegate runs the cell check before handing the text to the
 * model. RegisterGridView commitOpenEditor sends the open editor through that same delegate path
 * before a save.
 */
#include "app/RegisterGrid.h"

#include "app/Messages.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace sicom {

GridRecordsModel::GridRecordsModel(GridRecords &records, bool editable, QObject *parent)
    : QAbstractTableModel(parent), m_records(records), m_editable(editable)
{
}

int GridRecordsModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a child index has no rows, and the row count comes straight from the
    // records.
    return parent.isValid() ? 0 : m_records.count();
}

int GridRecordsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_records.definition().columns.size());
}

QVariant GridRecordsModel::data(const QModelIndex &index, int role) const
{
    // Only the display and edit roles carry data. Every other role, kRowColourRole included, gets
    // an empty QVariant, so with this model the delegate always falls back to the alternating
    // colours.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const Value value = m_records.value(index.row(), column(index.column()).name);
    return value.text();
}

QVariant GridRecordsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The section check keeps the lookup inside the definition's columns. Vertical headers and
    // other roles go to the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < columnCount())
        return column(section).title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags GridRecordsModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // A cell is editable only when both the grid and its column allow it; an invalid index keeps
    // the base flags.
    if (m_editable && index.isValid() && column(index.column()).editable)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool GridRecordsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !column(index.column()).editable)
        return false;
    const QString name = column(index.column()).name;
    // typedValue converts the edited text to the column's type before it becomes the row's pending
    // value. dataChanged then repaints just this one cell.
    m_records.setValue(index.row(), name, m_records.typedValue(name, value.toString()));
    emit dataChanged(index, index);
    return true;
}

int GridRecordsModel::columnOf(const QString &name) const
{
    for (int section = 0; section < columnCount(); ++section) {
        // Names match case-insensitively and the first match wins, so "nome" finds a column named
        // "NOME". The result is -1 when no column has the name.
        if (column(section).name.compare(name, Qt::CaseInsensitive) == 0)
            return section;
    }
    return -1;
}

void GridRecordsModel::refresh()
{
    // A reset with nothing between its two calls makes every view drop its cached rows and re-read
    // counts and data from the records as they now stand.
    beginResetModel();
    endResetModel();
}

RegisterGridDelegate::RegisterGridDelegate(QColor oddRecords, QColor evenRecords, QColor selected, QObject *parent)
    : QStyledItemDelegate(parent), m_odd(oddRecords), m_even(evenRecords), m_selected(selected)
{
}

QColor RegisterGridDelegate::colourFor(const QModelIndex &index, bool selected) const
{
    if (selected)
        return m_selected;
    // A cell's own colour is used only when it converts to a valid QColor; an invalid colour falls
    // through to the alternation.
    const QVariant own = index.data(kRowColourRole);
    if (own.canConvert<QColor>() && own.value<QColor>().isValid())
        return own.value<QColor>();
    // Row 0 is the first record and takes the odd-record colour; row 3 gives 3 % 2 = 1 and takes
    // the even-record colour.
    return index.row() % 2 == 0 ? m_odd : m_even;
}

void RegisterGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // A focused cell is painted in the selection colour just like a selected one.
    const bool selected = option.state & (QStyle::State_Selected | QStyle::State_HasFocus);
    painter->fillRect(option.rect, colourFor(index, selected));
    // The base class takes a cell's own text colour (ForegroundRole) over this black.
    QStyleOptionViewItem plain = option;
    // Clearing these states stops the style from drawing its own highlight over the fill and from
    // using the highlighted text colour.
    plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    plain.palette.setColor(QPalette::Text, Qt::black);
    QStyledItemDelegate::paint(painter, plain, index);
}

QWidget *RegisterGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                            const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        // The width cap applies only when the model is a GridRecordsModel and the column's width
        // is positive; otherwise the editor has no length limit.
        if (const auto *model = dynamic_cast<const GridRecordsModel *>(index.model())) {
            const int width = model->column(index.column()).width;
            if (width > 0)
                line->setMaxLength(width);
        }
        if (!m_keys.isEmpty())
            line->installEventFilter(new AcceptedKeysFilter(m_keys, line));
    }
    return editor;
}

void RegisterGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    // The message box takes the focus from the editor, which commits it once
    // more: that second commit is not checked again.
    if (!line || !m_check || m_checking) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    QString text = line->text();
    const auto *records = dynamic_cast<const GridRecordsModel *>(model);
    const QString column = records ? records->column(index.column()).name : QString();
    // The check may change the text, for example by clearing an invalid code. The kept text goes
    // to the model even when a problem is reported.
    const std::optional<UserMessage> problem = m_check(column, text);
    model->setData(index, text, Qt::EditRole);
    if (problem) {
        // The editor is given the kept text so that the commit caused by the message box writes
        // the same text again.
        line->setText(text);
        m_checking = true;
        Messages::current().show(editor->window(), *problem);
        m_checking = false;
    }
}

RegisterGridView::RegisterGridView(QWidget *parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Hiding the row numbers and stretching the last column lets the columns fill the width.
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    setWordWrap(false);
}

void RegisterGridView::commitOpenEditor()
{
    // Nothing happens unless an editor is open.
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex())) {
        // commitData runs through the delegate's setModelData, so the cell check still applies.
        // NoHint closes the editor without moving to another cell.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

bool AcceptedKeysFilter::eventFilter(QObject *, QEvent *event)
{
    // Only key presses are filtered; every other event passes.
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const QString text = key->text();
    // Keys that type nothing, Backspace, and the keys that commit, cancel or move the focus always
    // pass.
    if (key->key() == Qt::Key_Backspace || text.isEmpty() || key->key() == Qt::Key_Return ||
        key->key() == Qt::Key_Enter || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab ||
        key->key() == Qt::Key_Escape)
        return false;
    // Returning true discards the key. With "0123456789", typing "a" is discarded and "7" passes;
    // text longer than one character is always discarded.
    return !(text.size() == 1 && m_characters.contains(text[0]));
}

} // namespace sicom
