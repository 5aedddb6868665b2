// DSP, REC and MTBIARREC of the planning-instruments delivery, line by line,
// with the renumbering of the court codes they keep in the database.
#include "data/DataPacket.h"
#include "support/Expect.h"
#include "support/PlanningHarness.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace sicom;

namespace {

// Two entities share expenditure code 1 and revenue code 1. RELACIONAMENTO_TCE_I
// holds a bank row, a stale expenditure row and a stale revenue row; fiche 1
// keeps a stale code.
const QString kSeed = QStringLiteral(R"(
INSERT INTO CADCLI (CLNT1, MEXER, HABITANTES, CGC) VALUES ('MUNICÍPIO DE TESTE', '2026', 12000, '11.222.333/0001-81');
INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, TIPO, CODAUDESP) VALUES (1, 'PREFEITURA', '11.222.333/0001-81', 1, 1);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (2, 'CÂMARA', 2, 2);

INSERT INTO TABCATEC (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, COD_TCE, NOME) VALUES ('3', '3', '90', '30', '00', '33903000', 'MATERIAL DE CONSUMO');
INSERT INTO TABCATEC (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, COD_TCE, NOME) VALUES ('4', '4', '90', '52', '00', '44905200', 'EQUIPAMENTOS');
INSERT INTO FONCODIGO (FONCODIGO, FONCODIGOTCE, FONCODIGODESC, TIPO) VALUES ('0100', '100', 'ORDINÁRIOS', 'P');
INSERT INTO FONCODIGO (FONCODIGO, FONCODIGOTCE, FONCODIGODESC, TIPO) VALUES ('0118', '118', 'FUNDEB', 'N');
INSERT INTO FONCODIGO (FONCODIGO, FONCODIGOTCE, FONCODIGODESC, TIPO) VALUES ('0190', '19', 'OUTROS', 'P');
INSERT INTO FONCODIGO (FONCODIGO, FONCODIGOTCE, FONCODIGODESC, TIPO) VALUES ('1000', '1000', 'QUATRO DÍGITOS', 'P');

INSERT INTO RELACIONAMENTO_TCE_I (COD, CONTABANCO) VALUES (1, 'BANCO 1');
INSERT INTO RELACIONAMENTO_TCE_I (COD, DESPESA) VALUES (7, 'DESPESA ANTIGA');
INSERT INTO RELACIONAMENTO_TCE_I (COD, RECEITA) VALUES (7, 'RECEITA ANTIGA');

INSERT INTO DESORC (PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, EMPRESA, FICHA, DOTAC, FONCODIGO, COD_RELACIONAMENTO_TCE)
  VALUES ('02', '03', '01', '10', '301', '0002', '1001', '4', '4', '90', '52', '00', 1, 4, 5000, '0118', NULL);
INSERT INTO DESORC (PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, EMPRESA, FICHA, DOTAC, FONCODIGO, COD_RELACIONAMENTO_TCE)
  VALUES ('02', '02', '01', '04', '122', '0001', '2001', '3', '3', '90', '30', '00', 1, 1, 1000.50, '0100', 7);
INSERT INTO DESORC (PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, EMPRESA, FICHA, DOTAC, FONCODIGO, COD_RELACIONAMENTO_TCE)
  VALUES ('02', '02', '01', '04', '122', '0001', '2001', '3', '3', '90', '30', '00', 1, 2, 200, '0190', NULL);
INSERT INTO DESORC (PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, EMPRESA, FICHA, DOTAC, FONCODIGO, COD_RELACIONAMENTO_TCE)
  VALUES ('02', '02', '01', '04', '122', '0001', '2001', '3', '3', '90', '30', '00', 2, 3, 300, '0100', NULL);

INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE, COD_TCE, FONCODIGO) VALUES (101, 1, 'N', '1112020000', '11120200', '0100');
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE, COD_TCE, FONCODIGO) VALUES (102, 2, 'N', '1112020000', '11120200', '0100');
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE, COD_TCE, FONCODIGO) VALUES (107, 1, 'N', '9717210102', '9517210102', '0118');
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE, COD_TCE, FONCODIGO) VALUES (108, 1, 'N', '9213250100', '9213250100', '0190');
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE, COD_TCE, FONCODIGO) VALUES (109, 1, 'N', '1999990000', '19999900', '0100');
INSERT INTO RECORC (CODRE, FICHA, EMPRESA, TOTOR, FONCODIGO) VALUES ('1112020000', 101, 1, 500000, '0100');
INSERT INTO RECORC (CODRE, FICHA, EMPRESA, TOTOR, FONCODIGO) VALUES ('1112020000', 101, 1, 20000, '1000');
INSERT INTO RECORC (CODRE, FICHA, EMPRESA, TOTOR, FONCODIGO) VALUES ('1112020000', 102, 2, 1000, '0100');
INSERT INTO RECORC (CODRE, FICHA, EMPRESA, TOTOR, FONCODIGO) VALUES ('9717210102', 107, 1, -92000, '0118');
INSERT INTO RECORC (CODRE, FICHA, EMPRESA, TOTOR, FONCODIGO) VALUES ('9213250100', 108, 1, 150.25, '0190');
INSERT INTO RECORC (CODRE, FICHA, EMPRESA, TOTOR, FONCODIGO) VALUES ('1999990000', 109, 1, 10, '0100');

