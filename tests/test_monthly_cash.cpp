// CAIXA.CSV (the cash of the month), line by line.
#include "support/Expect.h"
#include "support/GeneratorHarness.h"

#include <QSet>
#include <QtTest>

using namespace sicom;

namespace {

// Entity 1 (organ 1) has the cash accounts 30 and 31 (reduced codes 40 and 41 from an
// earlier run) and the bank accounts 32 ("4567-8"), 33 ("45678") and 34 (an empty number);
// entity 2 has the cash account 35. February holds budget revenue (with income of
// applications and a deduction), transfers both ways, a payment in cash and its
// cancellation, an extra-budgetary receipt and its reversal; a cash payment of
// February 2025 must stay out.
const QString kSeed = QStringLiteral(R"(
INSERT INTO CADCLI (CLNT1, MEXER, HABITANTES) VALUES ('MUNICÍPIO DE TESTE', '2026', 12000);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (1, 'PREFEITURA', 1, 1);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (2, 'CÂMARA', 2, 2);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (3, 'FUNDO', 5, 3);
INSERT INTO DESCON (CONTA, EMPRESA, BANCO, AGENCIA, CONTAC, TIPO, BALCO, COD_RELACIONAMENTO_TCE) VALUES (30, 1, NULL, NULL, NULL, 'CM', '311110101', 40);
INSERT INTO DESCON (CONTA, EMPRESA, BANCO, AGENCIA, CONTAC, TIPO, BALCO, COD_RELACIONAMENTO_TCE) VALUES (31, 1, NULL, NULL, NULL, 'SD', '311110102', 41);
INSERT INTO DESCON (CONTA, EMPRESA, BANCO, AGENCIA, CONTAC, TIPO, BALCO, COD_RELACIONAMENTO_TCE) VALUES (32, 1, '001', '1', '4567-8', 'CM', '311210101', 42);
INSERT INTO DESCON (CONTA, EMPRESA, BANCO, AGENCIA, CONTAC, TIPO, BALCO, COD_RELACIONAMENTO_TCE) VALUES (33, 1, '001', '1', '45678', 'CM', '311210102', 43);
INSERT INTO DESCON (CONTA, EMPRESA, BANCO, AGENCIA, CONTAC, TIPO, BALCO, COD_RELACIONAMENTO_TCE) VALUES (34, 1, '001', '1', '', 'CM', '311210103', 44);
INSERT INTO DESCON (CONTA, EMPRESA, BANCO, AGENCIA, CONTAC, TIPO, BALCO, COD_RELACIONAMENTO_TCE) VALUES (35, 2, NULL, NULL, NULL, 'CM', '311110103', 45);

INSERT INTO ORDCAI (CONTA, CREDI, DEBIT, DTLAN) VALUES (30, 77.00, 0, '2025-06-30');
INSERT INTO ORDCAI (CONTA, CREDI, DEBIT, DTLAN) VALUES (30, 100.00, 0, '2026-01-01');
INSERT INTO ORDCAI (CONTA, CREDI, DEBIT, DTLAN) VALUES (30, 0, 300.00, '2026-01-20');
INSERT INTO ORDCAI (CONTA, CREDI, DEBIT, DTLAN) VALUES (31, 50.00, 0, '2026-01-01');
INSERT INTO ORDCAI (CONTA, CREDI, DEBIT, DTLAN) VALUES (31, 25.00, 0, '2026-02-03');
INSERT INTO ORDCAI (CONTA, CREDI, DEBIT, DTLAN) VALUES (32, 1000.00, 0, '2026-01-01');
INSERT INTO ORDCAI (CONTA, CREDI, DEBIT, DTLAN) VALUES (35, 9.00, 0, '2026-01-01');

INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE, COD_TCE) VALUES (101, 1, 'N', '1112020000', '11120200');
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE, COD_TCE) VALUES (104, 1, 'N', '1325010100', '13250100');
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE, COD_TCE) VALUES (107, 1, 'N', '9717210102', '9517210102');
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE, COD_TCE) VALUES (20, 1, 'S', '218810101', '99100001');
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, CODRE, COD_TCE) VALUES (120, 2, 'N', '1112020000', '11120200');
INSERT INTO RECEIT (CONTA, FICHA, VAREC, DTLAN) VALUES (30, 101, 200.00, '2026-02-02');
INSERT INTO RECEIT (CONTA, FICHA, VAREC, DTLAN) VALUES (30, 104, 10.00, '2026-02-02');
INSERT INTO RECEIT (CONTA, FICHA, VAREC, DTLAN) VALUES (30, 107, -30.00, '2026-02-02');
INSERT INTO RECEIT (CONTA, FICHA, VAREC, DTLAN) VALUES (31, 101, 50.00, '2026-02-03');
INSERT INTO RECEIT (CONTA, FICHA, VAREC, DTLAN) VALUES (31, 20, 70.00, '2026-02-12');
INSERT INTO RECEIT (CONTA, FICHA, VAREC, DTLAN) VALUES (31, 20, -7.00, '2026-02-13');
INSERT INTO RECEIT (CONTA, FICHA, VAREC, DTLAN) VALUES (32, 101, 999.00, '2026-02-02');
INSERT INTO RECEIT (CONTA, FICHA, VAREC, DTLAN) VALUES (35, 120, 9.00, '2026-02-02');

