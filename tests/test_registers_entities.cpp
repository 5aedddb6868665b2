// The entities register's data: TABEMPRESA and the inhabitants of CADCLI,
// edited together and saved in one transaction, on a real database.
#include "registers/Cpf.h"
#include "registers/EntityRecords.h"
#include "support/Expect.h"
#include "support/RegisterFixtures.h"

#include <QtTest>

using namespace sicom;
using namespace sicom::test;

namespace {

// The inhabitants may not be negative: a save whose CADCLI half is refused
// after its TABEMPRESA half went through.
const QString kSeed = QStringLiteral(R"(
INSERT INTO CADCLI (CLNT1, MEXER, HABITANTES, EMPRESA) VALUES ('MUNICÍPIO DE TESTE', '2026', 12000, 1);
INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, TIPO, CODAUDESP, ENDERECO) VALUES (2, 'CÂMARA', '22.333.444/0001-55', 2, 2, 'RUA DOIS');
INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, TIPO, CODAUDESP, ENDERECO, NOME_CONT, CPF_CONT)
    VALUES (1, 'PREFEITURA', '11.222.333/0001-81', 1, 1, 'RUA UM', 'ANA CONTADORA', '529.982.247-25');
ALTER TABLE CADCLI ADD CONSTRAINT CK_CADCLI_HABITANTES CHECK (HABITANTES >= 0);
)");

// Puts the column name and entity number straight into the query text and returns the first value
// as text. A NULL column compares equal to QString() in the checks below.
QString Stored(Connection &connection, const QString &column, int entity)
{
    return Scalar(connection, QStringLiteral("SELECT %1 FROM TABEMPRESA WHERE EMPRESA = %2").arg(column).arg(entity));
}

} // namespace

// Each slot opens its own database under a distinct name from kSeed and drives one EntityRecords
// over it.
class RegistersEntitiesTest : public QObject {
    Q_OBJECT

private slots:
    void readsEveryEntityByNumberAndTheInhabitants()
    {
        const ConnectionSettings settings = RegisterDatabase(QStringLiteral("registers-entities-read"), kSeed);
        Connection connection(settings);
        EntityRecords records(connection);
        SICOM_NO_THROW(records.load());
        // Both TABEMPRESA rows are read, one grid row each.
        QCOMPARE(records.count(), 2);
        // Entity 1 was inserted second but is row 0, so rows are ordered by entity number.
        QCOMPARE(records.entityNumber(0), 1);
        QCOMPARE(records.value(0, QStringLiteral("NOME")).text(), QStringLiteral("PREFEITURA"));
        QCOMPARE(records.value(1, QStringLiteral("CGC")).text(), QStringLiteral("22.333.444/0001-55"));
        // The inhabitants come from the single CADCLI row, kept apart from the entity rows.
        QCOMPARE(records.inhabitants().toInt(), 12000);
        QVERIFY(!records.hasPendingChanges());
    }

    void savesBothTablesInOneGoAndOnlyWhatChanged()
    {
        const ConnectionSettings settings = RegisterDatabase(QStringLiteral("registers-entities-save"), kSeed);
        Connection connection(settings);
        EntityRecords records(connection);
        // Unlike the first slot, the load is not wrapped, so an exception here fails the slot
        // directly.
        records.load();

        // Typing back the value read leaves nothing to send.
        records.setValue(0, QStringLiteral("ENDERECO"), Value(QStringLiteral("RUA UM")));
        // Typing back the value that was read cancels the change instead of leaving an identical
        // update pending.
        QVERIFY(!records.hasPendingChanges());
        SaveOutcome nothing = records.save({});
        QVERIFY(nothing.saved);
        QVERIFY(nothing.applied.isEmpty());

        // Only the inhabitants: CADCLI alone is written.
        records.setInhabitants(Value(qint64(15500)));
        SaveOutcome client = records.save({});
        QVERIFY(client.saved);
        // Only the changed table is written: one applied entry, naming CADCLI.
        QCOMPARE(client.applied.size(), 1);
        QCOMPARE(client.applied[0].table, QStringLiteral("CADCLI"));
        QCOMPARE(Scalar(connection, QStringLiteral("SELECT HABITANTES FROM CADCLI")), QStringLiteral("15500"));

        // Row 1 is entity 2, given the number ordering.
        records.setValue(1, QStringLiteral("ENDERECO"), Value(QStringLiteral("PRAÇA DA MATRIZ, 1")));
        records.setValue(1, QStringLiteral("CPF_TESOU"), Value(QStringLiteral("111.444.777-35")));
        // Edits to two entity rows and to CADCLI go out in the same save.
        records.setValue(0, QStringLiteral("CRC_CONT_UF"), Value(QStringLiteral("MG")));
        records.setInhabitants(Value(qint64(16000)));
        // Before saving, value returns the pending edit rather than the stored value.
        QCOMPARE(records.value(1, QStringLiteral("ENDERECO")).text(), QStringLiteral("PRAÇA DA MATRIZ, 1"));
        const SaveOutcome both = records.save({});
        QVERIFY(both.saved);
        QVERIFY(!records.hasPendingChanges());
        QCOMPARE(Stored(connection, QStringLiteral("ENDERECO"), 2), QStringLiteral("PRAÇA DA MATRIZ, 1"));
        QCOMPARE(Stored(connection, QStringLiteral("CPF_TESOU"), 2), QStringLiteral("111.444.777-35"));
        QCOMPARE(Stored(connection, QStringLiteral("CRC_CONT_UF"), 1), QStringLiteral("MG"));
        // An unedited column of an edited entity keeps its stored value.
        QCOMPARE(Stored(connection, QStringLiteral("ENDERECO"), 1), QStringLiteral("RUA UM"));
        QCOMPARE(Scalar(connection, QStringLiteral("SELECT HABITANTES FROM CADCLI")), QStringLiteral("16000"));
        // Read again after the save.
        QCOMPARE(records.value(0, QStringLiteral("CRC_CONT_UF")).text(), QStringLiteral("MG"));

        // NOME is read-only in this register; writing it throws a logic_error.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, records.setValue(0, QStringLiteral("NOME"), Value(QStringLiteral("X"))));
    }