-- Three budget lines share revenue code 1112020000: its forecast still counts once.
INSERT INTO PREREC (CODRE, VJANEIRO, VFEVEREIRO, VMARCO, VABRIL, VMAIO, VJUNHO, VJULHO, VAGOSTO, VSETEMBRO, VOUTUBRO, VNOVEMBRO, VDEZEMBRO)
  VALUES ('1112020000', 100, 50.50, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10);
INSERT INTO PREREC (CODRE, VJANEIRO, VFEVEREIRO, VMARCO, VABRIL, VMAIO, VJUNHO, VJULHO, VAGOSTO, VSETEMBRO, VOUTUBRO, VNOVEMBRO, VDEZEMBRO)
  VALUES ('9717210102', -20, -20, NULL, NULL, 0.01, 0, 0, 0, 0, 0, 0, 0);
)");

// The court's revenue table as it is delivered, its name in another letter case.
void WriteRevenueTable(const test::TestInstallation &installation)
{
    // Builds the court revenue table in memory with two string columns. Its codes are dotted
    // ("1112.02.00") while RECDIS keeps them undotted ("11120200"), and the revenue test expects
    // the IPTU name on 11120200, so the delivery has to match the two forms.
    DataTable table;
    table.addColumn(QStringLiteral("CODIGO"), FieldType::String, 20);
    table.addColumn(QStringLiteral("DESCRICAO"), FieldType::String, 240);
    // Only three codes are listed. 19999900 of fiche 109 is left out, so its record is written
    // without a name and logs one entry. The semicolon in the second name is there to show it
    // written as a comma. 1721.01.00 answers court code 9517210102 read from its third digit.
    const QList<QStringList> rows = {{"1112.02.00", "Imposto sobre a Propriedade Predial e Territorial Urbana - IPTU"},
                                     {"1325.01.00", "Remuneração de Depósitos Bancários; Aplicações"},
                                     {"1721.01.00", "Cota-Parte do FPM"}};
    for (const QStringList &values : rows) {
        // appendRow returns the new row's index and values go in by column index, so each inner
        // list must follow the CODIGO, DESCRICAO order of addColumn.
        const int row = table.appendRow();
        for (int column = 0; column < values.size(); ++column)
            table.setValue(row, column, values[column]);
    }
    // The table goes in the installation's TD folder; mkpath creates it when missing and also
    // succeeds when it already exists.
    const QString folder = installation.configuration().BuildPath(QStringLiteral("TD"));
    QDir().mkpath(folder);
    // Saved as MG_RECEITA.XML, while the missing-table entry names MG_Receita.xml and a later test
    // writes mg_receita.xml, so the delivery's lookup of this file must not depend on letter case.
    SaveDataPacket(table, QDir(folder).filePath(QStringLiteral("MG_RECEITA.XML")));
}

// Every test installation starts from kSeed and extraSql runs after it, so extraSql can add rows
// to the seeded tables or constraints checked against them. Passing revenueTable as false leaves
// TD without the court table.
test::TestInstallation Installation(const QString &name, const QString &extraSql = QString(), bool revenueTable = true)
{
    test::TestInstallation installation = test::TestInstallation::Create(name, kSeed + extraSql);
    if (revenueTable)
        WriteRevenueTable(installation);
    return installation;
}

