// EXT.CSV (extra-budgetary movements of the month) and AEX.CSV (always empty), line by line.
#include "support/Expect.h"
#include "support/GeneratorHarness.h"

#include <QtTest>

using namespace sicom;

namespace {

// February 2026 of entity 1 (organ 1):
// - receipts: fiche 20 (INSS withheld, twice on the 10th; the fiche also has two
//   commitments, which must not multiply its receipts), 21 (IRRF, no kind of entry, no
//   source), 23 (no sub-type), 22 (a guarantee without sub-type breakdown, received for
//   commitment 7); a January receipt and one of entity 2 stay out;
// - expenditure: fiche 20 committed on the 10th and the 20th, both items paid by order
//   501 (split over a cheque and a document of another kind) and one item naming order
//   599, which does not exist; fiche 24 committed and never paid.
const QString kSeed = QStringLiteral(R"(
INSERT INTO CADCLI (CLNT1, MEXER, HABITANTES) VALUES ('MUNICÍPIO DE TESTE', '2026', 12000);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (1, 'PREFEITURA', 1, 1);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (2, 'CÂMARA', 2, 2);
INSERT INTO RESPONSAVEIS (EMPRESA, CODIGO, NOME, CPF, TIPO_RELAT) VALUES (1, 1, 'TESOUREIRA MUNICIPAL', '123.456.789-09', 'TESOUREIRO');
INSERT INTO RESPONSAVEIS (EMPRESA, CODIGO, NOME, CPF, TIPO_RELAT) VALUES (1, 2, 'CONTADOR', '111.444.777-35', 'CONTADOR');
INSERT INTO FONCODIGO (FONCODIGO, FONCODIGOTCE, FONCODIGODESC, TIPO) VALUES ('0100', '100', 'ORDINÁRIOS', 'P');
INSERT INTO DESCON (CONTA, EMPRESA, BANCO, AGENCIA, CONTAC, TIPO, BALCO) VALUES (50, 1, '001', '1234-5', '12345-6', 'CM', '311210101');
INSERT INTO DESCON (CONTA, EMPRESA, BANCO, AGENCIA, CONTAC, TIPO, BALCO) VALUES (51, 1, '104', '0123', '123456', 'CM', '311210102');
INSERT INTO DESFOR (CODIF, NOME, CODTIP, INSMF) VALUES (1, 'INSTITUTO NACIONAL DO SEGURO SOCIAL', '01', '29.979.036/0001-40');

INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, FONCODIGO, TIPO_TCE, SUBTIPO_TCE, SUBTIPO2_TCE, DESC_SUBTIPO_TCE) VALUES (20, 1, 'S', '0100', '01', '001', '0001', 'RETENÇÃO INSS');
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, FONCODIGO, TIPO_TCE, SUBTIPO_TCE, SUBTIPO2_TCE, DESC_SUBTIPO_TCE) VALUES (21, 1, 'S', NULL, NULL, '0003', NULL, 'TEXTO DO CADASTRO');
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, FONCODIGO, TIPO_TCE, SUBTIPO_TCE, SUBTIPO2_TCE, DESC_SUBTIPO_TCE) VALUES (22, 1, 'S', '0100', '02', '002', NULL, 'CAUÇÃO; GARANTIA');
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, FONCODIGO, TIPO_TCE, SUBTIPO_TCE, SUBTIPO2_TCE, DESC_SUBTIPO_TCE) VALUES (23, 1, 'S', '0100', '03', NULL, NULL, 'DEPÓSITOS DIVERSOS');
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, FONCODIGO, TIPO_TCE, SUBTIPO_TCE, SUBTIPO2_TCE, DESC_SUBTIPO_TCE) VALUES (25, 2, 'S', '0100', '01', '001', '0001', 'CÂMARA');
INSERT INTO RECEIT (CONTA, FICHA, VAREC, DTLAN, DTREC, PKEMP) VALUES (50, 20, 100.00, '2026-02-10', '2026-02-10', NULL);
INSERT INTO RECEIT (CONTA, FICHA, VAREC, DTLAN, DTREC, PKEMP) VALUES (50, 20, 50.00, '2026-02-10', '2026-02-10', NULL);
INSERT INTO RECEIT (CONTA, FICHA, VAREC, DTLAN, DTREC, PKEMP) VALUES (50, 20, 70.00, '2026-01-10', '2026-01-10', NULL);
INSERT INTO RECEIT (CONTA, FICHA, VAREC, DTLAN, DTREC, PKEMP) VALUES (50, 21, 10.00, '2026-02-15', '2026-02-15', NULL);
INSERT INTO RECEIT (CONTA, FICHA, VAREC, DTLAN, DTREC, PKEMP) VALUES (50, 23, 5.00, '2026-02-16', '2026-02-16', NULL);
INSERT INTO RECEIT (CONTA, FICHA, VAREC, DTLAN, DTREC, PKEMP) VALUES (50, 22, 30.00, '2026-02-12', '2026-02-12', 7);
INSERT INTO RECEIT (CONTA, FICHA, VAREC, DTLAN, DTREC, PKEMP) VALUES (50, 25, 9.00, '2026-02-12', '2026-02-12', NULL);

INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, FONCODIGO, TIPO_TCE, SUBTIPO_TCE, SUBTIPO2_TCE, DESC_SUBTIPO_TCE) VALUES (20, 1, 'S', '0100', '01', '001', '0001', 'INSS');
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, FONCODIGO, TIPO_TCE, SUBTIPO_TCE, SUBTIPO2_TCE, DESC_SUBTIPO_TCE) VALUES (24, 1, 'S', '0100', '04', '0003', NULL, 'IRRF');
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, VADEM, CODIF, FICHA) VALUES (201, 201, '2026-02-10', 'EX', 150.00, 1, 20);
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, VADEM, CODIF, FICHA) VALUES (202, 202, '2026-02-20', 'EX', 40.00, 1, 20);
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, VADEM, CODIF, FICHA) VALUES (241, 241, '2026-02-11', 'EX', 25.00, 1, 24);
INSERT INTO DESSUB (PKEMP, NUMSUB, NUMLIQ, VADEM, DATAE) VALUES (201, 1, 1, 150.00, '2026-02-25');
INSERT INTO DESSUB (PKEMP, NUMSUB, NUMLIQ, VADEM, DATAE) VALUES (202, 1, 1, 40.00, '2026-02-25');
INSERT INTO DESSUB (PKEMP, NUMSUB, NUMLIQ, VADEM, DATAE) VALUES (202, 2, 1, 0.00, '2026-02-25');
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, COMP, PRODU, VALOR, DTPAG, CODIF, EMPRESA) VALUES (501, 51, 'S', 'REPASSE DO INSS;' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'FEVEREIRO', 190.00, '2026-02-25', 1, 1);
INSERT INTO SUBORD (ORDPG, PKEMP, NUMSUB) VALUES (501, 201, 1);
INSERT INTO SUBORD (ORDPG, PKEMP, NUMSUB) VALUES (501, 202, 1);
INSERT INTO SUBORD (ORDPG, PKEMP, NUMSUB) VALUES (599, 202, 2);
INSERT INTO RATEIO_PAGAMENTO (ORDPG, ORDPGSEQ, CONTA, VALOR, DTLAN, EMPRESA, TIPODOCFINAN, CHEQN) VALUES (501, 51, 50, 100.00, '2026-02-25', 1, 2, '000123');
INSERT INTO RATEIO_PAGAMENTO (ORDPG, ORDPGSEQ, CONTA, VALOR, DTLAN, EMPRESA, TIPODOCFINAN, CHEQN) VALUES (501, 51, 51, 90.00, '2026-02-25', 1, 1, 'X1');
)");

// Tail shared by the two entries about a receipt fiche whose subtype or subtype breakdown is not
// parametrised.
const QString kParametrisation = QStringLiteral(
    "MENU CONFIGURAÇÕES - EXTRAS-ORÇAMENTÁRIAS - VERIFIQUE SE A FICHA ESTA COM A PARAMETRIZAÇÃO PREENCHIDA.");

} // namespace

// One installation with entity 1's receipts and payments in February and nothing in March; both
// slots only read it.
class MonthlyExtraBudgetaryTest : public QObject {
    Q_OBJECT

    test::TestInstallation m_installation;

private slots:
    // Builds the seeded database once for both slots.
    void initTestCase()
    {
        SICOM_NO_THROW(m_installation = test::TestInstallation::Create(QStringLiteral("monthly-extra-budgetary"), kSeed));
    }

