// CTB.CSV (bank accounts of the month) and the renumbering of the bank accounts it
// makes in the database first, line by line and row by row.
#include "data/IniFile.h"
#include "support/Expect.h"
#include "support/GeneratorHarness.h"

#include <QElapsedTimer>
#include <QSet>
#include <QThread>
#include <QtTest>

#include <thread>

using namespace sicom;

namespace {

// Entity 1 (organ 1) holds the bank accounts 10 to 15 and the cash account 16; account 20
// of entity 2 has the bank data and class of account 10, so both share one code and
// one balance. The bank keys sort so that the codes become:
//   10 and 20 -> 1, 15 -> 2, 11 -> 3, 16 (cash) -> 4, 12 -> 5, 14 -> 6, 13 -> 7.
// - 10: account with dashes, a description with ";", three entrance movements in
//   February, revenue of 8, 10 and 12 digits, a deduction and extra-budgetary revenue;
// - 11: application account (tipo "02"), agency and account without dash, no full name
//   (filled from RECUR), income of applications ("04") and a transfer in;
// - 12: no agency, a negative balance, closed in March, a transfer in from an account
//   not informed;
// - 13: no bank, account "12345x", closed on 10 February;
// - 14: closed on 20 January; 15: closed in February of 2025.
// Account 17 of entity 4 has other bank data (bank 00, agency 11234-5) that, run
// together, read as account 10's: it shares the code but not the balances.
// RELACIONAMENTO_TCE_I holds a budget row (kept) and a stale bank row (dropped).
const QString kSeed = QStringLiteral(R"(
INSERT INTO CADCLI (CLNT1, MEXER, HABITANTES) VALUES ('MUNICÍPIO DE TESTE', '2026', 12000);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (1, 'PREFEITURA', 1, 1);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (2, 'CÂMARA', 2, 2);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (3, 'FUNDO', 6, 3);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (4, 'AUTARQUIA', 5, 4);
INSERT INTO RELACIONAMENTO_TCE_I (COD, DESPESA) VALUES (1, '02020104122000220023390');
INSERT INTO RELACIONAMENTO_TCE_I (COD, CONTABANCO) VALUES (9, 'CONTA ANTIGA');
INSERT INTO DESCON (CONTA, EMPRESA, BANCO, AGENCIA, CONTAC, TIPO, BALCO, TIPOAPLICMG, NOME_COMPLETO, RECUR, DATA_ENCERRA, COD_RELACIONAMENTO_TCE)
  VALUES (10, 1, '001', '1234-5', '12345-6', 'CM', '311210101', NULL, 'MOVIMENTO; GERAL', 'LIVRE', NULL, 99);
INSERT INTO DESCON (CONTA, EMPRESA, BANCO, AGENCIA, CONTAC, TIPO, BALCO, TIPOAPLICMG, NOME_COMPLETO, RECUR, DATA_ENCERRA, COD_RELACIONAMENTO_TCE)
  VALUES (11, 1, '104', '0987', '123456', 'ED', '311410101', '03', NULL, 'APLICAÇÃO FUNDEB', NULL, 99);
INSERT INTO DESCON (CONTA, EMPRESA, BANCO, AGENCIA, CONTAC, TIPO, BALCO, TIPOAPLICMG, NOME_COMPLETO, RECUR, DATA_ENCERRA, COD_RELACIONAMENTO_TCE)
  VALUES (12, 1, '237', NULL, '12345-x', 'SD', '311210102', NULL, 'SAÚDE', 'SUS', '2026-03-15', 99);
INSERT INTO DESCON (CONTA, EMPRESA, BANCO, AGENCIA, CONTAC, TIPO, BALCO, TIPOAPLICMG, NOME_COMPLETO, RECUR, DATA_ENCERRA, COD_RELACIONAMENTO_TCE)
  VALUES (13, 1, NULL, '77', '12345x', NULL, '311210103', NULL, 'SEM BANCO', NULL, '2026-02-10', 99);
INSERT INTO DESCON (CONTA, EMPRESA, BANCO, AGENCIA, CONTAC, TIPO, BALCO, TIPOAPLICMG, NOME_COMPLETO, RECUR, DATA_ENCERRA, COD_RELACIONAMENTO_TCE)
  VALUES (14, 1, '341', '0001', '5555-5', 'CM', '311210104', NULL, 'ENCERRADA EM JANEIRO', NULL, '2026-01-20', 99);
INSERT INTO DESCON (CONTA, EMPRESA, BANCO, AGENCIA, CONTAC, TIPO, BALCO, TIPOAPLICMG, NOME_COMPLETO, RECUR, DATA_ENCERRA, COD_RELACIONAMENTO_TCE)
  VALUES (15, 1, '001', '1', '999-9', 'CM', '311210105', NULL, 'ENCERRADA EM 2025', NULL, '2025-02-10', 99);
INSERT INTO DESCON (CONTA, EMPRESA, BANCO, AGENCIA, CONTAC, TIPO, BALCO, TIPOAPLICMG, NOME_COMPLETO, RECUR, DATA_ENCERRA, COD_RELACIONAMENTO_TCE)
  VALUES (16, 1, NULL, NULL, NULL, 'CM', '311110101', NULL, 'CAIXA', NULL, NULL, 99);
INSERT INTO DESCON (CONTA, EMPRESA, BANCO, AGENCIA, CONTAC, TIPO, BALCO, TIPOAPLICMG, NOME_COMPLETO, RECUR, DATA_ENCERRA, COD_RELACIONAMENTO_TCE)
  VALUES (20, 2, '001', '1234-5', '12345-6', 'CM', '311210101', NULL, 'CÂMARA - MOVIMENTO', NULL, NULL, 99);
INSERT INTO DESCON (CONTA, EMPRESA, BANCO, AGENCIA, CONTAC, TIPO, BALCO, TIPOAPLICMG, NOME_COMPLETO, RECUR, DATA_ENCERRA, COD_RELACIONAMENTO_TCE)
  VALUES (17, 4, '00', '11234-5', '12345-6', 'CM', '311210106', NULL, 'CHAVE PARECIDA', NULL, NULL, 99);

INSERT INTO ORDCAI (CONTA, CREDI, DEBIT, DTLAN) VALUES (10, 999.00, 0, '2025-12-31');
INSERT INTO ORDCAI (CONTA, CREDI, DEBIT, DTLAN) VALUES (10, 1000.00, 0, '2026-01-01');
INSERT INTO ORDCAI (CONTA, CREDI, DEBIT, DTLAN) VALUES (10, 0, 200.00, '2026-01-15');
INSERT INTO ORDCAI (CONTA, CREDI, DEBIT, DTLAN) VALUES (10, 50.00, 0, '2026-02-10');
INSERT INTO ORDCAI (CONTA, CREDI, DEBIT, DTLAN) VALUES (10, 7.00, 0, '2026-03-01');
INSERT INTO ORDCAI (CONTA, CREDI, DEBIT, DTLAN) VALUES (20, 500.00, 0, '2026-01-01');
INSERT INTO ORDCAI (CONTA, CREDI, DEBIT, DTLAN) VALUES (20, 0, 30.00, '2026-02-05');
INSERT INTO ORDCAI (CONTA, CREDI, DEBIT, DTLAN) VALUES (12, 0, 1234.56, '2026-01-01');
INSERT INTO ORDCAI (CONTA, CREDI, DEBIT, DTLAN) VALUES (12, 0.56, 0, '2026-02-03');
INSERT INTO ORDCAI (CONTA, CREDI, DEBIT, DTLAN) VALUES (13, 10.00, 0, '2026-01-01');
INSERT INTO ORDCAI (CONTA, CREDI, DEBIT, DTLAN) VALUES (17, 400.00, 0, '2026-01-01');

INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE, COD_TCE) VALUES (101, 1, 'N', '1112020000', '11120200');
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE, COD_TCE) VALUES (102, 1, 'N', '1721010200', '17210102');
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE, COD_TCE) VALUES (103, 1, 'N', '9717210102', '9517210102');
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE, COD_TCE) VALUES (104, 1, 'N', '1325010100', '13250100');
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE, COD_TCE) VALUES (105, 1, 'N', '1910990100', '191099010012');
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE, COD_TCE) VALUES (20, 1, 'S', '218810101', '99100001');
INSERT INTO RECEIT (CONTA, FICHA, VAREC, DTLAN) VALUES (10, 101, 100.00, '2026-01-10');
INSERT INTO RECEIT (CONTA, FICHA, VAREC, DTLAN) VALUES (10, 101, 300.00, '2026-02-05');
INSERT INTO RECEIT (CONTA, FICHA, VAREC, DTLAN) VALUES (10, 102, 1000.00, '2026-02-06');
INSERT INTO RECEIT (CONTA, FICHA, VAREC, DTLAN) VALUES (10, 103, -150.00, '2026-02-06');
INSERT INTO RECEIT (CONTA, FICHA, VAREC, DTLAN) VALUES (10, 105, 50.00, '2026-02-07');
INSERT INTO RECEIT (CONTA, FICHA, VAREC, DTLAN) VALUES (10, 20, 40.00, '2026-02-08');
INSERT INTO RECEIT (CONTA, FICHA, VAREC, DTLAN) VALUES (10, 20, -15.00, '2026-02-09');
INSERT INTO RECEIT (CONTA, FICHA, VAREC, DTLAN) VALUES (11, 104, 80.00, '2026-02-27');
INSERT INTO RECEIT (CONTA, FICHA, VAREC, DTLAN) VALUES (16, 101, 5.00, '2026-02-05');

