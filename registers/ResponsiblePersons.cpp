/*
 * Keeps the RESPONSAVEIS register: listing and searching people, a one-time filling that turns the
 * office holders named in TABEMPRESA into people, and a record that shows, edits, saves and
 * deletes one person. The record holds the row as read in m_stored and the user's edits in a
 * PendingChanges, and value() reads a pending edit before the stored value. Edits are accepted
 * only after beginInsert or beginEdit. save validates, then hands the pending changes to
 * SavePendingChanges with a preparation that numbers a new person inside the transaction, and on
 * success reopens the row by its saved key. Deletion goes through the same save path with its own
 * single change.
 */
#include "registers/ResponsiblePersons.h"

#include "data/Helpers.h"
#include "registers/Cpf.h"

#include <stdexcept>

namespace sicom {
namespace {

const QString kTable = QStringLiteral("RESPONSAVEIS");
const QString kEmpresa = QStringLiteral("EMPRESA");
const QString kCodigo = QStringLiteral("CODIGO");

// Every editable field is built here from its column, width and format, with the last member left
// empty.
RegisterField Editable(const char *column, int width, FieldFormat format = FieldFormat::Text)
{
    return RegisterField{QString::fromLatin1(column), width, format, {}};
}

// Matches case-insensitively, so "nome" finds NOME. Columns missing from ResponsiblePersonFields,
// such as CODIGO, give null, and setValue then refuses them. The pointer stays valid because the
// list is a function-local static.
const RegisterField *FindField(const QString &column)
{
    for (const RegisterField &field : ResponsiblePersonFields()) {
        if (field.column.compare(column, Qt::CaseInsensitive) == 0)
            return &field;
    }
    return nullptr;
}

// A text for a column: blank is null, longer texts are cut to the column.
Value Text(const QString &text, int width)
{
    return IsBlank(text) ? Value::null() : Value(text.left(width));
}

// Accepts only digits after trimming, so " -1", "1 2" and "" give nothing. More than 18 digits is
// refused so toLongLong cannot overflow: 999999999999999999 is below the qint64 maximum of about
// 9.22e18.
std::optional<qint64> WholeNumber(const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty() || text.size() > 18 || OnlyDigits(text) != text)
        return std::nullopt;
    return text.toLongLong();
}

// Read inside the caller's transaction, so a save numbering a new person sees the maximum as that
// transaction sees it. When the cursor yields no row the highest is 0.
qint64 HighestCode(Transaction &transaction)
{
    Cursor row = transaction.query(QStringLiteral("SELECT MAX(CODIGO) FROM RESPONSAVEIS"));
    const qint64 highest = row.next() ? row.value(0).toInt() : 0;
    row.close();
    return highest;
}

UserMessage Notice(const QString &text)
{
    return UserMessage{text, QStringLiteral("Atenção"), MessageIcon::Information};
}

// An office of TABEMPRESA that the first filling turns into a person.
struct Office {
    const char *suffix;      // of the source columns: NOME_CONT, CPF_CONT...
    const char *office;      // TIPO_RELAT written
    const char *position;    // the column CARGO comes from
    const char *term;        // INIMANDATO_<term>, FIMMANDATO_<term>
};

// The order here is the order in which one entity's office holders are numbered by the filling.
// Only these six offices are filled; CONTROLE INTERNO and SETOR JURIDICO of ResponsibleOffices
// never come from it.
const Office kOffices[] = {
    {"CONT", "CONTADOR", "CARGO_CONTADOR", "CONTADOR"},
    {"TESOU", "TESOUREIRO", "CARGO_TESOU", "TESOUREIRO"},
    {"ORDENA", "ORDENADOR", "CARGO_ORDENA", "ORDENADOR"},
    {"FINAN", "FINANÇAS", "CARGO_FINAN", "FINANCAS"},
    {"AUTORID", "AUTORIDADE", "CARGO_AUTORID", "AUTORIDADE"},
    {"GESTOR", "GESTOR", "CARGO_GESTOR", "GESTOR"},
};

// The person the filling writes for one office of one entity.
RowChange PersonFromOffice(const Cursor &entity, const Office &office, qint64 code)
{
    // Source columns are prefix plus "_" plus suffix, so prefix NOME with suffix CONT reads
    // NOME_CONT.
    const QString suffix = QStringLiteral("_") + QString::fromLatin1(office.suffix);
    const auto source = [&](const char *prefix) { return entity.value(QString::fromLatin1(prefix) + suffix).text(); };
    // One masked phone feeds both DDDFONE and FONE: "(34) 3671-1234" has digits 3436711234, giving
    // area 34 and number 36711234.
    const QString phone = source("FONE");
    const bool accountant = QString::fromLatin1(office.suffix) == u"CONT";
    RowChange person;
    person.kind = RowChange::Kind::Insert;
    person.table = kTable;
    // Text values are cut to their field's width. Non-text values such as codes and dates pass
    // unchanged, as do columns absent from the field list, such as CODIGO.
    const auto set = [&](const char *column, const Value &value) {
        const RegisterField *field = FindField(QString::fromLatin1(column));
        const bool text = std::holds_alternative<QString>(value.storage());
        person.setValue(QString::fromLatin1(column), text && field ? Text(value.text(), field->width) : value);
    };
    set("EMPRESA", entity.value(kEmpresa));
    set("CODIGO", Value(code));
    set("NOME", source("NOME"));
    set("CARGO", entity.value(QString::fromLatin1(office.position)));
    set("TIPO_RELAT", QString::fromUtf8(office.office));
    set("RG", source("RG"));
    set("ORGAO_EXP", source("RG_EMISSOR"));
    set("CPF", source("CPF"));
    set("ENDERECO", source("END"));
    set("NUMERO", AddressNumber(source("END")));
    set("BAIRRO", source("BAIRRO"));
    set("MUNICIPIO", source("CIDADE"));
    set("ESTADO", source("UF"));
    set("CEP", OnlyDigits(source("CEP")));   // stored without the dash, whichever way it was typed
    set("DDDFONE", PhoneAreaCode(phone));
    set("FONE", PhoneNumber(phone));
    set("FILIACAO", source("FILIACAO"));
    set("DATA_INICIO", entity.value(QStringLiteral("INIMANDATO_") + QString::fromLatin1(office.term)));
    set("DATA_FIM", entity.value(QStringLiteral("FIMMANDATO_") + QString::fromLatin1(office.term)));
    set("EMAIL", source("EMAIL"));
    // The accountant's CRC state as the entities register writes it.
    set("CRC", accountant ? entity.value(QStringLiteral("CRC_CONT")) : Value::null());
    set("UF_CRC", accountant ? entity.value(QStringLiteral("CRC_CONT_UF")) : Value::null());
    return person;
}

} // namespace

