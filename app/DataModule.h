#pragma once

#include "data/Configuration.h"
#include "data/Database.h"

#include <QString>

#include <memory>
#include <stdexcept>

namespace sicom {

// The suite's single client row (CADCLI).
struct ClientRow {
    bool found = false;
    QString CLNT1;          // the client's name
    QString MEXER;          // the financial year, as text
    qint64 EMPRESA = 0;     // the entity the suite works on; 0 when empty
    qint64 HABITANTES = 0;
};

// The client library named in qoma.ini is missing: the program shows the
// message and ends.
class MissingClientLibrary : public std::runtime_error {
public:
    explicit MissingClientLibrary(UserMessage message)
        : std::runtime_error(message.text.toStdString()), m_message(std::move(message)) {}
    const UserMessage &message() const { return m_message; }

private:
    UserMessage m_message;
};

// The desktop program's data module: the configuration and the connection of
// the user-interface thread. A generation run opens a connection of its own
// on its own thread.
class DataModule {
public:
    explicit DataModule(SuiteConfiguration configuration);
    ~DataModule();

    const SuiteConfiguration &configuration() const { return m_configuration; }

    // Opens Conexao when it is closed, preparing its settings from qoma.ini
    // anew before every connect. Raises MissingClientLibrary, ConfigurationError
    // or DatabaseError.
    Connection &Conexao();
    bool connected() const;
    void Disconnect();

    // The first CADCLI row.
    ClientRow CdsCliente();

private:
    SuiteConfiguration m_configuration;
    std::unique_ptr<Connection> m_connection;
};

} // namespace sicom
