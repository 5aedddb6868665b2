// What a package holds and when one is made: one delivery, complete, or none at
// all (a cancelled or failed run keeps the package made before); runs on one
// folder wait for each other.
#include "data/IniFile.h"
#include "generator/CsvFile.h"
#include "generator/GenerationDriver.h"
#include "support/Expect.h"
#include "support/GeneratorHarness.h"
#include "support/TestInstallation.h"
#include "support/ZipEntries.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QtTest>

#include <unistd.h>

using namespace sicom;
using sicom::test::ZipEntries;

namespace {

const QString kSeed = QStringLiteral(R"(
INSERT INTO CADCLI (CLNT1, MEXER, HABITANTES) VALUES ('MUNICÍPIO DE TESTE', '2026', 12000);
INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, TIPO, CODAUDESP) VALUES (1, 'PREFEITURA', '11.222.333/0001-81', 1, 1);
INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, TIPO, CODAUDESP) VALUES (2, 'CÂMARA', '22.333.444/0001-05', 2, 2);
)");

const QString kFebruaryPackage = QStringLiteral("AM_01338_01_02_2026.ZIP");

GenerationRequest Request(const test::TestInstallation &t, const QStringList &files, const QString &month = "02",
                          const QString &entity = "1")
{
    return test::MonthlyRequest(t, files, entity, month);
}

QString MonthlyFolder(const test::TestInstallation &t)
{
    return t.outputFolder + QStringLiteral("ACOMP_MENS/");
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The real generators, one of which does `also` once it has written its file.
std::function<GeneratorFunction(const QString &)> AfterFile(const QString &listCode, std::function<void()> also)
{
    return [=](const QString &code) -> GeneratorFunction {
        GeneratorFunction real = GeneratorFor(code);
        if (code != listCode || !real)
            return real;
        return [=](GenerationRun &run) {
            real(run);
            also();
        };
    };
}

// A monthly file no generator writes yet (the first in the catalogue).
QString MonthlyCodeWithoutGenerator()
{
    for (const CatalogueFile &file : FileCatalogue()) {
        if (file.documentType() == DocumentType::Monthly && !GeneratorFor(file.listCode))
            return file.listCode;
    }
    return {};
}

} // namespace

class DeliveryTest : public QObject {
    Q_OBJECT

private slots:
    // A delivery built over two runs holds both runs' files and nothing else:
    // not the files kept in a subfolder, not those another delivery (January)
    // wrote in the folder, not a file no run recorded, nor what a killed run
    // left half written.
    void aPackageHoldsOneDeliveryBuiltOverSeveralRuns()
    {
        test::TestInstallation t;
        SICOM_NO_THROW(t = test::TestInstallation::Create(QStringLiteral("delivery-one"), kSeed));
        GenerationDriver january(t.configuration());
        QCOMPARE(january.RunGeneration(Request(t, {"5.02"}, "01")).state, RunOutcome::State::Completed);
        WriteFile(MonthlyFolder(t) + QStringLiteral("2026-01/IDE.CSV"), "antigo;\r\n");
        WriteFile(MonthlyFolder(t) + QStringLiteral("OPS.CSV"), QByteArray());
        WriteFile(MonthlyFolder(t) + QStringLiteral("EMP.CSV") + CsvFile::PartSuffix(), "10;cortado");

        GenerationDriver driver(t.configuration());
        const RunOutcome first = driver.RunGeneration(Request(t, {"5.01"}));
        QCOMPARE(first.state, RunOutcome::State::Completed);
        QCOMPARE(ZipEntries(first.package.path), QStringList({"IDE.CSV"}));
        QVERIFY(!QFile::exists(MonthlyFolder(t) + QStringLiteral("EMP.CSV") + CsvFile::PartSuffix()));

        const RunOutcome second = driver.RunGeneration(Request(t, {"5.02"}));
        QCOMPARE(second.package.path, MonthlyFolder(t) + kFebruaryPackage);
        QCOMPARE(ZipEntries(second.package.path), QStringList({"IDE.CSV", "ORGAO.CSV"}));
        // January's package still holds January's file.
        QCOMPARE(ZipEntries(MonthlyFolder(t) + QStringLiteral("AM_01338_01_01_2026.ZIP")), QStringList({"ORGAO.CSV"}));
    }

