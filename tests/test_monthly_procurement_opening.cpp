// REGLIC, ABERLIC and RESPLIC (regulating decrees, opening of the processes
// and their committees), line by line.
#include "support/Expect.h"
#include "support/GeneratorHarness.h"

#include <QtTest>

using namespace sicom;

namespace {

// February 2026 of entity 1 (organ 1):
// - process 9001, a price-registration auction published in the official gazette,
//   with a regulating decree of the month, two items (the second without a price or
//   a lot) and one budget account; two committees, each with its own members (the
//   second with an appointment act lacking its number and dates);
// - process 9002, an invitation with three invited suppliers, most fields missing,
//   no items and a committee without members;
// - process 9003, judged by a criterion written with an accent ("Técnica"): left out,
//   with a warning;
// - process 9004, a waiver: no bid, left out without a word;
// - process 9005 belongs to entity 2, which has a decree of the month too;
// - process 9006, opened in January, has its regulating decree in February.
const QString kSeed = QStringLiteral(R"(
INSERT INTO CADCLI (CLNT1, MEXER, HABITANTES, EST, CEP) VALUES ('MUNICÍPIO DE TESTE', '2026', 12000, 'MG', '35500-000');
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP, ENDERECO, BAIRRO, CEP, FONE, EMAIL_EMPRESA)
  VALUES (1, 'PREFEITURA', 1, 1, 'RUA DIREITA; 100', 'CENTRO', '35500-000', '(37)3222-1000', 'compras@teste.mg.gov.br');
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (2, 'CÂMARA', 2, 2);
INSERT INTO CENTROCUSTO (CODCCUSTO, ORGAO, UNIDADE, EMPRESA) VALUES (10, '020', '01', 1);
INSERT INTO CENTROCUSTO (CODCCUSTO, ORGAO, UNIDADE, EMPRESA) VALUES (20, '010', '01', 2);
INSERT INTO CADEST (CADPRO, DISC1, UNID1) VALUES ('P1', 'PAPEL A4; 75G', 'RESMA');
INSERT INTO CADEST (CADPRO, DISC1, UNID1) VALUES ('P2', 'CANETA', 'UN');
INSERT INTO CADORC (NUMORC, DTORC) VALUES (1, '2026-01-20');
INSERT INTO FONCODIGO (FONCODIGO, FONCODIGOTCE, FONCODIGODESC, TIPO) VALUES ('0100', '100', 'ORDINÁRIOS', 'P');
INSERT INTO TABCATEC (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, COD_TCE, NOME) VALUES ('3', '3', '90', '30', '00', '33903000', 'MATERIAL DE CONSUMO');
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, FONCODIGO)
  VALUES (1, 1, 'N', '02', '01', '04', '122', '0002', '2001', '3', '3', '90', '30', '00', '0100');

INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, NUMERO, NUMPRO, MODLIC, REGISTROPRECO, CHAMADAPUB, DTENV, DATAE, DTPUB, TIPOPUBL,
  DISCR7, ESPECIETCE, DISCR, OBRA, PRORROGACAO, PRAZOEXTP, PRAZOEX, DISCR9, DECRETO, DTDECRETO, DTPUBDECRETO, COMP)
  VALUES ('9001', 1, 2026, '0001', 'PP-1', 'PP01', 'S', 'N', '2026-02-20', '2026-02-05', '2026-02-06', 'Diário oficial do Município',
  'Menor Preço', '2', 'AQUISIÇÃO DE MATERIAL; EXPEDIENTE', 'N', 'Prorrogável por 12 meses', 'M', '12 meses', '30 dias', '123/2025',
  '2026-02-03', '2026-02-04', '3');
INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, NUMERO, MODLIC, REGISTROPRECO, CHAMADAPUB, DATAE, DTPUB, TIPOPUBL, DISCR7, OBRA, COMP)
  VALUES ('9002', 1, 2026, '0002', 'CC01', 'N', 'S', '2026-02-10', '2026-02-11', 'Jornal Regional', 'Menor Preço', 'S', '3');
INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, NUMERO, NUMPRO, MODLIC, DATAE, DISCR7, COMP)
  VALUES ('9003', 1, 2026, '0003', 'TP-1', 'TO01', '2026-02-12', 'Técnica e Preço', '3');
INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, NUMERO, NUMPRO, MODLIC, DATAE, DISCR7, COMP)
  VALUES ('9004', 1, 2026, '0004', 'DL-1', 'DIS1', '2026-02-12', 'Menor Preço', '3');
INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, NUMERO, MODLIC, REGISTROPRECO, DATAE, DISCR7, DECRETO, DTDECRETO, COMP)
  VALUES ('9005', 2, 2026, '0001', 'PP01', 'N', '2026-02-12', 'Menor Preço', '7/2026', '2026-02-09', '3');
INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, NUMERO, MODLIC, REGISTROPRECO, DATAE, DISCR7, DECRETO, DTDECRETO, COMP)
  VALUES ('9006', 1, 2026, '0006', 'PE01', 'N', '2026-01-15', 'Menor Preço', '10/2026', '2026-02-10', '3');

INSERT INTO CADPROLIC (NUMLIC, ITEM, LOTELIC, CADPRO, NUMORC, VAMED1, QUAN1, CODCCUSTO, FICHA) VALUES ('9001', 1, 1, 'P1', 1, 2.5, 100.5, 10, 1);
INSERT INTO CADPROLIC (NUMLIC, ITEM, LOTELIC, CADPRO, NUMORC, VAMED1, QUAN1, CODCCUSTO, FICHA) VALUES ('9001', 2, NULL, 'P2', NULL, 0, 10, 10, NULL);
INSERT INTO CADPROLIC (NUMLIC, ITEM, LOTELIC, CADPRO, NUMORC, VAMED1, QUAN1, CODCCUSTO, FICHA) VALUES ('9003', 1, NULL, 'P2', 1, 1, 1, 10, NULL);
INSERT INTO CADPRO_FICHA_PREVISTA (NUMLIC, FICHA, VALOR) VALUES ('9001', 1, 251.25);
INSERT INTO PROLIC (NUMLIC, CODIF, STATUS) VALUES ('9002', 1, 'A');
INSERT INTO PROLIC (NUMLIC, CODIF, STATUS) VALUES ('9002', 2, 'A');
INSERT INTO PROLIC (NUMLIC, CODIF, STATUS) VALUES ('9002', 3, 'I');
INSERT INTO PROLIC (NUMLIC, CODIF, STATUS) VALUES ('9001', 1, 'A');

INSERT INTO COMISSAO (CODCOMISS, TIPO, PORTARIA, DATA, DT_INI_PI, DT_FIM_PI) VALUES (1, 'P', 'Port. 15/2026', '2026-01-02', '2026-01-02', '2026-12-31');
INSERT INTO COMISSAO (CODCOMISS, TIPO, PORTARIA, DATA, DT_INI_PI, DT_FIM_PI) VALUES (2, 'E', NULL, NULL, NULL, NULL);
INSERT INTO COMISSAO (CODCOMISS, TIPO, PORTARIA, DATA, DT_INI_PI, DT_FIM_PI) VALUES (3, 'P', '9', '2026-01-02', '2026-01-02', '2026-12-31');
INSERT INTO MEMBROS (CODCOMISS, CODIGO, CPF, NOME, CARGO, CARGOTP) VALUES (1, 2, '222.333.444-05', 'BRUNO MEMBRO', 'Membro', 'Cargo Comissão');
INSERT INTO MEMBROS (CODCOMISS, CODIGO, CPF, NOME, CARGO, CARGOTP) VALUES (1, 1, '111.444.777-35', 'ANA PRESIDENTE', 'Presidente', 'Servidor Efetivo');
INSERT INTO MEMBROS (CODCOMISS, CODIGO, CPF, NOME, CARGO, CARGOTP) VALUES (1, 3, NULL, 'CARLA ASSESSORA', 'Assessora', 'Contratada');
INSERT INTO MEMBROS (CODCOMISS, CODIGO, CPF, NOME, CARGO, CARGOTP) VALUES (2, 1, '333.444.555-66', 'DANIEL PREGOEIRO', 'Leiloeiro', 'Emprego Temporário');
INSERT INTO LICITCOMISS (NUMLIC, CODCOMISS) VALUES ('9001', 1);
INSERT INTO LICITCOMISS (NUMLIC, CODCOMISS) VALUES ('9001', 2);
INSERT INTO LICITCOMISS (NUMLIC, CODCOMISS) VALUES ('9002', 3);
)");

