// The grid registers' data on a real database: revenue codes and expense
// elements mapped to the court's, budget units, resource sources and
// extra-budgetary accounts. Every save is one transaction of what changed.
#include "registers/BudgetClassifications.h"
#include "registers/CourtCodeMappings.h"
#include "registers/GridRecords.h"
#include "support/Expect.h"
#include "support/RegisterFixtures.h"

#include <QtTest>

using namespace sicom;
using namespace sicom::test;

namespace {

const QString kSeed = QStringLiteral(R"(
INSERT INTO CADCLI (CLNT1, MEXER, EMPRESA) VALUES ('MUNICÍPIO DE TESTE', '2026', 1);
INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112020000', 'IPTU');
INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1113050000', 'ISSQN');
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE, COD_TCE) VALUES (102, 1, 'N', '1113050000', '11130500');
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE) VALUES (101, 1, 'N', '1112020000');
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE) VALUES (103, 1, 'N', '1999990000');
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, BALCO, TIPO_TCE, SUBTIPO_TCE) VALUES (20, 1, 'S', '218810101', '01', '0001');
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, BALCO, DESC_SUBTIPO_TCE) VALUES (21, 2, 'S', '218810102', 'IRRF');
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, BALCO) VALUES (22, 1, 'S', '321100001');
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO) VALUES (20, 1, 'S', '218810101');
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO) VALUES (23, 1, 'S', '323700001');
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO)
    VALUES (1, 1, 'N', '3', '1', '90', '11', '00');
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO)
    VALUES (2, 1, 'N', '3', '1', '90', '11', '01');
INSERT INTO EXTRA (FICHA, DESCRICAO) VALUES (20, 'INSS RETIDO');
INSERT INTO EXTRA (FICHA, DESCRICAO) VALUES (21, 'IRRF RETIDO');
INSERT INTO TABCATEC (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, NOME, COD_TCE)
    VALUES ('3', '1', '90', '11', '00', 'VENCIMENTOS', '3190110000');
INSERT INTO TABCATEC (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, NOME) VALUES ('3', '1', '90', '11', '01', 'SALÁRIOS');
INSERT INTO TABCATEC (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, NOME) VALUES ('3', '3', '90', '30', '00', 'CONSUMO');
INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP) VALUES ('01', '002', '01', '01000201', 'GABINETE', 0);
INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES ('01', '003', '01', '01000301', 'FUNDEB');
INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES ('09', '001', '01', '09000101', 'CONSOLIDAÇÃO');
INSERT INTO FONCODIGO (FONCODIGO, FONCODIGOTCE, FONCODIGODESC, TIPO) VALUES ('0100', '100', 'ORDINÁRIOS', 'P');
INSERT INTO FONCODIGO (FONCODIGO, FONCODIGODESC, TIPO) VALUES ('0101', 'EDUCAÇÃO 25%', 'P');
ALTER TABLE RECDIS ADD CONSTRAINT CK_RECDIS_RECUSA CHECK (COD_TCE IS NULL OR COD_TCE <> '66666666');
ALTER TABLE RECDIS ADD CONSTRAINT CK_RECDIS_TIPO CHECK (TIPO_TCE IS NULL OR TIPO_TCE <> '66');
ALTER TABLE TABUNIDADE ADD CONSTRAINT CK_TABUNIDADE_FUNDO CHECK (CODAUDESP BETWEEN 0 AND 9);
)");

// Collects one column's text for every row in grid order; an empty grid gives an empty list.
QStringList Column(const GridRecords &records, const QString &column)
{
    QStringList values;
    for (int row = 0; row < records.count(); ++row)
        values << records.value(row, column).text();
    return values;
}

// Returns the first row at or after from whose text equals value, or -1 when none matches,
// including when from is already past the last row.
int RowOf(const GridRecords &records, const QString &column, const QString &value, int from = 0)
{
    for (int row = from; row < records.count(); ++row) {
        if (records.value(row, column).text() == value)
            return row;
    }
    return -1;
}

} // namespace

