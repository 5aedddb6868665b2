// IDE.CSV and ORGAO.CSV of the monthly delivery, line by line.
#include "data/Helpers.h"
#include "support/Expect.h"
#include "support/GeneratorHarness.h"

#include <QtTest>

using namespace sicom;

namespace {

const QString kSeed = QStringLiteral(R"(
INSERT INTO CADCLI (CLNT1, MEXER, HABITANTES) VALUES ('MUNICÍPIO DE TESTE', '2026', 12000);
INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, TIPO, CODAUDESP, ENDERECO, BAIRRO, CEP, FONE, EMAIL_EMPRESA)
  VALUES (1, 'PREFEITURA MUNICIPAL DE TESTE', '11.222.333/0001-81', 1, 1, 'RUA DAS FLORES; 100', 'CENTRO',
          '35000-000', '(31)3333-4444', 'pm@teste.mg.gov.br');
INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, TIPO, CODAUDESP) VALUES (2, 'CÂMARA MUNICIPAL', '22.333.444/0001-05', 2, 2);
INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, TIPO, CODAUDESP) VALUES (3, 'FUNDO', '33.444.555/0001-10', 5, 3);
INSERT INTO RESPONSAVEIS (EMPRESA, CODIGO, TIPO_RELAT, NOME, RG, ORGAO_EXP, CPF, ENDERECO, BAIRRO, DDDFONE, FONE,
                          EMAIL, CEP, CARGO, CRC, UF_CRC)
  VALUES (1, 1, 'GESTOR', 'JOÃO DA SILVA', 'MG-12.345.678', 'SSP', '123.456.789-09', 'RUA A', 'CENTRO', '31',
          '33334444', 'joao@x.br', '35000000', 'PREFEITO', 'X', 'MG');
INSERT INTO RESPONSAVEIS (EMPRESA, CODIGO, TIPO_RELAT, NOME, RG, ORGAO_EXP, CPF, ENDERECO, BAIRRO, EMAIL, CEP, CRC)
  VALUES (1, 2, 'CONTADOR', 'MARIA CONTADORA', '1234567', 'SSP', '98765432100', 'RUA B', 'SAO PEDRO', 'maria@x.br',
          '35000001', 'MG-123456/O');
INSERT INTO RESPONSAVEIS (EMPRESA, CODIGO, TIPO_RELAT, NOME, RG, ORGAO_EXP, CPF, ENDERECO, BAIRRO, DDDFONE, FONE, CEP)
  VALUES (1, 3, 'ORDENADOR', 'PEDRO ORDENADOR', '555', 'PC', '11144477735', 'RUA C', 'B', '3', '2345-678', '35000002');
INSERT INTO RESPONSAVEIS (EMPRESA, CODIGO, TIPO_RELAT, NOME) VALUES (1, 4, 'GESTOR', 'ANA VICE');
INSERT INTO RESPONSAVEIS (EMPRESA, CODIGO, TIPO_RELAT, NOME) VALUES (1, 5, 'TESOUREIRO', 'NÃO ENTRA');
INSERT INTO RESPONSAVEIS (EMPRESA, CODIGO, TIPO_RELAT, NOME, RG, ORGAO_EXP, CPF, ENDERECO, BAIRRO, EMAIL, CEP)
  VALUES (3, 1, 'GESTOR', 'GESTOR DO FUNDO', '1', 'SSP', '1', 'R', 'B', 'e', '1');
INSERT INTO RESPONSAVEIS (EMPRESA, CODIGO, TIPO_RELAT, NOME, RG, ORGAO_EXP, CPF, ENDERECO, BAIRRO, EMAIL, CEP, CRC, UF_CRC)
  VALUES (3, 2, 'CONTADOR', 'CONTADOR DO FUNDO', '1', 'SSP', '1', 'R', 'B', 'e', '1', '1', 'MG');
)");

const QString kPeople = QStringLiteral("INFORMAR EM CONFIGURAÇÕES - RESPONSÁVEIS. ENTIDADE:  ");
const QString kPanel = QStringLiteral("SICOM > Configurações > Responsáveis");

// IDE carries the generation date in ddMMyyyy form, so the expected IDE lines are built from the
// clock when the test runs and are not fixed text.
QString Today()
{
    return QDate::currentDate().toString(QStringLiteral("ddMMyyyy"));
}

} // namespace

// Each slot runs the monthly generator against the installation built once in initTestCase and
// compares the produced lines and log entries word for word. Only noCityHallLeavesTheCnpjEmpty
// builds a second installation with a changed seed.
class MonthlyIdentificationTest : public QObject {
    Q_OBJECT

