/*
 * Keeps the user-interface thread's connection, opened lazily by Conexao and reused while it stays
 * open. Disconnect drops it, so the next Conexao prepares its settings again. CdsCliente reads the
 * first CADCLI row through that same connection.
 */
#include "app/DataModule.h"

namespace sicom {

DataModule::DataModule(SuiteConfiguration configuration) : m_configuration(std::move(configuration)) {}

DataModule::~DataModule() = default;

Connection &DataModule::Conexao()
{
    // A closed or absent connection falls through to a fresh preparation, so a dropped link is
    // reopened on the next call.
    if (m_connection && m_connection->isOpen())
        return *m_connection;
    const ConnectionPreparation prepared = m_configuration.PrepareConnection();
    if (prepared.fatal)
        throw MissingClientLibrary(*prepared.fatal);
    auto connection = std::make_unique<Connection>(prepared.settings);
    // The new connection replaces the member only after open() returns, so a failing open leaves
    // the previous pointer in place.
    connection->open();
    m_connection = std::move(connection);
    return *m_connection;
}

bool DataModule::connected() const
{
    return m_connection && m_connection->isOpen();
}

void DataModule::Disconnect()
{
    m_connection.reset();
}

ClientRow DataModule::CdsCliente()
{
    ClientRow client;
    Cursor row = Conexao().query(QStringLiteral("SELECT CLNT1, MEXER, EMPRESA, HABITANTES FROM CADCLI"));
    // With no CADCLI row, found stays false and both numbers stay 0.
    if (!row.next())
        return client;
    client.found = true;
    client.CLNT1 = row[QStringLiteral("CLNT1")].text();
    client.MEXER = row[QStringLiteral("MEXER")].text().trimmed();
    client.EMPRESA = row[QStringLiteral("EMPRESA")].toInt();
    client.HABITANTES = row[QStringLiteral("HABITANTES")].toInt();
    return client;
}

} // namespace sicom
