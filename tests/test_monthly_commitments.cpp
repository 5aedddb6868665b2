// EMP.CSV (commitments of the month) and ANL.CSV (their cancellations), line by line.
#include "data/DataPacket.h"
#include "support/Expect.h"
#include "support/GeneratorHarness.h"

#include <QDir>
#include <QSet>
#include <QtTest>

using namespace sicom;

namespace {

// February 2026 of entity 1, unless a row says otherwise:
// - commitment 1: contract with two amendments before it and one after, procurement
//   number linked to three processes (one of entity 2 and 2025, first in text order),
//   creditor name with ";", text with ";" and a line break, two reinforcements (the
//   second of value zero);
// - commitment 2: "DISPENSA 24" with an unknown procurement number, element of type "Sintética";
// - commitment 3: element absent from the court's table, creditor without document;
// - commitment 4: principal of debt (element 71), a competition without procurement number;
// - commitment 9 on an item without its own resource source, reinforced in the month:
//   both send the commitment's source;
// - a commitment of 2025 numbered 3, reinforced in February 2026: its reinforcement
//   belongs to no commitment of the file;
// - a commitment of January, one of an extra-budgetary item, one of entity 2.
const QString kSeed = QStringLiteral(R"(
INSERT INTO CADCLI (CLNT1, MEXER, HABITANTES) VALUES ('MUNICÍPIO DE TESTE', '2026', 12000);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP, NOME_ORDENA, CPF_ORDENA)
  VALUES (1, 'PREFEITURA', 1, 7, 'ANA; ORDENADORA', '123.456.789-09');
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (2, 'CÂMARA', 2);
INSERT INTO FONCODIGO (FONCODIGO, FONCODIGOTCE, FONCODIGODESC, TIPO) VALUES ('0100', '100', 'ORDINÁRIOS', 'P');
INSERT INTO TABCATEC (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, COD_TCE, NOME) VALUES ('3', '3', '90', '30', '01', '33903001', 'COMBUSTÍVEIS');
INSERT INTO TABCATEC (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, COD_TCE, NOME) VALUES ('3', '3', '90', '30', '00', '33903000', 'MATERIAL DE CONSUMO');
INSERT INTO TABCATEC (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, COD_TCE, NOME) VALUES ('3', '3', '90', '39', '99', '33903999', 'OUTROS SERVIÇOS');
INSERT INTO TABCATEC (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, COD_TCE, NOME) VALUES ('4', '6', '90', '71', '01', '46907101', 'PRINCIPAL DA DÍVIDA');
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, FONCODIGO)
  VALUES (1, 1, 'N', '02', '01', '04', '122', '0002', '2002', '0100');
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, FONCODIGO)
  VALUES (2, 2, 'N', '01', '01', '01', '031', '0001', '2001', '0100');
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, FONCODIGO) VALUES (3, 1, 'S', '218810101', '0100');
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, FONCODIGO)
  VALUES (4, 1, 'N', '03', '01', '04', '123', '0002', '2003', NULL);
