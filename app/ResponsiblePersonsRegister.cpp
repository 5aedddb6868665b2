/*
 * Maintains the responsible persons register in a dialog with a record tab of editors, one per
 * column, and a list tab of found persons, plus a row of action buttons. Each editor writes what
 * is typed into the ResponsiblePersonRecord through Store. Store writes only while the record is
 * editing and never while ShowRecord is copying the record into the editors. The list holds each
 * person's entity and code, and opening, navigating, editing and deleting all reach the record
 * through OpenListRow, which opens it by those two keys. Browse and StartEditing switch the
 * controls between modes; Confirm validates and then saves, and a successful save or delete
 * reloads the list.
 */
#include "app/ResponsiblePersonsRegister.h"

#include "app/DataModule.h"
#include "app/Messages.h"
#include "app/RegisterForms.h"
#include "data/Helpers.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace sicom {
namespace {

// These are the list's row colours: odd records, even records, then the selected row.
const QColor kOddRecord{218, 218, 197};
const QColor kEvenRecord{249, 249, 247};
const QColor kSelected{255, 182, 108};
// A date editor shows its lowest date as empty: the column is null.
const QDate kNoDate{1899, 12, 30};

const RegisterField &FieldOf(const QString &column)
{
    // The search is a linear, exact-case match. An unknown column gets a default-constructed
    // static field, so callers see its default width and format.
    for (const RegisterField &field : ResponsiblePersonFields()) {
        if (field.column == column)
            return field;
    }
    static const RegisterField none;
    return none;
}

UserMessage OpenFailed()
{
    return UserMessage{QStringLiteral("Erro ao Abrir o Registro!"), QStringLiteral("Erro"), MessageIcon::Error};
}

QPushButton *Button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Without auto-default, Enter in the dialog never presses this button.
    button->setAutoDefault(false);
    return button;
}

} // namespace

