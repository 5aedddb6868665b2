// RSP.CSV (commitments carried over from earlier years and their movements), line by line.
#include "support/Expect.h"
#include "support/GeneratorHarness.h"

#include <QtTest>

using namespace sicom;

namespace {

// Entity 1 (organ 1) carries over commitment 70 (processed, fiche 30, 2025), 71 (not
// processed, fiche 31), 74 (without resource source) and 80 (processed, 2024, with the
// same number 245 as 70). Movements: 72 on 70 in January, 73 on 71 (without source)
// and 81 on 80 in February, 90 in February on a commitment that does not exist.
// Entity 2's carried-over commitment and its February movement stay out.
const QString kSeed = QStringLiteral(R"(
INSERT INTO CADCLI (CLNT1, MEXER, HABITANTES) VALUES ('MUNICÍPIO DE TESTE', '2026', 12000);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (1, 'PREFEITURA', 1, 1);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (2, 'CÂMARA', 2, 2);
INSERT INTO FONCODIGO (FONCODIGO, FONCODIGOTCE, FONCODIGODESC, TIPO) VALUES ('0100', '100', 'ORDINÁRIOS', 'P');
INSERT INTO TABCATEC (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, COD_TCE, NOME) VALUES ('3', '3', '90', '30', '00', '33903000', 'MATERIAL DE CONSUMO');
INSERT INTO DESFOR (CODIF, NOME, CODTIP, INSMF) VALUES (1, 'POSTO; BOA VIAGEM', '01', '91.827.364/0001-03');
INSERT INTO DESFOR (CODIF, NOME, CODTIP, INSMF) VALUES (9, 'SERVIDOR', '02', '111.444.777-35');
INSERT INTO DESFOR (CODIF, NOME, CODTIP, INSMF) VALUES (3, 'SEM DOCUMENTO', NULL, NULL);
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, RPROC, ORGAO, UNIDADE) VALUES (30, 1, 'N', '321110100', 'S', '02', '06');
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, RPROC, ORGAO, UNIDADE) VALUES (31, 1, 'N', '321120100', 'N', '02', '02');
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, RPROC, ORGAO, UNIDADE) VALUES (32, 2, 'N', '321110100', 'S', '01', '01');
INSERT INTO DESPES (PKEMP, PKEMPA, NEMPG, DATAE, TPEM, VADEM, CODIF, FICHA, FRC, CATEC_ANT, CODLO_ANT, CFPRO_ANT)
  VALUES (70, NULL, 245, '2025-11-10', 'OR', 6200.00, 1, 30, '0100', '3.3.90.30.00', '01020601', '15.452.0005.2006');
INSERT INTO DESPES (PKEMP, PKEMPA, NEMPG, DATAE, TPEM, VADEM, CODIF, FICHA, FRC, CATEC_ANT, CODLO_ANT, CFPRO_ANT)
  VALUES (71, NULL, 312, '2025-12-05', 'OR', 9600.00, 9, 31, '0100', '3.1.90.92.00', '01020201', '04.122.0002.2002');
INSERT INTO DESPES (PKEMP, PKEMPA, NEMPG, DATAE, TPEM, VADEM, CODIF, FICHA, FRC, CATEC_ANT, CODLO_ANT, CFPRO_ANT)
  VALUES (74, NULL, 298, '2025-11-28', 'OR', 850.00, 3, 30, NULL, '3.3.90.30.00', '01020601', NULL);
INSERT INTO DESPES (PKEMP, PKEMPA, NEMPG, DATAE, TPEM, VADEM, CODIF, FICHA, FRC, CATEC_ANT, CODLO_ANT, CFPRO_ANT)
  VALUES (80, NULL, 245, '2024-10-01', 'OR', 1000.00, 1, 30, '0100', '3.3.90.30.00', '01020601', '15.452.0005.2006');
INSERT INTO DESPES (PKEMP, PKEMPA, NEMPG, DATAE, TPEM, VADEM, CODIF, FICHA, FRC, CATEC_ANT, CODLO_ANT, CFPRO_ANT)
  VALUES (72, 70, 72, '2026-01-20', 'AN', -200.00, 1, 30, '0100', '3.3.90.30.00', '01020601', '15.452.0005.2006');
