#pragma once

#include "registers/ExpenseClassificationImport.h"

#include <QColor>
#include <QWidget>

class QProgressBar;
class QPushButton;
class QStandardItemModel;

namespace sicom {

class DataModule;
class RegisterGridView;

// "Importação de Tabela de Categoria Econômica do TCE": lists the court's
// expense classifications, red where the host already has them, and imports
// them with the categories, groups, elements and modalities they need, all
// in one transaction.
class ClassificationImportWindow : public QWidget {
    Q_OBJECT
public:
    explicit ClassificationImportWindow(DataModule &dm, QWidget *parent = nullptr);

    void Import();   // "Importar Dados"
    void Close();    // "Fechar"
    int rowCount() const;
    QString codeAt(int row) const;
    bool isMarkedExisting(int row) const;   // written in red
    QColor RowColour(int row, bool selected = false) const;
    QProgressBar *progress() const { return m_progress; }

private:
    void Load();

    DataModule &m_dm;
    QStandardItemModel *m_model = nullptr;
    RegisterGridView *m_grid = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_close = nullptr;
};

} // namespace sicom
