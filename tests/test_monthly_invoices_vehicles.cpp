// NTF.CSV (invoices of the month's liquidations) and CVC.CSV (vehicles and
// equipment), line by line.
#include "support/Expect.h"
#include "support/GeneratorHarness.h"

#include <QtTest>

using namespace sicom;

namespace {

// February 2026 of entity 1 (organ 1):
// - invoices: "5" of liquidation 23 of commitment 1 (electronic, net value below the
//   liquidation's total) and "5" of liquidation 3 of commitment 12 (no series, no key,
//   a supplier without town, postcode and state): the two codes must differ; invoice
//   "000123456" of liquidation 23 with an empty key; invoice "7" names liquidation 99,
//   which does not exist; an invoice of a January liquidation and one of entity 2 stay out;
// - fleet: the school bus ABC1D23 (two requisition groups, two trips), the tractor
//   TRT0001 (hour meter, written off in the month), XYZ9Z99 (brand not registered, no
//   cost centre, no requisition but a trip) of entity 1; OUT0002 belongs to entity 2;
//   a requisition of a cost centre of entity 2 and January's stay out;
// - March: a trip of the bus and no requisition at all.
const QString kSeed = QStringLiteral(R"(
INSERT INTO CADCLI (CLNT1, MEXER, HABITANTES) VALUES ('MUNICÍPIO DE TESTE', '2026', 12000);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (1, 'PREFEITURA', 1, 1);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (2, 'CÂMARA', 2, 2);
INSERT INTO DESFOR (CODIF, NOME, CODTIP, INSMF, INEST, INSCIM, CEPCI, CEP, UF)
  VALUES (1, 'POSTO; BOA VIAGEM', '01', '91.827.364/0001-03', '001.234.567', '12.345', 'SÃO JOÃO', '35000-000', 'MG');
INSERT INTO DESFOR (CODIF, NOME, CODTIP, INSMF, INEST, INSCIM, CEPCI, CEP, UF)
  VALUES (3, 'SEM ENDEREÇO', NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, ORGAO, UNIDADE) VALUES (1, 1, 'N', '02', '04');
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, ORGAO, UNIDADE) VALUES (9, 2, 'N', '01', '01');
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, VADEM, CODIF, FICHA) VALUES (1, 1, '2026-01-05', 'OR', 5000.00, 1, 1);
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, VADEM, CODIF, FICHA) VALUES (12, 12, '2026-02-01', 'OR', 900.00, 3, 1);
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, VADEM, CODIF, FICHA) VALUES (9, 9, '2026-02-01', 'OR', 90.00, 1, 9);
INSERT INTO DESLIQ (PKEMP, NUMSUB, DATAE, VADEM, DESCO) VALUES (1, 23, '2026-02-10', 1000.00, 0.00);
INSERT INTO DESLIQ (PKEMP, NUMSUB, DATAE, VADEM, DESCO) VALUES (12, 3, '2026-02-20', 900.00, 10.00);
INSERT INTO DESLIQ (PKEMP, NUMSUB, DATAE, VADEM, DESCO) VALUES (1, 1, '2026-01-20', 100.00, 0.00);
INSERT INTO DESLIQ (PKEMP, NUMSUB, DATAE, VADEM, DESCO) VALUES (9, 1, '2026-02-20', 90.00, 0.00);
INSERT INTO NOTA (PKEMP, NUMSUB, NOTA, SERIE, NFE_CHAVE_ACESSO, NFE_AUTORIZACAO, DTLAN, DTVENC, VALOR)
  VALUES (1, 23, '5', '1', '31260291827364000103550010000000051000000050', '1234', '2026-02-09', '2026-03-09', 950.00);
INSERT INTO NOTA (PKEMP, NUMSUB, NOTA, SERIE, NFE_CHAVE_ACESSO, NFE_AUTORIZACAO, DTLAN, DTVENC, VALOR)
  VALUES (12, 3, '5', NULL, NULL, NULL, '2026-02-19', NULL, 950.00);