    // Cancelled or failed, a run makes no package and the one made before stays whole.
    void aRunThatEndsBadlyKeepsTheEarlierPackage()
    {
        test::TestInstallation t;
        SICOM_NO_THROW(t = test::TestInstallation::Create(QStringLiteral("delivery-bad-ends"), kSeed));
        GenerationDriver good(t.configuration());
        QCOMPARE(good.RunGeneration(Request(t, {"5.01", "5.02"})).state, RunOutcome::State::Completed);
        const QString package = MonthlyFolder(t) + kFebruaryPackage;
        const QByteArray before = [&] {
            QFile f(package);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QVERIFY(!before.isEmpty());

        GenerationDriver cancelled(t.configuration());
        cancelled.setGeneratorLookup(AfterFile(QStringLiteral("5.01"), [&] { cancelled.Cancel(); }));
        const RunOutcome c = cancelled.RunGeneration(Request(t, {"5.01", "5.02"}));
        QCOMPARE(c.state, RunOutcome::State::Cancelled);
        QCOMPARE(cancelled.fileRows().size(), 1);

        // The output folder removed while the run goes on: the run fails.
        GenerationDriver removed(t.configuration());
        removed.setGeneratorLookup(AfterFile(QStringLiteral("5.01"), [&] {
            QDir(MonthlyFolder(t)).removeRecursively();
        }));
        const RunOutcome r = removed.RunGeneration(Request(t, {"5.01", "5.02"}));
        QCOMPARE(r.state, RunOutcome::State::Failed);
        QVERIFY2(r.failure.contains(QStringLiteral("foi removida durante a geração")), qPrintable(r.failure));
        QVERIFY(!QFile::exists(package));

        // The package cannot be written (a folder stands where it is written first):
        // a failed run that says why, and the earlier package stays.
        QCOMPARE(good.RunGeneration(Request(t, {"5.01", "5.02"})).state, RunOutcome::State::Completed);
        QVERIFY(QDir().mkpath(package + CsvFile::PartSuffix()));
        const RunOutcome z = good.RunGeneration(Request(t, {"5.01"}));
        QCOMPARE(z.state, RunOutcome::State::Failed);
        QVERIFY2(z.failure.contains(QStringLiteral("Não foi possível gravar o pacote")), qPrintable(z.failure));
        QCOMPARE(ZipEntries(package), QStringList({"IDE.CSV", "ORGAO.CSV"}));
        // The log says the run did not complete.
        QCOMPARE(ValidationLog::LoadSavedState(t.dataFolder + ValidationLog::FileName()).state,
                 ValidationLog::Failed());
    }

    // Packages are named after the organ of the entity that sends them: two
    // entities' deliveries in one folder never replace each other.
    void eachEntityHasItsOwnPackage()
    {
        test::TestInstallation t;
        SICOM_NO_THROW(t = test::TestInstallation::Create(QStringLiteral("delivery-entities"), kSeed));
        GenerationDriver driver(t.configuration());
        const RunOutcome cityHall = driver.RunGeneration(Request(t, {"5.01"}));
        const RunOutcome chamber = driver.RunGeneration(Request(t, {"5.02"}, "02", "2"));
        QCOMPARE(QFileInfo(cityHall.package.path).fileName(), kFebruaryPackage);
        QCOMPARE(QFileInfo(chamber.package.path).fileName(), QStringLiteral("AM_01338_02_02_2026.ZIP"));
        QCOMPARE(ZipEntries(cityHall.package.path), QStringList({"IDE.CSV"}));
        QCOMPARE(ZipEntries(chamber.package.path), QStringList({"ORGAO.CSV"}));
    }

    // A second run on the same folder, or on the same year's log, waits for the
    // first up to the lock timeout, then refuses; a lock left by a dead run is taken over.
    void runsOnOneFolderWaitForEachOther()
    {
        test::TestInstallation t;
        SICOM_NO_THROW(t = test::TestInstallation::Create(QStringLiteral("delivery-locks"), kSeed));
        IniFile ini = IniFile::read(t.iniPath);
        ini.setValue(QStringLiteral("SICOM"), QStringLiteral("LockTimeout"), QStringLiteral("1"));
        ini.write();
        GenerationDriver driver(t.configuration());
        for (const QString &lockPath : {t.outputFolder + QStringLiteral("ACOMP_MENS.lock"),
                                        t.dataFolder + QStringLiteral("LOG_ERROS.lock")}) {
            QLockFile other(lockPath);
            QVERIFY(other.tryLock(0));
            const RunOutcome busy = driver.RunGeneration(Request(t, {"5.01"}));
            QCOMPARE(busy.state, RunOutcome::State::Refused);
            QVERIFY2(busy.refusal->message.text.startsWith(QStringLiteral("Outra geração está gravando")),
                     qPrintable(busy.refusal->message.text));
        }
        // A lock whose owner is gone (a killed run) does not block.
        WriteFile(t.outputFolder + QStringLiteral("ACOMP_MENS.lock"),
                  "999999\nsicomgen\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        QCOMPARE(driver.RunGeneration(Request(t, {"5.01"})).state, RunOutcome::State::Completed);
    }

    // A full disk ends the run with a message that says so, and leaves no file
    // cut short under its name. Needs a small filesystem of its own (root).
    void aFullDiskIsNamed()
    {
        const QString mountPoint = QDir::tempPath() + QStringLiteral("/sicom-full-disk");
        QDir().mkpath(mountPoint);
        QProcess::execute(QStringLiteral("umount"), {mountPoint});
        if (geteuid() != 0
            || QProcess::execute(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=256k", "tmpfs", mountPoint}) != 0)
            QSKIP("no small filesystem can be mounted here (needs root)");
        test::TestInstallation t;
        SICOM_NO_THROW(t = test::TestInstallation::Create(QStringLiteral("delivery-full-disk"), kSeed));
        WriteFile(mountPoint + QStringLiteral("/fill"), QByteArray(256 * 1024, 'x'));
        GenerationRequest r = Request(t, {"5.01", "5.02"});
        r.folder = mountPoint;
        GenerationDriver driver(t.configuration());
        const RunOutcome outcome = driver.RunGeneration(r);
        QProcess::execute(QStringLiteral("umount"), {mountPoint});
        QVERIFY(outcome.state == RunOutcome::State::Failed || outcome.state == RunOutcome::State::Refused);
        const QString text = outcome.state == RunOutcome::State::Failed ? outcome.failure : outcome.refusal->message.text;
        QVERIFY2(text.contains(QStringLiteral("o disco está cheio")), qPrintable(text));
    }

    // Refused before anything is written: the earlier log stays.
    void refusedRequests_data()
    {
        QTest::addColumn<QString>("entity");
        QTest::addColumn<QString>("municipality");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("message");
        QTest::newRow("no such entity") << "0" << "1338 - ABADIA DOS DOURADOS" << QStringList{"5.01"}
                                        << "Entidade Contábil 0 não encontrada.";
        QTest::newRow("no municipality code") << "1" << "ABADIA" << QStringList{"5.01"} << "Município inválido";
        QTest::newRow("no file with a generator") << "1" << "1338 - ABADIA DOS DOURADOS"
                                                  << QStringList{MonthlyCodeWithoutGenerator()}
                                                  << "Nenhum dos arquivos escolhidos";
    }

    void refusedRequests()
    {
        QFETCH(QString, entity);
        QFETCH(QString, municipality);
        QFETCH(QStringList, files);
        QFETCH(QString, message);
        test::TestInstallation t;
        SICOM_NO_THROW(t = test::TestInstallation::Create(QStringLiteral("delivery-refused"), kSeed));
        GenerationDriver driver(t.configuration());
        QCOMPARE(driver.RunGeneration(Request(t, {"5.01"})).state, RunOutcome::State::Completed);
        const QString log = t.dataFolder + ValidationLog::FileName();
        const QDateTime saved = QFileInfo(log).lastModified();

        GenerationRequest r = Request(t, files, "02", entity);
        r.municipalityItem = municipality;
        const RunOutcome outcome = driver.RunGeneration(r);
        QCOMPARE(outcome.state, RunOutcome::State::Refused);
        QVERIFY2(outcome.refusal->message.text.startsWith(message), qPrintable(outcome.refusal->message.text));
        QCOMPARE(QFileInfo(log).lastModified(), saved);
    }
};

QTEST_GUILESS_MAIN(DeliveryTest)
#include "test_delivery.moc"
