// HABLIC, JULGLIC, HOMOLIC and PARELIC (qualification, judgement, homologation
// and legal opinion of the month's processes), line by line.
#include "support/Expect.h"
#include "support/GeneratorHarness.h"

#include <QtTest>

using namespace sicom;

namespace {

// February 2026 of entity 1 (organ 1):
// - process 9101: three accepted participants (a company with its INSS and FGTS
//   certificates, a person, a supplier without a document type) and one refused;
//   two items, each won by another supplier, and a third item nobody won; a
//   legal opinion and no committee;
// - process 9102: a price registration, one participant without an opening date,
//   an item without description, unit or quantity; two committees and no opinion;
// - process 9103: homologated without any winner and without items; an opinion of
//   an unknown kind signed by a legal entity;
// - process 9104 (March) and 9105 (entity 2) stay out.
const QString kSeed = QStringLiteral(R"(
INSERT INTO CADCLI (CLNT1, MEXER, HABITANTES, EST, CEP) VALUES ('MUNICÍPIO DE TESTE', '2026', 12000, 'MG', '35500-000');
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP, ENDERECO, BAIRRO, CEP, FONE, EMAIL_EMPRESA)
  VALUES (1, 'PREFEITURA', 1, 1, 'RUA DIREITA; 100', 'CENTRO', '35500-000', '(37)3222-1000', 'compras@teste.mg.gov.br');
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (2, 'CÂMARA', 2, 2);
INSERT INTO CENTROCUSTO (CODCCUSTO, ORGAO, UNIDADE, EMPRESA) VALUES (10, '020', '01', 1);
INSERT INTO CADEST (CADPRO, DISC1, UNID1) VALUES ('P1', 'PAPEL A4; 75G', 'RESMA');
INSERT INTO CADEST (CADPRO, DISC1, UNID1) VALUES ('P2', 'CANETA' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'AZUL', 'UN');
INSERT INTO CADEST (CADPRO, DISC1, UNID1) VALUES ('P3', NULL, NULL);
INSERT INTO DESFOR (CODIF, NOME, CODTIP, INSMF, INEST, UF, NOM_FANT)
  VALUES (1, 'PAPELARIA CENTRAL LTDA', '01', '12.345.678/0001-95', '001.234.567', 'MG', 'COMÉRCIO DE PAPÉIS');
INSERT INTO DESFOR (CODIF, NOME, CODTIP, INSMF, NOM_FANT) VALUES (2, 'JOÃO DA SILVA', '02', '111.444.777-35', 'VENDA; CANETAS');
INSERT INTO DESFOR (CODIF, NOME, CODTIP, INSMF) VALUES (3, 'FORNECEDOR SEM TIPO', '03', NULL);
INSERT INTO DESFOR (CODIF, NOME, CODTIP, INSMF) VALUES (4, 'RECUSADO LTDA', '01', '98.765.432/0001-98');
INSERT INTO DESFORCRC (CODIF, CODCRC, DOCNUMCRC, DATAEMICRC, DATAFIM) VALUES (1, 11, 'INSS-001', '2026-01-10', '2026-07-10');
INSERT INTO DESFORCRC (CODIF, CODCRC, DOCNUMCRC, DATAEMICRC, DATAFIM) VALUES (1, 12, 'FGTS-002', '2026-01-11', '2026-02-10');

INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, NUMERO, MODLIC, REGISTROPRECO, DTENV, DATAE, COMP, VALOR1, DTHOM, DTADJ,
  PARECER, PARECERDT, PARECERRESP, PARECERRESPTPDOC, PARECERRESPDOC)
  VALUES ('9101', 1, 2026, '0101', 'PP01', 'N', '2026-02-20', '2026-02-05', '3', 1500, '2026-02-25', '2026-02-24',
  'J', '2026-02-15', 'DRA. MARIA; PROCURADORA', 'C', '529.982.247-25');
INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, NUMERO, MODLIC, REGISTROPRECO, DTENV, DATAE, COMP, VALOR1, DTHOM, DTADJ)
  VALUES ('9102', 1, 2026, '0102', 'PP01', 'S', NULL, '2026-02-12', '3', 300, '2026-02-26', '2026-02-26');
INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, NUMERO, MODLIC, DTENV, DATAE, COMP, VALOR1, PARECER, PARECERDT, PARECERRESP,
  PARECERRESPTPDOC, PARECERRESPDOC)
  VALUES ('9103', 1, 2026, '0103', 'TO01', '2026-02-21', '2026-02-20', '3', 50, 'X', '2026-02-20', 'PARECERISTA', 'J', '12.345.678/0001-95');
INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, NUMERO, MODLIC, DATAE, COMP, VALOR1, PARECER) VALUES ('9104', 1, 2026, '0104', 'PP01', '2026-03-02', '3', 10, 'T');
INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, NUMERO, MODLIC, DATAE, COMP, VALOR1, PARECER) VALUES ('9105', 2, 2026, '0001', 'PP01', '2026-02-02', '3', 10, 'T');

INSERT INTO CADPROLIC (NUMLIC, ITEM, LOTELIC, CADPRO, QUAN1, CODCCUSTO) VALUES ('9101', 1, 1, 'P1', 100, 10);
INSERT INTO CADPROLIC (NUMLIC, ITEM, LOTELIC, CADPRO, QUAN1, CODCCUSTO) VALUES ('9101', 2, 2, 'P2', 50, 10);
INSERT INTO CADPROLIC (NUMLIC, ITEM, LOTELIC, CADPRO, QUAN1, CODCCUSTO) VALUES ('9101', 3, 2, 'P2', 5, 10);
INSERT INTO CADPROLIC (NUMLIC, ITEM, LOTELIC, CADPRO, QUAN1, CODCCUSTO) VALUES ('9102', 1, NULL, 'P3', NULL, 10);
INSERT INTO CADPROLIC (NUMLIC, ITEM, LOTELIC, CADPRO, QUAN1, CODCCUSTO) VALUES ('9104', 1, NULL, 'P1', 1, 10);
INSERT INTO PROLIC (NUMLIC, CODIF, STATUS, CODCRC_FGTS, CODCRC_INSS) VALUES ('9101', 1, 'A', 12, 11);
INSERT INTO PROLIC (NUMLIC, CODIF, STATUS) VALUES ('9101', 2, 'A');
INSERT INTO PROLIC (NUMLIC, CODIF, STATUS) VALUES ('9101', 3, 'A');
INSERT INTO PROLIC (NUMLIC, CODIF, STATUS) VALUES ('9101', 4, 'I');
INSERT INTO PROLIC (NUMLIC, CODIF, STATUS) VALUES ('9102', 2, 'A');
INSERT INTO PROLIC (NUMLIC, CODIF, STATUS) VALUES ('9104', 2, 'A');
INSERT INTO CADPRO (NUMLIC, CODIF, ITEM, CADPRO, SUBEM, VAUN1, QUAN1) VALUES ('9101', 1, 1, 'P1', 1, 2.5, 100);
INSERT INTO CADPRO (NUMLIC, CODIF, ITEM, CADPRO, SUBEM, VAUN1, QUAN1) VALUES ('9101', 1, 2, 'P2', 0, 1.2, 50);
INSERT INTO CADPRO (NUMLIC, CODIF, ITEM, CADPRO, SUBEM, VAUN1, QUAN1) VALUES ('9101', 2, 1, 'P1', 0, 2.7, 100);
INSERT INTO CADPRO (NUMLIC, CODIF, ITEM, CADPRO, SUBEM, VAUN1, QUAN1) VALUES ('9101', 2, 2, 'P2', 1, 1.1, 50);
INSERT INTO CADPRO (NUMLIC, CODIF, ITEM, CADPRO, SUBEM, VAUN1, QUAN1) VALUES ('9101', 3, 2, 'P2', 0, 0, 50);
INSERT INTO CADPRO (NUMLIC, CODIF, ITEM, CADPRO, SUBEM, VAUN1, QUAN1) VALUES ('9102', 2, 1, 'P3', 1, 3, NULL);
INSERT INTO CADPRO (NUMLIC, CODIF, ITEM, CADPRO, SUBEM, VAUN1, QUAN1) VALUES ('9104', 2, 1, 'P1', 1, 3, 1);
INSERT INTO COMISSAO (CODCOMISS, TIPO, PORTARIA) VALUES (1, 'P', '1');
INSERT INTO COMISSAO (CODCOMISS, TIPO, PORTARIA) VALUES (2, 'E', '2');
INSERT INTO MEMBROS (CODCOMISS, CODIGO, CPF, NOME, CARGO) VALUES (1, 1, '111.444.777-35', 'ANA', 'Presidente');
INSERT INTO MEMBROS (CODCOMISS, CODIGO, CPF, NOME, CARGO) VALUES (2, 1, '222.333.444-05', 'BRUNO', 'Leiloeiro');
INSERT INTO MEMBROS (CODCOMISS, CODIGO, CPF, NOME, CARGO) VALUES (2, 2, '333.444.555-66', 'CARLOS', 'Membro');
INSERT INTO LICITCOMISS (NUMLIC, CODCOMISS) VALUES ('9102', 1);
INSERT INTO LICITCOMISS (NUMLIC, CODCOMISS) VALUES ('9102', 2);
)");

