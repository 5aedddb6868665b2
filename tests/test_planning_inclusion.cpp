// IDE, INCPRO and INCAMP of the programme-inclusion delivery, line by line, and the IUOC item.
#include "support/Expect.h"
#include "support/PlanningHarness.h"

#include <QtTest>

using namespace sicom;

namespace {

// Checks the program-inclusion delivery: IDE, INCPRO and INCAMP line by line, plus the IUOC item,
// which is never produced, and the closing texts and refusal around it. The seed holds PPA law 1
// and alteration law 3. Its five programmes are, through TIPO_LANC and PPA_PROGALT, excluded,
// altered, included, both, or included without goals, and come with their goals and actions. All
// slots share one installation. firstEntityNotACityHall restores what it changes, but
// nothingIncluded clears the inclusion data for good, so it is declared last and QtTest runs it
// last.
const QString kSeed = QStringLiteral(R"(
INSERT INTO CADCLI (CLNT1, MEXER, HABITANTES, CGC) VALUES ('MUNICÍPIO DE TESTE', '2026', 12000, '11.222.333/0001-81');
INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, TIPO, CODAUDESP) VALUES (1, 'PREFEITURA', '11.222.333/0001-81', 1, 1);
INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, TIPO, CODAUDESP) VALUES (2, 'CÂMARA', '22.333.444/0001-05', 2, 2);
INSERT INTO PPA_CADASTRO (CODLEI, MODULO, ANOINI, ANOFIM, LEI, DTLEI, DTPUBL)
  VALUES (1, 'PPA', 2026, 2029, '1.180/2025', '2025-08-20', '2025-08-22');
INSERT INTO PPA_CADASTRO (CODLEI, MODULO, ANOINI, ANOFIM, LEI, DTLEI, DTPUBL)
  VALUES (3, 'ALT', 2026, 2029, '1.270/2026', '2026-03-05', '2026-03-06');
INSERT INTO TABPROGRAMA (PROGRAMA, NOME, OBJETIVO) VALUES ('0001', 'GESTÃO', 'Manter.');
INSERT INTO TABPROGRAMA (PROGRAMA, NOME, OBJETIVO)
  VALUES ('0003', 'EDUCAÇÃO;  BÁSICA', '  Ensino' || ASCII_CHAR(10) || 'fundamental.  ');
INSERT INTO TABPROGRAMA (PROGRAMA, NOME, OBJETIVO) VALUES ('0006', 'INCLUSÃO DIGITAL', 'Telecentros.');
INSERT INTO TABPROGRAMA (PROGRAMA, NOME, OBJETIVO) VALUES ('0007', 'ESPORTE', 'Quadras.');
INSERT INTO TABPROGRAMA (PROGRAMA, NOME, OBJETIVO) VALUES ('0008', 'CULTURA', 'Bibliotecas.');
INSERT INTO PPA_PROGRAMA (CODPROG, PROGRAMA, TIPO_LANC) VALUES (1, '0001', NULL);
INSERT INTO PPA_PROGRAMA (CODPROG, PROGRAMA, TIPO_LANC) VALUES (3, '0003', NULL);
INSERT INTO PPA_PROGRAMA (CODPROG, PROGRAMA, TIPO_LANC) VALUES (6, '0006', 'IN');
INSERT INTO PPA_PROGRAMA (CODPROG, PROGRAMA, TIPO_LANC) VALUES (7, '0007', 'IN');
INSERT INTO PPA_PROGRAMA (CODPROG, PROGRAMA, TIPO_LANC) VALUES (8, '0008', 'IN');
INSERT INTO PPA_PROGALT (CODPROG) VALUES (3);
INSERT INTO PPA_PROGALT (CODPROG) VALUES (7);
INSERT INTO PPA_PROGALT (CODPROG) VALUES (7);
INSERT INTO PPA_METAS (CODPROG, CODLEI, ANO1, ANO2, ANO3, ANO4) VALUES (1, 1, 1, 1, 1, 1);
INSERT INTO PPA_METAS (CODPROG, CODLEI, ANO1, ANO2, ANO3, ANO4) VALUES (3, 1, 3000000, 3120000, 3250000, 3380000);
INSERT INTO PPA_METAS (CODPROG, CODLEI, ANO1, ANO2, ANO3, ANO4) VALUES (6, 1, 0, 45000.5, 47000, 49000);
INSERT INTO PPA_METAS (CODPROG, CODLEI, ANO1, ANO2, ANO3, ANO4) VALUES (7, 1, 10, 20, 30, 40);
INSERT INTO TABPROJATIV (PROJATIV, NOME, INDICADOR, UNIDADE) VALUES ('2002', 'MANUTENÇÃO DO GABINETE', 'GABINETE', 'MÊS');
INSERT INTO TABPROJATIV (PROJATIV, NOME, INDICADOR, UNIDADE) VALUES ('2004', 'MANUTENÇÃO DO ENSINO', 'ALUNOS ATENDIDOS', 'ALUNO');
INSERT INTO TABPROJATIV (PROJATIV, NOME, INDICADOR, UNIDADE) VALUES ('2007', 'IMPLANTAÇÃO DE TELECENTROS', NULL, 'UNIDADE');
INSERT INTO PPA_ACOES (EMPRESA, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, CODPROG, PROJATIV, META1, META2, META3, META4, ANO1, ANO2, ANO3, ANO4)
  VALUES (1, '02', '01', '04', '122', 1, '2002', 12, 12, 12, 12, 1000, 1000, 1000, 1000);
