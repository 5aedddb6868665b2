/*
 * Keeps one run's validation entries with their error and warning counts, and saves them as a data
 * packet whose table properties name the delivery (REMESSA) and how the run ended (SITUACAO).
 * StartLog fixes the path, clears all state and saves an empty in-progress log at once; add
 * collects entries; SaveLog rewrites the whole file with the final state. ToTable and FromTable
 * map entries to the eight columns and back.
 */
#include "generator/ValidationLog.h"

#include "data/DataPacket.h"
#include "data/DataTable.h"

#include <QDir>
#include <QFile>

namespace sicom {

void ValidationLog::StartLog(const QString &dataFolder, const QString &delivery)
{
    m_path = QDir(dataFolder).filePath(FileName());
    m_delivery = delivery;
    m_entries.clear();
    m_errors = 0;
    m_warnings = 0;
    SaveLog(InProgress());
}

void ValidationLog::SaveLog(const QString &state) const
{
    DataTable table = ToTable(m_entries);
    table.setProperty(QStringLiteral("REMESSA"), m_delivery);
    table.setProperty(QStringLiteral("SITUACAO"), state);
    SaveDataPacket(table, m_path);
}

void ValidationLog::add(const LogEntry &entry)
{
    m_entries.append(entry);
    // Each entry raises exactly one counter, so the two counts add up to entries().size() until
    // StartLog clears them.
    if (entry.severity == LogEntry::Severity::Error)
        ++m_errors;
    else
        ++m_warnings;
}

QString ValidationLog::CounterLabel(int errorCount)
{
    // Zero and negative counts both give the placeholder.
    if (errorCount <= 0)
        return QStringLiteral("...");
    return QString::number(errorCount)
           + (errorCount > 1 ? QStringLiteral(" Erros Encontrados.") : QStringLiteral(" Erro Encontrado."));
}

DataTable ValidationLog::ToTable(const QList<LogEntry> &entries)
{
    DataTable table(FileName());
    table.addColumn(QStringLiteral("STATUS"), u"string", 11);
    table.addColumn(QStringLiteral("ARQUIVO"), u"string", 50);
    table.addColumn(QStringLiteral("TIPOARQUIVO"), u"string", 150);
    table.addColumn(QStringLiteral("REGISTRO"), u"i4");
    table.addColumn(QStringLiteral("DESCRICAO"), u"string", 5000);
    table.addColumn(QStringLiteral("RESOLVER"), u"string", 5000);
    table.addColumn(QStringLiteral("DATA"), u"date");
    table.addColumn(QStringLiteral("HORA"), u"time");
    // One row per entry, in list order; the severity is stored as its status text.
    for (const LogEntry &e : entries) {
        const int row = table.appendRow();
        table.setText(row, u"STATUS", e.status());
        table.setText(row, u"ARQUIVO", e.fileCode);
        table.setText(row, u"TIPOARQUIVO", e.fieldLabel);
        table.setInteger(row, u"REGISTRO", e.line);
        table.setText(row, u"DESCRICAO", e.problem);
        table.setText(row, u"RESOLVER", e.resolution);
        table.setDate(row, u"DATA", e.date);
        table.setTime(row, u"HORA", e.time);
    }
    return table;
}

QList<LogEntry> ValidationLog::FromTable(const DataTable &table)
{
    QList<LogEntry> entries;
    for (int row = 0; row < table.rowCount(); ++row) {
        LogEntry e;
        // Anything but "ERRO" after trimming, blank included, reads back as a warning.
        e.severity = table.text(row, u"STATUS").trimmed() == QStringLiteral("ERRO") ? LogEntry::Severity::Error
                                                                                    : LogEntry::Severity::Warning;
        e.fileCode = table.text(row, u"ARQUIVO");
        e.fieldLabel = table.text(row, u"TIPOARQUIVO");
        e.line = int(table.integer(row, u"REGISTRO"));
        e.problem = table.text(row, u"DESCRICAO");
        e.resolution = table.text(row, u"RESOLVER");
        e.date = table.date(row, u"DATA");
        e.time = table.time(row, u"HORA");
        entries.append(e);
    }
    return entries;
}

QList<LogEntry> ValidationLog::LoadSaved(const QString &path)
{
    // Only the rows are read; the REMESSA and SITUACAO properties are ignored here.
    return FromTable(LoadDataPacket(path));
}

ValidationLog::SavedState ValidationLog::LoadSavedState(const QString &path)
{
    const DataTable table = LoadDataPacket(path);
    const QString state = table.property(QStringLiteral("SITUACAO"));
    // Only the state has a fallback; the delivery is returned exactly as the property reads.
    return {table.property(QStringLiteral("REMESSA")), state.isEmpty() ? Finished() : state};
}

} // namespace sicom
