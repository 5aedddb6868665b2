// The monthly run measured against the bare reading of its data: every
// statement a generator sends is recorded with its parameters, then executed
// again and fully fetched with nothing else done.
#include "bench/Benchmark.h"

#include "data/Configuration.h"
#include "data/Database.h"
#include "generator/FileCatalogue.h"
#include "generator/GenerationDriver.h"
#include "generator/Generators.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

#if defined(Q_OS_WIN)
#include <windows.h>
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

namespace sicom {

namespace {

// SQL text and parameters are both kept so that the statement can be executed again exactly as the
// generator sent it.
struct SentStatement {
    QString sql;
    Params params;
};

// One file of one run: its time, its lines and the statements it sent.
struct FileRun {
    // The time in ns runs from fileBegun to fileEnded, and the lines are the count reported in the
    // file's row at its end.
    QString listCode;
    QString fileName;
    qint64 ns = 0;
    qint64 lines = 0;
    std::vector<SentStatement> sent;
};

// Listens to a run: times each file from its start to its end and keeps the
// statements it sends. It does nothing else, so it adds next to nothing to the run.
class StatementRecorder : public GenerationObserver {
public:
    // Each file start appends an entry and restarts the one timer, so every later statement is
    // charged to the most recently begun file.
    void fileBegun(int, const FileRow &row) override
    {
        files.push_back({row.listCode, row.fileName, 0, 0, {}});
        m_timer.start();
    }
    // An end with no begun file is ignored, and an end always updates the last entry, which is the
    // one fileBegun opened.
    void fileEnded(int, const FileRow &row) override
    {
        if (files.empty())
            return;
        files.back().ns = m_timer.nsecsElapsed();
        files.back().lines = row.lines.toLongLong();
    }
    // Statements sent before any file has begun are not kept.
    void querySent(const QString &, const QString &sql, const Params &params) override
    {
        if (!files.empty())
            files.back().sent.push_back({sql, params});
    }

