// REC.CSV (revenue of the month), PAREC.CSV and ARC.CSV (always empty), LAO.CSV and
// AOC.CSV (budget changes), line by line.
#include "support/Expect.h"
#include "support/GeneratorHarness.h"

#include <QtTest>

using namespace sicom;

namespace {

// February 2026 of entity 1 (organ 1, a city hall):
// - revenue: fiche 101 (IPTU, a description with ";" and a line break, two budget
//   lines, collected in January and February), 104 (without court code nor forecast), 108 (a 92 deduction),
//   103 (a 97 deduction with a court code beginning with 9); 105 was collected in
//   January only, 106 belongs to entity 2 and 107 is extra-budgetary: all three stay out;
// - budget changes by decree 015 (law 1300) on a fiche with appropriation (kind 1) and
//   one without (kind 2), a reduction, a posting of no kind, decree 001 under the budget
//   law 1250, a posting without decree, one of decree X9 (never registered) and decree
//   "0" of law "0"; entity 3 (another
//   city-hall type) changes a fiche of its own, and a January posting: both stay out.
const QString kSeed = QStringLiteral(R"(
INSERT INTO CADCLI (CLNT1, MEXER, HABITANTES) VALUES ('MUNICÍPIO DE TESTE', '2026', 12000);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (1, 'PREFEITURA', 1, 1);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (2, 'CÂMARA', 2, 2);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (3, 'CONSÓRCIO', 1, 3);
INSERT INTO FONCODIGO (FONCODIGO, FONCODIGOTCE, FONCODIGODESC, TIPO) VALUES ('0100', '100', 'ORDINÁRIOS', 'P');
INSERT INTO FONCODIGO (FONCODIGO, FONCODIGOTCE, FONCODIGODESC, TIPO) VALUES ('0101', '101', 'EDUCAÇÃO', 'P');
INSERT INTO FONCODIGO (FONCODIGO, FONCODIGOTCE, FONCODIGODESC, TIPO) VALUES ('0199', NULL, 'SEM CÓDIGO', 'N');

INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('11120200', 'IPTU; PREDIAL' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'URBANO');
INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('19110000', 'MULTAS');
INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('92100000', 'DEDUÇÃO RESTITUIÇÃO');
INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('97180000', 'DEDUÇÃO FUNDEB');
INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('13110000', 'ALUGUÉIS');
INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('17180000', 'FPM');
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE, COD_TCE, FONCODIGO) VALUES (101, 1, 'N', '11120200', '11120200', '0100');
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE, COD_TCE, FONCODIGO) VALUES (104, 1, 'N', '19110000', NULL, '0101');
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE, COD_TCE, FONCODIGO) VALUES (108, 1, 'N', '92100000', '92100000', '0100');
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE, COD_TCE, FONCODIGO) VALUES (103, 1, 'N', '97180000', '951718010100', '0100');
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE, COD_TCE, FONCODIGO) VALUES (105, 1, 'N', '13110000', '13110000', '0100');
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE, COD_TCE, FONCODIGO) VALUES (106, 2, 'N', '17180000', '17180000', '0100');
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE, COD_TCE, FONCODIGO) VALUES (107, 1, 'S', '11120200', '11120200', '0100');
INSERT INTO RECORC (FICHA, EMPRESA, TOTOR) VALUES (101, 1, 6000.00);
INSERT INTO RECORC (FICHA, EMPRESA, TOTOR) VALUES (101, 1, 4000.00);
INSERT INTO RECORC (FICHA, EMPRESA, TOTOR) VALUES (108, 1, -200.00);
INSERT INTO RECORC (FICHA, EMPRESA, TOTOR) VALUES (103, 1, -5000.00);
INSERT INTO RECORC (FICHA, EMPRESA, TOTOR) VALUES (105, 1, 300.00);
INSERT INTO RECEIT (CONTA, FICHA, VAREC, DTLAN, DTREC) VALUES (1, 101, 1000.00, '2026-01-15', '2026-01-15');
INSERT INTO RECEIT (CONTA, FICHA, VAREC, DTLAN, DTREC) VALUES (1, 101, 2500.50, '2026-02-10', '2026-02-10');
INSERT INTO RECEIT (CONTA, FICHA, VAREC, DTLAN, DTREC) VALUES (1, 104, 80.00, '2026-02-28', '2026-02-28');
INSERT INTO RECEIT (CONTA, FICHA, VAREC, DTLAN, DTREC) VALUES (1, 108, -20.00, '2026-02-05', '2026-02-05');
INSERT INTO RECEIT (CONTA, FICHA, VAREC, DTLAN, DTREC) VALUES (1, 103, -500.00, '2026-02-10', '2026-02-10');
INSERT INTO RECEIT (CONTA, FICHA, VAREC, DTLAN, DTREC) VALUES (1, 103, -400.00, '2026-01-10', '2026-01-10');
INSERT INTO RECEIT (CONTA, FICHA, VAREC, DTLAN, DTREC) VALUES (1, 105, 300.00, '2026-01-10', '2026-01-10');
INSERT INTO RECEIT (CONTA, FICHA, VAREC, DTLAN, DTREC) VALUES (1, 106, 999.00, '2026-02-10', '2026-02-10');
INSERT INTO RECEIT (CONTA, FICHA, VAREC, DTLAN, DTREC) VALUES (1, 107, 50.00, '2026-02-10', '2026-02-10');