INSERT INTO DESPES (PKEMP, PKEMPA, NEMPG, DATAE, TPEM, VADEM, CODIF, FICHA, FRC, CATEC_ANT, CODLO_ANT, CFPRO_ANT)
  VALUES (73, 71, 73, '2026-02-25', 'AN', -300.00, 9, 31, NULL, '3.1.90.92.00', '01020201', '04.122.0002.2002');
INSERT INTO DESPES (PKEMP, PKEMPA, NEMPG, DATAE, TPEM, VADEM, CODIF, FICHA, FRC, CATEC_ANT, CODLO_ANT, CFPRO_ANT)
  VALUES (81, 80, 81, '2026-02-10', 'AN', -100.00, 1, 30, '0100', '3.3.90.30.00', '01020601', '15.452.0005.2006');
INSERT INTO DESPES (PKEMP, PKEMPA, NEMPG, DATAE, TPEM, VADEM, CODIF, FICHA, FRC, CATEC_ANT, CODLO_ANT, CFPRO_ANT)
  VALUES (90, 999, 90, '2026-02-12', 'AN', -5.00, 1, 30, '0100', '3.3.90.30.00', '01020601', '15.452.0005.2006');
INSERT INTO DESPES (PKEMP, PKEMPA, NEMPG, DATAE, TPEM, VADEM, CODIF, FICHA, FRC, CATEC_ANT, CODLO_ANT, CFPRO_ANT)
  VALUES (95, NULL, 500, '2025-10-01', 'OR', 70.00, 1, 32, '0100', NULL, '01010101', NULL);
INSERT INTO DESPES (PKEMP, PKEMPA, NEMPG, DATAE, TPEM, VADEM, CODIF, FICHA, FRC, CATEC_ANT, CODLO_ANT, CFPRO_ANT)
  VALUES (96, 95, 96, '2026-02-10', 'AN', -7.00, 1, 32, '0100', NULL, '01010101', NULL);
)");

// Resolution text that closes every missing-source log entry; the expected log lines below append
// it after "NÃO INFORMADO. | ", so wording changes in the generator need editing only here.
const QString kSourceResolution =
    QStringLiteral("INFORMAR EM: MÓDULO CONTAS - DESPESA - EMPENHOS - LOCALIZE O EMPENHO E ALTERE INFORMANDO-O.");
// Creditor fields of DESFOR code 1 as the expected records show them: CODTIP '01' becomes 2 (code
// 9's '02' becomes 1), the CNPJ loses its dots, slash and dash, and the ';' in the name becomes
// ',' so it cannot split the record.
const QString kPosto = QStringLiteral("2;91827364000103;POSTO, BOA VIAGEM;");

} // namespace

// The slots share one installation built in initTestCase and run only file 5.22 against it, each
// choosing entity and month through RunMonthly's arguments.
class MonthlyCarriedOverTest : public QObject {
    Q_OBJECT

    test::TestInstallation m_installation;

private slots:
    // Every slot reads the rows of kSeed, so this must succeed before any run.
    void initTestCase()
    {
        SICOM_NO_THROW(m_installation = test::TestInstallation::Create(QStringLiteral("monthly-carried-over"), kSeed));
    }

