// Deliveries checked as the court would check them: the demo's are clean,
// each damaged copy gives exactly its finding, paths that cannot be read exit
// with 2, and a generation holds its records and files against the layout.
#include "generator/CourtLayout.h"
#include "generator/GenerationDriver.h"
#include "generator/PackageCheck.h"
#include "support/Expect.h"
#include "support/GeneratorHarness.h"
#include "support/Sicomgen.h"
#include "support/TestDatabase.h"
#include "support/TestInstallation.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <functional>

using namespace sicom;
using sicom::test::Sicomgen;

namespace {

// The driver tests below supply their own generators, which query only RDB$DATABASE. The seed
// therefore holds just the client row and one type-1 entity.
const QString kSeed = QStringLiteral(R"(
INSERT INTO CADCLI (CLNT1, MEXER, HABITANTES) VALUES ('MUNICÍPIO DE TESTE', '2026', 12000);
INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, TIPO, CODAUDESP) VALUES (1, 'PREFEITURA', '11.222.333/0001-81', 1, 1);
)");

// Two lines of the demo's February EMP: a commitment and its one source.
const QString kCommitment = QStringLiteral(
    "10;01;03001;04;123;0002;2003;    ;339039;05;6;03022026;1;01;760000;ELETROSERV MANUTENÇÃO ELÉTRICA LTDA;2;"
    "36925814000184;SERVIÇOS DE MANUTENÇÃO;2;  ; ; ; ;3;0005;2026;HELENA CRISTINA MOURÃO DE ABREU;45612378955");

// Missing parent folders are created first. QVERIFY inside this void helper returns from the
// helper only, so the calling slot goes on after a failed open.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The findings become their describe() texts in order, so one QCOMPARE checks both the count and
// the wording.
QStringList Describe(const QList<CheckFinding> &findings)
{
    QStringList texts;
    for (const CheckFinding &f : findings)
        texts << f.describe();
    return texts;
}

// It returns a reference, so the caller edits the file inside its own copy of the list. qFatal
// ends the process when the name is absent, so nothing follows the loop.
DeliveryFile &FileNamed(QList<DeliveryFile> &files, const QString &name)
{
    for (DeliveryFile &f : files) {
        if (f.name == name)
            return f;
    }
    qFatal("no %s in the delivery", qPrintable(name));
}

// Each line keeps its trailing '\r'. For "a\r\nb\r\n" the split gives a\r, b\r and an empty tail,
// and the empty tail is dropped.
QList<QByteArray> Lines(const QByteArray &bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast(); // after the last line end
    return lines;
}

QByteArray Joined(const QList<QByteArray> &lines)
{
    // This is the inverse of Lines: the final '\n' restores the line end that removeLast took
    // away.
    return lines.join('\n') + '\n';
}

// The demo's February line 1 of EMP.CSV with one field changed (1-based).
QByteArray WithField(const QByteArray &line, int field, const QByteArray &value)
{
    // The line's last field holds the '\r' after the closing ';', so changing an inner field keeps
    // the line end intact.
    QList<QByteArray> fields = line.split(';');
    fields[field - 1] = value;
    return fields.join(';');
}

} // namespace

class PackageCheckTest : public QObject {
    Q_OBJECT

    QString m_folder;
    // This points to the demo's qoma.ini; every generation in this class reads it.
    QString m_ini;

    QString Package(const QString &month) const
    {
        // The month appears twice, once in the out folder and once in the package name. For
        // example, 02 gives out02/ACOMP_MENS/AM_01338_01_02_2026.ZIP.
        return m_folder + QStringLiteral("/out%1/ACOMP_MENS/AM_01338_01_%1_2026.ZIP").arg(month);
    }

private slots:
    void initTestCase()
    {
        m_folder = test::WorkFolder(QStringLiteral("package-check"));
        // The demo is written with --replace into this class's work folder, so a rerun starts from
        // the same data.
        const auto demo = Sicomgen({QStringLiteral("demo"), m_folder + QStringLiteral("/demo"), QStringLiteral("--replace")});
        QVERIFY2(demo.exitCode == 0, qPrintable(demo.err));
        m_ini = m_folder + QStringLiteral("/demo/qoma.ini");
        // January and February are both generated, because demoDeliveriesAreClean checks each
        // month's package.
        for (const QString month : {QStringLiteral("01"), QStringLiteral("02")}) {
            // Exit code 1 still writes the package, because the demo's own data raises validation
            // entries. For that reason both 0 and 1 pass.
            const auto run = Sicomgen({"generate", "--ini", m_ini, "--type", "monthly", "--month", month, "--entity", "1",
                                       "--municipality", "1338", "--out", m_folder + "/out" + month});
            // 1: written, with the demo's own validation entries.
            QVERIFY2(run.exitCode == 0 || run.exitCode == 1, qPrintable(run.err));
            QVERIFY2(QFile::exists(Package(month)), qPrintable(run.out));
        }
        // The planning and programme-inclusion packages are generated here so
        // demoDeliveriesAreClean can check them later.
        for (const QString type : {QStringLiteral("planning"), QStringLiteral("inclusion")}) {
            const auto run = Sicomgen({"generate", "--ini", m_ini, "--type", type, "--entity", "1", "--municipality",
                                       "1338", "--out", m_folder + "/" + type});
            QVERIFY2(run.exitCode == 0 || run.exitCode == 1, qPrintable(run.err));
        }
    }

