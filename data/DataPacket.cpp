/*
 * Reads and writes table files in an XML data-packet form: a DATAPACKET holding METADATA (FIELDS
 * and PARAMS) and ROWDATA (ROW elements). LoadDataPacket reads the bytes and ParseDataPacket
 * decodes them to text with DecodePacket, using a byte-order mark, the declared encoding, or
 * Windows-1252 when none is declared. PacketReader then walks the XML and fills a DataTable: each
 * FIELD becomes a column, PARAMS attributes become properties, and each ROW's attributes become
 * values of the columns with the same name. Problems inside decoding and reading are thrown as
 * PacketProblem and rethrown as DataPacketError naming the file. SerializeDataPacket builds UTF-8
 * text with escaped attributes, SaveDataPacket writes it through QSaveFile, and
 * FindFileIgnoringCase looks up a file name without regard to case.
 */
#include "data/DataPacket.h"

#include "data/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QXmlStreamReader>

namespace sicom {
namespace {

// Structural problems found while reading; turned into a DataPacketError that
// names the file by ParseDataPacket.
struct PacketProblem {
    // Portuguese text that ParseDataPacket puts in parentheses after the file name.
    QString detail;
};

// Only ParseDataPacket catches PacketProblem, so the helpers that call this must only run beneath
// its try block.
[[noreturn]] void Fail(const QString &detail)
{
    throw PacketProblem{detail};
}

// --- decoding -------------------------------------------------------------------

QString StrictUtf8(QByteArrayView bytes)
{
    // The whole input is decoded in one call and hasError is checked afterwards, so invalid UTF-8
    // fails the load instead of being read further.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        Fail(QStringLiteral("texto UTF-8 inválido"));
    return text;
}

// The encoding named by the XML declaration, or "" when there is none.
QString DeclaredEncoding(const QByteArray &bytes)
{
    // Only a declaration at the very first byte counts; any other start gives "" and so
    // Windows-1252.
    if (!bytes.startsWith("<?xml"))
        return {};
    const qsizetype end = bytes.indexOf("?>");
    if (end < 0)
        return {}; // the XML reader reports the broken declaration
    // Whitespace must come before "encoding", and the backreference makes the closing quote match
    // the opening one. For example, encoding='UTF-8' captures UTF-8 in group 2. Only the text
    // before "?>" is searched, so an "encoding=" in the body is never picked up.
    static const QRegularExpression encoding(QStringLiteral(R"(\sencoding\s*=\s*(["'])([^"']*)\1)"));
    const auto match = encoding.match(QString::fromLatin1(bytes.left(end)));
    return match.hasMatch() ? match.captured(2) : QString();
}

// The XML reader is given decoded text, so it never decodes on its own: the
// declaration of a packet written without an encoding (Windows-1252) would
// otherwise make it read the bytes as UTF-8.
QString DecodePacket(const QByteArray &bytes)
{
    // A UTF-8 byte-order mark takes precedence over any declaration; the bytes after it are
    // decoded strictly as UTF-8.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return StrictUtf8(QByteArrayView(bytes).sliced(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        Fail(QStringLiteral("codificação UTF-16 não suportada"));
    // Lowercased so that "UTF-8" and "utf-8" compare equal; Latin-1 and ASCII names are decoded as
    // Windows-1252 as well.
    const QString encoding = DeclaredEncoding(bytes).toLower();
    if (encoding.isEmpty() || encoding == u"windows-1252" || encoding == u"cp1252"
        || encoding == u"iso-8859-1" || encoding == u"latin1" || encoding == u"us-ascii")
        return FromWindows1252(bytes);
    if (encoding == u"utf-8" || encoding == u"utf8")
        return StrictUtf8(bytes);
    // Any other declared name fails, for example "utf-16" without a byte-order mark.
    Fail(QStringLiteral("codificação não suportada: %1").arg(encoding));
}

// --- reading ----------------------------------------------------------------------

class PacketReader {
public:
    PacketReader(const QString &text, DataTable &table) : m_xml(text), m_table(table) {}