// Each slot that touches a database opens one under its own name from kSeed, so its saves are
// checked against a freshly seeded state.
class RegistersClassificationsTest : public QObject {
    Q_OBJECT

private slots:
    void revenueCodesAreMappedAndSavedTogether()
    {
        const ConnectionSettings settings = RegisterDatabase(QStringLiteral("registers-revenue-codes"), kSeed);
        Connection connection(settings);
        // The mapping decides which rows and columns the grid holds; load reads them from RECDIS.
        GridRecords revenues(connection, RevenueCodeMapping());
        SICOM_NO_THROW(revenues.load());
        // Budget revenues only, by host code, with the host description.
        QCOMPARE(Column(revenues, QStringLiteral("FICHA")), QStringList({"101", "102", "103"}));
        // Fiche 103's host code is missing from RECTAB, so its description comes back as an empty
        // text.
        QCOMPARE(Column(revenues, QStringLiteral("NOMRE")), QStringList({"IPTU", "ISSQN", ""}));

        // A transferred court code loses its dots; a cleared one is stored empty.
        revenues.setValue(0, QStringLiteral("COD_TCE"), Value(StoredCourtCode(QStringLiteral("1112.02.00"))));
        // An empty text is saved as an empty string, not NULL: after the later save, fiche 102
        // reads back as "102=" rather than "102=-".
        revenues.setValue(1, QStringLiteral("COD_TCE"), Value(QStringLiteral("")));
        QCOMPARE(revenues.value(0, QStringLiteral("COD_TCE")).text(), QStringLiteral("11120200"));
        // The host code is read-only in this grid; writing it throws instead of becoming a pending
        // change.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, revenues.setValue(0, QStringLiteral("CODRE"), Value("X")));

        // One refused row: nothing is written and every change stays for the next "Confirmar".
        revenues.setValue(2, QStringLiteral("COD_TCE"), Value(QStringLiteral("66666666")));
        // Row 2 violates CK_RECDIS_RECUSA, so the single transaction is rolled back with rows 0
        // and 1 inside it.
        const SaveOutcome refused = revenues.save({});
        QVERIFY(!refused.saved);
        QVERIFY2(refused.databaseMessage.contains(QStringLiteral("CK_RECDIS_RECUSA")), qPrintable(refused.databaseMessage));
        // Fiche 101 was edited in the same save, yet it is still NULL in the database.
        QCOMPARE(Scalar(connection, QStringLiteral("SELECT COALESCE(COD_TCE, '-') FROM RECDIS WHERE FICHA = 101")),
                 QStringLiteral("-"));
        // The refused edits stay pending in the grid.
        QCOMPARE(revenues.value(0, QStringLiteral("COD_TCE")).text(), QStringLiteral("11120200"));

        // Only the refused value is replaced; the edits to rows 0 and 1 from before are sent again
        // in this save.
        revenues.setValue(2, QStringLiteral("COD_TCE"), Value(QStringLiteral("19999900")));
        QVERIFY(revenues.save({}).saved);
        // All three pending edits land together: the dots are stripped, the cleared code is empty,
        // and the replacement value is stored.
        QCOMPARE(Scalar(connection, QStringLiteral("SELECT LIST(FICHA || '=' || COALESCE(COD_TCE, '-'), ',') FROM "
                                                   "(SELECT FICHA, COD_TCE FROM RECDIS WHERE EXTRA = 'N' ORDER BY FICHA)")),
                 QStringLiteral("101=11120200,102=,103=19999900"));
        // A successful save leaves nothing pending, so the next save has nothing to send.
        QVERIFY(!revenues.hasPendingChanges());
        // Nothing pending: the confirmation commits at once.
        QVERIFY(revenues.save({}).saved);
    }