ResponsiblePersonsRegister::ResponsiblePersonsRegister(DataModule &dm, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_pickEntity([&dm](QWidget *owner) { return PickEntity(owner, dm); })
{
    setObjectName(QStringLiteral("FrmCadResponsavel"));
    setWindowTitle(QStringLiteral("Cadastro de Responsáveis"));
    resize(900, 620);

    auto *layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl"));
    m_tabs->addTab(BuildRecordTab(), QStringLiteral(" Cadastro "));
    m_tabs->addTab(BuildListTab(), QStringLiteral(" Visualizar "));
    layout->addWidget(m_tabs, 1);

    auto *buttons = new QHBoxLayout;
    // The object names matter: SetFormBrowsing and SetFormEditing enable BTNOK and BTNCANCEL only
    // while editing and every other push button only while browsing.
    const QList<QPair<QString, QString>> captions = {
        {"BtnInserir", "&Inserir"}, {"BtnAlterar", "&Alterar"}, {"BtnExcluir", "&Excluir"},
        {"BtnPrimeiro", "|<"},      {"BtnAnterior", "<"},       {"BtnProximo", ">"},
        {"BtnUltimo", ">|"},        {"BTNOK", "&Ok"},           {"BTNCANCEL", "&Cancelar"},
        {"BtnVoltar", "&Voltar"}};
    QHash<QString, QPushButton *> byName;
    for (const auto &[name, caption] : captions) {
        QPushButton *button = Button(name, caption, this);
        byName.insert(name, button);
        buttons->addWidget(button);
    }
    // Every name looked up here appears in captions, so operator[] finds an existing button rather
    // than inserting a null one.
    byName["BtnPrimeiro"]->setToolTip(QStringLiteral("Primeiro"));
    byName["BtnAnterior"]->setToolTip(QStringLiteral("Anterior"));
    byName["BtnProximo"]->setToolTip(QStringLiteral("Próximo"));
    byName["BtnUltimo"]->setToolTip(QStringLiteral("Último"));
    layout->addLayout(buttons);
    connect(byName["BtnInserir"], &QPushButton::clicked, this, &ResponsiblePersonsRegister::Insert);
    connect(byName["BtnAlterar"], &QPushButton::clicked, this, &ResponsiblePersonsRegister::Edit);
    connect(byName["BtnExcluir"], &QPushButton::clicked, this, &ResponsiblePersonsRegister::Delete);
    connect(byName["BtnPrimeiro"], &QPushButton::clicked, this, [this] { Navigate(Move::First); });
    connect(byName["BtnAnterior"], &QPushButton::clicked, this, [this] { Navigate(Move::Previous); });
    connect(byName["BtnProximo"], &QPushButton::clicked, this, [this] { Navigate(Move::Next); });
    connect(byName["BtnUltimo"], &QPushButton::clicked, this, [this] { Navigate(Move::Last); });
    connect(byName["BTNOK"], &QPushButton::clicked, this, &ResponsiblePersonsRegister::Confirm);
    connect(byName["BTNCANCEL"], &QPushButton::clicked, this, &ResponsiblePersonsRegister::Cancel);
    connect(byName["BtnVoltar"], &QPushButton::clicked, this, &QDialog::close);

    FocusNavigation::installOn(this);
    // Enter in the search box has to reach returnPressed to run Search, so the FocusNavigation
    // filter found among the dialog's children is removed from that box.
    m_searchText->removeEventFilter(this->findChild<FocusNavigation *>());

    m_record = std::make_unique<ResponsiblePersonRecord>(m_dm.Conexao());
    m_tabs->setCurrentIndex(0);
    // Persons are filled from the entities before the first LoadList, so any newly filled person
    // appears in the list. A failure is shown, but the window still opens.
    const AutoFillOutcome filling = FillResponsiblePersonsFromEntities(m_dm.Conexao());
    if (!filling.failure.isEmpty())
        Messages::current().show(this, AutoFillFailureMessage(filling.failure));
    LoadList();
    // The window starts on the record tab in browsing mode with no record open.
    Browse();
}

ResponsiblePersonsRegister::~ResponsiblePersonsRegister() = default;

// ---------------------------------------------------------------- building

QLineEdit *ResponsiblePersonsRegister::AddLineEditor(const QString &column, int typedLength)
{
    const RegisterField &field = FieldOf(column);
    auto *editor = new QLineEdit(this);
    editor->setObjectName(column);
    // A positive typedLength overrides the column width: RG takes up to 11 characters and CEP up
    // to 9, whatever their field width.
    editor->setMaxLength(typedLength > 0 ? typedLength : field.width);
    // The field is captured by value, so the lambda holds its own copy of the field's format,
    // width and column.
    connect(editor, &QLineEdit::textEdited, this, [this, editor, field](const QString &text) {
        QString shown = text;
        // textEdited fires only when the user types, not on setText. Re-casing here therefore
        // never loops, and ShowRecord's setText never reaches Store through this signal.
        if (field.format == FieldFormat::Upper)
            shown = text.toUpper();
        else if (field.format == FieldFormat::Lower)
            shown = text.toLower();
        if (shown != text) {
            // setText moves the cursor to the end, so the position is saved and restored to keep
            // typing in the middle of the text.
            const int cursor = editor->cursorPosition();
            editor->setText(shown);
            editor->setCursorPosition(cursor);
        }
        // StoredValue turns the shown text into the stored value according to the field's format
        // and width.
        Store(field.column, StoredValue(field.format, shown, field.width));
    });
    m_editors.insert(column, editor);
    return editor;
}

QComboBox *ResponsiblePersonsRegister::AddList(const QString &column, const QStringList &items)
{
    const RegisterField &field = FieldOf(column);
    auto *list = new QComboBox(this);
    list->setObjectName(column);
    // Typed text is accepted but never added to the items. The leading empty item lets the field
    // be left blank.
    list->setEditable(true);
    list->setInsertPolicy(QComboBox::NoInsert);
    list->addItem(QString());
    list->addItems(items);
    list->lineEdit()->setMaxLength(field.width);
    // currentTextChanged also fires on programmatic changes; Store's m_showing guard keeps
    // ShowRecord's changes out of the record.
    connect(list, &QComboBox::currentTextChanged, this, [this, list, field](const QString &text) {
        const QString upper = text.toUpper();
        // Typing "a" sets "A", which fires this signal again with "A", and that call stores the
        // value; returning here keeps the lowercase text from being stored.
        if (upper != text) {
            list->setEditText(upper);
            return; // stored by the change that follows
        }
        Store(field.column, StoredValue(field.format, upper, field.width));
        // A change of office or provision re-evaluates whether the CRC editors are usable.
        if (field.column == u"TIPO_RELAT" || field.column == u"PROVIMENTO")
            UpdateCrcEditors();
    });
    m_editors.insert(column, list);
    return list;
}

QDateEdit *ResponsiblePersonsRegister::AddDateEditor(const QString &column)
{
    auto *editor = new QDateEdit(this);
    editor->setObjectName(column);
    editor->setCalendarPopup(true);
    editor->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // The special value text appears only at the minimum date, so setting kNoDate shows a blank
    // editor.
    editor->setMinimumDate(kNoDate);
    editor->setSpecialValueText(QStringLiteral(" "));
    editor->setDate(kNoDate);
    connect(editor, &QDateEdit::dateChanged, this, [this, column](const QDate &date) {
        // Stepping the date back to the minimum stores null, and any other date is stored as
        // itself.
        Store(column, date == kNoDate ? Value::null() : Value(date));
    });
    m_editors.insert(column, editor);
    return editor;
}

QWidget *ResponsiblePersonsRegister::BuildRecordTab()
{
    auto *page = new QWidget(this);
    auto *grid = new QGridLayout(page);
    int line = 0;
    // A row of label/editor pairs; each pair spans `span` of the grid's columns.
    const auto addLine = [&](const QList<QPair<QString, QWidget *>> &pairs) {
        int column = 0;
        for (const auto &[label, editor] : pairs) {
            auto *caption = new QLabel(label, page);
            caption->setBuddy(editor);
            grid->addWidget(caption, line, column++);
            // The grid has 6 columns. One pair puts its label in column 0 and its editor across
            // 1-5; two pairs take 0, 1-2, 3 and 4-5; three pairs take one column each.
            const int span = pairs.size() == 1 ? 5 : (pairs.size() == 2 ? 2 : 1);
            grid->addWidget(editor, line, column, 1, span);
            column += span;
        }
        ++line;
    };

    m_entity = AddLineEditor(QStringLiteral("EMPRESA"));
    // The validator allows up to 9 digits, and an empty field is also accepted.
    m_entity->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), m_entity));
    m_entityName = new QLabel(page);
    m_entityName->setObjectName(QStringLiteral("LblNomeEmpresa"));
    m_entitySearch = new QToolButton(page);
    m_entitySearch->setObjectName(QStringLiteral("BtnPesquisaEmpresa"));
    m_entitySearch->setText(QStringLiteral("..."));
    m_entitySearch->setToolTip(QStringLiteral("Pesquisar Entidade"));
    // The search button starts disabled; SetFormEditing enables tool buttons when editing begins.
    m_entitySearch->setEnabled(false);
    auto *entityBox = new QWidget(page);
    auto *entityLayout = new QHBoxLayout(entityBox);
    entityLayout->setContentsMargins(0, 0, 0, 0);
    entityLayout->addWidget(m_entity);
    entityLayout->addWidget(m_entitySearch);
    entityLayout->addWidget(m_entityName, 1);
    m_entity->setMaximumWidth(90);
    // editingFinished fires on Enter or when the field loses focus; EntityFieldLeft then checks
    // the typed code.
    connect(m_entity, &QLineEdit::editingFinished, this, &ResponsiblePersonsRegister::EntityFieldLeft);
    connect(m_entitySearch, &QToolButton::clicked, this, &ResponsiblePersonsRegister::PickEntityForField);

    m_code = new QLineEdit(page);
    m_code->setObjectName(QStringLiteral("CODIGO"));
    m_code->setProperty("formMode", false); // never typed
    m_code->setEnabled(false);

    m_office = AddList(QStringLiteral("TIPO_RELAT"), ResponsibleOffices());
    m_provision = AddList(QStringLiteral("PROVIMENTO"), ProvisionKinds());
    m_crc = AddLineEditor(QStringLiteral("CRC"));
    // This combo box is built outside AddList: it is not editable, gets no upper-casing, and
    // stores a value two characters wide.
    m_crcState = new QComboBox(this);
    m_crcState->setObjectName(QStringLiteral("UF_CRC"));
    m_crcState->addItem(QString());
    m_crcState->addItems(StateAbbreviations());
    connect(m_crcState, &QComboBox::currentTextChanged, this,
            [this](const QString &text) { Store(QStringLiteral("UF_CRC"), StoredValue(FieldFormat::StateList, text, 2)); });
    m_editors.insert(QStringLiteral("UF_CRC"), m_crcState);

    addLine({{QStringLiteral("Entidade:"), entityBox}, {QStringLiteral("Código:"), m_code}});
    addLine({{QStringLiteral("Nome do Responsável:"), AddLineEditor(QStringLiteral("NOME"))}});
    addLine({{QStringLiteral("Cargo do Responsável:"), AddLineEditor(QStringLiteral("CARGO"))}});
    addLine({{QStringLiteral("Tipo de Cargo:"), m_office}, {QStringLiteral("Tipo de Cargo:"), m_provision}});
    addLine({{QStringLiteral("CPF:"), AddLineEditor(QStringLiteral("CPF"))},
             {QStringLiteral("RG:"), AddLineEditor(QStringLiteral("RG"), 11)},
             // The column holds 10 characters: no more can be typed.
             {QStringLiteral("Órgão Exped.:"), AddLineEditor(QStringLiteral("ORGAO_EXP"))}});
    addLine({{QStringLiteral("Endereço:"), AddLineEditor(QStringLiteral("ENDERECO"))},
             {QStringLiteral("Numero:"), AddLineEditor(QStringLiteral("NUMERO"))}});
    addLine({{QStringLiteral("Complemento:"), AddLineEditor(QStringLiteral("COMPLEMENTO"))},
             {QStringLiteral("Bairro:"), AddLineEditor(QStringLiteral("BAIRRO"))}});
    addLine({{QStringLiteral("Cidade:"), AddLineEditor(QStringLiteral("MUNICIPIO"))},
             {QStringLiteral("Estado:"), AddLineEditor(QStringLiteral("ESTADO"))},
             {QStringLiteral("Cep:"), AddLineEditor(QStringLiteral("CEP"), 9)}});
    addLine({{QStringLiteral("DDD:"), AddLineEditor(QStringLiteral("DDDFONE"))},
             {QStringLiteral("Telefone:"), AddLineEditor(QStringLiteral("FONE"))},
             {QStringLiteral("Filiação:"), AddLineEditor(QStringLiteral("FILIACAO"))}});
    addLine({{QStringLiteral("Inicio do Mandato:"), AddDateEditor(QStringLiteral("DATA_INICIO"))},
             {QStringLiteral("Fim do Mandato:"), AddDateEditor(QStringLiteral("DATA_FIM"))}});
    addLine({{QStringLiteral("E-Mail:"), AddLineEditor(QStringLiteral("EMAIL"))},
             {QStringLiteral("Nº da Matricula:"), AddLineEditor(QStringLiteral("MATRICULA"))}});
    addLine({{QStringLiteral("CRC/OAB"), m_crc}, {QStringLiteral("UF CRC/OAB"), m_crcState}});
    // Long captions: the label on its own line, the editor below it across the tab.
    const auto addWide = [&](const QString &label, QWidget *editor) {
        auto *caption = new QLabel(label, page);
        caption->setBuddy(editor);
        grid->addWidget(caption, line++, 0, 1, 6);
        grid->addWidget(editor, line++, 0, 1, 6);
    };
    addWide(QStringLiteral("Razão Social da Empresa Terceirizada (Cont. e S. Juridico):"),
            AddLineEditor(QStringLiteral("RAZAO_EMPRESA_TERC")));
    addWide(QStringLiteral("CNPJ da Empresa Terceirizada: (Cont. Jur.)"), AddLineEditor(QStringLiteral("CNPJ_EMPRESA_TERC")));
    // Stretching the row after the last line pushes the lines to the top. Columns 1, 3 and 5, the
    // editor columns, share the spare width.
    grid->setRowStretch(line, 1);
    for (int column : {1, 3, 5})
        grid->setColumnStretch(column, 1);

    // The CPF is shown with its punctuation once the field is left.
    auto *cpf = static_cast<QLineEdit *>(m_editors[QStringLiteral("CPF")]);
    connect(cpf, &QLineEdit::editingFinished, this, [this, cpf] {
        // The CPF is formatted only while editing, only with exactly 11 digits, and only when the
        // text is at most 14 characters after RemoveSpaces; 11 digits with three punctuation marks
        // make 14.
        if (!isEditing() || OnlyDigits(cpf->text()).size() != 11 || RemoveSpaces(cpf->text()).size() > 14)
            return;
        cpf->setText(FormatDocumentNumber(OnlyDigits(cpf->text())));
        // setText does not fire textEdited, so the formatted text is stored explicitly, as a plain
        // Value rather than through StoredValue.
        Store(QStringLiteral("CPF"), Value(cpf->text()));
    });
    return page;
}

