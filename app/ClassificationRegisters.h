#pragma once

#include "app/RegisterGrid.h"
#include "registers/GridRecords.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;

namespace sicom {

class DataModule;

// What tells the budget-units, resource-sources and extra-budgetary windows apart.
struct ClassificationWindowSettings {
    QString objectName;
    QString title;
    QString instruction;
    QString helpHeading;
    QString helpText;
    bool helpHighlightsOnClick = false;   // a click paints the help light yellow
    std::function<GridDefinition()> grid;
    QString acceptedKeys;                 // what the grid's editors accept (all when empty)
    CellCheck check;                      // applied as an edited cell is left
};
ClassificationWindowSettings BudgetUnitsWindow();
ClassificationWindowSettings ResourceSourcesWindow();
ClassificationWindowSettings ExtraBudgetaryWindow();

// A grid of host records whose court columns are typed in place; "&OK" saves
// every changed cell (the one being typed included) in one transaction and
// "&Cancelar" closes the window, discarding what was not saved.
class ClassificationRegister : public QWidget {
    Q_OBJECT
public:
    ClassificationRegister(DataModule &dm, ClassificationWindowSettings settings, QWidget *parent = nullptr);
    ~ClassificationRegister() override;

    void Confirm();   // "&OK"
    void Cancel();    // "&Cancelar"
    const GridRecords &records() const { return *m_records; }
    RegisterGridView *grid() const { return m_grid; }
    QLabel *help() const { return m_help; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Load();

    DataModule &m_dm;
    ClassificationWindowSettings m_settings;
    std::unique_ptr<GridRecords> m_records;
    GridRecordsModel *m_model = nullptr;
    RegisterGridView *m_grid = nullptr;
    QLabel *m_help = nullptr;
};

} // namespace sicom
