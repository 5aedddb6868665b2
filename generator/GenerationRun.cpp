/*
 * Holds the state of one delivery run: the per-file counters, the open output file, the main
 * cursor, one shared read transaction, the list rows and the collected statement text. A generator
 * calls BeginFile, which opens a file only if it is wanted. It then opens queries through prepare,
 * which binds the context's parameters and records each statement for the observer. It loops over
 * NextRecord, writes lines with WriteRecordLine (checked against the court layout when one is
 * set), logs problems with LogProblem and finishes with EndFile, which closes the file and fills
 * in its list row. Each successful BeginFile must be closed by EndFile, or the destructor discards
 * the file.
 */
#include "generator/GenerationRun.h"

#include "generator/CourtLayout.h"

#include "data/Helpers.h"
#include "generator/Package.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace sicom {

namespace {

// Renders a bound value for the statement log. Null shows as NULL, strings and dates are wrapped
// in single quotes, and any other value shows as its plain text.
QString ParameterText(const Value &value)
{
    if (value.isNull())
        return QStringLiteral("NULL");
    if (std::holds_alternative<QString>(value.storage()) || std::holds_alternative<QDate>(value.storage()))
        return u'\'' + value.text() + u'\'';
    return value.text();
}

QString FileSizeText(const QString &path)
{
    const QFileInfo info(path);
    // A file that does not exist reports 1.0 Kb rather than zero; 2048 bytes give 2.0 before
    // formatting.
    const double kb = info.exists() ? double(info.size()) / 1024.0 : 1.0;
    return FormatFixed(kb, 3) + QStringLiteral(" Kb");
}

} // namespace

// m_observer is never null: without an observer, calls go to the m_silent member.
GenerationRun::GenerationRun(Connection &connection, GenerationContext &context, ValidationLog &log,
                             GenerationObserver *observer)
    : m_connection(connection)
    , m_context(context)
    , m_log(log)
    , m_observer(observer ? observer : &m_silent)
{
}

GenerationRun::~GenerationRun()
{
    m_main.reset(); // cursors go before the transaction they read in
    // A file still open here was cut short by a failure: it never takes its name.
    m_file.discard();
}

// Returns false without opening anything when the run is cancelled, when the catalogue entry is
// NENHUM, or when the list code is unticked or vetoed; throws when the folder cannot be made or
// has vanished.
bool GenerationRun::BeginFile(const QString &listCode)
{
    if (CancelRequested())
        return false;
    // The folder is made once; one that vanishes later was removed during the
    // run, and a package of what is left would pass for a whole delivery.
    if (!m_folderMade) {
        if (!QDir().mkpath(m_context.OutputFolder))
            throw GenerationError(QStringLiteral("Não é possível criar o diretório: ") + m_context.OutputFolder);
        m_folderMade = true;
    } else if (!QFileInfo(m_context.OutputFolder).isDir()) {
        throw GenerationError(QStringLiteral("A pasta %1 foi removida durante a geração.").arg(m_context.OutputFolder));
    }

    const CatalogueFile file = CatalogueEntry(listCode);
    // Only this case tells the user anything; the unticked and vetoed cases below skip the file
    // silently.
    if (file.fileCode == QStringLiteral("NENHUM")) {
        m_observer->message({QStringLiteral("Arquivo não Listado. Nome: %1 (%1 - %2)").arg(file.fileCode, file.upperTitle()),
                             QStringLiteral("Atenção"), MessageIcon::Information});
        return false;
    }
    if (!m_checked.contains(listCode) || file.vetoed())
        return false;

    FileCode = file.fileCode;
    FileTitle = file.upperTitle();
    // With no court layout set, m_layout stays null and WriteRecordLine writes without checks.
    m_layout = m_courtLayout ? m_courtLayout->file(file.documentType(), FileCode) : nullptr;
    FileName = FileCode + QStringLiteral(".CSV");
    // LineNumber is the number of the next line to write, so after three lines it is 4 and EndFile
    // shows 3.
    LineNumber = 1;
    FileErrorCount = 0;
    FileWarningCount = 0;
    m_records = 0;
    // Drops the previous file's main cursor so its rowsFetched cannot count towards this file.
    m_main.reset();

    m_observer->overallProgress(++m_overallStep, m_progressTotal);
    FileRow row;
    row.listCode = listCode;
    row.fileName = FileName;
    row.fileType = FileTitle;
    row.picture = PictureFilling;
    m_rows.append(row);
    // EndFile and the observer find this file's row by this index.
    m_rowIndex = int(m_rows.size()) - 1;
    m_observer->fileBegun(m_rowIndex, row);
    m_observer->labelsChanged(QStringLiteral("Gerando o Arquivo \"%1\" ").arg(FileName),
                              QStringLiteral("Iniciando Registro... "));
    m_observer->recordProgress(0);

    // The file stays open until EndFile closes it; if the run fails first, the destructor discards
    // it.
    m_file.create(QDir(m_context.OutputFolder).filePath(FileName));
    return true;
}