QWidget *ResponsiblePersonsRegister::BuildListTab()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *searchLine = new QHBoxLayout;
    m_byCode = new QRadioButton(QStringLiteral("&Código"), page);
    m_byCode->setObjectName(QStringLiteral("RbCodigo"));
    m_byName = new QRadioButton(QStringLiteral("&Descrição"), page);
    m_byName->setObjectName(QStringLiteral("RbDescricao"));
    m_byName->setChecked(true);
    m_searchText = new QLineEdit(page);
    m_searchText->setObjectName(QStringLiteral("EdPesquisa"));
    m_searchText->setProperty("formMode", false); // the search works while browsing
    auto *search = Button(QStringLiteral("BtnPesquisar"), QStringLiteral("Pesquisar"), page);
    searchLine->addWidget(m_byCode);
    searchLine->addWidget(m_byName);
    searchLine->addWidget(m_searchText, 1);
    searchLine->addWidget(search);
    layout->addLayout(searchLine);
    connect(search, &QPushButton::clicked, this, &ResponsiblePersonsRegister::Search);
    // returnPressed reaches this slot only because the navigation filter was taken off the search
    // box.
    connect(m_searchText, &QLineEdit::returnPressed, this, &ResponsiblePersonsRegister::Search);

    auto *hint = new QLabel(QStringLiteral("Clique no título da coluna para ordenar"), page);
    layout->addWidget(hint);
    m_list = new QTableView(page);
    m_list->setObjectName(QStringLiteral("DBGridLista"));
    // The five columns are entity, code, CPF, name and office. OpenListRow and Navigate read the
    // keys from columns 0 and 1.
    m_listModel = new QStandardItemModel(0, 5, m_list);
    m_listModel->setHorizontalHeaderLabels({QStringLiteral("EMP."), QStringLiteral("COD."), QStringLiteral("CPF"),
                                            QStringLiteral("NOME"), QStringLiteral("TIPO DE CARGO")});
    m_list->setModel(m_listModel);
    m_rowColours = new StripedRowDelegate(kOddRecord, kEvenRecord, kSelected, m_list);
    m_list->setItemDelegate(m_rowColours);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->horizontalHeader()->setSortIndicatorShown(true);
    m_list->horizontalHeader()->setSectionsClickable(true);
    // First click on a title sorts ascending, the next on it descending. The order is
    // kept here: a mouse click has already flipped the header's indicator by now.
    connect(m_list->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // Clicks on an empty list are ignored, so no indicator is shown.
        if (m_listModel->rowCount() == 0)
            return;
        QHeaderView *header = m_list->horizontalHeader();
        // sortedColumn holds column + 1, so 0 means unsorted, the state LoadList resets to.
        // Clicking column 3 stores 4 and sorts ascending; a second click on it sorts descending,
        // and a third sorts ascending again.
        const bool again = m_list->property("sortedColumn").toInt() == column + 1;
        const bool wasAscending = m_list->property("sortedDescending").toBool() == false;
        const Qt::SortOrder order = again && wasAscending ? Qt::DescendingOrder : Qt::AscendingOrder;
        m_list->setProperty("sortedColumn", column + 1);
        m_list->setProperty("sortedDescending", order == Qt::DescendingOrder);
        header->setSortIndicator(column, order);
        m_listModel->sort(column, order);
        // After each sort the first row becomes the current one.
        m_list->setCurrentIndex(m_listModel->index(0, 0));
    });
    connect(m_list, &QTableView::doubleClicked, this, [this](const QModelIndex &index) { OpenListRow(index.row()); });
    layout->addWidget(m_list, 1);
    m_count = new QLabel(page);
    m_count->setObjectName(QStringLiteral("LblRegistros"));
    layout->addWidget(m_count);
    return page;
}