INSERT INTO NOTA (PKEMP, NUMSUB, NOTA, SERIE, NFE_CHAVE_ACESSO, NFE_AUTORIZACAO, DTLAN, DTVENC, VALOR)
  VALUES (1, 23, '000123456', 'A', '', NULL, '2026-02-19', NULL, 950.00);
INSERT INTO NOTA (PKEMP, NUMSUB, NOTA, SERIE, NFE_CHAVE_ACESSO, NFE_AUTORIZACAO, DTLAN, DTVENC, VALOR)
  VALUES (1, 99, '7', '1', NULL, NULL, '2026-02-15', NULL, 10.00);
INSERT INTO NOTA (PKEMP, NUMSUB, NOTA, SERIE, NFE_CHAVE_ACESSO, NFE_AUTORIZACAO, DTLAN, DTVENC, VALOR)
  VALUES (1, 1, '4', '1', NULL, NULL, '2026-01-19', NULL, 100.00);
INSERT INTO NOTA (PKEMP, NUMSUB, NOTA, SERIE, NFE_CHAVE_ACESSO, NFE_AUTORIZACAO, DTLAN, DTVENC, VALOR)
  VALUES (9, 1, '8', '1', NULL, NULL, '2026-02-19', NULL, 90.00);

INSERT INTO VEICULO_MARCA (CODIGO_MAR, DESCRICAO_MAR) VALUES (1, 'MERCEDES; BENZ');
INSERT INTO VEICULO_MARCA (CODIGO_MAR, DESCRICAO_MAR) VALUES (2, 'VOLVO');
INSERT INTO DESTINO (COD, EMPRESA) VALUES (1, 1);
INSERT INTO DESTINO (COD, EMPRESA) VALUES (2, 2);
INSERT INTO VEICULO (PLACA, CODIGO_TIPO_VEI, CODIGO_MARCA_VEI, MODELO, ANO, CHASSI, RENAVAM, DESTINO, HORIMETRO, KMINICIAL, TPBAIXA, NOTAEXPBAIXA, DTBAIXA, BAIXADO)
  VALUES ('ABC1D23', 1, 1, 'ÔNIBUS ESCOLAR', '2020', '9BM384067LB123456', '01234567890', 1, 'N', 10000, NULL, NULL, NULL, 'N');
INSERT INTO VEICULO (PLACA, CODIGO_TIPO_VEI, CODIGO_MARCA_VEI, MODELO, ANO, CHASSI, RENAVAM, DESTINO, HORIMETRO, KMINICIAL, TPBAIXA, NOTAEXPBAIXA, DTBAIXA, BAIXADO)
  VALUES ('TRT0001', 7, 2, 'TRATOR', '2018', '123456789012345678901234', NULL, 1, 'S', 500, '5', 'LEILÃO; LOTE 3', '2026-02-20', 'S');
INSERT INTO VEICULO (PLACA, CODIGO_TIPO_VEI, CODIGO_MARCA_VEI, MODELO, ANO, CHASSI, RENAVAM, DESTINO, HORIMETRO, KMINICIAL, TPBAIXA, NOTAEXPBAIXA, DTBAIXA, BAIXADO)
  VALUES ('XYZ9Z99', 3, 9, 'AMBULÂNCIA', '2022', NULL, NULL, 1, 'N', 0, NULL, NULL, NULL, 'N');
INSERT INTO VEICULO (PLACA, CODIGO_TIPO_VEI, CODIGO_MARCA_VEI, MODELO, ANO, CHASSI, RENAVAM, DESTINO, HORIMETRO, KMINICIAL, TPBAIXA, NOTAEXPBAIXA, DTBAIXA, BAIXADO)
  VALUES ('OUT0002', 1, 2, 'CARRO', '2021', 'X', 'Y', 2, 'N', 0, NULL, NULL, NULL, 'N');
