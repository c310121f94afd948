// Outlines whole device pixels wide, the same on every side, at any display
// scale. The toolkit rounds each edge of a logical rectangle to the nearest
// device pixel on its own, so at scale 1.5 a 1-pixel frame drawn as two
// nested rectangles comes out 2 pixels wide on one side and 1 on the other.
#pragma once

#include <QRect>
#include <QRectF>
#include <QtGlobal>

class QColor;
class QPainter;

// The device pixels that a line `logical` pixels wide takes at device pixel
// ratio `ratio`: the nearest whole number, and at least one.
int device_pixels(int logical, qreal ratio);

// The device pixels that the painter fills for `rect`, given in its logical
// coordinates.
QRect device_rect(const QPainter& painter, const QRect& rect);

// The inside of a frame `width` logical pixels wide along the inside of
// `rect`: device_pixels(width) device pixels in from each of its edges, in
// the painter's logical coordinates.
QRectF inside_frame(const QPainter& painter, const QRect& rect, int width);

// Fills that frame with `colour`, and nothing inside it.
void fill_frame(QPainter& painter, const QRect& rect, int width, const QColor& colour);