    // What the program writes, the court takes: the demo deliveries (each month
    // as a package, one as a folder of files, the planning and programme-
    // inclusion packages) give no finding.
    void demoDeliveriesAreClean()
    {
        // --no-zip writes the February delivery as loose files, which gives the folder form of a
        // delivery.
        const auto folderRun = Sicomgen({"generate", "--ini", m_ini, "--type", "monthly", "--month", "02", "--entity",
                                         "1", "--municipality", "1338", "--out", m_folder + "/files", "--no-zip"});
        QVERIFY2(folderRun.exitCode == 0 || folderRun.exitCode == 1, qPrintable(folderRun.err));
        const QString deliveries[] = {
            Package("01"),
            Package("02"),
            m_folder + QStringLiteral("/files/ACOMP_MENS"),
            m_folder + QStringLiteral("/planning/INSTR_PLAN/IP_01338_2026.ZIP"),
            m_folder + QStringLiteral("/inclusion/INCL_PROG/AIP_01338_2026.ZIP"),
        };
        for (const QString &path : deliveries) {
            // The number of files read here must equal the count the check command prints. A count
            // of 0 would mean the path was not read as a delivery at all.
            const qsizetype files = ReadDelivery(path).size();
            QVERIFY2(files > 0, qPrintable(path));
            const auto check = Sicomgen({QStringLiteral("check"), path});
            QVERIFY2(check.exitCode == 0, qPrintable(path + "\n" + check.out + check.err));
            // The summary line must give this path's own file count together with 0 problems.
            QVERIFY2(check.out.contains(QStringLiteral("%1 arquivo(s) conferido(s), 0 problema(s) encontrado(s).").arg(files)),
                     qPrintable(check.out));
        }
    }