// Prefix of process 9001's records after the record type: organ, unit, exercise and NUMERO 0001.
const QString kProcess1 = QStringLiteral("01;020000;2026;0001");
// Entity 1's address fields as RESPLIC writes them: the ';' in the street turned into ',' and the
// CEP reduced to digits.
const QString kEntityAddress = QStringLiteral("RUA DIREITA, 100;CENTRO;01338;MG;35500000");

} // namespace

// One installation seeded with kSeed serves every slot. Each slot runs one or more monthly codes
// and compares lines, logs or bytes.
class MonthlyProcurementOpeningTest : public QObject {
    Q_OBJECT

    test::TestInstallation m_installation;

private slots:
    // Qt runs this once before the slots, creating the installation the other slots read.
    void initTestCase()
    {
        SICOM_NO_THROW(m_installation = test::TestInstallation::Create(QStringLiteral("monthly-procurement-opening"), kSeed));
    }

    // Only the chosen entity's decrees, dates as DDMMYYYY, no record type.
    void regulatingDecrees()
    {
        // Code 5.08 alone for the seeded month.
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.08")});
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
        // Entity 1 has two decrees with DTDECRETO in February. One is 9006's, although that
        // process opened in January, with a blank publication date. The other is 9001's 123/2025,
        // with DTDECRETO 03022026 and DTPUBDECRETO 04022026. Entity 2's 7/2026 for 9005 is absent.
        QCOMPARE(files.lines(QStringLiteral("REGLIC")), QStringList({
                                                            QStringLiteral("01;1;10/2026;10022026; ;"),
                                                            QStringLiteral("01;2;123/2025;03022026;04022026;"),
                                                        }));
        // No warning at all, not even for 9006's missing publication date.
        QCOMPARE(files.logOf(QStringLiteral("REGLIC")), QStringList());
    }

    void openings()
    {
        // Code 5.09 alone, checked against ABERLIC.
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.09")});
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
        // Record 10 of 9001 comes first, then one record 11 and one record 12 per item, then one
        // record 13 for its budget account, then 9002; 9003 and 9004 write nothing. Item 1 takes
        // DTORC of quotation 1 (20012026) and VAMED1 2.5 as 25000. Record 13 comes from DESDIS
        // ficha 1: ORGAO '02', then '0', then UNIDADE '01' give 02001; COD_TCE 33903000 is cut to
        // 339030; and the planned 251.25 becomes 25125. 9002 has no items, so its organ is 00 and
        // its unit blank.
        QCOMPARE(files.lines(QStringLiteral("ABERLIC")),
                 QStringList({
                     "10;" + kProcess1 + QStringLiteral(";5;PP-1;2;20022026;05022026;06022026; ;Diário oficial do Município; ; ;"
                                                         "20022026;3;2;AQUISIÇÃO DE MATERIAL, EXPEDIENTE; ; ;Prorrogável por 12 "
                                                         "meses;2;12;30 dias; ;2;"),
                     // quantities in the layout's fixed form, four decimals
                     "11;" + kProcess1 + QStringLiteral(";1;1;20012026;PAPEL A4, 75G;25000;1005000;RESMA;000;"),
                     "12;" + kProcess1 + QStringLiteral(";1;1;PAPEL A4, 75G;25000;"),
                     // no price: no quotation date; no lot
                     "11;" + kProcess1 + QStringLiteral("; ;2; ;CANETA;00000;100000;UN;000;"),
                     "12;" + kProcess1 + QStringLiteral("; ;2;CANETA;00000;"),
                     "13;01;02001;2026;0001;01;020000;04;122;0002;2001;    ;339030;100;25125;",
                     // the invitation counts its invited suppliers; published outside the official gazette
                     QStringLiteral("10;00; ;2026;0002;1; ;3; ;10022026; ;11022026;Jornal Regional; ; ; ;3; ; ;4;3; ; ; ; ; ;2;"),
                 }));
    }