// Every row of RELACIONAMENTO_TCE_I and the code of every budget line.
QStringList CodeState(const test::TestInstallation &installation)
{
    // A fresh connection per call reads what the delivery left in the database, so the before and
    // after lists of one installation can be compared whole.
    Connection connection(installation.configuration().PrepareConnection().settings);
    QStringList state;
    // Each statement yields five columns, with NULLs turned into '-' or -1 so a cleared code stays
    // visible. RELACIONAMENTO_TCE_I is ordered by the coalesced bank, expenditure and revenue
    // texts, then COD; since '-' sorts before digits and letters, revenue-only rows come first,
    // then expenditure rows, then bank rows. DESORC sorts by fiche then entity, RECORC by fiche
    // then TOTOR, so 20000 precedes 500000 for fiche 101.
    const QStringList statements = {
        QStringLiteral("SELECT 'REL', COD, COALESCE(CONTABANCO, '-'), COALESCE(DESPESA, '-'), COALESCE(RECEITA, '-') "
                       "FROM RELACIONAMENTO_TCE_I ORDER BY 3, 4, 5, 2"),
        QStringLiteral("SELECT 'DESORC', FICHA, COALESCE(COD_RELACIONAMENTO_TCE, -1), EMPRESA, '' FROM DESORC ORDER BY 2, 4"),
        QStringLiteral("SELECT 'RECORC', FICHA, COALESCE(COD_RELACIONAMENTO_TCE, -1), TOTOR, FONCODIGO FROM RECORC "
                       "ORDER BY 2, 4")};
    for (const QString &statement : statements) {
        Cursor rows = connection.query(statement);
        // The five texts are joined by single spaces, and the empty fifth DESORC column leaves a
        // trailing space, as in "DESORC 1 1 1 ". Callers filter on the leading table tag.
        while (rows.next())
            state << QStringList({rows[0].text(), rows[1].text(), rows[2].text(), rows[3].text(), rows[4].text()})
                         .join(u' ');
    }
    return state;
}

// The expenditure and revenue source entries differ in accents, in the colon after EM and in a
// trailing space, so each constant must match the delivery's text exactly. The DSP one is expected
// once and the revenue one twice.
const QString kSourceFlag = QStringLiteral(
    "FONTE DE RECURSO | O CODIGO INFORMADO É INVÁLIDO. | INFORMAR EM: CONFIGURAÇÕES - FONTE DE RECURSOS.");
const QString kRevenueSourceFlag =
    QStringLiteral("FONTE DE RECURSO | INFORMADO É INVALIDO. | INFORMAR EM CONFIGURAÇÕES - FONTE DE RECURSOS ");

} // namespace

// QtTest runs the private slots in declaration order against the one shared m_installation. The
// goals test therefore sees the seeded codes, and the revenue test runs on the codes the
// expenditure test left, checking single REL rows with contains. The remaining tests build their
// own installations.
class PlanningBudgetTest : public QObject {
    Q_OBJECT

    test::TestInstallation m_installation;

private slots:
    // The shared installation is built once here, with the court table written, before any slot
    // runs.
    void initTestCase() { SICOM_NO_THROW(m_installation = Installation(QStringLiteral("planning-budget"))); }

    // Only the collection goals are ticked: no code is renumbered. Each forecast
    // counts once however many budget lines share its revenue code.
    void collectionGoalsLeaveTheCodesAlone()
    {
        // Only item 4.13 is ticked. The MTBIARREC line holds six bimonthly totals in cents.
        // January and February give 100 + 50.50 for 1112020000 and -20 - 20 for 9717210102, which
        // is 110.50, written 11050. March and April give 20, with the NULL months counted as zero,
        // and May and June give 20.01. Had 1112020000 counted once per each of its three RECORC
        // lines, the first total would be 411.50.
        const QStringList before = CodeState(m_installation);
        const auto files = test::RunDelivery(m_installation, DocumentType::Planning, {QStringLiteral("4.13")});
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
        QCOMPARE(files.lines(QStringLiteral("MTBIARREC")),
                 QStringList({QStringLiteral("11050;2000;2001;2000;2000;2000;")}));
        // The codes must equal the state read before the run, because collection goals alone
        // renumber nothing.
        QCOMPARE(CodeState(m_installation), before);
    }

