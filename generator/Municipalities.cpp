/*
 * Builds the court's municipality list as "code - NAME" items sorted by name. It takes them from
 * the court's table in the table folder, trying the XML data packet first and then the text list,
 * and falls back to the list shipped as a Qt resource. It also turns a typed court code into its
 * item, and an item into the five-digit code written in files.
 */
#include "generator/Municipalities.h"

#include "data/DataPacket.h"
#include "data/Helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace sicom {

namespace {

// The text after the first " - ", so "1338 - ABADIA" gives "ABADIA". An item without the separator
// is its own name.
QString NameOf(const QString &item)
{
    const int dash = int(item.indexOf(QStringLiteral(" - ")));
    return dash < 0 ? item : item.mid(dash + 3);
}

// The text before the first " - ", trimmed. An item without the separator is taken whole as the
// code.
QString CodeOf(const QString &item)
{
    const int dash = int(item.indexOf(QStringLiteral(" - ")));
    return (dash < 0 ? item : item.left(dash)).trimmed();
}

// By name as the court orders them: accents and letter case do not count.
void SortByName(QStringList &items)
{
    // The key is the name with accents removed and in upper case, so "ÁGUA" and "AGUA" tie. A tie
    // then falls back to the raw names, and items with identical names keep their input order
    // because the sort is stable.
    std::stable_sort(items.begin(), items.end(), [](const QString &a, const QString &b) {
        const int byKey = RemoveAccents(NameOf(a)).toUpper().compare(RemoveAccents(NameOf(b)).toUpper());
        return byKey != 0 ? byKey < 0 : NameOf(a) < NameOf(b);
    });
}

QStringList ItemsOfTextList(const QByteArray &bytes)
{
    QStringList items;
    const QString text = QString::fromUtf8(bytes);
    for (const QString &line : text.split(u'\n')) {
        const QString item = line.trimmed();
        // Blank lines, lines starting with '#', and lines without " - " are not items.
        if (!item.isEmpty() && !item.startsWith(u'#') && item.contains(QStringLiteral(" - ")))
            items << item;
    }
    return items;
}

QStringList ItemsOfDataPacket(const QString &path)
{
    const DataTable table = LoadDataPacket(path);
    QStringList items;
    for (int row = 0; row < table.rowCount(); ++row) {
        const QString code = table.text(row, u"CODIGO").trimmed();
        const QString name = table.text(row, u"NOME").trimmed();
        // A row missing either its code or its name is skipped.
        if (!code.isEmpty() && !name.isEmpty())
            items << code + QStringLiteral(" - ") + name;
    }
    return items;
}

QStringList ReadFileItems(const QString &path, bool dataPacket)
{
    if (dataPacket)
        return ItemsOfDataPacket(path);
    QFile file(path);
    // The DataTableError is caught by CourtMunicipalities, which keeps its message as the list's
    // problem.
    if (!file.open(QIODevice::ReadOnly))
        throw DataTableError(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(path, file.errorString()));
    return ItemsOfTextList(file.readAll());
}

} // namespace

CourtMunicipalityList CourtMunicipalities(const QString &tableFolder)
{
    CourtMunicipalityList list;
    const QList<std::pair<QString, bool>> courtFiles = {{QStringLiteral("MG_Municipios.xml"), true},
                                                       {QStringLiteral("MG_Municipios.txt"), false}};
    // The first court file that yields any item wins. If a file is empty or unreadable, its
    // problem is recorded and the next file is tried.
    for (const auto &[name, dataPacket] : courtFiles) {
        const QString path = FindFileIgnoringCase(tableFolder, name);
        // With no table folder, or no such file in it, the file is passed over without recording
        // any problem.
        if (tableFolder.isEmpty() || !QFileInfo(path).isFile())
            continue;
        try {
            QStringList items = ReadFileItems(path, dataPacket);
            if (!items.isEmpty()) {
                SortByName(items);
                list.items = items;
                list.source = path;
                return list;
            }
            list.problem = QStringLiteral("A tabela de municípios %1 não tem nenhum município.").arg(path);
        } catch (const DataTableError &e) {
            list.problem = e.message();
        }
    }
    // The fallback: if the resource cannot be opened, the items stay empty. Any problem found with
    // the court's files stays on the list so that it can be shown.
    QFile shipped(QStringLiteral(":/sicom/municipios.txt"));
    if (shipped.open(QIODevice::ReadOnly))
        list.items = ItemsOfTextList(shipped.readAll());
    SortByName(list.items);
    list.source = shipped.fileName();
    return list;
}

std::optional<QString> MunicipalityItemForCode(const QString &code, const QStringList &items)
{
    const QString wanted = code.trimmed();
    // Only three or four digits are accepted, after trimming. Matching is by integer value, so
    // "0814" finds "814 - BOA ESPERANÇA". An unlisted code gives the code as typed plus " - ".
    static const QRegularExpression courtCode(QStringLiteral("^\\d{3,4}$"));
    if (!courtCode.match(wanted).hasMatch())
        return std::nullopt;
    for (const QString &item : items) {
        if (CodeOf(item).toInt() == wanted.toInt())
            return item;
    }
    return wanted + QStringLiteral(" - ");
}

QString MunicipalityCodeOf(const QString &municipalityItem)
{
    // "814" is padded to four digits, "0814", and the leading '0' makes "00814".
    return u'0' + ZeroPadDigits(CodeOf(municipalityItem), 4);
}

} // namespace sicom
