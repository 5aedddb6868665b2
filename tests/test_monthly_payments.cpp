// OPS.CSV (budget payment orders of the month), line by line.
#include "support/Expect.h"
#include "support/GeneratorHarness.h"

#include <QSet>
#include <QtTest>

using namespace sicom;

namespace {

// February 2026 of entity 1 (organ 1):
// - order 101 pays the second of three liquidations of commitment 1, settled by a
//   cheque (account "12345-6") and a transfer (agency "0123", account "123456"), with
//   one retention;
// - order 102 pays commitments 2 and 5 with one cheque without number from an account
//   without agency; commitment 2 has a creditor without document and an item without
//   resource source, commitment 5 (principal of debt, fiche 8) too;
// - order 103 pays a personnel commitment of a creditor without document; its item
//   has an advance value and no retention;
// - order 104 pays an unprocessed commitment carried over from 2025 with a document
//   of type "other";
// - order 105 is paid in cash, order 106 is not confirmed: both stay out.
const QString kSeed = QStringLiteral(R"(
INSERT INTO CADCLI (CLNT1, MEXER, HABITANTES) VALUES ('MUNICÍPIO DE TESTE', '2026', 12000);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP, NOME_TESOU, CPF_TESOU)
  VALUES (1, 'PREFEITURA', 1, 1, 'TESOUREIRO; MUNICIPAL', '123.456.789-09');
INSERT INTO DESCON (CONTA, EMPRESA, BANCO, AGENCIA, CONTAC, TIPO, BALCO) VALUES (50, 1, '001', '1234-5', '12345-6', 'CM', '311210101');
INSERT INTO DESCON (CONTA, EMPRESA, BANCO, AGENCIA, CONTAC, TIPO, BALCO) VALUES (51, 1, '104', '0123', '123456', 'CM', '311210102');
INSERT INTO DESCON (CONTA, EMPRESA, BANCO, AGENCIA, CONTAC, TIPO, BALCO) VALUES (52, 1, '237', NULL, '999-1', 'CM', '311210103');
INSERT INTO DESCON (CONTA, EMPRESA, BANCO, AGENCIA, CONTAC, TIPO, BALCO) VALUES (53, 1, NULL, NULL, NULL, 'CM', '311110101');
INSERT INTO FONCODIGO (FONCODIGO, FONCODIGOTCE, FONCODIGODESC, TIPO) VALUES ('0100', '100', 'ORDINÁRIOS', 'P');
INSERT INTO FONCODIGO (FONCODIGO, FONCODIGOTCE, FONCODIGODESC, TIPO) VALUES ('0199', NULL, 'SEM CÓDIGO', 'N');
INSERT INTO TABCATEC (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, COD_TCE, NOME) VALUES ('3', '3', '90', '30', '00', '33903000', 'MATERIAL DE CONSUMO');
INSERT INTO TABCATEC (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, COD_TCE, NOME) VALUES ('3', '1', '90', '11', '00', '31901100', 'VENCIMENTOS');
INSERT INTO TABCATEC (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, COD_TCE, NOME) VALUES ('4', '6', '90', '71', '00', '46907100', 'PRINCIPAL DA DÍVIDA');
INSERT INTO DESFOR (CODIF, NOME, CODTIP, INSMF) VALUES (1, 'POSTO; BOA VIAGEM', '01', '91.827.364/0001-03');
INSERT INTO DESFOR (CODIF, NOME, CODTIP, INSMF) VALUES (2, 'FORNECEDOR PESSOA', '02', '111.444.777-35');
INSERT INTO DESFOR (CODIF, NOME, CODTIP, INSMF) VALUES (3, 'SEM DOCUMENTO', NULL, NULL);
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, RPROC, ORGAO, UNIDADE, FONCODIGO, SUBTIPO_TCE, DESC_SUBTIPO_TCE)
  VALUES (1, 1, 'N', NULL, NULL, '02', '01', '0100', NULL, NULL);
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, RPROC, ORGAO, UNIDADE, FONCODIGO) VALUES (2, 1, 'N', NULL, NULL, '02', '01', '0199');
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, RPROC, ORGAO, UNIDADE, FONCODIGO) VALUES (8, 1, 'N', NULL, NULL, '02', '01', '0199');
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, RPROC, ORGAO, UNIDADE, FONCODIGO) VALUES (30, 1, 'N', '321120100', 'N', '02', '01', '0100');
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE, SUBTIPO_TCE, SUBTIPO3_TCE, DESC_SUBTIPO3_TCE) VALUES (20, 1, 'S', '218810101', '001', NULL, NULL);
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE, SUBTIPO_TCE, SUBTIPO3_TCE, DESC_SUBTIPO3_TCE) VALUES (24, 1, 'S', '218810104', '0005', '01', 'SALÁRIO-FAMÍLIA');

INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, ELEMENTO, CODIF, PRODU, FICHA, CATEGORIA, GRUPO, MODALIDADE, DESDOBRO, CATEC)
  VALUES (1, 1, '2026-01-05', 'OR', '30', 1, 'COMBUSTÍVEL', 1, '3', '3', '90', '00', '3.3.90.30.00');
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, ELEMENTO, CODIF, PRODU, FICHA, CATEGORIA, GRUPO, MODALIDADE, DESDOBRO, CATEC)
  VALUES (2, 2, '2026-01-05', 'OR', '30', 3, 'SERVIÇOS SEM FORNECEDOR', 2, '3', '3', '90', '00', '3.3.90.30.00');
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, ELEMENTO, CODIF, PRODU, FICHA, CATEGORIA, GRUPO, MODALIDADE, DESDOBRO, CATEC)
  VALUES (3, 3, '2026-01-05', 'GL', '11', 3, 'FOLHA', 1, '3', '1', '90', '00', '3.1.90.11.00');
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, ELEMENTO, CODIF, PRODU, FICHA, CATEGORIA, GRUPO, MODALIDADE, DESDOBRO, CATEC)
  VALUES (4, 4, '2025-12-05', 'OR', '30', 2, 'RESTOS', 30, '3', '3', '90', '00', '3.3.90.30.00');
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, ELEMENTO, CODIF, PRODU, FICHA, CATEGORIA, GRUPO, MODALIDADE, DESDOBRO, CATEC)
  VALUES (5, 5, '2026-01-05', 'OR', '71', 1, 'AMORTIZAÇÃO', 8, '4', '6', '90', '00', '4.6.90.71.00');
INSERT INTO DESLIQ (PKEMP, NUMSUB, DATAE, VADEM) VALUES (1, 1, '2026-01-20', 100.00);
INSERT INTO DESLIQ (PKEMP, NUMSUB, DATAE, VADEM) VALUES (1, 2, '2026-02-10', 500.00);
INSERT INTO DESLIQ (PKEMP, NUMSUB, DATAE, VADEM) VALUES (1, 3, '2026-02-20', 100.00);
INSERT INTO DESLIQ (PKEMP, NUMSUB, DATAE, VADEM) VALUES (2, 1, '2026-01-31', 70.00);
INSERT INTO DESLIQ (PKEMP, NUMSUB, DATAE, VADEM) VALUES (3, 1, '2026-02-25', 800.00);
INSERT INTO DESLIQ (PKEMP, NUMSUB, DATAE, VADEM) VALUES (4, 1, '2025-12-10', 150.00);
INSERT INTO DESLIQ (PKEMP, NUMSUB, DATAE, VADEM) VALUES (5, 1, '2026-01-31', 30.00);
INSERT INTO DESSUB (PKEMP, NUMSUB, NUMLIQ, VADEM, DATAE) VALUES (1, 1, 1, 100.00, '2026-01-25');
INSERT INTO DESSUB (PKEMP, NUMSUB, NUMLIQ, VADEM, DATAE) VALUES (1, 2, 2, 500.00, '2026-02-15');
INSERT INTO DESSUB (PKEMP, NUMSUB, NUMLIQ, VADEM, DATAE) VALUES (2, 1, 1, 70.00, '2026-02-16');
INSERT INTO DESSUB (PKEMP, NUMSUB, NUMLIQ, VADEM, DATAE) VALUES (3, 1, 1, 800.00, '2026-02-25');
INSERT INTO DESSUB (PKEMP, NUMSUB, NUMLIQ, VADEM, DATAE) VALUES (4, 1, 1, 150.00, '2026-02-26');
INSERT INTO DESSUB (PKEMP, NUMSUB, NUMLIQ, VADEM, DATAE) VALUES (5, 1, 1, 30.00, '2026-02-16');
INSERT INTO DESCSUB (PKEMP, NUMSUB, FICHA, VALOR, COMP) VALUES (1, 2, 20, 50.00, 'S');
INSERT INTO DESCSUB (PKEMP, NUMSUB, FICHA, VALOR, COMP) VALUES (3, 1, 24, 40.00, 'N');

INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, COMP, PRODU, VALOR) VALUES (101, 11, 'S', 'PAGAMENTO DA NF 1;' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'POSTO', 500.00);
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, COMP, PRODU, VALOR) VALUES (102, 12, 'S', NULL, 100.00);
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, COMP, PRODU, VALOR) VALUES (103, 13, 'S', NULL, 800.00);
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, COMP, PRODU, VALOR) VALUES (104, 14, 'S', NULL, 150.00);
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, COMP, PRODU, VALOR) VALUES (105, 15, 'S', NULL, 9.00);
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, COMP, PRODU, VALOR) VALUES (106, 16, 'N', NULL, 9.00);
INSERT INTO SUBORD (ORDPG, PKEMP, NUMSUB) VALUES (101, 1, 2);
INSERT INTO SUBORD (ORDPG, PKEMP, NUMSUB) VALUES (102, 2, 1);
INSERT INTO SUBORD (ORDPG, PKEMP, NUMSUB) VALUES (102, 5, 1);
INSERT INTO SUBORD (ORDPG, PKEMP, NUMSUB) VALUES (103, 3, 1);
INSERT INTO SUBORD (ORDPG, PKEMP, NUMSUB) VALUES (104, 4, 1);
INSERT INTO RATEIO_PAGAMENTO (ORDPG, ORDPGSEQ, PKEMP, NEMPG, NUMSUB, CONTA, VALOR, DTLAN, EMPRESA, TIPODOCFINAN, CHEQN) VALUES (101, 11, 1, 1, 2, 50, 300.00, '2026-02-15', 1, 2, '000123');
INSERT INTO RATEIO_PAGAMENTO (ORDPG, ORDPGSEQ, PKEMP, NEMPG, NUMSUB, CONTA, VALOR, DTLAN, EMPRESA, TIPODOCFINAN, CHEQN) VALUES (101, 11, 1, 1, 2, 51, 200.00, '2026-02-15', 1, 6, 'TED1');
INSERT INTO RATEIO_PAGAMENTO (ORDPG, ORDPGSEQ, PKEMP, NEMPG, NUMSUB, CONTA, VALOR, DTLAN, EMPRESA, TIPODOCFINAN, CHEQN) VALUES (102, 12, 2, 2, 1, 52, 70.00, '2026-02-16', 1, 2, NULL);
INSERT INTO RATEIO_PAGAMENTO (ORDPG, ORDPGSEQ, PKEMP, NEMPG, NUMSUB, CONTA, VALOR, DTLAN, EMPRESA, TIPODOCFINAN, CHEQN) VALUES (102, 12, 5, 5, 1, 52, 30.00, '2026-02-16', 1, 2, NULL);
INSERT INTO RATEIO_PAGAMENTO (ORDPG, ORDPGSEQ, PKEMP, NEMPG, NUMSUB, CONTA, VALOR, DTLAN, EMPRESA, TIPODOCFINAN, CHEQN) VALUES (103, 13, 3, 3, 1, 50, 800.00, '2026-02-25', 1, 6, 'TED3');
INSERT INTO RATEIO_PAGAMENTO (ORDPG, ORDPGSEQ, PKEMP, NEMPG, NUMSUB, CONTA, VALOR, DTLAN, EMPRESA, TIPODOCFINAN, CHEQN) VALUES (104, 14, 4, 4, 1, 51, 150.00, '2026-02-26', 1, 1, NULL);
INSERT INTO RATEIO_PAGAMENTO (ORDPG, ORDPGSEQ, PKEMP, NEMPG, NUMSUB, CONTA, VALOR, DTLAN, EMPRESA, TIPODOCFINAN, CHEQN) VALUES (105, 15, 1, 1, 1, 53, 9.00, '2026-02-17', 1, 1, NULL);
INSERT INTO RATEIO_PAGAMENTO (ORDPG, ORDPGSEQ, PKEMP, NEMPG, NUMSUB, CONTA, VALOR, DTLAN, EMPRESA, TIPODOCFINAN, CHEQN) VALUES (106, 16, 1, 1, 1, 50, 9.00, '2026-02-17', 1, 2, '9');
)");

// The seeded treasurer name "TESOUREIRO; MUNICIPAL" is written with its semicolon turned into a
// comma. The formatted CPF is reduced to its 11 digits, and the line ends with the record's
// closing ";".
const QString kTreasurer = QStringLiteral("TESOUREIRO, MUNICIPAL;12345678909;");

