// IDE, ORGAO, LPP, LOA and LDO of the planning-instruments delivery, line by line.
#include "generator/planning/PlanningRecords.h"
#include "support/Expect.h"
#include "support/PlanningHarness.h"

#include <QtTest>

using namespace sicom;

namespace {

// Checks IDE, ORGAO, LPP, LOA and LDO of the planning delivery (items 4.01 to 4.05), and
// PpaPeriodOf, against a seed of four entities; one of them, entity 15, has no CNPJ, TIPO or
// CODAUDESP. Responsibles give entity 1 two GESTOR rows and a CONTADOR, entity 2 one GESTOR, and
// entity 3 only a CONTADOR. PARAMORC holds a law containing ';', and PPA_CADASTRO holds PPA laws,
// an alteration and three LDO laws, some with NULL fields. Slots share one installation and put
// back each change they make, except budgetLawWithoutParameters, which builds its own
// installation.
const QString kSeed = QStringLiteral(R"(
INSERT INTO CADCLI (CLNT1, MEXER, HABITANTES, CGC) VALUES ('MUNICÍPIO DE TESTE', '2026', 12000, '11.222.333/0001-81');
INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, TIPO, CODAUDESP) VALUES (1, 'PREFEITURA', '11.222.333/0001-81', 1, 1);
INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, TIPO, CODAUDESP) VALUES (2, 'CÂMARA', '22.333.444/0001-05', 2, 2);
INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, TIPO, CODAUDESP) VALUES (3, 'FUNDO', '33.444.555/0001-10', 5, 9);
INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, TIPO, CODAUDESP) VALUES (15, 'CONSÓRCIO', NULL, NULL, NULL);
INSERT INTO RESPONSAVEIS (EMPRESA, CODIGO, TIPO_RELAT, NOME, CPF) VALUES (1, 1, 'GESTOR', 'PREFEITO', '123.456.789-09');
INSERT INTO RESPONSAVEIS (EMPRESA, CODIGO, TIPO_RELAT, NOME, CPF) VALUES (1, 2, 'CONTADOR', 'CONTADORA', '98765432100');
INSERT INTO RESPONSAVEIS (EMPRESA, CODIGO, TIPO_RELAT, NOME, CPF) VALUES (1, 3, 'GESTOR', 'VICE', '111.444.777-35');
INSERT INTO RESPONSAVEIS (EMPRESA, CODIGO, TIPO_RELAT, NOME, CPF) VALUES (2, 1, 'GESTOR', 'PRESIDENTE', '529.982.247-25');
INSERT INTO RESPONSAVEIS (EMPRESA, CODIGO, TIPO_RELAT, NOME, CPF) VALUES (3, 1, 'CONTADOR', 'CONTADOR', '1');
INSERT INTO PARAMORC (LEI, DTLEI, DTPUBLICACAO, PERCE) VALUES ('1.250/2025;A', '2025-12-10', '2025-12-12', 12.5);
INSERT INTO PPA_CADASTRO (CODLEI, MODULO, ANOINI, ANOFIM, LEI, DTLEI, DTPUBL)
  VALUES (5, 'PPA', 2022, 2025, NULL, NULL, NULL);
INSERT INTO PPA_CADASTRO (CODLEI, MODULO, ANOINI, ANOFIM, LEI, DTLEI, DTPUBL)
  VALUES (1, 'PPA', 2026, 2029, 'Lei 1.180/2025', '2025-08-20', '2025-08-22');
INSERT INTO PPA_CADASTRO (CODLEI, MODULO, ANOINI, ANOFIM, LEI, DTLEI, DTPUBL)
  VALUES (3, 'ALT', 2026, 2029, '1.270/2026', '2026-03-05', '2026-03-06');
INSERT INTO PPA_CADASTRO (CODLEI, MODULO, ANOINI, ANOFIM, LEI, DTLEI, DTPUBL)
  VALUES (2, 'LDO', 2026, 2026, '1.195/2025', '2025-07-10', '2025-07-12');
INSERT INTO PPA_CADASTRO (CODLEI, MODULO, ANOINI, ANOFIM, LEI, DTLEI, DTPUBL)
  VALUES (4, 'LDO', 2025, 2025, '1.120/2024', '2024-07-15', '2024-07-17');
INSERT INTO PPA_CADASTRO (CODLEI, MODULO, ANOINI, ANOFIM, LEI, DTLEI, DTPUBL)
  VALUES (6, 'LDO', 2027, 2027, NULL, '2026-07-01', '2026-07-03');
)");