// Record prefix of process 9101 after the record type: organ, unit, exercise and the process's
// NUMERO 0101. Records are keyed by NUMERO, not by NUMLIC 9101.
const QString k9101 = QStringLiteral("01;020000;2026;0101");
// Same prefix for process 9102; both processes use cost centre 10, so only the number differs.
const QString k9102 = QStringLiteral("01;020000;2026;0102");
// Document type and digits of supplier 1: CODTIP '01' is written as type 2, and the CNPJ
// 12.345.678/0001-95 keeps only its digits.
const QString kCompany = QStringLiteral("2;12345678000195");
// Supplier 2 as a person: CODTIP '02' becomes type 1 and the CPF 111.444.777-35 becomes
// 11144477735. Supplier 3 (CODTIP '03', no INSMF) gets both fields blank instead.
const QString kPerson = QStringLiteral("1;11144477735");
// An empty field written as eight spaces, where other empty fields are a single space; the
// expectations splice it in wherever such a field is blank.
const QString kEight = QStringLiteral("        ");
// Shared tail of the supplier-register warnings; each expected log line appends the NUMLIC of the
// process it names.
const QString kSuppliers = QStringLiteral("NÃO INFORMADO. | VERIFICAR EM: MÓDULO CONTAS - CAD. AUXILIARES - FORNECEDORES. "
                                          "LICITAÇÃO Nro: ");

} // namespace

// All four slots share one installation seeded once with kSeed. Each slot runs a single monthly
// code and compares the lines and log of the file it checks, so its outcome rests only on the seed
// and not on another slot having run.
class MonthlyProcurementJudgementTest : public QObject {
    Q_OBJECT

    test::TestInstallation m_installation;

private slots:
    // Qt runs this once before the slots, so the seeded installation exists when each slot calls
    // RunMonthly.
    void initTestCase()
    {
        SICOM_NO_THROW(m_installation = test::TestInstallation::Create(QStringLiteral("monthly-procurement-judgement"), kSeed));
    }

