// MTFIS and RFIS of the planning-instruments delivery, from the LDO annexes of
// the year's data folder.
#include "data/DataPacket.h"
#include "support/Expect.h"
#include "support/PlanningHarness.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace sicom;

namespace {

// Checks how items 4.11 and 4.12 of the planning delivery turn the LDO goal and risk annexes in
// the installation's data folder into MTFIS and RFIS lines and log entries. The seed gives a city
// hall (entity 1, TIPO 1) and a chamber. Each slot writes an annex with WriteAnnex, runs the
// delivery through Run, and compares lines, bytes and log entries. All slots share the
// installation made in initTestCase, so annex files persist from one slot to the next.
// riskProblems changes TABEMPRESA for one run only and puts it back.
const QString kSeed = QStringLiteral(R"(
INSERT INTO CADCLI (CLNT1, MEXER, HABITANTES, CGC) VALUES ('MUNICÍPIO DE TESTE', '2026', 12000, '11.222.333/0001-81');
INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, TIPO, CODAUDESP) VALUES (1, 'PREFEITURA', '11.222.333/0001-81', 1, 1);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (2, 'CÂMARA', 2, 2);
)");

using Rows = QList<QList<std::optional<QString>>>;

// An annex as the PPA module writes it: its columns, typed, and rows of texts (nullopt: no value).
void WriteAnnex(const test::TestInstallation &installation, const QString &fileName,
                const QList<std::pair<QString, QStringView>> &columns, const Rows &rows)
{
    // Columns are added in list order, so a row's cell index matches its position in kGoalColumns
    // or kRiskColumns; string columns get a width of 256 and typed columns 0.
    DataTable table;
    for (const auto &[name, type] : columns)
        table.addColumn(name, type, type == FieldType::String ? 256 : 0);
    for (const auto &values : rows) {
        const int row = table.appendRow();
        // Cells are set as text. A row with fewer values than columns leaves the rest unset, and a
        // nullopt cell is passed on as no value.
        for (int column = 0; column < values.size(); ++column)
            table.setValue(row, column, values[column]);
    }
    // The packet is saved under the installation's data folder with the given name, which is the
    // file the delivery reads; later steps write the same name again to give the next Run a
    // different annex.
    SaveDataPacket(table, QDir(installation.dataFolder).filePath(fileName));
}

// Year, three key texts, the goal code and its description, then nine reals: VCRR, VCST and VPIB
// for A, B and C. The expected lines put the A values in the 2026 line, B in 2027 and C in 2028.
const QList<std::pair<QString, QStringView>> kGoalColumns = {
    {"ANO", FieldType::Int32},   {"SQL", FieldType::String},  {"TOT", FieldType::String},  {"COD", FieldType::Int32},
    {"ESP", FieldType::String},  {"VCRRA", FieldType::Real},  {"VCSTA", FieldType::Real},  {"VPIBA", FieldType::Real},
    {"VCRRB", FieldType::Real},  {"VCSTB", FieldType::Real},  {"VPIBB", FieldType::Real},  {"VCRRC", FieldType::Real},
    {"VCSTC", FieldType::Real},  {"VPIBC", FieldType::Real}};

// Each risk row holds two description/value pairs: DESC1 and VANO1 feed record 10, and DESC2 and
// VANO2 feed record 11.
const QList<std::pair<QString, QStringView>> kRiskColumns = {
    {"ANO", FieldType::Int32},  {"SQL", FieldType::String}, {"TOT", FieldType::String}, {"COD", FieldType::Int32},
    {"DESC1", FieldType::String}, {"VANO1", FieldType::Real}, {"DESC2", FieldType::String}, {"VANO2", FieldType::Real}};

// A cell with no value, typed like the rows' elements so it can sit among string literals in the
// row lists.
std::optional<QString> None() { return std::nullopt; }

// Builds the expected missing-file entry: the label, then the file name and the folder from the
// configuration's BuildPath("D") in native separators, then the resolution, joined by " | ".
// Taking the folder from the configuration keeps the expectation right wherever the installation
// lives.
QString MissingEntry(const test::TestInstallation &installation, const QString &label, const QString &fileName,
                     const QString &resolution)
{
    return label + QStringLiteral(" | ARQUIVO ") + fileName + QStringLiteral(" NÃO ENCONTRADO NA PASTA ")
        + QDir::toNativeSeparators(installation.configuration().BuildPath(QStringLiteral("D"))) + QStringLiteral(". | ")
        + resolution;
}

} // namespace

class PlanningFiscalTest : public QObject {
    Q_OBJECT

    test::TestInstallation m_installation;

    // Asks only for items 4.11 and 4.12, so every check sees just MTFIS and RFIS.
    test::GeneratedFiles Run()
    {
        return test::RunDelivery(m_installation, DocumentType::Planning, {QStringLiteral("4.11"), QStringLiteral("4.12")});
    }

private slots:
    void initTestCase()
    {
        // One installation serves every slot, so annexes and database changes made in one slot are
        // still there in the next.
        SICOM_NO_THROW(m_installation = test::TestInstallation::Create(QStringLiteral("planning-fiscal"), kSeed));
    }