INSERT INTO CENTROCUSTO (CODCCUSTO, ORGAO, UNIDADE, EMPRESA, PLACA) VALUES (10, '02', '04', 1, 'ABC1D23');
INSERT INTO CENTROCUSTO (CODCCUSTO, ORGAO, UNIDADE, EMPRESA, PLACA) VALUES (11, '02', '05', 1, 'TRT0001');
INSERT INTO CENTROCUSTO (CODCCUSTO, ORGAO, UNIDADE, EMPRESA, PLACA) VALUES (20, '01', '01', 2, 'OUT0002');
INSERT INTO CENTROCUSTO (CODCCUSTO, ORGAO, UNIDADE, EMPRESA, PLACA) VALUES (12, '01', '02', 2, NULL);
INSERT INTO CADEST (CADPRO, DISC1, TIPOPRO, TIPOCOMB) VALUES ('DIESEL', 'ÓLEO DIESEL S10', 'C', 'D');
INSERT INTO CADEST (CADPRO, DISC1, TIPOPRO, TIPOCOMB) VALUES ('PNEU', 'PNEU 275/80', 'P', NULL);
INSERT INTO CADEST (CADPRO, DISC1, TIPOPRO, TIPOCOMB) VALUES ('OLEO', 'LUBRIFICANTE', 'L', NULL);
INSERT INTO REQUI (REQUI, NEMPG_REQUI, PKEMP_REQUI, DTPAG) VALUES (100, 1, 1, '2026-02-05');
INSERT INTO REQUI (REQUI, NEMPG_REQUI, PKEMP_REQUI, DTPAG) VALUES (101, 1, 1, '2026-02-18');
INSERT INTO REQUI (REQUI, NEMPG_REQUI, PKEMP_REQUI, DTPAG) VALUES (102, 1, 1, '2026-01-20');
INSERT INTO REQUI (REQUI, NEMPG_REQUI, PKEMP_REQUI, DTPAG) VALUES (103, 1, 1, '2026-02-10');
INSERT INTO ICADREQ (REQUI, CADPRO, PLACA, CODCCUSTO, QUAN2, VATO2, KM) VALUES (100, 'DIESEL', 'ABC1D23', 10, 100.5, 602.50, 10100);
INSERT INTO ICADREQ (REQUI, CADPRO, PLACA, CODCCUSTO, QUAN2, VATO2, KM) VALUES (101, 'DIESEL', 'ABC1D23', 10, 50, 300.00, 10350);
INSERT INTO ICADREQ (REQUI, CADPRO, PLACA, CODCCUSTO, QUAN2, VATO2, KM) VALUES (101, 'PNEU', 'ABC1D23', 10, 2, 1800.00, 10350);
INSERT INTO ICADREQ (REQUI, CADPRO, PLACA, CODCCUSTO, QUAN2, VATO2, KM) VALUES (100, 'OLEO', 'TRT0001', 11, 20, 400.00, 120);
INSERT INTO ICADREQ (REQUI, CADPRO, PLACA, CODCCUSTO, QUAN2, VATO2, KM) VALUES (102, 'DIESEL', 'ABC1D23', 10, 10, 60.00, 9000);
INSERT INTO ICADREQ (REQUI, CADPRO, PLACA, CODCCUSTO, QUAN2, VATO2, KM) VALUES (103, 'DIESEL', 'ABC1D23', 12, 5, 30.00, 10400);
INSERT INTO PORTARIA (PLACA, SAIDA, ENTRADA, ESCOLA, LOCAL) VALUES ('ABC1D23', '2026-02-03', '2026-02-03', 'ESCOLA RURAL', 'CÓRREGO FUNDO');
INSERT INTO PORTARIA (PLACA, SAIDA, ENTRADA, ESCOLA, LOCAL) VALUES ('ABC1D23', '2026-01-31', '2026-02-01', 'ESCOLA CENTRAL', 'SEDE');
INSERT INTO PORTARIA (PLACA, SAIDA, ENTRADA, ESCOLA, LOCAL) VALUES ('ABC1D23', '2026-01-10', '2026-01-10', 'ESCOLA X', 'LOCAL X');
INSERT INTO PORTARIA (PLACA, SAIDA, ENTRADA, ESCOLA, LOCAL) VALUES ('XYZ9Z99', '2026-02-12', '2026-02-12', 'POSTO DE SAÚDE', 'SEDE');
INSERT INTO PORTARIA (PLACA, SAIDA, ENTRADA, ESCOLA, LOCAL) VALUES ('OUT0002', '2026-02-12', '2026-02-12', 'CÂMARA', 'SEDE');
INSERT INTO PORTARIA (PLACA, SAIDA, ENTRADA, ESCOLA, LOCAL) VALUES ('ABC1D23', '2026-03-04', '2026-03-04', 'ESCOLA RURAL', 'CÓRREGO FUNDO');
)");