INSERT INTO TRANSFERENCIA (CONTAORIGEM, CONTADESTINO, VALOR, DTLAN) VALUES (10, 11, 500.00, '2026-02-12');
INSERT INTO TRANSFERENCIA (CONTAORIGEM, CONTADESTINO, VALOR, DTLAN) VALUES (NULL, 12, 300.00, '2026-02-13');

INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO) VALUES (1, 1, 'N', NULL);
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO) VALUES (21, 1, 'S', '218810101');
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, FICHA) VALUES (1, 1, '2026-02-01', 1);
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, FICHA) VALUES (2, 2, '2026-02-01', 21);
INSERT INTO RATEIO_PAGAMENTO (ORDPG, PKEMP, NEMPG, NUMSUB, CONTA, VALOR, DTLAN, EMPRESA) VALUES (1, 1, 1, 1, 10, 100.00, '2026-02-20', 1);
INSERT INTO RATEIO_PAGAMENTO (ORDPG, PKEMP, NEMPG, NUMSUB, CONTA, VALOR, DTLAN, EMPRESA) VALUES (2, 1, 1, 1, 10, -25.00, '2026-02-21', 1);
INSERT INTO RATEIO_PAGAMENTO (ORDPG, PKEMP, NEMPG, NUMSUB, CONTA, VALOR, DTLAN, EMPRESA) VALUES (3, 2, 2, 1, 10, 60.00, '2026-02-22', 1);
)");

