#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

namespace sicom {

class DataTable;

// One problem found while a record was built. The record is written all the
// same: the log tells the user what to fix in the suite and where.
struct LogEntry {
    enum class Severity { Error, Warning };
    Severity severity = Severity::Error;
    QString fileCode;    // ARQUIVO
    QString fieldLabel;  // TIPOARQUIVO
    int line = 1;        // REGISTRO
    QString problem;     // DESCRICAO
    QString resolution;  // RESOLVER
    QDate date;          // DATA
    QTime time;          // HORA

    QString status() const { return severity == Severity::Error ? QStringLiteral("ERRO") : QStringLiteral("ADVERTENCIA"); }
};

// The run's validation log and its counters; saved as LOG_ERROS.XML in the
// year's data folder.
class ValidationLog {
public:
    static QString FileName() { return QStringLiteral("LOG_ERROS.XML"); }

    // Run start: the old file is replaced by an empty log at once, so a run
    // that fails early never leaves the previous run's log behind.
    void StartLog(const QString &dataFolder);
    // Run end: writes every entry (replacing the file).
    void SaveLog() const;

    void add(const LogEntry &entry);
    const QList<LogEntry> &entries() const { return m_entries; }
    int RunErrorCount() const { return m_errors; }
    int warningCount() const { return m_warnings; }
    QString savedPath() const { return m_path; }

    // "..." before the first entry, "1 Erro Encontrado.", "2 Erros Encontrados."
    static QString CounterLabel(int errorCount);

    // The saved form (a data packet of the eight fields) and back.
    static DataTable ToTable(const QList<LogEntry> &entries);
    static QList<LogEntry> FromTable(const DataTable &table);
    static QList<LogEntry> LoadSaved(const QString &path);

private:
    QString m_path;
    QList<LogEntry> m_entries;
    int m_errors = 0;
    int m_warnings = 0;
};

} // namespace sicom