INSERT INTO DESFOR (CODIF, NOME, CODTIP, INSMF) VALUES (1, 'POSTO; BOA VIAGEM LTDA', '01', '11.222.333/0001-81');
INSERT INTO DESFOR (CODIF, NOME, CODTIP, INSMF) VALUES (2, 'JOSÉ DA SILVA', '02', '123.456.789-09');
INSERT INTO DESFOR (CODIF, NOME, CODTIP, INSMF) VALUES (3, 'FOLHA DE PAGAMENTO', '03', '999');
INSERT INTO CONTRATOS (CODIGO, EMPRESA, DTASSI) VALUES ('C-1/2026', 1, '2026-01-10');
INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO, DTLAN) VALUES ('C-1/2026', 1, '2026-01-20');
INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO, DTLAN) VALUES ('C-1/2026', 2, '2026-01-25');
INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO, DTLAN) VALUES ('C-1/2026', 3, '2026-02-10');
INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, NUMERO) VALUES ('P1', 1, 2026, '0007');
INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, NUMERO) VALUES ('P2', 1, 2026, '0008');
INSERT INTO CADLICITACAO (NLICITACAO, NUMLIC) VALUES ('L-7/2026', 'P2');
INSERT INTO CADLICITACAO (NLICITACAO, NUMLIC) VALUES ('L-7/2026', 'P1');
INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, NUMERO) VALUES ('P0', 2, 2025, '0006');
INSERT INTO CADLICITACAO (NLICITACAO, NUMLIC) VALUES ('L-7/2026', 'P0');
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, ELEMENTO, VADEM, CODIF, PRODU, CONTRATO, LICIT, NUMLIC, FICHA, CATEGORIA, GRUPO, MODALIDADE, DESDOBRO)
  VALUES (101, 1, '2026-02-03', 'OR', '30', 1234.50, 1, 'COMPRA; DE' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'COMBUSTÍVEL',
          'C-1/2026', 'PREGÃO PRESENCIAL', 'L-7/2026', 1, '3', '3', '90', '01');
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, ELEMENTO, VADEM, CODIF, PRODU, LICIT, NUMLIC, FICHA, CATEGORIA, GRUPO, MODALIDADE, DESDOBRO)
  VALUES (102, 2, '2026-02-10', 'ES', '30', 500.00, 2, 'MATERIAL', 'DISPENSA 24', 'L-99', 1, '3', '3', '90', '00');
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, ELEMENTO, VADEM, CODIF, PRODU, LICIT, FICHA, CATEGORIA, GRUPO, MODALIDADE, DESDOBRO)
  VALUES (103, 3, '2026-02-11', 'GL', '39', 7.25, 3, 'SERVIÇOS', 'DISPENSA', 1, '3', '3', '90', '99');
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, ELEMENTO, VADEM, CODIF, PRODU, LICIT, FICHA, CATEGORIA, GRUPO, MODALIDADE, DESDOBRO)
  VALUES (104, 4, '2026-02-12', 'AD', '71', 10000.00, 1, 'AMORTIZAÇÃO', 'CONCORRÊNCIA', 1, '4', '6', '90', '01');
INSERT INTO DESPES (PKEMP, PKEMPA, NEMPG, DATAE, TPEM, ELEMENTO, VADEM, REFORCO, FICHA, CATEGORIA, GRUPO, MODALIDADE, DESDOBRO)
  VALUES (105, 101, 5, '2026-02-15', 'RF', '30', 100.00, 'S', 1, '3', '3', '90', '01');
INSERT INTO DESPES (PKEMP, PKEMPA, NEMPG, DATAE, TPEM, ELEMENTO, VADEM, REFORCO, FICHA, CATEGORIA, GRUPO, MODALIDADE, DESDOBRO)
  VALUES (106, 101, 6, '2026-02-20', 'RF', '30', 0.00, 'S', 1, '3', '3', '90', '01');
INSERT INTO DESPES (PKEMP, PKEMPA, NEMPG, DATAE, TPEM, ELEMENTO, VADEM, PRODU, FICHA, CATEGORIA, GRUPO, MODALIDADE, DESDOBRO)
  VALUES (107, 101, 7, '2026-02-25', 'AN', '30', -34.50, 'ANULAÇÃO; PARCIAL', 1, '3', '3', '90', '01');
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, ELEMENTO, VADEM, FICHA, CATEGORIA, GRUPO, MODALIDADE, DESDOBRO)
  VALUES (108, 8, '2026-01-30', 'OR', '30', 1.00, 1, '3', '3', '90', '01');
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, ELEMENTO, VADEM, FICHA, CATEGORIA, GRUPO, MODALIDADE, DESDOBRO)
  VALUES (110, 3, '2025-02-12', 'OR', '30', 1.00, 1, '3', '3', '90', '01');
INSERT INTO DESPES (PKEMP, PKEMPA, NEMPG, DATAE, TPEM, ELEMENTO, VADEM, REFORCO, FICHA)
  VALUES (111, 110, 11, '2026-02-18', 'RF', '30', 50.00, 'S', 1);
INSERT INTO DESPES (PKEMP, PKEMPA, NEMPG, DATAE, TPEM, ELEMENTO, VADEM, FRC, PRODU, FICHA)
  VALUES (112, 104, 12, '2026-02-26', 'DA', '71', -10.00, '0100', 'DEVOLUÇÃO', 4);
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, ELEMENTO, VADEM, FICHA) VALUES (113, 13, '2026-02-05', 'OR', '30', 1.00, 3);
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, ELEMENTO, VADEM, CODIF, PRODU, FICHA, FRC, CATEGORIA, GRUPO, MODALIDADE, DESDOBRO)
  VALUES (109, 9, '2026-02-27', 'OR', '30', 20.00, 2, 'REPAROS', 4, '0100', '3', '3', '90', '01');
