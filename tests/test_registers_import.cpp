// The import of the court's expense-classification tables as a plain
// operation on a real database: court rows and host rows become inserts and
// updates in one transaction, and a second import finds nothing to do.
#include "registers/ExpenseClassificationImport.h"
#include "support/Expect.h"
#include "support/RegisterFixtures.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace sicom;
using namespace sicom::test;

namespace {

// The host has category 3, group 1 and one classification with an old name;
// a description "RECUSADA" is refused by the database.
const QString kSeed = QStringLiteral(R"(
INSERT INTO CADCLI (CLNT1, MEXER, EMPRESA) VALUES ('MUNICÍPIO DE TESTE', '2026', 1);
INSERT INTO TABCATEGORIA (CATEGORIA, NOME) VALUES ('3', 'DESPESAS CORRENTES');
INSERT INTO TABGRUPO (GRUPO, NOME) VALUES ('1', 'PESSOAL');
INSERT INTO TABMODALIDADE (MODALIDADE, NOME) VALUES ('90', 'APLICAÇÕES DIRETAS');
INSERT INTO TABELEMENTO (ELEMENTO, NOME) VALUES ('11', 'VENCIMENTOS');
INSERT INTO TABCATEC (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, NOME, COD_TCE)
    VALUES ('3', '1', '90', '11', '01', 'NOME ANTIGO', '31901101');
ALTER TABLE TABCATEC ADD CONSTRAINT CK_TABCATEC_RECUSA CHECK (NOME <> 'RECUSADA');
)");

// Builds a court table in the XML data-packet layout that the import reads. A FIELDS list declares
// every column as a string of width 240, then one ROW element follows per row, with each field
// written as an attribute. Field names go in as they are, but values are HTML-escaped so quotes
// and ampersands stay inside their attribute.
QString Packet(const QStringList &fields, const QList<QStringList> &rows)
{
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                  "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>");
    for (const QString &field : fields)
        text += QStringLiteral("<FIELD attrname=\"%1\" fieldtype=\"string\" WIDTH=\"240\"/>").arg(field);
    text += QStringLiteral("</FIELDS><PARAMS/></METADATA><ROWDATA>");
    for (const QStringList &row : rows) {
        text += QStringLiteral("<ROW");
        // The loop runs over fields.size(), so each row needs at least one entry per field, and
        // any entries beyond that are left out.
        for (int i = 0; i < fields.size(); ++i)
            text += QStringLiteral(" %1=\"%2\"").arg(fields[i], row[i].toHtmlEscaped());
        text += QStringLiteral("/>");
    }
    return text + QStringLiteral("</ROWDATA></DATAPACKET>\n");
}