    // Codes 1 and 2 in key order; two fiches with one key share a code, and
    // the other entity's line with that key gets its own record 10 with its
    // own sources; bank and revenue rows stay.
    void expenditure()
    {
        // Item 4.09 writes DSP and renumbers the expenditure codes in the shared installation.
        const auto files = test::RunDelivery(m_installation, DocumentType::Planning, {QStringLiteral("4.09")});
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
        // Record 10 sums one key's fiches per entity and is followed by a record 11 per court
        // source. Fiches 1 and 2 share a key: 1000.50 + 200 gives 120050 cents, split as 100050 on
        // source 100 and 20000 on source 19. Fiche 3 has the same key under entity 2 and gets its
        // own record with code 1. Fiche 4's key, organ 03, sorts after and takes code 2 with
        // 500000.
        QCOMPARE(files.lines(QStringLiteral("DSP")),
                 QStringList({"10;1;01;02001;04;122;0001;2001; ;339030;120050;", "11;1;100;100050;",
                              "11;1;19;20000;", "10;1;02;02001;04;122;0001;2001; ;339030;30000;", "11;1;100;30000;",
                              "10;2;01;03001;10;301;0002;1001; ;449052;500000;", "11;2;118;500000;"}));
        QCOMPARE(files.logOf(QStringLiteral("DSP")), QStringList({kSourceFlag}));
        QCOMPARE(files.log.at(0).line, 3);
        // The stale expenditure row 7 is gone. Rows 1 and 2 hold the keys as poder, organ, unit,
        // function, subfunction, programme, action and six-digit element run together, e.g. 02 02
        // 01 04 122 0001 2001 339030. The bank row keeps COD 1 beside the new expenditure code 1,
        // and the revenue row 7 is untouched.
        const QStringList state = CodeState(m_installation);
        QCOMPARE(state.filter(QStringLiteral("REL ")),
                 QStringList({"REL 7 - - RECEITA ANTIGA", "REL 1 - 0202010412200012001339030 -",
                              "REL 2 - 0203011030100021001449052 -", "REL 1 BANCO 1 - -"}));
        // Each DESORC row reads fiche, code, entity. The stale 7 of fiche 1 becomes 1, and fiche 3
        // of entity 2 shares code 1 with fiches 1 and 2.
        QCOMPARE(state.filter(QStringLiteral("DESORC ")),
                 QStringList({"DESORC 1 1 1 ", "DESORC 2 1 1 ", "DESORC 3 1 2 ", "DESORC 4 2 1 "}));
    }

