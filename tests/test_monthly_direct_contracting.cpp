// DISPENSA.CSV (waived and unenforceable processes), line by line.
#include "support/Expect.h"
#include "support/GeneratorHarness.h"

#include <QtTest>

using namespace sicom;

namespace {

// February 2026 of entity 1 (organ 2):
// - D001: waiver reserving 8000.01 on its first item; two items on two budget
//   accounts, each won by another supplier (a losing quotation too); the second
//   item without price;
// - D002: waiver reserving exactly 8000.00, D005: unenforceable reserving exactly
//   15000.00 (both under their limits);
// - D003: unenforceable reserving 15000.01, its first item charged to a cost centre
//   of entity 2, a signer without CPF, no opening date, no supplier;
// - D004: waiver without reserved amount on its first item;
// - D006 of entity 2.
const QString kSeed = QStringLiteral(R"(
INSERT INTO CADCLI (CLNT1, MEXER, HABITANTES, EST) VALUES ('MUNICÍPIO DE TESTE', '2026', 12000, 'MG');
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP, ENDERECO, BAIRRO, CEP, FONE, EMAIL_EMPRESA)
  VALUES (1, 'PREFEITURA', 1, 2, 'RUA A, 10', 'CENTRO', '35500-000', '(37)3222-1000', 'pref@teste.mg.gov.br');
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (2, 'CÂMARA', 2, 5);
INSERT INTO CENTROCUSTO (CODCCUSTO, ORGAO, UNIDADE, EMPRESA) VALUES (1, '02', '01', 1);
INSERT INTO CENTROCUSTO (CODCCUSTO, ORGAO, UNIDADE, EMPRESA) VALUES (2, '05', '01', 2);
INSERT INTO FONCODIGO (FONCODIGO, FONCODIGOTCE, FONCODIGODESC, TIPO) VALUES ('0100', '100', 'ORDINÁRIOS', 'P');
INSERT INTO TABCATEC (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, COD_TCE, NOME) VALUES ('3', '3', '90', '30', '00', '33903000', 'MATERIAL');
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, FONCODIGO)
  VALUES (1, 1, 'N', '02', '01', '04', '122', '0002', '2002', '3', '3', '90', '30', '00', '0100');
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, FONCODIGO)
  VALUES (2, 1, 'N', '03', '01', '04', '122', '0002', '2002', '3', '3', '90', '30', '00', '0100');
INSERT INTO CADEST (CADPRO, DISC1, UNID1) VALUES ('P1', 'CIMENTO', 'SC');
INSERT INTO CADEST (CADPRO, DISC1, UNID1) VALUES ('P2', 'AREIA', 'M3');
INSERT INTO DESFOR (CODIF, NOME, CODTIP, INSMF, INEST, UF) VALUES (1, 'EMPRESA X LTDA', '01', '11.222.333/0001-81', '123456', 'MG');
INSERT INTO DESFOR (CODIF, NOME, CODTIP, INSMF) VALUES (2, 'JOSÉ', '02', '123.456.789-09');
INSERT INTO DESFORCRC (CODIF, CODCRC, DOCNUMCRC, DATAEMICRC, DATAFIM) VALUES (1, 10, 'INSS-1', '2026-01-05', '2026-07-05');
INSERT INTO DESFORCRC (CODIF, CODCRC, DOCNUMCRC, DATAEMICRC, DATAFIM) VALUES (1, 11, 'FGTS-1', '2026-01-06', '2026-02-06');
INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, PROCESSO, MODLIC, REGISTROPRECO, DATAE, DTENV, OBRA, DISCR, DTPUB, TIPOPUBL,
                    PARECERRESP, PARECERRESPTPDOC, PARECERRESPDOC)
  VALUES ('D001', 1, 2026, '15', 'DIS1', 'N', '2026-02-03', '2026-02-04', 'N', 'MATERIAL DE CONSTRUÇÃO', '2026-02-05',
          'DIÁRIO OFICIAL', 'ANA PARECERISTA', 'C', '123.456.789-09');
