/*
 * Reads the suite's qoma.ini into QomaSettings, and derives from it the folders and files the
 * suite names by short codes, plus the database connection settings. CheckedSettings refuses a
 * file that lacks the QOMA section, has a year that is not a nonzero number of up to nine digits,
 * or has no database folder. BuildPath then picks the server or the local layout.
 * PrepareConnection locates the client library, names QOMA<year>.FDB in the year folder and
 * applies the connection keys. SuiteConfiguration keeps only paths and options, so each BuildPath
 * or PrepareConnection call reads and checks the file again.
 */
#include "data/Configuration.h"

#include "data/Helpers.h"
#include "data/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QRegularExpression>

namespace sicom {

ConfigurationError::ConfigurationError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

namespace {

const QString kSection = QStringLiteral("QOMA");
const QString kInstallFolder = QStringLiteral("QOMA_8");
const QString kDefaultClientLibrary = QStringLiteral("libfbclient");

QString FileNameForMessages(const QomaSettings &settings)
{
    return settings.sourceFile.isEmpty() ? QStringLiteral("qoma.ini") : settings.sourceFile;
}

// Used both as a check and for the arithmetic of past years: "2026" gives 2026, while "", "20a6"
// and "0" all throw.
int NumericYear(const QomaSettings &settings)
{
    if (settings.year.trimmed().isEmpty())
        throw ConfigurationError(QStringLiteral("O ano não está informado no arquivo %1 "
                                                "(chave Ano da seção QOMA).")
                                     .arg(FileNameForMessages(settings)));
    // Digits only: the year is also the text of folder and file names (ARQ2026, QOMA2026.FDB).
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (!digits.match(settings.year).hasMatch())
        throw ConfigurationError(QStringLiteral("O ano \"%1\" informado no arquivo %2 "
                                                "(chave Ano da seção QOMA) não é um número.")
                                     .arg(settings.year, FileNameForMessages(settings)));
    const int year = settings.year.toInt();
    if (year == 0)
        throw ConfigurationError(QStringLiteral("O ano \"%1\" informado no arquivo %2 "
                                                "(chave Ano da seção QOMA) não é um ano válido.")
                                     .arg(settings.year, FileNameForMessages(settings)));
    return year;
}

// The settings, with what every path and the connection need checked when the
// file is read: the message names the key instead of a database that cannot
// be opened at a path made of blanks.
QomaSettings CheckedSettings(const IniFile &ini)
{
    if (!ini.existed())
        throw ConfigurationError(QStringLiteral("Arquivo de configuração não encontrado: %1").arg(ini.path()));
    // An empty QOMA section is reported before any single key, so a blank file gets one message
    // naming both required keys.
    if (ini.keys(kSection).isEmpty())
        throw ConfigurationError(QStringLiteral("O arquivo de configuração %1 está vazio: falta a seção QOMA com as "
                                                "chaves Ano e Caminho_Base_Dados.")
                                     .arg(ini.path()));
    QomaSettings settings = QomaSettings::fromIni(ini);
    // Called only for its checks; the returned year is discarded.
    NumericYear(settings);
    if (settings.databaseBase.trimmed().isEmpty())
        throw ConfigurationError(QStringLiteral("A pasta dos bancos de dados não está informada no arquivo %1 "
                                                "(chave Caminho_Base_Dados da seção QOMA).")
                                     .arg(ini.path()));
    return settings;
}

// How many years back a code goes: "DA" and "BA" alone mean one, otherwise
// the digits after the prefix ("DA3" is three years back).
int YearsBack(const QString &code, qsizetype prefixLength)
{
    // "BA" gives 1 and "BA3" gives 3, while "BA+3", "BA-1" and "BAX" throw. "BA0" gives 0, which
    // is the current year.
    const QString digits = code.mid(prefixLength);
    if (digits.isEmpty())
        return 1;
    bool ok = false;
    const int years = digits.toInt(&ok);
    if (!ok || digits.front() == u'+' || digits.front() == u'-')
        throw ConfigurationError(QStringLiteral("Código de caminho inválido: %1").arg(code));
    return years;
}

QString YearFolder(int year)
{
    return QStringLiteral("ARQ") + QString::number(year);
}

// The folder with a separator at its end: `separator` is added unless it
// already ends with "/" or "\\" (the key may be written either way); an
// empty folder stays empty.
QString WithSeparatorEnd(const QString &folder, const QString &separator)
{
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder;
    return folder + separator;
}

// The two views of the folders: `own` is this machine's separator, `server`
// the database server's.
struct PathParts {
    const QomaSettings &s;
    const PathOptions &options;
    QString own;
    QString server;
    // Built from the year text as typed, for example "ARQ2026".
    QString yearFolder() const { return QStringLiteral("ARQ") + s.year; }

