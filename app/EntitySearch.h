#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace sicom {

class DataModule;

// The entity chosen in the search window.
struct EntityChoice {
    bool confirmed = false;
    qint64 EMPRESA = 0;
    QString NOME;
};

// "Pesquisa de Empresas": the accounting entities (TABEMPRESA) to pick the
// entity of a run from.
class EntitySearchWindow : public QDialog {
    Q_OBJECT
public:
    explicit EntitySearchWindow(DataModule &dm, QWidget *parent = nullptr);

    // The row the grid is on (nothing when the list is empty).
    EntityChoice currentEntity() const;
    int currentRow() const;
    int rowCount() const;
    int sortColumn() const { return m_sortColumn; }

    // Sorts by a column (0 EMPRESA, 1 NOME), ascending, and goes to the first row.
    void SortByColumn(int column);
    // Sorts by NOME and goes to the first entity whose name starts with the
    // character, ignoring letter case; stays put when there is none.
    void JumpToLetter(const QString &letter);

    static QColor RowColour(int row);
    static QColor SelectedRowColour();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void OpenList();
    void GoToRow(int row);

    DataModule &m_dm;
    QTableView *m_grid = nullptr;
    QStandardItemModel *m_model = nullptr;
    int m_sortColumn = 1;
    bool m_opened = false;
};

// Shows the search window modally over `parent` and returns the choice.
EntityChoice PickEntity(QWidget *parent, DataModule &dm);

} // namespace sicom