    // Every carried-over commitment with its source, and its January movements: 72
    // moves 70 only, not 80 of the same number.
    void january()
    {
        // Entity "1", month "01". With these omitted, as in february(), the run covers entity 1 in
        // February, as the movement dates 25022026 and 10022026 in that slot's expected lines
        // show.
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.22")}, QStringLiteral("1"),
                                            QStringLiteral("01"));
        // The run completes although commitment 298 has no source: that check ends as a log entry,
        // not as a failure.
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
        // Amounts appear as digits with two decimals and no separator (6200.00 gives 620000,
        // 850.00 gives 85000), and movement 72's -200.00 appears unsigned as 20000. Commitment 74
        // has no FRC, so its 11 record carries " " where the others carry '100', the FONCODIGOTCE
        // of FRC '0100'. Commitment 80 shares number 245 with 70, yet no 72 record follows it:
        // movements are placed by PKEMPA, not by NEMPG.
        QCOMPARE(files.lines(QStringLiteral("RSP")),
                 QStringList({
                     // by original allocation, then source
                     "10;74;01;0200633903000;298;28112025; ; ;SEM DOCUMENTO;85000;85000;000;",
                     "11;74; ;85000;85000;000;",
                     "10;71;01;020020412200022002;312;05122025;1;11144477735;SERVIDOR;960000;000;960000;",
                     "11;71;100;960000;000;960000;",
                     "10;70;01;02006154520005200633903000;245;10112025;" + kPosto + "620000;620000;000;",
                     "11;70;100;620000;620000;000;",
                     "11;72;100;620000;620000;000;",
                     "20;72;01;020061545200052006;245;10112025;" + kPosto
                         + "1;1;20012026;20000;620000; ;02006;NENHUMA;DECRETO;10112025;",
                     "21;72;100;20000;620000;",
                     "10;80;01;02006154520005200633903000;245;01102024;" + kPosto + "100000;100000;000;",
                     "11;80;100;100000;100000;000;",
                 }));
        // Only 74 lacks a source in January. Movement 73, also without source, is dated February
        // and is not in this run.
        QCOMPARE(files.logOf(QStringLiteral("RSP")),
                 QStringList({"A FONTE DE RECURSO DO EMPENHO: 298 | NÃO INFORMADO. | " + kSourceResolution}));
        QCOMPARE(files.log.at(0).line, 1);
    }

    // Only the movements of the month, under the commitment whose key they name.
    void february()
    {
        // Only 11/20/21 records appear, and no 10 records: commitments are listed only in
        // January's run. Movement 73 has FRC NULL, so its 11 and 21 records carry " ", even though
        // its commitment 71 has '0100'. Entity 2's movement 96 is absent, and movement 90 on the
        // unknown key 999 produces no line.
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.22")});
        QCOMPARE(files.lines(QStringLiteral("RSP")),
                 QStringList({
                     "11;73; ;960000;000;960000;",
                     "20;73;01;020020412200022002;312;05122025;1;11144477735;SERVIDOR;2;1;25022026;30000;960000; ; ;"
                     "NENHUMA;DECRETO;05122025;",
                     "21;73; ;30000;960000;",
                     "11;81;100;100000;100000;000;",
                     "20;81;01;020061545200052006;245;01102024;" + kPosto
                         + "1;1;10022026;10000;100000; ; ;NENHUMA;DECRETO;01102024;",
                     "21;81;100;10000;100000;",
                 }));
        // Both missing-source entries name the commitment number (298 for 74, 312 for 71), not the
        // key. The unknown origin of movement 90 adds a third entry of its own.
        QCOMPARE(files.logOf(QStringLiteral("RSP")),
                 QStringList({
                     "A FONTE DE RECURSO DO EMPENHO: 298 | NÃO INFORMADO. | " + kSourceResolution,
                     "A FONTE DE RECURSO DO EMPENHO: 312 | NÃO INFORMADO. | " + kSourceResolution,
                     "MOVIMENTAÇÃO DE RESTOS A PAGAR: 90 | EMPENHO DE ORIGEM NÃO ENCONTRADO. | VERIFICAR EM: MÓDULO "
                     "CONTAS - DESPESA - EMPENHOS.",
                 }));
        // Collects the line each log entry points at, in log order.
        QList<int> lines;
        for (const LogEntry &e : files.log)
            lines << e.line;
        QCOMPARE(lines, QList<int>({1, 1, 7}));
    }

    // No movement in March: no line, yet the commitment without source is reported.
    void monthWithoutMovements()
    {
        // March has no movement of any kind for entity 1.
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.22")}, QStringLiteral("1"),
                                            QStringLiteral("03"));
        // No line at all, so the January-only 10 records are not repeated in a month without
        // movements.
        QCOMPARE(files.bytes(QStringLiteral("RSP")), QByteArray());
        // The source check on commitment 298 still runs and logs the same entry as in January.
        QCOMPARE(files.logOf(QStringLiteral("RSP")),
                 QStringList({"A FONTE DE RECURSO DO EMPENHO: 298 | NÃO INFORMADO. | " + kSourceResolution}));
    }
};

QTEST_GUILESS_MAIN(MonthlyCarriedOverTest)
#include "test_monthly_carried_over.moc"
