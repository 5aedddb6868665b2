#pragma once

#include "registers/GridRecords.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>
#include <optional>

namespace sicom {

// A register grid's rows as a table model: the definition's columns, the
// pending value of each cell, editable columns editable when the grid allows
// it. An edit becomes a pending change of the records.
class GridRecordsModel : public QAbstractTableModel {
public:
    GridRecordsModel(GridRecords &records, bool editable, QObject *parent);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    const GridColumn &column(int section) const { return m_records.definition().columns[section]; }
    int columnOf(const QString &name) const;
    // Shows the records anew (after a load or a save).
    void refresh();

private:
    GridRecords &m_records;
    bool m_editable;
};

// A row's own background colour, in place of the alternating ones.
inline constexpr int kRowColourRole = Qt::UserRole + 1;

// Checks a typed cell as the editor is left: the message to show and the text
// to keep (an invalid code may be cleared).
using CellCheck = std::function<std::optional<UserMessage>(const QString &column, QString &text)>;

// How a register grid paints and edits its cells: rows in two alternating
// colours (or a cell's own background), black text (or the cell's own
// colour), the current row in the selection colour; editors hold the column's
// width, accept only the keys given (all when empty) and pass the check as
// they are left.
class RegisterGridDelegate : public QStyledItemDelegate {
public:
    RegisterGridDelegate(QColor oddRecords, QColor evenRecords, QColor selected, QObject *parent);

    void setAcceptedKeys(const QString &characters) { m_keys = characters; }
    void setCheck(CellCheck check) { m_check = std::move(check); }
    QColor colourFor(const QModelIndex &index, bool selected) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    QColor m_odd, m_even, m_selected;
    QString m_keys;
    CellCheck m_check;
    mutable bool m_checking = false;
};

// A register's grid: whole-row selection, one current row, the cell being
// edited can be committed before a save.
class RegisterGridView : public QTableView {
public:
    explicit RegisterGridView(QWidget *parent);
    // Sends the text of the open editor, if any, to the model (the cell being
    // typed when "OK" is pressed is saved with the rest).
    void commitOpenEditor();
};

// Accepts only the given characters, Backspace and the keys that type nothing.
class AcceptedKeysFilter : public QObject {
public:
    AcceptedKeysFilter(QString characters, QObject *parent) : QObject(parent), m_characters(std::move(characters)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_characters;
};

} // namespace sicom