const QStringList &ResponsibleOffices()
{
    static const QStringList offices = {
        QStringLiteral("AUTORIDADE"), QStringLiteral("CONTADOR"),         QStringLiteral("FINANÇAS"),
        QStringLiteral("GESTOR"),     QStringLiteral("ORDENADOR"),        QStringLiteral("TESOUREIRO"),
        QStringLiteral("CONTROLE INTERNO"), QStringLiteral("SETOR JURIDICO")};
    return offices;
}

const QStringList &ProvisionKinds()
{
    static const QStringList kinds = {QStringLiteral("CARGO EFETIVO"), QStringLiteral("CARGO COMISSÃO"),
                                      QStringLiteral("TERC. PESSOA FISICA"), QStringLiteral("TERC. PESSOA JURIDICA")};
    return kinds;
}

const QVector<RegisterField> &ResponsiblePersonFields()
{
    // These are the only columns setValue accepts. Their widths also cut the texts the filling
    // writes.
    static const QVector<RegisterField> fields = {
        Editable("EMPRESA", 9, FieldFormat::Digits),
        Editable("NOME", 60),
        Editable("CARGO", 50),
        Editable("TIPO_RELAT", 30, FieldFormat::Upper),
        Editable("PROVIMENTO", 22, FieldFormat::Upper),
        Editable("CPF", 14),
        Editable("RG", 14),
        Editable("ORGAO_EXP", 10),
        Editable("ENDERECO", 50),
        Editable("NUMERO", 4),
        Editable("COMPLEMENTO", 50),
        Editable("BAIRRO", 30),
        Editable("MUNICIPIO", 60),
        Editable("ESTADO", 2, FieldFormat::Upper),
        Editable("CEP", 8, FieldFormat::Cep), // typed with or without its dash, kept as its eight digits
        Editable("DDDFONE", 2),
        Editable("FONE", 8),
        Editable("FILIACAO", 40),
        Editable("DATA_INICIO", 10, FieldFormat::Date),
        Editable("DATA_FIM", 10, FieldFormat::Date),
        Editable("EMAIL", 50, FieldFormat::Lower),
        Editable("MATRICULA", 30),
        Editable("CRC", 20),
        Editable("UF_CRC", 2, FieldFormat::StateList),
        Editable("RAZAO_EMPRESA_TERC", 80, FieldFormat::Lower),
        Editable("CNPJ_EMPRESA_TERC", 18),
        Editable("ATIVO", 1),
        Editable("TIPO_RESP", 30),
    };
    return fields;
}