// ---------------------------------------------------------------- list

int ResponsiblePersonsRegister::listCount() const
{
    return m_listModel->rowCount();
}

QColor ResponsiblePersonsRegister::RowColour(int row, bool selected) const
{
    return m_rowColours->colourFor(row, selected);
}

void ResponsiblePersonsRegister::LoadList(PersonSearch search, const QString &text)
{
    ResponsiblePersonList list;
    try {
        // A failed fetch, thrown or reported as a problem, leaves the previous rows in place.
        list = ListResponsiblePersons(m_dm.Conexao(), search, text);
    } catch (const std::exception &failure) {
        ShowFailure(this, failure);
        return;
    }
    if (list.problem) {
        Messages::current().show(this, *list.problem);
        return;
    }
    // Old rows are removed only after the fetch has succeeded.
    m_listModel->removeRows(0, m_listModel->rowCount());
    for (const ResponsiblePersonRow &row : list.rows) {
        auto *entity = new QStandardItem;
        entity->setData(row.EMPRESA, Qt::DisplayRole);
        auto *code = new QStandardItem;
        code->setData(row.CODIGO, Qt::DisplayRole);
        m_listModel->appendRow({entity, code, new QStandardItem(row.CPF), new QStandardItem(row.NOME),
                                new QStandardItem(row.TIPO_RELAT)});
    }
    // The sort state is reset and an indicator of -1 hides the arrow, because the rows are back in
    // fetch order.
    m_list->setProperty("sortedColumn", 0);
    m_list->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    if (m_listModel->rowCount() > 0)
        m_list->setCurrentIndex(m_listModel->index(0, 0));
    m_count->setText(QStringLiteral(".: %1 Registros encontrados.").arg(m_listModel->rowCount()));
}

