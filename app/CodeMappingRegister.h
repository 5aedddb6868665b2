#pragma once

#include "data/DataTable.h"
#include "registers/GridRecords.h"

#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QSortFilterProxyModel;
class QStandardItemModel;

namespace sicom {

class DataModule;
class GridRecordsModel;
class RegisterGridView;

// How a court-code search window looks and transfers.
struct CourtSearchSettings {
    QString objectName;
    QString caption;
    QString heading;
    QString searchCaption;
    QStringList searchChoices;            // the first is the default
    QList<QPair<QString, QString>> columns;   // column of the court table, grid title
    bool refusesSummaries = false;        // summary revenue accounts cannot be transferred
    QColor summaryColour;                 // valid: summary rows on this colour
};

// A court code table (MG_Receita.xml, MG_catec.xml) to pick a code from:
// Enter or a double-click transfers the current row's code to the mapping
// window; Esc closes. Several can be open at once.
class CourtCodeSearch : public QWidget {
    Q_OBJECT
public:
    using Transfer = std::function<void(const QString &courtCode)>;
    CourtCodeSearch(const CourtSearchSettings &settings, DataTable table, Transfer transfer, QWidget *parent);

    void Search(const QString &choice, const QString &text);
    // Transfers the grid's current row (refusing a summary revenue account).
    void TransferCurrent();
    int visibleRows() const;
    QColor RowColour(int row) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Fill(const QVector<int> &rows);

    CourtSearchSettings m_settings;
    DataTable m_table;
    Transfer m_transfer;
    QVector<int> m_rows;   // table rows shown, in grid order
    QStandardItemModel *m_model = nullptr;
    RegisterGridView *m_grid = nullptr;
    QLineEdit *m_text = nullptr;
    QComboBox *m_choice = nullptr;
};

// What tells the revenue-code window from the expense-element window.
struct CodeMappingSettings {
    QString objectName;
    QString title;
    QString instruction;
    int searchKey = 0;                    // Qt::Key that opens a search window
    std::function<GridDefinition()> grid;
    QString courtTableFile;
    CourtSearchSettings search;
};
CodeMappingSettings RevenueCodeWindow();
CodeMappingSettings ExpenseElementWindow();

// Maps host codes to the court's: a read-only grid whose court code is set by
// transfer from a search window or cleared with Delete; "Confirmar" saves
// every change in one transaction, "Fechar" discards what was not confirmed.
class CodeMappingRegister : public QWidget {
    Q_OBJECT
public:
    CodeMappingRegister(DataModule &dm, CodeMappingSettings settings, QWidget *parent = nullptr);
    ~CodeMappingRegister() override;

    // The search key: a new search window over the court table, beside this one.
    CourtCodeSearch *OpenSearch();
    void SetCurrentCode(const QString &courtCode);   // a transfer
    void ClearCurrentCode();                          // Delete
    void Confirm();
    void Close();
    int currentRow() const;   // the records' row of the grid's current row
    const GridRecords &records() const { return *m_records; }
    RegisterGridView *grid() const { return m_grid; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Load();

    DataModule &m_dm;
    CodeMappingSettings m_settings;
    std::unique_ptr<GridRecords> m_records;
    GridRecordsModel *m_model = nullptr;
    QSortFilterProxyModel *m_sorted = nullptr;
    RegisterGridView *m_grid = nullptr;
};

} // namespace sicom