// This is the seed's NFE_CHAVE_ACESSO of invoice 5 of liquidation 1/23, expected unchanged in its
// NTF record 10.
const QString kKey = QStringLiteral("31260291827364000103550010000000051000000050");
// This value is expected in the key field of 12/3/5, which has no key in the seed. Invoice
// 1/23/000123456 instead gets blanks and a log entry.
const QString kMunicipalPlaceholder =
    QStringLiteral("123456789012345678901234567890123456789012345678901234567890");
// This is DESFOR 1 as the NTF supplier block. CNPJ, state and municipal registrations lose their
// punctuation, and the ';' in the name becomes ',' so it stays one field. CEP '35000-000' becomes
// 35000000, and town and state are kept as stored.
const QString kPosto = QStringLiteral("2;91827364000103;POSTO, BOA VIAGEM;001234567;12345;SÃO JOÃO;35000000;MG;");
// Resolution text shared by every supplier-field log entry.
const QString kSupplierResolution = QStringLiteral("INFORMAR EM: MÓDULO CONTAS - CADASTRO AUXILIARES - FORNECEDORES.");

} // namespace

// Two generators share one seed: 5.31 produces NTF and 5.32 produces CVC. The slots differ only in
// code and month.
class MonthlyInvoicesVehiclesTest : public QObject {
    Q_OBJECT

    test::TestInstallation m_installation;

private slots:
    // Built once before the other slots, so every slot reads the same seeded database.
    void initTestCase()
    {
        SICOM_NO_THROW(m_installation = test::TestInstallation::Create(QStringLiteral("monthly-invoices-vehicles"), kSeed));
    }

