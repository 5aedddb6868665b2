#pragma once

#include "generator/GenerationRun.h"

#include <QString>

namespace sicom {

class GenerationRun;

// Pieces the planning and programme-inclusion files share.

// The chosen entity's row, read by both identification files.
inline const QString kChosenEntity = QStringLiteral("SELECT * FROM TABEMPRESA WHERE EMPRESA = :entity");
struct ChosenEntityFields : Fields {
    Field name{this, "NOME"};
    Field type{this, "TIPO"};
    Field organ{this, "CODAUDESP"};
};

// The four years of the multi-year plan (PPA) a financial year belongs to: a
// plan starts two years after a leap year.
struct PpaPeriod {
    int firstYear = 0;
    int lastYear = 0;
};
PpaPeriod PpaPeriodOf(int exerciseYear);

// A file that ended without any record gets a warning saying so: an empty
// planning file is most often a year or a database without planning data.
void WarnWhenNoRecord(GenerationRun &run, const QString &fieldLabel, const QString &resolution);

// The actions-and-goals record (21 fields: organ, unit, function, programme,
// action, goals and resources of the four years) of the PPA actions, with its
// checks. `actionFilter` is a condition on PPA_ACOES (alias pa), or empty for
// every action. Writes into the file already begun.
void WriteActionsAndGoals(GenerationRun &run, const QString &actionFilter = QString());

} // namespace sicom
