/*
 * Draws the program's icons and pictures with QPainter instead of loading image files. Each
 * drawing function takes a painter and a square and places every point through At() as a fraction
 * of that square, so one function serves any size. IconOf renders a drawing at 16, 24, 32 and 48
 * pixels into one QIcon. The public functions pick a drawing by index or by ButtonPicture kind.
 */
#include "app/Pictures.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <functional>

namespace sicom {

namespace {

using Drawing = std::function<void(QPainter &, const QRectF &)>;

// Each call yields a square pixmap with a transparent background, so anything the drawing leaves
// untouched shows what lies behind the icon.
QPixmap Draw(int size, const Drawing &draw)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter, QRectF(0, 0, size, size));
    return pixmap;
}

QIcon IconOf(const Drawing &draw)
{
    QIcon icon;
    for (int size : {16, 24, 32, 48})
        icon.addPixmap(Draw(size, draw));
    return icon;
}

// The ellipse is inset by a sixteenth of the width, the same as the pen width, so the outline
// stays inside the pixmap. At 32 px the pen is 2 px wide and the inset is 2 px on each side.
void Disc(QPainter &p, const QRectF &r, const QColor &fill)
{
    p.setPen(QPen(fill.darker(140), r.width() / 16.0));
    p.setBrush(fill);
    p.drawEllipse(r.adjusted(r.width() / 16, r.width() / 16, -r.width() / 16, -r.width() / 16));
}

// The line width is the square's width divided by widthPart. At 48 px the default 7 gives about
// 6.9 px.
QPen Stroke(const QRectF &r, const QColor &color = Qt::white, double widthPart = 7.0)
{
    QPen pen(color, r.width() / widthPart);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Maps fractions of the square to pixels. At(r, 0.5, 0.5) is the centre, and at 32 px At(r, 0.25,
// 0.75) is (8, 24).
QPointF At(const QRectF &r, double x, double y)
{
    return {r.left() + r.width() * x, r.top() + r.height() * y};
}

void DrawIncorrect(QPainter &p, const QRectF &r)
{
    Disc(p, r, QColor(214, 48, 49));
    p.setPen(Stroke(r));
    p.drawLine(At(r, 0.33, 0.33), At(r, 0.67, 0.67));
    p.drawLine(At(r, 0.67, 0.33), At(r, 0.33, 0.67));
}

void DrawSuccess(QPainter &p, const QRectF &r)
{
    Disc(p, r, QColor(46, 160, 67));
    p.setPen(Stroke(r));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF{At(r, 0.28, 0.52), At(r, 0.44, 0.68), At(r, 0.73, 0.36)});
}

void DrawFilling(QPainter &p, const QRectF &r)
{
    Disc(p, r, QColor(52, 120, 198));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // Each dot's radius is d/1.6, that is width/12.8: 2.5 px at 32 px.
    const double d = r.width() / 8.0;
    for (double x : {0.3, 0.5, 0.7})
        p.drawEllipse(At(r, x, 0.5), d / 1.6, d / 1.6);
}

void DrawNoData(QPainter &p, const QRectF &r)
{
    Disc(p, r, QColor(150, 150, 150));
    p.setPen(Stroke(r));
    p.drawLine(At(r, 0.3, 0.5), At(r, 0.7, 0.5));
}

void DrawWarning(QPainter &p, const QRectF &r)
{
    const QColor amber(240, 173, 30);
    p.setPen(QPen(amber.darker(150), r.width() / 16.0));
    p.setBrush(amber);
    p.drawPolygon(QPolygonF{At(r, 0.5, 0.08), At(r, 0.94, 0.9), At(r, 0.06, 0.9)});
    p.setPen(Stroke(r, Qt::black, 9.0));
    // A black vertical stroke with a round-capped point below it forms the mark inside the amber
    // triangle.
    p.drawLine(At(r, 0.5, 0.38), At(r, 0.5, 0.62));
    p.drawPoint(At(r, 0.5, 0.77));
}

void DrawDocument(QPainter &p, const QRectF &r, const QColor &band)
{
    QPainterPath sheet;
    sheet.moveTo(At(r, 0.2, 0.06));
    sheet.lineTo(At(r, 0.62, 0.06));
    sheet.lineTo(At(r, 0.82, 0.26));
    sheet.lineTo(At(r, 0.82, 0.94));
    sheet.lineTo(At(r, 0.2, 0.94));
    sheet.closeSubpath();
    p.setPen(QPen(QColor(90, 90, 90), r.width() / 24.0));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    p.setPen(QPen(QColor(160, 160, 160), r.width() / 20.0));
    for (double y : {0.36, 0.48, 0.6})
        p.drawLine(At(r, 0.3, y), At(r, 0.72, y));
    p.setPen(Qt::NoPen);
    p.setBrush(band);
    p.drawRect(QRectF(At(r, 0.12, 0.68), At(r, 0.9, 0.9)));
}

void DrawPrinter(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(QColor(70, 70, 70), r.width() / 24.0));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(At(r, 0.28, 0.08), At(r, 0.72, 0.4)));
    p.setBrush(QColor(110, 120, 130));
    p.drawRoundedRect(QRectF(At(r, 0.08, 0.36), At(r, 0.92, 0.74)), r.width() / 12, r.width() / 12);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(At(r, 0.26, 0.6), At(r, 0.74, 0.94)));
}

