// REGADESAO.CSV (price-registration adhesions), line by line.
#include "generator/monthly/ProcurementFields.h"
#include "support/Expect.h"
#include "support/GeneratorHarness.h"

#include <QtTest>

using namespace sicom;

namespace {

// February 2026 of entity 1:
// - process R001/2026: a committee, three items; item 1 won by a company and a
//   person, item 2 (without price) by a supplier whose CNPJ is invalid; a losing
//   quotation on item 2; item 3 without winner;
// - process R003/2026: competition without committee, items nor first item (no
//   cost centre, so no organ, unit or address);
// - process R002/2026 of entity 2, and R004/2026 of January.
const QString kSeed = QStringLiteral(R"(
INSERT INTO CADCLI (CLNT1, MEXER, HABITANTES) VALUES ('MUNICÍPIO DE TESTE', '2026', 12000);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP, ENDERECO, BAIRRO, CEP, FONE, EMAIL_EMPRESA)
  VALUES (1, 'PREFEITURA', 1, 7, ' RUA A, 10 ', 'CENTRO', '35500-000', '(37)3222-1000', 'pref@teste.mg.gov.br');
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (2, 'CÂMARA', 2, 3);
INSERT INTO CENTROCUSTO (CODCCUSTO, ORGAO, UNIDADE, PODER, EMPRESA) VALUES (1, '02', '01', '10', 1);
INSERT INTO CENTROCUSTO (CODCCUSTO, ORGAO, UNIDADE, PODER, EMPRESA) VALUES (2, '01', '01', '20', 2);
INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, NUMERO, MODLIC, REGISTROPRECO, DATAE, DTENV, DISCR10, DTPUB, DISCR)
  VALUES ('R001/2026', 1, 2026, '5', 'PP01', 'S', '2026-02-10', '2026-02-12', '31/12/2026', '2026-02-11',
          'MATERIAL; DE ESCRITÓRIO');
INSERT INTO CADPROLIC (NUMLIC, ITEM, CADPRO, CODCCUSTO) VALUES ('R001/2026', 1, 'P1', 1);
INSERT INTO COMISSAO (CODCOMISS, TIPO, PORTARIA) VALUES (1, 'P', '12/2026');
INSERT INTO LICITCOMISS (NUMLIC, CODCOMISS) VALUES ('R001/2026', 1);
INSERT INTO MEMBROS (CODCOMISS, CODIGO, CPF, NOME) VALUES (1, 1, '111.444.777-35', 'PEDRO ALVES');
INSERT INTO CADEST (CADPRO, DISC1, UNID1) VALUES ('P1', 'CANETA AZUL', 'UN');
INSERT INTO CADEST (CADPRO, DISC1, UNID1) VALUES ('P2', 'PAPEL A4', 'RESMA');
INSERT INTO REGPRECO (NUMLIC, CADPRO, ITEM, DTPRAZO, VAUN1, QUAN1) VALUES ('R001/2026', 'P1', 1, '2026-02-09', 2.5, 100);
INSERT INTO REGPRECO (NUMLIC, CADPRO, ITEM, DTPRAZO, VAUN1, QUAN1) VALUES ('R001/2026', 'P2', 2, '2026-02-09', NULL, 10);
INSERT INTO REGPRECO (NUMLIC, CADPRO, ITEM, DTPRAZO, VAUN1, QUAN1) VALUES ('R001/2026', 'P2', 3, '2026-02-09', 1.5, 5);
INSERT INTO DESFOR (CODIF, NOME, CODTIP, INSMF) VALUES (1, 'PAPELARIA BOA', '01', '11.222.333/0001-81');
INSERT INTO DESFOR (CODIF, NOME, CODTIP, INSMF) VALUES (2, 'JOSÉ', '02', '123.456.789-09');
INSERT INTO DESFOR (CODIF, NOME, CODTIP, INSMF) VALUES (3, 'LOJA X', '01', '12.345.678/0001-00');
INSERT INTO CADPRO (NUMLIC, CODIF, ITEM, CADPRO, SUBEM, VAUN1, QUAN1) VALUES ('R001/2026', 1, 1, 'P1', 1, 2.4, 100);
INSERT INTO CADPRO (NUMLIC, CODIF, ITEM, CADPRO, SUBEM, VAUN1, QUAN1) VALUES ('R001/2026', 2, 1, 'P1', 1, 2.45, 50);
INSERT INTO CADPRO (NUMLIC, CODIF, ITEM, CADPRO, SUBEM, VAUN1, QUAN1) VALUES ('R001/2026', 3, 2, 'P2', 1, 20, 10);
INSERT INTO CADPRO (NUMLIC, CODIF, ITEM, CADPRO, SUBEM, VAUN1, QUAN1) VALUES ('R001/2026', 1, 2, 'P2', 0, 21, 10);
INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, NUMERO, MODLIC, REGISTROPRECO, DATAE, DTENV, DISCR10, DTPUB, DISCR)
  VALUES ('R003/2026', 1, 2026, '6', 'CON1', 'S', '2026-02-20', '2026-02-21', '01/06/2026', '2026-02-20', 'OBRAS');
INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, NUMERO, MODLIC, REGISTROPRECO, DATAE, DTENV, DISCR10, DTPUB, DISCR)
  VALUES ('R002/2026', 2, 2026, '1', 'PP01', 'S', '2026-02-10', '2026-02-12', '31/12/2026', '2026-02-11', 'CÂMARA');
INSERT INTO CADPROLIC (NUMLIC, ITEM, CADPRO, CODCCUSTO) VALUES ('R002/2026', 1, 'P1', 2);
INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, NUMERO, MODLIC, REGISTROPRECO, DATAE)
  VALUES ('R004/2026', 1, 2026, '2', 'PP01', 'S', '2026-01-10');
)");

// Shared tail of log entries that send the user to the process maintenance screen; each entry
// appends the process number after it.
const QString kMaintenance = QStringLiteral(" | NÃO INFORMADO. | VERIFICAR EM: MÓDULO COMPRAS - LICITAÇÃO - MANUTENÇÃO. LICITAÇÃO Nro: ");

} // namespace

// The installation is created once in initTestCase and shared by the slots, so each slot runs the
// generator on the same seeded database.
class MonthlyAdhesionsTest : public QObject {
    Q_OBJECT

    test::TestInstallation m_installation;

private slots:
    // Creates the seeded database once; the slots below depend on it existing.
    void initTestCase()
    {
        SICOM_NO_THROW(m_installation = test::TestInstallation::Create(QStringLiteral("monthly-adhesions"), kSeed));
    }

    // Only the chosen entity's processes; each item is followed by its own winners.
    void processesItemsAndWinners()
    {
        // Runs the monthly generation with only 5.15 selected; the REGADESAO lines below come from
        // this run.
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.15")});
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
        // The first process's header (10) comes first, then each item (11) followed by its winners
        // (12), then the second process, which has no items. Entity 2's process and the one from
        // the month before are absent. Prices and quantities carry four implied decimals: VAUN1
        // 2.5 is 25000 and QUAN1 100 is 1000000. Item 2's missing price is a space, the winner
        // with the invalid document has a space as its type, and ';' in the description became
        // ','.
        QCOMPARE(files.lines(QStringLiteral("REGADESAO")),
                 QStringList({
                     "10;07;02010;5;10022026;COMISSÃO DE LICITAÇÃO CONFORME PORTARIA: '12/2026';2026;R001;2;5;12022026;"
                     "31122026;1;11022026;MATERIAL, DE ESCRITÓRIO;11144477735;PEDRO ALVES;RUA A, 10;CENTRO;01338;MG;"
                     "35500000;3732221000;pref@teste.mg.gov.br;2;",
                     "11;07;02010;5;10022026; ;1;09022026;CANETA AZUL;25000;1000000;UN;",
                     "12;07;02010;5;10022026; ;1;CANETA AZUL;24000;1000000;1000000;UN;PAPELARIA BOA;2;11222333000181;",
                     "12;07;02010;5;10022026; ;1;CANETA AZUL;24500;500000;500000;UN;JOSÉ;1;12345678909;",
                     "11;07;02010;5;10022026; ;2;09022026;PAPEL A4; ;100000;RESMA;",
                     "12;07;02010;5;10022026; ;2;PAPEL A4;200000;100000;100000;RESMA;LOJA X; ;12345678000100;",
                     "11;07;02010;5;10022026; ;3;09022026;PAPEL A4;15000;50000;RESMA;",
                     "10;00; ;6;20022026; ;2026;R003;1;6;21022026;01062026;1;20022026;OBRAS; ; ; ; ;01338;MG; ; ; ;2;",
                 }));
    }