// ---------------------------------------------------------------- list and search

ResponsiblePersonList ListResponsiblePersons(Connection &connection, PersonSearch search, const QString &text)
{
    ResponsiblePersonList list;
    QString filter;
    Params params;
    if (!IsBlank(text)) {
        if (search == PersonSearch::ByCode) {
            const std::optional<qint64> code = WholeNumber(text);
            if (!code) {
                list.problem = Notice(QStringLiteral("Informe um código numérico para pesquisar pelo Código."));
                return list;
            }
            filter = QStringLiteral(" WHERE CODIGO = ? ");
            params << Value(*code);
        } else {
            // The backslash is doubled first so the escapes added for % and _ are not doubled
            // again. Typing 50%_x becomes 50\%\_x and is searched as %50\%\_x%.
            QString escaped = text;
            escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
            filter = QStringLiteral(" WHERE NOME LIKE ? ESCAPE '\\' ");
            params << Value(u'%' + escaped + u'%');
        }
    }
    // The filter is built only from fixed texts; the typed text reaches the query as a parameter.
    Cursor rows = connection.query(
        QStringLiteral("SELECT EMPRESA, CODIGO, CPF, NOME, TIPO_RELAT FROM RESPONSAVEIS") + filter
            + QStringLiteral(" ORDER BY EMPRESA, CODIGO"),
        params);
    while (rows.next()) {
        // Columns are read by position, matching the SELECT order EMPRESA, CODIGO, CPF, NOME,
        // TIPO_RELAT.
        list.rows << ResponsiblePersonRow{rows.value(0).toInt(), rows.value(1).toInt(), rows.value(2).text(),
                                          rows.value(3).text(), rows.value(4).text()};
    }
    return list;
}

std::optional<QString> EntityName(Connection &connection, const QString &typedNumber)
{
    const std::optional<qint64> number = WholeNumber(typedNumber);
    // Numbers above 2147483647, the qint32 maximum, count as no entity without any query being
    // run.
    if (!number || *number > std::numeric_limits<qint32>::max())
        return std::nullopt;
    Cursor row = connection.query(QStringLiteral("SELECT EMPRESA, NOME FROM TABEMPRESA WHERE EMPRESA = ?"),
                                  {Value(*number)});
    std::optional<QString> name;
    if (row.next())
        name = row.value(1).text();
    row.close();
    return name;
}

// ---------------------------------------------------------------- automatic first filling

QString AddressNumber(const QString &address)
{
    // Example: "RUA 7, 1520" has the digits 71520 and gives 1520.
    return RightChars(OnlyDigits(address), 4);
}

QString PhoneAreaCode(const QString &phone)
{
    return OnlyDigits(phone).left(2);
}

QString PhoneNumber(const QString &phone)
{
    // mid(2, 10) keeps up to ten digits after the two of the area code; the filling then cuts FONE
    // to its width of 8.
    return OnlyDigits(phone).mid(2, 10);
}

AutoFillOutcome FillResponsiblePersonsFromEntities(Connection &connection)
{
    AutoFillOutcome outcome;
    try {
        Transaction transaction = connection.begin(TransactionMode::ReadWrite);
        // Any existing person means nothing is added, and added stays 0.
        Cursor existing = transaction.query(QStringLiteral("SELECT FIRST 1 CODIGO FROM RESPONSAVEIS"));
        const bool filled = existing.next();
        existing.close();
        if (filled)
            return outcome;
        // Codes continue after the highest CODIGO read in this same transaction and rise by one
        // per person across all entities. With a highest of 0, entity 1 naming CONT and GESTOR and
        // entity 2 naming TESOU gives codes 1, 2 and 3.
        qint64 code = HighestCode(transaction);
        QVector<RowChange> people;
        Cursor entities = transaction.query(QStringLiteral("SELECT * FROM TABEMPRESA ORDER BY EMPRESA"));
        while (entities.next()) {
            for (const Office &office : kOffices) {
                // An office counts only when its NOME_ column is not blank.
                if (!IsBlank(entities.value(QStringLiteral("NOME_") + QString::fromLatin1(office.suffix)).text()))
                    people << PersonFromOffice(entities, office, ++code);
            }
        }
        // Every person is built before the first insert, so the entities cursor is read to its end
        // before any write.
        for (const RowChange &person : people) {
            const PositionalStatement statement = ChangeStatement(person);
            transaction.execute(statement.sql, statement.params);
        }
        // added is set only after the commit. A failure at any insert or at the commit therefore
        // leaves it 0, with the database's message in failure.
        transaction.commit();
        outcome.added = int(people.size());
    } catch (const DatabaseError &error) {
        outcome.added = 0;
        outcome.failure = error.message();
    }
    return outcome;
}