// Writes the text as UTF-8 to folder/name and replaces any earlier file of that name. If the file
// can't be opened, QVERIFY fails the test and returns from this helper.
void Write(const QString &folder, const QString &name, const QString &text)
{
    QFile file(QDir(folder).filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

// Longer than 60 characters. It is used twice, as the description of 3.1.90.92.01 and as the name
// of element 92. The first test expects TABCATEC.NOME to keep only the first 60 characters and
// expects two "cortada" notes.
const QString kLong = QStringLiteral("DESPESAS DE EXERCÍCIOS ANTERIORES DECORRENTES DE PESSOAL CIVIL DO PODER EXECUTIVO");

// The court tables as the court spells their names (in several cases).
// Category 4 is in no table of categories; group 3 only in the court's.
QString CourtFolder(const QString &name, const QString &refusedDescription = {})
{
    // Each test passes its own name, so no two tests share a folder of court files.
    const QString folder = WorkFolder(name + QStringLiteral("-tables"));
    // Against the seed, 3.1.90.11.01 exists under an old name and becomes the one update. The next
    // four codes are new and give the four adds. "3.3.90" lacks the full five-part form and is
    // skipped with a note. That makes six rows, the final progress value.
    QList<QStringList> classifications = {
        {"3.1.90.11.01", "Vencimentos e salários", "Analítica"},
        {"3.1.90.11.00", "VENCIMENTOS E VANTAGENS FIXAS", "Sintética"},
        {"3.3.90.30.01", "Combustíveis", "Analítica"},
        {"3.1.90.92.01", kLong, "Analítica"},
        {"4.4.90.51.00", "OBRAS E INSTALAÇÕES", "Sintética"},
        {"3.3.90", "INCOMPLETO", "Sintética"},
    };
    // An optional seventh row; with "RECUSADA" its insert breaks the seed's CK_TABCATEC_RECUSA
    // check.
    if (!refusedDescription.isEmpty())
        classifications << QStringList{"3.3.90.39.01", refusedDescription, "Analítica"};
    Write(folder, QStringLiteral("MG_CATEC.XML"), Packet({"CODIGO", "DESCRICAO", "TIPO"}, classifications));
    // Only category 3 is listed, so the category of 4.4.90.51.00 is found in no table at all.
    Write(folder, QStringLiteral("mg_tabcategoria.xml"), Packet({"CATEGORIA", "NOME"}, {{"3", "DESPESAS CORRENTES"}}));
    // The host has group 1; the expected contents after import list groups 1,3,4.
    Write(folder, QStringLiteral("MG_TabGrupo.xml"),
          Packet({"GRUPO", "NOME"}, {{"1", "PESSOAL E ENCARGOS SOCIAIS"}, {"3", "OUTRAS DESPESAS CORRENTES"},
                                     {"4", "INVESTIMENTOS"}}));
    // Element 39 is used only by the optional refused row, and the expected TABELEMENTO after the
    // first test is 11,30,51,92 without it.
    Write(folder, QStringLiteral("MG_TabElemento.xml"),
          Packet({"ELEMENTO", "NOME"}, {{"11", "VENCIMENTOS"}, {"30", "MATERIAL DE CONSUMO"}, {"39", "SERVIÇOS"},
                                        {"51", "OBRAS E INSTALAÇÕES"}, {"92", kLong}}));
    Write(folder, QStringLiteral("MG_TabModalidade.xml"), Packet({"MODALIDADE", "NOME"}, {{"90", "APLICAÇÕES DIRETAS"}}));
    return folder;
}

// Renders everything the import can touch as one text, so a before/after comparison shows any
// change. The key column is the table name without its first three letters, e.g. TABCATEGORIA
// gives CATEGORIA. The four tables are followed by TABCATEC rows as CATEC|COD_TCE|NOME, ordered by
// CATEC.
QString Contents(Connection &connection)
{
    QStringList lines;
    for (const char *table : {"TABCATEGORIA", "TABGRUPO", "TABELEMENTO", "TABMODALIDADE"}) {
        lines << QString::fromLatin1(table) + u':' +
                     Scalar(connection, QStringLiteral("SELECT LIST(K, ',') FROM (SELECT %1 AS K FROM %2 ORDER BY 1)")
                                            .arg(QString::fromLatin1(table).mid(3), QString::fromLatin1(table)));
    }
    Cursor rows = connection.query(QStringLiteral("SELECT CATEC, COD_TCE, NOME FROM TABCATEC ORDER BY CATEC"));
    while (rows.next())
        lines << rows.value(0).text() + u'|' + rows.value(1).text() + u'|' + rows.value(2).text();
    return lines.join(u'\n');
}

} // namespace

class RegistersImportTest : public QObject {
    Q_OBJECT

private slots:
    void importAddsWhatIsMissingAndASecondImportChangesNothing()
    {
        const ConnectionSettings settings = RegisterDatabase(QStringLiteral("registers-import"), kSeed);
        const QString folder = CourtFolder(QStringLiteral("registers-import"));
        Connection connection(settings);
        int progress = 0;
        ClassificationImportOutcome first;
        // The callback keeps only the latest count reported, which the next lines compare with 6.
        SICOM_NO_THROW(first = ImportClassifications(connection, folder, {}, [&](int done) { progress = done; }));
        QVERIFY(first.save.saved);
        QCOMPARE(progress, 6);
        // Category 4 is in neither table: no category row, the classification all the same.
        QCOMPARE(Contents(connection),
                 QStringLiteral("TABCATEGORIA:3\nTABGRUPO:1,3,4\nTABELEMENTO:11,30,51,92\nTABMODALIDADE:90\n"
                                "3.1.90.11.00|31901100|VENCIMENTOS E VANTAGENS FIXAS\n"
                                "3.1.90.11.01|31901101|Vencimentos e salários\n"
                                "3.1.90.92.01|31909201|") + kLong.left(60) +
                     QStringLiteral("\n3.3.90.30.01|33903001|Combustíveis\n"
                                    "4.4.90.51.00|44905100|OBRAS E INSTALAÇÕES"));
        // Adds are 11.00, 30.01, 92.01 and 51.00; the one update renames 11.01 from its seeded
        // name.
        QCOMPARE(first.plan.classificationsAdded, 4);
        QCOMPARE(first.plan.classificationsUpdated, 1);
        // A code not in the full form is skipped; texts too long for their column are cut, each with a note.
        QCOMPARE(first.plan.notes.size(), 3);
        // The trailing space matches the note about the skipped "3.3.90" and not any note about a
        // code such as 3.3.90.30.01.
        QVERIFY(first.plan.notes.filter(QStringLiteral("3.3.90 ")).size() == 1);
        QCOMPARE(first.plan.notes.filter(QStringLiteral("cortada")).size(), 2);
        // The category-4 classification is stored although category 4 exists in no category table.
        QVERIFY(ExistingClassificationCodes(connection).contains(QStringLiteral("4.4.90.51.00")));

        // Second import: nothing to send, nothing changed (no duplicate rows).
        const QString before = Contents(connection);
        // The same folder is read again with every row already present.
        const ClassificationImportOutcome second = ImportClassifications(connection, folder, {});
        QVERIFY(second.save.saved);
        QVERIFY(second.plan.changes.isEmpty());
        QVERIFY(second.save.applied.isEmpty());
        QCOMPARE(Contents(connection), before);
    }

    // The refused row sits among valid ones. Because the import is one transaction, the database
    // is unchanged afterwards, and the failure carries the database's message naming the
    // constraint.
    void aRefusedRowImportsNothing()
    {
        const ConnectionSettings settings = RegisterDatabase(QStringLiteral("registers-import-refused"), kSeed);
        Connection connection(settings);
        const QString before = Contents(connection);
        const ClassificationImportOutcome outcome =
            ImportClassifications(connection, CourtFolder(QStringLiteral("registers-import-refused"), QStringLiteral("RECUSADA")), {});
        QVERIFY(!outcome.save.saved);
        QVERIFY2(outcome.save.databaseMessage.contains(QStringLiteral("CK_TABCATEC_RECUSA")),
                 qPrintable(outcome.save.databaseMessage));
        QCOMPARE(Contents(connection), before);
    }

    // Each row breaks one court file in a different way: a removed file, XML cut off inside a tag,
    // or a packet without the expected GRUPO column.
    void aMissingOrBrokenCourtTableIsNamedAndNothingIsImported_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");   // empty: the file is removed
        QTest::newRow("missing") << QStringLiteral("MG_TabModalidade.xml") << QString();
        QTest::newRow("truncated") << QStringLiteral("MG_CATEC.XML")
                                   << QStringLiteral("<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\"><METADATA><FIE");
        QTest::newRow("no code column") << QStringLiteral("MG_TabGrupo.xml")
                                        << Packet({"GRUPOX", "NOME"}, {{"1", "PESSOAL"}});
    }

    void aMissingOrBrokenCourtTableIsNamedAndNothingIsImported()
    {
        QFETCH(QString, file);
        QFETCH(QString, text);
        // The data tag names both the database and the folder, e.g. "no code column" gives
        // registers-import-bad-no-code-column, so rows don't share files.
        const QString name = QStringLiteral("registers-import-bad-") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
        const ConnectionSettings settings = RegisterDatabase(name, kSeed);
        const QString folder = CourtFolder(name);
        if (text.isEmpty())
            QVERIFY(QFile::remove(QDir(folder).filePath(file)));
        else
            Write(folder, file, text);
        Connection connection(settings);
        const QString before = Contents(connection);
        // The import must stop with a DataTableError that names the bad file in any letter case,
        // and it must do so before writing anything.
        try {
            ImportClassifications(connection, folder, {});
            QFAIL("the import went on without the table");
        } catch (const DataTableError &error) {
            QVERIFY2(error.message().contains(file, Qt::CaseInsensitive), qPrintable(error.message()));
        }
        QCOMPARE(Contents(connection), before);
    }
};

// Runs the tests without creating a GUI application object.
QTEST_GUILESS_MAIN(RegistersImportTest)
#include "test_registers_import.moc"
