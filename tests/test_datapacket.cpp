/*
 * Checks how DataTable moves through XML data packets, files with METADATA/FIELDS column
 * declarations and ROWDATA/ROW elements that carry one attribute per non-null value. Packet builds
 * a fixed four-column packet around any declaration and row text. writeFile puts raw bytes into
 * the suite's temporary folder, so LoadDataPacket reads real files. MessageOf runs an action and
 * returns the DataTableError message it throws, or an empty string if nothing is thrown. Tests go
 * one of two ways: a table built in code goes through SerializeDataPacket or SaveDataPacket and
 * back, or hand-written bytes go through ParseDataPacket or LoadDataPacket, and the typed values,
 * order and error messages are checked.
 */
#include "data/DataPacket.h"
#include "data/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace sicom;
using namespace Qt::StringLiterals;

namespace {

// A court-table shaped packet; `declaration` and `rows` vary per test.
QByteArray Packet(const QByteArray &declaration, const QByteArray &rows)
{
    // The rows text is pasted into ROWDATA as it is, so each test decides exactly which attributes
    // appear. The declaration is followed by a newline.
    return declaration
         + "\n<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
           "<FIELD attrname=\"codigo\" fieldtype=\"string\" WIDTH=\"20\"/>"
           "<FIELD attrname=\"descricao\" fieldtype=\"string\" WIDTH=\"250\"/>"
           "<FIELD attrname=\"ANO\" fieldtype=\"i4\"/>"
           "<FIELD attrname=\"VALOR\" fieldtype=\"r8\"/>"
           "</FIELDS><PARAMS DEFAULT_ORDER=\"1\" PRIMARY_KEY=\"1\" LCID=\"1046\"/></METADATA>"
           "<ROWDATA>"
         + rows + "</ROWDATA></DATAPACKET>";
}

// This has no encoding attribute. The encodings test shows that such a file is read as
// Windows-1252.
const QByteArray kPlainDeclaration = "<?xml version=\"1.0\" standalone=\"yes\"?>";
// The writer always starts its output with this declaration, as writerForm checks.
const QByteArray kUtf8Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";

// Load and save failures are caught here too, so those errors must be catchable as DataTableError.
// Any other exception type passes through.
QString MessageOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const DataTableError &error) {
        return error.message();
    }
    return {};
}

} // namespace