    // Revenue codes in court-code order; a "9..." court code is written from its
    // third digit, 97... and 92... mark deductions 95 and 92; the name comes from
    // the court's table (";" as ","), a code missing there has none.
    void revenue()
    {
        // Item 4.10 writes REC and renumbers the revenue codes on top of the codes the expenditure
        // test left.
        const auto files = test::RunDelivery(m_installation, DocumentType::Planning, {QStringLiteral("4.10")});
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
        // Codes follow the court code as text: 11120200 is 1, 19999900 is 2, 9213250100 is 3 and
        // 9517210102 is 4. Fiche 101's two lines give 500000 + 20000, written 52000000 cents and
        // split per source, while fiche 102 of entity 2 gets its own record under code 1. Fiche
        // 107's -92000 is written as 9200000 with deduction 95, and fiche 108's 150.25 as 15025
        // with 92.
        QCOMPARE(files.lines(QStringLiteral("REC")),
                 QStringList({"10;1;01; ;11120200;Imposto sobre a Propriedade Predial e Territorial Urbana - IPTU;52000000;",
                              "11;1;100;50000000;", "11;1;1000;2000000;",
                              "10;1;02; ;11120200;Imposto sobre a Propriedade Predial e Territorial Urbana - IPTU;100000;",
                              "11;1;100;100000;", "10;2;01; ;19999900; ;1000;", "11;2;100;1000;",
                              "10;3;01;92;13250100;Remuneração de Depósitos Bancários, Aplicações;15025;",
                              "11;3;19;15025;", "10;4;01;95;17210102;Cota-Parte do FPM;9200000;",
                              "11;4;118;9200000;"}));
        // Two source entries and the missing name of 19999900 are expected, in that order; the
        // name label has two spaces before its bar.
        QCOMPARE(files.logOf(QStringLiteral("REC")),
                 QStringList({kRevenueSourceFlag,
                              "NOME DA RECEITA  | NÃO INFORMADO. | INFORMAR EM: MÓDULO ORÇAMENTO - RECEITA - TABELA.",
                              kRevenueSourceFlag}));
        // The new revenue row keeps the full court code 9213250100 under COD 3. The bank row stays
        // and the stale revenue row 7 is deleted. The whole list is printed if this first check
        // fails.
        const QStringList state = CodeState(m_installation);
        QVERIFY2(state.contains(QStringLiteral("REL 3 - - 9213250100")), qPrintable(state.join(u'\n')));
        QVERIFY(state.contains(QStringLiteral("REL 1 BANCO 1 - -")));
        QVERIFY(!state.contains(QStringLiteral("REL 7 - - RECEITA ANTIGA")));
        // Every RECORC line now carries its revenue's code: 101 and 102 share 1, 109 has 2, 108
        // has 3 and 107 has 4.
        QCOMPARE(state.filter(QStringLiteral("RECORC ")),
                 QStringList({"RECORC 101 1 20000.00 1000", "RECORC 101 1 500000.00 0100", "RECORC 102 1 1000.00 0100",
                              "RECORC 107 4 -92000.00 0118", "RECORC 108 3 150.25 0190", "RECORC 109 2 10.00 0100"}));
    }

    // A fiche missing from RECDIS keeps the code of its revenue but has no
    // item: its record 10 stands apart from the other of the same code and
    // organ, and each is followed only by its own sources.
    void aFicheWithoutItemHasItsOwnSources()
    {
        // A separate installation adds fiche 105, on revenue 1112020000 with source 0118 but
        // without a RECDIS row, so the shared installation's expectations stay as they are.
        test::TestInstallation installation;
        SICOM_NO_THROW(installation = Installation(
                           QStringLiteral("planning-budget-fiche-without-item"),
                           QStringLiteral("INSERT INTO RECORC (CODRE, FICHA, EMPRESA, TOTOR, FONCODIGO) "
                                          "VALUES ('1112020000', 105, 1, 300, '0118');\n")));
        const auto files = test::RunDelivery(installation, DocumentType::Planning, {QStringLiteral("4.10")});
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
        // The fiche without an item comes first, with a blank court code and name, carrying only
        // its 300, written 30000 cents on source 118. The IPTU record after it keeps only its own
        // sources 100 and 1000.
        QCOMPARE(files.lines(QStringLiteral("REC")).mid(0, 5),
                 QStringList({"10;1;01; ; ; ;30000;", "11;1;118;30000;",
                              "10;1;01; ;11120200;Imposto sobre a Propriedade Predial e Territorial Urbana - IPTU;52000000;",
                              "11;1;100;50000000;", "11;1;1000;2000000;"}));
        // Only the first two entries are compared: the unrelated fiche and the missing name.
        QCOMPARE(files.logOf(QStringLiteral("REC")).mid(0, 2),
                 QStringList({"CÓDIGO DA RECEITA | NÃO RELACIONADA COM O CÓDIGO DA RECEITA DO TCE-MG. FICHA:  1 | "
                              "INFORMAR EM CONFIGURAÇÕES - CÓDIGO DAS RECEITAS. ",
                              "NOME DA RECEITA  | NÃO INFORMADO. | INFORMAR EM: MÓDULO ORÇAMENTO - RECEITA - TABELA."}));
    }

