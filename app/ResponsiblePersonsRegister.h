#pragma once

#include "app/EntitySearch.h"
#include "registers/ResponsiblePersons.h"

#include <QDialog>
#include <QHash>

#include <functional>
#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QToolButton;

namespace sicom {

class DataModule;
class StripedRowDelegate;

// "Cadastro de Responsáveis": the people who answer for each entity before
// the court (RESPONSAVEIS). The " Cadastro " tab shows and edits one person;
// " Visualizar " lists them with a search. On its first opening against an
// empty table it fills it from the office holders of the entities.
class ResponsiblePersonsRegister : public QDialog {
    Q_OBJECT
public:
    explicit ResponsiblePersonsRegister(DataModule &dm, QWidget *parent = nullptr);
    ~ResponsiblePersonsRegister() override;

    // The entity search the window runs (PickEntity unless a test sets another).
    using EntityPicker = std::function<EntityChoice(QWidget *parent)>;
    void setEntityPicker(EntityPicker picker) { m_pickEntity = std::move(picker); }

    const ResponsiblePersonRecord &record() const { return *m_record; }
    bool isEditing() const { return m_record->isEditing(); }
    int listCount() const;
    QColor RowColour(int row, bool selected = false) const;

    void Insert();     // "&Inserir"
    void Edit();       // "&Alterar"
    void Delete();     // "&Excluir"
    void Confirm();    // "&Ok"
    void Cancel();     // "&Cancelar"
    enum class Move { First, Previous, Next, Last };
    void Navigate(Move move);
    void Search();     // "Pesquisar"
    void OpenListRow(int row);

protected:
    void reject() override;

private:
    QWidget *BuildRecordTab();
    QWidget *BuildListTab();
    QLineEdit *AddLineEditor(const QString &column, int typedLength = 0);
    QComboBox *AddList(const QString &column, const QStringList &items);
    QDateEdit *AddDateEditor(const QString &column);
    void LoadList(PersonSearch search = PersonSearch::ByName, const QString &text = {});
    void ShowRecord();
    void Browse();
    void StartEditing();
    void UpdateCrcEditors();
    void EntityFieldLeft();
    void PickEntityForField();
    void ShowEntityName(const QString &typed);
    bool OpenSelectedIfListShown();
    void Store(const QString &column, const Value &value);

    DataModule &m_dm;
    std::unique_ptr<ResponsiblePersonRecord> m_record;
    EntityPicker m_pickEntity;
    QTabWidget *m_tabs = nullptr;
    QHash<QString, QWidget *> m_editors;   // by column
    QLineEdit *m_entity = nullptr;
    QLabel *m_entityName = nullptr;
    QToolButton *m_entitySearch = nullptr;
    QLineEdit *m_code = nullptr;
    QComboBox *m_office = nullptr;
    QComboBox *m_provision = nullptr;
    QLineEdit *m_crc = nullptr;
    QComboBox *m_crcState = nullptr;
    QLineEdit *m_searchText = nullptr;
    QRadioButton *m_byCode = nullptr;
    QRadioButton *m_byName = nullptr;
    QTableView *m_list = nullptr;
    QStandardItemModel *m_listModel = nullptr;
    StripedRowDelegate *m_rowColours = nullptr;
    QLabel *m_count = nullptr;
    bool m_showing = false;
};

} // namespace sicom