INSERT INTO TRANSFERENCIA (CONTAORIGEM, CONTADESTINO, VALOR, DTLAN) VALUES (32, 30, 100.00, '2026-02-05');
INSERT INTO TRANSFERENCIA (CONTAORIGEM, CONTADESTINO, VALOR, DTLAN) VALUES (33, 31, 20.00, '2026-02-06');
INSERT INTO TRANSFERENCIA (CONTAORIGEM, CONTADESTINO, VALOR, DTLAN) VALUES (30, 34, 10.00, '2026-02-07');
INSERT INTO TRANSFERENCIA (CONTAORIGEM, CONTADESTINO, VALOR, DTLAN) VALUES (32, 33, 5.00, '2026-02-07');

INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO) VALUES (1, 1, 'N', NULL);
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, FICHA) VALUES (1, 1, '2025-02-01', 1);
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, FICHA) VALUES (2, 2, '2026-02-01', 1);
INSERT INTO ORDPAG (ORDPG, COMP, VALOR) VALUES (1, 'S', 999.00);
INSERT INTO ORDPAG (ORDPG, COMP, VALOR) VALUES (2, 'S', 40.00);
INSERT INTO ORDPAG (ORDPG, COMP, VALOR) VALUES (3, 'S', -5.00);
INSERT INTO RATEIO_PAGAMENTO (ORDPG, PKEMP, NEMPG, NUMSUB, CONTA, VALOR, DTLAN, EMPRESA) VALUES (1, 1, 1, 1, 30, 999.00, '2025-02-10', 1);
INSERT INTO RATEIO_PAGAMENTO (ORDPG, PKEMP, NEMPG, NUMSUB, CONTA, VALOR, DTLAN, EMPRESA) VALUES (2, 2, 2, 1, 30, 40.00, '2026-02-10', 1);
INSERT INTO RATEIO_PAGAMENTO (ORDPG, PKEMP, NEMPG, NUMSUB, CONTA, VALOR, DTLAN, EMPRESA) VALUES (3, 2, 2, 1, 30, -5.00, '2026-02-11', 1);
)");

// Expected CAIXA lines of entity 1 for February, reused in readsTheCodesTheBankAccountsFileWrites
// with codes 40 and 41 replaced. The 10 record follows the ORDCAI rows of cash accounts 30 and 31:
// opening -150.00 (January's 100 + 50 credits less the 300 debit), closing -125.00 after the 25
// credited on 3 February. Bank account 32's 1000 and the 2025 credit of 77 stay out. Transfers
// from 32 ("4567-8") and 33 ("45678") both give agency/number "4567;8". The transfer to 34, which
// has an empty number, leaves those fields blank, and the bank-to-bank transfer 32 to 33 has no
// line. Payment 2 appears as 4000 and its cancellation as 500, while the 2025 payment of 999 is
// absent.
const QStringList kFebruary = {
    QStringLiteral("10;01;-15000;-12500;"),
    QStringLiteral("11;40;1;01; ;21000; ; ;"),
    QStringLiteral("12;40; ;11120200;20000;"),
    QStringLiteral("12;40;95;9517210102;3000;"),
    QStringLiteral("12;41; ;11120200;5000;"),
    QStringLiteral("12;41;99;99100001;6300;"),
    QStringLiteral("11;40;1;03; ;10000;4567;8;"),
    QStringLiteral("11;40;1;08; ;500; ; ;"),
    QStringLiteral("11;41;1;01; ;5000; ; ;"),
    QStringLiteral("11;41;1;03; ;2000;4567;8;"),
    QStringLiteral("11;41;1;10;Lançamento Diverso(s) de Receita(s) Extra(s);7000; ; ;"),
    QStringLiteral("11;40;2;04; ;1000; ; ;"),
    QStringLiteral("11;40;2;06; ;4000; ; ;"),
    QStringLiteral("11;41;2;10;Estorno de Receita(s) Extra(s);700; ; ;"),
};

} // namespace

