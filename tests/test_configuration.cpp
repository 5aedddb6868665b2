/*
 * Tests the suite's configuration reader. SuiteConfiguration turns a code such as "D", "BA2" or
 * "TD" into a folder path from the [QOMA] section of an INI file, and PrepareConnection turns the
 * same file into database connection settings. Most path cases go through configurationWith. It
 * writes the INI into a temporary folder, sets the local separator and replaces folder creation
 * with a recorder, so the data-driven rows compare both the returned path and the folders
 * requested without touching disk. Other slots use the real filesystem to check one-level folder
 * creation, re-reading on each call and errors that name the file. IniFile is also tested directly
 * for reading rules, byte order marks and round-trip writing.
 */
#include "data/Configuration.h"
#include "data/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace sicom;

namespace {

// Kept as strings because the data rows carry the separator in a QString column; buildPath takes
// its first character.
const QString kWindows = QStringLiteral("\\");
const QString kLinux = QStringLiteral("/");

// Writes the bytes as they are, with no encoding or line-ending conversion, so rows can supply raw
// Windows-1252 or binary content; an existing file is truncated.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    // An absent or unreadable file yields an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The suite's examples: a Windows server reached from Windows workstations.
const QByteArray kWindowsServer = "[QOMA]\r\n"
                                  "Ano=2013\r\n"
                                  "Servidor=srv\r\n"
                                  "Caminho_Base_Dados=D:\\Dados\\QOMA_8\\Base\\\r\n"
                                  "Diretorio_Servidor=\\\\srv\\QOMA_8\\Base\\\r\n";
// With SO_Servidor=LINUX, paths on the server side use "/", while Diretorio_Servidor stays in the
// workstation's "\" form.
const QByteArray kLinuxServer = "[QOMA]\r\n"
                                "Ano=2013\r\n"
                                "Servidor=srv\r\n"
                                "SO_Servidor=LINUX\r\n"
                                "Caminho_Base_Dados=/dados/QOMA_8/\r\n"
                                "Diretorio_Servidor=\\\\srv\\dados\\QOMA_8\\\r\n";
// Local mode: no Servidor key, so paths derive from Caminho_Base_Dados alone.
const QByteArray kWindowsLocal = "[QOMA]\r\nAno=2013\r\nCaminho_Base_Dados=C:\\QOMA_8\\\r\n";

} // namespace

// Most slots rewrite the same qoma.ini in one shared temporary folder, so no slot may rely on what
// an earlier one left there.
class ConfigurationTest : public QObject {
    Q_OBJECT

private:
    // Lives for the whole run and also serves as the program folder passed to SuiteConfiguration,
    // which clientLibrary relies on to find a library placed beside the program.
    QTemporaryDir m_dir;

    QString iniPath(const QString &name = QStringLiteral("qoma.ini")) const { return m_dir.filePath(name); }

    // Writes ini over qoma.ini and returns a configuration whose folder creation only appends the
    // requested folder to created, so rows can check which folders would be made without touching
    // disk; with created null the request is dropped.
    SuiteConfiguration configurationWith(const QByteArray &ini, QChar separator, QStringList *created = nullptr)
    {
        WriteFile(iniPath(), ini);
        // The second argument is the folder treated as the program's location.
        SuiteConfiguration configuration(iniPath(), m_dir.path());
        PathOptions options;
        options.localSeparator = separator;
        // Captures the pointer by value, so the caller's list must outlive every BuildPath on the
        // returned configuration; buildPath keeps both in the same scope.
        options.createFolder = [created](const QString &folder) {
            if (created)
                *created << folder;
        };
        // Without these options the configuration creates real folders, as createsOneFolderLevel
        // shows.
        configuration.setPathOptions(options);
        return configuration;
    }

private slots:
    // Every slot writes into m_dir, so a failure here stops the run before it produces misleading
    // path errors.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Each row holds the INI content, the local separator, the code, the expected path and the
    // folders expected to be requested for creation.
    void buildPath_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("created");

        // created defaults to empty, so most rows assert that no folder creation is requested.
        const auto row = [](const char *name, const QByteArray &ini, const QString &separator, const char *code,
                            const QString &expected, const QStringList &created = {}) {
            QTest::newRow(name) << ini << separator << QString::fromLatin1(code) << expected << created;
        };