INSERT INTO PARAMORC (LEI, DTLEI) VALUES ('1250', '2025-12-20');
INSERT INTO TABCATEC (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, COD_TCE, NOME) VALUES ('3', '3', '90', '30', '00', '33903000', 'MATERIAL DE CONSUMO');
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, FONCODIGO, DOTAC)
  VALUES (1, 1, 'N', '02', '01', '04', '122', '0001', '2001', '3', '3', '90', '30', '00', '0100', 1000.00);
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, FONCODIGO, DOTAC)
  VALUES (2, 1, 'N', '02', '01', '04', '122', '0001', '2001', '3', '3', '90', '39', '00', '0199', 0);
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, FONCODIGO, DOTAC)
  VALUES (3, 3, 'N', '09', '01', '04', '122', '0001', '2001', '3', '3', '90', '30', '00', '0100', 500.00);
INSERT INTO CADDECRETO (DECRETO, LEI, DTLEI, HISTORICO, DTLAN) VALUES ('015', '1300', '2026-02-01', 'CRÉDITO ESPECIAL; SAÚDE', '2026-02-09');
INSERT INTO CADDECRETO (DECRETO, LEI, DTLEI, HISTORICO, DTLAN) VALUES ('001', '1250', '2025-12-20', 'SUPLEMENTAÇÃO', '2026-01-02');
INSERT INTO CADDECRETO (DECRETO, LEI, DTLEI, HISTORICO, DTLAN) VALUES ('0', '0', NULL, NULL, NULL);
INSERT INTO DESALD (DECRETO, FICHA, VALOR, IE, DTLAN, NLANC) VALUES ('015', 1, 300.00, '1', '2026-02-10', 5);
INSERT INTO DESALD (DECRETO, FICHA, VALOR, IE, DTLAN, NLANC) VALUES ('015', 2, 200.00, '2', '2026-02-10', 6);
INSERT INTO DESALD (DECRETO, FICHA, VALOR, IE, DTLAN, NLANC) VALUES ('015', 1, -100.00, '1', '2026-02-10', 7);
INSERT INTO DESALD (DECRETO, FICHA, VALOR, IE, DTLAN, NLANC) VALUES ('001', 1, 50.00, '1', '2026-02-05', 8);
INSERT INTO DESALD (DECRETO, FICHA, VALOR, IE, DTLAN, NLANC) VALUES (NULL, 1, 40.00, '6', '2026-02-10', 9);
INSERT INTO DESALD (DECRETO, FICHA, VALOR, IE, DTLAN, NLANC) VALUES ('0', 2, 10.00, '3', '2026-02-10', 10);
INSERT INTO DESALD (DECRETO, FICHA, VALOR, IE, DTLAN, NLANC) VALUES ('015', 1, -20.00, '5', '2026-02-10', 11);
INSERT INTO DESALD (DECRETO, FICHA, VALOR, IE, DTLAN, NLANC) VALUES ('015', 3, 999.00, '1', '2026-02-10', 12);
INSERT INTO DESALD (DECRETO, FICHA, VALOR, IE, DTLAN, NLANC) VALUES ('X9', 1, 60.00, '1', '2026-02-10', 13);
INSERT INTO DESALD (DECRETO, FICHA, VALOR, IE, DTLAN, NLANC) VALUES ('015', 1, 77.00, '1', '2026-01-10', 4);
)");

