// CONTRATOS.CSV (contracts of the month, rescissions and amendments), line by line.
#include "support/Expect.h"
#include "generator/GenerationRun.h"
#include "support/GeneratorHarness.h"

#include <QtTest>

using namespace sicom;

namespace {

// February 2026 of entity 1:
// - contract 101: three allocations (the second on an item whose resource source has
//   no court code, the third on a budget line with the first one's court codes, so
//   one record), two amendments in the month, one in March;
// - contract 102: nature '04', so its allocation and amendment are not sent;
// - contract 103: signed in January, amended in February, without allocations;
// - contract 105: nature that is not a number, no allocation;
// - contract 90: signed in February 2025 (not listed), rescinded in February 2026
//   with two allocations, amended in 2025 and in February 2026;
// - contract 104 of entity 2.
const QString kSeed = QStringLiteral(R"(
INSERT INTO CADCLI (CLNT1, MEXER, HABITANTES) VALUES ('MUNICÍPIO DE TESTE', '2026', 12000);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (1, 'PREFEITURA', 1, 7);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (2, 'CÂMARA', 2, 3);
INSERT INTO FONCODIGO (FONCODIGO, FONCODIGOTCE, FONCODIGODESC, TIPO) VALUES ('0100', '100', 'ORDINÁRIOS', 'P');
INSERT INTO FONCODIGO (FONCODIGO, FONCODIGOTCE, FONCODIGODESC, TIPO) VALUES ('0200', NULL, 'SEM CÓDIGO', 'P');
INSERT INTO TABCATEC (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, COD_TCE, NOME) VALUES ('3', '3', '90', '39', '00', '33903900', 'SERVIÇOS');
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, ORGAO, UNIDADE, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, FONCODIGO)
  VALUES (1, 1, 'N', '02', '01', '3', '3', '90', '39', '00', '0100');
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, ORGAO, UNIDADE, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, FONCODIGO)
  VALUES (2, 1, 'N', '03', '01', '3', '3', '90', '39', '00', '0200');
INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, ORGAO, UNIDADE, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, FONCODIGO)
  VALUES (3, 1, 'N', '02', '01', '3', '3', '90', '39', '00', '0100');
INSERT INTO DESFOR (CODIF, NOME, CODTIP, INSMF) VALUES (1, 'EMPRESA; ABC LTDA', '01', '11.222.333/0001-81');
INSERT INTO CONTRATOS (CODIGO, EMPRESA, DTASSI, CODIF, RESPON, RESPON_DOC, NPROLI, TIPOCO, OBJETO, OBJETI, VIGENI, VIGENF,
                       VALCON, REGEXE, FORPAG, MULTA_RESCISORIA, MULTA_INADIMPLENCIA, GARANT, DTPUBL, VEICPUB)
  VALUES ('101', 1, '2026-02-05', 1, 'MARIA SOUZA', '123.456.789-09', '12/2026', '03', 'LIMPEZA; URBANA', 'SERVIÇO',
          '2026-03-05', '2026-12-31', 12000.50, '4', 'MENSAL', '10%', '2%', '02', '2026-02-06', 'DIÁRIO OFICIAL');
INSERT INTO CONTRATOS_DOTACAO (CONTRATO, CODLO, CFPRO, FICHA) VALUES ('101', '00020100', '04.122.0002.2002.', 1);
INSERT INTO CONTRATOS_DOTACAO (CONTRATO, CODLO, CFPRO, FICHA) VALUES ('101', '00030100', '04.123.0002.2003.', 2);
INSERT INTO CONTRATOS_DOTACAO (CONTRATO, CODLO, CFPRO, FICHA) VALUES ('101', '00020100', '04.122.0002.2002.', 3);
INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO, DTLAN, VALOR, DESCRICAO, DATAENCERRAMENTO, DTPUBLICACAO, VEIC_PUBLICACAO)
  VALUES ('101', 1, '2026-02-20', 1000.00, 'ACRÉSCIMO', '2026-12-31', '2026-02-21', 'DIÁRIO');
INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO, DTLAN, VALOR, DESCRICAO) VALUES ('101', 2, '2026-02-25', -150.00, 'SUPRESSÃO');
INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO, DTLAN, VALOR, DESCRICAO) VALUES ('101', 3, '2026-03-02', 10.00, 'MARÇO');
INSERT INTO CONTRATOS (CODIGO, EMPRESA, DTASSI, TIPOCO, OBJETI, VALCON, REGEXE, FORPAG, GARANT)
  VALUES ('102', 1, '2026-02-10', '04', 'OBRA X', 5000.00, '1', 'À VISTA', '01');
