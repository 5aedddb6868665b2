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

    // How the run that wrote a saved log ended (its SITUACAO).
    static QString InProgress() { return QStringLiteral("EM ANDAMENTO"); }
    static QString Finished() { return QStringLiteral("CONCLUIDA"); }
    static QString Cancelled() { return QStringLiteral("CANCELADA"); }
    static QString Failed() { return QStringLiteral("INTERROMPIDA"); }

    // Run start: the old file is replaced at once by an empty log marked "in
    // progress" and naming the delivery, so a run that fails early never
    // leaves the previous run's log behind, and one killed never leaves an
    // empty log that reads as "no problems".
    void StartLog(const QString &dataFolder, const QString &delivery = QString());
    // Run end: writes every entry and how the run ended (replacing the file whole).
    void SaveLog(const QString &state = Finished()) const;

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
    // The delivery (REMESSA) and how its run ended (SITUACAO) of a saved log;
    // a log saved before these were kept reads as finished.
    struct SavedState {
        QString delivery;
        QString state;
    };
    static SavedState LoadSavedState(const QString &path);

private:
    QString m_path;
    QString m_delivery;
    QList<LogEntry> m_entries;
    int m_errors = 0;
    int m_warnings = 0;
};

} // namespace sicom