// Lines in the file's order. Amounts drop the decimal point (500.00 becomes "50000") and dates
// become DDMMYYYY (2026-02-15 becomes "15022026"). The order text loses its CR LF and its
// semicolon becomes a comma. Order 102 appears twice, once for each commitment, and its commitment
// 5 group comes last.
const QStringList kFebruary = {
    // order 101: one row for the liquidation its item paid, two documents, one retention
    "10;01;02001;11;15022026;50000;PAGAMENTO DA NF 1,POSTO;" + kTreasurer,
    QStringLiteral("11;101;02001;11;15022026;1;1;05012026;2;10022026;100;50000;2;91827364000103;POSTO, BOA VIAGEM; ; ;"),
    QStringLiteral("12;101;01;000123;001;1234;5;12345;6;15022026;30000;"),
    QStringLiteral("12;101;02;TED1;104;0123; ;12345;6;15022026;20000;"),
    QStringLiteral("13;101;0001; ;5000;"),
    // order 102, commitment 2: its document once
    "10;01;02001;12;16022026;7000;SERVIÇOS SEM FORNECEDOR;" + kTreasurer,
    QStringLiteral("11;102;02001;12;16022026;1;2;05012026;1;31012026; ;7000; ; ;SEM DOCUMENTO; ; ;"),
    QStringLiteral("12;102;01; ;237; ; ;999;1;16022026;10000;"),
    // order 103: the advance value without any retention
    "10;01;02001;13;25022026;80000;FOLHA;" + kTreasurer,
    QStringLiteral("11;103;02001;13;25022026;1;3;05012026;1;25022026;100;80000; ; ;SEM DOCUMENTO; ; ;"),
    QStringLiteral("12;103;02;TED3;001;1234;5;12345;6;25022026;80000;"),
    QStringLiteral("14;103;01;SALÁRIO-FAMÍLIA;4000;"),
    // order 104: carried-over unprocessed commitment, a document of type "other"
    "10;01;02001;14;26022026;15000;RESTOS;" + kTreasurer,
    QStringLiteral("11;104;02001;14;26022026;5;4;05122025;1;10122025;100;15000;1;11144477735;FORNECEDOR PESSOA;01;02001;"),
    QStringLiteral("12;104;99; ; ; ; ; ; ;26022026;15000;"),
    // order 102, commitment 5: nothing more for the order
    "10;01;02001;12;16022026;3000;AMORTIZAÇÃO;" + kTreasurer,
    QStringLiteral("11;102;02001;12;16022026;2;5;05012026;1;31012026; ;3000;2;91827364000103;POSTO, BOA VIAGEM; ; ;"),
};

// Both texts close the source-of-resources messages expected in checksInTheirOrder.
const QString kSourceResolution1 = QStringLiteral(
    "INFORMAR EM CONFIGURAÇÕES  - FONTE DE RECURSOS OU VERIFIQUE SE A FICHA ESTA COM A FONTE DE RECURSO INFORMADA");
const QString kSourceResolution2 = QStringLiteral(
    "INFORMAR EM CONFIGURAÇÕES  - FONTE DE RECURSOS OU VERIFIQUE NO CONTAS SE A FICHA UTILIZADA NO EMPENHO ESTA COM A "
    "FONTE DE RECURSO INFORMADA.");

} // namespace

class MonthlyPaymentsTest : public QObject {
    Q_OBJECT

    test::TestInstallation m_installation;

private slots:
    // One installation seeded with kSeed is shared by all tests except lastDayWithATimeOfDay,
    // which builds its own.
    void initTestCase()
    {
        SICOM_NO_THROW(m_installation = test::TestInstallation::Create(QStringLiteral("monthly-payments"), kSeed));
    }

    void february()
    {
        // Runs the monthly generation for module "5.27" alone, for the installation's default
        // entity and month.
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.27")});
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
        const QStringList lines = files.lines(QStringLiteral("OPS"));
        QCOMPARE(lines, kFebruary);
        // Checks that no line is written twice, for example order 102's bank document repeated
        // under its second commitment.
        QCOMPARE(QSet<QString>(lines.begin(), lines.end()).size(), lines.size());
        QCOMPARE(files.context.OrganCode, QStringLiteral("01"));
    }