    // DATAPACKET must be the first element. METADATA must come before ROWDATA, each may appear at
    // most once, and any other child is skipped.
    void read()
    {
        if (!nextStartElement() || m_xml.name() != u"DATAPACKET")
            failStructure(QStringLiteral("elemento DATAPACKET ausente"));
        bool haveMetadata = false;
        bool haveRows = false;
        while (nextStartElement()) {
            if (m_xml.name() == u"METADATA") {
                if (haveMetadata)
                    Fail(QStringLiteral("METADATA repetido"));
                readMetadata();
                haveMetadata = true;
            } else if (m_xml.name() == u"ROWDATA") {
                if (!haveMetadata)
                    Fail(QStringLiteral("ROWDATA antes de METADATA"));
                if (haveRows)
                    Fail(QStringLiteral("ROWDATA repetido"));
                readRows();
                haveRows = true;
            } else {
                skipElement();
            }
        }
        // Read to the end of the document: a truncated file fails here.
        while (!m_xml.atEnd())
            next();
        // Checked before the missing-element tests, so a malformed document reports its XML error
        // rather than an absent element.
        checkXml();
        if (!haveMetadata)
            Fail(QStringLiteral("elemento METADATA ausente"));
        if (!haveRows)
            Fail(QStringLiteral("elemento ROWDATA ausente"));
    }

private:
    // Every token is read through here, so a document with a DOCTYPE is refused wherever it
    // appears.
    void next()
    {
        m_xml.readNext();
        if (m_xml.tokenType() == QXmlStreamReader::DTD)
            Fail(QStringLiteral("declaração DTD não permitida"));
    }

    // Like QXmlStreamReader::readNextStartElement, through next().
    bool nextStartElement()
    {
        // Returns false on the parent's end element and leaves the reader there, which ends the
        // caller's loop at the close of its own element.
        while (!m_xml.atEnd()) {
            next();
            if (m_xml.isStartElement())
                return true;
            if (m_xml.isEndElement())
                return false;
        }
        // Reached only at the end of input: a reader error becomes a failure, otherwise the result
        // is false.
        checkXml();
        return false;
    }

    void skipElement()
    {
        // Must be called while positioned on a start element. The depth count makes the loop stop
        // at that element's matching end tag, which consumes everything nested inside it.
        int depth = 1;
        while (depth > 0 && !m_xml.atEnd()) {
            next();
            if (m_xml.isStartElement())
                ++depth;
            else if (m_xml.isEndElement())
                --depth;
        }
        checkXml();
    }

    // An XML error explains a missing element better than its absence does.
    [[noreturn]] void failStructure(const QString &detail)
    {
        checkXml();
        Fail(detail);
    }

    void checkXml()
    {
        if (m_xml.hasError())
            Fail(QStringLiteral("XML malformado na linha %1, coluna %2: %3")
                     .arg(m_xml.lineNumber())
                     .arg(m_xml.columnNumber())
                     .arg(m_xml.errorString()));
    }

    void readMetadata()
    {
        bool haveFields = false;
        while (nextStartElement()) {
            // Only the first FIELDS is read; a second one falls into the skipped branch.
            if (m_xml.name() == u"FIELDS" && !haveFields) {
                readFields();
                haveFields = true;
            } else {
                if (m_xml.name() == u"PARAMS") {
                    for (const QXmlStreamAttribute &attribute : m_xml.attributes())
                        m_table.setProperty(attribute.name().toString(), attribute.value().toString());
                }
                skipElement();
            }
        }
        checkXml();
        if (!haveFields)
            Fail(QStringLiteral("elemento FIELDS ausente"));
    }

    void readFields()
    {
        while (nextStartElement()) {
            if (m_xml.name() == u"FIELD")
                m_table.addColumn(readField());
            // The FIELD start tag is still current after readField, so this consumes up to its end
            // tag, along with any nested content.
            skipElement(); // a nested table's own FIELDS
        }
        checkXml();
    }