void ResponsiblePersonsRegister::Search()
{
    // The radio buttons choose the search kind, and name is checked by default.
    LoadList(m_byCode->isChecked() ? PersonSearch::ByCode : PersonSearch::ByName, m_searchText->text());
}

void ResponsiblePersonsRegister::OpenListRow(int row)
{
    // Out-of-range rows are ignored.
    if (row < 0 || row >= m_listModel->rowCount())
        return;
    // The keys come from the cells rather than the row position, so they stay right after any
    // sort.
    const qint64 empresa = m_listModel->index(row, 0).data().toLongLong();
    const qint64 codigo = m_listModel->index(row, 1).data().toLongLong();
    try {
        // A false result and an exception both show the same message, and the screen is left
        // unchanged.
        if (!m_record->open(empresa, codigo)) {
            Messages::current().show(this, OpenFailed());
            return;
        }
    } catch (const std::exception &) {
        Messages::current().show(this, OpenFailed());
        return;
    }
    // On success the row becomes current, the record tab is shown in browsing mode, and the entity
    // name is looked up.
    m_list->setCurrentIndex(m_listModel->index(row, 0));
    m_tabs->setCurrentIndex(0);
    Browse();
    ShowRecord();
    ShowEntityName(m_entity->text());
}

bool ResponsiblePersonsRegister::OpenSelectedIfListShown()
{
    // A row is opened only while the list tab is shown; on the record tab the record already open
    // stays. A false result stops Edit and Delete.
    if (m_tabs->currentIndex() == 1 && m_list->currentIndex().isValid())
        OpenListRow(m_list->currentIndex().row());
    return m_record->isOpen();
}