    void openingChecksInTheirOrder()
    {
        // Same run as openings; this slot checks only the log and its order.
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.09")});
        const QString manutencao = QStringLiteral("NÃO INFORMADO. | VERIFICAR EM: MÓDULO COMPRAS - LICITAÇÃO - MANUTENÇÃO");
        const QString suffix2 = QStringLiteral(" (LICITAÇÃO Nº: \"9002\")");
        // Warnings follow the check order. First comes 9001's missing quotation date for item 2.
        // Then 9002's checks run field by field, ending with its missing items. Last is 9003's
        // criterion; 9004, a waiver, adds nothing.
        QCOMPARE(files.logOf(QStringLiteral("ABERLIC")),
                 QStringList({
                     "DATA DA COTAÇÃO | NÃO INFORMADO. OU COTAÇÃO NÃO REALIZADA. | VERIFICAR EM: MÓDULO COMPRAS - "
                     "LICITAÇÃO - MANUTENÇÃO. LICITAÇÃO Nro: 9001",
                     "CODIGO DA UNIDADE (CENTRO DE CUSTO) DA LICITAÇÃO | " + manutencao + " > ITENS DA LICITAÇÃO." + suffix2,
                     "NÚMERO DA MODALIDADE DA LICITAÇÃO | " + manutencao + " > CAMPO NUMERO DA MODALIDADE." + suffix2,
                     "DATA DE ABERTURA DA LICITAÇÃO | " + manutencao + " > CAMPO DATA DE ABERTURA." + suffix2,
                     "DATA DE RECEBIMENTO DOS DOCUMENTOS DA LICITAÇÃO | " + manutencao + " > CAMPO DATA DE ABERTURA." + suffix2,
                     "NATUREZA DO OBJETO DA LICITAÇÃO | " + manutencao + " > Campo Especie de Bens e Serviços." + suffix2,
                     "OBJETO DA LICITAÇÃO | " + manutencao + " > CAMPO OBJETO." + suffix2,
                     "UNIDADE DE MEDIDA DO PRAZO DE EXECUÇÃO | " + manutencao + " > Campo Prazo de Execução." + suffix2,
                     "PRAZO DA LICITAÇÃO | " + manutencao + " > Campo Prazo de Execução." + suffix2,
                     "FORMA DE PAGAMENTO | " + manutencao + " > Campo Condição de Pagamento." + suffix2,
                     "ITENS DA LICITAÇÃO | " + manutencao + " > ITENS DA LICITAÇÃO." + suffix2,
                     // the accented criterion is not taken for "Tecnica": said, not silently dropped
                     "CRITÉRIO DE JULGAMENTO DA LICITAÇÃO (\"Técnica e Preço\") | NÃO RECONHECIDO: A LICITAÇÃO NÃO FOI "
                     "ENVIADA NO ARQUIVO. | VERIFICAR EM: MÓDULO COMPRAS - LICITAÇÃO - MANUTENÇÃO > CAMPO CRITERIO DE "
                     "JULGAMENTO. (LICITAÇÃO Nº: \"9003\")",
                 }));
        // The criterion message is the last entry, and it is a warning.
        QCOMPARE(files.log.last().severity, LogEntry::Severity::Warning);
    }