// The generation date as ddMMyyyy, as written in the IDE date field.
QString Today()
{
    return QDate::currentDate().toString(QStringLiteral("ddMMyyyy"));
}

// The item code that produces IDE in this delivery.
const QString kPlanningLawsIde = QStringLiteral("4.01");

} // namespace

class PlanningLawsTest : public QObject {
    Q_OBJECT

    test::TestInstallation m_installation;

    // Uses entity "1" and LRF option 0 unless a slot passes others.
    test::GeneratedFiles Run(const QStringList &codes, const QString &entity = QStringLiteral("1"), int lrf = 0)
    {
        return test::RunDelivery(m_installation, DocumentType::Planning, codes, entity, lrf);
    }

private slots:
    void initTestCase()
    {
        SICOM_NO_THROW(m_installation = test::TestInstallation::Create(QStringLiteral("planning-laws"), kSeed));
    }

    // Each MEXER year maps to a four-year PPA period that starts in 2010, 2014, 2018 or 2026, each
    // two years after a leap year. 2016 is itself a leap year and falls in 2014–2017, and 2013
    // falls back to 2010–2013. The IDE line carries the year and the first and last years, and
    // PpaPeriodOf must agree with it.
    void ppaPeriodStartsTwoYearsAfterALeapYear()
    {
        const QList<std::tuple<int, int, int>> cases = {{2013, 2010, 2013}, {2014, 2014, 2017}, {2016, 2014, 2017},
                                                        {2017, 2014, 2017}, {2018, 2018, 2021}, {2020, 2018, 2021},
                                                        {2026, 2026, 2029}};
        for (const auto &[year, first, last] : cases) {
            SICOM_NO_THROW(test::Execute(m_installation,
                                         QStringLiteral("UPDATE CADCLI SET MEXER = '%1';").arg(year)));
            const auto files = Run({kPlanningLawsIde});
            QCOMPARE(files.lines(QStringLiteral("IDE")),
                     QStringList({QStringLiteral("01338;11222333000181;01;02;%1;%2;%3;1;%4; ;")
                                      .arg(year)
                                      .arg(first)
                                      .arg(last)
                                      .arg(Today())}));
            QCOMPARE(PpaPeriodOf(year).firstYear, first);
        }
        // Puts the seed's year back for the slots that follow.
        SICOM_NO_THROW(test::Execute(m_installation, QStringLiteral("UPDATE CADCLI SET MEXER = '2026';")));
    }

    // A city hall of 50000 inhabitants or more sends the short layout: no organ, type or LRF option.
    void identificationWithoutTheLrfOption()
    {
        // The population is changed for this run only and restored before a QCOMPARE can return
        // from the slot.
        SICOM_NO_THROW(test::Execute(m_installation, QStringLiteral("UPDATE CADCLI SET HABITANTES = 50000;")));
        const auto files = Run({kPlanningLawsIde});
        SICOM_NO_THROW(test::Execute(m_installation, QStringLiteral("UPDATE CADCLI SET HABITANTES = 12000;")));
        QCOMPARE(files.lines(QStringLiteral("IDE")),
                 QStringList({QStringLiteral("01338;11222333000181;2026;2026;2029; ;%1;").arg(Today())}));
        QCOMPARE(files.logOf(QStringLiteral("IDE")), QStringList());
    }