// m_dir lives for the whole run, and every slot writes into it. Files with the same name are
// overwritten by later tests and data rows.
class TestDataPacket : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // qFatal stops the whole run if the bytes cannot all be written. A short write counts as a
    // failure.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Each text must come back unchanged after a save and a load. The set includes line breaks,
    // markup, characters Windows-1252 lacks (one outside the BMP), BOM characters, edge
    // whitespace, an empty string and 6000 characters.
    void roundTripText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("CR LF") << u"primeira linha\r\nsegunda"_s;
        QTest::newRow("LF and CR alone") << u"a\nb\rc"_s;
        QTest::newRow("quotes") << u"\"dupla\" e 'simples'"_s;
        QTest::newRow("backslash") << u"C:\\pasta\\arquivo.xml"_s;
        QTest::newRow("markup characters") << u"A & B <c> &amp; &#013;"_s;
        QTest::newRow("accents") << u"AÇÃO Ñandú º ª €"_s;
        QTest::newRow("outside Windows-1252") << u"\u0141\u00F3d\u017A \U0001F600"_s;
        QTest::newRow("semicolons") << u"a;b;"_s;
        QTest::newRow("byte order mark characters") << u"\uFEFFa\uFEFFb"_s;
        QTest::newRow("tab and edge spaces") << u"  a\tb  "_s;
        // An empty text must still read back as non-null.
        QTest::newRow("empty text is not null") << QString(u""_s);
        QTest::newRow("long text") << QString(6000, u'x');
    }

    // RESOLVER is never set, so after the round trip it must be null. This keeps null and empty
    // text apart.
    void roundTripText()
    {
        QFETCH(QString, text);
        DataTable table(u"LOG"_s);
        table.addColumn(u"DESCRICAO"_s, FieldType::String, 5000);
        table.addColumn(u"RESOLVER"_s, FieldType::String, 5000);
        const int row = table.appendRow();
        table.setText(row, u"DESCRICAO", text);

        const QString path = m_dir.filePath(u"roundtrip.xml"_s);
        SaveDataPacket(table, path);
        const DataTable loaded = LoadDataPacket(path);
        QCOMPARE(loaded.rowCount(), 1);
        QVERIFY(!loaded.isNull(0, u"DESCRICAO"));
        QCOMPARE(loaded.text(0, u"DESCRICAO"), text);
        QVERIFY(loaded.isNull(0, u"RESOLVER"));
    }

    // The DataColumn form passes the raw field type, the width and a subtype. addColumn with a
    // FieldType picks the XML type itself, so Int32 becomes "i4".
    void writerForm()
    {
        DataTable table;
        table.addColumn(DataColumn{u"TEXTO"_s, u"string"_s, 50, u"FixedChar"_s});
        table.addColumn(u"NUMERO"_s, FieldType::Int32);
        // \x01 is a control character with no XML form.
        table.setText(table.appendRow(), u"TEXTO", u"<>&'\"\r\n\t\\\x01ç"_s);
        // A row with no values is written as <ROW/> with no attributes.
        table.appendRow(); // all null

        const QByteArray bytes = SerializeDataPacket(table);
        QVERIFY(bytes.startsWith(kUtf8Declaration + "\n<DATAPACKET Version=\"2.0\">"));
        QVERIFY(bytes.contains("<FIELD attrname=\"TEXTO\" fieldtype=\"string\" WIDTH=\"50\" SUBTYPE=\"FixedChar\"/>"));
        QVERIFY(bytes.contains("<FIELD attrname=\"NUMERO\" fieldtype=\"i4\"/>"));
        // Quote marks and markup characters become named entities. CR, LF, tab and backslash
        // become three-digit numeric references. \x01 becomes "?", and ç is written as its UTF-8
        // bytes.
        QVERIFY(bytes.contains("TEXTO=\"&lt;&gt;&amp;&apos;&quot;&#013;&#010;&#009;&#092;?\xC3\xA7\""));
        QVERIFY(bytes.contains("<ROW/>"));
        QVERIFY(bytes.endsWith("</ROWDATA></DATAPACKET>"));
    }

    // A 100000-byte file already sits at the target path.
    void saveReplacesAndLeavesNoTemporary()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"LOG_ERROS.XML"_s);
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100000, 'x'));
        old.close();

        DataTable table;
        table.addColumn(u"STATUS"_s, FieldType::String, 11);
        SaveDataPacket(table, path);
        // The old contents are gone: the saved table has no rows.
        QCOMPARE(LoadDataPacket(path).rowCount(), 0);
        // Only the target file remains in the folder. Saving leaves no other file behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"LOG_ERROS.XML"_s});
    }

    void saveFailures()
    {
        DataTable table;
        table.addColumn(u"STATUS"_s, FieldType::String, 11);
        const QString noFolder = m_dir.filePath(u"no/such/folder/LOG.XML"_s);
        // Saving into a missing folder fails with the path in the message and creates no file.
        QVERIFY(MessageOf([&] { SaveDataPacket(table, noFolder); }).contains(noFolder));
        QVERIFY(!QFile::exists(noFolder));

        const QString folder = m_dir.filePath(u"a-folder"_s);
        QVERIFY(QDir().mkpath(folder));
        // A folder at the target path cannot be replaced by the file.
        QVERIFY(MessageOf([&] { SaveDataPacket(table, folder); }).contains(folder));

        DataTable badName;
        badName.addColumn(u"NOME DO CAMPO"_s, FieldType::String, 10);
        // A column name containing spaces cannot be an XML attribute name, so serializing throws
        // DataPacketError.
        QVERIFY_THROWS_EXCEPTION(DataPacketError, SerializeDataPacket(badName));
    }

    // An attribute missing from a ROW means null for that column. The second argument, the file
    // name, is only used in error messages.
    void nullAttributes()
    {
        const DataTable table = ParseDataPacket(
            Packet(kPlainDeclaration, "<ROW codigo=\"1\"/><ROW descricao=\"x\" ANO=\"2024\" VALOR=\"1.5\"/>"),
            u"MG_Receita.xml"_s);
        QCOMPARE(table.rowCount(), 2);
        QVERIFY(table.isNull(0, u"descricao"));
        QCOMPARE(table.text(0, u"descricao"), QString());
        // The typed getters return defaults for null: 0, Decimal() and 0.0, with no error.
        QCOMPARE(table.integer(0, u"ANO"), 0);
        QCOMPARE(table.decimal(0, u"VALOR"), Decimal());
        QCOMPARE(table.real(0, u"VALOR"), 0.0);
        QCOMPARE(table.text(1, u"descricao"), u"x"_s);
        QVERIFY(table.isNull(1, u"codigo"));
    }

    // The columns come from FIELDS, in declaration order. Attributes that appear only in ROW, such
    // as RowState and EXTRA, add no column.
    void declaredColumns()
    {
        const DataTable table = ParseDataPacket(
            Packet(kPlainDeclaration, "<ROW RowState=\"4\" codigo=\"1\" EXTRA=\"ignored\"/>"), u"MG_catec.xml"_s);
        QStringList names;
        for (const DataColumn &column : table.columns())
            names << column.name;
        QCOMPARE(names, (QStringList{u"codigo"_s, u"descricao"_s, u"ANO"_s, u"VALOR"_s}));
        QCOMPARE(table.column(0).width, 20);
        QCOMPARE(table.column(2).fieldType, u"i4"_s);
        // A field without a WIDTH attribute reports width 0.
        QCOMPARE(table.column(2).width, 0);
        QCOMPARE(table.text(0, u"CODIGO"), u"1"_s); // names compared without regard to case

        // Looking up an undeclared column throws, and the message names both the column and the
        // file.
        const QString message = MessageOf([&] { table.text(0, u"EXTRA"); });
        QVERIFY2(message.contains(u"EXTRA"_s) && message.contains(u"MG_catec.xml"_s), qPrintable(message));
        // The packet has one row, so row 1 is out of range.
        QVERIFY_THROWS_EXCEPTION(DataTableError, table.text(1, u"codigo"));
    }

    // Each data row gives packet bytes and the text that descricao must decode to. The cases are:
    // no encoding (Windows-1252), UTF-8 declared in either case and quote style, a UTF-8 BOM with
    // no encoding declared, ISO-8859-1, spacing after the declaration, and escapes.
    void encodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        const QString text = u"Ação €"_s;
        const QByteArray row1252 = "<ROW descricao=\"" + ToWindows1252(text) + "\"/>";
        const QByteArray rowUtf8 = "<ROW descricao=\"" + text.toUtf8() + "\"/>";
        QTest::newRow("no encoding: Windows-1252") << Packet(kPlainDeclaration, row1252) << text;
        QTest::newRow("UTF-8 declared") << Packet(kUtf8Declaration, rowUtf8) << text;
        QTest::newRow("utf-8 in single quotes")
            << Packet("<?xml version='1.0' encoding='utf-8' standalone='yes'?>", rowUtf8) << text;
        QTest::newRow("UTF-8 byte order mark") << ("\xEF\xBB\xBF" + Packet(kPlainDeclaration, rowUtf8)) << text;
        QTest::newRow("ISO-8859-1 declared")
            << Packet("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "<ROW descricao=\"A\xE7\xE3o\"/>")
            << u"Ação"_s;
        QByteArray twoSpaces = Packet(kPlainDeclaration, row1252);
        // Turns the newline between the declaration and the root into two spaces.
        twoSpaces.replace("?>\n<DATAPACKET", "?>  <DATAPACKET");
        QTest::newRow("two spaces after declaration") << twoSpaces << text;
        // Numeric references &#013; &#010; &#009; &#092; decode to CR, LF, tab and backslash,
        // alongside the named entities.
        QTest::newRow("escapes")
            << Packet(kPlainDeclaration, "<ROW descricao=\"a&#013;&#010;b&#009;&#092;&apos;&quot;&lt;&gt;&amp;\"/>")
            << u"a\r\nb\t\\'\"<>&"_s;
    }

    void encodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        const QString path = writeFile(u"encoded.xml"_s, bytes);
        // Goes through a real file, so file reading and encoding detection are both covered.
        QCOMPARE(LoadDataPacket(path).text(0, u"descricao"), expected);
    }

    // Dates are yyyyMMdd. Times run hh:mm:ss straight into three millisecond digits, so
    // "10:30:05123" is 10:30:05.123. A dateTime is the date, "T", then that time.
    void typedValues()
    {
        const QByteArray bytes = kPlainDeclaration
            + "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
              "<FIELD attrname=\"I\" fieldtype=\"i4\"/><FIELD attrname=\"F\" fieldtype=\"fixed\" WIDTH=\"14\"/>"
              "<FIELD attrname=\"R\" fieldtype=\"r8\"/><FIELD attrname=\"B\" fieldtype=\"boolean\"/>"
              "<FIELD attrname=\"D\" fieldtype=\"date\"/><FIELD attrname=\"DT\" fieldtype=\"dateTime\"/>"
              "<FIELD attrname=\"T\" fieldtype=\"time\"/><FIELD attrname=\"S\" fieldtype=\"string\" WIDTH=\"5\"/>"
              "</FIELDS></METADATA><ROWDATA>"
              "<ROW I=\"-12\" F=\"1234.56\" R=\"1.5E3\" B=\"TRUE\" D=\"20240229\" DT=\"20240115T10:30:05123\""
              " T=\"23:59:59999\" S=\"abc\"/>"
              "<ROW I=\"7.9\" F=\"-0,05\" R=\"0.1\" B=\"FALSE\" D=\"20240115\" DT=\"20240115\"/>"
              "</ROWDATA></DATAPACKET>";
        // Unlike i4, "fixed" uses WIDTH as its size.
        const DataTable table = ParseDataPacket(bytes, u"tipos.xml"_s);
        const DataRow first = table.row(0);
        QCOMPARE(first.integer(u"I"), -12);
        QCOMPARE(first.decimal(u"F"), Decimal(123456, 2));
        // An r8 read as a decimal: "1.5E3" becomes Decimal(1500, 0).
        QCOMPARE(first.decimal(u"R"), Decimal(1500, 0));
        QCOMPARE(first.real(u"R"), 1500.0);
        QCOMPARE(first.boolean(u"B"), true);
        QCOMPARE(first.date(u"D"), QDate(2024, 2, 29));
        QCOMPARE(first.dateTime(u"DT"), QDateTime(QDate(2024, 1, 15), QTime(10, 30, 5, 123)));
        QCOMPARE(first.time(u"T"), QTime(23, 59, 59, 999));
        const DataRow second = table.row(1);
        // "7.9" in an i4 column reads as 7, so the fraction is dropped and not rounded.
        QCOMPARE(second.integer(u"I"), 7); // the whole part
        // A comma works as the decimal separator too: "-0,05" is Decimal(-5, 2).
        QCOMPARE(second.decimal(u"F"), Decimal(-5, 2));
        // Decimals are read from the text, so "0.1" gives exactly Decimal(1, 1) and not a nearby
        // binary value.
        QCOMPARE(second.decimal(u"R"), Decimal(1, 1)); // exact, no binary artefacts
        QCOMPARE(second.boolean(u"B"), false);
        // A dateTime written as a date alone means midnight.
        QCOMPARE(second.dateTime(u"DT"), QDateTime(QDate(2024, 1, 15), QTime(0, 0)));
        QVERIFY(second.time(u"T").isNull());

        // A string like "abc" cannot be read as an integer. The message quotes the column and
        // names the file.
        const QString message = MessageOf([&] { first.integer(u"S"); });
        QVERIFY2(message.contains(u"'S'"_s) && message.contains(u"tipos.xml"_s), qPrintable(message));
        QVERIFY_THROWS_EXCEPTION(DataTableError, first.date(u"S"));
        QVERIFY_THROWS_EXCEPTION(DataTableError, first.boolean(u"S"));
    }

    // Values set through the typed setters must survive a save and a load, and the text they are
    // stored as is checked on the way.
    void typedRoundTrip()
    {
        DataTable table;
        table.addColumn(u"REGISTRO"_s, FieldType::Int32);
        table.addColumn(u"VALOR"_s, FieldType::Fixed, 14);
        table.addColumn(u"REAL"_s, FieldType::Real);
        table.addColumn(u"FLAG"_s, FieldType::Boolean);
        table.addColumn(u"DATA"_s, FieldType::Date);
        table.addColumn(u"MOMENTO"_s, FieldType::DateTime);
        table.addColumn(u"HORA"_s, FieldType::Time);
        const int row = table.appendRow();
        table.setInteger(row, u"REGISTRO", -42);
        // Decimal(-123450, 3) is -123.450. It reads back equal to Decimal(-12345, 2).
        table.setDecimal(row, u"VALOR", Decimal(-123450, 3));
        // The sum 0.1 + 0.2 is not exactly 0.3, so the exact compare after loading shows the
        // double was written with enough digits to come back the same.
        table.setReal(row, u"REAL", 0.1 + 0.2);
        table.setBoolean(row, u"FLAG", true);
        table.setDate(row, u"DATA", QDate(2024, 3, 7));
        table.setDateTime(row, u"MOMENTO", QDateTime(QDate(2024, 3, 7), QTime(8, 5, 3, 21)));
        table.setTime(row, u"HORA", QTime(8, 5, 3));
        const int midnight = table.appendRow();
        table.setDateTime(midnight, u"MOMENTO", QDateTime(QDate(2024, 3, 7), QTime(0, 0)));
        // An invalid QDate is stored as null, not as text.
        table.setDate(midnight, u"DATA", QDate()); // invalid: null

        QCOMPARE(table.text(row, u"DATA"), u"20240307"_s);
        // The 21 ms are written as three digits, "021", right after the seconds.
        QCOMPARE(table.text(row, u"MOMENTO"), u"20240307T08:05:03021"_s);
        // A dateTime at midnight is written as the date alone.
        QCOMPARE(table.text(midnight, u"MOMENTO"), u"20240307"_s);
        QCOMPARE(table.text(row, u"FLAG"), u"TRUE"_s);

        const QString path = m_dir.filePath(u"typed.xml"_s);
        SaveDataPacket(table, path);
        const DataTable loaded = LoadDataPacket(path);
        QCOMPARE(loaded.integer(row, u"REGISTRO"), -42);
        QCOMPARE(loaded.decimal(row, u"VALOR"), Decimal(-12345, 2));
        QCOMPARE(loaded.real(row, u"REAL"), 0.1 + 0.2);
        QCOMPARE(loaded.boolean(row, u"FLAG"), true);
        QCOMPARE(loaded.date(row, u"DATA"), QDate(2024, 3, 7));
        QCOMPARE(loaded.dateTime(row, u"MOMENTO"), QDateTime(QDate(2024, 3, 7), QTime(8, 5, 3, 21)));
        QCOMPARE(loaded.time(row, u"HORA"), QTime(8, 5, 3));
        QVERIFY(loaded.isNull(midnight, u"DATA"));
        QCOMPARE(loaded.columns().size(), 7);
        QCOMPARE(loaded.column(1).width, 14);
    }

    void lookups()
    {
        // ANO is missing in row 2 and VALOR in row 3. Row 1 and row 3 both have "a" in codigo, and
        // rows 0 and 2 differ only in case.
        const DataTable table = ParseDataPacket(Packet(kPlainDeclaration,
                                                       "<ROW codigo=\"b\" ANO=\"10\" VALOR=\"2.5\"/>"
                                                       "<ROW codigo=\"a\" ANO=\"9\" VALOR=\"-1\"/>"
                                                       "<ROW codigo=\"B\" VALOR=\"1e1\"/>"
                                                       "<ROW codigo=\"a\" ANO=\"-1\"/>"),
                                                u"t.xml"_s);
        // findRow returns the first matching row index, or -1. By default it compares with regard
        // to case.
        QCOMPARE(table.findRow(u"codigo", u"a"_s), 1);
        // The last argument is the row to start from. Starting at 2 skips row 1 and finds row 3.
        QCOMPARE(table.findRow(u"codigo", u"a"_s, Qt::CaseSensitive, 2), 3);
        QCOMPARE(table.findRow(u"codigo", u"c"_s), -1);
        // Ignoring case, "A" matches row 1 before it meets "B" in row 2.
        QCOMPARE(table.findRow(u"codigo", u"A"_s, Qt::CaseInsensitive), 1);
        QCOMPARE(table.findRow(u"descricao", QString()), -1); // a null never matches

        // Writes nulls as "null", so they can be told apart from empty text in the comparisons.
        auto column = [](const DataTable &t, QStringView name) {
            QStringList values;
            for (int r = 0; r < t.rowCount(); ++r)
                values << (t.isNull(r, name) ? u"null"_s : t.text(r, name));
            return values;
        };
        DataTable sorted = table;
        // The sort is numeric: as text, "10" would come before "9". Nulls go first in ascending
        // order.
        sorted.sortBy(u"ANO");
        QCOMPARE(column(sorted, u"ANO"), (QStringList{u"null"_s, u"-1"_s, u"9"_s, u"10"_s}));
        // "1e1" is 10, so it leads. Nulls go last in descending order.
        sorted.sortBy(u"VALOR", Qt::DescendingOrder);
        QCOMPARE(column(sorted, u"VALOR"), (QStringList{u"1e1"_s, u"2.5"_s, u"-1"_s, u"null"_s}));
        // Character codes put "B" (66) before "a" (97) and "b" (98). After the VALOR sort the two
        // "a" rows had ANO 9 then -1, and the next line shows that order kept.
        sorted.sortBy(u"codigo"); // character codes; equal keys keep their order
        QCOMPARE(column(sorted, u"codigo"), (QStringList{u"B"_s, u"a"_s, u"a"_s, u"b"_s}));
        QCOMPARE(column(sorted, u"ANO"), (QStringList{u"null"_s, u"9"_s, u"-1"_s, u"10"_s}));

        // The filtered table keeps every column and the source name, and only the matching rows,
        // in their original order.
        const DataTable filtered = table.filtered([](const DataRow &row) { return row.text(u"codigo") == u"a"; });
        QCOMPARE(filtered.rowCount(), 2);
        QCOMPARE(filtered.name(), u"t.xml"_s);
        QCOMPARE(filtered.columnCount(), 4);
        QCOMPARE(column(filtered, u"ANO"), (QStringList{u"9"_s, u"-1"_s}));
    }

    // A fixed column with 18-digit values and fractions. A text sort would put "-0.5" before
    // "-123888888888888888", because '0' comes before '1'.
    void sortLargeNumbers()
    {
        DataTable table;
        table.addColumn(u"VALOR"_s, FieldType::Fixed, 20);
        for (const QString &value : {u"0.01"_s, u"-123888888888888888"_s, u"923888888888888888"_s, u"-0.5"_s})
            table.setText(table.appendRow(), u"VALOR", value);
        table.sortBy(u"VALOR");
        QStringList sorted;
        for (int r = 0; r < table.rowCount(); ++r)
            sorted << table.text(r, u"VALOR");
        QCOMPARE(sorted, (QStringList{u"-123888888888888888"_s, u"-0.5"_s, u"0.01"_s, u"923888888888888888"_s}));
    }

    // Each case gives the file bytes and a piece of text the error message must contain.
    void malformed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("detail");
        const QByteArray good = Packet(kPlainDeclaration, "<ROW codigo=\"1\"/>");
        QTest::newRow("empty file") << QByteArray() << u"XML malformado"_s;
        QTest::newRow("not XML") << QByteArray("codigo;descricao\n1;x\n") << u"XML malformado"_s;
        // Cutting 20 bytes removes the closing tags.
        QTest::newRow("truncated") << good.left(good.size() - 20) << u"XML malformado"_s;
        QTest::newRow("truncated in declaration") << good.left(10) << u"XML malformado"_s;
        QTest::newRow("garbage after root") << (good + "<x/>") << u"XML malformado"_s;
        // The XML is well formed, but its root is not DATAPACKET.
        QTest::newRow("another root") << (kPlainDeclaration + "<TABLE/>") << u"DATAPACKET"_s;
        QTest::newRow("no METADATA") << (kPlainDeclaration + "<DATAPACKET><ROWDATA/></DATAPACKET>")
                                     << u"METADATA"_s;
        QTest::newRow("no ROWDATA")
            << (kPlainDeclaration + "<DATAPACKET><METADATA><FIELDS/></METADATA></DATAPACKET>") << u"ROWDATA"_s;
        QTest::newRow("no FIELDS")
            << (kPlainDeclaration + "<DATAPACKET><METADATA><PARAMS/></METADATA><ROWDATA/></DATAPACKET>")
            << u"FIELDS"_s;
        // ROWDATA before METADATA is refused, and the message names ROWDATA.
        QTest::newRow("ROWDATA first")
            << (kPlainDeclaration + "<DATAPACKET><ROWDATA/><METADATA><FIELDS/></METADATA></DATAPACKET>")
            << u"ROWDATA"_s;
        QTest::newRow("FIELD without name")
            << (kPlainDeclaration
                + "<DATAPACKET><METADATA><FIELDS><FIELD fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA/>"
                  "</DATAPACKET>")
            << u"attrname"_s;
        // "A" and "a" count as the same name, because column names ignore case.
        QTest::newRow("repeated FIELD")
            << (kPlainDeclaration
                + "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/>"
                  "<FIELD attrname=\"a\" fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA/></DATAPACKET>")
            << u"repetido"_s;
        QTest::newRow("bad WIDTH")
            << (kPlainDeclaration
                + "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"string\" WIDTH=\"x\"/>"
                  "</FIELDS></METADATA><ROWDATA/></DATAPACKET>")
            << u"WIDTH"_s;
        // The bytes E7 and E3 are not valid UTF-8 on their own, so a UTF-8 declaration makes the
        // file fail.
        QTest::newRow("UTF-8 declared, Windows-1252 bytes")
            << Packet(kUtf8Declaration, "<ROW descricao=\"A\xE7\xE3o\"/>") << u"UTF-8"_s;
        // The message gives the encoding name in lowercase.
        QTest::newRow("unknown encoding") << Packet("<?xml version=\"1.0\" encoding=\"EBCDIC-US\"?>", "")
                                          << u"ebcdic-us"_s;
        // A document type declaration is refused, even when its only content is an entity.
        QTest::newRow("DTD")
            << (kPlainDeclaration + "<!DOCTYPE DATAPACKET [<!ENTITY a \"aaaa\">]><DATAPACKET/>") << u"DTD"_s;
        QTest::newRow("unknown entity") << Packet(kPlainDeclaration, "<ROW codigo=\"&x;\"/>")
                                        << u"XML malformado"_s;
        QTest::newRow("repeated attribute") << Packet(kPlainDeclaration, "<ROW codigo=\"1\" codigo=\"2\"/>")
                                            << u"XML malformado"_s;
    }

    // Each error message starts with the same prefix, then the file path, then the detail in
    // parentheses. path() returns the same path.
    void malformed()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, detail);
        const QString path = writeFile(u"MG_TabElemento.xml"_s, bytes);
        try {
            LoadDataPacket(path);
            QFAIL("no exception");
        } catch (const DataPacketError &error) {
            QVERIFY2(error.message().startsWith(u"Arquivo de tabela inválido: "_s + path + u" ("_s),
                     qPrintable(error.message()));
            QVERIFY2(error.message().contains(detail), qPrintable(error.message()));
            QCOMPARE(error.path(), path);
        }
    }

    void missingAndUnreadable()
    {
        const QString missing = m_dir.filePath(u"LDOMETAS.XML"_s);
        // A missing file gets an exact message: the prefix followed by the path.
        QCOMPARE(MessageOf([&] { LoadDataPacket(missing); }), u"Arquivo de tabela não encontrado: "_s + missing);

        const QString folder = m_dir.filePath(u"LDORISCO.XML"_s);
        QVERIFY(QDir().mkpath(folder));
        // A folder stands where the file should be, so opening it for reading fails with a
        // different message.
        const QString message = MessageOf([&] { LoadDataPacket(folder); });
        QVERIFY2(message.startsWith(u"Não foi possível ler o arquivo de tabela: "_s + folder), qPrintable(message));
    }
};

// Runs the slots in the order they are declared, without a GUI application. The .moc include is
// needed for the Q_OBJECT class defined here.
QTEST_GUILESS_MAIN(TestDataPacket)
#include "test_datapacket.moc"
