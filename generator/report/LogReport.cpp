/*
 * Turns the saved validation log into a paged PDF report. LoadSavedLog reads the log and refuses
 * one left by an unfinished run; WriteSavedLogPdf adds the client header read from CADCLI and
 * renders through RenderLogReport into a QSaveFile. LogReportRenderer works in two passes: its
 * constructor lays out the page header, turns the entries into groups of details built from
 * slices, each a height plus a paint closure, and gives every slice a page and a top, while render
 * only paints. The renderer owns every WrappedText in m_texts and the closures hold references to
 * them, so slices and pages live no longer than it.
 */
#include "generator/report/LogReport.h"

#include "data/DataTable.h"
#include "data/Database.h"
#include "data/Helpers.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextLayout>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace sicom {

namespace {

// Painted centred in every page header and also set as the PDF's title in WriteSavedLogPdf.
const QString kTitle = QStringLiteral("ARQUIVO DE LOG DA GERAÇÃO DOS ARQUIVOS");
// Painted bold at the left of every footer and also set as the PDF's creator.
const QString kFooterText = QStringLiteral("Borvanel SC Ltda - Software ");

// Sizes in millimetres; the renderer converts them to the device's units.
constexpr qreal kLogoWidth = 24;
// Height of the logo box; when a logo is shown, the header's client block is at least this tall
// before the title.
constexpr qreal kLogoHeight = 18;
// Box at the header's top right for the page number; the client texts wrap short of it.
constexpr qreal kPageNumberWidth = 32;
constexpr qreal kDetailLabelWidth = 27;
// Equal to the label width of the problem and resolution texts, so the line number starts in the
// same column as those texts.
constexpr qreal kLineValueColumn = kDetailLabelWidth; // under the texts' column
// The Campo label starts here and its value at kFieldValueColumn, which leaves the label a 13 mm
// column.
constexpr qreal kFieldLabelColumn = 50;
constexpr qreal kFieldValueColumn = 63;

// The families are tried in order and the first installed one is used; the style hint covers a
// system that has none of them.
QFont ReportFont(qreal pointSize, bool bold = false)
{
    QFont font;
    // DejaVu Sans on Linux, Arial on Windows: both carry every Portuguese accent.
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

// Saved texts are fixed-width fields (trailing spaces) and may hold line
// breaks, which a text layout only honours as line separators.
QString DisplayText(const QString &text)
{
    // Only trailing whitespace is dropped; leading spaces stay.
    QString shown = text;
    while (!shown.isEmpty() && shown.back().isSpace())
        shown.chop(1);
    // CRLF is replaced first so that it becomes one separator rather than two.
    shown.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    shown.replace(u'\n', QChar::LineSeparator);
    shown.replace(u'\r', QChar::LineSeparator);
    return shown;
}

// The time is added only when it is valid, and the separating space only when FormatDate gave some
// text; with an empty date text the time stands alone.
QString DateTimeText(const QDate &date, const QTime &time)
{
    QString text = FormatDate(date);
    if (time.isValid())
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + time.toString(QStringLiteral("hh:mm:ss"));
    return text;
}

// A text wrapped to a width, measured for the device it will be painted on.
// Long words are broken anywhere rather than cut, so nothing is lost.
class WrappedText {
public:
    // Lays out all lines at once, each at the given width and stacked from y 0, so height() is the
    // sum of their heights and later drawing needs no relayout.
    WrappedText(const QString &text, const QFont &font, qreal width, QPaintDevice *device,
                Qt::Alignment alignment = Qt::AlignLeft)
        : m_layout(std::make_unique<QTextLayout>(DisplayText(text), font, device))
    {
        QTextOption option(alignment);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_layout->setTextOption(option);
        m_layout->beginLayout();
        qreal y = 0;
        for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        m_layout->endLayout();
        m_height = y;
    }

    int lineCount() const { return m_layout->lineCount(); }
    qreal lineHeight(int index) const { return m_layout->lineAt(index).height(); }
    qreal height() const { return m_height; }

    void draw(QPainter &painter, QPointF topLeft) const { drawLines(painter, topLeft, 0, lineCount()); }
    // Lines [first, first + count) with the first one's top at topLeft.y().
    void drawLines(QPainter &painter, QPointF topLeft, int first, int count) const
    {
        if (first >= lineCount())
            return;
        // Shifts the origin up by the first line's y so that line lands at topLeft. For example,
        // with 10-unit lines and first 2, the origin is topLeft.y - 20. Lines past the end are
        // skipped.
        const QPointF origin = topLeft - QPointF(0, m_layout->lineAt(first).y());
        for (int i = first; i < first + count && i < lineCount(); ++i)
            m_layout->lineAt(i).draw(&painter, origin);
    }

private:
    std::unique_ptr<QTextLayout> m_layout;
    qreal m_height = 0;
};

// The smallest piece of the page body that is placed as a whole: a group
// header, the first row of a detail, one line of a problem or resolution
// text, a separating line. Pages break between slices only.
struct Slice {
    // In device units, after mm() conversion.
    qreal height = 0;
    // -1 marks a slice tied to no entry; such a slice never sets a page's date.
    int entry = -1; // the log entry it shows, for the page header's date
    // Called with the absolute y of the slice's top on the page, with the body offset already
    // added.
    std::function<void(QPainter &painter, qreal top)> paint;
};

// One log entry: kept on one page when it fits on a page.
struct Detail {
    QList<Slice> slices;
    // Pagination moves a detail whole to a new page only when this sum fits on a continuation
    // page.
    qreal height() const
    {
        qreal total = 0;
        for (const Slice &slice : slices)
            total += slice.height;
        return total;
    }
};

// Consecutive entries of one file code.
struct Group {
    // Its entry is the index of the group's first entry.
    Slice header;
    Slice repeatedHeader; // at the top of a page the group continues on
    std::vector<Detail> details;
    // The repeated header is not counted; its height is paid only on continuation pages.
    qreal height() const
    {
        qreal total = header.height;
        for (const Detail &detail : details)
            total += detail.height();
        return total;
    }
};

// top is relative to the body's top, and slice points into m_groups.
struct Placement {
    qreal top = 0;
    const Slice *slice = nullptr;
};

struct Page {
    QList<Placement> items;
    // Index of the first placed slice that shows an entry, or -1 while none does; that entry's
    // date and time head the page.
    int firstEntry = -1;
};

// Holds references to the device, the header and the entries, so these must outlive it; the
// constructor does all layout and pagination.
class LogReportRenderer {
public:
    LogReportRenderer(QPagedPaintDevice &device, const LogReportHeader &header, const QList<LogEntry> &entries,
                      const QDateTime &printedAt)
        : m_device(device), m_header(header), m_entries(entries), m_printedAt(printedAt),
          m_dotsPerMm(device.logicalDpiY() / 25.4), m_width(device.width()), m_pageHeight(device.height())
    {
        // The page header is laid out first because its height fixes where the body starts and how
        // tall it is.
        layOutPageHeader();
        m_footerHeight = mm(8);
        m_bodyTop = m_headerHeight;
        // The body keeps at least 20 mm even when the header and footer would fill the page.
        m_bodyHeight = qMax(mm(20), m_pageHeight - m_headerHeight - m_footerHeight);
        buildGroups();
        paginate();
    }

    // Returns the number of pages painted, or 0 when the painter cannot begin on the device. A new
    // page is requested only between pages. An empty entry list still gives one page with header
    // and footer.
    int render()
    {
        QPainter painter;
        if (!painter.begin(&m_device))
            return 0;
        for (qsizetype i = 0; i < m_pages.size(); ++i) {
            if (i > 0)
                m_device.newPage();
            paintPage(painter, int(i));
        }
        painter.end();
        return int(m_pages.size());
    }

private:
    qreal mm(qreal millimetres) const { return millimetres * m_dotsPerMm; }

    const WrappedText &wrap(const QString &text, const QFont &font, qreal width,
                            Qt::Alignment alignment = Qt::AlignLeft)
    {
        // The renderer owns each layout, and unique_ptr keeps its address fixed as the vector
        // grows, so the returned reference and the closures holding it stay valid. Widths below 5
        // mm are raised to 5 mm.
        m_texts.push_back(std::make_unique<WrappedText>(text, font, qMax(width, mm(5)), &m_device, alignment));
        return *m_texts.back();
    }

    qreal lineSpacing(const QFont &font) const { return QFontMetricsF(font, &m_device).lineSpacing(); }

    // ---- page header and footer -------------------------------------------

    void layOutPageHeader()
    {
        const bool hasLogo = !m_header.logo.isNull();
        // Texts start 3 mm right of the logo box, or at the left edge when there is no logo.
        m_headerTextLeft = hasLogo ? mm(kLogoWidth + 3) : 0;
        const qreal textWidth = m_width - m_headerTextLeft - mm(kPageNumberWidth);
        m_clientName = &wrap(m_header.clientName, ReportFont(11, true), textWidth);
        m_address = &wrap(m_header.address, ReportFont(8.5), textWidth);
        m_cnpj = &wrap(QStringLiteral("CNPJ: ") + m_header.cnpj, ReportFont(8.5), textWidth);
        m_title = &wrap(kTitle, ReportFont(11, true), m_width, Qt::AlignHCenter);

        // These offsets must match the ones paintPageHeader uses to draw the client block.
        const qreal clientBlock = m_clientName->height() + mm(0.5) + m_address->height() + m_cnpj->height();
        // The title sits 2 mm below whichever is taller, the client text block or the logo box.
        m_titleTop = qMax(clientBlock, hasLogo ? mm(kLogoHeight) : 0) + mm(2);
        m_generationTop = m_titleTop + m_title->height() + mm(1);
        // The generation line is one 8.5 pt line tall; the rule sits 1 mm under it, and the body
        // starts 2 mm below the rule.
        m_headerRuleY = m_generationTop + lineSpacing(ReportFont(8.5)) + mm(1);
        m_headerHeight = m_headerRuleY + mm(2);
    }

    void paintPageHeader(QPainter &painter, int pageIndex, const Page &page)
    {
        if (!m_header.logo.isNull()) {
            const QSizeF box(mm(kLogoWidth), mm(kLogoHeight));
            // Scaled to fit the box with its aspect ratio kept, then centred in the box.
            const QSizeF size = QSizeF(m_header.logo.size()).scaled(box, Qt::KeepAspectRatio);
            painter.drawImage(QRectF(QPointF((box.width() - size.width()) / 2, (box.height() - size.height()) / 2), size),
                              m_header.logo);
        }
        qreal y = 0;
        m_clientName->draw(painter, QPointF(m_headerTextLeft, y));
        y += m_clientName->height() + mm(0.5);
        m_address->draw(painter, QPointF(m_headerTextLeft, y));
        y += m_address->height();
        m_cnpj->draw(painter, QPointF(m_headerTextLeft, y));

        painter.setFont(ReportFont(8.5));
        painter.drawText(QRectF(m_width - mm(kPageNumberWidth), 0, mm(kPageNumberWidth), mm(6)),
                         Qt::AlignRight | Qt::AlignTop, QStringLiteral("Página: %1").arg(pageIndex + 1));

        m_title->draw(painter, QPointF(0, m_titleTop));

        QString generation = QStringLiteral("DATA/HORA DA GERAÇÃO:");
        // A page with no entry slice shows the label without a date.
        if (page.firstEntry >= 0) {
            const LogEntry &first = m_entries.at(page.firstEntry);
            generation += u' ' + DateTimeText(first.date, first.time);
        }
        painter.setFont(ReportFont(8.5, true));
        painter.drawText(QRectF(0, m_generationTop, m_width, mm(6)), Qt::AlignLeft | Qt::AlignTop, generation);

        painter.setPen(QPen(Qt::black, mm(0.4)));
        painter.drawLine(QPointF(0, m_headerRuleY), QPointF(m_width, m_headerRuleY));
        // Back to a plain black pen for the body slices.
        painter.setPen(Qt::black);
    }

    void paintPageFooter(QPainter &painter)
    {
        // The rule sits 1.5 mm below the top of the 8 mm footer band; the date and time shown are
        // printedAt, not the entries' own.
        const qreal top = m_pageHeight - m_footerHeight + mm(1.5);
        painter.setPen(QPen(Qt::black, mm(0.2)));
        painter.drawLine(QPointF(0, top), QPointF(m_width, top));
        painter.setPen(Qt::black);

        const QRectF textBox(0, top + mm(1), m_width, m_footerHeight - mm(2.5));
        painter.setFont(ReportFont(7.5, true));
        painter.drawText(textBox, Qt::AlignLeft | Qt::AlignTop, kFooterText);
        painter.setFont(ReportFont(7.5));
        painter.drawText(textBox, Qt::AlignRight | Qt::AlignTop,
                         QStringLiteral("Data: %1     Hora: %2")
                             .arg(FormatDate(m_printedAt.date()), m_printedAt.time().toString(QStringLiteral("hh:mm:ss"))));
    }

    // ---- body bands ---------------------------------------------------------

    Slice groupHeaderSlice(const QString &fileCode, int entry)
    {
        const QFont font = ReportFont(10, true);
        const WrappedText &text = wrap(QStringLiteral("Arquivo: ") + DisplayText(fileCode).trimmed(), font,
                                       m_width - mm(4));
        const qreal gapAbove = mm(2);
        const qreal boxHeight = text.height() + mm(2);
        Slice slice;
        slice.entry = entry;
        slice.height = gapAbove + boxHeight + mm(1);
        // Captures the text by reference; the text lives in m_texts for as long as the renderer.
        slice.paint = [this, &text, gapAbove, boxHeight](QPainter &painter, qreal top) {
            const QRectF box(0, top + gapAbove, m_width, boxHeight);
            painter.setPen(QPen(QColor(110, 110, 110), mm(0.2)));
            painter.setBrush(QColor(222, 222, 222));
            painter.drawRect(box);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(Qt::black);
            text.draw(painter, QPointF(mm(2), box.top() + mm(1)));
        };
        return slice;
    }

    // "Linha: n   Campo: label" (the label may wrap in its column).
    Slice lineAndFieldSlice(const LogEntry &entry, int index)
    {
        const QFont label = ReportFont(8, true);
        const QFont value = ReportFont(8);
        const WrappedText &lineLabel = wrap(QStringLiteral("Linha:"), label, mm(kLineValueColumn));
        // The number's column runs from kLineValueColumn to 1 mm short of the Campo label, which
        // is 22 mm.
        const WrappedText &lineValue = wrap(QString::number(entry.line), value,
                                            mm(kFieldLabelColumn - kLineValueColumn - 1));
        const WrappedText &fieldLabel = wrap(QStringLiteral("Campo:"), label, mm(kFieldValueColumn - kFieldLabelColumn));
        const WrappedText &fieldValue = wrap(entry.fieldLabel, value, m_width - mm(kFieldValueColumn));
        const qreal padding = mm(1);
        Slice slice;
        slice.entry = index;
        // Only the Linha label and the field value set the height; the line number and the Campo
        // label do not enter it.
        slice.height = padding + qMax(lineLabel.height(), fieldValue.height()) + mm(0.8);
        slice.paint = [this, &lineLabel, &lineValue, &fieldLabel, &fieldValue, padding](QPainter &painter, qreal top) {
            const qreal y = top + padding;
            lineLabel.draw(painter, QPointF(0, y));
            lineValue.draw(painter, QPointF(mm(kLineValueColumn), y));
            fieldLabel.draw(painter, QPointF(mm(kFieldLabelColumn), y));
            fieldValue.draw(painter, QPointF(mm(kFieldValueColumn), y));
        };
        return slice;
    }

    // A labelled multi-line text, one slice per line so that a very long text
    // can continue on the next page.
    void appendLabelledText(QList<Slice> &slices, const QString &labelText, const QString &text, int index)
    {
        const WrappedText &label = wrap(labelText, ReportFont(8, true), mm(kDetailLabelWidth));
        const WrappedText &body = wrap(text, ReportFont(8), m_width - mm(kDetailLabelWidth));
        // At least one slice, so an empty text still shows its label.
        const int lines = qMax(1, body.lineCount());
        for (int i = 0; i < lines; ++i) {
            Slice slice;
            slice.entry = index;
            // When the body has no line at i, the slice takes the 8 pt line spacing.
            slice.height = body.lineCount() > i ? body.lineHeight(i) : lineSpacing(ReportFont(8));
            // The first slice is at least as tall as the label, which may wrap in its column.
            if (i == 0)
                slice.height = qMax(slice.height, label.height());
            // The last line gets 0.8 mm of space below it.
            if (i == lines - 1)
                slice.height += mm(0.8);
            // i is captured by value; each slice paints one body line, and the first slice also
            // paints the label.
            slice.paint = [this, &label, &body, i](QPainter &painter, qreal top) {
                if (i == 0)
                    label.draw(painter, QPointF(0, top));
                body.drawLines(painter, QPointF(mm(kDetailLabelWidth), top), i, 1);
            };
            slices.append(slice);
        }
    }

    Slice separatorSlice(int index)
    {
        Slice slice;
        slice.entry = index;
        // 2 mm tall, with the grey rule at its middle.
        slice.height = mm(2);
        slice.paint = [this](QPainter &painter, qreal top) {
            const qreal y = top + mm(1);
            painter.setPen(QPen(QColor(150, 150, 150), mm(0.15)));
            painter.drawLine(QPointF(0, y), QPointF(m_width, y));
            painter.setPen(Qt::black);
        };
        return slice;
    }

    // Slices in order: the line-and-field row, the problem lines, the resolution lines, the
    // separator.
    Detail detail(int index)
    {
        const LogEntry &entry = m_entries.at(index);
        Detail detail;
        detail.slices.append(lineAndFieldSlice(entry, index));
        appendLabelledText(detail.slices, QStringLiteral("Problema: "), entry.problem, index);
        appendLabelledText(detail.slices, QStringLiteral("Como Resolver:"), entry.resolution, index);
        detail.slices.append(separatorSlice(index));
        return detail;
    }

    // Groups break where the file code changes; the entries keep the order
    // they were logged in (file by file).
    void buildGroups()
    {
        // Codes are compared trimmed, and a code that returns after another starts a new group, so
        // codes A, A, B, A make three groups.
        for (int i = 0; i < m_entries.size(); ++i) {
            const QString code = m_entries.at(i).fileCode.trimmed();
            if (i == 0 || m_entries.at(i - 1).fileCode.trimmed() != code) {
                Group group;
                group.header = groupHeaderSlice(code, i);
                // A copy of the header, paint closure included, with entry -1 so that it never
                // dates a page.
                group.repeatedHeader = group.header;
                group.repeatedHeader.entry = -1;
                m_groups.push_back(std::move(group));
            }
            m_groups.back().details.push_back(detail(i));
        }
    }

    // ---- pagination ---------------------------------------------------------

    void paginate()
    {
        // Starts with one empty page so that place() always has a last page.
        m_pages = {Page{}};
        for (const Group &group : m_groups)
            placeGroup(group);
    }

    qreal remaining() const { return m_bodyHeight - m_y; }

    void place(const Slice &slice, bool content = true)
    {
        Page &page = m_pages.last();
        // The first slice that carries an entry dates the page.
        if (page.firstEntry < 0 && slice.entry >= 0)
            page.firstEntry = slice.entry;
        page.items.append(Placement{m_y, &slice});
        m_y += slice.height;
        // The repeated header passes content false, so a page holding only it still counts as
        // empty. Every break test requires content, so a slice taller than the body does not break
        // pages forever: it is placed and overflows.
        m_pageHasContent = m_pageHasContent || content;
    }

    // A new page; a group that goes on is announced again at its top.
    void newPage(const Group *continuing)
    {
        m_pages.append(Page{});
        m_y = 0;
        m_pageHasContent = false;
        if (continuing)
            place(continuing->repeatedHeader, false);
    }

    void placeGroup(const Group &group)
    {
        // The whole group on one page when it fits on one; otherwise at least
        // its header with the first entry (or that entry's first row).
        const qreal fresh = m_bodyHeight;
        // Opening space is the header plus the first detail when that detail fits on a fresh page
        // under the header, or else just the detail's first slice.
        qreal opening = group.header.height;
        if (!group.details.empty()) {
            const Detail &first = group.details.front();
            opening += first.height() <= fresh - group.header.height ? first.height() : first.slices.first().height;
        }
        const qreal whole = group.height();
        // Break when the page has content and either the group would fit whole on a fresh page but
        // not here, or not even its opening fits here. For example, with a body of 250 and 60
        // remaining, a group of 100 moves, while a group of 400 with an opening of 30 starts here.
        if (m_pageHasContent && ((whole > remaining() && whole <= fresh) || opening > remaining()))
            newPage(nullptr);
        place(group.header);

        // A continuation page loses the repeated header's height.
        const qreal freshForDetail = fresh - group.repeatedHeader.height;
        for (const Detail &detail : group.details) {
            const qreal height = detail.height();
            // A detail that fits on a continuation page is moved whole; a longer one is split
            // slice by slice below.
            if (m_pageHasContent && height > remaining() && height <= freshForDetail)
                newPage(&group);
            for (const Slice &slice : detail.slices) {
                if (m_pageHasContent && slice.height > remaining())
                    newPage(&group);
                place(slice);
            }
        }
    }

    void paintPage(QPainter &painter, int index)
    {
        const Page &page = m_pages.at(index);
        painter.setPen(Qt::black);
        paintPageHeader(painter, index, page);
        for (const Placement &placement : page.items)
            placement.slice->paint(painter, m_bodyTop + placement.top);
        paintPageFooter(painter);
    }

    QPagedPaintDevice &m_device;
    const LogReportHeader &m_header;
    const QList<LogEntry> &m_entries;
    // Copied, while the header and the entries are held by reference.
    QDateTime m_printedAt;
    qreal m_dotsPerMm;
    qreal m_width;
    qreal m_pageHeight;

    std::vector<std::unique_ptr<WrappedText>> m_texts;
    const WrappedText *m_clientName = nullptr;
    const WrappedText *m_address = nullptr;
    const WrappedText *m_cnpj = nullptr;
    const WrappedText *m_title = nullptr;
    qreal m_headerTextLeft = 0;
    qreal m_titleTop = 0;
    qreal m_generationTop = 0;
    qreal m_headerRuleY = 0;
    qreal m_headerHeight = 0;
    qreal m_footerHeight = 0;
    qreal m_bodyTop = 0;
    qreal m_bodyHeight = 0;

    std::deque<Group> m_groups; // stable addresses: pages point into them
    QList<Page> m_pages;
    // Top of the next slice within the current page's body.
    qreal m_y = 0;
    // Whether the current page holds anything besides a repeated header.
    bool m_pageHasContent = false;
};

UserMessage ErrorMessage(const QString &text)
{
    return UserMessage{text, QStringLiteral("Erro"), MessageIcon::Error};
}

} // namespace

QPageLayout LogReportPageLayout()
{
    // 6.35 mm, a quarter inch, on every side.
    const qreal margin = 6.35;
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(margin, margin, margin, margin),
                       QPageLayout::Millimeter);
}