    // A person's participation lists the accreditations of its own quotations only.
    void qualification()
    {
        // Code 5.11 alone. The expectations below hold only February rows of entity 1, so 9104
        // (March) and 9105 (entity 2) must not show up.
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.11")});
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
        // Nine blank fields standing for the state registration and the INSS and FGTS certificate
        // numbers with their dates. Only supplier 1 fills them, through CODCRC_INSS 11 and
        // CODCRC_FGTS 12; for example, INSS-001 valid from 2026-01-10 to 2026-07-10 is written as
        // 10012026;10072026.
        const QString noCertificates = QStringLiteral("; ; ; ; ; ; ; ; ; ;");
        // Fields of a record 20 after the participant's name: nine blank single-space fields, then
        // two eight-space ones.
        const QString tail20 = QStringLiteral("; ; ; ; ; ; ; ; ; ;") + kEight + u';' + kEight + u';';
        // Only accepted participants appear, in supplier order, so supplier 4 (STATUS 'I') is
        // absent. Each person's record 10 is followed by one record 20 per item it quoted in that
        // process (items 1 and 2 for 9101, item 1 for 9102); the company gets none. The fantasy
        // name 'VENDA; CANETAS' becomes 'VENDA, CANETAS' so it cannot split a field. The date
        // 20022026 is 9101's DTENV; it is blank for 9102, where DTENV is NULL.
        QCOMPARE(files.lines(QStringLiteral("HABLIC")),
                 QStringList({
                     "10;" + k9101 + ";" + kCompany + ";PAPELARIA CENTRAL LTDA; ; ;" + kEight + "; ;" + kEight
                         + "; ;001.234.567;INSS-001;10012026;10072026;FGTS-002;11012026;10022026; ;" + kEight + ";" + kEight
                         + ";20022026; ;2;",
                     "10;" + k9101 + ";" + kPerson + ";JOÃO DA SILVA;VENDA, CANETAS;1;" + kEight + "; ;" + kEight + noCertificates
                         + kEight + ";" + kEight + ";20022026; ;2;",
                     "20;" + k9101 + ";" + kPerson + ";20022026; ;1;JOÃO DA SILVA" + tail20,
                     "20;" + k9101 + ";" + kPerson + ";20022026; ;2;JOÃO DA SILVA" + tail20,
                     "10;" + k9101 + "; ; ;FORNECEDOR SEM TIPO; ; ;" + kEight + "; ;" + kEight + noCertificates + kEight + ";"
                         + kEight + ";20022026; ;2;",
                     "10;" + k9102 + ";" + kPerson + ";JOÃO DA SILVA;VENDA, CANETAS;1;" + kEight + "; ;" + kEight + noCertificates
                         + kEight + ";" + kEight + "; ; ;2;",
                     "20;" + k9102 + ";" + kPerson + "; ; ;1;JOÃO DA SILVA" + tail20,
                 }));
        // Log order follows the records. First come supplier 3's missing type and document for
        // 9101. Then 9102's NULL DTENV is reported twice: for the opening date of its record 10
        // and for the accreditation date of its record 20.
        QCOMPARE(files.logOf(QStringLiteral("HABLIC")),
                 QStringList({
                     "TIPO PARTICIPANTE NO CADASTRO DE FORNECEDOR | NÃO ESTÁ DEFINIDO COM CPF/CNPJ.  | VERIFICAR EM: "
                     "MÓDULO CONTAS - CAD. AUXILIARES - FORNECEDORES. LICITAÇÃO Nro: 9101",
                     "CPF/CNPJ DO PARTICIPANTE DA LICITAÇÃO | " + kSuppliers + "9101",
                     "DATA DA ABERTURA DOS ENVELOPES DA LICITAÇÃO | " + kSuppliers + "9102",
                     "DATA DO CREDENCIADO DA LICITAÇÃO | " + kSuppliers + "9102",
                 }));
    }