INSERT INTO PPA_ACOES (EMPRESA, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, CODPROG, PROJATIV, META1, META2, META3, META4, ANO1, ANO2, ANO3, ANO4)
  VALUES (1, '04', '01', '12', '361', 3, '2004', 2150, 2180, 2200, 2220, 2550000, 2650000, 2760000, 2870000);
INSERT INTO PPA_ACOES (EMPRESA, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, CODPROG, PROJATIV, META1, META2, META3, META4, ANO1, ANO2, ANO3, ANO4)
  VALUES (1, '03', '01', '04', '126', 6, '2007', 0, 2, 2, 1, 0, 45000, 47000, 49000);
)");

// The generation date as ddMMyyyy, compared with the date field of IDE.
QString Today()
{
    return QDate::currentDate().toString(QStringLiteral("ddMMyyyy"));
}

// Items 6.01 to 6.04. 6.04 is the IUOC item, as the listed rows and onlyIuocIsRefused show.
const QStringList kAllFiles = {QStringLiteral("6.01"), QStringLiteral("6.02"), QStringLiteral("6.03"),
                               QStringLiteral("6.04")};

} // namespace

class PlanningInclusionTest : public QObject {
    Q_OBJECT

    test::TestInstallation m_installation;

private slots:
    void initTestCase()
    {
        // Every slot works on this installation and on the database state left by the slots before
        // it.
        SICOM_NO_THROW(m_installation = test::TestInstallation::Create(QStringLiteral("planning-inclusion"), kSeed));
    }

    void wholeDelivery()
    {
        const auto files = test::RunDelivery(m_installation, DocumentType::ProgramInclusion, kAllFiles);
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
        // The IDE line has the CNPJ as digits only and Today() as its date. In INCPRO, programme
        // 0001 is absent because it is neither included nor altered. A ';' in a name becomes ','
        // while double spaces stay, and the objective is trimmed with its line break dropped. Goal
        // values are written times 10000 (3000000 → 30000000000, 45000.5 → 450005000, zero →
        // 00000), and 0008, which has no PPA_METAS row, gets zeros and blank law fields.
        QCOMPARE(files.lines(QStringLiteral("IDE")),
                 QStringList({QStringLiteral("01338;11222333000181;01;02;2026;02;%1; ;").arg(Today())}));
        // Included, altered, both (once, its totals not doubled), included without goals.
        QCOMPARE(files.lines(QStringLiteral("INCPRO")),
                 QStringList({"0003;EDUCAÇÃO,  BÁSICA;Ensinofundamental.;30000000000;31200000000;32500000000;"
                              "33800000000;1.180/2025;20082025;22082025;",
                              "0006;INCLUSÃO DIGITAL;Telecentros.;00000;450005000;470000000;490000000;1.180/2025;"
                              "20082025;22082025;",
                              "0007;ESPORTE;Quadras.;100000;200000;300000;400000;1.180/2025;20082025;22082025;",
                              "0008;CULTURA;Bibliotecas.;00000;00000;00000;00000; ; ; ;"}));
        // The actions of the included and altered programmes only, as in the planning delivery.
        QCOMPARE(files.lines(QStringLiteral("INCAMP")),
                 QStringList({"10;2;1;01;03001;04;126;0006;2007;IMPLANTAÇÃO DE TELECENTROS;IMPLANTAÇÃO DE "
                              "TELECENTROS; ;UNIDADE;000;200;200;100;000;4500000;4700000;4900000;",
                              "10;2;1;01;04001;12;361;0003;2004;MANUTENÇÃO DO ENSINO;MANUTENÇÃO DO ENSINO;ALUNOS "
                              "ATENDIDOS;ALUNO;215000;218000;220000;222000;255000000;265000000;276000000;287000000;"}));
        // In the INCAMP lines above, organ 03 with unit 01 appears as 03001. Targets and amounts
        // are written times 100 with zero as 000 (2 → 200, 2150 → 215000, 45000 → 4500000). Action
        // 2007 has no INDICADOR, so its field is " " and this entry names the action.
        QCOMPARE(files.logOf(QStringLiteral("INCAMP")),
                 QStringList({"INDICADOR DA AÇÃO | NÃO INFORMADO. | INFORMAR EM: MÓDULO PPA - PPA - PROGRAMAS - "
                              "AÇÃO. Nº Ação: 2007"}));
        // IUOC ticked: no file, no list row, a warning that it was not produced.
        QCOMPARE(files.lines(QStringLiteral("IUOC")), QStringList({QStringLiteral("<missing>")}));
        // Gathers each list row's code to show that IUOC has no row.
        QStringList listed;
        for (const FileRow &row : files.rows)
            listed << row.listCode;
        QCOMPARE(listed, QStringList({"6.01", "6.02", "6.03"}));
        QCOMPARE(files.logOf(QStringLiteral("IUOC")),
                 QStringList({"INCLUSÃO DE UNIDADES ORÇAMENTÁRIAS | ARQUIVO NÃO GERADO: ESTE PROGRAMA NÃO PRODUZ O "
                              "ARQUIVO IUOC. | SE HOUVE INCLUSÃO DE UNIDADES ORÇAMENTÁRIAS, O ARQUIVO IUOC DEVE SER "
                              "PREPARADO E ENVIADO À PARTE."}));
        // The IUOC entry is the last one logged and is a warning.
        QCOMPARE(files.log.last().severity, LogEntry::Severity::Warning);
        // The package sits under INCL_PROG, and its name repeats the 01338 of the IDE line and the
        // year 2026.
        QVERIFY2(files.outcome.package.path.endsWith(QStringLiteral("INCL_PROG/AIP_01338_2026.ZIP")),
                 qPrintable(files.outcome.package.path));
    }