UserMessage AutoFillFailureMessage(const QString &failure)
{
    return UserMessage{QStringLiteral("Não foi possível preencher os Responsáveis a partir das Entidades; "
                                      "nenhum responsável foi incluído.\n\n")
                           + failure,
                       QStringLiteral("Atenção"), MessageIcon::Warning};
}

// ---------------------------------------------------------------- the record

ResponsiblePersonRecord::ResponsiblePersonRecord(Connection &connection) : m_connection(connection) {}

bool ResponsiblePersonRecord::open(qint64 empresa, qint64 codigo)
{
    Cursor row = m_connection.query(QStringLiteral("SELECT * FROM RESPONSAVEIS RS\r\nWHERE \r\nEMPRESA =?\r\nAND CODIGO =?"),
                                    {Value(empresa), Value(codigo)});
    if (!row.next()) {
        row.close();
        return false;
    }
    // Only a row that is found clears the current person. A missing row leaves the shown person
    // and any pending edits as they were.
    close();
    // Names are uppercased so that value() and setValue, which uppercase too, find them whatever
    // case the query reports.
    for (int i = 0; i < row.columnCount(); ++i)
        m_stored.insert(row.columnName(i).toUpper(), row.value(i));
    row.close();
    m_open = true;
    return true;
}

void ResponsiblePersonRecord::close()
{
    m_stored.clear();
    m_pending.clear();
    m_open = m_new = m_editing = false;
}

void ResponsiblePersonRecord::beginInsert()
{
    // Starts from a cleared record holding CODIGO 0 and one Insert with no key and no values.
    // key() stays empty while the record is new, so later edits merge into this change.
    close();
    m_stored.insert(kCodigo, Value(qint64(0)));
    RowChange insertion;
    insertion.kind = RowChange::Kind::Insert;
    insertion.table = kTable;
    m_pending.add(insertion);
    m_open = m_new = m_editing = true;
}

bool ResponsiblePersonRecord::beginEdit()
{
    if (!m_open)
        return false;
    m_editing = true;
    return true;
}

void ResponsiblePersonRecord::cancel()
{
    // A new person has nothing stored, so cancelling discards it entirely. An existing person
    // stays open in view mode with its stored values.
    if (m_new) {
        close();
        return;
    }
    m_pending.clear();
    m_editing = false;
}

ColumnValues ResponsiblePersonRecord::key() const
{
    // A new row has no key yet. Existing rows are found by EMPRESA and CODIGO as read from the
    // database, not as edited.
    if (m_new)
        return {};
    return {{kEmpresa, m_stored.value(kEmpresa)}, {kCodigo, m_stored.value(kCodigo)}};
}

Value ResponsiblePersonRecord::value(const QString &column) const
{
    const QString name = column.toUpper();
    // A pending edit wins over the stored value. A column never read or set gives a default Value.
    return m_pending.pendingValue(kTable, key(), name).value_or(m_stored.value(name));
}

void ResponsiblePersonRecord::setValue(const QString &column, const Value &value)
{
    // An unknown column throws whether or not editing is on; a known one is ignored outside
    // editing.
    const RegisterField *field = FindField(column);
    if (!field)
        throw std::logic_error("not an editable column of RESPONSAVEIS: " + column.toStdString());
    if (!m_editing)
        return;
    const QString name = column.toUpper();
    const Value stored = m_stored.value(name);
    // Typing back the stored value (same nullness and same text) drops the pending edit instead of
    // sending it. A new person keeps every value, since nothing is stored to compare with.
    if (!m_new && value.isNull() == stored.isNull() && value.text() == stored.text())
        m_pending.dropValue(kTable, key(), name);
    else
        m_pending.setValue(kTable, key(), name, value);
}

bool ResponsiblePersonRecord::hasPendingChanges() const
{
    // The insertion that beginInsert adds has no values, so a new person with nothing typed
    // reports no pending changes.
    return std::any_of(m_pending.changes().begin(), m_pending.changes().end(),
                       [](const RowChange &change) { return !change.values.isEmpty(); });
}