// Resolution tail shared by every CTB log entry; the double space is part of the expected text.
const QString kResolution = QStringLiteral("INFORMAR EM: MÓDULO CONTAS - CONTA CORRENTES  - MANUTENÇÃO.");

// Entity 1's February lines: each account header (10) is followed by its movements (11), and
// revenue movements by their revenue lines (12). Code 1 opens at 130000 cents: account 10's
// 1000.00 and -200.00 plus account 20's 500.00, without the entry from the year before. It closes
// at 132000 after +50.00 and -30.00. Revenue 300 + 1000 - 150 + 50 gives 120000. The 12-digit
// revenue code keeps its last ten digits, and the deduction's leading 95 moves to its own field
// with a positive amount.
const QStringList kFebruary = {
    QStringLiteral("10;1;01;001;1234;5;12345;6;01; ;1;MOVIMENTO, GERAL;130000;132000; ;"),
    QStringLiteral("11;1;1;1;01;120000; ; ;"),
    QStringLiteral("12;1; ;11120200;30000;"),
    QStringLiteral("12;1; ;17210102;100000;"),
    QStringLiteral("12;1; ;1099010012;5000;"),
    QStringLiteral("12;1;95;17210102;15000;"),
    QStringLiteral("12;1;99;99100001;2500;"),
    QStringLiteral("11;1;1;1;10;2500; ; ;"),
    QStringLiteral("11;1;1;1;99;4000; ; ;"),
    QStringLiteral("11;1;1;2;06;50000;12345;6;"),
    QStringLiteral("11;1;1;2;08;10000; ; ;"),
    QStringLiteral("11;1;1;2;10;1500; ; ;"),
    QStringLiteral("11;1;1;2;99;6000; ; ;"),
    QStringLiteral("10;3;01;104;0987; ;12345;6;02;03;2;APLICAÇÃO FUNDEB;000;000; ;"),
    QStringLiteral("11;3;3;1;04;8000; ; ;"),
    QStringLiteral("11;3;3;1;05;50000;12345;6;"),
    QStringLiteral("10;5;01;237; ; ;12345;x;01; ;4;SAÚDE;-123456;-123400; ;"),
    QStringLiteral("11;5;5;1;05;30000; ; ;"),
    QStringLiteral("10;7;01; ;77; ;12345;X;01; ;5;SEM BANCO;1000;1000;10022026;"),
};