        // Server mode, Windows server, Windows workstation.
        const QString L = QStringLiteral("\\\\srv\\QOMA_8\\Base\\");
        // "Servidor:" prefix plus Caminho_Base_Dados, the database folder as the server sees it,
        // used by B codes.
        const QString B = QStringLiteral("srv:D:\\Dados\\QOMA_8\\Base\\");
        // Caminho_Base_Dados without the server prefix, used by BK codes.
        const QString C = QStringLiteral("D:\\Dados\\QOMA_8\\Base\\");
        // Ano=2013 gives the year folder ARQ2013; D codes sit under Diretorio_Servidor, the share
        // seen from this machine.
        row("srv D", kWindowsServer, kWindows, "D", L + "ARQ2013\\");
        // Codes are matched without regard to case.
        row("srv d lower case", kWindowsServer, kWindows, "d", L + "ARQ2013\\");
        row("srv B", kWindowsServer, kWindows, "B", B + "ARQ2013\\");
        // A trailing A steps one year back: 2013 - 1 gives ARQ2012.
        row("srv DA", kWindowsServer, kWindows, "DA", L + "ARQ2012\\");
        // A digit after "DA" sets how many years back: 2013 - 3 gives ARQ2010.
        row("srv DA3", kWindowsServer, kWindows, "DA3", L + "ARQ2010\\");
        row("srv BA", kWindowsServer, kWindows, "BA", B + "ARQ2012\\");
        row("srv BA2", kWindowsServer, kWindows, "ba2", B + "ARQ2011\\");
        // The digit may also come between the letter and A: "B2A" gives 2013 - 2 = 2011.
        row("srv B2A", kWindowsServer, kWindows, "B2A", B + "ARQ2011\\");
        row("srv B3A", kWindowsServer, kWindows, "B3A", B + "ARQ2010\\");
        // Letters after the digit and A are ignored, so "B4AX" still gives 2013 - 4 = 2009;
        // compare codeWithLettersAfterTheYearPrefix, where "DAX" is refused.
        row("srv B4A and more", kWindowsServer, kWindows, "B4AX", B + "ARQ2009\\");
        // TD drops what follows QOMA_8 in Diretorio_Servidor (here "Base\") and appends TABDEF.
        row("srv TD from the root of Diretorio_Servidor", kWindowsServer, kWindows, "TD",
            "\\\\srv\\QOMA_8\\TABDEF\\");
        row("srv TB from the root of Caminho_Base_Dados", kWindowsServer, kWindows, "TB",
            "srv:D:\\Dados\\QOMA_8\\TABDEF\\");
        // BK is Caminho_Base_Dados as a plain path, without the "srv:" prefix.
        row("srv BK", kWindowsServer, kWindows, "BK", C + "ARQ2013\\");
        row("srv BKA", kWindowsServer, kWindows, "BKA", C + "ARQ2012\\");
        // BKT adds TEMP under the current year's folder.
        row("srv BKT", kWindowsServer, kWindows, "BKT", C + "ARQ2013\\TEMP\\");
        // BKAD and BKAB name the same BCK folder; in both cases the creation request uses the
        // share path L, the form reachable from this machine.
        row("srv BKAD", kWindowsServer, kWindows, "BKAD", L + "ARQ2013\\BCK\\", {L + "ARQ2013\\BCK\\"});
        // Returns the server's own form C, yet the folder is requested through L.
        row("srv BKAB", kWindowsServer, kWindows, "BKAB", C + "ARQ2013\\BCK\\", {L + "ARQ2013\\BCK\\"});
        // AP is Diretorio_Servidor itself, with no year folder.
        row("srv AP", kWindowsServer, kWindows, "AP", L);
        // TPD and TPB mirror BKAD and BKAB for TEMP: only the returned form differs.
        row("srv TPD", kWindowsServer, kWindows, "TPD", L + "ARQ2013\\TEMP\\", {L + "ARQ2013\\TEMP\\"});
        row("srv TPB", kWindowsServer, kWindows, "TPB", C + "ARQ2013\\TEMP\\", {L + "ARQ2013\\TEMP\\"});
        row("srv DE", kWindowsServer, kWindows, "DE", L + "ARQ2013\\EXPORTA\\", {L + "ARQ2013\\EXPORTA\\"});
        row("srv DI", kWindowsServer, kWindows, "DI", L + "ARQ2013\\IMPORTA\\", {L + "ARQ2013\\IMPORTA\\"});
        // RTM sits beside the year folders, not inside one.
        row("srv RTM", kWindowsServer, kWindows, "RTM", L + "RTM\\", {L + "RTM\\"});
        // EXE keeps Diretorio_Servidor up to and including QOMA_8.
        row("srv EXE", kWindowsServer, kWindows, "EXE", "\\\\srv\\QOMA_8\\");
        // In server mode an unknown code yields an empty string rather than an error; local mode
        // differs.
        row("srv unknown code", kWindowsServer, kWindows, "XYZ", "");

        // Server on Linux: its own paths take "/", this machine's keep "\".
        row("linux srv B", kLinuxServer, kWindows, "B", "srv:/dados/QOMA_8/ARQ2013/");
        // D paths keep the workstation's "\" from Diretorio_Servidor even though the server runs
        // Linux.
        row("linux srv D", kLinuxServer, kWindows, "D", "\\\\srv\\dados\\QOMA_8\\ARQ2013\\");
        // BKT is a server-side path, so it uses "/" and has no "srv:" prefix.
        row("linux srv BKT", kLinuxServer, kWindows, "BKT", "/dados/QOMA_8/ARQ2013/TEMP/");
        row("linux srv TB", kLinuxServer, kWindows, "TB", "srv:/dados/QOMA_8/TABDEF/");
        // The returned path is the server's, but creation is requested through the share path with
        // "\".
        row("linux srv TPB", kLinuxServer, kWindows, "TPB", "/dados/QOMA_8/ARQ2013/TEMP/",
            {"\\\\srv\\dados\\QOMA_8\\ARQ2013\\TEMP\\"});
        // Only the exact upper-case value LINUX switches the server's separator.
        row("SO_Servidor in lower case is not LINUX", kWindowsServer + "SO_Servidor=linux\r\n", kWindows, "B",
            B + "ARQ2013\\");