void GenerationRun::recordStatement(const QString &statement, const Params &params)
{
    // Each statement is headed by the upper-cased file code, so the collected text can be split by
    // file.
    QString text = QStringLiteral(" \n-- ############ %1 ############\n \n").arg(UpperAscii(FileCode)) + statement;
    if (!params.isEmpty()) {
        QStringList shown;
        for (const Value &p : params)
            shown << ParameterText(p);
        text += QStringLiteral("\n-- parâmetros: ") + shown.join(QStringLiteral(", "));
    }
    text += u'\n';
    m_sql += text;
    m_observer->statementSent(text);
    // The observer gets both the annotated text and the raw statement with its parameters.
    m_observer->querySent(FileCode, statement, params);
    m_observer->labelsChanged(QStringLiteral("Gerando o Arquivo \"%1\" ").arg(FileName),
                              QStringLiteral("Gerando Registro ") + FileTitle);
}

PositionalStatement GenerationRun::prepare(const QString &statement, const Bindings &extra)
{
    Bindings bindings = {
        {QStringLiteral("entity"), m_context.EntityCode},
        {QStringLiteral("year"), m_context.ExerciseYear},
        {QStringLiteral("yearStart"), QDate(m_context.ExerciseYear, 1, 1)},
        {QStringLiteral("monthStart"), m_context.MonthStart},
        {QStringLiteral("nextMonthStart"), m_context.NextMonthStart},
    };
    // The caller's bindings are added after the context's five standard names.
    bindings.insert(extra);
    PositionalStatement bound = BindNamedParameters(statement, bindings);
    // Every prepared statement is recorded, including those only executed and never read.
    recordStatement(bound.sql, bound.params);
    return bound;
}

Cursor &GenerationRun::OpenMainQuery(const QString &statement, const Bindings &extra)
{
    const PositionalStatement bound = prepare(statement, extra);
    // The old main cursor is released before the new query opens; the record count restarts at
    // zero.
    m_main.reset();
    m_main.emplace(readTransaction().query(bound.sql, bound.params));
    m_records = 0;
    return *m_main;
}

Cursor &GenerationRun::OpenMainQuery(const QString &statement, Fields &fields, const Bindings &extra)
{
    Cursor &cursor = OpenMainQuery(statement, extra);
    // Resolves the field lookups against this cursor's columns, so fields must be used only with
    // the cursor they were resolved on.
    fields.resolve(cursor);
    return cursor;
}

Cursor GenerationRun::OpenQuery(const QString &statement, const Bindings &extra)
{
    const PositionalStatement bound = prepare(statement, extra);
    return readTransaction().query(bound.sql, bound.params);
}

Cursor GenerationRun::OpenQuery(const QString &statement, Fields &fields, const Bindings &extra)
{
    Cursor cursor = OpenQuery(statement, extra);
    fields.resolve(cursor);
    return cursor;
}

Transaction &GenerationRun::readTransaction()
{
    // One read-only, read-committed transaction serves every query of the run:
    // it sees what ExecuteStatement and BeginChanges commit.
    if (!m_read || !m_read->isActive())
        m_read.emplace(m_connection.begin(TransactionMode::ReadOnly));
    return *m_read;
}

bool GenerationRun::NextRecord()
{
    // With no main query, or once it is exhausted, a final progress report is forced so the window
    // shows the true total.
    if (!m_main || !m_main->next()) {
        reportRecords(true);
        return false;
    }
    ++m_records;
    reportRecords(false);
    return true;
}

void GenerationRun::reportRecords(bool force)
{
    // Every record would flood a window with signals on large files.
    if (force || (m_records & 63) == 0)
        m_observer->recordProgress(m_records);
}

void GenerationRun::WriteRecordLine(const Record &record)
{
    WriteRecordLine(record.text(m_context.FieldSeparator));
}