    // Each committee with its own members; a committee without members is named.
    void committees()
    {
        // Code 5.10 alone, checked against RESPLIC.
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.10")});
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
        const QString contact = QStringLiteral("3732221000;compras@teste.mg.gov.br;");
        // Per committee, one record 10 naming one member, followed by a record 20 per member in
        // CODIGO order: ANA 1, BRUNO 2, CARLA 3, although they were inserted as 2, 1, 3. The act
        // 'Port. 15/2026' keeps only its digits, 152026. Committee 2's NULL act and dates are
        // blanks, as is CARLA's NULL CPF. Committee 3 of 9002 has no members and writes no record
        // at all.
        QCOMPARE(files.lines(QStringLiteral("RESPLIC")),
                 QStringList({
                     "10;" + kProcess1 + ";1;11144477735;ANA PRESIDENTE;" + kEntityAddress + ";" + contact,
                     "20;" + kProcess1 + ";2;1;152026;02012026;02012026;31122026;11144477735;ANA PRESIDENTE;3;Presidente;1;"
                         + kEntityAddress + ";" + contact,
                     "20;" + kProcess1 + ";2;1;152026;02012026;02012026;31122026;22233344405;BRUNO MEMBRO;2;Membro;3;"
                         + kEntityAddress + ";" + contact,
                     "20;" + kProcess1 + ";2;1;152026;02012026;02012026;31122026; ;CARLA ASSESSORA; ;Assessora;6;"
                         + kEntityAddress + ";" + contact,
                     "10;" + kProcess1 + ";1;33344455566;DANIEL PREGOEIRO;" + kEntityAddress + ";" + contact,
                     "20;" + kProcess1 + ";1;1; ; ; ; ;33344455566;DANIEL PREGOEIRO;1;Leiloeiro;2;" + kEntityAddress + ";"
                         + contact,
                 }));
        // Tail of the committee warnings; the NUMLIC follows.
        const QString r1 = QStringLiteral("NÃO INFORMADO. | VERIFICAR EM: MÓDULO COMPRAS - LICITAÇÃO - CAD. COMISSÃO/PORTARIA. "
                                          "LICITAÇÃO Nro: ");
        // Committee 1's missing CPF comes first. Then come committee 2's act number, act date and
        // validity dates. Last is the empty committee 3 of 9002, named by its code.
        QCOMPARE(files.logOf(QStringLiteral("RESPLIC")), QStringList({
                                                             "CPF DO MEMBRO DA COMISSÃO | " + r1 + "9001",
                                                             "PORTARIA DA LICITAÇÃO | " + r1 + "9001",
                                                             "DATA DA PORTARIA | " + r1 + "9001",
                                                             "INÍCIO DA VIGÊNCIA DA PORTARIA | " + r1 + "9001",
                                                             "FINAL DA VIGÊNCIA DA PORTARIA | " + r1 + "9001",
                                                             "MEMBROS DA COMISSÃO 3 DA LICITAÇÃO | " + r1 + "9002",
                                                         }));
    }

    void nothingInMarch()
    {
        // Entity 1 and month 03: no seeded process, decree or committee falls in March, so each of
        // the three files must hold no bytes.
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.08"), QStringLiteral("5.09"),
                                                             QStringLiteral("5.10")},
                                            QStringLiteral("1"), QStringLiteral("03"));
        // The const char* literals are converted with fromLatin1, which is enough for these ASCII
        // codes.
        for (const char *code : {"REGLIC", "ABERLIC", "RESPLIC"})
            QCOMPARE(files.bytes(QString::fromLatin1(code)), QByteArray());
    }
};

// Expands to a main that runs the test class under a QCoreApplication only.
QTEST_GUILESS_MAIN(MonthlyProcurementOpeningTest)
#include "test_monthly_procurement_opening.moc"
