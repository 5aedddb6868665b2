// The responsible-persons register's data on a real database: the first
// filling from the entities, the list and its search, and the person's save
// and delete with the checks before them.
#include "registers/ResponsiblePersons.h"
#include "support/Expect.h"
#include "support/RegisterFixtures.h"

#include <QtTest>

using namespace sicom;
using namespace sicom::test;

namespace {

// Entity 1: accountant (masked phone, CEP with its dash, an address with six
// digits, CRC state as the entities register writes it), treasurer and head
// of the organ. Entity 2: accountant and treasurer. Entity 3: nobody.
const QString kEntities = QStringLiteral(R"(
INSERT INTO CADCLI (CLNT1, MEXER, HABITANTES, EMPRESA, BLOQBANCO) VALUES ('MUNICÍPIO DE TESTE', '2026', 12000, 1, 'N');
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, NOME_CONT, CPF_CONT, RG_CONT, RG_EMISSOR_CONT, END_CONT, FONE_CONT,
    FILIACAO_CONT, EMAIL_CONT, BAIRRO_CONT, CIDADE_CONT, UF_CONT, CEP_CONT, CARGO_CONTADOR, INIMANDATO_CONTADOR,
    FIMMANDATO_CONTADOR, CRC_CONT, CRC_CONT_UF, UF_CRC_CONT, NOME_TESOU, CARGO_TESOU, NOME_GESTOR, CPF_GESTOR, CARGO_GESTOR)
  VALUES (1, 'PREFEITURA', 1, 'ANA CONTADORA', '529.982.247-25', 'MG1234567', 'SSP/MG', 'RUA 12 DE MAIO, 3456', '(31)3333-4444',
    'MARIA E JOSÉ', 'ana@teste.mg.gov.br', 'CENTRO', 'TESTÓPOLIS', 'MG', '35500-123', 'CONTADORA GERAL', '2025-01-01',
    '2028-12-31', 'MG-098765/O', 'MG', 'SP', 'BRUNO TESOUREIRO', 'TESOUREIRO', 'CARLA PREFEITA', '111.444.777-35', 'PREFEITA');
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, NOME_CONT, NOME_TESOU, FONE_TESOU)
  VALUES (2, 'CÂMARA', 2, 'DIEGO CONTADOR', 'ELISA TESOUREIRA', '31 99876-5432');
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, NOME_CONT) VALUES (3, 'FUNDO', 5, '   ');
)");

// Adds four stored persons with codes 1 to 4, so a new person's next code is 5. The names include
// a doubled quote (stored as one) and the characters % and _ for the search tests.
const QString kPeople = kEntities + QStringLiteral(R"(
INSERT INTO RESPONSAVEIS (EMPRESA, CODIGO, NOME, CPF, TIPO_RELAT) VALUES (1, 1, 'ANA CONTADORA', '529.982.247-25', 'CONTADOR');
INSERT INTO RESPONSAVEIS (EMPRESA, CODIGO, NOME, TIPO_RELAT) VALUES (1, 2, 'JOÃO D''ÁVILA', 'GESTOR');
INSERT INTO RESPONSAVEIS (EMPRESA, CODIGO, NOME, TIPO_RELAT) VALUES (2, 3, 'CEM%_POR CENTO', 'ORDENADOR');
INSERT INTO RESPONSAVEIS (EMPRESA, CODIGO, NOME, TIPO_RELAT) VALUES (1, 4, 'ANA PAULA', 'TESOUREIRO');
)");

// One line per row as "EMPRESA/CODIGO NOME TIPO_RELAT", in the order the list returned them.
QStringList Described(const QVector<ResponsiblePersonRow> &rows)
{
    QStringList lines;
    for (const ResponsiblePersonRow &row : rows)
        lines << QStringLiteral("%1/%2 %3 %4").arg(row.EMPRESA).arg(row.CODIGO).arg(row.NOME, row.TIPO_RELAT);
    return lines;
}

