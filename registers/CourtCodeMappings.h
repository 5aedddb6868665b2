#pragma once

#include "data/Configuration.h"
#include "data/DataTable.h"
#include "registers/GridRecords.h"

#include <QString>

#include <optional>

namespace sicom {

// The court's revenue table and expense-element table in the court-tables folder.
inline constexpr char kRevenueTableFile[] = "MG_Receita.xml";
inline constexpr char kElementTableFile[] = "MG_catec.xml";

// The budget revenues (RECDIS rows with EXTRA 'N', by CODRE) with their court
// revenue code COD_TCE and the description of their host code.
GridDefinition RevenueCodeMapping();
// The expense classifications (TABCATEC) some budget line uses, with their
// court element code COD_TCE.
GridDefinition ExpenseElementMapping();

// A court table file of the folder, found whatever the case of its name, its
// rows ordered by `orderColumn`. Raises DataTableError naming the file when it
// is missing or unreadable, or lacks one of CODIGO, DESCRICAO and TIPO.
DataTable LoadCourtCodeTable(const QString &folder, const QString &fileName);

// The code stored for a court code: the court code without its dots.
QString StoredCourtCode(const QString &courtCode);

// TIPO "Sintética" marks a summary account or classification.
bool IsSummary(const QString &type);

// Why a court revenue row cannot be transferred (a summary account), or nothing.
std::optional<UserMessage> RevenueTransferProblem(const QString &type);

// The search of a court code table: the rows whose column begins with the
// text typed (taken literally, never as an expression); every row when the
// text is blank. A choice the table has no column for searches DESCRICAO
// ("ESPECIFICACAO") or CODIGO (any other, such as "ELEMENTO").
QVector<int> SearchCourtTable(const DataTable &table, const QString &choice, const QString &text);

// What a confirmation of the mapping windows shows.
UserMessage MappingSaved();        // "Salvo com sucesso!"
UserMessage MappingSaveFailed();   // "Erro ao Gravar o Registro!"

} // namespace sicom