qint64 ResponsiblePersonRecord::NextCode() const
{
    // Read-only and outside any save, so the number is only a preview that another save may take
    // first.
    Transaction transaction = m_connection.begin(TransactionMode::ReadOnly);
    return HighestCode(transaction) + 1;
}

std::optional<PersonProblem> ResponsiblePersonRecord::validate() const
{
    // Checks stop at the first problem. The entity is looked up through EntityName, so a
    // non-numeric number and an unknown one fail the same way.
    const QString entity = value(kEmpresa).text();
    if (IsBlank(entity))
        return PersonProblem{Notice(QStringLiteral("Código da Empresa do Responsável precisa ser Informado!")), kEmpresa};
    if (!EntityName(m_connection, entity))
        return PersonProblem{Notice(QStringLiteral("Entidade ") + entity.trimmed()
                                    + QStringLiteral(" não cadastrada! Informe uma Entidade existente.")),
                             kEmpresa};
    // Spaces are removed before the CPF check; a CPF left empty passes.
    const QString cpf = RemoveSpaces(value(QStringLiteral("CPF")).text());
    if (!cpf.isEmpty() && !IsValidCpf(cpf))
        return PersonProblem{Notice(QStringLiteral("CPF do Responsável Inválido!")), QStringLiteral("CPF")};
    if (IsBlank(value(QStringLiteral("TIPO_RELAT")).text()))
        return PersonProblem{Notice(QStringLiteral("Tipo de Cargo necessário informar!")), QStringLiteral("TIPO_RELAT")};
    return std::nullopt;
}

SaveOutcome ResponsiblePersonRecord::save(const MaintenanceLockCheck &lockCheck)
{
    // Not editing, or an invalid person, gives an empty outcome: saved is false and there is no
    // message. The problem itself is what validate() returns.
    if (!m_editing || validate())
        return {};
    // A new person takes its code inside the save's own transaction.
    const ChangePreparation numberNewPerson = [](Transaction &transaction, const RowChange &change) {
        RowChange sent = change;
        // Only an Insert is renumbered, and only on a copy. The pending change keeps its own
        // CODIGO, so a refused save numbers it again on the next try.
        if (change.kind == RowChange::Kind::Insert)
            sent.setValue(kCodigo, Value(HighestCode(transaction) + 1));
        return sent;
    };
    SaveOutcome outcome = SavePendingChanges(m_connection, m_pending, lockCheck, numberNewPerson);
    if (!outcome.saved)
        return outcome;
    // The key to reopen starts from the stored row and takes any EMPRESA or CODIGO the sent
    // changes wrote. A new person stored with CODIGO 0 and sent with EMPRESA 1 and CODIGO 42
    // reopens as (1, 42).
    qint64 empresa = m_stored.value(kEmpresa).toInt();
    qint64 codigo = m_stored.value(kCodigo).toInt();
    for (const RowChange &change : outcome.applied) {
        if (const auto e = change.valueOf(kEmpresa))
            empresa = e->toInt();
        if (const auto c = change.valueOf(kCodigo))
            codigo = c->toInt();
    }
    // If the saved row cannot be read back, the record is closed instead of showing the values
    // held before the save.
    if (!open(empresa, codigo))
        close();
    return outcome;
}

SaveOutcome ResponsiblePersonRecord::remove(const MaintenanceLockCheck &lockCheck)
{
    if (!m_open || m_new)
        return {};
    // A separate PendingChanges holds the deletion, so the edits in m_pending are never sent by
    // it. They are cleared only when the delete succeeds and close runs.
    PendingChanges deletion;
    RowChange change;
    change.kind = RowChange::Kind::Delete;
    change.table = kTable;
    change.key = key();
    deletion.add(change);
    SaveOutcome outcome = SavePendingChanges(m_connection, deletion, lockCheck);
    if (outcome.saved)
        close();
    return outcome;
}

// The database's text follows the fixed prefix unchanged; the delete message below is built the
// same way.
UserMessage PersonSaveFailureMessage(const QString &databaseMessage)
{
    return UserMessage{QStringLiteral("ERRO ao Salvar o Registro: ") + databaseMessage, QStringLiteral("Atenção"),
                       MessageIcon::Error};
}

UserMessage PersonDeleteFailureMessage(const QString &databaseMessage)
{
    return UserMessage{QStringLiteral("ERRO ao Excluir o Registro: ") + databaseMessage, QStringLiteral("Atenção"),
                       MessageIcon::Error};
}

UserMessage PersonDeletedMessage()
{
    return UserMessage{QStringLiteral("Responsável excluido com Sucesso!"), QStringLiteral("Atenção"),
                       MessageIcon::Information};
}

} // namespace sicom
