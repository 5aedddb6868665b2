// UOC, PRO and AMP of the planning-instruments delivery, line by line.
#include "support/Expect.h"
#include "support/PlanningHarness.h"

#include <QtTest>

using namespace sicom;

namespace {

// The seed sets traps for the three outputs. Unit 020501 is budgeted by entities 1 and 3. Unit
// 020701 has a NULL name. Unit 020901 is budgeted only by entity 99, which has no TABEMPRESA row.
// Some texts contain a semicolon or CR/LF. Programme 0099 has no TABPROGRAMA row. Programme 1 has
// two PPA_METAS rows. Action 2001 has two PPA_ACOES rows with the same keys. Action 9999 has no
// TABPROJATIV row.
const QString kSeed = QStringLiteral(R"(
INSERT INTO CADCLI (CLNT1, MEXER, HABITANTES, CGC) VALUES ('MUNICÍPIO DE TESTE', '2026', 12000, '11.222.333/0001-81');
INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, TIPO, CODAUDESP) VALUES (1, 'PREFEITURA', '11.222.333/0001-81', 1, 1);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (2, 'CÂMARA', 2, 2);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (3, 'FUNDO', 5, 9);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (4, 'AUTARQUIA', 4, 5);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (5, 'INSTITUTO', 10, 3);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (6, 'EMPRESA PÚBLICA', 4, 4);

INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES ('02', '02', '01', '020201', 'GABINETE DO PREFEITO');
INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES ('01', '01', '01', '010101', 'CÂMARA MUNICIPAL');
INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME)
  VALUES ('02', '05', '01', '020501', 'FUNDO; SAÚDE' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'BÁSICA');
INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES ('02', '06', '01', '020601', 'AUTARQUIA');
INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES ('02', '07', '01', '020701', NULL);
INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES ('02', '08', '01', '020801', 'EMPRESA PÚBLICA');
INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES ('02', '09', '01', '020901', 'SEM DESPESA');
INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE) VALUES (1, 1, '02', '02', '01');
INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE) VALUES (2, 1, '02', '02', '01');
INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE) VALUES (3, 2, '01', '01', '01');
INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE) VALUES (4, 3, '02', '05', '01');
INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE) VALUES (5, 1, '02', '05', '01');
INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE) VALUES (6, 4, '02', '06', '01');
INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE) VALUES (7, 5, '02', '07', '01');
INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE) VALUES (8, 6, '02', '08', '01');
INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE) VALUES (9, 99, '02', '09', '01');

INSERT INTO TABPROGRAMA (PROGRAMA, NOME, OBJETIVO)
  VALUES ('0001', 'GESTÃO', 'Manter; os serviços' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'da Prefeitura.');
INSERT INTO TABPROGRAMA (PROGRAMA, NOME, OBJETIVO) VALUES ('0002', 'EDUCAÇÃO', 'Ensino.');
INSERT INTO PPA_PROGRAMA (CODPROG, PROGRAMA) VALUES (1, '0001');
INSERT INTO PPA_PROGRAMA (CODPROG, PROGRAMA) VALUES (2, '0002');
INSERT INTO PPA_PROGRAMA (CODPROG, PROGRAMA) VALUES (3, '0099');
INSERT INTO PPA_METAS (CODPROG, CODLEI, ANO1, ANO2, ANO3, ANO4) VALUES (1, 1, 100.50, 200, 300, 400);
INSERT INTO PPA_METAS (CODPROG, CODLEI, ANO1, ANO2, ANO3, ANO4) VALUES (1, 1, 0.50, 0, 0, 0.01);

INSERT INTO TABPROJATIV (PROJATIV, NOME, INDICADOR, UNIDADE) VALUES ('2001', 'MANUTENÇÃO DO GABINETE', 'GABINETE MANTIDO', 'MÊS');
INSERT INTO TABPROJATIV (PROJATIV, NOME, INDICADOR, UNIDADE) VALUES ('2002', 'IMPLANTAÇÃO; DE TELECENTROS', NULL, NULL);
INSERT INTO PPA_ACOES (EMPRESA, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, CODPROG, PROJATIV, META1, META2, META3, META4, ANO1, ANO2, ANO3, ANO4)
  VALUES (1, '02', '01', '04', '122', 1, '2001', 12, 12, 12, 12, 1000, 1000, 1000, 1000);
