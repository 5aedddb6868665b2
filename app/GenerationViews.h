#pragma once

#include "generator/GenerationRun.h"
#include "generator/ValidationLog.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTreeWidget>
#include <QWidget>

class QListWidget;
class QListWidgetItem;

namespace sicom {

// The check list of the 52 files in two columns (list order, top to bottom).
class FileCheckList : public QWidget {
    Q_OBJECT
public:
    explicit FileCheckList(QWidget *parent = nullptr);

    int count() const { return int(m_items.size()); }
    QString text(int index) const;
    QString listCode(int index) const;
    bool isChecked(const QString &listCode) const;
    bool isEnabled(const QString &listCode) const;
    void setChecked(const QString &listCode, bool checked);
    QSet<QString> checkedListCodes() const;
    // Every item checked or unchecked; vetoed items greyed and unchecked.
    void CheckAll(bool checked);

    QListWidget *column(int index) const { return m_columns[index]; }

private:
    QListWidgetItem *itemOf(const QString &listCode) const;

    QListWidget *m_columns[2] = {nullptr, nullptr};
    QList<QListWidgetItem *> m_items;
};

// LstArqs: one row per file begun in the run, with its status picture; rows
// whose status ends with "COM ERROS!" are painted light red.
class FileListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit FileListView(QWidget *parent = nullptr);

    // Rows by the run's row number; rows cleared by a cancel stay away.
    void fileBegun(int row, const FileRow &file);
    void fileEnded(int row, const FileRow &file);
    void clearRows();

    static QColor ErrorRowColour() { return QColor(255, 230, 230); }
    static QColor WarningRowColour() { return QColor(225, 225, 225); }

private:
    void fill(QTreeWidgetItem *item, const FileRow &file);
    QHash<int, QTreeWidgetItem *> m_rows;
};

// The log grid's rows: the run's entries as they arrive.
class LogModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Status, Arquivo, TipoArquivo, Registro, Descricao, Resolver, Data, Hora, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void append(const LogEntry &entry);
    void reset(const QList<LogEntry> &entries = {});
    const QList<LogEntry> &entries() const { return m_entries; }
    static QString ColumnText(const LogEntry &entry, int column);

private:
    QList<LogEntry> m_entries;
};

// Draws the status picture 22 pixels from the cell's left edge, no text.
class LogStatusDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The column widths from the data: a column whose longest text is shorter
// than its title gets 10 pixels per title character, otherwise 8 per
// character of the longest text (held to a reasonable maximum).
void FitGridColumns(QTableView *grid, const QList<LogEntry> &entries);

} // namespace sicom