INSERT INTO CONTRATOS_DOTACAO (CONTRATO, CODLO, CFPRO, FICHA) VALUES ('102', '00020100', '04.122.0002.2002.', 1);
INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO, DTLAN, VALOR, DESCRICAO) VALUES ('102', 1, '2026-02-11', 1.00, 'NÃO VAI');
INSERT INTO CONTRATOS (CODIGO, EMPRESA, DTASSI, RESPON, RESPON_DOC, TIPOCO, OBJETO, OBJETI, VALCON, DTPUBL, VEICPUB)
  VALUES ('103', 1, '2026-01-20', 'JOÃO', '98765432100', '01', 'OBRA', 'UN', 10.00, '2026-01-21', 'JORNAL');
INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO, DTLAN, VALOR, DESCRICAO) VALUES ('103', 1, '2026-02-03', 0.00, 'PRAZO');
INSERT INTO CONTRATOS (CODIGO, EMPRESA, DTASSI, RESPON, RESPON_DOC, TIPOCO, OBJETO, OBJETI, VALCON, DTPUBL, VEICPUB)
  VALUES ('105', 1, '2026-02-27', 'JOÃO', '98765432100', 'XX', 'PEÇAS', 'UN', 1.00, '2026-02-27', 'JORNAL');
INSERT INTO CONTRATOS (CODIGO, EMPRESA, DTASSI, RESPON, RESPON_DOC, TIPOCO, OBJETO, OBJETI, VIGENF, VALCON, DTPUBL,
                       VEICPUB, TIPOANU, DTANULA)
  VALUES ('90', 1, '2025-02-15', 'JOÃO', '98765432100', '01', 'ASFALTO', 'M2', '2025-12-31', 9000.00, '2025-02-16',
          'JORNAL', '2', '2026-02-25');
INSERT INTO CONTRATOS_DOTACAO (CONTRATO, CODLO, CFPRO, FICHA) VALUES ('90', '00020100', '04.122.0002.2002.', 1);
INSERT INTO CONTRATOS_DOTACAO (CONTRATO, CODLO, CFPRO, FICHA) VALUES ('90', '00030100', '04.123.0002.2003.', 2);
INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO, DTLAN, VALOR, DESCRICAO) VALUES ('90', 1, '2025-06-01', 500.00, 'REAJUSTE');
INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO, DTLAN, VALOR, DESCRICAO) VALUES ('90', 2, '2026-02-12', -200.00, 'REDUÇÃO');
INSERT INTO CONTRATOS (CODIGO, EMPRESA, DTASSI, TIPOCO, OBJETO, VALCON) VALUES ('104', 2, '2026-02-05', '01', 'OUTRA', 1.00);
)");

// Closing text of every expected log entry about a contract field left empty. Each entry reads
// "<FIELD>: <contract> | " followed by this text. The resource-source entry carries its own
// wording instead.
const QString kResolution = QStringLiteral("NÃO INFORMADO. | INFORMAR EM: MÓDULO CONTAS - CADASTROS AUXILIARES  - CONTRATOS.");

} // namespace

// Every slot runs the monthly generation for option "5.17" against one installation that
// initTestCase builds once. A slot that edits rows through its own Connection must put them back,
// because later slots compare against the seed as written.
class MonthlyContractsTest : public QObject {
    Q_OBJECT

    test::TestInstallation m_installation;

private slots:
    // Runs once before the first slot, so every slot shares the database seeded with kSeed instead
    // of rebuilding it per test.
    void initTestCase()
    {
        SICOM_NO_THROW(m_installation = test::TestInstallation::Create(QStringLiteral("monthly-contracts"), kSeed));
    }