INSERT INTO CADPROLIC (NUMLIC, ITEM, CADPRO, VAMED1, QUAN1, CODCCUSTO, FICHA) VALUES ('D001', 1, 'P1', 30.5, 100, 1, 1);
INSERT INTO CADPROLIC (NUMLIC, ITEM, CADPRO, VAMED1, QUAN1, CODCCUSTO, FICHA) VALUES ('D001', 2, 'P2', NULL, 50, 1, 2);
INSERT INTO CADPRO_FICHA_PREVISTA (NUMLIC, FICHA, VALOR) VALUES ('D001', 1, 8000.01);
INSERT INTO CADPRO_FICHA_PREVISTA (NUMLIC, FICHA, VALOR) VALUES ('D001', 2, 300);
INSERT INTO PROLIC (NUMLIC, CODIF, STATUS, CODCRC_FGTS, CODCRC_INSS) VALUES ('D001', 1, 'A', 11, 10);
INSERT INTO PROLIC (NUMLIC, CODIF, STATUS) VALUES ('D001', 2, 'A');
INSERT INTO CADPRO (NUMLIC, CODIF, ITEM, CADPRO, SUBEM, VAUN1, QUAN1) VALUES ('D001', 1, 1, 'P1', 1, 30, 100);
INSERT INTO CADPRO (NUMLIC, CODIF, ITEM, CADPRO, SUBEM, VAUN1, QUAN1) VALUES ('D001', 2, 2, 'P2', 1, 40, 50);
INSERT INTO CADPRO (NUMLIC, CODIF, ITEM, CADPRO, SUBEM, VAUN1, QUAN1) VALUES ('D001', 2, 1, 'P1', 0, 31, 100);
INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, PROCESSO, MODLIC, REGISTROPRECO, DATAE, DTENV, DISCR)
  VALUES ('D002', 1, 2026, '17', 'DIS2', 'N', '2026-02-06', '2026-02-06', 'NO LIMITE');
INSERT INTO CADPROLIC (NUMLIC, ITEM, CADPRO, VAMED1, CODCCUSTO, FICHA) VALUES ('D002', 1, 'P1', 1, 1, 1);
INSERT INTO CADPRO_FICHA_PREVISTA (NUMLIC, FICHA, VALOR) VALUES ('D002', 1, 8000.00);
INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, PROCESSO, MODLIC, REGISTROPRECO, DATAE, OBRA, DISCR, DTPUB, TIPOPUBL,
                    PARECERRESP, PARECERRESPTPDOC, PARECERRESPDOC)
  VALUES ('D003', 1, 2026, '16', 'INE1', 'N', '2026-02-10', 'S', 'SERVIÇO TÉCNICO', '2026-02-05', 'DIÁRIO OFICIAL',
          'CARLOS', 'R', '999');
INSERT INTO CADPROLIC (NUMLIC, ITEM, LOTELIC, CADPRO, VAMED1, QUAN1, CODCCUSTO, FICHA) VALUES ('D003', 1, 1, 'P1', 10, 1, 2, 1);
INSERT INTO CADPRO_FICHA_PREVISTA (NUMLIC, FICHA, VALOR) VALUES ('D003', 1, 15000.01);
INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, PROCESSO, MODLIC, REGISTROPRECO, DATAE, DISCR)
  VALUES ('D004', 1, 2026, '18', 'DIS1', 'N', '2026-02-11', 'SEM RESERVA');
INSERT INTO CADPROLIC (NUMLIC, ITEM, CADPRO, VAMED1, CODCCUSTO, FICHA) VALUES ('D004', 1, 'P1', 1, 1, 1);
INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, PROCESSO, MODLIC, REGISTROPRECO, DATAE, DISCR)
  VALUES ('D005', 1, 2026, '19', 'INE2', 'N', '2026-02-12', 'NO LIMITE');
INSERT INTO CADPROLIC (NUMLIC, ITEM, CADPRO, VAMED1, CODCCUSTO, FICHA) VALUES ('D005', 1, 'P1', 1, 1, 1);
INSERT INTO CADPRO_FICHA_PREVISTA (NUMLIC, FICHA, VALOR) VALUES ('D005', 1, 15000.00);
INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, PROCESSO, MODLIC, REGISTROPRECO, DATAE, DISCR)
  VALUES ('D006', 2, 2026, '1', 'DIS1', 'N', '2026-02-12', 'CÂMARA');
INSERT INTO CADPROLIC (NUMLIC, ITEM, CADPRO, VAMED1, CODCCUSTO, FICHA) VALUES ('D006', 1, 'P1', 1, 2, 1);
INSERT INTO CADPRO_FICHA_PREVISTA (NUMLIC, FICHA, VALOR) VALUES ('D006', 1, 90000);
)");

// Middle and tail of the maintenance entries. Each expected entry is the field name, this text,
// then the process number, e.g. "VALOR UNITÁRIO DO ÍTEM" + kMaintenance + "D001".
const QString kMaintenance = QStringLiteral(" | NÃO INFORMADO. | VERIFICAR EM: MÓDULO COMPRAS - LICITAÇÃO - MANUTENÇÃO. LICITAÇÃO Nro: ");

} // namespace

// Both slots run option "5.16" over the shared installation and read DISPENSA; neither edits the
// seed.
class MonthlyDirectContractingTest : public QObject {
    Q_OBJECT

    test::TestInstallation m_installation;

private slots:
    // Builds the seeded database once for both slots.
    void initTestCase()
    {
        SICOM_NO_THROW(m_installation =
                           test::TestInstallation::Create(QStringLiteral("monthly-direct-contracting"), kSeed));
    }