// Reads the named columns of the person with this CODIGO, with the code bound as a parameter. A
// NULL is shown as "<null>", and no matching row gives an empty list. The column names are joined
// into the SQL text, so they must be column names.
QStringList Row(Connection &connection, qint64 codigo, const QStringList &columns)
{
    Cursor row = connection.query(QStringLiteral("SELECT %1 FROM RESPONSAVEIS WHERE CODIGO = ?").arg(columns.join(u',')),
                                  {Value(codigo)});
    QStringList values;
    if (row.next()) {
        for (int i = 0; i < columns.size(); ++i)
            values << (row.value(i).isNull() ? QStringLiteral("<null>") : row.value(i).text());
    }
    return values;
}

// Sets each column in the order listed, through the record's own setValue.
void Fill(ResponsiblePersonRecord &person, const QList<QPair<QString, Value>> &values)
{
    for (const auto &[column, value] : values)
        person.setValue(column, value);
}

} // namespace

class RegistersResponsibleTest : public QObject {
    Q_OBJECT

private slots:
    // Entity 1 yields its accountant, treasurer and head, and entity 2 its accountant and
    // treasurer. Entity 3's accountant name is only spaces and yields nobody. That gives five
    // persons, coded 1 to 5 in entity order.
    void firstFillingListsEveryOfficeHolderOnce()
    {
        const ConnectionSettings settings = RegisterDatabase(QStringLiteral("registers-responsible-fill"), kEntities);
        Connection connection(settings);
        AutoFillOutcome outcome;
        SICOM_NO_THROW(outcome = FillResponsiblePersonsFromEntities(connection));
        QCOMPARE(outcome.failure, QString());
        QCOMPARE(outcome.added, 5);
        QCOMPARE(Described(ListResponsiblePersons(connection).rows),
                 QStringList({"1/1 ANA CONTADORA CONTADOR", "1/2 BRUNO TESOUREIRO TESOUREIRO", "1/3 CARLA PREFEITA GESTOR",
                              "2/4 DIEGO CONTADOR CONTADOR", "2/5 ELISA TESOUREIRA TESOUREIRO"}));

        // Reading the expected row: CEP 35500-123 is stored as 35500123. Phone (31)3333-4444
        // splits into DDD 31 and number 33334444. NUMERO 3456 comes from the address. Dates are
        // dd/MM/yyyy. UF_CRC takes CRC_CONT_UF (MG), not UF_CRC_CONT (SP). Columns the entity has
        // no source for stay NULL.
        const QStringList columns = {"CARGO", "RG", "ORGAO_EXP", "CPF", "ENDERECO", "NUMERO", "BAIRRO", "MUNICIPIO",
                                     "ESTADO", "CEP", "DDDFONE", "FONE", "FILIACAO", "DATA_INICIO", "DATA_FIM",
                                     "EMAIL", "CRC", "UF_CRC", "MATRICULA", "COMPLEMENTO", "ATIVO"};
        QCOMPARE(Row(connection, 1, columns),
                 QStringList({"CONTADORA GERAL", "MG1234567", "SSP/MG", "529.982.247-25", "RUA 12 DE MAIO, 3456", "3456",
                              "CENTRO", "TESTÓPOLIS", "MG", "35500123", "31", "33334444", "MARIA E JOSÉ", "01/01/2025",
                              "31/12/2028", "ana@teste.mg.gov.br", "MG-098765/O", "MG", "<null>", "<null>", "<null>"}));
        // Only the accountant has a CRC; a nine-digit phone is cut to the column.
        QCOMPARE(Row(connection, 3, {"CPF", "CARGO", "CRC", "UF_CRC"}),
                 QStringList({"111.444.777-35", "PREFEITA", "<null>", "<null>"}));
        // "31 99876-5432" has digits 31998765432. The first two become the area code; the
        // remaining nine are cut to eight, 99876543.
        QCOMPARE(Row(connection, 5, {"DDDFONE", "FONE"}), QStringList({"31", "99876543"}));

        // A second opening adds nothing.
        QCOMPARE(FillResponsiblePersonsFromEntities(connection).added, 0);
        // Still five rows, so the second filling doesn't duplicate people already present.
        QCOMPARE(Count(connection, QStringLiteral("SELECT COUNT(*) FROM RESPONSAVEIS")), 5);
    }

