#pragma once

#include "data/Configuration.h"
#include "data/Database.h"
#include "data/NamedParameters.h"
#include "generator/CsvFile.h"
#include "generator/FileCatalogue.h"
#include "generator/GenerationContext.h"
#include "generator/ValidationLog.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <initializer_list>
#include <optional>

namespace sicom {

// Status pictures of the file list, by index.
enum FilePicture { PictureIncorrect = 0, PictureSuccess = 1, PictureFilling = 2, PictureNoData = 3, PictureWarning = 4 };

// One row of the file list.
struct FileRow {
    QString listCode;
    QString fileName;   // "Arquivo"
    QString fileType;   // "Tipo de Arquivo": the file's title
    QString lines;      // "Linhas"
    QString date;       // "Data"
    QString size;       // "Tamanho"
    QString status;     // "Status"
    int picture = PictureFilling;

    bool hasErrors() const { return status.endsWith(QStringLiteral("COM ERROS!")); }
};

// What a run tells whoever shows it. Calls come from the thread that runs the
// generation; a window forwards them to its own thread.
class GenerationObserver {
public:
    virtual ~GenerationObserver() = default;
    // The input checks passed: files are about to be written.
    virtual void runStarted() {}
    virtual void fileBegun(int /*row*/, const FileRow &) {}
    virtual void fileEnded(int /*row*/, const FileRow &) {}
    // "Arquivo Atual" and "Registro Atual" labels.
    virtual void labelsChanged(const QString & /*currentFile*/, const QString & /*currentRecord*/) {}
    virtual void overallProgress(int /*value*/, int /*total*/) {}
    // Records of the current file so far (the total is not known in advance:
    // rows are streamed, not counted first).
    virtual void recordProgress(qint64 /*records*/) {}
    virtual void problemLogged(const LogEntry &, const QString & /*counterLabel*/) {}
    // A statement sent to the database, for the "SQL do Arquivo" tab.
    virtual void statementSent(const QString & /*text*/) {}
    // The same statement as sent, with its parameters (a benchmark replays them).
    virtual void querySent(const QString & /*fileCode*/, const QString & /*sql*/, const Params & /*params*/) {}
    virtual void message(const UserMessage &) {}
};

// The court's organ code of an entity: CODAUDESP with the pattern "00" (null gives "00").
QString OrganCodeOf(const Value &codaudesp);

struct FileLayout;
class CourtLayout;

// A record the court's layout does not take ends the run instead of being
// logged: in debug builds, and wherever SICOM_STRICT_LAYOUT=1 (the tests);
// SICOM_STRICT_LAYOUT=0 turns it off.
bool StrictLayoutChecks();

// One record of a court file: its fields in layout order, already formatted
// with the shared helpers (MoneyDigits, DateDigits, FreeText...).
class Record {
public:
    Record(std::initializer_list<QString> fields) : m_fields(fields) {}
    Record &operator<<(const QString &field)
    {
        m_fields << field;
        return *this;
    }
    const QStringList &fields() const { return m_fields; }
    QString text(const QString &separator) const { return m_fields.join(separator); }

private:
    QStringList m_fields;
};

// The engine every generator writes through: which files are wanted, the
// current file and its line number, the statements sent, the log entries, the
// file list. One run, one thread, one connection.
class GenerationRun {
public:
    GenerationRun(Connection &connection, GenerationContext &context, ValidationLog &log,
                  GenerationObserver *observer = nullptr);
    ~GenerationRun();

    // The ticked items of the check list, by list code.
    void setCheckedFiles(const QSet<QString> &listCodes) { m_checked = listCodes; }
    void setZipOption(bool zip) { m_zip = zip; }
    void setCancelFlag(const std::atomic_bool *flag) { m_cancel = flag; }
    // The layout records are held against; none: records are not checked.
    void setCourtLayout(const CourtLayout *layout) { m_courtLayout = layout; }
    void setProgressTotal(int total) { m_progressTotal = total; }
    // The table-definition folder (BuildPath "TD") holding the court's tables.
    void setTableFolder(const QString &folder) { m_tableFolder = folder; }
    const QString &TableFolder() const { return m_tableFolder; }
    // The year's data folder (BuildPath "D"), where the suite keeps the LDO annexes.
    void setDataFolder(const QString &folder) { m_dataFolder = folder; }
    const QString &DataFolder() const { return m_dataFolder; }

    GenerationContext &context() { return m_context; }
    Connection &connection() { return m_connection; }
    bool CancelRequested() const { return m_cancel && m_cancel->load(); }

