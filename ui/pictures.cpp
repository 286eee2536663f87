/*
 * Paints the icon and the two button glyphs with QPainter, each on a transparent square from
 * Blank. Later shapes cover earlier ones, so the order of the drawing calls is part of each
 * picture.
 */
#include "ui/pictures.h"

#include <array>

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

QPixmap Blank(int size) {
    QPixmap pixmap(size, size);
    // A new pixmap's contents are undefined until it is filled; transparency lets the button or
    // window show through around the shapes.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

QPixmap IconPicture() {
    QPixmap pixmap = Blank(32);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Four inputs, three hidden neurons, one output: the shape the workbench starts with, small.
    const std::array<QPointF, 4> inputs{{{5, 5}, {5, 12.3}, {5, 19.7}, {5, 27}}};
    const std::array<QPointF, 3> hidden{{{16, 8}, {16, 16}, {16, 24}}};
    const QPointF output(27, 16);
    p.setPen(QPen(QColor(90, 90, 90), 0.8));
    // The 12 lines to the hidden layer and the 3 to the output come first, so that the circles
    // cover their ends.
    for (const QPointF& a : inputs)
        for (const QPointF& b : hidden) p.drawLine(a, b);
    for (const QPointF& b : hidden) p.drawLine(b, output);
    p.setPen(QPen(QColor(20, 20, 60), 1));
    p.setBrush(QColor(255, 220, 0));
    for (const QPointF& a : inputs) p.drawEllipse(a, 3, 3);
    p.setBrush(QColor(0, 128, 255));
    for (const QPointF& b : hidden) p.drawEllipse(b, 3.5, 3.5);
    p.setBrush(QColor(230, 30, 30));
    p.drawEllipse(output, 4, 4);
    return pixmap;
}

QPixmap LoadGlyph() {
    QPixmap pixmap = Blank(16);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(110, 80, 0), 1));
    // The folder's back with its tab, then the open front leaning forward.
    QPainterPath back;
    // Coordinates end in .5 because a pen 1 wide is centred on the line: at x = 1.5 it fills the
    // pixel from 1 to 2 instead of blurring over two.
    back.moveTo(1.5, 13.5);
    back.lineTo(1.5, 3.5);
    back.lineTo(5.5, 3.5);
    back.lineTo(6.5, 5.5);
    back.lineTo(12.5, 5.5);
    back.lineTo(12.5, 13.5);
    back.closeSubpath();
    p.setBrush(QColor(230, 190, 70));
    p.drawPath(back);
    // The top edge is the bottom edge moved 3 to the right, which gives the lean; drawn last, it
    // hides the lower part of the back.
    const QPolygonF front{QPointF(1.5, 13.5), QPointF(4.5, 7.5), QPointF(15.5, 7.5),
                          QPointF(12.5, 13.5)};
    p.setBrush(QColor(255, 225, 120));
    p.drawPolygon(front);
    return pixmap;
}

QPixmap SaveGlyph() {
    QPixmap pixmap = Blank(14);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Body with a cut corner, the label at the top, the shutter at the bottom.
    const QPolygonF body{QPointF(0.5, 0.5), QPointF(11.5, 0.5), QPointF(13.5, 2.5),
                         QPointF(13.5, 13.5), QPointF(0.5, 13.5)};
    p.setPen(QPen(QColor(20, 30, 80), 1));
    p.setBrush(QColor(40, 70, 160));
    p.drawPolygon(body);
    // Without a pen the rectangles below fill just their own area, with no outline added around
    // them.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(245, 245, 245));
    p.drawRect(QRectF(3, 1, 8, 5));
    p.setBrush(QColor(190, 190, 200));
    p.drawRect(QRectF(3.5, 8.5, 7, 5));
    // The body's colour again, so this reads as a hole in the shutter.
    p.setBrush(QColor(40, 70, 160));
    p.drawRect(QRectF(8, 9.5, 1.5, 3));
    return pixmap;
}