INSERT INTO PPA_ACOES (EMPRESA, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, CODPROG, PROJATIV, META1, META2, META3, META4, ANO1, ANO2, ANO3, ANO4)
  VALUES (1, '02', '01', '04', '122', 1, '2001', 0.5, 0, 0, 0, 500, 0, 0, 0);
INSERT INTO PPA_ACOES (EMPRESA, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, CODPROG, PROJATIV, META1, META2, META3, META4, ANO1, ANO2, ANO3, ANO4)
  VALUES (2, '01', '01', '01', '031', 2, '2002', 42.5, 43, 0, 1, 0, 45000, 47000, 49000);
INSERT INTO PPA_ACOES (EMPRESA, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, CODPROG, PROJATIV, META1, META2, META3, META4, ANO1, ANO2, ANO3, ANO4)
  VALUES (1, '02', '01', '04', '122', 1, '9999', 1, 1, 1, 1, 10, 10, 10, 10);
)");

} // namespace

// initTestCase builds one installation, and every slot runs a part of the planning delivery
// against it.
class PlanningUnitsTest : public QObject {
    Q_OBJECT

    test::TestInstallation m_installation;

private slots:
    void initTestCase()
    {
        // QtTest calls initTestCase before any test slot, so each slot reads the same database
        // built from kSeed.
        SICOM_NO_THROW(m_installation = test::TestInstallation::Create(QStringLiteral("planning-units"), kSeed));
    }

    // Units with budgeted expenditure, once per entity that budgets them, with the organ-kind codes.
    void budgetUnits()
    {
        // The single code "4.06" asks for only that part of the planning delivery; its lines are
        // read back under the name UOC.
        const auto files = test::RunDelivery(m_installation, DocumentType::Planning, {QStringLiteral("4.06")});
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
        // Each line starts with the entity's CODAUDESP padded to two digits, then ORGAO joined to
        // UNIDADE padded to three ('02' and '01' give 02001). Unit 020501 appears twice, once per
        // budgeting entity. Unit 020901 is absent because its only entity, 99, is not registered.
        // A NULL name becomes a single space. In 'FUNDO; SAÚDE' CR LF 'BÁSICA', the semicolon
        // becomes a comma and the CR/LF is dropped.
        QCOMPARE(files.lines(QStringLiteral("UOC")),
                 QStringList({"02;01001;02;CÂMARA MUNICIPAL;2;", "01;02001;01;GABINETE DO PREFEITO;2;",
                              "01;05001;01;FUNDO, SAÚDEBÁSICA;2;", "09;05001;99;FUNDO, SAÚDEBÁSICA;2;",
                              "05;06001; ;AUTARQUIA;2;", "03;07001;03; ;2;", "04;08001;04;EMPRESA PÚBLICA;2;"}));
        // Only the NULL name is reported; the name with a semicolon and line break is rewritten
        // silently rather than logged.
        QCOMPARE(files.logOf(QStringLiteral("UOC")),
                 QStringList({"DESCRIÇÃO DA UNIDADE ORÇAMENTÁRIA | NÃO INFORMADO. | INFORMAR EM: MÓDULO ORÇAMENTO - "
                              "DESPESA - TABELA - CÓDIGO LOCAL -  UNIDADE OU SUBUNIDADE."}));
        // Log lines count from 1: the sixth UOC line is the one for unit 020701, whose name is
        // blank.
        QCOMPARE(files.log.at(0).line, 6);
        // The planning package, named after municipality and year.
        QVERIFY2(files.outcome.package.path.endsWith(QStringLiteral("INSTR_PLAN/IP_01338_2026.ZIP")),
                 qPrintable(files.outcome.package.path));
    }

