#pragma once

#include "registers/EntityRecords.h"

#include <QHash>
#include <QWidget>

#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;

namespace sicom {

class DataModule;
class StripedRowDelegate;

// "Configurações da Entidade": the court data of every accounting entity
// (organ code, address, office holders) and the municipality's inhabitants.
// Browsing shows the entity picked in the grid; "Alterar" edits it and
// "Confirmar" saves every edit in one transaction.
class EntitiesRegister : public QWidget {
    Q_OBJECT
public:
    explicit EntitiesRegister(DataModule &dm, QWidget *parent = nullptr);
    ~EntitiesRegister() override;

    bool isEditing() const { return m_editing; }
    int currentRow() const;
    // The grid's colour of a row (0 is the first record).
    QColor RowColour(int row, bool selected = false) const;

    void Edit();      // "Alterar"
    void Confirm();   // "&Confirmar"
    void CloseOrCancel();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *BuildTab(const EntityTab &tab, bool first);
    QLineEdit *AddEditor(QWidget *page, const RegisterField &field);
    void Load();
    void ShowCurrent();
    void Browse(const QString &closeCaption);
    void CheckCpf(QLineEdit *editor);

    DataModule &m_dm;
    std::unique_ptr<EntityRecords> m_records;
    QTabWidget *m_tabs = nullptr;
    QTableView *m_grid = nullptr;
    QStandardItemModel *m_model = nullptr;
    StripedRowDelegate *m_rowColours = nullptr;
    QHash<QString, QLineEdit *> m_editors;      // by column
    QHash<QString, RegisterField> m_fields;     // by column
    QComboBox *m_crcState = nullptr;
    QLineEdit *m_number = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_cnpj = nullptr;
    QLineEdit *m_inhabitants = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_confirm = nullptr;
    QPushButton *m_close = nullptr;
    bool m_editing = false;
    bool m_showing = false;   // editors being filled from the data: not an edit
};

} // namespace sicom
