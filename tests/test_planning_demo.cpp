// The planning and programme-inclusion deliveries of the demo, run as a user runs them.
#include "generator/ValidationLog.h"
#include "support/Sicomgen.h"
#include "support/TestDatabase.h"
#include "support/ZipEntries.h"

#include <QSet>
#include <QtTest>

using sicom::test::Sicomgen;

// Drives the sicomgen command line over a demo installation made once in initTestCase. m_folder
// holds the work folder under which the demo, its saved log and the packages are placed.
class PlanningDemoTest : public QObject {
    Q_OBJECT

    QString m_folder;

    // Every run reads the demo's qoma.ini and writes under saida, with the entity defaulting to 1.
    // Municipality 1338 appears padded as 01338 in the package names.
    sicom::test::SicomgenResult Generate(const QString &type, const QString &entity = QStringLiteral("1"))
    {
        return Sicomgen({QStringLiteral("generate"), QStringLiteral("--ini"), m_folder + QStringLiteral("/demo/qoma.ini"),
                         QStringLiteral("--type"), type, QStringLiteral("--entity"), entity,
                         QStringLiteral("--municipality"), QStringLiteral("1338"), QStringLiteral("--out"),
                         m_folder + QStringLiteral("/saida/")});
    }

    // Reads the validation log saved in the demo's ARQ2026 folder and keeps each entry as file
    // code, a space and field label. Labels are compared exactly, trailing spaces included.
    QSet<QString> LoggedLabels() const
    {
        QSet<QString> labels;
        for (const sicom::LogEntry &e :
             sicom::ValidationLog::LoadSaved(m_folder + QStringLiteral("/demo/ARQ2026/") + sicom::ValidationLog::FileName()))
            labels << e.fileCode + QStringLiteral(" ") + e.fieldLabel;
        return labels;
    }

private slots:
    void initTestCase()
    {
        m_folder = sicom::test::WorkFolder(QStringLiteral("planning-demo"));
        // The demo command must exit 0; otherwise its error output becomes the failure message.
        const auto demo = Sicomgen({QStringLiteral("demo"), m_folder + QStringLiteral("/demo")});
        QVERIFY2(demo.exitCode == 0, qPrintable(demo.err));
    }

    // Every planning file has content, and the demo's gaps raise the checks.
    void planningDelivery()
    {
        const auto run = Generate(QStringLiteral("planning"));
        // Exit status 1 with no "Nenhuma Informação" in the output means every file got content
        // but problems were logged.
        QVERIFY2(run.exitCode == 1, qPrintable(run.err + run.out)); // files written, the log lists problems
        QVERIFY(!run.out.contains(QStringLiteral("Nenhuma Informação")));
        const QString package = m_folder + QStringLiteral("/saida/INSTR_PLAN/IP_01338_2026.ZIP");
        QCOMPARE(sicom::test::ZipEntries(package),
                 QStringList({"AMP.CSV", "DSP.CSV", "IDE.CSV", "LDO.CSV", "LOA.CSV", "LPP.CSV", "MTBIARREC.CSV",
                              "MTFIS.CSV", "ORGAO.CSV", "PRO.CSV", "REC.CSV", "RFIS.CSV", "UOC.CSV"}));
        // The court takes the budget, goal and risk files as written.
        const auto check = Sicomgen({QStringLiteral("check"), package});
        // The check command is given the package, and a file counts as accepted when the check
        // output does not name it.
        for (const char *file : {"DSP.CSV", "REC.CSV", "MTFIS.CSV", "RFIS.CSV", "MTBIARREC.CSV"})
            QVERIFY2(!check.out.contains(QLatin1String(file)), qPrintable(check.out + check.err));
        const QSet<QString> labels = LoggedLabels();
        // Each of these labels must appear, spelled and spaced exactly as logged, e.g. "REC NOME
        // DA RECEITA " with its trailing space.
        for (const char *label :
             {"ORGAO TIPO DO ORGÃO", "ORGAO CÓDIGO DO MUNCIPIO, conforme tabela TCEMG", "ORGAO CPF DO GESTOR",
              "LPP LEI DO PPA", "LPP DATA DA LEI DO PPA ", "LPP DATA DA LEI DA PUBLICAÇÃO DO PPA", "LDO LEI DA LDO",
              "LDO DATA DA LEI DA LDO", "LDO DATA DA LEI DE PUBLICAÇÃO DA LDO", "UOC DESCRIÇÃO DA UNIDADE ORÇAMENTÁRIA",
              "PRO NOME DO PROGRAMA", "PRO OBJETIVO DO PROGRAMA", "AMP NOME DA AÇÃO", "AMP INDICADOR DA AÇÃO",
              "AMP UNIDADE DA AÇÃO", "DSP FONTE DE RECURSO", "REC FONTE DE RECURSO", "REC CÓDIGO DA RECEITA",
              "REC NOME DA RECEITA "})
            QVERIFY2(labels.contains(QString::fromUtf8(label)), label);
    }

    void inclusionDelivery()
    {
        const auto run = Generate(QStringLiteral("inclusion"));
        QVERIFY2(run.exitCode == 1, qPrintable(run.err + run.out));
        // IUOC reports one problem yet has no entry in the package, which holds only IDE, INCAMP
        // and INCPRO.
        QVERIFY2(run.out.contains(QStringLiteral("IUOC: 1 problema(s)")), qPrintable(run.out));
        QCOMPARE(sicom::test::ZipEntries(m_folder + QStringLiteral("/saida/INCL_PROG/AIP_01338_2026.ZIP")),
                 QStringList({"IDE.CSV", "INCAMP.CSV", "INCPRO.CSV"}));
        const QSet<QString> labels = LoggedLabels();
        QVERIFY(labels.contains(QStringLiteral("INCAMP NOME DA AÇÃO")));
        QVERIFY(labels.contains(QStringLiteral("IUOC INCLUSÃO DE UNIDADES ORÇAMENTÁRIAS")));
    }

    // Bad input ends as the monthly run does: exit status 2, a message, no package.
    void badEntity()
    {
        // An entity value with a semicolon and extra text is refused with exit status 2 and a
        // message on standard error.
        const auto run = Generate(QStringLiteral("planning"), QStringLiteral("1;DROP"));
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(QStringLiteral("Entidade Contábil inválida")), qPrintable(run.err));
    }
};

QTEST_GUILESS_MAIN(PlanningDemoTest)
#include "test_planning_demo.moc"
