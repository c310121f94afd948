/*
 * Draws frames whose sides are whole device pixels wide: a rectangle is mapped through the
 * painter's device transform with its edges rounded to pixel boundaries, the frame width becomes a
 * whole count of device pixels, and each device rectangle is mapped back through the inverse
 * transform so the painter fills exactly those pixels.
 */
#include "device_pixels.h"

#include <QColor>
#include <QPainter>
#include <algorithm>

namespace {

// A painter with no device counts as ratio 1.
qreal painter_ratio(const QPainter& painter) {
    return painter.device() ? painter.device()->devicePixelRatio() : 1.0;
}

// A rectangle of whole device pixels in the painter's logical coordinates.
QRectF to_logical(const QPainter& painter, const QRect& device) {
    return painter.deviceTransform().inverted().mapRect(QRectF(device));
}

} // namespace

int device_pixels(int logical, qreal ratio) {
    // At ratio 1.5 a width of 1 rounds to 2; at ratio 0.4 it would round to 0 and is raised to 1.
    return std::max(1, qRound(logical * ratio));
}

QRect device_rect(const QPainter& painter, const QRect& rect) {
    // As the raster engine fills an unantialiased rectangle: each edge on
    // the nearest pixel boundary.
    const QRectF mapped = painter.deviceTransform().mapRect(QRectF(rect));
    const int left = qRound(mapped.left());
    const int top = qRound(mapped.top());
    return {left, top, qRound(mapped.right()) - left, qRound(mapped.bottom()) - top};
}

QRectF inside_frame(const QPainter& painter, const QRect& rect, int width) {
    const int pixels = device_pixels(width, painter_ratio(painter));
    return to_logical(painter,
                      device_rect(painter, rect).adjusted(pixels, pixels, -pixels, -pixels));
}

void fill_frame(QPainter& painter, const QRect& rect, int width, const QColor& colour) {
    const int pixels = device_pixels(width, painter_ratio(painter));
    const QRect outer = device_rect(painter, rect);
    const QRect inner = outer.adjusted(pixels, pixels, -pixels, -pixels);
    // Top and bottom span the full outer width; left and right only the inner height, so no corner
    // is filled twice.
    const QRect bands[] = {
        {outer.left(), outer.top(), outer.width(), pixels},        // top
        {outer.left(), inner.bottom() + 1, outer.width(), pixels}, // bottom
        {outer.left(), inner.top(), pixels, inner.height()},       // left
        {inner.right() + 1, inner.top(), pixels, inner.height()},  // right
    };
    for (const QRect& band : bands)
        painter.fillRect(to_logical(painter, band), colour);
}