// In January, code 1 opens at 150000: the first-day entries of accounts 10 and 20 count, while the
// entry dated in the year before does not. The -200.00 brings the close to 130000. Account 14
// appears with its closing date, account 13 without one, and account 15, closed the year before,
// is absent.
const QStringList kJanuary = {
    QStringLiteral("10;1;01;001;1234;5;12345;6;01; ;1;MOVIMENTO, GERAL;150000;130000; ;"),
    QStringLiteral("11;1;1;1;01;10000; ; ;"),
    QStringLiteral("12;1; ;11120200;10000;"),
    QStringLiteral("10;3;01;104;0987; ;12345;6;02;03;2;APLICAÇÃO FUNDEB;000;000; ;"),
    QStringLiteral("10;5;01;237; ; ;12345;x;01; ;4;SAÚDE;-123456;-123456; ;"),
    QStringLiteral("10;6;01;341;0001; ;5555;5;01; ;1;ENCERRADA EM JANEIRO;000;000;20012026;"),
    QStringLiteral("10;7;01; ;77; ;12345;X;01; ;5;SEM BANCO;1000;1000; ;"),
};

// Budget rows have a null CONTABANCO and sort first, so the kept budget row leads the expected
// list.
const QString kRelationshipRows =
    QStringLiteral("SELECT COD, CONTABANCO, DESPESA FROM RELACIONAMENTO_TCE_I ORDER BY CONTABANCO NULLS FIRST");
// The budget row stays; the bank keys are numbered in their order.
const QStringList kRenumbered = {"1||02020104122000220023390", "1|0011234-512345-61|", "2|0011999-91|",
                                 "3|10409871234562|",           "4|161|",               "5|23712345-x4|",
                                 "6|34100015555-51|",           "7|7712345x5|"};

// Points a default ConnectionSettings at the test installation's database file.
ConnectionSettings SettingsOf(const test::TestInstallation &installation)
{
    ConnectionSettings settings;
    settings.database = installation.databasePath;
    return settings;
}

