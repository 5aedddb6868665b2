#pragma once

#include "data/DataTable.h"

#include <QByteArray>
#include <QString>

namespace sicom {

// A table file that cannot be read or written: missing, unreadable, not a
// data packet, or a failed write. message() names the file, in Portuguese:
// "Arquivo de tabela inválido: <path> (<what is wrong>)".
class DataPacketError : public DataTableError {
public:
    DataPacketError(const QString &message, const QString &path)
        : DataTableError(message), m_path(path) {}
    const QString &path() const { return m_path; }

private:
    QString m_path;
};

// XML data packets: the form of the court's code tables, of the planning
// annexes written by the suite and of our own validation log.
//
// Reading: the columns are those the packet's FIELDS declare, in their order;
// a ROW attribute gives a column's value, a missing attribute a null; ROW
// attributes of undeclared columns (RowState among them) are ignored. A packet
// whose declaration has no encoding is Windows-1252; "UTF-8" (or a UTF-8 byte
// order mark) is UTF-8; ISO-8859-1 is read as Windows-1252, its superset.
// The returned table is named after the file (or `sourceName`).

// Raises DataPacketError for a missing, unreadable or malformed file.
DataTable LoadDataPacket(const QString &path);
// The same from bytes already in memory; `sourceName` goes into messages.
DataTable ParseDataPacket(const QByteArray &bytes, const QString &sourceName);

// Writing: always UTF-8 with the encoding declaration, so that any text of
// the log (accents, symbols outside Windows-1252) survives; this system is
// the only reader of the packets it writes. Characters XML cannot carry
// (control characters other than tab, CR and LF) are written as "?".

// The packet text of a table. Raises DataPacketError when a column name
// cannot be an XML attribute name.
QByteArray SerializeDataPacket(const DataTable &table);
// Writes the table to `path`, replacing the file. The packet is written under
// a temporary name and renamed into place, so a failure leaves the old file
// (or none) rather than half a file. Raises DataPacketError on failure.
void SaveDataPacket(const DataTable &table, const QString &path);

// The court's table files are spelled in several letter cases (MG_CATEC.XML,
// MG_catec.xml): the file of that name in the folder whatever its case, or the
// name as given when there is none (loading it then reports the missing file).
QString FindFileIgnoringCase(const QString &folder, const QString &name);

} // namespace sicom
