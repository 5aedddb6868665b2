#pragma once

#include "bench/LargeMunicipality.h"
#include "generator/FileCatalogue.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace sicom {

// One benchmark: a delivery (the monthly one of one entity and month, or the
// planning one) several times, each time followed by the bare reading of what it read.
struct BenchmarkRequest {
    QString iniPath;
    DocumentType documentType = DocumentType::Monthly;
    QString entity = QStringLiteral("1");
    QString month = QStringLiteral("06");   // "01".."12"
    int repetitions = 3;
    QString municipalityItem = QStringLiteral("1338 - ABADIA DOS DOURADOS");
    QString outputFolder;                   // empty: a temporary folder, removed afterwards
    QStringList files;                      // list or file codes ("5.20", "EMP"); empty: every file of the delivery with a generator
    bool perStatement = false;              // the report also times each statement of a file
};

// One statement of a file: its text and its bare reading, per repetition.
struct StatementBenchmark {
    QString sql;
    qint64 rows = 0;
    QList<qint64> bareNs;   // empty for a statement that is not replayed
};

// The figures of one file, per repetition.
struct FileBenchmark {
    QString listCode;
    QString fileName;
    qint64 rowsRead = 0;    // rows the file's statements give when fully fetched
    qint64 lines = 0;       // lines written (the file list's count)
    int statements = 0;     // statements the generator sent (querySent)
    int notReplayed = 0;    // of which statements that change data or lock rows: the bare reading skips them
    QList<qint64> runNs;    // fileBegun to fileEnded
    QList<qint64> bareNs;   // the same statements executed and fully fetched, nothing else
    QList<StatementBenchmark> statementsRead; // in the order sent

    double runMs() const;   // medians
    double bareMs() const;
};

struct BenchmarkResult {
    QList<FileBenchmark> files;
    QList<qint64> runNs;    // the whole run (the driver's RunGeneration), per repetition
    QList<qint64> bareNs;   // the whole bare reading, per repetition
    qint64 peakKb = 0;      // the process's peak resident memory at the end
    qint64 startKb = 0;     // the same before the first run (program, client library, attachment)
    qint64 commitmentsOfYear = 0; // budget commitments in the database, to name its scale
    QString failure;        // a run that did not complete, with the driver's text

    bool completed() const { return failure.isEmpty(); }
    double runMs() const;
    double filesMs() const; // the files' times added up (median over repetitions)
    double bareMs() const;
    double ratio() const;   // whole run / bare reading
};

// Runs the benchmark. Progress lines (one per repetition) go to `progress`.
BenchmarkResult RunBenchmark(const BenchmarkRequest &request, const ProgressReport &progress = {});

// One line per file and a summary line, "name=value" fields in fixed columns:
// easy to read and to compare between runs.
QStringList BenchmarkReport(const BenchmarkResult &result, const BenchmarkRequest &request);

// The process's peak resident memory in KB (getrusage on Unix, the peak working
// set on Windows); 0 where unknown.
qint64 PeakMemoryKb();

// Median of the values, in milliseconds (nanoseconds in).
double MedianMs(const QList<qint64> &nanoseconds);

} // namespace sicom
