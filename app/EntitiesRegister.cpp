/*
 * Builds the entity configuration form: one tab per EntityTab, with a line editor or a state combo
 * per field, above a grid listing each entity's number and name, all driven by an EntityRecords
 * held for the window's lifetime. Editor signals write into the records only while m_editing is
 * set and m_showing is clear, so filling the editors in ShowCurrent never counts as an edit.
 * Browse and Edit switch the buttons and the form state. Confirm saves through the records with a
 * lock check taken from the configuration, and CloseOrCancel either closes the window or discards
 * the pending edits.
 */
#include "app/EntitiesRegister.h"

#include "app/DataModule.h"
#include "app/Messages.h"
#include "app/RegisterForms.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace sicom {
namespace {

// Handed to StripedRowDelegate as its odd-record, even-record and selected-row colours.
const QColor kOddRecord{234, 244, 234};
const QColor kEvenRecord{255, 255, 255};
const QColor kSelected{247, 222, 156};

UserMessage SaveFailed()
{
    return UserMessage{QStringLiteral("Erro ao Gravar o Registro!"), QStringLiteral("Erro"), MessageIcon::Error};
}

QLineEdit *ReadOnlyEditor(const QString &name, QWidget *parent)
{
    auto *editor = new QLineEdit(parent);
    editor->setObjectName(name);
    editor->setReadOnly(true);
    return editor;
}

} // namespace

EntitiesRegister::EntitiesRegister(DataModule &dm, QWidget *parent) : QWidget(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FrmEntidade"));
    setWindowTitle(QStringLiteral("Configurações da Entidade"));

    auto *layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl"));
    // Only the first tab gets the read-only number, name and CNPJ editors and the inhabitants
    // editor, so BuildTab creates each of them once.
    bool first = true;
    for (const EntityTab &tab : EntityTabs()) {
        m_tabs->addTab(BuildTab(tab, first), tab.caption);
        first = false;
    }
    layout->addWidget(m_tabs, 3);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid"));
    m_model = new QStandardItemModel(0, 2, m_grid);
    m_model->setHorizontalHeaderLabels({QStringLiteral("Entidade"), QStringLiteral("Nome da Entidade")});
    m_grid->setModel(m_model);
    m_rowColours = new StripedRowDelegate(kOddRecord, kEvenRecord, kSelected, m_grid);
    m_grid->setItemDelegate(m_rowColours);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_grid, 2);
    // Moving the grid's current row refills every editor from that record.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { ShowCurrent(); });

    auto *buttons = new QHBoxLayout;
    m_edit = new QPushButton(QStringLiteral("Alterar"), this);
    m_edit->setObjectName(QStringLiteral("BtnAlterar"));
    m_confirm = new QPushButton(QStringLiteral("&Confirmar"), this);
    m_confirm->setObjectName(QStringLiteral("BtnConfirmar"));
    m_close = new QPushButton(QStringLiteral("Cancela&r"), this);
    m_close->setObjectName(QStringLiteral("BtnFechar"));
    buttons->addStretch();
    for (QPushButton *button : {m_edit, m_confirm, m_close}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(m_edit, &QPushButton::clicked, this, &EntitiesRegister::Edit);
    connect(m_confirm, &QPushButton::clicked, this, &EntitiesRegister::Confirm);
    connect(m_close, &QPushButton::clicked, this, &EntitiesRegister::CloseOrCancel);

    // The digits filter and the CPF checks are installed only after every tab is built, because
    // m_inhabitants and m_editors exist only then. Only editors whose field format is Cpf get this
    // window as their event filter.
    FocusNavigation::installOn(this);
    m_inhabitants->installEventFilter(new DigitsOnlyFilter(this));
    for (QLineEdit *editor : m_editors) {
        if (m_fields.value(editor->objectName()).format == FieldFormat::Cpf)
            editor->installEventFilter(this);
    }

    // Conexao may throw here, which leaves the constructor before any data is loaded.
    m_records = std::make_unique<EntityRecords>(m_dm.Conexao());
    // At start the close button reads "Cancela&r"; later returns to browsing use "Fechar".
    Browse(QStringLiteral("Cancela&r"));
    Load();
}

EntitiesRegister::~EntitiesRegister() = default;

