// AOP.CSV (cancelled payments of the month) and the files always sent empty:
// AEX, OBELAC, AOB, DDC, PARPPS and DCLRF.
#include "support/Expect.h"
#include "support/GeneratorHarness.h"

#include <QDir>
#include <QSet>
#include <QtTest>

using namespace sicom;

namespace {

// February 2026 of entity 1:
// - commitment 1: its liquidation was paid by two orders (101 and 103); order 201 cancels
//   150,00 of it;
// - commitment 2: principal of debt (element 71) on an item without its own resource
//   source, paid by order 102 and cancelled by order 202;
// - commitment 3: an extra-budgetary movement of a carried-over item not processed
//   (3211..., RPROC N), paid by order 106 and cancelled by order 203;
// - commitment 8: order 208 cancels an item that names no liquidation;
// - commitment 9: a budget item carried over and processed (3211..., RPROC S), paid by
//   order 109 and cancelled by order 209;
// - commitment 4: an advance with two liquidations, each paid by its own order (504, 505);
//   the 'DA' commitment 5 returns 150,00 of it;
// - a cancelling order not confirmed, one of January and one of entity 2.
const QString kSeed = QStringLiteral(R"(
INSERT INTO CADCLI (CLNT1, MEXER, HABITANTES) VALUES ('MUNICÍPIO DE TESTE', '2026', 12000);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (1, 'PREFEITURA', 1, 4);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (2, 'CÂMARA', 2, 2);
INSERT INTO FONCODIGO (FONCODIGO, FONCODIGOTCE, FONCODIGODESC, TIPO) VALUES ('0100', '100', 'ORDINÁRIOS', 'P');
INSERT INTO FONCODIGO (FONCODIGO, FONCODIGOTCE, FONCODIGODESC, TIPO) VALUES ('0300', '3.0', 'OPERAÇÕES DE CRÉDITO', 'N');
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, RPROC, ORGAO, UNIDADE, FONCODIGO) VALUES (1, 1, 'N', NULL, NULL, '02', '01', '0100');
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, RPROC, ORGAO, UNIDADE, FONCODIGO) VALUES (2, 1, 'N', NULL, NULL, '03', '01', NULL);
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, RPROC, ORGAO, UNIDADE, FONCODIGO) VALUES (5, 1, 'S', '321120100', 'N', '05', '01', '0100');
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, RPROC, ORGAO, UNIDADE, FONCODIGO) VALUES (7, 2, 'N', NULL, NULL, '01', '01', '0100');
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, RPROC, ORGAO, UNIDADE, FONCODIGO) VALUES (9, 1, 'N', '321110100', 'S', '06', '01', '0100');
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, ELEMENTO, VADEM, FICHA, FRC) VALUES (9, 9, '2025-11-05', 'OR', '30', 700.00, 9, '0100');
INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VADEM) VALUES (9, 1, NULL, '2025-11-06', 700.00);
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, COMP, VALOR, DTPAG, DATAE, EMPRESA) VALUES (109, 9, 'S', 700.00, '2026-01-31', '2026-01-31', 1);
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, COMP, VALOR, DTPAG, DATAE, EMPRESA) VALUES (209, 29, 'S', -70.00, '2026-02-16', '2026-02-16', 1);
INSERT INTO SUBORD (ORDPG, PKEMP, NUMSUB) VALUES (109, 9, 1);
INSERT INTO SUBORD (ORDPG, PKEMP, NUMSUB) VALUES (209, 9, 2);
INSERT INTO DESSUB (PKEMP, NUMSUB, NUMSUBA, NUMLIQ, VADEM) VALUES (9, 1, NULL, 1, 700.00);
INSERT INTO DESSUB (PKEMP, NUMSUB, NUMSUBA, NUMLIQ, VADEM) VALUES (9, 2, 1, 1, -70.00);
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, ELEMENTO, VADEM, FICHA, FRC) VALUES (1, 1, '2026-01-10', 'OR', '30', 1000.00, 1, '0100');
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, ELEMENTO, VADEM, FICHA, FRC) VALUES (2, 2, '2026-01-11', 'OR', '71', 2000.00, 2, '0300');
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, ELEMENTO, VADEM, FICHA, FRC) VALUES (3, 3, '2025-12-12', 'EX', NULL, 3000.00, 5, '0100');
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, ELEMENTO, VADEM, VAPAG, DTPAG, FICHA, FRC)
  VALUES (4, 4, '2026-02-01', 'AD', '30', 800.00, 800.00, '2026-02-05', 1, '0100');