void ResponsiblePersonsRegister::Navigate(Move move)
{
    // An empty list is reloaded once, with the default search, before moving.
    if (m_listModel->rowCount() == 0)
        LoadList();
    const int rows = m_listModel->rowCount();
    if (rows == 0)
        return;
    // The starting row is the list's current row, or 0. When a record is open, the first row whose
    // code matches it replaces that.
    int row = m_list->currentIndex().isValid() ? m_list->currentIndex().row() : 0;
    if (m_record->isOpen()) {
        const qint64 code = m_record->value(QStringLiteral("CODIGO")).toInt();
        for (int i = 0; i < rows; ++i) {
            if (m_listModel->index(i, 1).data().toLongLong() == code) {
                row = i;
                break;
            }
        }
    }
    switch (move) {
    case Move::First: row = 0; break;
    // Moves are clamped: with 5 rows, Next from row 4 stays on 4 and Previous from row 0 stays on
    // 0.
    case Move::Previous: row = std::max(row - 1, 0); break;
    case Move::Next: row = std::min(row + 1, rows - 1); break;
    case Move::Last: row = rows - 1; break;
    }
    // OpenListRow always shows the record tab, so the tab that was shown is restored afterwards.
    const int shownTab = m_tabs->currentIndex();
    OpenListRow(row);
    m_tabs->setCurrentIndex(shownTab);
}