    test::TestInstallation m_installation;

private slots:
    // QtTest calls initTestCase before the other slots, so every slot reads the same seeded
    // database and none of them may rely on changing it.
    void initTestCase()
    {
        SICOM_NO_THROW(m_installation = test::TestInstallation::Create(QStringLiteral("monthly-identification"), kSeed));
    }

    void cityHallWithItsResponsiblePersons()
    {
        // No entity or month is passed, so the expected lines show the defaults: entity 1 as "01"
        // and February 2026 as "02;2026". Codes 5.01 and 5.02 produce IDE and ORGAO.
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.01"), QStringLiteral("5.02")});
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
        // The CNPJ '11.222.333/0001-81' appears as 11222333000181. Comparing with entity 2 below,
        // CODAUDESP is the third field and the seed's TIPO 1 shows as 02 in the fourth.
        QCOMPARE(files.lines(QStringLiteral("IDE")),
                 QStringList({QStringLiteral("01338;11222333000181;01;02;2026;02;%1; ;").arg(Today())}));
        QCOMPARE(files.logOf(QStringLiteral("IDE")), QStringList());
        // Traces: 'RUA DAS FLORES; 100' becomes 'RUA DAS FLORES, 100', so the ';' separator is not
        // broken. DDD '3' with '2345-678' becomes 0032345678, its digits left-padded to ten. A
        // person with no phone gets 0000000000. Each record 11 carries 01022026 to 28022026. The
        // TESOUREIRO row gets no line. ANA VICE gets code 01 like the first GESTOR, and the
        // ORDENADOR gets 04. In these lines the CRC column is filled only on the accountant's
        // record.
        QCOMPARE(files.lines(QStringLiteral("ORGAO")),
                 QStringList({
                     "10;01;PREFEITURA MUNICIPAL DE TESTE;02;11222333000181;RUA DAS FLORES, 100;CENTRO;35000000;"
                     "3133334444;pm@teste.mg.gov.br;",
                     "11;01;JOÃO DA SILVA;12345;SSP;12345678909; ; ; ;01022026;28022026;RUA A;CENTRO;01338;MG;35000000;"
                     "3133334444;joao@x.br;",
                     "11;02;MARIA CONTADORA;1234567;SSP;98765432100;MG-123456/O; ; ;01022026;28022026;RUA B;SAO PEDRO;"
                     "01338;MG;35000001;0000000000;maria@x.br;",
                     "11;04;PEDRO ORDENADOR;555;PC;11144477735; ; ; ;01022026;28022026;RUA C;B;01338;MG;35000002;"
                     "0032345678; ;",
                     "11;01;ANA VICE; ; ; ; ; ; ;01022026;28022026; ; ;01338;MG; ;0000000000; ;",
                 }));
        const QString name = QStringLiteral("PREFEITURA MUNICIPAL DE TESTE");
        // Entries follow the records in output order. The accountant lacks UF_CRC, the ORDENADOR
        // lacks CARGO and EMAIL, and ANA VICE lacks every personal field. The missing controle
        // interno person comes last, as a single entry for the whole entity.
        QCOMPARE(files.logOf(QStringLiteral("ORGAO")),
                 QStringList({
                     "UF DO CRC DO RESPONSÁVEL CONTADOR | NÃO INFORMADO. | " + kPeople + name,
                     "CARGO DO RESPONSÁVEL ORDENADOR | NÃO INFORMADO. | " + kPeople + name,
                     "EMAIL DO RESPONSÁVEL ORDENADOR | NÃO INFORMADO. | " + kPeople + name,
                     "RG DO RESPONSÁVEL GESTOR | NÃO INFORMADO. | " + kPeople + name,
                     "ORGÃO EMISSOR DO RG DO RESPONSÁVEL GESTOR | NÃO INFORMADO. | " + kPeople + name,
                     "CPF DO RESPONSÁVEL GESTOR | NÃO INFORMADO. | " + kPeople + name,
                     "ENDEREÇO DO RESPONSÁVEL GESTOR | NÃO INFORMADO. | " + kPeople + name,
                     "BAIRRO DO RESPONSÁVEL GESTOR | NÃO INFORMADO. | " + kPeople + name,
                     "EMAIL DO RESPONSÁVEL GESTOR | NÃO INFORMADO. | " + kPeople + name,
                     "CEP DO RESPONSÁVEL GESTOR | NÃO INFORMADO. | " + kPeople + name,
                     "RESPONSÁVEL CONTROLE INTERNO | NÃO FOI CADASTRADO. Empresa: 1 | " + kPanel,
                 }));
        // Entries point at the line being built: the record 11 of ANA VICE is line 5.
        QCOMPARE(files.log.at(3).line, 5);
    }