    std::vector<FileRun> files;

private:
    QElapsedTimer m_timer;
};

// Statements that only read. The others change data or lock rows for a change
// (CTB renumbers the bank accounts first): they are not replayed, so the file's
// run time includes work its bare reading does not.
bool OnlyReads(const QString &sql)
{
    // simplified() trims and collapses whitespace and toUpper() removes case, so "\n  select ...
    // for update" becomes "SELECT ... FOR UPDATE" and is rejected. The leading space in " WITH
    // LOCK" keeps a query that opens with WITH from being rejected by its own first word.
    const QString text = sql.simplified().toUpper();
    const bool query = text.startsWith(QStringLiteral("SELECT")) || text.startsWith(QStringLiteral("WITH"));
    return query && !text.contains(QStringLiteral(" WITH LOCK")) && !text.contains(QStringLiteral(" FOR UPDATE"));
}

struct Replay {
    qint64 rows = 0;
    qint64 ns = 0;
    int skipped = 0;
    // One pair per sent statement, in the same order, so index i matches the file's sent list.
    std::vector<std::pair<qint64, qint64>> statements; // rows and ns of each statement; ns -1: not replayed
};

// The bare reading of one file: its statements executed in one read-only
// transaction, every row fetched and every column decoded into a Value (what a
// generator must at least do to use them), nothing else.
Replay ReplayFile(Connection &connection, const std::vector<SentStatement> &sent)
{
    Replay replay;
    QElapsedTimer timer;
    // The file's bare time covers the transaction's begin and commit as well as every replayed
    // statement.
    timer.start();
    Transaction transaction = connection.begin(TransactionMode::ReadOnly);
    for (const SentStatement &s : sent) {
        if (!OnlyReads(s.sql)) {
            ++replay.skipped;
            // A skipped statement still takes a slot, with ns -1, so indices keep matching the
            // sent list.
            replay.statements.push_back({0, -1});
            continue;
        }
        QElapsedTimer statementTimer;
        statementTimer.start();
        qint64 rows = 0;
        Cursor cursor = transaction.query(s.sql, s.params);
        const int columns = cursor.columnCount();
        while (cursor.next()) {
            for (int i = 0; i < columns; ++i) {
                // Every column is read so that decoding cost is counted, and the value is then
                // dropped.
                const Value value = cursor.value(i);
                Q_UNUSED(value);
            }
            ++rows;
        }
        replay.rows += rows;
        replay.statements.push_back({rows, statementTimer.nsecsElapsed()});
    }
    transaction.commit();
    replay.ns = timer.nsecsElapsed();
    return replay;
}

// Only files of the requested document type that have a generator are kept. An empty wanted list
// keeps them all. Otherwise a file is kept when its listCode matches exactly or its fileCode
// matches ignoring case.
QSet<QString> CheckedFiles(DocumentType type, const QStringList &wanted)
{
    QSet<QString> checked;
    for (const CatalogueFile &file : FileCatalogue()) {
        if (file.documentType() != type || !GeneratorFor(file.listCode))
            continue;
        if (wanted.isEmpty() || wanted.contains(file.listCode) || wanted.contains(file.fileCode, Qt::CaseInsensitive))
            checked << file.listCode;
    }
    return checked;
}

QString MonthItemOf(const QString &month)
{
    static const QStringList names = {
        QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),    QStringLiteral("Abril"),
        QStringLiteral("Maio"),    QStringLiteral("Junho"),     QStringLiteral("Julho"),    QStringLiteral("Agosto"),
        QStringLiteral("Setembro"), QStringLiteral("Outubro"),  QStringLiteral("Novembro"), QStringLiteral("Dezembro")};
    bool ok = false;
    const int m = month.toInt(&ok);
    if (!ok || m < 1 || m > 12)
        return QString();
    // "3" or "03" gives "03 - Março", while "13", "0" or "abc" give an empty string.
    return QStringLiteral("%1 - %2").arg(m, 2, 10, QLatin1Char('0')).arg(names[m - 1]);
}

qint64 CountCommitments(Connection &connection)
{
    // Counts the DESPES rows whose TPEM is one of four codes, and gives 0 when no row comes back.
    Cursor count = connection.query(QStringLiteral("SELECT COUNT(*) FROM DESPES WHERE TPEM IN ('OR', 'GL', 'ES', 'AD')"));
    return count.next() ? count[0].toInt() : 0;
}

// Finds a file's entry by listCode so that repetitions accumulate in one entry, appending it on
// first sight. The returned reference is only good until the next append to result.files.
FileBenchmark &FileEntry(BenchmarkResult &result, const FileRun &run)
{
    for (FileBenchmark &f : result.files) {
        if (f.listCode == run.listCode)
            return f;
    }
    FileBenchmark f;
    f.listCode = run.listCode;
    f.fileName = run.fileName;
    result.files.append(f);
    return result.files.last();
}

QString Ms(double ms)
{
    // The text has one decimal place, e.g. 12.345 gives "12.3".
    return QString::number(ms, 'f', 1);
}

QString RatioText(double run, double bare)
{
    // Below 0.05 ms the bare time is too small to divide by, so "-" is shown. Otherwise run 12.0
    // and bare 4.0 give "3.00".
    return bare > 0.05 ? QString::number(run / bare, 'f', 2) : QStringLiteral("-");
}

} // namespace

double MedianMs(const QList<qint64> &nanoseconds)
{
    // An empty list gives 0.
    if (nanoseconds.isEmpty())
        return 0;
    QList<qint64> sorted = nanoseconds;
    std::sort(sorted.begin(), sorted.end());
    const qsizetype n = sorted.size();
    // An odd count takes the middle value. An even count averages the two middle values, e.g.
    // {4e6, 1e6, 3e6, 2e6} sorts to 1e6..4e6 and gives (2e6+3e6)/2, which is 2.5 ms.
    const double middle = n % 2 ? double(sorted[n / 2]) : (double(sorted[n / 2 - 1]) + double(sorted[n / 2])) / 2;
    return middle / 1e6;
}

double FileBenchmark::runMs() const { return MedianMs(runNs); }
double FileBenchmark::bareMs() const { return MedianMs(bareNs); }
double BenchmarkResult::runMs() const { return MedianMs(runNs); }
double BenchmarkResult::bareMs() const { return MedianMs(bareNs); }
// Gives 0 when the bare median is 0.
double BenchmarkResult::ratio() const { return bareMs() > 0 ? runMs() / bareMs() : 0; }