    // Options "5.25" and "5.26" run together, so one run produces both EXT and AEX. The slot
    // checks lines, log texts and the line each entry points to.
    void february()
    {
        // With no entity or month given, the run covers entity 1 in February 2026.
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.25"), QStringLiteral("5.26")});
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
        // Receipts come first, grouped per fiche and date. Fiche 20's 100.00 and 50.00 on the 10th
        // make one 15000, while its January 70.00 and entity 2's fiche 25 stay out. Fiche 21,
        // without a type, takes 99, a fixed description and a blank source; fiche 22, received for
        // commitment 7, is keyed 7. In the payment documents, agency '1234-5' and account
        // '12345-6' split into number and digit, and '0123' leaves the digit blank. The order's
        // ';' plus CR/LF collapse into a single ','.
        QCOMPARE(files.lines(QStringLiteral("EXT")),
                 QStringList({
                     // receipts, each counted once
                     "10;1;01; ;1;01;001;0001;10022026;RETENÇÃO INSS;15000;",
                     "11;1;100;15000;",
                     "10;1;01; ;1;99;0003; ;15022026; Receita Extra de IRRF ;1000;",
                     "11;1; ;1000;",
                     "10;1;01; ;1;03; ; ;16022026;DEPÓSITOS DIVERSOS;500;",
                     "11;1;100;500;",
                     "10;7;01; ;1;02;002; ;12022026;CAUÇÃO, GARANTIA;3000;",
                     "11;7;100;3000;",
                     // the fiche's payments once, after its first record 10; the split
                     // order once, with each of its documents
                     "10;20;01; ;2;01;001;0001;10022026;INSS;15000;",
                     "11;20;100;15000;",
                     "12;20;51;501;25022026;2;29979036000140;INSTITUTO NACIONAL DO SEGURO SOCIAL;19000;"
                     "REPASSE DO INSS,FEVEREIRO;TESOUREIRA MUNICIPAL;12345678909;",
                     "13;51;01;000123;001;1234;5;12345;6;25022026;10000;",
                     "13;51;99; ;104;0123; ;12345;6;25022026;9000;",
                     "10;20;01; ;2;01;001;0001;20022026;INSS;4000;",
                     "11;20;100;4000;",
                     "10;24;01; ;2;04;0003; ;11022026; Despesa Extra de IRRF ;2500;",
                     "11;24;100;2500;",
                 }));
        // AEX is compared with an empty byte array: it holds nothing even in a month with
        // movements.
        QCOMPARE(files.bytes(QStringLiteral("AEX")), QByteArray());
        // Entries follow the order of the lines. They report fiche 21 without source, fiche 23
        // without subtype and fiche 22 without subtype breakdown. Then comes order 599, named by
        // commitment 202's second item but absent from ORDPAG, and last the fiche 24 commitment
        // that no order pays.
        QCOMPARE(files.logOf(QStringLiteral("EXT")),
                 QStringList({
                     "A FONTE DE RECURSO DA RECEITAS DA FICHA. | NÃO INFORMADO. | INFORMAR EM: MÓDULO CONTAS - "
                     "RECEITAS - MANUTENÇÃO DE FICHAS - BOTÃO \"ALTERAR POR GRID\".",
                     "O CAMPO SUBTIPO DA EXTRA-ORÇAMENTÁRIA | NÃO FOI PARAMETRIZADA. | " + kParametrisation,
                     "O CAMPO DESDOBRO DO SUBTIPO DA EXTRA-ORÇAMENTÁRIA. | NÃO FOI PARAMETRIZADA. | " + kParametrisation,
                     "ORDEM DE PAGAMENTO 599 DA FICHA 20 | NÃO ENCONTRADA. | Contas > Ordem de Pagamento",
                     "Receitas e Despesas Extra-Orçamentárias | Nenhum Pagamento foi encontrado. Empenho: 24 | "
                     "Contas > Ordem de Pagamento",
                 }));
        // Collects the line each entry points to, so the test pins where in EXT every problem is
        // reported, not only its text.
        QList<int> lines;
        for (const LogEntry &e : files.log)
            lines << e.line;
        QCOMPARE(lines, QList<int>({3, 5, 7, 11, 18}));
    }

    // The seed has no extra-budgetary movement in March, so only "5.25" runs, for entity "1" and
    // month "03".
    void nothingInTheMonth()
    {
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.25")}, QStringLiteral("1"),
                                            QStringLiteral("03"));
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
        // EXT is compared with empty bytes: no record is written when nothing moves in the month.
        QCOMPARE(files.bytes(QStringLiteral("EXT")), QByteArray());
        // No entry either, so the fiches' missing parametrisation is only reported for a month in
        // which they move.
        QVERIFY(files.log.isEmpty());
    }
};

// QTEST_GUILESS_MAIN supplies main() and runs the slots; the .moc include provides the meta-object
// code for the class declared here.
QTEST_GUILESS_MAIN(MonthlyExtraBudgetaryTest)
#include "test_monthly_extra_budgetary.moc"