    // A line whose key cannot be formed stops its file before anything
    // changes: one entry, an empty file, the database as it was.
    void anUnknownKeyChangesNothing()
    {
        // There is one case per key failure. The name suffixes the installation name, listCode is
        // the item ticked, fileCode is the file checked, and entry is the single log line
        // expected.
        struct Case {
            const char *name;
            const char *listCode;
            const char *fileCode;
            const char *extraSql;
            QString entry;
        };
        // Elements 99 and 98 have no TABCATEC row, yet only one entry, naming fiche 8, is expected
        // although fiche 9 lacks a match too. Revenue 1990990000 has no RECDIS row at all, unlike
        // fiche 105 above, whose revenue has other fiches. Fiche 103 gives 1112020000 a second
        // court code, 11120299 beside 11120200.
        const QList<Case> cases = {
            {"expenditure-element", "4.09", "DSP",
             "INSERT INTO DESORC (PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, "
             "MODALIDADE, ELEMENTO, DESDOBRO, EMPRESA, FICHA, DOTAC, FONCODIGO) VALUES ('02', '02', '01', '04', '122', "
             "'0001', '2001', '3', '3', '90', '99', '00', 1, 9, 1, '0100');\n"
             "INSERT INTO DESORC (PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, "
             "MODALIDADE, ELEMENTO, DESDOBRO, EMPRESA, FICHA, DOTAC, FONCODIGO) VALUES ('02', '02', '01', '04', '122', "
             "'0001', '2001', '3', '3', '90', '98', '00', 1, 8, 1, '0100');\n",
             "RELACIONAMENTO DA FICHA | INFORMAR O RELACIONAMENTO DA FICHA: 8 CONFORME CODIGO DE DESPESA DO TCE-MG.   | "
             "INFORMAR EM CONFIGURAÇÕES - ELEMENTO DA DESPESA."},
            {"revenue-code", "4.10", "REC",
             "INSERT INTO RECORC (CODRE, FICHA, EMPRESA, TOTOR, FONCODIGO) VALUES ('1990990000', 110, 1, 5, '0100');\n",
             "RELACIONAMENTO DA FICHA | INFORMAR O RELACIONAMENTO DA FICHA: 110 CONFORME CODIGO DE RECEITA DO TCE-MG.   "
             "| INFORMAR EM CONFIGURAÇÕES - CÓDIGO DA RECEITA."},
            {"revenue-two-codes", "4.10", "REC",
             "INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE, COD_TCE, FONCODIGO) "
             "VALUES (103, 1, 'N', '1112020000', '11120299', '0100');\n",
             "RELACIONAMENTO DA RECEITA | O CÓDIGO DE RECEITA 1112020000 TEM FICHAS COM CÓDIGOS DO TCE-MG DIFERENTES: "
             "11120200 E 11120299. | INFORMAR EM CONFIGURAÇÕES - CÓDIGO DA RECEITA."},
        };
        // Each case gets its own installation so the rows it adds cannot reach the next case.
        for (const Case &c : cases) {
            test::TestInstallation installation;
            SICOM_NO_THROW(installation = Installation(QStringLiteral("planning-budget-") + QLatin1String(c.name),
                                                       QString::fromUtf8(c.extraSql)));
            const QStringList before = CodeState(installation);
            const auto files = test::RunDelivery(installation, DocumentType::Planning, {QLatin1String(c.listCode)});
            // The run still completes, and its closing text reports files with errors.
            QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
            QCOMPARE(files.outcome.closing.text, QStringLiteral("Existem Arquivos Gerados com Erro!"));
            // An empty QByteArray, unlike the "<missing>" the refusal test expects, means the file
            // was written with nothing in it.
            QCOMPARE(files.bytes(QLatin1String(c.fileCode)), QByteArray());
            QCOMPARE(files.logOf(QLatin1String(c.fileCode)), QStringList({c.entry}));
            QCOMPARE(CodeState(installation), before);
        }
    }