    // Each damage of the demo's February EMP.CSV gives exactly its finding.
    void damagedCopiesGiveTheirFinding()
    {
        using Damage = std::function<QByteArray(QList<QByteArray>)>;
        // This is reused as the expected text of the UTF-8 case; the message names the file but no
        // line.
        const QString utf8Accents = QStringLiteral("EMP.CSV: ARQUIVO EM UTF-8: O TCE RECEBE TEXTO EM WINDOWS-1252 "
                                                   "(ACENTOS SERÃO LIDOS ERRADO)");
        const struct {
            const char *name;
            Damage damage;
            QStringList expected;
        } cases[] = {
            {"a field dropped",
             [](QList<QByteArray> l) {
                 // Removing the third field leaves record 10 with 28 fields, against the 29 the
                 // layout has.
                 QList<QByteArray> fields = l[0].split(';');
                 fields.removeAt(2);
                 l[0] = fields.join(';');
                 return Joined(l);
             },
             {"EMP.CSV, linha 1: REGISTRO 10 COM 28 CAMPOS; O LEIAUTE TEM 29"}},
            {"a date 31/02",
             [](QList<QByteArray> l) {
                 // There is no 31 February, so the value is well formed but not a real date.
                 l[0] = WithField(l[0], 12, "31022026");
                 return Joined(l);
             },
             {"EMP.CSV, linha 1, campo 12: DATA \"31022026\" INEXISTENTE OU FORA DO FORMATO DDMMAAAA"}},
            {"a duplicate line",
             [](QList<QByteArray> l) {
                 l << l[0];
                 return Joined(l);
             },
             {"EMP.CSV, linha 7: LINHA REPETIDA (IGUAL À LINHA 1)"}},
            {"the same detail line under another parent is no repeat",
             [](QList<QByteArray> l) {
                 l << WithField(l[0], 11, "99") << l[1];
                 return Joined(l);
             },
             {}},
            {"LF line ends",
             [](QList<QByteArray> l) {
                 // chop(1) drops each line's '\r', so all six lines end in LF alone. The finding
                 // gives that count and points at the first.
                 for (QByteArray &line : l)
                     line.chop(1);
                 return Joined(l);
             },
             {"EMP.CSV, linha 1: 6 LINHA(S) SEM O FIM DE LINHA CR LF (A PRIMEIRA É ESTA)"}},
            {"UTF-8 accents", [](QList<QByteArray> l) { return QString::fromLatin1(Joined(l)).toUtf8(); },
             {utf8Accents}},
            {"an 11-sum off by one cent",
             [](QList<QByteArray> l) {
                 l[1].replace(";760000;", ";760001;");
                 return Joined(l);
             },
             {"EMP.CSV, linha 1, campo 15: A SOMA DOS REGISTROS 11 (7600,01) DIFERE DO VALOR DO REGISTRO 10 (7600,00)"}},
            {"an orphan record 11",
             [](QList<QByteArray> l) {
                 l.removeFirst();
                 return Joined(l);
             },
             {"EMP.CSV, linha 1, campo 1: REGISTRO 11 SEM O REGISTRO 10 AO QUAL PERTENCE"}},
            {"an empty field without its blank",
             [](QList<QByteArray> l) {
                 // Field 22 is emptied where the layout expects a single space.
                 l[0] = WithField(l[0], 22, "");
                 return Joined(l);
             },
             {"EMP.CSV, linha 1, campo 22: VAZIO SEM O ESPAÇO EM BRANCO"}},
            {"no closing separator",
             [](QList<QByteArray> l) {
                 l[3].chop(2);
                 l[3] += '\r';
                 return Joined(l);
             },
             {"EMP.CSV, linha 4: LINHA SEM O SEPARADOR ';' NO FINAL"}},
            {"another organ than the identification's",
             [](QList<QByteArray> l) {
                 // The identification file's organ is 01, so the 02 in field 2 is reported with
                 // both values.
                 l[0] = WithField(l[0], 2, "02");
                 return Joined(l);
             },
             {"EMP.CSV, linha 1, campo 2: CÓDIGO DO ÓRGÃO \"02\" DIFERENTE DO ARQUIVO DE IDENTIFICAÇÃO (\"01\")"}},
        };
        // The package is read once, and each case works on its own copy so the damages never add
        // up.
        const QList<DeliveryFile> demo = ReadDelivery(Package(QStringLiteral("02")));
        // The undamaged package gives no finding, so each expected list holds only that damage's
        // finding.
        QVERIFY(CheckDelivery(DocumentType::Monthly, demo).isEmpty());
        for (const auto &c : cases) {
            QList<DeliveryFile> files = demo;
            DeliveryFile &emp = FileNamed(files, QStringLiteral("EMP.CSV"));
            QCOMPARE(Lines(emp.bytes).size(), 6);
            emp.bytes = c.damage(Lines(emp.bytes));
            // The check runs on the whole delivery, so a finding in any other file would also
            // break the comparison.
            QCOMPARE(Describe(CheckDelivery(DocumentType::Monthly, files)), c.expected);
        }
    }

    // A line repeats within its parent only, and not at all for a record type
    // the table marks as repeatable (trips without a date).
    void repeatedLinesFollowTheirParent()
    {
        // Record 10 has no parent, records 20 and 30 hang under 10, and REPEATS exempts 30 from
        // the repeat check.
        const CourtLayout layout = CourtLayout::Parse("FILE AM CVC 5.32\n"
                                                      "10 L:10 N\n"
                                                      "20 L:20 N\n"
                                                      "30 L:30 T\n"
                                                      "PARENT 20 10\n"
                                                      "PARENT 30 10\n"
                                                      "REPEATS 30\n");
        DeliveryFile file;
        file.name = QStringLiteral("CVC.CSV");
        file.bytes = "10;1;\r\n20;7;\r\n30;A;\r\n30;A;\r\n20;7;\r\n10;2;\r\n20;7;\r\n10;1;\r\n";
        file.size = file.bytes.size();
        QCOMPARE(Describe(CheckDelivery(DocumentType::Monthly, {file}, layout)),
                 QStringList({"CVC.CSV, linha 5: LINHA REPETIDA (IGUAL À LINHA 2)",
                              "CVC.CSV, linha 8: LINHA REPETIDA (IGUAL À LINHA 1)"}));
    }

