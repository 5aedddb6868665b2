/*
 * Builds the generation window's municipality list from the court's table file when that file
 * yields rows. Otherwise it uses the list compiled into the program's resources. Either list is
 * ordered by name, ignoring accents and case.
 */
#include "app/Municipalities.h"

#include "data/DataPacket.h"
#include "data/Helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

static void InitAppResources()
{
    // Registers the resource named app so that :/sicom/app/municipios.txt below can be opened.
    Q_INIT_RESOURCE(app);
}

namespace sicom {

namespace {

QString NameOf(const QString &item)
{
    // For "1338 - ABADIA DOS DOURADOS" the dash is at 4, so mid(7) leaves "ABADIA DOS DOURADOS".
    // An item without " - " is its own name.
    const int dash = item.indexOf(QStringLiteral(" - "));
    return dash < 0 ? item : item.mid(dash + 3);
}

QString SortKey(const QString &item)
{
    return RemoveAccents(NameOf(item)).toUpper();
}

} // namespace

void SortMunicipalitiesByName(QStringList &items)
{
    std::stable_sort(items.begin(), items.end(), [](const QString &a, const QString &b) {
        const int byKey = SortKey(a).compare(SortKey(b));
        // Names that match once accents and case are removed fall back to a plain name comparison.
        // stable_sort keeps items that are equal on both in their input order.
        return byKey != 0 ? byKey < 0 : NameOf(a) < NameOf(b);
    });
}

QStringList ShippedMunicipalities()
{
    InitAppResources();
    QFile file(QStringLiteral(":/sicom/app/municipios.txt"));
    QStringList items;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return items;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QString item = line.trimmed();
        if (!item.isEmpty() && !item.startsWith(u'#'))
            items << item;
    }
    SortMunicipalitiesByName(items);
    return items;
}

MunicipalityList LoadMunicipalities(const QString &tableFolder)
{
    MunicipalityList list;
    const QString path = QDir(tableFolder).filePath(QString::fromLatin1(kMunicipalityTableFile));
    // When the folder is empty or the file is absent, no problem is recorded and the shipped list
    // is used.
    if (!tableFolder.isEmpty() && QFileInfo(path).isFile()) {
        try {
            const DataTable table = LoadDataPacket(path);
            QStringList items;
            for (int row = 0; row < table.rowCount(); ++row) {
                const QString code = table.text(row, u"CODIGO").trimmed();
                const QString name = table.text(row, u"NOME").trimmed();
                // A row missing its code or its name is dropped rather than stored as a half
                // entry.
                if (!code.isEmpty() && !name.isEmpty())
                    items << code + QStringLiteral(" - ") + name;
            }
            if (!items.isEmpty()) {
                SortMunicipalitiesByName(items);
                list.items = items;
                list.source = path;
                return list;
            }
            list.problem = QStringLiteral("A tabela de municípios %1 não tem nenhum município.").arg(path);
        } catch (const DataTableError &e) {
            list.problem = e.message();
        }
    }
    // A file with no usable rows, or one that fails to load, leaves problem set and still ends
    // here with the shipped list.
    list.items = ShippedMunicipalities();
    list.source = QStringLiteral(":/sicom/app/municipios.txt");
    return list;
}

} // namespace sicom