    // Without IUOC ticked nothing is said about it.
    void iuocUnticked()
    {
        const auto files = test::RunDelivery(m_installation, DocumentType::ProgramInclusion, {QStringLiteral("6.01")});
        QCOMPARE(files.log.size(), 0);
        // With no entries, the closing text is the plain success message.
        QCOMPARE(files.outcome.closing.text, QStringLiteral("Arquivos Gerados com Sucesso!"));
    }

    // IUOC alone is not a delivery: refused before anything is written.
    void onlyIuocIsRefused()
    {
        // A refused run logs nothing.
        const auto files = test::RunDelivery(m_installation, DocumentType::ProgramInclusion, {QStringLiteral("6.04")});
        QCOMPARE(files.outcome.state, RunOutcome::State::Refused);
        QCOMPARE(files.log.size(), 0);
    }

    // The identification is sent by a city hall listed first; otherwise the
    // file stays empty and a warning keeps the run from looking complete.
    void firstEntityNotACityHall()
    {
        // Entity 1 stops being a city hall, so no entity has TIPO 1 for this run. The change is
        // undone right after Run, before any QCOMPARE can return from the slot.
        SICOM_NO_THROW(test::Execute(m_installation, QStringLiteral("UPDATE TABEMPRESA SET TIPO = 3 WHERE EMPRESA = 1;")));
        // The run is for entity 2, the chamber.
        const auto files = test::RunDelivery(m_installation, DocumentType::ProgramInclusion, {QStringLiteral("6.01")},
                                             QStringLiteral("2"));
        SICOM_NO_THROW(test::Execute(m_installation, QStringLiteral("UPDATE TABEMPRESA SET TIPO = 1 WHERE EMPRESA = 1;")));
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
        QCOMPARE(files.bytes(QStringLiteral("IDE")), QByteArray());
        QCOMPARE(files.logOf(QStringLiteral("IDE")),
                 QStringList({"IDENTIFICAÇÃO DA REMESSA | ARQUIVO GERADO SEM REGISTRO: A PRIMEIRA ENTIDADE CADASTRADA "
                              "NÃO É A PREFEITURA. | VERIFICAR EM CONFIGURAÇÕES - ENTIDADES: A PREFEITURA DEVE SER A "
                              "ENTIDADE DE MENOR NÚMERO."}));
        // The warning turns the closing text into the one that mentions files with warnings,
        // unlike the plain text in iuocUnticked.
        QCOMPARE(files.outcome.closing.text,
                 QStringLiteral("Concluido com Sucesso, porem, existem Arquivos Gerados com Advertências!"));
    }

    // A delivery without included or altered programmes says so.
    void nothingIncluded()
    {
        // Removes every alteration and inclusion mark. Nothing restores them, which is why this
        // slot is declared last.
        SICOM_NO_THROW(test::Execute(m_installation, QStringLiteral("DELETE FROM PPA_PROGALT; "
                                                                    "UPDATE PPA_PROGRAMA SET TIPO_LANC = NULL;")));
        const auto files = test::RunDelivery(m_installation, DocumentType::ProgramInclusion,
                                             {QStringLiteral("6.02"), QStringLiteral("6.03")});
        QCOMPARE(files.bytes(QStringLiteral("INCPRO")), QByteArray());
        QCOMPARE(files.bytes(QStringLiteral("INCAMP")), QByteArray());
        // Two entries: the first is a warning, and the second belongs to INCAMP.
        QCOMPARE(files.log.size(), 2);
        QCOMPARE(files.log.at(0).severity, LogEntry::Severity::Warning);
        QCOMPARE(files.log.at(1).fileCode, QStringLiteral("INCAMP"));
    }
};

// Provides main with a QCoreApplication and no GUI. The .moc include is needed because the
// Q_OBJECT class is defined here.
QTEST_GUILESS_MAIN(PlanningInclusionTest)
#include "test_planning_inclusion.moc"