INSERT INTO DESPES (PKEMP, PKEMPA, NEMPG, DATAE, TPEM, ELEMENTO, VADEM, VAPAG, DTPAG, FICHA, FRC)
  VALUES (5, 4, 5, '2026-02-20', 'DA', '30', -150.00, -150.00, '2026-02-20', 1, '0100');
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, ELEMENTO, VADEM, FICHA, FRC) VALUES (8, 8, '2026-01-14', 'OR', '30', 20.00, 1, '0100');
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, ELEMENTO, VADEM, FICHA, FRC) VALUES (7, 1, '2026-01-13', 'OR', '30', 90.00, 7, '0100');
INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VADEM) VALUES (1, 1, NULL, '2026-01-20', 1000.00);
INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VADEM) VALUES (2, 1, NULL, '2026-01-21', 2000.00);
INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VADEM) VALUES (3, 1, NULL, '2026-01-22', 3000.00);
INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VADEM) VALUES (4, 1, NULL, '2026-02-02', 500.00);
INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VADEM) VALUES (4, 2, NULL, '2026-02-03', 300.00);
INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VADEM) VALUES (7, 1, NULL, '2026-01-23', 90.00);
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, COMP, VALOR, DTPAG, DATAE, EMPRESA) VALUES (101, 1, 'S', 600.00, '2026-01-25', '2026-01-25', 1);
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, COMP, VALOR, DTPAG, DATAE, EMPRESA) VALUES (103, 3, 'S', 400.00, '2026-01-29', '2026-01-29', 1);
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, COMP, VALOR, DTPAG, DATAE, EMPRESA) VALUES (102, 2, 'S', 2000.00, '2026-01-26', '2026-01-26', 1);
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, COMP, VALOR, DTPAG, DATAE, EMPRESA) VALUES (106, 6, 'S', 3000.00, '2026-01-27', '2026-01-27', 1);
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, COMP, VALOR, DTPAG, DATAE, EMPRESA) VALUES (107, 7, 'S', 90.00, '2026-01-28', '2026-01-28', 2);
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, COMP, VALOR, DTPAG, DATAE, EMPRESA) VALUES (504, 54, 'S', 500.00, '2026-02-04', '2026-02-04', 1);
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, COMP, VALOR, DTPAG, DATAE, EMPRESA) VALUES (505, 55, 'S', 300.00, '2026-02-05', '2026-02-05', 1);
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, COMP, VALOR, DTPAG, DATAE, EMPRESA) VALUES (201, 21, 'S', -150.00, '2026-02-10', '2026-02-10', 1);
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, COMP, VALOR, DTPAG, DATAE, EMPRESA) VALUES (202, 22, 'S', -2000.00, '2026-02-11', '2026-02-11', 1);
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, COMP, VALOR, DTPAG, DATAE, EMPRESA) VALUES (203, 23, 'S', -300.00, '2026-02-12', '2026-02-12', 1);
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, COMP, VALOR, DTPAG, DATAE, EMPRESA) VALUES (108, 8, 'S', 20.00, '2026-01-24', '2026-01-24', 1);
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, COMP, VALOR, DTPAG, DATAE, EMPRESA) VALUES (208, 28, 'S', -20.00, '2026-02-15', '2026-02-15', 1);
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, COMP, VALOR, DTPAG, DATAE, EMPRESA) VALUES (204, 24, 'N', -50.00, '2026-02-13', '2026-02-13', 1);
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, COMP, VALOR, DTPAG, DATAE, EMPRESA) VALUES (205, 25, 'S', -60.00, '2026-01-30', '2026-01-30', 1);
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, COMP, VALOR, DTPAG, DATAE, EMPRESA) VALUES (207, 27, 'S', -9.00, '2026-02-14', '2026-02-14', 2);
INSERT INTO SUBORD (ORDPG, PKEMP, NUMSUB) VALUES (101, 1, 1);
INSERT INTO SUBORD (ORDPG, PKEMP, NUMSUB) VALUES (103, 1, 1);
INSERT INTO SUBORD (ORDPG, PKEMP, NUMSUB) VALUES (102, 2, 1);
INSERT INTO SUBORD (ORDPG, PKEMP, NUMSUB) VALUES (106, 3, 1);
INSERT INTO SUBORD (ORDPG, PKEMP, NUMSUB) VALUES (107, 7, 1);
INSERT INTO SUBORD (ORDPG, PKEMP, NUMSUB) VALUES (504, 4, 1);
INSERT INTO SUBORD (ORDPG, PKEMP, NUMSUB) VALUES (505, 4, 2);
INSERT INTO SUBORD (ORDPG, PKEMP, NUMSUB) VALUES (201, 1, 2);
INSERT INTO SUBORD (ORDPG, PKEMP, NUMSUB) VALUES (202, 2, 2);
INSERT INTO SUBORD (ORDPG, PKEMP, NUMSUB) VALUES (203, 3, 2);
INSERT INTO SUBORD (ORDPG, PKEMP, NUMSUB) VALUES (204, 1, 3);
INSERT INTO SUBORD (ORDPG, PKEMP, NUMSUB) VALUES (108, 8, 1);
INSERT INTO SUBORD (ORDPG, PKEMP, NUMSUB) VALUES (208, 8, 2);
INSERT INTO SUBORD (ORDPG, PKEMP, NUMSUB) VALUES (205, 1, 4);
INSERT INTO SUBORD (ORDPG, PKEMP, NUMSUB) VALUES (207, 7, 2);
INSERT INTO DESSUB (PKEMP, NUMSUB, NUMSUBA, NUMLIQ, VADEM) VALUES (1, 1, NULL, 1, 1000.00);
INSERT INTO DESSUB (PKEMP, NUMSUB, NUMSUBA, NUMLIQ, VADEM) VALUES (2, 1, NULL, 1, 2000.00);
INSERT INTO DESSUB (PKEMP, NUMSUB, NUMSUBA, NUMLIQ, VADEM) VALUES (3, 1, NULL, 1, 3000.00);
INSERT INTO DESSUB (PKEMP, NUMSUB, NUMSUBA, NUMLIQ, VADEM) VALUES (7, 1, NULL, 1, 90.00);
INSERT INTO DESSUB (PKEMP, NUMSUB, NUMSUBA, NUMLIQ, VADEM) VALUES (4, 1, NULL, 1, 500.00);
INSERT INTO DESSUB (PKEMP, NUMSUB, NUMSUBA, NUMLIQ, VADEM) VALUES (4, 2, NULL, 2, 300.00);
INSERT INTO DESSUB (PKEMP, NUMSUB, NUMSUBA, NUMLIQ, VADEM) VALUES (1, 2, 1, 1, -150.00);
INSERT INTO DESSUB (PKEMP, NUMSUB, NUMSUBA, NUMLIQ, VADEM) VALUES (2, 2, 1, 1, -2000.00);
INSERT INTO DESSUB (PKEMP, NUMSUB, NUMSUBA, NUMLIQ, VADEM) VALUES (3, 2, 1, 1, -300.00);
INSERT INTO DESSUB (PKEMP, NUMSUB, NUMSUBA, NUMLIQ, VADEM) VALUES (1, 3, 1, 1, -50.00);
INSERT INTO DESSUB (PKEMP, NUMSUB, NUMSUBA, NUMLIQ, VADEM) VALUES (1, 4, 1, 1, -60.00);
INSERT INTO DESSUB (PKEMP, NUMSUB, NUMSUBA, NUMLIQ, VADEM) VALUES (7, 2, 1, 1, -9.00);
INSERT INTO DESSUB (PKEMP, NUMSUB, NUMSUBA, NUMLIQ, VADEM) VALUES (8, 1, NULL, NULL, 20.00);
INSERT INTO DESSUB (PKEMP, NUMSUB, NUMSUBA, NUMLIQ, VADEM) VALUES (8, 2, 1, NULL, -20.00);
)");