void GenerationRun::WriteRecordLine(const QString &text)
{
    // The check runs before the write, so in strict mode a bad record throws and never reaches the
    // file.
    if (m_layout)
        CheckAgainstLayout(text);
    // Only the separator's first character is passed to the writer.
    m_file.writeLine(text, m_context.FieldSeparator.at(0));
    ++LineNumber;
}

// A set SICOM_STRICT_LAYOUT decides by its integer value, and a non-numeric value reads as 0 and
// turns strict checks off; unset, checks are strict in debug builds and lenient in release builds.
bool StrictLayoutChecks()
{
    // Read when a fault is found, not per record: tests of the engine's own
    // stand-in records switch it off.
    if (qEnvironmentVariableIsSet("SICOM_STRICT_LAYOUT"))
        return qEnvironmentVariableIntValue("SICOM_STRICT_LAYOUT") != 0;
#ifndef NDEBUG
    return true;
#else
    return false;
#endif
}

void GenerationRun::CheckAgainstLayout(const QString &text)
{
    QStringList fields = text.split(m_context.FieldSeparator);
    for (QString &field : fields) {
        if (field.isEmpty())
            field = QStringLiteral(" "); // as the writer sends it
    }
    DeliveryFacts facts;
    facts.organCode = m_context.OrganCode;
    facts.year = m_context.ExerciseYear;
    // An empty or non-numeric reference month gives 0 here.
    facts.month = m_context.ReferenceMonth.toInt();
    const QList<FieldFault> faults = CheckRecordFields(*m_layout, fields, facts);
    for (const FieldFault &fault : faults) {
        // A record the court's layout does not take is a fault of this program, not of the user's data.
        if (StrictLayoutChecks())
            throw GenerationError(QStringLiteral("Registro fora do leiaute do TCE em %1, linha %2%3: %4.")
                                      .arg(FileName)
                                      .arg(LineNumber)
                                      .arg(fault.field > 0 ? QStringLiteral(", campo %1").arg(fault.field) : QString())
                                      .arg(fault.text));
        // In lenient mode each fault is logged against the record type in the first field, adding
        // the field number when it is positive.
        LogProblem(fault.field > 0 ? QStringLiteral("LEIAUTE DO REGISTRO %1, CAMPO %2").arg(fields.value(0)).arg(fault.field)
                                   : QStringLiteral("LEIAUTE DO REGISTRO %1").arg(fields.value(0)),
                   fault.text,
                   QStringLiteral("ERRO DO PROGRAMA GERADOR: INFORME O SUPORTE."));
    }
}

void GenerationRun::LogProblem(const QString &fieldLabel, const QString &problem, const QString &resolution,
                               LogEntry::Severity severity)
{
    LogEntry entry;
    entry.severity = severity;
    entry.fileCode = FileCode;
    entry.fieldLabel = fieldLabel;
    entry.line = LineNumber;
    entry.problem = problem;
    entry.resolution = resolution;
    const QDateTime now = QDateTime::currentDateTime();
    entry.date = now.date();
    // The time is cut to whole seconds.
    entry.time = QTime(now.time().hour(), now.time().minute(), now.time().second());
    m_log.add(entry);
    // These per-file counters decide the row's status in EndFile; BeginFile resets them for each
    // file.
    if (severity == LogEntry::Severity::Error)
        ++FileErrorCount;
    else
        ++FileWarningCount;
    // The counter label shown is the run's total error count, not the file's.
    m_observer->problemLogged(entry, ValidationLog::CounterLabel(m_log.RunErrorCount()));
}

void GenerationRun::LogFailedChecks(std::initializer_list<Check> checks, const QString &problem,
                                    const QString &resolution)
{
    // The same problem and resolution are logged once for each failed check, each with its own
    // field label.
    for (const Check &check : checks) {
        if (check.failed)
            LogProblem(check.fieldLabel, problem, resolution);
    }
}