// Both LAO log entries end with this resolution text, so budgetChangeLaws appends it to each
// expected message.
const QString kChangeResolution = QStringLiteral("VERIFICAR EM: MÓDULO CONTAS - DESPESA - MANUTENÇÃO DE DOTAÇÃO");

} // namespace

// Every slot but the last runs its generation codes against the one installation that initTestCase
// creates from kSeed; the last slot seeds a separate installation of its own.
class MonthlyRevenueBudgetTest : public QObject {
    Q_OBJECT

    test::TestInstallation m_installation;

private slots:
    void initTestCase()
    {
        // Created once for the whole class; revenueOfTheMonth, budgetChangeLaws and
        // budgetChangesOfTheEntity all generate from this same installation.
        SICOM_NO_THROW(m_installation = test::TestInstallation::Create(QStringLiteral("monthly-revenue-budget"), kSeed));
    }

    void revenueOfTheMonth()
    {
        // The three codes are requested in a single run, and REC, PAREC and ARC are all read from
        // that one result.
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.03"), QStringLiteral("5.04"), QStringLiteral("5.05")});
        // The run counts as completed even though the REC log checked below holds two entries.
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
        // Fiche 101 traced: its forecast is 6000.00 + 4000.00 = 10000.00, written 1000000.
        // February's 2500.50 is written 250050 and January's 1000.00 is written 100000, all in
        // cents without a separator. Record 11 repeats the February and earlier amounts after the
        // source's court code, 100 from source 0100. The 97 deduction's court code 951718010100
        // shows as identifier 95 followed by 17180101.
        QCOMPARE(files.lines(QStringLiteral("REC")),
                 QStringList({
                     // the description is cut, its line break removed and ";" turned into ","
                     "10;11120200;01; ;11120200;IPTU, PREDIALURBANO;1000000;250050;100000;",
                     "11;11120200;100;250050;100000;",
                     "10;19110000;01; ; ;MULTAS;000;8000;000;",
                     "11;19110000;101;8000;000;",
                     // deductions: their identifier, amounts unsigned, a 9... rubric loses two digits
                     "10;92100000;01;92;100000;DEDUÇÃO RESTITUIÇÃO;20000;2000;000;",
                     "11;92100000;100;2000;000;",
                     "10;97180000;01;95;17180101;DEDUÇÃO FUNDEB;500000;50000;40000;",
                     "11;97180000;100;50000;40000;",
                 }));
        // Both entries come from fiche 104. It has no court code, which leaves a blank in its
        // record 10, and no RECORC row, which makes its forecast 000.
        QCOMPARE(files.logOf(QStringLiteral("REC")),
                 QStringList({
                     "RUBRICA DA RECEITA CONFORME TABELA DO TCE-MG | NÃO INFORMADO. | INFORMAR EM CONFIGURAÇÕES - "
                     "CÓDIGO DAS RECEITAS.",
                     "VALOR DA RECEITA PREVISTA DA FICHA : 104 | NÃO INFORMADO. | INFORMAR EM: MÓDULO CONTAS  - "
                     "RECEITA - ALTERAÇÃO DE PREVISAO",
                 }));
        QCOMPARE(files.log.at(0).line, 3);
        // With this seed, PAREC and ARC yield no bytes at all, not even a line end.
        for (const QString &empty : {QStringLiteral("PAREC"), QStringLiteral("ARC")})
            QCOMPARE(files.bytes(empty), QByteArray());
    }

    void budgetChangeLaws()
    {
        // Only the budget-change code runs here, so files.log, indexed from 0 below, holds the LAO
        // entries.
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.06")});
        // Amounts are in cents. Decree 015's kind-1 postings of 300.00 and -100.00 show as 30000,
        // so the negative posting does not lower the law row. The January 77.00 and entity 3's
        // 999.00 are absent. Dates are DDMMYYYY: the posting date 2026-02-10 becomes 10022026 and
        // the law date 2026-02-01 becomes 01022026.
        QCOMPARE(files.lines(QStringLiteral("LAO")),
                 QStringList({
                     // decree X9, not registered, and no decree number: under the budget law
                     // (no record 10), each with its own record 30
                     "30;1; ;10022026; ; ;6000;03;",
                     "30;3; ;10022026; ; ;4000; ;",
                     "10;01;2;0;20122025;0; ;1000;",
                     "30;2;0;10022026;0; ;1000;01;",
                     // decree 001 under the budget law: records 30 only
                     "30;1;001;05022026;1250;20122025;5000;03;",
                     // decree 015 of two kinds: two law rows, each with its own records 30
                     "10;01;1;1300;01022026;0;CRÉDITO ESPECIAL, SAÚDE;30000;",
                     "30;1;015;10022026;1300;01022026;30000;03;",
                     "10;01;2;1300;01022026;0;CRÉDITO ESPECIAL, SAÚDE;20000;",
                     "30;2;015;10022026;1300;01022026;20000;02;",
                 }));
        // Decree 0 carries law 0. Its record 10 gives the law-number entry and its record 30 gives
        // the decree-number entry.
        QCOMPARE(files.logOf(QStringLiteral("LAO")),
                 QStringList({"NÚMERO DA LEI DE DECRETO | INVÁLIDO OU NÃO INFORMADO. | " + kChangeResolution,
                              "NÚMERO DO DECRETO | INVÁLIDO OU NÃO INFORMADO. | " + kChangeResolution}));
        QCOMPARE(files.log.at(0).line, 3);
        QCOMPARE(files.log.at(1).line, 4);
    }

