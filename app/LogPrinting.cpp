/*
 * Loads the last saved validation log and previews it for printing. A load exception or a problem
 * reported with the log stops with a message. A failure to read the header only drops the client's
 * header.
 */
#include "app/LogPrinting.h"

#include "app/DataModule.h"
#include "app/Messages.h"
#include "generator/report/LogReport.h"

#include <QDateTime>
#include <QPrinter>

namespace sicom {

void PrintSavedLog(QWidget *parent, DataModule &dm)
{
    SavedLog saved;
    try {
        saved = LoadSavedLog(dm.configuration());
    } catch (const std::exception &e) {
        ShowFailure(parent, e);
        return;
    }
    if (saved.problem) {
        Messages::current().show(parent, *saved.problem);
        return;
    }
    // Without the database the report still prints, without the client's header.
    LogReportHeader header;
    try {
        header = ReadReportHeader(dm.Conexao());
    } catch (const std::exception &) {
    }
    // The time is read once, before the preview, so every render the preview asks for carries the
    // same stamp.
    const QDateTime printedAt = QDateTime::currentDateTime();
    Messages::current().preview(parent, QStringLiteral("Log de Erros"), [&](QPrinter &printer) {
        RenderLogReport(printer, header, saved.entries, printedAt);
    });
}

} // namespace sicom