    // --- the operations generators use, in the order they use them ---

    // True when the file is wanted: it is then created empty and open.
    bool BeginFile(const QString &listCode);
    // Statements name their parameters. The run binds those of the context:
    // :entity, :year, :yearStart (1 January), :monthStart and :nextMonthStart
    // (the reference month, half open); `extra` adds others.
    // The file's main statement (the cursor NextRecord walks and EndFile
    // counts); `fields`, when given, are resolved as soon as it opens.
    Cursor &OpenMainQuery(const QString &statement, Fields &fields, const Bindings &extra = {});
    Cursor &OpenMainQuery(const QString &statement, const Bindings &extra = {});
    // Further statements: lookups and detail records.
    Cursor OpenQuery(const QString &statement, Fields &fields, const Bindings &extra = {});
    Cursor OpenQuery(const QString &statement, const Bindings &extra = {});
    // Moves the main cursor to its next row (the first on the first call);
    // false at the end.
    bool NextRecord();
    void WriteRecordLine(const Record &record);
    void WriteRecordLine(const QString &text);
    void LogProblem(const QString &fieldLabel, const QString &problem, const QString &resolution,
                    LogEntry::Severity severity = LogEntry::Severity::Error);
    // One entry per failed check, in the order given, all with the same
    // problem and resolution texts.
    struct Check {
        bool failed;
        QString fieldLabel;
    };
    void LogFailedChecks(std::initializer_list<Check> checks, const QString &problem, const QString &resolution);
    void EndFile();
    // A file the suite keeps no data for: when it is wanted, it is written without any line.
    void WriteEmptyFile(const QString &listCode);
    // A file this program cannot produce: when it is ticked, no file and no
    // list row, only a warning under its file code, so the run does not pass
    // for a whole delivery.
    void WarnNotProduced(const QString &listCode, const QString &fieldLabel, const QString &problem,
                         const QString &resolution);

    // A statement that changes data, in its own committed transaction. A
    // failure ends the run (it is never passed over in silence).
    qint64 ExecuteStatement(const QString &statement, const Bindings &extra = {});
    // Several changes that must land together: commit or nothing. Statements
    // sent through the two overloads below are recorded like the others.
    Transaction BeginChanges();
    qint64 ExecuteStatement(Transaction &changes, const QString &statement, const Bindings &extra = {});
    Cursor OpenQuery(Transaction &changes, const QString &statement, const Bindings &extra = {});

    // Sets the context's organ code from a CODAUDESP value and gives it.
    const QString &SetOrganCode(const Value &codaudesp);

    // The court's two-digit code of an entity type; "00" logs the problem
    // naming the entity.
    QString EntityTypeCode(qint64 tipo, const QString &entityName);

    // --- generation state ---
    QString FileCode;
    QString FileTitle;
    QString FileName;
    int LineNumber = 1;
    int FileErrorCount = 0;
    int FileWarningCount = 0;

    const QList<FileRow> &fileRows() const { return m_rows; }
    // Files written in the run while the zip option is on.
    const QStringList &producedFiles() const { return m_produced; }
    // Every file the run completed.
    const QStringList &writtenFiles() const { return m_written; }
    const QString &sqlText() const { return m_sql; }
    int overallStep() const { return m_overallStep; }

private:
    // The statement with the context's and the extra values bound, recorded as sent.
    PositionalStatement prepare(const QString &statement, const Bindings &extra);
    void recordStatement(const QString &statement, const Params &params);
    Transaction &readTransaction();
    void reportRecords(bool force);
    // Holds the record against the court's layout of the current file.
    void CheckAgainstLayout(const QString &text);

    Connection &m_connection;
    GenerationContext &m_context;
    ValidationLog &m_log;
    GenerationObserver *m_observer;
    GenerationObserver m_silent;
    QSet<QString> m_checked;
    bool m_zip = true;
    const std::atomic_bool *m_cancel = nullptr;
    int m_progressTotal = 0;
    int m_overallStep = 0;
    QString m_tableFolder;
    QString m_dataFolder;

    CsvFile m_file;
    const CourtLayout *m_courtLayout = nullptr;
    const FileLayout *m_layout = nullptr; // the current file's
    std::optional<Transaction> m_read;
    std::optional<Cursor> m_main;
    qint64 m_records = 0;
    int m_rowIndex = -1;
    QList<FileRow> m_rows;
    QStringList m_produced;
    QStringList m_written;
    bool m_folderMade = false;
    QString m_sql;
};

} // namespace sicom