    // Each quotation with its own lot and item, in supplier and item order.
    void judgement()
    {
        // Code 5.12 alone, checked against the JULGLIC file and its log.
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.12")});
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
        // One record 10 per CADPRO quotation row, winner or not, ordered by supplier and then item
        // across processes; that is why 9102's row sits between supplier 2's items 1 and 2 of
        // 9101. Price and quantity are digits with four decimals: VAUN1 2.5 gives 25000 and QUAN1
        // 100 gives 1000000. The line break inside P2's description is removed with nothing in its
        // place, giving CANETAAZUL. Supplier 3's row has a blank type and document and a zero
        // price, 00000.
        QCOMPARE(files.lines(QStringLiteral("JULGLIC")),
                 QStringList({
                     "10;" + k9101 + ";" + kCompany + ";1;1;PAPEL A4, 75G;25000;1000000;RESMA;",
                     "10;" + k9101 + ";" + kCompany + ";2;2;CANETAAZUL;12000;500000;UN;",
                     "10;" + k9101 + ";" + kPerson + ";1;1;PAPEL A4, 75G;27000;1000000;RESMA;",
                     "10;" + k9102 + ";" + kPerson + "; ;1; ;30000; ; ;",
                     "10;" + k9101 + ";" + kPerson + ";2;2;CANETAAZUL;11000;500000;UN;",
                     "10;" + k9101 + "; ; ;2;2;CANETAAZUL;00000;500000;UN;",
                 }));
        // Tail of the warnings that point at the procurement module; the process NUMLIC is
        // appended.
        const QString item = QStringLiteral("NÃO INFORMADO. | VERIFICAR EM: MÓDULO COMPRAS - LICITAÇÃO. LICITAÇÃO Nro: ");
        // Warnings come in record order: 9102's row (description, quantity, unit) precedes
        // supplier 3's row of 9101 (document, then its zero value). The description warning points
        // at the product register, not at the process.
        QCOMPARE(files.logOf(QStringLiteral("JULGLIC")),
                 QStringList({
                     "DESCRIÇÃO DO ITEM DA LICITAÇÃO | NÃO INFORMADO. | VERIFICAR EM: MÓDULO COMPRAS - CAD. AUXILIARES - "
                     "PRODUTOS. LICITAÇÃO Nro: 9102",
                     "QUANTIDADE DO ITEM DA LICITAÇÃO | " + item + "9102",
                     "UNIDADE DO ITEM DA LICITAÇÃO | " + item + "9102",
                     "CNPJ/CPF DO FORNECEDOR DA LICITAÇÃO | NÃO INFORMADO. | VERIFICAR EM: MÓDULO CONTAS - CAD. AUXILIARES "
                     "- FORNECEDORES. LICITAÇÃO: 9101 - Fornec. Nº. \"3\"",
                     "VALOR DO ITEM DA LICITAÇÃO | " + item + "9101",
                 }));
    }

    // Winners only, each item with its own quantity and value; the dates once per
    // process; an item nobody won and a process without winner are said.
    void homologation()
    {
        // Code 5.13 alone, checked against HOMOLIC.
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.13")});
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
        // Only rows with SUBEM = 1 are winners. So 9101 yields supplier 1 for item 1 and supplier
        // 2 for item 2, each at its own price (25000 and 11000), with quantity now placed before
        // price. Each process closes with one record 30 carrying DTHOM and DTADJ
        // (25022026;24022026). For 9102, whose REGISTROPRECO is 'S', the adjudication date is
        // blank although DTADJ is set, and its NULL quantity is blank too.
        QCOMPARE(files.lines(QStringLiteral("HOMOLIC")),
                 QStringList({
                     "10;" + k9101 + ";" + kCompany + ";1;1;PAPEL A4, 75G;1000000;25000;",
                     "10;" + k9101 + ";" + kPerson + ";2;2;CANETAAZUL;500000;11000;",
                     "30;" + k9101 + ";25022026;24022026;",
                     // a price registration adjudicates nothing
                     "10;" + k9102 + ";" + kPerson + "; ;1; ; ;30000;",
                     "30;" + k9102 + ";26022026; ;",
                 }));
        // Item 3 of 9101 has no CADPRO row and is logged by its number. 9103 has neither items nor
        // winners, gets no records and is logged once as a process without winner.
        QCOMPARE(files.logOf(QStringLiteral("HOMOLIC")),
                 QStringList({"VENCEDOR DO ITEM 3 DA LICITAÇÃO | NÃO INFORMADO. | VERIFICAR EM: MÓDULO COMPRAS - "
                              "LICITAÇÃO - MANUTENÇÃO. LICITAÇÃO Nro: 9101",
                              "VENCEDOR DA LICITAÇÃO | NÃO INFORMADO. | VERIFICAR EM: MÓDULO COMPRAS - LICITAÇÃO - "
                              "MANUTENÇÃO. LICITAÇÃO Nro: 9103"}));
    }