    // Works on an in-memory DataTable, with no database involved.
    void courtRevenueTableIsSearchedByPrefixAndSummariesAreRefused()
    {
        DataTable court;
        court.addColumn(QStringLiteral("CODIGO"), FieldType::String, 20);
        court.addColumn(QStringLiteral("DESCRICAO"), FieldType::String, 240);
        court.addColumn(QStringLiteral("TIPO"), FieldType::String, 10);
        // Exactly one row is "Sintética"; the third description contains a quote.
        const QList<QStringList> rows = {{"1112.00.00", "IMPOSTOS SOBRE O PATRIMÔNIO", "Sintética"},
                                         {"1112.02.00", "IPTU", "Analítica"},
                                         {"1113.05.00", "ISSQN' OR 1=1", "Analítica"}};
        for (const QStringList &values : rows) {
            const int row = court.appendRow();
            court.setText(row, u"CODIGO", values[0]);
            court.setText(row, u"DESCRICAO", values[1]);
            court.setText(row, u"TIPO", values[2]);
        }
        // Prefix matching on the code: "1112" finds the summary row 0 and the analytic row 1, but
        // not 1113.05.00.
        QCOMPARE(SearchCourtTable(court, QStringLiteral("CODIGO"), QStringLiteral("1112")), QVector<int>({0, 1}));
        // Blank search text matches every row.
        QCOMPARE(SearchCourtTable(court, QStringLiteral("CODIGO"), QStringLiteral("  ")), QVector<int>({0, 1, 2}));
        // ESPECIFICACAO is not a column of this table, yet the search finds row 2 by its DESCRICAO
        // text. The quote is matched as plain text.
        QCOMPARE(SearchCourtTable(court, QStringLiteral("ESPECIFICACAO"), QStringLiteral("ISSQN' OR")), QVector<int>({2}));
        // ELEMENTO finds row 2, whose code starts with 1113.
        QCOMPARE(SearchCourtTable(court, QStringLiteral("ELEMENTO"), QStringLiteral("1113")), QVector<int>({2}));
        // "%" is matched as a plain character rather than a wildcard, so no code matches.
        QCOMPARE(SearchCourtTable(court, QStringLiteral("CODIGO"), QStringLiteral("%")), QVector<int>());

        // A summary ("Sintética") account cannot be transferred to a fiche; the message names the
        // kind it got.
        const auto refused = RevenueTransferProblem(QStringLiteral("Sintética"));
        QVERIFY(refused);
        QCOMPARE(*refused, (UserMessage{QStringLiteral("A Conta de Receita Sintética é uma conta sintética e não pode ser "
                                                       "utilizada."),
                                        QStringLiteral("ATENÇÃO"), MessageIcon::Information}));
        // An analytic account is accepted, shown by an empty optional.
        QVERIFY(!RevenueTransferProblem(QStringLiteral("Analítica")));
        // StoredCourtCode only drops the dots: "3.1.90.11.01" gives 31901101.
        QCOMPARE(StoredCourtCode(QStringLiteral("3.1.90.11.01")), QStringLiteral("31901101"));
    }

    void expenseElementsListOnlyClassificationsTheBudgetUses()
    {
        const ConnectionSettings settings = RegisterDatabase(QStringLiteral("registers-expense-elements"), kSeed);
        Connection connection(settings);
        GridRecords elements(connection, ExpenseElementMapping());
        // The grid is built from TABCATEC, limited to the classifications that DESDIS fiches use.
        SICOM_NO_THROW(elements.load());
        // 3.3.90.30 is used by no budget line; 3.1.90.11 once per breakdown, whatever the lines.
        QCOMPARE(Column(elements, QStringLiteral("CATEC")), QStringList({"3.1.90.11.00", "3.1.90.11.01"}));

        // Clears the court code seeded for 3.1.90.11.00.
        elements.setValue(0, QStringLiteral("COD_TCE"), Value(QStringLiteral("")));
        elements.setValue(1, QStringLiteral("COD_TCE"), Value(StoredCourtCode(QStringLiteral("3.1.90.11.01"))));
        // Both rows go in one save. The cleared code is stored empty, the new one as 31901101.
        // 3.3.90.30.00 was never in the grid, so it stays NULL (shown as "-").
        QVERIFY(elements.save({}).saved);
        QCOMPARE(Scalar(connection, QStringLiteral("SELECT LIST(CATEC || '=' || COALESCE(COD_TCE, '-'), ',') FROM "
                                                   "(SELECT CATEC, COD_TCE FROM TABCATEC ORDER BY CATEC)")),
                 QStringLiteral("3.1.90.11.00=,3.1.90.11.01=31901101,3.3.90.30.00=-"));
    }