// Every row of the tables the renumbering writes, as text, in a fixed order.
QStringList BankCodeState(const test::TestInstallation &installation)
{
    Connection connection(SettingsOf(installation));
    QStringList state;
    for (const QString &sql :
         {QStringLiteral("SELECT * FROM RELACIONAMENTO_TCE_I ORDER BY CONTABANCO NULLS FIRST, COD, DESPESA"),
          QStringLiteral("SELECT * FROM DESCON ORDER BY CONTA")}) {
        // Uses SELECT *, so a column added to either table also shows up in the comparison.
        Cursor rows = connection.query(sql);
        // Nulls are written as <null>, so a null and an empty value compare as different.
        while (rows.next()) {
            QStringList fields;
            for (int i = 0; i < rows.columnCount(); ++i)
                fields << (rows[i].isNull() ? QStringLiteral("<null>") : rows[i].text());
            state << fields.join(u'|');
        }
    }
    return state;
}

// One row per string with fields joined by '|'; null columns appear in the expected rows as empty
// fields (see kRenumbered).
QStringList Rows(const test::TestInstallation &installation, const QString &sql)
{
    Connection connection(SettingsOf(installation));
    Cursor rows = connection.query(sql);
    QStringList result;
    while (rows.next()) {
        QStringList fields;
        for (int i = 0; i < rows.columnCount(); ++i)
            fields << rows[i].text();
        result << fields.join(u'|');
    }
    return result;
}

// True when the set of lines is as large as the list, meaning no line repeats.
bool NoLineTwice(const QStringList &lines)
{
    return QSet<QString>(lines.begin(), lines.end()).size() == lines.size();
}

// Writes LockTimeout under the SICOM section of the installation's ini file; the contention tests
// set it to 1 and 60 seconds before running.
void SetLockTimeout(const test::TestInstallation &installation, int seconds)
{
    IniFile ini = IniFile::read(installation.iniPath);
    ini.setValue(QStringLiteral("SICOM"), QStringLiteral("LockTimeout"), QString::number(seconds));
    ini.write();
}

// The first steps of another run's renumbering, left uncommitted.
Transaction HoldRenumbering(Connection &other)
{
    // Opens a read-write transaction on a second connection and makes changes to both code tables.
    // The returned Transaction keeps them uncommitted, so a run started meanwhile contends with
    // them, as the two concurrency tests need. The caller must commit or roll back.
    Transaction changes = other.begin(TransactionMode::ReadWrite);
    changes.execute(QStringLiteral("DELETE FROM RELACIONAMENTO_TCE_I WHERE CONTABANCO IS NOT NULL"));
    changes.execute(QStringLiteral("INSERT INTO RELACIONAMENTO_TCE_I (COD, CONTABANCO) VALUES (1, 'OUTRA GERAÇÃO')"));
    changes.execute(QStringLiteral("UPDATE DESCON SET COD_RELACIONAMENTO_TCE = 1"));
    return changes;
}

} // namespace

// The slots share one installation seeded once; slots that change it in ways others would notice
// create their own.
class MonthlyBankAccountsTest : public QObject {
    Q_OBJECT

    test::TestInstallation m_installation;

private slots:
    void initTestCase()
    {
        SICOM_NO_THROW(m_installation = test::TestInstallation::Create(QStringLiteral("monthly-bank-accounts"), kSeed));
    }

    // Runs without 5.18, the item the CTB slots select, so CTB is not produced and the code tables
    // must stay as they were.
    void notTickedLeavesTheDatabaseUntouched()
    {
        const QStringList before = BankCodeState(m_installation);
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.01"), QStringLiteral("5.19")});
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
        // A file that was not written is reported as the single line <missing>.
        QCOMPARE(files.lines(QStringLiteral("CTB")), QStringList({QStringLiteral("<missing>")}));
        QCOMPARE(BankCodeState(m_installation), before);
    }