    // Only the chosen entity's changes, whatever other entity has the city-hall type.
    void budgetChangesOfTheEntity()
    {
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.07")});
        // Fiches 1 and 2 share organ, unit, function, subfunction, programme and action, so every
        // line carries this same middle. Fiche 3, with organ 09, never appears.
        const QString item = QStringLiteral("01;02001;04;122;0001;2001;    ;");
        // The second field is the posting's NLANC; posting 4 (January) and posting 12 (entity 3's
        // fiche) are left out. The date is the decree's DTLAN, so 015 shows 09022026. It is blank
        // for decree 0, whose DTLAN is NULL, for X9, which has no CADDECRETO row, and for the
        // posting without a decree. Posting 7 of -100.00 shows unsigned as 10000.
        QCOMPARE(files.lines(QStringLiteral("AOC")),
                 QStringList({
                     "10;5;" + item + "339030;100;015;09022026;01;30000;",
                     "10;6;" + item + " ; ;015;09022026;02;20000;",
                     "10;7;" + item + "339030;100;015;09022026;06;10000;",
                     "10;8;" + item + "339030;100;001;02012026;01;5000;",
                     "10;9;" + item + "339030;100; ; ;01;4000;",
                     "10;10;" + item + " ; ;0; ;02;1000;",
                     "10;11;" + item + "339030;100;015;09022026; ;2000;",
                     "10;13;" + item + "339030;100;X9; ;01;6000;",
                 }));
        const QString element = QStringLiteral(
            "ELEMENTO DA DESPESA | NÃO INFORMADO. | VERIFICAR EM CONFIGURAÇÕES - ELEMENTO DA DESPESA");
        const QString source = QStringLiteral(
            "FONTE DE RECURSO | NÃO INFORMADO. | VERIFICAR EM CONFIGURAÇÕES - FONTE DE RECURSOS");
        // Both pairs come from fiche 2's postings 6 and 10. Element 39 has no TABCATEC row and
        // source 0199 has no court code, which is also why those two lines show blanks.
        QCOMPARE(files.logOf(QStringLiteral("AOC")), QStringList({element, source, element, source}));
    }

    void nothingWhenTheFirstEntityIsNoCityHall()
    {
        // A separate installation under its own name, so the shared one keeps entity 1 as type 1.
        test::TestInstallation other;
        // Only entity 1's TIPO changes, from 1 to 5. Entity 3 still has type 1, yet nothing is
        // written.
        SICOM_NO_THROW(other = test::TestInstallation::Create(
                           QStringLiteral("monthly-budget-no-city-hall"),
                           QString(kSeed).replace(QStringLiteral("VALUES (1, 'PREFEITURA', 1, 1)"),
                                                  QStringLiteral("VALUES (1, 'PREFEITURA', 5, 1)"))));
        // Both budget codes run together. The same seed logs four entries for fiche 2 in the
        // shared installation, but here the log stays empty and the run still completes.
        const auto files = test::RunMonthly(other, {QStringLiteral("5.06"), QStringLiteral("5.07")});
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
        QCOMPARE(files.bytes(QStringLiteral("LAO")), QByteArray());
        QCOMPARE(files.bytes(QStringLiteral("AOC")), QByteArray());
        QVERIFY(files.log.isEmpty());
    }
};

QTEST_GUILESS_MAIN(MonthlyRevenueBudgetTest)
#include "test_monthly_revenue_budget.moc"