    // Processes above their limits, each with its signer, items, allocations (organ
    // "02" formatted) and each supplier with the items it won only; certificate
    // dates DDMMYYYY. A first item charged to another entity's cost centre keeps
    // the process's detail records.
    void processesAboveTheirLimits()
    {
        // With no entity or month given, the run covers entity 1 in February 2026, the month of
        // every seeded process.
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.16")});
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
        // Only D001 and D003 appear. D002 and D005 reserve exactly their limits of 8000.00 and
        // 15000.00, D004 reserves nothing and D006 belongs to entity 2. Reserved amounts, prices
        // and quantities carry four decimals without separator: 8000.01 → 80000100, 300 → 3000000,
        // price 30.5 → 305000, quantity 100 → 1000000. Each supplier's record 14 lists only its
        // items with SUBEM 1, so JOSÉ's losing quotation of 31 on item 1 is left out. Missing
        // certificate dates become eight spaces. D003 takes organ 05 from cost centre 2, yet its
        // allocation record starts with organ 02 of fiche 1.
        QCOMPARE(files.lines(QStringLiteral("DISPENSA")),
                 QStringList({
                     "10;02;02000;2026;15;1;04022026;2;MATERIAL DE CONSTRUÇÃO;Conforme Lei 8.666/93, art. 24;"
                     "Mais indicado, nas referências;05022026;DIÁRIO OFICIAL;",
                     "11;02;02000;2026;15;1;7;12345678909;ANA PARECERISTA;RUA A, 10;CENTRO;01338;MG;35500000;3732221000;"
                     "pref@teste.mg.gov.br;",
                     "12;02;02000;2026;15;1; ;1;CIMENTO;305000;",
                     "12;02;02000;2026;15;1; ;2;AREIA; ;",
                     "13;02;02001;2026;15;1;02;02000;04;122;0002;2002;    ;339030;100;80000100;",
                     "13;02;03001;2026;15;1;02;02000;04;122;0002;2002;    ;339030;100;3000000;",
                     "14;02;02000;2026;15;1;2;11222333000181;EMPRESA X LTDA;123456;MG;INSS-1;05012026;05072026;FGTS-1;"
                     "06012026;06022026; ;        ;        ; ;1;1000000;300000;",
                     "14;02;02000;2026;15;1;1;12345678909;JOSÉ; ; ; ; ; ; ; ; ; ;        ;        ; ;2;500000;400000;",
                     "10;05;05000;2026;16;2; ;1;SERVIÇO TÉCNICO;Conforme Lei 8.666/93, art. 25;"
                     "Mais indicado, nas referências;05022026;DIÁRIO OFICIAL;",
                     "11;05;05000;2026;16;2;7; ;CARLOS;RUA A, 10;CENTRO;01338;MG;35500000;3732221000;pref@teste.mg.gov.br;",
                     "12;05;05000;2026;16;2; ;1;CIMENTO;100000;",
                     "13;02;02001;2026;16;2;05;05000;04;122;0002;2002;    ;339030;100;150000100;",
                 }));
    }

    // A process that cannot be measured against its limit, one charged to
    // another entity's cost centre and one without winning supplier are reported.
    void validationEntries()
    {
        // A run of its own, so the log does not depend on slot order.
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.16")});
        // Entries follow the processes in order. First comes D001, whose item 2 has no unit price.
        // Then come four for D003: no opening date, cost centre 2 of entity 2, an opinion signer
        // with document '999' of type 'R', and no supplier. Last comes D004, whose missing
        // reserved amount keeps it out of the file. D002 and D005 at their limits, and D006 of
        // entity 2, raise nothing.
        QCOMPARE(files.logOf(QStringLiteral("DISPENSA")),
                 QStringList({
                     "VALOR UNITÁRIO DO ÍTEM" + kMaintenance + "D001",
                     "DATA DA ABERTURA DOS ENVELOPES DA LICITAÇÃO" + kMaintenance + "D003",
                     "CENTRO DE CUSTO DO ÍTEM 1 DA LICITAÇÃO | PERTENCE A OUTRA ENTIDADE. | VERIFICAR EM: MÓDULO COMPRAS - "
                     "LICITAÇÃO - MANUTENÇÃO. LICITAÇÃO Nro: D003",
                     "CPF DO RESPONSÁVEL DO PARECER DA LICITAÇÃO | NÃO INFORMADO. | VERIFICAR EM: MÓDULO COMPRAS - "
                     "LICITAÇÃO. LICITAÇÃO Nro: D003",
                     "FORNECEDOR VENCEDOR DA LICITAÇÃO" + kMaintenance + "D003",
                     "VALOR RESERVADO NA DOTAÇÃO DO ÍTEM 1 (LICITAÇÃO NÃO ENVIADA)" + kMaintenance + "D004",
                 }));
    }
};

// QTEST_GUILESS_MAIN supplies main() and runs the slots; the .moc include provides the meta-object
// code for the class declared here.
QTEST_GUILESS_MAIN(MonthlyDirectContractingTest)
#include "test_monthly_direct_contracting.moc"