INSERT INTO DESPES (PKEMP, PKEMPA, NEMPG, DATAE, TPEM, ELEMENTO, VADEM, REFORCO, FICHA, FRC)
  VALUES (114, 109, 14, '2026-02-28', 'RF', '30', 5.00, 'S', 4, '0100');
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, ELEMENTO, VADEM, FICHA, CATEGORIA, GRUPO, MODALIDADE, DESDOBRO)
  VALUES (120, 1, '2026-02-04', 'OR', '30', 80.00, 2, '3', '3', '90', '01');
)");

// Logged when an entity lacks the authoriser's name and CPF in TABEMPRESA, as entity 2 does in the
// seed.
const QString kAuthoriser = QStringLiteral("NOME DO AUTORIZADOR DA DESPESA | NÃO INFORMADO. | INFORMAR EM: MÓDULO "
                                           "CONTAS - CADASTROS AUXILIARES - ENTIDADES CONTÁBEIS - CARGOS DA ENTIDADE.");
// Suffix of the unknown-procurement entry. The entry begins with the number in parentheses, empty
// for commitment 4, and the commitment number after "NO EMPENHO:".
const QString kProcurement = QStringLiteral(
    " | NÃO FOI LOCALIZADO. | INFORMAR EM: MÓDULO COMPRAS > LICITAÇÕES > FASES DA LICITAÇÃO > CADASTRO DE "
    "LICITAÇÕES. (OBS.: LICITAÇÕES AVULSAS CADASTRADAS NO CONTAS NÃO SÃO SUFICIENTES PARA REALIZAR ESTAS "
    "DECLARAÇÕES. NECESSARIO CRIAR UMA LICITAÇÃO COMPLETA NO COMPRAS)");
// Trailing text of both element entries, the synthetic-type one and the not-found one.
const QString kElement = QStringLiteral("VERIFIQUE EM: MÓDULO TCE > CONFIGURAÇÕES > ELEMENTO DE DESPESA. ");

// The court's element table as it is delivered: upper-case file name, types with accents.
void WriteElementTable(const test::TestInstallation &installation)
{
    DataTable table;
    table.addColumn(QStringLiteral("CODIGO"), FieldType::String, 20);
    table.addColumn(QStringLiteral("DESCRICAO"), FieldType::String, 240);
    table.addColumn(QStringLiteral("TIPO"), FieldType::String, 15);
    const QList<QStringList> rows = {{"3.3.90.30.00", "MATERIAL DE CONSUMO", "Sintética"},
                                     {"3.3.90.30.01", "Combustíveis", "Analítica"},
                                     {"4.6.90.71.01", "Principal da dívida", "Analítica"}};
    for (const QStringList &values : rows) {
        // appendRow returns the new row's index, which the inner loop fills column by column in
        // the order the columns were added.
        const int row = table.appendRow();
        for (int column = 0; column < values.size(); ++column)
            table.setValue(row, column, values[column]);
    }
    // The TD folder may not exist in a fresh installation, so it is created first.
    const QString folder = installation.configuration().BuildPath(QStringLiteral("TD"));
    QDir().mkpath(folder);
    SaveDataPacket(table, QDir(folder).filePath(QStringLiteral("MG_CATEC.XML")));
}

// The pattern is anchored at the start and needs the ';', so type "10" matches only records of
// that type, never a line where 10 appears in a later field.
QStringList RecordsOfType(const QStringList &lines, const QString &type)
{
    return lines.filter(QRegularExpression(QStringLiteral("^") + type + u';'));
}

} // namespace

class MonthlyCommitmentsTest : public QObject {
    Q_OBJECT

    test::TestInstallation m_installation;

private slots:
    void initTestCase()
    {
        // The second step puts the element table in place. Without it every run fails, as
        // missingElementTableEndsTheRun shows with an installation of its own.
        SICOM_NO_THROW(m_installation = test::TestInstallation::Create(QStringLiteral("monthly-commitments"), kSeed));
        SICOM_NO_THROW(WriteElementTable(m_installation));
    }