const QStringList kEmptyFiles = {QStringLiteral("AEX"), QStringLiteral("OBELAC"), QStringLiteral("AOB"),
                                 QStringLiteral("DDC"), QStringLiteral("PARPPS"), QStringLiteral("DCLRF")};
const QStringList kEmptyFileCodes = {QStringLiteral("5.26"), QStringLiteral("5.29"), QStringLiteral("5.30"),
                                     QStringLiteral("5.33"), QStringLiteral("5.34"), QStringLiteral("5.35")};

} // namespace

class MonthlyCancellationsTest : public QObject {
    Q_OBJECT

    test::TestInstallation m_installation;

private slots:
    void initTestCase()
    {
        SICOM_NO_THROW(m_installation = test::TestInstallation::Create(QStringLiteral("monthly-cancellations"), kSeed));
    }

    // The cancelled order of commitment 1 is the first of the two that paid the item; a
    // cancelled item without its liquidation is still sent, under its commitment;
    // the 'DA' return takes the first of the advance's liquidations and the order that
    // paid it, with the amount returned (a lookup of "the" order or liquidation used to
    // end the run with "multiple rows in singleton select"). Type 5 names the organ and unit.
    // Every order is cited as the payments file sends it, by its sequence number (order 101
    // is "1"), and the 'DA' return with the date of the order it names (order 504, paid on
    // 04/02), not the advance's last payment date. The reduced code names the cancelling
    // item (the 'DA' commitment itself: 500000). Payment kinds follow the payments file:
    // a budget item carried over and processed is kind 4.
    void cancelledPayments()
    {
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.28")});
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
        QCOMPARE(files.lines(QStringLiteral("AOP")),
                 QStringList({
                     "10;100002;04;02001;1;25012026;21;10022026;15000;",
                     "11;100002;1;1;10012026;1;20012026;100;15000; ; ;",
                     "10;200002;04;03001;2;26012026;22;11022026;200000;",
                     "11;200002;2;2;11012026;1;21012026;30;200000; ; ;",
                     "10;300002;04;05001;6;27012026;23;12022026;30000;",
                     "11;300002;5;3;12122025;1;22012026;100;30000;04;05001;",
                     "10;800002;04;02001;8;24012026;28;15022026;2000;",
                     "11;800002;1;8;14012026; ; ;100;2000; ; ;",
                     "10;900002;04;06001;9;31012026;29;16022026;7000;",
                     "11;900002;4;9;05112025;1;06112025;100;7000; ; ;",
                     "10;500000;04;02001;54;04022026;1;20022026;15000;",
                     "11;500000;1;4;01022026;1;02022026;100;15000; ; ;",
                 }));
        QCOMPARE(files.logOf(QStringLiteral("AOP")), QStringList());
        QCOMPARE(files.context.OrganCode, QStringLiteral("04"));
        const QStringList lines = files.lines(QStringLiteral("AOP"));
        QCOMPARE(QSet<QString>(lines.cbegin(), lines.cend()).size(), lines.size());
    }