    void invoices()
    {
        // Defaults apply: entity 1 and February, as the 10022026 liquidation date in record 12
        // shows.
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.31")});
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
        // Each invoice gives a record 10 followed by its record 12. The code joins the commitment
        // key, liquidation number and invoice number, keeping leading zeros, so the two invoices
        // "5" become 1/23/5 and 12/3/5. Amounts are in cents with no separator: 950.00 is 95000
        // and liquidation 12/3's discount of 10.00 is 1000. Record 12 of 1/23/5 traces as organ 02
        // and unit 004 of fiche 1, commitment date 05012026, commitment 1, liquidation date
        // 10022026 and liquidation 23.
        QCOMPARE(files.lines(QStringLiteral("NTF")),
                 QStringList({
                     // electronic: its key, no municipal key; the total capped at the net value
                     "10;1/23/5;01;5;1;" + kPosto + "1;" + kKey + "; ;1234;09022026;09032026;95000;000;95000;",
                     "12;1/23/5;02004;05012026;1;10022026;23;",
                     "10;1/23/000123456;01;000123456;A;" + kPosto + "2; ; ; ;19022026; ;95000;000;95000;",
                     "12;1/23/000123456;02004;05012026;1;10022026;23;",
                     // (12, 3) is told apart from (1, 23); no key: the municipal placeholder
                     "10;12/3/5;01;5; ; ; ;SEM ENDEREÇO; ; ; ; ; ;2; ;" + kMunicipalPlaceholder
                         + "; ;19022026; ;90000;1000;95000;",
                     "12;12/3/5;02004;01022026;12;20022026;3;",
                 }));
        // Invoice 7 is left out with an entry because liquidation 1/99 does not exist. Invoices 4
        // and 8 leave no entry. Invoice 12/3/5 adds one entry for its series and one for each of
        // the town, CEP and state that DESFOR 3 leaves empty.
        QCOMPARE(files.logOf(QStringLiteral("NTF")),
                 QStringList({
                     "LIQUIDAÇÃO DA NOTA FISCAL 7 DO EMPENHO 1 | NÃO ENCONTRADA. | INFORMAR EM: MÓDULO CONTAS - "
                     "LIQUIDAÇÃO DO EMPENHO 1/OR",
                     "CHAVE DE ACESSO MUNICIPAL | NÃO INFORMADO. | INFORMAR EM: MÓDULO CONTAS - LIQUIDAÇÃO DO EMPENHO 1/OR",
                     "SERIE DA NOTA FISCAL | NÃO INFORMADO. | INFORMAR EM: MÓDULO CONTAS - LIQUIDAÇÃO DO EMPENHO 12/OR",
                     "NOME DA CIDADE DO FORNEC: 3 - SEM ENDEREÇO | NÃO INFORMADO. | " + kSupplierResolution,
                     "CEP FORNCEDOR: 3 - SEM ENDEREÇO | NÃO INFORMADO. | " + kSupplierResolution,
                     "UF FORNCEDOR: 3 - SEM ENDEREÇO | NÃO INFORMADO. | " + kSupplierResolution,
                 }));
        // Only 5.31 runs, so the six entries of files.log are the six NTF entries above, in the
        // same order.
        QList<int> lines;
        for (const LogEntry &e : files.log)
            lines << e.line;
        QCOMPARE(lines, QList<int>({3, 3, 5, 5, 5, 5}));
    }

    // The entity's vehicles only; requisitions of its cost centres; trips and the
    // write-off once per vehicle, with or without requisitions.
    void vehicles()
    {
        // Runs 5.32 alone for entity 1 in February. In the expected lines the tractor's
        // 24-character CHASSI leaves the chassi column blank, and its first 20 characters appear
        // in the last-but-one field.
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.32")});
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
        // Traces: the bus's diesel record 20 adds requisitions 100 and 101, so 100.5 + 50 gives
        // 150,5 with a comma and 602.50 + 300.00 gives 90250, with the odometer running from 10100
        // to 10350. The tyre gets its own record 20. Requisition 102 (January) and 103 (cost
        // centre 12 of entity 2) add nothing. The trip out on 31 January and back on 1 February
        // counts in February and comes before the 3 February one. XYZ9Z99 has no cost centre, so
        // its organ-unit field is blank.
        QCOMPARE(files.lines(QStringLiteral("CVC")),
                 QStringList({
                     "10;1;02004;ABC1D23;03;99;ÔNIBUS ESCOLAR;MERCEDES, BENZ;ÔNIBUS ESCOLAR;2020;ABC1D23;"
                     "9BM384067LB123456;01234567890; ;01;",
                     "20;1;02004;ABC1D23;2;02004;1;05012026;01;10100;10350;04;150,5;90250;ÓLEO DIESEL S10;1;",
                     "20;1;02004;ABC1D23;2;02004;1;05012026;01;10350;10350;08;2;180000;PNEU 275/80;1;",
                     "30;1;02004;ABC1D23;ESCOLA CENTRAL;SEDE;1;1;07;",
                     "30;1;02004;ABC1D23;ESCOLA RURAL;CÓRREGO FUNDO;1;1;07;",
                     "10;1;02005;TRT0001;04;10;TRATOR;VOLVO;TRATOR;2018;TRT0001; ; ;12345678901234567890;01;",
                     "20;1;02005;TRT0001;2;02004;1;05012026;02;120;120;06;20;40000;LUBRIFICANTE;1;",
                     "40;1;02005;TRT0001;04;LEILÃO, LOTE 3;",
                     "10;1; ;XYZ9Z99;02;02;AMBULÂNCIA; ;AMBULÂNCIA;2022;XYZ9Z99; ; ; ;01;",
                     "30;1; ;XYZ9Z99;POSTO DE SAÚDE;SEDE;1;1;07;",
                 }));
        // Only the unregistered brand is logged. XYZ9Z99's missing cost centre leaves blank fields
        // with no entry.
        QCOMPARE(files.logOf(QStringLiteral("CVC")),
                 QStringList({"MARCA DO VEÍCULO: XYZ9Z99 | NÃO ENCONTRADA. | INFORMAR NO CADASTRO DE VEÍCULOS."}));
        // The run's organ code is CODAUDESP 1 without padding, the same "1" the CVC records carry
        // in their second field.
        QCOMPARE(files.context.OrganCode, QStringLiteral("1"));
    }