// Slots run in declaration order, which QtTest guarantees. The last slot makes the generator
// rewrite DESCON's codes, so the earlier slots still see the seeded codes 40 and 41.
class MonthlyCashTest : public QObject {
    Q_OBJECT

    test::TestInstallation m_installation;

private slots:
    // Account codes 40 to 45 come from COD_RELACIONAMENTO_TCE in the seed and are assumed by
    // kFebruary.
    void initTestCase()
    {
        SICOM_NO_THROW(m_installation = test::TestInstallation::Create(QStringLiteral("monthly-cash"), kSeed));
    }

    void february()
    {
        // With no entity or month given, the run covers entity 1 in February, the month kFebruary
        // describes.
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.19")});
        // The deduction of -30.00 (ficha 107) shows as a separate 12 record, 95;9517210102 with
        // 3000, while account 40's receipts record 01 carries the gross 21000 from 200.00 + 10.00.
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
        const QStringList lines = files.lines(QStringLiteral("CAIXA"));
        QCOMPARE(lines, kFebruary);
        // Building a set of the lines and comparing sizes fails if any line repeats.
        QCOMPARE(QSet<QString>(lines.begin(), lines.end()).size(), lines.size());
        // No validation entry is expected for this data.
        QCOMPARE(files.logOf(QStringLiteral("CAIXA")), QStringList());
        // Entity 1's CODAUDESP 1 is formatted to two digits as the organ code.
        QCOMPARE(files.context.OrganCode, QStringLiteral("01"));
    }

    void januaryOpensWithTheEntriesOfItsFirstDay()
    {
        // January's opening is 150.00: the credits of 1 January on accounts 30 and 31. After the
        // 300 debit of 20 January it closes at -150.00, which in turn is February's opening.
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.19")}, QStringLiteral("1"),
                                            QStringLiteral("01"));
        QCOMPARE(files.lines(QStringLiteral("CAIXA")), QStringList({QStringLiteral("10;01;15000;-15000;")}));
    }

    void entityWithoutCashAccountsGetsAnEmptyFile()
    {
        // Entity 3 (the fund) has no DESCON rows, so the file exists but holds no bytes.
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.19")}, QStringLiteral("3"));
        QCOMPARE(files.bytes(QStringLiteral("CAIXA")), QByteArray());
        // Entity 2, by contrast, gets lines for account 35 only. Its single 9.00 credit of 1
        // January gives 900 as both opening and closing, and its receipt of 9.00 on ficha 120 is
        // the only movement.
        const auto chamber = test::RunMonthly(m_installation, {QStringLiteral("5.19")}, QStringLiteral("2"));
        QCOMPARE(chamber.lines(QStringLiteral("CAIXA")),
                 QStringList({"10;02;900;900;", "11;45;1;01; ;900; ; ;", "12;45; ;11120200;900;"}));
    }

    // Run with the bank accounts file, the cash file carries the codes just written.
    void readsTheCodesTheBankAccountsFileWrites()
    {
        // Files 5.18 and 5.19 run together. The codes 5.18 stores in DESCON are read back below
        // and must be the ones CAIXA carries.
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.18"), QStringLiteral("5.19")});
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
        // The settings are built in an immediately invoked lambda so the connection can be
        // initialised in one statement with only the database path set.
        Connection connection([&] {
            ConnectionSettings settings;
            settings.database = m_installation.databasePath;
            return settings;
        }());
        // Ordering by CONTA puts account 30's code first and 31's second, matching the
        // replacements of ";40;" and ";41;" below.
        Cursor codes = connection.query(
            QStringLiteral("SELECT CONTA, COD_RELACIONAMENTO_TCE FROM DESCON WHERE CONTA IN (30, 31) ORDER BY CONTA"));
        QStringList renumbered;
        while (codes.next())
            renumbered << codes[1].text();
        // Both accounts must still have a code after the run.
        QCOMPARE(renumbered.size(), 2);
        // Only asserts the codes changed. Their new values are taken as found and substituted into
        // kFebruary.
        QVERIFY(renumbered != QStringList({QStringLiteral("40"), QStringLiteral("41")}));
        QStringList expected = kFebruary;
        // The separators around the code keep amounts from matching: no amount field in kFebruary
        // contains ";40;" or ";41;".
        expected.replaceInStrings(QStringLiteral(";40;"), QStringLiteral(";%1;").arg(renumbered.at(0)));
        expected.replaceInStrings(QStringLiteral(";41;"), QStringLiteral(";%1;").arg(renumbered.at(1)));
        QCOMPARE(files.lines(QStringLiteral("CAIXA")), expected);
    }
};

QTEST_GUILESS_MAIN(MonthlyCashTest)
#include "test_monthly_cash.moc"