// ---------------------------------------------------------------- record

void ResponsiblePersonsRegister::Store(const QString &column, const Value &value)
{
    // Values reach the record only from user changes made while editing.
    if (!m_showing && m_record->isEditing())
        m_record->setValue(column, value);
}

void ResponsiblePersonsRegister::ShowRecord()
{
    // While this flag is set, signals fired by setText, setCurrentText and setDate go through
    // Store without writing to the record.
    m_showing = true;
    for (auto it = m_editors.cbegin(); it != m_editors.cend(); ++it) {
        const Value value = m_record->value(it.key());
        if (auto *line = qobject_cast<QLineEdit *>(it.value())) {
            line->setText(value.text());
            line->setCursorPosition(0); // long values show their beginning
        }
        else if (auto *list = qobject_cast<QComboBox *>(it.value()))
            list->setCurrentText(value.text().trimmed());
        else if (auto *date = qobject_cast<QDateEdit *>(it.value()))
            date->setDate(value.isNull() ? kNoDate : value.toDate());
    }
    const Value code = m_record->value(QStringLiteral("CODIGO"));
    // With no record open, the code field is blank.
    m_code->setText(m_record->isOpen() ? code.text() : QString());
    // A new record shows the next code, or a blank code if that query fails.
    if (m_record->isNew()) {
        try {
            m_code->setText(QString::number(m_record->NextCode()));
        } catch (const DatabaseError &) {
            m_code->clear();
        }
    }
    m_showing = false;
}

void ResponsiblePersonsRegister::Browse()
{
    SetFormBrowsing(this);
    // The code is never typed, so it stays disabled in both modes.
    m_code->setEnabled(false);
}

void ResponsiblePersonsRegister::StartEditing()
{
    SetFormEditing(this);
    m_code->setEnabled(false);
    // After SetFormEditing, the CRC editors are narrowed to what the chosen office allows.
    UpdateCrcEditors();
}

void ResponsiblePersonsRegister::UpdateCrcEditors()
{
    // While browsing, SetFormBrowsing has already disabled these editors.
    if (!isEditing())
        return;
    // Only the accountant office enables the CRC number and its state.
    const bool accountant = m_office->currentText().trimmed() == kAccountantOffice;
    m_crc->setEnabled(accountant);
    m_crcState->setEnabled(accountant);
}

void ResponsiblePersonsRegister::Insert()
{
    m_tabs->setCurrentIndex(0);
    m_record->beginInsert();
    // The record tab shows the blank new record with its next code.
    ShowRecord();
    m_entityName->clear();
    StartEditing();
    m_entity->setFocus();
}

void ResponsiblePersonsRegister::Edit()
{
    // Editing needs an open record, taken from the list's selection when the list tab is shown.
    if (!OpenSelectedIfListShown())
        return;
    ShowEntityName(m_entity->text());
    m_record->beginEdit();
    m_tabs->setCurrentIndex(0);
    StartEditing();
    m_editors[QStringLiteral("NOME")]->setFocus();
}