    QString withOwnSeparatorEnd(const QString &folder) const
    {
        // With own "/", "/opt/QOMA_8" becomes "/opt/QOMA_8/", and a folder already ending in "/"
        // is kept.
        return folder.endsWith(own) ? folder : folder + own;
    }
    QString tabdefUnder(const QString &root) const
    {
        // Adds a separator only when the root lacks one: "/opt/QOMA_8" gives
        // "/opt/QOMA_8/TABDEF/".
        return root.endsWith(own) ? root + QStringLiteral("TABDEF") + own
                                  : root + own + QStringLiteral("TABDEF") + own;
    }
    QString created(const QString &folder) const
    {
        // The folder goes to the options' createFolder hook and is returned unchanged.
        options.createFolder(folder);
        return folder;
    }
};

QString ServerModePath(const PathParts &p, const QString &code)
{
    const QomaSettings &s = p.s;
    const QString &own = p.own, &sep = p.server;
    // L is the server directory with this machine's separator, and C is the database folder with
    // the server's. remote puts the server name and ':' in front of C: server "srv" and C
    // "D:\DADOS\" give "srv:D:\DADOS\".
    const QString L = WithSeparatorEnd(s.serverDirectory, own), C = WithSeparatorEnd(s.databaseBase, sep);
    const QString remote = s.server + u':' + C;
    const auto yearOnServer = [&](int year) { return remote + YearFolder(year) + sep; };

    // D codes build on L, this machine's view, and B codes on remote, the server's view.
    if (code == u"D")
        return L + p.yearFolder() + own;
    if (code == u"B")
        return remote + p.yearFolder() + sep;
    if (code.startsWith(u"DA"))
        return L + YearFolder(NumericYear(s) - YearsBack(code, 2)) + own;
    // With year 2026, "BA2" gives remote + "ARQ2024" + sep.
    if (code.startsWith(u"BA"))
        return yearOnServer(NumericYear(s) - YearsBack(code, 2));
    // The digit after "B" is the number of years back, so "B3A" is three. None of these codes
    // start with "BA", so the test above does not catch them.
    if (code.startsWith(u"B2A") || code.startsWith(u"B3A") || code.startsWith(u"B4A"))
        return yearOnServer(NumericYear(s) - code[1].digitValue());
    if (code == u"TD")
        return p.tabdefUnder(InstallRoot(s.tabdefServerDirectory));
    if (code == u"TB") {
        // The test is for "\" whatever the server's separator, as the suite does.
        QString path = s.tabdefServer + u':' + s.tabdefDatabaseBase;
        if (!path.endsWith(u'\\'))
            path += sep;
        return path + QStringLiteral("TABDEF") + sep;
    }
    if (code == u"BK")
        return C + p.yearFolder() + sep;
    if (code == u"BKA")
        return C + YearFolder(NumericYear(s) - 1) + sep;
    if (code == u"BKT")
        return C + p.yearFolder() + sep + QStringLiteral("TEMP") + sep;
    // BKAD creates the BCK folder under L and returns it. BKAB creates the same folder but returns
    // the BCK path under C, with the server's separator.
    if (code == u"BKAD")
        return p.created(L + p.yearFolder() + own + QStringLiteral("BCK") + own);
    if (code == u"BKAB") {
        p.created(L + p.yearFolder() + own + QStringLiteral("BCK") + own);
        return C + p.yearFolder() + sep + QStringLiteral("BCK") + sep;
    }
    if (code == u"AP")
        return L;
    if (code == u"TPD")
        return p.created(L + p.yearFolder() + own + QStringLiteral("TEMP") + own);
    if (code == u"TPB") {
        p.created(L + p.yearFolder() + own + QStringLiteral("TEMP") + own);
        return C + p.yearFolder() + sep + QStringLiteral("TEMP") + sep;
    }
    if (code == u"DE")
        return p.created(L + p.yearFolder() + own + QStringLiteral("EXPORTA") + own);
    if (code == u"DI")
        return p.created(L + p.yearFolder() + own + QStringLiteral("IMPORTA") + own);
    if (code == u"RTM")
        return p.created(L + QStringLiteral("RTM") + own);
    // The install root of L, ending in a separator.
    if (code == u"EXE")
        return p.withOwnSeparatorEnd(InstallRoot(L));
    // An unknown code gives an empty path.
    return QString();
}

QString LocalModePath(const PathParts &p, const QString &code)
{
    const QomaSettings &s = p.s;
    const QString &own = p.own;
    // In local mode every path is under the database folder and uses only this machine's
    // separator; the server keys play no part.
    const QString C = WithSeparatorEnd(s.databaseBase, own);
    const QString year = C + p.yearFolder() + own;

    // Only B, D and BK name the year folder itself; other codes beginning with B or D are matched
    // below.
    if (code == u"B" || code == u"D" || code == u"BK")
        return year;
    if (code.startsWith(u"BA") || code.startsWith(u"DA"))
        return C + YearFolder(NumericYear(s) - YearsBack(code, 2)) + own;
    if (code.startsWith(u"B2A") || code.startsWith(u"B3A") || code.startsWith(u"B4A"))
        return C + YearFolder(NumericYear(s) - code[1].digitValue()) + own;
    if (code == u"AP")
        return C;
    if (code == u"BKAD" || code == u"BKAB")
        return p.created(year + QStringLiteral("BCK") + own);
    if (code == u"TPB" || code == u"TPD")
        return p.created(year + QStringLiteral("TEMP") + own);
    if (code == u"DE")
        return p.created(year + QStringLiteral("EXPORTA") + own);
    if (code == u"DI")
        return p.created(year + QStringLiteral("IMPORTA") + own);
    if (code == u"RTM")
        return p.created(C + QStringLiteral("RTM") + own);
    if (code == u"EXE")
        return p.withOwnSeparatorEnd(InstallRoot(C));
    // Anything not matched, TD, TB and unknown codes included, gives the TABDEF folder under the
    // install root. C "/srv/QOMA_8/DADOS/" gives "/srv/QOMA_8/TABDEF/".
    return p.tabdefUnder(InstallRoot(C));
}

// The generators write Windows-1252 files from text read in that character set:
// any other connection character set fails in the middle of a file.
QString SupportedCharset(const QString &charset, const QString &iniPath)
{
    const QString name = charset.trimmed().toUpper();
    // Blanks and case are ignored, and both spellings come back as "WIN1252".
    if (name == u"WIN1252" || name == u"WIN_1252")
        return QStringLiteral("WIN1252");
    throw ConfigurationError(QStringLiteral("O conjunto de caracteres \"%1\" da chave CharSet (seção %2 do arquivo %3) "
                                            "não é aceito: os arquivos do SICOM são gravados em Windows-1252. "
                                            "Informe WIN1252 ou apague a chave.")
                                 .arg(charset, QString::fromLatin1(kConnectionSection), iniPath));
}

// A key of section SICOM that holds seconds: a whole number, 0 for no limit,
// never negative (the database layer would take that as no limit too).
int Seconds(const IniFile &ini, const char *key, int fallback, const QString &whatFor)
{
    const QString section = QString::fromLatin1(kConnectionSection);
    QString text = ini.value(section, QString::fromLatin1(key));
    // A blank key means the fallback, which is returned without being checked.
    if (text.trimmed().isEmpty())
        return fallback;
    bool ok = false;
    const int seconds = text.trimmed().toInt(&ok);
    if (!ok)
        throw ConfigurationError(QStringLiteral("O valor \"%1\" da chave %2 (seção %3 do "
                                                "arquivo %4) não é um número inteiro de segundos.")
                                     .arg(text, QString::fromLatin1(key), section, ini.path()));
    // "30" gives 30 and "0" means no limit, while "-5" and "2.5" throw.
    if (seconds < 0)
        throw ConfigurationError(QStringLiteral("O valor \"%1\" da chave %2 (seção %3 do arquivo %4) "
                                                "não pode ser negativo: informe os segundos %5 (0: sem limite).")
                                     .arg(text, QString::fromLatin1(key), section, ini.path(), whatFor));
    return seconds;
}

void ApplyConnectionKeys(const IniFile &ini, ConnectionSettings &settings)
{
    const QString section = QString::fromLatin1(kConnectionSection);
    // A blank key keeps the value already in settings, so the defaults of ConnectionSettings
    // stand.
    const auto setting = [&](const char *key, const QString &fallback) {
        const QString value = ini.value(section, QString::fromLatin1(key));
        return value.trimmed().isEmpty() ? fallback : value;
    };
    settings.user = setting("Usuario", settings.user);
    settings.password = setting("Senha", settings.password);
    // The charset goes through the check even when the key is blank, so the default passed in must
    // be one of the accepted spellings.
    settings.charset = SupportedCharset(setting("CharSet", settings.charset), ini.path());
    settings.lockTimeoutSeconds = Seconds(ini, "LockTimeout", settings.lockTimeoutSeconds,
                                          QStringLiteral("de espera por um bloqueio"));
    settings.connectTimeoutSeconds = Seconds(ini, "ConnectTimeout", settings.connectTimeoutSeconds,
                                             QStringLiteral("de espera pela resposta do servidor"));
}

} // namespace

QomaSettings QomaSettings::fromIni(const IniFile &ini)
{
    QomaSettings s;
    // Keys are stored as read; all checks on them happen in CheckedSettings.
    s.year = ini.value(kSection, QStringLiteral("Ano"));
    s.server = ini.value(kSection, QStringLiteral("Servidor"));
    // Defaults: the TABDEF server is the main server, the server system is WINDOWS, and the TABDEF
    // database folder is the install root of the database folder.
    s.tabdefServer = ini.value(kSection, QStringLiteral("ServidorTABDEF"), s.server);
    s.serverSystem = ini.value(kSection, QStringLiteral("SO_Servidor"), QStringLiteral("WINDOWS"));
    s.databaseBase = ini.value(kSection, QStringLiteral("Caminho_Base_Dados"));
    s.serverDirectory = ini.value(kSection, QStringLiteral("Diretorio_Servidor"));
    s.tabdefDatabaseBase = ini.value(kSection, QStringLiteral("Caminho_Base_Dados_TABDEF"),
                                     InstallRoot(s.databaseBase));
    s.tabdefServerDirectory = ini.value(kSection, QStringLiteral("Diretorio_Servidor_TABDEF"));
    // Checked for blanks after reading, so an empty or all-blank key also falls back to
    // Diretorio_Servidor.
    if (s.tabdefServerDirectory.trimmed().isEmpty())
        s.tabdefServerDirectory = s.serverDirectory;
    s.clientLibrary = ini.value(kSection, QStringLiteral("DLL"));
    s.sourceFile = ini.path();
    return s;
}

QChar QomaSettings::serverSeparator() const
{
    // Only the exact text "LINUX" selects '/'; any other value, "linux" included, gives '\\'.
    return serverSystem == u"LINUX" ? u'/' : u'\\';
}

QString InstallRoot(const QString &folder)
{
    // The search runs on an ASCII upper-case copy, so "c:\qoma_8\dados" gives "c:\QOMA_8": the
    // text before the name, then the name in capitals, with the rest dropped. A folder without the
    // name comes back as it is.
    const qsizetype at = UpperAscii(folder).indexOf(kInstallFolder);
    return at < 0 ? folder : folder.left(at) + kInstallFolder;
}

void CreateFolderWhenMissing(const QString &folder)
{
    if (QFileInfo(folder).isDir())
        return;
    // mkdir makes a single level, so a missing parent makes this throw.
    if (!QDir().mkdir(folder))
        throw ConfigurationError(QStringLiteral("Não é possível criar o diretório: ") + folder);
}

QString BuildPath(const QomaSettings &settings, const QString &code, const PathOptions &options)
{
    const PathParts parts{settings, options, QString(options.localSeparator),
                          QString(settings.serverSeparator())};
    // Codes are upper-cased, so "ba2" and "BA2" give the same path.
    const QString upperCode = UpperAscii(code);
    return settings.serverMode() ? ServerModePath(parts, upperCode) : LocalModePath(parts, upperCode);
}

std::optional<QString> FindClientLibrary(const QString &library, const QString &programFolder)
{
    const QFileInfo given(library);
    // An absolute path is accepted only if that file exists; the program folder and the loader are
    // not tried.
    if (given.isAbsolute())
        return given.isFile() ? std::optional(given.absoluteFilePath()) : std::nullopt;
    if (!programFolder.isEmpty()) {
        const QFileInfo beside(QDir(programFolder).filePath(library));
        if (beside.isFile())
            return beside.absoluteFilePath();
    }
    // A relative path with separators is looked for only beside the program.
    if (library.contains(u'/') || library.contains(u'\\'))
        return std::nullopt;
    // A bare name: whatever the system's loader finds under it.
    QLibrary loader(library);
    if (!loader.load())
        return std::nullopt;
    // Returns the loader's file name when it reports one, otherwise the bare name as given.
    return loader.fileName().isEmpty() ? library : loader.fileName();
}

UserMessage MissingClientLibraryMessage(const QString &library)
{
    return UserMessage{
        QStringLiteral("Um arquivo DLL necessário para o correto funcionamento do sistema não foi "
                       "encontrado (%1) !!! \n\nSOLUÇÃO:\nCorrija a chave DLL do arquivo qoma.ini ou "
                       "instale a biblioteca indicada.\n\nO Sistema será finalizado.")
            .arg(library),
        QStringLiteral("Erro na Base de Dados"), MessageIcon::Error};
}

SuiteConfiguration::SuiteConfiguration(const QString &iniPath, const QString &programFolder)
    : m_iniPath(iniPath), m_programFolder(programFolder)
{
    // Without an application object, the ini file's folder stands in for the program's folder.
    if (m_programFolder.isEmpty())
        m_programFolder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                       : QFileInfo(iniPath).absolutePath();
}

QString SuiteConfiguration::DefaultIniPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("qoma.ini"));
}