void DrawGlobe(QPainter &p, const QRectF &r)
{
    const QRectF disc = r.adjusted(r.width() / 10, r.width() / 10, -r.width() / 10, -r.width() / 10);
    p.setPen(QPen(QColor(20, 90, 160), r.width() / 16.0));
    p.setBrush(QColor(120, 180, 235));
    p.drawEllipse(disc);
    p.setBrush(Qt::NoBrush);
    // A narrower ellipse, with 28 % of the disc's width cut from each side, gives the curved
    // meridians. The two lines are the equator and the central meridian.
    p.drawEllipse(disc.adjusted(disc.width() * 0.28, 0, -disc.width() * 0.28, 0));
    p.drawLine(QPointF(disc.left(), disc.center().y()), QPointF(disc.right(), disc.center().y()));
    p.drawLine(QPointF(disc.center().x(), disc.top()), QPointF(disc.center().x(), disc.bottom()));
}

void DrawGear(QPainter &p, const QRectF &r, const QColor &color)
{
    p.save();
    p.translate(r.center());
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    const double tooth = r.width() / 7.0;
    // Eight bars through the centre, each rotated 22.5° from the last, cover 180°. Because every
    // bar sticks out on both sides, they make sixteen evenly spaced teeth around the hub.
    for (int i = 0; i < 8; ++i) {
        p.drawRect(QRectF(-tooth / 2, -r.width() * 0.46, tooth, r.width() * 0.92));
        p.rotate(22.5);
    }
    p.drawEllipse(QPointF(0, 0), r.width() * 0.33, r.width() * 0.33);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(0, 0), r.width() * 0.13, r.width() * 0.13);
    p.restore();
}

void DrawPeople(QPainter &p, const QRectF &r)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 110, 170));
    p.drawEllipse(At(r, 0.5, 0.3), r.width() * 0.17, r.width() * 0.17);
    // Qt angles are in sixteenths of a degree, so 0 to 180*16 is the upper half. The ellipse spans
    // 0.52 to 1.2 of the height, so the chord lies at 0.86 and the dome above it forms the
    // shoulders.
    p.drawChord(QRectF(At(r, 0.18, 0.52), At(r, 0.82, 1.2)), 0, 180 * 16);
}

void DrawImport(QPainter &p, const QRectF &r)
{
    DrawDocument(p, r, QColor(46, 160, 67));
    p.setPen(Stroke(r, QColor(30, 110, 40), 8.0));
    p.drawLine(At(r, 0.5, 0.2), At(r, 0.5, 0.56));
    p.drawPolyline(QPolygonF{At(r, 0.36, 0.44), At(r, 0.5, 0.58), At(r, 0.64, 0.44)});
}

} // namespace

QIcon StatusPicture(int picture)
{
    switch (picture) {
    case 0:
        return IconOf(DrawIncorrect);
    case 1:
        return IconOf(DrawSuccess);
    case 2:
        return IconOf(DrawFilling);
    case 3:
        return IconOf(DrawNoData);
    // Every index other than 0 to 3 gets the warning picture, including 4 and out-of-range values.
    default:
        return IconOf(DrawWarning);
    }
}