    // A statement the database refuses halfway (here the update of the lines)
    // undoes the delete and the inserts before it and ends the run.
    void aRefusedStepRollsEverythingBack()
    {
        // The CHECK forbids code 2 in DESORC. The seeded rows have NULL or 7, so the constraint is
        // accepted. The expenditure renumbering then fails when it gives fiche 4 code 2, after the
        // REL rows were already deleted and inserted.
        test::TestInstallation refusing;
        SICOM_NO_THROW(refusing = Installation(
                           QStringLiteral("planning-budget-refused"),
                           QStringLiteral("ALTER TABLE DESORC ADD CONSTRAINT CK_SEM_CODIGO_2 CHECK "
                                          "(COD_RELACIONAMENTO_TCE IS NULL OR COD_RELACIONAMENTO_TCE <> 2);\n")));
        const QStringList before = CodeState(refusing);
        // Both 4.09 and 4.10 are ticked to show that the failure ends the run before REC.
        const auto files = test::RunDelivery(refusing, DocumentType::Planning,
                                             {QStringLiteral("4.09"), QStringLiteral("4.10")});
        QCOMPARE(files.outcome.state, RunOutcome::State::Failed);
        // The failure names the tables of the step and says nothing was saved. It must also carry
        // the database's own message with the constraint name.
        QVERIFY2(files.outcome.failure.contains(QStringLiteral(
                     "Os códigos do TCE das fichas de despesa para o arquivo DSP (tabelas RELACIONAMENTO_TCE_I e DESORC) "
                     "não puderam ser renumerados; nenhuma alteração foi gravada.")),
                 qPrintable(files.outcome.failure));
        QVERIFY2(files.outcome.failure.contains(QStringLiteral("CK_SEM_CODIGO_2")), qPrintable(files.outcome.failure));
        // The REL delete and inserts were undone, and neither file exists, shown by "<missing>"
        // rather than an empty array.
        QCOMPARE(CodeState(refusing), before);
        QCOMPARE(files.bytes(QStringLiteral("DSP")), QByteArray("<missing>"));
        QCOMPARE(files.bytes(QStringLiteral("REC")), QByteArray("<missing>"));
    }

    // Without a readable court revenue table the file is written empty, the
    // codes are left as they are and the run goes on to the next file.
    void aMissingOrBrokenRevenueTable()
    {
        // Built without the court table, so TD holds no MG_RECEITA.XML.
        test::TestInstallation installation;
        SICOM_NO_THROW(installation = Installation(QStringLiteral("planning-budget-no-table"), QString(), false));
        const QString folder = installation.configuration().BuildPath(QStringLiteral("TD"));
        const QStringList before = CodeState(installation);

        // 4.13 follows 4.10 to show the run goes on after the empty REC.
        auto files = test::RunDelivery(installation, DocumentType::Planning,
                                       {QStringLiteral("4.10"), QStringLiteral("4.13")});
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
        QCOMPARE(files.bytes(QStringLiteral("REC")), QByteArray());
        // The only REC entry names the file as MG_Receita.xml and gives the folder with native
        // separators.
        QCOMPARE(files.logOf(QStringLiteral("REC")),
                 QStringList({"TABELA DE RECEITAS DO TCE-MG | ARQUIVO MG_Receita.xml NÃO ENCONTRADO NA PASTA "
                              + QDir::toNativeSeparators(folder)
                              + ". | COPIAR AS TABELAS DO TCE-MG PARA A PASTA DE TABELAS E GERAR NOVAMENTE."}));
        // MTBIARREC still gets its one line, so the missing table stops only REC.
        QCOMPARE(files.lines(QStringLiteral("MTBIARREC")).size(), 1);
        QCOMPARE(CodeState(installation), before);

        // TD is created here because this installation never wrote the table; the lowercase
        // mg_receita.xml must still be found.
        QDir().mkpath(folder);
        QFile broken(QDir(folder).filePath(QStringLiteral("mg_receita.xml")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // The XML ends inside FIELDS, so the file exists but cannot be read as a data packet.
        broken.write("<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>");
        broken.close();
        files = test::RunDelivery(installation, DocumentType::Planning, {QStringLiteral("4.10")});
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
        QCOMPARE(files.bytes(QStringLiteral("REC")), QByteArray());
        // The single entry names the file as it is on disk, in lower case, showing it was found
        // and rejected rather than reported missing.
        const QStringList entries = files.logOf(QStringLiteral("REC"));
        QCOMPARE(entries.size(), 1);
        QVERIFY2(entries.first().contains(QStringLiteral("mg_receita.xml")), qPrintable(entries.first()));
        QCOMPARE(CodeState(installation), before);
    }
};

// QTEST_GUILESS_MAIN supplies main without a GUI application. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(PlanningBudgetTest)
#include "test_planning_budget.moc"