        // Table-definition keys of their own.
        row("TB on ServidorTABDEF ending with backslash",
            kWindowsServer + "ServidorTABDEF=tab\r\nCaminho_Base_Dados_TABDEF=E:\\Tab\\\r\n", kWindows, "TB",
            "tab:E:\\Tab\\TABDEF\\");
        // The suite only looks for "\" before adding the separator.
        row("TB on a Linux server keeps the suite's double slash",
            kLinuxServer + "Caminho_Base_Dados_TABDEF=/tab/\r\n", kWindows, "TB", "srv:/tab//TABDEF/");
        // An empty ServidorTABDEF still replaces Servidor, giving a path that starts with ":"; the
        // key's presence matters, not its content.
        row("TB with ServidorTABDEF present but empty", kWindowsServer + "ServidorTABDEF=\r\n", kWindows, "TB",
            ":D:\\Dados\\QOMA_8\\TABDEF\\");
        // QOMA_8 is found without regard to case and written back in upper case; the text after it
        // ("x\") is dropped.
        row("TD on Diretorio_Servidor_TABDEF", kWindowsServer + "Diretorio_Servidor_TABDEF=\\\\tab\\qoma_8\\x\\\r\n",
            kWindows, "TD", "\\\\tab\\QOMA_8\\TABDEF\\");
        // Without QOMA_8 the whole folder is kept and TABDEF is appended.
        row("TD on a folder without QOMA_8 ending with backslash",
            kWindowsServer + "Diretorio_Servidor_TABDEF=\\\\tab\\Tabelas\\\r\n", kWindows, "TD",
            "\\\\tab\\Tabelas\\TABDEF\\");
        // A quoted all-blank value counts as absent, so TD falls back to Diretorio_Servidor.
        row("TD with Diretorio_Servidor_TABDEF only blanks",
            kWindowsServer + "Diretorio_Servidor_TABDEF=\"   \"\r\n", kWindows, "TD", "\\\\srv\\QOMA_8\\TABDEF\\");

        // Local mode, the suite's own examples.
        const QString Y = QStringLiteral("C:\\QOMA_8\\ARQ2013\\");
        // In local mode D, B and BK all give the same path under Caminho_Base_Dados.
        row("local D", kWindowsLocal, kWindows, "D", Y);
        row("local B", kWindowsLocal, kWindows, "B", Y);
        row("local BK", kWindowsLocal, kWindows, "BK", Y);
        row("local DA", kWindowsLocal, kWindows, "DA", "C:\\QOMA_8\\ARQ2012\\");
        row("local DA3", kWindowsLocal, kWindows, "DA3", "C:\\QOMA_8\\ARQ2010\\");
        row("local BA2", kWindowsLocal, kWindows, "BA2", "C:\\QOMA_8\\ARQ2011\\");
        row("local B4A", kWindowsLocal, kWindows, "B4A", "C:\\QOMA_8\\ARQ2009\\");
        // AP is Caminho_Base_Dados itself here.
        row("local AP", kWindowsLocal, kWindows, "AP", "C:\\QOMA_8\\");
        // Local folders are requested in the same form that is returned.
        row("local BKAB", kWindowsLocal, kWindows, "BKAB", Y + "BCK\\", {Y + "BCK\\"});
        row("local TPB", kWindowsLocal, kWindows, "TPB", Y + "TEMP\\", {Y + "TEMP\\"});
        row("local DI", kWindowsLocal, kWindows, "DI", Y + "IMPORTA\\", {Y + "IMPORTA\\"});
        row("local RTM", kWindowsLocal, kWindows, "RTM", "C:\\QOMA_8\\RTM\\", {"C:\\QOMA_8\\RTM\\"});
        // EXE cuts after QOMA_8, which here is already the end of Caminho_Base_Dados.
        row("local EXE", kWindowsLocal, kWindows, "EXE", "C:\\QOMA_8\\");
        row("local TD", kWindowsLocal, kWindows, "TD", "C:\\QOMA_8\\TABDEF\\");
        // Unlike server mode, BKT and unknown codes fall back to the table folder.
        row("local BKT is the table folder", kWindowsLocal, kWindows, "BKT", "C:\\QOMA_8\\TABDEF\\");
        row("local unknown code is the table folder", kWindowsLocal, kWindows, "XYZ", "C:\\QOMA_8\\TABDEF\\");
        // Bare "\n" endings are accepted; qoma_8 is matched without case and "Cidades\X\" after it
        // is dropped.
        row("local TD drops the text after QOMA_8",
            "[QOMA]\nAno=2013\nCaminho_Base_Dados=C:\\Sistemas\\qoma_8\\Cidades\\X\\\n", kWindows, "TD",
            "C:\\Sistemas\\QOMA_8\\TABDEF\\");
        // Without QOMA_8, TABDEF is appended to the whole folder.
        row("local TD without QOMA_8", "[QOMA]\nAno=2013\nCaminho_Base_Dados=C:\\Base\\\n", kWindows, "TD",
            "C:\\Base\\TABDEF\\");
        // The missing final backslash is added before the result is returned.
        row("local EXE without QOMA_8 nor final backslash", "[QOMA]\nAno=2013\nCaminho_Base_Dados=C:\\Base\n",
            kWindows, "EXE", "C:\\Base\\");

        // This machine on Linux.
        const QByteArray linuxLocal = "[QOMA]\nAno=2013\nCaminho_Base_Dados=/srv/qoma/QOMA_8/base/\n";
        // Same rules with "/" as this machine's separator.
        row("linux local B", linuxLocal, kLinux, "B", "/srv/qoma/QOMA_8/base/ARQ2013/");
        row("linux local DA2", linuxLocal, kLinux, "DA2", "/srv/qoma/QOMA_8/base/ARQ2011/");
        // TD again cuts after QOMA_8, dropping "base/".
        row("linux local TD", linuxLocal, kLinux, "TD", "/srv/qoma/QOMA_8/TABDEF/");
        row("linux local EXE", linuxLocal, kLinux, "EXE", "/srv/qoma/QOMA_8/");
        row("linux local DE", linuxLocal, kLinux, "DE", "/srv/qoma/QOMA_8/base/ARQ2013/EXPORTA/",
            {"/srv/qoma/QOMA_8/base/ARQ2013/EXPORTA/"});
        // A Linux workstation against a server: Diretorio_Servidor uses "/", while
        // Caminho_Base_Dados stays in the server's Windows form.
        const QByteArray linuxWorkstation = "[QOMA]\nAno=2013\nServidor=srv\nCaminho_Base_Dados=C:\\QOMA_8\\\n"
                                            "Diretorio_Servidor=/mnt/qoma/QOMA_8/\n";
        row("linux workstation D", linuxWorkstation, kLinux, "D", "/mnt/qoma/QOMA_8/ARQ2013/");
        // B paths keep the server's "\" and the "srv:" prefix whatever this machine's separator.
        row("linux workstation B", linuxWorkstation, kLinux, "B", "srv:C:\\QOMA_8\\ARQ2013\\");
        row("linux workstation TD", linuxWorkstation, kLinux, "TD", "/mnt/qoma/QOMA_8/TABDEF/");
        // The creation request uses the "/" share path.
        row("linux workstation BKAD", linuxWorkstation, kLinux, "BKAD", "/mnt/qoma/QOMA_8/ARQ2013/BCK/",
            {"/mnt/qoma/QOMA_8/ARQ2013/BCK/"});
        row("linux workstation EXE", linuxWorkstation, kLinux, "EXE", "/mnt/qoma/QOMA_8/");

