// libFuzzer target for the data-packet reader.
//
// Any input must either load or raise a DataTableError: no crash, no hang, no
// sanitizer report. A packet that loads is also read through every typed
// accessor, sorted by every column, and written and read back, which must
// give the same table.

#include "data/DataPacket.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace sicom;

namespace {

void ReadEveryField(const DataTable &table)
{
    for (int row = 0; row < table.rowCount(); ++row) {
        for (const DataColumn &column : table.columns()) {
            const QStringView name = column.name;
            auto attempt = [](auto read) {
                try {
                    read();
                } catch (const DataTableError &) {
                }
            };
            attempt([&] { (void)table.text(row, name); });
            attempt([&] { (void)table.integer(row, name); });
            attempt([&] { (void)table.decimal(row, name); });
            attempt([&] { (void)table.real(row, name); });
            attempt([&] { (void)table.boolean(row, name); });
            attempt([&] { (void)table.date(row, name); });
            attempt([&] { (void)table.dateTime(row, name); });
            attempt([&] { (void)table.time(row, name); });
        }
    }
}

void SortByEveryColumn(DataTable table)
{
    for (const DataColumn &column : table.columns()) {
        table.sortBy(column.name);
        table.sortBy(column.name, Qt::DescendingOrder);
    }
}

bool SameTable(const DataTable &a, const DataTable &b)
{
    if (a.columnCount() != b.columnCount() || a.rowCount() != b.rowCount())
        return false;
    for (int c = 0; c < a.columnCount(); ++c) {
        const DataColumn &x = a.column(c);
        const DataColumn &y = b.column(c);
        if (x.name != y.name || x.fieldType != y.fieldType || x.width != y.width || x.subtype != y.subtype)
            return false;
    }
    for (int r = 0; r < a.rowCount(); ++r) {
        for (int c = 0; c < a.columnCount(); ++c) {
            if (a.value(r, c) != b.value(r, c))
                return false;
        }
    }
    return true;
}

void CheckRoundTrip(const DataTable &table)
{
    QByteArray written;
    try {
        written = SerializeDataPacket(table);
    } catch (const DataPacketError &) {
        return; // a column name that cannot be written back
    }
    const DataTable reread = ParseDataPacket(written, QStringLiteral("round trip"));
    if (!SameTable(table, reread))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    DataTable table;
    try {
        table = ParseDataPacket(bytes, QStringLiteral("fuzz.xml"));
    } catch (const DataTableError &) {
        return 0;
    }
    ReadEveryField(table);
    SortByEveryColumn(table);
    CheckRoundTrip(table);
    return 0;
}