    void checksInTheirOrder()
    {
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.27")});
        // The log messages must come in this exact order. Commitment 2 has a creditor without a
        // document, a fiche whose source has no TCE code, and an order without a cheque number or
        // agency.
        QCOMPARE(files.logOf(QStringLiteral("OPS")),
                 QStringList({
                     "FORNCEDOR: SEM DOCUMENTO DO EMPENHO: 2 DE 05/01/2026 | NÃO ESTÁ DEFINIDO COM CPF OU CNPJ. | "
                     "VERIFICAR EM: MÓDULO CONTAS - DESPESA - EMPENHO.",
                     "FONTE DE RECURSO DO EMPENHO : 2 DO FORNECEDOR: SEM DOCUMENTO | NÃO INFORMADO. | "
                         + kSourceResolution1,
                     "FONTE DE RECURSO DO EMPENHO : 2 | NÃO INFORMADO. | " + kSourceResolution2,
                     "Nº DE DOCUMENTO DA OP: 12 DO EMPENHO: 2 | NÃO INFORMADO. | INFORMAR EM: MÓDULO CONTAS - ORDEM "
                     "DE PAGAMENTO",
                     "NUMERO DA AGENCIA DA ORDEM DE PAGTO.: 12 - EMPENHO: 2 | NÃO INFORMADO. | INFORMAR NO MÓDULO "
                     "CONTAS - CONTA CORRENTE - ORDEM DE PAGAMENTO - MANUTENÇÃO.",
                     // fiche 8: only the second source check
                     "FONTE DE RECURSO DO EMPENHO : 5 | NÃO INFORMADO. | " + kSourceResolution2,
                 }));
        QList<int> lines;
        for (const LogEntry &e : files.log)
            lines << e.line;
        QCOMPARE(lines, QList<int>({6, 6, 6, 8, 8, 16}));
    }

    // Where the suite stores a payment's date with its time of day, an order paid in the
    // afternoon of the month's last day belongs to the month.
    void lastDayWithATimeOfDay()
    {
        test::TestInstallation timed;
        // The ALTER runs before the seed, so the seed's date literals go into the timestamp column
        // as midnight.
        SICOM_NO_THROW(timed = test::TestInstallation::Create(
                           QStringLiteral("monthly-payments-timed"),
                           QStringLiteral("ALTER TABLE RATEIO_PAGAMENTO ALTER COLUMN DTLAN TYPE TIMESTAMP;\n") + kSeed
                               + QStringLiteral(
                                   "INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, COMP, PRODU, VALOR) VALUES (107, 17, 'S', NULL, 100.00);\n"
                                   "INSERT INTO SUBORD (ORDPG, PKEMP, NUMSUB) VALUES (107, 1, 3);\n"
                                   "INSERT INTO DESSUB (PKEMP, NUMSUB, NUMLIQ, VADEM, DATAE) VALUES (1, 3, 3, 100.00, '2026-02-28');\n"
                                   "INSERT INTO RATEIO_PAGAMENTO (ORDPG, ORDPGSEQ, PKEMP, NEMPG, NUMSUB, CONTA, VALOR, DTLAN, "
                                   "EMPRESA, TIPODOCFINAN, CHEQN) VALUES (107, 17, 1, 1, 3, 50, 100.00, '2026-02-28 15:30:00', "
                                   "1, 2, '777');\n")));
        const auto files = test::RunMonthly(timed, {QStringLiteral("5.27")});
        // It pays commitment 1 again: after order 101.
        QStringList expected = kFebruary;
        // Index 5 follows order 101's five lines, so the new order's three lines sit between order
        // 101 and order 102.
        expected.insert(5, "10;01;02001;17;28022026;10000;COMBUSTÍVEL;" + kTreasurer);
        expected.insert(6, QStringLiteral("11;107;02001;17;28022026;1;1;05012026;3;20022026;100;10000;2;"
                                          "91827364000103;POSTO, BOA VIAGEM; ; ;"));
        expected.insert(7, QStringLiteral("12;107;01;777;001;1234;5;12345;6;28022026;10000;"));
        QCOMPARE(files.lines(QStringLiteral("OPS")), expected);
    }

    void nothingInJanuary()
    {
        // Runs entity "1" for month "01". All payments in the seed are dated in February, so the
        // OPS output must have no bytes at all.
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.27")}, QStringLiteral("1"),
                                            QStringLiteral("01"));
        QCOMPARE(files.bytes(QStringLiteral("OPS")), QByteArray());
    }
};

QTEST_GUILESS_MAIN(MonthlyPaymentsTest)
#include "test_monthly_payments.moc"
