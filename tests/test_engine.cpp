// The generation engine: line format, input checks, a whole run with small
// generators of the test's own, the log, cancel, failures and the package.
#include "data/DataPacket.h"
#include "data/DataTable.h"
#include "data/Helpers.h"
#include "data/IniFile.h"
#include "generator/CsvFile.h"
#include "generator/GenerationDriver.h"
#include "generator/Municipalities.h"
#include "support/TestInstallation.h"
#include "support/ZipEntries.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace sicom;
using sicom::test::ZipEntries;

namespace {

// Three entities: 1 is type 1, 2 is type 2, and 120 is type 5 with a separator inside its name.
// HABITANTES 12000 is the count that inputChecksInOrder sets to 0 and lrfAndEntityRules raises to
// 50000.
const QString kSeed = QStringLiteral(R"(
    INSERT INTO CADCLI (CLNT1, MEXER, HABITANTES, CGC) VALUES ('MUNICÍPIO DE TESTE', '2026', 12000, '11.222.333/0001-81');
    INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP, CGC) VALUES (1, 'PREFEITURA', 1, 1, '11.222.333/0001-81');
    INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP, CGC) VALUES (2, 'CÂMARA', 2, 2, '22.333.444/0001-05');
    INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP, CGC) VALUES (120, 'FUNDO; SAÚDE', 5, 3, '33.444.555/0001-10');
)");

// This returns "<missing>" when the file cannot be opened, so an absent file can never pass for an
// expected empty one, such as ORGAO.CSV.
QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Records what a run reports, as a window would show it.
struct Recorder : GenerationObserver {
    QList<FileRow> ended;
    QList<UserMessage> messages;
    QStringList counterLabels;
    // Every value reported is kept, so tests can check both the sequence and how many steps there
    // were.
    QList<int> overall;
    // This holds only the last total reported.
    int total = 0;
    void fileEnded(int, const FileRow &row) override { ended << row; }
    void message(const UserMessage &m) override { messages << m; }
    void problemLogged(const LogEntry &, const QString &label) override { counterLabels << label; }
    void overallProgress(int value, int t) override
    {
        overall << value;
        total = t;
    }
};

// Small generators standing in for the real ones.
void TwoLinesWithAProblem(GenerationRun &run)
{
    // Every small generator below returns without querying when BeginFile refuses the file.
    if (!run.BeginFile(QStringLiteral("5.01")))
        return;
    // The reference points at the cursor the run holds, so after each NextRecord rows[...] reads
    // the current record.
    Cursor &rows = run.OpenMainQuery(QStringLiteral("SELECT EMPRESA, NOME FROM TABEMPRESA WHERE EMPRESA IN (1, 2) "
                                                     "ORDER BY EMPRESA"));
    while (run.NextRecord()) {
        if (rows[QStringLiteral("EMPRESA")].toInt() == 2)
            run.LogProblem(QStringLiteral("CAMPO"), QStringLiteral("NÃO INFORMADO."), QStringLiteral("INFORMAR"));
        // The third field is empty, and FormatLine turns it into a single space: "10;PREFEITURA;
        // ;\r\n".
        run.WriteRecordLine(Record{QStringLiteral("10"), rows[QStringLiteral("NOME")].text(), QString()});
    }
    run.EndFile();
}

void NoRows(GenerationRun &run)
{
    if (!run.BeginFile(QStringLiteral("5.02")))
        return;
    // No entity 999 exists, so the loop never runs, and ORGAO.CSV is left empty and gets the
    // no-data picture.
    run.OpenMainQuery(QStringLiteral("SELECT NOME FROM TABEMPRESA WHERE EMPRESA = :missing"), {{QStringLiteral("missing"), qint64(999)}});
    while (run.NextRecord())
        run.WriteRecordLine(QStringLiteral("never"));
    run.EndFile();
}