    DataColumn readField()
    {
        const QXmlStreamAttributes attributes = m_xml.attributes();
        DataColumn column;
        column.name = attributes.value(QStringLiteral("attrname")).toString();
        column.fieldType = attributes.value(QStringLiteral("fieldtype")).toString();
        column.subtype = attributes.value(QStringLiteral("SUBTYPE")).toString();
        if (column.name.isEmpty())
            Fail(QStringLiteral("FIELD sem attrname na linha %1").arg(m_xml.lineNumber()));
        if (column.fieldType.isEmpty())
            Fail(QStringLiteral("campo '%1' sem fieldtype").arg(column.name));
        // m_columnByName covers names read from this file and hasColumn covers columns the table
        // already held; both comparisons are exact, so "Id" and "ID" are different fields.
        if (m_columnByName.contains(column.name) || m_table.hasColumn(column.name))
            Fail(QStringLiteral("campo '%1' repetido").arg(column.name));
        if (attributes.hasAttribute(QStringLiteral("WIDTH"))) {
            bool ok = false;
            // WIDTH is optional; "12" gives 12, while "abc" or "-1" fail.
            column.width = attributes.value(QStringLiteral("WIDTH")).toInt(&ok);
            if (!ok || column.width < 0)
                Fail(QStringLiteral("WIDTH inválido no campo '%1'").arg(column.name));
        }
        // Recorded before readFields calls addColumn, so columnCount() here is the index this
        // column is about to receive.
        m_columnByName.insert(column.name, m_table.columnCount());
        return column;
    }

    void readRows()
    {
        while (nextStartElement()) {
            if (m_xml.name() == u"ROW")
                readRow();
            skipElement(); // a nested table's rows
        }
        checkXml();
    }

    void readRow()
    {
        // The row is appended first, so a ROW with no declared attributes still adds a row whose
        // values stay as appendRow left them.
        const int row = m_table.appendRow();
        for (const QXmlStreamAttribute &attribute : m_xml.attributes()) {
            const auto column = m_columnByName.constFind(attribute.name().toString());
            if (column != m_columnByName.cend()) // undeclared attributes (RowState...) are ignored
                m_table.setValue(row, *column, attribute.value().toString());
        }
    }

    QXmlStreamReader m_xml;
    DataTable &m_table;
    QHash<QString, int> m_columnByName; // exact attribute names
};

// --- writing --------------------------------------------------------------------

// A character XML 1.0 allows, for one UTF-16 unit (pairs are handled apart).
bool IsXmlChar(char16_t c)
{
    // Control characters below 0x20 other than tab, LF and CR fail this test, as do 0xFFFE and
    // 0xFFFF.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD);
}

// Values are written between double quotes, so both kinds of quote are escaped. CR, LF and tab
// become numeric references so that XML attribute-value normalization does not turn them into
// spaces when read back, and backslash is also written as a reference. Characters XML cannot hold
// become '?'. Example: "a\tb" gives "a&#009;b".
QString EscapeAttribute(const QString &text)
{
    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        case u'&': out += u"&amp;"; break;
        case u'\'': out += u"&apos;"; break;
        case u'"': out += u"&quot;"; break;
        case u'\r': out += u"&#013;"; break;
        case u'\n': out += u"&#010;"; break;
        case u'\t': out += u"&#009;"; break;
        case u'\\': out += u"&#092;"; break;
        default:
            // A valid surrogate pair is copied as two units and the index moves past the low half.
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                out += c;
                out += text[++i];
            } else if (IsXmlChar(c.unicode())) {
                out += c; // lone surrogates fail this test
            } else {
                out += u'?';
            }
        }
    }
    return out;
}

bool IsNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

// Stricter than XML names (no ':', only letters, digits, '-', '.' and '_'); column and property
// names pass through here because they are written as attribute names without escaping.
bool IsXmlName(const QString &name)
{
    if (name.isEmpty() || !IsNameStart(name[0]))
        return false;
    for (QChar c : name) {
        if (!IsNameStart(c) && !c.isDigit() && c != u'-' && c != u'.')
            return false;
    }
    return true;
}

QString FieldElement(const DataColumn &column)
{
    QString element = QStringLiteral("<FIELD attrname=\"%1\" fieldtype=\"%2\"")
                          .arg(EscapeAttribute(column.name), EscapeAttribute(column.fieldType));
    // A width of 0 is not written, so it is read back as an absent WIDTH.
    if (column.width > 0)
        element += QStringLiteral(" WIDTH=\"%1\"").arg(column.width);
    if (!column.subtype.isEmpty())
        element += QStringLiteral(" SUBTYPE=\"%1\"").arg(EscapeAttribute(column.subtype));
    return element + QStringLiteral("/>");
}