        // The file as Windows reads it.
        row("section and keys without regard to case", "[qoma]\nANO=2013\ncaminho_base_dados=C:\\QOMA_8\\\n",
            kWindows, "B", Y);
        // Sequences such as "\n" and "\t" inside values stay literal backslash pairs.
        row("backslash escapes are not read", "[QOMA]\nAno=2013\nCaminho_Base_Dados=C:\\new\\table\\\n",
            kWindows, "D", "C:\\new\\table\\ARQ2013\\");
        // A comma does not split the value into a list.
        row("commas are kept", "[QOMA]\nAno=2013\nCaminho_Base_Dados=C:\\a,b, c\\\n", kWindows, "D",
            "C:\\a,b, c\\ARQ2013\\");
        // Bytes without a byte order mark are decoded as Windows-1252, where 0xE3 is "ã".
        row("Windows-1252 bytes", "[QOMA]\nAno=2013\nCaminho_Base_Dados=C:\\S\xE3o Jo\xE3o\\\n", kWindows, "D",
            QStringLiteral("C:\\São João\\ARQ2013\\"));

        // Folders written without their final separator, or with the other one.
        row("local without final separator", "[QOMA]\nAno=2013\nCaminho_Base_Dados=/srv/demo\n", kLinux, "B",
            "/srv/demo/ARQ2013/");
        // A missing final separator does not disturb the year arithmetic.
        row("local DA without final separator", "[QOMA]\nAno=2013\nCaminho_Base_Dados=/srv/demo\n", kLinux, "DA",
            "/srv/demo/ARQ2012/");
        row("local RTM without final separator", "[QOMA]\nAno=2013\nCaminho_Base_Dados=/srv/demo\n", kLinux, "RTM",
            "/srv/demo/RTM/", {"/srv/demo/RTM/"});
        // chopped(3) removes the final backslash and "\r\n", and a fresh line break is appended.
        row("local Windows without final backslash", kWindowsLocal.chopped(3) + "\r\n", kWindows, "D",
            "C:\\QOMA_8\\ARQ2013\\");
        // A trailing "\" already counts as a final separator, so no "/" is added before the year
        // folder and the "\" stays in the result.
        row("local ending with the other separator", "[QOMA]\nAno=2013\nCaminho_Base_Dados=/srv/demo\\\n", kLinux,
            "D", "/srv/demo\\ARQ2013/");
        const QByteArray serverWithoutEnds = "[QOMA]\nAno=2013\nServidor=srv\nCaminho_Base_Dados=D:\\Dados\\Base\n"
                                             "Diretorio_Servidor=\\\\srv\\Base\n";
        // Both the server-side folder and the share get their missing "\" before the year folder.
        row("srv B without final backslash", serverWithoutEnds, kWindows, "B", "srv:D:\\Dados\\Base\\ARQ2013\\");
        row("srv D without final backslash", serverWithoutEnds, kWindows, "D", "\\\\srv\\Base\\ARQ2013\\");
        row("srv BKT without final backslash", serverWithoutEnds, kWindows, "BKT",
            "D:\\Dados\\Base\\ARQ2013\\TEMP\\");
        // On a Linux server the separator that is added is "/".
        row("linux srv B without final slash", "[QOMA]\nAno=2013\nServidor=srv\nSO_Servidor=LINUX\nCaminho_Base_Dados=/dados\n",
            kWindows, "B", "srv:/dados/ARQ2013/");
    }

    // The path must match, and the requested folders must match in content and order.
    void buildPath()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, separator);
        QFETCH(QString, code);
        QFETCH(QString, expected);
        QFETCH(QStringList, created);
        QStringList actuallyCreated;
        // separator.front() turns the one-character column into the QChar that PathOptions takes.
        const SuiteConfiguration configuration = configurationWith(ini, separator.front(), &actuallyCreated);
        QCOMPARE(configuration.BuildPath(code), expected);
        QCOMPARE(actuallyCreated, created);
    }

    // Without the file, or without the keys every path is made of, nothing is
    // built from blanks (a database "ARQ/QOMA.FDB" in the current folder).
    void missingOrEmptyFileIsAnError_data()
    {
        // written says whether the file is created at all; named is a fragment the error message
        // must contain.
        QTest::addColumn<bool>("written");
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("named");
        QTest::newRow("missing file") << false << QByteArray() << "Arquivo de configuração não encontrado";
        QTest::newRow("empty file") << true << QByteArray() << "está vazio";
        // Whitespace-only lines count as empty.
        QTest::newRow("blank lines") << true << QByteArray("\r\n   \r\n") << "está vazio";
        // A file with no [QOMA] section is reported as empty, not as missing keys.
        QTest::newRow("only another section") << true << QByteArray("[OUTRA]\nAno=2013\n") << "está vazio";
        QTest::newRow("no database folder") << true << QByteArray("[QOMA]\nAno=2013\n") << "Caminho_Base_Dados";
        // A quoted blank value counts as missing.
        QTest::newRow("blank database folder") << true << QByteArray("[QOMA]\nAno=2013\nCaminho_Base_Dados=\" \"\n")
                                               << "Caminho_Base_Dados";
    }

    void missingOrEmptyFileIsAnError()
    {
        QFETCH(bool, written);
        QFETCH(QByteArray, ini);
        QFETCH(QString, named);
        const QString path = m_dir.filePath(QStringLiteral("absent-or-empty.ini"));
        // All rows share this path, so any file left by an earlier row is removed first.
        QFile::remove(path);
        if (written)
            WriteFile(path, ini);
        // Uses default path options, since each use must fail while the file is being read.
        const SuiteConfiguration configuration(path);
        // exists() reports only whether the file is present, so an empty file still counts as
        // existing.
        QCOMPARE(configuration.exists(), written);
        // Both entry points must refuse the same file with a message containing the same fragment.
        for (const auto &use : {std::function<void()>([&] { configuration.BuildPath(QStringLiteral("D")); }),
                                std::function<void()>([&] { configuration.PrepareConnection(); })}) {
            try {
                use();
                // Reached only when the call returns normally.
                QFAIL("the configuration should be refused");
            } catch (const ConfigurationError &error) {
                QVERIFY2(error.message().contains(named), qPrintable(error.message()));
                // The message must name the file's path.
                QVERIFY2(error.message().contains(path), qPrintable(error.message()));
            }
        }
    }

    void yearThatIsNotANumber_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("named");
        // The letter O stands in place of a zero; the message quotes the raw value.
        QTest::newRow("local DA") << QByteArray("[QOMA]\nAno=2O13\n") << "DA" << "\"2O13\"";
        QTest::newRow("local B3A") << QByteArray("[QOMA]\nAno=abc\n") << "B3A" << "\"abc\"";
        QTest::newRow("server BA2") << QByteArray("[QOMA]\nAno=abc\nServidor=srv\n") << "BA2" << "\"abc\"";
        QTest::newRow("server BKA") << QByteArray("[QOMA]\nAno=20.13\nServidor=srv\n") << "BKA" << "\"20.13\"";
        // Without Ano the message says that the year is not given.
        QTest::newRow("absent year") << QByteArray("[QOMA]\nServidor=srv\n") << "DA" << "não está informado";
        // Every path is refused, also those that do no year arithmetic.
        QTest::newRow("local D") << QByteArray("[QOMA]\nAno=abc\nCaminho_Base_Dados=C:\\Q\\\n") << "D" << "\"abc\"";
        // A leading sign is refused even though the digits form a valid year.
        QTest::newRow("sign before the year") << QByteArray("[QOMA]\nAno=+2013\nCaminho_Base_Dados=/q/\n") << "B"
                                              << "\"+2013\"";
        // Zero is refused as a year; the message quotes the value.
        QTest::newRow("year 0") << QByteArray("[QOMA]\nAno=0\nCaminho_Base_Dados=/q/\n") << "D" << "\"0\" informado";
        // Four zeros are refused too, here in server mode, with a message saying that it is not a
        // valid year.
        QTest::newRow("year 0000") << QByteArray("[QOMA]\nAno=0000\nServidor=srv\nCaminho_Base_Dados=/q/\n") << "B"
                                   << "não é um ano válido";
    }

    void yearThatIsNotANumber()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, code);
        QFETCH(QString, named);
        // The separator does not matter here: as the "local D" row shows, the year is refused even
        // for codes that do no year arithmetic.
        const SuiteConfiguration configuration = configurationWith(ini, u'/');
        try {
            configuration.BuildPath(code);
            QFAIL("BuildPath should fail");
        } catch (const ConfigurationError &error) {
            QVERIFY2(error.message().contains(named), qPrintable(error.message()));
            // The message names the file, here qoma.ini.
            QVERIFY2(error.message().contains(QStringLiteral("qoma.ini")), qPrintable(error.message()));
        }
    }

    // "DA" followed by a letter instead of a digit is refused, whereas letters after a digit and
    // A, as in "B4AX" in buildPath, are accepted.
    void codeWithLettersAfterTheYearPrefix()
    {
        const SuiteConfiguration configuration = configurationWith(kWindowsLocal, u'\\');
        QVERIFY_THROWS_EXCEPTION(ConfigurationError, configuration.BuildPath(QStringLiteral("DAX")));
    }

    // No path options are set here, so BuildPath creates real folders on disk.
    void createsOneFolderLevel()
    {
        QTemporaryDir base;
        // Ends in "/" so that appended names form paths directly.
        const QString root = base.path() + u'/';
        WriteFile(iniPath(), "[QOMA]\nAno=2013\nCaminho_Base_Dados=" + root.toUtf8() + "\n");
        SuiteConfiguration configuration(iniPath());

        // The year's folder does not exist: one level is all that is made.
        try {
            // DE needs ARQ2013/EXPORTA; with ARQ2013 absent, the single folder level cannot be
            // made and the message gives the full path with its final separator.
            configuration.BuildPath(QStringLiteral("DE"));
            QFAIL("BuildPath should fail");
        } catch (const ConfigurationError &error) {
            QCOMPARE(error.message(),
                     QStringLiteral("Não é possível criar o diretório: ") + root + "ARQ2013/EXPORTA/");
        }

        // Creating the year folder by hand lets the one-level creation succeed.
        QVERIFY(QDir().mkdir(root + "ARQ2013"));
        QCOMPARE(configuration.BuildPath(QStringLiteral("DE")), root + "ARQ2013/EXPORTA/");
        QVERIFY(QFileInfo(root + "ARQ2013/EXPORTA").isDir());
        // A second request finds the folder in place and returns the same path without error.
        QCOMPARE(configuration.BuildPath(QStringLiteral("de")), root + "ARQ2013/EXPORTA/");  // already there
        // RTM hangs directly off the base folder, so one level is enough on the first call.
        QCOMPARE(configuration.BuildPath(QStringLiteral("RTM")), root + "RTM/");
        QVERIFY(QFileInfo(root + "RTM").isDir());
    }

    void folderThatCannotBeCreated()
    {
        // A file where a folder should be stops even the super-user.
        QTemporaryDir base;
        // A regular file named "blocked" takes the place the base folder would need.
        WriteFile(base.filePath(QStringLiteral("blocked")), "x");
        const QString root = base.filePath(QStringLiteral("blocked")) + u'/';
        WriteFile(iniPath(), "[QOMA]\nAno=2013\nCaminho_Base_Dados=" + root.toUtf8() + "\n");
        const SuiteConfiguration configuration(iniPath());
        try {
            // RTM needs root + "RTM", which cannot be created inside a regular file.
            configuration.BuildPath(QStringLiteral("RTM"));
            QFAIL("BuildPath should fail");
        } catch (const ConfigurationError &error) {
            QCOMPARE(error.message(), QStringLiteral("Não é possível criar o diretório: ") + root + "RTM/");
        }
    }

    // The same object must reflect an edited file, so nothing read earlier may be kept between
    // calls.
    void rereadsTheFileOnEveryCall()
    {
        const SuiteConfiguration configuration = configurationWith(kWindowsLocal, u'\\');
        QCOMPARE(configuration.BuildPath(QStringLiteral("D")), QStringLiteral("C:\\QOMA_8\\ARQ2013\\"));
        // Rewrites the file that configurationWith created and changes only the year.
        WriteFile(iniPath(), "[QOMA]\nAno=2014\nCaminho_Base_Dados=C:\\QOMA_8\\\n");
        QCOMPARE(configuration.BuildPath(QStringLiteral("D")), QStringLiteral("C:\\QOMA_8\\ARQ2014\\"));
    }

    void unreadableFileIsAnError_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // A fixed arithmetic pattern; the first byte, for i = 0, is NUL, the case the row is named
        // for.
        QByteArray binary;
        for (int i = 0; i < 512; ++i)
            binary.append(char((i * 7919) % 256));
        QTest::newRow("binary with NUL bytes") << binary;
        // Control bytes surround an otherwise valid section header.
        QTest::newRow("control characters") << QByteArray("\x01\x02\x03\x04\x05\x06[QOMA]\x07\x08\x0e\x0f");
    }

    void unreadableFileIsAnError()
    {
        QFETCH(QByteArray, bytes);
        const SuiteConfiguration configuration = configurationWith(bytes, u'/');
        try {
            configuration.BuildPath(QStringLiteral("D"));
            QFAIL("BuildPath should fail");
        } catch (const ConfigurationError &error) {
            // The message names the file's full path.
            QVERIFY2(error.message().contains(iniPath()), qPrintable(error.message()));
        }
        // The connection path refuses the same file.
        QVERIFY_THROWS_EXCEPTION(ConfigurationError, configuration.PrepareConnection());
    }

    void folderInPlaceOfTheFile()
    {
        QTemporaryDir base;
        // Reading a folder as an INI file raises IniFileError, not ConfigurationError.
        QVERIFY_THROWS_EXCEPTION(IniFileError, IniFile::read(base.path()));
    }

    // Windows reading rules that matter beyond plain key=value lines.
    void iniReadingRules()
    {
        // The lines are a ";" comment, a padded key and value, a repeated key, quoted values, an
        // unbalanced quote, an empty value, a "<<<" marker and semicolons inside a value.
        const IniFile ini = IniFile::parse("; comment\r\n"
                                           "[Um]\r\n"
                                           "  Chave  =  valor com espa\xE7os  \r\n"
                                           "Chave=segunda vez\r\n"
                                           "Aspas=\"C:\\Pasta\\\"\r\n"
                                           "Simples='x'\r\n"
                                           "Meia=\"abc\r\n"
                                           "Vazia=\r\n"
                                           "Multi=<<<FIM\r\n"
                                           "linha\r\n"
                                           "FIM\r\n"
                                           "Ponto=a;b ; c\r\n");
        // Section and key match without case, spaces around key and value are trimmed, and the
        // first of two equal keys wins, so "segunda vez" is ignored.
        QCOMPARE(ini.value("um", "chave"), QStringLiteral("valor com espaços"));
        // Surrounding double quotes are removed, and the backslash before the closing quote does
        // not escape it.
        QCOMPARE(ini.value("Um", "Aspas"), QStringLiteral("C:\\Pasta\\"));
        QCOMPARE(ini.value("Um", "Simples"), QStringLiteral("x"));
        // An unmatched opening quote stays part of the value.
        QCOMPARE(ini.value("Um", "Meia"), QStringLiteral("\"abc"));
        QVERIFY(ini.contains("Um", "Vazia"));
        // An empty value is present, so the default is not used; only an absent key gets the
        // default.
        QCOMPARE(ini.value("Um", "Vazia", "padrão"), QString(""));
        QCOMPARE(ini.value("Um", "Ausente", "padrão"), QStringLiteral("padrão"));
        // "<<<" has no special meaning: the marker is the value, and the lines after it are not
        // joined to it.
        QCOMPARE(ini.value("Um", "Multi"), QStringLiteral("<<<FIM"));
        // ";" inside a value does not start a comment.
        QCOMPARE(ini.value("Um", "Ponto"), QStringLiteral("a;b ; c"));
        // The comment line before [Um] creates no section.
        QCOMPARE(ini.sections(), QStringList{"Um"});
    }

    void iniByteOrderMarks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Each row encodes this text differently, and every row must decode to the same value.
        const QString text = QStringLiteral("[QOMA]\r\nNome=São João\r\n");
        // Each byte order mark is followed by each 16-bit unit in the stated byte order; every
        // character here fits in one unit.
        QByteArray utf16le("\xFF\xFE"), utf16be("\xFE\xFF");
        for (const QChar ch : text) {
            utf16le.append(char(ch.unicode() & 0xFF)).append(char(ch.unicode() >> 8));
            utf16be.append(char(ch.unicode() >> 8)).append(char(ch.unicode() & 0xFF));
        }
        // No mark, so the bytes are read as Windows-1252.
        QTest::newRow("Windows-1252") << QByteArray("[QOMA]\r\nNome=S\xE3o Jo\xE3o\r\n");
        QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        QTest::newRow("UTF-16 LE") << utf16le;
        QTest::newRow("UTF-16 BE") << utf16be;
    }

    void iniByteOrderMarks()
    {
        QFETCH(QByteArray, bytes);
        // Section and key lookups ignore case in every encoding.
        QCOMPARE(IniFile::parse(bytes).value("qoma", "nome"), QStringLiteral("São João"));
    }

    void iniWriting()
    {
        const QString path = iniPath(QStringLiteral("TCEMGPARAM.ini"));
        // A Windows-1252 comment and "\n" endings check that the writer keeps the comment and
        // rewrites the line endings.
        WriteFile(path, "; lembran\xE7" "as\n[GERAL]\nPasta=C:\\Antiga\\\nOutra=1\n");
        IniFile ini = IniFile::read(path);
        QVERIFY(ini.existed());
        // Updates the existing key through a case-insensitive lookup; the key keeps its spelling
        // "Pasta".
        ini.setValue("geral", "PASTA", QStringLiteral("C:\\Geração\\"));
        // Adds a new section; the value's line break cannot be stored in a one-line entry.
        ini.setValue("NOVA", "Texto", QStringLiteral("duas\r\nlinhas"));
        ini.write();

        const QByteArray bytes = ReadFile(path);
        // The writer emits CRLF endings and Windows-1252 bytes, keeps the leading comment, puts
        // two blank lines before each section, turns the line break in Texto into one space and
        // appends the new section last.
        QCOMPARE(bytes, QByteArray("; lembran\xE7" "as\r\n\r\n\r\n[GERAL]\r\nPasta=C:\\Gera\xE7\xE3o\\\r\nOutra=1\r\n"
                                   "\r\n\r\n[NOVA]\r\nTexto=duas linhas\r\n"));
        const IniFile again = IniFile::read(path);
        QCOMPARE(again.value("GERAL", "Pasta"), QStringLiteral("C:\\Geração\\"));
        QCOMPARE(again.value("GERAL", "Outra"), QStringLiteral("1"));
        // Keys keep their file order.
        QCOMPARE(again.keys("GERAL"), (QStringList{"Pasta", "Outra"}));
        // Only the INI file remains; writing leaves no other file matching its name next to it.
        QVERIFY(QDir(m_dir.path()).entryList({"TCEMGPARAM.ini*"}, QDir::Files).size() == 1);
        again.write();
        // Writing a file just read reproduces the same bytes, so the formatting is stable.
        QCOMPARE(ReadFile(path), bytes);  // a second round changes nothing
    }

    void iniWritingFailureIsReported()
    {
        // The parent folders do not exist, and write does not create them.
        IniFile ini(m_dir.filePath(QStringLiteral("absent/folder/TCEMGPARAM.ini")));
        ini.setValue("A", "B", "C");
        try {
            ini.write();
            QFAIL("write should fail");
        } catch (const IniFileError &error) {
            // The message names the file.
            QVERIFY2(error.message().contains(QStringLiteral("TCEMGPARAM.ini")), qPrintable(error.message()));
        }
    }

    void prepareConnection_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("database");
        // The database file is QOMA plus the year plus .FDB inside the B path: Ano=2013 gives
        // QOMA2013.FDB in ARQ2013.
        QTest::newRow("local Windows") << kWindowsLocal << kWindows << "C:\\QOMA_8\\ARQ2013\\QOMA2013.FDB";
        // On a Linux server the database path takes the server's "srv:" form with "/".
        QTest::newRow("server Linux") << kLinuxServer << kWindows << "srv:/dados/QOMA_8/ARQ2013/QOMA2013.FDB";
        QTest::newRow("local Linux") << QByteArray("[QOMA]\nAno=2024\nCaminho_Base_Dados=/dados/QOMA_8/\n") << kLinux
                                     << "/dados/QOMA_8/ARQ2024/QOMA2024.FDB";
    }

    void prepareConnection()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, separator);
        QFETCH(QString, database);
        // With no DLL key and no [SICOM] section, the remaining fields take the defaults checked
        // below.
        const ConnectionPreparation prepared = configurationWith(ini, separator.front()).PrepareConnection();
        QVERIFY(prepared.ok());
        QCOMPARE(prepared.settings.database, database);
        // Default credentials, used when no [SICOM] section gives others.
        QCOMPARE(prepared.settings.user, QStringLiteral("BVLQOMA8"));
        QCOMPARE(prepared.settings.password, QStringLiteral("mirt"));
        QCOMPARE(prepared.settings.charset, QStringLiteral("WIN1252"));
        // Locks are waited on for up to 30 seconds.
        QCOMPARE(prepared.settings.lockTimeoutSeconds, 30);
        QCOMPARE(prepared.settings.dialect, 3);
        QVERIFY(prepared.settings.waitOnLocks);
        QVERIFY(prepared.settings.role.isEmpty());
        // Default client library name, used as given when no DLL key is present.
        QCOMPARE(prepared.settings.clientLibrary, QStringLiteral("libfbclient"));
    }

    void connectionKeysOfOurOwn()
    {
        // A lower-case [sicom] section still supplies user, password, character set and lock
        // timeout.
        const QByteArray ini = kWindowsLocal + "[sicom]\nusuario=OUTRO\nSenha=segredo\nCharSet=win_1252\nLockTimeout=0\n";
        const ConnectionPreparation prepared = configurationWith(ini, u'/').PrepareConnection();
        QCOMPARE(prepared.settings.user, QStringLiteral("OUTRO"));
        QCOMPARE(prepared.settings.password, QStringLiteral("segredo"));
        QCOMPARE(prepared.settings.charset, QStringLiteral("WIN1252")); // the alias under its own name
        QCOMPARE(prepared.settings.lockTimeoutSeconds, 0);               // no limit

        // Blank or whitespace-only values fall back to the defaults instead of becoming empty
        // credentials.
        const QByteArray blank = kWindowsLocal + "[SICOM]\nUsuario=\nSenha=  \n";
        QCOMPARE(configurationWith(blank, u'/').PrepareConnection().settings.user, QStringLiteral("BVLQOMA8"));
        QCOMPARE(configurationWith(blank, u'/').PrepareConnection().settings.password, QStringLiteral("mirt"));

    }

    void refusedConnectionKeys_data()
    {
        QTest::addColumn<QByteArray>("keys");
        QTest::addColumn<QString>("named");
        // The refused value appears quoted in the message.
        QTest::newRow("timeout in words") << QByteArray("LockTimeout=trinta\n") << "\"trinta\"";
        QTest::newRow("negative timeout") << QByteArray("LockTimeout=-5\n") << "\"-5\"";
        // The files are written in Windows-1252: another character set fails in the middle of one.
        QTest::newRow("UTF8") << QByteArray("CharSet=UTF8\n") << "\"UTF8\"";
        QTest::newRow("ISO8859_1") << QByteArray("CharSet=ISO8859_1\n") << "\"ISO8859_1\"";
        QTest::newRow("NONE") << QByteArray("CharSet=NONE\n") << "\"NONE\"";
    }

    void refusedConnectionKeys()
    {
        QFETCH(QByteArray, keys);
        QFETCH(QString, named);
        // The keys go into a [SICOM] section after a valid local configuration, so only they can
        // cause the refusal.
        const SuiteConfiguration configuration = configurationWith(kWindowsLocal + "[SICOM]\n" + keys, u'/');
        try {
            configuration.PrepareConnection();
            QFAIL("PrepareConnection should fail");
        } catch (const ConfigurationError &error) {
            QVERIFY2(error.message().contains(named), qPrintable(error.message()));
            QVERIFY2(error.message().contains(iniPath()), qPrintable(error.message()));
        }
    }

    void clientLibrary()
    {
        // Found beside the program.
        WriteFile(m_dir.filePath(QStringLiteral("libcliente.so")), "not loaded, only looked for");
        // The DLL key lands in the [QOMA] section, since kWindowsLocal ends inside it.
        ConnectionPreparation prepared =
            configurationWith(kWindowsLocal + "DLL=libcliente.so\n", u'/').PrepareConnection();
        QVERIFY(prepared.ok());
        // A library found beside the program is returned as its full path in the program folder
        // passed to configurationWith.
        QCOMPARE(prepared.settings.clientLibrary, m_dir.filePath(QStringLiteral("libcliente.so")));

        // Found by the system's loader.
        prepared = configurationWith(kWindowsLocal + "DLL=libfbclient.so.2\n", u'/').PrepareConnection();
        QVERIFY(prepared.ok());

        // Missing: the message to show, and no connection.
        const SuiteConfiguration missing = configurationWith(kWindowsLocal + "DLL=gds32.DLL\n", u'/');
        // A missing library does not throw: PrepareConnection returns a fatal message to show
        // instead of usable settings.
        prepared = missing.PrepareConnection();
        QVERIFY(!prepared.ok());
        QCOMPARE(prepared.fatal->caption, QStringLiteral("Erro na Base de Dados"));
        QCOMPARE(prepared.fatal->icon, MessageIcon::Error);
        QVERIFY(prepared.fatal->text.startsWith(
            QStringLiteral("Um arquivo DLL necessário para o correto funcionamento do sistema não foi "
                           "encontrado (gds32.DLL) !!! \n\nSOLUÇÃO:\n")));
        QVERIFY(prepared.fatal->text.endsWith(QStringLiteral("\n\nO Sistema será finalizado.")));
        // No database is filled in, so these settings name nothing to connect to.
        QVERIFY(prepared.settings.database.isEmpty());
        // The lock-check entry point throws on the same configuration instead of returning a
        // message.
        QVERIFY_THROWS_EXCEPTION(ConfigurationError, missing.LockCheckConnectionSettings());
    }
};

// Runs the slots without a GUI application object; the moc include supplies the meta-object code
// for a QObject class defined in a .cpp file.
QTEST_GUILESS_MAIN(ConfigurationTest)
#include "test_configuration.moc"