    // The LRF option is the one chosen for this run, not the one an earlier run left behind.
    void lrfOptionOfThisRun()
    {
        // Both generations go through one GenerationDriver, so the second one could pick up the
        // LRF option left by the first.
        GenerationDriver driver(m_installation.configuration());
        GenerationRequest request = test::MonthlyRequest(m_installation, {kPlanningLawsIde});
        request.documentType = DocumentType::Planning;
        request.lrfOption = 1; // "2 - Não Semestral" for the city hall
        QCOMPARE(driver.RunGeneration(request).state, RunOutcome::State::Completed);
        request.entityText = QStringLiteral("2");
        request.lrfOption = 0; // "1 - Semestral" for the chamber
        QCOMPARE(driver.RunGeneration(request).state, RunOutcome::State::Completed);
        // Only the second run's IDE.CSV is read. It must carry the chamber's CNPJ and organ 02,
        // and lrfOption 0 written as 1, not the 2 of the first run's option 1. The bytes are read
        // as Latin-1 and the line ends with CRLF.
        QFile file(driver.context().OutputFolder + QStringLiteral("IDE.CSV"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromLatin1(file.readAll()),
                 QStringLiteral("01338;22333444000105;02;01;2026;2026;2029;1;%1; ;\r\n").arg(Today()));
    }

    // The whole entity number is read: 15 is entity 15, not 1.
    void entityWithoutOrganTypeOrCnpj()
    {
        // Entity 15 gets " " for its CNPJ and 00 for organ and type, and each gap has its own
        // entry, with the CNPJ entry last.
        const auto files = Run({kPlanningLawsIde}, QStringLiteral("15"));
        QCOMPARE(files.lines(QStringLiteral("IDE")),
                 QStringList({QStringLiteral("01338; ;00;00;2026;2026;2029;1;%1; ;").arg(Today())}));
        QCOMPARE(files.logOf(QStringLiteral("IDE")),
                 QStringList({"TIPO DO ORGÃO | NÃO INFORMADO. | INFORMAR NO MÓDULO CONTAS - PARÂMETROS GERAIS - "
                              "ENTIDADES CONTABEIS - ABA DADOS DA ENTIDADE. ENTIDADE:  CONSÓRCIO",
                              "CÓDIGO DO ORGÃO, CONFORME CADASTRADO NO PORTAL SICOM | NÃO INFORMADO. | INFORMAR EM "
                              "CONFIGURAÇÕES - ABA ENTIDADES",
                              "CNPJ DA ENTIDADE | NÃO ENCONTRADO | INFORMAR EM: MÓDULO ORÇAMENTO - CADASTROS "
                              "AUXILIARES - ENTIDADES CONTABEIS - ABA DADOS DA ENTIDADE"}));
    }

    void entityThatIsNotAWholeNumberIsRefused()
    {
        // Text that is not a whole number is refused with a message quoting it, before any list
        // row is made.
        const auto files = Run({kPlanningLawsIde}, QStringLiteral("1 OR 1=1"));
        QCOMPARE(files.outcome.state, RunOutcome::State::Refused);
        QCOMPARE(files.outcome.refusal->message.text,
                 QStringLiteral("Entidade Contábil inválida: \"1 OR 1=1\". Informe o número da entidade."));
        QCOMPARE(files.rows.size(), 0);
    }

    // Every entity, once per head: two heads, one head, no head.
    void organsWithTheirHeads()
    {
        // Lines follow entities 1, 2, 3 and 15. Entity 1 gives one line per GESTOR, since its
        // CONTADOR is not one, with the punctuation stripped from each CPF. Entities 3 and 15 have
        // no GESTOR and still get a line, with CPF " ".
        const auto files = Run({QStringLiteral("4.02")});
        QCOMPARE(files.lines(QStringLiteral("ORGAO")),
                 QStringList({"01;12345678909;02;", "01;11144477735;02;", "02;52998224725;01;", "09; ;03;",
                              "00; ;00;"}));
        const QString people = QStringLiteral("INFORMAR EM CONFIGURAÇÕES > RESPONSÁVEIS. ENTIDADE:  ");
        QCOMPARE(files.logOf(QStringLiteral("ORGAO")),
                 QStringList({"CPF DO GESTOR | NÃO INFORMADO. | " + people + "FUNDO",
                              "TIPO DO ORGÃO | NÃO INFORMADO. | INFORMAR NO MÓDULO CONTAS - PARÂMETROS GERAIS - "
                              "ENTIDADES CONTABEIS - ABA DADOS DA ENTIDADE. ENTIDADE:  CONSÓRCIO",
                              "CÓDIGO DO MUNCIPIO, conforme tabela TCEMG | NÃO INFORMADO. | INFORMAR EM "
                              "CONFIGURAÇÕES - ENTIDADES - ABA DADOS DA ENTIDADE. ENTIDADE:  CONSÓRCIO",
                              "CPF DO GESTOR | NÃO INFORMADO. | " + people + "CONSÓRCIO"}));
        // The first entry is tied to the fourth line, the one for entity 3.
        QCOMPARE(files.log.at(0).line, 4);
    }

    // Alterations are skipped; the law loses its letters; two fields of eight blanks.
    void ppaLaws()
    {
        // Law 1's 'Lei 1.180/2025' becomes 11802025, with its dates as ddMMyyyy. Law 5, whose law
        // and dates are NULL, gives blank fields and three entries, and alteration law 3 gives no
        // line.
        const auto files = Run({QStringLiteral("4.03")});
        QCOMPARE(files.lines(QStringLiteral("LPP")),
                 QStringList({"11802025;20082025;22082025; ;        ;        ;", " ; ; ; ;        ;        ;"}));
        const QString resolution = QStringLiteral("INFORMAR EM: MÓDULO PPA - PPA - LEI DO PPA.");
        QCOMPARE(files.logOf(QStringLiteral("LPP")),
                 QStringList({"LEI DO PPA | NÃO INFORMADO. | " + resolution,
                              "DATA DA LEI DO PPA  | NÃO INFORMADO. | " + resolution,
                              "DATA DA LEI DA PUBLICAÇÃO DO PPA | NÃO INFORMADO. | VERIFICAR NA TELA DE GEREÇÃO DOS "
                              "ARQUIVOS."}));
        // These entries belong to the second line, law 5's.
        QCOMPARE(files.log.at(0).line, 2);
    }

    // Every LDO law, newest publication first.
    void guidelinesLaws()
    {
        // The 2027 law published 03072026 comes first, with a blank law number and one entry,
        // followed by the 2025 and 2024 laws.
        const auto files = Run({QStringLiteral("4.05")});
        QCOMPARE(files.lines(QStringLiteral("LDO")),
                  QStringList({" ;01072026;03072026; ; ; ;", "11952025;10072025;12072025; ; ; ;",
                              "11202024;15072024;17072024; ; ; ;"}));
        QCOMPARE(files.logOf(QStringLiteral("LDO")),
                 QStringList({"LEI DA LDO | NÃO INFORMADO. | INFORMAR EM: MÓDULO PPA - LDO - LEI DA LDO."}));
    }

    // The law as stored (a ';' would split the field), the percentage with two implied decimals.
    void budgetLaw()
    {
        // '1.250/2025;A' keeps its dots and slash, and ';' becomes ','. PERCE 12.5 → 1250, and the
        // last two fields are 000.
        const auto files = Run({QStringLiteral("4.04")});
        QCOMPARE(files.lines(QStringLiteral("LOA")), QStringList({"1.250/2025,A;10122025;12122025;1250;000;000;"}));
        QCOMPARE(files.logOf(QStringLiteral("LOA")), QStringList());
    }

    // Without budget parameters: still one line, and the three law entries.
    void budgetLawWithoutParameters()
    {
        // Keeping only the seed text before "INSERT INTO PARAMORC" drops PARAMORC and every
        // PPA_CADASTRO row, leaving no budget parameters and no planning laws.
        const auto other = test::TestInstallation::Create(QStringLiteral("planning-laws-empty"),
                                                          QString(kSeed).section(QStringLiteral("INSERT INTO PARAMORC"), 0, 0));
        const auto files = test::RunDelivery(other, DocumentType::Planning,
                                             {QStringLiteral("4.03"), QStringLiteral("4.04"), QStringLiteral("4.05")});
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
        // The three law fields are " " and the three numbers 000.
        QCOMPARE(files.lines(QStringLiteral("LOA")), QStringList({" ; ; ;000;000;000;"}));
        const QString resolution = QStringLiteral(" | NÃO INFORMADO. | INFORMAR EM: MÓDULO ORÇAMENTO - PARAMETROS - ORÇAMENTÁRIO. ");
        QCOMPARE(files.logOf(QStringLiteral("LOA")),
                 QStringList({"LEI DA LOA" + resolution, "DATA DA LOA" + resolution,
                              "DATA DA LEI DE PUBLICAÇÃO DA LOA" + resolution}));
        // No planning laws at all: empty files, each with a warning that says so.
        QCOMPARE(files.bytes(QStringLiteral("LPP")), QByteArray());
        QCOMPARE(files.logOf(QStringLiteral("LPP")),
                 QStringList({"LEI DO PPA | NENHUM REGISTRO ENCONTRADO: O ARQUIVO FOI GERADO VAZIO. | INFORMAR EM: "
                              "MÓDULO PPA - PPA - LEI DO PPA."}));
        // The LPP entry, last in the log, is a warning.
        QCOMPARE(files.log.last().severity, LogEntry::Severity::Warning);
    }
};

// Provides main with a QCoreApplication and no GUI. The .moc include is needed because the
// Q_OBJECT class is defined here.
QTEST_GUILESS_MAIN(PlanningLawsTest)
#include "test_planning_laws.moc"
