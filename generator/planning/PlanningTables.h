#pragma once

#include "data/DataTable.h"

#include <QString>

#include <optional>

namespace sicom {

class GenerationRun;

// A table file the planning files read besides the database: the court's
// revenue table or an annex the suite's PPA module writes.
struct TableFileSource {
    QString folder;
    QString fileName;   // as the suite spells it; found whatever its letter case
    QString fieldLabel; // the log entry's field when the file cannot be read
    QString resolution; // where the user supplies the file
};

// The file's rows, or none after an error entry naming the file: missing,
// unreadable or not a data packet. The caller then writes its file empty and
// the run goes on.
std::optional<DataTable> LoadTableFile(GenerationRun &run, const TableFileSource &source);

} // namespace sicom