    // The check refuses every GESTOR row, so the filling fails part-way. The test expects no rows
    // at all, an added count of 0, and a failure text naming the constraint. The user message must
    // end with that raw text.
    void aFillingThatFailsSavesNoneAndSaysSoOnce()
    {
        const ConnectionSettings settings = RegisterDatabase(
            QStringLiteral("registers-responsible-fill-fails"),
            kEntities + QStringLiteral("ALTER TABLE RESPONSAVEIS ADD CONSTRAINT CK_SEM_GESTOR CHECK (TIPO_RELAT <> 'GESTOR');\n"));
        Connection connection(settings);
        const AutoFillOutcome outcome = FillResponsiblePersonsFromEntities(connection);
        QCOMPARE(outcome.added, 0);
        QVERIFY2(outcome.failure.contains(QStringLiteral("CK_SEM_GESTOR")), qPrintable(outcome.failure));
        QCOMPARE(Count(connection, QStringLiteral("SELECT COUNT(*) FROM RESPONSAVEIS")), 0);
        QVERIFY(AutoFillFailureMessage(outcome.failure).text.endsWith(outcome.failure));
    }

    // In these rows the area code is the first two digits, or fewer when fewer exist, and the
    // phone number is the digits after them. The address number is the last group of digits. For
    // example "(31)3333-4444" gives 31, 33334444 and 4444.
    void phoneAndAddressParts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("addressNumber");
        QTest::newRow("masked phone") << "(31)3333-4444" << "31" << "33334444" << "4444";
        QTest::newRow("six digits") << "RUA 12, 3456" << "12" << "3456" << "3456";
        QTest::newRow("few digits") << "RUA A, 7" << "7" << "" << "7";
        QTest::newRow("none") << "SEM NÚMERO" << "" << "" << "";
    }

    void phoneAndAddressParts()
    {
        QFETCH(QString, text);
        QFETCH(QString, area);
        QFETCH(QString, number);
        QFETCH(QString, addressNumber);
        QCOMPARE(PhoneAreaCode(text), area);
        QCOMPARE(PhoneNumber(text), number);
        QCOMPARE(AddressNumber(text), addressNumber);
    }

    // The full list is ordered by entity, then code, so 1/4 comes before 2/3. Each row says
    // whether an unusable search text should be reported as a problem.
    void searchBindsWhatIsTyped_data()
    {
        QTest::addColumn<int>("search");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("problem");
        const QStringList everyone = {"1/1 ANA CONTADORA CONTADOR", "1/2 JOÃO D'ÁVILA GESTOR", "1/4 ANA PAULA TESOUREIRO",
                                      "2/3 CEM%_POR CENTO ORDENADOR"};
        const int byName = int(PersonSearch::ByName);
        const int byCode = int(PersonSearch::ByCode);
        // Blank name text matches everyone, so it is trimmed or ignored before searching.
        QTest::newRow("blank name: everyone") << byName << "  " << everyone << false;
        QTest::newRow("part of a name") << byName << "ANA" << QStringList({everyone[0], everyone[2]}) << false;
        QTest::newRow("a quote") << byName << "D'Á" << QStringList({everyone[1]}) << false;
        // % and _ are matched as plain characters. Even "%" alone finds only the name that
        // contains it, not everyone.
        QTest::newRow("wildcards are plain characters") << byName << "%_" << QStringList({everyone[3]}) << false;
        QTest::newRow("a percent sign alone") << byName << "%" << QStringList({everyone[3]}) << false;
        // SQL text typed as a name is searched for as text and matches nobody, without a problem.
        QTest::newRow("sql fragment") << byName << "' OR 1=1 --" << QStringList() << false;
        // The code is trimmed, so " 2 " finds code 2.
        QTest::newRow("code") << byCode << " 2 " << QStringList({everyone[1]}) << false;
        QTest::newRow("blank code: everyone") << byCode << "" << everyone << false;
        // Text that isn't a plain number gives no rows and sets the problem, rather than reaching
        // the query.
        QTest::newRow("code with sql") << byCode << "1 OR 1=1" << QStringList() << true;
        QTest::newRow("code with letters") << byCode << "abc" << QStringList() << true;
    }

    void searchBindsWhatIsTyped()
    {
        QFETCH(int, search);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QFETCH(bool, problem);
        const ConnectionSettings settings = RegisterDatabase(QStringLiteral("registers-responsible-search"), kPeople);
        Connection connection(settings);
        ResponsiblePersonList list;
        SICOM_NO_THROW(list = ListResponsiblePersons(connection, PersonSearch(search), text));
        QCOMPARE(Described(list.rows), expected);
        QCOMPARE(list.problem.has_value(), problem);
    }

    // " 2" is trimmed and finds entity 2. The empty text, an unknown code, letters, SQL, a quote
    // and an eleven-digit number all give no name.
    void entityLookupTakesOnlyANumber()
    {
        const ConnectionSettings settings = RegisterDatabase(QStringLiteral("registers-responsible-entity"), kEntities);
        Connection connection(settings);
        QCOMPARE(EntityName(connection, QStringLiteral(" 2")), std::optional<QString>(QStringLiteral("CÂMARA")));
        for (const char *typed : {"", "99", "abc", "1 OR 1=1", "1'", "99999999999"})
            QVERIFY2(!EntityName(connection, QString::fromLatin1(typed)), typed);
    }

    // The checks run in a fixed order, and the first failure wins. "no entity" also has an invalid
    // CPF, yet the entity message comes out. An invalid CPF is reported before a missing office,
    // and an empty CPF passes.
    void checksBeforeSavingInTheirOrder_data()
    {
        QTest::addColumn<QString>("empresa");
        QTest::addColumn<QString>("cpf");
        QTest::addColumn<QString>("office");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("column");
        QTest::newRow("no entity") << "" << "000.000.000-00" << "" << "Código da Empresa do Responsável precisa ser Informado!"
                                   << "EMPRESA";
        QTest::newRow("entity that does not exist")
            << "9" << "" << "GESTOR" << "Entidade 9 não cadastrada! Informe uma Entidade existente." << "EMPRESA";
        QTest::newRow("eleven equal digits") << "1" << "000.000.000-00" << "" << "CPF do Responsável Inválido!" << "CPF";
        QTest::newRow("no office with a valid CPF") << "1" << "52998224725" << "" << "Tipo de Cargo necessário informar!"
                                                    << "TIPO_RELAT";
        QTest::newRow("empty CPF is fine") << "1" << "" << "GESTOR" << "" << "";
    }

    void checksBeforeSavingInTheirOrder()
    {
        QFETCH(QString, empresa);
        QFETCH(QString, cpf);
        QFETCH(QString, office);
        QFETCH(QString, message);
        QFETCH(QString, column);
        const ConnectionSettings settings = RegisterDatabase(QStringLiteral("registers-responsible-checks"), kPeople);
        Connection connection(settings);
        ResponsiblePersonRecord person(connection);
        person.beginInsert();
        // StoredValue turns typed text into the stored value according to the format: digits for
        // the entity, uppercase for the office.
        Fill(person, {{"EMPRESA", StoredValue(FieldFormat::Digits, empresa)},
                      {"CPF", StoredValue(FieldFormat::Text, cpf)},
                      {"TIPO_RELAT", StoredValue(FieldFormat::Upper, office)}});
        const std::optional<PersonProblem> problem = person.validate();
        // The problem also names the column it belongs to, or the empty string when there is none.
        QCOMPARE(problem ? problem->message.text : QString(), message);
        QCOMPARE(problem ? problem->column : QString(), column);
        // save runs the same checks: only a clean person is stored, taking the count from 4 to 5.
        const SaveOutcome outcome = person.save({});
        QCOMPARE(outcome.saved, message.isEmpty());
        QCOMPARE(Count(connection, QStringLiteral("SELECT COUNT(*) FROM RESPONSAVEIS")), message.isEmpty() ? 5 : 4);
    }

    // NextCode gives 5 (highest code 4 plus one), but the record's code stays 0 until saved.
    // Another insert of code 5 before the save makes the save take 6. So the code is chosen when
    // saving, not when the insert begins.
    void aNewPersonTakesItsCodeWhenSaved()
    {
        const ConnectionSettings settings = RegisterDatabase(QStringLiteral("registers-responsible-code"), kPeople);
        Connection connection(settings);
        ResponsiblePersonRecord person(connection);
        person.beginInsert();
        QCOMPARE(person.value(QStringLiteral("CODIGO")).toInt(), 0);
        QCOMPARE(person.NextCode(), 5);
        Fill(person, {{"EMPRESA", Value(qint64(2))}, {"NOME", Value(QStringLiteral("FÁBIO CONTROLE"))},
                      {"TIPO_RELAT", Value(QStringLiteral("CONTROLE INTERNO"))},
                      {"DATA_INICIO", Value(QDate(2026, 1, 1))}});
        // Someone else saves a person meanwhile and takes code 5.
        connection.execute(QStringLiteral("INSERT INTO RESPONSAVEIS (EMPRESA, CODIGO, NOME, TIPO_RELAT) "
                                          "VALUES (1, 5, 'OUTRO USUÁRIO', 'GESTOR')"));
        const SaveOutcome outcome = person.save({});
        QVERIFY(outcome.saved);
        QCOMPARE(person.value(QStringLiteral("CODIGO")).toInt(), 6);
        // A successful save leaves the record out of edit mode.
        QVERIFY(!person.isEditing());
        QCOMPARE(Row(connection, 6, {"EMPRESA", "NOME", "TIPO_RELAT", "DATA_INICIO", "CPF"}),
                 QStringList({"2", "FÁBIO CONTROLE", "CONTROLE INTERNO", "01/01/2026", "<null>"}));
    }

    // A save refused by the maintenance lock leaves the record in its edit or insert state,
    // keeping every typed value. The database row stays as it was. Once the lock is lifted, the
    // same record saves without the values being typed again.
    void aRefusedSaveKeepsTheTypedPersonAndTheNextSaveSendsIt()
    {
        const ConnectionSettings settings = RegisterDatabase(QStringLiteral("registers-responsible-refused"), kPeople);
        Connection connection(settings);
        // Creates the lock in this database; LockCheckOn(settings) makes each save or remove check
        // it first.
        InstallMaintenanceLock(connection);
        SetMaintenanceLock(connection, true);
        ResponsiblePersonRecord person(connection);

        // An edit of a stored person, refused by the maintenance lock.
        QVERIFY(person.open(1, 4));
        QVERIFY(person.beginEdit());
        Fill(person, {{"NOME", Value(QStringLiteral("ANA PAULA SOUZA"))}, {"EMAIL", Value(QStringLiteral("ana@x.br"))}});
        // The refusal comes back as one translated message with the lock's user and message; no
        // exception is thrown.
        SaveOutcome refused = person.save(LockCheckOn(settings));
        QVERIFY(!refused.saved);
        QCOMPARE(refused.translated.messages.size(), 1);
        QVERIFY2(refused.translated.messages[0].text.contains(
                     QStringLiteral("banco de dados bloqueado para manutenção!\n\nA Operação será cancelada.\n\n"
                                    "Usuário responsável pelo bloqueio: ADMIN\nMensagem do usuário: Backup anual\n\nErro:")),
                 qPrintable(refused.translated.messages[0].text));
        QVERIFY(person.isEditing());
        QCOMPARE(person.value(QStringLiteral("NOME")).text(), QStringLiteral("ANA PAULA SOUZA"));
        QCOMPARE(Row(connection, 4, {"NOME", "EMAIL"}), QStringList({"ANA PAULA", "<null>"}));

        SetMaintenanceLock(connection, false);
        QVERIFY(person.save(LockCheckOn(settings)).saved);
        QCOMPARE(Row(connection, 4, {"NOME", "EMAIL"}), QStringList({"ANA PAULA SOUZA", "ana@x.br"}));

        // A new person refused twice keeps every value, then goes in once.
        SetMaintenanceLock(connection, true);
        // The new person gets code 5, and the count of 5 afterwards shows the two refused tries
        // stored nothing.
        person.beginInsert();
        Fill(person, {{"EMPRESA", Value(qint64(1))}, {"NOME", Value(QStringLiteral("GIL JURÍDICO"))},
                      {"TIPO_RELAT", Value(QStringLiteral("SETOR JURIDICO"))}});
        QVERIFY(!person.save(LockCheckOn(settings)).saved);
        QVERIFY(!person.save(LockCheckOn(settings)).saved);
        QVERIFY(person.isNew());
        QCOMPARE(person.value(QStringLiteral("NOME")).text(), QStringLiteral("GIL JURÍDICO"));
        SetMaintenanceLock(connection, false);
        QVERIFY(person.save(LockCheckOn(settings)).saved);
        QCOMPARE(Row(connection, 5, {"EMPRESA", "NOME", "TIPO_RELAT"}), QStringList({"1", "GIL JURÍDICO", "SETOR JURIDICO"}));
        QCOMPARE(Count(connection, QStringLiteral("SELECT COUNT(*) FROM RESPONSAVEIS")), 5);

        // Cancel drops the pending edits.
        QVERIFY(person.beginEdit());
        person.setValue(QStringLiteral("NOME"), Value(QStringLiteral("OUTRO")));
        // cancel restores the last saved values and clears the pending changes.
        person.cancel();
        QCOMPARE(person.value(QStringLiteral("NOME")).text(), QStringLiteral("GIL JURÍDICO"));
        QVERIFY(!person.hasPendingChanges());
    }

    // Moving person 1/4 to entity 2 collides with a 2/4 inserted meanwhile. The save fails with
    // the primary-key message, and the record stays in edit.
    void aDuplicateKeyShowsThePrimaryKeyMessage()
    {
        const ConnectionSettings settings = RegisterDatabase(QStringLiteral("registers-responsible-duplicate"), kPeople);
        Connection connection(settings);
        ResponsiblePersonRecord person(connection);
        QVERIFY(person.open(1, 4));
        QVERIFY(person.beginEdit());
        person.setValue(QStringLiteral("EMPRESA"), Value(qint64(2)));
        connection.execute(QStringLiteral("INSERT INTO RESPONSAVEIS (EMPRESA, CODIGO, NOME) VALUES (2, 4, 'JÁ EXISTE')"));
        const SaveOutcome refused = person.save({});
        QVERIFY(!refused.saved);
        QVERIFY(refused.translated.messages[0].text.contains(QStringLiteral("Violação de Chave Primária!")));
        QVERIFY(person.isEditing());
        // The failure message is the fixed prefix followed by the raw database text.
        QCOMPARE(PersonSaveFailureMessage(refused.databaseMessage).text,
                 QStringLiteral("ERRO ao Salvar o Registro: ") + refused.databaseMessage);
    }

    // A refused delete leaves the record open and the row stored. An allowed delete removes the
    // row at once and closes the record.
    void deleteRemovesAtOnceUnlessRefused()
    {
        const ConnectionSettings settings = RegisterDatabase(QStringLiteral("registers-responsible-delete"), kPeople);
        Connection connection(settings);
        InstallMaintenanceLock(connection);
        ResponsiblePersonRecord person(connection);
        QVERIFY(person.open(1, 2));

        SetMaintenanceLock(connection, true);
        QVERIFY(!person.remove(LockCheckOn(settings)).saved);
        QVERIFY(person.isOpen());
        QCOMPARE(Count(connection, QStringLiteral("SELECT COUNT(*) FROM RESPONSAVEIS WHERE CODIGO = 2")), 1);

        SetMaintenanceLock(connection, false);
        QVERIFY(person.remove(LockCheckOn(settings)).saved);
        QVERIFY(!person.isOpen());
        QCOMPARE(Count(connection, QStringLiteral("SELECT COUNT(*) FROM RESPONSAVEIS WHERE CODIGO = 2")), 0);
        QCOMPARE(PersonDeletedMessage().text, QStringLiteral("Responsável excluido com Sucesso!"));
    }
};

// Runs the tests without creating a GUI application object.
QTEST_GUILESS_MAIN(RegistersResponsibleTest)
#include "test_registers_responsible.moc"
