#pragma once

#include "cli/Options.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace sicom::cli {

// "02" or "2" -> "02 - Fevereiro"; "" when not a month.
QString MonthItem(const QString &month);

// sicomgen generate [--ini PATH] [--tipo mensal|planejamento|inclusao] [--mes MM] [--municipio ITEM]
//                   [--entidade N] [--pasta DIR] [--lrf 1|2] [--sem-licitacao] [--sem-zip] [--arquivos 5.01,EMP,...]
int GenerateCommand(const Options &options, QTextStream &out, QTextStream &err);

} // namespace sicom::cli