    // An invalid winner document is an entry naming the process and the winner,
    // not a message box; a process without first item says it has no unit; a
    // process without items and an item without winner are said.
    void validationEntries()
    {
        // Runs the generation again, so this slot checks its own run's log.
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.15")});
        // Tail for R003/2026, which has no committee: the organ name and the responsible person's
        // CPF and name send the user to the committee screen.
        const QString committee =
            QStringLiteral(" | NÃO INFORMADO. | VERIFICAR EM: MÓDULO COMPRAS - LICITAÇÃO - CADASTRO DE COMISSÃO/PORTARIA. "
                           "LICITAÇÃO Nro: R003/2026");
        // Tail for R003/2026's entity address fields, which send the user to the entity
        // configuration screen.
        const QString entity = QStringLiteral(" | NÃO INFORMADO. | VERIFICAR EM: MÓDULO TCE MG - CONFIGURAÇÃO - ENTIDADE. "
                                              "LICITAÇÃO Nro: R003/2026");
        // Entries follow output order: R001/2026's item problems first (item 2's missing price,
        // its winner's invalid document, item 3's missing winner), then R003/2026's header fields,
        // its first-item unit and its missing items. Item 1's winners raise nothing.
        QCOMPARE(files.logOf(QStringLiteral("REGADESAO")),
                 QStringList({
                     "VALOR DE COTAÇÃO UNITÁRIO DO ÍTEM DA LICITAÇÃO" + kMaintenance + "R001/2026",
                     "DOCUMENTO DO VENCEDOR DA LICITAÇÃO: LOJA X | CPF/CNPJ Inválido ! | VERIFICAR EM: MÓDULO CONTAS - "
                     "CADASTRO AUXILIARES - FORNECEDORES. LICITAÇÃO Nro: R001/2026",
                     "VENCEDOR DO ÍTEM 3 DA LICITAÇÃO" + kMaintenance + "R001/2026",
                     "NOME DO ORGÃO GERENCIADOR DA LICITAÇÃO" + committee,
                     "CPF DO RESPONSÁVEL DA LICITAÇÃO" + committee,
                     "NOME DO RESPONSÁVEL DA LICITAÇÃO" + committee,
                     "LOGRADOURO DA ENTIDADE" + entity,
                     "BAIRRO DA ENTIDADE" + entity,
                     "CEP DA ENTIDADE" + entity,
                     "TELEFONE DA ENTIDADE" + entity,
                     "EMAIL DA ENTIDADE" + entity,
                     "UNIDADE (CENTRO DE CUSTO DO ÍTEM 1) DA LICITAÇÃO" + kMaintenance + "R003/2026",
                     "ITENS DA LICITAÇÃO" + kMaintenance + "R003/2026",
                 }));
    }

    // The winner's document type comes from the check digits, not from the
    // supplier's register: "1" a CPF, "2" a CNPJ, nothing otherwise.
    void documentTypeByCheckDigits_data()
    {
        // A number of the wrong length, an empty string and a number made of one repeated digit
        // all give no type. The second CNPJ row covers a check digit that works out to 0.
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("type");
        QTest::newRow("cpf") << "123.456.789-09" << "1";
        QTest::newRow("cpf digits") << "11144477735" << "1";
        QTest::newRow("cpf wrong digit") << "123.456.789-08" << "";
        QTest::newRow("cnpj") << "11.222.333/0001-81" << "2";
        QTest::newRow("cnpj check digit 0") << "91.827.364/0001-03" << "2";
        QTest::newRow("cnpj wrong digit") << "11.222.333/0001-82" << "";
        QTest::newRow("repeated digits") << "11.111.111/1111-11" << "";
        QTest::newRow("too short") << "1234567890" << "";
        QTest::newRow("empty") << "" << "";
    }

    // Punctuated and bare forms of the same document give the same type, so formatting is ignored
    // before the digits are checked.
    void documentTypeByCheckDigits()
    {
        QFETCH(QString, document);
        QFETCH(QString, type);
        QCOMPARE(DocumentTypeOf(document), type);
    }
};

// Builds main() for this test object on QCoreApplication; the .moc include follows because the
// Q_OBJECT class is declared in this file.
QTEST_GUILESS_MAIN(MonthlyAdhesionsTest)
#include "test_monthly_adhesions.moc"