// Sums the file times of each repetition, where a file lacking that repetition adds 0, and takes
// the median of the sums. Unlike runMs, this leaves out run time spent outside any file.
double BenchmarkResult::filesMs() const
{
    QList<qint64> totals;
    for (qsizetype rep = 0; rep < runNs.size(); ++rep) {
        qint64 total = 0;
        for (const FileBenchmark &f : files)
            total += rep < f.runNs.size() ? f.runNs[rep] : 0;
        totals << total;
    }
    return MedianMs(totals);
}

// Reports the process's peak memory in KB. Windows reports the peak working set in bytes, Linux
// reports ru_maxrss in KB, and macOS reports it in bytes. The result is 0 when the query fails.
qint64 PeakMemoryKb()
{
#if defined(Q_OS_WIN)
    PROCESS_MEMORY_COUNTERS counters;
    if (K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return qint64(counters.PeakWorkingSetSize / 1024);
    return 0;
#else
    struct rusage usage;
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return 0;
#if defined(Q_OS_MACOS)
    return qint64(usage.ru_maxrss / 1024); // bytes there
#else
    return qint64(usage.ru_maxrss);
#endif
#endif
}

// Loads the configuration, then on each repetition runs a full generation while recording its
// statements. After each run, every file's statements are replayed on the kept connection, and
// both times are appended per file and in total. Results accumulate across repetitions.
BenchmarkResult RunBenchmark(const BenchmarkRequest &request, const ProgressReport &progress)
{
    BenchmarkResult result;
    const SuiteConfiguration configuration(request.iniPath);
    // With no configuration file, only the failure text is filled in.
    if (!configuration.exists()) {
        result.failure = QStringLiteral("Arquivo de configuração não encontrado: ") + configuration.iniPath();
        return result;
    }
    QTemporaryDir temporary;
    // The temporary folder is removed when this function returns, so output written there does not
    // survive. Give outputFolder to keep it.
    const QString folder = request.outputFolder.isEmpty() ? temporary.path() : request.outputFolder;
    QDir().mkpath(folder);

    GenerationRequest generation;
    generation.documentType = request.documentType;
    generation.municipalityItem = request.municipalityItem;
    generation.monthItem = MonthItemOf(request.month);
    generation.folder = folder;
    generation.entityText = request.entity;
    generation.lrfOption = 0;
    generation.zip = false;
    generation.checkedFiles = CheckedFiles(request.documentType, request.files);

    // A connection held open for the whole benchmark: the database stays open
    // between runs, so the run and the bare reading share the engine's page
    // cache instead of one of them always starting cold. It also does the bare reading.
    Connection keeper(configuration.PrepareConnection().settings);
    keeper.open();
    result.commitmentsOfYear = CountCommitments(keeper);
    result.startKb = PeakMemoryKb();

    // Fewer than one repetition is treated as one. A new driver is made on every repetition.
    for (int rep = 1; rep <= std::max(1, request.repetitions); ++rep) {
        GenerationDriver driver(configuration);
        StatementRecorder recorder;
        QElapsedTimer timer;
        timer.start();
        const RunOutcome outcome = driver.RunGeneration(generation, &recorder);
        const qint64 runNs = timer.nsecsElapsed();
        // A refused or failed run stops the benchmark at once. The repetitions already measured
        // stay in the result, and the failure text is the refusal's message when there is one,
        // otherwise outcome.failure.
        if (outcome.state != RunOutcome::State::Completed) {
            result.failure = outcome.state == RunOutcome::State::Refused && outcome.refusal
                                 ? outcome.refusal->message.text
                                 : outcome.failure;
            return result;
        }
        qint64 bareNs = 0;
        for (const FileRun &run : recorder.files) {
            const Replay replay = ReplayFile(keeper, run.sent);
            FileBenchmark &f = FileEntry(result, run);
            f.runNs << run.ns;
            f.bareNs << replay.ns;
            // Rows, lines and statement counts are overwritten on each repetition, so they hold
            // the last repetition's values, while the time lists grow.
            f.rowsRead = replay.rows;
            f.lines = run.lines;
            f.statements = int(run.sent.size());
            f.notReplayed = replay.skipped;
            // Slots are created on first sight and then reused by position, so statement i of a
            // later repetition updates slot i. Only replayed statements add a bare time.
            for (size_t i = 0; i < run.sent.size(); ++i) {
                if (f.statementsRead.size() <= qsizetype(i))
                    f.statementsRead.append({run.sent[i].sql, 0, {}});
                StatementBenchmark &statement = f.statementsRead[qsizetype(i)];
                statement.rows = replay.statements[i].first;
                if (replay.statements[i].second >= 0)
                    statement.bareNs << replay.statements[i].second;
            }
            bareNs += replay.ns;
        }
        result.runNs << runNs;
        result.bareNs << bareNs;
        if (progress)
            progress(QStringLiteral("repetição %1/%2: geração %3 ms, leitura %4 ms")
                         .arg(rep)
                         .arg(std::max(1, request.repetitions))
                         .arg(Ms(runNs / 1e6), Ms(bareNs / 1e6)));
    }
    // Compared with startKb, which is read before the first run, this shows the growth over all
    // repetitions.
    result.peakKb = PeakMemoryKb();
    return result;
}

// Produces a header line, one line per file with optional per-statement lines, and a TOTAL line.
// Numbers are right-aligned to fixed widths and names are left-padded to 12 characters.
QStringList BenchmarkReport(const BenchmarkResult &result, const BenchmarkRequest &request)
{
    QStringList lines;
    lines << QStringLiteral("# entidade %1, mês %2, %3 repetição(ões), %4 empenhos no ano; tempos em ms (medianas)")
                 .arg(request.entity, request.month)
                 .arg(result.runNs.size())
                 .arg(result.commitmentsOfYear);
    qint64 rows = 0;
    qint64 written = 0;
    int statements = 0;
    for (const FileBenchmark &f : result.files) {
        rows += f.rowsRead;
        written += f.lines;
        statements += f.statements;
        QString line = QStringLiteral("%1 rows_read=%2 lines=%3 statements=%4 run_ms=%5 bare_ms=%6 ratio=%7")
                           .arg(f.fileName.leftJustified(12))
                           .arg(f.rowsRead, 9)
                           .arg(f.lines, 9)
                           .arg(f.statements, 6)
                           .arg(Ms(f.runMs()), 9)
                           .arg(Ms(f.bareMs()), 9)
                           .arg(RatioText(f.runMs(), f.bareMs()), 6);
        if (f.notReplayed > 0)
            line += QStringLiteral(" not_replayed=%1").arg(f.notReplayed);
        lines << line;
        if (!request.perStatement)
            continue;
        for (const StatementBenchmark &statement : f.statementsRead) {
            const QString bare = statement.bareNs.isEmpty() ? QStringLiteral("-") : Ms(MedianMs(statement.bareNs));
            lines << QStringLiteral("    rows_read=%1 bare_ms=%2  %3")
                         .arg(statement.rows, 9)
                         .arg(bare, 9)
                         .arg(statement.sql.simplified().left(90));
        }
    }
    // Memory is printed in MB with one decimal, e.g. a peakKb of 204800 gives "200.0".
    lines << QStringLiteral("%1 rows_read=%2 lines=%3 statements=%4 run_ms=%5 bare_ms=%6 ratio=%7 files_ms=%8 "
                            "peak_mb=%9 start_mb=%10")
                 .arg(QStringLiteral("TOTAL").leftJustified(12))
                 .arg(rows, 9)
                 .arg(written, 9)
                 .arg(statements, 6)
                 .arg(Ms(result.runMs()), 9)
                 .arg(Ms(result.bareMs()), 9)
                 .arg(RatioText(result.runMs(), result.bareMs()), 6)
                 .arg(Ms(result.filesMs()))
                 .arg(QString::number(double(result.peakKb) / 1024.0, 'f', 1))
                 .arg(QString::number(double(result.startKb) / 1024.0, 'f', 1));
    return lines;
}

} // namespace sicom