    // Codes follow the sort of the bank keys rather than the account numbers, and span all
    // entities: accounts 10, 17 and 20 all get code 1. Only the code changes, except that the cash
    // account's empty CONTAC is written as its own number and account 11's empty full name is
    // written from RECUR.
    void renumbersEveryBankAccountOfTheDatabase()
    {
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.18")});
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
        QCOMPARE(Rows(m_installation, kRelationshipRows), kRenumbered);
        QCOMPARE(Rows(m_installation, QStringLiteral("SELECT CONTA, COD_RELACIONAMENTO_TCE, CONTAC, NOME_COMPLETO "
                                                     "FROM DESCON ORDER BY CONTA")),
                 QStringList({"10|1|12345-6|MOVIMENTO; GERAL", "11|3|123456|APLICAÇÃO FUNDEB", "12|5|12345-x|SAÚDE",
                              "13|7|12345x|SEM BANCO", "14|6|5555-5|ENCERRADA EM JANEIRO",
                              "15|2|999-9|ENCERRADA EM 2025", "16|4|16|CAIXA", "17|1|12345-6|CHAVE PARECIDA",
                              "20|1|12345-6|CÂMARA - MOVIMENTO"}));
        // A second run finds the same codes.
        const QStringList after = BankCodeState(m_installation);
        // The run's outcome is not checked here; only the rows it leaves behind are compared.
        test::RunMonthly(m_installation, {QStringLiteral("5.18")});
        QCOMPARE(BankCodeState(m_installation), after);
    }

    // With no entity or month given, the run covers entity 1 in February, as kFebruary and the
    // organ code 01 show.
    void february()
    {
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.18")});
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
        const QStringList lines = files.lines(QStringLiteral("CTB"));
        QCOMPARE(lines, kFebruary);
        QVERIFY(NoLineTwice(lines));
        // A transfer (05, 06) names the other side's bank account (account 11 is 123456,
        // account 10 is 12345-6), not its ledger number. No entry for the income of
        // applications ("04"): it never has a transfer account.
        QCOMPARE(files.logOf(QStringLiteral("CTB")),
                 QStringList({"AGENCIA DA CONTA: 12345-x | NÃO INFORMADO. | " + kResolution,
                              "CONTA BANCÁRIA DE ONDE SAIU O RECURSO DA CONTA: 12345-x | NÃO INFORMADO. | " + kResolution,
                              "BANCO DA CONTA: 12345x | NÃO INFORMADO. | " + kResolution}));
        QCOMPARE(files.log.at(0).line, 17);
        QCOMPARE(files.log.at(1).line, 18);
        // The run's context holds the two-digit organ code of entity 1, the same "01" found in the
        // header lines.
        QCOMPARE(files.context.OrganCode, QStringLiteral("01"));
    }