    // The command's exit status: 0 clean, 1 findings (one per line), 2 a path
    // that cannot be read as a delivery at all.
    void exitStatusSaysWhatWasFound()
    {
        const QString bad = m_folder + QStringLiteral("/bad");
        // This is a byte-for-byte copy of a clean package, the exit-0 case. It lies beside the bad
        // folder, not inside it.
        QFile::copy(Package(QStringLiteral("02")), bad + QStringLiteral("-whole.ZIP"));
        QFile whole(Package(QStringLiteral("02")));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        const QByteArray zip = whole.readAll();
        // Text bytes under a .ZIP name test reading by content, not by extension.
        WriteFile(bad + QStringLiteral("/text.ZIP"), "10;não é um pacote;\r\n");
        // The first half of a real package, whose ZIP structure is therefore cut off.
        WriteFile(bad + QStringLiteral("/truncated.ZIP"), zip.left(zip.size() / 2));
        QDir().mkpath(bad + QStringLiteral("/empty"));
        // A file larger than any court file is named, not read (sparse: takes no room).
        WriteFile(bad + QStringLiteral("/huge/EMP.CSV"), "");
        // 2 * 1024 * 1024 * 1024 = 2147483648, the size the finding quotes. The qint64 keeps the
        // product out of int arithmetic.
        QVERIFY(QFile::resize(bad + QStringLiteral("/huge/EMP.CSV"), qint64(2) * 1024 * 1024 * 1024));
        // Files of the planning delivery in a monthly folder.
        WriteFile(bad + QStringLiteral("/ACOMP_MENS/LPP.CSV"), "0012026;01012026;02012026; ;        ;        ;\r\n");

        const struct {
            QString path;
            int exitCode;
            QString says;
        } cases[] = {
            {bad + QStringLiteral("/missing.ZIP"), 2, QStringLiteral("missing.ZIP não existe.")},
            {bad + QStringLiteral("/text.ZIP"), 2, QStringLiteral("não é um pacote ZIP que possa ser lido")},
            {bad + QStringLiteral("/truncated.ZIP"), 2, QStringLiteral("não é um pacote ZIP que possa ser lido")},
            {bad + QStringLiteral("/empty"), 2, QStringLiteral("não contém arquivos .CSV de uma remessa")},
            {bad + QStringLiteral("/huge"), 1,
             QStringLiteral("EMP.CSV: ARQUIVO COM 2147483648 BYTES, GRANDE DEMAIS PARA UM ARQUIVO DO TCE: NÃO FOI LIDO")},
            {bad + QStringLiteral("/ACOMP_MENS"), 1,
             QStringLiteral("LPP.CSV: ARQUIVO QUE NÃO FAZ PARTE DA REMESSA DE ACOMPANHAMENTO MENSAL")},
            {bad + QStringLiteral("-whole.ZIP"), 0, QStringLiteral("0 problema(s) encontrado(s)")},
        };
        for (const auto &c : cases) {
            const auto check = Sicomgen({QStringLiteral("check"), c.path});
            QVERIFY2(check.exitCode == c.exitCode, qPrintable(c.path + "\n" + check.out + check.err));
            // Output and error are searched together, so the text may come on either stream.
            QVERIFY2((check.out + check.err).contains(c.says), qPrintable(check.out + check.err));
        }
    }