    // A trip in a month without requisitions follows its vehicle's record 10, and the
    // end-of-run check takes it as belonging there.
    void tripsWithoutRequisitions()
    {
        // March has only the bus trip of 4 March and no requisition in the month.
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.32")}, QStringLiteral("1"),
                                            QStringLiteral("03"));
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
        // Every vehicle of entity 1 still gets its record 10. The tractor was written off in
        // February, so it gets no record 40 here. XYZ9Z99 has no March trip, so it gets only its
        // record 10.
        QCOMPARE(files.lines(QStringLiteral("CVC")),
                 QStringList({
                     "10;1;02004;ABC1D23;03;99;ÔNIBUS ESCOLAR;MERCEDES, BENZ;ÔNIBUS ESCOLAR;2020;ABC1D23;"
                     "9BM384067LB123456;01234567890; ;01;",
                     "30;1;02004;ABC1D23;ESCOLA RURAL;CÓRREGO FUNDO;1;1;07;",
                     "10;1;02005;TRT0001;04;10;TRATOR;VOLVO;TRATOR;2018;TRT0001; ; ;12345678901234567890;01;",
                     "10;1; ;XYZ9Z99;02;02;AMBULÂNCIA; ;AMBULÂNCIA;2022;XYZ9Z99; ; ; ;01;",
                 }));
        // The missing brand is logged again in every month the vehicle is listed.
        QCOMPARE(files.logOf(QStringLiteral("CVC")),
                 QStringList({"MARCA DO VEÍCULO: XYZ9Z99 | NÃO ENCONTRADA. | INFORMAR NO CADASTRO DE VEÍCULOS."}));
    }

    // January's initial odometer is the vehicle's initial mileage.
    void vehiclesInJanuary()
    {
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.32")}, QStringLiteral("1"),
                                            QStringLiteral("01"));
        // mid(1, 3) skips the bus's record 10. Record 20 starts at KMINICIAL 10000 and ends at
        // requisition 102's KM 9000, which is kept even though it is lower. In February the start
        // was requisition 100's 10100. Both January trips appear, including the one that returns
        // on 1 February, so that trip is sent in January and in February.
        QCOMPARE(files.lines(QStringLiteral("CVC")).mid(1, 3),
                 QStringList({
                     "20;1;02004;ABC1D23;2;02004;1;05012026;01;10000;9000;04;10;6000;ÓLEO DIESEL S10;1;",
                     "30;1;02004;ABC1D23;ESCOLA X;LOCAL X;1;1;07;",
                     "30;1;02004;ABC1D23;ESCOLA CENTRAL;SEDE;1;1;07;",
                 }));
    }
};

// Runs the slots with a QCoreApplication, since no GUI is needed.
QTEST_GUILESS_MAIN(MonthlyInvoicesVehiclesTest)
#include "test_monthly_invoices_vehicles.moc"
