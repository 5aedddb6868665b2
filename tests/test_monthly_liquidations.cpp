// LQD.CSV (liquidations of the month) and ALQ.CSV (their cancellations), line by line.
#include "support/Expect.h"
#include "support/GeneratorHarness.h"

#include <QSet>
#include <QtTest>

using namespace sicom;

namespace {

// Adds the value; true when it was there already.
bool Contains(QSet<QString> &seen, const QString &value)
{
    if (seen.contains(value))
        return true;
    seen.insert(value);
    return false;
}

// February 2026 of entity 1:
// - commitment 10 (fiche 1): two liquidations in the month, the second partly cancelled;
//   a cancellation of January shares the second one's number;
// - commitment 20 (fiche 2, carried over and not processed: 3211...), a previous-years
//   element liquidated in March and December 2025, liquidated again and cancelled in February;
// - commitment 30 on an extra-budgetary item: never taken;
// - commitment 40 (an advance) with two liquidations, and the 'DA' commitment 50 that
//   returns part of it, on an item without its own resource source;
// - commitment 70 on an item without its own resource source: the commitment's is sent;
// - a liquidation of January and one of entity 2.
const QString kSeed = QStringLiteral(R"(
-- The suite's view may list a cancellation under the number of a liquidation.
ALTER TABLE DESLIQ DROP CONSTRAINT PK_DESLIQ;
INSERT INTO CADCLI (CLNT1, MEXER, HABITANTES) VALUES ('MUNICÍPIO DE TESTE', '2026', 12000);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP, NOME_ORDENA, CPF_ORDENA)
  VALUES (1, 'PREFEITURA', 1, 3, 'LIQUIDANTE; COM' || ASCII_CHAR(10) || 'QUEBRA', '123.456.789-09');
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (2, 'CÂMARA', 2, 2);
INSERT INTO FONCODIGO (FONCODIGO, FONCODIGOTCE, FONCODIGODESC, TIPO) VALUES ('0100', '100', 'ORDINÁRIOS', 'P');
INSERT INTO FONCODIGO (FONCODIGO, FONCODIGOTCE, FONCODIGODESC, TIPO) VALUES ('0200', '200', 'VINCULADOS', 'N');
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, ORGAO, UNIDADE, FONCODIGO) VALUES (1, 1, 'N', NULL, '02', '01', '0100');
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, ORGAO, UNIDADE, FONCODIGO) VALUES (2, 1, 'N', '321120100', '02', '01', '0100');
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, ORGAO, UNIDADE, FONCODIGO) VALUES (3, 1, 'S', '218810101', '02', '01', '0100');
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, ORGAO, UNIDADE, FONCODIGO) VALUES (5, 2, 'N', NULL, '01', '01', '0100');
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, ORGAO, UNIDADE, FONCODIGO) VALUES (6, 1, 'N', NULL, '04', '01', NULL);
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, CATEC, FICHA, FRC) VALUES (1, 10, '2026-01-15', 'OR', '3.3.90.30.01', 1, '0100');
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, CATEC, FICHA, FRC) VALUES (2, 20, '2025-11-10', 'OR', '3.1.90.92.01', 2, '0100');
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, CATEC, FICHA, FRC) VALUES (3, 30, '2026-02-01', 'EX', NULL, 3, '0100');
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, CATEC, FICHA, FRC) VALUES (4, 40, '2026-02-01', 'AD', '3.3.90.30.01', 1, '0100');
INSERT INTO DESPES (PKEMP, PKEMPA, NEMPG, DATAE, TPEM, CATEC, FICHA, FRC) VALUES (5, 4, 50, '2026-02-20', 'DA', '3.3.90.30.01', 6, '0200');
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, CATEC, FICHA, FRC) VALUES (6, 1, '2026-01-05', 'OR', '3.1.90.92.01', 5, '0100');
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, CATEC, FICHA, FRC) VALUES (7, 70, '2026-02-01', 'OR', '3.3.90.30.01', 6, '0200');
INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VADEM) VALUES (1, 1, NULL, '2026-02-05', 100.00);
INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VADEM) VALUES (1, 2, NULL, '2026-02-10', 250.00);
INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VADEM) VALUES (1, 3, 2, '2026-02-12', -50.00);
INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VADEM) VALUES (1, 9, NULL, '2026-01-20', 10.00);
INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VADEM) VALUES (1, 2, 9, '2026-01-25', -5.00);
INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VADEM) VALUES (2, 1, NULL, '2025-03-10', 300.00);
INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VADEM) VALUES (2, 2, NULL, '2025-12-15', 200.00);
INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VADEM) VALUES (2, 3, NULL, '2025-12-20', 100.00);
INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VADEM) VALUES (2, 4, NULL, '2026-02-18', 400.00);
INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VADEM) VALUES (2, 5, 4, '2026-02-19', -400.00);
INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VADEM) VALUES (3, 1, NULL, '2026-02-11', 999.00);
INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VADEM) VALUES (4, 1, NULL, '2026-02-02', 500.00);
INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VADEM) VALUES (4, 2, NULL, '2026-02-03', 300.00);
INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VADEM) VALUES (5, 1, NULL, '2026-02-21', -80.00);
INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VADEM) VALUES (6, 1, NULL, '2026-02-07', 70.00);
INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VADEM) VALUES (7, 1, NULL, '2026-02-28', 60.00);
)");