    // Commitment 1 names amendment 2, the latest signed by its date (amendment 3 came
    // later), and process 0007 of its own entity and year. Commitment 9 and its
    // reinforcement send the commitment's resource source, their item having none.
    void commitmentsOfTheMonth()
    {
        // The default run covers entity 1 in February.
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.20")});
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
        // Traced from the seed: 1234.50 gives 123450, and 0.00 gives 000 in reinforcement 6's 30
        // record. The text "COMPRA; DE", CR LF, "COMBUSTÍVEL" becomes "COMPRA, DECOMBUSTÍVEL",
        // with the line break removed and ';' replaced. ORGAO '02' with UNIDADE '01' gives 02001,
        // and ficha 4 gives 03001. Contract 'C-1/2026' appears as 12026, signed 10012026. CODTIP
        // '01', '02' and '03' give 2, 1 and blank, and the payroll creditor's INSMF '999' is
        // dropped. Commitments 108 (January), 113 (extra-budgetary ficha 3), 120 (entity 2) and
        // reinforcement 111 of the 2025 commitment are absent.
        QCOMPARE(files.lines(QStringLiteral("EMP")),
                 QStringList({
                     "10;07;02001;04;122;0002;2002;    ;339030;01;1;03022026;1;01;123450;POSTO, BOA VIAGEM LTDA;2;"
                     "11222333000181;COMPRA, DECOMBUSTÍVEL;1;  ;12026;10012026;2;2;0007;2026;ANA, ORDENADORA;"
                     "12345678909;",
                     "11;02001;1;100;123450;",
                     "30;07;02001;1;03022026;5;15022026;100;10000;",
                     "30;07;02001;1;03022026;6;20022026;100;000;",
                     "10;07;02001;04;122;0002;2002;    ;339030;00;2;10022026;2;01;50000;JOSÉ DA SILVA;1;12345678909;"
                     "MATERIAL;2;  ; ; ; ;3; ; ;ANA, ORDENADORA;12345678909;",
                     "11;02001;2;100;50000;",
                     "10;07;02001;04;122;0002;2002;    ;339039;99;3;11022026;3;01;725;FOLHA DE PAGAMENTO; ; ;SERVIÇOS;2;"
                     "  ; ; ; ;1; ; ;ANA, ORDENADORA;12345678909;",
                     "11;02001;3;100;725;",
                     "10;07;02001;04;122;0002;2002;    ;469071;01;4;12022026;1;02;1000000;POSTO, BOA VIAGEM LTDA;2;"
                     "11222333000181;AMORTIZAÇÃO;2;  ; ; ; ;2; ; ;ANA, ORDENADORA;12345678909;",
                     "11;02001;4;100;1000000;",
                     "10;07;03001;04;123;0002;2003;    ;339030;01;9;27022026;1;01;2000;JOSÉ DA SILVA;1;12345678909;"
                     "REPAROS;2;  ; ; ; ;1; ; ;ANA, ORDENADORA;12345678909;",
                     "11;03001;9;100;2000;",
                     "30;07;03001;9;27022026;14;28022026;100;500;",
                 }));
        // CODAUDESP 7 of entity 1 gives organ 07, the second field of every 10 and 30 record.
        QCOMPARE(files.context.OrganCode, QStringLiteral("07"));
    }

    // Entries in the order of the records and, within a record, of the checks.
    void validationEntries()
    {
        // Same run as above, so the line numbers below refer to the EMP lines listed in
        // commitmentsOfTheMonth.
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.20")});
        // Commitment 3 is a plain "DISPENSA" without NUMLIC and gets no procurement entry, while
        // commitment 4's competition without NUMLIC does, with "()" as its number.
        QCOMPARE(files.logOf(QStringLiteral("EMP")),
                 QStringList({
                     "EMPENHO Nº: 1 | COM VALOR ZERO. | VERIFICAR EM: MÓDULO CONTAS - DESPESA - EMPENHO.",
                     "Nº DO PROCESSO LICITATORIO (L-99) NO EMPENHO:2" + kProcurement,
                     "ELEMENTO DE DESPESA \"3.3.90.30.00\" É DO TIPO SINTÉTICO. | NÃO PODE SER UTILIZADO | " + kElement,
                     "ELEMENTO DE DESPESA \"3.3.90.39.99\". | NÃO FOI ENCONTRADO NO CADASTRO DO TCE | " + kElement,
                     "Nº DO PROCESSO LICITATORIO () NO EMPENHO:4" + kProcurement,
                 }));
        QList<int> lines;
        for (const LogEntry &e : files.log)
            lines << e.line;
        QCOMPARE(lines, QList<int>({4, 5, 5, 7, 9}));
    }

