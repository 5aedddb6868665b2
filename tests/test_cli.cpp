// sicomgen as a user runs it: the demo, a generation, and bad input that must
// end with a clear message, a non-zero exit and nothing written.
#include "data/IniFile.h"
#include "support/Sicomgen.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

namespace {

using Result = sicom::test::SicomgenResult;
using sicom::test::Sicomgen;

// QVERIFY here returns only from this helper. A caller goes on and fails later, on the file that
// was not written.
void WriteFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

} // namespace

// initTestCase installs the demo under m_folder/demo, and the slots use its qoma.ini and
// remembered choices. Slots run in declaration order, and logReportFailures relies on the log left
// by monthlyGenerationOfTheDemo.
class CliTest : public QObject {
    Q_OBJECT

    QString m_folder;

private slots:
    void initTestCase()
    {
        m_folder = sicom::test::WorkFolder(QStringLiteral("cli"));
        const Result demo = Sicomgen({QStringLiteral("demo"), m_folder + QStringLiteral("/demo")});
        QVERIFY2(demo.exitCode == 0, qPrintable(demo.err));
        // The output must name entity 1 of type 1, which shows the demo holds an entity for the
        // generate runs to use.
        QVERIFY(demo.out.contains(QStringLiteral("Entidade 1 (tipo 1)")));
    }

    void demoIsNotOverwrittenWithoutBeingAsked()
    {
        // The same folder again, with no option to replace it, must exit with 2. The test also
        // checks the "already exists" message.
        const Result again = Sicomgen({QStringLiteral("demo"), m_folder + QStringLiteral("/demo")});
        QCOMPARE(again.exitCode, 2);
        QVERIFY2(again.err.contains(QStringLiteral("Já existe uma instalação")), qPrintable(again.err));
    }

    void monthlyGenerationOfTheDemo()
    {
        // The trailing '/' lets the ACOMP_MENS paths below be appended directly.
        const QString out = m_folder + QStringLiteral("/saida/");
        const Result run = Sicomgen({QStringLiteral("generate"), QStringLiteral("--ini"), m_folder + QStringLiteral("/demo/qoma.ini"),
                                     QStringLiteral("--type"), QStringLiteral("monthly"), QStringLiteral("--month"),
                                     QStringLiteral("01"), QStringLiteral("--entity"), QStringLiteral("1"),
                                     QStringLiteral("--municipality"), QStringLiteral("1338"), QStringLiteral("--out"), out});
        // 0: no problem found; 1: files written and the log lists problems.
        QVERIFY2(run.exitCode == 0 || run.exitCode == 1, qPrintable(run.err + run.out));
        // The final message must match the exit code: success for 0, and the error notice for 1.
        QVERIFY(run.out.contains(run.exitCode == 0 ? QStringLiteral("Arquivos Gerados com Sucesso!")
                                                   : QStringLiteral("Existem Arquivos Gerados com Erro!")));
        QVERIFY(run.out.contains(QStringLiteral("IDE.CSV")));
        // The zip name carries municipality 1338 padded to 01338 and the year 2026.
        QVERIFY(QFile::exists(out + QStringLiteral("ACOMP_MENS/AM_01338_01_01_2026.ZIP")));
        // The remembered choices let the next run go without options.
        const Result again = Sicomgen({QStringLiteral("generate"), QStringLiteral("--ini"), m_folder + QStringLiteral("/demo/qoma.ini")});
        // The second run, given only --ini, must take the remembered choices and reach the same
        // outcome.
        QCOMPARE(again.exitCode, run.exitCode);
        // "01 - Janeiro" in the output shows that the remembered month was used.
        QVERIFY(again.out.contains(QStringLiteral("01 - Janeiro")));
        // The log-report reads the log that the generation above saved in the demo.
        const Result pdf = Sicomgen({QStringLiteral("log-report"), m_folder + QStringLiteral("/log.pdf"), QStringLiteral("--ini"),
                                     m_folder + QStringLiteral("/demo/qoma.ini")});
        QVERIFY2(pdf.exitCode == 0, qPrintable(pdf.err));
        QVERIFY(QFile::exists(m_folder + QStringLiteral("/log.pdf")));
    }