bool SuiteConfiguration::exists() const
{
    return QFileInfo(m_iniPath).isFile();
}

IniFile SuiteConfiguration::readIni() const
{
    try {
        return IniFile::read(m_iniPath);
    } catch (const IniFileError &error) {
        // Converted so callers catch a single error type for every configuration problem.
        throw ConfigurationError(error.message());
    }
}

QomaSettings SuiteConfiguration::read() const
{
    // Reads the file again on every call.
    return CheckedSettings(readIni());
}

QString SuiteConfiguration::BuildPath(const QString &code) const
{
    return sicom::BuildPath(read(), code, m_pathOptions);
}

ConnectionPreparation SuiteConfiguration::prepare(const IniFile &ini) const
{
    const QomaSettings settings = CheckedSettings(ini);
    ConnectionPreparation result;
    const QString library = settings.clientLibrary.trimmed();
    // An empty DLL key takes the default library name without probing it.
    if (library.isEmpty()) {
        result.settings.clientLibrary = kDefaultClientLibrary;
    } else if (const auto found = m_libraryProbe(library, m_programFolder)) {
        result.settings.clientLibrary = *found;
    } else {
        result.fatal = MissingClientLibraryMessage(library);
        return result;
    }
    // With year 2026 in local mode and folder "/srv/QOMA_8/DADOS", this gives
    // "/srv/QOMA_8/DADOS/ARQ2026/QOMA2026.FDB"; in server mode the server name and ':' come first.
    result.settings.database = sicom::BuildPath(settings, QStringLiteral("B"), m_pathOptions)
                               + QStringLiteral("QOMA") + settings.year + QStringLiteral(".FDB");
    // The suite's "RoleName" is the driver's placeholder, not a role: none is asked for.
    result.settings.role.clear();
    result.settings.dialect = 3;
    // These are set before ApplyConnectionKeys, so the ini's keys override user, password, charset
    // and timeouts but not the dialect or lock waiting.
    result.settings.waitOnLocks = true;
    ApplyConnectionKeys(ini, result.settings);
    return result;
}

ConnectionPreparation SuiteConfiguration::PrepareConnection() const
{
    return prepare(readIni());
}

ConnectionSettings SuiteConfiguration::LockCheckConnectionSettings() const
{
    ConnectionPreparation prepared = PrepareConnection();
    // Turns the fatal message into an exception, for callers that need either usable settings or
    // an error.
    if (prepared.fatal)
        throw ConfigurationError(prepared.fatal->text);
    return prepared.settings;
}

} // namespace sicom