    void missingAuthoriserAndOrgan()
    {
        // Entity 2 has neither CODAUDESP nor authoriser, so the organ falls to 00 and the
        // authoriser's name and CPF fields stay blank.
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.20")}, QStringLiteral("2"));
        QCOMPARE(files.lines(QStringLiteral("EMP")),
                 QStringList({"10;00;01001;01;031;0001;2001;    ;339030;01;1;04022026;1;01;8000; ; ; ; ;2;  ; ; ; ;1; ; ; "
                              "; ;",
                              "11;01001;1;100;8000;"}));
        // Two authoriser entries for the single commitment 120.
        QCOMPARE(files.logOf(QStringLiteral("EMP")), QStringList({kAuthoriser, kAuthoriser}));
        QCOMPARE(files.context.OrganCode, QStringLiteral("00"));
    }

    void procurementNumberNotExported()
    {
        // The fifth argument, true, is the only difference from the default run apart from the
        // explicit entity and month.
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.20")}, QStringLiteral("1"),
                                            QStringLiteral("02"), true);
        const QStringList records = RecordsOfType(files.lines(QStringLiteral("EMP")), QStringLiteral("10"));
        // All five commitments of February are still present.
        QCOMPARE(records.size(), 5);
        // Fields 24 to 26 hold the declaration, process number and process year (2, 0007 and 2026
        // for commitment 1 normally). Here they are forced to 1, " " and " ".
        for (const QString &record : records)
            QCOMPARE(record.split(u';').mid(24, 3), QStringList({"1", " ", " "}));
        // With the number not exported, no procurement lookup is reported either.
        QCOMPARE(files.logOf(QStringLiteral("EMP")).filter(QStringLiteral("PROCESSO LICITATORIO")), QStringList());
    }

    // Three amendments of the contract and three processes of the procurement number
    // used to send the commitment nine times; commitment numbers restart every
    // year, so the reinforcement of the 2025 commitment number 3 must not land
    // under commitment 3 of 2026.
    void everyCommitmentOnce()
    {
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.20")});
        const QStringList lines = files.lines(QStringLiteral("EMP"));
        // A repeated commitment would show as a duplicate line, so equal sizes prove each line is
        // unique.
        QCOMPARE(QSet<QString>(lines.cbegin(), lines.cend()).size(), lines.size());
        // Commitments 1, 2, 3, 4 and 9.
        QCOMPARE(RecordsOfType(lines, QStringLiteral("10")).size(), 5);
        // Reinforcements 5, 6 and 14. Reinforcement 111 of the 2025 commitment 3 must not raise
        // this count.
        QCOMPARE(RecordsOfType(lines, QStringLiteral("30")).size(), 3);
    }

    void noCommitmentInTheMonth()
    {
        // March has no commitment and no cancellation for entity 1. Both EMP and ANL are generated
        // in one run.
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.20"), QStringLiteral("5.21")},
                                            QStringLiteral("1"), QStringLiteral("03"));
        QCOMPARE(files.bytes(QStringLiteral("EMP")), QByteArray());
        QCOMPARE(files.bytes(QStringLiteral("ANL")), QByteArray());
        // Empty files are a normal result, not a failure.
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
    }

    // Each row maps a LICIT text to the declaration expected in field 24: 3 when articles 24 or 25
    // or INEXIGIBILIDADE apply, 2 for the auction, invitation, price-taking and competition types,
    // and 1 otherwise.
    void procurementDeclaration_data()
    {
        QTest::addColumn<QString>("licit");
        QTest::addColumn<QString>("declaration");
        QTest::newRow("waiver of article 24") << "DISPENSA 24" << "3";
        QTest::newRow("article 25") << "INEXIGIBILIDADE ART. 25" << "3";
        QTest::newRow("not enforceable") << "INEXIGIBILIDADE" << "3";
        QTest::newRow("plain waiver") << "DISPENSA" << "1";
        QTest::newRow("auction") << "PREGÃO ELETRÔNICO" << "2";
        QTest::newRow("invitation") << "CONVITE" << "2";
        QTest::newRow("price taking") << "TOMADA DE PREÇOS" << "2";
        QTest::newRow("competition") << "CONCORRÊNCIA PÚBLICA" << "2";
        QTest::newRow("anything else") << "ADESÃO" << "1";
        // Articles 24 and 25 count only as numbers on their own.
        QTest::newRow("article after a dot") << "DISPENSA ART.24, II" << "3";
        // Numbers that are part of a year, a longer number or a date must not count as article 24
        // or 25.
        QTest::newRow("auction of 2025") << "PREGÃO 12/2025" << "2";
        QTest::newRow("auction number 24 of a year") << "CONVITE 24/2026" << "2";
        QTest::newRow("a longer number") << "CONCORRÊNCIA 124" << "2";
        QTest::newRow("a date") << "DISPENSA DE 25/03/2024" << "1";
        QTest::newRow("a dotted date") << "TOMADA 24.03.2024" << "2";
        // The empty text is written as NULL (see the Value() below), so this row covers a
        // commitment with no LICIT at all.
        QTest::newRow("none") << "" << "1";
    }

    void procurementDeclaration()
    {
        QFETCH(QString, licit);
        QFETCH(QString, declaration);
        // The connection writes the seed database directly, changing commitment 103, which is
        // commitment 3 and the third 10 record.
        Connection connection(ConnectionSettings{m_installation.databasePath});
        SICOM_NO_THROW(connection.execute(QStringLiteral("UPDATE DESPES SET LICIT = ? WHERE PKEMP = 103"),
                                          {licit.isEmpty() ? Value() : Value(licit)}));
        // Default run: entity 1, February.
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.20")});
        const QStringList records = RecordsOfType(files.lines(QStringLiteral("EMP")), QStringLiteral("10"));
        const QStringList third = records.value(2).split(u';');
        // Field 10 is the commitment number. Checking it guards that the third record really is
        // commitment 3 before its declaration is read.
        QCOMPARE(third.value(10), QStringLiteral("3"));
        QCOMPARE(third.value(24), declaration);
        // Puts back the seeded LICIT so later rows and slots see commitment 3 as in kSeed.
        SICOM_NO_THROW(connection.execute(QStringLiteral("UPDATE DESPES SET LICIT = 'DISPENSA' WHERE PKEMP = 103")));
    }

    void missingElementTableEndsTheRun()
    {
        // A separate installation is built from the same seed but without WriteElementTable,
        // leaving m_installation untouched.
        test::TestInstallation bare;
        SICOM_NO_THROW(bare = test::TestInstallation::Create(QStringLiteral("monthly-commitments-no-table"), kSeed));
        const auto files = test::RunMonthly(bare, {QStringLiteral("5.20")});
        QCOMPARE(files.outcome.state, RunOutcome::State::Failed);
        // The failure text is printed on mismatch so the actual message is visible in the test
        // log.
        QVERIFY2(files.outcome.failure.contains(QStringLiteral("MG_catec.xml")), qPrintable(files.outcome.failure));
    }

    // An item without its own resource source takes the commitment's (the DA of commitment 4).
    void cancellationsOfTheMonth()
    {
        // Cancellation 107 (-34.50) appears unsigned as 3450, with its text's ';' made ','. Return
        // 112 (DA, -10.00) on commitment 104 sits on ficha 4 and so carries 03001 and FRC '0100'
        // as source 100, while keeping commitment 4's date 12022026.
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.21")});
        QCOMPARE(files.lines(QStringLiteral("ANL")),
                 QStringList({"10;07;02001;1;03022026;25022026;7;1;ANULAÇÃO, PARCIAL;3450;",
                              "11;02001;1;7;100;3450;",
                              "10;07;03001;4;12022026;26022026;12;1;DEVOLUÇÃO;1000;",
                              "11;03001;4;12;100;1000;"}));
        // No validation entry is expected for the cancellations.
        QCOMPARE(files.logOf(QStringLiteral("ANL")), QStringList());
        QCOMPARE(files.context.OrganCode, QStringLiteral("07"));
    }
};

QTEST_GUILESS_MAIN(MonthlyCommitmentsTest)
#include "test_monthly_commitments.moc"