    // Without the annexes both files are written empty, each with an entry
    // naming its file, and the run goes on.
    void missingAnnexes()
    {
        // This depends on no annex having been written yet; QtTest runs slots in declaration
        // order, so this slot comes before fiscalGoals and fiscalRisks.
        const auto files = Run();
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
        QCOMPARE(files.bytes(QStringLiteral("MTFIS")), QByteArray());
        QCOMPARE(files.bytes(QStringLiteral("RFIS")), QByteArray());
        QCOMPARE(files.logOf(QStringLiteral("MTFIS")),
                 QStringList({MissingEntry(m_installation, QStringLiteral("METAS FISCAIS (ANEXO DA LDO)"),
                                           QStringLiteral("LDOMETAS.XML"),
                                           QStringLiteral("Entre no Módulo PPA e informe os dados em Programas LDO / "
                                                          "Digitação dos anexos."))}));
        QCOMPARE(files.logOf(QStringLiteral("RFIS")),
                 QStringList({MissingEntry(m_installation, QStringLiteral("RISCOS FISCAIS"), QStringLiteral("LDORISCO.XML"),
                                           QStringLiteral("Entre no Módulo PPA e informe os dados em Programas LDO / "
                                                          "Digitaçaõ dos anexos."))}));
    }

    // Cents computed exactly and signed; the GDP share is "0000" for a goal
    // with a row, empty for one without; a later row of a goal wins, goal 9 is
    // not one. An empty annex still gives the three years.
    void fiscalGoals()
    {
        SICOM_NO_THROW(WriteAnnex(m_installation, QStringLiteral("LDOMETAS.XML"), kGoalColumns,
                                  {{"2026", None(), None(), "1", "RECEITA", "1", "1", "1", "1", "1", "1", "1", "1", "1"},
                                   {"2026", None(), None(), "3", "RESULTADO", "12.5", "0.29", "3.75", "1.5E7", "-3", "7",
                                    "0", "0.1", "8"},
                                   {"2026", None(), None(), "1", "RECEITA", "2", None(), None(), None(), None(), None(),
                                    None(), None(), None()},
                                   {"2026", None(), None(), "9", "OUTRA", "99", "99", "99", "99", "99", "99", "99", "99",
                                    "99"}}));
        auto files = Run();
        // Each line is the year and 24 fields: eight goal slots from VCRR, eight from VCST and
        // eight for VPIB. Goal 1's later row gives VCRRA 2 → 200 and its null VCSTA → 000. Goal 3
        // gives 12.5 → 1250, 0.29 → 29, 1.5E7 → 1500000000, -3 → -300, 0.1 → 10 and zero → 000.
        // Its VPIB values 3.75, 7 and 8 all come out as 0000, and slots without a row stay " ".
        QCOMPARE(files.lines(QStringLiteral("MTFIS")),
                 QStringList({"2026;200; ;1250; ; ; ; ; ;000; ;29; ; ; ; ; ;0000; ;0000; ; ; ; ; ;",
                              "2027;000; ;1500000000; ; ; ; ; ;000; ;-300; ; ; ; ; ;0000; ;0000; ; ; ; ; ;",
                              "2028;000; ;000; ; ; ; ; ;000; ;10; ; ; ; ; ;0000; ;0000; ; ; ; ; ;"}));
        // None of these rows, goal 9 included, leaves an entry.
        QCOMPARE(files.logOf(QStringLiteral("MTFIS")), QStringList());

        // A value too large for cents names the annex instead of ending the run.
        SICOM_NO_THROW(WriteAnnex(m_installation, QStringLiteral("LDOMETAS.XML"), kGoalColumns,
                                  {{"2026", None(), None(), "1", "RECEITA", "1E17", "1", "1", "1", "1", "1", "1", "1", "1"}}));
        // 1E17 times 100 is 1E19 cents. The run still completes, MTFIS is written empty, and the
        // single entry names LDOMETAS.XML.
        files = Run();
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
        QCOMPARE(files.bytes(QStringLiteral("MTFIS")), QByteArray());
        QCOMPARE(files.logOf(QStringLiteral("MTFIS")),
                 QStringList({"METAS FISCAIS (ANEXO DA LDO) | VALOR GRANDE DEMAIS PARA SER ENVIADO NO ARQUIVO "
                              "LDOMETAS.XML. | Entre no Módulo PPA e informe os dados em Programas LDO / Digitação dos "
                              "anexos."}));

        // An annex with its columns but no rows.
        SICOM_NO_THROW(WriteAnnex(m_installation, QStringLiteral("LDOMETAS.XML"), kGoalColumns, {}));
        files = Run();
        // Each year is followed by twenty-four blank fields of "; " and a closing ';' when no goal
        // has a row.
        const QString blanks = QStringLiteral("; ").repeated(24) + u';';
        QCOMPARE(files.lines(QStringLiteral("MTFIS")),
                 QStringList({"2026" + blanks, "2027" + blanks, "2028" + blanks}));
        QCOMPARE(files.logOf(QStringLiteral("MTFIS")), QStringList());
    }