    void otherEntityAndEmptyMonth()
    {
        const auto chamber = test::RunMonthly(m_installation, {QStringLiteral("5.28")}, QStringLiteral("2"));
        QCOMPARE(chamber.lines(QStringLiteral("AOP")),
                 QStringList({"10;700002;02;01001;7;28012026;27;14022026;900;",
                              "11;700002;1;1;13012026;1;23012026;100;900; ; ;"}));
        const auto march = test::RunMonthly(m_installation, {QStringLiteral("5.28")}, QStringLiteral("1"),
                                            QStringLiteral("03"));
        QCOMPARE(march.bytes(QStringLiteral("AOP")), QByteArray());
    }

    void filesAlwaysEmpty()
    {
        const auto files = test::RunMonthly(m_installation, kEmptyFileCodes);
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
        for (const QString &code : kEmptyFiles)
            QCOMPARE(files.bytes(code), QByteArray());
        QCOMPARE(files.rows.size(), kEmptyFiles.size());
        for (const FileRow &row : files.rows) {
            QCOMPARE(row.lines, QStringLiteral("1"));
            QCOMPARE(row.picture, int(PictureNoData));
        }
    }

    void untickedFilesAreNotWritten()
    {
        QDir(QDir(m_installation.outputFolder).filePath(QStringLiteral("ACOMP_MENS"))).removeRecursively();
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.28")});
        for (const QString &code : kEmptyFiles)
            QCOMPARE(files.lines(code), QStringList({QStringLiteral("<missing>")}));
        QCOMPARE(files.rows.size(), 1);
    }
};

QTEST_GUILESS_MAIN(MonthlyCancellationsTest)
#include "test_monthly_cancellations.moc"
