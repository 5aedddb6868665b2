/*
 * Keeps the editable register of entities (the TABEMPRESA rows) and the client's HABITANTES,
 * staging every edit in a pending-change set until it is saved. EntityTabs lists the fields of
 * each tab, and setValue accepts only the columns listed there. value and inhabitants return a
 * staged value first and fall back to the loaded one. Setting a value back to its loaded value
 * drops the staged change. save writes the pending set and, on success, reloads, which also clears
 * it.
 */
#include "registers/EntityRecords.h"

#include "registers/Cpf.h"

#include <stdexcept>

namespace sicom {
namespace {

// These are the table and column names under which the pending set records its changes.
const QString kEntities = QStringLiteral("TABEMPRESA");
const QString kClient = QStringLiteral("CADCLI");
const QString kInhabitants = QStringLiteral("HABITANTES");

RegisterField Editable(const char *column, int width, FieldFormat format, const QString &label)
{
    return RegisterField{QString::fromLatin1(column), width, format, label};
}

// The columns every office tab has, named with the office's suffix.
enum OfficeColumn { Name, Cpf, Rg, Issuer, Address, Phone, Parentage, Email, Position, State, Cep, District, City };

// The column name is the prefix plus the office suffix. For example, Cpf with "CONT" gives
// CPF_CONT, width 14, format Cpf. The empty return is reached only for a value outside the enum.
RegisterField OfficeField(OfficeColumn column, const QString &suffix)
{
    switch (column) {
    case Name: return {QStringLiteral("NOME_") + suffix, 60, FieldFormat::Text, QStringLiteral("Nome")};
    case Cpf: return {QStringLiteral("CPF_") + suffix, 14, FieldFormat::Cpf, QStringLiteral("CPF")};
    case Rg: return {QStringLiteral("RG_") + suffix, 14, FieldFormat::Text, QStringLiteral("RG")};
    case Issuer: return {QStringLiteral("RG_EMISSOR_") + suffix, 10, FieldFormat::Text, QStringLiteral("Emissor")};
    case Address: return {QStringLiteral("END_") + suffix, 50, FieldFormat::Text, QStringLiteral("Endereço")};
    case Phone: return {QStringLiteral("FONE_") + suffix, 13, FieldFormat::Phone, QStringLiteral("Fone")};
    case Parentage: return {QStringLiteral("FILIACAO_") + suffix, 40, FieldFormat::Text, QStringLiteral("Filiação")};
    case Email: return {QStringLiteral("EMAIL_") + suffix, 50, FieldFormat::Text, QStringLiteral("E-Mail")};
    case Position: return {QStringLiteral("CARGO_") + suffix, 50, FieldFormat::Text, QStringLiteral("Cargo")};
    case State: return {QStringLiteral("UF_") + suffix, 2, FieldFormat::Upper, QStringLiteral("UF")};
    case Cep: return {QStringLiteral("CEP_") + suffix, 9, FieldFormat::Cep, QStringLiteral("CEP")};
    case District: return {QStringLiteral("BAIRRO_") + suffix, 30, FieldFormat::Text, QStringLiteral("Bairro")};
    case City: return {QStringLiteral("CIDADE_") + suffix, 60, FieldFormat::Text, QStringLiteral("Cidade")};
    }
    return {};
}

// The fields come out in the order given, which is their order on the tab.
QVector<RegisterField> OfficeFields(const char *suffix, std::initializer_list<OfficeColumn> columns)
{
    QVector<RegisterField> fields;
    for (OfficeColumn column : columns)
        fields << OfficeField(column, QString::fromLatin1(suffix));
    return fields;
}

// Searches every tab, ignoring case. The pointer refers into the static vector of EntityTabs and
// stays valid after the call.
const RegisterField *FindField(const QString &column)
{
    for (const EntityTab &tab : EntityTabs()) {
        for (const RegisterField &field : tab.fields) {
            if (field.column.compare(column, Qt::CaseInsensitive) == 0)
                return &field;
        }
    }
    return nullptr;
}

bool SameValue(const Value &a, const Value &b)
{
    // A null value and an empty text are different, because isNull differs between them.
    return a.isNull() == b.isNull() && a.text() == b.text();
}

} // namespace

const QVector<EntityTab> &EntityTabs()
{
    // The tabs are built once, on the first call, by the lambda.
    static const QVector<EntityTab> tabs = [] {
        QVector<EntityTab> t;
        t << EntityTab{QStringLiteral("Dados Entidade"),
                       {Editable("ENDERECO", 75, FieldFormat::Text, QStringLiteral("Endereço")),
                        Editable("BAIRRO", 50, FieldFormat::Text, QStringLiteral("Bairro")),
                        Editable("CEP", 9, FieldFormat::Cep, QStringLiteral("CEP")),
                        Editable("FONE", 13, FieldFormat::Phone, QStringLiteral("Fone")),
                        Editable("FAX", 13, FieldFormat::Phone, QStringLiteral("Fax")),
                        Editable("CODAUDESP", 9, FieldFormat::Digits,
                              QStringLiteral("Código do Órgäo informado\nno Portal SICOM")),
                        Editable("EMAIL_EMPRESA", 50, FieldFormat::Text, QStringLiteral("E-Mail"))}};
        t << EntityTab{QStringLiteral("Gestor do Orgão"),
                       OfficeFields("GESTOR", {Name, Cpf, Rg, Issuer, Address, Phone, Email, State, Cep, District, City})};
        t << EntityTab{QStringLiteral("Dados Autoridade"),
                       OfficeFields("AUTORID", {Name, Cpf, Rg, Issuer, Address, Phone, Parentage, Email, Position, State,
                                                Cep, District, City})};
        // The CRC fields are appended after the office fields, followed by CEP and district, so
        // those two come last on this tab. The authoriser tab is built the same way around
        // MATR_ORDENA.
        EntityTab accountant{QStringLiteral("Dados Contador"),
                             OfficeFields("CONT", {Name, Cpf, Rg, Issuer, Phone, Address, Parentage, Email})};
        accountant.fields << Editable("CRC_CONT", 20, FieldFormat::Text, QStringLiteral("CRC"))
                          << Editable("CRC_CONT_UF", 2, FieldFormat::StateList, QStringLiteral("UF CRC"))
                          << OfficeFields("CONT", {Cep, District});
        t << accountant;
        t << EntityTab{QStringLiteral("Dados Tesoureiro"),
                       OfficeFields("TESOU", {Name, Cpf, Rg, Issuer, Phone, Address, Parentage, Email, Position, Cep,
                                              District})};
        EntityTab authoriser{QStringLiteral("Autorizador de Despesa"),
                             OfficeFields("ORDENA", {Name, Cpf, Rg, Issuer, Phone, Address, Parentage, Email, Position})};
        authoriser.fields << Editable("MATR_ORDENA", 30, FieldFormat::Text, QStringLiteral("Matricula"))
                          << OfficeFields("ORDENA", {Cep, District});
        t << authoriser;
        t << EntityTab{QStringLiteral("Secretário de Finanças"),
                       OfficeFields("FINAN", {Name, Cpf, Rg, Issuer, Phone, Address, Parentage, Email, Position, Cep,
                                              District})};
        return t;
    }();
    return tabs;
}

std::optional<UserMessage> EntityCpfProblem(const QString &column, const QString &text)
{
    // Only these five columns are checked. CPF_GESTOR, among others, gets no message for any
    // value.
    static const QHash<QString, QString> messages = {
        {QStringLiteral("CPF_AUTORID"), QStringLiteral("Campo CPF DA AUTORIDADE Inválido!")},
        {QStringLiteral("CPF_CONT"), QStringLiteral("Campo CPF DO CONTADOR Inválido!")},
        {QStringLiteral("CPF_TESOU"), QStringLiteral("Campo CPF DO TESOUREIRO Inválido!")},
        {QStringLiteral("CPF_ORDENA"), QStringLiteral("Campo CPF DO AUTORIZADOR DE DESPESA Inválido!")},
        {QStringLiteral("CPF_FINAN"), QStringLiteral("Campo CPF DO SECRETÁRIO DE FINANÇAS Inválido!")},
    };
    const auto message = messages.constFind(column.toUpper());
    // An unlisted column, a field that is blank or only mask punctuation, or a valid CPF all give
    // no message.
    if (message == messages.constEnd() || IsEmptyCpf(text) || IsValidCpf(text))
        return std::nullopt;
    return UserMessage{*message, QStringLiteral("Atenção"), MessageIcon::Warning};
}

EntityRecords::EntityRecords(Connection &connection) : m_connection(connection) {}

void EntityRecords::load()
{
    // Staged changes are cleared before reloading, so none of them linger over the fresh rows.
    // Column names are stored in upper case, which is how value() looks them up.
    m_pending.clear();
    m_rows.clear();
    Cursor rows = m_connection.query(QStringLiteral("SELECT * FROM TABEMPRESA ORDER BY EMPRESA ASC"));
    while (rows.next()) {
        QHash<QString, Value> row;
        for (int i = 0; i < rows.columnCount(); ++i)
            row.insert(rows.columnName(i).toUpper(), rows.value(i));
        m_rows << row;
    }
    Cursor client = m_connection.query(QStringLiteral("SELECT HABITANTES FROM CADCLI"));
    // Only the first CADCLI row is read, and a table with no rows gives null.
    m_inhabitants = client.next() ? client.value(0) : Value::null();
    client.close();
}

qint64 EntityRecords::entityNumber(int row) const
{
    return m_rows.value(row).value(QStringLiteral("EMPRESA")).toInt();
}

ColumnValues EntityRecords::keyOf(int row) const
{
    // EMPRESA alone is the key under which the pending set stores this row's changes.
    return {{QStringLiteral("EMPRESA"), Value(entityNumber(row))}};
}

Value EntityRecords::value(int row, const QString &column) const
{
    if (row < 0 || row >= count())
        return Value::null();
    // A staged change hides the loaded value until save or load.
    if (const auto pending = m_pending.pendingValue(kEntities, keyOf(row), column.toUpper()))
        return *pending;
    return m_rows[row].value(column.toUpper());
}

void EntityRecords::setValue(int row, const QString &column, const Value &value)
{
    // The column is checked before the row, so an unknown column throws even when there are no
    // entities.
    if (!FindField(column))
        throw std::logic_error("not an editable column of the entities register: " + column.toStdString());
    if (row < 0 || row >= count())
        return; // with no entity there is nothing to change (and nothing is ever inserted)
    const QString name = column.toUpper();
    // For example, if ENDERECO is changed and then set back to its loaded text, the staged change
    // is dropped and nothing is written.
    if (SameValue(value, m_rows[row].value(name)))
        m_pending.dropValue(kEntities, keyOf(row), name);
    else
        m_pending.setValue(kEntities, keyOf(row), name, value);
}

Value EntityRecords::inhabitants() const
{
    // The CADCLI change has an empty key, because the table is addressed without one.
    return m_pending.pendingValue(kClient, {}, kInhabitants).value_or(m_inhabitants);
}

void EntityRecords::setInhabitants(const Value &value)
{
    if (SameValue(value, m_inhabitants))
        m_pending.dropValue(kClient, {}, kInhabitants);
    else
        m_pending.setValue(kClient, {}, kInhabitants, value);
}

SaveOutcome EntityRecords::save(const MaintenanceLockCheck &lockCheck)
{
    // A failed save keeps the pending set so the edits are not lost. A successful one reloads,
    // rereading the rows and clearing what was staged.
    SaveOutcome outcome = SavePendingChanges(m_connection, m_pending, lockCheck);
    if (outcome.saved)
        load();
    return outcome;
}

} // namespace sicom