    void aRefusedHalfRollsBackBothAndKeepsEveryEditForTheNextSave()
    {
        const ConnectionSettings settings = RegisterDatabase(QStringLiteral("registers-entities-refused"), kSeed);
        Connection connection(settings);
        EntityRecords records(connection);
        records.load();
        records.setValue(0, QStringLiteral("NOME_TESOU"), Value(QStringLiteral("JOÃO TESOUREIRO")));
        // -1 breaks CK_CADCLI_HABITANTES, so the CADCLI write is refused.
        records.setInhabitants(Value(qint64(-1)));

        const SaveOutcome refused = records.save({});
        QVERIFY(!refused.saved);
        QVERIFY2(refused.databaseMessage.contains(QStringLiteral("CK_CADCLI_HABITANTES")), qPrintable(refused.databaseMessage));
        // The database error becomes one message for the user, headed by the fixed "Ocorreram
        // Problemas..." line.
        QCOMPARE(refused.translated.messages.size(), 1);
        QVERIFY(refused.translated.messages[0].text.startsWith(QStringLiteral("Ocorreram Problemas...\n")));
        // Nothing reached the database, not even the half that went through.
        QCOMPARE(Stored(connection, QStringLiteral("NOME_TESOU"), 1), QString());
        QCOMPARE(Scalar(connection, QStringLiteral("SELECT HABITANTES FROM CADCLI")), QStringLiteral("12000"));
        // Both halves still pending and shown.
        QVERIFY(records.hasPendingChanges());
        QCOMPARE(records.value(0, QStringLiteral("NOME_TESOU")).text(), QStringLiteral("JOÃO TESOUREIRO"));
        // The refused value itself stays visible, so the user can correct it.
        QCOMPARE(records.inhabitants().toInt(), -1);

        // Corrected and confirmed again: every edit is sent.
        records.setInhabitants(Value(qint64(12345)));
        // The treasurer's name was not typed again, yet it is sent with the corrected inhabitants.
        QVERIFY(records.save({}).saved);
        QCOMPARE(Stored(connection, QStringLiteral("NOME_TESOU"), 1), QStringLiteral("JOÃO TESOUREIRO"));
        QCOMPARE(Scalar(connection, QStringLiteral("SELECT HABITANTES FROM CADCLI")), QStringLiteral("12345"));
    }

    void cancelRevertsEveryPendingEdit()
    {
        const ConnectionSettings settings = RegisterDatabase(QStringLiteral("registers-entities-cancel"), kSeed);
        Connection connection(settings);
        EntityRecords records(connection);
        records.load();
        // Entity 2 was seeded without BAIRRO, so the value being replaced is NULL.
        records.setValue(1, QStringLiteral("BAIRRO"), Value(QStringLiteral("CENTRO")));
        records.setInhabitants(Value(qint64(-1)));
        // A refused save leaves the edits pending, so cancel has something to discard.
        QVERIFY(!records.save({}).saved);
        // Cancel drops both the entity edit and the inhabitants edit.
        records.cancel();
        QVERIFY(!records.hasPendingChanges());
        QVERIFY(records.value(1, QStringLiteral("BAIRRO")).isNull());
        QCOMPARE(records.inhabitants().toInt(), 12000);
        // With nothing pending, the save succeeds and nothing reaches BAIRRO.
        QVERIFY(records.save({}).saved);
        QCOMPARE(Stored(connection, QStringLiteral("BAIRRO"), 2), QString());
    }