    // Entity "1" and month "01" are passed explicitly. The source-account entry is absent because
    // that transfer falls in February.
    void januaryOpensWithTheEntriesOfItsFirstDay()
    {
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.18")}, QStringLiteral("1"),
                                            QStringLiteral("01"));
        const QStringList lines = files.lines(QStringLiteral("CTB"));
        QCOMPARE(lines, kJanuary);
        QVERIFY(NoLineTwice(lines));
        QCOMPARE(files.logOf(QStringLiteral("CTB")),
                 QStringList({"AGENCIA DA CONTA: 12345-x | NÃO INFORMADO. | " + kResolution,
                              "BANCO DA CONTA: 12345x | NÃO INFORMADO. | " + kResolution}));
    }

    // Only header lines (starting "10;") are compared. Code 1 opens March at February's close,
    // 132000, and closes at 132700 after the 7.00 entered on the month's first day. Account 12
    // carries its closing date in the month it closes.
    void accountsClosedBeforeTheMonthAreLeftOut()
    {
        // In March the account closed on 10 February is gone, the one closed on
        // 15 March carries its date.
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.18")}, QStringLiteral("1"),
                                            QStringLiteral("03"));
        QStringList records10 = files.lines(QStringLiteral("CTB")).filter(QRegularExpression(QStringLiteral("^10;")));
        QCOMPARE(records10,
                 QStringList({"10;1;01;001;1234;5;12345;6;01; ;1;MOVIMENTO, GERAL;132000;132700; ;",
                              "10;3;01;104;0987; ;12345;6;02;03;2;APLICAÇÃO FUNDEB;000;000; ;",
                              "10;5;01;237; ; ;12345;x;01; ;4;SAÚDE;-123400;-123400;15032026;"}));
    }

    // Only the first line of entity 2's file is checked; its organ field reads "02" while the bank
    // data and description are those of account 10. Entity 3 is the one that gets an empty file.
    void entityWithoutBankAccountsGetsAnEmptyFile()
    {
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.18")}, QStringLiteral("2"));
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
        // Entity 2's account shares code 1 with account 10; its file lists it with both balances.
        QCOMPARE(files.lines(QStringLiteral("CTB")).first(),
                 QStringLiteral("10;1;02;001;1234;5;12345;6;01; ;1;MOVIMENTO, GERAL;130000;132000; ;"));
        // Entity 3 owns no DESCON rows: its CTB file exists with zero bytes, unlike the <missing>
        // of a file that was not selected.
        const auto none = test::RunMonthly(m_installation, {QStringLiteral("5.18")}, QStringLiteral("3"));
        QCOMPARE(none.bytes(QStringLiteral("CTB")), QByteArray());
    }

    // Account 17's bank data, run together, read as account 10's and so share its code;
    // its balances are its own (and account 10's leave it out: see kFebruary).
    void balancesAreThoseOfTheAccountsOwnBankData()
    {
        // Entity 4's single header uses code 1 and its own bank fields, with 40000 both opening
        // and closing: only account 17's 400.00.
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.18")}, QStringLiteral("4"));
        QCOMPARE(files.lines(QStringLiteral("CTB")),
                 QStringList({QStringLiteral("10;1;04;00;11234;5;12345;6;01; ;1;MOVIMENTO, GERAL;40000;40000; ;")}));
    }

    // Adds a CHECK constraint forbidding code 5 in DESCON, so renumbering fails partway through
    // with a real database error.
    void aFailingStepLeavesTheDatabaseAsItWas()
    {
        test::TestInstallation refusing;
        SICOM_NO_THROW(refusing = test::TestInstallation::Create(
                           QStringLiteral("monthly-bank-accounts-refused"),
                           kSeed + QStringLiteral("ALTER TABLE DESCON ADD CONSTRAINT CK_SEM_CODIGO_5 CHECK "
                                                  "(COD_RELACIONAMENTO_TCE IS NULL OR COD_RELACIONAMENTO_TCE <> 5);\n")));
        // Snapshot taken before the run so the rollback can be checked row by row.
        const QStringList before = BankCodeState(refusing);
        // 5.19 is selected as well, so the CAIXA check below shows the run stopped at the failure.
        const auto files = test::RunMonthly(refusing, {QStringLiteral("5.18"), QStringLiteral("5.19")});
        QCOMPARE(files.outcome.state, RunOutcome::State::Failed);
        // The failure must say the renumbering of both tables was not saved, and must also quote
        // the constraint name from the database error.
        QVERIFY2(files.outcome.failure.contains(QStringLiteral(
                     "As contas bancárias não puderam ser renumeradas para o arquivo CTB (tabelas RELACIONAMENTO_TCE_I "
                     "e DESCON); nenhuma alteração foi gravada.")),
                 qPrintable(files.outcome.failure));
        QVERIFY2(files.outcome.failure.contains(QStringLiteral("CK_SEM_CODIGO_5")), qPrintable(files.outcome.failure));
        // Both tables equal the snapshot, so any rows changed before the failing update were not
        // kept.
        QCOMPARE(BankCodeState(refusing), before);
        // The file cut short by the failure is removed, and nothing after it is written.
        QCOMPARE(files.bytes(QStringLiteral("CTB")), QByteArray("<missing>"));
        QCOMPARE(files.lines(QStringLiteral("CAIXA")), QStringList({QStringLiteral("<missing>")}));
    }

    // A one-second lock timeout makes the run give up quickly while another connection holds
    // uncommitted renumbering changes.
    void aSecondRunGivesUpWhileAnotherRenumbers()
    {
        test::TestInstallation shared;
        SICOM_NO_THROW(shared = test::TestInstallation::Create(QStringLiteral("monthly-bank-accounts-busy"), kSeed));
        SetLockTimeout(shared, 1);
        const QStringList before = BankCodeState(shared);
        QStringList othersResult;
        {
            // The block limits the holding connection's lifetime: the transaction is rolled back
            // and the connection closed before the later runs.
            Connection other(SettingsOf(shared));
            Transaction holding = HoldRenumbering(other);

            const auto files = test::RunMonthly(shared, {QStringLiteral("5.18")});
            QCOMPARE(files.outcome.state, RunOutcome::State::Failed);
            QVERIFY2(files.outcome.failure.contains(QStringLiteral(
                         "As contas bancárias estão sendo alteradas neste momento por outra geração ou outro "
                         "usuário: gere novamente quando terminarem.")),
                     qPrintable(files.outcome.failure));
            // Rolled back, so the holder's changes never land and the comparison with the seed
            // snapshot stays valid.
            holding.rollback();
        }
        // The run that gave up changed nothing.
        QCOMPARE(BankCodeState(shared), before);
        // Without contention it renumbers.
        const auto files = test::RunMonthly(shared, {QStringLiteral("5.18")});
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
        QCOMPARE(files.lines(QStringLiteral("CTB")), kFebruary);
    }

    // Two runs at once: the second waits on the ledger accounts until the first commits,
    // then renumbers from what the first left, never halfway through it.
    void aWaitingRunRenumbersAfterTheOneThatCommits()
    {
        // A sixty-second lock timeout, so the second run waits for the holder rather than giving
        // up.
        test::TestInstallation shared;
        SICOM_NO_THROW(shared = test::TestInstallation::Create(QStringLiteral("monthly-bank-accounts-queue"), kSeed));
        SetLockTimeout(shared, 60);
        Connection other(SettingsOf(shared));
        // The holder's changes stay uncommitted until the second run is seen waiting.
        Transaction holding = HoldRenumbering(other);

        test::GeneratedFiles waiting;
        // The run executes on its own thread and stores its result in waiting, which is read only
        // after join.
        std::thread second([&] { waiting = test::RunMonthly(shared, {QStringLiteral("5.18")}); });
        // Commit only once the second run is blocked on the ledger accounts the first holds.
        bool blocked = false;
        QElapsedTimer clock;
        clock.start();
        // Polls every 50 ms, for up to 60 seconds, for a monitored statement of another attachment
        // with state 1 whose text contains DESCON, taken as the second run waiting on the held
        // rows.
        while (!blocked && clock.elapsed() < 60000) {
            Cursor statements = other.query(QStringLiteral(
                "SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                "AND MON$STATE = 1 AND MON$SQL_TEXT CONTAINING 'DESCON'"));
            blocked = statements.next() && statements[0].toInt() > 0;
            if (!blocked)
                QThread::msleep(50);
        }
        // Commits and joins before checking blocked: a failed QVERIFY returns from the slot, and
        // leaving with a joinable std::thread would terminate the program.
        holding.commit();
        second.join();
        QVERIFY(blocked);

        QCOMPARE(waiting.outcome.state, RunOutcome::State::Completed);
        // The waiting run starts from the state the holder committed, yet still produces
        // February's lines and the same codes as a run on the seed.
        QCOMPARE(waiting.lines(QStringLiteral("CTB")), kFebruary);
        QCOMPARE(Rows(shared, kRelationshipRows), kRenumbered);
    }
};

// Builds main() on QCoreApplication; the .moc include is needed because the Q_OBJECT class is
// declared in this file.
QTEST_GUILESS_MAIN(MonthlyBankAccountsTest)
#include "test_monthly_bank_accounts.moc"