    // Totals of the four years; a programme without goals has 000; one without register has neither name nor objective.
    void programmes()
    {
        // Code "4.07" selects the programme part, read back under the name PRO.
        const auto files = test::RunDelivery(m_installation, DocumentType::Planning, {QStringLiteral("4.07")});
        // Amounts carry two implied decimals with no separator. Programme 1's goals are summed
        // year by year: 100.50 + 0.50 = 101.00 gives 10100, and 400 + 0.01 = 400.01 gives 40001. A
        // zero total is written as 000. Programme 0099 has no register row, so its name and
        // objective are single spaces.
        QCOMPARE(files.lines(QStringLiteral("PRO")),
                 QStringList({"0001;GESTÃO;Manter, os serviçosda Prefeitura.;10100;20000;30000;40001;",
                              "0002;EDUCAÇÃO;Ensino.;000;000;000;000;", "0099; ; ;000;000;000;000;"}));
        // The leading and trailing spaces belong to the expected text; both log messages share
        // this resolution text.
        const QString resolution = QStringLiteral(" | NÃO INFORMADO. | INFORMAR EM: MÓDULO PPA - PPA - PROGRAMAS. ");
        QCOMPARE(files.logOf(QStringLiteral("PRO")),
                 QStringList({"NOME DO PROGRAMA" + resolution, "OBJETIVO DO PROGRAMA" + resolution}));
        QCOMPARE(files.log.at(0).line, 3);
    }

    // Goals and resources summed, goals with two implied decimals; an action
    // missing from the register keeps its number.
    void actionsAndGoals()
    {
        // Code "4.08" selects the actions-and-goals part, read back under the name AMP.
        const auto files = test::RunDelivery(m_installation, DocumentType::Planning, {QStringLiteral("4.08")});
        // The two 2001 rows with identical keys are merged by summing. Goal 12 + 0.5 = 12.5
        // becomes 1250, and resource 1000 + 500 = 1500 becomes 150000. Each action's name is
        // written twice. Action 9999 has no register row, so its name, indicator and unit are
        // blank, but its goals (1 becomes 100) and resources are still written. For action 2002,
        // goal 42.5 becomes 4250 and the zero year becomes 000.
        QCOMPARE(files.lines(QStringLiteral("AMP")),
                 QStringList({"10;2;1;01;02001;04;122;0001;2001;MANUTENÇÃO DO GABINETE;MANUTENÇÃO DO GABINETE;"
                              "GABINETE MANTIDO;MÊS;1250;1200;1200;1200;150000;100000;100000;100000;",
                              "10;2;1;01;02001;04;122;0001;9999; ; ; ; ;100;100;100;100;1000;1000;1000;1000;",
                              "10;2;1;02;01001;01;031;0002;2002;IMPLANTAÇÃO, DE TELECENTROS;IMPLANTAÇÃO, DE "
                              "TELECENTROS; ; ;4250;4300;000;100;000;4500000;4700000;4900000;"}));
        // A missing action name points the user to the budget module. A missing indicator or unit
        // points to the PPA module, as in the next text.
        const QString budget = QStringLiteral(" | NÃO INFORMADO. | INFORMAR EM: MÓDULO ORÇAMENTO - DESPESA - TABELA - "
                                              "FUNCIONAL PROGRAMÁTICA - AÇÃO. Nº Ação: ");
        const QString plan = QStringLiteral(" | NÃO INFORMADO. | INFORMAR EM: MÓDULO PPA - PPA - PROGRAMAS - AÇÃO. Nº Ação: ");
        // Messages follow line order, and within a line the order is name, indicator, unit. Action
        // 2002 has a name, so it contributes only its indicator and unit.
        QCOMPARE(files.logOf(QStringLiteral("AMP")),
                 QStringList({"NOME DA AÇÃO" + budget + "9999", "INDICADOR DA AÇÃO" + plan + "9999",
                              "UNIDADE DA AÇÃO" + plan + "9999", "INDICADOR DA AÇÃO" + plan + "2002",
                              "UNIDADE DA AÇÃO" + plan + "2002"}));
        // Entry 0 belongs to the second AMP line, action 9999; entry 3 belongs to the third line,
        // action 2002.
        QCOMPARE(files.log.at(0).line, 2);
        QCOMPARE(files.log.at(3).line, 3);
    }
};

// Creates a QCoreApplication and runs the private slots in declaration order, so initTestCase
// comes first.
QTEST_GUILESS_MAIN(PlanningUnitsTest)
#include "test_planning_units.moc"