    // The month's contracts of the financial year with their item and
    // allocations, then one record 14 per rescission of the month and one record
    // 20 per amendment of the month (whenever the contract was signed), each
    // amendment followed by its own item.
    void contractsRescissionsAndAmendments()
    {
        // With no entity or month given, the run covers entity 1 in February 2026, as the expected
        // lines show. monthWithAmendmentsOnly passes "1" and "03" to pick March instead.
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.17")});
        QCOMPARE(files.outcome.state, RunOutcome::State::Completed);
        // Amounts go out in cents without separator (12000.50 → 1200050), dates as DDMMYYYY, and
        // ';' inside text becomes ','. Record 20 carries the amendment's absolute value, then the
        // running total of the contract's amendments so far: contract 101 gives 1000.00 →
        // 100000;100000, then -150.00 → 15000;85000 (1000 − 150 = 850). Contract 90 adds 500.00
        // from 2025, so -200.00 gives 20000;30000. Contract 103 appears only through its
        // amendment; 104 of entity 2 does not appear at all.
        QCOMPARE(files.lines(QStringLiteral("CONTRATOS")),
                 QStringList({
                     "10;101;07; ;101;05022026;EMPRESA, ABC LTDA;2;11222333000181;MARIA SOUZA;12345678909;122026; ;3;"
                     "LIMPEZA, URBANA;1;05032026;31122026;1200050;Tarefa;MENSAL; O prazo inicial é 5/3/2026 a 31/12/2026;"
                     "10%;2%;2;MARIA SOUZA;12345678909;06022026;DIÁRIO OFICIAL;",
                     "11;101;LIMPEZA, URBANA;10000;SERVIÇO;1200050;",
                     "12;101;07;02001;04;122;0002;2002;    ;339039;100;",
                     "12;101;07;03001;04;123;0002;2003;    ;339039; ;",
                     "10;102;07; ;102;10022026; ; ; ; ; ; ;2026;4;OBRA X;1; ; ;500000; ; ; ; ; ; ; ; ; ; ;",
                     "10;105;07; ;105;27022026; ; ; ;JOÃO;98765432100; ;2026;0;PEÇAS;1; ; ;100; ; ; ; ; ; ;JOÃO;"
                     "98765432100;27022026;JORNAL;",
                     "11;105;PEÇAS;10000;UN;100;",
                     "14;07;02001;90;15022025;25022026;900000;",
                     "20;1;07;02001;101;05022026;02;ACRÉSCIMO;1;20022026;31122026;100000;100000;21022026;DIÁRIO;",
                     "21;1;ACRÉSCIMO;1;unidade;100000;",
                     "20;2;07;02001;101;05022026;03;SUPRESSÃO;2;25022026; ;15000;85000; ; ;",
                     "21;2;SUPRESSÃO;1;unidade;15000;",
                     "20;1;07; ;103;20012026;06;PRAZO;1;03022026; ;000;000; ; ;",
                     "21;1;PRAZO;1;unidade;000;",
                     "20;2;07;02001;90;15022025;01;REDUÇÃO;2;12022026; ;20000;30000; ; ;",
                     "21;2;REDUÇÃO;1;unidade;20000;",
                 }));
        // After the run the context holds entity 1's CODAUDESP 7 written with two digits, the same
        // "07" carried by records 10, 12, 14 and 20 above.
        QCOMPARE(files.context.OrganCode, QStringLiteral("07"));
    }

    // Entries in the order of the lines; a missing allocation and a resource
    // source without court code name the contract.
    void validationEntries()
    {
        // A run of its own, so the log is checked without depending on the order in which slots
        // execute.
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.17")});
        // Contract 103's entry comes last because 103 enters the file only through its amendment,
        // after the contracts of the month. Contract 102's nature '04' keeps its allocation out of
        // the file but not its six entries for missing persons and publication. Contracts 101 and
        // 90 raise no such entries.
        QCOMPARE(files.logOf(QStringLiteral("CONTRATOS")),
                 QStringList({
                     "FONTE DE RECURSO DA DOTAÇÃO DO CONTRATO: 101 | NÃO INFORMADO. | INFORMAR EM CONFIGURAÇÕES  - "
                     "FONTE DE RECURSOS OU VERIFIQUE SE A FICHA ESTA COM A FONTE DE RECURSO INFORMADA",
                     "NOME DO RESPONSAVEL LEGAL DO CONTRATO: 102 | " + kResolution,
                     "CPF DO RESPONSAVEL LEGAL DO CONTRATO: 102 | " + kResolution,
                     "RESPONSAVEL DO CONTRATO: 102 | " + kResolution,
                     "CPF DO RESPONSAVEL DO CONTRATO: 102 | " + kResolution,
                     "DATA DE PUBLICAÇÃO DO CONTRATO: 102 | " + kResolution,
                     "VEICULO DE PUBLICAÇÃO DO CONTRATO: 102 | " + kResolution,
                     "NATUREZA DO CONTRATO: 105 | " + kResolution,
                     "DOTAÇÃO DO CONTRATO: 105 | " + kResolution,
                     "DOTAÇÃO DO CONTRATO: 103 | " + kResolution,
                 }));
    }

