#pragma once

#include <QDate>
#include <QString>

namespace sicom {

// The values the driver fixes for one run and every generator reads. They keep
// their values after the run, until the next one.
struct GenerationContext {
    qint64 EntityCode = 0;
    int ExerciseYear = 0;
    QString MunicipalityCode;  // "0" + the first four characters of the municipality item: "01338"
    QString ReferenceMonth;    // "01".."12"
    QString MonthFirstDay;     // "01/02/2026"
    QString MonthLastDay;      // "28/02/2026"
    // The reference month as a half-open range of dates, [MonthStart, NextMonthStart):
    // statements compare dates with ">= :monthStart AND < :nextMonthStart", which
    // keeps the last day's rows when a column carries a time and lets an index serve.
    QDate MonthStart;
    QDate NextMonthStart;
    QString GenerationDate;    // "DDMMYYYY"
    QString FieldSeparator = QStringLiteral(";");
    QString OutputFolder;      // ends with the folder separator
    QString PackageName;       // set after the generators
    // The delivery the run writes ("AM_01338_04_02_2026 1": package and entity):
    // the output folder records it against each file the run completes.
    QString Delivery;
    QString EntityCnpj;        // digits only
    bool FirstEntityIsPrefeitura = false;
    bool LrfOptionApplies = true;
    int LrfOption = 0;         // 1 "Semestral", 2 "Não Semestral"; 0 before any run that set it
    // The LRF option chosen for this run (1 or 2, "1 - Semestral" when none was
    // given): the planning identification writes it, never a value an earlier
    // run for another entity left in LrfOption.
    int LrfChoice = 1;
    bool SkipProcurementNumber = false; // "Não Exportar Nº de Licitação nos Empenhos"
    QString OrganCode;         // set by each generator from its own rows ("00" of CODAUDESP)
};

} // namespace sicom