QImage DecodeLogo(const QByteArray &bytes)
{
    // An empty array gives a null image, as does data that none of the attempts decodes.
    if (bytes.isEmpty())
        return {};
    QImage image = QImage::fromData(bytes);
    if (!image.isNull())
        return image;
    // A picture stored with a small prefix (a class name or a length) in front.
    static const QByteArray signatures[] = {QByteArrayLiteral("BM"), QByteArrayLiteral("\xFF\xD8\xFF"),
                                            QByteArrayLiteral("\x89PNG"), QByteArrayLiteral("GIF8")};
    constexpr qsizetype kLongestPrefix = 64;
    // When the whole array does not decode, the first occurrence of each signature is tried as the
    // start of the picture, but only at offsets 1 to 64; offset 0 was covered by the first
    // attempt.
    for (const QByteArray &signature : signatures) {
        const qsizetype at = bytes.indexOf(signature);
        if (at > 0 && at <= kLongestPrefix) {
            image = QImage::fromData(bytes.mid(at));
            if (!image.isNull())
                return image;
        }
    }
    return {};
}

LogReportHeader ReadReportHeader(Connection &connection)
{
    LogReportHeader header;
    // Only the first CADCLI row is read; with no row the header stays empty and has no logo.
    Cursor client = connection.query(QStringLiteral("SELECT CLNT1, ENDERE, CGC, LOGO FROM CADCLI"));
    if (client.next()) {
        header.clientName = client[QStringLiteral("CLNT1")].text().trimmed();
        header.address = client[QStringLiteral("ENDERE")].text().trimmed();
        header.cnpj = client[QStringLiteral("CGC")].text().trimmed();
        const Value logo = client[QStringLiteral("LOGO")];
        // A null column leaves the logo null, so pages show no logo and the client text starts at
        // the left edge.
        if (!logo.isNull())
            header.logo = DecodeLogo(logo.toBytes());
        client.close();
    }
    return header;
}