    // March: no contract signed, one amendment of a February contract. The
    // file has its lines and its row does not read "Nenhuma Informação".
    void monthWithAmendmentsOnly()
    {
        // Entity "1" and month "03" select March, where no contract is signed and only amendment 3
        // of contract 101 falls.
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.17")}, QStringLiteral("1"),
                                            QStringLiteral("03"));
        // Amendment 3 of 10.00 gives 1000. The running total reaches 86000 because the February
        // amendments still count: 1000 − 150 + 10 = 860.00. Organ 02001 comes from contract 101's
        // first allocation, although no record 12 is written this month.
        QCOMPARE(files.lines(QStringLiteral("CONTRATOS")),
                 QStringList({"20;3;07;02001;101;05022026;02;MARÇO;3;02032026; ;1000;86000; ; ;",
                              "21;3;MARÇO;1;unidade;1000;"}));
        // value(0) returns a default row when rows is empty, so the comparison fails instead of
        // reading past the list.
        QCOMPARE(files.rows.value(0).picture, int(PictureSuccess));
    }

    // The object goes out as free text: line breaks removed, ";" replaced, cut to 500.
    void objectFollowsTheFreeTextRule()
    {
        // A direct connection edits the seed in place; the generator reads the same database file
        // on the next run.
        Connection connection(ConnectionSettings{m_installation.databasePath});
        // Object of 6 + 13 + 10 + 600 = 629 characters: a ';', 13 carriage returns and 10 line
        // feeds, all of which the free-text rule must remove or replace.
        const QString longObject = QStringLiteral("PEÇAS;") + QString(13, QChar(13)) + QString(10, QChar(10))
                                   + QString(600, QChar(u'X'));
        // The value is bound as a parameter, so the control characters and the ';' reach the
        // column unchanged rather than being spliced into the SQL.
        SICOM_NO_THROW(connection.execute(QStringLiteral("UPDATE CONTRATOS SET OBJETO = ? WHERE CODIGO = '105'"),
                                          {Value(longObject)}));
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.17")});
        // Restored before any QCOMPARE, because a failing comparison leaves the slot early.
        // Otherwise the 629-character object would stay behind for the slots that run after this
        // one.
        SICOM_NO_THROW(connection.execute(QStringLiteral("UPDATE CONTRATOS SET OBJETO = 'PEÇAS' WHERE CODIGO = '105'")));
        // Splitting on ';' only works because the object's own ';' has become ','. The filter
        // picks contract 105's record 10, and value(0) gives an empty list if it is missing.
        const QStringList contract = files.lines(QStringLiteral("CONTRATOS")).filter(QRegularExpression(QStringLiteral("^10;105;"))).value(0).split(u';');
        // Field 14 is the object: the 6 characters of "PEÇAS," plus 494 X make 500, the 23
        // line-break characters having been dropped before the cut.
        QCOMPARE(contract.value(14), QStringLiteral("PEÇAS,") + QString(494, QChar(u'X')));
        const QStringList item = files.lines(QStringLiteral("CONTRATOS")).filter(QRegularExpression(QStringLiteral("^11;105;"))).value(0).split(u';');
        // The item record repeats the object but cut to 150 characters: 6 + 144.
        QCOMPARE(item.value(2), QStringLiteral("PEÇAS,") + QString(144, QChar(u'X')));
    }

    // The allocations read once for the file give, under each contract, the
    // lines the contract's own statement gives.
    void allocationsAttachedInMemoryMatchOneStatementPerContract()
    {
        // The file's records 12 are regrouped under their contracts and compared with what one
        // query per contract yields for the same allocations.
        const auto files = test::RunMonthly(m_installation, {QStringLiteral("5.17")});
        const QStringList lines = files.lines(QStringLiteral("CONTRATOS"));
        Connection connection(ConnectionSettings{m_installation.databasePath});
        // Holds the code of the latest record 10, so each record 12 is filed under the contract
        // written above it.
        QString contract;
        QHash<QString, QStringList> written;
        for (const QString &line : lines) {
            const QStringList fields = line.split(u';');
            // Field 0 is the record type; types 11, 14, 20 and 21 are skipped here.
            if (fields[0] == QStringLiteral("10"))
                contract = fields[1];
            else if (fields[0] == QStringLiteral("12"))
                written[contract] << line;
        }
        // Contract 101 has three allocations, 102 has one but nature '04', and 105 has none. Both
        // sides must therefore agree on a non-empty list, on an empty list from the nature filter,
        // and on an empty list from no rows.
        for (const QString &code : {QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("105")}) {
            QStringList nested;
            // Rebuilds each record 12 field by field. CODLO '00020100' gives '02' + '0' + '01' =
            // '02001', and CFPRO '04.122.0002.2002.' splits into 04, 122, 0002 and 2002. COD_TCE
            // '33903900' is cut to '339039', and the source's court code is reached through the
            // fiche. Natures '04' and '05' yield no rows.
            Cursor row = connection.query(QStringLiteral(
                "SELECT cd.CONTRATO, te.CODAUDESP, SUBSTRING(cd.CODLO FROM 3 FOR 2) || '0' || SUBSTRING(cd.CODLO FROM 5 FOR 2), "
                "SUBSTRING(cd.CFPRO FROM 1 FOR 2), SUBSTRING(cd.CFPRO FROM 4 FOR 3), SUBSTRING(cd.CFPRO FROM 8 FOR 4), "
                "SUBSTRING(cd.CFPRO FROM 13 FOR 4), SUBSTRING(tc.COD_TCE FROM 1 FOR 6), fc.FONCODIGOTCE "
                "FROM CONTRATOS_DOTACAO cd JOIN CONTRATOS con ON con.CODIGO = cd.CONTRATO "
                "LEFT JOIN DESDIS dd ON dd.FICHA = cd.FICHA "
                "LEFT JOIN TABCATEC tc ON tc.CATEGORIA = dd.CATEGORIA AND tc.GRUPO = dd.GRUPO "
                "  AND tc.MODALIDADE = dd.MODALIDADE AND tc.ELEMENTO = dd.ELEMENTO AND tc.DESDOBRO = dd.DESDOBRO "
                "LEFT JOIN TABEMPRESA te ON te.EMPRESA = dd.EMPRESA "
                "LEFT JOIN FONCODIGO fc ON fc.FONCODIGO = dd.FONCODIGO "
                "WHERE cd.CONTRATO = ? AND COALESCE(con.TIPOCO, '') NOT IN ('04', '05') ORDER BY cd.FICHA, cd.CODLO"),
                {Value(code)});
            // One row per allocation in fiche order, the same order the expected records 12
            // follow.
            while (row.next()) {
                // Record type, contract code, then the organ field that OrganCodeOf builds from
                // the CODAUDESP of the fiche's entity.
                QStringList fields = {QStringLiteral("12"), row[0].text(), OrganCodeOf(row[1])};
                // An empty text from columns 2 to 6 is written as a single space, as the file does
                // for its empty fields.
                for (int column = 2; column <= 6; ++column)
                    fields << (row[column].text().isEmpty() ? QStringLiteral(" ") : row[column].text());
                // A four-space field follows the action. Then come the six-digit element and the
                // source's court code, or ' ' when the source has none (fiche 2, source '0200').
                fields << QStringLiteral("    ") << row[7].text()
                       << (row[8].text().isEmpty() ? QStringLiteral(" ") : row[8].text());
                // Each line ends with ';', like every line of the file.
                nested << fields.join(u';') + u';';
            }
            // Budget lines the court's codes do not tell apart (fiches 1 and 3) make one record.
            nested.removeDuplicates();
            // The comparison is order-sensitive, so the in-memory attachment must keep the query's
            // fiche order.
            QCOMPARE(written.value(code), nested);
        }
        // Without this check, both sides being empty for 101 would also pass. Three allocations
        // give two records because fiches 1 and 3 share the same court codes.
        QCOMPARE(written.value(QStringLiteral("101")).size(), 2);
    }
};

// QTEST_GUILESS_MAIN supplies main() with a QCoreApplication and runs the slots. The .moc include
// is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(MonthlyContractsTest)
#include "test_monthly_contracts.moc"
