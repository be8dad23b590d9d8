// The start picture, drawn at run time: a dark panel with rings of dots on the left (the
// labels leave it free) and a soft blue field behind the texts on the right.

#include "core/start_form.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace core {

QPixmap StartPicture()
{
    constexpr int width = 604;
    constexpr int height = 404;
    constexpr int panel = 212; // the labels begin a little to the right of it

    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // The field behind the texts: darker at the top and the bottom, where the light texts are.
    QLinearGradient field(0, 0, 0, height);
    field.setColorAt(0.0, QColor(0x2f, 0x5f, 0x96));
    field.setColorAt(0.45, QColor(0xa9, 0xc8, 0xe6));
    field.setColorAt(0.75, QColor(0x8c, 0xb2, 0xd8));
    field.setColorAt(1.0, QColor(0x2f, 0x5f, 0x96));
    p.fillRect(image.rect(), field);

    // Faint diagonal lines across the field.
    p.setPen(QPen(QColor(255, 255, 255, 28), 1));
    for (int x = panel - height; x < width; x += 14)
        p.drawLine(x, height, x + height, 0);

    // The panel on the left.
    QLinearGradient shade(0, 0, panel, 0);
    shade.setColorAt(0.0, QColor(0x0c, 0x1e, 0x3c));
    shade.setColorAt(1.0, QColor(0x16, 0x34, 0x62));
    p.fillRect(0, 0, panel, height, shade);
    p.setPen(QPen(QColor(0xe0, 0xec, 0xf8), 2));
    p.drawLine(panel, 0, panel, height);

    // A glow with rings of dots, the dots of each ring in a colour of their own.
    const QPointF centre(panel / 2.0, height / 2.0);
    QRadialGradient glow(centre, panel * 0.6);
    glow.setColorAt(0.0, QColor(0x5d, 0x9c, 0xec, 160));
    glow.setColorAt(1.0, QColor(0x5d, 0x9c, 0xec, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(centre, panel * 0.6, panel * 0.6);

    const QColor ringColours[] = {QColor(0xff, 0xd1, 0x66), QColor(0x9b, 0xe5, 0x64), QColor(0x6c, 0xd4, 0xff),
                                  QColor(0xff, 0x8a, 0x80), QColor(0xe0, 0xe0, 0xff)};
    int ring = 0;
    for (double radius = 18; radius < panel * 0.48; radius += 16, ++ring) {
        const int dots = static_cast<int>(radius * 0.45) + 4;
        p.setBrush(ringColours[ring % 5]);
        for (int i = 0; i < dots; ++i) {
            const double angle = 2 * std::numbers::pi * i / dots + ring * 0.35;
            const QPointF dot(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
            p.drawEllipse(dot, 2.2, 2.2);
        }
    }
    p.setBrush(QColor(0xff, 0xff, 0xff));
    p.drawEllipse(centre, 6, 6);

    // Two speech bubbles, one in each of two languages' colours.
    auto bubble = [&](QRectF box, const QColor& colour, bool tailLeft) {
        QPainterPath path;
        path.addRoundedRect(box, 8, 8);
        const double tx = tailLeft ? box.left() + 14 : box.right() - 14;
        QPainterPath tail;
        tail.moveTo(tx - 6, box.bottom() - 1);
        tail.lineTo(tx + (tailLeft ? -8 : 8), box.bottom() + 12);
        tail.lineTo(tx + 6, box.bottom() - 1);
        tail.closeSubpath();
        p.setBrush(colour);
        p.drawPath(path.united(tail));
        p.setBrush(QColor(255, 255, 255, 200));
        for (int line = 0; line < 2; ++line)
            p.drawRoundedRect(QRectF(box.left() + 10, box.top() + 9 + line * 10, box.width() - 20 - line * 16, 4), 2,
                              2);
    };
    bubble(QRectF(22, 28, 86, 38), QColor(0x3f, 0x8e, 0xd8), true);
    bubble(QRectF(104, 334, 86, 38), QColor(0x4f, 0xa8, 0x6e), false);

    // A thin dark frame: the last maker line reaches the bottom edge, and its light letters
    // vanished on a light one.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x0c, 0x1e, 0x3c), 2));
    p.drawRect(QRectF(1, 1, width - 2, height - 2));
    p.end();

    return QPixmap::fromImage(image);
}

} // namespace core