int RenderLogReport(QPagedPaintDevice &device, const LogReportHeader &header, const QList<LogEntry> &entries,
                    const QDateTime &printedAt)
{
    // Set before the renderer is built, since its constructor reads the device's size and DPI.
    device.setPageLayout(LogReportPageLayout());
    LogReportRenderer renderer(device, header, entries, printedAt);
    return renderer.render();
}

UserMessage MissingLogMessage()
{
    return UserMessage{QStringLiteral("Arquivo de Log não Econtrado!"), QStringLiteral("Atenção"), MessageIcon::Error};
}

// Builds the path from the folder configuration.BuildPath gives for D and the log's file name,
// then loads the log. Any problem comes back in saved.problem with the entries emptied.
SavedLog LoadSavedLog(const SuiteConfiguration &configuration)
{
    SavedLog saved;
    try {
        saved.path = QDir(configuration.BuildPath(QStringLiteral("D"))).filePath(ValidationLog::FileName());
    } catch (const ConfigurationError &e) {
        saved.problem = ErrorMessage(e.message());
        return saved;
    }
    if (!QFileInfo::exists(saved.path)) {
        saved.problem = MissingLogMessage();
        return saved;
    }
    try {
        saved.entries = ValidationLog::LoadSaved(saved.path);
        // A run killed before its end leaves the log it started with: printing it
        // would tell the user there are no problems.
        if (ValidationLog::LoadSavedState(saved.path).state == ValidationLog::InProgress())
            saved.problem = ErrorMessage(QStringLiteral("O arquivo de log %1 é de uma geração que não terminou (ou que "
                                                        "ainda está em andamento): gere os arquivos novamente.")
                                             .arg(QDir::toNativeSeparators(saved.path)));
    } catch (const DataTableError &e) {
        // DataTableError is caught first, and any other std::exception gives the same message with
        // its what() text; other exceptions propagate.
        saved.problem = ErrorMessage(QStringLiteral("Não foi possível ler o arquivo de log %1.\n%2")
                                         .arg(QDir::toNativeSeparators(saved.path), e.message()));
    } catch (const std::exception &e) {
        saved.problem = ErrorMessage(QStringLiteral("Não foi possível ler o arquivo de log %1.\n%2")
                                         .arg(QDir::toNativeSeparators(saved.path), QString::fromLocal8Bit(e.what())));
    }
    // The entries are dropped on any problem, including an in-progress log that was already read,
    // so a caller never prints them.
    if (saved.problem)
        saved.entries.clear();
    return saved;
}