    void entityWithoutDataOrPeople()
    {
        // Entity 2 has no address, phone or email in TABEMPRESA and no RESPONSAVEIS rows at all.
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.01"), QStringLiteral("5.02")},
                                            QStringLiteral("2"));
        // IDE still carries the CNPJ of entity 1, the TIPO 1 row, not the Câmara's own
        // 22333444000105. Its CODAUDESP 2 and TIPO 2 give 02 and 01.
        QCOMPARE(files.lines(QStringLiteral("IDE")),
                 QStringList({QStringLiteral("01338;11222333000181;02;01;2026;02;%1; ;").arg(Today())}));
        // Only record 10 is written, with the Câmara's own CNPJ and a single space in each empty
        // field.
        QCOMPARE(files.lines(QStringLiteral("ORGAO")),
                 QStringList({QStringLiteral("10;02;CÂMARA MUNICIPAL;01;22333444000105; ; ; ; ; ;")}));
        const QString resolution =
            QStringLiteral("INFORMAR EM CONFIGURAÇÕES - ENTIDADES - ABA DADOS DA ENTIDADE. ENTIDADE:  CÂMARA MUNICIPAL");
        // There is one entry for each empty field of record 10, and a single entry for the lack of
        // any responsible person instead of one for each kind.
        QCOMPARE(files.logOf(QStringLiteral("ORGAO")),
                 QStringList({"CEP | NÃO INFORMADO. | " + resolution, "TELEFONE | NÃO INFORMADO. | " + resolution,
                              "ENDEREÇO | NÃO INFORMADO. | " + resolution, "BAIRRO | NÃO INFORMADO. | " + resolution,
                              "EMAIL | NÃO INFORMADO. | " + resolution,
                              "Responsaveis | Nenhum Responsavel foi cadastrado. Empresa: 2 | " + kPanel}));
    }

    void onlyManagerAndAccountant()
    {
        // Entity 3 has one GESTOR and one CONTADOR, so ORGAO holds record 10 plus two records 11.
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.02")}, QStringLiteral("3"));
        QCOMPARE(files.lines(QStringLiteral("ORGAO")).size(), 3);
        // The filter keeps only the entries for kinds of person not registered and drops the
        // field-level ones.
        const QStringList log = files.logOf(QStringLiteral("ORGAO")).filter(QStringLiteral("NÃO FOI CADASTRADO"));
        QCOMPARE(log, QStringList({"RESPONSÁVEL ORDENADOR | NÃO FOI CADASTRADO. Empresa: 3 | " + kPanel,
                                   "RESPONSÁVEL CONTROLE INTERNO | NÃO FOI CADASTRADO. Empresa: 3 | " + kPanel}));
    }

    // An entity without a row would send an empty identification in a package
    // named like a real one: the run is refused and writes nothing.
    void entityWithNoRowIsRefused()
    {
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.01"), QStringLiteral("5.02")},
                                            QStringLiteral("77"));
        QCOMPARE(files.outcome.state, RunOutcome::State::Refused);
        QCOMPARE(files.outcome.refusal->message.text, QStringLiteral("Entidade Contábil 77 não encontrada."));
        // Not even an IDE row is produced for the unknown entity.
        QCOMPARE(files.rows.size(), 0);
    }

    void noCityHallLeavesTheCnpjEmpty()
    {
        // This installation is separate and its seed turns entity 1's TIPO from 1 to 3, leaving no
        // TIPO 1 row. The shared installation stays untouched for the other slots.
        const auto other = test::TestInstallation::Create(
            QStringLiteral("monthly-identification-no-city-hall"),
            QString(kSeed).replace(QStringLiteral("'11.222.333/0001-81', 1, 1"), QStringLiteral("'11.222.333/0001-81', 3, 1")));
        const auto files = test::RunMonthly(other, {QStringLiteral("5.01")});
        // The CNPJ field becomes a single space while the entity code stays 01. The log entry
        // names entity 1 as the place to fill it in.
        QCOMPARE(files.lines(QStringLiteral("IDE")),
                 QStringList({QStringLiteral("01338; ;01;02;2026;02;%1; ;").arg(Today())}));
        QCOMPARE(files.logOf(QStringLiteral("IDE")),
                 QStringList({"CNPJ DA ENTIDADE | NÃO ENCONTRADO | INFORMAR EM: MÓDULO CONTAS - PARÂMETROS GERAIS - "
                              "ENTIDADES CONTABEIS - ABA DADOS DA ENTIDADE. ENTIDADE:  PREFEITURA MUNICIPAL DE TESTE"}));
    }
};

// Runs the slots with a QCoreApplication, since no GUI is needed.
QTEST_GUILESS_MAIN(MonthlyIdentificationTest)
#include "test_monthly_identification.moc"