QWidget *EntitiesRegister::BuildTab(const EntityTab &tab, bool first)
{
    auto *page = new QWidget(this);
    auto *grid = new QGridLayout(page);
    int row = 0;
    // Lays out two caption/editor pairs per grid row. Entry n goes to row n/2, with its caption in
    // column (n%2)*2 and its editor in the next column. For example, the fourth entry (n=3) lands
    // in row 1, columns 2 and 3.
    const auto addRow = [&](const QString &label, QWidget *editor) {
        auto *caption = new QLabel(label, page);
        caption->setBuddy(editor);
        grid->addWidget(caption, row / 2, (row % 2) * 2);
        grid->addWidget(editor, row / 2, (row % 2) * 2 + 1);
        ++row;
    };
    if (first) {
        m_number = ReadOnlyEditor(QStringLiteral("EMPRESA"), page);
        m_name = ReadOnlyEditor(QStringLiteral("NOME"), page);
        m_cnpj = ReadOnlyEditor(QStringLiteral("CGC"), page);
        addRow(QStringLiteral("Cód."), m_number);
        addRow(QStringLiteral("Nome da Entidade"), m_name);
        addRow(QStringLiteral("CNPJ"), m_cnpj);
    }
    for (const RegisterField &field : tab.fields) {
        m_fields.insert(field.column, field);
        // A StateList field becomes a combo with an empty first item followed by the state
        // abbreviations. m_crcState keeps the last such combo built, and ShowCurrent finds its
        // column through the combo's object name.
        if (field.format == FieldFormat::StateList) {
            m_crcState = new QComboBox(page);
            m_crcState->setObjectName(field.column);
            m_crcState->addItem(QString());
            m_crcState->addItems(StateAbbreviations());
            // The field is captured by value, so the lambda keeps its column, format and width
            // after the loop ends.
            connect(m_crcState, &QComboBox::currentTextChanged, this, [this, field](const QString &text) {
                if (!m_showing && m_editing)
                    m_records->setValue(currentRow(), field.column, StoredValue(field.format, text, field.width));
            });
            addRow(field.label, m_crcState);
        } else {
            addRow(field.label, AddEditor(page, field));
        }
    }
    if (first) {
        m_inhabitants = new QLineEdit(page);
        m_inhabitants->setObjectName(QStringLiteral("HABITANTES"));
        // Limited to nine characters; the digits filter installed in the constructor keeps them
        // numeric.
        m_inhabitants->setMaxLength(9);
        connect(m_inhabitants, &QLineEdit::textEdited, this, [this](const QString &text) {
            if (!m_showing && m_editing)
                m_records->setInhabitants(StoredValue(FieldFormat::Digits, text));
        });
        addRow(QStringLiteral("Nº de Habitantes"), m_inhabitants);
    }
    // Stretching a row below the last pair pushes the fields to the top of the page. Columns 1 and
    // 3 are the editor columns, so they take the spare width.
    grid->setRowStretch(row / 2 + 1, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return page;
}

QLineEdit *EntitiesRegister::AddEditor(QWidget *page, const RegisterField &field)
{
    auto *editor = new QLineEdit(page);
    editor->setObjectName(field.column);
    // A format with an input mask gets the mask, which also bounds its length; every other format
    // is limited to the field width instead.
    const QString mask = InputMask(field.format);
    if (!mask.isEmpty())
        editor->setInputMask(mask);
    else
        editor->setMaxLength(field.width);
    if (field.format == FieldFormat::Digits)
        editor->installEventFilter(new DigitsOnlyFilter(editor));
    connect(editor, &QLineEdit::textEdited, this, [this, editor, field](const QString &text) {
        if (m_showing || !m_editing)
            return;
        // Upper fields are upper-cased in place, keeping the cursor where it was. setText does not
        // emit textEdited, so this does not re-enter the handler.
        if (field.format == FieldFormat::Upper && text != text.toUpper()) {
            const int cursor = editor->cursorPosition();
            editor->setText(text.toUpper());
            editor->setCursorPosition(cursor);
        }
        // The editor's text is read back after upper-casing, so the stored value matches what the
        // editor shows.
        m_records->setValue(currentRow(), field.column, StoredValue(field.format, editor->text(), field.width));
    });
    m_editors.insert(field.column, editor);
    return editor;
}

int EntitiesRegister::currentRow() const
{
    const QModelIndex current = m_grid->currentIndex();
    // With no current index, the first record is used when there is one, and -1 when there are
    // none.
    return current.isValid() ? current.row() : (m_records->count() > 0 ? 0 : -1);
}

QColor EntitiesRegister::RowColour(int row, bool selected) const
{
    return m_rowColours->colourFor(row, selected);
}

void EntitiesRegister::Load()
{
    // A load failure is shown, and the grid is still rebuilt from whatever the records hold.
    try {
        m_records->load();
    } catch (const std::exception &failure) {
        ShowFailure(this, failure);
    }
    m_showing = true;
    m_model->removeRows(0, m_model->rowCount());
    for (int row = 0; row < m_records->count(); ++row) {
        auto *number = new QStandardItem;
        // The entity number is stored as display data rather than text.
        number->setData(m_records->entityNumber(row), Qt::DisplayRole);
        m_model->appendRow({number, new QStandardItem(m_records->value(row, QStringLiteral("NOME")).text())});
    }
    m_showing = false;
    // ShowCurrent runs even on an empty list, with currentRow() giving -1.
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
    ShowCurrent();
}

void EntitiesRegister::ShowCurrent()
{
    m_showing = true;
    const int row = currentRow();
    m_number->setText(m_records->value(row, QStringLiteral("EMPRESA")).text());
    m_name->setText(m_records->value(row, QStringLiteral("NOME")).text());
    m_cnpj->setText(m_records->value(row, QStringLiteral("CGC")).text());
    for (auto it = m_editors.cbegin(); it != m_editors.cend(); ++it) {
        const RegisterField &field = m_fields[it.key()];
        it.value()->setText(ShownText(field.format, m_records->value(row, field.column)));
    }
    // The combo is matched on the trimmed stored text; an empty value selects the empty first
    // item.
    m_crcState->setCurrentText(m_records->value(row, m_crcState->objectName()).text().trimmed());
    m_inhabitants->setText(m_records->inhabitants().text());
    for (QLineEdit *editor : findChildren<QLineEdit *>())
        editor->setCursorPosition(0); // long values show their beginning
    m_showing = false;
}

void EntitiesRegister::Browse(const QString &closeCaption)
{
    m_editing = false;
    SetFormBrowsing(this);
    m_grid->setEnabled(true);
    m_edit->setEnabled(true);
    m_confirm->setEnabled(false);
    m_close->setEnabled(true);
    m_close->setText(closeCaption);
}

void EntitiesRegister::Edit()
{
    if (m_records->count() == 0)
        return; // no entity: nothing to edit, and nothing is ever inserted here
    SetFormEditing(this);
    m_editing = true;
    m_grid->setEnabled(false);
    m_close->setEnabled(true);
    m_close->setText(QStringLiteral("Cancelar"));
    m_tabs->setCurrentIndex(0);
    // Editing always opens on the first tab, with focus on the CNPJ editor.
    m_cnpj->setFocus();
    m_confirm->setEnabled(true);
    m_edit->setEnabled(false);
}

void EntitiesRegister::Confirm()
{
    if (!m_editing)
        return;
    // The row is taken before saving, so the same grid row can be made current again once browsing
    // returns.
    const int row = currentRow();
    SaveOutcome outcome;
    try {
        // If save throws, the failure is shown and the window stays in edit mode.
        outcome = m_records->save(LockCheckFor(m_dm.configuration()));
    } catch (const std::exception &failure) {
        ShowFailure(this, failure);
        return;
    }
    if (!outcome.saved) {
        // Still editing, every edit pending: a second "Confirmar" sends them all.
        ShowTranslatedError(this, outcome.translated);
        Messages::current().show(this, SaveFailed());
        return;
    }
    Browse(QStringLiteral("Fechar"));
    if (row >= 0 && row < m_model->rowCount())
        m_grid->setCurrentIndex(m_model->index(row, 0));
    ShowCurrent();
}

void EntitiesRegister::CloseOrCancel()
{
    if (!m_editing) {
        // Inside an MDI frame the frame is closed; otherwise the widget closes itself.
        if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
            frame->close();
        else
            close();
        return;
    }
    // Drops the unconfirmed edits from the records; ShowCurrent then redisplays the record's
    // values.
    m_records->cancel();
    Browse(QStringLiteral("Fechar"));
    ShowCurrent();
}

bool EntitiesRegister::eventFilter(QObject *watched, QEvent *event)
{
    // Only Cpf editors carry this filter, so watched is a QLineEdit here. The check runs only
    // while editing.
    if (event->type() == QEvent::FocusOut && m_editing)
        CheckCpf(static_cast<QLineEdit *>(watched));
    return QWidget::eventFilter(watched, event);
}

void EntitiesRegister::CheckCpf(QLineEdit *editor)
{
    const std::optional<UserMessage> problem = EntityCpfProblem(editor->objectName(), editor->text());
    if (!problem)
        return;
    Messages::current().show(this, *problem);
    // The value stays (saving is not blocked); the focus goes back to the field.
    QTimer::singleShot(0, editor, [editor] { editor->setFocus(); });
}

} // namespace sicom