const QString kLiquidator = QStringLiteral("LIQUIDANTE, COMQUEBRA;12345678909;");

} // namespace

class MonthlyLiquidationsTest : public QObject {
    Q_OBJECT

    test::TestInstallation m_installation;

private slots:
    void initTestCase()
    {
        SICOM_NO_THROW(m_installation = test::TestInstallation::Create(QStringLiteral("monthly-liquidations"), kSeed));
    }

    // A carried-over item (3211...) is taken and typed 2; the previous-years element is
    // followed by its liquidations of earlier years by month (March without a leading zero),
    // under the code of the liquidation they follow. Each liquidation has its own code
    // (commitment key and liquidation number), so the two of commitment 10 are told apart.
    // An item without a resource source sends its commitment's, as EMP and OPS do.
    void liquidationsOfTheMonth()
    {
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.23")});
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
        QCOMPARE(files.lines(QStringLiteral("LQD")),
                 QStringList({
                     "10;100001;03;02001;1;10;15012026;05022026;1;10000;" + kLiquidator,
                     "11;100001;100;10000;",
                     "10;100002;03;02001;1;10;15012026;10022026;2;25000;" + kLiquidator,
                     "11;100002;100;25000;",
                     "10;200004;03;02001;2;20;10112025;18022026;4;40000;" + kLiquidator,
                     "11;200004;100;40000;",
                     "12;200004;3;2025;30000;",
                     "12;200004;12;2025;30000;",
                     "10;400001;03;02001;1;40;01022026;02022026;1;50000;" + kLiquidator,
                     "11;400001;100;50000;",
                     "10;400002;03;02001;1;40;01022026;03022026;2;30000;" + kLiquidator,
                     "11;400002;100;30000;",
                     "10;700001;03;04001;1;70;01022026;28022026;1;6000;" + kLiquidator,
                     "11;700001;200;6000;",
                 }));
        QCOMPARE(files.logOf(QStringLiteral("LQD")), QStringList());
        QCOMPARE(files.context.OrganCode, QStringLiteral("03"));
    }

    // The 'DA' return refers to a commitment with two liquidations: its commitment and
    // liquidation are that commitment's first (the lookup used to end the run with
    // "multiple rows in singleton select"); its source falls back to the commitment's.
    // The cancelled liquidation's date is the liquidation's own (10/02), not that of the
    // January cancellation sharing its number.
    void cancellationsOfTheMonth()
    {
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.24")});
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
        QCOMPARE(files.lines(QStringLiteral("ALQ")),
                 QStringList({
                     "10;100003;03;02001;10;15012026;10022026;2;12022026;3;1;5000;",
                     "11;100003;100;5000;",
                     "10;200005;03;02001;20;10112025;18022026;4;19022026;5;2;40000;",
                     "11;200005;100;40000;",
                     "12;200005;2;2026;40000;",
                     "10;500001;03;04001;40;01022026;02022026;1;21022026;1;1;8000;",
                     "11;500001;200;8000;",
                 }));
        QCOMPARE(files.logOf(QStringLiteral("ALQ")), QStringList());
        // This file's organ does not replace the run's organ code.
        QCOMPARE(files.context.OrganCode, QString());
    }

    void otherEntity()
    {
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.23"), QStringLiteral("5.24")},
                                            QStringLiteral("2"));
        QCOMPARE(files.lines(QStringLiteral("LQD")),
                 QStringList({"10;600001;02;01001;1;1;05012026;07022026;1;7000; ; ;", "11;600001;100;7000;"}));
        QCOMPARE(files.bytes(QStringLiteral("ALQ")), QByteArray());
    }

    void nothingInTheMonth()
    {
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.23"), QStringLiteral("5.24")},
                                            QStringLiteral("1"), QStringLiteral("03"));
        QCOMPARE(files.bytes(QStringLiteral("LQD")), QByteArray());
        QCOMPARE(files.bytes(QStringLiteral("ALQ")), QByteArray());
        QCOMPARE(files.rows.size(), 2);
        QCOMPARE(files.rows.at(0).picture, int(PictureNoData));
    }

    // The court links records 11 and 12 to their record 10 by its code: no two
    // records 10 of a file share one, and the codes are the same in a second run.
    void everyRecordHasItsOwnCode()
    {
        const QStringList codes = {QStringLiteral("5.23"), QStringLiteral("5.24")};
        const auto files = test::RunMonthly(m_installation, codes);
        const auto again = test::RunMonthly(m_installation, codes);
        for (const QString &code : {QStringLiteral("LQD"), QStringLiteral("ALQ")}) {
            QSet<QString> seen;
            for (const QString &line : files.lines(code)) {
                if (line.startsWith(QStringLiteral("10;")))
                    QVERIFY2(!Contains(seen, line.section(u';', 1, 1)), qPrintable(line));
            }
            QVERIFY(!seen.isEmpty());
            QCOMPARE(again.lines(code), files.lines(code));
        }
    }
};

QTEST_GUILESS_MAIN(MonthlyLiquidationsTest)
#include "test_monthly_liquidations.moc"