    void budgetUnitsSaveAllOrNothing()
    {
        const ConnectionSettings settings = RegisterDatabase(QStringLiteral("registers-budget-units"), kSeed);
        Connection connection(settings);
        // The grid is built from TABUNIDADE, without the consolidation power.
        GridRecords units(connection, BudgetUnits());
        SICOM_NO_THROW(units.load());
        // The consolidation power (09) is not listed.
        QCOMPARE(Column(units, QStringLiteral("CODLO")), QStringList({"01000201", "01000301"}));

        // typedValue turns the typed text into a value of CODAUDESP's column type before it is
        // set.
        units.setValue(1, QStringLiteral("CODAUDESP"), units.typedValue(QStringLiteral("CODAUDESP"), QStringLiteral("1")));
        // 10 breaks CK_TABUNIDADE_FUNDO (0..9). The whole save must fail, taking row 1's valid
        // value with it.
        units.setValue(0, QStringLiteral("CODAUDESP"), units.typedValue(QStringLiteral("CODAUDESP"), QStringLiteral("10")));
        const SaveOutcome refused = units.save({});
        QVERIFY(!refused.saved);
        // A refused save also returns translated messages for the user, beside the raw database
        // text.
        QVERIFY(!refused.translated.messages.isEmpty());
        // Row 1 (FUNDEB, organ 003) still holds NULL, read as -1.
        QCOMPARE(Scalar(connection, QStringLiteral("SELECT COALESCE(CODAUDESP, -1) FROM TABUNIDADE WHERE ORGAO = '003'")),
                 QStringLiteral("-1"));

        // Only row 0 is changed; row 1's pending 1 is still waiting and goes out in the same save.
        units.setValue(0, QStringLiteral("CODAUDESP"), units.typedValue(QStringLiteral("CODAUDESP"), QStringLiteral("9")));
        QVERIFY(units.save({}).saved);
        // Rows are listed by PODER, then ORGAO, so power 09's organ 001 comes last. It was never
        // in the grid, so it is still NULL.
        QCOMPARE(Scalar(connection, QStringLiteral("SELECT LIST(ORGAO || '=' || COALESCE(CODAUDESP, -1), ',') FROM "
                                                   "(SELECT ORGAO, CODAUDESP FROM TABUNIDADE ORDER BY PODER, ORGAO)")),
                 QStringLiteral("002=9,003=1,001=-1"));
    }

    void typedCodesAreCheckedAsTheWindowsDo()
    {
        // A null message means the code is accepted; "first" or "length" selects which expected
        // text the refusal must carry.
        struct Case { const char *typed; const char *message; };
        const QString firstDigit = QStringLiteral("O primeiro número deve ser 1 ou 2");
        const QString length = QStringLiteral("O código informado é invalido, deve ser de 3 números.");
        // A three-digit code is accepted whatever its first digit (the help names only 1 and 2).
        const Case sources[] = {{"101", nullptr}, {"", nullptr}, {"301", nullptr}, {"1", "length"},
                                {"2000", "length"}, {"31", "first"}, {"0", "first"}};
        // An empty code is accepted. A wrong length is refused with the length text unless it is a
        // one- or two-digit code starting with 0 or 3, which gets the first-digit text.
        for (const Case &c : sources) {
            const auto problem = SourceCodeProblem(QString::fromLatin1(c.typed));
            // A refusal must occur exactly when the case names a message.
            QCOMPARE(problem.has_value(), c.message != nullptr);
            if (problem)
                QCOMPARE(problem->text, QString::fromLatin1(c.message) == u"first" ? firstDigit : length);
        }
        const QString pick = QStringLiteral("Selecione o nº correspondente da lista acima.");
        // The accepted set 0, 1, 4, 9 is not a range: 5 and 8 are refused below.
        for (const char *accepted : {"0", "1", "4", "9", ""})
            QVERIFY2(!FundIdentifierProblem(QString::fromLatin1(accepted)), accepted);
        // With no refusal, value_or gives an empty UserMessage, whose text would not equal the
        // expected one.
        for (const char *refused : {"5", "8", "10", "99"})
            QCOMPARE(FundIdentifierProblem(QString::fromLatin1(refused)).value_or(UserMessage{}).text, pick);
    }

