// The generation window's planning and programme-inclusion runs on the demo, offscreen.
#include "app/DataModule.h"
#include "app/GenerationWindow.h"
#include "app/Messages.h"
#include "data/DemoInstallation.h"
#include "data/IniFile.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace sicom;

// Each data row drives one full generation run on a freshly created demo installation, with the
// row's type written to TIPODOC in the parameter file before the window starts.
class AppPlanningTest : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a TIPODOC value with the subfolder and ZIP package name expected under the
    // output folder, and with the exact file list the window should show; QCOMPARE on a
    // QStringList checks order as well as contents.
    void bothDocumentTypes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("subfolder");
        QTest::addColumn<QString>("package");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("planning") << "0" << "INSTR_PLAN/" << "IP_01338_2026"
                                  << QStringList{"IDE.CSV", "ORGAO.CSV", "LPP.CSV", "LOA.CSV", "LDO.CSV",
                                                 "UOC.CSV", "PRO.CSV", "AMP.CSV", "DSP.CSV", "REC.CSV",
                                                 "MTFIS.CSV", "RFIS.CSV", "MTBIARREC.CSV"};
        QTest::newRow("inclusion") << "2" << "INCL_PROG/" << "AIP_01338_2026"
                                   << QStringList{"IDE.CSV", "INCPRO.CSV", "INCAMP.CSV"};
    }

    void bothDocumentTypes()
    {
        QFETCH(QString, type);
        QFETCH(QString, subfolder);
        QFETCH(QString, package);
        QFETCH(QStringList, files);
        AutomaticMessages messages;
        // The type is part of the work folder name, so the two rows never share a folder or a demo
        // database.
        const QString folder = test::WorkFolder(QStringLiteral("app-planning-") + type);
        const DemoInstallation demo = DemoInstallation::Create(folder + QStringLiteral("/demo"), true);
        DataModule dm{SuiteConfiguration(demo.iniPath)};
        const QString output = folder + QStringLiteral("/saida/");
        QDir().mkpath(output);
        // The parameter file is written before the window is created; the OutputFolder check below
        // expects CAMINHO joined with the row's subfolder.
        IniFile ini(dm.configuration().BuildPath(QStringLiteral("D")) + QStringLiteral("TCEMGPARAM.ini"));
        ini.setValue(QStringLiteral("TCEMG"), QStringLiteral("MUNICIPIO"), QStringLiteral("1338 - ABADIA DOS DOURADOS"));
        ini.setValue(QStringLiteral("TCEMG"), QStringLiteral("CAMINHO"), output);
        ini.setValue(QStringLiteral("TCEMG"), QStringLiteral("ENTIDADE"), QStringLiteral("1"));
        ini.setValue(QStringLiteral("TCEMG"), QStringLiteral("TIPODOC"), type);
        ini.write();

        GenerationWindow window(dm);
        // The picker returns a default EntityChoice at once, so no dialog is needed offscreen.
        window.setEntityPicker([](QWidget *) { return EntityChoice{}; });
        window.show();
        // The run may only be started once the window reports ready, hence the wait before the
        // click; the run itself gets a longer timeout.
        QTRY_VERIFY_WITH_TIMEOUT(window.ready(), 30000);
        window.findChild<QPushButton *>(QStringLiteral("BtnConfirmar"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(!window.running(), 120000);

        // The demo's planning gaps are errors: the run ends as one with errors.
        QCOMPARE(messages.shown.size(), 1);
        // The demo run is expected to end with exactly this one message.
        QCOMPARE(messages.shown[0].text, QStringLiteral("Existem Arquivos Gerados com Erro!"));
        auto *list = window.findChild<QTreeWidget *>(QStringLiteral("LstArqs"));
        QStringList listed;
        // Only column 0 of each top-level item is collected, in display order.
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            listed << list->topLevelItem(i)->text(0);
        QCOMPARE(listed, files);
        const GenerationContext &context = window.driver().context();
        QCOMPARE(context.OutputFolder, output + subfolder);
        // The package ZIP is expected even though the run ended with errors.
        QVERIFY(QFile::exists(context.OutputFolder + package + QStringLiteral(".ZIP")));
    }
};

QTEST_MAIN(AppPlanningTest)
#include "test_app_planning.moc"