void GenerationRun::EndFile()
{
    // Nothing to close when no file was begun or WarnNotProduced cleared the index.
    if (m_rowIndex < 0)
        return;
    // The fetched-row count must be read before the cursor is released on the next line.
    const qint64 rows = m_main ? m_main->rowsFetched() : 0;
    m_main.reset();
    const QString path = m_file.path();
    m_file.close();
    m_written << path;
    // Every closed file joins m_written; it joins m_produced only when m_zip is set.
    if (m_zip)
        m_produced << path;
    // When a delivery name is set, the file is recorded under it in the output folder.
    if (!m_context.Delivery.isEmpty())
        DeliveryRecord(m_context.OutputFolder).recordFile(FileName, m_context.Delivery);

    FileRow &row = m_rows[m_rowIndex];
    row.lines = QString::number(qMax(1, LineNumber - 1)); // an empty file shows 1
    row.date = FormatDate(QDate::currentDate());
    row.size = FileSizeText(path);
    // Errors outrank warnings: a file with both shows only its error count.
    if (FileErrorCount > 0) {
        row.status = QString::number(FileErrorCount) + QStringLiteral(" REGISTROS COM ERROS!");
        row.picture = PictureIncorrect;
    } else if (FileWarningCount > 0) {
        row.status = QString::number(FileWarningCount) + QStringLiteral(" REGISTROS COM ADVERTÊNCIA!");
        row.picture = PictureWarning;
    } else {
        row.status.clear();
        row.picture = PictureSuccess;
    }
    // A file whose lines come from detail statements alone (a month with
    // amendments but no new contract) is not "Nenhuma Informação".
    if (rows == 0 && LineNumber == 1)
        row.picture = PictureNoData;
    m_observer->fileEnded(m_rowIndex, row);
}

// Produces a file with no lines for a wanted list code, so its list row still appears.
void GenerationRun::WriteEmptyFile(const QString &listCode)
{
    if (BeginFile(listCode))
        EndFile();
}

// Logs a warning for a ticked file that is not written, with no list row and no file name.
void GenerationRun::WarnNotProduced(const QString &listCode, const QString &fieldLabel, const QString &problem,
                                    const QString &resolution)
{
    if (CancelRequested() || !m_checked.contains(listCode))
        return;
    const CatalogueFile file = CatalogueEntry(listCode);
    FileCode = file.fileCode;
    FileTitle = file.upperTitle();
    FileName.clear();
    LineNumber = 1;
    m_rowIndex = -1; // no list row: a later EndFile has nothing to close
    LogProblem(fieldLabel, problem, resolution, LogEntry::Severity::Warning);
}

// Runs outside the shared read transaction, directly on the connection.
qint64 GenerationRun::ExecuteStatement(const QString &statement, const Bindings &extra)
{
    const PositionalStatement bound = prepare(statement, extra);
    return m_connection.execute(bound.sql, bound.params);
}

// The caller owns this read-write transaction; once it commits, the shared read transaction's
// queries see its changes.
Transaction GenerationRun::BeginChanges()
{
    return m_connection.begin(TransactionMode::ReadWrite);
}

qint64 GenerationRun::ExecuteStatement(Transaction &changes, const QString &statement, const Bindings &extra)
{
    const PositionalStatement bound = prepare(statement, extra);
    return changes.execute(bound.sql, bound.params);
}

// Reads inside the caller's change transaction, so its uncommitted changes are visible to this
// query.
Cursor GenerationRun::OpenQuery(Transaction &changes, const QString &statement, const Bindings &extra)
{
    const PositionalStatement bound = prepare(statement, extra);
    return changes.query(bound.sql, bound.params);
}

QString OrganCodeOf(const Value &codaudesp)
{
    // Formats the integer with the pattern "00".
    return FormatPattern(codaudesp.toInt(), u"00");
}

const QString &GenerationRun::SetOrganCode(const Value &codaudesp)
{
    // Stored in the context so later layout checks use this organ code.
    m_context.OrganCode = OrganCodeOf(codaudesp);
    return m_context.OrganCode;
}

QString GenerationRun::EntityTypeCode(qint64 tipo, const QString &entityName)
{
    static const QHash<qint64, QString> codes = {
        {1, QStringLiteral("02")}, {2, QStringLiteral("01")}, {3, QStringLiteral("02")}, {4, QStringLiteral("04")},
        {5, QStringLiteral("03")}, {6, QStringLiteral("04")}, {7, QStringLiteral("08")}, {8, QStringLiteral("05")},
        {9, QStringLiteral("09")}, {10, QStringLiteral("07")},
    };
    // Any tipo without an entry gives "00", which is logged as a missing entity type and still
    // returned.
    const QString code = codes.value(tipo, QStringLiteral("00"));
    if (code == QStringLiteral("00"))
        LogProblem(QStringLiteral("TIPO DO ORGÃO"), QStringLiteral("NÃO INFORMADO."),
                   QStringLiteral("INFORMAR NO MÓDULO CONTAS - PARÂMETROS GERAIS - ENTIDADES CONTABEIS - ABA DADOS DA "
                                  "ENTIDADE. ENTIDADE:  ")
                       + entityName);
    return code;
}

} // namespace sicom
