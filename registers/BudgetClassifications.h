#pragma once

#include "data/Configuration.h"
#include "registers/GridRecords.h"

#include <QString>

#include <optional>

namespace sicom {

// The budget units (TABUNIDADE rows whose PODER has no 9) with the fund
// identifier CODAUDESP.
GridDefinition BudgetUnits();
// Every resource source (FONCODIGO) with its court code FONCODIGOTCE.
GridDefinition ResourceSources();
// The extra-budgetary fiches of RECDIS ('RECEITA') and DESDIS ('DESPESA'),
// except those whose balance account begins with 3211 or 3237, by FICHA and
// TIPO, with their seven court columns. An edit goes to the fiche's own table,
// found by its key FICHA.
GridDefinition ExtraBudgetaryAccounts();

// The identifiers a budget unit may take and the keys the grid accepts.
inline constexpr char kFundIdentifierKeys[] = "012349";
// "Selecione o nº correspondente da lista acima." for an identifier left
// outside 0-4 and 9 (the value stays); nothing for an empty or listed one.
std::optional<UserMessage> FundIdentifierProblem(const QString &typed);

// The check of a court source code as it is set: the message, and whether
// the code is cleared (always, when there is a message). Three characters or
// none are accepted, whatever the first digit.
std::optional<UserMessage> SourceCodeProblem(const QString &typed);

// "Alteração Salva Com Sucesso!": what the three windows show once saved.
UserMessage ClassificationsSaved();

} // namespace sicom