std::optional<UserMessage> WriteSavedLogPdf(const SuiteConfiguration &configuration, const QString &pdfPath,
                                            const QDateTime &printedAt)
{
    // Log problems are returned before any database connection is attempted.
    const SavedLog saved = LoadSavedLog(configuration);
    if (saved.problem)
        return saved.problem;

    LogReportHeader header;
    // Configuration and database errors while preparing, opening or reading become messages, and
    // no file is begun.
    try {
        const ConnectionPreparation preparation = configuration.PrepareConnection();
        // A failed preparation returns its own fatal message.
        if (!preparation.ok())
            return preparation.fatal;
        Connection connection(preparation.settings);
        connection.open();
        header = ReadReportHeader(connection);
    } catch (const ConfigurationError &e) {
        return ErrorMessage(e.message());
    } catch (const DatabaseError &e) {
        return ErrorMessage(QStringLiteral("Não foi possível ler os dados do cliente (CADCLI) no banco de dados.\n%1")
                                .arg(e.message()));
    }

    // Written under a temporary name and moved into place: a failure never
    // leaves half a PDF behind.
    QSaveFile file(pdfPath);
    if (!file.open(QIODevice::WriteOnly))
        return ErrorMessage(QStringLiteral("Não foi possível gravar o arquivo %1.\n%2")
                                .arg(QDir::toNativeSeparators(pdfPath), file.errorString()));
    int pages = 0;
    {
        // The writer lives in this block only, so it is gone before commit.
        QPdfWriter writer(&file);
        writer.setTitle(kTitle);
        writer.setCreator(kFooterText);
        pages = RenderLogReport(writer, header, saved.entries, printedAt);
    }
    // Zero pages means painting never began. Without a commit, QSaveFile discards its temporary
    // file and pdfPath is left as it was.
    if (pages == 0 || !file.commit())
        return ErrorMessage(QStringLiteral("Não foi possível gravar o arquivo %1.\n%2")
                                .arg(QDir::toNativeSeparators(pdfPath), file.errorString()));
    // No message means the PDF was written.
    return std::nullopt;
}

} // namespace sicom
