#pragma once

#include "data/Configuration.h"
#include "generator/ValidationLog.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QString>

#include <optional>

class QPagedPaintDevice;

namespace sicom {

class Connection;

// Who the printed log belongs to: the suite's client row.
struct LogReportHeader {
    QString clientName; // CLNT1
    QString address;    // ENDERE
    QString cnpj;       // CGC
    QImage logo;        // LOGO; null when absent or not a picture
};

// The first CADCLI row (empty texts and no logo when the table has none).
LogReportHeader ReadReportHeader(Connection &connection);

// The logo blob as a picture. Accepts the plain image formats Qt reads and
// tolerates a short prefix before the image's own signature, which some
// Windows programs store in front of the picture. Null when not a picture.
QImage DecodeLogo(const QByteArray &bytes);

// A4 portrait with margins of 6.35 mm. RenderLogReport sets it on the
// device; a print preview should set it on its printer before it opens.
QPageLayout LogReportPageLayout();

// Paints the validation log on any paged device (a PDF writer, a printer or a
// print preview): A4 portrait, margins of 6.35 mm. Entries are listed in the
// order given, grouped by file code; each page carries the client header, the
// page number, the generation date and time of the page's first entry, and a
// footer with the printing date and time. An empty log gives one page without
// detail lines. Returns the number of pages (0 when the device cannot be
// painted on).
int RenderLogReport(QPagedPaintDevice &device, const LogReportHeader &header, const QList<LogEntry> &entries,
                    const QDateTime &printedAt);

// The saved log of the configured year (LOG_ERROS.XML in the data folder), or
// the problem to show instead: "Arquivo de Log não Econtrado!" when there is
// no such file, a message naming the file when it cannot be read.
struct SavedLog {
    std::optional<UserMessage> problem;
    QList<LogEntry> entries;
    QString path;
};
SavedLog LoadSavedLog(const SuiteConfiguration &configuration);

// The message for printing without a saved log.
UserMessage MissingLogMessage();

// Reads the saved log and the client header from the year's database and
// writes the report as a PDF file. Returns the problem to show, if any (no
// saved log, an unreadable log, no database, a PDF that cannot be written).
std::optional<UserMessage> WriteSavedLogPdf(const SuiteConfiguration &configuration, const QString &pdfPath,
                                            const QDateTime &printedAt = QDateTime::currentDateTime());

} // namespace sicom