    void badInput_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        // An empty content means badInput writes no file, so this row tests a path that is absent.
        QTest::newRow("missing qoma.ini") << "absent.ini" << QByteArray() << "absent.ini";
        QTest::newRow("year not a number") << "year.ini" << QByteArray("[QOMA]\r\nAno=20x6\r\nCaminho_Base_Dados=/tmp/nao/\r\n")
                                           << "O ano \"20x6\"";
        // "\r\n" is not empty, so the file is written, yet it holds no setting.
        QTest::newRow("empty qoma.ini") << "empty.ini" << QByteArray("\r\n") << "está vazio";
        // Rows built on this prefix point at the real demo database. Their refusal can then only
        // come from the SICOM option that is appended.
        const QByteArray demo = "[QOMA]\r\nAno=2026\r\nCaminho_Base_Dados=" + m_folder.toUtf8() + "/demo/\r\n[SICOM]\r\n";
        QTest::newRow("charset the files are not written in") << "utf8.ini" << demo + "CharSet=UTF8\r\n" << "\"UTF8\"";
        QTest::newRow("negative lock timeout") << "timeout.ini" << demo + "LockTimeout=-5\r\n" << "\"-5\"";
        QTest::newRow("database absent") << "nodb.ini" << QByteArray("[QOMA]\r\nAno=2031\r\nCaminho_Base_Dados=/tmp/nao-existe/\r\n")
                                         << "QOMA2031.FDB";
        // The explicit length of 11 keeps the embedded zero bytes. Built from the literal alone,
        // the array would end at the first one.
        QTest::newRow("binary garbage") << "garbage.ini" << QByteArray("\x00\x01\x02\x03garbage", 11) << "garbage.ini";
    }
    void badInput()
    {
        QFETCH(QString, ini);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        const QString path = m_folder + u'/' + ini;
        // Content is written only when non-empty, so the "missing qoma.ini" row leaves its path
        // absent.
        if (!content.isEmpty())
            WriteFile(path, content);
        // Each row has its own output folder, so one row's leftovers cannot affect another.
        const QString out = m_folder + QStringLiteral("/bad-") + ini + u'/';
        const Result run = Sicomgen({QStringLiteral("generate"), QStringLiteral("--ini"), path, QStringLiteral("--month"),
                                     QStringLiteral("01"), QStringLiteral("--entity"), QStringLiteral("1"),
                                     QStringLiteral("--municipality"), QStringLiteral("1338"), QStringLiteral("--out"), out});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // QDir::isEmpty also holds for a folder that does not exist. The check passes whether the
        // folder was never made or was made and left empty.
        QVERIFY(QDir(out + QStringLiteral("ACOMP_MENS")).isEmpty());
    }

    // A report that cannot be written is a failure (exit status 2, as generate), and no PDF is left.
    void logReportFailures_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("pdf");
        QTest::addColumn<QString>("message");
        const QByteArray withoutLog = "[QOMA]\r\nAno=2026\r\nCaminho_Base_Dados=" + m_folder.toUtf8() + "/sem-log/\r\n";
        // This row has no ini content. logReportFailures picks /absent.ini from the data tag, so
        // the message names that path.
        QTest::newRow("missing qoma.ini") << QByteArray() << m_folder + "/absent.pdf" << m_folder + "/absent.ini";
        QTest::newRow("no saved log") << withoutLog << m_folder + "/sem-log.pdf" << "Arquivo de Log não Econtrado!";
        // The demo's log is the one saved by monthlyGenerationOfTheDemo.
        QTest::newRow("unwritable PDF") << QByteArray() << "/proc/nao-pode/log.pdf" << "/proc/nao-pode/log.pdf";
    }
    void logReportFailures()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, pdf);
        QFETCH(QString, message);
        // Rows with no ini content use the demo's qoma.ini, except "missing qoma.ini". Rows with
        // content replace the path below.
        QString iniPath = m_folder + (QTest::currentDataTag() == QByteArray("missing qoma.ini") ? QStringLiteral("/absent.ini")
                                                                                              : QStringLiteral("/demo/qoma.ini"));
        if (!ini.isEmpty()) {
            iniPath = m_folder + QStringLiteral("/log-report.ini");
            // Every row with content writes the same log-report.ini. Each row overwrites it before
            // its run.
            WriteFile(iniPath, ini);
        }
        const Result run = Sicomgen({QStringLiteral("log-report"), pdf, QStringLiteral("--ini"), iniPath});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // The PDF named by the row must not exist after a refused run.
        QVERIFY(!QFileInfo::exists(pdf));
    }

    void helpAndBadMunicipality()
    {
        const Result help = Sicomgen({QStringLiteral("generate"), QStringLiteral("--help")});
        QCOMPARE(help.exitCode, 0);
        // Every listed option must appear in the generate help.
        for (const QString &option : {QStringLiteral("--type"), QStringLiteral("--entity"), QStringLiteral("--municipality"),
                                      QStringLiteral("--out"), QStringLiteral("--month"), QStringLiteral("--files"),
                                      QStringLiteral("--no-zip"), QStringLiteral("--lrf"), QStringLiteral("--no-licitacao")})
            QVERIFY2(help.out.contains(option), qPrintable(option));
        // A non-numeric municipality is refused with exit 2 and a named message.
        const Result bad = Sicomgen({QStringLiteral("generate"), QStringLiteral("--ini"), m_folder + QStringLiteral("/demo/qoma.ini"),
                                     QStringLiteral("--municipality"), QStringLiteral("abc")});
        QCOMPARE(bad.exitCode, 2);
        QVERIFY(bad.err.contains(QStringLiteral("Código de município inválido")));
    }

    // Every command's help is asked for with --help or -h, whatever else was typed.
    void helpOfEveryCommand_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("shown");
        // Both top-level forms print the general help. Each row checks a different command line
        // within it.
        QTest::newRow("sicomgen --help") << QStringList{"--help"} << "sicomgen generate";
        QTest::newRow("sicomgen -h") << QStringList{"-h"} << "sicomgen bench-build";
        QTest::newRow("generate") << QStringList{"generate", "--help"} << "--municipality";
        QTest::newRow("generate with a bad month") << QStringList{"generate", "--month", "123", "--help"} << "--no-zip";
        QTest::newRow("demo") << QStringList{"demo", "--help"} << "sicomgen demo PASTA";
        QTest::newRow("log-report") << QStringList{"log-report", "--help"} << "sicomgen log-report ARQUIVO.pdf";
        QTest::newRow("create-database") << QStringList{"create-database", "-h"} << "sicomgen create-database";
        QTest::newRow("bench-build") << QStringList{"bench-build", "--help"} << "--scale";
        QTest::newRow("bench") << QStringList{"bench", "--help"} << "--repetitions";
    }
    void helpOfEveryCommand()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, shown);
        const Result help = Sicomgen(args);
        QCOMPARE(help.exitCode, 0);
        QVERIFY2(help.out.contains(shown), qPrintable(help.out));
    }

    // A mistyped command line ends with a message naming what was wrong, exit
    // status 2, and nothing written: no output folder, remembered choices untouched.
    void badCommandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("named");
        const QString ini = m_folder + QStringLiteral("/demo/qoma.ini");
        const QString target = m_folder + QStringLiteral("/bad-command-line");
        // Each generate row starts from a valid --ini, --entity 1 and --out target. The row's
        // options are appended after them.
        const auto generate = [&](const char *name, const QStringList &options, const char *named) {
            QTest::newRow(name) << QStringList{"generate", "--ini", ini, "--entity", "1", "--out", target} + options
                                << QString::fromUtf8(named);
        };
        generate("misspelt option", {"--monht", "03"}, "--monht");
        generate("month above 12", {"--month", "123"}, "\"123\"");
        generate("month 0 after =", {"--month=0"}, "\"0\"");
        generate("month in words", {"--month", "marco"}, "\"marco\"");
        generate("empty month", {"--month="}, "Mês inválido");
        generate("month without value", {"--month"}, "--month");
        generate("option where a value is due", {"--month", "--no-zip"}, "--month");
        generate("lrf not 1 or 2", {"--lrf", "abc"}, "\"abc\"");
        generate("unknown type", {"--type", "anual"}, "\"anual\"");
        generate("unknown file code", {"--files", "5.01,XYZ"}, "\"XYZ\"");
        generate("value given to a flag", {"--no-zip=sim"}, "--no-zip");
        // The base line already has --entity 1, so appending --entity 2 gives the option twice.
        generate("option given twice", {"--entity", "2"}, "--entity");
        // --mes is refused by generate, while the bench rows below accept it.
        generate("Portuguese name generate does not take", {"--mes", "03"}, "--mes");
        generate("stray argument", {"03"}, "\"03\"");
        // The bench row uses --mes and --pasta. The refusal must name the month value, not those
        // options.
        QTest::newRow("bench: month above 12") << QStringList{"bench", "--ini", ini, "--mes", "13", "--pasta", target}
                                               << "\"13\"";
        QTest::newRow("bench: alias and name together")
            << QStringList{"bench", "--ini", ini, "--month", "01", "--mes", "02", "--out", target} << "--mes";
        QTest::newRow("bench: misspelt option") << QStringList{"bench", "--ini", ini, "--repetitons", "2"}
                                                << "--repetitons";
        QTest::newRow("bench-build: indexes neither yes nor no")
            << QStringList{"bench-build", target, "--indexes", "talvez"} << "\"talvez\"";
        QTest::newRow("demo: no folder") << QStringList{"demo"} << "PASTA";
        QTest::newRow("demo: option it does not take") << QStringList{"demo", target, "--ini", ini} << "--ini";
        // The second file is the one named, in quotes.
        QTest::newRow("create-database: two files") << QStringList{"create-database", target, target + "2"}
                                                    << "\"" + target + "2\"";
        QTest::newRow("unknown command") << QStringList{"gerar", "--ini", ini} << "gerar";
    }
    void badCommandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, named);
        const QString remembered = m_folder + QStringLiteral("/demo/ARQ2026/TCEMGPARAM.ini");
        QFile before(remembered);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const Result run = Sicomgen(args);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(named), qPrintable(run.err));
        // The target shared by every row must not exist after any refused command line.
        QVERIFY2(!QFileInfo::exists(m_folder + QStringLiteral("/bad-command-line")), qPrintable(run.out));
        QFile after(remembered);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), before.readAll());
    }

    // "--name=value" as well as "--name value"; the value after "=" is all the option takes.
    void optionsWithEquals()
    {
        const QString out = m_folder + QStringLiteral("/equals/");
        // Every option with a value uses the '=' form. --no-zip is a flag and takes none.
        const Result run = Sicomgen({QStringLiteral("generate"), QStringLiteral("--ini=") + m_folder + QStringLiteral("/demo/qoma.ini"),
                                     QStringLiteral("--type=monthly"), QStringLiteral("--month=2"), QStringLiteral("--entity=1"),
                                     QStringLiteral("--municipality=1338"), QStringLiteral("--files=IDE"),
                                     QStringLiteral("--no-zip"), QStringLiteral("--out=") + out});
        QVERIFY2(run.exitCode == 0 || run.exitCode == 1, qPrintable(run.err + run.out));
        QVERIFY2(run.out.contains(QStringLiteral("02 - Fevereiro")), qPrintable(run.out));
        // --files=IDE writes IDE.CSV only, so EMP.CSV must be missing.
        QVERIFY(QFile::exists(out + QStringLiteral("ACOMP_MENS/IDE.CSV")));
        QVERIFY(!QFile::exists(out + QStringLiteral("ACOMP_MENS/EMP.CSV")));
    }

    // Caminho_Base_Dados written without its final separator is the same folder.
    void databaseFolderWithoutFinalSeparator()
    {
        const QString ini = m_folder + QStringLiteral("/sem-barra.ini");
        // The database folder is written without its final '/'.
        WriteFile(ini, "[QOMA]\r\nAno=2026\r\nCaminho_Base_Dados=" + m_folder.toUtf8() + "/demo\r\n");
        const QString out = m_folder + QStringLiteral("/sem-barra/");
        const Result run = Sicomgen({QStringLiteral("generate"), QStringLiteral("--ini"), ini, QStringLiteral("--month"),
                                     QStringLiteral("01"), QStringLiteral("--entity"), QStringLiteral("1"),
                                     QStringLiteral("--municipality"), QStringLiteral("1338"), QStringLiteral("--files"),
                                     QStringLiteral("IDE"), QStringLiteral("--no-zip"), QStringLiteral("--out"), out});
        QVERIFY2(run.exitCode == 0 || run.exitCode == 1, qPrintable(run.err + run.out));
        // The log path in the output must have a single separator between demo and ARQ2026.
        QVERIFY2(run.out.contains(m_folder + QStringLiteral("/demo/ARQ2026/LOG_ERROS.XML")), qPrintable(run.out));
        QVERIFY(QFile::exists(out + QStringLiteral("ACOMP_MENS/IDE.CSV")));
    }

    void unwritableOutputFolder()
    {
        const Result run = Sicomgen({QStringLiteral("generate"), QStringLiteral("--ini"), m_folder + QStringLiteral("/demo/qoma.ini"),
                                     QStringLiteral("--month"), QStringLiteral("01"), QStringLiteral("--entity"), QStringLiteral("1"),
                                     QStringLiteral("--out"), QStringLiteral("/proc/nao-pode/")});
        QCOMPARE(run.exitCode, 2);
        // The message shows the path followed by ": ", with the reason after it.
        QVERIFY2(run.err.contains(QStringLiteral("Não foi possível criar a pasta /proc/nao-pode/: ")), qPrintable(run.err));
    }

    // The run is refused: the folder asked for is not made, and a relative one
    // would be remembered absolute.
    void aRefusedRunMakesNoFolder()
    {
        const QString out = m_folder + QStringLiteral("/nunca-criada");
        // Entity 999 does not exist. The run must stop before it makes the output folder.
        const Result run = Sicomgen({QStringLiteral("generate"), QStringLiteral("--ini"), m_folder + QStringLiteral("/demo/qoma.ini"),
                                     QStringLiteral("--month"), QStringLiteral("01"), QStringLiteral("--entity"), QStringLiteral("999"),
                                     QStringLiteral("--municipality"), QStringLiteral("1338"), QStringLiteral("--out"), out});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(QStringLiteral("Entidade Contábil 999 não encontrada.")), qPrintable(run.err));
        QVERIFY(!QFileInfo::exists(out));

        // Only this call passes 120000 and m_folder as extra arguments. The check below expects
        // "relativa" to be remembered as m_folder/relativa.
        const Result relative =
            Sicomgen({QStringLiteral("generate"), QStringLiteral("--ini"), m_folder + QStringLiteral("/demo/qoma.ini"),
                      QStringLiteral("--month"), QStringLiteral("01"), QStringLiteral("--entity"), QStringLiteral("1"),
                      QStringLiteral("--municipality"), QStringLiteral("1338"), QStringLiteral("--files"),
                      QStringLiteral("IDE"), QStringLiteral("--out"), QStringLiteral("relativa")},
                     120000, m_folder);
        QVERIFY2(relative.exitCode == 0 || relative.exitCode == 1, qPrintable(relative.err));
        const sicom::IniFile remembered = sicom::IniFile::read(m_folder + QStringLiteral("/demo/ARQ2026/TCEMGPARAM.ini"));
        // The remembered CAMINHO is the absolute form of "relativa".
        QCOMPARE(remembered.value(QStringLiteral("TCEMG"), QStringLiteral("CAMINHO")), m_folder + QStringLiteral("/relativa"));
    }

    // A remembered-choices file that is not an INI file any more does not block
    // a run whose choices are all given: a warning, and the run rewrites it.
    void garbledRememberedChoicesAreIgnored()
    {
        const QString choices = m_folder + QStringLiteral("/demo/ARQ2026/TCEMGPARAM.ini");
        {
            QFile garbage(choices);
            QVERIFY(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The explicit length of 8 keeps the zero bytes inside the written garbage.
            garbage.write(QByteArray("\x00\x01\x02lixo\x00", 8));
        }
        const Result run = Sicomgen({QStringLiteral("generate"), QStringLiteral("--ini"), m_folder + QStringLiteral("/demo/qoma.ini"),
                                     QStringLiteral("--month"), QStringLiteral("01"), QStringLiteral("--entity"), QStringLiteral("1"),
                                     QStringLiteral("--municipality"), QStringLiteral("1338"), QStringLiteral("--files"),
                                     QStringLiteral("IDE"), QStringLiteral("--out"), m_folder + QStringLiteral("/saida-lixo")});
        QVERIFY2(run.exitCode == 0 || run.exitCode == 1, qPrintable(run.err));
        QVERIFY2(run.err.contains(QStringLiteral("Aviso: as escolhas da última geração não puderam ser lidas")), qPrintable(run.err));
        // After the run, ENTIDADE must read 1, which shows the run rewrote the garbled file.
        QCOMPARE(sicom::IniFile::read(choices).value(QStringLiteral("TCEMG"), QStringLiteral("ENTIDADE")), QStringLiteral("1"));
    }
};

QTEST_GUILESS_MAIN(CliTest)
#include "test_cli.moc"