QString RowElement(const DataTable &table, int row)
{
    QString element = QStringLiteral("<ROW");
    for (int c = 0; c < table.columnCount(); ++c) {
        const auto &value = table.value(row, c);
        if (value) // a null has no attribute
            element += u' ' + table.column(c).name + QStringLiteral("=\"") + EscapeAttribute(*value) + u'"';
    }
    return element + QStringLiteral("/>");
}

} // namespace

DataTable ParseDataPacket(const QByteArray &bytes, const QString &sourceName)
{
    // The table carries sourceName, which is also the name given in error messages.
    DataTable table(sourceName);
    try {
        // A partly filled table is discarded when a PacketProblem is thrown here.
        PacketReader(DecodePacket(bytes), table).read();
    } catch (const PacketProblem &problem) {
        throw DataPacketError(QStringLiteral("Arquivo de tabela inválido: %1 (%2)").arg(sourceName, problem.detail),
                              sourceName);
    }
    return table;
}

DataTable LoadDataPacket(const QString &path)
{
    const QFileInfo info(path);
    // Existence is tested first so that a missing file gets its own message; a folder is refused
    // before open is tried.
    if (!info.exists())
        throw DataPacketError(QStringLiteral("Arquivo de tabela não encontrado: %1").arg(path), path);
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        throw DataPacketError(QStringLiteral("Não foi possível ler o arquivo de tabela: %1 (%2)")
                                  .arg(path, info.isDir() ? QStringLiteral("é uma pasta") : file.errorString()),
                              path);
    const QByteArray bytes = file.readAll();
    // Catches a read that fails partway through, after the open has succeeded.
    if (file.error() != QFileDevice::NoError)
        throw DataPacketError(
            QStringLiteral("Não foi possível ler o arquivo de tabela: %1 (%2)").arg(path, file.errorString()), path);
    return ParseDataPacket(bytes, path);
}

QByteArray SerializeDataPacket(const DataTable &table)
{
    // All names are validated before any text is built, so a bad name produces no output.
    for (const DataColumn &column : table.columns()) {
        if (!IsXmlName(column.name))
            throw DataPacketError(QStringLiteral("Nome de campo inválido para arquivo de tabela: '%1' (%2)")
                                      .arg(column.name, table.name()),
                                  table.name());
    }
    // The UTF-8 declaration matches toUtf8 below, and DecodePacket reads it back through that
    // declaration.
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                  "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>");
    for (const DataColumn &column : table.columns())
        text += FieldElement(column);
    text += u"</FIELDS><PARAMS";
    // Properties are written as PARAMS attributes, which readMetadata turns back into properties.
    for (auto property = table.properties().cbegin(); property != table.properties().cend(); ++property) {
        if (!IsXmlName(property.key()))
            throw DataPacketError(QStringLiteral("Nome de propriedade inválido para arquivo de tabela: '%1' (%2)")
                                      .arg(property.key(), table.name()),
                                  table.name());
        text += u' ' + property.key() + QStringLiteral("=\"") + EscapeAttribute(property.value()) + u'"';
    }
    text += u"/></METADATA><ROWDATA>";
    for (int row = 0; row < table.rowCount(); ++row)
        text += RowElement(table, row);
    text += u"</ROWDATA></DATAPACKET>";
    return text.toUtf8();
}

void SaveDataPacket(const DataTable &table, const QString &path)
{
    const QByteArray bytes = SerializeDataPacket(table);
    // QSaveFile writes to a temporary file beside the target and renames it
    // over the target only on commit().
    QSaveFile file(path);
    const auto fail = [&] {
        throw DataPacketError(
            QStringLiteral("Não foi possível gravar o arquivo de tabela: %1 (%2)").arg(path, file.errorString()),
            path);
    };
    if (!file.open(QIODevice::WriteOnly))
        fail();
    // On a short write, cancelWriting keeps the target from being replaced, and fail then throws.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        fail();
    }
    if (!file.commit())
        fail();
}

// Returns the first listed entry whose name matches without regard to case. When none matches, it
// returns the path with the name as given, which may not exist.
QString FindFileIgnoringCase(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    for (const QString &entry : dir.entryList(QDir::Files)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return dir.filePath(name);
}

} // namespace sicom