void ResponsiblePersonsRegister::Confirm()
{
    // Confirm does nothing unless the record is being edited.
    if (!isEditing())
        return;
    std::optional<PersonProblem> problem;
    try {
        problem = m_record->validate();
    } catch (const std::exception &failure) {
        ShowFailure(this, failure);
        return;
    }
    if (problem) {
        // A validation problem is shown and the focus goes to the offending column's editor, if it
        // has one; the record stays in editing.
        Messages::current().show(this, problem->message);
        if (QWidget *editor = m_editors.value(problem->column))
            editor->setFocus();
        return;
    }
    SaveOutcome outcome;
    try {
        outcome = m_record->save(LockCheckFor(m_dm.configuration()));
    } catch (const std::exception &failure) {
        ShowFailure(this, failure);
        return;
    }
    if (!outcome.saved) {
        // Still editing with every typed value: "Ok" again sends them all.
        ShowTranslatedError(this, outcome.translated);
        // The translated error is shown first, then the general save failure with the database's
        // message.
        Messages::current().show(this, PersonSaveFailureMessage(outcome.databaseMessage));
        return;
    }
    // Switching to browsing before the reload and refresh shows the saved record in the updated
    // list.
    Browse();
    LoadList();
    ShowRecord();
}

void ResponsiblePersonsRegister::Cancel()
{
    // Cancelling drops the pending values, so ShowRecord shows the record as it was.
    m_record->cancel();
    Browse();
    ShowRecord();
    m_entityName->clear();
}

void ResponsiblePersonsRegister::Delete()
{
    // Deleting needs an open record, and no confirmation is asked here.
    if (!OpenSelectedIfListShown())
        return;
    SaveOutcome outcome;
    try {
        outcome = m_record->remove(LockCheckFor(m_dm.configuration()));
    } catch (const std::exception &failure) {
        ShowFailure(this, failure);
        return;
    }
    if (!outcome.saved) {
        ShowTranslatedError(this, outcome.translated);
        Messages::current().show(this, PersonDeleteFailureMessage(outcome.databaseMessage));
        return;
    }
    // After a delete the list is reloaded without the person and the screen is refreshed from the
    // record.
    m_entityName->clear();
    Messages::current().show(this, PersonDeletedMessage());
    Browse();
    LoadList();
    ShowRecord();
}

void ResponsiblePersonsRegister::reject()
{
    // Esc closes the window while browsing; while editing it would lose the
    // typed person, so only "&Cancelar" leaves editing.
    if (!isEditing())
        QDialog::reject();
}

// ---------------------------------------------------------------- entity field

void ResponsiblePersonsRegister::ShowEntityName(const QString &typed)
{
    std::optional<QString> name;
    try {
        name = EntityName(m_dm.Conexao(), typed);
    } catch (const DatabaseError &) {
    }
    // A database failure counts as not found, so the label is cleared.
    m_entityName->setText(name.value_or(QString()));
}

void ResponsiblePersonsRegister::EntityFieldLeft()
{
    // Nothing is done while browsing or when the field is blank.
    if (!isEditing() || IsBlank(m_entity->text()))
        return;
    std::optional<QString> name;
    try {
        name = EntityName(m_dm.Conexao(), m_entity->text());
    } catch (const DatabaseError &) {
    }
    // A code that names no entity opens the picker so one can be chosen.
    if (name)
        m_entityName->setText(*name);
    else
        PickEntityForField();
}

void ResponsiblePersonsRegister::PickEntityForField()
{
    const EntityChoice choice = m_pickEntity(this);
    // A cancelled pick leaves the field as typed.
    if (!choice.confirmed)
        return;
    m_entity->setText(QString::number(choice.EMPRESA));
    // setText does not fire textEdited, so the chosen entity is stored explicitly.
    Store(QStringLiteral("EMPRESA"), Value(choice.EMPRESA));
    m_entityName->setText(choice.NOME);
    // The focus returns to the field only when it is enabled.
    if (m_entity->isEnabled())
        m_entity->setFocus();
}

} // namespace sicom
