// The pointers of the divider grips, drawn rather than loaded.

#include "platform/gui/gui.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

namespace platform::gui {

// Drawn for the up-and-down case; the left-and-right one is its mirror image across the
// diagonal, which keeps the hot spot at 15, 15.
QPixmap DividerCursorPixmap(bool vertical)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    if (!vertical)
        painter.setTransform(QTransform(0, 1, 1, 0, 0, 0));

    QPainterPath arrows;
    // Upper arrow: head from y 1 to 6, shaft down to the bar.
    arrows.moveTo(15.5, 1);
    arrows.lineTo(21, 7);
    arrows.lineTo(17, 7);
    arrows.lineTo(17, 12);
    arrows.lineTo(14, 12);
    arrows.lineTo(14, 7);
    arrows.lineTo(10, 7);
    arrows.closeSubpath();
    // Lower arrow, the same turned over.
    arrows.moveTo(15.5, 30);
    arrows.lineTo(21, 24);
    arrows.lineTo(17, 24);
    arrows.lineTo(17, 19);
    arrows.lineTo(14, 19);
    arrows.lineTo(14, 24);
    arrows.lineTo(10, 24);
    arrows.closeSubpath();
    // The bar across: two lines.
    arrows.addRect(3, 13, 25, 2);
    arrows.addRect(3, 16, 25, 2);

    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(arrows);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPath(arrows);
    return pixmap;
}

QCursor DividerCursor(bool vertical)
{
    return QCursor(DividerCursorPixmap(vertical), 15, 15);
}

} // namespace platform::gui