QPixmap ProductPicture(int height)
{
    QFont font;
    font.setBold(true);
    // The text is 9/20 of the height: at 40 px, an 18 px bold font.
    font.setPixelSize(height * 9 / 20);
    const QString name = QStringLiteral("SICOM");
    const int textWidth = QFontMetrics(font).horizontalAdvance(name);
    // The document square is height wide and the text starts at 1.15 × height; 2 spare pixels
    // follow the text. At 40 px high, the pixmap is 46 + text width + 2 wide.
    const int width = int(height * 1.15) + textWidth + 2;
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    DrawDocument(p, QRectF(0, 0, height, height), QColor(240, 150, 40));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(height * 1.15, 0, textWidth + 2, height), Qt::AlignVCenter | Qt::AlignLeft, name);
    return pixmap;
}

QIcon ExitPicture()
{
    return IconOf([](QPainter &p, const QRectF &r) {
        Disc(p, r, QColor(200, 50, 50));
        p.setPen(Stroke(r, Qt::white, 9.0));
        p.setBrush(Qt::NoBrush);
        // The arc starts at 120° and spans 300°, ending at 60°. This leaves a 60° gap at the top,
        // where the vertical bar is drawn.
        p.drawArc(QRectF(At(r, 0.28, 0.28), At(r, 0.72, 0.72)), 120 * 16, 300 * 16);
        p.drawLine(At(r, 0.5, 0.2), At(r, 0.5, 0.48));
    });
}

QIcon SearchPicture()
{
    return IconOf([](QPainter &p, const QRectF &r) {
        p.setPen(Stroke(r, QColor(60, 60, 60), 8.0));
        p.setBrush(QColor(220, 235, 250));
        p.drawEllipse(QRectF(At(r, 0.12, 0.12), At(r, 0.64, 0.64)));
        p.setPen(Stroke(r, QColor(60, 60, 60), 5.0));
        p.drawLine(At(r, 0.6, 0.6), At(r, 0.88, 0.88));
    });
}

QPixmap WaitPicture(int size)
{
    return Draw(size, [](QPainter &p, const QRectF &r) {
        // A database cylinder.
        const QColor body(0, 110, 110);
        p.setPen(QPen(body.darker(150), r.width() / 24.0));
        p.setBrush(body);
        const QRectF top(At(r, 0.18, 0.08), At(r, 0.82, 0.28));
        // The body takes three steps: an outlined rectangle, then the outlined bottom ellipse,
        // then the same rectangle 1 px narrower on each side with no pen. The last step hides the
        // ellipse's upper arc and the rectangle's lower edge while keeping the side lines.
        p.drawRect(QRectF(QPointF(top.left(), top.center().y()), At(r, 0.82, 0.82)));
        p.drawEllipse(QRectF(At(r, 0.18, 0.72), At(r, 0.82, 0.92)));
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(QPointF(top.left() + 1, top.center().y()), At(r, 0.82, 0.82) - QPointF(1, 0)));
        p.setPen(QPen(body.darker(150), r.width() / 24.0));
        p.setBrush(body.lighter(150));
        // The lighter top ellipse is drawn last so it covers the rectangle's top edge.
        p.drawEllipse(top);
    });
}

QIcon GroupButtonPicture(ButtonPicture kind)
{
    switch (kind) {
    case ButtonPicture::Generator:
        return IconOf([](QPainter &p, const QRectF &r) { DrawDocument(p, r, QColor(0, 128, 128)); });
    case ButtonPicture::Log:
        return IconOf(DrawPrinter);
    case ButtonPicture::Portal:
        return IconOf(DrawGlobe);
    case ButtonPicture::Register:
        return IconOf([](QPainter &p, const QRectF &r) { DrawGear(p, r, QColor(90, 100, 110)); });
    case ButtonPicture::People:
        return IconOf(DrawPeople);
    case ButtonPicture::Import:
        return IconOf(DrawImport);
    }
    // Reached only for a value outside the enum; gives an empty icon.
    return {};
}

} // namespace sicom