    // One line per process: with an opinion and no committee, or with two committees.
    void opinion()
    {
        // Code 5.14 alone, checked against PARELIC.
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.14")});
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
        // Entity 1's contact fields that close each line. The ';' in the address becomes ',', and
        // CEP and phone keep digits only: '35500-000' gives 35500000 and '(37)3222-1000' gives
        // 3732221000.
        const QString entity = QStringLiteral("RUA DIREITA, 100;CENTRO;01338;MG;35500000;3732221000;compras@teste.mg.gov.br;");
        // One line per process, with no record type. 9101 carries PARECERDT 15022026, the digits
        // of the responsible's CPF, and the responsible's name with ';' turned into ','. 9102 has
        // two committees and no opinion, yet still gets one line, with kind 4 and blanks. 9103's
        // unknown kind 'X' is also written as 4, and its responsible has document type 'J', so no
        // CPF is written. Having no items, 9103 also gets organ 00, a blank unit and blank entity
        // address, phone and e-mail.
        QCOMPARE(files.lines(QStringLiteral("PARELIC")),
                 QStringList({
                     k9101 + ";15022026;3;52998224725;DRA. MARIA, PROCURADORA;" + entity,
                     k9102 + "; ;4; ; ;" + entity,
                     QStringLiteral("00; ;2026;0103;20022026;4; ;PARECERISTA; ; ;01338;MG; ; ; ;"),
                 }));
        // Tail of the warnings about the process record itself; the NUMLIC is appended.
        const QString process = QStringLiteral("NÃO INFORMADO. | VERIFICAR EM: MÓDULO COMPRAS - LICITAÇÃO - MANUTENÇÃO. "
                                               "LICITAÇÃO Nro: ");
        // Tail of the entity warnings, which only 9103 raises.
        const QString entityRes = QStringLiteral("NÃO INFORMADO. | VERIFICAR EM: MÓDULO TCE MG - CONFIGURAÇÃO - ENTIDADE. "
                                                 "LICITAÇÃO Nro: 9103");
        // For 9102 the warnings cover both the responsible's CPF and name; for 9103 only the CPF,
        // since its name is present. Then come 9103's entity fields in logged order, with phone
        // before district; the e-mail warning points at a different configuration screen.
        QCOMPARE(files.logOf(QStringLiteral("PARELIC")),
                 QStringList({
                     "CPF DO RESPONSÁVEL DO PARECER DA LICITAÇÃO | " + process + "9102",
                     "NOME DO RESPONSÁVEL DO PARECER DA LICITAÇÃO | " + process + "9102",
                     "CPF DO RESPONSÁVEL DO PARECER DA LICITAÇÃO | " + process + "9103",
                     "LOGRADOURO DA ENTIDADE | " + entityRes,
                     "TELEFONE DA ENTIDADE | " + entityRes,
                     "BAIRRO DA ENTIDADE | " + entityRes,
                     "CEP DA ENTIDADE | " + entityRes,
                     "EMAIL DA ENTIDADE | NÃO INFORMADO. | VERIFICAR EM: MÓDULO TCE MG - CONFIGURAÇÃO. LICITAÇÃO Nro: 9103",
                 }));
    }
};

// Expands to a main that runs the test class under a QCoreApplication; the moc include below
// supplies the Q_OBJECT metadata for this class, which is defined in the .cpp file.
QTEST_GUILESS_MAIN(MonthlyProcurementJudgementTest)
#include "test_monthly_procurement_judgement.moc"