    void anEntityGoneMeanwhileIsRefusedAndNothingIsInserted()
    {
        const ConnectionSettings settings = RegisterDatabase(QStringLiteral("registers-entities-gone"), kSeed);
        Connection connection(settings);
        EntityRecords records(connection);
        records.load();
        records.setValue(1, QStringLiteral("FAX"), Value(QStringLiteral("(31)3333-4444")));
        // The row is removed outside the grid after it was loaded.
        connection.execute(QStringLiteral("DELETE FROM TABEMPRESA WHERE EMPRESA = 2"));

        const SaveOutcome refused = records.save({});
        QVERIFY(!refused.saved);
        // The update finds no row, and the save reports RowNotFoundMessage.
        QCOMPARE(refused.databaseMessage, RowNotFoundMessage());
        QVERIFY(records.hasPendingChanges());
        // The save does not fall back to inserting the missing entity.
        QCOMPARE(Count(connection, QStringLiteral("SELECT COUNT(*) FROM TABEMPRESA")), 1);

        // With no entity at all an edit has nowhere to go.
        connection.execute(QStringLiteral("DELETE FROM TABEMPRESA"));
        // Loading again with TABEMPRESA empty gives a grid with no rows.
        records.load();
        QCOMPARE(records.count(), 0);
        // Setting a value on a row that does not exist neither throws nor becomes a pending
        // change.
        records.setValue(0, QStringLiteral("FAX"), Value(QStringLiteral("(31)3333-4444")));
        QVERIFY(!records.hasPendingChanges());
        QVERIFY(records.save({}).saved);
        QCOMPARE(Count(connection, QStringLiteral("SELECT COUNT(*) FROM TABEMPRESA")), 0);
    }

    // Each row names the CPF column, the typed text, and the expected message, empty when the text
    // is accepted.
    void cpfChecks_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString none;
        QTest::newRow("valid") << "CPF_CONT" << "529.982.247-25" << none;
        QTest::newRow("valid without punctuation") << "CPF_CONT" << "11144477735" << none;
        QTest::newRow("empty") << "CPF_CONT" << "" << none;
        // The input mask left untouched (spaces with punctuation) counts as empty and is accepted.
        QTest::newRow("untouched mask") << "CPF_TESOU" << "   .   .   -  " << none;
        // Differs from the valid number in the last check digit only.
        QTest::newRow("wrong check digit") << "CPF_CONT" << "529.982.247-24" << "Campo CPF DO CONTADOR Inválido!";
        // All zeros are refused even though a plain check-digit sum would not catch them.
        QTest::newRow("eleven zeros") << "CPF_AUTORID" << "000.000.000-00" << "Campo CPF DA AUTORIDADE Inválido!";
        QTest::newRow("eleven equal digits") << "CPF_TESOU" << "111.111.111-11" << "Campo CPF DO TESOUREIRO Inválido!";
        // A partly typed number is refused instead of being treated as empty.
        QTest::newRow("half typed") << "CPF_ORDENA" << "529.982.2  -  " << "Campo CPF DO AUTORIZADOR DE DESPESA Inválido!";
        // The message names the role tied to the column, not the column itself.
        QTest::newRow("finance") << "CPF_FINAN" << "123.456.789-00" << "Campo CPF DO SECRETÁRIO DE FINANÇAS Inválido!";
        // CPF_GESTOR is not checked, so even all zeros pass.
        QTest::newRow("head of the organ is not checked") << "CPF_GESTOR" << "000.000.000-00" << none;
    }

    void cpfChecks()
    {
        QFETCH(QString, column);
        QFETCH(QString, text);
        QFETCH(QString, message);
        // Checks one column's typed text without touching the database.
        const std::optional<UserMessage> problem = EntityCpfProblem(column, text);
        QCOMPARE(problem.has_value(), !message.isEmpty());
        if (problem) {
            QCOMPARE(problem->text, message);
            // Caption and icon are fixed for every CPF refusal, whichever column it comes from.
            QCOMPARE(problem->caption, QStringLiteral("Atenção"));
            QCOMPARE(problem->icon, MessageIcon::Warning);
        }
    }
};

// Creates a QCoreApplication and runs the slots in declaration order. The data function
// cpfChecks_data feeds cpfChecks one row at a time.
QTEST_GUILESS_MAIN(RegistersEntitiesTest)
#include "test_registers_entities.moc"
