#pragma once

#include "data/Database.h"

#include <QChar>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

namespace sicom {

class IniFile;

// A failure of the configuration for the user: an unreadable qoma.ini, a
// year that is not a number, a folder that cannot be created.
class ConfigurationError : public std::runtime_error {
public:
    explicit ConfigurationError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A message box for the user, shown by whoever owns the screen.
enum class MessageIcon { Information, Warning, Error };
struct UserMessage {
    QString text;        // line breaks are "\n"
    QString caption;
    MessageIcon icon = MessageIcon::Error;
    friend bool operator==(const UserMessage &, const UserMessage &) = default;
};

// The folder separator of this machine's own view of paths. Paths in the
// database server's view use the separator SO_Servidor gives instead.
#ifdef Q_OS_WIN
inline constexpr QChar kLocalSeparator = u'\\';
#else
inline constexpr QChar kLocalSeparator = u'/';
#endif

// The suite's settings in qoma.ini, section QOMA, with the defaults of absent
// keys already applied.
struct QomaSettings {
    QString year;                  // Ano
    QString server;                // Servidor: empty means local mode
    QString tabdefServer;          // ServidorTABDEF (default: Servidor)
    QString serverSystem;          // SO_Servidor (default: "WINDOWS")
    QString databaseBase;          // Caminho_Base_Dados, server's view
    QString serverDirectory;       // Diretorio_Servidor, this machine's view
    QString tabdefDatabaseBase;    // Caminho_Base_Dados_TABDEF (default: install root of Caminho_Base_Dados)
    QString tabdefServerDirectory; // Diretorio_Servidor_TABDEF (default, also when blank: Diretorio_Servidor)
    QString clientLibrary;         // DLL
    QString sourceFile;            // the file read, named in messages

    static QomaSettings fromIni(const IniFile &ini);

    bool serverMode() const { return !server.isEmpty(); }
    // "/" for a LINUX server (exact upper case), otherwise "\".
    QChar serverSeparator() const;
};

// The folder text up to and including the first "QOMA_8" (found without
// regard to case, written back in upper case); the whole text when absent.
QString InstallRoot(const QString &folder);

// Creates `folder` (one level) when it does not exist; raises
// ConfigurationError "Não é possível criar o diretório: " + folder.
void CreateFolderWhenMissing(const QString &folder);

struct PathOptions {
    QChar localSeparator = kLocalSeparator;
    // Called for the folders that are created when missing.
    std::function<void(const QString &folder)> createFolder = CreateFolderWhenMissing;
};

// The suite's folder (or database location) for a path code; codes ignore
// case; an unknown code gives "" in server mode and the table-definition
// folder in local mode. Raises ConfigurationError when the code needs a
// year computation and Ano is not a number, or a folder cannot be created.
QString BuildPath(const QomaSettings &settings, const QString &code,
                  const PathOptions &options = PathOptions());

// The connection to the year's database, or the message to show before the
// program ends when the configured client library is missing.
struct ConnectionPreparation {
    ConnectionSettings settings;
    std::optional<UserMessage> fatal;   // set: show it, end the program, do not connect
    bool ok() const { return !fatal.has_value(); }
};

// Connection keys of our own, in section SICOM of qoma.ini (the suite owns
// section QOMA and may use the same key names for other things). A blank or
// absent key keeps the default:
//   Usuario = BVLQOMA8, Senha = mirt, CharSet = WIN1252 (the only one accepted,
//   also as WIN_1252), LockTimeout = 30 (seconds a statement waits on a lock;
//   0 waits without bound; negative is refused)
inline constexpr char kConnectionSection[] = "SICOM";

// Whether a client library named by the DLL key can be found; the default
// looks for the file (a bare name in the program's folder first) and then
// asks the system's library loader.
using LibraryProbe = std::function<std::optional<QString>(const QString &library,
                                                          const QString &programFolder)>;
std::optional<QString> FindClientLibrary(const QString &library, const QString &programFolder);

// The suite's configuration file. Every call reads the file anew, so edits of
// qoma.ini take effect without restarting.
class SuiteConfiguration {
public:
    // programFolder: where a client library named by a bare name is looked
    // for first; empty means the program file's folder (or the ini's folder
    // when there is no application object).
    explicit SuiteConfiguration(const QString &iniPath, const QString &programFolder = QString());

    // qoma.ini next to the program file.
    static QString DefaultIniPath();

    const QString &iniPath() const { return m_iniPath; }
    const QString &programFolder() const { return m_programFolder; }
    bool exists() const;

    // For the Windows form of paths in tests, and to watch folder creation.
    void setPathOptions(PathOptions options) { m_pathOptions = std::move(options); }
    void setLibraryProbe(LibraryProbe probe) { m_libraryProbe = std::move(probe); }

    // Reads qoma.ini now. Raises ConfigurationError when the file is missing,
    // unreadable or without section QOMA, when Ano is not a year, or when
    // Caminho_Base_Dados is blank.
    QomaSettings read() const;

    QString BuildPath(const QString &code) const;

    // Before every connect: the yearly database BuildPath("B") + "QOMA" + Ano
    // + ".FDB", the fixed settings and our connection keys. Raises
    // ConfigurationError for what read() refuses, a LockTimeout that is not a
    // number of seconds or a CharSet other than WIN1252.
    ConnectionPreparation PrepareConnection() const;

    // The same settings for the short-lived connection of the maintenance-lock
    // check; a missing client library raises ConfigurationError there.
    ConnectionSettings LockCheckConnectionSettings() const;

private:
    IniFile readIni() const;
    ConnectionPreparation prepare(const IniFile &ini) const;

    QString m_iniPath;
    QString m_programFolder;
    PathOptions m_pathOptions;
    LibraryProbe m_libraryProbe = FindClientLibrary;
};

// The message shown when the DLL key names a library that cannot be found.
UserMessage MissingClientLibraryMessage(const QString &library);

} // namespace sicom