    void extraBudgetaryFichesWriteOnlyWhatChangedToTheirOwnTable()
    {
        const ConnectionSettings settings = RegisterDatabase(QStringLiteral("registers-extra-budgetary"), kSeed);
        Connection connection(settings);
        GridRecords extras(connection, ExtraBudgetaryAccounts());
        // The grid joins extra-budgetary fiches from RECDIS and DESDIS, each row tagged by its
        // table as RECEITA or DESPESA.
        SICOM_NO_THROW(extras.load());
        // By fiche and kind; the fiches on 3211 and 3237 are left out.
        QStringList listed;
        // Each row becomes "FICHA TIPO DESCRICAO", with the description from the EXTRA table.
        for (int row = 0; row < extras.count(); ++row)
            listed << extras.value(row, QStringLiteral("FICHA")).text() + u' ' + extras.value(row, QStringLiteral("TIPO")).text() +
                          u' ' + extras.value(row, QStringLiteral("DESCRICAO")).text();
        // Fiche 20 appears once per table, expense first. Fiche 21 is listed even though RECDIS
        // gives it entity 2.
        QCOMPARE(listed, QStringList({"20 DESPESA INSS RETIDO", "20 RECEITA INSS RETIDO", "21 RECEITA IRRF RETIDO"}));

        // No edit: nothing is sent, and the save succeeds.
        const SaveOutcome nothing = extras.save({});
        // With no edit, the save reports success.
        QVERIFY(nothing.saved);
        // An empty applied list shows that no statement was sent.
        QVERIFY(nothing.applied.isEmpty());

        // Changed elsewhere after the grid was read: that change survives a save of another row.
        connection.execute(QStringLiteral("UPDATE RECDIS SET DESC_SUBTIPO_TCE = 'IRRF SERVIDORES' WHERE FICHA = 21"));
        // Row 0 is fiche 20's DESPESA row, so these edits go to DESDIS.
        extras.setValue(0, QStringLiteral("TIPO_TCE"), Value(QStringLiteral("01")));
        extras.setValue(0, QStringLiteral("SUBTIPO_TCE"), Value(QStringLiteral("0001")));
        const SaveOutcome saved = extras.save({});
        QVERIFY(saved.saved);
        // Exactly one write, to DESDIS: the unedited RECDIS row of fiche 21 is not rewritten, so
        // the outside change survives.
        QCOMPARE(saved.applied.size(), 1);
        QCOMPARE(saved.applied[0].table, QStringLiteral("DESDIS"));
        QCOMPARE(Scalar(connection, QStringLiteral("SELECT TIPO_TCE || '/' || SUBTIPO_TCE FROM DESDIS WHERE FICHA = 20")),
                 QStringLiteral("01/0001"));
        QCOMPARE(Scalar(connection, QStringLiteral("SELECT DESC_SUBTIPO_TCE FROM RECDIS WHERE FICHA = 21")),
                 QStringLiteral("IRRF SERVIDORES"));

        // Both tables in one transaction: a refused revenue fiche keeps the expenditure fiche unwritten too.
        const int revenue = RowOf(extras, QStringLiteral("TIPO"), QStringLiteral("RECEITA"));
        // This expense edit would be valid on its own.
        extras.setValue(0, QStringLiteral("SUBTIPO3_TCE"), Value(QStringLiteral("01")));
        // The first RECEITA row is fiche 20 in RECDIS; 66 breaks CK_RECDIS_TIPO.
        extras.setValue(revenue, QStringLiteral("TIPO_TCE"), Value(QStringLiteral("66")));
        QVERIFY(!extras.save({}).saved);
        // The valid DESDIS edit was rolled back with the refused RECDIS one.
        QCOMPARE(Scalar(connection, QStringLiteral("SELECT COALESCE(SUBTIPO3_TCE, '-') FROM DESDIS WHERE FICHA = 20")),
                 QStringLiteral("-"));
        // RECDIS fiche 20 keeps its seeded '01'.
        QCOMPARE(Scalar(connection, QStringLiteral("SELECT TIPO_TCE FROM RECDIS WHERE FICHA = 20")), QStringLiteral("01"));
    }
};

// Creates a QCoreApplication and runs the slots in declaration order.
QTEST_GUILESS_MAIN(RegistersClassificationsTest)
#include "test_registers_classifications.moc"