void OneLine(GenerationRun &run, const QString &listCode)
{
    if (!run.BeginFile(listCode))
        return;
    // RDB$DATABASE is the one-row Firebird system table, so each file gets exactly one line,
    // "99;".
    run.OpenMainQuery(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
    while (run.NextRecord())
        run.WriteRecordLine(Record{QStringLiteral("99")});
    run.EndFile();
}

// This request passes every input check: February, municipality 1338, entity 1, LRF option 0, zip
// off, and every catalogue file ticked. Tests change one field of it to reach a given check.
GenerationRequest MonthlyRequest(const test::TestInstallation &t)
{
    GenerationRequest r;
    r.documentType = DocumentType::Monthly;
    r.municipalityItem = QStringLiteral("1338 - ABADIA DOS DOURADOS");
    r.monthItem = QStringLiteral("02 - Fevereiro");
    r.folder = t.outputFolder;
    r.entityText = QStringLiteral("1");
    r.lrfOption = 0;
    r.zip = false;
    for (const CatalogueFile &f : FileCatalogue())
        r.checkedFiles << f.listCode;
    return r;
}

} // namespace

class EngineTest : public QObject {
    Q_OBJECT

private slots:
    // Each empty field becomes one space, every line ends in ";" plus CRLF, and characters outside
    // the code page become "?". For example, "20;X;" splits into "20", "X" and an empty last
    // field, giving "20;X; ;\r\n".
    void lineFormat_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("empty field inside") << "10;A;;B" << QByteArray("10;A; ;B;\r\n");
        QTest::newRow("only separators") << "10;;;" << QByteArray("10; ; ; ;\r\n");
        QTest::newRow("last field empty") << "20;X;" << QByteArray("20;X; ;\r\n");
        QTest::newRow("two separators alone") << ";;" << QByteArray(" ; ; ;\r\n");
        QTest::newRow("empty first field") << ";A" << QByteArray(" ;A;\r\n");
        QTest::newRow("Windows-1252 bytes") << "ação;€" << QByteArray("a\xe7\xe3o;\x80;\r\n");
        QTest::newRow("outside the code page") << "x\u0103" << QByteArray("x?;\r\n");
    }
    void lineFormat()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, line);
        QCOMPARE(CsvFile::FormatLine(record), line);
    }

    // Each row breaks one thing in an otherwise valid request and expects that message and the
    // field to focus. None is expected where the row names no control to focus, as for the LRF
    // option and the inhabitants.
    void inputChecksInOrder_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");
        QTest::newRow("no type") << "type" << "Selecione pelo menos um Tipo de Geração." << int(InputField::DocumentType);
        QTest::newRow("no municipality") << "municipality" << "Escolha o Município!" << int(InputField::Municipality);
        QTest::newRow("blank folder") << "folder" << "Escolha o local onde será gravados os arquivos!" << int(InputField::Folder);
        QTest::newRow("missing folder") << "missing-folder" << "Local onde o Arquivo será gerado Inexistente!"
                                        << int(InputField::FolderChooser);
        QTest::newRow("blank entity") << "entity" << "Escolha uma Entidade Contábil!" << int(InputField::Entity);
        QTest::newRow("entity not a number") << "entity-text"
                                             << "Entidade Contábil inválida: \"1x\". Informe o número da entidade."
                                             << int(InputField::Entity);
        QTest::newRow("no LRF option") << "lrf" << "Selecione o Relatório LRF" << int(InputField::None);
        QTest::newRow("no inhabitants") << "inhabitants"
                                        << "Informe o nº de Habitantes do Município em Configurações / Entidades"
                                        << int(InputField::None);
        QTest::newRow("no month") << "month" << "Escolha o Mês de Referência!" << int(InputField::Month);
        QTest::newRow("bad month") << "bad-month" << "Escolha o Mes!" << int(InputField::Month);
    }
    void inputChecksInOrder()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        QFETCH(int, focus);
        const auto t = test::TestInstallation::Create(QStringLiteral("engine-checks"), kSeed);
        GenerationRequest r = MonthlyRequest(t);
        if (change == QStringLiteral("type")) r.documentType.reset();
        if (change == QStringLiteral("municipality")) r.municipalityItem.clear();
        if (change == QStringLiteral("folder")) r.folder = QStringLiteral("   ");
        if (change == QStringLiteral("missing-folder")) r.folder = t.folder + QStringLiteral("/nao-existe");
        if (change == QStringLiteral("entity")) r.entityText.clear();
        if (change == QStringLiteral("entity-text")) r.entityText = QStringLiteral("1x");
        if (change == QStringLiteral("lrf")) r.lrfOption.reset();
        // The inhabitant count comes from the database, not from the request, so this row changes
        // CADCLI directly.
        if (change == QStringLiteral("inhabitants"))
            Connection(t.configuration().PrepareConnection().settings).execute(QStringLiteral("UPDATE CADCLI SET HABITANTES = 0"));
        if (change == QStringLiteral("month")) r.monthItem.clear();
        if (change == QStringLiteral("bad-month")) r.monthItem = QStringLiteral("xx");

        GenerationDriver driver(t.configuration());
        bool generatorCalled = false;
        driver.setCourtLayout(nullptr); // stand-in records, not the court's
        // Every code gets a generator that only sets the flag, so the refusal must come before any
        // generator runs.
        driver.setGeneratorLookup([&](const QString &) { return [&](GenerationRun &) { generatorCalled = true; }; });
        const RunOutcome outcome = driver.RunGeneration(r);
        QCOMPARE(outcome.state, RunOutcome::State::Refused);
        QVERIFY(outcome.refusal.has_value());
        QCOMPARE(outcome.refusal->message.text, message);
        QCOMPARE(outcome.refusal->message.caption, QStringLiteral("Atenção"));
        QCOMPARE(int(outcome.refusal->focus), focus);
        QVERIFY(!generatorCalled);
        // A refused run must not save the remembered choices; wholeMonthlyRun reads them back only
        // after a completed run.
        QVERIFY(!QFile::exists(t.dataFolder + RememberedChoices::FileName())); // nothing written
    }

    void wholeMonthlyRun()
    {
        const auto t = test::TestInstallation::Create(QStringLiteral("engine-run"), kSeed);
        // A file of the same name from an earlier run, for a file not ticked now: left alone, and packed.
        QDir().mkpath(t.outputFolder + QStringLiteral("ACOMP_MENS"));
        QFile old(t.outputFolder + QStringLiteral("ACOMP_MENS/CTB.CSV"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("antigo\r\n");
        old.close();

        GenerationRequest r = MonthlyRequest(t);
        // Once 5.18 is unticked, its generator never runs even though the lookup supplies one, so
        // only 5.01 and 5.02 end files.
        r.checkedFiles.remove(QStringLiteral("5.18"));
        GenerationDriver driver(t.configuration());
        driver.setCourtLayout(nullptr); // stand-in records, not the court's
        // Any other code gets an empty function, and such files end no row.
        driver.setGeneratorLookup([](const QString &code) -> GeneratorFunction {
            if (code == QStringLiteral("5.01")) return TwoLinesWithAProblem;
            if (code == QStringLiteral("5.02")) return NoRows;
            if (code == QStringLiteral("5.18")) return [](GenerationRun &run) { OneLine(run, QStringLiteral("5.18")); };
            return {};
        });
        Recorder recorder;
        const RunOutcome outcome = driver.RunGeneration(r, &recorder);
        QCOMPARE(outcome.state, RunOutcome::State::Completed);

        const GenerationContext &c = driver.context();
        // The context is derived from the request and the seed: 1338 is padded to "01338",
        // February of the 2026 exercise ends on the 28th, the CNPJ keeps only its digits, and LRF
        // option index 0 becomes LrfOption 1.
        QCOMPARE(c.EntityCode, qint64(1));
        QCOMPARE(c.ExerciseYear, 2026);
        QCOMPARE(c.MunicipalityCode, QStringLiteral("01338"));
        QCOMPARE(c.MonthFirstDay, QStringLiteral("01/02/2026"));
        QCOMPARE(c.MonthLastDay, QStringLiteral("28/02/2026"));
        QCOMPARE(c.EntityCnpj, QStringLiteral("11222333000181"));
        QVERIFY(c.FirstEntityIsPrefeitura);
        QCOMPARE(c.LrfOption, 1);
        // The folder is cleaned and ends in a slash, so file names are appended to it directly.
        QCOMPARE(c.OutputFolder, QDir::cleanPath(t.outputFolder + QStringLiteral("ACOMP_MENS")) + u'/');
        // The name is built as AM_, the five-digit municipality, the entity as "01", the month
        // "02" and the year.
        QCOMPARE(c.PackageName, QStringLiteral("AM_01338_01_02_2026"));

        // Both rows appear in ORDER BY order. ORGAO.CSV exists but is empty, and the untouched
        // CTB.CSV keeps its old bytes.
        QCOMPARE(ReadFile(c.OutputFolder + QStringLiteral("IDE.CSV")), QByteArray("10;PREFEITURA; ;\r\n10;C\xc2MARA; ;\r\n"));
        QCOMPARE(ReadFile(c.OutputFolder + QStringLiteral("ORGAO.CSV")), QByteArray());
        QCOMPARE(ReadFile(c.OutputFolder + QStringLiteral("CTB.CSV")), QByteArray("antigo\r\n"));

        QCOMPARE(recorder.ended.size(), 2);
        QCOMPARE(recorder.ended[0].fileName, QStringLiteral("IDE.CSV"));
        // Counts come as text. One logged problem gives "1 REGISTROS COM ERROS!" and the incorrect
        // picture.
        QCOMPARE(recorder.ended[0].lines, QStringLiteral("2"));
        QCOMPARE(recorder.ended[0].status, QStringLiteral("1 REGISTROS COM ERROS!"));
        QCOMPARE(recorder.ended[0].picture, int(PictureIncorrect));
        QVERIFY(recorder.ended[0].hasErrors());
        // IDE.CSV is 18 + 14 = 32 bytes, and 32 / 1024 = 0.03125, shown with three places and a
        // comma as "0,031 Kb".
        QCOMPARE(recorder.ended[0].size, QStringLiteral("0,031 Kb"));
        QCOMPARE(recorder.ended[1].lines, QStringLiteral("1"));
        QCOMPARE(recorder.ended[1].status, QString());
        QCOMPARE(recorder.ended[1].picture, int(PictureNoData));
        // One overall step comes per ended file, 1 then 2; the total reported is 31.
        QCOMPARE(recorder.overall, QList<int>({1, 2}));
        QCOMPARE(recorder.total, 31);
        // One label comes for each logged problem, in the singular after the first one.
        QCOMPARE(recorder.counterLabels, QStringList({QStringLiteral("1 Erro Encontrado.")}));

        // The entry points at the line being built, and the log is saved.
        QCOMPARE(driver.log().entries().size(), 1);
        QCOMPARE(driver.log().entries()[0].line, 2);
        QCOMPARE(driver.log().entries()[0].fileCode, QStringLiteral("IDE"));
        // The log saved in the data folder loads back with the same single entry.
        const QList<LogEntry> saved = ValidationLog::LoadSaved(t.dataFolder + ValidationLog::FileName());
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved[0].problem, QStringLiteral("NÃO INFORMADO."));
        // The state is Completed, yet because a file has errors the closing message carries the
        // error caption.
        QCOMPARE(outcome.closing.text, QStringLiteral("Existem Arquivos Gerados com Erro!"));
        QCOMPARE(outcome.closing.caption, QStringLiteral("ERRO"));
        // The SQL text gathers each file's queries under a header named by its file code.
        QVERIFY(driver.sqlText().contains(QStringLiteral("-- ############ IDE ############")));

        // Zip off: the package is built all the same and the files stay. The
        // CTB.CSV some other run left in the folder is not this delivery's.
        QVERIFY(outcome.package.built);
        QCOMPARE(ZipEntries(c.OutputFolder + QStringLiteral("AM_01338_01_02_2026.ZIP")),
                 QStringList({QStringLiteral("IDE.CSV"), QStringLiteral("ORGAO.CSV")}));
        // With zip off, the packed files stay in the folder.
        QVERIFY(QFile::exists(c.OutputFolder + QStringLiteral("IDE.CSV")));

        // The choices are remembered.
        const RememberedChoices remembered = RememberedChoices::Read(t.dataFolder);
        QCOMPARE(remembered.municipalityItem, r.municipalityItem);
        QCOMPARE(remembered.monthItem, r.monthItem);
        QCOMPARE(remembered.entity, QStringLiteral("1"));
        // Monthly is stored as 1, the same number packageNames uses for the monthly type.
        QCOMPARE(remembered.documentType, 1);
    }

    void zipOptionRemovesOnlyPackagedFiles()
    {
        const auto t = test::TestInstallation::Create(QStringLiteral("engine-zip"), kSeed);
        GenerationRequest r = MonthlyRequest(t);
        r.zip = true;
        GenerationDriver driver(t.configuration());
        driver.setCourtLayout(nullptr); // stand-in records, not the court's
        driver.setGeneratorLookup([](const QString &code) -> GeneratorFunction {
            if (code == QStringLiteral("5.01")) return TwoLinesWithAProblem;
            return {};
        });
        const RunOutcome outcome = driver.RunGeneration(r);
        QCOMPARE(outcome.state, RunOutcome::State::Completed);
        // With zip on, IDE.CSV is removed once it is packed; only the packaged files go.
        QVERIFY(!QFile::exists(driver.context().OutputFolder + QStringLiteral("IDE.CSV")));
        QCOMPARE(ZipEntries(outcome.package.path), QStringList({QStringLiteral("IDE.CSV")}));

        // Nothing ticked that has a generator: refused, the package and the log stay.
        r.checkedFiles = {QStringLiteral("5.03")};
        const RunOutcome empty = driver.RunGeneration(r);
        QCOMPARE(empty.state, RunOutcome::State::Refused);
        QVERIFY(empty.refusal->message.text.startsWith(QStringLiteral("Nenhum dos arquivos escolhidos")));
        QCOMPARE(ZipEntries(outcome.package.path), QStringList({QStringLiteral("IDE.CSV")}));
        // The log file read as a data packet still holds the single entry from the run before.
        QCOMPARE(LoadDataPacket(t.dataFolder + ValidationLog::FileName()).rowCount(), 1);
    }

    void cancelStopsBeforeTheNextFile()
    {
        const auto t = test::TestInstallation::Create(QStringLiteral("engine-cancel"), kSeed);
        GenerationDriver driver(t.configuration());
        driver.setCourtLayout(nullptr); // stand-in records, not the court's
        // The lambda holds the driver by reference so that a generator can call Cancel mid-run.
        driver.setGeneratorLookup([&driver](const QString &code) -> GeneratorFunction {
            return [&driver, code](GenerationRun &run) {
                OneLine(run, code);
                if (code == QStringLiteral("5.04"))
                    driver.Cancel(); // pressed while REC.CSV was being written
            };
        });
        // The run order starts 5.01, 5.02, 5.04, 5.03. Cancel is pressed inside 5.04, which still
        // finishes its row, and 5.03 never starts.
        const RunOutcome outcome = driver.RunGeneration(MonthlyRequest(t));
        // A cancelled run is no delivery: no package is made.
        QCOMPARE(outcome.state, RunOutcome::State::Cancelled);
        QCOMPARE(driver.fileRows().size(), 3); // IDE, ORGAO, REC
        QVERIFY(!outcome.package.built);
        // Not even a partial package appears in the output folder.
        QVERIFY(QDir(driver.context().OutputFolder).entryList({QStringLiteral("*.ZIP")}).isEmpty());
    }

    void everyMonthlyFileStepsTheOverallBar()
    {
        const auto t = test::TestInstallation::Create(QStringLiteral("engine-progress"), kSeed);
        GenerationDriver driver(t.configuration());
        driver.setCourtLayout(nullptr); // stand-in records, not the court's
        driver.setGeneratorLookup([](const QString &code) -> GeneratorFunction {
            // Every code gets a generator, and each file written adds one step.
            return [code](GenerationRun &run) { OneLine(run, code); };
        });
        Recorder recorder;
        driver.RunGeneration(MonthlyRequest(t), &recorder);
        // 35 steps come, one per code in the monthly run order shown in catalogue(), while the
        // total reported stays 31.
        QCOMPARE(recorder.overall.size(), 35);
        QCOMPARE(recorder.total, 31);
    }

    void aFailingGeneratorEndsTheRunAsAFailure()
    {
        const auto t = test::TestInstallation::Create(QStringLiteral("engine-failure"), kSeed);
        GenerationDriver driver(t.configuration());
        driver.setCourtLayout(nullptr); // stand-in records, not the court's
        driver.setGeneratorLookup([](const QString &code) -> GeneratorFunction {
            if (code == QStringLiteral("5.01")) return TwoLinesWithAProblem;
            if (code == QStringLiteral("5.02"))
                return [](GenerationRun &run) {
                    if (run.BeginFile(QStringLiteral("5.02")))
                        run.OpenMainQuery(QStringLiteral("SELECT NAO_EXISTE FROM TABEMPRESA"));
                };
            return {};
        });
        GenerationRequest r = MonthlyRequest(t);
        // Zip is on, so the IDE.CSV still in the folder shows that nothing was removed once the
        // run failed.
        r.zip = true;
        const RunOutcome outcome = driver.RunGeneration(r);
        QCOMPARE(outcome.state, RunOutcome::State::Failed);
        QVERIFY2(outcome.failure.contains(QStringLiteral("NAO_EXISTE")), qPrintable(outcome.failure));
        // No package, nothing removed, and the entries found so far are kept.
        QVERIFY(QFile::exists(driver.context().OutputFolder + QStringLiteral("IDE.CSV")));
        QVERIFY(!QFile::exists(driver.context().OutputFolder + QStringLiteral("AM_01338_01_02_2026.ZIP")));
        QCOMPARE(ValidationLog::LoadSaved(t.dataFolder + ValidationLog::FileName()).size(), 1);
    }

    void lrfAndEntityRules()
    {
        const auto t = test::TestInstallation::Create(QStringLiteral("engine-lrf"), kSeed);
        GenerationDriver driver(t.configuration());
        driver.setCourtLayout(nullptr); // stand-in records, not the court's
        driver.setGeneratorLookup([](const QString &code) -> GeneratorFunction {
            if (code == QStringLiteral("5.01"))
                return [](GenerationRun &run) { OneLine(run, QStringLiteral("5.01")); };
            return {};
        });
        // A fund (not a city hall) never asks for the LRF option and keeps the last one.
        GenerationRequest r = MonthlyRequest(t);
        // Option index 1 becomes LrfOption 2.
        r.lrfOption = 1;
        QCOMPARE(driver.RunGeneration(r).state, RunOutcome::State::Completed);
        QCOMPARE(driver.context().LrfOption, 2);
        r.entityText = QStringLiteral("120");
        r.lrfOption.reset();
        QCOMPARE(driver.RunGeneration(r).state, RunOutcome::State::Completed);
        QCOMPARE(driver.context().EntityCode, qint64(120));
        QCOMPARE(driver.context().EntityCnpj, QStringLiteral("33444555000110")); // the whole number was read
        QCOMPARE(driver.context().LrfOption, 2);
        QVERIFY(driver.context().LrfOptionApplies);
        // A large city hall: the option does not apply.
        Connection(t.configuration().PrepareConnection().settings)
            .execute(QStringLiteral("UPDATE CADCLI SET HABITANTES = 50000"));
        r.entityText = QStringLiteral("1");
        QCOMPARE(driver.RunGeneration(r).state, RunOutcome::State::Completed);
        QVERIFY(!driver.context().LrfOptionApplies);
        // An entity with no row is refused.
        r.entityText = QStringLiteral("77");
        QCOMPARE(driver.RunGeneration(r).state, RunOutcome::State::Refused);
    }

    void packageNames_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("municipality");
        QTest::addColumn<QString>("name");
        // Monthly names take the municipality, entity, month and year. Planning (0) and inclusion
        // (2) take only the municipality and year, with IP_ and AIP_ prefixes.
        QTest::newRow("monthly") << 1 << "1338 - ABADIA DOS DOURADOS" << "AM_01338_01_02_2013";
        QTest::newRow("planning") << 0 << "1338 - ABADIA DOS DOURADOS" << "IP_01338_2013";
        QTest::newRow("inclusion") << 2 << "1338 - ABADIA DOS DOURADOS" << "AIP_01338_2013";
        QTest::newRow("three-digit code padded to five") << 1 << "814 - BOA ESPERANÇA" << "AM_00814_01_02_2013";
    }
    void packageNames()
    {
        QFETCH(int, type);
        QFETCH(QString, municipality);
        QFETCH(QString, name);
        QCOMPARE(PackageName(DocumentType(type), municipality, 2013, QStringLiteral("02"), QStringLiteral("01")), name);
        // ".zip" is appended to a bare name, and a path that already ends in ".ZIP" is kept as it
        // is.
        QCOMPARE(PackageFilePath(QStringLiteral("/x/") + name), QStringLiteral("/x/") + name + QStringLiteral(".zip"));
        QCOMPARE(PackageFilePath(QStringLiteral("/x/a.ZIP")), QStringLiteral("/x/a.ZIP"));
    }

    // The package holds the files given, by their bare names; it replaces the old
    // one only when it is whole: a missing file or a cancel leave the old one.
    void packageReplacesTheOldOneOnlyWhenWhole()
    {
        const QString folder = QDir::tempPath() + QStringLiteral("/sicom-package-test/");
        // The folder is cleared first, so leftovers from an earlier test run cannot change the
        // results.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        for (const QString &name : {QStringLiteral("A.CSV"), QStringLiteral("B.CSV"), QStringLiteral("OLD.CSV")}) {
            QFile f(folder + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x;\r\n");
        }
        // This first package holds only OLD.CSV; the two failed builds below must leave it just as
        // it is.
        const PackageResult old = BuildPackage(folder, QStringLiteral("P.ZIP"), {folder + QStringLiteral("OLD.CSV")});
        QVERIFY2(old.built, qPrintable(old.error));

        const PackageResult missing =
            BuildPackage(folder, QStringLiteral("P.ZIP"), {folder + QStringLiteral("A.CSV"), folder + QStringLiteral("GONE.CSV")});
        QVERIFY(!missing.built);
        QVERIFY2(missing.error.contains(QStringLiteral("P.ZIP")), qPrintable(missing.error));
        // The flag is already set before the call, so BuildPackage reports cancelled and builds
        // nothing.
        const std::atomic_bool cancel = true;
        const PackageResult cancelled =
            BuildPackage(folder, QStringLiteral("P.ZIP"), {folder + QStringLiteral("A.CSV")}, &cancel);
        QVERIFY(cancelled.cancelled && !cancelled.built);
        QCOMPARE(ZipEntries(old.path), QStringList({QStringLiteral("OLD.CSV")}));

        const PackageResult result =
            BuildPackage(folder, QStringLiteral("P.ZIP"), {folder + QStringLiteral("A.CSV"), folder + QStringLiteral("B.CSV")});
        QVERIFY2(result.built, qPrintable(result.error));
        QCOMPARE(ZipEntries(result.path), QStringList({QStringLiteral("A.CSV"), QStringLiteral("B.CSV")}));
        // The package is first written under the name with .part appended, and none is left once
        // it is built.
        QVERIFY(!QFile::exists(result.path + QStringLiteral(".part")));
        QDir(folder).removeRecursively();
    }

    void municipalities()
    {
        const QString folder = QDir::tempPath() + QStringLiteral("/sicom-municipalities-test");
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        // The folder is empty, so the shipped list is returned.
        const CourtMunicipalityList shipped = CourtMunicipalities(folder);
        QCOMPARE(shipped.items.first(), QStringLiteral("1338 - ABADIA DOS DOURADOS"));
        QCOMPARE(shipped.items.last(), QStringLiteral("3563 - WENCESLAU BRAZ"));
        QCOMPARE(MunicipalityItemForCode(QStringLiteral("814"), shipped.items), QStringLiteral("814 - BOA ESPERANÇA"));
        // A number missing from the list still gives an item with an empty name; a code with a
        // letter gives no item.
        QCOMPARE(MunicipalityItemForCode(QStringLiteral("4321"), shipped.items), QStringLiteral("4321 - "));
        QVERIFY(!MunicipalityItemForCode(QStringLiteral("12a"), shipped.items));
        // Codes are padded to five digits: 814 becomes 00814.
        QCOMPARE(MunicipalityCodeOf(QStringLiteral("814 - BOA ESPERANÇA")), QStringLiteral("00814"));
        QCOMPARE(MunicipalityCodeOf(QStringLiteral("1338 - ABADIA DOS DOURADOS")), QStringLiteral("01338"));
        // A court list dropped into the table-definition folder replaces the shipped one.
        QFile list(folder + QStringLiteral("/MG_Municipios.txt"));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("4000 - ZULU\n3999 - \xc3\x81GUA BOA\n");
        list.close();
        // The file lists 4000 first, but the items come back in ascending order, with 3999 first.
        QCOMPARE(CourtMunicipalities(folder).items,
                 QStringList({QStringLiteral("3999 - ÁGUA BOA"), QStringLiteral("4000 - ZULU")}));
        QDir(folder).removeRecursively();
    }

    void catalogue()
    {
        // 52 entries. An unknown code such as 9.99 gives an entry with file code "NENHUM" rather
        // than failing.
        QCOMPARE(FileCatalogue().size(), 52);
        QCOMPARE(CatalogueEntry(QStringLiteral("5.20")).checkListText(),
                 QStringLiteral("5.20 - EMP - Detalhamento dos Empenhos do Mês"));
        QCOMPARE(CatalogueEntry(QStringLiteral("5.35")).upperTitle(), QStringLiteral("DADOS COMPLEMENTARES À LRF"));
        QCOMPARE(CatalogueEntry(QStringLiteral("4.02")).upperTitle(), QStringLiteral("ÓRGÃOS"));
        QCOMPARE(CatalogueEntry(QStringLiteral("9.99")).fileCode, QStringLiteral("NENHUM"));
        QCOMPARE(RunOrderOf(DocumentType::Monthly).listCodes.size(), 35);
        // The monthly run order places 5.04 before 5.03, the order cancelStopsBeforeTheNextFile
        // depends on.
        QCOMPARE(RunOrderOf(DocumentType::Monthly).listCodes.mid(2, 2), QList<QString>({"5.04", "5.03"}));
        // Zero problems show "...", and two take the plural form.
        QCOMPARE(ValidationLog::CounterLabel(0), QStringLiteral("..."));
        QCOMPARE(ValidationLog::CounterLabel(2), QStringLiteral("2 Erros Encontrados."));
    }
};

QTEST_GUILESS_MAIN(EngineTest)
#include "test_engine.moc"