    // Risks numbered in file order, each record 10 followed by its record 11;
    // descriptions as free text cut to 50, values without sign.
    void fiscalRisks()
    {
        const QString longText = QStringLiteral("Frustração de arrecadação por queda da atividade econômica regional");
        // The first description holds ';' and CR LF, the first value has cents and the second is
        // negative. The second risk has a description longer than 50 characters and no second
        // pair.
        SICOM_NO_THROW(WriteAnnex(m_installation, QStringLiteral("LDORISCO.XML"), kRiskColumns,
                                  {{"2026", None(), None(), "1", "Demandas judiciais; trabalhistas\r\ne cíveis", "1500.5",
                                    "Providência: reserva", "-250"},
                                   {"2026", None(), None(), "2", longText, "0", None(), None()}}));
        const auto files = Run();
        // For the first risk, ';' becomes ',', CR and LF are dropped with nothing in their place,
        // 1500.5 → 150050, and -250 → 25000 without its sign. In the second risk, the zero and the
        // missing value both give 000 and the missing description gives " ".
        QCOMPARE(files.lines(QStringLiteral("RFIS")),
                 QStringList({"10;1;01;2026;10;Demandas judiciais, trabalhistase cíveis;150050;",
                              "11;1;1;Providência: reserva;25000;", "10;2;01;2026;10;" + longText.left(50) + ";000;",
                              "11;2;2; ;000;"}));
        QCOMPARE(files.logOf(QStringLiteral("RFIS")), QStringList());
    }

    // An empty risk annex, a broken one and a database without city hall.
    void riskProblems()
    {
        // With a row-less risk annex, RFIS is empty and the entry points to the PPA module instead
        // of naming a file.
        SICOM_NO_THROW(WriteAnnex(m_installation, QStringLiteral("LDORISCO.XML"), kRiskColumns, {}));
        auto files = Run();
        QCOMPARE(files.bytes(QStringLiteral("RFIS")), QByteArray());
        QCOMPARE(files.logOf(QStringLiteral("RFIS")),
                 QStringList({"RISCOS FISCAIS | NÃO ENCONTRADO INFORMAÇÕES REFERENTE. | INFORMAR EM: MÓDULO PPA - "
                              "PROGRAMAS LDO - DIGITAÇÃO ANEXOS - RISCOS "}));

        // "mil" sits in the real column VANO1 and cannot be read as a number.
        SICOM_NO_THROW(WriteAnnex(m_installation, QStringLiteral("LDORISCO.XML"), kRiskColumns,
                                  {{"2026", None(), None(), "1", "Risco", "mil", None(), None()}}));
        files = Run();
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
        QCOMPARE(files.bytes(QStringLiteral("RFIS")), QByteArray());
        // Only the label and the presence of the file name and the bad text are checked, which
        // leaves the rest of the message open.
        QStringList entries = files.logOf(QStringLiteral("RFIS"));
        QCOMPARE(entries.size(), 1);
        QVERIFY2(entries.first().startsWith(QStringLiteral("RISCOS FISCAIS | ")) && entries.first().contains(u"LDORISCO")
                     && entries.first().contains(u"mil"),
                 qPrintable(entries.first()));

        SICOM_NO_THROW(WriteAnnex(m_installation, QStringLiteral("LDORISCO.XML"), kRiskColumns,
                                  {{"2026", None(), None(), "1", "Risco", "10", "Providência", "5"}}));
        // With entity 1's TIPO set to 3, the organ field of record 10 drops from 01 to 00 and the
        // organ-code entry appears, but the risk lines are still written.
        test::Execute(m_installation, QStringLiteral("UPDATE TABEMPRESA SET TIPO = 3 WHERE EMPRESA = 1;"));
        files = Run();
        // TIPO is restored before any QCOMPARE, because a failing QCOMPARE returns from the slot
        // and would leave entity 1 changed for later slots.
        test::Execute(m_installation, QStringLiteral("UPDATE TABEMPRESA SET TIPO = 1 WHERE EMPRESA = 1;"));
        // 10 → 1000 and 5 → 500, as in the cents rule above.
        QCOMPARE(files.lines(QStringLiteral("RFIS")),
                 QStringList({"10;1;00;2026;10;Risco;1000;", "11;1;1;Providência;500;"}));
        QCOMPARE(files.logOf(QStringLiteral("RFIS")),
                 QStringList({"CÓDIGO DO ORGÃO, CONFORME CADASTRADO NO PORTAL SICOM | NÃO INFORMADO. | INFORMAR EM "
                              "CONFIGURAÇÕES - ABA ENTIDADES"}));
    }
};

// Provides main with a QCoreApplication and no GUI. The .moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(PlanningFiscalTest)
#include "test_planning_fiscal.moc"
