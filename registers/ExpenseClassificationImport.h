#pragma once

#include "data/Database.h"
#include "data/DataTable.h"
#include "data/ErrorTranslation.h"
#include "registers/PendingChanges.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace sicom {

// The court's expense-classification tables, read from the court-tables
// folder whatever the case of their names.
struct CourtClassificationTables {
    DataTable classifications;   // MG_Catec.xml: CODIGO, DESCRICAO, TIPO, by CODIGO
    DataTable categories;        // MG_TabCategoria.xml: CATEGORIA, NOME
    DataTable groups;            // MG_TabGrupo.xml: GRUPO, NOME
    DataTable elements;          // MG_TabElemento.xml: ELEMENTO, NOME
    DataTable modalities;        // MG_TabModalidade.xml: MODALIDADE, NOME
};

// Raises DataTableError naming the file when one of the five is missing,
// unreadable, malformed or lacks a column the import reads.
CourtClassificationTables LoadCourtClassificationTables(const QString &folder);

// The court code C.G.MM.EE.DD of a classification row of TABCATEC, built from
// its five key columns (what CATEC holds when the suite fills it).
QString ClassificationCode(const QString &category, const QString &group, const QString &modality,
                           const QString &element, const QString &breakdown);

// The codes (C.G.MM.EE.DD) of every TABCATEC row: the grid draws these in red.
QSet<QString> ExistingClassificationCodes(Connection &connection);

// What an import will send and what it noticed.
struct ClassificationImportPlan {
    PendingChanges changes;       // TABCATEGORIA, TABGRUPO, TABELEMENTO, TABMODALIDADE, then TABCATEC
    QStringList notes;            // codes skipped, descriptions cut
    int categoriesAdded = 0, groupsAdded = 0, elementsAdded = 0, modalitiesAdded = 0;
    int classificationsAdded = 0, classificationsUpdated = 0;
};

// Compares the court's tables with the host tables as they are now. A
// classification is found by its five key columns: an existing row gets the
// court description and code only where they differ, a missing one is added;
// a category, group, element or modality the host lacks is added when the
// court's small table has it. So a second import finds nothing to send.
// Court codes not in the form C.G.MM.EE.DD are skipped with a note; texts
// longer than their column are cut to it with a note. `progress` is called
// once per court classification.
ClassificationImportPlan PlanClassificationImport(Connection &connection, const CourtClassificationTables &court,
                                                  const std::function<void(int done)> &progress = {});

struct ClassificationImportOutcome {
    ClassificationImportPlan plan;
    SaveOutcome save;
};

// Loads the court tables, plans the import and sends it in one transaction:
// all of it or, when the database refuses a row, none of it. Raises
// DataTableError (naming the file) before anything is sent when a court table
// cannot be read.
ClassificationImportOutcome ImportClassifications(Connection &connection, const QString &folder,
                                                  const MaintenanceLockCheck &lockCheck,
                                                  const std::function<void(int done)> &progress = {});

} // namespace sicom