    // A record the layout does not take is a fault of the program: the run
    // fails where the tests (and debug builds) run strict, and is logged as an
    // error elsewhere.
    void writerHoldsEachRecordAgainstTheLayout_data()
    {
        // The value is put into SICOM_STRICT_LAYOUT for the run: 1 for strict, 0 for not.
        QTest::addColumn<QByteArray>("strict");
        QTest::newRow("strict") << QByteArray("1");
        QTest::newRow("release") << QByteArray("0");
    }
    void writerHoldsEachRecordAgainstTheLayout()
    {
        QFETCH(QByteArray, strict);
        test::TestInstallation t;
        SICOM_NO_THROW(t = test::TestInstallation::Create(QStringLiteral("check-writer-") + strict, kSeed));
        GenerationDriver driver(t.configuration());
        // Any code other than 5.02 gets an empty GeneratorFunction, and the request asks only for
        // 5.02.
        driver.setGeneratorLookup([](const QString &code) -> GeneratorFunction {
            if (code != u"5.02")
                return {};
            return [](GenerationRun &run) {
                if (!run.BeginFile(QStringLiteral("5.02")))
                    return;
                // RDB$DATABASE has one row, so the loop writes exactly one record line.
                run.OpenMainQuery(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
                while (run.NextRecord())
                    run.WriteRecordLine(Record{QStringLiteral("10"), QStringLiteral("01")});
                run.EndFile();
            };
        });
        // The variable is saved and put back right after the run, before any comparison can return
        // early.
        const QByteArray before = qgetenv("SICOM_STRICT_LAYOUT");
        qputenv("SICOM_STRICT_LAYOUT", strict);
        const RunOutcome outcome = driver.RunGeneration(test::MonthlyRequest(t, {QStringLiteral("5.02")}));
        qputenv("SICOM_STRICT_LAYOUT", before);
        if (strict == "1") {
            // Both sides are cast to int so QCOMPARE compares the enum states as plain numbers.
            QCOMPARE(int(outcome.state), int(RunOutcome::State::Failed));
            QVERIFY2(outcome.failure.contains(QStringLiteral("Registro fora do leiaute do TCE em ORGAO.CSV, linha 1: "
                                                             "REGISTRO 10 COM 2 CAMPOS; O LEIAUTE TEM 10.")),
                     qPrintable(outcome.failure));
            return;
        }
        // When not strict, the run completes, the closing text reports files with errors, and the
        // layout finding is the log's single entry.
        QCOMPARE(int(outcome.state), int(RunOutcome::State::Completed));
        QCOMPARE(outcome.closing.text, QStringLiteral("Existem Arquivos Gerados com Erro!"));
        QCOMPARE(driver.log().entries().size(), 1);
        const LogEntry &entry = driver.log().entries().first();
        QCOMPARE(entry.fieldLabel, QStringLiteral("LEIAUTE DO REGISTRO 10"));
        QCOMPARE(entry.problem, QStringLiteral("REGISTRO 10 COM 2 CAMPOS; O LEIAUTE TEM 10"));
    }

    // What only the whole file shows (here a source that does not add up to its
    // commitment) goes into the generation's log as an error, and the run is not
    // reported as a success.
    void generationLogsWhatSpansRecords()
    {
        test::TestInstallation t;
        SICOM_NO_THROW(t = test::TestInstallation::Create(QStringLiteral("check-across"), kSeed));
        GenerationDriver driver(t.configuration());
        driver.setGeneratorLookup([](const QString &code) -> GeneratorFunction {
            if (code != u"5.20")
                return {};
            return [](GenerationRun &run) {
                if (!run.BeginFile(QStringLiteral("5.20")))
                    return;
                run.OpenMainQuery(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
                while (run.NextRecord()) {
                    // kCommitment carries 760000 in field 15, that is 7600,00.
                    run.WriteRecordLine(kCommitment);
                    // The single record 11 carries 759999, so the sum is 7599,99, one cent short
                    // of the commitment.
                    run.WriteRecordLine(QStringLiteral("11;03001;6;100;759999"));
                }
                run.EndFile();
            };
        });
        const RunOutcome outcome = driver.RunGeneration(test::MonthlyRequest(t, {QStringLiteral("5.20")}));
        // A sum across records fails no single line, so the run still completes and only the log
        // and closing text show it.
        QCOMPARE(int(outcome.state), int(RunOutcome::State::Completed));
        QCOMPARE(outcome.closing.text, QStringLiteral("Existem Arquivos Gerados com Erro!"));
        QCOMPARE(driver.log().entries().size(), 1);
        const LogEntry &entry = driver.log().entries().first();
        QCOMPARE(entry.fileCode, QStringLiteral("EMP"));
        QCOMPARE(entry.line, 1);
        QCOMPARE(entry.fieldLabel, QStringLiteral("CONFERÊNCIA DO LEIAUTE, CAMPO 15"));
        QCOMPARE(entry.problem,
                 QStringLiteral("A SOMA DOS REGISTROS 11 (7599,99) DIFERE DO VALOR DO REGISTRO 10 (7600,00)"));
    }

    // Every file a generator writes has its layout in the table, and the table
    // reads.
    void everyGeneratedFileHasItsLayout()
    {
        // Catalogue entries with no generator are skipped. For every other entry, the built-in
        // layout must have a file for its document type and file code.
        for (const CatalogueFile &file : FileCatalogue()) {
            if (GeneratorFor(file.listCode))
                QVERIFY2(CourtLayout::Builtin().file(file.documentType(), file.fileCode),
                         qPrintable(file.listCode + " " + file.fileCode));
        }
    }
};

QTEST_GUILESS_MAIN(PackageCheckTest)
#include "test_package_check.moc"
